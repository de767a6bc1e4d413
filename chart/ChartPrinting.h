#pragma once
// Charts on paper: one-page prints and wall charts over many pages at a fixed
// scale. Both draw a throw-away copy of the chart, dressed for paper, through
// IChartCanvas on a print target; the window layer supplies the target over
// the program's printer (or the recording printer of the preview).
#include <string>

#include "chart/ChartCanvas.h"
#include "base/DateTime.h"
#include "core/SeriesData.h"

namespace mivo {

class TCharter;

enum TChartPrintOrientation : std::uint8_t { cpoPortrait, cpoLandscape };

// The settings of one multiple-page print.
struct TMultiplePagePrintRecord {
  TDateTime StartDate = 0;
  TDateTime EndDate = 0;
  std::string NumberFormat = "0.00";
  bool OverlapPoints = false;
  double PointsOverlap = 0;
  bool OverlapBars = false;
  int BarsOverlap = 0;
  double TopValue = 0;
  double BottomValue = 0;
  TChartPrintOrientation Orientation = cpoLandscape;
  int BarsPerUnit = 8;
  double PointsPerUnit = 1;
  std::uint8_t Units = 0;  // 1 centimetres, otherwise inches
  int MajorLabelInterval = 8;
  int MinorLabelInterval = 8;
  double MajorPriceUnit = 1;
  double MinorPriceUnit = 1;
  bool BlackAndWhite = false;
  bool RowsOfPages = false;
  std::uint8_t GridStyle = 1;  // 0 none, 1 grey, 2 black, 3 black and heavy
  bool LabelsOnAllPages = true;
};

// Where a print goes: a printer's pages in its device pixels.
class IChartPrintTarget {
public:
  virtual ~IChartPrintTarget() = default;
  virtual int PixelsPerInch() = 0;
  virtual int PageWidth() = 0;
  virtual int PageHeight() = 0;
  virtual void SetOrientation(TChartPrintOrientation Orientation) = 0;
  virtual void SetTitle(const std::string& Title) = 0;
  virtual void BeginDoc() = 0;
  virtual void EndDoc() = 0;
  virtual bool Printing() = 0;
  // Drops the document under way (a drawing failed); ends it by default.
  virtual void Abort() { EndDoc(); }
  // The canvas of the page being printed.
  virtual IChartCanvas& Canvas() = 0;
  // Around a print of many pages, each its own job: a target whose jobs would
  // overwrite one another (one output file) may keep them in one document.
  virtual void BeginJobs() {}
  virtual void EndJobs() {}
};

// The program's title in print-job names ("<title> Chart").
void SetChartPrintApplicationTitle(const std::string& Title);
const std::string& ChartPrintApplicationTitle();
// Screen pixels per inch, the base of the output scale.
constexpr int kScreenPixelsPerInch = 96;

// The copyright line of printed charts: the print text, " on " and the time.
std::string ChartPrintCopyright(const std::string& PrintString, TDateTime When);

// Weekdays from Start to End as a negative bar count of the compression.
int TradingDaysToBars(TDateTime EndDate, TDateTime StartDate, TDataCompression Compression);

// The page arithmetic of a wall chart, kept apart so it can be checked alone.
// Columns: A the axes' width in pixels, R pixels per unit, n bars to print.
int WallChartColumns(double AxisWidth, double PixelsPerUnit, int Bars, int BarsPerUnit, int PageWidth,
                     bool OverlapBars, int BarsOverlap, int* DrawingWidth = nullptr);
// Rows: the pane is PaneUnits units high.
int WallChartRows(double Top, double Bottom, double PointsPerUnit, double PaneUnits, bool OverlapPoints,
                  double PointsOverlap);

// True while the chart (or a copy of it) is being printed.
bool ChartIsPrinting(const TCharter& Chart);

// Draws a print copy of the chart at a place and size on the target.
void PrintChart(TCharter& Chart, IChartPrintTarget& Target, int Left, int Top, int Width, int Height, double Scale,
                bool ScaleFonts, bool WithJob);
// The chart on one page.
void PrintToPrinter(TCharter& Chart, IChartPrintTarget& Target, bool ScaleFonts);
// A wall chart, or with CountOnly only its page count.
void PrintMultiplePagesEx(TCharter& Chart, IChartPrintTarget& Target, const TMultiplePagePrintRecord& Record,
                          bool CountOnly, int& Columns, int& Rows, bool ScaleFonts);
void PrintMultiplePages(TCharter& Chart, IChartPrintTarget& Target, const TMultiplePagePrintRecord& Record,
                        bool ScaleFonts);

}  // namespace mivo
