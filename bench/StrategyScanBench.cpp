// The strategy scanner over a synthetic chain of 41 strikes x 6 months: a
// two-leg bull call spread line (6 x 820 = 4,920 combinations) and a
// four-leg long call condor line over one month (101,270 combinations, the
// 5,130 with equal wings valid), beside a plain reference on arrays that
// makes the same valuations per valid combination: the legs at the search
// day and at today, the 200-price profit range, the 0.1-step break-even
// grid with its walks and extremes, the percent-to-double walk, and the
// restores between them. Both sides are checked to agree on the number of
// results and the best model edge before timing. Figures are scanner /
// reference from interleaved rounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/RoundsSupport.h"
#include "options/OptionFilters.h"
#include "options/OptionProc.h"
#include "options/StrategyScanner.h"
#include "tests/options/ScanFixture.h"

namespace {

using namespace mivo;
using test::TScanUnderlying;

constexpr int kStrikes = 41, kMonths = 6, kLimit = 10;

// The settings object reads its hive from the user's config folder: keep a
// private one for the run.
void PrivateConfig() {
  static const bool done = [] {
    char folder[] = "/tmp/mivo-scan-bench-XXXXXX";
    if (mkdtemp(folder)) setenv("XDG_CONFIG_HOME", folder, 1);
    return true;
  }();
  (void)done;
}

struct TChain {
  TChain() : asset(MIVO_PROGRAM_DIR) {
    std::vector<int> days;
    for (int m = 0; m < kMonths; ++m) days.push_back(30 * (m + 1));
    asset.Fill(test::StrikeGrid(80, 1, kStrikes), days);
    bull = &test::AddTemplate(templates, 3, "Bull Call Spread", 2, {{otCall, 1, "A"}, {otCall, 2, "B"}});
    condor = &test::AddTemplate(templates, 9, "Long Call Condor", 2,
                                {{otCall, 1, "A"}, {otCall, 2, "B"}, {otCall, 2, "C"}, {otCall, 1, "D"}});
    templates.FindStrategy(9)->PriceType = ptABGapEqualsCDGap;
  }
  TScanUnderlying asset;
  TStrategyTemplateList templates;
  const TStrategyLineBase* bull = nullptr;
  const TStrategyLineBase* condor = nullptr;
};

TChain& Chain() {
  PrivateConfig();
  static TChain chain;
  return chain;
}

struct TRun {
  int evaluations = 0;
  int results = 0;
  double best = 0;
};

TRun RunScanner(TStrategyScanner& scanner, const TStrategyLineBase& line, bool oneMonth) {
  TChain& c = Chain();
  TScanResultList results;
  scanner.Templates = &c.templates;
  scanner.EntryPriceKind = 3;
  scanner.ResultLimit = kLimit;
  // One month: the other months' contracts are filtered out.
  TOptionFilter firstMonth;
  firstMonth.Name = "first month";
  firstMonth.Criteria[0] = {true, otLessThan, static_cast<double>(TScanUnderlying::Day() + 31)};
  scanner.SetAsset(&c.asset);
  scanner.SetSymbol(c.asset.Symbol);
  scanner.Initialise(c.asset.Symbol, oneMonth ? &firstMonth : nullptr, &results, Today());
  scanner.ScanLine(line.StratId == 3 ? "Bull Call Spread" : "Long Call Condor", line);
  TRun run;
  run.evaluations = scanner.EvaluationCount();
  run.results = results.Count();
  run.best = results.Count() ? results.GetResult(0)->ProfitDollars : 0;
  return run;
}

// ---------------------------------------------------------------------------
// The reference: the same valuations on plain arrays.

struct TRefLeg {
  double strike, vol, sideVol, fill, rate;
  int sign;  // +1 bought, -1 sold
  int expiry;
};

class TReference {
public:
  explicit TReference(const TScanUnderlying& asset)
      : settings_(asset.ModelSettings), spot_(asset.GetUnderlyingValue(qvLast)) {}

  long valuations = 0;

  double Value(const TRefLeg& l, double s, int day, bool side) {
    ++valuations;
    const double t = (l.expiry - day) / 365.25;
    if (t < 0) return 0;
    TOptionPricingResult r;
    TOptionProc::CalcOptionValues(itStock, settings_, s, l.strike, l.rate, t, side ? l.sideVol : l.vol, none_, r,
                                  true);
    return r.CallPrice;
  }
  double Profit(const std::vector<TRefLeg>& legs, double s, int day) {
    double p = 0;
    for (const TRefLeg& l : legs) p += l.sign * (Value(l, s, day, false) - l.fill);
    return p;
  }
  void Restore(const std::vector<TRefLeg>& legs, int day) {
    for (const TRefLeg& l : legs) benchmark::DoNotOptimize(Value(l, spot_, day, false));
  }

