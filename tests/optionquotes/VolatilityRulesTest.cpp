// Volatility views and the rules of the skew window and the volatility
// calculator, without windows.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>

#include "base/Exception.h"
#include "core/ObjectFilers.h"
#include "optionquotes/VolatilityCalculator.h"
#include "optionquotes/VolatilityPlots.h"
#include "optionquotes/VolatilitySkew.h"
#include "options/Decile.h"
#include "tests/database/SymbolsDbFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

class VolatilityViewsTest : public SymbolsDbFixture {
protected:
  void SetUp() override {
    SymbolsDbFixture::SetUp();
    setenv("MIVO_DATA_DIR", dir.Path().string().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("MIVO_DATA_DIR");
    SymbolsDbFixture::TearDown();
  }
  std::string File(const char* name) const { return (dir.Path() / name).string(); }
};

TEST_F(VolatilityViewsTest, TypesMapToKindsAndKindsToSuffixes) {
  const struct {
    const char* Type;
    int Kind;
    const char* Suffix;
  } types[] = {{"IV Avg.", 1, "-IVAG"},          {"IV Calls", 2, "-IVC"},          {"IV Puts", 3, "-IVP"},
               {"IV 7 to 30 days", 6, "-IV30"},  {"IV 0 to 30 days", 6, "-IV30"},  {"IV 30 to 60 days", 7, "-IV60"},
               {"IV 60 to 90 days", 8, "-IV90"}, {"IV over 90 days", 9, "-IV90+"}, {"Historical", 0, ""},
               {"IV Sideways", 0, ""}};
  for (const auto& t : types) {
    EXPECT_EQ(VolatilityKindOfType(t.Type), t.Kind) << t.Type;
    EXPECT_EQ(VolatilitySuffixOfKind(t.Kind), t.Suffix) << t.Type;
  }
  const char* byKind[] = {"",     "-IVAG", "-IVC", "-IVP", "",     "-P/C", "-IV30", "-IV60", "-IV90",
                          "-IV90+", "-C30", "-C60", "-C90", "-C90+", "-P30", "-P60",  "-P90",  "-P90+"};
  for (int k = 0; k < 18; ++k) EXPECT_EQ(VolatilitySuffixOfKind(k), byKind[k]) << k;
  EXPECT_EQ(VolatilitySuffixOfKind(18), "");
  EXPECT_EQ(VolatilitySuffixOfKind(-1), "");

  TSymbolRec bhp{"BHP Group", "ASX", "Stock", 1, "BHP", ""};
  const TSymbolRec d = DerivedVolatilitySymbol(bhp, 6);
  EXPECT_EQ(d.Symbol, "BHP-IV30");
  EXPECT_EQ(d.Instrument, "Extras");
  EXPECT_EQ(d.Exchange, "ASX");
  EXPECT_EQ(d.Occurrence, 1);
  EXPECT_EQ(DerivedVolatilitySymbol(bhp, 0).Symbol, "");
}

TEST_F(VolatilityViewsTest, ViewFilesGiveTheBasePlotThenTheRowsInUse) {
  std::vector<TVolatilityPlotRow> rows(3);
  rows[0] = {1, true, "20", "IV Avg.", 2, 3, 255, std::nullopt};  // no "Chart": drawn
  rows[1] = {2, false, "10", "Historical", 0, 1, 0, false};       // not in use: skipped
  rows[2] = {3, true, "30", "IV 7 to 30 days", 1, 2, 65280, false};
  WriteVolatilityPlotRows(File("v.vch"), rows);

  TVolatilityPlotList plots;
  LoadVolatilityPlots(File("v.vch"), plots);
  ASSERT_EQ(plots.Count(), 3);
  const TVolatilityPlot* base = plots.GetItem(0);
  EXPECT_EQ(base->Index, 0);
  EXPECT_EQ(base->VolatilityType, "Historical");
  EXPECT_EQ(base->Periods, "1");
  EXPECT_EQ(base->LineColor, 16777215);
  EXPECT_EQ(base->LineWeight, 1);
  EXPECT_TRUE(base->Chart && base->Enabled);
  const TVolatilityPlot* a = plots.GetItem(1);
  EXPECT_EQ(a->Index, 1);
  EXPECT_EQ(a->Periods, "20");
  EXPECT_EQ(a->VolatilityType, "IV Avg.");
  EXPECT_EQ(a->LineStyle, 2);
  EXPECT_EQ(a->LineWeight, 3);
  EXPECT_EQ(a->LineColor, 255);
  EXPECT_TRUE(a->Chart);
  const TVolatilityPlot* c = plots.GetItem(2);
  EXPECT_EQ(c->Index, 3);
  EXPECT_FALSE(c->Chart);
  EXPECT_EQ(VolatilityPlotName(*c), "IV 7 to 30 days [30]");
  EXPECT_EQ(VolatilityPlotName(*base), "Historical Volatility [1]");

  // The bytes: the document's kind, version and one object per row.
  TObjectFiler filer;
  filer.LoadFromFile(File("v.vch"));
  EXPECT_EQ(filer.FileType(), "VolatilityPlotsFile");
  EXPECT_DOUBLE_EQ(filer.Version(), 1.0);
  ASSERT_EQ(filer.Objects().Count(), 3);
  EXPECT_EQ(filer.Objects().GetItem(0)->Name(), "VolatilityPlot");
  EXPECT_EQ(filer.Objects().GetItem(0)->Properties().FindByName("Index")->Kind(), pkString);
  EXPECT_EQ(filer.Objects().GetItem(0)->Properties().FindByName("Chart"), nullptr);

  // Plots of one symbol are disabled together.
  plots.GetItem(1)->SymbolRec = DerivedVolatilitySymbol({"", "ASX", "Stock", 1, "BHP", ""}, 1);
  plots.DisablePlotsOfSymbol(plots.GetItem(1)->SymbolRec);
  EXPECT_FALSE(plots.GetItem(1)->Enabled);
  EXPECT_TRUE(plots.GetItem(2)->Enabled);
  plots.SetAllEnabled(true);
  EXPECT_TRUE(plots.GetItem(1)->Enabled);
}

TEST_F(VolatilityViewsTest, FilesThatAreNoViewGiveOnlyTheBasePlot) {
  TVolatilityPlotList plots;
  plots.Add(std::make_unique<TVolatilityPlot>());
  plots.Add(std::make_unique<TVolatilityPlot>());
  LoadVolatilityPlots(File("missing.vch"), plots);
  EXPECT_EQ(plots.Count(), 1);
  std::ofstream(File("empty.vch"), std::ios::binary);
  LoadVolatilityPlots(File("empty.vch"), plots);
  EXPECT_EQ(plots.Count(), 1);
  TObjectFiler other;
  other.SetFileType("SomethingElse");
  other.GetObject("VolatilityPlot")->WriteBoolean("Use", true);
  other.SaveToFile(File("other.vch"));
  LoadVolatilityPlots(File("other.vch"), plots);
  EXPECT_EQ(plots.Count(), 1);
  EXPECT_TRUE(ReadVolatilityPlotRows(File("other.vch")).empty());
}

TEST_F(VolatilityViewsTest, ADamagedViewGivesThePlotsReadSoFar) {
  std::vector<TVolatilityPlotRow> rows;
  for (int i = 1; i <= 4; ++i) rows.push_back({i, true, std::to_string(i * 10), "Historical", 0, 1, 0, true});
  WriteVolatilityPlotRows(File("v.vch"), rows);
  std::string bytes;
  {
    std::ifstream in(File("v.vch"), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Cut inside the third object.
  const auto third = bytes.find("30");
  ASSERT_NE(third, std::string::npos);
  std::ofstream(File("v.vch"), std::ios::binary | std::ios::trunc) << bytes.substr(0, third);
  DialogRecorder shown;  // the filer reports the damage
  TVolatilityPlotList plots;
  LoadVolatilityPlots(File("v.vch"), plots);
  ASSERT_EQ(plots.Count(), 3);
  EXPECT_EQ(plots.GetItem(2)->Periods, "20");
}

TEST_F(VolatilityViewsTest, ThePlotsDialogsRowsKeepItsDefaults) {
  TObjectFiler filer;
  filer.SetFileType("VolatilityPlotsFile");
  TObjectFilerObject* o = filer.GetObject("VolatilityPlot");
  o->WriteString("Index", "4");
  o->WriteBoolean("Use", true);
  auto bare = std::make_unique<TObjectFilerObject>("VolatilityPlot");
  bare->WriteString("Index", "x");
  filer.Objects().Add(std::move(bare));
  filer.SaveToFile(File("d.vch"));
  const auto rows = ReadVolatilityPlotRows(File("d.vch"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Index, 4);
  EXPECT_EQ(rows[0].Periods, "1");
  EXPECT_EQ(rows[0].VolatilityType, "");
  EXPECT_EQ(rows[0].LineWeight, 0);
  EXPECT_EQ(rows[0].Chart, true);  // takes "Use" when missing
  EXPECT_EQ(rows[1].Index, 0);
  EXPECT_EQ(rows[1].Use, false);
  EXPECT_EQ(rows[1].Chart, false);
}

TEST_F(VolatilityViewsTest, APeriodEditedOnTheChartIsWrittenBack) {
  std::vector<TVolatilityPlotRow> rows;
  for (int i = 1; i <= 3; ++i) rows.push_back({i, true, "10", "IV Avg.", 0, 1, 0, true});
  WriteVolatilityPlotRows(File("v.vch"), rows);
  ASSERT_TRUE(WritePlotPeriodBack(File("v.vch"), 2, 45, 1, 255, 4));
  const auto back = ReadVolatilityPlotRows(File("v.vch"));
  EXPECT_EQ(back[1].Periods, "45");
  EXPECT_EQ(back[1].LineStyle, 1);
  EXPECT_EQ(back[1].LineColor, 255);
  EXPECT_EQ(back[1].LineWeight, 4);
  EXPECT_EQ(back[0].Periods, "10");
  TObjectFiler filer;
  filer.LoadFromFile(File("v.vch"));
  EXPECT_EQ(filer.Objects().GetItem(1)->Properties().FindByName("Periods")->Kind(), pkInteger);
  // Too few objects, or no view: nothing written.
  EXPECT_FALSE(WritePlotPeriodBack(File("v.vch"), 4, 5, 0, 0, 1));
  EXPECT_FALSE(WritePlotPeriodBack(File("none.vch"), 1, 5, 0, 0, 1));
  EXPECT_FALSE(std::filesystem::exists(File("none.vch")));

  EXPECT_EQ(ReplacePlotPeriod("IV Avg. [10]", 45), "IV Avg. [45]");
  EXPECT_EQ(ReplacePlotPeriod("Historical Volatility [1]", 20), "Historical Volatility [20]");
  EXPECT_EQ(ReplacePlotPeriod("No period", 20), "No period");
}

TEST_F(VolatilityViewsTest, TheViewFolderHoldsTheDefaultViewAndPlainNamesOnly) {
  EXPECT_EQ(VolatilityViewFile("Default View"), (dir.Path() / "Settings/VolChartPlots/Default View.vch").string());
  EnsureDefaultVolatilityView();
  EXPECT_TRUE(std::filesystem::exists(VolatilityViewFile("Default View")));
  WriteEmptyVolatilityView(VolatilityViewFile("alpha"));
  std::ofstream(VolatilityViewFolder() + "notes.txt") << "x";
  EXPECT_EQ(VolatilityViewNames(), (std::vector<std::string>{"alpha", "Default View"}));
  TVolatilityPlotList plots;
  LoadVolatilityPlots(VolatilityViewFile("alpha"), plots);
  EXPECT_EQ(plots.Count(), 1);
  for (const char* bad : {"", ".", "..", "../escape", "a/b", "a\\b"}) EXPECT_FALSE(ValidVolatilityViewName(bad)) << bad;
  EXPECT_TRUE(ValidVolatilityViewName("Short term"));
}

TEST(VolatilityDecileTable, RowTextsAndTheHighlightedColumn) {
  TDecile d;
  for (int i = 0; i < 10; ++i) d.Deciles[static_cast<std::size_t>(i)] = 0.1 + 0.02 * i;
  for (int i = 0; i < 100; ++i) d.Percentiles[static_cast<std::size_t>(i)] = 0.1 + 0.002 * i;
  const auto row = DecileRowTexts("IV Avg. [20]", 0.145, d);
  EXPECT_EQ(row.Texts[1], "IV Avg. [20]");
  EXPECT_EQ(row.Texts[2], "14.5%");
  EXPECT_EQ(row.Texts[3], std::to_string(d.PercentileOf(0.145)));
  EXPECT_EQ(row.Texts[4], "3");
  EXPECT_EQ(row.Texts[5], "10.0");
  EXPECT_EQ(row.Texts[14], "28.0");
  EXPECT_EQ(row.HighlightColumn, 7);  // the column "3"
  EXPECT_EQ(DecileRowTexts("x", 0.05, d).HighlightColumn, 4);  // decile 0: the "Decile" cell
  EXPECT_STREQ(DecileTableColumns[4], "Decile");
  EXPECT_STREQ(DecileTableColumns[14], "10");
  bool beeped = false;
  EXPECT_EQ(ClampDecileMonths(1000, beeped), 999);
  EXPECT_TRUE(beeped);
  EXPECT_EQ(ClampDecileMonths(999, beeped), 999);
  EXPECT_FALSE(beeped);
}

TEST(VolatilitySkewRules, BucketsByDaysToExpiry) {
  const int t = 45000;
  const struct {
    int Days;
    TSkewBucket Bucket;
  } cases[] = {{0, sb0To30},   {29, sb0To30},  {30, sb30To60}, {59, sb30To60}, {60, sb60To90},
               {89, sb60To90}, {90, sbOver90}, {400, sbOver90}, {-3, sb0To30}};
  for (const auto& c : cases) EXPECT_EQ(SkewBucketOf(t + c.Days, t), c.Bucket) << c.Days;
  EXPECT_EQ(SkewSeriesName(true, false, 0), "CP0");
  EXPECT_EQ(SkewSeriesName(false, true, 12), "PL12");
}

TEST(VolatilitySkewRules, TheLeftAxisSpansThePlottedValues) {
  const struct {
    double High, Low, Min, Max;
  } cases[] = {{-1, INT_MAX, 0, 9}, {45, 20, 10, 55}, {30, 5, 0, 40}, {25, INT_MAX, 15, 35}};
  for (const auto& c : cases) {
    const TSkewAxis a = SkewAxisOf(c.High, c.Low);
    EXPECT_DOUBLE_EQ(a.Minimum, c.Min) << c.High << " " << c.Low;
    EXPECT_DOUBLE_EQ(a.Maximum, c.Max) << c.High << " " << c.Low;
    EXPECT_DOUBLE_EQ(a.Increment, 5);
  }
}

TEST(VolatilitySkewRules, BucketButtonsFollowTheTicks) {
  const std::vector<TSkewBucket> b = {sb0To30, sb0To30, sb30To60, sbOver90, sbOver90};
  auto s = SyncedBucketButtons(b, {true, true, false, true, false});
  EXPECT_EQ(s[sb0To30], true);
  EXPECT_EQ(s[sb30To60], false);
  EXPECT_EQ(s[sbOver90], false);
  EXPECT_FALSE(s[sb60To90].has_value());
  s = SyncedBucketButtons(b, {false, true, true, true, true});
  EXPECT_EQ(s[sb0To30], false);
  EXPECT_EQ(s[sb30To60], true);
  EXPECT_EQ(s[sbOver90], true);

  std::array<bool, 6> down{};
  down[sb0To30] = true;
  EXPECT_EQ(TicksOfBucketButtons(b, false, down), (std::vector<bool>{true, true, false, false, false}));
  EXPECT_EQ(TicksOfBucketButtons(b, true, {}), (std::vector<bool>(5, true)));
}

TEST(VolatilityCalculatorRules, CaptionsRatesAndSensitivityPrices) {
  EXPECT_EQ(ImpliedVolatilityCaption(pmBlackScholes, psAmerican), "Black Scholes Implied Volatility");
  EXPECT_EQ(ImpliedVolatilityCaption(pmBinomial, psAmerican), "Binomial American Implied Volatility");
  EXPECT_EQ(ImpliedVolatilityCaption(pmBinomial, psEuropean), "Binomial European Implied Volatility");

  const struct {
    const char* Text;
    double Rate;
  } rates[] = {{"2.5%", 0.025}, {"5", 0.05}, {"", 0}, {"NAN", 0}, {" 4.25 % ", 0.0425}, {"%", 0}};
  for (const auto& r : rates) EXPECT_DOUBLE_EQ(RateOfText(r.Text), r.Rate) << r.Text;
  EXPECT_THROW(RateOfText("abc"), EConvertError);

  // 460 pixels after the first column: nine prices, the spot fifth.
  auto p = SensitivityPrices(560, 100, 100);
  ASSERT_EQ(p.size(), 9u);
  EXPECT_DOUBLE_EQ(p[0], 80);
  EXPECT_DOUBLE_EQ(p[4], 100);
  EXPECT_DOUBLE_EQ(p[8], 120);
  // Four columns: n div 2 = 2 prices below the spot.
  p = SensitivityPrices(300, 100, 100);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_DOUBLE_EQ(p[2], 100);
  EXPECT_TRUE(SensitivityPrices(149, 100, 100).empty());
  EXPECT_EQ(VolatilityText(-1), "N/A");
  EXPECT_EQ(VolatilityText(0.2534), "25.34%");
}

}  // namespace
}  // namespace mivo::test
