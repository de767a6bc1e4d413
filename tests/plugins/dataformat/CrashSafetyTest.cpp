// Price data and the disk: a writer killed at random moments, index entries
// left behind their chains by older copies of the program, a missing data
// file and a disk that takes no more bytes. After each of them the next open
// reads every record of every call that had finished, or says plainly what
// is wrong; nothing stored before is lost.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/Dialogs.h"
#include "core/SeriesData.h"
#include "plugins/dataformat/MIVOIntDirectory.h"
#include "plugins/dataformat/MIVOIntFormat.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// The disk's own syncs would cost these tests minutes; which bytes reach the
// disk before which is the power-cut test's to check.
const bool gNoDiskSync = [] {
  FileCalls().Sync = [](int) { return 0; };
  return true;
}();

TVKTNewSecurityData NewData(const std::string& symbol) {
  TVKTNewSecurityData d = DefaultNewSecurityData(symbol);
  d.Exchange = "NYSE";
  d.Plural = "Stocks";
  d.Instrument = "Stock";
  d.Fields = {{"Open", 3}, {"High", 3}, {"Low", 3}, {"Close", 3}, {"Volume", 5}, {"Open Interest", 2}};
  return d;
}

TVKTPriceDataRecord Bar(double date, double close) { return {date, {close, close + 1, close - 1, close, 100, 5}}; }

std::string Root(const TempDir& dir) { return dir.Path().string() + "/"; }
std::string Folder(const TempDir& dir) { return Root(dir) + "Daily/Stocks/NYSE/"; }

TVKTSecurity* Find(TVKTDataDirectory* d, const std::string& symbol) {
  const int i = d->IndexOfSecurity(symbol, d->Exchange(), d->Period(), 0, std::string());
  return i < 0 ? nullptr : d->GetSecurity(i);
}

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

// --- the model of what the files must hold ------------------------------------

// Per symbol: date -> close.
using TModel = std::map<std::string, std::map<double, double>>;

struct TOp {
  enum { NewSecurity, Add, DeleteAll } Kind;
  std::string Symbol;
  TVKTPriceDataRecordArray Records;
};

// The next call of the writer: mostly appends, some new securities, inserts
// between and before stored days, replacements of stored days and removals.
TOp NextOp(std::mt19937& rng, const TModel& model, int step) {
  TOp op;
  const int pick = static_cast<int>(rng() % 100);
  if (model.size() < 2 || (pick < 8 && model.size() < 12)) {
    op.Kind = TOp::NewSecurity;
    op.Symbol = "S" + std::to_string(model.size());
    const int n = 1 + static_cast<int>(rng() % 3000);
    for (int i = 0; i < n; ++i) op.Records.push_back(Bar(40000 + i, step * 10000 + i));
    return op;
  }
  auto it = model.begin();
  std::advance(it, static_cast<long>(rng() % model.size()));
  op.Symbol = it->first;
  const auto& days = it->second;
  if (pick < 12) {
    op.Kind = TOp::DeleteAll;
    return op;
  }
  op.Kind = TOp::Add;
  const double last = days.empty() ? 40000 : days.rbegin()->first;
  const double first = days.empty() ? 40000 : days.begin()->first;
  if (pick < 75) {  // appends
    const int n = 1 + static_cast<int>(rng() % (pick < 40 ? 5 : 2000));
    for (int i = 1; i <= n; ++i) op.Records.push_back(Bar(last + i, step * 10000 + i));
  } else {  // anywhere: between, before, on stored days
    const int n = 1 + static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) {
      const double span = last - first + 20;
      const double date = first - 10 + static_cast<double>(rng() % static_cast<unsigned>(span * 2)) / 2;
      op.Records.push_back(Bar(date, step * 10000 + i));
    }
  }
  return op;
}

void Apply(TModel& model, const TOp& op) {
  auto& days = model[op.Symbol];
  if (op.Kind == TOp::DeleteAll) days.clear();
  for (const auto& r : op.Records) days[r.Date] = r.Values[3];
}

void Execute(TMIVOIntFormat& format, const std::string& root, TVKTDataDirectoryList& list, const TOp& op) {
  if (op.Kind == TOp::NewSecurity) {
    if (format.AddNewSecurity(root, list, NewData(op.Symbol), op.Records) != 0) _exit(3);
    return;
  }
  TVKTSecurity* s = Find(list.GetItem(0), op.Symbol);
  if (!s) _exit(4);
  if (op.Kind == TOp::DeleteAll)
    s->DeleteAllRecords();
  else
    s->AddRecords(op.Records);
}

// What the files hold, read the way a chart reads it, with the checks that
// show the files whole: counts, both directions of every chain, no slot that
// belongs to nobody.
TModel ReadBack(const std::string& root, std::string& problem) {
  TModel out;
  TMIVOIntFormat format;
  TVKTDataDirectoryList list;
  format.LoadDirectories(root, list, nullptr, nullptr);
  if (list.Count() == 0) return out;
  auto* d = dynamic_cast<TMIVODirectory*>(list.GetItem(0));
  d->LoadAllSecurities();
  long long counted = 0;
  for (int i = 0; i < d->GetSecurityCount(); ++i) {
    TVKTSecurity* s = d->GetSecurity(i);
    auto& days = out[s->GetSymbol()];
    TSeriesData series;
    TVKTDataRecordArray records(static_cast<std::size_t>(s->GetRecordCount()) + 1);
    const int n = s->GetRecords(records);
    if (n != s->GetRecordCount()) problem += s->GetSymbol() + ": the entry counts " + std::to_string(s->GetRecordCount()) + ", the chain holds " + std::to_string(n) + "\n";
    for (int k = 0; k < n; ++k) days[records[static_cast<std::size_t>(k)].Date] = records[static_cast<std::size_t>(k)].Close;
    counted += n;
    if (n > 0) {
      TVKTDataRecordArray back(static_cast<std::size_t>(n));
      int count = 0;
      s->GetRecordsUpTo(back, n - 1, records[static_cast<std::size_t>(n - 1)].Date, count);
      if (count != n) problem += s->GetSymbol() + ": walking back gives " + std::to_string(count) + "\n";
    }
  }
  if (d->GetSecurityCount() > 0 && d->GetDataFile()->RecordCount() != counted)
    problem += "the data file counts " + std::to_string(d->GetDataFile()->RecordCount()) + " active records, the chains hold " +
               std::to_string(counted) + "\n";
  return out;
}

TEST(PriceDataKill, EveryFinishedCallSurvivesAKillAtAnyMoment) {
  TempDir dir;
  const std::string root = Root(dir);
  TModel model;
  std::mt19937 timing(20261227);
  int kills = 0, rounds = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  for (int round = 0; round < 60 && (round < 12 || std::chrono::steady_clock::now() < until); ++round, ++rounds) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const unsigned seed = 1000u + static_cast<unsigned>(round);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      std::mt19937 rng(seed);
      TModel mine = model;
      TMIVOIntFormat format;
      TVKTDataDirectoryList list;
      format.LoadDirectories(root, list, nullptr, nullptr);
      for (int step = 1;; ++step) {
        const TOp op = NextOp(rng, mine, step);
        Execute(format, root, list, op);
        Apply(mine, op);
        if (write(fds[1], &step, sizeof step) != sizeof step) _exit(5);
      }
    }
    close(fds[1]);
    // Every other round waits for a first finished call, so that a slow
    // machine still gets writing done; the others may kill it at start.
    int finished = 0, step = 0;
    if (round % 2 == 0 && read(fds[0], &step, sizeof step) == sizeof step) finished = step;
    std::this_thread::sleep_for(std::chrono::microseconds(500 + timing() % 25000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << WEXITSTATUS(status);
    ++kills;
    while (read(fds[0], &step, sizeof step) == sizeof step) finished = step;
    close(fds[0]);
    // The model after the finished calls, and after the one under way.
    std::mt19937 rng(seed);
    TModel done = model;
    for (int k = 1; k <= finished; ++k) Apply(done, NextOp(rng, done, k));
    TModel next = done;
    Apply(next, NextOp(rng, next, finished + 1));
    std::string problem;
    TModel disk;
    const std::string error = ErrorOf([&] { disk = ReadBack(root, problem); });
    ASSERT_EQ(error, "no error") << "round " << round;
    ASSERT_EQ(problem, "") << "round " << round;
    ASSERT_TRUE(disk == done || disk == next) << "round " << round << " after " << finished << " finished calls";
    model = disk;
    EXPECT_FALSE(fs::exists(Folder(dir) + "mexdat.jnl")) << "round " << round;
  }
  EXPECT_GE(kills, 12);
  std::size_t records = 0;
  for (const auto& [symbol, days] : model) records += days.size();
  EXPECT_GT(records, 0u);
  RecordProperty("rounds", rounds);
}

