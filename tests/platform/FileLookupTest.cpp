#include <gtest/gtest.h>

#include "platform/FileLookup.h"
#include "tests/support/TestSupport.h"

using namespace mivo::platform;

TEST(FileLookup, FindsComponentsIgnoringCase) {
  mivo::test::TempDir dir;
  mivo::test::WriteFileBytes(dir / "db/Symbols.DBF", "x");
  auto found = FindPathIgnoringCase(dir.Path(), "DB\\symbols.dbf");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, dir.Path() / "db/Symbols.DBF");
  EXPECT_FALSE(FindPathIgnoringCase(dir.Path(), "DB/Missing.dbf"));
  EXPECT_EQ(ResolvePath(dir.Path(), "New\\File.txt"), dir.Path() / "New/File.txt");
}

#include <algorithm>
#include <cstdlib>

#include "platform/Folders.h"

namespace {

// Sets (or, with nullptr, clears) an environment variable for one scope.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

}  // namespace

TEST(DataFolder, OwnFolderElseXdgDataHomeElseHome) {
  struct Case {
    const char* own;
    const char* xdg;
    const char* home;
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {"/srv/mivo-data", "/xdg/data", "/home/u", "/srv/mivo-data"},
      {nullptr, "/xdg/data", "/home/u", "/xdg/data/MivoDesk"},
      {"relative/own", "/xdg/data", "/home/u", "/xdg/data/MivoDesk"},  // not absolute: ignored
      {nullptr, "relative/xdg", "/home/u", "/home/u/.local/share/MivoDesk"},
      {nullptr, nullptr, "/home/u", "/home/u/.local/share/MivoDesk"},
  };
  for (const Case& c : cases) {
    ScopedEnv own("MIVO_DATA_DIR", c.own), xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
    EXPECT_EQ(DataFolder(), c.expected);
  }
}

TEST(DataFolder, PathsOfTheUsersFilesAndOfTheProgramsOwn) {
  mivo::test::TempDir dir;
  ScopedEnv own("MIVO_DATA_DIR", dir.Path().c_str());
  mivo::test::WriteFileBytes(dir / "db/UniqueNo.dbf", "x");
  // Existing files are found whatever their letter case; new ones as written.
  EXPECT_EQ(DataPath("DB/UNIQUENO.DBF"), dir / "db/UniqueNo.dbf");
  EXPECT_EQ(DataPath("FormSettings.dat"), dir / "FormSettings.dat");
  EXPECT_EQ(ProgramPath("Upgrades/"), ProgramFolder() / "Upgrades/");
  EXPECT_NE(ProgramFolder(), DataFolder());
}

TEST(DataFolder, TheUsersFilesOfAnEarlierBuildAreCopiedOnceIntoAnEmptyDataFolder) {
  mivo::test::TempDir program, data;
  using mivo::test::ReadFileBytes;
  using mivo::test::WriteFileBytes;
  WriteFileBytes(program / "MivoDesk", "program");
  WriteFileBytes(program / "lib/libmivo_core.so", "library");
  WriteFileBytes(program / "libGravelle.so", "plug-in");
  WriteFileBytes(program / "Upgrades/MivoUpgrade", "upgrade");
  WriteFileBytes(program / "DB/UNIQUENO.DBF", "table");
  WriteFileBytes(program / "FormSettings.dat", "layout");
  WriteFileBytes(program / "Chart Pages/Page 1.mcp", "page");
  const std::filesystem::path target = data / "MivoDesk";  // not made yet

  std::string error;
  std::vector<std::string> copied = AdoptUserFilesOfProgramFolder(program.Path(), target, &error);
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(copied, (std::vector<std::string>{"Chart Pages", "DB", "FormSettings.dat"})) << error;
  EXPECT_EQ(ReadFileBytes(target / "DB/UNIQUENO.DBF"), "table");
  EXPECT_EQ(ReadFileBytes(target / "Chart Pages/Page 1.mcp"), "page");
  for (const char* ours : {"MivoDesk", "lib", "libGravelle.so", "Upgrades"})
    EXPECT_FALSE(std::filesystem::exists(target / ours)) << ours;
  EXPECT_TRUE(std::filesystem::exists(program / "DB/UNIQUENO.DBF"));  // the originals stay

  // Once the data folder holds the user's files, nothing is copied again.
  WriteFileBytes(target / "DB/UNIQUENO.DBF", "newer");
  EXPECT_TRUE(AdoptUserFilesOfProgramFolder(program.Path(), target).empty());
  EXPECT_EQ(ReadFileBytes(target / "DB/UNIQUENO.DBF"), "newer");

  // A program folder that was never used for the user's files gives nothing.
  mivo::test::TempDir clean, empty;
  WriteFileBytes(clean / "MivoDesk", "program");
  EXPECT_TRUE(AdoptUserFilesOfProgramFolder(clean.Path(), empty.Path()).empty());
}
