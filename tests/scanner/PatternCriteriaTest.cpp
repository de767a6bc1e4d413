// The ABC points, candlestick and Gartley criteria on highlighters fed with
// given points and results, so that what is checked is the criteria's rules.
#include <gtest/gtest.h>

#include "base/DateTime.h"
#include "scanner/ABCScannerItems.h"
#include "scanner/PatternScannerItems.h"
#include "scanner/ScannerInitialisationUnit.h"

namespace mivo::test {
namespace {

double Day(int i) { return DayNumber(EncodeDate(2024, 1, 1)) + i; }

TMIVOPriceDataRecord Rec(int day, double o, double h, double l, double c, std::int64_t v = 100) {
  return {Day(day), o, h, l, c, 0, 0, v, 0};
}

// A 8 on day 0, B 15 on day 2, C 10 on day 4 (the C bar's high 12); the
// limit is 10 + 25% of 7 = 11.75. Volume: 300 a bar from A to B, 150 from B to C.
TMIVOPriceDataRecordArray Formation() {
  return {Rec(0, 9, 9.5, 8, 9), Rec(1, 10, 13, 9.5, 12.5, 300), Rec(2, 13, 15, 12, 14, 300),
          Rec(3, 14, 14.5, 11, 11.5, 100), Rec(4, 11, 12, 10, 10.5, 200)};
}

std::vector<TABCPoint> Points(TSeriesData&) {
  return {{Day(0), 8, apkA, 9.5}, {Day(2), 15, apkB, 12}, {Day(4), 10, apkC, 12}};
}

std::unique_ptr<TABCScannerItem> AbcItem() {
  auto item = CreateScannerItem<TABCScannerItem>("HiLites", "ABC Points");
  item->Series().AutoPointSize = false;
  item->Series().PointFinder = Points;
  return item;
}

struct TAbcCase {
  const char* Name;
  std::vector<TMIVOPriceDataRecord> After;  // bars after C
  bool Confirmed;
  bool OutsideLimit;
  int ScanDay;
  bool Expected;
};

TEST(ABCCriterion, PendingAndConfirmedFormations) {
  const TAbcCase cases[] = {
      {"pending on the C date", {}, false, false, 4, true},
      {"pending after an inside bar", {Rec(5, 11, 11.8, 10.2, 11)}, false, false, 5, true},
      {"pending: the entry was taken", {Rec(5, 11.5, 12.5, 10.5, 12)}, false, false, 5, false},
      {"pending: the C was broken", {Rec(5, 11, 11.5, 9.5, 10)}, false, false, 5, false},
      {"pending: an outside bar", {Rec(5, 11, 12.5, 9.8, 12)}, false, false, 5, false},
      {"pending: no bar on the scan date", {Rec(5, 11, 11.8, 10.2, 11)}, false, false, 6, false},
      {"confirmed: a higher high within the limit", {Rec(5, 11.5, 12.5, 10.5, 12)}, true, false, 5, true},
      {"confirmed: a gap above the limit", {Rec(5, 12.2, 12.8, 12.1, 12.5)}, true, false, 5, false},
      {"confirmed: a gap above the limit counted", {Rec(5, 12.2, 12.8, 12.1, 12.5)}, true, true, 5, true},
      {"confirmed: after an inside bar, the bar taking its high",
       {Rec(5, 11, 11.8, 10.2, 11), Rec(6, 11.5, 12.1, 11, 12)}, true, false, 6, true},
      {"confirmed: the inside bar itself", {Rec(5, 11, 11.8, 10.2, 11), Rec(6, 11.5, 12.1, 11, 12)}, true, false, 5,
       false},
      {"confirmed: a second bar without an inside bar before it",
       {Rec(5, 11, 11.9, 9.9, 11), Rec(6, 11.5, 12.5, 11, 12)}, true, false, 6, false},
  };
  for (const TAbcCase& c : cases) {
    auto item = AbcItem();
    item->ConfirmedCOnly = c.Confirmed;
    item->IncludeOpenOutsideLimitTrades = c.OutsideLimit;
    TMIVOPriceDataRecordArray prices = Formation();
    prices.insert(prices.end(), c.After.begin(), c.After.end());
    std::string text = "stale";
    const bool r = item->EvaluateBars(prices, static_cast<int>(prices.size()) - 1, "AAA", "ASX", 0, Day(c.ScanDay), text);
    EXPECT_EQ(r, c.Expected) << c.Name;
    EXPECT_EQ(text, c.Expected ? "True" : "") << c.Name;
    if (r) {
      EXPECT_DOUBLE_EQ(item->Formation.CDate, Day(4)) << c.Name;
      EXPECT_DOUBLE_EQ(item->Formation.StopPrice, 10 - item->Series().PointSize) << c.Name;
    }
  }
}

TEST(ABCCriterion, ANewPointOnTheScanDateIsFalseInBothModes) {
  for (bool confirmed : {false, true}) {
    auto item = AbcItem();
    item->ConfirmedCOnly = confirmed;
    item->Series().PointFinder = [](TSeriesData& p) {
      std::vector<TABCPoint> points = Points(p);
      points.push_back({Day(5), 12.5, apkB, 10.5});  // the B of a formation still without a C
      return points;
    };
    TMIVOPriceDataRecordArray prices = Formation();
    prices.push_back(Rec(5, 11.5, 12.5, 10.5, 12));
    std::string text;
    EXPECT_FALSE(item->EvaluateBars(prices, 5, "AAA", "ASX", 0, 0, text)) << confirmed;
  }
}

TEST(ABCCriterion, TheRetracementAndVolumeFilters) {
  TMIVOPriceDataRecordArray prices = Formation();
  prices.push_back(Rec(5, 11, 11.8, 10.2, 11));
  struct Case {
    bool Retracement;
    double RetracementRange;
    bool Volume;
    double VolumeRange;
    bool Expected;
    const char* Text;
  };
  // B to C is 5 of A to B's 7 (71.4%); the volume ratio 150 / 300.
  const Case cases[] = {{true, 75, false, 0, true, "True"},
                        {true, 70, false, 0, false, ""},
                        {false, 0, true, 1, true, "True, Volume Ratio 0.50"},
                        {false, 0, true, 0.5, true, "True, Volume Ratio 0.50"},
                        {false, 0, true, 0.4, false, ""},
                        {false, 0, true, 0, false, ""}};
  for (const Case& c : cases) {
    auto item = AbcItem();
    item->UseRetracement = c.Retracement;
    item->RetracementRange = c.RetracementRange;
    item->UseVolume = c.Volume;
    item->VolumeRange = c.VolumeRange;
    std::string text;
    EXPECT_EQ(item->EvaluateBars(prices, 5, "AAA", "ASX", 0, 0, text), c.Expected) << c.RetracementRange << c.VolumeRange;
    EXPECT_EQ(text, c.Text);
  }
  // Without volume from B to C nothing can pass, whatever the range.
  for (int i = 3; i <= 4; ++i) prices[static_cast<std::size_t>(i)].Volume = 0;
  auto item = AbcItem();
  item->UseVolume = true;
  item->VolumeRange = 0;
  std::string text;
  EXPECT_FALSE(item->EvaluateBars(prices, 5, "AAA", "ASX", 0, 0, text));
  // The confirmed mode applies neither filter.
  prices = Formation();
  prices.push_back(Rec(5, 11.5, 12.5, 10.5, 12));
  item = AbcItem();
  item->ConfirmedCOnly = true;
  item->UseRetracement = true;
  item->RetracementRange = 1;
  EXPECT_TRUE(item->EvaluateBars(prices, 5, "AAA", "ASX", 0, 0, text));
}

TEST(ABCCriterion, EachEvaluationUsesOnlyItsOwnSecurity) {
  auto item = AbcItem();
  std::vector<std::pair<std::string, int>> seen;
  item->Series().PointFinder = [&](TSeriesData& p) {
    seen.emplace_back(p.Symbol(), p.RecordCount());
    return p.Symbol() == "AAA" ? Points(p) : std::vector<TABCPoint>{};
  };
  std::string text;
  EXPECT_TRUE(item->EvaluateBars(Formation(), 4, "AAA", "ASX", 0, 0, text));
  TMIVOPriceDataRecordArray other = {Rec(0, 5, 6, 4, 5), Rec(1, 5, 6, 4, 5)};
  EXPECT_FALSE(item->EvaluateBars(other, 1, "BBB", "ASX", 0, 0, text));
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"AAA", 5}, {"BBB", 2}}));
  // The series keeps no prices between evaluations.
  EXPECT_EQ(item->Series().GetSeriesData(), nullptr);
}

