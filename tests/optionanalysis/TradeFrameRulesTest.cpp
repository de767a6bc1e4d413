// The trade frame's rules: "ProfitLines.dat" read property by property with
// its defaults, strategy names and the days-to-expiry notice.
#include <gtest/gtest.h>

#include <fstream>

#include "core/ObjectFilers.h"
#include "optionanalysis/TradeFrameRules.h"
#include "tests/optionquotes/ProfitLinesDocument.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

class ProfitLinesFileTest : public ProfitLinesFileFixture {};

void ExpectMissingFileDefaults(const TProfitLineSettings& s) {
  EXPECT_EQ(s.SelectedLine, 0);
  EXPECT_TRUE(s.UseCustomColors);
  EXPECT_TRUE(s.UseEarliestExpiry);
  EXPECT_TRUE(s.ColorReadout);
  EXPECT_FALSE(s.NaturalIV);
  EXPECT_FALSE(s.ProfitLineLegend);
  EXPECT_FALSE(s.AlwaysShowStrikes);
  EXPECT_FALSE(s.ShowLabels);
  EXPECT_TRUE(s.ShowPriceChart);
  EXPECT_TRUE(s.ShowProfit);
  EXPECT_EQ(s.Trans1, 95);
  EXPECT_EQ(s.Trans2, 90);
  EXPECT_FALSE(s.ProfitOnXAxis);
  EXPECT_EQ(s.StdDevColor, 0x800000);
  EXPECT_TRUE(s.ShowPriceTargets);
  EXPECT_EQ(s.TargetColor, 128);
  EXPECT_EQ(s.TargetTrans, 95);
  EXPECT_EQ(s.AppearanceType, atNone);
  EXPECT_EQ(s.PriceLabelType, ltLeftJustify);
  EXPECT_EQ(s.ProfitLabelType, ltNone);
  const TColor colors[] = {0x800000, 0x0000FF, 0x008000, 0xFF0000, 0};
  for (int i = 0; i < kProfitLineCount; ++i) {
    const TProfitLineSetting& l = s.Lines[static_cast<std::size_t>(i)];
    EXPECT_TRUE(l.Use);
    EXPECT_EQ(l.LineWeight, 2) << i;
    EXPECT_EQ(l.LineStyle, 0);
    EXPECT_EQ(l.DaysToExp, 0);
    EXPECT_EQ(l.CustomColor, colors[i]) << i;
  }
}

TEST_F(ProfitLinesFileTest, AMissingForeignOrGarbageFileGivesTheDefaultsWithLineWeightTwo) {
  TProfitLineSettings current;
  current.ShowPriceChart = false;
  ExpectMissingFileDefaults(ReadProfitLineSettings(file, current));

  Write([](TObjectFiler& f) { Add(f, "General").WriteInteger("Trans1", 10); }, "SomethingElse");
  ExpectMissingFileDefaults(ReadProfitLineSettings(file, current));

  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "this is not an object-filer document \x01\x02\x03";
  }
  ExpectMissingFileDefaults(ReadProfitLineSettings(file, current));
}

