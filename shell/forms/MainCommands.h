#pragma once
// The main frame's commands: the main menu, the main button bar with its
// drop-down menus, the exit bar and the command behind each item. Every
// command records its usage activity before it acts. Windows of the shell
// open for real; windows and dialogs of subsystems built later are reached
// through their contracts (a registered window class, or the dialog hook
// below); while neither is there, the command says so in one box.
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/TradeItems.h"

class QAction;
class QDialog;
class QWidget;
class QMenu;
class QMenuBar;
class QToolBar;

namespace mivo {

class TfrmMain;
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
  std::function<void(TfrmMain&)> NewChart;
  // The split-screen window with a layout, for teaching the looked-up symbol:
  // its local security, or nullptr while a data provider is asked for it (an
  // invalid symbol: none). Neutral: nothing opens.
  std::function<void(TfrmMain&, const std::vector<TSplitStep>&, const TSymbolRec& Symbol, TVKTSecurity* Security)>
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

// What a command of a subsystem that is not built yet says, in one box.
inline constexpr const char* kFeatureNotAvailable = "This feature is not available in this version.";
void ShowFeatureNotAvailable();
// Help by context through the hook below.
void ShowHelpContext(int Context);
// File > Exit (Exit) and Close All ask before they close several windows
// at once; false when the user declines.
bool ConfirmClosingWindows(TfrmMain& Frame, bool Exit);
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

// One command of the table: what the test walks and the menus link to.
struct TFrameCommand {
  std::string Name;     // the action's component name
  std::string Caption;
  std::int32_t Activity;  // 0: none recorded by the frame (an opener may record its own)
  std::function<void()> Run;
};

class TMainCommands : public QObject {
  Q_OBJECT
public:
  explicit TMainCommands(TfrmMain& Frame);

  // Every command with its action (created once, owned by the frame).
  const std::vector<TFrameCommand>& Commands() const { return commands_; }
  QAction* Action(const std::string& Name) const;
  // False for a command whose window's subsystem is not there: what opens by
  // itself (the start page) leaves it out rather than say so.
  bool CanRun(const std::string& Name) const;
  QMenuBar* MenuBar() const { return menuBar_; }
  QToolBar* MainBar() const { return barMain_; }

  // The data update's disk-space check: false when the user declines.
  bool CheckDiskSpace();
  // The recent option-position files that still exist, most recent first.
  std::vector<std::string> RecentPositionsFiles() const;
  // "Untitled " and one more than the highest such number among the open windows.
  std::string NextUntitledName() const;
  // Runs the named command as its item would.
  void Execute(const std::string& Name);

private:
  QAction* Add(const std::string& Name, const std::string& Caption, std::int32_t Activity,
               std::function<void()> Run, const std::string& Hint = std::string());
  // A menu item of its own name running another command.
  QAction* Link(const std::string& ItemName, const std::string& ActionName, const std::string& Caption);
  QMenu* Menu(QWidget* Parent, const std::string& Name, const std::string& Caption,
              const std::vector<std::string>& Items);
  std::vector<std::string> ChooseFiles(const std::string& Folder, const std::string& Filter,
                                       const std::string& DefaultExt, const std::string& Title = "Select a file...",
                                       bool Several = false);
  void BuildCommands();
  void BuildMenus();
  void BuildBars();
  void DropStaleHoverLater();
  // Buy (5) or Sell (6): the active window's trade items, or a blank order.
  void PlaceOrder(int Action);
  void OpenClass(std::int32_t Activity, const std::string& ClassCaption, const std::string& Caption);
  // Prepare adjusts a dialog of the table before it is shown.
  int Dialog(const std::string& Class, const std::function<void(QDialog&)>& Prepare = nullptr);
  void DownloadData();
  void NewChart();
  void ShowLog(const std::string& Title, const std::string& Prefix, int Help);
  // The access panel's links that ask for a symbol first.
  bool AskForSymbol(TSymbolRec& Symbol);
  void BuildAccessPanelLinks();
  void FileSettings();

  TfrmMain& frame_;
  std::vector<TFrameCommand> commands_;
  std::map<std::string, QAction*> actions_;
  QMenuBar* menuBar_ = nullptr;
  QToolBar* barMain_ = nullptr;
  QToolBar* barExit_ = nullptr;
};

}  // namespace mivo
