#include "core/MD5.h"

#include <cstring>

namespace mivo {

namespace {

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

inline std::uint32_t RotateLeft(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline std::uint32_t LoadLE(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

}  // namespace

std::string TMD5Digest::ToHex() const {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  for (std::uint32_t word : {A, B, C, D}) {
    for (int i = 0; i < 4; ++i) {
      std::uint8_t byte = std::uint8_t(word >> (8 * i));
      out += digits[byte >> 4];
      out += digits[byte & 15];
    }
  }
  return out;
}

void TMD5::SetInputText(std::string_view text) {
  inputKind_ = ikText;
  inputText_.assign(text);
}

void TMD5::SetInputBuffer(const void* buffer, std::size_t length) {
  inputKind_ = ikBuffer;
  inputBuffer_ = static_cast<const std::uint8_t*>(buffer);
  inputLength_ = buffer ? length : 0;
}

void TMD5::Transform(const std::uint8_t* block) {
  std::uint32_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = LoadLE(block + 4 * i);
  std::uint32_t a = a_, b = b_, c = c_, d = d_;
  for (int i = 0; i < 64; ++i) {
    std::uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) & 15;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) & 15;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) & 15;
    }
    std::uint32_t next = b + RotateLeft(a + f + kSine[i] + m[g], kShift[i]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  a_ += a;
  b_ += b;
  c_ += c;
  d_ += d;
}

TMD5Digest TMD5::CalculateDigest() {
  const std::uint8_t* data;
  std::size_t length;
  if (inputKind_ == ikText) {
    data = reinterpret_cast<const std::uint8_t*>(inputText_.data());
    length = inputText_.size();
  } else {
    data = inputBuffer_;
    length = inputLength_;
  }
  a_ = 0x67452301;
  b_ = 0xefcdab89;
  c_ = 0x98badcfe;
  d_ = 0x10325476;

  std::size_t whole = length - length % 64;
  for (std::size_t offset = 0; offset < whole; offset += 64) Transform(data + offset);

  // The tail, the 0x80 marker, zeros up to 56 mod 64 and the bit length.
  std::uint8_t tail[128] = {};
  std::size_t rest = length - whole;
  if (rest) std::memcpy(tail, data + whole, rest);
  tail[rest] = 0x80;
  std::size_t tailLength = rest < 56 ? 64 : 128;
  std::uint64_t bits = std::uint64_t(length) * 8;
  for (int i = 0; i < 8; ++i) tail[tailLength - 8 + i] = std::uint8_t(bits >> (8 * i));
  Transform(tail);
  if (tailLength == 128) Transform(tail + 64);

  TMD5Digest digest{a_, b_, c_, d_};
  if (output_) *output_ = digest;
  return digest;
}

std::uint32_t MD5DigestWord(std::string_view text) {
  TMD5 md5;
  md5.SetInputBuffer(text.data(), text.size());
  return md5.CalculateDigest().A;
}

}  // namespace mivo
