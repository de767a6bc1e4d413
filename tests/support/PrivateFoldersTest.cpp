// Every test process works in folders of its own and at the fixed test date,
// whatever the environment names: ctest starts this test with the user's
// folder variables pointing at folders that must never be made or touched.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/DateTime.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

const char* const kFolderVariables[] = {"MIVO_DATA_DIR",   "XDG_DATA_HOME",  "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
                                        "XDG_CACHE_HOME", "XDG_STATE_HOME", "HOME"};

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// What a process sees: one "NAME=value" line per folder variable, then its root.
std::string FolderReport() {
  std::string out;
  for (const char* v : kFolderVariables) out += std::string(v) + "=" + Env(v) + "\n";
  return out + "root=" + TestProcessFolder().string() + "\n";
}

pid_t SpawnSelf(const std::string& filter, std::vector<std::string> env) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string arg = "--gtest_filter=" + filter;
  char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(arg.c_str()), nullptr};
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  return pid;
}

bool WaitForFile(const fs::path& file) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::chrono::steady_clock::now() < until) {
    if (fs::exists(file) && !ReadFileBytes(file).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(PrivateFolders, EveryFolderVariableNamesAFolderOfThisProcess) {
  const fs::path root = TestProcessFolder();
  ASSERT_FALSE(root.empty());
  for (const char* v : kFolderVariables) {
    const fs::path folder = Env(v);
    SCOPED_TRACE(v);
    EXPECT_EQ(folder.parent_path(), root);
    EXPECT_TRUE(fs::is_directory(folder));
  }
  // The runtime folder is private, as the single-instance lock wants it.
  struct stat st {};
  ASSERT_EQ(::stat(Env("XDG_RUNTIME_DIR").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
  // What the environment named (see tests/CMakeLists.txt) was not even made.
  for (const char* decoy : {"/nonexistent-user", "/tmp/mivo-user-folders-never-made"})
    EXPECT_FALSE(fs::exists(decoy)) << decoy;
}

TEST(PrivateFolders, TheClockStandsAtTheTestDate) {
  const TDateTime start = ProcessTestNow();
  ASSERT_NE(start, 0) << "MIVO_TEST_NOW=" << Env("MIVO_TEST_NOW");
  // It runs on from there with real time.
  EXPECT_GE(Now(), start);
  EXPECT_LT(Now() - start, 1.0 / 24);
  {
    ScopedTestClock leap(EncodeDateTime(2028, 2, 29, 23, 59, 0, 0));
    EXPECT_EQ(Today(), EncodeDate(2028, 2, 29));
  }
  EXPECT_EQ(Today(), DateOf(start));
}

// The child half of the next two tests: reports its folders into the file
// MIVO_TEST_REPORT names, then waits to be killed or ends.
TEST(PrivateFoldersChild, Report) {
  const std::string report = Env("MIVO_TEST_REPORT");
  if (report.empty()) GTEST_SKIP() << "run by the tests of PrivateFolders";
  WriteFileBytes(report + ".part", FolderReport());
  fs::rename(report + ".part", report);
  if (!Env("MIVO_TEST_WAIT").empty()) std::this_thread::sleep_for(std::chrono::minutes(5));
}

TEST(PrivateFolders, AKilledChildWorkedInItsParentsFolders) {
  const fs::path report = TestProcessFolder() / "child-report.txt";
  std::vector<std::string> env = {"MIVO_TEST_REPORT=" + report.string(), "MIVO_TEST_WAIT=1"};
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  const pid_t child = SpawnSelf("PrivateFoldersChild.*", env);
  ASSERT_NE(child, -1);
  const bool reported = WaitForFile(report);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_TRUE(reported);
  // The same folders, so the kill leaves nothing of the child's behind.
  EXPECT_EQ(ReadFileBytes(report), FolderReport());
}

TEST(PrivateFolders, AChildStartedWithTheUsersFoldersGetsItsOwnAndRemovesThem) {
  const fs::path report = TestProcessFolder() / "fresh-child-report.txt";
  std::vector<std::string> env = {"MIVO_TEST_REPORT=" + report.string(), "PATH=/usr/bin:/bin"};
  for (const char* v : kFolderVariables) env.push_back(std::string(v) + "=/tmp/mivo-user-folders-never-made/" + v);
  const pid_t child = SpawnSelf("PrivateFoldersChild.*", env);
  ASSERT_NE(child, -1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string seen = ReadFileBytes(report);
  const std::string rootLine = seen.substr(seen.find("root=") + 5);
  const fs::path childRoot = rootLine.substr(0, rootLine.find('\n'));
  EXPECT_NE(childRoot, TestProcessFolder());
  EXPECT_EQ(seen.find("/tmp/mivo-user-folders-never-made"), std::string::npos) << seen;
  EXPECT_NE(seen.find("HOME=" + (childRoot / "home").string() + "\n"), std::string::npos) << seen;
  EXPECT_FALSE(fs::exists(childRoot)) << "the child's folders outlived it";
  EXPECT_FALSE(fs::exists("/tmp/mivo-user-folders-never-made"));
}

}  // namespace
}  // namespace mivo::test
