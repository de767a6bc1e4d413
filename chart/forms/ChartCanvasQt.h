#pragma once
// The chart canvas over the platform canvas: the one place where the chart's
// pixel conventions meet QPainter (lines leave out their last point,
// rectangles their right and bottom edge, text hangs from its top-left
// corner, wide pens have square ends). Inverted drawing really inverts only
// on the screen buffer image; printers and recorded pictures get the plain
// colour.
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "chart/ChartCanvas.h"
#include "platform/qt/Canvas.h"

namespace mivo {

platform::TFont ToPlatformFont(const TChartFontPropertiesRecord& Font);

// Also a signal canvas: condition bands blended into the picture and the
// signal and trigger markers drawn.
class TQtChartCanvas : public IChartCanvas, public IChartSignalCanvas {
public:
  // Paints on the device with a painter of its own (an image, a picture, a printer).
  explicit TQtChartCanvas(QPaintDevice* Device);
  // Paints with someone else's painter.
  explicit TQtChartCanvas(QPainter* Painter);
  ~TQtChartCanvas() override = default;

  void SetPen(TColor Color, int Width, TChartPenStyle Style) override;
  void SetGeometricPen(TColor Color, int Width, TChartPenStyle Style) override;
  void SetPenMode(TChartPenMode Mode) override;
  void SetBrush(TColor Color, TChartBrushStyle Style) override;
  void SetFont(const TChartFontPropertiesRecord& Font) override;
  void MoveTo(int X, int Y) override;
  void LineTo(int X, int Y) override;
  void Polyline(const std::vector<TPoint>& Points) override;
  void Rectangle(const TRect& R) override;
  void FillRect(const TRect& R) override;
  void Ellipse(const TRect& R) override;
  void TextOut(int X, int Y, const std::string& Text) override;
  int TextWidth(const std::string& Text) override;
  int TextHeight(const std::string& Text) override;
  void SetClipRect(const TRect& R) override;
  void ClearClip() override;
  void InvertRect(const TRect& R) override;
  void TextOutRotated(int X, int Y, const std::string& Text) override;
  void FillGradient(const TRect& R, TColor First, TColor Second, bool Horizontal) override;
  bool InvertsPixels() const override;
  void SaveArea(int Slot, const TRect& R) override;
  void RestoreArea(int Slot) override;
  bool BitmapSize(const std::string& Name, int& Width, int& Height) override;
  void DrawBitmap(int X, int Y, const std::string& Name) override;
  void DrawBitmap(const std::string& Name, int X, int Y) override { DrawBitmap(X, Y, Name); }
  void BlendRect(const TRect& R, TColor Color, int Transparency) override;
  void BeginBatch() override { Batching_ = true; }
  void EndBatch() override {
    Flush();
    Batching_ = false;
  }

