// A local market scan of 2,000 securities of 2,500 daily bars each with a
// "Price" criterion (Close crosses above the 20-day highest high within 3
// days) and a moving-average indicator criterion (the 20-day average below
// the close), beside a plain loop that reads the same newest slots of each
// security straight from the files (bench/PlainPriceFiles.h: one pread a
// security) and makes the same comparisons. A second pair puts the
// contract's newest-N read (GetRecordsUpTo from the last date) beside the
// plain pread of those slots.
//
// Rounds interleave the two sides (the order swapped every round); the
// Summary lines give ours / peer per round as minimum, median and maximum,
// the machine's load before and after, and the file reads one scan makes
// (/proc/self/io).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "indicators/IndicatorRegistration.h"
#include "indicators/MIVOIndicatorCalculations.h"
#include "scanner/ChartScannerItems.h"
#include "scanner/IndicatorScannerItems.h"
#include "scanner/MarketScannerLocal.h"
#include "bench/PlainPriceFiles.h"
#include "shell/DefaultDatabaseUnit.h"
#include "tests/shell/PriceDataFixture.h"
#include "database/DatabaseInstallation.h"
#include "shell/SecurityServices.h"

using namespace mivo;

namespace {

constexpr int kSecurities = 2000;
constexpr int kBars = 2500;
constexpr int kPeriods = 20;
constexpr int kCrossoverDays = 3;
// MIVO_SCAN_ROUNDS sets more rounds, for a profile of the scans alone.
int Rounds() {
  static const int rounds = [] {
    const char* text = std::getenv("MIVO_SCAN_ROUNDS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 15;
  }();
  return rounds;
}

double LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double load = -1;
  in >> load;
  return load;
}

// Read system calls and bytes of this process so far.
std::pair<long long, long long> ReadCalls() {
  std::ifstream in("/proc/self/io");
  std::string key;
  long long value = 0, calls = 0, bytes = 0;
  while (in >> key >> value) {
    if (key == "syscr:") calls = value;
    if (key == "rchar:") bytes = value;
  }
  return {calls, bytes};
}

std::string SymbolOf(int i) {
  char text[8];
  std::snprintf(text, sizeof text, "S%04d", i);
  return text;
}

class TScanData : public test::PriceDataFixture {
public:
  TScanData() {
    SetUpTestSuite();
    SetUp();
    RegisterIndicators();
    // The stores and the quotes' services as the program installs them.
    InstallDatabases();
    InstallSecurityServices();
    previous_ = SetScanDatabaseProvider([] { return TPriceDatabases::DefaultDatabase(false); });
    std::uint32_t seed = 11;
    for (int s = 0; s < kSecurities; ++s) {
      std::map<int, double> closes;
      double close = 20 + s % 50;
      for (int d = 40000; static_cast<int>(closes.size()) < kBars; ++d) {
        if ((d + 1) % 7 < 2) continue;  // no weekend bars
        seed = seed * 1103515245u + 12345u;
        close = std::max(1.0, close + (static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0 - 0.49));
        closes[d] = std::round(close * 1000) / 1000;
      }
      WriteSecurity(Location("Default"), SymbolOf(s), closes);
    }
    for (const auto& e : std::filesystem::recursive_directory_iterator(Location("Default")))
      if (e.path().filename() == "mexdex.dat") Folder = e.path().parent_path().string() + "/";
  }
  std::string Folder;
  ~TScanData() override {
    SetScanDatabaseProvider(previous_);
    TearDown();
    TearDownTestSuite();
  }
  void TestBody() override {}

private:
  TScanDatabaseProvider previous_;
};

TSymbolRec Key(const std::string& symbol) {
  TSymbolRec rec;
  ClearSymbolRec(rec);
  rec.Symbol = symbol;
  rec.Exchange = "ASX";
  rec.Occurrence = 1;
  return rec;
}

// Made on first use and freed by main: the fixture's tear-down drops the
// price database before the plug-in that made its directories is unloaded.
TScanData*& DataSlot() {
  static TScanData* data = nullptr;
  return data;
}
TScanData& Data() {
  if (!DataSlot()) DataSlot() = new TScanData();
  return *DataSlot();
}

// The scan a user runs from the scanner window: both criteria over every security.
int ScanOurs() {
  TScannerCriteriaItemList criteria;
  auto price = CreatePriceFieldItem("Chart", "Price");
  price->Operator = ioCrossesAbove;
  price->Series2Type = istHighestHigh;
  price->Series2Days = kPeriods;
  price->CrossoverDays = kCrossoverDays;
  criteria.AddItem(std::move(price));
  auto average = CreateScannerItem<TIndicatorScannerItem>("Indicators", "Mov Avg - Displaced");
  auto ma = std::make_unique<TIMovingAverage>();
  ma->Parameters.Find("Periods")->Value = kPeriods;
  average->AttachIndicator(std::move(ma));
  average->Series2Type = istDataField;
  average->Series2 = 3;
  average->Operator = ioIsLessThan;
  criteria.AddItem(std::move(average));

  TScanerResult result;
  TMarketScannerLocal scanner;
  scanner.Result = &result;
  scanner.Criteria = &criteria;
  for (int s = 0; s < kSecurities; ++s)
    scanner.Symbols.Add(std::make_unique<TSymbolData>(SymbolOf(s), "ASX", 1, "Stock", ""));
  scanner.StartScan();
  return result.AllRows.Count();
}

// The two tests on the newest bars, oldest first; true when the security is a row.
bool Tests(const std::vector<double>& high, const std::vector<double>& close) {
  const int last = static_cast<int>(close.size()) - 1;
  if (last < 0) return false;
  // The highest high of the 20 bars before the last.
  const int from = std::max(0, last - kPeriods);
  double hh = high[static_cast<std::size_t>(from)];
  for (int k = from; k < last; ++k) hh = std::max(hh, high[static_cast<std::size_t>(k)]);
  bool below = false, crossed = false;
  for (int i = std::max(0, last - kCrossoverDays); i <= last && !crossed; ++i) {
    if (below && close[static_cast<std::size_t>(i)] > hh) crossed = true;
    if (close[static_cast<std::size_t>(i)] <= hh) below = true;
  }
  double sum = 0;
  for (int k = std::max(0, last - kPeriods + 1); k <= last; ++k) sum += close[static_cast<std::size_t>(k)];
  const bool underClose = last + 1 >= kPeriods && sum / kPeriods < close[static_cast<std::size_t>(last)];
  return crossed || underClose;
}

plain::TPriceFolder& Plain() {
  static plain::TPriceFolder folder;
  static const bool open = folder.Open(Data().Folder) && folder.EntryCount() == kSecurities;
  if (!open) std::abort();
  return folder;
}

// The same newest slots straight from the file, the same two tests in plain loops.
int ScanPlain(int bars) {
  plain::TPriceFolder& folder = Plain();
  std::vector<double> high, close;
  int rows = 0;
  for (int s = 0; s < kSecurities; ++s) {
    const plain::TPriceFolder::TEntry* e = folder.Find(SymbolOf(s), 1);
    if (!e) continue;
    folder.Newest(*e, bars, high, close);
    if (Tests(high, close)) ++rows;
  }
  return rows;
}

// The contract's newest-N read of every security (found beforehand) ...
double NewestOurs(const std::vector<TVKTSecurity*>& securities, int bars) {
  TVKTDataRecordArray buffer(static_cast<std::size_t>(bars));
  double sum = 0;
  for (TVKTSecurity* security : securities) {
    int count = 0;
    security->GetRecordsUpTo(buffer, bars - 1, security->GetLastDate(), count);
    if (count != bars) std::abort();
    sum += buffer[static_cast<std::size_t>(count - 1)].Close;
  }
  return sum;
}

// ... and a plain pread of those slots.
double NewestPlain(const std::vector<const plain::TPriceFolder::TEntry*>& entries, int bars) {
  std::vector<double> high, close;
  double sum = 0;
  for (const auto* e : entries) {
    if (Plain().Newest(*e, bars, high, close) != bars) std::abort();
    sum += close.back();
  }
  return sum;
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void PrintRatios(const char* what, std::vector<double> ratios, const std::vector<double>& ours,
                 const std::vector<double>& peer, double loadBefore) {
  std::sort(ratios.begin(), ratios.end());
  std::printf("Summary: %s: ours / peer over %zu rounds: min %.2f median %.2f max %.2f (ours %.2f ms, peer %.2f ms "
              "median; load %.1f before, %.1f after)\n",
              what, ratios.size(), ratios.front(), ratios[ratios.size() / 2], ratios.back(), Median(ours) * 1e3,
              Median(peer) * 1e3, loadBefore, LoadAverage());
}

void BM_LocalScanBesidePlainLoop(benchmark::State& state) {
  Data();
  const double loadBefore = LoadAverage();
  // The scan reads as many bars as its criteria ask for; so does the plain loop.
  int bars = 0;
  {
    auto price = CreatePriceFieldItem("Chart", "Price");
    price->Operator = ioCrossesAbove;
    price->Series2Days = kPeriods;
    price->CrossoverDays = kCrossoverDays;
    TIMovingAverage ma;
    ma.Parameters.Find("Periods")->Value = kPeriods;
    bars = std::max(price->GetRequiredBars(), ma.GetLookbackBars());
  }
  // The first scan opens the directories; the reads of a later one are counted.
  const int firstRows = ScanOurs();
  const auto before = ReadCalls();
  ScanOurs();
  const auto after = ReadCalls();
  const int plainRows = ScanPlain(bars);
  if (plainRows != firstRows) {
    std::printf("the scan finds %d rows, the plain loop %d\n", firstRows, plainRows);
    std::abort();
  }
  std::vector<TVKTSecurity*> securities;
  std::vector<const plain::TPriceFolder::TEntry*> entries;
  TMIVODatabase* db = TPriceDatabases::DefaultDatabase(false);
  for (int s = 0; s < kSecurities; ++s) {
    securities.push_back(db->FindSecurity(Key(SymbolOf(s)), kPeriodDaily));
    entries.push_back(Plain().Find(SymbolOf(s), 1));
    if (!securities.back() || !entries.back()) std::abort();
  }
  if (NewestOurs(securities, bars) != NewestPlain(entries, bars)) std::abort();

  std::vector<double> scanRatios, newestRatios, scanOurs, scanPeer, newestOurs, newestPeer;
  double ours = 0, plain = 0;
  for (auto _ : state) {
    for (int round = 0; round < Rounds(); ++round) {
      double o = 0, p = 0, no = 0, np = 0;
      for (int side = 0; side < 2; ++side) {
        const auto t = std::chrono::steady_clock::now();
        if ((side == 0) == (round % 2 == 0)) {
          if (ScanOurs() != firstRows) std::abort();
          o = Seconds(t);
          const auto u = std::chrono::steady_clock::now();
          benchmark::DoNotOptimize(NewestOurs(securities, bars));
          no = Seconds(u);
        } else {
          if (ScanPlain(bars) != firstRows) std::abort();
          p = Seconds(t);
          const auto u = std::chrono::steady_clock::now();
          benchmark::DoNotOptimize(NewestPlain(entries, bars));
          np = Seconds(u);
        }
      }
      scanRatios.push_back(o / p);
      newestRatios.push_back(no / np);
      scanOurs.push_back(o);
      scanPeer.push_back(p);
      newestOurs.push_back(no);
      newestPeer.push_back(np);
      ours += o;
      plain += p;
    }
    state.SetIterationTime(ours / Rounds());
  }
  state.counters["ours_ms"] = ours / Rounds() * 1e3;
  state.counters["plain_ms"] = plain / Rounds() * 1e3;
  state.counters["rows"] = firstRows;
  state.counters["reads_per_scan"] = static_cast<double>(after.first - before.first);
  state.counters["read_kib_per_scan"] = static_cast<double>(after.second - before.second) / 1024;
  std::printf("Summary: one scan of %d securities (%d bars each read, %d rows) makes %lld file reads of %.0f KiB in all\n",
              kSecurities, bars, firstRows, after.first - before.first,
              static_cast<double>(after.second - before.second) / 1024);
  PrintRatios("local scan / plain pread loop with the same tests", scanRatios, scanOurs, scanPeer, loadBefore);
  char what[96];
  std::snprintf(what, sizeof what, "newest-%d read through the contract / plain pread of those slots", bars);
  PrintRatios(what, newestRatios, newestOurs, newestPeer, loadBefore);
}
BENCHMARK(BM_LocalScanBesidePlainLoop)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete std::exchange(DataSlot(), nullptr);
  return 0;
}
