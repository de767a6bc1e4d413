// The pre-computed scans window opened from the main frame's command over a
// catalogue and its result files on disk: markets and list types, the list
// tree and its counts, one list's results with the column filters, the
// intersection of ticked lists, saving and deleting offline content.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTextBrowser>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QToolBar>
#include <QWidgetAction>
#include <QItemSelectionModel>

#include <filesystem>
#include <fstream>

#include "base/Formatting.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "core/TradeItems.h"
#include "online/PrecomputedLists.h"
#include "options/OptionTransactions.h"
#include "options/OptionsClasses.h"
#include "portfolio/PortfolioClasses.h"
#include "reports/forms/GridPrinting.h"
#include "scanner/forms/PrecomputedScansWindow.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/chartwindows/forms/ChartListSteps.h"
#include "tests/support/SeamGuard.h"
#include "tests/support/TakingRouter.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/portfolio/PortfolioFakes.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/NoPrinterSession.h"
#include "tests/support/WhenModal.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

// Two markets: Australia with the list types "Technical" and "Fundamental",
// the United States with one; a list with strategies; a hostile scan name.
const char* kCatalogue =
    "<Lists>"
    "<r co=\"Australia\" rc=\"3\" wrc=\"1\" orc=\"2\" worc=\"1\" d=\"20260310\" group=\"Breakouts\" scan=\"New Highs\" "
    "sr_o=\"1\" dm=\"20260310123000\" sup_g=\"Technical\" strs=\"TRUE\"/>"
    "<r co=\"Australia\" rc=\"2\" wrc=\"0\" d=\"20260310\" group=\"Breakouts\" scan=\"Gappers\" sr_o=\"2\" "
    "dm=\"20260310123000\" sup_g=\"Technical\"/>"
    "<r co=\"Australia\" rc=\"16\" d=\"20260310\" group=\"Rankings\" scan=\"Value Rank\" sr_o=\"3\" "
    "dm=\"20260310123000\" sup_g=\"Fundamental\"/>"
    "<r co=\"Australia\" rc=\"1\" d=\"20260310\" group=\"Tarnel Toolkit Rankings\" scan=\"Tarnel Rank\" "
    "sr_o=\"4\" dm=\"20260310123000\" sup_g=\"Fundamental\"/>"
    "<r co=\"United States\" rc=\"4\" d=\"20260310\" group=\"Momentum\" scan=\"EMA Cross\" sr_o=\"1\" "
    "dm=\"20260310123000\" sup_g=\"Technical\"/>"
    "<r co=\"United States\" rc=\"1\" d=\"20260310\" group=\"Momentum\" scan=\"../../escape\" sr_o=\"2\" "
    "dm=\"20260310123000\" sup_g=\"Technical\"/>"
    "</Lists>";

const char* const kRanked[] = {"CSL", "ANZ", "NAB", "WBC", "TLS", "WOW", "COL", "MQG",
                               "GMG", "TCL", "STO", "WDS", "ALL", "QBE", "SUN", "IAG"};

struct TRowSpec {
  const char* symbol;
  std::uint8_t compression;
  bool optionable;
  std::vector<std::string> display;
  bool strategy = false;
  std::int32_t dataDate = 0;
  std::uint8_t tradeType = 0;
};

class PrecomputedScansWindowTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    TfrmPrecomputedScans::TodayOf = [] { return EncodeDate(2026, 3, 16); };  // a Monday
    WriteFixture();
    RegisterPrecomputedScansWindow();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1200, 760);
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    TGlobalForms::UnregisterWindowClass("Precomputed Scans");
    TfrmPrecomputedScans::TodayOf = nullptr;
    PriceDataFixture::TearDown();
  }

  // The catalogue of the current day and each list's results beside it.
  void WriteFixture() {
    TCountryGroupList writer;
    writer.Folder = (dir.Path() / "PrecomputedLists/").string();
    writer.ParseCatalogue(kCatalogue);
    writer.SaveCatalogue(kCatalogue, 0);
    Fill(*writer.FindList("Australia", "New Highs"), {"MKT CAP", "EMA"},
         {{"BHP", scDaily, true, {"Large", "True"}, true},
          {"RIO", scDaily, false, {"Large", "False"}},
          {"CBA", scDaily, true, {"99", "True"}},
          {"WES", scDaily, true, {"Small", "True"}},
          {"BHP", scWeekly, true, {"Large", "True"}, false, 46095, 2}});
    Fill(*writer.FindList("Australia", "Gappers"), {"MACD"},
         {{"BHP", scDaily, true, {"True"}}, {"WES", scDaily, true, {"True"}}, {"FMG", scDaily, true, {"True"}}});
    std::vector<TRowSpec> ranked;
    for (int i = 0; i < 16; ++i) ranked.push_back({kRanked[i], scDaily, true, {std::to_string(i + 1)}});
    Fill(*writer.FindList("Australia", "Value Rank"), {"Rank"}, ranked);
    Fill(*writer.FindList("Australia", "Tarnel Rank"), {"Rank"}, {{"CSL", scDaily, true, {"1"}}});
    Fill(*writer.FindList("United States", "EMA Cross"), {"EMA"},
         {{"AAPL", scDaily, true, {"True"}}, {"MSFT", scDaily, true, {"False"}}});
  }

  static void Fill(TDownloadList& list, const std::vector<std::string>& columns, const std::vector<TRowSpec>& rows) {
    TScanerResult& r = *list.Results;
    r.ServerDate = list.Modified;
    r.HasStrategies = list.Strs;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      auto c = std::make_unique<TScannerResultColumn>();
      c->ColumnName = columns[i];
      c->Sequence = static_cast<std::int32_t>(i);
      r.Columns.Add(std::move(c));
    }
    for (const TRowSpec& s : rows) {
      auto row = std::make_unique<TScannerResultItem>(static_cast<int>(columns.size()));
      row->Symbol = s.symbol;
      row->Exchange = list.Country == "Australia" ? "ASX" : "NYSE";
      row->Description = std::string(s.symbol) + " Ltd";
      row->Instrument = "Stock";
      row->Occurrence = 1;
      row->Compression = s.compression;
      row->DataDate = s.dataDate;
      row->TradeType = s.tradeType;
      row->Optionable = s.optionable;
      row->Display = s.display;
      // A criterion is met unless the service wrote it as not met.
      for (std::size_t i = 0; i < s.display.size(); ++i) row->Results[i] = s.display[i] != "False";
      if (s.strategy) {
        row->Strategy.StratId = 7;
        row->Strategy.LineId = 3;
        row->Strategy.StratDesc = "Bull Call";
        row->Strategy.LegDescriptions = {"Buy 1 BHP Mar 40 Call", "Sell 1 BHP Mar 45 Call"};
        row->Strategy.LegIDs = {11, 12};
        TSymbolRec call40, call45;
        call40.Symbol = "BHPC40";
        call45.Symbol = "BHPC45";
        for (TSymbolRec* c : {&call40, &call45}) {
          c->Exchange = "ASX";
          c->Instrument = "Option";
          c->Occurrence = 1;
        }
        row->Strategy.LegSymbols = {call40, call45};
        row->Strategy.LegEntryPrices = {2.5, 0.75};
        row->Strategy.LegVolumes = {100, 100};
        row->Strategy.LegContracts = {1, 1};
      }
      r.AllRows.Add(std::move(row));
    }
    list.SaveResults();
    ASSERT_TRUE(fs::exists(list.ResultsFile(list.ListsFolder))) << list.ScanName;
  }

  TfrmPrecomputedScans* Open() {
    frame->Commands()->Execute("actPrecomputedLists");
    QApplication::processEvents();
    for (auto it = frame->OpenWindows.rbegin(); it != frame->OpenWindows.rend(); ++it)
      if (auto* w = dynamic_cast<TfrmPrecomputedScans*>((*it)->Form)) return w;
    return nullptr;
  }

  // Australia's Gappers list holding these rows, shown in a new window.
  void WriteGappers(const std::vector<TRowSpec>& rows) {
    TCountryGroupList writer;
    writer.Folder = (dir.Path() / "PrecomputedLists/").string();
    writer.ParseCatalogue(kCatalogue);
    Fill(*writer.FindList("Australia", "Gappers"), {"MACD"}, rows);
  }
  TfrmPrecomputedScans* ShowGappers() {
    TfrmPrecomputedScans* w = Open();
    if (!w) return nullptr;
    Market(w, "Australia");
    w->tlStandard->setCurrentItem(Row(w, "Gappers"));
    w->ShowFocusedList();
    return w;
  }
  // Weekday closes around a day, more bars than a chart shows at once.
  static std::map<int, double> ClosesAround(int day) {
    std::map<int, double> closes;
    for (int d = day - 400; d <= day + 10; ++d)
      if (DayOfWeek(d) != 1 && DayOfWeek(d) != 7) closes[d] = 20 + (d % 7) * 0.8;
    return closes;
  }
  // A click on a result row's chart cell; the chart window it opened.
  TfrmChart* ClickChartCell(TfrmPrecomputedScans* w, int row) {
    TScanResultsFrame* f = w->frmResults;
    const QModelIndex cell = f->Model->index(row, f->ColumnOfTag(ctChart));
    f->grdResults->setCurrentIndex(cell);
    QTest::mouseClick(f->grdResults->viewport(), Qt::LeftButton, {}, f->grdResults->visualRect(cell).center());
    QApplication::processEvents();
    return NewestChart(*frame);
  }

  static std::vector<std::string> Tree(TfrmPrecomputedScans* w) {
    std::vector<std::string> out;
    for (int g = 0; g < w->tlStandard->topLevelItemCount(); ++g) {
      QTreeWidgetItem* group = w->tlStandard->topLevelItem(g);
      out.push_back("[" + group->text(0).toStdString() + "]");
      for (int i = 0; i < group->childCount(); ++i)
        out.push_back(group->child(i)->text(0).toStdString() + " " + group->child(i)->text(1).toStdString() + " " +
                      group->child(i)->text(2).toStdString() + " #" + std::to_string(w->StateOf(group->child(i))));
    }
    return out;
  }

  static QTreeWidgetItem* Row(TfrmPrecomputedScans* w, const std::string& name) {
    for (int g = 0; g < w->tlStandard->topLevelItemCount(); ++g)
      for (int i = 0; i < w->tlStandard->topLevelItem(g)->childCount(); ++i)
        if (w->tlStandard->topLevelItem(g)->child(i)->text(0).toStdString() == name)
          return w->tlStandard->topLevelItem(g)->child(i);
    return nullptr;
  }

  static std::vector<std::string> Grid(TfrmPrecomputedScans* w) {
    std::vector<std::string> out;
    // Symbol, exchange and the criterion columns.
    TScanResultsFrame* f = w->frmResults;
    auto* m = f->grdResults->model();
    for (int r = 0; r < m->rowCount(); ++r) {
      std::string line;
      for (int c = 0; c < m->columnCount(); ++c)
        if (f->TagOf(c) == ctSymbol || f->TagOf(c) == ctExchange || f->TagOf(c) > 10)
          line += (line.empty() ? "" : "|") + m->index(r, c).data().toString().toStdString();
      out.push_back(line);
    }
    return out;
  }

  static std::vector<std::string> Tabs(TfrmPrecomputedScans* w) {
    std::vector<std::string> out;
    for (int t = 0; t < w->sSuperGroups->count(); ++t) out.push_back(w->sSuperGroups->tabText(t).toStdString());
    return out;
  }

  static void Market(TfrmPrecomputedScans* w, const char* name) {
    w->cboMarket->setCurrentIndex(w->cboMarket->findText(name));
  }

  // A left click on the state image of a list row, as the user ticks it.
  static void ClickStateImage(TfrmPrecomputedScans* w, const std::string& name) {
    QTreeWidgetItem* row = Row(w, name);
    ASSERT_NE(row, nullptr) << name;
    const QRect r = w->tlStandard->visualItemRect(row);
    QTest::mouseClick(w->tlStandard->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 8, r.center().y()));
  }

  bool Shown(const std::string& text) const {
    return std::find(messages.begin(), messages.end(), text) != messages.end();
  }

  std::unique_ptr<TfrmMain> frame;
  FileDialogRecorder files;
};

