// The upgrade library on fixture documents in a temporary folder, its
// settings moves in a private settings store, and its flat exports.
#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ObjectFilers.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"
#include "upgrade/Rostrel.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;
using namespace mivo::rostrel;

// A document with a "FileDesc" group and whatever `fill` adds.
void SaveDocument(const fs::path& file, const std::string& type,
                  const std::function<void(TObjectFiler&)>& fill = {}) {
  fs::create_directories(file.parent_path());
  TObjectFiler f;
  f.SetFileType(type);
  f.SetVersion(1.0);
  if (fill) fill(f);
  f.SaveToFile(file.string());
}

std::unique_ptr<TObjectFiler> Load(const fs::path& file) {
  auto f = std::make_unique<TObjectFiler>();
  f->LoadFromFile(file.string());
  return f;
}

void SetDescription(TObjectFiler& f, const std::string& text) {
  f.GetObject("ScanResults")->GetObject("ResultsList")->WriteString("ScanDescription", text);
}

std::string Description(TObjectFiler& f) {
  return f.GetObject("ScanResults")->GetObject("ResultsList")->ReadString("ScanDescription", "");
}

void WithGroup(TObjectFiler& f, const std::string& group) { f.GetObject("FileDesc")->WriteString("Group", group); }

TEST(Rostrel, FundExpertNames) {
  EXPECT_EQ(ReplaceFundExperts("Aldermoor beats Fenlowe; aldermoor stays"),
            "Vizev Ozezoz beats Contrarian; aldermoor stays");
  EXPECT_EQ(RenameFundExpertItem("aldermoor"), "Vizev Ozezoz");
  EXPECT_EQ(RenameFundExpertItem("ESTERHAW"), "Wall Street Winner");
  EXPECT_EQ(RenameFundExpertItem("Other"), "Other");
  EXPECT_EQ(NormalFolder("C:\\x"), "C:/x/");
  EXPECT_EQ(NormalFolder("/a/b/"), "/a/b/");
}

// Documents move into their kind's folder and group; a second file of the
// same name stays; a group naming a place outside stays too.
TEST(Rostrel, UpdateFilesLocations) {
  TempDir dir;
  SaveDocument(dir / "Momentum.tds", "Trading System", [](TObjectFiler& f) { WithGroup(f, "Momentum"); });
  SaveDocument(dir / "Plain.TDS", "Trading System");
  SaveDocument(dir / "Banks.mql", "Quote List", [](TObjectFiler& f) { WithGroup(f, "Finance\\Banks"); });
  SaveDocument(dir / "Evil.mks", "Market Scan", [](TObjectFiler& f) { WithGroup(f, "..\\..\\outside"); });
  SaveDocument(dir / "Taken.stp", "System Stop");
  SaveDocument(dir / "System Stops" / "Taken.stp", "System Stop", [](TObjectFiler& f) { WithGroup(f, "already"); });
  WriteFileBytes(dir / "notes.txt", "n");
  EXPECT_TRUE(UpdateFilesLocations(dir.Path().string()));
  EXPECT_TRUE(fs::exists(dir / "Trading Systems" / "Momentum" / "Momentum.tds"));
  EXPECT_TRUE(fs::exists(dir / "Trading Systems" / "Plain.TDS"));
  EXPECT_TRUE(fs::exists(dir / "Quote Lists" / "Finance" / "Banks" / "Banks.mql"));
  EXPECT_TRUE(fs::exists(dir / "Evil.mks"));
  EXPECT_TRUE(fs::exists(dir / "Taken.stp"));
  EXPECT_EQ(Load(dir / "System Stops" / "Taken.stp")->GetObject("FileDesc")->ReadString("Group", ""), "already");
  EXPECT_TRUE(fs::exists(dir / "notes.txt"));
  // Again, with the trailing separator: nothing is left to move.
  EXPECT_TRUE(UpdateFilesLocations(dir.Path().string() + "/"));
  EXPECT_TRUE(fs::exists(dir / "Trading Systems" / "Plain.TDS"));
  TempDir empty;
  EXPECT_TRUE(UpdateFilesLocations(empty.Path().string()));
  EXPECT_TRUE(fs::is_empty(empty.Path()));
}

