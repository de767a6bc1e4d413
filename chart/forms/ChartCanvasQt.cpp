#include "chart/forms/ChartCanvasQt.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QTransform>

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

#include "platform/qt/DrawingUtils.h"
#include "platform/qt/SystemColors.h"

namespace mivo {

namespace {

constexpr int kDotsPerMeter96 = 3780;

platform::TPenStyle PenStyleOf(TChartPenStyle s) {
  switch (s) {
    case cpsDash: return platform::psDash;
    case cpsDot: return platform::psDot;
    case cpsDashDot: return platform::psDashDot;
    case cpsDashDotDot: return platform::psDashDotDot;
    case cpsClear: return platform::psClear;
    default: return platform::psSolid;
  }
}

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The device text is measured on: 96 pixels per inch like the buffer.
QPaintDevice* MetricsImage() {
  static QImage image = [] {
    QImage i(1, 1, QImage::Format_RGB32);
    i.setDotsPerMeterX(kDotsPerMeter96);
    i.setDotsPerMeterY(kDotsPerMeter96);
    return i;
  }();
  return &image;
}

// Each channel of the box's pixels becomes (channel x T + Add) / 100. Writes
// through the constant scan lines: the image may be shared with the painter
// drawing on it, and a detach would leave the painter on the old pixels.
void BlendPixels(QImage& Image, const QRect& Area, int T, int AddRed, int AddGreen, int AddBlue) {
  // Each channel's 256 results, placed where the channel sits in a pixel.
  std::array<QRgb, 256> red, green, blue;
  for (int c = 0; c < 256; ++c) {
    red[static_cast<std::size_t>(c)] = static_cast<QRgb>((c * T + AddRed) / 100) << 16;
    green[static_cast<std::size_t>(c)] = static_cast<QRgb>((c * T + AddGreen) / 100) << 8;
    blue[static_cast<std::size_t>(c)] = static_cast<QRgb>((c * T + AddBlue) / 100);
  }
  auto blend = [&](QRgb px) { return 0xFF000000u | red[(px >> 16) & 0xFF] | green[(px >> 8) & 0xFF] | blue[px & 0xFF]; };
  const QImage& image = Image;
  // A band lies mostly over the pane's background: a pixel like the one
  // before it takes that one's result.
  // The box's edges held apart from the pixels, which the loop writes.
  const int left = Area.left(), right = Area.right(), top = Area.top(), bottom = Area.bottom();
  QRgb before = reinterpret_cast<const QRgb*>(image.constScanLine(top))[left];
  QRgb after = blend(before);
  for (int y = top; y <= bottom; ++y) {
    auto* line = reinterpret_cast<QRgb*>(const_cast<uchar*>(image.constScanLine(y)));
    for (int x = left; x <= right; ++x) {
      const QRgb px = line[x];
      if (px != before) {
        before = px;
        after = blend(px);
      }
      line[x] = after;
    }
  }
}

// The signal markers: a green triangle pointing up, a red one pointing down,
// framed, on nothing (the bitmaps' white is transparent).
void PaintSignalMarker(QPainter& P, int X, int Y, bool Bullish) {
  P.setPen(Bullish ? QColor(0, 96, 0) : QColor(128, 0, 0));
  P.setBrush(Bullish ? QColor(0, 176, 0) : QColor(230, 0, 0));
  const QPolygon mark = Bullish ? QPolygon({QPoint(X + 4, Y), QPoint(X + 8, Y + 8), QPoint(X, Y + 8)})
                                : QPolygon({QPoint(X, Y), QPoint(X + 8, Y), QPoint(X + 4, Y + 8)});
  P.drawPolygon(mark);
}

const QImage& SignalMarker(bool Bullish) {
  auto make = [](bool bullish) {
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    PaintSignalMarker(p, 0, 0, bullish);
    return image;
  };
  thread_local const QImage bullish = make(true), bearish = make(false);
  return Bullish ? bullish : bearish;
}

// Text sizes by font, resolution and text, shared by the thread's canvases:
// a chart opened measures the labels the one before it measured.
std::unordered_map<std::string, TSize>& MeasuredTexts() {
  thread_local std::unordered_map<std::string, TSize> measured;
  return measured;
}

// The picture a buffer left behind, for the next one of its size.
QImage& SpareImage() {
  thread_local QImage spare;
  return spare;
}

}  // namespace

platform::TFont ToPlatformFont(const TChartFontPropertiesRecord& f) {
  platform::TFont out;
  out.SetName(f.Name);
  out.SetSize(f.Size);
  platform::TFontStyles st = 0;
  if (f.Style & kChartFontBold) st |= platform::fsBold;
  if (f.Style & kChartFontItalic) st |= platform::fsItalic;
  if (f.Style & kChartFontUnderline) st |= platform::fsUnderline;
  if (f.Style & kChartFontStrikeOut) st |= platform::fsStrikeOut;
  out.SetStyle(st);
  out.SetColor(f.Color);
  return out;
}

TQtChartCanvas::TQtChartCanvas(QPaintDevice* Device) : Canvas_(Device) {}
TQtChartCanvas::TQtChartCanvas(QPainter* Painter) : Canvas_(Painter) {}

void TQtChartCanvas::SetPen(TColor Color, int Width, TChartPenStyle Style) {
  Canvas_.Pen.Color = Color;
  Canvas_.Pen.Width = std::max(1, Width);
  Canvas_.Pen.Style = PenStyleOf(Style);
  Canvas_.Pen.EndCap = platform::peDefault;
  Canvas_.Pen.Join = platform::pjDefault;
}

void TQtChartCanvas::SetGeometricPen(TColor Color, int Width, TChartPenStyle Style) {
  SetPen(Color, Width, Style);
  if (Width > 1) {
    Canvas_.Pen.EndCap = platform::peSquare;
    Canvas_.Pen.Join = platform::pjMiter;
  }
}

void TQtChartCanvas::SetPenMode(TChartPenMode Mode) {
  Canvas_.Pen.Mode = Mode == cpmNot ? platform::pmNot : platform::pmCopy;
}

void TQtChartCanvas::SetBrush(TColor Color, TChartBrushStyle Style) {
  Canvas_.Brush.Color = Color;
  Canvas_.Brush.Style = Style == cbsClear ? platform::bsClear : platform::bsSolid;
}

void TQtChartCanvas::SetFont(const TChartFontPropertiesRecord& Font) { Canvas_.Font = ToPlatformFont(Font); }

namespace {
bool SamePen(const platform::TPen& a, const platform::TPen& b) {
  return a.Color == b.Color && a.Width == b.Width && a.Style == b.Style && a.Mode == b.Mode && a.EndCap == b.EndCap &&
         a.Join == b.Join;
}
bool SameBrush(const platform::TBrush& a, const platform::TBrush& b) { return a.Color == b.Color && a.Style == b.Style; }
// What a batch can hold: a drawing pen in copy mode (inverted drawing depends on order).
bool Batchable(const platform::TPen& p) { return p.Mode == platform::pmCopy && p.Style != platform::psClear; }
}  // namespace

TQtChartCanvas::TBatch& TQtChartCanvas::BatchForState() {
  if (LastBatch_ >= 0) {
    TBatch& b = Batches_[static_cast<std::size_t>(LastBatch_)];
    if (SamePen(b.Pen, Canvas_.Pen) && SameBrush(b.Brush, Canvas_.Brush)) return b;
  }
  for (std::size_t i = 0; i < Batches_.size(); ++i)
    if (SamePen(Batches_[i].Pen, Canvas_.Pen) && SameBrush(Batches_[i].Brush, Canvas_.Brush)) {
      LastBatch_ = static_cast<int>(i);
      return Batches_[i];
    }
  Batches_.push_back({Canvas_.Pen, Canvas_.Brush, {}, {}});
  LastBatch_ = static_cast<int>(Batches_.size()) - 1;
  return Batches_.back();
}

void TQtChartCanvas::Flush() {
  if (Batches_.empty() && Marks_.empty()) return;
  const platform::TPen pen = Canvas_.Pen;
  const platform::TBrush brush = Canvas_.Brush;
  // Each colour's lines, then its rectangles: a candle's body covers its wick.
  for (TBatch& b : Batches_) {
    Canvas_.Pen = b.Pen;
    Canvas_.Brush = b.Brush;
    Canvas_.Lines(b.Lines);
    Canvas_.Rectangles(b.Rects);
  }
  Batches_.clear();
  LastBatch_ = -1;
  Canvas_.Pen = pen;
  Canvas_.Brush = brush;
  for (const TMark& m : Marks_) PaintBitmap(m.X, m.Y, m.Name);
  Marks_.clear();
}

void TQtChartCanvas::MoveTo(int X, int Y) { Canvas_.MoveTo(X, Y); }
void TQtChartCanvas::LineTo(int X, int Y) {
  if (Batching_ && Batchable(Canvas_.Pen) && Canvas_.Painter()) {
    BatchForState().Lines.emplace_back(Canvas_.PenPos.X, Canvas_.PenPos.Y, X, Y);
    Canvas_.MoveTo(X, Y);
    return;
  }
  Flush();
  Canvas_.LineTo(X, Y);
}
void TQtChartCanvas::Polyline(const std::vector<TPoint>& Points) {
  Flush();
  Canvas_.Polyline(Points);
}
void TQtChartCanvas::Rectangle(const TRect& R) {
  if (Batching_ && Batchable(Canvas_.Pen) && Canvas_.Painter()) {
    // As the platform's Rectangle draws it.
    const int left = std::min(R.Left, R.Right), right = std::max(R.Left, R.Right);
    const int top = std::min(R.Top, R.Bottom), bottom = std::max(R.Top, R.Bottom);
    if (right - left < 1 || bottom - top < 1) return;
    BatchForState().Rects.emplace_back(left, top, right - left - 1, bottom - top - 1);
    return;
  }
  Flush();
  Canvas_.Rectangle(R);
}
void TQtChartCanvas::FillRect(const TRect& R) {
  Flush();
  Canvas_.FillRect(R);
}
void TQtChartCanvas::Ellipse(const TRect& R) {
  Flush();
  Canvas_.Ellipse(R);
}
void TQtChartCanvas::TextOut(int X, int Y, const std::string& Text) {
  Flush();
  Canvas_.TextOut(X, Y, Text);
}
TSize TQtChartCanvas::MeasuredText(const std::string& Text) {
  const platform::TFont& f = Canvas_.Font;
  MeasureKey_ = f.Name();
  MeasureKey_ += '\x1f';
  MeasureKey_ += std::to_string(f.Size());
  MeasureKey_ += '\x1f';
  MeasureKey_ += std::to_string(static_cast<int>(f.Style()));
  MeasureKey_ += '\x1f';
  MeasureKey_ += std::to_string(f.PixelsPerInch());
  // The device's resolution: point sizes become pixels by it (none: the screen's).
  const QPaintDevice* device = Canvas_.MetricsDevice();
  MeasureKey_ += '\x1f';
  MeasureKey_ += std::to_string(device ? device->logicalDpiX() : 0);
  MeasureKey_ += ',';
  MeasureKey_ += std::to_string(device ? device->logicalDpiY() : 0);
  MeasureKey_ += '\x1e';
  MeasureKey_ += Text;
  auto& measured = MeasuredTexts();
  auto it = measured.find(MeasureKey_);
  if (it != measured.end()) return it->second;
  // Bounded: a chart of changing texts (times, prices) must not grow it for ever.
  if (measured.size() >= 4096) measured.clear();
  const TSize size = Canvas_.TextExtent(Text);
  measured.emplace(MeasureKey_, size);
  return size;
}

int TQtChartCanvas::TextWidth(const std::string& Text) { return MeasuredText(Text).cx; }
int TQtChartCanvas::TextHeight(const std::string& Text) { return MeasuredText(Text).cy; }

void TQtChartCanvas::SetClipRect(const TRect& R) {
  Flush();
  Canvas_.SetClipRect(R);
}
void TQtChartCanvas::ClearClip() {
  Flush();
  Canvas_.ClearClip();
}

bool TQtChartCanvas::InvertsPixels() const { return const_cast<platform::TCanvas&>(Canvas_).IsRaster(); }

void TQtChartCanvas::InvertRect(const TRect& R) {
  Flush();
  QPainter* p = Canvas_.Painter();
  if (!p || R.IsEmpty()) return;
  const QPainter::CompositionMode old = p->compositionMode();
  if (Canvas_.IsRaster()) {
    p->setCompositionMode(QPainter::RasterOp_NotDestination);
    p->fillRect(platform::ToQRect(R), Qt::black);
  } else {
    p->fillRect(platform::ToQRect(R), Qt::black);  // no pixels to invert: plain black
  }
  p->setCompositionMode(old);
}

void TQtChartCanvas::TextOutRotated(int X, int Y, const std::string& Text) {
  Flush();
  QPainter* p = Canvas_.Painter();
  if (!p) return;
  p->save();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  const QFont font = Canvas_.Font.ToQFont();
  p->setFont(font);
  p->setPen(platform::ToQColor(Canvas_.Font.Color()));
  p->translate(X, Y);
  p->rotate(90);  // clockwise on screen: the text reads downwards
  QFontMetrics fm(font, Canvas_.Device());
  p->drawText(QPoint(0, fm.ascent()), Q(Text));
  p->restore();
}

void TQtChartCanvas::FillGradient(const TRect& R, TColor First, TColor Second, bool Horizontal) {
  Flush();
  // The platform routine puts its first colour at the right or bottom edge.
  platform::FillGradient(Canvas_, R, Second, First, Horizontal);
}

void TQtChartCanvas::SaveArea(int Slot, const TRect& R) {
  Flush();
  QImage* image = Canvas_.TargetImage();
  if (!image) return;
  Saved_[Slot] = {{R.Left, R.Top}, image->copy(platform::ToQRect(R))};
}

void TQtChartCanvas::RestoreArea(int Slot) {
  Flush();
  auto it = Saved_.find(Slot);
  QPainter* p = Canvas_.Painter();
  if (it == Saved_.end() || !p || !Canvas_.IsRaster()) return;
  p->save();
  p->setClipping(false);
  p->setCompositionMode(QPainter::CompositionMode_Source);
  p->drawImage(QPoint(it->second.At.X, it->second.At.Y), it->second.Pixels);
  p->restore();
}

bool TQtChartCanvas::BitmapSize(const std::string& Name, int& Width, int& Height) {
  if (Name == "TRIG_BUY" || Name == "TRIG_SELL") {
    Width = Height = 11;
    return true;
  }
  if (Name == "SIGNAL_BULLISH" || Name == "SIGNAL_BEARISH") {
    Width = Height = 9;
    return true;
  }
  return false;
}

void TQtChartCanvas::DrawBitmap(int X, int Y, const std::string& Name) {
  if (Batching_ && Canvas_.Painter()) {
    Marks_.push_back({X, Y, Name});
    return;
  }
  Flush();
  PaintBitmap(X, Y, Name);
}

void TQtChartCanvas::PaintBitmap(int X, int Y, const std::string& Name) {
  QPainter* p = Canvas_.Painter();
  if (!p) return;
  const bool signal = Name == "SIGNAL_BULLISH" || Name == "SIGNAL_BEARISH";
  if (!signal && Name != "TRIG_BUY" && Name != "TRIG_SELL") return;
  if (signal) {
    const bool bullish = Name == "SIGNAL_BULLISH";
    // On pixels at their own scale the marker is copied from one drawn once:
    // drawn without smoothing at whole pixels, it has the same pixels
    // wherever it goes, for a fraction of the work.
    if (Canvas_.IsRaster() && p->transform().isIdentity() && !p->testRenderHint(QPainter::Antialiasing) &&
        p->opacity() == 1.0 && p->compositionMode() == QPainter::CompositionMode_SourceOver) {
      p->drawImage(X, Y, SignalMarker(bullish));
      return;
    }
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    PaintSignalMarker(*p, X, Y, bullish);
    p->restore();
    return;
  }
  p->save();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  const bool buy = Name == "TRIG_BUY";
  p->setPen(Qt::black);
  p->setBrush(buy ? QColor(0, 160, 0) : QColor(220, 0, 0));
  // An arrow pointing at the bar: up below it for a buy, down above it for a sell.
  QPolygon arrow = buy ? QPolygon({QPoint(X + 5, Y), QPoint(X + 10, Y + 10), QPoint(X, Y + 10)})
                       : QPolygon({QPoint(X, Y), QPoint(X + 10, Y), QPoint(X + 5, Y + 10)});
  p->drawPolygon(arrow);
  p->restore();
}

void TQtChartCanvas::BlendRect(const TRect& R, TColor Color, int Transparency) {
  Flush();
  QPainter* p = Canvas_.Painter();
  // An inverted rectangle or one under two pixels high draws nothing.
  if (!p || R.Right < R.Left || R.Bottom - R.Top < 2) return;
  const int t = std::clamp(Transparency, 0, 100), keep = 100 - t;
  const int red = Color & 0xFF, green = (Color >> 8) & 0xFF, blue = (Color >> 16) & 0xFF;
  QImage* image = Canvas_.TargetImage();
  if (!image || !Canvas_.IsRaster()) {
    // No pixels to read (a printer, a recorded picture): the colour laid over
    // with the same weight.
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->fillRect(platform::ToQRect(R), QColor(red, green, blue, (keep * 255 + 50) / 100));
    p->restore();
    return;
  }
  // Every channel weighted by the band's transparency, in place inside the
  // clip: the painter draws straight into the image, so the pixels under it
  // are the picture so far.
  QRect area = platform::ToQRect(R).intersected(image->rect());
  bool direct = p->transform().isIdentity() &&
                (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32);
  if (direct && p->hasClipping()) {
    const QRegion clip = p->clipRegion();
    direct = clip.rectCount() <= 1;
    area = area.intersected(clip.boundingRect());
  }
  if (!direct) {
    area = platform::ToQRect(R).intersected(image->rect());
    if (area.isEmpty()) return;
    QImage work = image->copy(area).convertToFormat(QImage::Format_RGB32);
    BlendPixels(work, work.rect(), t, red * keep, green * keep, blue * keep);
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->drawImage(area.topLeft(), work);
    p->restore();
    return;
  }
  if (area.isEmpty()) return;
  BlendPixels(*image, area, t, red * keep, green * keep, blue * keep);
}

int TQtChartTextMeasure::TextHeight(const TChartFontPropertiesRecord& Font, const std::string&) {
  return QFontMetrics(ToPlatformFont(Font).ToQFont(), MetricsImage()).height();
}

int TQtChartTextMeasure::TextWidth(const TChartFontPropertiesRecord& Font, const std::string& Text) {
  return QFontMetrics(ToPlatformFont(Font).ToQFont(), MetricsImage()).horizontalAdvance(Q(Text));
}

void InstallChartTextMeasure() {
  static TQtChartTextMeasure measure;
  SetChartTextMeasure(&measure);
}

TChartImageBuffer::~TChartImageBuffer() {
  Window_.reset();
  Measurer_.reset();
  Canvas_.reset();
  if (!Image_.isNull() && Image_.isDetached()) SpareImage() = std::move(Image_);
}

IChartCanvas* TChartImageBuffer::Prepare(int Width, int Height) {
  Width = std::max(1, Width);
  Height = std::max(1, Height);
  if (!Canvas_ || Image_.width() != Width || Image_.height() != Height) {
    Canvas_.reset();
    QImage& spare = SpareImage();
    if (spare.width() == Width && spare.height() == Height) {
      Image_ = std::move(spare);
      spare = QImage();
    } else {
      Image_ = QImage(Width, Height, QImage::Format_RGB32);
    }
    Image_.setDotsPerMeterX(kDotsPerMeter96);
    Image_.setDotsPerMeterY(kDotsPerMeter96);
    Canvas_ = std::make_unique<TQtChartCanvas>(&Image_);
  }
  Width_ = Width;
  Height_ = Height;
  Waiting_ = false;
  return Canvas_.get();
}

bool TChartImageBuffer::DeferPicture(int Width, int Height, std::function<void(IChartCanvas&)> Paint) {
  if (!PaintsOnWindow) return false;
  Paint_ = std::move(Paint);
  Width_ = std::max(1, Width);
  Height_ = std::max(1, Height);
  Waiting_ = true;
  Ran_ = false;
  if (DrawnOver_) {
    DrawnOver_ = false;
    PaintImage();
  }
  return true;
}

void TChartImageBuffer::PaintImage() {
  if (!Waiting_) return;
  Prepare(Width_, Height_);
  if (!Paint_) return;
  TQtChartCanvas* canvas = Canvas_.get();
  Ran_ = true;
  Painting_ = canvas;
  // A copy: the chart may render again while it paints, replacing the steps.
  const auto paint = Paint_;
  paint(*canvas);
  Painting_ = nullptr;
}

IChartCanvas* TChartImageBuffer::Canvas() {
  if (Painting_) return Painting_;
  if (!Canvas_ && !Waiting_) return nullptr;
  PaintImage();
  DrawnOver_ = true;
  return Canvas_.get();
}

IChartCanvas* TChartImageBuffer::Measurer() {
  if (Painting_) return Painting_;
  if (!Measurer_) {
    MeasureImage_ = QImage(1, 1, QImage::Format_RGB32);
    MeasureImage_.setDotsPerMeterX(kDotsPerMeter96);
    MeasureImage_.setDotsPerMeterY(kDotsPerMeter96);
    Measurer_ = std::make_unique<TQtChartCanvas>(&MeasureImage_);
  }
  return Measurer_.get();
}

const QImage& TChartImageBuffer::Image() {
  PaintImage();
  return Image_;
}

QSize TChartImageBuffer::Size() const { return Width_ > 0 ? QSize(Width_, Height_) : QSize(); }

void TChartImageBuffer::PaintOn(QPainter& Painter, const QRegion& Region) {
  if (Waiting_ && Paint_ && PaintStraight(Painter, Region)) return;
  Painter.drawImage(0, 0, Image());
}

bool TChartImageBuffer::PaintStraight(QPainter& Painter, const QRegion& Region) {
  // The window's pixels as an image at one device pixel a pixel, the widget
  // moved from its corner by whole pixels.
  QPaintEngine* engine = Painter.paintEngine();
  QPaintDevice* target = engine ? engine->paintDevice() : nullptr;
  if (!target || target->devType() != QInternal::Image) return false;
  auto* store = static_cast<QImage*>(target);
  const QTransform move = Painter.deviceTransform();
  if (move.type() > QTransform::TxTranslate || store->depth() != 32 || store->devicePixelRatio() != 1.0) return false;
  const int dx = static_cast<int>(move.dx()), dy = static_cast<int>(move.dy());
  const QRect area(dx, dy, Width_, Height_);
  if (dx != move.dx() || dy != move.dy() || !store->rect().contains(area)) return false;
  // Only a paint of the whole picture goes straight: drawing is not held to
  // a smaller region (signal bands are blended in place), which a paint of
  // part of the window, or of one partly covered, would need.
  const QRect whole(0, 0, Width_, Height_);
  QRegion allowed = Region & whole;
  if (!engine->systemClip().isEmpty()) allowed &= engine->systemClip().translated(-dx, -dy);
  if (Painter.hasClipping()) allowed &= Painter.clipRegion();
  if (allowed != QRegion(whole)) return false;
  // A view of the widget's pixels: drawn on as the image would be, without
  // the image or its copy.
  QImage view(const_cast<uchar*>(store->constBits()) + static_cast<qsizetype>(dy) * store->bytesPerLine() + dx * 4,
              Width_, Height_, store->bytesPerLine(), store->format());
  view.setDotsPerMeterX(kDotsPerMeter96);
  view.setDotsPerMeterY(kDotsPerMeter96);
  if (!Window_)
    Window_ = std::make_unique<TQtChartCanvas>(&view);
  else
    Window_->Begin(&view);
  Ran_ = true;
  Painting_ = Window_.get();
  const auto paint = Paint_;
  paint(*Window_);
  Painting_ = nullptr;
  Window_->End();
  return true;
}

}  // namespace mivo
