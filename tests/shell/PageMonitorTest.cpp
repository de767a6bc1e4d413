// The page monitor's open-pages grid, the access bar's cells and their
// clicks, the favourites through the bar's menu, the news ticker and the
// tool-bar visibility list, on a real frame.
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "chart/ChartRegistries.h"
#include "core/ObjectFilers.h"
#include "platform/qt/SystemColors.h"
#include "shell/forms/AccessBar.h"
#include "shell/forms/ApplicationInitialisation.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainCommands.h"
#include "tests/shell/ShellFormsFixture.h"

namespace mivo::test {
namespace {

// A chart-like window: it has a charter, offers the chart's pages, holds the
// studies named in `has` and refuses to show the one named in `refuse`.
class TStudyWindow : public TTestWindow {
public:
  explicit TStudyWindow(QWidget* owner) : TTestWindow(owner), charter(new QWidget(this)) {
    FormType = tabChart;
    AccessPages = AccessTypeBit(atDrawingTools) | AccessTypeBit(atIndicators) | AccessTypeBit(atHiLites) |
                  AccessTypeBit(atChartFavourites);
    AccessPage = atIndicators;
  }
  QWidget* GetCharter() override { return charter; }
  void ShowToolWindow(std::int32_t Kind) override { calls.push_back("tool window " + std::to_string(Kind)); }
  bool HasStudy(std::int32_t, const std::string& Name) override { return has.count(Name) > 0; }
  bool IsStudyShown(std::int32_t, const std::string& Name) override { return shown.count(Name) > 0; }
  void SelectDrawingTool(const std::string& Name) override { calls.push_back("tool " + Name); }
  bool SetStudyShown(std::int32_t Kind, const std::string& Name, bool Show) override {
    calls.push_back(std::to_string(Kind) + " " + Name + (Show ? " on" : " off"));
    if (Name == refuse) return false;
    if (Show)
      shown.insert(Name);
    else
      shown.erase(Name);
    return true;
  }
  QWidget* charter;
  std::set<std::string> has, shown;
  std::string refuse;
  std::vector<std::string> calls;
};

class PageMonitorTest : public MainFrameTest {
protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    frame->resize(900, 700);
    Drain();
  }
  void TearDown() override {
    MainFrameTest::TearDown();
    if (clearIndicators) WindowIndicators().Clear();
  }
  TPageMonitorGrid* Grid() { return frame->AccessBar()->OpenPages(); }
  TAccessTree* Tree() { return frame->AccessBar()->Tree(); }
  // Registers indicators for the Indicators page (the list is the program's own).
  void RegisterIndicatorNames(int count) {
    clearIndicators = WindowIndicators().Count() == 0;
    for (int i = 0; i < count; ++i) {
      std::string name = "Test Indicator " + std::to_string(i);
      if (WindowIndicators().IndexOf(name) < 0)
        WindowIndicators().Add(name, std::make_unique<TSeriesAgent>([] { return std::unique_ptr<TSeries>(); }));
      added.push_back(name);
    }
  }
  TStudyWindow* OpenStudyWindow(const std::string& caption) {
    return static_cast<TStudyWindow*>(Open(caption, FormClassOf<TStudyWindow>("TfrmStudy")));
  }
  void ShowPage(TAccessType page) {
    int i = frame->AccessBar()->Combo()->findData(static_cast<int>(page));
    ASSERT_GE(i, 0);
    frame->AccessBar()->Combo()->setCurrentIndex(i);
    emit frame->AccessBar()->Combo()->activated(i);
  }
  void ClickCell(int cell) {
    QPoint at = Tree()->CellRect(cell).center();
    QTest::mousePress(Tree(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(Tree(), Qt::LeftButton, {}, at);
  }
  std::vector<std::string> added;
  bool clearIndicators = false;
};

TEST_F(PageMonitorTest, TheGridDrawsEachWindowAndItsCloseColumnClosesIt) {
  TTestWindow* chart = Open("Chart - BHP");
  chart->FormType = tabChart;
  TTestWindow* list = Open("Prices & Volumes");
  list->FormType = tabWatchList;
  TTestWindow* third = Open("Portfolio");
  third->FormType = tabPortfolio;
  frame->SelectRow(1);
  Drain();
  TPageMonitorGrid* grid = Grid();
  ASSERT_EQ(grid->RowCount(), 3);
  EXPECT_FALSE(grid->findChild<QWidget*>("pnlPageMonitorEmpty")->isVisible());
  // Columns: the icon 26 pixels, the close column 21, the description the rest.
  EXPECT_EQ(grid->ColumnWidth(0), 26);
  EXPECT_EQ(grid->ColumnWidth(2), 21);
  EXPECT_EQ(grid->ColumnWidth(0) + grid->ColumnWidth(1) + grid->ColumnWidth(2), grid->width());
  QImage picture = grid->grab().toImage();
  picture.save((program.Path() / "page-monitor.png").c_str());
  KeepPicture(program.Path() / "page-monitor.png", "page-monitor.png");
  // The selected row is drawn dark with white text, the others light.
  const qreal r = grid->devicePixelRatioF();
  auto at = [&](int row, int tag, int dx, int dy) {
    QRect c = grid->CellRect(row, tag);
    return picture.pixelColor(QPoint(c.left() + dx, c.top() + dy) * r);
  };
  EXPECT_LT(at(1, 1, grid->ColumnWidth(1) - 4, 3).lightness(), 140);
  EXPECT_GT(at(0, 1, grid->ColumnWidth(1) - 4, 3).lightness(), 200);
  EXPECT_GT(at(2, 1, grid->ColumnWidth(1) - 4, 3).lightness(), 200);
  // Each row's icon column carries a picture (not only the background).
  for (int row = 0; row < 3; ++row) {
    std::set<QRgb> colours;
    QRect c = grid->CellRect(row, 0);
    for (int x = c.left() + 4; x < c.right() - 4; ++x)
      for (int y = c.top() + 4; y < c.bottom() - 4; ++y) colours.insert(picture.pixel(QPoint(x, y) * r));
    EXPECT_GT(colours.size(), 3u) << row;
  }
  // A press on a row's description activates its window.
  QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(0, 1).center());
  EXPECT_EQ(frame->SelectedRow(), 0);
  EXPECT_EQ(frame->CurrentWindow, chart);
  // Pressed on one row's close button and let go on another's: nothing closes.
  QTest::mousePress(grid, Qt::LeftButton, {}, grid->CellRect(0, 2).center());
  QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->CellRect(1, 2).center());
  Drain();
  EXPECT_EQ(grid->RowCount(), 3);
  // The close column of the middle row closes that window; the row below moves up.
  QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(1, 2).center());
  Drain();
  ASSERT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(frame->OpenWindows[0]->Form, chart);
  EXPECT_EQ(frame->OpenWindows[1]->Form, third);
  // With every window gone a plain panel covers the grid.
  QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(1, 2).center());
  QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(0, 2).center());
  Drain();
  EXPECT_EQ(grid->RowCount(), 0);
  EXPECT_TRUE(grid->findChild<QWidget*>("pnlPageMonitorEmpty")->isVisible());
}

