#pragma once
// The "Positions" window's two grids without widgets: the options grid's
// columns (one per pair field: the pair's key, the call's fields, the pair's
// volatility, the put's), the underlying row's columns, what each cell shows
// and what an entry typed into a cell does to the positions document.
#include <cstdint>
#include <string>
#include <vector>

#include "optionanalysis/OptionPositions.h"

namespace mivo {

// The fields of one option of a pair; a field's value is its column id on
// the call's side. 21 is no field.
enum TPositionsField : int {
  pfSymbolCode = 1,
  pfDescription,
  pfAbbreviatedDesc,
  pfShortDesc,
  pfMultiplier,
  pfExpire,
  pfStrike,
  pfBid,
  pfAsk,
  pfHigh,
  pfLow,
  pfOpen,
  pfLast,
  pfPrevClose,
  pfVolume,
  pfOpenInterest,
  pfTheo,
  pfPosition,
  pfLastTradedDate,
  pfLastTradedTime,
  pfVolatility = 22,
  pfIVType,
  pfLastIV,
  pfMidIV,
  pfBidIV,
  pfAskIV,
  pfDelta,
  pfGamma,
  pfTheta,
  pfVega,
  pfDoublePercent,
};

// Options-grid column ids: the pair, the call's fields, the pair's
// volatility, then the put's fields (the field plus kPositionsPutOffset).
inline constexpr int kPositionsPairColumn = 0, kPositionsVolatilityColumn = 33;
inline constexpr int kPositionsPutOffset = kPositionsVolatilityColumn;
constexpr int PositionsPutColumn(TPositionsField Field) { return Field + kPositionsPutOffset; }
inline constexpr int kPositionsCallColumn = pfPosition, kPositionsPutColumn = PositionsPutColumn(pfPosition);
// The ids in the order the grid shows them.
const std::vector<int>& OptionColumnIds();
// The column's name as the layout stores it ("ColCallBid"), its caption
// ("Call Bid"), whether a new window shows it and its decimal places.
std::string PositionsColumnName(int id);
std::string PositionsColumnCaption(int id);
bool PositionsColumnShownAtFirst(int id);
int PositionsColumnDecimals(int id);
// The position columns and the pair's volatility take entries.
bool PositionsColumnEditable(int id);

// The pair's volatility in percent, else the mean of both options' model
// volatilities; -1 when there is neither (an option without a model
// volatility has none to average).
double PairShownVolatility(const TOptionPairItem& pair);
// A cell of the options grid, numbers in Format (the column style's).
std::string PairCellText(const TOptionPairItem& pair, int id, const std::string& format);
// Bold: the positions, an entered pair volatility, the key of a pair at the money.
bool PairCellBold(const TOptionPairItem& pair, int id);

// The underlying row's columns, the stock position first.
enum TUnderlyingPositionsColumn : int {
  upStockPos,
  upBid,
  upAsk,
  upChange,
  upLast,
  upAnalysisDate,
  upDelta,
  upGamma,
  upTheta,
  upVega,
  upRho,
};
inline constexpr int kUnderlyingPositionsColumns = upRho + 1;
const char* UnderlyingPositionsColumnName(int column);
const char* UnderlyingPositionsColumnCaption(int column);
std::string UnderlyingRowText(const TUnderlyingSymRow& row, int column);
// Bold: the stock position, an entered last price or analysis date.
bool UnderlyingRowBold(const TUnderlyingSymRow& row, int column);
// The stock position, the last price and the analysis date take entries.
bool UnderlyingColumnEditable(int column);

// Reads "amount price" of a position cell: the amount a non-zero whole
// number, the price a currency value above 0. The message to show when the
// text is refused; empty when it is accepted.
std::string ParsePositionEntry(const std::string& Text, std::int32_t& Amount, double& Price);

// What an entry did: taken or not, and the message for a refused one (none
// for an emptied position cell or a column that takes no entry).
struct TPositionsEntry {
  bool Accepted = false;
  std::string Refused;
};
// An entry in the options grid's cell of pair Row and column Id: a position
// logged (when it differs from the last one) or the pair's volatility set.
TPositionsEntry EnterPairCell(TOptionPositionsDocument& doc, int row, int id, const std::string& text);
// An entry in the underlying row: the stock position, a custom last price
// or the analysis date (today's or none: the day the row follows). Raises
// for a column that takes no entry.
TPositionsEntry EnterUnderlyingCell(TOptionPositionsDocument& doc, int column, const std::string& text);

}  // namespace mivo
