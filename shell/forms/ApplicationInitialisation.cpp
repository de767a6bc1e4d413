#include "shell/forms/ApplicationInitialisation.h"

#include <QAction>
#include <QToolBar>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/Dialogs.h"
#include "core/Exception.h"
#include "drawingtools/MIVODrawingTool.h"
#include "platform/Folders.h"
#include "platform/SingleInstance.h"
#include "shell/MIVOKelvarnGlobal.h"
#include "shell/MIVOKelvarnSettings.h"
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

void TApplicationInitialisation::SetupMainToolbars() {
  TfrmMain* frame = MainForm();
  if (!frame) return;
  frame->setUpdatesEnabled(false);
  // Shown always except these.
  static const char* const kHidden[] = {"actSupportCenter", "mnuEditFundamentalData", "actMultiSecurityFundamentals",
                                        "mnuEditIndicatorSignalCriteria", "mnuViewClockBar"};
  for (const char* name : kHidden)
    for (QAction* a : frame->findChildren<QAction*>(name)) a->setVisible(false);
  QToolBar* first = frame->findChild<QToolBar*>("barMenu");
  QToolBar* second = frame->findChild<QToolBar*>("barMain");
  QToolBar* third = frame->findChild<QToolBar*>("barExit");
  frame->setUpdatesEnabled(true);
  for (QToolBar* bar : {first, third, second})
    if (bar) bar->setVisible(true);
}

void TApplicationInitialisation::InitialiseApplication() {
  TfrmMain* frame = MainForm();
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
