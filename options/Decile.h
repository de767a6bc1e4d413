#pragma once
// Ranks a value against the last months of a series: the sorted values'
// 10 decile and 100 percentile boundaries.
#include <array>
#include <memory>
#include <vector>

namespace mivo {

class TSeriesData;
class TPlot;

// In-place quicksort, the middle element as pivot.
void SortFloats(std::vector<double>& Values);

class TDecile {
public:
  // The "Close" values of the last Months months of the series, counted back
  // from its last bar; the first bar on or before the start is included.
  void CalcFromSeries(int Months, TSeriesData& Series);
  // The plot's values by day over the same span.
  void CalcFromValues(int Months, const TPlot& Plot);
  // 0 below the lowest boundary, else 1 + the highest boundary below Value.
  int DecileOf(double Value) const;
  int PercentileOf(double Value) const;

  std::array<double, 10> Deciles{};
  std::array<double, 100> Percentiles{};
  double LatestValue = 0;

private:
  void FillBoundaries(std::vector<double>& Values);
};

class TDecileList {
public:
  int Add(std::unique_ptr<TDecile> Item);
  TDecile* GetDecile(int Index) const;  // nullptr out of range
  int Count() const { return static_cast<int>(Items_.size()); }

private:
  std::vector<std::unique_ptr<TDecile>> Items_;
};

}  // namespace mivo
