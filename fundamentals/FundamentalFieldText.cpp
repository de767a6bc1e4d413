#include "fundamentals/FundamentalFieldText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mivo {

bool ShortNumberParts(const std::string& Text, std::string& Value, std::string& Unit) {
  Value.clear();
  Unit.clear();
  const char* begin = Text.c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  while (end && *end == ' ') ++end;
  if (Text.empty() || !end || end == begin || *end != '\0' || !std::isfinite(v)) return false;
  double shown = v;
  if (std::fabs(v) >= 1e9) {
    shown = v / 1e9;
    Unit = " b.";
  } else if (std::fabs(v) >= 1e6) {
    shown = v / 1e6;
    Unit = " m.";
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", shown);
  Value = buf;
  return true;
}

std::string ShortNumberText(const std::string& Text) {
  std::string value, unit;
  return ShortNumberParts(Text, value, unit) ? value + unit : Text;
}

std::string FieldText(const TFieldValue& Value) {
  if (const auto* i = std::get_if<std::int32_t>(&Value)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&Value)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", *d);
    return buf;
  }
  if (const auto* s = std::get_if<std::string>(&Value)) return *s;
  return {};
}

}  // namespace mivo
