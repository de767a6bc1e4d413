// Backups written from a filled data folder and restored into another, read
// back as real zip archives.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Exception.h"
#include "core/BackupsUnit.h"
#include "core/ObjectFilers.h"
#include "database/MainDatabaseUnit.h"
#include "platform/FileLookup.h"
#include "platform/Folders.h"
#include "platform/Zip.h"
#include "settings/FormSettings.h"
#include "setup/BackupRestoreProcessor.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

// The portfolio tables of the main database, and what was done to them.
class TRecordingMainDatabase : public TMainDatabase {
public:
  void OpenTables() override {
    Calls.push_back("OpenTables");
    if (!OpenFails.empty()) throw EDatabaseError(OpenFails);
  }
  void CloseTables() override { Calls.push_back("CloseTables"); }
  void GetPortfolioFiles(std::vector<std::string>& files) override {
    for (const char* n : {"Accounts.dbf", "Accounts.cdx", "Ports.dbf"}) files.push_back(platform::ResolvePath(Db, n).string());  // as the real one does
    Calls.push_back("GetPortfolioFiles");
  }
  fs::path Db;
  std::vector<std::string> Calls;
  std::string OpenFails;  // the error OpenTables raises, none when empty
};

std::vector<std::string> EntryNames(const fs::path& archive) {
  platform::TZipReader r;
  r.OpenFile(archive);
  std::vector<std::string> out;
  for (const platform::TZipEntry& e : r.Entries()) out.push_back(e.Name);
  return out;
}

std::string EntryText(const fs::path& archive, const std::string& name) {
  platform::TZipReader r;
  r.OpenFile(archive);
  return r.ExtractToMemory(name);
}

fs::path MakeArchive(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
  platform::TZipWriter w;
  w.Create(file);
  for (const auto& [name, bytes] : entries) w.AddFromMemory(name, bytes);
  w.Close();
  return file;
}

class BackupRestoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    old_ = MainDatabase;
    db.Db = data / "DB";
    MainDatabase = &db;
    BackupRestoreHooks() = {};
    BackupRestoreHooks().UpgradeLibraryFile = [] { return fs::path(); };
  }
  void TearDown() override {
    MainDatabase = old_;
    BackupRestoreHooks() = {};
  }
  void Put(const std::string& rel, const std::string& body = "x") { WriteFileBytes(data / rel, body + " " + rel); }
  // Every kind of file a category collects, with a few that none does.
  void FillDataFolder() {
    for (const char* f :
         {"Quote Lists/Banks.MQL", "Quote Lists/Miners/Gold.mql", "Chart Pages/BHP.MCP", "Chart Pages/Split.MCS",
          "Chart Templates/Daily.MCT", "Chart Pages/Screen.IMS", "Chart Pages/Economy.IES", "Market Scans/Breakout.MKS",
          "Market Scan Results/Breakout.MSR", "Trade Scans/Calls.OPS", "Trade Scans/Swing.TRS",
          "Trade Scan Results/Swing.TSR", "Trading Systems/Trend.TDS", "System Stops/Trail.STP",
          "Settings/BrokerAccounts/CMC.BAF", "Settings/BrokerAccounts/Notes.txt", "Positions/Spread.OPL", "Positions/Old/Straddle.OPL", "DB/ACCOUNTS.DBF",
          "DB/Ports.dbf", "AlertListing.mal", "ActivatedAlerts.mal", "PrintSetups.msp", "Logs/Download.log",
          "Download/Prices.txt", "Settings/AppSettings/General.aps", "Settings/AppSettings/Alerts.aps",
          "FormSettings.dat", "StringTreeHeaders.dat", "Settings/ChartDefaults/Charts.chd",
          "Settings/ChartDefaults/ChartFavorites.chd", "Settings/VolChartPlots/Skew.vch", "CrossTab.dat",
          "ProfitLines.dat", "Other/Notes.txt"})
      Put(f);
  }
  TBackupRestoreProcessor Processor(const std::vector<std::string>& categories) {
    TBackupRestoreProcessor p;
    p.Folder = backups.Path().string();
    p.DataFolder = data.Path().string();
    p.BackupName = "Weekly";
    p.Categories = categories;
    return p;
  }
  std::unique_ptr<TBackupList> List() {
    auto l = std::make_unique<TBackupList>();
    l->Load(backups.Path().string());
    return l;
  }

  TempDir data;
  TempDir backups;
  TRecordingMainDatabase db;
  bool cancel = false;

