#include "core/ExtRegistry.h"

#include "base/Formatting.h"
#include "platform/ColorText.h"

namespace mivo {

namespace {

template <typename T, typename Read>
T ReadOr(TExtRegistry& reg, const std::string& name, T def, Read read) {
  if (!reg.ValueExists(name)) return def;
  try {
    return read();
  } catch (const std::exception&) {
    return def;
  }
}

}  // namespace

bool TExtRegistry::ReadBoolDef(const std::string& Name, bool Default) {
  return ReadOr(*this, Name, Default, [&] { return ReadBool(Name); });
}

std::int32_t TExtRegistry::ReadIntegerDef(const std::string& Name, std::int32_t Default) {
  return ReadOr(*this, Name, Default, [&] { return ReadInteger(Name); });
}

double TExtRegistry::ReadFloatDef(const std::string& Name, double Default) {
  return ReadOr(*this, Name, Default, [&] { return ReadFloat(Name); });
}

std::string TExtRegistry::ReadStringDef(const std::string& Name, const std::string& Default) {
  return ReadOr(*this, Name, Default, [&] { return ReadString(Name); });
}

TColor TExtRegistry::ReadColorDef(const std::string& Name, TColor Default) {
  return ReadOr(*this, Name, Default, [&] { return platform::StringToColor(ReadString(Name)); });
}

TFontStyles TExtRegistry::ReadFontStyleDef(const std::string& Name, TFontStyles Default) {
  return ReadOr(*this, Name, Default, [&]() -> TFontStyles {
    const std::string text = ReadString(Name);
    if (SameText(text, "Bold")) return FontStyleBit(fsBold);
    if (SameText(text, "Italic")) return FontStyleBit(fsItalic);
    if (SameText(text, "Bold;Italic")) return static_cast<std::uint8_t>(FontStyleBit(fsBold) | FontStyleBit(fsItalic));
    return TFontStyles();
  });
}

}  // namespace mivo
