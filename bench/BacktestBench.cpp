// A back-test (one entry rule, one exit rule and a 5 % price stop loss) on
// the run's worker thread, with the main thread serving its reads, beside
// plain single-threaded loops applying the same rules to the same bars:
//
// - 500 securities x 2,500 weekday bars from the cheapest source (flat
//   arrays indexed by day), beside the strong peer, a loop over flat
//   per-security arrays indexed by day, and beside the older, weaker loop
//   (a map by symbol, a search for the day and copied records per read, a
//   scan of the open trades for "already held");
// - the same run over a price database written through the data-format
//   plug-in (50 securities of 250 and of 2,500 bars), beside the flat loop
//   over the same records; and the database source's reads alone, whose
//   cost a security-day is to stay the same at both lengths.
//
// All sides must agree on the trades. Figures are ours / peer from
// interleaved rounds.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backtest/DefaultDatabaseSource.h"
#include "backtest/PriceStops.h"
#include "backtest/SystemTestThread.h"
#include "backtest/TradingSystems.h"
#include "base/DateTime.h"
#include "base/MainThreadDispatcher.h"
#include "bench/RoundsSupport.h"
#include "core/MivoUtils.h"
#include "scanner/ScannerItems.h"
#include "shell/DefaultDatabaseUnit.h"
#include "tests/shell/PriceDataFixture.h"
#include "database/DatabaseInstallation.h"
#include "shell/SecurityServices.h"

using namespace mivo;
using mivo::benchrounds::Interleave;
using mivo::benchrounds::Report;

namespace {

constexpr int kSecurities = 500;
constexpr int kBars = 2500;
constexpr int kDatabaseSecurities = 50;
constexpr int kRounds = 7;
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

std::vector<TDateTime> Weekdays(int Count) {
  std::vector<TDateTime> days;
  for (TDateTime d = EncodeDate(2012, 1, 2); static_cast<int>(days.size()) < Count; d += 1)
    if (DayOfWeek(d) != 1 && DayOfWeek(d) != 7) days.push_back(d);
  return days;
}

// The bars of every security, one on every weekday, held flat: security s's
// bar of day d at s * Days + d.
struct TMarket {
  std::vector<TSymbolRec> securities;
  std::vector<TDateTime> days;
  int Days = 0;
  std::vector<TMIVOPriceDataRecord> records;
  std::vector<double> open, low, close;
  std::vector<int> dayIndex;  // by whole day from the first: the day's bar, -1 on weekends
  TDateTime first = 0, last = 0;
  // The weaker peer's copy: by symbol.
  std::map<std::string, TMIVOPriceDataRecordArray> bySymbol;

  void Index() {
    Days = static_cast<int>(days.size());
    first = days.front();
    last = days.back();
    dayIndex.assign(static_cast<std::size_t>(last - first) + 1, -1);
    for (int d = 0; d < Days; ++d) dayIndex[static_cast<std::size_t>(days[static_cast<std::size_t>(d)] - first)] = d;
    open.clear();
    low.clear();
    close.clear();
    for (const TMIVOPriceDataRecord& r : records) {
      open.push_back(r.Open);
      low.push_back(r.Low);
      close.push_back(r.Close);
    }
    bySymbol.clear();
    for (std::size_t s = 0; s < securities.size(); ++s)
      bySymbol[securities[s].Symbol].assign(records.begin() + static_cast<std::ptrdiff_t>(s * Days),
                                            records.begin() + static_cast<std::ptrdiff_t>((s + 1) * Days));
  }

