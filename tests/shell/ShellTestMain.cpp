// Runs the shell's window tests inside a QApplication (offscreen unless a
// platform is set), with the program's own string table and a private
// config folder.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

#include "settings/MIVOKelvarnGlobal.h"
#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  mivo::test::UsePrivateConfigFolder();
  QApplication app(argc, argv);
  app.setApplicationName("MivoDesk");
  mivo::InstallShippedStringTable();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
