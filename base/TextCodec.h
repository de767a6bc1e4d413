#pragma once
// Text is UTF-8 in memory; files and tables that hold single-byte text in the
// system code page are Windows-1252, converted here and nowhere else.
#include <string>
#include <string_view>

namespace mivo {

std::string Cp1252ToUtf8(std::string_view bytes);
// Characters with no Windows-1252 form become '?'. Invalid UTF-8 bytes are
// taken as Windows-1252 bytes already (so already-converted text survives).
std::string Utf8ToCp1252(std::string_view text);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace mivo
