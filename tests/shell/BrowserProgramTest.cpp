// MivoDesk started directly, without the launcher script's environment (no
// web-engine switches), on a fresh data folder, as root and as an ordinary
// user: Fundamental > Financial Statements on a stock of the sample database
// the first start makes shows the statement page's "No data to display..."
// in the real browser, and the program keeps running until it is told to
// close. A driver loaded into the program gives the command as a user does
// and writes what the page shows to standard error.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
constexpr auto kLimit = 180s;
constexpr uid_t kNobody = 65534;

// Starts the program as that user with exactly this environment, standard
// error into errFile; -1 when it cannot be started.
pid_t SpawnAs(uid_t user, const fs::path& exe, std::vector<std::string> env, const fs::path& errFile) {
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string exeText = exe.string();
  char* argv[] = {exeText.data(), nullptr};
  const std::string errText = errFile.string();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // The child: only calls that are safe after a fork.
  const int err = ::open(errText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int out = ::open("/dev/null", O_WRONLY);
  if (err < 0 || out < 0 || ::dup2(err, 2) < 0 || ::dup2(out, 1) < 0) ::_exit(126);
  if (user != ::geteuid() && (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0))
    ::_exit(125);
  ::execve(exeText.c_str(), argv, envp.data());
  ::_exit(127);
}

// Message 701 (close without prompts) from that user, as the program takes
// messages from its own user only.
bool PostCloseAs(uid_t user, const fs::path& runFolder) {
  if (user == ::geteuid()) return PostInstanceMessage(runFolder, "701\n");
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(2);
    ::_exit(PostInstanceMessage(runFolder, "701\n") ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void GiveTo(const fs::path& root, uid_t user) {
  ::chown(root.c_str(), user, user);
  for (const auto& entry : fs::recursive_directory_iterator(root)) ::lchown(entry.path().c_str(), user, user);
}

struct TRunAs {
  const char* Name;
  uid_t User;
};

class BrowserProgram : public ::testing::TestWithParam<TRunAs> {
protected:
  void TearDown() override {
    if (pid > 0 && ::kill(pid, 0) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  std::string Err() { return ReadFileBytes(root / "err.txt"); }
  // The rest of the driver's last line that starts so; empty while none came.
  std::string DriverLine(const std::string& start) {
    const std::string err = Err(), mark = "MIVO-DRIVER " + start;
    const std::size_t at = err.rfind(mark);
    if (at == std::string::npos) return {};
    const std::size_t end = err.find('\n', at + mark.size());
    return err.substr(at + mark.size(), end == std::string::npos ? std::string::npos : end - at - mark.size());
  }
  bool Running() {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) != pid) return true;
    exitStatus = status;
    pid = -1;
    return false;
  }
  TempDir root;
  pid_t pid = -1;
  int exitStatus = 0;
};

TEST_P(BrowserProgram, FinancialStatementsShowTheEmptyPageAndTheProgramRunsOn) {
  const TRunAs as = GetParam();
  if (::geteuid() != 0) GTEST_SKIP() << "starting as root and as another user needs root";
  // The whole program folder, its plug-ins too: the sample database is made
  // through the "MIVO Int" data format.
  for (const char* d : {"cfg", "run", "userdata"}) fs::create_directories(root / d);
  fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
  fs::copy(fs::path(MIVO_PROGRAM_FILE).parent_path(), root / "prog", fs::copy_options::recursive);
  fs::copy_file(TestProgramFile(), root / "prog" / "MivoDesk", fs::copy_options::overwrite_existing);
  // Without the maker's data provider: a user without an account works offline
  // (the provider would first ask for its login).
  fs::remove(root / "prog" / "libOrvalis.so");
  // The debug trace tells when the start-up has ended.
  WriteFileBytes(root / "prog" / "MivoDeskdebug.txt", "");
  fs::copy_file(MIVO_STATEMENTS_DRIVER, root / "driver.so");
  fs::copy_file(MIVO_PAGE_PROBE, root / "probe.so");
  SkipStartUpWizard(root / "cfg");
  {
    // No reminder to run the update manager on this first start.
    platform::TRegistry key(platform::TRegistryHive::Open(root / "cfg" / "MIVO" / "registry.reg"));
    ASSERT_TRUE(key.OpenKey("\\Software\\MIVO\\Mivo Desk\\General", true));
    key.WriteInteger("RunUpdateManagerEvery", 0);
  }
  GiveTo(root.Path(), as.User);
  ::chmod(root.Path().c_str(), 0755);
  pid = SpawnAs(as.User, root / "prog" / "MivoDesk",
                {"XDG_CONFIG_HOME=" + (root / "cfg").string(), "XDG_RUNTIME_DIR=" + (root / "run").string(),
                 "QT_QPA_PLATFORM=offscreen", "MIVO_DATA_DIR=" + (root / "userdata").string(),
                 "HOME=" + root.Path().string(), "PATH=/usr/bin:/bin", "LD_PRELOAD=" + (root / "driver.so").string(),
                 "MIVO_PAGE_PROBE=" + (root / "probe.so").string(), "MIVO_DRIVE_SYMBOL=MSFT;NASD",
                 "MIVO_DRIVE_GO=" + (root / "go").string()},
                root / "err.txt");
  ASSERT_GT(pid, 0);
  // The user starts once the start-up has ended.
  const auto started = std::chrono::steady_clock::now() + kLimit;
  while (std::chrono::steady_clock::now() < started && Running() && Err().find("TfrmMain.PostStart") == std::string::npos)
    std::this_thread::sleep_for(100ms);
  ASSERT_NE(Err().find("TfrmMain.PostStart"), std::string::npos) << Err();
  WriteFileBytes(root / "go", "");

  // The page as the browser shows it.
  const auto until = std::chrono::steady_clock::now() + kLimit;
  while (std::chrono::steady_clock::now() < until && Running() &&
         DriverLine("page: ").find("No data to display...") == std::string::npos &&
         DriverLine("no browser: ").empty())
    std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(Running()) << "the program ended (status " << exitStatus << "): " << Err();
  EXPECT_EQ(DriverLine("no browser: "), "") << Err();
  EXPECT_EQ(DriverLine("page: ").substr(0, 21), "No data to display...") << Err();
  EXPECT_EQ(DriverLine("symbol: "), "MSFT;NASD") << Err();

  // The web engine up, the program still runs, and closes when asked.
  std::this_thread::sleep_for(2s);
  ASSERT_TRUE(Running()) << "the program ended (status " << exitStatus << "): " << Err();
  ASSERT_TRUE(PostCloseAs(as.User, root / "run"));
  const auto closing = std::chrono::steady_clock::now() + kLimit;
  while (std::chrono::steady_clock::now() < closing && Running()) std::this_thread::sleep_for(50ms);
  ASSERT_FALSE(Running()) << Err();
  EXPECT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0) << exitStatus << ": " << Err();
}

INSTANTIATE_TEST_SUITE_P(Users, BrowserProgram,
                         ::testing::Values(TRunAs{"Root", 0}, TRunAs{"OrdinaryUser", kNobody}),
                         [](const ::testing::TestParamInfo<TRunAs>& p) { return std::string(p.param.Name); });

}  // namespace
}  // namespace mivo::test
