// MivoDesk itself with the fake broker plug-in in its program folder: the
// post-start routine loads it (after the reload that starts from nothing),
// the accounts file is written to the data folder at the end of the run and
// the library is finalised last.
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

constexpr auto kLimit = 120s;

TEST(BrokerProgram, TheProgramLoadsTheBrokerOfItsFolderAndSavesItsAccountsAtTheEnd) {
  TempDir root;
  CopyProgramInto(root.Path(), MIVO_PROGRAM_FILE);
  fs::create_directories(root / "userdata");
  fs::copy_file(fs::path(FAKE_BROKER_DIR) / "libFakeBroker.so", root / "prog" / "libFakeBroker.so");
  // In the data folder it would not count.
  fs::copy_file(fs::path(FAKE_BROKER_DIR) / "libFakeBrokerTwo.so", root / "userdata" / "libFakeBrokerTwo.so");
  const fs::path log = root / "broker.log";
  SkipStartUpWizard(root / "cfg");
  pid_t pid = SpawnProgram(root / "prog" / "MivoDesk",
                           {"XDG_CONFIG_HOME=" + (root / "cfg").string(), "XDG_RUNTIME_DIR=" + (root / "run").string(),
                            "QT_QPA_PLATFORM=offscreen", "MIVO_DATA_DIR=" + (root / "userdata").string(),
                            "HOME=" + root.Path().string(), "PATH=/usr/bin:/bin", "FAKE_BROKER_LOG=" + log.string()},
                           root / "err.txt");
  ASSERT_NE(pid, -1);
  const auto until = std::chrono::steady_clock::now() + kLimit;
  // The post-start routine's reload creates the broker.
  while (std::chrono::steady_clock::now() < until && ReadFileBytes(log).find("broker created") == std::string::npos)
    std::this_thread::sleep_for(50ms);
  EXPECT_NE(ReadFileBytes(log).find("Fake Broker: broker created"), std::string::npos) << ReadFileBytes(root / "err.txt");
  EXPECT_TRUE(PostInstanceMessage(root / "run", "701\n"));
  int status = -1;
  while (std::chrono::steady_clock::now() < until && ::waitpid(pid, &status, WNOHANG) != pid)
    std::this_thread::sleep_for(20ms);
  if (!WIFEXITED(status) && !WIFSIGNALED(status)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    FAIL() << "the program did not end: " << ReadFileBytes(root / "err.txt");
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFileBytes(root / "err.txt");
  const std::string lines = ReadFileBytes(log);
  EXPECT_EQ(lines.find("Second Broker"), std::string::npos);
  // The run ends with the broker freed and then its library finalised.
  const std::string end = "Fake Broker: broker freed\nFake Broker: Finalize\n";
  ASSERT_GE(lines.size(), end.size());
  EXPECT_EQ(lines.substr(lines.size() - end.size()), end) << lines;
  EXPECT_EQ(lines, "Fake Broker: Initialize\nFake Broker: broker created\n" + end);
  EXPECT_TRUE(fs::exists(root / "userdata" / "Settings" / "BrokerAccounts" / "{5A1C0DE5-0000-4000-8000-FA4EB40C0001}.BAF"))
      << lines;
}

}  // namespace
}  // namespace mivo::test
