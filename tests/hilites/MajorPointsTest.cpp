// Major points and the list in force on a date.
#include <gtest/gtest.h>

#include "hilites/MajorPoints.h"
#include "tests/hilites/HighLowSeries.h"

namespace mivo {
namespace {

double Day(int i) { return test::BarDay(i); }
std::unique_ptr<TSeriesData> Bars(const std::vector<std::pair<double, double>>& HighLow) {
  return test::HighLowSeries(HighLow);
}

TEST(MajorPointHiLite, SettingsAndDefaults) {
  TMajorPointHiLite6040 h;
  EXPECT_EQ(h.BarsToLeft(), 60);
  EXPECT_EQ(h.BarsToRight(), 60);
  EXPECT_EQ(h.DataPoints(), 0);
  h.SetBarsToLeft(3);
  EXPECT_EQ(h.FindParameter("BarsToLeft")->Value, 3);
  EXPECT_TRUE(h.ShowBusyCursor);
}

TEST(MajorPointHiLite, PointsAreKnownOnceTheirRightBarsHavePassed) {
  // A high on day 4 (20) and a low on day 8 (2); day 6 equals nothing special.
  auto data = Bars({{10, 6}, {11, 7}, {12, 8}, {13, 9}, {20, 10}, {15, 8}, {14, 7}, {13, 5}, {12, 2}, {13, 4},
                    {14, 5}, {15, 6}});
  TMajorPointHiLite6040 h;
  h.SetBarsToLeft(3);
  h.SetBarsToRight(2);
  h.SetSeriesData(data.get());
  const TMajorPointsList& list = h.MajorPoints();
  struct Case {
    int date, asOf;
    bool high, holds;
  };
  for (const Case& c : {Case{4, 6, true, true},     // known on day 6 (two bars after)
                        Case{4, 5, true, false},    // not yet known
                        Case{4, 20, true, true},
                        Case{4, 20, false, false},  // a high, not a low
                        Case{8, 10, false, true},
                        Case{8, 9, false, false},
                        Case{6, 20, true, false},   // not a major point
                        Case{10, 20, true, false},  // too near the end: no right bars
                        Case{4, -5, true, false}})  // no list before the data
    EXPECT_EQ(list.ContainsAsOf(Day(c.date), Day(c.asOf), c.high), c.holds)
        << c.date << " " << c.asOf << " " << c.high;

  // An equal High to the right does not take the point away; one to the left does.
  auto ties = Bars({{5, 1}, {9, 2}, {9, 3}, {4, 2}, {3, 2}, {2, 2}});
  h.SetSeriesData(ties.get());
  EXPECT_TRUE(h.MajorPoints().ContainsAsOf(Day(1), Day(10), true));
  EXPECT_FALSE(h.MajorPoints().ContainsAsOf(Day(2), Day(10), true));

  // Only the last DataPoints bars are looked at.
  h.SetDataPoints(4);
  h.SetSeriesData(data.get());
  EXPECT_FALSE(h.MajorPoints().ContainsAsOf(Day(4), Day(20), true));
  EXPECT_TRUE(h.MajorPoints().ContainsAsOf(Day(8), Day(20), false));

  h.SetSeriesData(nullptr);
  EXPECT_EQ(h.MajorPoints().Count(), 0);
}

}  // namespace
}  // namespace mivo
