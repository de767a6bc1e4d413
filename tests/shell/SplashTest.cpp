#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/SingleInstance.h"
#include "platform/dbase/DbfTable.h"
#include "database/MainDataModule.h"
#include "database/MivoDatabaseUtil.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/forms/SplashForm.h"
#include "tests/shell/ShellFormsFixture.h"
#include "tests/support/EventLoop.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

// Steps that record what the start-up asks of them and take no time.
class TFakeSteps : public TSplashSteps {
public:
  explicit TFakeSteps(std::vector<std::string>* log) : log_(log) {}
  void CheckClientDatabase(const std::string& v, bool rebuild) override {
    Log("check " + v + (rebuild ? " rebuild" : ""));
    if (clientError) clientError();
  }
  bool ClientDatabaseStructure() override { return structure; }
  void SetClientDatabaseStructure(bool v) override { Log(std::string("structure ") + (v ? "true" : "false")); }
  bool IsSymbolsTableInUse() override {
    Log("in use?");
    return inUse;
  }
  void OpenDefaultDatabase() override {
    Log("default database");
    if (symbolsError) symbolsError();
  }
  void ClearTickData() override { Log("clear ticks"); }
  bool HasDefaultDatabase() override { return hasDefault; }
  bool ScanDirectories(const std::function<void(const std::string&)>& progress) override {
    Log("scan");
    progress("Folder A");
    if (scanError) throw std::runtime_error("scan failed");
    return true;
  }
  void SetUpgradeProgress(std::function<void(const std::string&)> p) override {
    Log(p ? "progress on" : "progress off");
  }
  bool AnyDirectoryNeedsUpgrade() override { return needsUpgrade; }
  bool HasSpaceForUpgrade() override { return space; }
  bool UpgradeDirectoriesWithProgress() override {
    Log("upgrade");
    if (duringUpgrade) duringUpgrade();
    return upgradeOk;
  }
  int ConfiguredDatabaseCount() override { return databases; }
  bool EnsureFundamentalDatabase() override {
    Log("ensure fundamentals");
    return true;
  }
  void ApplyFundamentalUpdates(QLabel* label) override {
    Log(label && label->objectName() == "lblStatus" ? "fundamental updates" : "fundamental updates?");
  }
  void Halt() override { Log("halt"); }

  std::function<void()> clientError, symbolsError, duringUpgrade;
  bool structure = true, inUse = false, hasDefault = false, scanError = false, needsUpgrade = false, space = true,
       upgradeOk = true;
  int databases = 0;

private:
  void Log(const std::string& s) { log_->push_back(s); }
  std::vector<std::string>* log_;
};

class SplashTest : public MainFrameTest {
protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    frame->setEnabled(false);
    ASSERT_TRUE(platform::InstanceMutex().Create("Mivo Desk Splash Test", lockDir.Path()));
    ASSERT_TRUE(platform::InstanceMutex().IsOwner());
  }
  void TearDown() override {
    platform::CloseInstanceMutex();
    MainFrameTest::TearDown();
  }
  TfrmSplash* MakeSplash(TSplashTiming timing = Fast()) {
    auto s = std::make_unique<TFakeSteps>(&log);
    steps = s.get();
    auto* splash = new TfrmSplash(std::move(s), timing);
    guard = splash;
    return splash;
  }
  static TSplashTiming Fast() {
    TSplashTiming t;
    t.CloseDelayMs = 5;
    t.StepMinimumMs = 40;
    t.MainFormWaitMs = 50;
    return t;
  }
  bool LockReleased() {
    platform::TInstanceMutex other;
    return other.Create("Mivo Desk Splash Test", lockDir.Path()) && other.IsOwner();
  }
  std::vector<std::string> log;
  TFakeSteps* steps = nullptr;
  QPointer<TfrmSplash> guard;
  TempDir lockDir;
};

