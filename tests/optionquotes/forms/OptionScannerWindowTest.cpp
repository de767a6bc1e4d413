// The "Trade Finder" window opened from the main frame's Scanners menu,
// offscreen: its pages and toolbar, the filter table's controls and value
// checks, the parameters page, the strategy list by outlook, mode
// switching, "Scan Offline", the expiry lock, and scans on a loopback scan
// service with the request document they send. Pictures of every page.
#include <QLabel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QDateEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "optionquotes/forms/OptionScannerForm.h"
#include "shell/forms/MainForm.h"
#include "options/OptionsDatabaseUnit.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/forms/MainCommands.h"
#include "tests/online/OnlineFixture.h"
#include "tests/optionquotes/forms/DialogTestHelpers.h"
#include "tests/optionquotes/forms/ScannerWindowOpener.h"
#include "core/ObjectFilers.h"
#include "optionanalysis/TradeFrameRules.h"
#include "scanner/ScannerResults.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/WhenModal.h"
#include "tests/support/QtDispatcher.h"
#include "optionquotes/forms/OptionModelForm.h"
#include "scanner/ScannerFiles.h"
#include "watchlists/UserFileCatalogue.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/SecurityServices.h"
#include "portfolio/TradeDetailBase.h"
#include "settings/StringTreeHeadersUnit.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "options/OptionTransactions.h"
#include "online/MivoThread.h"
#include "options/UnderlyingAssets.h"
#include <QHeaderView>

namespace mivo::test {
namespace {

// Scanner strategies of the options store: group 4 with their lines.
class TScannerTemplatesDatabase : public TOptionsDatabase {
public:
  std::int32_t LoadStrategyTemplates(TStrategyTemplateList& list, const TStrategyGroupSet& groups) override {
    struct T {
      int id, group;
      const char* name;
      std::uint8_t market, volatility;
      int legs;
    };
    for (const T& t : {T{12, 4, "Bull Call Spread", mbBullish, vsLow, 2}, T{13, 4, "Bear Put Spread", mbBearish, vsLow, 2},
                       T{14, 4, "Long Straddle", mbNeutral, vsHigh, 2},
                       T{15, 4, "Call Ladder", mbBullish | mbNeutral, vsHigh | vsNeutral | vsLow, 3},
                       T{16, 1, "Analysis Only", mbBullish, vsLow, 1}}) {
      if (!groups.Contains(t.group)) continue;
      auto s = std::make_unique<TStrategyTemplate>(t.id);
      s->Desc = t.name;
      s->Desc1 = "ATM";
      s->Desc2 = "DR";
      s->GroupId = t.group;
      s->MarketBiasSet = t.market;
      s->VolatilitySet = t.volatility;
      legs[t.id] = t.legs;
      list.Add(std::move(s));
    }
    return 1;
  }
  std::int32_t LoadStrategyLines(TStrategyTemplate& s) override {
    auto line = std::make_unique<TStrategyLineBase>();
    line->LineId = s.ID * 10;
    for (int i = 1; i <= legs[s.ID]; ++i) {
      auto leg = std::make_unique<TStrategyLeg>(i, 1, 1);
      leg->Order = i;
      leg->TransactionKind = i == 1 ? 1 : 2;
      leg->OptionType = otCall;
      leg->MoneyType = mtAtTheMoney;
      leg->SetSymbolDescription("L" + std::to_string(i));
      line->Legs.push_back(std::move(leg));
    }
    s.Lines.push_back(std::move(line));
    return 1;
  }
  std::map<int, int> legs;
};

class TMarketsDatabase : public TTestSymbolsDatabase {
public:
  void FillScannableStockMarkets(TItemList& markets) override {
    markets.Clear();
    markets.Add("Australia");
    markets.Add("United States");
  }
  // The instruments of the securities the tests name.
  bool CompleteSymbolRec(TSymbolRec& rec) override {
    static const std::map<std::string, std::string> kinds = {{"BHP", "Stock"}, {"XJO", "Index"}, {"SPI", "Future"}};
    const auto at = kinds.find(rec.Symbol);
    if (at == kinds.end()) return false;
    rec.Instrument = at->second;
    return true;
  }
  // The stocks of a market: S0, S1, ... up to the limit asked for.
  bool SearchSymbols(TSymbolListEx& list, std::uint8_t, bool, bool, const std::string&, const std::string&,
                     const std::string&, const std::string&, std::int32_t maxCount) override {
    list.Clear();
    for (int i = 0; i < marketStocks && (maxCount == 0 || i < maxCount); ++i)
      list.Add(std::make_unique<TSymbolDataEx>("S" + std::to_string(i), "ASX", 1, "Stock", "Stock " + std::to_string(i)));
    return list.Count() > 0;
  }
  int marketStocks = 0;
  // Options stored before an action; "KNOWN" is stored already.
  bool SymbolExists(const TSymbolRec& rec) override {
    for (const auto& f : storedOptions)
      if (f[0] == rec.Symbol) return true;
    return rec.Symbol == "KNOWN";
  }
  bool SaveRemoteSymbolTexts(const std::array<std::string, kSymbolsFieldCount>& texts, bool) override {
    if (refuseOptions) return false;
    storedOptions.push_back(texts);
    return true;
  }
  std::vector<std::array<std::string, kSymbolsFieldCount>> storedOptions;
  bool refuseOptions = false;
  TClientExchangeList* GetExchanges() override { return nullptr; }
  void CompleteSymbolList(TSymbolList& list) override {
    for (int i = 0; i < list.Count(); ++i)
      if (list.GetItem(i)->Instrument.empty()) list.GetItem(i)->Instrument = "Stock";
  }
  void FindSymbolsByText(TSymbolList& list, const std::string& code, TInstrumentKinds) override {
    list.Add(TSymbolData::CreateFromFields(code, "ASX", 1, "Stock", code));
  }
  void FillExchangeCombo(TItemList& combo, bool) override {
    combo.Clear();
    combo.Add("ASX");
  }
};

class OptionScannerWindow : public ::testing::Test {
protected:
  void SetUp() override {
    // The user's files (ProfitLines.dat among them) live in the test's folder.
    setenv("MIVO_DATA_DIR", dir.Path().c_str(), 1);
    SetMainProgramFolder(dir.Path());
    FreeKelvarnSettings();  // its program folder is this test's
    ResetStringTreeHeaders(dir.Path().string() + "/");
    TMainDatabase::FreeSingletons();
    oldMain = MainDatabase;
    oldSymbols = SymbolsDatabase;
    oldOptions = OptionsDatabase;
    server.Trust();  // the scan carries the login: over https
    mainDb.Servers = {{"MIVO Primary Server", "127.0.0.1:1"}, {"MIVO Demand Server", server.HostPort()}};
    MainDatabase = &mainDb;
    SymbolsDatabase = &symbols;
    OptionsDatabase = &templates;
    KelvarnSettings()->SetLoginID("acct");
    KelvarnSettings()->SetLoginPassword("pw");
    // Each test starts on the base views of both grids.
    KelvarnSettings()->SetStringTreeSetting(TfrmOptionScanner::kTradeViewSetting, "Default View");
    KelvarnSettings()->SetStringTreeSetting(TfrmOptionScanner::kOptionViewSetting, "Default View");
    RunDispatcherOnQtLoop();
    frame = ScannerFrame(dir.Path().string() + "/");
  }
  void TearDown() override {
    CloseScannerFrame(frame);
    TMainThreadDispatcher::Instance().SetWakeUp({});
    TMainThreadDispatcher::Instance().ProcessPending();
    MainDatabase = oldMain;
    SymbolsDatabase = oldSymbols;
    OptionsDatabase = oldOptions;
    TMainDatabase::FreeSingletons();
    SetMainProgramFolder({});
    ResetStringTreeHeaders();
    unsetenv("MIVO_DATA_DIR");
    FreeKelvarnSettings();
  }

  // "New Trade Scanner" of the main bar's Scanners button, as the user picks it.
  TfrmOptionScanner* OpenFromMenu(bool everyOutlook = true) {
    TfrmOptionScanner* w = OpenNewTradeScanner(*frame);
    // A new scan ticks no outlook box; these tests start from every strategy offered.
    if (w && everyOutlook) {
      for (QCheckBox* box : {w->chkBullish, w->chkBearish, w->chkNeutral, w->chkHigh, w->chkLow, w->chkVolNeutral})
        if (!box->isChecked()) box->click();
      w->IsModified = false;
    }
    return w;
  }

  // A new trade scan of the Australian market for bull call spreads.
  TfrmOptionScanner* OpenForAustralianSpreads() {
    TfrmOptionScanner* w = OpenFromMenu();
    if (!w) return nullptr;
    Choose(w->cbxCountry, "Australia");
    w->vstStrategies->topLevelItem(0)->setCheckState(0, Qt::Checked);
    return w;
  }
  // A new option scan of the Australian market.
  TfrmOptionScanner* OpenForAustralianOptions() {
    TfrmOptionScanner* w = OpenFromMenu();
    if (!w) return nullptr;
    w->rbtnOptions->click();
    Choose(w->cbxCountry, "Australia");
    return w;
  }
  // A grid's cell by its column's caption.
  static std::string Cell(QTreeWidget* grid, int row, const QString& caption) {
    for (int c = 0; c < grid->columnCount(); ++c)
      if (grid->headerItem()->text(c) == caption) return grid->topLevelItem(row)->text(c).toStdString();
    ADD_FAILURE() << "no column " << caption.toStdString();
    return {};
  }
  // An entry of the view button's menu, as the user picks it.
  static void ChooseView(TfrmOptionScanner* w, const QString& name) {
    ASSERT_NE(w->btnView->menu(), nullptr);
    for (QAction* a : w->btnView->menu()->actions())
      if (a->text() == name) {
        a->trigger();
        return;
      }
    ADD_FAILURE() << "no view " << name.toStdString();
  }
  static bool TabShown(TfrmOptionScanner* w, QWidget* page) {
    return w->PageControl1->isTabVisible(w->PageControl1->indexOf(page));
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> m;
    for (const auto& r : dialogs.shown) m.push_back(r.text);
    return m;
  }
  static void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->setText(text);
    emit edit->editingFinished();
  }
  static void Choose(QComboBox* box, const QString& text) {
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
  }
  // Serves one reply to RunOptionScan and runs the scan from Start.
  void RunScan(TfrmOptionScanner* w, const std::string& body, const std::string& code = "0") {
    server.Handle("/scripts/MivoScanWebSrvP.dll/RunOptionScan", [body, code](const THttpTestRequest&) {
      THttpTestReply r;
      r.Headers = {{"ErrorCode", code}};
      r.Body = body;
      return r;
    });
    w->btnStart->trigger();
    ASSERT_TRUE(w->Scanning());
    ASSERT_TRUE(QTest::qWaitFor([w] { return !w->Scanning(); }, 20000));
  }
  std::string SentDocument() const {
    const auto requests = server.Requests();
    if (requests.empty()) return {};
    const std::string& body = requests.back().Body;
    const std::size_t at = body.find("RequestXML=");
    return at == std::string::npos ? std::string() : body.substr(at + 11, body.find("\r\n", at) - at - 11);
  }

  TempDir dir;
  HttpTestServer server{true};
  TTestMainDatabase mainDb;
  TMarketsDatabase symbols;
  TScannerTemplatesDatabase templates;
  DialogRecorder dialogs;
  std::unique_ptr<TfrmMain> frame;
  TMainDatabase* oldMain = nullptr;
  TSymbolsDatabase* oldSymbols = nullptr;
  TOptionsDatabase* oldOptions = nullptr;
};

TEST_F(OptionScannerWindow, TheMenuOpensItInTradeModeWithItsPagesToolbarAndActions) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(dialogs.shown.empty());  // no stand-in any more
  EXPECT_EQ(w->GetWindowTitle(), "Trade Scanner - " + w->DocumentName);
  EXPECT_EQ(w->DocumentName.rfind("Untitled ", 0), 0u);
  EXPECT_EQ(w->GetDescription(), w->DocumentName);
  EXPECT_TRUE(w->TradeMode);
  EXPECT_TRUE(w->IsNew);
  EXPECT_EQ(w->FormType, tabTradeScan);
  EXPECT_EQ(w->FileKind, 4);
  std::vector<std::string> tabs;
  for (int i = 0; i < w->PageControl1->count(); ++i)
    tabs.push_back(w->PageControl1->widget(i)->objectName().toStdString() + "=" +
                   w->PageControl1->tabText(i).toStdString() + (w->PageControl1->isTabVisible(i) ? "" : " (hidden)"));
  EXPECT_EQ(tabs, (std::vector<std::string>{"tsSymbols=Symbols To Search", "tsParameters=Parameters",
                                            "tsFilters=Filters", "tsOptionResults=Search Results (hidden)",
                                            "tsTradeResults=Search Results", "tsAbout=About This Scan"}));
  // The window's bar, as the frame's bar shows it while the window is active.
  QToolBar* shown = MainForm()->SubMenuBar();
  EXPECT_EQ(MainForm()->MergedToolbar, w->dxBarTradeScan);
  EXPECT_FALSE(w->dxBarTradeScan->isVisible());
  std::vector<std::string> bar;
  for (QAction* a : shown->actions()) {
    QWidget* widget = shown->widgetForAction(a);
    bar.push_back((a->objectName().isEmpty() && widget ? widget->objectName() : a->objectName()).toStdString());
  }
  EXPECT_EQ(bar, (std::vector<std::string>{"btnDataOnDemand", "btnBarAction", "btnStart", "btnStop", "btnSave",
                                           "rbtnTrades", "rbtnOptions", "btnTradeAnalysis", "gifScanning",
                                           "btnView"}));
  EXPECT_FALSE(w->btnStop->isVisible());
  EXPECT_FALSE(w->gifScanningAction->isVisible());
  EXPECT_FALSE(w->btnViewAction->isVisible());  // only on a results page
  EXPECT_EQ(w->btnView->text(), "Default View");
  EXPECT_TRUE(w->rbtnTrades->isChecked());
  std::vector<std::string> menu;
  for (QAction* a : w->mnuAction->actions()) menu.push_back(a->text().toStdString());
  EXPECT_EQ(menu, (std::vector<std::string>{"Save Scan", "Save Scan As...", "Save Scan Results...", "Scan Offline",
                                            "Actions for ...", "Model...", "Buy", "Sell", "Configure View...",
                                            "Help"}));
  EXPECT_TRUE(w->chkScanOnline->isCheckable());
  EXPECT_EQ(w->grpSymbols->title(), " Search for Trades on ");
  EXPECT_EQ(w->cbxCountry->count(), 2);
  // The results page shows "T" and the view button.
  w->PageControl1->setCurrentWidget(w->tsTradeResults);
  EXPECT_TRUE(w->btnTradeAnalysis->isVisible());
  EXPECT_TRUE(w->btnViewAction->isVisible());
}

