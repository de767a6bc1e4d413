#include "fundamentals/ValueCalculators.h"

#include <algorithm>
#include <cmath>

#include "base/DateTime.h"

namespace mivo {
namespace {

struct TCalculationFault {};

double Checked(double X) {
  if (!std::isfinite(X)) throw TCalculationFault{};
  return X;
}
double Div(double A, double B) {
  if (B == 0) throw TCalculationFault{};
  return Checked(A / B);
}
double Pow(double Base, int Exponent) { return Checked(std::pow(Base, Exponent)); }

int ThisYear() {
  return YearOf(Today());
}

}  // namespace

int TForecastEarningsRowItemList::IndexOfYear(int Year) const {
  for (int i = 0; i < Count(); ++i)
    if (rows_[static_cast<std::size_t>(i)].Year == Year) return i;
  return -1;
}

TForecastEarningsRowItem& TForecastEarningsRowItemList::Add(const TForecastEarningsRowItem& Row) {
  rows_.push_back(Row);
  return rows_.back();
}

void TForecastEarningsRowItemList::Delete(int Index) { rows_.erase(rows_.begin() + Index); }

int TForecastEarningsRowItemList::ForecastCount() const {
  return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const auto& r) { return r.IsForecast; }));
}

int TForecastEarningsRowItemList::FirstForecastIndex() const {
  for (int i = 0; i < Count(); ++i)
    if (rows_[static_cast<std::size_t>(i)].IsForecast) return i;
  return -1;
}

void AddReportValue(TForecastEarningsRowItemList& Rows, int Year, std::int32_t ReportItem, double Value,
                    int CurrentYear) {
  if (Year > (CurrentYear ? CurrentYear : ThisYear())) return;
  int at = Rows.IndexOfYear(Year);
  if (at < 0) {
    TForecastEarningsRowItem row;
    row.Year = Year;
    Rows.Add(row);
    at = Rows.Count() - 1;
  }
  TForecastEarningsRowItem& row = Rows.Items(at);
  if (ReportItem == kReportItemEPS) {
    row.EPS = Value;
    row.EPSPresentValue = Value;
  } else if (ReportItem == kReportItemDPS) {
    row.DPS = Value;
    row.DPSPresentValue = Value;
  }
}

int FindLastReportedValues(TForecastEarningsRowItemList& Rows, double& LastActualEPS, double& LastActualDPS) {
  LastActualEPS = 0;
  LastActualDPS = 0;
  for (int i = Rows.Count() - 1; i >= 0; --i) {
    LastActualEPS = Rows.Items(i).EPS;
    LastActualDPS = Rows.Items(i).DPS;
    if (LastActualEPS != 0) return i;
    Rows.Delete(i);
  }
  return -1;
}

bool EstimateGrowthRate(double LastActualEPS, const TBrokerForecasts& Forecasts, int ForecastYears, double& Rate) {
  if (LastActualEPS == 0) return false;
  const double* f = Forecasts.EPS;
  double sum = (f[0] - LastActualEPS) / LastActualEPS * 100;
  int terms = 1;
  for (int k = 2; k <= 5; ++k) {
    if (ForecastYears > k - 1 && f[k - 1] > 0 && f[k - 2] > 0) {
      sum += (f[k - 1] - f[k - 2]) / f[k - 2] * 100;
      terms = k;
    }
  }
  // ForecastYears below 1 would divide by zero; the window keeps it within 1-10.
  Rate = sum / std::max(1, std::min(ForecastYears, terms));
  return true;
}

