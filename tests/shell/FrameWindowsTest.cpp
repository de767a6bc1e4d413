// The real windows opened from the main frame's menus over a maximized
// Portfolio Manager: each comes to the front and active, the frame's caption
// and the Page Monitor name it alike, its tool bar shows once, in the frame's bar,
// the menu keys still open the menus while it has the focus, and a window
// of which there is only one comes back to the front instead of opening
// twice.
#include <QAction>
#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QPainter>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <set>

#include "backtest/forms/SystemBuilderForm.h"
#include "base/MainThreadDispatcher.h"
#include "chartwindows/forms/ChartImages.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/SeriesDialogSupport.h"
#include "drawingtools/MIVODrawingTool.h"
#include "indicators/IndicatorRegistration.h"
#include "database/OptionsDataModule.h"
#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "optionanalysis/forms/OptionAnalysisWindow.h"
#include "optionquotes/forms/OptionQuotesWindow.h"
#include "optionquotes/forms/VolatilityWindows.h"
#include "options/forms/WarrantForms.h"
#include "portfolio/PortfolioClasses.h"
#include "portfolio/forms/PortfolioDetailForm.h"
#include "portfolio/forms/PortfolioListForm.h"
#include "reports/forms/AlertsForm.h"
#include "reports/forms/TradingDiaryForm.h"
#include "reports/forms/TradingPlansForm.h"
#include "scanner/forms/ScannerWindow.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/portfolio/forms/FrameWindowHost.h"
#include "tests/shell/FrameMenus.h"
#include "tests/shell/FrameStoresFixture.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WhenModal.h"
#include "tests/support/QtDispatcher.h"

namespace mivo::test {
namespace {

class FrameWindows : public FrameStoresFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    OpenStores();
    static const bool registered = [] {
      RegisterPortfolioListWindow();
      RegisterPortfolioDetailWindow();
      RegisterOptionQuotesWindow();
      RegisterWarrantWindows();
      RegisterVolatilityWindows();
      RegisterOptionAnalysisWindow();
      RegisterScannerWindow();
      RegisterSystemBuilderWindows();
      RegisterAlertsWindow();
      RegisterTradingDiaryWindow();
      RegisterTradingPlansWindow();
      RegisterChartWindow();
      RegisterDrawingTools();
      RegisterIndicators();
      InstallAccessBarImages();
      return true;
    }();
    (void)registered;
    host = std::make_unique<FrameWindowHost>();
    frame = ShowFrame(dir.Path().string() + "/");
  }
  void TearDown() override {
    frame.reset();
    host.reset();
    CloseFrameAndStores();
    PriceDataFixture::TearDown();
  }
  QAction* MenuItem(const std::string& Name) const { return FrameMenuItem(*frame, Name); }
  // The item of that name in the menu bar's menus or the button bar's
  // drop-downs, as the user reaches it.
  void Choose(const std::string& Name) { ChooseFrameItem(*frame, Name); }
  // In front: the active child, on top, the frame's current window.
  void ExpectInFront(TSubjectForm* Form) {
    QMdiSubWindow* active = frame->ClientArea()->activeSubWindow();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->widget(), Form);
    EXPECT_EQ(frame->ClientArea()->subWindowList(QMdiArea::StackingOrder).last(), active);
    EXPECT_EQ(frame->CurrentWindow, Form);
  }
  // The texts of the visible buttons of the window's own visible bars.
  static std::set<std::string> OwnBarTexts(QWidget* Form) {
    std::set<std::string> out;
    for (QToolBar* bar : Form->findChildren<QToolBar*>())
      if (bar->isVisible())
        for (QAction* a : bar->actions())
          if (a->isVisible() && !a->isSeparator() && !a->text().isEmpty()) out.insert(a->text().toStdString());
    return out;
  }

  std::unique_ptr<FrameWindowHost> host;
};