TEST_F(PageMonitorTest, TheCaptionButtonsHideAndPinThePanel) {
  TAccessBar* bar = frame->AccessBar();
  QToolButton* pin = bar->PinButton();
  EXPECT_EQ(pin->toolTip(), "Unpin");
  pin->click();
  EXPECT_TRUE(frame->PageMonitorAutoHide);
  EXPECT_EQ(pin->toolTip(), "Pin");
  pin->click();
  EXPECT_FALSE(frame->PageMonitorAutoHide);
  EXPECT_EQ(pin->toolTip(), "Unpin");
  auto* close = bar->Dock()->findChild<QToolButton*>("btnPageMonitorClose");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->toolTip(), "Hide Page Monitor");
  close->click();
  EXPECT_FALSE(bar->Dock()->isVisible());
  EXPECT_FALSE(frame->PageMonitorVisible);
}

TEST_F(PageMonitorTest, GridPagesLayTheirCellsOutByTheTreesWidth) {
  TStudyWindow* chart = OpenStudyWindow("Chart - BHP");
  RegisterIndicatorNames(10);
  frame->IndicatorNames = added;
  ShowPage(atIndicators);
  TAccessTree* tree = Tree();
  tree->setFixedWidth(100);
  Drain();
  // 100 pixels with 22-pixel pictures: four columns of 24 and a fifth of 4.
  EXPECT_EQ(tree->Columns(), 4);
  EXPECT_EQ(tree->ColumnCount(), 5);
  EXPECT_EQ(tree->ColumnWidth(0), 24);
  EXPECT_EQ(tree->ColumnWidth(4), 4);
  EXPECT_EQ(tree->NodeHeight(), 24);
  // Ten indicators in four columns: three rows, the last with two empty cells.
  EXPECT_EQ(tree->RowCount(), 3);
  ASSERT_EQ(tree->Cells().size(), 12u);
  EXPECT_EQ(tree->Cells()[9].Kind, adtIndicator);
  EXPECT_EQ(tree->Cells()[10].Kind, adtNone);
  EXPECT_EQ(tree->Cells()[11].Kind, adtNone);
  EXPECT_EQ(frame->AccessBar()->AccessCellHint(9), "Test Indicator 9");
  EXPECT_EQ(frame->AccessBar()->AccessCellHint(11), "");
  (void)chart;
}

