// Scan results: the criteria filter, cells and chart lists, strategies and
// the ".msr" file.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Formatting.h"
#include "scanner/ScannerFiles.h"
#include "scanner/ScannerResults.h"
#include "tests/scanner/ScannerFileFixture.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

TScannerResultItem* AddRow(TScanerResult& r, const std::string& symbol, std::vector<bool> results,
                           std::uint8_t compression = scDaily, bool optionable = false) {
  auto row = std::make_unique<TScannerResultItem>(static_cast<int>(results.size()));
  row->Symbol = symbol;
  row->Exchange = "ASX";
  row->Occurrence = 1;
  row->Results = std::move(results);
  row->Compression = compression;
  row->Optionable = optionable;
  TScannerResultItem* p = row.get();
  r.AllRows.Add(std::move(row));
  return p;
}

void AddColumn(TScanerResult& r, const std::string& name, std::int32_t sequence, std::uint8_t filter = 1,
               const std::string& hint = {}) {
  auto c = std::make_unique<TScannerResultColumn>();
  c->ColumnName = name;
  c->ColumnHint = hint;
  c->Sequence = sequence;
  c->Filter = filter;
  r.Columns.Add(std::move(c));
}

std::string Shown(const TScanerResult& r) {
  std::string s;
  for (int i = 0; i < r.ShownRows.Count(); ++i) s += r.ShownRows.GetItem(i)->Symbol;
  return s;
}

// Rows A..H over three criteria; the columns' filters decide which show.
class ResultFilter : public ::testing::Test {
protected:
  void SetUp() override {
    result.NumberOfScanners = 3;
    AddColumn(result, "", -2, 1, "Price Chart");
    AddColumn(result, "Symbol", -1);
    for (int k = 0; k < 3; ++k) AddColumn(result, "C" + IntToStr(k), k);
    AddRow(result, "A", {true, true, true});
    AddRow(result, "B", {true, false, false});
    AddRow(result, "C", {false, true, false});
    AddRow(result, "D", {false, false, true});
    AddRow(result, "E", {false, false, false});
    AddRow(result, "F", {true, true, true}, scWeekly);
    AddRow(result, "G", {true, true, true}, scDaily, true);
    AddRow(result, "H", {true, false, true});
  }
  void Filters(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    result.Columns.GetItem(2)->Filter = a;
    result.Columns.GetItem(3)->Filter = b;
    result.Columns.GetItem(4)->Filter = c;
  }
  TScanerResult result;
};

TEST_F(ResultFilter, ColumnsDecideTheShownRows) {
  struct Case {
    const char* name;
    std::uint8_t a, b, c;
    const char* shown;
  } const cases[] = {
      {"every criterion by default", 1, 1, 1, "AG"},
      {"no column filters", 0, 0, 0, "ABCDEGH"},
      {"first met, any of the others", 1, 2, 2, "AGH"},
      {"any of three", 2, 2, 2, "ABCDGH"},
      {"first and third", 1, 0, 1, "AGH"},
      {"second only", 0, 1, 0, "ACG"},
      {"any of second and third", 0, 2, 2, "ACDGH"},
  };
  for (const Case& c : cases) {
    Filters(c.a, c.b, c.c);
    result.ApplyFilter();
    EXPECT_EQ(Shown(result), c.shown) << c.name;
  }
}

TEST_F(ResultFilter, MarkedTwoWithNoRowMeetingShowsNothingAndOptionablesNarrow) {
  for (int i = 0; i < result.AllRows.Count(); ++i) result.AllRows.GetItem(i)->Results[2] = false;
  Filters(0, 0, 2);
  result.ApplyFilter();
  EXPECT_EQ(Shown(result), "");

  Filters(1, 0, 0);
  result.SetOptionablesOnly(true);
  EXPECT_EQ(Shown(result), "G");
  result.SetOptionablesOnly(false);
  EXPECT_EQ(Shown(result), "ABGH");

  // A weekly result shows its weekly rows only.
  result.Compression = scWeekly;
  result.ApplyFilter();
  EXPECT_EQ(Shown(result), "F");
}

