// Trading plans stored in TRADPLAN, ENTRPLAN and LIQUPLAN of a main database
// in a temporary folder, loaded, cloned, deleted and valued.
#include <gtest/gtest.h>

#include "database/DatabaseInstallation.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "reports/TradingPlansUnit.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

std::unique_ptr<TEntryPlan> Entry(double qty, double price, double brokerage = 0) {
  auto e = std::make_unique<TEntryPlan>();
  e->Quantity = qty;
  e->Price = price;
  e->Brokerage = brokerage;
  return e;
}

std::unique_ptr<TLiquidationPlan> Exit(double qty, double price, double brokerage = 0) {
  auto l = std::make_unique<TLiquidationPlan>();
  l->Quantity = qty;
  l->Price = price;
  l->Brokerage = brokerage;
  return l;
}

class TradingPlans : public ::testing::Test {
protected:
  void SetUp() override {
    // The stores as the program installs them.
    InstallDatabases();
    dm = std::make_unique<TdmMain>(dir.Path());
    SetTradingPlanPriceSource({});
  }
  void TearDown() override {
    SetTradingPlanPriceSource({});
    dm.reset();
  }
  void PriceIs(double close, TDateTime last) {
    SetTradingPlanPriceSource([close, last](const TSymbolRec&, TDateTime asOf, double& c, TDateTime& d) {
      asOfSeen = asOf;
      c = close;
      d = last;
      return true;
    });
  }
  static inline TDateTime asOfSeen = -1;
  TempDir dir;
  std::unique_ptr<TdmMain> dm;
};

TEST_F(TradingPlans, TheWorkedExampleValuesToThirtyThousandPoints) {
  TTradingPlan p;
  p.Direction = "Long";
  p.PointSize = 0.01;
  p.PointValue = 0.01;
  p.PointCurrency = "AUD";
  p.EntryPlans.Add(Entry(1000, 2.50, 30));
  p.LiquidationPlans.Add(Exit(1000, 2.80, 30));
  p.Recalculate();
  EXPECT_NEAR(p.ProfitLossPoints, 30000, 1e-6);
  EXPECT_NEAR(p.ProfitLoss, 300, 1e-9);
  EXPECT_NEAR(p.Brokerage, 60, 1e-9);
  EXPECT_NEAR(p.NetResult, 240, 1e-9);
}

// Entries and exits against a last price of 3.00, point size and value 1.
TEST_F(TradingPlans, OpenPositionsAreValuedWithTheirSignAtTheLastPrice) {
  struct Case {
    const char* direction;
    double entered, entryPrice, exited, exitPrice;
    bool hasPrice;
    double points;
  } cases[] = {
      {"Long", 0, 0, 0, 0, true, 0},             // nothing entered or exited
      {"Long", 100, 2, 40, 2.5, true, 80},       // 40 out at 2.5 and 60 open at 3 against 200 in
      {"Long", 100, 2, 0, 0, false, -200},       // no price data: the whole entry lost
      {"Short", 100, 2, 100, 1.5, true, 50},     // closed short
      {"Long", 100, 2, 150, 2.5, true, 25},      // over-exit: 50 short at 3 costs 25
      {"Short", 100, 2, 150, 1.5, true, 125},    // over-exit of a short: 50 then long from 1.5 to 3
      {"Short", 100, 2, 40, 1.5, true, -40},     // open short of 60 at 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.direction) + " " + std::to_string(c.entered) + "/" + std::to_string(c.exited));
    if (c.hasPrice)
      PriceIs(3.0, 46000);
    else
      SetTradingPlanPriceSource({});
    TTradingPlan p;
    p.Direction = c.direction;
    p.PointSize = 1;
    p.PointValue = 1;
    p.PointCurrency = "AUD";
    if (c.entered) p.EntryPlans.Add(Entry(c.entered, c.entryPrice));
    if (c.exited) p.LiquidationPlans.Add(Exit(c.exited, c.exitPrice));
    p.Recalculate();
    EXPECT_NEAR(p.ProfitLossPoints, c.points, 1e-9);
    EXPECT_NEAR(p.ProfitLoss, c.points, 1e-9);
    EXPECT_EQ(p.Brokerage, 0);
    EXPECT_EQ(p.LastPrice, c.hasPrice ? 3.0 : 0.0);
  }
}

