#include "fundamentals/FundamentalRequestLength.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace mivo {

bool ReadRequestLength(const std::string& Text, int& Value) {
  const auto first = Text.find_first_not_of(" \t\r\n\v\f");
  const std::string text =
      first == std::string::npos ? std::string() : Text.substr(first, Text.find_last_not_of(" \t\r\n\v\f") - first + 1);
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno == ERANGE || v < INT_MIN / 12 || v > INT_MAX / 12) return false;
  Value = static_cast<int>(v);
  return true;
}

int RequestLengthMonths(int Number, const std::string& Unit) { return Unit == "Years" ? Number * 12 : Number; }

}  // namespace mivo
