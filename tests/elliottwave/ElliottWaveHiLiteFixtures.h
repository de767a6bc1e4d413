#pragma once
// Price series with clear Elliott-wave shapes for the highlighter tests and
// the picture: weekday bars along a path of turning points, with a little
// deterministic noise.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/DateTime.h"
#include "core/SeriesData.h"

namespace mivo::test {

struct TLeg {
  int Bars;
  double To;
};

// Weekday bars from Start, the closes walking each leg in turn; Open is the
// previous close, High and Low spread around the bar.
inline std::unique_ptr<TSeriesData> WaveSeries(double From, const std::vector<TLeg>& Legs,
                                               TDateTime Start = EncodeDate(2022, 1, 3), std::uint32_t Seed = 11) {
  auto d = std::make_unique<TSeriesData>();
  d->AddFieldNames({"Open", "High", "Low", "Close", "Volume"});
  auto noise = [&] {
    Seed = Seed * 1103515245u + 12345u;
    return (static_cast<double>((Seed >> 8) & 0xFFFF) / 65535.0) - 0.5;
  };
  TDateTime day = Start;
  auto nextDay = [&] {
    do day += 1;
    while (DayOfWeek(day) == 1 || DayOfWeek(day) == 7);
  };
  double close = From;
  for (const TLeg& leg : Legs) {
    const double step = (leg.To - close) / leg.Bars;
    for (int i = 0; i < leg.Bars; ++i) {
      const double open = close;
      close = close + step + noise() * std::fabs(step) * 1.5;
      if (i == leg.Bars - 1) close = leg.To;
      const double spread = std::max(0.3, std::fabs(step));
      const double high = std::max(open, close) + spread * (0.3 + 0.2 * (noise() + 0.5));
      const double low = std::min(open, close) - spread * (0.3 + 0.2 * (noise() + 0.5));
      d->AddValues({open, high, low, close, 1000 + 10.0 * (i % 7)}, day);
      nextDay();
    }
  }
  d->First();
  return d;
}

// A rise in five waves, its A-B-C correction, and a second smaller rise.
inline std::vector<TLeg> UpwardCount() {
  return {{60, 90},  {50, 130}, {30, 114}, {70, 185}, {35, 160}, {45, 205}, {35, 170},
          {25, 188}, {35, 150}, {35, 172}, {20, 162}, {30, 196}};
}
// The mirror image: a fall in five waves and its correction.
inline std::vector<TLeg> DownwardCount() {
  std::vector<TLeg> legs = UpwardCount();
  for (TLeg& l : legs) l.To = 300 - l.To;
  return legs;
}

}  // namespace mivo::test
