#include "shell/forms/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QVariant>
#include <QToolBar>
#include <QWidgetAction>

#include <algorithm>

#include "base/Dialogs.h"
#include "base/MainThreadDispatcher.h"
#include "core/MivoKinds.h"
#include "core/ObjectFilers.h"
#include "core/forms/SubjectForms.h"
#include "online/MivoThread.h"
#include "platform/Folders.h"
#include "platform/qt/QtClock.h"
#include "settings/BrokingIntegrationLink.h"
#include "settings/DefaultDatabaseEvents.h"
#include "settings/FeatureUsage.h"
#include "settings/FormSettings.h"
#include "settings/GlobalHousekeeping.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/forms/AccessBar.h"
#include "shell/kit/forms/ActionInProgressForm.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/SetupWindows.h"
#include "shell/kit/dmStyleControllerUnit.h"

namespace mivo {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The restore of a painting lock even when the work raises.
class TPaintingLock {
public:
  explicit TPaintingLock(TfrmMain* f) : f_(f) { f_->LockPainting(); }
  ~TPaintingLock() { f_->UnlockPainting(); }

private:
  TfrmMain* f_;
};

}  // namespace

TfrmMain::TfrmMain(std::string ProgramFolder, QWidget* parent)
    : IMainFrame(parent), ProgramFolder_(std::move(ProgramFolder)) {
  if (ProgramFolder_.empty()) ProgramFolder_ = platform::DataFolder().string();
  if (ProgramFolder_.back() != '/') ProgramFolder_ += '/';
  setObjectName("frmMain");
  FormCreate();
  // Windows let go of the default database's securities before it goes.
  DefaultDatabaseEvents().Attach(this);
  // Only the splash, or a fatal path, enables the frame.
  setEnabled(false);
}

void TfrmMain::FormCreate() {
  // 1. Flags, window state, the active-window hook, the main-form registration.
  Starting = false;
  FirstStart = false;
  Closing = ClosingAll = Opening = Updating = false;
  PaintLockCount = 0;
  setWindowState(Qt::WindowMaximized);
  resize(1024, 768);
  mdiClient_ = new QMdiArea(this);
  mdiClient_->setObjectName("MDIClient");
  setCentralWidget(mdiClient_);
  connect(mdiClient_, &QMdiArea::subWindowActivated, this, &TfrmMain::ActiveFormChanged);
  activeHooked_ = true;
  Starting = true;
  CloseWithoutPrompt = false;
  SetMainForm(this);
  // The status messages' dialog of the set-up windows, unless one is put in.
  if (!TGlobalForms::DisplayStrings) TGlobalForms::DisplayStrings = ShowDisplayStrings;
  FirstStart = true;

  // 2. The sub-menu bar and the news ticker start hidden.
  barSubMenu_ = new QToolBar("Sub Menu", this);
  barSubMenu_->setObjectName("barSubMenu");
  addToolBar(Qt::TopToolBarArea, barSubMenu_);
  barSubMenu_->hide();
  barNewsTicker_ = new QToolBar("News Ticker", this);
  barNewsTicker_->setObjectName("barNewsTicker");
  addToolBar(Qt::TopToolBarArea, barNewsTicker_);
  barNewsTicker_->hide();

  // 3. The skin's colours on the bars and the client area.
  if (dmStyleController) {
    TColor bg = SkinColors().Background;
    mdiClient_->setBackground(QColor(bg & 0xFF, (bg >> 8) & 0xFF, (bg >> 16) & 0xFF));
  }

  // 4. Hints go to the status bar; the caption is the application title.
  setWindowTitle(Q(GlobalProperties()->ProductTitle));
  qApp->installEventFilter(this);

  // 5. The frame's subject and the remote-data router (which loads the data providers).
  ::mivo::RemoteData();

  // 6. The frame's own items; the status bar is silver.
  actPageMonitor_ = new QAction("Page Monitor", this);
  actPageMonitor_->setObjectName("actPageMonitor");
  actPageMonitor_->setCheckable(true);
  actPageMonitor_->setChecked(true);
  addAction(actPageMonitor_);
  bntVireldo_ = new QAction(this);
  bntVireldo_->setObjectName("bntVireldo");
  bntVireldo_->setVisible(false);
  addAction(bntVireldo_);
  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar");
  bar->setSizeGripEnabled(false);
  bar->setStyleSheet("QStatusBar { background: #C0C0C0; } QStatusBar::item { border: none; }");
  const int widths[3] = {300, 300, 50};
  for (int i = 0; i < 3; ++i) {
    auto* l = new QLabel(bar);
    l->setObjectName(QString("StatusPanel%1").arg(i));
    // The message panel takes the width the others leave, so that a whole
    // message and its time show.
    if (i == 1)
      l->setMinimumWidth(widths[i]);
    else
      l->setFixedWidth(widths[i]);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(l, i == 1 ? 1 : 0);
    statusPanels_[static_cast<std::size_t>(i)] = l;
  }

  // 7. The request log and the broker link's road to it.
  RequestLog_ = CreateRequestLog();
  SetMainFormRemoteAction([this](std::int32_t kind, std::int32_t id, const TRemoteActionTexts& texts,
                                 std::uint8_t state, const void* glyph) {
    AddRemoteAction(kind, id, texts, state, glyph);
  });

  // 8. The chart folders among the user's data.
  platform::ForceFolders(ProgramFolder_ + "Chart Pages", 0755);
  platform::ForceFolders(ProgramFolder_ + "Chart Templates", 0755);

  // 9, 10. The open-window list and the page monitor over it.
  OpenWindows.clear();
  IndicatorNames.clear();
  AccessPageByKind.fill(atRemoteAction);
  ControlBottomHeight = 0;

  // 11. The menus, the button bars and their commands; the page monitor with the access bar.
  Commands_ = new TMainCommands(*this);
  // The list exchange's tool button runs the same command as its menu item.
  connect(bntVireldo_, &QAction::triggered, this, [this] { Commands_->Execute("mitmVireldoListExchange"); });
  if (QAction* a = Commands_->Action("actPageMonitor")) a->setChecked(PageMonitorVisible);
  AccessBar_ = new TAccessBar(*this);
  statusBar()->installEventFilter(this);
}

