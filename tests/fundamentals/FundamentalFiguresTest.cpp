// What the fundamental frames show, worked out without a window: the chart's
// series and axis, the statements, the key-figure box, the comparison sheet,
// the event types, the data editor's rows, the expert gauges and lists, the
// summary page's lists, the value calculator's chart values and boxes, the
// custom request's length and the database maintenance.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fundamentals/FundamentalChartSeries.h"
#include "fundamentals/FundamentalComparison.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/FundamentalDataRows.h"
#include "fundamentals/FundamentalDataUnit.h"
#include "fundamentals/FundamentalEvents.h"
#include "fundamentals/FundamentalExpertGroups.h"
#include "fundamentals/FundamentalKeyFigureBox.h"
#include "fundamentals/FundamentalPriceChart.h"
#include "fundamentals/FundamentalRequestLength.h"
#include "fundamentals/FundamentalStatements.h"
#include "fundamentals/SummaryPageLists.h"
#include "fundamentals/ValueCalculatorCharts.h"
#include "online/PrecomputedLists.h"
#include "scanner/ScannerResults.h"
#include "tests/fundamentals/FundFixture.h"

namespace mivo::test {
namespace {

TMIVOChartValue Value(const char* Series, const char* Label, double V, bool Null = false) {
  TMIVOChartValue v;
  v.SeriesName = Series;
  v.Label = Label;
  v.Value = V;
  v.NullPoint = Null;
  return v;
}

TEST(FundamentalChartSeries, EntriesGoToTheSeriesTheyNameAndZeroSeriesStayHidden) {
  const TMIVOChartValueList values = {Value("Standard", "2022", 3),    Value("Average", "2022", 2),
                                      Value("Standard", "2023", 0, true), Value("Average", "2023", 4),
                                      Value("Unknown", "2023", 9),      Value("Standard", "2024", 5)};
  TFundamentalChartSeriesList flat;
  flat.Assign(values, false);
  // In 2-D the averages draw as the line; a name no series has is dropped.
  EXPECT_FALSE(flat.Find("Average")->Active);
  ASSERT_TRUE(flat.Find("Custom")->Active);
  EXPECT_EQ(flat.Find("Custom")->Points.size(), 2u);
  ASSERT_EQ(flat.Find("Standard")->Points.size(), 3u);
  EXPECT_TRUE(flat.Find("Standard")->Points[1].Null);
  EXPECT_EQ(flat.Find("Unknown"), nullptr);
  EXPECT_EQ(flat.SlotLabels(), (std::vector<std::string>{"2022", "2023", "2024"}));
  double low = 0, high = 0;
  flat.ValueRange(low, high);
  EXPECT_EQ(low, 0);  // the bars reach from zero
  EXPECT_EQ(high, 5);

  TFundamentalChartSeriesList deep;
  deep.Assign(values, true);
  EXPECT_TRUE(deep.Find("Average")->Active);
  EXPECT_FALSE(deep.Find("Custom")->Active);

  // Zeros and gaps only: nothing to show. A line alone spans its own values.
  TFundamentalChartSeriesList none;
  none.Assign({Value("Standard", "a", 0), Value("Standard", "b", 7, true)}, false);
  EXPECT_FALSE(none.HasActive());
  TFundamentalChartSeriesList line;
  line.Assign({Value("Custom", "", 3), Value("Custom", "Mar", 2.5), Value("Custom", "", 6, true),
               Value("Custom", "", 4)},
              false);
  line.ValueRange(low, high);
  EXPECT_EQ(low, 2.5);
  EXPECT_EQ(high, 4);
  // A slot takes the first label given for it.
  EXPECT_EQ(line.SlotLabels(), (std::vector<std::string>{"", "Mar", "", ""}));
}

TEST(FundamentalChartSeries, AxisStepsAndStretching) {
  struct Case {
    double Low, High;
    bool Automatic;
    int Divisions;
    double Min, Max, Step;
    std::vector<double> Ticks;
  };
  const Case cases[] = {
      {1, 9.3, true, 0, 0, 10, 2.5, {0, 2.5, 5, 7.5, 10}},
      {-3, 7, true, 0, -5, 7.5, 2.5, {-5, -2.5, 0, 2.5, 5, 7.5}},
      {2, 12, true, 5, 2, 12, 2, {2, 4, 6, 8, 10, 12}},
      {1.3, 8.7, false, 0, 1.3, 8.7, 2, {2, 4, 6, 8}},
      {0.2, 0.2, true, 0, 0, 1.25, 0.25, {0, 0.25, 0.5, 0.75, 1, 1.25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Low) + ".." + std::to_string(c.High));
    const TFundamentalChartScale s = FundamentalChartScale(c.Low, c.High, c.Automatic, c.Divisions);
    EXPECT_NEAR(s.Min, c.Min, 1e-9);
    EXPECT_NEAR(s.Max, c.Max, 1e-9);
    EXPECT_NEAR(s.Step, c.Step, 1e-9);
    ASSERT_EQ(s.Ticks.size(), c.Ticks.size());
    for (std::size_t i = 0; i < c.Ticks.size(); ++i) EXPECT_NEAR(s.Ticks[i], c.Ticks[i], 1e-9) << i;
  }

  struct Stretch {
    double Low, High;
    bool Moved;
    double Min, Max;
  };
  // From 2..10: the lower end only to a positive value below it.
  for (const Stretch& c : {Stretch{1, 12, true, 1, 12}, Stretch{-1, 5, false, 2, 10}, Stretch{0, 11, true, 2, 11},
                           Stretch{3, 9, false, 2, 10}}) {
    double min = 2, max = 10;
    EXPECT_EQ(StretchFundamentalChartRange(min, max, c.Low, c.High), c.Moved) << c.Low << ".." << c.High;
    EXPECT_EQ(min, c.Min);
    EXPECT_EQ(max, c.Max);
  }
}

TEST(FundamentalKeyFigureBox, FigureTextsByKind) {
  struct Case {
    TKeyFigureKind Kind;
    const char* Stored;
    const char* Value;
    const char* Unit;
  };
  for (const Case& c : {Case{fkMoney, "2500000000", "$2.500", " b."}, Case{fkMoney, "750000", "$750000.000", ""},
                        Case{fkMoney, "n/a", "", ""}, Case{fkPercent, "21.456", "21.46", "%"},
                        Case{fkPlain, "16.5", "16.50", ""}, Case{fkDollarPlain, "1.25", "$1.25", ""},
                        Case{fkPercent, "x", "", ""}}) {
    const TKeyFigureText t = KeyFigureText(c.Kind, c.Stored);
    EXPECT_EQ(t.Value, c.Value) << c.Stored;
    EXPECT_EQ(t.Unit, c.Unit) << c.Stored;
  }
  EXPECT_EQ(KeyFigureInfo(2060)->Kind, fkMoney);
  EXPECT_EQ(KeyFigureInfo(9999), nullptr);
}

// Key figures of the newest annual report (13), an older one (12), the
// newest quarter (15) and the current values (10); the ranking score.
constexpr const char* kKeyFigures = R"(
insert into tblFundamentalKeys values (13, 95, 2100, 750000.0), (12, 95, 2100, 999.0), (15, 95, 2410, 61.5),
  (10, 95, 2060, 2500000000.0);
insert into tblAnalysisScores values (10, 46000.0, 13, 72, 1, null);
)";

// Balance sheets of 2006 and 2007 for issuer 10: cash (1011) both years,
// total assets (4990) only in 2007.
constexpr const char* kStatements = R"(
insert into tblFundamentalPeriods values (52, 1, 1, 2006, 1, 38718.0, 39082.0), (53, 1, 1, 2007, 1, 39083.0, 39447.0);
insert into tblFundamentalReports values (62, 10, 52, 39100.0, 1, null), (63, 10, 53, 39500.0, 1, null);
insert into tblFundamentalData values (62, 11, 1011, -1234567.0), (63, 11, 1011, 2000000.0),
  (63, 11, 4990, 12500000.0);
)";

