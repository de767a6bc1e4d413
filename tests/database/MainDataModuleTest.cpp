#include "database/MainDataModule.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <sstream>
#include <thread>

#include "base/Formatting.h"
#include "platform/FileLookup.h"
#include "tests/database/MainDbFixture.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;
using platform::TDbfTable;

class DataModuleTest : public MainDbFixture {};

// The tables of the main data module and how each opens.
const struct {
  const char* table;
  bool shared;
} kCatalogue[] = {
    {"ACCOUNTS", true},  {"PORTS", false},     {"PORT_TYP", false},  {"TRANS", false},    {"TR_LOTS", false},
    {"TRADES", false},   {"BROKERS", false},   {"CROSRATE", false},  {"UNIQUENO", true},  {"SERVERS", false},
    {"INST", false},     {"INSTFLD", false},   {"FUND_TYP", false},  {"TR_DIARY", false}, {"TRADPLAN", false},
    {"ENTRPLAN", false}, {"LIQUPLAN", false},  {"SP_TRADE", false},  {"STOPS", false},    {"STOPTRIG", false},
    {"TARGETS", false},  {"SELGROUPS", false}, {"WCCITY", false},    {"WCCOUNTRY", false}, {"WCDS", false},
};

TEST_F(DataModuleTest, OpensEveryTableOfItsFolderCreatingMissingOnes) {
  const auto tables = dm->Tables();
  ASSERT_EQ(tables.size(), std::size(kCatalogue));
  for (std::size_t i = 0; i < tables.size(); ++i) {
    TCBTable* t = tables[i];
    SCOPED_TRACE(kCatalogue[i].table);
    EXPECT_EQ(t->TableName(), kCatalogue[i].table);
    EXPECT_FALSE(t->Active());  // nothing opens before it is used
    t->Open();
    ASSERT_TRUE(t->Active());
    EXPECT_EQ(t->Mode(), kCatalogue[i].shared ? platform::domShared : platform::domExclusive);
    EXPECT_TRUE(TDbfTable::Exists(DbFolder(), kCatalogue[i].table));
    // Another handle of this process gets in only beside a shared table.
    TDbfTable other;
    if (kCatalogue[i].shared)
      EXPECT_NO_THROW(other.Open(DbFolder(), kCatalogue[i].table, platform::domShared));
    else
      EXPECT_THROW(other.Open(DbFolder(), kCatalogue[i].table, platform::domShared), platform::EDbfLocked);
  }
  // A created lookup table starts with its default rows.
  dm->cbtblServers.First();
  EXPECT_FALSE(dm->cbtblServers.Eof());
}

TEST_F(DataModuleTest, DestructionClosesEveryOpenTable) {
  dm->cbtblBrokers.Open();
  dm->cbtblTargets.Open();
  dm->cbtblUniqueNumbers.Open();
  dm.reset();
  for (const char* name : {"BROKERS", "TARGETS", "UNIQUENO"}) {
    TDbfTable t;
    EXPECT_NO_THROW(t.Open(DbFolder(), name, platform::domExclusive)) << name;
  }
}

TEST_F(DataModuleTest, ReadOnlyFilesOfTheFolderBecomeWritable) {
  dm->cbtblAccounts.Open();
  dm.reset();
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(DbFolder())) {
    fs::permissions(e.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    files.push_back(e.path());
  }
  ASSERT_FALSE(files.empty());
  dm = std::make_unique<TdmMain>(dir.Path());
  for (const fs::path& f : files)
    EXPECT_NE(fs::status(f).permissions() & fs::perms::owner_write, fs::perms::none) << f;
  dm->cbtblAccounts.Open();
  dm->cbtblAccounts.Append();
  dm->cbtblAccounts.Post();
}

TEST_F(DataModuleTest, CreateAtUsesTheGivenFolder) {
  dm.reset();
  auto module = TdmMain::CreateAt(dir.Path() / "Elsewhere");
  module->cbtblBrokers.Open();
  EXPECT_TRUE(TDbfTable::Exists(dir.Path() / "Elsewhere", "BROKERS"));
  EXPECT_FALSE(fs::exists(DbFolder() / "BROKERS.DBF"));
}

// ---------------------------------------------------------------------------
// Unique numbers