TEST_F(OptionScannerWindow, EveryFilterHasItsControlsListsAndCaptions) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  for (int i = 2; i <= kOptionScanFilterCount; ++i) {
    const TOptionScanFilterInfo& info = OptionScanFilter(i);
    auto* chk = w->findChild<QCheckBox*>(QString("chk") + info.Name);
    ASSERT_NE(chk, nullptr) << info.Name;
    EXPECT_EQ(chk->text().toStdString(), info.Caption) << info.Name;
    EXPECT_NE(w->findChild<QWidget*>(QString("edt") + info.Name), nullptr) << info.Name;
    auto* cbx = w->findChild<QComboBox*>(QString("cbx") + info.Name);
    const auto ops = OptionScanOperators(i);
    ASSERT_EQ(cbx != nullptr, !ops.empty()) << info.Name;
    if (!cbx) continue;
    ASSERT_EQ(cbx->count(), static_cast<int>(ops.size())) << info.Name;
    EXPECT_EQ(cbx->currentIndex(), 0) << info.Name;
    for (int k = 0; k < cbx->count(); ++k) {
      EXPECT_EQ(cbx->itemText(k).toStdString(), ops[static_cast<std::size_t>(k)].first) << info.Name;
      EXPECT_EQ(cbx->itemData(k).toInt(), ops[static_cast<std::size_t>(k)].second) << info.Name;
    }
    // The filter sits on its page, in its group.
    QWidget* page = info.Page == sfpParameters ? w->tsParameters : w->tsFilters;
    EXPECT_TRUE(page->isAncestorOf(chk)) << info.Name;
    auto* group = qobject_cast<QGroupBox*>(chk->parentWidget()->parentWidget());
    ASSERT_NE(group, nullptr) << info.Name;
    EXPECT_EQ(group->title().toStdString(), info.Group) << info.Name;
  }
  EXPECT_EQ(w->findChild<QLineEdit*>("edtHasTraded")->text(), "1 days");
  // Ticking paints the box light yellow; unticking gives it back the button colour.
  auto* strike = w->findChild<QCheckBox*>("chkStrike");
  strike->click();
  EXPECT_EQ(strike->palette().color(QPalette::Window), QColor(255, 255, 159));
  EXPECT_TRUE(w->IsModified);
  strike->click();
  EXPECT_EQ(strike->palette().color(QPalette::Window), w->palette().color(QPalette::Button));
  // "closest to" for ATM takes no value.
  auto* atm = w->findChild<QComboBox*>("cbxATM");
  Choose(atm, "closest to");
  EXPECT_FALSE(w->findChild<QLineEdit*>("edtATM")->isEnabled());
  Choose(atm, "within");
  EXPECT_TRUE(w->findChild<QLineEdit*>("edtATM")->isEnabled());
  // The option type group and the percentile's own controls.
  EXPECT_TRUE(w->grpOptionType->isHidden());  // trade mode
  EXPECT_EQ(w->cbxModelOver->count(), 4);
  EXPECT_EQ(w->cbxPercentile1->count(), 7);
  EXPECT_EQ(w->cbxPercentile1->currentText(), "Auto Bands");
  EXPECT_EQ(w->cbxPercentile1->itemData(2).toInt(), iaPutOrCallAll);
  EXPECT_EQ((std::vector<int>{w->sedtPercentile1->minimum(), w->sedtPercentile1->maximum(),
                              w->sedtPercentile1->singleStep(), w->sedtPercentile1->value()}),
            (std::vector<int>{6, 18, 6, 6}));
  auto* percentile = w->findChild<QSpinBox*>("edtPercentile");
  EXPECT_EQ(percentile->maximum(), 100);
}

TEST_F(OptionScannerWindow, ValueEditsCheckTheirEntriesAndShowTheirFormats) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  struct Case {
    const char* edit;
    const char* typed;
    const char* shown;    // what the edit shows afterwards
    const char* message;  // empty: none
  };
  const std::string bad = "Please enter a valid value.";
  const Case cases[] = {
      {"edtStrike", "abc", "abc", "Please enter a valid value."},
      {"edtStrike", "12.5", "$12.50", ""},
      {"edtTradeCost", "250", "$250", ""},
      {"edtModelIV", "5", "5%", ""},
      {"edtHasTraded", "3", "3 days", ""},
      {"edtVolume", "2.5", "2.5", "Please enter a valid value."},
      {"edtDelta", "-0.5", "-0.5", ""},
      {"edtTradeDelta", "-1", "-1",
       "Please enter a valid value.  Value must be greater than or equal to 0"},
  };
  for (const Case& c : cases) {
    dialogs.shown.clear();
    auto* edit = w->findChild<QLineEdit*>(c.edit);
    ASSERT_NE(edit, nullptr) << c.edit;
    Type(edit, c.typed);
    EXPECT_EQ(edit->text().toStdString(), c.shown) << c.edit << " " << c.typed;
    EXPECT_EQ(Messages(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
        << c.edit << " " << c.typed;
    // A rejected entry keeps the focus until it is mended.
    if (*c.message) Type(edit, "0");
  }
  // Enter checks the entry at once and goes no further.
  dialogs.shown.clear();
  auto* bid = w->findChild<QLineEdit*>("edtBid");
  bid->setText("7");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(bid, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(bid->text(), "$7.00");
}

TEST_F(OptionScannerWindow, TheParametersPageHoldsTheRankingEntryAndDateChoices) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ((std::vector<int>{w->sedtReturn->minimum(), w->sedtReturn->maximum(), w->sedtReturn->value()}),
            (std::vector<int>{0, 1000, 100}));
  std::vector<std::string> ranks;
  for (int i = 0; i < w->cbxSortBy->count(); ++i)
    ranks.push_back(w->cbxSortBy->itemText(i).toStdString() + "=" + std::to_string(w->cbxSortBy->itemData(i).toInt()));
  EXPECT_EQ(ranks, (std::vector<std::string>{"Max Profit=3", "Max Profit / Risk=4", "Expected Profit / Risk=5",
                                             "Odds=6", "Max Profit / Cost=7", "Cost=9"}));
  EXPECT_EQ(w->cbxSortBy->currentText(), "Max Profit");  // a new scan's empty ranking is not in the list
  EXPECT_GE(w->cbxSortBy->minimumWidth(),
            w->cbxSortBy->fontMetrics().horizontalAdvance("Expected Profit / Risk") + 28);
  std::vector<std::string> entries;
  for (int i = 0; i < w->cbxEntry->count(); ++i)
    entries.push_back(w->cbxEntry->itemText(i).toStdString() + "=" + std::to_string(w->cbxEntry->itemData(i).toInt()));
  EXPECT_EQ(entries, (std::vector<std::string>{"Last Price=0", "Model Price=1", "Mid Price=2", "Natural Price=3"}));
  EXPECT_EQ(w->cbxEntry->currentText(), "Natural Price");
  EXPECT_TRUE(w->chkUseLastDate->isChecked());
  EXPECT_FALSE(w->dtSearchDate->isEnabled());
  w->rbtnSearchDate->click();
  EXPECT_TRUE(w->dtSearchDate->isEnabled());
  w->chkUseLastDate->click();
  EXPECT_FALSE(w->dtSearchDate->isEnabled());
}

TEST_F(OptionScannerWindow, TheStrategyListFollowsTheOutlookBoxes) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  auto rows = [w] {
    std::vector<std::string> r;
    for (int i = 0; i < w->vstStrategies->topLevelItemCount(); ++i)
      r.push_back(w->vstStrategies->topLevelItem(i)->text(0).toStdString());
    return r;
  };
  // Every box ticked: every scanner strategy, never the analysis group's.
  EXPECT_EQ(rows(), (std::vector<std::string>{"Bull Call Spread", "Bear Put Spread", "Long Straddle", "Call Ladder"}));
  QTreeWidgetItem* first = w->vstStrategies->topLevelItem(0);
  EXPECT_EQ(first->data(1, Qt::UserRole).toInt(), 70);   // bullish
  EXPECT_EQ(first->data(2, Qt::UserRole).toInt(), 74);   // low volatility
  EXPECT_EQ(w->vstStrategies->topLevelItem(3)->data(1, Qt::UserRole).toInt(), 124);  // bullish and neutral
  EXPECT_EQ(w->vstStrategies->topLevelItem(3)->data(2, Qt::UserRole).toInt(), 130);  // all three
  EXPECT_EQ(first->text(3), "ATM");
  EXPECT_EQ(first->text(4), "DR");
  EXPECT_EQ(first->background(0).color(), QColor(227, 234, 238));
  EXPECT_EQ(w->vstStrategies->topLevelItem(1)->background(0).color(), QColor(Qt::white));
  first->setCheckState(0, Qt::Checked);
  EXPECT_EQ(first->background(0).color(), QColor(255, 255, 159));
  struct Case {
    std::vector<const char*> untick;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {{"chkBearish", "chkNeutral"}, {"Bull Call Spread", "Call Ladder"}},
      {{"chkLow"}, {"Long Straddle", "Call Ladder"}},
      {{"chkHigh", "chkVolNeutral"}, {"Bull Call Spread", "Bear Put Spread", "Call Ladder"}},
      {{"chkBullish", "chkBearish", "chkNeutral", "chkHigh", "chkLow", "chkVolNeutral"}, {}},
  };
  for (const Case& c : cases) {
    for (QCheckBox* b : w->tsParameters->findChildren<QCheckBox*>())
      if (QString("chkBullish chkBearish chkNeutral chkHigh chkLow chkVolNeutral").split(' ').contains(b->objectName()))
        if (!b->isChecked()) b->click();
    for (const char* name : c.untick) w->findChild<QCheckBox*>(name)->click();
    EXPECT_EQ(rows(), c.rows);
  }
}

TEST_F(OptionScannerWindow, SwitchingModesShowsItsPagesAndKeepsAViewPerMode) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  StringTreeHeaders().Entries().AddViewFromBase("OptionScanner", "Option Narrow", "vstOptionScanResults");
  w->PageControl1->setCurrentWidget(w->tsTradeResults);
  ChooseView(w, "Risk");  // a preset view of the trade grid, from the view menu
  w->rbtnOptions->click();
  EXPECT_FALSE(w->TradeMode);
  EXPECT_EQ(w->FormType, tabOptionScan);
  EXPECT_EQ(w->FileKind, 3);
  EXPECT_FALSE(TabShown(w, w->tsParameters));
  EXPECT_FALSE(TabShown(w, w->tsTradeResults));
  EXPECT_TRUE(TabShown(w, w->tsOptionResults));
  EXPECT_EQ(w->PageControl1->currentWidget(), w->tsOptionResults);  // the trade results page gave way
  EXPECT_FALSE(w->grpOptionType->isHidden());
  EXPECT_EQ(w->grpSymbols->title(), " Search for Options on ");
  EXPECT_FALSE(w->mitmSaveScanResults->isEnabled());
  EXPECT_EQ(w->btnView->text(), "Default View");
  EXPECT_EQ(KelvarnSettings()->GetStringTreeSetting(TfrmOptionScanner::kTradeViewSetting, ""), "Risk");
  ChooseView(w, "Option Narrow");
  w->PageControl1->setCurrentWidget(w->tsFilters);
  w->rbtnTrades->click();
  EXPECT_TRUE(w->TradeMode);
  EXPECT_EQ(w->btnView->text(), "Risk");
  EXPECT_EQ(w->ViewInUse(), "Risk");
  EXPECT_EQ(KelvarnSettings()->GetStringTreeSetting(TfrmOptionScanner::kOptionViewSetting, ""), "Option Narrow");
  EXPECT_TRUE(TabShown(w, w->tsParameters));
  EXPECT_TRUE(w->mitmSaveScanResults->isEnabled());
}