TfrmMain::~TfrmMain() {
  DebugTrace("->TfrmMain.FormDestroy");
  DefaultDatabaseEvents().Detach(this);
  if (activeHooked_) disconnect(mdiClient_, &QMdiArea::subWindowActivated, this, &TfrmMain::ActiveFormChanged);
  activeHooked_ = false;
  qApp->removeEventFilter(this);
  try {
    SaveLayout();
  } catch (...) {
    // A layout that cannot be saved must not stop the shutdown.
  }
  NewsCollection.reset();
  SetMainFormRemoteAction({});
  RequestLog_.reset();
  // The children go with the frame; none of them may call back.
  for (TSubjectForm* f : ChildForms()) f->Detach(this);
  OpenWindows.clear();
  if (MainForm() == this) SetMainForm(nullptr);
  DebugTrace("<-TfrmMain.FormDestroy");
}

QLabel* TfrmMain::StatusPanel(int Index) const {
  return Index >= 0 && Index < 3 ? statusPanels_[static_cast<std::size_t>(Index)] : nullptr;
}

std::vector<TSubjectForm*> TfrmMain::ChildForms() const {
  std::vector<TSubjectForm*> forms;
  for (QMdiSubWindow* s : mdiClient_->subWindowList(QMdiArea::CreationOrder))
    if (auto* f = qobject_cast<TSubjectForm*>(s->widget())) forms.push_back(f);
  return forms;
}

QMdiSubWindow* TfrmMain::SubWindowOf(QWidget* Form) const {
  for (QMdiSubWindow* s : mdiClient_->subWindowList())
    if (s->widget() == Form) return s;
  return nullptr;
}

std::string TfrmMain::UniqueComponentName(const std::string& ClassName) const {
  std::string base = ClassName.size() > 1 && ClassName[0] == 'T' ? ClassName.substr(1) : ClassName;
  if (base.empty()) base = "frmChild";
  auto taken = [this](const std::string& n) {
    for (QMdiSubWindow* s : mdiClient_->subWindowList())
      if (s->widget() && s->widget()->objectName().toStdString() == n) return true;
    return false;
  };
  if (!taken(base)) return base;
  for (int i = 1;; ++i) {
    std::string n = base + "_" + std::to_string(i);
    if (!taken(n)) return n;
  }
}

TSimpleSubjectForm* TfrmMain::OpenChildForm(const TFormClass& FormClass, bool LockUpdate, const std::string& Caption) {
  bool created = false;
  return OpenChildFormEx(FormClass, LockUpdate, Caption, created);
}

