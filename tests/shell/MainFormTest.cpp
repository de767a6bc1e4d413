#include <QAction>
#include <QCheckBox>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/MainThreadDispatcher.h"
#include "shell/forms/MainForm.h"
#include "settings/FeatureUsage.h"
#include "tests/shell/ShellFormsFixture.h"
#include "tests/support/RecordingObserver.h"

namespace mivo::test {
namespace {

TEST_F(MainFrameTest, CreatedDisabledWithItsCaptionBarsAndStatusPanels) {
  TfrmMain fresh(program.Path().string() + "/");
  EXPECT_FALSE(fresh.isEnabled());
  EXPECT_EQ(fresh.objectName(), "frmMain");
  EXPECT_EQ(fresh.windowTitle().toStdString(), GlobalProperties()->ProductTitle);
  EXPECT_TRUE(fresh.Starting);
  EXPECT_TRUE(fresh.FirstStart);
  EXPECT_EQ(MainForm(), &fresh);
  EXPECT_TRUE(fresh.SubMenuBar()->isHidden());
  EXPECT_TRUE(fresh.NewsTickerBar()->isHidden());
  EXPECT_EQ(fresh.StatusPanel(0)->width(), 300);
  EXPECT_GE(fresh.StatusPanel(1)->width(), 300);
  EXPECT_EQ(fresh.StatusPanel(2)->width(), 50);
  EXPECT_TRUE(std::filesystem::is_directory(program / "Chart Pages"));
  EXPECT_TRUE(std::filesystem::is_directory(program / "Chart Templates"));
}

TEST_F(MainFrameTest, OneWindowPerCaptionIgnoringCase) {
  bool created = false;
  TTestWindow* first = Open("Portfolios", TestWindowClass(), &created);
  EXPECT_TRUE(created);
  TTestWindow* again = Open("PORTFOLIOS", TestWindowClass(), &created);
  EXPECT_FALSE(created);
  EXPECT_EQ(again, first);
  EXPECT_EQ(frame->OpenWindows.size(), 1u);
  EXPECT_EQ(frame->OpenChildForm(TestWindowClass(), true, "portfolios"), first);
  EXPECT_EQ(frame->ClientArea()->subWindowList().size(), 1);
}

TEST_F(MainFrameTest, ChartWindowsAreNeverReused) {
  TTestWindow* a = Open("Chart - BHP", ChartWindowClass());
  bool created = false;
  TTestWindow* b = Open("Chart - BHP", ChartWindowClass(), &created);
  EXPECT_TRUE(created);
  EXPECT_NE(a, b);
  EXPECT_NE(a->objectName(), b->objectName());
  EXPECT_EQ(frame->OpenWindows.size(), 2u);
}

TEST_F(MainFrameTest, TheClassIsNotComparedAndTheLastMatchWins) {
  TTestWindow* report = Open("Report");
  bool created = true;
  EXPECT_EQ(Open("Report", OtherWindowClass(), &created), report);
  EXPECT_FALSE(created);

  TTestWindow* later = Open("Later");
  later->title = "report";  // two windows now answer to the caption
  EXPECT_EQ(Open("REPORT", OtherWindowClass(), &created), later);
  EXPECT_EQ(frame->SelectedRow(), 1);
}

TEST_F(MainFrameTest, FrameObservesItsChildrenAndForgetsThemWhenTheyClose) {
  TTestWindow* a = Open("A");
  TTestWindow* b = Open("B");
  ASSERT_EQ(a->Observers().size(), 1u);
  EXPECT_EQ(a->Observers()[0], static_cast<IObserver*>(frame.get()));
  QMdiSubWindow* sub = static_cast<QMdiSubWindow*>(b->parentWidget());
  sub->close();
  Drain();
  ASSERT_EQ(frame->OpenWindows.size(), 1u);
  EXPECT_EQ(frame->OpenWindows[0]->Form, a);
}

TEST_F(MainFrameTest, ClosingAMiddleWindowSelectsTheWindowTakingItsRow) {
  TTestWindow* a = Open("A");
  TTestWindow* b = Open("B");
  TTestWindow* c = Open("C");
  frame->SelectRow(1);
  b->pageEvents.clear();
  c->pageEvents.clear();
  static_cast<QMdiSubWindow*>(b->parentWidget())->close();
  Drain();
  EXPECT_EQ(b->pageEvents, (std::vector<std::string>{"hidden"}));
  EXPECT_EQ(frame->SelectedRow(), 1);
  EXPECT_EQ(frame->CurrentWindow, c);
  ASSERT_FALSE(c->pageEvents.empty());
  EXPECT_EQ(c->pageEvents.back(), "shown");
  EXPECT_EQ(frame->ClientArea()->activeSubWindow()->widget(), c);
  (void)a;
}

TEST_F(MainFrameTest, ClosingTheLastWindowHidesTheSubMenuBar) {
  TTestWindow* a = Open("A");
  a->toolbar = std::make_unique<QToolBar>();
  a->toolbar->addAction("One");
  a->toolbar->addAction("Two");
  frame->RebuildChildToolbar();
  EXPECT_FALSE(frame->SubMenuBar()->isHidden());
  EXPECT_EQ(frame->MergedToolbar, a->toolbar.get());
  EXPECT_TRUE(frame->SubMenuBar()->actions().front()->isVisible());

  static_cast<QMdiSubWindow*>(a->parentWidget())->close();
  Drain();
  EXPECT_TRUE(frame->OpenWindows.empty());
  EXPECT_TRUE(frame->SubMenuBar()->isHidden());
  EXPECT_EQ(frame->MergedToolbar, nullptr);
  EXPECT_EQ(frame->CurrentWindow, nullptr);
  EXPECT_TRUE(frame->SubMenuBar()->actions().empty());
}

// A bar shows in one place: the frame's bar, with its controls, while its
// window is active, also one the window lays out itself; when another
// window comes, the controls go back in their order.
TEST_F(MainFrameTest, AWindowsBarShowsInOnePlaceWithItsControls) {
  // The sub-menu bar on a row of its own, as the program sets up its bars.
  frame->insertToolBarBreak(frame->SubMenuBar());
  TTestWindow* a = Open("A");
  a->toolbar = std::make_unique<QToolBar>();
  a->toolbar->addAction("One");
  auto* box = new QCheckBox("Box");
  a->toolbar->addWidget(box);
  a->toolbar->addAction("Two");
  TTestWindow* b = Open("B");
  b->toolbar = std::make_unique<QToolBar>(b);
  (new QVBoxLayout(b))->addWidget(b->toolbar.get());
  b->toolbar->addAction("Three");
  auto order = [](QToolBar* bar) {
    QStringList out;
    for (QAction* x : bar->actions()) out << (qobject_cast<QWidgetAction*>(x) ? QString("[box]") : x->text());
    return out;
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    frame->SelectRow(0);
    Drain();
    EXPECT_EQ(frame->MergedToolbar, a->toolbar.get());
    EXPECT_EQ(order(frame->SubMenuBar()), QStringList({"One", "[box]", "Two"}));
    EXPECT_EQ(box->parentWidget(), frame->SubMenuBar());
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(a->toolbar->isVisible());
    frame->SelectRow(1);
    Drain();
    EXPECT_EQ(frame->MergedToolbar, b->toolbar.get());
    EXPECT_EQ(order(frame->SubMenuBar()), QStringList({"Three"}));
    EXPECT_EQ(box->parentWidget(), a->toolbar.get());
    EXPECT_EQ(order(a->toolbar.get()), QStringList({"One", "[box]", "Two"}));
    EXPECT_FALSE(b->toolbar->isVisible());
  }
}

TEST_F(MainFrameTest, OnlyTheFixedCodesAreBroadcastChildrenLastFirstThenTheSubject) {
  std::vector<std::string> order;
  TTestWindow* a = Open("A");
  TTestWindow* b = Open("B");
  a->log = &order;
  b->log = &order;
  RecordingObserver listener("subject", &order);
  frame->AttachObserver(&listener);

  struct Case {
    std::int32_t code;
    bool broadcast;
  };
  const Case cases[] = {{10, true},  {12, true},  {13, false}, {25, true},  {43, false}, {62, true},
                        {73, false}, {110, false}, {111, false}, {160, true}, {191, false}, {199, true},
                        {251, false}, {255, true}, {256, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    order.clear();
    frame->NotifyWindows(c.code, "text");
    if (c.broadcast)
      EXPECT_EQ(order, (std::vector<std::string>{"B", "A", "subject"}));
    else
      EXPECT_TRUE(order.empty());
  }
  frame->DataWindowVisible = true;
  order.clear();
  frame->Update(80, "");
  EXPECT_FALSE(frame->DataWindowVisible);
  EXPECT_EQ(order.size(), 3u);
  frame->NotifyWindows(81, "");
  EXPECT_TRUE(frame->DataWindowVisible);
  frame->DetachObserver(&listener);
}

TEST_F(MainFrameTest, CancelKeepsEverythingOpen) {
  TTestWindow* a = Open("A");
  a->modified = true;
  dialogs.Answer(mrCancel);
  EXPECT_FALSE(frame->close());
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "One or more open windows have changed.\rDo you want to save these changes?");
  EXPECT_EQ(dialogs.shown[0].buttons, (TMsgDlgButtons{mbYes, mbNo, mbCancel}));
  EXPECT_EQ(frame->OpenWindows.size(), 1u);
  EXPECT_FALSE(frame->Closing);
  EXPECT_EQ(TGlobalFunctions::GetCloseSaveMode(), 0);
}

TEST_F(MainFrameTest, AnsweringNoClosesAllWithoutFurtherQuestions) {
  TTestWindow* a = Open("A");
  Open("B");
  TTestWindow* c = Open("C");
  a->modified = c->modified = true;
  dialogs.Answer(mrNo);
  EXPECT_TRUE(frame->close());
  Drain();
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_TRUE(frame->OpenWindows.empty());
  EXPECT_TRUE(frame->Closing);
  EXPECT_EQ(TGlobalFunctions::GetCloseSaveMode(), 2);
}

TEST_F(MainFrameTest, AnsweringYesBringsTheLastChangedWindowForwardAndEachAsksForItself) {
  TTestWindow* a = Open("A");
  TTestWindow* b = Open("B");
  Open("C");
  a->modified = b->modified = true;
  frame->SelectRow(0);
  dialogs.Answer(mrYes);
  dialogs.Answer(mrNo);
  dialogs.Answer(mrNo);
  EXPECT_TRUE(frame->close());
  ASSERT_EQ(dialogs.shown.size(), 3u);
  EXPECT_EQ(dialogs.shown[1].text, "Save changes to B?");  // brought to the front, asked first
  EXPECT_EQ(dialogs.shown[2].text, "Save changes to A?");
  EXPECT_TRUE(frame->Closing);
}

TEST_F(MainFrameTest, AWindowThatCancelsItsOwnQuestionKeepsTheFrameOpen) {
  TTestWindow* a = Open("A");
  a->modified = true;
  dialogs.Answer(mrYes);
  dialogs.Answer(mrCancel);
  EXPECT_FALSE(frame->close());
  EXPECT_FALSE(frame->Closing);
  EXPECT_EQ(frame->OpenWindows.size(), 1u);
}

TEST_F(MainFrameTest, Message701ClosesWithoutAnySavePrompt) {
  TTestWindow* a = Open("A");
  TTestWindow* b = Open("B");
  a->modified = b->modified = true;
  TfrmMain::PostMessage(kMsgCloseWithoutPrompt);
  EXPECT_EQ(TMainThreadDispatcher::Instance().ProcessPending(), 1);
  Drain();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(frame->CloseWithoutPrompt);
  EXPECT_TRUE(frame->Closing);
  EXPECT_FALSE(frame->isVisible());
  EXPECT_TRUE(frame->OpenWindows.empty());
}

TEST_F(MainFrameTest, Message701AnswersAnOpenQuestionWithCancel) {
  // A question left open by the start-up (a modal box) must not keep the program alive.
  QDialog question(frame.get());
  int result = -1;
  QTimer::singleShot(0, [&] {
    TfrmMain::PostMessage(kMsgCloseWithoutPrompt);
    TMainThreadDispatcher::Instance().ProcessPending();
  });
  result = question.exec();
  Drain();
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_TRUE(frame->Closing);
  EXPECT_FALSE(frame->isVisible());
}

// A close request as the window manager sends it (its close button).
bool UserCloses(QWidget& w) {
  QCloseEvent e;
  QSpontaneKeyEvent::setSpontaneous(&e);
  // Straight to the application's dispatch: sendEvent would clear the mark.
  qApp->notify(&w, &e);
  return e.isAccepted();
}

TEST_F(MainFrameTest, TheUserCannotCloseTheFrameUntilTheSplashHandsOver) {
  frame->setEnabled(false);  // as created, during the splash
  EXPECT_FALSE(UserCloses(*frame));
  EXPECT_FALSE(frame->Closing);
  EXPECT_TRUE(frame->isVisible());
  // The hand-over enables it: now the close button works.
  frame->setEnabled(true);
  EXPECT_TRUE(UserCloses(*frame));
  EXPECT_TRUE(frame->Closing);
}

TEST_F(MainFrameTest, TheProgramsOwnCloseWorksDuringTheStartUp) {
  // Message 701 (or the splash's own close path) still closes a disabled frame.
  frame->setEnabled(false);
  TfrmMain::PostMessage(kMsgCloseWithoutPrompt);
  EXPECT_EQ(TMainThreadDispatcher::Instance().ProcessPending(), 1);
  Drain();
  EXPECT_TRUE(frame->Closing);
  EXPECT_FALSE(frame->isVisible());
}

TEST_F(MainFrameTest, Message700WaitsForTheStartUpToEnd) {
  int downloads = 0;
  bool startingSeen = true;
  frame->OnDownloadData = [&] {
    ++downloads;
    startingSeen = frame->Starting;
  };
  frame->Starting = true;
  QTimer::singleShot(150, frame.get(), [this] { frame->PostStart(); });
  frame->HandleMessage(kMsgStartDataUpdate);
  EXPECT_EQ(downloads, 1);
  EXPECT_FALSE(startingSeen);

  // A start-up that never ends is waited for no longer than the limit.
  frame->Starting = true;
  frame->StartupWaitLimitMs = 100;
  QElapsedTimer t;
  t.start();
  frame->HandleMessage(kMsgStartDataUpdate);
  EXPECT_EQ(downloads, 2);
  EXPECT_GE(t.elapsed(), 100);
  EXPECT_LT(t.elapsed(), 30000);  // bounded (the default limit is a minute)
}

TEST_F(MainFrameTest, CommandsRecordTheirActivityBeforeActing) {
  std::vector<std::string> events;
  struct Recorder : IFeatureUsageController {
    std::vector<std::string>* events;
    void RecordFeatureUsage(std::int32_t a) override { events->push_back("usage " + std::to_string(a)); }
  };
  NeighbourServices().UsageFactory = [&](const std::string&, std::int32_t, const std::string&) {
    auto r = std::make_unique<Recorder>();
    r->events = &events;
    return r;
  };
  FreeUsageController();
  auto* action = new QAction("Portfolio Manager", frame.get());
  frame->BindCommand(action, 49, [&] { events.push_back("command"); });
  action->trigger();
  frame->RunCommand(86, [&] { events.push_back("chart"); });
  EXPECT_EQ(events, (std::vector<std::string>{"usage 49", "command", "usage 86", "chart"}));

  // A controller that fails does not stop the command.
  NeighbourServices().UsageFactory = [](const std::string&, std::int32_t, const std::string&)
      -> std::unique_ptr<IFeatureUsageController> { throw std::runtime_error("no usage"); };
  FreeUsageController();
  events.clear();
  action->trigger();
  EXPECT_EQ(events, (std::vector<std::string>{"command"}));
  NeighbourServices().UsageFactory = nullptr;
  FreeUsageController();
}

TEST_F(MainFrameTest, StatusKinds) {
  std::size_t before = GlobalProperties()->StatusMessages.size();
  frame->ShowStatus(0, "Download complete");
  std::string panel = frame->StatusPanel(1)->text().toStdString();
  EXPECT_EQ(panel.rfind("Download complete ", 0), 0u);
  EXPECT_EQ(panel.size(), std::string("Download complete HH:MM:SS").size());
  EXPECT_EQ(GlobalProperties()->StatusMessages.size(), before + 1);
  frame->ShowStatus(1, "plain");
  EXPECT_EQ(frame->StatusPanel(1)->text(), "plain");
  frame->ShowStatus(4, "Online");
  EXPECT_EQ(frame->StatusPanel(2)->text(), "Online");
  frame->ShowStatus(2, "ignored");
  EXPECT_EQ(frame->StatusPanel(1)->text(), "plain");
  frame->Closing = true;
  frame->ShowStatus(1, "late");
  EXPECT_EQ(frame->StatusPanel(1)->text(), "plain");
  frame->Closing = false;
}

// The message panel takes the width the hint and state panels leave, so that
// on a screen 1024 wide the longest message the program shows fits with its time.
TEST_F(MainFrameTest, TheMessagePanelTakesTheRoomLeft) {
  QApplication::processEvents();
  QLabel* panel = frame->StatusPanel(1);
  const int left = frame->statusBar()->width() - frame->StatusPanel(0)->width() - frame->StatusPanel(2)->width();
  EXPECT_GE(panel->width(), left - 24);
  frame->ShowStatus(0, "Data on demand needs a login at the data service: enter it in File > Settings > "
                       "Data Providers.");
  EXPECT_EQ(panel->toolTip(), panel->text());
  // The room a frame 1024 wide leaves it.
  EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()), 1024 - 350 - 24 - (panel->width() - panel->contentsRect().width()));
}

