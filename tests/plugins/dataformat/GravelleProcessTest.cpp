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
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(GravelleInProgram, MivoDeskLoadsThePlugInAndEndsCleanly) {
  test::TempDir root;
  for (const char* d : {"prog", "cfg", "run", "data"}) fs::create_directories(root / d);
  ::chmod((root / "run").c_str(), 0700);
  fs::copy_file(MIVO_PROGRAM_FILE, root / "prog" / "MivoDesk");
  // The program finds our libraries in lib/ beside it.
  fs::copy(fs::path(MIVO_PROGRAM_FILE).parent_path() / "lib", root / "prog" / "lib", fs::copy_options::recursive);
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
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string exe = (root / "prog" / "MivoDesk").string();
  char* argv[] = {exe.data(), nullptr};
  const std::string errFile = (root / "err.txt").string();
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&fa);
  auto err = [&] { return test::ReadFileBytes(errFile); };
  auto until = std::chrono::steady_clock::now() + 60s;
  while (err().find("TfrmMain.PostStart") == std::string::npos && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(50ms);
  ASSERT_NE(err().find("TfrmMain.PostStart"), std::string::npos) << err();

  // Message 701 closes it without prompts.
  platform::TInstanceMutex probe;
  ASSERT_TRUE(probe.Create("Mivo Desk", root / "run"));
  const fs::path socket = probe.SocketPath();
  probe.Close();
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", socket.c_str());
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  ASSERT_EQ(::write(fd, "701\n", 4), 4);
  ::close(fd);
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
