// A new user's first session, offline and without an account, each step
// given as a user gives it: the menus and the main button bar walked by their
// captions, buttons clicked, boxes typed into. A chart of a sample stock with
// an indicator and a trend line, a local scan of the sample market, a
// back-test of a system made of two saved scans, a buy in the sample
// portfolio and a strategy on the sample option chain. Each step prints the
// path it took; with MIVO_GUIDE_PICTURES naming a folder, the frame's
// pictures of the steps are kept there.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "backtest/forms/SystemBuilderForm.h"
#include "chart/MIVOCharterMainSeries.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "chartwindows/forms/FloatingPalettes.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "drawingtools/MIVODrawingTool.h"
#include "optionanalysis/forms/OptionAnalysisWindow.h"
#include "options/OptionTransactions.h"
#include "optionanalysis/forms/OptionCrosstab.h"
#include "optionanalysis/forms/TradeChart.h"
#include "optionanalysis/forms/TradeFrame.h"
#include "portfolio/forms/PortfolioDetailForm.h"
#include "platform/qt/ItemViewLooks.h"
#include "portfolio/forms/PortfolioListForm.h"
#include "scanner/ScannerCriteria.h"
#include "scanner/forms/ScanResultsFrame.h"
#include "scanner/forms/ScannerParameterForms.h"
#include "scanner/forms/ScannerWindow.h"
#include "shell/kit/StringTreeView.h"
#include "tests/shell/FirstStartFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/QtDispatcher.h"
#include "tests/support/WindowControls.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

QString Plain(QString caption) { return caption.remove('&'); }

class FirstSession : public FirstStartFixture {
protected:
  void TearDown() override {
    FirstStartFixture::TearDown();
    TMainThreadDispatcher::Instance().SetWakeUp({});
  }
  void SetUp() override {
    // The day of the README's session: MSFT last closed at 28.03.
    FirstDay = EncodeDateTime(2026, 12, 31, 12, 0, 0, 0);
    // Posted work runs on the Qt loop, as the program's start-up arranges.
    RunDispatcherOnQtLoop();
    FirstStartFixture::SetUp();
    if (HasFatalFailure()) return;
    frame->resize(1280, 800);
    Drain();
  }

  // The item the captions lead to: the first names a menu of the menu bar or
  // a drop-down of the main button bar, the others the items inside it.
  QAction* Item(const QStringList& path) const {
    QMenu* menu = nullptr;
    for (QAction* a : frame->menuBar()->actions())
      if (a->isVisible() && Plain(a->text()) == path.front()) menu = a->menu();
    if (!menu)
      if (auto* bar = frame->findChild<QToolBar*>("barMain"))
        for (QToolButton* b : bar->findChildren<QToolButton*>())
          if (b->isVisible() && Plain(b->text()) == path.front()) menu = b->menu();
    return Inside(menu, path.mid(1));
  }
  // The item of a menu the captions lead to.
  static QAction* Inside(QMenu* menu, const QStringList& path) {
    if (!menu) return nullptr;
    for (int i = 0; i < path.size(); ++i) {
      emit menu->aboutToShow();
      QAction* found = nullptr;
      for (QAction* a : menu->actions())
        if (a->isVisible() && !a->isSeparator() && Plain(a->text()) == path[i]) found = a;
      if (!found) return nullptr;
      if (i + 1 == path.size()) return found;
      menu = found->menu();
      if (!menu) return nullptr;
    }
    return nullptr;
  }
  // The item of a window's drop-down button (such as Action) the captions lead to, chosen.
  static void ChooseIn(QWidget* window, const char* button, const QStringList& path) {
    // The window's bar shows in the frame's bar while the window is active.
    auto* b = WindowControl<QToolButton>(window, button);
    ASSERT_NE(b, nullptr) << button;
    QAction* item = Inside(b->menu(), path);
    ASSERT_NE(item, nullptr) << Plain(b->text()).toStdString() << " > " << path.join(" > ").toStdString();
    ASSERT_TRUE(item->isEnabled()) << path.join(" > ").toStdString();
    item->trigger();
    Drain();
  }
  // The user's choice of the item, printed for the guide.
  void Choose(int step, const QStringList& path, const std::string& note = "") {
    bool onMenuBar = false;
    for (QAction* a : frame->menuBar()->actions()) onMenuBar = onMenuBar || Plain(a->text()) == path.front();
    std::cout << "STEP " << step << ": " << path.join(" > ").toStdString()
              << (onMenuBar ? " (menu bar)" : " (main button bar)") << (note.empty() ? "" : " -- " + note) << std::endl;
    QAction* item = Item(path);
    ASSERT_NE(item, nullptr) << path.join(" > ").toStdString() << " is not in the menus";
    ASSERT_TRUE(item->isEnabled()) << path.join(" > ").toStdString();
    item->trigger();
    Drain();
  }
  static void Say(int step, const std::string& what) { std::cout << "STEP " << step << ": " << what << std::endl; }

