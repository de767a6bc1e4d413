#pragma once
// How a "MIVO Int" file stores texts and values: texts in fixed areas in
// Windows-1252, price values by their field's type.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "base/TextCodec.h"

namespace mivo {

namespace detail {

// Text into a fixed area of the file: Windows-1252, cut to `chars`, zero-filled behind.
inline void PutText(char* area, std::size_t areaSize, std::size_t chars, const std::string& text) {
  const std::string bytes = Utf8ToCp1252(text);
  std::memset(area, 0, areaSize);
  std::memcpy(area, bytes.data(), std::min(bytes.size(), std::min(chars, areaSize)));
}

inline std::string GetText(const char* area, std::size_t areaSize) {
  std::size_t n = 0;
  while (n < areaSize && area[n] != 0) ++n;
  return Cp1252ToUtf8(std::string_view(area, n));
}

inline std::int64_t TruncToInt64(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

inline void EncodeValue(std::uint8_t Type, double Value, std::uint8_t* Bytes) {
  switch (Type) {
    case 0:
    case 1:
      Bytes[0] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(TruncToInt64(Value)));
      break;
    case 2: {
      std::int64_t t = TruncToInt64(Value);
      if (Value - static_cast<double>(t) > 0 && t < std::numeric_limits<std::int64_t>::max()) ++t;
      const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(t)));
      std::memcpy(Bytes, &v, 4);
      break;
    }
    case 3:
    case 4:
      std::memcpy(Bytes, &Value, 8);
      break;
    case 5: {
      // Nearest, halves to even (the default rounding mode).
      const std::int64_t v = TruncToInt64(std::nearbyint(Value));
      std::memcpy(Bytes, &v, 8);
      break;
    }
    default:
      break;
  }
}

inline double DecodeValue(std::uint8_t Type, const std::uint8_t* Bytes) {
  switch (Type) {
    case 0:
    case 1:
      return Bytes[0];
    case 2: {
      std::int32_t v;
      std::memcpy(&v, Bytes, 4);
      return v;
    }
    case 3:
    case 4: {
      double v;
      std::memcpy(&v, Bytes, 8);
      return v;
    }
    case 5: {
      std::int64_t v;
      std::memcpy(&v, Bytes, 8);
      return static_cast<double>(v);
    }
    default:
      return 0;
  }
}

}  // namespace detail

// A value into a field's stored bytes and back (widths by FieldTypeWidth).
inline void EncodeFieldValue(std::uint8_t Type, double Value, std::uint8_t* Bytes) { detail::EncodeValue(Type, Value, Bytes); }
inline double DecodeFieldValue(std::uint8_t Type, const std::uint8_t* Bytes) { return detail::DecodeValue(Type, Bytes); }

}  // namespace mivo
