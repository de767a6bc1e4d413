#pragma once
// The option risk graph without drawing: the price range of the plot, the
// five line dates, the points of each line (the strategy valued at 51 grid
// prices with its strikes merged in), the profit range, nudging and scale.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/Colors.h"
#include "core/SeriesData.h"

namespace mivo {

class TOptionTradeDetail;
class TUnderlyingAssetBase;

inline constexpr int kRiskGraphLineCount = 5;
// Grid steps across the price range: 51 grid prices.
inline constexpr int kRiskGraphSteps = 50;
inline constexpr double kMinStdDevs = 0.5, kMaxStdDevs = 6;

struct TRiskGraphLine {
  TColor CustomColor = 0;
  int Weighting = 2;  // pen width
  int Style = 0;      // 1 dotted
  int DaysToExp = 0;  // kept for the properties dialog and the owner's document
  std::int32_t ForecastDate = 0;  // the line's day, written by each plot
  bool Visible = true;
  bool operator==(const TRiskGraphLine&) const = default;
};

// Today navy, the three middle lines red, green and blue, expiry black.
std::array<TRiskGraphLine, kRiskGraphLineCount> DefaultRiskGraphLines();
// "ProfitToday_1" .. "ProfitExpiry_1" and "ProfitToday" .. "ProfitExpiry".
std::string RiskGraphSeriesName(int line);
std::string RiskGraphSeriesTitle(int line);

struct TRiskGraphRange {
  double Low = 0, High = 0, Step = 0;
};

// The plot's price range: Vol (-1 none) standard-deviation band around
// Price over max(Days, 30) days, widened to the history's closes (High 0:
// none), at least 0.01, a zero top becoming the bottom + 100; then shifted
// by NudgeSteps tenths of its width.
TRiskGraphRange RiskGraphPriceRange(double vol, double price, int days, double stdDevs, double historyHigh,
                                    double historyLow, int nudgeSteps);
// The five line days: the analysis day, then expiry - quarter x (4 - k),
// the quarter being a fourth of the days from UnderlyingDay to Expiry
// (0 without an expiry).
std::array<std::int32_t, kRiskGraphLineCount> RiskGraphLineDates(std::int32_t analysisDay, std::int32_t expiry,
                                                                 std::int32_t underlyingDay);
// The 51 grid prices from Low by Step with the ascending strikes merged in
// where the grid passes them (strikes below Low come first).
std::vector<double> RiskGraphPrices(double low, double step, const std::vector<double>& strikes);
// The shown profit range: the top raised by a tenth of the range, then the
// bottom lowered by a tenth of the widened range.
void WidenProfitAxis(double& min, double& max);
// "%d days" before the latest line day, "Exp" on it (or for a line without
// a day).
std::string RiskGraphLegendCaption(std::int32_t forecastDate, std::int32_t maxForecastDate);
// A price read off an axis label: "$", "p", "%" and "," dropped; -1 when
// the rest is no number.
double MarkerPriceOfText(const std::string& text);
// The highest and lowest close from the last record back while records
// are later than the last date minus Months months; false without records.
bool HistoryCloseRange(const TMIVOPriceDataRecordArray& records, int months, double& high, double& low);

// A label step of at least Minimum giving about ten labels over Span: 1, 2
// or 5 times a power of ten.
double AxisLabelStep(double span, double minimum);

struct TRiskGraphPoint {
  double Price = 0, Profit = 0;
};

// The state of a risk graph between plots.
class TRiskGraph {
public:
  TRiskGraph();

  // The line of that index; raises "Line %d has not been found!" outside 0 to 4.
  TRiskGraphLine& Line(int index);
  const TRiskGraphLine& Line(int index) const;
  // Values the strategy at every point of every line and keeps the points,
  // the price range and (unless nudged) the profit range. The strategy's
  // analysis date and price come back, its volatility offset is reset and
  // its legs revalued on every way out, a failed valuation included.
  void Plot(TOptionTradeDetail& detail, TUnderlyingAssetBase& underlying);
  // The underlying's closes over the last HistoryMonths months; the old
  // values are kept when the price history is not there.
  void LoadHistory();
  // Accepted for 0.5 to 6 standard deviations only.
  bool SetScale(double stdDevs);
  // The shown profit axis (the profit range widened) and price axis.
  double AxisProfitMin() const;
  double AxisProfitMax() const;

  TOptionTradeDetail* Detail = nullptr;      // borrowed
  TUnderlyingAssetBase* Underlying = nullptr;  // borrowed
  double PriceHigh = 0, PriceLow = 0, PriceStep = 0;
  double HistoryHigh = 0, HistoryLow = 0;
  int HistoryMonths = 3;
  double StdDevs = 1.0;
  int NudgeSteps = 0;
  double ProfitMax = 0, ProfitMin = 0;
  double MarkerPrice = -1;
  bool ProfitOnX = false;
  bool LinesOnProfitChart = true;
  bool NaturalIV = false;
  std::int32_t MaxForecastDate = 0;
  std::array<TRiskGraphLine, kRiskGraphLineCount> Lines;
  std::array<std::vector<TRiskGraphPoint>, kRiskGraphLineCount> Points;
};

// The legend of the chart: a caption in its colour for every visible line,
// in line order.
std::vector<std::pair<std::string, TColor>> RiskGraphLegend(const TRiskGraph& graph);

}  // namespace mivo
