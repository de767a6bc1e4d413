// The entries the option model dialogs offer and how a record picks one.
#include <gtest/gtest.h>

#include "optionquotes/OptionModelChoices.h"

namespace mivo {
namespace {

std::vector<std::string> Texts(const TModelChoices& c) {
  std::vector<std::string> t;
  for (const TModelChoice& e : c) t.push_back(e.Text);
  return t;
}

TEST(OptionModelChoices, ListsOfferTheirEntriesInOrder) {
  EXPECT_EQ(Texts(PricingModelChoices()), (std::vector<std::string>{"Black Scholes", "Binomial"}));
  EXPECT_EQ(Texts(PricingStyleChoices(pmBlackScholes)), (std::vector<std::string>{"European"}));
  EXPECT_EQ(Texts(PricingStyleChoices(pmBinomial)), (std::vector<std::string>{"European", "American"}));
  EXPECT_EQ(Texts(VolatilityTypeChoices(TModelDialogKind::Option)),
            (std::vector<std::string>{"Historical", "Implied Average", "Implied Skew"}));
  EXPECT_EQ(Texts(VolatilityTypeChoices(TModelDialogKind::TradingWarrant)),
            (std::vector<std::string>{"Historical", "Implied Average"}));
  EXPECT_EQ(Texts(CalculatedUsingChoices()),
            (std::vector<std::string>{"Last Price", "Mid Price", "Bid Price", "Ask Price"}));
  EXPECT_EQ(Texts(ImpliedAverageChoices()),
            (std::vector<std::string>{"Auto Bands", "All Calls and Puts", "All Calls or All Puts",
                                      "7 to 30 Day Calls and Puts", "30 to 60 Day Calls and Puts",
                                      "60 to 90 Day Calls and Puts", "Over 90 Day Calls and Puts"}));
  // Values travel with their entries.
  EXPECT_EQ(ImpliedAverageChoices()[2].Value, iaPutOrCallAll);
  EXPECT_EQ(CalculatedUsingChoices()[1].Value, ivBidAsk);
}

TEST(OptionModelChoices, AValueNotOfferedSelectsTheFirstEntry) {
  const TModelChoices types = VolatilityTypeChoices(TModelDialogKind::Option);
  EXPECT_EQ(ChoiceIndex(types, vtImplied), 0);
  EXPECT_EQ(ChoiceIndex(types, vtManual), 0);
  EXPECT_EQ(ChoiceIndex(types, vtImpliedSkew), 2);
  EXPECT_EQ(ChoiceIndex(VolatilityTypeChoices(TModelDialogKind::TradingWarrant), vtImpliedSkew), 0);
  EXPECT_EQ(ChoiceIndex(PricingStyleChoices(pmBlackScholes), psAmerican), 0);
  EXPECT_EQ(ChoiceIndex(ImpliedAverageChoices(), iaCall30to60), 0);
}

TEST(OptionModelChoices, StepsAreWholeNumbersOfAtLeastOne) {
  const struct {
    const char* text;
    std::optional<std::int32_t> steps;
  } rows[] = {{"50", 50}, {" 7 ", 7}, {"1", 1},           {"0", std::nullopt},  {"-3", std::nullopt},
              {"", std::nullopt}, {"abc", std::nullopt}, {"12x", std::nullopt}, {"2.5", std::nullopt},
              {"99999999999", std::nullopt}};
  for (const auto& r : rows) EXPECT_EQ(StepsOfText(r.text), r.steps) << '"' << r.text << '"';
}

}  // namespace
}  // namespace mivo
