#include "watchlists/forms/WatchListWindowsInstallation.h"

#include "watchlists/UserFileCatalogue.h"
#include "watchlists/forms/VireldoListExchangeForm.h"
#include "watchlists/forms/WatchListForm.h"

namespace mivo {

void InstallWatchListWindows() {
  RegisterWatchListWindow();
  RegisterVireldoListExchange();
  RegisterUserFileCatalogues();
}

}  // namespace mivo
