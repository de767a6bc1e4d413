// MivoDesk itself started on a fresh program folder that holds libGravelle.so
// and a price database of the "MIVO Int" format: the plug-in loads, its
// settings object lives through the run, and the program ends cleanly.
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "platform/Registry.h"
#include "platform/SingleInstance.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(GravelleInProgram, MivoDeskLoadsThePlugInAndEndsCleanly) {
  test::TempDir root;
  // The program finds our libraries in lib/ beside it.
  test::CopyProgramInto(root.Path(), MIVO_PROGRAM_FILE);
  fs::create_directories(root / "data");
  fs::copy_file(MIVO_GRAVELLE_LIBRARY, root / "prog" / "libGravelle.so");
  test::WriteFileBytes(root / "prog" / "MivoDeskdebug.txt", "");
  {
    platform::TRegistry key(platform::TRegistryHive::Open(root / "cfg" / "MIVO" / "registry.reg"));
    ASSERT_TRUE(key.OpenKey("\\Software\\MIVO\\Mivo Desk\\Databases\\Database1", true));
    key.WriteString("DatabaseFormat", "MIVO Int");
    key.WriteString("DatabaseLocation", (root / "data").string());
  }
  std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (root / "cfg").string(),
                                  "XDG_RUNTIME_DIR=" + (root / "run").string(), "QT_QPA_PLATFORM=offscreen",
                                  "HOME=" + root.Path().string(), "PATH=/usr/bin:/bin",
                                  "MIVO_DATA_DIR=" + (root / "userdata").string()};
  const fs::path errFile = root / "err.txt";
  const pid_t pid = test::SpawnProgram(root / "prog" / "MivoDesk", std::move(env), errFile);
  ASSERT_NE(pid, -1);
  auto err = [&] { return test::ReadFileBytes(errFile); };
  auto until = std::chrono::steady_clock::now() + 60s;
  while (err().find("TfrmMain.PostStart") == std::string::npos && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(50ms);
  ASSERT_NE(err().find("TfrmMain.PostStart"), std::string::npos) << err();

  // Message 701 closes it without prompts.
  ASSERT_TRUE(test::PostInstanceMessage(root / "run", "701\n"));
  int status = -1;
  until = std::chrono::steady_clock::now() + 30s;
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      FAIL() << "MivoDesk did not end: " << err();
    }
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(WIFEXITED(status)) << err();
  EXPECT_EQ(WEXITSTATUS(status), 0) << err();
  // The loader names every library it had to skip or could not unload.
  EXPECT_EQ(err().find("Data-format"), std::string::npos) << err();
}

}  // namespace
}  // namespace mivo
