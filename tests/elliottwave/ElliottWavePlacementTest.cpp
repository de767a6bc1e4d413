// Placing the points of a count one bar at a time: the state code of each
// kind of bar, where points 0 to 5 may go, how points follow new extremes,
// the deviation channels and the split of a first wave.
#include <gtest/gtest.h>

#include "elliottwave/ElliottWavePlacement.h"
#include "tests/elliottwave/WaveFixtures.h"

namespace mivo {
namespace {

using test::Day;
using test::TTurn;

struct THL {
  double High, Low;
};

// Hand-built inputs of one count: bars (High, Low; the close half way),
// higher-degree and same-degree turning points, one oscillator value a bar.
class Placement : public ::testing::Test {
protected:
  void Build(const std::vector<THL>& Bars, const std::vector<TTurn>& Higher = {},
             const std::vector<double>& Osc = {}, const std::vector<TTurn>& Same = {}) {
    std::vector<test::TBarRow> rows;
    for (const THL& b : Bars) rows.push_back({b.Low, b.High, b.Low, (b.High + b.Low) / 2});
    Price = test::PriceSeries(rows);
    HigherData = test::Turns(Higher);
    SameData = test::Turns(Same);
    std::vector<double> osc = Osc;
    osc.resize(Bars.size(), osc.empty() ? 0 : osc.back());
    OscData = test::Oscillator(osc);
    Owner.Price = Price.get();
    Owner.Higher = HigherData.get();
    Owner.Same = SameData.get();
    Owner.Osc = OscData.get();
    Owner.Major = Major.get();
    Wave = std::make_unique<TElliottWave>(&Owner);
    Wave->Reset(Price.get());
  }
  // Bars of a flat market at 150 with a few changed.
  static std::vector<THL> Flat(int Count, const std::map<int, THL>& Changed = {}) {
    std::vector<THL> bars(static_cast<std::size_t>(Count), THL{151, 149});
    for (const auto& [day, bar] : Changed) bars[static_cast<std::size_t>(day)] = bar;
    return bars;
  }
  // The driver's positioning, then one step.
  int Step(int DayIndex) {
    Price->Locate(Day(DayIndex));
    OscData->Locate(Day(DayIndex));
    return PlacementStep(*Wave, Day(DayIndex));
  }
  void At(int DayIndex) {
    Price->Locate(Day(DayIndex));
    OscData->Locate(Day(DayIndex));
  }
  // Up count 100 (day 0), 150 (5), 120 (10), 200 (20), 170 (25), 230 (30).
  void SixUp() {
    test::SetPoints(*Wave, 1, {{0, 100}, {5, 150}, {10, 120}, {20, 200}, {25, 170}, {30, 230}});
  }