private:
  TMainDatabase* old_ = nullptr;
};

// Every category: the listing first with CRLF lines, then the files category
// by category in collecting order; the archive and today's entry are listed.
TEST_F(BackupRestoreTest, BackupOfEveryCategory) {
  FillDataFolder();
  TBackupRestoreProcessor p = Processor(BackupCategoryCaptions());
  std::vector<std::string> progress;
  p.OnBackupProgress = [&](const std::string& file, int n, int total) {
    progress.push_back(std::to_string(n) + "/" + std::to_string(total) + " " + fs::path(file).filename().string());
  };
  p.CreateBackup(cancel);
  const fs::path archive = backups / "Backup1.zip";
  EXPECT_EQ(p.ArchiveFile, archive.string());
  EXPECT_EQ(EntryNames(archive),
            (std::vector<std::string>{"FileListing.txt", "Quote Lists/Banks.MQL", "Quote Lists/Miners/Gold.mql",
                                      "Chart Pages/BHP.MCP", "Chart Pages/Split.MCS", "Chart Templates/Daily.MCT",
                                      "Chart Pages/Screen.IMS", "Chart Pages/Economy.IES",
                                      "Market Scan Results/Breakout.MSR", "Trade Scans/Calls.OPS",
                                      "Trade Scans/Swing.TRS", "Trade Scan Results/Swing.TSR",
                                      "Market Scans/Breakout.MKS", "Trading Systems/Trend.TDS",
                                      "System Stops/Trail.STP", "Positions/Spread.OPL", "Positions/Old/Straddle.OPL",
                                      "DB/ACCOUNTS.DBF", "DB/Ports.dbf", "AlertListing.mal", "ActivatedAlerts.mal",
                                      "PrintSetups.msp", "Logs/Download.log", "Download/Prices.txt",
                                      "Settings/AppSettings/Alerts.aps", "Settings/AppSettings/General.aps",
                                      "FormSettings.dat", "StringTreeHeaders.dat", "Settings/BrokerAccounts/CMC.BAF",
                                      "Settings/ChartDefaults/Charts.chd", "Settings/ChartDefaults/ChartFavorites.chd",
                                      "Settings/VolChartPlots/Skew.vch", "CrossTab.dat", "ProfitLines.dat"}));
  EXPECT_EQ(EntryText(archive, "FileListing.txt"),
            "Quote Pages\r\nChart Pages\r\nScans\r\nPortfolios/Strategies\r\nAlerts\r\nWall Chart Print Setups\r\n"
            "Log Files\r\nDownload Files\r\nApplication Settings\r\nChart Defaults\r\nOption Defaults\r\n");
  EXPECT_EQ(EntryText(archive, "Chart Pages/BHP.MCP"), "x Chart Pages/BHP.MCP");
  ASSERT_EQ(progress.size(), 33u);
  EXPECT_EQ(progress.front(), "1/33 Banks.MQL");
  EXPECT_EQ(progress.back(), "33/33 ProfitLines.dat");
  // The portfolio tables were closed for the copy and opened again.
  EXPECT_EQ(db.Calls, (std::vector<std::string>{"GetPortfolioFiles", "OpenTables"}));
  auto list = List();
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ(list->GetItem(0)->BackupName, "Weekly");
  EXPECT_EQ(list->GetItem(0)->BackupDate, Today());
  EXPECT_EQ(list->GetItem(0)->BackupFile, archive.string());
}

