// The option graphs over an option of 2,500 daily bars priced with the
// binomial model at 100 steps, beside a plain loop over arrays that makes
// the same implied-volatility and tree calls for the same bars. Before
// timing, both sides are checked to give the same model prices; a broken
// check fails the run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "options/BinomialTree.h"
#include "optionquotes/OptionDetailGraphs.h"

namespace {

using namespace mivo;

constexpr int kBars = 2500;
constexpr double kStrike = 100, kRate = 0.05, kHistVol = 0.25;

struct TBenchData {
  TSeriesData Underlying, Option;
  std::vector<TDateTime> Days;
  std::vector<double> Spots, Closes;
  TDateTime Expiry = 0;
  TBenchData() {
    Underlying.AddFieldNames({"Close"});
    Option.AddFieldNames({"Close"});
    TDateTime d = EncodeDate(2015, 1, 5);
    for (int i = 0; i < kBars; ++i, d += 1) {
      while (DayOfWeek(d) == 1 || DayOfWeek(d) == 7) d += 1;
      Days.push_back(d);
    }
    Expiry = Days.back() + 30;
    for (int i = 0; i < kBars; ++i) {
      const double s = 100 + 15 * std::sin(i / 60.0);
      TOptionPricingResult r;
      TOptionProc::PriceWithYield(s, kStrike, kRate, 0, (Expiry - Days[static_cast<std::size_t>(i)]) / 365.25,
                                  0.2 + 0.1 * std::cos(i / 90.0), r, false);
      Spots.push_back(s);
      Closes.push_back(r.PutPrice);
      Underlying.AddValues({s}, Days[static_cast<std::size_t>(i)]);
      Option.AddValues({r.PutPrice}, Days[static_cast<std::size_t>(i)]);
    }
  }
};

TBenchData& Data() {
  static TBenchData data;
  return data;
}

TBinomialTree& Tree() {
  static TBinomialTree tree(MIVO_PROGRAM_DIR);
  tree.SetSteps(100);
  tree.SetStyle(psAmerican);
  return tree;
}

TOptionModelSettings Binomial() {
  TOptionModelSettings s;
  s.PricingModel = pmBinomial;
  s.PricingStyle = psAmerican;
  s.Steps = 100;
  return s;
}

TOptionGraphInputs Inputs() {
  TOptionGraphInputs in;
  in.OptionType = otPut;
  in.Strike = kStrike;
  in.Rate = kRate;
  in.Expiry = static_cast<std::int32_t>(Data().Expiry);
  in.Settings = Binomial();
  in.Tree = &Tree();
  in.HistoricalVolatility = [](TDateTime) { return kHistVol; };
  return in;
}

// The same calls for the same bars, straight from arrays.
std::vector<double> PlainLoop() {
  TBenchData& d = Data();
  TBinomialTree& tree = Tree();
  const TOptionModelSettings settings = Binomial();
  const TDividendList none;
  std::vector<double> prices;
  prices.reserve(kBars);
  for (int i = 0; i < kBars; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const double t = (d.Expiry - d.Days[k]) / 365.25;
    const double v = TOptionProc::ImpliedVolatilityAtYield(0, otPut, d.Closes[k], d.Spots[k], kStrike, kRate, t, 0);
    if (v <= 0) continue;
    TOptionPricingResult r;
    tree.ValuationDay = static_cast<std::int32_t>(d.Days[k]);
    if (tree.CalcOptionValues(settings, none, d.Spots[k], kStrike, kRate, t, kHistVol, r, true) && r.PutPrice != 0)
      prices.push_back(r.PutPrice);
  }
  return prices;
}

void CheckSidesAgree() {
  static bool checked = false;
  if (checked) return;
  checked = true;
  TOptionGraphs g;
  CalculateGraphs(Data().Underlying, Data().Option, Inputs(), g);
  const std::vector<double> plain = PlainLoop();
  std::vector<double> graphs;
  for (g.ModelPrice.First(); !g.ModelPrice.Eof(); g.ModelPrice.Next()) graphs.push_back(g.ModelPrice.GetValue(0));
  if (graphs.size() != plain.size() || plain.size() < kBars * 9 / 10) {
    std::fprintf(stderr, "model prices: %zu from the graphs, %zu from the plain loop\n", graphs.size(), plain.size());
    std::abort();
  }
  for (std::size_t i = 0; i < plain.size(); ++i)
    if (std::abs(plain[i] - graphs[i]) > 1e-12) {
      std::fprintf(stderr, "bar %zu: %.12f against %.12f\n", i, graphs[i], plain[i]);
      std::abort();
    }
}

void BM_CalculateGraphsBinomial100(benchmark::State& state) {
  CheckSidesAgree();
  const TOptionGraphInputs in = Inputs();
  TOptionGraphs g;
  for (auto _ : state) {
    CalculateGraphs(Data().Underlying, Data().Option, in, g);
    benchmark::DoNotOptimize(g.LastModelPrice);
  }
}
BENCHMARK(BM_CalculateGraphsBinomial100)->Unit(benchmark::kMillisecond);

void BM_PlainLoopBinomial100(benchmark::State& state) {
  CheckSidesAgree();
  for (auto _ : state) {
    std::vector<double> p = PlainLoop();
    benchmark::DoNotOptimize(p.data());
  }
}
BENCHMARK(BM_PlainLoopBinomial100)->Unit(benchmark::kMillisecond);

}  // namespace
