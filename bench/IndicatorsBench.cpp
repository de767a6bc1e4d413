// Moving averages and Bollinger bands over 1,000,000 daily bars: our
// indicators beside Tulip Indicators in the same run.
//
// Both sides start from the same price records, the calculation input of
// every indicator. Ours: the indicator's calculation, from the records to
// the plot values in their day slots. Tulip: the closes copied out of the
// records into the array it reads, then its routine into arrays allocated
// beforehand. The "/kernel" rows give Tulip its input ready-made, for
// reference. The ratio to report is ours / Tulip for each pair.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/IndicatorBenchSupport.h"
#include "indicators/MIVOIndicatorCalculations.h"
#include "indicators/MultipleMovingAverages.h"

extern "C" {
int ti_sma(int size, const double* const* inputs, const double* options, double* const* outputs);
int ti_ema(int size, const double* const* inputs, const double* options, double* const* outputs);
int ti_wma(int size, const double* const* inputs, const double* options, double* const* outputs);
int ti_bbands(int size, const double* const* inputs, const double* options, double* const* outputs);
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

void RunTulip(benchmark::State& state, TTulipRoutine routine, std::vector<double> options, int outputCount,
              bool kernelOnly) {
  const auto& records = Records();
  std::vector<double> closes(kBars);
  std::vector<std::vector<double>> outputs(static_cast<std::size_t>(outputCount), std::vector<double>(kBars));
  std::vector<double*> out;
  for (auto& o : outputs) out.push_back(o.data());
  const double* in[] = {closes.data()};
  for (int i = 0; i < kBars; ++i) closes[i] = records[static_cast<std::size_t>(i)].Close;
  for (auto _ : state) {
    if (!kernelOnly)
      for (int i = 0; i < kBars; ++i) closes[i] = records[static_cast<std::size_t>(i)].Close;
    routine(kBars, in, options.data(), out.data());
    benchmark::DoNotOptimize(out[0][kBars / 2]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBars);
}

void BM_Tulip_Simple20(benchmark::State& s) { RunTulip(s, ti_sma, {20}, 1, false); }
void BM_Tulip_Exponential20(benchmark::State& s) { RunTulip(s, ti_ema, {20}, 1, false); }
void BM_Tulip_Weighted20(benchmark::State& s) { RunTulip(s, ti_wma, {20}, 1, false); }
void BM_Tulip_Bollinger20_2(benchmark::State& s) { RunTulip(s, ti_bbands, {20, 2}, 3, false); }
void BM_Tulip_Simple20_kernel(benchmark::State& s) { RunTulip(s, ti_sma, {20}, 1, true); }
void BM_Tulip_Exponential20_kernel(benchmark::State& s) { RunTulip(s, ti_ema, {20}, 1, true); }
void BM_Tulip_Weighted20_kernel(benchmark::State& s) { RunTulip(s, ti_wma, {20}, 1, true); }
void BM_Tulip_Bollinger20_2_kernel(benchmark::State& s) { RunTulip(s, ti_bbands, {20, 2}, 3, true); }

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
