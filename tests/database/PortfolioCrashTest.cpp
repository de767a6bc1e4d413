// A portfolio of 1,000 transactions written through the store by another
// process that is killed at a random moment: every transaction it reported
// stored is read back, the tables open cleanly, and the rest of the
// portfolio written afterwards reads back whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "base/Formatting.h"
#include "database/DatabaseInstallation.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "portfolio/PortfolioClasses.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

constexpr int kTransactions = 1000;
constexpr std::int32_t kPortfolio = 1;

// Transaction number i of the portfolio; every tenth makes its own trade.
TPersistedTransaction Numbered(int i) {
  TPersistedTransaction t;
  t.PortfolioID = kPortfolio;
  t.AccountID = 1;
  t.TransType = ttBuy;
  t.Symbol.Symbol = "S" + IntToStr(i % 20);
  t.Symbol.Exchange = "ASX";
  t.Symbol.Occurrence = 1;
  t.Symbol.Instrument = "Stock";
  t.FillDate = 45000 + i / 10;
  t.FillQuantity = i;
  t.FillPrice = i * 0.25;
  t.Note = "note " + IntToStr(i);
  t.TradeID = i % 10 == 0 ? NewTradeID : NoTradeID;
  return t;
}

void ExpectNumbered(const TPersistedTransactionBase& t, int i) {
  EXPECT_EQ(t.PortfolioID, kPortfolio) << i;
  EXPECT_EQ(t.SymbolCode(), "S" + IntToStr(i % 20)) << i;
  EXPECT_EQ(t.FillDate, 45000 + i / 10) << i;
  EXPECT_DOUBLE_EQ(t.FillPrice, i * 0.25) << i;
  EXPECT_EQ(t.Note, "note " + IntToStr(i)) << i;
  if (i % 10 == 0)
    EXPECT_GT(t.TradeID, 0) << i;
  else
    EXPECT_EQ(t.TradeID, NoTradeID) << i;
}

// The index of every transaction of the portfolio, by id, read through the
// store.
std::map<std::int32_t, int> ReadPortfolio() {
  Repository().Clear();
  TTransBaseList list;
  EXPECT_TRUE(PortfolioDatabase->ReadTransactions(list, kStandardTransactionTypes, kStandardFillTypes,
                                                  tlkPortfolio, kPortfolio));
  std::map<std::int32_t, int> byId;
  for (int k = 0; k < list.Count(); ++k) {
    const TPersistedTransactionBase& t = list.GetItem(k)->Stored();
    const int i = static_cast<int>(t.FillQuantity);
    ExpectNumbered(t, i);
    byId[t.TransID] = i;
  }
  return byId;
}

