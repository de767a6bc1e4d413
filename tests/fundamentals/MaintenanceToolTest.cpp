// "Database Maintenance Tool" opened by the main frame's command: the disk
// check, the compaction on real SQLite files, a database another connection
// holds, the queue paused for the run, and the close refused meanwhile.
#include <QAction>
#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <filesystem>
#include <thread>

#include "base/MainThreadDispatcher.h"
#include "fundamentals/FundamentalDatabase.h"
#include "fundamentals/forms/FundamentalUpdateQueue.h"
#include "fundamentals/forms/MaintenanceToolForm.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

class MaintenanceTool : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    RegisterMaintenanceTool();
    dbFile = (dir / "Fundamental" / "FundDB.db3").string();
    fs::create_directories(dir / "Fundamental");
    TFundamentalDataProvider::SetDatabaseFileOverride(dbFile);
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    FrameCommandHooks().FreeSpace = nullptr;
    TSQLiteThreadProcessor::Free();
    TFundamentalDataProvider::SetDatabaseFileOverride("");
    UnregisterDialogClass("TfrmMaintenanceTool");
    PriceDataFixture::TearDown();
  }
  void MakeDatabase() {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "CREATE TABLE T(a INTEGER, b TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n "
                 "WHERE i<3000) INSERT INTO T SELECT i, hex(randomblob(64)) FROM n; DELETE FROM T WHERE a % 2 = 0;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  // The command as the menu gives it; Act runs inside the modal dialog,
  // which is closed afterwards.
  void Open(std::function<void(TfrmMaintenanceTool*)> Act) {
    bool seen = false;
    OnNextModal([&](QDialog* d) {
      seen = true;
      auto* tool = dynamic_cast<TfrmMaintenanceTool*>(d);
      if (tool) Act(tool);
      d->close();
    });
    frame->findChild<QAction*>("mitmFundamentalMaintenance")->trigger();
    EXPECT_TRUE(seen);
  }
  static void WaitUntilDone(TfrmMaintenanceTool* tool) {
    Until([tool] { return !tool->Running(); }, std::chrono::seconds(60));
  }
  static void Start(TfrmMaintenanceTool* tool) { tool->findChild<QPushButton*>("btnStart")->click(); }

  std::string dbFile;
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(MaintenanceTool, RefusesWithoutDatabaseOrRoom) {
  Open([&](TfrmMaintenanceTool* tool) { Start(tool); });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Database maintenance process failed to start because \r\nfundamental database does not exist.");

  // A 100 MB file (sparse) needs 220 MB; the file system has 150 MB.
  { std::ofstream(dbFile).put('x'); }
  fs::resize_file(dbFile, 100ll * 1024 * 1024);
  std::string folderAsked;
  FrameCommandHooks().FreeSpace = [&](const std::string& Folder) {
    folderAsked = Folder;
    return 150ll * 1024 * 1024 + 5;
  };
  bool startEnabled = false;
  Open([&](TfrmMaintenanceTool* tool) {
    Start(tool);
    startEnabled = tool->findChild<QPushButton*>("btnStart")->isEnabled();
  });
  EXPECT_EQ(folderAsked, (dir / "Fundamental").string());
  ASSERT_EQ(messages.size(), 2u);
  const std::string folder = (dir / "Fundamental").string();
  EXPECT_EQ(messages[1], "Database maintenance process failed to start because \r\nyour local drive " + folder +
                             " has only 150 MB of free disk space available.\r\n\r\nTo restart Fundamental Database "
                             "Maintenance at least 220 MB \r\nof disk space will be required.");
  EXPECT_TRUE(startEnabled);
}

TEST_F(MaintenanceTool, CompactsWithTheQueuePausedAndRefusesToCloseMeanwhile) {
  MakeDatabase();
  const auto before = fs::file_size(dbFile);
  TSQLiteThreadProcessor& queue = TSQLiteThreadProcessor::Create();
  queue.SetPaused(false);
  bool pausedDuring = false, stillOpen = false, startAfter = true, closeAfter = false, timerRan = true;
  Open([&](TfrmMaintenanceTool* tool) {
    Start(tool);
    const fs::path shot = dir / "maintenance.png";
    tool->grab().save(QString::fromStdString(shot.string()));
    KeepPicture(shot, "fundamental-maintenance-tool.png");
    pausedDuring = queue.Paused();
    timerRan = tool->findChild<QTimer*>("tmrTimer")->isActive();  // under 1 MB: no progress steps
    tool->close();  // completion only arrives through the dispatcher: still running here
    stillOpen = tool->isVisible();
    WaitUntilDone(tool);
    startAfter = tool->findChild<QPushButton*>("btnStart")->isEnabled();
    closeAfter = tool->findChild<QPushButton*>("btnClose")->isEnabled();
  });
  EXPECT_TRUE(pausedDuring);
  EXPECT_TRUE(stillOpen);
  EXPECT_FALSE(timerRan);
  EXPECT_FALSE(queue.Paused());
  EXPECT_FALSE(startAfter);  // once per opening
  EXPECT_TRUE(closeAfter);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Please wait until database maintenance process is complete.");
  EXPECT_EQ(messages[1], "Database Maintenance process completed successfully!");
  EXPECT_LT(fs::file_size(dbFile), before);
}

TEST_F(MaintenanceTool, DatabaseHeldByAnotherConnectionIsInUse) {
  MakeDatabase();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dbFile.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO T VALUES (1, 'x');", nullptr, nullptr, nullptr),
            SQLITE_OK);
  bool startAfter = false;
  Open([&](TfrmMaintenanceTool* tool) {
    Start(tool);
    WaitUntilDone(tool);
    startAfter = tool->findChild<QPushButton*>("btnStart")->isEnabled();
  });
  sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "Database Maintenance process could not start because the \r\ndatabase is currently in use. Please close "
            "all windows in the \r\nsoftware that use fundamental data and try again.");
  EXPECT_TRUE(startAfter);
}

TEST_F(MaintenanceTool, EmptyFileCompactsWithoutProgress) {
  { std::ofstream touch(dbFile); }
  bool timer = true;
  Open([&](TfrmMaintenanceTool* tool) {
    Start(tool);
    timer = tool->findChild<QTimer*>("tmrTimer")->isActive();
    WaitUntilDone(tool);
  });
  EXPECT_FALSE(timer);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Database Maintenance process completed successfully!");
}

}  // namespace
}  // namespace mivo::test
