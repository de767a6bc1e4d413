// Chart printing through a counting print target: the page arithmetic of wall
// charts, the pages they print, and the print copy a one-page print draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/ChartPrinting.h"
#include "base/DateTime.h"
#include "tests/chart/PaintTestSupport.h"

namespace mivo::test {
namespace {

[[maybe_unused]] ::testing::Environment* const kRegistry =
    ::testing::AddGlobalTestEnvironment(new TPrivateChartRegistry);

// A printer of 100 pixels an inch and 8 by 10 inch pages that records every
// document and what was drawn on it.
class TCountingTarget : public TRecordingPrintTarget {
public:
  TCountingTarget() : TRecordingPrintTarget(100, 800, 1000) {}
  int CopyrightPages(const std::string& Marker) const {
    int n = 0;
    for (const auto& t : Page.Texts) n += t.Text.find(Marker) != std::string::npos;
    return n;
  }
};

std::unique_ptr<TSeriesData> Walk(int Count) {
  std::vector<TBar> bars;
  double c = 50;
  for (int i = 0; i < Count; ++i) {
    const double o = c;
    c = o + ((i * 7919) % 11 - 5) * 0.3;
    bars.push_back({o, std::max(o, c) + 0.5, std::min(o, c) - 0.5, c});
  }
  return MakeBars(EncodeDate(2022, 1, 3), bars);
}

class Printing : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (ChartSeriesTypes().IndexOf("Bar") < 0) ChartSeriesTypes().Add("Bar", MakeSeriesAgent<TBarSeries>());
  }
  void Make(int Bars) {
    data = Walk(Bars);
    series = MakeChart<TBarSeries>(chart, data.get(), 700, 400, 2);
    chart.CopyrightPrintString = "(c) Mivo";
  }
  std::unique_ptr<TSeriesData> data;
  TBarSeries* series = nullptr;
  TCharter chart;
  TCountingTarget target;
};

TEST(TradingDaysToBars, WeekdaysDividedByTheCompression) {
  // 2 Jan 2023 (Monday) to 29 Dec 2023 (Friday): 260 weekdays.
  const TDateTime a = EncodeDate(2023, 1, 2), b = EncodeDate(2023, 12, 29);
  struct {
    TDataCompression C;
    int Bars;
  } cases[] = {{dcDaily, -260}, {dcWeekly, -52}, {dcMonthly, -8}, {dcQuarterly, -4}, {dcYearly, -1}, {dcMinute, -260}};
  for (const auto& c : cases) EXPECT_EQ(TradingDaysToBars(b, a, c.C), c.Bars) << int(c.C);
  // A weekend alone, or a range backwards, still adds one bar.
  EXPECT_EQ(TradingDaysToBars(EncodeDate(2023, 1, 8), EncodeDate(2023, 1, 7), dcDaily), -1);
  EXPECT_EQ(TradingDaysToBars(a, b, dcDaily), -1);
  // Divisors 5, 31, 72 and 255 with rounding: 255 weekdays make one year, 127 none (so one).
  const TDateTime from = EncodeDate(2024, 1, 1);
  EXPECT_EQ(TradingDaysToBars(from + 30, from, dcWeekly), -5);     // 23 weekdays / 5 = 4.6
  EXPECT_EQ(TradingDaysToBars(from + 100, from, dcMonthly), -2);   // 73 / 31 = 2.35
  EXPECT_EQ(TradingDaysToBars(from + 150, from, dcQuarterly), -2); // 108 / 72 = 1.5 -> 2
  EXPECT_EQ(TradingDaysToBars(from + 500, from, dcYearly), -1);    // 358 / 255 = 1.4
}

TEST(WallChartArithmetic, ColumnsAndRows) {
  // 500 bars at 20 an inch is 25 inches, with 1.2 inches of axes 26.2 inches
  // on pages 8 inches wide: 4 columns.
  int width = 0;
  EXPECT_EQ(WallChartColumns(120, 100, 500, 20, 800, false, 0, &width), 4);
  EXPECT_EQ(width, 4 * 800 - 20);
  // Exactly three pages fill three columns; one bar more needs a fourth.
  EXPECT_EQ(WallChartColumns(0, 100, 480, 20, 800, false, 0), 3);
  EXPECT_EQ(WallChartColumns(0, 100, 481, 20, 800, false, 0), 4);
  // Bar overlap repeats bars per page: 3 pages x 10 bars push 480 bars over.
  EXPECT_EQ(WallChartColumns(0, 100, 480, 20, 800, true, 10), 4);
  // 100 to 0 at 10 points an inch on a 5-inch pane: 3 rows.
  EXPECT_EQ(WallChartRows(100, 0, 10, 5, false, 0), 3);
  // Overlaps grow the range by one overlap a row: 10 points still fit in
  // three rows (130 / 50), 20 points need a fourth (160 / 50).
  EXPECT_EQ(WallChartRows(100, 0, 10, 5, true, 10), 3);
  EXPECT_EQ(WallChartRows(100, 0, 10, 5, true, 20), 4);
  EXPECT_EQ(WallChartRows(100, 0, 0, 5, false, 0), 1);
}

