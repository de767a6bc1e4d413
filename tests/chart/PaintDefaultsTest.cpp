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

TEST(CrosshairDefaults, ReadFromTheCrosshairKeyOrLeftAsTheyAre) {
  TCharter plain;
  plain.Crosshair().Weighting = 4;
  plain.LoadDefaultSettings();
  EXPECT_EQ(plain.Crosshair().Weighting, 4);  // no key: unchanged
  EXPECT_TRUE(plain.Crosshair().VerticalLineVisible);
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(r.OpenKey("\\" + ChartsKey() + "\\Crosshair", true));
  r.WriteBool("DisplayVerticalLine", false);
  r.WriteString("WindowColor", "clYellow");
  r.WriteInteger("Weighting", 2);
  r.WriteString("FontStyle", "Bold");
  r.CloseKey();
  TCharter chart;
  chart.LoadDefaultSettings();
  EXPECT_FALSE(chart.Crosshair().VerticalLineVisible);
  EXPECT_TRUE(chart.Crosshair().HorizontalLineVisible);
  EXPECT_EQ(chart.Crosshair().LabelColor, clYellow);
  EXPECT_EQ(chart.Crosshair().Weighting, 2);
  EXPECT_EQ(chart.Crosshair().LabelFont.Style, kChartFontBold);
  EXPECT_EQ(chart.Crosshair().LabelFont.Name, "Tahoma");
  // Copying keeps the target's weighting.
  TCrosshair copy;
  copy.Weighting = 5;
  copy.AssignFrom(chart.Crosshair());
  EXPECT_EQ(copy.Weighting, 5);
  EXPECT_FALSE(copy.VerticalLineVisible);
  ASSERT_TRUE(r.OpenKey("\\" + ChartsKey(), false));
  r.DeleteKey("Crosshair");
}

TEST(TextItemDefaults, FontAndLockFromTheTextToolKey) {
  TMIVOTextItem plain;
  EXPECT_EQ(plain.Font.Name, "Tahoma");
  EXPECT_EQ(plain.Font.Size, 8);
  EXPECT_FALSE(plain.Locked);
  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(r.OpenKey("\\" + ChartsKey() + "\\Drawing Tools\\Text", true));
  r.WriteString("FontName", "Arial");
  r.WriteInteger("FontSize", 12);
  r.WriteString("FontColor", "clNavy");
  r.WriteBool("Locked", true);
  r.CloseKey();
  TMIVOTextItem item;
  EXPECT_EQ(item.Font.Name, "Arial");
  EXPECT_EQ(item.Font.Size, 12);
  EXPECT_EQ(item.Color, clNavy);
  EXPECT_TRUE(item.Locked);
  ASSERT_TRUE(r.OpenKey("\\" + ChartsKey() + "\\Drawing Tools", false));
  r.DeleteKey("Text");
}

}  // namespace
}  // namespace mivo::test