class FundamentalFigures : public FundFixture {
protected:
  void SetUp() override {
    FundFixture::SetUp();
    Run(kBhpFigures);
  }
  TFundamentalData data;
};

TEST_F(FundamentalFigures, KeyFigureBoxFromTheNewestReports) {
  Run(kKeyFigures);
  data.SetSymbol(Bhp());
  const TKeyFigureBox box = LoadKeyFigureBox(data, data.Info.IssuerId, data.Info.AnnualType, 13);
  EXPECT_EQ(box.Score, 72);
  EXPECT_EQ(box.RankText, "7.2");
  ASSERT_EQ(box.Figures.count(2100), 1u);
  EXPECT_EQ(box.Figures.at(2100).Value, "$750000.000");  // the newest annual report, not 999
  EXPECT_EQ(box.Figures.at(2060).Value, "$2.500");
  EXPECT_EQ(box.Figures.at(2060).Unit, " b.");
  EXPECT_EQ(box.Figures.at(2410).Value, "61.50");
  EXPECT_EQ(box.Figures.at(2130).Value, "$0.80");
  EXPECT_EQ(box.Figures.count(2400), 0u);

  const TKeyFigureBox unranked = LoadKeyFigureBox(data, data.Info.IssuerId, data.Info.AnnualType, 14);
  EXPECT_EQ(unranked.Score, -1);
  EXPECT_EQ(unranked.RankText, "");
  EXPECT_TRUE(LoadKeyFigureBox(data, 0, 1, 13).Figures.empty());
}

