#pragma once
// The options model's maker of contracts from the symbols database's option
// and warrant rows; InstallOptionsStore() (options/OptionsDatabaseCBUnit.h)
// installs it.

namespace mivo {

void InstallSymbolContractMaker();

}  // namespace mivo
