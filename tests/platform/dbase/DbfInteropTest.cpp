// Tables written by shapelib's dBASE tools are read by the engine, and the
// engine's tables are read back by them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "base/TextCodec.h"
#include "platform/dbase/DbfTable.h"
#include "tests/support/TestSupport.h"

using namespace mivo;
using namespace mivo::platform;

namespace {

bool HaveTools() {
  for (const char* tool : {"/usr/bin/dbfcreate", "/usr/bin/dbfadd", "/usr/bin/dbfdump"}) {
    if (access(tool, X_OK) != 0) return false;
  }
  return true;
}

// Runs a tool; answers its standard output, failing the test on a bad exit.
std::string RunTool(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << args[0];
  return out;
}

std::string Trim(const std::string& s) {
  auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// dbfdump -m: "Record: n" then "FIELD: value" lines.
std::vector<std::map<std::string, std::string>> Dump(const std::filesystem::path& file) {
  std::vector<std::map<std::string, std::string>> rows;
  std::istringstream in(RunTool({"/usr/bin/dbfdump", "-m", "-r", file.string()}));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Record:", 0) == 0) {
      rows.emplace_back();
      continue;
    }
    auto colon = line.find(": ");
    if (colon == std::string::npos || rows.empty()) continue;
    rows.back()[line.substr(0, colon)] = Trim(line.substr(colon + 2));
  }
  return rows;
}

TEST(DbfInterop, ReadsTablesWrittenByShapelib) {
  if (!HaveTools()) GTEST_SKIP() << "shapelib's dbfcreate, dbfadd and dbfdump are not installed";
  test::TempDir dir;
  std::string file = (dir / "PRICES.DBF").string();
  RunTool({"/usr/bin/dbfcreate", file, "-s", "NAME", "20", "-n", "VAL", "10", "2", "-n", "CNT", "6", "0"});
  RunTool({"/usr/bin/dbfadd", file, "Z\xFCrich \x80", "1.5", "42"});
  for (int i = 0; i < 120; ++i) {
    RunTool({"/usr/bin/dbfadd", file, "name" + std::to_string(i), std::to_string(i) + ".25", std::to_string(1000 - i)});
  }
  TDbfOpenOptions options;
  options.Tags = {{"NAME", "UPPER(NAME)", "", false, false}, {"CNT", "CNT", "", false, false}};
  {
    TDbfTable t;
    t.Open(dir.Path(), "prices", options);
    ASSERT_EQ(t.RecordCount(), 121u);
    t.First();
    EXPECT_EQ(t.FieldByName("NAME").AsString(), "Zürich €");
    EXPECT_DOUBLE_EQ(t.FieldByName("VAL").AsFloat(), 1.5);
    EXPECT_EQ(t.FieldByName("CNT").AsInteger(), 42);
    t.SetTag("NAME");
    ASSERT_TRUE(t.Seek("NAME17"));
    EXPECT_DOUBLE_EQ(t.FieldByName("VAL").AsFloat(), 17.25);
    t.SetTag("CNT");
    ASSERT_TRUE(t.Seek("900"));
    EXPECT_EQ(t.FieldByName("NAME").AsString(), "name100");
    t.Append();
    t.FieldByName("NAME").SetAsString("added by engine");
    t.FieldByName("VAL").SetAsFloat(-3.25);
    t.FieldByName("CNT").SetAsInteger(5);
    t.Post();
  }
  // A row appended by the other tool behind the index's back is found.
  RunTool({"/usr/bin/dbfadd", file, "LATE", "9.99", "1"});
  TDbfTable t;
  t.Open(dir.Path(), "PRICES");
  EXPECT_EQ(t.RecordCount(), 123u);
  t.SetTag("NAME");
  ASSERT_TRUE(t.Seek("LATE"));
  EXPECT_EQ(t.FieldByName("CNT").AsInteger(), 1);
  t.Close();
  auto rows = Dump(file);
  ASSERT_EQ(rows.size(), 123u);
  EXPECT_EQ(rows[121]["NAME"], "added by engine");
  EXPECT_DOUBLE_EQ(std::stod(rows[121]["VAL"]), -3.25);
  EXPECT_EQ(rows[121]["CNT"], "5");
}