TEST_F(FundamentalFigures, StatementFromTheStoredReports) {
  Run(kStatements);
  data.SetSymbol(Bhp());
  const TStatementData s = LoadStatement(data, 11, {"2006", "2007) or (1=1", "2007"}, false);
  ASSERT_NE(s.Layout, nullptr);
  EXPECT_EQ(s.Years, (std::vector<std::string>{"2007", "2006"}));
  EXPECT_EQ(s.Values.at("2006").at(1011), "(1.235)");
  EXPECT_EQ(s.Values.at("2007").at(4990), "12.500");
  EXPECT_EQ(s.PeriodText.at("2007"), FormatDateTime("ddddd", 39447.0));

  const std::string page = StatementPage(s);
  EXPECT_NE(page.find(">(1.235)<"), std::string::npos);
  // An item without a row for the year shows "-", no place-holder is left.
  EXPECT_EQ(page.find("%4990%"), std::string::npos);
  EXPECT_EQ(page.find("%MARGIN%"), std::string::npos);
  const std::string print = StatementPrintPage(s);
  EXPECT_NE(print.find("<h3>BALANCE SHEET</h3>"), std::string::npos);
  EXPECT_NE(print.find("Cash And Cash Equivalents"), std::string::npos);
  EXPECT_NE(print.find(">12.500<"), std::string::npos);

  // An unknown statement or no year at all: the empty page.
  const std::string empty = StatementPage(TStatementData{});
  EXPECT_EQ(StatementPage(LoadStatement(data, 13, {"2007"}, false)), empty);
  EXPECT_EQ(StatementPage(LoadStatement(data, 11, {}, false)), empty);
  EXPECT_EQ(StatementPrintPage(TStatementData{}), "<p>No data to display...</p>");
}

TVKTDataRecord Close(TDateTime Date, double Value) {
  TVKTDataRecord r;
  r.Date = Date;
  r.Close = Value;
  return r;
}

