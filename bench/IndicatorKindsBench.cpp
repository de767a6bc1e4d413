// MACD, RSI, stochastic, ATR, OBV and DMI over 1,000,000 daily bars: our
// indicator kinds beside Tulip Indicators in the same run.
//
// Both sides start from the same price records. Ours: the kind's whole
// calculation, from the records to the plot values in their day slots and
// the signal bits of every day. Tulip: the inputs it reads copied out of the
// records, then its routines into arrays allocated beforehand (for DMI its
// directional indicators and its ADX). The "_kernel" rows give Tulip its
// inputs ready-made, for reference. Before Tulip is timed, its values are
// checked against ours. The ratio to report is ours / Tulip.
#include <benchmark/benchmark.h>

#include <functional>
#include <random>
#include <vector>

#include "bench/IndicatorBenchSupport.h"
#include "indicators/IndicatorKinds.h"

extern "C" {
int ti_macd(int size, const double* const* inputs, const double* options, double* const* outputs);
int ti_rsi(int size, const double* const* inputs, const double* options, double* const* outputs);
int ti_stoch(int size, const double* const* inputs, const double* options, double* const* outputs);
int ti_atr(int size, const double* const* inputs, const double* options, double* const* outputs);
int ti_obv(int size, const double* const* inputs, const double* options, double* const* outputs);
int ti_di(int size, const double* const* inputs, const double* options, double* const* outputs);
int ti_adx(int size, const double* const* inputs, const double* options, double* const* outputs);
int ti_ema(int size, const double* const* inputs, const double* options, double* const* outputs);
int ti_rsi_start(const double* options);
int ti_stoch_start(const double* options);
int ti_atr_start(const double* options);
int ti_obv_start(const double* options);
int ti_di_start(const double* options);
int ti_adx_start(const double* options);
}

