#include "research/GannEmblem.h"

#include <cmath>

#include "base/Formatting.h"
#include "drawingtools/SunPosition.h"

namespace mivo {

TGannPoint GannAnglePoint(TGannPoint Centre, int Radius, double Angle) {
  const double phi = (Angle + 270) * 2 * M_PI / 360;
  // nearbyint rounds halves to even in the default rounding mode.
  return {Centre.X + static_cast<int>(std::nearbyint(std::cos(phi) * Radius)),
          Centre.Y + static_cast<int>(std::nearbyint(std::sin(phi) * Radius))};
}

std::string GannEmblemJobTitle(TDateTime Start) {
  return "Gann Emblem Forecasting Tool - " + FormatDateTime("ddddd", Start);
}

TGannEmblemPage LayOutGannEmblem(int W, int H, TDateTime Start, const std::string& Footer,
                                 const TGannTextMetrics& m) {
  TGannEmblemPage page;
  page.Width = W;
  page.Height = H;
  page.Title = "Gann Emblem Forecasting Tool";
  page.TitleAt = {(W - m.TitleWidth(page.Title)) / 2, 100};
  int y0 = 20 + m.TitleHeight("A");

  page.Footer = Footer;
  page.FooterAt = {W - m.TextWidth(Footer) - 50, H - m.TextHeight(Footer) - 40};
  const int th = m.TextHeight("A");
  y0 += 6 * th;
  // Room for a date and time label on either side of the circle.
  const int x0 = 20 + m.TextWidth(" 00/00/0000 00:00:00 MM");

  page.CircleLeft = x0;
  page.CircleTop = y0;
  page.CircleRight = W - x0;
  page.CircleBottom = y0 + W - 2 * x0;
  page.Radius = (W - 2 * x0) / 2;
  page.Centre = {x0 + page.Radius, y0 + page.Radius};
  for (int a : kGannSquareAngles) page.Square.push_back(GannAnglePoint(page.Centre, page.Radius, a));
  for (int a : kGannTriangleAngles) page.Triangle.push_back(GannAnglePoint(page.Centre, page.Radius, a));

  for (int a : kGannLabelAngles) {
    const TGannPoint p = GannAnglePoint(page.Centre, page.Radius, a);
    const std::string degrees = IntToStr(a) + "\u00B0";
    int tw = m.TextWidth(degrees);
    TGannPoint at;
    if (a == 0) at = {p.X - tw / 2, p.Y - 2 * th - 20};
    else if (a < 180) at = {p.X + 40, p.Y - th};
    else if (a == 180) at = {p.X - tw / 2, p.Y + 20};
    else if (a == 360) at = {p.X - tw / 2, p.Y - 4 * th - 20};
    else at = {p.X - tw - 40, p.Y - th};
    page.Degrees.push_back({a, degrees, at});

    // DateTimeToStr leaves the time out at midnight.
    const std::string date = DateTimeToStr(SunAngleDate(Start, a));
    tw = m.TextWidth(date);
    if (a == 0) at = {p.X - tw / 2, p.Y - th - 20};
    else if (a < 180) at = {p.X + 40, p.Y};
    else if (a == 180) at = {p.X - tw / 2, p.Y + th + 20};
    else if (a == 360) at = {p.X - tw / 2, p.Y - 3 * th - 20};
    else at = {p.X - tw - 40, p.Y};
    page.Dates.push_back({a, date, at});
  }
  return page;
}

}  // namespace mivo
