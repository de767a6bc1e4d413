// An analysis's strategies as documents without the trade frame: legs tied
// to a chain and let go of a freed copy, a clone's legs and a saved
// strategy turned into a new trade.
#include <gtest/gtest.h>

#include "optionanalysis/AnalysisStrategies.h"
#include "tests/optionanalysis/CrosstabFixture.h"

namespace mivo::test {
namespace {

class AnalysisStrategiesTest : public ::testing::Test {
protected:
  TOptionTransBase* Leg(const TOptionTradeDetail& d, int i) {
    return dynamic_cast<TOptionTransBase*>(d.StoredTransactions->GetItem(i));
  }
  CrosstabChain chain;
};

TEST_F(AnalysisStrategiesTest, LegsLetGoOfACopyAndTakeTheChainsOptionsAgain) {
  TOptionBase& c100 = *chain.Option(otCall, 100, kNearDays);
  chain.AddLeg(c100, 1);
  ASSERT_TRUE(UnderlyingHoldsOption(chain.asset, Leg(chain.detail, 0)->Option));
  EXPECT_FALSE(NoLegBorrowsFrom(chain.detail, chain.asset));
  ReleaseLegsOfCopy(chain.detail, chain.asset);
  EXPECT_EQ(Leg(chain.detail, 0)->Option, nullptr);
  EXPECT_TRUE(NoLegBorrowsFrom(chain.detail, chain.asset));
  // Relinked by symbol to the chain on show; without a chain the leg goes.
  RelinkStrategyLegs(chain.detail, &chain.asset, CrosstabAsset::Day());
  EXPECT_EQ(Leg(chain.detail, 0)->Option, &c100);
  ReleaseLegsOfCopy(chain.detail, chain.asset);
  RelinkStrategyLegs(chain.detail, nullptr, CrosstabAsset::Day());
  EXPECT_EQ(chain.detail.Transactions->Count(), 0);
  EXPECT_EQ(chain.detail.StoredTransactions->Count(), 0);
  TOptionBase foreign;
  EXPECT_FALSE(UnderlyingHoldsOption(chain.asset, &foreign));
}

TEST_F(AnalysisStrategiesTest, AClonesLegsBorrowAndANewTradeTakesTheOptionsAlong) {
  TOptionBase& c100 = *chain.Option(otCall, 100, kNearDays);
  TOptionBase& p95 = *chain.Option(otPut, 95, kNearDays);
  chain.AddLeg(c100, 2);
  chain.AddLeg(p95, -1);
  chain.detail.Trade->SymbolCode = "BHP";
  const std::unique_ptr<TOptionTradeDetail> clone = CloneStrategy(chain.detail, 77);
  EXPECT_EQ(clone->Trade->TradeID, NewTradeID);
  EXPECT_EQ(clone->Trade->PortfolioID, 77);
  EXPECT_EQ(clone->Trade->SymbolCode, "BHP");
  EXPECT_EQ(clone->Trade->Currency, "AUD");
  ASSERT_EQ(clone->StoredTransactions->Count(), 2);
  EXPECT_EQ(Leg(*clone, 0)->Option, &c100);  // borrowed, the source keeps it too
  EXPECT_EQ(Leg(chain.detail, 0)->Option, &c100);
  EXPECT_NE(Leg(*clone, 0)->GetTransID(), Leg(chain.detail, 0)->GetTransID());
  EXPECT_DOUBLE_EQ(Leg(*clone, 1)->GetFillQuantity(), 100);

  // A strategy not saved stays as it is; a saved one becomes a new trade.
  ConvertToNewTrade(*clone, 88);
  EXPECT_EQ(clone->Trade->PortfolioID, 77);
  chain.detail.Trade->TradeID = 4242;
  const std::int32_t oldId = Leg(chain.detail, 0)->GetTransID();
  ConvertToNewTrade(chain.detail, 88);
  EXPECT_EQ(chain.detail.Trade->TradeID, NewTradeID);
  EXPECT_EQ(chain.detail.Trade->PortfolioID, 88);
  EXPECT_EQ(chain.detail.Trade->Kind, 3);
  EXPECT_TRUE(chain.detail.IsModified());
  ASSERT_EQ(chain.detail.StoredTransactions->Count(), 2);
  EXPECT_NE(Leg(chain.detail, 0)->GetTransID(), oldId);
  EXPECT_EQ(Leg(chain.detail, 0)->Option, &c100);
  EXPECT_EQ(Leg(chain.detail, 1)->Option, &p95);
}

}  // namespace
}  // namespace mivo::test
