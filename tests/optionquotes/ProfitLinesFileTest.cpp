// "ProfitLines.dat" as the graph properties dialog reads and writes it:
// every property round-trips, the file's missing-value defaults against the
// built-in ones, lines by their index, unknown names and damaged files.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "core/ObjectFilers.h"
#include "optionquotes/ProfitLinesFile.h"
#include "tests/optionquotes/ProfitLinesDocument.h"

namespace mivo::test {
namespace {

class ProfitLinesDialogFileTest : public ProfitLinesFileFixture {
protected:
  TProfitLineSettings Read(TProfitLineSettings s = GraphPropertiesDefaults()) {
    EXPECT_TRUE(ReadProfitLinesFile(file, GraphPropertiesReading(), s));
    return s;
  }
};

// Every setting away from both kinds of default.
TProfitLineSettings Unusual() {
  TProfitLineSettings s;
  s.SelectedLine = 0x123456;
  s.UseCustomColors = false;
  s.UseEarliestExpiry = false;
  s.ColorReadout = false;
  s.NaturalIV = true;
  s.ProfitLineLegend = true;
  s.AlwaysShowStrikes = true;
  s.ShowPrice = false;
  s.ShowLabels = true;
  s.ShowProfit = false;
  s.ShowPriceTargets = false;
  s.ProfitOnXAxis = true;
  s.Trans1 = 11;
  s.Trans2 = 22;
  s.TargetTrans = 33;
  s.StdDevColor = 0x010203;
  s.TargetColor = 0x040506;
  s.AppearanceType = atBands;
  s.PriceLabelType = ltRightJustify;
  s.ProfitLabelType = ltLeftJustify;
  for (int i = 0; i < kProfitLineCount; ++i) {
    TProfitLineSetting& l = s.Lines[static_cast<std::size_t>(i)];
    l.Use = i % 2 == 0;
    l.LineStyle = 1;
    l.LineWeight = 5 - i;
    l.DaysText = std::to_string(10 * i + 3);
    l.DaysToExp = 10 * i + 3;
    l.CustomColor = 0x0A0B00 + i;
  }
  return s;
}

void ExpectSame(const TProfitLineSettings& a, const TProfitLineSettings& b) {
  EXPECT_EQ(a.SelectedLine, b.SelectedLine);
  EXPECT_EQ(a.UseCustomColors, b.UseCustomColors);
  EXPECT_EQ(a.UseEarliestExpiry, b.UseEarliestExpiry);
  EXPECT_EQ(a.ColorReadout, b.ColorReadout);
  EXPECT_EQ(a.NaturalIV, b.NaturalIV);
  EXPECT_EQ(a.ProfitLineLegend, b.ProfitLineLegend);
  EXPECT_EQ(a.AlwaysShowStrikes, b.AlwaysShowStrikes);
  EXPECT_EQ(a.ShowPrice, b.ShowPrice);
  EXPECT_EQ(a.ShowLabels, b.ShowLabels);
  EXPECT_EQ(a.ShowProfit, b.ShowProfit);
  EXPECT_EQ(a.ShowPriceTargets, b.ShowPriceTargets);
  EXPECT_EQ(a.ProfitOnXAxis, b.ProfitOnXAxis);
  EXPECT_EQ(a.Trans1, b.Trans1);
  EXPECT_EQ(a.Trans2, b.Trans2);
  EXPECT_EQ(a.TargetTrans, b.TargetTrans);
  EXPECT_EQ(a.StdDevColor, b.StdDevColor);
  EXPECT_EQ(a.TargetColor, b.TargetColor);
  EXPECT_EQ(a.AppearanceType, b.AppearanceType);
  EXPECT_EQ(a.PriceLabelType, b.PriceLabelType);
  EXPECT_EQ(a.ProfitLabelType, b.ProfitLabelType);
  for (std::size_t i = 0; i < kProfitLineCount; ++i) {
    EXPECT_EQ(a.Lines[i].Use, b.Lines[i].Use) << i;
    EXPECT_EQ(a.Lines[i].LineStyle, b.Lines[i].LineStyle) << i;
    EXPECT_EQ(a.Lines[i].LineWeight, b.Lines[i].LineWeight) << i;
    EXPECT_EQ(a.Lines[i].DaysText, b.Lines[i].DaysText) << i;
    EXPECT_EQ(a.Lines[i].DaysToExp, b.Lines[i].DaysToExp) << i;
    EXPECT_EQ(a.Lines[i].CustomColor, b.Lines[i].CustomColor) << i;
  }
}

TEST_F(ProfitLinesDialogFileTest, EveryPropertyRoundTripsInTableOrder) {
  const TProfitLineSettings written = Unusual();
  WriteProfitLinesFile(file, written);
  ExpectSame(Read(), written);

  TObjectFiler filer;
  filer.LoadFromFile(file.string());
  EXPECT_EQ(filer.FileType(), "ProfitLinesFile");
  ASSERT_EQ(filer.Objects().Count(), 6);
  EXPECT_EQ(filer.Objects().GetItem(0)->Name(), "General");
  EXPECT_EQ(filer.Objects().GetItem(0)->ReadString("AppearanceType", ""), "atBands");
  EXPECT_EQ(filer.Objects().GetItem(0)->ReadString("PriceLabelType", ""), "ltRightJustify");
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(filer.Objects().GetItem(i)->Name(), "ProfitPlot");
    EXPECT_EQ(filer.Objects().GetItem(i)->ReadString("Index", ""), std::to_string(i));
  }
}

TEST_F(ProfitLinesDialogFileTest, MissingValuesAgainstTheBuiltInDefaults) {
  // Empty objects: the file's defaults, which differ from the built-in ones
  // in the label bar, the deviation colour and the weights.
  Write([](TObjectFiler& f) {
    Add(f, "General");
    for (int i = 1; i <= 5; ++i) Add(f, "ProfitPlot").WriteString("Index", std::to_string(i));
  });
  TProfitLineSettings before = GraphPropertiesDefaults();
  for (auto& l : before.Lines) l.CustomColor = 0x777777;
  const TProfitLineSettings s = Read(before);
  const TProfitLineSettings builtIn = GraphPropertiesDefaults();
  EXPECT_TRUE(s.ShowLabels);
  EXPECT_FALSE(builtIn.ShowLabels);
  EXPECT_EQ(s.StdDevColor, RGBColor(128, 0, 128));
  EXPECT_EQ(builtIn.StdDevColor, RGBColor(0, 0, 128));
  EXPECT_EQ(s.TargetColor, RGBColor(128, 0, 0));
  EXPECT_EQ(builtIn.TargetColor, RGBColor(128, 0, 0));
  EXPECT_EQ(s.SelectedLine, 0);
  EXPECT_TRUE(s.UseCustomColors && s.UseEarliestExpiry && s.ColorReadout && s.ShowPrice && s.ShowProfit &&
              s.ShowPriceTargets);
  EXPECT_FALSE(s.NaturalIV || s.ProfitLineLegend || s.AlwaysShowStrikes || s.ProfitOnXAxis);
  EXPECT_EQ(s.Trans1, 95);
  EXPECT_EQ(s.Trans2, 90);
  EXPECT_EQ(s.TargetTrans, 95);
  EXPECT_EQ(s.AppearanceType, atNone);
  EXPECT_EQ(s.PriceLabelType, ltLeftJustify);
  EXPECT_EQ(s.ProfitLabelType, ltNone);
  const TColor colours[] = {RGBColor(0, 0, 128), RGBColor(255, 0, 0), RGBColor(0, 128, 0), RGBColor(0, 0, 255), 0};
  for (std::size_t i = 0; i < kProfitLineCount; ++i) {
    EXPECT_TRUE(s.Lines[i].Use);
    EXPECT_EQ(s.Lines[i].LineStyle, 0);
    EXPECT_EQ(s.Lines[i].LineWeight, 0) << "no weighting item";
    EXPECT_EQ(s.Lines[i].DaysText, "");
    // The line's own default colour, not what the dialog showed before.
    EXPECT_EQ(s.Lines[i].CustomColor, colours[i]) << i;
    EXPECT_EQ(builtIn.Lines[i].LineWeight, 2);
    EXPECT_EQ(builtIn.Lines[i].CustomColor, colours[i]);
  }
  // A line without a weighting item is written with weight 2.
  WriteProfitLinesFile(file, s);
  EXPECT_EQ(Read().Lines[3].LineWeight, 2);
}

TEST_F(ProfitLinesDialogFileTest, LinesByIndexUnknownNamesAndOddDays) {
  Write([](TObjectFiler& f) {
    TObjectFilerObject& g = Add(f, "General");
    g.WriteString("AppearanceType", "atSparkles");
    g.WriteString("PriceLabelType", "ltCentre");
    // Written in reverse, one index out of range, one without an index.
    for (int i : {5, 4, 9}) {
      TObjectFilerObject& p = Add(f, "ProfitPlot");
      p.WriteString("Index", std::to_string(i));
      p.WriteInteger("LineWeight", i);
      p.WriteString("DaysToExp", i == 4 ? "  soon " : " 12 ");
    }
    Add(f, "ProfitPlot").WriteInteger("LineWeight", 4);
    Add(f, "SomethingElse").WriteInteger("LineWeight", 3);
  });
  TProfitLineSettings before = GraphPropertiesDefaults();
  before.AppearanceType = atBars;
  before.Lines[0].DaysText = "30";
  const TProfitLineSettings s = Read(before);
  EXPECT_EQ(s.AppearanceType, atNone);
  EXPECT_EQ(s.PriceLabelType, ltNone);
  EXPECT_EQ(s.Lines[4].LineWeight, 5);
  EXPECT_EQ(s.Lines[4].DaysText, "12");
  EXPECT_EQ(s.Lines[4].DaysToExp, 12);
  EXPECT_EQ(s.Lines[3].LineWeight, 4);
  // A day text that is no number is kept as written and counts as 0.
  EXPECT_EQ(s.Lines[3].DaysText, "soon");
  EXPECT_EQ(s.Lines[3].DaysToExp, 0);
  // Lines the file does not name keep what they had.
  EXPECT_EQ(s.Lines[0].DaysText, "30");
  EXPECT_EQ(s.Lines[0].LineWeight, 2);
}

TEST_F(ProfitLinesDialogFileTest, MissingForeignOrDamagedFilesChangeNothing) {
  const TProfitLineSettings before = Unusual();
  TProfitLineSettings s = before;
  EXPECT_FALSE(ReadProfitLinesFile(file, GraphPropertiesReading(), s));
  ExpectSame(s, before);

  Write([](TObjectFiler& f) { Add(f, "General").WriteInteger("Trans1", 10); }, "SomethingElse");
  EXPECT_FALSE(ReadProfitLinesFile(file, GraphPropertiesReading(), s));
  ExpectSame(s, before);

  // A good file cut short part way.
  WriteProfitLinesFile(file, GraphPropertiesDefaults());
  const auto size = std::filesystem::file_size(file);
  std::filesystem::resize_file(file, size / 2);
  EXPECT_FALSE(ReadProfitLinesFile(file, GraphPropertiesReading(), s));
  ExpectSame(s, before);

  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "not a document \x01\x02\x03";
  }
  EXPECT_FALSE(ReadProfitLinesFile(file, GraphPropertiesReading(), s));
  ExpectSame(s, before);
}

}  // namespace
}  // namespace mivo::test
