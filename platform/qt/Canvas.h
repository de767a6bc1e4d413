#pragma once
// The drawing surface the program paints with, on QPainter: pen, brush and
// font as the class library knows them, lines that leave out their last
// point, rectangles that leave out their right and bottom edge, text placed
// by its top-left corner, and the pen modes. Inverted and mixing pen modes
// (pmNot, pmXor, ...) and pixel access work on image targets (the screen
// buffer images windows paint from); on printers and recorded pages they
// fall back to plain drawing in the pen's colour.
#include <QFont>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QRegion>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "platform/Geometry.h"

namespace mivo::platform {

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
// Geometric pens choose their ends and joins; peDefault gives the ordinary
// pen's (flat ends for thin pens, round for wide ones).
enum TPenEndCap { peDefault, peRound, peSquare, peFlat };
enum TPenJoin { pjDefault, pjRound, pjMiter, pjBevel };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = psSolid;
  TPenMode Mode = pmCopy;
  TPenEndCap EndCap = peDefault;
  TPenJoin Join = pjDefault;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

// Font by name, size in points, styles and colour. Height is the character
// height in pixels at PixelsPerInch, negative as the class library gives it.
class TFont {
public:
  TFont() = default;
  TFont(const TFont& other) { CopyValues(other); }
  TFont& operator=(const TFont& other) {
    CopyValues(other);
    Changed();
    return *this;
  }

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  int Size() const { return size_; }
  void SetSize(int points);
  int Height() const;
  void SetHeight(int height);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  bool HasStyle(TFontStyle s) const { return (style_ & s) != 0; }
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  int PixelsPerInch() const { return ppi_; }
  void SetPixelsPerInch(int ppi);  // keeps the point size

  QFont ToQFont() const;

  // Called after every change (a control recomputes its text metrics).
  std::function<void()> OnChange;

private:
  void CopyValues(const TFont& o) {
    name_ = o.name_;
    size_ = o.size_;
    style_ = o.style_;
    color_ = o.color_;
    ppi_ = o.ppi_;
  }
  void Changed() {
    if (OnChange) OnChange();
  }
  std::string name_ = "Tahoma";
  int size_ = 8;
  TFontStyles style_ = 0;
  TColor color_ = clWindowText;
  int ppi_ = 96;
};

// The font of a Qt control as a TFont (colour from the caller).
TFont FontOf(const QFont& font);

enum TCopyMode { cmSrcCopy, cmSrcInvert, cmSrcAnd, cmSrcPaint, cmNotSrcCopy, cmDstInvert, cmBlackness, cmWhiteness };

// DrawText flags with the values old code passes.
enum : unsigned {
  DT_LEFT = 0x0, DT_TOP = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100, DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800, DT_END_ELLIPSIS = 0x8000, DT_RTLREADING = 0x20000
};

class TBitmap;

QRect ToQRect(const TRect& r);
TRect FromQRect(const QRect& r);

class TCanvas {
public:
  TCanvas() = default;
  // Paints on the device with a painter of its own until EndPaint.
  explicit TCanvas(QPaintDevice* device) { BeginPaint(device); }
  // Paints with a painter someone else owns (a widget's paint event).
  explicit TCanvas(QPainter* painter) { AttachPainter(painter); }
  virtual ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  void BeginPaint(QPaintDevice* device);
  void AttachPainter(QPainter* painter);
  // Ends an own painter, or lets go of a borrowed one.
  void EndPaint();
  // The painter drawing goes through; null when the canvas has no target.
  virtual QPainter* Painter();
  // The device text is measured on (also outside a paint); null for the screen.
  virtual QPaintDevice* MetricsDevice();
  bool HandleAllocated() { return Painter() != nullptr; }
  QPaintDevice* Device();
  // The image painted on, when the target is an image (pixel access,
  // inverted drawing); null otherwise.
  QImage* TargetImage();
  bool IsRaster() { return TargetImage() != nullptr; }

  TPen Pen;
  TBrush Brush;
  TFont Font;
  TCopyMode CopyMode = cmSrcCopy;
  TPoint PenPos;

