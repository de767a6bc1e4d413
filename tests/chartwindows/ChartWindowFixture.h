#pragma once
// A first start of the program, with chart windows opened as a user opens them.
#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "chartwindows/forms/ChartWindowForm.h"
#include "tests/shell/FirstStartFixture.h"
#include "tests/shell/FrameMenus.h"

namespace mivo::test {

class ChartWindowFixture : public FirstStartFixture {
protected:
  // Charts > Price Chart, the symbol typed into the New Chart dialog; the window maximised.
  TfrmChart* NewChart(const QString& Symbol) {
    AnswerNewChartDialog(Symbol);
    ChooseFrameItem(*frame, "mitmNewPriceChart", true);
    auto* chart = Window<TfrmChart>();
    if (chart)
      if (auto* sub = qobject_cast<QMdiSubWindow*>(chart->parentWidget())) sub->showMaximized();
    Drain();
    return chart;
  }
  // A command of the window's bar clicked; on a narrow screen through the
  // bar's extension menu, as the user reaches it there.
  void ClickBarCommand(TfrmChart& Window, const char* Name) {
    auto* action = Window.findChild<QAction*>(Name);
    ASSERT_NE(action, nullptr) << Name;
    QToolBar* bar = Window.ToolBar();
    QWidget* button = bar->widgetForAction(action);
    ASSERT_NE(button, nullptr) << Name;
    if (button->isVisible()) {
      QTest::mouseClick(button, Qt::LeftButton);
      Drain();
      return;
    }
    bool chosen = false;
    QTimer::singleShot(0, [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        chosen = menu->actions().contains(action);
        if (chosen)
          QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        else
          menu->close();
      }
    });
    auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
    ASSERT_NE(more, nullptr) << Name << " is not shown and the bar has no extension";
    QTest::mouseClick(more, Qt::LeftButton);
    Drain();
    ASSERT_TRUE(chosen) << Name << " is in neither the bar nor its extension menu";
  }
};

}  // namespace mivo::test