TEST_F(ProfitLinesFileTest, EveryPropertyIsReadAndAnEmptyPlotGivesWeightOne) {
  Write([](TObjectFiler& f) {
    TObjectFilerObject& g = Add(f, "General");
    g.WriteInteger("SelectedLine", 3);
    g.WriteBoolean("UseCustomColors", false);
    g.WriteBoolean("UseEarliestExpiry", false);
    g.WriteBoolean("ColorReadout", false);
    g.WriteBoolean("NaturalIV", true);
    g.WriteBoolean("ProfitLineLegend", true);
    g.WriteBoolean("AlwaysShowStrikes", true);
    g.WriteBoolean("ShowLabels", true);
    g.WriteBoolean("ShowProfit", false);
    g.WriteInteger("Trans1", 40);
    g.WriteInteger("Trans2", 50);
    g.WriteBoolean("ProfitOnXAxis", true);
    g.WriteInteger("StdDevColor", 0x123456);
    g.WriteBoolean("ShowPriceTargets", false);
    g.WriteInteger("TargetColor", 0x00FF00);
    g.WriteInteger("TargetTrans", 33);
    g.WriteString("AppearanceType", "atBars");
    g.WriteString("PriceLabelType", "ltRightJustify");
    g.WriteString("ProfitLabelType", "ltLeftJustify");
    Add(f, "Unrelated").WriteInteger("LineWeight", 9);  // skipped
    TObjectFilerObject& p0 = Add(f, "ProfitPlot");
    p0.WriteBoolean("Use", false);
    p0.WriteInteger("LineWeight", 4);
    p0.WriteInteger("LineStyle", 1);
    p0.WriteString("DaysToExp", "21");
    p0.WriteInteger("CustomColor", 0x0000AA);
    Add(f, "ProfitPlot");  // every property missing
    Add(f, "ProfitPlot").WriteString("DaysToExp", "NAN");
    Add(f, "ProfitPlot").WriteString("DaysToExp", "");
    Add(f, "ProfitPlot").WriteInteger("LineWeight", 3);
    Add(f, "ProfitPlot").WriteInteger("LineWeight", 7);  // a sixth: ignored
  });
  TProfitLineSettings current;
  current.ShowPriceChart = false;
  const TProfitLineSettings s = ReadProfitLineSettings(file, current);
  EXPECT_EQ(s.SelectedLine, 3);
  EXPECT_FALSE(s.UseCustomColors);
  EXPECT_FALSE(s.UseEarliestExpiry);
  EXPECT_FALSE(s.ColorReadout);
  EXPECT_TRUE(s.NaturalIV);
  EXPECT_TRUE(s.ProfitLineLegend);
  EXPECT_TRUE(s.AlwaysShowStrikes);
  EXPECT_TRUE(s.ShowLabels);
  EXPECT_FALSE(s.ShowPriceChart);  // not in the file: kept
  EXPECT_FALSE(s.ShowProfit);
  EXPECT_EQ(s.Trans1, 40);
  EXPECT_EQ(s.Trans2, 50);
  EXPECT_TRUE(s.ProfitOnXAxis);
  EXPECT_EQ(s.StdDevColor, 0x123456);
  EXPECT_FALSE(s.ShowPriceTargets);
  EXPECT_EQ(s.TargetColor, 0x00FF00);
  EXPECT_EQ(s.TargetTrans, 33);
  EXPECT_EQ(s.AppearanceType, atBars);
  EXPECT_EQ(s.PriceLabelType, ltRightJustify);
  EXPECT_EQ(s.ProfitLabelType, ltLeftJustify);

  EXPECT_FALSE(s.Lines[0].Use);
  EXPECT_EQ(s.Lines[0].LineWeight, 4);
  EXPECT_EQ(s.Lines[0].LineStyle, 1);
  EXPECT_EQ(s.Lines[0].DaysToExp, 21);
  EXPECT_EQ(s.Lines[0].CustomColor, 0x0000AA);
  EXPECT_TRUE(s.Lines[1].Use);
  EXPECT_EQ(s.Lines[1].LineWeight, 1);
  EXPECT_EQ(s.Lines[1].LineStyle, 0);
  EXPECT_EQ(s.Lines[1].DaysToExp, 0);
  EXPECT_EQ(s.Lines[1].CustomColor, 0x0000FF);
  EXPECT_EQ(s.Lines[2].DaysToExp, 0);
  EXPECT_EQ(s.Lines[3].DaysToExp, 0);
  EXPECT_EQ(s.Lines[4].LineWeight, 3);
}

TEST_F(ProfitLinesFileTest, AGeneralObjectWithNothingGivesEachDefaultAndUnknownNamesTheFirstValue) {
  Write([](TObjectFiler& f) {
    TObjectFilerObject& g = Add(f, "General");
    g.WriteString("AppearanceType", "atSomethingNew");
    g.WriteString("PriceLabelType", "sideways");
  });
  const TProfitLineSettings s = ReadProfitLineSettings(file);
  EXPECT_EQ(s.AppearanceType, atNone);
  EXPECT_EQ(s.PriceLabelType, ltNone);
  EXPECT_EQ(s.ProfitLabelType, ltNone);
  EXPECT_EQ(s.Trans1, 95);
  EXPECT_EQ(s.TargetColor, 128);
  EXPECT_TRUE(s.ShowPriceTargets);
  EXPECT_TRUE(s.UseCustomColors);
}

TEST(StrategyNamingTest, TheNextNumberFollowsTheLargestNumberedName) {
  struct Case {
    std::vector<std::string> names;
    std::string next;
  } cases[] = {
      {{}, "Strategy 1"},
      {{"Strategy 1", "Strategy 4"}, "Strategy 5"},
      {{"Strategy 1", "Iron condor", "My best"}, "Strategy 2"},
      {{"Strategy 1", "Strategy 4x", "7"}, "Strategy 8"},  // a name without a blank is read whole
      {{"Wide 12", "Strategy 3"}, "Strategy 13"},
      {{"Strategy  2 "}, "Strategy 3"},
  };
  for (const Case& c : cases) EXPECT_EQ(NextStrategyName(c.names), c.next);
}

TEST(DaysToExpiryNoticeTest, TheNoticeCarriesLineDaysAndTheSelectedStrategysDays) {
  EXPECT_EQ(DaysToExpiryNotice(1, 10, 1000 + 30, 1000 + 12),
            "Please note that you are setting profit line 2 to represent 10 days to the earliest expiry date\r\r"
            "This will correspond to 28 days to expiry for the selected strategy");
}

}  // namespace
}  // namespace mivo::test
