// Option pricing beside QuantLib on one chain: spot 100, strikes 80 to 120,
// six expiries, a volatility rising with the strike, calls and puts. Before
// timing, both sides are checked against each other; a broken check fails
// the run. The lattices are timed at equal accuracy: each side's step count
// is the smallest whose European calls all lie within the same distance of
// the closed form (0.05, then 0.005), and the American puts are priced at
// that side's count. Figures are ours / QuantLib from interleaved rounds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <ql/exercise.hpp>
#include <ql/instruments/vanillaoption.hpp>
#include <ql/pricingengines/blackcalculator.hpp>
#include <ql/pricingengines/blackformula.hpp>
#include <ql/pricingengines/vanilla/binomialengine.hpp>
#include <ql/processes/blackscholesprocess.hpp>
#include <ql/quotes/simplequote.hpp>
#include <ql/settings.hpp>
#include <ql/termstructures/volatility/equityfx/blackconstantvol.hpp>
#include <ql/termstructures/yield/flatforward.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>

#include "bench/RoundsSupport.h"
#include "options/OptionProc.h"
#include "pricing/pricora/Pricora.h"

namespace {

namespace ql = QuantLib;
namespace ext = QuantLib::ext;
using mivo::TDividendList;
using mivo::TOptionModelSettings;
using mivo::TOptionPricingResult;
using mivo::TOptionProc;

constexpr double kSpot = 100, kRate = 0.05;
const int kExpiries[] = {30, 60, 120, 240, 365, 730};

struct TOptionPoint {
  double Strike, Sigma;
  int Days;
  double Years;  // days / 365.25, as the program counts
};

std::vector<TOptionPoint> Chain() {
  std::vector<TOptionPoint> chain;
  for (int days : kExpiries)
    for (int k = 80; k <= 120; ++k)
      chain.push_back({double(k), 0.15 + (k - 80) / 40.0 * 0.30, days, days / 365.25});
  return chain;
}

// --- Closed form with Greeks.

struct TPeerGreeks {
  double Price, Delta, Gamma, Vega, Theta, Rho;
};

TPeerGreeks PeerClosedForm(ql::Option::Type type, const TOptionPoint& o) {
  const double discount = std::exp(-kRate * o.Years);
  const double forward = kSpot / discount;
  ql::BlackCalculator c(type, o.Strike, forward, o.Sigma * std::sqrt(o.Years), discount);
  return {c.value(), c.delta(kSpot), c.gamma(kSpot), c.vega(o.Years), c.theta(kSpot, o.Years), c.rho(o.Years)};
}

void BM_ClosedForm_Ours(benchmark::State& state) {
  const auto chain = Chain();
  TDividendList none;
  const TOptionModelSettings settings;
  TOptionPricingResult r;
  for (auto _ : state)
    for (const auto& o : chain) {
      TOptionProc::CalcOptionValues(1, settings, kSpot, o.Strike, kRate, o.Years, o.Sigma, none, r, true);
      benchmark::DoNotOptimize(r);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(chain.size()) * 2);
}

void BM_ClosedForm_QuantLib(benchmark::State& state) {
  const auto chain = Chain();
  for (auto _ : state)
    for (const auto& o : chain) {
      benchmark::DoNotOptimize(PeerClosedForm(ql::Option::Call, o));
      benchmark::DoNotOptimize(PeerClosedForm(ql::Option::Put, o));
    }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(chain.size()) * 2);
}

// --- Implied volatility of each price.

struct TQuoted {
  TOptionPoint Point;
  bool Call;
  double Price;
  double Vega;  // per point
};

std::vector<TQuoted> QuotedChain() {
  std::vector<TQuoted> quoted;
  for (const auto& o : Chain())
    for (bool call : {true, false}) {
      const TPeerGreeks g = PeerClosedForm(call ? ql::Option::Call : ql::Option::Put, o);
      quoted.push_back({o, call, g.Price, g.Vega / 100});
    }
  return quoted;
}

double OurImplied(const TQuoted& q) {
  static const TDividendList none;
  return TOptionProc::ImpliedVolatility(1, q.Call ? mivo::otCall : mivo::otPut, kSpot, q.Point.Strike, kRate,
                                        q.Point.Years, q.Price, TOptionModelSettings{}, none);
}

double PeerImplied(const TQuoted& q) {
  const double discount = std::exp(-kRate * q.Point.Years);
  try {
    return ql::blackFormulaImpliedStdDev(q.Call ? ql::Option::Call : ql::Option::Put, q.Point.Strike,
                                         kSpot / discount, q.Price, discount, 0.0, ql::Null<ql::Real>(), 1e-5, 100) /
           std::sqrt(q.Point.Years);
  } catch (const std::exception&) {
    return -1;
  }
}

