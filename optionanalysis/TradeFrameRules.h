#pragma once
// What the trade frame decides without drawing: the names of new strategies
// and the texts it shows. Its profit-line settings are read by
// ReadProfitLineSettings (optionquotes/ProfitLinesFile.h).
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "optionquotes/ProfitLinesFile.h"

namespace mivo {

// "Strategy " and one more than the largest number read after the first
// blank of each name (a name without a blank read whole; names whose rest is
// no number do not count).
std::string NextStrategyName(const std::vector<std::string>& names);

// The notice shown when a profit line is set to days before the earliest
// expiry while the selected strategy's expiry differs: line is from 0.
std::string DaysToExpiryNotice(int line, int days, std::int32_t selectedExpiry, std::int32_t earliestExpiry);

inline constexpr int kMaxStrategies = 6;

}  // namespace mivo
