// The shell's window tests with the embedded browser able to start (the
// support centre is one of the frame's windows), over the stores the program
// installs first.
#include <QApplication>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "settings/MIVOKelvarnGlobal.h"
#include "tests/shell/ProgramStores.h"
#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (geteuid() == 0 && !std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"))
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox", 1);
  mivo::test::UsePrivateConfigFolder();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  app.setApplicationName("MivoDesk");
  mivo::InstallShippedStringTable();
  mivo::test::InstallProgramStores();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
