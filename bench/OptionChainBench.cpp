// One underlying with 1,000 calls and 1,000 puts (10 expiries, 100 strikes),
// each quoted at a bid, an ask and a last price: Recalculate (four implied
// volatilities, the volatility cascade and the model price with Greeks per
// option) plus FitSmile, beside a plain loop over arrays making the same
// closed-form and Volmesh calls. Before timing, both sides are checked to
// give the same model prices; a broken check fails the run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "options/UnderlyingAsset.h"

namespace {

using namespace mivo;

constexpr double kSpot = 100, kRate = 0.05;
constexpr int kMonths = 10, kStrikes = 100;

double Smile(double k) { return 0.22 + 0.00003 * (k - 100) * (k - 100); }
double StrikeOf(int i) { return 60 + i * 0.8; }
int DaysOf(int m) { return 20 + 30 * m; }

class TBenchUnderlying : public TUnderlyingAssetBase {
public:
  TBenchUnderlying() : TUnderlyingAssetBase(MIVO_PROGRAM_DIR) {
    KeyToSymbolRec("BHP;ASX;1;Stock", Symbol);
    auto u = std::make_unique<TUnderlying>();
    u->Symbol = Symbol;
    u->QuoteValues[qvTradeDateTime] = Today();
    u->QuoteValues[qvLast] = kSpot;
    Underlyings.Add(std::move(u));
    FixedDate = DayNumber(Today());
    const TDividendList none;
    for (int m = 0; m < kMonths; ++m)
      for (int i = 0; i < kStrikes; ++i)
        for (TOptionType type : {otCall, otPut}) {
          auto o = std::make_unique<TOptionBase>();
          o->OptionType = type;
          o->Strike = StrikeOf(i);
          o->ExpiryDate = FixedDate + DaysOf(m);
          o->Occurrence = o->ExpiryDate;
          o->Symbol = (type == otCall ? "C" : "P") + std::to_string(m) + "-" + std::to_string(i);
          o->Underlying = Symbol;
          o->InterestRate = kRate;
          TOptionPricingResult r;
          TOptionProc::CalcOptionValues(itStock, ModelSettings, kSpot, o->Strike, kRate, DaysOf(m) / 365.25,
                                        Smile(o->Strike), none, r, false);
          const double p = type == otCall ? r.CallPrice : r.PutPrice;
          o->Bid = p * 0.99;
          o->Ask = p * 1.01;
          o->Last = p;
          o->QuoteDate = o->LastTradedDate = Today();
          (type == otCall ? Calls : Puts).AddOption(std::move(o));
        }
    Calls.BuildMonthsAndStrikes(Underlyings);
    Puts.BuildMonthsAndStrikes(Underlyings);
  }
  double HistoricalVolatilityAt(TDateTime) override { return 0.2; }
};

// The same work on plain arrays: per option four implied volatilities and the
// mid-price point of its month's fit, then one fit per month and side, then
// the skew and the model price with Greeks.
struct TPlainChain {
  std::vector<double> Strike, Years, Bid, Ask, Last, Mid;
  std::vector<TOptionType> Type;
  std::vector<int> Month;
  std::vector<double> IV[4], Skew, Model;
  TVolmesh Fit = nullptr;

  explicit TPlainChain(const TUnderlyingAssetBase& u) {
    for (const TOptionList* list : {&u.Calls, &u.Puts})
      for (int i = 0; i < list->Count(); ++i) {
        const TOptionBase& o = *list->GetOption(i);
        Strike.push_back(o.Strike);
        Years.push_back((o.ExpiryDate - DayNumber(Today())) / 365.25);
        Bid.push_back(o.Bid);
        Ask.push_back(o.Ask);
        Last.push_back(o.Last);
        Mid.push_back(o.GetMidPrice());
        Type.push_back(o.OptionType);
        Month.push_back(list->Months.IndexOfExpiry(o.ExpiryDate) + (list == &u.Puts ? kMonths : 0));
      }
    for (auto& v : IV) v.resize(Strike.size());
    Skew.resize(Strike.size());
    Model.resize(Strike.size());
    Fit = u.FitRoutine;
  }

