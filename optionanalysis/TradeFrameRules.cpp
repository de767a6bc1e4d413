#include "optionanalysis/TradeFrameRules.h"

#include <algorithm>

#include "base/Formatting.h"

namespace mivo {

std::string NextStrategyName(const std::vector<std::string>& names) {
  std::int64_t largest = 0;
  for (const std::string& name : names) {
    const std::size_t blank = name.find(' ');
    const std::string rest = Trim(blank == std::string::npos ? name : name.substr(blank + 1));
    std::int64_t n = 0;
    if (TryStrToInt(rest, n)) largest = std::max(largest, n);
  }
  return "Strategy " + std::to_string(largest + 1);
}

std::string DaysToExpiryNotice(int line, int days, std::int32_t selectedExpiry, std::int32_t earliestExpiry) {
  return "Please note that you are setting profit line " + std::to_string(line + 1) + " to represent " +
         std::to_string(days) + " days to the earliest expiry date\r\rThis will correspond to " +
         std::to_string(days + selectedExpiry - earliestExpiry) + " days to expiry for the selected strategy";
}

}  // namespace mivo
