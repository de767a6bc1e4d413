#pragma once
// What the set-up window tests share: waiting while the workers' completions
// run, and keeping a picture of a window.
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <string>

#include "base/MainThreadDispatcher.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

// Lets events and the dispatcher run until done() holds or the time is up.
inline bool RunEventsUntil(const std::function<bool()>& done, int ms = 20000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) {
    TMainThreadDispatcher::Instance().ProcessPending();
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

inline void KeepWindowPicture(QWidget& w, const std::string& name) {
  TempDir out;
  const auto file = out / (name + ".png");
  w.grab().save(QString::fromStdString(file.string()));
  KeepPicture(file, name + ".png");
}

}  // namespace mivo::test