TEST_F(FrameWindows, EachWindowOpensInFrontNamedAlikeWithOneBarAndTheMenuKeys) {
  const struct {
    const char* item;
    bool single;  // one window of its kind: the command again brings it back
  } cases[] = {
      {"mitmNewOptionChain", false},     {"mitmNewWarrantChain", false},      {"mitmNewVolatilityChart", true},
      {"mitmNewStrategyAnalysis", true}, {"mitmVolatilityCalculator", true},  {"mitmFairValueCalculator", true},
      {"mitmNewMarketScanner", false},   {"mitmSystemBuilderNew", false},     {"mnuToolsAlerts", true},
      {"mnuToolsTradingPlans", true},    {"mnuToolsTradingDiary", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    answer = mrNo;
    frame->CloseAllChildren();
    frame->ResumeAfterCloseAll();
    Drain();
    ASSERT_TRUE(frame->OpenWindows.empty());
    // Over the Portfolio Manager, maximized as the first window is.
    Choose("mitmPortfolioManager");
    ASSERT_EQ(frame->OpenWindows.size(), 1u);
    ASSERT_TRUE(frame->ClientArea()->activeSubWindow()->isMaximized());
    Choose(c.item);
    ASSERT_EQ(frame->OpenWindows.size(), 2u) << (messages.empty() ? "" : messages.back());
    TSubjectForm* opened = frame->OpenWindows.back()->Form;
    ExpectInFront(opened);
    if (std::string(c.item) == "mitmVolatilityCalculator") {
      TempDir pictures;
      const std::filesystem::path file = pictures.Path() / "frame-volatility-calculator.png";
      frame->grab().save(QString::fromStdString(file.string()));
      KeepPicture(file, file.filename().string());
    }

    // The frame's caption names the window by its title, and the Page
    // Monitor's text is part of that title.
    const std::string title = opened->GetWindowTitle();
    EXPECT_EQ(opened->windowTitle().toStdString(), title);
    EXPECT_NE(frame->windowTitle().toStdString().find("[" + title + "]"), std::string::npos)
        << frame->windowTitle().toStdString();
    EXPECT_NE(title.find(opened->GetDescription()), std::string::npos) << opened->GetDescription();
    EXPECT_NE(title.rfind("Untitled", 0), 0u) << "a bare untitled name: " << title;

    // Its bar shows once: in the frame's bar.
    if (auto* source = dynamic_cast<IChildToolbar*>(opened); source && source->GetChildToolbar()) {
      QToolBar* bar = source->GetChildToolbar();
      EXPECT_EQ(frame->MergedToolbar, bar);
      EXPECT_FALSE(bar->isVisible());
    }
    if (frame->SubMenuBar()->isVisible()) {
      const std::set<std::string> own = OwnBarTexts(opened);
      for (QAction* a : frame->SubMenuBar()->actions())
        if (a->isVisible() && !a->text().isEmpty())
          EXPECT_EQ(own.count(a->text().toStdString()), 0u) << "shown twice: " << a->text().toStdString();
    }

    // Alt+F opens the File menu, and Alt+E the Edit menu, whichever control
    // of the window has the focus.
    int controls = 0;
    // Nothing else may come of the keys: a box or dialog they open is closed and reported.
    std::vector<std::string> opens;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        opens.push_back(modal->metaObject()->className() + (" " + modal->windowTitle().toStdString()));
        modal->close();
      }
    });
    closer.start(20);
    const std::size_t shownBefore = messages.size();
    for (QWidget* control : opened->findChildren<QWidget*>()) {
      if (!control->isVisible() || !control->isEnabled() || control->focusPolicy() == Qt::NoFocus) continue;
      control->setFocus();
      Drain();
      if (QApplication::focusWidget() != control) continue;
      ++controls;
      for (const auto& [key, menu] : {std::pair{Qt::Key_F, 0}, std::pair{Qt::Key_E, 1}}) {
        QTest::keyClick(control, key, Qt::AltModifier);
        Drain();
        QMenu* shown = frame->menuBar()->actions().at(menu)->menu();
        EXPECT_TRUE(shown->isVisible()) << shown->title().toStdString() << " with the focus on "
                                        << control->metaObject()->className() << " "
                                        << control->objectName().toStdString();
        shown->hide();
        Drain();
      }
    }
    closer.stop();
    EXPECT_GT(controls, 0);
    for (const std::string& o : opens) ADD_FAILURE() << "a menu key opened " << o;
    for (std::size_t i = shownBefore; i < messages.size(); ++i) ADD_FAILURE() << "a menu key showed " << messages[i];

    // The one window of its kind comes back instead of a second.
    if (c.single) {
      frame->SelectRow(0);
      Drain();
      Choose(c.item);
      EXPECT_EQ(frame->OpenWindows.size(), 2u);
      ExpectInFront(opened);
    }
  }
}


