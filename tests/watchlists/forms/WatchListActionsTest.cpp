// The watch-list window's symbol actions offscreen: the action menu, the
// grid's right-click menu and the button cells reach the right openers
// (recorded by windows registered for the window classes, a recording
// portfolio interface and the information and rating hooks); the menus'
// enabling follows the focused row and its instrument; notes are edited in
// their dialog and saved with the list.
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <QDialog>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "chartwindows/forms/ChartPageListingForm.h"
#include "chartwindows/forms/NavigationFrame.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "portfolio/PortfolioBase.h"
#include "portfolio/PortfolioInterface.h"
#include "tests/shell/ShellFormsFixture.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"
#include "tests/watchlists/forms/RecordingWindows.h"
#include "tests/watchlists/forms/WatchListCommandsFixture.h"
#include "core/ObjectFilers.h"
#include "database/MainDataModule.h"
#include "settings/FormSettings.h"
#include "shell/kit/ConfigureViewForm.h"
#include "watchlists/forms/DataOnDemandSettingsForm.h"
#include "watchlists/UserFileCatalogue.h"
#include "watchlists/forms/NotesForm.h"

namespace mivo::test {
namespace {

constexpr char kPriceData[] = "Price Data", kChart[] = "Chart", kFundamental[] = "Fundamental",
               kVolatility[] = "Volatility", kCompanyProfile[] = "Company Profile";

class TRecordingPortfolio : public TPortfolioInterface {
public:
  void ShowSymbolOptionAnalysis(const TSymbolRec& s, const std::string& view) override {
    Opened().push_back("Analysis " + s.Symbol + " " + view);
  }
  void ShowOptionQuotes(const std::string& s, const std::string& e, std::int32_t o) override {
    Opened().push_back("Option Quotes " + s + " " + e + " " + std::to_string(o));
  }
  std::int32_t NewTransaction(TPortfolioBase* p, std::int32_t, std::int32_t, const TSymbolRec& s, const std::string&,
                              int type, TDateTime, bool, bool, bool) override {
    Opened().push_back(std::string(type == ttSell ? "Sell " : "Buy ") + s.Symbol + (p ? " in a portfolio" : ""));
    return 0;
  }
};

class WatchListActions : public WatchListCommands {
protected:
  void SetUp() override {
    WatchListCommands::SetUp();
    Opened().clear();
    TGlobalForms::RegisterWindowClass(kPriceData, FormClassOf<TRecordingWindow<kPriceData>>("TfrmPriceData"));
    TGlobalForms::RegisterWindowClass(kChart, FormClassOf<TRecordingWindow<kChart>>(kChartFormClassName));
    TGlobalForms::RegisterWindowClass(kFundamental, FormClassOf<TRecordingWindow<kFundamental>>("TfrmFundamental"));
    TGlobalForms::RegisterWindowClass(kVolatility, FormClassOf<TRecordingWindow<kVolatility>>("TfrmVolatility"));
    TGlobalForms::RegisterWindowClass(kCompanyProfile,
                                      FormClassOf<TRecordingWindow<kCompanyProfile>>("TfrmCompanyProfile"));
    TPortfolioInterface::Install(std::make_unique<TRecordingPortfolio>());
    ChartActionHooks().ShowSymbolInformation = [](const TSymbolRec& r) { Opened().push_back("Information " + r.Symbol); };
    WatchListHooks().RateSymbol = [](const TSymbolRec& r) { Opened().push_back("Rate " + r.Symbol); };
  }
  void TearDown() override {
    for (const char* c : {kPriceData, kChart, kFundamental, kVolatility, kCompanyProfile})
      TGlobalForms::UnregisterWindowClass(c);
    TPortfolioInterface::Install(std::make_unique<TPortfolioInterface>());
    ChartActionHooks().ShowSymbolInformation = nullptr;
    WatchListHooks().RateSymbol = nullptr;
    FrameCommandHooks().PlaceTrade = nullptr;
    WatchListCommands::TearDown();
  }
  // What one command opened, the open windows closed again.
  std::vector<std::string> Take() {
    Drain();
    std::vector<std::string> out = Opened();
    Opened().clear();
    return out;
  }
  // A right-click over a row, as the grid gets it from the mouse.
  static QMenu* RightClick(TfrmWatchList* w, const QModelIndex& row) {
    w->vdtQuotes->scrollTo(row);
    const QPoint at = w->vdtQuotes->visualRect(row).center();
    QTest::mousePress(w->vdtQuotes->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(w->vdtQuotes->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w->vdtQuotes->viewport()->mapToGlobal(at));
    QApplication::sendEvent(w->vdtQuotes->viewport(), &menu);
    Drain();
    return w->findChild<QMenu*>("popQuotes");
  }
  // A left click on a quote's button cell: pressed and released over it.
  static void ClickCell(TfrmWatchList* w, const QModelIndex& row, TMivoDisplayField field, int releaseRowOffset = 0) {
    const QModelIndex cell = row.siblingAtColumn(w->ColumnOfField(field));
    w->vdtQuotes->scrollTo(cell);
    const QRect r = w->vdtQuotes->visualRect(cell);
    QTest::mousePress(w->vdtQuotes->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseRelease(w->vdtQuotes->viewport(), Qt::LeftButton, {},
                        r.center() + QPoint(0, releaseRowOffset * r.height()));
    Drain();
  }
};

using Log = std::vector<std::string>;

TEST_F(WatchListActions, ActionMenuItemsReachTheirOpenersForTheFocusedQuote) {
  TfrmWatchList* w = Open();
  ASSERT_NE(w, nullptr);
  Focus(w, {At(w, 0, 1)});  // CBA
  const struct {
    const char* item;
    Log opened;
  } table[] = {
      {"mnuPriceData", {"Price Data CBA"}},
      {"mnuFundamentalData", {"Fundamental CBA"}},
      {"mnuStockOverview", {"Fundamental CBA"}},
      {"mnuPriceChart", {"Chart CBA"}},
      {"mnuVolatilityCharts", {"Volatility CBA"}},
      {"mnuTradeAnalysis", {"Analysis CBA CrossTab"}},
      {"mnuOptionsChain", {"Option Quotes CBA ASX 1"}},
      {"mnuInformation", {"Information CBA"}},
      {"mnuBuy", {"Buy CBA"}},
      {"mnuSell", {"Sell CBA"}},
  };
  for (const auto& row : table) {
    bool enabled = false;
    RunMenuItem(w, "btnAction", row.item, &enabled);
    EXPECT_TRUE(enabled) << row.item;
    EXPECT_EQ(Take(), row.opened) << row.item;
  }
  // With the broker integration there, the order goes to it instead.
  TTradeItemArray placed;
  FrameCommandHooks().PlaceTrade = [&](const TTradeItemArray& items) { placed = items; };
  RunMenuItem(w, "btnAction", "mnuSell");
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].Symbol.Symbol, "CBA");
  EXPECT_EQ(placed[0].Quantity, 1);
  EXPECT_EQ(placed[0].Action, kTradeActionSell);
  EXPECT_EQ(placed[0].Price1, 0);
  EXPECT_EQ(placed[0].Price2, 0);
  EXPECT_TRUE(Take().empty());

