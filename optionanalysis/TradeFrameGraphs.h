#pragma once
// What the trade frame's Graphs page and grids compute without drawing: the
// deviation prices, the price range, the days of the profit lines, one line's
// points with its doubling price, the axis steps, the fifteen Greeks prices,
// the blend of a bar or band, and the texts of the legs grid's totals row.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Colors.h"
#include "core/SeriesData.h"
#include "optionanalysis/TradeFrameRules.h"

namespace mivo {

struct TStandardDeviation {
  double PriceDown = 0;
  double Deviations = 0;
  double PriceUp = 0;
  std::string Caption;
  int PixelUp = 0, PixelDown = 0;
};
inline constexpr int kDeviationCount = 12;
using TDeviationArray = std::array<TStandardDeviation, kDeviationCount>;
inline constexpr int kPricePoints = 50;

// Entry i at i/2 + 0.5 deviations with its caption, prices 0.
TDeviationArray InitialDeviations();
// The prices of every entry Days ahead (at least 30) around Price; a
// volatility of -1 keeps the entries as they are.
void ComputeDeviations(TDeviationArray& deviations, int days, double price, double volatility);
// The entries drawn as bars (Deviations up to Count), widest first, each
// with its left (or bottom) edge: Start, then 10 pixels further per bar.
std::vector<std::pair<int, int>> DeviationBarPlaces(double stdDevCount, int start);
// Only 0.5 to 6 deviations are taken.
bool AcceptsStandardDeviations(double x);
// Whole days between lines ending at Day: 0 before day 1 or with fewer than
// two enabled lines.
int DaySpacing(std::int32_t day, std::int32_t evaluationDate, int enabledLines);

// The price chart's history: candles oldest first and the closes' extremes.
struct TCandle {
  double X = 0, Open = 0, High = 0, Low = 0, Close = 0;
};
struct TPriceHistory {
  std::vector<TCandle> Candles;
  double HighestClose = 0, LowestClose = 0;
};
// From the last record on or before UpTo (-1: the last record) back over
// Months calendar months; Today's quote, when given, is added as its own
// candle after the records.
TPriceHistory WalkPriceHistory(const TMIVOPriceDataRecordArray& records, std::int32_t upTo, int months,
                               const TCandle* todayQuote = nullptr);

struct TPriceRangeInput {
  double Volatility = -1;  // historical; -1 none
  int Days = 0;            // to the nearest open expiry
  double StdDevCount = 2;
  double LastPrice = 0;
  double LowestClose = 0, HighestClose = 0;
  bool PriceChartShown = true;
  bool AlwaysShowStrikes = false;
  std::vector<double> Strikes;  // of every leg of every strategy
  int Nudge = 0;
};
struct TPriceRange {
  double Low = 0, High = 0, Step = 0;
};
TPriceRange ComputePriceRange(const TPriceRangeInput& in);

// The evaluation day of each line, expiry line first: Computed says which
// lines are drawn (enabled, with their check box shown); Day0 is line 0's
// (the back-test date or today); other lines lie Spacing days apart back
// from Expiry unless their DaysToExp fixes them. Lines not drawn keep Today.
std::array<std::int32_t, kProfitLineCount> ProfitLineDays(std::int32_t expiry, int spacing,
                                                          const std::array<bool, kProfitLineCount>& computed,
                                                          const std::array<int, kProfitLineCount>& daysToExp,
                                                          std::int32_t day0, std::int32_t today);

struct TProfitPoint {
  double Price = 0, Profit = 0;
};
struct TProfitLine {
  std::vector<TProfitPoint> Points;
  double PercentToDouble = 0;
  double DoublingPrice = 0;  // 0 when no doubling was found
};
// One line over the range: a point per price step plus every strike at its
// place (strikes sorted ascending); with a net debit (NetAmount < 0) the
// price where the profit first reaches the debit is searched cent by cent.
// ProfitAt values the strategy at a price on the line's day.
TProfitLine SampleProfitLine(const TPriceRange& range, const std::vector<double>& strikes, bool hasLegs,
                             double netAmount, double lastPrice, const std::function<double(double)>& profitAt);

struct TAxisScale {
  double Increment = 1;
  int MinorTicks = 0;
};
// The price axis' increment near a tenth of the range, and its minor ticks.
TAxisScale PriceAxisScale(double low, double high);
// Step between the Greeks prices for W, the 2-deviation distance.
double GreeksLabelStep(double w);
// Fifteen prices around P, "0.00".
std::vector<std::string> GreeksPriceLabels(double price, double w);
struct TAxisRange {
  double Min = 0, Max = 0;
};
// The profit axis with a tenth of headroom above and below.
TAxisRange ProfitAxisRange(double profitMin, double profitMax);
// Widens a profit range narrower than 1 by 100 on each side.
void WidenNarrowProfitRange(double& profitMin, double& profitMax);

// Each channel of each RGB pixel becomes (T x pixel + (100 - T) x colour) / 100.
void BlendRgb(std::uint8_t* rgb, std::size_t pixels, TColor colour, int transparency);

// Strategy K's own colour (its lines are shaded from it without custom colours).
TColor StrategyBaseColor(int k);

// "Exp" on the analysis day, else "N days"; empty for day 0.
std::string LineDayText(std::int32_t day, std::int32_t analysisDay);

// The totals row of the legs grid.
struct TLegFigures {
  int Type = 1;  // 1 buy, 2 sell, other
  double EntryPrice = 0, Quantity = 0, Multiplier = 0;
};
double NetEntryPrice(const std::vector<TLegFigures>& legs);
// "Credit" for a positive signed total, "Debit" otherwise, empty without legs.
std::string CreditDebitText(int legs, double signedTotal);
// Readout cells: white text unless red or green is above 200.
bool ReadoutTextIsWhite(TColor colour);
// Edit kinds of the legs grid's cells.
enum TLegEditKind : std::uint8_t { lekNone = 0, lekNumber = 1, lekBuySell = 2 };
// Whether Key (0: none) starts editing a cell of that kind.
bool KeyStartsEdit(char key, int editKind);
// A caption's lines: "|" breaks a line.
std::vector<std::string> CaptionLines(const std::string& caption);

// The Summary grid's columns and its preset views (shown ids positive).
extern const std::array<std::int32_t, 28> kSummaryViewIds;
struct TSummaryPreset {
  const char* Name;
  std::vector<std::int32_t> Shown;
};
const std::vector<TSummaryPreset>& SummaryPresets();
// The 28 ids with those shown by Preset positive, the others negative.
std::vector<std::int32_t> SummaryPresetIds(const TSummaryPreset& preset);

}  // namespace mivo
