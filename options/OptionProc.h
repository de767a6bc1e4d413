#pragma once
// Closed-form option pricing: the cumulative normal, Black-Scholes-Merton
// values with Greeks, the dividend treatment every pricer shares, and implied
// volatility by bisection. No state.
#include <memory>
#include <vector>

#include "base/DateTime.h"
#include "core/OptionModelSettings.h"

namespace mivo {

// One cash dividend; its list owns it.
class TDividend {
public:
  // The time of day of the ex-date is cut off.
  TDividend(double Amount, TDateTime ExDate);
  // Years from the start of a pricing window to the ex-date; -1 until a
  // window is set (CopyRange).
  double YearsToExDate = -1;
  double Amount = 0;
  TDateTime ExDate = 0;
};

// Owns its dividends, kept in ex-date order, with the continuous yield that
// prices when the list holds no dividend.
class TDividendList {
public:
  TDividend* GetDividend(int Index) const;  // nullptr out of range
  TDividend* GetItem(int Index) const { return GetDividend(Index); }
  int Count() const { return static_cast<int>(Items_.size()); }
  // Appends, re-sorts by ex-date and answers the dividend's new index.
  int AddDividend(std::unique_ptr<TDividend> Dividend);
  // Frees the dividend and answers the index it had (-1 when not listed).
  int RemoveDividend(TDividend* Dividend);
  // This list becomes the source's yield and its dividends with ex-dates in
  // [WindowStart, WindowEnd], their years counted from WindowStart.
  void CopyRange(const TDividendList& Source, TDateTime WindowStart, TDateTime WindowEnd);
  // Removes the dividends and the yield.
  void Clear();

  double DividendYield = 0;

private:
  std::vector<std::unique_ptr<TDividend>> Items_;
};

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
