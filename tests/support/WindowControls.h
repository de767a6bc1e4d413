#pragma once
// Finding a child window's control by its name while the frame may be
// showing the window's bar: the bar's controls move to the frame's bar
// while the window is the active one; sizing a child window as a user does.
#include <QApplication>
#include <QMdiSubWindow>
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

// The window's own size, through its frame in the client area (un-maximised
// first, as a user drags a normal window's border).
inline void ResizeChildWindow(QWidget* Window, int Width, int Height) {
  auto* sub = qobject_cast<QMdiSubWindow*>(Window->parentWidget());
  if (!sub) {
    Window->resize(Width, Height);
    return;
  }
  sub->showNormal();
  QApplication::processEvents();
  // The frame's borders: the window's offset is the title bar and the side border.
  sub->resize(Width + 2 * Window->x(), Height + Window->y() + Window->x());
  QApplication::processEvents();
}

}  // namespace mivo::test
