// The fundamental value and fundamental expert criteria over a fixture
// fundamentals database: the evaluation's cases, descriptions, persistence,
// registration in both registries, reads from a worker thread, and a local
// scan of fundamental criteria alone over securities without prices.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <thread>

#include "base/MainThreadDispatcher.h"
#include "fundamentals/FundamentalScannerItems.h"
#include "scanner/MarketScannerLocal.h"
#include "tests/scanner/FundamentalScanFixture.h"
#include "tests/support/SeamGuard.h"

namespace mivo::test {
namespace {

constexpr double kBeforeFirst = 44000;

TSymbolRec Security(const std::string& Symbol) {
  TSymbolRec s;
  s.Symbol = Symbol;
  s.Exchange = "ASX";
  s.Occurrence = 0;
  s.Instrument = "Stock";
  return s;
}

class FundamentalCriteria : public ::testing::Test {
protected:
  void SetUp() override { RegisterFundamentalScannerItems(); }

  // A working criterion of the item, on the yearly series.
  static std::unique_ptr<TFundamentalScannerItem> Item(const std::string& Name) {
    std::unique_ptr<TScannerCriteriaItem> c = ScannerRegistry().FindItem(kFundamentalCategory, Name);
    auto* f = dynamic_cast<TFundamentalScannerItem*>(c.get());
    EXPECT_NE(f, nullptr) << Name;
    if (!f) return nullptr;
    c.release();
    std::unique_ptr<TFundamentalScannerItem> item(f);
    item->UseCurrentValue = false;
    return item;
  }
  static std::unique_ptr<TFundamentalExpertScannerItem> Expert(const std::string& Name) {
    std::unique_ptr<TScannerCriteriaItem> c = ScannerRegistry().FindItem(kFundamentalExpertCategory, Name);
    auto* e = dynamic_cast<TFundamentalExpertScannerItem*>(c.get());
    EXPECT_NE(e, nullptr) << Name;
    if (!e) return nullptr;
    c.release();
    return std::unique_ptr<TFundamentalExpertScannerItem>(e);
  }
  // The evaluation date that takes the first Years rows (0 takes them all, -1 none).
  static TDateTime DateFor(int Years) {
    if (Years < 0) return kBeforeFirst;
    return Years == 0 ? 0 : kYearStart[Years - 1];
  }

