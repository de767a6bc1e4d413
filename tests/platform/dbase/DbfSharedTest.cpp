// Shared tables written by real processes at the same time, and read-only
// opens of tables another program changed; checked by the engine and by
// outside readers (shapelib's tools, Perl's XBase module).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>
#include <sstream>

#include "platform/dbase/DbfTable.h"
#include "tests/support/TestSupport.h"

using namespace mivo;
using namespace mivo::platform;

namespace {

pid_t Spawn(const std::vector<std::string>& args, int* outFd = nullptr) {
  int fds[2] = {-1, -1};
  if (outFd && pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    if (outFd) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
    }
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (outFd) {
    close(fds[1]);
    *outFd = fds[0];
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string RunTool(const std::vector<std::string>& args) {
  int fd = -1;
  pid_t pid = Spawn(args, &fd);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  close(fd);
  EXPECT_EQ(Wait(pid), 0) << args[0];
  return out;
}

bool Have(const char* tool) { return access(tool, X_OK) == 0; }

std::string Writer() { return (test::BinaryDir() / "tests" / "dbf_shared_writer").string(); }

const std::vector<TDbfTagDef> kTags = {{"NAME", "UPPER(NAME)", "", false, false},
                                       {"NUM", "NUM", "", false, false},
                                       {"DT", "DT", "", false, false},
                                       {"KEY", "STR(NUM,11,0)+NAME", "", false, false}};

void CreateTable(const std::filesystem::path& dir) {
  TDbfTable::Create(dir, "T", {{"NAME", 'C', 20, 0}, {"NUM", 'N', 11, 0}, {"DT", 'D', 8, 0}}, kTags);
}

// Record numbers listed by index_dump for a tag.
std::vector<std::uint32_t> OutsideTagRecords(const std::filesystem::path& cdx, const std::string& tag, bool text) {
  std::istringstream dump(RunTool({"/usr/bin/index_dump", text ? "--type=char" : "--type=num", cdx.string(), tag}));
  std::vector<std::uint32_t> recs;
  std::string line;
  while (std::getline(dump, line)) {
    auto space = line.find_last_of(' ');
    if (space == std::string::npos) continue;
    recs.push_back(static_cast<std::uint32_t>(std::stoul(line.substr(space + 1))));
  }
  return recs;
}

// Names of the rows as dbfdump reads them, in record order.
std::vector<std::string> OutsideNames(const std::filesystem::path& dbf) {
  std::istringstream in(RunTool({"/usr/bin/dbfdump", "-m", "-r", dbf.string()}));
  std::vector<std::string> names;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("NAME:", 0) != 0) continue;
    std::string v = line.substr(5);
    v.erase(0, v.find_first_not_of(' '));
    v.erase(v.find_last_not_of(' ') + 1);
    names.push_back(v);
  }
  return names;
}

// Every row is found by a walk of every tag (in key order) and by a seek of
// its name; answers the number of rows.
std::uint32_t CheckEveryRowIndexed(TDbfTable& t) {
  const std::uint32_t n = t.RecordCount();
  for (const auto& tag : kTags) {
    SCOPED_TRACE(tag.Name);
    t.SetTag(tag.Name);
    std::set<std::uint32_t> seen;
    for (t.First(); !t.Eof(); t.Next()) seen.insert(t.RecNo());
    EXPECT_EQ(seen.size(), n);
  }
  t.SetTag("");
  std::vector<std::string> names;
  for (t.First(); !t.Eof(); t.Next()) names.push_back(t.FieldByName("NAME").AsString());
  t.SetTag("NAME");
  int missed = 0;
  for (const auto& name : names) {
    if (!t.Seek(name) || t.FieldByName("NAME").AsString() != name) ++missed;
  }
  EXPECT_EQ(missed, 0);
  return n;
}

TEST(DbfSharedProcesses, TwoWritersKeepEveryRowInEveryTag) {
  const bool outside = Have("/usr/bin/index_dump") && Have("/usr/bin/dbfdump");
  const int rounds = 24, rows = 150;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    test::TempDir dir;
    CreateTable(dir.Path());
    pid_t a = Spawn({Writer(), dir.Path().string(), "T", "A", std::to_string(rows), std::to_string(round * 2 + 1)});
    pid_t b = Spawn({Writer(), dir.Path().string(), "T", "B", std::to_string(rows), std::to_string(round * 2 + 2)});
    ASSERT_EQ(Wait(a), 0);
    ASSERT_EQ(Wait(b), 0);
    const std::uint32_t total = 2 * rows;
    if (outside) {
      // What the last writer left on disk, read by another program.
      std::vector<std::string> names = OutsideNames(dir / "T.DBF");
      ASSERT_EQ(names.size(), total);
      EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), total);
      for (const auto& tag : kTags) {
        SCOPED_TRACE(tag.Name);
        auto recs = OutsideTagRecords(dir / "T.CDX", tag.Name, tag.Name == "NAME" || tag.Name == "KEY");
        std::set<std::uint32_t> unique(recs.begin(), recs.end());
        EXPECT_EQ(recs.size(), total);
        EXPECT_EQ(unique.size(), total);
      }
    }
    // The engine trusts what it finds when the index is marked clean.
    TDbfTable t;
    t.Open(dir.Path(), "T", domShared);
    EXPECT_EQ(CheckEveryRowIndexed(t), total);
  }
}

