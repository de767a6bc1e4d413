#pragma once
// Font styles as settings and documents keep them: one bit per style.
#include <cstdint>

namespace mivo {

enum TFontStyle : std::uint8_t { fsBold = 0, fsItalic = 1, fsUnderline = 2, fsStrikeOut = 3 };

constexpr std::uint8_t FontStyleBit(TFontStyle s) { return static_cast<std::uint8_t>(1u << s); }

struct TFontStyles {
  std::uint8_t bits = 0;
  constexpr TFontStyles(std::uint8_t b = 0) : bits(b) {}
  constexpr bool Contains(TFontStyle s) const { return (bits >> s) & 1u; }
  void Include(TFontStyle s) { bits = static_cast<std::uint8_t>(bits | (1u << s)); }
  void Exclude(TFontStyle s) { bits = static_cast<std::uint8_t>(bits & ~(1u << s)); }
  constexpr bool Empty() const { return bits == 0; }
  bool operator==(const TFontStyles&) const = default;
  friend constexpr TFontStyles operator|(TFontStyles a, TFontStyles b) {
    return TFontStyles(static_cast<std::uint8_t>(a.bits | b.bits));
  }
};

}  // namespace mivo
