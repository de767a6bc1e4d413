#include "options/BinomialTree.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/Exception.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

std::filesystem::path Program() { return test::BinaryDir() / "MivoDesk"; }

TOptionModelSettings Binomial(TPricingStyleType style = psEuropean, int steps = 50) {
  TOptionModelSettings s;
  s.PricingModel = pmBinomial;
  s.PricingStyle = style;
  s.Steps = steps;
  return s;
}

TEST(BinomialTree, MissingLibraryNamesItsPath) {
  test::TempDir empty;
  try {
    TBinomialTree tree(empty.Path());
    FAIL() << "created without its library";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "File \"" + (empty.Path() / "lib" / "libpricora.so").string() + "\" does not exist!");
  }
}

TEST(BinomialTree, PricesThroughTheLibraryInTheProgramsUnits) {
  TBinomialTree tree(Program());
  TDividendList none;
  TOptionPricingResult r;
  // One year is 365 days for the library (365.25 rounded).
  ASSERT_TRUE(tree.CalcOptionValues(Binomial(), none, 100, 100, 0.05, 1, 0.2, r, false));
  EXPECT_TRUE(r.Valid);
  EXPECT_NEAR(r.CallPrice, 10.410692, 1e-6);
  EXPECT_NEAR(r.PutPrice, 5.533634, 1e-6);
  EXPECT_NEAR(r.CallDelta, 0.636194, 1e-6);
  EXPECT_NEAR(r.CallVega, 0.373364, 1e-6);   // per point
  EXPECT_NEAR(r.CallRho, 0.532094, 1e-6);    // per point
  EXPECT_NEAR(r.CallTheta, -6.47724 / 365, 1e-7);  // per day
  EXPECT_NEAR(r.CallPercentToDouble, ((2 * r.CallPrice + 100) / 100 - 1) * 100, 1e-12);
  EXPECT_EQ(tree.Steps(), 50);

  // At expiry the exercise values without the library.
  ASSERT_TRUE(tree.CalcOptionValues(Binomial(), none, 90, 100, 0.05, 0, 0.2, r, true));
  EXPECT_EQ(r.CallPrice, 0);
  EXPECT_EQ(r.PutPrice, 10);

  // American put above the European one.
  TOptionPricingResult american;
  ASSERT_TRUE(tree.CalcOptionValues(Binomial(psAmerican), none, 100, 100, 0.05, 1, 0.2, american, true));
  EXPECT_NEAR(american.PutPrice, 6.073728, 1e-6);
}

TEST(BinomialTree, InputErrorsAndDividends) {
  TBinomialTree tree(Program());
  tree.ValuationDay = 45000;
  TDividendList dividends;
  dividends.AddDividend(std::make_unique<TDividend>(2.0, 45100));
  TOptionPricingResult r;
  EXPECT_FALSE(tree.CalcOptionValues(Binomial(psEuropean, 2), dividends, 100, 100, 0.05, 1, 0.2, r, true));
  EXPECT_EQ(tree.LastError, "Number of time steps too small. Must be at least 3!");
  EXPECT_FALSE(r.Valid);

  // dtNone leaves the dividends out; specified, they lower the call.
  TOptionPricingResult plain, withDividends;
  ASSERT_TRUE(tree.CalcOptionValues(Binomial(), dividends, 100, 100, 0.05, 1, 0.2, plain, true));
  TOptionModelSettings specified = Binomial();
  specified.DividendType = dtSpecified;
  ASSERT_TRUE(tree.CalcOptionValues(specified, dividends, 100, 100, 0.05, 1, 0.2, withDividends, true));
  EXPECT_NEAR(plain.CallPrice, 10.410692, 1e-6);
  EXPECT_LT(withDividends.CallPrice, plain.CallPrice - 0.5);
  EXPECT_TRUE(tree.LastError.empty());

  // A dividend going ex today is refused by the library.
  TDividendList today;
  today.AddDividend(std::make_unique<TDividend>(1.0, 45000));
  EXPECT_FALSE(tree.CalcOptionValues(specified, today, 100, 100, 0.05, 1, 0.2, r, true));
  EXPECT_EQ(tree.LastError, "Incorrect dividends!");
}

TEST(BinomialTree, ImpliedVolatility) {
  TBinomialTree tree(Program());
  TDividendList none;
  TOptionPricingResult r;
  ASSERT_TRUE(tree.CalcOptionValues(Binomial(psAmerican), none, 100, 95, 0.05, 0.5, 0.3, r, true));
  EXPECT_NEAR(tree.ImpliedVolatility(otPut, Binomial(psAmerican), 100, 95, 0.05, 0.5, r.PutPrice, none), 0.3, 1e-4);
  // Below what volatilities over 0.01 give.
  EXPECT_EQ(tree.ImpliedVolatility(otCall, Binomial(), 100, 95, 0.05, 0.5, 0.0001, none), -1);
  EXPECT_EQ(TBinomialTree::StatusText(9), "");
}

}  // namespace
}  // namespace mivo
