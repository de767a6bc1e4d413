#include "options/OptionVolatilityCalculator.h"

#include <gtest/gtest.h>

#include "options/OptionProc.h"

namespace mivo {
namespace {

// A quote priced at a known volatility, dated today so its bucket follows its days.
std::unique_ptr<TPriceItem> Quote(TOptionType type, double strike, int days, double sigma, double volume = 10) {
  auto q = std::make_unique<TPriceItem>();
  q->OptionType = type;
  q->PriceDate = DayNumber(Today());
  q->Expiry = q->PriceDate + days;
  q->Strike = strike;
  q->UnderlyingPrice = 100;
  q->Rate = 0.05;
  q->Volume = volume;
  TOptionPricingResult r;
  TOptionProc::PriceWithYield(100, strike, 0.05, 0, days / 365.0, sigma, r, false);
  q->Price = type == otCall ? r.CallPrice : r.PutPrice;
  return q;
}

TEST(OptionVolatilityCalculator, AveragesByKindAndBucket) {
  std::array<double, kImpliedAverageTypeCount> av;
  av.fill(-2);
  TPriceItemList empty;
  EXPECT_FALSE(TOptionVolatilityCalculator::CalcImpliedAverages(empty, av, 0.25));
  EXPECT_EQ(av[iaIvagAll], -2);  // untouched

  TPriceItemList list;
  list.Add(Quote(otCall, 100, 45, 0.20));
  list.Add(Quote(otCall, 100, 45, 0.30));  // same days and closeness: the plain mean
  list.Add(Quote(otPut, 95, 120, 0.25, 30));
  list.Add(Quote(otCall, 75, 45, 0.9));     // strike exactly at the band's edge: left out
  list.Add(Quote(otCall, 100, 7, 0.9));     // expires 7 days after the quote: left out
  list.Add(Quote(otPut, 100, 45, 0.9, 0));  // no volume: left out
  ASSERT_TRUE(TOptionVolatilityCalculator::CalcImpliedAverages(list, av, 0.25));
  EXPECT_NEAR(av[iaCall30to60], 0.25, 1e-4);
  EXPECT_NEAR(av[iaCallAll], 0.25, 1e-4);
  EXPECT_NEAR(av[iaPutOver90], 0.25, 1e-4);
  EXPECT_NEAR(av[iaIvag30to60], 0.25, 1e-4);
  EXPECT_EQ(av[iaCall0to30], -1);
  EXPECT_EQ(av[iaAuto], -1);
  EXPECT_EQ(av[iaPutOrCallAll], -1);
  // Volumes of every quote count for the put/call ratio: 30 / (10 + 10 + 10 + 10).
  EXPECT_DOUBLE_EQ(av[iaPutCallRatio], 30.0 / 40.0);
  // All options: the mean of the days-weighted and the closeness-weighted averages.
  const double days = 45 + 45 + 120, close = 1 + 1 + 0.95;
  const double expected = ((45 * 0.2 + 45 * 0.3 + 120 * 0.25) / days + (0.2 + 0.3 + 0.95 * 0.25) / close) / 2;
  EXPECT_NEAR(av[iaIvagAll], expected, 1e-4);

  // Eight days qualifies.
  TPriceItemList eight;
  eight.Add(Quote(otCall, 100, 8, 0.2));
  ASSERT_TRUE(TOptionVolatilityCalculator::CalcImpliedAverages(eight, av, 0.25));
  EXPECT_NEAR(av[iaCall0to30], 0.2, 1e-4);
  EXPECT_EQ(av[iaPutCallRatio], -1);  // only calls traded
}

}  // namespace
}  // namespace mivo
