// Moving averages and Bollinger bands over 1,000,000 daily bars: our
// indicators beside Tulip Indicators in the same run.
//
// Both sides start from the same price records, the calculation input of
// every indicator. Ours: the indicator's calculation, from the records to
// the plot values in their day slots. Tulip: the closes copied out of the
// records into the array it reads, then its routine into arrays allocated
// beforehand. The "_kernel" rows give Tulip its input ready-made, for
// reference. Before Tulip is timed, its values are checked against ours.
// The ratio to report is ours / Tulip for each pair.
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "bench/IndicatorBenchSupport.h"
#include "bench/RoundsSupport.h"
#include "indicators/MIVOIndicatorCalculations.h"
#include "indicators/MultipleMovingAverages.h"

extern "C" {
int ti_sma(int size, const double* const* inputs, const double* options, double* const* outputs);
int ti_ema(int size, const double* const* inputs, const double* options, double* const* outputs);
int ti_wma(int size, const double* const* inputs, const double* options, double* const* outputs);
int ti_bbands(int size, const double* const* inputs, const double* options, double* const* outputs);
int ti_sma_start(const double* options);
int ti_ema_start(const double* options);
int ti_wma_start(const double* options);
int ti_bbands_start(const double* options);
}

namespace mivo {
namespace {

constexpr int kBars = kIndicatorBenchBars;

// Bars one point either side of the close.
const TMIVOPriceDataRecordArray& Records() {
  static const TMIVOPriceDataRecordArray records =
      MakeDailyBars([](std::mt19937&, TDateTime day, double, double price) -> TMIVOPriceDataRecord {
        return {day, price, price + 1, price - 1, price, 0, 0, 1000, 0};
      });
  return records;
}

// One average as the multiple-average kinds compute it, alone in its indicator.
template <bool Exponential>
class TSingleAverage : public TIndicatorOf<TSingleAverage<Exponential>> {
public:
  TSingleAverage() { this->Initialise(); }
  void InitialiseIndicator() override {
    TIndicator::InitialiseIndicator();
    this->SetTypeName("Bench Average");
    this->AddStyledPlot("MA 1", clNavy, clBlue, psSolid,
                        Exponential ? &TIMultipleEMA::CalculateExponentialAverage : &TIMultipleMA::CalculateSimpleAverage,
                        1);
    this->AddNumericParameter("Periods1", ptInteger, 20)->Caption = "Periods 1";
    this->AddNumericParameter("Data Field1", ptDataField, dfClose)->Caption = "Data Field 1";
  }
};

template <typename TIndicatorKind>
void RunOurs(benchmark::State& state, TIndicatorKind& indicator) {
  RunIndicatorBench(state, indicator, Records());
}

void BM_Ours_Simple20(benchmark::State& state) {
  TSingleAverage<false> ma;
  RunOurs(state, ma);
}
void BM_Ours_Exponential20(benchmark::State& state) {
  TSingleAverage<true> ma;
  RunOurs(state, ma);
}
void BM_Ours_Weighted20(benchmark::State& state) {
  TIWeightedMA ma;
  ma.Parameters.Find("Periods")->Value = 20;
  RunOurs(state, ma);
}
void BM_Ours_Bollinger20_2(benchmark::State& state) {
  TIBollingerBands bb;
  bb.Parameters.Find("Periods")->Value = 20;
  bb.Parameters.Find("Standard Deviations")->Value = 2;
  RunOurs(state, bb);
}

// ours: the same indicator of ours; pairs: (our plot, Tulip's output), each
// plot its output when none are given.
void RunTulip(benchmark::State& state, TTulipRoutine routine, int (*start)(const double*), std::vector<double> options,
              int outputCount, bool kernelOnly, TIndicator& ours, std::vector<std::pair<int, int>> pairs = {},
              std::function<void(std::vector<std::vector<double>>&)> restate = {}) {
  const auto& records = Records();
  std::vector<double> closes(kBars);
  std::vector<std::vector<double>> outputs(static_cast<std::size_t>(outputCount), std::vector<double>(kBars));
  std::vector<double*> out;
  for (auto& o : outputs) out.push_back(o.data());
  const double* in[] = {closes.data()};
  for (int i = 0; i < kBars; ++i) closes[i] = records[static_cast<std::size_t>(i)].Close;
  routine(kBars, in, options.data(), out.data());
  if (pairs.empty())
    for (int o = 0; o < outputCount; ++o) pairs.emplace_back(o, o);
  const std::vector<int> starts(static_cast<std::size_t>(outputCount), start(options.data()));
  std::vector<std::vector<double>> expected = outputs;
  if (restate) restate(expected);
  const std::string differs = CompareWithTulip(ours, records, expected, starts, pairs, 1000);
  if (!differs.empty()) {
    state.SkipWithError(differs.c_str());
    return;
  }
  for (auto _ : state) {
    if (!kernelOnly)
      for (int i = 0; i < kBars; ++i) closes[i] = records[static_cast<std::size_t>(i)].Close;
    routine(kBars, in, options.data(), out.data());
    benchmark::DoNotOptimize(out[0][kBars / 2]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBars);
}

void Simple20(benchmark::State& s, bool kernel) {
  TSingleAverage<false> ma;
  RunTulip(s, ti_sma, ti_sma_start, {20}, 1, kernel, ma);
}
void Exponential20(benchmark::State& s, bool kernel) {
  TSingleAverage<true> ma;
  RunTulip(s, ti_ema, ti_ema_start, {20}, 1, kernel, ma);
}
void Weighted20(benchmark::State& s, bool kernel) {
  TIWeightedMA ma;
  ma.Parameters.Find("Periods")->Value = 20;
  RunTulip(s, ti_wma, ti_wma_start, {20}, 1, kernel, ma);
}
void Bollinger20_2(benchmark::State& s, bool kernel) {
  TIBollingerBands bb;
  bb.Parameters.Find("Periods")->Value = 20;
  bb.Parameters.Find("Standard Deviations")->Value = 2;
  // Tulip's outputs: lower, middle, upper. Its bands stand on the population
  // deviation, ours on the sample deviation: its widths are restated so for
  // the check.
  const double f = std::sqrt(20.0 / 19.0);
  RunTulip(s, ti_bbands, ti_bbands_start, {20, 2}, 3, kernel, bb, {{0, 1}, {1, 2}, {2, 0}},
           [f](std::vector<std::vector<double>>& o) {
             for (std::size_t j = 0; j < o[1].size(); ++j) {
               o[0][j] = o[1][j] - (o[1][j] - o[0][j]) * f;
               o[2][j] = o[1][j] + (o[2][j] - o[1][j]) * f;
             }
           });
}
void BM_Tulip_Simple20(benchmark::State& s) { Simple20(s, false); }
void BM_Tulip_Exponential20(benchmark::State& s) { Exponential20(s, false); }
void BM_Tulip_Weighted20(benchmark::State& s) { Weighted20(s, false); }
void BM_Tulip_Bollinger20_2(benchmark::State& s) { Bollinger20_2(s, false); }
void BM_Tulip_Simple20_kernel(benchmark::State& s) { Simple20(s, true); }
void BM_Tulip_Exponential20_kernel(benchmark::State& s) { Exponential20(s, true); }
void BM_Tulip_Weighted20_kernel(benchmark::State& s) { Weighted20(s, true); }
void BM_Tulip_Bollinger20_2_kernel(benchmark::State& s) { Bollinger20_2(s, true); }

// The registered moving-average kinds as a chart shows them (their first
// ten averages, periods 5 to 50, with their signals) and as a scan uses them
// (preset mode: two averages), beside Tulip computing the same averages.
template <typename TKind>
void RunKind(benchmark::State& state, bool Preset) {
  TKind kind;
  if (Preset) kind.SetPresetMode(true);
  RunOurs(state, kind);
}
void BM_Ours_KindSimple_Chart(benchmark::State& s) { RunKind<TIMultipleMA>(s, false); }
void BM_Ours_KindSimple_Scan(benchmark::State& s) { RunKind<TIMultipleMA>(s, true); }
void BM_Ours_KindExponential_Chart(benchmark::State& s) { RunKind<TIMultipleEMA>(s, false); }
void BM_Ours_KindExponential_Scan(benchmark::State& s) { RunKind<TIMultipleEMA>(s, true); }
void RunTulipAverages(benchmark::State& state, TTulipRoutine routine, int Count) {
  const auto& records = Records();
  std::vector<double> closes(kBars);
  std::vector<std::vector<double>> outputs(static_cast<std::size_t>(Count), std::vector<double>(kBars));
  const double* in[] = {closes.data()};
  for (auto _ : state) {
    for (int i = 0; i < kBars; ++i) closes[i] = records[static_cast<std::size_t>(i)].Close;
    for (int a = 0; a < Count; ++a) {
      const double options[] = {5.0 * (a + 1)};
      double* out[] = {outputs[static_cast<std::size_t>(a)].data()};
      routine(kBars, in, options, out);
    }
    benchmark::DoNotOptimize(outputs[0][kBars / 2]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBars);
}
void BM_Tulip_KindSimple_Chart(benchmark::State& s) { RunTulipAverages(s, ti_sma, 10); }
void BM_Tulip_KindSimple_Scan(benchmark::State& s) { RunTulipAverages(s, ti_sma, 2); }
void BM_Tulip_KindExponential_Chart(benchmark::State& s) { RunTulipAverages(s, ti_ema, 10); }
void BM_Tulip_KindExponential_Scan(benchmark::State& s) { RunTulipAverages(s, ti_ema, 2); }

// All twenty averages of a kind (periods 20, then 10 to 100 by 5) on a
// chart's series data, recalculated as a chart does, beside Tulip reading the
// closes from the same series data once and computing the same twenty; their
// values are checked against each other first. Interleaved rounds.
constexpr int kTwentyPeriods[kMultipleAverageCount] = {20, 10, 15, 20, 25, 30, 35, 40, 45, 50,
                                                      55, 60, 65, 70, 75, 80, 85, 90, 95, 100};

TSeriesData& AverageSeries() {
  static const std::unique_ptr<TSeriesData> data = MakeSeriesData(Records());
  return *data;
}

template <typename TKind>
void RunTwenty(benchmark::State& state, TTulipRoutine routine, int (*start)(const double*), const char* What,
               double Goal) {
  TKind kind;
  kind.AverageCount = kMultipleAverageCount;
  // All twenty shown: a chart calculates only the averages it shows.
  for (int i = 0; i < kMultipleAverageCount; ++i) {
    kind.Parameters.Find("Periods" + std::to_string(i + 1))->Value = kTwentyPeriods[i];
    kind.Plots.GetItem(i)->Visible = true;
  }
  TSeriesData& data = AverageSeries();
  const int close = data.IndexOfField("Close");
  std::vector<double> closes;
  std::vector<std::vector<double>> outputs(kMultipleAverageCount, std::vector<double>(kBars));
  auto tulip = [&] {
    closes.clear();
    data.WalkRecords([&](TDateTime, const double* v, int) { closes.push_back(v[close]); });
    const double* in[] = {closes.data()};
    for (int a = 0; a < kMultipleAverageCount; ++a) {
      const double options[] = {static_cast<double>(kTwentyPeriods[a])};
      double* out[] = {outputs[static_cast<std::size_t>(a)].data()};
      routine(static_cast<int>(closes.size()), in, options, out);
    }
    benchmark::DoNotOptimize(outputs[0][kBars / 2]);
    benchmark::ClobberMemory();
  };
  kind.SetSeriesData(&data);
  auto ours = [&] {
    kind.Recalculate();
    const TPlot& plot = *kind.Plots.GetItem(kMultipleAverageCount - 1);
    benchmark::DoNotOptimize(plot.SlotValue(plot.SlotCount() - 1));
  };
  // The same values, bar by bar from the thousandth.
  tulip();
  {
    std::vector<int> starts;
    std::vector<std::pair<int, int>> pairs;
    for (int a = 0; a < kMultipleAverageCount; ++a) {
      const double options[] = {static_cast<double>(kTwentyPeriods[a])};
      starts.push_back(start(options));
      pairs.emplace_back(a, a);
    }
    kind.SetSeriesData(nullptr);
    const std::string differs = CompareWithTulip(kind, Records(), outputs, starts, pairs, 1000);
    kind.SetSeriesData(&data);
    if (!differs.empty()) {
      state.SkipWithError(differs.c_str());
      return;
    }
  }
  for (auto _ : state) benchrounds::Report(state, What, benchrounds::Interleave(7, ours, tulip), Goal);
  kind.SetSeriesData(nullptr);
}
void BM_TwentySimpleOnSeriesBesideTulip(benchmark::State& s) {
  RunTwenty<TIMultipleMA>(s, ti_sma, ti_sma_start, "Twenty simple averages on series data, 1,000,000 bars", 1.3);
}
void BM_TwentyExponentialOnSeriesBesideTulip(benchmark::State& s) {
  RunTwenty<TIMultipleEMA>(s, ti_ema, ti_ema_start, "Twenty exponential averages on series data, 1,000,000 bars", 1.5);
}
BENCHMARK(BM_TwentySimpleOnSeriesBesideTulip)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwentyExponentialOnSeriesBesideTulip)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Ours_KindSimple_Chart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_KindSimple_Chart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_KindSimple_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_KindSimple_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_KindExponential_Chart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_KindExponential_Chart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_KindExponential_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_KindExponential_Scan)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Ours_Simple20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_Simple20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_Simple20_kernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Exponential20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_Exponential20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_Exponential20_kernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Weighted20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_Weighted20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_Weighted20_kernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Bollinger20_2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_Bollinger20_2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tulip_Bollinger20_2_kernel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mivo