TEST(ValueCalculatorCharts, TheLastYearsClosesLabelledByMonth) {
  const TDateTime today = EncodeDate(2026, 3, 10) + 0.5;
  const TVKTDataRecordArray records = {Close(EncodeDate(2025, 3, 9), 1),  Close(EncodeDate(2025, 3, 20), 2),
                                       Close(EncodeDate(2025, 3, 21), 3), Close(EncodeDate(2025, 12, 31), 4),
                                       Close(EncodeDate(2026, 1, 2), 5),  Close(EncodeDate(2026, 1, 5), 6),
                                       Close(EncodeDate(2026, 3, 10), 7), Close(EncodeDate(2026, 3, 11), 8)};
  double last = 0;
  TMIVOChartValueList values = ValueCalculatorPriceValues(records, today, records.front().Date, last);
  std::vector<std::string> labels;
  for (const TMIVOChartValue& v : values) {
    EXPECT_EQ(v.SeriesName, "Custom");
    labels.push_back(v.Label);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Mar", "", "Dec", "26", "", "Mar"}));
  EXPECT_EQ(last, 7);
  // A later first day shortens the chart; nothing shown leaves the close.
  values = ValueCalculatorPriceValues(records, today, EncodeDate(2025, 12, 1), last);
  EXPECT_EQ(values.size(), 4u);
  last = 42;
  EXPECT_TRUE(ValueCalculatorPriceValues(records, EncodeDate(2030, 1, 1), 0, last).empty());
  EXPECT_EQ(last, 42);

  TForecastEarningsRowItemList rows;
  rows.Add({false, 2024, 1, 0.5, 0, 0, 0, 0, 0});
  rows.Add({true, 2025, 0, 0, 1.1, 0.6, 1.0, 0.55, 0});
  rows.Add({true, 2026, 0, 0, 1.2, 0.7, 1.05, 0.6, 0});
  TMIVOChartValueList eps, dps;
  ForecastChartValues(rows, eps, dps);
  ASSERT_EQ(eps.size(), 4u);
  ASSERT_EQ(dps.size(), 4u);
  EXPECT_EQ(eps[0].SeriesName, "EPS(PV)");
  EXPECT_EQ(eps[0].Label, "2025");
  EXPECT_EQ(eps[0].Value, 1.0);
  EXPECT_EQ(eps[3].SeriesName, "EPS(FV)");
  EXPECT_EQ(eps[3].Value, 1.2);
  EXPECT_EQ(dps[2].Label, "2026");
  EXPECT_EQ(dps[2].Value, 0.6);
}

TEST(ValueCalculatorCharts, ValueZoneReachAndBoxTexts) {
  struct Reach {
    double Average, Shown, Lowest, Highest, Low, High;
  };
  for (const Reach& c : {Reach{10, 0, 0, 0, 9, 11}, Reach{10, 20, 0, 0, 9, 22}, Reach{10, 0, 5, 30, 4.5, 33},
                         Reach{0, 0, 5, 30, 4.5, 33}, Reach{10, 20, 0, 30, 9, 22}, Reach{0, 0, 0, 0, 0, 0}}) {
    const TValueZoneReach r = ValueZoneReach(c.Average, c.Shown, c.Lowest, c.Highest);
    EXPECT_NEAR(r.Low, c.Low, 1e-9) << c.Average << " " << c.Shown << " " << c.Lowest << " " << c.Highest;
    EXPECT_NEAR(r.High, c.High, 1e-9) << c.Average << " " << c.Shown << " " << c.Lowest << " " << c.Highest;
  }

  EXPECT_EQ(ValueBoxText('$', 3), "$3.00");
  EXPECT_EQ(ValueBoxText('%', 2.5), "2.50%");
  EXPECT_EQ(ValueBoxText(' ', 1), "1.00");
  struct Read {
    const char* Text;
    bool Ok;
    double Value;
  };
  for (const Read& c : {Read{"$1,234.50", true, 1234.5}, Read{"12.5 %", true, 12.5}, Read{"nan", true, 0},
                        Read{"", true, 0}, Read{"12p", true, 12}, Read{"abc", false, 0}, Read{"1e999", false, 0}}) {
    double v = -1;
    EXPECT_EQ(ReadValueBoxNumber(c.Text, v), c.Ok) << c.Text;
    EXPECT_EQ(v, c.Value) << c.Text;
  }
}

TEST(FundamentalPriceChart, StartOfTheStartPagesPriceChart) {
  struct Case {
    TDateTime Today;
    int Years;
    TDateTime First, Start;
  };
  for (const Case& c : {Case{46000.5, 2, 45000, 45270}, Case{46000.5, 2, 45500.7, 45500}, Case{100, 1, 0, 365}})
    EXPECT_EQ(FundamentalPriceChartStart(c.Today, c.Years, c.First), c.Start) << c.Today << " " << c.First;
  EXPECT_EQ(ConsensusSegment(1.2), 4);
  EXPECT_EQ(ConsensusSegment(1.495), -1);
  EXPECT_STREQ(kConsensusLabels[ConsensusSegment(4.7)], "Sell");
}

TEST(FundamentalComparison, SheetOfCompaniesAgainstItems) {
  const std::vector<TComparisonSymbol> symbols{{"Big Miner", 10, "BHP"}, {"Rio", 20, "RIO"}};
  const std::vector<TComparisonItem> items{
      {true, "Market Cap", 2060, 0}, {false, "Debt", 2400, 1}, {true, "P/E", 2290, 1}};
  const TComparisonRequest request = ComparisonRequest(symbols, items);
  EXPECT_EQ(request.Issuers, (std::vector<int>{10, 20}));
  EXPECT_EQ(request.Items, (std::vector<int>{2060, 2290}));
  EXPECT_EQ(request.Highlighted, std::vector<std::string>{"P/E"});
  const TComparisonRequest nothing = ComparisonRequest(symbols, {{false, "Debt", 2400, 0}});
  EXPECT_EQ(nothing.Issuers, std::vector<int>{-1});
  EXPECT_EQ(nothing.Items, std::vector<int>{-1});

  // The query's rows: issuer 30 is in no symbol, RIO has no market cap.
  TMemoryData rows;
  rows.AddField({"IssuerId", "", TFieldKind::fkInteger, 0, ""});
  rows.AddField({"ReportItemId", "", TFieldKind::fkInteger, 0, ""});
  rows.AddField({"ItemName", "", TFieldKind::fkString, 50, ""});
  rows.AddField({"Value", "", TFieldKind::fkFloat, 0, ""});
  auto add = [&rows](int Issuer, int Item, const char* Name, TFieldValue Value) {
    const int r = rows.Append();
    rows.SetValue(r, 0, Issuer);
    rows.SetValue(r, 1, Item);
    rows.SetValue(r, 2, std::string(Name));
    rows.SetValue(r, 3, std::move(Value));
  };
  add(10, 2060, "Market Cap", 2.5e9);
  add(20, 2060, "Market Cap", std::monostate{});
  add(10, 2290, "P/E", 16.5);
  add(30, 2290, "P/E", 7.0);
  const TMemoryData sheet = ComparisonSheet(rows, symbols);
  ASSERT_EQ(sheet.FieldCount(), 4);
  EXPECT_EQ(sheet.Field(2).DisplayLabel, "Market Cap");
  EXPECT_EQ(sheet.Field(3).DisplayLabel, "P/E");
  ASSERT_EQ(sheet.RecordCount(), 3);
  EXPECT_EQ(sheet.AsString(0, "IssuerName"), "Big Miner (BHP)");
  EXPECT_EQ(sheet.AsString(2, "IssuerName"), "");
  EXPECT_EQ(sheet.AsFloat(0, "Value1"), 2.5e9);
  EXPECT_TRUE(sheet.IsNull(1, "Value1"));
  EXPECT_EQ(sheet.AsFloat(2, "Value2"), 7.0);

  const TMIVOChartValueList bars = ComparisonChartValues(sheet, 3, symbols, 15262169);
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_EQ(bars[0].Label, "Big Miner (BHP)");
  EXPECT_EQ(bars[0].Value, 16.5);
  EXPECT_EQ(bars[0].Color, 15262169u);
  EXPECT_TRUE(bars[1].NullPoint);  // no value
  EXPECT_TRUE(bars[2].NullPoint);  // no label
  EXPECT_TRUE(ComparisonChartValues(sheet, 1, symbols, 0).empty());
}

TEST(FundamentalComparison, ListRowsWaitCompleteAndFail) {
  auto stock = [](const char* Symbol, const char* Exchange) {
    TSymbolRec s;
    s.Symbol = Symbol;
    s.Exchange = Exchange;
    return s;
  };
  std::vector<TComparisonRow> rows{{"BHP", "BIG MINER", 10, "ASX"},
                                   {"RIO", kComparisonRequesting, kComparisonRequestedIssuer, "ASX"},
                                   {"FMG", kComparisonRequesting, kComparisonRequestedIssuer, "ASX"}};
  EXPECT_TRUE(HasComparisonRow(rows, stock("rio", "asx")));
  EXPECT_FALSE(HasComparisonRow(rows, stock("RIO", "NYSE")));
  const std::vector<TComparisonSymbol> symbols = ComparisonSymbols(rows);
  ASSERT_EQ(symbols.size(), 3u);
  EXPECT_EQ(symbols[1].Caption, "RIO");
  EXPECT_EQ(symbols[1].IssuerId, kComparisonRequestedIssuer);
  EXPECT_EQ(symbols[1].Ticker, "ASX");

  // Data for RIO before its issuer is known: nothing changes, rows still wait.
  auto unknown = [](const TSymbolRec&, int&, std::string&) { return false; };
  TComparisonRowsUpdate update = CompleteRequestedRows(rows, stock("RIO", "ASX"), unknown);
  EXPECT_FALSE(update.Changed);
  EXPECT_TRUE(update.Waiting);
  auto known = [](const TSymbolRec&, int& Issuer, std::string& Description) {
    Issuer = 20;
    Description = "Rio Tinto";
    return true;
  };
  update = CompleteRequestedRows(rows, stock("rio", "ASX"), known);
  EXPECT_TRUE(update.Changed);
  EXPECT_EQ(rows[1].Issuer, 20);
  EXPECT_EQ(rows[1].Description, "RIO TINTO");
  EXPECT_EQ(rows[2].Issuer, kComparisonRequestedIssuer);

  // FMG's request fails: without a description "No data available"; asked
  // again it waits once more, and data that come later complete it.
  auto none = [](const TSymbolRec&) { return std::string(); };
  EXPECT_FALSE(FailRequestedRows(rows, stock("BHP", "ASX"), none));
  EXPECT_TRUE(FailRequestedRows(rows, stock("FMG", "ASX"), none));
  EXPECT_EQ(rows[2].Description, kComparisonNoData);
  EXPECT_EQ(rows[2].Issuer, kComparisonFailedIssuer);
  const std::vector<TSymbolRec> again = RequestFailedRowsAgain(rows);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].Symbol, "FMG");
  EXPECT_EQ(again[0].Instrument, "Stock");
  EXPECT_EQ(rows[2].Description, kComparisonRequesting);
  EXPECT_EQ(rows[2].Issuer, kComparisonRequestedIssuer);
  EXPECT_TRUE(FailRequestedRows(rows, stock("FMG", "ASX"), [](const TSymbolRec&) { return std::string("Fortescue"); }));
  EXPECT_EQ(rows[2].Description, "FORTESCUE");
  update = CompleteRequestedRows(rows, stock("FMG", "ASX"), known);
  EXPECT_TRUE(update.Changed);
  EXPECT_FALSE(update.Waiting);
  EXPECT_EQ(rows[2].Issuer, 20);
  EXPECT_TRUE(RequestFailedRowsAgain(rows).empty());
}