// Pictures for a person to look at (MIVO_PICTURES_DIR): the frame with the
// Portfolio Manager, whose bar shows once, in the frame's bar; and the access
// bar's Drawing Tools and Indicators pages beside a chart, each item with a
// picture of its own.
TEST_F(FrameWindows, ThePortfolioBarShowsOnceAndTheAccessBarItemsEachTheirOwnPicture) {
  Choose("mitmPortfolioManager");
  ASSERT_EQ(frame->OpenWindows.size(), 1u);
  TSubjectForm* list = frame->OpenWindows.back()->Form;
  auto* bar = dynamic_cast<IChildToolbar*>(list)->GetChildToolbar();
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(frame->MergedToolbar, bar);
  EXPECT_TRUE(frame->SubMenuBar()->isVisible());
  TempDir pictures;
  const auto keep = [&](QWidget& w, const std::string& name) {
    const std::filesystem::path file = pictures.Path() / name;
    w.grab().save(QString::fromStdString(file.string()));
    KeepPicture(file, name);
  };
  keep(*frame, "frame-portfolio-manager.png");

  // A chart, so that the access bar offers its studies.
  std::map<int, double> closes;
  for (int d = 45000; d < 45300; ++d)
    if (DayOfWeek(d) != 1 && DayOfWeek(d) != 7) closes[d] = 25 + d % 9;
  WriteSecurity(Location("Default"), "BHP", closes);
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  SymbolsDatabase->AddExchange("ASX", "Australia", "Australian Securities Exchange");
  TSymbolsDatabaseCB::FreeExchanges();
  AddSymbolRow("BHP", "ASX", "BHP Group");
  FrameCommandHooks().NewChart = OpenNewChartWindow;
  answerValue = "BHP;ASX";
  answer = mrOk;
  OnNextModal([](QDialog* d) {
    if (auto* field = qobject_cast<QLineEdit*>(d->focusWidget())) {
      field->setText("BHP");
      QTest::keyClick(field, Qt::Key_Return);
    }
  });
  Choose("mitmNewPriceChart");
  FrameCommandHooks() = TFrameCommandHooks();
  ASSERT_EQ(frame->OpenWindows.size(), 2u) << (messages.empty() ? "" : messages.back());
  frame->AccessBar()->FillIndicatorNames();
  for (const auto& [page, name] : {std::pair{atDrawingTools, "access-bar-drawing-tools.png"},
                                   std::pair{atIndicators, "access-bar-indicators.png"}}) {
    SCOPED_TRACE(name);
    frame->AccessBar()->ShowAccessPage(page);
    Drain();
    std::map<int, std::string> byIndex;
    int items = 0;
    for (const TAccessCell& cell : frame->AccessBar()->Tree()->Cells()) {
      if (cell.Kind == adtNone) continue;
      ++items;
      // The name's own picture, the one the cell draws.
      const int index = AccessBarImageIndex(cell.Kind, cell.Name);
      const QImage drawn = TAccessBar::ItemImage(cell.Kind, cell.Name).toImage();
      EXPECT_EQ(drawn, AccessBarImage(index).toImage()) << cell.Name;
      auto [at, fresh] = byIndex.emplace(index, cell.Name);
      EXPECT_TRUE(fresh || cell.Kind == adtStandardCursor) << cell.Name << " shows the picture of " << at->second;
    }
    EXPECT_GT(items, 2);
    keep(*frame->AccessBar()->Dock(), name);
  }
}

}  // namespace
}  // namespace mivo::test
