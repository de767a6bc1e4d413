#pragma once
// Registry reads that answer the caller's default instead of failing.
#include <cstdint>
#include <string>

#include "base/Colors.h"
#include "core/FontStyles.h"
#include "platform/Registry.h"

namespace mivo {


// Each read answers the default when the value does not exist under the open
// key or cannot be read as that type; none of them raises. Opening the key
// is the caller's business.
class TExtRegistry : public platform::TRegistry {
public:
  using TRegistry::TRegistry;

  bool ReadBoolDef(const std::string& Name, bool Default);
  std::int32_t ReadIntegerDef(const std::string& Name, std::int32_t Default);
  double ReadFloatDef(const std::string& Name, double Default);
  std::string ReadStringDef(const std::string& Name, const std::string& Default);
  // A text holding a colour name ("clRed") or a number ("$000000FF", "255").
  TColor ReadColorDef(const std::string& Name, TColor Default);
  // A text "", "Bold", "Italic" or "Bold;Italic" (names ignoring case); any
  // other text is no style. The default only for a missing or unreadable value.
  TFontStyles ReadFontStyleDef(const std::string& Name, TFontStyles Default);
};

}  // namespace mivo
