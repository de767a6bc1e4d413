// "MIVO Int" price data against the plain system calls on the same bytes.
//
// Write: AddNewSecurity of whole price histories into an empty database
// folder (one security of 20,000 or 2,000,000 bars, and 200 securities of
// 2,500 bars), beside one plain write() pass of the very bytes the two files
// end up holding, in 1 MiB calls, file made and closed. The folders exist on
// both sides.
// Update: 20 new bars for each of the 100 securities of a database of 100 x
// 200, 2,000 or 20,000 bars, through the open database: stored together
// (one write batch) beside one pwrite batch of the slots and entries and one
// fdatasync, and one AddRecords a security beside a pwrite batch and an
// fdatasync a security (more rounds: the disk's pace sways with other work).
// Read: FillSeriesData of each of the 100 securities of one directory
// (200, 2,000 or 20,000 bars each, written one after the other) beside
// read() of each security's run of slots, found in the index the peer reads
// itself (bench/PlainPriceFiles.h), with the close of each bar decoded into
// an array; both from the page cache. A further line per read case times
// the bare read() without decoding (ratio vs_bare_read_median).
//
// Another line per read case puts the same records into the same series from
// memory the way the read does (rows taken from the series' row appender,
// the values copied in): the price series' own cost, which the read pays too.
//
// The cases run in interleaved rounds (ours and the peer one after the other,
// the order swapped every round); the Summary lines give, per case, the ratio
// ours / peer of each round as minimum, median and maximum, and the machine's
// load (/proc/loadavg) before the first and after the last round.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/PlainPriceFiles.h"
#include "core/SeriesData.h"
#include "plugins/dataformat/MIVOIntDirectory.h"
#include "plugins/dataformat/MIVOIntFormat.h"

using namespace mivo;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 7;
// The reads and the updates are short, and their pace sways with other work
// on the machine (the updates' with the disk's): more rounds.
constexpr int kUpdateRounds = 21;
constexpr int kReadRounds = 21;

double LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double load = -1;
  in >> load;
  return load;
}
const double gLoadBefore = LoadAverage();

TVKTNewSecurityData NewData(int i) {
  TVKTNewSecurityData d = DefaultNewSecurityData("S" + std::to_string(10000 + i));
  d.Exchange = "NYSE";
  d.Plural = "Stocks";
  d.Instrument = "Stock";
  d.Fields = {{"Open", 3}, {"High", 3}, {"Low", 3}, {"Close", 3}, {"Volume", 5}, {"Open Interest", 2}};
  return d;
}

TVKTPriceDataRecordArray Bars(int i, int count) {
  TVKTPriceDataRecordArray bars(static_cast<std::size_t>(count));
  double price = 20 + i % 50;
  for (int b = 0; b < count; ++b) {
    price += (b % 7 == 0 ? -0.3 : 0.1);
    bars[static_cast<std::size_t>(b)] = {36526.0 + b, {price, price + 0.5, price - 0.5, price + 0.1, 1000.0 + b, 0}};
  }
  return bars;
}

struct TempRoot {
  fs::path root;
  TempRoot() {
    char pattern[] = "/tmp/mivo-bench-dataformat-XXXXXX";
    root = mkdtemp(pattern);
  }
  ~TempRoot() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};
