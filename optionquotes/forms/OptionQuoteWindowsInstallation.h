#pragma once

namespace mivo {

// The option chain, the option and warrant model dialogs, the option scanner
// ("Trade Finder", "Option Scanner"), the chain selection, the volatility
// windows, Saved Analyses and the option graphs.
void InstallOptionQuoteWindows();

}  // namespace mivo
