// The time and price projection of waves 4 and 5: the worked levels of both
// projection types, the weekday counting of projected dates, when the
// projections show, and the settings it reads.
#include <gtest/gtest.h>

#include "chart/ChartRegistries.h"
#include "core/ExtRegistry.h"
#include "elliottwave/TimePriceProjection.h"
#include "tests/elliottwave/WaveFixtures.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

using test::Day;

// A private empty registry for the projection to read from.
class Projection : public ::testing::Test {
protected:
  void SetUp() override {
    Hive = platform::TRegistryHive::Open(Dir / "registry.reg");
    SetChartRegistryHive(Hive);
  }
  void TearDown() override { SetChartRegistryHive(nullptr); }

  // A count on 40 daily bars; the projection gets a copy.
  void Project(TTimePriceProjection& P, std::uint8_t Trend, const std::vector<test::TPointAt>& Points) {
    std::vector<double> closes(40, 150);
    Price = test::CloseSeries(closes);
    TElliottWave wave;
    wave.Reset(Price.get());
    test::SetPoints(wave, Trend, Points);
    Owner.Price = Price.get();
    P.UpdateProjection(wave, &Owner);
  }

  test::TempDir Dir;
  std::shared_ptr<platform::TRegistryHive> Hive;
  std::unique_ptr<TSeriesData> Price;
  test::TFakeOwner Owner;
};

TEST_F(Projection, StatisticalLevelsOfAnUpwardAndADownwardImpulse) {
  struct Case {
    const char* Name;
    std::uint8_t Trend;
    std::vector<test::TPointAt> Points;
    double W4Level1, W4Level2, W4Price, W5Level1, W5Level2;
  };
  const Case cases[] = {
      {"upward 100 to 200", 1, {{0, 100}, {5, 150}, {10, 120}, {20, 200}}, 150, 161.9, 155.95, 238, 215},
      {"downward 200 to 100", 0, {{0, 200}, {5, 150}, {10, 180}, {20, 100}}, 150, 138.1, 144.05, 62, 85},
  };
  for (const Case& c : cases) {
    TTimePriceProjection p;
    Project(p, c.Trend, c.Points);
    EXPECT_NEAR(p.W4Level1, c.W4Level1, 1e-9) << c.Name;
    EXPECT_NEAR(p.W4Level2, c.W4Level2, 1e-9) << c.Name;
    EXPECT_NEAR(p.W4Price, c.W4Price, 1e-9) << c.Name;
    EXPECT_NEAR(p.W5Level1, c.W5Level1, 1e-9) << c.Name;
    EXPECT_NEAR(p.W5Level2, c.W5Level2, 1e-9) << c.Name;
    EXPECT_EQ(p.W4LineLevel, -1) << c.Name;
    EXPECT_EQ(p.W5LineLevel, -1) << c.Name;
    // Wave 3 ran 10 bars, 0 to 3 ran 20: the window is 4 and 8 bars past
    // point 3 (in weekdays), projected wave 4 half way.
    EXPECT_EQ(p.Wave3Bars, 10) << c.Name;
    EXPECT_EQ(p.W4TimeStart, TTimePriceProjection::ProjectDate(true, dcDaily, 4, Day(20))) << c.Name;
    EXPECT_EQ(p.W4TimeEnd, TTimePriceProjection::ProjectDate(true, dcDaily, 8, Day(20))) << c.Name;
    EXPECT_EQ(p.W4Date, p.W4TimeStart + std::trunc((p.W4TimeEnd - p.W4TimeStart) / 2)) << c.Name;
    EXPECT_EQ(p.W5TimeEnd, TTimePriceProjection::ProjectDate(true, dcDaily, 9, p.W4Date)) << c.Name;
  }
}

TEST_F(Projection, FibonacciLevelsWithTheDefaultRatios) {
  TTimePriceProjection p;
  p.PriceProjectionType = 0;
  p.TimeProjectionType = 0;
  Project(p, 1, {{0, 100}, {5, 150}, {10, 120}, {20, 200}});
  EXPECT_NEAR(p.Wave3Length, 80, 1e-9);
  EXPECT_NEAR(p.W4Level1, 169.52, 1e-9);
  EXPECT_NEAR(p.W4Level2, 160, 1e-9);
  EXPECT_NEAR(p.W4LineLevel, 150.56, 1e-9);
  // Four points: wave 5 starts from the 38.1 % level of an upward count.
  EXPECT_NEAR(p.W5Level1, 169.52 + 80, 1e-9);
  EXPECT_NEAR(p.W5Level2, 169.52 + 0.618 * 80, 1e-9);
  EXPECT_NEAR(p.W5LineLevel, 169.52 + 1.618 * 80, 1e-9);
  // 2.5 and 6.18 bars of wave 3's ten count three and seven weekdays.
  EXPECT_EQ(p.W4TimeStart, TTimePriceProjection::ProjectDate(true, dcDaily, 3, Day(20)));
  EXPECT_EQ(p.W4TimeEnd, TTimePriceProjection::ProjectDate(true, dcDaily, 7, Day(20)));
  EXPECT_EQ(p.W5TimeStart, TTimePriceProjection::ProjectDate(true, dcDaily, 10, p.W4TimeEnd));
}

