// The corrective A-B-C labels of a stretch between counts, the labels after
// a short count, complex waves, and the search for the best complete impulse.
#include <gtest/gtest.h>

#include <chrono>

#include "elliottwave/CorrectivePoints.h"
#include "hilites/TurningPointHiLite.h"
#include "tests/elliottwave/WaveFixtures.h"

namespace mivo {
namespace {

using test::Day;
using test::TTurn;

std::vector<int> Labels(const TABCPointDescList& List) {
  std::vector<int> labels;
  for (int i = 0; i < List.Count(); ++i) labels.push_back(List.GetItem(i)->Label);
  return labels;
}

TEST(AbcLabeller, GoesABCFromOneOrBFromTwo) {
  TAbcLabeller a;
  std::vector<int> got;
  for (int i = 0; i < 7; ++i) got.push_back(a.Next());
  EXPECT_EQ(got, (std::vector<int>{7, 8, 9, 7, 8, 9, 7}));
  TAbcLabeller b(2);
  got.clear();
  for (int i = 0; i < 4; ++i) got.push_back(b.Next());
  EXPECT_EQ(got, (std::vector<int>{8, 9, 7, 8}));
  EXPECT_EQ(HigherCompression(dcDaily, dcMonthly), dcWeekly);
  EXPECT_EQ(HigherCompression(dcWeekly, dcDaily), dcMonthly);
  EXPECT_EQ(HigherCompression(dcMonthly, dcDaily), dcQuarterly);
  EXPECT_EQ(HigherCompression(dcYearly, dcDaily), dcDaily);
}

// A daily zig-zag: troughs and peaks 25 days apart, each a little higher.
class AbcRanges : public ::testing::Test {
protected:
  void SetUp() override {
    std::vector<test::TBarRow> bars;
    for (int d = 0; d < 320; ++d) {
      const int leg = d / 25, step = d % 25;
      const double base = 100 + 10 * leg;
      const double close = leg % 2 == 0 ? base + 2 * step : base + 50 - 2 * step;
      bars.push_back({close, close + 1, close - 1, close});
    }
    Price = test::PriceSeries(bars);
    Higher = test::Turns({});
    Owner.Price = Price.get();
    Owner.Higher = Higher.get();
    Owner.TurningHiLite = &TurningPoints;
    Search = std::make_unique<TCorrectiveSearch>(Owner);
    // The weekly turning points the ranges are built on.
    Search->ScanTurningPoints(dcWeekly, 3, true, Day(0), Day(319));
    Turns = Search->Work;
  }
  // The first turning point of the kind (1 peak, 0 trough).
  int FirstOfKind(double Direction) const {
    for (std::size_t i = 0; i < Turns.size(); ++i)
      if (Turns[i].Direction == Direction) return static_cast<int>(i);
    return -1;
  }