TEST(ScanResult, RowsCellsAndChartList) {
  TScannerResultItem none(0);
  EXPECT_TRUE(none.AllResultsMet());
  TScannerResultItem fresh(2);
  EXPECT_EQ(fresh.Results, (std::vector<bool>{false, false}));
  EXPECT_EQ(fresh.Display, (std::vector<std::string>{"-", "-"}));
  EXPECT_EQ(fresh.Strategy.StratId, -1);
  EXPECT_EQ(fresh.Strategy.LineId, -1);
  EXPECT_FALSE(fresh.AllResultsMet());

  TScanerResult r;
  r.NumberOfScanners = 2;
  r.DataDate = EncodeDate(2024, 1, 15);
  r.AddDefaultColumns();
  ASSERT_EQ(r.Columns.Count(), 6);
  EXPECT_EQ(r.Columns.GetItem(0)->ColumnHint, "Price Chart");
  EXPECT_EQ(r.Columns.GetItem(1)->ColumnHint, "Buy");
  EXPECT_EQ(r.Columns.GetItem(2)->ColumnHint, "Sell");
  EXPECT_EQ(r.Columns.GetItem(3)->ColumnName, "Symbol");
  EXPECT_EQ(r.Columns.GetItem(4)->ColumnName, "Column1");
  EXPECT_EQ(r.Columns.GetItem(5)->ColumnName, "Column2");
  EXPECT_EQ(r.Columns.GetItem(5)->Sequence, 1);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(r.Columns.GetItem(c)->Sequence, -1);
  AddColumn(r, "Data Date", -1);
  AddColumn(r, "Exchange", -1);

  TScannerResultItem* a = AddRow(r, "bhp", {true, true});
  a->Description = "BHP Group";
  a->Display = {"12.5", "True"};
  a->DataDate = static_cast<std::int32_t>(EncodeDate(2024, 1, 12));
  TScannerResultItem* b = AddRow(r, "CBA", {true, true});
  b->Occurrence = 2;
  r.ApplyFilter();
  std::string text;
  r.GetCellText(4, 0, text, false);
  EXPECT_EQ(text, "12.5");
  r.GetCellText(5, 0, text, false);
  EXPECT_EQ(text, "True");
  r.GetCellText(3, 0, text, false);
  EXPECT_EQ(text, "bhp");
  r.GetCellText(6, 0, text, false);
  EXPECT_EQ(text, DateToStr(EncodeDate(2024, 1, 12)));
  r.GetCellText(6, 1, text, false);
  EXPECT_EQ(text, "");  // no date of its own
  r.GetCellText(7, 1, text, false);
  EXPECT_EQ(text, "ASX");
  r.GetCellText(0, 0, text, false);
  EXPECT_EQ(text, "");
  r.GetCellText(8, 0, text, false);
  EXPECT_EQ(text, "");
  r.GetCellText(0, 0, text, true);
  EXPECT_EQ(text, "bhp");
  r.GetCellText(1, 0, text, true);
  EXPECT_EQ(text, "BHP Group");

  TSymbolRec rec;
  rec.Symbol = "BHP";
  rec.Exchange = "asx";
  rec.Occurrence = 1;
  EXPECT_EQ(r.AllRows.IndexOfSymbol(rec), 0);
  rec.Occurrence = 2;
  EXPECT_EQ(r.AllRows.IndexOfSymbol(rec), -1);
  rec.Symbol = "cba";
  EXPECT_EQ(r.AllRows.IndexOfSymbol(rec), 1);

  TChartListItemList& charts = r.GetChartList();
  ASSERT_EQ(charts.Count(), 2);
  EXPECT_EQ(charts.GetItem(0)->Symbol, "bhp");
  EXPECT_EQ(charts.GetItem(0)->Description, "BHP Group");
  EXPECT_EQ(charts.GetItem(0)->Date, EncodeDate(2024, 1, 12));
  EXPECT_EQ(charts.GetItem(1)->Date, r.DataDate);
  // Nothing shown: every row, from its key alone.
  r.ShownRows.Clear();
  r.GetChartList();
  ASSERT_EQ(charts.Count(), 2);
  EXPECT_EQ(charts.GetItem(0)->Description, "");
  EXPECT_EQ(charts.GetItem(1)->Occurrence, 2);
}

