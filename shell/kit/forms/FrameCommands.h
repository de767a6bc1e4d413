#pragma once
// What the main frame's commands take from the windows and subsystems built
// on it: the command hooks, the dialogs the commands open by class name, the
// split-screen layouts, the help and the not-available box, and what the
// Update command's download window fetched.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/TradeItems.h"

class QDialog;
class QWidget;

namespace mivo {

class IMainFrame;
class TVKTSecurity;

// One split step of a split-screen layout, as the main frame hands it to the
// split-screen window (whose own layout steps are TFrameStep).
struct TSplitStep {
  int Direction;  // 0 left and right, 1 upper and lower
  int Panel;
  int Percent;
  bool operator==(const TSplitStep&) const = default;
};
// The layouts of the split-screen choice (0 to 3; others empty).
std::vector<TSplitStep> SplitScreenLayout(int Index);

// The help files are not delivered: every Help says so in one box.
std::string HelpNotDeliveredText();
void ShowHelpNotDelivered(int Context);

// The contracts of later subsystems the commands go through.
struct TFrameCommandHooks {
  // A modal dialog by its class name ("TfrmNewChart", "TfrmDownload", ...);
  // the answer is its modal result. Neutral: the not-available box, mrCancel.
  std::function<int(const std::string& DialogClass)> ShowDialog;
  // The new-chart command of the chart windows. Neutral: nothing opens.
  std::function<void(IMainFrame&)> NewChart;
  // The split-screen window with a layout, for teaching the looked-up symbol:
  // its local security, or nullptr while a data provider is asked for it (an
  // invalid symbol: none). Neutral: nothing opens.
  std::function<void(IMainFrame&, const std::vector<TSplitStep>&, const TSymbolRec& Symbol, TVKTSecurity* Security)>
      OpenSplitScreen;
  // Help by context number; web addresses by the desktop's "open".
  std::function<void(int Context)> ShowHelp = ShowHelpNotDelivered;
  std::function<void(const std::string& Address)> OpenAddress;
  // Free bytes on the file system of a folder (-1 when unknown).
  std::function<long long(const std::string& Folder)> FreeSpace;
  // The log viewer, modal (title, log prefix, help context); the real one unless set.
  std::function<void(const std::string& Title, const std::string& Prefix, int Help)> ShowLog;
  // The broker integration's order entry for a window's trade items. Neutral: the not-available box.
  std::function<void(const TTradeItemArray& Items)> PlaceTrade;
  // A blank one-share order for Buy and Sell without trade items. Neutral: the dialog by name.
  std::function<void(int Action)> PlaceBlankStockOrder;
  // "Enter Symbol": false when the user cancels. Neutral: the not-available box, false.
  std::function<bool(QWidget* Owner, TSymbolRec& Symbol)> AskForSymbol;
  // Whether the warrant calculator's pricing library is installed: its item
  // shows only then. Neutral: not installed.
  std::function<bool()> WarrantCalculatorInstalled;
  // The pre-computed scans window on a list type. Neutral: the window on its own choice.
  std::function<void(const std::string& ListType)> OpenPrecomputedList;
};
TFrameCommandHooks& FrameCommandHooks();

// The dialogs the commands open by class name when no ShowDialog hook is
// set: each class makes its dialog (owned by the caller). Subsystems add theirs.
using TDialogFactory = std::function<std::unique_ptr<QDialog>(QWidget* Owner)>;
void RegisterDialogClass(const std::string& DialogClass, TDialogFactory Factory);
void UnregisterDialogClass(const std::string& DialogClass);
// nullptr when the class is not in the table.
std::unique_ptr<QDialog> MakeDialog(const std::string& DialogClass, QWidget* Owner);
bool HasDialogClass(const std::string& DialogClass);

// What a command of a subsystem that is not built yet says, in one box.
inline constexpr const char* kFeatureNotAvailable = "This feature is not available in this version.";
void ShowFeatureNotAvailable();
// Help by context through the hook below.
void ShowHelpContext(int Context);
// File > Exit (Exit) and Close All ask before they close several windows
// at once; false when the user declines.
bool ConfirmClosingWindows(IMainFrame& Frame, bool Exit);
// What the Update command's download window fetched, for the distribution
// that follows it: full local paths in download order, and whether the run
// had errors.
struct TDownloadResult {
  std::vector<std::string> Files;
  bool HadErrors = false;
  int ModalResult = 0;  // 1 finished, 2 cancelled
};
TDownloadResult& LastDownload();
// The alert run that follows a distribution when "Alerts"/"RunAfterDownload"
// is on (installed by the alerts); gives the number of new alerts.
std::function<int()>& DownloadAlertRun();

}  // namespace mivo