  // The figures of one valid combination; false when dropped. Profit out.
  bool Combination(const std::vector<TRefLeg>& legs, double& edge) {
    const int today = TScanUnderlying::Day();
    double net = 0, gross = 0;
    for (const TRefLeg& l : legs) {
      const double model = Value(l, spot_, today, false);
      net -= l.sign * l.fill;
      gross += l.sign * model;
    }
    edge = net + gross;
    for (const TRefLeg& l : legs) benchmark::DoNotOptimize(Value(l, spot_, today, true));
    const int expiry = legs.front().expiry;
    const int days = expiry - today;
    const double sd = 0.25 * std::sqrt(std::max(days, 30) / 365.25);
    const double up = spot_ * std::exp(4 * sd), down = spot_ * std::exp(-4 * sd);
    // The profit range.
    double maxP = -1e300, minP = 1e300;
    for (int i = 0; i < 200; ++i) {
      const double p = Profit(legs, up + i * (down - up) / 200, expiry);
      maxP = std::max(maxP, p);
      minP = std::min(minP, p);
    }
    Restore(legs, today);
    // The break-even grid with its walks and extremes.
    std::vector<double> grid{down};
    for (int k = 1; down + k * 0.1 < up; ++k) grid.push_back(down + k * 0.1);
    grid.push_back(up);
    std::vector<double> profits;
    profits.reserve(grid.size());
    for (double g : grid) profits.push_back(Profit(legs, g, expiry));
    const auto sign = [](double v) { return (v > 0) - (v < 0); };
    for (std::size_t i = 0; i + 1 < grid.size(); ++i) {
      double a = grid[i], b = grid[i + 1], pa = profits[i], pb = profits[i + 1];
      if (sign(pa) * sign(pb) >= 0) continue;
      for (;;) {
        const double next = a * 1.05, pn = Profit(legs, next, expiry);
        if (next >= b || sign(pn) != sign(pa) || std::fabs(pn) >= std::fabs(pa)) break;
        a = next;
        pa = pn;
      }
      for (;;) {
        const double next = b / 1.05, pn = Profit(legs, next, expiry);
        if (next <= a || sign(pn) != sign(pb) || std::fabs(pn) >= std::fabs(pb)) break;
        b = next;
        pb = pn;
      }
    }
    for (std::size_t i = 0; i + 1 < grid.size(); ++i) {
      const double pa = profits[i], pb = profits[i + 1];
      if (i == 0 && std::fabs(pa - pb) > 0.01) benchmark::DoNotOptimize(Profit(legs, 0.01, expiry));
      if (i + 2 == grid.size() && std::fabs(pa - pb) > 0.01) {
        benchmark::DoNotOptimize(Profit(legs, 2 * grid[i + 1], expiry));
        benchmark::DoNotOptimize(Profit(legs, 2 * grid[i + 1] + 1, expiry));
      }
    }
    Restore(legs, today);
    // The percent-to-double walk of a debit.
    if (net < 0) {
      const double debit = -net;
      std::vector<double> prices;
      for (int k = 0; k <= 50; ++k) prices.push_back(down + k * (up - down) / 50);
      for (const TRefLeg& l : legs)
        if (l.strike > down && l.strike < up) prices.push_back(l.strike);
      std::sort(prices.begin(), prices.end());
      double previous = prices.front(), v0 = Profit(legs, previous, expiry);
      for (std::size_t i = 1; i < prices.size(); ++i) {
        const double v = Profit(legs, prices[i], expiry);
        if ((v0 < debit && v >= debit) || (v0 > debit && v <= debit)) {
          double at = std::floor(previous * 100) / 100, gap = std::fabs(debit - Profit(legs, at, expiry));
          const int cents = static_cast<int>(std::floor(prices[i] * 100) - std::floor(previous * 100));
          for (int c = 1; c <= cents; ++c) {
            const double g = std::fabs(debit - Profit(legs, at + 0.01, expiry));
            if (g > gap) break;
            at += 0.01;
            gap = g;
          }
          break;
        }
        previous = prices[i];
        v0 = v;
      }
      Restore(legs, today);
    }
    return true;
  }

private:
  TOptionModelSettings settings_;
  double spot_;
  TDividendList none_;
};

struct TMonthArrays {
  std::vector<double> strike, vol, bidVol, askVol, bid, ask, rate;
  int expiry = 0;
};

std::vector<TMonthArrays> Arrays(const TScanUnderlying& asset) {
  std::vector<TMonthArrays> months;
  for (const TOptionBase* o : const_cast<TScanUnderlying&>(asset).Calls.Items()) {
    if (months.empty() || months.back().expiry != o->ExpiryDate) {
      months.emplace_back();
      months.back().expiry = o->ExpiryDate;
    }
    TMonthArrays& m = months.back();
    m.strike.push_back(o->Strike);
    m.vol.push_back(o->Volatility);
    m.bidVol.push_back(o->ImpliedVolatilities[ivBid]);
    m.askVol.push_back(o->ImpliedVolatilities[ivAsk]);
    m.bid.push_back(o->Bid);
    m.ask.push_back(o->Ask);
    m.rate.push_back(o->InterestRate);
  }
  return months;
}

TRefLeg Leg(const TMonthArrays& m, std::size_t i, int sign) {
  return {m.strike[i], m.vol[i], sign > 0 ? m.bidVol[i] : m.askVol[i], sign > 0 ? m.ask[i] : m.bid[i], m.rate[i],
          sign, m.expiry};
}

// Keeps the best kLimit edges, as the ranked list does.
void Rank(std::vector<double>& best, double edge) {
  if (static_cast<int>(best.size()) == kLimit && edge <= best.back()) return;
  best.insert(std::upper_bound(best.begin(), best.end(), edge, std::greater<double>()), edge);
  if (static_cast<int>(best.size()) > kLimit) best.pop_back();
}

TRun RunReference(TReference& ref, const std::vector<TMonthArrays>& months, bool condor) {
  TRun run;
  std::vector<double> best;
  std::vector<TRefLeg> legs;
  double edge = 0;
  if (!condor) {
    for (const TMonthArrays& m : months)
      for (std::size_t a = 0; a < m.strike.size(); ++a)
        for (std::size_t b = a + 1; b < m.strike.size(); ++b) {
          ++run.evaluations;
          legs = {Leg(m, a, 1), Leg(m, b, -1)};
          if (ref.Combination(legs, edge)) Rank(best, edge);
        }
  } else {
    const TMonthArrays& m = months.front();
    const std::size_t n = m.strike.size();
    for (std::size_t a = 0; a < n; ++a)
      for (std::size_t b = a + 1; b < n; ++b)
        for (std::size_t c = b + 1; c < n; ++c)
          for (std::size_t d = c + 1; d < n; ++d) {
            ++run.evaluations;
            if (std::fabs((m.strike[b] - m.strike[a]) - (m.strike[d] - m.strike[c])) > 1e-9) continue;
            legs = {Leg(m, a, 1), Leg(m, b, -1), Leg(m, c, -1), Leg(m, d, 1)};
            if (ref.Combination(legs, edge)) Rank(best, edge);
          }
  }
  run.results = static_cast<int>(best.size());
  run.best = best.empty() ? 0 : best.front();
  return run;
}

void Check() {
  TChain& c = Chain();
  const auto months = Arrays(c.asset);
  for (bool condor : {false, true}) {
    TStrategyScanner scanner;
    const TRun s = RunScanner(scanner, condor ? *c.condor : *c.bull, condor);
    TReference ref(c.asset);
    const TRun r = RunReference(ref, months, condor);
    if (s.evaluations != r.evaluations || s.results != r.results || std::fabs(s.best - r.best) > 1e-9) {
      std::fprintf(stderr, "%s: scanner %d combinations, %d results, best %.12g; reference %d, %d, %.12g\n",
                   condor ? "condor" : "spread", s.evaluations, s.results, s.best, r.evaluations, r.results, r.best);
      std::exit(1);
    }
  }
}

void Interleaved(benchmark::State& state, bool condor) {
  Check();
  TChain& c = Chain();
  const auto months = Arrays(c.asset);
  TStrategyScanner scanner;
  TReference ref(c.asset);
  int evaluations = 0;
  for (auto _ : state) {
    const auto r = mivo::benchrounds::Interleave(
        7, [&] { evaluations = RunScanner(scanner, condor ? *c.condor : *c.bull, condor).evaluations; },
        [&] { RunReference(ref, months, condor); });
    mivo::benchrounds::Report(state,
                              condor ? "Strategy scan, long call condor over one month (101,270 combinations)"
                                     : "Strategy scan, bull call spread line (4,920 combinations)",
                              r, 2);
  }
  state.counters["combinations"] = evaluations;
}

void BM_ScanTwoLegLineBesideReference(benchmark::State& state) { Interleaved(state, false); }
void BM_ScanCondorOneMonthBesideReference(benchmark::State& state) { Interleaved(state, true); }
BENCHMARK(BM_ScanTwoLegLineBesideReference)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanCondorOneMonthBesideReference)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
