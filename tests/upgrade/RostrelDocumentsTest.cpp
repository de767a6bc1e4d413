// The document rewrites on fixture documents of every kind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <tuple>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ObjectFilers.h"
#include "tests/support/TestSupport.h"
#include "upgrade/Rostrel.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;
using namespace mivo::rostrel;

void Save(const fs::path& file, const std::function<void(TObjectFiler&)>& fill) {
  fs::create_directories(file.parent_path());
  TObjectFiler f;
  f.SetFileType("Document");
  f.SetVersion(1.0);
  fill(f);
  f.SaveToFile(file.string());
}

std::unique_ptr<TObjectFiler> Load(const fs::path& file) {
  auto f = std::make_unique<TObjectFiler>();
  f->LoadFromFile(file.string());
  return f;
}

TObjectFilerObject* Add(TObjectFilerObject* parent, const std::string& name = std::string()) {
  parent->Objects().Add(std::make_unique<TObjectFilerObject>(name));
  return parent->Objects().GetItem(parent->Objects().Count() - 1);
}

TObjectFilerObject* AddTop(TObjectFiler& f, const std::string& name) {
  f.Objects().Add(std::make_unique<TObjectFilerObject>(name));
  return f.Objects().GetItem(f.Objects().Count() - 1);
}

TEST(RostrelDocuments, NameTablesAndRules) {
  const std::vector<std::pair<std::string, std::string>> names = {
      {"Simple MA", "Mov Avg - Displaced"}, {"Multiple MA", "Mov Avg - Simple"}, {"MACD Line", "MACD"},
      {"MACD Histogram", "MACD"},           {"Pretax Margin - 5 Year Avg", ""},  {"simple ma", "simple ma"},
      {"Market Capitalization", "Market Cap"}, {"Research & Development Expense", ""}, {"", ""},
      {"RSI", "RSI"}};
  for (const auto& [from, to] : names) EXPECT_EQ(RenameCriterion(from), to) << from;
  const std::vector<std::pair<int, std::string>> compressions = {
      {0, "dcTick"},    {1, "dcMinute"},   {2, "dcMinute"},     {3, "dcHourly"}, {6, "dcDaily"},
      {7, "dcWeekly"},  {10, "dcMonthly"}, {11, "dcQuarterly"}, {14, "dcYearly"}, {15, "dcDaily"}, {-1, "dcDaily"}};
  for (const auto& [n, text] : compressions) EXPECT_EQ(CompressionName(n), text) << n;
  EXPECT_EQ(MovedExchange("hha-1203", "hkfe"), "HKEX");
  EXPECT_EQ(MovedExchange("CO-0903", "CEC"), "NYBT");
  EXPECT_EQ(MovedExchange("GC-0903", "CEC"), "CEC");
  EXPECT_EQ(MovedExchange("CO-0903", "NYMEX"), "NYMEX");
  EXPECT_EQ(MovedExchange("CO0903", "CEC"), "CEC");
}

TEST(RostrelDocuments, ReferenceCompletion) {
  TempDir dir;
  Save(dir / "Quote Lists" / "Banks" / "Majors.mql", [](TObjectFiler&) {});
  EXPECT_EQ(CompleteReference(dir.Path().string(), "Majors", true), (dir / "Quote Lists" / "Banks" / "Majors.mql").string());
  EXPECT_EQ(CompleteReference(dir.Path().string(), "Missing", true), "");
  EXPECT_EQ(CompleteReference(dir.Path().string(), "C:\\Old\\x.mql", true), "C:\\Old\\x.mql");
  EXPECT_EQ(CompleteReference(dir.Path().string(), "", false), "");
}

