// The search-group selection runs on the system tester's worker thread while
// the main thread goes on using the symbols database over the same table
// components. Built with ThreadSanitizer over the table engine and the
// symbols units, so an unguarded use of a shared table fails the run.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "database/SymbolsClassificationTypes.h"
#include "tests/database/SymbolsDbFixture.h"

namespace mivo::test {
namespace {

class SymbolsSelectionThreadTest : public SymbolsDbFixture {
protected:
  void SetUp() override {
    SymbolsDbFixture::SetUp();
    ASSERT_TRUE(symbols->EnsureOpen());
    AddExchange("ASX", "Australia");
    AddExchange("NZX", "New Zealand");
    SymbolsDatabase->ReloadExchanges();
    for (int i = 0; i < kRows; ++i) {
      const std::string n = std::to_string(1000 + i);
      AddLocal({"S" + n, i % 3 ? "ASX" : "NZX", 1, "Stock", "Stock " + n, i % 2 ? 300 : 301, 0, "", "Sub", "Class"});
      AddRemote({"R" + n, "ASX", 1, "Stock", "Remote " + n, 300});
    }
  }

  static constexpr int kRows = 60;
};

TEST_F(SymbolsSelectionThreadTest, SelectionOnAWorkerWhileTheMainThreadWalksTheTables) {
  TSearchGroupList groups;
  AddSearchGroup(groups, "Equity", "Australia", "300");
  const std::int32_t asOf = DayNumber(Today());

  // What each side must see every time, taken before the threads start.
  TSymbolListEx expected;
  SymbolsDatabase->GetSymbolsForSearchGroupsEx(groups, asOf, expected);
  TSymbolListEx everything;
  ASSERT_TRUE(SymbolsDatabase->SearchSymbols(everything, 4, false, true, "", "All", "All", "All", 0));
  ASSERT_EQ(everything.Count(), 2 * kRows);
  ASSERT_GT(expected.Count(), kRows);

  constexpr int kRounds = 15;
  std::atomic<int> workerMismatches{0};
  std::atomic<bool> workerDone{false};
  std::thread worker([&] {
    for (int round = 0; round < kRounds; ++round) {
      TSymbolListEx result;
      SymbolsDatabase->GetSymbolsForSearchGroupsEx(groups, asOf, result);
      if (Keys(result) != Keys(expected)) ++workerMismatches;
    }
    workerDone = true;
  });

  int mainMismatches = 0, mainRounds = 0;
  while (!workerDone || mainRounds < kRounds) {
    TSymbolListEx found;
    SymbolsDatabase->SearchSymbols(found, 4, false, true, "", "All", "All", "All", 0);
    if (found.Count() != 2 * kRows) ++mainMismatches;
    TSymbolList byPath;
    SymbolsDatabase->GetSymbolsByPath(byPath, nullptr, {"Stocks\\NZX"}, {}, 0);
    if (byPath.Count() != kRows / 3) ++mainMismatches;
    if (!SymbolsDatabase->SymbolExists(Rec("R1007", "ASX", 1))) ++mainMismatches;
    ++mainRounds;
  }
  worker.join();
  EXPECT_EQ(workerMismatches, 0);
  EXPECT_EQ(mainMismatches, 0);
}

}  // namespace
}  // namespace mivo::test
