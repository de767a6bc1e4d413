#include "optionquotes/OptionQuoteColumns.h"

#include <cstdlib>

#include "core/QuoteDataUnit.h"
#include "options/OptionChain.h"

namespace mivo {

const std::array<std::int32_t, kQuoteColumnCount>& QuoteColumnTags() {
  static const std::array<std::int32_t, kQuoteColumnCount> tags = {
      81,   2,    3,    -4,   -11,  -12,  -13,  -14,  -15,  -16,  17,   -18,  -19,  -20,  21,
      -22,  -23,  -24,  -25,  -26,  27,   -28,  -29,  63,   -30,  -31,  -32,  -33,  -34,  -35,
      59,   -119, -38,  -143, -138, -139, -140, -141, -104, -103, -102, -101, -133, -208};
  return tags;
}

TMivoDisplayField QuoteColumnField(int Column) {
  if (Column < 0 || Column >= kQuoteColumnCount) return mdfNone;
  return ColumnTagToDisplayField(std::abs(QuoteColumnTags()[static_cast<std::size_t>(Column)]));
}

std::string QuoteFieldFormat(TMivoDisplayField Field) {
  switch (Field) {
    case mdfDelta: return "0.00";
    case mdfVega:
    case mdfTheta:
    case mdfGamma: return "0.000";
    default: return DisplayFieldFormat(Field);
  }
}

TQuoteRow MakeQuoteRow(const TOptionBase& Option, int Index, TColor PositionColour) {
  TQuoteRow row;
  row.Index = Index;
  row.Colour = OptionMoneynessColor(Option);
  row.PositionColour = PositionColour;
  for (int i = 0; i < kQuoteColumnCount; ++i) {
    const TMivoDisplayField field = QuoteColumnField(i);
    if (field == mdfNone) continue;
    Option.FormatDisplayText(QuoteFieldFormat(field), field, row.Texts[static_cast<std::size_t>(i)], 1);
  }
  return row;
}

TColor PositionColourOf(const TStrategyLegCodes& Legs, const std::string& OptionCode) {
  TColor colour = 0;
  for (const auto& [code, type] : Legs) {
    if (code != OptionCode) continue;
    if (type == 1) colour = kPositionBoughtColour;
    else if (type == 2) colour = kPositionSoldColour;
  }
  return colour;
}

int QuoteFlashSlot(TMivoDisplayField Field) {
  switch (Field) {
    case mdfBid: return qvBid;
    case mdfAsk: return qvAsk;
    case mdfHigh: return qvHigh;
    case mdfLow: return qvLow;
    case mdfFirst: return qvOpen;
    case mdfLast: return qvLast;
    case mdfVolume: return qvCumVolume;
    case mdfOpenInterest: return qvOpenInterest;
    default: return -1;
  }
}

TColor QuoteCellBackground(const TQuoteCellState& Cell) {
  if (!Cell.Quote) {
    if (Cell.Selected) return kQuoteSelectedColour;
    if (Cell.PositionColour != 0) return clWhite;
    return Cell.RowIndex % 2 == 0 ? clWhite : kQuoteOddRowColour;
  }
  TColor colour;
  const int slot = QuoteFlashSlot(Cell.Field);
  if (Cell.Streaming && slot >= 0 && Cell.Quote->ElapsedSinceChange(slot) < kQuoteCellFlashMilliseconds)
    colour = clYellow;
  else if (Cell.Selected)
    colour = kQuoteSelectedColour;
  else
    colour = static_cast<TColor>(Cell.RowColour);
  // A position row shows its colour in its text on white.
  if (!Cell.Selected && Cell.PositionColour != 0) colour = clWhite;
  return colour;
}

TColor QuoteCellTextColour(bool FocusedCellOfSelectedRow, bool OutOfDate, TColor PositionColour) {
  if (PositionColour != 0) return PositionColour;
  if (FocusedCellOfSelectedRow) return clBlack;
  return OutOfDate ? clBlue : clWindowText;
}

}  // namespace mivo