TSimpleSubjectForm* TfrmMain::OpenChildFormEx(const TFormClass& FormClass, bool LockUpdate,
                                              const std::string& Caption, bool& Created) {
  if (LockUpdate) BeginUpdate();
  int rowToSelect = -1;
  LockPainting();
  Opening = true;
  TSimpleSubjectForm* result = nullptr;
  Created = false;
  auto finish = [&] {
    RefreshPageMonitor();
    if (rowToSelect >= 0) SelectRow(rowToSelect);
    Opening = false;
    if (LockUpdate) EndUpdate();
    UnlockPainting();
  };
  try {
    if (FormClass.ClassName != kChartFormClassName) {
      const QString wanted = Q(Caption);
      for (std::size_t i = 0; i < OpenWindows.size(); ++i) {
        TSubjectForm* f = OpenWindows[i]->Form;
        // A command opening a single window finds it again by the caption it
        // was opened with, whatever title the window has given itself since;
        // a window titled by its file is one of many.
        if (Q(f->GetWindowTitle()).compare(wanted, Qt::CaseInsensitive) == 0 ||
            (LockUpdate && !wanted.isEmpty() && !dynamic_cast<IDocumentWindow*>(f) &&
             Q(OpenWindows[i]->OpenedAs).compare(wanted, Qt::CaseInsensitive) == 0)) {
          result = f;
          rowToSelect = static_cast<int>(i);
        }
      }
    }
    if (!result) {
      TSimpleSubjectForm* form = FormClass.Create ? FormClass.Create(this) : nullptr;
      if (form) {
        // Component names are unique among the children: the window-closed
        // handling finds a window by its name.
        std::string name = form->objectName().toStdString();
        bool clash = name.empty();
        for (QMdiSubWindow* s : mdiClient_->subWindowList())
          if (s->widget() && s->widget()->objectName().toStdString() == name) clash = true;
        if (clash) form->setObjectName(Q(UniqueComponentName(FormClass.ClassName)));
        form->Attach(this);
        if (auto* sf = qobject_cast<TSubjectForm*>(form)) OpenWindows.push_back(std::make_unique<TFormInfo>(sf, Caption));
        ShowWindow(form);
        rowToSelect = static_cast<int>(OpenWindows.size()) - 1;
      }
      Created = form != nullptr;
      result = form;
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  // The window opened or found comes to the front, now and once the events
  // of its opening have settled: a menu or dialog that just closed must not
  // leave the previous window on top with the title.
  if (auto* shown = qobject_cast<TSubjectForm*>(result)) {
    BringToFront(shown);
    QPointer<TSubjectForm> keep(shown);
    // Only while it is still the window chosen: a later choice wins.
    QTimer::singleShot(0, this, [this, keep] {
      // Once its opening has settled, the window's own title is known.
      if (!Closing && !ClosingAll) SyncWindowTitles();
      if (keep && !Closing && !ClosingAll && CurrentWindow == keep) BringToFront(keep);
    });
  }
  if (Created && NewsCollection) {
    try {
      NewsCollection->RequestHeadlines(NewsDefaultMarket ? NewsDefaultMarket() : std::string(), true);
    } catch (...) {
    }
  }
  return result;
}

void TfrmMain::BringToFront(TSubjectForm* Form) {
  QMdiSubWindow* sub = SubWindowOf(Form);
  if (!sub) return;
  if (sub->isMinimized()) {
    // Back to the state it had before it was minimised.
    const QVariant maximised = sub->property(kRestoreMaximised), place = sub->property(kRestoreGeometry);
    sub->setProperty(kRestoreMaximised, QVariant());
    sub->setProperty(kRestoreGeometry, QVariant());
    if (maximised.isValid() ? maximised.toBool() : bool(sub->windowState() & Qt::WindowMaximized)) {
      sub->showMaximized();
    } else {
      sub->showNormal();
      // At its place; a window tiled smaller than it can show comes back
      // at its smallest size.
      if (place.isValid())
        sub->setGeometry(QRect(place.toRect().topLeft(), place.toRect().size().expandedTo(sub->minimumSizeHint())));
    }
  }
  if (mdiClient_->activeSubWindow() != sub) mdiClient_->setActiveSubWindow(sub);
  sub->raise();
  if (isActiveWindow() && !Form->isAncestorOf(QApplication::focusWidget())) Form->setFocus();
}

void TfrmMain::ShowWindow(TSimpleSubjectForm* Form) {
  if (auto* sf = qobject_cast<TSubjectForm*>(Form)) {
    sf->ShowInClientArea(mdiClient_);
    return;
  }
  QMdiSubWindow* sub = mdiClient_->addSubWindow(Form);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->show();
}

void TfrmMain::SelectRow(int Row) {
  if (Row < 0 || Row >= static_cast<int>(OpenWindows.size())) return;
  TSubjectForm* next = OpenWindows[static_cast<std::size_t>(Row)]->Form;
  // A chart in its full-window mode gives the screen back to the one chosen.
  if (CurrentWindow && CurrentWindow != next && CurrentWindow->FormType == tabChart && TAccessBar::LeaveFullWindow)
    TAccessBar::LeaveFullWindow(CurrentWindow);
  TPaintingLock lock(this);
  if (CurrentWindow && CurrentWindow != next)
    if (auto* pa = dynamic_cast<IPageActivation*>(CurrentWindow)) pa->PageHidden();
  SelectedRow_ = Row;
  CurrentWindow = next;
  CurrentWindowKind = next->FormType;
  next->OnAccessBarRefresh = [] {};
  if (QMdiSubWindow* sub = SubWindowOf(next); sub && mdiClient_->activeSubWindow() != sub) {
    mdiClient_->setActiveSubWindow(sub);
  }
  if (next->FormType == tabOptionAnalysis && !Opening)
    if (auto* pa = dynamic_cast<IPageActivation*>(next)) pa->PageShown();
  if (next->FormType != tabOptionAnalysis && (next->GetCharter() || next->FormType == tabSplitScreen)) {
    // A chart feeds the data window while that is shown.
    if (next->GetCharter() && DataWindowVisible && OnShowDataWindow) OnShowDataWindow(true);
    next->SetDataWindowVisible(DataWindowVisible);
  } else if (next->FormType != tabChart && OnShowDataWindow) {
    OnShowDataWindow(false);
  }
  RebuildChildToolbar();
  if (AccessBar_) AccessBar_->CurrentWindowChanged(next);
  UpdateCommandStates();
}

void TfrmMain::ChooseRow(int Row) {
  if (Row < 0 || Row >= static_cast<int>(OpenWindows.size())) return;
  TSubjectForm* form = OpenWindows[static_cast<std::size_t>(Row)]->Form;
  if (Row != SelectedRow_ || CurrentWindow != form) SelectRow(Row);
  // A minimised window chosen comes back; the selection alone only activates it.
  BringToFront(form);
}

void TfrmMain::ActiveFormChanged(QMdiSubWindow* Window) {
  if (Closing || !Window) return;
  auto* form = qobject_cast<TSubjectForm*>(Window->widget());
  if (!form) return;
  for (std::size_t i = 0; i < OpenWindows.size(); ++i) {
    if (OpenWindows[i]->Form != form) continue;
    if (static_cast<int>(i) != SelectedRow_ || CurrentWindow != form) SelectRow(static_cast<int>(i));
    form->setFocus();
    return;
  }
}

void TfrmMain::SyncWindowTitles() {
  for (const auto& info : OpenWindows) {
    const QString title = Q(info->Form->GetWindowTitle());
    if (!title.isEmpty() && info->Form->windowTitle() != title) info->Form->setWindowTitle(title);
  }
}

void TfrmMain::RefreshPageMonitor() {
  if (SelectedRow_ >= static_cast<int>(OpenWindows.size())) SelectedRow_ = static_cast<int>(OpenWindows.size()) - 1;
  if (AccessBar_) AccessBar_->RefreshOpenPages();
  UpdateCommandStates();
}

void TfrmMain::UpdateCommandStates() {
  if (!Commands_) return;
  if (QAction* a = Commands_->Action("actWindowCloseAll")) a->setEnabled(!OpenWindows.empty());
}

void TfrmMain::RefreshAfterInitialisation() {
  for (TSubjectForm* f : ChildForms()) f->Update(kNotifyContentChanged, "");
  if (AccessBar_) AccessBar_->Refresh();
}

void TfrmMain::BeginUpdate() {
  ++updateDepth_;
  Updating = true;
  LockPainting();
}

void TfrmMain::EndUpdate() {
  if (updateDepth_ > 0 && --updateDepth_ == 0) Updating = false;
  UnlockPainting();
  RefreshPageMonitor();
}

void TfrmMain::LockPainting() {
  if (PaintLockCount++ == 0) setUpdatesEnabled(false);
}

void TfrmMain::UnlockPainting() {
  if (PaintLockCount == 0) return;
  if (--PaintLockCount == 0) setUpdatesEnabled(true);
}

void TfrmMain::AttachObserver(IObserver* Observer) { MainSubject.Attach(Observer); }
void TfrmMain::DetachObserver(IObserver* Observer) { MainSubject.Detach(Observer); }

void TfrmMain::NotifyWindows(std::int32_t Code, const std::string& Text) {
  if (Code == kNotifyDataWindowHidden) DataWindowVisible = false;
  if (Code == kNotifyDataWindowShown) DataWindowVisible = true;
  if (IsBroadcastCode(Code)) {
    std::vector<TSubjectForm*> forms = ChildForms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
      QPointer<TSubjectForm> f(*it);
      if (f) f->Update(Code, Text);
    }
    if (!Closing) MainSubject.Notify(Code, Text);
    return;
  }
  switch (Code) {
    case kNotifyWindowClosing:
      WindowClosed(Text);
      break;
    case kNotifyContentChanged:
      if (!Updating) RefreshPageMonitor();
      break;
    case kNotifyTradePageChanged:
      RebuildChildToolbar();
      break;
    case 155:
      SetRemoteActionShown(false);
      break;
    default:
      break;
  }
}

void TfrmMain::WindowClosed(const std::string& ComponentName) {
  BeginUpdate();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    int index = -1;
    for (int i = static_cast<int>(OpenWindows.size()) - 1; i >= 0; --i)
      if (OpenWindows[static_cast<std::size_t>(i)]->Form->objectName().toStdString() == ComponentName) {
        index = i;
        break;
      }
    if (index >= 0) {
      TSubjectForm* form = OpenWindows[static_cast<std::size_t>(index)]->Form;
      form->Detach(this);
      if (form->FormType == tabChart && OnChartClosing) OnChartClosing(form);
      if (auto* pa = dynamic_cast<IPageActivation*>(form)) pa->PageHidden();
      OpenWindows.erase(OpenWindows.begin() + index);
      if (CurrentWindow == form) CurrentWindow = nullptr;
      if (!ClosingAll) {
        if (OpenWindows.empty()) {
          CurrentWindow = nullptr;
          CurrentWindowKind = tabNone;
          SelectedRow_ = -1;
          UnmergeChildToolbar();
          barSubMenu_->hide();
          if (AccessBar_) AccessBar_->CurrentWindowChanged(nullptr);
        } else {
          Opening = true;
          int row = std::min(index, static_cast<int>(OpenWindows.size()) - 1);
          SelectRow(row);
          TSubjectForm* shown = OpenWindows[static_cast<std::size_t>(row)]->Form;
          if (auto* pa = dynamic_cast<IPageActivation*>(shown)) pa->PageShown();
          Opening = false;
          // The client area picks its own next window once the closing one has
          // gone; the row chosen here wins.
          QPointer<TSubjectForm> keep(shown);
          QTimer::singleShot(0, this, [this, keep] {
            if (!keep || Closing) return;
            if (QMdiSubWindow* sub = SubWindowOf(keep); sub && mdiClient_->activeSubWindow() != sub)
              mdiClient_->setActiveSubWindow(sub);
          });
        }
      }
    }
    RefreshPageMonitor();
  } catch (...) {
    Opening = false;
  }
  EndUpdate();
  QApplication::restoreOverrideCursor();
}

