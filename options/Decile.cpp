#include "options/Decile.h"

#include <cmath>

#include "base/DateTime.h"
#include "core/SeriesData.h"
#include "indicators/MIVOIndicator.h"

namespace mivo {

namespace {
void QuickSort(std::vector<double>& v, int lo, int hi) {
  while (lo < hi) {
    const double pivot = v[static_cast<std::size_t>(lo + (hi - lo) / 2)];
    int i = lo, j = hi;
    while (i <= j) {
      while (v[static_cast<std::size_t>(i)] < pivot) ++i;
      while (v[static_cast<std::size_t>(j)] > pivot) --j;
      if (i <= j) std::swap(v[static_cast<std::size_t>(i++)], v[static_cast<std::size_t>(j--)]);
    }
    // Recurse into the smaller half so the depth stays logarithmic.
    if (j - lo < hi - i) {
      QuickSort(v, lo, j);
      lo = i;
    } else {
      QuickSort(v, i, hi);
      hi = j;
    }
  }
}

template <std::size_t N>
int RankOf(const std::array<double, N>& bounds, double x) {
  for (int i = static_cast<int>(N) - 1; i >= 0; --i)
    if (bounds[static_cast<std::size_t>(i)] < x) return i + 1;
  return x == bounds[0] ? 1 : 0;
}
}  // namespace

void SortFloats(std::vector<double>& Values) {
  if (Values.size() > 1) QuickSort(Values, 0, static_cast<int>(Values.size()) - 1);
}

void TDecile::FillBoundaries(std::vector<double>& values) {
  Deciles.fill(0);
  Percentiles.fill(0);
  if (values.empty()) return;
  SortFloats(values);
  const std::size_t h = values.size() - 1;
  Deciles[0] = Percentiles[0] = values[0];
  for (std::size_t i = 1; i < 10; ++i) Deciles[i] = values[h * i / 10];
  for (std::size_t i = 1; i < 100; ++i) Percentiles[i] = values[h * i / 100];
}

void TDecile::CalcFromSeries(int Months, TSeriesData& Series) {
  std::vector<double> values;
  Series.Last();
  if (Series.RecordCount() > 0 && !Series.Bof()) {
    const int close = Series.IndexOfField("Close");
    LatestValue = Series.GetValue(close);
    const TDateTime start = IncMonth(Series.CurrentDate(), -Months);
    for (;;) {
      values.push_back(Series.GetValue(close));
      if (Series.CurrentDate() <= start) break;
      Series.Prior();
      if (Series.Bof()) break;
    }
  }
  FillBoundaries(values);
}

void TDecile::CalcFromValues(int Months, const TPlot& Plot) {
  std::vector<double> values;
  const TDateTime last = Plot.GetEndDate();
  const TDateTime start = IncMonth(last, -Months);
  const int first = DayNumber(Plot.GetStartDate());
  for (int day = DayNumber(last); day >= first; --day) {
    if (!Plot.HasValue(day)) continue;
    const double v = Plot.GetValue(day);
    if (values.empty()) LatestValue = v;
    values.push_back(v);
    if (day <= start) break;
  }
  FillBoundaries(values);
}

int TDecile::DecileOf(double Value) const { return RankOf(Deciles, Value); }
int TDecile::PercentileOf(double Value) const { return RankOf(Percentiles, Value); }

int TDecileList::Add(std::unique_ptr<TDecile> Item) {
  Items_.push_back(std::move(Item));
  return Count() - 1;
}

TDecile* TDecileList::GetDecile(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Items_[static_cast<std::size_t>(Index)].get();
}

}  // namespace mivo
