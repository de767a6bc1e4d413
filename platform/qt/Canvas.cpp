#include "platform/qt/Canvas.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/qt/SystemColors.h"

namespace mivo::platform {

namespace {

constexpr int kDotsPerMeter96 = 3780;  // 96 pixels per inch

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QColor InvertedColor(TColor c) {
  TColor rgb = ColorToRGB(c);
  return QColor(255 - GetRValue(rgb), 255 - GetGValue(rgb), 255 - GetBValue(rgb));
}

double AngleOf(double cx, double cy, int x, int y) {
  double a = std::atan2(-(y - cy), x - cx) * 180.0 / M_PI;
  return a < 0 ? a + 360.0 : a;
}

}  // namespace

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  std::int64_t p = static_cast<std::int64_t>(a) * b;
  bool negative = (p < 0) != (c < 0);
  std::int64_t ap = std::llabs(p), ac = std::llabs(static_cast<std::int64_t>(c));
  std::int64_t q = (ap + ac / 2) / ac;
  if (q > INT32_MAX) return -1;
  return static_cast<int>(negative ? -q : q);
}

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }
TRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// ---- TFont

void TFont::SetName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  Changed();
}

void TFont::SetSize(int points) {
  if (points == size_) return;
  size_ = points;
  Changed();
}

int TFont::Height() const { return -MulDiv(size_, ppi_, 72); }

void TFont::SetHeight(int height) { SetSize(-MulDiv(height, 72, ppi_)); }

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::SetPixelsPerInch(int ppi) {
  if (ppi <= 0 || ppi == ppi_) return;
  ppi_ = ppi;
  Changed();
}

