#pragma once

namespace mivo {

// The portfolio windows and dialogs, each under the command that opens it, and
// the option links of a portfolio's trades.
void InstallPortfolioWindows();

}  // namespace mivo
