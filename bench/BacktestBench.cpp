// A back-test of 500 securities x 2,500 weekday bars (one entry rule, one
// exit rule and a 5 % price stop loss) on the run's worker thread, with the
// main thread serving its reads, beside a plain single-threaded loop that
// reads the same bars the same way and applies the same rules. Both report
// security-days per second; their ratio is the figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backtest/PriceStops.h"
#include "backtest/SystemTestThread.h"
#include "backtest/TradingSystems.h"
#include "base/DateTime.h"
#include "base/MainThreadDispatcher.h"
#include "core/MivoUtils.h"
#include "scanner/ScannerItems.h"

using namespace mivo;

namespace {

constexpr int kSecurities = 500;
constexpr int kBars = 2500;
constexpr double kRise = 1.02, kFall = 0.98, kStop = 0.05;

// Close against the close before: up by 2 % (entry) or down by 2 % (exit).
class TCloseMoveCriterion : public TScannerCriteriaItem {
public:
  void LoadDefaults() override {}
  int GetRequiredBars() const override { return 2; }
  bool EvaluatePriceData(const TMIVOPriceDataRecordArray& Prices, int Last, const std::string&, TDateTime,
                         std::string& Text) override {
    Text.clear();
    if (Last < 1) return false;
    const double close = Prices[static_cast<std::size_t>(Last)].Close;
    const double before = Prices[static_cast<std::size_t>(Last - 1)].Close;
    return ItemName == "Close Rise" ? close > before * kRise : close < before * kFall;
  }

protected:
  std::unique_ptr<TScannerCriteriaItem> NewItem() const override { return std::make_unique<TCloseMoveCriterion>(); }
};

// The bars of every security, weekdays from 2 January 2012, a seeded walk.
struct TMarket {
  std::vector<TSymbolRec> securities;
  std::map<std::string, TMIVOPriceDataRecordArray> bars;
  TDateTime first = 0, last = 0;

  TMarket() {
    std::uint64_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<double>(seed >> 11) / 9007199254740992.0;
    };
    std::vector<TDateTime> days;
    for (TDateTime d = EncodeDate(2012, 1, 2); static_cast<int>(days.size()) < kBars; d += 1)
      if (DayOfWeek(d) != 1 && DayOfWeek(d) != 7) days.push_back(d);
    first = days.front();
    last = days.back();
    for (int s = 0; s < kSecurities; ++s) {
      TSymbolRec rec;
      rec.Symbol = "S" + std::to_string(s);
      rec.Exchange = "ASX";
      rec.Occurrence = 1;
      securities.push_back(rec);
      TMIVOPriceDataRecordArray& list = bars[rec.Symbol];
      double close = 10 + s % 40;
      for (TDateTime d : days) {
        const double open = close * (1 + (next() - 0.5) * 0.02);
        close = std::max(0.5, open * (1 + (next() - 0.5) * 0.06));
        const double high = std::max(open, close) * (1 + next() * 0.01);
        const double low = std::min(open, close) * (1 - next() * 0.01);
        list.push_back({d, open, high, low, close, 0, 0, 1000, 0});
      }
    }
  }

  // The read both sides make: the record of the day, or the last Count on or before it.
  bool Read(const TSymbolRec& Security, TDateTime Day, int Count, TMIVOPriceDataRecordArray& Out) const {
    Out.clear();
    auto it = bars.find(Security.Symbol);
    if (it == bars.end()) return false;
    const TMIVOPriceDataRecordArray& list = it->second;
    const auto end = std::upper_bound(list.begin(), list.end(), Day,
                                      [](TDateTime d, const TMIVOPriceDataRecord& r) { return d < r.Date; });
    if (Count == 1) {
      if (end != list.begin() && std::trunc((end - 1)->Date) == std::trunc(Day)) Out.push_back(*(end - 1));
      else Out.push_back(TMIVOPriceDataRecord{});
      return true;
    }
    const auto begin = end - std::min<std::ptrdiff_t>(Count, end - list.begin());
    Out.assign(begin, end);
    return true;
  }
};

const TMarket& Market() {
  static const TMarket market;
  return market;
}

class TMarketSource : public ISystemTestSource {
public:
  std::vector<TSymbolRec> Securities(const TSystemTest&) override { return Market().securities; }
  bool ReadRecords(const TSymbolRec& Security, TDateTime Day, int Count, TMIVOPriceDataRecordArray& Out) override {
    return Market().Read(Security, Day, Count, Out);
  }
};

class TQuietWindow : public ISystemTestListener {
public:
  void UpdateProgress(TSystemTest&) override { ++updates; }
  void TestThreadTerminated(TSystemTest&) override {}
  int updates = 0;
};

void SetUpTest(TSystemTest& Test) {
  Test.StartDate = Market().first;
  Test.EndDate = Market().last;
  Test.StartCapital = DoubleToCurrency(10000000);
  Test.Accountbalance = 10000000;
  Test.Rules.SharePercentage = 0.1;
}

