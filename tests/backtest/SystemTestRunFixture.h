#pragma once
// The back-test run driven without a window: weekday bars held in memory by
// symbol, a listener that records the progress, and a fixture that writes
// systems of the test criterion kind and runs them to the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "backtest/SystemTestThread.h"
#include "backtest/TradingSystems.h"
#include "base/MainThreadDispatcher.h"
#include "tests/backtest/BacktestFixture.h"

namespace mivo::test {

// Records by symbol, oldest first.
class MemorySource : public ISystemTestSource {
public:
  std::vector<TSymbolRec> Securities(const TSystemTest&) override { return securities; }
  bool ReadRecords(const TSymbolRec& Security, TDateTime Day, int Count, TMIVOPriceDataRecordArray& Out) override {
    ++reads;
    if (!failure.empty()) throw std::runtime_error(failure);
    lastDay = std::max(lastDay, std::trunc(Day));
    auto it = records.find(Security.Symbol);
    if (it == records.end()) return false;
    Out.clear();
    if (Count == 1) {
      for (const auto& r : it->second)
        if (std::trunc(r.Date) == std::trunc(Day)) Out.push_back(r);
      if (Out.empty()) Out.push_back(TMIVOPriceDataRecord{});
      return true;
    }
    for (const auto& r : it->second)
      if (r.Date <= Day) Out.push_back(r);
    if (static_cast<int>(Out.size()) > Count) Out.erase(Out.begin(), Out.end() - Count);
    return !Out.empty();
  }
  void Add(const std::string& symbol, TDateTime date, double open, double high, double low, double close) {
    records[symbol].push_back(TMIVOPriceDataRecord{date, open, high, low, close, 0, 0, 1000, 0});
  }

  std::vector<TSymbolRec> securities;
  std::map<std::string, TMIVOPriceDataRecordArray> records;
  int reads = 0;
  TDateTime lastDay = 0;
  std::string failure;
};

class Listener : public ISystemTestListener {
public:
  void UpdateProgress(TSystemTest& Test) override {
    EXPECT_TRUE(TMainThreadDispatcher::Instance().IsMainThread());
    progress.push_back(Test.PercentDone);
    if (onProgress) onProgress(Test);
  }
  void TestThreadTerminated(TSystemTest&) override { ended = true; }
  std::vector<int> progress;
  std::function<void(TSystemTest&)> onProgress;
  bool ended = false;
};

class SystemTestRun : public BacktestFixture {
protected:
  const TDateTime monday = EncodeDate(2024, 6, 3);

  void SetUp() override {
    BacktestFixture::SetUp();
    TMainThreadDispatcher::Instance().SetMainThread(std::this_thread::get_id());
    Fund(test);
    TSymbolRec bhp;
    bhp.Symbol = "BHP";
    bhp.Exchange = "ASX";
    bhp.Occurrence = 1;
    source.securities.push_back(bhp);
  }
  // 10000 to start with, 10 % of the balance a trade.
  static void Fund(TSystemTest& t) {
    t.StartCapital = DoubleToCurrency(10000);
    t.Accountbalance = 10000;
    t.Rules.SharePercentage = 10;
  }
  // A system entering long at the close on the listed days.
  std::string System(const std::string& entryDays, double stopLevel, std::uint8_t entryField = mdfLast) {
    TTradingSystem s;
    s.LongEntryAction.PriceField = entryField;
    auto rule = CreateScannerItem<TTestCriterion>("Chart", "Test Rule");
    rule->Dates = entryDays;
    s.LongEntryCriteria.ScanItems.Add(std::move(rule));
    if (stopLevel > 0) static_cast<TTestStop*>(s.LongStops.GetItem(s.LongStops.AddNewStop(stPriceStopLoss)))->Level = stopLevel;
    const std::string path = PathOf("system.tds");
    s.SaveToFile(path);
    return path;
  }
  // A system with a long entry rule on `entryDays` (and `symbols`, when given),
  // shaped further by `shape`.
  std::string System(const std::string& entryDays, const std::function<void(TTradingSystem&)>& shape,
                     const std::string& symbols = {}) {
    TTradingSystem s;
    auto rule = CreateScannerItem<TTestCriterion>("Chart", "Test Rule");
    rule->Dates = entryDays;
    rule->Symbols = symbols;
    s.LongEntryCriteria.ScanItems.Add(std::move(rule));
    shape(s);
    const std::string path = PathOf("system.tds");
    s.SaveToFile(path);
    return path;
  }
  void AddSecurity(const std::string& symbol) {
    TSymbolRec rec;
    rec.Symbol = symbol;
    rec.Exchange = "ASX";
    rec.Occurrence = 1;
    source.securities.push_back(rec);
  }
  const TSystemTrade* TradeOf(const std::string& symbol) const {
    for (int i = 0; i < test.AllTrades.Count(); ++i)
      if (test.AllTrades.GetItem(i)->Security.Symbol == symbol) return test.AllTrades.GetItem(i);
    return nullptr;
  }
  // Runs to the end, serving the worker's calls on this thread.
  void RunToEnd(TSystemTestThread& run) {
    run.Start();
    ServeToEnd(run);
  }
  // Serves the run's reads on this, the main, thread until it ends.
  static void ServeToEnd(TSystemTestThread& run) {
    while (run.Running()) {
      TMainThreadDispatcher::Instance().ProcessPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run.Wait();
    TMainThreadDispatcher::Instance().ProcessPending();
  }
  static std::string Day(TDateTime d) { return IntToStr(static_cast<std::int64_t>(std::trunc(d))) + ";"; }

  TSystemTest test;
  MemorySource source;
  Listener window;
};

}  // namespace mivo::test
