#pragma once
// The main frame: the multiple-document window in which every chart, list,
// scanner, portfolio and analysis window opens as a child. It keeps the list
// of open child windows (in opening order), opens windows by class and
// caption (one window per caption, charts always new), passes notifications
// between the windows, shows the status bar and the remote-request log,
// keeps its layout and closes its children in order with their save prompts.
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ObserverSubjectInterfaces.h"
#include "core/RemoteData.h"
#include "core/TradeItems.h"
#include "settings/NeighbourServices.h"
#include "shell/forms/AccessBar.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "shell/kit/forms/WindowInterfaces.h"

class QAction;
class QKeyEvent;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;

namespace mivo {

class TSimpleSubjectForm;
class TSubjectForm;
class TMainCommands;
class TAccessBar;

class TfrmMain : public IMainFrame {
  Q_OBJECT
public:
  // The frame is created disabled; ProgramFolder is the folder of the user's
  // files (FormSettings.dat, chart pages) and ends with '/' (the data folder
  // of platform/Folders.h when empty).
  explicit TfrmMain(std::string ProgramFolder = std::string(), QWidget* parent = nullptr);
  ~TfrmMain() override;

  // IObserver: carried out by NotifyWindows.
  void Update(std::int32_t Kind, const std::string& Data) override {
    if (Kind == kNotifyContentChanged) SyncWindowTitles();
    NotifyWindows(Kind, Data);
  }
  // Each child's frame title follows its own title, so the frame's caption
  // and the Page Monitor name a window alike.
  void SyncWindowTitles() override;

  TSimpleSubjectForm* OpenChildForm(const TFormClass& FormClass, bool LockUpdate, const std::string& Caption) override;
  // The open window whose window title equals the caption ignoring case (the
  // last such, whatever its class; never for chart windows), or a new window
  // of the class, attached to the frame and listed in OpenWindows. The
  // caller sets up a created window itself.
  TSimpleSubjectForm* OpenChildFormEx(const TFormClass& FormClass, bool LockUpdate, const std::string& Caption,
                                      bool& Created) override;
  void SetProviderButtonVisible(bool Visible) override;
  void NotifyWindows(std::int32_t Code, const std::string& Text) override;

  void BeginUpdate() override;
  void EndUpdate() override;
  void AttachObserver(IObserver* Observer) override;
  void DetachObserver(IObserver* Observer) override;
  void LockPainting() override;
  void UnlockPainting() override;
  // The save prompt and the closing of every child window; false keeps all open.
  bool CloseAllChildren() override;
  // After the close-all command (the frame itself goes on): the frame follows
  // its windows again and the page monitor shows what is left.
  void ResumeAfterCloseAll() override;
  // Kind 0: text and time into panel 1 and the status-message list; 1: panel 1; 4: panel 2.
  void ShowStatus(int Kind, const std::string& Text) override;
  void AddRemoteAction(std::int32_t Kind, std::int32_t Id, const TRemoteActionTexts& Texts, std::uint8_t State,
                       const void* Glyph) override;
  void SetDataWindowVisible(bool Visible) override;
  void SetPageMonitorVisible(bool Visible) override;
  void LoadLayout() override;
  void SaveLayout() override;
  void SetHelpFile(const std::string& Name) override;
  void SetFullScreen(bool FullScreen) override;
  void RebuildChildToolbar() override;
  // The one-time routine after the splash; later calls only clear Starting.
  void PostStart() override;

  // Messages 700 (start the data update once the start-up has ended) and
  // 701 (close without the windows' save prompts).
  void HandleMessage(std::int32_t Message) override;

  // Every command records its usage activity number before it acts.
  void RunCommand(std::int32_t Activity, const std::function<void()>& Command) override;
  // Connects the action's trigger to RunCommand.
  QAction* BindCommand(QAction* Action, std::int32_t Activity, std::function<void()> Command) override;

