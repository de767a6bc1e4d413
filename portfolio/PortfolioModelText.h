#pragma once
// What the portfolio model's sources share for the texts and whole numbers
// they show and the ids they read.
#include <cmath>
#include <cstdint>
#include <string>

#include "base/DateTime.h"
#include "base/Formatting.h"

namespace mivo::portfolio_text {

inline constexpr char kDash[] = "-";

inline std::int32_t Whole(double v) { return static_cast<std::int32_t>(std::trunc(v)); }
inline int Sign(double v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

inline std::string Num(const std::string& format, double v) { return FormatFloat(format, v); }
inline std::string ShortDate(TDateTime d) { return d == 0 ? std::string() : DateToStr(d); }

inline bool ParseID(const std::string& text, std::int32_t& id) {
  std::int64_t v = 0;
  if (!TryStrToInt(text, v)) return false;
  id = static_cast<std::int32_t>(v);
  return true;
}

}  // namespace mivo::portfolio_text