TEST_F(BackupRestoreTest, ChosenCategoriesOnlyAndEmptyOnes) {
  FillDataFolder();
  TBackupRestoreProcessor scans = Processor({"scans", "No Such Category"});
  scans.CreateBackup(cancel);
  EXPECT_EQ(EntryNames(backups / "Backup1.zip"),
            (std::vector<std::string>{"FileListing.txt", "Market Scan Results/Breakout.MSR", "Trade Scans/Calls.OPS",
                                      "Trade Scans/Swing.TRS", "Trade Scan Results/Swing.TSR",
                                      "Market Scans/Breakout.MKS", "Trading Systems/Trend.TDS",
                                      "System Stops/Trail.STP"}));
  // A category without files still gives an archive with its listing.
  TempDir empty;
  TBackupRestoreProcessor none = Processor({"Alerts"});
  none.DataFolder = empty.Path().string();
  none.BackupName = "Empty";
  none.CreateBackup(cancel);
  EXPECT_EQ(EntryNames(backups / "Backup2.zip"), (std::vector<std::string>{"FileListing.txt"}));
  EXPECT_EQ(EntryText(backups / "Backup2.zip", "FileListing.txt"), "Alerts\r\n");
}

// The smallest number no listed backup uses, whatever files lie about.
TEST_F(BackupRestoreTest, ArchiveTakesSmallestFreeNumber) {
  TBackupList list;
  for (const char* f : {"BACKUP1.ZIP", "Backup3.zip"}) {
    auto b = std::make_unique<TBackup>();
    b->BackupName = f;
    b->BackupFile = (backups / f).string();
    list.Add(std::move(b));
  }
  list.Save(backups.Path().string());
  TBackupRestoreProcessor p = Processor({"Alerts"});
  p.CreateBackup(cancel);
  EXPECT_EQ(p.ArchiveFile, (backups / "Backup2.zip").string());
  EXPECT_EQ(List()->Count(), 3);
}

// An overwrite replaces the archive and keeps the list entry; one that is
// cancelled or fails keeps the old archive whole.
TEST_F(BackupRestoreTest, OverwriteReplacesOnlyWhenComplete) {
  FillDataFolder();
  TBackupRestoreProcessor first = Processor({"Alerts"});
  first.CreateBackup(cancel);
  const fs::path archive = backups / "Backup1.zip";
  const std::vector<std::string> before = EntryNames(archive);

  TBackupRestoreProcessor cancelled = Processor({"Chart Pages"});
  cancelled.Overwrite = true;
  cancelled.OverwriteFile = archive.string();
  cancelled.OnBackupProgress = [&](const std::string&, int n, int) { cancel = n == 3; };
  EXPECT_THROW(cancelled.CreateBackup(cancel), EAbort);
  EXPECT_EQ(EntryNames(archive), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(backups.Path()), fs::directory_iterator()), 2);  // archive + list

  cancel = false;
  TBackupRestoreProcessor again = Processor({"Chart Pages"});
  again.BackupName = "Renamed?";
  again.Overwrite = true;
  again.OverwriteFile = archive.string();
  again.CreateBackup(cancel);
  EXPECT_EQ(EntryNames(archive).size(), 6u);
  auto list = List();
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ(list->GetItem(0)->BackupName, "Weekly");
}

// Cancel is honoured before the next file: no archive and no list entry.
TEST_F(BackupRestoreTest, CancelStopsBeforeNextFile) {
  FillDataFolder();
  TBackupRestoreProcessor p = Processor({"Quote Pages", "Chart Pages"});
  std::vector<int> seen;
  p.OnBackupProgress = [&](const std::string&, int n, int) {
    seen.push_back(n);
    if (n == 2) cancel = true;
  };
  EXPECT_THROW(p.CreateBackup(cancel), EAbort);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_FALSE(fs::exists(backups / "Backup1.zip"));
  EXPECT_EQ(List()->Count(), 0);
  EXPECT_EQ(db.Calls.back(), "OpenTables");
}