TEST(Rostrel, RenameFundExpertsInScansAndResults) {
  TempDir dir;
  SaveDocument(dir / "a.msr", "Market Scan Results", [](TObjectFiler& f) {
    TObjectFilerObject* results = f.GetObject("ScanResults")->GetObject("ResultsList");
    results->WriteString("ScanDescription", "Aldermoor and Fenlowe picks");
    for (int i = 0; i < 3; ++i) results->Objects().Add(std::make_unique<TObjectFilerObject>());
    auto column = std::make_unique<TObjectFilerObject>();
    column->WriteString("ColumnName", "Ostmere Score");
    f.GetObject("Columns")->Objects().Add(std::move(column));
    f.GetObject("Columns")->Objects().Add(std::make_unique<TObjectFilerObject>());
  });
  SaveDocument(dir / "b.MKS", "Market Scan", [](TObjectFiler& f) {
    auto child = std::make_unique<TObjectFilerObject>("Criteria");
    for (const char* n : {"Brackwell", "  ", "Price"}) {
      auto item = std::make_unique<TObjectFilerObject>();
      item->WriteString("ItemName", n);
      child->Objects().Add(std::move(item));
    }
    f.GetObject("Scan")->Objects().Add(std::move(child));
  });
  EXPECT_TRUE(RenameFundExperts(dir.Path().string()));
  auto msr = Load(dir / "a.msr");
  EXPECT_EQ(msr->GetObject("FileDesc")->ReadInteger("ContentsCount", -1), 3);
  EXPECT_EQ(Description(*msr), "Vizev Ozezoz and Contrarian picks");
  const TObjectFilerObject* column = msr->GetObject("Columns")->Objects().GetItem(0);
  EXPECT_EQ(column->ReadString("ColumnName", ""), "Intelligent Investor Score");
  EXPECT_EQ(column->ReadString("ColumnHint", ""), "Intelligent Investor Score");
  EXPECT_EQ(msr->GetObject("Columns")->Objects().GetItem(1)->ReadString("ColumnHint", "none"), "none");
  auto mks = Load(dir / "b.MKS");
  const TObjectFilerObject* criteria = mks->GetObject("Scan")->Objects().GetItem(0);
  EXPECT_EQ(criteria->Objects().GetItem(0)->ReadString("ItemName", ""), "Smart Growth");
  EXPECT_EQ(criteria->Objects().GetItem(1)->ReadString("ItemName", ""), "  ");
  EXPECT_EQ(criteria->Objects().GetItem(2)->ReadString("ItemName", ""), "Price");
}

// A damaged document ends the routine with false; earlier ones keep their change.
TEST(Rostrel, DamagedDocumentStopsTheRoutine) {
  TempDir dir;
  SaveDocument(dir / "a.msr", "Market Scan Results",
               [](TObjectFiler& f) { SetDescription(f, "Fenlowe"); });
  WriteFileBytes(dir / "b.msr", "this is no document at all");
  SaveDocument(dir / "c.msr", "Market Scan Results",
               [](TObjectFiler& f) { SetDescription(f, "Fenlowe"); });
  EXPECT_FALSE(RenameFundExperts(dir.Path().string()));
  EXPECT_EQ(Description(*Load(dir / "a.msr")), "Contrarian");
  EXPECT_EQ(Description(*Load(dir / "c.msr")), "Fenlowe");
  EXPECT_EQ(ReadFileBytes(dir / "b.msr"), "this is no document at all");
}

