#include "platform/qt/DrawingUtils.h"

#include <algorithm>

#include "platform/qt/SystemColors.h"

namespace mivo::platform {

TColor LightenColor(TColor color, int percent) {
  TColor c = ColorToRGB(color);
  if (percent <= 0) return c;
  int p = std::min(percent, 100);
  auto up = [p](int v) { return v + p * (255 - v) / 100; };
  return RGBColor(up(GetRValue(c)), up(GetGValue(c)), up(GetBValue(c)));
}

void FillGradient(TCanvas& canvas, const TRect& rect, TColor firstColor, TColor secondColor, bool horizontal) {
  int n = horizontal ? rect.Width() : rect.Height();
  if (n <= 0 || (horizontal ? rect.Height() : rect.Width()) <= 0) return;
  int bands = std::min(n, 256);
  TColor a = ColorToRGB(firstColor), b = ColorToRGB(secondColor);
  TBrush saved = canvas.Brush;
  canvas.Brush.Style = bsSolid;
  for (int i = 0; i < bands; ++i) {
    // A single band takes the first colour (the blend has no second step).
    auto mix = [&](int from, int to) { return bands == 1 ? from : from + MulDiv(i, to - from, bands - 1); };
    canvas.Brush.Color =
        RGBColor(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
    int from = MulDiv(i, n, bands), to = MulDiv(i + 1, n, bands);
    TRect band = horizontal ? TRect{rect.Right - to, rect.Top, rect.Right - from, rect.Bottom}
                            : TRect{rect.Left, rect.Bottom - to, rect.Right, rect.Bottom - from};
    canvas.FillRect(band);
  }
  canvas.Brush = saved;
}

namespace {

// Blends the area's pixels, all of them or those inside the inscribed ellipse.
void Tint(const TRect& rect, TColor color, int percent, TCanvas& canvas, TBitmap& scratch, bool ellipse) {
  TColor k = ColorToRGB(color);
  int w = rect.Width(), h = rect.Height();
  if (w <= 0) return;
  if (!canvas.IsRaster()) {
    // Nothing to read back: lay the colour over with the share it would take.
    QPainter* p = canvas.Painter();
    if (!p) return;
    QColor c = ToQColor(k);
    c.setAlphaF(std::clamp(100 - percent, 0, 100) / 100.0);
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setPen(Qt::NoPen);
    p->setBrush(c);
    if (ellipse) p->drawEllipse(ToQRect(rect));
    else p->fillRect(ToQRect(rect), c);
    p->restore();
    return;
  }
  int a = w / 2, b = h / 2;
  double a2 = a == 0 || b == 0 ? 1.0 : double(a) * a;
  double b2 = a == 0 || b == 0 ? 1.0 : double(b) * b;
  scratch.SetPixelFormat(pf24bit);
  scratch.SetSize(w, h);
  scratch.Canvas().CopyMode = cmSrcCopy;
  scratch.Canvas().CopyRect(TRect{0, 0, w, h}, canvas, rect);
  int kb = GetBValue(k), kg = GetGValue(k), kr = GetRValue(k);
  for (int y = 0; y < h; ++y) {
    unsigned char* line = scratch.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      if (ellipse) {
        double dx = x - a, dy = y - b;
        if (dx * dx / a2 + dy * dy / b2 >= 1.0) continue;
      }
      unsigned char* px = line + 3 * x;  // blue, green, red
      px[0] = static_cast<unsigned char>((px[0] * percent + kb * (100 - percent)) / 100);
      px[1] = static_cast<unsigned char>((px[1] * percent + kg * (100 - percent)) / 100);
      px[2] = static_cast<unsigned char>((px[2] * percent + kr * (100 - percent)) / 100);
    }
  }
  TCopyMode savedMode = canvas.CopyMode;
  canvas.CopyMode = cmSrcCopy;
  canvas.Draw(rect.Left, rect.Top, scratch);
  canvas.CopyMode = savedMode;
}

}  // namespace

void TintRect(const TRect& rect, TColor color, int percent, TCanvas& canvas, TBitmap& scratch, TColor) {
  if (rect.Right < rect.Left || rect.Bottom < rect.Top || rect.Height() < 2) return;
  Tint(rect, color, percent, canvas, scratch, false);
}

void TintEllipse(const TRect& rect, TColor color, int percent, TCanvas& canvas, TBitmap& scratch, TColor) {
  if (rect.Width() < 1 || rect.Height() < 2) return;
  Tint(rect, color, percent, canvas, scratch, true);
}

void DrawEtchedFrame(TCanvas& canvas, const TRect& r, TColor firstColor, TColor secondColor) {
  TPen saved = canvas.Pen;
  canvas.Pen.Style = psSolid;
  canvas.Pen.Width = 1;
  canvas.Pen.Mode = pmCopy;
  auto line = [&](TColor c, TPoint a, TPoint b, TPoint d) {
    canvas.Pen.Color = c;
    TPoint pts[3] = {a, b, d};
    canvas.Polyline(pts, 3);
  };
  line(firstColor, {r.Left + 1, r.Bottom - 1}, {r.Left + 1, r.Top + 1}, {r.Right - 1, r.Top + 1});
  line(secondColor, {r.Right - 1, r.Top + 1}, {r.Right - 1, r.Bottom - 1}, {r.Left + 1, r.Bottom - 1});
  line(secondColor, {r.Left, r.Bottom - 2}, {r.Left, r.Top}, {r.Right - 2, r.Top});
  line(firstColor, {r.Right - 2, r.Top}, {r.Right - 2, r.Bottom - 2}, {r.Left, r.Bottom - 2});
  canvas.Pen = saved;
}

void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
  canvas.Pen.Width = 1;
  --rect.Right;
  --rect.Bottom;
  for (int i = 0; i < width; ++i) {
    canvas.Pen.Color = topColor;
    TPoint top[3] = {{rect.Left, rect.Bottom}, {rect.Left, rect.Top}, {rect.Right, rect.Top}};
    canvas.Polyline(top, 3);
    canvas.Pen.Color = bottomColor;
    TPoint bottom[3] = {{rect.Right, rect.Top}, {rect.Right, rect.Bottom}, {rect.Left - 1, rect.Bottom}};
    canvas.Polyline(bottom, 3);
    InflateRect(rect, -1, -1);
  }
  ++rect.Right;
  ++rect.Bottom;
}