  // A group row focused: the symbol items are off and start nothing.
  Focus(w, {At(w, 0)});
  for (const auto& row : table) {
    if (std::string(row.item) == "mnuStockOverview") continue;  // behind the disabled sub-menu
    bool enabled = true;
    RunMenuItem(w, "btnAction", row.item, &enabled);
    EXPECT_FALSE(enabled) << row.item;
    w->RunAction(WatchListButtonAction(mdfPriceData));
  }
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(w->mnuActionsFor->title().toStdString(), "Actions for ...");
  EXPECT_FALSE(w->mnuActionsFor->isEnabled());
}

TEST_F(WatchListActions, RightClickMenuAndButtonCellsActOnTheQuoteUnderTheMouse) {
  TfrmWatchList* w = Open();
  ASSERT_NE(w, nullptr);
  QMenu* menu = RightClick(w, At(w, 0, 2));  // WBC
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(Current(w), "WBC");
  QAction* chart = menu->findChild<QAction*>("pmPriceChart");
  ASSERT_NE(chart, nullptr);
  {
    // The window with its right-click menu where the mouse was.
    QPixmap shot = w->grab();
    QPainter p(&shot);
    p.drawPixmap(w->mapFromGlobal(menu->pos()), menu->grab());
    p.end();
    const std::filesystem::path file = dir.Path() / "context.png";
    EXPECT_TRUE(shot.save(QString::fromStdString(file.string())));
    KeepPicture(file, "watch-list-context-menu.png");
  }
  menu->hide();
  chart->trigger();
  EXPECT_EQ(Take(), Log{"Chart WBC"});
  // Its "Group" items are the group menu's, enabled for the focused row.
  QMenu* group = menu->findChild<QMenu*>("pmGroup");
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->actions().size(), 4);
  EXPECT_TRUE(group->actions()[1]->isEnabled());    // Insert: any row
  EXPECT_FALSE(group->actions()[2]->isEnabled());   // Delete: group rows only

