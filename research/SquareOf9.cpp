#include "research/SquareOf9.h"

#include <cmath>

#include "research/TurningPointWalk.h"

namespace mivo {

std::vector<TSquarePoint> SquareOf9Spiral(int Maximum) {
  std::vector<TSquarePoint> cells;
  if (Maximum <= 0) return cells;
  cells.reserve(static_cast<std::size_t>(Maximum));
  int x = 0, y = 0, direction = 1, run = 2, step = 1;
  for (int n = 1; n <= Maximum; ++n) {
    cells.push_back({x, y});
    switch (direction) {
      case 1: --x; break;
      case 2: --y; break;
      case 3: ++x; break;
      default: ++y; break;
    }
    if (++step == run) {
      if (direction == 2 || direction == 4) ++run;
      step = 1;
      direction = direction == 4 ? 1 : direction + 1;
    }
  }
  return cells;
}

TSquarePoint WheelPoint(TSquarePoint Centre, double Radius, double Angle, double Rotation) {
  const double phi = (Angle + 270 + Rotation) * 2 * M_PI / 360;
  return {Centre.X + RoundHalfEven(std::cos(phi) * Radius), Centre.Y + RoundHalfEven(std::sin(phi) * Radius)};
}

const std::array<TOverlayLine, 10>& SquareOf9OverlayLines() {
  static const std::array<TOverlayLine, 10> lines = {{{0, clRed, 2, false},
                                                      {45, clRed, 1, false},
                                                      {90, clRed, 2, true},
                                                      {135, clRed, 1, false},
                                                      {144, clBlue, 1, true},
                                                      {180, clRed, 2, false},
                                                      {216, clBlue, 1, true},
                                                      {225, clRed, 1, false},
                                                      {270, clRed, 2, true},
                                                      {315, clRed, 1, false}}};
  return lines;
}

int BullWheelDegree(int Longitude) {
  int a = Longitude - 90;
  return a < 0 ? a + 360 : a;
}

int BearWheelDegree(int Longitude) { return std::abs(360 - Longitude) + 90; }

double SquareOf9Multiplier(double DecimalPlaces, TDecimalDirection Direction) {
  if (!(DecimalPlaces > 0)) return 1;
  const double p = std::pow(10.0, DecimalPlaces);
  return Direction == ddToTheRight ? p : 1 / p;
}

void RebuildSquareOf9Marks(TSeriesData* TurningPoints, double Multiplier, TSquareOf9Marks& Marks) {
  Marks.clear();
  ForEachTurningPoint(TurningPoints, [&](bool High, int Level, double Value) {
    const double n = std::trunc(Value * Multiplier);
    if (!(n >= 0) || n > 9e18) return;
    std::uint8_t& flags = Marks[static_cast<long long>(n)];
    if (High) flags |= kNineHigh;  // never cleared: a number hit by both counts as high
    flags |= static_cast<std::uint8_t>(1 << Level);
  });
}

TRingTick SquareOf9RingTick(int Wheel) {
  if (Wheel % 45 == 0) return {15, 8, true, true, true};
  if (Wheel % 15 == 0) return {12, 7, false, true, true};
  return {5, 6, false, false, Wheel % 2 == 0};
}

TSquarePoint SquareOf9LabelAt(int w, TSquarePoint P, TSquarePoint Q, int tw, int th) {
  const bool m15 = w % 15 == 0;
  const int x15 = m15 ? Q.X : P.X, y15 = m15 ? Q.Y : P.Y;
  if (w == 0 || w == 360) return {P.X - tw / 2, P.Y - 2 * th - 4};
  if ((w >= 1 && w <= 44) || (w >= 361 && w <= 450)) return m15 ? TSquarePoint{Q.X + 4, Q.Y - th} : TSquarePoint{P.X + 4, P.Y - th};
  if (w == 45) return {P.X + 14, P.Y - th - 8};
  if (w <= 89) return {x15 + 4, P.Y - th};
  if (w == 90) return {Q.X + 4, P.Y - th / 2};
  if (w <= 134) return {x15 + 4, P.Y + 3};
  if (w == 135) return {P.X + 14, P.Y + 5};
  if (w <= 179) return {P.X + 4, y15 + 3};
  if (w == 180) return {P.X - tw / 2, P.Y + th + 2};
  if (w <= 224) return {P.X - tw - 4, y15 + 3};
  if (w == 225) return {P.X - tw - 14, P.Y + 5};
  if (w <= 269) return {x15 - tw - 4, P.Y + 3};
  if (w == 270) return {P.X - tw - 16, P.Y - th / 2};
  if (w <= 314) return {x15 - tw - 4, P.Y - th};
  if (w == 315) return {P.X - tw - 14, P.Y - th - 8};
  return m15 ? TSquarePoint{Q.X - tw - 4, Q.Y - th} : TSquarePoint{P.X - tw - 4, P.Y - th};
}

}  // namespace mivo