TEST(RostrelDocuments, QuoteListsAlertsAndVolatilityPlots) {
  TempDir dir;
  Save(dir / "Sub" / "a.mql", [](TObjectFiler& f) {
    TObjectFilerObject* items = f.GetObject("WatchList")->GetObject("ItemList");
    for (int i = 0; i < 4; ++i) Add(items);
  });
  Save(dir / "b.mql", [](TObjectFiler& f) { f.GetObject("FileDesc")->WriteInteger("ContentsCount", 9); });
  Save(dir / "AlertListing.mal", [](TObjectFiler& f) {
    AddTop(f, "Alert")->GetObject("ScannerItem")->WriteString("ItemName", "Simple MA");
    AddTop(f, "ActivatedAlert")->GetObject("ScannerItem")->WriteString("ItemName", "Pretax Margin - 5 Year Avg");
    AddTop(f, "Alert");  // no criteria item
    AddTop(f, "Other")->GetObject("ScannerItem")->WriteString("ItemName", "Simple MA");
  });
  Save(dir / "x.vch", [](TObjectFiler& f) {
    AddTop(f, "Plot")->WriteString("VolatilityType", "IV 0 to 30 days");
    AddTop(f, "Plot")->WriteString("VolatilityType", "IV 0 to 60 days");
  });
  EXPECT_TRUE(UpgradeQuoteLists(dir.Path().string()));
  EXPECT_TRUE(UpgradeAlerts(dir.Path().string()));
  EXPECT_TRUE(UpgradeVolatilityPlots(dir.Path().string()));
  EXPECT_EQ(Load(dir / "Sub" / "a.mql")->GetObject("FileDesc")->ReadInteger("ContentsCount", 0), 3);
  EXPECT_EQ(Load(dir / "b.mql")->GetObject("FileDesc")->ReadInteger("ContentsCount", 0), 9);
  auto alerts = Load(dir / "AlertListing.mal");
  ASSERT_EQ(alerts->Objects().Count(), 2);
  EXPECT_EQ(alerts->Objects().GetItem(0)->GetObject("ScannerItem")->ReadString("ItemName", ""), "Mov Avg - Displaced");
  EXPECT_EQ(alerts->Objects().GetItem(1)->Name(), "Other");
  EXPECT_EQ(alerts->Objects().GetItem(1)->GetObject("ScannerItem")->ReadString("ItemName", ""), "Simple MA");
  auto plots = Load(dir / "x.vch");
  EXPECT_EQ(plots->Objects().GetItem(0)->ReadString("VolatilityType", ""), "IV 7 to 30 days");
  EXPECT_EQ(plots->Objects().GetItem(1)->ReadString("VolatilityType", ""), "IV 0 to 60 days");
}

// "Multiple MA" with Series1Type 1 and Series1 2: the third period and data
// field move to the first two parameters, the list ends at four.
TEST(RostrelDocuments, MarketScansConvertMultipleAverages) {
  TempDir dir;
  Save(dir / "Quote Lists" / "Banks.mql", [](TObjectFiler&) {});
  Save(dir / "s.mks", [](TObjectFiler& f) {
    TObjectFilerObject* scan = AddTop(f, "Scan");
    scan->WriteString("WATCHLIST", "Banks");
    scan->WriteString("ScanResult", "Gone");
    TObjectFilerObject* criteria = Add(scan, "Criteria");
    TObjectFilerObject* ma = Add(criteria);
    ma->WriteString("ItemName", "Multiple MA");
    ma->WriteInteger("Series1Type", 1);
    ma->WriteInteger("Series1", 2);
    TObjectFilerObject* params = ma->GetObject("IndicatorParameterList");
    for (const auto& [name, value] : std::vector<std::pair<std::string, int>>{
             {"Periods1", 5}, {"Data Field1", 1}, {"Periods2", 10}, {"Data Field2", 2}, {"Periods3", 30},
             {"Data Field3", 3}}) {
      TObjectFilerObject* p = Add(params);
      p->WriteString("ParameterName", name);
      p->WriteInteger("Value", value);
    }
    Add(criteria)->WriteString("ItemName", "aldermoor");
    Add(criteria)->WriteString("ItemName", "Research & Development Expense");
  });
  EXPECT_TRUE(UpgradeMarketScans(dir.Path().string()));
  auto f = Load(dir / "s.mks");
  TObjectFilerObject* scan = f->GetObject("Scan");
  EXPECT_EQ(scan->ReadString("WatchList", ""), (dir / "Quote Lists" / "Banks.mql").string());
  EXPECT_EQ(scan->ReadString("ScanResult", "x"), "");
  TObjectFilerObject* criteria = scan->GetObject("Criteria");
  ASSERT_EQ(criteria->Objects().Count(), 2);
  TObjectFilerObject* ma = criteria->Objects().GetItem(0);
  EXPECT_EQ(ma->ReadString("ItemName", ""), "Mov Avg - Simple");
  EXPECT_EQ(ma->ReadInteger("Series1", -1), 0);
  TObjectFilerObject* params = ma->GetObject("IndicatorParameterList");
  ASSERT_EQ(params->Objects().Count(), 4);
  EXPECT_EQ(params->Objects().GetItem(0)->ReadInteger("Value", 0), 30);
  EXPECT_EQ(params->Objects().GetItem(1)->ReadInteger("Value", 0), 3);
  EXPECT_EQ(params->Objects().GetItem(0)->ReadString("ParameterName", ""), "Periods1");  // texts stay
  EXPECT_EQ(criteria->Objects().GetItem(1)->ReadString("ItemName", ""), "Vizev Ozezoz");
}

