#include "fundamentals/ValueCalculatorData.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "fundamentals/MemoryData.h"

namespace mivo {

void TValueCalculatorData::Reset() {
  const int years = Inputs.ForecastYears;
  Inputs = TValuationInputs{};
  Inputs.ForecastYears = years;
  Inputs.EarningsForecastConfidence = 75;
  Inputs.RequiredRateOfReturn = 11;
  Forecasts = TBrokerForecasts{};
  Rows.Clear();
  Built = TForecastBuildResult{};
  Shares = EquityTotal = ForecastSales = ClosingSharePrice = 0;
  LastReportedRow = -1;
}

bool TValueCalculatorData::Load(const TMemoryData& CalculatorRows, const TMemoryData& ForecastRows,
                                int CurrentYear) {
  Rows.Clear();
  Inputs.PayoutRatio = Inputs.CurrentROE = Inputs.CurrentPERatio = Inputs.CurrentPSRatio = Inputs.StockBeta = 0;
  Shares = EquityTotal = 0;
  auto perShare = [this] {
    if (EquityTotal != 0 && Shares != 0) Inputs.EquityPerShare = EquityTotal / Shares;
    if (ForecastSales != 0 && Shares != 0) Inputs.ForecastSalesPerShare = ForecastSales / Shares;
  };
  // In year order; within a year the query's order, so the current values
  // (9999) come last and win.
  std::vector<int> order(static_cast<std::size_t>(CalculatorRows.RecordCount()));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return CalculatorRows.AsInteger(a, "PeriodYear") < CalculatorRows.AsInteger(b, "PeriodYear");
  });
  for (int r : order) {
    const int year = CalculatorRows.AsInteger(r, "PeriodYear");
    const std::int32_t item = CalculatorRows.AsInteger(r, "ReportItemID");
    const double value = CalculatorRows.AsFloat(r, "TheValue");
    AddReportValue(Rows, year, item, value, CurrentYear);
    switch (item) {
      case 1010: Inputs.CurrentROE = value; break;
      case 1011: Inputs.CurrentPERatio = value; break;
      case 1040: EquityTotal = value; break;
      case 1070: Inputs.CurrentPSRatio = value; break;
      case 1740: Shares = value; break;
      case 5050: Inputs.PayoutRatio = value; break;
      case 8290: Inputs.StockBeta = value; break;
      default: break;
    }
    perShare();
  }
  LastReportedRow = FindLastReportedValues(Rows, Inputs.LastActualEPS, Inputs.LastActualDPS);
  if (LastReportedRow < 0) return false;
  if (ForecastRows.RecordCount() > 0) {
    const char* eps[] = {"F1MN", "F2MN", "F3MN", "F4MN", "F5MN"};
    const char* dps[] = {"DPS1", "DPS2", "DPS3", "DPS4", "DPS5"};
    for (int i = 0; i < 5; ++i) {
      Forecasts.EPS[i] = ForecastRows.AsFloat(0, eps[i]);
      Forecasts.DPS[i] = ForecastRows.AsFloat(0, dps[i]);
    }
    Inputs.ForecastEPS = Forecasts.EPS[0];
    Inputs.ForecastDPS = Forecasts.DPS[0];
    ForecastSales = ForecastRows.AsFloat(0, "SAL1") * 1000000;
    perShare();
  }
  EstimateGrowthRate(Inputs.LastActualEPS, Forecasts, Inputs.ForecastYears, Inputs.EarningsGrowthRate);
  Inputs.GrowthRateEdited = Inputs.PayoutRatioEdited = Inputs.ROEEdited = Inputs.RequiredReturnEdited = false;
  Built = BuildForecastRows(Rows, Inputs, Forecasts, Inputs.ForecastYears);
  return true;
}

bool TValueCalculatorData::CanCalculate() const {
  return Rows.Count() > 0 && Inputs.ForecastEPS != 0 && Inputs.LastActualEPS != 0 && Rows.ForecastCount() > 0;
}

}  // namespace mivo
