#pragma once
// The option quotes window without its widgets: the 44-column set of its
// calls and puts lists, the format each display field is asked with, a row's
// texts computed once, the position colour a shown strategy gives a row, and
// the cell colours (the flash of a streamed value, the selection, moneyness
// and position rows) in their order of precedence.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/Colors.h"
#include "core/MivoConstants.h"

namespace mivo {

class TOptionBase;
class TQuote;

inline constexpr int kQuoteColumnCount = 44;
// Under this form and header name the lists keep their views.
inline constexpr const char* kQuoteFormName = "OptionSeries";
inline constexpr const char* kQuoteHeaderName = "OptionSeries";
// A streamed value shows as changed this long.
inline constexpr std::uint64_t kQuoteCellFlashMilliseconds = 3000;

inline constexpr TColor kQuoteSelectedColour = 0x00D3C7B8;  // RGB 184, 199, 211
inline constexpr TColor kQuoteOddRowColour = 0x00EEEAE3;    // RGB 227, 234, 238
inline constexpr TColor kPositionBoughtColour = 0x00008000;  // RGB 0, 128, 0
inline constexpr TColor kPositionSoldColour = 0x000000FF;    // RGB 255, 0, 0

const std::array<std::int32_t, kQuoteColumnCount>& QuoteColumnTags();
TMivoDisplayField QuoteColumnField(int Column);
// Delta "0.00", vega, theta and gamma "0.000", the rest the field's own format.
std::string QuoteFieldFormat(TMivoDisplayField Field);

struct TQuoteRow {
  int Index = -1;
  std::uint32_t Colour = 0;
  TColor PositionColour = 0;  // 0: none
  std::array<std::string, kQuoteColumnCount> Texts;
};
TQuoteRow MakeQuoteRow(const TOptionBase& Option, int Index, TColor PositionColour);

// A strategy's option legs as (option code, transaction type code); the last
// leg of the code with type 1 gives green, with type 2 red; none gives 0.
using TStrategyLegCodes = std::vector<std::pair<std::string, int>>;
TColor PositionColourOf(const TStrategyLegCodes& Legs, const std::string& OptionCode);

// The quote slot a column's field flashes by; -1 for a column that does not.
int QuoteFlashSlot(TMivoDisplayField Field);

struct TQuoteCellState {
  bool Streaming = false;
  const TQuote* Quote = nullptr;  // the option's quote in the underlying's list
  TMivoDisplayField Field = mdfNone;
  bool Selected = false;
  int RowIndex = 0;
  std::uint32_t RowColour = clWindow;
  TColor PositionColour = 0;
};
TColor QuoteCellBackground(const TQuoteCellState& Cell);
// Black in the focused cell of a selected row, blue for data out of date,
// else the window text; a position row its colour (shown bold).
TColor QuoteCellTextColour(bool FocusedCellOfSelectedRow, bool OutOfDate, TColor PositionColour);

}  // namespace mivo
