// The impulse rules, the score and the re-count of wave 2 on hand-built counts.
#include <gtest/gtest.h>

#include <functional>

#include "elliottwave/ElliottWaveRules.h"
#include "tests/elliottwave/WaveFixtures.h"

namespace mivo {
namespace {

using test::Day;
using test::TPointAt;
using test::TTurn;

enum TRule { rPrice, rTurningPoint, rStatus, rOscillator };

struct TCountCase {
  const char* name;
  TRule rule;
  std::uint8_t trend;
  std::vector<TPointAt> points;
  std::vector<TTurn> turns;
  std::vector<double> oscillator;  // by day from day 0
  std::function<void(TElliottWave&)> adjust;
  bool holds;
};

bool Apply(const TCountCase& c) {
  auto turns = test::Turns(c.turns);
  auto osc = test::Oscillator(c.oscillator);
  TElliottWave w;
  w.HigherTurningPoints = turns.get();
  w.Oscillator = osc.get();
  test::SetPoints(w, c.trend, {});
  for (std::size_t i = 0; i < c.points.size(); ++i) {
    auto point = std::make_unique<TElliottWavePoint>(Day(c.points[i].DayIndex));
    point->Value = c.points[i].Value;
    if (i > 0) point->Length = std::fabs(c.points[i].Value - c.points[i - 1].Value);
    w.Points.Add(std::move(point));
  }
  if (c.adjust) c.adjust(w);
  switch (c.rule) {
    case rPrice: return PriceRules(w);
    case rTurningPoint: return TurningPointRules(w);
    case rStatus: return StatusRules(w);
    case rOscillator: return OscillatorRule(w);
  }
  return false;
}

// Up: 10, 20, 15, 35, 30, 40 on days 0, 2, 4, 8, 10, 12.
const std::vector<TPointAt> kUp = {{0, 10}, {2, 20}, {4, 15}, {8, 35}, {10, 30}, {12, 40}};
const std::vector<TPointAt> kUp5 = {{0, 10}, {2, 20}, {4, 15}, {8, 35}, {10, 30}};
// Down: 40, 30, 35, 15, 20 on days 0, 2, 4, 8, 10.
const std::vector<TPointAt> kDown5 = {{0, 40}, {2, 30}, {4, 35}, {8, 15}, {10, 20}};
// Wave 3 from day 5 to day 8: maximum 10, minimum 4; day 10 is point 4.
const std::vector<double> kOscUp = {0, 0, 0, 0, 0, 4, 10, 8, 6, 5, 3, 2, 1};
const std::vector<double> kOscDown = {0, 0, 0, 0, 0, -4, -10, -8, -6, -5, -3, -2, -1};

TEST(ElliottWaveRules, EdgeCasesOfHandBuiltCounts) {
  auto status = [](int point, double value) {
    return [=](TElliottWave& w) { w.Point(point)->Status = value; };
  };
  auto oscAt4 = [](std::vector<double> osc, double value) {
    osc[10] = value;
    return osc;
  };
  const TCountCase cases[] = {
      {"two points need no lengths", rPrice, 1, {{0, 10}, {2, 20}}, {}, {}, nullptr, true},
      {"three points with L2 equal to L1", rPrice, 1, {{0, 10}, {2, 20}, {4, 10}}, {}, {}, nullptr, false},
      {"three points with L2 below L1", rPrice, 1, {{0, 10}, {2, 20}, {4, 11}}, {}, {}, nullptr, true},
      {"wave 4 into wave 1", rPrice, 1, {{0, 10}, {2, 20}, {4, 15}, {8, 25}, {10, 18}}, {}, {}, nullptr, false},
      {"L4 equal to L3", rPrice, 1, {{0, 10}, {2, 20}, {4, 15}, {8, 35}, {10, 15}}, {}, {}, nullptr, false},
      {"six points, wave 3 longest", rPrice, 1, kUp, {}, {}, nullptr, true},
      {"ties make wave 3 the shortest", rPrice, 1, {{0, 10}, {2, 20}, {4, 15}, {8, 25}, {10, 22}, {12, 40}}, {}, {},
       nullptr, false},
      {"up: a higher turning point above V1 in waves 1-2", rTurningPoint, 1, kUp5, {{3, 1, 1, 21}}, {}, nullptr, false},
      {"up: one at V1 passes", rTurningPoint, 1, kUp5, {{3, 1, 1, 20}}, {}, nullptr, true},
      {"up: the record on P0's own date is skipped", rTurningPoint, 1, kUp5, {{0, 1, 1, 50}}, {}, nullptr, true},
      {"up: below V2 in waves 2-3", rTurningPoint, 1, kUp5, {{6, 1, 0, 14}}, {}, nullptr, false},
      {"up: above V3 before P4", rTurningPoint, 1, kUp5, {{9, 1, 1, 36}}, {}, nullptr, false},
      {"up: wave 5 below V4", rTurningPoint, 1, kUp, {{11, 1, 0, 29}}, {}, nullptr, false},
      {"up: wave 5 above V5", rTurningPoint, 1, kUp, {{11, 1, 1, 41}}, {}, nullptr, false},
      {"down: Value1 0 inside wave 3 is not compared", rTurningPoint, 0, kDown5, {{6, 2, 0, 0}}, {}, nullptr, true},
      {"down: a positive one below V3 fails", rTurningPoint, 0, kDown5, {{6, 2, 0, 10}}, {}, nullptr, false},
      {"down: above V2 in waves 2-3", rTurningPoint, 0, kDown5, {{6, 2, 1, 36}}, {}, nullptr, false},
      {"undecided trend takes the down rules", rTurningPoint, 2, kDown5, {{6, 2, 0, 10}}, {}, nullptr, false},
      {"stronger turning points on both sides of V1", rStatus, 1, kUp5, {{5, 2, 0, 19}, {6, 2, 1, 21}}, {},
       status(1, 1), false},
      {"only on one side", rStatus, 1, kUp5, {{5, 2, 0, 19}, {6, 2, 1, 19.5}}, {}, status(1, 1), true},
      {"not stronger than P1", rStatus, 1, kUp5, {{5, 1, 0, 19}, {6, 1, 1, 21}}, {}, status(1, 1), true},
      {"P1 of status 4 is not checked", rStatus, 1, kUp5, {{5, 4, 0, 19}, {6, 4, 1, 21}}, {}, status(1, 4), true},
      {"four points are not checked", rStatus, 1, {{0, 10}, {2, 20}, {4, 15}, {8, 35}}, {{5, 2, 0, 19}, {6, 2, 1, 21}},
       {}, status(1, 1), true},
      {"wave 5 crossing V3 both ways", rStatus, 1, {{0, 10}, {2, 20}, {4, 15}, {8, 35}, {10, 30}, {14, 40}},
       {{11, 2, 0, 34}, {12, 2, 1, 36}}, {}, status(3, 1), false},
      {"the same in wave 3 of six points", rStatus, 1, {{0, 10}, {2, 20}, {4, 15}, {8, 35}, {10, 30}, {14, 40}},
       {{5, 2, 0, 19}, {6, 2, 1, 21}}, {}, status(1, 1), false},
      {"30 per cent exactly passes (max 10, O 3)", rOscillator, 1, kUp5, {}, kOscUp, nullptr, true},
      {"above 30 per cent fails", rOscillator, 1, kUp5, {}, oscAt4(kOscUp, 3.5), nullptr, false},
      {"wave 4 short of 20 per cent", rOscillator, 1, {{0, 10}, {2, 20}, {4, 15}, {8, 35}, {10, 32}}, {}, kOscUp,
       nullptr, false},
      {"four points cannot pass", rOscillator, 1, {{0, 10}, {2, 20}, {4, 15}, {8, 35}}, {}, kOscUp, nullptr, false},
      {"down: O at minimum less 70 per cent passes", rOscillator, 0, kDown5, {}, kOscDown, nullptr, true},
      {"down: O below it fails", rOscillator, 0, kDown5, {}, oscAt4(kOscDown, -3.5), nullptr, false},
      {"undecided trend fails", rOscillator, 2, kDown5, {}, kOscDown, nullptr, false},
  };
  for (const TCountCase& c : cases) EXPECT_EQ(Apply(c), c.holds) << c.name;
}

TEST(ElliottWaveRules, OscillatorRuleSetsWave3ExtremesAndPutsTheDataBack) {
  auto osc = test::Oscillator(kOscUp);
  TElliottWave w;
  w.Oscillator = osc.get();
  test::SetPoints(w, 1, {{0, 10}, {2, 20}, {4, 15}, {8, 35}, {10, 30}});
  osc->Locate(Day(1));
  EXPECT_TRUE(OscillatorRule(w));
  EXPECT_EQ(w.Point(3)->OscillatorMax, 10);
  EXPECT_EQ(w.Point(3)->OscillatorMin, 4);
  EXPECT_EQ(osc->CurrentDate(), Day(1));
  w.TruncatePoints(4);  // four points cannot be an impulse: the oscillator rule needs point 4
  EXPECT_TRUE(PriceRules(w) && TurningPointRules(w) && StatusRules(w));
  EXPECT_FALSE(IsValidImpulse(w));
}

TEST(ElliottWaveRules, Wave4Retraces20OfWave3) {
  TElliottWave w;
  test::SetPoints(w, 1, {{0, 10}, {2, 20}, {4, 15}, {8, 35}});
  struct Case {
    double price;
    bool holds;
  };
  for (const Case& c : {Case{31, true},     // exactly 20 per cent
                        Case{31.5, false},  // 17.5
                        Case{15, false},    // D equal to R: 0
                        Case{10, true},     // beyond point 2
                        Case{35, false}})
    EXPECT_EQ(Wave4Retraces20(w, c.price), c.holds) << c.price;
  test::SetPoints(w, 1, {{0, 10}, {2, 20}, {4, 35}, {8, 35}});
  EXPECT_FALSE(Wave4Retraces20(w, 30));  // no wave 3
}

double Score(std::vector<TPointAt> points, const std::vector<TTurn>& turns = {}, const std::vector<double>& osc = {},
             double p4Oscillator = 0) {
  auto t = test::Turns(turns);
  auto o = test::Oscillator(osc);
  TElliottWave w;
  w.HigherTurningPoints = t.get();
  w.Oscillator = o.get();
  test::SetPoints(w, 1, {});
  for (std::size_t i = 0; i < points.size(); ++i) {
    auto p = std::make_unique<TElliottWavePoint>(Day(points[i].DayIndex));
    p->Value = points[i].Value;
    p->Direction = i % 2 == 1 ? 1 : 0;
    if (i > 0) p->Length = std::fabs(points[i].Value - points[i - 1].Value);
    w.Points.Add(std::move(p));
  }
  if (w.PointCount() > 4) w.Point(4)->OscillatorValue = p4Oscillator;
  ScoreCount(w);
  return w.Score;
}

TEST(ElliottWaveRules, ScoreSteps) {
  EXPECT_EQ(Score({{0, 10}, {2, 20}, {4, 15}}), 1);
  EXPECT_EQ(Score({{0, 10}, {2, 20}, {4, 16}}), 0);  // L2 exactly 0.4 x L1
  EXPECT_EQ(Score({{0, 10}, {2, 20}, {4, 13}}), 0);  // exactly 0.7 x L1
  EXPECT_EQ(Score({{0, 10}, {2, 20}, {2, 15}, {8, 35}}), 0);  // two points share a date
  EXPECT_EQ(Score({{0, 10}, {2, 20}, {4, 15}, {8, 35}}), 6);  // 1 + 2 + 3
  EXPECT_EQ(Score({{0, 10}, {2, 20}, {4, 15}, {8, 29}}), 4);  // L3 14 is not above 1.4 x L1
  EXPECT_EQ(Score({{0, 10}, {2, 20}, {4, 15}, {8, 35}, {10, 30}}), 7);

  // Six points: 1 + 2 + 3 + 1 from the lengths, then the oscillator steps.
  const std::vector<TTurn> turns = {{1, 1, 1, 18}, {3, 1, 0, 14}, {6, 1, 0, 22}, {11, 1, 0, 31}};
  //                            day: 0  1  2  3  4  5  6  7  8   9  10 11 12
  const std::vector<double> osc = {1, 2, 3, 0, 4, 6, 5, 8, 10, 6, 2, 3, 4};
  EXPECT_EQ(Score(kUp, turns, osc, 2), 12);
  auto with = [&](int day, double value) {
    std::vector<double> o = osc;
    o[static_cast<std::size_t>(day)] = value;
    return o;
  };
  // Step 7: a trough of wave 5's span with the oscillator below point 4's.
  EXPECT_EQ(Score(kUp, turns, with(11, 1), 2), 9);
  // The first trough after point 0 (day 3) is stepped over.
  EXPECT_EQ(Score(kUp, turns, with(3, -5), 2), 12);
  // Step 8: the oscillator above its wave-3/4 high on day 12 (or day 1).
  EXPECT_EQ(Score(kUp, turns, with(12, 11), 2), 10);
  EXPECT_EQ(Score(kUp, turns, with(1, 10.5), 2), 10);
  // Statuses of points 1 to 4 add.
  auto t = test::Turns(turns);
  auto o = test::Oscillator(osc);
  TElliottWave w;
  w.HigherTurningPoints = t.get();
  w.Oscillator = o.get();
  test::SetPoints(w, 1, {{0, 10}, {2, 20}, {4, 15}, {8, 35}, {10, 30}, {12, 40}});
  w.Point(4)->OscillatorValue = 2;
  for (int i = 0; i < 6; ++i) w.Point(i)->Status = 1;
  ScoreCount(w);
  EXPECT_EQ(w.Score, 16);
}

struct TRecount {
  std::unique_ptr<TSeriesData> turns = test::Turns({});
  std::unique_ptr<TSeriesData> osc = test::Oscillator(std::vector<double>(12, 0));
  TElliottWave wave;
  TRecount(std::initializer_list<TPointAt> points, const std::vector<TTurn>& t) {
    turns = test::Turns(t);
    wave.HigherTurningPoints = turns.get();
    wave.Oscillator = osc.get();
    test::SetPoints(wave, 1, points);
  }
};

TEST(ElliottWaveRules, ReCountWave2TakesTheBestHigherScoringPairWithALongerWave3) {
  const std::vector<TTurn> turns = {{3, 1, 1, 18}, {5, 1, 0, 14}, {7, 2, 1, 25}, {8, 2, 0, 21}};
  {
    // The count scores 5; the turning points on days 3 and 5 make a
    // four-point count of 8 (checked without the oscillator rule), days 7
    // and 8 one of 7.
    TRecount r({{0, 10}, {2, 20}, {4, 12}, {10, 40}}, turns);
    ReCountWave2(r.wave);
    EXPECT_EQ(r.wave.Score, 5);
    EXPECT_EQ(r.wave.Point(1)->PointDate, Day(3));
    EXPECT_EQ(r.wave.Point(1)->Value, 18);
    EXPECT_EQ(r.wave.Point(1)->Status, 1);
    EXPECT_EQ(r.wave.Point(2)->PointDate, Day(5));
    EXPECT_EQ(r.wave.Point(2)->Value, 14);
    EXPECT_EQ(r.wave.Point(3)->Length, 26);
    EXPECT_EQ(r.wave.Point(3)->PointDate, Day(10));
  }
  {
    // A count that already scores higher keeps its points.
    TRecount r({{0, 10}, {2, 20}, {4, 12}, {10, 40}}, turns);
    r.wave.Point(1)->Status = 10;
    ReCountWave2(r.wave);
    EXPECT_EQ(r.wave.Point(1)->PointDate, Day(2));
    EXPECT_EQ(r.wave.Point(2)->PointDate, Day(4));
    EXPECT_EQ(r.wave.Point(3)->Length, 28);
  }
  {
    // A higher-scoring candidate whose wave 3 is not longer than its wave 1.
    TRecount r({{0, 10}, {2, 20}, {4, 19}, {10, 24}}, {{3, 3, 1, 30}, {5, 3, 0, 15}});
    ReCountWave2(r.wave);
    EXPECT_EQ(r.wave.Score, 0);
    EXPECT_EQ(r.wave.Point(1)->Value, 20);
    EXPECT_EQ(r.wave.Point(2)->Value, 19);
    EXPECT_EQ(r.wave.Point(3)->Length, 5);
  }
  {
    // No turning points to try: only wave 3's length is set.
    TRecount r({{0, 10}, {2, 20}, {4, 12}, {10, 40}}, {});
    r.wave.Point(3)->Length = 0;
    ReCountWave2(r.wave);
    EXPECT_EQ(r.wave.Point(1)->Value, 20);
    EXPECT_EQ(r.wave.Point(3)->Length, 28);
  }
}

}  // namespace
}  // namespace mivo
