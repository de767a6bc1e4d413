// Counted waves: band values by date, copies and resets, bar counts and
// retracements.
#include <gtest/gtest.h>

#include <stdexcept>

#include "elliottwave/ElliottWave.h"
#include "tests/elliottwave/WaveFixtures.h"

namespace mivo {
namespace {

using test::Day;

TEST(DailyInfoList, SetValueFindsOrAppendsOneRecordPerExactDate) {
  TDailyInfoList list;
  list.SetValue(2, 7.5, Day(3));
  ASSERT_EQ(list.Count(), 1);
  const TDailyInfo* r = list.GetItem(0);
  EXPECT_EQ(r->Date, Day(3));
  for (int i = 0; i < TDailyInfo::kValueCount; ++i) EXPECT_EQ(r->GetValue(i), i == 2 ? 7.5 : 0) << i;
  list.SetValue(5, 1.25, Day(3));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetValue(5, Day(3)), 1.25);
  EXPECT_EQ(list.GetValue(3, Day(4)), 0);  // no record: 0
  // Insertion order, not date order; only the exact date matches.
  list.SetValue(0, 1, Day(1));
  EXPECT_EQ(list.GetItem(1)->Date, Day(1));
  EXPECT_EQ(list.IndexOfDate(Day(1)), 1);
  EXPECT_EQ(list.IndexOfDate(Day(1) + 0.5), -1);
  EXPECT_THROW(list.GetItem(0)->GetValue(6), EListError);
  TDailyInfoList copy;
  copy.SetValue(1, 9, Day(9));
  copy.CopyFrom(list);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.IndexOfDate(Day(9)), -1);
  EXPECT_EQ(copy.GetValue(2, Day(3)), 7.5);
}

TEST(ElliottWave, RetracementsFromThePointValues) {
  TElliottWave w;
  test::SetPoints(w, 1, {{0, 10}, {1, 20}, {2, 15}, {3, 35}, {4, 30}, {5, 40}});
  w.Point(1)->Retracement = 99;  // points 0 and 1 are not changed
  w.CalcRetracements();
  EXPECT_EQ(w.Point(0)->Retracement, 0);
  EXPECT_EQ(w.Point(1)->Retracement, 99);
  EXPECT_EQ(w.Point(2)->Retracement, 50);
  EXPECT_EQ(w.Point(3)->Retracement, 400);
  EXPECT_EQ(w.Point(4)->Retracement, 25);
  EXPECT_EQ(w.Point(5)->Retracement, 50);  // |40 - 30| of |35 - 15|
  struct Case {
    double p0, p1, p2, expected;
  };
  for (const Case& c : {Case{10, 20, 10, 0},    // equal lengths: 0, not 100
                        Case{10, 10, 15, 0},    // no wave before
                        Case{10, 20, 12, 80}}) {
    test::SetPoints(w, 1, {{0, c.p0}, {1, c.p1}, {2, c.p2}});
    w.CalcRetracements();
    EXPECT_EQ(w.Point(2)->Retracement, c.expected) << c.p0 << " " << c.p1 << " " << c.p2;
  }
}

TEST(ElliottWave, ContainsDateIsStrictOnBothEnds) {
  TElliottWave w;
  EXPECT_FALSE(w.ContainsDate(Day(1)));
  test::SetPoints(w, 1, {{2, 10}, {5, 20}, {8, 15}});
  for (auto [day, inside] : std::vector<std::pair<int, bool>>{{2, false}, {3, true}, {7, true}, {8, false}, {9, false}})
    EXPECT_EQ(w.ContainsDate(Day(day)), inside) << day;
}

