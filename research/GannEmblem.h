#pragma once
// The page of the Gann emblem forecast: a circle with an inscribed square
// and triangle, whose key angles carry their degrees and the moments the sun
// will have moved that far along the ecliptic from a start moment. Angles run
// clockwise from the top of the emblem. Everything here is in the page's
// pixels, measured by the printer's fonts through TGannTextMetrics.
#include <functional>
#include <string>
#include <vector>

#include "base/DateTime.h"

namespace mivo {

struct TGannPoint {
  int X = 0, Y = 0;
  bool operator==(const TGannPoint&) const = default;
};

// Text measures in the font the page is printing with at that step.
struct TGannTextMetrics {
  std::function<int(const std::string&)> TitleWidth, TitleHeight;  // Arial 20
  std::function<int(const std::string&)> TextWidth, TextHeight;    // Arial 8
};

struct TGannLabel {
  int Angle = 0;
  std::string Text;
  TGannPoint At;  // top-left corner
};

struct TGannEmblemPage {
  int Width = 0, Height = 0;
  std::string Title;
  TGannPoint TitleAt;
  std::string Footer;
  TGannPoint FooterAt;
  int CircleLeft = 0, CircleTop = 0, CircleRight = 0, CircleBottom = 0;
  TGannPoint Centre;
  int Radius = 0;
  std::vector<TGannPoint> Square, Triangle;  // closed polygons
  std::vector<TGannLabel> Degrees, Dates;
};

inline constexpr int kGannSquareAngles[] = {0, 90, 180, 270, 360};
inline constexpr int kGannTriangleAngles[] = {0, 120, 240, 360};
inline constexpr int kGannLabelAngles[] = {0, 45, 90, 120, 135, 180, 225, 240, 270, 315, 360};

// The point of an angle on a circle (halves round to even).
TGannPoint GannAnglePoint(TGannPoint Centre, int Radius, double Angle);

// Lays out the page of a forecast from Start on a page of Width x Height
// pixels; Footer is printed at the bottom right.
TGannEmblemPage LayOutGannEmblem(int Width, int Height, TDateTime Start, const std::string& Footer,
                                 const TGannTextMetrics& Metrics);

// "Gann Emblem Forecasting Tool - " and the start date.
std::string GannEmblemJobTitle(TDateTime Start);

}  // namespace mivo