// A writer stopped by the file size limit in the middle of putting new slots
// at the end of the data file: the journal names the size before them, and
// the next open cuts them off. Without that note the same bytes are damage:
// reported, and left as they are.
TEST(PriceDataKill, SlotsAKillLeftBehindAreCutOnlyWhereTheJournalNamesThem) {
  struct Case {
    const char* what;
    int records;  // beyond a megabyte, slots go out before the commit
  } cases[] = {{"slots of the commit", 100}, {"slots ahead of the commit", 20000}};
  for (const Case& c : cases) {
    TempDir dir;
    TMIVOIntFormat format;
    TVKTPriceDataRecordArray bars, more;
    for (int i = 0; i < 200; ++i) bars.push_back(Bar(40000 + i, i));
    for (int i = 0; i < c.records; ++i) more.push_back(Bar(41000 + i, i));
    {
      TVKTDataDirectoryList list;
      ASSERT_EQ(format.AddNewSecurity(Root(dir), list, NewData("OLD"), bars), 0);
    }
    const std::string dex = ReadFileBytes(Folder(dir) + "mexdex.dat"), dat = ReadFileBytes(Folder(dir) + "mexdat.dat");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The write past the limit ends the process there, as a kill would.
      signal(SIGXFSZ, SIG_DFL);
      rlimit none{0, 0};
      setrlimit(RLIMIT_CORE, &none);
      rlimit rl{dat.size() + 1000, dat.size() + 1000};
      setrlimit(RLIMIT_FSIZE, &rl);
      TVKTDataDirectoryList list;
      format.LoadDirectories(Root(dir), list, nullptr, nullptr);
      Find(list.GetItem(0), "OLD")->AddRecords(more);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << c.what << " " << status;
    const std::string leftDat = ReadFileBytes(Folder(dir) + "mexdat.dat");
    ASSERT_GT(leftDat.size(), dat.size()) << c.what;
    ASSERT_TRUE(fs::exists(Folder(dir) + "mexdat.jnl")) << c.what;
    EXPECT_EQ(leftDat.substr(0, dat.size()), dat) << c.what;
    {
      TVKTDataDirectoryList list;
      EXPECT_EQ(ErrorOf([&] { format.LoadDirectories(Root(dir), list, nullptr, nullptr); }), "no error") << c.what;
      TVKTSecurity* s = Find(list.GetItem(0), "OLD");
      ASSERT_NE(s, nullptr);
      TVKTDataRecordArray records(300);
      EXPECT_EQ(s->GetRecords(records), 200) << c.what;
      EXPECT_EQ(s->GetLastDate(), 40199) << c.what;
    }
    EXPECT_EQ(ReadFileBytes(Folder(dir) + "mexdat.dat"), dat) << c.what;
    EXPECT_EQ(ReadFileBytes(Folder(dir) + "mexdex.dat"), dex) << c.what;
    EXPECT_FALSE(fs::exists(Folder(dir) + "mexdat.jnl")) << c.what;
    // The same bytes behind the slots, no journal: nothing says where they came from.
    WriteFileBytes(Folder(dir) + "mexdat.dat", leftDat);
    {
      TVKTDataDirectoryList list;
      format.LoadDirectories(Root(dir), list, nullptr, nullptr);
      TVKTSecurity* s = Find(list.GetItem(0), "OLD");
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(ErrorOf([&] { s->GetLastDate(); }),
                "TaaRecordStream.rsOpenExisting: not a valid record file/stream (size error)")
          << c.what;
    }
    EXPECT_EQ(ReadFileBytes(Folder(dir) + "mexdat.dat"), leftDat) << c.what;
    EXPECT_EQ(ReadFileBytes(Folder(dir) + "mexdex.dat"), dex) << c.what;
  }
}

// --- writes cut short ------------------------------------------------------------

// Every file-changing call of a writer goes through these: a dry run lists
// them; a cut run lets call Target put only its first Cut bytes in the file
// and kills the process there.
namespace torn {
struct TCall {
  char File[16];
  std::int64_t Offset;
  std::uint64_t Count;
  int Truncate;
};
int gTarget = -1;
std::size_t gCut = 0;
int gCalls = 0;
int gLog = -1;

void Log(int fd, std::int64_t offset, std::uint64_t count, bool truncate) {
  if (gLog < 0) return;
  TCall c{};
  char link[512];
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
  const std::string name = fs::path(std::string(link, n > 0 ? static_cast<std::size_t>(n) : 0)).filename().string();
  std::strncpy(c.File, name.c_str(), sizeof c.File - 1);
  c.Offset = offset;
  c.Count = count;
  c.Truncate = truncate;
  if (write(gLog, &c, sizeof c) != sizeof c) _exit(6);
}

ssize_t PWrite(int fd, const void* bytes, std::size_t count, off_t offset) {
  Log(fd, offset, count, false);
  if (gCalls++ == gTarget) {
    if (gCut > 0 && pwrite(fd, bytes, std::min(gCut, count), offset) < 0) _exit(7);
    kill(getpid(), SIGKILL);
  }
  return pwrite(fd, bytes, count, offset);
}

int Truncate(int fd, off_t size) {
  Log(fd, size, 0, true);
  if (gCalls++ == gTarget) kill(getpid(), SIGKILL);
  return ftruncate(fd, size);
}

// Runs f in a child with the calls watched; the calls it made (a dry run,
// Target -1) and whether it was killed.
std::vector<TCall> InChild(int target, std::size_t cut, const std::function<void()>& f, bool& killed) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    gTarget = target;
    gCut = cut;
    gCalls = 0;
    gLog = target < 0 ? fds[1] : -1;
    FileCalls() = TaaFileCalls{&PWrite, &Truncate, FileCalls().Sync};
    f();
    _exit(0);
  }
  close(fds[1]);
  std::vector<TCall> calls;
  TCall c;
  while (read(fds[0], &c, sizeof c) == sizeof c) calls.push_back(c);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (!killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) calls.clear();
  return calls;
}

// Where a call is cut: before it, at every page boundary inside it, and
// halfway into one shorter than a page.
std::vector<std::size_t> CutPoints(const TCall& c) {
  std::vector<std::size_t> cuts{0};
  if (c.Truncate) return cuts;
  for (std::size_t at = 4096; at < c.Count; at += 4096) cuts.push_back(at);
  if (c.Count > 1 && c.Count < 4096) cuts.push_back(c.Count / 2);
  return cuts;
}
}  // namespace torn

