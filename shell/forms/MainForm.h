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

// A class reference of a window: its class name and how one is made with
// the frame as owner.
struct TFormClass {
  std::string ClassName;
  std::function<TSimpleSubjectForm*(QWidget* Owner)> Create;
};
template <class T>
TFormClass FormClassOf(std::string ClassName) {
  return TFormClass{std::move(ClassName), [](QWidget* owner) -> TSimpleSubjectForm* { return new T(owner); }};
}
// Chart windows are never reused by caption.
inline constexpr const char* kChartFormClassName = "TfrmChart";

// {D37818E8-613E-4457-A072-83D29E3906FA}: a child window told when its page
// in the page monitor is left and shown.
class IPageActivation {
public:
  virtual ~IPageActivation() = default;
  virtual void PageHidden() = 0;
  virtual void PageShown() = 0;
};
// The same interface as windows with floating palettes see it: left, they
// hide their palettes; shown again, they bring them back.
using IFloatingToolsHost = IPageActivation;

// {8F64FC46-F5FC-4D15-8F66-A284D436DCB5}: a child window with a tool bar.
// While the window is active the frame merges the bar's items, controls
// included, into its sub-menu bar and keeps the window's own bar hidden, so
// the bar shows once, in the frame; they go back when another window comes.
class IChildToolbar {
public:
  virtual ~IChildToolbar() = default;
  virtual QToolBar* GetChildToolbar() = 0;
};
// The window's own tool bar, shown by the frame while the window is active.
using IWindowToolbar = IChildToolbar;

// A window that stands for a document of its own (a file it is titled by):
// the command that opened one opens another rather than bringing that one
// back, unless the title asked for is the window's own.
class IDocumentWindow {
public:
  virtual ~IDocumentWindow() = default;
};

// {C610AB0A-3DD7-4888-A53D-13E7D0991A15}: a child window the frame's
// "Refresh" command refreshes.
class IRefreshableWindow {
public:
  virtual ~IRefreshableWindow() = default;
  virtual void Refresh() = 0;
};

// {991071D6-6D81-4904-A5A1-73D8CDAB0617}: the trade items of the window's
// selection for the frame's Buy and Sell commands (none: a blank order).
class ITradeItemSource {
public:
  virtual ~ITradeItemSource() = default;
  virtual void GetTradeItems(TTradeItemArray& Items) = 0;
};

// The window's current strategy or symbol as trade items.
using ITradeItemProvider = ITradeItemSource;

// {0D2915B1-C565-470B-8CF5-049402AF7B66}: the window's current symbol for
// the frame's symbol-based commands; false when it has none.
class ISymbolProvider {
public:
  virtual ~ISymbolProvider() = default;
  virtual bool GetCurrentSymbol(TSymbolRec& Symbol) = 0;
};

// The security selected in the window; false when none is.
class ISelectedSymbolSource {
public:
  virtual ~ISelectedSymbolSource() = default;
  virtual bool GetSelectedSymbol(TSymbolRec& Record) = 0;
};

// Names of the enumeration values as the layout stores them.
extern const char* const TabFormTypeNames[kTabFormTypeCount];
extern const char* const AccessTypeNames[kAccessTypeCount];

// Codes the frame passes on to every child window and then to MainSubject.
bool IsBroadcastCode(std::int32_t Code);

// Window messages other programs and the program itself post to the frame.
inline constexpr std::int32_t kMsgStartDataUpdate = 700;
inline constexpr std::int32_t kMsgCloseWithoutPrompt = 701;

class TfrmMain : public QMainWindow, public IObserver, public TAccessBarFrame {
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
  void SyncWindowTitles();

  TSimpleSubjectForm* OpenChildForm(const TFormClass& FormClass, bool LockUpdate, const std::string& Caption);
  // The open window whose window title equals the caption ignoring case (the
  // last such, whatever its class; never for chart windows), or a new window
  // of the class, attached to the frame and listed in OpenWindows. The
  // caller sets up a created window itself.
  virtual TSimpleSubjectForm* OpenChildFormEx(const TFormClass& FormClass, bool LockUpdate,
                                              const std::string& Caption, bool& Created);
  virtual void SetProviderButtonVisible(bool Visible);
  virtual void NotifyWindows(std::int32_t Code, const std::string& Text);

