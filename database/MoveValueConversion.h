#pragma once
// A price move turned into money of a wanted currency through the main
// database's cross rates. A pair without a stored rate is not converted: the
// value keeps its own currency, the result says so, and the missing rate is
// reported once per pair in the run's status messages.
#include <string>

namespace mivo {

struct TConvertedValue {
  double Value = 0;
  bool Converted = true;  // false: no rate for the pair, Value is in the point currency
};

// Value = move when point size equals point value, else point value x (move / point size);
// then times the rate from the point currency to the wanted one.
TConvertedValue ConvertMoveValueChecked(const std::string& toCurrency, const std::string& fromCurrency, double move,
                                        double pointSize, double pointValue);

// The status text for a missing rate.
std::string MissingCrossRateText(const std::string& fromCurrency, const std::string& toCurrency);

}  // namespace mivo