TEST_F(TradingPlans, AZeroPointSizeValuesToNothing) {
  TTradingPlan p;
  p.Direction = "Long";
  p.PointValue = 1;
  p.EntryPlans.Add(Entry(100, 2, 10));
  p.LiquidationPlans.Add(Exit(100, 3, 10));
  p.Recalculate();
  EXPECT_EQ(p.ProfitLossPoints, 0);
  EXPECT_EQ(p.ProfitLoss, 0);
  EXPECT_EQ(p.NetResult, 0);
  EXPECT_EQ(p.Brokerage, 20);
}

// A main database whose only cross rates are the test's own.
class RatesDatabase : public TMainDatabase {
public:
  TCrossRateList* CrossRates() override { return &rates; }
  TCrossRateList rates;
};

TEST_F(TradingPlans, ResultsAreConvertedToTheConfiguredBaseCurrency) {
  RatesDatabase db;
  auto add = [&db](const char* from, const char* to, double value) {
    auto r = std::make_unique<TCrossRate>();
    r->Base = from;
    r->Cross = to;
    r->Value = value;
    db.rates.Add(std::move(r));
  };
  add("USD", "AUD", 1.5);
  add("USD", "NZD", 1.6);
  TMainDatabase* previous = MainDatabase;
  MainDatabase = &db;
  struct Case {
    const char* home;
    const char* pointCurrency;
    double money;
  } cases[] = {
      {"AUD", "USD", 30},  // 10 points x 2 x 1.5
      {"NZD", "USD", 32},  // the base currency, not AUD
      {"NZD", "NZD", 20},  // same currency
      {"NZD", "GBP", 20},  // no rate stored: 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.home) + " " + c.pointCurrency);
    const std::string home = c.home;
    SetTradingPlanHomeCurrency([home] { return home; });
    TTradingPlan p;
    p.Direction = "Long";
    p.PointSize = 1;
    p.PointValue = 2;
    p.PointCurrency = c.pointCurrency;
    p.EntryPlans.Add(Entry(10, 1));
    p.LiquidationPlans.Add(Exit(10, 2, 5));
    p.Recalculate();
    EXPECT_NEAR(p.ProfitLoss, c.money, 1e-9);
    EXPECT_NEAR(p.NetResult, c.money - 5, 1e-9);
  }
  SetTradingPlanHomeCurrency({});
  MainDatabase = previous;
}

TEST_F(TradingPlans, ANewPlanAndItsEntriesTakeTheNextNumbers) {
  const std::int32_t planNext = dm->NextUniqueNumber("TRADPLAN") + 1;
  const std::int32_t entryNext = dm->NextUniqueNumber("ENTRPLAN") + 1;
  TTradingPlan p;
  p.Direction = "Short";
  p.Symbol.Symbol = "BHP";
  p.Symbol.Exchange = "ASX";
  p.Symbol.Occurrence = 2;
  p.ExitTrigger = 7;
  p.SelfDiscipline = 4;
  p.Notes = "late entry";
  p.PointSize = 0.01;
  p.EntryPlans.Add(Entry(100, 2.5, 9.95));
  p.EntryPlans.Add(Entry(50, 2.6));
  p.Save();
  EXPECT_EQ(p.TradeNumber, planNext);
  EXPECT_EQ(p.EntryPlans.Item(0)->ID, entryNext);
  EXPECT_EQ(p.EntryPlans.Item(1)->ID, entryNext + 1);

  auto loaded = TTradingPlan::CreateForTrade(planNext);
  EXPECT_EQ(loaded->TradeNumber, planNext);
  EXPECT_EQ(loaded->Direction, "Short");
  EXPECT_EQ(loaded->Symbol.Symbol, "BHP");
  EXPECT_EQ(loaded->Symbol.Occurrence, 2);
  EXPECT_EQ(loaded->ExitTrigger, 7);
  EXPECT_EQ(loaded->SelfDiscipline, 4);
  EXPECT_EQ(loaded->Notes, "late entry");
  ASSERT_EQ(loaded->EntryPlans.Count(), 2);
  for (const auto& e : loaded->EntryPlans) EXPECT_EQ(e->TradeNumber, planNext);
  EXPECT_DOUBLE_EQ(loaded->EntryPlans.Item(0)->Brokerage, 9.95);
  // The entry table stays filtered on the trade after the children load.
  EXPECT_TRUE(dm->cbtblEntryPlans.Filtered());
  EXPECT_EQ(dm->cbtblEntryPlans.Filter(), "TRADE_NO=" + std::to_string(planNext));
}

