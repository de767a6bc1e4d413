#pragma once
// Closed-form option pricing: the cumulative normal, Black-Scholes-Merton
// values with Greeks, the dividend treatment every pricer shares, and implied
// volatility by bisection. No state. The dividend lists it prices with are
// core/Dividends.h.
#include "base/DateTime.h"
#include "core/Dividends.h"
#include "core/OptionModelSettings.h"

namespace mivo {

// Kind arguments are the underlying's instrument code; they do not change a
// result.
class TOptionProc {
public:
  // Abramowitz and Stegun 26.2.17.
  static double CumulativeNormal(double X);
  // Fills the call and the put. Without Greeks, theta, gamma and vega stay 0.
  static void CalcOptionValues(int Kind, const TOptionModelSettings& Settings, double S, double X, double R, double T,
                               double Sigma, const TDividendList& Dividends, TOptionPricingResult& Result,
                               bool Greeks);
  // The volatility that gives the market price (otCall: the call, else the
  // put), or -1.
  static double ImpliedVolatility(int Kind, TOptionType OptionType, double S, double X, double R, double T,
                                  double MarketPrice, const TOptionModelSettings& Settings,
                                  const TDividendList& Dividends);
  static double ImpliedVolatilityAtYield(int Kind, TOptionType OptionType, double MarketPrice, double S, double X,
                                         double R, double T, double Q);

  // Black-Scholes-Merton on spot, strike, rate, yield, years and volatility.
  static void PriceWithYield(double S, double X, double R, double Q, double T, double Sigma,
                             TOptionPricingResult& Result, bool Greeks);
  // The spot and yield the settings' dividend treatment prices with.
  static void ApplyDividends(const TOptionModelSettings& Settings, const TDividendList& Dividends, double R,
                             double& S, double& Q);
};

}  // namespace mivo
