// Damaged ".tds" and ".stp" files, read with AddressSanitizer over the
// back-test readers: cut short, wrong property types, counts far beyond
// what the file holds, and flipped bytes. Each raises a clear error and
// leaves what was loaded before as it was.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "backtest/TradingSystems.h"
#include "tests/backtest/BacktestFixture.h"

namespace mivo::test {
namespace {

class DamagedFiles : public BacktestFixture {
protected:
  // A system with a criterion, stops, a test and a trade with stop data and wave points.
  std::string GoodSystem() {
    TTradingSystem s;
    s.LongEntryName = "Good";
    auto c = CreateScannerItem<TTestCriterion>("Chart", "Test Rule");
    s.LongEntryCriteria.ScanItems.AddItem(std::move(c));
    s.LongStops.AddNewStop(stPriceStopLoss);
    s.ShortStops.AddNewStop(stPriceTarget);
    TSystemTest& t = *s.AddSystemTest();
    auto trade = Trade(45000, 10, 100, 5);
    trade->StopDataList.Add(std::make_unique<TStopData>(0, 4));
    trade->WavePoints.resize(3);
    trade->AddWaveInfo(trade->WavePoints);
    t.AllTrades.Add(std::move(trade));
    s.SaveToFile(PathOf("good.tds"));
    return ReadFileBytes(dir / "good.tds");
  }
  std::string GoodStops() {
    TSystemStopList list;
    list.AddNewStop(stPriceStopLoss);
    list.AddNewStop(stSwingRetracement);
    list.SaveToFile(PathOf("good.stp"));
    return ReadFileBytes(dir / "good.stp");
  }
  // Loads the bytes over a system read from the good file; true when it
  // raised, and checks that the system did not change then.
  bool LoadSystem(const std::string& bytes) {
    TTradingSystem s;
    s.LoadFromFile(PathOf("good.tds"));
    s.SaveToFile(PathOf("before.tds"));
    WriteFileBytes(dir / "try.tds", bytes);
    bool raised = false;
    try {
      s.LoadFromFile(PathOf("try.tds"));
    } catch (const Exception& e) {
      raised = true;
      EXPECT_NE(std::string(e.what()), "");
    }
    if (raised) {
      s.SaveToFile(PathOf("after.tds"));
      EXPECT_EQ(ReadFileBytes(dir / "after.tds"), ReadFileBytes(dir / "before.tds"));
    }
    return raised;
  }
  bool LoadStops(const std::string& bytes) {
    TSystemStopList list;
    list.AddNewStop(stPriceTarget);
    WriteFileBytes(dir / "try.stp", bytes);
    try {
      list.LoadFromFile(PathOf("try.stp"));
    } catch (const Exception&) {
      EXPECT_EQ(list.Count(), 1);
      EXPECT_EQ(list.GetItem(0)->StopType, stPriceTarget);
      return true;
    }
    return false;
  }
  // The good system's document with its first trade spoilt.
  std::string SpoiltTrade(const std::function<void(TObjectFilerObject&)>& spoil) {
    GoodSystem();
    TObjectFiler f;
    f.LoadFromFile(PathOf("good.tds"));
    TObjectFilerObject& trade = *f.Objects()
                                     .GetItem(0)
                                     ->GetObject("SystemTestList")
                                     ->GetObject("SystemTest")
                                     ->GetObject("SystemTradeList")
                                     ->GetObject("SystemTradeList")
                                     ->GetObject("SystemTrade");
    spoil(trade);
    return f.SaveToBytes();
  }
};

TEST_F(DamagedFiles, EveryCutRaisesAndChangesNothing) {
  const std::string system = GoodSystem();
  EXPECT_FALSE(LoadSystem(system));
  for (std::size_t n = 0; n < system.size(); n += 7) EXPECT_TRUE(LoadSystem(system.substr(0, n))) << "cut at " << n;
  const std::string stops = GoodStops();
  EXPECT_FALSE(LoadStops(stops));
  for (std::size_t n = 0; n < stops.size(); ++n) EXPECT_TRUE(LoadStops(stops.substr(0, n))) << "cut at " << n;
}

TEST_F(DamagedFiles, WrongTypesAndImpossibleCountsRaise) {
  struct Case {
    const char* name;
    std::function<void(TObjectFilerObject&)> spoil;
  } const cases[] = {
      {"wave points far beyond the file", [](TObjectFilerObject& o) { o.WriteInteger("WavePointsCount", 2000000000); }},
      {"negative wave points", [](TObjectFilerObject& o) { o.WriteInteger("WavePointsCount", -3); }},
      {"stop values far beyond the file",
       [](TObjectFilerObject& o) { o.GetObject("StopDataList")->Objects().GetItem(0)->WriteInteger("ValueCount", 2000000000); }},
      {"stop values below -1",
       [](TObjectFilerObject& o) { o.GetObject("StopDataList")->Objects().GetItem(0)->WriteInteger("ValueCount", -9); }},
      {"a price as text", [](TObjectFilerObject& o) { o.WriteString("EntryPrice ", "ten"); }},
      {"a flag as text", [](TObjectFilerObject& o) { o.WriteString("Long", "sideways"); }},
      {"shares as text", [](TObjectFilerObject& o) { o.WriteString("SharesBought", "many"); }},
      {"a kindless stop in the trade",
       [](TObjectFilerObject& o) { o.GetObject("ActiveStopList")->GetObject("SystemStopItem")->WriteInteger("StopType", 9); }},
  };
  for (const Case& c : cases) EXPECT_TRUE(LoadSystem(SpoiltTrade(c.spoil))) << c.name;

  // A stop whose parameters cannot be read.
  TObjectFiler f;
  f.SetFileType("System Stop");
  TObjectFilerObject& item = *f.GetObject("SystemStops")->GetObject("SystemStopItem");
  item.WriteInteger("StopType", stPriceStopLoss);
  item.WriteString("ParamsAsString", "Target=maybe");
  EXPECT_TRUE(LoadStops(f.SaveToBytes()));
  item.WriteString("ParamsAsString", "Bars=x");
  EXPECT_TRUE(LoadStops(f.SaveToBytes()));
  item.WriteString("ParamsAsString", "Bars=2");
  item.WriteString("ActivationPriceLevel", "high");
  EXPECT_TRUE(LoadStops(f.SaveToBytes()));
  // A file that is no document at all.
  EXPECT_TRUE(LoadStops("just some text"));
  EXPECT_TRUE(LoadSystem(std::string(64, '\0')));
}

TEST_F(DamagedFiles, FlippedBytesNeverReadPastTheFile) {
  const std::string system = GoodSystem();
  const std::string stops = GoodStops();
  std::mt19937 random(50);
  for (int round = 0; round < 300; ++round) {
    std::string s = system, p = stops;
    for (int k = 0; k < 3; ++k) {
      s[random() % s.size()] = static_cast<char>(random());
      p[random() % p.size()] = static_cast<char>(random());
    }
    LoadSystem(s);
    LoadStops(p);
  }
}

}  // namespace
}  // namespace mivo::test
