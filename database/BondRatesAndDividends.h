#pragma once
// The dividends of a symbol with its dividend yield, and the interest-rate
// curves by country, as the symbols database reads and writes them and the
// option pricing and the rate windows use them.
#include "core/BondRates.h"
#include "core/Dividends.h"
