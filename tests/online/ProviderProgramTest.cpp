// MivoDesk itself on a fresh folder with the recording test provider "MIVO"
// beside it, as a new user starts it: no login stored, so the post-start
// routine opens the provider's settings dialog; closing the program frees
// the provider objects, then the agent, and finalises the library.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/ProgramProcess.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Bounds for signs that come within seconds on an idle machine.
constexpr auto kLimit = 120s;

TEST(ProviderProgram, ANewUserMeetsTheProviderSettingsAndTheProviderIsUnloadedInOrder) {
  TempDir root;
  CopyProgramInto(root.Path(), MIVO_PROGRAM_FILE);
  fs::create_directories(root / "userdata");
  fs::copy_file(fs::path(MIVO_TEST_DATAPROVIDER_DIR) / "libA_Mivo.so", root / "prog" / "libA_Mivo.so");
  WriteFileBytes(root / "prog" / "MivoDeskdebug.txt", "");
  const fs::path log = root / "provider.log";
  SkipStartUpWizard(root / "cfg");
  pid_t pid = SpawnProgram(root / "prog" / "MivoDesk",
                           {"XDG_CONFIG_HOME=" + (root / "cfg").string(), "XDG_RUNTIME_DIR=" + (root / "run").string(),
                            "QT_QPA_PLATFORM=offscreen", "MIVO_DATA_DIR=" + (root / "userdata").string(),
                            "HOME=" + root.Path().string(), "PATH=/usr/bin:/bin",
                            "MIVO_TEST_PROVIDER_LOG=" + log.string()},
                           root / "err.txt");
  ASSERT_NE(pid, -1);
  auto waitFor = [&](const std::string& text) {
    const auto until = std::chrono::steady_clock::now() + kLimit;
    while (std::chrono::steady_clock::now() < until) {
      if (ReadFileBytes(log).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  };
  const bool asked = waitFor("A_Mivo: SaveSettings\n");
  EXPECT_TRUE(asked) << ReadFileBytes(root / "err.txt");
  if (asked) {
    EXPECT_TRUE(PostInstanceMessage(root / "run", "701\n"));
  }
  int status = -1;
  const auto until = std::chrono::steady_clock::now() + kLimit;
  while (std::chrono::steady_clock::now() < until && ::waitpid(pid, &status, WNOHANG) != pid)
    std::this_thread::sleep_for(20ms);
  if (::kill(pid, 0) == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    FAIL() << "the program did not end: " << ReadFileBytes(root / "err.txt");
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFileBytes(root / "err.txt");
  // The host passed the version check (no text after its name), the post-start
  // routine opened the settings dialog of a second provider with the host's
  // download key, and the end of the run unloaded the library last.
  EXPECT_EQ(ReadFileBytes(log), "A_Mivo: Initialize\n"
                                "A_Mivo: Version MivoDesk \n"
                                "A_Mivo: agent created\n"
                                "A_Mivo: provider created\n"
                                "A_Mivo: ShowSettingsDialog Software\\MIVO\\Mivo Desk\\Download\n"
                                "A_Mivo: SaveSettings\n"
                                "A_Mivo: provider freed\n"
                                "A_Mivo: agent freed\n"
                                "A_Mivo: Finalize\n");
}

}  // namespace
}  // namespace mivo::test
