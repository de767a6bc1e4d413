#pragma once
// The main frame as the windows see it: the multiple-document window every
// child window opens in, with its list of open windows, its notifications
// (an observer windows tell), status bar, data window and access pages. The
// frame itself (TfrmMain) implements it and registers itself; windows reach
// it only through here.
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "core/ObserverSubjectInterfaces.h"
#include "core/RemoteData.h"
#include "core/TradeItems.h"
#include "core/forms/SubjectForms.h"
#include "settings/NeighbourServices.h"
#include "shell/kit/forms/WindowInterfaces.h"

class QAction;
class QLabel;
class QMdiArea;
class QPainter;
class QToolBar;

namespace mivo {

class TAccessBar;
class TMainCommands;
class IRequestLog;

// The standard cursor's arrow in a 16-pixel cell, for the access bar's
// pictures and the chart pictures drawn like them.
void DrawCursorArrow(QPainter& g);

// One open child window (not owned).
class TFormInfo {
public:
  explicit TFormInfo(TSubjectForm* Form, std::string Caption = {}) : Form(Form), OpenedAs(std::move(Caption)) {}
  TSubjectForm* Form;
  // The caption the window was opened under: it is found by it even after
  // it has given itself a title of its own.
  std::string OpenedAs;
};
using TFormInfoList = std::vector<std::unique_ptr<TFormInfo>>;

// What the page monitor and the access bar need of the frame: the frame's
// window to dock into, its news bar, request log, commands and row
// selection, and the state of open windows and access pages they share
// with it.
class TAccessBarFrame {
public:
  virtual ~TAccessBarFrame() = default;
  virtual QMainWindow& FrameWindow() = 0;
  virtual QToolBar* NewsTickerBar() const = 0;
  virtual IRequestLog* RequestLog() const = 0;
  // Runs one of the frame's commands by its action name.
  virtual void ExecuteCommand(const std::string& Name) = 0;
  // The help of a context, as the frame's Help command shows it.
  virtual void ShowFrameHelp(int Context) = 0;
  virtual const std::string& ProgramFolder() const = 0;
  // The open-pages row that is selected (-1: none).
  virtual int SelectedRow() const = 0;
  // Selecting a row activates its window.
  virtual void SelectRow(int Row) = 0;
  // The user's choice of a row: its window is selected and comes back from
  // minimised, in front.
  virtual void ChooseRow(int Row) = 0;
  virtual void SetPageMonitorVisible(bool Visible) = 0;

  TFormInfoList OpenWindows;
  TSubjectForm* CurrentWindow = nullptr;
  TTabFormType CurrentWindowKind = tabNone;
  TAccessType CurrentAccessPage = atRemoteAction;
  std::array<TAccessType, kTabFormTypeCount> AccessPageByKind{};
  bool PageMonitorAutoHide = false;
  int PageMonitorWidth = 126;
  std::vector<std::string> IndicatorNames;
  std::unique_ptr<INewsCollection> NewsCollection;
};

// What the access bar takes from the subsystems built on it.
class TAccessBarHooks {
public:
  // The picture of an access-bar item (the chart windows' image list when
  // installed; the bar's own drawn glyphs otherwise).
  static std::function<QPixmap(TAccessDataType, const std::string&)> ItemImage;
  // Whether an indicator's agent computes fundamentals (none do until that
  // subsystem registers its agent).
  static std::function<bool(const std::string& IndicatorName)> IsFundamentalIndicator;
  // Help by context (the frame's help hook when empty).
  static std::function<void(int)> ShowHelp;
  // Takes a chart window out of its full-window mode (the chart windows install it).
  static std::function<void(TSubjectForm*)> LeaveFullWindow;
};

class IMainFrame : public QMainWindow, public TAccessBarFrame, public IObserver {
  Q_OBJECT
public:
  explicit IMainFrame(QWidget* parent = nullptr) : QMainWindow(parent) {}