TForecastBuildResult BuildForecastRows(TForecastEarningsRowItemList& Rows, const TValuationInputs& Inputs,
                                       const TBrokerForecasts& Forecasts, int Count) {
  TForecastBuildResult out;
  for (int i = Rows.Count() - 1; i >= 0; --i)
    if (Rows.Items(i).IsForecast) Rows.Delete(i);
  if (Rows.Count() == 0) return out;
  out.LastProjectedEPS = Inputs.LastActualEPS;
  double dividend = Inputs.LastActualDPS;
  for (int i = 1; i <= Count; ++i) {
    const TForecastEarningsRowItem prev = Rows.Items(Rows.Count() - 1);
    TForecastEarningsRowItem row;
    row.IsForecast = true;
    row.Year = prev.Year + 1;
    if (i <= 5) {
      const double fe = Forecasts.EPS[i - 1], fd = Forecasts.DPS[i - 1];
      const double baseEPS = i == 1 ? Inputs.LastActualEPS : prev.EPS;
      const double baseDPS = i == 1 ? Inputs.LastActualDPS : prev.DPS;
      if (fe != 0) out.BrokerForecastYears = i;
      row.EPS = fe != 0 ? fe : baseEPS;
      row.DPS = fd != 0 ? fd : baseDPS;
      row.EPSFutureValue = row.EPS;
      row.DPSFutureValue = row.DPS;
      out.LastProjectedEPS = row.EPS;
      dividend = row.DPS;
    } else {
      row.EPS = out.LastProjectedEPS;
      row.DPS = dividend;
    }
    Rows.Add(row);
  }
  const double g = Inputs.EarningsGrowthRate / 100;
  const int first = Rows.FirstForecastIndex();
  for (int at = first; at >= 0 && at < Rows.Count(); ++at) {
    const int t = at - first + 1;
    if (!Inputs.GrowthRateEdited && t <= out.BrokerForecastYears) continue;
    TForecastEarningsRowItem& row = Rows.Items(at);
    row.EPS = Rows.Items(at - 1).EPS * (1 + g);
    row.EPSFutureValue = row.EPS;
    row.DPS = row.DPSFutureValue = row.EPSFutureValue * Inputs.PayoutRatio / 100;
    const double discount = std::pow(1 + Inputs.RequiredRateOfReturn / 100, t);
    row.DPSPresentValue = discount != 0 ? row.DPS / discount : 0;
  }
  return out;
}

void TValueCalculator::Calculate() {
  Value = 0;
  bool raise = true;
  try {
    if (Rows) raise = DoCalculate();
  } catch (const TCalculationFault&) {
    Value = 0;
  }
  if (raise && OnCalculated) OnCalculated(*this);
}

void TValueCalculator::ValueRows(double C, double R) {
  const int first = Rows->FirstForecastIndex();
  if (first < 0) return;
  const double g = EarningsGrowthRate / 100;
  for (int at = first; at < Rows->Count(); ++at) {
    const int t = at - first + 1;
    TForecastEarningsRowItem& row = Rows->Items(at);
    if (GrowthRateEdited) {
      row.EPSFutureValue = Checked(Pow(1 + g, t) * LastActualEPS * C);
      row.DPSFutureValue = Checked(Pow(1 + g, t) * LastActualDPS * C);
    } else {
      row.EPSFutureValue = Checked(row.EPS * C);
      row.DPSFutureValue = Checked(row.DPS * C);
    }
    if (t == 1) {
      row.EquityPerShare = EquityPerShare;
    } else {
      const TForecastEarningsRowItem& prev = Rows->Items(at - 1);
      row.EquityPerShare = Checked(prev.EquityPerShare + prev.EPSFutureValue * PayoutRatio / 100);
    }
    const double discount = Pow(1 + R, t);
    row.EPSPresentValue = Div(row.EPSFutureValue, discount);
    row.DPSPresentValue = Div(row.DPSFutureValue, discount);
  }
}

double TValueCalculator::EarningsValue(double R) const {
  const int first = Rows->FirstForecastIndex();
  if (first < 0) return 0;
  double sum = 0;
  for (int at = first; at < Rows->Count(); ++at) sum += Rows->Items(at).EPSPresentValue;
  const double e = Rows->Items(Rows->Count() - 1).EPSFutureValue;
  const double tg = TerminalEarningsGrowth / 100;
  const double p = Pow(1 + R, ForecastYears + 1);
  double next = 0, terminal = 0;
  if (TerminalEarningsGrowth > 0) {
    const double n = e * (1 + tg);
    next = Div(n, p);
    terminal = Div(Div(n * (1 + tg), R - tg), p);
  } else {
    next = Div(e, p);
    terminal = Div(Div(e, R), p);
  }
  return Checked(sum + terminal + next);
}

bool TAldermoorsValueModelCalculator::DoCalculate() {
  const double r = RiskFreeRate / 100;
  ValueRows(EarningsForecastConfidence / 100, r);
  Value = EarningsValue(r);
  return true;
}

bool TCAPMCalculator::DoCalculate() {
  const double m = RequiredReturnEdited ? RequiredRateOfReturn : RiskFreeRate + 3;
  const double r = (RiskFreeRate + StockBeta * (m - RiskFreeRate)) / 100;
  ValueRows(1, r);
  Value = EarningsValue(r);
  return true;
}

