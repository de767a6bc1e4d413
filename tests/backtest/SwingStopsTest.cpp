// The turning-point, range-percent and Elliott-wave stops on weekday bars,
// and a back-test whose entry rule is the Elliott-wave criterion on a
// counter serving a given count.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backtest/PriceStops.h"
#include "backtest/SwingStops.h"
#include "backtest/SystemTrades.h"
#include "hilites/TurningPointHiLite.h"
#include "scanner/ElliottWaveScannerItems.h"
#include "tests/backtest/SystemTestRunFixture.h"
#include "tests/scanner/FakeElliottWaveCounter.h"

namespace mivo::test {
namespace {

class SwingStops : public BacktestFixture {
protected:
  const TDateTime monday = EncodeDate(2024, 6, 3);

  // Bars from Monday with the given highs and lows (open and close between).
  TPriceBarArray HighLows(const std::vector<std::pair<double, double>>& hl) const {
    TPriceBarArray bars;
    TDateTime day = monday;
    for (const auto& [h, l] : hl) {
      bars.push_back(Bar(day, (h + l) / 2, h, l, (h + l) / 2));
      day += DayOfTheWeek(day) == 5 ? 3 : 1;
    }
    return bars;
  }
  static TWavePoints Points(const std::vector<double>& prices) {
    TWavePoints points;
    for (std::size_t i = 0; i < prices.size(); ++i) {
      TWavePoint p;
      p.Value = prices[i];
      p.Direction = i && prices[i] > prices[i - 1] ? 1 : 0;
      p.WaveBars = 4;
      p.BarsToLastDate = static_cast<std::int32_t>(prices.size() - 1 - i) * 4;
      points.push_back(p);
    }
    return points;
  }
};

// Turning points with one period: peak 12, trough 6, peak 14, trough 5, peak 15.
const std::vector<std::pair<double, double>> kSwings = {{10, 8}, {12, 10}, {9, 6},  {11, 7}, {14, 9},
                                                        {13, 8}, {12, 5},  {15, 7}, {13, 9}};

TEST_F(SwingStops, TurningPointStopBelowTheLastLowUnderTheEntry) {
  TSwingStop stop;
  stop.Points = 2;
  const TPriceBarArray bars = HighLows(kSwings);
  const TDateTime entry = bars.back().Date;
  // Long, the latest point a high: the most recent low below the entry (13), less 2 points of 0.01.
  auto trade = Trade(entry, 13, 100, 0);
  trade->PointSize = 0.01;
  TStopData data = Start(stop, *trade, bars, 8);
  EXPECT_EQ(data.Values[3], 5);
  EXPECT_EQ(data.Values[4], 14);
  EXPECT_EQ(data.Values[5], 6);
  EXPECT_DOUBLE_EQ(data.Values[0], 4.98);
  EXPECT_FALSE(Check(stop, *trade, data, Bar(entry + 3, 6, 7, 5, 6)));
  EXPECT_TRUE(Check(stop, *trade, data, Bar(entry + 4, 5.5, 6, 4.9, 5)));
  EXPECT_DOUBLE_EQ(trade->ExitPrice, 4.98);
  EXPECT_FALSE(trade->ExitAtOpen);

  // No low lies below an entry of 4: the stop never exits that trade.
  auto low = Trade(entry, 4, 100, 0);
  TStopData none = Start(stop, *low, bars, 8);
  EXPECT_EQ(none.Values[3], -1);
  EXPECT_FALSE(Check(stop, *low, none, Bar(entry + 3, 1, 1.5, 0.5, 1)));

  // Short, the latest point a low (the window ends a bar earlier): the first high above the entry.
  auto sell = Trade(bars[7].Date, 13, 100, 0, false);
  TStopData s = Start(stop, *sell, bars, 7);
  EXPECT_EQ(s.Values[3], 14);
  EXPECT_DOUBLE_EQ(s.Values[0], 14.02);
  EXPECT_TRUE(Check(stop, *sell, s, Bar(bars[7].Date + 1, 14.5, 15, 14, 14.8)));
  EXPECT_DOUBLE_EQ(sell->ExitPrice, 14.5);
  EXPECT_TRUE(sell->ExitAtOpen);

  // The highlighter computed only its primary points with the stop's periods.
  EXPECT_TRUE(stop.HiLite().Levels[0].Visible);
  EXPECT_FALSE(stop.HiLite().Levels[1].Visible);
  EXPECT_EQ(stop.HiLite().Levels[3].Periods, 1);
  EXPECT_EQ(stop.GetIndicatorKey(), "Turning Points|");
  EXPECT_EQ(stop.GetLookbackBars(nullptr), 200);
  EXPECT_EQ(stop.GetLookbackBars(trade.get()), 1);
}

TEST_F(SwingStops, RangePercentStops) {
  auto trade = Trade(monday, 12, 100, 0);
  trade->WavePoints = Points({10, 14, 12});  // up; previous wave 4
  TRangePercentStop extension(stElliottWaveExtension);
  extension.Percentage = 0.5;
  TStopData e = Start(extension, *trade, {}, 0);
  EXPECT_EQ(e.Values[0], 14);  // 12 + 4 x 0.5
  EXPECT_FALSE(Check(extension, *trade, e, Bar(monday + 1, 13, 13.9, 12.5, 13.5)));
  EXPECT_TRUE(Check(extension, *trade, e, Bar(monday + 2, 13.5, 14.5, 13.5, 14.2)));
  EXPECT_EQ(trade->ExitPrice, 14);

  // The last point a trough (direction 0): 12 x 1.25.
  TRangePercentStop retracement(stElliottWaveRetracement);
  retracement.Percentage = 0.25;
  TStopData r = Start(retracement, *trade, {}, 0);
  EXPECT_EQ(r.Values[0], 15);
  EXPECT_TRUE(Check(retracement, *trade, r, Bar(monday + 1, 14.5, 15, 14, 15)));
  EXPECT_EQ(trade->ExitPrice, 14.5);
  EXPECT_TRUE(trade->ExitAtOpen);  // the high does not pass the level: the open

  // Codes 12 and 13 have no rule and never exit.
  for (std::uint8_t code : {stSwingExtension, stSwingRetracement}) {
    TRangePercentStop swing(code);
    swing.Percentage = 0.1;
    TStopData d = Start(swing, *trade, {}, 0);
    EXPECT_EQ(d.Values[0], -1);
    EXPECT_FALSE(Check(swing, *trade, d, Bar(monday + 1, 1, 100, 0.5, 50)));
  }
}

TEST_F(SwingStops, ElliottWaveLevels) {
  auto trade = Trade(monday, 13, 100, 0);
  trade->WavePoints = Points({10, 12, 11, 14, 13});
  // Price percent: R = |14 - 10| = 4, level 13 + 2 = 15, a target.
  TElliottWavePricePercentStop price;
  TStopData p = Start(price, *trade, {}, 0);
  EXPECT_EQ(p.Values[0], 15);
  EXPECT_FALSE(Check(price, *trade, p, Bar(monday + 1, 13.5, 14.9, 13, 14)));
  EXPECT_TRUE(Check(price, *trade, p, Bar(monday + 2, 14, 15.5, 14, 15)));
  EXPECT_EQ(trade->ExitPrice, 15);
  EXPECT_TRUE(Check(price, *trade, p, Bar(monday + 2, 15.5, 16, 15, 15.5)));  // no day is recorded
  EXPECT_TRUE(trade->ExitAtOpen);
  price.Wave1 = 2;  // wave 2: |11 - 12| = 1
  EXPECT_EQ(Start(price, *trade, {}, 0).Values[0], 13.5);

  // End point: wave 4's end (13) less one point, a stop.
  TElliottWaveEndPointStop end;
  trade->PointSize = 0.05;
  TStopData d = Start(end, *trade, {}, 0);
  EXPECT_DOUBLE_EQ(d.Values[0], 12.95);
  EXPECT_TRUE(Check(end, *trade, d, Bar(monday + 1, 13, 13.2, 12.9, 13)));
  EXPECT_DOUBLE_EQ(trade->ExitPrice, 12.95);

  // Time percent, wave 0-3 with exactly four points: 3 waves of 4 bars, 50 % is 6
  // bars; point 3 ends 4 bars before the end of the count, plus the days held.
  trade->WavePoints.resize(4);
  trade->WavePoints[3].BarsToLastDate = 4;
  TElliottWaveTimePercentStop time;
  time.Wave2 = 3;
  TStopData t = Start(time, *trade, {}, 0);
  EXPECT_EQ(t.Values[0], 6);
  trade->DaysHeld = 0;
  EXPECT_FALSE(Check(time, *trade, t, Bar(monday + 1, 13, 14, 12, 13.5)));  // 4 + 1
  EXPECT_EQ(trade->DaysHeld, 1);
  EXPECT_FALSE(Check(time, *trade, t, Bar(monday + 1, 13, 14, 12, 13.5)));  // the same day again
  trade->DaysHeld = 2;
  EXPECT_TRUE(Check(time, *trade, t, Bar(monday + 2, 13, 14, 12, 13.5)));
  EXPECT_EQ(trade->ExitPrice, 13.5);  // DataField 4: the close
  time.DataField = 1;
  TStopData t1 = Start(time, *trade, {}, 0);
  EXPECT_TRUE(Check(time, *trade, t1, Bar(monday + 3, 12.5, 14, 12, 13.5)));
  EXPECT_EQ(trade->ExitPrice, 12.5);
  EXPECT_TRUE(trade->ExitAtOpen);
  // Point 4 is not among the four: the default Wave2 gives no elapsed time and never exits.
  TElliottWaveTimePercentStop later;
  TStopData l = Start(later, *trade, {}, 0);
  EXPECT_FALSE(Check(later, *trade, l, Bar(monday + 20, 13, 14, 12, 13.5)));

  // Without wave points none of the Elliott-wave kinds exits.
  auto bare = Trade(monday, 13, 100, 0);
  std::vector<std::unique_ptr<TSystemStop>> kinds;
  kinds.push_back(std::make_unique<TElliottWavePricePercentStop>());
  kinds.push_back(std::make_unique<TElliottWaveTimePercentStop>());
  kinds.push_back(std::make_unique<TElliottWaveEndPointStop>());
  kinds.push_back(std::make_unique<TRangePercentStop>(stElliottWaveExtension));
  kinds.push_back(std::make_unique<TRangePercentStop>(stElliottWaveRetracement));
  for (auto& k : kinds) {
    SCOPED_TRACE(k->StopType);
    TStopData data = Start(*k, *bare, {}, 0);
    EXPECT_FALSE(Check(*k, *bare, data, Bar(monday + 1, 0.5, 1000, 0.1, 1)));
    EXPECT_FALSE(Check(*k, *bare, data, Bar(monday + 30, 2000, 3000, 0.1, 2500)));
  }
}

TEST_F(SwingStops, ParameterTextsAndDescriptions) {
  struct TRow {
    int Code;
    const char* Params;
    const char* Text;
    const char* Description;
  };
  const std::vector<TRow> rows = {
      {stTurningPointStop, "Periods=3, Points=1.5", "Periods=3, Points=1.5",
       "Place Stop 1.5 above/below previous confirmed turning point using 3 periods."},
      {stElliottWaveExtension, "Extension=true, Percentage=0.25", "Extension=true, Percentage=0.25",
       "25% of previous wave in same direction"},
      {stElliottWaveRetracement, "Percentage=0.5", "Extension=false, Percentage=0.5",
       "50% of previous wave in opposite direction"},
      {stSwingExtension, "Percentage=1", "Extension=false, Percentage=1", "100% of previous swing in same direction"},
      {stSwingRetracement, "Percentage=0.1", "Extension=false, Percentage=0.1",
       "10% of previous swing in opposite direction"},
      {stElliottWavePricePercent, "", "Wave1=6, Wave2=4, Percentage=50",
       "Market reaches 50% in Price when compared to the length of Wave 0 to Wave 3 from Wave 4"},
      {stElliottWavePricePercent, "Wave1=3, Wave2=5, Percentage=61.8", "Wave1=3, Wave2=5, Percentage=61.8",
       "Market reaches 61.8% in Price when compared to the length of Wave 3 from Wave 5"},
      {stElliottWaveTimePercent, "", "Wave1=6, Wave2=4, Percentage=50, DataField=4",
       "Market reaches 50% in Time when compared to the length of Wave 0 to Wave 3 from Wave 4"},
      {stElliottWaveTimePercent, "Wave1=2, DataField=1", "Wave1=2, Wave2=4, Percentage=50, DataField=1",
       "Market reaches 50% in Time when compared to the length of Wave 2 from Wave 4"},
      {stElliottWaveEndPoint, "", "Points=1, Wave1=4", "Market reaches 1 point(s) beyond Wave 4"},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Text);
    std::unique_ptr<TSystemStop> stop;
    switch (r.Code) {
      case stTurningPointStop: stop = std::make_unique<TSwingStop>(); break;
      case stElliottWavePricePercent: stop = std::make_unique<TElliottWavePricePercentStop>(); break;
      case stElliottWaveTimePercent: stop = std::make_unique<TElliottWaveTimePercentStop>(); break;
      case stElliottWaveEndPoint: stop = std::make_unique<TElliottWaveEndPointStop>(); break;
      default: stop = std::make_unique<TRangePercentStop>(static_cast<std::uint8_t>(r.Code)); break;
    }
    stop->SetParamsAsString(r.Params);
    EXPECT_EQ(stop->GetParamsAsString(), r.Text);
    EXPECT_EQ(stop->GetDescription(), r.Description);
    // A clone and a stored copy keep the parameters.
    EXPECT_EQ(stop->Clone()->GetParamsAsString(), r.Text);
  }
  TRangePercentStop swing(stSwingRetracement);
  EXPECT_EQ(swing.GetParamValue("PercentageDesc"), "% of previous swing in opposite direction");
  EXPECT_EQ(TSwingStop().ValueCount, 6);
}

// A back-test whose long entry is the Elliott-wave criterion alone.
class ElliottWaveRun : public SystemTestRun {
protected:
  TFakeCounterInstall fake;
};

TEST_F(ElliottWaveRun, TheEntryCarriesTheCountAndThePricePercentStopExitsAtItsLevel) {
  RegisterPriceStops();
  RegisterElliottWaveScannerItem();
  // The count seen on Monday: points 10, 12, 11, 14, 13, 13.5, in wave 5.
  TFakeCount count;
  count.CurrentWave = 5;
  count.Points = WavePointsAt({10, 12, 11, 14, 13, 13.5});
  count.Points[4].VolatilityValue = 1.5;
  count.Points[4].AreaValue = 2.25;
  count.Points[4].RetExtRatio = 0.618;
  count.Points[4].ComplexCount = 2;
  count.Points[5].RetExtRatio = 1.272;
  fake.Source->ByLastDate[monday] = count;
  fake.Source->Default.CurrentWave = 0;  // every other day counts nothing

  for (int i = 0; i < 5; ++i) source.Add("BHP", monday - 7 + i, 12, 13, 11, 12.5);
  source.Add("BHP", monday, 13, 13.6, 12.9, 13.5);
  source.Add("BHP", monday + 1, 13.5, 14.5, 13.4, 14.2);
  source.Add("BHP", monday + 2, 14.8, 15.6, 14.7, 15.4);
  source.Add("BHP", monday + 3, 15.4, 15.5, 15, 15.2);
  test.StartDate = monday;
  test.EndDate = monday + 3;

  TTradingSystem s;
  s.LongEntryAction.PriceField = mdfLast;
  auto rule = ScannerRegistry().FindItem("HiLites", "Elliott Wave");
  ASSERT_NE(rule, nullptr);
  auto& wave = dynamic_cast<TElliottWaveScannerItem&>(*rule);
  wave.UseDivergence = wave.UseRetracement = wave.UseOscillatorRetracement = wave.UseWaveAge = wave.UseStdDev = false;
  s.LongEntryCriteria.ScanItems.Add(std::move(rule));
  s.LongStops.AddNewStop(stElliottWavePricePercent);  // wave 0-3 (4) x 50 % above point 4 (13)
  const std::string path = PathOf("waves.tds");
  s.SaveToFile(path);

  TSystemTestThread run(test, path, &window, source);
  RunToEnd(run);
  ASSERT_EQ(test.AllTrades.Count(), 1);
  const TSystemTrade& trade = *test.AllTrades.GetItem(0);
  EXPECT_EQ(trade.EntryData.TradeDate, monday);
  ASSERT_EQ(trade.WavePoints.size(), 6u);
  EXPECT_EQ(trade.WavePoints[3].Value, 14);
  EXPECT_EQ(trade.WavePoints[5].PointDate, count.Points[5].Date);

  struct TInfo {
    const char* Name;
    double Value;
  };
  const std::vector<TInfo> infos = {{"Volatility Value", 1.5}, {"Area Value", 2.25}, {"Total Value", 3.75},
                                    {"Wave 4 Ret/Ext", 0.618}, {"Wave 4 Complex", 2},  {"Wave 5 Ret/Ext", 1.272}};
  ASSERT_EQ(trade.TradeInfoList.Count(), static_cast<int>(infos.size()));
  for (std::size_t i = 0; i < infos.size(); ++i) {
    const TTradeInfo& info = *trade.TradeInfoList.GetItem(static_cast<int>(i));
    EXPECT_EQ(info.InfoName, infos[i].Name);
    EXPECT_DOUBLE_EQ(info.Value, infos[i].Value);
    EXPECT_TRUE(info.ValueSet);
  }
  EXPECT_EQ(trade.ExitData.TradeDate, monday + 2);
  EXPECT_DOUBLE_EQ(trade.ExitPrice, 15);
  EXPECT_EQ(trade.ExitType.rfind("Elliott Wave Price Percent", 0), 0u) << trade.ExitType;
}

}  // namespace
}  // namespace mivo::test