// A writer killed half-way through its posts: the index it leaves behind is
// not marked clean by the last one out, so the next open finds every row.
TEST(DbfSharedProcesses, WriterKilledMidWayLeavesNoCleanMarkOnAStaleIndex) {
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    test::TempDir dir;
    CreateTable(dir.Path());
    TDbfTable watcher;
    watcher.SetLockAttempts(2000, 1);
    watcher.Open(dir.Path(), "T", domShared);
    pid_t a = Spawn({Writer(), dir.Path().string(), "T", "A", "100000", std::to_string(round)});
    // Let it write for a while, then stop it wherever it is.
    for (int i = 0; i < 400 && watcher.RecordCount() < 50u + 20u * round; ++i) usleep(5000);
    kill(a, SIGKILL);
    Wait(a);
    watcher.Close();
    TDbfTable t;
    t.Open(dir.Path(), "T", domShared);
    EXPECT_GT(CheckEveryRowIndexed(t), 0u);
  }
}

// Another program appends to the table without touching its index; a
// read-only open must not trust the stale index.
TEST(DbfReadOnlyOpen, SeeksARowAnOutsideWriterAppended) {
  if (!Have("/usr/bin/dbfadd")) GTEST_SKIP() << "shapelib's dbfadd is not installed";
  for (TDbfOpenMode mode : {domShared, domExclusive}) {
    SCOPED_TRACE(mode == domShared ? "shared" : "exclusive");
    test::TempDir dir;
    CreateTable(dir.Path());
    {
      TDbfTable t;
      t.Open(dir.Path(), "T");
      for (const char* name : {"ONE", "TWO", "THREE"}) {
        t.Append();
        t.FieldByName("NAME").SetAsString(name);
        t.FieldByName("NUM").SetAsInteger(1);
        t.Post();
      }
    }
    RunTool({"/usr/bin/dbfadd", (dir / "T.DBF").string(), "OUTSIDE", "42", "20240102"});
    const std::string before = test::ReadFileBytes(dir / "T.CDX");
    TDbfOpenOptions o;
    o.Mode = mode;
    o.ReadOnly = true;
    TDbfTable t;
    t.Open(dir.Path(), "T", o);
    EXPECT_EQ(t.RecordCount(), 4u);
    t.SetTag("NAME");
    ASSERT_TRUE(t.Seek("OUTSIDE"));
    EXPECT_EQ(t.FieldByName("NUM").AsInteger(), 42);
    t.SetTag("NUM");
    ASSERT_TRUE(t.SeekNumber(42));
    EXPECT_EQ(t.RecNo(), 4u);
    t.Close();
    EXPECT_EQ(test::ReadFileBytes(dir / "T.CDX"), before);
  }
}

// A damaged index under a read-only open is rebuilt in memory (with the tags
// given) or reported as damaged, not as in use by another program.
TEST(DbfReadOnlyOpen, DamagedIndexIsNotTakenForAnotherProgram) {
  test::TempDir dir;
  CreateTable(dir.Path());
  {
    TDbfTable t;
    t.Open(dir.Path(), "T");
    for (int i = 0; i < 50; ++i) {
      t.Append();
      t.FieldByName("NAME").SetAsString("N" + std::to_string(i));
      t.Post();
    }
  }
  std::string cdx = test::ReadFileBytes(dir / "T.CDX");
  for (std::size_t i = 1024; i < cdx.size(); ++i) cdx[i] = '\x7F';
  test::WriteFileBytes(dir / "T.CDX", cdx);
  TDbfOpenOptions o;
  o.Mode = domShared;
  o.ReadOnly = true;
  {
    TDbfTable t;
    try {
      t.Open(dir.Path(), "T", o);
      t.SetTag("NAME");
      t.Seek("N7");
      ADD_FAILURE() << "the damaged index was read";
    } catch (const EDbfLocked& e) {
      ADD_FAILURE() << e.what();
    } catch (const EDbfCorrupt&) {
    }
  }
  o.Tags = kTags;
  TDbfTable t;
  t.Open(dir.Path(), "T", o);
  t.SetTag("NAME");
  EXPECT_TRUE(t.Seek("N7"));
  EXPECT_EQ(CheckEveryRowIndexed(t), 50u);
  EXPECT_EQ(test::ReadFileBytes(dir / "T.CDX"), cdx);
}

}  // namespace
