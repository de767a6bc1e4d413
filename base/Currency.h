#pragma once
// Fixed-point money: the amount times 10000 in a 64-bit integer.
#include <cmath>
#include <cstdint>

namespace mivo {

using Currency = std::int64_t;

constexpr Currency kCurrencyScale = 10000;

inline double CurrencyToDouble(Currency c) { return static_cast<double>(c) / kCurrencyScale; }

// Rounds half away from zero to the nearest 1/10000, as the class library does
// when a float is stored in a currency value.
inline Currency DoubleToCurrency(double d) { return static_cast<Currency>(std::llround(d * kCurrencyScale)); }

}  // namespace mivo
