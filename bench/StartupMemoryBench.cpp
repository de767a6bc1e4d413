// Peak memory of a start of the program up to its main frame, beside a bare
// Qt main window started the same way, in interleaved rounds. Each round
// starts the staged program on fresh private folders (a first start: no
// start-up wizard, no price database of its own), waits for its main frame
// to come up ("TfrmMain.PostStart" in its trace), reads its peak resident
// memory (VmHWM) at once and again 1.5 s later, and ends it; then the bare
// window, which reports its own peak once shown. Prints both in MB and
// ours / bare.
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
#include <sstream>
#include <string>
#include <thread>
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

// A copy of the built program folder (the program, its libraries, a debug
// trace switched on) under a private root.
TStage StageProgram(const fs::path& built) {
  TStage s;
  char pattern[] = "/tmp/mivo-startup-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  if (!made) std::abort();
  s.Root = made;
  fs::create_directories(s.Root / "prog");
  fs::copy_file(built / "MivoDesk", s.Root / "prog" / "MivoDesk");
  fs::copy(built / "lib", s.Root / "prog" / "lib", fs::copy_options::recursive);
  std::ofstream(s.Root / "prog" / "MivoDeskdebug.txt");
  s.Program = s.Root / "prog" / "MivoDesk";
  return s;
}

// Fresh private folders for one start.
std::vector<std::string> FreshEnvironment(const fs::path& root, int round) {
  const fs::path run = root / ("round" + std::to_string(round));
  for (const char* d : {"cfg", "run", "data", "home"}) fs::create_directories(run / d);
  fs::permissions(run / "run", fs::perms::owner_all, fs::perm_options::replace);
  {
    mivo::platform::TRegistry key(mivo::platform::TRegistryHive::Open(run / "cfg" / "MIVO" / "registry.reg"));
    if (key.OpenKey("\\Software\\MIVO\\Mivo Desk\\Initialisation", true)) key.WriteBool("ShowStartupWizard", false);
  }
  return {"XDG_CONFIG_HOME=" + (run / "cfg").string(), "XDG_RUNTIME_DIR=" + (run / "run").string(),
          "MIVO_DATA_DIR=" + (run / "data").string(),  "HOME=" + (run / "home").string(),
          "QT_QPA_PLATFORM=offscreen",                  "PATH=/usr/bin:/bin",
          "MIVO_TEST_NOW=2026-06-17 12:00:00"};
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
  std::vector<double> ours, peer, ratios, settled;
  const std::string loadBefore = mivo::bench::LoadAverages();
  for (int r = 0; r < rounds; ++r) {
    auto runOurs = [&] {
      const std::vector<std::string> env = FreshEnvironment(stage.Root, r);
      const fs::path err = stage.Root / ("ours" + std::to_string(r) + ".err");
      const pid_t pid = Spawn(stage.Program, env, "/dev/null", err);
      double peak = 0;
      if (pid > 0 && WaitFor(err, "TfrmMain.PostStart", pid)) {
        peak = PeakMb(pid);
        // What the start arms for after the frame (update checks and the
        // like) is shown apart.
        std::this_thread::sleep_for(1500ms);
        settled.push_back(PeakMb(pid));
      } else {
        std::fprintf(stderr, "the program did not reach its main frame:\n%s\n", ReadAll(err).c_str());
      }
      if (pid > 0) End(pid);
      return peak;
    };
    auto runBare = [&] {
      const fs::path out = stage.Root / ("bare" + std::to_string(r) + ".out");
      const pid_t pid = Spawn(bare, {"QT_QPA_PLATFORM=offscreen", "HOME=" + stage.Root.string()}, out, "/dev/null");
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
    if (p > 0) ratios.push_back(o / p);
    std::printf("round %d: MivoDesk %.1f MB at its main frame (%.1f MB 1.5 s later), bare Qt main window %.1f MB\n", r,
                o, settled.empty() ? 0.0 : settled.back(), p);
  }
  const mivo::bench::TSpread o = mivo::bench::SpreadOf(ours), p = mivo::bench::SpreadOf(peer),
                             q = mivo::bench::SpreadOf(ratios), later = mivo::bench::SpreadOf(settled);
  std::printf("Summary start-up peak resident memory to the main frame: MivoDesk %.1f / %.1f / %.1f MB, bare Qt main "
              "window %.1f / %.1f / %.1f MB, ours / bare %.2f / %.2f / %.2f (min / median / max over %d rounds); "
              "1.5 s after the frame MivoDesk %.1f / %.1f / %.1f MB; load %s -> %s\n",
              o.Min, o.Median, o.Max, p.Min, p.Median, p.Max, q.Min, q.Median, q.Max, rounds, later.Min, later.Median,
              later.Max, loadBefore.c_str(),
              mivo::bench::LoadAverages().c_str());
  std::error_code ec;
  fs::remove_all(stage.Root, ec);
  return 0;
}
