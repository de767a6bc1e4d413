// The main frame's commands, menus and bars, the access bar, the
// application's initialisation and the post-start routine, on a real frame.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "chart/ChartRegistries.h"
#include "shell/forms/MainForm.h"
#include "core/DataFormatLoader.h"
#include "base/Exception.h"
#include "drawingtools/MIVODrawingTool.h"
#include "online/forms/DownloadingForm.h"
#include "portfolio/PortfolioDatabaseUnit.h"
#include "settings/FeatureUsage.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/forms/AccessBar.h"
#include "shell/forms/ApplicationInitialisation.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/PostStartRoutine.h"
#include "tests/shell/ShellFormsFixture.h"
#include "platform/qt/WindowUtils.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/SeamGuard.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

// Every window class caption a command of the table may ask for.
const char* const kClassCaptions[] = {
    "Portfolio List", "Account List", "Alerts", "Trading Diary", "Trading Plans", "Precomputed Scans",
    "Option Analysis", "Option Quotes", "Warrant Quotes", "Option Graphs", "Option Value", "Option Volatility",
    "Warrant Value", "Future Chains", "Inter Market", "Inter Economy", "Economic Reports Calendar", "FX Pairs",
    "Futures Research", "MivoDesk Start Page", "Summary Page", "Chart", "Events Calendar", "Detail Page",
    "Positions", "News", "Quote List", "Scanner", "System Builder", "SystemStops", "Volatility", "Trade Finder",
    "Warrant Scanner", "Broker Accounts", "Start Page", "Fundamental Summary", "Online Market Scanner",
    "Option Scanner", "Split Screen", "Volatility Skew", "Tandrel Start Page", "Fundamental (Start Page)"};

class CommandsTest : public MainFrameTest {
protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    NeighbourServices().UsageFactory = [this](const std::string&, std::int32_t, const std::string&) {
      struct R : IFeatureUsageController {
        std::vector<std::string>* out;
        void RecordFeatureUsage(std::int32_t a) override { out->push_back("usage " + std::to_string(a)); }
      };
      auto r = std::make_unique<R>();
      r->out = &log;
      return r;
    };
    FreeUsageController();
    // The online commands run with a login; without one they only say so.
    KelvarnSettings()->SetLoginID("trader");
    KelvarnSettings()->SetLoginPassword("secret");
    for (const char* c : kClassCaptions) {
      std::string caption = c;
      TGlobalForms::RegisterWindowClass(
          caption, TFormClass{caption == "Chart" ? std::string(kChartFormClassName) : "Tfrm" + caption,
                              [this, caption](QWidget* owner) -> TSimpleSubjectForm* {
                                log.push_back("open " + caption);
                                return new TTestWindow(owner);
                              }});
    }
    FrameCommandHooks().ShowDialog = [this](const std::string& cls) {
      log.push_back("dialog " + cls);
      return dialogAnswer;
    };
    FrameCommandHooks().ShowLog = [this](const std::string& title, const std::string& prefix, int help) {
      log.push_back("log " + title + " " + prefix + " " + std::to_string(help));
    };
    FrameCommandHooks().ShowHelp = [this](int c) { log.push_back("help " + std::to_string(c)); };
    FrameCommandHooks().OpenAddress = [this](const std::string&) { log.push_back("address"); };
    FrameCommandHooks().FreeSpace = [this](const std::string& folder) {
      log.push_back("space");
      auto it = freeSpace.find(folder);
      return it == freeSpace.end() ? 1LL << 40 : it->second;
    };
  }
  void TearDown() override {
    KelvarnSettings()->SetLoginID("");
    KelvarnSettings()->SetLoginPassword("");
    for (const char* c : kClassCaptions) TGlobalForms::UnregisterWindowClass(c);
    FrameCommandHooks() = TFrameCommandHooks();
    PostStartHooks() = TPostStartHooks();
    TGlobalForms::FreeFloatingWindows();
    NeighbourServices().UsageFactory = nullptr;
    FreeUsageController();
    MainFrameTest::TearDown();
  }
  std::vector<std::string> Run(const std::string& name) {
    log.clear();
    frame->Commands()->Execute(name);
    Drain();
    std::vector<std::string> out;
    for (const std::string& e : log)
      if (e != "space") out.push_back(e);
    return out;
  }
  std::vector<std::string> log;
  int dialogAnswer = mrCancel;
  std::map<std::string, long long> freeSpace;
};

using V = std::vector<std::string>;