using Lines = std::vector<std::string>;

// The company profile's place in the test: what it was handed.
class TProfileStandIn : public TSubjectForm, public IOpenedWindow {
public:
  explicit TProfileStandIn(QWidget* Owner = nullptr) : TSubjectForm(Owner) {}
  std::string GetTabCaption() override { return "Company Profile"; }
  std::string GetWindowTitle() override { return "Company Profile"; }
  std::string GetGroupName() override { return "Information"; }
  void SetSymbol(const TSymbolRec& Record) override { *Shown = Record; }
  void SetOption(const std::string& Option, int Value) override {
    if (Option == "Page") *Page = Value;
  }
  static inline TSymbolRec* Shown = nullptr;
  static inline int* Page = nullptr;
};

TEST_F(PrecomputedScansWindowTest, TheCommandOpensTheWindowOnTheCurrentCatalogue) {
  TfrmPrecomputedScans* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetWindowTitle(), "Pre-computed Scans");
  // The window's bar, with its lists and dates, shows in the frame's bar
  // while the window is active, and only there.
  EXPECT_EQ(w->GetChildToolbar(), w->barPrecomputed);
  EXPECT_EQ(frame->MergedToolbar, w->barPrecomputed);
  QToolBar* sub = frame->findChild<QToolBar*>("barSubMenu");
  ASSERT_NE(sub, nullptr);
  QStringList own;
  for (QAction* a : sub->actions())
    if (!qobject_cast<QWidgetAction*>(a)) own << a->text();
  EXPECT_EQ(own.mid(0, 2), (QStringList{"Refresh", "Action"}));
  EXPECT_EQ(sub->actions().value(1)->menu(), w->mnuAction);
  EXPECT_TRUE(sub->isVisible());
  EXPECT_FALSE(w->barPrecomputed->isVisible());
  EXPECT_TRUE(w->chkUseCurrentData->isChecked());
  EXPECT_FALSE(w->deDate->isEnabled());
  EXPECT_EQ(w->SearchDate(), 0);
  // Markets sorted; the preferred market "United States" is chosen; one list type: header, no tabs.
  EXPECT_EQ(w->cboMarket->count(), 2);
  EXPECT_EQ(w->cboMarket->itemText(0).toStdString(), "Australia");
  EXPECT_EQ(w->cboMarket->currentText().toStdString(), "United States");
  EXPECT_FALSE(w->sSuperGroups->isVisible());
  EXPECT_TRUE(w->lblListsHeader->isVisible());
  EXPECT_EQ(Tree(w), (Lines{"[Momentum]", "EMA Cross 10 Mar 4 #0", "../../escape 10 Mar 1 #0"}));
  // The first list is shown; EMA shows only rows that are "True".
  EXPECT_EQ(w->ResultsHeader(), "Pre-computed Results (EMA Cross)");
  EXPECT_EQ(Grid(w), (Lines{"AAPL|NYSE|True"}));

  // The hostile name is listed but never read from or written to a path.
  w->tlStandard->setCurrentItem(Row(w, "../../escape"));
  w->ShowFocusedList();
  EXPECT_TRUE(Grid(w).empty());
  for (const auto& e : fs::recursive_directory_iterator(dir.Path()))
    EXPECT_EQ(e.path().string().find("escape"), std::string::npos) << e.path();
  for (const char* outside : {"PrecomputedLists/escape.MSR", "escape.MSR", "../escape.MSR"})
    EXPECT_FALSE(fs::exists(dir.Path() / outside)) << outside;

  // Two list types: tabs in order of first appearance, no header.
  Market(w, "Australia");
  EXPECT_EQ(Tabs(w), (Lines{"Technical", "Fundamental"}));
  EXPECT_TRUE(w->sSuperGroups->isVisible());
  EXPECT_FALSE(w->lblListsHeader->isVisible());
  EXPECT_EQ(Tree(w), (Lines{"[Breakouts]", "New Highs 10 Mar 3 #0", "Gappers 10 Mar 2 #0"}));
  w->sSuperGroups->setCurrentIndex(1);
  EXPECT_EQ(Tree(w), (Lines{"[Rankings]", "Value Rank 10 Mar 16 #0", "[Tarnel Toolkit Rankings]", "Tarnel Rank 10 Mar 1 #0"}));
}

TEST_F(PrecomputedScansWindowTest, PeriodOptionablesAndColumnFilters) {
  TfrmPrecomputedScans* w = Open();
  ASSERT_NE(w, nullptr);
  Market(w, "Australia");
  // MKT CAP "99" is never listed, EMA must be "True"; RIO fails EMA.
  EXPECT_EQ(Grid(w), (Lines{"BHP|ASX|Large|True", "WES|ASX|Small|True"}));
  TScanResultsFrame* f = w->frmResults;
  EXPECT_FALSE(f->grdResults->isColumnHidden(f->ColumnOfTag(ctConstruction)));
  EXPECT_FALSE(f->grdResults->isColumnHidden(f->ColumnOfTag(ctStrat)));
  EXPECT_EQ(f->Model->index(0, f->ColumnOfTag(ctConstruction)).data().toString().toStdString(),
            "Buy 1 BHP Mar 40 Call\nSell 1 BHP Mar 45 Call");

  // Weekly rewrites the counts from the catalogue and shows the weekly rows only.
  w->cboCompression->setCurrentIndex(1);
  EXPECT_EQ(Tree(w), (Lines{"[Breakouts]", "New Highs 10 Mar 1 #0", "Gappers 10 Mar 0 #0"}));
  EXPECT_EQ(Grid(w), (Lines{"BHP|ASX|Large|True"}));
  w->cboCompression->setCurrentIndex(0);
  w->chkOptionablesOnly->setChecked(true);
  EXPECT_EQ(Row(w, "New Highs")->text(2).toStdString(), "2");

  // The start page's opener: the same window, the list of the other tab, a market-cap filter.
  w->chkOptionablesOnly->setChecked(false);
  EXPECT_EQ(OpenPrecomputedScan("Australia", "Value Rank", "Fundamental"), w);
  EXPECT_EQ(w->sSuperGroups->currentIndex(), 1);
  EXPECT_EQ(w->ResultsHeader(), "Pre-computed Results (Value Rank)");
  EXPECT_EQ(OpenPrecomputedScanFiltered("Australia", "new highs", "Small", "Technical"), w);
  EXPECT_EQ(w->ResultsHeader(), "Pre-computed Results (New Highs)");
  EXPECT_EQ(Grid(w), (Lines{"WES|ASX|Small|True"}));
}

