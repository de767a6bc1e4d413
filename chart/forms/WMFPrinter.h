#pragma once
// The recording printer: a TExtPrinter that keeps every page as a QPicture in
// the real printer's device pixels instead of printing. A preview makes it
// the program-wide printer while a chart or window prints itself as usual,
// puts the real printer back and shows the recorded pages.
//
// (The print preview, the printing status and this printer belong with the
// chart windows; they live beside the chart widget until that folder exists.)
#include <QPicture>

#include <functional>
#include <memory>
#include <vector>

#include "platform/qt/ExtPrinters.h"

namespace mivo {

// One recorded page: a picture that reports the real printer's resolution
// and page size, so fonts and measures come out as on paper.
class TMetafilePage : public QPicture {
public:
  TMetafilePage(int Width, int Height, int DpiX, int DpiY)
      : Width_(Width), Height_(Height), DpiX_(DpiX), DpiY_(DpiY) {}
  int PageWidth() const { return Width_; }
  int PageHeight() const { return Height_; }

protected:
  int metric(PaintDeviceMetric Metric) const override;

private:
  int Width_, Height_, DpiX_, DpiY_;
};

using TMetafilePages = std::vector<std::unique_ptr<TMetafilePage>>;

class TWMFPrinter : public platform::TExtPrinter {
public:
  TWMFPrinter();
  ~TWMFPrinter() override;

  QPaintDevice* GetHandle() override;
  int GetPageHeight() override;
  int GetPageWidth() override;
  platform::TCanvas& GetCanvas() override;
  void Abort() override;
  void BeginDoc() override;
  void EndDoc() override;
  void NewPage() override;

  void ClearPages();
  const TMetafilePages& Pages() const { return Pages_; }
  // True between BeginDoc and EndDoc.
  bool Recording() const { return Recording_; }
  platform::TExtPrinter* RealPrinter = nullptr;

private:
  void FreePageCanvas();
  TMetafilePages Pages_;
  std::unique_ptr<platform::TCanvas> PageCanvas_;
  bool Recording_ = false;
};

// Records what Render prints: the program-wide printer is turned to landscape,
// the recorder takes its orientation and becomes the program-wide printer for
// the call; the real printer comes back afterwards, also when Render fails.
void RecordPrintout(TWMFPrinter& Recorder, const std::function<void()>& Render);
// As RecordPrintout, leaving the program-wide printer's orientation as it is.
void RecordPrintoutAsSet(TWMFPrinter& Recorder, const std::function<void()>& Render);

}  // namespace mivo
