// The run's source in the program: records of a price database written
// through the real data-format plug-in (weekdays with a missing Wednesday),
// read on the main thread while the run works on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "backtest/DefaultDatabaseSource.h"
#include "shell/DefaultDatabaseUnit.h"
#include "watchlists/WatchListUnit.h"
#include "backtest/SystemTestThread.h"
#include "backtest/TradingSystems.h"
#include "base/MainThreadDispatcher.h"
#include "scanner/ScannerResults.h"
#include "tests/backtest/TestStop.h"
#include "tests/scanner/TestCriterion.h"
#include "tests/shell/PriceDataFixture.h"

namespace mivo::test {
namespace {

const TDateTime kMonday = EncodeDate(2024, 1, 1);
const TDateTime kWednesday = kMonday + 2;

// Counts the calls that were not made on the main thread.
class CheckedSource : public TDefaultDatabaseSource {
public:
  using TDefaultDatabaseSource::TDefaultDatabaseSource;
  bool ReadRecords(const TSymbolRec& Security, TDateTime Day, int Count, TMIVOPriceDataRecordArray& Out) override {
    ++reads;
    if (!TMainThreadDispatcher::Instance().IsMainThread()) ++offMain;
    return TDefaultDatabaseSource::ReadRecords(Security, Day, Count, Out);
  }
  int reads = 0, offMain = 0;
};

class DefaultDatabaseSource : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    TMainThreadDispatcher::Instance().SetMainThread(std::this_thread::get_id());
    RegisterTestStops();
    ScannerRegistry().RegisterItem("Chart", "Test Rule", CreateScannerItem<TTestCriterion>("Chart", "Test Rule"));
    // AAA closes at 10 + the day of the month on 1-12 January 2024, without Wednesday the 3rd.
    std::map<int, double> closes;
    for (TDateTime d = kMonday; d <= kMonday + 11; d += 1) {
      const int w = DayOfWeek(d);
      if (w == 1 || w == 7 || d == kWednesday) continue;
      closes[static_cast<int>(d)] = 10 + DayOf(d);
    }
    WriteSecurity(Location("Default"), "AAA", closes);
  }
  TDefaultDatabaseSource::TDatabaseProvider Database() {
    return [] { return TPriceDatabases::DefaultDatabase(false); };
  }
};

TEST_F(DefaultDatabaseSource, ReadsTheDayOrTheLastRecordsOnOrBeforeIt) {
  TDefaultDatabaseSource source(Database());
  TMIVOPriceDataRecordArray out;
  ASSERT_TRUE(source.ReadRecords(Rec("AAA"), kMonday + 1, 1, out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Date, kMonday + 1);
  EXPECT_EQ(out[0].Close, 12);
  EXPECT_EQ(out[0].High, 13);

  // No record on Wednesday: one zeroed record, which the run skips.
  ASSERT_TRUE(source.ReadRecords(Rec("AAA"), kWednesday, 1, out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Date, 0);

  ASSERT_TRUE(source.ReadRecords(Rec("AAA"), kWednesday, 3, out));
  ASSERT_EQ(out.size(), 2u);  // Monday and Tuesday are all there is
  EXPECT_EQ(out[0].Date, kMonday);
  EXPECT_EQ(out[1].Date, kMonday + 1);
  ASSERT_TRUE(source.ReadRecords(Rec("AAA"), kMonday + 4, 3, out));
  EXPECT_EQ(out.front().Date, kMonday + 1);
  EXPECT_EQ(out.back().Date, kMonday + 4);

  EXPECT_FALSE(source.ReadRecords(Rec("ZZZ"), kMonday, 1, out));
  TDefaultDatabaseSource none([]() -> TMIVODatabase* { return nullptr; });
  EXPECT_FALSE(none.ReadRecords(Rec("AAA"), kMonday, 1, out));
}

// The source steps forward through a security's records as a run's days
// go; a day asked out of turn, or after the list is asked for again (a new
// run), reads the same as in turn.
TEST_F(DefaultDatabaseSource, ReadsOutOfTurnAndAfterANewListAsInTurn) {
  TDefaultDatabaseSource source(Database());
  TMIVOPriceDataRecordArray out;
  struct Read {
    TDateTime day;
    int count;
    std::vector<TDateTime> dates;  // of the records read; 0 a zeroed one
  };
  const std::vector<Read> reads = {
      {kMonday + 11, 2, {kMonday + 10, kMonday + 11}},
      {kMonday + 1, 2, {kMonday, kMonday + 1}},  // back to the first week
      {kWednesday, 1, {0}},
      {kMonday + 4, 4, {kMonday, kMonday + 1, kMonday + 3, kMonday + 4}},
      {kMonday - 3, 2, {0}},  // before the first record
      {kMonday + 40, 1, {0}},
      {kMonday + 40, 2, {kMonday + 10, kMonday + 11}},
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (const Read& r : reads) {
      ASSERT_TRUE(source.ReadRecords(Rec("AAA"), r.day, r.count, out));
      std::vector<TDateTime> dates;
      for (const auto& record : out) dates.push_back(record.Date);
      EXPECT_EQ(dates, r.dates) << "day " << r.day - kMonday << ", " << r.count << " records, pass " << pass;
    }
    TSystemTest test;
    source.Securities(test);
  }
}

TEST_F(DefaultDatabaseSource, SecuritiesOfTheTestOrOfAScanResultFile) {
  TDefaultDatabaseSource source(Database());
  TSystemTest test;
  test.SetSymbolRec(Rec("AAA"));
  ASSERT_EQ(source.Securities(test).size(), 1u);
  EXPECT_EQ(source.Securities(test)[0].Symbol, "AAA");

  TScanerResult result;
  for (const char* symbol : {"AAA", "BBB"}) {
    auto row = std::make_unique<TScannerResultItem>(1);
    row->Symbol = symbol;
    row->Exchange = "ASX";
    row->Occurrence = 1;
    result.AllRows.Add(std::move(row));
  }
  result.SaveToFile("Banks", "Banks", true);
  test.SearchType = 3;
  test.SearchGroupName = "Banks";
  const std::vector<TSymbolRec> list = source.Securities(test);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].Symbol, "BBB");
  EXPECT_EQ(list[1].Exchange, "ASX");
  test.SearchGroupName = "Missing";
  EXPECT_TRUE(source.Securities(test).empty());

  // A quote list by its name in "Quote Lists": its items, group headers left out.
  TGroupedWatchList quotes;
  quotes.Groups.AddGroupWithId(1)->Name = "Banks";
  quotes.Groups.AddQuote(std::make_unique<TWatchListQuote>(Rec("BBB"), 1));
  quotes.SaveToFile(TFlatWatchList::PathOfName("Banks"));
  test.SearchType = 2;
  test.SearchGroupName = "Banks";
  const std::vector<TSymbolRec> quoted = source.Securities(test);
  ASSERT_EQ(quoted.size(), 1u);
  EXPECT_EQ(quoted[0].Symbol, "BBB");
  test.SearchGroupName = "Missing";
  EXPECT_TRUE(source.Securities(test).empty());
}

