// The stop base: type codes and names, the factory, the activation rules,
// the level tests and the standard check, the stored form and ".stp" files,
// and the parameters' comma text.
#include <gtest/gtest.h>

#include "backtest/SystemStops.h"
#include "backtest/SystemTrades.h"
#include "backtest/TradingSystems.h"
#include "tests/backtest/BacktestFixture.h"

namespace mivo::test {
namespace {

class SystemStops : public BacktestFixture {
protected:
  // A stop of the test kind added to `list` by its code.
  static TTestStop& AddStop(TSystemStopList& list, int code) {
    return *static_cast<TTestStop*>(list.GetItem(list.AddNewStop(code)));
  }
};

TEST_F(SystemStops, CodesAndNamesAndTheFactory) {
  const char* const names[] = {"Price Stop Loss", "Break Even", "Price Target", "Step Stop", "Capital Stop Loss",
                               "Profit Target", "Profit Protection", "Indicator Signal", "Swing Top/Bottom",
                               "Scan Criteria Not Met", "Elliott Wave Extension", "Elliott Wave Retracement",
                               "Swing Extension", "Swing Retracement", "Volatility Trailing Stop",
                               "Profit Protection Trailing Stop", "Turning Point Stop", "Price Bar Stop", "ABC Stock",
                               "ABC Currency", "ABC Stock Index", "Entry Bar Range Target", "Price Trailing Stop",
                               "Percentage Trailing Stop", "Time Stop", "Elliott Wave Price Percent",
                               "Elliott Wave Time Percent", "Elliott Wave End Point", "Profit/Loss Stop"};
  static_assert(std::size(names) == 29);
  for (int code = 0; code < 29; ++code) EXPECT_EQ(StopTypeName(code), names[code]) << code;
  EXPECT_EQ(StopTypeName(29), "Stop Type 29");
  const char* const activations[] = {"Immediate", "Price Level", "Profit Level", "Loss Level", "Time"};
  for (int code = 0; code < 5; ++code) EXPECT_EQ(ActivationTypeName(code), activations[code]);

  // One kind serves several codes, each stop keeping the code it was made for.
  TSystemStopList list;
  for (int code : {0, 10, 11, 12, 13}) {
    TSystemStop& stop = *list.GetItem(list.AddNewStop(code));
    EXPECT_EQ(stop.StopType, code);
    EXPECT_EQ(stop.GetDescription(), "Test stop 1");
    EXPECT_EQ(stop.ValueCount, 4);
    EXPECT_EQ(stop.StopVersion, 1.0);
    EXPECT_FALSE(stop.IsOlderVersion());
  }
  // Codes without a kind.
  for (int code : {3, 4, 6, 7, 8, 9, 99, -1}) {
    try {
      list.AddNewStop(code);
      ADD_FAILURE() << code;
    } catch (const ESystemStopError& e) {
      EXPECT_EQ(e.Message(), "Error: Unsupported stop type [" + StopTypeName(code) + "]");
    }
  }
  EXPECT_EQ(list.Count(), 5);
  try {
    list.AddNewStop(7);
  } catch (const ESystemStopError& e) {
    EXPECT_STREQ(e.what(), "Error: Unsupported stop type [Indicator Signal]");
  }

  // The base stop's defaults and its clones.
  TTestStop& first = *static_cast<TTestStop*>(list.GetItem(0));
  first.Level = 2.5;
  first.Bars = 7;
  first.ActivationType = atTime;
  first.ActivationTimeLength = 4;
  TSystemStopList copies;
  copies.AssignClones(list);
  ASSERT_EQ(copies.Count(), 5);
  auto& copy = *static_cast<TTestStop*>(copies.GetItem(0));
  EXPECT_EQ(copy.Level, 2.5);
  EXPECT_EQ(copy.ActivationTimeLength, 4);
  EXPECT_EQ(copies.GetItem(3)->StopType, 12);
  EXPECT_EQ(copies.GetIndicatorKeys(), "TST(7)|TST(1)|TST(1)|TST(1)|TST(1)|");
}

TEST_F(SystemStops, ActivationRules) {
  struct Case {
    const char* name;
    bool isLong;
    std::uint8_t type;
    double priceLevel;
    bool add;
    int addSubtract;
    double profitLevel;
    bool brokerage;
    int timeLength, daysHeld;
    double high, low, close;
    bool active;
  } const cases[] = {
      {"immediate", true, atImmediate, 0, false, 0, 0, false, 0, 0, 100, 100, 100, true},
      // Entry 10, 100 shares, brokerage 10 a side.
      {"price level: high equal to it", true, atPriceLevel, 10, true, 0, 0, false, 0, 0, 11, 9, 10, false},
      {"price level: high above it", true, atPriceLevel, 10, true, 0, 0, false, 0, 0, 11.01, 9, 10, true},
      {"price level by the close", true, atPriceLevel, 10, true, 1, 0, false, 0, 0, 12, 9, 10.9, false},
      {"price level by the close above", true, atPriceLevel, 10, true, 1, 0, false, 0, 0, 11.5, 9, 11.2, true},
      {"price level below, long", true, atPriceLevel, 10, false, 0, 0, false, 0, 0, 9.01, 8, 9, true},
      {"price level short: low equal", false, atPriceLevel, 10, false, 0, 0, false, 0, 0, 10, 9, 9.5, false},
      {"price level short: low below", false, atPriceLevel, 10, false, 0, 0, false, 0, 0, 10, 8.99, 9.5, true},
      {"profit level reached", true, atProfitLevel, 0, false, 0, 5, false, 0, 0, 10.5, 10, 10, true},
      {"profit level missed", true, atProfitLevel, 0, false, 0, 5, false, 0, 0, 10.49, 10, 10, false},
      {"profit level with brokerage missed", true, atProfitLevel, 0, false, 0, 5, true, 0, 0, 10.8, 10, 10, false},
      {"profit level with brokerage", true, atProfitLevel, 0, false, 0, 5, true, 0, 0, 10.92, 10, 10, true},
      {"profit level short", false, atProfitLevel, 0, false, 0, 5, false, 0, 0, 10, 9.5, 10, true},
      {"loss level reached", true, atLossLevel, 0, false, 0, 5, false, 0, 0, 10, 9.5, 10, true},
      {"loss level missed", true, atLossLevel, 0, false, 0, 5, false, 0, 0, 10, 9.51, 10, false},
      {"loss level short", false, atLossLevel, 0, false, 0, 5, false, 0, 0, 10.5, 10, 10, true},
      {"time 0: from the first check", true, atTime, 0, false, 0, 0, false, 0, 0, 10, 10, 10, true},
      {"time: too early", true, atTime, 0, false, 0, 0, false, 3, 2, 10, 10, 10, false},
      {"time: held long enough", true, atTime, 0, false, 0, 0, false, 3, 3, 10, 10, 10, true},
      {"no activation type", true, 255, 0, false, 0, 0, false, 0, 0, 100, 1, 50, false},
  };
  const TDateTime day = EncodeDate(2024, 3, 5);
  for (const Case& c : cases) {
    TTestStop stop;
    stop.ActivationType = c.type;
    stop.ActivationPriceLevel = c.priceLevel;
    stop.ActivationPriceLevelAdd = c.add;
    stop.ActivationAddSubtract = c.addSubtract;
    stop.ActivationProfitLevel = c.profitLevel;
    stop.ActivationIncludeBrokerage = c.brokerage;
    stop.ActivationTimeLength = c.timeLength;
    auto trade = Trade(day - 3, 10, 100, 10, c.isLong);
    trade->DaysHeld = c.daysHeld;
    TStopData data(0, 3);
    const TPriceBarArray bars{Bar(day, 10, c.high, c.low, c.close)};
    EXPECT_EQ(stop.CheckActivation(*trade, data, bars, 0), c.active) << c.name;
    EXPECT_EQ(data.Values[1], c.active ? day : 0) << c.name;
  }
}

TEST_F(SystemStops, StandardCheckAndLevelTests) {
  const TDateTime entry = EncodeDate(2024, 3, 4);
  struct Case {
    const char* name;
    bool isLong, target, enteredAtClose;
    TDateTime day;
    double open, high, low;
    bool exits;
    double exitPrice;
    bool atOpen;
  } const cases[] = {
      // Entry 100, level 5 away: a long's stop at 95, a short's at 105.
      {"long gaps below the stop", true, false, false, entry + 1, 94, 96, 93, true, 94, true},
      {"long trades down to the stop", true, false, false, entry + 1, 96, 97, 95, true, 95, false},
      {"long stays above the stop", true, false, false, entry + 1, 96, 97, 95.01, false, 0, false},
      {"entry day: no gap test", true, false, false, entry, 94, 96, 96, false, 0, false},
      {"entry day at the open: range test", true, false, false, entry, 96, 97, 94, true, 95, false},
      {"entry day at the close: no test", true, false, true, entry, 96, 97, 90, false, 0, false},
      {"short gaps above the stop", false, false, false, entry + 1, 106, 107, 104, true, 106, true},
      {"short trades up to the stop", false, false, false, entry + 1, 104, 105, 103, true, 105, false},
      {"long target reached", true, true, false, entry + 1, 104, 105, 103, true, 105, false},
      {"long target gapped over", true, true, false, entry + 1, 106, 107, 104, true, 106, true},
      {"short target reached", false, true, false, entry + 1, 96, 97, 95, true, 95, false},
  };
  for (const Case& c : cases) {
    TTestStop stop;
    stop.Level = 5;
    stop.Target = c.target;
    auto trade = Trade(entry, 100, 10, 0, c.isLong);
    trade->EntryData.PriceField = c.enteredAtClose ? mdfLast : mdfFirst;
    TSystemStopList list;
    TStopData data(0, 4);
    const TPriceBarArray bars{Bar(c.day, c.open, c.high, c.low, c.open)};
    stop.InitialiseForTrade(*trade, data, bars, 0);
    EXPECT_EQ(stop.CheckStop(*trade, data, bars, 0), c.exits) << c.name;
    EXPECT_EQ(trade->ExitPrice, c.exitPrice) << c.name;
    EXPECT_EQ(trade->ExitAtOpen, c.atOpen) << c.name;
    EXPECT_EQ(data.Values[2], c.exits ? 0 : c.day) << c.name;
  }

  // A bar once examined is not examined again, even when it would now hit.
  TTestStop stop;
  stop.Level = 5;
  auto trade = Trade(entry, 100, 10, 0);
  TStopData data(0, 4);
  TPriceBarArray bars{Bar(entry + 1, 99, 100, 98, 99)};
  stop.InitialiseForTrade(*trade, data, bars, 0);
  EXPECT_FALSE(stop.CheckStop(*trade, data, bars, 0));
  bars[0].Low = 90;
  EXPECT_FALSE(stop.CheckStop(*trade, data, bars, 0));
  // An index outside the window examines nothing.
  EXPECT_FALSE(stop.CheckStop(*trade, data, bars, 3));
  EXPECT_FALSE(stop.CheckActivation(*trade, data, bars, -1));
}

TEST_F(SystemStops, TheFirstStopInListOrderClosesTheTrade) {
  const TDateTime entry = EncodeDate(2024, 3, 4);
  TSystemStopList strategy;
  TTestStop& target = AddStop(strategy, stPriceTarget);
  target.Level = 5;
  target.Target = true;
  TTestStop& loss = AddStop(strategy, stPriceStopLoss);
  loss.Level = 5;
  loss.ActivationType = atTime;  // length 0: active from the first check
  TTestStop& late = AddStop(strategy, stSwingExtension);
  late.ActivationType = atTime;
  late.ActivationTimeLength = 10;

  auto trade = Trade(entry, 100, 10, 0);
  strategy.InitialiseTradeStops(*trade, {Bar(entry, 100, 101, 99, 100)}, 0);
  ASSERT_EQ(trade->StopDataList.Count(), 3);
  EXPECT_EQ(trade->StopDataList.GetItem(0)->SystemStopType, stPriceTarget);
  EXPECT_EQ(trade->StopDataList.GetItem(0)->Values, (std::vector<double>{105, 0, 0, 0}));
  EXPECT_EQ(trade->StopDataList.GetItem(1)->Values[0], 95);

  // A quiet day activates the first two, not the third.
  std::string reason;
  EXPECT_FALSE(strategy.CheckTradeStops(*trade, {Bar(entry + 1, 100, 101, 99, 100)}, 0, reason));
  EXPECT_TRUE(trade->StopDataList.GetItem(0)->Active);
  EXPECT_TRUE(trade->StopDataList.GetItem(1)->Active);
  EXPECT_FALSE(trade->StopDataList.GetItem(2)->Active);
  EXPECT_EQ(trade->StopDataList.GetItem(1)->Values[1], entry + 1);

  // A day whose range reaches both levels: the target, first in the list, closes it.
  EXPECT_TRUE(strategy.CheckTradeStops(*trade, {Bar(entry + 2, 100, 106, 94, 100)}, 0, reason));
  EXPECT_EQ(reason, "Price Target (Target)");
  EXPECT_EQ(trade->ExitPrice, 105);
  EXPECT_EQ(trade->StopDataList.GetItem(1)->Values[2], entry + 1);  // the stop loss was not asked that day
}

TEST_F(SystemStops, StoredKeysAndActivationTexts) {
  TTestStop stop(stSwingRetracement);
  stop.ActivationType = atPriceLevel;
  stop.ActivationPriceLevelAdd = true;
  stop.ActivationPriceLevel = 1.23456;
  stop.ActivationIndicatorName = "RSI";
  stop.Percentage = 0.05;
  TObjectFilerObject o("SystemStopItem");
  stop.SaveToFiler(o);
  EXPECT_EQ(Keys(o), (std::vector<std::string>{
                         "ActivationType", "ActivationAddSubtract", "ActivationTypeAsString", "ActivationPriceLevelAdd",
                         "ActivationPriceLevel", "StopType", "ActivationProfitLevel", "ActivationTimeLength",
                         "ActivationIndicatorName", "ActivationIndicatorFirstSeries", "ActivationIndicatorOperator",
                         "ActivationIndicatorSecondSeries", "ActivationIncludeBrokerage", "StopVersion",
                         "ParamsAsString"}));
  EXPECT_EQ(o.ReadInteger("StopType", -1), stSwingRetracement);
  EXPECT_EQ(o.ReadString("ActivationTypeAsString", ""), "Price Level (Entry Price + 1.235%)");
  EXPECT_EQ(o.ReadString("ParamsAsString", ""), "Level=1, Percentage=0.05, Target=false,Bars=1, \"Use Close\"=false");

  struct Text {
    std::uint8_t type;
    bool add, brokerage;
    double priceLevel, profitLevel;
    int time;
    const char* text;
  } const texts[] = {
      {atImmediate, false, false, 0, 0, 0, "Immediate"},
      {atPriceLevel, false, false, 2.5, 0, 0, "Price Level (Entry Price - 2.5%)"},
      {atProfitLevel, false, true, 0, 5, 0, "Profit Level (5% Including Brokerage)"},
      {atLossLevel, false, false, 0, 2.125, 0, "Loss Level (2.13% Excluding Brokerage)"},
      {atTime, false, false, 0, 0, 3, "Time (Activate after 3 Bars)"},
  };
  for (const Text& t : texts) {
    TTestStop s;
    s.ActivationType = t.type;
    s.ActivationPriceLevelAdd = t.add;
    s.ActivationIncludeBrokerage = t.brokerage;
    s.ActivationPriceLevel = t.priceLevel;
    s.ActivationProfitLevel = t.profitLevel;
    s.ActivationTimeLength = t.time;
    EXPECT_EQ(s.ActivationTypeAsString(), t.text);
  }

  // Read back: every field and the parameters.
  TSystemStopList list;
  TObjectFilerObject holder;
  auto child = o.Clone();
  holder.Objects().Add(std::move(child));
  list.LoadFromFiler(holder);
  ASSERT_EQ(list.Count(), 1);
  auto& back = *static_cast<TTestStop*>(list.GetItem(0));
  EXPECT_EQ(back.StopType, stSwingRetracement);
  EXPECT_EQ(back.ActivationType, atPriceLevel);
  EXPECT_TRUE(back.ActivationPriceLevelAdd);
  EXPECT_EQ(back.ActivationPriceLevel, 1.23456);
  EXPECT_EQ(back.ActivationIndicatorName, "RSI");
  EXPECT_EQ(back.Percentage, 0.05);

  // A stored stop that lacks its activation never activates; a missing time
  // length reads as 1 and a missing version marks it old.
  TObjectFilerObject bare;
  bare.WriteInteger("StopType", 0);
  TTestStop fromBare;
  fromBare.LoadFromFiler(bare);
  EXPECT_EQ(fromBare.ActivationType, 255);
  EXPECT_EQ(fromBare.ActivationTimeLength, 1);
  EXPECT_EQ(fromBare.ActivationIndicatorOperator, 255);
  EXPECT_TRUE(fromBare.IsOlderVersion());
  auto trade = Trade(1, 10, 1, 0);
  TStopData data(0, 3);
  EXPECT_FALSE(fromBare.CheckActivation(*trade, data, {Bar(2, 10, 50, 1, 10)}, 0));
}

TEST_F(SystemStops, OlderVersionsAreConvertedAndStayMarkedOld) {
  struct Case {
    double version;
    int type;
    bool add;
    std::uint8_t wantType;
    double wantProfit;
    bool wantBrokerage;
  } const cases[] = {
      {0.5, atPriceLevel, false, atImmediate, 0, false},
      {0.5, atPriceLevel, true, atProfitLevel, 3, false},
      {0.9, atProfitLevel, false, atProfitLevel, 7, true},
      {0.5, atLossLevel, false, atLossLevel, 7, false},
      {1.0, atPriceLevel, false, atPriceLevel, 7, false},
  };
  for (const Case& c : cases) {
    TObjectFilerObject o;
    o.WriteInteger("ActivationType", c.type);
    o.WriteInteger("ActivationAddSubtract", 1);
    o.WriteBoolean("ActivationPriceLevelAdd", c.add);
    o.WriteFloat("ActivationPriceLevel", 3);
    o.WriteFloat("ActivationProfitLevel", 7);
    o.WriteFloat("StopVersion", c.version);
    TTestStop s;
    s.LoadFromFiler(o);
    EXPECT_EQ(s.ActivationType, c.wantType) << c.version << " " << c.type;
    EXPECT_EQ(s.ActivationProfitLevel, c.wantProfit) << c.version << " " << c.type;
    EXPECT_EQ(s.ActivationIncludeBrokerage, c.wantBrokerage) << c.version << " " << c.type;
    EXPECT_EQ(s.StopVersion, c.version);
    EXPECT_EQ(s.IsOlderVersion(), c.version != 1.0);
    if (c.type == atPriceLevel && c.version < 1.0) {
      EXPECT_EQ(s.ActivationPriceLevel, 0);
      EXPECT_FALSE(s.ActivationPriceLevelAdd);
      EXPECT_EQ(s.ActivationAddSubtract, 0);
    }
  }
}

TEST_F(SystemStops, ParameterTextAlwaysUsesAPointAndReadsWhatItKnows) {
  TTestStop s;
  s.Level = 1.5;
  s.Percentage = 0.05;
  s.Bars = 3;
  s.UseClose = true;
  const std::string text = s.GetParamsAsString();
  EXPECT_EQ(text, "Level=1.5, Percentage=0.05, Target=false,Bars=3, \"Use Close\"=true");
  TTestStop back;
  back.SetParamsAsString(text);
  EXPECT_EQ(back.Level, 1.5);
  EXPECT_EQ(back.Percentage, 0.05);
  EXPECT_EQ(back.Bars, 3);
  EXPECT_TRUE(back.UseClose);
  EXPECT_EQ(back.GetParamValue("use close"), "true");
  EXPECT_EQ(back.GetParamValue("PERCENTAGE"), "0.05");
  EXPECT_EQ(back.GetParamValue("Unknown"), "");
  // The whole pair in quotes reads the same.
  TTestStop quoted;
  quoted.SetParamsAsString("\"Use Close=yes\"");
  EXPECT_TRUE(quoted.UseClose);

  // Names that are absent leave their values.
  TTestStop partial;
  partial.Level = 9;
  partial.SetParamsAsString("Bars=4");
  EXPECT_EQ(partial.Level, 9);
  EXPECT_EQ(partial.Bars, 4);

  struct Bool {
    const char* text;
    bool value;
  } const bools[] = {{" YES ", true}, {"off", false}, {"On", true}, {"0", false}, {"7", true}, {"False", false}};
  for (const Bool& b : bools) {
    TTestStop t;
    t.UseClose = !b.value;
    t.SetParamsAsString(std::string("\"Use Close=") + b.text + "\"");
    EXPECT_EQ(t.UseClose, b.value) << b.text;
  }
  try {
    TTestStop t;
    t.SetParamsAsString("Target=maybe");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "\"maybe\" is not boolean");
  }
  TTestStop nan;
  nan.Level = 4;
  nan.Percentage = 4;
  nan.SetParamsAsString("Level=NAN, Percentage=");
  EXPECT_EQ(nan.Level, 0);
  EXPECT_EQ(nan.Percentage, 0);
  EXPECT_THROW(nan.SetParamsAsString("Bars=three"), EConvertError);
}

TEST_F(SystemStops, StopFilesAreWrittenAndRead) {
  TSystemStopList list;
  TTestStop& a = AddStop(list, stPriceStopLoss);
  a.Level = 2.25;
  a.Percentage = 0.05;
  a.ActivationType = atLossLevel;
  a.ActivationProfitLevel = 4;
  TTestStop& b = AddStop(list, stElliottWaveRetracement);
  b.Target = true;
  const std::string path = TSystemStopList::FilePath("Tight");
  EXPECT_EQ(path, (dir / "System Stops" / "Tight.stp").string());
  list.SaveToFile(path);

  TObjectFiler filer;
  filer.LoadFromFile(path);
  EXPECT_EQ(filer.FileType(), "System Stop");
  EXPECT_EQ(filer.Version(), 1.0);
  ASSERT_EQ(filer.Objects().Count(), 1);
  EXPECT_EQ(filer.Objects().GetItem(0)->Name(), "SystemStops");
  EXPECT_EQ(Children(*filer.Objects().GetItem(0)), (std::vector<std::string>{"SystemStopItem", "SystemStopItem"}));

  TSystemStopList back;
  back.LoadFromFile(path);
  ASSERT_EQ(back.Count(), 2);
  auto& a2 = *static_cast<TTestStop*>(back.GetItem(0));
  EXPECT_EQ(a2.Level, 2.25);
  EXPECT_EQ(a2.Percentage, 0.05);
  EXPECT_EQ(a2.ActivationType, atLossLevel);
  EXPECT_EQ(a2.ActivationProfitLevel, 4);
  EXPECT_EQ(back.GetItem(1)->StopType, stElliottWaveRetracement);
  EXPECT_TRUE(static_cast<TTestStop*>(back.GetItem(1))->Target);

  // An item of a type without a kind: the error names it and the list stays.
  TObjectFiler bad;
  bad.SetFileType("System Stop");
  TObjectFilerObject& stops = *bad.GetObject("SystemStops");
  stops.GetObject("SystemStopItem")->WriteInteger("StopType", 0);
  auto second = std::make_unique<TObjectFilerObject>("SystemStopItem");
  second->WriteInteger("StopType", stIndicatorSignal);
  stops.Objects().Add(std::move(second));
  bad.SaveToFile(PathOf("bad.stp"));
  try {
    back.LoadFromFile(PathOf("bad.stp"));
    ADD_FAILURE();
  } catch (const ESystemStopError& e) {
    EXPECT_STREQ(e.what(), "Error: Unsupported stop type [Indicator Signal]");
  }
  EXPECT_EQ(back.Count(), 2);
  EXPECT_EQ(static_cast<TTestStop*>(back.GetItem(0))->Level, 2.25);

  // A missing file changes nothing.
  back.LoadFromFile(PathOf("none.stp"));
  EXPECT_EQ(back.Count(), 2);

  // A strategy as the run holds it: its name and the stops below "SystemStops".
  TStop strategy;
  EXPECT_EQ(strategy.Name, "Stop");
  strategy.Name = "Tight";
  strategy.Stops.AssignClones(list);
  TObjectFilerObject o;
  strategy.SaveToFiler(o);
  EXPECT_EQ(Keys(o), (std::vector<std::string>{"Name"}));
  EXPECT_EQ(Children(o), (std::vector<std::string>{"SystemStops"}));
  TStop read;
  read.LoadFromFiler(o);
  EXPECT_EQ(read.Name, "Tight");
  ASSERT_EQ(read.Stops.Count(), 2);
  EXPECT_EQ(static_cast<TTestStop*>(read.Stops.GetItem(0))->Level, 2.25);
}

}  // namespace
}  // namespace mivo::test
