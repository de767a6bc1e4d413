// Runs the shell's window tests inside a QApplication (offscreen unless a
// platform is set), with the program's own string table, its data providers
// (those of the build's program folder, as the program finds them beside
// itself; the tests' folder holds none), the stores the program installs
// first and a private config folder.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Folders.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "tests/shell/ProgramStores.h"
#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  mivo::test::UsePrivateConfigFolder();
  mivo::platform::SetDataProviderFolder(mivo::test::BinaryDir() / "MivoDesk");
  QApplication app(argc, argv);
  app.setApplicationName("MivoDesk");
  mivo::InstallShippedStringTable();
  mivo::test::InstallProgramStores();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
