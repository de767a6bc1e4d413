// Peak memory of a start of the program up to its main frame, beside a bare
// Qt main window started the same way, in interleaved rounds. Each round
// starts the staged program on fresh private folders (a first start: no
// start-up wizard, no price database of its own; it waits at the download
// login's offer), waits for its main frame to come up ("TfrmMain.PostStart"
// in its trace), reads its peak resident memory (VmHWM) at once, 1.5 s and
// 6.5 s later, and ends it; then the bare window, which reports its own peak
// once shown. The same again as a later start ("later-start": the login was
// offered before, so the start goes on to the start page, its requests and
// the broker plug-ins). Prints both in MB and ours / bare at each reading,
// under Qt's offscreen platform and on an X display: the one in
// DISPLAY, or a virtual one (Xvfb, with the Openbox window manager when it is
// installed) the bench starts for itself. Only a display shows what a desktop
// start costs in drawing contexts and their libraries; both windows are
// maximised, so under a window manager they are read at the manager's size.
//
// bench_startup_memory [rounds [program folder]]; run from the build tree it
// finds the program in MivoDesk/ and the bare window beside itself.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/ChartBenchRounds.h"
#include "platform/Registry.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

extern char** environ;

namespace {

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// VmHWM of a running process in MB; 0 when it cannot be read.
double PeakMb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

pid_t Spawn(const fs::path& exe, std::vector<std::string> env, const fs::path& out, const fs::path& err) {
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = exe.string();
  char* argv[] = {program.data(), nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv, envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

void End(pid_t pid) {
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

// Waits (generously: the machine may be loaded) for Text in File.
bool WaitFor(const fs::path& file, const std::string& text, pid_t pid) {
  const auto limit = std::chrono::steady_clock::now() + 120s;
  while (std::chrono::steady_clock::now() < limit) {
    if (ReadAll(file).find(text) != std::string::npos) return true;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

struct TStage {
  fs::path Root, Program;
};

// A copy of the built program folder as a user's start finds it (the
// program, its libraries, the plug-ins beside it and its shipped files), with
// a debug trace switched on, under a private root.
TStage StageProgram(const fs::path& built) {
  TStage s;
  char pattern[] = "/tmp/mivo-startup-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  if (!made) std::abort();
  s.Root = made;
  fs::copy(built, s.Root / "prog", fs::copy_options::recursive);
  std::ofstream(s.Root / "prog" / "MivoDeskdebug.txt");
  s.Program = s.Root / "prog" / "MivoDesk";
  return s;
}

// How a start reaches its windows: the platform plug-in and, on X, the display.
struct TScreen {
  std::string Name;
  std::vector<std::string> Env;
};

// A virtual X server of the bench's own, ended with the bench; its display
// number comes back through -displayfd, so no fixed display is taken.
struct TVirtualDisplay {
  pid_t Pid = -1;
  std::string Display;
  explicit TVirtualDisplay(const fs::path& root) {
    const fs::path out = root / "xvfb.display";
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 2, (root / "xvfb.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string fd = std::to_string(fds[1]);
    std::string exe = "/usr/bin/Xvfb", a1 = "-displayfd", a3 = "-screen", a4 = "0", a5 = "1280x900x24",
                a6 = "-nolisten", a7 = "tcp";
    std::string a2 = fd;
    char* argv[] = {exe.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), a6.data(), a7.data(), nullptr};
    if (posix_spawn(&Pid, argv[0], &fa, nullptr, argv, environ) != 0) Pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    std::string number;
    char c;
    // Xvfb writes its display number once it accepts clients; a server that
    // fails closes the pipe.
    while (Pid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) Display = ":" + number;
    if (!Display.empty()) StartWindowManager(root);
  }
  ~TVirtualDisplay() {
    if (WindowManager > 0) {
      ::kill(WindowManager, SIGTERM);
      int status = 0;
      ::waitpid(WindowManager, &status, 0);
    }
    if (Pid > 0) {
      ::kill(Pid, SIGTERM);
      int status = 0;
      ::waitpid(Pid, &status, 0);
    }
  }

  pid_t WindowManager = -1;
  bool Managed = false;

 private:
  // Openbox on the display; it runs its start-up command once it manages the
  // screen, which is when the windows may come.
  void StartWindowManager(const fs::path& root) {
    const fs::path exe = "/usr/bin/openbox";
    if (!fs::exists(exe)) return;
    const fs::path ready = root / "wm.ready";
    std::vector<std::string> env = {"DISPLAY=" + Display, "HOME=" + root.string(), "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = exe.string(), a1 = "--sm-disable", a2 = "--startup", a3 = "/usr/bin/touch " + ready.string();
    char* argv[] = {program.data(), a1.data(), a2.data(), a3.data(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, (root / "wm.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&WindowManager, argv[0], &fa, nullptr, argv, envp.data()) != 0) WindowManager = -1;
    posix_spawn_file_actions_destroy(&fa);
    const auto limit = std::chrono::steady_clock::now() + 30s;
    while (WindowManager > 0 && std::chrono::steady_clock::now() < limit) {
      if (fs::exists(ready)) {
        Managed = true;
        return;
      }
      int status = 0;
      if (::waitpid(WindowManager, &status, WNOHANG) == WindowManager) {
        WindowManager = -1;
        break;
      }
      std::this_thread::sleep_for(10ms);
    }
  }
};

// Fresh private folders for one start; with loginOffered, as a later start
// finds them: the download login was offered at the first, so the start goes
// on past it to the start page and the broker plug-ins.
std::vector<std::string> FreshEnvironment(const fs::path& root, int round, const TScreen& screen, bool loginOffered) {
  const fs::path run = root / (screen.Name + (loginOffered ? "-later" : "") + "-round" + std::to_string(round));
  for (const char* d : {"cfg", "run", "data", "home"}) fs::create_directories(run / d);
  fs::permissions(run / "run", fs::perms::owner_all, fs::perm_options::replace);
  {
    mivo::platform::TRegistry key(mivo::platform::TRegistryHive::Open(run / "cfg" / "MIVO" / "registry.reg"));
    if (key.OpenKey("\\Software\\MIVO\\Mivo Desk\\Initialisation", true)) key.WriteBool("ShowStartupWizard", false);
    key.CloseKey();
    if (loginOffered && key.OpenKey("\\Software\\MIVO\\Mivo Desk\\Download", true)) key.WriteBool("LoginOffered", true);
  }
  std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (run / "cfg").string(),
                                  "XDG_RUNTIME_DIR=" + (run / "run").string(),
                                  "MIVO_DATA_DIR=" + (run / "data").string(),
                                  "HOME=" + (run / "home").string(),
                                  "PATH=/usr/bin:/bin",
                                  "MIVO_TEST_NOW=2026-06-17 12:00:00"};
  env.insert(env.end(), screen.Env.begin(), screen.Env.end());
  return env;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path self = fs::canonical("/proc/self/exe");
  const fs::path built = argc > 2 ? fs::path(argv[2]) : self.parent_path().parent_path() / "MivoDesk";
  const fs::path bare = self.parent_path() / "bench_bare_qt_window";
  if (!fs::exists(built / "MivoDesk") || !fs::exists(bare)) {
    std::fprintf(stderr, "needs %s and %s (build mivo_program and bench_bare_qt_window)\n",
                 (built / "MivoDesk").c_str(), bare.c_str());
    return 0;
  }
  const TStage stage = StageProgram(built);
  std::vector<TScreen> screens = {{"offscreen", {"QT_QPA_PLATFORM=offscreen"}}};
  std::unique_ptr<TVirtualDisplay> virtualDisplay;
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  if (display.empty() && fs::exists("/usr/bin/Xvfb")) {
    virtualDisplay = std::make_unique<TVirtualDisplay>(stage.Root);
    display = virtualDisplay->Display;
    if (!display.empty() && !virtualDisplay->Managed)
      std::fprintf(stderr, "no window manager on the virtual display (Openbox not installed or not started)\n");
  }
  if (!display.empty()) {
    std::vector<std::string> env = {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display};
    if (const char* auth = std::getenv("XAUTHORITY")) env.push_back(std::string("XAUTHORITY=") + auth);
    screens.push_back({"display", env});
  } else {
    std::fprintf(stderr, "no X display (DISPLAY unset and no Xvfb): measuring offscreen only\n");
  }
  // Each screen for a first start, then for a later one.
  std::vector<std::pair<const TScreen*, bool>> runs;
  for (const TScreen& screen : screens)
    for (const bool loginOffered : {false, true}) runs.push_back({&screen, loginOffered});
  for (const auto& run : runs) {
    const TScreen& screen = *run.first;
    const bool loginOffered = run.second;
    const std::string name = screen.Name + (loginOffered ? " later-start" : "");
    std::vector<double> ours, peer, ratios, settled, later, settledRatios, laterRatios;
    const std::string loadBefore = mivo::bench::LoadAverages();
    for (int r = 0; r < rounds; ++r) {
      double s = 0, l = 0;  // ours 1.5 s and 6.5 s after the frame
      auto runOurs = [&] {
        const std::vector<std::string> env = FreshEnvironment(stage.Root, r, screen, loginOffered);
        const fs::path err = stage.Root / (screen.Name + (loginOffered ? "-later" : "") + "-ours" + std::to_string(r) + ".err");
        const pid_t pid = Spawn(stage.Program, env, "/dev/null", err);
        double peak = 0;
        if (pid > 0 && WaitFor(err, "TfrmMain.PostStart", pid)) {
          peak = PeakMb(pid);
          // What the start arms for after the frame (update checks and the
          // like) is shown apart.
          std::this_thread::sleep_for(1500ms);
          s = PeakMb(pid);
          std::this_thread::sleep_for(5000ms);
          l = PeakMb(pid);
        } else {
          std::fprintf(stderr, "the program did not reach its main frame:\n%s\n", ReadAll(err).c_str());
        }
        if (pid > 0) End(pid);
        return peak;
      };
      auto runBare = [&] {
        const fs::path out = stage.Root / (screen.Name + "-bare" + std::to_string(r) + ".out");
        std::vector<std::string> env = screen.Env;
        env.push_back("HOME=" + stage.Root.string());
        const pid_t pid = Spawn(bare, env, out, "/dev/null");
        double peak = 0;
        if (pid > 0 && WaitFor(out, "shown", pid)) peak = PeakMb(pid);
        if (pid > 0) End(pid);
        return peak;
      };
      double o, p;
      if (r % 2) {
        p = runBare();
        o = runOurs();
      } else {
        o = runOurs();
        p = runBare();
      }
      ours.push_back(o);
      peer.push_back(p);
      if (p > 0 && o > 0) {
        settled.push_back(s);
        later.push_back(l);
        ratios.push_back(o / p);
        settledRatios.push_back(s / p);
        laterRatios.push_back(l / p);
      }
      std::printf(
          "%s round %d: MivoDesk %.1f MB at its main frame (%.1f MB 1.5 s later, %.1f MB 6.5 s later), maximised bare Qt "
          "main window %.1f MB\n",
          name.c_str(), r, o, s, l, p);
    }
    const mivo::bench::TSpread o = mivo::bench::SpreadOf(ours), p = mivo::bench::SpreadOf(peer),
                               q = mivo::bench::SpreadOf(ratios), so = mivo::bench::SpreadOf(settled),
                               sq = mivo::bench::SpreadOf(settledRatios), lo = mivo::bench::SpreadOf(later),
                               lq = mivo::bench::SpreadOf(laterRatios);
    std::printf(
        "Summary %s start-up peak resident memory to the main frame: MivoDesk %.1f / %.1f / %.1f MB, maximised bare Qt main "
        "window %.1f / %.1f / %.1f MB, ours / bare %.2f / %.2f / %.2f (min / median / max over %d rounds); "
        "1.5 s after the frame MivoDesk %.1f / %.1f / %.1f MB, ours / bare %.2f / %.2f / %.2f; "
        "6.5 s after the frame MivoDesk %.1f / %.1f / %.1f MB, ours / bare %.2f / %.2f / %.2f; load %s -> %s\n",
        name.c_str(), o.Min, o.Median, o.Max, p.Min, p.Median, p.Max, q.Min, q.Median, q.Max, rounds, so.Min,
        so.Median, so.Max, sq.Min, sq.Median, sq.Max, lo.Min, lo.Median, lo.Max, lq.Min, lq.Median, lq.Max,
        loadBefore.c_str(), mivo::bench::LoadAverages().c_str());
  }
  std::error_code ec;
  fs::remove_all(stage.Root, ec);
  return 0;
}