  std::unique_ptr<TSeriesData> Price, Higher;
  TTurningPointHiLite TurningPoints;
  test::TFakeOwner Owner;
  std::unique_ptr<TCorrectiveSearch> Search;
  std::vector<wavedata::TTurnRecord> Turns;
};

TEST_F(AbcRanges, TheScanAlternatesPeaksAndTroughs) {
  ASSERT_GE(Turns.size(), 7u);
  for (std::size_t i = 1; i < Turns.size(); ++i) EXPECT_NE(Turns[i].Direction, Turns[i - 1].Direction) << i;
}

TEST_F(AbcRanges, TwoInteriorPointsOfATroughToPeakRangeAreAAndB) {
  const int t = FirstOfKind(0);
  ASSERT_GE(t, 0);
  ASSERT_GT(Turns.size(), static_cast<std::size_t>(t + 3));
  TABCRange range(Turns[t].Date, Turns[t + 3].Date);
  Search->FindAbcPoints(range);
  ASSERT_EQ(Labels(range.Points), (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(range.Points.GetItem(0)->Date, Turns[t + 1].Date);
  EXPECT_EQ(range.Points.GetItem(0)->Direction, 1);
  EXPECT_EQ(range.Points.GetItem(1)->Date, Turns[t + 2].Date);
  EXPECT_EQ(range.Points.GetItem(2)->Date, Turns[t + 3].Date);
  EXPECT_EQ(range.Points.GetItem(2)->Price, Turns[t + 3].Value);
  EXPECT_EQ(Search->ScanDate, range.EndDate);
  EXPECT_EQ(Price->CurrentDate(), range.EndDate);
}

TEST_F(AbcRanges, ThreePeaksAndTwoTroughsBetweenTroughsEndWithACAtTheRangesEnd) {
  const int t = FirstOfKind(0);
  ASSERT_GT(Turns.size(), static_cast<std::size_t>(t + 6));
  TABCRange range(Turns[t].Date, Turns[t + 6].Date);
  Search->FindAbcPoints(range);
  ASSERT_EQ(Labels(range.Points), (std::vector<int>{7, 8, 9, 7, 8, 9}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(range.Points.GetItem(i)->Date, Turns[t + 1 + i].Date) << i;
  // The last interior point is a peak: C is a trough at the end bar's Low.
  const TABCPointDesc& c = *range.Points.GetItem(5);
  EXPECT_EQ(c.Date, range.EndDate);
  EXPECT_EQ(c.Direction, 0);
  Price->Locate(range.EndDate);
  EXPECT_EQ(c.Price, Price->GetValueByName("Low"));
}

TEST_F(AbcRanges, FourPeaksAndThreeTroughsBetweenTroughsTakeTheHigherOfTheFirstTwoPeaksAsA) {
  const int t = FirstOfKind(0);
  ASSERT_GT(Turns.size(), static_cast<std::size_t>(t + 8));
  TABCRange range(Turns[t].Date, Turns[t + 8].Date);
  Search->FindAbcPoints(range);
  // The peaks rise: the second is A; from the trough after it B, C, A, B; the end point C.
  ASSERT_EQ(Labels(range.Points), (std::vector<int>{7, 8, 9, 7, 8, 9}));
  EXPECT_EQ(range.Points.GetItem(0)->Date, Turns[t + 3].Date);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(range.Points.GetItem(i)->Date, Turns[t + 3 + i].Date) << i;
  EXPECT_EQ(range.Points.GetItem(5)->Date, Turns[t + 8].Date);
}

TEST_F(AbcRanges, ARangeWhoseEndsAreNoTurningPointsOnlyMovesTheScanDate) {
  TABCRange range(Day(3), Day(61));
  Search->ScanDate = Day(1);
  Search->FindAbcPoints(range);
  EXPECT_EQ(range.Points.Count(), 0);
  EXPECT_EQ(Search->ScanDate, Day(61));
  EXPECT_EQ(Price->CurrentDate(), Day(61));
}

TEST(CollectAbcPoints, LabelsTheTypeOneTurningPointsAfterAShortCountUpToTheScanDate) {
  // "Type" is the last column; Turns() writes 0 there, so build the rows here.
  auto higher = test::Table({"Status", "Direction1", "Value1", "Type"}, {{2, {1, 1, 120, 1}},
                                                                         {4, {1, 0, 110, 0}},
                                                                         {5, {2, 0.9, 105, 1}},
                                                                         {7, {1, 1, 130, 1}},
                                                                         {9, {1, 0, 100, 1}},
                                                                         {12, {1, 1, 140, 1}}});
  test::TFakeOwner owner;
  owner.Higher = higher.get();
  TCorrectiveSearch search(owner);
  search.ScanDate = Day(9);
  TElliottWave wave;
  test::SetPoints(wave, 1, {{0, 100}, {2, 120}});
  TABCPointDescList descs;
  descs.Add(std::make_unique<TABCPointDesc>(0, Day(1), 7, 1));
  search.CollectAbcPoints(wave.Points, descs);
  ASSERT_EQ(Labels(descs), (std::vector<int>{7, 8, 9, 7}));
  EXPECT_EQ(descs.GetItem(0)->Date, Day(2));
  EXPECT_EQ(descs.GetItem(1)->Date, Day(5));
  EXPECT_EQ(descs.GetItem(1)->Direction, 0);  // truncated
  EXPECT_EQ(descs.GetItem(3)->Date, Day(9));
  EXPECT_EQ(descs.GetItem(3)->Price, 100);
  // Only after counts of 2 or 3 points.
  test::SetPoints(wave, 1, {{0, 100}, {2, 120}, {4, 110}, {7, 130}});
  search.CollectAbcPoints(wave.Points, descs);
  EXPECT_EQ(descs.Count(), 0);
}

TEST(CollectAbcPoints, DayAfterDayTheSameAsCollectedAfreshAndEarlierListsKeepTheirs) {
  auto higher = test::Table({"Status", "Direction1", "Value1", "Type"}, {{2, {1, 1, 120, 1}},
                                                                         {4, {1, 0, 110, 0}},
                                                                         {5, {2, 0, 105, 1}},
                                                                         {7, {1, 1, 130, 1}},
                                                                         {9, {1, 0, 100, 1}},
                                                                         {12, {1, 1, 140, 1}}});
  test::TFakeOwner owner;
  owner.Higher = higher.get();
  TCorrectiveSearch daily(owner);
  TElliottWave wave;
  test::SetPoints(wave, 1, {{0, 100}, {2, 120}});
  std::vector<TABCPointDescList> kept;
  for (int day = 2; day <= 13; ++day) {
    daily.ScanDate = Day(day);
    kept.emplace_back();
    daily.CollectAbcPoints(wave.Points, kept.back());
  }
  // Each day's list as a search that never collected before finds it.
  for (int day = 2; day <= 13; ++day) {
    TCorrectiveSearch fresh(owner);
    fresh.ScanDate = Day(day);
    TABCPointDescList expected;
    fresh.CollectAbcPoints(wave.Points, expected);
    const TABCPointDescList& got = kept[static_cast<std::size_t>(day - 2)];
    ASSERT_EQ(Labels(got), Labels(expected)) << day;
    for (int i = 0; i < got.Count(); ++i) EXPECT_EQ(got.GetItem(i)->Date, expected.GetItem(i)->Date) << day;
  }
  EXPECT_EQ(Labels(kept.back()), (std::vector<int>{7, 8, 9, 7, 8}));
  // A list that does not end the points it shares goes on from its own copy.
  TABCPointDescList early = kept[3];
  early.Add(TABCPointDesc(1, Day(6), 9, 1));
  EXPECT_EQ(Labels(early), (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(Labels(kept[3]), (std::vector<int>{7, 8}));
  EXPECT_EQ(Labels(kept.back()), (std::vector<int>{7, 8, 9, 7, 8}));
  // A new start (point 1 moved) collects afresh.
  test::SetPoints(wave, 1, {{0, 100}, {5, 105}});
  daily.ScanDate = Day(13);
  TABCPointDescList moved;
  daily.CollectAbcPoints(wave.Points, moved);
  EXPECT_EQ(Labels(moved), (std::vector<int>{7, 8, 9, 7}));
  EXPECT_EQ(moved.GetItem(0)->Date, Day(5));
}

TEST(IsComplexBetween, ASameDegreeTurningPointOfTheComplexLevelInsideTheWave) {
  auto same = test::Turns({{3, 2, 1, 115}, {6, 3, 0, 112}, {8, 4, 1, 125}});
  test::TFakeOwner owner;
  owner.Same = same.get();
  TCorrectiveSearch search(owner);
  TElliottWave wave;
  test::SetPoints(wave, 1, {{0, 100}, {6, 120}, {8, 110}, {12, 130}});
  search.ComplexLevel = 3;
  EXPECT_FALSE(search.IsComplexBetween(wave, 1));  // day 6 is not strictly inside
  EXPECT_FALSE(search.IsComplexBetween(wave, 2));  // day 8 neither
  EXPECT_FALSE(search.IsComplexBetween(wave, 3));
  search.ComplexLevel = 2;
  EXPECT_TRUE(search.IsComplexBetween(wave, 1));
  EXPECT_FALSE(search.IsComplexBetween(wave, 4));  // no point 4
  same->SetDateLimits(Day(7), Day(20));  // limits are cleared first
  EXPECT_TRUE(search.IsComplexBetween(wave, 1));
}

// Candidate impulses from higher-degree turning points.
class Impulses : public ::testing::Test {
protected:
  void Build(const std::vector<TTurn>& Turns, std::vector<double> Osc, int Bars = 14) {
    std::vector<test::TBarRow> bars(static_cast<std::size_t>(Bars), test::TBarRow{20, 21, 19, 20});
    for (const TTurn& t : Turns) bars[static_cast<std::size_t>(t.DayIndex)] = {t.Value, t.Value, t.Value, t.Value};
    Price = test::PriceSeries(bars);
    Higher = test::Turns(Turns);
    Osc.resize(static_cast<std::size_t>(Bars), 0);
    OscData = test::Oscillator(Osc);
    Owner.Price = Price.get();
    Owner.Higher = Higher.get();
    Owner.Osc = OscData.get();
    Same = test::Turns({});
    Owner.Same = Same.get();
    Search = std::make_unique<TCorrectiveSearch>(Owner);
  }
  std::unique_ptr<TSeriesData> Price, Higher, OscData, Same;
  test::TFakeOwner Owner;
  std::unique_ptr<TCorrectiveSearch> Search;
};

// Up 10, 20, 15, 35, 30, 40 on days 0, 2, 4, 8, 10, 12, as in the rules' tests.
const std::vector<TTurn> kUpTurns = {{0, 1, 0, 10}, {2, 1, 1, 20}, {4, 1, 0, 15},
                                     {8, 1, 1, 35}, {10, 1, 0, 30}, {12, 1, 1, 40}};
const std::vector<double> kOscUp = {0, 0, 0, 0, 0, 4, 10, 8, 6, 5, 3, 2, 1};

TEST_F(Impulses, SixTurningPointsMakeTheImpulse) {
  Build(kUpTurns, kOscUp);
  Price->Locate(Day(5));
  TWavePoints target;
  Search->FindBestImpulse(target, Day(0), Day(12));
  ASSERT_EQ(target.Count(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(target.GetItem(i)->PointDate, Day(kUpTurns[i].DayIndex)) << i;
    EXPECT_EQ(target.GetItem(i)->Value, kUpTurns[i].Value) << i;
  }
  EXPECT_EQ(target.GetItem(3)->Length, 20);
  EXPECT_EQ(Price->CurrentDate(), Day(5));  // the price data is put back
}

TEST_F(Impulses, FewerThanSixCandidatesEmptyTheTarget) {
  Build({kUpTurns.begin(), kUpTurns.end() - 1}, kOscUp);
  TWavePoints target;
  target.Add(std::make_unique<TElliottWavePoint>(Day(1)));
  Search->FindBestImpulse(target, Day(0), Day(12));
  EXPECT_EQ(target.Count(), 0);
}

TEST_F(Impulses, AWaveTwoBelowPointZeroStopsTheSearchThere) {
  std::vector<TTurn> turns = kUpTurns;
  turns[2].Value = 8;
  Build(turns, kOscUp);
  Search->ScanDate = Day(0);
  TWavePoints target;
  Search->FindBestImpulse(target, Day(0), Day(12));
  EXPECT_EQ(target.Count(), 0);
  EXPECT_EQ(Search->ScanDate, Day(4));
}

TEST_F(Impulses, ThirtyCandidatePointsFinishAndKeepTheBestScore) {
  // A rising zig-zag of 30 turning points.
  std::vector<TTurn> turns;
  std::vector<double> osc;
  for (int i = 0; i < 30; ++i) {
    const double v = i % 2 == 0 ? 10 + 2.0 * i : 18 + 2.5 * i;
    turns.push_back({i * 2, 1.0 + i % 3, i % 2 == 0 ? 0.0 : 1.0, v});
  }
  for (int d = 0; d < 60; ++d) osc.push_back(std::sin(d / 5.0) * 10);
  Build(turns, osc, 60);
  TWavePoints candidates;
  Search->BuildCandidatePoints(candidates, false, Day(0), Day(58));
  ASSERT_EQ(candidates.Count(), 30);
  TElliottWaves waves;
  const auto started = std::chrono::steady_clock::now();
  Search->EnumerateImpulses(candidates, waves);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  RecordProperty("EnumerateSeconds", std::to_string(seconds));
  std::cout << "30 candidates: " << waves.Count() << " impulses in " << seconds << " s\n";
  if (waves.Count() > 0) {
    double best = waves.GetItem(0)->Score;
    for (int i = 1; i < waves.Count(); ++i) best = std::max(best, waves.GetItem(i)->Score);
    TWavePoints target;
    Search->FindBestImpulse(target, Day(0), Day(58));
    ASSERT_EQ(target.Count(), 6);
    waves.Sort();
    EXPECT_EQ(waves.GetItem(waves.Count() - 1)->Score, best);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(target.GetItem(i)->PointDate, waves.GetItem(waves.Count() - 1)->Point(i)->PointDate) << i;
  }
}

}  // namespace
}  // namespace mivo
