#include "backtest/PriceStops.h"
#include "chart/ChartSeriesInitialisationUnit.h"
#include "chartwindows/forms/ChartDialogs.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/SeriesPropertiesForm.h"
#include "chartwindows/forms/SplitScreenOpen.h"
#include "chartwindows/forms/SymbolLookupForm.h"
#include <QCoreApplication>
#include <QLabel>

#include "fundamentals/FundamentalDataModule.h"
#include "fundamentals/FundamentalDatabase.h"
#include "indicators/IndicatorRegistration.h"
#include "research/forms/GannEmblemForecaster.h"
#include "scanner/ScannerInitialisationUnit.h"
#include "shell/forms/ApplicationInitialisation.h"
#include "shell/forms/GlobalForms.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/PostStartRoutine.h"
#include "shell/forms/ProgramMain.h"
#include "shell/forms/SetupWindows.h"
#include "shell/forms/SplashForm.h"
#include "watchlists/UserFileCatalogue.h"

int main(int argc, char** argv) {
  // The program's subsystems join the start-up's registration steps, which
  // run them in their fixed order once the main frame is up.
  mivo::RegistrationSteps().ChartSeries = [] { mivo::RegisterChartSeries(); };
  mivo::RegistrationSteps().Indicators = [] { mivo::RegisterIndicators(); };
  // Every scan criterion kind, then the stop kinds that trading systems and
  // ".stp" files name.
  mivo::RegistrationSteps().Scanners = [] {
    mivo::RegisterScannerItems();
    mivo::RegisterPriceStops();
  };
  // The research tools the frame's commands open.
  mivo::RegisterGannEmblemForecaster();
  // The chart's property dialogs: the chart engine only knows their hooks.
  mivo::InstallChartDialogs();
  mivo::InstallSeriesDialogs();
  // Charts open in the chart windows, several side by side in split screens.
  mivo::RegisterChartWindow();
  mivo::RegisterSplitScreenWindow();
  mivo::FrameCommandHooks().NewChart = mivo::OpenNewChartWindow;
  // The symbol lookup and search dialogs, by class name; the catalogues of the user's documents.
  mivo::RegisterSymbolLookupDialogs();
  mivo::RegisterUserFileCatalogues();
  // The start-up and symbol wizards, the data provider window.
  mivo::InstallSetupWindows();
  mivo::FrameCommandHooks().OpenSplitScreen = [](mivo::TfrmMain&, const std::vector<mivo::TSplitStep>& Steps) {
    std::vector<std::array<int, 3>> split;
    for (const mivo::TSplitStep& s : Steps) split.push_back({s.Direction, s.Panel, s.Percent});
    mivo::OpenSplitScreenWindow(1, split);
  };
  // Chart pages and split-screen pages named on the command line.
  mivo::PostStartHooks().OpenChartFile = [](const std::string& File, const std::string& Name) {
    mivo::TGlobalForms::OpenChartFile(File, Name);
  };
  mivo::PostStartHooks().OpenSplitScreen = [](const std::string& Name, const std::string& File) {
    mivo::TGlobalForms::OpenSplitScreen(Name, File);
  };
  // The fundamentals database: put in place from the seed, then brought up
  // to date by the update packs while the splash shows.
  mivo::TApplicationInitialisation::FundamentalDatabaseCheck = [] {
    mivo::TdmFundamental::EnsureDataModule();
    return mivo::TApplicationInitialisation::EnsureFundamentalDatabase();
  };
  mivo::TSplashSteps::FundamentalUpdates = [](QLabel* Status) {
    mivo::TFundamentalDataUpdater updater;
    if (Status)
      updater.StatusControl = [Status](const std::string& Caption) {
        Status->setText(QString::fromStdString(Caption));
        Status->repaint();
        QCoreApplication::processEvents();
      };
    updater.Execute();
  };
  return mivo::RunMivoDesk(argc, argv);
}
