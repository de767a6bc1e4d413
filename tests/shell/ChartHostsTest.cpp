// The windows that host charts, as the program installs them and a user
// drives them: the chart window's "Full Screen" and every road back from it,
// the split screen as a whole child window (its bar in the frame's row, the
// frame's Buy for its selected chart), the palettes that go with their page
// and come back with it, and the text tool and option-scanner cursor chosen
// in each host.
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

#include <regex>

#include "chart/MIVOCharter.h"
#include "chart/TextItem.h"
#include "chart/forms/ChartControl.h"
#include "chartwindows/forms/FloatingPalettes.h"
#include "chartwindows/forms/SplitScreenForm.h"
#include "research/forms/InterMarketForm.h"
#include "scanner/forms/ScannerWindow.h"
#include "tests/shell/ProgramFrameFixture.h"
#include "tests/support/WindowControls.h"

namespace mivo::test {
namespace {

class ChartHostsTest : public ProgramFrameFixture {
public:
  // The tables' steps reach the frame through the fixture.
  using ProgramFrameFixture::frame;
  using ProgramFrameFixture::NewChartFromMenu;

protected:
  void SetUp() override {
    ProgramFrameFixture::SetUp();
    // The inter-market screen's default securities.
    for (const auto& [symbol, exchange] : std::vector<std::pair<const char*, const char*>>{
             {"SPX", "CBOE"}, {"US-SpotV", "CBOT"}, {"CR-Cash", "NYBT"}, {"XJO", "ASX"}, {"ANY-SpotV", "SFE"}}) {
      std::map<int, double> closes;
      for (int d = 0; d < 60; ++d) closes[45300 + d] = 50 + d % 5;
      WriteSecurity(Location("Default"), symbol, closes, exchange);
    }
  }

public:
  // A fresh frame, the active window as the user's is.
  void OpenActiveFrame() {
    OpenFrame();
    Activate();
  }
  // The frame active again once the dialogs that opened a window have gone.
  void Activate() {
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get(), 5000));
  }
  // The button of a bar's command, wherever the bar stands.
  static QToolButton* BarButton(QWidget* Window, const char* Name) {
    auto* action = WindowControl<QAction>(Window, Name);
    if (!action) return nullptr;
    for (QToolBar* bar : {Window->findChild<QToolBar*>("dxBarChart"), MainForm()->SubMenuBar()})
      if (bar && bar->actions().contains(action))
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(action)); b && b->isVisible()) return b;
    return nullptr;
  }
  void Press(QWidget* Window, const char* Name) {
    QToolButton* b = BarButton(Window, Name);
    ASSERT_NE(b, nullptr) << Name << " shows in no bar";
    QTest::mouseClick(b, Qt::LeftButton);
    Drain();
  }
  // The window's row of the page monitor clicked.
  void ClickRow(TSubjectForm* Window) {
    TPageMonitorGrid* grid = frame->AccessBar()->OpenPages();
    for (std::size_t i = 0; i < frame->OpenWindows.size(); ++i)
      if (frame->OpenWindows[i]->Form == Window) {
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(static_cast<int>(i), 1).center());
        Drain();
        return;
      }
    FAIL() << "no row for the window";
  }
  // New Chart > "Split Screen", the first layout, then panel 1 filled with BHP by a click.
  TfrmFrames* NewSplitScreen() {
    OnNextModal([](QDialog* d) {
      OnNextModal([](QDialog* q) {
        q->findChild<QCheckBox*>("cxchkLayout2")->click();
        q->findChild<QPushButton*>("btnOK")->click();
      });
      d->findChild<QPushButton*>("btnSplitScreen")->click();
    });
    Choose("mitmNewPriceChart");
    auto* w = dynamic_cast<TfrmFrames*>(frame->CurrentWindow);
    if (!w) return nullptr;
    AnswerNewChartDialog("BHP");
    QTest::mouseClick(w->Panel(1), Qt::LeftButton, {}, w->Panel(1)->rect().center());
    Drain();
    return w->ChartIn(1) ? w : nullptr;
  }
  TfrmInterMarket* NewInterMarket() {
    Choose("btnInterMarket");
    Drain();
    return dynamic_cast<TfrmInterMarket*>(frame->CurrentWindow);
  }
  void Keep(QWidget* W, const std::string& Name, const std::function<void(QPainter&)>& Over = {}) {
    QImage image = W->grab().toImage();
    if (Over) {
      QPainter p(&image);
      Over(p);
    }
    const std::filesystem::path file = dir.Path() / Name;
    ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
    KeepPicture(file, Name);
  }

  // What the frame shows of its own: geometry, state and which parts are up.
  struct TFrameLook {
    QRect Geometry;
    Qt::WindowStates State;
    std::vector<std::pair<QWidget*, bool>> Parts;
    bool operator==(const TFrameLook&) const = default;
  };
  TFrameLook Look() const {
    TFrameLook look{frame->geometry(), frame->windowState() & ~Qt::WindowActive, {}};
    look.Parts = {{frame->menuBar(), !frame->menuBar()->isHidden()}, {frame->statusBar(), !frame->statusBar()->isHidden()}};
    for (QToolBar* b : frame->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) look.Parts.emplace_back(b, !b->isHidden());
    for (QDockWidget* d : frame->findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
      look.Parts.emplace_back(d, !d->isHidden());
    return look;
  }
};

