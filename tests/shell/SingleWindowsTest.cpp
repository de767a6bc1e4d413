// The windows the frame opens once each, opened from its menus over the
// program's own installation: after any of them a second one opened from
// the menu is active and in front (no window takes the focus back), a click
// on the first one's row in the Page Monitor brings that one back, and the
// Window menu's list the second.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <thread>

#include "app/ProgramInstallation.h"
#include "base/MainThreadDispatcher.h"
#include "database/OptionsDataModule.h"
#include "portfolio/PortfolioClasses.h"
#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "shell/forms/AccessBar.h"
#include "shell/forms/ApplicationInitialisation.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/FrameMenus.h"
#include "tests/shell/FrameStoresFixture.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/QtDispatcher.h"

namespace mivo::test {
namespace {

class SingleWindows : public FrameStoresFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    InstallProgram();
    OpenStores();
    frame = ShowFrame(dir.Path().string() + "/");
    // The start-up's bar set-up shows the items the frame hides at its creation.
    TApplicationInitialisation::SetupMainToolbars();
    if (!frame->PageMonitorVisible) frame->SetPageMonitorVisible(true);
    Drain();
  }
  void TearDown() override {
    CloseFrameAndStores();
    PriceDataFixture::TearDown();
  }
  // Events for a while: a window's later focus (some wait 100 ms) has had its chance.
  static void Drain() {
    mivo::test::Drain();
    ServeFor(std::chrono::milliseconds(150), kQtEvents);
  }
  // The item of that name in the menu bar's menus or the button bar's drop-downs.
  QAction* MenuItem(const std::string& Name) const { return FrameMenuItem(*frame, Name); }
  // The command as the user gives it; a box or dialog it shows is closed.
  void Choose(const std::string& Name) {
    QAction* item = MenuItem(Name);
    ASSERT_NE(item, nullptr) << Name << " is not in the menus";
    ASSERT_TRUE(item->isEnabled()) << Name;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        modals.push_back(modal->metaObject()->className());
        modal->close();
      }
    });
    closer.start(20);
    item->trigger();
    Drain();
  }
  // In front: the active child, on top, the frame's current window with its title.
  void ExpectInFront(TSubjectForm* Form, const char* Which) {
    SCOPED_TRACE(Which);
    QMdiSubWindow* active = frame->ClientArea()->activeSubWindow();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->widget(), Form) << qobject_cast<TSubjectForm*>(active->widget())->GetWindowTitle();
    EXPECT_EQ(frame->ClientArea()->subWindowList(QMdiArea::StackingOrder).last(), active);
    EXPECT_EQ(frame->CurrentWindow, Form);
    // A maximized child's title joins the frame's.
    if (active->isMaximized())
      EXPECT_NE(frame->windowTitle().toStdString().find("[" + Form->GetWindowTitle() + "]"), std::string::npos)
          << frame->windowTitle().toStdString();
  }
  int RowOf(TSubjectForm* Form) const {
    for (std::size_t i = 0; i < frame->OpenWindows.size(); ++i)
      if (frame->OpenWindows[i]->Form == Form) return static_cast<int>(i);
    return -1;
  }

  std::vector<std::string> modals;
};

// Every command whose window the frame keeps once: each opened first, the
// next one in the list opened after it.
TEST_F(SingleWindows, ALaterWindowComesInFrontAndThePageMonitorBringsTheFirstBack) {
  const char* const items[] = {
      "mitmPortfolioManager", "mnuViewAccounts",        "mnuToolsAlerts",        "mnuToolsTradingPlans",
      "mnuToolsTradingDiary", "mitmNewStrategyAnalysis", "mitmOptionGraphs",     "mitmNewVolatilityChart",
      "mitmVolitilitySkew",   "mitmFairValueCalculator", "mitmVolatilityCalculator", "mitmPrecomputed",
      "actForexFutures",      "btnInterMarket",          "btnInterEconomy",      "btnFXPairs",
      "btnFuturesResearch",   "btnDisplayNews",
  };
  const std::size_t n = std::size(items);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string first = items[i], second = items[(i + 1) % n];
    SCOPED_TRACE(first + " then " + second);
    answer = mrNo;
    frame->CloseAllChildren();
    frame->ResumeAfterCloseAll();
    Drain();
    ASSERT_TRUE(frame->OpenWindows.empty());
    Choose(first);
    ASSERT_EQ(frame->OpenWindows.size(), 1u) << (messages.empty() ? "" : messages.back());
    TSubjectForm* a = frame->OpenWindows.back()->Form;
    ExpectInFront(a, "the first alone");
    Choose(second);
    ASSERT_EQ(frame->OpenWindows.size(), 2u) << (messages.empty() ? "" : messages.back());
    TSubjectForm* b = frame->OpenWindows.back()->Form;
    ExpectInFront(b, "the second");
    if (first == "mitmFairValueCalculator") {
      // Two option windows side by side in a cascade, the later one still in front.
      Choose("mnuWindowCascade");
      ExpectInFront(b, "the second in the cascade");
      TempDir pictures;
      const std::filesystem::path file = pictures.Path() / "two-option-windows-later-in-front.png";
      frame->grab().save(QString::fromStdString(file.string()));
      KeepPicture(file, file.filename().string());
    }

    // The Page Monitor: a click on the first window's row.
    TPageMonitorGrid* grid = frame->AccessBar()->OpenPages();
    ASSERT_TRUE(grid->isVisible());
    const int row = RowOf(a);
    ASSERT_GE(row, 0);
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(row, 1).center());
    Drain();
    ExpectInFront(a, "back by the Page Monitor");
    // And the second again, from Window > List Of Current Windows.
    auto* list = frame->findChild<QMenu*>("mnuWindowList");
    ASSERT_NE(list, nullptr);
    emit list->aboutToShow();
    QAction* entry = nullptr;
    for (QAction* e : list->actions())
      if (e->text().toStdString() == b->GetWindowTitle()) entry = e;
    ASSERT_NE(entry, nullptr) << b->GetWindowTitle();
    entry->trigger();
    Drain();
    ExpectInFront(b, "the second again by the window list");
    // The first command again brings its window back rather than a second
    // copy (a window of a document opens that document anew).
    if (dynamic_cast<IDocumentWindow*>(a)) continue;
    Choose(first);
    EXPECT_EQ(frame->OpenWindows.size(), 2u);
    ExpectInFront(a, "the first command again");
  }
}

}  // namespace
}  // namespace mivo::test
