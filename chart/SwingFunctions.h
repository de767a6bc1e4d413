#pragma once
// Turns a price series into swings: alternating up and down legs, each one
// dated record of its low, its high and its length. Three rule sets: one
// period (every higher high turns the swing up), n periods (n directional
// bars in a row are needed) and points (a move of a fixed size is needed).
#include <cstdint>

#include "core/SeriesData.h"

namespace mivo {

// How a bar stands against the bar before it.
enum TSwingBarClass : std::uint8_t {
  sbcUp = 0,           // higher high, low not lower
  sbcDown = 1,         // high not higher, lower low
  sbcOutside = 2,      // higher high and lower low
  sbcInside = 3,       // lower high and higher low
  sbcInsideEdge = 4,   // every other case: an equal high or low inside the previous range
};

class TSwingFunctions {
public:
  TSwingFunctions() = delete;

  // Source columns "High", "Low", "Open", "Close" (a missing one reads 0);
  // the destination's first four columns are "Direction", "Low", "High",
  // "Periods". BarsBack > 0 starts that many records before the last one.
  static void CalculateSwings(int Periods, TSeriesData* Source, TSeriesData* Destination, bool UseCloseOfOutsideDay,
                              bool GannsException, int BarsBack);
  static void CalculatePointSwings(TSeriesData* Source, TSeriesData* Destination, double Points, int BarsBack);
  static TSwingBarClass ClassifyBar(double PreviousHigh, double PreviousLow, double High, double Low);
};

}  // namespace mivo