TEST_F(ChartHostsTest, FullScreenGivesTheChartTheScreenAndEveryRoadBackRestoresTheFrame) {
  struct TRoad {
    const char* Name;
    std::function<void(ChartHostsTest&, TfrmChart&)> Back;
  };
  const std::vector<TRoad> roads = {
      {"Full Screen pressed again", [](ChartHostsTest& t, TfrmChart& c) { t.Press(&c, "btnFullScreen"); }},
      {"Escape",
       [](ChartHostsTest& t, TfrmChart&) {
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         Drain();
       }},
      {"another page: a new chart from the chart's bar",
       [](ChartHostsTest& t, TfrmChart& c) {
         OnNextModal([](QDialog* d) {
           d->findChild<QWidget*>("optNewChart")->setFocus();
           QTest::keyClick(d->findChild<QWidget*>("optNewChart"), Qt::Key_Space);
           d->findChild<QLineEdit*>("edSymbol")->setText("BHP");
           d->findChild<QPushButton*>("btnOK")->click();
         });
         t.Press(&c, "btnNewChart");
         ASSERT_NE(t.frame->CurrentWindow, &c);
       }},
      {"closing the chart", [](ChartHostsTest& t, TfrmChart& c) {
         c.parentWidget()->close();
         Drain();
       }},
  };
  bool pictured = false;
  for (const TRoad& road : roads) {
    SCOPED_TRACE(road.Name);
    OpenActiveFrame();
    TfrmChart* chart = NewChartFromMenu();
    ASSERT_NE(chart, nullptr);
    // A frame and a chart window of sizes of their own.
    frame->showNormal();
    frame->setGeometry(40, 30, 1000, 700);
    auto* sub = qobject_cast<QMdiSubWindow*>(chart->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->showNormal();
    sub->setGeometry(20, 15, 900, 420);
    Drain();
    const TFrameLook before = Look();
    const QRect subBefore = sub->geometry();

    Press(chart, "btnFullScreen");
    ASSERT_TRUE(chart->FullScreen());
    EXPECT_TRUE(frame->windowState() & Qt::WindowFullScreen);
    for (const auto& [part, shown] : Look().Parts) EXPECT_TRUE(part->isHidden()) << part->objectName().toStdString();
    EXPECT_TRUE(sub->isMaximized());
    // The chart takes all but its own bar's height of the screen.
    const QSize screen = frame->screen()->geometry().size();
    EXPECT_EQ(frame->size(), screen);
    EXPECT_EQ(chart->width(), screen.width());
    EXPECT_GE(chart->Frame()->height(), screen.height() - chart->ToolBar()->height() - 2);
    EXPECT_TRUE(WindowControl<QAction>(chart, "btnFullScreen")->isChecked());
    if (!pictured) {
      Keep(frame.get(), "full-screen-chart.png");
      pictured = true;
    }

    road.Back(*this, *chart);
    EXPECT_EQ(Look(), before) << "the frame did not come back as it was";
    EXPECT_EQ(frame->geometry(), before.Geometry);
    if (frame->OpenWindows.size() && frame->OpenWindows.front()->Form == chart) {
      EXPECT_FALSE(chart->FullScreen());
      EXPECT_FALSE(WindowControl<QAction>(chart, "btnFullScreen")->isChecked());
      EXPECT_EQ(sub->geometry(), subBefore);
      EXPECT_FALSE(sub->isMaximized());
    }
  }
}

// The split screen's bar stands in the frame's row while it is the active
// window, and the frame's Broking > Buy orders its selected chart's security.
TEST_F(ChartHostsTest, TheSplitScreensBarStandsInTheFramesRowAndBuyOrdersItsSelectedChart) {
  OpenActiveFrame();
  TfrmFrames* w = NewSplitScreen();
  ASSERT_NE(w, nullptr);
  QToolBar* own = w->findChild<QToolBar*>("dxBarChart");
  EXPECT_EQ(frame->MergedToolbar, own);
  EXPECT_FALSE(own->isVisible());
  EXPECT_TRUE(frame->SubMenuBar()->isVisible());
  for (const char* name : {"btnCompression", "btnAction"})
    EXPECT_TRUE(frame->SubMenuBar()->findChild<QToolButton*>(name)) << name;
  for (const char* name : {"btnCrosshair", "btnData", "btnFloatingDrawingTools", "btnIncreaseSpacing"})
    EXPECT_NE(BarButton(w, name), nullptr) << name;
  Keep(frame.get(), "split-screen-bar-in-frame.png");

  std::vector<TTradeItem> placed;
  int blank = 0;
  auto& hooks = FrameCommandHooks();
  ASSERT_TRUE(hooks.PlaceTrade && hooks.PlaceBlankStockOrder);
  const auto trade = hooks.PlaceTrade;
  const auto blankOrder = hooks.PlaceBlankStockOrder;
  hooks.PlaceTrade = [&](const TTradeItemArray& Items) { placed.insert(placed.end(), Items.begin(), Items.end()); };
  hooks.PlaceBlankStockOrder = [&](int) { ++blank; };
  ChooseFrameItem(*frame, "acBrokerBuy");
  hooks.PlaceTrade = trade;
  hooks.PlaceBlankStockOrder = blankOrder;
  EXPECT_EQ(blank, 0);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].Symbol.Symbol, "BHP");
  EXPECT_EQ(placed[0].Symbol.Exchange, "ASX");
  EXPECT_EQ(placed[0].Quantity, 1);
  EXPECT_EQ(placed[0].Action, kTradeActionBuy);
}

