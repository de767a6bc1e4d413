#pragma once
// The trade frame's grids as rows of texts, worked out without widgets: the
// Trade row of the selected strategy's figures, its legs with their totals,
// the profit and Greeks at the fifteen Greeks prices, and the Summary page's
// strategies with their legs. The frame's grids only show them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/MivoConstants.h"
#include "optionanalysis/TradeFrameGraphs.h"

namespace mivo {

class TOptionTradeDetail;
class TUnderlyingAssetBase;

// The Trade row: the implied averages, then the strategy's figures with the
// implied-volatility change applied (natural volatilities when asked);
// PercentToDouble of the selected line, "n/a" for 0 or -1. The strategy's
// legs are valued without the change again afterwards.
enum TTradeRowColumn : int {
  tcAverageIV,  // the implied averages: all, calls, puts, and puts over calls
  tcCallIV,
  tcPutIV,
  tcPutCallRatio,
  tcDate,
  tcDays,
  tcPrice,
  tcIVChange,
  tcForecast,
  tcProfitLoss,
  tcDelta,
  tcGamma,
  tcTheta,
  tcVega,
  tcPercentToDouble,
  tcMaxProfit,
  tcMaxRisk,
};
inline constexpr int kTradeGridColumns = tcMaxRisk + 1;
inline constexpr int kTradeRowAverages = tcPutCallRatio + 1;
// The column's heading ("Avg IV").
const char* TradeRowCaption(int column);
std::array<std::string, kTradeGridColumns> TradeGridTexts(TOptionTradeDetail& strategy,
                                                          const TUnderlyingAssetBase* underlying, double ivChange,
                                                          bool naturalIV, double percentToDouble);

// The legs grid: its columns' tags, the legs and the totals row.
inline constexpr int kLegGridColumns = 18;
const std::array<std::int32_t, kLegGridColumns>& LegGridIds();
// "n/a" in a leg's cell of these fields: they belong to the whole strategy.
bool StrategyOnlyField(TMivoDisplayField field);
// Numbers of these fields sit on the right of their cells.
bool LegFieldRightAligned(TMivoDisplayField field);
// What a leg's cell of the field takes: a number, the side or nothing.
TLegEditKind LegFieldEditKind(TMivoDisplayField field);
struct TLegGridRow {
  int Leg = -1;  // -1 the totals row
  std::vector<std::string> Texts;   // kLegGridColumns
  std::vector<std::uint8_t> Kinds;  // the edit kinds (TLegEditKind)
  bool BoldVolatility = false;      // an entered volatility
};
std::vector<TLegGridRow> LegGridRows(const TOptionTradeDetail& strategy, TUnderlyingAssetBase* underlying);

// The Greeks grid at each price label, valued on AnalysisDate: the profit,
// then delta, gamma, theta and vega. A strategy without a symbol shows empty
// cells; a label that is no number, or a valuation that fails from that row
// on, leaves its cells as they were (no value).
using TGreeksColumn = std::array<std::optional<std::string>, 5>;
std::vector<TGreeksColumn> GreeksGridColumns(TOptionTradeDetail& strategy, const std::vector<std::string>& priceLabels,
                                             std::int32_t analysisDate);

// The Summary page: one row per shown strategy (its index K), its legs as
// child rows, over the grid's column ids (at most 28). Every strategy is
// first valued on AnalysisDate (none: as it is) at Price (0 or below: as it
// is).
inline constexpr int kSummaryGridColumns = 28;
struct TSummaryGridStrategy {
  int Strategy = 0;
  std::vector<std::string> Texts;  // kSummaryGridColumns + 1, the last K
  std::vector<std::vector<std::string>> Legs;
};
struct TSummaryGrid {
  std::vector<TSummaryGridStrategy> Strategies;
  int MostLegs = 0;  // of any strategy, shown or not
};
TSummaryGrid SummaryGridRows(const std::vector<TOptionTradeDetail*>& strategies, const std::vector<bool>& shown,
                             const std::vector<std::int32_t>& columnIds, std::optional<std::int32_t> analysisDate,
                             double price);

}  // namespace mivo