TEST(RostrelDocuments, ScanResultsSystemTestsAndTradeScans) {
  TempDir dir;
  Save(dir / "Market Scan Results" / "Deep" / "Top.msr", [](TObjectFiler&) {});
  Save(dir / "r.msr", [](TObjectFiler& f) {
    TObjectFilerObject* list = f.GetObject("ScanResults")->GetObject("ResultsList");
    list->WriteString("ScanDescription", "Esterhaw");
    list->WriteInteger("NumberOfScanners", 4);
    Add(list);
    Add(list)->WriteInteger("ResultsCtr", 2);
  });
  Save(dir / "t.tds", [](TObjectFiler& f) {
    TObjectFilerObject* list = Add(AddTop(f, "System"), "SystemTestList");
    TObjectFilerObject* a = Add(list);
    a->WriteInteger("SearchType", 3);
    a->WriteString("SearchGroupName", "Top");
    TObjectFilerObject* b = Add(list);
    b->WriteInteger("SearchType", 1);
    b->WriteString("SearchGroupName", "Kept");
  });
  Save(dir / "x.trs", [](TObjectFiler& f) { AddTop(f, "Scan")->WriteString("WatchList", "Nowhere"); });
  EXPECT_TRUE(UpgradeMarketScanResults(dir.Path().string()));
  EXPECT_TRUE(UpgradeSystemTests(dir.Path().string()));
  EXPECT_TRUE(UpgradeTradeScans(dir.Path().string()));
  auto r = Load(dir / "r.msr");
  TObjectFilerObject* results = r->GetObject("ScanResults")->GetObject("ResultsList");
  EXPECT_EQ(results->ReadString("ScanDescription", ""), "Wall Street Winner");
  EXPECT_EQ(results->Objects().GetItem(0)->ReadInteger("ResultsCtr", 0), 4);
  EXPECT_EQ(results->Objects().GetItem(0)->ReadInteger("DisplayCtr", 0), 4);
  EXPECT_EQ(results->Objects().GetItem(1)->ReadInteger("ResultsCtr", 0), 2);
  TObjectFilerObject* columns = r->GetObject("Columns");
  ASSERT_EQ(columns->Objects().Count(), 1);
  EXPECT_EQ(columns->Objects().GetItem(0)->Name(), "Column");
  EXPECT_EQ(columns->Objects().GetItem(0)->ReadString("ColumnName", ""), "Symbol");
  EXPECT_EQ(columns->Objects().GetItem(0)->ReadInteger("Sequence", 0), -1);
  auto t = Load(dir / "t.tds");
  TObjectFilerObject* list = t->GetObject("System")->GetObject("SystemTestList");
  EXPECT_EQ(list->Objects().GetItem(0)->ReadString("SearchGroupName", ""),
            (dir / "Market Scan Results" / "Deep" / "Top.msr").string());
  EXPECT_EQ(list->Objects().GetItem(1)->ReadString("SearchGroupName", ""), "Kept");
  EXPECT_EQ(Load(dir / "x.trs")->GetObject("Scan")->ReadString("WatchList", "x"), "");
}