TEST_F(SplashTest, StepsRunInOrderEachHeldAndHandOverToTheMainWindow) {
  TfrmSplash* splash = MakeSplash();
  steps->hasDefault = true;
  steps->databases = 1;
  splash->show();
  EXPECT_TRUE(splash->tmrClose->isActive());
  EXPECT_TRUE(splash->tmrOntop->isActive());
  EXPECT_FALSE(splash->tmrStatus->isActive());
  Until([&] { return guard.isNull(); }, std::chrono::seconds(60), kQtEvents);
  ASSERT_FALSE(guard);  // closed and freed itself

  EXPECT_EQ(log, (std::vector<std::string>{"check 1.0.0.1 rebuild", "structure false", "in use?", "default database",
                                           "clear ticks", "scan", "progress on", "progress off",
                                           "ensure fundamentals", "fundamental updates"}));
  EXPECT_TRUE(frame->isEnabled());
  EXPECT_FALSE(frame->FirstStart);
  EXPECT_FALSE(frame->Starting);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(platform::InstanceMutex().IsOwner());
}

TEST_F(SplashTest, TheDisabledSplashStillShowsItsPictureInColour) {
  TfrmSplash* splash = MakeSplash();
  // Activated, the splash disables itself so that it never takes input.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(splash, &activate);
  EXPECT_FALSE(splash->isEnabled());
  auto* picture = splash->findChild<QLabel*>("imgDesktop");
  ASSERT_NE(picture, nullptr);
  const QImage drawn = picture->grab().toImage();
  const QImage source = picture->pixmap().toImage();
  ASSERT_FALSE(drawn.isNull());
  if (const char* keep = std::getenv("MIVO_PICTURES_DIR")) drawn.save(QString(keep) + "/splash-disabled.png");
  // The picture as painted, not a greyed copy: the same colours, and blue.
  for (const QPoint at : {QPoint(10, 10), QPoint(360, 130), QPoint(700, 250)}) {
    EXPECT_EQ(drawn.pixelColor(at).rgb(), source.pixelColor(at).rgb()) << at.x() << "," << at.y();
    EXPECT_GT(drawn.pixelColor(at).blue(), drawn.pixelColor(at).red() + 20) << at.x() << "," << at.y();
  }
  delete splash;
}

TEST_F(SplashTest, StepTextsAndMinimumTimes) {
  TfrmSplash* splash = MakeSplash();
  splash->tmrCloseTimer();
  const auto& r = splash->StepRecords();
  ASSERT_EQ(r.size(), 5u);
  const char* texts[] = {"Initialising Client Database", "Initialising Symbols Database",
                         "Loading Symbol Database: ", "Loading Symbol Tree", "Updating Fundamental Database"};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r[i].Text, texts[i]);
    if (i < 4) {
      EXPECT_GE(r[i].EndMs - r[i].StartMs, 40);
    }
    if (i > 0) {
      EXPECT_GE(r[i].StartMs, r[i - 1].EndMs);
    }
  }
  // With no database configured the fundamentals are not touched.
  EXPECT_EQ(std::count(log.begin(), log.end(), "ensure fundamentals"), 0);
}

TEST_F(SplashTest, RealStepsLastAtLeast750Milliseconds) {
  TSplashTiming real;
  TfrmSplash* splash = MakeSplash(real);
  EXPECT_EQ(splash->tmrClose->interval(), 2500);
  EXPECT_EQ(splash->tmrStatus->interval(), 1500);
  EXPECT_EQ(splash->tmrOntop->interval(), 100);
  splash->tmrCloseTimer();
  const auto& r = splash->StepRecords();
  ASSERT_EQ(r.size(), 5u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_GE(r[i].EndMs - r[i].StartMs, 750) << r[i].Text;
  EXPECT_LT(r[4].EndMs - r[4].StartMs, 750);
}

struct FatalCase {
  const char* name;
  std::function<void(TFakeSteps&)> arrange;
  std::string message;
};

TEST_F(SplashTest, FailingDatabaseStepsShowTheirMessageReleaseTheLockAndHalt) {
  const std::string closeDown = "\r\nThe Application will now close down. Please contact Technical Support.";
  const FatalCase cases[] = {
      {"client version",
       [](TFakeSteps& s) { s.clientError = [] { throw EVersionError("MIVO Package 3301: (Version 9) - Expecting (Version 1.0.0.1)"); }; },
       "MIVO Package 3301: (Version 9) - Expecting (Version 1.0.0.1)" + closeDown},
      {"client other", [](TFakeSteps& s) { s.clientError = [] { throw std::runtime_error("disk"); }; },
       "Error occurred during Client Database initialisation" + closeDown},
      {"symbols other", [](TFakeSteps& s) { s.symbolsError = [] { throw Exception("Table SYMBOLS is damaged"); }; },
       "Table SYMBOLS is damaged Error occurred during Symbols Database initialisation" + closeDown},
      {"symbols version", [](TFakeSteps& s) { s.symbolsError = [] { throw EVersionError("bad version"); }; },
       "bad version" + closeDown},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(platform::InstanceMutex().Create("Mivo Desk Splash Test", lockDir.Path()));
    log.clear();
    dialogs.shown.clear();
    frame->setEnabled(false);
    TfrmSplash* splash = MakeSplash();
    c.arrange(*steps);
    splash->tmrCloseTimer();
    EXPECT_TRUE(splash->Halted());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, c.message);
    EXPECT_EQ(dialogs.shown[0].type, mtError);
    EXPECT_EQ(log.back(), "halt");
    EXPECT_TRUE(LockReleased());
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_TRUE(frame->FirstStart);  // the post-start routine never ran
    delete splash;
  }
}