  // A window's toolbar or menu command of that name, as its button gives it.
  static void Press(QWidget* window, const char* name) {
    auto* a = window->findChild<QAction*>(name);
    ASSERT_NE(a, nullptr) << name;
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
    Drain();
  }
  // What the keyboard types goes to whatever has the focus.
  static void TypeHere(const QString& text, bool enter) {
    ASSERT_NE(QApplication::focusWidget(), nullptr) << "nothing has the focus to type " << text.toStdString() << " into";
    QTest::keyClicks(QApplication::focusWidget(), text);
    if (enter) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  // A box clicked into, its text selected with Ctrl+A, then typed into.
  static void TypeInto(QLineEdit* box, const QString& text, bool enter) {
    ASSERT_NE(box, nullptr);
    // A click into a window makes it the active one, as the window manager does.
    if (!box->window()->isActiveWindow()) {
      box->window()->activateWindow();
      QTest::qWaitForWindowActive(box->window(), 2000);
    }
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), box) << "a click did not give " << box->objectName().toStdString() << " the focus";
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    TypeHere(text, enter);
  }
  static void Maximise(QWidget* w) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
    Drain();
  }
  static void ClickTab(QTabWidget* pages, const QString& caption) {
    QTabBar* bar = pages->tabBar();
    for (int i = 0; i < bar->count(); ++i)
      if (bar->tabText(i).trimmed() == caption) QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    Drain();
    ASSERT_EQ(pages->tabText(pages->currentIndex()).trimmed().toStdString(), caption.toStdString());
  }
  static void ClickItem(QListWidget* list, QListWidgetItem* item) {
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    Drain();
  }

  // The frame's picture for the guide, when a folder is named for it: the
  // frame at 1280 by 800, scaled down where the file would be too large.
  void GuidePicture(const char* name) {
    Drain();
    Picture(frame.get(), std::string("first-session-") + name);
    const char* folder = std::getenv("MIVO_GUIDE_PICTURES");
    if (!folder || !*folder) return;
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QString(name) + ".png");
    QImage image = frame->grab().toImage();
    constexpr qint64 kLargest = 200 * 1024;
    for (int width : {image.width(), 1120, 960, 800, 720, 640}) {
      QImage shown = width == image.width() ? image : image.scaledToWidth(width, Qt::SmoothTransformation);
      ASSERT_TRUE(shown.save(file, "PNG", 0)) << file.toStdString();
      if (QFileInfo(file).size() < kLargest) return;
    }
    ADD_FAILURE() << file.toStdString() << " is larger than 200 KB";
  }

  std::string UserFile(const std::string& folder, const std::string& name) const {
    fs::create_directories(dir.Path() / folder);
    return (dir.Path() / folder / name).string();
  }

  // The scanner's Price criterion, set in its embedded form: the close of
  // the day compared with a value.
  static void ClosePrice(TfrmScannerServerSide* w, const char* comparison, const char* value) {
    auto* form = w->findChild<TfrmSearchCriteriaParametersEmbedded*>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    TComparisonControls* c = form->Controls();
    c->cboSeries1->setCurrentIndex(c->cboSeries1->findText("Close"));
    c->cboOperator->setCurrentIndex(c->cboOperator->findText(comparison));
    c->cboSeries2->setCurrentIndex(c->cboSeries2->findText("Numeric Value..."));
    TypeInto(c->edtValue, value, false);
  }
  static void AddCriterion(TfrmScannerServerSide* w, const char* category, const char* item) {
    QTreeWidget* tree = w->tvAvailable;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      QTreeWidgetItem* c = tree->topLevelItem(i);
      if (c->text(0) != category) continue;
      for (int k = 0; k < c->childCount(); ++k)
        if (c->child(k)->text(0) == item) {
          tree->setCurrentItem(c->child(k));
          w->btnAdd->click();
          Drain();
          return;
        }
    }
    ADD_FAILURE() << category << " > " << item << " is not in the criteria";
  }
  static std::vector<std::string> Column(QAbstractItemModel* model, const QString& caption) {
    std::vector<std::string> cells;
    for (int c = 0; c < model->columnCount(); ++c) {
      if (model->headerData(c, Qt::Horizontal).toString() != caption) continue;
      for (int r = 0; r < model->rowCount(); ++r) cells.push_back(model->index(r, c).data().toString().toStdString());
    }
    return cells;
  }

  FileDialogRecorder files;
};