// One write of a folder, cut at every page boundary of every call it makes
// (the notes of the sizes, the new slots, the journal, the changes in place,
// the clearing), the next open killed again inside its replay, and then
// opened for good: each case reads the records of the last finished call.
TEST(PriceDataKill, AWriteCutAtAnyPageAndAKilledReplayLeaveTheCommittedRecords) {
  TVKTPriceDataRecordArray base;
  for (int i = 0; i < 400; ++i) base.push_back(Bar(40000 + i, i));
  TVKTPriceDataRecordArray rewrite, newSecurity, long_;
  for (int i = 50; i < 350; ++i) rewrite.push_back(Bar(40000 + i, 1000 + i));
  for (int i = 400; i < 403; ++i) rewrite.push_back(Bar(40000 + i, 1000 + i));
  for (int i = 0; i < 100; ++i) newSecurity.push_back(Bar(40000 + i, 5000 + i));
  for (int i = 400; i < 20400; ++i) long_.push_back(Bar(40000 + i, 7000 + i));
  struct Case {
    const char* what;
    const char* symbol;  // a new security when not OLD
    const TVKTPriceDataRecordArray* records;
  } cases[] = {{"300 records rewritten and 3 added", "OLD", &rewrite},
               {"a new security", "NEW", &newSecurity},
               {"20,000 records added, the first slots ahead of the commit", "OLD", &long_}};
  int cutPoints = 0, kills = 0, replayKills = 0;
  for (const Case& c : cases) {
    TempDir dir;
    const std::string root = Root(dir), folder = Folder(dir);
    TMIVOIntFormat format;
    {
      TVKTDataDirectoryList list;
      ASSERT_EQ(format.AddNewSecurity(root, list, NewData("OLD"), base), 0);
    }
    std::string problem;
    const TModel before = ReadBack(root, problem);
    ASSERT_EQ(problem, "");
    TModel after = before;
    for (const auto& r : *c.records) after[c.symbol][r.Date] = r.Values[3];
    const std::string dex = ReadFileBytes(folder + "mexdex.dat"), dat = ReadFileBytes(folder + "mexdat.dat");
    auto restore = [&](const std::string& x, const std::string& d, const std::string& j) {
      WriteFileBytes(folder + "mexdex.dat", x);
      WriteFileBytes(folder + "mexdat.dat", d);
      fs::remove(folder + "mexdat.jnl");
      if (!j.empty()) WriteFileBytes(folder + "mexdat.jnl", j);
    };
    auto write = [&] {
      TVKTDataDirectoryList list;
      format.LoadDirectories(root, list, nullptr, nullptr);
      if (std::string(c.symbol) == "OLD")
        Find(list.GetItem(0), "OLD")->AddRecords(*c.records);
      else if (format.AddNewSecurity(root, list, NewData(c.symbol), *c.records) != 0)
        _exit(3);
    };
    auto open = [&] {
      TVKTDataDirectoryList list;
      format.LoadDirectories(root, list, nullptr, nullptr);
    };
    bool killed = false;
    const std::vector<torn::TCall> calls = torn::InChild(-1, 0, write, killed);
    ASSERT_FALSE(calls.empty()) << c.what;
    // The change is made once its journal is whole.
    int journal = -1;
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (std::string(calls[i].File) == "mexdat.jnl" && calls[i].Offset == 4096 && calls[i].Count > 24)
        journal = static_cast<int>(i);
    ASSERT_GE(journal, 0) << c.what;
    int replayCalls = -1;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      for (std::size_t cut : torn::CutPoints(calls[i])) {
        restore(dex, dat, "");
        ++cutPoints;
        torn::InChild(static_cast<int>(i), cut, write, killed);
        ASSERT_TRUE(killed) << c.what << ": call " << i << " cut at " << cut;
        ++kills;
        const TModel& expected = static_cast<int>(i) > journal ? after : before;
        const std::string where = std::string(c.what) + ": call " + std::to_string(i) + " (" + calls[i].File + " at " +
                                  std::to_string(calls[i].Offset) + ", " + std::to_string(calls[i].Count) +
                                  " bytes) cut at " + std::to_string(cut);
        // A journal left whole: the open that replays it is killed too, part of the way into one of its writes.
        if (static_cast<int>(i) > journal && fs::exists(folder + "mexdat.jnl")) {
          const std::string x = ReadFileBytes(folder + "mexdex.dat"), d = ReadFileBytes(folder + "mexdat.dat"),
                            j = ReadFileBytes(folder + "mexdat.jnl");
          if (replayCalls < 0) {
            replayCalls = static_cast<int>(torn::InChild(-1, 0, open, killed).size());
            restore(x, d, j);
          }
          if (replayCalls > 0) {
            const int target = static_cast<int>((i * 7 + cut) % static_cast<std::size_t>(replayCalls));
            torn::InChild(target, cut % 2 == 0 ? 8 : 0, open, killed);
            if (killed) ++replayKills;
          }
        }
        problem.clear();
        TModel disk;
        const std::string error = ErrorOf([&] { disk = ReadBack(root, problem); });
        ASSERT_EQ(error, "no error") << where;
        ASSERT_EQ(problem, "") << where;
        ASSERT_TRUE(disk == expected) << where << (disk == before ? ": the change is lost" : ": neither state");
        EXPECT_FALSE(fs::exists(folder + "mexdat.jnl")) << where;
      }
    }
  }
  std::printf("torn writes: %d cut points, %d kills of the writer, %d kills inside the replay\n", cutPoints, kills,
              replayKills);
  RecordProperty("cut_points", cutPoints);
  RecordProperty("replay_kills", replayKills);
  EXPECT_GT(replayKills, 0);
}

// --- a power cut ------------------------------------------------------------------

// A power cut keeps of each file only what the disk had by its last sync.
// The calls of a write are logged with their bytes; each cut point rebuilds
// the files as the disk would hold them and opens them.
namespace power {
struct TOp {
  enum { Write, Truncate, Sync } Kind;
  std::string File;
  std::int64_t Offset;  // the size of a truncation
  std::string Bytes;
};
int gLog = -1;

std::string NameOf(int fd) {
  char link[512];
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
  return fs::path(std::string(link, n > 0 ? static_cast<std::size_t>(n) : 0)).filename().string();
}

void Put(int kind, int fd, std::int64_t offset, const void* bytes, std::size_t count) {
  const std::string name = NameOf(fd);
  const std::uint64_t head[4] = {static_cast<std::uint64_t>(kind), static_cast<std::uint64_t>(offset), name.size(), count};
  if (write(gLog, head, sizeof head) != sizeof head || write(gLog, name.data(), name.size()) < 0 ||
      (count > 0 && write(gLog, bytes, count) != static_cast<ssize_t>(count)))
    _exit(6);
}
ssize_t PWrite(int fd, const void* bytes, std::size_t count, off_t offset) {
  Put(TOp::Write, fd, offset, bytes, count);
  return pwrite(fd, bytes, count, offset);
}
int Truncate(int fd, off_t size) {
  Put(TOp::Truncate, fd, size, nullptr, 0);
  return ftruncate(fd, size);
}
int Sync(int fd) {
  Put(TOp::Sync, fd, 0, nullptr, 0);
  return 0;
}

// The calls f makes in a child, in order.
std::vector<TOp> Calls(const std::function<void()>& f) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    gLog = fds[1];
    FileCalls() = TaaFileCalls{&PWrite, &Truncate, &Sync};
    f();
    _exit(0);
  }
  close(fds[1]);
  std::vector<TOp> ops;
  FILE* in = fdopen(fds[0], "rb");
  std::uint64_t head[4];
  while (fread(head, sizeof head, 1, in) == 1) {
    TOp op{static_cast<decltype(TOp::Write)>(head[0]), std::string(head[2], '\0'), static_cast<std::int64_t>(head[1]),
           std::string(head[3], '\0')};
    if (fread(op.File.data(), 1, head[2], in) != head[2] || fread(op.Bytes.data(), 1, head[3], in) != head[3]) break;
    ops.push_back(std::move(op));
  }
  fclose(in);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ops.clear();
  return ops;
}

// What the disk holds of each file after the first Cut calls: the calls on
// it up to its last sync among them (of the file Kept, every call). A file
// the write made and never synced is not there.
std::map<std::string, std::string> AfterCut(const std::map<std::string, std::string>& before,
                                            const std::vector<TOp>& ops, std::size_t cut, const std::string& Kept) {
  std::map<std::string, std::size_t> lastSync;
  for (std::size_t i = 0; i < cut; ++i)
    if (ops[i].Kind == TOp::Sync) lastSync[ops[i].File] = i;
  std::map<std::string, std::string> disk = before;
  for (std::size_t i = 0; i < cut; ++i) {
    const TOp& op = ops[i];
    const auto synced = lastSync.find(op.File);
    if (op.Kind == TOp::Sync || (op.File != Kept && (synced == lastSync.end() || i > synced->second))) continue;
    std::string& bytes = disk[op.File];
    if (op.Kind == TOp::Truncate) {
      bytes.resize(static_cast<std::size_t>(op.Offset));
      continue;
    }
    const std::size_t end = static_cast<std::size_t>(op.Offset) + op.Bytes.size();
    if (bytes.size() < end) bytes.resize(end);
    bytes.replace(static_cast<std::size_t>(op.Offset), op.Bytes.size(), op.Bytes);
  }
  return disk;
}
}  // namespace power