TEST(FundamentalEvents, TypesOfTheEventsAndTheirFilter) {
  TMemoryData events;
  events.AddField({"EventType", "", TFieldKind::fkInteger, 0, ""});
  events.AddField({"EventTypeName", "", TFieldKind::fkString, 50, ""});
  auto add = [&events](TFieldValue Type, const char* Name) {
    const int r = events.Append();
    events.SetValue(r, 0, std::move(Type));
    events.SetValue(r, 1, std::string(Name));
  };
  add(3, "Earnings");
  add(1, "Meeting");
  add(3, "Earnings again");
  add(std::monostate{}, "Untyped");
  add(5, "  ");
  add(2, "Dividend");
  EXPECT_EQ(LoadedEventTypes(events), (TFundamentalEventTypes{{"Dividend", 2}, {"Earnings", 3}, {"Meeting", 1}}));
  // In the order of the rows given, each number once.
  EXPECT_EQ(EventTypesOf(events, {5, 2, 0, 4}), (TFundamentalEventTypes{{"Dividend", 2}, {"Earnings again", 3}}));

  const TEventTypeFilter chosen = EventTypeFilter({3, 1});
  EXPECT_EQ(chosen.Text, "EventType = 3 OR EventType = 1");
  std::vector<int> kept;
  for (int r = 0; r < events.RecordCount(); ++r)
    if (chosen.Keeps(events, r)) kept.push_back(r);
  EXPECT_EQ(kept, (std::vector<int>{0, 1, 2}));
  const TEventTypeFilter none = EventTypeFilter({});
  EXPECT_EQ(none.Text, "EventType = -1");
  for (int r = 0; r < events.RecordCount(); ++r) EXPECT_FALSE(none.Keeps(events, r)) << r;
}

