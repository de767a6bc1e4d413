// A 2,000-quote list over a price database of 2,000 securities (250 daily
// bars each, "MIVO Int"), opened the way the watch-list window opens it:
// the document read (LoadFromFile), every quote given its security and its
// newest records (RefreshAllWithProgress) and the grid rows built with their
// 37 texts (RebuildTree). Beside it, in the same run, the plain loop the
// work comes down to: for each security, find it in the database and read
// its seven newest records through the data-format contract.
//
// The two cases run in interleaved rounds (ours, then the loop, the order
// swapped every round); the Summary line gives the ratio ours / loop of each
// round as minimum, median and maximum.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ObjectFilers.h"
#include "plugins/dataformat/MIVOIntFormat.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/StringTreeHeadersUnit.h"
#include "watchlists/forms/WatchListForm.h"

using namespace mivo;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSecurities = 2000;
constexpr int kBars = 250;
constexpr int kRounds = 7;

std::string Code(int i) { return "W" + std::to_string(10000 + i); }

struct TSetup {
  fs::path root;
  std::unique_ptr<QApplication> app;
  TMIVOIntFormat format;
  TMIVODatabase* db = nullptr;
  std::string list;
  std::vector<TSymbolRec> records;

  TSetup() {
    char pattern[] = "/tmp/mivo-bench-watchlist-XXXXXX";
    root = mkdtemp(pattern);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    static int argc = 1;
    static char name[] = "bench_watchlists";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
    ResetStringTreeHeaders((root / "program").string() + "/");
    fs::create_directories(root / "program");
    const std::string location = (root / "Data").string() + "/";
    TVKTDataDirectoryList written;
    for (int i = 0; i < kSecurities; ++i) {
      TVKTNewSecurityData d = DefaultNewSecurityData(Code(i));
      d.Exchange = "ASX";
      d.Plural = "Stocks";
      d.Instrument = "Stock";
      d.Occurrence = 1;
      d.Fields = {{"Open", 3}, {"High", 3}, {"Low", 3}, {"Close", 3}, {"Volume", 5}, {"Open Interest", 2}};
      TVKTPriceDataRecordArray bars(kBars);
      double price = 10 + i % 40;
      for (int b = 0; b < kBars; ++b) {
        price += b % 5 == 0 ? -0.2 : 0.1;
        bars[static_cast<std::size_t>(b)] = {45000.0 + b, {price, price + 0.5, price - 0.5, price + 0.1, 1000.0 + b, 0}};
      }
      if (format.AddNewSecurity(location, written, d, bars) != 0) std::abort();
      TSymbolRec r;
      r.Symbol = Code(i);
      r.Exchange = "ASX";
      r.Occurrence = 1;
      records.push_back(r);
    }
    for (int i = written.Count() - 1; i >= 0; --i) written.GetItem(i)->Close();
    auto database = std::make_unique<TMIVODatabase>();
    database->FormatName = "MIVO Int";
    database->Location = location;
    database->Include = {"Stock"};
    database->SetDataFormat(&format);
    database->SetFormatSettings(format.CreateExtendedSettings());
    TGlobalFunctions::AdoptDefaultDatabase(std::move(database));
    db = TGlobalFunctions::CurrentDefaultDatabase();
    if (db->GetDirectories()->Count() == 0) std::abort();

    // The list: 20 groups of 100 quotes.
    TObjectFiler f;
    f.SetFileType("Quote List");
    f.SetVersion(1.0);
    f.GetObject("FileDesc")->WriteString("Description", "Bench");
    TObjectFilerObject* items = f.GetObject("WatchList")->GetObject("ItemList");
    for (int i = 0; i < kSecurities; ++i) {
      const int group = 1 + i / 100;
      if (i % 100 == 0) {
        auto h = std::make_unique<TObjectFilerObject>("Item");
        h->WriteString("Symbol", "Group " + std::to_string(group));
        h->WriteString("Exchange", "");
        h->WriteInteger("Occurrence", 1);
        h->WriteInteger("Group", -group);
        items->Objects().Add(std::move(h));
      }
      auto item = std::make_unique<TObjectFilerObject>("Item");
      item->WriteString("Exchange", "ASX");
      item->WriteString("Symbol", Code(i));
      item->WriteInteger("Occurrence", 1);
      item->WriteInteger("Group", group);
      item->WriteString("Notes", "");
      items->Objects().Add(std::move(item));
    }
    list = (root / "program" / "Bench.mql").string();
    f.SaveToFile(list);
  }
  ~TSetup() {
    TGlobalFunctions::ResetDefaultDatabase();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};
TSetup& Setup() {
  static TSetup s;
  return s;
}

double Ours() {
  TSetup& s = Setup();
  TfrmWatchList window;
  const auto start = Clock::now();
  if (!window.WatchList->LoadFromFile(s.list)) std::abort();
  window.RefreshAllWithProgress();  // ends with RebuildTree
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (window.WatchList->QuoteCount() != kSecurities || window.Model->GroupCount() != 20) std::abort();
  const TWatchListQuote* last = window.WatchList->Groups.GetItem(19)->Quotes.GetItem(99);
  if (!last->Security || last->Records.size() != 7) std::abort();
  return seconds;
}

double Loop() {
  TSetup& s = Setup();
  const auto start = Clock::now();
  double sum = 0;
  TVKTDataRecordArray records(7);
  for (const TSymbolRec& r : s.records) {
    TVKTSecurity* security = s.db->FindSecurity(r, kPeriodDaily);
    if (!security) std::abort();
    int count = 0;
    security->GetRecordsUpTo(records, 6, security->GetLastDate(), count);
    sum += records[static_cast<std::size_t>(count - 1)].Close;
  }
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<double>& Ratios() {
  static std::vector<double> r;
  return r;
}

void BM_WatchListOpen(benchmark::State& state) {
  Setup();
  Ours();  // warm: directories open, page cache filled
  Loop();
  for (auto _ : state) {
    double ours = 0, loop = 0;
    for (int round = 0; round < kRounds; ++round) {
      double o = 0, l = 0;
      if (round % 2 == 0) {
        o = Ours();
        l = Loop();
      } else {
        l = Loop();
        o = Ours();
      }
      ours += o;
      loop += l;
      Ratios().push_back(o / l);
    }
    state.SetIterationTime(ours / kRounds);
    state.counters["loop_ms"] = loop / kRounds * 1e3;
    state.counters["ours_ms"] = ours / kRounds * 1e3;
  }
  std::vector<double> r = Ratios();
  std::sort(r.begin(), r.end());
  std::printf("Summary: watch-list open / plain 7-record loop over %d securities: min %.2f median %.2f max %.2f "
              "(goal at most 2)\n",
              kSecurities, r.front(), r[r.size() / 2], r.back());
}
BENCHMARK(BM_WatchListOpen)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
