// The stop kinds with a level from the entry or a bar near it, the time
// stop, and the profit-protection trailing stop, on weekday bars.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backtest/PriceStops.h"
#include "backtest/SystemStops.h"
#include "backtest/SystemTrades.h"
#include "tests/backtest/BacktestFixture.h"

namespace mivo::test {
namespace {

class PriceStops : public BacktestFixture {
protected:
  const TDateTime monday = EncodeDate(2024, 6, 3);
};

TEST_F(PriceStops, PriceStopLossExitsAtTheOpenOrAtTheLevel) {
  TPriceStopLoss stop;
  stop.Percentage = 0.05;
  auto trade = Trade(monday, 100, 100, 0);
  TStopData data = Start(stop, *trade, {Bar(monday, 100, 101, 99, 100)}, 0);
  EXPECT_EQ(data.Values[0], 95);

  EXPECT_FALSE(Check(stop, *trade, data, Bar(monday + 1, 99, 100, 96, 97)));
  {
    TStopData d = data;
    EXPECT_TRUE(Check(stop, *trade, d, Bar(monday + 2, 94, 96, 93, 95)));
    EXPECT_EQ(trade->ExitPrice, 94);
    EXPECT_TRUE(trade->ExitAtOpen);
  }
  {
    TStopData d = data;
    EXPECT_TRUE(Check(stop, *trade, d, Bar(monday + 2, 97, 98, 95, 96)));
    EXPECT_EQ(trade->ExitPrice, 95);
    EXPECT_FALSE(trade->ExitAtOpen);
  }
  // A short trade's loss side is above the entry.
  auto shortTrade = Trade(monday, 100, 100, 0, false);
  TStopData s = Start(stop, *shortTrade, {Bar(monday, 100, 101, 99, 100)}, 0);
  EXPECT_EQ(s.Values[0], 105);
  EXPECT_TRUE(Check(stop, *shortTrade, s, Bar(monday + 1, 101, 106, 100, 104)));
  EXPECT_EQ(shortTrade->ExitPrice, 105);
}

TEST_F(PriceStops, PriceTargetAboveTheLevelExitsAtTheOpen) {
  TPriceTargetStop stop;
  stop.Add = true;
  stop.Percentage = 0.05;
  auto trade = Trade(monday, 100, 100, 0);
  TStopData data = Start(stop, *trade, {Bar(monday, 100, 101, 99, 100)}, 0);
  EXPECT_EQ(data.Values[0], 105);
  EXPECT_FALSE(Check(stop, *trade, data, Bar(monday + 1, 101, 104, 100, 103)));
  EXPECT_TRUE(Check(stop, *trade, data, Bar(monday + 2, 107, 108, 106, 107)));
  EXPECT_EQ(trade->ExitPrice, 107);
  EXPECT_TRUE(trade->ExitAtOpen);
  // Once a day is checked it is not checked again.
  TStopData again = data;
  EXPECT_FALSE(Check(stop, *trade, again, Bar(monday + 2, 107, 108, 106, 107)));

  // Within the range it exits at the level; the profit target keeps 2 x brokerage back.
  TProfitTargetStop profit;
  profit.Add = true;
  profit.Percentage = 0.05;
  auto withCosts = Trade(monday, 100, 100, 1);
  TStopData p = Start(profit, *withCosts, {Bar(monday, 100, 101, 99, 100)}, 0);
  EXPECT_EQ(p.Values[0], 103);
  EXPECT_TRUE(Check(profit, *withCosts, p, Bar(monday + 1, 101, 104, 100, 103)));
  EXPECT_EQ(withCosts->ExitPrice, 103);
  EXPECT_FALSE(withCosts->ExitAtOpen);
}

TEST_F(PriceStops, ProfitLossLevelCountsBrokerageAndExitsInWholeCents) {
  TProfitLossStop stop;
  stop.IncludeBrokerage = true;
  auto trade = Trade(monday, 10.00, 1000, 30);
  TStopData data = Start(stop, *trade, {Bar(monday, 10, 10.1, 9.9, 10)}, 0);
  EXPECT_DOUBLE_EQ(data.Values[0], 10.56);
  EXPECT_FALSE(Check(stop, *trade, data, Bar(monday + 1, 10.2, 10.5, 10.1, 10.4)));
  EXPECT_TRUE(Check(stop, *trade, data, Bar(monday + 2, 10.567, 10.9, 10.5, 10.8)));
  EXPECT_DOUBLE_EQ(trade->ExitPrice, 10.56);  // the open cut to whole cents
  EXPECT_TRUE(trade->ExitAtOpen);

  // A brokerage that brings a zero-percentage level back to the entry moves it one point.
  TProfitLossStop zero;
  zero.Percentage = 0;
  zero.IncludeBrokerage = true;
  auto free = Trade(monday, 10.00, 1000, 0);
  EXPECT_DOUBLE_EQ(Start(zero, *free, {Bar(monday, 10, 10.1, 9.9, 10)}, 0).Values[0], 10.01);
  // No shares: no brokerage per share and no division.
  auto none = Trade(monday, 10.00, 0, 30);
  EXPECT_DOUBLE_EQ(Start(stop, *none, {Bar(monday, 10, 10.1, 9.9, 10)}, 0).Values[0], 10.5);
}

TEST_F(PriceStops, PriceBarStopNeedsEnoughRecords) {
  TPriceBarStop stop;
  stop.Periods = 3;
  stop.DataField = 3;
  stop.Points = 2;
  const TPriceBarArray three = {Bar(monday, 10, 11, 9, 10), Bar(monday + 1, 10, 11, 9, 10), Bar(monday + 2, 10, 11, 9, 10)};
  auto trade = Trade(monday + 2, 10, 100, 0);
  TStopData data = Start(stop, *trade, three, 2);
  EXPECT_EQ(data.Values[0], 0);
  EXPECT_FALSE(Check(stop, *trade, data, Bar(monday + 3, 1, 2, 0.5, 1)));  // never exits

  TPriceBarArray four = three;
  four.insert(four.begin(), Bar(monday - 3, 10, 11, 8.5, 10));
  auto ok = Trade(monday + 2, 10, 100, 0);
  TStopData d = Start(stop, *ok, four, 3);
  EXPECT_DOUBLE_EQ(d.Values[0], 8.48);  // the low three bars back, two points lower
  EXPECT_TRUE(Check(stop, *ok, d, Bar(monday + 3, 9, 9.5, 8.4, 9)));
  EXPECT_DOUBLE_EQ(ok->ExitPrice, 8.48);

  EXPECT_EQ(stop.GetLookbackBars(nullptr), 4);
  EXPECT_EQ(stop.GetLookbackBars(ok.get()), 1);
}

TEST_F(PriceStops, RangeExtensionTargetFromTheEntryBar) {
  TRangeExtensionTargetStop stop;
  stop.Multiplier = 2;
  stop.Periods = 0;
  auto trade = Trade(monday, 10, 100, 0);
  TStopData data = Start(stop, *trade, {Bar(monday, 10, 10.5, 9.5, 10)}, 0);
  EXPECT_DOUBLE_EQ(data.Values[0], 12);
  EXPECT_FALSE(Check(stop, *trade, data, Bar(monday + 1, 10, 11.9, 9.8, 11)));
  EXPECT_TRUE(Check(stop, *trade, data, Bar(monday + 2, 11.5, 12.2, 11.4, 12)));
  EXPECT_DOUBLE_EQ(trade->ExitPrice, 12);
}

TEST_F(PriceStops, TimeStopCountsBarsAfterTheEntryDay) {
  TTimeStop stop;
  stop.TimePeriod = 2;
  stop.DataField = 4;
  auto trade = Trade(monday, 10, 100, 0);
  TStopData data = Start(stop, *trade, {Bar(monday, 10, 11, 9, 10)}, 0);
  EXPECT_FALSE(Check(stop, *trade, data, Bar(monday, 10, 11, 9, 10)));
  EXPECT_FALSE(Check(stop, *trade, data, Bar(monday + 1, 10, 11, 9, 10.2)));
  EXPECT_EQ(data.Values[3], 1);
  EXPECT_TRUE(Check(stop, *trade, data, Bar(monday + 2, 10, 11, 9, 10.7)));
  EXPECT_EQ(data.Values[3], 2);
  EXPECT_DOUBLE_EQ(trade->ExitPrice, 10.7);

  // A period of 0 exits on the day the stop becomes active, through the list.
  TSystemStopList list;
  RegisterPriceStops();
  auto& now = *static_cast<TTimeStop*>(list.GetItem(list.AddNewStop(stTimeStop)));
  now.TimePeriod = 0;
  now.DataField = 1;
  auto t = Trade(monday, 10, 100, 0);
  list.InitialiseTradeStops(*t, {Bar(monday, 10, 11, 9, 10)}, 0);
  std::string reason;
  EXPECT_TRUE(list.CheckTradeStops(*t, {Bar(monday + 1, 10.3, 11, 9, 10)}, 0, reason));
  EXPECT_EQ(reason, "Time Stop ");
  EXPECT_DOUBLE_EQ(t->ExitPrice, 10.3);
  EXPECT_TRUE(t->ExitAtOpen);

  // Any other data field leaves the price to the exit action.
  TTimeStop plain;
  plain.TimePeriod = 1;
  auto p = Trade(monday, 10, 100, 0);
  TStopData pd = Start(plain, *p, {Bar(monday, 10, 11, 9, 10)}, 0);
  EXPECT_TRUE(Check(plain, *p, pd, Bar(monday + 1, 10, 11, 9, 10.2)));
  EXPECT_EQ(p->ExitPrice, 0);
}

TEST_F(PriceStops, BreakEvenLevelIsTheEntryPlusBrokerage) {
  TBreakevenStop stop;
  stop.Brokerage = 0.5;
  auto trade = Trade(monday, 10, 100, 0);
  TStopData data = Start(stop, *trade, {Bar(monday, 10, 11, 9, 10)}, 0);
  EXPECT_TRUE(Check(stop, *trade, data, Bar(monday + 1, 10.2, 11, 10.3, 10.5)));
  EXPECT_DOUBLE_EQ(trade->ExitPrice, 10.2);
  EXPECT_TRUE(trade->ExitAtOpen);
  auto shortTrade = Trade(monday, 10, 100, 0, false);
  TStopData s = Start(stop, *shortTrade, {Bar(monday, 10, 11, 9, 10)}, 0);
  EXPECT_FALSE(Check(stop, *shortTrade, s, Bar(monday + 1, 9.2, 9.4, 9.0, 9.1)));
  EXPECT_TRUE(Check(stop, *shortTrade, s, Bar(monday + 2, 9.3, 9.6, 9.2, 9.5)));
  EXPECT_DOUBLE_EQ(shortTrade->ExitPrice, 9.5);
}

TEST_F(PriceStops, ParameterTextsAndDescriptions) {
  TPriceStopLoss loss;
  loss.Percentage = 0.05;
  TProfitLossStop pl;
  TBreakevenStop be;
  be.Brokerage = 29.95;
  TPriceBarStop bar;
  bar.Points = 2;
  TPriceBarStop barBack;
  barBack.Periods = 3;
  barBack.DataField = 3;
  TRangeExtensionTargetStop range;
  range.Multiplier = 1.5;
  range.Periods = 1;
  TTimeStop time;
  time.TimePeriod = 5;
  time.DataField = 4;
  TProfitProtectionTrailingStop protect;
  protect.Percentage = 0.25;
  struct Case {
    const TSystemStop& stop;
    const char* params;
    const char* description;
  };
  const Case cases[] = {
      {loss, "Add=false, Percentage=0.05", "Entry Price - 5%"},
      {pl, "Add=true, Percentage=0.05,IncludeBrokerage=false", "Entry Price + 5% (excluding brokerage)"},
      {be, "Brokerage=29.95", "Brokerage: $29.95"},
      {bar, "Points=2, Periods=0, DataField=4", "2 points above/below the Close of the entry day"},
      {barBack, "Points=0, Periods=3, DataField=3", "0 points above/below the Low, 3 days before the entry day"},
      {range, "Multiplier=1.5,Periods=1,IncludeBrokerage=false",
       "Take profit once the market reaches 1.5 times the high to low range from the entry level of the bar 1 bars "
       "from the entry bar (excluding brokerage)"},
      {time, "TradingDays=true, TimePeriod=5, DataField=4", "Exit at the Close of the Entry Date + 5 bars"},
      {protect, "Percentage=0.25", "25 % below profit level"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.stop.GetParamsAsString(), c.params);
    EXPECT_EQ(c.stop.GetDescription(), c.description);
    // The text reads back into a fresh stop of the same kind.
    auto copy = c.stop.Clone();
    copy->SetParamsAsString(c.params);
    EXPECT_EQ(copy->GetParamsAsString(), c.params);
  }
  TPriceTargetStop target;
  target.Add = true;
  target.Percentage = 0.1234;
  EXPECT_EQ(target.GetDescription(), "Entry Price + 12.34%");
  EXPECT_EQ(pl.GetParamValue("includebrokerage"), "false");
  EXPECT_EQ(be.GetParamValue("Brokerage"), "29.95");
  EXPECT_EQ(be.GetParamValue("brokerage"), "");
  time.TradingDays = false;
  EXPECT_EQ(time.GetDescription(), "Exit at the Close of the Entry Date + 5");
  auto copy = time.Clone();
  EXPECT_EQ(static_cast<TTimeStop&>(*copy).TimePeriod, 5);
}

TEST_F(PriceStops, KindsAreRegisteredUnderTheirCodes) {
  RegisterPriceStops();
  TSystemStopList list;
  for (int code : {stBreakEven, stProfitTarget, stPriceBarStop, stEntryBarRangeTarget, stTimeStop, stProfitLossStop,
                   stProfitProtectionTrailingStop}) {
    TSystemStop* stop = list.GetItem(list.AddNewStop(code));
    EXPECT_EQ(stop->StopType, code);
    EXPECT_EQ(dynamic_cast<TTestStop*>(stop), nullptr) << code;
  }
  EXPECT_NE(dynamic_cast<TTimeStop*>(list.GetItem(4)), nullptr);
  EXPECT_EQ(list.GetItem(4)->ValueCount, 4);
}

TEST_F(PriceStops, ProfitProtectionLongAndShort) {
  TProfitProtectionTrailingStop stop;
  stop.Percentage = 0.5;
  auto trade = Trade(monday, 10.00, 100, 0);
  TStopData data = Start(stop, *trade, {Bar(monday, 10, 10, 10, 10)}, 0);
  EXPECT_FALSE(Check(stop, *trade, data, Bar(monday + 1, 10, 12, 9.5, 11.5)));
  EXPECT_DOUBLE_EQ(data.Values[0], 11.00);
  EXPECT_TRUE(Check(stop, *trade, data, Bar(monday + 2, 11.5, 11.6, 10.9, 11)));
  EXPECT_DOUBLE_EQ(trade->ExitPrice, 11.00);
  EXPECT_FALSE(trade->ExitAtOpen);

  auto shortTrade = Trade(monday, 10.00, 100, 0, false);
  TStopData s = Start(stop, *shortTrade, {Bar(monday, 10, 10, 10, 10)}, 0);
  EXPECT_FALSE(Check(stop, *shortTrade, s, Bar(monday + 1, 10, 10.8, 10, 10.5)));  // no level, no exit
  EXPECT_EQ(s.Values[0], 0);
  EXPECT_FALSE(Check(stop, *shortTrade, s, Bar(monday + 2, 9, 9, 8, 8.5)));
  EXPECT_DOUBLE_EQ(s.Values[0], 9.00);
  EXPECT_FALSE(Check(stop, *shortTrade, s, Bar(monday + 3, 8.5, 8.9, 8.4, 8.6)));
  EXPECT_DOUBLE_EQ(s.Values[0], 9.00);  // only downwards
  EXPECT_FALSE(Check(stop, *shortTrade, s, Bar(monday + 4, 8.0, 8.2, 7.0, 7.5)));
  EXPECT_DOUBLE_EQ(s.Values[0], 8.50);
}

// Two trades of one strategy, checked day by day in turn, each end where it
// ends when it is the only trade.
TEST_F(PriceStops, ProfitProtectionTradesDoNotShareTheirState) {
  TSystemStopList strategy;
  RegisterPriceStops();
  static_cast<TProfitProtectionTrailingStop*>(strategy.GetItem(strategy.AddNewStop(stProfitProtectionTrailingStop)))
      ->Percentage = 1.5;
  const TPriceBarArray a = {Bar(monday, 10, 10, 10, 10), Bar(monday + 1, 10, 12, 10, 11),
                            Bar(monday + 2, 9.6, 9.8, 9.5, 9.6), Bar(monday + 3, 10.0, 10.2, 9.9, 10)};
  const TPriceBarArray b = {Bar(monday + 2, 20, 20, 20, 20), Bar(monday + 3, 20, 20.1, 19.9, 20)};
  auto run = [&](bool withSecond) {
    auto first = Trade(monday, 10, 100, 0);
    strategy.InitialiseTradeStops(*first, {a[0]}, 0);
    auto second = Trade(monday + 2, 20, 100, 0);
    std::string reason;
    std::string result = "open";
    for (std::size_t day = 1; day < a.size(); ++day) {
      if (withSecond && day >= 2) {
        if (day == 2) strategy.InitialiseTradeStops(*second, {b[0]}, 0);
        strategy.CheckTradeStops(*second, {b[day - 2]}, 0, reason);
      }
      if (strategy.CheckTradeStops(*first, {a[day]}, 0, reason)) {
        result = "exit " + TStopParams::FloatText(first->ExitPrice) + " on day " + std::to_string(day);
        break;
      }
    }
    return result;
  };
  const std::string alone = run(false);
  EXPECT_EQ(alone, "exit 10 on day 3");
  EXPECT_EQ(run(true), alone);
}

}  // namespace
}  // namespace mivo::test