std::int32_t StoredNext(TdmMain& dm, const std::string& name) {
  TCBTable& t = dm.cbtblUniqueNumbers;
  for (t.First(); !t.Eof(); t.Next())
    if (t.FieldByName("TABLE_NAME").AsString() == name) return t.FieldByName("NEXT_NUM").AsInteger();
  return -1;
}

TEST_F(DataModuleTest, CountersStartAtOneAndAdvance) {
  EXPECT_EQ(dm->NextUniqueNumber("TRANS"), 1);
  EXPECT_EQ(StoredNext(*dm, "TRANS"), 2);
  EXPECT_EQ(dm->NextUniqueNumber("TRANS"), 2);
  EXPECT_EQ(StoredNext(*dm, "TRANS"), 3);
  // Names differing only in case are separate counters; a prefix is another name.
  EXPECT_EQ(dm->NextUniqueNumber("Trans"), 1);
  EXPECT_EQ(dm->NextUniqueNumber("TRAN"), 1);
  EXPECT_EQ(dm->NextUniqueNumber("TRANS"), 3);
  EXPECT_EQ(dm->NextUniqueNumber("Trans"), 2);
}

TEST_F(DataModuleTest, CountersGoOnAcrossAReopen) {
  EXPECT_EQ(dm->NextUniqueNumber("PORTS"), 1);
  EXPECT_EQ(dm->NextUniqueNumber("PORTS"), 2);
  dm.reset();
  dm = std::make_unique<TdmMain>(dir.Path());
  EXPECT_EQ(dm->NextUniqueNumber("PORTS"), 3);
}

TEST_F(DataModuleTest, AnEmptyCounterTableStartsAgainAtOne) {
  dm->NextUniqueNumber("STOPS");
  dm->NextUniqueNumber("STOPS");
  dm->cbtblUniqueNumbers.Close();
  {
    TDbfTable t;
    t.Open(DbFolder(), "UNIQUENO", platform::domExclusive);
    t.Zap();
  }
  EXPECT_EQ(dm->NextUniqueNumber("STOPS"), 1);
}

