#pragma once
// What the option model dialogs offer: the entries of their lists (each
// carrying its enumeration value), which entry a record selects, and how the
// steps text is read. The trading-warrant dialog offers fewer volatility types.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/OptionModelSettings.h"

namespace mivo {

struct TModelChoice {
  std::string Text;
  int Value;
};
using TModelChoices = std::vector<TModelChoice>;

enum class TModelDialogKind : std::uint8_t { Option, TradingWarrant };

const TModelChoices& PricingModelChoices();
// "American" only for the binomial model.
TModelChoices PricingStyleChoices(TPricingModelType Model);
TModelChoices VolatilityTypeChoices(TModelDialogKind Kind);
const TModelChoices& CalculatedUsingChoices();
const TModelChoices& ImpliedAverageChoices();

// The index of the entry carrying Value, or 0 (the first) when none does.
int ChoiceIndex(const TModelChoices& Choices, int Value);

// The steps of a text: a whole number of at least 1, else none.
std::optional<std::int32_t> StepsOfText(const std::string& Text);

}  // namespace mivo