TEST(Rostrel, MoveChartFilesAndDefaultTemplate) {
  TempDir dir;
  WriteFileBytes(dir / "old1.dat", "page");
  WriteFileBytes(dir / "old2.dat", "split");
  WriteFileBytes(dir / "Daily.mct", "template");
  WriteFileBytes(fs::path(dir.Path().parent_path()) / ("outside-" + dir.Path().filename().string()), "o");
  SaveDocument(dir / "ChartPages.msp", "Chart Page List", [&](TObjectFiler& f) {
    auto add = [&](const std::string& file, const std::string& name, const std::string& group, bool split) {
      auto p = std::make_unique<TObjectFilerObject>("ChartPage");
      p->WriteString("Filename", file);
      p->WriteString("Name", name);
      p->WriteString("Group", group);
      p->WriteBoolean("SplitScreenFile", split);
      f.GetObject("ChartPageList")->Objects().Add(std::move(p));
    };
    add("old1.dat", " A/B:C ", "X|Y", false);
    add("old2.dat", "Two", "", true);
    add("", "Empty", "", false);
    add("../outside-" + dir.Path().filename().string(), "Out", "", false);
  });
  platform::TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\MIVO\\TestProduct\\Charts", true));
  reg.WriteString("DefaultChartTemplate", "Daily");
  EXPECT_TRUE(MoveChartFiles(dir.Path().string(), "TestProduct"));
  EXPECT_EQ(ReadFileBytes(dir / "Chart Pages" / "X Y" / "A B C.mcp"), "page");
  EXPECT_EQ(ReadFileBytes(dir / "Chart Pages" / "Two.mcs"), "split");
  EXPECT_EQ(ReadFileBytes(dir / "Chart Templates" / "Daily.mct"), "template");
  EXPECT_FALSE(fs::exists(dir / "Chart Pages" / "Out.mcp"));
  EXPECT_TRUE(fs::exists(dir / "ChartPages.msp"));
  EXPECT_EQ(reg.ReadString("DefaultChartTemplate"), dir.Path().string() + "/Chart Templates/Daily.mct");
  // A value that is already a path stays.
  reg.WriteString("DefaultChartTemplate", "C:\\Old\\Weekly.mct");
  EXPECT_TRUE(MoveChartFiles(dir.Path().string(), "TestProduct"));
  EXPECT_EQ(reg.ReadString("DefaultChartTemplate"), "C:\\Old\\Weekly.mct");
  fs::remove(fs::path(dir.Path().parent_path()) / ("outside-" + dir.Path().filename().string()));
}

TEST(Rostrel, FavouritesFormByOldVersion) {
  struct TCase {
    TOldVersion V;
    bool Read;
    const char* Form;
  };
  const TCase cases[] = {{{3, 4, 0, 0}, true, "frmTabViewMonitor"}, {{3, 4, 0, 1}, true, "frmMain"},
                         {{3, 5, 0, 0}, true, "frmMain"},           {{3, 3, 9, 9}, true, "frmTabViewMonitor"},
                         {{2, 9, 0, 0}, true, "frmTabViewMonitor"}, {{3, 4, 0, 0}, false, "frmMain"}};
  for (const TCase& c : cases)
    EXPECT_EQ(FavouritesForm(c.Read, c.V), c.Form) << c.V.Major << "." << c.V.Minor << "." << c.V.Release << "."
                                                    << c.V.Build << " read " << c.Read;
}

void SaveFormSettings(const fs::path& dir, const std::vector<std::string>& forms) {
  SaveDocument(dir / "FormSettings.dat", "FormSettingsFile", [&](TObjectFiler& f) {
    for (const std::string& form : forms) {
      auto entry = std::make_unique<TObjectFilerObject>(form);
      auto favourites = std::make_unique<TObjectFilerObject>("ChartFavorites");
      for (const auto& [type, item] : std::vector<std::pair<std::string, std::string>>{
               {"adtIndicator", form + " RSI"}, {"adtUnknown", "Line"}}) {
        auto fav = std::make_unique<TObjectFilerObject>();
        fav->WriteString("AccessDataType", type);
        fav->WriteString("ItemName", item);
        favourites->Objects().Add(std::move(fav));
      }
      entry->Objects().Add(std::move(favourites));
      f.Objects().Add(std::move(entry));
    }
  });
}

