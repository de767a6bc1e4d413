#pragma once
// What the set-up window tests share: waiting while the workers' completions
// run, and keeping a picture of a window.
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <string>

#include "base/MainThreadDispatcher.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

inline void KeepWindowPicture(QWidget& w, const std::string& name) {
  TempDir out;
  const auto file = out / (name + ".png");
  w.grab().save(QString::fromStdString(file.string()));
  KeepPicture(file, name + ".png");
}

}  // namespace mivo::test