  QMdiArea* ClientArea() const override { return mdiClient_; }
  QToolBar* SubMenuBar() const override { return barSubMenu_; }
  QToolBar* NewsTickerBar() const override { return barNewsTicker_; }
  QLabel* StatusPanel(int Index) const override;
  IRequestLog* RequestLog() const override { return RequestLog_.get(); }
  // The menus, tool bars and commands; the page monitor and access bar.
  TMainCommands* Commands() const override { return Commands_; }
  void ExecuteCommand(const std::string& Name) override;
  void ShowFrameHelp(int Context) override;
  TAccessBar* AccessBar() const override { return AccessBar_; }
  void ShowAccessPage(TAccessType Page) override;
  void InvalidateAccessBar() override;
  void ReloadChartFavourites() override;
  // After the application's initialisation: windows reload, the access bar rebuilds.
  void RefreshAfterInitialisation() override;
  const std::string& ProgramFolder() const override { return ProgramFolder_; }
  QMainWindow& FrameWindow() override { return *this; }
  const std::string& HelpFile() const override { return HelpFile_; }
  bool RemoteActionShown() const override { return RemoteActionShown_; }
  void SetRemoteActionShown(bool Shown) override;
  std::function<void(TSubjectForm*)>& ChartClosingHook() override { return OnChartClosing; }
  std::function<void(bool)>& ShowDataWindowHook() override { return OnShowDataWindow; }
  int SelectedRow() const override { return SelectedRow_; }
  void SelectRow(int Row) override;
  void ChooseRow(int Row) override;

  // Work of subsystems built on the frame; empty does nothing.
  std::function<void(TfrmMain&)> OnPostStart;       // the post-start routine's steps
  std::function<void(TfrmMain&)> OnAfterStart;      // once the routine has ended (Starting cleared)
  std::function<void()> OnDownloadData;             // the data-update command
  std::function<void(TSubjectForm*)> OnChartClosing;  // the data window and full-window mode of charts
  std::function<void(bool)> OnShowDataWindow;        // the floating data window
  std::function<std::string()> NewsDefaultMarket;  // General\NewsDefaultMarket

protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The standard close query: every child window agrees to close.
  bool ChildrenCloseQuery();
  // The menu keys while a child window has the focus; true when the key was
  // the menu bar's.
  bool MenuKey(QObject* Watched, QKeyEvent* Key);
  void FormClose();

private:
  void FormCreate();
  void WindowClosed(const std::string& ComponentName);
  void RefreshPageMonitor();
  // Takes the merged bar's items off the frame's bar.
  void UnmergeChildToolbar();
  void UpdateCommandStates();
  void ActiveFormChanged(QMdiSubWindow* Window);
  void ShowWindow(TSimpleSubjectForm* Form);
  std::string UniqueComponentName(const std::string& ClassName) const;
  QMdiSubWindow* SubWindowOf(QWidget* Form) const;
  // Activates and raises a child window.
  void BringToFront(TSubjectForm* Form);
  std::vector<TSubjectForm*> ChildForms() const;

  std::string ProgramFolder_;
  QMdiArea* mdiClient_ = nullptr;
  QToolBar* barSubMenu_ = nullptr;
  QToolBar* barNewsTicker_ = nullptr;
  QAction* actPageMonitor_ = nullptr;
  QAction* bntVireldo_ = nullptr;
  std::array<QLabel*, 3> statusPanels_{};
  std::unique_ptr<IRequestLog> RequestLog_;
  std::vector<QAction*> mergedActions_;
  // The controls of the merged bar, moved to the frame's bar, each with the
  // item it stood before in its own bar (none: the end).
  std::vector<std::pair<QPointer<QAction>, QPointer<QAction>>> movedControls_;
  QPointer<QToolBar> movedFrom_;
  std::string HelpFile_;
  bool RemoteActionShown_ = false;
  int SelectedRow_ = -1;
  int updateDepth_ = 0;
  bool activeHooked_ = false;
  TMainCommands* Commands_ = nullptr;
  TAccessBar* AccessBar_ = nullptr;
};

// Set on a child's frame that Minimize All minimised: whether it comes back
// maximised, else the place it comes back to.
inline constexpr char kRestoreMaximised[] = "RestoreMaximised";
inline constexpr char kRestoreGeometry[] = "RestoreGeometry";
// Set on a menu item hidden by itself, whatever its command shows.
inline constexpr char kItemHidden[] = "ItemHidden";

// The registered main form as the frame itself (none before it is made and after it is gone).
inline TfrmMain* FrameForm() { return static_cast<TfrmMain*>(MainForm()); }

}  // namespace mivo