TEST(Rostrel, MoveChartFavourites) {
  TempDir dir;
  SaveFormSettings(dir.Path(), {"frmTabViewMonitor", "frmMain"});
  const fs::path chd = dir / "Settings" / "ChartDefaults" / "ChartFavorites.chd";
  auto favourites = [&] {
    std::vector<std::string> out;
    auto f = Load(chd);
    const TObjectFilerObject* list = f->GetObject("ChartFavorites");
    for (int i = 0; i < list->Objects().Count(); ++i)
      out.push_back(list->Objects().GetItem(i)->ReadString("AccessDataType", "") + " " +
                    list->Objects().GetItem(i)->ReadString("ItemName", ""));
    return out;
  };
  // The injected reader gives the older program's version.
  for (const auto& [version, form] : std::vector<std::pair<TOldVersion, std::string>>{
           {{3, 4, 0, 0}, "frmTabViewMonitor"}, {{3, 4, 0, 1}, "frmMain"}}) {
    fs::remove(chd);
    SetVersionReader([v = version](const fs::path& file, TOldVersion& out) {
      EXPECT_EQ(file.filename(), "Quorvel.exe");
      out = v;
      return true;
    });
    EXPECT_TRUE(MoveChartFavourites(dir.Path().string()));
    EXPECT_EQ(favourites(), (std::vector<std::string>{"adtIndicator " + form + " RSI", "adtNone Line"}));
  }
  SetVersionReader({});
  // An existing file stays as it is.
  WriteFileBytes(chd, "mine");
  EXPECT_TRUE(MoveChartFavourites(dir.Path().string()));
  EXPECT_EQ(ReadFileBytes(chd), "mine");
}

TEST(Rostrel, UpgradeFormSettingsDropsTheLastEntryOfTheForm) {
  TempDir dir;
  SaveFormSettings(dir.Path(), {"frmA", "frmB", "frmA"});
  EXPECT_TRUE(UpgradeFormSettings(dir.Path().string(), "frmA"));
  auto f = Load(dir / "FormSettings.dat");
  ASSERT_EQ(f->Objects().Count(), 2);
  EXPECT_EQ(f->Objects().GetItem(0)->Name(), "frmA");
  EXPECT_EQ(f->Objects().GetItem(1)->Name(), "frmB");
  EXPECT_TRUE(UpgradeFormSettings(dir.Path().string(), "frmNone"));
  EXPECT_EQ(Load(dir / "FormSettings.dat")->Objects().Count(), 2);
  TempDir none;
  EXPECT_TRUE(UpgradeFormSettings(none.Path().string(), "frmA"));
}

