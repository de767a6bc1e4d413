// The main of the fundamentals' window tests: a QApplication, offscreen
// unless a platform is set, with the settings kept in a private config folder.
#include <QApplication>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The embedded browser's sandbox cannot start as root; tests run as root in CI.
  if (geteuid() == 0 && !std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"))
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox", 1);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  mivo::test::UsePrivateConfigFolder();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