  // The security by its symbol "S<n>".
  int SecurityOf(const TSymbolRec& Security) const {
    const int s = std::atoi(Security.Symbol.c_str() + 1);
    return s >= 0 && s < static_cast<int>(securities.size()) ? s : -1;
  }
};

TSymbolRec Security(int s) {
  TSymbolRec rec;
  rec.Symbol = "S" + std::to_string(s);
  rec.Exchange = "ASX";
  rec.Occurrence = 1;
  return rec;
}

// A seeded walk of closes a security.
std::vector<double> Closes(int s, int Bars, std::uint64_t& seed, std::vector<double>* opens = nullptr,
                           std::vector<double>* highs = nullptr, std::vector<double>* lows = nullptr) {
  auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  std::vector<double> closes;
  double close = 10 + s % 40;
  for (int d = 0; d < Bars; ++d) {
    const double open = close * (1 + (next() - 0.5) * 0.02);
    close = std::max(0.5, open * (1 + (next() - 0.5) * 0.06));
    const double high = std::max(open, close) * (1 + next() * 0.01);
    const double low = std::min(open, close) * (1 - next() * 0.01);
    closes.push_back(close);
    if (opens) opens->push_back(open);
    if (highs) highs->push_back(high);
    if (lows) lows->push_back(low);
  }
  return closes;
}

const TMarket& Market() {
  static const TMarket market = [] {
    TMarket m;
    m.days = Weekdays(kBars);
    std::uint64_t seed = 12345;
    for (int s = 0; s < kSecurities; ++s) {
      m.securities.push_back(Security(s));
      std::vector<double> o, h, l;
      const std::vector<double> c = Closes(s, kBars, seed, &o, &h, &l);
      for (int d = 0; d < kBars; ++d)
        m.records.push_back({m.days[static_cast<std::size_t>(d)], o[static_cast<std::size_t>(d)],
                             h[static_cast<std::size_t>(d)], l[static_cast<std::size_t>(d)],
                             c[static_cast<std::size_t>(d)], 0, 0, 1000, 0});
    }
    m.Index();
    return m;
  }();
  return market;
}

// The cheapest source: the security by its number, the day by its index.
class TFlatSource : public ISystemTestSource {
public:
  explicit TFlatSource(const TMarket& Market) : market_(Market) {}
  std::vector<TSymbolRec> Securities(const TSystemTest&) override { return market_.securities; }
  bool ReadRecords(const TSymbolRec& Security, TDateTime Day, int Count, TMIVOPriceDataRecordArray& Out) override {
    Out.clear();
    const int s = market_.SecurityOf(Security);
    if (s < 0) return false;
    const auto at = static_cast<std::ptrdiff_t>(std::trunc(Day) - market_.first);
    int d = at >= 0 && at < static_cast<std::ptrdiff_t>(market_.dayIndex.size()) ? market_.dayIndex[static_cast<std::size_t>(at)] : -1;
    const bool today = d >= 0;
    if (!today) {
      // A weekend: the last bar before it.
      for (std::ptrdiff_t back = at; back >= 0 && d < 0; --back)
        if (back < static_cast<std::ptrdiff_t>(market_.dayIndex.size())) d = market_.dayIndex[static_cast<std::size_t>(back)];
    }
    if (d < 0 || Count == 1) {
      Out.push_back(d >= 0 && today ? market_.records[static_cast<std::size_t>(s * market_.Days + d)]
                                    : TMIVOPriceDataRecord{});
      return true;
    }
    const int from = std::max(0, d + 1 - Count);
    const TMIVOPriceDataRecord* base = market_.records.data() + static_cast<std::ptrdiff_t>(s) * market_.Days;
    Out.assign(base + from, base + d + 1);
    return true;
  }

private:
  const TMarket& market_;
};

class TQuietWindow : public ISystemTestListener {
public:
  void UpdateProgress(TSystemTest&) override {}
  void TestThreadTerminated(TSystemTest&) override {}
};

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

double ProcessSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}
// The processor time of the engine's runs, both threads together.
std::vector<double>& EngineCpu() {
  static std::vector<double> seconds;
  return seconds;
}

