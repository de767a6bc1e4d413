// Price-series compression and cursor walks over a million one-minute bars,
// beside one plain pass over the same bars in a plain array.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "base/DateTime.h"
#include "core/SeriesData.h"

using namespace mivo;

namespace {

constexpr int kBars = 1'000'000;

// kBars one-minute bars, 390 a weekday from 10:00, stored intraday.
std::unique_ptr<TSeriesData> MinuteBars() {
  auto s = std::make_unique<TSeriesData>(dcMinute, 1);
  s->SetIntraday(true);
  s->AddFieldNames({"Open", "High", "Low", "Close", "Volume", "Open Interest"});
  TValueArray v(6);
  TDateTime day = EncodeDate(2000, 1, 3);
  int made = 0;
  double price = 20;
  while (made < kBars) {
    if (DayOfWeek(day) != 1 && DayOfWeek(day) != 7) {
      for (int m = 0; m < 390 && made < kBars; ++m, ++made) {
        price += (made % 7 == 0 ? -0.03 : 0.01);
        v = {price, price + 0.05, price - 0.05, price + 0.01, 100.0 + made % 50, 0};
        s->AddValues(v, day + (600 + m) / 1440.0);
      }
    }
    day += 1;
  }
  return s;
}

TSeriesData& Shared() {
  static std::unique_ptr<TSeriesData> s = [] {
    auto p = MinuteBars();
    p->SetCompression(dcMonthly, 1);  // keeps the minute bars as the base copy
    return p;
  }();
  return *s;
}

void Compress(benchmark::State& state, TDataCompression target) {
  TSeriesData& s = Shared();
  const TDataCompression other = target == dcDaily ? dcWeekly : dcDaily;
  int barsOut = 0;
  for (auto _ : state) {
    s.SetCompression(target, 1);
    barsOut = s.RecordCount();
    benchmark::DoNotOptimize(barsOut);
    state.PauseTiming();
    s.SetCompression(other, 1);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBars);
  state.counters["bars_out"] = barsOut;
}

void BM_CompressMinuteToDaily(benchmark::State& state) { Compress(state, dcDaily); }
void BM_CompressMinuteToWeekly(benchmark::State& state) { Compress(state, dcWeekly); }

// The first change of period also sets the filled data aside as the base copy.
void BM_FirstCompressionToDaily(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto s = MinuteBars();
    state.ResumeTiming();
    s->SetCompression(dcDaily, 1);
    benchmark::DoNotOptimize(s->RecordCount());
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBars);
}

// Back at the filled period the records are copied back from the base copy.
void BM_BackToMinuteBars(benchmark::State& state) {
  TSeriesData& s = Shared();
  for (auto _ : state) {
    s.SetCompression(dcMinute, 1);
    benchmark::DoNotOptimize(s.RecordCount());
    state.PauseTiming();
    s.SetCompression(dcDaily, 1);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBars);
}

// The reference: one plain pass over the same bars held as plain records
// in one array, building the daily bars (open, high, low, close, volume).
const TMIVOPriceDataRecordArray& PlainBars() {
  static const TMIVOPriceDataRecordArray bars = [] {
    TMIVOPriceDataRecordArray out;
    out.reserve(kBars);
    std::unique_ptr<TSeriesData> s = MinuteBars();
    for (s->First(); !s->Eof(); s->Next()) {
      TMIVOPriceDataRecord r{};
      r.Date = s->CurrentDate();
      r.Open = s->GetValue(0);
      r.High = s->GetValue(1);
      r.Low = s->GetValue(2);
      r.Close = s->GetValue(3);
      r.Volume = static_cast<std::int64_t>(s->GetValue(4));
      out.push_back(r);
    }
    return out;
  }();
  return bars;
}

void PlainPass(const TMIVOPriceDataRecordArray& bars, TMIVOPriceDataRecordArray& daily) {
  daily.clear();
  double day = -1;
  for (const TMIVOPriceDataRecord& r : bars) {
    const double d = std::trunc(r.Date);
    if (d != day) {
      day = d;
      daily.push_back(r);
      daily.back().Date = d;
      continue;
    }
    TMIVOPriceDataRecord& bar = daily.back();
    if (r.High > bar.High) bar.High = r.High;
    if (r.Low < bar.Low) bar.Low = r.Low;
    bar.Close = r.Close;
    bar.Volume += r.Volume;
  }
  benchmark::DoNotOptimize(daily.data());
}

void BM_PlainPassMinuteToDaily(benchmark::State& state) {
  const TMIVOPriceDataRecordArray& bars = PlainBars();
  TMIVOPriceDataRecordArray daily;
  for (auto _ : state) PlainPass(bars, daily);
  state.SetItemsProcessed(state.iterations() * kBars);
  state.counters["bars_out"] = static_cast<double>(daily.size());
}

// The compression and the plain pass in turns, so both see the same load on
// a shared machine: the ratio is the figure to read.
void BM_Side_CompressVsPlainPass(benchmark::State& state) {
  TSeriesData& s = Shared();
  const TMIVOPriceDataRecordArray& bars = PlainBars();
  TMIVOPriceDataRecordArray daily;
  double compress = 0, plain = 0;
  auto seconds = [](auto&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // The fastest turn of each side too: on a busy machine the sums take in
  // whatever else ran meanwhile, the fastest turns mostly do not.
  double bestCompress = 1e9, bestPlain = 1e9;
  for (auto _ : state) {
    s.SetCompression(dcWeekly, 1);
    const double c = seconds([&] { s.SetCompression(dcDaily, 1); });
    const double p = seconds([&] { PlainPass(bars, daily); });
    compress += c;
    plain += p;
    bestCompress = std::min(bestCompress, c);
    bestPlain = std::min(bestPlain, p);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["compress_ms"] = compress / n * 1e3;
  state.counters["plain_ms"] = plain / n * 1e3;
  state.counters["compress_per_plain"] = compress / plain;
  state.counters["fastest_compress_per_plain"] = bestCompress / bestPlain;
}

void BM_CursorWalk(benchmark::State& state) {
  static std::unique_ptr<TSeriesData> s = MinuteBars();
  for (auto _ : state) {
    double sum = 0;
    for (s->First(); !s->Eof(); s->Next()) sum += s->GetValue(3);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kBars);
}

}  // namespace

BENCHMARK(BM_CompressMinuteToDaily)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPassMinuteToDaily)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Side_CompressVsPlainPass)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_CompressMinuteToWeekly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstCompressionToDaily)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BackToMinuteBars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorWalk)->Unit(benchmark::kMillisecond);
