// The turning-points highlighter: its levels, defaults and display data.
#include <gtest/gtest.h>

#include "chart/ChartRegistries.h"
#include "core/ExtRegistry.h"
#include "hilites/TurningPointHiLite.h"
#include "tests/hilites/HighLowSeries.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

double Day(int i) { return test::BarDay(i); }
std::unique_ptr<TSeriesData> Bars(const std::vector<std::pair<double, double>>& HighLow) {
  return test::HighLowSeries(HighLow);
}

struct TShown {
  int day;
  double highOrLow, primary, secondary;
};

std::vector<TShown> Shown(TTurningPointHiLite& h) {
  std::vector<TShown> rows;
  TSeriesData* d = h.GetDisplayData();
  for (d->First(); !d->Eof(); d->Next())
    rows.push_back({static_cast<int>(d->CurrentDate() - Day(0)), d->GetValueByName("HighOrLow"),
                    d->GetValueByName("PrimaryValue"), d->GetValueByName("SecondaryValue")});
  return rows;
}

void ExpectRows(const std::vector<TShown>& got, const std::vector<TShown>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].day, want[i].day) << i;
    EXPECT_EQ(got[i].highOrLow, want[i].highOrLow) << i;
    EXPECT_EQ(got[i].primary, want[i].primary) << i;
    EXPECT_EQ(got[i].secondary, want[i].secondary) << i;
  }
}

TEST(TurningPointHiLite, DefaultsComeFromTheRegistryOverBuiltInLevels) {
  {
    TTurningPointHiLite h;
    EXPECT_EQ(h.GetTypeName(), "Turning Points");
    EXPECT_TRUE(h.Levels[0].Visible);
    EXPECT_EQ(h.Levels[0].Compression, dcMonthly);
    EXPECT_EQ(h.Levels[1].Compression, dcWeekly);
    EXPECT_EQ(h.Levels[2].Compression, dcDaily);
    EXPECT_EQ(h.Levels[2].Periods, 1);
    EXPECT_FALSE(h.Levels[3].Visible);
  }
  test::TempDir dir;
  auto hive = platform::TRegistryHive::Open(dir / "registry.reg");
  {
    TExtRegistry r(hive);
    TTurningPointHiLite probe;
    ASSERT_TRUE(r.OpenKey("\\" + probe.RegistryKey(), true));
    r.WriteBool("SecondaryVisible", false);
    r.WriteInteger("TertiaryCompression", dcWeekly);
    r.WriteInteger("PrimaryPeriods", 3);
    r.WriteInteger("QuaternaryCompression", 99);  // not a compression: kept
    r.WriteInteger("BarLimit", 250);
  }
  SetChartRegistryHive(hive);
  TTurningPointHiLite h;
  SetChartRegistryHive(nullptr);
  EXPECT_FALSE(h.Levels[1].Visible);
  EXPECT_EQ(h.Levels[2].Compression, dcWeekly);
  EXPECT_EQ(h.Levels[0].Periods, 3);
  EXPECT_EQ(h.Levels[3].Compression, dcDaily);
  EXPECT_EQ(h.BarLimit, 250);
  TTurningPointHiLite copy;
  copy.AssignFrom(static_cast<const THiLite&>(h));
  EXPECT_EQ(copy.BarLimit, 250);
  EXPECT_FALSE(copy.Levels[1].Visible);
}

TEST(TurningPointHiLite, DailyPeaksAndTroughsPerLevel) {
  auto data = Bars({{1, 0}, {3, 2}, {2, 1}, {5, 4}, {4, 3}, {6, 5}, {5, 4}});
  TTurningPointHiLite h;
  h.Levels = {TTurningPointLevel{true, dcDaily, 1}, TTurningPointLevel{true, dcDaily, 2},
              TTurningPointLevel{false, dcDaily, 1}, TTurningPointLevel{false, dcDaily, 1}};
  h.SetSeriesData(data.get());
  ExpectRows(Shown(h), {{1, 1, 3, 0}, {2, 0, 1, 0}, {3, 1, 5, 0}, {4, 0, 3, 0}, {5, 1, 6, 0}});
  // A wider window at the second level: day 4's low is below days 2 and 3
  // and not above days 5 and 6.
  auto wide = Bars({{9, 8}, {8, 7}, {7, 6}, {6, 5}, {7, 4}, {8, 6}, {9, 7}});
  h.SetSeriesData(wide.get());
  ExpectRows(Shown(h), {{4, 0, 4, 4}});
}

TEST(TurningPointHiLite, WeeklyLevelsMarkTheBarHoldingTheExtreme) {
  std::vector<std::pair<double, double>> bars;
  for (int d = 0; d < 21; ++d) {
    const int week = d / 7;
    const double high = week == 1 ? (d == 9 ? 15 : 13) : (week == 0 ? 10 : 11);
    bars.push_back({high, week == 0 ? 5 : (week == 1 ? 7 : 4)});
  }
  auto data = Bars(bars);
  TTurningPointHiLite h;
  h.Levels = {TTurningPointLevel{true, dcWeekly, 1}, TTurningPointLevel{false, dcDaily, 1},
              TTurningPointLevel{false, dcDaily, 1}, TTurningPointLevel{false, dcDaily, 1}};
  h.SetSeriesData(data.get());
  ExpectRows(Shown(h), {{9, 1, 15, 0}});
  h.BarLimit = 14;  // weeks 1 and 2 only: week 1 has no week before it
  h.Recalculate();
  EXPECT_EQ(h.GetDisplayData()->RecordCount(), 0);
  h.BarLimit = 0;
  h.LookBackDays = 13;
  h.Recalculate();
  EXPECT_EQ(h.GetDisplayData()->RecordCount(), 0);
  h.LookBackDays = 20;
  h.Recalculate();
  EXPECT_EQ(h.GetDisplayData()->RecordCount(), 1);
  h.SetSeriesData(nullptr);
  EXPECT_EQ(h.GetDisplayData()->RecordCount(), 0);
}

}  // namespace
}  // namespace mivo