  TempDir dir;
  TFundamentalScanDatabase database{dir.Path()};
};

TEST_F(FundamentalCriteria, TheEvaluationCases) {
  using P = TFundamentalParameters;
  struct TCase {
    const char* Name;
    const char* Item;  // P/E 10, 11, 12.1, 13.31, 13.31 (sector 12); EPS 0..4; margin 1, 2, 3, 4, -1
    int Years;         // rows taken; 0 all five, -1 a date before the first period
    std::function<void(P&)> Set;
    bool Met;
    const char* Text;
  };
  const auto op = [](int code, double value = 0) { return [=](P& p) { p.Operator = code, p.Value = value; }; };
  const auto change = [](int code, double by, int type, bool average, bool every, bool past, int years = 3) {
    return [=](P& p) {
      p.Operator = code;
      p.IncreaseDecreaseBy = by != 0 || type == 2;
      p.IncreaseDecreaseValue = by;
      p.IncreaseDecreaseType = type == 2 ? 0 : type;
      p.OnAverage = average;
      p.EveryYear = every;
      p.AllowForPastPeriods = past;
      p.PastPeriods = years;
    };
  };
  const auto sector = [](int code, bool average, bool modify, int modifier = 0, double amount = 0) {
    return [=](P& p) {
      p.Operator = code;
      p.Series2Type = 6;
      p.OnAverage = average;
      p.Series2Modify = modify;
      p.Series2ModifyOperator = static_cast<std::uint8_t>(modifier);
      p.Series2ModifyValue = amount;
    };
  };
  const std::vector<TCase> cases = {
      // One row: the comparisons test it, changes fail, any value shows it.
      {"one row, greater", "Price/Earnings", 1, op(0, 9), true, "10.00"},
      {"one row, less", "Price/Earnings", 1, op(2, 9), false, "False"},
      {"one row, any value", "Price/Earnings", 1, op(7), true, "10.00"},
      {"one row, increased", "Price/Earnings", 1, change(5, 0, 0, false, false, false), false, "False"},
      {"one row, decreased", "Price/Earnings", 1, change(6, 0, 0, false, false, false), false, "False"},
      {"before the first period", "Price/Earnings", -1, op(7), false, "False"},
      {"greater or equal", "Price/Earnings", 0, op(1, 13.31), true, "13.31"},
      {"less or equal", "Price/Earnings", 0, op(3, 10), false, "False"},
      {"equal", "Price/Earnings", 0, op(4, 13.31), true, "13.31"},
      {"on average, greater", "Price/Earnings", 0, [](P& p) { p.Operator = 0, p.Value = 11.9, p.OnAverage = true; },
       true, "13.31"},
      {"on average, not greater", "Price/Earnings", 0, [](P& p) { p.Operator = 0, p.Value = 12, p.OnAverage = true; },
       false, "False"},
      // The sector average, with and without its modifier.
      {"above the sector", "Price/Earnings", 0, sector(0, false, false), true, "13.31"},
      {"mean below the sector's mean", "Price/Earnings", 0, sector(0, true, false), false, "False"},
      {"mean less than the sector's mean", "Price/Earnings", 0, sector(2, true, false), true, "13.31"},
      {"sector times 0.9", "Price/Earnings", 0, sector(0, true, true, 2, 0.9), true, "13.31"},
      {"sector less 2", "Price/Earnings", 0, sector(0, true, true, 1, 2), true, "13.31"},
      {"sector divided by 0 stays", "Price/Earnings", 0, sector(0, true, true, 3, 0), false, "False"},
      // Every Year with Over the past: every row of the series, not only the last years.
      {"every year above 9.5", "Price/Earnings", 0,
       [](P& p) { p.Operator = 0, p.Value = 9.5, p.EveryYear = p.AllowForPastPeriods = true; }, true, "13.31"},
      {"every year above 10.5", "Price/Earnings", 0,
       [](P& p) { p.Operator = 0, p.Value = 10.5, p.EveryYear = p.AllowForPastPeriods = true; }, false, "False"},
      {"every year, too few rows", "Price/Earnings", 2,
       [](P& p) { p.Operator = 0, p.Value = 9.5, p.EveryYear = p.AllowForPastPeriods = true; }, false, "False"},
      {"every year alone tests the latest", "Price/Earnings", 0,
       [](P& p) { p.Operator = 0, p.Value = 10.5, p.EveryYear = true; }, true, "13.31"},
      // Changes.
      {"3 rows: the first change, 0, fails 5%", "Price/Earnings", 3, change(5, 5, 0, false, true, true), false, "False"},
      {"4 rows: the last 3 changes of 10%", "Price/Earnings", 4, change(5, 5, 0, false, true, true), true, "13.31"},
      {"5 rows: the unchanged last year fails", "Price/Earnings", 0, change(5, 5, 0, false, true, true), false, "False"},
      {"every year from the second row", "Price/Earnings", 0, change(5, 0, 0, false, true, false), true, "13.31"},
      {"every year, too few rows for the years", "Price/Earnings", 2, change(5, 0, 0, false, true, false), false,
       "False"},
      {"unchanged has increased", "Price/Earnings", 0, change(5, 0, 0, false, false, false), true, "0"},
      {"unchanged has decreased", "Price/Earnings", 0, change(6, 0, 0, false, false, false), true, "0"},
      {"a rise has not decreased by 5%", "Price/Earnings", 4, change(6, 5, 0, false, false, false), false, "False"},
      {"mean change 6%", "Price/Earnings", 0, change(5, 5, 0, true, false, false), true, "6"},
      {"mean change as amounts", "Price/Earnings", 0, change(5, 0, 1, true, false, false), true, "0.662"},
      {"mean change of the last 3 years", "Price/Earnings", 0, change(5, 5, 0, true, false, true), true, "13.31"},
      {"latest against 3 years back, 10%", "Price/Earnings", 0, change(5, 5, 0, false, false, true), true, "13.31"},
      {"latest against 3 years back, not 15%", "Price/Earnings", 0, change(5, 15, 0, false, false, true), false,
       "False"},
      {"latest against 3 years back, by 1.2", "Price/Earnings", 0, change(5, 1.2, 1, false, false, true), true,
       "13.31"},
      {"3 years back, too few rows", "Price/Earnings", 2, change(5, 0, 0, false, false, true), false, "False"},
      // A percent change from 0 counts as 0.
      {"percent from 0 by at least 0%", "Earnings per Share", 2, change(5, 0, 2, false, false, false), true, "0"},
      {"percent from 0 by at least 5%", "Earnings per Share", 2, change(5, 5, 0, false, false, false), false, "False"},
      {"amount from 0", "Earnings per Share", 2, change(5, 0.5, 1, false, false, false), true, "1"},
      // A negative latest value fails every operator unless negatives are included.
      {"negative, any value", "Net Profit Margin", 0, op(7), false, "False"},
      {"negative, less than 0", "Net Profit Margin", 0, op(2, 0), false, "False"},
      {"negative, decreased", "Net Profit Margin", 0, change(6, 0, 0, false, false, false), false, "False"},
      {"negative included, any value", "Net Profit Margin", 0, [](P& p) { p.Operator = 7, p.IncludeNegativeValues = true; },
       true, "-1.0"},
      {"negative included, less than 0", "Net Profit Margin", 0,
       [](P& p) { p.Operator = 2, p.Value = 0, p.IncludeNegativeValues = true; }, true, "-1.0"},
      {"negative only when latest", "Net Profit Margin", 4, op(7), true, "4.0"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto item = Item(c.Item);
    ASSERT_NE(item, nullptr);
    c.Set(*item);
    std::string text;
    EXPECT_EQ(item->EvaluateSymbol({}, -1, Security("FIX"), DateFor(c.Years), text), c.Met);
    EXPECT_EQ(text, c.Text);
  }
}

TEST_F(FundamentalCriteria, ResultDatesAndTheCurrentValue) {
  auto pe = Item("Price/Earnings");
  ASSERT_NE(pe, nullptr);
  pe->Operator = foAnyValue;
  std::string text;
  EXPECT_EQ(pe->GetResultDate(), 0);
  EXPECT_TRUE(pe->EvaluateSymbol({}, -1, Security("FIX"), kYearStart[2], text));
  EXPECT_EQ(pe->GetResultDate(), kYearEnd[2]);
  // A security without data leaves the date of the last one that had some.
  EXPECT_FALSE(pe->EvaluateSymbol({}, -1, Security("NOI"), 0, text));
  EXPECT_FALSE(pe->EvaluateSymbol({}, -1, Security("FIX"), kBeforeFirst, text));
  EXPECT_EQ(pe->GetResultDate(), kYearEnd[2]);
  EXPECT_TRUE(pe->EvaluateSymbol({}, -1, Security("FIX"), 0, text));
  EXPECT_EQ(pe->GetResultDate(), kYearEnd[4]);

  // The current value and its sector figure; its result has no date.
  pe->UseCurrentValue = true;
  ASSERT_TRUE(pe->HasCurrentValue);
  pe->Operator = foGreaterThan;
  pe->Value = 14;
  EXPECT_TRUE(pe->EvaluateSymbol({}, -1, Security("FIX"), 0, text));
  EXPECT_EQ(text, "14.50");
  EXPECT_EQ(pe->GetResultDate(), 0);
  pe->Series2Type = 6;
  EXPECT_FALSE(pe->EvaluateSymbol({}, -1, Security("FIX"), 0, text));
  // An item of another report type reads its own figures, not the type 95 item of its number.
  auto reported = Item("Reported Return on Equity");
  EXPECT_FALSE(reported->IsPriceItem);
  reported->Operator = foAnyValue;
  EXPECT_TRUE(reported->EvaluateSymbol({}, -1, Security("FIX"), 0, text));
  EXPECT_EQ(text, "25.0");
  reported->Operator = foGreaterThanOrEqualTo;
  reported->Value = 21;
  reported->EveryYear = reported->AllowForPastPeriods = true;
  EXPECT_TRUE(reported->EvaluateSymbol({}, -1, Security("FIX"), 0, text));  // all five years
  EXPECT_EQ(reported->GetResultDate(), kYearEnd[4]);
  // Use current value does nothing for an item without one.
  auto eps = Item("Earnings per Share");
  ASSERT_FALSE(eps->HasCurrentValue);
  eps->UseCurrentValue = true;
  eps->Operator = foAnyValue;
  EXPECT_TRUE(eps->EvaluateSymbol({}, -1, Security("FIX"), 0, text));
  EXPECT_EQ(text, "4.00");
  EXPECT_EQ(eps->GetResultDate(), kYearEnd[4]);
}

TEST_F(FundamentalCriteria, ExpertScores) {
  struct TCase {
    const char* Expert;
    const char* Symbol;
    TDateTime Date;
    int Operator;
    double Value;
    bool Met;
    const char* Text;
  };
  const TCase cases[] = {
      {"Graham", "FIX", 0, foGreaterThan, 80, true, "85%"},  // the last non-empty score
      {"Graham", "FIX", 45900, foGreaterThan, 80, false, "False"},
      {"Graham", "FIX", 45900, foGreaterThanOrEqualTo, 70, true, "70%"},
      {"Graham", "FIX", 45901, foGreaterThanOrEqualTo, 0, false, "False"},  // no score of exactly that day
      {"Graham", "FIX", 46010, foGreaterThanOrEqualTo, 0, false, "False"},  // only an empty score that day
      {"Lynch", "FIX", 0, foEqualTo, 40, true, "40%"},
      {"Lynch", "FIX", 0, foIncreased, 0, false, "False"},
      {"Graham", "NOI", 0, foGreaterThanOrEqualTo, 0, false, "False"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Expert) + " " + c.Symbol + " " + std::to_string(c.Date));
    auto e = Expert(c.Expert);
    ASSERT_NE(e, nullptr);
    e->Operator = static_cast<std::uint8_t>(c.Operator);
    e->Value = c.Value;
    std::string text;
    EXPECT_EQ(e->EvaluateSymbol({}, -1, Security(c.Symbol), c.Date, text), c.Met);
    EXPECT_EQ(text, c.Text);
    EXPECT_EQ(e->GetResultDate(), 0);
  }
}

TEST_F(FundamentalCriteria, Descriptions) {
  using P = TFundamentalParameters;
  struct TCase {
    std::function<void(P&)> Set;
    const char* Long;
    const char* Short;
  };
  const TCase cases[] = {
      {[](P& p) { p.Value = 12.5; }, "Price/Earnings Is Greater Than 12.5", "Price/Earnings > 12.5"},
      {[](P& p) { p.Operator = 3, p.Value = 1.23456; }, "Price/Earnings Is Less Than Or Equal To 1.235",
       "Price/Earnings <= 1.235"},
      {[](P& p) { p.Series2Type = 6; }, "Price/Earnings Is Greater Than 0", "Price/Earnings > Sector Average"},
      {[](P& p) {
         p.Operator = 5, p.IncreaseDecreaseBy = true, p.IncreaseDecreaseValue = 2.5, p.OnAverage = true;
         p.EveryYear = p.AllowForPastPeriods = true, p.PastPeriods = 4;
       },
       "Price/Earnings Has Increased By At Least 2.5% On Average Every Year Over the Past 4 Years",
       "Price/Earnings Increased By 2.5% On Average Every Year Over the Past 4 Years"},
      {[](P& p) { p.Operator = 6, p.IncreaseDecreaseBy = true, p.IncreaseDecreaseValue = 3, p.IncreaseDecreaseType = 1; },
       "Price/Earnings Has Decreased By At Least 3", "Price/Earnings Decreased By 3"},
      {[](P& p) { p.Operator = 6, p.IncreaseDecreaseValue = 3; }, "Price/Earnings Has Decreased",
       "Price/Earnings Decreased"},
      {[](P& p) { p.Operator = 7, p.OnAverage = p.EveryYear = true; }, "Price/Earnings Is Any Value",
       "Price/Earnings Is Any"},
  };
  for (const TCase& c : cases) {
    auto item = Item("Price/Earnings");
    c.Set(*item);
    std::string text;
    item->GetDescription(text);
    EXPECT_EQ(text, c.Long);
    item->GetShortDescription(text);
    EXPECT_EQ(text, c.Short);
  }
  auto e = Expert("Graham");
  e->Operator = foGreaterThanOrEqualTo;
  e->Value = 70.5;
  std::string text;
  e->GetDescription(text);
  EXPECT_EQ(text, "Graham Is Greater Than Or Equal To");
  e->GetShortDescription(text);
  EXPECT_EQ(text, "Graham >= 70.5");
  e->Operator = foDecreased;
  e->GetShortDescription(text);
  EXPECT_EQ(text, "Graham Decreased");

  std::string name, definition;
  Item("Price/Earnings")->GetRequiredSeries(name, definition);
  EXPECT_EQ(name, "Price/Earnings");
  EXPECT_EQ(definition, "\"SeriesName=Price/Earnings\"");
  e->GetRequiredSeries(name, definition);
  EXPECT_EQ(name + definition, "");
}

TEST_F(FundamentalCriteria, StoredKeysAndClones) {
  auto item = Item("Price/Earnings");
  item->Operator = foIncreased;
  item->IncreaseDecreaseBy = true;
  item->IncreaseDecreaseValue = 2.5;
  item->IncreaseDecreaseType = 1;
  item->PastPeriods = 7;
  item->Series2Type = 6;
  item->Series2ModifyOperator = 3;
  item->Series2ModifyValue = 1.5;
  item->Note = "keep";
  TObjectFilerObject stored("ScannerItem");
  item->SaveToFiler(stored);
  std::vector<std::string> keys;
  for (int i = 0; i < stored.Properties().Count(); ++i) keys.push_back(stored.Properties().GetItem(i)->Name());
  EXPECT_EQ(keys, (std::vector<std::string>{"Note", "Ranking", "Operator", "IncreaseDecreaseBy", "IncreaseDecreaseValue",
                                            "IncreaseDecreaseType", "Value", "OnAverage", "EveryYear",
                                            "AllowForPastPeriods", "PastPeriods", "IncludeNegativeValues",
                                            "Series2Type", "Series2Modify", "Series2ModifyOperator",
                                            "Series2ModifyValue", "UseCurrentValue"}));
  // A criterion read back takes its kind's database numbers from the registry's clone.
  auto read = Item("Price/Earnings");
  read->UseCurrentValue = true;
  read->LoadFromFiler(stored);
  EXPECT_DOUBLE_EQ(read->IncreaseDecreaseValue, 2.5);
  EXPECT_EQ(read->IncreaseDecreaseType, 1);
  EXPECT_EQ(read->PastPeriods, 7);
  EXPECT_EQ(read->Series2ModifyOperator, 3);
  EXPECT_FALSE(read->UseCurrentValue);
  EXPECT_EQ(read->Note, "keep");
  EXPECT_EQ(read->ReportItemID, 2290);
  // Missing keys read as the defaults.
  TObjectFilerObject empty("ScannerItem");
  read->LoadFromFiler(empty);
  EXPECT_EQ(read->PastPeriods, 3);
  EXPECT_EQ(read->Series2Type, 2);
  EXPECT_TRUE(read->UseCurrentValue);
  // A clone carries everything but the result date and the form.
  item->ResultDate = 45000;
  std::unique_ptr<TScannerCriteriaItem> clone = item->Clone();
  auto* copy = dynamic_cast<TFundamentalScannerItem*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ResultDate, 0);
  EXPECT_EQ(copy->PastPeriods, 7);
  EXPECT_EQ(copy->DataFormat, "Ratio");
  EXPECT_TRUE(copy->HasCurrentValue);

