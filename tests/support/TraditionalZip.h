#pragma once
// Writes small zip archives whose entries are stored and encrypted with the
// traditional PKWARE scheme under a password the test chooses (an empty
// password stores them in the clear). Names are stored exactly as given, so
// a test can also build archives with unsafe names.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace mivo::test {

class TraditionalZip {
public:
  explicit TraditionalZip(std::string password = {}) : password_(std::move(password)) {}
  void Add(const std::string& name, const std::string& bytes) { entries_.push_back({name, bytes}); }

  void Write(const std::filesystem::path& file) const {
    std::string out, central;
    for (const auto& [name, bytes] : entries_) {
      const std::uint32_t crc = Crc(bytes);
      std::string data = bytes;
      const bool encrypted = !password_.empty();
      if (encrypted) {
        Keys k(password_);
        std::string header(12, '\0');
        for (int i = 0; i < 11; ++i) header[i] = static_cast<char>((i * 37 + 11) & 0xff);
        header[11] = static_cast<char>(crc >> 24);
        data = k.Encrypt(header);  // the header first: the keys run on
        data += k.Encrypt(bytes);
      }
      const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
      const std::uint16_t flags = encrypted ? 1 : 0;
      out += U32(0x04034b50) + U16(20) + U16(flags) + U16(0) + U16(0) + U16(0x5821) + U32(crc) +
             U32(static_cast<std::uint32_t>(data.size())) + U32(static_cast<std::uint32_t>(bytes.size())) +
             U16(static_cast<std::uint16_t>(name.size())) + U16(0) + name + data;
      central += U32(0x02014b50) + U16(20) + U16(20) + U16(flags) + U16(0) + U16(0) + U16(0x5821) + U32(crc) +
                 U32(static_cast<std::uint32_t>(data.size())) + U32(static_cast<std::uint32_t>(bytes.size())) +
                 U16(static_cast<std::uint16_t>(name.size())) + U16(0) + U16(0) + U16(0) + U16(0) + U32(0) +
                 U32(offset) + name;
    }
    const std::uint32_t at = static_cast<std::uint32_t>(out.size());
    const auto count = static_cast<std::uint16_t>(entries_.size());
    out += central + U32(0x06054b50) + U16(0) + U16(0) + U16(count) + U16(count) +
           U32(static_cast<std::uint32_t>(central.size())) + U32(at) + U16(0);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << out;
  }

private:
  static std::uint32_t CrcByte(std::uint32_t crc, std::uint8_t b) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    return crc;
  }
  static std::uint32_t Crc(const std::string& s) {
    std::uint32_t crc = 0xffffffffu;
    for (char c : s) crc = CrcByte(crc, static_cast<std::uint8_t>(c));
    return ~crc;
  }
  struct Keys {
    std::uint32_t k0 = 0x12345678, k1 = 0x23456789, k2 = 0x34567890;
    explicit Keys(const std::string& password) {
      for (char c : password) Update(static_cast<std::uint8_t>(c));
    }
    void Update(std::uint8_t c) {
      k0 = CrcByte(k0, c);
      k1 = (k1 + (k0 & 0xff)) * 134775813u + 1;
      k2 = CrcByte(k2, static_cast<std::uint8_t>(k1 >> 24));
    }
    std::string Encrypt(const std::string& plain) {
      std::string out(plain.size(), '\0');
      for (std::size_t i = 0; i < plain.size(); ++i) {
        const std::uint32_t t = (k2 | 2) & 0xffff;
        const auto p = static_cast<std::uint8_t>(plain[i]);
        out[i] = static_cast<char>(p ^ static_cast<std::uint8_t>((t * (t ^ 1)) >> 8));
        Update(p);
      }
      return out;
    }
  };
  static std::string U16(std::uint16_t v) { return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; }
  static std::string U32(std::uint32_t v) { return U16(static_cast<std::uint16_t>(v & 0xffff)) + U16(static_cast<std::uint16_t>(v >> 16)); }

  std::string password_;
  std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace mivo::test