TEST(ElliottWave, AssignCloneAndResetKeepTheOwnerApart) {
  auto higher = test::Turns({});
  auto osc = test::Oscillator({1, 2});
  auto data = test::CloseSeries({1, 2, 3});
  data->InitCompression(dcWeekly, 1);
  test::TFakeOwner owner;
  owner.Higher = higher.get();
  owner.Osc = osc.get();
  TElliottWave w(&owner);
  EXPECT_EQ(w.HigherTurningPoints, higher.get());
  EXPECT_EQ(w.Oscillator, osc.get());
  EXPECT_EQ(w.Trend, 2);
  EXPECT_EQ(w.LostWave3Price, -1);
  test::SetPoints(w, 1, {{0, 10}, {1, 20}});
  w.Score = 4;
  w.DailyInfo.SetValue(0, 3, Day(1));
  w.LostWave3Price = 12;
  w.CompressedSwing = 1;
  w.OscillatorHigh = 5;
  w.Compressor.HasPoint3 = true;

  w.Assign(nullptr);
  EXPECT_EQ(w.PointCount(), 2);

  TElliottWave alone;
  std::unique_ptr<TElliottWave> aloneCopy = alone.Clone();
  EXPECT_EQ(aloneCopy->Owner, nullptr);

  TElliottWave other;  // no owner: its inputs stay none
  other.Assign(&w);
  EXPECT_EQ(other.Owner, nullptr);
  EXPECT_EQ(other.HigherTurningPoints, nullptr);
  EXPECT_EQ(other.PointCount(), 2);
  EXPECT_NE(other.Point(0), w.Point(0));
  EXPECT_EQ(other.Score, 4);
  EXPECT_EQ(other.Trend, 1);
  EXPECT_EQ(other.LostWave3Price, 12);
  EXPECT_EQ(other.CompressedSwing, 1);
  EXPECT_EQ(other.OscillatorHigh, 5);
  EXPECT_TRUE(other.Compressor.HasPoint3);
  EXPECT_EQ(other.DailyInfo.GetValue(0, Day(1)), 3);
  std::unique_ptr<TElliottWave> clone = w.Clone();
  EXPECT_EQ(clone->Owner, &owner);
  EXPECT_EQ(clone->Oscillator, osc.get());

  w.Reset(data.get());
  EXPECT_EQ(w.PointCount(), 0);
  EXPECT_EQ(w.Trend, 2);
  EXPECT_EQ(w.LostWave3Price, -1);
  EXPECT_EQ(w.CompressedSwing, 0);
  EXPECT_EQ(w.Score, 4);  // score and band values stay
  EXPECT_EQ(w.DailyInfo.Count(), 1);
  EXPECT_EQ(w.SeriesData, data.get());
  EXPECT_EQ(w.Compressor.Period(), 7);
}

// Raises on the next step once armed, as a data source that fails mid-walk.
class TFailingSeries : public TSeriesData {
public:
  void Next() override {
    if (Armed && ++Steps == 2) throw std::runtime_error("read failed");
    TSeriesData::Next();
  }
  bool Armed = false;
  int Steps = 0;
};

TEST(ElliottWave, CountBarsCountsMovesAndPutsThePositionBack) {
  auto data = test::CloseSeries({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  TElliottWave w;
  EXPECT_EQ(w.CountBars(Day(1), Day(5)), 0);  // no data
  w.SeriesData = data.get();
  struct Case {
    int from, to, bars;
  };
  for (const Case& c : {Case{2, 5, 3}, Case{0, 9, 9}, Case{5, 5, 0}, Case{6, 2, 0}, Case{8, 100, 2}}) {
    data->Locate(Day(7));
    EXPECT_EQ(w.CountBars(Day(c.from), Day(c.to)), c.bars) << c.from << " " << c.to;
    EXPECT_EQ(data->CurrentDate(), Day(7));
  }

  TFailingSeries failing;
  failing.AddFieldNames({"Open", "High", "Low", "Close"});
  for (int i = 0; i < 10; ++i) failing.AddValues({1, 2, 0, 1}, Day(i));
  failing.Locate(Day(8));
  failing.Armed = true;
  w.SeriesData = &failing;
  EXPECT_THROW(w.CountBars(Day(1), Day(6)), std::runtime_error);
  EXPECT_EQ(failing.CurrentDate(), Day(8));
}

TEST(ElliottWave, BarCountsOfThePoints) {
  auto data = test::CloseSeries({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  TElliottWave w;
  w.SeriesData = data.get();
  test::SetPoints(w, 1, {{0, 1}, {3, 4}, {5, 2}, {7, 8}});
  w.Point(1)->PlacedDate = Day(1);
  w.Point(2)->PlacedDate = Day(5);
  w.CalcWaveBars();
  w.CalcBarsSince();
  w.CalcConfirmBars();
  EXPECT_EQ(w.Point(1)->WaveBars, 3);
  EXPECT_EQ(w.Point(3)->WaveBars, 2);
  EXPECT_EQ(w.Point(1)->BarsSince, 6);
  EXPECT_EQ(w.Point(3)->BarsSince, 2);
  EXPECT_EQ(w.Point(1)->ConfirmBars, 2);  // placed day 1, the point on day 3
  EXPECT_EQ(w.Point(2)->ConfirmBars, 0);
  EXPECT_EQ(w.Point(3)->ConfirmBars, 2);  // the last point: to the last bar
}

TEST(ElliottWave, TruncatePointsKeepsThoseBefore) {
  TElliottWave w;
  w.TruncatePoints(0);  // empty: nothing
  test::SetPoints(w, 1, {{0, 1}, {1, 4}, {2, 2}, {3, 8}});
  w.TruncatePoints(4);  // beyond the last: nothing
  EXPECT_EQ(w.PointCount(), 4);
  w.TruncatePoints(2);
  EXPECT_EQ(w.PointCount(), 2);
  EXPECT_EQ(w.Point(1)->Value, 4);
}

}  // namespace
}  // namespace mivo
