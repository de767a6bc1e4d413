#pragma once
// The volatility skew window's rules: the days-to-expiry bucket of an expiry,
// the names of its series, the left axis over the plotted values and the
// bucket buttons kept in step with the ticked expiries.
#include <array>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "base/DateTime.h"

namespace mivo {

// Buckets: 2 "0-30", 3 "30-60", 4 "60-90", 5 "> 90".
enum TSkewBucket { sbNone = 0, sb0To30 = 2, sb30To60 = 3, sb60To90 = 4, sbOver90 = 5 };
TSkewBucket SkewBucketOf(std::int32_t ExpiryDay, std::int32_t Today);

// "C"/"P" + "P" (points) or "L" (line) + the expiry number.
std::string SkewSeriesName(bool Calls, bool Line, int ExpiryNumber);

// The left axis: minimum, maximum and increment 5 over the highest and
// lowest value shown (High starts at -1, Low at INT_MAX).
inline constexpr double kSkewNoHigh = -1;
inline constexpr double kSkewNoLow = INT_MAX;
struct TSkewAxis {
  double Minimum = 0, Maximum = 0, Increment = 5;
};
TSkewAxis SkewAxisOf(double High, double Low);

// Bucket button states after the expiries were ticked by hand: walking the
// expiries in order, each run of one bucket sets that bucket's button down
// exactly when every expiry of the run is ticked. Buckets without an expiry
// keep their state (nullopt). Index by TSkewBucket.
using TSkewButtonStates = std::array<std::optional<bool>, 6>;
TSkewButtonStates SyncedBucketButtons(const std::vector<TSkewBucket>& Buckets, const std::vector<bool>& Ticked);
// The ticks the buttons give: every expiry with "All" down, else those of a
// bucket whose button is down.
std::vector<bool> TicksOfBucketButtons(const std::vector<TSkewBucket>& Buckets, bool All,
                                       const std::array<bool, 6>& Down);

}  // namespace mivo
