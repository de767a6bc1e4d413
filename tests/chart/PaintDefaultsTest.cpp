// Main-series kinds read their defaults from the registry when made.
#include <gtest/gtest.h>

#include "core/ExtRegistry.h"
#include "tests/chart/PaintTestSupport.h"

namespace mivo::test {
namespace {

[[maybe_unused]] ::testing::Environment* const kRegistry =
    ::testing::AddGlobalTestEnvironment(new TPrivateChartRegistry);

TEST(MainSeriesDefaults, ReadFromTheKindsKey) {
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(r.OpenKey("\\" + ChartTypesKey() + "CandleStick", true));
  r.WriteString("UpColor", "clLime");
  r.WriteInteger("Weighting", 3);
  r.WriteBool("BullishSolid", true);
  r.WriteString("DisplayFormat", "dfCompressed");
  r.CloseKey();
  ASSERT_TRUE(r.OpenKey("\\" + ChartTypesKey() + "Line", true));
  r.WriteString("Data Field", "High");
  r.WriteString("DisplayFormat", "dfSomething");
  r.CloseKey();
  TCandleSeries candles;
  EXPECT_EQ(candles.UpColor, clLime);
  EXPECT_EQ(candles.Weighting, 3);
  EXPECT_TRUE(candles.BullishSolid);
  EXPECT_EQ(candles.PriceScale()->DisplayFormat, dfCompressed);
  EXPECT_EQ(candles.DownColor, clRed);
  TLineSeries line;
  EXPECT_EQ(line.DataField(), "High");
  EXPECT_EQ(line.PriceScale()->DisplayFormat, dfDecimal);  // an unknown name
  TBarSeries bars;  // no key of its own: built-in values
  EXPECT_EQ(bars.UpColor, clGreen);
  EXPECT_EQ(bars.PriceScale()->DisplayFormat, dfFloat);
  ASSERT_TRUE(r.OpenKey("\\" + ChartTypesKey(), false));
  r.DeleteKey("CandleStick");
  r.DeleteKey("Line");
}

}  // namespace
}  // namespace mivo::test
