// The Window menu as a new user works it with 3 and with 30 windows open:
// after any sequence of Cascade, Tile, Arrange Icons and Minimize All every
// window comes back when it is chosen (its Page Monitor row or its entry in
// Window > List Of Current Windows), a window opened afterwards shows, and
// the frame keeps its own parts on the screen: the Page Monitor, the status
// bar and the Exit button.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <sstream>
#include <string>
#include <vector>

#include "shell/forms/AccessBar.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/FirstStartFixture.h"
#include "tests/shell/FrameMenus.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

// Windows a user opens from the menus without a question, in this order;
// past the end, new quote lists.
const char* const kOpeners[] = {
    "mitmNewQuoteList",     "mitmPortfolioManager",  "mitmNewMarketScanner",    "mnuToolsAlerts",
    "mitmNewOptionChain",   "mitmSystemBuilderNew",  "mnuToolsTradingDiary",    "mitmNewWarrantChain",
    "mitmSystemStopNew",    "mnuToolsTradingPlans",  "mitmNewStrategyAnalysis", "mitmFairValueCalculator",
    "mitmVolatilityCalculator", "mitmNewVolatilityChart", "mitmNewTradeScanner",
};

class WindowMenu : public FirstStartFixture {
protected:
  void Choose(const std::string& Name) { ChooseFrameItem(*frame, Name, true); }
  QMdiSubWindow* Sub(TSubjectForm* Form) const { return qobject_cast<QMdiSubWindow*>(Form->parentWidget()); }
  void OpenWindows(int Count) {
    frame->CloseWithoutPrompt = true;
    frame->CloseAllChildren();
    frame->ResumeAfterCloseAll();
    frame->CloseWithoutPrompt = false;
    Drain();
    for (int i = 0; static_cast<int>(frame->OpenWindows.size()) < Count; ++i) {
      const int kinds = static_cast<int>(std::size(kOpeners));
      Choose(i < kinds ? kOpeners[i] : "mitmNewQuoteList");
      Drain();
      ASSERT_LT(i, Count + kinds) << "the windows do not open";
    }
  }
  // The user's choice of the window at that row: a click on its Page
  // Monitor row, or its entry in Window > List Of Current Windows.
  void ChooseWindow(int Row, bool ByList) {
    if (!ByList) {
      TPageMonitorGrid* grid = frame->AccessBar()->OpenPages();
      const QPoint at = grid->CellRect(Row, 1).center();
      // Scrolled to, as a user scrolls the list to a row out of sight.
      if (auto* area = qobject_cast<QScrollArea*>(grid->parentWidget()->parentWidget()))
        area->ensureVisible(at.x(), at.y(), 0, TPageMonitorGrid::kRowHeight);
      Drain();
      ASSERT_TRUE(grid->visibleRegion().contains(at)) << "row " << Row << " cannot be reached";
      QTest::mouseClick(grid, Qt::LeftButton, {}, at);
    } else {
      auto* list = frame->findChild<QMenu*>("mnuWindowList");
      ASSERT_NE(list, nullptr);
      emit list->aboutToShow();
      ASSERT_GT(list->actions().size(), Row);
      list->actions().at(Row)->trigger();
    }
    Drain();
  }
  // What of the frame's own parts is lost: off the frame, hidden, or the
  // frame larger than the screen would hold it.
  std::string LostParts() const {
    std::ostringstream lost;
    const QRect inside = frame->rect();
    auto check = [&](const char* Name, QWidget* W) {
      if (!W || !W->isVisible()) lost << Name << " hidden; ";
      else if (!inside.contains(QRect(W->mapTo(frame.get(), QPoint(0, 0)), W->size())))
        lost << Name << " off the frame; ";
    };
    check("Page Monitor", frame->AccessBar()->Dock());
    check("status bar", frame->statusBar());
    auto* exitBar = frame->findChild<QToolBar*>("barExit");
    check("Exit button", exitBar ? exitBar->widgetForAction(frame->Commands()->Action("actExitApplication")) : nullptr);
    // The frame's smallest size fits the screen, so a window manager can
    // keep it, and the boxes centred on it, on the screen.
    const QSize smallest = frame->minimumSizeHint().expandedTo(frame->minimumSize());
    const QSize screen = frame->screen()->availableGeometry().size();
    if (smallest.width() > screen.width() || smallest.height() > screen.height())
      lost << "frame at least " << smallest.width() << "x" << smallest.height() << " on a screen of "
           << screen.width() << "x" << screen.height() << "; ";
    // Under a window manager the frame itself stays on the screen.
    if (QGuiApplication::platformName() == "xcb" &&
        !frame->screen()->geometry().contains(frame->frameGeometry().adjusted(1, 1, -1, -1)))
      lost << "frame off the screen; ";
    return lost.str();
  }
  // Shown, not minimised, in front and inside the client area.
  std::string NotBack(TSubjectForm* Form) const {
    QMdiSubWindow* sub = Sub(Form);
    if (!sub) return "no window";
    if (sub->isMinimized()) return "still minimised";
    if (!sub->isVisible() || !Form->isVisible()) return "hidden";
    if (frame->ClientArea()->activeSubWindow() != sub) return "not active";
    if (!frame->ClientArea()->viewport()->rect().intersects(sub->geometry())) return "outside the client area";
    if (sub->height() <= sub->minimumSizeHint().height() / 2) return "shrunk to its title";
    return {};
  }
};

