// The local market scan over a price database written through the MIVO Int
// plug-in: weekday bars over three weeks with a missing Wednesday.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Formatting.h"
#include "core/RemoteData.h"
#include "scanner/ChartScannerItems.h"
#include "scanner/MarketScannerLocal.h"
#include "scanner/ScannerResults.h"
#include "shell/DefaultDatabaseUnit.h"
#include "tests/scanner/TestCriterion.h"
#include "tests/shell/PriceDataFixture.h"

namespace mivo::test {
namespace {

const TDateTime kMonday1 = EncodeDate(2024, 1, 1);
const TDateTime kWednesday10 = EncodeDate(2024, 1, 10);
const TDateTime kFriday12 = EncodeDate(2024, 1, 12);
const TDateTime kMonday15 = EncodeDate(2024, 1, 15);
const TDateTime kFriday19 = EncodeDate(2024, 1, 19);
std::int32_t Day(TDateTime d) { return static_cast<std::int32_t>(d); }

// The router's latest quote, when one is set.
class QuoteRouter : public TRemoteData {
public:
  bool GetLatestQuote(const TSymbolRec& rec, TQuoteValues& values) override {
    asked.push_back(rec.Symbol);
    if (!quote) return TRemoteData::GetLatestQuote(rec, values);
    values = *quote;
    return true;
  }
  std::optional<TQuoteValues> quote;
  std::vector<std::string> asked;
};

class LocalScan : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    SetRemoteDataFactory([this] {
      auto r = std::make_unique<QuoteRouter>();
      router = r.get();
      return std::unique_ptr<TRemoteData>(std::move(r));
    });
    RemoteData();
    previousProvider = SetScanDatabaseProvider([] { return TPriceDatabases::DefaultDatabase(false); });
    // Weekdays of 1-19 January 2024 without Wednesday the 10th; AAA closes
    // at 10 + the day of the month, BBB at 20 + it, CCC at 30 + it.
    for (const auto& [symbol, base] : {std::pair{"AAA", 10.0}, {"BBB", 20.0}, {"CCC", 30.0}}) {
      std::map<int, double> closes;
      for (TDateTime d = kMonday1; d <= kFriday19; d += 1) {
        const int w = DayOfWeek(d);  // 1 Sunday .. 7 Saturday
        if (w == 1 || w == 7 || d == kWednesday10) continue;
        closes[Day(d)] = base + DayOf(d);
      }
      WriteSecurity(Location("Default"), symbol, closes);
    }
    scanner.Result = &result;
    scanner.Criteria = &criteria;
    scanner.AllLabel = [this](const std::string& t) { all.push_back(t); };
    scanner.NoneLabel = [this](const std::string& t) { none.push_back(t); };
    scanner.SomeLabel = [this](const std::string& t) { some.push_back(t); };
    scanner.ProgressControl = [this](const std::string& t) { progress.push_back(t); };
  }
  void TearDown() override {
    SetScanDatabaseProvider(previousProvider);
    PriceDataFixture::TearDown();
  }

  TTestCriterion& Add(const std::string& group, int ranking, const std::string& symbols = {},
                      const std::string& dates = "*") {
    auto c = CreateScannerItem<TTestCriterion>(group, "Test " + IntToStr(criteria.Count()));
    c->Ranking = static_cast<std::uint8_t>(ranking);
    c->Symbols = symbols;
    c->Dates = dates;
    TTestCriterion& ref = *c;
    criteria.AddItem(std::move(c));
    return ref;
  }
  void Scan(const std::vector<std::string>& symbols) {
    for (const std::string& s : symbols) scanner.Symbols.Add(std::make_unique<TSymbolData>(s, "ASX", 1, "Stock", ""));
    scanner.StartScan();
  }
  const TScannerResultItem& Row(int i) const { return *result.AllRows.GetItem(i); }

  TMarketScannerLocal scanner;
  TScanerResult result;
  TScannerCriteriaItemList criteria;
  std::vector<std::string> all, none, some, progress;
  QuoteRouter* router = nullptr;
  TScanDatabaseProvider previousProvider;
};

