#include "optionquotes/RiskGraph.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/DateTime.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/SymbolListUnit.h"
#include "options/OptionTransactions.h"
#include "options/UnderlyingAssets.h"

namespace mivo {
namespace {

constexpr const char* kSeriesTitles[kRiskGraphLineCount] = {"ProfitToday", "ProfitLine1", "ProfitLine2",
                                                            "ProfitLine3", "ProfitExpiry"};

// Puts the strategy's analysis date and price back, drops its volatility
// offset and revalues its legs, however the plot ends.
class TPlotRestore {
public:
  explicit TPlotRestore(TOptionTradeDetail& d) : d_(d), date_(d.ValuationDate), price_(d.OptionUnderlyingPrice) {}
  ~TPlotRestore() {
    d_.VolatilityOffset = 0;
    d_.ValuationDate = date_;
    d_.OptionUnderlyingPrice = price_;
    try {
      d_.Transactions->RefreshOptionValues(1 | 2);
    } catch (...) {
      // the next valuation recomputes them; a destructor must not raise
    }
  }
  TPlotRestore(const TPlotRestore&) = delete;
  TPlotRestore& operator=(const TPlotRestore&) = delete;
  std::int32_t Date() const { return date_; }

private:
  TOptionTradeDetail& d_;
  std::int32_t date_;
  double price_;
};

std::vector<double> SortedStrikes(const TOptionTradeDetail& d) {
  std::vector<double> strikes;
  for (TTransBase* t : d.Transactions->Items())
    if (const double s = t->GetStrikePrice(); s != 0) strikes.push_back(s);
  std::sort(strikes.begin(), strikes.end());
  strikes.erase(std::unique(strikes.begin(), strikes.end()), strikes.end());
  return strikes;
}

}  // namespace

std::array<TRiskGraphLine, kRiskGraphLineCount> DefaultRiskGraphLines() {
  constexpr TColor colors[kRiskGraphLineCount] = {8388608, 255, 32768, 16711680, 0};
  std::array<TRiskGraphLine, kRiskGraphLineCount> lines{};
  for (int i = 0; i < kRiskGraphLineCount; ++i) lines[static_cast<std::size_t>(i)].CustomColor = colors[i];
  return lines;
}

std::string RiskGraphSeriesTitle(int line) {
  if (line < 0 || line >= kRiskGraphLineCount) throw Exception(Format("Line %d has not been found!", line));
  return kSeriesTitles[line];
}

std::string RiskGraphSeriesName(int line) { return RiskGraphSeriesTitle(line) + "_1"; }

TRiskGraphRange RiskGraphPriceRange(double vol, double price, int days, double stdDevs, double historyHigh,
                                    double historyLow, int nudgeSteps) {
  TRiskGraphRange r;
  if (vol != -1) {
    const double t = std::max(days, 30) / 365.25;
    r.High = price * std::exp(stdDevs * vol * std::sqrt(t));
    r.Low = price * std::exp(-stdDevs * vol * std::sqrt(t));
  } else {
    r.High = historyHigh;
    r.Low = historyLow;
  }
  if (historyHigh != 0) {
    r.Low = std::min(r.Low, historyLow);
    r.High = std::max(r.High, historyHigh);
  }
  r.Low = std::max(0.01, r.Low);
  if (r.High == 0) r.High = r.Low + 100;
  r.Step = (r.High - r.Low) / kRiskGraphSteps;
  const double shift = nudgeSteps * 5 * r.Step;
  r.Low += shift;
  r.High += shift;
  return r;
}

std::array<std::int32_t, kRiskGraphLineCount> RiskGraphLineDates(std::int32_t analysisDay, std::int32_t expiry,
                                                                 std::int32_t underlyingDay) {
  // Integer division truncates toward zero, as the quarter must.
  const std::int32_t quarter = expiry < 1 ? 0 : (expiry - underlyingDay) / 4;
  std::array<std::int32_t, kRiskGraphLineCount> days{};
  for (int k = 0; k < kRiskGraphLineCount; ++k)
    days[static_cast<std::size_t>(k)] = k == 0 ? analysisDay : expiry - quarter * (kRiskGraphLineCount - 1 - k);
  return days;
}

std::vector<double> RiskGraphPrices(double low, double step, const std::vector<double>& strikes) {
  std::vector<double> prices;
  const std::size_t total = kRiskGraphSteps + 1 + strikes.size();
  prices.reserve(total);
  double grid = low;
  std::size_t next = 0;
  for (std::size_t i = 0; i < total; ++i) {
    if (next < strikes.size() && grid > strikes[next]) {
      prices.push_back(strikes[next++]);
    } else {
      prices.push_back(grid);
      grid += step;
    }
  }
  return prices;
}

void WidenProfitAxis(double& min, double& max) {
  max += 0.1 * std::fabs(max - min);
  min -= 0.1 * std::fabs(max - min);
}

std::string RiskGraphLegendCaption(std::int32_t forecastDate, std::int32_t maxForecastDate) {
  if (forecastDate != maxForecastDate && forecastDate != 0) return Format("%d days", maxForecastDate - forecastDate);
  return "Exp";
}

double MarkerPriceOfText(const std::string& text) {
  std::string plain;
  for (char c : text)
    if (c != '$' && c != 'p' && c != '%' && c != ',') plain += c;
  double value = 0;
  return TryStrToFloat(Trim(plain), value) ? value : -1;
}

bool HistoryCloseRange(const TMIVOPriceDataRecordArray& records, int months, double& high, double& low) {
  if (records.empty()) return false;
  const TMIVOPriceDataRecord& last = records.back();
  high = low = last.Close;
  const TDateTime from = IncMonth(last.Date, -months);
  for (auto it = records.rbegin() + 1; it != records.rend() && it->Date > from; ++it) {
    high = std::max(high, it->Close);
    low = std::min(low, it->Close);
  }
  return true;
}

double AxisLabelStep(double span, double minimum) {
  const double rough = std::fabs(span) / 10;
  double step = minimum > 0 ? minimum : 0;
  if (rough > 0) {
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
      if (m * power >= rough) {
        step = std::max(step, m * power);
        break;
      }
  }
  return step > 0 ? step : 1;
}

std::vector<std::pair<std::string, TColor>> RiskGraphLegend(const TRiskGraph& graph) {
  std::vector<std::pair<std::string, TColor>> captions;
  for (const TRiskGraphLine& l : graph.Lines)
    if (l.Visible) captions.emplace_back(RiskGraphLegendCaption(l.ForecastDate, graph.MaxForecastDate), l.CustomColor);
  return captions;
}

TRiskGraph::TRiskGraph() : Lines(DefaultRiskGraphLines()) {}

TRiskGraphLine& TRiskGraph::Line(int index) {
  if (index < 0 || index >= kRiskGraphLineCount) throw Exception(Format("Line %d has not been found!", index));
  return Lines[static_cast<std::size_t>(index)];
}

const TRiskGraphLine& TRiskGraph::Line(int index) const { return const_cast<TRiskGraph*>(this)->Line(index); }

bool TRiskGraph::SetScale(double stdDevs) {
  if (stdDevs < kMinStdDevs || stdDevs > kMaxStdDevs) return false;
  StdDevs = stdDevs;
  return true;
}

void TRiskGraph::LoadHistory() {
  if (!Detail || !Underlying) return;
  TSymbolRec symbol;
  Detail->Transactions->NearestExpirySymbol(symbol);
  if (!IsValidSymbolRec(symbol) && Underlying->Underlyings.Count() > 0)
    symbol = Underlying->Underlyings.GetUnderlying(0)->Symbol;
  const TOptionServices& s = OptionServices();
  if (!s.PriceHistory) return;
  // A symbol without local data is being fetched: this plot goes on
  // without its history.
  bool requested = false;
  TMIVOPriceDataRecordArray records;
  if (!s.PriceHistory(symbol, requested, records)) return;
  double high = 0, low = 0;
  if (HistoryCloseRange(records, HistoryMonths, high, low)) {
    HistoryHigh = high;
    HistoryLow = low;
  }
}

double TRiskGraph::AxisProfitMin() const {
  double min = ProfitMin, max = ProfitMax;
  WidenProfitAxis(min, max);
  return min;
}

double TRiskGraph::AxisProfitMax() const {
  double min = ProfitMin, max = ProfitMax;
  WidenProfitAxis(min, max);
  return max;
}

void TRiskGraph::Plot(TOptionTradeDetail& detail, TUnderlyingAssetBase& underlying) {
  Detail = &detail;
  Underlying = &underlying;
  LoadHistory();

  const std::int32_t underlyingDay = underlying.EvaluationDay();
  const auto expiry = static_cast<std::int32_t>(detail.Transactions->NearestOpenExpiry());
  const double vol = underlying.GetHistoricalVolatility();
  const int days = detail.Transactions->Count() > 0 ? expiry - underlyingDay : 0;
  const TRiskGraphRange range =
      RiskGraphPriceRange(vol, underlying.GetUnderlyingValue(qvLast), days, StdDevs, HistoryHigh, HistoryLow, NudgeSteps);
  PriceLow = range.Low;
  PriceHigh = range.High;
  PriceStep = range.Step;

  const std::vector<double> prices = RiskGraphPrices(PriceLow, PriceStep, SortedStrikes(detail));
  double runMax = 0, runMin = 0;
  {
    TPlotRestore restore(detail);
    const auto dates = RiskGraphLineDates(restore.Date(), expiry, underlyingDay);
    MaxForecastDate = 0;
    for (auto& p : Points) p.clear();
    for (int k = kRiskGraphLineCount - 1; k >= 0; --k) {
      const auto n = static_cast<std::size_t>(k);
      const std::int32_t day = dates[n];
      Lines[n].ForecastDate = day;
      MaxForecastDate = std::max(MaxForecastDate, day);
      Points[n].reserve(prices.size());
      for (double price : prices) {
        detail.OptionUnderlyingPrice = price;
        detail.ValuationDate = day;
        for (TTransBase* t : detail.Transactions->Items())
          if (auto* leg = dynamic_cast<TOptionTransBase*>(t); leg && leg->Option) leg->Option->ClearValues();
        detail.Transactions->RefreshOptionValues(NaturalIV ? (1 | 16) : 1);
        const double profit = detail.GetStrategyProfit();
        Points[n].push_back({price, profit});
        runMax = std::max(runMax, profit);
        runMin = std::min(runMin, profit);
      }
    }
  }
  // A nudged view keeps the profit axis of the last full plot.
  if (NudgeSteps == 0) {
    ProfitMax = runMax;
    ProfitMin = runMin;
  }
}

}  // namespace mivo