TEST_F(PrecomputedScansWindowTest, TickedListsShowTheSecuritiesTheyShare) {
  TfrmPrecomputedScans* w = Open();
  ASSERT_NE(w, nullptr);
  Market(w, "Australia");
  // One ticked list (a click on its state image): the rows meeting every
  // criterion once each, without criterion columns; the strategies list takes state 4.
  ClickStateImage(w, "New Highs");
  EXPECT_EQ(w->ResultsHeader(), "Pre-computed Results (intersected data)");
  EXPECT_EQ(w->StateOf(Row(w, "New Highs")), 4);
  EXPECT_TRUE(w->pnlIntersection->isVisibleTo(w));
  EXPECT_EQ(Grid(w), (Lines{"BHP|ASX", "CBA|ASX", "WES|ASX"}));
  // Two: the securities both hold, in the first list's order.
  ClickStateImage(w, "Gappers");
  EXPECT_EQ(w->StateOf(Row(w, "Gappers")), 1);
  ASSERT_EQ(w->lstIntersection->count(), 2);
  EXPECT_EQ(w->lstIntersection->item(0)->text().toStdString(), "New Highs (Breakouts)");
  EXPECT_EQ(Grid(w), (Lines{"BHP|ASX", "WES|ASX"}));
  {
    // Saving writes a copy named by the day; the shown list keeps its criterion columns.
    const std::string file = (dir.Path() / "saved.msr").string();
    files.Answer({file});
    w->SaveSearchResults();
    TScanerResult saved;
    ASSERT_TRUE(saved.LoadFromFile(file));
    EXPECT_EQ(saved.ScanName, "Scan Result - 16 Mar 26");
    EXPECT_EQ(saved.AllRows.Count(), 2);
    EXPECT_EQ(saved.Columns.Count(), 5);
    ASSERT_FALSE(files.shown.empty());
    EXPECT_EQ(files.shown.back().caption, "Save Scan Results As...");
  }
  // Unticking one leaves the other; the intersection then still shows its rows.
  w->ToggleRow(Row(w, "New Highs"));
  EXPECT_EQ(w->StateOf(Row(w, "New Highs")), 0);
  EXPECT_EQ(Grid(w), (Lines{"BHP|ASX", "WES|ASX", "FMG|ASX"}));

  // "Clear" empties the panel; the next click shows the focused list.
  w->btnClear->click();
  EXPECT_FALSE(w->pnlIntersection->isVisibleTo(w));
  EXPECT_EQ(w->lstIntersection->count(), 0);
  EXPECT_EQ(w->StateOf(Row(w, "Gappers")), 0);
  // A click on the group row folds it and empties the results; on a list's name it shows the list.
  QTreeWidgetItem* group = w->tlStandard->topLevelItem(0);
  QTest::mouseClick(w->tlStandard->viewport(), Qt::LeftButton, {},
                    w->tlStandard->visualItemRect(group).center());
  EXPECT_FALSE(group->isExpanded());
  EXPECT_EQ(w->frmResults->Model->rowCount(), 0);
  QTest::mouseClick(w->tlStandard->viewport(), Qt::LeftButton, {},
                    w->tlStandard->visualItemRect(group).center());
  ASSERT_TRUE(group->isExpanded());
  const QRect name = w->tlStandard->visualItemRect(Row(w, "New Highs"));
  QTest::mouseClick(w->tlStandard->viewport(), Qt::LeftButton, {}, QPoint(name.left() + 60, name.center().y()));
  EXPECT_EQ(w->ResultsHeader(), "Pre-computed Results (New Highs)");
  // The list once intersected still has its criterion columns.
  EXPECT_EQ(Grid(w), (Lines{"BHP|ASX|Large|True", "WES|ASX|Small|True"}));

  // Ticked lists the other market lacks are dropped with the message.
  w->ToggleRow(Row(w, "Gappers"));
  Market(w, "United States");
  EXPECT_TRUE(Shown("One or more intersected items are unavailable for the selected day.\r\nAll intersections have "
                    "been cleared."));
  EXPECT_EQ(w->lstIntersection->count(), 0);
  Market(w, "Australia");
  EXPECT_EQ(w->StateOf(Row(w, "Gappers")), 0);
}