TEST_F(MainFrameTest, UpdatesNestThroughThePaintingLock) {
  frame->BeginUpdate();
  frame->BeginUpdate();
  EXPECT_TRUE(frame->Updating);
  EXPECT_FALSE(frame->updatesEnabled());
  frame->EndUpdate();
  EXPECT_TRUE(frame->Updating);
  EXPECT_FALSE(frame->updatesEnabled());
  frame->EndUpdate();
  EXPECT_FALSE(frame->Updating);
  EXPECT_TRUE(frame->updatesEnabled());
  frame->UnlockPainting();  // an extra unlock does no harm
  EXPECT_EQ(frame->PaintLockCount, 0);
}

TEST_F(MainFrameTest, AWindowThatFailsToOpenLeavesTheFrameUsable) {
  TFormClass broken{"TfrmBroken", [](QWidget*) -> TSimpleSubjectForm* { throw Exception("cannot open"); }};
  bool created = true;
  EXPECT_THROW(frame->OpenChildFormEx(broken, true, "Broken", created), Exception);
  EXPECT_FALSE(created);
  EXPECT_FALSE(frame->Opening);
  EXPECT_FALSE(frame->Updating);
  EXPECT_EQ(frame->PaintLockCount, 0);
  EXPECT_TRUE(frame->updatesEnabled());
}