// One write of a folder, the power cut after each of its calls: the folder
// opens and holds the records as before the write or as after it (after,
// once it ever did); a call that returned is never lost. A data update of
// twenty securities stored together syncs the disk as often as one.
TEST(PriceDataPowerCut, EveryCallThatReturnedSurvivesAPowerCutAtAnyPoint) {
  TVKTPriceDataRecordArray base, rewrite, newSecurity, long_;
  for (int i = 0; i < 400; ++i) base.push_back(Bar(40000 + i, i));
  for (int i = 50; i < 350; ++i) rewrite.push_back(Bar(40000 + i, 1000 + i));
  for (int i = 400; i < 403; ++i) rewrite.push_back(Bar(40000 + i, 1000 + i));
  for (int i = 0; i < 100; ++i) newSecurity.push_back(Bar(40000 + i, 5000 + i));
  for (int i = 400; i < 20400; ++i) long_.push_back(Bar(40000 + i, 7000 + i));
  struct Case {
    const char* what;
    int securities;  // stored together (one batch) when more than one
    const char* symbol;  // a new security when not OLD
    const TVKTPriceDataRecordArray* records;
  } cases[] = {{"300 records rewritten and 3 added", 1, "OLD", &rewrite},
               {"a new security", 1, "NEW", &newSecurity},
               {"20,000 records added, the first slots ahead of the commit", 1, "OLD", &long_},
               {"a data update of 20 securities together", 20, "OLD", &rewrite}};
  int cuts = 0;
  std::map<std::string, int> syncs;
  for (const Case& c : cases) {
    TempDir dir;
    const std::string root = Root(dir), folder = Folder(dir);
    TMIVOIntFormat format;
    auto symbolOf = [&](int k) { return k == 0 ? std::string("OLD") : "OLD" + std::to_string(k); };
    {
      TVKTDataDirectoryList list;
      for (int k = 0; k < std::max(c.securities, 1); ++k)
        ASSERT_EQ(format.AddNewSecurity(root, list, NewData(symbolOf(k)), base), 0);
    }
    std::string problem;
    const TModel before = ReadBack(root, problem);
    ASSERT_EQ(problem, "");
    TModel after = before;
    for (int k = 0; k < c.securities; ++k)
      for (const auto& r : *c.records) after[std::string(c.symbol) == "OLD" ? symbolOf(k) : c.symbol][r.Date] = r.Values[3];
    std::map<std::string, std::string> files;
    for (const char* name : {"mexdex.dat", "mexdat.dat"}) files[name] = ReadFileBytes(folder + name);
    const std::vector<power::TOp> ops = power::Calls([&] {
      TVKTDataDirectoryList list;
      format.LoadDirectories(root, list, nullptr, nullptr);
      auto* d = dynamic_cast<TMIVODirectory*>(list.GetItem(0));
      if (std::string(c.symbol) != "OLD") {
        if (format.AddNewSecurity(root, list, NewData(c.symbol), *c.records) != 0) _exit(3);
        return;
      }
      if (c.securities > 1) d->BeginWriteBatch();
      for (int k = 0; k < c.securities; ++k) Find(d, symbolOf(k))->AddRecords(*c.records);
      if (c.securities > 1) d->CommitWriteBatch("the prices");
    });
    ASSERT_FALSE(ops.empty()) << c.what;
    for (const auto& op : ops) syncs[c.what] += op.Kind == power::TOp::Sync && op.File != "NYSE";
    // Between two syncs what is on the disk for sure does not change: the
    // cut just before each sync and after the last call, with the calls
    // since the last sync lost, or kept for one of the files.
    std::vector<std::size_t> points;
    for (std::size_t i = 0; i < ops.size(); ++i)
      if (ops[i].Kind == power::TOp::Sync) points.push_back(i);
    points.push_back(ops.size());
    bool reached = false;
    for (std::size_t cut : points) {
      bool after_ = false;
      for (const char* kept : {"", "mexdat.dat", "mexdex.dat", "mexdat.jnl"}) {
        ++cuts;
        const auto disk = power::AfterCut(files, ops, cut, kept);
        fs::remove(folder + "mexdat.jnl");
        for (const auto& [name, bytes] : disk) WriteFileBytes(folder + name, bytes);
        problem.clear();
        TModel read;
        const std::string where = std::string(c.what) + ": cut after " + std::to_string(cut) + " of " +
                                  std::to_string(ops.size()) + " calls, kept " + (*kept ? kept : "none");
        const std::string error = ErrorOf([&] { read = ReadBack(root, problem); });
        ASSERT_EQ(error, "no error") << where;
        ASSERT_EQ(problem, "") << where;
        ASSERT_TRUE(read == after || (read == before && !reached)) << where << (read == before ? ": the change is lost" : ": neither state");
        if (!*kept) after_ = read == after;
      }
      reached = reached || after_;
    }
    EXPECT_TRUE(reached) << c.what;
  }
  std::printf("power cuts: %d cut points; disk syncs of a call:", cuts);
  for (const auto& [what, n] : syncs) std::printf(" %s %d;", what.c_str(), n);
  std::printf("\n");
  RecordProperty("power_cuts", cuts);
  EXPECT_LE(syncs["a data update of 20 securities together"], syncs["300 records rewritten and 3 added"]);
}

// Calls one after the other on a folder kept open: after the first, each
// syncs the disk once (its journal entry), the changes in place staying in
// the journal. A power cut at any point keeps every call that had returned,
// the changes of the earlier calls too, whatever the later ones were
// writing; the close syncs the two files.
TEST(PriceDataPowerCut, CallsOnAnOpenFolderSyncOnceAndKeepEveryReturnedCall) {
  TVKTPriceDataRecordArray base;
  for (int i = 0; i < 50; ++i) base.push_back(Bar(40000 + i, i));
  struct TCall {
    const char* symbol;  // a new security when not yet stored
    TVKTPriceDataRecordArray records;
  };
  std::vector<TCall> calls;
  for (int k = 0; k < 4; ++k) {
    TVKTPriceDataRecordArray more;
    for (int i = 0; i < 5; ++i) more.push_back(Bar(40050 + 5 * k + i, 100 * (k + 1) + i));
    calls.push_back({k % 2 ? "B" : "A", more});
  }
  calls.push_back({"C", {Bar(40000, 7), Bar(40001, 8)}});  // a new security: a new entry in the index
  calls.push_back({"A", {Bar(40010, 999)}});                // a record replaced in place
  TempDir dir;
  const std::string root = Root(dir), folder = Folder(dir);
  TMIVOIntFormat format;
  {
    TVKTDataDirectoryList list;
    ASSERT_EQ(format.AddNewSecurity(root, list, NewData("A"), base), 0);
    ASSERT_EQ(format.AddNewSecurity(root, list, NewData("B"), base), 0);
  }
  std::string problem;
  std::vector<TModel> states{ReadBack(root, problem)};
  ASSERT_EQ(problem, "");
  for (const TCall& c : calls) {
    TModel next = states.back();
    for (const auto& r : c.records) next[c.symbol][r.Date] = r.Values[3];
    states.push_back(next);
  }
  std::map<std::string, std::string> files;
  for (const char* name : {"mexdex.dat", "mexdat.dat"}) files[name] = ReadFileBytes(folder + name);
  // A sync of this file marks where a call returned.
  const std::string marker = (dir.Path() / "returned").string();
  const std::vector<power::TOp> ops = power::Calls([&] {
    const int mark = open(marker.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    TVKTDataDirectoryList list;
    format.LoadDirectories(root, list, nullptr, nullptr);
    for (const TCall& c : calls) {
      if (TVKTSecurity* s = Find(list.GetItem(0), c.symbol))
        s->AddRecords(c.records);
      else if (format.AddNewSecurity(root, list, NewData(c.symbol), c.records) != 0)
        _exit(3);
      FileCalls().Sync(mark);
    }
  });
  ASSERT_FALSE(ops.empty());
  std::vector<int> syncs(1, 0);
  std::vector<std::size_t> points;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    if (ops[i].Kind != power::TOp::Sync) continue;
    points.push_back(i);
    if (ops[i].File == "returned")
      syncs.push_back(0);
    else if (ops[i].File != "NYSE")
      ++syncs.back();
  }
  points.push_back(ops.size());
  ASSERT_EQ(syncs.size(), calls.size() + 1);
  // The first call takes a note of the files' sizes besides; the close syncs the files.
  for (std::size_t k = 1; k < calls.size(); ++k) EXPECT_EQ(syncs[k], 1) << "call " << k;
  EXPECT_EQ(syncs.back(), 2) << "the close";
  for (std::size_t cut : points) {
    std::size_t returned = 0;
    for (std::size_t i = 0; i < cut; ++i) returned += ops[i].Kind == power::TOp::Sync && ops[i].File == "returned";
    for (const char* kept : {"", "mexdat.dat", "mexdex.dat", "mexdat.jnl"}) {
      const auto disk = power::AfterCut(files, ops, cut, kept);
      fs::remove(folder + "mexdat.jnl");
      for (const auto& [name, bytes] : disk)
        if (name != "returned") WriteFileBytes(folder + name, bytes);
      problem.clear();
      TModel read;
      const std::string where = "cut after " + std::to_string(cut) + " of " + std::to_string(ops.size()) +
                                " calls, " + std::to_string(returned) + " returned, kept " + (*kept ? kept : "none");
      ASSERT_EQ(ErrorOf([&] { read = ReadBack(root, problem); }), "no error") << where;
      ASSERT_EQ(problem, "") << where;
      const auto at = std::find(states.begin(), states.end(), read);
      ASSERT_NE(at, states.end()) << where << ": no state of the calls";
      EXPECT_GE(static_cast<std::size_t>(at - states.begin()), returned) << where << ": a returned call is lost";
    }
  }
}