TEST_F(OptionScannerWindow, ScanOfflineChangesTheSourcesAndTellsOnce) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  const std::string notice =
      "Please ensure that your local database is up to date before performing an Offline trade scan.";
  EXPECT_TRUE(w->ScanOnline);
  EXPECT_FALSE(w->btnDataOnDemand->isEnabled());  // Refresh is for offline scans
  w->rbtnSearchDate->click();
  dialogs.Answer(mrOk, "1");  // "Don't tell me this again" ticked
  w->chkScanOnline->trigger();
  EXPECT_FALSE(w->ScanOnline);
  EXPECT_EQ(Messages(), (std::vector<std::string>{notice}));
  EXPECT_EQ(w->grpSymbols->height(), 97 * w->logicalDpiY() / 96);
  EXPECT_TRUE(w->btnDataOnDemand->isEnabled());
  EXPECT_TRUE(w->rbtnExchanges->isHidden());
  EXPECT_TRUE(w->cbxCountry->isHidden());
  EXPECT_TRUE(w->chkUseLastDate->isChecked());
  EXPECT_FALSE(w->chkUseLastDate->isEnabled());
  EXPECT_FALSE(w->dtSearchDate->isEnabled());
  w->chkScanOnline->trigger();
  EXPECT_TRUE(w->ScanOnline);
  EXPECT_EQ(w->grpSymbols->height(), 124 * w->logicalDpiY() / 96);
  EXPECT_FALSE(w->btnDataOnDemand->isEnabled());
  EXPECT_FALSE(w->rbtnExchanges->isHidden());
  EXPECT_TRUE(w->chkUseLastDate->isEnabled());
  // Offline again: not told again, in this window or the next.
  w->chkScanOnline->trigger();
  TfrmOptionScanner* second = OpenFromMenu();
  ASSERT_NE(second, nullptr);
  second->chkScanOnline->trigger();
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(OptionScannerWindow, AnExpiryLockDisablesSavingAndTheExpiryControls) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->btnSave->isEnabled());
  w->SetOption("ExpiryLocked", 1);
  EXPECT_FALSE(w->btnSave->isEnabled());
  EXPECT_FALSE(w->mitmSave->isEnabled());
  EXPECT_FALSE(w->findChild<QCheckBox*>("chkExpiryGreater")->isEnabled());
  EXPECT_FALSE(w->findChild<QSpinBox*>("edtExpiryLess")->isEnabled());
  // Other changes keep the lock.
  w->findChild<QCheckBox*>("chkStrike")->click();
  EXPECT_FALSE(w->btnSave->isEnabled());
  EXPECT_TRUE(w->findChild<QCheckBox*>("chkStrike")->isEnabled());
}

TEST_F(OptionScannerWindow, StartRefusesSettingsThatNameNothingToScan) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  struct Case {
    std::function<void()> set;
    const char* message;
  };
  const Case cases[] = {
      {[w] { w->rbtnSingle->click(); }, "Please select a symbol to scan"},
      {[w] {
         w->cbxCountry->setCurrentIndex(-1);  // a new scan chose the user's country
         w->rbtnExchanges->click();
       },
       "Please select market to scan"},
      {[w] { w->rbtnWatchList->click(); }, "No symbols to scan"},
      {[w] {
         w->cbxCountry->setCurrentIndex(0);
         emit w->cbxCountry->activated(0);
       },
       "Please select a strategy to scan"},
  };
  for (const Case& c : cases) {
    dialogs.shown.clear();
    c.set();
    w->btnStart->trigger();
    EXPECT_FALSE(w->Scanning()) << c.message;
    EXPECT_EQ(Messages(), (std::vector<std::string>{c.message}));
  }
  EXPECT_TRUE(w->rbtnExchanges->isChecked());  // choosing a market chose the market source
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(OptionScannerWindow, AnOptionScanSendsTheDocumentAndShowsTheOptions) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  w->rbtnOptions->click();
  w->rbtnPuts->click();
  Choose(w->cbxCountry, "Australia");
  w->findChild<QCheckBox*>("chkVolume")->click();
  Type(w->findChild<QLineEdit*>("edtVolume"), "100");
  RunScan(w, "<options><r><s>BHPKL9</s><e>ASX</e><t>45.5</t><n>20240328</n><b>1.2</b><a>1.3</a><c>1.25</c>"
             "<miv>0.31</miv></r><r><s>BHPKM9</s><t>47</t></r></options>");
  const TOptionModelSettings& m = KelvarnSettings()->OptionModel();
  std::string expected =
      "<?xml version=\"1.0\" standalone=\"yes\" ?><ScanParams>"
      "<Symbols Symbol=\"AllSymbolsForMarket\" Exchange=\"Australia\" Occurrence=\"0\" Instrument=\"Equity\" "
      "SearchDate=\"0\"</Symbols> "
      "<Filters Filter=\"OptionType\" Operater=\"0\" Addit=\"\" Value=\"2\" Value1=\"0\" Value2=\"0\" </Filters>"
      "<Filters Filter=\"Volume\" Operater=\"1\" Addit=\"\" Value=\"100\" Value1=\"0\" Value2=\"0\" </Filters>"
      "<OptionModel " + OptionModelAttributes(m) + "</OptionModel>"
      "<General TradeScan=\"false\"Return=\"100\"SortBy=\"3\"Entry=\"3\"StartSymbol=\"\"NaturalIV=\"false\"</General>"
      "</ScanParams>";
  for (char& c : expected)
    if (c == '"') c = '|';
  EXPECT_EQ(SentDocument(), expected);
  EXPECT_EQ(w->PageControl1->currentWidget(), w->tsOptionResults);
  ASSERT_EQ(w->vstOptionScanResults->topLevelItemCount(), 2);
  EXPECT_EQ(Cell(w->vstOptionScanResults, 0, "Symbol"), "BHPKL9");
  EXPECT_EQ(Cell(w->vstOptionScanResults, 0, "Strike"), "45.500");
  EXPECT_EQ(Cell(w->vstOptionScanResults, 0, "Bid"), "1.200");
  EXPECT_EQ(w->OptionResults.Count(), 2);
}

// A scan the service refuses, an HTTP error and a server that cannot be
// reached each say why once and leave "Scan failed" in the status bar; only a
// reply that went through counts its options.
TEST_F(OptionScannerWindow, AFailedScanSaysWhyOnceAndCountsNothing) {
  std::string goneAddress;  // a port nobody listens on any more
  {
    HttpTestServer gone(true);
    goneAddress = gone.HostPort();
  }
  const struct {
    const char* what;
    int status;
    std::string code, message, body;
    bool refused;
    std::string said;  // empty: no message; the status then counts
  } cases[] = {
      {"service code", 200, "17", "Account suspended", "", false, "The scan failed:\r\rAccount suspended"},
      {"http 500", 500, "0", "", "", false, "The scan failed:\r\rHTTP status 500"},
      {"refused", 200, "0", "", "", true, "The scan failed:\r\r"},
      {"empty result", 200, "0", "", "<options></options>", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TfrmOptionScanner* w = OpenForAustralianOptions();
    ASSERT_NE(w, nullptr);
    mainDb.Servers = {{"MIVO Demand Server", c.refused ? goneAddress : server.HostPort()}};
    TMainDatabase::FreeSingletons();
    server.Handle("/scripts/MivoScanWebSrvP.dll/RunOptionScan", [c](const THttpTestRequest&) {
      THttpTestReply r;
      r.Status = c.status;
      r.Headers = {{"ErrorCode", c.code}};
      if (!c.message.empty()) r.Headers.push_back({"ErrorMessage", c.message});
      r.Body = c.body;
      return r;
    });
    dialogs.shown.clear();
    w->btnStart->trigger();
    ASSERT_TRUE(QTest::qWaitFor([w] { return !w->Scanning(); }, 20000));
    const std::vector<std::string> said = Messages();
    const std::string status = frame->StatusPanel(1)->text().toStdString();
    if (c.said.empty()) {
      EXPECT_TRUE(said.empty());
      EXPECT_EQ(status, "0 options found");
    } else {
      ASSERT_EQ(said.size(), 1u);
      EXPECT_EQ(said[0].rfind(c.said, 0), 0u) << said[0];
      EXPECT_GT(said[0].size(), std::string("The scan failed:\r\r").size()) << said[0];
      EXPECT_EQ(status, "Scan failed");
    }
    w->IsModified = false;
    w->close();
  }
}

TEST_F(OptionScannerWindow, ATradeScanSendsTheTickedStrategiesAndSizesItsRows) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  Choose(w->cbxCountry, "Australia");
  w->vstStrategies->topLevelItem(3)->setCheckState(0, Qt::Checked);  // Call Ladder: three legs
  RunScan(w, "<scan><r><sr_sid>15</sr_sid><sr_sdesc>Call Ladder</sr_sdesc><sr_ar>BHP;ASX;1;Stock</sr_ar>"
             "<sr_cost>120</sr_cost><sr_dis>Buy 1|Sell 1|Sell 1|</sr_dis></r></scan>");
  const std::string sent = SentDocument();
  for (int leg = 1; leg <= 3; ++leg)
    EXPECT_NE(sent.find("<Strategy StratId=|15| StratName=|Call Ladder| PriceType=|0| LineId=|150| LegId=|" +
                        std::to_string(leg) + "|"),
              std::string::npos)
        << leg;
  EXPECT_EQ(sent.find("StratId=|12|"), std::string::npos);
  EXPECT_NE(sent.find("<General TradeScan=|true|"), std::string::npos);
  EXPECT_EQ(w->TradeRowHeight, QFontMetrics(w->vdtSearchResults->font()).height() * 3 + 4);
  EXPECT_EQ(w->PageControl1->currentWidget(), w->tsTradeResults);
  ASSERT_EQ(w->vdtSearchResults->topLevelItemCount(), 1);
  EXPECT_EQ(Cell(w->vdtSearchResults, 0, "Strategy"), "Call Ladder");
  EXPECT_EQ(Cell(w->vdtSearchResults, 0, "Construction"), "Buy 1\nSell 1\nSell 1");
  EXPECT_EQ(Cell(w->vdtSearchResults, 0, "Cost"), "120.000");
}

TEST_F(OptionScannerWindow, AScanResultFileChosenByItsButtonSendsItsStocksAndIndices) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  w->rbtnOptions->click();
  TScanerResult result;
  for (auto [symbol, instrument] : {std::pair{"BHP", "Stock"}, {"XJO", "Index"}, {"SPI", "Future"}}) {
    auto row = std::make_unique<TScannerResultItem>(0);
    row->Symbol = symbol;
    row->Exchange = "ASX";
    row->Occurrence = 1;
    row->Instrument = instrument;
    result.AllRows.Add(std::move(row));
  }
  const std::string file = (dir.Path() / "breakouts.msr").string();
  ASSERT_TRUE(result.SaveToFile(file, "breakouts", true));
  FileDialogRecorder files;
  files.Cancel();
  w->beScanResultsButton->click();  // cancelled: nothing changes
  EXPECT_TRUE(w->rbtnExchanges->isChecked());  // a new scan's source
  EXPECT_FALSE(w->rbtnScanResult->isChecked());
  files.Answer({file});
  w->beScanResultsButton->click();
  ASSERT_EQ(files.shown.size(), 2u);
  EXPECT_EQ(files.shown[1].caption, "Select a file...");
  EXPECT_EQ(files.shown[1].filter, "Market Scan Results|*.msr");
  EXPECT_EQ(files.shown[1].defaultExt, "MSR");
  EXPECT_NE(files.shown[1].initialDir.find("Market Scan Results"), std::string::npos);
  EXPECT_EQ(w->beScanResults->text().toStdString(), file);
  EXPECT_TRUE(w->rbtnScanResult->isChecked());
  RunScan(w, "<options></options>");
  const std::string sent = SentDocument();
  EXPECT_NE(sent.find("<Symbols Symbol=|BHP| Exchange=|ASX| Occurrence=|1| Instrument=|Equity| SearchDate=|0|"
                      "</Symbols> <Symbols Symbol=|XJO| Exchange=|ASX| Occurrence=|1| Instrument=|Index| "
                      "SearchDate=|0|</Symbols> <Filters"),
            std::string::npos)
      << sent;
  EXPECT_EQ(sent.find("SPI"), std::string::npos);
}

TEST_F(OptionScannerWindow, NaturalIVComesFromTheProfitLineSettings) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  w->rbtnOptions->click();
  Choose(w->cbxCountry, "Australia");
  const std::filesystem::path file = ProfitLinesFile();
  ASSERT_EQ(file.parent_path(), dir.Path());
  struct Case {
    const char* name;
    const char* fileType;  // nullptr: no file
    bool natural;
    const char* sent;
  };
  const Case cases[] = {
      {"no file", nullptr, false, "NaturalIV=|false|"},
      {"NaturalIV set", "ProfitLinesFile", true, "NaturalIV=|true|"},
      {"NaturalIV cleared", "ProfitLinesFile", false, "NaturalIV=|false|"},
      {"a file of another kind", "Other", true, "NaturalIV=|false|"},
  };
  for (const Case& c : cases) {
    if (c.fileType) {
      TObjectFiler filer;
      filer.SetFileType(c.fileType);
      filer.GetObject("General")->WriteBoolean("NaturalIV", c.natural);
      filer.SaveToFile(file.string());
    }
    RunScan(w, "<options></options>");
    EXPECT_NE(SentDocument().find(c.sent), std::string::npos) << c.name;
  }
}