TEST_F(PageMonitorTest, ACellClickShowsOrHidesTheStudyOnTheChart) {
  RegisterIndicatorNames(3);
  frame->IndicatorNames = added;
  TStudyWindow* chart = OpenStudyWindow("Chart - BHP");
  chart->has = {"Test Indicator 0", "Test Indicator 2"};
  chart->shown = {"Test Indicator 2"};
  chart->refuse = "Test Indicator 1";
  frame->SelectRow(0);
  ShowPage(atIndicators);
  Tree()->resize(120, 200);
  Drain();
  ASSERT_GE(Tree()->Cells().size(), 3u);
  EXPECT_TRUE(Tree()->Cells()[2].IsShown);
  ClickCell(0);
  ClickCell(0);
  ClickCell(1);  // refused: its toggle stays off
  ClickCell(2);
  EXPECT_EQ(chart->calls, std::vector<std::string>({"5 Test Indicator 0 on", "5 Test Indicator 0 off",
                                                    "5 Test Indicator 1 on", "5 Test Indicator 2 off"}));
  EXPECT_FALSE(Tree()->Cells()[1].Toggle);
  // The cells of studies the chart lacks are shaded; a shown one takes the hot-track colour.
  ClickCell(0);
  QTest::mouseMove(Tree(), QPoint(Tree()->width() - 2, Tree()->height() - 2));
  Drain();
  QImage picture = Tree()->grab().toImage();
  picture.save((program.Path() / "access-bar.png").c_str());
  KeepPicture(program.Path() / "access-bar.png", "access-bar.png");
  const qreal r = Tree()->devicePixelRatioF();
  auto corner = [&](int cell) { return picture.pixelColor((Tree()->CellRect(cell).topLeft() + QPoint(2, 2)) * r); };
  EXPECT_EQ(corner(0), platform::ToQColor(TGlobalForms::HotTrackColor()));
  EXPECT_EQ(corner(1), platform::ToQColor(TGlobalForms::AccessBarColor()));
  // Drawing tools: the two cursors select the standard cursor and the text tool.
  ShowPage(atDrawingTools);
  Drain();
  EXPECT_EQ(frame->AccessBar()->AccessCellHint(0), "Standard Cursor");
  EXPECT_EQ(frame->AccessBar()->AccessCellHint(1), "Text Tool");
  chart->calls.clear();
  ClickCell(0);
  ClickCell(1);
  EXPECT_EQ(chart->calls, std::vector<std::string>({"tool ", "tool Text Tool"}));
}

TEST_F(PageMonitorTest, ACellClickWithoutAChartDoesNothing) {
  RegisterIndicatorNames(2);
  frame->IndicatorNames = added;
  TStudyWindow* chart = OpenStudyWindow("Chart - BHP");
  ShowPage(atIndicators);
  Drain();
  chart->charter = nullptr;  // no chart control any more
  ClickCell(0);
  EXPECT_TRUE(chart->calls.empty());
}