  const struct {
    TMivoDisplayField field;
    Log opened;
  } cells[] = {
      {mdfChartImage, {"Chart NAB"}},
      {mdfVolatilityImage, {"Volatility NAB"}},
      {mdfTradeAnalysisImage, {"Analysis NAB CrossTab"}},
      {mdfFundData, {"Fundamental NAB"}},
      {mdfPriceData, {"Price Data NAB"}},
      {mdfOptionsChain, {"Option Quotes NAB ASX 1"}},
      {mdfCompanyProfileImage, {"Company Profile NAB"}},
      {mdfRatings, {"Rate NAB"}},
      {mdfTradeBuy, {"Buy NAB"}},
      {mdfTradeSell, {"Sell NAB"}},
  };
  for (const auto& c : cells) {
    ClickCell(w, At(w, 0, 0), c.field);
    EXPECT_EQ(Take(), c.opened) << DisplayFieldName(c.field);
    // The press switched to single selection; the release put it back.
    EXPECT_EQ(w->vdtQuotes->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_FALSE(QModelIndex(w->PressedCell).isValid());
  }
  // Released over another row: nothing starts.
  ClickCell(w, At(w, 0, 0), mdfChartImage, 1);
  EXPECT_TRUE(Take().empty());
  // A plain cell is no button.
  ClickCell(w, At(w, 0, 0), mdfLast);
  EXPECT_TRUE(Take().empty());
}

TEST_F(WatchListActions, MenusFollowTheFocusedRowAndItsInstrument) {
  TfrmWatchList* w = Open({"NAB", "CBA", "WBC", "ANZ"});
  ASSERT_NE(w, nullptr);
  auto quote = [&](int row) { return w->Model->RowAt(At(w, 0, row))->Quote; };
  quote(1)->Symbol.Instrument = "Index";
  quote(2)->Symbol.Instrument = "Future";
  quote(3)->Symbol.Instrument = "Root Future";
  // focused row -> {action menu: volatility, trade analysis, options chain, price data}
  //                {context menu: volatility, trade analysis, options chain, price data}
  const struct {
    const char* name;
    QModelIndex row;
    bool action[4], context[4];
    const char* actionsFor;
  } table[] = {
      {"stock", At(w, 0, 0), {true, true, true, true}, {true, true, true, true}, "Actions for \"NAB\""},
      {"index", At(w, 0, 1), {false, false, true, true}, {true, true, true, true}, "Actions for \"CBA\""},
      {"future", At(w, 0, 2), {false, false, false, true}, {false, false, false, true}, "Actions for \"WBC\""},
      {"group row", At(w, 0), {false, false, false, false}, {false, false, false, false}, "Actions for ..."},
  };
  const char* items[] = {"VolatilityCharts", "TradeAnalysis", "OptionsChain", "PriceData"};
  for (const auto& row : table) {
    Focus(w, {row.row});
    for (int i = 0; i < 4; ++i) {
      bool enabled = !row.action[i];
      RunMenuItem(w, "btnAction", (std::string("mnu") + items[i]).c_str(), &enabled);
      EXPECT_EQ(enabled, row.action[i]) << row.name << " mnu" << items[i];
    }
    EXPECT_EQ(w->mnuActionsFor->title().toStdString(), row.actionsFor) << row.name;
    EXPECT_EQ(w->mnuActionsFor->isEnabled(), row.row.parent().isValid()) << row.name;
    QMenu* menu = RightClick(w, row.row);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(menu->findChild<QAction*>(QString("pm") + items[i])->isEnabled(), row.context[i])
          << row.name << " pm" << items[i];
    // Buy and Sell stay on in the context menu whatever is focused.
    EXPECT_TRUE(menu->findChild<QAction*>("pmBuy")->isEnabled()) << row.name;
    menu->hide();
    Take();
  }
  EXPECT_FALSE(w->mnuSave->isEnabled());

  // What the instrument refuses, in its words; a root future is optionable.
  DialogRecorder dialogs;
  Focus(w, {At(w, 0, 1)});  // the index
  QMenu* menu = RightClick(w, At(w, 0, 1));
  menu->hide();
  menu->findChild<QAction*>("pmVolatilityCharts")->trigger();
  menu->findChild<QAction*>("pmTradeAnalysis")->trigger();
  ClickCell(w, At(w, 0, 2), mdfOptionsChain);  // the future
  ClickCell(w, At(w, 0, 2), mdfTradeAnalysisImage);
  ClickCell(w, At(w, 0, 3), mdfOptionsChain);  // the root
  EXPECT_EQ(Take(), (Log{"Analysis CBA CrossTab", "Option Quotes ANZ ASX 1"}));
  EXPECT_EQ(Texts(dialogs), (std::vector<std::string>{"Please select a Stock instrument type.",
                                                       "Please select an optionable instrument type.",
                                                       "Please select a Stock instrument type."}));
}

TEST_F(WatchListActions, NotesAreEditedInTheirDialogAndSavedWithTheList) {
  TfrmWatchList* w = Open();
  ASSERT_NE(w, nullptr);
  TWatchListQuote* cba = w->Model->RowAt(At(w, 0, 1))->Quote;
  cba->Symbol.Description = "Commonwealth Bank";
  // Cancel keeps the notes; OK with the same text changes nothing.
  std::string caption;
  OnNextModal([&](QDialog* d) {
    caption = d->windowTitle().toStdString();
    d->findChild<QPlainTextEdit*>("memoNotes")->setPlainText("lost");
    d->findChild<QPushButton*>("btnCancel")->click();
  });
  ClickCell(w, At(w, 0, 1), mdfNotes);
  EXPECT_EQ(caption, "Notes:  CBA - Commonwealth Bank");
  EXPECT_EQ(cba->Notes, "");
  OnNextModal([&](QDialog* d) { d->findChild<QPushButton*>("btnOK")->click(); });
  ClickCell(w, At(w, 0, 1), mdfNotes);
  EXPECT_FALSE(w->btnSave->isEnabled());

  // Through the action menu: the text is kept, the list changed.
  Focus(w, {At(w, 0, 1)});
  std::string shown;
  OnNextModal([&](QDialog* d) {
    auto* memo = d->findChild<QPlainTextEdit*>("memoNotes");
    memo->setPlainText("Results on Friday\nwatch the dividend");
    d->findChild<QPushButton*>("btnOK")->click();
  });
  RunMenuItem(w, "btnAction", "mnuNotes");
  EXPECT_EQ(cba->Notes, "Results on Friday\nwatch the dividend");
  EXPECT_TRUE(w->btnSave->isEnabled());
  EXPECT_EQ(WatchListButtonHint(*cba, mdfNotes), "Results on Fridaywatch the dividend");
  // Escape in the memo cancels.
  OnNextModal([&](QDialog* d) {
    shown = d->findChild<QPlainTextEdit*>("memoNotes")->toPlainText().toStdString();
    QTest::keyClick(d->findChild<QPlainTextEdit*>("memoNotes"), Qt::Key_Escape);
  });
  RunMenuItem(w, "btnAction", "mnuNotes");
  EXPECT_EQ(shown, "Results on Friday\nwatch the dividend");
  w->btnSave->trigger();
  TGroupedWatchList back;
  ASSERT_TRUE(back.LoadFromFile(ListFile()));
  ASSERT_NE(back.Groups.GetItem(0)->Quotes.GetItem(1), nullptr);
  EXPECT_EQ(back.Groups.GetItem(0)->Quotes.GetItem(1)->Notes, "Results on Friday\nwatch the dividend");
}

TEST_F(WatchListActions, DoubleClickOpensTheQuotesChartPagesOrItsChart) {
  const std::filesystem::path pages = dir.Path() / "Chart Pages";
  WriteChartPage(pages / "Miners.mcp", "BHP");
  WriteChartPage(pages / "Banks" / "NAB daily.mcp", "NAB");
  WriteChartPage(pages / "Banks" / "NAB weekly.mcp", "NAB");
  TfrmWatchList* w = Open();
  ASSERT_NE(w, nullptr);
  auto doubleClick = [&](const QModelIndex& row) {
    const QModelIndex last = row.siblingAtColumn(w->ColumnOfField(mdfLast));
    w->vdtQuotes->scrollTo(last);
    QTest::mouseDClick(w->vdtQuotes->viewport(), Qt::LeftButton, {}, w->vdtQuotes->visualRect(last).center());
    Drain();
  };
  // None: a chart of the symbol.
  doubleClick(At(w, 0, 1));  // CBA
  EXPECT_EQ(Take(), Log{"Chart CBA"});
  // One: that page.
  doubleClick(At(w, 1, 0));  // BHP
  EXPECT_EQ(Take(), Log{"Chart file Miners.mcp"});
  // Several: the listing of the symbol's pages; the one chosen opens.
  std::vector<std::string> listed;
  std::string title;
  OnNextModal([&](QDialog* d) {
    auto* l = dynamic_cast<TfrmChartPageListing*>(d);
    ASSERT_NE(l, nullptr);
    title = l->windowTitle().toStdString();
    for (int i = 0; i < l->lstPages->topLevelItemCount(); ++i)
      listed.push_back(l->lstPages->topLevelItem(i)->text(0).toStdString());
    l->lstPages->setCurrentItem(l->lstPages->topLevelItem(1));
    l->btnOpen->click();
  });
  doubleClick(At(w, 0, 0));  // NAB
  EXPECT_EQ(title, "Chart Pages");
  EXPECT_EQ(listed, (std::vector<std::string>{"NAB daily", "NAB weekly"}));
  EXPECT_EQ(Take(), Log{"Chart file NAB weekly.mcp"});
  // Cancelled: nothing opens.
  OnNextModal([&](QDialog* d) { d->findChild<QPushButton*>("btnCancel")->click(); });
  doubleClick(At(w, 0, 0));
  EXPECT_TRUE(Take().empty());
}

// While the "Chart Pages" listing runs the window follows it, and so hears it
// end (kind 2 with the listing's name). That closing is the listing's, not
// the window's: the window stays open and unchanged and tells the frame
// nothing of itself; quotes that arrive while the listing is up reach its rows.
TEST_F(WatchListActions, TheChartPagesListingIsFollowedWhileItRunsAndItsEndLeavesTheWindowAsItWas) {
  const std::filesystem::path pages = dir.Path() / "Chart Pages";
  WriteChartPage(pages / "Banks" / "NAB daily.mcp", "NAB");
  WriteChartPage(pages / "Banks" / "NAB weekly.mcp", "NAB");
  TfrmWatchList* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(router->Observes(w->RouterObserver()));
  RecordingObserver told;
  w->Attach(&told);
  const std::vector<std::string> layout = Layout(w);
  const std::size_t windows = frame->OpenWindows.size();
  bool followed = false;
  OnNextModal([&](QDialog* d) {
    auto* l = dynamic_cast<TfrmChartPageListing*>(d);
    ASSERT_NE(l, nullptr);
    const auto& o = l->Observers();
    followed = std::find(o.begin(), o.end(), static_cast<IObserver*>(w)) != o.end();
    router->Deliver(Rec("NAB"), QuoteValues(25, 19));
    l->btnCancel->click();
  });
  const QModelIndex nab = At(w, 0, 0).siblingAtColumn(w->ColumnOfField(mdfLast));
  QTest::mouseDClick(w->vdtQuotes->viewport(), Qt::LeftButton, {}, w->vdtQuotes->visualRect(nab).center());
  Drain();
  EXPECT_TRUE(followed);
  EXPECT_EQ(nab.data().toString(), "25.000");
  EXPECT_EQ(frame->OpenWindows.size(), windows);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Layout(w), layout);
  EXPECT_FALSE(w->btnSave->isEnabled());
  for (const RecordingObserver::Call& c : told.calls) EXPECT_NE(c.kind, 2) << c.data;
  w->Detach(&told);
}

TEST_F(WatchListActions, SearchFromTheLookupAddsSeveralSymbolsOnce) {
  TfrmWatchList* w = Open();
  ASSERT_NE(w, nullptr);
  Focus(w, {At(w, 1)});  // Miners
  TfrmSymbolSearch::Runner() = [](TfrmSymbolSearch& search) {
    EXPECT_TRUE(search.MultiSelect());
    for (const char* s : {"ANZ", "BHP", "MQG"})
      search.ChosenList.Add(std::make_unique<TSymbolData>(s, "ASX", 1, "Stock", ""));
    return true;
  };
  OnNextModal([](QDialog* d) { d->findChild<QPushButton*>("btnSearch")->click(); });
  w->btnAdd->trigger();
  TfrmSymbolSearch::Runner() = nullptr;
  // BHP is listed already.
  EXPECT_EQ(Layout(w), (std::vector<std::string>{"Banks: NAB CBA WBC", "Miners: BHP ANZ MQG"}));
  EXPECT_TRUE(w->btnSave->isEnabled());
}

TEST_F(WatchListActions, TheNavigationTreesQuotePagesComeFromTheCatalogue) {
  RegisterUserFileCatalogues();
  TfrmWatchList* w = Open();
  ASSERT_NE(w, nullptr);
  AddSymbolRow("NAB", "ASX", "National Australia Bank");
  AddSymbolRow("CBA", "ASX", "Commonwealth Bank");
  UserFileCatalogue(2)->Refresh();
  w->btnToggleNav->setChecked(true);
  Drain();
  TFrameNav* nav = w->FrameNav;
  int quotePages = -1;
  for (int g = 0; g < nav->GroupCount(); ++g)
    if (nav->GroupCaption(g) == "Quote Pages") quotePages = g;
  ASSERT_GE(quotePages, 0);
  nav->EnsureGroupLoaded(quotePages);
  QTreeWidget* tree = nav->GroupTree(quotePages);
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), "Banks");
  std::vector<std::string> rows;
  for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
    rows.push_back(tree->topLevelItem(0)->child(i)->text(0).toStdString());
  EXPECT_EQ(rows, (std::vector<std::string>{"CBA - Commonwealth Bank", "NAB - National Australia Bank"}));
}