  platform::TCanvas& Platform() {
    Flush();
    return Canvas_;
  }
  platform::TCanvas* PlatformCanvas() override { return &Platform(); }
  void End() {
    Flush();
    Canvas_.EndPaint();
  }
  // Paints on another device, keeping what was measured.
  void Begin(QPaintDevice* Device) {
    End();
    Canvas_.BeginPaint(Device);
  }

private:
  // Lines and rectangles gathered while batching, one list per pen and brush.
  struct TBatch {
    platform::TPen Pen;
    platform::TBrush Brush;
    std::vector<QLine> Lines;
    std::vector<QRect> Rects;
  };
  TBatch& BatchForState();
  void Flush();
  void PaintBitmap(int X, int Y, const std::string& Name);
  // Markers drawn while batching, put on top of the batch's lines and
  // rectangles when it is drawn (each marker flushing the batch would draw
  // it in many small pieces).
  struct TMark {
    int X, Y;
    std::string Name;
  };
  std::vector<TMark> Marks_;
  // Text sizes in the current font, kept per font, resolution and text for
  // every canvas of the thread: axes measure the same few labels on every
  // render and in every chart, and shaping them again costs more than
  // drawing the bars.
  TSize MeasuredText(const std::string& Text);
  std::string MeasureKey_;
  bool Batching_ = false;
  std::vector<TBatch> Batches_;
  int LastBatch_ = -1;
  platform::TCanvas Canvas_;
  struct TSaved {
    TPoint At;
    QImage Pixels;
  };
  std::map<int, TSaved> Saved_;
};

// Text measured with real fonts at 96 pixels per inch, as the buffer paints them.
class TQtChartTextMeasure : public IChartTextMeasure {
public:
  int TextHeight(const TChartFontPropertiesRecord& Font, const std::string& Text) override;
  int TextWidth(const TChartFontPropertiesRecord& Font, const std::string& Text) override;
};
// Installs the measurer above for the whole program (once).
void InstallChartTextMeasure();

// The chart's picture. A chart on a window keeps no copy of its own: the
// steps of its picture run on the window's next paint, straight into the
// pixels Qt already keeps for the window. The image (32-bit, sized on every
// render) is painted only when something needs the picture's pixels
// between paints: the chart drawing over it (crosshair, highlighted bar,
// outlines being dragged), printing, copying, saving. The image of the last
// buffer to go is kept (one, not one per chart) for the next chart opened at
// its size, which then paints on pages it already has.
class TChartImageBuffer : public IChartBuffer {
public:
  TChartImageBuffer() = default;
  // Leaves its picture for the next buffer of the same size.
  ~TChartImageBuffer() override;
  TChartImageBuffer(const TChartImageBuffer&) = delete;
  TChartImageBuffer& operator=(const TChartImageBuffer&) = delete;
  IChartCanvas* Prepare(int Width, int Height) override;
  // The canvas being painted on; outside a paint, the image's, with the
  // picture on it.
  IChartCanvas* Canvas() override;
  void Show() override {
    if (OnShow) OnShow();
  }
  bool DeferPicture(int Width, int Height, std::function<void(IChartCanvas&)> Paint) override;
  bool HasPicture() override { return Paint_ || Canvas_; }
  IChartCanvas* Measurer() override;
  void DropPicture() override { Paint_ = nullptr; }
  // The picture as an image, painted first if it was kept for a paint.
  const QImage& Image();
  // A copy that later painting leaves alone.
  QImage Snapshot() { return Image().copy(); }
  // Runs steps that have run nowhere yet into the image: the chart's paint
  // also records where it drew labels, waves and tools, which input over
  // the window is tested against.
  void Settle() {
    if (Waiting_ && !Ran_) PaintImage();
  }
  // Whether the picture's steps wait to run (the image does not hold them).
  bool PictureWaiting() const { return Waiting_; }
  // The picture's size; empty before the first render.
  QSize Size() const;
  // Paints the picture inside Region (the widget's coordinates) with a
  // widget's painter: kept steps straight into the window's pixels when the
  // painter's target is an image at one device pixel a pixel, the image
  // copied otherwise.
  void PaintOn(QPainter& Painter, const QRegion& Region);
  // Steps are kept for a window's paint only: a buffer shown on no window
  // paints at once.
  bool PaintsOnWindow = false;
  std::function<void()> OnShow;

private:
  // Runs kept steps into the image.
  void PaintImage();
  bool PaintStraight(QPainter& Painter, const QRegion& Region);
  QImage Image_;
  std::unique_ptr<TQtChartCanvas> Canvas_;
  // The picture's steps and size; Waiting_ while the image does not hold them.
  std::function<void(IChartCanvas&)> Paint_;
  int Width_ = 0, Height_ = 0;
  bool Waiting_ = false;
  // The steps ran (on the window or into the image) since they were kept.
  bool Ran_ = false;
  // The image's canvas was asked for since the last render: the chart draws
  // over its picture (the pointer is over it), so the next one goes into the
  // image at once instead of being painted twice.
  bool DrawnOver_ = false;
  // The canvas of the paint under way, if any.
  TQtChartCanvas* Painting_ = nullptr;
  // The canvas of paints on the window, kept for its measured texts.
  std::unique_ptr<TQtChartCanvas> Window_;
  // Text measured at the picture's resolution, on a pixel of its own.
  QImage MeasureImage_;
  std::unique_ptr<TQtChartCanvas> Measurer_;
};

}  // namespace mivo