// A chart window's and a split screen's palettes hide when another page is
// chosen and come back when their own page is chosen again.
TEST_F(ChartHostsTest, PalettesGoWithTheirPageAndComeBackWithIt) {
  struct THost {
    const char* Name;
    std::function<TSubjectForm*(ChartHostsTest&)> Open;
    std::vector<const char*> Buttons;
    std::function<std::vector<QWidget*>(TSubjectForm*)> Palettes;
  };
  const std::vector<THost> hosts = {
      {"chart window", [](ChartHostsTest& t) -> TSubjectForm* { return t.NewChartFromMenu(); },
       {"btnFloatingDrawingTools", "btnFloatingStudies"},
       [](TSubjectForm* w) {
         auto* c = static_cast<TfrmChart*>(w);
         return std::vector<QWidget*>{c->findChild<TfrmFloatingDrawingTools*>(), c->Studies()};
       }},
      {"split screen", [](ChartHostsTest& t) -> TSubjectForm* { return t.NewSplitScreen(); },
       {"btnFloatingDrawingTools"},
       [](TSubjectForm* w) { return std::vector<QWidget*>{static_cast<TfrmFrames*>(w)->DrawingTools()}; }},
  };
  for (const THost& host : hosts) {
    SCOPED_TRACE(host.Name);
    OpenActiveFrame();
    TSubjectForm* w = host.Open(*this);
    ASSERT_NE(w, nullptr);
    for (const char* b : host.Buttons) Press(w, b);
    const std::vector<QWidget*> palettes = host.Palettes(w);
    for (QWidget* p : palettes) {
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(p->isVisible());
    }
    // Another page: the market scanner from the menu, then the start page's row.
    Choose("mitmNewMarketScanner");
    ASSERT_NE(frame->CurrentWindow, w);
    for (QWidget* p : palettes) EXPECT_FALSE(p->isVisible()) << "a palette stays in front of the scanner";
    ClickRow(w);
    ASSERT_EQ(frame->CurrentWindow, w);
    for (QWidget* p : palettes) EXPECT_TRUE(p->isVisible()) << "a palette did not come back with its page";
  }
}

