#include "database/DatabaseInstallation.h"

#include "database/MainDatabaseCBUnit.h"
#include "database/SymbolsDatabaseCBUnit.h"

namespace mivo {

void InstallDatabases() {
  InstallMainDatabase();
  InstallSymbolsDatabase();
}

}  // namespace mivo