// A scan result laid out as the scanner saves it: the description, the
// scanner count and the rows all sit in "ResultsList".
void SaveScanResult(const fs::path& file) {
  Save(file, [](TObjectFiler& f) {
    f.GetObject("FileDesc")->WriteString("Description", "Scan");
    TObjectFilerObject* list = f.GetObject("ScanResults")->GetObject("ResultsList");
    list->WriteInteger("NumberOfScanners", 3);
    list->WriteString("ScanName", "Value");
    list->WriteString("ScanDescription", "Aldermoor with Fenlowe Compression: Daily.");
    TObjectFilerObject* oldRow = Add(list, "Result");  // saved before the counters existed
    oldRow->WriteString("Symbol", "BHP");
    TObjectFilerObject* newRow = Add(list, "Result");
    newRow->WriteString("Symbol", "CBA");
    newRow->WriteInteger("ResultsCtr", 2);
    newRow->WriteInteger("DisplayCtr", 1);
    TObjectFilerObject* column = Add(f.GetObject("Columns"), "Column");
    column->WriteString("ColumnName", "Ostmere Score");
  });
}

// Both routines that touch scan results work on "ResultsList", leave its
// parent as it was, and a second run changes nothing.
TEST(RostrelDocuments, ScanResultsUpgradedInsideTheResultsList) {
  struct Case {
    const char* routine;
    bool (*run)(const std::string&);
    bool completesCounters;
  };
  for (const Case& c : {Case{"UpgradeMarketScanResults", &UpgradeMarketScanResults, true},
                        Case{"RenameFundExperts", &RenameFundExperts, false}}) {
    SCOPED_TRACE(c.routine);
    TempDir dir;
    const fs::path file = dir / "Value.msr";
    SaveScanResult(file);
    ASSERT_TRUE(c.run(dir.Path().string()));
    auto doc = Load(file);
    TObjectFilerObject* results = doc->GetObject("ScanResults");
    EXPECT_EQ(results->Properties().Count(), 0);
    ASSERT_EQ(results->Objects().Count(), 1);
    TObjectFilerObject* list = results->Objects().GetItem(0);
    EXPECT_EQ(list->Name(), "ResultsList");
    EXPECT_EQ(list->ReadString("ScanDescription", ""), "Vizev Ozezoz with Contrarian Compression: Daily.");
    EXPECT_EQ(list->ReadInteger("NumberOfScanners", 0), 3);
    ASSERT_EQ(list->Objects().Count(), 2);
    const TObjectFilerObject* oldRow = list->Objects().GetItem(0);
    EXPECT_EQ(oldRow->ReadInteger("ResultsCtr", -1), c.completesCounters ? 3 : -1);
    EXPECT_EQ(oldRow->ReadInteger("DisplayCtr", -1), c.completesCounters ? 3 : -1);
    EXPECT_EQ(list->Objects().GetItem(1)->ReadInteger("ResultsCtr", -1), 2);
    EXPECT_EQ(list->Objects().GetItem(1)->ReadInteger("DisplayCtr", -1), 1);
    EXPECT_EQ(doc->GetObject("Columns")->Objects().GetItem(0)->ReadString("ColumnName", ""),
              "Intelligent Investor Score");
    const std::string once = ReadFileBytes(file);
    ASSERT_TRUE(c.run(dir.Path().string()));
    EXPECT_EQ(ReadFileBytes(file), once);
  }
}

