// The ABC points, candlestick and Gartley highlighters on a few bars each:
// the points and patterns their rules find, and what they hand their callers.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/MainThreadDispatcher.h"
#include "hilites/ABCSeries.h"
#include "hilites/CandlestickPatternHiLite.h"
#include "hilites/GartleyPatternHiLite.h"
#include "tests/hilites/HighLowSeries.h"

namespace mivo::test {
namespace {

// ---------------------------------------------------------------------------
// ABC points

// A down leg to A 8 (bar 2), up to B 15 (bar 4), down to C 10 (bar 6), then an inside bar.
const std::vector<std::pair<double, double>> kLongFormation = {{12, 11}, {11, 10}, {10, 8},      {12, 9},
                                                               {15, 11}, {14, 12}, {13, 10}, {12.5, 10.5}};

TEST(ABCSeries, FindsALongFormationOnTheSwingsWithTheNewestLowAsItsC) {
  auto data = HighLowSeries(kLongFormation);
  TABCSeries abc;
  abc.AutoPointSize = false;
  abc.PointSize = 0.01;
  abc.SetSeriesData(data.get());
  ASSERT_EQ(abc.Points().size(), 3u);
  EXPECT_EQ(abc.Points()[0].Kind, apkA);
  EXPECT_EQ(abc.Points()[1].Kind, apkB);
  EXPECT_EQ(abc.Points()[2].Kind, apkC);
  EXPECT_DOUBLE_EQ(abc.LastCPointDate, BarDay(6));
  EXPECT_EQ(abc.GetDisplayData()->RecordCount(), 3);
  EXPECT_EQ(abc.GetTypeName(), "ABC Points - Long");

  // Every point of the formation reads the same formation.
  for (int bar : {2, 4, 6}) {
    TABCFormation f;
    ASSERT_TRUE(abc.GetFormationAt(BarDay(bar), f)) << bar;
    EXPECT_DOUBLE_EQ(f.ADate, BarDay(2));
    EXPECT_DOUBLE_EQ(f.APrice, 8);
    EXPECT_DOUBLE_EQ(f.BPrice, 15);
    EXPECT_DOUBLE_EQ(f.CDate, BarDay(6));
    EXPECT_DOUBLE_EQ(f.CPrice, 10);
    EXPECT_DOUBLE_EQ(f.CSecondValue, 13);  // the C bar's high
    EXPECT_DOUBLE_EQ(f.StopPrice, 9.99);
    EXPECT_DOUBLE_EQ(f.EntryPrice, 13.01);
    EXPECT_DOUBLE_EQ(f.LimitPrice, 10 + 0.25 * 7);
  }
  TABCFormation none;
  EXPECT_FALSE(abc.GetFormationAt(BarDay(5), none));

  // Short formations on the same bars: a high A needs a lower high C; none here.
  abc.Long = false;
  abc.Recalculate();
  EXPECT_TRUE(abc.Points().empty());
  EXPECT_LT(abc.LastCPointDate, 0);
}

// A small up swing 9 to 11, then A 8, B 20 and a C of 7 below A.
const std::vector<std::pair<double, double>> kOverbalance = {{11, 10},  {10.5, 9}, {11, 9.5}, {10.5, 8.5}, {10, 8},
                                                             {14, 9},   {20, 13},  {19, 10},  {15, 7},     {14, 7.5}};

TEST(ABCSeries, OverbalanceAdmitsACBeyondAAndAbnormalRangesDropIt) {
  auto data = HighLowSeries(kOverbalance);
  TABCSeries abc;
  abc.AutoPointSize = false;
  abc.IncludeOverBalanceOfPrice = false;
  abc.SetSeriesData(data.get());
  EXPECT_TRUE(abc.Points().empty());

  // A to B (12) is at least 3 times the previous up swing (2).
  abc.IncludeOverBalanceOfPrice = true;
  abc.Recalculate();
  ASSERT_EQ(abc.Points().size(), 3u);
  TABCFormation f;
  ASSERT_TRUE(abc.GetFormationAt(BarDay(8), f));
  EXPECT_DOUBLE_EQ(f.APrice, 8);
  EXPECT_DOUBLE_EQ(f.CPrice, 7);
  // An expanding market takes the wider limit.
  EXPECT_NEAR(f.LimitPrice, 7 + 0.33 * 12, 1e-9);
  abc.IncludeExpandingRanges = false;
  abc.Recalculate();
  ASSERT_TRUE(abc.GetFormationAt(BarDay(8), f));
  EXPECT_NEAR(f.LimitPrice, 7 + 0.25 * 12, 1e-9);

  // 12 is more than 1.5 times the average of the swings up to B (17 / 3).
  abc.ExcludeAbnormalRanges = true;
  abc.Recalculate();
  EXPECT_TRUE(abc.Points().empty());
}

// Points given: A 0, B 1, a low at 2 that is C of the first and A of the next, B 3, C 4.
std::vector<TABCPoint> DualPoints(TSeriesData&) {
  return {{BarDay(0), 8, apkA, 9}, {BarDay(1), 15, apkB, 14}, {BarDay(2), 10, apkCAndA, 12},
          {BarDay(3), 18, apkB, 16}, {BarDay(4), 12, apkC, 13}};
}

TEST(ABCSeries, APointReadTwoWaysAsksAndCancellingFindsNothing) {
  auto data = HighLowSeries({{9, 8}, {15, 14}, {12, 10}, {18, 16}, {13, 12}});
  TABCSeries abc;
  abc.AutoPointSize = false;
  abc.PointFinder = DualPoints;
  abc.SetSeriesData(data.get());
  EXPECT_DOUBLE_EQ(abc.LastCPointDate, BarDay(4));

  int asked = 0;
  int answer = 1;
  SetABCPointChoice([&](const TABCFormation& asC, const TABCFormation& asA) {
    ++asked;
    EXPECT_DOUBLE_EQ(asC.APrice, 8);
    EXPECT_DOUBLE_EQ(asA.APrice, 10);
    return answer;
  });
  TABCFormation f;
  ASSERT_TRUE(abc.GetFormationAt(BarDay(2), f));
  EXPECT_DOUBLE_EQ(f.APrice, 10);  // read as the A
  EXPECT_DOUBLE_EQ(f.CPrice, 12);
  answer = 0;
  ASSERT_TRUE(abc.GetFormationAt(BarDay(2), f));
  EXPECT_DOUBLE_EQ(f.CPrice, 10);  // read as the C
  answer = -1;
  EXPECT_FALSE(abc.GetFormationAt(BarDay(2), f));
  // A point of one reading only does not ask.
  ASSERT_TRUE(abc.GetFormationAt(BarDay(4), f));
  EXPECT_EQ(asked, 3);

  // Asked from a worker thread, the question runs on the main thread.
  answer = 1;
  std::thread::id askedOn;
  SetABCPointChoice([&](const TABCFormation&, const TABCFormation&) {
    askedOn = std::this_thread::get_id();
    return answer;
  });
  std::atomic<bool> done{false};
  bool found = false;
  std::thread worker([&] {
    TABCFormation g;
    found = abc.GetFormationAt(BarDay(2), g);
    done = true;
  });
  while (!done) TMainThreadDispatcher::Instance().ProcessPending();
  worker.join();
  EXPECT_TRUE(found);
  EXPECT_EQ(askedOn, std::this_thread::get_id());
  SetABCPointChoice(nullptr);
}

// ---------------------------------------------------------------------------
// Candlestick patterns

using TBar = TCandlestickPatternHiLite::TBar;
TBar Flat(double c) { return {0, c, c, c, c}; }
TBar Bar(double o, double h, double l, double c) { return {0, o, h, l, c}; }

TEST(CandlestickPatterns, EachPatternCompletesOnItsTextbookBars) {
  const std::vector<std::vector<TBar>> bars = {
      {Bar(10, 11, 9.8, 10.8), Bar(11, 13, 10.95, 11.2)},                                     // Shooting Star
      {Bar(9.5, 10.2, 9.4, 10), Bar(10, 11.2, 9.9, 11), Bar(11.3, 11.4, 10, 11.2)},          // Hanging Man
      {Bar(11.5, 11.6, 10.9, 11), Bar(10.8, 10.9, 9.9, 10), Bar(9.6, 9.7, 8.5, 9.65)},        // Hammer
      {Bar(11.5, 11.6, 10.9, 11), Bar(10.8, 10.9, 9.9, 10), Bar(9.5, 10.5, 9.45, 9.6)},       // Inverted Hammer
      {Bar(10, 11, 9, 10.4)},                                                                // Bullish Spinning Top
      {Bar(10.4, 11, 9, 10)},                                                                // Bearish Spinning Top
      {Bar(10, 11, 9, 10.1)},                                                                // Doji
      {Flat(10), Bar(10.2, 10.9, 10.1, 10.8), Bar(10.9, 11, 9.9, 10.1)},                      // Bearish Engulfing
      {Flat(11), Bar(10.8, 10.9, 10.1, 10.2), Bar(10.1, 11, 10, 10.9)},                       // Bullish Engulfing
      {Flat(9), Bar(9.5, 10.1, 9.4, 10), Bar(10, 11.1, 9.9, 11), Bar(11.3, 11.4, 10.2, 10.3)},      // Dark Cloud
      {Flat(12), Bar(11.5, 11.6, 10.9, 11), Bar(11, 11.1, 9.9, 10), Bar(9.7, 10.8, 9.6, 10.7)},     // Piercing
      {Bar(11, 11.2, 9.8, 10), Bar(10.3, 10.8, 10.2, 10.6)},                                          // Harami
      {Flat(9), Bar(9.5, 10.6, 9.4, 10.5), Bar(10.8, 11, 10.7, 10.9), Bar(10.7, 10.75, 9.6, 9.8)},  // Evening Star
      {Flat(12), Bar(11.5, 11.6, 10.4, 10.5), Bar(10.2, 10.3, 10, 10.1), Bar(10.3, 11.4, 10.2, 11.2)},  // Morning
      {Flat(10), Bar(10.1, 11, 10, 10.9), Bar(10.9, 11.005, 10.2, 10.3)},                     // Tweezer Top
      {Flat(11), Bar(10.9, 11, 10, 10.1), Bar(10.1, 10.8, 10.005, 10.7)},                     // Tweezer Bottom
      {Flat(9), Bar(9.5, 10.1, 9.4, 10), Bar(10.5, 11.1, 10.4, 11), Bar(10.8, 10.9, 10.2, 10.3)},    // Upside Tasuki
      {Flat(12), Bar(11.5, 11.6, 10.9, 11), Bar(10.5, 10.6, 9.9, 10), Bar(10.2, 10.8, 10.1, 10.7)},  // Downside
      {Flat(9), Bar(9.5, 11.1, 9.4, 11), Bar(10.8, 10.9, 10.4, 10.5), Bar(10.5, 10.6, 10.1, 10.2),
       Bar(10.2, 10.4, 9.9, 10), Bar(10.2, 11.5, 10.1, 11.4)},                                 // Rising Three
      {Flat(12), Bar(11.5, 11.6, 9.9, 10), Bar(10.2, 10.6, 10.1, 10.5), Bar(10.5, 10.9, 10.4, 10.8),
       Bar(10.8, 11, 10.7, 10.9), Bar(10.8, 10.9, 9.5, 9.6)},                                  // Falling Three
  };
  ASSERT_EQ(bars.size(), static_cast<std::size_t>(TCandlestickPatternHiLite::kPatternCount));
  for (int p = 0; p < TCandlestickPatternHiLite::kPatternCount; ++p) {
    const std::vector<TBar>& b = bars[static_cast<std::size_t>(p)];
    EXPECT_EQ(static_cast<int>(b.size()), TCandlestickPatternHiLite::Patterns[p].Bars) << p;
    EXPECT_TRUE(TCandlestickPatternHiLite::Matches(p, b, static_cast<int>(b.size()) - 1))
        << TCandlestickPatternHiLite::Patterns[p].DisplayName;
    // Too few bars before the last: no match.
    if (b.size() > 1) {
      EXPECT_FALSE(TCandlestickPatternHiLite::Matches(p, {b.back()}, 0)) << p;
    }
  }
  // A doji is no hammer, a spinning top no doji.
  EXPECT_FALSE(TCandlestickPatternHiLite::Matches(2, bars[6], 0));
  EXPECT_FALSE(TCandlestickPatternHiLite::Matches(6, bars[4], 0));
}

TEST(CandlestickPatterns, TheHiLiteListsCompletedPatternsByDateThenPatternOrder) {
  TCandlestickPatternHiLite hilite;
  EXPECT_EQ(hilite.PatternDepth(), 6);
  EXPECT_EQ(hilite.GetTypeName(), "Candlestick Pattern Identifier");
  EXPECT_EQ(hilite.SeriesDefinition(), "\"SeriesName=Candlestick Pattern Identifier\"");
  TSeriesData data;
  data.AddFieldNames({"Open", "High", "Low", "Close"});
  // Day 0 a doji; days 1 and 2 a harami that is also a bullish spinning top on day 2.
  data.AddValues({10, 11, 9, 10.1}, BarDay(0));
  data.AddValues({11, 11.2, 9.8, 10}, BarDay(1));
  data.AddValues({10.3, 11.2, 9.9, 10.6}, BarDay(2));
  hilite.SetSeriesData(&data);
  const TResultsList& r = hilite.Results();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].PatternName, "Doji");
  EXPECT_DOUBLE_EQ(r[0].Date, BarDay(0));
  EXPECT_EQ(r[1].PatternName, "Bullish Spinning Top");
  EXPECT_EQ(r[2].PatternName, "Harami");
  EXPECT_DOUBLE_EQ(r[2].Date, BarDay(2));
}