TEST_F(LocalScan, RowsForSecuritiesMeetingAnyCriterionWithWeightedScores) {
  Add("Chart", 0, "AAA;BBB;");
  Add("Chart", 1, "BBB;");
  Add("Chart", 2, "BBB;");
  std::vector<std::string> added;
  scanner.OnRowAdded = [&](TMarketScannerLocal* sender, TScannerResultItem* row) {
    EXPECT_EQ(sender, &scanner);
    added.push_back(row->Symbol);
  };
  Scan({"AAA", "BBB", "CCC"});

  EXPECT_EQ(result.NumberOfScanners, 3);
  ASSERT_EQ(result.AllRows.Count(), 2);
  EXPECT_EQ(added, (std::vector<std::string>{"AAA", "BBB"}));
  const TScannerResultItem& a = Row(0);
  EXPECT_EQ(a.Symbol, "AAA");
  EXPECT_EQ(a.Exchange, "ASX");
  EXPECT_EQ(a.Occurrence, 1);
  EXPECT_EQ(a.Score, 42);  // round(5 x 100 / 12)
  EXPECT_EQ(a.Results, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(a.Display, (std::vector<std::string>{"29", "-", "-"}));
  EXPECT_EQ(a.DataDate, Day(kFriday19));
  EXPECT_EQ(a.Compression, scDaily);
  EXPECT_EQ(Row(1).Score, 100);
  EXPECT_TRUE(Row(1).AllResultsMet());

  EXPECT_EQ(all.front(), "0");
  EXPECT_EQ(all.back(), "1");
  EXPECT_EQ(none.back(), "1");  // CCC, once
  EXPECT_EQ(some.back(), "2");
  EXPECT_EQ(progress, (std::vector<std::string>{"33%", "67%", "100%"}));

  // The result's filter shows the rows meeting every criterion.
  result.AddDefaultColumns();
  result.ApplyFilter();
  ASSERT_EQ(result.ShownRows.Count(), 1);
  EXPECT_EQ(result.ShownRows.GetItem(0)->Symbol, "BBB");
}

TEST_F(LocalScan, CriteriaThatWeighNothingScoreZero) {
  Add("Chart", 3);
  Add("Chart", 200, "BBB;");
  Scan({"AAA", "BBB"});
  ASSERT_EQ(result.AllRows.Count(), 2);
  EXPECT_EQ(Row(0).Score, 0);
  EXPECT_EQ(Row(1).Score, 0);
  EXPECT_TRUE(Row(1).AllResultsMet());
}

TEST_F(LocalScan, AllFundamentalScansNeedNoPricesAndDateRowsByTheirData) {
  Add("Fundamental", 0);
  Scan({"AAA", "ZZZ"});
  ASSERT_EQ(result.AllRows.Count(), 2);
  EXPECT_EQ(Row(1).Symbol, "ZZZ");
  EXPECT_EQ(Row(0).DataDate, 45000);  // the criterion's result date, not the last bar's
  EXPECT_EQ(Row(1).DataDate, 45000);

  result.Clear(true, true);
  all.clear(), none.clear(), some.clear();
  scanner.Symbols.Clear();
  scanner.EndDate = Day(kFriday12);
  Scan({"ZZZ"});
  ASSERT_EQ(result.AllRows.Count(), 1);
  EXPECT_EQ(Row(0).DataDate, Day(kFriday12));

  // One criterion that needs prices: a security without them is not counted.
  Add("Chart", 0, "BBB;");
  scanner.Symbols.Clear();
  scanner.EndDate = 0;
  all.clear(), none.clear(), some.clear();
  Scan({"AAA", "ZZZ"});
  ASSERT_EQ(result.AllRows.Count(), 1);
  EXPECT_EQ(Row(0).Symbol, "AAA");
  EXPECT_EQ(Row(0).DataDate, Day(kFriday19));
  EXPECT_EQ(some.back(), "1");
  EXPECT_EQ(none.back(), "0");
}

TEST_F(LocalScan, FridayToMondayEvaluatesFourDates) {
  Add("Chart", 0);
  scanner.StartDate = Day(kFriday12);
  scanner.EndDate = Day(kMonday15);
  Scan({"AAA"});
  ASSERT_EQ(result.AllRows.Count(), 4);
  // The weekend days are judged on the Friday's bars.
  EXPECT_EQ(Row(0).DataDate, Day(kFriday12));
  EXPECT_EQ(Row(1).DataDate, Day(kFriday12));
  EXPECT_EQ(Row(2).DataDate, Day(kFriday12));
  EXPECT_EQ(Row(3).DataDate, Day(kMonday15));
  auto& c = dynamic_cast<TTestCriterion&>(*criteria.GetItem(0));
  EXPECT_EQ(c.SupportDates,
            (std::vector<std::int32_t>{Day(kFriday12), Day(kFriday12) + 1, Day(kFriday12) + 2, Day(kMonday15)}));
  EXPECT_EQ(c.LastSupport, scanner.Support.get());
  EXPECT_EQ(progress, (std::vector<std::string>{"25%", "50%", "75%", "100%"}));
}

TEST_F(LocalScan, StopKeepsTheRowsAndCountersAndPauseWaits) {
  Add("Chart", 0);
  bool stopNext = false;
  int reentered = 0;
  scanner.OnRowAdded = [&](TMarketScannerLocal*, TScannerResultItem*) { stopNext = true; };
  scanner.OnProcessMessages = [&] {
    if (scanner.ProcessMessages()) ++reentered;  // a nested pump does nothing
    if (stopNext) scanner.Stopped = true;
  };
  Scan({"AAA", "BBB", "CCC"});
  EXPECT_EQ(reentered, 0);
  ASSERT_EQ(result.AllRows.Count(), 1);
  EXPECT_EQ(all.back(), "1");
  EXPECT_EQ(none.back(), "0");
  EXPECT_EQ(some.back(), "1");
  EXPECT_EQ(progress.back(), "33%");

  // Paused after the first row, the scan pumps events until resumed.
  result.Clear(false, false);
  scanner.Symbols.Clear();
  int pumpedWhilePaused = 0;
  scanner.OnRowAdded = [&](TMarketScannerLocal*, TScannerResultItem* row) {
    if (row->Symbol == "AAA") scanner.Paused = true;
  };
  scanner.OnProcessMessages = [&] {
    if (scanner.Paused && ++pumpedWhilePaused == 3) scanner.Paused = false;
  };
  Scan({"AAA", "BBB", "CCC"});
  EXPECT_EQ(pumpedWhilePaused, 3);
  EXPECT_EQ(result.AllRows.Count(), 3);
}

TEST_F(LocalScan, MissingReferencesAndAnEmptyList) {
  Add("Chart", 0);
  scanner.Symbols.Add(std::make_unique<TSymbolData>("AAA", "ASX", 1, "Stock", ""));
  scanner.Result = nullptr;
  try {
    scanner.StartScan();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TMarketScannerLocal.StartScan: required fields not set");
  }
  scanner.Result = &result;
  scanner.Criteria = nullptr;
  EXPECT_THROW(scanner.StartScan(), Exception);

  scanner.Criteria = &criteria;
  scanner.Symbols.Clear();
  scanner.StartScan();
  EXPECT_EQ(messages, (std::vector<std::string>{"There is nothing to search."}));
  EXPECT_EQ(result.AllRows.Count(), 0);

  scanner.Reset();
  EXPECT_EQ(scanner.Result, nullptr);
  EXPECT_EQ(scanner.Criteria, nullptr);
  EXPECT_FALSE(scanner.AllLabel || scanner.ProgressControl || scanner.OnRowAdded);
  EXPECT_EQ(scanner.StartDate + scanner.EndDate, 0);
}

TEST_F(LocalScan, DailyRecordsEndOnOrBeforeTheDate) {
  TTestCriterion& c = Add("Chart", 0);
  c.Bars = 3;
  scanner.EndDate = Day(kWednesday10);
  Scan({"AAA"});
  ASSERT_EQ(c.SeenPrices.size(), 3u);
  EXPECT_EQ(c.SeenPrices[0].Date, EncodeDate(2024, 1, 5));
  EXPECT_EQ(c.SeenPrices[1].Date, EncodeDate(2024, 1, 8));
  EXPECT_EQ(c.SeenPrices[2].Date, EncodeDate(2024, 1, 9));
  EXPECT_EQ(c.SeenPrices[2].Close, 19);
  EXPECT_EQ(c.SeenPrices[2].High, 20);
  EXPECT_EQ(c.SeenPrices[2].Low, 18);
  EXPECT_EQ(c.SeenPrices[2].Volume, 100);
  ASSERT_EQ(result.AllRows.Count(), 1);
  EXPECT_EQ(Row(0).DataDate, Day(EncodeDate(2024, 1, 9)));
  EXPECT_TRUE(router->asked.empty());  // a past date asks for no quote
}

TEST_F(LocalScan, WeeklyBarsFromTheWholeHistory) {
  TTestCriterion& c = Add("Chart", 0);
  c.Bars = 2;
  scanner.Weekly = true;
  Scan({"AAA"});
  // Up to three bars (the bars asked and one more), oldest first.
  ASSERT_EQ(c.SeenPrices.size(), 3u);
  struct Week {
    int firstDay, lastDay, days;
  } const weeks[] = {{1, 5, 5}, {8, 12, 4}, {15, 19, 5}};
  for (int i = 0; i < 3; ++i) {
    const TMIVOPriceDataRecord& bar = c.SeenPrices[static_cast<std::size_t>(i)];
    SCOPED_TRACE(i);
    EXPECT_GE(bar.Date, EncodeDate(2024, 1, weeks[i].firstDay));
    EXPECT_LE(bar.Date, EncodeDate(2024, 1, weeks[i].lastDay));
    EXPECT_EQ(bar.Open, 10 + weeks[i].firstDay);
    EXPECT_EQ(bar.High, 10 + weeks[i].lastDay + 1);
    EXPECT_EQ(bar.Low, 10 + weeks[i].firstDay - 1);
    EXPECT_EQ(bar.Close, 10 + weeks[i].lastDay);
    EXPECT_EQ(bar.Volume, 100 * weeks[i].days);
  }
  ASSERT_EQ(result.AllRows.Count(), 1);
  EXPECT_EQ(Row(0).Compression, scWeekly);
  EXPECT_TRUE(criteria.GetItem(0)->WeeklyData);
  EXPECT_TRUE(router->asked.empty());

  // A past date is judged on the weeks up to it.
  result.Clear(false, false);
  scanner.Symbols.Clear();
  scanner.EndDate = Day(kWednesday10);
  Scan({"AAA"});
  ASSERT_EQ(c.SeenPrices.size(), 2u);
  EXPECT_EQ(c.SeenPrices[1].Open, 18);
  EXPECT_EQ(c.SeenPrices[1].Close, 19);
  EXPECT_EQ(c.SeenPrices[1].Volume, 200);
}

TEST_F(LocalScan, TheLatestDataTakesARecordFromANewerQuote) {
  TTestCriterion& c = Add("Chart", 0);
  c.Bars = 2;
  TQuoteValues q{};
  q[qvTradeDateTime] = EncodeDate(2024, 1, 22) + 0.6;
  q[qvOpen] = 40, q[qvHigh] = 42, q[qvLow] = 39, q[qvLast] = 41, q[qvBid] = 40.9, q[qvAsk] = 41.1;
  q[qvCumVolume] = 5000, q[qvOpenInterest] = 7;
  router->quote = q;
  Scan({"AAA"});
  ASSERT_EQ(c.SeenPrices.size(), 3u);
  const TMIVOPriceDataRecord& last = c.SeenPrices[2];
  EXPECT_EQ(last.Date, EncodeDate(2024, 1, 22));
  EXPECT_EQ(last.Open, 40);
  EXPECT_EQ(last.High, 42);
  EXPECT_EQ(last.Low, 39);
  EXPECT_EQ(last.Close, 41);
  EXPECT_EQ(last.Bid, 40.9);
  EXPECT_EQ(last.Ask, 41.1);
  EXPECT_EQ(last.Volume, 5000);
  EXPECT_EQ(last.OpenInterest, 7);
  EXPECT_EQ(c.SeenPrices[1].Date, kFriday19);
  EXPECT_EQ(Row(0).DataDate, Day(EncodeDate(2024, 1, 22)));
  EXPECT_EQ(router->asked, (std::vector<std::string>{"AAA"}));

  // A quote of the last stored day adds nothing.
  q[qvTradeDateTime] = kFriday19 + 0.7;
  router->quote = q;
  result.Clear(false, false);
  scanner.Symbols.Clear();
  Scan({"BBB"});
  ASSERT_EQ(c.SeenPrices.size(), 2u);
  EXPECT_EQ(c.SeenPrices[1].Date, kFriday19);
}

TEST_F(LocalScan, TheSupportLoaderFillsAllRecordsOfTheLatestOccurrence) {
  ASSERT_NE(TPriceDatabases::DefaultDatabase(false), nullptr);
  AddSymbolRow("AAA");
  TMIVOPriceDataRecordArray records;
  scanner.Support->OnLoadPriceData("AAA", "ASX", records);
  ASSERT_EQ(records.size(), 14u);
  EXPECT_EQ(records.front().Date, kMonday1);
  EXPECT_EQ(records.back().Date, kFriday19);

  TMIVOPriceDataRecordArray kept(1);
  kept[0].Close = 5;
  scanner.Support->OnLoadPriceData("QQQ", "ASX", kept);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].Close, 5);
  EXPECT_TRUE(messages.empty());

  SetScanDatabaseProvider([]() -> TMIVODatabase* { return nullptr; });
  scanner.Support->OnLoadPriceData("AAA", "ASX", kept);
  EXPECT_EQ(kept.size(), 1u);
  EXPECT_EQ(messages,
            (std::vector<std::string>{"Unable to Initialise the Default Database. Please check your Database Settings."}));
}