// The text tool chosen where each host offers it turns text mode on and gives
// the chart the focus; a click there opens the editor, and what is typed goes
// into the chart's text, not into a New Chart dialog.
TEST_F(ChartHostsTest, TheTextToolTypesIntoEveryChartHost) {
  auto accessBarTextTool = [](ChartHostsTest& t) {
    TAccessBar* bar = t.frame->AccessBar();
    const int i = bar->Combo()->findData(static_cast<int>(atDrawingTools));
    ASSERT_GE(i, 0) << "no Drawing Tools page";
    bar->Combo()->setCurrentIndex(i);
    emit bar->Combo()->activated(i);
    Drain();
    const auto& cells = bar->Tree()->Cells();
    for (std::size_t n = 0; n < cells.size(); ++n)
      if (cells[n].Kind == adtTextTool) {
        const QPoint at = bar->Tree()->CellRect(static_cast<int>(n)).center();
        QTest::mousePress(bar->Tree(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(bar->Tree(), Qt::LeftButton, {}, at);
        Drain();
        return;
      }
    FAIL() << "no Text Tool on the page";
  };
  struct THost {
    const char* Name;
    std::function<TSubjectForm*(ChartHostsTest&)> Open;
    std::function<TChartControl*(TSubjectForm*)> Chart;
    std::function<void(ChartHostsTest&, TSubjectForm*)> ChooseTextTool;
  };
  const std::vector<THost> hosts = {
      {"chart window", [](ChartHostsTest& t) -> TSubjectForm* { return t.NewChartFromMenu(); },
       [](TSubjectForm* w) { return static_cast<TfrmChart*>(w)->Frame()->ChartControl(); },
       [&](ChartHostsTest& t, TSubjectForm*) { accessBarTextTool(t); }},
      {"split screen", [](ChartHostsTest& t) -> TSubjectForm* { return t.NewSplitScreen(); },
       [](TSubjectForm* w) { return static_cast<TfrmFrames*>(w)->ChartIn(1); },
       [](ChartHostsTest& t, TSubjectForm* w) {
         t.Press(w, "btnFloatingDrawingTools");
         QAbstractButton* text = static_cast<TfrmFrames*>(w)->DrawingTools()->ToolButton("Text Tool");
         ASSERT_NE(text, nullptr);
         QTest::mouseClick(text, Qt::LeftButton);
         Drain();
       }},
      {"inter market", [](ChartHostsTest& t) -> TSubjectForm* { return t.NewInterMarket(); },
       [](TSubjectForm* w) { return static_cast<TfrmInterMarket*>(w)->Frame(0)->ChartControl(); },
       [&](ChartHostsTest& t, TSubjectForm*) { accessBarTextTool(t); }},
  };
  for (const THost& host : hosts) {
    SCOPED_TRACE(host.Name);
    OpenActiveFrame();
    TSubjectForm* w = host.Open(*this);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(frame->CurrentWindow, w);
    Activate();
    TChartControl* control = host.Chart(w);
    ASSERT_NE(control, nullptr);
    if (auto* market = dynamic_cast<TfrmInterMarket*>(w)) {
      // The first chart chosen by a click, as the user picks the chart to write on.
      QTest::mouseClick(market->Frame(0), Qt::LeftButton, {}, QPoint(5, 5));
      Drain();
    }
    host.ChooseTextTool(*this, w);
    TCharter& chart = control->Chart();
    EXPECT_TRUE(chart.TextToolMode());
    // The chart holds the frame's focus (a palette may be the active window for now).
    EXPECT_EQ(frame->focusWidget(), control);
    // The click on the chart brings the frame to the front.
    Activate();

    // Any dialog the typing opens is counted and closed.
    int dialogs = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d && d->isVisible()) {
        ++dialogs;
        d->reject();
      }
    });
    watcher.start(25);
    TChartWindow* pane = chart.GetChartWindows().GetWindow(0);
    const QPoint at(pane->Left + (pane->Right - pane->Left) / 2, pane->ChartTop() + pane->ChartHeight() / 3);
    const int before = chart.TextItemCount();
    QTest::mouseClick(control, Qt::LeftButton, {}, at);
    Drain();
    ASSERT_NE(control->TextEditor(), nullptr) << "no editor opened";
    QTest::keyClicks(QApplication::focusWidget(), "Gap");
    if (std::string(host.Name) == "inter market")
      Keep(w, "text-tool-inter-market.png");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Drain();
    watcher.stop();
    EXPECT_EQ(dialogs, 0) << "the letters opened a dialog";
    ASSERT_EQ(chart.TextItemCount(), before + 1);
    EXPECT_EQ(chart.GetTextItem(before)->Text, "Gap");
  }
}

