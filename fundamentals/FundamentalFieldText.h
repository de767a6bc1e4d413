#pragma once
// The texts the fundamental grids, boxes and statements show for stored values.
#include <string>

#include "fundamentals/MemoryData.h"

namespace mivo {

// Large numbers shortened: at least a million " m.", at least a billion
// " b.", the number "%.3f" before the unit. Value gets the number, Unit the
// unit (empty below a million); false for a text that is no number.
bool ShortNumberParts(const std::string& Text, std::string& Value, std::string& Unit);
// The number and its unit as one text; a text that is no number stays as it is.
std::string ShortNumberText(const std::string& Text);
// A field value as text: whole numbers plain, floats with their shortest
// exact form, texts as they are, null empty.
std::string FieldText(const TFieldValue& Value);

}  // namespace mivo
