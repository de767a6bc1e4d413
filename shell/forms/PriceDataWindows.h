#pragma once
// The windows the price-data services show: the wait window around a first
// scan of the default price database and the "Don't ask me this again"
// question. InstallSetupWindows() installs them.
namespace mivo {

void InstallPriceDataWindows();

}  // namespace mivo