TEST(ABCCriterion, KeysDefaultsAndRequiredSeries) {
  auto item = AbcItem();
  EXPECT_EQ(item->GetRequiredBars(), 255);
  EXPECT_DOUBLE_EQ(item->Series().EntryLimit, 25);
  EXPECT_DOUBLE_EQ(item->Series().AbnormalRangesTimes, 1.5);
  EXPECT_TRUE(item->Series().UseTimeSwing);
  TObjectFilerObject o;
  item->SaveToFiler(o);
  const std::vector<std::pair<std::string, std::string>> keys = {
      {"Note", ""},           {"Ranking", "0"},          {"Long", "True"},
      {"EntryLimit", "25"},   {"IncludeOverBalanceOfPrice", "True"}, {"OverBalanceTimes", "3"},
      {"IncludeExpandingRanges", "True"}, {"ExpandingEntryLimit", "33"}, {"ExcludeAbnormalRanges", "False"},
      {"AbnormalRangesPeriods", "50"}, {"AbnormalRangesTimes", "1.5"}, {"AutoPointSize", "True"},
      {"PointSize", "1"},     {"ScanPeriods", "255"},    {"ConfirmedCOnly", "False"},
      {"UseRetracement", "False"}, {"RetracementRange", "0"}, {"UseVolume", "False"},
      {"VolumeRange", "0"},   {"SwingPeriod", "1"},      {"SwingPoints", "1"},
      {"UseTimeSwing", "True"}, {"UseGannException", "False"}, {"IncludeOpenOutsideLimitTrades", "False"}};
  ASSERT_EQ(o.Properties().Count(), static_cast<int>(keys.size()));
  for (std::size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(o.Properties().GetItem(static_cast<int>(i))->Name(), keys[i].first);

  // Missing keys take the defaults; present ones are read.
  TObjectFilerObject partial;
  partial.WriteBoolean("Long", false);
  partial.WriteFloat("EntryLimit", 33.3);
  partial.WriteBoolean("IncludeOpenOutsideLimitTrades", true);
  auto loaded = AbcItem();
  loaded->Series().EntryLimit = 99;
  loaded->ScanPeriods = 7;
  loaded->LoadFromFiler(partial);
  EXPECT_FALSE(loaded->Series().Long);
  EXPECT_DOUBLE_EQ(loaded->Series().EntryLimit, 33.3);
  EXPECT_EQ(loaded->ScanPeriods, 255);
  EXPECT_DOUBLE_EQ(loaded->Series().OverBalanceTimes, 3);
  EXPECT_TRUE(loaded->IncludeOpenOutsideLimitTrades);
  EXPECT_FALSE(loaded->Series().IncludeOpenOutsideLimitTrades);

  std::string name, definition;
  loaded->GetRequiredSeries(name, definition);
  EXPECT_EQ(name, "ABC Points - Short");
  EXPECT_EQ(definition, loaded->Series().GetShortName());
  EXPECT_EQ(definition.find('|'), std::string::npos);
  loaded->UseVolume = true;
  loaded->GetRequiredSeries(name, definition);
  EXPECT_EQ(definition, loaded->Series().GetShortName() + "|\"SeriesName=Volume\"");

  // The parameter text sets the series' own open-outside flag, not the item's.
  auto applied = AbcItem();
  applied->ApplyParameterText("ScanPeriods=100,Long=False,SwingPeriod=3,IncludeOpenOutsideLimitTrades=True,Other=1");
  EXPECT_EQ(applied->ScanPeriods, 100);
  EXPECT_FALSE(applied->Series().Long);
  EXPECT_EQ(applied->Series().SwingPeriod, 3);
  EXPECT_TRUE(applied->Series().IncludeOpenOutsideLimitTrades);
  EXPECT_FALSE(applied->IncludeOpenOutsideLimitTrades);
  // A clone carries every setting but the series' own flag.
  auto clone = applied->Clone();
  auto* abc = dynamic_cast<TABCScannerItem*>(clone.get());
  ASSERT_NE(abc, nullptr);
  EXPECT_EQ(abc->ScanPeriods, 100);
  EXPECT_EQ(abc->Series().SwingPeriod, 3);
  EXPECT_FALSE(abc->Series().IncludeOpenOutsideLimitTrades);
}

TEST(PatternCriteria, TheHiLitesCategoryListsThePatternKinds) {
  InstallPatternScannerSteps();
  RegisterScannerItems();
  RegisterScannerItems();  // a second registration keeps the first prototypes
  const TScannerCategoryItems* hilites = ScannerRegistry().GetCategoryItems("HiLites");
  ASSERT_NE(hilites, nullptr);
  for (const char* name : {"ABC Points", "Candlestick Pattern", "Gartley Pattern"})
    EXPECT_GE(hilites->IndexOf(name), 0) << name;
  EXPECT_EQ(ScannerRegistry().CountCategoryItems("HiLites", false), hilites->Count());
  // Criteria-only mode (a trading system's rule) leaves out "ABC Points".
  EXPECT_EQ(ScannerRegistry().CountCategoryItems("HiLites", true), hilites->Count() - 1);
  auto item = ScannerRegistry().FindItem("HiLites", "Gartley Pattern");
  ASSERT_NE(dynamic_cast<TGartleyPatternScannerItem*>(item.get()), nullptr);
}

// ---------------------------------------------------------------------------
// Candlestick patterns

TEST(CandlestickCriterion, SelectedPatternsAreStoredAsCommaText) {
  auto item = CreateScannerItem<TCandlestickPatternScannerItem>("HiLites", "Candlestick Pattern");
  item->SelectedPatterns = {"Doji", "Hammer", "Shooting Star", "Odd,\"Name\""};
  TObjectFilerObject o;
  item->SaveToFiler(o);
  EXPECT_EQ(o.ReadString("SelectedPatterns", ""), "Doji,Hammer,\"Shooting Star\",\"Odd,\"\"Name\"\"\"");
  auto loaded = CreateScannerItem<TCandlestickPatternScannerItem>("HiLites", "Candlestick Pattern");
  loaded->LoadFromFiler(o);
  EXPECT_EQ(loaded->SelectedPatterns, item->SelectedPatterns);
  item->SelectedPatterns.clear();
  TObjectFilerObject empty;
  item->SaveToFiler(empty);
  EXPECT_EQ(empty.ReadString("SelectedPatterns", "x"), "");
  TObjectFilerObject absent;
  loaded->LoadFromFiler(absent);
  EXPECT_TRUE(loaded->SelectedPatterns.empty());
  EXPECT_EQ(loaded->GetRequiredBars(), 6);
  std::string name, definition;
  loaded->GetRequiredSeries(name, definition);
  EXPECT_EQ(name, "Candlestick Pattern Identifier");
  EXPECT_EQ(definition, "\"SeriesName=Candlestick Pattern Identifier\"");
}

TEST(CandlestickCriterion, OnlyResultsOnTheDateLookedForMatch) {
  // Wednesday 3 January 2024 and Friday 5 January.
  const TResultsList results = {{Day(2), "Doji"}, {Day(2), "Hammer"}, {Day(2), "Harami"}, {Day(4), "Doji"}};
  TMIVOPriceDataRecordArray prices;
  for (int d = 0; d <= 4; ++d) prices.push_back(Rec(d, 10, 11, 9, 10));
  auto make = [&](std::vector<std::string> selected) {
    auto item = CreateScannerItem<TCandlestickPatternScannerItem>("HiLites", "Candlestick Pattern");
    item->HiLite().ResultFinder = [results](TSeriesData&) { return results; };
    item->SelectedPatterns = std::move(selected);
    return item;
  };
  std::string text;
  // Two selected patterns on the date, in the HiLite's order, without a blank.
  auto two = make({"Harami", "Doji"});
  EXPECT_TRUE(two->EvaluateBars(prices, 4, "AAA", "ASX", 0, Day(2), text));
  EXPECT_EQ(text, "Doji,Harami");
  // A name listed twice is reported twice.
  auto twice = make({"Doji", "Doji"});
  EXPECT_TRUE(twice->EvaluateBars(prices, 4, "AAA", "ASX", 0, Day(4), text));
  EXPECT_EQ(text, "Doji,Doji");
  // Nothing selected, or nothing on the date.
  EXPECT_FALSE(make({})->EvaluateBars(prices, 4, "AAA", "ASX", 0, Day(2), text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(make({"Doji"})->EvaluateBars(prices, 4, "AAA", "ASX", 0, Day(3), text));
  // Weekly data: a later result of the same week is found but gives no text.
  auto weekly = make({"Doji"});
  weekly->WeeklyData = true;
  EXPECT_FALSE(weekly->EvaluateBars(prices, 4, "AAA", "ASX", 0, Day(3), text));
  EXPECT_EQ(text, "");
  // Date 0 looks at the last record.
  EXPECT_TRUE(make({"Doji"})->EvaluateBars(prices, 4, "AAA", "ASX", 0, 0, text));
}

// ---------------------------------------------------------------------------
// Gartley patterns

std::unique_ptr<TGartleyPatternScannerItem> GartleyItem(TGartleyPatternResults Bullish,
                                                        TGartleyPatternResults Bearish) {
  auto item = CreateScannerItem<TGartleyPatternScannerItem>("HiLites", "Gartley Pattern");
  item->HiLite().ResultFinder = [Bullish, Bearish](TSeriesData&, TGartleyPatternResults& bu,
                                                   TGartleyPatternResults& be) {
    bu = Bullish;
    be = Bearish;
  };
  return item;
}

TEST(GartleyCriterion, TheResultTextsByDirectionAndCompleteness) {
  TMIVOPriceDataRecordArray prices;
  for (int d = 0; d <= 4; ++d) prices.push_back(Rec(d, 10, 11, 9, 10));
  struct Case {
    TGartleyPatternResults Bullish, Bearish;
    bool Complete, Incomplete;
    const char* Text;
  };
  const Case cases[] = {
      {{{Day(4), true}}, {}, true, false, "True - Bullish"},
      {{{Day(4), false}}, {}, true, true, "True - Bullish* (Incomplete)"},
      {{}, {{Day(4), true}}, true, false, "True - Bearish"},
      {{}, {{Day(4), false}}, false, true, "True - Bearish* (Incomplete)"},
      // Both on the date: the bearish text.
      {{{Day(4), true}}, {{Day(4), true}}, true, false, "True - Bearish"},
      // Nothing counts with both choices cleared.
      {{{Day(4), true}}, {{Day(4), false}}, false, false, ""},
      // Only results on the date itself.
      {{{Day(3), true}}, {}, true, true, ""},
      // A bearish result that does not count leaves the bullish text.
      {{{Day(4), true}}, {{Day(4), false}}, true, false, "True - Bullish"},
  };
  for (const Case& c : cases) {
    auto item = GartleyItem(c.Bullish, c.Bearish);
    item->CompletePatterns = c.Complete;
    item->IncompletePatterns = c.Incomplete;
    std::string text = "stale";
    EXPECT_EQ(item->EvaluateBars(prices, 4, "AAA", "ASX", 0, 0, text), std::string(c.Text) != "") << c.Text;
    EXPECT_EQ(text, c.Text);
  }
}

TEST(GartleyCriterion, KeysRequiredSeriesAndTheCompressionAfterLoading) {
  auto item = GartleyItem({}, {});
  EXPECT_EQ(item->SwingCompression, "Daily");
  EXPECT_EQ(item->MaxDataBars, 100);
  EXPECT_EQ(item->GetRequiredBars(), 100);
  std::string name, definition;
  item->GetRequiredSeries(name, definition);
  EXPECT_EQ(name, "Gartley Pattern");
  EXPECT_EQ(definition,
            "\"SeriesName=Gartley Pattern\",\"MaxDataBars=100\",\"SwingPeriods=1\",\"SwingCompression=Daily\","
            "\"ToleranceAB=10\",\"ToleranceBC=10\",\"ToleranceCD=10\",\"ToleranceAD=10\",\"ToleranceABEqualCD=10\","
            "\"MaxXATurns=0\",\"DisplayBullish=True\",\"DisplayBearish=True\",\"DisplayIncomplete=False\"");

  item->SwingCompression = "Monthly";
  item->ToleranceCD = 15;
  TObjectFilerObject o;
  item->SaveToFiler(o);
  const char* const keys[] = {"Note", "Ranking", "MaxDataBars", "SwingPeriods", "SwingCompression", "ToleranceAB",
                              "ToleranceBC", "ToleranceCD", "ToleranceAD", "ToleranceABEqualCD", "MaxXATurns",
                              "IncompletePatterns", "CompletePatterns", "Bearish", "Bullish"};
  ASSERT_EQ(o.Properties().Count(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(o.Properties().GetItem(i)->Name(), keys[i]);
  auto loaded = GartleyItem({}, {});
  loaded->LoadFromFiler(o);
  EXPECT_EQ(loaded->ToleranceCD, 15);
  // Evaluated without the dialog, it searches monthly swings.
  TMIVOPriceDataRecordArray prices = {Rec(0, 10, 11, 9, 10)};
  std::string text;
  loaded->EvaluateBars(prices, 0, "AAA", "ASX", 0, 0, text);
  EXPECT_EQ(loaded->HiLite().SwingCompression, 2);
  EXPECT_EQ(loaded->HiLite().SwingCompressionText, "Monthly");
  EXPECT_EQ(loaded->HiLite().ToleranceCD, 15);
  // Absent keys take the file defaults.
  TObjectFilerObject empty;
  loaded->LoadFromFiler(empty);
  EXPECT_EQ(loaded->SwingCompression, "Weekly");
  EXPECT_TRUE(loaded->CompletePatterns);
  EXPECT_FALSE(loaded->IncompletePatterns);
}

}  // namespace
}  // namespace mivo::test
