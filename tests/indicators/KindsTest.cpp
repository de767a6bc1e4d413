// The calculated window kinds: the worked cases of each kind, the mended
// RSI and MACD signal bits, lookbacks and the kinds' settings.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "indicators/IndicatorKinds.h"
#include "indicators/KindSupport.h"
#include "tests/indicators/IndicatorTestSupport.h"

namespace mivo {
namespace {

using test::ExpectValues;
using test::MakeRecords;
using test::ValuesAt;
using test::ExpectSameResults;

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new test::TEmptyHiveEnvironment);
const double _ = NAN;  // no value

struct TBar {
  double Open, High, Low, Close;
  std::int64_t Volume = 0;
};

TMIVOPriceDataRecordArray MakeBars(const std::vector<TBar>& Bars, TDateTime Start = 45000) {
  TMIVOPriceDataRecordArray out;
  for (std::size_t i = 0; i < Bars.size(); ++i) {
    const TBar& b = Bars[i];
    out.push_back({Start + static_cast<double>(i), b.Open, b.High, b.Low, b.Close, 0, 0, b.Volume, 0});
  }
  return out;
}


void Set(TIndicator& Indicator, const char* Name, double Value) {
  TIndicatorParameter* p = Indicator.Parameters.Find(Name);
  ASSERT_NE(p, nullptr) << Name;
  p->Value = Value;
}

std::vector<double> Calc(TIndicator& Indicator, const TMIVOPriceDataRecordArray& Records, int Plot = 0) {
  Indicator.CalculateRange(Records, static_cast<int>(Records.size()) - 1);
  return ValuesAt(*Indicator.Plots.GetItem(Plot), Records);
}

// --- MACD, momentum, rate of change, oscillator --------------------------------------------

TEST(MACD, ConstantCloseStartsAwayFromZeroAndTheHistogramIsGraphLessLine) {
  TIMACDLine macd;
  const auto records = MakeRecords(std::vector<double>(200, 1.0));
  const auto graph = Calc(macd, records, 0);
  EXPECT_NEAR(graph[0], 2.0 / 13 - 2.0 / 27, 1e-12);
  EXPECT_NEAR(graph[0], 0.0797720, 1e-7);
  EXPECT_LT(std::fabs(graph[199]), std::fabs(graph[0]) / 10);  // decays towards 0
  const auto line = ValuesAt(*macd.Plots.GetItem(1), records);
  const auto histogram = ValuesAt(*macd.Plots.GetItem(2), records);
  for (std::size_t i = 0; i < records.size(); ++i) EXPECT_NEAR(histogram[i], graph[i] - line[i], 1e-12);
}

TEST(MACD, BaseLineCrossesHaveBitsOfTheirOwn) {
  TIMACDLine macd;
  std::vector<int> bits;
  for (int i = 0; i < macd.Signals.Signals.Count(); ++i) {
    const TSignal* s = macd.Signals.Signals.GetItem(i);
    EXPECT_TRUE(s->Visible);
    bits.push_back(s->Bit);
  }
  EXPECT_EQ(bits, (std::vector<int>{1, 2, 4, 8, 16, 32}));
  // A price that falls and then rises: the histogram crosses 0 upwards once.
  std::vector<double> closes;
  for (int i = 0; i < 40; ++i) closes.push_back(50 - i * 0.5);
  for (int i = 0; i < 40; ++i) closes.push_back(30 + i * 1.0);
  const auto records = MakeRecords(closes);
  const auto histogram = Calc(macd, records, 2);
  int upward = 0;
  for (std::size_t i = 1; i < records.size(); ++i) {
    const int b = macd.Signals.GetBits(records[i].Date);
    const bool crossed = histogram[i - 1] < 0 && histogram[i] > 0;
    EXPECT_EQ((b & 16) != 0, crossed) << "record " << i;
    if (crossed) {
      ++upward;
      EXPECT_NE(b & 2, 0);  // the line cross of the same bar keeps its own bit
    }
    EXPECT_EQ((b & 32) != 0, histogram[i - 1] > 0 && histogram[i] < 0) << "record " << i;
  }
  EXPECT_GE(upward, 1);
  EXPECT_EQ(macd.GetLookbackBars(), 27 * 100);
}

TEST(MomentumAndRateOfChange, WorkedCases) {
  struct Case {
    const char* Name;
    std::vector<double> Closes;
    int Periods;
    int PeriodsMA;
    int Plot;
    std::vector<double> Expected;
  } cases[] = {
      {"momentum", {10, 11, 13}, 2, 0, -1, {0, 0, 3}},
      {"momentum over a zero price", {0, 5, 7}, 1, 0, -1, {0, 0, 2}},
      {"rate of change", {10, 11}, 1, 10, 0, {0, 1.1}},
      {"rate of change over a price that reads as 0", {0.000004, 11}, 1, 10, 0, {0, 0}},
      {"rate of change rounds to four decimals", {3, 10}, 1, 10, 0, {0, 3.3333}},
      {"rate-of-change average", {10, 11, 12.1}, 5, 2, 1, {0, 0, 0.605}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto records = MakeRecords(c.Closes);
    if (c.Plot < 0) {
      TIMomentum m;
      Set(m, "Periods", c.Periods);
      ExpectValues(Calc(m, records), c.Expected);
    } else {
      TIRateOfChange roc;
      Set(roc, "Periods", c.Periods);
      Set(roc, "Periods MA", c.PeriodsMA);
      ExpectValues(Calc(roc, records, c.Plot), c.Expected);
    }
  }
  TIRateOfChange roc;
  EXPECT_FALSE(roc.DrawZeroValues);
  EXPECT_EQ(roc.LookbackFactor, 1);
  EXPECT_TRUE(TIMomentum().DrawZeroValues);
}

TEST(Oscillator, TitleFollowsTheShownPlotsAndTheSecondStartsHidden) {
  TIOscillator osc;
  EXPECT_FALSE(osc.Plots.GetItem(1)->Visible);
  EXPECT_EQ(osc.GetTitle(), "Oscillator [5, 35, Close]");
  osc.Plots.GetItem(1)->Visible = true;
  EXPECT_EQ(osc.GetTitle(), "Oscillator [5, 35, Close, 10, 70, Close]");
  EXPECT_EQ(osc.Parameters.GetItem(3)->Name, "Short Periods (Plot 2)");
  EXPECT_EQ(osc.Parameters.GetItem(3)->Caption, "Short Periods2");
}

TEST(Oscillator, ShortLessLongAverageWithoutStartUpGap) {
  TIOscillator osc;
  Set(osc, "Short Periods (Plot 1)", 1);
  Set(osc, "Long Periods (Plot 1)", 2);
  const auto records = MakeRecords({10, 30, 20});
  // 10 - 10; 30 - 20; 20 - 25.
  ExpectValues(Calc(osc, records), {0, 10, -5});
  // A caption that is missing counts as 0: no periods, no values but zeros.
  osc.Parameters.GetItem(0)->Caption = "renamed";
  ExpectValues(Calc(osc, records), {-10, -20, -25});
}

// --- volume and open interest ---------------------------------------------------------------

TEST(VolumeKinds, WorkedCases) {
  {
    TIVolumeWithMA v;
    Set(v, "MA Periods", 3);
    const auto records = MakeBars({{1, 1, 1, 1, 100}, {1, 1, 1, 1, 200}, {1, 1, 1, 1, 300}, {1, 1, 1, 1, 400}});
    ExpectValues(Calc(v, records, 0), {100, 200, 300, 400});
    ExpectValues(ValuesAt(*v.Plots.GetItem(1), records), {_, _, _, 300});
  }
  {
    TIOnBalanceVolume obv;
    const auto records =
        MakeBars({{10, 10, 10, 10, 5}, {11, 11, 11, 11, 6}, {11, 11, 11, 11, 7}, {10, 10, 10, 10, 8}});
    const auto v = Calc(obv, records);
    EXPECT_EQ(v[1] - v[0], 6);
    EXPECT_EQ(v[2] - v[1], 0);
    EXPECT_EQ(v[3] - v[2], -8);
  }
  {
    TIVolumeMomentum vmm;
    const auto records = MakeBars({{10, 10, 10, 10, 100}, {12, 12, 12, 12, 150}});
    ExpectValues(Calc(vmm, records), {_, 300});
    EXPECT_EQ(vmm.Signals.GetBits(records[1].Date), 1);  // "VMM Positive"
  }
  {
    TIVolumeOscillator osc;
    Set(osc, "Short Periods", 1);
    Set(osc, "Long Periods", 2);
    ExpectValues(Calc(osc, MakeBars({{1, 1, 1, 1, 10}, {1, 1, 1, 1, 30}})), {0, 10});
  }
  {
    TIOpenInterest oi;
    auto records = MakeBars({{1, 1, 1, 1, 10}});
    records[0].OpenInterest = 77;
    ExpectValues(Calc(oi, records), {77});
    EXPECT_FALSE(oi.AllowsCompression(dcTick));
    EXPECT_TRUE(TIVolumeWithMA().AllowsCompression(dcTick));
  }
}

TEST(VolumeKinds, OnBalanceVolumeOverflowStoresZeroAndCarriesOn) {
  TIOnBalanceVolume obv;
  const std::int64_t big = std::numeric_limits<std::int64_t>::max() - 5;
  const auto records = MakeBars({{1, 1, 1, 1, 0}, {2, 2, 2, 2, big}, {3, 3, 3, 3, 10}, {2, 2, 2, 2, 3}});
  // The third bar would overflow the total: 0 there, and the total goes on from big.
  const auto v = Calc(obv, records);
  EXPECT_EQ(v[1], static_cast<double>(big));
  EXPECT_EQ(v[2], 0);
  EXPECT_EQ(v[3], static_cast<double>(big - 3));
}

// --- volatility, ranges, trailing stops ------------------------------------------------------

TEST(VolatilityKinds, WorkedCases) {
  {
    TIVolatility v;
    Set(v, "Periods", 2);
    ExpectValues(Calc(v, MakeBars({{9, 10, 8, 9}, {10, 11, 9, 10}, {11, 12, 10, 11}})), {_, _, 2});
  }
  {
    TIHistoricalVolatility sv;
    Set(sv, "Periods", 2);
    ExpectValues(Calc(sv, MakeRecords({100, 110, 99})), {_, _, 2.252523}, 1e-6);
    // Equal returns: nothing under the root, 0.
    ExpectValues(Calc(sv, MakeRecords({100, 110, 121})), {_, _, 0}, 1e-6);
    Set(sv, "Periods", 1);
    ExpectValues(Calc(sv, MakeRecords({100, 110, 99})), {_, _, _});
  }
  {
    TIThermometer t;
    // A gap up above the previous Close, opening below its Close, closing higher.
    ExpectValues(Calc(t, MakeBars({{10, 10, 10, 10}, {10.5, 11.5, 10.2, 11}})), {_, 5});
    ExpectValues(Calc(t, MakeBars({{10, 10, 10, 10}, {9.5, 9.8, 8, 9}})), {_, -5});
    EXPECT_FALSE(t.PriceScale()->AutoTop);
    EXPECT_EQ(t.PriceScale()->Top(), 6);
    EXPECT_EQ(t.PriceScale()->Bottom(), -5);
  }
  {
    TIAverageRange ar;
    Set(ar, "Periods", 5);
    ExpectValues(Calc(ar, MakeBars({{9, 10, 8, 9}, {10, 12, 9, 10}})), {2, 2.5});
    EXPECT_FALSE(ar.AllowsCompression(dcTick));
  }
}

TEST(TrailingStops, LongATRStopTrailsThenIsHit) {
  TITrailingStop stop;
  EXPECT_FALSE(stop.ScannerEnabled);
  auto records = MakeBars({{9.5, 10, 9, 9.5}, {10.5, 11, 10, 10.5}, {11.5, 12, 11, 11.5}, {10, 11, 9.5, 10},
                           {10, 11, 9.5, 10}});
  stop.ApplyParameterText("\"Periods=1\",\"ATR Multiple=1\",\"Initial Position=0\"");
  Set(stop, "Entry Date", records[1].Date);
  stop.CalculateRange(records, 4);
  ExpectValues(ValuesAt(*stop.Plots.GetItem(0), records), {_, 8.5, 9.5, 11, _});
  EXPECT_FALSE(stop.Plots.GetItem(0)->HasValue(stop.Plots.GetItem(0)->GetEndDate()));
}

TEST(TrailingStops, ShortPriceStopTrailsAboveTheHighAndNeverRises) {
  TIPriceTrailingStop stop;
  auto records = MakeBars({{10, 10, 9, 9.5}, {9, 9.5, 8.5, 9}, {9.5, 9.52, 9, 9.4}, {9, 9.2, 8.8, 9}});
  Set(stop, "Initial Position", 1);
  Set(stop, "Points Distance", 5);
  Set(stop, "Entry Date", records[0].Date);
  stop.CalculateRange(records, 3);
  // 10.05, then 9.55 (lower), then 9.85 would rise: stays 9.55; then 9.25.
  ExpectValues(ValuesAt(*stop.Plots.GetItem(0), records), {10.05, 9.55, 9.55, 9.25}, 1e-12);
}

TEST(TrailingStops, EntryAfterTheLastRecordStoresNothing) {
  TIPercentageTrailingStop stop;
  auto records = MakeBars({{10, 10, 9, 9.5}, {9, 9.5, 8.5, 9}});
  Set(stop, "Entry Date", records[1].Date + 10);
  stop.CalculateRange(records, 1);
  ExpectValues(ValuesAt(*stop.Plots.GetItem(0), records), {_, _});
}

// --- RSI, stochastic, Williams %R, DMI ------------------------------------------------------

TEST(RSI, WorkedCaseAndTheRunsWithoutLossesOrMoves) {
  struct Case {
    const char* Name;
    std::vector<double> Closes;
    std::vector<double> Expected;
  } cases[] = {
      {"worked case", {10, 11, 12, 11, 12}, {_, _, _, 100 - 100 / 3.0, 100 - 100 / 4.5}},
      {"gains and no losses are 100", {10, 11, 12, 13, 14, 15}, {_, _, _, 100, 100, 100}},
      {"no moves keep the ratio", {10, 11, 12, 11, 11, 11}, {_, _, _, 100 - 100 / 3.0, 100 - 100 / 3.0,
                                                                 100 - 100 / 3.0}},
      {"no moves before any value give 0", {10, 10, 10, 10, 10}, {_, _, _, 0, 0}},
      {"losses and no gains are 0", {15, 14, 13, 12, 11}, {_, _, _, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TIRSI rsi;
    Set(rsi, "Periods", 3);
    ExpectValues(Calc(rsi, MakeRecords(c.Closes)), c.Expected, 1e-9);
  }
  TIRSI rsi;
  Set(rsi, "Periods", 3);
  const auto v = Calc(rsi, MakeRecords({10, 11, 12, 11, 12}));
  EXPECT_NEAR(v[3], 66.67, 0.005);
  EXPECT_NEAR(v[4], 77.78, 0.005);
}

TEST(RSI, AverageUsesItsOwnPeriodAndLevelsAreTruncated) {
  std::mt19937 rng(7);
  std::normal_distribution<double> step(0, 1);
  std::vector<double> closes{100};
  for (int i = 0; i < 80; ++i) closes.push_back(closes.back() + step(rng));
  const auto records = MakeRecords(closes);
  TIRSI rsi;
  Set(rsi, "Periods", 9);
  Set(rsi, "Upper Line", 70.5);
  Calc(rsi, records);
  // The average of a 14-period RSI, over its last 14 values.
  TIRSI fourteen;
  const auto rsi14 = Calc(fourteen, records);
  const auto average = ValuesAt(*rsi.Plots.GetItem(3), records);
  for (std::size_t i = 14 + 13; i < records.size(); ++i) {
    double sum = 0;
    for (std::size_t j = i - 13; j <= i; ++j) sum += rsi14[j];
    EXPECT_NEAR(average[i], sum / 14, 1e-9) << i;
  }
  EXPECT_EQ(rsi.Plots.GetItem(1)->GetValue(records[5].Date), 70);
}

// The level lines keep their level once; every way of reading or changing a
// slot must still see it as a stored value, and a recalculation restores it.
TEST(RSI, LevelLinesReadAndChangeLikeStoredValues) {
  std::vector<double> closes;
  for (int i = 0; i < 40; ++i) closes.push_back(100 + (i % 7) - (i % 3));
  const auto records = MakeRecords(closes);
  TIRSI rsi;
  Calc(rsi, records);
  TPlot& upper = *rsi.Plots.GetItem(1);
  for (const auto& r : records) {
    EXPECT_TRUE(upper.HasValue(r.Date));
    EXPECT_EQ(upper.GetValue(r.Date), 70);
  }
  upper.SetValue(records[5].Date, 42);
  EXPECT_EQ(upper.GetValue(records[5].Date), 42);
  EXPECT_EQ(upper.GetValue(records[6].Date), 70);
  upper.SetHasValue(records[7].Date, false);
  EXPECT_FALSE(upper.HasValue(records[7].Date));
  EXPECT_EQ(upper.GetValue(records[7].Date), 70);  // a hidden value stays readable
  const TPlot::TSlotWriter w = upper.Writer();
  const int slot = upper.SlotOfRecord(records, 9);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(w.Values[slot], 70);
  Set(rsi, "Lower Line", 25);
  Calc(rsi, records);
  EXPECT_EQ(upper.GetValue(records[5].Date), 70);
  EXPECT_TRUE(upper.HasValue(records[7].Date));
  EXPECT_EQ(rsi.Plots.GetItem(2)->GetValue(records[20].Date), 25);
}

TEST(StochasticAndWilliams, RawValuesFlatWindowsAndExtremes) {
  {
    TIStochastic st;
    Set(st, "%K Periods", 3);
    Set(st, "%K Smoothing", 1);
    Set(st, "%D Periods", 2);
    const auto records = MakeBars({{5, 5, 5, 5}, {5, 6, 4, 5}, {5, 8, 4, 8}, {5, 8, 4, 4}});
    ExpectValues(Calc(st, records), {0, 50, 100, 0});
    ExpectValues(ValuesAt(*st.Plots.GetItem(1), records), {0, 25, 75, 50});
  }
  {
    TIWilliamsPercentR w;
    Set(w, "Periods", 3);
    const auto records = MakeBars({{5, 5, 5, 5}, {5, 6, 4, 6}, {5, 6, 4, 4}, {5, 6, 4, 4.2}});
    ExpectValues(Calc(w, records), {0, 0, -100, -90});
    EXPECT_EQ(w.Signals.GetBits(records[3].Date), 1);  // oversold
    EXPECT_EQ(w.Description, "Larry Williams %R");
  }
}

// %K and %R against the base's window helpers, over positive prices and
// over prices with zero and negative lows.
TEST(StochasticAndWilliams, AgreeWithTheWindowHelpers) {
  std::mt19937 rng(3);
  std::normal_distribution<double> step(0, 1);
  for (bool odd : {false, true}) {
    SCOPED_TRACE(odd ? "zero and negative lows" : "positive prices");
    TMIVOPriceDataRecordArray records;
    double price = 30;
    for (int i = 0; i < 400; ++i) {
      price = std::max(2.0, price + step(rng));
      double low = price - 1;
      if (odd && i % 37 == 5) low = 0;
      if (odd && i % 53 == 7) low = -1;
      records.push_back({45000.0 + i, price, price + std::fabs(step(rng)), low, price, 0, 0, 0, 0});
    }
    TIStochastic st;
    Set(st, "%K Periods", 9);
    Set(st, "%K Smoothing", 1);
    TIWilliamsPercentR w;
    Set(w, "Periods", 9);
    const auto k = Calc(st, records);
    const auto r = Calc(w, records);
    for (int i = 0; i < 400; ++i) {
      const TMIVOPriceDataRecordArray window(records.begin() + std::max(0, i - 8), records.begin() + i + 1);
      const double hh = st.HighestHighOfLast(window, 9), ll = st.LowestLowOfLast(window, 9);
      const double c = records[static_cast<std::size_t>(i)].Close;
      ASSERT_NEAR(k[static_cast<std::size_t>(i)], hh != ll ? (c - ll) / (hh - ll) * 100 : 0, 1e-9) << i;
      ASSERT_NEAR(r[static_cast<std::size_t>(i)], hh != ll ? -100 * (hh - c) / (hh - ll) : 0, 1e-9) << i;
    }
  }
}

TEST(Stochastic, PercentKRisingThroughPercentDSetsBitOne) {
  TIStochastic st;
  Set(st, "%K Periods", 3);
  Set(st, "%K Smoothing", 1);
  Set(st, "%D Periods", 3);
  const auto records = MakeBars({{5, 9, 5, 9}, {5, 9, 5, 7}, {5, 9, 5, 5}, {5, 9, 5, 9}});
  Calc(st, records);
  // %K 100, 50, 0, 100; %D 100, 75, 50, 50: %K goes from below to above at record 3.
  EXPECT_EQ(st.Signals.GetBits(records[3].Date) & 1, 1);
  EXPECT_EQ(st.Signals.GetBits(records[2].Date) & 1, 0);
}

TEST(DMI, StartsAndEqualMoves) {
  std::vector<TBar> bars;
  for (int i = 0; i < 40; ++i) bars.push_back({10.0 + i, 11.0 + i * (i % 3 ? 1.1 : 0.9), 9.0 + i, 10.5 + i});
  const auto records = MakeBars(bars);
  TIDMI dmi;
  Calc(dmi, records);
  EXPECT_FALSE(dmi.Plots.GetItem(0)->HasValue(records[13].Date));
  EXPECT_TRUE(dmi.Plots.GetItem(0)->HasValue(records[14].Date));
  EXPECT_FALSE(dmi.Plots.GetItem(2)->HasValue(records[27].Date));
  EXPECT_TRUE(dmi.Plots.GetItem(2)->HasValue(records[28].Date));
  for (const auto& r : records) EXPECT_EQ(dmi.Plots.GetItem(3)->GetValue(r.Date), 20);
  // A bar whose up move equals its down move counts it on both sides.
  TIDMI two;
  Set(two, "Periods", 2);
  const auto equal = MakeBars({{10, 11, 9, 10}, {10, 12, 8, 10}, {10, 13, 7, 10}});
  const auto plus = Calc(two, equal, 0);
  const auto minus = ValuesAt(*two.Plots.GetItem(1), equal);
  EXPECT_DOUBLE_EQ(plus[2], 18.75);  // (1 - 1/2 + 1) / (4 - 2 + 6)
  EXPECT_DOUBLE_EQ(minus[2], 18.75);
}

// -DI of prices is +DI of the prices turned upside down.
TEST(DMI, MinusIsPlusOfTheMirroredPrices) {
  std::mt19937 rng(5);
  std::normal_distribution<double> step(0, 1);
  TMIVOPriceDataRecordArray records, mirrored;
  double price = 40;
  for (int i = 0; i < 300; ++i) {
    price += step(rng);
    const double h = price + std::fabs(step(rng)), l = price - std::fabs(step(rng));
    records.push_back({45000.0 + i, price, h, l, price, 0, 0, 0, 0});
    mirrored.push_back({45000.0 + i, -price, -l, -h, -price, 0, 0, 0, 0});
  }
  TIDMI a, b;
  Calc(a, records);
  const auto minus = ValuesAt(*a.Plots.GetItem(1), records);
  const auto plus = Calc(b, mirrored);
  ExpectValues(minus, plus, 1e-9);
}

// The kinds evaluate their signals on their own, faster: the bits and the
// last event day must be the signal group's, weekends included.
TEST(Signals, KindsGiveTheGroupsOwnBits) {
  std::mt19937 rng(11);
  std::normal_distribution<double> step(0, 1);
  TMIVOPriceDataRecordArray records;
  double price = 50;
  TDateTime day = EncodeDate(2020, 1, 6);  // a Monday
  for (int i = 0; i < 600; ++i) {
    const double open = price;
    price = std::max(1.0, price + step(rng));
    records.push_back({day, open, std::max(open, price) + 0.5, std::min(open, price) - 0.5, price, 0, 0,
                       1000 + i % 7 * 100, 0});
    day += (i % 5 == 4) ? 3 : 1;
  }
  std::vector<std::unique_ptr<TIndicator>> kinds;
  kinds.push_back(std::make_unique<TIMACDLine>());
  kinds.push_back(std::make_unique<TIVolumeMomentum>());
  kinds.push_back(std::make_unique<TIRSI>());
  kinds.push_back(std::make_unique<TIStochastic>());
  kinds.push_back(std::make_unique<TIWilliamsPercentR>());
  kinds.push_back(std::make_unique<TIDMI>());
  for (auto& k : kinds) {
    SCOPED_TRACE(k->GetTypeName());
    k->CalculateRange(records, static_cast<int>(records.size()) - 1);
    const std::vector<int> fast = k->Signals.DayBits();
    const TDateTime lastEvent = k->Signals.GetLastEventDate();
    EXPECT_NE(std::count_if(fast.begin(), fast.end(), [](int b) { return b != 0; }), 0);
    k->Signals.Evaluate(records, static_cast<int>(records.size()) - 1, k->Plots);
    EXPECT_EQ(fast, k->Signals.DayBits());
    EXPECT_EQ(lastEvent, k->Signals.GetLastEventDate());
  }
}

// A test the MACD has not, so that its signals read the plots' columns.
class TGraphAboveOne : public kinds::TKindSignal<TGraphAboveOne> {
public:
  TGraphAboveOne() {
    Test = {kinds::TSignalTest::CrossAboveLevel, 0, 0, 1, 3};
    SetSignal(*this, "Graph Above One", 64, skBullishEvent);
  }
};

// The histogram against another level than 0: not its sign alone.
class THistogramAboveHalf : public kinds::TKindSignal<THistogramAboveHalf> {
public:
  THistogramAboveHalf() {
    Test = {kinds::TSignalTest::Above, 2, 0, 0.5, 3};
    SetSignal(*this, "Histogram Above Half", 128, skBullishCondition);
  }
};

// The RSI's upper line below the RSI, the columns the other way round: an event.
class TUpperLineBelowRSI : public kinds::TKindSignal<TUpperLineBelowRSI> {
public:
  TUpperLineBelowRSI() {
    Test = {kinds::TSignalTest::BelowColumn, 1, 0, 0, 4};
    SetSignal(*this, "Upper Line Below RSI", 4, skBearishEvent);
  }
};

// The RSI against its average: not against a level line.
class TRSIAboveItsAverage : public kinds::TKindSignal<TRSIAboveItsAverage> {
public:
  TRSIAboveItsAverage() {
    Test = {kinds::TSignalTest::AboveColumn, 0, 3, 0, 4};
    SetSignal(*this, "RSI Above Its Average", 8, skBullishEvent);
  }
};

// %D crossing the upper line: not a test on %K.
class TPercentDCrossingUpper : public kinds::TKindSignal<TPercentDCrossingUpper> {
public:
  TPercentDCrossingUpper() {
    Test = {kinds::TSignalTest::CrossAbove, 1, 2, 0, 4};
    SetSignal(*this, "%D Crossing Upper", 16, skBullishEvent);
  }
};

// The RSI and the stochastic in settings whose signals go by their values'
// signs, and in settings that must not: levels the values meet exactly
// (RSI 0 and 100, %K 0 and 100, %K equal to a %D of one period), the
// columns of a test the other way round, tests on other columns, more rows.
std::vector<std::unique_ptr<TIndicator>> SignKinds() {
  std::vector<std::unique_ptr<TIndicator>> kinds;
  auto rsi = [&](int Periods, double Upper, double Lower) {
    auto k = std::make_unique<TIRSI>();
    Set(*k, "Periods", Periods);
    Set(*k, "Upper Line", Upper);
    Set(*k, "Lower Line", Lower);
    kinds.push_back(std::move(k));
    return kinds.back().get();
  };
  auto stochastic = [&](int K, int S, int P, double Upper, double Lower) {
    auto k = std::make_unique<TIStochastic>();
    Set(*k, "%K Periods", K);
    Set(*k, "%K Smoothing", S);
    Set(*k, "%D Periods", P);
    Set(*k, "Upper Value", Upper);
    Set(*k, "Lower Value", Lower);
    kinds.push_back(std::move(k));
    return kinds.back().get();
  };
  rsi(14, 70, 30);
  rsi(3, 100, 0);
  rsi(5, 65, 35)->Signals.Signals.Add(std::make_unique<TUpperLineBelowRSI>());
  rsi(5, 60, 40)->Signals.Signals.Add(std::make_unique<TRSIAboveItsAverage>());
  stochastic(14, 3, 3, 75, 25);
  stochastic(5, 1, 1, 100, 0);
  stochastic(3, 1, 0, 75, 25);
  stochastic(5, 1, 1, 100, 0)->Signals.RowCount = 3;
  stochastic(14, 3, 3, 60, 40)->Signals.Signals.Add(std::make_unique<TPercentDCrossingUpper>());
  return kinds;
}

// The same over days that come as they please: holidays, long breaks, a
// run of every calendar day at the end, and spans short and long, so that
// the repeated bits of the days between two records are all checked.
// Shaped bars start without a move, then rise without a loss and stand
// still now and then: the RSI repeats its values and sits at 0 and at 100.
TEST(Signals, KindsGiveTheGroupsOwnBitsOverIrregularDays) {
  for (bool shaped : {false, true})
  for (int bars : {3, 40, 257, 700}) {
    std::mt19937 rng(static_cast<unsigned>(bars));
    std::normal_distribution<double> step(0, 1);
    std::uniform_int_distribution<int> gap(1, 9);
    TMIVOPriceDataRecordArray records;
    double price = 50;
    TDateTime day = EncodeDate(2019, 3, 1);
    for (int i = 0; i < bars; ++i) {
      const double open = price;
      price = std::max(1.0, price + step(rng));
      if (shaped) price = i < 20 || i % 13 < 3 ? open : i < 45 ? open + 1 : price;
      const double spread = shaped && i < 45 ? 0 : 0.5;
      records.push_back({day, open, std::max(open, price) + spread, std::min(open, price) - spread, price, 0, 0,
                         1000 + i % 11 * 100, 0});
      const int g = gap(rng);
      day += i + 10 >= bars ? 1 : g <= 4 ? 1 : g - 3;
    }
    std::vector<std::unique_ptr<TIndicator>> kinds;
    kinds.push_back(std::make_unique<TIMACDLine>());
    kinds.push_back(std::make_unique<TIVolumeMomentum>());
    kinds.push_back(std::make_unique<TIRSI>());
    kinds.push_back(std::make_unique<TIStochastic>());
    kinds.push_back(std::make_unique<TIWilliamsPercentR>());
    kinds.push_back(std::make_unique<TIDMI>());
    kinds.push_back(std::make_unique<TIMACDLine>());
    kinds.back()->Signals.Signals.Add(std::make_unique<TGraphAboveOne>());
    kinds.push_back(std::make_unique<TIMACDLine>());
    kinds.back()->Signals.Signals.Add(std::make_unique<THistogramAboveHalf>());
    for (auto& k : SignKinds()) kinds.push_back(std::move(k));
    for (std::size_t n = 0; n < kinds.size(); ++n) {
      auto& k = kinds[n];
      SCOPED_TRACE("kind " + std::to_string(n) + ", " + k->GetTypeName() + " with " +
                   std::to_string(k->Signals.Signals.Count()) + " signals over " + std::to_string(bars) +
                   (shaped ? " shaped" : "") + " bars");
      k->CalculateRange(records, bars - 1);
      const std::vector<int> fast = k->Signals.DayBits();
      const TDateTime lastEvent = k->Signals.GetLastEventDate();
      k->Signals.Evaluate(records, bars - 1, k->Plots);
      EXPECT_EQ(fast, k->Signals.DayBits());
      EXPECT_EQ(lastEvent, k->Signals.GetLastEventDate());
    }
  }
}

// Intraday slots are the bars themselves; the signals there are the group's own.
TEST(Signals, KindsGiveTheGroupsOwnBitsOverIntradayBars) {
  auto data = std::make_unique<TSeriesData>();
  data->AddFieldNames({"Open", "High", "Low", "Close", "Volume"});
  data->SetIntraday(true);
  data->InitCompression(dcMinute, 1);
  const TDateTime start = EncodeDate(2026, 3, 2) + EncodeTime(10, 0, 0, 0);
  std::mt19937 rng(7);
  std::normal_distribution<double> step(0, 1);
  TMIVOPriceDataRecordArray records;
  double price = 40;
  for (int i = 0; i < 600; ++i) {
    const double open = price;
    price = i < 20 || i % 13 < 3 ? open : i < 45 ? open + 1 : std::max(1.0, price + step(rng));
    const TDateTime at = start + i / 1440.0;
    data->AddValues({open, std::max(open, price), std::min(open, price), price, 1000}, at);
    records.push_back({at, open, std::max(open, price), std::min(open, price), price, 0, 0, 1000, 0});
  }
  for (auto& k : SignKinds()) {
    SCOPED_TRACE(k->GetTypeName() + " with " + std::to_string(k->Signals.Signals.Count()) + " signals");
    k->SetSeriesData(data.get());
    k->CalculateRange(records, 599);
    const std::vector<int> fast = k->Signals.DayBits();
    const TDateTime lastEvent = k->Signals.GetLastEventDate();
    EXPECT_EQ(k->Plots.GetItem(0)->SlotCount(), 600);
    k->Signals.Evaluate(records, 599, k->Plots);
    EXPECT_EQ(fast, k->Signals.DayBits());
    EXPECT_EQ(lastEvent, k->Signals.GetLastEventDate());
  }
}

// The kinds that compute all their plots and signals in one pass over the
// records must give exactly what their routines give one plot after another
// with the signal group's own evaluation: every slot, every day's bits and
// the last event day. The bars run past the routines' re-additions (every
// 1024 records), and the damaged sets take the one-pass decline path.
TEST(OnePass, SameSlotsBitsAndLastEventAsThePlotRoutines) {
  enum TDamage { dmNone, dmRepeatedDate, dmZeroLow, dmDateOutsideTheCalendar };
  auto bars = [](TDamage damage) {
    std::mt19937 rng(5);
    std::normal_distribution<double> step(0, 1);
    TMIVOPriceDataRecordArray records;
    double price = 60;
    TDateTime day = EncodeDate(2015, 1, 5);  // a Monday
    for (int i = 0; i < 2300; ++i) {
      const double open = price;
      price = std::max(1.0, price + step(rng));
      // Flat runs give RSI stretches without moves.
      if (i % 97 < 4) price = open;
      records.push_back({day, open, std::max(open, price) + 0.25 * (i % 3), std::min(open, price) - 0.25 * (i % 4),
                         price, 0, 0, 1000 + (i * 37) % 900, 0});
      day += (i % 5 == 4) ? 3 : 1;
    }
    if (damage == dmRepeatedDate) records[1500].Date = records[1499].Date;
    if (damage == dmZeroLow) records[1200].Low = 0;
    if (damage == dmDateOutsideTheCalendar) records[800].Date = 1e9;
    return records;
  };
  struct TCase {
    const char* Name;
    std::function<std::unique_ptr<TIndicator>()> Make;
  };
  auto with = [](auto make, std::vector<std::pair<const char*, double>> settings) {
    return [make, settings] {
      std::unique_ptr<TIndicator> k = make();
      for (const auto& [name, value] : settings) k->Parameters.Find(name)->Value = value;
      return k;
    };
  };
  auto macd = [] { return std::unique_ptr<TIndicator>(new TIMACDLine()); };
  auto rsi = [] { return std::unique_ptr<TIndicator>(new TIRSI()); };
  auto stochastic = [] { return std::unique_ptr<TIndicator>(new TIStochastic()); };
  auto dmi = [] { return std::unique_ptr<TIndicator>(new TIDMI()); };
  const std::vector<TCase> cases = {
      {"MACD 12/26/9", macd},
      {"MACD 1/1/1", with(macd, {{"Short Periods", 1}, {"Long Periods", 1}, {"Signal Periods", 1}})},
      {"MACD without signals",
       [] {
         auto k = std::unique_ptr<TIndicator>(new TIMACDLine());
         k->Signals.Signals.Clear();
         return k;
       }},
      {"RSI 14/14", rsi},
      {"RSI 5, average 9", with(rsi, {{"Periods", 5}, {"Periods MA", 9}})},
      {"RSI 3 without average", with(rsi, {{"Periods", 3}, {"Periods MA", 0}})},
      {"RSI 7 of the volume", with(rsi, {{"Periods", 7}, {"Periods MA", 7}, {"Data Field", dfVolume}})},
      {"RSI 6 of the high, levels 65.7/35.2",
       with(rsi, {{"Periods", 6}, {"Data Field", dfHigh}, {"Upper Line", 65.7}, {"Lower Line", 35.2}})},
      {"stochastic 14/3/3", with(stochastic, {{"%K Periods", 14}, {"%K Smoothing", 3}, {"%D Periods", 3}})},
      {"stochastic 17/8/9", stochastic},
      {"stochastic 5/0/1", with(stochastic, {{"%K Periods", 5}, {"%K Smoothing", 0}, {"%D Periods", 1}})},
      {"stochastic without %D", with(stochastic, {{"%D Periods", 0}})},
      {"stochastic 1/1/1", with(stochastic, {{"%K Periods", 1}, {"%K Smoothing", 1}, {"%D Periods", 1}})},
      {"stochastic 40/3/3", with(stochastic, {{"%K Periods", 40}, {"%K Smoothing", 3}, {"%D Periods", 3}})},
      {"stochastic 300/5/4", with(stochastic, {{"%K Periods", 300}, {"%K Smoothing", 5}, {"%D Periods", 4}})},
      {"DMI 14", dmi},
      {"DMI 1, marker 12.5", with(dmi, {{"Periods", 1}, {"ADX Marker", 12.5}})},
      // The start-up and the ADX's first stored record past a block of 256 records.
      {"DMI 150", with(dmi, {{"Periods", 150}})},
      {"DMI 300", with(dmi, {{"Periods", 300}})},
      {"Williams %R", [] { return std::unique_ptr<TIndicator>(new TIWilliamsPercentR()); }},
      {"volume momentum", [] { return std::unique_ptr<TIndicator>(new TIVolumeMomentum()); }},
  };
  for (TDamage damage : {dmNone, dmRepeatedDate, dmZeroLow, dmDateOutsideTheCalendar}) {
    const TMIVOPriceDataRecordArray records = bars(damage);
    const int last = static_cast<int>(records.size()) - 1;
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + ", damage " + std::to_string(damage));
      std::unique_ptr<TIndicator> fast = c.Make(), slow = c.Make();
      // Twice, so that a recalculation over the kept slots is checked too.
      fast->CalculateRange(records, last);
      fast->CalculateRange(records, last);
      slow->TIndicator::CalculateRange(records, last);
      ExpectSameResults(*fast, *slow);
      EXPECT_EQ(fast->Signals.GetFirstDate(), slow->Signals.GetFirstDate());
    }
  }
}

// Stretches without any move leave the RSI without a value to repeat well
// past its start-up, in whole blocks of records and in part of one, at the
// start or after a run of steady values (averages of period 1 lose every
// move at once, those of period 2 halve to nothing in about 1100 bars).
TEST(OnePass, RSIStretchesWithoutMovesPastTheStartUpAsThePlotRoutines) {
  struct TCase {
    const char* Name;
    int Bars;
    int MovesFrom, MovesTo;  // records with moves
    int StillEvery;          // a bar without a move every so many (0: none)
    int Periods, PeriodsMA;
  } cases[] = {
      {"flat for 700, 14/14", 2000, 700, 2000, 0, 14, 14},
      {"flat for 300, 5/9", 2000, 300, 2000, 0, 5, 9},
      {"flat for 520, 3 without average", 2000, 520, 2000, 0, 3, 0},
      {"flat throughout, 14/14", 2000, 2000, 2000, 0, 14, 14},
      {"flat after 700, 2/5", 3200, 0, 700, 0, 2, 5},
      {"flat after 900, 1/4", 2000, 0, 900, 0, 1, 4},
      {"a bar without a move every 37, 1/6", 2000, 0, 2000, 37, 1, 6},
      {"a bar without a move every 37, 1/1", 2000, 0, 2000, 37, 1, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::mt19937 rng(11);
    std::normal_distribution<double> step(0, 1);
    std::vector<double> closes;
    double price = 50;
    for (int i = 0; i < c.Bars; ++i) {
      const bool still = c.StillEvery > 0 && i % c.StillEvery == 0;
      if (i >= c.MovesFrom && i < c.MovesTo && !still) price = std::max(1.0, price + step(rng));
      closes.push_back(price);
    }
    const TMIVOPriceDataRecordArray records = MakeRecords(closes);
    const int last = static_cast<int>(records.size()) - 1;
    TIRSI fast, slow;
    for (TIRSI* k : {&fast, &slow}) {
      Set(*k, "Periods", c.Periods);
      Set(*k, "Periods MA", c.PeriodsMA);
    }
    fast.CalculateRange(records, last);
    slow.TIndicator::CalculateRange(records, last);
    ExpectSameResults(fast, slow);
    const std::vector<double> rsi = ValuesAt(*fast.Plots.GetItem(0), records);
    // Before the first move the stretch keeps 0; once every move is lost,
    // the last value stands.
    if (c.MovesFrom > c.Periods) {
      EXPECT_EQ(rsi[static_cast<std::size_t>(c.MovesFrom - 1)], 0);
    }
    if (c.MovesTo < c.Bars) {
      EXPECT_EQ(rsi[static_cast<std::size_t>(c.Bars - 1)], rsi[static_cast<std::size_t>(c.Bars - 2)]);
    }
  }
}

// Intraday slots are the bars themselves; the one pass takes them so too.
TEST(OnePass, RSIOverIntradayBarsAsThePlotRoutines) {
  auto data = std::make_unique<TSeriesData>();
  data->AddFieldNames({"Open", "High", "Low", "Close", "Volume"});
  data->SetIntraday(true);
  data->InitCompression(dcMinute, 1);
  const TDateTime start = EncodeDate(2026, 3, 2) + EncodeTime(10, 0, 0, 0);
  const double minute = 1.0 / 1440;
  std::mt19937 rng(3);
  std::normal_distribution<double> step(0, 1);
  TMIVOPriceDataRecordArray records;
  double price = 40;
  for (int i = 0; i < 1300; ++i) {
    if (i >= 600) price = std::max(1.0, price + step(rng));  // no moves before bar 600
    const TDateTime at = start + i * minute;
    data->AddValues({price, price + 1, price - 1, price, 1000}, at);
    records.push_back({at, price, price + 1, price - 1, price, 0, 0, 1000, 0});
  }
  TIRSI fast, slow;
  fast.SetSeriesData(data.get());
  slow.SetSeriesData(data.get());
  const int last = static_cast<int>(records.size()) - 1;
  fast.CalculateRange(records, last);
  slow.TIndicator::CalculateRange(records, last);
  for (int p = 0; p < fast.Plots.Count(); ++p) ASSERT_EQ(fast.Plots.GetItem(p)->SlotCount(), 1300);
  ExpectSameResults(fast, slow);
  EXPECT_NE(fast.Plots.GetItem(0)->SlotValue(1299), 0);
}

TEST(Lookback, DefaultsOfTheKinds) {
  EXPECT_EQ(TIRSI().GetLookbackBars(), 225);
  EXPECT_EQ(TIDMI().GetLookbackBars(), 152);
  EXPECT_EQ(TIStochastic().GetLookbackBars(), 1800);
  EXPECT_EQ(TIVolumeWithMA().GetLookbackBars(), 211);
}

}  // namespace
}  // namespace mivo