TEST_F(MainFrameTest, LayoutIsStoredUnderTheFramesName) {
  frame->LoadLayout();  // no entry yet: the defaults stay
  EXPECT_EQ(frame->PageMonitorWidth, 126);
  EXPECT_TRUE(frame->PageMonitorVisible);
  frame->PageMonitorWidth = 200;
  frame->ControlBottomHeight = 77;
  frame->AccessPageByKind[tabChart] = atDrawingTools;
  frame->AccessPageByKind[tabBrokingAccountView] = atSorvane;
  frame->SetPageMonitorVisible(false);
  frame->SaveLayout();

  TfrmMain other(program.Path().string() + "/");
  other.LoadLayout();
  EXPECT_EQ(other.PageMonitorWidth, 200);
  EXPECT_EQ(other.ControlBottomHeight, 77);
  EXPECT_FALSE(other.PageMonitorVisible);
  EXPECT_EQ(other.AccessPageByKind[tabChart], atDrawingTools);
  EXPECT_EQ(other.AccessPageByKind[tabBrokingAccountView], atSorvane);
  EXPECT_EQ(other.AccessPageByKind[tabPortfolio], atRemoteAction);
}

TEST_F(MainFrameTest, PostStartRunsOnce) {
  int runs = 0;
  frame->OnPostStart = [&](TfrmMain&) { ++runs; };
  frame->PostStart();
  frame->Starting = true;
  frame->PostStart();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(frame->Starting);
  EXPECT_FALSE(frame->FirstStart);
}

}  // namespace
}  // namespace mivo::test