void BM_ImpliedVolatility_Ours(benchmark::State& state) {
  const auto quoted = QuotedChain();
  for (auto _ : state)
    for (const auto& q : quoted) benchmark::DoNotOptimize(OurImplied(q));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(quoted.size()));
}

void BM_ImpliedVolatility_QuantLib(benchmark::State& state) {
  const auto quoted = QuotedChain();
  for (auto _ : state)
    for (const auto& q : quoted) benchmark::DoNotOptimize(PeerImplied(q));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(quoted.size()));
}

// --- Lattices: an American put and a European call with Greeks.

struct TLatticeOut {
  double Price, Delta, Gamma, Theta, Vega, Rho;
};

TLatticeOut OurLattice(const TOptionPoint& o, bool americanPut, int steps) {
  TLatticeOut out{};
  double timeValue = 0;
  std::int16_t flag = 0, method = 0, status = 0;
  char message[kPricoraMessageSize] = {};
  pricora_C(o.Days, kSpot, o.Strike, o.Sigma, kRate, 0, 0, 0, nullptr, nullptr, americanPut ? 1 : 0,
            americanPut ? 1 : 0, steps, 1, &out.Price, &timeValue, &flag, &out.Delta, &out.Gamma, &out.Rho,
            &out.Theta, &out.Vega, 1, &method, &status, message);
  return out;
}

// A QuantLib option with its quotes, built once; pricing is NPV() at the
// given, raised volatility and raised rate.
class TPeerLattice {
public:
  TPeerLattice(const TOptionPoint& o, bool americanPut, int steps) {
    const ql::Date today(2, ql::January, 2026);
    ql::Settings::instance().evaluationDate() = today;
    const ql::DayCounter dc = ql::Actual365Fixed();
    const ql::Date maturity = today + o.Days;
    sigma_ = o.Sigma;
    spot_ = ext::make_shared<ql::SimpleQuote>(kSpot);
    vol_ = ext::make_shared<ql::SimpleQuote>(o.Sigma);
    rate_ = ext::make_shared<ql::SimpleQuote>(kRate);
    auto process = ext::make_shared<ql::BlackScholesMertonProcess>(
        ql::Handle<ql::Quote>(spot_),
        ql::Handle<ql::YieldTermStructure>(ext::make_shared<ql::FlatForward>(today, 0.0, dc)),
        ql::Handle<ql::YieldTermStructure>(
            ext::make_shared<ql::FlatForward>(today, ql::Handle<ql::Quote>(rate_), dc)),
        ql::Handle<ql::BlackVolTermStructure>(ext::make_shared<ql::BlackConstantVol>(
            today, ql::NullCalendar(), ql::Handle<ql::Quote>(vol_), dc)));
    auto payoff = ext::make_shared<ql::PlainVanillaPayoff>(americanPut ? ql::Option::Put : ql::Option::Call, o.Strike);
    ext::shared_ptr<ql::Exercise> exercise;
    if (americanPut)
      exercise = ext::make_shared<ql::AmericanExercise>(today, maturity);
    else
      exercise = ext::make_shared<ql::EuropeanExercise>(maturity);
    option_ = std::make_unique<ql::VanillaOption>(payoff, exercise);
    option_->setPricingEngine(ext::make_shared<ql::BinomialVanillaEngine<ql::CoxRossRubinstein>>(process, steps));
  }

  // The price alone.
  double Value() { return option_->NPV(); }

  // Three lattices: as given, volatility raised 0.02 %, rate raised 0.02 %.
  TLatticeOut Price() {
    TLatticeOut out{};
    vol_->setValue(sigma_);
    rate_->setValue(kRate);
    out.Price = option_->NPV();
    out.Delta = option_->delta();
    out.Gamma = option_->gamma();
    out.Theta = option_->theta();
    const double sigmaUp = sigma_ * 1.0002, rateUp = kRate * 1.0002;
    vol_->setValue(sigmaUp);
    out.Vega = (option_->NPV() - out.Price) / (sigmaUp - sigma_);
    vol_->setValue(sigma_);
    rate_->setValue(rateUp);
    out.Rho = (option_->NPV() - out.Price) / (rateUp - kRate);
    rate_->setValue(kRate);
    return out;
  }

private:
  double sigma_;
  ext::shared_ptr<ql::SimpleQuote> spot_, vol_, rate_;
  std::unique_ptr<ql::VanillaOption> option_;
};

// --- Lattices at equal accuracy.

// The European call's price on the lattice's own clock (days / 365).
double ClosedCall(const TOptionPoint& o) {
  TOptionPricingResult r;
  TOptionProc::PriceWithYield(kSpot, o.Strike, kRate, 0, o.Days / 365.0, o.Sigma, r, false);
  return r.CallPrice;
}