  std::unique_ptr<TSeriesData> Price, HigherData, SameData, OscData;
  std::unique_ptr<TMajorPointHiLite6040> Major;
  test::TFakeOwner Owner;
  std::unique_ptr<TElliottWave> Wave;
};

TEST_F(Placement, PointZeroOnAnyFirstBarAndPointsOneAndTwoOnlyOnTurningPoints) {
  Build(Flat(12, {{0, {110, 100}}, {1, {115, 105}}, {3, {140, 120}}, {4, {145, 125}}, {5, {140, 120}}, {6, {130, 112}}}),
        {{3, 2, 1, 140}, {6, 2, 0, 112}});
  EXPECT_EQ(Step(0), psNone);
  ASSERT_EQ(Wave->PointCount(), 1);
  EXPECT_EQ(Wave->Point(0)->Direction, -1);
  EXPECT_EQ(Wave->Point(0)->Value, 100);  // the Low
  EXPECT_EQ(Wave->Trend, 2);
  EXPECT_EQ(Step(1), psNone);  // no turning point: no point 1
  EXPECT_EQ(Wave->PointCount(), 1);
  EXPECT_EQ(Step(3), psNone);
  ASSERT_EQ(Wave->PointCount(), 2);
  // Point 1 a peak: point 0 becomes the trough of its bar and the count goes up.
  EXPECT_EQ(Wave->Point(0)->Direction, 0);
  EXPECT_EQ(Wave->Point(0)->Value, 100);
  EXPECT_EQ(Wave->Trend, 1);
  EXPECT_EQ(Wave->Point(1)->Value, 140);
  EXPECT_EQ(Wave->Point(1)->Length, 40);
  EXPECT_EQ(Price->CurrentDate(), Day(3));  // no split: the driver goes on from point 1
  // A higher High moves point 1 (no turning point needed).
  EXPECT_EQ(Step(4), psNone);
  ASSERT_EQ(Wave->PointCount(), 2);
  EXPECT_EQ(Wave->Point(1)->PointDate, Day(4));
  EXPECT_EQ(Wave->Point(1)->Value, 145);
  EXPECT_EQ(Wave->Point(1)->Status, 0);
  EXPECT_EQ(Step(5), psNone);  // a plain bar places no point 2
  EXPECT_EQ(Wave->PointCount(), 2);
  EXPECT_EQ(Step(6), psNone);
  ASSERT_EQ(Wave->PointCount(), 3);
  EXPECT_EQ(Wave->Point(2)->Value, 112);
  EXPECT_EQ(Wave->Point(2)->Status, 2);
  EXPECT_EQ(Wave->Point(2)->Length, 33);
}

TEST_F(Placement, BarsBeyondTheStartOrPointTwo) {
  Build(Flat(30, {{22, {160, 95}}, {23, {160, 115}}}));
  test::SetPoints(*Wave, 1, {{0, 100}, {5, 150}, {10, 120}, {20, 200}});
  EXPECT_EQ(Step(22), psBeyondStart);
  EXPECT_EQ(Wave->PointCount(), 4);
  Wave->CompressedSwing = 1;
  EXPECT_EQ(Step(23), psBeyondPoint2);
  ASSERT_EQ(Wave->PointCount(), 3);
  EXPECT_EQ(Wave->Point(2)->PointDate, Day(23));
  EXPECT_EQ(Wave->Point(2)->Value, 115);
  EXPECT_EQ(Wave->CompressedSwing, 0);
  // A down count mirrors it: the High above point 0.
  test::SetPoints(*Wave, 0, {{0, 150}, {5, 100}, {10, 130}});
  EXPECT_EQ(Step(22), psBeyondStart);
  test::SetPoints(*Wave, 0, {{0, 170}, {5, 100}, {10, 130}});
  EXPECT_EQ(Step(22), psBeyondPoint2);
  EXPECT_EQ(Wave->Point(2)->Value, 160);
}

TEST_F(Placement, ACompleteCountBrokenBeyondPointFourFoldsWaveFiveIntoWaveThree) {
  Build(Flat(40, {{32, {200, 165}}}));
  SixUp();
  EXPECT_EQ(Step(32), psBeyondPoint4);
  ASSERT_EQ(Wave->PointCount(), 4);
  EXPECT_EQ(Wave->Point(3)->PointDate, Day(30));
  EXPECT_EQ(Wave->Point(3)->Value, 230);
  EXPECT_EQ(Wave->Point(3)->Length, 110);
}

TEST_F(Placement, AnOscillatorBeyondWaveThreesShowsAnExtendedWaveThree) {
  // The oscillator peaked at 10 in wave 3; on day 32 it stands at 12 (over 11).
  std::vector<double> osc(40, 1);
  for (int d = 11; d <= 20; ++d) osc[d] = d == 18 ? 10 : 5;
  osc[32] = 12;
  Build(Flat(40, {{32, {220, 190}}}), {}, osc);
  SixUp();
  Wave->Point(5)->StdDevUpper1 = 5;
  EXPECT_EQ(Step(32), psExtendedWave3);
  ASSERT_EQ(Wave->PointCount(), 4);
  EXPECT_EQ(Wave->Point(3)->Value, 230);
  EXPECT_EQ(Wave->Point(3)->StdDevUpper1, 0);  // the channel is cleared
  // At 11 exactly it is not beyond.
  SixUp();
  osc[32] = 11;
  OscData = test::Oscillator(osc);
  Owner.Osc = OscData.get();
  Wave->Reset(Price.get());
  SixUp();
  EXPECT_EQ(Step(32), psNone);
  EXPECT_EQ(Wave->PointCount(), 6);
}

TEST_F(Placement, ACompleteCountBelowPointOneGivesSevenAndFeedsNothing) {
  // Point 4 lies below point 1 here, so the bar breaks point 1 without
  // going below point 4 first.
  Build(Flat(40, {{32, {200, 145}}, {33, {200, 180}}}));
  test::SetPoints(*Wave, 1, {{0, 100}, {5, 150}, {10, 120}, {20, 200}, {25, 140}, {30, 230}});
  EXPECT_EQ(Step(32), psBeyondPoint1);
  EXPECT_EQ(Wave->PointCount(), 6);
  EXPECT_TRUE(Wave->Compressor.PreviousBars().empty());
  // Any other bar is fed.
  Step(33);
  ASSERT_EQ(Wave->Compressor.PreviousBars().size(), 1u);
  EXPECT_EQ(Wave->Compressor.PreviousBars().back().Date, Day(33));
}

TEST_F(Placement, WaveFourOverWaveOneDropsPointThreeAndRemembersItsPrice) {
  Build(Flat(70, {{25, {160, 140}}, {26, {190, 160}}, {27, {205, 170}}, {61, {160, 140}}}), {}, std::vector<double>(70, 1));
  test::SetPoints(*Wave, 1, {{0, 100}, {5, 150}, {10, 120}, {20, 200}});
  EXPECT_EQ(Step(25), psNone);
  ASSERT_EQ(Wave->PointCount(), 3);
  EXPECT_EQ(Wave->LostWave3Price, 200);
  // A new point 3 must go beyond 200: 190 does not, 205 does.
  Step(26);
  EXPECT_EQ(Wave->PointCount(), 3);
  Step(27);
  ASSERT_EQ(Wave->PointCount(), 4);
  EXPECT_EQ(Wave->Point(3)->Value, 205);
  EXPECT_TRUE(Wave->Compressor.HasPoint3);

  // Point 2 back at the start 40 bars or more after it: the count starts again from point 2.
  Wave->Reset(Price.get());
  test::SetPoints(*Wave, 1, {{0, 100}, {10, 150}, {45, 102}, {60, 200}});
  EXPECT_EQ(Step(61), psNone);
  ASSERT_EQ(Wave->PointCount(), 1);
  EXPECT_EQ(Wave->Point(0)->PointDate, Day(45));
  EXPECT_EQ(Wave->Point(0)->Value, 102);
  EXPECT_EQ(Wave->Point(0)->Length, 0);
  EXPECT_EQ(Wave->LostWave3Price, -1);
  EXPECT_EQ(Price->CurrentDate(), Day(45));
  // ... but less than 40 bars after it keeps points 0 to 2.
  Wave->Reset(Price.get());
  test::SetPoints(*Wave, 1, {{0, 100}, {10, 150}, {30, 102}, {60, 200}});
  Step(61);
  EXPECT_EQ(Wave->PointCount(), 3);
  EXPECT_EQ(Wave->LostWave3Price, 200);
}

TEST_F(Placement, ExtendingFollowsNewExtremesButNotALowOfZero) {
  Build(Flat(10, {{6, {140, 0}}, {7, {140, 110}}}), {{7, 3, 0, 110}});
  test::SetPoints(*Wave, 1, {{0, 100}, {5, 150}, {6, 120}});
  At(6);
  EXPECT_FALSE(ExtendPoint(*Wave, 2, Day(6)));  // a trough with Low 0
  At(7);
  ASSERT_TRUE(ExtendPoint(*Wave, 2, Day(7)));
  EXPECT_EQ(Wave->Point(2)->Value, 110);
  EXPECT_EQ(Wave->Point(2)->Status, 3);
  EXPECT_EQ(Wave->Point(2)->Length, 40);
  Wave->Point(0)->Direction = -1;
  EXPECT_FALSE(ExtendPoint(*Wave, 0, Day(7)));
}

TEST_F(Placement, ChannelsOfLevelTwoWidthZeroAndWithoutABarAtTheStart) {
  // Closes rise by 1 a bar: the line fits exactly.
  std::vector<THL> bars;
  for (int i = 0; i < 30; ++i) bars.push_back({101.0 + i, 99.0 + i});
  Build(bars);
  Owner.Deviation = {{{3, 1}, 2}, {{3, 2}, 0}};
  test::SetPoints(*Wave, 1, {{0, 100}, {5, 105}, {10, 110}, {20, 120}});
  SetChannel(*Wave, 2, 3, 3);
  const TElliottWavePoint& p3 = *Wave->Point(3);
  double s = 0, e = 0;
  Owner.PriceSeries().GetRegressionEnds(3, Day(10), Day(20), s, e);
  const double sd = Owner.PriceSeries().GetStandardDeviation(3, Day(10), Day(20));
  EXPECT_NEAR(e, 121, 1e-9);
  EXPECT_NEAR(p3.StdDevUpper1, e + sd, 1e-9);
  EXPECT_NEAR(p3.StdDevLower1, e - sd, 1e-9);
  EXPECT_NEAR(p3.StdDevSlope1, (e - s) / 10, 1e-9);
  EXPECT_EQ(p3.StdDevUpper2, 0);
  EXPECT_EQ(p3.StdDevLower2, 0);
  EXPECT_EQ(p3.StdDevSlope2, 0);
  EXPECT_NE(p3.ChannelValue1(0, 3, 2), -1);
  EXPECT_EQ(p3.ChannelValue2(0, 3, 2), -1);
  // Point 2 on a day the data has no bar: no bars to slope over, no channel.
  Wave->Point(2)->PointDate = Day(-3);
  SetChannel(*Wave, 2, 3, 3);
  EXPECT_EQ(Wave->Point(3)->StdDevUpper1, 0);
  EXPECT_EQ(Wave->Point(3)->StdDevSlope1, 0);
  EXPECT_EQ(Wave->Point(3)->ChannelValue1(0, 3, 2), -1);
  EXPECT_EQ(Wave->Point(3)->ChannelValue2(1, 3, 2), -1);
}

TEST_F(Placement, PointFourWithoutATurningPointIsLookedForEarlier) {
  struct Case {
    const char* Name;
    std::vector<TTurn> Higher;
    std::map<int, THL> Changed;
    int Day;
    double Value;
    double Status;
  };
  const Case cases[] = {
      {"an earlier lower turning point", {{25, 2, 0, 165}}, {{25, {180, 165}}}, 25, 165, 2},
      {"an earlier turning point that is not lower", {{25, 2, 0, 175}}, {{25, {180, 175}}}, 30, 170, 0},
      {"the next turning point after the bar: the lowest bar since point 3", {{35, 2, 0, 150}},
       {{27, {175, 160}}, {28, {175, 163}}}, 27, 160, 0},
      {"a later bar as low as the point found", {{25, 2, 0, 165}}, {{25, {180, 165}}, {28, {180, 165}}}, 28, 165, 0},
  };
  for (const Case& c : cases) {
    std::map<int, THL> changed = c.Changed;
    changed[30] = {180, 170};
    for (int d = 21; d < 30; ++d)
      if (!changed.count(d)) changed[d] = {185, 172};
    Build(Flat(40, changed), c.Higher, std::vector<double>(40, 1));
    test::SetPoints(*Wave, 1, {{0, 100}, {5, 150}, {10, 120}, {20, 200}});
    Wave->CompressedSwing = 1;
    Wave->OscillatorHigh = 10;
    At(30);
    ASSERT_TRUE(AddPoint(*Wave, 4, Day(30))) << c.Name;
    const TElliottWavePoint& p4 = *Wave->Point(4);
    EXPECT_EQ(p4.PointDate, Day(c.Day)) << c.Name;
    EXPECT_EQ(p4.Value, c.Value) << c.Name;
    EXPECT_EQ(p4.Status, c.Status) << c.Name;
    EXPECT_EQ(p4.Direction, 0) << c.Name;
    EXPECT_EQ(Price->CurrentDate(), Day(30)) << c.Name;
  }
}

TEST_F(Placement, PointFourNeedsASwingNoOverlapAndACalmOscillator) {
  struct Case {
    const char* Name;
    double Low;
    bool Swing;
    double Osc;
    bool Placed;
  };
  const Case cases[] = {
      {"all hold", 170, true, 3, true},
      {"no compressed swing", 170, false, 3, false},
      {"overlapping wave 1", 150, true, 3, false},
      {"less than 20 per cent back", 190, true, 3, false},
      {"the oscillator still high", 170, true, 3.5, false},
  };
  for (const Case& c : cases) {
    Build(Flat(40, {{30, {180, c.Low}}}), {}, std::vector<double>(40, c.Osc));
    test::SetPoints(*Wave, 1, {{0, 100}, {5, 150}, {10, 120}, {20, 200}});
    Wave->CompressedSwing = c.Swing;
    Wave->OscillatorHigh = 10;
    At(30);
    EXPECT_EQ(AddPoint(*Wave, 4, Day(30)), c.Placed) << c.Name;
  }
}

TEST_F(Placement, SplitFirstWaveWidensItsReachFromAHalfToSixtyFivePerCent) {
  struct Case {
    const char* Name;
    std::vector<TTurn> Same;
    bool Found;
    int P1Day;
    double P1Value;
    int QDay;
    double QValue;
  };
  const Case cases[] = {
      {"found within half of wave 1", {{5, 3, 1, 140}, {8, 3, 0, 125}, {12, 3, 1, 170}, {15, 3, 0, 150}}, true, 5, 140,
       8, 125},
      {"found only within 65 per cent", {{5, 3, 1, 160}, {8, 3, 0, 140}, {12, 3, 1, 190}, {15, 3, 0, 170}}, true, 5,
       160, 8, 140},
      {"not found: point 1 keeps its move", {{5, 3, 1, 140}, {8, 3, 0, 175}}, false, 5, 140, 0, 0},
      {"one alternation is not enough", {{5, 3, 1, 140}, {8, 2, 0, 125}}, false, 20, 200, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<double> osc(30, 1);
    osc[20] = 5;
    Build(Flat(30), {}, osc, c.Same);
    test::SetPoints(*Wave, 1, {{0, 100}, {20, 200}});
    Wave->Point(1)->Status = 4;
    TElliottWavePoint q(Day(25));
    EXPECT_EQ(SplitFirstWave(*Wave, *Wave->Point(0), *Wave->Point(1), 1, q), c.Found) << c.Name;
    EXPECT_EQ(Wave->Point(1)->PointDate, Day(c.P1Day)) << c.Name;
    EXPECT_EQ(Wave->Point(1)->Value, c.P1Value) << c.Name;
    if (c.Found) {
      EXPECT_EQ(q.PointDate, Day(c.QDay)) << c.Name;
      EXPECT_EQ(q.Value, c.QValue) << c.Name;
      EXPECT_EQ(q.Direction, 0) << c.Name;
      EXPECT_EQ(q.Status, 0) << c.Name;
      EXPECT_EQ(Wave->Point(1)->Status, 0) << c.Name;
    }
  }
  // Equal oscillator values at both ends: no split tried.
  Build(Flat(30), {}, std::vector<double>(30, 1), {{5, 3, 1, 140}, {8, 3, 0, 125}});
  test::SetPoints(*Wave, 1, {{0, 100}, {20, 200}});
  TElliottWavePoint q(Day(25));
  EXPECT_FALSE(SplitFirstWave(*Wave, *Wave->Point(0), *Wave->Point(1), 1, q));
  EXPECT_EQ(Wave->Point(1)->PointDate, Day(20));
}

TEST_F(Placement, ASplitFirstWavePlacesPointTwoAndTheDriverGoesOnFromIt) {
  std::vector<double> osc(30, 1);
  osc[20] = 5;
  Build(Flat(30, {{0, {105, 100}}, {20, {200, 190}}}), {{20, 3, 1, 200}}, osc,
        {{5, 3, 1, 140}, {8, 3, 0, 125}, {12, 3, 1, 170}, {15, 3, 0, 150}});
  Step(0);
  EXPECT_EQ(Step(20), psNone);
  ASSERT_EQ(Wave->PointCount(), 3);
  EXPECT_EQ(Wave->Point(1)->PointDate, Day(5));
  EXPECT_EQ(Wave->Point(1)->Length, 40);
  EXPECT_EQ(Wave->Point(2)->PointDate, Day(8));
  EXPECT_EQ(Wave->Point(2)->Length, 15);
  EXPECT_EQ(Price->CurrentDate(), Day(8));
}

TEST_F(Placement, LaterPointsCarryTheirChannelsAndScannerModeSetsThemAgain) {
  std::vector<THL> bars;
  for (int i = 0; i < 40; ++i) bars.push_back({101.0 + i, 99.0 + i});
  bars[21] = {210, 190};
  bars[31] = {260, 240};
  bars[26] = {180, 172};
  std::vector<double> osc(40, 5);
  osc[21] = 12;
  Build(bars, {}, osc);
  Owner.Deviation = {{{3, 1}, 2}, {{4, 1}, 2}, {{5, 1}, 2}, {{5, 2}, 4}};
  // Four points: a new high moves point 3, widens its oscillator range and
  // sets its channel.
  test::SetPoints(*Wave, 1, {{0, 100}, {5, 150}, {10, 120}, {20, 200}});
  Wave->Point(3)->OscillatorMax = 8;
  Wave->Point(3)->OscillatorMin = 6;
  EXPECT_EQ(Step(21), psNone);
  ASSERT_EQ(Wave->PointCount(), 4);
  EXPECT_EQ(Wave->Point(3)->PointDate, Day(21));
  EXPECT_EQ(Wave->Point(3)->Value, 210);
  EXPECT_EQ(Wave->Point(3)->OscillatorMax, 12);
  EXPECT_EQ(Wave->Point(3)->OscillatorMin, 6);
  EXPECT_NE(Wave->Point(3)->StdDevUpper1, 0);
  EXPECT_EQ(Wave->Point(3)->StdDevUpper2, 0);
  // Five points: a bar as far from point 4 as wave 4 was long places point 5
  // with both levels of its channel.
  test::SetPoints(*Wave, 1, {{0, 100}, {5, 150}, {10, 120}, {20, 200}, {25, 170}});
  EXPECT_EQ(Step(31), psNone);
  ASSERT_EQ(Wave->PointCount(), 6);
  EXPECT_EQ(Wave->Point(5)->Value, 260);
  EXPECT_NE(Wave->Point(5)->StdDevUpper1, 0);
  EXPECT_NE(Wave->Point(5)->StdDevUpper2, 0);
  // A plain bar: only scanner mode sets the channels again.
  for (THiLitemode mode : {hmHiLite, hmScanner}) {
    Owner.Mode = mode;
    test::SetPoints(*Wave, 1, {{0, 100}, {5, 150}, {10, 120}, {20, 200}, {25, 170}});
    EXPECT_EQ(Step(26), psNone) << mode;
    ASSERT_EQ(Wave->PointCount(), 5) << mode;
    EXPECT_EQ(Wave->Point(3)->StdDevUpper1 != 0, mode == hmScanner) << mode;
    EXPECT_EQ(Wave->Point(4)->StdDevUpper1 != 0, mode == hmScanner) << mode;
  }
}

// Major points: a high on day 70 standing over the 5 bars either side, in
// 140 bars that never reach point 0 of the counts below.
class MajorPointPlacement : public Placement {
protected:
  void BuildWithMajor(THiLitemode Mode) {
    Major = std::make_unique<TMajorPointHiLite6040>();
    Major->SetBarsToLeft(5);
    Major->SetBarsToRight(5);
    std::vector<THL> bars;
    for (int d = 0; d < 140; ++d) bars.push_back({160.0 + d % 3, 140.0 + d % 3});
    bars[70] = {300, 150};
    Build(bars);
    Major->SetSeriesData(Price.get());
    Owner.Mode = Mode;
    Wave->Reset(Price.get());
  }
};

TEST_F(MajorPointPlacement, InChartModeAMajorPointRestartsAtEveryStep) {
  BuildWithMajor(hmHiLite);
  EXPECT_EQ(Step(70), psNone);  // no points yet: point 0 placed
  ASSERT_EQ(Wave->PointCount(), 1);
  EXPECT_EQ(Step(70), psMajorPoint);
  test::SetPoints(*Wave, 1, {{80, 100}, {85, 150}});  // whatever point 0's date
  EXPECT_EQ(Step(70), psMajorPoint);
  EXPECT_EQ(Wave->PointCount(), 2);
  EXPECT_EQ(Step(71), psNone);
  EXPECT_EQ(MajorPointDate(*Wave, Day(70)), Day(70));
  EXPECT_EQ(MajorPointDate(*Wave, Day(139)), -1);  // the last bar is never taken
}

TEST_F(MajorPointPlacement, InAnEvaluationModeOnlyAMajorPointAfterPointZeroRestarts) {
  for (THiLitemode mode : {hmScanner, hmBackTest}) {
    BuildWithMajor(mode);
    // Sixty bars before day 130 is the major point of day 70.
    EXPECT_EQ(MajorPointDate(*Wave, Day(130)), Day(70)) << mode;
    EXPECT_EQ(MajorPointDate(*Wave, Day(131)), -1) << mode;
    EXPECT_EQ(MajorPointDate(*Wave, Day(50)), -1) << mode;  // fewer than 60 bars back
    test::SetPoints(*Wave, 1, {{10, 100}, {20, 170}});
    EXPECT_EQ(Step(130), psMajorPoint) << mode;
    test::SetPoints(*Wave, 1, {{80, 100}, {90, 170}});
    EXPECT_EQ(Step(130), psNone) << mode;  // point 0 after it: the step goes on
    EXPECT_EQ(Price->CurrentDate(), Day(130)) << mode;
  }
}

// The long-range count: a major point is a bar like any other, in every mode.
TEST_F(MajorPointPlacement, TheLongRangeCountNeverRestartsAtAMajorPoint) {
  for (THiLitemode mode : {hmHiLite, hmScanner, hmBackTest}) {
    BuildWithMajor(mode);
    Owner.LongRange = true;
    test::SetPoints(*Wave, 1, {{10, 100}, {20, 170}});
    ASSERT_EQ(MajorPointDate(*Wave, Day(mode == hmHiLite ? 70 : 130)), Day(70)) << mode;
    EXPECT_NE(Step(70), psMajorPoint) << mode;
    EXPECT_NE(Step(130), psMajorPoint) << mode;
    EXPECT_EQ(Wave->Point(0)->PointDate, Day(10)) << mode;
  }
}

// With the next higher-degree turn after the bar, the standard point 4 goes
// back to the lowest bar since point 3; the long-range one stays on the bar.
TEST_F(Placement, TheLongRangePointFourStaysOnTheBarWithoutAHigherTurnBeforeIt) {
  // Point 4 of an up count placed on day 30 (Low 170).
  auto place = [&](std::map<int, THL> Changed, const std::vector<TTurn>& Higher, bool LongRange) {
    Changed[30] = {180, 170};
    for (int d = 21; d < 30; ++d)
      if (!Changed.count(d)) Changed[d] = {185, 172};
    Build(Flat(40, Changed), Higher, std::vector<double>(40, 1));
    Owner.LongRange = LongRange;
    test::SetPoints(*Wave, 1, {{0, 100}, {5, 150}, {10, 120}, {20, 200}});
    Wave->CompressedSwing = 1;
    Wave->OscillatorHigh = 10;
    At(30);
    EXPECT_TRUE(AddPoint(*Wave, 4, Day(30))) << LongRange;
    return *Wave->Point(4);
  };
  for (bool longRange : {false, true}) {
    const TElliottWavePoint p4 = place({{27, {175, 160}}, {28, {175, 163}}}, {{35, 2, 0, 150}}, longRange);
    EXPECT_EQ(p4.PointDate, Day(longRange ? 30 : 27)) << longRange;
    EXPECT_EQ(p4.Value, longRange ? 170 : 160) << longRange;
    EXPECT_EQ(p4.Status, 0) << longRange;
  }
  // A higher-degree turn before the bar is walked as in the standard count.
  const TElliottWavePoint p4 = place({{25, {180, 165}}}, {{25, 2, 0, 165}}, true);
  EXPECT_EQ(p4.PointDate, Day(25));
  EXPECT_EQ(p4.Status, 2);
}

}  // namespace
}  // namespace mivo