TEST_F(PageMonitorTest, TheBarsMenuDetachesAndHelpsByPage) {
  TStudyWindow* chart = OpenStudyWindow("Chart - BHP");
  TAccessBar* bar = frame->AccessBar();
  auto* detach = bar->AccessMenu()->findChild<QAction*>("mnuAccessDetach");
  ASSERT_NE(detach, nullptr);
  const std::vector<std::pair<TAccessType, int>> help = {{atDrawingTools, 1662}, {atIndicators, 1775},
                                                         {atHiLites, 1975},      {atChartFavourites, 7140},
                                                         {atRemoteAction, 1252}, {atQuotePages, 2055}};
  for (const auto& [page, context] : help) {
    ShowPage(page);
    EXPECT_EQ(bar->HelpContext(), context) << page;
    // Favourites cannot be detached.
    EXPECT_EQ(detach->isEnabled(), page != atChartFavourites) << page;
  }
  ShowPage(atIndicators);
  detach->trigger();
  ShowPage(atHiLites);
  detach->trigger();
  EXPECT_EQ(chart->calls, std::vector<std::string>({"tool window 3", "tool window 4"}));
  // The favourites item only shows where drawing tools are offered.
  EXPECT_TRUE(bar->FavouriteItem()->isVisible());
  frame->Commands()->Execute("actWindowCloseAll");
  Drain();
  EXPECT_FALSE(bar->FavouriteItem()->isVisible());
}

TEST_F(PageMonitorTest, AfterCloseAllTheMonitorFollowsTheNextWindows) {
  Open("A");
  Open("B");
  frame->Commands()->Execute("actWindowCloseAll");
  Drain();
  EXPECT_EQ(Grid()->RowCount(), 0);
  EXPECT_EQ(frame->CurrentWindow, nullptr);
  EXPECT_FALSE(frame->ClosingAll);
  TTestWindow* c = Open("C");
  TTestWindow* d = Open("D");
  Drain();
  EXPECT_EQ(frame->CurrentWindow, d);
  // Activating a window in the client area selects its row again.
  frame->ClientArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(c->parentWidget()));
  Drain();
  EXPECT_EQ(frame->SelectedRow(), 0);
  EXPECT_EQ(frame->CurrentWindow, c);
  // Closing one now moves the selection to the row that takes its place.
  QTest::mouseClick(Grid(), Qt::LeftButton, {}, Grid()->CellRect(0, 2).center());
  Drain();
  EXPECT_EQ(frame->CurrentWindow, d);
}

TEST_F(PageMonitorTest, FavouritesAreAddedOnceAndRemovedFromTheirPage) {
  RegisterIndicatorNames(2);
  frame->IndicatorNames = added;
  OpenStudyWindow("Chart - BHP");
  TAccessBar* bar = frame->AccessBar();
  ShowPage(atIndicators);
  Drain();
  EXPECT_EQ(bar->FavouriteItem()->text(), "Add To Favorites");
  bar->FavouriteCommand(1);
  bar->FavouriteCommand(1);
  bar->FavouriteCommand(0);
  EXPECT_EQ(bar->Favourites().Items, (std::vector<TChartFavourite>{{adtIndicator, "Test Indicator 1"},
                                                                   {adtIndicator, "Test Indicator 0"}}));
  EXPECT_EQ(bar->Favourites().IndexOf(adtIndicator, "TEST INDICATOR 0"), 1);
  ShowPage(atChartFavourites);
  Drain();
  EXPECT_EQ(bar->FavouriteItem()->text(), "Remove From Favorites");
  ASSERT_GE(bar->Tree()->Cells().size(), 2u);
  EXPECT_EQ(bar->Tree()->Cells()[0].Name, "Test Indicator 1");
  bar->FavouriteCommand(0);
  EXPECT_EQ(bar->Tree()->Cells()[0].Name, "Test Indicator 0");
  // The file holds the one left, by its kind's name and its item name.
  TObjectFiler filer;
  filer.LoadFromFile(bar->Favourites().FileName());
  ASSERT_EQ(filer.Objects().Count(), 1);
  TObjectFilerObject* root = filer.Objects().GetItem(0);
  EXPECT_EQ(root->Name(), "ChartFavorites");
  ASSERT_EQ(root->Objects().Count(), 1);
  EXPECT_EQ(root->Objects().GetItem(0)->ReadString("AccessDataType", ""), "adtIndicator");
  EXPECT_EQ(root->Objects().GetItem(0)->ReadString("ItemName", ""), "Test Indicator 0");
  // A favourite whose indicator is gone disappears at the next refresh.
  bar->Favourites().Items.push_back({adtIndicator, "Gone Indicator"});
  bar->Favourites().Items.push_back({adtHiLite, "Gone HiLite"});
  frame->RefreshAfterInitialisation();
  EXPECT_EQ(bar->Favourites().Items, (std::vector<TChartFavourite>{{adtIndicator, "Test Indicator 0"}}));
}

