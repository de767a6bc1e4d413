// MivoDesk's real start-up on a copy of its program folder: once the main
// window is up the process writes no core file (its limit reads 0), and the
// user's debugging setting lets it write one again.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/ProcessProtection.h"
#include "platform/Registry.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kLimit = 120s;

// The soft "Max core file size" of a running process, as /proc shows it.
std::string CoreLimitOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/limits");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Max core file size", 0) != 0) continue;
    std::istringstream fields(line.substr(std::string("Max core file size").size()));
    std::string soft;
    fields >> soft;
    return soft;
  }
  return "(none)";
}

TEST(ProgramCoreDumps, OffAfterStartUpUnlessTheDebuggingSettingAllowsThem) {
  // The program starts with core dumps allowed as far as the system lets.
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_CORE, &limit), 0);
  const rlimit saved = limit;
  limit.rlim_cur = limit.rlim_max;
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &limit), 0);
  const struct {
    const char* name;
    int setting;  // -1 absent
    bool off;
  } cases[] = {{"no setting", -1, true}, {"setting off", 0, true}, {"setting on", 1, limit.rlim_max == 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    CopyProgramInto(root.Path(), MIVO_PROGRAM_FILE);
    fs::create_directories(root / "userdata");
    WriteFileBytes(root / "prog" / "MivoDeskdebug.txt", "");
    SkipStartUpWizard(root / "cfg");
    if (c.setting >= 0) {
      platform::TRegistry key(platform::TRegistryHive::Open(root / "cfg" / "MIVO" / "registry.reg"));
      ASSERT_TRUE(key.OpenKey(platform::kDebuggingKey, true));
      key.WriteBool(platform::kAllowCoreDumpsValue, c.setting == 1);
    }
    const fs::path err = root / "err.txt";
    const pid_t pid = SpawnProgram(root / "prog" / "MivoDesk",
                                   {"XDG_CONFIG_HOME=" + (root / "cfg").string(),
                                    "XDG_RUNTIME_DIR=" + (root / "run").string(), "QT_QPA_PLATFORM=offscreen",
                                    "MIVO_DATA_DIR=" + (root / "userdata").string(), "HOME=" + root.Path().string(),
                                    "PATH=/usr/bin:/bin", "MIVO_TEST_NOW=2024-03-15 10:00:00"},
                                   err);
    ASSERT_NE(pid, -1);
    bool up = false;
    for (auto until = std::chrono::steady_clock::now() + kLimit; std::chrono::steady_clock::now() < until;) {
      if (ReadFileBytes(err).find("TfrmMain.PostStart") != std::string::npos) {
        up = true;
        break;
      }
      std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(up) << ReadFileBytes(err);
    if (up) {
      EXPECT_EQ(CoreLimitOf(pid) == "0", c.off) << CoreLimitOf(pid);
      EXPECT_TRUE(PostInstanceMessage(root / "run", "701\n"));
    }
    int status = -1;
    bool ended = false;
    for (auto until = std::chrono::steady_clock::now() + kLimit; std::chrono::steady_clock::now() < until;) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        ended = true;
        break;
      }
      std::this_thread::sleep_for(20ms);
    }
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFileBytes(err);
  }
  ::setrlimit(RLIMIT_CORE, &saved);
}

}  // namespace
}  // namespace mivo::test