TEST_F(OptionScannerWindow, HelpOpensTheContextOfThePageShown) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  std::vector<int> shown;
  auto kept = FrameCommandHooks().ShowHelp;
  FrameCommandHooks().ShowHelp = [&shown](int context) { shown.push_back(context); };
  for (QWidget* page : {w->tsSymbols, w->tsParameters, w->tsFilters, w->tsTradeResults, w->tsAbout}) {
    w->PageControl1->setCurrentWidget(page);
    w->mitmHelp->trigger();
  }
  w->rbtnOptions->click();
  w->PageControl1->setCurrentWidget(w->tsOptionResults);
  w->mitmHelp->trigger();
  FrameCommandHooks().ShowHelp = kept;
  EXPECT_EQ(shown, (std::vector<int>{2870, 2875, 2885, 2892, 2870, 2892}));
}

TEST_F(OptionScannerWindow, ModelOpensTheDefaultModelTheRequestSends) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  bool seen = false;
  OnNextModal([&seen](QDialog* d) {
    auto* model = dynamic_cast<TfrmOptionModel*>(d);
    ASSERT_NE(model, nullptr);
    seen = true;
    EXPECT_EQ(model->ModelSettings(), KelvarnSettings()->OptionModel());
    d->reject();
  });
  w->mitmOptionModel1->trigger();
  EXPECT_TRUE(seen);
}

TEST_F(OptionScannerWindow, ClosingDuringAScanLetsGoOfTheWorker) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  Choose(w->cbxCountry, "Australia");
  w->rbtnOptions->click();
  server.Handle("/scripts/MivoScanWebSrvP.dll/RunOptionScan", [](const THttpTestRequest&) {
    THttpTestReply r;
    r.DelayMs = 300;
    r.Headers = {{"ErrorCode", "0"}};
    r.Body = "<options><r><s>X</s></r></options>";
    return r;
  });
  StringTreeHeaders().Entries().AddViewFromBase("OptionScanner", "Kept View", "vstOptionScanResults");
  w->rbtnTrades->click();
  w->rbtnOptions->click();  // the view menu lists the new view
  ChooseView(w, "Kept View");
  w->btnStart->trigger();
  ASSERT_TRUE(w->Scanning());
  w->CloseUnasked();
  // Closing stops the worker; whatever it ends with reaches no window.
  QTest::qWait(600);
  TMainThreadDispatcher::Instance().ProcessPending();
  QApplication::processEvents();
  for (const auto& info : frame->OpenWindows) EXPECT_EQ(dynamic_cast<TfrmOptionScanner*>(info->Form), nullptr);
  EXPECT_EQ(KelvarnSettings()->GetStringTreeSetting(TfrmOptionScanner::kOptionViewSetting, ""), "Kept View");
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(OptionScannerWindow, PicturesOfEveryPageInBothModes) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  w->vstStrategies->topLevelItem(0)->setCheckState(0, Qt::Checked);
  w->findChild<QCheckBox*>("chkStrike")->click();
  if (QWidget* sub = w->parentWidget()) sub->resize(1150, 820);
  symbols.marketStocks = 12;
  Choose(w->cbxCountry, "Australia");
  for (bool trade : {true, false}) {
    (trade ? w->rbtnTrades : w->rbtnOptions)->click();
    RunScan(w, trade ? "<scan><r><sr_ar>BHP;ASX;1;Stock</sr_ar><sr_sdesc>Bull Call Spread</sr_sdesc><sr_cost>120</sr_cost>"
                       "<sr_mxp>380</sr_mxp><sr_mxr>120</sr_mxr><sr_dis>Buy 1 Mar 45 Call|Sell 1 Mar 47 Call|</sr_dis>"
                       "<sr_days>30</sr_days><sr_ac>45.2</sr_ac></r>"
                       "<r><sr_ar>NCM;ASX;1;Stock</sr_ar><sr_sdesc>Bear Put Spread</sr_sdesc><sr_cost>80</sr_cost>"
                       "<sr_mxp>120</sr_mxp><sr_mxr>80</sr_mxr><sr_dis>Buy 1 Mar 20 Put|Sell 1 Mar 18 Put|</sr_dis>"
                       "<sr_days>30</sr_days></r></scan>"
                     : "<options><r><s>BHPKL9</s><t>45</t><n>20240328</n><b>1.2</b><a>1.3</a><c>1.25</c>"
                       "<miv>0.31</miv></r><r><s>BHPKM9</s><t>47</t><n>20240328</n><b>0.5</b><a>0.6</a>"
                       "<c>0.55</c><miv>0.29</miv></r></options>");
    for (QWidget* page : {w->tsSymbols, w->tsParameters, w->tsFilters, w->tsOptionResults, w->tsTradeResults,
                          w->tsAbout}) {
      if (!TabShown(w, page)) continue;
      w->PageControl1->setCurrentWidget(page);
      QApplication::processEvents();
      KeepWindowPicture(w, std::string("optionscanner-") + (trade ? "trade-" : "option-") +
                               page->objectName().toStdString() + ".png");
    }
  }
}


// A quote list as the watch-list window saves it.
void SaveQuoteList(const std::string& file, const std::vector<std::string>& codes) {
  TObjectFiler doc;
  doc.SetFileType("Quote List");
  doc.SetVersion(1.0);
  TObjectFilerObject* items = doc.GetObject("WatchList")->GetObject("ItemList");
  for (const std::string& code : codes) {
    auto item = std::make_unique<TObjectFilerObject>("Item");
    item->WriteString("Exchange", "ASX");
    item->WriteString("Symbol", code);
    item->WriteInteger("Occurrence", 1);
    item->WriteInteger("Group", 1);
    items->Objects().Add(std::move(item));
  }
  doc.SaveToFile(file);
}

// Opens the menu item of the Scanners button by its name.
void TriggerScannersItem(TfrmMain& frame, const char* name) {
  auto* menu = frame.findChild<QMenu*>("btnScannersMenu");
  ASSERT_NE(menu, nullptr);
  for (QAction* a : menu->actions())
    if (a->objectName() == name) a->trigger();
  QApplication::processEvents();
}

TfrmOptionScanner* NewestScanner(TfrmMain& frame) { return NewestScannerWindow(frame); }

bool IsOpen(TfrmMain& frame, TfrmOptionScanner* w) {
  for (const auto& info : frame.OpenWindows)
    if (info->Form == w) return true;
  return false;
}

const char* const kTwoTrades =
    "<scan><r><sr_sid>12</sr_sid><sr_sdesc>Bull Call Spread</sr_sdesc><sr_ar>BHP;ASX;1;Stock</sr_ar>"
    "<sr_cost>120</sr_cost><sr_pcnttod>12.5</sr_pcnttod><sr_dis>Buy 1 Mar 45 Call|Sell 1 Mar 47 Call|</sr_dis></r>"
    "<r><sr_sid>13</sr_sid><sr_sdesc>Bear Put Spread</sr_sdesc><sr_ar>NCM;ASX;1;Stock</sr_ar>"
    "<sr_cost>80</sr_cost><sr_dis>Buy 1 Mar 20 Put|Sell 1 Mar 18 Put|</sr_dis></r></scan>";

// The scan service answers every scan with two trades; the preset is for BHP.
TTradeFinderRequest ServeTwoTrades(HttpTestServer& server) {
  server.Handle("/scripts/MivoScanWebSrvP.dll/RunOptionScan", [](const THttpTestRequest&) {
    THttpTestReply r;
    r.Headers = {{"ErrorCode", "0"}};
    r.Body = kTwoTrades;
    return r;
  });
  TTradeFinderRequest preset;
  preset.Symbol.Symbol = "BHP";
  preset.Symbol.Exchange = "ASX";
  return preset;
}

TEST_F(OptionScannerWindow, ANewScanShowsTheDocumentDefaults) {
  TfrmOptionScanner* w = OpenFromMenu(false);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->TradeMode);
  EXPECT_TRUE(w->ScanOnline);
  EXPECT_TRUE(w->chkUseLastDate->isChecked());
  EXPECT_TRUE(w->rbtnExchanges->isChecked());  // the last source set wins
  EXPECT_EQ(w->cbxCountry->currentText(), "United States");
  EXPECT_EQ(w->sedtReturn->value(), 100);
  EXPECT_EQ(w->cbxSortBy->currentText(), "Max Profit");
  EXPECT_EQ(w->cbxEntry->currentText(), "Natural Price");
  EXPECT_TRUE(w->rbtnBoth->isChecked());
  for (QCheckBox* box : {w->chkBullish, w->chkBearish, w->chkNeutral, w->chkHigh, w->chkLow, w->chkVolNeutral})
    EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
  EXPECT_EQ(w->vstStrategies->topLevelItemCount(), 0);
  const std::map<TScanValueKind, QString> shown = {
      {svkDollars, "$0.00"}, {svkWholeDollars, "$0"}, {svkPercent, "0%"}, {svkDays, "1 days"}};
  for (int i = 2; i <= kOptionScanFilterCount; ++i) {
    const TOptionScanFilterInfo& info = OptionScanFilter(i);
    if (auto* box = w->findChild<QCheckBox*>(QString("chk") + info.Name)) {
      EXPECT_FALSE(box->isChecked()) << info.Name;
    }
    auto* edit = w->findChild<QLineEdit*>(QString("edt") + info.Name);
    if (edit && shown.count(info.Kind)) {
      EXPECT_EQ(edit->text(), shown.at(info.Kind)) << info.Name;
    }
  }
  EXPECT_FALSE(w->IsModified);
}

TEST_F(OptionScannerWindow, SaveAsStoresEveryKeyAndOpenReadsThemBack) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  w->chkVolNeutral->click();  // Call Ladder stays: it is also high and low
  w->vstStrategies->topLevelItem(0)->setCheckState(0, Qt::Checked);  // id 12
  w->vstStrategies->topLevelItem(3)->setCheckState(0, Qt::Checked);  // id 15
  w->sedtReturn->setValue(25);
  Choose(w->cbxSortBy, "Odds");
  Choose(w->cbxEntry, "Mid Price");
  w->rbtnSearchDate->click();
  w->dtSearchDate->setDate(QDate(2024, 3, 1));
  w->beWatchList->setText("/lists/asx.mql");
  w->beScanResults->setText("/scans/b.msr");
  w->rbtnCalls->click();
  w->reAboutScan->setPlainText("Cheap spreads");
  w->findChild<QCheckBox*>("chkVolume")->click();
  Type(w->findChild<QLineEdit*>("edtVolume"), "100");
  Choose(w->cbxCountry, "Australia");
  ASSERT_TRUE(w->IsModified);

  FileDialogRecorder files;
  const std::string file = (dir.Path() / "Trade Scans" / "Spreads.trs").string();
  files.Answer({file});
  w->mitmSaveAs->trigger();
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(files.shown[0].caption, "Save Trade Scan As...");
  EXPECT_EQ(files.shown[0].filter, "Trade Scan (*.trs)|*.trs");
  EXPECT_EQ(files.shown[0].defaultExt, "TRS");
  EXPECT_TRUE(files.shown[0].overwritePrompt);
  EXPECT_FALSE(w->IsModified);
  EXPECT_FALSE(w->IsNew);
  EXPECT_EQ(w->DocumentName, "Spreads");
  EXPECT_EQ(w->GetWindowTitle(), "Trade Scanner - Spreads");

  TOptionScan stored;
  ASSERT_TRUE(stored.LoadFromFile(file));
  EXPECT_TRUE(stored.ScanOnline);
  EXPECT_TRUE(stored.ScanForTrades);
  EXPECT_EQ(stored.ScanDate, static_cast<std::int32_t>(EncodeDate(2024, 3, 1)));
  EXPECT_FALSE(stored.UseCurrentData);
  EXPECT_EQ((std::vector<bool>{stored.SingleStockChecked, stored.WatchListChecked, stored.ScanResultChecked,
                               stored.ExchangeChecked}),
            (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(stored.WatchList, "/lists/asx.mql");
  EXPECT_EQ(stored.ScanResult, "/scans/b.msr");
  EXPECT_EQ(stored.Country, "Australia");
  EXPECT_NE(stored.About.Bytes().find("Cheap spreads"), std::string::npos);
  EXPECT_EQ(stored.OptionType, otCall);
  EXPECT_EQ(stored.Entry, "Mid Price");
  EXPECT_EQ(stored.Return, 25);
  EXPECT_EQ(stored.SortBy, "Odds");
  EXPECT_EQ(stored.StrategyIds, "12|15|");
  EXPECT_EQ(stored.MarketOutlook, "BullishBearishNeutral");
  EXPECT_EQ(stored.VolatilityOutlook, "HighLow");
  const TOptionScanFilter* volume = nullptr;
  for (int i = 0; i < stored.ScanFilters.Count(); ++i)
    if (stored.ScanFilters.GetItem(i)->FilerName == "Volume") volume = stored.ScanFilters.GetItem(i);
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(volume->Use);
  EXPECT_EQ(volume->Value, 100);

  // Scanners > Open Trade Scanner, the file chosen.
  files.Answer({file});
  TriggerScannersItem(*frame, "mitmOpenTradeScanner");
  TfrmOptionScanner* again = NewestScanner(*frame);
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again, w);
  EXPECT_FALSE(again->IsNew);
  EXPECT_EQ(again->sedtReturn->value(), 25);
  EXPECT_EQ(again->cbxSortBy->currentText(), "Odds");
  EXPECT_EQ(again->cbxEntry->currentText(), "Mid Price");
  EXPECT_TRUE(again->rbtnSearchDate->isChecked());
  EXPECT_EQ(again->dtSearchDate->date(), QDate(2024, 3, 1));
  EXPECT_EQ(again->beWatchList->text(), "/lists/asx.mql");
  EXPECT_TRUE(again->rbtnExchanges->isChecked());
  EXPECT_EQ(again->cbxCountry->currentText(), "Australia");
  EXPECT_EQ(again->vstSearchOn->topLevelItemCount(), again->SymbolsToScan.Count());
  EXPECT_TRUE(again->rbtnCalls->isChecked());
  EXPECT_EQ(again->reAboutScan->toPlainText(), "Cheap spreads");
  EXPECT_FALSE(again->chkVolNeutral->isChecked());
  EXPECT_TRUE(again->chkHigh->isChecked());
  std::vector<std::string> ticked;
  for (int i = 0; i < again->vstStrategies->topLevelItemCount(); ++i)
    if (again->vstStrategies->topLevelItem(i)->checkState(0) == Qt::Checked)
      ticked.push_back(again->vstStrategies->topLevelItem(i)->text(0).toStdString());
  EXPECT_EQ(ticked, (std::vector<std::string>{"Bull Call Spread", "Call Ladder"}));
  EXPECT_TRUE(again->findChild<QCheckBox*>("chkVolume")->isChecked());
  EXPECT_EQ(again->findChild<QLineEdit*>("edtVolume")->text(), "100");
  EXPECT_FALSE(again->IsModified);
}