TEST_F(PrecomputedScansWindowTest, DatesActionMenuAndOfflineContent) {
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  AddSymbolRow("AAPL", "NYSE", "Apple Inc");
  TfrmPrecomputedScans* w = Open();
  ASSERT_NE(w, nullptr);
  // Unticking "Use Current Data" on a Monday offers the Friday before.
  w->chkUseCurrentData->setChecked(false);
  EXPECT_TRUE(w->deDate->isEnabled());
  EXPECT_EQ(w->deDate->date(), QDate(2026, 3, 13));
  EXPECT_EQ(w->SearchDate(), EncodeDate(2026, 3, 13));
  // No catalogue for that day: the market list says so, the tree is empty.
  EXPECT_EQ(w->cboMarket->currentText().toStdString(), "No results available");
  EXPECT_EQ(w->tlStandard->topLevelItemCount(), 0);
  w->PrepareActionMenu();
  EXPECT_FALSE(w->mitmSaveResults->isEnabled());
  EXPECT_EQ(w->mnuActionsFor->title().toStdString(), "Actions for ...");

  w->chkUseCurrentData->setChecked(true);
  w->PrepareActionMenu();
  EXPECT_TRUE(w->mitmSaveResults->isEnabled());
  EXPECT_EQ(w->mnuActionsFor->title().toStdString(), "Actions for \"AAPL\"");

  // Buy and Sell hand one item of the focused symbol to the broker hook; an unknown symbol is refused.
  std::vector<std::string> trades;
  TSeamGuard previous(ChartActionHooks().PlaceTrade, [&](const std::vector<TTradeItem>& items) {
    for (const TTradeItem& i : items)
      trades.push_back(i.Symbol.Symbol + "/" + i.Symbol.Exchange + " " + std::to_string(i.Action) + " x" +
                       std::to_string(static_cast<int>(i.Quantity)));
  });
  w->mitmBuy->trigger();
  w->mitmSell->trigger();
  Market(w, "Australia");
  w->mitmBuy->trigger();
  previous.Restore();
  EXPECT_EQ(trades, (Lines{"AAPL/NYSE 5 x1", "AAPL/NYSE 6 x1"}));
  EXPECT_TRUE(Shown("Symbol information missing for \"BHP\" on \"ASX\".  Please run the Symbols Maintentance Wizard."));
  Market(w, "United States");

  // Answered No, nothing is deleted; Yes deletes the folder and refreshes to nothing.
  for (int a : {mrNo, mrYes}) {
    answer = a;
    w->mitmDeleteOffline->trigger();
    EXPECT_TRUE(Shown("Are you sure that you want to delete all offline content?"));
    EXPECT_EQ(fs::exists(dir.Path() / "PrecomputedLists"), a == mrNo);
  }
  EXPECT_EQ(w->cboMarket->currentText().toStdString(), "No results available");
}

TEST_F(PrecomputedScansWindowTest, TheNextWindowKeepsTheMarketAndTheOptionablesFlag) {
  TfrmPrecomputedScans* w = Open();
  ASSERT_NE(w, nullptr);
  Market(w, "Australia");
  w->chkOptionablesOnly->setChecked(true);
  frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
  frame->show();
  frame->setEnabled(true);
  w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->cboMarket->currentText().toStdString(), "Australia");
  EXPECT_TRUE(w->chkOptionablesOnly->isChecked());
  EXPECT_EQ(Row(w, "New Highs")->text(2).toStdString(), "2");
}

// The grid of one list: the action cells with their hints, a click on them,
// Enter, the pop-up menu's option actions and the chart of a weekly row.
TEST_F(PrecomputedScansWindowTest, ActionCellsHintsAndTheChartOfARow) {
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  for (const char* s : {"BHP", "WES"}) AddSymbolRow(s, "ASX", std::string(s) + " Ltd");
  TfrmPrecomputedScans* w = Open();
  ASSERT_NE(w, nullptr);
  Market(w, "Australia");
  TScanResultsFrame* f = w->frmResults;
  ASSERT_EQ(Grid(w), (Lines{"BHP|ASX|Large|True", "WES|ASX|Small|True"}));
  // The hints name the symbol of the row they are on.
  struct THint {
    int tag;
    std::string hint;
  } hints[] = {{ctChart, "Price Chart for WES"},     {ctFund, "Fundamental Data for WES"},
               {ctTradeBuy, "Buy WES"},              {ctTradeSell, "Sell WES"},
               {ctCompanyProfile, "Company Profile for WES"}, {ctStrat, "Trade Analysis for WES"},
               {ctSymbol, ""}};
  for (const THint& h : hints)
    EXPECT_EQ(f->Model->index(1, f->ColumnOfTag(h.tag)).data(Qt::ToolTipRole).toString().toStdString(), h.hint)
        << h.tag;
  EXPECT_EQ(f->IconOf(0, f->ColumnOfTag(ctStrat)), 98);  // BHP carries the strategy
  EXPECT_EQ(f->IconOf(1, f->ColumnOfTag(ctStrat)), -1);

  // A click on the buy and sell cells of WES hands one item each to the broker.
  std::vector<std::string> trades;
  TSeamGuard previous(ChartActionHooks().PlaceTrade, [&](const std::vector<TTradeItem>& items) {
    for (const TTradeItem& i : items) trades.push_back(i.Symbol.Symbol + " " + std::to_string(i.Action));
  });
  for (int tag : {ctTradeBuy, ctTradeSell}) {
    const QRect cell = f->grdResults->visualRect(f->Model->index(1, f->ColumnOfTag(tag)));
    QTest::mouseClick(f->grdResults->viewport(), Qt::LeftButton, {}, cell.center());
  }
  previous.Restore();
  EXPECT_EQ(trades, (Lines{"WES 5", "WES 6"}));

  // The option actions of a list without strategies go to the portfolio's windows.
  RecordingWindowHost windows;
  Market(w, "United States");  // AAPL is not in the symbol tables
  QTest::keyClick(f->grdResults, Qt::Key_Return);
  EXPECT_TRUE(Shown("Symbol information missing for \"AAPL\" on \"NYSE\".  Please run the Symbols Maintentance Wizard."));
  EXPECT_TRUE(windows.Windows.empty());
  AddSymbolRow("AAPL", "NYSE", "Apple Inc");
  f->pmnuResults->findChild<QAction*>("mitmOptionsChain")->trigger();
  f->pmnuResults->findChild<QAction*>("mitmTradeAnalysis")->trigger();
  ASSERT_EQ(windows.Windows.size(), 2u);
  EXPECT_EQ(windows.Windows[0].Request.ClassCaption, "Option Quotes");
  EXPECT_EQ(windows.Windows[0].Request.Symbol.Symbol, "AAPL");
  EXPECT_EQ(windows.Windows[1].Request.ClassCaption, "Option Analysis");
  EXPECT_EQ(windows.Windows[1].Request.View, "CrossTab");

  // Weekly: only the weekly row, and its chart carries its own date and trade type.
  Market(w, "Australia");
  w->cboCompression->setCurrentIndex(1);
  ASSERT_EQ(Grid(w), (Lines{"BHP|ASX|Large|True"}));
  const TPrecomputedChartRequest weekly = f->ChartRequest();
  EXPECT_EQ(weekly.Symbol.Symbol, "BHP");
  EXPECT_EQ(weekly.TradeType, 2);
  EXPECT_EQ(weekly.Period, 1);
  EXPECT_EQ(weekly.ShowDate, 46095);
  EXPECT_EQ(weekly.RowIndex, 4);
  ASSERT_EQ(weekly.ChartList.size(), 1u);
  EXPECT_EQ(weekly.ChartList[0].Date, 46095);
  // Daily: the chart steps through the listed rows only (RIO and CBA are filtered out).
  w->cboCompression->setCurrentIndex(0);
  std::vector<std::string> listed;
  for (const TChartListItem& i : f->ChartRequest().ChartList) listed.push_back(i.Symbol);
  EXPECT_EQ(listed, (Lines{"BHP", "WES"}));
}

