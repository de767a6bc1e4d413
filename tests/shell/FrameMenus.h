#pragma once
// The main frame's items as the user reaches them: the menu bar's menus and
// the button bar's drop-downs, their submenus included.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <string>
#include <vector>

#include "shell/forms/MainForm.h"

namespace mivo::test {

// The visible item of that name (nullptr when none).
inline QAction* FrameMenuItem(TfrmMain& Frame, const std::string& Name) {
  std::vector<QMenu*> menus;
  for (QAction* a : Frame.menuBar()->actions())
    if (a->menu()) menus.push_back(a->menu());
  for (QToolButton* b : Frame.findChildren<QToolButton*>())
    if (b->menu()) menus.push_back(b->menu());
  for (std::size_t i = 0; i < menus.size(); ++i)
    for (QAction* a : menus[i]->actions()) {
      if (a->objectName().toStdString() == Name && a->isVisible()) return a;
      if (a->menu()) menus.push_back(a->menu());
    }
  return nullptr;
}

}  // namespace mivo::test