// What each command leaves behind: its usage activity first, then the window
// or dialog it opens (file dialogs are cancelled, dialogs of later subsystems
// answer Cancel).
TEST_F(CommandsTest, EveryCommandRecordsItsActivityBeforeItOpensItsWindow) {
  FileDialogRecorder files;
  const std::map<std::string, V> expected = {
      {"actDownloadData", {"usage 111", "dialog TfrmDownload"}},
      {"actQuotesList", {"usage 89"}},
      {"actQuotesListNew", {"open Quote List"}},
      {"actChartNew", {}},
      {"actChartPages", {}},
      {"actPortfolioDisplay", {"usage 82", "open Portfolio List"}},
      {"actPortfolioAccounts", {"usage 30", "open Account List"}},
      {"actPortfolioBrokers", {"usage 35", "dialog TfrmBrokers"}},
      {"actPortfolioReports", {"usage 83", "dialog TfrmReportList"}},
      {"actAlerts", {"usage 16", "open Alerts"}},
      {"actDisplayTradingDiary", {"usage 107", "open Trading Diary"}},
      {"actTradingPlans", {"usage 108", "open Trading Plans"}},
      {"actScannerMarket", {}},
      {"actScannerMarketNew", {"usage 71", "open Scanner"}},
      {"actScannerMarketResults", {"usage 71"}},
      {"actScannerTrade", {"usage 106"}},
      {"actScannerTradeNew", {"open Trade Finder"}},
      {"actScannerTradeResults", {"usage 106"}},
      {"actScannerWarrant", {"usage 118", "open Warrant Scanner"}},
      {"actPrecomputedLists", {"usage 85", "open Precomputed Scans"}},
      {"actSystemBuilder", {}},
      {"mitmSystemBuilderNew", {"usage 110", "open System Builder"}},
      {"actSystemStops", {}},
      {"mitmSystemStopNew", {"usage 100", "open SystemStops"}},
      {"actAnalysisSaved", {"dialog TfrmStrategies"}},
      {"actAnalysisNew", {"usage 17", "open Option Analysis"}},
      {"actQuotesOptionChain", {"usage 77", "open Option Quotes"}},
      {"actQuotesWarrantChain", {"usage 77", "open Warrant Quotes"}},
      {"actChartOptionGraphs", {"usage 75", "open Option Graphs"}},
      {"actChartVolatility", {"usage 114", "open Volatility"}},
      {"actChartVolatilitySkew", {"usage 117", "open Volatility Skew"}},
      {"actCalcOptionValue", {"usage 44", "open Option Value"}},
      {"actCalcOptionVolatility", {"usage 113", "open Option Volatility"}},
      {"mitmOptionModel", {"dialog TfrmOptionModel"}},
      {"actCaddrelCalculator", {"usage 24", "open Warrant Value"}},
      {"actValueCalculator", {"usage 97", "dialog TfrmValueCalculatorSymbol"}},
      {"actCalcSquareOf144", {"usage 93", "dialog TfrmSquareOf144CalculatorNew"}},
      {"mitmSquareofNineCalculator", {"usage 94", "dialog TfrmSquareOf9CalculatorSymbol"}},
      {"actGannEmblemForecaster", {"usage 61", "dialog TfrmGannEmblemForecaster"}},
      {"mitmFXCalculator", {"usage 59", "dialog TfrmFXCalculator"}},
      {"actForexFutures", {"usage 57", "open Future Chains"}},
      {"btnInterMarket", {"usage 67", "open Inter Market"}},
      {"btnInterEconomy", {"usage 66", "open Inter Economy"}},
      {"btnEconomicCalendar", {"usage 34", "open Economic Reports Calendar"}},
      {"btnFXPairs", {"usage 60", "open FX Pairs"}},
      {"btnFuturesResearch", {"usage 58", "open Futures Research"}},
      {"mitmYieldCurve", {"usage 42", "dialog TfrmInterestRates"}},
      {"mitmBondRates", {"usage 41", "dialog TfrmBondRates"}},
      {"mitmHistoricalVolatility", {"usage 39", "dialog TfrmHVProperties"}},
      {"mnuToolsEditCurrencies", {"usage 37", "dialog TfrmEditCurrencies"}},
      {"mnuToolsEditCrossRates", {"usage 36", "dialog TfrmEditCrossRates"}},
      {"mitmDataProviders", {"usage 38", "dialog TfrmEditExchanges"}},
      {"mitmFileSettings", {"usage 18", "dialog TfrmApplicationOptions"}},
      {"mnuEditPriceData", {"dialog TfrmSelectEditPriceData"}},
      {"mnuEditFundamentalData", {"dialog TfrmSelectEditSecurity"}},
      {"actNewSecurity", {"dialog TfrmDetailedSecurityInformation"}},
      {"mnuToolsBackupRestore", {"usage 20", "dialog TfrmBackupRestoreWizard"}},
      {"mnuToolsDistributeDownloadedFiles", {"usage 31", "dialog TfrmDistributeDownloadedFiles"}},
      {"mnuToolsCopyHistoricalData", {"usage 62", "dialog TfrmHistoricalDataCopyWizard"}},
      {"mitmSymbolsMaintenance", {"usage 99", "dialog TfrmMaintainSymbolsWizard"}},
      {"mitmFundamentalMaintenance", {"usage 49", "dialog TfrmMaintenanceTool"}},
      {"UpdateSpreads1", {"usage 112"}},
      {"mnuToolsStartupWizard", {"usage 95", "dialog TfrmStartUpWizard"}},
      {"mnuDataWizard", {"usage 91", "dialog TfrmDataWizard"}},
      {"mitmVireldoListExchange", {"usage 80", "dialog TfrmVireldoListExchange"}},
      {"actTraining", {"usage 101", "dialog TfrmSymbolLookup"}},
      {"actPageMonitor", {"usage 102"}},
      {"mitmRemoteAction", {"usage 103"}},
      {"mnuViewToolbar", {"usage 104"}},
      {"actViewStartPage", {"usage 76", "open Tandrel Start Page"}},
      {"actMivoDesk", {"usage 63", "open MivoDesk Start Page"}},
      {"actSorvane", {"usage 96", "open Summary Page"}},
      {"actFundamentalStart", {"usage 55", "open Fundamental (Start Page)"}},
      {"actQuorvel", {"usage 86", "open Chart"}},
      {"actViewNorvessaStartPage", {}},
      {"btnStockOverview", {"dialog TfrmFundamentalPage:0"}},
      {"mnuExpertsAnalysis", {"dialog TfrmFundamentalPage:1"}},
      {"mnuFundFinStat", {"dialog TfrmFundamentalPage:2"}},
      {"mnuReportedData", {"dialog TfrmFundamentalPage:3"}},
      {"mnuFundRationAnalysis", {"dialog TfrmFundamentalPage:4"}},
      {"mnuFundComparison", {"dialog TfrmFundamentalPage:5"}},
      {"mnuStreetEventSymbol", {"dialog TfrmFundamentalPage:6"}},
      {"mnuFundEvent", {"usage 52", "open Events Calendar"}},
      {"mnuItem2", {"open Detail Page"}},
      {"mitmNewPositions", {"usage 84", "open Positions"}},
      {"mitmOpenPositions", {}},
      {"actVerdanoReopen", {"usage 74"}},
      {"acBrokerBuy", {"dialog PlaceBlankStockOrder:Buy"}},
      {"acBrokerSell", {"dialog PlaceBlankStockOrder:Sell"}},
      {"actAccountInfo", {"usage 69", "open Broker Accounts"}},
      {"actBrokingManager", {"dialog ShowBrokersList"}},
      {"actSupportCenter", {"usage 98"}},
      {"btnOpenNews", {"open News"}},
      {"btnDisplayNews", {"open News"}},
      {"btnArticles", {"open News"}},
      {"actWindowCloseAll", {}},
      {"actWindowClose", {}},
      {"actWindowCascade", {}},
      {"actWindowTileVertical", {}},
      {"actWindowTileHorizontal", {}},
      {"actWindowArrangeIcons", {}},
      {"actWindowMinimizeAll", {}},
      {"mnuHelpContents", {"help 1"}},
      {"mnuAboutModules", {"help 4505"}},
      {"mnuHelpAutoUpdate", {"dialog TfrmAutoUpdate"}},
      {"mnuHelpAbout", {}},
      {"mnuHelpMIVOWebSiteHomePage", {"address"}},
      // The access panel's links (those asking for a symbol say that no dialog is there).
      {"Label5", {"usage 85", "open Precomputed Scans"}},
      {"Label24", {"usage 82", "open Portfolio List"}},
      {"Label22", {"usage 82", "open Portfolio List"}},
      {"Label23", {"usage 89"}},
      {"lblEducation", {"address"}},
      {"mnuHelpMIVOWebSiteProducts", {"address"}},
      {"mnuHelpMIVOWebSiteSupport", {"address"}},
      {"sbStatus", {}},
      {"mnuToolsViewDownloadLog", {"usage 33", "log Download Log dn 1310"}},
      {"mnuToolsViewDistributionLog", {"usage 32", "log Distribution Log di 1320"}},
      {"mnuToolsViewErrorLog", {"usage 43", "log Error Log er 1330"}},
      {"mnuToolsViewDorvanaLog", {"usage 88", "log Dorvana Synchronisation Log ds 1340"}},
  };
  // The About box is modal: it is closed as soon as it shows.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  closer.start(20);
  for (const TFrameCommand& c : frame->Commands()->Commands()) {
    if (c.Name == "actExitApplication") continue;  // would end the frame under test
    SCOPED_TRACE(c.Name);
    frame->CloseAllChildren();
    Drain();
    V got = Run(c.Name);
    auto it = expected.find(c.Name);
    if (it == expected.end()) {
      EXPECT_TRUE(got.empty()) << "a command without a row did something: " << got.front();
      continue;
    }
    EXPECT_EQ(got, it->second);
  }
}