void TfrmMain::UnmergeChildToolbar() {
  for (QAction* a : mergedActions_) barSubMenu_->removeAction(a);
  mergedActions_.clear();
  // The controls go back to their places in their own bar, the last first,
  // so that each finds the item it stood before.
  if (movedFrom_)
    for (auto it = movedControls_.rbegin(); it != movedControls_.rend(); ++it)
      if (it->first) movedFrom_->insertAction(it->second, it->first);
  movedControls_.clear();
  movedFrom_ = nullptr;
  MergedToolbar = nullptr;
}

void TfrmMain::ExecuteCommand(const std::string& Name) {
  if (Commands_) Commands_->Execute(Name);
}

void TfrmMain::ShowAccessPage(TAccessType Page) {
  if (AccessBar_) AccessBar_->ShowAccessPage(Page);
}

void TfrmMain::InvalidateAccessBar() {
  if (AccessBar_) AccessBar_->InvalidateAccessBar();
}

void TfrmMain::ReloadChartFavourites() {
  if (!AccessBar_) return;
  AccessBar_->Favourites().Load();
  AccessBar_->InvalidateAccessBar();
}

void TfrmMain::ShowFrameHelp(int Context) {
  if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(Context);
}

void TfrmMain::RebuildChildToolbar() {
  UnmergeChildToolbar();
  auto* source = CurrentWindow ? dynamic_cast<IChildToolbar*>(CurrentWindow) : nullptr;
  QToolBar* bar = source ? source->GetChildToolbar() : nullptr;
  if (!bar) {
    barSubMenu_->hide();
    return;
  }
  bar->hide();
  // A control (a date box, a drop-down button) shows in one bar at a time:
  // it moves to the frame's bar while the window is active.
  const QList<QAction*> items = bar->actions();
  for (int i = 0; i < items.size(); ++i)
    if (qobject_cast<QWidgetAction*>(items[i]))
      movedControls_.emplace_back(items[i], i + 1 < items.size() ? items[i + 1] : nullptr);
  movedFrom_ = bar;
  for (auto& moved : movedControls_) bar->removeAction(moved.first);
  for (QAction* a : items) {
    barSubMenu_->addAction(a);
    mergedActions_.push_back(a);
  }
  MergedToolbar = bar;
  barSubMenu_->show();
  // The sub-menu bar has a row of its own below the button bars, which the
  // news ticker shares.
  insertToolBar(barNewsTicker_, barSubMenu_);
  if (!toolBarBreak(barSubMenu_)) insertToolBarBreak(barSubMenu_);
  // Every merged item shows as its window has it, also the one item of a
  // one-item bar (a start page's "Refresh").
}