  void MoveTo(int x, int y) { PenPos = {x, y}; }
  void LineTo(int x, int y);
  void Polyline(const TPoint* points, int count);
  void Polyline(const std::vector<TPoint>& points) { Polyline(points.data(), static_cast<int>(points.size())); }
  void Polygon(const TPoint* points, int count);
  void Polygon(const std::vector<TPoint>& points) { Polygon(points.data(), static_cast<int>(points.size())); }
  void Rectangle(int left, int top, int right, int bottom);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  // Many segments, or many outlined rectangles (each already the painter's
  // QRect that Rectangle would draw), with the current pen and brush set once.
  void Lines(const std::vector<QLine>& lines);
  void Rectangles(const std::vector<QRect>& rects);
  void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
  void Ellipse(int left, int top, int right, int bottom);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  // Arcs run counter-clockwise from the radial through (x3, y3) to the one through (x4, y4).
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void FillRect(const TRect& r);  // with the brush, no outline
  void FrameRect(const TRect& r);  // one pixel in the brush colour
  void FillRegion(const QRegion& region);
  // The region's one-pixel border in the brush colour.
  void FrameRegion(const QRegion& region);

  // Text with its top-left corner at (x, y); the background is filled with
  // the brush unless its style is bsClear.
  void TextOut(int x, int y, const std::string& text);
  // As TextOut, clipped to the rectangle (filled first when the brush is solid).
  void TextRect(const TRect& r, int x, int y, const std::string& text);
  // Text laid out in the rectangle by DT_ flags; with DT_CALCRECT the
  // rectangle is set to the space needed and nothing is drawn. Gives the
  // text's height.
  int DrawText(const std::string& text, TRect& r, unsigned flags);
  int TextWidth(const std::string& text);
  int TextHeight(const std::string& text);
  TSize TextExtent(const std::string& text);

  void Draw(int x, int y, const TBitmap& bitmap);
  void StretchDraw(const TRect& r, const TBitmap& bitmap);
  void DrawImage(const TRect& dest, const QImage& image, const QRect& source);
  // Copies from another canvas's image (or this one's) with CopyMode.
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);

  // Pixels of image targets; clNone elsewhere or outside the image.
  TColor Pixel(int x, int y);
  void SetPixel(int x, int y, TColor color);

  void SetClipRect(const TRect& r);
  void SetClipRegion(const QRegion& region);
  void ClearClip();
  // The visible part: the clip when one is set, else the target's area.
  TRect ClipRect();

private:
  bool ApplyPen();    // false when the pen draws nothing
  bool ApplyBrush();  // false when the brush fills nothing
  void ApplyFont();
  void SetPenComposition(TPenMode mode);
  void SetCopyComposition();

  QPaintDevice* device_ = nullptr;
  QPainter* painter_ = nullptr;
  bool ownsPainter_ = false;

  friend class TBitmap;
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

// A picture in memory with its own canvas. New pixels are white. The
// pf24bit format keeps three bytes a pixel in blue, green, red order, as
// scan-line code expects.
class TBitmap {
public:
  TBitmap();
  TBitmap(int width, int height);
  explicit TBitmap(const QImage& image);
  TBitmap(const TBitmap& other);
  TBitmap& operator=(const TBitmap& other);
  ~TBitmap();

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  bool Empty() const { return image_.isNull() || image_.width() == 0 || image_.height() == 0; }
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, Height()); }
  void SetHeight(int height) { SetSize(Width(), height); }
  TPixelFormat PixelFormat() const { return format_; }
  void SetPixelFormat(TPixelFormat format);

  TCanvas& Canvas();
  // Raw pixel rows; drawing through the canvas is finished first.
  unsigned char* ScanLine(int y);
  const QImage& Image() const;
  QImage& Image();
  void SetImage(const QImage& image);
  void Assign(const TBitmap& other) { *this = other; }

  // BMP, PNG and the other formats Qt reads; false when the data is no picture.
  bool LoadFromData(const std::string& bytes);
  bool LoadFromFile(const std::string& file);
  bool SaveToFile(const std::string& file) const;

  // Drawn with pixels of TransparentColor left out (clDefault: the colour of
  // the bottom-left pixel).
  bool Transparent = false;
  TColor TransparentColor = clDefault;
  // The picture with its transparent pixels cleared, as Draw uses it.
  QImage DrawableImage() const;

private:
  class BitmapCanvas;
  void Flush() const;
  static QImage::Format QtFormat(TPixelFormat f);

  QImage image_;
  TPixelFormat format_ = pfDevice;
  mutable std::unique_ptr<BitmapCanvas> canvas_;
};

// Windows' MulDiv: a * b / c rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

}  // namespace mivo::platform