// Each command opens its window in front and active, over a maximized one,
// also when the window gives itself a title of its own; the same command
// again brings that window back to the front instead of opening another.
TEST_F(CommandsTest, AWindowOpensInFrontAndASecondCommandBringsTheSameOneBack) {
  for (const char* c : {"Volatility", "Option Analysis", "Alerts", "Trading Diary", "Trading Plans", "Option Value"}) {
    const std::string title = std::string(c) + " (own title)";
    TGlobalForms::RegisterWindowClass(c, TFormClass{std::string("Tfrm") + c, [title](QWidget* owner) -> TSimpleSubjectForm* {
                                        auto* w = new TTestWindow(owner);
                                        w->title = title;
                                        return w;
                                      }});
  }
  auto inFront = [this](TSubjectForm* w) {
    QMdiSubWindow* active = frame->ClientArea()->activeSubWindow();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->widget(), w);
    EXPECT_EQ(frame->ClientArea()->subWindowList(QMdiArea::StackingOrder).last(), active);
    EXPECT_EQ(frame->CurrentWindow, w);
    // The frame's caption and the Page Monitor name it alike.
    EXPECT_EQ(w->windowTitle().toStdString(), w->GetWindowTitle());
  };
  Run("actPortfolioDisplay");
  ASSERT_EQ(frame->OpenWindows.size(), 1u);
  ASSERT_TRUE(frame->ClientArea()->activeSubWindow()->isMaximized());
  for (const char* command : {"actChartVolatility", "actAnalysisNew", "actAlerts", "actDisplayTradingDiary",
                              "actTradingPlans", "actCalcOptionValue"}) {
    SCOPED_TRACE(command);
    const std::size_t before = frame->OpenWindows.size();
    Run(command);
    ASSERT_EQ(frame->OpenWindows.size(), before + 1);
    TSubjectForm* opened = frame->OpenWindows.back()->Form;
    inFront(opened);
    frame->SelectRow(0);
    Drain();
    Run(command);
    EXPECT_EQ(frame->OpenWindows.size(), before + 1);
    inFront(opened);
  }
}

// Without the subsystems behind them (no window class, no dialog, no help)
// the commands say so in the one box instead of doing nothing, and before
// any file is asked for; the Update command and the update reminder's Yes say
// that there is no update service.
class UnbuiltCommandsTest : public MainFrameTest {};

TEST_F(UnbuiltCommandsTest, CommandsOfUnbuiltSubsystemsSaySo) {
  FileDialogRecorder files;
  for (const char* name :
       {"actQuotesList", "actQuotesListNew", "actPortfolioDisplay", "actPortfolioBrokers", "actScannerMarket",
        "actScannerMarketResults", "actScannerTrade", "actScannerWarrant", "actSystemBuilder", "actSystemStops",
        "actChartVolatility", "actViewStartPage", "actFundamentalStart", "mitmOpenPositions", "actAccountInfo",
        "actVerdanoReopen", "actTraining"}) {
    SCOPED_TRACE(name);
    dialogs.shown.clear();
    frame->Commands()->Execute(name);
    Drain();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, kFeatureNotAvailable);
    EXPECT_EQ(dialogs.shown[0].type, mtInformation);
  }
  EXPECT_TRUE(files.shown.empty());
}

// What rests on something this system does not deliver says what is missing:
// help has no help files, a web page no browser (offscreen has none); the
// commands whose Parts give them nothing to do are left out of the menus.
TEST_F(UnbuiltCommandsTest, CommandsThatNeedWhatIsNotDeliveredSayWhatIsMissing) {
  const std::string title = GlobalProperties()->ProductTitle;
  const struct {
    const char* command;
    std::string text;
  } cases[] = {
      {"mnuHelpContents", "The help files are not delivered with this version of " + title +
                              ", so this help topic cannot be shown."},
      {"mnuAboutModules", "The help files are not delivered with this version of " + title +
                              ", so this help topic cannot be shown."},
      {"mnuHelpMIVOWebSiteProducts", platform::NoBrowserText(GlobalProperties()->ProductsPageAddress)},
      {"mnuHelpMIVOWebSiteSupport", platform::NoBrowserText(GlobalProperties()->SupportPageAddress)},
      {"mnuHelpMIVOWebSiteHomePage", platform::NoBrowserText(GlobalProperties()->HomePageAddress)},
  };
  std::vector<std::string> launched;
  platform::TDesktopLauncher previous = platform::SetDesktopLauncher([&](const std::string& url) {
    launched.push_back(url);
    return false;  // no browser on this desktop
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    dialogs.shown.clear();
    frame->Commands()->Execute(c.command);
    Drain();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, c.text);
  }
  platform::SetDesktopLauncher(previous);
  EXPECT_EQ(launched.size(), 3u);
  // Each web-site entry leads to a page of its own.
  EXPECT_EQ(std::set<std::string>(launched.begin(), launched.end()).size(), launched.size());
  EXPECT_NE(platform::NoBrowserText("http://www.mivo.example/").find("http://www.mivo.example/"), std::string::npos);
  for (const char* item : {"mitmNorvessaStartPage", "mnuViewToolbar", "mnuToolsIndicatorWizard",
                           "mnuToolsPerformDorvanaSynchronisation", "mnuToolsViewDorvanaLog",
                           "mnuEditIndicatorSignalCriteria"}) {
    SCOPED_TRACE(item);
    QAction* a = frame->Commands()->Action(item);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->isVisible());
    if (std::string(item) == "mnuToolsViewDorvanaLog") continue;  // a log viewer, were it run
    dialogs.shown.clear();
    a->trigger();
    Drain();
    EXPECT_TRUE(dialogs.shown.empty());
  }
}

// The start page of a subsystem that is not there stays away without a box.
TEST_F(UnbuiltCommandsTest, AStartPageThatIsNotThereIsLeftOutQuietly) {
  KelvarnSettings()->SetShowStartPage(true);
  KelvarnSettings()->SetDefaultStartPage(spMivoDesk);
  RunPostStartRoutine(*frame);
  Drain();
  for (const TDialogRequest& r : dialogs.shown) EXPECT_NE(r.text, kFeatureNotAvailable);
  EXPECT_FALSE(frame->Commands()->CanRun("actMivoDesk"));
  EXPECT_TRUE(frame->Commands()->CanRun("actChartNew"));
}

TEST_F(UnbuiltCommandsTest, TheUpdateRemindersYesRunsTheDownloadWindow) {
  // The run stays on this machine: every request goes to a proxy nobody answers.
  KelvarnSettings()->SetUseProxy(true);
  KelvarnSettings()->SetProxyAddress("127.0.0.1");
  KelvarnSettings()->SetProxyPort(1);
  DownloadServices().StepTime = std::chrono::milliseconds(0);
  DownloadServices().AvailabilityPause = std::chrono::milliseconds(0);
  LastDownload() = TDownloadResult();
  KelvarnSettings()->SetCommunityHandle("trader");
  KelvarnSettings()->SetLoginID("trader");
  KelvarnSettings()->SetLoginPassword("secret");
  KelvarnSettings()->WriteInteger("General", "UpdateManagerLastRun", 0);
  KelvarnSettings()->SetRunUpdateManagerEvery(3);
  std::vector<std::string> shown;
  TSetterGuard previous(SetDialogHandler, [&](const TDialogRequest& r) {
    shown.push_back(r.caption == "Run Update Manager" ? "reminder" : r.text);
    TDialogAnswer a;
    a.modalResult = r.caption == "Run Update Manager" ? mrYes : mrOk;
    return a;
  });
  RunAfterStart(*frame);
  Drain();
  previous.Restore();
  KelvarnSettings()->SetRunUpdateManagerEvery(1);
  KelvarnSettings()->SetUseProxy(false);
  KelvarnSettings()->SetLoginID("");
  KelvarnSettings()->SetLoginPassword("");
  DownloadServices() = TDownloadServices();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0], "reminder");
  // The window ran to its end and fetched nothing.
  EXPECT_EQ(LastDownload().ModalResult, mrOk);
  EXPECT_TRUE(LastDownload().HadErrors);
  EXPECT_TRUE(LastDownload().Files.empty());
}

// A window that gives its symbol, and the summary it opens.
class TSymbolWindow : public TTestWindow, public ISymbolProvider, public IOpenedWindow {
public:
  using TTestWindow::TTestWindow;
  bool GetCurrentSymbol(TSymbolRec& Symbol) override {
    Symbol = symbol;
    return !symbol.Symbol.empty();
  }
  void SetSymbol(const TSymbolRec& Record) override { symbol = Record; }
  TSymbolRec symbol;
};