TEST_F(DefaultDatabaseSource, AMarketIsTheStocksOfItsCountry) {
  ASSERT_NE(TPriceDatabases::DefaultDatabase(false), nullptr);  // opens the symbols tables in its folder
  AddExchangeRows({{"ASX", "Australia"}, {"NZX", "New Zealand"}});
  AddSymbolRow("AAA");
  AddSymbolRow("BBB");
  AddSymbolRow("AIR", "NZX");
  TDefaultDatabaseSource source(Database());
  TSystemTest test;
  test.SearchType = 1;
  test.SearchGroupName = "Australia";
  test.StartDate = kMonday;
  std::vector<std::string> found;
  for (const TSymbolRec& rec : source.Securities(test)) found.push_back(rec.Symbol + ";" + rec.Exchange);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"AAA;ASX", "BBB;ASX"}));
  test.SearchGroupName = "Atlantis";
  EXPECT_TRUE(source.Securities(test).empty());
}

// A whole run over the database: entered at Tuesday's close (12), taken out
// by a target at 13.50 on Thursday's open (14; Wednesday has no record),
// every read on the main thread.
TEST_F(DefaultDatabaseSource, ARunReadsTheDatabaseOnTheMainThread) {
  TTradingSystem system;
  auto rule = CreateScannerItem<TTestCriterion>("Chart", "Test Rule");
  rule->Dates = IntToStr(static_cast<std::int64_t>(kMonday + 1)) + ";";
  system.LongEntryCriteria.ScanItems.Add(std::move(rule));
  auto* target = static_cast<TTestStop*>(system.LongStops.GetItem(system.LongStops.AddNewStop(stPriceTarget)));
  target->Target = true;
  target->Level = 1.5;
  const std::string path = (dir.Path() / "system.tds").string();
  system.SaveToFile(path);

  TSystemTest test;
  test.SetSymbolRec(Rec("AAA"));
  test.StartCapital = DoubleToCurrency(10000);
  test.Accountbalance = 10000;
  test.Rules.SharePercentage = 10;
  test.StartDate = kMonday;
  test.EndDate = kMonday + 4;
  CheckedSource source(Database());
  TSystemTestThread run(test, path, nullptr, source);
  run.Start();
  while (run.Running()) {
    TMainThreadDispatcher::Instance().ProcessPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  run.Wait();
  EXPECT_GT(source.reads, 0);
  EXPECT_EQ(source.offMain, 0);
  ASSERT_EQ(test.AllTrades.Count(), 1);
  const TSystemTrade& trade = *test.AllTrades.GetItem(0);
  EXPECT_EQ(trade.EntryPrice, 12);
  EXPECT_EQ(trade.SharesBought, 83);
  EXPECT_EQ(trade.ExitData.TradeDate, kMonday + 3);
  EXPECT_EQ(trade.ExitPrice, 14);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace mivo::test
