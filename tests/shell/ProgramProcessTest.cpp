// MivoDesk itself, run as separate processes on a copy of its program folder
// with private data, config and runtime folders. Every wait is for a sign of
// the process (a trace line, its exit), bounded generously, so a loaded
// machine only makes the tests slower.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/FileVersion.h"
#include "platform/Registry.h"
#include "platform/SingleInstance.h"
#include "platform/dbase/DbfTable.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/SigningKey.h"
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

// Limits for signs that come within a second or two on an idle machine.
constexpr auto kStartLimit = 120s;
constexpr auto kExitLimit = 60s;

class ProgramProcessTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* d : {"cfg", "run", "userdata"}) fs::create_directories(root / d);
    ::chmod((root / "run").c_str(), 0700);
    StageProgramFolder();
  }
  // A copy of the built program folder: the program (as tests start it), our
  // libraries, nothing the build tree's own runs may have left there.
  void StageProgramFolder() {
    const fs::path built = fs::path(MIVO_PROGRAM_FILE).parent_path();
    fs::create_directories(root / "prog");
    fs::copy_file(test::TestProgramFile(), root / "prog" / "MivoDesk");
    fs::copy(built / "lib", root / "prog" / "lib", fs::copy_options::recursive);
    // The debug trace shows what each copy does.
    WriteFileBytes(root / "prog" / "MivoDeskdebug.txt", "");
    // A data-format plug-in that writes each of its steps to a log of its copy.
    fs::copy_file(fs::path(MIVO_TEST_DATAFORMAT_DIR) / "libA_Full.so", root / "prog" / "libA_Full.so");
  }
  // The files of our own libraries that the process has mapped.
  static std::vector<std::string> MappedLibraries(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::vector<std::string> out;
    for (std::string line; std::getline(maps, line);) {
      std::size_t slash = line.find('/');
      if (slash == std::string::npos || line.find("libmivo_", slash) == std::string::npos) continue;
      std::string file = line.substr(slash);
      if (std::find(out.begin(), out.end(), file) == out.end()) out.push_back(file);
    }
    return out;
  }
  // Message 701 from the same user: close without prompts.
  void PostClose() { ASSERT_TRUE(test::PostInstanceMessage(root / "run", "701\n")); }
  void TearDown() override {
    for (pid_t p : running)
      if (p > 0 && ::kill(p, 0) == 0) {
        ::kill(p, SIGKILL);
        ::waitpid(p, nullptr, 0);
      }
  }
  pid_t Start(const std::string& name, const std::string& runtime = "run", std::vector<std::string> extra = {},
              std::vector<std::string> launcher = {}) {
    test::SkipStartUpWizard(root / "cfg");
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (root / "cfg").string(),
                                    "XDG_RUNTIME_DIR=" + (root / runtime).string(), "QT_QPA_PLATFORM=offscreen",
                                    "MIVO_DATA_DIR=" + (root / "userdata").string(),
                                    "HOME=" + root.Path().string(), "PATH=/usr/bin:/bin",
                                    "MIVO_TEST_PLUGIN_LOG=" + (root / (name + ".plugin")).string()};
    env.insert(env.end(), extra.begin(), extra.end());
    pid_t pid = test::SpawnProgram(root / "prog" / "MivoDesk", std::move(env), root / (name + ".err"),
                                   std::move(launcher));
    EXPECT_NE(pid, -1);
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
  // The About box's contact labels.
  EXPECT_EQ(value("Website"), "www.mivo.com");
  EXPECT_EQ(value("Sales"), "sales@mivo.com");
  EXPECT_EQ(value("Support"), "support@mivo.com");
  EXPECT_EQ(value("FileVersion"), MIVO_PROJECT_VERSION);
  const std::string project = MIVO_PROJECT_VERSION;
  EXPECT_EQ(value("ProductVersion"), project.substr(0, project.find('.', project.find('.') + 1)));
}