TEST_F(CommandsTest, TheFundamentalStartPageTakesTheActiveWindowsSymbol) {
  TSymbolWindow* summary = nullptr;
  TGlobalForms::RegisterWindowClass("Fundamental (Start Page)",
                                    TFormClass{"TfrmSummary", [&summary](QWidget* owner) -> TSimpleSubjectForm* {
                                      summary = new TSymbolWindow(owner);
                                      summary->title = "Summary";
                                      return summary;
                                    }});
  TGlobalForms::RegisterWindowClass("Option Analysis",
                                    TFormClass{"TfrmOptionAnalysis", [](QWidget* owner) -> TSimpleSubjectForm* {
                                      auto* w = new TSymbolWindow(owner);
                                      w->title = "Option Analysis";
                                      w->symbol.Symbol = "BHP";
                                      w->symbol.Exchange = "ASX";
                                      return w;
                                    }});
  Run("actAnalysisNew");
  Run("actFundamentalStart");
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->symbol.Symbol, "BHP");
  EXPECT_EQ(summary->symbol.Exchange, "ASX");
  // A window without a symbol to give leaves the record empty.
  frame->CloseAllChildren();
  Drain();
  summary = nullptr;
  Run("actFundamentalStart");
  ASSERT_NE(summary, nullptr);
  EXPECT_TRUE(summary->symbol.Symbol.empty());
}

TEST_F(CommandsTest, TheSupportCentreOpensForRealAfterItsActivity) {
  V got = Run("actSupportCenter");
  ASSERT_EQ(got, V{"usage 98"});
  ASSERT_EQ(frame->OpenWindows.size(), 1u);
  EXPECT_EQ(frame->OpenWindows[0]->Form->GetWindowTitle(), "Support Center");
  // The browser comes from its own library, loaded now.
  QWidget* browser = frame->OpenWindows[0]->Form->findChild<QWidget*>("BrowserFrame");
  ASSERT_TRUE(browser);
  EXPECT_TRUE(browser->inherits("mivo::TBrowserFrame"));
  EXPECT_FALSE(frame->OpenWindows[0]->Form->findChild<QWidget*>("lblBrowserMissing"));
}

TEST_F(CommandsTest, MenusAndBarsCarryTheCommandsByName) {
  QMenuBar* bar = frame->menuBar();
  ASSERT_EQ(bar->objectName(), "barMenu");
  QStringList titles;
  for (QAction* a : bar->actions()) titles << a->text();
  EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&View", "&Tools", "&Window", "&Help"}));
  EXPECT_EQ(frame->Commands()->Action("actDownloadData")->shortcut(), QKeySequence("Ctrl+D"));
  EXPECT_EQ(frame->Commands()->Action("mnuToolsDownload")->shortcut(), QKeySequence("Ctrl+U"));
  EXPECT_EQ(frame->Commands()->Action("mnuToolsDownload")->text(), "Update Manager");
  ASSERT_TRUE(frame->findChild<QToolBar*>("barMain"));
  auto* charts = frame->findChild<QToolButton*>("btnCharts");
  ASSERT_TRUE(charts && charts->menu());
  QStringList items;
  for (QAction* a : charts->menu()->actions()) items << a->objectName();
  EXPECT_EQ(items, QStringList({"mitmNewPriceChart", "mitmSavedCharts"}));
  // A menu item of its own name runs its command.
  log.clear();
  frame->Commands()->Action("mnuToolsAlerts")->trigger();
  EXPECT_EQ(log, V({"usage 16", "open Alerts"}));
}

// The items as a new user reads them: scanners said New or Open, the
// drop-downs named, switches checked, Close All only with windows, and the
// two tilings different.
TEST_F(CommandsTest, MenuItemsReadAndBehaveAsTheirCommands) {
  TMainCommands& c = *frame->Commands();
  const std::map<std::string, QString> captions = {
      {"mitmNewMarketScanner", "New Market Scanner"},   {"mitmOpenMarketScanner", "Open Market Scanner"},
      {"mitmNewTradeScanner", "New Trade Scanner"},     {"mitmOpenTradeScanner", "Open Trade Scanner"},
      {"mitmBrokerAccounts", "Broker Accounts"},        {"btnDisplayNews", "News"},
  };
  for (const auto& [name, caption] : captions) EXPECT_EQ(c.Action(name)->text(), caption) << name;
  auto items = [&](const char* button) {
    QStringList out;
    auto* b = frame->findChild<QToolButton*>(button);
    if (!b || !b->menu()) return out;
    for (QAction* a : b->menu()->actions())
      if (!a->isSeparator() && a->isVisible()) out << a->text();
    return out;
  };
  EXPECT_EQ(items("btnNews"), QStringList({"News", "Articles"}));
  EXPECT_EQ(items("btnPortfolio"), QStringList({"Portfolio Manager", "Report Manager", "Broker Accounts"}));
  // The two scanners of each kind differ; the warrant scanner has a group of
  // its own. (New Trade Scanner waits for the start-up's bar set-up.)
  EXPECT_EQ(items("btnScanners"),
            QStringList({"New Market Scanner", "Open Market Scanner", "Market Scanner Results",
                         "Open Trade Scanner", "Trade Scanner Results", "Warrants Scanner", "Precomputed Scans"}));
  EXPECT_TRUE(c.Action("mitmScanWarrantChain")->isVisible());

  // Close All, in both menus, only while windows are open.
  EXPECT_FALSE(c.Action("actWindowCloseAll")->isEnabled());
  EXPECT_FALSE(c.Action("mitmFileCloseAll")->isEnabled());
  TTestWindow* first = Open("First");
  TTestWindow* second = Open("Second");
  Drain();
  EXPECT_TRUE(c.Action("mitmFileCloseAll")->isEnabled());

  // Vertically side by side, horizontally one above the other.
  QMdiArea* area = frame->ClientArea();
  auto sub = [](QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); };
  c.Action("mnuWindowTileVertically")->trigger();
  Drain();
  EXPECT_EQ(sub(first)->height(), area->viewport()->height());
  EXPECT_EQ(sub(second)->height(), area->viewport()->height());
  EXPECT_EQ(sub(first)->width() + sub(second)->width(), area->viewport()->width());
  c.Action("mnuWindowTileHorizontally")->trigger();
  Drain();
  EXPECT_EQ(sub(first)->width(), area->viewport()->width());
  EXPECT_EQ(sub(first)->height() + sub(second)->height(), area->viewport()->height());

  // The page monitor's and the remote-action window's items show whether they show.
  QAction* tabs = c.Action("mnuViewTabs");
  QAction* remote = c.Action("mitmRemoteAction");
  ASSERT_TRUE(tabs->isCheckable());
  ASSERT_TRUE(remote->isCheckable());
  EXPECT_EQ(tabs->isChecked(), frame->PageMonitorVisible);
  const bool shown = frame->PageMonitorVisible;
  tabs->trigger();
  EXPECT_EQ(frame->PageMonitorVisible, !shown);
  EXPECT_EQ(tabs->isChecked(), !shown);
  EXPECT_FALSE(remote->isChecked());
  remote->trigger();
  EXPECT_TRUE(frame->RemoteActionShown());
  EXPECT_TRUE(remote->isChecked());
  frame->Update(155, "");  // the window closed by its own close box
  EXPECT_FALSE(remote->isChecked());
  frame->CloseAllChildren();
  frame->ResumeAfterCloseAll();
  Drain();
  EXPECT_FALSE(c.Action("mitmFileCloseAll")->isEnabled());
}