QFont TFont::ToQFont() const {
  QFont f(Q(name_));
  f.setPointSize(std::max(1, std::abs(size_)));
  f.setBold(HasStyle(fsBold));
  f.setItalic(HasStyle(fsItalic));
  f.setUnderline(HasStyle(fsUnderline));
  f.setStrikeOut(HasStyle(fsStrikeOut));
  // The program's drawing is pixel-exact; smoothing would blend colours.
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

TFont FontOf(const QFont& q) {
  TFont f;
  f.SetName(q.family().toStdString());
  if (q.pointSize() > 0) f.SetSize(q.pointSize());
  else if (q.pixelSize() > 0) f.SetHeight(-q.pixelSize());
  TFontStyles s = 0;
  if (q.bold()) s |= fsBold;
  if (q.italic()) s |= fsItalic;
  if (q.underline()) s |= fsUnderline;
  if (q.strikeOut()) s |= fsStrikeOut;
  f.SetStyle(s);
  return f;
}

// ---- TCanvas

TCanvas::~TCanvas() { EndPaint(); }

void TCanvas::BeginPaint(QPaintDevice* device) {
  EndPaint();
  if (!device) return;
  auto* p = new QPainter;
  if (!p->begin(device)) {
    delete p;
    return;
  }
  device_ = device;
  painter_ = p;
  ownsPainter_ = true;
}

void TCanvas::AttachPainter(QPainter* painter) {
  EndPaint();
  painter_ = painter;
  device_ = painter ? painter->device() : nullptr;
  ownsPainter_ = false;
}

void TCanvas::EndPaint() {
  if (ownsPainter_ && painter_) {
    painter_->end();
    delete painter_;
  }
  painter_ = nullptr;
  device_ = nullptr;
  ownsPainter_ = false;
}

QPainter* TCanvas::Painter() { return painter_; }

QPaintDevice* TCanvas::MetricsDevice() { return Painter() ? device_ : nullptr; }

QPaintDevice* TCanvas::Device() {
  Painter();
  return device_;
}

QImage* TCanvas::TargetImage() {
  QPaintDevice* d = Device();
  if (d && d->devType() == QInternal::Image) return static_cast<QImage*>(d);
  return nullptr;
}

void TCanvas::SetPenComposition(TPenMode mode) {
  QPainter* p = Painter();
  using C = QPainter::CompositionMode;
  C c = QPainter::CompositionMode_SourceOver;
  if (IsRaster()) {
    switch (mode) {
      case pmNot: c = C::RasterOp_NotDestination; break;
      case pmXor: c = C::RasterOp_SourceXorDestination; break;
      case pmNotXor: c = C::RasterOp_NotSourceXorDestination; break;
      case pmMask: c = C::RasterOp_SourceAndDestination; break;
      case pmMerge: c = C::RasterOp_SourceOrDestination; break;
      case pmNotMask: c = C::RasterOp_NotSourceOrNotDestination; break;
      case pmNotMerge: c = C::RasterOp_NotSourceAndNotDestination; break;
      case pmMaskPenNot: c = C::RasterOp_SourceAndNotDestination; break;
      case pmMaskNotPen: c = C::RasterOp_NotSourceAndDestination; break;
      case pmMergePenNot: c = C::RasterOp_SourceOrNotDestination; break;
      case pmMergeNotPen: c = C::RasterOp_NotSourceOrDestination; break;
      default: break;
    }
  }
  p->setCompositionMode(c);
}

void TCanvas::SetCopyComposition() {
  QPainter* p = Painter();
  using C = QPainter::CompositionMode;
  C c = QPainter::CompositionMode_SourceOver;
  if (IsRaster()) {
    switch (CopyMode) {
      case cmSrcInvert: c = C::RasterOp_SourceXorDestination; break;
      case cmSrcAnd: c = C::RasterOp_SourceAndDestination; break;
      case cmSrcPaint: c = C::RasterOp_SourceOrDestination; break;
      case cmNotSrcCopy: c = C::RasterOp_NotSource; break;
      case cmDstInvert: c = C::RasterOp_NotDestination; break;
      default: break;
    }
  }
  p->setCompositionMode(c);
}

// The colour a pen or brush draws with in `mode`: the raster modes take the
// colour as their source; where they are not available the colour is drawn.
static QColor ModeColor(TPenMode mode, TColor color) {
  switch (mode) {
    case pmBlack: return QColor(0, 0, 0);
    case pmWhite: return QColor(255, 255, 255);
    case pmNotCopy: return InvertedColor(color);
    default: return ToQColor(color);
  }
}

bool TCanvas::ApplyPen() {
  QPainter* p = Painter();
  p->setRenderHint(QPainter::Antialiasing, false);
  if (Pen.Style == psClear || Pen.Mode == pmNop) {
    p->setPen(Qt::NoPen);
    return false;
  }
  QPen pen(ModeColor(Pen.Mode, Pen.Color));
  int width = std::max(1, Pen.Width);
  bool geometric = Pen.EndCap != peDefault || Pen.Join != pjDefault;
  pen.setWidth(width);
  Qt::PenStyle style = Qt::SolidLine;
  // Ordinary wide pens draw solid, as the class library's do.
  if (width == 1 || geometric) {
    switch (Pen.Style) {
      case psDash: style = Qt::DashLine; break;
      case psDot: style = Qt::DotLine; break;
      case psDashDot: style = Qt::DashDotLine; break;
      case psDashDotDot: style = Qt::DashDotDotLine; break;
      default: break;
    }
  }
  pen.setStyle(style);
  if (geometric) {
    pen.setCapStyle(Pen.EndCap == peSquare ? Qt::SquareCap : Pen.EndCap == peFlat ? Qt::FlatCap : Qt::RoundCap);
    pen.setJoinStyle(Pen.Join == pjMiter ? Qt::MiterJoin : Pen.Join == pjBevel ? Qt::BevelJoin : Qt::RoundJoin);
  } else if (width == 1) {
    // Flat ends leave out a line's last point.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
  } else {
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
  }
  p->setPen(pen);
  SetPenComposition(Pen.Mode);
  return true;
}

bool TCanvas::ApplyBrush() {
  QPainter* p = Painter();
  if (Brush.Style == bsClear || Pen.Mode == pmNop) {
    p->setBrush(Qt::NoBrush);
    return false;
  }
  Qt::BrushStyle style = Qt::SolidPattern;
  switch (Brush.Style) {
    case bsHorizontal: style = Qt::HorPattern; break;
    case bsVertical: style = Qt::VerPattern; break;
    case bsFDiagonal: style = Qt::FDiagPattern; break;
    case bsBDiagonal: style = Qt::BDiagPattern; break;
    case bsCross: style = Qt::CrossPattern; break;
    case bsDiagCross: style = Qt::DiagCrossPattern; break;
    default: break;
  }
  p->setBrush(QBrush(ModeColor(Pen.Mode, Brush.Color), style));
  return true;
}

void TCanvas::ApplyFont() { Painter()->setFont(Font.ToQFont()); }

void TCanvas::LineTo(int x, int y) {
  if (Painter() && ApplyPen()) Painter()->drawLine(PenPos.X, PenPos.Y, x, y);
  PenPos = {x, y};
}

void TCanvas::Polyline(const TPoint* points, int count) {
  if (!Painter() || count < 2 || !ApplyPen()) return;
  QPolygon poly;
  for (int i = 0; i < count; ++i) poly << QPoint(points[i].X, points[i].Y);
  Painter()->drawPolyline(poly);
}

void TCanvas::Polygon(const TPoint* points, int count) {
  if (!Painter() || count < 2) return;
  QPolygon poly;
  for (int i = 0; i < count; ++i) poly << QPoint(points[i].X, points[i].Y);
  ApplyBrush();
  ApplyPen();
  Painter()->drawPolygon(poly, Qt::OddEvenFill);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (!Painter()) return;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  bool brush = ApplyBrush();
  bool pen = ApplyPen();
  if (!pen) {
    // Without a pen the filled area is one pixel smaller, as on Windows.
    if (brush && right - left > 1 && bottom - top > 1) {
      SetPenComposition(Pen.Mode);
      Painter()->fillRect(QRect(left, top, right - left - 1, bottom - top - 1), Painter()->brush());
    }
    return;
  }
  if (right - left < 1 || bottom - top < 1) return;
  Painter()->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void TCanvas::Lines(const std::vector<QLine>& lines) {
  if (!Painter() || lines.empty() || !ApplyPen()) return;
  Painter()->drawLines(lines.data(), static_cast<int>(lines.size()));
}

void TCanvas::Rectangles(const std::vector<QRect>& rects) {
  if (!Painter() || rects.empty()) return;
  ApplyBrush();
  if (!ApplyPen()) return;
  Painter()->drawRects(rects.data(), static_cast<int>(rects.size()));
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
  if (!Painter()) return;
  ApplyBrush();
  ApplyPen();
  Painter()->drawRoundedRect(QRect(left, top, right - left - 1, bottom - top - 1), cornerWidth / 2.0,
                             cornerHeight / 2.0, Qt::AbsoluteSize);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
  if (!Painter()) return;
  ApplyBrush();
  ApplyPen();
  Painter()->drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

namespace {
struct ArcAngles {
  QRect box;
  int start16, span16;
};
ArcAngles ArcOf(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  QRect box(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) - 1, std::abs(y2 - y1) - 1);
  double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
  double a = AngleOf(cx, cy, x3, y3), b = AngleOf(cx, cy, x4, y4);
  double span = b - a;
  if (span <= 0) span += 360.0;
  return {box, static_cast<int>(std::lround(a * 16)), static_cast<int>(std::lround(span * 16))};
}
}  // namespace

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (!Painter() || !ApplyPen()) return;
  ArcAngles a = ArcOf(x1, y1, x2, y2, x3, y3, x4, y4);
  Painter()->drawArc(a.box, a.start16, a.span16);
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (!Painter()) return;
  ApplyBrush();
  ApplyPen();
  ArcAngles a = ArcOf(x1, y1, x2, y2, x3, y3, x4, y4);
  Painter()->drawPie(a.box, a.start16, a.span16);
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (!Painter()) return;
  ApplyBrush();
  ApplyPen();
  ArcAngles a = ArcOf(x1, y1, x2, y2, x3, y3, x4, y4);
  Painter()->drawChord(a.box, a.start16, a.span16);
}

void TCanvas::FillRect(const TRect& r) {
  if (!Painter() || r.IsEmpty() || !ApplyBrush()) return;
  SetPenComposition(pmCopy);
  Painter()->fillRect(ToQRect(r), Painter()->brush());
}

void TCanvas::FrameRect(const TRect& r) {
  if (!Painter() || r.IsEmpty() || Brush.Style == bsClear) return;
  SetPenComposition(pmCopy);
  QColor c = ToQColor(Brush.Color);
  QPainter* p = Painter();
  p->fillRect(QRect(r.Left, r.Top, r.Width(), 1), c);
  p->fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
  p->fillRect(QRect(r.Left, r.Top, 1, r.Height()), c);
  p->fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), c);
}

