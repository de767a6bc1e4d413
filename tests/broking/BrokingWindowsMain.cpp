// Runs the broking window tests inside a QApplication, offscreen unless a
// platform is set, with a private config folder, the program's string table
// and an embedded browser that can start as root.
#include <QApplication>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "settings/MIVOKelvarnGlobal.h"
#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  mivo::test::TempDir config;
  setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  unsetenv("XDG_RUNTIME_DIR");
  if (geteuid() == 0 && !std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"))
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox", 1);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  app.setApplicationName("MivoDesk");
  mivo::InstallShippedStringTable();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