// The chart of a row steps through the listed rows of the period at their
// dates; a row without local prices is passed over and the ends hold.
TEST_F(PrecomputedScansWindowTest, ThePriceChartOfARowStepsThroughTheListedRows) {
  InstallChartWindow();
  const int mar10 = static_cast<int>(EncodeDate(2026, 3, 10)), mar12 = mar10 + 2, mar13 = mar10 + 3;
  // Gappers again: a weekly row first, then BHP, WES (no prices) and FMG with dates of their own.
  WriteGappers({{"CBA", scWeekly, true, {"True"}},
                {"BHP", scDaily, true, {"True"}, false, mar10},
                {"WES", scDaily, true, {"True"}, false, mar12},
                {"FMG", scDaily, true, {"True"}, false, mar13}});
  const std::map<int, double> closes = ClosesAround(mar10);
  for (const char* s : {"BHP", "FMG"}) WriteSecurity(Location("Default"), s, closes);
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  for (const char* s : {"BHP", "WES", "FMG", "CBA"}) AddSymbolRow(s, "ASX", std::string(s) + " Ltd");
  TfrmPrecomputedScans* w = ShowGappers();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(Grid(w), (Lines{"BHP|ASX|True", "WES|ASX|True", "FMG|ASX|True"}));
  TfrmChart* chart = ClickChartCell(w, 0);  // BHP
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->ChartList().Count(), 3);
  EXPECT_EQ(ChartShows(chart), "BHP 2026-03-10 #0");
  struct {
    int step;
    const char* shows;
  } steps[] = {{1, "FMG 2026-03-13 #2"}, {1, "FMG 2026-03-13 #2"}, {-1, "BHP 2026-03-10 #0"},
               {-1, "BHP 2026-03-10 #0"}, {1, "FMG 2026-03-13 #2"}};
  for (const auto& s : steps) {
    StepChart(chart, s.step);
    EXPECT_EQ(ChartShows(chart), s.shows) << s.step;
  }
  EXPECT_EQ(ChartWindowCount(*frame), 1);
  const fs::path picture = dir.Path() / "chart-list-scan.png";
  frame->grab().save(QString::fromStdString(picture.string()));
  KeepPicture(picture, "chart-list-scan.png");
  RemoveChartWindow();
}

TEST_F(PrecomputedScansWindowTest, TheChartOfARowWithoutLocalPricesShowsItsDateOnceThePricesArrive) {
  InstallChartWindow();
  struct TRouterKept {
    TRemoteDataFactory old = SetRemoteDataFactory([] { return std::make_unique<TakingRouter>(); });
    ~TRouterKept() {
      SetRemoteDataFactory(old);
      FreeRemoteData();
      RemoveChartWindow();
    }
  } kept;
  const int mar10 = static_cast<int>(EncodeDate(2026, 3, 10)), mar12 = mar10 + 2;
  WriteGappers({{"BHP", scDaily, true, {"True"}, false, mar10}, {"WES", scDaily, true, {"True"}, false, mar12}});
  const std::map<int, double> closes = ClosesAround(mar10);
  WriteSecurity(Location("Default"), "BHP", closes);
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  for (const char* s : {"BHP", "WES"}) AddSymbolRow(s, "ASX", std::string(s) + " Ltd");
  FreeRemoteData();
  auto* router = static_cast<TakingRouter*>(RemoteData());
  router->Takes = {"WES"};
  TfrmPrecomputedScans* w = ShowGappers();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(Grid(w), (Lines{"BHP|ASX|True", "WES|ASX|True"}));
  TfrmChart* chart = ClickChartCell(w, 1);  // WES, whose prices the provider fetches
  ASSERT_NE(chart, nullptr);
  ASSERT_FALSE(router->Asked.empty());
  EXPECT_EQ(router->Asked[0], "WES");
  EXPECT_EQ(ChartShows(chart), "(empty)");
  WriteSecurity(Location("Default"), "WES", closes);
  TGlobalFunctions::ResetDefaultDatabase();
  router->Notify(60, "WES;ASX;1");  // the provider has stored the history
  EXPECT_EQ(ChartShows(chart), "WES 2026-03-12 #1");
  StepChart(chart, -1);
  EXPECT_EQ(ChartShows(chart), "BHP 2026-03-10 #0");
}

