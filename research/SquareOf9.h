#pragma once
// Gann's square of nine: the numbers 1 to a maximum in a square spiral
// around 1, an overlay of angle lines, a square and a triangle, a ring of
// calendar dates placed by the sun, and turning-point marks on the numbers.
// Wheel degrees run clockwise from the top: degree w lies at (w + 270)
// degrees on the screen (y downwards).
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "base/Colors.h"
#include "base/Formatting.h"

namespace mivo {

class TSeriesData;

struct TSquarePoint {
  int X = 0, Y = 0;
  bool operator==(const TSquarePoint&) const = default;
};

// The cell of each number 1..Maximum, in cells from 1 (x right, y down):
// 2 left of 1, 3 above 2, 4 above 1, 5 upper right, 6 right, ...
std::vector<TSquarePoint> SquareOf9Spiral(int Maximum);

// Screen point at wheel degree Angle (plus Rotation) and Radius from Centre.
TSquarePoint WheelPoint(TSquarePoint Centre, double Radius, double Angle, double Rotation = 0);

struct TOverlayLine {
  int Angle;
  TColor Colour;
  int Width;
  bool Dashed;
};
const std::array<TOverlayLine, 10>& SquareOf9OverlayLines();
inline constexpr std::array<int, 4> kSquareOf9SquareAngles = {0, 90, 180, 270};
inline constexpr std::array<int, 3> kSquareOf9TriangleAngles = {0, 120, 240};

// Bull wheel degree of a sun longitude (L − 90, plus 360 when negative) and
// bear wheel degree (|360 − L| + 90).
int BullWheelDegree(int Longitude);
int BearWheelDegree(int Longitude);

enum TDecimalDirection { ddToTheLeft, ddToTheRight };
enum : std::uint8_t { kNinePrimary = 1, kNineSecondary = 2, kNineTertiary = 4, kNineHigh = 8 };
// Kept by number in a sparse map: a price with many decimals to the right
// costs one entry; a negative number marks nothing.
using TSquareOf9Marks = std::map<long long, std::uint8_t>;
double SquareOf9Multiplier(double DecimalPlaces, TDecimalDirection Direction);
void RebuildSquareOf9Marks(TSeriesData* TurningPoints, double Multiplier, TSquareOf9Marks& Marks);

// The label of a date-ring tick: kind by wheel degree.
struct TRingTick {
  int Length;      // 15, 12 or 5
  int FontSize;    // 8 bold, 7, 6
  bool Bold;
  bool MonthDay;   // "mmm d", else "d"
  bool Labelled;   // a multiple of 15 or even
};
TRingTick SquareOf9RingTick(int Wheel);
// The top-left corner of a label of width Tw and height Th at wheel degree
// Wheel, with P on the circle and Q at the tick's end.
TSquarePoint SquareOf9LabelAt(int Wheel, TSquarePoint P, TSquarePoint Q, int Tw, int Th);

}  // namespace mivo