TEST_F(Printing, WallChartCountsThePagesItPrints) {
  Make(501);
  chart.BeginUpdate();
  chart.LeftPriceAxis().SetVisible(true);
  chart.LeftPriceAxis().Width = 60;  // 1.2 inches of axes at 100 pixels an inch
  chart.EndUpdate();
  TMultiplePagePrintRecord rec;
  rec.StartDate = data->GetFirstDate();
  rec.EndDate = data->GetLastDate();
  rec.BarsPerUnit = 20;
  rec.TopValue = 100;
  rec.BottomValue = 0;
  rec.PointsPerUnit = 10;
  rec.MajorLabelInterval = 20;
  rec.MinorLabelInterval = 5;
  rec.MajorPriceUnit = 10;
  rec.MinorPriceUnit = 5;
  rec.Orientation = cpoLandscape;
  int columns = 0, rows = 0;
  PrintMultiplePagesEx(chart, target, rec, true, columns, rows, false);
  EXPECT_EQ(columns, 4);
  EXPECT_GE(rows, 1);
  EXPECT_EQ(target.Docs, 0) << "counting prints nothing";
  EXPECT_EQ(target.Orientation, cpoLandscape);

  int printedColumns = 0, printedRows = 0;
  PrintMultiplePagesEx(chart, target, rec, false, printedColumns, printedRows, false);
  EXPECT_EQ(printedColumns, columns);
  EXPECT_EQ(printedRows, rows);
  EXPECT_EQ(target.Docs, columns * rows) << "every page is a job of its own";
  EXPECT_EQ(target.CopyrightPages("(c) Mivo on "), columns * rows);
  const std::string last = " (Page " + std::to_string(columns * rows) + " of " + std::to_string(columns * rows) +
                           "; Row: " + std::to_string(rows) + ", Column: 4)";
  EXPECT_EQ(target.CopyrightPages(last), 1);
  EXPECT_EQ(target.Title, "MivoDesk Chart");
  EXPECT_FALSE(target.InDoc);
  // The source chart is left as it was.
  EXPECT_EQ(chart.LeftPriceAxis().Width, 60);
  EXPECT_FALSE(chart.Printing);
}

TEST_F(Printing, TractorRowsPrintOneDrawingAcrossTheColumns) {
  Make(300);
  TMultiplePagePrintRecord rec;
  rec.StartDate = data->GetFirstDate();
  rec.EndDate = data->GetLastDate();
  rec.BarsPerUnit = 16;
  rec.TopValue = 70;
  rec.BottomValue = 30;
  rec.PointsPerUnit = 5;
  rec.RowsOfPages = true;
  int columns = 0, rows = 0;
  PrintMultiplePagesEx(chart, target, rec, false, columns, rows, false);
  EXPECT_EQ(target.Docs, columns * rows);
  EXPECT_EQ(target.CopyrightPages(" (Row 1 of " + std::to_string(rows) + ")"), columns);
}

TEST_F(Printing, OnePagePrintDrawsADressedCopyOnAJob) {
  Make(120);
  series->Color = clBlue;
  chart.SetColor(clYellow);
  bool markedWhilePrinting = false;
  target.OnBegin = [&] { markedWhilePrinting = ChartIsPrinting(chart); };
  PrintToPrinter(chart, target, false);
  EXPECT_EQ(target.Docs, 1);
  EXPECT_TRUE(markedWhilePrinting);
  EXPECT_FALSE(ChartIsPrinting(chart));
  EXPECT_EQ(target.CopyrightPages("(c) Mivo on "), 1);
  // The series label carries the symbol on paper.
  bool symbolLabel = false;
  for (const auto& t : target.Page.Texts) symbolLabel = symbolLabel || t.Text.rfind("TST - ", 0) == 0;
  EXPECT_TRUE(symbolLabel);
  // Black ink only: no blue line reaches the paper, and the source keeps its colours.
  for (const auto& l : target.Page.Lines) EXPECT_NE(l.Color, clBlue);
  EXPECT_EQ(series->Color, clBlue);
  EXPECT_EQ(chart.Color(), clYellow);
}

TEST_F(Printing, AFailingPrinterLeavesNoMark) {
  Make(50);
  target.OnBegin = [] { throw std::runtime_error("no printer"); };
  EXPECT_THROW(PrintToPrinter(chart, target, false), std::runtime_error);
  EXPECT_FALSE(ChartIsPrinting(chart));
  // A drawing that fails leaves no job open.
  struct TFailingCanvas : TRecordingCanvas {
    void TextOut(int, int, const std::string&) override { throw std::runtime_error("out of ink"); }
  };
  struct TFailingTarget : TCountingTarget {
    TFailingCanvas Failing;
    IChartCanvas& Canvas() override { return Failing; }
  } failing;
  EXPECT_THROW(PrintToPrinter(chart, failing, false), std::runtime_error);
  EXPECT_FALSE(failing.InDoc);
  EXPECT_FALSE(ChartIsPrinting(chart));
}

}  // namespace
}  // namespace mivo::test