  auto e = Expert("Lynch");
  e->Operator = foEqualTo;
  e->Value = 55;
  TObjectFilerObject expert("ScannerItem");
  e->SaveToFiler(expert);
  auto back = Expert("Graham");
  back->LoadFromFiler(expert);
  EXPECT_EQ(back->Operator, foEqualTo);
  EXPECT_DOUBLE_EQ(back->Value, 55);
  EXPECT_EQ(back->AnalysisID, 1);  // not stored: the kind brings it

  // A scan's list of them is written and read back by kind names.
  TScannerCriteriaItemList list;
  list.AddItem(std::move(item));
  list.AddItem(std::move(e));
  TObjectFilerObject file("ScannerItems");
  list.SaveToFiler(file);
  TScannerCriteriaItemList loaded;
  loaded.LoadFromFiler(file);
  ASSERT_EQ(loaded.Count(), 2);
  const auto* pe = dynamic_cast<const TFundamentalScannerItem*>(loaded.GetItem(0));
  ASSERT_NE(pe, nullptr);
  EXPECT_EQ(pe->ReportItemID, 2290);
  EXPECT_DOUBLE_EQ(pe->IncreaseDecreaseValue, 2.5);
  const auto* lynch = dynamic_cast<const TFundamentalExpertScannerItem*>(loaded.GetItem(1));
  ASSERT_NE(lynch, nullptr);
  EXPECT_EQ(lynch->AnalysisID, 2);
  EXPECT_DOUBLE_EQ(lynch->Value, 55);
}

TEST_F(FundamentalCriteria, RegistrationFillsBothRegistriesOnce) {
  for (TScannerRegistry* registry : {&ScannerRegistry(), &FallbackScannerRegistry()}) {
    const TScannerCategoryItems* items = registry->GetCategoryItems(kFundamentalCategory);
    ASSERT_NE(items, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < items->Count(); ++i) names.push_back(items->Name(i));
    EXPECT_EQ(names, (std::vector<std::string>{"Earnings per Share", "Net Profit Margin", "Price/Earnings",
                                               "Reported Return on Equity"}));
    const TScannerCategoryItems* experts = registry->GetCategoryItems(kFundamentalExpertCategory);
    ASSERT_NE(experts, nullptr);
    ASSERT_EQ(experts->Count(), 2);  // the inactive analysis is not offered
    EXPECT_EQ(experts->Name(0), "Graham");
    EXPECT_EQ(experts->Name(1), "Lynch");
  }
  RegisterFundamentalScannerItems();
  EXPECT_EQ(ScannerRegistry().GetCategoryItems(kFundamentalCategory)->Count(), 4);
  EXPECT_EQ(FallbackScannerRegistry().GetCategoryItems(kFundamentalExpertCategory)->Count(), 2);

  auto pe = Item("Price/Earnings");
  EXPECT_EQ(pe->ReportTypeID, 95);
  EXPECT_TRUE(pe->IsPriceItem);
  EXPECT_TRUE(pe->HasCurrentValue);
  EXPECT_EQ(pe->DisplayFormat, "0.00");
  EXPECT_FALSE(Item("Net Profit Margin")->HasCurrentValue);
  EXPECT_EQ(Expert("Lynch")->AnalysisID, 2);
  // The fallback registry's prototypes are kinds of their own.
  std::unique_ptr<TScannerCriteriaItem> fallback = FallbackScannerRegistry().FindItem(kFundamentalCategory, "Price/Earnings");
  ASSERT_NE(dynamic_cast<TFundamentalScannerItem*>(fallback.get()), nullptr);
  EXPECT_EQ(dynamic_cast<TFundamentalScannerItem*>(fallback.get())->ReportItemID, 2290);
}

// Without a fundamentals database (no price database is configured), or
// with a damaged one, there is nothing to register, and nothing fails.
TEST_F(FundamentalCriteria, NoFundamentalsDatabaseRegistersNothing) {
  const int before = ScannerRegistry().GetCategoryItems(kFundamentalCategory)->Count();
  TFundamentalDataProvider::SetDatabaseFileOverride((dir.Path() / "missing.db3").string());
  TdmFundamental::FreeDataModule();
  EXPECT_NO_THROW(RegisterFundamentalScannerItems());
  EXPECT_EQ(ScannerRegistry().GetCategoryItems(kFundamentalCategory)->Count(), before);
  // A damaged database leaves the kinds out too; the program still starts.
  std::ofstream(dir.Path() / "broken.db3") << "not a database";
  TFundamentalDataProvider::SetDatabaseFileOverride((dir.Path() / "broken.db3").string());
  TdmFundamental::FreeDataModule();
  EXPECT_NO_THROW(RegisterFundamentalScannerItems());
  EXPECT_EQ(ScannerRegistry().GetCategoryItems(kFundamentalCategory)->Count(), before);
}

// A back-test evaluates on its worker thread: the reads are made on the main thread.
TEST_F(FundamentalCriteria, AWorkerThreadHasTheReadsMadeOnTheMainThread) {
  TMainThreadDispatcher::Instance().SetMainThread(std::this_thread::get_id());
  auto pe = Item("Price/Earnings");
  auto graham = Expert("Graham");
  pe->Operator = foAnyValue;
  std::atomic<bool> done{false};
  bool peMet = false, expertMet = false;
  std::string peText, expertText;
  std::thread worker([&] {
    peMet = pe->EvaluateSymbol({}, -1, Security("FIX"), 0, peText);
    expertMet = graham->EvaluateSymbol({}, -1, Security("FIX"), 0, expertText);
    done = true;
  });
  int ran = 0;
  while (!done) {
    ran += TMainThreadDispatcher::Instance().ProcessPending();
    std::this_thread::yield();
  }
  worker.join();
  EXPECT_EQ(ran, 2);
  EXPECT_TRUE(peMet);
  EXPECT_EQ(peText, "13.31");
  EXPECT_TRUE(expertMet);
  EXPECT_EQ(expertText, "85%");
}

// Fundamental criteria alone need no prices: there is no price database at
// all, and each row is dated by the first criterion the security meets.
TEST_F(FundamentalCriteria, AScanOfFundamentalCriteriaAloneNeedsNoPrices) {
  TSetterGuard previous(SetScanDatabaseProvider, []() -> TMIVODatabase* { return nullptr; });
  struct TCase {
    bool CurrentFirst;
    std::int32_t DataDate;
  };
  for (const TCase& c : {TCase{false, static_cast<std::int32_t>(kYearEnd[4])}, TCase{true, 0}}) {
    TScannerCriteriaItemList criteria;
    auto yearly = Item("Price/Earnings");
    yearly->Value = 10;
    auto current = Item("Price/Earnings");
    current->UseCurrentValue = true;
    current->Value = 14;
    auto graham = Expert("Graham");
    graham->Value = 80;
    if (c.CurrentFirst) criteria.AddItem(std::move(current));
    criteria.AddItem(std::move(yearly));
    criteria.AddItem(std::move(graham));
    TScanerResult result;
    TMarketScannerLocal scanner;
    scanner.Result = &result;
    scanner.Criteria = &criteria;
    for (const char* s : {"FIX", "NOI"}) scanner.Symbols.Add(std::make_unique<TSymbolData>(s, "ASX", 0, "Stock", ""));
    scanner.StartScan();
    ASSERT_EQ(result.AllRows.Count(), 1);
    const TScannerResultItem& row = *result.AllRows.GetItem(0);
    EXPECT_EQ(row.Symbol, "FIX");
    EXPECT_EQ(row.DataDate, c.DataDate);
    EXPECT_TRUE(row.AllResultsMet());
    const std::size_t at = c.CurrentFirst ? 1 : 0;
    EXPECT_EQ(row.Display[at], "13.31");
    EXPECT_EQ(row.Display[at + 1], "85%");
  }
}

}  // namespace
}  // namespace mivo::test