// The option-scanner cursor shows the date and price under the mouse in an
// inter-market screen's chart.
TEST_F(ChartHostsTest, TheOptionScannerCursorShowsTheDateAndPriceUnderTheMouse) {
  OpenActiveFrame();
  TfrmInterMarket* w = NewInterMarket();
  ASSERT_NE(w, nullptr);
  Activate();
  TChartControl* control = w->Frame(0)->ChartControl();
  TCharter& chart = control->Chart();
  w->SelectDrawingTool("Option Scanner Tool");
  Drain();
  EXPECT_EQ(QApplication::focusWidget(), control);
  TChartWindow* pane = chart.GetChartWindows().GetWindow(0);
  // Over the chart's last bar.
  ASSERT_NE(chart.BaseSeries(), nullptr);
  const TDateTime last = chart.BaseSeries()->GetSeriesData()->GetLastDate();
  const QPoint at(chart.DateToX(last), pane->ChartTop() + pane->ChartHeight() / 2);
  QTest::mouseMove(control, at);
  Drain();
  EXPECT_EQ(DateOf(chart.XToDate(at.x())), DateOf(last));
  const std::string expected = FormatDateTime("dd mmm yyyy", chart.XToDate(at.x())) + ", " +
                               FormatFloat("0.00", chart.BaseSeries()->YToPrice(at.y()));
  EXPECT_EQ(chart.OptionScannerCursorText, expected);
  EXPECT_TRUE(std::regex_match(chart.OptionScannerCursorText, std::regex(R"(\d\d \w{3} \d{4}, \d+\.\d\d)")))
      << chart.OptionScannerCursorText;
  EXPECT_EQ(control->cursor().shape(), Qt::BitmapCursor);
  const QPixmap cursor = control->cursor().pixmap();
  EXPECT_GT(cursor.width(), 60);
  Keep(w, "option-scanner-cursor-inter-market.png",
       [&](QPainter& p) { p.drawPixmap(control->mapTo(w, at), cursor); });
  // The standard cursor again: the plain pointer.
  w->SelectDrawingTool("");
  QTest::mouseMove(control, at + QPoint(3, 0));
  Drain();
  EXPECT_NE(control->cursor().shape(), Qt::BitmapCursor);
}

}  // namespace
}  // namespace mivo::test