TEST(ScanResult, StrategyListsFromBarTerminatedTexts) {
  TPrecomputedScanStrategy s;
  s.SetLegIDs("12|x|-3|7");
  EXPECT_EQ(s.LegIDs, (std::vector<std::int32_t>{12, -1, -3}));
  s.SetLegEntryPrices("1.25|abc|2|9.5");
  EXPECT_EQ(s.LegEntryPrices, (std::vector<double>{1.25, -1, 2}));
  s.SetLegVolumes("");
  EXPECT_TRUE(s.LegVolumes.empty());
  s.SetLegContracts("3|");
  EXPECT_EQ(s.LegContracts, (std::vector<double>{3}));
  s.SetLegDescriptions("Buy call|Sell put|tail");
  EXPECT_EQ(s.LegDescriptions, (std::vector<std::string>{"Buy call", "Sell put", "tail"}));
  s.SetLegDescriptions("one|");
  EXPECT_EQ(s.LegDescriptions, (std::vector<std::string>{"one"}));
  s.SetLegSymbols("BHP;ASX;1|BHPXYZ;ASX;4;Option;BHP call|junk|;ASX;1|CBA;ASX;2;Stock");
  ASSERT_EQ(s.LegSymbols.size(), 2u);
  EXPECT_EQ(s.LegSymbols[0].Symbol, "BHP");
  EXPECT_EQ(s.LegSymbols[0].Occurrence, 1);
  EXPECT_EQ(s.LegSymbols[1].Symbol, "BHPXYZ");
  EXPECT_EQ(s.LegSymbols[1].Occurrence, 6);
  EXPECT_EQ(s.LegSymbols[1].Description, "BHP call");
}

TEST(ScanResult, NameTables) {
  EXPECT_EQ(ScanCompressionToText(scDaily), "Daily");
  EXPECT_EQ(ScanCompressionToText(scWeekly), "Weekly");
  EXPECT_EQ(ScanCompressionFromText("WEEKLY"), scWeekly);
  EXPECT_EQ(ScanCompressionFromText("scDaily"), scDaily);
  EXPECT_EQ(ScanCompressionFromText("Monthly"), scDaily);
  EXPECT_EQ(ResultTypeFromText("setup"), 0);
  EXPECT_EQ(ResultTypeFromText("Watch"), 1);
  EXPECT_EQ(ResultTypeFromText(""), 2);
  EXPECT_EQ(ResultTypeToText(2), "");
  EXPECT_EQ(TradeTypeFromText("short"), 2);
  EXPECT_EQ(TradeTypeFromText("Long"), 1);
  EXPECT_EQ(TradeTypeFromText("x"), 0);
  EXPECT_EQ(TradeTypeToText(0), "");
}

// ---------------------------------------------------------------------------
// The file

class ResultFile : public ScannerFileFixture {
protected:
  // Two criteria; a met daily row with a strategy, a half-met one, a weekly one.
  void Fill(TScanerResult& r) {
    r.NumberOfScanners = 2;
    r.DataDate = EncodeDate(2024, 1, 15);
    r.ServerDate = EncodeDate(2024, 1, 14);
    r.AdditionalSeries = "RSI(14)|";
    r.RemoveSeries = "Volume|";
    r.ScanDescription = "My scan";
    AddColumn(r, "", -2, 1, "Price Chart");
    AddColumn(r, "Symbol", -1);
    AddColumn(r, "Gap Up", 0);
    AddColumn(r, "RSI", 1);
    TScannerResultItem* a = AddRow(r, "BHP", {true, true});
    a->Description = "BHP Group";
    a->Display = {"True", "71.2"};
    a->DataDate = 45306;
    a->ResultType = 1;
    a->TradeType = 2;
    a->Optionable = true;
    a->Strategy.StratId = 27;
    a->Strategy.LineId = 3;
    a->Strategy.StratDesc = "Bull call";
    a->Strategy.SetLegIDs("5|6|");
    a->Strategy.SetLegSymbols("BHPA;ASX;1;Option;leg one|");
    a->Strategy.LegSymbols[0].Extra = "dir";
    a->Strategy.SetLegDescriptions("Buy|Sell|");
    a->Strategy.SetLegEntryPrices("1.5|");
    a->Strategy.SetLegVolumes("100|200|");
    a->Strategy.SetLegContracts("1|");
    AddRow(r, "CBA", {true, false});
    AddRow(r, "NAB", {true, true}, scWeekly);
  }
};

