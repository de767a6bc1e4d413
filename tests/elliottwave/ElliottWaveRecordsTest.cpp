// Wave points and their bands, the alternative counts and the walk-backwards
// snapshots.
#include <gtest/gtest.h>

#include "elliottwave/ElliottWave.h"
#include "tests/elliottwave/WaveFixtures.h"

namespace mivo {
namespace {

using test::Day;

TEST(ElliottWavePoint, ChannelValueNeedsABandAndAValidSideAndWave) {
  TElliottWavePoint never(Day(0));
  for (std::uint8_t side : {0, 1})
    for (int wave = 0; wave <= 6; ++wave) {
      EXPECT_EQ(never.ChannelValue1(side, wave, 3), -1) << int(side) << " " << wave;
      EXPECT_EQ(never.ChannelValue2(side, wave, 3), -1) << int(side) << " " << wave;
    }
  TElliottWavePoint p(Day(0));
  p.StdDevUpper1 = 12;
  p.StdDevLower1 = 8;
  p.StdDevSlope1 = 0.5;
  p.StdDevUpper2 = 14;
  p.StdDevLower2 = 6;
  p.StdDevSlope2 = -1;
  struct Case {
    std::uint8_t side;
    int wave;
    double level1, level2;
  };
  // Waves 2 and 4 run against the trend: side 0 is their lower band.
  for (const Case& c : {Case{0, 1, 14, 10}, Case{1, 1, 10, 2}, Case{0, 2, 10, 2}, Case{1, 2, 14, 10},
                        Case{0, 3, 14, 10}, Case{0, 4, 10, 2}, Case{1, 4, 14, 10}, Case{1, 5, 10, 2},
                        Case{2, 3, -1, -1}, Case{0, 0, -1, -1}, Case{0, 6, -1, -1}}) {
    EXPECT_EQ(p.ChannelValue1(c.side, c.wave, 4), c.level1) << int(c.side) << " " << c.wave;
    EXPECT_EQ(p.ChannelValue2(c.side, c.wave, 4), c.level2) << int(c.side) << " " << c.wave;
  }
  // One band above 0 is enough.
  TElliottWavePoint lowerOnly(Day(0));
  lowerOnly.StdDevLower1 = 5;
  EXPECT_EQ(lowerOnly.ChannelValue1(0, 3, 2), 0);
  EXPECT_EQ(lowerOnly.ChannelValue1(1, 3, 2), 5);
}

TEST(ElliottWavePoint, CreateCloneAndAssignKeepComplexApart) {
  TElliottWavePoint p(Day(4));
  EXPECT_EQ(p.PlacedDate, Day(4));
  EXPECT_EQ(p.PointDate, Day(4));
  EXPECT_EQ(p.Value, 0);
  p.Value = 12.5;
  p.Direction = 1;
  p.AreaValue = 1.5;
  p.VolValue = 0.25;
  p.ConfirmBars = 3;
  p.Complex = true;
  EXPECT_EQ(p.TotalValue(), 1.75);
  TElliottWavePoint target(Day(9));
  target.Assign(p);
  EXPECT_FALSE(target.Complex);
  EXPECT_EQ(target.Value, 12.5);
  EXPECT_EQ(target.PointDate, Day(4));
  EXPECT_EQ(target.ConfirmBars, 3);
  TElliottWavePoint complexTarget(Day(9));
  complexTarget.Complex = true;
  complexTarget.Assign(TElliottWavePoint(Day(1)));
  EXPECT_TRUE(complexTarget.Complex);
  std::unique_ptr<TElliottWavePoint> clone = p.Clone();
  EXPECT_FALSE(clone->Complex);
  EXPECT_EQ(clone->VolValue, 0.25);
}

TEST(WavePoints, AddCloneCopyFromAndIndexOfDate) {
  TWavePoints points;
  TElliottWavePoint given(Day(2));
  given.Value = 7;
  points.AddClone(given);
  points.Add(std::make_unique<TElliottWavePoint>(Day(5)));
  points.Add(std::make_unique<TElliottWavePoint>(Day(5)));
  given.Value = 8;  // the clone is apart
  EXPECT_EQ(points.GetItem(0)->Value, 7);
  EXPECT_EQ(points.IndexOfDate(Day(5)), 1);
  EXPECT_EQ(points.IndexOfDate(Day(3)), -1);
  TWavePoints copy;
  copy.Add(std::make_unique<TElliottWavePoint>(Day(9)));
  copy.CopyFrom(points);
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_NE(copy.GetItem(0), points.GetItem(0));
  EXPECT_EQ(copy.GetItem(0)->Value, 7);
  EXPECT_THROW(copy.GetItem(3), EListError);
}

TEST(ElliottWaves, AddScoresAndSortRunsLowestFirst) {
  TElliottWaves waves;
  // L1 10, L2 5: step 2 gives 1; statuses add.
  for (double status : {2.0, 0.0, 5.0}) {
    auto w = std::make_unique<TElliottWave>();
    test::SetPoints(*w, 1, {{0, 10}, {1, 20}, {2, 15}});
    w->Point(1)->Status = status;
    waves.Add(std::move(w));
  }
  EXPECT_EQ(waves.GetItem(0)->Score, 3);
  waves.Sort();
  EXPECT_EQ(waves.GetItem(0)->Score, 1);
  EXPECT_EQ(waves.GetItem(1)->Score, 3);
  EXPECT_EQ(waves.GetItem(2)->Score, 6);
  EXPECT_EQ(TElliottWaves::CompareScore(*waves.GetItem(2), *waves.GetItem(0)), 1);
  EXPECT_EQ(TElliottWaves::CompareScore(*waves.GetItem(0), *waves.GetItem(0)), 0);
}

TEST(ABCRecords, RangesOwnTheirPoints) {
  TABCRangeList ranges;
  ranges.Add(std::make_unique<TABCRange>(Day(1), Day(9)));
  TABCRange* r = ranges.GetItem(0);
  EXPECT_EQ(r->StartDate, Day(1));
  EXPECT_EQ(r->EndDate, Day(9));
  r->Points.Add(std::make_unique<TABCPointDesc>(1, Day(3), 7, 11.5));
  EXPECT_EQ(r->Points.GetItem(0)->Label, 7);
  EXPECT_EQ(r->Points.GetItem(0)->Price, 11.5);
  EXPECT_EQ(r->Points.GetItem(0)->Date, Day(3));
}

// Snapshot k: date, number of points (from FirstPoint, a day apart), settled.
struct TSnap {
  int DateIndex, PointCount, FirstPoint;
  bool Settled;
};

void Fill(TWalkBackwardsList& list, std::initializer_list<TSnap> snaps) {
  for (const TSnap& s : snaps) {
    TElliottWave wave;
    for (int i = 0; i < s.PointCount; ++i) wave.Points.Add(std::make_unique<TElliottWavePoint>(Day(s.FirstPoint + 10 * i)));
    const int at = list.AddSnapshot(wave, Day(s.DateIndex));
    list.GetItem(at)->Settled = s.Settled;
  }
}

TEST(WalkBackwardsList, AddUpdateAndDeleteFrom) {
  TWalkBackwardsList list;
  TElliottWave wave;
  test::SetPoints(wave, 1, {{0, 10}, {1, 20}});
  EXPECT_EQ(list.AddSnapshot(wave, Day(5)), 0);
  EXPECT_TRUE(list.GetItem(0)->Settled);
  EXPECT_EQ(list.GetItem(0)->Wave->PointCount(), 2);
  test::SetPoints(wave, 1, {{0, 10}, {1, 20}, {2, 15}});
  EXPECT_EQ(list.AddSnapshot(wave, Day(5)), 0);  // the date's entry: unchanged
  EXPECT_EQ(list.GetItem(0)->Wave->PointCount(), 2);
  list.UpdateSnapshot(wave, Day(5));
  EXPECT_EQ(list.GetItem(0)->Wave->PointCount(), 3);
  list.UpdateSnapshot(wave, Day(6));  // no entry: nothing
  EXPECT_EQ(list.Count(), 1);
  list.AddSnapshot(wave, Day(6));
  list.AddSnapshot(wave, Day(7));
  list.DeleteFrom(Day(9));  // no entry: unchanged
  EXPECT_EQ(list.Count(), 3);
  list.DeleteFrom(Day(6));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetItem(0)->Date, Day(5));
}

TEST(WalkBackwardsList, IndexOfDateGivesTheLaterOfTwoEntries) {
  TWalkBackwardsList list;
  TElliottWave wave;
  list.Add(std::make_unique<TWalkBackwardsWave>(wave, Day(1)));
  list.Add(std::make_unique<TWalkBackwardsWave>(wave, Day(2)));
  list.Add(std::make_unique<TWalkBackwardsWave>(wave, Day(2)));
  EXPECT_EQ(list.IndexOfDate(Day(2)), 2);
  EXPECT_EQ(list.IndexOfDate(Day(1)), 0);
  EXPECT_EQ(list.IndexOfDate(Day(3)), -1);
}

TEST(WalkBackwardsList, LastSettledCompleteAndIsDateUncoveredOverOneSnapshotList) {
  TWalkBackwardsList list;
  Fill(list, {{100, 6, 10, true},     // 0: six points, days 10..60
              {110, 0, 0, true},      // 1: empty
              {120, 3, 70, true},     // 2: days 70, 80, 90
              {130, 6, 100, false},   // 3: six points, not settled
              {140, 6, 150, true}});  // 4: six points, days 150..200
  struct Settled {
    int date, index;
  };
  for (const Settled& c : {Settled{140, 4}, Settled{130, 0}, Settled{120, 0}, Settled{110, 0}, Settled{100, 0},
                           Settled{125, -1}})
    EXPECT_EQ(list.LastSettledComplete(Day(c.date)), c.index) << c.date;
  TWalkBackwardsList incomplete;
  Fill(incomplete, {{100, 5, 10, true}, {110, 6, 20, false}});
  EXPECT_EQ(incomplete.LastSettledComplete(Day(110)), -1);

  struct Uncovered {
    double upper;
    int date;
    bool answer;
  };
  for (const Uncovered& c : {
           Uncovered{0, 85, true},            // no upper date: always uncovered
           Uncovered{-1, 85, true},
           Uncovered{Day(120), 85, false},    // inside the count of entry 2
           Uncovered{Day(120), 50, true},     // before entry 2's count, past the empty entry's (none)
           Uncovered{Day(120), 110, true},    // the empty entry's own date
           Uncovered{Day(120), 95, false},    // after entry 2's count: nothing below covers it
           Uncovered{Day(120), 70, false},    // entry 2's own first point is not inside it
           Uncovered{Day(140), 50, true},     // before every count, down to the empty entry
           Uncovered{Day(140), 120, false},   // inside entry 3's count
           Uncovered{Day(140), 95, false},    // boundary 100 from entry 3 ... entry 2 ends 90: not inside
           Uncovered{Day(125), 50, false},    // no entry of the upper date
           Uncovered{Day(100), 50, false},    // entry 0 is never visited
       }) {
    EXPECT_EQ(list.IsDateUncovered(c.upper, Day(c.date)), c.answer) << c.upper << " " << c.date;
  }
}

}  // namespace
}  // namespace mivo