// A security's new price folder and the missing folders above it: before
// the call returns, the parent of each new folder is synced (and the new
// price folder itself, with its files), so a power cut after it keeps them.
TEST(PriceDataPowerCut, NewFoldersAreSyncedIntoTheirParents) {
  struct Case {
    const char* what;
    const char* existing;  // below the temporary folder
    std::vector<std::string> synced;  // "" for the temporary folder
  } cases[] = {
      {"a new database", "", {"", "db", "Daily", "Stocks", "NYSE"}},
      {"a new period", "db", {"db", "Daily", "Stocks", "NYSE"}},
      {"a new group", "db/Daily", {"Daily", "Stocks", "NYSE"}},
      {"a new exchange", "db/Daily/Stocks", {"Stocks", "NYSE"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (*c.existing) fs::create_directories(dir.Path() / c.existing);
    const std::string root = dir.Path().string() + "/db/";
    const std::vector<power::TOp> ops = power::Calls([&] {
      TMIVOIntFormat format;
      TVKTDataDirectoryList list;
      if (format.AddNewSecurity(root, list, NewData("NEW"), {Bar(40000, 1)}) != 0) _exit(3);
    });
    ASSERT_FALSE(ops.empty()) << c.what;
    std::set<std::string> synced;
    for (const auto& op : ops)
      if (op.Kind == power::TOp::Sync) synced.insert(op.File);
    for (std::string folder : c.synced) {
      if (folder.empty()) folder = dir.Path().filename().string();
      EXPECT_TRUE(synced.count(folder)) << c.what << ": " << folder << " is not synced";
    }
    // No folder that was there before is synced for nothing.
    if (*c.existing) EXPECT_FALSE(synced.count(dir.Path().filename().string())) << c.what;
  }
}

// --- two writers of one folder ---------------------------------------------------

// Turn k of two writers taking turns: the even turns are the first
// writer's, the odd ones the second's. Each adds the next day of A, puts a
// day of B that the other writer wrote one turn before (a replacement), and
// now and then adds a security.
void TwoWriterTurn(TMIVOIntFormat& format, const std::string& root, TVKTDataDirectoryList& list, int k, TModel* model) {
  const TVKTPriceDataRecordArray a{Bar(40001 + k, k)}, b{Bar(40001 + k / 2, 1000 + k)};
  if (model) {
    (*model)["A"][40001 + k] = k;
    (*model)["B"][40001 + k / 2] = 1000 + k;
  }
  if (list.Count() > 0) {
    Find(list.GetItem(0), "A")->AddRecords(a);
    Find(list.GetItem(0), "B")->AddRecords(b);
  }
  if (k % 25 == 3) {
    const std::string symbol = "N" + std::to_string(k);
    TVKTPriceDataRecordArray bars{Bar(40000, k), Bar(40001, k + 1), Bar(40002, k + 2)};
    if (model)
      for (const auto& r : bars) (*model)[symbol][r.Date] = r.Values[3];
    if (list.Count() > 0 && format.AddNewSecurity(root, list, NewData(symbol), bars) != 0) throw Exception("add " + symbol);
  }
}

// What one writer's objects show of every security the model holds.
TModel ViewOf(TVKTDataDirectoryList& list, const TModel& model) {
  TModel out;
  for (const auto& [symbol, days] : model) {
    TVKTSecurity* s = Find(list.GetItem(0), symbol);
    if (!s) continue;
    TSeriesData series;
    s->FillSeriesData(series);
    auto& mine = out[symbol];
    series.WalkRecords([&](TDateTime date, const double* values, int) { mine[date] = values[3]; });
  }
  return out;
}

// The free run of two writers: writer w (0 or 1) adds day 50000 + 2i + w of
// A with the close i, every third step puts one close on every day of B in
// one call (a change in place of many records), and every third another a new
// security, counted in the processes' shared NewAdded once its call returned.
constexpr int kFreeSteps = 300;
double FreeClose(int w, int i) { return (w + 1) * 100000 + i; }
bool FreeNew(int i) { return i % 3 == 1 && i < kFreeSteps; }
std::string FreeSymbol(int w, int i) { return "N" + std::to_string(w) + "_" + std::to_string(i); }
std::atomic<int>* gNewAdded = nullptr;
void FreeStep(TMIVOIntFormat& format, const std::string& root, TVKTDataDirectoryList& list, int w, int i) {
  Find(list.GetItem(0), "A")->AddRecords({Bar(50000 + 2 * i + w, i)});
  if (i % 3 == 0) {
    TVKTPriceDataRecordArray all;
    for (int day = 40000; day <= 40050; ++day) all.push_back(Bar(day, FreeClose(w, i)));
    Find(list.GetItem(0), "B")->AddRecords(all);
  }
  if (FreeNew(i)) {
    if (format.AddNewSecurity(root, list, NewData(FreeSymbol(w, i)), {Bar(40000, i)}) != 0)
      throw Exception("add " + FreeSymbol(w, i));
    gNewAdded[w].fetch_add(1);
  }
}

// Whether what a reader got of A and B is a state the two writers' calls
// leave between them: A as before the run plus the first m0 and m1 days of
// each writer, B as before or all one writer's close.
std::string CommittedState(const TModel& before, const TModel& read) {
  const auto a = read.find("A"), b = read.find("B");
  if (a == read.end() || b == read.end()) return "A or B missing";
  int count[2] = {0, 0}, highest[2] = {-1, -1};
  std::map<double, double> old;
  for (const auto& [date, close] : a->second) {
    if (date < 50000) {
      old[date] = close;
      continue;
    }
    const int i = static_cast<int>(date - 50000) / 2, w = static_cast<int>(date - 50000) % 2;
    if (close != i) return "A " + std::to_string(date) + " has " + std::to_string(close);
    ++count[w];
    highest[w] = std::max(highest[w], i);
  }
  if (old != before.at("A")) return "A before the run differs";
  for (int w = 0; w < 2; ++w)
    if (count[w] != highest[w] + 1) return "A misses days of writer " + std::to_string(w);
  if (b->second == before.at("B")) return "";
  if (b->second.size() != before.at("B").size()) return "B has " + std::to_string(b->second.size()) + " days";
  const double one = b->second.begin()->second;
  for (const auto& [date, close] : b->second)
    if (close != one) return "B mixes " + std::to_string(one) + " and " + std::to_string(close);
  return "";
}

// The third process: reads A as a chart does and B as a record array, and
// lists the folder's securities, now and then through objects opened afresh,
// 400 times (or for 8 s); gives the reads tried, those that failed, those
// that showed no committed state and the lists that missed a new security
// whose call had returned before the list was asked for.
void ReadWhileOthersWrite(const std::string& root, const TModel& before, int report) {
  TMIVOIntFormat format;
  int counts[4] = {0, 0, 0, 0};
  std::string first;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  std::unique_ptr<TVKTDataDirectoryList> list;
  for (int n = 0; n < 400 && std::chrono::steady_clock::now() < until; ++n) {
    ++counts[0];
    try {
      if (!list || n % 10 == 0) {
        list = std::make_unique<TVKTDataDirectoryList>();
        format.LoadDirectories(root, *list, nullptr, nullptr);
      }
      // A few lists in a row: the later ones mostly meet a commit under way.
      for (int again = 0; again < 3; ++again) {
        const int added[2] = {gNewAdded[0].load(), gNewAdded[1].load()};
        auto* d = dynamic_cast<TMIVODirectory*>(list->GetItem(0));
        d->LoadAllSecurities();
        std::set<std::string> listed;
        for (int k = 0; k < d->GetSecurityCount(); ++k) listed.insert(d->GetSecurity(k)->GetSymbol());
        std::string missing;
        for (int w = 0; w < 2; ++w)
          for (int i = 0, seen = 0; seen < added[w]; ++i)
            if (FreeNew(i) && ++seen && !listed.count(FreeSymbol(w, i))) missing += " " + FreeSymbol(w, i);
        if (!missing.empty()) {
          ++counts[3];
          if (first.empty()) first = "not listed:" + missing;
        }
      }
      TModel read;
      TSeriesData series;
      Find(list->GetItem(0), "A")->FillSeriesData(series);
      series.WalkRecords([&](TDateTime date, const double* values, int) { read["A"][date] = values[3]; });
      TVKTSecurity* b = Find(list->GetItem(0), "B");
      TVKTDataRecordArray records(static_cast<std::size_t>(b->GetRecordCount()) + 1);
      const int got = b->GetRecords(records);
      for (int k = 0; k < got; ++k) read["B"][records[static_cast<std::size_t>(k)].Date] = records[static_cast<std::size_t>(k)].Close;
      const std::string problem = CommittedState(before, read);
      if (!problem.empty()) {
        ++counts[2];
        if (first.empty()) first = problem;
      }
    } catch (const std::exception& e) {
      ++counts[1];
      if (first.empty()) first = e.what();
    }
  }
  if (write(report, counts, sizeof counts) != sizeof counts || write(report, first.data(), first.size()) < 0) _exit(21);
  _exit(0);
}

// Two writers of one folder, each with its own directory objects (a chart's
// database and the data update's copy, say), in one process and in two:
// every write lands on what the other stored, and each reader sees the
// other's records, as a plain map of them has it.
TEST(PriceDataTwoWriters, EachWriterSeesTheOthersRecords) {
  for (const bool processes : {false, true}) {
    const char* what = processes ? "two processes" : "one process";
    TempDir dir;
    const std::string root = Root(dir);
    TMIVOIntFormat format;
    TModel model;
    // Shared with the processes forked below.
    void* shared = mmap(nullptr, 2 * sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    gNewAdded = new (shared) std::atomic<int>[2]{0, 0};
    struct TUnmap {
      void* p;
      ~TUnmap() {
        gNewAdded = nullptr;
        munmap(p, 2 * sizeof(std::atomic<int>));
      }
    } unmap{shared};
    {
      TVKTDataDirectoryList list;
      ASSERT_EQ(format.AddNewSecurity(root, list, NewData("A"), {Bar(40000, -1)}), 0);
      ASSERT_EQ(format.AddNewSecurity(root, list, NewData("B"), {Bar(40000, -2)}), 0);
    }
    model["A"][40000] = -1;
    model["B"][40000] = -2;
    constexpr int kTurns = 100;
    TVKTDataDirectoryList first, second;
    format.LoadDirectories(root, first, nullptr, nullptr);
    int toChild[2], toParent[2];
    pid_t child = -1;
    if (processes) {
      ASSERT_EQ(pipe(toChild), 0);
      ASSERT_EQ(pipe(toParent), 0);
      child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // The second writer: its turns when told, then a free run beside the first.
        TVKTDataDirectoryList mine;
        format.LoadDirectories(root, mine, nullptr, nullptr);
        TModel expected = model;
        int k;
        char done = 1;
        try {
          while (read(toChild[0], &k, sizeof k) == sizeof k && k >= 0) {
            // What stands before turn k.
            expected = model;
            for (int j = 0; j < k; ++j) {
              TVKTDataDirectoryList none;
              TwoWriterTurn(format, root, none, j, &expected);
            }
            if (ViewOf(mine, expected) != expected) _exit(10);
            TwoWriterTurn(format, root, mine, k, nullptr);
            if (write(toParent[1], &done, 1) != 1) _exit(11);
          }
          // As long as the first writer goes on, then how many steps it made.
          const int flags = fcntl(toChild[0], F_GETFL);
          fcntl(toChild[0], F_SETFL, flags | O_NONBLOCK);
          int i = 0;
          for (; i < kFreeSteps || read(toChild[0], &k, sizeof k) < 0; ++i) FreeStep(format, root, mine, 1, i);
          if (write(toParent[1], &i, sizeof i) != sizeof i) _exit(13);
        } catch (const std::exception&) {
          _exit(12);
        }
        _exit(0);
      }
      close(toChild[0]);
      close(toParent[1]);
    } else {
      format.LoadDirectories(root, second, nullptr, nullptr);
    }
    TModel expected = model;
    for (int k = 0; k < kTurns; ++k) {
      if (k % 2 == 0 || !processes) {
        TVKTDataDirectoryList& writer = k % 2 == 0 ? first : second;
        ASSERT_EQ(ViewOf(writer, expected), expected) << what << ", turn " << k;
        TwoWriterTurn(format, root, writer, k, &expected);
      } else {
        TVKTDataDirectoryList none;
        TwoWriterTurn(format, root, none, k, &expected);
        char done = 0;
        ASSERT_EQ(write(toChild[1], &k, sizeof k), static_cast<ssize_t>(sizeof k));
        ASSERT_EQ(read(toParent[0], &done, 1), 1) << what << ", turn " << k;
      }
    }
    if (processes) {
      // Both at once: each write waits for the other's to finish, and a
      // third process reads meanwhile; the writers go on until it is done.
      int fromReader[2];
      ASSERT_EQ(pipe(fromReader), 0);
      const pid_t reader = fork();
      ASSERT_GE(reader, 0);
      if (reader == 0) {
        close(fromReader[0]);
        ReadWhileOthersWrite(root, expected, fromReader[1]);
      }
      close(fromReader[1]);
      const int stop = -1;
      ASSERT_EQ(write(toChild[1], &stop, sizeof stop), static_cast<ssize_t>(sizeof stop));
      int mine = 0;
      for (pollfd done{fromReader[0], POLLIN, 0}; mine < kFreeSteps || poll(&done, 1, 0) == 0; ++mine) {
        FreeStep(format, root, first, 0, mine);
        expected["A"][50000 + 2 * mine] = mine;
        if (FreeNew(mine)) expected[FreeSymbol(0, mine)][40000] = mine;
      }
      ASSERT_EQ(write(toChild[1], &stop, sizeof stop), static_cast<ssize_t>(sizeof stop));
      int theirs = 0;
      ASSERT_EQ(read(toParent[0], &theirs, sizeof theirs), static_cast<ssize_t>(sizeof theirs));
      for (int i = 0; i < theirs; ++i) {
        expected["A"][50000 + 2 * i + 1] = i;
        if (FreeNew(i)) expected[FreeSymbol(1, i)][40000] = i;
      }
      int status = 0;
      waitpid(child, &status, 0);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": the second writer ended with " << status;
      int counts[4] = {0, 0, 0, 0};
      ASSERT_EQ(read(fromReader[0], counts, sizeof counts), static_cast<ssize_t>(sizeof counts));
      std::string firstProblem;
      char buffer[512];
      ssize_t got;
      while ((got = read(fromReader[0], buffer, sizeof buffer)) > 0) firstProblem.append(buffer, static_cast<std::size_t>(got));
      close(fromReader[0]);
      waitpid(reader, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader ended with " << status;
      std::printf("third process: %d reads tried, %d failed, %d differing from the writers' calls, %d lists "
                  "missing a new security\n",
                  counts[0], counts[1], counts[2], counts[3]);
      RecordProperty("third_process_reads", counts[0]);
      EXPECT_GE(counts[0], 20);
      EXPECT_EQ(counts[1], 0) << firstProblem;
      EXPECT_EQ(counts[2], 0) << firstProblem;
      EXPECT_EQ(counts[3], 0) << firstProblem;
      close(toChild[1]);
      close(toParent[0]);
      // B as the last call put it.
      TVKTPriceDataRecordArray all;
      for (int day = 40000; day <= 40050; ++day) {
        all.push_back(Bar(day, 7));
        expected["B"][day] = 7;
      }
      Find(first.GetItem(0), "B")->AddRecords(all);
    }
    EXPECT_EQ(ViewOf(first, expected), expected) << what;
    if (!processes) {
      EXPECT_EQ(ViewOf(second, expected), expected) << what;
      // New files put in place by a rebuild through one: the other reads them, and writes on them.
      TempDir scratch;
      first.GetItem(0)->Rebuild(scratch.Path().string(), nullptr, 0, 0, nullptr, nullptr);
      EXPECT_EQ(Find(first.GetItem(0), "A"), nullptr) << what << ": closed by the rebuild";
      first.GetItem(0)->Open(false);
      Find(second.GetItem(0), "A")->AddRecords({Bar(60000, 6)});
      expected["A"][60000] = 6;
      EXPECT_EQ(ViewOf(second, expected), expected) << what << ", after a rebuild";
      EXPECT_EQ(ViewOf(first, expected), expected) << what << ", after a rebuild";
    }
    first.Clear();
    second.Clear();
    std::string problem;
    EXPECT_EQ(ReadBack(root, problem), expected) << what;
    EXPECT_EQ(problem, "") << what;
  }
}

// --- four writers of one folder --------------------------------------------------

// Four processes writing one folder at once, one commit after the other:
// they take turns, so no call waits a second while the others go on, and the
// question whether to wait comes at most once in a writer's run. Gives the
// calls that took over a second and the questions asked.
TEST(PriceDataFourWriters, WritersTakeTurns) {
  constexpr int kWriters = 4, kCalls = 100;
  TempDir dir;
  const std::string root = Root(dir);
  TMIVOIntFormat format;
  {
    TVKTDataDirectoryList list;
    for (int w = 0; w < kWriters; ++w) ASSERT_EQ(format.AddNewSecurity(root, list, NewData("W" + std::to_string(w)), {Bar(40000, 0)}), 0);
  }
  int go[2], results[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(results), 0);
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A disk whose syncs take a millisecond: each commit holds the lock a while.
      FileCalls().Sync = [](int) { return usleep(1000); };
      int boxes = 0;
      SetDialogHandler([&](const TDialogRequest&) {
        ++boxes;
        return TDialogAnswer{mrYes, std::string()};
      });
      int report[3] = {0, 0, 0};  // calls over a second, questions, the longest call in ms
      try {
        TVKTDataDirectoryList list;
        format.LoadDirectories(root, list, nullptr, nullptr);
        TVKTSecurity* s = Find(list.GetItem(0), "W" + std::to_string(w));
        char start;
        if (!s || read(go[0], &start, 1) != 1) _exit(2);
        for (int i = 0; i < kCalls; ++i) {
          const auto before = std::chrono::steady_clock::now();
          s->AddRecords({Bar(40001 + i, i)});
          const auto took = std::chrono::steady_clock::now() - before;
          if (took > std::chrono::seconds(1)) ++report[0];
          report[2] = std::max(report[2], static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
        }
      } catch (const std::exception&) {
        _exit(3);
      }
      report[1] = boxes;
      if (write(results[1], report, sizeof report) != sizeof report) _exit(4);
      _exit(0);
    }
    writers.push_back(child);
  }
  close(go[0]);
  close(results[1]);
  const std::string all(kWriters, 'g');
  ASSERT_EQ(write(go[1], all.data(), all.size()), static_cast<ssize_t>(all.size()));
  close(go[1]);
  int over = 0, boxes = 0, longest = 0, reports = 0;
  for (int report[3]; read(results[0], report, sizeof report) == static_cast<ssize_t>(sizeof report); ++reports) {
    over += report[0];
    EXPECT_LE(report[1], 1) << "questions in one writer's run";
    boxes += report[1];
    longest = std::max(longest, report[2]);
  }
  close(results[0]);
  for (pid_t child : writers) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer ended with " << status;
  }
  std::printf("four writers: %d calls each, %d over a second, %d questions, the longest %d ms\n", kCalls, over, boxes,
              longest);
  EXPECT_EQ(reports, kWriters);
  EXPECT_EQ(over, 0);
  std::string problem;
  const TModel read = ReadBack(root, problem);
  EXPECT_EQ(problem, "");
  for (int w = 0; w < kWriters; ++w) {
    const auto s = read.find("W" + std::to_string(w));
    ASSERT_NE(s, read.end());
    EXPECT_EQ(s->second.size(), static_cast<std::size_t>(kCalls + 1));
  }
}

// --- an entry left behind its chain --------------------------------------------

// What an older copy of the program leaves after a kill: the chain holds the
// records it added, the entry (written only when the directory closed) the
// count from before.
TEST(PriceDataRepair, AnEntryBehindItsChainIsMendedFromTheChain) {
  TempDir dir;
  TMIVOIntFormat format;
  TVKTPriceDataRecordArray first, more;
  for (int i = 0; i < 100; ++i) first.push_back(Bar(40000 + i, i));
  for (int i = 100; i < 129; ++i) more.push_back(Bar(40000 + i, i));
  {
    TVKTDataDirectoryList list;
    ASSERT_EQ(format.AddNewSecurity(Root(dir), list, NewData("IBM"), first), 0);
  }
  const std::string staleIndex = ReadFileBytes(Folder(dir) + "mexdex.dat");
  {
    TVKTDataDirectoryList list;
    format.LoadDirectories(Root(dir), list, nullptr, nullptr);
    Find(list.GetItem(0), "IBM")->AddRecords(more);
  }
  WriteFileBytes(Folder(dir) + "mexdex.dat", staleIndex);
  {
    TVKTDataDirectoryList list;
    format.LoadDirectories(Root(dir), list, nullptr, nullptr);
    TVKTSecurity* s = Find(list.GetItem(0), "IBM");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetRecordCount(), 129);
    EXPECT_EQ(s->GetLastDate(), 40128);
    s->AddRecords({Bar(40129, 129)});
    TVKTDataRecordArray records(200);
    EXPECT_EQ(s->GetRecords(records), 130);
    EXPECT_EQ(records[128].Close, 128);
    auto* d = dynamic_cast<TMIVODirectory*>(list.GetItem(0));
    EXPECT_EQ(d->GetDataFile()->RecordCount(), 130);  // no slot lost to nobody
    EXPECT_EQ(d->GetDataFile()->SlotCount(), 130);
  }
  // The mended entry is on the disk.
  const std::string index = ReadFileBytes(Folder(dir) + "mexdex.dat");
  std::int32_t count;
  std::memcpy(&count, index.data() + 2619 + 4 + 40, 4);
  EXPECT_EQ(count, 130);
}