void TCanvas::FillRegion(const QRegion& region) {
  if (!Painter() || !ApplyBrush()) return;
  SetPenComposition(pmCopy);
  for (const QRect& r : region) Painter()->fillRect(r, Painter()->brush());
}

void TCanvas::FrameRegion(const QRegion& region) {
  if (!Painter() || Brush.Style == bsClear) return;
  // Pixels of the region with a neighbour outside it.
  QRegion inner = region & region.translated(1, 0) & region.translated(-1, 0) & region.translated(0, 1) &
                  region.translated(0, -1);
  QRegion frame = region - inner;
  SetPenComposition(pmCopy);
  QColor c = ToQColor(Brush.Color);
  for (const QRect& r : frame) Painter()->fillRect(r, c);
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  if (!Painter()) return;
  ApplyFont();
  QFontMetrics fm(Painter()->font(), Device());
  QString s = Q(text);
  int w = fm.horizontalAdvance(s);
  SetPenComposition(pmCopy);
  if (Brush.Style != bsClear) Painter()->fillRect(QRect(x, y, w, fm.height()), ToQColor(Brush.Color));
  Painter()->setPen(ToQColor(Font.Color()));
  Painter()->drawText(QPoint(x, y + fm.ascent()), s);
  PenPos = {x + w, y};
}