TEST_F(TradingPlans, AMissingTradeLeavesNumberZeroAndNoValuation) {
  PriceIs(5, 46000);
  auto p = TTradingPlan::CreateForTrade(12345);
  EXPECT_EQ(p->TradeNumber, 0);
  EXPECT_EQ(p->EntryPlans.Count(), 0);
  EXPECT_EQ(p->LastPrice, 0);
}

TEST_F(TradingPlans, AStoredPlanIsEditedInPlaceOnSave) {
  TTradingPlan p;
  p.Direction = "Long";
  p.EntryPlans.Add(Entry(100, 2));
  p.Save();
  const auto number = p.TradeNumber;
  const auto entryId = p.EntryPlans.Item(0)->ID;
  p.Direction = "Short";
  p.EntryPlans.Item(0)->Price = 2.25;
  p.LiquidationPlans.Add(Exit(100, 2.5));
  p.Save();
  EXPECT_EQ(p.TradeNumber, number);
  EXPECT_EQ(p.EntryPlans.Item(0)->ID, entryId);

  TTradingPlanList all;
  all.LoadAll();
  ASSERT_EQ(all.Count(), 1);
  EXPECT_EQ(all.Item(0)->Direction, "Short");
  EXPECT_DOUBLE_EQ(all.Item(0)->EntryPlans.Item(0)->Price, 2.25);
  ASSERT_EQ(all.Item(0)->LiquidationPlans.Count(), 1);
  EXPECT_EQ(all.Item(0)->LiquidationPlans.Item(0)->TradeNumber, number);
}

TEST_F(TradingPlans, DeleteRemovesThePlanAndItsChildRows) {
  TTradingPlan keep, gone;
  keep.EntryPlans.Add(Entry(1, 1));
  gone.EntryPlans.Add(Entry(2, 2));
  gone.LiquidationPlans.Add(Exit(2, 3));
  keep.Save();
  gone.Save();
  gone.Delete();
  TTradingPlanList all;
  all.LoadAll();
  ASSERT_EQ(all.Count(), 1);
  EXPECT_EQ(all.Item(0)->TradeNumber, keep.TradeNumber);
  TEntryPlanList entries;
  entries.LoadForTrade(gone.TradeNumber);
  EXPECT_EQ(entries.Count(), 0);
  TLiquidationPlanList exits;
  exits.LoadForTrade(gone.TradeNumber);
  EXPECT_EQ(exits.Count(), 0);
  entries.LoadForTrade(keep.TradeNumber);
  EXPECT_EQ(entries.Count(), 1);
  // A plan never stored deletes nothing.
  TTradingPlan fresh;
  fresh.Delete();
  all.LoadAll();
  EXPECT_EQ(all.Count(), 1);
}

TEST_F(TradingPlans, ACloneKeepsTheResultsButNotTheLastPrice) {
  PriceIs(3, 46000);
  TTradingPlan p;
  p.Direction = "Long";
  p.PointSize = 0.01;
  p.PointValue = 0.01;
  p.PointCurrency = "AUD";
  p.EntryPlans.Add(Entry(1000, 2.5, 30));
  p.Recalculate();
  ASSERT_EQ(p.LastPrice, 3);
  EXPECT_EQ(asOfSeen, 0);
  auto c = p.Clone();
  EXPECT_EQ(c->LastPrice, 0);
  EXPECT_EQ(c->LastPriceDate, 0);
  EXPECT_EQ(c->ProfitLossPoints, p.ProfitLossPoints);
  EXPECT_EQ(c->ProfitLoss, p.ProfitLoss);
  EXPECT_EQ(c->Brokerage, p.Brokerage);
  EXPECT_EQ(c->NetResult, p.NetResult);
  ASSERT_EQ(c->EntryPlans.Count(), 1);
  EXPECT_NE(c->EntryPlans.Item(0), p.EntryPlans.Item(0));
  EXPECT_EQ(c->TradeNumber, -1);
}

}  // namespace
}  // namespace mivo::test