TEST_F(WindowMenu, EveryWindowComesBackAndTheFrameKeepsItsParts) {
  struct TSequence {
    int Windows;
    std::vector<const char*> Commands;
    bool ByList;
  };
  const std::vector<TSequence> sequences = {
      {3, {"mnuWindowTileHorizontally", "mnuWindowMinimizeAll"}, false},
      {3, {"mnuWindowMinimizeAll"}, true},
      {3, {"mnuWindowCascade", "mnuWindowMinimizeAll", "mnuWindowArrangeIcons"}, false},
      {3, {"mnuWindowTileVertically", "mnuWindowMinimizeAll", "mnuWindowCascade"}, true},
      {30, {"mnuWindowCascade", "mnuWindowTileHorizontally", "mnuWindowMinimizeAll"}, false},
      {30, {"mnuWindowTileVertically", "mnuWindowMinimizeAll", "mnuWindowArrangeIcons", "mnuWindowCascade"}, true},
      {30, {"mnuWindowMinimizeAll", "mnuWindowTileHorizontally", "mnuWindowCascade", "mnuWindowMinimizeAll"}, false},
  };
  answer = mrOk;
  std::ostringstream table;
  table << "| windows | sequence | chosen by | windows back | frame's parts |\n|---|---|---|---|---|\n";
  for (const TSequence& s : sequences) {
    std::string name;
    for (const char* c : s.Commands) name += std::string(name.empty() ? "" : ", ") + (c + 9);
    SCOPED_TRACE(std::to_string(s.Windows) + " windows: " + name);
    OpenWindows(s.Windows);
    ASSERT_EQ(static_cast<int>(frame->OpenWindows.size()), s.Windows);
    for (const char* c : s.Commands) {
      Choose(c);
      Drain();
    }
    int back = 0;
    for (int row = 0; row < s.Windows; ++row) {
      TSubjectForm* form = frame->OpenWindows[static_cast<std::size_t>(row)]->Form;
      ChooseWindow(row, s.ByList);
      const std::string why = NotBack(form);
      EXPECT_EQ(why, "") << "row " << row << " " << form->GetDescription();
      if (why.empty()) ++back;
      EXPECT_EQ(frame->CurrentWindow, form);
    }
    // A window opened afterwards shows in front.
    Choose("mitmNewQuoteList");
    Drain();
    EXPECT_EQ(NotBack(frame->OpenWindows.back()->Form), "") << "a window opened afterwards";
    const std::string lost = LostParts();
    EXPECT_EQ(lost, "");
    table << "| " << s.Windows << " | " << name << " | " << (s.ByList ? "Window list" : "Page Monitor row") << " | "
          << back << " of " << s.Windows << " | " << (lost.empty() ? "all shown" : lost) << " |\n";
    if (s.Windows == 30 && !s.ByList) Picture(frame.get(), "window-menu-30-windows");
  }
  Picture(frame.get(), "window-menu-after-sequences");
  RecordProperty("sequences", table.str());
  std::cout << table.str();
}

