// The report tables (run-time fields, post and cancel, filter, sort) and the
// banded engine: sum expressions, band order of a grouped report, paging.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "base/Formatting.h"
#include "reports/ReportEngine.h"

namespace mivo::test {
namespace {

TMemoryTable Trades() {
  TMemoryTable t("mdTrades");
  t.AddField("Symbol", mfText, 4);
  t.AddField("EntryNet", mfFloat, 0, "#,##0.00;(#,##0.00)");
  t.AddField("ExitNet", mfFloat);
  const std::tuple<const char*, double, double> rows[] = {{"bhp", -1000, 0}, {"ANZ", -500, 600}, {"Bhp", 0, 1200.5}};
  for (const auto& [s, entry, exit] : rows) {
    t.Append();
    t.SetField("Symbol", s);
    t.SetField("EntryNet", entry);
    t.SetField("ExitNet", exit);
    t.Post();
  }
  return t;
}

TEST(MemoryTable, PostsCancelsCutsTextsAndShowsFormats) {
  TMemoryTable t = Trades();
  t.Append();
  t.SetField("Symbol", "LONGNAME");
  t.Cancel();
  EXPECT_EQ(t.RecordCount(), 3);
  t.Append();
  t.SetField("Symbol", "LONGNAME");
  t.Post();
  t.SetRecNo(3);
  EXPECT_EQ(t.AsString("Symbol"), "LONG");  // a text field keeps its size
  t.First();
  EXPECT_EQ(t.DisplayText("EntryNet"), "(1,000.00)");
  EXPECT_THROW(t.SetField("Symbol", "x"), EMemoryTable);  // not appending
  EXPECT_THROW(t.AsString("Nope"), EMemoryTable);
}

TEST(MemoryTable, SortsOnFieldListsIgnoringCaseAndFilters) {
  TMemoryTable t = Trades();
  t.SortOn("Symbol;ExitNet");
  std::vector<std::pair<std::string, double>> order;
  for (t.First(); !t.Eof(); t.Next()) order.emplace_back(t.AsString("Symbol"), t.AsFloat("ExitNet"));
  const std::vector<std::pair<std::string, double>> expected = {{"ANZ", 600}, {"bhp", 0}, {"Bhp", 1200.5}};
  EXPECT_EQ(order, expected);
  t.SetFilter([](const TMemoryTable& d, int row) { return SameText(d.ValueAt(row, "Symbol").Text, "BHP"); });
  EXPECT_EQ(t.RecordCount(), 2);
  t.SetFilter({});
  EXPECT_EQ(t.RecordCount(), 3);
}

TEST(ReportEngine, EvaluatesFormattedSumsOfTableFields) {
  TMemoryTable t = Trades();
  TQuickReport r;
  r.Tables = {&t};
  const std::pair<const char*, const char*> cases[] = {
      {"FORMATNUMERIC('#,##0.00;(#,##0.00)',SUM(mdTrades.EntryNet))", "(1,500.00)"},
      {"FORMATNUMERIC('#,##0.00;(#,##0.00)',SUM(mdTrades.ExitNet)+SUM(mdTrades.EntryNet))", "300.50"},
      {"FORMATNUMERIC('#,##0',SUM(mdTrades.ExitNet) - SUM(mdTrades.EntryNet))", "3,301"},
      {"SUM(mdTrades.ExitNet)", "1800.5"}};
  for (const auto& [expression, text] : cases) EXPECT_EQ(r.Evaluate(expression).toStdString(), text) << expression;
  EXPECT_THROW(r.Evaluate("FORMATNUMERIC('0',SUM(mdOther.X))"), EMemoryTable);
  EXPECT_THROW(r.Evaluate("FORMATNUMERIC('0',MAX(mdTrades.ExitNet))"), EMemoryTable);
}

// A master table grouped on its symbol with sub-detail rows filtered to it.
struct GroupedReport {
  GroupedReport() : stocks("mdStocks"), holding("mdHolding") {
    stocks.AddField("Symbol", mfText, 10);
    holding.AddField("Symbol", mfText, 10);
    holding.AddField("Quantity", mfInteger);
    for (const char* s : {"ANZ", "BHP"}) {
      stocks.Append();
      stocks.SetField("Symbol", s);
      stocks.Post();
    }
    for (const auto& [s, q] : std::vector<std::pair<const char*, int>>{{"ANZ", 10}, {"BHP", 100}, {"BHP", 50}}) {
      holding.Append();
      holding.SetField("Symbol", s);
      holding.SetField("Quantity", q);
      holding.Post();
    }
    report.DataSet = &stocks;
    report.Tables = {&stocks, &holding};
    report.AddBand(rbPageHeader, 20).Add(riLabel, "Header", 0, 100);
    TReportBand& group = report.AddBand(rbGroupHeader, 20);
    group.GroupField = "Symbol";
    group.Add(riField, "mdStocks.Symbol", 0, 100);
    TReportBand& detail = report.AddBand(rbSubDetail, 12);
    detail.DataSet = &holding;
    detail.Add(riField, "mdHolding.Quantity", 0, 100);
    detail.BeforeRows = [this] {
      const std::string s = stocks.AsString("Symbol");
      holding.SetFilter([s](const TMemoryTable& d, int row) { return d.ValueAt(row, "Symbol").Text == s; });
    };
    report.AddBand(rbGroupFooter, 14).Add(riExpression, "FORMATNUMERIC('0',SUM(mdHolding.Quantity))", 0, 100);
    report.AddBand(rbSummary, 14).Add(riLabel, "The end", 0, 100);
    report.AddBand(rbPageFooter, 14).Add(riPageNumber, "Page ", 0, 100);
  }
  TMemoryTable stocks, holding;
  TQuickReport report;
};

TEST(ReportEngine, PrintsGroupBandsInOrderWithGroupSums) {
  GroupedReport g;
  ASSERT_TRUE(g.report.Prepare());
  const std::vector<TBandType> expected = {rbPageHeader,  rbGroupHeader, rbSubDetail, rbGroupFooter,
                                           rbGroupHeader, rbSubDetail,   rbSubDetail, rbGroupFooter,
                                           rbSummary,     rbPageFooter};
  EXPECT_EQ(g.report.BandOrder(), expected);
  ASSERT_EQ(g.report.PageCount(), 1);
  const std::vector<std::string> texts = {"Header", "ANZ", "10", "10", "BHP", "100", "50", "150", "The end", "Page 1"};
  EXPECT_EQ(g.report.Pages()[0].Texts(), texts);
}

TEST(ReportEngine, BeforePrintCancelsAndLongReportsPage) {
  GroupedReport g;
  g.report.BeforePrint = [](TQuickReport&, bool& print) { print = false; };
  EXPECT_FALSE(g.report.Prepare());
  EXPECT_EQ(g.report.PageCount(), 0);
  g.report.BeforePrint = {};
  for (int i = 0; i < 200; ++i) {
    g.holding.Append();
    g.holding.SetField("Symbol", "BHP");
    g.holding.SetField("Quantity", 1);
    g.holding.Post();
  }
  ASSERT_TRUE(g.report.Prepare());
  ASSERT_GE(g.report.PageCount(), 3);
  for (int p = 0; p < g.report.PageCount(); ++p) {
    const auto texts = g.report.Pages()[p].Texts();
    EXPECT_EQ(texts.front(), "Header") << p;                               // every page has its header
    EXPECT_EQ(texts.back(), "Page " + std::to_string(p + 1)) << p;        // and its numbered footer
  }
  EXPECT_EQ(g.report.Pages().back().Texts()[g.report.Pages().back().Texts().size() - 2], "The end");
}

// A group heading that would be the last band on its page goes over to the
// next with its first row; one that leaves room for a row stays.
TEST(ReportEngine, AGroupHeadingKeepsItsFirstRowOnItsPage) {
  const struct {
    int anzRows;  // rows before the BHP group: each case puts its heading near the page's foot
    int headingPage, firstRowPage;
  } cases[] = {{56, 1, 1}, {55, 0, 0}};
  for (const auto& c : cases) {
    GroupedReport g;
    for (int i = 1; i < c.anzRows; ++i) {
      g.holding.Append();
      g.holding.SetField("Symbol", "ANZ");
      g.holding.SetField("Quantity", 1);
      g.holding.Post();
    }
    ASSERT_TRUE(g.report.Prepare());
    ASSERT_EQ(g.report.PageCount(), 2) << c.anzRows;
    auto pageOf = [&](const std::string& text) {
      for (int p = 0; p < g.report.PageCount(); ++p) {
        const auto texts = g.report.Pages()[p].Texts();
        if (std::find(texts.begin(), texts.end(), text) != texts.end()) return p;
      }
      return -1;
    };
    EXPECT_EQ(pageOf("BHP"), c.headingPage) << c.anzRows;
    EXPECT_EQ(pageOf("100"), c.firstRowPage) << c.anzRows;
    EXPECT_EQ(pageOf("50"), 1) << c.anzRows;
  }
}

}  // namespace
}  // namespace mivo::test

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