TEST_F(ResultFile, WritesTheKeysInOrderByteForByte) {
  TScanerResult r;
  Fill(r);
  ASSERT_TRUE(r.SaveToFile("Gaps", "Gap scan", true));
  const std::string path = (dir.Path() / "Market Scan Results" / "Gaps.msr").string();
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(Refreshes(kCatalogueMarketScanResults), 1);
  auto saved = Read(path);
  const double modified = saved->Objects().FindByName("FileDesc")->ReadFloat("DateModified", 0);
  EXPECT_GT(modified, 0);

  // The document as the format describes it, written here by hand.
  TObjectFiler expected;
  expected.SetFileType("Market Scan Result");
  expected.SetVersion(1.0);
  TObjectFilerObject& desc = *expected.GetObject("FileDesc");
  desc.WriteFloat("DateModified", modified);
  desc.WriteString("Description", "");
  desc.WriteFloat("DataDate", EncodeDate(2024, 1, 15));
  desc.WriteFloat("ServerDate", EncodeDate(2024, 1, 14));
  desc.WriteString("Compression", "Daily");
  desc.WriteString("ContentsCount", "3");
  desc.WriteString("AdditionalSeries", "RSI(14)|");
  desc.WriteString("RemoveSeries", "Volume|");
  TObjectFilerObject& columns = *expected.GetObject("Columns");
  auto column = [&](const std::string& name, const std::string& hint, int sequence) {
    auto c = std::make_unique<TObjectFilerObject>("Column");
    c->WriteString("ColumnName", name);
    c->WriteString("ColumnHint", hint);
    c->WriteInteger("Sequence", sequence);
    columns.Objects().Add(std::move(c));
  };
  column("", "Price Chart", -2);
  column("Symbol", "", -1);
  column("Gap Up", "", 0);
  column("RSI", "", 1);
  TObjectFilerObject& list = *expected.GetObject("ScanResults")->GetObject("ResultsList");
  list.WriteInteger("NumberOfScanners", 2);
  list.WriteString("ScanName", "Gap scan");
  list.WriteString("ScanDescription", "My scan Compression: Daily.");
  auto row = [&](const std::string& symbol, const std::string& description, bool optionable,
                 const std::string& resultType, const std::string& tradeType, const std::string& compression,
                 int dataDate, std::vector<bool> results, std::vector<std::string> display, bool strategy) {
    auto o = std::make_unique<TObjectFilerObject>("Result");
    o->WriteString("Symbol", symbol);
    o->WriteString("Exchange", "ASX");
    o->WriteString("Description", description);
    o->WriteInteger("Occurrence", 1);
    o->WriteInteger("ResultsCtr", 2);
    o->WriteInteger("DisplayCtr", 2);
    o->WriteBoolean("Optionable", optionable);
    o->WriteString("ResultType", resultType);
    o->WriteString("TradeType", tradeType);
    o->WriteString("Compression", compression);
    o->WriteInteger("DataDate", dataDate);
    o->WriteBoolean("Results0", results[0]);
    o->WriteBoolean("Results1", results[1]);
    o->WriteString("Display0", display[0]);
    o->WriteString("Display1", display[1]);
    if (strategy) {
      o->WriteInteger("Strategy.StratId", 27);
      o->WriteInteger("Strategy.LineId", 3);
      o->WriteString("Strategy.StratDesc", "Bull call");
      o->WriteInteger("Length(Strategy.LegIDs)", 2);
      o->WriteInteger("Strategy.LegIDs[0]", 5);
      o->WriteInteger("Strategy.LegIDs[1]", 6);
      o->WriteInteger("Length(Strategy.LegSymbols)", 1);
      o->WriteString("Strategy.LegSymbols[0].Description", "leg one");
      o->WriteString("Strategy.LegSymbols[0].Exchange", "ASX");
      o->WriteString("Strategy.LegSymbols[0].Instrument", "Option");
      o->WriteInteger("Strategy.LegSymbols[0].Occurrence", 3);
      o->WriteString("Strategy.LegSymbols[0].Symbol", "BHPA");
      o->WriteString("Strategy.LegSymbols[0].ExportDir", "dir");
      o->WriteInteger("Strategy.LegDescriptions.Count", 2);
      o->WriteString("Strategy.LegDescriptions[0]", "Buy");
      o->WriteString("Strategy.LegDescriptions[1]", "Sell");
      o->WriteInteger("Length(Strategy.LegEntryPrices)", 1);
      o->WriteFloat("Strategy.LegEntryPrices[0]", 1.5);
      o->WriteInteger("Length(Strategy.LegVolumes)", 2);
      o->WriteFloat("Strategy.LegVolumes[0]", 100);
      o->WriteFloat("Strategy.LegVolumes[1]", 200);
      o->WriteInteger("Length(Strategy.LegContracts)", 1);
      o->WriteFloat("Strategy.LegContracts[0]", 1);
    } else {
      o->WriteInteger("Strategy.StratId", -1);
      o->WriteInteger("Strategy.LineId", -1);
      o->WriteString("Strategy.StratDesc", "");
      o->WriteInteger("Length(Strategy.LegIDs)", 0);
      o->WriteInteger("Length(Strategy.LegSymbols)", 0);
      o->WriteInteger("Strategy.LegDescriptions.Count", 0);
      o->WriteInteger("Length(Strategy.LegEntryPrices)", 0);
      o->WriteInteger("Length(Strategy.LegVolumes)", 0);
      o->WriteInteger("Length(Strategy.LegContracts)", 0);
    }
    list.Objects().Add(std::move(o));
  };
  row("BHP", "BHP Group", true, "Watch", "Short", "Daily", 45306, {true, true}, {"True", "71.2"}, true);
  row("CBA", "", false, "", "", "Daily", 0, {true, false}, {"-", "-"}, false);
  row("NAB", "", false, "", "", "Weekly", 0, {true, true}, {"-", "-"}, false);
  EXPECT_EQ(ReadFileBytes(path), expected.SaveToBytes());
}

