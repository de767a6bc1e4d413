#pragma once
// Colour texts as the program writes them: names such as "clWhite" or "$"
// followed by eight hex digits (0x00BBGGRR; system colours negative).
#include <string>

#include "base/Colors.h"

namespace mivo::platform {

// The colour's name when it has one, else "$" and eight upper-case hex digits.
std::string ColorToString(TColor color);
// A name (compared ignoring case) or an integer text ("$00EEEAE3", "0x..", decimal).
// Raises EConvertError "'<text>' is not a valid integer value" otherwise.
TColor StringToColor(const std::string& text);

bool ColorToIdent(TColor color, std::string& ident);
bool IdentToColor(const std::string& ident, TColor& color);

// The class library's integer text conversion: decimal with an optional sign,
// or hexadecimal after "$", "0x" or "x". False when the text is not a number
// that fits in 32 bits.
bool TryStrToInt(const std::string& text, int& value);

}  // namespace mivo::platform
