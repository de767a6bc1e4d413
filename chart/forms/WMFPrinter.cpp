#include "chart/forms/WMFPrinter.h"

#include <QPainter>

namespace mivo {

int TMetafilePage::metric(PaintDeviceMetric Metric) const {
  switch (Metric) {
    case PdmWidth: return Width_;
    case PdmHeight: return Height_;
    case PdmDpiX:
    case PdmPhysicalDpiX: return DpiX_;
    case PdmDpiY:
    case PdmPhysicalDpiY: return DpiY_;
    case PdmWidthMM: return Width_ * 254 / std::max(1, DpiX_) / 10;
    case PdmHeightMM: return Height_ * 254 / std::max(1, DpiY_) / 10;
    default: return QPicture::metric(Metric);
  }
}

TWMFPrinter::TWMFPrinter() : RealPrinter(platform::ExtPrinter()) {}

TWMFPrinter::~TWMFPrinter() {
  FreePageCanvas();
  ClearPages();
}

void TWMFPrinter::FreePageCanvas() {
  if (!PageCanvas_) return;
  PageCanvas_->EndPaint();
  PageCanvas_.reset();
}

void TWMFPrinter::ClearPages() {
  while (!Pages_.empty()) Pages_.pop_back();
}

QPaintDevice* TWMFPrinter::GetHandle() {
  if (!PageCanvas_) NewPage();
  return Pages_.back().get();
}

int TWMFPrinter::GetPageHeight() {
  RealPrinter->SetOrientation(GetOrientation());
  return RealPrinter->GetPageHeight();
}

int TWMFPrinter::GetPageWidth() {
  RealPrinter->SetOrientation(GetOrientation());
  return RealPrinter->GetPageWidth();
}

platform::TCanvas& TWMFPrinter::GetCanvas() {
  if (!PageCanvas_) NewPage();
  return *PageCanvas_;
}

void TWMFPrinter::Abort() {
  EndDoc();
  ClearPages();
}

void TWMFPrinter::BeginDoc() {
  FreePageCanvas();
  ClearPages();
  Recording_ = true;
  NewPage();
}

void TWMFPrinter::EndDoc() {
  FreePageCanvas();
  Recording_ = false;
}

void TWMFPrinter::NewPage() {
  const bool had = PageCanvas_ != nullptr;
  platform::TPen pen;
  platform::TBrush brush;
  platform::TFont font;
  if (had) {
    pen = PageCanvas_->Pen;
    brush = PageCanvas_->Brush;
    font = PageCanvas_->Font;
  }
  FreePageCanvas();
  const int dpi = RealPrinter->PixelsPerInch();
  Pages_.push_back(std::make_unique<TMetafilePage>(GetPageWidth(), GetPageHeight(), dpi, dpi));
  PageCanvas_ = std::make_unique<platform::TCanvas>(Pages_.back().get());
  if (had) {
    PageCanvas_->Pen = pen;
    PageCanvas_->Brush = brush;
    PageCanvas_->Font = font;
    PageCanvas_->MoveTo(0, 0);
  }
}

void RecordPrintout(TWMFPrinter& Recorder, const std::function<void()>& Render) {
  platform::ExtPrinter()->SetOrientation(platform::poLandscape);
  RecordPrintoutAsSet(Recorder, Render);
}

void RecordPrintoutAsSet(TWMFPrinter& Recorder, const std::function<void()>& Render) {
  platform::TExtPrinter* real = platform::ExtPrinter();
  Recorder.SetOrientation(real->GetOrientation());
  Recorder.RealPrinter = real;
  platform::SetExtPrinter(&Recorder);
  struct TPutBack {
    platform::TExtPrinter* Real;
    ~TPutBack() { platform::SetExtPrinter(Real); }
  } putBack{real};
  Render();
}

}  // namespace mivo
