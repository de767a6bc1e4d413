#include "optionquotes/OptionModelChoices.h"

#include <cctype>
#include <charconv>

namespace mivo {

const TModelChoices& PricingModelChoices() {
  static const TModelChoices choices = {{PricingModelNames[pmBlackScholes], pmBlackScholes},
                                        {PricingModelNames[pmBinomial], pmBinomial}};
  return choices;
}

TModelChoices PricingStyleChoices(TPricingModelType Model) {
  TModelChoices choices = {{PricingStyleNames[psEuropean], psEuropean}};
  if (Model == pmBinomial) choices.push_back({PricingStyleNames[psAmerican], psAmerican});
  return choices;
}

TModelChoices VolatilityTypeChoices(TModelDialogKind Kind) {
  TModelChoices choices = {{VolatilityTypeNames[vtHistorical], vtHistorical},
                           {VolatilityTypeNames[vtImpliedAverage], vtImpliedAverage}};
  if (Kind == TModelDialogKind::Option) choices.push_back({VolatilityTypeNames[vtImpliedSkew], vtImpliedSkew});
  return choices;
}

const TModelChoices& CalculatedUsingChoices() {
  static const TModelChoices choices = {{ImpliedVolatilityTypeNames[ivLast], ivLast},
                                        {ImpliedVolatilityTypeNames[ivBidAsk], ivBidAsk},
                                        {ImpliedVolatilityTypeNames[ivBid], ivBid},
                                        {ImpliedVolatilityTypeNames[ivAsk], ivAsk}};
  return choices;
}

const TModelChoices& ImpliedAverageChoices() {
  static const TModelChoices choices = [] {
    TModelChoices c;
    for (TImpliedAverageType t : {iaAuto, iaIvagAll, iaPutOrCallAll, iaIvag0to30, iaIvag30to60, iaIvag60to90,
                                  iaIvagOver90})
      c.push_back({ImpliedAverageTypeNames[t], t});
    return c;
  }();
  return choices;
}

int ChoiceIndex(const TModelChoices& Choices, int Value) {
  for (std::size_t i = 0; i < Choices.size(); ++i)
    if (Choices[i].Value == Value) return static_cast<int>(i);
  return 0;
}

std::optional<std::int32_t> StepsOfText(const std::string& Text) {
  std::size_t b = 0, e = Text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(Text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(Text[e - 1]))) --e;
  std::int32_t steps = 0;
  const char* first = Text.data() + b;
  const char* last = Text.data() + e;
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, steps);
  if (first == last || error != std::errc() || end != last || steps < 1) return std::nullopt;
  return steps;
}

}  // namespace mivo
