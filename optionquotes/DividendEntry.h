#pragma once
// The dividend entry dialog without its widgets: the amount's text both ways
// and whether a security already has a dividend on a day.
#include <string>

#include "base/DateTime.h"
#include "core/SymbolListUnit.h"

namespace mivo {

// Every "$" removed; 0 unless the rest is a plain decimal number (digits,
// at most one ".", "-" only first).
double DividendAmountOfText(const std::string& Text);
// "$0.00####".
std::string DividendAmountText(double Amount);
// Through the symbols database; false without one.
bool DividendExists(const TSymbolRec& Security, TDateTime ExDate);

}  // namespace mivo
