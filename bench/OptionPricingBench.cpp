// Option pricing beside QuantLib on one chain: spot 100, strikes 80 to 120,
// six expiries, a volatility rising with the strike, calls and puts. Before
// timing, both sides are checked against each other; a broken check fails
// the run.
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

void BM_Lattice_Ours(benchmark::State& state) {
  const auto chain = Chain();
  const bool americanPut = state.range(0) == 1;
  const int steps = static_cast<int>(state.range(1));
  for (auto _ : state)
    for (const auto& o : chain) benchmark::DoNotOptimize(OurLattice(o, americanPut, steps));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(chain.size()));
}

void BM_Lattice_QuantLib(benchmark::State& state) {
  const auto chain = Chain();
  const bool americanPut = state.range(0) == 1;
  const int steps = static_cast<int>(state.range(1));
  std::vector<std::unique_ptr<TPeerLattice>> options;
  for (const auto& o : chain) options.push_back(std::make_unique<TPeerLattice>(o, americanPut, steps));
  for (auto _ : state)
    for (auto& p : options) benchmark::DoNotOptimize(p->Price());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(chain.size()));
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
BENCHMARK(BM_Lattice_Ours)->Args({1, 50})->Args({0, 50})->Args({1, 1000})->Args({0, 1000})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lattice_QuantLib)->Args({1, 50})->Args({0, 50})->Args({1, 1000})->Args({0, 1000})->Unit(benchmark::kMicrosecond);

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