// A row's option strategy becomes a trade not yet stored: the -777 set,
// its legs as temporary transactions of status 3, opened in the option quotes.
TEST_F(PrecomputedScansWindowTest, TheStrategyCellBuildsATemporaryTrade) {
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  AddSymbolRow("BHP", "ASX", "BHP Ltd");
  auto bull = std::make_unique<TStrategyTemplate>(7);
  bull->Desc = "Bull Call";
  bull->AddLineLeg(3, 11, 0, false, false, "mtATM");
  bull->AddLineLeg(3, 12, 1, false, false, "mtOTM");
  TStrategyLineBase* line = bull->FindLine(3);
  line->Legs[0]->TransactionKind = ttBuy;
  line->Legs[0]->SetSymbolDescription("Long Call");
  line->Legs[1]->TransactionKind = ttSell;
  line->Legs[1]->SetSymbolDescription("Short Call");
  StrategyTemplates().Add(std::move(bull));
  RecordingWindowHost windows;
  TfrmPrecomputedScans* w = Open();
  ASSERT_NE(w, nullptr);
  Market(w, "Australia");
  TScanResultsFrame* f = w->frmResults;
  const QRect cell = f->grdResults->visualRect(f->Model->index(0, f->ColumnOfTag(ctStrat)));
  QTest::mouseClick(f->grdResults->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_EQ(windows.Windows.size(), 1u);
  const TPortfolioWindowRequest& r = windows.Windows[0].Request;
  EXPECT_EQ(r.ClassCaption, "Option Quotes");
  EXPECT_EQ(r.Caption, "Series");
  EXPECT_EQ(r.Symbol.Symbol, "BHP");
  EXPECT_EQ(r.Text, "Bull Call");
  ASSERT_NE(r.TradeDetail, nullptr);
  ASSERT_EQ(r.TradeDetail, f->StrategyTrade.get());
  const TTradeBase& trade = *r.TradeDetail->Trade;
  EXPECT_EQ(trade.TradeID, NewTradeID);
  EXPECT_EQ(trade.Kind, 3);
  EXPECT_EQ(trade.StrategyID, 7);
  EXPECT_EQ(trade.LineID, 3);
  EXPECT_EQ(trade.Name, "Bull Call");
  EXPECT_EQ(trade.Description, "BHP Bull Call");
  EXPECT_TRUE(r.TradeDetail->IsModified());
  const TTransBaseList& legs = *r.TradeDetail->StoredTransactions;
  ASSERT_EQ(legs.Count(), 2);
  struct TLeg {
    std::string symbol;
    std::uint8_t type;
    double price;
    std::string description;
  } expected[] = {{"BHPC40", ttBuy, 2.5, "Long Call"}, {"BHPC45", ttSell, 0.75, "Short Call"}};
  for (int i = 0; i < 2; ++i) {
    const TPersistedTransactionBase& leg = legs.GetItem(i)->Stored();
    SCOPED_TRACE(expected[i].symbol);
    EXPECT_EQ(leg.Symbol.Symbol, expected[i].symbol);
    EXPECT_EQ(leg.TransType, expected[i].type);
    EXPECT_DOUBLE_EQ(leg.FillPrice, expected[i].price);
    EXPECT_DOUBLE_EQ(leg.FillQuantity, 100);
    EXPECT_DOUBLE_EQ(leg.Contracts, 1);
    EXPECT_EQ(leg.Symbol.Description, expected[i].description);
    EXPECT_EQ(leg.Status, 3);
    EXPECT_LT(leg.TransID, 0);
    EXPECT_EQ(leg.FillDate, DateOf(Today()));  // the asset has no quote date
  }
  EXPECT_NE(legs.GetItem(0)->Stored().TransID, legs.GetItem(1)->Stored().TransID);

  // A row without a strategy builds nothing.
  f->grdResults->setCurrentIndex(f->Model->index(1, f->ColumnOfTag(ctSymbol)));
  f->OpenStrategyTrade();
  EXPECT_EQ(windows.Windows.size(), 1u);
  FreeStrategyTemplates();
}

// "Compare Selected Symbols" takes at most 15 rows; the printout is captioned
// "Precomputed Scan" with a footer of the time of printing.
TEST_F(PrecomputedScansWindowTest, CompareSelectedAndThePrintPreview) {
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  for (const char* s : kRanked) AddSymbolRow(s, "ASX", s);
  TfrmPrecomputedScans* w = Open();
  ASSERT_NE(w, nullptr);
  OpenPrecomputedScan("Australia", "Value Rank", "Fundamental");
  TScanResultsFrame* f = w->frmResults;
  ASSERT_EQ(f->Model->rowCount(), 16);
  f->grdResults->selectAll();
  f->pmnuResults->findChild<QAction*>("mitmCompareSelected")->trigger();
  EXPECT_TRUE(Shown("No more than 15 symbols can be selected at the same time!"));
  messages.clear();
  f->grdResults->selectionModel()->select(f->Model->index(15, 0),
                                          QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  f->pmnuResults->findChild<QAction*>("mitmCompareSelected")->trigger();
  EXPECT_TRUE(messages.empty());

  const std::string before = GridPrintFooter(Now());
  const TPrintedGrid printed = f->PrintedResults();
  const std::string after = GridPrintFooter(Now());
  EXPECT_EQ(printed.Caption, "Precomputed Scan");
  EXPECT_EQ(printed.Headers, (Lines{"Symbol", "Description", "Exchange", "Rank"}));
  ASSERT_EQ(printed.Rows.size(), 16u);
  EXPECT_EQ(printed.Rows[0], (Lines{"CSL", "CSL Ltd", "ASX", "1"}));
  EXPECT_TRUE(printed.Footer == before || printed.Footer == after) << printed.Footer;
  EXPECT_EQ(printed.Footer.find(FormatDateTime("dddddd", EncodeDate(2026, 3, 10))), std::string::npos);

  // The heading menu sorts the security's texts, not the criteria.
  auto first = [f] { return f->Model->index(0, f->ColumnOfTag(ctSymbol)).data().toString().toStdString(); };
  auto header = [f](const char* name) { return f->pmnuHeader->findChild<QAction*>(name); };
  f->PrepareHeaderMenu(f->ColumnOfTag(ctSymbol));
  header("mitmSortDescending")->trigger();
  EXPECT_EQ(first(), "WOW");
  header("mitmSortAscending")->trigger();
  EXPECT_EQ(first(), "ALL");
  ASSERT_NE(f->FocusedRow(), nullptr);
  EXPECT_EQ(f->FocusedRow()->Symbol, "CSL");  // the focus moves with its row
  header("mitmClearSorting")->trigger();
  EXPECT_EQ(first(), "CSL");
  f->PrepareHeaderMenu(f->ColumnOfTag(12));
  EXPECT_FALSE(header("mitmSortAscending")->isEnabled());
  EXPECT_TRUE(header("mitmBestFit")->isEnabled());

  NoPrinterSession printers;
  std::string title;
  OnNextModal([&](QDialog* d) {
    title = d->windowTitle().toStdString();
    d->reject();
  });
  w->PrepareActionMenu();
  w->mitmPrintResults->trigger();
  EXPECT_EQ(title, "Print Preview");
}

// Group rows carry their pictures and the Tarnel note; the tree takes no
// keys; the date edit takes only Enter, which refreshes.
TEST_F(PrecomputedScansWindowTest, GroupPicturesHintsAndKeys) {
  TfrmPrecomputedScans* w = Open();
  ASSERT_NE(w, nullptr);
  Market(w, "Australia");
  w->sSuperGroups->setCurrentIndex(1);
  QTreeWidgetItem* rankings = w->tlStandard->topLevelItem(0);
  QTreeWidgetItem* tarnel = w->tlStandard->topLevelItem(1);
  ASSERT_EQ(tarnel->text(0).toStdString(), "Tarnel Toolkit Rankings");
  EXPECT_FALSE(w->GroupPictureRect(rankings).isEmpty());
  const QRect info = w->GroupPictureRect(tarnel);
  ASSERT_FALSE(info.isEmpty());
  EXPECT_EQ(w->GroupHintAt(info.center()),
            "Note\rOwing to the timeliness of fundamental \r\ndata received the results for the Tarnel \r\n"
            "Fundamental Rank may be delayed by up to 1 day");
  EXPECT_EQ(w->GroupHintAt(info.center() + QPoint(60, 0)), "");
  EXPECT_EQ(w->GroupHintAt(w->GroupPictureRect(rankings).center()), "");
  Market(w, "United States");
  EXPECT_TRUE(w->GroupPictureRect(w->tlStandard->topLevelItem(0)).isEmpty());

  // Keys in the tree are dropped.
  QTreeWidgetItem* focused = w->tlStandard->currentItem();
  QTest::keyClick(w->tlStandard, Qt::Key_Down);
  EXPECT_EQ(w->tlStandard->currentItem(), focused);

  // Typing in the date edit changes nothing; Enter refreshes onto the day's catalogue.
  w->chkUseCurrentData->setChecked(false);
  ASSERT_EQ(w->cboMarket->currentText().toStdString(), "No results available");
  QTest::keyClick(w->deDate, Qt::Key_1);
  QTest::keyClick(w->deDate, Qt::Key_Up);
  EXPECT_EQ(w->deDate->date(), QDate(2026, 3, 13));
  TCountryGroupList writer;
  writer.Folder = (dir.Path() / "PrecomputedLists/").string();
  writer.SaveCatalogue(kCatalogue, EncodeDate(2026, 3, 13));
  QTest::keyClick(w->deDate, Qt::Key_Return);
  EXPECT_EQ(w->cboMarket->count(), 2);
}

// Pictures of the window: a list with its strategy row, and an intersection.
TEST_F(PrecomputedScansWindowTest, PicturesOfTheWindow) {
  TfrmPrecomputedScans* w = Open();
  ASSERT_NE(w, nullptr);
  Market(w, "Australia");
  // A narrow list panel leaves the grid room for the strategy's construction.
  w->splMain->setSizes({250, 2000});
  w->frmResults->grdResults->setColumnWidth(w->frmResults->ColumnOfTag(ctDescription), 70);
  w->frmResults->grdResults->resizeRowsToContents();
  QApplication::processEvents();
  const fs::path list = dir.Path() / "precomputed-list.png";
  frame->grab().save(QString::fromStdString(list.string()));
  KeepPicture(list, "precomputed-list.png");
  ClickStateImage(w, "New Highs");
  ClickStateImage(w, "Gappers");
  QApplication::processEvents();
  const fs::path both = dir.Path() / "precomputed-scans.png";
  frame->grab().save(QString::fromStdString(both.string()));
  KeepPicture(both, "precomputed-scans.png");
  EXPECT_EQ(w->lstIntersection->count(), 2);
}

// The list's help page beside the program shows under the results; a list
// without one, or whose name is no plain file name, shows none. The frame's
// Buy command and the company profile take the focused symbol.
TEST_F(PrecomputedScansWindowTest, EmbeddedHelpAndTheFramesServices) {
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  AddSymbolRow("AAPL", "NYSE", "Apple Inc");
  fs::create_directories(dir.Path() / "Help/Precomputed Lists");
  {
    std::ofstream page(dir.Path() / "Help/Precomputed Lists/EMA Cross.htm");
    page << "<html><body>Stocks whose short average crossed the long one.</body></html>";
  }
  std::ofstream(dir.Path() / "escape.htm") << "outside";
  TfrmPrecomputedScans* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ListHelpContext, 0);
  EXPECT_TRUE(w->frmEmbeddedHelp->isVisibleTo(w));
  EXPECT_NE(w->frmEmbeddedHelp->toPlainText().toStdString().find("short average crossed"), std::string::npos);
  w->tlStandard->setCurrentItem(Row(w, "../../escape"));
  EXPECT_FALSE(w->frmEmbeddedHelp->isVisibleTo(w));
  EXPECT_TRUE(w->frmEmbeddedHelp->toPlainText().isEmpty());

  w->tlStandard->setCurrentItem(Row(w, "EMA Cross"));
  w->ShowFocusedList();
  TTradeItemArray items;
  w->GetTradeItems(items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Symbol.Symbol, "AAPL");
  EXPECT_EQ(items[0].Quantity, 1);
  TSymbolRec selected;
  EXPECT_TRUE(w->GetSelectedSymbol(selected));
  EXPECT_EQ(selected.Exchange, "NYSE");

  // The company profile opens under its key with the symbol.
  TSymbolRec shown;
  int page = -1;
  TGlobalForms::RegisterWindowClass("Company Profile", FormClassOf<TProfileStandIn>("TformSorvaneDetail"));
  TProfileStandIn::Shown = &shown;
  TProfileStandIn::Page = &page;
  TScanResultsFrame* f = w->frmResults;
  const QRect cell = f->grdResults->visualRect(f->Model->index(0, f->ColumnOfTag(ctCompanyProfile)));
  QTest::mouseClick(f->grdResults->viewport(), Qt::LeftButton, {}, cell.center());
  TGlobalForms::UnregisterWindowClass("Company Profile");
  EXPECT_EQ(shown.Symbol, "AAPL");
  EXPECT_EQ(page, 0);
}

}  // namespace
}  // namespace mivo::test
