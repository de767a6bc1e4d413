#pragma once
// The option legs of a portfolio window priced through their underlyings.
#include "portfolio/PortfolioClasses.h"

namespace mivo {

// Each option leg whose contract names an underlying: the underlying is found
// or made in the program's list (its options not loaded), the contract takes
// the underlying's volatility and model values with Greeks, the leg its
// volatility. A leg read from its row first reads its contract's details; a
// leg that borrows a contract from the portfolio it was cloned from takes
// its own copy.
void LinkPortfolioOptions(TPortfolio& portfolio);

}  // namespace mivo