bool TfrmMain::CloseAllChildren() {
  TGlobalFunctions::SetCloseSaveMode(csmAsk);
  QList<QMdiSubWindow*> subs = mdiClient_->subWindowList(QMdiArea::CreationOrder);
  // Windows that have answered their own question already close without a second one.
  std::vector<QMdiSubWindow*> asked;
  if (CloseWithoutPrompt) {
    TGlobalFunctions::SetCloseSaveMode(csmWithoutSaving);
  } else {
    std::vector<QMdiSubWindow*> changed;
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
      if (auto* f = qobject_cast<TSubjectForm*>((*it)->widget()); f && f->GetModified()) changed.push_back(*it);
    if (!changed.empty()) {
      const int answer = MessageDlg("One or more open windows have changed.\rDo you want to save these changes?",
                                    mtConfirmation, {mbYes, mbNo, mbCancel});
      if (answer == mrNo) {
        TGlobalFunctions::SetCloseSaveMode(csmWithoutSaving);
      } else if (answer == mrYes) {
        // Each changed window in front, asking for itself; its Cancel keeps them all.
        struct TAsking {
          bool& flag;
          ~TAsking() { flag = false; }
        } asking{AskingAll};
        AskingAll = true;
        for (QMdiSubWindow* sub : changed) {
          mdiClient_->setActiveSubWindow(sub);
          sub->raise();
          auto* f = qobject_cast<TSubjectForm*>(sub->widget());
          if (f && !f->CloseQuery()) return false;
          asked.push_back(sub);
        }
      } else {
        return false;
      }
    }
  }
  if (activeHooked_) disconnect(mdiClient_, &QMdiArea::subWindowActivated, this, &TfrmMain::ActiveFormChanged);
  activeHooked_ = false;
  ClosingAll = true;
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
    QPointer<QMdiSubWindow> s(*it);
    if (!s) continue;
    auto* f = qobject_cast<TSubjectForm*>(s->widget());
    if (f && std::find(asked.begin(), asked.end(), *it) != asked.end())
      f->CloseUnasked();
    else
      s->close();
  }
  UnmergeChildToolbar();
  return true;
}

