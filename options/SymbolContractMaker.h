#pragma once
// The options model's maker of contracts from the symbols database's option
// and warrant rows. Loading the options store installs it; a program or test
// whose linker may leave the store out when nothing else of it is used
// installs it by this call.

namespace mivo {

void InstallSymbolContractMaker();

}  // namespace mivo
