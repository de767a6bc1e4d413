// The peer of the start-up memory bench: a bare Qt main window with a menu
// bar and a status bar, shown; says "shown" on its standard output once its
// first paint is through, then waits to be ended.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.menuBar()->addMenu("&File");
  window.statusBar()->showMessage("Ready");
  window.resize(1024, 768);
  window.show();
  QTimer::singleShot(0, [] {
    std::printf("shown\n");
    std::fflush(stdout);
  });
  return app.exec();
}