void TfrmMain::ResumeAfterCloseAll() {
  ClosingAll = false;
  // Windows opened afterwards ask again when they close.
  TGlobalFunctions::SetCloseSaveMode(csmAsk);
  if (!activeHooked_) connect(mdiClient_, &QMdiArea::subWindowActivated, this, &TfrmMain::ActiveFormChanged);
  activeHooked_ = true;
  if (OpenWindows.empty()) {
    CurrentWindow = nullptr;
    CurrentWindowKind = tabNone;
    SelectedRow_ = -1;
    barSubMenu_->hide();
    if (AccessBar_) AccessBar_->CurrentWindowChanged(nullptr);
  } else {
    SelectRow(0);
  }
  RefreshPageMonitor();
}

bool TfrmMain::ChildrenCloseQuery() {
  // The topmost window first, as the platform's frames ask their children.
  QList<QMdiSubWindow*> subs = mdiClient_->subWindowList(QMdiArea::StackingOrder);
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
    if ((*it)->isHidden()) continue;  // closed already, going away
    auto* f = qobject_cast<TSubjectForm*>((*it)->widget());
    if (f && !f->CloseQuery()) return false;
  }
  return true;
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // Until the splash hands over, the frame is disabled: the window manager's
  // close button (or a click on the task bar's close) does nothing then.
  if (event->spontaneous() && !isEnabled()) {
    DebugTrace("TfrmMain: close refused during the start-up");
    event->ignore();
    return;
  }
  bool ok = CloseAllChildren() && ChildrenCloseQuery();
  if (!ok) {
    // Nothing closed: the windows stay as they were.
    ClosingAll = false;
    if (!activeHooked_) {
      connect(mdiClient_, &QMdiArea::subWindowActivated, this, &TfrmMain::ActiveFormChanged);
      activeHooked_ = true;
    }
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void TfrmMain::FormClose() {
  DebugTrace("->TfrmMain.FormClose");
  Closing = true;
  if (activeHooked_) disconnect(mdiClient_, &QMdiArea::subWindowActivated, this, &TfrmMain::ActiveFormChanged);
  activeHooked_ = false;
  try {
    SendExitMessage();
    ::mivo::RemoteData()->Shutdown();
    FreeRemoteData();
  } catch (...) {
    // Errors during shutdown are not shown.
  }
  DebugTrace("<-TfrmMain.FormClose");
}

void TfrmMain::ShowStatus(int Kind, const std::string& Text) {
  if (Closing) return;
  switch (Kind) {
    case 0: {
      std::string line = Text + " " + CurrentQDateTime().time().toString("HH:mm:ss").toStdString();
      statusPanels_[1]->setText(Q(line));
      statusPanels_[1]->setToolTip(Q(line));  // a line longer than the panel is read whole here
      GlobalProperties()->AddStatusMessage(line);
      break;
    }
    case 1:
      statusPanels_[1]->setText(Q(Text));
      statusPanels_[1]->setToolTip(Q(Text));
      break;
    case 4:
      statusPanels_[2]->setText(Q(Text));
      break;
    default:
      return;
  }
  statusBar()->repaint();
}

void TfrmMain::AddRemoteAction(std::int32_t Kind, std::int32_t Id, const TRemoteActionTexts& Texts,
                               std::uint8_t State, const void* Glyph) {
  if (!RequestLog_) return;
  RequestLog_->Add(Kind, Id, Texts, State, Glyph);
  // The access bar's remote-action page lists the log as it grows.
  if (AccessBar_ && CurrentAccessPage == atRemoteAction) AccessBar_->BuildAccessPage();
  if (AccessBar_) AccessBar_->RemoteActionPicture()->SetRunning(RequestLog_->InProgressCount() > 0);
  // The remote-action window shows only while its button is down.
  if (!Closing) TGlobalForms::ActionInProgress()->ShowAction(0, std::string(), RemoteActionShown_);
}

void TfrmMain::SetProviderButtonVisible(bool Visible) { bntVireldo_->setVisible(Visible); }

void TfrmMain::SetDataWindowVisible(bool Visible) {
  DataWindowVisible = Visible;
  if (OnShowDataWindow) OnShowDataWindow(Visible);
}

void TfrmMain::SetRemoteActionShown(bool Shown) {
  RemoteActionShown_ = Shown;
  if (Commands_)
    if (QAction* a = Commands_->Action("mitmRemoteAction")) a->setChecked(Shown);
}

void TfrmMain::SetPageMonitorVisible(bool Visible) {
  TPaintingLock lock(this);
  actPageMonitor_->setChecked(Visible);
  if (Commands_)
    if (QAction* a = Commands_->Action("actPageMonitor")) a->setChecked(Visible);
  PageMonitorVisible = Visible;
  if (AccessBar_ && AccessBar_->Dock()) AccessBar_->Dock()->setVisible(Visible);
  if (!Visible) PageMonitorAutoHide = false;
}

void TfrmMain::SetHelpFile(const std::string& Name) {
  HelpFile_ = (Name.empty() ? GlobalProperties()->ProductTitle : Name) + ".chm";
}

void TfrmMain::LoadLayout() {
  std::unique_ptr<TObjectFilerObject> entry = TFormSettings::GetSettings(objectName().toStdString(), ProgramFolder_);
  if (!entry || (entry->Properties().Count() == 0 && entry->Objects().Count() == 0)) return;
  ControlBottomHeight = entry->ReadInteger("ControlBottomHeight", ControlBottomHeight);
  PageMonitorWidth = entry->ReadInteger("PageMonitorWidth", 126);
  PageMonitorAutoHide = entry->ReadBoolean("PageMonitorAutoHide", false);
  SetPageMonitorVisible(entry->ReadBoolean("PageMonitorVisible", true));
  PageMonitorAutoHide = entry->ReadBoolean("PageMonitorAutoHide", false);
  for (int k = 0; k < kTabFormTypeCount; ++k) {
    std::string text = entry->ReadString(std::string(TabFormTypeNames[k]) + "Access", "");
    TAccessType page = atRemoteAction;
    for (int a = 0; a < kAccessTypeCount; ++a)
      if (text == AccessTypeNames[a]) page = static_cast<TAccessType>(a);
    AccessPageByKind[static_cast<std::size_t>(k)] = page;
  }
}

void TfrmMain::SaveLayout() {
  TObjectFilerObject entry(objectName().toStdString());
  entry.WriteInteger("ControlBottomHeight", ControlBottomHeight);
  entry.WriteInteger("PageMonitorWidth", PageMonitorWidth);
  entry.WriteBoolean("PageMonitorVisible", actPageMonitor_->isChecked());
  entry.WriteBoolean("PageMonitorAutoHide", PageMonitorAutoHide);
  for (int k = 0; k < kTabFormTypeCount; ++k)
    entry.WriteString(std::string(TabFormTypeNames[k]) + "Access",
                      AccessTypeNames[AccessPageByKind[static_cast<std::size_t>(k)]]);
  TFormSettings::SaveSettings(objectName().toStdString(), entry, ProgramFolder_);
}

void TfrmMain::SetFullScreen(bool On) {
  if (On == FullScreen) return;
  if (On) {
    SavedWindowState = {windowFlags(), geometry(), windowState()};
    FullScreen = true;
    showFullScreen();
  } else {
    FullScreen = false;
    setWindowState(SavedWindowState.State);
    if (!(SavedWindowState.State & (Qt::WindowMaximized | Qt::WindowFullScreen)))
      setGeometry(SavedWindowState.Geometry);
    show();
  }
  repaint();
}

void TfrmMain::PostStart() {
  DebugTrace("TfrmMain.PostStart");
  bool ran = false;
  if (!Closing && FirstStart) {
    FirstStart = false;
    ran = true;
    try {
      if (OnPostStart)
        OnPostStart(*this);
      else
        LoadLayout();
    } catch (...) {
      Starting = false;
      throw;
    }
  }
  Starting = false;
  if (ran && OnAfterStart) OnAfterStart(*this);
}

void TfrmMain::HandleMessage(std::int32_t Message) {
  if (Message == kMsgStartDataUpdate) {
    QElapsedTimer t;
    t.start();
    while (Starting && t.elapsed() < StartupWaitLimitMs)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (OnDownloadData) OnDownloadData();
  } else if (Message == kMsgCloseWithoutPrompt) {
    CloseWithoutPrompt = true;
    // Without prompts means no open question either: each modal box answers Cancel.
    for (int i = 0; i < 20; ++i) {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal == this) break;
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      else
        modal->close();
    }
    close();
  }
}