  void Run(const TOptionModelSettings& settings) {
    const TDividendList none;
    const std::size_t n = Strike.size();
    std::vector<std::vector<double>> xs(2 * kMonths), ys(2 * kMonths);
    for (std::size_t i = 0; i < n; ++i) {
      const double prices[4] = {Last[i], Mid[i], Bid[i], Ask[i]};
      for (int k = 0; k < 4; ++k)
        IV[k][i] = TOptionProc::ImpliedVolatility(itStock, Type[i], kSpot, Strike[i], kRate, Years[i], prices[k],
                                                  settings, none);
      if (IV[1][i] != -1) {
        xs[static_cast<std::size_t>(Month[i])].push_back(Strike[i]);
        ys[static_cast<std::size_t>(Month[i])].push_back(IV[1][i]);
      }
    }
    std::vector<std::vector<double>> coefficients(2 * kMonths, std::vector<double>(3, 0.0));
    for (int m = 0; m < 2 * kMonths; ++m) {
      const auto& x = xs[static_cast<std::size_t>(m)];
      const auto& y = ys[static_cast<std::size_t>(m)];
      std::size_t atm = 0;
      for (std::size_t j = 1; j < x.size(); ++j)
        if (std::fabs(x[j] - kSpot) < std::fabs(x[atm] - kSpot)) atm = j;
      std::vector<double> sig(x.size());
      for (std::size_t j = 0; j < x.size(); ++j) sig[j] = (std::fabs(y[j] / y[atm] - 1) / 0.1 + 1) * 0.01;
      std::vector<double> se(3);
      double chi, v, var;
      std::int32_t status;
      Fit(static_cast<std::int32_t>(x.size()), 2, 1, x.data(), y.data(), sig.data(),
          coefficients[static_cast<std::size_t>(m)].data(), se.data(), &chi, 58.5, &v, &var, &status);
    }
    for (std::size_t i = 0; i < n; ++i) {
      const auto& a = coefficients[static_cast<std::size_t>(Month[i])];
      Skew[i] = a[0] + a[1] * Strike[i] + a[2] * Strike[i] * Strike[i];
      TOptionPricingResult r;
      TOptionProc::CalcOptionValues(itStock, settings, kSpot, Strike[i], kRate, Years[i], Skew[i], none, r, true);
      Model[i] = Type[i] == otCall ? r.CallPrice : r.PutPrice;
    }
  }
};

void Check() {
  TBenchUnderlying u;
  if (!u.FitRoutine) {
    std::fprintf(stderr, "libvolmesh.so not found in %s/lib\n", MIVO_PROGRAM_DIR);
    std::exit(1);
  }
  TPlainChain plain(u);
  u.FitSmile();
  u.Recalculate();
  plain.Run(u.ModelSettings);
  std::size_t i = 0;
  for (const TOptionList* list : {&u.Calls, &u.Puts})
    for (int j = 0; j < list->Count(); ++j, ++i) {
      const TOptionBase& o = *list->GetOption(j);
      if (std::fabs(o.ModelPrice - plain.Model[i]) > 1e-9 || std::fabs(o.SkewVolatility - plain.Skew[i]) > 1e-12) {
        std::fprintf(stderr, "mismatch at %s: %g against %g\n", o.Symbol.c_str(), o.ModelPrice, plain.Model[i]);
        std::exit(1);
      }
    }
}

void BM_UnderlyingRecalculateAndFit(benchmark::State& state) {
  static const bool checked = (Check(), true);
  (void)checked;
  TBenchUnderlying u;
  for (auto _ : state) {
    u.FitSmile();
    u.Recalculate();
    benchmark::DoNotOptimize(u.Calls.GetOption(0)->ModelPrice);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kMonths * kStrikes);
}
BENCHMARK(BM_UnderlyingRecalculateAndFit)->Unit(benchmark::kMillisecond);

void BM_PlainLoopOnArrays(benchmark::State& state) {
  TBenchUnderlying u;
  TPlainChain plain(u);
  for (auto _ : state) {
    plain.Run(u.ModelSettings);
    benchmark::DoNotOptimize(plain.Model.data());
  }
  state.SetItemsProcessed(state.iterations() * 2 * kMonths * kStrikes);
}
BENCHMARK(BM_PlainLoopOnArrays)->Unit(benchmark::kMillisecond);

}  // namespace
