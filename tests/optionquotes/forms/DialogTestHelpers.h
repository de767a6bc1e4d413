#pragma once
// What the option dialogs' tests share: finding a control by its name and
// keeping a window's picture under MIVO_PICTURES_DIR (when set).
#include <QToolBar>
#include <QAction>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

#include "shell/forms/MainForm.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowControls.h"

namespace mivo::test {

// A control of the window, or of its bar while the frame's bar shows it.
template <class T>
T* Find(QWidget* w, const char* name) {
  T* c = WindowControl<T>(w, name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// The item of that name in any of the window's menus (nullptr when none).
inline QAction* MenuItem(QWidget* Window, const char* Name) {
  for (QMenu* m : Window->findChildren<QMenu*>())
    for (QAction* a : m->actions())
      if (a->objectName() == Name) return a;
  ADD_FAILURE() << "no menu item " << Name;
  return nullptr;
}

inline void KeepWindowPicture(QWidget* Window, const std::string& Name) {
  TempDir dir;
  const auto file = dir.Path() / Name;
  Window->grab().save(QString::fromStdString(file.string()));
  KeepPicture(file, Name);
}

}  // namespace mivo::test
