#pragma once
// Finding a child window's control by its name while the frame may be
// showing the window's bar: the bar's controls move to the frame's bar
// while the window is the active one.
#include <QString>
#include <QToolBar>
#include <QWidget>

#include "shell/forms/MainForm.h"

namespace mivo::test {

// The window's control, or its bar's, wherever the bar stands (nullptr when none).
template <class T>
T* WindowControl(const QWidget* Window, const QString& Name) {
  T* c = Window->findChild<T*>(Name);
  if (!c && MainForm() && MainForm()->SubMenuBar()) c = MainForm()->SubMenuBar()->findChild<T*>(Name);
  return c;
}

}  // namespace mivo::test