TEST_F(SplashTest, WithoutAMainWindowTheStartUpEnds) {
  frame.reset();
  TfrmSplash* splash = MakeSplash();
  splash->tmrCloseTimer();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Unable to start the Application - was not initialised in critical time period.");
  EXPECT_TRUE(splash->Halted());
  EXPECT_TRUE(LockReleased());
  delete splash;
}

TEST_F(SplashTest, ASymbolsTableHeldElsewhereClosesTheMainWindowAfterTheRemainingSteps) {
  TfrmSplash* splash = MakeSplash();
  steps->inUse = true;
  splash->tmrCloseTimer();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            "Another application is accessing your default database.\rPlease close all other applications that may be "
            "accessing the Database.\r" +
                GlobalProperties()->ProductTitle + " will now close.");
  EXPECT_EQ(dialogs.shown[0].type, mtInformation);
  EXPECT_EQ(splash->StepRecords().size(), 5u);
  EXPECT_TRUE(frame->isVisible());
  Drain();
  EXPECT_FALSE(frame->isVisible());
  EXPECT_TRUE(frame->Closing);
}

TEST_F(SplashTest, LaterErrorsAreGatheredAndShownOnceAtTheEnd) {
  TfrmSplash* splash = MakeSplash();
  steps->hasDefault = true;
  steps->scanError = true;
  splash->tmrCloseTimer();
  EXPECT_FALSE(splash->Halted());
  EXPECT_EQ(splash->CollectedErrors(), "Error occurred loading symbols database");
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Error occurred loading symbols database");
  EXPECT_FALSE(frame->FirstStart);  // the post-start routine ran first
  EXPECT_TRUE(frame->isEnabled());
}

struct UpgradeCase {
  const char* name;
  bool space;
  int answer;
  bool ok;
  std::vector<std::string> texts;
  bool upgraded;
};

TEST_F(SplashTest, PriceDatabaseUpgradeQuestions) {
  const std::string noSpace =
      "Your Price Database needs upgrading, however you do not have enough disk space to complete the operation. The "
      "upgrade can be carried out at any time, however you must free some space on your database drive prior to the "
      "upgrade. Please contact support if you need assistance to do this.";
  const std::string ask =
      "Your Price Database needs upgrading. You can do this now or at a more convenient time in the future. Please "
      "note that this upgrade may take several minutes. Do you wish to upgrade now?";
  const std::string failed =
      "Database upgrade failed.\r\n An upgrade will be attempted next time the software starts. If the problem "
      "persists please contact support.";
  const UpgradeCase cases[] = {
      {"no space", false, mrOk, true, {noSpace}, false},
      {"declined", true, mrNo, true, {ask}, false},
      {"accepted", true, mrYes, true, {ask}, true},
      {"failed", true, mrYes, false, {ask, failed}, true},
  };
  for (const UpgradeCase& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    dialogs.shown.clear();
    dialogs.answers.clear();
    frame->FirstStart = true;
    TfrmSplash* splash = MakeSplash();
    steps->hasDefault = true;
    steps->needsUpgrade = true;
    steps->space = c.space;
    steps->upgradeOk = c.ok;
    dialogs.Answer(c.answer);
    splash->tmrCloseTimer();
    std::vector<std::string> texts;
    for (const auto& d : dialogs.shown) texts.push_back(d.text);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(std::count(log.begin(), log.end(), "upgrade"), c.upgraded ? 1 : 0);
    EXPECT_EQ(log[std::find(log.begin(), log.end(), "scan") - log.begin() + 1], "progress on");
    EXPECT_NE(std::find(log.begin(), log.end(), "progress off"), log.end());
  }
}

