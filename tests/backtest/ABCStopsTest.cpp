// The ABC stops on a long formation A 8, B 15, C 10 (extensions X(50) 13.5,
// X(75) 15.25, X(100) 17 on a point size of 0.01), entered at 13.01 with 100
// shares and a brokerage of 10 a side: the start, the target, the trailing
// stages with their exit texts, the rounding, and each trade's own average range.
#include <gtest/gtest.h>

#include "backtest/ABCStops.h"
#include "backtest/PriceStops.h"
#include "tests/backtest/BacktestFixture.h"

namespace mivo::test {
namespace {

class ABCStops : public BacktestFixture {
protected:
  const TDateTime monday = EncodeDate(2024, 6, 3);

  void SetUp() override {
    BacktestFixture::SetUp();
    RegisterPriceStops();
  }
  // Bars from Monday to the C day (Wednesday) of the given range, then the entry day.
  TPriceBarArray Window(double range) const {
    TPriceBarArray bars;
    for (int d = 0; d < 3; ++d) bars.push_back(Bar(monday + d, 11, 11 + range / 2, 11 - range / 2, 11));
    bars.push_back(Bar(monday + 3, 13, 13.2, 12.9, 13.1));
    return bars;
  }
  std::unique_ptr<TSystemTrade> AbcTrade(double entryPercent = 33, const std::string& symbol = "BHP") const {
    auto t = Trade(monday + 3, 13.01, 100, 10);
    t->PointSize = 0.01;
    t->Security.Symbol = symbol;
    TABCFormation f;
    f.ADate = monday - 7;
    f.APrice = 8;
    f.BDate = monday - 3;
    f.BPrice = 15;
    f.CDate = monday + 2;
    f.CPrice = 10;
    f.CSecondValue = 11;
    f.StopPrice = 9.99;
    t->SetABCFormation(f, entryPercent);
    return t;
  }
  // Checks the stop on a day after the entry.
  static bool Check(TSystemStop& stop, TSystemTrade& trade, TStopData& data, const TPriceBar& bar) {
    trade.ExitPrice = 0;
    trade.ExitAtOpen = false;
    return stop.CheckStop(trade, data, {bar}, 0);
  }
  static double V(const TStopData& d, int i) { return d.Values.at(static_cast<std::size_t>(i)); }
};

TEST_F(ABCStops, InitialisationSetsTheLevelTargetAndBrokerage) {
  TABCStockStop stock;
  EXPECT_EQ(stock.ValueCount, 9);
  EXPECT_EQ(stock.GetDescription(), "Average Range Periods of 252");
  EXPECT_EQ(stock.GetParamsAsString(), "Periods=252");
  EXPECT_EQ(stock.GetParamValue("Periods"), "252");
  stock.SetParamsAsString("Periods=20");
  EXPECT_EQ(stock.Periods(), 20);
  stock.SetPeriods(252);
  EXPECT_TRUE(stock.CheckActivation(*AbcTrade(), *std::make_unique<TStopData>(), {}, 0));

  for (double percent : {33.0, 25.0}) {
    auto trade = AbcTrade(percent);
    TStopData data(stABCStock, stock.ValueCount);
    stock.InitialiseForTrade(*trade, data, Window(2), 3);
    EXPECT_DOUBLE_EQ(V(data, 0), 9.99);
    EXPECT_DOUBLE_EQ(V(data, 3), 0);
    EXPECT_DOUBLE_EQ(V(data, 4), 10);
    EXPECT_DOUBLE_EQ(V(data, 5), 7);
    EXPECT_DOUBLE_EQ(V(data, 6), 0.2);
    EXPECT_DOUBLE_EQ(V(data, 7), percent == 25 ? 15.25 : 17);
    EXPECT_DOUBLE_EQ(V(data, 8), percent == 25 ? 75 : 100);
    EXPECT_DOUBLE_EQ(V(data, 9), 2);  // the trade's own average range on its C date
  }
  // The other kinds keep the 100% target whatever the entry limit.
  TABCCurrencyStop currency;
  auto trade = AbcTrade(25);
  TStopData data(stABCCurrency, currency.ValueCount);
  currency.InitialiseForTrade(*trade, data, Window(2), 3);
  EXPECT_DOUBLE_EQ(V(data, 7), 17);
}

TEST_F(ABCStops, ExtensionsAndBrokerageSitOnThePointSizeAsFourDecimalAmounts) {
  TSystemTrade t;
  t.PointSize = 0.05;
  TStopData d(stABCStock, 9);
  d.Values[4] = 1.0;
  d.Values[5] = 0.333;
  t.Long = true;
  EXPECT_DOUBLE_EQ(TABCStop::ExtensionLevel(t, d, 50), 1.15);   // 1.1665 down
  EXPECT_DOUBLE_EQ(TABCStop::ExtensionLevel(t, d, 100), 1.3);   // 1.333 down
  t.Long = false;
  EXPECT_DOUBLE_EQ(TABCStop::ExtensionLevel(t, d, 50), 0.85);   // 0.8335 up
  EXPECT_DOUBLE_EQ(TABCStop::ExtensionLevel(t, d, 100), 0.7);   // 0.667 up
  EXPECT_DOUBLE_EQ(TABCStop::RoundToStep(1.15, 0.05, true), 1.15);  // already on a step
  EXPECT_DOUBLE_EQ(TABCStop::RoundToStep(2.0001, 0.01, false), 2);

  // Value 6: twice the brokerage per share, up to the point size.
  TABCStockStop stock;
  auto trade = AbcTrade();
  trade->PointSize = 0.05;
  trade->SharesBought = 3;
  TStopData data(stABCStock, 9);
  stock.InitialiseForTrade(*trade, data, Window(2), 3);
  EXPECT_DOUBLE_EQ(V(data, 6), 6.7);  // 6.6667 up
}

TEST_F(ABCStops, TheTargetAndTheStopOnOneBar) {
  struct Case {
    const char* Name;
    double Percent;
    TPriceBar Bar;
    double Price;
    bool AtOpen;
    const char* Detail;
  };
  const TDateTime day = monday + 4;
  const Case cases[] = {
      {"the high reaches the target", 33, Bar(day, 16, 17.5, 15.9, 17.2), 17, false, "Profit Target - 100%"},
      {"the 75% target, opened above it", 25, Bar(day, 16, 17.5, 15.9, 17.2), 16, true, "Profit Target - 75% (At Open)"},
      // A falling bar touching both is taken to have reached the target first.
      {"a falling bar touching both", 33, Bar(day, 14, 17.5, 9.5, 13), 17, false, "Profit Target - 100%"},
      {"a rising bar touching both", 33, Bar(day, 12, 17.5, 9.5, 16), 9.99, false, "Stop Loss"},
      {"an open below the stop", 33, Bar(day, 9.5, 11, 9.4, 10.5), 9.5, true, "Stop Loss (At Open)"},
  };
  for (const Case& c : cases) {
    TABCStockStop stock;
    auto trade = AbcTrade(c.Percent);
    TStopData data(stABCStock, stock.ValueCount);
    stock.InitialiseForTrade(*trade, data, Window(2), 3);
    ASSERT_TRUE(Check(stock, *trade, data, c.Bar)) << c.Name;
    EXPECT_DOUBLE_EQ(trade->ExitPrice, c.Price) << c.Name;
    EXPECT_EQ(trade->ExitAtOpen, c.AtOpen) << c.Name;
    EXPECT_EQ(stock.ExitDetail, c.Detail) << c.Name;
    // The same day is not looked at twice.
    EXPECT_FALSE(Check(stock, *trade, data, c.Bar)) << c.Name;
  }
}

TEST_F(ABCStops, ABCCurrencyTrailsToEntryPlusCommissionAndThenBelowTheFiftyPercentLevel) {
  TABCCurrencyStop currency;
  auto trade = AbcTrade();
  TStopData data(stABCCurrency, currency.ValueCount);
  currency.InitialiseForTrade(*trade, data, Window(2), 3);
  // Between X(50) and X(75): the stop moves to the entry plus the brokerage.
  EXPECT_FALSE(Check(currency, *trade, data, Bar(monday + 4, 13, 14, 12.5, 13.8)));
  EXPECT_DOUBLE_EQ(V(data, 0), 13.21);
  EXPECT_DOUBLE_EQ(V(data, 3), 50);
  ASSERT_TRUE(Check(currency, *trade, data, Bar(monday + 7, 13.3, 13.4, 13.0, 13.1)));
  EXPECT_DOUBLE_EQ(trade->ExitPrice, 13.21);
  EXPECT_EQ(currency.ExitDetail, "Entry Plus Comm.");

  // Beyond X(75): X(50) less a third of the average range (2 / 3 down to 0.66).
  auto second = AbcTrade();
  TStopData d2(stABCCurrency, currency.ValueCount);
  currency.InitialiseForTrade(*second, d2, Window(2), 3);
  EXPECT_FALSE(Check(currency, *second, d2, Bar(monday + 4, 14, 15.5, 13.9, 15.4)));
  EXPECT_DOUBLE_EQ(V(d2, 0), 12.84);
  EXPECT_DOUBLE_EQ(V(d2, 3), 75);
  ASSERT_TRUE(Check(currency, *second, d2, Bar(monday + 7, 13, 13.1, 12.5, 12.6)));
  EXPECT_EQ(currency.ExitDetail, "50% - 1/3 AR");

  // A clone trails by the same rule.
  std::unique_ptr<TSystemStop> clone = currency.Clone();
  ASSERT_NE(dynamic_cast<TABCCurrencyStop*>(clone.get()), nullptr);
  EXPECT_EQ(clone->StopType, stABCCurrency);
  auto third = AbcTrade();
  TStopData d3(stABCCurrency, clone->ValueCount);
  clone->InitialiseForTrade(*third, d3, Window(2), 3);
  auto* abc = static_cast<TABCStop*>(clone.get());
  EXPECT_DOUBLE_EQ(abc->CalculateTrailLevel(Bar(monday + 4, 14, 15.5, 13.9, 15.4), *third, d3), 12.84);
  // ABC Stock moves to the entry plus commission at the same bar.
  TABCStockStop stock;
  EXPECT_DOUBLE_EQ(stock.CalculateTrailLevel(Bar(monday + 4, 14, 15.5, 13.9, 15.4), *third, d3), 13.21);
}

TEST_F(ABCStops, ABCStockIndexTrailsByTheHighestStepReached) {
  TABCStockIndexStop index;
  auto trade = AbcTrade();
  TStopData data(stABCStockIndex, index.ValueCount);
  index.InitialiseForTrade(*trade, data, Window(2), 3);
  // The high reaches X(100) but not X(125): the stop goes to X(100) less AR/3;
  // the bar closed above it, rising, so no exit.
  EXPECT_FALSE(Check(index, *trade, data, Bar(monday + 4, 15, 17.5, 14.5, 17.2)));
  EXPECT_DOUBLE_EQ(V(data, 3), 100);
  EXPECT_DOUBLE_EQ(V(data, 0), 16.34);
  ASSERT_TRUE(Check(index, *trade, data, Bar(monday + 7, 16.5, 16.6, 16, 16.1)));
  EXPECT_DOUBLE_EQ(trade->ExitPrice, 16.34);
  EXPECT_EQ(index.ExitDetail, "100% - 1/3 AR");
  // No target: a huge high only trails.
  auto other = AbcTrade();
  TStopData d2(stABCStockIndex, index.ValueCount);
  index.InitialiseForTrade(*other, d2, Window(2), 3);
  ASSERT_TRUE(Check(index, *other, d2, Bar(monday + 4, 9.9, 30, 9, 12)));
  EXPECT_EQ(index.ExitDetail, "Stop Loss (At Open)");
}

TEST_F(ABCStops, ATradeWithoutAnABCRecordIsNeverStopped) {
  for (std::uint8_t code : {stABCStock, stABCCurrency, stABCStockIndex}) {
    TSystemStopList list;
    list.AddNewStop(code);
    TSystemStop& stop = *list.GetItem(0);
    auto trade = Trade(monday + 3, 13.01, 100, 10);
    TStopData data(code, stop.ValueCount);
    stop.InitialiseForTrade(*trade, data, Window(2), 3);
    EXPECT_DOUBLE_EQ(V(data, 0), 0);
    EXPECT_FALSE(Check(stop, *trade, data, Bar(monday + 4, 5, 50, 1, 2))) << int(code);
  }
}

TEST_F(ABCStops, TwoOpenTradesKeepTheirOwnAverageRange) {
  // One stop of the strategy serves both trades, initialised one after the other.
  TABCCurrencyStop currency;
  auto wide = AbcTrade(33, "WIDE");
  auto narrow = AbcTrade(33, "NARROW");
  TStopData wideData(stABCCurrency, currency.ValueCount), narrowData(stABCCurrency, currency.ValueCount);
  currency.InitialiseForTrade(*wide, wideData, Window(2), 3);
  currency.InitialiseForTrade(*narrow, narrowData, Window(0.6), 3);
  const TPriceBar beyond75 = Bar(monday + 4, 14, 15.5, 13.9, 15.4);
  EXPECT_DOUBLE_EQ(currency.CalculateTrailLevel(beyond75, *wide, wideData), 13.5 - 0.66);
  EXPECT_DOUBLE_EQ(currency.CalculateTrailLevel(beyond75, *narrow, narrowData), 13.5 - 0.2);
}

TEST_F(ABCStops, AShortTradeMirrorsTheTargetAndTheStop) {
  // A 15, B 8, C 13: X(50) 9.5 and X(100) 6 below C; the stop 13.01 above it.
  auto make = [this] {
    auto t = AbcTrade();
    t->Long = false;
    t->EntryPrice = 11.99;
    TABCFormation f = t->ABCFormation;
    f.APrice = 15;
    f.BPrice = 8;
    f.CPrice = 13;
    f.StopPrice = 13.01;
    t->SetABCFormation(f, 33);
    return t;
  };
  struct Case {
    TPriceBar Bar;
    double Price;
    const char* Detail;
  };
  const TDateTime day = monday + 4;
  const Case cases[] = {
      {Bar(day, 7, 7.5, 5.5, 6.2), 6, "Profit Target - 100%"},
      {Bar(day, 5.8, 7.5, 5.5, 6.2), 5.8, "Profit Target - 100% (At Open)"},
      // A rising bar touching both takes the target, a falling one the stop.
      {Bar(day, 8, 13.5, 5.5, 12), 6, "Profit Target - 100%"},
      {Bar(day, 12, 13.5, 5.5, 6), 13.01, "Stop Loss"},
  };
  for (const Case& c : cases) {
    TABCStockStop stock;
    auto trade = make();
    TStopData data(stABCStock, stock.ValueCount);
    stock.InitialiseForTrade(*trade, data, Window(2), 3);
    EXPECT_DOUBLE_EQ(V(data, 7), 6);
    ASSERT_TRUE(Check(stock, *trade, data, c.Bar)) << c.Detail;
    EXPECT_DOUBLE_EQ(trade->ExitPrice, c.Price) << c.Detail;
    EXPECT_EQ(stock.ExitDetail, c.Detail);
  }
  // Below X(50) the stop comes down to the entry less the brokerage.
  TABCStockStop stock;
  auto trade = make();
  TStopData data(stABCStock, stock.ValueCount);
  stock.InitialiseForTrade(*trade, data, Window(2), 3);
  EXPECT_FALSE(Check(stock, *trade, data, Bar(day, 10, 10.2, 9.4, 9.6)));
  EXPECT_DOUBLE_EQ(V(data, 0), 11.79);
  EXPECT_DOUBLE_EQ(V(data, 3), 50);
}

}  // namespace
}  // namespace mivo::test
