// The option quotes window's chain without the window: the options a named
// filter lets through, a shown strategy's legs as codes and those legs tied
// to the chain.
#include <gtest/gtest.h>

#include "options/OptionFilters.h"
#include "options/OptionTransactions.h"
#include "optionquotes/OptionFilterEditing.h"
#include "optionquotes/ShownOptions.h"
#include "tests/options/ChainFixture.h"

namespace mivo::test {
namespace {

class ShownOptionsTest : public ::testing::Test {
protected:
  ShownOptionsTest() {
    RegisterOptionTransactions();
    // Calls last at 11, 6 and 1 by strike, puts at 2, in two months.
    for (int days : {30, 60})
      for (double k : {90.0, 95.0, 100.0}) {
        asset.Add(otCall, k, days, 0, 0, std::max(0.0, 100 - k) + 1);
        asset.Add(otPut, k, days, 0, 0, 2);
      }
    asset.Build();
    auto f = std::make_unique<TOptionFilter>();
    f->Name = "Dear";
    f->Criteria[2] = {true, otGreaterThan, 5.5};  // last above 5.50
    OptionFilterList().Add(std::move(f));
  }
  ~ShownOptionsTest() override {
    const int at = OptionFilterList().IndexOfName("Dear");
    if (at >= 0) OptionFilterList().Delete(at);
  }
  TFixtureUnderlying asset;
};

TEST_F(ShownOptionsTest, TheNamedFilterLetsOnlyItsOptionsThrough) {
  const struct {
    const char* filter;
    int calls, puts;
  } cases[] = {{"", 6, 6}, {kNoFilterSet, 6, 6}, {"No Such Filter", 6, 6}, {"Dear", 4, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    TOptionList calls{false}, puts{false};
    FillShownOptions(asset, asset.Symbol, c.filter, calls, puts);
    EXPECT_EQ(calls.Count(), c.calls);
    EXPECT_EQ(puts.Count(), c.puts);
    for (TOptionBase* o : calls.Items()) EXPECT_TRUE(OptionPassesNamedFilter(*o, c.filter, &asset));
    // The lists know their months and strikes and are not the chain's owners.
    if (c.calls == 4) {
      EXPECT_EQ(calls.Months.Count(), 2);
      EXPECT_EQ(calls.Strikes.Count(), 2);
    }
  }
  EXPECT_EQ(asset.Calls.Count(), 6);
}

TEST_F(ShownOptionsTest, AStrategysLegsAreTiedToTheChainByCodeAndValuedOnTheDay) {
  // The legs outlive the strategy, which does not own them.
  struct TLegs {
    std::vector<std::unique_ptr<TTransBase>> Items;
    ~TLegs() {
      for (auto& l : Items) l->Owner = nullptr;
    }
  } legs;
  TOptionTradeDetail strategy;
  const auto leg = [&](std::int32_t id, const std::string& code, std::uint8_t type) {
    TPersistedTransactionBase* row = Repository().AcquireByID<TPersistedTransaction>(id);
    row->SetSymbolCode(code);
    row->SetInstrument("Option");
    row->TransType = type;
    row->FillQuantity = 1;
    row->FillPrice = 2;
    row->PointSize = 1;
    row->PointValue = 1;
    auto* t = new TOptionTransaction(row, false, false, false);
    t->Owner = &strategy;
    strategy.Transactions->Add(t);
    legs.Items.emplace_back(t);
  };
  EXPECT_TRUE(StrategyLegCodes(nullptr).empty());
  leg(-9901, "C10000-30", 1);
  leg(-9902, "P9500-60", 2);
  leg(-9903, "NOSUCH", 1);
  EXPECT_EQ(StrategyLegCodes(&strategy),
            (TStrategyLegCodes{{"C10000-30", 1}, {"P9500-60", 2}, {"NOSUCH", 1}}));
  const std::int32_t day = TFixtureUnderlying::Day() + 2;
  LinkStrategyToChain(strategy, asset, day);
  EXPECT_EQ(strategy.ValuationDate, day);
  EXPECT_EQ(strategy.Asset, &asset);
  const auto optionOf = [&](int i) { return dynamic_cast<TOptionTransBase*>(strategy.Transactions->GetItem(i))->GetOption(); };
  ASSERT_NE(optionOf(0), nullptr);
  EXPECT_EQ(optionOf(0)->Symbol, "C10000-30");
  EXPECT_EQ(optionOf(0), asset.Calls.GetOption(asset.Calls.IndexOfSymbolCode("C10000-30")));
  ASSERT_NE(optionOf(1), nullptr);
  EXPECT_EQ(optionOf(1)->OptionType, otPut);
  EXPECT_EQ(optionOf(2), nullptr);  // not in the chain: left alone
}

}  // namespace
}  // namespace mivo::test
