#include <QGuiApplication>
#include <QScreen>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/qt/FileDialogs.h"

#include "settings/FeatureUsage.h"
#include "shell/forms/ActionInProgressForm.h"
#include "shell/forms/GlobalForms.h"
#include "tests/shell/ShellFormsFixture.h"
#include "tests/shell/UsageRecording.h"
#include "tests/support/SeamGuard.h"

namespace mivo::test {
namespace {

// A window the openers can hand things to; it records what it got.
class TOpenedWindow : public TTestWindow, public IOpenedWindow {
public:
  explicit TOpenedWindow(QWidget* owner) : TTestWindow(owner) {}
  void SetSymbol(const TSymbolRec& r) override { calls.push_back("symbol " + r.Symbol); }
  void LoadFile(const std::string& name, const std::string& file) override {
    calls.push_back("load " + name + " " + file);
    if (failLoad) throw std::runtime_error("cannot load");
  }
  void SetName(const std::string& name) override { calls.push_back("name " + name); }
  void SetOption(const std::string& option, int value) override {
    calls.push_back(option + "=" + std::to_string(value));
  }
  void RefreshWindow() override { calls.push_back("refresh"); }
  std::vector<std::string> calls;
  static inline bool failLoad = false;
};

class WindowOpenersTest : public MainFrameTest {
protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    RecordUsageInto(usage);
    for (const char* c : {"Scanner", "SystemStops", "Split Screen", "Volatility", "Chart", "Quote List", "Trade Finder"}) {
      TGlobalForms::RegisterWindowClass(c, std::string(c) == "Chart"
                                               ? FormClassOf<TOpenedWindow>(kChartFormClassName)
                                               : FormClassOf<TOpenedWindow>(std::string("Tfrm") + c));
    }
  }
  void TearDown() override {
    for (const char* c : {"Scanner", "SystemStops", "Split Screen", "Volatility", "Chart", "Quote List", "Trade Finder"})
      TGlobalForms::UnregisterWindowClass(c);
    TGlobalForms::FreeFloatingWindows();
    NeighbourServices().UsageFactory = nullptr;
    FreeUsageController();
    MainFrameTest::TearDown();
  }
  static TOpenedWindow* Opened(TSimpleSubjectForm* f) { return dynamic_cast<TOpenedWindow*>(f); }
  std::vector<std::int32_t> usage;
};

TEST_F(WindowOpenersTest, OpenersRecordTheActivityAndReuseWindowsByCaption) {
  TOpenedWindow* first = Opened(TGlobalForms::OpenScannerFile("Breakout.scn", true, false));
  ASSERT_NE(first, nullptr);
  first->title = "Scanner - Breakout.scn";
  EXPECT_EQ(first->calls, (std::vector<std::string>{"LocalScan=1", "load Breakout Breakout.scn", "CriteriaOnly=0"}));
  // Captions compare ignoring case; the window that is open comes forward unchanged.
  TOpenedWindow* again = Opened(TGlobalForms::OpenScannerFile("BREAKOUT.SCN", false, true));
  EXPECT_EQ(again, first);
  EXPECT_EQ(first->calls.size(), 3u);
  EXPECT_EQ(usage, (std::vector<std::int32_t>{71, 71}));
  EXPECT_EQ(frame->OpenWindows.size(), 1u);

  TOpenedWindow* stop = Opened(TGlobalForms::OpenSystemStop("Trailing", "trail.sst", 2, true));
  stop->title = "System Stop - Trailing";
  EXPECT_EQ(Opened(TGlobalForms::OpenSystemStop("trailing", "other.sst", 1, false)), stop);
  EXPECT_EQ(stop->calls, (std::vector<std::string>{"Kind=2", "Flag=1", "load Trailing trail.sst"}));
  EXPECT_EQ(usage.back(), 100);
  EXPECT_FALSE(frame->Updating);
}

TEST_F(WindowOpenersTest, ChartWindowsAreAlwaysNewAndOpenChildFormHandsTheSubjectEveryTime) {
  auto* a = Opened(TGlobalForms::OpenChartFile("a.mcf", "BHP"));
  auto* b = Opened(TGlobalForms::OpenChartFile("a.mcf", "BHP"));
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(usage, (std::vector<std::int32_t>{86, 86}));

  TSymbolRec bhp;
  bhp.Symbol = "BHP";
  bhp.Exchange = "ASX";
  bhp.Occurrence = 1;
  auto* vol = Opened(TGlobalForms::OpenVolatilityChart(bhp));
  ASSERT_NE(vol, nullptr);
  vol->title = "Volatility Chart";
  EXPECT_EQ(Opened(TGlobalForms::OpenVolatilityChart(bhp)), vol);
  EXPECT_EQ(vol->calls, (std::vector<std::string>{"symbol BHP", "symbol BHP"}));
  TSymbolRec invalid;  // no exchange: not handed over
  TGlobalForms::OpenVolatilityChart(invalid);
  EXPECT_EQ(vol->calls.size(), 2u);

  auto* finder = Opened(TGlobalForms::OpenTradeScanFile(bhp, "Trade Scans/spreads.trs", true));
  ASSERT_NE(finder, nullptr);
  EXPECT_EQ(finder->calls, (std::vector<std::string>{"Mode=1", "load spreads Trade Scans/spreads.trs", "Flag=1",
                                                     "symbol BHP"}));
}

TEST_F(WindowOpenersTest, PaintingResumesWhenTheWindowFailsAndUnknownClassesOpenNothing) {
  // A document that fails to load is named with what is wrong; its window goes.
  TOpenedWindow::failLoad = true;
  const std::size_t before = frame->OpenWindows.size();
  EXPECT_EQ(TGlobalForms::OpenScannerResults("x.scn"), nullptr);
  TOpenedWindow::failLoad = false;
  Drain();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "x.scn could not be opened.\rcannot load.");
  EXPECT_EQ(dialogs.shown[0].type, mtError);
  EXPECT_EQ(frame->OpenWindows.size(), before);
  EXPECT_FALSE(frame->Updating);
  EXPECT_EQ(frame->PaintLockCount, 0);