  // Each child's frame title follows its own title, so the frame's caption
  // and the Page Monitor name a window alike.
  virtual void SyncWindowTitles() = 0;
  virtual TSimpleSubjectForm* OpenChildForm(const TFormClass& FormClass, bool LockUpdate,
                                            const std::string& Caption) = 0;
  // The open window whose window title equals the caption ignoring case (the
  // last such, whatever its class; never for chart windows), or a new window
  // of the class, attached to the frame and listed in OpenWindows. The
  // caller sets up a created window itself.
  virtual TSimpleSubjectForm* OpenChildFormEx(const TFormClass& FormClass, bool LockUpdate,
                                              const std::string& Caption, bool& Created) = 0;
  virtual void SetProviderButtonVisible(bool Visible) = 0;
  virtual void NotifyWindows(std::int32_t Code, const std::string& Text) = 0;

  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual void AttachObserver(IObserver* Observer) = 0;
  virtual void DetachObserver(IObserver* Observer) = 0;
  virtual void LockPainting() = 0;
  virtual void UnlockPainting() = 0;
  // The save prompt and the closing of every child window; false keeps all open.
  virtual bool CloseAllChildren() = 0;
  // After the close-all command (the frame itself goes on): the frame follows
  // its windows again and the page monitor shows what is left.
  virtual void ResumeAfterCloseAll() = 0;
  // Kind 0: text and time into panel 1 and the status-message list; 1: panel 1; 4: panel 2.
  virtual void ShowStatus(int Kind, const std::string& Text) = 0;
  virtual void AddRemoteAction(std::int32_t Kind, std::int32_t Id, const TRemoteActionTexts& Texts,
                               std::uint8_t State, const void* Glyph) = 0;
  virtual void SetDataWindowVisible(bool Visible) = 0;
  virtual void LoadLayout() = 0;
  virtual void SaveLayout() = 0;
  virtual void SetHelpFile(const std::string& Name) = 0;
  virtual void SetFullScreen(bool FullScreen) = 0;
  virtual void RebuildChildToolbar() = 0;
  // The one-time routine after the splash; later calls only clear Starting.
  virtual void PostStart() = 0;

  // Messages 700 (start the data update once the start-up has ended) and
  // 701 (close without the windows' save prompts).
  virtual void HandleMessage(std::int32_t Message) = 0;
  // Queues the message for the frame on the main thread.
  static void PostMessage(std::int32_t Message);

  // Every command records its usage activity number before it acts.
  virtual void RunCommand(std::int32_t Activity, const std::function<void()>& Command) = 0;
  // Connects the action's trigger to RunCommand.
  virtual QAction* BindCommand(QAction* Action, std::int32_t Activity, std::function<void()> Command) = 0;

  virtual QMdiArea* ClientArea() const = 0;
  virtual QToolBar* SubMenuBar() const = 0;
  virtual QLabel* StatusPanel(int Index) const = 0;
  // The program's one router (mivo::RemoteData()).
  TRemoteData* RemoteData() const { return ::mivo::RemoteData(); }
  // The menus, tool bars and commands; the page monitor and access bar.
  virtual TMainCommands* Commands() const = 0;
  virtual TAccessBar* AccessBar() const = 0;
  // The access bar's page and its redrawing (nothing without an access bar).
  virtual void ShowAccessPage(TAccessType Page) = 0;
  virtual void InvalidateAccessBar() = 0;
  // The chart favourites read again from their file, and the bar redrawn.
  virtual void ReloadChartFavourites() = 0;
  // After the application's initialisation: windows reload, the access bar rebuilds.
  virtual void RefreshAfterInitialisation() = 0;
  virtual const std::string& HelpFile() const = 0;
  virtual bool RemoteActionShown() const = 0;
  virtual void SetRemoteActionShown(bool Shown) = 0;
  // The frame's hooks for the data window and the closing of charts.
  virtual std::function<void(TSubjectForm*)>& ChartClosingHook() = 0;
  virtual std::function<void(bool)>& ShowDataWindowHook() = 0;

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
};

// The registered main frame (none before it is made and after it is gone).
IMainFrame* MainForm();
void SetMainForm(IMainFrame* Form);

}  // namespace mivo
