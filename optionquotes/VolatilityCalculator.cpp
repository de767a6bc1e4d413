#include "optionquotes/VolatilityCalculator.h"

#include <algorithm>

#include "base/Formatting.h"

namespace mivo {

std::string ModelCaption(const TOptionModelSettings& Settings) {
  return std::string(PricingModelNames[Settings.PricingModel % 2]) + " " + PricingStyleNames[Settings.PricingStyle % 2];
}

std::string ImpliedVolatilityCaption(TPricingModelType Model, TPricingStyleType Style) {
  if (Model != pmBinomial) return "Black Scholes Implied Volatility";
  return Style == psAmerican ? "Binomial American Implied Volatility" : "Binomial European Implied Volatility";
}

double RateOfText(const std::string& Text) {
  std::string t = Text;
  t.erase(std::remove(t.begin(), t.end(), '%'), t.end());
  const std::string trimmed = Trim(t);
  if (trimmed.empty() || SameText(trimmed, "NAN")) return 0;
  return StrToFloat(trimmed) / 100;
}

std::vector<double> SensitivityPrices(int GridWidth, int FirstColumnWidth, double Spot) {
  std::vector<double> prices;
  const int n = (GridWidth - FirstColumnWidth) / kSensitivityColumnWidth;
  if (n <= 0) return prices;
  const double step = Spot * 0.05;
  double price = Spot - (n / 2) * step;
  for (int c = 0; c < n; ++c, price += step) prices.push_back(price);
  return prices;
}

std::string VolatilityText(double Volatility) {
  return Volatility == -1 ? std::string("N/A") : FormatFloat("0.00%", Volatility * 100);
}

}  // namespace mivo