TEST_F(OptionScannerWindow, DamagedOrStrangeDocumentsGiveTheDefaults) {
  std::filesystem::create_directories(dir.Path() / "Trade Scans");
  struct Case {
    const char* name;
    std::string content;
  };
  TOptionScan unknownMarket;
  unknownMarket.Country = "Atlantis";
  unknownMarket.Return = 40;
  unknownMarket.ExchangeChecked = true;
  unknownMarket.ScanOnline = true;
  unknownMarket.ScanForTrades = true;
  const std::string strange = (dir.Path() / "Trade Scans" / "Strange.trs").string();
  unknownMarket.SaveToFile(kFileKindTradeScan, strange);
  const Case cases[] = {{"Damaged.trs", "\x01\x02 not a document \xff"}, {"Empty.trs", ""}};
  FileDialogRecorder files;
  for (const Case& c : cases) {
    const std::string file = (dir.Path() / "Trade Scans" / c.name).string();
    std::ofstream(file, std::ios::binary) << c.content;
    files.Answer({file});
    TriggerScannersItem(*frame, "mitmOpenTradeScanner");
    TfrmOptionScanner* w = NewestScanner(*frame);
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(w->sedtReturn->value(), 100) << c.name;
    EXPECT_TRUE(w->TradeMode) << c.name;
    EXPECT_EQ(w->cbxSortBy->currentText(), "Max Profit") << c.name;
  }
  files.Answer({strange});
  TriggerScannersItem(*frame, "mitmOpenTradeScanner");
  TfrmOptionScanner* w = NewestScanner(*frame);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->sedtReturn->value(), 40);
  EXPECT_EQ(w->cbxCountry->currentText(), "United States");
}

TEST_F(OptionScannerWindow, ClosingAsksAboutChangesAndCancelKeepsTheWindow) {
  struct Case {
    bool modify;
    int answer;
    bool saveAsCancelled;
    bool staysOpen;
  };
  const Case cases[] = {{false, 0, false, false},
                        {true, mrCancel, false, true},
                        {true, mrNo, false, false},
                        {true, mrYes, true, true}};  // a new scan's Yes asks for a name first
  for (const Case& c : cases) {
    TfrmOptionScanner* w = OpenFromMenu();
    ASSERT_NE(w, nullptr);
    const std::string name = w->DocumentName;
    if (c.modify) w->sedtReturn->setValue(7);
    dialogs.shown.clear();
    if (c.answer) dialogs.Answer(c.answer);
    FileDialogRecorder files;
    if (c.saveAsCancelled) files.Cancel();
    w->parentWidget()->close();
    QApplication::processEvents();
    EXPECT_EQ(IsOpen(*frame, w), c.staysOpen) << c.answer;
    if (c.modify) {
      EXPECT_EQ(Messages(), (std::vector<std::string>{"Do you want to save the changes you made to " + name + "?"}));
    } else {
      EXPECT_TRUE(Messages().empty());
    }
    EXPECT_EQ(files.shown.size(), c.saveAsCancelled ? 1u : 0u);
    if (c.saveAsCancelled) {
      EXPECT_EQ(files.shown[0].caption, "Save Trade Scan As...");
    }
    if (IsOpen(*frame, w)) {
      w->IsModified = false;
      w->parentWidget()->close();
      QApplication::processEvents();
    }
  }
}

TEST_F(OptionScannerWindow, SaveOnANewScanAsksForANameAndCancelSavesNothing) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  w->sedtReturn->setValue(12);
  FileDialogRecorder files;
  files.Cancel();
  w->btnSave->trigger();
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(files.shown[0].caption, "Save Trade Scan As...");
  EXPECT_TRUE(w->IsModified);
  EXPECT_TRUE(w->IsNew);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Trade Scans" / (w->DocumentName + ".trs")));
}

TEST_F(OptionScannerWindow, RenameAndDeleteNoticesFollowTheWindowsFile) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  FileDialogRecorder files;
  const std::string file = (dir.Path() / "Trade Scans" / "Mine.trs").string();
  files.Answer({file});
  w->mitmSaveAs->trigger();
  ASSERT_EQ(w->ScanFileName, file);
  w->Update(11, "ops|" + file + ";" + (dir.Path() / "Trade Scans" / "Other.trs").string());  // another kind
  EXPECT_EQ(w->DocumentName, "Mine");
  w->Update(11, "trs|Someone.trs;Else.trs");  // another file
  EXPECT_EQ(w->DocumentName, "Mine");
  const std::string renamed = (dir.Path() / "Trade Scans" / "Yours.trs").string();
  w->Update(11, "trs|" + file + ";" + renamed);
  EXPECT_EQ(w->ScanFileName, renamed);
  EXPECT_EQ(w->GetWindowTitle(), "Trade Scanner - Yours");
  w->sedtReturn->setValue(3);
  dialogs.shown.clear();
  w->Update(12, "trs|" + renamed);  // deleted: closes without asking
  QApplication::processEvents();
  EXPECT_FALSE(IsOpen(*frame, w));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(OptionScannerWindow, StartingOverResultsAsksAndRemembersTheAnswer) {
  TfrmOptionScanner* w = OpenForAustralianSpreads();
  ASSERT_NE(w, nullptr);
  RunScan(w, kTwoTrades);
  ASSERT_EQ(w->TradeResults.Count(), 2);
  const std::string question = "Current results will be overwritten.  Do you want to continue?";
  dialogs.shown.clear();
  dialogs.Answer(mrNo);
  w->btnStart->trigger();
  EXPECT_FALSE(w->Scanning());
  EXPECT_EQ(Messages(), (std::vector<std::string>{question}));
  EXPECT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(w->TradeResults.Count(), 2);
  dialogs.Answer(mrYes, "1");  // and not again
  RunScan(w, kTwoTrades);
  EXPECT_EQ(server.RequestCount(), 2u);
  dialogs.shown.clear();
  RunScan(w, kTwoTrades);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(server.RequestCount(), 3u);
}

TEST_F(OptionScannerWindow, ATimedOutScanAsksAndContinuesFromTheReportedSymbol) {
  TfrmOptionScanner* w = OpenForAustralianSpreads();
  ASSERT_NE(w, nullptr);
  int calls = 0;
  server.Handle("/scripts/MivoScanWebSrvP.dll/RunOptionScan", [&calls](const THttpTestRequest&) {
    THttpTestReply r;
    if (calls++ == 0) {
      r.Headers = {{"ErrorCode", "-101"}, {"ErrorMessage", "25|100"}};
      r.Body = "<scan><sc_ss>NCM</sc_ss><r><sr_sid>12</sr_sid><sr_sdesc>Bull Call Spread</sr_sdesc>"
               "<sr_ar>BHP;ASX;1;Stock</sr_ar><sr_cost>120</sr_cost><sr_mxp>500</sr_mxp></r></scan>";
    } else {
      r.Headers = {{"ErrorCode", "0"}};
      r.Body = "<scan><r><sr_sid>12</sr_sid><sr_sdesc>Bull Call Spread</sr_sdesc><sr_ar>NCM;ASX;1;Stock</sr_ar>"
               "<sr_cost>90</sr_cost><sr_mxp>400</sr_mxp></r></scan>";
    }
    return r;
  });
  dialogs.Answer(mrYes);
  w->btnStart->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.RequestCount() == 2 && !w->Scanning(); }, 20000));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            "The Scan has timed out on the server.\r\r25 out of 100 stocks were successfully scanned.\r\r"
            "Try reducing the number of underlying stocks you are trying to scan and/or \rapplying option filters "
            "to reduce the number of options being used when analyzing trades.\r\rDo you want to continue to search "
            "for trades on the remaining symbols?");
  EXPECT_NE(SentDocument().find("StartSymbol=|NCM|"), std::string::npos);
  ASSERT_EQ(w->TradeResults.Count(), 2);  // merged
  std::vector<std::string> stocks;
  for (int i = 0; i < w->TradeResults.Count(); ++i) stocks.push_back(w->TradeResults.GetResult(i)->AssetRec.Symbol);
  std::sort(stocks.begin(), stocks.end());
  EXPECT_EQ(stocks, (std::vector<std::string>{"BHP", "NCM"}));
  EXPECT_TRUE(w->btnStart->isEnabled());
  EXPECT_FALSE(w->ContinueScan);
}

TEST_F(OptionScannerWindow, ATimeOutWithoutCountsOnlyTellsAndNoAnswerStops) {
  struct Case {
    const char* counts;
    int answer;
    const char* text;
  };
  const Case cases[] = {
      {"", mrOk,
       "The Scan has timed out on the server.\r\rTry reducing the number of underlying stocks you are trying to scan "
       "and/or \rapplying option filters to reduce the number of options being used when analyzing trades."},
      {"3|40", mrNo, nullptr}};
  for (const Case& c : cases) {
    TfrmOptionScanner* w = OpenForAustralianSpreads();
    ASSERT_NE(w, nullptr);
    const std::size_t before = server.RequestCount();
    dialogs.shown.clear();
    dialogs.Answer(c.answer);
    server.Handle("/scripts/MivoScanWebSrvP.dll/RunOptionScan", [c](const THttpTestRequest&) {
      THttpTestReply r;
      r.Headers = {{"ErrorCode", "-101"}};
      if (*c.counts) r.Headers.push_back({"ErrorMessage", c.counts});
      r.Body = "<scan><sc_ss>NCM</sc_ss></scan>";
      return r;
    });
    w->btnStart->trigger();
    ASSERT_TRUE(QTest::qWaitFor([w] { return !w->Scanning(); }, 20000));
    QApplication::processEvents();
    EXPECT_EQ(server.RequestCount(), before + 1);  // no continuation
    ASSERT_EQ(dialogs.shown.size(), 1u);
    if (c.text) {
      EXPECT_EQ(dialogs.shown[0].text, c.text);
    }
    EXPECT_TRUE(w->StartSymbol.empty());
  }
}