// Series renamed, windows of the same single series reduced to one, the
// compression number named, futures moved in charts and quote lists.
TEST(RostrelDocuments, ChartsAndQuoteListExchanges) {
  TempDir dir;
  auto window = [](TObjectFilerObject* windows, const std::vector<std::string>& series) {
    TObjectFilerObject* list = Add(windows)->GetObject("SeriesList");
    for (const std::string& s : series) Add(list)->WriteString("SeriesName", s);
  };
  Save(dir / "Chart Pages" / "c.mcp", [&](TObjectFiler& f) {
    TObjectFilerObject* chart = f.GetObject("Chart");
    chart->WriteInteger("Compression", 6);
    chart->GetObject("BaseSeries")->WriteString("Symbol", "CO-0903");
    chart->GetObject("BaseSeries")->WriteString("Exchange", "CEC");
    TObjectFilerObject* windows = chart->GetObject("WindowList");
    window(windows, {"Simple MA", "Price"});
    window(windows, {"MACD Line"});
    window(windows, {"Pretax Margin - 5 Year Avg"});
    window(windows, {"MACD Histogram"});
  });
  Save(dir / "t.mct", [](TObjectFiler& f) { f.GetObject("Chart")->WriteString("Compression", "dcWeekly"); });
  Save(dir / "q.mql", [](TObjectFiler& f) {
    TObjectFilerObject* items = f.GetObject("WatchList")->GetObject("ItemList");
    for (const auto& [symbol, exchange, group] : std::vector<std::tuple<std::string, std::string, int>>{
             {"hha-1203", "hkfe", 1}, {"GC-0903", "CEC", 1}, {"CO-0903", "CEC", 0}}) {
      TObjectFilerObject* i = Add(items);
      i->WriteString("Symbol", symbol);
      i->WriteString("Exchange", exchange);
      i->WriteInteger("Group", group);
    }
  });
  EXPECT_TRUE(UpgradeCompressions(dir.Path().string()));
  EXPECT_TRUE(UpdateChartsExchanges(dir.Path().string()));
  EXPECT_TRUE(UpdateQuotesExchanges(dir.Path().string()));
  auto c = Load(dir / "Chart Pages" / "c.mcp");
  TObjectFilerObject* chart = c->GetObject("Chart");
  EXPECT_EQ(chart->ReadString("Compression", ""), "dcDaily");
  EXPECT_EQ(chart->GetObject("BaseSeries")->ReadString("Exchange", ""), "NYBT");
  std::vector<std::string> shown;
  TObjectFilerObjectList& windows = chart->GetObject("WindowList")->Objects();
  for (int w = 0; w < windows.Count(); ++w) {
    std::string s;
    TObjectFilerObjectList& series = windows.GetItem(w)->GetObject("SeriesList")->Objects();
    for (int i = 0; i < series.Count(); ++i) s += series.GetItem(i)->ReadString("SeriesName", "") + ";";
    shown.push_back(s);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Mov Avg - Displaced;Price;", "MACD;"}));
  EXPECT_EQ(Load(dir / "t.mct")->GetObject("Chart")->ReadString("Compression", ""), "dcWeekly");
  auto q = Load(dir / "q.mql");
  TObjectFilerObjectList& items = q->GetObject("WatchList")->GetObject("ItemList")->Objects();
  EXPECT_EQ(items.GetItem(0)->ReadString("Exchange", ""), "HKEX");
  EXPECT_EQ(items.GetItem(1)->ReadString("Exchange", ""), "CEC");
  EXPECT_EQ(items.GetItem(2)->ReadString("Exchange", ""), "CEC");
}

TEST(RostrelDocuments, FixSymbolRecsRewritesOnlyTemplates) {
  TempDir dir;
  Save(dir / "a.msp", [](TObjectFiler& f) { f.GetObject("Chart")->GetObject("BaseSeries")->WriteString("Symbol", "Template"); });
  Save(dir / "b.msp", [](TObjectFiler& f) { f.GetObject("Chart")->GetObject("BaseSeries")->WriteString("Symbol", "BHP"); });
  const auto before = fs::last_write_time(dir / "b.msp");
  fs::last_write_time(dir / "a.msp", before - std::chrono::hours(1));
  EXPECT_TRUE(FixSymbolRecs(dir.Path().string()));
  EXPECT_GT(fs::last_write_time(dir / "a.msp"), before - std::chrono::hours(1));
  EXPECT_EQ(fs::last_write_time(dir / "b.msp"), before);
  // A damaged document stops the routine, leaving it as it was.
  WriteFileBytes(dir / "0.msp", "damaged");
  EXPECT_FALSE(FixSymbolRecs(dir.Path().string()));
  EXPECT_EQ(ReadFileBytes(dir / "0.msp"), "damaged");
}

}  // namespace
}  // namespace mivo::test