TEST_F(PageMonitorTest, TheIndicatorsPageListsOverlaysFirstAndFundamentalsLast) {
  RegisterIndicatorNames(3);
  TAccessBar::IsFundamentalIndicator = [](const std::string& n) { return n == "Test Indicator 0"; };
  frame->AccessBar()->FillIndicatorNames();
  TAccessBar::IsFundamentalIndicator = nullptr;
  const auto& names = frame->IndicatorNames;
  auto pos = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  ASSERT_LT(pos("Test Indicator 0"), static_cast<long>(names.size()));
  EXPECT_EQ(pos("Test Indicator 0"), static_cast<long>(names.size()) - 1);
  EXPECT_LT(pos("Test Indicator 1"), pos("Test Indicator 2"));
  for (int i = 0; i < OverlayIndicators().Count(); ++i) EXPECT_EQ(names[i], OverlayIndicators().Caption(i));
}

TEST_F(PageMonitorTest, ListPagesShowTheQuoteListsAndTheRequestsNewestFirst) {
  auto lists = program.Path() / "Quote Lists";
  std::filesystem::create_directories(lists);
  for (const char* f : {"Miners.mql", "Banks.MQL", "notes.txt"}) std::ofstream(lists / f) << "x";
  TAccessTree* tree = Tree();
  ShowPage(atQuotePages);
  Drain();
  std::vector<std::string> texts;
  for (const auto& row : tree->ListRows) texts.push_back(row.Text);
  EXPECT_EQ(texts, std::vector<std::string>({"Banks", "Miners"}));
  EXPECT_FALSE(frame->AccessBar()->HintLine()->isVisible());  // the hint line belongs to the grid pages
  // Rows alternate between their tint and white.
  QImage picture = tree->grab().toImage();
  const qreal r = tree->devicePixelRatioF();
  EXPECT_EQ(picture.pixelColor(QPoint(tree->width() - 3, 3) * r), platform::ToQColor(15657699));
  EXPECT_EQ(picture.pixelColor(QPoint(tree->width() - 3, TAccessTree::kListRowHeight + 3) * r), QColor(Qt::white));
  // The remote-action page: one row per request, the newest first, coloured by state.
  ShowPage(atRemoteAction);
  frame->AddRemoteAction(2, 1, {"Quotes BHP", "", "", ""}, 0, nullptr);
  frame->AddRemoteAction(2, 2, {"History RIO", "", "", ""}, 0, nullptr);
  frame->AddRemoteAction(3, 2, {"History RIO", "", "", ""}, 2, nullptr);
  ASSERT_EQ(tree->ListRows.size(), 2u);
  EXPECT_EQ(tree->ListRows[0].Text, "History RIO");
  EXPECT_EQ(tree->ListRows[0].Color, 6993407);
  EXPECT_EQ(tree->ListRows[1].Text, "Quotes BHP");
  EXPECT_EQ(tree->ListRows[1].Color, 13565927);
}

class TTestNews : public INewsCollection {
public:
  void OpenItem(int Index) override { opened.push_back(Index); }
  std::vector<int> opened;
};