void TfrmMain::RunCommand(std::int32_t Activity, const std::function<void()>& Command) {
  // 0: the command records nothing itself (or its opener does).
  if (Activity > 0) RecordFeatureUsage(Activity);
  if (Command) Command();
}

QAction* TfrmMain::BindCommand(QAction* Action, std::int32_t Activity, std::function<void()> Command) {
  connect(Action, &QAction::triggered, this,
          [this, Activity, Command = std::move(Command)] { RunCommand(Activity, Command); });
  return Action;
}

bool TfrmMain::event(QEvent* e) {
  if (e->type() == QEvent::StatusTip) {
    // The long part of a hint: after "|" when it has two parts.
    QString tip = static_cast<QStatusTipEvent*>(e)->tip();
    int bar = tip.indexOf('|');
    statusPanels_[0]->setText(bar >= 0 ? tip.mid(bar + 1) : tip);
    return true;
  }
  return QMainWindow::event(e);
}

bool TfrmMain::MenuKey(QObject* Watched, QKeyEvent* Key) {
  // Only keys meant for the child windows: the frame's own bars, dialogs and
  // popups keep theirs.
  auto* target = qobject_cast<QWidget*>(Watched);
  if (!target || !mdiClient_->isAncestorOf(target) || target->window() != this || QApplication::activePopupWidget() ||
      QApplication::activeModalWidget())
    return false;
  const Qt::KeyboardModifiers mods = Key->modifiers() & ~Qt::KeypadModifier;
  // The Alt that starts a menu key is the menu bar's, whatever a window does
  // with other keys.
  if (Key->key() == Qt::Key_Alt || Key->key() == Qt::Key_AltGr) return true;
  if (mods != Qt::AltModifier) return false;
  // An Alt+letter no control of the window took opens the menu it names.
  const QString typed = Key->text().isEmpty() ? QKeySequence(Key->key()).toString() : Key->text();
  if (typed.size() != 1) return false;
  for (QAction* a : menuBar()->actions()) {
    if (!a->isVisible() || !a->isEnabled() || !a->menu()) continue;
    const QString text = a->text();
    const int amp = text.indexOf('&');
    if (amp >= 0 && amp + 1 < text.size() && text.at(amp + 1).toLower() == typed.at(0).toLower()) {
      menuBar()->setActiveAction(a);
      return true;
    }
  }
  return false;
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonDblClick && Commands_ && statusPanels_[0] &&
      watched == statusPanels_[0]->parentWidget()) {
    Commands_->Execute("sbStatus");
    return true;
  }
  if (e->type() == QEvent::KeyPress && MenuKey(watched, static_cast<QKeyEvent*>(e))) return true;
  // Ctrl+Tab goes to the nearest page control around the focus.
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && (k->modifiers() & Qt::ControlModifier)) {
      for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
          if (tabs->count() > 0) {
            int step = (k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier)) ? -1 : 1;
            tabs->setCurrentIndex((tabs->currentIndex() + step + tabs->count()) % tabs->count());
          }
          return true;
        }
        if (w == this) break;
      }
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

}  // namespace mivo
