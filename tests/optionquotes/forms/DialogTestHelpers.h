#pragma once
// What the option dialogs' tests share: finding a control by its name and
// keeping a window's picture under MIVO_PICTURES_DIR (when set).
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

namespace mivo::test {

template <class T>
T* Find(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

inline void KeepWindowPicture(QWidget* Window, const std::string& Name) {
  TempDir dir;
  const auto file = dir.Path() / Name;
  Window->grab().save(QString::fromStdString(file.string()));
  KeepPicture(file, Name);
}

}  // namespace mivo::test