// Tables that cannot be opened again end neither a backup nor a restore,
// also while a failed backup unwinds: the run's own result stands and the
// reason is kept for the wizard to show after it.
TEST_F(BackupRestoreTest, TablesThatCannotBeReopenedLeaveTheResultStanding) {
  FillDataFolder();
  db.OpenFails = "Table Ports.dbf is locked by another user";
  struct Case {
    const char* name;
    std::function<void(TBackupRestoreProcessor&)> prepare;
    bool listed;  // the backup is in the list afterwards
  };
  const Case cases[] = {
      {"finished", [](TBackupRestoreProcessor&) {}, true},
      {"failed",
       [&](TBackupRestoreProcessor& p) {
         WriteFileBytes(backups / "file", "x");
         p.Folder = (backups / "file" / "below").string();
       },
       false},
      {"cancelled", [&](TBackupRestoreProcessor& p) { p.OnBackupProgress = [&](const std::string&, int, int) { cancel = true; }; },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cancel = false;
    TBackupRestoreProcessor p = Processor({"Portfolios/Strategies"});
    c.prepare(p);
    const int before = List()->Count();
    if (c.listed)
      EXPECT_NO_THROW(p.CreateBackup(cancel));
    else
      EXPECT_ANY_THROW(p.CreateBackup(cancel));
    EXPECT_EQ(p.ReopenError, db.OpenFails);
    EXPECT_EQ(db.Calls.back(), "OpenTables");
    EXPECT_EQ(List()->Count(), before + (c.listed ? 1 : 0));
  }
  cancel = false;
  TBackupRestoreProcessor r = Processor({"Portfolios/Strategies"});
  r.Folder = data.Path().string();
  TBackup backup;
  backup.BackupFile = (backups / "Backup1.zip").string();
  r.SourceBackup = &backup;
  EXPECT_NO_THROW(r.RestoreBackup(cancel));
  EXPECT_EQ(r.ReopenError, db.OpenFails);
  db.OpenFails.clear();
  TBackupRestoreProcessor fine = Processor({"Alerts"});
  fine.CreateBackup(cancel);
  EXPECT_EQ(fine.ReopenError, "");
}

// Names of the backup folder after the run, sorted.
std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A backup killed while it writes its archive leaves a partial archive; the
// next backup removes it, with the earlier form's old leftovers, and keeps
// what a running backup is writing and every other file.
TEST_F(BackupRestoreTest, NextBackupRemovesWhatAKilledBackupLeft) {
  // Enough data that writing the archive takes a while: bytes that do not compress.
  std::string noise(48 << 20, '\0');
  std::uint64_t x = 88172645463325252ull;
  for (char& c : noise) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    c = static_cast<char>(x);
  }
  WriteFileBytes(data / "Logs" / "big.log", noise);
  noise.clear();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool never = false;
    try {
      Processor({"Log Files"}).CreateBackup(never);
    } catch (...) {
    }
    ::_exit(0);
  }
  // Killed as soon as its partial archive is there.
  const std::string mark = ".~new-" + std::to_string(child) + ".";
  std::string leftover;
  int status = 0;
  while (leftover.empty() && ::waitpid(child, &status, WNOHANG) == 0) {
    for (const std::string& name : FolderNames(backups.Path()))
      if (name.find(mark) != std::string::npos) leftover = name;
    if (leftover.empty()) ::usleep(500);
  }
  if (!leftover.empty()) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  ASSERT_FALSE(leftover.empty()) << "the backup finished before it could be killed";
  ASSERT_TRUE(fs::exists(backups / leftover));
  EXPECT_EQ(leftover.substr(0, 17), "Backup1.zip.~new-");
  EXPECT_EQ(List()->Count(), 0);

  // The earlier form without a process, an old one and a fresh one; a partial
  // archive of a backup still running (this test's parent stands for it);
  // files that only look alike.
  auto aged = [&](const std::string& name) {
    WriteFileBytes(backups / name, "partial");
    fs::last_write_time(backups / name, fs::file_time_type::clock::now() - std::chrono::hours(2));
  };
  aged("Backup7.zip.~new.Ab12Cd");
  aged("Backup8.zip.~new");
  WriteFileBytes(backups / "Backup9.zip.~new.Zz99Yy", "fresh");
  const std::string running = "Backup5.zip.~new-" + std::to_string(::getppid()) + ".Qw3rTy";
  WriteFileBytes(backups / running, "running");
  aged("Notes.~newer");
  aged("Backup6.zip.~new.toolong1");
  aged(".~new.Ab12Cd");

  FillDataFolder();
  Processor({"Alerts"}).CreateBackup(cancel);
  EXPECT_EQ(FolderNames(backups.Path()),
            (std::vector<std::string>{".~new.Ab12Cd", "Backup1.zip", running, "Backup6.zip.~new.toolong1",
                                      "Backup9.zip.~new.Zz99Yy", "BackupList.mlf", "Notes.~newer"}));
  ASSERT_EQ(List()->Count(), 1);
  EXPECT_EQ(EntryNames(backups / "Backup1.zip"),
            (std::vector<std::string>{"FileListing.txt", "AlertListing.mal", "ActivatedAlerts.mal"}));
  // The start-up's sweep does the same to a folder on its own.
  WriteFileBytes(backups / "Backup2.zip.~new-999999999.abcdef", "dead");
  EXPECT_EQ(RemoveStalePartialBackups(backups.Path().string()), 1);
}

