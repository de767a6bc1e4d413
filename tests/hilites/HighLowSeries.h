#pragma once
// Daily bars from given Highs and Lows for the highlighter tests.
#include <memory>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "core/SeriesData.h"

namespace mivo::test {

// Day i from 2024-01-01, a Monday.
inline double BarDay(int i) { return DayNumber(EncodeDate(2024, 1, 1)) + i; }

// One bar a day from BarDay(0); open = high, close = low.
inline std::unique_ptr<TSeriesData> HighLowSeries(const std::vector<std::pair<double, double>>& HighLow) {
  auto d = std::make_unique<TSeriesData>();
  d->AddFieldNames({"Open", "High", "Low", "Close"});
  for (std::size_t i = 0; i < HighLow.size(); ++i)
    d->AddValues({HighLow[i].first, HighLow[i].first, HighLow[i].second, HighLow[i].second},
                 BarDay(static_cast<int>(i)));
  return d;
}

}  // namespace mivo::test
