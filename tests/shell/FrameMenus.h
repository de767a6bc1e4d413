#pragma once
// The main frame reached as a user reaches it: an item of its menus or of the
// button bar's drop-downs, and the New Chart dialog answered with a symbol.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/forms/MainForm.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {

// A frame on the program folder, shown, enabled and active as after the splash.
inline std::unique_ptr<TfrmMain> ShowFrame(const std::string& ProgramFolder) {
  auto frame = std::make_unique<TfrmMain>(ProgramFolder);
  frame->resize(1200, 800);
  frame->show();
  frame->setEnabled(true);
  frame->activateWindow();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  return frame;
}

// The visible item of that name in the menu bar's menus and the button bar's
// drop-downs (with Buttons, also a bar button's own command), or nullptr.
inline QAction* FrameMenuItem(TfrmMain& Frame, const std::string& Name, bool Buttons = false) {
  std::vector<QMenu*> menus;
  for (QAction* a : Frame.menuBar()->actions())
    if (a->menu()) menus.push_back(a->menu());
  for (QToolButton* b : Frame.findChildren<QToolButton*>()) {
    if (b->menu()) menus.push_back(b->menu());
    if (QAction* a = b->defaultAction(); Buttons && a && a->objectName().toStdString() == Name && b->isVisible())
      return a;
  }
  for (std::size_t i = 0; i < menus.size(); ++i)
    for (QAction* a : menus[i]->actions()) {
      if (a->objectName().toStdString() == Name && a->isVisible()) return a;
      if (a->menu()) menus.push_back(a->menu());
    }
  return nullptr;
}

// The item chosen as the user chooses it: it must be there and enabled.
inline void ChooseFrameItem(TfrmMain& Frame, const std::string& Name, bool Buttons = false) {
  QAction* item = FrameMenuItem(Frame, Name, Buttons);
  ASSERT_NE(item, nullptr) << Name << " is not in the menus";
  ASSERT_TRUE(item->isEnabled()) << Name;
  item->trigger();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// A button of the button bar clicked, as the user clicks it: its drop-down
// comes up; Look sees it open, then the menu closes or, with Item, that item
// is clicked.
inline void DropDown(TfrmMain& Frame, const char* Button, const std::function<void(QMenu&)>& Look, const char* Item = nullptr) {
  auto* button = Frame.findChild<QToolButton*>(Button);
  ASSERT_NE(button, nullptr) << Button;
  bool seen = false;
  QTimer::singleShot(0, &Frame, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    seen = true;
    Look(*menu);
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions())
      if (Item && a->objectName() == Item && a->isVisible()) chosen = a;
    if (chosen)
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    else
      menu->close();
  });
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_TRUE(seen) << Button << " dropped no menu down";
}

// The next modal dialog, the New Chart dialog, gets the symbol typed into its
// focused field and Return.
inline void AnswerNewChartDialog(const QString& Symbol) {
  OnNextModal([Symbol](QDialog* d) {
    if (auto* field = qobject_cast<QLineEdit*>(d->focusWidget())) {
      field->setText(Symbol);
      QTest::keyClick(field, Qt::Key_Return);
    }
  });
}

}  // namespace mivo::test