// The run on its worker, the main thread (this one) serving its calls as the
// program's event loop would: woken by each queued call. Its trades. With
// no window the run is one the scanner starts: nothing listens to its days.
int RunEngine(ISystemTestSource& Source, TDateTime First, TDateTime Last, bool WithWindow = true) {
  const double cpu = ProcessSeconds();
  static std::mutex m;
  static std::condition_variable cv;
  auto& dispatcher = TMainThreadDispatcher::Instance();
  dispatcher.SetMainThread(std::this_thread::get_id());
  dispatcher.SetWakeUp([] {
    std::lock_guard<std::mutex> g(m);
    cv.notify_one();
  });
  TSystemTest test;
  test.StartDate = First;
  test.EndDate = Last;
  test.StartCapital = DoubleToCurrency(10000000);
  test.Accountbalance = 10000000;
  test.Rules.SharePercentage = 0.1;
  TQuietWindow window;
  {
    TSystemTestThread run(test, SystemFile(), WithWindow ? &window : nullptr, Source);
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
  }
  dispatcher.SetWakeUp(nullptr);
  EngineCpu().push_back(ProcessSeconds() - cpu);
  return test.AllTrades.Count();
}

// The strong peer: flat per-security arrays indexed by day, a flag for
// "already held", the same rules, stop, sizing and account, day by day,
// with two passes over the open trades around the entries.
int FlatLoop(const TMarket& m, double& Profit) {
  struct TOpen {
    int security, entryDay;
    double entry, level;
    std::int32_t shares;
  };
  const int S = static_cast<int>(m.securities.size()), D = m.Days;
  const double* open = m.open.data();
  const double* low = m.low.data();
  const double* close = m.close.data();
  std::vector<char> held(static_cast<std::size_t>(S), 0);
  std::vector<TOpen> trades;
  double balance = 10000000, profit = 0;
  int booked = 0;
  auto pass = [&](int d) {
    for (int i = static_cast<int>(trades.size()) - 1; i >= 0; --i) {
      TOpen& t = trades[static_cast<std::size_t>(i)];
      if (t.entryDay == d) continue;  // entered at the close
      const std::size_t at = static_cast<std::size_t>(t.security) * static_cast<std::size_t>(D) + static_cast<std::size_t>(d);
      double exit = 0;
      if (open[at] <= t.level) exit = open[at];
      else if (low[at] <= t.level) exit = t.level;
      if (exit == 0 && d >= 1 && close[at] < close[at - 1] * kFall) exit = close[at];
      if (exit == 0) continue;
      const double net = t.shares * (std::round(exit * 100) / 100 - std::round(t.entry * 100) / 100);
      profit += net;
      balance += t.shares * t.entry + net;
      held[static_cast<std::size_t>(t.security)] = 0;
      trades.erase(trades.begin() + i);
    }
  };
  for (int d = 0; d < D; ++d) {
    pass(d);
    if (d >= 1)
      for (int s = 0; s < S; ++s) {
        const std::size_t at = static_cast<std::size_t>(s) * static_cast<std::size_t>(D) + static_cast<std::size_t>(d);
        const double P = close[at];
        if (!(P > close[at - 1] * kRise) || held[static_cast<std::size_t>(s)] || balance <= 0 || P > balance) continue;
        const auto shares = static_cast<std::int32_t>(std::trunc(0.1 / 100 * balance / P));
        if (shares <= 0) continue;
        balance -= shares * P;
        trades.push_back({s, d, P, P - P * kStop, shares});
        held[static_cast<std::size_t>(s)] = 1;
        ++booked;
      }
    pass(d);
  }
  Profit = profit;
  return booked;
}

