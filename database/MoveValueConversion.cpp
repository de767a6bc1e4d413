#include "database/MoveValueConversion.h"

#include <set>
#include <utility>

#include "base/Formatting.h"
#include "database/MainDatabaseUnit.h"
#include "settings/MIVOKelvarnGlobal.h"

namespace mivo {

std::string MissingCrossRateText(const std::string& fromCurrency, const std::string& toCurrency) {
  return "No cross rate from " + fromCurrency + " to " + toCurrency + ": the value is not converted.";
}

TConvertedValue ConvertMoveValueChecked(const std::string& toCurrency, const std::string& fromCurrency, double move,
                                        double pointSize, double pointValue) {
  TConvertedValue result;
  const double value = pointSize == pointValue || pointSize == 0 ? move : pointValue * (move / pointSize);
  double rate = 1;
  TCrossRateList* rates = nullptr;
  try {
    rates = MainDatabase->CrossRates();
  } catch (const Exception&) {
  }
  if (rates) {
    result.Converted = rates->GetRate(fromCurrency, toCurrency, rate);
  } else {
    // Without the rate list only a pair that needs no rate converts.
    result.Converted = toCurrency.compare(0, fromCurrency.size(), fromCurrency) == 0;
    rate = 1;
  }
  if (!result.Converted) {
    static std::set<std::pair<std::string, std::string>> reported;
    if (reported.insert({UpperCase(fromCurrency), UpperCase(toCurrency)}).second)
      GlobalProperties()->AddStatusMessage(MissingCrossRateText(fromCurrency, toCurrency));
    result.Value = value;
    return result;
  }
  result.Value = rate * value;
  return result;
}

}  // namespace mivo