// The folders the start-up sweeps: the one the wizard last used, and the default.
TEST(BackupRestoreRules, BackupFoldersOfTheDataFolder) {
  TempDir data;
  EXPECT_EQ(BackupFolders(data.Path().string()), (std::vector<std::string>{data.Path().string() + "/Backups"}));
  TObjectFilerObject entry(kBackupWizardFormName);
  entry.WriteString("BackupLocation", "/media/usb/Backups");
  TFormSettings::SaveSettings(kBackupWizardFormName, entry, data.Path().string() + "/");
  EXPECT_EQ(BackupFolders(data.Path().string() + "/"),
            (std::vector<std::string>{"/media/usb/Backups", data.Path().string() + "/Backups"}));
}

TEST(BackupRestoreRules, EntryCategories) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"Quote Lists/Banks.MQL", 0},    {"Elsewhere/banks.mql", 0},       {"WatchList.dat", 0},
      {"watchlists/x.txt", 0},         {"Market Scans/a.mks", 2},        {"Trade Scans/a.OPS", 2},
      {"x.tsr", 2},                    {"Chart Pages/a.mcp", 1},         {"a.IES", 1},
      {"DB/Ports.dbf", 3},             {"db\\Trans.cdx", 3},             {"Positions/Spread.OPL", 3},
      {"Positions/Old/Straddle.OPL", -1}, {"DB/Old/Ports.dbf", -1},      {"AlertListing.mal", 4},
      {"activatedalerts.MAL", 4},      {"PrintSetups.msp", 5},           {"Logs/a.log", 6},
      {"LOGS\\b.txt", 6},              {"Settings/AppSettings/General.aps", 8}, {"FormSettings.dat", 8},
      {"StringTreeHeaders.dat", 8},    {"Settings\\ChartDefaults\\Charts.chd", 9}, {"Settings/VolChartPlots/a.vch", 10},
      {"CrossTab.dat", 10},            {"ProfitLines.dat", 10},          {"Download/prices.txt", 7},
      {"FileListing.txt", -1},         {"Notes.txt", -1},                {"libRostrel.so", -1},
      {"Trading Systems/Trend.tds", 2}, {"x.STP", 2},                    {"Settings/BrokerAccounts/CMC.BAF", 8},
      {"settings\\brokeraccounts\\cmc.baf", 8}, {"Settings/BrokerAccounts/Notes.txt", -1}, {"CMC.BAF", -1},
  };
  for (const auto& [name, category] : cases)
    EXPECT_EQ(TBackupRestoreProcessor::CategoryOfEntry(name), category) << name;
}