// The weaker peer the bench had: each read finds the security in a map by
// symbol, searches the day and copies the records; "already held" scans
// the open trades.
bool WeakRead(const TMarket& m, const TSymbolRec& Security, TDateTime Day, int Count, TMIVOPriceDataRecordArray& Out) {
  Out.clear();
  auto it = m.bySymbol.find(Security.Symbol);
  if (it == m.bySymbol.end()) return false;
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

int WeakLoop(const TMarket& market) {
  struct TOpen {
    const TSymbolRec* security;
    TDateTime entryDay;
    double entry, level;
    std::int32_t shares;
  };
  double balance = 10000000;
  double profit = 0;
  std::vector<TOpen> open;
  int booked = 0;
  TMIVOPriceDataRecordArray window;
  auto pass = [&](TDateTime day) {
    for (int i = static_cast<int>(open.size()) - 1; i >= 0; --i) {
      TOpen& t = open[static_cast<std::size_t>(i)];
      if (std::trunc(t.entryDay) == std::trunc(day)) continue;
      if (!WeakRead(market, *t.security, day, 2, window) || window.empty() || window.back().Date == 0) continue;
      const TMIVOPriceDataRecord& bar = window.back();
      double exit = 0;
      if (bar.Date != day) {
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
      if (!WeakRead(market, security, day, 2, window) || window.size() < 2) continue;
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
  return booked;
}

bool& Disagreed() {
  static bool disagreed = false;
  return disagreed;
}

// False (and the bench fails) when the two sides made different trades.
bool Agree(benchmark::State& State, const char* What, int Ours, int Peer) {
  if (Ours == Peer) return true;
  std::fprintf(stderr, "%s: the run made %d trades, the peer %d\n", What, Ours, Peer);
  State.SkipWithError("the two sides made different trades");
  Disagreed() = true;
  return false;
}

void BM_EngineBesideFlatLoop(benchmark::State& state) {
  const TMarket& market = Market();
  const bool withWindow = state.range(0) != 0;
  double profit = 0;
  for (auto _ : state) {
    TFlatSource source(market);
    int ours = 0, peer = 0;
    const auto r = Interleave(
        kRounds, [&] { ours = RunEngine(source, market.first, market.last, withWindow); },
        [&] { peer = FlatLoop(market, profit); });
    if (!Agree(state, "flat loop", ours, peer)) return;
    Report(state,
           withWindow ? "Back-test, 500 x 2,500 bars, cheapest source, its window listening, beside the flat-array loop"
                      : "Back-test, 500 x 2,500 bars, cheapest source, no window (a scanner's run), beside the "
                        "flat-array loop",
           r, 3);
    std::printf("  the run's processor time (both threads): median %.3f ms\n",
                benchrounds::SpreadOf(EngineCpu()).Median * 1e3);
    EngineCpu().clear();
    state.counters["trades"] = ours;
  }
}
BENCHMARK(BM_EngineBesideFlatLoop)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_EngineBesideWeakLoop(benchmark::State& state) {
  const TMarket& market = Market();
  for (auto _ : state) {
    TFlatSource source(market);
    int ours = 0, peer = 0;
    const auto r = Interleave(
        kRounds, [&] { ours = RunEngine(source, market.first, market.last); }, [&] { peer = WeakLoop(market); });
    if (!Agree(state, "weaker loop", ours, peer)) return;
    Report(state, "Back-test, 500 x 2,500 bars, cheapest source, beside the older map-and-search loop", r, 3);
  }
}
BENCHMARK(BM_EngineBesideWeakLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Over the price database.

class TBacktestDatabase : public test::PriceDataFixture {
public:
  TBacktestDatabase() {
    SetUpTestSuite();
    SetUp();
  }
  ~TBacktestDatabase() override {
    TearDown();
    TearDownTestSuite();
  }
  void TestBody() override {}

  // Securities of Bars bars each in a database folder of their own; the
  // same records, as read back, held flat.
  TMarket Write(int Bars) {
    const std::string location = Location("Bars" + std::to_string(Bars));
    Configure({location});
    TMarket m;
    m.days = Weekdays(Bars);
    std::uint64_t seed = 777;
    for (int s = 0; s < kDatabaseSecurities; ++s) {
      m.securities.push_back(Security(s));
      const std::vector<double> c = Closes(s, Bars, seed);
      std::map<int, double> closes;
      for (int d = 0; d < Bars; ++d)
        closes[static_cast<int>(m.days[static_cast<std::size_t>(d)])] = std::round(c[static_cast<std::size_t>(d)] * 1000) / 1000;
      WriteSecurity(location, m.securities.back().Symbol, closes);
    }
    // The stores and the quotes' services as the program installs them.
    InstallDatabases();
    InstallSecurityServices();
    TGlobalFunctions::ResetDefaultDatabase();
    TMIVODatabase* db = TPriceDatabases::DefaultDatabase(false);
    for (const TSymbolRec& rec : m.securities) {
      TVKTSecurity* security = db ? db->FindSecurity(rec, kPeriodDaily) : nullptr;
      if (!security) {
        std::fprintf(stderr, "%s was not written\n", rec.Symbol.c_str());
        std::exit(1);
      }
      TVKTDataRecordArray buffer(static_cast<std::size_t>(security->GetRecordCount()));
      security->GetRecords(buffer);
      for (const TVKTDataRecord& r : buffer)
        m.records.push_back({r.Date, r.Open, r.High, r.Low, r.Close, r.Bid, r.Ask, r.Volume, r.OpenInterest});
    }
    m.Index();
    return m;
  }
};

// Made when first needed; freed before the plug-in's code is unloaded at exit.
std::unique_ptr<TBacktestDatabase>& DatabaseHolder() {
  static std::unique_ptr<TBacktestDatabase> data;
  return data;
}
TBacktestDatabase& Database() {
  if (!DatabaseHolder()) DatabaseHolder() = std::make_unique<TBacktestDatabase>();
  return *DatabaseHolder();
}

// The database source with the bench's securities as its list.
class TListedDatabaseSource : public TDefaultDatabaseSource {
public:
  explicit TListedDatabaseSource(std::vector<TSymbolRec> List)
      : TDefaultDatabaseSource([] { return TPriceDatabases::DefaultDatabase(false); }), list_(std::move(List)) {}
  std::vector<TSymbolRec> Securities(const TSystemTest& Test) override {
    TDefaultDatabaseSource::Securities(Test);  // starts the reads afresh
    return list_;
  }

private:
  std::vector<TSymbolRec> list_;
};

// Two records of every weekday of every security, as a run reads them.
double ReadEveryDay(TDefaultDatabaseSource& Source, const TMarket& m) {
  TSystemTest fresh;
  Source.Securities(fresh);  // starts the reads afresh
  TMIVOPriceDataRecordArray out;
  double sum = 0;
  for (TDateTime day : m.days)
    for (const TSymbolRec& s : m.securities) {
      Source.ReadRecords(s, day, 2, out);
      sum += out.back().Close;
    }
  return sum;
}

void BM_DatabaseRunBesideFlatLoop(benchmark::State& state) {
  const int bars = static_cast<int>(state.range(0));
  TBacktestDatabase& data = Database();
  const TMarket m = data.Write(bars);
  TListedDatabaseSource source(m.securities);
  double profit = 0;
  for (auto _ : state) {
    int ours = 0, peer = 0;
    const auto r = Interleave(
        kRounds, [&] { ours = RunEngine(source, m.first, m.last); }, [&] { peer = FlatLoop(m, profit); });
    if (!Agree(state, "database run", ours, peer)) return;
    Report(state, "Back-test over the price database, 50 x " + std::to_string(bars) + " bars, beside the flat loop",
           r, 3);
    const double securityDays = static_cast<double>(kDatabaseSecurities) * bars;
    state.counters["ours_us_per_security_day"] = benchrounds::SpreadOf(r.Ours).Median / securityDays * 1e6;
    state.counters["trades"] = ours;
    // The source's reads alone, a security-day.
    std::vector<double> reads;
    for (int i = 0; i < kRounds; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(ReadEveryDay(source, m));
      reads.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / securityDays);
    }
    const benchrounds::TSpread s = benchrounds::SpreadOf(reads);
    std::printf("  ReadRecords of 2 records a security-day at %d bars: min %.3f median %.3f max %.3f us\n", bars,
                s.Min * 1e6, s.Median * 1e6, s.Max * 1e6);
    state.counters["read_us_per_security_day"] = s.Median * 1e6;
  }
}
BENCHMARK(BM_DatabaseRunBesideFlatLoop)->Arg(250)->Arg(2500)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DatabaseHolder().reset();
  return Disagreed() ? 1 : 0;
}