void DrawDottedHorzLine(TCanvas& canvas, int firstX, int lastX, int y, TColor color, int penWidth) {
  struct Restore {
    TCanvas& c;
    TColor color;
    int width;
    TPenStyle style;
    ~Restore() {
      c.Pen.Color = color;
      c.Pen.Width = width;
      c.Pen.Style = style;
    }
  } restore{canvas, canvas.Pen.Color, canvas.Pen.Width, canvas.Pen.Style};
  canvas.Pen.Color = color;
  canvas.Pen.Width = penWidth;
  canvas.Pen.Style = psSolid;
  for (int x = firstX; x <= lastX; x += 2) {
    canvas.MoveTo(x, y);
    canvas.LineTo(x + 1, y);
  }
}

TPen CreateStyledPen(int width, TColor color, std::uint8_t style) {
  TPen pen;
  pen.Width = width;
  pen.Color = color;
  pen.Style = style == 1 ? psDash : style == 2 ? psDot : psSolid;
  pen.EndCap = peSquare;
  pen.Join = pjMiter;
  return pen;
}

std::string EllipsizeText(TCanvas& canvas, const std::string& text, int maxWidth) {
  if (canvas.TextWidth(text) <= maxWidth) return text;
  std::string s = text;
  while (!s.empty()) {
    // Drop one whole character (a UTF-8 sequence) from the end.
    std::size_t cut = s.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    s.erase(cut);
    if (canvas.TextWidth(s + "...") <= maxWidth) break;
  }
  return s + "...";
}

void OffsetPoints(TPoint* points, int highestIndex, int dx, int dy) {
  for (int i = 0; i <= highestIndex; ++i) {
    points[i].X += dx;
    points[i].Y += dy;
  }
}

}  // namespace mivo::platform
