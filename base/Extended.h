#pragma once
// 80-bit x87 extended floats as stored in files, converted bit by bit to and
// from double (no reliance on long double).
#include <array>
#include <cstdint>

namespace mivo {

using Extended80 = std::array<std::uint8_t, 10>;  // little-endian: 8 mantissa bytes, 2 sign/exponent bytes

double ExtendedToDouble(const std::uint8_t* bytes10);
inline double ExtendedToDouble(const Extended80& e) { return ExtendedToDouble(e.data()); }
Extended80 DoubleToExtended(double value);

}  // namespace mivo