TEST_F(FirstSession, ChartScanBackTestBuyAndOptionStrategyAsAUserGivesThem) {
  // 1. A price chart of a sample stock.
  bool enterClosed = false;
  OnModalNamed("frmNewChart", [&enterClosed](QDialog* d) {
    auto* symbol = d->findChild<QLineEdit*>("edSymbol");
    ASSERT_NE(symbol, nullptr);
    // Typed at once, once the dialog is up: the symbol box has the focus as it opens.
    QTest::qWaitFor([d] { return QApplication::focusWidget() && d->isAncestorOf(QApplication::focusWidget()); }, 5000);
    ASSERT_EQ(QApplication::focusWidget(), symbol);
    TypeHere("MSFT", true);
    // Enter on the symbol box is the dialog's OK.
    enterClosed = !d->isVisible();
    if (!enterClosed) d->findChild<QPushButton*>("btnOK")->click();
  });
  Choose(1, {"Charts", "Price Chart"}, "type MSFT in Symbol, press Enter");
  EXPECT_TRUE(enterClosed) << "Enter did not close the New Chart dialog";
  auto* chart = Window<TfrmChart>();
  ASSERT_NE(chart, nullptr) << "no chart window opened";
  Maximise(chart);
  ASSERT_NE(chart->Frame()->MainData(), nullptr);
  EXPECT_GT(chart->Frame()->MainData()->RecordCount(), 200);
  EXPECT_EQ(chart->Frame()->Symbol().Symbol, "MSFT");

  // 2. An indicator from the chart's Indicators palette.
  Say(2, "chart window's tool bar: Indicators, click \"Relative Strength Index\"");
  TCharter& c = chart->Chart();
  const int panes = c.GetChartWindows().Count();
  Press(chart, "btnFloatingStudies");
  TfrmFloatingStudies* studies = chart->Studies();
  ASSERT_TRUE(studies->isVisible());
  const auto rsi = studies->BottomList()->findItems("Relative Strength Index", Qt::MatchExactly);
  ASSERT_EQ(rsi.size(), 1);
  ClickItem(studies->BottomList(), rsi.front());
  EXPECT_TRUE(chart->IsStudyShown(kStudyWindow, "Relative Strength Index"));
  EXPECT_EQ(c.GetChartWindows().Count(), panes + 1);
  studies->hide();

  // 3. A trend line drawn with the mouse.
  Say(3, "chart window's tool bar: Drawing Tools, click \"TrendLine\", click its start and its end on the chart");
  Press(chart, "btnFloatingDrawingTools");
  auto* tools = chart->findChild<TfrmFloatingDrawingTools*>();
  ASSERT_NE(tools, nullptr);
  ASSERT_NE(tools->ToolButton("TrendLine"), nullptr);
  tools->ToolButton("TrendLine")->click();
  Drain();
  TChartControl* control = chart->Frame()->ChartControl();
  TChartWindow* pricePane = c.GetChartWindows().GetWindow(0);
  const int visible = c.RightIndex() - c.FirstVisibleIndex();
  ASSERT_GT(visible, 20);
  auto at = [&](double share, double height) {
    const TDateTime day = c.DateArray()[static_cast<std::size_t>(c.RightIndex() - static_cast<int>(visible * share))];
    return QPoint(c.DateToX(day), pricePane->ChartTop() + static_cast<int>(pricePane->ChartHeight() * height));
  };
  ASSERT_NE(c.PlacingAgent, nullptr) << "the TrendLine button did not start a line";
  const int before = c.DrawingToolCount();
  // Points the palette does not cover (it floats over the chart).
  const QRect palette(control->mapFrom(chart, tools->pos()), tools->size());
  auto free = [&](std::initializer_list<std::pair<double, double>> places) {
    for (auto [share, height] : places)
      if (!palette.contains(at(share, height))) return at(share, height);
    ADD_FAILURE() << "the palette covers the chart";
    return QPoint();
  };
  const std::vector<QPoint> clicks = {free({{0.85, 0.8}, {0.7, 0.85}, {0.6, 0.9}}),
                                      free({{0.35, 0.3}, {0.2, 0.5}, {0.45, 0.6}, {0.3, 0.75}})};
  for (const QPoint& p : clicks) {
    QTest::mouseMove(control, p);
    QTest::mouseClick(control, Qt::LeftButton, {}, p);
  }
  Drain();
  tools->hide();
  ASSERT_EQ(c.DrawingToolCount(), before + 1);
  EXPECT_FALSE(c.PlacementInProgress) << "the line still follows the mouse";
  auto* trend = dynamic_cast<TTrendLine*>(c.GetDrawingTool(before));
  ASSERT_NE(trend, nullptr);
  EXPECT_LT(trend->StartDate, trend->EndDate);
  EXPECT_LT(trend->StartValue, trend->EndValue);
  GuidePicture("chart");

  // 4. A local scan of the sample market.
  Choose(4, {"Scanners", "New Market Scanner"}, "answer Yes to scan the local database");
  auto* scanner = Window<TfrmScannerServerSide>();
  ASSERT_NE(scanner, nullptr);
  Maximise(scanner);
  EXPECT_FALSE(scanner->ServerScan);
  Say(4, "Search: Entire Market, Market: United States; add Chart > Price; Close Is Greater Than 25; Start");
  scanner->cbxSearchType->setCurrentIndex(scanner->cbxSearchType->findText("Entire Market"));
  scanner->cbxCountry->setCurrentIndex(scanner->cbxCountry->findText("United States"));
  AddCriterion(scanner, "Chart", "Price");
  ClosePrice(scanner, "Is Greater Than", "25");
  scanner->actStart->trigger();
  ASSERT_TRUE(Until([&] { return scanner->actStart->isEnabled() && !scanner->Scanning(); }, std::chrono::seconds(30),
                    kQtEvents | kDeferredDeletes));
  Drain();
  const std::vector<std::string> found = Column(scanner->frmResults->grdResults->model(), "Symbol");
  EXPECT_FALSE(found.empty()) << "the scan found nothing";
  EXPECT_NE(std::find(found.begin(), found.end(), "MSFT"), found.end());
  GuidePicture("scan");
  // Saved for the system: entries above 25, exits below 25.
  const std::string entry = UserFile("Market Scans", "Close above 25.mks");
  const std::string exit = UserFile("Market Scans", "Close below 25.mks");
  Say(4, "scanner's Action > Save Search Criteria, name \"Close above 25\"; the Search Criteria tab, click \"Chart: Price\", Is Less Than, "
         "Action > Save Scanner As..., name \"Close below 25\"");
  files.Answer({entry});
  ChooseIn(scanner, "btnAction", {"Save Search Criteria"});
  EXPECT_TRUE(fs::exists(entry));
  ClickTab(scanner->pgScanner, "Search Criteria");
  {
    QTreeWidget* chosen = scanner->tvSelected;
    ASSERT_EQ(chosen->topLevelItemCount(), 1);
    const QPoint row = chosen->visualItemRect(chosen->topLevelItem(0)).center();
    QTest::mouseClick(chosen->viewport(), Qt::LeftButton, {}, row);
    Drain();
  }
  ClosePrice(scanner, "Is Less Than", "25");
  files.Answer({exit});
  ChooseIn(scanner, "btnAction", {"Save Scanner As..."});
  EXPECT_TRUE(fs::exists(exit));
  // The two scans differ in the operator alone.
  {
    const struct {
      std::string file, criteria;
    } saved[] = {{entry, "Price:   Close of the current day Is Greater Than 25"},
                 {exit, "Price:   Close of the current day Is Less Than 25"}};
    for (const auto& c : saved) {
      TStandardScannerSearchCriteria read;
      ASSERT_TRUE(read.LoadFromFile(c.file)) << c.file;
      std::string text;
      read.ScanItems.GetCriteriaText(text);
      EXPECT_EQ(text, c.criteria) << c.file;
    }
  }

  // 5. A back-test of the system the two scans make.
  Choose(5, {"Systems", "New Trading System"});
  auto* system = Window<TfrmSystemBuilder>();
  ASSERT_NE(system, nullptr);
  Maximise(system);
  Say(5, "Long Entry: Select \"Close above 25\"; Long Exit: Select \"Close below 25\"; Market to Test: Individual Symbol, MSFT; Opening Balance 10000, "
         "Trade Sizing 10 % of available account balance; Start, Yes to save, name \"Close over 25\"");
  files.Answer({entry});
  system->Rows[TfrmSystemBuilder::ptLongEntry].Select->click();
  files.Answer({exit});
  system->Rows[TfrmSystemBuilder::ptLongExit].Select->click();
  Drain();
  // A new system tests one security: the chart's.
  ASSERT_EQ(system->cbxMarketToTest->currentText(), "Individual Symbol");
  TypeInto(system->frmSymbolLookup->findChild<QLineEdit*>("edSymbol"), "MSFT", false);
  // A new system starts with no money to trade.
  TypeInto(system->edtOpeningBalance, "10000", false);
  TypeInto(system->edtSharePercentage, "10", false);
  files.Answer({UserFile("Trading Systems", "Close over 25.tds")});
  messages.clear();
  system->actStart->trigger();
  EXPECT_EQ(messages, std::vector<std::string>{"Save changes to Untitled 1.tds?"});
  ASSERT_TRUE(Until([&] { return !system->Running(); }, std::chrono::seconds(60), kQtEvents | kDeferredDeletes));
  Drain();
  ASSERT_NE(system->vstTrades, nullptr);
  system->pgSystem->setCurrentWidget(system->tsTradeListing);
  Drain();
  // On the README's day: eight trades, each but the last, still open, closed
  // on a close below 25, and the balance they leave.
  QAbstractItemModel* trades = system->vstTrades->model();
  EXPECT_EQ(trades->rowCount(), 8);
  const std::vector<std::string> exitDates = Column(trades, "Exit Date"), exitPrices = Column(trades, "Exit Price");
  ASSERT_EQ(exitPrices.size(), exitDates.size());
  ASSERT_FALSE(exitDates.empty());
  EXPECT_EQ(exitDates.back(), "") << "the last trade is still open";
  std::string notBelow;
  for (std::size_t i = 0; i + 1 < exitDates.size(); ++i)
    if (exitDates[i].empty() || std::stod(exitPrices[i]) >= 25.0) notBelow += " " + exitDates[i] + " at " + exitPrices[i];
  EXPECT_EQ(notBelow, "") << "trades closed without a close below 25";
  EXPECT_EQ(system->lblBalance->text().toStdString(), "Bal $8815.37");
  GuidePicture("backtest");

  // 6. A buy in the sample portfolio.
  Choose(6, {"Portfolio", "Portfolio Manager"});
  auto* portfolios = Window<TfrmPortfolioList>();
  ASSERT_NE(portfolios, nullptr);
  auto* grid = portfolios->findChild<QTableWidget*>("cxGridPortfoliosView");
  ASSERT_NE(grid, nullptr);
  ASSERT_GE(grid->rowCount(), 1);
  grid->selectRow(0);
  Drain();
  Say(6, "select the sample portfolio, Open (it opens on Trades); Action > Buy/Sell > Equities; Symbol INTC, Quantity 100, OK; click the Positions tab");
  Press(portfolios, "actOpen");
  auto* detail = Window<TfrmPortfolioDetail>();
  ASSERT_NE(detail, nullptr);
  Maximise(detail);
  const auto holding = [&](const std::string& symbol) {
    int rows = 0;
    for (TVirtualStringTree* tree : detail->findChildren<TVirtualStringTree*>())
      for (const std::string& s : Column(tree->model(), "Symbol")) rows += s == symbol;
    return rows;
  };
  const int rowsBefore = holding("INTC");
  bool bought = false;
  OnModalNamed("frmEditTransaction", [&bought](QDialog* d) {
    auto* lookup = d->findChild<QWidget*>("FrameSymbolLookup1");
    ASSERT_NE(lookup, nullptr);
    TypeInto(lookup->findChild<QLineEdit*>("edSymbol"), "INTC", true);
    Drain();
    TypeInto(d->findChild<QLineEdit*>("edtQuantity"), "100", false);
    auto* price = d->findChild<QLineEdit*>("edtPrice");
    if (price->text().toDouble() <= 0) TypeInto(price, "16.50", false);
    d->findChild<QPushButton*>("btnOK")->click();
    bought = !d->isVisible();
  });
  ChooseIn(detail, "btnAction", {"Buy/Sell", "Equities"});
  EXPECT_TRUE(bought) << "the buy dialog did not close with OK";
  EXPECT_GT(holding("INTC"), rowsBefore);
  auto* portfolioPages = detail->findChild<QTabWidget*>("pcPortfolio");
  ASSERT_NE(portfolioPages, nullptr);
  ClickTab(portfolioPages, "Positions");
  {
    // The sample's 100 INTC and the 100 bought make one position of 200.
    QWidget* page = portfolioPages->currentWidget();
    auto* positions = qobject_cast<TVirtualStringTree*>(page);
    if (!positions) positions = page->findChild<TVirtualStringTree*>();
    ASSERT_NE(positions, nullptr);
    const std::vector<std::string> symbols = Column(positions->model(), "Symbol"),
                                   quantities = Column(positions->model(), "Qty");
    ASSERT_EQ(symbols.size(), quantities.size());
    const auto intc = std::find(symbols.begin(), symbols.end(), "INTC");
    ASSERT_NE(intc, symbols.end());
    EXPECT_EQ(quantities[static_cast<std::size_t>(intc - symbols.begin())], "200");
  }
  GuidePicture("portfolio");

  // 7. A strategy on the sample option chain.
  Choose(7, {"Options", "Strategy Analysis"});
  auto* analysis = Window<TfrmOptionAnalysis>();
  ASSERT_NE(analysis, nullptr);
  Maximise(analysis);
  Say(7, "type MSFT at once, Enter; in the calls grid click a call, press = (buy one); the Graphs page");
  auto* lookup = WindowControl<QWidget>(analysis, "FrameSymbolLookup");
  ASSERT_NE(lookup, nullptr);
  // The guide types at once: the symbol box has the focus as the window opens.
  Drain();
  ASSERT_EQ(QApplication::focusWidget(), lookup->findChild<QLineEdit*>("edSymbol"))
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "no focus");
  TypeHere("MSFT", true);
  TFrameTrade* trade = analysis->Frame();
  ASSERT_TRUE(Until([&] { return trade->Underlying() && trade->CallOptions().Count() > 0; }, std::chrono::seconds(30),
                    kQtEvents | kDeferredDeletes))
      << "the sample chain did not load";
  auto* crosstab = trade->PageControl()->widget(0)->findChild<TFrameOptionCrosstab*>();
  ASSERT_NE(crosstab, nullptr);
  auto* calls = crosstab->findChild<QTableWidget*>("vdtCalls");
  ASSERT_NE(calls, nullptr);
  ASSERT_GT(calls->rowCount(), 0);
  // A call clicked, then "=" (unshifted: one contract).
  const QModelIndex call = calls->model()->index(calls->rowCount() / 2, 0);
  calls->scrollTo(call);
  if (!calls->window()->isActiveWindow()) {
    calls->window()->activateWindow();
    QTest::qWaitForWindowActive(calls->window(), 2000);
  }
  QTest::mouseClick(calls->viewport(), Qt::LeftButton, {}, calls->visualRect(call).center());
  ASSERT_EQ(QApplication::focusWidget(), calls);
  TypeHere("=", false);
  Drain();
  ASSERT_NE(crosstab->TradeDetail(), nullptr);
  EXPECT_EQ(crosstab->TradeDetail()->Transactions->Count(), 1);
  QTabWidget* pages = trade->PageControl();
  for (int i = 0; i < pages->count(); ++i)
    if (pages->tabText(i) == "Graphs") pages->setCurrentIndex(i);
  Drain();
  auto* profit = trade->findChild<TTradeChart*>("ChartProfit");
  ASSERT_NE(profit, nullptr);
  const TChartLineSeries* line = profit->Series(TFrameTrade::LineSeriesName(0, 0));
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->Visible);
  EXPECT_GT(line->Points.size(), 2u);
  GuidePicture("options");
}