TEST_F(FundamentalFigures, DataEditorRowsCheckedStoredAndReadBack) {
  const std::string day = DateToStr(EncodeDate(2025, 3, 14));
  struct Case {
    TFundamentalDataRow Row;
    std::string Error;
  };
  const Case cases[] = {
      {{day, "1.5", "A", "12"}, ""},
      {{day, "-2", "I", "12.9"}, ""},
      {{"", "1", "A", "12"}, "Date is invalid for record 7."},
      {{day, "x", "A", "12"}, "Value is invalid for " + day + "."},
      {{day, "1", "Q", "12"}, "Period must be either 'A' for Annual or 'I' for Interim."},
      {{day, "1", "I", "13"}, "Months must be a numeric value between 1 and 12."},
      {{day, "1", "I", "0.5"}, "Months must be a numeric value between 1 and 12."},
  };
  for (const Case& c : cases) EXPECT_EQ(FundamentalDataRowError(c.Row, "7"), c.Error) << c.Row.Value << c.Row.Months;

  TFundamentalDataItem item("BHP", (dir.Path() / "BHP.db").string());
  const std::vector<TFundamentalDataRow> rows{{DateToStr(EncodeDate(2024, 6, 28)), "1.5", "A", "12"},
                                              {day, "-2", "I", "6"}};
  SaveFundamentalDataRows(item, 5, rows);
  const std::vector<TFundamentalDataRow> back = LoadFundamentalDataRows(item, 5);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].Date, rows[0].Date);
  EXPECT_EQ(back[0].Value, "1.500");
  EXPECT_EQ(back[0].Period, "A");
  EXPECT_EQ(back[1].Value, "-2.000");
  EXPECT_EQ(back[1].Period, "I");
  EXPECT_EQ(back[1].Months, "6");
  EXPECT_TRUE(LoadFundamentalDataRows(item, 6).empty());
  // Storing no rows empties the type.
  SaveFundamentalDataRows(item, 5, {});
  EXPECT_TRUE(LoadFundamentalDataRows(item, 5).empty());

  // The next weekday: a Friday and a Saturday go to Monday, a Monday evening to Tuesday.
  EXPECT_EQ(NextDataRowDate(EncodeDate(2026, 3, 13)), EncodeDate(2026, 3, 16));
  EXPECT_EQ(NextDataRowDate(EncodeDate(2026, 3, 14)), EncodeDate(2026, 3, 16));
  EXPECT_EQ(NextDataRowDate(EncodeDate(2026, 3, 16) + 0.7), EncodeDate(2026, 3, 17));
}

TEST(FundamentalExpertGroups, ExpertListTreeOfAMarket) {
  TDownloadListGroupList country;
  auto group = [&country](const char* Name, std::vector<std::pair<const char*, int>> Lists) {
    auto g = std::make_unique<TDownloadListGroup>();
    g->GroupName = Name;
    for (const auto& [list, count] : Lists) {
      auto l = std::make_unique<TDownloadList>();
      l->ScanName = list;
      l->DailyCount = count;
      g->Lists.push_back(std::move(l));
    }
    country.Groups.push_back(std::move(g));
  };
  group("growth", {{"Buffett-like", 4}, {"Growth Investor", 12}, {"Unmapped", 1}});
  group("Other", {{"Income Investor", 9}});
  group("Value", {{"Graham", 3}, {"Value Investor", 7}});
  EXPECT_TRUE(HasExpertListGroups(country));
  TDownloadListGroupList empty;
  EXPECT_FALSE(HasExpertListGroups(empty));

  // Buffett-like belongs to value investors, whose list comes later: it is
  // left out; Graham belongs to the growth investors shown before it.
  TMemoryData mapping;
  mapping.AddField({"Author", "", TFieldKind::fkString, 50, ""});
  mapping.AddField({"GroupId", "", TFieldKind::fkInteger, 0, ""});
  for (const auto& [author, id] : {std::pair<const char*, int>{"buffett-like", 2}, {"Graham", 1}}) {
    const int r = mapping.Append();
    mapping.SetValue(r, 0, std::string(author));
    mapping.SetValue(r, 1, id);
  }
  TCountryGroupList catalogue;
  const std::vector<TExpertListNode> tree = ExpertListTree(catalogue, country, mapping);
  ASSERT_EQ(tree.size(), 2u);  // the "Other" group is none of the experts' groups
  EXPECT_EQ(tree[0].Name, "Growth Investor");
  EXPECT_EQ(tree[0].Index, 1);
  EXPECT_EQ(tree[0].Group, "growth");
  EXPECT_EQ(tree[0].ExpertGroup, 1);
  EXPECT_EQ(tree[0].Count, 12);
  ASSERT_EQ(tree[0].Children.size(), 1u);
  EXPECT_EQ(tree[0].Children[0].Name, "Graham");
  EXPECT_EQ(tree[0].Children[0].Group, "Value");
  EXPECT_EQ(tree[0].Children[0].Index, 0);
  EXPECT_EQ(tree[1].Name, "Value Investor");
  EXPECT_TRUE(tree[1].Children.empty());
  // Without a mapping only the investor lists show.
  const std::vector<TExpertListNode> plain = ExpertListTree(catalogue, country, TMemoryData());
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_TRUE(plain[0].Children.empty());
}

