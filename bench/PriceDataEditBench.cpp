// The price-data editor on a 25,000-record daily security of the program's
// own format: the rows loaded from the security and saved back (built,
// checked, the old records kept, all written), beside the plain FillSeriesData
// and the write of the same records (DeleteAllRecords and AddRecords). The two
// run in interleaved rounds; the Summary gives ours / peer per round as
// minimum, median and maximum, and ours in seconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/SeriesData.h"
#include "database/MainDatabaseUnit.h"
#include "plugins/dataformat/MIVOIntDirectory.h"
#include "plugins/dataformat/MIVOIntFormat.h"
#include "setup/PriceDataEdit.h"

using namespace mivo;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kBars = 25000;
constexpr int kRounds = 7;

struct Setup {
  fs::path root;
  std::unique_ptr<TMIVOIntFormat> format;
  std::unique_ptr<TVKTDataDirectoryList> list;
  TVKTSecurity* security = nullptr;
  TInstData inst;
  std::vector<double> ours, peer;

  Setup() {
    char pattern[] = "/tmp/mivo-bench-pricedata-XXXXXX";
    root = mkdtemp(pattern);
    TVKTNewSecurityData d = DefaultNewSecurityData("BHP");
    d.Exchange = "ASX";
    d.Plural = "Stocks";
    d.Instrument = "Stock";
    d.Fields = {{"Open", 3}, {"High", 3}, {"Low", 3}, {"Close", 3}, {"Volume", 5}, {"Open Interest", 2}};
    for (const auto& f : d.Fields) inst.Fields.push_back({f.FieldName, f.FieldType});
    TVKTPriceDataRecordArray bars(kBars);
    double price = 20;
    for (int b = 0; b < kBars; ++b) {
      price += (b % 7 == 0 ? -0.3 : 0.1);
      bars[b] = {36526.0 + b, {price, price + 0.5, price - 0.5, price + 0.1, 1000.0 + b, 0}};
    }
    {
      TMIVOIntFormat f;
      TVKTDataDirectoryList l;
      if (f.AddNewSecurity((root / "pristine").string(), l, d, bars) != 0) std::abort();
    }
    format = std::make_unique<TMIVOIntFormat>();
  }
  // Every measurement starts from the same files: a write leaves the
  // database in another state than it found it.
  void Fresh() {
    list.reset();
    std::error_code ec;
    fs::remove_all(root / "work", ec);
    fs::copy(root / "pristine", root / "work", fs::copy_options::recursive);
    list = std::make_unique<TVKTDataDirectoryList>();
    format->LoadDirectories((root / "work").string(), *list, nullptr, nullptr);
    TVKTDataDirectory* dir = list->GetItem(0);
    security = dir->GetSecurity(dir->IndexOfSecurity("BHP", "ASX", 2, 0, ""));
    if (!security) std::abort();
    TSeriesData warm;
    security->FillSeriesData(warm);
  }
  ~Setup() {
    list.reset();
    format.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Setup& S() {
  static Setup s;
  return s;
}

double Ours() {
  Setup& s = S();
  s.Fresh();
  const auto start = Clock::now();
  TPriceDataEdit edit;
  edit.Load(*s.security, &s.inst);
  if (edit.RowCount() != kBars || !edit.Save(*s.security)) std::abort();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Peer() {
  Setup& s = S();
  s.Fresh();
  const auto start = Clock::now();
  TSeriesData series;
  s.security->FillSeriesData(series);
  TVKTPriceDataRecordArray records;
  records.reserve(kBars);
  // The security's own fields, as the editor writes them.
  const int fields = static_cast<int>(s.inst.Fields.size());
  series.WalkRecords([&](TDateTime date, const double* v, int n) {
    records.push_back({date, {v, v + std::min(n, fields)}});
  });
  s.security->DeleteAllRecords();
  s.security->AddRecords(records);
  if (static_cast<int>(records.size()) != kBars) std::abort();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_Rounds(benchmark::State& state) {
  for (auto _ : state) {
    Setup& s = S();
    for (int r = 0; r < kRounds; ++r) {
      if (r % 2) {
        s.peer.push_back(Peer());
        s.ours.push_back(Ours());
      } else {
        s.ours.push_back(Ours());
        s.peer.push_back(Peer());
      }
    }
    state.SetIterationTime(1);
  }
  Setup& s = S();
  std::vector<double> ratios;
  for (std::size_t i = 0; i < s.ours.size(); ++i) ratios.push_back(s.ours[i] / s.peer[i]);
  std::sort(ratios.begin(), ratios.end());
  for (std::size_t i = 0; i < s.ours.size(); ++i) std::printf("round %zu: ours %.3f s, peer %.3f s\n", i, s.ours[i], s.peer[i]);
  std::vector<double> ours = s.ours;
  std::sort(ours.begin(), ours.end());
  std::printf("Summary: editor load+save / FillSeriesData+write, 25,000 records: min %.2f median %.2f max %.2f; "
              "editor median %.3f s\n",
              ratios.front(), ratios[ratios.size() / 2], ratios.back(), ours[ours.size() / 2]);
}
BENCHMARK(BM_Rounds)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
