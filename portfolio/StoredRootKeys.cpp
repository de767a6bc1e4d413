#include "portfolio/StoredRootKeys.h"

#include <cstdint>
#include <cstring>

#include "base/Formatting.h"

namespace mivo {

namespace {

constexpr std::size_t kCodedStart = 5;      // characters of the key kept in front
constexpr std::size_t kCodedDigits = 9;     // base-36 digits of the check code
constexpr char kBase36[] = "0123456789abcdefghijklmnopqrstuvwxyz";
static_assert(kCodedStart + 1 + kCodedDigits == kRootKeyWidth);

std::string TrimmedShortKey(const TSymbolRec& symbol) {
  std::string key = SymbolRecToShortKey(symbol);
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

// 64-bit FNV-1a of the whole key.
std::uint64_t KeyCode(const std::string& key) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : key) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

std::string StoredRootKey(const TSymbolRec& symbol) {
  // A record read back from a coded key stands for the key it was read from.
  if (symbol.Exchange.empty() && symbol.Occurrence == 0 && IsCodedRootKey(symbol.Symbol)) return symbol.Symbol;
  const std::string key = TrimmedShortKey(symbol);
  if (key.size() <= kRootKeyWidth) return key;
  std::string coded = key.substr(0, kCodedStart) + "~";
  std::uint64_t code = KeyCode(key);
  std::string digits(kCodedDigits, '0');
  for (std::size_t i = kCodedDigits; i-- > 0; code /= 36) digits[i] = kBase36[code % 36];
  return coded + digits;
}

std::string CutRootKey(const TSymbolRec& symbol) {
  std::string key = TrimmedShortKey(symbol);
  if (key.size() <= kRootKeyWidth) return key;
  key.resize(kRootKeyWidth);
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

bool IsCodedRootKey(const std::string& text) {
  if (text.size() != kRootKeyWidth || text[kCodedStart] != '~') return false;
  for (std::size_t i = kCodedStart + 1; i < text.size(); ++i)
    if (!std::strchr(kBase36, text[i]) || text[i] == 0) return false;
  // A key that fits ends in ";" and its occurrence, a number, which the code's
  // "~" and letters never are.
  return true;
}

bool RootKeysMatch(const TSymbolRec& a, const TSymbolRec& b) { return StoredRootKey(a) == StoredRootKey(b); }

void StoredRootKeyToSymbolRec(const std::string& text, TSymbolRec& rec) {
  ClearSymbolRec(rec);
  if (text.empty()) return;
  if (text.size() < kRootKeyWidth) {
    KeyToSymbolRec(text, rec);
    return;
  }
  if (IsCodedRootKey(text)) {
    rec.Symbol = text;
    return;
  }
  const auto first = text.find(';');
  rec.Symbol = text.substr(0, first);
  if (first == std::string::npos) return;
  const auto second = text.find(';', first + 1);
  rec.Exchange = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  if (second == std::string::npos) return;
  std::int64_t occurrence = 0;
  if (TryStrToInt(text.substr(second + 1), occurrence)) rec.Occurrence = static_cast<std::int32_t>(occurrence);
}

}  // namespace mivo