// The shipped program, its libraries and its plug-ins hold neither test
// switch, so nothing that sets a user's environment can set its clock or have
// its boxes answer themselves. The build the tests start holds both, which
// shows the scan would find them.
TEST(ProgramFile, TheShippedProgramObeysNoTestSwitch) {
  const char* const switches[] = {"MIVO_TEST_NOW", "MIVO_TEST_DIALOGS"};
  auto holds = [](const fs::path& file, const char* text) {
    return ReadFileBytes(file).find(text) != std::string::npos;
  };
  const fs::path program = MIVO_PROGRAM_FILE;
  bool library = false;
  for (const auto& entry : fs::recursive_directory_iterator(program.parent_path())) {
    const fs::path& file = entry.path();
    if (!entry.is_regular_file() || (file != program && file.extension() != ".so")) continue;
    library = library || file.filename() == "libmivo_base.so";
    for (const char* name : switches) EXPECT_FALSE(holds(file, name)) << file << " reads " << name;
  }
  EXPECT_TRUE(library) << "the base library was not among the files scanned";
  for (const char* name : switches) EXPECT_TRUE(holds(test::TestProgramFile(), name)) << name;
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
  ASSERT_TRUE(WaitForText("first", "TfrmMain.PostStart", kStartLimit)) << Err("first");
  EXPECT_FALSE(LockIsFree());
  // The start-up made the client tables, in the data folder.
  EXPECT_TRUE(platform::TDbfTable::Exists(root / "userdata" / "DB", "UNIQUENO"));
  EXPECT_FALSE(fs::exists(root / "prog" / "DB"));
  // Our libraries came from the copied folder, not from the build tree.
  const std::vector<std::string> libraries = MappedLibraries(first);
  EXPECT_FALSE(libraries.empty());
  for (const std::string& file : libraries)
    EXPECT_EQ(file.rfind((root / "prog" / "lib").string() + "/", 0), 0u) << file;
  // The web engine (tens of megabytes) waits for the first window that
  // shows a browser, and the network library with its TLS and Kerberos
  // libraries for the first request.
  {
    std::ifstream maps("/proc/" + std::to_string(first) + "/maps");
    std::string all((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all.find("libQt6WebEngine"), std::string::npos);
    EXPECT_EQ(all.find("libmivo_shell_browser"), std::string::npos);
    EXPECT_EQ(all.find("libcurl"), std::string::npos);
  }

  pid_t second = Start("second");
  EXPECT_EQ(WaitForExit(second, kExitLimit), 0) << Err("second");
  EXPECT_TRUE(WaitForText("first", "activation requested", kExitLimit)) << Err("first");
  EXPECT_EQ(Err("second").find("PostStart"), std::string::npos);
  EXPECT_EQ(WaitForExit(first, 0s), -1);  // the first copy keeps running
  // The second copy loaded the data formats before its single-instance check,
  // and unloaded them before it ended.
  EXPECT_EQ(PluginSteps("second"), kPluginRun);
  EXPECT_EQ(PluginSteps("first"), "A_Full:Load\nA_Full:Initialize(app)\nA_Full:DataFormat\nA_Full:Create\n");

  // Message 701 from the same user closes it without prompts.
  PostClose();
  EXPECT_EQ(WaitForExit(first, kExitLimit), 0) << Err("first");
  std::string trace = Err("first");
  EXPECT_NE(trace.find("->TfrmMain.FormClose"), std::string::npos) << trace;
  EXPECT_NE(trace.find("<-TfrmMain.FormDestroy"), std::string::npos) << trace;
  EXPECT_TRUE(LockIsFree());
  EXPECT_EQ(PluginSteps("first"), kPluginRun);
}

// Another login of the same user sees another runtime folder, but the same
// data folder: the rule holds for the data folder.
TEST_F(ProgramProcessTest, ASecondStartWithAnotherRuntimeFolderFindsTheCopyOfItsDataFolder) {
  fs::create_directories(root / "run2");
  ::chmod((root / "run2").c_str(), 0700);
  // What a save killed half-way left behind (a process id no longer running)
  // goes at the start; the page itself and other files stay.
  const fs::path pages = root / "userdata" / "Chart Pages";
  fs::create_directories(pages);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string stale = ".p.mcp." + std::to_string(child) + "-3e8.tmp";
  WriteFileBytes(pages / "p.mcp", "page");
  WriteFileBytes(pages / stale, "half");
  WriteFileBytes(pages / "notes.tmp", "mine");
  pid_t first = Start("first");
  ASSERT_TRUE(WaitForText("first", "TfrmMain.PostStart", kStartLimit)) << Err("first");
  EXPECT_FALSE(fs::exists(pages / stale));
  EXPECT_TRUE(fs::exists(pages / "p.mcp"));
  EXPECT_TRUE(fs::exists(pages / "notes.tmp"));
  pid_t second = Start("second", "run2");
  EXPECT_EQ(WaitForExit(second, kExitLimit), 0) << Err("second");
  EXPECT_EQ(Err("second").find("PostStart"), std::string::npos) << Err("second");
  EXPECT_TRUE(WaitForText("first", "activation requested", kExitLimit)) << Err("first");
  EXPECT_EQ(WaitForExit(first, 0s), -1);
  PostClose();
  EXPECT_EQ(WaitForExit(first, kExitLimit), 0) << Err("first");
  // Its lock went with it: the next start in the other runtime folder runs.
  pid_t third = Start("third", "run2");
  ASSERT_TRUE(WaitForText("third", "TfrmMain.PostStart", kStartLimit)) << Err("third");
  ASSERT_TRUE(test::PostInstanceMessage(root / "run2", "701\n"));
  EXPECT_EQ(WaitForExit(third, kExitLimit), 0) << Err("third");
}

// Every file in a folder with its bytes, for a before-and-after comparison.
std::string FolderContents(const fs::path& folder) {
  std::string out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    out += e.path().string() + (e.is_regular_file() ? "=" + ReadFileBytes(e.path()) : "/") + "\n";
  return out;
}

// A data folder the program cannot write (a read-only mount here, which holds
// for root as well) is reported once at the start, in plain words with its
// path; then the program ends without a session, leaving the folder as it was
// and no lock behind.
TEST_F(ProgramProcessTest, AReadOnlyDataFolderIsReportedOnceAndTheProgramEnds) {
  const fs::path data = root / "userdata";
  WriteFileBytes(data / "FormSettings.dat", "the user's window settings");
  fs::create_directories(data / "Chart Pages");
  // The program runs in a mount namespace of its own where the folder is
  // mounted read-only; without namespaces there is nothing to run on.
  const std::vector<std::string> readOnly = {"unshare", "-rm", "sh", "-c",
                                             "mount --bind -o ro \"$0\" \"$0\" && exec \"$1\"", data.string()};
  if (test::CommandOutput("unshare -rm sh -c 'mount --bind -o ro \"$0\" \"$0\" && echo mounted' '" + data.string() +
                          "' 2>/dev/null") != "mounted\n")
    GTEST_SKIP() << "no read-only bind mount in a private mount namespace here";
  const std::string before = FolderContents(data);

  const pid_t pid = Start("readonly", "run", {"MIVO_TEST_DIALOGS=stderr"}, readOnly);
  EXPECT_EQ(WaitForExit(pid, kStartLimit), 1) << Err("readonly");
  const std::string err = Err("readonly");
  const std::string message = "The data folder cannot be written:\r" + data.string() + "\r(Read-only file system)";
  const std::size_t at = err.find(message);
  ASSERT_NE(at, std::string::npos) << err;
  EXPECT_NE(err.find("Make the folder writable, or name another data folder in MIVO_DATA_DIR", at), std::string::npos)
      << err;
  EXPECT_EQ(err.find("The data folder cannot be written", at + 1), std::string::npos) << "reported twice: " << err;
  // No session: no main frame, no post-start, nothing saved at the end.
  EXPECT_EQ(err.find("PostStart"), std::string::npos) << err;
  EXPECT_EQ(err.find("TfrmMain.FormClose"), std::string::npos) << err;
  EXPECT_EQ(FolderContents(data), before);
  EXPECT_TRUE(LockIsFree());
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
  // Signed by the maker, whose public key the installation placed beside the program.
  test::SigningKey maker;
  maker.WritePublicKey(root / "prog" / "UpdateKey.pem");
  maker.SignFile(unsafe);
  pid_t first = Start("unsafe");
  ASSERT_TRUE(WaitForText("unsafe", "skipped", kStartLimit)) << Err("unsafe");
  // It went on past the hand-off into its own start-up.
  ASSERT_TRUE(WaitForText("unsafe", "TfrmMain.PostStart", kStartLimit)) << Err("unsafe");
  EXPECT_EQ(WaitForExit(first, 0s), -1);
  ::kill(first, SIGTERM);
  WaitForExit(first, kExitLimit);
  EXPECT_FALSE(fs::exists(root / "prog" / "Upgrades" / "started.txt"));

  ::chmod(unsafe.c_str(), 0755);
  pid_t second = Start("upgrade");
  EXPECT_EQ(WaitForExit(second, kExitLimit), 0) << Err("upgrade");
  // The upgrade runs on its own; its file appears when it has run.
  auto until = std::chrono::steady_clock::now() + kExitLimit;
  while (std::chrono::steady_clock::now() < until &&
         ReadFileBytes(root / "prog" / "Upgrades" / "started.txt").find('\n') == std::string::npos)
    std::this_thread::sleep_for(50ms);
  EXPECT_EQ(ReadFileBytes(root / "prog" / "Upgrades" / "started.txt"),
            fs::canonical(root / "prog" / "Upgrades").string() + "\n");
  EXPECT_EQ(Err("upgrade").find("PostStart"), std::string::npos);
  EXPECT_TRUE(LockIsFree());
}

TEST_F(ProgramProcessTest, TheUsersTablesOutliveANewProgramFolder) {
  pid_t first = Start("first");
  ASSERT_TRUE(WaitForText("first", "TfrmMain.PostStart", kStartLimit)) << Err("first");
  PostClose();
  ASSERT_EQ(WaitForExit(first, kExitLimit), 0) << Err("first");
  const fs::path db = root / "userdata" / "DB";
  ASSERT_TRUE(platform::TDbfTable::Exists(db, "INST"));
  // A row of the user's own.
  std::uint32_t rows = 0;
  int text = -1;  // the first text field
  {
    platform::TDbfTable t;
    t.Open(db, "INST", platform::domShared);
    for (int i = 0; i < t.FieldCount() && text < 0; ++i)
      if (t.Fields()[static_cast<std::size_t>(i)].Type == platform::dftCharacter) text = i;
    ASSERT_GE(text, 0);
    EXPECT_GT(t.RecordCount(), 0u);
    t.Append();
    t.Field(text).SetAsString("ZZT");
    t.Post();
    rows = t.RecordCount();
  }
  EXPECT_TRUE(fs::exists(root / "userdata" / "FormSettings.dat"));
  EXPECT_FALSE(fs::exists(root / "prog" / "DB"));
  EXPECT_FALSE(fs::exists(root / "prog" / "FormSettings.dat"));

  // A clean rebuild: the program folder goes and comes back.
  fs::remove_all(root / "prog");
  StageProgramFolder();
  pid_t again = Start("again");
  ASSERT_TRUE(WaitForText("again", "TfrmMain.PostStart", kStartLimit)) << Err("again");
  PostClose();
  ASSERT_EQ(WaitForExit(again, kExitLimit), 0) << Err("again");

  platform::TDbfTable t;
  t.Open(db, "INST", platform::domShared);
  EXPECT_EQ(t.RecordCount(), rows);
  bool found = false;
  for (t.First(); !t.Eof(); t.Next()) found = found || t.Field(text).AsString().rfind("ZZT", 0) == 0;
  EXPECT_TRUE(found);
  EXPECT_FALSE(fs::exists(root / "prog" / "DB"));
}

}  // namespace
}  // namespace mivo