TEST(DbfInterop, ShapelibReadsTheEnginesTables) {
  if (!HaveTools()) GTEST_SKIP() << "shapelib's dbfcreate, dbfadd and dbfdump are not installed";
  test::TempDir dir;
  TDbfTable::Create(dir.Path(), "TRADES",
                    {{"SYM_ID", 'C', 50, 0}, {"FILL_PRI", 'N', 20, 5}, {"TRADE_ID", 'N', 11, 0}, {"EXIT", 'L', 1, 0},
                     {"FILL_DATE", 'D', 8, 0}},
                    {{"PRIMARYKEY", "TRADE_ID", "", false, false}, {"DATE_SYM", "DTOS(FILL_DATE)+SYM_ID", "", false, false}});
  struct TRow {
    std::string Sym;
    double Price;
    int Id;
    bool Exit;
    TDateTime Date;
  };
  const std::vector<TRow> rows = {{"BHP", 45.12345, 1, true, EncodeDate(2024, 1, 31)},
                                  {"Café Société", -0.5, 2, false, 0},
                                  {"IBM", 123456789.5, 99999999, false, EncodeDate(1999, 12, 31)}};
  {
    TDbfTable t;
    t.Open(dir.Path(), "TRADES");
    for (const auto& r : rows) {
      t.Append();
      t.FieldByName("SYM_ID").SetAsString(r.Sym);
      t.FieldByName("FILL_PRI").SetAsFloat(r.Price);
      t.FieldByName("TRADE_ID").SetAsInteger(r.Id);
      t.FieldByName("EXIT").SetAsBoolean(r.Exit);
      t.FieldByName("FILL_DATE").SetAsDateTime(r.Date);
      t.Post();
    }
    t.First();
    t.Delete();
    t.Recall();
  }
  auto dumped = Dump(dir / "TRADES.DBF");
  ASSERT_EQ(dumped.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].Sym);
    EXPECT_EQ(Cp1252ToUtf8(dumped[i]["SYM_ID"]), rows[i].Sym);
    EXPECT_DOUBLE_EQ(std::stod(dumped[i]["FILL_PRI"]), rows[i].Price);
    EXPECT_EQ(std::stol(dumped[i]["TRADE_ID"]), rows[i].Id);
    EXPECT_EQ(dumped[i]["EXIT"], rows[i].Exit ? "T" : "F");
    EXPECT_EQ(dumped[i]["FILL_DATE"], rows[i].Date == 0 ? "" : DtosText(rows[i].Date));
  }
  std::string header = RunTool({"/usr/bin/dbfdump", "-h", (dir / "TRADES.DBF").string()});
  EXPECT_NE(header.find("Title=`FILL_PRI', Width=20, Decimals=5"), std::string::npos) << header;
  EXPECT_NE(header.find("Title=`FILL_DATE', Width=8"), std::string::npos) << header;
}

// Perl's XBase module reads the compound index and the memo file on its own.
TEST(DbfInterop, XBaseReadsTheIndexAndMemos) {
  if (access("/usr/bin/index_dump", X_OK) != 0 || access("/usr/bin/dbf_dump", X_OK) != 0) {
    GTEST_SKIP() << "index_dump and dbf_dump (libdbd-xbase-perl) are not installed";
  }
  test::TempDir dir;
  TDbfTable::Create(dir.Path(), "T", {{"NAME", 'C', 20, 0}, {"NUM", 'N', 11, 0}, {"DT", 'D', 8, 0}, {"MEMO", 'M', 10, 0}},
                    {{"NAME", "UPPER(NAME)", "", false, false},
                     {"NUM", "NUM", "", false, false},
                     {"DT", "DT", "", false, false},
                     {"KEY", "STR(NUM,11,0)+NAME", "", false, false}});
  const int n = 3000;
  {
    TDbfTable t;
    t.Open(dir.Path(), "T");
    for (int i = 0; i < n; ++i) {
      t.Append();
      char name[32];
      std::snprintf(name, sizeof name, "n%05d", (i * 7919) % n);
      t.FieldByName("NAME").SetAsString(name);
      t.FieldByName("NUM").SetAsInteger((i * 31) % 1000 - 500);
      t.FieldByName("DT").SetAsDateTime(EncodeDate(2000, 1, 1) + i % 400);
      if (i % 3 == 0) t.FieldByName("MEMO").SetAsString(std::string("memo of ") + name);
      t.Post();
    }
    // Changed keys move entries between nodes.
    for (std::uint32_t r = 1; r <= static_cast<std::uint32_t>(n); r += 7) {
      t.Go(r);
      t.Edit();
      t.FieldByName("NAME").SetAsString("moved" + std::to_string(r));
      t.FieldByName("NUM").SetAsInteger(-static_cast<int>(r));
      t.Post();
    }
  }
  TDbfTable t;
  t.Open(dir.Path(), "T");
  t.SetShowDeleted(true);
  for (const char* tag : {"NAME", "NUM", "DT", "KEY"}) {
    SCOPED_TRACE(tag);
    bool text = std::string(tag) == "NAME" || std::string(tag) == "KEY";
    std::istringstream dump(RunTool({"/usr/bin/index_dump", text ? "--type=char" : "--type=num", (dir / "T.CDX").string(), tag}));
    std::vector<std::uint32_t> theirs;
    std::vector<std::string> keys;
    std::string line;
    while (std::getline(dump, line)) {
      auto space = line.find_last_of(' ');
      if (space == std::string::npos) continue;
      theirs.push_back(static_cast<std::uint32_t>(std::stoul(line.substr(space + 1))));
      keys.push_back(line.substr(0, space));
    }
    t.SetTag(tag);
    t.First();
    std::vector<std::uint32_t> ours;
    while (!t.Eof()) {
      ours.push_back(t.RecNo());
      t.Next();
    }
    ASSERT_EQ(ours.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(theirs, ours);
    if (std::string(tag) == "NUM" && !keys.empty()) {
      t.Go(theirs.front());
      EXPECT_EQ(std::stoi(keys.front()), t.FieldByName("NUM").AsInteger());
    }
  }
  std::istringstream rows(RunTool({"/usr/bin/dbf_dump", "--fs", "|", (dir / "T.DBF").string()}));
  std::string line;
  std::uint32_t r = 0;
  while (std::getline(rows, line)) {
    ++r;
    t.Go(r);
    std::string memo = line.substr(line.find_last_of('|') + 1);
    ASSERT_EQ(memo, t.FieldByName("MEMO").AsString()) << r;
  }
  EXPECT_EQ(r, static_cast<std::uint32_t>(n));
}

}  // namespace
