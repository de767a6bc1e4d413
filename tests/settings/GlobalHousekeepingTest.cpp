#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "base/Exception.h"
#include "core/ObjectFilers.h"
#include "settings/GlobalHousekeeping.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {
namespace fs = std::filesystem;

TEST(DeleteOldLogs, KeepsRecentAndUnreadableNamesDeletesOld) {
  test::TempDir dir;
  const TDateTime today = EncodeDate(2026, 12, 26);
  const char* deleted[] = {"er991231.log", "di261215.log", "dn200101.log", "DN190704.LOG"};
  const char* kept[] = {"dn261226.log",   // today
                        "di261216.log",   // exactly 10 days ago
                        "er260431.log",   // 31 April: no such day
                        "dn261301.log",   // month 13
                        "dnabcdef.log",   // no date at all
                        "dn991231.txt", "xx991231.log", "dn9912311.log"};
  for (const char* n : deleted) test::WriteFileBytes(dir / ("Logs/" + std::string(n)), "x");
  for (const char* n : kept) test::WriteFileBytes(dir / ("Logs/" + std::string(n)), "x");
  test::WriteFileBytes(dir / "Logs/old/er991231.log", "x");  // sub-folders are not searched

  DeleteOldLogs(dir.Path().string(), today);
  for (const char* n : deleted) EXPECT_FALSE(fs::exists(dir / ("Logs/" + std::string(n)))) << n;
  for (const char* n : kept) EXPECT_TRUE(fs::exists(dir / ("Logs/" + std::string(n)))) << n;
  EXPECT_TRUE(fs::exists(dir / "Logs/old/er991231.log"));
}

TEST(DeleteOldLogs, WithoutALogsFolderNothingHappens) {
  test::TempDir dir;
  EXPECT_NO_THROW(DeleteOldLogs(dir.Path().string()));
  test::WriteFileBytes(dir / ("logs/dn" + std::string("000101.log")), "x");  // folder found in any case
  DeleteOldLogs(dir.Path().string());
  EXPECT_FALSE(fs::exists(dir / "logs/dn000101.log"));
}

TEST(DebugTrace, MarkerFileSwitchesItOn) {
  test::TempDir dir;
  const std::string program = (dir / "MivoDesk").string();
  InitDebugTrace(program, "Mivo Desk");
  EXPECT_FALSE(DebugTraceEnabled());
  testing::internal::CaptureStderr();
  DebugTrace("->TfrmMain.FormClose");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  test::WriteFileBytes(program + "debug.txt", "");
  InitDebugTrace(program, "Mivo Desk");
  EXPECT_TRUE(DebugTraceEnabled());
  testing::internal::CaptureStderr();
  DebugTrace("->TfrmMain.FormClose");
  std::thread([] { DebugTrace("<-TfrmMain.FormClose"); }).join();
  const std::string out = testing::internal::GetCapturedStderr();
  const std::string first = "Mivo Desk: Thread: " + std::to_string(::gettid()) + ": ->TfrmMain.FormClose\n";
  EXPECT_EQ(out.substr(0, first.size()), first);
  EXPECT_NE(out.find("<-TfrmMain.FormClose\n", first.size()), std::string::npos);
  EXPECT_EQ(out.find(std::to_string(::gettid()), first.size()), std::string::npos);  // another thread's id

  fs::remove(program + "debug.txt");
  InitDebugTrace(program, "Mivo Desk");
}

class RecentFiles : public ::testing::Test {
protected:
  std::vector<std::string> Numbered(int n) {
    std::vector<std::string> v;
    for (int i = n; i >= 1; --i) v.push_back("/positions/p" + std::to_string(i) + ".opl");
    return v;
  }
  test::TempDir dir_;
};

TEST_F(RecentFiles, EleventhEntryDropsTheOldest) {
  {
    TRecentFilesList list(10, "Option positions", dir_.Path().string());
    for (int i = 1; i <= 11; ++i) list.Add("/positions/p" + std::to_string(i) + ".opl");
    std::vector<std::string> expected = Numbered(11);
    expected.pop_back();
    EXPECT_EQ(list.Items, expected);
  }
  const std::string text = test::ReadFileBytes(dir_ / "Option positions.rfl");
  EXPECT_EQ(text.substr(0, 20), "/positions/p11.opl\r\n");
  TRecentFilesList back(10, "Option positions", dir_.Path().string());
  EXPECT_EQ(back.Items.size(), 10u);
  EXPECT_EQ(back.Items.front(), "/positions/p11.opl");
}

TEST_F(RecentFiles, SecondEntryMovesToTheTopTopEntryChangesNothing) {
  TRecentFilesList list(10, "Option positions", dir_.Path().string());
  for (int i = 1; i <= 3; ++i) list.Add("/positions/p" + std::to_string(i) + ".opl");
  list.Add("/POSITIONS/P2.opl");
  EXPECT_EQ(list.Items, (std::vector<std::string>{"/POSITIONS/P2.opl", "/positions/p3.opl", "/positions/p1.opl"}));

  fs::remove(dir_ / "Option positions.rfl");
  list.Add("/positions/p2.opl");  // already at the top: not even saved
  EXPECT_FALSE(fs::exists(dir_ / "Option positions.rfl"));
  EXPECT_EQ(list.Items.size(), 3u);
}

TEST_F(RecentFiles, TextFileInTheCodePageAndWriteErrors) {
  test::WriteFileBytes(dir_ / "List.rfl", "Caf\xE9.opl\r\nsecond\nthird");
  {
    TRecentFilesList list(5, "List", dir_.Path().string());
    EXPECT_EQ(list.Items, (std::vector<std::string>{"Caf\xC3\xA9.opl", "second", "third"}));
    EXPECT_EQ(list.FileName(), dir_.Path().string() + "/List.rfl");
  }
  EXPECT_EQ(test::ReadFileBytes(dir_ / "List.rfl"), "Caf\xE9.opl\r\nsecond\r\nthird\r\n");

  TRecentFilesList missing(5, "List", (dir_ / "no such folder").string());
  EXPECT_TRUE(missing.Items.empty());
  EXPECT_THROW(missing.Add("x"), EFCreateError);
}

}  // namespace
}  // namespace mivo