// ---------------------------------------------------------------------------
// Gartley patterns

// Narrow bars (one wide) through the turns: a high turn reads its high, a low its low.
std::unique_ptr<TSeriesData> Zigzag(const std::vector<double>& Turns, bool FirstIsLow) {
  std::vector<double> levels;
  bool low = FirstIsLow;
  for (double t : Turns) {
    levels.push_back(low ? t + 0.5 : t - 0.5);
    low = !low;
  }
  auto d = std::make_unique<TSeriesData>();
  d->AddFieldNames({"Open", "High", "Low", "Close"});
  // Into the first turn from beyond it.
  double at = levels[0] + (FirstIsLow ? 20 : -20);
  int day = 0;
  auto add = [&](double level) { d->AddValues({level, level + 0.5, level - 0.5, level}, BarDay(day++)); };
  add(at);
  for (double target : levels) {
    for (int k = 1; k <= 4; ++k) add(at + (target - at) * k / 4);
    at = target;
  }
  return d;
}

TEST(GartleyPatterns, TheRatioRulesMakeAPatternCompleteOrIncomplete) {
  TGartleyPatternHiLite hilite;
  EXPECT_EQ(hilite.GetTypeName(), "Gartley Pattern");
  // X 100, A 200, B 138.2, C 180, D 121.4: every rule holds.
  auto complete = Zigzag({100, 200, 138.2, 180, 121.4}, true);
  hilite.SetSeriesData(complete.get());
  ASSERT_EQ(hilite.BullishResults().size(), 1u);
  EXPECT_TRUE(hilite.BullishResults()[0].Complete);
  EXPECT_DOUBLE_EQ(hilite.BullishResults()[0].DDate, complete->GetLastDate());
  EXPECT_TRUE(hilite.BearishResults().empty());

  // D at 150: A to D is half of X to A, C to D too short.
  auto incomplete = Zigzag({100, 200, 138.2, 180, 150}, true);
  hilite.SetSeriesData(incomplete.get());
  ASSERT_EQ(hilite.BullishResults().size(), 1u);
  EXPECT_FALSE(hilite.BullishResults()[0].Complete);

  // B at 150 retraces only half of X to A: within 10% of 61.8 it is not, within 20% it is.
  auto shallow = Zigzag({100, 200, 150, 185, 121.4}, true);
  hilite.SetSeriesData(shallow.get());
  EXPECT_TRUE(hilite.BullishResults().empty());
  hilite.ToleranceAB = 20;
  hilite.Recalculate();
  EXPECT_EQ(hilite.BullishResults().size(), 1u);

  // The mirror: X 200, A 100, B 161.8, C 120, D 178.6.
  hilite.ToleranceAB = 10;
  auto bearish = Zigzag({200, 100, 161.8, 120, 178.6}, false);
  hilite.SetSeriesData(bearish.get());
  ASSERT_EQ(hilite.BearishResults().size(), 1u);
  EXPECT_TRUE(hilite.BearishResults()[0].Complete);
  EXPECT_TRUE(hilite.BullishResults().empty());
}

}  // namespace
}  // namespace mivo::test