namespace mivo {
namespace {

constexpr int kBars = kIndicatorBenchBars;

// Bars with a spread and a volume of their own.
const TMIVOPriceDataRecordArray& Records() {
  static const TMIVOPriceDataRecordArray records = [] {
    std::uniform_real_distribution<double> spread(0.1, 1.5);
    std::uniform_int_distribution<std::int64_t> volume(1000, 100000);
    return MakeDailyBars([&](std::mt19937& rng, TDateTime day, double open, double price) -> TMIVOPriceDataRecord {
      const double high = std::max(open, price) + spread(rng);
      const double low = std::max(0.5, std::min(open, price) - spread(rng));
      return {day, open, high, low, price, 0, 0, volume(rng), 0};
    });
  }();
  return records;
}

void RunOurs(benchmark::State& state, TIndicator& indicator) { RunIndicatorBench(state, indicator, Records()); }

// The same bars as a chart's series data, made once.
TSeriesData& Series() {
  static const std::unique_ptr<TSeriesData> data = MakeSeriesData(Records());
  return *data;
}
void RunOursOnSeries(benchmark::State& state, TIndicator& indicator) { RunSeriesBench(state, indicator, Series()); }

void BM_Ours_MACD_12_26_9(benchmark::State& s) {
  TIMACDLine k;
  RunOurs(s, k);
}
void BM_Ours_RSI_14(benchmark::State& s) {
  TIRSI k;
  RunOurs(s, k);
}
void SetStochastic14_3_3(TIStochastic& k) {
  k.Parameters.Find("%K Periods")->Value = 14;
  k.Parameters.Find("%K Smoothing")->Value = 3;
  k.Parameters.Find("%D Periods")->Value = 3;
}
void BM_Ours_Stochastic_14_3_3(benchmark::State& s) {
  TIStochastic k;
  SetStochastic14_3_3(k);
  RunOurs(s, k);
}
void BM_Ours_ATR_14(benchmark::State& s) {
  TIVolatility k;
  RunOurs(s, k);
}
void BM_Ours_OBV(benchmark::State& s) {
  TIOnBalanceVolume k;
  RunOurs(s, k);
}
void BM_Ours_DMI_14(benchmark::State& s) {
  TIDMI k;
  RunOurs(s, k);
}

// The same kinds without their signals: what the plots alone cost.
template <typename T>
void OursPlotsOnly(benchmark::State& s, std::function<void(T&)> Setup = {}) {
  T k;
  if (Setup) Setup(k);
  k.Signals.Signals.Clear();
  RunOurs(s, k);
}
void BM_Ours_MACD_12_26_9_plots(benchmark::State& s) { OursPlotsOnly<TIMACDLine>(s); }
void BM_Ours_RSI_14_plots(benchmark::State& s) { OursPlotsOnly<TIRSI>(s); }
void BM_Ours_Stochastic_14_3_3_plots(benchmark::State& s) {
  OursPlotsOnly<TIStochastic>(s, SetStochastic14_3_3);
}
void BM_Ours_DMI_14_plots(benchmark::State& s) { OursPlotsOnly<TIDMI>(s); }

// On a chart's series data, as a chart recalculates them.
void BM_Ours_MACD_12_26_9_series(benchmark::State& s) {
  TIMACDLine k;
  RunOursOnSeries(s, k);
}
void BM_Ours_RSI_14_series(benchmark::State& s) {
  TIRSI k;
  RunOursOnSeries(s, k);
}
void BM_Ours_Stochastic_14_3_3_series(benchmark::State& s) {
  TIStochastic k;
  SetStochastic14_3_3(k);
  RunOursOnSeries(s, k);
}
void BM_Ours_ATR_14_series(benchmark::State& s) {
  TIVolatility k;
  RunOursOnSeries(s, k);
}
void BM_Ours_OBV_series(benchmark::State& s) {
  TIOnBalanceVolume k;
  RunOursOnSeries(s, k);
}
void BM_Ours_DMI_14_series(benchmark::State& s) {
  TIDMI k;
  RunOursOnSeries(s, k);
}

enum TInput { inHigh, inLow, inClose, inVolume };
struct TTulipCall {
  TTulipRoutine Routine;
  std::vector<TInput> Inputs;
  std::vector<double> Options;
  int Outputs;
  int (*Start)(const double*);
};

// ours: the same kind of ours; pairs: (our plot, Tulip's output), the
// outputs of the calls numbered one after another.
void RunTulip(benchmark::State& state, const std::vector<TTulipCall>& calls, bool kernelOnly, TIndicator& ours,
              const std::vector<std::pair<int, int>>& pairs) {
  const auto& records = Records();
  std::vector<std::vector<double>> columns(4, std::vector<double>(kBars));
  std::vector<std::vector<double>> outputs(4, std::vector<double>(kBars));
  std::vector<double*> out;
  for (auto& o : outputs) out.push_back(o.data());
  std::vector<bool> used(4, false);
  for (const auto& c : calls)
    for (TInput in : c.Inputs) used[in] = true;
  auto copyInputs = [&] {
    for (int i = 0; i < kBars; ++i) {
      const TMIVOPriceDataRecord& r = records[static_cast<std::size_t>(i)];
      if (used[inHigh]) columns[inHigh][i] = r.High;
      if (used[inLow]) columns[inLow][i] = r.Low;
      if (used[inClose]) columns[inClose][i] = r.Close;
      if (used[inVolume]) columns[inVolume][i] = static_cast<double>(r.Volume);
    }
  };
  copyInputs();
  {
    std::vector<std::vector<double>> all;
    std::vector<int> starts;
    for (const auto& c : calls) {
      std::vector<const double*> in;
      for (TInput i : c.Inputs) in.push_back(columns[i].data());
      c.Routine(kBars, in.data(), c.Options.data(), out.data());
      for (int o = 0; o < c.Outputs; ++o) {
        all.push_back(outputs[static_cast<std::size_t>(o)]);
        starts.push_back(c.Start(c.Options.data()));
      }
    }
    const std::string differs = CompareWithTulip(ours, records, all, starts, pairs, 1000);
    if (!differs.empty()) {
      state.SkipWithError(differs.c_str());
      return;
    }
  }
  for (auto _ : state) {
    if (!kernelOnly) copyInputs();
    for (const auto& c : calls) {
      std::vector<const double*> in;
      for (TInput i : c.Inputs) in.push_back(columns[i].data());
      c.Routine(kBars, in.data(), c.Options.data(), out.data());
    }
    benchmark::DoNotOptimize(out[0][kBars / 2]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBars);
}

// Tulip's MACD rounds its smoothing factors to 0.15 and 0.075 for 12 and 26
// periods, where ours (and its own EMA) take 2 / (n + 1): ours is checked
// against the lines made from Tulip's EMA instead.
void TulipMACD(benchmark::State& s, bool kernel) {
  TIMACDLine k;
  const auto& records = Records();
  std::vector<double> close(kBars), fast(kBars), slow(kBars), signal(kBars);
  for (int i = 0; i < kBars; ++i) close[i] = records[static_cast<std::size_t>(i)].Close;
  auto ema = [](const std::vector<double>& in, double periods, std::vector<double>& out) {
    const double* i[] = {in.data()};
    double* o[] = {out.data()};
    ti_ema(kBars, i, &periods, o);
  };
  ema(close, 12, fast);
  ema(close, 26, slow);
  for (int i = 0; i < kBars; ++i) fast[i] -= slow[i];
  ema(fast, 9, signal);
  const std::string differs = CompareWithTulip(k, records, {fast, signal}, {0, 0}, {{0, 0}, {1, 1}}, 1000);
  if (!differs.empty()) {
    s.SkipWithError(differs.c_str());
    return;
  }
  RunTulip(s, {{ti_macd, {inClose}, {12, 26, 9}, 3, [](const double*) { return 0; }}}, kernel, k, {});
}
void TulipRSI(benchmark::State& s, bool kernel) {
  TIRSI k;
  RunTulip(s, {{ti_rsi, {inClose}, {14}, 1, ti_rsi_start}}, kernel, k, {{0, 0}});
}
void TulipStochastic(benchmark::State& s, bool kernel) {
  TIStochastic k;
  SetStochastic14_3_3(k);
  RunTulip(s, {{ti_stoch, {inHigh, inLow, inClose}, {14, 3, 3}, 2, ti_stoch_start}}, kernel, k, {{0, 0}, {1, 1}});
}
void TulipATR(benchmark::State& s, bool kernel) {
  TIVolatility k;
  RunTulip(s, {{ti_atr, {inHigh, inLow, inClose}, {14}, 1, ti_atr_start}}, kernel, k, {{0, 0}});
}
void TulipOBV(benchmark::State& s, bool kernel) {
  TIOnBalanceVolume k;
  RunTulip(s, {{ti_obv, {inClose, inVolume}, {}, 1, ti_obv_start}}, kernel, k, {{0, 0}});
}
void TulipDMI(benchmark::State& s, bool kernel) {
  TIDMI k;
  RunTulip(s,
           {{ti_di, {inHigh, inLow, inClose}, {14}, 2, ti_di_start},
            {ti_adx, {inHigh, inLow, inClose}, {14}, 1, ti_adx_start}},
           kernel, k, {{0, 0}, {1, 1}, {2, 2}});
}
void BM_Tulip_MACD_12_26_9(benchmark::State& s) { TulipMACD(s, false); }
void BM_Tulip_RSI_14(benchmark::State& s) { TulipRSI(s, false); }
void BM_Tulip_Stochastic_14_3_3(benchmark::State& s) { TulipStochastic(s, false); }
void BM_Tulip_ATR_14(benchmark::State& s) { TulipATR(s, false); }
void BM_Tulip_OBV(benchmark::State& s) { TulipOBV(s, false); }
void BM_Tulip_DMI_14(benchmark::State& s) { TulipDMI(s, false); }
void BM_Tulip_MACD_12_26_9_kernel(benchmark::State& s) { TulipMACD(s, true); }
void BM_Tulip_RSI_14_kernel(benchmark::State& s) { TulipRSI(s, true); }
void BM_Tulip_Stochastic_14_3_3_kernel(benchmark::State& s) { TulipStochastic(s, true); }
void BM_Tulip_ATR_14_kernel(benchmark::State& s) { TulipATR(s, true); }
void BM_Tulip_OBV_kernel(benchmark::State& s) { TulipOBV(s, true); }
void BM_Tulip_DMI_14_kernel(benchmark::State& s) { TulipDMI(s, true); }

BENCHMARK(BM_Ours_MACD_12_26_9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_MACD_12_26_9_series)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_MACD_12_26_9_plots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_MACD_12_26_9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_MACD_12_26_9_kernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_RSI_14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_RSI_14_series)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_RSI_14_plots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_RSI_14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_RSI_14_kernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Stochastic_14_3_3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Stochastic_14_3_3_series)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Stochastic_14_3_3_plots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_Stochastic_14_3_3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_Stochastic_14_3_3_kernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_ATR_14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_ATR_14_series)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_ATR_14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_ATR_14_kernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_OBV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_OBV_series)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_OBV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_OBV_kernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_DMI_14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_DMI_14_series)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_DMI_14_plots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_DMI_14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_DMI_14_kernel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mivo
