// The indicator, signal and chart price criteria over hand-made records, their
// files and server request records, and their registration at start-up.
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/Formatting.h"
#include "chart/ChartRegistries.h"
#include "indicators/IndicatorKinds.h"
#include "indicators/IndicatorRegistration.h"
#include "indicators/MIVOIndicator.h"
#include "scanner/ChartScannerItems.h"
#include "scanner/IndicatorScannerItems.h"
#include "scanner/ScannerInitialisationUnit.h"
#include "tests/support/DialogRecorder.h"

namespace mivo::test {
namespace {

const TDateTime kFirstDay = EncodeDate(2024, 1, 1);

// Daily bars, one per calendar day; each given as low/high, open and close
// in the middle unless given.
struct Bar {
  double Low, High, Close = -1;
};
TMIVOPriceDataRecordArray Records(std::initializer_list<Bar> bars) {
  TMIVOPriceDataRecordArray r;
  TDateTime d = kFirstDay;
  for (const Bar& b : bars) {
    const double close = b.Close < 0 ? (b.Low + b.High) / 2 : b.Close;
    r.push_back({d, close, b.High, b.Low, close, 0, 0, 1000, 0});
    d += 1;
  }
  return r;
}

std::unique_ptr<TChartScannerPriceField> Price() { return CreatePriceFieldItem("Chart", "Price"); }

std::string Evaluate(TScannerCriteriaItem& item, const TMIVOPriceDataRecordArray& r) {
  std::string text;
  const bool met = item.EvaluatePriceData(r, static_cast<int>(r.size()) - 1, "X", 0, text);
  return (met ? "true: " : "false: ") + text;
}

TEST(PriceCriterion, EvaluatesTheComparisonRule) {
  // Closes 10, 11, 9, 12, 8 with highs 1 above and lows 1 below.
  const auto wave = Records({{9, 11, 10}, {10, 12, 11}, {8, 10, 9}, {11, 13, 12}, {7, 9, 8}});
  struct Case {
    const char* name;
    std::function<void(TChartScannerPriceField&)> set;
    TMIVOPriceDataRecordArray records;
    const char* expected;
  };
  const Case cases[] = {
      {"close above a value", [](auto& i) { i.Value = 7.5; }, wave, "true: 8 > 7.5"},
      {"close not above", [](auto& i) { i.Value = 8; }, wave, "false: N/A"},
      {"not equal", [](auto& i) { i.Operator = ioIsNotEqualTo; i.Value = 9; }, wave, "true: 8 <> 9"},
      {"within is never met", [](auto& i) { i.Operator = ioIsWithin; }, wave, "false: N/A"},
      {"between is never met", [](auto& i) { i.Operator = ioIsBetween; }, wave, "false: N/A"},
      // A window of 0 days holds only the last bar, which cannot cross.
      {"crossing in no window",
       [](auto& i) { i.Operator = ioCrossesBelow; i.CrossoverDays = 0; i.Value = 9; }, wave, "false: N/A"},
      // Below 10.5 on bar 2, above on bar 3, back below on the last bar: crossed.
      {"crossing seen earlier in the window",
       [](auto& i) { i.Operator = ioCrossesAbove; i.CrossoverDays = 3; i.Value = 10.5; }, wave, "true: True"},
      {"no cross: never on the other side first",
       [](auto& i) { i.Operator = ioCrossesAbove; i.CrossoverDays = 1; i.Value = 10.5; }, wave, "false: N/A"},
      // The highest high of the 3 bars before the last (13), never the last bar's own high.
      {"highest high excludes the last bar",
       [](auto& i) { i.Operator = ioIsLessThan; i.Series2Type = istHighestHigh; i.Series2Days = 3; }, wave,
       "true: 8 < 13"},
      {"lowest low of the window",
       [](auto& i) { i.Series1Type = istLowestLow; i.Series1Days = 4; i.Value = 7.99; }, wave, "true: 8 > 7.99"},
      {"close two days ago", [](auto& i) { i.Series1Days = 2; i.Value = 8.5; }, wave, "true: 9 > 8.5"},
      {"increasing fails on a fall",
       [](auto& i) { i.Operator = ioIsIncreasing; i.CrossoverDays = 2; }, wave, "false: N/A"},
      {"decreasing over the last two bars",
       [](auto& i) { i.Operator = ioIsDecreasing; i.CrossoverDays = 1; }, wave, "true: True"},
      {"multiplied first series",
       [](auto& i) { i.Series1Modify = true; i.Series1ModifyValue = 2; i.Value = 15; }, wave, "true: 16 > 15"},
      {"a divisor of 0 leaves the value",
       [](auto& i) { i.Series1Modify = true; i.Series1ModifyOperator = moDivide; i.Value = 7; }, wave,
       "true: 8 > 7"},
      // -10 % of a range of 10 below the low of 100.
      {"range below the low",
       [](auto& i) { i.Operator = ioIsGreaterThan; i.Series2Type = istRange; i.Value = -10; },
       Records({{100, 110, 99.5}}), "true: 99.5 > 99"},
      {"range above the low",
       [](auto& i) { i.Operator = ioIsLessThan; i.Series2Type = istRange; i.Value = 50; },
       Records({{100, 110, 104}}), "true: 104 < 105"},
      {"a bar without a range is never compared",
       [](auto& i) { i.Operator = ioIsLessThan; i.Series2Type = istRange; i.Value = 50; },
       Records({{100, 100, 100}}), "false: N/A"},
      // The range's bar lies before the first record of a short history.
      {"range before the first record",
       [](auto& i) { i.Operator = ioIsLessThan; i.Series2Type = istRange; i.Value = 50; i.Series2Days = 5; },
       Records({{100, 110, 104}, {100, 110, 104}}), "false: N/A"},
      {"no records", [](auto&) {}, {}, "false: N/A"},
  };
  for (const Case& c : cases) {
    auto item = Price();
    item->Series1ModifyOperator = moMultiply;
    c.set(*item);
    EXPECT_EQ(Evaluate(*item, c.records), c.expected) << c.name;
  }
}

TEST(PriceCriterion, DescriptionsReadAsSentences) {
  auto item = Price();
  item->Operator = ioCrossesAbove;
  item->Series2Type = istHighestHigh;
  item->Series2Days = 20;
  std::string text;
  item->GetDescription(text);
  EXPECT_EQ(text, "Close of the current day Crosses Above Highest High of the last 20 days Within The Last 3 Days");

  const struct {
    double value;
    std::int32_t days;
    const char* expected;
  } ranges[] = {{90, 0, "Close of the current day Is Greater Than 90th Percentile of the daily range of the current day"},
                {11, 1, "Close of the current day Is Greater Than 11st Percentile of the daily range of 1 day ago"},
                {12, 2, "Close of the current day Is Greater Than 12nd Percentile of the daily range of 2 days ago"},
                {23.5, 0, "Close of the current day Is Greater Than 23rd Percentile of the daily range of the current day"}};
  for (const auto& r : ranges) {
    auto p = Price();
    p->Series2Type = istRange;
    p->Value = r.value;
    p->Series2Days = r.days;
    p->GetDescription(text);
    EXPECT_EQ(text, r.expected);
  }

  auto rising = Price();
  rising->Operator = ioIsIncreasing;
  rising->Series1Days = 1;
  rising->Series1Modify = true;
  rising->Series1ModifyValue = 1.23456;
  rising->GetDescription(text);
  EXPECT_EQ(text, "Close of 1 day ago * 1.2346 Is Increasing For the last 3 Days");
}

TEST(PriceCriterion, RequestRecordsAreByteExact) {
  const std::string key = "co=|AU| e=|ASX| inst=|0| P1=|| P2=|| Seq=|0|";
  const auto record = [&](TChartScannerPriceField& item, TDateTime from = 0) {
    std::string open, body, close;
    item.GetRequestOpenTag(open);
    item.BuildRequestRecord(key, from, body);
    item.GetRequestCloseTag(close);
    return open + body + close;
  };
  auto times2 = Price();
  times2->Value = 10;
  times2->Series1Modify = true;
  times2->Series1ModifyValue = 2;
  EXPECT_EQ(record(*times2, EncodeDate(2024, 3, 5)),
            "<S1><r " + key +
                " FromDate=|20240305| CurrDay=|0| PrevDay=|0| SearchType=|21| OpType=|1| X=|2| Y=|10| /></S1>");
  times2->Series1ModifyOperator = moAdd;
  EXPECT_EQ(record(*times2),
            "<S1><r " + key + " FromDate=|0| CurrDay=|0| PrevDay=|0| SearchType=|21| OpType=|1| X=|1| Y=|10| /></S1>");
  times2->Series1ModifyOperator = moDivide;
  times2->Series1ModifyValue = 4;
  EXPECT_NE(record(*times2).find("X=|0.25|"), std::string::npos);
  times2->Series1ModifyValue = 0;  // no reciprocal: the series goes unchanged
  EXPECT_NE(record(*times2).find("X=|1|"), std::string::npos);

  auto rising = Price();
  rising->Operator = ioIsIncreasing;
  rising->CrossoverDays = 4;
  EXPECT_EQ(record(*rising),
            "<S2><r " + key + " FromDate=|0| CurrDay=|0| PrevDay=|4| SearchType=|4| OpType=|1| X=|| Y=|| /></S2>");

  auto crossing = Price();
  crossing->Operator = ioCrossesBelow;
  crossing->Series2Type = istDataField;
  crossing->Series2 = 0;
  crossing->Series2Days = 1;
  crossing->Series2Modify = true;
  crossing->Series2ModifyOperator = moMultiply;
  crossing->Series2ModifyValue = 1.5;
  EXPECT_EQ(record(*crossing), "<S3><r " + key +
                                   " FromDate=|0| CurrDay=|0| PrevDay=|1| SearchType=|15| OpType=|3| X=|1| Y=|1.5|"
                                   " CrossOverDays=|3| /></S3>");

  auto within = Price();
  within->Operator = ioIsWithin;
  EXPECT_EQ(record(*within), "<S0></S0>");

  const struct {
    TScannerSeriesType t1;
    int s1;
    TScannerSeriesType t2;
    int s2;
    int code;
  } pairs[] = {{istDataField, 0, istDataField, 0, 1},  {istDataField, 1, istDataField, 2, 10},
               {istDataField, 2, istDataField, 3, 14}, {istDataField, 4, istValue, 0, 22},
               {istDataField, 5, istDataField, 5, 23}, {istDataField, 5, istValue, 0, 24},
               {istDataField, 3, istHighestHigh, 0, 0}, {istDataField, 4, istDataField, 3, 0},
               {istDataField, 3, istRange, 0, 0}};
  for (const auto& p : pairs) {
    auto item = Price();
    item->Series1Type = p.t1;
    item->Series1 = p.s1;
    item->Series2Type = p.t2;
    item->Series2 = p.s2;
    EXPECT_EQ(item->GetPairCode(), p.code) << p.s1 << "/" << p.s2;
  }
}

TEST(GapAndNewHighCriteria, LookBackNBars) {
  const auto gapUp = Records({{10, 11}, {12, 13}, {12.5, 14}});
  auto up = CreateScannerItem<TChartScannerGapUp>("Chart", "Gap Up");
  EXPECT_EQ(Evaluate(*up, gapUp), "true: True");
  for (int n : {0, 1}) {  // no pair of bars in the window
    up->NumberOfDaysPrevious = n;
    EXPECT_EQ(Evaluate(*up, gapUp), "false: False") << n;
  }
  up->NumberOfDaysPrevious = 2;  // only the last pair, which overlaps
  EXPECT_EQ(Evaluate(*up, gapUp), "false: False");
  auto down = CreateScannerItem<TChartScannerGapDown>("Chart", "Gap Down");
  EXPECT_EQ(Evaluate(*down, Records({{10, 11}, {8, 9.5}})), "true: True");

  auto high = CreateScannerItem<TChartScannerNewHigh>("Chart", "New High");
  high->NumberOfDaysPrevious = 1;  // no earlier bar to beat
  EXPECT_EQ(Evaluate(*high, Records({{1, 50}, {1, 2.5}})), "true: 2.500");
  high->NumberOfDaysPrevious = 10;
  EXPECT_EQ(Evaluate(*high, Records({{1, 5}, {1, 5}})), "false: False");  // equal is no new high
  EXPECT_EQ(Evaluate(*high, Records({{1, 5}, {1, 5.12345}})), "true: 5.1235");
  auto low = CreateScannerItem<TChartScannerNewLow>("Chart", "New Low");
  EXPECT_EQ(Evaluate(*low, Records({{3, 5}, {2, 5}})), "true: 2.000");

  std::string text;
  high->GetDescription(text);
  EXPECT_EQ(text, "Within the Last 10 Days");
  EXPECT_EQ(high->GetRequiredBars(), 11);
  high->BuildRequestRecord("k=|1|", 0, text);
  EXPECT_EQ(text, "<r k=|1| FromDate=|0| CurrDay=|0| PrevDay=|10| SearchType=|1|  />");
  down->GetRequestOpenTag(text);
  EXPECT_EQ(text, "<S5>");
  low->BuildRequestRecord("k=|1|", 0, text);
  EXPECT_NE(text.find("SearchType=|2|"), std::string::npos);
}

TEST(PriceCriterion, KeepsItsFieldsThroughFilesAndClones) {
  auto item = Price();
  item->Operator = ioCrossesBelow;
  item->Series2Type = istLowestLow;
  item->Series2Days = 7;
  item->Value = 2.5;
  item->Series2Modify = true;
  item->Note = "note";
  TObjectFilerObject stored("ScannerItem");
  item->SaveToFiler(stored);
  auto read = Price();
  read->LoadFromFiler(stored);
  std::string a, b;
  item->GetDescription(a);
  read->GetDescription(b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(read->Note, "note");
  EXPECT_EQ(read->GetRequiredBars(), 3 + 1 + 7);
  auto copy = read->Clone();
  copy->GetDescription(b);
  EXPECT_EQ(a, b);

  // A fresh "Price" item multiplies; its defaults add.
  EXPECT_EQ(Price()->Series1ModifyOperator, moMultiply);
  auto fresh = Price();
  fresh->LoadDefaults();
  EXPECT_EQ(fresh->Series2ModifyOperator, moAdd);
  TObjectFilerObject empty("ScannerItem");
  fresh->LoadFromFiler(empty);
  EXPECT_EQ(fresh->Series1Type, istDataField);
  EXPECT_EQ(fresh->Series2Type, istDataField);
}

// An indicator criterion on "Mov Avg - Displaced" (a simple average of the close).
class IndicatorCriteria : public ::testing::Test {
protected:
  void SetUp() override { RegisterIndicators(); }
  std::unique_ptr<TIndicatorScannerItem> Item(int periods) {
    auto item = CreateScannerItem<TIndicatorScannerItem>("Indicators", "Mov Avg - Displaced");
    auto ma = std::make_unique<TIMovingAverage>();
    ma->Parameters.Find("Periods")->Value = periods;
    item->AttachIndicator(std::move(ma));
    return item;
  }
  // Closes 1, 2, ... 20 on consecutive days.
  TMIVOPriceDataRecordArray rising = [] {
    TMIVOPriceDataRecordArray r;
    for (int i = 1; i <= 20; ++i) r.push_back({kFirstDay + i, double(i), i + 0.5, i - 0.5, double(i), 0, 0, 100, 0});
    return r;
  }();
  std::string Evaluate(TScannerCriteriaItem& item) {
    TSymbolRec rec;
    ClearSymbolRec(rec);
    rec.Symbol = "BHP";
    rec.Exchange = "ASX";
    std::string text;
    const bool met = item.EvaluateSymbol(rising, static_cast<int>(rising.size()) - 1, rec, 0, text);
    return (met ? "true: " : "false: ") + text;
  }
};

TEST_F(IndicatorCriteria, ComparesPlotsAndDescribesThem) {
  auto item = Item(3);
  item->Series2Type = istDataField;
  item->Series2 = 3;
  item->Operator = ioIsLessThan;
  EXPECT_EQ(Evaluate(*item), "true: 19 < 20");  // the 3-day average of 18, 19, 20
  item->Series1Days = 2;
  EXPECT_EQ(Evaluate(*item), "true: 17 < 20");
  std::string text;
  item->GetDescription(text);
  EXPECT_EQ(text, "Simple MA of 2 days ago Is Less Than Close of the current day");
  item->Series1 = 5;  // no such plot
  item->GetDescription(text);
  EXPECT_EQ(text, " of 2 days ago Is Less Than Close of the current day");
  EXPECT_EQ(Evaluate(*item), "true: 0 < 20");

  auto crossing = Item(3);
  crossing->Operator = ioCrossesAbove;
  crossing->Series1Days = 4;
  EXPECT_EQ(crossing->GetRequiredBars(), crossing->Indicator->GetLookbackBars() + 3 + 4);
  crossing->Operator = ioIsEqualTo;
  EXPECT_EQ(crossing->GetRequiredBars(), crossing->Indicator->GetLookbackBars() + 4);
}

TEST_F(IndicatorCriteria, ParameterTextsRequestsAndFiles) {
  auto item = Item(3);
  item->ApplyParameterText(
      "Series1Type=istDataField,Series2Type=istNoSuchType,Operator=ioCrossesBelow,Series1=2,CrossoverDays=5,"
      "Value=1.5,Series2Modify=True,Series2ModifyOperator=moDivide,Series2ModifyValue=4,Series2Days=3,"
      "Colour=red");
  EXPECT_EQ(item->Series1Type, istDataField);
  EXPECT_EQ(item->Series2Type, istValue);  // an unknown value name leaves the field
  EXPECT_EQ(item->Operator, ioCrossesBelow);
  EXPECT_EQ(item->Series1, 2);
  EXPECT_EQ(item->CrossoverDays, 5);
  EXPECT_DOUBLE_EQ(item->Value, 1.5);
  EXPECT_TRUE(item->Series2Modify);
  EXPECT_EQ(item->Series2ModifyOperator, moDivide);
  EXPECT_EQ(item->Series2Days, 3);

  std::string open, record, close;
  item->GetRequestOpenTag(open);
  item->BuildRequestRecord("k=|1|", EncodeDate(2024, 1, 2), record);
  item->GetRequestCloseTag(close);
  EXPECT_EQ(open + record + close,
            "<S4><r k=|1| FromDate=|0| CurrDay=|0| PrevDay=|0| SearchType=|0| OpType=|0| X=|0| Y=|0| "
            "CrossoverDays=|0| Indicator=|Mov Avg - Displaced| "
            "ScanItem1=|Series1Type=istDataField,Series2Type=istValue,Series1=2,Series2=0,Operator=ioCrossesBelow,| "
            "ScanItem2=|CrossoverDays=5,Value=1.5,Series1Modify=False,Series2Modify=True,Series1ModifyValue=0,| "
            "ScanItem3=|Series2ModifyValue=4,Series1Days=0,Series2Days=3,Series1ModifyOperator=moAdd,"
            "Series2ModifyOperator=moDivide| /></S4>");
  // The three texts are what the item reads back.
  const auto a = record.find("ScanItem1=|") + 11;
  std::string texts = record.substr(a);
  for (const char* cut : {"| ScanItem2=|", "| ScanItem3=|"}) texts.replace(texts.find(cut), std::strlen(cut), ",");
  texts.resize(texts.find("| />"));
  auto back = Item(3);
  back->ApplyParameterText(texts);
  std::string d1, d2;
  item->GetDescription(d1);
  back->GetDescription(d2);
  EXPECT_EQ(d1, d2);

  // The file keeps the comparison and the indicator's parameters; a file
  // without "Series2Type" reads the second series as plot 0.
  TObjectFilerObject stored("ScannerItem");
  item->SaveToFiler(stored);
  ASSERT_NE(stored.Objects().FindByName("IndicatorParameterList"), nullptr);
  auto read = Item(21);
  read->LoadFromFiler(stored);
  EXPECT_EQ(read->Indicator->Parameters.Find("Periods")->Value, 3);
  read->GetDescription(d2);
  EXPECT_EQ(d1, d2);
  TObjectFilerObject old("ScannerItem");
  old.WriteInteger("Operator", ioIsGreaterThan);
  read->LoadFromFiler(old);
  EXPECT_EQ(read->Series2Type, istSeries);
  EXPECT_EQ(read->Series2, 0);
  read->GetDescription(d2);
  EXPECT_EQ(d2, "Simple MA of the current day Is Greater Than Simple MA of the current day");

  std::string name, definition;
  read->GetRequiredSeries(name, definition);
  EXPECT_EQ(name, "Mov Avg - Displaced");
  EXPECT_EQ(definition, read->Indicator->GetShortName());
}

TEST_F(IndicatorCriteria, SignalsFireOnlyWhenEverySelectedOneDid) {
  auto item = CreateScannerItem<TSignalScannerItem>("Signals", "Mov Avg - Displaced");
  EXPECT_EQ(item->Indicator, nullptr);  // attached after construction
  auto ma = std::make_unique<TIMovingAverage>();
  ma->Parameters.Find("Periods")->Value = 3;
  item->AttachIndicator(std::move(ma));
  TSignalList& signals = item->Indicator->Signals.Signals;
  ASSERT_GE(signals.Count(), 3);

  DialogRecorder dialogs;
  EXPECT_FALSE(item->ValidateParameters(false));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_FALSE(item->ValidateParameters(true));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Please select at least one signal from the Mov Avg - Displaced");
  EXPECT_EQ(Evaluate(*item), "false: False");

  // Closes above a rising average: the bullish condition holds, the bearish one does not.
  signals.GetItem(0)->Selected = true;
  EXPECT_TRUE(item->ValidateParameters(true));
  EXPECT_EQ(Evaluate(*item), "true: True");
  std::string caption;
  item->GetCaption(caption);
  EXPECT_EQ(caption, signals.GetItem(0)->Name);
  signals.GetItem(2)->Selected = true;
  EXPECT_EQ(Evaluate(*item), "false: False");
  item->GetDescription(caption);
  EXPECT_EQ(caption, signals.GetItem(0)->Name + " and " + signals.GetItem(2)->Name);

  // Signals are stored by name and matched back.
  TObjectFilerObject stored("ScannerItem");
  item->SaveToFiler(stored);
  auto copy = item->Clone();
  auto* read = static_cast<TSignalScannerItem*>(copy.get());
  read->Indicator->Signals.Signals.GetItem(0)->Selected = false;
  read->Indicator->Signals.Signals.GetItem(2)->Selected = false;
  read->LoadFromFiler(stored);
  EXPECT_TRUE(read->Indicator->Signals.Signals.GetItem(0)->Selected);
  EXPECT_TRUE(read->Indicator->Signals.Signals.GetItem(2)->Selected);
  EXPECT_EQ(read->GetRequiredBars(), read->Indicator->GetLookbackBars());
}

// The registry is the program's one registry, so its whole life is one test.
TEST(ScannerRegistration, RunsTheFamiliesInTheirOrder) {
  RegisterIndicators();
  // A trailing-stop line is no criterion.
  OverlayIndicators().Add("Trailing Stop", MakeIndicatorAgent<TITrailingStop>());

  ScannerRegistrationSteps().Candlestick = [] { throw std::runtime_error("no patterns"); };
  EXPECT_THROW(RegisterScannerItems(), std::runtime_error);
  EXPECT_NE(ScannerRegistry().GetCategoryItems("Chart"), nullptr);
  EXPECT_EQ(ScannerRegistry().GetCategoryItems("Indicators"), nullptr);  // the rest did not run

  ScannerRegistrationSteps().Candlestick = [] {
    ScannerRegistry().RegisterItem("HiLites", "Candlestick Pattern", CreateScannerItem<TChartScannerGapUp>("HiLites", "Candlestick Pattern"));
  };
  ScannerRegistrationSteps().Fundamental = [] {
    ScannerRegistry().RegisterItem("Fundamental", "P/E", CreateScannerItem<TChartScannerGapUp>("Fundamental", "P/E"));
  };
  RegisterScannerItems();
  const auto categories = [] {
    std::vector<std::string> names;
    for (const TScannerCategory& c : ScannerRegistry().GetCategories())
      names.push_back(c.Name + ":" + IntToStr(c.Items->Count()));
    return names;
  };
  const std::vector<std::string> first = categories();
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(first[0], "Chart:5");
  EXPECT_EQ(first[1], "HiLites:1");
  EXPECT_EQ(first[2], "Fundamental:1");
  EXPECT_EQ(first[3].rfind("Signals:", 0), 0u);
  EXPECT_EQ(first[4].rfind("Indicators:", 0), 0u);
  RegisterScannerItems();
  EXPECT_EQ(categories(), first);  // a second run adds nothing

  const TScannerCategoryItems* chart = ScannerRegistry().GetCategoryItems("Chart");
  EXPECT_EQ(chart->Name(0), "Gap Down");
  EXPECT_EQ(chart->Name(4), "Price");
  const TScannerCategoryItems* indicators = ScannerRegistry().GetCategoryItems("Indicators");
  EXPECT_GE(indicators->IndexOf("MACD"), 0);
  EXPECT_GE(indicators->IndexOf("Mov Avg - Displaced"), 0);
  EXPECT_LT(indicators->IndexOf("Trailing Stop"), 0);
  EXPECT_LT(indicators->IndexOf("Beta"), 0);  // fundamental indicators are fundamental criteria
  EXPECT_GE(ScannerRegistry().GetCategoryItems("Signals")->IndexOf("Mov Avg - Displaced"), 0);

  // Working items are clones carrying their own indicator.
  auto a = ScannerRegistry().FindItem("Indicators", "Mov Avg - Displaced");
  auto b = ScannerRegistry().FindItem("Indicators", "Mov Avg - Displaced");
  auto* ia = dynamic_cast<TIndicatorScannerItem*>(a.get());
  auto* ib = dynamic_cast<TIndicatorScannerItem*>(b.get());
  ASSERT_TRUE(ia && ib && ia->Indicator && ib->Indicator);
  EXPECT_NE(ia->Indicator.get(), ib->Indicator.get());
  EXPECT_TRUE(ia->Indicator->PresetMode);
  ScannerRegistrationSteps() = {};
}

}  // namespace
}  // namespace mivo::test
