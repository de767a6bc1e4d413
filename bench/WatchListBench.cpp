// Quote lists of 2,000 and 5,000 quotes, each over a price directory of as
// many securities (250 daily bars each, "MIVO Int"), opened the way the
// watch-list window opens one: the document read (LoadFromFile), every
// quote given its security and its newest records (RefreshAllWithProgress)
// and the grid rows built with their texts (RebuildTree). Beside it the
// plain file loop: each quote's entry looked up in a hash of the index read
// straight from "mexdex.dat", and its seven newest slots read with one
// pread (bench/PlainPriceFiles.h); it builds no row texts.
//
// Rounds interleave ours and the loop at both sizes (the order swapped
// every round); the Summary lines give ours / loop per round, and the growth
// from 2,000 to 5,000 quotes of each side, as minimum, median and maximum,
// with the machine's load.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/PlainPriceFiles.h"
#include "core/ObjectFilers.h"
#include "plugins/dataformat/MIVOIntFormat.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/StringTreeHeadersUnit.h"
#include "watchlists/forms/WatchListForm.h"
#include "database/DatabaseInstallation.h"
#include "shell/SecurityServices.h"

using namespace mivo;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSmall = 2000;
constexpr int kLarge = 5000;
constexpr int kBars = 250;
constexpr int kRounds = 9;

double LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double load = -1;
  in >> load;
  return load;
}

std::string Code(int i) { return "W" + std::to_string(10000 + i); }

// One list and its directory: the exchange tells them apart.
struct TCase {
  int quotes;
  std::string exchange;
  std::string list;
  std::vector<std::string> symbols;
  plain::TPriceFolder folder;
};

struct TSetup {
  fs::path root;
  std::unique_ptr<QApplication> app;
  TMIVOIntFormat format;
  TMIVODatabase* db = nullptr;
  TCase cases[2] = {{kSmall, "ASX", {}, {}, {}}, {kLarge, "NYSE", {}, {}, {}}};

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
    for (TCase& c : cases) {
      TVKTDataDirectoryList written;
      for (int i = 0; i < c.quotes; ++i) {
        TVKTNewSecurityData d = DefaultNewSecurityData(Code(i));
        d.Exchange = c.exchange;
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
        c.symbols.push_back(Code(i));
      }
      for (int i = written.Count() - 1; i >= 0; --i) written.GetItem(i)->Close();
      if (!c.folder.Open(location + "Daily/Stocks/" + c.exchange + "/") || c.folder.EntryCount() != static_cast<std::size_t>(c.quotes))
        std::abort();
      // The list: groups of 100 quotes.
      TObjectFiler f;
      f.SetFileType("Quote List");
      f.SetVersion(1.0);
      f.GetObject("FileDesc")->WriteString("Description", "Bench");
      TObjectFilerObject* items = f.GetObject("WatchList")->GetObject("ItemList");
      for (int i = 0; i < c.quotes; ++i) {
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
        item->WriteString("Exchange", c.exchange);
        item->WriteString("Symbol", Code(i));
        item->WriteInteger("Occurrence", 1);
        item->WriteInteger("Group", group);
        item->WriteString("Notes", "");
        items->Objects().Add(std::move(item));
      }
      c.list = (root / "program" / ("Bench" + std::to_string(c.quotes) + ".mql")).string();
      f.SaveToFile(c.list);
    }
    auto database = std::make_unique<TMIVODatabase>();
    database->FormatName = "MIVO Int";
    database->Location = location;
    database->Include = {"Stock"};
    database->SetDataFormat(&format);
    database->SetFormatSettings(format.CreateExtendedSettings());
    // The stores and the quotes' services as the program installs them.
    InstallDatabases();
    InstallSecurityServices();
    TGlobalFunctions::AdoptDefaultDatabase(std::move(database));
    db = TGlobalFunctions::CurrentDefaultDatabase();
    if (db->GetDirectories()->Count() != 2) std::abort();
  }
  // The database goes while the format and the application it uses are still there.
  ~TSetup() {
    TGlobalFunctions::ResetDefaultDatabase();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};
