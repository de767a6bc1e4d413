#pragma once
// What the value calculator window loads for one security: the year rows,
// the inputs and the broker forecasts, from the access object's calculator
// data (PeriodYear, ReportItemID, TheValue; current values as year 9999) and
// forecast queries.
#include "fundamentals/ValueCalculators.h"

namespace mivo {

class TMemoryData;

struct TValueCalculatorData {
  TValuationInputs Inputs;
  TBrokerForecasts Forecasts;
  TForecastEarningsRowItemList Rows;
  TForecastBuildResult Built;
  double Shares = 0;
  double EquityTotal = 0;
  double ForecastSales = 0;  // total forecast sales
  double ClosingSharePrice = 0;
  int LastReportedRow = -1;

  // Every input 0 but the confidence (75) and the required return (11).
  void Reset();
  // Fills rows, ratios and forecasts; false when no reported EPS is left
  // (nothing can be calculated). The forecast table is read newest first.
  bool Load(const TMemoryData& CalculatorRows, const TMemoryData& ForecastRows, int CurrentYear = 0);
  // Whether the calculators can run on what is loaded.
  bool CanCalculate() const;
};

}  // namespace mivo
