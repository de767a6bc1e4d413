#pragma once
// Runs the built program as a child process in the tests that start it whole:
// spawning it with its own environment, and posting it a message line the way
// a second start of the same user would.
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/SingleInstance.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

// The build of MivoDesk that tests start: the shipped program's start with
// the test switches, MIVO_TEST_NOW for its clock and MIVO_TEST_DIALOGS=stderr
// for its boxes, which the shipped program never reads
// (tests/support/TestProgramSwitches.cpp).
inline std::filesystem::path TestProgramFile() { return BinaryDir() / "tests" / "mivo_test_program"; }

// Lays out one isolated run under root: "cfg", "run" (private, as the
// instance socket wants) and "prog" holding the program tests start, as
// "MivoDesk", with the lib folder of the built program. Returns the copy.
inline std::filesystem::path CopyProgramInto(const std::filesystem::path& root, const std::filesystem::path& program) {
  namespace fs = std::filesystem;
  for (const char* d : {"cfg", "run", "prog"}) fs::create_directories(root / d);
  fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
  fs::copy_file(TestProgramFile(), root / "prog" / "MivoDesk");
  fs::copy(program.parent_path() / "lib", root / "prog" / "lib", fs::copy_options::recursive);
  return root / "prog" / "MivoDesk";
}

// Starts the program with this environment, standard error into errFile and
// standard output dropped; -1 when it cannot be started. A folder variable or
// the test clock that env leaves out is the test process's own (private), so
// the program never reaches the user's folders or the real date. A launcher
// (a command and its arguments, found on PATH) runs the program as its last
// argument.
inline pid_t SpawnProgram(const std::filesystem::path& exe, std::vector<std::string> env,
                          const std::filesystem::path& errFile, std::vector<std::string> launcher = {}) {
  for (const std::string& own : TestProcessEnvironment()) {
    const std::string name = own.substr(0, own.find('=') + 1);
    if (std::none_of(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(name, 0) == 0; }))
      env.push_back(own);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  launcher.push_back(exe.string());
  std::vector<char*> argv;
  for (std::string& a : launcher) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string errText = errFile.string();
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, errText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// A user who asked not to see the start-up wizard again, so that a start
// without a database of the program's own format goes straight on.
inline void SkipStartUpWizard(const std::filesystem::path& configFolder) {
  platform::TRegistry key(platform::TRegistryHive::Open(configFolder / "MIVO" / "registry.reg"));
  // Written once: a later start must not rewrite the file a running copy keeps.
  if (key.OpenKey("\\Software\\MIVO\\Mivo Desk\\Initialisation", true) && !key.ValueExists("ShowStartupWizard"))
    key.WriteBool("ShowStartupWizard", false);
}

// Sends one message line to the running copy whose instance lock lives in
// runFolder.
inline ::testing::AssertionResult PostInstanceMessage(const std::filesystem::path& runFolder,
                                                      const std::string& line) {
  platform::TInstanceMutex probe;
  if (!probe.Create("Mivo Desk", runFolder)) return ::testing::AssertionFailure() << "no instance lock";
  const std::filesystem::path socket = probe.SocketPath();
  probe.Close();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return ::testing::AssertionFailure() << "no socket";
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", socket.c_str());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    ::close(fd);
    return ::testing::AssertionFailure() << "cannot connect to " << socket;
  }
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  ::close(fd);
  if (!written) return ::testing::AssertionFailure() << "message not written";
  return ::testing::AssertionSuccess();
}

}  // namespace mivo::test
