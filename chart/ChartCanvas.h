#pragma once
// The drawing surface series, tools and axes paint through. The chart model
// only knows this interface; the window layer implements it over its own
// canvas, so painting is added without touching the model.
#include <functional>
#include <string>
#include <vector>

#include "chart/ChartTypes.h"
#include "base/Colors.h"
#include "platform/Geometry.h"

namespace mivo {

namespace platform {
class TCanvas;
}  // namespace platform

enum TChartPenStyle : std::uint8_t { cpsSolid, cpsDash, cpsDot, cpsDashDot, cpsDashDotDot, cpsClear };
enum TChartBrushStyle : std::uint8_t { cbsSolid, cbsClear };
// Copy draws the colour; Not inverts what lies under the pen (screen buffer
// only: other surfaces draw the plain colour).
enum TChartPenMode : std::uint8_t { cpmCopy, cpmNot };

class IChartCanvas {
public:
  virtual ~IChartCanvas() = default;

  virtual void SetPen(TColor Color, int Width, TChartPenStyle Style) = 0;
  virtual void SetBrush(TColor Color, TChartBrushStyle Style) = 0;
  virtual void SetFont(const TChartFontPropertiesRecord& Font) = 0;

  // Lines leave out their last point; rectangles their right and bottom edge.
  virtual void MoveTo(int X, int Y) = 0;
  virtual void LineTo(int X, int Y) = 0;
  virtual void Polyline(const std::vector<TPoint>& Points) = 0;
  virtual void Rectangle(const TRect& R) = 0;
  virtual void FillRect(const TRect& R) = 0;
  virtual void Ellipse(const TRect& R) = 0;
  // Text with its top-left corner at (X, Y).
  virtual void TextOut(int X, int Y, const std::string& Text) = 0;
  virtual int TextWidth(const std::string& Text) = 0;
  virtual int TextHeight(const std::string& Text) = 0;

  // --- optional parts; surfaces that cannot do them keep these defaults.
  virtual void SetPenMode(TChartPenMode /*Mode*/) {}
  // Pens wider than one pixel: square ends and mitred joins.
  virtual void SetGeometricPen(TColor Color, int Width, TChartPenStyle Style) { SetPen(Color, Width, Style); }
  virtual void SetClipRect(const TRect& /*R*/) {}
  virtual void ClearClip() {}
  // Inverts the pixels of the half-open box (screen buffer); elsewhere nothing.
  virtual void InvertRect(const TRect& /*R*/) {}
  // Text turned by 270 degrees (reading downwards), its unturned top-left at (X, Y).
  virtual void TextOutRotated(int X, int Y, const std::string& Text) { TextOut(X, Y, Text); }
  // Bands blending from the first colour (left or top) to the second.
  virtual void FillGradient(const TRect& R, TColor First, TColor /*Second*/, bool /*Horizontal*/) {
    SetBrush(First, cbsSolid);
    FillRect(R);
  }
  // Whether inverted drawing really inverts (the screen buffer).
  virtual bool InvertsPixels() const { return false; }
  // Keeps the pixels of a box under a slot number and puts them back.
  virtual void SaveArea(int /*Slot*/, const TRect& /*R*/) {}
  virtual void RestoreArea(int /*Slot*/) {}
  // A named bitmap resource drawn with white as transparent colour; false
  // when the surface has no such bitmap. Size answers its width and height.
  virtual bool BitmapSize(const std::string& /*Name*/, int& /*Width*/, int& /*Height*/) { return false; }
  virtual void DrawBitmap(int /*X*/, int /*Y*/, const std::string& /*Name*/) {}
  // Between these, lines and outlined rectangles may be gathered by pen and
  // brush and drawn together at the end (one call per colour instead of a
  // state change per bar); primitives of different colours may then stack
  // in another order. Anything else drawn meanwhile flushes first.
  virtual void BeginBatch() {}
  virtual void EndBatch() {}
  // The platform canvas beneath, for what this interface has no call for
  // (images, text read upward); what was gathered is drawn first. None on a
  // surface that is not a platform canvas.
  virtual platform::TCanvas* PlatformCanvas() { return nullptr; }
};

// What a canvas may offer beside plain drawing: blending a rectangle with a
// colour (signal bands) and drawing a named bitmap resource (signal
// markers). A canvas without it gets plain-drawn stand-ins for the markers
// and no bands.
class IChartSignalCanvas {
public:
  virtual ~IChartSignalCanvas() = default;
  // Every pixel channel becomes (pixel x Transparency + colour x (100 - Transparency)) / 100.
  virtual void BlendRect(const TRect& Rect, TColor Color, int Transparency) = 0;
  // False when the canvas holds no such bitmap.
  virtual bool BitmapSize(const std::string& Name, int& Width, int& Height) = 0;
  // Draws the bitmap at its top-left corner, white transparent.
  virtual void DrawBitmap(const std::string& Name, int X, int Y) = 0;
};

// The picture a chart renders and shows. The window layer implements it over
// the window and an image; a chart without one only counts its renders.
class IChartBuffer {
public:
  virtual ~IChartBuffer() = default;
  // Sizes the picture and answers the canvas painting on it.
  virtual IChartCanvas* Prepare(int Width, int Height) = 0;
  // The canvas of the current picture; nullptr before the first Prepare.
  virtual IChartCanvas* Canvas() = 0;
  // Copies the picture to the window.
  virtual void Show() = 0;
  // A buffer may keep the picture's steps instead of a canvas: it runs them
  // where and when the picture is needed (on the window at its next paint,
  // or into its image when that is drawn on or asked for) and answers true.
  // False: the chart paints at once on Prepare's canvas.
  virtual bool DeferPicture(int /*Width*/, int /*Height*/, std::function<void(IChartCanvas&)> /*Paint*/) {
    return false;
  }
  // Whether a picture was rendered (painted or kept for later).
  virtual bool HasPicture() { return Canvas() != nullptr; }
  // Measures text as the picture's canvas does, without drawing anything.
  virtual IChartCanvas* Measurer() { return Canvas(); }
  // The chart whose steps were kept goes or takes another buffer: they do
  // not run any more.
  virtual void DropPicture() {}
};

// Text measurement outside painting (label heights of axes, copyright line).
// The window layer installs a measurer over real fonts; until then sizes are
// estimated from the point size at 96 pixels per inch.
class IChartTextMeasure {
public:
  virtual ~IChartTextMeasure() = default;
  virtual int TextHeight(const TChartFontPropertiesRecord& Font, const std::string& Text) = 0;
  virtual int TextWidth(const TChartFontPropertiesRecord& Font, const std::string& Text) = 0;
};

// The installed measurer (not owned; nullptr restores the estimate).
void SetChartTextMeasure(IChartTextMeasure* Measure);
int ChartTextHeight(const TChartFontPropertiesRecord& Font, const std::string& Text);
int ChartTextWidth(const TChartFontPropertiesRecord& Font, const std::string& Text);

}  // namespace mivo