TEST(BackupRestoreRules, RestoreFolders) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a.MCT", "Chart Templates/"},  {"a.MCP", "Chart Pages/"},          {"a.MCS", "Chart Pages/"},
      {"a.MKS", "Market Scans/"},     {"a.MSR", "Market Scan Results/"},  {"a.MQL", "Quote Lists/"},
      {"a.TSR", "Trade Scan Results/"}, {"a.TDS", "Trading Systems/"},    {"a.STP", "System Stops/"},
      {"a.OPS", "Trade Scans/"},      {"a.TRS", "Trade Scans/"},          {"a.OPL", "Positions/"},
      {"a.IMS", "Chart Pages/"},      {"a.IES", "Chart Pages/"},          {"a.mcp", ""},
      {"a.dbf", ""},
  };
  for (const auto& [name, folder] : cases) EXPECT_EQ(TBackupRestoreProcessor::RestoreFolderFor(name), folder) << name;
  EXPECT_EQ(BackupCategoryIndex("Portfolios"), 3);
  EXPECT_EQ(BackupCategoryIndex("PORTFOLIOS"), 3);
  EXPECT_EQ(BackupCategoryIndex("Portfolios/Strategies"), 3);
  EXPECT_EQ(BackupCategoryIndex("portfolios/strategies"), -1);
  EXPECT_TRUE(SameCategoryName("Portfolios", "Portfolios/Strategies"));
}

// Entries of the chosen categories land where the kinds' folders say; the
// others stay in the archive; the program is refreshed in order and the
// upgrade library is run with the data folder.
TEST_F(BackupRestoreTest, RestoreChosenCategories) {
  const fs::path archive = MakeArchive(
      backups / "Backup1.zip",
      {{"FileListing.txt", "Chart Pages\r\nPortfolios\r\n"},
       {"Chart Pages/Miners/BHP.MCP", "sub"},
       {"Other/RIO.MCP", "moved"},
       {"Other/lower.mcp", "kept"},
       {"Positions/Spread.OPL", "p"},
       {"Positions/Old/Straddle.OPL", "old"},
       {"db\\PORTS.DBF", "table"},
       {"Quote Lists/Banks.MQL", "not chosen"},
       {"Notes.txt", "none"}});
  fs::create_directories(data / "chart pages");  // already there in another case
  TBackup backup;
  backup.BackupFile = archive.string();
  TempDir log;
  setenv("MIVO_UPGRADE_LOG", (log / "calls.txt").c_str(), 1);
  std::vector<std::string> events;
  TBackupRestoreHooks& hooks = BackupRestoreHooks();
  hooks.RefreshFileLists = [&] { events.push_back("refresh"); };
  hooks.ClearQuotePagesTreeCache = [&] { events.push_back("quote pages"); };
  hooks.ClearChartPagesTreeCache = [&] { events.push_back("chart pages"); };
  hooks.NotifyWindows = [&](int code) { events.push_back("notify " + std::to_string(code)); };
  hooks.ReloadChartFavourites = [&] { events.push_back("favourites"); };
  hooks.UpgradeLibraryFile = [] { return fs::path(MIVO_RECORDING_UPGRADE); };

  TBackupRestoreProcessor p;
  p.Folder = data.Path().string();
  p.SourceBackup = &backup;
  p.Categories = {"Chart Pages", "Portfolios"};
  std::vector<std::string> progress;
  p.OnRestoreProgress = [&](const std::string& file, int n, int total) {
    progress.push_back(std::to_string(n) + "/" + std::to_string(total) + " " + fs::relative(file, data.Path()).string());
  };
  p.RestoreBackup(cancel);
  unsetenv("MIVO_UPGRADE_LOG");

  EXPECT_EQ(progress, (std::vector<std::string>{"1/5 chart pages/Miners/BHP.MCP", "2/5 chart pages/RIO.MCP",
                                                "3/5 Other/lower.mcp", "4/5 Positions/Spread.OPL",
                                                "5/5 db/PORTS.DBF"}));
  EXPECT_EQ(ReadFileBytes(data / "chart pages" / "RIO.MCP"), "moved");
  EXPECT_EQ(ReadFileBytes(data / "Other" / "lower.mcp"), "kept");
  EXPECT_FALSE(fs::exists(data / "Positions" / "Old"));
  EXPECT_FALSE(fs::exists(data / "Quote Lists"));
  EXPECT_FALSE(fs::exists(data / "Notes.txt"));
  EXPECT_EQ(events, (std::vector<std::string>{"refresh", "quote pages", "notify 10", "chart pages", "notify 20",
                                              "favourites"}));
  EXPECT_EQ(db.Calls, (std::vector<std::string>{"CloseTables", "OpenTables"}));
  const std::string folder = data.Path().string() + "/";
  EXPECT_EQ(ReadFileBytes(log / "calls.txt"),
            "RenameFundExperts " + folder + "\nUpdateFilesLocations " + folder + "\n");
}