// The largest distance of a side's European calls from the closed form.
double EuropeanError(bool Ours, int Steps) {
  double worst = 0;
  for (const auto& o : Chain()) {
    const double price = Ours ? OurLattice(o, false, Steps).Price : TPeerLattice(o, false, Steps).Value();
    worst = std::fmax(worst, std::fabs(price - ClosedCall(o)));
  }
  return worst;
}

// The first step count of a ladder rising by 5 % whose calls all lie within
// Error of the closed form (the distance does not fall steadily with the
// steps, so no halving search).
int StepsFor(bool Ours, double Error) {
  constexpr int kMost = 3000;
  for (int n = 10; n <= kMost; n = std::max(n + 1, static_cast<int>(n * 1.05)))
    if (EuropeanError(Ours, n) <= Error) return n;
  return -1;
}

struct TMatchedSteps {
  double Error;
  int Ours, Peer;
};

const std::vector<TMatchedSteps>& MatchedSteps() {
  static const std::vector<TMatchedSteps> steps = [] {
    std::vector<TMatchedSteps> list;
    for (double error : {0.05, 0.005}) {
      const TMatchedSteps m{error, StepsFor(true, error), StepsFor(false, error)};
      std::printf("Lattice steps for calls within %.3g of the closed form: ours %d (%.3g), QuantLib %d (%.3g)\n",
                  error, m.Ours, m.Ours > 0 ? EuropeanError(true, m.Ours) : -1.0, m.Peer,
                  m.Peer > 0 ? EuropeanError(false, m.Peer) : -1.0);
      list.push_back(m);
    }
    std::fflush(stdout);
    return list;
  }();
  return steps;
}

// Args: (1 American put, 0 European call; 0 the wider error, 1 the finer).
void BM_Lattice_EqualAccuracy(benchmark::State& state) {
  const auto chain = Chain();
  const bool americanPut = state.range(0) == 1;
  const TMatchedSteps& m = MatchedSteps()[static_cast<std::size_t>(state.range(1))];
  if (m.Ours < 0 || m.Peer < 0) {
    state.SkipWithError("a side did not reach the error within 3,000 steps");
    return;
  }
  std::vector<std::unique_ptr<TPeerLattice>> options;
  for (const auto& o : chain) options.push_back(std::make_unique<TPeerLattice>(o, americanPut, m.Peer));
  for (auto _ : state) {
    const auto r = mivo::benchrounds::Interleave(
        7, [&] { for (const auto& o : chain) benchmark::DoNotOptimize(OurLattice(o, americanPut, m.Ours)); },
        [&] { for (auto& p : options) benchmark::DoNotOptimize(p->Price()); });
    char what[160];
    std::snprintf(what, sizeof what, "Lattice, %s with Greeks, calls within %.3g of the closed form (ours %d steps, "
                  "QuantLib %d)", americanPut ? "American put" : "European call", m.Error, m.Ours, m.Peer);
    mivo::benchrounds::Report(state, what, r, 1);
  }
}

template <typename TOurs, typename TPeer>
void Pair(benchmark::State& state, const char* What, TOurs&& Ours, TPeer&& Peer) {
  for (auto _ : state) mivo::benchrounds::Report(state, What, mivo::benchrounds::Interleave(7, Ours, Peer), 1);
}

void BM_ClosedForm_Interleaved(benchmark::State& state) {
  const auto chain = Chain();
  const TDividendList none;
  const TOptionModelSettings settings;
  Pair(
      state, "Closed form with Greeks, calls and puts, 20 chains",
      [&] {
        TOptionPricingResult r;
        for (int k = 0; k < 20; ++k)
          for (const auto& o : chain) {
            TOptionProc::CalcOptionValues(1, settings, kSpot, o.Strike, kRate, o.Years, o.Sigma, none, r, true);
            benchmark::DoNotOptimize(r);
          }
      },
      [&] {
        for (int k = 0; k < 20; ++k)
          for (const auto& o : chain) {
            benchmark::DoNotOptimize(PeerClosedForm(ql::Option::Call, o));
            benchmark::DoNotOptimize(PeerClosedForm(ql::Option::Put, o));
          }
      });
}

void BM_ImpliedVolatility_Interleaved(benchmark::State& state) {
  const auto quoted = QuotedChain();
  Pair(
      state, "Implied volatility of every price, 5 chains",
      [&] {
        for (int k = 0; k < 5; ++k)
          for (const auto& q : quoted) benchmark::DoNotOptimize(OurImplied(q));
      },
      [&] {
        for (int k = 0; k < 5; ++k)
          for (const auto& q : quoted) benchmark::DoNotOptimize(PeerImplied(q));
      });
}

