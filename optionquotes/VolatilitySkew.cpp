#include "optionquotes/VolatilitySkew.h"

#include <algorithm>

namespace mivo {

TSkewBucket SkewBucketOf(std::int32_t ExpiryDay, std::int32_t Today) {
  if (ExpiryDay < Today + 30) return sb0To30;
  if (ExpiryDay < Today + 60) return sb30To60;
  if (ExpiryDay < Today + 90) return sb60To90;
  return sbOver90;
}

std::string SkewSeriesName(bool Calls, bool Line, int ExpiryNumber) {
  return std::string(Calls ? "C" : "P") + (Line ? "L" : "P") + std::to_string(ExpiryNumber);
}

TSkewAxis SkewAxisOf(double High, double Low) {
  TSkewAxis a;
  a.Maximum = High + 10;
  a.Minimum = std::max(0.0, (Low == kSkewNoLow ? High : Low) - 10);
  return a;
}

TSkewButtonStates SyncedBucketButtons(const std::vector<TSkewBucket>& Buckets, const std::vector<bool>& Ticked) {
  TSkewButtonStates states;
  std::size_t i = 0;
  while (i < Buckets.size()) {
    const TSkewBucket b = Buckets[i];
    bool all = true;
    std::size_t j = i;
    for (; j < Buckets.size() && Buckets[j] == b; ++j) all = all && j < Ticked.size() && Ticked[j];
    if (b >= 0 && b < static_cast<int>(states.size())) states[static_cast<std::size_t>(b)] = all;
    i = j;
  }
  return states;
}

std::vector<bool> TicksOfBucketButtons(const std::vector<TSkewBucket>& Buckets, bool All,
                                       const std::array<bool, 6>& Down) {
  std::vector<bool> ticks;
  for (TSkewBucket b : Buckets) ticks.push_back(All || (b >= 0 && b < 6 && Down[static_cast<std::size_t>(b)]));
  return ticks;
}

}  // namespace mivo