TEST_F(OptionScannerWindow, ClosingDuringAnOnlineScanDropsItsResults) {
  TfrmOptionScanner* w = OpenForAustralianSpreads();
  ASSERT_NE(w, nullptr);
  std::atomic<bool> release{false};
  server.Handle("/scripts/MivoScanWebSrvP.dll/RunOptionScan", [&release](const THttpTestRequest&) {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    THttpTestReply r;
    r.Headers = {{"ErrorCode", "0"}};
    r.Body = kTwoTrades;
    return r;
  });
  w->btnStart->trigger();
  ASSERT_TRUE(w->Scanning());
  ASSERT_TRUE(QTest::qWaitFor([this] { return server.RequestCount() == 1; }, 20000));
  w->IsModified = false;
  w->parentWidget()->close();
  QApplication::processEvents();
  EXPECT_FALSE(IsOpen(*frame, w));
  release = true;
  // The worker ends on its own; nothing reaches the closed window.
  QTest::qWait(300);
  QApplication::processEvents();
  TMainThreadDispatcher::Instance().ProcessPending();
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(OptionScannerWindow, TheTradeGridShowsItsColumnsAndKeepsOneUnderlyingSelected) {
  TfrmOptionScanner* w = OpenForAustralianSpreads();
  ASSERT_NE(w, nullptr);
  RunScan(w, "<scan>"
             "<r><sr_sid>12</sr_sid><sr_sdesc>Bull Call Spread</sr_sdesc><sr_ar>BHP;ASX;1;Stock</sr_ar>"
             "<sr_pcnttod>12.5</sr_pcnttod><sr_dis>Buy 1|Sell 1|</sr_dis></r>"
             "<r><sr_sid>12</sr_sid><sr_sdesc>Bull Call Spread</sr_sdesc><sr_ar>BHP;ASX;1;Stock</sr_ar></r>"
             "<r><sr_sid>13</sr_sid><sr_sdesc>Bear Put Spread</sr_sdesc><sr_ar>NCM;ASX;1;Stock</sr_ar></r>"
             "</scan>");
  QTreeWidget* g = w->vdtSearchResults;
  std::vector<std::string> visible;
  for (int c = 0; c < g->columnCount(); ++c)
    if (!g->isColumnHidden(c)) visible.push_back(g->headerItem()->text(c).toStdString());
  EXPECT_EQ(visible.size(), 12u);
  EXPECT_EQ(visible[1], "Rank");
  EXPECT_EQ(visible[2], "Stock");
  EXPECT_EQ(g->columnCount(), 30);
  EXPECT_EQ(Cell(g, 0, "% to D"), "12.50%");
  EXPECT_EQ(Cell(g, 1, "% to D"), "n/a");
  EXPECT_EQ(Cell(g, 0, "Construction"), "Buy 1\nSell 1");
  // Rows of two underlyings: the focused row's underlying keeps its rows.
  g->topLevelItem(0)->setSelected(true);
  g->topLevelItem(1)->setSelected(true);
  g->topLevelItem(2)->setSelected(true);
  g->setCurrentItem(g->topLevelItem(1), 0, QItemSelectionModel::NoUpdate);
  QApplication::processEvents();
  EXPECT_TRUE(g->topLevelItem(0)->isSelected());
  EXPECT_TRUE(g->topLevelItem(1)->isSelected());
  EXPECT_FALSE(g->topLevelItem(2)->isSelected());
  EXPECT_EQ(w->mitmActionsFor->title(), "Actions for \"BHP\"");
  g->setCurrentItem(g->topLevelItem(2));  // a click on the other underlying
  QApplication::processEvents();
  EXPECT_FALSE(g->topLevelItem(0)->isSelected());
  EXPECT_TRUE(g->topLevelItem(2)->isSelected());
  EXPECT_EQ(w->mitmActionsFor->title(), "Actions for \"NCM\"");
  EXPECT_TRUE(w->mitmBuy->isEnabled());
  g->setCurrentItem(nullptr);
  EXPECT_EQ(w->mitmActionsFor->title(), "Actions for ...");
  EXPECT_FALSE(w->mitmActionsFor->isEnabled());
  EXPECT_FALSE(w->mitmSell->isEnabled());
}

TEST_F(OptionScannerWindow, TradeAnalysisOpensAtMostSixTradesAndAsksForOne) {
  TfrmOptionScanner* w = OpenForAustralianSpreads();
  ASSERT_NE(w, nullptr);
  std::string body = "<scan>";
  for (int i = 0; i < 7; ++i)
    body += "<r><sr_sid>12</sr_sid><sr_sdesc>Bull Call Spread</sr_sdesc><sr_ar>BHP;ASX;1;Stock</sr_ar><sr_cost>" +
            std::to_string(100 + i) + "</sr_cost><sr_ac>45</sr_ac></r>";
  RunScan(w, body + "</scan>");
  ASSERT_EQ(w->vdtSearchResults->topLevelItemCount(), 7);
  std::vector<std::string> opened;
  w->OnTradeAnalysis = [&](TTradeDetailBase& first, const std::vector<TTradeDetailBase*>& others,
                           const std::string&) {
    opened.push_back(first.Trade->Description);
    for (TTradeDetailBase* d : others) opened.push_back(d->Trade->Description);
  };
  w->vdtSearchResults->clearSelection();
  w->vdtSearchResults->setCurrentItem(nullptr);
  dialogs.shown.clear();
  w->btnTradeAnalysis->trigger();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Please select trade"}));
  EXPECT_TRUE(opened.empty());
  w->vdtSearchResults->selectAll();
  w->btnTradeAnalysis->trigger();
  EXPECT_EQ(opened.size(), 6u);
  EXPECT_EQ(opened[0], "BHP Bull Call Spread");
}

TEST_F(OptionScannerWindow, SavedTradeResultsReopenFromTheMenuReadOnly) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  Choose(w->cbxCountry, "Australia");
  w->vstStrategies->topLevelItem(3)->setCheckState(0, Qt::Checked);  // three legs
  RunScan(w, kTwoTrades);
  FileDialogRecorder files;
  const std::string file = (dir.Path() / "Trade Scan Results" / "Found.tsr").string();
  std::filesystem::create_directories(dir.Path() / "Trade Scan Results");
  files.Answer({file});
  w->mitmSaveScanResults->trigger();
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(files.shown[0].caption, "Save Scan Results As...");
  EXPECT_EQ(files.shown[0].filter, "Trade Scan Result (*.tsr)|*.tsr");
  EXPECT_TRUE(files.shown[0].overwritePrompt);
  ASSERT_TRUE(std::filesystem::exists(file));

  TGlobalForms::RegisterWindowClass("Option Scanner", FormClassOf<TfrmOptionScanner>("TfrmOptionScanner"));
  files.Answer({file});
  TriggerScannersItem(*frame, "mitmOpenTradeScannerResults");
  TfrmOptionScanner* shown = NewestScanner(*frame);
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown, w);
  EXPECT_EQ(shown->vdtSearchResults->topLevelItemCount(), 2);
  EXPECT_EQ(Cell(shown->vdtSearchResults, 1, "Stock"), Cell(w->vdtSearchResults, 1, "Stock"));
  EXPECT_EQ(shown->TradeRowHeight, w->TradeRowHeight);
  EXPECT_EQ(shown->PageControl1->currentWidget(), shown->tsTradeResults);
  for (QAction* a : {shown->btnStart, shown->btnStop, shown->btnSave, shown->btnDataOnDemand, shown->mitmSaveAs,
                     shown->rbtnTradesAction, shown->rbtnOptionsAction})
    EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
  // A damaged result file: an empty grid.
  const std::string bad = (dir.Path() / "Trade Scan Results" / "Bad.tsr").string();
  std::ofstream(bad) << "garbage";
  files.Answer({bad});
  TriggerScannersItem(*frame, "mitmOpenTradeScannerResults");
  TfrmOptionScanner* empty = NewestScanner(*frame);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->vdtSearchResults->topLevelItemCount(), 0);
  TGlobalForms::UnregisterWindowClass("Option Scanner");
}

TTradeFinderFilter VolumeFilter(double Above) {
  TTradeFinderFilter f;
  f.Name = "Volume";
  f.Value = Above;
  f.Operator = ioIsGreaterThan;
  return f;
}

TEST_F(OptionScannerWindow, APresetTicksItsStrategiesStartsAndClosingYesAsksForAName) {
  TTradeFinderRequest preset = ServeTwoTrades(server);
  preset.Symbol.Instrument = "Stock";
  preset.Name = "Bull Call";
  preset.StrategyTexts = {"Bull Call Spread", "Odds", "", "", "Bullish spread"};
  preset.OptionFlags = {false, false, false};
  preset.Filters = {VolumeFilter(500)};
  OpenTradeFinderForPreset(preset);
  TfrmOptionScanner* w = NewestScanner(*frame);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->PresetPending);
  EXPECT_EQ(w->DocumentName, "Bull Call");
  EXPECT_EQ(w->cbxSortBy->currentText(), "Odds");
  std::vector<std::string> ticked;
  for (int i = 0; i < w->vstStrategies->topLevelItemCount(); ++i)
    if (w->vstStrategies->topLevelItem(i)->checkState(0) == Qt::Checked)
      ticked.push_back(w->vstStrategies->topLevelItem(i)->text(0).toStdString());
  EXPECT_EQ(ticked, (std::vector<std::string>{"Bull Call Spread"}));
  EXPECT_TRUE(w->findChild<QCheckBox*>("chkVolume")->isChecked());
  EXPECT_EQ(w->PageControl1->currentWidget(), w->tsTradeResults);
  ASSERT_TRUE(QTest::qWaitFor([w] { return !w->Scanning(); }, 20000));
  EXPECT_EQ(w->TradeResults.Count(), 2);
  EXPECT_NE(SentDocument().find("Symbol=|BHP|"), std::string::npos);
  // Changed, then closed with Yes: the never-stored preset needs a name.
  w->sedtReturn->setValue(9);
  dialogs.shown.clear();
  dialogs.Answer(mrYes);
  FileDialogRecorder files;
  files.Cancel();
  w->parentWidget()->close();
  QApplication::processEvents();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Do you want to save the changes you made to this trade scan?"}));
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(files.shown[0].caption, "Save Trade Scan As...");
  EXPECT_TRUE(IsOpen(*frame, w));  // cancelled: kept open, nothing written to an empty name
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Trade Scans" / ".trs"));
  w->IsModified = false;
}

// The start page's strategy wizard: its preset opens in trade mode with its
// choices, ticks the strategies of its family and starts the scan itself.
TEST_F(OptionScannerWindow, TheStrategyWizardsPresetTicksItsFamilyAndStartsTheScanAtOnce) {
  TTradeFinderRequest served = ServeTwoTrades(server);
  served.Symbol.Occurrence = 1;
  served.Symbol.Instrument = "Stock";
  TSecurityServices::OpenTradeFinder(served.Symbol, "Straddle", false, {VolumeFilter(0)}, 0, 3, 1, "", "", "", "Odds",
                                    "Straddle");
  TfrmOptionScanner* w = NewestScanner(*frame);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->TradeMode);
  EXPECT_EQ(w->DocumentName, "Straddle");
  EXPECT_TRUE(w->chkNeutral->isChecked());
  EXPECT_FALSE(w->chkBullish->isChecked());
  EXPECT_TRUE(w->rbtnBoth->isChecked());
  EXPECT_EQ(w->cbxSortBy->currentText(), "Odds");
  EXPECT_TRUE(w->findChild<QCheckBox*>("chkVolume")->isChecked());
  std::vector<std::string> ticked;
  for (int i = 0; i < w->vstStrategies->topLevelItemCount(); ++i)
    if (w->vstStrategies->topLevelItem(i)->checkState(0) == Qt::Checked)
      ticked.push_back(w->vstStrategies->topLevelItem(i)->text(0).toStdString());
  EXPECT_EQ(ticked, (std::vector<std::string>{"Long Straddle"}));
  // Nobody pressed Start: the scan went out and its trades came back.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.RequestCount() == 1 && !w->Scanning(); }, 20000));
  EXPECT_EQ(w->TradeResults.Count(), 2);
  EXPECT_NE(SentDocument().find("Symbol=|BHP|"), std::string::npos);
  w->IsModified = false;
}

TEST_F(OptionScannerWindow, TheSymbolSourcesFillTheSearchOnList) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  symbols.marketStocks = 14;
  Choose(w->cbxCountry, "Australia");
  EXPECT_EQ(w->vstSearchOn->topLevelItemCount(), 10);  // the market's first 10
  EXPECT_EQ(w->CurrentSymbol.Symbol, "S0");
  w->vstSearchOn->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(w->vstSearchOn->topLevelItemCount(), 14);  // clicked into: all of it
  EXPECT_TRUE(w->MarketFullyListed);
  EXPECT_EQ(w->vstSearchOn->headerItem()->text(1), "Symbol");
  // A quote list of three: the first is charted at once.
  const std::string list = (dir.Path() / "three.mql").string();
  SaveQuoteList(list, {"BHP", "NCM", "RIO"});
  w->beWatchList->setText(QString::fromStdString(list));
  w->rbtnWatchList->click();
  ASSERT_EQ(w->vstSearchOn->topLevelItemCount(), 3);
  EXPECT_EQ(w->CurrentSymbol.Symbol, "BHP");
  // Arrowing down quickly charts only where the keys rest for 250 ms.
  w->vstSearchOn->setFocus();
  w->vstSearchOn->setCurrentItem(w->vstSearchOn->topLevelItem(0));
  QTest::keyClick(w->vstSearchOn, Qt::Key_Down);
  QTest::keyClick(w->vstSearchOn, Qt::Key_Down);
  EXPECT_EQ(w->CurrentSymbol.Symbol, "BHP");
  EXPECT_TRUE(w->Timer1->isActive());
  ASSERT_TRUE(QTest::qWaitFor([w] { return !w->Timer1->isActive(); }, 5000));
  EXPECT_EQ(w->CurrentSymbol.Symbol, "RIO");
  // One symbol: the lookup frame's.
  TSymbolRec ncm;
  ncm.Symbol = "NCM";
  ncm.Exchange = "ASX";
  ncm.Instrument = "Stock";
  w->SetSymbol(ncm);
  ASSERT_EQ(w->vstSearchOn->topLevelItemCount(), 1);
  EXPECT_EQ(w->vstSearchOn->topLevelItem(0)->text(1), "NCM");
}