  bool created = true;
  EXPECT_EQ(TGlobalForms::OpenWindow(5, "No Such Window", "x", TGlobalForms::okOpenEx, {}, &created), nullptr);
  EXPECT_FALSE(created);
  EXPECT_EQ(TGlobalForms::OpenWarrantScanner(), nullptr);
}

TEST_F(WindowOpenersTest, RemoteActionsWindowShowsTheRouterLogAndHidesWhenClosed) {
  TRemoteActionTexts texts{"Prices", "Provider", "BHP.ASX", "daily"};
  frame->AddRemoteAction(2, 7, texts, 2, nullptr);
  TGlobalForms::ShowRemoteActions();
  TfrmActionInProgress* w = TGlobalForms::ActionInProgress();
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(frame->RemoteActionShown());
  EXPECT_EQ(w->CloseCode, 155);
  ASSERT_EQ(w->ActionList()->topLevelItemCount(), 1);
  EXPECT_EQ(w->ActionList()->topLevelItem(0)->text(1).toStdString(), "Provider");
  EXPECT_EQ(w->ActionList()->topLevelItem(0)->text(2).toStdString(), "BHP.ASX");
  EXPECT_TRUE(w->ActionList()->topLevelItem(0)->text(4).isEmpty());  // no end while it runs
  EXPECT_EQ(w->windowTitle().toStdString(), "[Provider] BHP.ASX");
  frame->AddRemoteAction(3, 7, {}, 1, nullptr);
  EXPECT_FALSE(w->ActionList()->topLevelItem(0)->text(4).isEmpty());
  EXPECT_EQ(w->windowTitle().toStdString(), "Complete");
  EXPECT_EQ(frame->RequestLog()->InProgressCount(), 0);

  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(TGlobalForms::ActionInProgress(), w);  // hidden, not destroyed
  EXPECT_FALSE(frame->RemoteActionShown());
}