TEST(Rostrel, RegistryKeys) {
  platform::TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Old\\Product", true));
  reg.WriteString("Name", "old");
  ASSERT_TRUE(reg.OpenKey("\\Software\\Old\\Product\\Sub", true));
  reg.WriteInteger("Depth", 2);
  reg.CloseKey();
  EXPECT_TRUE(RenameRegistryKey("\\Software\\Old\\Product", "\\Software\\New\\Product"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\Old\\Product"));
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\New\\Product\\Sub"));
  EXPECT_EQ(reg.ReadInteger("Depth"), 2);
  reg.CloseKey();
  // Onto a key that exists: both stay.
  ASSERT_TRUE(reg.OpenKey("\\Software\\Other", true));
  reg.CloseKey();
  EXPECT_TRUE(RenameRegistryKey("\\Software\\New\\Product", "\\Software\\Other"));
  EXPECT_TRUE(reg.KeyExists("\\Software\\New\\Product"));
  EXPECT_TRUE(RenameRegistryKey("\\Software\\Missing", "\\Software\\Elsewhere"));

  EXPECT_TRUE(UpdateNavTreeDisplaySetting());  // no key: nothing
  EXPECT_FALSE(reg.KeyExists("\\Software\\MIVO\\Quorvel\\NavigationBar"));
  ASSERT_TRUE(reg.OpenKey("\\Software\\MIVO\\Quorvel\\NavigationBar", true));
  reg.WriteInteger("SymbolTreeDisplay", 0);
  EXPECT_TRUE(UpdateNavTreeDisplaySetting());
  EXPECT_EQ(reg.ReadInteger("SymbolTreeDisplay"), 2);
  reg.WriteInteger("SymbolTreeDisplay", 1);
  EXPECT_TRUE(UpdateNavTreeDisplaySetting());
  EXPECT_EQ(reg.ReadInteger("SymbolTreeDisplay"), 1);
}

// A copy of a small program under a name of our own, started as a child.
pid_t StartAs(const fs::path& file) {
  const pid_t pid = fork();
  if (pid == 0) {
    execl(file.c_str(), file.filename().c_str(), "30", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

bool Ended(pid_t pid, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    usleep(10000);
  }
  return false;
}

// Only processes of exactly that name (ignoring case) end; one whose name
// merely contains it runs on, and so does the caller.
TEST(Rostrel, KillRunningProcessByExactName) {
  TempDir dir;
  const std::string name = "mivokill" + std::to_string(getpid());
  fs::copy_file("/bin/sleep", dir / name);
  fs::copy_file("/bin/sleep", dir / (name + "x"));
  fs::permissions(dir / name, fs::perms::owner_all);
  fs::permissions(dir / (name + "x"), fs::perms::owner_all);
  const pid_t target = StartAs(dir / name);
  const pid_t other = StartAs(dir / (name + "x"));
  // Wait until both run their own program.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto running = [](pid_t pid, const std::string& n) {
    std::error_code ec;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).filename() == n;
  };
  while ((!running(target, name) || !running(other, name + "x")) && std::chrono::steady_clock::now() < until)
    usleep(10000);
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(KillRunningProcess(upper, 10000));
  EXPECT_TRUE(Ended(target, 5000));
  EXPECT_FALSE(Ended(other, 100));
  kill(other, SIGKILL);
  EXPECT_TRUE(Ended(other, 5000));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(KillRunningProcess("no-such-program-" + name));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// libRostrel.so answers -1 and 0 through its nineteen exports.
TEST(Rostrel, FlatExports) {
  void* lib = dlopen(ROSTREL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char* name :
       {"KillRunningProcess", "UpgradeFormSettings", "UpgradeTradeScans", "UpgradeSystemTests",
        "UpdateNavTreeDisplaySetting", "UpdateFilesLocations", "UpdateChartsExchanges", "UpdateQuotesExchanges",
        "UpgradeVolatilityPlots", "UpgradeMarketScanResults", "UpgradeMarketScans", "UpgradeAlerts",
        "UpgradeQuoteLists", "UpgradeCompressions", "RenameRegistryKey", "RenameFundExperts", "MoveChartFiles",
        "MoveChartFavourites", "FixSymbolRecs"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  using TFolderRoutine = std::int32_t (*)(const char*);
  TempDir dir;
  SaveDocument(dir / "a.msr", "Market Scan Results",
               [](TObjectFiler& f) { SetDescription(f, "Corrandel"); });
  auto rename = reinterpret_cast<TFolderRoutine>(dlsym(lib, "RenameFundExperts"));
  EXPECT_EQ(rename(dir.Path().c_str()), -1);
  EXPECT_EQ(Description(*Load(dir / "a.msr")), "Predictive Play");
  WriteFileBytes(dir / "b.msr", "damaged");
  EXPECT_EQ(rename(dir.Path().c_str()), 0);
  auto kill = reinterpret_cast<TFolderRoutine>(dlsym(lib, "KillRunningProcess"));
  EXPECT_EQ(kill("no-such-program-at-all"), -1);
  dlclose(lib);
}

}  // namespace
}  // namespace mivo::test