TEST_F(CommandsTest, TheDiskSpaceWarningNamesTheMegabytesAndNoStopsTheDownload) {
  freeSpace[frame->ProgramFolder()] = 9999999;
  // The folder is given as it is canonical; the fixture's temp folder is.
  freeSpace[std::filesystem::weakly_canonical(frame->ProgramFolder()).string()] = 9999999;
  dialogs.Answer(mrNo);
  V got = Run("actDownloadData");
  EXPECT_EQ(got, V{"usage 111"});
  ASSERT_EQ(dialogs.shown.size(), 1u);
  const std::string& text = dialogs.shown[0].text;
  EXPECT_NE(text.find(" drive is running low on storage space and has approximately 9 MB Free. "), std::string::npos)
      << text;
  EXPECT_NE(text.find("\r\rSelect YES to continue"), std::string::npos);
  // Yes goes on to the download.
  dialogs.Answer(mrYes);
  EXPECT_EQ(Run("actDownloadData"), V({"usage 111", "dialog TfrmDownload"}));
}

TEST_F(CommandsTest, SplitScreenLayoutsAsListed) {
  using S = std::vector<TSplitStep>;
  EXPECT_EQ(SplitScreenLayout(0), S({{1, 1, 50}, {0, 1, 50}, {0, 2, 50}}));
  EXPECT_EQ(SplitScreenLayout(1), S({{1, 1, 50}}));
  EXPECT_EQ(SplitScreenLayout(2), S({{0, 1, 50}}));
  EXPECT_EQ(SplitScreenLayout(3), S({{1, 1, 50}, {0, 1, 33}, {0, 1, 50}, {0, 2, 33}, {0, 2, 50}}));
  EXPECT_TRUE(SplitScreenLayout(4).empty());
  EXPECT_TRUE(SplitScreenLayout(-1).empty());
}

TEST_F(CommandsTest, UntitledNamesFollowTheHighestOpenNumber) {
  EXPECT_EQ(frame->Commands()->NextUntitledName(), "Untitled 1");
  Open("Quotes - Untitled 4");
  Open("Untitled 2");
  Open("Untitled x");
  EXPECT_EQ(frame->Commands()->NextUntitledName(), "Untitled 5");
  // A rule editor of "Untitled 7" carries its number before its rule's name.
  Open("Untitled 7 - Long Entry Criteria");
  EXPECT_EQ(frame->Commands()->NextUntitledName(), "Untitled 8");
}

TEST_F(CommandsTest, SavedChartPagesOpenEachChosenFileByItsKind) {
  std::vector<std::string> opened;
  TGlobalForms::RegisterWindowClass("Chart", TFormClass{kChartFormClassName, [&](QWidget* o) -> TSimpleSubjectForm* {
                                                          opened.push_back("chart");
                                                          return new TTestWindow(o);
                                                        }});
  TGlobalForms::RegisterWindowClass("Split Screen", TFormClass{"TfrmFrames", [&](QWidget* o) -> TSimpleSubjectForm* {
                                                                 opened.push_back("split");
                                                                 return new TTestWindow(o);
                                                               }});
  std::string a = program.Path().string() + "/one.mcp", b = program.Path().string() + "/two.MCS";
  std::ofstream(a) << "x";
  std::ofstream(b) << "x";
  FileDialogRecorder files;
  files.Answer({a, b, program.Path().string() + "/gone.mcp"});
  Run("actChartPages");
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(files.shown[0].caption, "Open Chart Page");
  EXPECT_TRUE(files.shown[0].multiSelect);
  EXPECT_EQ(opened, V({"chart", "split"}));
}

// A name typed into a file dialog without its extension opens the file of
// that name with an extension of the dialog's filter, the first that exists.
TEST_F(CommandsTest, ANameTypedWithoutItsExtensionOpensItsFile) {
  struct TFileWindow : TTestWindow, IOpenedWindow {
    TFileWindow(QWidget* Owner, std::vector<std::string>& Files) : TTestWindow(Owner), files(Files) {}
    void LoadFile(const std::string&, const std::string& File) override { files.push_back(File); }
    std::vector<std::string>& files;
  };
  std::vector<std::string> opened;
  for (const char* kind : {"Chart", "Split Screen", "Scanner", "System Builder"})
    TGlobalForms::RegisterWindowClass(
        kind, TFormClass{std::string(kind) == "Chart" ? std::string(kChartFormClassName) : std::string("Tfrm") + kind,
                         [&](QWidget* o) -> TSimpleSubjectForm* { return new TFileWindow(o, opened); }});
  namespace fs = std::filesystem;
  const fs::path folder = program.Path();
  const struct {
    const char* Command;
    std::vector<std::string> Files;  // in the command's folder
    const char* Typed;
    std::string Opened;  // none: nothing opens
  } cases[] = {
      {"actChartPages", {"Chart Pages/p1.mcp", "Chart Pages/p1.mcs"}, "p1", "Chart Pages/p1.mcp"},
      {"actChartPages", {"Chart Pages/p2.mcs"}, "p2", "Chart Pages/p2.mcs"},
      {"actChartPages", {"Chart Pages/p3.mcs"}, "p3.mcs", "Chart Pages/p3.mcs"},
      {"actScannerMarket", {"Market Scans/s1.mks"}, "s1", "Market Scans/s1.mks"},
      {"actSystemBuilder", {"Trading Systems/t1.tds"}, "t1", "Trading Systems/t1.tds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Command) + " " + c.Typed);
    for (const std::string& f : c.Files) {
      fs::create_directories((folder / f).parent_path());
      std::ofstream(folder / f) << "x";
    }
    opened.clear();
    bool typed = false;
    std::string message;
    OnNextModal([&](QDialog* d) {
      QWidget* box = d->focusWidget();
      ASSERT_NE(box, nullptr);
      QTest::keyClicks(box, c.Typed);
      if (std::string(c.Typed) == "p1") {
        TempDir out;
        d->grab().save(QString::fromStdString((out.Path() / "file-dialog-typed-name.png").string()));
        KeepPicture(out.Path() / "file-dialog-typed-name.png", "file-dialog-typed-name.png");
      }
      // A name the dialog does not find brings its message, and the dialog stays.
      QTimer::singleShot(0, d, [&] {
        if (auto* said = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          message = said->text().toStdString();
          said->accept();
        }
      });
      QTest::keyClick(box, Qt::Key_Return);
      typed = true;
      if (d->isVisible()) d->reject();
    });
    Run(c.Command);
    EXPECT_TRUE(typed);
    EXPECT_EQ(message, "");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::path(opened[0]).lexically_normal(), (folder / c.Opened).lexically_normal());
  }
  for (const char* kind : {"Chart", "Split Screen", "Scanner", "System Builder"}) TGlobalForms::UnregisterWindowClass(kind);
}

// --- The access bar and the favourites.

