#pragma once
// The stores behind the models' class references (main, symbols, options and
// portfolio) and the quotes' services, put in place once by the installers the
// program calls first (mivo::InstallProgram), for tests that start below it.
#include <utility>

#include "database/DatabaseInstallation.h"
#include "options/OptionsDatabaseCBUnit.h"
#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "shell/SecurityServices.h"

namespace mivo::test {

inline void InstallProgramStores() {
  static bool installed = false;
  if (std::exchange(installed, true)) return;
  InstallDatabases();
  InstallOptionsStore();
  InstallPortfolioStore();
  InstallSecurityServices();
}

}  // namespace mivo::test