void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text) {
  if (!Painter()) return;
  QPainter* p = Painter();
  p->save();
  p->setClipRect(ToQRect(r), Qt::IntersectClip);
  ApplyFont();
  QFontMetrics fm(p->font(), Device());
  SetPenComposition(pmCopy);
  if (Brush.Style != bsClear) p->fillRect(ToQRect(r), ToQColor(Brush.Color));
  p->setPen(ToQColor(Font.Color()));
  p->drawText(QPoint(x, y + fm.ascent()), Q(text));
  p->restore();
}

int TCanvas::DrawText(const std::string& text, TRect& r, unsigned flags) {
  QFont font = Font.ToQFont();
  QPaintDevice* metrics = MetricsDevice();
  QFontMetrics fm = metrics ? QFontMetrics(font, metrics) : QFontMetrics(font);
  int qflags = 0;
  if (flags & DT_CENTER) qflags |= Qt::AlignHCenter;
  else if (flags & DT_RIGHT) qflags |= Qt::AlignRight;
  else qflags |= Qt::AlignLeft;
  if (flags & DT_SINGLELINE) {
    qflags |= Qt::TextSingleLine;
    if (flags & DT_VCENTER) qflags |= Qt::AlignVCenter;
    else if (flags & DT_BOTTOM) qflags |= Qt::AlignBottom;
    else qflags |= Qt::AlignTop;
  } else {
    qflags |= Qt::AlignTop;
  }
  if (flags & DT_WORDBREAK) qflags |= Qt::TextWordWrap;
  if (flags & DT_EXPANDTABS) qflags |= Qt::TextExpandTabs;
  if (!(flags & DT_NOPREFIX)) qflags |= Qt::TextShowMnemonic;
  QString s = Q(text);
  if ((flags & DT_END_ELLIPSIS) && !(flags & DT_WORDBREAK)) s = fm.elidedText(s, Qt::ElideRight, r.Width());
  QRect box = ToQRect(r);
  if (flags & DT_CALCRECT) {
    QRect limit = (flags & DT_WORDBREAK) ? QRect(box.left(), box.top(), std::max(1, box.width()), 100000)
                                         : QRect(box.left(), box.top(), 100000, 100000);
    QRect need = fm.boundingRect(limit, qflags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom), s);
    r.Right = r.Left + need.width();
    r.Bottom = r.Top + need.height();
    return need.height();
  }
  QPainter* p = Painter();
  if (!p) return 0;
  p->save();
  if (flags & DT_RTLREADING) p->setLayoutDirection(Qt::RightToLeft);
  if (!(flags & DT_NOCLIP)) p->setClipRect(box, Qt::IntersectClip);
  p->setFont(font);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (Brush.Style != bsClear) p->fillRect(box, ToQColor(Brush.Color));
  p->setPen(ToQColor(Font.Color()));
  QRect used;
  p->drawText(box, qflags | ((flags & DT_NOCLIP) ? Qt::TextDontClip : 0), s, &used);
  p->restore();
  return used.height();
}