TEST_F(DataModuleTest, AppendedRowsTakeTheirNumberAtOnce) {
  const struct {
    TCBTable TdmMain::*table;
    const char* field;
    const char* counter;
  } cases[] = {
      {&TdmMain::cbtblAccounts, "ID", "ACCOUNTS"},
      {&TdmMain::cbtblPortfolios, "ID", "PORTS"},
      {&TdmMain::cbtblTransactions, "TRANS_ID", "TRANS"},
      {&TdmMain::cbtblTradingDiary, "DIARY_ID", "TR_DIARY"},
      {&TdmMain::cbtblTradingPlans, "TRADE_NO", "TRADPLAN"},
      {&TdmMain::cbtblEntryPlans, "ID", "ENTRPLAN"},
      {&TdmMain::cbtblLiquidationPlans, "ID", "LIQUPLAN"},
      {&TdmMain::cbtblSPTrades, "TRADE_NO", "TRADE_NUMBER"},
      {&TdmMain::cbtblStops, "STOP_ID", "STOPS"},
      {&TdmMain::cbtblStopTriggers, "TRIGGER_ID", "STOPTRIG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    TCBTable& t = (*dm).*c.table;
    t.Open();
    t.Append();
    EXPECT_EQ(t.FieldByName(c.field).AsInteger(), 1);
    t.Post();
    // A cancelled append keeps its number used.
    t.Append();
    EXPECT_EQ(t.FieldByName(c.field).AsInteger(), 2);
    t.Cancel();
    t.Append();
    EXPECT_EQ(t.FieldByName(c.field).AsInteger(), 3);
    t.Post();
    EXPECT_EQ(StoredNext(*dm, c.counter), 4);
  }
  // The numbering survives closing and opening the table again.
  dm->cbtblAccounts.Close();
  dm->cbtblAccounts.Open();
  dm->cbtblAccounts.Append();
  EXPECT_EQ(dm->cbtblAccounts.FieldByName("ID").AsInteger(), 4);
  dm->cbtblAccounts.Cancel();
}

TEST_F(DataModuleTest, TwoTablesDrawingInTurnShareOneCounterTable) {
  dm->cbtblAccounts.Open();
  dm->cbtblPortfolios.Open();
  std::vector<int> accounts, ports;
  for (int i = 0; i < 5; ++i) {
    dm->cbtblAccounts.Append();
    dm->cbtblPortfolios.Append();  // posts nothing of the account yet
    accounts.push_back(dm->cbtblAccounts.FieldByName("ID").AsInteger());
    ports.push_back(dm->cbtblPortfolios.FieldByName("ID").AsInteger());
    dm->cbtblPortfolios.Post();
    dm->cbtblAccounts.Post();
  }
  EXPECT_EQ(accounts, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(ports, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(DataModuleTest, TwoModulesOnOneFolderNeverDrawTheSameNumber) {
  // The counter table is shared: a second module (another program copy on
  // the same folder) draws from the same counters.
  auto second = std::make_unique<TdmMain>(dir.Path());
  std::set<int> seen;
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(seen.insert(dm->NextUniqueNumber("TRADES")).second);
    EXPECT_TRUE(seen.insert(second->NextUniqueNumber("TRADES")).second);
  }
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 20);
}

// The child half of the next test: another program copy drawing from the
// same folder, writing its numbers to a file.
TEST(UniqueNumberChild, DrawFromAnotherProcess) {
  const char* folder = std::getenv("MIVO_UNIQUENO_CHILD");
  if (!folder) GTEST_SKIP() << "run by TwoProgramCopiesNeverDrawTheSameNumber";
  TdmMain module{fs::path(folder)};
  std::string out;
  for (int i = 0; i < 40; ++i) {
    out += IntToStr(module.NextUniqueNumber("STOPS")) + "\n";
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  WriteFileBytes(fs::path(folder) / "child.txt", out);
}

TEST_F(DataModuleTest, TwoProgramCopiesNeverDrawTheSameNumber) {
  std::set<int> all{dm->NextUniqueNumber("STOPS")};
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string filter = "--gtest_filter=UniqueNumberChild.*";
  const std::string env = "MIVO_UNIQUENO_CHILD=" + dir.Path().string();
  char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()), nullptr};
  char* envp[] = {const_cast<char*>(env.c_str()), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp), 0);
  for (int i = 0; i < 40; ++i) {
    EXPECT_TRUE(all.insert(dm->NextUniqueNumber("STOPS")).second);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::istringstream lines(ReadFileBytes(dir.Path() / "child.txt"));
  int n = 0, count = 0;
  while (lines >> n) {
    ++count;
    EXPECT_TRUE(all.insert(n).second) << n << " drawn twice";
  }
  EXPECT_EQ(count, 40);
  EXPECT_EQ(all.size(), 81u);
  EXPECT_EQ(*all.rbegin(), 81);
}

// ---------------------------------------------------------------------------
// Accounts, targets, world-clock locate

TEST_F(DataModuleTest, AccountNames) {
  TCBTable& t = dm->cbtblAccounts;
  t.Open();
  for (const char* name : {"Savings", "Trading"}) {
    t.Append();
    t.FieldByName("NAME").SetAsString(name);
    t.Post();
  }
  EXPECT_EQ(dm->GetAccountName(2), "Trading");
  EXPECT_EQ(dm->GetAccountName(1), "Savings");
  EXPECT_EQ(dm->GetAccountName(7), "");
}

TSymbolRec Symbol(const char* symbol, const char* exchange, int occurrence) {
  TSymbolRec r;
  r.Symbol = symbol;
  r.Exchange = exchange;
  r.Occurrence = occurrence;
  r.Instrument = "Stock";
  return r;
}

class TargetTest : public DataModuleTest {
protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    previous = SetMainNotifyHandler([this](std::int32_t code, const std::string& text) {
      notes.push_back(IntToStr(code) + ":" + text);
    });
  }
  void TearDown() override {
    SetMainNotifyHandler(previous);
    DataModuleTest::TearDown();
  }
  std::vector<std::string> notes;
  TMainNotifyHandler previous;
};