// Made on first use and freed by main, before the libraries' own statics
// (the default database's holder among them) go.
TSetup*& SetupSlot() {
  static TSetup* s = nullptr;
  return s;
}
TSetup& Setup() {
  if (!SetupSlot()) SetupSlot() = new TSetup();
  return *SetupSlot();
}

double Ours(const TCase& c) {
  TfrmWatchList window;
  const auto start = Clock::now();
  if (!window.WatchList->LoadFromFile(c.list)) std::abort();
  window.RefreshAllWithProgress();  // ends with RebuildTree
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const int groups = c.quotes / 100;
  if (window.WatchList->QuoteCount() != c.quotes || window.Model->GroupCount() != groups) std::abort();
  const TWatchListQuote* last = window.WatchList->Groups.GetItem(groups - 1)->Quotes.GetItem(99);
  if (!last->Security || last->Records.size() != 7) std::abort();
  return seconds;
}

double Loop(TCase& c) {
  const auto start = Clock::now();
  double sum = 0;
  std::vector<double> high, close;
  for (const std::string& symbol : c.symbols) {
    const plain::TPriceFolder::TEntry* e = c.folder.Find(symbol, 1);
    if (!e || c.folder.Newest(*e, 7, high, close) != 7) std::abort();
    sum += close.back();
  }
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct TStats {
  double min, median, max;
};
TStats Stats(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

void BM_WatchListOpen(benchmark::State& state) {
  TSetup& s = Setup();
  const double loadBefore = LoadAverage();
  for (TCase& c : s.cases) {  // warm: directories open, page cache filled
    Ours(c);
    Loop(c);
  }
  std::vector<double> ratio[2], ours[2], loop[2];
  for (auto _ : state) {
    double total = 0;
    for (int round = 0; round < kRounds; ++round) {
      for (int k = 0; k < 2; ++k) {
        TCase& c = s.cases[round % 2 == 0 ? k : 1 - k];
        const int at = &c == &s.cases[0] ? 0 : 1;
        double o = 0, l = 0;
        if (round % 2 == 0) {
          o = Ours(c);
          l = Loop(c);
        } else {
          l = Loop(c);
          o = Ours(c);
        }
        ours[at].push_back(o);
        loop[at].push_back(l);
        ratio[at].push_back(o / l);
        total += o;
      }
    }
    state.SetIterationTime(total / kRounds);
  }
  const double loadAfter = LoadAverage();
  for (int at = 0; at < 2; ++at) {
    const TStats r = Stats(ratio[at]), o = Stats(ours[at]), l = Stats(loop[at]);
    std::printf("Summary: watch-list open of %d quotes / plain file loop: min %.2f median %.2f max %.2f "
                "(ours %.1f ms, loop %.2f ms median; load %.1f before, %.1f after; goal at most 10 for 5,000)\n",
                s.cases[at].quotes, r.min, r.median, r.max, o.median * 1e3, l.median * 1e3, loadBefore, loadAfter);
    state.counters["ours_ms_" + std::to_string(s.cases[at].quotes)] = o.median * 1e3;
    state.counters["loop_ms_" + std::to_string(s.cases[at].quotes)] = l.median * 1e3;
  }
  std::vector<double> oursGrowth, loopGrowth;
  for (std::size_t i = 0; i < ours[0].size(); ++i) {
    oursGrowth.push_back(ours[1][i] / ours[0][i]);
    loopGrowth.push_back(loop[1][i] / loop[0][i]);
  }
  const TStats og = Stats(oursGrowth), lg = Stats(loopGrowth);
  const double quotes = static_cast<double>(kLarge) / kSmall;
  std::printf("Summary: growth from %d to %d quotes (%.1fx): ours min %.2f median %.2f max %.2f, loop median %.2f; "
              "ours' growth / the quotes' growth %.2f (goal at most 1.2)\n",
              kSmall, kLarge, quotes, og.min, og.median, og.max, lg.median, og.median / quotes);
}
BENCHMARK(BM_WatchListOpen)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete std::exchange(SetupSlot(), nullptr);
  return 0;
}