TEST_F(CommandsTest, TheAccessBarFollowsTheActiveWindow) {
  TAccessBar* bar = frame->AccessBar();
  TTestWindow* chart = Open("Chart - BHP", ChartWindowClass());
  chart->FormType = tabChart;
  chart->AccessPages = AccessTypeBit(atDrawingTools) | AccessTypeBit(atIndicators);
  chart->AccessPage = atIndicators;
  TTestWindow* list = Open("Watch");
  list->FormType = tabWatchList;
  frame->SelectRow(0);
  EXPECT_EQ(frame->CurrentAccessPage, atRemoteAction);  // a chart without a charter keeps the kind's page
  // The chart's own page counts once the page is chosen in the box.
  frame->SelectRow(0);
  int i = bar->Combo()->findData(static_cast<int>(atDrawingTools));
  ASSERT_GE(i, 0);
  bar->Combo()->setCurrentIndex(i);
  emit bar->Combo()->activated(i);
  EXPECT_EQ(frame->CurrentAccessPage, atDrawingTools);
  EXPECT_EQ(chart->AccessPage, atDrawingTools);
  EXPECT_EQ(frame->AccessPageByKind[tabChart], atDrawingTools);
  // The watch list offers no drawing tools: its page is the remote-action page.
  frame->SelectRow(1);
  EXPECT_EQ(bar->Combo()->findData(static_cast<int>(atDrawingTools)), -1);
  EXPECT_EQ(frame->CurrentAccessPage, atRemoteAction);
  // Back on the chart, its page comes back.
  frame->SelectRow(0);
  EXPECT_EQ(frame->CurrentAccessPage, atDrawingTools);
  EXPECT_EQ(bar->OpenPages()->RowCount(), 2);
  EXPECT_EQ(frame->SelectedRow(), 0);
}

TEST_F(CommandsTest, FavouritesAreKeptOnceAndRewrittenWithoutTheRemovedOne) {
  TChartFavourites favs(program.Path().string() + "/");
  favs.Load();
  EXPECT_TRUE(favs.Items.empty());
  EXPECT_TRUE(favs.Add(adtIndicator, "MACD"));
  EXPECT_FALSE(favs.Add(adtIndicator, "MACD"));
  EXPECT_TRUE(favs.Add(adtHiLite, "Inside Day"));
  favs.Save();
  TChartFavourites again(program.Path().string() + "/");
  again.Load();
  EXPECT_EQ(again.Items, favs.Items);
  EXPECT_TRUE(again.Remove(adtIndicator, "MACD"));
  again.Save();
  TChartFavourites third(program.Path().string() + "/");
  third.Load();
  ASSERT_EQ(third.Items.size(), 1u);
  EXPECT_EQ(third.Items[0].Item, "Inside Day");
  // An unreadable file gives an empty list.
  std::ofstream(third.FileName(), std::ios::trunc) << "not a document";
  third.Load();
  EXPECT_TRUE(third.Items.empty());
}

TEST_F(CommandsTest, AFavouriteOfAnUnregisteredDrawingToolGoesAtTheNextRefresh) {
  RegisterDrawingTools();
  const bool noIndicators = WindowIndicators().Count() == 0;
  if (WindowIndicators().IndexOf("RSI") < 0)
    WindowIndicators().Add("RSI", std::make_unique<TSeriesAgent>([] { return std::unique_ptr<TSeries>(); }));
  TChartFavourites& favs = frame->AccessBar()->Favourites();
  favs.Items = {{adtDrawingTool, "Vertical Line"}, {adtDrawingTool, "No Such Tool"}, {adtIndicator, "RSI"}};
  frame->RefreshAfterInitialisation();
  EXPECT_EQ(favs.Items, (std::vector<TChartFavourite>{{adtDrawingTool, "Vertical Line"}, {adtIndicator, "RSI"}}));
  // The drawing-tools page lists the two cursors before the tools marked for the bar.
  V items = frame->AccessBar()->PageItems(atDrawingTools);
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[0], "Standard Cursor");
  EXPECT_EQ(items[1], "Text Tool");
  EXPECT_EQ(static_cast<int>(items.size()), DrawingToolRegister().ListedCount() + 2);
  if (noIndicators) WindowIndicators().Clear();
}

// --- The application's initialisation.

class InitialisationTest : public CommandsTest {
protected:
  // The program's own data-format plug-in: a configured database needs its format.
  static void SetUpTestSuite() {
    LoadDataFormats(BinaryDir() / "MivoDesk");
  }
  static void TearDownTestSuite() {
    FreeKelvarnSettings();
    UnloadDataFormats();
  }
  void SetUp() override {
    CommandsTest::SetUp();
    RegistrationCalls().clear();
    TerminateProcessHook = [this](int code) {
      terminated = code;
      throw std::runtime_error("terminated");
    };
  }
  void TearDown() override {
    RegistrationSteps() = TRegistrationSteps();
    TerminateProcessHook = [](int code) { std::_Exit(code); };
    TApplicationInitialisation::FundamentalDatabaseCheck = nullptr;
    TApplicationInitialisation::SeedFolder.clear();
    KelvarnSettings()->SetDatabases({});
    CommandsTest::TearDown();
  }
  int terminated = -1;
};

TEST_F(InitialisationTest, TheRegistriesInitialiseInOrderAndDrawingToolsRegisterOnce) {
  TApplicationInitialisation::InitialiseApplication();
  EXPECT_EQ(RegistrationCalls(), V({"series", "indicators", "drawing tools", "hilites", "scanners", "reports"}));
  const int tools = DrawingToolRegister().Count();
  EXPECT_GT(tools, 0);
  TApplicationInitialisation::InitialiseDrawingTools();
  TApplicationInitialisation::InitialiseDrawingTools();
  EXPECT_EQ(DrawingToolRegister().Count(), tools);
  EXPECT_EQ(terminated, -1);
}

TEST_F(InitialisationTest, ARegistrationFailureShowsItsStepAndEndsTheProcess) {
  struct Row {
    std::function<void()> TRegistrationSteps::*Step;
    const char* Text;
  };
  const Row rows[] = {
      {&TRegistrationSteps::ChartSeries, "Error during Chart Series Initialisation. Application will now Terminate.\rError : boom."},
      {&TRegistrationSteps::Indicators, "Error during Indicator Initialisation. Application will now Terminate.\rError : boom."},
      {&TRegistrationSteps::DrawingTools, "Error during Drawing Tool Initialisation. Application will now Terminate.\rError : boom."},
      {&TRegistrationSteps::Hilites, "Error during Hilite Initialisation. Application will now Terminate.\rError : boom."},
      {&TRegistrationSteps::Scanners, "Error during Scanner Initialisation. Application will now Terminate.\rError : boom."},
      {&TRegistrationSteps::Reports, "Error during Report Initialisation. Application will now Terminate.\rError : boom."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Text);
    RegistrationSteps() = TRegistrationSteps();
    RegistrationSteps().*(r.Step) = [] { throw Exception("boom"); };
    dialogs.shown.clear();
    terminated = -1;
    EXPECT_THROW(TApplicationInitialisation::InitialiseApplication(), std::runtime_error);
    EXPECT_EQ(terminated, 1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, r.Text);
    EXPECT_EQ(dialogs.shown[0].type, mtError);
  }
  // An error of another family is not ours to judge: it goes on to the caller.
  RegistrationSteps() = TRegistrationSteps();
  RegistrationSteps().Hilites = [] { throw std::logic_error("other"); };
  terminated = -1;
  EXPECT_THROW(TApplicationInitialisation::InitialiseApplication(), std::logic_error);
  EXPECT_EQ(terminated, -1);
}

TEST_F(InitialisationTest, DatabasesOnTheProgramsFileSystemAreCheckedOnce) {
  TempDir a, b;
  std::vector<std::unique_ptr<TMIVODatabase>> list;
  for (TempDir* d : {&a, &b}) {
    list.push_back(std::make_unique<TMIVODatabase>());
    list.back()->FormatName = "MIVO Int";
    list.back()->Location = d->Path().string();
    list.back()->SetDataFormat(FindDataFormat("MIVO Int"));
  }
  KelvarnSettings()->SetDatabases(list);
  ASSERT_EQ(KelvarnSettings()->GetDatabases().size(), 2u);
  log.clear();
  EXPECT_TRUE(frame->Commands()->CheckDiskSpace());
  // The temporary folders share the program folder's file system.
  EXPECT_EQ(std::count(log.begin(), log.end(), "space"), 1);
}

