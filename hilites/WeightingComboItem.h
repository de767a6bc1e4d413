#pragma once
// One entry of a line-weighting list drawn as a sample line of its width.
class QPainter;
class QRect;

namespace mivo {

// A horizontal line of Width pixels from 5 inside the left edge to 5 inside
// the right edge at mid-height; a selected entry is navy with a white line,
// any other white with a black line.
void DrawWeightingComboItem(QPainter& Canvas, const QRect& Rect, int Width, bool Selected);

}  // namespace mivo