TEST_F(TargetTest, WrittenReadAndFoundIgnoringCaseOnTheSameExchangeAndOccurrence) {
  EXPECT_TRUE(dm->SetTarget(Symbol("BhP", "ASX", 1), 40000, 40100, 10.5, 12.25));
  EXPECT_TRUE(dm->SetTarget(Symbol("BHP", "NYSE", 1), 40000, 40100, 1, 2));
  EXPECT_EQ(notes, (std::vector<std::string>{"75:BhP;ASX;1", "75:BHP;NYSE;1"}));
  EXPECT_FALSE(dm->cbtblTargets.Active());  // closed again by the call that opened it

  TDateTime start = 0, end = 0;
  double sv = 0, ev = 0;
  ASSERT_TRUE(dm->GetTarget(Symbol("bhp", "asx", 1), start, end, sv, ev));
  EXPECT_EQ(start, 40000);
  EXPECT_EQ(end, 40100);
  EXPECT_DOUBLE_EQ(sv, 10.5);
  EXPECT_DOUBLE_EQ(ev, 12.25);
  EXPECT_FALSE(dm->GetTarget(Symbol("BHP", "ASX", 2), start, end, sv, ev));
  EXPECT_FALSE(dm->GetTarget(Symbol("BHPX", "ASX", 1), start, end, sv, ev));
  EXPECT_FALSE(dm->GetTarget(Symbol("BH", "ASX", 1), start, end, sv, ev));

  // A second write of the same security edits its row.
  EXPECT_TRUE(dm->SetTarget(Symbol("BHP", "ASX", 1), 40001, 40101, 3, 4));
  dm->cbtblTargets.Open();
  int rows = 0;
  for (dm->cbtblTargets.First(); !dm->cbtblTargets.Eof(); dm->cbtblTargets.Next()) ++rows;
  EXPECT_EQ(rows, 2);
}

TEST_F(TargetTest, TodayAndZeroValuesClearAnExistingTargetSilently) {
  const TDateTime today = Today();
  EXPECT_TRUE(dm->SetTarget(Symbol("CBA", "ASX", 1), 40000, 40100, 1, 2));
  notes.clear();
  EXPECT_TRUE(dm->SetTarget(Symbol("CBA", "ASX", 1), today, today, 0, 0));
  EXPECT_TRUE(notes.empty());
  EXPECT_FALSE(dm->FindTarget(Symbol("CBA", "ASX", 1)));

  // Without a target the same values are simply written.
  EXPECT_TRUE(dm->SetTarget(Symbol("ANZ", "ASX", 1), today, today, 0, 0));
  EXPECT_EQ(notes.size(), 1u);
  EXPECT_TRUE(dm->FindTarget(Symbol("ANZ", "ASX", 1)));
}

TEST_F(TargetTest, DeleteRemovesOnlyThatSecurity) {
  dm->SetTarget(Symbol("NAB", "ASX", 1), 40000, 40100, 1, 2);
  dm->SetTarget(Symbol("NAB", "ASX", 2), 40000, 40100, 1, 2);
  EXPECT_TRUE(dm->DeleteTarget(Symbol("nab", "ASX", 1)));
  EXPECT_TRUE(dm->DeleteTarget(Symbol("XYZ", "ASX", 1)));  // true when nothing was there
  EXPECT_FALSE(dm->FindTarget(Symbol("NAB", "ASX", 1)));
  EXPECT_TRUE(dm->FindTarget(Symbol("NAB", "ASX", 2)));
}

TEST_F(DataModuleTest, WorldClockLocateByIdOnly) {
  TCBTable& t = dm->cbtblWorldClockCountry;
  t.Open();
  t.First();
  ASSERT_FALSE(t.Eof());  // shipped rows
  t.Next();
  const int id = t.FieldByName("ID").AsInteger();
  const std::string name = t.FieldByName("NAME").AsString();
  bool found = false;
  dm->cbtblWorldClockCountryLocate(t, "ID", IntToStr(id), found);
  EXPECT_TRUE(found);
  EXPECT_EQ(t.FieldByName("NAME").AsString(), name);
  dm->cbtblWorldClockCountryLocate(t, "NAME", name, found);
  EXPECT_FALSE(found);
  dm->cbtblWorldClockCountryLocate(t, "ID", "99999", found);
  EXPECT_FALSE(found);

  // A city's country is looked up through its IDCOUNTRY.
  TCBTable& city = dm->cbtblWorldClockCity;
  city.Open();
  city.First();
  ASSERT_FALSE(city.Eof());
  dm->cbtblWorldClockCountryLocate(t, "ID", city.FieldByName("IDCOUNTRY").AsString(), found);
  ASSERT_TRUE(found);
  EXPECT_EQ(dm->WorldClockCityCountry(), t.FieldByName("NAME").AsString());
  EXPECT_FALSE(dm->WorldClockCityCountry().empty());
}

}  // namespace
}  // namespace mivo::test
