#pragma once
// How far back a custom fundamentals request reaches: a whole number of
// months or years as the user types it.
#include <string>

namespace mivo {

// A whole number (blanks around it allowed) small enough to count in months
// when it counts years; false for anything else.
bool ReadRequestLength(const std::string& Text, int& Value);
// The months of Number in Unit ("Years" or months).
int RequestLengthMonths(int Number, const std::string& Unit);

}  // namespace mivo
