#include "shell/kit/MIVOSkinPanel.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/Exception.h"
#include "platform/ColorText.h"
#include "platform/qt/DrawingUtils.h"
#include "platform/qt/SystemColors.h"

namespace mivo {

using namespace platform;

namespace {

constexpr int kProperties = 12;
constexpr const char* kStyleNames[5] = {"SideBarHeader", "SideBarBox", "NormalHeader", "BorderPanel", "Custom"};
constexpr const char* kPropertyNames[kProperties] = {
    "BorderColor", "StartColor", "EndColor", "FontColor", "ShadowColor", "Indent", "Height", "GradientDirection",
    "RoundTopLeft", "RoundTopRight", "RoundBottomLeft", "RoundBottomRight"};

using TStyleTable = std::array<std::array<int, kProperties>, 5>;

constexpr TStyleTable kDefaultStyles = {{
    {0x00B9ACA2, 0x00FFFFFF, 0x00E8E7E1, 0x00808080, 0x00FFFFFF, 30, 35, 2, 1, 1, 0, 0},
    {0x00DED8D3, 0x00E8E1D9, 0x00E8E1D9, 0x00FFFFFF, 0x00FFFFFF, 0, 35, 2, 0, 0, 1, 1},
    {0x00B9ACA2, 0x00ECE7E3, 0x00756657, 0x00FFFFFF, 0x008E7B6A, 6, 26, 2, 1, 1, 0, 0},
    {0x00D3C7B8, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0, 50, 2, 0, 0, 0, 0},
    {0x00B9ACA2, 0x00FFFFFF, 0x00E8E7E1, 0x00FFFFFF, 0x00FFFFFF, 0, 35, 2, 0, 0, 0, 0},
}};

TStyleTable& Table() {
  static TStyleTable table = kDefaultStyles;
  return table;
}

std::array<TBitmap, 5>& Glyphs() {
  static std::array<TBitmap, 5> glyphs;
  return glyphs;
}

// The region of a rectangle with elliptic corners of w x h, as the system's
// round-rectangle regions are: the ellipse fits the box one pixel in from
// its right and bottom. Rows are taken by their pixel centres.
QRegion RoundRectRegion(int left, int top, int right, int bottom, int w, int h) {
  right -= 1;
  bottom -= 1;
  QRegion region;
  double rx = w / 2.0, ry = h / 2.0;
  int curved = static_cast<int>(std::ceil(ry));
  auto addRow = [&](int y) {
    double yc = y + 0.5, dy = 0;
    if (yc < top + ry) dy = top + ry - yc;
    else if (yc > bottom - ry) dy = yc - (bottom - ry);
    double dx = dy >= ry ? 0 : rx * std::sqrt(1.0 - (dy / ry) * (dy / ry));
    double l = left + rx - dx, r = right - rx + dx;
    int xs = static_cast<int>(std::ceil(l - 0.5)), xe = static_cast<int>(std::floor(r - 0.5));
    if (dy >= ry || xe < xs) return;
    region += QRect(xs, y, xe - xs + 1, 1);
  };
  for (int y = top; y < std::min(bottom, top + curved); ++y) addRow(y);
  if (bottom - curved > top + curved) region += QRect(left, top + curved, right - left, bottom - top - 2 * curved);
  for (int y = std::max(top + curved, bottom - curved); y < bottom; ++y) addRow(y);
  return region;
}

int FloatTextToInt(const std::string& text) {
  const char* s = text.c_str();
  char* end = nullptr;
  double v = std::strtod(s, &end);
  while (end && *end == ' ') ++end;
  if (end == s || (end && *end) || !std::isfinite(v) || std::fabs(v) > 2147483647.0)
    throw EConvertError("'" + text + "' is not a valid floating point value");
  return static_cast<int>(std::trunc(v));
}

}  // namespace

// ---- TMIVOSkinPanel

TMIVOSkinPanel::TMIVOSkinPanel(QWidget* parent) : QWidget(parent) {
  resize(100, 26);
  font_.SetName("Tahoma");
  font_.SetSize(8);
  font_.SetStyle(fsBold);
  font_.SetColor(clWhite);
  font_.OnChange = [this] {
    CalcTextMetrics();
    update();
  };
  CalcTextMetrics();
}

void TMIVOSkinPanel::CalcTextMetrics() {
  TBitmap measure(1, 1);
  measure.Canvas().Font = font_;
  textHeight_ = measure.Canvas().TextHeight("Wg");
}

unsigned TMIVOSkinPanel::TextFlags() const {
  unsigned flags = DT_VCENTER | DT_EXPANDTABS | DT_SINGLELINE;
  switch (alignment_) {
    case taLeftJustify: flags |= DT_LEFT; break;
    case taRightJustify: flags |= DT_RIGHT; break;
    case taCenter: flags |= DT_CENTER; break;
  }
  if (layoutDirection() == Qt::RightToLeft) flags |= DT_RTLREADING;
  return flags;
}

void TMIVOSkinPanel::SetRoundCorners(TRoundCorners corners) {
  if (style_ != psCustom) return;
  roundCorners_ = corners;
  update();
}

void TMIVOSkinPanel::SetDrawBorder(bool v) {
  drawBorder_ = v;
  update();
}

void TMIVOSkinPanel::SetStartColor(TColor c) {
  if (style_ != psCustom) return;
  startColor_ = c;
  update();
}

void TMIVOSkinPanel::SetEndColor(TColor c) {
  if (style_ != psCustom) return;
  endColor_ = c;
  update();
}

void TMIVOSkinPanel::SetBorderColor(TColor c) {
  if (style_ != psCustom) return;
  borderColor_ = c;
  update();
}

void TMIVOSkinPanel::SetColorDepth(std::uint8_t v) {
  colorDepth_ = v;
  update();
}

void TMIVOSkinPanel::SetCaption(const std::string& caption) {
  caption_ = caption;
  update();
}

void TMIVOSkinPanel::SetShadowColor(TColor c) {
  shadowColor_ = c;
  update();
}

void TMIVOSkinPanel::SetIndent(int v) {
  indent_ = v;
  update();
}

void TMIVOSkinPanel::SetGlyph(const TBitmap& glyph) {
  glyph_ = glyph;
  update();
}

void TMIVOSkinPanel::SetGradientDirection(TGradientDirection d) {
  if (style_ != psCustom) return;
  gradientDirection_ = d;
  update();
}

void TMIVOSkinPanel::SetAlignment(TAlignment a) {
  alignment_ = a;
  update();
}

TColor TMIVOSkinPanel::Color() const {
  if (parentColor_ && parentWidget()) return WidgetColor(parentWidget());
  return color_;
}

void TMIVOSkinPanel::SetColor(TColor c) {
  color_ = c;
  parentColor_ = false;
  update();
}

void TMIVOSkinPanel::SetStyle(TMIVOSkinPanelStyle style) {
  style_ = style;
  if (style != psCustom) {
    const std::array<int, kProperties>& v = Table()[style];
    borderColor_ = v[spBorderColor];
    startColor_ = v[spStartColor];
    endColor_ = v[spEndColor];
    indent_ = v[spIndent];
    gradientDirection_ = static_cast<TGradientDirection>(std::clamp(v[spGradientDirection], 0, 3));
    roundCorners_ = 0;
    if (v[spRoundTopLeft]) roundCorners_ |= rcTopLeft;
    if (v[spRoundTopRight]) roundCorners_ |= rcTopRight;
    if (v[spRoundBottomLeft]) roundCorners_ |= rcBottomLeft;
    if (v[spRoundBottomRight]) roundCorners_ |= rcBottomRight;
    resize(width(), v[spHeight]);
    glyph_ = Glyphs()[style];
  }
  update();
}

void TMIVOSkinPanel::SetStyleValue(TMIVOSkinPanelStyle style, int propertyIndex, int value) {
  if (style < psSideBarHeader || style > psCustom || propertyIndex < 0 || propertyIndex >= kProperties) return;
  Table()[style][propertyIndex] = value;
}

int TMIVOSkinPanel::StyleValue(TMIVOSkinPanelStyle style, int propertyIndex) {
  if (style < psSideBarHeader || style > psCustom || propertyIndex < 0 || propertyIndex >= kProperties) return 0;
  return Table()[style][propertyIndex];
}

TBitmap& TMIVOSkinPanel::StyleGlyph(TMIVOSkinPanelStyle style) { return Glyphs()[std::clamp<int>(style, 0, 4)]; }

void TMIVOSkinPanel::ApplySkinValue(const std::string& styleName, const std::string& propertyName,
                                    const std::string& value) {
  int style = -1, prop = -1;
  for (int i = 0; i < 5; ++i)
    if (styleName == kStyleNames[i]) style = i;
  for (int i = 0; i < kProperties; ++i)
    if (propertyName == kPropertyNames[i]) prop = i;
  if (style < 0 || prop < 0) return;
  int v = prop <= spShadowColor ? StringToColor(value) : FloatTextToInt(value);
  SetStyleValue(static_cast<TMIVOSkinPanelStyle>(style), prop, v);
}

void TMIVOSkinPanel::ResetStyleTable() {
  Table() = kDefaultStyles;
  for (TBitmap& g : Glyphs()) g = TBitmap();
}

void TMIVOSkinPanel::Paint(TCanvas& c) {
  TRect client = Rect(0, 0, width(), height());
  // The panel itself: its own colour everywhere.
  c.Brush.Style = bsSolid;
  c.Brush.Color = Color();
  c.FillRect(client);

  // Background: one region, each chosen corner rounded by a 9 x 9 ellipse.
  const int l = client.Left, t = client.Top, r = client.Right, b = client.Bottom;
  QRegion region(ToQRect(client));
  if (roundCorners_ & rcTopLeft) region &= RoundRectRegion(l, t, r + 10, b + 10, 9, 9);
  if (roundCorners_ & rcTopRight) region &= RoundRectRegion(l - 9, t, r + 1, b + 10, 9, 9);
  if (roundCorners_ & rcBottomLeft) region &= RoundRectRegion(l, t - 10, r + 10, b + 1, 9, 9);
  if (roundCorners_ & rcBottomRight) region &= RoundRectRegion(l - 10, t - 10, r + 1, b + 1, 9, 9);
  c.SetClipRegion(region);
  if (startColor_ == endColor_) {
    c.Brush.Color = startColor_;
    c.FillRect(client);
  } else {
    switch (gradientDirection_) {
      case gdLeftToRight: FillGradient(c, client, endColor_, startColor_, true); break;
      case gdRightToLeft: FillGradient(c, client, startColor_, endColor_, true); break;
      case gdTopToBottom: FillGradient(c, client, endColor_, startColor_, false); break;
      case gdBottomToTop: FillGradient(c, client, startColor_, endColor_, false); break;
    }
  }
  if (drawBorder_) {
    c.Brush.Color = borderColor_;
    c.FrameRegion(region);
  }
  c.ClearClip();

  // Caption: a band as high as "Wg", centred; the shadow one pixel right and down.
  TRect band = client;
  band.Top = (client.Top + client.Bottom - textHeight_) / 2;
  band.Bottom = band.Top + textHeight_;
  c.Brush.Style = bsClear;
  c.Font = font_;
  unsigned flags = TextFlags();
  TRect shadow = band;
  OffsetRect(shadow, 1, 1);
  shadow.Left += indent_;
  c.Font.SetColor(shadowColor_);
  c.DrawText(caption_, shadow, flags);
  TRect text = band;
  text.Left += indent_;
  c.Font.SetColor(font_.Color());
  c.DrawText(caption_, text, flags);
}

QImage TMIVOSkinPanel::Render() {
  TBitmap buffer(std::max(1, width()), std::max(1, height()));
  Paint(buffer.Canvas());
  return buffer.Image();
}

void TMIVOSkinPanel::paintEvent(QPaintEvent*) {
  // Painted whole into a buffer first, so nothing flickers.
  QImage img = Render();
  QPainter p(this);
  p.drawImage(0, 0, img);
}

void TMIVOSkinPanel::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
  QWidget::mouseReleaseEvent(e);
}

