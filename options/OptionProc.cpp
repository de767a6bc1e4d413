#include "options/OptionProc.h"

#include <algorithm>
#include <cmath>

#include "options/OptionModelUnit.h"

namespace mivo {

double TOptionProc::CumulativeNormal(double X) {
  // In double precision: the result is a double, and the long double
  // functions cost several times as much on every pricing.
  const double a = std::fabs(X);
  const double k = 1.0 / (1.0 + 0.2316419 * a);
  const double n = std::exp(-a * a / 2.0) * 0.398942280401432677939946059934;
  const double poly = k * (0.31938153 + k * (-0.356563782 + k * (1.781477937 + k * (-1.821255978 + k * 1.330274429))));
  const double N = 1.0 - n * poly;
  return X >= 0 ? N : 1.0 - N;
}

namespace {

constexpr double kInvSqrt2Pi = 0.398942280401432677939946059934;

void MarkFailed(TOptionPricingResult& Result) {
  ClearPricingResult(Result);
  Result.CallPrice = -1;
  Result.PutPrice = -1;
}

}  // namespace

void TOptionProc::PriceWithYield(double S, double X, double R, double Q, double T, double Sigma,
                                 TOptionPricingResult& Result, bool Greeks) {
  // Every way out writes the whole result: cleared here only where it
  // leaves early (this runs at every valuation).
  if (!(Sigma > 0) || !(S > 0) || !(X > 0) || T <= 0) ClearPricingResult(Result);
  if (!(Sigma > 0) || !(S > 0) || !(X > 0)) return;
  if (T < 0) {
    Result.Valid = true;
    return;
  }
  if (T == 0) {
    Result.Valid = true;
    Result.CallPrice = std::max(S - X, 0.0);
    Result.PutPrice = std::max(X - S, 0.0);
    Result.CallPercentToDouble = ((2 * Result.CallPrice + X) / S - 1) * 100;
    Result.PutPercentToDouble = ((X - 2 * Result.PutPrice) / S - 1) * 100;
    return;
  }
  const double sqrtT = std::sqrt(T);
  const double sigmaRootT = Sigma * sqrtT;
  const double d1 = (std::log(S / X) + T * (Sigma * Sigma / 2 + R - Q)) / sigmaRootT;
  const double d2 = d1 - sigmaRootT;
  const double nd1 = std::exp(-d1 * d1 / 2) * kInvSqrt2Pi;
  const double Nd1 = CumulativeNormal(d1), Nd2 = CumulativeNormal(d2);
  const double Nmd1 = CumulativeNormal(-d1), Nmd2 = CumulativeNormal(-d2);
  const double Dq = std::exp(-Q * T), Dr = std::exp(-R * T);
  // An overflow or an undefined logarithm shows as a value that is not finite.
  if (!std::isfinite(d1) || !std::isfinite(d2) || !std::isfinite(Dq) || !std::isfinite(Dr)) {
    MarkFailed(Result);
    return;
  }
  TOptionPricingResult r;
  r.CallDelta = Dq * Nd1;
  r.PutDelta = -Dq * Nmd1;
  if (Greeks) {
    const double A = -Dq * nd1 * S * Sigma / (2 * sqrtT);
    const double B = R * X * Dr;
    const double C = Q * S * Dq;
    r.CallTheta = (A + C * Nd1 - B * Nd2) / 365.25;
    r.PutTheta = (A - C * Nmd1 + B * Nmd2) / 365.25;
    r.CallGamma = r.PutGamma = Dq * nd1 / (S * Sigma * sqrtT);
    r.CallVega = r.PutVega = Dq * S * sqrtT * nd1 / 100;
  }
  r.CallPrice = S * Dq * Nd1 - X * Dr * Nd2;
  r.PutPrice = X * Dr * Nmd2 - S * Dq * Nmd1;
  const double callDivisor = Dq * Nd1, putDivisor = Dq * Nmd1;
  r.CallPercentToDouble = callDivisor != 0 ? ((X * Dr * Nd2 + 2 * r.CallPrice) / callDivisor / S - 1) * 100 : 0;
  r.PutPercentToDouble = putDivisor != 0 ? ((X * Dr * Nmd2 - 2 * r.PutPrice) / putDivisor / S - 1) * 100 : 0;
  r.CallRho = X * T * Dr * Nd2 / 100;
  r.PutRho = -X * T * Dr * Nmd2 / 100;
  for (double v : {r.CallPrice, r.PutPrice, r.CallDelta, r.PutDelta, r.CallTheta, r.PutTheta, r.CallGamma,
                   r.CallVega, r.CallRho, r.PutRho, r.CallPercentToDouble, r.PutPercentToDouble}) {
    if (!std::isfinite(v)) {
      MarkFailed(Result);
      return;
    }
  }
  r.Valid = true;
  Result = r;
}

void TOptionProc::ApplyDividends(const TOptionModelSettings& Settings, const TDividendList& Dividends, double R,
                                 double& S, double& Q) {
  Q = 0;
  if (Settings.DividendType != dtSpecified) return;
  if (Dividends.Count() == 0) {
    Q = Dividends.DividendYield;
    return;
  }
  for (int i = 0; i < Dividends.Count(); ++i) {
    const TDividend* d = Dividends.GetDividend(i);
    if (d->YearsToExDate > 0) S -= d->Amount * std::exp(-R * d->YearsToExDate);
  }
}

void TOptionProc::CalcOptionValues(int /*Kind*/, const TOptionModelSettings& Settings, double S, double X, double R,
                                   double T, double Sigma, const TDividendList& Dividends,
                                   TOptionPricingResult& Result, bool Greeks) {
  double q = 0;
  ApplyDividends(Settings, Dividends, R, S, q);
  PriceWithYield(S, X, R, q, T, Sigma, Result, Greeks);
}

double TOptionProc::ImpliedVolatilityAtYield(int /*Kind*/, TOptionType OptionType, double MarketPrice, double S,
                                             double X, double R, double T, double Q) {
  if (!(S > 0) || !(MarketPrice > 0)) return -1;
  // Each trial prices one side with the closed form's own expressions; what
  // does not depend on the volatility is worked out once.
  const bool call = OptionType == otCall;
  const bool priced = X > 0 && T > 0;
  const double logMoneyness = priced ? std::log(S / X) : 0, sqrtT = priced ? std::sqrt(T) : 0;
  const double Dq = std::exp(-Q * T), Dr = std::exp(-R * T);
  auto trialPrice = [&](double sigma, bool& failed) {
    if (!(sigma > 0) || !(X > 0)) return 0.0;
    if (T < 0) return 0.0;
    if (T == 0) return call ? std::max(S - X, 0.0) : std::max(X - S, 0.0);
    const double sigmaRootT = sigma * sqrtT;
    const double d1 = (logMoneyness + T * (sigma * sigma / 2 + R - Q)) / sigmaRootT;
    const double d2 = d1 - sigmaRootT;
    if (!std::isfinite(d1) || !std::isfinite(d2) || !std::isfinite(Dq) || !std::isfinite(Dr)) {
      failed = true;
      return -1.0;
    }
    const double price = call ? S * Dq * CumulativeNormal(d1) - X * Dr * CumulativeNormal(d2)
                              : X * Dr * CumulativeNormal(-d2) - S * Dq * CumulativeNormal(-d1);
    if (!std::isfinite(price)) failed = true;
    return price;
  };
  double low = 0, high = 10, sigma = 0.5, difference = 1;
  int iterations = 0;
  while (difference > 0.00001 && iterations < 100) {
    bool failed = false;
    const double price = trialPrice(sigma, failed);
    if (failed) return -1;
    difference = std::fabs(price - MarketPrice);
    // A trial within the tolerance is the answer; moving on to the next
    // midpoint would throw away up to half the bracket.
    if (difference <= 0.00001) break;
    if (price > MarketPrice)
      high = sigma;
    else
      low = sigma;
    sigma = (low + high) / 2;
    ++iterations;
  }
  if (iterations >= 100 && (low == 0 || high == 10)) return -1;
  return sigma;
}

double TOptionProc::ImpliedVolatility(int Kind, TOptionType OptionType, double S, double X, double R, double T,
                                      double MarketPrice, const TOptionModelSettings& Settings,
                                      const TDividendList& Dividends) {
  double q = 0;
  ApplyDividends(Settings, Dividends, R, S, q);
  return ImpliedVolatilityAtYield(Kind, OptionType, MarketPrice, S, X, R, T, q);
}

}  // namespace mivo
