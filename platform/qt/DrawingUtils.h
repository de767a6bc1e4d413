#pragma once
// Small painting effects used by owner-drawn panels, charts and tree bars:
// lightened colours, two-colour gradients, tinted rectangles and ellipses,
// etched and three-dimensional frames, dotted lines and styled pens.
#include <cstdint>
#include <string>

#include "base/Colors.h"
#include "platform/Geometry.h"
#include "platform/qt/Canvas.h"

namespace mivo::platform {

// Each channel c becomes c + p * (255 - c) / 100; p <= 0 leaves the colour
// (as RGB), p above 100 counts as 100.
TColor LightenColor(TColor color, int percent);

// Bands of the two colours' blend: the first colour at the right edge
// (horizontal) or the bottom edge (vertical), the second at the other; at
// most 256 bands.
void FillGradient(TCanvas& canvas, const TRect& rect, TColor firstColor, TColor secondColor, bool horizontal);

// Mixes the colour into the canvas area: p percent of each old pixel stays.
// `scratch` is the caller's 24-bit work picture. On targets whose pixels
// cannot be read (printers) the colour is laid over with the same share.
void TintRect(const TRect& rect, TColor color, int percent, TCanvas& canvas, TBitmap& scratch, TColor keyColor);
// As TintRect, only inside the ellipse inscribed in the rectangle.
void TintEllipse(const TRect& rect, TColor color, int percent, TCanvas& canvas, TBitmap& scratch, TColor keyColor);

void DrawEtchedFrame(TCanvas& canvas, const TRect& rect, TColor firstColor, TColor secondColor);
// Raised or sunken frame `width` pixels wide; the rectangle shrinks by it.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);
// One-pixel dashes at firstX, firstX + 2, ... up to lastX; the pen is restored.
void DrawDottedHorzLine(TCanvas& canvas, int firstX, int lastX, int y, TColor color, int penWidth);
// A geometric pen with square ends and mitred joins: style 1 dashed, 2 dotted, else solid.
TPen CreateStyledPen(int width, TColor color, std::uint8_t style);
// The text, or as much of it as fits followed by "...".
std::string EllipsizeText(TCanvas& canvas, const std::string& text, int maxWidth);
void OffsetPoints(TPoint* points, int highestIndex, int dx, int dy);

}  // namespace mivo::platform
