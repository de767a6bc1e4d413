#pragma once
// What the indicator benches share: a million made-up daily bars (weekdays
// only, a random walk from 100), the run of one of our indicators over them,
// and the shape of a Tulip Indicators routine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/SeriesData.h"
#include "indicators/MIVOIndicator.h"

namespace mivo {

inline constexpr int kIndicatorBenchBars = 1000000;

using TTulipRoutine = int (*)(int, const double* const*, const double*, double* const*);

// Bar(rng, day, previous close, close) makes each record once the walk has
// taken its step; the same seed every time, so both sides see the same bars.
template <typename TBar>
TMIVOPriceDataRecordArray MakeDailyBars(TBar Bar) {
  TMIVOPriceDataRecordArray r;
  r.reserve(kIndicatorBenchBars);
  std::mt19937 rng(42);
  std::normal_distribution<double> step(0, 0.5);
  double price = 100;
  TDateTime day = 2;  // a Monday
  for (int i = 0; i < kIndicatorBenchBars; ++i) {
    const double previous = price;
    price = std::max(1.0, price + step(rng));
    r.push_back(Bar(rng, day, previous, price));
    day += (i % 5 == 4) ? 3 : 1;  // weekdays only
  }
  return r;
}

// Our whole calculation over the records, the last plot value kept alive.
template <typename TIndicatorKind>
void RunIndicatorBench(benchmark::State& state, TIndicatorKind& indicator, const TMIVOPriceDataRecordArray& records) {
  for (auto _ : state) {
    indicator.CalculateRange(records, kIndicatorBenchBars - 1);
    const TPlot& plot = *indicator.Plots.GetItem(0);
    benchmark::DoNotOptimize(plot.SlotValue(plot.SlotCount() - 1));
    // Signals are evaluated when first read: reading them keeps them timed.
    benchmark::DoNotOptimize(indicator.Signals.GetLastEventDate());
  }
  state.SetItemsProcessed(state.iterations() * kIndicatorBenchBars);
}

// The records as a chart's daily series data, with the columns a security's
// prices carry.
inline std::unique_ptr<TSeriesData> MakeSeriesData(const TMIVOPriceDataRecordArray& Records) {
  auto data = std::make_unique<TSeriesData>();
  data->AddFieldNames({"Open", "High", "Low", "Close", "Volume", "Open Interest"});
  data->InitCompression(dcDaily, 1);
  data->SetSymbol("BENCH");
  data->SetDateRange(Records.front().Date, Records.back().Date);
  for (const TMIVOPriceDataRecord& r : Records)
    data->AddValues({r.Open, r.High, r.Low, r.Close, static_cast<double>(r.Volume), static_cast<double>(r.OpenInterest)},
                    r.Date);
  return data;
}

// The path a chart takes: the indicator on the chart's series data,
// recalculated (the price records read from the data, then the calculation).
template <typename TIndicatorKind>
void RunSeriesBench(benchmark::State& state, TIndicatorKind& indicator, TSeriesData& data) {
  indicator.SetSeriesData(&data);
  for (auto _ : state) {
    indicator.Recalculate();
    const TPlot& plot = *indicator.Plots.GetItem(0);
    benchmark::DoNotOptimize(plot.SlotValue(plot.SlotCount() - 1));
    // Signals are evaluated when first read: reading them keeps them timed.
    benchmark::DoNotOptimize(indicator.Signals.GetLastEventDate());
  }
  state.SetItemsProcessed(state.iterations() * kIndicatorBenchBars);
  indicator.SetSeriesData(nullptr);
}

// Before Tulip is timed: our plots hold the values of its outputs.
// outputs[o][j] is bar j + start; pairs name (our plot, Tulip output).
// Compared from bar `from` on, where starting values chosen differently
// have faded; empty when they agree, else where they first differ.
inline std::string CompareWithTulip(TIndicator& ours, const TMIVOPriceDataRecordArray& records,
                                    const std::vector<std::vector<double>>& outputs, const std::vector<int>& starts,
                                    const std::vector<std::pair<int, int>>& plotOutput, int from) {
  const int n = static_cast<int>(records.size());
  ours.CalculateRange(records, n - 1);
  for (const auto& [p, o] : plotOutput) {
    const TPlot& plot = *ours.Plots.GetItem(p);
    const std::size_t out = static_cast<std::size_t>(o);
    for (int i = std::max(from, starts[out]); i < n; ++i) {
      const int slot = plot.SlotOfRecord(records, i);
      const double tulip = outputs[out][static_cast<std::size_t>(i - starts[out])];
      const double mine = slot >= 0 && plot.SlotHasValue(slot) ? plot.SlotValue(slot) : NAN;
      if (!(std::fabs(mine - tulip) <= 1e-6 * std::max(1.0, std::fabs(tulip))))
        return plot.Name + " differs from Tulip's output " + std::to_string(o) + " at bar " + std::to_string(i) + ": " +
               std::to_string(mine) + " against " + std::to_string(tulip);
    }
  }
  return {};
}

}  // namespace mivo