// The frame keeps the size the window manager gave it, maximised, whatever
// the Window menu does to its children: nine windows, every arrangement
// twice.
TEST_F(WindowMenu, TheFrameKeepsItsSizeWhateverTheWindowsDo) {
  frame->showMaximized();
  Drain();
  // The window manager maximises the frame in its own time.
  const QSize screen = frame->screen()->availableGeometry().size();
  for (int i = 0; i < 100 && frame->frameGeometry().size() != screen; ++i) QTest::qWait(20);
  answer = mrOk;
  OpenWindows(9);
  ASSERT_EQ(static_cast<int>(frame->OpenWindows.size()), 9);
  Drain();
  const QRect kept = frame->frameGeometry();
  std::ostringstream table;
  table << "| command | frame (" << kept.width() << "x" << kept.height() << " on a screen of " << screen.width()
        << "x" << screen.height() << ") | frame's parts |\n|---|---|---|\n";
  const char* const commands[] = {"mnuWindowCascade", "mnuWindowTileVertically", "mnuWindowTileHorizontally",
                                  "mnuWindowArrangeIcons", "mnuWindowMinimizeAll"};
  for (int round = 0; round < 2; ++round)
    for (const char* c : commands) {
      SCOPED_TRACE(std::string(c) + " in round " + std::to_string(round + 1));
      Choose(c);
      Drain();
      const QRect now = frame->frameGeometry();
      EXPECT_EQ(now.size(), kept.size());
      const std::string lost = LostParts();
      EXPECT_EQ(lost, "");
      table << "| " << (c + 9) << " | " << now.width() << "x" << now.height() << "+" << now.x() << "+" << now.y()
            << " | " << (lost.empty() ? "all shown" : lost) << " |\n";
    }
  Picture(frame.get(), "window-menu-frame-kept");
  RecordProperty("frame", table.str());
  std::cout << table.str();
}

// Minimize All minimises every window, maximised as they open or arranged,
// and each chosen afterwards comes back as it was.
TEST_F(WindowMenu, MinimizeAllMinimisesEveryWindowAndEachComesBackAsItWas) {
  struct TCase {
    const char* Before;  // the arrangement first chosen, or none
    bool Maximised;      // how the windows stand before Minimize All
  };
  const TCase cases[] = {
      {nullptr, true},
      {"mnuWindowCascade", false},
      {"mnuWindowTileVertically", false},
      {"mnuWindowTileHorizontally", false},
  };
  answer = mrOk;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Before ? c.Before : "as they open");
    OpenWindows(4);
    if (c.Before) Choose(c.Before);
    Drain();
    std::vector<QRect> before;
    for (const auto& info : frame->OpenWindows) {
      QMdiSubWindow* sub = Sub(info->Form);
      ASSERT_NE(sub, nullptr);
      // Maximised, the active window shows maximised and each other one
      // maximises when it is activated.
      if (sub == frame->ClientArea()->activeSubWindow()) EXPECT_EQ(sub->isMaximized(), c.Maximised);
      before.push_back(sub->geometry());
    }
    Choose("mnuWindowMinimizeAll");
    Drain();
    for (const auto& info : frame->OpenWindows) {
      EXPECT_TRUE(Sub(info->Form)->isMinimized()) << info->Form->GetDescription() << " not minimised";
    }
    for (int row = 0; row < static_cast<int>(frame->OpenWindows.size()); ++row) {
      TSubjectForm* form = frame->OpenWindows[static_cast<std::size_t>(row)]->Form;
      ChooseWindow(row, row % 2 == 1);
      EXPECT_EQ(NotBack(form), "") << form->GetDescription();
      EXPECT_EQ(Sub(form)->isMaximized(), c.Maximised) << form->GetDescription();
      // At its place; one tiled smaller than it can show at its smallest size.
      const QRect was = before[static_cast<std::size_t>(row)];
      if (!c.Maximised)
        EXPECT_EQ(Sub(form)->geometry(), QRect(was.topLeft(), was.size().expandedTo(Sub(form)->minimumSizeHint())))
            << form->GetDescription();
    }
  }
}

}  // namespace
}  // namespace mivo::test