TEST_F(ResultFile, ShownRowsOnlyAndReadingBack) {
  TScanerResult r;
  Fill(r);
  r.ApplyFilter();
  // A stale shown list is what the count says; the rows are filtered afresh.
  r.ShownRows.Clear();
  const std::string path = (dir / "shown.msr").string();
  ASSERT_TRUE(r.SaveToFile(path, "Shown", false));
  auto filer = Read(path);
  EXPECT_EQ(filer->Objects().FindByName("FileDesc")->ReadString("ContentsCount", "?"), "0");
  const TObjectFilerObject& list = *filer->Objects().FindByName("ScanResults")->Objects().FindByName("ResultsList");
  ASSERT_EQ(list.Objects().Count(), 1);  // the weekly row and the half-met row stay out
  EXPECT_EQ(list.Objects().GetItem(0)->ReadString("Symbol", ""), "BHP");

  TScanerResult back;
  AddRow(back, "OLD", {true});
  ASSERT_TRUE(back.LoadFromFile(path));
  EXPECT_EQ(back.ShownRows.Count(), 0);  // the caller applies the filter
  ASSERT_EQ(back.AllRows.Count(), 1);
  const TScannerResultItem& a = *back.AllRows.GetItem(0);
  EXPECT_EQ(a.Symbol, "BHP");
  EXPECT_EQ(a.Description, "BHP Group");
  EXPECT_EQ(a.Display, (std::vector<std::string>{"True", "71.2"}));
  EXPECT_EQ(a.ResultType, 1);
  EXPECT_EQ(a.TradeType, 2);
  EXPECT_TRUE(a.Optionable);
  EXPECT_EQ(a.DataDate, 45306);
  EXPECT_EQ(a.Strategy.StratId, 27);
  ASSERT_EQ(a.Strategy.LegSymbols.size(), 1u);
  EXPECT_EQ(a.Strategy.LegSymbols[0].Occurrence, 3);
  EXPECT_EQ(a.Strategy.LegSymbols[0].Extra, "dir");
  EXPECT_EQ(a.Strategy.LegVolumes, (std::vector<double>{100, 200}));
  EXPECT_EQ(back.NumberOfScanners, 2);
  EXPECT_EQ(back.ScanName, "Shown");
  EXPECT_EQ(back.ScanDescription, "My scan Compression: Daily.");
  EXPECT_EQ(back.AdditionalSeries, "RSI(14)|");
  EXPECT_EQ(back.RemoveSeries, "Volume|");
  EXPECT_EQ(back.DataDate, EncodeDate(2024, 1, 15));
  EXPECT_EQ(back.ServerDate, EncodeDate(2024, 1, 14));
  ASSERT_EQ(back.Columns.Count(), 4);
  EXPECT_EQ(back.Columns.GetItem(3)->ColumnName, "RSI");
  EXPECT_EQ(back.Columns.GetItem(3)->Filter, 1);
  back.ApplyFilter();
  EXPECT_EQ(Shown(back), "BHP");
}

