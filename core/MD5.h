#pragma once
// MD5 message digest (RFC 1321) of a text or a byte buffer held in memory, and
// the digest word the string hash index uses to pick a key's bucket.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mivo {

// The four state words; written to memory little-endian, in this order, they
// are the 16 bytes of the standard digest.
struct TMD5Digest {
  std::uint32_t A = 0;
  std::uint32_t B = 0;
  std::uint32_t C = 0;
  std::uint32_t D = 0;

  // The 16 digest bytes as 32 lower-case hexadecimal digits.
  std::string ToHex() const;
  bool operator==(const TMD5Digest&) const = default;
};

class TMD5 {
public:
  TMD5() = default;

  // The message is the text's bytes (no terminator).
  void SetInputText(std::string_view text);
  // The message is `length` bytes at `buffer`; the buffer must outlive CalculateDigest.
  void SetInputBuffer(const void* buffer, std::size_t length);
  void SetOutput(TMD5Digest* output) { output_ = output; }

  // Digests the selected input into the output record (when one is set) and
  // answers the digest.
  TMD5Digest CalculateDigest();

private:
  void Transform(const std::uint8_t* block);

  enum TInputKind { ikText, ikBuffer } inputKind_ = ikText;
  std::string inputText_;
  const std::uint8_t* inputBuffer_ = nullptr;
  std::size_t inputLength_ = 0;
  TMD5Digest* output_ = nullptr;
  std::uint32_t a_ = 0, b_ = 0, c_ = 0, d_ = 0;
};

// Word A of the digest of the text: its first four digest bytes read as a
// little-endian number.
std::uint32_t MD5DigestWord(std::string_view text);

}  // namespace mivo
