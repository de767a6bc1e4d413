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
#include "shell/kit/forms/FrameCommands.h"

class QAction;
class QDialog;
class QWidget;
class QMenu;
class QMenuBar;
class QToolBar;

namespace mivo {

class TfrmMain;
class TVKTSecurity;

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
  // Shows or hides an item by itself: an item that runs another command
  // otherwise shows as that command does.
  static void SetItemShown(QAction* Item, bool Shown);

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
