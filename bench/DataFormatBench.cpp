// A "MIVO Int" database of 2,000 securities with 2,500 daily bars each:
// written through AddNewSecurity, read back with FillSeriesData and with
// GetRecords. Counters give bars per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/SeriesData.h"
#include "plugins/dataformat/MIVOIntDirectory.h"
#include "plugins/dataformat/MIVOIntFormat.h"

using namespace mivo;

namespace {

constexpr int kSecurities = 2000;
constexpr int kBars = 2500;

namespace fs = std::filesystem;

std::string Symbol(int i) { return "S" + std::to_string(10000 + i); }

TVKTNewSecurityData NewData(int i) {
  TVKTNewSecurityData d = DefaultNewSecurityData(Symbol(i));
  d.Exchange = "NYSE";
  d.Plural = "Stocks";
  d.Instrument = "Stock";
  d.Fields = {{"Open", 3}, {"High", 3}, {"Low", 3}, {"Close", 3}, {"Volume", 5}, {"Open Interest", 2}};
  return d;
}

TVKTPriceDataRecordArray Bars(int i) {
  TVKTPriceDataRecordArray bars(kBars);
  double price = 20 + i % 50;
  for (int b = 0; b < kBars; ++b) {
    price += (b % 7 == 0 ? -0.3 : 0.1);
    bars[static_cast<std::size_t>(b)] = {36526.0 + b, {price, price + 0.5, price - 0.5, price + 0.1, 1000.0 + b, 0}};
  }
  return bars;
}

// The database folder, removed at exit.
struct Database {
  fs::path root;
  bool written = false;
  Database() {
    char pattern[] = "/tmp/mivo-bench-dataformat-XXXXXX";
    root = mkdtemp(pattern);
  }
  ~Database() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Database& Db() {
  static Database db;
  return db;
}

void Write(benchmark::State& state) {
  std::vector<TVKTPriceDataRecordArray> bars;
  for (int i = 0; i < kSecurities; ++i) bars.push_back(Bars(i));
  for (auto _ : state) {
    std::error_code ec;
    fs::remove_all(Db().root / "Daily", ec);
    TMIVOIntFormat format;
    TVKTDataDirectoryList list;
    for (int i = 0; i < kSecurities; ++i)
      if (format.AddNewSecurity(Db().root.string(), list, NewData(i), bars[static_cast<std::size_t>(i)]) != 0)
        state.SkipWithError("AddNewSecurity failed");
    list.Clear();  // closing writes the last cached pages
  }
  Db().written = true;
  state.counters["bars/s"] =
      benchmark::Counter(double(kSecurities) * kBars * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(Write)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

struct Opened {
  TMIVOIntFormat format;
  TVKTDataDirectoryList list;
  std::vector<TVKTSecurity*> securities;
  Opened() {
    format.LoadDirectories(Db().root.string(), list, nullptr, nullptr);
    TVKTDataDirectory* d = list.GetItem(0);
    for (int i = 0; d && i < kSecurities; ++i) {
      const int at = d->IndexOfSecurity(Symbol(i), "NYSE", 2, 0, "");
      if (at >= 0) securities.push_back(d->GetSecurity(at));
    }
  }
};

void ReadFillSeriesData(benchmark::State& state) {
  if (!Db().written) {
    state.SkipWithError("nothing written");
    return;
  }
  Opened db;
  TSeriesData series;
  std::int64_t bars = 0;
  for (auto _ : state) {
    for (TVKTSecurity* s : db.securities) bars += s->FillSeriesData(series);
    benchmark::DoNotOptimize(series.RecordCount());
  }
  if (bars != std::int64_t(kSecurities) * kBars * state.iterations()) state.SkipWithError("bars missing");
  state.counters["bars/s"] = benchmark::Counter(double(bars), benchmark::Counter::kIsRate);
}
BENCHMARK(ReadFillSeriesData)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void ReadGetRecords(benchmark::State& state) {
  if (!Db().written) {
    state.SkipWithError("nothing written");
    return;
  }
  Opened db;
  TVKTDataRecordArray records(kBars);
  std::int64_t bars = 0;
  for (auto _ : state) {
    for (TVKTSecurity* s : db.securities) bars += s->GetRecords(records);
    benchmark::DoNotOptimize(records.data());
  }
  state.counters["bars/s"] = benchmark::Counter(double(bars), benchmark::Counter::kIsRate);
}
BENCHMARK(ReadGetRecords)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The floor to compare with: the data file read front to back in 1 MiB
// blocks with the closing price picked out of each slot, no chains followed.
void RawFileScan(benchmark::State& state) {
  if (!Db().written) {
    state.SkipWithError("nothing written");
    return;
  }
  const std::string file = (Db().root / "Daily/Stocks/NYSE/mexdat.dat").string();
  std::vector<char> block(1 << 20);
  std::int64_t bars = 0;
  double sum = 0;
  for (auto _ : state) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    std::fseek(f, 64, SEEK_SET);
    std::size_t n;
    while ((n = std::fread(block.data(), 1, block.size(), f)) > 0)
      for (std::size_t at = 0; at + 64 <= n; at += 64) {
        double close;
        std::memcpy(&close, block.data() + at + 4 + 16 + 24, 8);
        sum += close;
        ++bars;
      }
    std::fclose(f);
  }
  benchmark::DoNotOptimize(sum);
  state.counters["bars/s"] = benchmark::Counter(double(bars), benchmark::Counter::kIsRate);
}
BENCHMARK(RawFileScan)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
