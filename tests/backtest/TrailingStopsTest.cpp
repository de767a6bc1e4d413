// The stops that follow a trailing-stop indicator's line, on weekday bars:
// their parameter texts, the level set at the entry or at the first check
// after activation, the gap, range and crossing exits, and a line without a
// value.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backtest/PriceStops.h"
#include "backtest/TrailingStops.h"
#include "tests/backtest/BacktestFixture.h"

namespace mivo::test {
namespace {

class TrailingStops : public BacktestFixture {
protected:
  const TDateTime monday = EncodeDate(2024, 6, 3);

  void SetUp() override {
    BacktestFixture::SetUp();
    RegisterPriceStops();
  }
  // The window up to and including `index`.
  static TPriceBarArray Upto(const TPriceBarArray& bars, std::size_t index) {
    return TPriceBarArray(bars.begin(), bars.begin() + static_cast<std::ptrdiff_t>(index) + 1);
  }
  static bool Check(TSystemStop& stop, TSystemTrade& trade, TStopData& data, const TPriceBarArray& window) {
    trade.ExitPrice = 0;
    trade.ExitAtOpen = false;
    trade.CurrentDate = window.back().Date;
    return stop.CheckStop(trade, data, window, static_cast<int>(window.size()) - 1);
  }
};

TEST_F(TrailingStops, ParameterTextsQuoteEachItemAndEndWithAComma) {
  TVolatilityTrailingStop volatility;
  TPriceTrailingStop price;
  TPercentageTrailingStop percentage;
  struct Case {
    TSystemStop* stop;
    std::string text, description, changed, changedDescription;
  } cases[] = {
      {&volatility, "Periods=3,\"ATR Multiple=1\",\"Add/Subtract Using=0\",",
       "Exit at 1 ATR Multiple(s), using 3 period ATR, measured from the High/Low",
       "Periods=10,\"ATR Multiple=2.5\",\"Add/Subtract Using=1\",",
       "Exit at 2.5 ATR Multiple(s), using 10 period ATR, measured from the Close"},
      {&price, "\"Add/Subtract Using=0\",\"Point Size=0.01\",\"Points Distance=1\",",
       "Exit at 1 points from the High/Low", "\"Add/Subtract Using=1\",\"Point Size=0.05\",\"Points Distance=20\",",
       "Exit at 20 points from the Open"},
      // The percentage indicator has no point size: that item is left out.
      {&percentage, "\"Add/Subtract Using=0\",\"Percentage=4\",", "Exit at 4% from the High/Low",
       "\"Add/Subtract Using=2\",\"Percentage=7.5\",", "Exit at 7.5% from the Close"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.stop->GetParamsAsString(), c.text);
    EXPECT_EQ(c.stop->GetDescription(), c.description);
    c.stop->SetParamsAsString(c.changed);
    EXPECT_EQ(c.stop->GetParamsAsString(), c.changed);
    EXPECT_EQ(c.stop->GetDescription(), c.changedDescription);
    // A copy carries the indicator's settings; the file keeps them.
    EXPECT_EQ(c.stop->Clone()->GetParamsAsString(), c.changed);
    TSystemStopList list;
    list.Add(c.stop->Clone());
    list.SaveToFile(PathOf("trail.stp"));
    TSystemStopList read;
    read.LoadFromFile(PathOf("trail.stp"));
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read.GetItem(0)->StopType, c.stop->StopType);
    EXPECT_EQ(read.GetItem(0)->GetParamsAsString(), c.changed);
  }
  EXPECT_EQ(price.PointsDistance, 20);
  EXPECT_EQ(price.AddSubtractUsing, 1);
  EXPECT_EQ(percentage.Percentage, 7.5);
  EXPECT_EQ(percentage.GetParamValue("Percentage"), "7.5");
  EXPECT_EQ(percentage.GetParamValue("Point Size"), "");
  EXPECT_EQ(volatility.GetParamValue("periods"), "10");
}

TEST_F(TrailingStops, KeysLookbackAndRegistration) {
  TPercentageTrailingStop stop;
  const std::string key = stop.GetIndicatorKey();
  EXPECT_EQ(key.rfind("\"SeriesName=", 0), 0u) << key;
  EXPECT_EQ(key.back(), '|');
  auto trade = Trade(monday, 10, 100, 0);
  trade->CurrentDate = monday + 9;
  EXPECT_EQ(stop.GetLookbackBars(nullptr), 1);
  EXPECT_EQ(stop.GetLookbackBars(trade.get()), 19);
  TSystemStopList list;
  EXPECT_NE(dynamic_cast<TVolatilityTrailingStop*>(list.GetItem(list.AddNewStop(stVolatilityTrailingStop))), nullptr);
  EXPECT_NE(dynamic_cast<TPriceTrailingStop*>(list.GetItem(list.AddNewStop(stPriceTrailingStop))), nullptr);
  EXPECT_NE(dynamic_cast<TPercentageTrailingStop*>(list.GetItem(list.AddNewStop(stPercentageTrailingStop))), nullptr);
}

// 10 % below the close, ratcheting up; a new line value inside the day's
// range exits at the level the trade held the day before.
TEST_F(TrailingStops, PercentageLineFollowsTheCloseAndACrossingExitsAtYesterdaysLevel) {
  TPercentageTrailingStop stop;
  stop.SetParamsAsString("\"Percentage=10\",\"Add/Subtract Using=2\",");
  const TPriceBarArray bars = {Bar(monday, 10, 10.5, 9.8, 10), Bar(monday + 1, 10, 11.2, 10, 11),
                               Bar(monday + 2, 11, 12.2, 11, 12), Bar(monday + 3, 12, 13.2, 11.5, 13)};
  auto trade = Trade(monday, 10, 100, 0);
  TStopData data(stop.StopType, stop.ValueCount);
  stop.InitialiseForTrade(*trade, data, Upto(bars, 0), 0);
  EXPECT_NEAR(data.Values[0], 9.0, 1e-9);
  EXPECT_EQ(stop.WorkList(), (std::vector<std::string>{"Initial Position=0", "Entry Date=" + DateToStr(monday)}));

  EXPECT_FALSE(Check(stop, *trade, data, Upto(bars, 1)));
  EXPECT_NEAR(data.Values[0], 9.9, 1e-9);
  EXPECT_FALSE(Check(stop, *trade, data, Upto(bars, 1)));  // the same day again changes nothing
  EXPECT_NEAR(data.Values[0], 9.9, 1e-9);
  EXPECT_FALSE(Check(stop, *trade, data, Upto(bars, 2)));
  EXPECT_NEAR(data.Values[0], 10.8, 1e-9);
  // Thursday's low 11.50 reaches the day's line (11.70), which turns to the high;
  // the level 10.80 itself lies below the range.
  EXPECT_TRUE(Check(stop, *trade, data, Upto(bars, 3)));
  EXPECT_NEAR(trade->ExitPrice, 10.8, 1e-9);
  EXPECT_FALSE(trade->ExitAtOpen);
}

TEST_F(TrailingStops, AShortLevelFallsWithTheLineAndARiseThroughItExits) {
  TPercentageTrailingStop stop;
  stop.SetParamsAsString("\"Percentage=10\",\"Add/Subtract Using=2\",");
  const TPriceBarArray bars = {Bar(monday, 10, 10.2, 9.5, 10), Bar(monday + 1, 9.5, 9.8, 8.9, 9),
                               Bar(monday + 2, 9, 10.2, 8.8, 9.5)};
  auto trade = Trade(monday, 10, 100, 0, false);
  TStopData data(stop.StopType, stop.ValueCount);
  stop.InitialiseForTrade(*trade, data, Upto(bars, 0), 0);
  EXPECT_NEAR(data.Values[0], 11.0, 1e-9);
  EXPECT_FALSE(Check(stop, *trade, data, Upto(bars, 1)));
  EXPECT_NEAR(data.Values[0], 9.9, 1e-9);
  EXPECT_TRUE(Check(stop, *trade, data, Upto(bars, 2)));  // the high reaches the level
  EXPECT_NEAR(trade->ExitPrice, 9.9, 1e-9);
}

// The entry day's low already reached the line: the indicator ends there,
// so the next day has no line value and the exit rule prices the exit.
TEST_F(TrailingStops, ALineWithoutAValueExitsAtTheExitActionsPrice) {
  TPercentageTrailingStop stop;
  stop.SetParamsAsString("\"Percentage=10\",\"Add/Subtract Using=2\",");
  const TPriceBarArray bars = {Bar(monday, 10, 10.5, 8.5, 10), Bar(monday + 1, 10, 10.4, 9.9, 10.2)};
  auto trade = Trade(monday, 10, 100, 0);
  trade->EntryData.PriceField = mdfLast;
  TStopData data(stop.StopType, stop.ValueCount);
  stop.InitialiseForTrade(*trade, data, Upto(bars, 0), 0);
  EXPECT_TRUE(Check(stop, *trade, data, Upto(bars, 1)));
  EXPECT_EQ(trade->ExitPrice, 0);
  EXPECT_FALSE(trade->ExitAtOpen);
}

// Activated at a profit level: no level until the first check after the
// activation, which only sets it; then a gap below it exits at the open.
TEST_F(TrailingStops, ANonImmediateActivationSetsTheLevelAtItsFirstCheck) {
  TSystemStopList strategy;
  auto* stop = static_cast<TPriceTrailingStop*>(strategy.GetItem(strategy.AddNewStop(stPriceTrailingStop)));
  stop->SetParamsAsString("\"Points Distance=50\",\"Add/Subtract Using=0\",");
  stop->ActivationType = atProfitLevel;
  stop->ActivationProfitLevel = 5;
  const TPriceBarArray bars = {Bar(monday, 10, 10.2, 9.9, 10), Bar(monday + 1, 10, 10.3, 10, 10.2),
                               Bar(monday + 2, 10.2, 10.8, 10.4, 10.7), Bar(monday + 3, 10.7, 11.2, 10.9, 11),
                               Bar(monday + 4, 10.3, 10.5, 10.1, 10.2)};
  auto trade = Trade(monday, 10, 100, 0);
  strategy.InitialiseTradeStops(*trade, Upto(bars, 0), 0);
  TStopData& data = *trade->StopDataList.GetItem(0);
  EXPECT_EQ(data.Values[0], 0);
  EXPECT_TRUE(stop->WorkList().empty());
  std::string reason;
  auto day = [&](std::size_t i) {
    trade->ExitPrice = 0;
    trade->ExitAtOpen = false;
    trade->CurrentDate = bars[i].Date;
    return strategy.CheckTradeStops(*trade, Upto(bars, i), static_cast<int>(i), reason);
  };
  EXPECT_FALSE(day(1));  // 3 % up: not active
  EXPECT_FALSE(data.Active);
  EXPECT_EQ(data.Values[0], 0);
  EXPECT_FALSE(day(2));  // 8 % up: active, the level only set
  EXPECT_TRUE(data.Active);
  EXPECT_NEAR(data.Values[0], 9.9, 1e-9);
  EXPECT_EQ(stop->WorkList()[1], "Entry Date=" + DateToStr(monday + 2));  // from the activation day
  EXPECT_FALSE(day(2));
  EXPECT_FALSE(day(3));
  EXPECT_NEAR(data.Values[0], 10.4, 1e-9);
  EXPECT_TRUE(day(4));
  EXPECT_NEAR(trade->ExitPrice, 10.3, 1e-9);
  EXPECT_TRUE(trade->ExitAtOpen);
  EXPECT_EQ(reason, "Price Trailing Stop ");
}

// A multiple of the 2-day average true range below the low.
TEST_F(TrailingStops, VolatilityLineIsAnAverageTrueRangeBelowTheLow) {
  TVolatilityTrailingStop stop;
  stop.SetParamsAsString("Periods=2,\"ATR Multiple=2\",\"Add/Subtract Using=0\",");
  const TPriceBarArray bars = {Bar(monday, 10, 10.5, 9.5, 10), Bar(monday + 1, 10, 10.5, 9.5, 10),
                               Bar(monday + 2, 10, 10.5, 9.5, 10), Bar(monday + 3, 10, 10.2, 7.4, 8)};
  auto trade = Trade(monday + 1, 10, 100, 0);
  TStopData data(stop.StopType, stop.ValueCount);
  stop.InitialiseForTrade(*trade, data, Upto(bars, 1), 1);
  EXPECT_NEAR(data.Values[0], 9.5 - 2 * 1.0, 1e-9);
  data.Values[1] = monday + 1;  // activated on the entry day
  EXPECT_FALSE(Check(stop, *trade, data, Upto(bars, 2)));
  EXPECT_NEAR(data.Values[0], 7.5, 1e-9);
  EXPECT_TRUE(Check(stop, *trade, data, Upto(bars, 3)));
  EXPECT_NEAR(trade->ExitPrice, 7.5, 1e-9);
}

}  // namespace
}  // namespace mivo::test