TEST_F(InitialisationTest, TheFundamentalDatabaseIsCopiedOnceFromItsSeed) {
  TempDir seedFolder, dbFolder;
  TApplicationInitialisation::SeedFolder = seedFolder.Path().string();
  EXPECT_FALSE(TApplicationInitialisation::EnsureFundamentalDatabase());  // no database
  std::vector<std::unique_ptr<TMIVODatabase>> list;
  list.push_back(std::make_unique<TMIVODatabase>());
  list.back()->FormatName = "MIVO Int";
  list.back()->Location = dbFolder.Path().string();
  ASSERT_NE(FindDataFormat("MIVO Int"), nullptr);
  list.back()->SetDataFormat(FindDataFormat("MIVO Int"));
  KelvarnSettings()->SetDatabases(list);
  EXPECT_FALSE(TApplicationInitialisation::EnsureFundamentalDatabase());  // no seed
  std::filesystem::create_directories(seedFolder.Path() / "Settings");
  std::ofstream(seedFolder.Path() / "Settings" / "FundDB.db3") << "seed";
  EXPECT_TRUE(TApplicationInitialisation::EnsureFundamentalDatabase());
  auto target = dbFolder.Path() / "Fundamental" / "FundDB.db3";
  ASSERT_TRUE(std::filesystem::exists(target));
  std::ofstream(target, std::ios::trunc) << "mine";
  std::ofstream(seedFolder.Path() / "Settings" / "FundDB.db3", std::ios::trunc) << "newer seed";
  EXPECT_TRUE(TApplicationInitialisation::EnsureFundamentalDatabase());
  std::ifstream in(target);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "mine");
  // Without the database, the fatal message and the frame closes.
  std::filesystem::remove(seedFolder.Path() / "Settings" / "FundDB.db3");
  std::filesystem::remove(target);
  TApplicationInitialisation::FundamentalDatabaseCheck = TApplicationInitialisation::EnsureFundamentalDatabase;
  TApplicationInitialisation::InitialiseApplication();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "A default Fundamental Database could not be located.\rPlease contact support and "
                                   "quote the above message.\r\r" +
                                       GlobalProperties()->ProductTitle + " will now terminate.");
  EXPECT_TRUE(RegistrationCalls().empty());
}

// --- The post-start routine.

class TCountingPortfolioDatabase : public TPortfolioDatabase {
public:
  bool InstallSampleData() override {
    ++installs;
    return true;
  }
  int installs = 0;
};

class PostStartTest : public InitialisationTest {
protected:
  void SetUp() override {
    InitialisationTest::SetUp();
    previous = PortfolioDatabase;
    PortfolioDatabase = &portfolio;
    KelvarnSettings()->SetSampleInstalled(false);
    InstallPostStartRoutine(*frame);
  }
  void TearDown() override {
    PortfolioDatabase = previous;
    CommandLineParameters().clear();
    KelvarnSettings()->SetSampleInstalled(false);
    KelvarnSettings()->SetShowStartPage(true);
    KelvarnSettings()->SetDefaultStartPage(spMivoDesk);
    InitialisationTest::TearDown();
  }
  TCountingPortfolioDatabase portfolio;
  TPortfolioDatabase* previous = nullptr;
};

TEST_F(PostStartTest, TheChoicesHoldAndTheSampleDataIsInstalledOnce) {
  KelvarnSettings()->SetShowStartPage(true);
  KelvarnSettings()->SetDefaultStartPage(spTarnelToolKit);
  frame->PostStart();
  EXPECT_FALSE(frame->Starting);
  EXPECT_EQ(portfolio.installs, 1);
  EXPECT_TRUE(KelvarnSettings()->GetSampleInstalled());
  // The chosen start page opened after its activity.
  EXPECT_NE(std::find(log.begin(), log.end(), "open Summary Page"), log.end());
  EXPECT_EQ(RegistrationCalls().front(), "series");
  EXPECT_TRUE(frame->Commands()->Action("mitmFXCalculator")->isVisible());
  EXPECT_TRUE(frame->Commands()->Action("mnuToolsStartupWizard")->isVisible());  // no database configured
  // A second run of the routine does nothing; a new frame's run installs nothing again.
  frame->PostStart();
  EXPECT_EQ(portfolio.installs, 1);
  frame.reset();
  frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
  InstallPostStartRoutine(*frame);
  frame->setEnabled(true);
  frame->PostStart();
  EXPECT_EQ(portfolio.installs, 1);
}

TEST_F(PostStartTest, NoStartPageWhenSwitchedOffAndTheDefaultIsTheDeskPage) {
  KelvarnSettings()->SetShowStartPage(false);
  frame->PostStart();
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& e) { return e.rfind("open", 0) == 0; }), 0);
  frame.reset();
  log.clear();
  KelvarnSettings()->SetShowStartPage(true);
  KelvarnSettings()->WriteString("General", "DefaultStartPage", "");
  frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
  InstallPostStartRoutine(*frame);
  frame->setEnabled(true);
  frame->PostStart();
  EXPECT_NE(std::find(log.begin(), log.end(), "open MivoDesk Start Page"), log.end());
}

TEST_F(PostStartTest, TheWizardsAbortStopsTheRoutineAndNoDatabaseClosesTheFrame) {
  PostStartHooks().StartUpWizard = [](TfrmMain&) { return mrAbort; };
  frame->PostStart();
  EXPECT_TRUE(RegistrationCalls().empty());
  EXPECT_FALSE(frame->Starting);
  EXPECT_TRUE(frame->isVisible());
  frame.reset();
  frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
  InstallPostStartRoutine(*frame);
  frame->show();
  frame->setEnabled(true);
  PostStartHooks().StartUpWizard = [](TfrmMain&) { return mrOk; };
  frame->PostStart();
  EXPECT_TRUE(RegistrationCalls().empty());
  EXPECT_FALSE(frame->isVisible());
}

TEST_F(PostStartTest, ADocumentNamedOnTheCommandLineOpensThroughItsKind) {
  std::vector<std::string> opened;
  PostStartHooks().OpenChartFile = [&](const std::string& file, const std::string& name) {
    opened.push_back("chart " + name + " " + std::filesystem::path(file).filename().string());
  };
  PostStartHooks().OpenSplitScreen = [&](const std::string& name, const std::string&) {
    opened.push_back("split " + name);
  };
  PostStartHooks().OpenPositionsFile = [&](const std::string&) { opened.push_back("positions"); };
  auto dir = program.Path() / "My Pages";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "Big Page.v2.MCP") << "x";
  std::ofstream(dir / "split.mcs") << "x";
  std::ofstream(dir / "pos.OPL") << "x";
  std::ofstream(dir / "other.txt") << "x";
  // The parameters are joined with blanks: a path with a blank arrives in two parts.
  OpenCommandLineDocument({(dir / "Big").string(), "Page.v2.MCP "});
  OpenCommandLineDocument({(dir / "split.mcs").string()});
  OpenCommandLineDocument({(dir / "pos.OPL").string()});
  OpenCommandLineDocument({(dir / "other.txt").string()});
  OpenCommandLineDocument({(dir / "missing.mcp").string()});
  OpenCommandLineDocument({});
  EXPECT_EQ(opened, V({"chart Big Page Big Page.v2.MCP", "split split", "positions"}));
  EXPECT_TRUE(dialogs.shown.empty());
  // From the routine itself, at its end.
  opened.clear();
  CommandLineParameters() = {(dir / "split.mcs").string()};
  frame->PostStart();
  EXPECT_EQ(opened, V({"split split"}));
  // A positions file that cannot be read is named, not swallowed.
  PostStartHooks().OpenPositionsFile = [](const std::string&) { throw Exception("Invalid positions file"); };
  OpenCommandLineDocument({(dir / "pos.OPL").string()});
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, (dir / "pos.OPL").string() + " could not be opened.\rInvalid positions file.");
}