std::string SystemFile() {
  static const std::string path = [] {
    ScannerRegistry().RegisterItem("Chart", "Close Rise", CreateScannerItem<TCloseMoveCriterion>("Chart", "Close Rise"));
    ScannerRegistry().RegisterItem("Chart", "Close Fall", CreateScannerItem<TCloseMoveCriterion>("Chart", "Close Fall"));
    RegisterPriceStops();
    TTradingSystem system;
    system.LongEntryCriteria.ScanItems.Add(CreateScannerItem<TCloseMoveCriterion>("Chart", "Close Rise"));
    system.LongExitCriteria.ScanItems.Add(CreateScannerItem<TCloseMoveCriterion>("Chart", "Close Fall"));
    auto* stop = static_cast<TPriceStopLoss*>(system.LongStops.GetItem(system.LongStops.AddNewStop(stPriceStopLoss)));
    stop->Percentage = kStop;
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("mivo-backtest-bench-" + std::to_string(::getpid()) + ".tds")).string();
    system.SaveToFile(file);
    return file;
  }();
  return path;
}

double SecurityDays() { return static_cast<double>(kSecurities) * kBars; }

// The run on its worker, the main thread (this one) serving its calls as the
// program's event loop would: woken by each queued call.
void BM_BacktestRun(benchmark::State& state) {
  Market();  // the bars are made before the clock starts
  const std::string file = SystemFile();
  auto& dispatcher = TMainThreadDispatcher::Instance();
  dispatcher.SetMainThread(std::this_thread::get_id());
  std::mutex m;
  std::condition_variable cv;
  dispatcher.SetWakeUp([&] {
    std::lock_guard<std::mutex> g(m);
    cv.notify_one();
  });
  int trades = 0, updates = 0;
  for (auto _ : state) {
    TSystemTest test;
    SetUpTest(test);
    TMarketSource source;
    TQuietWindow window;
    TSystemTestThread run(test, file, &window, source);
    run.Start();
    while (run.Running()) {
      {
        std::unique_lock<std::mutex> g(m);
        cv.wait_for(g, std::chrono::milliseconds(1), [&] { return dispatcher.PendingCount() > 0 || !run.Running(); });
      }
      dispatcher.ProcessPending();
    }
    run.Wait();
    dispatcher.ProcessPending();
    trades = test.AllTrades.Count();
    updates = window.updates;
  }
  dispatcher.SetWakeUp(nullptr);
  state.counters["trades"] = trades;
  state.counters["window_updates"] = updates;
  state.counters["security_days_per_s"] =
      benchmark::Counter(SecurityDays() * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BacktestRun)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The plain loop: the same reads, rules, stop, sizing and account, day by
// day, with two passes over the open trades around the entries.
void BM_PlainLoop(benchmark::State& state) {
  struct TOpen {
    const TSymbolRec* security;
    TDateTime entryDay;
    double entry, level;
    std::int32_t shares;
  };
  int trades = 0;
  const TMarket& market = Market();
  for (auto _ : state) {
    double balance = 10000000;
    double profit = 0;
    std::vector<TOpen> open;
    int booked = 0;
    TMIVOPriceDataRecordArray window;
    auto pass = [&](TDateTime day) {
      for (int i = static_cast<int>(open.size()) - 1; i >= 0; --i) {
        TOpen& t = open[static_cast<std::size_t>(i)];
        if (std::trunc(t.entryDay) == std::trunc(day)) continue;  // entered at the close
        if (!market.Read(*t.security, day, 2, window) || window.empty() || window.back().Date == 0) continue;
        const TMIVOPriceDataRecord& bar = window.back();
        double exit = 0;
        if (bar.Date != day) {
          // A day without a bar: the stop judged this bar already.
        } else if (bar.Open <= t.level) {
          exit = bar.Open;
        } else if (bar.Low <= t.level) {
          exit = t.level;
        }
        if (exit == 0 && window.size() >= 2 && bar.Close < window[window.size() - 2].Close * kFall) exit = bar.Close;
        if (exit == 0) continue;
        const double net = t.shares * (std::round(exit * 100) / 100 - std::round(t.entry * 100) / 100);
        profit += net;
        balance += t.shares * t.entry + net;
        open.erase(open.begin() + i);
      }
    };
    for (TDateTime day = market.first; day <= market.last; day += 1) {
      const int w = DayOfWeek(day);
      if (w == 1 || w == 7) continue;
      pass(day);
      for (const TSymbolRec& security : market.securities) {
        if (!market.Read(security, day, 2, window) || window.size() < 2) continue;
        const TMIVOPriceDataRecord& bar = window.back();
        if (std::trunc(bar.Date) != std::trunc(day)) continue;
        if (!(bar.Close > window[window.size() - 2].Close * kRise)) continue;
        const bool held = std::any_of(open.begin(), open.end(), [&](const TOpen& t) { return t.security == &security; });
        if (held || balance <= 0) continue;
        const double P = bar.Close;
        if (P > balance) continue;
        const auto shares = static_cast<std::int32_t>(std::trunc(0.1 / 100 * balance / P));
        if (shares <= 0) continue;
        balance -= shares * P;
        open.push_back({&security, day, P, P - P * kStop, shares});
        ++booked;
      }
      pass(day);
    }
    benchmark::DoNotOptimize(profit);
    trades = booked;
  }
  state.counters["trades"] = trades;
  state.counters["security_days_per_s"] =
      benchmark::Counter(SecurityDays() * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
