#include "shell/forms/ApplicationInitialisation.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "drawingtools/MIVODrawingTool.h"
#include "platform/Folders.h"
#include "platform/SingleInstance.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"

namespace mivo {

namespace fs = std::filesystem;

TRegistrationSteps& RegistrationSteps() {
  static TRegistrationSteps steps;
  return steps;
}

std::vector<std::string>& RegistrationCalls() {
  static std::vector<std::string> calls;
  return calls;
}

std::function<void(int)> TerminateProcessHook = [](int code) { std::_Exit(code); };
std::string TApplicationInitialisation::SeedFolder;
std::function<bool()> TApplicationInitialisation::FundamentalDatabaseCheck;

namespace {

// One guarded registration: an error of our exception family is fatal; any
// other kind is not ours to judge and goes on to the caller.
void RunStep(const char* Name, const std::function<void()>& Step, const char* FixedText) {
  RegistrationCalls().push_back(Name);
  try {
    if (Step) Step();
  } catch (const Exception& e) {
    MessageDlg(std::string(FixedText) + e.what() + ".", mtError, {mbOK});
    platform::CloseInstanceMutex();
    TerminateProcessHook(1);
  }
}

}  // namespace

void TApplicationInitialisation::InitialiseChartSeries() {
  RunStep("series", RegistrationSteps().ChartSeries,
          "Error during Chart Series Initialisation. Application will now Terminate.\rError : ");
}
void TApplicationInitialisation::InitialiseIndicators() {
  RunStep("indicators", RegistrationSteps().Indicators,
          "Error during Indicator Initialisation. Application will now Terminate.\rError : ");
}
void TApplicationInitialisation::InitialiseDrawingTools() {
  const std::function<void()>& step = RegistrationSteps().DrawingTools;
  RunStep("drawing tools", step ? step : std::function<void()>(RegisterDrawingTools),
          "Error during Drawing Tool Initialisation. Application will now Terminate.\rError : ");
}
void TApplicationInitialisation::InitialiseHilites() {
  RunStep("hilites", RegistrationSteps().Hilites,
          "Error during Hilite Initialisation. Application will now Terminate.\rError : ");
}
void TApplicationInitialisation::InitialiseScanners() {
  RunStep("scanners", RegistrationSteps().Scanners,
          "Error during Scanner Initialisation. Application will now Terminate.\rError : ");
}
void TApplicationInitialisation::InitialiseReports() {
  RunStep("reports", RegistrationSteps().Reports,
          "Error during Report Initialisation. Application will now Terminate.\rError : ");
}

bool TApplicationInitialisation::EnsureFundamentalDatabase() {
  const auto& databases = KelvarnSettings()->GetDatabases();
  if (databases.empty()) return false;
  fs::path seedFolder = SeedFolder.empty() ? platform::ProgramFolder() : fs::path(SeedFolder);
  fs::path seed = seedFolder / "Settings" / "FundDB.db3";
  std::error_code ec;
  if (!fs::exists(seed, ec)) return false;
  fs::path folder = fs::path(databases.front()->Location) / "Fundamental";
  fs::path target = folder / "FundDB.db3";
  if (fs::exists(target, ec)) return true;
  fs::create_directories(folder, ec);
  if (ec) return false;
  return fs::copy_file(seed, target, fs::copy_options::overwrite_existing, ec) && !ec;
}

const std::vector<std::string>& TApplicationInitialisation::AlwaysHiddenItems() {
  static const std::vector<std::string> names = {"actSupportCenter", "mnuEditFundamentalData",
                                                 "actMultiSecurityFundamentals", "mnuEditIndicatorSignalCriteria",
                                                 "mnuViewClockBar"};
  return names;
}

const std::vector<std::string>& TApplicationInitialisation::ShownItems() {
  static const std::vector<std::string> names = {
      // calculators
      "btnCalculators", "actValueCalculator", "mitmValueCalculator",
      // positions
      "mitmNewPositions", "mitmOpenPositions", "mitmPositionsReopen",
      // start pages
      "actViewStartPage", "mitmStartPage", "actMivoDesk", "btnMivoDeskStartPage",
      // alerts
      "actAlerts", "mnuToolsAlerts",
      // market scanners, pre-computed scans, trade scanner
      "btnScanners", "actScannerMarket", "actScannerMarketNew", "actScannerMarketResults", "mitmNewMarketScanner",
      "mitmOpenMarketScanner", "mitmOpenMarketScannerResults", "actPrecomputedLists",
      "mitmPrecomputed", "actScannerTrade", "actScannerTradeNew", "actScannerTradeResults", "mitmNewTradeScanner",
      "mitmOpenTradeScanner", "mitmOpenTradeScannerResults",
      // option chain, volatility charts and skews, option graphs, analysis, option calculators
      "actQuotesOptionChain", "mitmNewOptionChain", "actChartVolatility", "mitmNewVolatilityChart",
      "actChartVolatilitySkew", "mitmVolitilitySkew", "actChartOptionGraphs", "mitmOptionGraphs", "btnAnalysis",
      "actAnalysisNew", "mitmNewStrategyAnalysis", "actAnalysisSaved", "mitmSavedAnalysis",
      "mnuToolsOptionCalculators", "actCalcOptionValue", "mitmFairValueCalculator", "actCalcOptionVolatility",
      "mitmVolatilityCalculator",
      // historical volatility
      "mitmHistoricalVolatility",
      // systems
      "btnSystems", "actSystemBuilder", "mitmSystemBuilderNew", "mitmSystemBuilderOpen", "actSystemStops",
      "mitmSystemStopNew", "mitmSystemStopOpen",
      // portfolio
      "btnPortfolio", "actPortfolioDisplay", "mitmPortfolioManager", "actPortfolioAccounts", "mnuViewAccounts",
      "actPortfolioReports", "mitmReportManager",
      // Gann calculators
      "actCalcSquareOf144", "mitmSquareofNineCalculator", "actGannEmblemForecaster",
      // training, real-time data wizard
      "actTraining", "mnuTeach", "mnuDataWizard",
      // trading plans and diary
      "actTradingPlans", "mnuToolsTradingPlans", "actDisplayTradingDiary", "mnuToolsTradingDiary",
      // download distribution and logs, historical data copy, data providers
      "mnuToolsDistributeDownloadedFiles", "mnuViewLogs", "mnuToolsViewDownloadLog", "mnuToolsViewDistributionLog",
      "mnuToolsViewErrorLog", "mnuToolsCopyHistoricalData", "mitmDataProviders",
      // futures and foreign exchange
      "btnForexFutures", "actForexFutures", "btnInterMarket", "btnInterEconomy", "btnEconomicCalendar", "btnFXPairs",
      "btnFuturesResearch",
      // fundamentals menus, calculators and maintenance
      "btnFundamental", "actFundamentalStart", "mnuFundEvent", "mnuItem2", "mitmFundamentalMaintenance",
      // FX calculator, update spreads, new security, warrant chain
      "mitmFXCalculator", "UpdateSpreads1", "actNewSecurity", "mnuNewSecurity", "actQuotesWarrantChain",
      "mitmNewWarrantChain",
      // broking
      "btnBroking", "acBrokerBuy", "acBrokerSell", "actAccountInfo", "actBrokingManager"};
  return names;
}

void TApplicationInitialisation::SetItemVisible(TfrmMain& Frame, const std::string& Name, bool Visible) {
  const QString name = QString::fromStdString(Name);
  for (QAction* a : Frame.findChildren<QAction*>(name)) TMainCommands::SetItemShown(a, Visible);
  for (QMenu* m : Frame.findChildren<QMenu*>(name)) m->menuAction()->setVisible(Visible);
  // A button on a bar shows through the bar's item for it.
  for (QToolButton* b : Frame.findChildren<QToolButton*>(name))
    if (auto* bar = qobject_cast<QToolBar*>(b->parentWidget())) {
      for (QAction* a : bar->actions())
        if (bar->widgetForAction(a) == b) a->setVisible(Visible);
    } else {
      b->setVisible(Visible);
    }
}

void TApplicationInitialisation::SetupMainToolbars() {
  TfrmMain* frame = FrameForm();
  if (!frame) return;
  frame->setUpdatesEnabled(false);
  for (const std::string& name : AlwaysHiddenItems()) SetItemVisible(*frame, name, false);
  for (const std::string& name : ShownItems()) SetItemVisible(*frame, name, true);
  // The list exchange only serves the provider that offers it.
  SetItemVisible(*frame, "mitmVireldoListExchange",
                 frame->RemoteData() && frame->RemoteData()->HasProvider("Vireldo"));
  // The button bar and the exit bar share the row under the menu, the exit
  // button at the right-hand end; the sub-menu and news bars go below.
  QToolBar* second = frame->findChild<QToolBar*>("barMain");
  QToolBar* third = frame->findChild<QToolBar*>("barExit");
  if (third && !third->findChild<QWidget*>("pnlExitSpacer")) {
    auto* spacer = new QWidget(third);
    spacer->setObjectName("pnlExitSpacer");
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    third->insertWidget(third->actions().value(0), spacer);
  }
  if (frame->SubMenuBar() && frame->toolBarBreak(frame->SubMenuBar()) == false)
    frame->insertToolBarBreak(frame->SubMenuBar());
  frame->setUpdatesEnabled(true);
  for (QToolBar* bar : {third, second, frame->NewsTickerBar(), frame->SubMenuBar()})
    if (bar) bar->setVisible(true);
  if (QMenuBar* menu = frame->menuBar()) menu->setVisible(true);
}

void TApplicationInitialisation::InitialiseApplication() {
  TfrmMain* frame = FrameForm();
  TMIVOKelvarnSettings* settings = KelvarnSettings();
  const std::function<bool()>& ensure = FundamentalDatabaseCheck;
  if (ensure && !settings->GetDatabases().empty() && !ensure()) {
    MessageDlg("A default Fundamental Database could not be located.\rPlease contact support and quote the above "
               "message.\r\r" +
                   GlobalProperties()->ProductTitle + " will now terminate.",
               mtError, {mbOK});
    if (frame) frame->close();
    return;
  }
  for (const char* section : {"OptionModel", "InstalmentWarrantModel", "TradingWarrantModel", "StruInvWarrantModel",
                              "EndowmentWarrantModel"})
    settings->LoadOptionModelSettings(section);
  SetupMainToolbars();
  InitialiseChartSeries();
  InitialiseIndicators();
  InitialiseDrawingTools();
  InitialiseHilites();
  InitialiseScanners();
  InitialiseReports();
  if (frame) frame->RefreshAfterInitialisation();
}

}  // namespace mivo