// ---- TMIVOSkinElement

TMIVOSkinElement::TMIVOSkinElement(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  BuildImage();
}

void TMIVOSkinElement::CalcParts(std::array<TRect, 9>& p, int w, int h) const {
  int i = indent_;
  p[0] = Rect(0, 0, i, i);
  p[1] = Rect(w - i, 0, w, i);
  p[2] = Rect(w - i, h - i, w, h);
  p[3] = Rect(0, h - i, i, h);
  p[4] = Rect(i + 1, i + 1, w - i, h - i);
  p[5] = Rect(0, i, i, h - i);
  p[6] = Rect(w - i, i, w, h - i);
  p[7] = Rect(i, 0, w - i, i);
  p[8] = Rect(i, h - i, w - i, h);
}

void TMIVOSkinElement::SetBitmap(const TBitmap& bitmap) {
  bitmap_ = bitmap;
  CalcParts(sourceParts_, bitmap_.Width(), bitmap_.Height());
  BuildImage();
  update();
}

void TMIVOSkinElement::SetIndent(int indent) {
  if (indent <= 0) indent = 1;
  if (indent > 10) indent = 10;
  indent_ = static_cast<std::uint8_t>(indent);
  CalcParts(sourceParts_, bitmap_.Width(), bitmap_.Height());
  BuildImage();
  update();
}