TEST_F(OptionScannerWindow, StopDuringAnOfflineScanLetsTheRestPassUnscanned) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  dialogs.Answer(mrOk, "1");
  w->chkScanOnline->trigger();  // offline
  const std::string list = (dir.Path() / "fifty.mql").string();
  std::vector<std::string> fifty;
  for (int i = 0; i < 50; ++i) fifty.push_back("S" + std::to_string(i));
  SaveQuoteList(list, fifty);
  w->beWatchList->setText(QString::fromStdString(list));
  w->rbtnWatchList->click();
  ASSERT_EQ(w->SymbolsToScan.Count(), 50);
  w->vstStrategies->topLevelItem(0)->setCheckState(0, Qt::Checked);
  w->Timer2->setInterval(24 * 3600 * 1000);  // the test's ticks only
  w->btnStart->trigger();
  ASSERT_TRUE(w->OfflineRunning());
  EXPECT_FALSE(w->btnStart->isVisible());
  EXPECT_TRUE(w->btnStop->isVisible());
  for (int i = 0; i < 3; ++i) w->OfflineStep();
  EXPECT_EQ(w->ScannedOffline, (std::vector<std::string>{"S0", "S1", "S2"}));
  w->btnStop->trigger();
  w->OfflineStep();
  EXPECT_TRUE(w->btnStart->isVisible());  // Start is back at the next step
  EXPECT_FALSE(w->btnStop->isVisible());
  EXPECT_TRUE(w->Timer2->isActive());  // the rest still pass, one a tick
  while (w->OfflineIndex < 50) w->OfflineStep();
  EXPECT_TRUE(w->Timer2->isActive());
  w->OfflineStep();
  EXPECT_FALSE(w->Timer2->isActive());
  EXPECT_FALSE(w->OfflineRunning());
  EXPECT_EQ(w->ScannedOffline.size(), 3u);
}


TEST_F(OptionScannerWindow, SavingAPresetAsksBeforeReplacingAUserScanAndFilesItUnderStartPage) {
  RegisterUserFileCatalogues();
  auto* scans = dynamic_cast<TFileDescList*>(MainDatabase->FileList(kCatalogueTradeScans));
  ASSERT_NE(scans, nullptr);
  ASSERT_TRUE(scans->CreateFile("Bull Call", "My Scans"));
  const std::string file = scans->GetFileName("Bull Call");
  TTradeFinderRequest preset = ServeTwoTrades(server);
  preset.Name = "Bull Call";
  preset.StrategyTexts = {"Bull Call Spread", "Odds", "", "", ""};
  OpenTradeFinderForPreset(preset);
  TfrmOptionScanner* w = NewestScanner(*frame);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([w] { return !w->Scanning(); }, 20000));
  EXPECT_TRUE(w->btnSave->isEnabled());  // a pending preset can be saved
  const std::string question =
      "A trade scan currently exists with the name Bull Call.  Do you wish to replace the existing trade scan?\r\r"
      "Use the Action option, \"Save Scan As...\" to save this trade scan with another name";
  dialogs.shown.clear();
  dialogs.Answer(mrNo);
  w->btnSave->trigger();
  EXPECT_EQ(Messages(), (std::vector<std::string>{question}));
  EXPECT_TRUE(w->PresetPending);
  TOptionScan stored;
  ASSERT_TRUE(stored.LoadFromFile(file));
  EXPECT_EQ(stored.SortBy, "");  // untouched
  dialogs.Answer(mrYes);
  w->btnSave->trigger();
  EXPECT_FALSE(w->PresetPending);
  EXPECT_FALSE(w->IsModified);
  ASSERT_TRUE(stored.LoadFromFile(file));
  EXPECT_EQ(stored.SortBy, "Odds");
  EXPECT_EQ(stored.StrategyIds, "12|");
  ASSERT_GE(scans->IndexOfName("Bull Call"), 0);
  EXPECT_EQ(scans->GetItem(scans->IndexOfName("Bull Call"))->Group, "Start Page");
  EXPECT_EQ(scans->GetItem(scans->IndexOfName("Bull Call"))->ImageIndex, 102);  // an online scan
}

}  // namespace

// A trade with an option leg for each side, and a covered call with a stock leg.
const char* const kLeggedTrades =
    "<scan><r><sr_sid>12</sr_sid><sr_lne>120</sr_lne><sr_sdesc>Bull Call Spread</sr_sdesc>"
    "<sr_ar>BHP;ASX;1;Stock</sr_ar><sr_ac>45</sr_ac><sr_size>100</sr_size><sr_leg>1|2|</sr_leg>"
    "<sr_sl>BHPKL9;ASX;1;Option|BHPKM9;ASX;1;Option|</sr_sl><sr_ent>1.25|0.75|</sr_ent>"
    "<sr_vol>31.0%|n/a|</sr_vol><sr_dis>Buy 1 Mar 45 Call|Sell 1 Mar 47 Call|</sr_dis></r>"
    "<r><sr_sid>90</sr_sid><sr_sdesc>Covered Call</sr_sdesc><sr_ar>BHP;ASX;1;Stock</sr_ar><sr_ac>45</sr_ac>"
    "<sr_size>100</sr_size><sr_leg>901|902|</sr_leg><sr_sl>BHPKM9;ASX;1;Option|</sr_sl>"
    "<sr_ent>45|0.75|</sr_ent><sr_vol>|29.0%|</sr_vol></r></scan>";

// A covered call among the scanner's templates: a stock leg bought, a call sold.
void AddCoveredCall(TfrmOptionScanner* w) {
  auto t = std::make_unique<TStrategyTemplate>(90);
  t->Desc = "Covered Call";
  t->GroupId = 4;
  auto line = std::make_unique<TStrategyLineBase>();
  line->LineId = 900;
  auto stock = std::make_unique<TStrategyLeg>(901, 0, 1);
  stock->TransactionKind = 1;
  auto call = std::make_unique<TStrategyLeg>(902, 1, 1);
  call->TransactionKind = 2;
  call->OptionType = otCall;
  line->Legs.push_back(std::move(stock));
  line->Legs.push_back(std::move(call));
  t->Lines.push_back(std::move(line));
  w->ScannerTemplates.Add(std::move(t));
}

TEST_F(OptionScannerWindow, TradeAnalysisBuildsEachTradeWithItsLegs) {
  TfrmOptionScanner* w = OpenForAustralianSpreads();
  ASSERT_NE(w, nullptr);
  AddCoveredCall(w);
  RunScan(w, kLeggedTrades);
  ASSERT_EQ(w->TradeResults.Count(), 2);
  struct TLeg {
    std::string symbol, instrument;
    int type;
    double price, quantity, volatility;
    int status;
  };
  std::vector<std::vector<TLeg>> opened;
  std::vector<std::string> names;
  w->OnTradeAnalysis = [&](TTradeDetailBase& first, const std::vector<TTradeDetailBase*>& others, const std::string&) {
    std::vector<TTradeDetailBase*> all{&first};
    all.insert(all.end(), others.begin(), others.end());
    for (TTradeDetailBase* d : all) {
      names.push_back(d->Trade->Name + "/" + std::to_string(d->Trade->Kind) + "/" + std::to_string(d->Trade->StrategyID));
      std::vector<TLeg> legs;
      for (int i = 0; i < d->Transactions->Count(); ++i) {
        TTransBase* t = d->Transactions->GetItem(i);
        auto* option = dynamic_cast<TOptionTransBase*>(t);
        legs.push_back({t->GetSymbolCode(), t->Stored().Symbol.Instrument, t->GetTransType(), t->GetFillPrice(),
                        t->GetFillQuantity(), option ? option->EntryVolatility : 0, t->Stored().Status});
      }
      opened.push_back(legs);
    }
  };
  w->vdtSearchResults->selectAll();
  w->btnTradeAnalysis->trigger();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(names[0], "Bull Call Spread/3/12");
  ASSERT_EQ(opened[0].size(), 2u);
  for (auto& legs : opened)  // buying legs first
    std::sort(legs.begin(), legs.end(), [](const TLeg& x, const TLeg& y) { return x.type < y.type; });
  // Option legs: the leg's count times the contract size at the leg's price and volatility.
  EXPECT_EQ(opened[0][0].symbol, "BHPKL9");
  EXPECT_EQ(opened[0][0].instrument, "Option");
  EXPECT_EQ(opened[0][0].type, 1);
  EXPECT_DOUBLE_EQ(opened[0][0].price, 1.25);
  EXPECT_DOUBLE_EQ(opened[0][0].quantity, 100);
  EXPECT_DOUBLE_EQ(opened[0][0].volatility, 0.31);
  EXPECT_EQ(opened[0][0].status, 3);
  EXPECT_EQ(opened[0][1].symbol, "BHPKM9");
  EXPECT_EQ(opened[0][1].type, 2);
  EXPECT_DOUBLE_EQ(opened[0][1].price, 0.75);
  EXPECT_DOUBLE_EQ(opened[0][1].volatility, -1);  // "n/a" is no volatility
  // The stock leg: the underlying's close, shares for every contract.
  ASSERT_EQ(opened[1].size(), 2u);
  EXPECT_EQ(opened[1][0].symbol, "BHP");
  EXPECT_EQ(opened[1][0].instrument, "Stock");
  EXPECT_DOUBLE_EQ(opened[1][0].price, 45);
  EXPECT_DOUBLE_EQ(opened[1][0].quantity, 100);
  EXPECT_EQ(opened[1][1].symbol, "BHPKM9");
  EXPECT_DOUBLE_EQ(opened[1][1].volatility, 0.29);
}

TEST_F(OptionScannerWindow, BuyAndSellOnATradeOrderItsLegsAndTheMenusFollowTheMode) {
  TfrmOptionScanner* w = OpenForAustralianSpreads();
  ASSERT_NE(w, nullptr);
  RunScan(w, kLeggedTrades);
  std::vector<TTradeItemArray> orders;
  FrameCommandHooks().PlaceTrade = [&](const TTradeItemArray& items) { orders.push_back(items); };
  QTreeWidget* g = w->vdtSearchResults;
  g->setCurrentItem(g->topLevelItem(0));
  w->mitmBuy->trigger();
  w->mitmSell->trigger();
  FrameCommandHooks().PlaceTrade = nullptr;
  ASSERT_EQ(orders.size(), 2u);
  ASSERT_EQ(orders[0].size(), 2u);
  for (const TTradeItemArray& items : orders) {
    EXPECT_TRUE(items[0].Kind);
    EXPECT_EQ(items[0].Symbol.Symbol, "BHPKL9");
    EXPECT_EQ(items[0].Action, kTradeActionBuy);
    EXPECT_DOUBLE_EQ(items[0].Quantity, 1);
    EXPECT_EQ(items[1].Symbol.Symbol, "BHPKM9");
    EXPECT_EQ(items[1].Action, kTradeActionSell);
    EXPECT_DOUBLE_EQ(items[0].Price1, 0);
  }
  // The frame's own order request takes the same legs.
  TTradeItemArray frameItems;
  w->GetTradeItems(frameItems);
  EXPECT_EQ(frameItems.size(), 2u);
  TSymbolRec selected;
  EXPECT_TRUE(w->GetSelectedSymbol(selected));
  EXPECT_EQ(selected.Symbol, "BHP");

  // The grid's menu, opened by a right-click on the row.
  const QRect row = g->visualItemRect(g->topLevelItem(0));
  emit g->customContextMenuRequested(row.center());
  QApplication::processEvents();
  auto entry = [w](const char* name) { return w->pmnuResults->findChild<QAction*>(name); };
  EXPECT_TRUE(entry("pmiTradeAnalysis")->isVisible());
  EXPECT_TRUE(entry("pmiTradeAnalysis")->isEnabled());
  EXPECT_FALSE(entry("pmiShowOptionGraphs")->isVisible());
  EXPECT_TRUE(entry("pmiPriceChart")->isEnabled());
  EXPECT_TRUE(entry("pmiBuy")->isEnabled());
  w->pmnuResults->hide();
  // Two rows selected: no single security, but the trade entries stay.
  g->topLevelItem(1)->setSelected(true);
  EXPECT_FALSE(w->GetSelectedSymbol(selected));
  emit g->customContextMenuRequested(row.center());
  QApplication::processEvents();
  EXPECT_FALSE(entry("pmiPriceData")->isEnabled());
  EXPECT_TRUE(entry("pmiSell")->isEnabled());
  w->pmnuResults->hide();
  // The Action menu offers Trade Analysis in trade mode, Option Graphs not.
  emit w->mnuAction->aboutToShow();
  EXPECT_TRUE(w->mitmActionsFor->findChild<QAction*>("mitmTradeAnalysis")->isVisible());
  EXPECT_FALSE(w->mitmActionsFor->findChild<QAction*>("mitmOptionGraphs")->isVisible());
  EXPECT_TRUE(w->mitmActionsFor->findChild<QAction*>("mitmPriceData")->isEnabled());
}

const char* const kThreeOptions =
    "<options><r><s>BHPKL9</s><e>ASX</e><y>BHP;ASX;1;Stock</y><t>47</t><n>20240328</n><g>1</g><m>100</m>"
    "<j>20230901</j></r><r><s>KNOWN</s><e>ASX</e><y>BHP;ASX;1;Stock</y><t>45.5</t><n>20240328</n><g>2</g></r>"
    "<r><s>BHPX</s><e>ASX</e><y>BHP;ASX;1;Stock</y><t>46</t><n>20240328</n><g>1</g></r></options>";

