#pragma once
// Installs every entry dialog of this folder beyond the Buy/Sell one, in
// front of the portfolio dialog provider.

namespace mivo {

void InstallPortfolioEntryDialogs();

}  // namespace mivo