TEST_F(WatchListActions, AdvancedDataOnDemandHandsEveryQuoteToTheDownloaderWithTheStoredChoices) {
  TfrmWatchList* w = Open();
  ASSERT_NE(w, nullptr);
  auto stored = [&](const char* key) {
    return TFormSettings::GetSettings("frmDataOnDemandSettings", MainProgramFolder().string())->ReadBoolean(key, false);
  };
  // A first use: nothing ticked, the history box greyed; Cancel keeps nothing.
  std::vector<bool> first;
  OnNextModal([&](QDialog* d) {
    auto* s = dynamic_cast<TfrmDataOnDemandSettings*>(d);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle().toStdString(), "Data On Demand Settings");
    first = {s->chkUpdateMetaStock->isChecked(), s->chkUpdateOptions->isChecked(), s->chkUpdateIVAGs->isChecked()};
    EXPECT_FALSE(s->chkDownloadHistory->isEnabled());
    EXPECT_EQ(s->chkDownloadHistory->checkState(), Qt::PartiallyChecked);
    s->chkUpdateOptions->setChecked(true);
    s->btnCancel->click();
  });
  w->btnAdvancedDOD->trigger();
  EXPECT_EQ(first, (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(stored("UpdateOptions"));
  EXPECT_FALSE(w->SymbolDownloader->Busy);

  // OK stores the boxes; MetaStock without such a database is explained.
  DialogRecorder dialogs;
  OnNextModal([&](QDialog* d) {
    auto* s = dynamic_cast<TfrmDataOnDemandSettings*>(d);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->chkUpdateOptions->isChecked());
    s->chkUpdateMetaStock->setChecked(true);
    s->chkUpdateIVAGs->setChecked(true);
    s->btnOK->click();
  });
  RunMenuItem(w, "btnAction", "mnuAdvancedDOD");
  EXPECT_TRUE(stored("UpdateMetaStock"));
  EXPECT_FALSE(stored("UpdateOptions"));
  EXPECT_TRUE(stored("UpdateIVAGs"));
  ASSERT_EQ(Texts(dialogs).size(), 1u);
  EXPECT_EQ(Texts(dialogs)[0], GlobalProperties()->ProductTitle +
                                   " was unable to locate a Metastock database.\rA Metastock database can be "
                                   "created on the Database tab of the Application Settings.");
  TSymbolDownloader& d = *w->SymbolDownloader;
  ASSERT_EQ(d.Symbols.Count(), 4);
  std::vector<std::string> queued;
  for (int i = 0; i < d.Symbols.Count(); ++i) queued.push_back(d.Symbols.Get(i)->Symbol.Symbol);
  EXPECT_EQ(queued, (std::vector<std::string>{"NAB", "CBA", "WBC", "BHP"}));
  EXPECT_TRUE(d.IncludeImpliedVolatility);
  EXPECT_FALSE(d.IncludeOptions);
  EXPECT_FALSE(d.DistributeAfter);
}