#include "platform/SingleInstance.h"
#include "shell/forms/ProgramMain.h"

namespace mivo::test {
namespace {

TEST(EntryDataModules, MainFirstThenSymbolsAndAFailureEndsWithTheFixedMessage) {
  TempDir lock;
  ASSERT_TRUE(platform::InstanceMutex().Create("Mivo Desk Entry Test", lock.Path()));
  DialogRecorder dialogs;
  std::vector<std::string> made;
  DataModuleFactories().CreateMain = [&] { made.push_back("main"); };
  DataModuleFactories().CreateSymbols = [&] { made.push_back("symbols"); };
  EXPECT_TRUE(CreateDataModules());
  EXPECT_EQ(made, (std::vector<std::string>{"main", "symbols"}));
  EXPECT_TRUE(platform::InstanceMutex().IsOwner());

  DataModuleFactories().CreateSymbols = [] { throw Exception("Cannot open SYMBOLS"); };
  EXPECT_FALSE(CreateDataModules());
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            "Error during Database Initialisation. Application will now Terminate.\rError : Cannot open SYMBOLS.");
  EXPECT_EQ(dialogs.shown[0].type, mtError);
  EXPECT_FALSE(platform::InstanceMutex().HasHandle());
  platform::TInstanceMutex again;
  EXPECT_TRUE(again.Create("Mivo Desk Entry Test", lock.Path()) && again.IsOwner());
  DataModuleFactories() = TDataModuleFactories{};
}

}  // namespace
}  // namespace mivo::test