TEST_F(OptionScannerWindow, AnOptionIsStoredBeforeItsOrderOrInformationAndNotActedOnOtherwise) {
  TfrmOptionScanner* w = OpenForAustralianOptions();
  ASSERT_NE(w, nullptr);
  RunScan(w, kThreeOptions);
  QTreeWidget* g = w->vstOptionScanResults;
  ASSERT_EQ(g->topLevelItemCount(), 3);
  std::vector<TTradeItemArray> orders;
  std::vector<std::string> shown;
  FrameCommandHooks().PlaceTrade = [&](const TTradeItemArray& items) { orders.push_back(items); };
  ChartActionHooks().ShowSymbolInformation = [&](const TSymbolRec& r) { shown.push_back(r.Symbol); };
  g->setCurrentItem(g->topLevelItem(0));
  w->mitmBuy->trigger();
  ASSERT_EQ(symbols.storedOptions.size(), 1u);
  const auto& f = symbols.storedOptions[0];
  EXPECT_EQ(f[0], "BHPKL9");
  EXPECT_EQ(f[1], std::to_string(static_cast<int>(EncodeDate(2024, 3, 28))));
  EXPECT_EQ(f[2], SymbolRecToShortKey(w->OptionResults.GetOption(0)->Underlying));
  EXPECT_EQ(f[4], "Option");
  EXPECT_EQ(f[5], "20240328");
  EXPECT_EQ(f[6], "$47.00 Call Option Expiring 28-Mar-2024");
  EXPECT_FALSE(f[7].empty());
  EXPECT_FALSE(f[8].empty());
  EXPECT_EQ(f[9], "");
  EXPECT_EQ(f[11], "100");
  EXPECT_EQ(f[12], "47.00");
  EXPECT_EQ(f[13], "90");
  EXPECT_EQ(f[14], "20230901");
  EXPECT_EQ(f[15], "20240328");
  w->mitmSell->trigger();  // known now: not stored twice
  EXPECT_EQ(symbols.storedOptions.size(), 1u);
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_FALSE(orders[0][0].Kind);
  EXPECT_EQ(orders[0][0].Symbol.Symbol, "BHPKL9");
  EXPECT_DOUBLE_EQ(orders[0][0].Quantity, 1);
  EXPECT_EQ(orders[0][0].Action, kTradeActionBuy);
  EXPECT_EQ(orders[1][0].Action, kTradeActionSell);
  TTradeItemArray frameItems;
  w->GetTradeItems(frameItems);  // the frame's order request presets no action
  ASSERT_EQ(frameItems.size(), 1u);
  EXPECT_EQ(frameItems[0].Action, 0);
  // A put the database knows: its information opens without storing it.
  g->setCurrentItem(g->topLevelItem(1));
  w->mitmActionsFor->findChild<QAction*>("mitmInformation")->trigger();
  EXPECT_EQ(shown, (std::vector<std::string>{"KNOWN"}));
  EXPECT_EQ(symbols.storedOptions.size(), 1u);
  // An option the database refuses: nothing acts on it, and nothing is said.
  symbols.refuseOptions = true;
  g->setCurrentItem(g->topLevelItem(2));
  dialogs.shown.clear();
  w->mitmBuy->trigger();
  w->mitmActionsFor->findChild<QAction*>("mitmInformation")->trigger();
  EXPECT_EQ(orders.size(), 2u);
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_TRUE(dialogs.shown.empty());
  FrameCommandHooks().PlaceTrade = nullptr;
  ChartActionHooks().ShowSymbolInformation = nullptr;
  // Option mode's menus: Option Graphs instead of Trade Analysis.
  emit w->mnuAction->aboutToShow();
  EXPECT_FALSE(w->mitmActionsFor->findChild<QAction*>("mitmTradeAnalysis")->isVisible());
  EXPECT_TRUE(w->mitmActionsFor->findChild<QAction*>("mitmOptionGraphs")->isVisible());
  emit g->customContextMenuRequested(g->visualItemRect(g->topLevelItem(0)).center());
  QApplication::processEvents();
  EXPECT_FALSE(w->pmnuResults->findChild<QAction*>("pmiTradeAnalysis")->isVisible());
  EXPECT_TRUE(w->pmnuResults->findChild<QAction*>("pmiShowOptionGraphs")->isVisible());
  EXPECT_TRUE(w->pmnuResults->findChild<QAction*>("pmiShowOptionGraphs")->isEnabled());
  w->pmnuResults->hide();
}

// A click on a column's header, as the user gives it.
void ClickHeader(QTreeWidget* g, const QString& caption) {
  for (int c = 0; c < g->columnCount(); ++c)
    if (g->headerItem()->text(c) == caption) {
      QHeaderView* h = g->header();
      QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + 5, h->height() / 2));
      return;
    }
  ADD_FAILURE() << "no column " << caption.toStdString();
}

TEST_F(OptionScannerWindow, HeaderClicksSortBothGridsAndANewScanKeepsTheOrder) {
  TfrmOptionScanner* w = OpenForAustralianOptions();
  ASSERT_NE(w, nullptr);
  RunScan(w, kThreeOptions);
  QTreeWidget* g = w->vstOptionScanResults;
  auto strikes = [&] {
    std::vector<std::string> s;
    for (int r = 0; r < g->topLevelItemCount(); ++r) s.push_back(Cell(g, r, "Strike"));
    return s;
  };
  ClickHeader(g, "Strike");
  EXPECT_EQ(strikes(), (std::vector<std::string>{"45.500", "46.000", "47.000"}));
  ClickHeader(g, "Strike");
  EXPECT_EQ(strikes(), (std::vector<std::string>{"47.000", "46.000", "45.500"}));
  // Rows keep their alternating colours in the new order.
  EXPECT_EQ(g->topLevelItem(0)->background(2).color(), QColor(227, 234, 238));
  EXPECT_EQ(g->topLevelItem(1)->background(2).color(), QColor(Qt::white));
  // The focused row's option is the one the actions take.
  g->setCurrentItem(g->topLevelItem(0));
  EXPECT_EQ(w->FocusedOption()->Symbol, "BHPKL9");
  // The next scan's results come in the chosen order.
  dialogs.Answer(mrYes);
  RunScan(w, kThreeOptions);
  EXPECT_EQ(strikes(), (std::vector<std::string>{"47.000", "46.000", "45.500"}));

  w->rbtnTrades->click();
  w->vstStrategies->topLevelItem(0)->setCheckState(0, Qt::Checked);
  RunScan(w, kTwoTrades);
  QTreeWidget* t = w->vdtSearchResults;
  ClickHeader(t, "Stock");
  EXPECT_EQ(Cell(t, 0, "Stock"), "BHP");
  ClickHeader(t, "Stock");
  EXPECT_EQ(Cell(t, 0, "Stock"), "NCM");
  EXPECT_EQ(Cell(t, 1, "Construction"), "Buy 1 Mar 45 Call\nSell 1 Mar 47 Call");  // the row's own legs
  // The cost compares as the results rank it: the dearer trade first.
  ClickHeader(t, "Cost");
  EXPECT_EQ(Cell(t, 0, "Stock"), "BHP");
  ClickHeader(t, "Cost");
  EXPECT_EQ(Cell(t, 0, "Stock"), "NCM");
}

TEST_F(OptionScannerWindow, TheTradeGridsPresetViewsShowTheirColumnsAndConfigureViewOpens) {
  TfrmOptionScanner* w = OpenForAustralianSpreads();
  ASSERT_NE(w, nullptr);
  RunScan(w, kTwoTrades);
  QTreeWidget* g = w->vdtSearchResults;
  auto visible = [g] {
    std::vector<std::string> v;
    for (int c = 1; c < g->columnCount(); ++c)
      if (!g->isColumnHidden(c)) v.push_back(g->headerItem()->text(c).toStdString());
    return v;
  };
  std::vector<std::string> names;
  for (QAction* a : w->btnView->menu()->actions()) names.push_back(a->text().toStdString());
  for (const char* view : {"Default View", "Profitability", "Ratios", "Risk", "Sensitivity"})
    EXPECT_NE(std::find(names.begin(), names.end(), view), names.end()) << view;
  ChooseView(w, "Risk");
  EXPECT_EQ(visible(), (std::vector<std::string>{"Rank", "Stock", "Strategy", "Construction", "Stock Price", "Cost",
                                                 "Max Profit", "Max Risk", "Odds", "Days", "Vol", "OI"}));
  EXPECT_EQ(w->btnView->text(), "Risk");
  ChooseView(w, "Sensitivity");
  const std::vector<std::string> shown = visible();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "% to D"), shown.end());
  EXPECT_EQ(std::find(shown.begin(), shown.end(), "Cost"), shown.end());
  // A column the user hides stays hidden when the view comes back.
  for (int c = 0; c < g->columnCount(); ++c)
    if (g->headerItem()->text(c) == "Vega") g->setColumnHidden(c, true);
  ChooseView(w, "Risk");
  ChooseView(w, "Sensitivity");
  const std::vector<std::string> again = visible();
  EXPECT_EQ(std::find(again.begin(), again.end(), "Vega"), again.end());
  EXPECT_EQ(Cell(g, 0, "% to D"), "12.50%");
  // "Configure View..." opens the view dialog on the form's views.
  std::string opened;
  OnNextModal([&](QDialog* d) {
    opened = d->objectName().toStdString();
    d->reject();
  });
  w->mitmConfigure->trigger();
  EXPECT_EQ(opened, "frmConfigureView");
  EXPECT_EQ(w->ViewInUse(), "Sensitivity");
}


TEST_F(OptionScannerWindow, TheOfflineScanPutsTheTickedFiltersOnTheUnderlying) {
  TfrmOptionScanner* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  w->rbtnOptions->click();
  w->rbtnPuts->click();
  w->findChild<QCheckBox*>("chkVolume")->click();
  Type(w->findChild<QLineEdit*>("edtVolume"), "100");
  TUnderlyingAsset asset;
  TFilter stale;
  stale.Name = "Strike";
  asset.AddFilter(stale);
  w->ApplyFiltersToAsset(asset);
  ASSERT_EQ(asset.Filters.size(), 2u);  // the earlier filter is gone
  EXPECT_EQ(asset.Filters[0].Name, "Volume");
  EXPECT_EQ(asset.Filters[0].Operator, 1);  // ">", as the request sends it
  EXPECT_DOUBLE_EQ(asset.Filters[0].Value, 100);
  EXPECT_EQ(asset.Filters[1].Name, "OptionType");
  EXPECT_DOUBLE_EQ(asset.Filters[1].Value, 2);
  EXPECT_EQ(asset.Filters[1].Operator, 0);
  // Trade mode names no option type; an unticked filter is left out.
  w->rbtnTrades->click();
  w->findChild<QCheckBox*>("chkVolume")->click();
  w->ApplyFiltersToAsset(asset);
  EXPECT_TRUE(asset.Filters.empty());
}


TEST_F(OptionScannerWindow, TheRemoteActionLogShowsEachOnlineScanStartingAndEnding) {
  std::vector<TRemoteActionEntry> log;
  SetRemoteActionLog([&](const TRemoteActionEntry& e) { log.push_back(e); });
  TfrmOptionScanner* w = OpenForAustralianSpreads();
  ASSERT_NE(w, nullptr);
  RunScan(w, kTwoTrades);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].Kind, 2);
  EXPECT_EQ(log[0].Caption1, w->GetDescription());
  EXPECT_EQ(log[0].Caption2, "Scan");
  EXPECT_EQ(log[1].Kind, 3);
  EXPECT_EQ(log[1].RequestId, log[0].RequestId);
  EXPECT_FALSE(log[1].Failed);
  // A failing service is logged and said once; the grid keeps what came.
  dialogs.Answer(mrYes);
  dialogs.shown.clear();
  RunScan(w, kTwoTrades, "-5");
  ASSERT_EQ(log.size(), 4u);
  EXPECT_NE(log[2].RequestId, log[0].RequestId);
  EXPECT_EQ(log[3].ErrorCode, -5);
  EXPECT_TRUE(log[3].Failed);
  int failures = 0;
  for (const std::string& m : Messages()) {  // besides at most the overwrite question (it may be remembered)
    if (m.rfind("The scan failed:", 0) == 0) ++failures;
    else EXPECT_EQ(m, "Current results will be overwritten.  Do you want to continue?");
  }
  EXPECT_EQ(failures, 1);
  // Closing mid-scan ends the entry with status 1 and code 1.
  server.Handle("/scripts/MivoScanWebSrvP.dll/RunOptionScan", [](const THttpTestRequest&) {
    THttpTestReply r;
    r.DelayMs = 300;
    r.Headers = {{"ErrorCode", "0"}};
    r.Body = kTwoTrades;
    return r;
  });
  dialogs.Answer(mrYes);
  w->btnStart->trigger();
  ASSERT_TRUE(w->Scanning());
  w->CloseUnasked();
  QTest::qWait(600);
  TMainThreadDispatcher::Instance().ProcessPending();
  QApplication::processEvents();
  SetRemoteActionLog(nullptr);
  // Then the three scans' entries leave the log with the window.
  ASSERT_EQ(log.size(), 9u);
  EXPECT_EQ(log[5].Kind, 3);
  EXPECT_EQ(log[5].RequestId, log[4].RequestId);
  EXPECT_TRUE(log[5].Failed);
  EXPECT_EQ(log[5].ErrorCode, 1);
  for (std::size_t i = 6; i < 9; ++i) {
    EXPECT_EQ(log[i].Kind, 4);
    EXPECT_EQ(log[i].RequestId, log[2 * (i - 6)].RequestId);
  }
}

}  // namespace mivo::test