TEST_F(WatchListActions, ConfigureViewChoosesAViewAndMarksTheListChanged) {
  TfrmWatchList* w = Open();
  ASSERT_NE(w, nullptr);
  DialogRecorder dialogs;
  // OK on the current view changes nothing.
  std::string shownView;
  OnNextModal([&](QDialog* d) {
    auto* c = dynamic_cast<TfrmConfigureView*>(d);
    ASSERT_NE(c, nullptr);
    shownView = c->GetViewName();
    c->Ok();
  });
  RunMenuItem(w, "btnAction", "mnuConfigureView");
  EXPECT_EQ(shownView, "Default View");
  EXPECT_FALSE(w->btnSave->isEnabled());
  // A new view chosen there becomes the grid's and the list's.
  dialogs.Answer(mrOk, "Compact");
  OnNextModal([&](QDialog* d) {
    auto* c = dynamic_cast<TfrmConfigureView*>(d);
    ASSERT_NE(c, nullptr);
    c->NewView();
    c->Ok();
  });
  RunMenuItem(w, "btnAction", "mnuConfigureView");
  EXPECT_EQ(w->CurrentView, "Compact");
  EXPECT_EQ(w->btnDefaultView->text().toStdString(), "Compact");
  EXPECT_TRUE(w->btnSave->isEnabled());
  bool listed = false;
  for (QAction* a : w->btnDefaultView->menu()->actions()) listed = listed || a->text() == "Compact";
  EXPECT_TRUE(listed);
}

}  // namespace
}  // namespace mivo::test