TEST_F(SplashTest, StatusDetailAndDots) {
  TfrmSplash* splash = MakeSplash();
  splash->SetStatusDetail("Loading NYSE");
  EXPECT_EQ(splash->lblStatus2->text(), "Loading NYSE");
  splash->tmrStatusTimer();
  splash->tmrStatusTimer();
  EXPECT_EQ(splash->lblStatus2->text(), "Loading NYSE. . ");
  EXPECT_EQ(splash->lblStatus->y(), 152);
  EXPECT_EQ(splash->pnlModules->pos(), QPoint(2, 139));
  EXPECT_EQ(splash->pnlModules->width(), 37 * 7 + 8 + 8 + 16);
  EXPECT_EQ(splash->lblStatus->x(), splash->pnlModules->geometry().right() + 1 + 2);
  delete splash;
}

// How the splash stood while each message box was up.
struct TSeenBox {
  std::string text;
  bool splashVisible;
  bool ontopTimerRunning;
  bool steppedAside;
};

struct AsideCase {
  const char* name;
  std::function<void(TFakeSteps&)> arrange;
  std::vector<std::string> texts;  // beginnings of the boxes' texts
  bool fatal;
};

TEST_F(SplashTest, TheSplashStepsAsideWhileAMessageBoxIsUp) {
  const AsideCase cases[] = {
      {"fatal database message", [](TFakeSteps& s) { s.clientError = [] { throw std::runtime_error("disk"); }; },
       {"Error occurred during Client Database initialisation"}, true},
      {"upgrade question",
       [](TFakeSteps& s) {
         s.hasDefault = s.needsUpgrade = true;
         s.upgradeOk = false;
       },
       {"Your Price Database needs upgrading.", "Database upgrade failed."}, false},
      {"gathered errors",
       [](TFakeSteps& s) {
         s.hasDefault = true;
         s.scanError = true;
       },
       {"Error occurred loading symbols database"}, false},
      {"a step's own message",
       [](TFakeSteps& s) { s.symbolsError = [] { ShowMessage("Your settings file was set aside"); }; },
       {"Your settings file was set aside"}, false},
      // Last: it closes the main window.
      {"another application", [](TFakeSteps& s) { s.inUse = true; }, {"Another application is accessing"}, false},
  };
  // The fixture's recorder answers; this hook in front of it notes how the
  // splash stood at each box. The splash puts itself in front of both.
  const TDialogHandler answer = SetDialogHandler({});
  std::vector<TSeenBox> seen;
  QPointer<TfrmSplash> splash;
  SetDialogHandler([&](const TDialogRequest& r) {
    seen.push_back({r.text, splash && splash->isVisible(), splash && splash->tmrOntop->isActive(),
                    splash && splash->SteppedAside()});
    return answer(r);
  });
  for (const AsideCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(platform::InstanceMutex().Create("Mivo Desk Splash Test", lockDir.Path()));
    frame->setEnabled(false);
    frame->FirstStart = true;
    dialogs.answers.clear();
    dialogs.Answer(mrYes);
    seen.clear();
    splash = MakeSplash();
    c.arrange(*steps);
    bool visibleDuringUpgrade = false;
    steps->duringUpgrade = [&] { visibleDuringUpgrade = splash->isVisible(); };
    splash->tmrClose->stop();  // the start-up runs below, not from the loop
    splash->show();
    QApplication::processEvents();
    ASSERT_TRUE(splash->isVisible());
    ASSERT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_TRUE(splash->tmrOntop->isActive());
    splash->tmrCloseTimer();

    ASSERT_EQ(seen.size(), c.texts.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
      SCOPED_TRACE(seen[i].text);
      EXPECT_EQ(seen[i].text.rfind(c.texts[i], 0), 0u);
      EXPECT_FALSE(seen[i].splashVisible);
      EXPECT_FALSE(seen[i].ontopTimerRunning);
      EXPECT_TRUE(seen[i].steppedAside);
    }
    EXPECT_FALSE(splash->SteppedAside());
    if (c.fatal) {
      EXPECT_TRUE(splash->Halted());
      EXPECT_FALSE(splash->isVisible());  // the program ends behind the box
    }
    if (std::string(c.name) == "upgrade question") {
      EXPECT_TRUE(visibleDuringUpgrade);  // back between the two
    }
    delete splash.data();
    // Once the splash is gone the boxes reach the hook directly.
    seen.clear();
    ShowMessage("after the splash");
    EXPECT_EQ(seen.size(), 1u);
    Drain();
  }
  SetDialogHandler(answer);
}

