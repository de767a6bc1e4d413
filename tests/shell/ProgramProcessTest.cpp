// MivoDesk itself, run as separate processes on a temporary program folder
// with private config and runtime folders.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/FileVersion.h"
#include "platform/Registry.h"
#include "platform/SingleInstance.h"
#include "platform/dbase/DbfTable.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// The data-format plug-in's steps in one whole run of the program.
const std::string kPluginRun =
    "A_Full:Load\nA_Full:Initialize(app)\nA_Full:DataFormat\nA_Full:Create\n"
    "A_Full:Destroy\nA_Full:Finalize\nA_Full:Unload\n";

class ProgramProcessTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* d : {"prog", "cfg", "run"}) fs::create_directories(root / d);
    ::chmod((root / "run").c_str(), 0700);
    fs::copy_file(MIVO_PROGRAM_FILE, root / "prog" / "MivoDesk");
    // The debug trace shows what each copy does.
    WriteFileBytes(root / "prog" / "MivoDeskdebug.txt", "");
    // A data-format plug-in that writes each of its steps to a log of its copy.
    fs::copy_file(fs::path(MIVO_TEST_DATAFORMAT_DIR) / "libA_Full.so", root / "prog" / "libA_Full.so");
  }
  void TearDown() override {
    for (pid_t p : running)
      if (p > 0 && ::kill(p, 0) == 0) {
        ::kill(p, SIGKILL);
        ::waitpid(p, nullptr, 0);
      }
  }
  pid_t Start(const std::string& name) {
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (root / "cfg").string(),
                                    "XDG_RUNTIME_DIR=" + (root / "run").string(), "QT_QPA_PLATFORM=offscreen",
                                    "HOME=" + root.Path().string(), "PATH=/usr/bin:/bin",
                                    "MIVO_TEST_PLUGIN_LOG=" + (root / (name + ".plugin")).string()};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = (root / "prog" / "MivoDesk").string();
    char* argv[] = {exe.data(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    std::string err = (root / (name + ".err")).string();
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
    running.push_back(pid);
    return pid;
  }
  std::string Err(const std::string& name) { return ReadFileBytes(root / (name + ".err")); }
  std::string PluginSteps(const std::string& name) { return ReadFileBytes(root / (name + ".plugin")); }
  bool WaitForText(const std::string& name, const std::string& text, std::chrono::seconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      if (Err(name).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  // The exit code, or -1 when the process is still running after the limit.
  int WaitForExit(pid_t pid, std::chrono::seconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        std::erase(running, pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }
  bool LockIsFree() {
    platform::TInstanceMutex m;
    return m.Create("Mivo Desk", root / "run") && m.IsOwner();
  }
  TempDir root;
  std::vector<pid_t> running;
};

TEST(ProgramFile, CarriesItsVersionInformation) {
  platform::TFileVersionInfo info;
  ASSERT_EQ(platform::ReadFileVersionInfo(MIVO_PROGRAM_FILE, info), platform::fvrRead);
  EXPECT_EQ(platform::FileVersionText(info.Version), MIVO_PROJECT_VERSION);
  auto value = [&](const std::string& key) {
    for (const auto& [k, v] : info.Strings)
      if (k == key) return v;
    return std::string("(missing)");
  };
  EXPECT_EQ(value("ProductName"), "Mivo Desk");
  EXPECT_EQ(value("FileVersion"), MIVO_PROJECT_VERSION);
  const std::string project = MIVO_PROJECT_VERSION;
  EXPECT_EQ(value("ProductVersion"), project.substr(0, project.find('.', project.find('.') + 1)));
}

TEST_F(ProgramProcessTest, ASecondStartActivatesTheRunningCopyAndEnds) {
  // A price database of the plug-in's format: the settings object then holds
  // an object the plug-in made until the end of the run.
  fs::create_directories(root / "data");
  {
    platform::TRegistry key(platform::TRegistryHive::Open(root / "cfg" / "MIVO" / "registry.reg"));
    ASSERT_TRUE(key.OpenKey("\\Software\\MIVO\\Mivo Desk\\Databases\\Database1", true));
    key.WriteString("DatabaseFormat", "Full Format");
    key.WriteString("DatabaseLocation", (root / "data").string());
  }
  pid_t first = Start("first");
  ASSERT_TRUE(WaitForText("first", "TfrmMain.PostStart", 30s)) << Err("first");
  EXPECT_FALSE(LockIsFree());
  // The start-up made the client tables.
  EXPECT_TRUE(platform::TDbfTable::Exists(root / "prog" / "DB", "UNIQUENO"));

  pid_t second = Start("second");
  EXPECT_EQ(WaitForExit(second, 10s), 0) << Err("second");
  EXPECT_TRUE(WaitForText("first", "activation requested", 5s)) << Err("first");
  EXPECT_EQ(Err("second").find("PostStart"), std::string::npos);
  EXPECT_EQ(WaitForExit(first, 0s), -1);  // the first copy keeps running
  // The second copy loaded the data formats before its single-instance check,
  // and unloaded them before it ended.
  EXPECT_EQ(PluginSteps("second"), kPluginRun);
  EXPECT_EQ(PluginSteps("first"), "A_Full:Load\nA_Full:Initialize(app)\nA_Full:DataFormat\nA_Full:Create\n");

  // Message 701 from the same user closes it without prompts.
  platform::TInstanceMutex probe;
  ASSERT_TRUE(probe.Create("Mivo Desk", root / "run"));
  fs::path socket = probe.SocketPath();
  probe.Close();
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", socket.c_str());
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  ASSERT_EQ(::write(fd, "701\n", 4), 4);
  ::close(fd);
  EXPECT_EQ(WaitForExit(first, 15s), 0) << Err("first");
  std::string trace = Err("first");
  EXPECT_NE(trace.find("->TfrmMain.FormClose"), std::string::npos) << trace;
  EXPECT_NE(trace.find("<-TfrmMain.FormDestroy"), std::string::npos) << trace;
  EXPECT_TRUE(LockIsFree());
  EXPECT_EQ(PluginSteps("first"), kPluginRun);
}

TEST_F(ProgramProcessTest, ANewerUpgradeTakesOverAndAnUnsafeOneIsSkipped) {
  fs::create_directories(root / "prog" / "Upgrades");
  ::chmod((root / "prog" / "Upgrades").c_str(), 0755);
  platform::TFileVersionNumbers installed{};
  ASSERT_TRUE(platform::GetFileVersionNumbers(root / "prog" / "MivoDesk", installed));
  platform::TFileVersionNumbers newer = installed;
  newer[3] += 1;
  const std::string script = "#!/bin/sh\n# " + platform::FileVersionMark(newer) + "\npwd > started.txt\n";

  // Writable by others: skipped, and MivoDesk starts as usual.
  fs::path unsafe = root / "prog" / "Upgrades" / "MivoUpgrade";
  WriteFileBytes(unsafe, script);
  ::chmod(unsafe.c_str(), 0777);
  pid_t first = Start("unsafe");
  ASSERT_TRUE(WaitForText("unsafe", "skipped", 15s)) << Err("unsafe");
  EXPECT_EQ(WaitForExit(first, 2s), -1);
  ::kill(first, SIGTERM);
  WaitForExit(first, 10s);
  EXPECT_FALSE(fs::exists(root / "prog" / "Upgrades" / "started.txt"));

  ::chmod(unsafe.c_str(), 0755);
  pid_t second = Start("upgrade");
  EXPECT_EQ(WaitForExit(second, 10s), 0) << Err("upgrade");
  for (int i = 0; i < 100 && !fs::exists(root / "prog" / "Upgrades" / "started.txt"); ++i)
    std::this_thread::sleep_for(50ms);
  EXPECT_EQ(ReadFileBytes(root / "prog" / "Upgrades" / "started.txt"),
            fs::canonical(root / "prog" / "Upgrades").string() + "\n");
  EXPECT_EQ(Err("upgrade").find("PostStart"), std::string::npos);
  EXPECT_TRUE(LockIsFree());
}

}  // namespace
}  // namespace mivo
