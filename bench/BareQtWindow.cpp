// The peer of the start-up memory bench: a bare Qt main window with a menu
// bar and a status bar, shown maximised as the program's frame is; says
// "shown" on its standard output once it has painted at its maximised size
// (under a window manager, after the manager has maximised it), then waits to
// be ended.
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

// Reports once, after a paint of the window while it is exposed and maximised.
class TShownWatch : public QObject {
 public:
  explicit TShownWatch(QMainWindow& window) : Window(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!Said && watched == &Window && event->type() == QEvent::Paint && Window.isMaximized() &&
        Window.windowHandle() && Window.windowHandle()->isExposed()) {
      Said = true;
      QTimer::singleShot(0, [] {
        std::printf("shown\n");
        std::fflush(stdout);
      });
    }
    return false;
  }

 private:
  QMainWindow& Window;
  bool Said = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.menuBar()->addMenu("&File");
  window.statusBar()->showMessage("Ready");
  TShownWatch watch(window);
  window.installEventFilter(&watch);
  // As the program's frame: the screen's work area, then maximised.
  if (QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
  window.showMaximized();
  return app.exec();
}