  void BeginUpdate();
  void EndUpdate();
  void AttachObserver(IObserver* Observer);
  void DetachObserver(IObserver* Observer);
  void LockPainting();
  void UnlockPainting();
  // The save prompt and the closing of every child window; false keeps all open.
  bool CloseAllChildren();
  // After the close-all command (the frame itself goes on): the frame follows
  // its windows again and the page monitor shows what is left.
  void ResumeAfterCloseAll();
  // Kind 0: text and time into panel 1 and the status-message list; 1: panel 1; 4: panel 2.
  void ShowStatus(int Kind, const std::string& Text);
  void AddRemoteAction(std::int32_t Kind, std::int32_t Id, const TRemoteActionTexts& Texts, std::uint8_t State,
                       const void* Glyph);
  void SetDataWindowVisible(bool Visible);
  void SetPageMonitorVisible(bool Visible) override;
  void LoadLayout();
  void SaveLayout();
  void SetHelpFile(const std::string& Name);
  void SetFullScreen(bool FullScreen);
  void RebuildChildToolbar();
  // The one-time routine after the splash; later calls only clear Starting.
  void PostStart();

  // Messages 700 (start the data update once the start-up has ended) and
  // 701 (close without the windows' save prompts).
  void HandleMessage(std::int32_t Message);
  // Queues the message for the frame on the main thread.
  static void PostMessage(std::int32_t Message);

  // Every command records its usage activity number before it acts.
  void RunCommand(std::int32_t Activity, const std::function<void()>& Command);
  // Connects the action's trigger to RunCommand.
  QAction* BindCommand(QAction* Action, std::int32_t Activity, std::function<void()> Command);

  QMdiArea* ClientArea() const { return mdiClient_; }
  QToolBar* SubMenuBar() const { return barSubMenu_; }
  QToolBar* NewsTickerBar() const override { return barNewsTicker_; }
  QLabel* StatusPanel(int Index) const;
  IRequestLog* RequestLog() const override { return RequestLog_.get(); }
  // The program's one router (mivo::RemoteData()).
  TRemoteData* RemoteData() const { return ::mivo::RemoteData(); }
  // The menus, tool bars and commands; the page monitor and access bar.
  TMainCommands* Commands() const { return Commands_; }
  void ExecuteCommand(const std::string& Name) override;
  void ShowFrameHelp(int Context) override;
  TAccessBar* AccessBar() const { return AccessBar_; }
  // After the application's initialisation: windows reload, the access bar rebuilds.
  void RefreshAfterInitialisation();
  const std::string& ProgramFolder() const override { return ProgramFolder_; }
  QMainWindow& FrameWindow() override { return *this; }
  const std::string& HelpFile() const { return HelpFile_; }
  bool RemoteActionShown() const { return RemoteActionShown_; }
  void SetRemoteActionShown(bool Shown);
  int SelectedRow() const override { return SelectedRow_; }
  void SelectRow(int Row) override;
  void ChooseRow(int Row) override;

  // State.
  TSimpleSubject MainSubject;
  bool Starting = false;
  bool FirstStart = false;
  bool Closing = false;
  bool ClosingAll = false;
  // While Close All or Exit asks the changed windows, each for itself.
  bool AskingAll = false;
  bool Opening = false;
  bool Updating = false;
  bool CloseWithoutPrompt = false;
  int PaintLockCount = 0;
  bool DataWindowVisible = false;
  QToolBar* MergedToolbar = nullptr;
  bool PageMonitorVisible = true;
  int ControlBottomHeight = 0;
  struct TSavedWindowState {
    Qt::WindowFlags Style;
    QRect Geometry;
    Qt::WindowStates State;
  } SavedWindowState;
  bool FullScreen = false;
  // Longest wait of message 700 for the start-up to end, in milliseconds.
  int StartupWaitLimitMs = 60000;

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

// The registered main form (none before it is made and after it is gone).
TfrmMain* MainForm();
void SetMainForm(TfrmMain* Form);

}  // namespace mivo
