#include "chart/forms/ChartPrintQt.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include <gif_lib.h>

#include <cstring>
#include <fstream>

#include "chart/MIVOCharter.h"
#include "chart/forms/WMFPrinter.h"
#include "base/Dialogs.h"
#include "base/Exception.h"
#include "platform/qt/ExtPrinterDialogs.h"
#include "platform/qt/FileDialogs.h"

namespace mivo {

TBusyCursor::TBusyCursor() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    On_ = true;
  }
}

TBusyCursor::~TBusyCursor() {
  if (On_) QGuiApplication::restoreOverrideCursor();
}

const char* const kChartBeingPrinted =
    "Chart is currently being printed. Please wait until it is finished before trying again.";

namespace {

QImage BufferImage(TCharter& Chart) {
  if (auto* b = dynamic_cast<TChartImageBuffer*>(Chart.ChartBuffer())) {
    if (b->Image().isNull()) Chart.RenderBuffer();
    return b->Snapshot().convertToFormat(QImage::Format_RGB32);
  }
  // A chart without a screen buffer is drawn afresh at its own size.
  QImage image(std::max(1, Chart.Width()), std::max(1, Chart.Height()), QImage::Format_RGB32);
  image.fill(Qt::white);
  TQtChartCanvas canvas(&image);
  Chart.DrawChart(canvas);
  canvas.End();
  return image;
}

void Frame(QImage& image) {
  QPainter p(&image);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(0, 0, image.width() - 1, image.height() - 1);
}

// Printer fonts keep their point size at the device's resolution.
class TPrinterChartCanvas : public TQtChartCanvas {
public:
  TPrinterChartCanvas(QPainter* Painter, int Ppi) : TQtChartCanvas(Painter), Ppi_(Ppi) {}
  void SetFont(const TChartFontPropertiesRecord& Font) override {
    TQtChartCanvas::SetFont(Font);
    if (Ppi_ > 0) Platform().Font.SetPixelsPerInch(Ppi_);
  }
  int TextWidth(const std::string& Text) override { return TQtChartCanvas::TextWidth(Text); }

private:
  int Ppi_;
};

}  // namespace

// --- the print target ------------------------------------------------------------------

platform::TExtPrinter& TExtPrinterChartTarget::P() { return Printer_ ? *Printer_ : *platform::ExtPrinter(); }
int TExtPrinterChartTarget::PixelsPerInch() { return P().PixelsPerInch(); }
int TExtPrinterChartTarget::PageWidth() { return P().GetPageWidth(); }
int TExtPrinterChartTarget::PageHeight() { return P().GetPageHeight(); }
void TExtPrinterChartTarget::SetOrientation(TChartPrintOrientation O) {
  P().SetOrientation(O == cpoLandscape ? platform::poLandscape : platform::poPortrait);
}
void TExtPrinterChartTarget::SetTitle(const std::string& Title) { P().SetTitle(Title); }
bool TExtPrinterChartTarget::HoldsPages() {
  return InRun_ && (!P().OutputFileName().empty() || dynamic_cast<TWMFPrinter*>(&P()));
}
void TExtPrinterChartTarget::BeginDoc() {
  Canvas_.reset();
  if (Held_) {
    Held_ = false;
    P().NewPage();
    return;
  }
  P().BeginDoc();
}
void TExtPrinterChartTarget::EndDoc() {
  Canvas_.reset();
  if (HoldsPages()) {
    Held_ = true;
    return;
  }
  P().EndDoc();
}
void TExtPrinterChartTarget::BeginJobs() {
  InRun_ = true;
  Held_ = false;
}
void TExtPrinterChartTarget::EndJobs() {
  InRun_ = false;
  if (!Held_) return;
  Held_ = false;
  Canvas_.reset();
  P().EndDoc();
}
TExtPrinterChartTarget::~TExtPrinterChartTarget() {
  try {
    EndJobs();
  } catch (...) {
    // Nothing to report to from here.
  }
}
bool TExtPrinterChartTarget::Printing() {
  if (auto* recorder = dynamic_cast<TWMFPrinter*>(&P())) return recorder->Recording();
  return P().Printing();
}
void TExtPrinterChartTarget::Abort() {
  Canvas_.reset();
  Held_ = false;
  InRun_ = false;
  P().Abort();
}
IChartCanvas& TExtPrinterChartTarget::Canvas() {
  QPainter* painter = P().GetCanvas().Painter();
  if (!Canvas_ || painter != CanvasPainter_) {
    Canvas_ = std::make_unique<TPrinterChartCanvas>(painter, painter && painter->device() ? painter->device()->logicalDpiY() : 0);
    CanvasPainter_ = painter;
  }
  return *Canvas_;
}

// --- print dialog ----------------------------------------------------------------------