// A chain that does not hold together is not "mended": it is left for the
// reading operations to report.
TEST(PriceDataRepair, ABrokenTailIsReportedNotMended) {
  TempDir dir;
  TMIVOIntFormat format;
  {
    TVKTDataDirectoryList list;
    ASSERT_EQ(format.AddNewSecurity(Root(dir), list, NewData("A"), {Bar(1, 1), Bar(2, 2), Bar(3, 3)}), 0);
  }
  std::string dat = ReadFileBytes(Folder(dir) + "mexdat.dat");
  const std::int32_t toFirst = 0;
  std::memcpy(dat.data() + 64 + 2 * 64 + 4, &toFirst, 4);  // the last record's next points at the first
  WriteFileBytes(Folder(dir) + "mexdat.dat", dat);
  TVKTDataDirectoryList list;
  format.LoadDirectories(Root(dir), list, nullptr, nullptr);
  TVKTSecurity* s = Find(list.GetItem(0), "A");
  EXPECT_EQ(s->GetRecordCount(), 3);
  TSeriesData series;
  EXPECT_NE(ErrorOf([&] { s->FillSeriesData(series); }).find("their chain runs in a loop"), std::string::npos);
}

// --- a missing data file -----------------------------------------------------

TEST(PriceDataRepair, AMissingDataFileIsReportedAndNeverMadeAnew) {
  TempDir dir;
  TMIVOIntFormat format;
  {
    TVKTDataDirectoryList list;
    ASSERT_EQ(format.AddNewSecurity(Root(dir), list, NewData("OLD"), {Bar(1, 1), Bar(2, 2)}), 0);
  }
  const std::string dat = Folder(dir) + "mexdat.dat";
  fs::remove(dat);
  TVKTDataDirectoryList list;
  const std::string error = ErrorOf([&] { format.LoadDirectories(Root(dir), list, nullptr, nullptr); });
  EXPECT_NE(error.find("is damaged: the data file \"mexdat.dat\" is missing"), std::string::npos) << error;
  EXPECT_NE(error.find(Folder(dir)), std::string::npos) << error;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(fs::exists(dat));
  // A new security for that folder is refused rather than mixed with the old entries.
  EXPECT_EQ(format.AddNewSecurity(Root(dir), list, NewData("NEW"), {Bar(1, 7)}), -1);
  EXPECT_FALSE(fs::exists(dat));
  // The file going while the directory is open: the same.
  {
    TempDir other;
    TVKTDataDirectoryList open;
    ASSERT_EQ(format.AddNewSecurity(Root(other), open, NewData("OLD"), {Bar(1, 1)}), 0);
    open.GetItem(0)->CloseSecurities();
    fs::remove(Folder(other) + "mexdat.dat");
    TVKTSecurity* s = Find(open.GetItem(0), "OLD");
    EXPECT_NE(ErrorOf([&] { s->AddRecords({Bar(2, 2)}); }).find("is damaged"), std::string::npos);
    EXPECT_NE(ErrorOf([&] { format.AddNewSecurity(Root(other), open, NewData("NEW"), {Bar(1, 7)}); }).find("is damaged"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(Folder(other) + "mexdat.dat"));
  }
}

// --- a disk that takes no more -----------------------------------------------

// Runs f in a child whose files cannot grow past `limit` bytes (as on a full
// disk) and gives back the message it raised.
std::string InChildWithFileLimit(rlim_t limit, const std::function<void()>& f) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    signal(SIGXFSZ, SIG_IGN);
    rlimit rl{limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
    const std::string message = ErrorOf(f);
    if (write(fds[1], message.data(), message.size()) < 0) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  std::string message;
  char buffer[512];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) message.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return message;
}

