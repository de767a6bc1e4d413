#pragma once
// The one-time routine after the splash: layout, the temporary symbols
// merge, the start-up wizard, the application's initialisation, the
// download login, the sample data, the start page, the brokers and a
// document named on the command line.
#include <functional>
#include <string>
#include <vector>

namespace mivo {

class TfrmMain;

// What the routine asks of subsystems built later; each default is neutral.
struct TPostStartHooks {
  // The start-up wizard (modal result: mrOk, mrCancel or mrAbort; mrNone
  // when it was not shown). Neutral: mrOk.
  std::function<int(TfrmMain&)> StartUpWizard;
  // The temporary symbols merge; false when the disk is too full.
  std::function<bool()> MergeTemporarySymbols;
  // The data-provider dialog (after the vendor notice).
  std::function<void(TfrmMain&)> EditExchanges;
  // Documents named on the command line, by kind.
  std::function<void(const std::string& File)> OpenPositionsFile;
  std::function<void(const std::string& File, const std::string& Name)> OpenChartFile;
  std::function<void(const std::string& Name, const std::string& File)> OpenSplitScreen;
  // The start page of the given kind (spMivoDesk... value).
  std::function<void(TfrmMain&, int StartPage)> OpenStartPage;
  // The start-up wizard in its community-handle mode, once the start is over
  // while no handle is stored and a download login is. Neutral: nothing shows.
  std::function<void(TfrmMain&)> CommunityHandleWizard;
};
TPostStartHooks& PostStartHooks();

// The command-line parameters (without the program's name).
std::vector<std::string>& CommandLineParameters();

// Installs the routine as the frame's post-start steps.
void InstallPostStartRoutine(TfrmMain& Frame);
void RunPostStartRoutine(TfrmMain& Frame);
// After the routine: the community-handle wizard when no handle is stored,
// then the update-manager reminder, which may start the data update.
void RunAfterStart(TfrmMain& Frame);
// The document named on the command line, opened through the hook of its kind.
void OpenCommandLineDocument(const std::vector<std::string>& Parameters);

}  // namespace mivo