// The child half: writes the numbered transactions from `first` on and
// reports each one once the store has it, one line "id index".
TEST(PortfolioWriterChild, WriteTheTransactions) {
  const char* folder = std::getenv("MIVO_PORTFOLIO_CHILD");
  if (!folder) GTEST_SKIP() << "run by PortfolioCrash.NothingStoredIsLostWhenTheWriterIsKilled";
  const int report = ::open((fs::path(folder) / "stored.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  ASSERT_GE(report, 0);
  // The stores as the program installs them.
  InstallDatabases();
  InstallPortfolioStore();
  SetMainProgramFolder(folder);
  TdmMain module{fs::path(folder)};
  for (int i = 0; i < kTransactions; ++i) {
    TPersistedTransaction t = Numbered(i);
    ASSERT_TRUE(PortfolioDatabase->WriteTransaction(t)) << i;
    const std::string line = IntToStr(t.TransID) + " " + IntToStr(i) + "\n";
    ASSERT_EQ(::write(report, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }
  ::close(report);
}

int CountLines(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return 0;
  const std::string text = ReadFileBytes(file);
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(PortfolioCrash, NothingStoredIsLostWhenTheWriterIsKilled) {
  TempDir dir;
  const fs::path report = dir.Path() / "stored.txt";
  std::random_device seed;
  const int killAfter = std::uniform_int_distribution<int>(1, kTransactions - 50)(seed);
  // A random extra delay puts the kill anywhere inside a write.
  const int extraMicros = std::uniform_int_distribution<int>(0, 3000)(seed);

  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string filter = "--gtest_filter=PortfolioWriterChild.*";
  const std::string folderVar = "MIVO_PORTFOLIO_CHILD=" + dir.Path().string();
  std::vector<std::string> env{folderVar};
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("MIVO_PORTFOLIO_CHILD=", 0) != 0) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  int status = 0;
  bool exited = false;
  while (CountLines(report) < killAfter) {
    if (waitpid(child, &status, WNOHANG) == child) {
      exited = true;
      break;
    }
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the writer made no progress";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(exited) << "the writer ended before it was killed, status " << status;
  std::this_thread::sleep_for(std::chrono::microseconds(extraMicros));
  ASSERT_EQ(kill(child, SIGKILL), 0);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;

  // What the writer reported (a line cut by the kill does not count).
  std::map<std::int32_t, int> reported;
  {
    std::string text = ReadFileBytes(report);
    text.erase(text.find_last_of('\n') + 1);
    std::istringstream lines(text);
    std::int32_t id = 0;
    int i = 0;
    while (lines >> id >> i) reported[id] = i;
  }
  ASSERT_GE(static_cast<int>(reported.size()), killAfter);

  SetMainProgramFolder(dir.Path());
  TMainDatabase::FreeSingletons();
  {
    auto dm = std::make_unique<TdmMain>(dir.Path());
    ASSERT_NO_THROW(dm->cbtblTransactions.Open());
    ASSERT_NO_THROW(dm->cbtblTrades.Open());
    ASSERT_NO_THROW(dm->cbtblUniqueNumbers.Open());

    // No row waits for a trade that was never made.
    TCBTable& trans = dm->cbtblTransactions;
    for (trans.First(); !trans.Eof(); trans.Next())
      EXPECT_NE(trans.FieldByName("TRADE_ID").AsInteger(), NewTradeID);

    // Each reported transaction by its id, then the whole portfolio.
    Repository().Clear();
    for (const auto& [id, i] : reported) {
      TPersistedTransaction t;
      ASSERT_TRUE(PortfolioDatabase->ReadTransaction(t, id)) << "lost transaction " << id;
      ExpectNumbered(t, i);
      if (t.TradeID > 0) {
        TTrade trade;
        trade.TradeID = t.TradeID;
        EXPECT_TRUE(trade.Load()) << "lost trade " << t.TradeID;
      }
    }
    const std::map<std::int32_t, int> stored = ReadPortfolio();
    for (const auto& [id, i] : reported) {
      auto at = stored.find(id);
      ASSERT_NE(at, stored.end()) << id;
      EXPECT_EQ(at->second, i);
    }
    // The writer went in order: what is stored is the first n, each once.
    RecordProperty("reported", static_cast<int>(reported.size()));
    RecordProperty("stored", static_cast<int>(stored.size()));
    std::vector<int> indexes;
    for (const auto& [id, i] : stored) indexes.push_back(i);
    std::sort(indexes.begin(), indexes.end());
    for (int k = 0; k < static_cast<int>(indexes.size()); ++k) ASSERT_EQ(indexes[k], k);

    // The rest of the portfolio, written after the crash.
    for (int i = static_cast<int>(indexes.size()); i < kTransactions; ++i) {
      TPersistedTransaction t = Numbered(i);
      ASSERT_TRUE(PortfolioDatabase->WriteTransaction(t)) << i;
      EXPECT_EQ(stored.count(t.TransID), 0u) << "number " << t.TransID << " given twice";
    }
  }
  {
    // Read back through a fresh module: all 1,000, each once.
    auto dm = std::make_unique<TdmMain>(dir.Path());
    const std::map<std::int32_t, int> all = ReadPortfolio();
    ASSERT_EQ(static_cast<int>(all.size()), kTransactions);
    std::vector<bool> seen(kTransactions, false);
    for (const auto& [id, i] : all) {
      ASSERT_TRUE(i >= 0 && i < kTransactions);
      EXPECT_FALSE(seen[i]) << i;
      seen[i] = true;
    }
  }
  Repository().Clear();
  TMainDatabase::FreeSingletons();
  SetMainProgramFolder({});
}

}  // namespace
}  // namespace mivo::test