TEST_F(PostStartTest, TheRoutineStartsTheNewsTicker) {
  struct TNews : INewsCollection {
    void RequestHeadlines(const std::string&, bool) override { ++requests; }
    int requests = 0;
  };
  TNews* news = nullptr;
  NeighbourServices().NewsFactory = [&] {
    auto n = std::make_unique<TNews>();
    news = n.get();
    return n;
  };
  frame->PostStart();
  NeighbourServices().NewsFactory = nullptr;
  ASSERT_NE(news, nullptr);
  EXPECT_EQ(frame->NewsCollection.get(), news);
  EXPECT_GE(news->requests, 1);
  QLabel* header = frame->AccessBar()->NewsHeader();
  EXPECT_TRUE(frame->AccessBar()->NewsHeaderItem()->isVisible());
  EXPECT_TRUE(frame->NewsTickerBar()->isVisible());
  news->Headlines = {"RBA|#|Rates on hold"};
  ASSERT_TRUE(news->OnChanged);
  news->OnChanged();
  EXPECT_EQ(header->toolTip().toStdString(), "NEWS: RBA:Rates on hold ");
}

// An account at the data service is optional: without a login the start
// goes on to the frame, the download says once where the login is entered,
// and the news window opens all the same (its frames say why it is empty).
TEST_F(PostStartTest, WithoutALoginTheStartGoesOnAndEachOnlineFeatureSaysOnceWhatItNeeds) {
  KelvarnSettings()->SetLoginID("");
  KelvarnSettings()->SetLoginPassword("");
  KelvarnSettings()->WriteInteger("General", "UpdateManagerLastRun", 0);
  KelvarnSettings()->SetRunUpdateManagerEvery(1);
  int newsMade = 0;
  NeighbourServices().NewsFactory = [&]() -> std::unique_ptr<INewsCollection> {
    ++newsMade;
    return nullptr;
  };
  frame->show();
  frame->PostStart();
  Drain();
  NeighbourServices().NewsFactory = nullptr;
  EXPECT_TRUE(frame->isVisible());
  EXPECT_FALSE(frame->Starting);
  EXPECT_FALSE(RegistrationCalls().empty());
  EXPECT_EQ(newsMade, 0);
  for (const TDialogRequest& r : dialogs.shown) EXPECT_EQ(r.text.find("terminate"), std::string::npos) << r.text;
  EXPECT_TRUE(std::find(log.begin(), log.end(), "usage 111") == log.end());  // no reminder, no update

  const struct {
    const char* command;
    const char* feature;
  } uses[] = {{"actDownloadData", "Downloading data"}, {"mnuToolsDownload", "Downloading data"}};
  for (const auto& use : uses) {
    SCOPED_TRACE(use.command);
    dialogs.shown.clear();
    const std::vector<std::string> ran = Run(use.command);
    for (const std::string& e : ran) EXPECT_TRUE(e.rfind("usage", 0) == 0) << e;  // nothing opened
  }
  dialogs.shown.clear();
  Run("actDownloadData");
  EXPECT_TRUE(dialogs.shown.empty());  // once a session
  EXPECT_EQ(Run("btnDisplayNews"), std::vector<std::string>{"open News"});
  EXPECT_TRUE(dialogs.shown.empty());
  KelvarnSettings()->SetLoginID("");
  Run("actDownloadData");
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            "Downloading data needs a login at the data service, and none has been entered.\r\rEnter your login "
            "and password in File > Settings > Data Providers.");
}

// Once the routine has ended: the community-handle wizard when no handle is
// stored, then the update-manager reminder, whose Yes starts the data update.
TEST_F(PostStartTest, AfterTheStartTheHandleWizardAndTheUpdateReminderRun) {
  struct Case {
    std::string handle;
    int every;
    int answer;
    bool tick;
    bool wizard, box, download;
    int everyAfter;
  };
  const std::vector<Case> cases = {
      {"", 3, mrYes, true, true, true, true, 0},
      {"trader", 3, mrNo, false, false, true, false, 3},
      {"trader", 0, mrYes, false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle + " every " + std::to_string(c.every));
    frame.reset();
    frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
    InstallPostStartRoutine(*frame);
    frame->setEnabled(true);
    KelvarnSettings()->SetCommunityHandle(c.handle);
    KelvarnSettings()->WriteInteger("General", "UpdateManagerLastRun", 0);
    KelvarnSettings()->SetRunUpdateManagerEvery(c.every);
    std::vector<bool> wizardStarting;
    PostStartHooks().CommunityHandleWizard = [&](TfrmMain& f) { wizardStarting.push_back(f.Starting); };
    std::vector<TDialogRequest> reminders;
    TDialogHandler previous = SetDialogHandler([&](const TDialogRequest& r) {
      TDialogAnswer a;
      if (r.caption == "Run Update Manager") {
        reminders.push_back(r);
        a.modalResult = c.answer;
        a.value = c.tick ? "1" : "0";
      }
      return a;
    });
    log.clear();
    frame->PostStart();
    Drain();
    SetDialogHandler(previous);
    EXPECT_EQ(wizardStarting, c.wizard ? std::vector<bool>{false} : std::vector<bool>{});
    ASSERT_EQ(reminders.size(), c.box ? 1u : 0u);
    if (c.box) {
      const std::string& title = GlobalProperties()->ProductTitle;
      EXPECT_EQ(reminders[0].text, title + " has detected that you have not run the Update Manager in the last " +
                                       std::to_string(c.every) +
                                       " days.\rWould you like to run the Update Manager now?\r\rThe frequency of "
                                       "this reminder can be changed on the General tab of the Application Settings.");
    }
    EXPECT_EQ(std::find(log.begin(), log.end(), "usage 111") != log.end(), c.download);
    EXPECT_EQ(KelvarnSettings()->GetRunUpdateManagerEvery(), c.everyAfter);
  }
  KelvarnSettings()->SetRunUpdateManagerEvery(1);
}

TEST_F(PostStartTest, ALargeTemporarySymbolsTableIsOfferedForMerging) {
  TempDir symbols;
  std::string keep = GlobalProperties()->SymbolsFolder;
  GlobalProperties()->SymbolsFolder = symbols.Path().string();
  {
    std::ofstream out(symbols.Path() / "SymRemot.dbf", std::ios::binary);
    out << std::string(2 * 1024 * 1024, 'x');
  }
  frame->PostStart();
  int merges = 0;
  for (const TDialogRequest& r : dialogs.shown) merges += r.text.find("temporary symbols") != std::string::npos;
  EXPECT_EQ(merges, 0);  // exactly 2 MB is not more than 2
  {
    std::ofstream out(symbols.Path() / "SymRemot.dbf", std::ios::binary);
    out << std::string(2 * 1024 * 1024 + 10486, 'x');
  }
  frame.reset();
  frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
  InstallPostStartRoutine(*frame);
  frame->setEnabled(true);
  dialogs.shown.clear();
  PostStartHooks().MergeTemporarySymbols = [] { return false; };
  dialogs.Answer(mrYes);
  frame->PostStart();
  GlobalProperties()->SymbolsFolder = keep;
  ASSERT_GE(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].text,
            "Your temporary symbols database is currently     2.01 MB.\rWould you like to move these to your main "
            "symbols database?");
  EXPECT_EQ(dialogs.shown[1].text, "You do not have enough disk space to perform this operation");
}

}  // namespace
}  // namespace mivo::test