TEST(PriceDataFullDisk, WhatCannotBeWrittenIsNamedAndNothingStoredIsLost) {
  TempDir dir;
  TMIVOIntFormat format;
  TVKTPriceDataRecordArray bars;
  for (int i = 0; i < 200; ++i) bars.push_back(Bar(40000 + i, i));
  {
    TVKTDataDirectoryList list;
    ASSERT_EQ(format.AddNewSecurity(Root(dir), list, NewData("OLD"), bars), 0);
  }
  const std::string dex = ReadFileBytes(Folder(dir) + "mexdex.dat"), dat = ReadFileBytes(Folder(dir) + "mexdat.dat");
  const rlim_t limit = dat.size() + 1000;  // room for a few more records, not for 100
  TVKTPriceDataRecordArray more;
  for (int i = 0; i < 100; ++i) more.push_back(Bar(41000 + i, i));

  // A new security: no entry is left behind.
  std::string message = InChildWithFileLimit(limit, [&] {
    TVKTDataDirectoryList list;
    format.LoadDirectories(Root(dir), list, nullptr, nullptr);
    format.AddNewSecurity(Root(dir), list, NewData("NEW"), more);
  });
  EXPECT_EQ(message, "Could not save the new security \"NEW\" and its prices in " + Folder(dir) +
                         " (mexdat.dat): the file has reached the largest size allowed. Nothing stored before was lost.");
  EXPECT_EQ(ReadFileBytes(Folder(dir) + "mexdex.dat"), dex);
  EXPECT_EQ(ReadFileBytes(Folder(dir) + "mexdat.dat"), dat);

  // More prices for a stored security: the stored ones stay.
  message = InChildWithFileLimit(limit, [&] {
    TVKTDataDirectoryList list;
    format.LoadDirectories(Root(dir), list, nullptr, nullptr);
    Find(list.GetItem(0), "OLD")->AddRecords(more);
  });
  EXPECT_EQ(message, "Could not save the prices of \"OLD\" in " + Folder(dir) +
                         " (mexdat.dat): the file has reached the largest size allowed. Nothing stored before was lost.");
  EXPECT_EQ(ReadFileBytes(Folder(dir) + "mexdat.dat"), dat);

  // The same directory object goes on working once there is room again.
  TVKTDataDirectoryList list;
  format.LoadDirectories(Root(dir), list, nullptr, nullptr);
  TVKTDataDirectory* d = list.GetItem(0);
  EXPECT_EQ(Find(d, "NEW"), nullptr);
  TVKTSecurity* old = Find(d, "OLD");
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->GetRecordCount(), 200);
  old->AddRecords(more);
  EXPECT_EQ(old->GetRecordCount(), 300);
  ASSERT_EQ(format.AddNewSecurity(Root(dir), list, NewData("NEW"), more), 0);
  EXPECT_EQ(Find(d, "NEW")->GetRecordCount(), 100);
}