int TCanvas::TextWidth(const std::string& text) { return TextExtent(text).cx; }
int TCanvas::TextHeight(const std::string& text) { return TextExtent(text).cy; }

TSize TCanvas::TextExtent(const std::string& text) {
  QFont font = Font.ToQFont();
  QPaintDevice* metrics = MetricsDevice();
  QFontMetrics fm = metrics ? QFontMetrics(font, metrics) : QFontMetrics(font);
  return {fm.horizontalAdvance(Q(text)), fm.height()};
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  QImage img = bitmap.DrawableImage();
  if (img.isNull() || !Painter()) return;
  SetCopyComposition();
  Painter()->drawImage(QPoint(x, y), img);
}

void TCanvas::StretchDraw(const TRect& r, const TBitmap& bitmap) {
  QImage img = bitmap.DrawableImage();
  if (img.isNull() || !Painter()) return;
  SetCopyComposition();
  Painter()->drawImage(ToQRect(r), img);
}

void TCanvas::DrawImage(const TRect& dest, const QImage& image, const QRect& source) {
  if (image.isNull() || !Painter()) return;
  SetCopyComposition();
  Painter()->drawImage(ToQRect(dest), image, source);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
  QImage* src = source.TargetImage();
  if (!src || !Painter()) return;
  // A copy of the area, so copying within one image reads the old pixels.
  QImage part = src->copy(ToQRect(sourceRect));
  SetCopyComposition();
  if (CopyMode == cmBlackness || CopyMode == cmWhiteness) {
    Painter()->fillRect(ToQRect(dest), CopyMode == cmBlackness ? Qt::black : Qt::white);
    return;
  }
  Painter()->drawImage(ToQRect(dest), part);
}

TColor TCanvas::Pixel(int x, int y) {
  QImage* img = TargetImage();
  if (!img || !img->valid(x, y)) return clNone;
  return FromQColor(img->pixelColor(x, y));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (!Painter()) return;
  Painter()->setCompositionMode(QPainter::CompositionMode_SourceOver);
  Painter()->fillRect(QRect(x, y, 1, 1), ToQColor(color));
}

void TCanvas::SetClipRect(const TRect& r) {
  if (Painter()) Painter()->setClipRect(ToQRect(r));
}

void TCanvas::SetClipRegion(const QRegion& region) {
  if (Painter()) Painter()->setClipRegion(region);
}

void TCanvas::ClearClip() {
  if (Painter()) Painter()->setClipping(false);
}

TRect TCanvas::ClipRect() {
  QPainter* p = Painter();
  if (!p) return {};
  QRect area(0, 0, device_->width(), device_->height());
  if (p->hasClipping()) area &= p->clipBoundingRect().toAlignedRect();
  return FromQRect(area);
}

// ---- TBitmap