TEST_F(LocalScan, SymbolsFromAResultFileKeepOnlyItsCompression) {
  ASSERT_NE(TPriceDatabases::DefaultDatabase(false), nullptr);
  AddSymbolRow("BBB", "ASX", "Bravo Ltd");
  TScanerResult saved;
  saved.Compression = scWeekly;
  for (const auto& [symbol, compression] :
       {std::pair{"AAA", scDaily}, {"BBB", scWeekly}, {"CCC", scWeekly}, {"DDD", scDaily}}) {
    auto row = std::make_unique<TScannerResultItem>(0);
    row->Symbol = symbol;
    row->Exchange = "ASX";
    row->Occurrence = 1;
    row->Compression = compression;
    saved.AllRows.Add(std::move(row));
  }
  const std::string path = (dir / "weekly.msr").string();
  saved.SaveToFile(path, "w", true);

  TSymbolList list;
  TScannerFunctions::LoadSymbolsFromScanResult(list, path);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItem(0)->Symbol, "BBB");
  EXPECT_EQ(list.GetItem(0)->Description, "Bravo Ltd");
  EXPECT_EQ(list.GetItem(0)->Instrument, "Stock");
  EXPECT_EQ(list.GetItem(1)->Symbol, "CCC");
  EXPECT_EQ(list.GetItem(1)->Occurrence, 1);

  TScannerFunctions::LoadSymbolsFromScanResult(list, (dir / "none.msr").string());
  const std::string bytes = ReadFileBytes(path);
  WriteFileBytes(dir / "cut.msr", bytes.substr(0, bytes.size() - 3));
  TScannerFunctions::LoadSymbolsFromScanResult(list, (dir / "cut.msr").string());
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(LocalScan, ChartPriceCriteriaJudgeTheStoredBars) {
  // Closes of the last day: AAA 29, BBB 39, CCC 49; highs 1 above the close.
  auto above = CreatePriceFieldItem("Chart", "Price");
  above->Value = 35;
  criteria.AddItem(std::move(above));
  auto high = CreateScannerItem<TChartScannerNewHigh>("Chart", "New High");
  criteria.AddItem(std::move(high));
  Scan({"AAA", "BBB", "CCC"});
  ASSERT_EQ(result.AllRows.Count(), 3);  // every close is a new high
  EXPECT_EQ(Row(0).Display, (std::vector<std::string>{"-", "30.000"}));
  EXPECT_EQ(Row(1).Display, (std::vector<std::string>{"39 > 35", "40.000"}));
  EXPECT_EQ(Row(2).Results, (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace mivo::test