TEST(ProjectDate, CountsWeekdaysAndAFractionCountsOneMore) {
  const double friday = Day(4);  // 5 January 2024
  ASSERT_EQ(DayOfWeek(friday), 6);
  struct Case {
    TDataCompression Compression;
    double Count;
    bool Forward;
    double Expected;
  };
  const Case cases[] = {
      {dcDaily, 1, true, Day(7)},     // the Monday
      {dcWeekly, 1, true, Day(15)},   // seven weekdays: the Tuesday of the week after next
      {dcDaily, 2.3, true, Day(9)},   // three weekdays
      {dcDaily, 0, true, friday},     // no bars: the start date
      {dcDaily, 1, false, Day(3)},    // the Thursday before
  };
  for (const Case& c : cases)
    EXPECT_EQ(TTimePriceProjection::ProjectDate(c.Forward, c.Compression, c.Count, friday + 0.75), c.Expected)
        << c.Count << " " << c.Compression;
  // Monthly: 31 weekdays, six whole weeks and the Monday after.
  EXPECT_EQ(TTimePriceProjection::ProjectDate(true, dcMonthly, 1, friday), Day(4 + 45));
}

TEST_F(Projection, ShowsWave4OnlyWhileItsWindowIsAheadOfTheLastBar) {
  {
    TTimePriceProjection p;
    Project(p, 1, {{0, 100}, {5, 150}, {10, 120}, {20, 200}});
    ASSERT_LT(p.W4TimeEnd, Day(39));  // the window closed before the last bar
    EXPECT_FALSE(p.ShowW4);
    p.AlwaysShowTarget = true;
    p.Calculate(&Owner);
    EXPECT_TRUE(p.ShowW4);
    EXPECT_TRUE(p.ShowW5);
  }
  {
    TTimePriceProjection p;
    Project(p, 1, {{0, 100}, {10, 150}, {20, 120}, {36, 200}});
    EXPECT_TRUE(p.ShowW4);
    EXPECT_TRUE(p.ShowW5);
  }
  {
    // Fewer than four points: nothing projected, the last result cleared.
    TTimePriceProjection p;
    Project(p, 1, {{0, 100}, {10, 150}, {20, 120}, {36, 200}});
    p.Wave->TruncatePoints(3);
    p.Calculate(&Owner);
    EXPECT_EQ(p.W4Level1, -1);
    EXPECT_EQ(p.W5TimeEnd, -1);
    EXPECT_FALSE(p.ShowW4);
  }
}

TEST_F(Projection, ReadsItsSettingsFromItsKeyWithDefaultsForMissingValues) {
  {
    TTimePriceProjection p("");
    EXPECT_EQ(p.Color, clNavy);
    EXPECT_EQ(p.PriceProjectionType, 1);
    EXPECT_EQ(p.TimeProjectionType, 1);
    EXPECT_EQ(p.FibW4PriceStart, 38.1);
    EXPECT_EQ(p.FibW5TimeEnd, 138.2);
    EXPECT_EQ(p.FibW5Line, 161.8);
    EXPECT_TRUE(p.DrawPoint4);
    EXPECT_TRUE(p.DisplayTimeLine);
    EXPECT_EQ(p.PriceLineColor, 0x663399);
    EXPECT_EQ(p.TimeLineColor, clBlack);
    EXPECT_EQ(p.PriceLineStyle, 2);
    EXPECT_EQ(p.TimeLineStyle, 1);
    EXPECT_EQ(p.ProjectionLineStyle, 0);
    EXPECT_EQ(p.PriceFontName, "Tahoma");
    EXPECT_EQ(p.ProjectionFontSize, 12);
    EXPECT_EQ(p.PriceFontColor, clBlack);
    EXPECT_FALSE(p.AlwaysShowTarget);
    EXPECT_EQ(p.W4Level1, -1);
  }
  const std::string key = TTimePriceProjection::DefaultSettingsKey();
  {
    TExtRegistry r(Hive);
    ASSERT_TRUE(r.OpenKey("\\" + key, true));
    r.WriteString("PriceFontname", "Arial");  // another letter case
    r.WriteString("Color", "clRed");
    r.WriteString("TimeLineColor", "$000000FF");
    r.WriteInteger("PriceProjectionType", 0);
    r.WriteFloat("FibW4PriceEnd", 61.8);
    r.WriteString("FibW5Line", "not a number");
  }
  TTimePriceProjection p;
  EXPECT_EQ(p.SettingsKey, key);
  EXPECT_EQ(p.PriceFontName, "Arial");
  EXPECT_EQ(p.Color, clRed);
  EXPECT_EQ(p.TimeLineColor, 0xFF);
  EXPECT_EQ(p.PriceProjectionType, 0);
  EXPECT_EQ(p.FibW4PriceEnd, 61.8);
  EXPECT_EQ(p.FibW5Line, 161.8);  // unreadable: the default
  // Another variant's own key reads nothing of these.
  TTimePriceProjection other(key + " NMP");
  EXPECT_EQ(other.PriceFontName, "Tahoma");
}

}  // namespace
}  // namespace mivo
