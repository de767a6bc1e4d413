#include "core/forms/ActiveChildFocus.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace mivo {

bool IsActiveChildWindow(const QWidget* Window) {
  if (!Window) return false;
  for (QWidget* up = Window->parentWidget(); up; up = up->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(up)) return sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub;
  return Window->isActiveWindow();
}

void FocusWhenActive(const QWidget* Window, QWidget* Control) {
  if (Control && IsActiveChildWindow(Window)) Control->setFocus();
}

}  // namespace mivo