TempRoot& Temp() {
  static TempRoot t;
  return t;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Seconds of each round, per case and side.
std::map<std::string, std::vector<double>>& Times() {
  static std::map<std::string, std::vector<double>> t;
  return t;
}

// Bars per round of each case.
std::map<std::string, double>& BarsOf() {
  static std::map<std::string, double> b;
  return b;
}

void Report(benchmark::State& state, const std::string& key, double seconds, double bars) {
  state.SetIterationTime(seconds);
  Times()[key].push_back(seconds);
  state.counters["ns/bar"] = seconds * 1e9 / bars;
}

// --- write -------------------------------------------------------------------

struct WriteCase {
  std::string name;
  int securities;
  int bars;
  std::vector<TVKTPriceDataRecordArray> data;
  fs::path folder;
  std::string fileBytes;  // what the two files hold, for the peer
  WriteCase(std::string n, int s, int b) : name(std::move(n)), securities(s), bars(b) {
    for (int i = 0; i < s; ++i) data.push_back(Bars(i, b));
    folder = Temp().root / ("write-" + name);
  }
  double Ours() {
    std::error_code ec;
    fs::remove_all(folder, ec);
    // The folders are there, as the peer's is: both time making files.
    fs::create_directories(folder / "Daily/Stocks/NYSE");
    const auto start = Clock::now();
    {
      TMIVOIntFormat format;
      TVKTDataDirectoryList list;
      for (int i = 0; i < securities; ++i)
        if (format.AddNewSecurity(folder.string(), list, NewData(i), data[static_cast<std::size_t>(i)]) != 0) std::abort();
      list.Clear();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (fileBytes.empty()) {
      const fs::path d = folder / "Daily/Stocks/NYSE";
      fileBytes = ReadAll(d / "mexdat.dat") + ReadAll(d / "mexdex.dat");
      if (fileBytes.size() < std::size_t(64) * securities * bars) std::abort();
    }
    return seconds;
  }
  double Peer() {
    const fs::path file = Temp().root / ("plain-" + name);
    std::error_code ec;
    fs::remove(file, ec);
    const auto start = Clock::now();
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (std::size_t at = 0; at < fileBytes.size();) {
      const std::size_t n = std::min<std::size_t>(1 << 20, fileBytes.size() - at);
      const ssize_t w = ::write(fd, fileBytes.data() + at, n);
      if (w <= 0) std::abort();
      at += static_cast<std::size_t>(w);
    }
    ::close(fd);
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
};

// --- update --------------------------------------------------------------------

// A data update: 20 new bars for each of the 100 securities of a database of
// 100 x Bars, through the open database the program keeps. Together (one
// write batch, as a download stores a file's prices) beside one pwrite batch
// of the same slots and entries and one fdatasync; each on its own (one
// AddRecords a security) beside a pwrite batch and an fdatasync a security.
// The peer's file holds what a plain program would keep: the slots of the
// database's data file and the entries behind them, in one file.
constexpr int kUpdateSecurities = 100;
constexpr int kUpdateBars = 20;

struct UpdateCase {
  std::string name;
  int bars;
  bool together;
  fs::path folder;
  std::unique_ptr<TMIVOIntFormat> format;
  std::unique_ptr<TVKTDataDirectoryList> list;
  std::vector<TVKTSecurity*> securities;
  TVKTDataDirectory* directory = nullptr;
  int done = 0;  // updates made so far
  fs::path plainFile;
  int plainFd = -1;
  std::int64_t plainEnd = 0;
  UpdateCase(std::string n, int b, bool t) : name(std::move(n)), bars(b), together(t) {
    std::string file = name;
    std::replace(file.begin(), file.end(), '/', '-');
    folder = Temp().root / ("update-" + file);
    plainFile = Temp().root / ("plain-update-" + file);
  }
  ~UpdateCase() {
    if (plainFd >= 0) ::close(plainFd);
  }
  void Prepare() {
    if (directory) return;
    {
      TMIVOIntFormat f;
      TVKTDataDirectoryList l;
      for (int i = 0; i < kUpdateSecurities; ++i)
        if (f.AddNewSecurity(folder.string(), l, NewData(i), Bars(i, bars)) != 0) std::abort();
    }
    format = std::make_unique<TMIVOIntFormat>();
    list = std::make_unique<TVKTDataDirectoryList>();
    format->LoadDirectories(folder.string(), *list, nullptr, nullptr);
    directory = list->GetItem(0);
    for (int i = 0; i < kUpdateSecurities; ++i) {
      TVKTSecurity* s = directory->GetSecurity(directory->IndexOfSecurity("S" + std::to_string(10000 + i), "NYSE", 2, 0, ""));
      if (!s) std::abort();
      securities.push_back(s);
    }
    const fs::path d = folder / "Daily/Stocks/NYSE";
    const std::string bytes = ReadAll(d / "mexdat.dat") + ReadAll(d / "mexdex.dat");
    plainFd = ::open(plainFile.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (plainFd < 0 || ::pwrite(plainFd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::fdatasync(plainFd);
    plainEnd = static_cast<std::int64_t>(bytes.size());
  }
  TVKTPriceDataRecordArray NewBars(int i) const {
    TVKTPriceDataRecordArray b = Bars(i, bars + (done + 1) * kUpdateBars);
    return TVKTPriceDataRecordArray(b.end() - kUpdateBars, b.end());
  }
  double Ours() {
    Prepare();
    std::vector<TVKTPriceDataRecordArray> news;
    for (int i = 0; i < kUpdateSecurities; ++i) news.push_back(NewBars(i));
    auto* batch = dynamic_cast<TVKTWriteBatch*>(directory);
    const auto start = Clock::now();
    if (together) batch->BeginWriteBatch();
    for (int i = 0; i < kUpdateSecurities; ++i) securities[static_cast<std::size_t>(i)]->AddRecords(news[static_cast<std::size_t>(i)]);
    if (together) batch->CommitWriteBatch("the prices");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ++done;
    if (securities.back()->GetRecordCount() != bars + done * kUpdateBars) std::abort();
    return seconds;
  }
  // The slots of a security's new bars at the end and its entry in place.
  double Peer() {
    Prepare();
    constexpr std::size_t kSlot = 64, kEntry = 48;
    std::vector<std::uint8_t> slots(kUpdateBars * kSlot);
    std::uint8_t entry[kEntry] = {};
    std::vector<TVKTPriceDataRecordArray> news;
    for (int i = 0; i < kUpdateSecurities; ++i) news.push_back(NewBars(i));
    const auto start = Clock::now();
    for (int i = 0; i < kUpdateSecurities; ++i) {
      const TVKTPriceDataRecordArray& b = news[static_cast<std::size_t>(i)];
      for (int k = 0; k < kUpdateBars; ++k) {
        std::uint8_t* slot = slots.data() + k * kSlot;
        std::memcpy(slot + 12, &b[static_cast<std::size_t>(k)].Date, 8);
        for (int v = 0; v < 4; ++v) std::memcpy(slot + 20 + 8 * v, &b[static_cast<std::size_t>(k)].Values[static_cast<std::size_t>(v)], 8);
      }
      if (::pwrite(plainFd, slots.data(), slots.size(), plainEnd) != static_cast<ssize_t>(slots.size())) std::abort();
      plainEnd += static_cast<std::int64_t>(slots.size());
      std::memcpy(entry + 28, &plainEnd, 8);
      if (::pwrite(plainFd, entry, kEntry, static_cast<std::int64_t>(i) * kEntry) != kEntry) std::abort();
      if (!together) ::fdatasync(plainFd);
    }
    if (together) ::fdatasync(plainFd);
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
};

// --- read --------------------------------------------------------------------

constexpr int kReadSecurities = 100;

struct ReadCase {
  std::string name;
  int bars;
  fs::path folder;
  std::unique_ptr<TMIVOIntFormat> format;
  std::unique_ptr<TVKTDataDirectoryList> list;
  std::vector<TVKTSecurity*> securities;
  TSeriesData series;
  plain::TPriceFolder plainFolder;
  std::vector<const plain::TPriceFolder::TEntry*> entries;
  std::vector<std::uint8_t> buffer;
  ReadCase(std::string n, int b) : name(std::move(n)), bars(b) { folder = Temp().root / ("read-" + name); }
  void Prepare() {
    if (!securities.empty()) return;
    {
      TMIVOIntFormat f;
      TVKTDataDirectoryList l;
      for (int i = 0; i < kReadSecurities; ++i)
        if (f.AddNewSecurity(folder.string(), l, NewData(i), Bars(i, bars)) != 0) std::abort();
    }
    format = std::make_unique<TMIVOIntFormat>();
    list = std::make_unique<TVKTDataDirectoryList>();
    format->LoadDirectories(folder.string(), *list, nullptr, nullptr);
    TVKTDataDirectory* d = list->GetItem(0);
    if (!plainFolder.Open((folder / "Daily/Stocks/NYSE").string() + "/")) std::abort();
    for (int i = 0; i < kReadSecurities; ++i) {
      const std::string symbol = "S" + std::to_string(10000 + i);
      securities.push_back(d->GetSecurity(d->IndexOfSecurity(symbol, "NYSE", 2, 0, "")));
      entries.push_back(plainFolder.Find(symbol, 0));
      if (!securities.back() || !entries.back()) std::abort();
      if (securities.back()->FillSeriesData(series) != bars) std::abort();  // warm
    }
  }
  double Ours() {
    Prepare();
    const auto start = Clock::now();
    for (TVKTSecurity* security : securities)
      if (security->FillSeriesData(series) != bars) std::abort();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (series.RecordCount() != bars) std::abort();
    return seconds;
  }
  // The price series' own share: the same records put in from memory.
  std::vector<double> dates, values;
  double Floor() {
    Prepare();
    if (dates.empty()) {
      securities.front()->FillSeriesData(series);
      for (int i = 0; i < series.PositionCount(); ++i)
        if (const TDataArray* r = series.Record(i)) {
          dates.push_back(r->DateTime);
          values.insert(values.end(), r->Values.begin(), r->Values.begin() + 6);
        }
    }
    const auto start = Clock::now();
    for (int s = 0; s < kReadSecurities; ++s) {
      // As FillSeriesData fills it: the rows' width and the range set first,
      // then each record's row taken from the appender and its values copied in.
      series.Clear();
      series.InitCompression(dcDaily, 1);
      series.SetIntraday(false);
      series.SetNotifyEnabled(false);
      series.SetDateRange(dates.front(), dates.front());
      series.SetRowWidth(6);
      series.SetDateRange(dates.front(), dates.back());
      {
        TSeriesRowAppender rows(series, 6);
        for (std::size_t i = 0; i < dates.size(); ++i)
          if (double* row = rows.Row(dates[i])) std::memcpy(row, values.data() + 6 * i, 6 * sizeof(double));
      }
      series.NotifyRecordsAdded();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (series.RecordCount() != bars) std::abort();
    return seconds;
  }
  // read() of the slots and, unless Bare, the close of each bar decoded.
  std::vector<double> closes;
  double PlainRead(bool Bare) {
    Prepare();
    const auto start = Clock::now();
    std::size_t total = 0, decoded = 0;
    for (const auto* e : entries) {
      const std::size_t n = plainFolder.ReadAll(*e, buffer);
      total += n;
      if (!Bare) decoded += plainFolder.DecodeCloses(buffer, n, closes);
      benchmark::DoNotOptimize(closes.data());
    }
    benchmark::DoNotOptimize(buffer.data());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (total < std::size_t(64) * bars * kReadSecurities) std::abort();
    if (!Bare && decoded != std::size_t(bars) * kReadSecurities) std::abort();
    return seconds;
  }
  double Peer() { return PlainRead(false); }
  double Bare() { return PlainRead(true); }
};

std::vector<std::unique_ptr<WriteCase>>& WriteCases() {
  static std::vector<std::unique_ptr<WriteCase>> c;
  return c;
}
std::vector<std::unique_ptr<UpdateCase>>& UpdateCases() {
  static std::vector<std::unique_ptr<UpdateCase>> c;
  return c;
}
std::vector<std::unique_ptr<ReadCase>>& ReadCases() {
  static std::vector<std::unique_ptr<ReadCase>> c;
  return c;
}

void RegisterFloor(const std::string& goal, std::vector<std::unique_ptr<ReadCase>>& cases, int round) {
  for (auto& c : cases) {
    ReadCase* p = c.get();
    for (const bool bare : {false, true}) {
      const std::string key = goal + "/" + p->name + (bare ? "/bare" : "/series");
      benchmark::RegisterBenchmark((key + "/round:" + std::to_string(round)).c_str(),
                                   [p, key, bare](benchmark::State& state) {
                                     for (auto _ : state) Report(state, key, bare ? p->Bare() : p->Floor(), p->bars);
                                   })
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
}

template <typename Case>
void RegisterRounds(const std::string& goal, std::vector<std::unique_ptr<Case>>& cases, int round, double barsOf(const Case&)) {
  for (auto& c : cases) {
    Case* p = c.get();
    const bool oursFirst = round % 2 == 0;
    for (int side = 0; side < 2; ++side) {
      const bool ours = (side == 0) == oursFirst;
      const std::string key = goal + "/" + p->name + (ours ? "/ours" : "/peer");
      benchmark::RegisterBenchmark((key + "/round:" + std::to_string(round)).c_str(),
                                   [p, ours, key, barsOf](benchmark::State& state) {
                                     for (auto _ : state) Report(state, key, ours ? p->Ours() : p->Peer(), barsOf(*p));
                                   })
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
}

void Summary(benchmark::State& state, const std::string& key) {
  for (auto _ : state) {
  }
  const auto& ours = Times()[key + "/ours"];
  const auto& peer = Times()[key + "/peer"];
  std::vector<double> ratios;
  for (std::size_t i = 0; i < std::min(ours.size(), peer.size()); ++i) ratios.push_back(ours[i] / peer[i]);
  if (ratios.empty()) {
    state.SkipWithError("no rounds ran");
    return;
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["rounds"] = static_cast<double>(ratios.size());
  state.counters["ratio_min"] = ratios.front();
  state.counters["ratio_median"] = ratios[ratios.size() / 2];
  state.counters["ratio_max"] = ratios.back();
  // Read cases: the series' own share and what is left for the plug-in.
  const auto& floor = Times()[key + "/series"];
  if (floor.size() == ratios.size() && !floor.empty()) {
    std::vector<double> series, plugin;
    for (std::size_t i = 0; i < floor.size(); ++i) {
      series.push_back(floor[i] / peer[i]);
      plugin.push_back((ours[i] - floor[i]) / peer[i]);
    }
    std::sort(series.begin(), series.end());
    std::sort(plugin.begin(), plugin.end());
    state.counters["series_only_median"] = series[series.size() / 2];
    state.counters["without_series_min"] = plugin.front();
    state.counters["without_series_median"] = plugin[plugin.size() / 2];
    state.counters["without_series_max"] = plugin.back();
  }
  const auto& bare = Times()[key + "/bare"];
  if (bare.size() == ratios.size() && !bare.empty()) {
    std::vector<double> vsBare;
    for (std::size_t i = 0; i < bare.size(); ++i) vsBare.push_back(ours[i] / bare[i]);
    std::sort(vsBare.begin(), vsBare.end());
    state.counters["vs_bare_read_median"] = vsBare[vsBare.size() / 2];
  }
  if (const double bars = BarsOf()[key]; bars > 0) {
    std::vector<double> perBar(ours);
    std::sort(perBar.begin(), perBar.end());
    state.counters["ours_ns_per_bar_median"] = perBar[perBar.size() / 2] * 1e9 / bars;
  }
  state.counters["load_before"] = gLoadBefore;
  state.counters["load_after"] = LoadAverage();
}

double WriteBars(const WriteCase& c) { return double(c.securities) * c.bars; }
double UpdateBars(const UpdateCase&) { return double(kUpdateSecurities) * kUpdateBars; }
double ReadBars(const ReadCase& c) { return double(c.bars) * kReadSecurities; }

const bool gRegistered = [] {
  WriteCases().push_back(std::make_unique<WriteCase>("1x20000", 1, 20000));
  WriteCases().push_back(std::make_unique<WriteCase>("200x2500", 200, 2500));
  WriteCases().push_back(std::make_unique<WriteCase>("1x2000000", 1, 2000000));
  for (const bool together : {true, false})
    for (const int bars : {200, 2000, 20000})
      UpdateCases().push_back(std::make_unique<UpdateCase>(
          std::string(together ? "together" : "each") + "/100x" + std::to_string(bars), bars, together));
  ReadCases().push_back(std::make_unique<ReadCase>("100x200", 200));
  ReadCases().push_back(std::make_unique<ReadCase>("100x2000", 2000));
  ReadCases().push_back(std::make_unique<ReadCase>("100x20000", 20000));
  for (int round = 0; round < kRounds; ++round) {
    RegisterRounds<WriteCase>("Write", WriteCases(), round, &WriteBars);
  }
  for (int round = 0; round < kReadRounds; ++round) {
    RegisterRounds<ReadCase>("FillSeriesData", ReadCases(), round, &ReadBars);
    RegisterFloor("FillSeriesData", ReadCases(), round);
  }
  for (int round = 0; round < kUpdateRounds; ++round) RegisterRounds<UpdateCase>("Update", UpdateCases(), round, &UpdateBars);
  for (auto& c : WriteCases()) {
    const std::string key = "Write/" + c->name;
    benchmark::RegisterBenchmark(("Summary/" + key + "/vs_plain_write").c_str(),
                                 [key](benchmark::State& s) { Summary(s, key); })
        ->Iterations(1);
  }
  for (auto& c : UpdateCases()) {
    const std::string key = "Update/" + c->name;
    benchmark::RegisterBenchmark(("Summary/" + key + (c->together ? "/vs_one_pwrite_batch_one_fdatasync" : "/vs_pwrite_and_fdatasync_a_security")).c_str(),
                                 [key](benchmark::State& s) { Summary(s, key); })
        ->Iterations(1);
  }
  for (auto& c : ReadCases()) {
    const std::string key = "FillSeriesData/" + c->name;
    BarsOf()[key] = ReadBars(*c);
    benchmark::RegisterBenchmark(("Summary/" + key + "/vs_plain_read_decoding").c_str(),
                                 [key](benchmark::State& s) { Summary(s, key); })
        ->Iterations(1);
  }
  return true;
}();

}  // namespace