void TMIVOSkinElement::SetBitmapWidth(int width) {
  bitmapWidth_ = std::max(45, width);
  BuildImage();
  update();
}

void TMIVOSkinElement::SetBitmapHeight(int height) {
  bitmapHeight_ = std::max(45, height);
  BuildImage();
  update();
}

void TMIVOSkinElement::SetBorderWidth(int width) {
  borderWidth_ = std::max(0, width);
  setContentsMargins(borderWidth_, borderWidth_, borderWidth_, borderWidth_);
}

void TMIVOSkinElement::BuildImage() {
  image_ = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  image_.fill(Qt::white);
  if (bitmap_.Empty() || bitmap_.Width() != bitmapWidth_ || bitmap_.Height() != bitmapHeight_) return;
  CalcParts(controlParts_, width(), height());
  const QImage& src = bitmap_.Image();
  TCanvas c(&image_);
  auto put = [&](int part) {
    const TRect& d = part == 4 ? Rect(0, 0, width(), height()) : controlParts_[static_cast<std::size_t>(part)];
    const TRect& s = sourceParts_[static_cast<std::size_t>(part)];
    if (d.IsEmpty() || s.IsEmpty()) return;
    c.DrawImage(d, src, ToQRect(s));
  };
  put(4);  // the centre stretched over the whole area first
  for (int corner : {0, 1, 2, 3}) {
    put(corner);
    put(corner == 0 ? 7 : corner == 1 ? 6 : corner == 2 ? 8 : 5);
  }
}

const QImage& TMIVOSkinElement::Image() {
  // A hidden control gets its resize events only when shown.
  if (image_.size() != size()) BuildImage();
  return image_;
}

void TMIVOSkinElement::resizeEvent(QResizeEvent* e) {
  if (image_.size() != size()) BuildImage();
  QWidget::resizeEvent(e);
}

void TMIVOSkinElement::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Image());
}

void TMIVOSkinElement::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
  QWidget::mouseReleaseEvent(e);
}

}  // namespace mivo