// The panes a new user finds empty say why. Run in a process of its own
// (CTest filters it): the fundamentals database is found once a run.
using EmptyPanes = FirstSession;
TEST_F(EmptyPanes, SayWhyTheyAreEmpty) {
  const auto open = [&](const QStringList& path) {
    QAction* item = Item(path);
    ASSERT_NE(item, nullptr) << path.join(" > ").toStdString();
    item->trigger();
    Drain();
  };
  const auto shown = [&](const char* name) {
    auto* view = frame->findChild<QAbstractItemView*>(name);
    return view ? platform::ShownEmptyNote(view).toStdString() : std::string("no ") + name;
  };
  open({"Tools", "Alerts"});
  EXPECT_EQ(shown("grdCurrentAlerts"), "No alerts have been set. Add sets one.");
  Picture(frame.get(), "empty-alerts");
  open({"View", "Tandrel Start Page"});
  EXPECT_EQ(shown("vstChartPages"), "No chart pages have been saved.");
  EXPECT_EQ(shown("vstWatchLists"), "No quote lists have been saved.");
  EXPECT_EQ(shown("vdtQuotes"), "No quote lists have been saved.");
  Picture(frame.get(), "empty-tandrel-start-page");
  OnModalNamed("frmSelectEditSecurity", [](QDialog* d) {
    auto* lookup = d->findChild<QWidget*>("FrameSymbolLookup1");
    ASSERT_NE(lookup, nullptr);
    TypeInto(lookup->findChild<QLineEdit*>("edSymbol"), "MSFT", true);
    Drain();
    if (d->isVisible()) d->findChild<QPushButton*>("btnOK")->click();
  });
  open({"Fundamental", "Stock Overview"});
  // The sample holds no fundamental figures: the box says so instead of showing empty fields.
  auto* figures = frame->findChild<QLabel*>("lblNoFigures");
  ASSERT_NE(figures, nullptr);
  EXPECT_TRUE(figures->isVisible());
  EXPECT_EQ(figures->text().toStdString(), "No fundamental figures are held for MSFT.");
  EXPECT_FALSE(frame->findChild<QWidget*>("grdNorvessaQuoteDetails")->isVisible());
  Picture(frame.get(), "empty-stock-overview");
}

}  // namespace
}  // namespace mivo::test
