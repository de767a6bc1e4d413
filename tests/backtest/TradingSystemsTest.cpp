// Trading systems and their ".tds" files, action texts, test names and the
// periods of a system test.
#include <gtest/gtest.h>

#include "backtest/TradingSystems.h"
#include "tests/backtest/BacktestFixture.h"

namespace mivo::test {
namespace {

class TradingSystems : public BacktestFixture {
protected:
  static void AddRule(TScannerCriteriaItemList& list, const std::string& dates, const std::string& group = "Chart",
                      const std::string& name = "Test Rule") {
    auto c = CreateScannerItem<TTestCriterion>(group, name);
    c->Dates = dates;
    c->Note = "note " + dates;
    list.AddItem(std::move(c));
  }
  static TTestStop& AddStop(TSystemStopList& list, int code, double level) {
    auto& s = *static_cast<TTestStop*>(list.GetItem(list.AddNewStop(code)));
    s.Level = level;
    return s;
  }
  // A system with every part filled and two tests.
  void Fill(TTradingSystem& s) {
    s.LongEntryName = "Breakout";
    s.LongExitName = "Fade";
    s.LongStopName = "Tight";
    s.ShortEntryName = "Breakdown";
    s.ShortExitName = "Bounce";
    s.ShortStopName = "Wide";
    s.About.SetBytes(std::string("{\\rtf1 Caf\xc3\xa9\0 about}", 19));
    AddRule(s.LongEntryCriteria.ScanItems, "45000;");
    AddRule(s.LongEntryCriteria.ScanItems, "45001;");
    AddRule(s.LongExitCriteria.ScanItems, "45002;");
    AddRule(s.ShortEntryCriteria.ScanItems, "45003;");
    AddRule(s.ShortExitCriteria.ScanItems, "45004;");
    AddStop(s.LongStops, stPriceStopLoss, 1.25).Percentage = 0.05;
    AddStop(s.LongStops, stPriceTarget, 3).Target = true;
    AddStop(s.ShortStops, stSwingExtension, 2);
    s.LongEntryAction.Points = 5;
    s.LongEntryAction.PointsDirection = 1;
    s.LongExitAction.PriceField = mdfHigh;
    s.ShortEntryAction.MinDaysToWait = 2;
    s.ShortExitAction.EnterExitLevel = 1;
    s.ShortExitAction.TransactionType = 4;
    for (int k = 0; k < 2; ++k) {
      TSystemTest& t = *s.AddSystemTest();
      t.SetStartDate(EncodeDate(2006, 3, 15));
      t.SetEndDate(EncodeDate(2008, 2, 10));
      t.StartCapital = DoubleToCurrency(10000.1234);
      t.MinimumTradeValue = DoubleToCurrency(500);
      t.Accountbalance = 9000.5 + k;
      t.Profit = 12.5;
      t.RunningBalance = 1500;
      t.SearchGroupName = "ASX Stocks";
      t.SearchType = 1;
      t.CurrentDate = EncodeDate(2007, 6, 1);
      t.SymRec.Symbol = "BHP";
      t.SymRec.Exchange = "ASX";
      t.SymRec.Occurrence = 1;
      t.SaveStateSymRec.Symbol = "CBA";
      t.SaveStateSymRec.Exchange = "ASX";
      t.SaveStateSymRec.Occurrence = 2;
      t.Rules.Brokerage = DoubleToCurrency(19.95);
      t.Rules.SharePercentage = 12.5;
      t.Rules.MartingaleType = "Martingale";
      t.Rules.AllowSimultaneousTrades = true;
      auto trade = Trade(EncodeDate(2007, 1, 8), 10, 100, 19.95);
      trade->TradeNumber = 1;
      t.PendingEntries.Add(Trade(EncodeDate(2007, 1, 9), 10, 100, 19.95));
      t.AllTrades.Add(std::move(trade));
      auto trigger = std::make_unique<TActiveTrigger>(t.SymRec, 1, EncodeDate(2007, 1, 9));
      trigger->SetBar(Bar(EncodeDate(2007, 1, 9), 10, 11, 9, 10.5));
      trigger->WavePoints.resize(2);
      t.PendingExits.Add(std::move(trigger));
    }
  }
  static std::string Saved(const TTradingSystem& s, const std::string& path) {
    s.SaveToFile(path);
    return ReadFileBytes(path);
  }
};

TEST_F(TradingSystems, ASystemWithEveryPartRoundTrips) {
  TTradingSystem s;
  Fill(s);
  const std::string path = TTradingSystem::FilePath("Every Part");
  EXPECT_EQ(path, (dir / "Trading Systems" / "Every Part.tds").string());
  const std::string bytes = Saved(s, path);

  TTradingSystem back;
  back.LoadFromFile(path);
  EXPECT_EQ(back.LongEntryName, "Breakout");
  EXPECT_EQ(back.ShortStopName, "Wide");
  EXPECT_EQ(back.About.Bytes(), s.About.Bytes());
  ASSERT_EQ(back.LongEntryCriteria.ScanItems.Count(), 2);
  EXPECT_EQ(static_cast<TTestCriterion*>(back.LongEntryCriteria.ScanItems.GetItem(1))->Dates, "45001;");
  EXPECT_EQ(back.LongEntryCriteria.ScanItems.GetItem(1)->Note, "note 45001;");
  EXPECT_EQ(static_cast<TTestCriterion*>(back.ShortExitCriteria.ScanItems.GetItem(0))->Dates, "45004;");
  ASSERT_EQ(back.LongStops.Count(), 2);
  EXPECT_EQ(static_cast<TTestStop*>(back.LongStops.GetItem(0))->Percentage, 0.05);
  EXPECT_TRUE(static_cast<TTestStop*>(back.LongStops.GetItem(1))->Target);
  EXPECT_EQ(back.ShortStops.GetItem(0)->StopType, stSwingExtension);
  EXPECT_EQ(back.LongEntryAction.Points, 5);
  EXPECT_EQ(back.LongExitAction.PriceField, mdfHigh);
  EXPECT_EQ(back.ShortEntryAction.MinDaysToWait, 2);
  EXPECT_EQ(back.ShortExitAction.TransactionType, 4);
  ASSERT_EQ(back.SystemTests.Count(), 2);
  const TSystemTest& t = *back.SystemTests.GetItem(1);
  EXPECT_EQ(t.Name, "System Test 2");
  EXPECT_EQ(t.StartDate, EncodeDate(2006, 3, 15));
  EXPECT_EQ(t.StartCapital, 100001234);
  EXPECT_EQ(t.MinimumTradeValue, 5000000);
  EXPECT_EQ(t.Accountbalance, 9001.5);
  EXPECT_EQ(t.SearchType, 1);
  EXPECT_EQ(t.SymRec.Symbol, "BHP");
  EXPECT_EQ(t.SaveStateSymRec.Occurrence, 2);
  EXPECT_EQ(t.SaveStateDate, EncodeDate(2007, 6, 1));
  EXPECT_EQ(t.CurrentDate, EncodeDate(2007, 6, 1));
  EXPECT_EQ(t.CurrentSymbol, "CBA");
  EXPECT_EQ(t.Rules.Brokerage, 199500);
  EXPECT_EQ(t.Rules.SharePercentage, 12.5);
  EXPECT_EQ(t.Rules.MartingaleType, "Martingale");
  EXPECT_TRUE(t.Rules.AllowSimultaneousTrades);
  ASSERT_EQ(t.AllTrades.Count(), 1);
  EXPECT_EQ(t.AllTrades.GetItem(0)->Brokerage, 19.95);
  // Waiting entries and exits are written, never read back.
  EXPECT_EQ(t.PendingEntries.Count(), 0);
  EXPECT_EQ(t.PendingExits.Count(), 0);
  EXPECT_EQ(t.YearlyStatistics.Count(), 4);

  // Read and written again, nothing more changes.
  const std::string again = Saved(back, PathOf("again.tds"));
  EXPECT_LT(again.size(), bytes.size());  // without the waiting entries and exits
  TTradingSystem third;
  third.LoadFromFile(PathOf("again.tds"));
  EXPECT_EQ(Saved(third, PathOf("third.tds")), again);
}

TEST_F(TradingSystems, DocumentKeysAndOrder) {
  TTradingSystem s;
  Fill(s);
  s.SaveToFile(PathOf("keys.tds"));
  TObjectFiler f;
  f.LoadFromFile(PathOf("keys.tds"));
  EXPECT_EQ(f.FileType(), "System Test");
  EXPECT_EQ(f.Version(), 1.0);
  ASSERT_EQ(f.Objects().Count(), 1);
  const TObjectFilerObject& top = *f.Objects().GetItem(0);
  EXPECT_EQ(top.Name(), "");
  EXPECT_EQ(Keys(top), (std::vector<std::string>{"LongEntryName", "LongExitName", "LongStopName", "ShortEntryName",
                                                 "ShortExitName", "ShortStopName", "About"}));
  EXPECT_EQ(Children(top), (std::vector<std::string>{
                               "LongEntryScanCriteria", "LongExitScanCriteria", "LongStopStrategy", "LongEntryAction",
                               "LongExitAction", "ShortEntryScanCriteria", "ShortExitScanCriteria",
                               "ShortStopStrategy", "ShortEntryAction", "ShortExitAction", "SystemTestList"}));
  EXPECT_EQ(Children(*top.Objects().FindByName("LongEntryScanCriteria")),
            (std::vector<std::string>{"ScannerItem", "ScannerItem"}));
  EXPECT_EQ(Children(*top.Objects().FindByName("LongStopStrategy")),
            (std::vector<std::string>{"SystemStopItem", "SystemStopItem"}));
  EXPECT_EQ(Keys(*top.Objects().FindByName("ShortExitAction")),
            (std::vector<std::string>{"TransactionType", "PriceField", "EnterExitLevel", "MinDaysToWait",
                                      "MaxDaysToWait", "Points", "PointType", "PointsDirection"}));
  const TObjectFilerObject& tests = *top.Objects().FindByName("SystemTestList");
  EXPECT_EQ(Children(tests), (std::vector<std::string>{"SystemTest", "SystemTest"}));
  const TObjectFilerObject& test = *tests.Objects().GetItem(0);
  EXPECT_EQ(Keys(test),
            (std::vector<std::string>{
                "Active", "AutoRun", "EndDate", "LastDateTested", "LastRun", "PercentDone", "SearchGroupName",
                "SearchType", "StartCapital", "MinimumTradeValue", "StartDate", "Name", "ScanProgress", "ScanTotal",
                "SymRecDescription", "SymRecExchange", "SymRecInstrument", "SymRecOccurrence", "SymRecSymbol",
                "SaveStateSymRecDescription", "SaveStateSymRecExchange", "SaveStateSymRecInstrument",
                "SaveStateSymRecOccurrence", "SaveStateSymRecSymbol", "SaveStateDate", "CurrentDate",
                "CurrentSymbol", "Accountbalance", "RunningBalance", "Profit"}));
  EXPECT_EQ(test.ReadFloat("StartCapital", 0), 10000.1234);
  EXPECT_EQ(Children(test), (std::vector<std::string>{"PortfolioManagementRules", "SystemTradeList",
                                                      "ActivatedEntryList", "ActivatedExitList"}));
  const TObjectFilerObject& rules = *test.Objects().GetItem(0);
  EXPECT_EQ(Children(rules), (std::vector<std::string>{"Rules"}));
  EXPECT_EQ(Keys(*rules.Objects().GetItem(0)),
            (std::vector<std::string>{"UseAvailableBalance", "UseOpeningBalance", "MinimumAccountBalance",
                                      "SharePercentage", "AllowSimultaneousTrades",
                                      "AllowTransactionsWhenInsufficientFunds", "AnnualInterestRate", "Brokerage",
                                      "Direction", "MartingaleType", "Dividends", "MarginRequirements", "PyramidDown",
                                      "PyramidUp", "RebalancePortfolio"}));
  EXPECT_EQ(rules.Objects().GetItem(0)->ReadFloat("Brokerage", 0), 19.95);
  const TObjectFilerObject& trades = *test.Objects().GetItem(1);
  EXPECT_EQ(Children(trades), (std::vector<std::string>{"SystemTradeList"}));
  EXPECT_EQ(Children(*trades.Objects().GetItem(0)), (std::vector<std::string>{"SystemTrade"}));
  EXPECT_EQ(Children(*test.Objects().GetItem(2)), (std::vector<std::string>{"SystemTradeList"}));
  const TObjectFilerObject& exits = *test.Objects().GetItem(3);
  EXPECT_EQ(Children(exits), (std::vector<std::string>{"ActiveTriggerList"}));
  const TObjectFilerObject& trigger = *exits.Objects().GetItem(0)->Objects().GetItem(0);
  EXPECT_EQ(trigger.Name(), "ActiveTrigger");
  EXPECT_EQ(Keys(trigger), (std::vector<std::string>{"ActivatedDay", "Symbol", "Exchange", "Occurrence",
                                                     "DataDateTime", "OpenPrice", "HighPrice", "LowPrice",
                                                     "ClosePrice", "BidPrice", "AskPrice", "Volume", "OpenInterest",
                                                     "TradeNumber", "WavePointsCount", "PointDate0", "Direction0",
                                                     "Length0", "OscillatorMax0", "OscillatorMin0",
                                                     "OscillatorValue0", "Value0", "PointDate1", "Direction1",
                                                     "Length1", "OscillatorMax1", "OscillatorMin1",
                                                     "OscillatorValue1", "Value1"}));
  EXPECT_EQ(trigger.ReadFloat("HighPrice", 0), 11);
}

TEST_F(TradingSystems, AHandWrittenDocumentIsReadWithItsDefaults) {
  // Written from the tables, with most keys left out.
  TObjectFiler f;
  f.SetFileType("System Test");
  f.SetVersion(1.0);
  TObjectFilerObject& top = *f.GetObject("");
  top.WriteString("LongEntryName", "Hand");
  TMemoryStream about(std::string("{\\rtf1 hand}"));
  top.WriteStream("About", &about);
  TObjectFilerObject& item = *top.GetObject("LongEntryScanCriteria")->GetObject("ScannerItem");
  item.WriteString("GroupName", "Chart");
  item.WriteString("ItemName", "Test Rule");
  item.WriteString("Dates", "45010;");
  TObjectFilerObject& stop = *top.GetObject("ShortStopStrategy")->GetObject("SystemStopItem");
  stop.WriteInteger("StopType", stPriceTarget);
  stop.WriteInteger("ActivationType", atTime);
  stop.WriteFloat("StopVersion", 1.0);
  stop.WriteString("ParamsAsString", "Level=4.5");
  top.GetObject("LongExitAction")->WriteInteger("PointType", 2);
  TObjectFilerObject& test = *top.GetObject("SystemTestList")->GetObject("SystemTest");
  test.WriteString("Name", "Hand Test");
  test.WriteInteger("EndDate", 39000);  // a whole date stored as an integer
  test.WriteFloat("SaveStateDate", 38950);
  test.WriteString("SaveStateSymRecSymbol", "NAB");
  test.WriteFloat("StartCapital", 1234.56789);
  test.GetObject("PortfolioManagementRules")->GetObject("Rules")->WriteFloat("Brokerage", 9.87654);
  TObjectFilerObject& trade =
      *test.GetObject("SystemTradeList")->GetObject("SystemTradeList")->GetObject("SystemTrade");
  trade.WriteFloat("EntryPrice ", 12.5);
  trade.WriteInteger("TradeNumber", 7);
  TObjectFilerObject& data = *trade.GetObject("StopDataList")->GetObject("StopDataList");
  data.WriteInteger("SystemStopType", 2);
  data.WriteInteger("ValueCount", 2);
  data.WriteFloat("Value0", 3.5);
  data.WriteFloat("Value2", 45000);
  f.SaveToFile(PathOf("hand.tds"));

  TTradingSystem s;
  s.LongExitName = "kept";
  AddRule(s.ShortEntryCriteria.ScanItems, "1;");
  s.LoadFromFile(PathOf("hand.tds"));
  EXPECT_EQ(s.LongEntryName, "Hand");
  EXPECT_EQ(s.LongExitName, "kept");
  EXPECT_EQ(s.About.Bytes(), "{\\rtf1 hand}");
  ASSERT_EQ(s.LongEntryCriteria.ScanItems.Count(), 1);
  EXPECT_EQ(static_cast<TTestCriterion*>(s.LongEntryCriteria.ScanItems.GetItem(0))->Dates, "45010;");
  EXPECT_EQ(s.ShortEntryCriteria.ScanItems.Count(), 1);  // its part is absent: kept
  ASSERT_EQ(s.ShortStops.Count(), 1);
  EXPECT_EQ(s.ShortStops.GetItem(0)->ActivationType, atTime);
  EXPECT_EQ(static_cast<TTestStop*>(s.ShortStops.GetItem(0))->Level, 4.5);
  EXPECT_EQ(s.LongExitAction.PointType, 2);
  EXPECT_EQ(s.LongExitAction.PriceField, 0);  // missing keys of a present action read as 0
  EXPECT_EQ(s.LongEntryAction.PriceField, mdfLast);
  ASSERT_EQ(s.SystemTests.Count(), 1);
  const TSystemTest& t = *s.SystemTests.GetItem(0);
  EXPECT_EQ(t.Name, "Hand Test");
  EXPECT_TRUE(t.Active);
  EXPECT_TRUE(t.AutoRun);
  EXPECT_EQ(t.EndDate, 39000);
  EXPECT_EQ(t.StartDate, Today());
  EXPECT_EQ(t.CurrentDate, 38950);
  EXPECT_EQ(t.CurrentSymbol, "NAB");
  EXPECT_EQ(t.StartCapital, 12345679);
  EXPECT_EQ(t.Rules.Brokerage, 98765);
  EXPECT_EQ(t.Rules.SharePercentage, 5);
  EXPECT_FALSE(t.Rules.UseAvailableBalance);
  EXPECT_EQ(t.Rules.Direction, "Long");
  ASSERT_EQ(t.AllTrades.Count(), 1);
  const TSystemTrade& tr = *t.AllTrades.GetItem(0);
  EXPECT_EQ(tr.EntryPrice, 12.5);
  EXPECT_EQ(tr.TradeNumber, 7);
  ASSERT_EQ(tr.StopDataList.Count(), 1);
  EXPECT_EQ(tr.StopDataList.GetItem(0)->Values, (std::vector<double>{3.5, 0, 45000}));

  // A test without rules keeps the new object's rules.
  TObjectFilerObject bare;
  TSystemTest plain;
  plain.LoadFromFiler(bare);
  EXPECT_TRUE(plain.Rules.UseAvailableBalance);
  EXPECT_EQ(plain.Rules.SharePercentage, 0);
}

TEST_F(TradingSystems, PartsAndTheirRewrites) {
  // An empty long entry list writes no criteria object, but the action always.
  TTradingSystem empty;
  empty.SaveToFile(PathOf("empty.tds"));
  TObjectFiler f;
  f.LoadFromFile(PathOf("empty.tds"));
  EXPECT_EQ(Children(*f.Objects().GetItem(0)),
            (std::vector<std::string>{"LongEntryAction", "LongExitAction", "ShortEntryAction", "ShortExitAction",
                                      "SystemTestList"}));

  // Saving one part into a file that has no top-level object creates one.
  TTradingSystem s;
  s.LongEntryName = "Only";
  AddRule(s.LongEntryCriteria.ScanItems, "1;");
  AddRule(s.LongEntryCriteria.ScanItems, "2;", "Chart", "ABC Points");
  AddRule(s.LongEntryCriteria.ScanItems, "3;", "Chart", "ABC Points");
  AddRule(s.LongEntryCriteria.ScanItems, "4;", "Fundamental Experts", "Test Rule");
  AddRule(s.LongEntryCriteria.ScanItems, "5;");
  TObjectFiler none;
  none.SetFileType("System Test");
  none.SaveToFile(PathOf("part.tds"));
  s.SaveLongEntryCriteria(PathOf("part.tds"));
  // Both "ABC Points" in a row are gone, and the expert.
  ASSERT_EQ(s.LongEntryCriteria.ScanItems.Count(), 2);
  EXPECT_EQ(static_cast<TTestCriterion*>(s.LongEntryCriteria.ScanItems.GetItem(1))->Dates, "5;");
  TObjectFiler g;
  g.LoadFromFile(PathOf("part.tds"));
  ASSERT_EQ(g.Objects().Count(), 1);
  const TObjectFilerObject& top = *g.Objects().GetItem(0);
  EXPECT_EQ(Keys(top), (std::vector<std::string>{"LongEntryName"}));
  EXPECT_EQ(Children(top), (std::vector<std::string>{"LongEntryScanCriteria"}));
  EXPECT_EQ(top.Objects().GetItem(0)->Objects().Count(), 2);

  // A part rewritten inside a whole file replaces only that part.
  TTradingSystem whole;
  Fill(whole);
  whole.SaveToFile(PathOf("whole.tds"));
  whole.LongStops.Clear();
  AddStop(whole.LongStops, stPriceStopLoss, 9);
  whole.LongStopName = "Replaced";
  whole.SaveLongStops(PathOf("whole.tds"));
  TTradingSystem back;
  back.LoadFromFile(PathOf("whole.tds"));
  EXPECT_EQ(back.LongStopName, "Replaced");
  ASSERT_EQ(back.LongStops.Count(), 1);
  EXPECT_EQ(static_cast<TTestStop*>(back.LongStops.GetItem(0))->Level, 9);
  EXPECT_EQ(back.LongEntryCriteria.ScanItems.Count(), 2);
  EXPECT_EQ(back.SystemTests.Count(), 2);
  // Into a file that does not exist yet.
  whole.SaveShortExitCriteria(PathOf("new.tds"));
  TTradingSystem fresh;
  fresh.LoadFromFile(PathOf("new.tds"));
  EXPECT_EQ(fresh.ShortExitName, "Bounce");
  EXPECT_EQ(fresh.ShortExitCriteria.ScanItems.Count(), 1);
}

TEST_F(TradingSystems, AStopWithoutAKindLeavesTheSystemAsItWas) {
  TTradingSystem good;
  Fill(good);
  good.SaveToFile(PathOf("good.tds"));
  // The same system with a stop list that holds a type without a kind.
  TObjectFiler f;
  f.LoadFromFile(PathOf("good.tds"));
  TObjectFilerObject& top = *f.Objects().GetItem(0);
  top.WriteString("LongEntryName", "Changed");
  auto bad = std::make_unique<TObjectFilerObject>("SystemStopItem");
  bad->WriteInteger("StopType", stIndicatorSignal);
  top.Objects().FindByName("ShortStopStrategy")->Objects().Add(std::move(bad));
  f.SaveToFile(PathOf("bad.tds"));

  TTradingSystem s;
  s.LoadFromFile(PathOf("good.tds"));
  s.LongEntryName = "Mine";
  s.LongEntryCriteria.ScanItems.Clear();
  const std::string before = Saved(s, PathOf("before.tds"));
  try {
    s.LoadFromFile(PathOf("bad.tds"));
    ADD_FAILURE();
  } catch (const ESystemStopError& e) {
    EXPECT_STREQ(e.what(), "Error: Unsupported stop type [Indicator Signal]");
  }
  EXPECT_EQ(Saved(s, PathOf("after.tds")), before);
  EXPECT_EQ(s.LongEntryName, "Mine");

  // A damaged file says so, and changes nothing either.
  const std::string whole = ReadFileBytes(dir / "good.tds");
  WriteFileBytes(dir / "cut.tds", whole.substr(0, whole.size() / 2));
  try {
    s.LoadFromFile(PathOf("cut.tds"));
    ADD_FAILURE();
  } catch (const EBacktestFileError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("The file \"" + PathOf("cut.tds") + "\" could not be read: ", 0), 0u)
        << e.what();
  }
  EXPECT_EQ(Saved(s, PathOf("after.tds")), before);
  // A missing file changes nothing and says nothing.
  s.LoadFromFile(PathOf("missing.tds"));
  EXPECT_EQ(Saved(s, PathOf("after.tds")), before);
  // Nor is a damaged file overwritten by a part's rewrite.
  EXPECT_THROW(s.SaveLongStops(PathOf("cut.tds")), EBacktestFileError);
  EXPECT_EQ(ReadFileBytes(dir / "cut.tds"), whole.substr(0, whole.size() / 2));
}

TEST_F(TradingSystems, ActionTexts) {
  struct Case {
    int kind;
    int minDays, maxDays, points, pointType, direction, field, level;
    const char* text;
  } const cases[] = {
      {0, 0, 0, 0, 0, 0, mdfLast, 0, "Enter on Signal Day"},
      {1, 2, 0, 0, 0, 0, mdfLast, 0, "Exit on Signal Day + 2"},
      {0, 1, 5, 0, 0, 0, mdfLast, 0, "Enter on Signal Day + 1 < 5"},
      {1, 0, 4, 0, 0, 0, mdfLast, 0, "Exit on Signal Day < 4"},
      {2, 0, 0, 5, 0, 1, mdfLast, 0, "Enter at 5 Cent(s) below the Close of the signal day."},
      {2, 0, 0, 0, 0, 0, mdfFirst, 1, "Enter at Open of the Entry day."},
      {3, 0, 0, 0, 0, 0, mdfFirst, 1, "Exit at Open of the Exit day."},
      {2, 0, 0, 3, 1, 0, mdfHighLow, 2, "Enter at 3 Point(s) above the High/Low of the \"C\" day."},
      {3, 0, 0, 2, 2, 0, mdfHigh, 0, "Exit at 2 Percent above the of the signal day."},
      {3, 0, 0, 1, 9, 1, mdfLast, 2, "Exit at 1  below the Close of the \"C\" day."},
  };
  for (const Case& c : cases) {
    TSystemActionItem a;
    a.MinDaysToWait = c.minDays;
    a.MaxDaysToWait = c.maxDays;
    a.Points = c.points;
    a.PointType = static_cast<std::uint8_t>(c.pointType);
    a.PointsDirection = c.direction;
    a.PriceField = static_cast<std::uint8_t>(c.field);
    a.EnterExitLevel = static_cast<std::uint8_t>(c.level);
    EXPECT_EQ(c.kind < 2 ? a.GetTimingText(c.kind) : a.GetPriceText(c.kind), c.text);
  }
}

TEST_F(TradingSystems, TestNamesPeriodsAndTheAccount) {
  TTradingSystem s;
  struct Case {
    std::vector<int> numbers;
    int next;
  } const cases[] = {{{}, 1}, {{1, 2}, 3}, {{2, 1}, 3}, {{1, 3}, 2}, {{3, 2}, 1}, {{1, 1, 2, 4}, 3}};
  for (const Case& c : cases) {
    s.SystemTests.Clear();
    for (int n : c.numbers) {
      auto t = std::make_unique<TSystemTest>();
      t->SetName("System Test " + std::to_string(n));
      s.SystemTests.Add(std::move(t));
    }
    EXPECT_EQ(s.NextTestName(), "System Test " + std::to_string(c.next));
  }
  EXPECT_EQ(s.AddSystemTest()->Name, "System Test 3");
  EXPECT_EQ(s.SystemTests.Count(), 5);

  // A new test: a year to today.
  TSystemTest t;
  EXPECT_EQ(t.EndDate, Today());
  EXPECT_EQ(t.StartDate, Today() - 365);
  EXPECT_EQ(t.Name, "");
  EXPECT_TRUE(t.Rules.UseAvailableBalance);
  EXPECT_EQ(t.Rules.Direction, "Long");

  t.SetStartDate(EncodeDate(2006, 3, 15));
  t.SetEndDate(EncodeDate(2008, 2, 10));
  std::vector<std::string> years;
  for (int i = 0; i < t.YearlyStatistics.Count(); ++i) years.push_back(t.YearlyStatistics.GetItem(i)->Name);
  EXPECT_EQ(years, (std::vector<std::string>{"All Trades", "2006", "2007", "2008"}));
  EXPECT_EQ(t.YearlyStatistics.GetItem(0)->FromDate, EncodeDate(2006, 3, 15));
  EXPECT_EQ(t.YearlyStatistics.GetItem(0)->ToDate, EncodeDate(2008, 2, 10));
  EXPECT_EQ(t.YearlyStatistics.GetItem(1)->FromDate, EncodeDate(2006, 1, 1));
  EXPECT_EQ(t.YearlyStatistics.GetItem(3)->ToDate, EncodeDate(2008, 12, 31));
  ASSERT_EQ(t.MonthlyStatistics.Count(), 35);
  EXPECT_EQ(t.MonthlyStatistics.GetItem(0)->Name, "All Trades");
  EXPECT_EQ(t.MonthlyStatistics.GetItem(1)->Name, "Mar 2006");
  EXPECT_EQ(t.MonthlyStatistics.GetItem(1)->FromDate, EncodeDate(2006, 3, 1));
  EXPECT_EQ(t.MonthlyStatistics.GetItem(12)->Name, "Feb 2007");
  EXPECT_EQ(t.MonthlyStatistics.GetItem(12)->ToDate, EncodeDate(2007, 2, 28));
  EXPECT_EQ(t.MonthlyStatistics.GetItem(34)->Name, "Dec 2008");

  // The account: a long pays for the shares and one brokerage, a short receives less one.
  TSystemTest account;
  account.Accountbalance = 10000;
  account.AddTrade(Trade(45000, 10, 100, 20));
  EXPECT_DOUBLE_EQ(account.Accountbalance, 10000 - 1020);
  account.AddTrade(Trade(45000, 5, 100, 20, false));
  EXPECT_DOUBLE_EQ(account.Accountbalance, 10000 - 1020 + 480);
  EXPECT_EQ(account.AllTrades.Count(), 2);

  TSymbolRec rec;
  rec.Symbol = "X";
  rec.Exchange = "ASX";
  rec.Occurrence = 3;
  rec.Instrument = "Stock";
  rec.Description = "not copied";
  account.SetSymbolRec(rec);
  EXPECT_EQ(account.SymRec.Occurrence, 3);
  EXPECT_EQ(account.SymRec.Instrument, "Stock");
  EXPECT_EQ(account.SymRec.Description, "");
}

}  // namespace
}  // namespace mivo::test
