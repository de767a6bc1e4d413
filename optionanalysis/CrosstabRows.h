#pragma once
// What an option crosstab shows, worked out without widgets: the texts and
// colours of the call, put and futures cells laid out by a crosstab view,
// the underlying's "Asset" row, the "Trade" row of the strategy's figures
// and the "Strategy Summary" rows of its legs. The crosstab window keeps
// these per cell and only draws them.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "core/MivoConstants.h"
#include "database/MainDatabaseUnit.h"
#include "optionanalysis/TradeFrameGridRows.h"

namespace mivo {

class TOptionBase;
class TOptionTradeDetail;
class TQuoteList;
class TUnderlying;
class TUnderlyingAssetBase;

// How the crosstab frames of a trade frame ask it for the "% to D" figure;
// -1 when not available.
class IPercentToDoubleExchange {
public:
  virtual ~IPercentToDoubleExchange() = default;
  virtual double GetPercentToDouble(int strategyId, int lineIndex) = 0;
  // What the strategy's Trade rows show, on its own page as on the Graphs
  // page: the "% to D" of the line the frame's tables select, and whether
  // the legs are valued at their natural volatilities.
  virtual double TradeRowPercentToDouble(int strategyId) { return GetPercentToDouble(strategyId, 0); }
  virtual bool TradeRowNaturalIV() const { return false; }
};

// The number format of a display field in crosstab cells and strategy grids.
std::string CrosstabCellFormat(TMivoDisplayField field);
// A net count of contracts or units as a leg cell shows it ("- n", "0", "+ n").
using TCountText = std::function<std::string(std::int64_t count)>;

// One drawn text of a crosstab cell, in cell coordinates.
struct TCrosstabCellText {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::string Text;
  bool Bold = false;
  TColor Color = clWindowText;
  TColor Fill = clNone;  // a ranker's fill behind the text
};
struct TCrosstabCellPaint {
  bool HasOption = false;
  TColor Background = clWindow;
  std::vector<TCrosstabCellText> Texts;
};

// What the cells of one crosstab are drawn from.
struct TCrosstabCellSource {
  const TOptionTradeDetail* Detail = nullptr;
  const TQuoteList* Quotes = nullptr;  // the live underlying's option quotes
  const TCrosstabView* View = nullptr;
  const TCrosstabViewList* ViewList = nullptr;
  const TCrosstabCellArray* Layout = nullptr;  // the view's cells, line by line
  bool ShadeCells = false;
  int TextHeight = 0;  // of one line of the grid's font
  TCountText CountText;
};

// Whether an option's quote is of another day than the crosstab shows:
// always without option lists; the evaluation day when the underlying has
// one, else the option services' judgement.
bool CrosstabQuoteStale(const TOptionBase& option, const TUnderlyingAssetBase* underlying, bool hasOptionLists);
// The cell of an option in a row of RowColour: the leg's net contracts (red
// with a locked leg, else blue), the view's fields (blue when stale), the
// rankers' fills and, with ShadeCells, a leg's aqua, an unsettled quote's
// yellow or the moneyness colour.
TCrosstabCellPaint CrosstabOptionCell(const TCrosstabCellSource& source, const TOptionBase& option, TColor rowColour,
                                      bool stale);
// The cell of a futures contract of the futures row (Layout the view's
// futures cells); legs count units.
TCrosstabCellPaint CrosstabFutureCell(const TCrosstabCellSource& source, const TUnderlying* contract);

// The "Asset" row: the underlying's quote, then the first leg of the
// underlying from caDate on.
enum TCrosstabAssetColumn : int {
  caLastTraded,
  caBid,
  caAsk,
  caLast,
  caChange,
  caChangePercent,
  caVolume,
  caHistVol,
  caDate,
  caAction,
  caType,
  caQuantity,
};
inline constexpr int kCrosstabAssetColumns = caQuantity + 1;
const char* CrosstabAssetCaption(int column);
struct TCrosstabAssetRow {
  std::array<std::string, kCrosstabAssetColumns> Texts;
  bool HasLeg = false;    // the strategy has a leg of the underlying
  bool Counted = false;   // LockedLegs was counted (a strategy over an underlying)
  int LockedLegs = 0;
};
TCrosstabAssetRow CrosstabAssetRow(const TOptionTradeDetail* detail, TUnderlyingAssetBase* underlying,
                                   const TCountText& countText);

// The "Trade" row: the implied averages, then the strategy's figures at the
// evaluation, worked out and formatted as the trade frame's own Trade row
// (TradeGridTexts), so that both show one figure.
inline constexpr int kCrosstabTradeColumns = kTradeGridColumns;
struct TCrosstabTradeRow {
  std::array<std::string, kCrosstabTradeColumns> Texts;
  bool HasLegs = false;
};
TCrosstabTradeRow CrosstabTradeRow(TOptionTradeDetail* detail, const TUnderlyingAssetBase* underlying, double ivChange,
                                   IPercentToDoubleExchange* exchange, int strategyId);

// The "Strategy Summary": its columns, one row per leg and the totals row.
inline constexpr int kCrosstabSummaryColumns = 18;
inline constexpr int kSummaryColAction = 2, kSummaryColQty = 4, kSummaryColEntryPrice = 10, kSummaryColFees = 11,
                     kSummaryColTotal = 12, kSummaryColVolatility = 13, kSummaryColEntryIV = 14;
// The column tags of the grid's headers, in column order.
const std::array<std::int32_t, kCrosstabSummaryColumns>& CrosstabSummaryTags();
TMivoDisplayField CrosstabSummaryField(int column);
// 0 not editable, 1 a number, 2 the side ("Buy" or "Sell").
std::uint8_t CrosstabSummaryEditKind(int column);
bool CrosstabSummaryRightAligned(int column);
struct TCrosstabSummaryRow {
  int Leg = -1;  // the leg's index; -1 the totals row
  std::vector<std::string> Texts;  // kCrosstabSummaryColumns
  bool BoldVolatility = false;     // the leg's volatility is an override
};
// The legs, then the totals: fees, the total with "Credit" or "Debit" and
// the net premium.
std::vector<TCrosstabSummaryRow> CrosstabSummaryRows(const TOptionTradeDetail* detail, TUnderlyingAssetBase* underlying);

}  // namespace mivo
