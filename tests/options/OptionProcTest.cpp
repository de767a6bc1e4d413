#include "options/OptionProc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mivo {
namespace {

TOptionModelSettings WithDividends(TDividendType type) {
  TOptionModelSettings s;
  s.DividendType = type;
  return s;
}

TEST(OptionProc, WorkedCallAndPutWithGreeks) {
  TOptionPricingResult r;
  TDividendList none;
  TOptionProc::CalcOptionValues(1, TOptionModelSettings{}, 100, 100, 0.05, 1, 0.2, none, r, true);
  ASSERT_TRUE(r.Valid);
  EXPECT_NEAR(r.CallPrice, 10.450576, 1e-6);
  EXPECT_NEAR(r.PutPrice, 5.573518, 1e-6);
  EXPECT_NEAR(r.CallDelta, 0.636831, 1e-6);
  EXPECT_NEAR(r.PutDelta, -0.363169, 1e-6);
  EXPECT_NEAR(r.CallGamma, 0.018762, 1e-6);
  EXPECT_EQ(r.CallGamma, r.PutGamma);
  EXPECT_NEAR(r.CallVega, 0.375240, 1e-6);
  EXPECT_NEAR(r.CallTheta, -0.017561, 1e-6);
  EXPECT_NEAR(r.PutTheta, -0.004539, 1e-6);
  EXPECT_NEAR(r.CallRho, 0.532325, 1e-6);
  EXPECT_NEAR(r.PutRho, -0.418905, 1e-6);
  EXPECT_NEAR(r.CallPercentToDouble, 16.4103, 1e-4);
  EXPECT_NEAR(r.PutPercentToDouble, -15.3469, 1e-4);
  // Put-call parity holds since N(-x) = 1 - N(x).
  EXPECT_NEAR(r.CallPrice - r.PutPrice, 100 - 100 * std::exp(-0.05), 1e-12);
}

TEST(OptionProc, EdgeCases) {
  TDividendList none;
  TOptionPricingResult r;
  // At expiry an in-the-money call is worth its exercise value with no Greeks.
  TOptionProc::CalcOptionValues(1, TOptionModelSettings{}, 110, 100, 0.05, 0, 0.2, none, r, true);
  EXPECT_TRUE(r.Valid);
  EXPECT_EQ(r.CallPrice, 10);
  EXPECT_EQ(r.PutPrice, 0);
  EXPECT_EQ(r.CallDelta, 0);
  EXPECT_EQ(r.CallGamma, 0);
  // The same with no volatility is invalid and zero.
  TOptionProc::CalcOptionValues(1, TOptionModelSettings{}, 110, 100, 0.05, 0, 0, none, r, true);
  EXPECT_FALSE(r.Valid);
  EXPECT_EQ(r.CallPrice, 0);
  // Past expiry: valid zeros.
  TOptionProc::CalcOptionValues(1, TOptionModelSettings{}, 110, 100, 0.05, -0.1, 0.2, none, r, true);
  EXPECT_TRUE(r.Valid);
  EXPECT_EQ(r.CallPrice, 0);
  // Without Greeks, theta, gamma and vega stay 0; delta and rho are filled.
  TOptionProc::CalcOptionValues(1, TOptionModelSettings{}, 100, 100, 0.05, 1, 0.2, none, r, false);
  EXPECT_EQ(r.CallTheta, 0);
  EXPECT_EQ(r.CallGamma, 0);
  EXPECT_EQ(r.PutVega, 0);
  EXPECT_NEAR(r.CallDelta, 0.636831, 1e-6);
  EXPECT_NEAR(r.CallRho, 0.532325, 1e-6);
  // A price that cannot be computed is marked invalid with prices of -1.
  TOptionProc::CalcOptionValues(1, TOptionModelSettings{}, 1e300, 1e-300, 0.05, 1e300, 1e300, none, r, true);
  EXPECT_FALSE(r.Valid);
  EXPECT_EQ(r.CallPrice, -1);
  EXPECT_EQ(r.PutPrice, -1);
}

TEST(OptionProc, DividendTreatment) {
  TDividendList list;
  list.DividendYield = 0.03;
  TOptionPricingResult plain, yield, withNone;
  TOptionProc::CalcOptionValues(1, TOptionModelSettings{}, 100, 100, 0.05, 1, 0.2, list, plain, true);
  // An empty list with dividends specified prices with the yield.
  TOptionProc::CalcOptionValues(1, WithDividends(dtSpecified), 100, 100, 0.05, 1, 0.2, list, yield, true);
  TOptionPricingResult expected;
  TOptionProc::PriceWithYield(100, 100, 0.05, 0.03, 1, 0.2, expected, true);
  EXPECT_DOUBLE_EQ(yield.CallPrice, expected.CallPrice);
  EXPECT_LT(yield.CallPrice, plain.CallPrice);

  TDividendList source;
  source.AddDividend(std::make_unique<TDividend>(2.0, 45100.7));  // time of day cut off
  source.AddDividend(std::make_unique<TDividend>(1.0, 45000));
  source.AddDividend(std::make_unique<TDividend>(5.0, 46000));  // after the window
  ASSERT_EQ(source.GetDividend(0)->ExDate, 45000);
  ASSERT_EQ(source.GetDividend(1)->ExDate, 45100);
  EXPECT_EQ(source.GetDividend(0)->YearsToExDate, -1);
  TDividendList window;
  window.CopyRange(source, 45000, 45365);
  ASSERT_EQ(window.Count(), 2);
  EXPECT_EQ(window.GetDividend(0)->YearsToExDate, 0);  // the window's first day is included
  EXPECT_DOUBLE_EQ(window.GetDividend(1)->YearsToExDate, 100 / 365.25);
  // dtNone ignores dividends; a dividend going ex on the valuation day is not subtracted.
  TOptionProc::CalcOptionValues(1, TOptionModelSettings{}, 100, 100, 0.05, 1, 0.2, window, withNone, true);
  EXPECT_DOUBLE_EQ(withNone.CallPrice, plain.CallPrice);
  TOptionPricingResult discrete;
  TOptionProc::CalcOptionValues(1, WithDividends(dtSpecified), 100, 100, 0.05, 1, 0.2, window, discrete, true);
  TOptionProc::PriceWithYield(100 - 2.0 * std::exp(-0.05 * 100 / 365.25), 100, 0.05, 0, 1, 0.2, expected, true);
  EXPECT_DOUBLE_EQ(discrete.CallPrice, expected.CallPrice);

  EXPECT_EQ(window.RemoveDividend(window.GetDividend(1)), 1);
  EXPECT_EQ(window.Count(), 1);
}

TEST(OptionProc, ImpliedVolatility) {
  TDividendList none;
  TOptionPricingResult r;
  TOptionProc::CalcOptionValues(1, TOptionModelSettings{}, 100, 95, 0.05, 0.5, 0.3, none, r, false);
  EXPECT_NEAR(TOptionProc::ImpliedVolatility(1, otCall, 100, 95, 0.05, 0.5, r.CallPrice, TOptionModelSettings{}, none),
              0.3, 1e-4);
  EXPECT_NEAR(TOptionProc::ImpliedVolatility(1, otPut, 100, 95, 0.05, 0.5, r.PutPrice, TOptionModelSettings{}, none),
              0.3, 1e-4);
  // A call above the spot cannot be reached; a price of 0 or a spot of 0 give -1 at once.
  EXPECT_EQ(TOptionProc::ImpliedVolatility(1, otCall, 100, 95, 0.05, 0.5, 120, TOptionModelSettings{}, none), -1);
  EXPECT_EQ(TOptionProc::ImpliedVolatility(1, otCall, 100, 95, 0.05, 0.5, 0, TOptionModelSettings{}, none), -1);
  EXPECT_EQ(TOptionProc::ImpliedVolatilityAtYield(1, otCall, 5, 0, 95, 0.05, 0.5, 0), -1);
}

TEST(OptionProc, CumulativeNormalIsSymmetric) {
  for (double x : {0.1, 0.5, 1.0, 2.5, 6.0})
    EXPECT_NEAR(TOptionProc::CumulativeNormal(-x), 1 - TOptionProc::CumulativeNormal(x), 1e-15);
  EXPECT_NEAR(TOptionProc::CumulativeNormal(1.96), 0.975, 1e-4);
}

}  // namespace
}  // namespace mivo