TEST_F(PageMonitorTest, TheTickerShowsTheFirstHeadlineWithColonsForItsSeparators) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"BHP|#|Profit up", "NEWS: BHP:Profit up "},
      {"ASX|##|Close|#|Mixed|##|", "NEWS: ASX::Close:Mixed:: "},
      {"No separators", "NEWS: No separators "},
      {"", "NEWS:  "},
  };
  for (const auto& [headline, text] : cases) EXPECT_EQ(TAccessBar::NewsHeadlineText(headline), text) << headline;
  auto news = std::make_unique<TTestNews>();
  TTestNews* n = news.get();
  frame->NewsCollection = std::move(news);
  QLabel* header = frame->AccessBar()->NewsHeader();
  // No headlines: neither text nor a click opens anything.
  frame->AccessBar()->NewsChanged();
  QTest::mouseClick(header, Qt::LeftButton);
  EXPECT_TRUE(n->opened.empty());
  n->Headlines = {"BHP|#|Profit up", "Older"};
  frame->NewsTickerBar()->show();
  frame->AccessBar()->ShowNewsHeader(true);
  header->setFixedWidth(600);
  Drain();
  frame->AccessBar()->NewsChanged();
  EXPECT_EQ(header->text().toStdString(), "NEWS: BHP:Profit up ");
  // Made narrow, it is cut with "..." to the panel's width less its indent.
  header->setFixedWidth(header->indent() + header->fontMetrics().horizontalAdvance("NEWS: BH..."));
  Drain();
  EXPECT_EQ(header->text().toStdString(), "NEWS: BH...");
  QTest::mouseClick(header, Qt::LeftButton);
  EXPECT_EQ(n->opened, std::vector<int>{0});
}

TEST_F(PageMonitorTest, TheToolBarSetUpHidesItsFewAndShowsTheRest) {
  using A = TApplicationInitialisation;
  // Every name of the lists is an item of the frame.
  auto exists = [&](const std::string& name) {
    const QString n = QString::fromStdString(name);
    return !frame->findChildren<QAction*>(n).isEmpty() || !frame->findChildren<QMenu*>(n).isEmpty() ||
           !frame->findChildren<QToolButton*>(n).isEmpty();
  };
  auto visible = [&](const std::string& name) {
    const QString n = QString::fromStdString(name);
    for (QAction* a : frame->findChildren<QAction*>(n))
      if (!a->isVisible()) return false;
    for (QMenu* m : frame->findChildren<QMenu*>(n))
      if (!m->menuAction()->isVisible()) return false;
    // A bar's button shows through the bar's item for it (the bar may fold it away when narrow).
    for (QToolButton* b : frame->findChildren<QToolButton*>(n))
      if (auto* bar = qobject_cast<QToolBar*>(b->parentWidget()))
        for (QAction* a : bar->actions())
          if (bar->widgetForAction(a) == b && !a->isVisible()) return false;
    return true;
  };
  for (const std::string& name : A::ShownItems()) {
    EXPECT_TRUE(exists(name)) << name;
    A::SetItemVisible(*frame, name, false);
  }
  for (const std::string& name : A::AlwaysHiddenItems()) {
    EXPECT_TRUE(exists(name) || name == "actMultiSecurityFundamentals") << name;
    A::SetItemVisible(*frame, name, true);
  }
  A::SetupMainToolbars();
  Drain();
  for (const std::string& name : A::ShownItems()) EXPECT_TRUE(visible(name)) << name;
  for (const std::string& name : A::AlwaysHiddenItems()) {
    for (QAction* a : frame->findChildren<QAction*>(QString::fromStdString(name)))
      EXPECT_FALSE(a->isVisible()) << name;
  }
  // The list exchange follows its provider, which the neutral router lacks.
  EXPECT_FALSE(frame->Commands()->Action("mitmVireldoListExchange")->isVisible());
  // The bars show; the exit button sits at the right-hand end of the button
  // bar's row and the sub-menu and news bars start a row of their own.
  for (const char* bar : {"barMain", "barExit", "barNewsTicker", "barSubMenu"})
    EXPECT_TRUE(frame->findChild<QToolBar*>(bar)->isVisible()) << bar;
  QToolBar* main = frame->findChild<QToolBar*>("barMain");
  QToolBar* exit = frame->findChild<QToolBar*>("barExit");
  EXPECT_EQ(main->y(), exit->y());
  EXPECT_GT(exit->mapTo(frame.get(), exit->rect().topRight()).x(), frame->width() - 40);
  EXPECT_TRUE(frame->toolBarBreak(frame->SubMenuBar()));
  EXPECT_GT(frame->SubMenuBar()->y(), main->y());
  // A second run adds nothing.
  A::SetupMainToolbars();
  EXPECT_EQ(exit->findChildren<QWidget*>("pnlExitSpacer").size(), 1);
}

}  // namespace
}  // namespace mivo::test
