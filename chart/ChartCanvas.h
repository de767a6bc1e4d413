#pragma once
// The drawing surface series, tools and axes paint through. The chart model
// only knows this interface; the window layer implements it over its own
// canvas, so painting is added without touching the model.
#include <string>
#include <vector>

#include "chart/ChartTypes.h"
#include "core/Colors.h"
#include "platform/Geometry.h"

namespace mivo {

enum TChartPenStyle : std::uint8_t { cpsSolid, cpsDash, cpsDot, cpsDashDot, cpsDashDotDot, cpsClear };
enum TChartBrushStyle : std::uint8_t { cbsSolid, cbsClear };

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
