#pragma once
// The seven share-valuation methods over one shared table of year rows:
// reported years followed by projected forecast years. Plain arithmetic on
// doubles; a division by zero or a non-finite result ends a calculator's run
// with the value 0 instead of propagating infinities.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mivo {

struct TForecastEarningsRowItem {
  bool IsForecast = false;
  int Year = 0;
  double EPS = 0;
  double DPS = 0;
  double EPSFutureValue = 0;
  double DPSFutureValue = 0;
  double EPSPresentValue = 0;
  double DPSPresentValue = 0;
  double EquityPerShare = 0;
};

class TForecastEarningsRowItemList {
public:
  int Count() const { return static_cast<int>(rows_.size()); }
  TForecastEarningsRowItem& Items(int Index) { return rows_.at(static_cast<std::size_t>(Index)); }
  const TForecastEarningsRowItem& Items(int Index) const { return rows_.at(static_cast<std::size_t>(Index)); }
  int IndexOfYear(int Year) const;
  TForecastEarningsRowItem& Add(const TForecastEarningsRowItem& Row);
  void Delete(int Index);
  void Clear() { rows_.clear(); }
  int ForecastCount() const;
  int FirstForecastIndex() const;  // -1 when there is no forecast row

private:
  std::vector<TForecastEarningsRowItem> rows_;
};

// Report items the table reads.
inline constexpr std::int32_t kReportItemEPS = 1210;
inline constexpr std::int32_t kReportItemDPS = 1510;

// Stores one reported value; a year after CurrentYear (0: this calendar year)
// makes no row.
void AddReportValue(TForecastEarningsRowItemList& Rows, int Year, std::int32_t ReportItem, double Value,
                    int CurrentYear = 0);

// Walks back from the last row, dropping trailing years without an EPS.
// Gives the index of the last reported row with an EPS (-1 when none is left)
// and its EPS and DPS.
int FindLastReportedValues(TForecastEarningsRowItemList& Rows, double& LastActualEPS, double& LastActualDPS);

// Broker forecasts of years 1-5, 0 when missing.
struct TBrokerForecasts {
  double EPS[5] = {0, 0, 0, 0, 0};
  double DPS[5] = {0, 0, 0, 0, 0};
};

// The default earnings growth rate in percent; false (Rate untouched) when
// LastActualEPS is 0.
bool EstimateGrowthRate(double LastActualEPS, const TBrokerForecasts& Forecasts, int ForecastYears, double& Rate);

// Every input a calculator reads; the window copies one set into all seven.
struct TValuationInputs {
  int ForecastYears = 5;
  double AveragePrice = 0;
  double EarningsGrowthRate = 0;
  double TerminalEarningsGrowth = 0;
  double EarningsForecastConfidence = 0;
  double RiskFreeRate = 0;
  double RequiredRateOfReturn = 0;
  double StockBeta = 0;
  double ForecastSalesPerShare = 0;
  double ForecastEPS = 0;
  double ForecastDPS = 0;
  double CurrentPSRatio = 0;
  double CurrentPERatio = 0;
  double CurrentROE = 0;
  double PayoutRatio = 0;
  double LastActualEPS = 0;
  double LastActualDPS = 0;
  bool GrowthRateEdited = false;
  bool PayoutRatioEdited = false;
  bool ROEEdited = false;
  bool RequiredReturnEdited = false;
  double EquityPerShare = 0;
};

struct TForecastBuildResult {
  double LastProjectedEPS = 0;
  int BrokerForecastYears = 0;
};

// Replaces the forecast rows by Count projected years after the last row.
TForecastBuildResult BuildForecastRows(TForecastEarningsRowItemList& Rows, const TValuationInputs& Inputs,
                                       const TBrokerForecasts& Forecasts, int Count);

class TValueCalculator : public TValuationInputs {
public:
  TValueCalculator(std::uint8_t Type, std::string DisplayName) : Name(std::move(DisplayName)), CalculatorType(Type) {}
  virtual ~TValueCalculator() = default;

  std::string Name;
  std::uint8_t CalculatorType;
  double Value = 0;
  TForecastEarningsRowItemList* Rows = nullptr;
  std::function<void(TValueCalculator&)> OnCalculated;

  void SetInputs(const TValuationInputs& Inputs) { static_cast<TValuationInputs&>(*this) = Inputs; }
  // Resets Value, rewrites the forecast rows and computes Value; raises
  // OnCalculated except when the dividend model finds no dividends.
  void Calculate();

protected:
  // Throws on a division by zero or a non-finite result; false ends the run
  // quietly (no OnCalculated).
  virtual bool DoCalculate() = 0;
  // The shared row valuation with factor C and discount rate R.
  void ValueRows(double C, double R);
  // Sum of present values plus next-year and terminal values of the last row.
  double EarningsValue(double R) const;
};

class TAldermoorsValueModelCalculator : public TValueCalculator {
public:
  TAldermoorsValueModelCalculator() : TValueCalculator(1, "Vizev Ozezoz Model") {}
protected:
  bool DoCalculate() override;
};
class TCAPMCalculator : public TValueCalculator {
public:
  TCAPMCalculator() : TValueCalculator(2, "CAPM Calculator") {}
protected:
  bool DoCalculate() override;
};
class TDiscountedCashFlowCalculator : public TValueCalculator {
public:
  TDiscountedCashFlowCalculator() : TValueCalculator(3, "Discounted Cash Flow") {}
protected:
  bool DoCalculate() override;
};
class TDividendsDiscountCalculator : public TValueCalculator {
public:
  TDividendsDiscountCalculator() : TValueCalculator(4, "Discounted Dividend") {}
protected:
  bool DoCalculate() override;
};
class TOstmereStyleFormulaCalculator : public TValueCalculator {
public:
  TOstmereStyleFormulaCalculator() : TValueCalculator(5, "Intelligent Investor Style Formula") {}
protected:
  bool DoCalculate() override;
};
class TPriceEarningsRatioCalculator : public TValueCalculator {
public:
  TPriceEarningsRatioCalculator() : TValueCalculator(6, "Price Earnings Ratio") {}
protected:
  bool DoCalculate() override;
};
class TPriceSalesRatioCalculator : public TValueCalculator {
public:
  TPriceSalesRatioCalculator() : TValueCalculator(7, "Price Sales Ratio") {}
protected:
  bool DoCalculate() override;
};

class TValueCalculatorList {
public:
  explicit TValueCalculatorList(std::function<void(TValueCalculator&)> OnCalculated = {});
  int Count() const { return static_cast<int>(items_.size()); }
  TValueCalculator& Items(int Index) { return *items_.at(static_cast<std::size_t>(Index)); }
  int IndexOfType(int Type) const;
  TValueCalculator* ByType(int Type);
  void UpdateStatistics();
  void SortByValue();  // highest value first

  double MinValue = 0;
  double MaxValue = 0;
  double AverageValue = 0;

private:
  std::vector<std::unique_ptr<TValueCalculator>> items_;
};

}  // namespace mivo