TEST_F(ResultFile, CompressionCountsAndDefaultsWhenRead) {
  TObjectFiler filer;
  filer.SetFileType("Market Scan Result");
  filer.GetObject("FileDesc")->WriteString("ContentsCount", "99");
  TObjectFilerObject& col = *filer.GetObject("Columns")->GetObject("Column");
  col.WriteString("ColumnName", "Symbol");
  TObjectFilerObject& list = *filer.GetObject("ScanResults")->GetObject("ResultsList");
  list.WriteInteger("NumberOfScanners", 2);
  TObjectFilerObject& row = *list.GetObject("Result");
  row.WriteString("Symbol", "BHP");
  row.WriteInteger("ResultsCtr", 3);
  row.WriteInteger("DisplayCtr", 2);
  row.WriteBoolean("Results2", true);
  row.WriteString("Display1", "x");
  const std::string path = (dir / "hand.msr").string();
  filer.SaveToFile(path);

  TScanerResult r;
  ASSERT_TRUE(r.LoadFromFile(path));
  EXPECT_EQ(r.Compression, scDaily);
  ASSERT_EQ(r.Columns.Count(), 1);
  EXPECT_EQ(r.Columns.GetItem(0)->Sequence, -1);
  EXPECT_EQ(r.Columns.GetItem(0)->ColumnHint, "");
  ASSERT_EQ(r.AllRows.Count(), 1);
  const TScannerResultItem& a = *r.AllRows.GetItem(0);
  EXPECT_EQ(a.Results, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(a.Display, (std::vector<std::string>{"", "x"}));
  EXPECT_EQ(a.Occurrence, 0);
  EXPECT_EQ(a.ResultType, 2);
  EXPECT_EQ(a.Strategy.StratId, -1);

  r.SaveToFile(path, "again", true);
  auto again = Read(path);
  const TObjectFilerObject& o =
      *again->Objects().FindByName("ScanResults")->Objects().FindByName("ResultsList")->Objects().GetItem(0);
  EXPECT_EQ(o.ReadInteger("ResultsCtr", 0), 3);
  EXPECT_EQ(o.ReadInteger("DisplayCtr", 0), 2);
  EXPECT_NE(o.Properties().FindByName("Results2"), nullptr);
  EXPECT_EQ(o.Properties().FindByName("Results3"), nullptr);
  EXPECT_NE(o.Properties().FindByName("Display1"), nullptr);
  EXPECT_EQ(o.Properties().FindByName("Display2"), nullptr);

  TObjectFiler weekly;
  weekly.SetFileType("Market Scan Result");
  weekly.GetObject("FileDesc")->WriteString("Compression", "weekly");
  weekly.SaveToFile((dir / "weekly.msr").string());
  TScanerResult w;
  ASSERT_TRUE(w.LoadFromFile((dir / "weekly.msr").string()));
  EXPECT_EQ(w.Compression, scWeekly);

  TScanerResult missing;
  AddRow(missing, "OLD", {true});
  EXPECT_TRUE(missing.LoadFromFile((dir / "none.msr").string()));
  EXPECT_EQ(missing.AllRows.Count(), 0);
  EXPECT_EQ(missing.Columns.Count(), 0);
}

TEST_F(ResultFile, ABadStrategyKeepsTheRowWithoutIt) {
  TObjectFiler filer;
  filer.SetFileType("Market Scan Result");
  TObjectFilerObject& list = *filer.GetObject("ScanResults")->GetObject("ResultsList");
  TObjectFilerObject& row = *list.GetObject("Result");
  row.WriteString("Symbol", "BHP");
  row.WriteInteger("Strategy.StratId", 27);
  row.WriteInteger("Length(Strategy.LegIDs)", 1000000000);
  auto other = std::make_unique<TObjectFilerObject>("Result");
  other->WriteString("Symbol", "CBA");
  other->WriteInteger("Strategy.StratId", 5);
  other->WriteString("Strategy.LegIDs[0]", "x");
  other->WriteInteger("Length(Strategy.LegIDs)", 1);
  list.Objects().Add(std::move(other));
  filer.SaveToFile((dir / "strategy.msr").string());

  TScanerResult r;
  ASSERT_TRUE(r.LoadFromFile((dir / "strategy.msr").string()));
  ASSERT_EQ(r.AllRows.Count(), 2);
  EXPECT_EQ(r.AllRows.GetItem(0)->Strategy.StratId, -1);
  EXPECT_LE(r.AllRows.GetItem(0)->Strategy.LegIDs.size(), 3u);
  EXPECT_EQ(r.AllRows.GetItem(1)->Symbol, "CBA");
  EXPECT_EQ(r.AllRows.GetItem(1)->Strategy.StratId, -1);
}

}  // namespace
}  // namespace mivo::test
