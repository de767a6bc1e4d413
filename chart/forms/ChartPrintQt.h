#pragma once
// The chart's printer-facing side and its pictures: the print target over the
// program-wide printer (or the preview's recording printer), the print
// dialog, the clipboard bitmap and the GIF picture (written with giflib).
#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "chart/ChartPrinting.h"
#include "chart/forms/ChartCanvasQt.h"
#include "platform/qt/ExtPrinters.h"

namespace mivo {

// Prints on a TExtPrinter: its pages, in its device pixels.
class TExtPrinterChartTarget : public IChartPrintTarget {
public:
  // The program-wide printer at the time of each call when none is given.
  explicit TExtPrinterChartTarget(platform::TExtPrinter* Printer = nullptr) : Printer_(Printer) {}
  int PixelsPerInch() override;
  int PageWidth() override;
  int PageHeight() override;
  void SetOrientation(TChartPrintOrientation Orientation) override;
  void SetTitle(const std::string& Title) override;
  void BeginDoc() override;
  void EndDoc() override;
  bool Printing() override;
  void Abort() override;
  IChartCanvas& Canvas() override;
  void BeginJobs() override;
  void EndJobs() override;
  ~TExtPrinterChartTarget() override;

private:
  // Jobs that would write over one another (a PDF file, the recorder) make
  // one document: a finished page is held until the next begins or the run ends.
  bool HoldsPages();
  bool InRun_ = false;
  bool Held_ = false;
  platform::TExtPrinter& P();
  platform::TExtPrinter* Printer_;
  std::unique_ptr<TQtChartCanvas> Canvas_;
  QPainter* CanvasPainter_ = nullptr;
};

// The wait cursor while it lives, where there is a window application to show it.
class TBusyCursor {
public:
  TBusyCursor();
  ~TBusyCursor();
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
  bool On_ = false;
};

extern const char* const kChartBeingPrinted;

// The print dialog, then a one-page print on OK; refuses while printing.
void ExecutePrintDialog(TCharter& Chart);

// The chart's buffer framed by a one-pixel black line.
QImage GetChartBitmap(TCharter& Chart);
// As the bitmap, with the copyright line below unless the chart shows it.
QImage ChartPictureWithCopyright(TCharter& Chart, bool ScaleCopyrightFont);
void CopyChartToClipboard(TCharter& Chart);
// Copies the selected series, tools and text items, or the chart picture.
void CopySelection(TCharter& Chart);
// The picture as GIF file bytes.
std::vector<unsigned char> GetChartGIF(TCharter& Chart);
// Writes a picture as a GIF file; throws on failure.
void SaveImageAsGIF(const QImage& Image, const std::string& FileName);
void SaveToGIFFile(TCharter& Chart, const std::string& FileName);
// Asks for the file, then saves; false when cancelled.
bool SaveAsGIFCommand(TCharter& Chart);

}  // namespace mivo