// The bound steps: the real table check and the setting, in a program folder of its own.
TEST(SplashSteps, ClientDatabaseCheckRebuildsWhenTheSettingIsAbsentAndStoresFalse) {
  TempDir program;
  TSplashSteps steps(program.Path().string());
  KelvarnSettings()->Registry().DeleteKey("\\" + KelvarnSettings()->BaseKey() + "Initialisation");
  EXPECT_TRUE(steps.ClientDatabaseStructure());
  steps.CheckClientDatabase("1.0.0.1", true);
  steps.SetClientDatabaseStructure(false);
  EXPECT_FALSE(steps.ClientDatabaseStructure());
  EXPECT_TRUE(platform::TDbfTable::Exists(program / "DB", "UNIQUENO"));
  EXPECT_THROW(steps.CheckClientDatabase("1.0.0.2", false), EVersionError);
}

TEST(SplashSteps, ClientDatabaseCheckRunsOnTheMainDataModulesFolder) {
  TempDir program, data;
  std::unique_ptr<TdmMain> module = TdmMain::CreateAt(data / "Client", program.Path());
  TSplashSteps steps(program.Path().string());
  steps.CheckClientDatabase("1.0.0.1", false);
  EXPECT_TRUE(platform::TDbfTable::Exists(data / "Client", "ACCOUNTS"));
  EXPECT_FALSE(platform::TDbfTable::Exists(program / "DB", "ACCOUNTS"));
}

TEST(SplashSteps, SymbolsTableInUseOnlyWhileAnotherOpenerHoldsIt) {
  TempDir db;
  TSplashSteps steps(db.Path().string());
  GlobalProperties()->SymbolsFolder.clear();
  EXPECT_FALSE(steps.IsSymbolsTableInUse());  // no folder known
  GlobalProperties()->SymbolsFolder = (db / "Symbols").string() + "/";
  EXPECT_FALSE(steps.IsSymbolsTableInUse());  // no table there
  fs::create_directories(db / "Symbols");
  platform::TDbfTable::Create(db / "Symbols", "SYMBOLS", {{"SYMBOL", 'C', 20, 0}});
  EXPECT_FALSE(steps.IsSymbolsTableInUse());
  {
    platform::TDbfTable table;
    table.Open(db / "Symbols", "SYMBOLS", platform::domExclusive);
    EXPECT_TRUE(steps.IsSymbolsTableInUse());
  }
  EXPECT_FALSE(steps.IsSymbolsTableInUse());
  GlobalProperties()->SymbolsFolder.clear();
}

}  // namespace
}  // namespace mivo::test

namespace mivo::test {
namespace {

TEST_F(SplashTest, AFailingPostStartRoutineIsShownNotThrown) {
  frame->OnPostStart = [](TfrmMain&) { throw Exception("Form Settings file invalid"); };
  TfrmSplash* splash = MakeSplash();
  EXPECT_NO_THROW(splash->tmrCloseTimer());
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Form Settings file invalid");
  EXPECT_FALSE(frame->Starting);
  EXPECT_TRUE(frame->isEnabled());
}

}  // namespace
}  // namespace mivo::test