TEST(FundamentalExpertGroups, WhereTheGroupTablesHoldAnAnalysis) {
  TExpertScoreTables tables;
  auto fill = [&tables](std::size_t Table, std::vector<int> Analyses) {
    tables[Table].AddField({"AnalysisId", "", TFieldKind::fkInteger, 0, ""});
    for (int a : Analyses) tables[Table].SetValue(tables[Table].Append(), 0, a);
  };
  // Growth, value, income, safety; the third table has no fields at all.
  fill(0, {11, 12});
  fill(1, {12, 21});
  fill(3, {31, 21, 33});
  struct Case {
    int Analysis, Table, Row;
  };
  // Growth before value; safety before income; no income fields: not there.
  for (const Case& c : {Case{12, 0, 1}, Case{21, 1, 1}, Case{33, 3, 2}, Case{99, -1, -1}}) {
    const TAnalysisPlace p = FindAnalysisInGroups(tables, c.Analysis);
    EXPECT_EQ(p.Table, c.Table) << c.Analysis;
    EXPECT_EQ(p.Row, c.Row) << c.Analysis;
  }
  fill(2, {33, 41});
  EXPECT_EQ(FindAnalysisInGroups(tables, 33).Table, 3);
  EXPECT_EQ(FindAnalysisInGroups(tables, 41).Table, 2);

  TExpertScoreTables empty;
  EXPECT_EQ(FirstAnalysisInGroups(empty).Table, -1);
  empty[2].AddField({"AnalysisId", "", TFieldKind::fkInteger, 0, ""});
  empty[3].AddField({"AnalysisId", "", TFieldKind::fkInteger, 0, ""});
  empty[3].SetValue(empty[3].Append(), 0, 5);
  const TAnalysisPlace first = FirstAnalysisInGroups(empty);
  EXPECT_EQ(first.Table, 3);
  EXPECT_EQ(first.Row, 0);

  TMemoryData averages;
  averages.AddField({"GroupId", "", TFieldKind::fkInteger, 0, ""});
  averages.AddField({"Average", "", TFieldKind::fkFloat, 0, ""});
  for (const auto& [group, average] : {std::pair<int, double>{1, 62.5}, {5, 40.4}, {2, 0.0}}) {
    const int r = averages.Append();
    averages.SetValue(r, 0, group);
    averages.SetValue(r, 1, average);
  }
  EXPECT_EQ(ExpertGroupPercents(averages), (std::map<int, int>{{1, 63}, {2, 0}, {5, 40}}));
}

TEST(FundamentalExpertGroups, GroupsOfListsAndGaugeReadings) {
  EXPECT_EQ(ExpertGroupOf("Growth Investor"), 1);
  EXPECT_EQ(ExpertGroupOf("value investor"), 2);
  EXPECT_EQ(ExpertGroupOf("Income Investor"), 3);
  EXPECT_EQ(ExpertGroupOf("Growth"), 0);
  struct Case {
    double Average;
    bool Sign;
    double Percent;
    int Heading;
    const char* Text;
  };
  for (const Case& c : {Case{50, true, 50, 360, "50.00%"}, Case{150, false, 100, 450, "100.00"},
                        Case{std::numeric_limits<double>::quiet_NaN(), true, 0, 270, "0.00%"},
                        Case{-5, true, 0, 270, "0.00%"}, Case{33.7, true, 33.7, 329, "33.70%"}}) {
    const TExpertGaugeReading r = ExpertGaugeReading(c.Average, c.Sign);
    EXPECT_EQ(r.Percent, c.Percent) << c.Average;
    EXPECT_EQ(r.Heading, c.Heading) << c.Average;
    EXPECT_EQ(r.Text, c.Text) << c.Average;
  }
}

