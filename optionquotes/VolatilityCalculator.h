#pragma once
// The option volatility calculator's sums: the model caption, rate texts,
// the underlying prices of the sensitivity columns and the Black-Scholes
// implied volatility of its inputs.
#include <string>
#include <vector>

#include "core/OptionModelSettings.h"
#include "options/OptionProc.h"

namespace mivo {

// The model's caption in hints: its model and style names.
std::string ModelCaption(const TOptionModelSettings& Settings);

// "Black Scholes Implied Volatility", or "Binomial American/European Implied Volatility".
std::string ImpliedVolatilityCaption(TPricingModelType Model, TPricingStyleType Style);

// A rate text with every "%" removed as a fraction (2.5% gives 0.025); an
// empty text or "NAN" gives 0; anything else that is no number raises EConvertError.
double RateOfText(const std::string& Text);

// The underlying prices of the sensitivity columns: (GridWidth - FirstColumn)
// div 50 columns in steps of 5 % of the spot, the spot after n div 2 of them.
inline constexpr int kSensitivityColumnWidth = 50;
std::vector<double> SensitivityPrices(int GridWidth, int FirstColumnWidth, double Spot);

// "0.00%" of a volatility, "N/A" for -1.
std::string VolatilityText(double Volatility);

}  // namespace mivo