// --- The checks that must hold before the figures mean anything.

bool Check() {
  bool ok = true;
  auto require = [&ok](bool holds, const char* what, double value, double limit) {
    std::printf("  %-58s %.3g (limit %.3g)\n", what, value, limit);
    if (!holds) ok = false;
  };
  const auto chain = Chain();
  double price = 0, delta = 0, gamma = 0, vega = 0, theta = 0, rho = 0;
  TDividendList none;
  for (const auto& o : chain) {
    TOptionPricingResult r;
    TOptionProc::CalcOptionValues(1, TOptionModelSettings{}, kSpot, o.Strike, kRate, o.Years, o.Sigma, none, r, true);
    for (bool call : {true, false}) {
      const TPeerGreeks g = PeerClosedForm(call ? ql::Option::Call : ql::Option::Put, o);
      price = std::fmax(price, std::fabs((call ? r.CallPrice : r.PutPrice) - g.Price));
      delta = std::fmax(delta, std::fabs((call ? r.CallDelta : r.PutDelta) - g.Delta));
      gamma = std::fmax(gamma, std::fabs((call ? r.CallGamma : r.PutGamma) - g.Gamma));
      vega = std::fmax(vega, std::fabs((call ? r.CallVega : r.PutVega) - g.Vega / 100));
      theta = std::fmax(theta, std::fabs((call ? r.CallTheta : r.PutTheta) - g.Theta / 365.25));
      rho = std::fmax(rho, std::fabs((call ? r.CallRho : r.PutRho) - g.Rho / 100));
    }
  }
  std::printf("Closed form, largest deviations from QuantLib:\n");
  require(price <= 5e-5, "price", price, 5e-5);
  for (auto [name, v] : {std::pair{"delta", delta}, std::pair{"gamma", gamma}, std::pair{"vega per point", vega},
                         std::pair{"theta per day of 365.25", theta}, std::pair{"rho per point", rho}})
    require(v <= 1e-4, name, v, 1e-4);

  double ours = 0, peer = 0;
  for (const auto& q : QuotedChain()) {
    if (q.Vega < 0.01) continue;
    ours = std::fmax(ours, std::fabs(OurImplied(q) - q.Point.Sigma));
    peer = std::fmax(peer, std::fabs(PeerImplied(q) - q.Point.Sigma));
  }
  std::printf("Implied volatility where vega >= 0.01 a point, largest distance from the true volatility:\n");
  require(ours <= 1e-4, "ours", ours, 1e-4);
  require(peer <= 1e-4, "QuantLib", peer, 1e-4);

  for (int steps : {50, 1000}) {
    const double priceLimit = steps == 50 ? 0.01 : 0.0005, deltaLimit = steps == 50 ? 2e-4 : 1e-5;
    double p = 0, d = 0, extra = 0;
    for (const auto& o : chain)
      for (bool americanPut : {true, false}) {
        const TLatticeOut a = OurLattice(o, americanPut, steps);
        const TLatticeOut b = TPeerLattice(o, americanPut, steps).Price();
        p = std::fmax(p, std::fabs(a.Price - b.Price));
        d = std::fmax(d, std::fabs(a.Delta - b.Delta));
        if (!americanPut) {
          // Against the closed form on the lattice's own clock (days / 365).
          TOptionPricingResult r;
          TOptionProc::PriceWithYield(kSpot, o.Strike, kRate, 0, o.Days / 365.0, o.Sigma, r, false);
          extra = std::fmax(extra, std::fabs(a.Price - r.CallPrice) - std::fabs(b.Price - r.CallPrice));
        }
      }
    std::printf("Lattice, %d steps, largest deviations from QuantLib:\n", steps);
    require(p <= priceLimit, "price", p, priceLimit);
    require(d <= deltaLimit, "delta", d, deltaLimit);
    require(extra <= priceLimit, "European call's distance from closed form beyond QuantLib's", extra, priceLimit);
  }
  return ok;
}

BENCHMARK(BM_ClosedForm_Ours);
BENCHMARK(BM_ClosedForm_QuantLib);
BENCHMARK(BM_ImpliedVolatility_Ours);
BENCHMARK(BM_ImpliedVolatility_QuantLib);
BENCHMARK(BM_ClosedForm_Interleaved)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImpliedVolatility_Interleaved)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lattice_EqualAccuracy)->Args({1, 0})->Args({0, 0})->Args({1, 1})->Args({0, 1})->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!Check()) {
    std::fprintf(stderr, "The two sides disagree beyond the limits above; no figures.\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
