// What the value calculator loads for a security from a fixture fundamentals
// database through the access object's calculator and forecast queries.
#include <gtest/gtest.h>

#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/MemoryData.h"
#include "fundamentals/ValueCalculatorData.h"
#include "tests/fundamentals/FundFixture.h"

namespace mivo {
namespace {


class CalculatorData : public test::FundFixture {
protected:
  void SetUp() override {
    FundFixture::SetUp();
    Run(test::kBhpFigures);
    data.SetSymbolParts("BHP", "ASX", 0);
  }
  bool Load(TValueCalculatorData& d) {
    TMemoryData calc, forecasts;
    data.LoadCalculatorData(calc);
    data.LoadForecastValues(forecasts);
    d.Reset();
    return d.Load(calc, forecasts, 2026);
  }
  TFundamentalData data;
};

TEST_F(CalculatorData, CurrentValuesWinAndMakeNoRow) {
  Run(test::kCalculatorFigures);
  TValueCalculatorData d;
  ASSERT_TRUE(Load(d));
  // 2019, 2022, 2024 reported (2040 lies in the future), then five forecasts.
  ASSERT_EQ(d.LastReportedRow, 2);
  EXPECT_EQ(d.Rows.Items(2).Year, 2024);
  EXPECT_EQ(d.Rows.IndexOfYear(9999), -1);
  EXPECT_EQ(d.Rows.IndexOfYear(2040), -1);
  EXPECT_EQ(d.Rows.ForecastCount(), 5);
  EXPECT_EQ(d.Rows.Items(3).Year, 2025);
  EXPECT_DOUBLE_EQ(d.Inputs.CurrentPERatio, 16);  // the current value beats 2019's and 2024's
  EXPECT_DOUBLE_EQ(d.Inputs.PayoutRatio, 50);
  EXPECT_DOUBLE_EQ(d.Inputs.CurrentROE, 8);
  EXPECT_DOUBLE_EQ(d.Inputs.EquityPerShare, 2);
  EXPECT_DOUBLE_EQ(d.Inputs.LastActualEPS, 1.0);
  EXPECT_DOUBLE_EQ(d.Inputs.LastActualDPS, 0.5);
  // The newest forecast row.
  EXPECT_DOUBLE_EQ(d.Inputs.ForecastEPS, 1.1);
  EXPECT_DOUBLE_EQ(d.Inputs.ForecastDPS, 0.55);
  EXPECT_DOUBLE_EQ(d.Inputs.ForecastSalesPerShare, 3);
  EXPECT_NEAR(d.Inputs.EarningsGrowthRate, 10, 1e-9);
  EXPECT_EQ(d.Built.BrokerForecastYears, 2);
  EXPECT_DOUBLE_EQ(d.Inputs.EarningsForecastConfidence, 75);
  EXPECT_DOUBLE_EQ(d.Inputs.RequiredRateOfReturn, 11);
  EXPECT_TRUE(d.CanCalculate());
}

TEST_F(CalculatorData, NoPayoutItemGivesPayoutZeroAndNoEpsGivesNothing) {
  Run(R"(insert into tblFundamentalData values (13, 7, 1210, 1.0), (13, 7, 1510, 0.5);)");
  TValueCalculatorData d;
  d.Inputs.PayoutRatio = 40;
  ASSERT_TRUE(Load(d));
  EXPECT_EQ(d.Inputs.PayoutRatio, 0);
  EXPECT_FALSE(d.CanCalculate());  // no broker forecast EPS

  TValueCalculatorData none;
  Run(R"(delete from tblFundamentalData; insert into tblFundamentalData values (13, 7, 1510, 0.5);)");
  EXPECT_FALSE(Load(none));
  EXPECT_EQ(none.Rows.Count(), 0);
  EXPECT_FALSE(none.CanCalculate());
}

}  // namespace
}  // namespace mivo