void ExecutePrintDialog(TCharter& Chart) {
  if (ChartIsPrinting(Chart)) {
    MessageDlg(kChartBeingPrinted, mtInformation, {mbOK});
    return;
  }
  platform::ExtPrinter()->SetOrientation(platform::poLandscape);
  platform::TExtPrintDialog dialog;
  dialog.HelpContext = 1560;
  dialog.Options |= platform::poHelp;
  if (!dialog.Execute()) return;
  TExtPrinterChartTarget target;
  TBusyCursor busy;
  PrintToPrinter(Chart, target, false);
}

// --- pictures --------------------------------------------------------------------------

QImage GetChartBitmap(TCharter& Chart) {
  QImage image = BufferImage(Chart);
  Frame(image);
  return image;
}

QImage ChartPictureWithCopyright(TCharter& Chart, bool ScaleCopyrightFont) {
  QImage image = BufferImage(Chart);
  if (!Chart.IncludeCopyright()) {
    TChartFontPropertiesRecord font = Chart.CopyrightFont();
    if (ScaleCopyrightFont && Chart.ScaleFonts()) font.Size = RoundHalfEven(font.Size * Chart.OutputScale());
    const int line = std::max(Chart.CopyrightLineHeight(), ChartTextHeight(font, "Ag") + 6);
    QImage grown(image.width(), image.height() + line, QImage::Format_RGB32);
    grown.fill(Qt::white);
    {
      TQtChartCanvas canvas(&grown);
      canvas.Platform().Painter()->drawImage(0, 0, image);
      canvas.SetFont(font);
      const int y = grown.height() - line + 3;
      canvas.TextOut(3, y, Chart.CopyrightString);
      if (canvas.TextWidth(Chart.CopyrightString + "  " + Chart.URLString) < Chart.Width())
        canvas.TextOut(grown.width() - canvas.TextWidth(Chart.URLString) - 3, y, Chart.URLString);
      canvas.End();
    }
    image = grown;
  }
  Frame(image);
  return image;
}

void CopyChartToClipboard(TCharter& Chart) {
  TBusyCursor busy;
  QGuiApplication::clipboard()->setImage(ChartPictureWithCopyright(Chart, false));
}

void CopySelection(TCharter& Chart) {
  if (!Chart.CopySelection() && !Chart.OnCopyPicture) CopyChartToClipboard(Chart);
}

namespace {

int WriteToVector(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<unsigned char>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

std::vector<unsigned char> EncodeGif(const QImage& source) {
  // Qt's palette reduction (with dithering) gives the 256 colours GIF allows.
  const QImage image = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::PreferDither);
  std::vector<unsigned char> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
  if (!gif) throw Exception(std::string("GIF: ") + GifErrorString(error));
  QList<QRgb> table = image.colorTable();
  int bits = 1;
  while ((1 << bits) < table.size()) ++bits;
  const int size = 1 << bits;
  ColorMapObject* map = GifMakeMapObject(size, nullptr);
  for (int i = 0; i < size; ++i) {
    const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
    map->Colors[i] = {static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                      static_cast<GifByteType>(qBlue(c))};
  }
  bool ok = EGifPutScreenDesc(gif, image.width(), image.height(), bits, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < image.height(); ++y) {
    std::vector<GifPixelType> line(image.constScanLine(y), image.constScanLine(y) + image.width());
    ok = EGifPutLine(gif, line.data(), image.width()) == GIF_OK;
  }
  const int failure = gif->Error;
  GifFreeMapObject(map);
  EGifCloseFile(gif, &error);
  if (!ok) throw Exception(std::string("GIF: ") + GifErrorString(failure));
  return out;
}

}  // namespace

std::vector<unsigned char> GetChartGIF(TCharter& Chart) { return EncodeGif(ChartPictureWithCopyright(Chart, true)); }

void SaveImageAsGIF(const QImage& Image, const std::string& FileName) {
  const std::vector<unsigned char> bytes = EncodeGif(Image);
  std::ofstream f(FileName, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw Exception("Cannot write " + FileName);
}

void SaveToGIFFile(TCharter& Chart, const std::string& FileName) {
  SaveImageAsGIF(ChartPictureWithCopyright(Chart, true), FileName);
}

bool SaveAsGIFCommand(TCharter& Chart) {
  platform::TFileDialogRequest request;
  request.kind = platform::TFileDialogRequest::fdSave;
  request.caption = "Save Chart to a GIF File";
  request.defaultExt = "gif";
  request.filter = "GIF Files (*.gif)|*.gif";
  request.overwritePrompt = true;
  std::string file;
  if (!platform::SaveFileDialog(request, file)) return false;
  TBusyCursor busy;
  SaveToGIFFile(Chart, file);
  return true;
}

}  // namespace mivo
