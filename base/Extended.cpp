#include "base/Extended.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace mivo {

double ExtendedToDouble(const std::uint8_t* b) {
  std::uint64_t mant = 0;
  for (int i = 7; i >= 0; --i) mant = (mant << 8) | b[i];
  const std::uint16_t se = static_cast<std::uint16_t>(b[8] | (b[9] << 8));
  const bool neg = (se & 0x8000) != 0;
  const int exp = se & 0x7FFF;
  double result;
  if (exp == 0 && mant == 0) {
    result = 0.0;
  } else if (exp == 0x7FFF) {
    // Infinity when the fraction below the integer bit is zero, else NaN.
    result = (mant << 1) == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
  } else {
    // value = mant * 2^(exp - 16383 - 63); ldexp rounds correctly into double's range,
    // producing subnormals or infinity where the value falls outside it.
    // Split the mantissa so no precision is lost before the final rounding.
    const int e = (exp == 0 ? 1 : exp) - 16383 - 63;
    const double hi = static_cast<double>(mant >> 11) * 2048.0;  // top 53 bits, exact
    const std::uint64_t lo = mant & 0x7FF;
    if (lo == 0) {
      result = std::ldexp(hi, e);
    } else {
      // Round to nearest even on the bits below double's precision.
      std::uint64_t top = mant >> 11;
      const std::uint64_t half = 0x400;
      if (lo > half || (lo == half && (top & 1))) ++top;
      result = std::ldexp(static_cast<double>(top), e + 11);
    }
  }
  return neg ? -result : result;
}

Extended80 DoubleToExtended(double value) {
  Extended80 out{};
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const bool neg = (bits >> 63) != 0;
  const int exp = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t frac = bits & 0xFFFFFFFFFFFFFull;
  std::uint16_t se = neg ? 0x8000 : 0;
  std::uint64_t mant = 0;
  if (exp == 0 && frac == 0) {
    // signed zero
  } else if (exp == 0x7FF) {
    se |= 0x7FFF;
    mant = 0x8000000000000000ull | (frac << 11);
    if (frac != 0) mant |= 0x4000000000000000ull;  // quiet NaN
  } else if (exp == 0) {
    // Subnormal double: normalise, extended has the range for it.
    int shift = std::countl_zero(frac) - 11;  // leading zeros within the 52-bit field
    mant = frac << (11 + shift);
    se |= static_cast<std::uint16_t>(1 - 1023 + 16383 - shift);
  } else {
    mant = 0x8000000000000000ull | (frac << 11);
    se |= static_cast<std::uint16_t>(exp - 1023 + 16383);
  }
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(mant >> (8 * i));
  out[8] = static_cast<std::uint8_t>(se & 0xFF);
  out[9] = static_cast<std::uint8_t>(se >> 8);
  return out;
}

}  // namespace mivo
