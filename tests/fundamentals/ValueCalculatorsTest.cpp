// The valuation calculators on small hand-worked tables: loading reported
// years, the growth estimate, the forecast projection, the seven formulas,
// arithmetic faults and the value statistics.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fundamentals/ValueCalculators.h"

namespace mivo {
namespace {

// Reported years 2019-2021 with EPS 0.8, 0.9, 1.0 and DPS 0.4, 0.45, 0.5.
TForecastEarningsRowItemList ThreeYears() {
  TForecastEarningsRowItemList rows;
  const double eps[] = {0.8, 0.9, 1.0}, dps[] = {0.4, 0.45, 0.5};
  for (int i = 0; i < 3; ++i) {
    AddReportValue(rows, 2019 + i, kReportItemEPS, eps[i], 2022);
    AddReportValue(rows, 2019 + i, kReportItemDPS, dps[i], 2022);
  }
  return rows;
}

TEST(ValueRows, ReportedValuesMakeOneRowPerYearUpToThisYear) {
  TForecastEarningsRowItemList rows;
  AddReportValue(rows, 2020, kReportItemEPS, 1.5, 2021);
  AddReportValue(rows, 2020, kReportItemDPS, 0.7, 2021);
  AddReportValue(rows, 2021, 1040, 99, 2021);  // another item only makes the row
  AddReportValue(rows, 2022, kReportItemEPS, 3, 2021);  // after this year: ignored
  AddReportValue(rows, 9999, 5050, 40, 2021);           // current values never make a row
  ASSERT_EQ(rows.Count(), 2);
  EXPECT_EQ(rows.IndexOfYear(2022), -1);
  EXPECT_EQ(rows.IndexOfYear(9999), -1);
  const auto& r = rows.Items(rows.IndexOfYear(2020));
  EXPECT_FALSE(r.IsForecast);
  EXPECT_EQ(r.EPS, 1.5);
  EXPECT_EQ(r.EPSPresentValue, 1.5);
  EXPECT_EQ(r.DPS, 0.7);
  EXPECT_EQ(r.DPSPresentValue, 0.7);
  EXPECT_EQ(r.EPSFutureValue, 0);
  EXPECT_EQ(rows.Items(1).EPS, 0);
}

TEST(ValueRows, TrailingYearsWithoutEpsAreDroppedAndDividendComesFromLastEpsYear) {
  TForecastEarningsRowItemList rows = ThreeYears();
  AddReportValue(rows, 2022, kReportItemDPS, 0.9, 2022);  // dividend but no EPS
  AddReportValue(rows, 2023, 1040, 5, 2023);
  double eps = -1, dps = -1;
  EXPECT_EQ(FindLastReportedValues(rows, eps, dps), 2);
  EXPECT_EQ(rows.Count(), 3);
  EXPECT_EQ(eps, 1.0);
  EXPECT_EQ(dps, 0.5);

  TForecastEarningsRowItemList none;
  AddReportValue(none, 2020, kReportItemDPS, 1, 2022);
  EXPECT_EQ(FindLastReportedValues(none, eps, dps), -1);
  EXPECT_EQ(none.Count(), 0);
}

TEST(ValueRows, GrowthEstimate) {
  struct Case {
    const char* what;
    double last;
    std::vector<double> f;
    int years;
    double expected;
  } cases[] = {
      {"F1 missing: first term alone", 2, {0, 3}, 5, -100},
      {"F1 missing: a later pair still counts", 2, {0, 3, 4}, 5, (-100 + 100.0 / 3) / 3},
      {"one forecast year: first term only", 1, {1.1, 2.2}, 1, 10},
      {"three terms averaged", 1, {1.1, 1.21, 1.452}, 5, (10 + 10 + 20) / 3.0},
      {"years limit the divisor", 1, {1.1, 1.21, 1.452}, 2, (10 + 10) / 2.0},
      {"a gap stops later pairs but not terms", 1, {1.2, 0, 2}, 5, 20},
  };
  for (const Case& c : cases) {
    TBrokerForecasts f;
    for (std::size_t i = 0; i < c.f.size(); ++i) f.EPS[i] = c.f[i];
    double rate = 777;
    EXPECT_TRUE(EstimateGrowthRate(c.last, f, c.years, rate)) << c.what;
    EXPECT_NEAR(rate, c.expected, 1e-9) << c.what;
  }
  double rate = 5;
  EXPECT_FALSE(EstimateGrowthRate(0, TBrokerForecasts{}, 5, rate));
  EXPECT_EQ(rate, 5);
}

TEST(ValueRows, BrokerYearsKeptThenGrowthAndEditedRateRegrowsAll) {
  TForecastEarningsRowItemList rows = ThreeYears();
  TValuationInputs in;
  FindLastReportedValues(rows, in.LastActualEPS, in.LastActualDPS);
  in.EarningsGrowthRate = 10;
  in.PayoutRatio = 50;
  in.RequiredRateOfReturn = 10;
  TBrokerForecasts f;
  f.EPS[0] = 1.2, f.EPS[1] = 1.3, f.EPS[2] = 1.5;
  f.DPS[0] = 0.6;
  auto built = BuildForecastRows(rows, in, f, 6);
  EXPECT_EQ(built.BrokerForecastYears, 3);
  EXPECT_DOUBLE_EQ(built.LastProjectedEPS, 1.5);
  ASSERT_EQ(rows.Count(), 9);
  ASSERT_EQ(rows.ForecastCount(), 6);
  const double broker[] = {1.2, 1.3, 1.5};
  for (int t = 1; t <= 6; ++t) {
    const auto& r = rows.Items(2 + t);
    EXPECT_TRUE(r.IsForecast);
    EXPECT_EQ(r.Year, 2021 + t);
    const double expected = t <= 3 ? broker[t - 1] : 1.5 * std::pow(1.1, t - 3);
    EXPECT_NEAR(r.EPS, expected, 1e-12) << t;
    EXPECT_NEAR(r.EPSFutureValue, expected, 1e-12) << t;
  }
  EXPECT_DOUBLE_EQ(rows.Items(3).DPS, 0.6);  // broker dividend year 1
  EXPECT_DOUBLE_EQ(rows.Items(4).DPS, 0.6);  // carried into year 2
  EXPECT_NEAR(rows.Items(6).DPS, 1.5 * 1.1 * 0.5, 1e-12);
  EXPECT_NEAR(rows.Items(6).DPSPresentValue, 1.5 * 1.1 * 0.5 / std::pow(1.1, 4), 1e-12);

  in.GrowthRateEdited = true;
  BuildForecastRows(rows, in, f, 6);
  ASSERT_EQ(rows.ForecastCount(), 6);  // rebuilt, not appended
  for (int t = 1; t <= 6; ++t) EXPECT_NEAR(rows.Items(2 + t).EPS, std::pow(1.1, t), 1e-12) << t;

  TForecastEarningsRowItemList empty;
  EXPECT_EQ(BuildForecastRows(empty, in, f, 6).BrokerForecastYears, 0);
  EXPECT_EQ(empty.Count(), 0);
}

// LastActualEPS 1, F1 1.1, one forecast year at 10 % risk-free.
struct Worked {
  Worked() {
    AddReportValue(rows, 2021, kReportItemEPS, 1, 2022);
    FindLastReportedValues(rows, in.LastActualEPS, in.LastActualDPS);
    f.EPS[0] = 1.1;
    in.ForecastYears = 1;
    EstimateGrowthRate(in.LastActualEPS, f, in.ForecastYears, in.EarningsGrowthRate);
    in.RiskFreeRate = 10;
    in.EarningsForecastConfidence = 75;
    in.RequiredRateOfReturn = 11;
    BuildForecastRows(rows, in, f, in.ForecastYears);
  }
  double Run(int type, TValuationInputs inputs) {
    TValueCalculatorList list([this](TValueCalculator& c) { raised.push_back(c.CalculatorType); });
    auto* c = list.ByType(type);
    c->SetInputs(inputs);
    c->Rows = &rows;
    c->Calculate();
    return c->Value;
  }
  double Run(int type) { return Run(type, in); }
  TForecastEarningsRowItemList rows;
  TValuationInputs in;
  TBrokerForecasts f;
  std::vector<int> raised;
};

TEST(ValueCalculators, WorkedDiscountedCashFlowAndConfidence) {
  Worked w;
  EXPECT_NEAR(w.in.EarningsGrowthRate, 10, 1e-9);
  EXPECT_NEAR(w.Run(3), 11.00, 1e-9);
  EXPECT_NEAR(w.rows.Items(1).EPSPresentValue, 1.0, 1e-12);
  EXPECT_NEAR(w.Run(1), 8.25, 1e-9);
  w.in.EarningsForecastConfidence = 100;
  const double full = w.Run(1);
  EXPECT_NEAR(full, w.Run(3), 1e-12);
  EXPECT_EQ(w.raised, (std::vector<int>{3, 1, 1, 3}));
}

TEST(ValueCalculators, CapmDiscountsAtRiskFreePlusThreeBetaUnlessReturnEdited) {
  Worked w;
  w.in.StockBeta = 0.5;
  TValuationInputs dcf = w.in;
  dcf.RiskFreeRate = 11.5;  // 10 + 3 x 0.5
  EXPECT_NEAR(w.Run(2), w.Run(3, dcf), 1e-12);
  w.in.RequiredReturnEdited = true;
  w.in.RequiredRateOfReturn = 14;  // 10 + 0.5 x (14 - 10) = 12
  dcf.RiskFreeRate = 12;
  EXPECT_NEAR(w.Run(2), w.Run(3, dcf), 1e-12);
}

TEST(ValueCalculators, RatioFormulas) {
  Worked w;
  w.in.ForecastEPS = 1.2;
  w.in.ForecastDPS = 0.6;
  w.in.CurrentPERatio = 15;
  w.in.CurrentPSRatio = 2;
  w.in.ForecastSalesPerShare = 7;
  EXPECT_NEAR(w.Run(5), (0.6 + 0.4) * 15, 1e-12);
  EXPECT_NEAR(w.Run(6), 18, 1e-12);
  EXPECT_NEAR(w.Run(7), 14, 1e-12);
  w.in.CurrentPERatio = 0;
  EXPECT_EQ(w.Run(5), 0);
  EXPECT_EQ(w.Run(6), 0);
}

TEST(ValueCalculators, DividendDiscount) {
  Worked w;
  w.in.EquityPerShare = 10;
  w.in.CurrentROE = 12;
  w.in.PayoutRatio = 50;
  w.in.AveragePrice = 15;
  // EPS(FV) 1.2, DPS(FV) 0.6 at k 11 %: D = 0.6/1.11 + 0.6/1.11^2, P/E 15.
  const double d = 0.6 / 1.11 + 0.6 / (1.11 * 1.11);
  EXPECT_NEAR(w.Run(4), d + 1.2 * 15 / 1.11, 1e-9);
  EXPECT_EQ(w.raised, std::vector<int>{4});
  w.in.PayoutRatio = 0;  // no dividends: no value and no completion
  EXPECT_EQ(w.Run(4), 0);
  EXPECT_EQ(w.raised, std::vector<int>{4});
}

TEST(ValueCalculators, ArithmeticFaultsGiveZeroAndStillComplete) {
  struct Case {
    const char* what;
    int type;
    double riskFree, terminal, averagePrice;
  } cases[] = {
      {"zero rate without terminal growth", 3, 0, 0, 15},
      {"rate equal to terminal growth", 1, 5, 5, 15},
      {"rate of -100 % divides by zero", 3, -100, 0, 15},
      {"dividend model without an EPS ratio", 4, 10, 0, 15},
  };
  for (const Case& c : cases) {
    Worked w;
    w.in.RiskFreeRate = c.riskFree;
    w.in.TerminalEarningsGrowth = c.terminal;
    w.in.AveragePrice = c.averagePrice;
    w.in.PayoutRatio = 50;
    w.in.CurrentROE = 10;
    w.in.EquityPerShare = 10;
    if (c.type == 4) w.in.LastActualEPS = 0;
    EXPECT_EQ(w.Run(c.type), 0) << c.what;
    EXPECT_EQ(w.raised, std::vector<int>{c.type}) << c.what;
  }
}

TEST(ValueCalculators, StatisticsSkipZerosAndSortHighestFirst) {
  struct Case {
    const char* what;
    std::vector<double> values;  // types 1-7
    double min, max, average;
  } cases[] = {
      {"zeros left out", {4, 0, 10, 0, 7, 0, 0}, 4, 10, 7},
      {"all negative: max stays 0", {-3, -1, 0, 0, 0, 0, -2}, -3, 0, -2},
      {"all zero", {0, 0, 0, 0, 0, 0, 0}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TValueCalculatorList list;
    ASSERT_EQ(list.Count(), 7);
    for (int t = 1; t <= 7; ++t) list.ByType(t)->Value = c.values[static_cast<std::size_t>(t - 1)];
    list.UpdateStatistics();
    EXPECT_DOUBLE_EQ(list.MinValue, c.min) << c.what;
    EXPECT_DOUBLE_EQ(list.MaxValue, c.max) << c.what;
    EXPECT_DOUBLE_EQ(list.AverageValue, c.average) << c.what;
  }
  TValueCalculatorList list;
  const char* names[] = {"Vizev Ozezoz Model", "CAPM Calculator", "Discounted Cash Flow", "Discounted Dividend",
                         "Intelligent Investor Style Formula", "Price Earnings Ratio", "Price Sales Ratio"};
  for (int t = 1; t <= 7; ++t) {
    EXPECT_EQ(list.IndexOfType(t), t - 1);
    EXPECT_EQ(list.ByType(t)->Name, names[t - 1]);
    list.ByType(t)->Value = t == 4 ? 50 : t;
  }
  EXPECT_EQ(list.IndexOfType(8), -1);
  list.SortByValue();
  EXPECT_EQ(list.Items(0).CalculatorType, 4);
  EXPECT_EQ(list.Items(1).CalculatorType, 7);
  EXPECT_EQ(list.IndexOfType(4), 0);
  EXPECT_EQ(list.Items(6).CalculatorType, 1);
}

}  // namespace
}  // namespace mivo