// Cancel during a restore stops before the next file; the tables are opened
// again and the library still runs, but nothing is refreshed.
TEST_F(BackupRestoreTest, CancelledRestore) {
  const fs::path archive = MakeArchive(backups / "b.zip", {{"Logs/a.log", "a"}, {"Logs/b.log", "b"}});
  TBackup backup;
  backup.BackupFile = archive.string();
  TempDir log;
  setenv("MIVO_UPGRADE_LOG", (log / "calls.txt").c_str(), 1);
  BackupRestoreHooks().UpgradeLibraryFile = [] { return fs::path(MIVO_RECORDING_UPGRADE); };
  int refreshed = 0;
  BackupRestoreHooks().RefreshFileLists = [&] { ++refreshed; };
  TBackupRestoreProcessor p;
  p.Folder = data.Path().string();
  p.SourceBackup = &backup;
  p.Categories = {"Log Files"};
  p.OnRestoreProgress = [&](const std::string&, int n, int) { cancel = n == 2; };
  EXPECT_THROW(p.RestoreBackup(cancel), EAbort);
  unsetenv("MIVO_UPGRADE_LOG");
  EXPECT_TRUE(fs::exists(data / "Logs" / "a.log"));
  EXPECT_FALSE(fs::exists(data / "Logs" / "b.log"));
  EXPECT_EQ(refreshed, 0);
  EXPECT_EQ(db.Calls.back(), "OpenTables");
  EXPECT_NE(ReadFileBytes(log / "calls.txt").find("UpdateFilesLocations"), std::string::npos);
}

// A hostile archive: nothing lands outside the data folder, the bad names
// are reported, and no library is loaded from what was restored.
TEST_F(BackupRestoreTest, HostileArchiveStaysInsideDataFolder) {
  TempDir outside;
  fs::create_directories(data / "Chart Pages");
  fs::create_directory_symlink(outside.Path(), data / "Logs");
  const std::string out = outside.Path().string();
  const fs::path archive =
      MakeArchive(backups / "evil.zip", {{"..\\x.MCP", "1"},
                                         {"/etc/x.MCP", "2"},
                                         {out + "/abs.MCP", "3"},
                                         {"C:\\x.MCP", "4"},
                                         {"WatchList\\..\\..\\x", "5"},
                                         {"Quote Lists/../../../y.MQL", "6"},
                                         {"Logs/through-link.txt", "7"},
                                         {"libRostrel.so", "8"},
                                         {"Chart Pages/fine.MCP", "9"}});
  TBackup backup;
  backup.BackupFile = archive.string();
  BackupRestoreHooks().UpgradeLibraryFile = {};  // the program folder's
  TBackupRestoreProcessor p;
  p.Folder = data.Path().string();
  p.SourceBackup = &backup;
  p.Categories = BackupCategoryCaptions();
  p.RestoreBackup(cancel);
  EXPECT_TRUE(fs::is_empty(outside.Path()));
  EXPECT_FALSE(fs::exists(backups.Path().parent_path() / "x.MCP"));
  EXPECT_FALSE(fs::exists(data / "libRostrel.so"));
  EXPECT_EQ(ReadFileBytes(data / "Chart Pages" / "fine.MCP"), "9");
  EXPECT_EQ(p.Refused, (std::vector<std::string>{"..\\x.MCP", "/etc/x.MCP", out + "/abs.MCP", "C:\\x.MCP",
                                                 "WatchList\\..\\..\\x", "Quote Lists/../../../y.MQL",
                                                 "Logs/through-link.txt"}));
  // The library comes from the program folder, never from the data folder.
  EXPECT_EQ(DefaultUpgradeLibraryFile().parent_path(), platform::ProgramFolder());
  EXPECT_NE(DefaultUpgradeLibraryFile().parent_path(), data.Path());
}

}  // namespace
}  // namespace mivo::test