TEST_F(FundamentalFigures, CompactionRefusesAHeldDatabase) {
  constexpr std::int64_t kMegabyte = 1024 * 1024;
  EXPECT_EQ(CompactionSpaceNeeded(100 * kMegabyte), 220 * kMegabyte);
  EXPECT_EQ(CompactionSteps(100 * kMegabyte), 120);
  EXPECT_EQ(CompactionSteps(kMegabyte / 2), 0);

  EXPECT_TRUE(CompactFundamentalDatabase(file.string()));
  EXPECT_EQ(Count("tblSecurityIssuers"), 1);  // nothing lost
  EXPECT_FALSE(CompactFundamentalDatabase((dir.Path() / "missing.db3").string()));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing.db3"));
  // Another connection inside a transaction: refused at once.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "begin immediate;", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(CompactFundamentalDatabase(file.string()));
  sqlite3_exec(other, "rollback;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(CompactFundamentalDatabase(file.string()));
}

TEST(SummaryPageLists, VolumeLeadersAndScreenings) {
  // Columns in any case, a criterion the second row misses, a row of another
  // compression; the volume column is missing from the short last row.
  TScanerResult result;
  for (const char* name : {"Symbol", "price", "Change", "CHANGE %", "Volume"}) {
    auto column = std::make_unique<TScannerResultColumn>();
    column->ColumnName = name;
    result.Columns.Add(std::move(column));
  }
  auto criterion = std::make_unique<TScannerResultColumn>();
  criterion->ColumnName = "Up";
  criterion->Sequence = 0;
  result.Columns.Add(std::move(criterion));
  auto add = [&result](const char* Symbol, bool Met, std::vector<std::string> Display, std::uint8_t Compression) {
    auto row = std::make_unique<TScannerResultItem>(1);
    row->Symbol = Symbol;
    row->Results[0] = Met;
    row->Display = std::move(Display);
    row->Compression = Compression;
    result.AllRows.Add(std::move(row));
  };
  add("GE", true, {"GE", "12.50", "0.25", "2.0", "900"}, result.Compression);
  add("F", false, {"F", "8.00", "-0.10", "-1.2", "800"}, result.Compression);
  add("IBM", true, {"IBM", "120.00", "-1.00", "-0.8", "700"}, static_cast<std::uint8_t>(result.Compression + 1));
  add("T", true, {"T", "20.00", "0.00", "0.0"}, result.Compression);
  add("X", true, {"X", "1", "1", "1", "1"}, result.Compression);

  std::vector<TVolumeLeaderRow> rows = VolumeLeaderRows(result, 3);
  ASSERT_EQ(rows.size(), 2u);  // rows 0..3 looked at, two of them shown
  EXPECT_EQ(rows[0].Symbol, "GE");
  EXPECT_EQ(rows[0].Last, "12.50");
  EXPECT_EQ(rows[0].Change, "0.25");
  EXPECT_EQ(rows[0].PercentChange, "2.0");
  EXPECT_EQ(rows[0].Volume, "900");
  EXPECT_EQ(rows[1].Symbol, "T");
  EXPECT_EQ(rows[1].Volume, "");
  EXPECT_EQ(VolumeLeaderRows(result, 10).size(), 3u);
  EXPECT_EQ(VolumeLeaderRows(result, 0).size(), 1u);

  TDownloadListGroup group;
  auto list = [&group](const char* Name, int Order) {
    auto l = std::make_unique<TDownloadList>();
    l->ScanName = Name;
    l->SortOrder = Order;
    l->SuperGroup = "Trade Setups";
    l->Lamc = "5";
    l->Lamc2 = "7";
    group.Lists.push_back(std::move(l));
  };
  list("Breakouts", 1);
  list("3 Green Arrows", 3);
  list("Hidden", 4);
  const std::vector<TScreeningRow> screenings = ScreeningRows(group);
  ASSERT_EQ(screenings.size(), 2u);
  EXPECT_EQ(screenings[0].ScanName, "Breakouts");
  EXPECT_EQ(screenings[0].SuperGroup, "Trade Setups");
  EXPECT_EQ(screenings[0].Counts[0], "5");
  EXPECT_EQ(screenings[0].Counts[1], "-");
  EXPECT_EQ(screenings[1].SortOrder, 3);
  EXPECT_EQ(screenings[1].Counts[0], "7");  // the arrow scans count in their own columns
  EXPECT_EQ(ScreeningClassOfTag(1), "Large");
  EXPECT_EQ(ScreeningClassOfTag(4), "Micro");
  EXPECT_EQ(ScreeningClassOfTag(5), "");
}

TEST(FundamentalRequestLength, WholeNumbersOfMonthsOrYears) {
  struct Case {
    const char* Text;
    bool Ok;
    int Value;
  };
  for (const Case& c : {Case{"12", true, 12}, Case{" 3 ", true, 3}, Case{"-2", true, -2}, Case{"", false, 0},
                        Case{"1.5", false, 0}, Case{"12 months", false, 0}, Case{"178956971", false, 0},
                        Case{"178956970", true, 178956970}}) {
    int v = 0;
    EXPECT_EQ(ReadRequestLength(c.Text, v), c.Ok) << c.Text;
    EXPECT_EQ(v, c.Value) << c.Text;
  }
  EXPECT_EQ(RequestLengthMonths(3, "Years"), 36);
  EXPECT_EQ(RequestLengthMonths(3, "Months"), 3);
}

}  // namespace
}  // namespace mivo::test
