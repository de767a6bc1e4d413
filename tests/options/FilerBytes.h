#pragma once
// Object-filer documents spelled out byte by byte, for fixtures that must
// not come from the code under test.
#include <cstdint>
#include <cstring>
#include <string>

namespace mivo::test {

class FilerBytes {
public:
  // Signature, file type and version.
  FilerBytes(const std::string& fileType, double version) {
    Text("ObjectFiler1.0");
    Text(fileType);
    Extended(version);
    Byte(1);  // the top-level objects
  }
  FilerBytes& Begin(const std::string& name) {
    Text(name);
    Byte(1);  // properties
    inProperties_ = true;
    return *this;
  }
  // Closes the property list; children follow until End.
  FilerBytes& Children() {
    Byte(0);
    Byte(1);
    inProperties_ = false;
    return *this;
  }
  FilerBytes& End() {
    if (inProperties_) Children();
    Byte(0);
    return *this;
  }
  FilerBytes& Str(const std::string& name, const std::string& value) {
    Prop(name, 4);
    Text(value);
    return *this;
  }
  FilerBytes& Int(const std::string& name, std::int32_t value) {
    Prop(name, 3);
    Byte(4);
    for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    return *this;
  }
  // As the writer stores integers: the smallest of the 8, 16 and 32-bit tags.
  FilerBytes& SmallInt(const std::string& name, std::int32_t value) {
    Prop(name, 3);
    const int size = value >= -128 && value <= 127 ? 1 : value >= -32768 && value <= 32767 ? 2 : 4;
    Byte(size == 1 ? 2 : size == 2 ? 3 : 4);
    for (int i = 0; i < size; ++i) Byte(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    return *this;
  }
  FilerBytes& Bool(const std::string& name, bool value) {
    Prop(name, 0);
    Byte(value ? 9 : 8);
    return *this;
  }
  FilerBytes& Float(const std::string& name, double value) {
    Prop(name, 1);
    Extended(value);
    return *this;
  }
  // Ends the document.
  std::string Done() {
    Byte(0);
    return bytes_;
  }
  const std::string& SoFar() const { return bytes_; }

private:
  void Byte(std::uint8_t b) { bytes_.push_back(static_cast<char>(b)); }
  void Text(const std::string& s) {
    Byte(6);
    Byte(static_cast<std::uint8_t>(s.size()));
    bytes_ += s;
  }
  void Prop(const std::string& name, std::uint8_t kind) {
    Text(name);
    Byte(2);
    Byte(kind);
  }
  // vaExtended and the 80-bit value, little-endian.
  void Extended(double v) {
    Byte(5);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    std::uint64_t mantissa = 0;
    std::uint16_t exponent = 0;
    if (v != 0) {
      exponent = static_cast<std::uint16_t>(((bits >> 52) & 0x7FF) - 1023 + 16383);
      mantissa = (std::uint64_t{1} << 63) | ((bits & ((std::uint64_t{1} << 52) - 1)) << 11);
    }
    exponent |= static_cast<std::uint16_t>((bits >> 63) << 15);
    for (int i = 0; i < 8; ++i) Byte(static_cast<std::uint8_t>(mantissa >> (8 * i)));
    Byte(static_cast<std::uint8_t>(exponent));
    Byte(static_cast<std::uint8_t>(exponent >> 8));
  }
  std::string bytes_;
  bool inProperties_ = false;
};

}  // namespace mivo::test