class TBitmap::BitmapCanvas : public TCanvas {
public:
  explicit BitmapCanvas(TBitmap* owner) : owner_(owner) {}
  QPainter* Painter() override {
    if (!TCanvas::Painter() && !owner_->image_.isNull()) BeginPaint(&owner_->image_);
    return TCanvas::Painter();
  }
private:
  TBitmap* owner_;
};

QImage::Format TBitmap::QtFormat(TPixelFormat f) { return f == pf24bit ? QImage::Format_BGR888 : QImage::Format_RGB32; }

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

TBitmap::TBitmap(const QImage& image) { SetImage(image); }

TBitmap::TBitmap(const TBitmap& other) { *this = other; }

TBitmap& TBitmap::operator=(const TBitmap& other) {
  if (this == &other) return *this;
  Flush();
  other.Flush();
  image_ = other.image_;
  format_ = other.format_;
  Transparent = other.Transparent;
  TransparentColor = other.TransparentColor;
  return *this;
}

TBitmap::~TBitmap() { Flush(); }

void TBitmap::Flush() const {
  if (canvas_) canvas_->EndPaint();
}

void TBitmap::SetSize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == Width() && height == Height() && !image_.isNull()) return;
  Flush();
  if (width == 0 || height == 0) {
    image_ = QImage();
    return;
  }
  QImage img(width, height, QtFormat(format_));
  img.setDotsPerMeterX(kDotsPerMeter96);
  img.setDotsPerMeterY(kDotsPerMeter96);
  img.fill(Qt::white);
  if (!image_.isNull()) {
    QPainter p(&img);
    p.drawImage(0, 0, image_);
  }
  image_ = img;
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == format_) return;
  Flush();
  format_ = format;
  if (!image_.isNull()) image_ = image_.convertToFormat(QtFormat(format));
}

TCanvas& TBitmap::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<BitmapCanvas>(this);
  return *canvas_;
}

unsigned char* TBitmap::ScanLine(int y) {
  Flush();
  if (y < 0 || y >= Height()) return nullptr;
  return image_.scanLine(y);
}

const QImage& TBitmap::Image() const {
  Flush();
  return image_;
}

QImage& TBitmap::Image() {
  Flush();
  return image_;
}

void TBitmap::SetImage(const QImage& image) {
  Flush();
  if (image.isNull()) {
    image_ = QImage();
    return;
  }
  if (image.format() == QImage::Format_BGR888 || image.format() == QImage::Format_RGB888) format_ = pf24bit;
  // Pictures with an alpha channel (glyphs) keep it unless 24 bits are asked for.
  QImage::Format target = format_ != pf24bit && image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                          : QtFormat(format_);
  image_ = image.convertToFormat(target);
  image_.setDotsPerMeterX(kDotsPerMeter96);
  image_.setDotsPerMeterY(kDotsPerMeter96);
}

bool TBitmap::LoadFromData(const std::string& bytes) {
  QImage img;
  if (!img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()))) return false;
  Flush();
  // Qt widens 24-bit BMP pictures to 32 bits; the format is read from the header.
  bool bmp24 = bytes.size() >= 30 && bytes[0] == 'B' && bytes[1] == 'M' && static_cast<unsigned char>(bytes[28]) == 24 &&
               bytes[29] == 0;
  format_ = bmp24 || img.depth() == 24 ? pf24bit : pfDevice;
  image_ = QImage();
  SetImage(img);
  return true;
}

bool TBitmap::LoadFromFile(const std::string& file) {
  QFile f(Q(file));
  if (!f.open(QIODevice::ReadOnly)) return false;
  QByteArray data = f.readAll();
  return LoadFromData(std::string(data.constData(), static_cast<std::size_t>(data.size())));
}

bool TBitmap::SaveToFile(const std::string& file) const { return Image().save(Q(file)); }

QImage TBitmap::DrawableImage() const {
  const QImage& img = Image();
  if (!Transparent || img.isNull()) return img;
  QRgb key = TransparentColor == clDefault ? img.pixel(0, img.height() - 1) : ToQColor(TransparentColor).rgb();
  QImage out = img.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
  }
  return out;
}

}  // namespace mivo::platform