// The journal is complete but a change in place cannot be made (here: the
// record lies beyond what the file may hold): the call says so, later saves
// refuse to write over the journal, and the next open carries it out.
TEST(PriceDataFullDisk, AChangeThatCouldNotBeFinishedIsCompletedAtTheNextOpen) {
  TempDir dir;
  TMIVOIntFormat format;
  TVKTPriceDataRecordArray bars;
  for (int i = 0; i < 200; ++i) bars.push_back(Bar(40000 + i, i));
  {
    TVKTDataDirectoryList list;
    ASSERT_EQ(format.AddNewSecurity(Root(dir), list, NewData("OLD"), bars), 0);
  }
  const std::size_t size = ReadFileBytes(Folder(dir) + "mexdat.dat").size();
  const std::string message = InChildWithFileLimit(size - 100, [&] {
    TVKTDataDirectoryList list;
    format.LoadDirectories(Root(dir), list, nullptr, nullptr);
    TVKTSecurity* s = Find(list.GetItem(0), "OLD");
    std::string both = ErrorOf([&] { s->AddRecords({Bar(40199, 999)}); });  // in place: the last record
    if (s->GetRecordCount() != 200) both += "|count changed";
    both += "|" + ErrorOf([&] { s->AddRecords({Bar(40100, 555)}); });
    throw Exception(both);
  });
  EXPECT_EQ(message, "Could not finish saving the prices of \"OLD\" in " + Folder(dir) +
                         ": the file has reached the largest size allowed. The change is kept and will be completed by "
                         "the next save or when the folder is next opened.|Could not save in " + Folder(dir) +
                         ": an earlier change could not be finished (the file has reached the largest size allowed); it "
                         "will be completed when the folder is next opened.");
  EXPECT_TRUE(fs::exists(Folder(dir) + "mexdat.jnl"));
  TVKTDataDirectoryList list;
  format.LoadDirectories(Root(dir), list, nullptr, nullptr);
  TVKTSecurity* s = Find(list.GetItem(0), "OLD");
  TVKTDataRecordArray records(300);
  ASSERT_EQ(s->GetRecords(records), 200);
  EXPECT_EQ(records[199].Close, 999);
  EXPECT_EQ(records[100].Close, 100);
  EXPECT_FALSE(fs::exists(Folder(dir) + "mexdat.jnl"));
}

// In one process: a failed write leaves the objects as they were, so the
// next call works on what is stored.
TEST(PriceDataFullDisk, AFailedCallLeavesTheObjectsUsable) {
  TempDir dir;
  TMIVOIntFormat format;
  TVKTPriceDataRecordArray bars;
  for (int i = 0; i < 50; ++i) bars.push_back(Bar(40000 + i, i));
  TVKTDataDirectoryList list;
  ASSERT_EQ(format.AddNewSecurity(Root(dir), list, NewData("A"), bars), 0);
  TVKTSecurity* a = Find(list.GetItem(0), "A");
  // An invalid date anywhere in a call: nothing of the call is stored.
  EXPECT_NE(ErrorOf([&] { a->AddRecords({Bar(50000, 1), Bar(std::nan(""), 2)}); }), "no error");
  EXPECT_EQ(a->GetRecordCount(), 50);
  a->AddRecords({Bar(40050, 50)});
  EXPECT_EQ(a->GetRecordCount(), 51);
  EXPECT_EQ(a->GetLastDate(), 40050);
}

}  // namespace
}  // namespace mivo