bool TDiscountedCashFlowCalculator::DoCalculate() {
  const double r = RiskFreeRate / 100;
  ValueRows(1, r);
  Value = EarningsValue(r);
  return true;
}

bool TDividendsDiscountCalculator::DoCalculate() {
  const int first = Rows->FirstForecastIndex();
  if (first < 0) return true;
  const double k = RequiredRateOfReturn / 100;
  double d = 0;
  for (int at = first; at < Rows->Count(); ++at) {
    const int t = at - first + 1;
    TForecastEarningsRowItem& row = Rows->Items(at);
    if (t == 1) {
      row.EquityPerShare = EquityPerShare;
    } else {
      const TForecastEarningsRowItem& prev = Rows->Items(at - 1);
      row.EquityPerShare = Checked(prev.EquityPerShare + prev.EPSFutureValue * (1 - PayoutRatio / 100));
    }
    row.EPSFutureValue = Checked(row.EquityPerShare * CurrentROE / 100);
    row.DPSFutureValue = Checked(row.EPSFutureValue * PayoutRatio / 100);
    const double discount = Pow(1 + k, t);
    row.EPSPresentValue = Div(row.EPSFutureValue, discount);
    row.DPSPresentValue = Div(row.DPSFutureValue, discount);
    d += row.DPSPresentValue;
  }
  const double pe = Div(AveragePrice, LastActualEPS);
  const TForecastEarningsRowItem& last = Rows->Items(Rows->Count() - 1);
  double e = last.EPSFutureValue;
  if (TerminalEarningsGrowth > 0) e *= 1 + TerminalEarningsGrowth / 100;
  d = Checked(d + Div(last.DPSFutureValue, Pow(1 + k, ForecastYears + 1)));
  if (d == 0) return false;
  Value = Checked(d + Div(e * pe, Pow(1 + k, ForecastYears)));
  return true;
}

bool TOstmereStyleFormulaCalculator::DoCalculate() {
  ValueRows(1, RiskFreeRate / 100);
  Value = Checked((ForecastDPS + ForecastEPS / 3) * CurrentPERatio);
  return true;
}

bool TPriceEarningsRatioCalculator::DoCalculate() {
  ValueRows(1, RiskFreeRate / 100);
  Value = Checked(CurrentPERatio * ForecastEPS);
  return true;
}

bool TPriceSalesRatioCalculator::DoCalculate() {
  ValueRows(1, RiskFreeRate / 100);
  Value = Checked(CurrentPSRatio * ForecastSalesPerShare);
  return true;
}

TValueCalculatorList::TValueCalculatorList(std::function<void(TValueCalculator&)> OnCalculated) {
  items_.push_back(std::make_unique<TAldermoorsValueModelCalculator>());
  items_.push_back(std::make_unique<TCAPMCalculator>());
  items_.push_back(std::make_unique<TDiscountedCashFlowCalculator>());
  items_.push_back(std::make_unique<TDividendsDiscountCalculator>());
  items_.push_back(std::make_unique<TOstmereStyleFormulaCalculator>());
  items_.push_back(std::make_unique<TPriceEarningsRatioCalculator>());
  items_.push_back(std::make_unique<TPriceSalesRatioCalculator>());
  for (auto& c : items_) c->OnCalculated = OnCalculated;
}

int TValueCalculatorList::IndexOfType(int Type) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)]->CalculatorType == Type) return i;
  return -1;
}

TValueCalculator* TValueCalculatorList::ByType(int Type) {
  const int at = IndexOfType(Type);
  return at < 0 ? nullptr : items_[static_cast<std::size_t>(at)].get();
}

void TValueCalculatorList::UpdateStatistics() {
  MinValue = MaxValue = AverageValue = 0;
  double sum = 0;
  int count = 0;
  for (const auto& c : items_) {
    if (c->Value == 0) continue;
    if (c->Value < MinValue || MinValue == 0) MinValue = c->Value;
    if (c->Value > MaxValue) MaxValue = c->Value;
    sum += c->Value;
    ++count;
  }
  if (count > 0) AverageValue = sum / count;
}

void TValueCalculatorList::SortByValue() {
  std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) { return a->Value > b->Value; });
}

}  // namespace mivo
