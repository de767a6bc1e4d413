// The count inputs: input window, turning-point rows, oscillator, and the
// inner highlighters and volatility the count reads.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "elliottwave/ElliottWaveInputs.h"
#include "indicators/IndicatorKinds.h"
#include "tests/elliottwave/WaveFixtures.h"

namespace mivo {
namespace {

using test::Day;

std::unique_ptr<TSeriesData> Waves(int Count, TDataCompression Compression = dcDaily) {
  std::vector<double> closes;
  for (int i = 0; i < Count; ++i) closes.push_back(100 + 10 * std::sin(i / 6.0) + i * 0.05);
  auto d = test::CloseSeries(closes);
  d->InitCompression(Compression, 1);
  return d;
}

TEST(ElliottWaveInputs, InputWindowWithAndWithoutAnEvaluationDate) {
  auto data = Waves(100);
  TElliottWaveInputs in;
  struct Case {
    int maximum;
    double evaluation;
    double start;
  };
  for (const Case& c : {Case{30, -1, Day(69)},         // no evaluation date: 30 bars back
                        Case{500, -1, Day(0)},         // fewer records than the maximum
                        Case{30, 0, Day(69)},          // 0 counts as none
                        Case{30, Day(89), Day(59)},    // 10 days before the last, plus 30 bars
                        Case{30, Day(120), Day(69)},   // after the last date: no extra days
                        Case{30, Day(10), Day(0)}}) {  // stops at the first bar
    in.MaximumDataPoints = c.maximum;
    in.EvaluationDate = c.evaluation;
    EXPECT_EQ(in.InputStartDate(*data), c.start) << c.maximum << " " << c.evaluation;
  }
  TSeriesData empty;
  EXPECT_EQ(in.InputStartDate(empty), 0);
}

TEST(ElliottWaveInputs, StatusAndValuesOfATurningPointRow) {
  struct Row {
    double highOrLow, primary, secondary, tertiary, quaternary;
    TValueArray want;  // Status, Direction1, Value1, ... Direction4, Value4, Type
  };
  const Row rows[] = {
      {1, 0, 12, 0, 12, {4, 1, 12, 1, 12, 1, 12, 1, 12, 0}},  // fourth level: the first present value
      {1, 11, 12, 13, 14, {4, 1, 11, 1, 11, 1, 11, 1, 11, 1}},
      {0, 0, 0, 9, 0, {3, 0, 9, 0, 9, 0, 9, 0, 0, 0}},
      {0, 0, 8, 0, 0, {2, 0, 8, 0, 8, 0, 0, 0, 0, 0}},        // only a secondary turning point
      {1, 7, 0, 0, 0, {1, 1, 7, 1, 0, 1, 0, 1, 0, 1}},
      {1, 7, 8, 0, 0, {2, 1, 8, 1, 8, 1, 0, 1, 0, 1}},
      {0, 0, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Row& r : rows)
    EXPECT_EQ(TElliottWaveInputs::TurningPointRow(r.highOrLow, r.primary, r.secondary, r.tertiary, r.quaternary),
              r.want)
        << r.primary << " " << r.secondary << " " << r.tertiary << " " << r.quaternary;
}

TEST(ElliottWaveInputs, OscillatorIsTheShortMeanLessTheLongMean) {
  std::vector<double> closes;
  for (int i = 0; i < 60; ++i) closes.push_back(50 + (i % 7) * 1.5 + i * 0.25);
  auto data = test::CloseSeries(closes);
  TElliottWaveInputs in;
  in.OscShort = 5;
  in.OscLong = 35;
  in.BuildOscillator(*data);
  TSeriesData* osc = in.OscillatorData();
  ASSERT_EQ(osc->RecordCount(), 60);
  auto mean = [&](int last, int n) {
    const int from = std::max(0, last - n + 1);
    return std::accumulate(closes.begin() + from, closes.begin() + last + 1, 0.0) / (last - from + 1);
  };
  for (int bar : {0, 3, 4, 10, 34, 35, 59}) {
    ASSERT_TRUE(osc->Locate(Day(bar)));
    EXPECT_NEAR(osc->GetValueByName("OscillatorValue"), mean(bar, 5) - mean(bar, 35), 1e-9) << bar;
  }
  osc->Locate(Day(0));
  EXPECT_EQ(osc->GetValueByName("OscillatorValue"), 0);  // both means are the first close
  EXPECT_TRUE(osc->NotifyEnabled());

  // The window starts the oscillator: its first bar is 0 again.
  in.MaximumDataPoints = 20;
  in.BuildOscillator(*data);
  EXPECT_EQ(osc->RecordCount(), 21);
  osc->First();
  EXPECT_EQ(osc->CurrentDate(), Day(39));
  EXPECT_EQ(osc->GetValueByName("OscillatorValue"), 0);

  EXPECT_EQ(TElliottWaveInputs::AverageOfLast(0, {1, 2}), 0);
  EXPECT_EQ(TElliottWaveInputs::AverageOfLast(3, {}), 0);
  EXPECT_EQ(TElliottWaveInputs::AverageOfLast(5, {1, 2, 3}), 2);
  EXPECT_EQ(TElliottWaveInputs::AverageOfLast(2, {1, 2, 3}), 2.5);
}

TEST(ElliottWaveInputs, HigherTurningPointsOneCompressionAboveTheData) {
  struct Case {
    TDataCompression data, above;
  };
  for (const Case& c : {Case{dcDaily, dcWeekly}, Case{dcWeekly, dcMonthly}, Case{dcMonthly, dcQuarterly}}) {
    auto data = Waves(150, c.data);
    TElliottWaveInputs in;
    in.MaximumDataPoints = 120;
    in.BuildHigherTurningPoints(*data);
    TTurningPointHiLite* tp = in.TurningPointHiLite();
    for (int level = 0; level < 4; ++level) {
      EXPECT_TRUE(tp->Levels[level].Visible);
      EXPECT_EQ(tp->Levels[level].Compression, c.above) << level;
      EXPECT_EQ(tp->Levels[level].Periods, level + 1);
    }
    EXPECT_EQ(tp->LookBackDays, 120);
  }
  // Quarterly data leaves the levels as they were.
  auto quarterly = Waves(40, dcQuarterly);
  TElliottWaveInputs in;
  const auto before = in.TurningPointHiLite()->Levels;
  in.BuildHigherTurningPoints(*quarterly);
  for (int level = 0; level < 4; ++level) {
    EXPECT_EQ(in.TurningPointHiLite()->Levels[level].Compression, before[level].Compression);
    EXPECT_EQ(in.TurningPointHiLite()->Levels[level].Periods, before[level].Periods);
  }
}

TEST(ElliottWaveInputs, TurningPointRowsFollowTheDisplayDataInsideTheWindow) {
  auto data = Waves(200);
  TElliottWaveInputs in;
  in.MaximumDataPoints = 150;
  in.BuildTurningPoints(*data);
  TTurningPointHiLite* tp = in.TurningPointHiLite();
  for (int level = 0; level < 4; ++level) {
    EXPECT_EQ(tp->Levels[level].Compression, dcDaily);
    EXPECT_EQ(tp->Levels[level].Periods, level + 1);
  }
  TSeriesData* rows = in.TurningPoints();
  TSeriesData* shown = tp->GetDisplayData();
  ASSERT_GT(rows->RecordCount(), 4);
  EXPECT_EQ(rows->RecordCount(), shown->RecordCount());  // the look-back keeps them inside the window
  for (shown->First(); !shown->Eof(); shown->Next()) {
    ASSERT_TRUE(rows->Locate(shown->CurrentDate()));
    EXPECT_GE(shown->CurrentDate(), Day(49));
    const TValueArray want = TElliottWaveInputs::TurningPointRow(
        shown->GetValueByName("HighOrLow"), shown->GetValueByName("PrimaryValue"),
        shown->GetValueByName("SecondaryValue"), shown->GetValueByName("TertiaryValue"),
        shown->GetValueByName("QuaternaryValue"));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(rows->GetValue(i), want[static_cast<std::size_t>(i)]);
  }
  // The peaks of a sine wave: every eighth-ish bar the primary level turns.
  rows->First();
  EXPECT_GE(rows->GetValueByName("Status"), 1);
  EXPECT_TRUE(rows->NotifyEnabled());
}

TEST(ElliottWaveInputs, ConfigureInputsSetsTheMajorPointsAndTheVolatility) {
  auto data = Waves(200);
  TElliottWaveInputs in;
  EXPECT_EQ(in.VolatilityData(), nullptr);
  EXPECT_FALSE(in.TurningPointHiLite()->ShowBusyCursor);
  EXPECT_FALSE(in.MajorPointHiLite()->ShowBusyCursor);
  in.MajorPointHiLite()->SetBarsToLeft(5);
  in.MajorPointHiLite()->SetDataPoints(10);
  in.ConfigureInputs(*data);
  EXPECT_EQ(in.MajorPointHiLite()->BarsToLeft(), 60);
  EXPECT_EQ(in.MajorPointHiLite()->BarsToRight(), 60);
  EXPECT_EQ(in.MajorPointHiLite()->DataPoints(), 0);
  EXPECT_EQ(in.MajorPointHiLite()->GetSeriesData(), data.get());
  EXPECT_GT(in.MajorPointHiLite()->MajorPoints().Count(), 0);
  EXPECT_EQ(in.VolatilityData(), data.get());
  // Highs and lows one either side of the close: the true range is 2 or more.
  const int late = static_cast<int>(Day(150));
  ASSERT_TRUE(in.VolatilityHasValue(late));
  EXPECT_GE(in.VolatilityValue(late), 2);
}

}  // namespace
}  // namespace mivo
