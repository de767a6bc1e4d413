// The stochastic's one pass over runs of records against its plot routines
// one plot after another: windows and smoothings longer than a run, damaged
// prices at and inside a run's edges, values too large to sum.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "indicators/IndicatorKinds.h"
#include "tests/indicators/IndicatorTestSupport.h"

namespace mivo {
namespace {

using test::ExpectSameResults;

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new test::TEmptyHiveEnvironment);

enum TOddity { odNone, odZeroLowOpeningARun, odNegativeHighInsideARun, odCloseTooLargeToSum, odNaNClose };

// Weekday bars, more than a few runs and re-sums long, not a whole number of runs.
TMIVOPriceDataRecordArray Bars(TOddity Oddity) {
  std::mt19937 rng(11);
  std::normal_distribution<double> step(0, 1);
  std::uniform_real_distribution<double> spread(0, 2);
  TMIVOPriceDataRecordArray records;
  double price = 50;
  TDateTime day = EncodeDate(2012, 1, 2);  // a Monday
  for (int i = 0; i < 3001; ++i) {
    const double open = price;
    price = std::max(1.0, price + step(rng));
    // Flat bars give windows without a range.
    if (i % 89 < 20) price = open;
    const double high = i % 89 < 20 ? open : std::max(open, price) + spread(rng);
    const double low = i % 89 < 20 ? open : std::max(0.5, std::min(open, price) - spread(rng));
    records.push_back({day, open, high, low, price, 0, 0, 1000, 0});
    day += (i % 5 == 4) ? 3 : 1;
  }
  switch (Oddity) {
    case odNone: break;
    case odZeroLowOpeningARun: records[512].Low = 0; break;
    case odNegativeHighInsideARun: records[700].High = -3; break;
    case odCloseTooLargeToSum: records[900].Close = records[901].Close = 1e307; break;
    case odNaNClose: records[1300].Close = NAN; break;
  }
  return records;
}

TEST(StochasticOnePass, SameSlotsAndBitsAsThePlotRoutines) {
  struct TCase {
    int K, S, P;
  };
  const TCase cases[] = {
      {14, 3, 3},     // the usual
      {20, 300, 270}, // smoothing and %D longer than a run
      {10, 1100, 2},  // a smoothing window wider than the re-sums
      {600, 3, 3},    // a window longer than two runs
      {1, 3, 5},      // a window of one record
      {16, 4, 0},     // no %D
      {7, -2, 4},     // no smoothing: %K of 0
  };
  for (TOddity oddity : {odNone, odZeroLowOpeningARun, odNegativeHighInsideARun, odCloseTooLargeToSum, odNaNClose}) {
    const TMIVOPriceDataRecordArray records = Bars(oddity);
    const int last = static_cast<int>(records.size()) - 1;
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::to_string(c.K) + "/" + std::to_string(c.S) + "/" + std::to_string(c.P) + ", oddity " +
                   std::to_string(oddity));
      TIStochastic fast, slow;
      for (TIStochastic* st : {&fast, &slow}) {
        st->Parameters.Find("%K Periods")->Value = c.K;
        st->Parameters.Find("%K Smoothing")->Value = c.S;
        st->Parameters.Find("%D Periods")->Value = c.P;
      }
      // Twice, so that the second pass starts from the state the first left.
      fast.CalculateRange(records, last);
      fast.CalculateRange(records, last);
      slow.TIndicator::CalculateRange(records, last);
      ExpectSameResults(fast, slow);
    }
  }
}

}  // namespace
}  // namespace mivo