TEST_F(WindowOpenersTest, StatusMessagesShowOnlyWhenThereAreAny) {
  std::vector<std::pair<std::string, std::string>> shown;
  TSeamGuard saved(TGlobalForms::DisplayStrings,
                   [&](const std::string& c, const std::string& t) { shown.push_back({c, t}); });
  std::vector<std::string>& messages = GlobalProperties()->StatusMessages;
  TSeamGuard before(messages);
  messages.clear();
  TGlobalForms::ShowStatusMessages();
  EXPECT_TRUE(shown.empty());
  messages = {"10:00:01 Connected", "10:00:05 Prices updated"};
  TGlobalForms::ShowStatusMessages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, "Status Messages");
  EXPECT_EQ(shown[0].second, "10:00:01 Connected\n10:00:05 Prices updated");
}

TEST_F(WindowOpenersTest, FileChoosersStartBesideTheProgramAndOpenTheChosenScan) {
  std::vector<platform::TFileDialogRequest> asked;
  std::string answer;
  auto previous = platform::SetFileDialogHandler([&](const platform::TFileDialogRequest& r) {
    asked.push_back(r);
    platform::TFileDialogAnswer a;
    a.accepted = !answer.empty();
    if (a.accepted) a.files = {answer};
    return a;
  });
  const std::string programFolder = frame->ProgramFolder();
  EXPECT_EQ(TGlobalForms::NewTradeScan(), nullptr);  // cancelled
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, "Select a file...");
  EXPECT_EQ(asked[0].initialDir, programFolder + "Trade Scans/");
  EXPECT_EQ(asked[0].filter, "Trade Scan (*.trs)|*.trs");
  EXPECT_TRUE(std::filesystem::is_directory(programFolder + "Trade Scans"));

  answer = programFolder + "Trade Scans/calls.trs";
  EXPECT_EQ(TGlobalForms::SelectAndOpenTradeScan(TSymbolRec()), nullptr);  // no such file
  { std::ofstream(answer) << "scan"; }
  TSymbolRec bhp;
  bhp.Symbol = "BHP";
  bhp.Exchange = "ASX";
  bhp.Occurrence = 1;
  auto* finder = Opened(TGlobalForms::SelectAndOpenTradeScan(bhp));
  ASSERT_NE(finder, nullptr);
  EXPECT_EQ(finder->calls.back(), "symbol BHP");
  EXPECT_EQ(usage, (std::vector<std::int32_t>{106, 106, 106}));

  // A file where the folder should be: the dialog starts in the program folder.
  { std::ofstream(programFolder + "Quote Lists") << "in the way"; }
  answer.clear();
  EXPECT_EQ(TGlobalForms::SelectAndOpenWatchList(), nullptr);
  EXPECT_EQ(asked.back().initialDir, programFolder);
  EXPECT_EQ(asked.back().filter, "Quote Lists (*.mql)|*.mql");
  EXPECT_EQ(usage.back(), 89);
  platform::SetFileDialogHandler(previous);
}

TEST(WindowOpenersNoFrame, NotifyAndRemoteActionsNeedTheMainForm) {
  ASSERT_EQ(TGlobalForms::MainForm(), nullptr);
  TGlobalForms::Notify(3, "x");
  TGlobalForms::ShowRemoteActions();
  EXPECT_EQ(TGlobalForms::OpenScannerFile("a", false, false), nullptr);
}

TEST(KeepFormOnScreen, MovesWindowsBackOntoTheScreen) {
  const QRect s = QGuiApplication::primaryScreen()->geometry();
  struct Case {
    QRect given;
    QPoint want;
  } cases[] = {
      {QRect(10, -50, 100, 80), QPoint(10, 0)},
      {QRect(10, s.height() + 5, 100, 80), QPoint(10, s.height() - 80)},
      {QRect(-150, 20, 100, 80), QPoint(0, 20)},
      {QRect(s.width() + 1, 20, 100, 80), QPoint(s.width() - 100, 20)},
      {QRect(-50, 20, 100, 80), QPoint(-50, 20)},  // partly visible stays
  };
  for (const Case& c : cases) {
    QWidget w(nullptr, Qt::Tool);
    w.setGeometry(c.given);
    TGlobalForms::KeepFormOnScreen(&w);
    EXPECT_EQ(w.pos(), c.want) << c.given.x() << "," << c.given.y();
  }
}

}  // namespace
}  // namespace mivo::test
