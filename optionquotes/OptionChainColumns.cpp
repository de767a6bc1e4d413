#include "optionquotes/OptionChainColumns.h"

#include <cstdlib>

#include "base/Formatting.h"
#include "options/OptionChain.h"

namespace mivo {

const std::array<std::int32_t, kChainColumnCount>& ChainColumnTags() {
  static const std::array<std::int32_t, kChainColumnCount> tags = {
      1,   2,   3,   -4,  -11, -12, -13, -14, -15, -16, 17,  -18, -19, -20, 21, -22,
      -23, -24, -25, -26, 27,  -28, -29, -30, -31, -32, -33, -34, -35, 59,  -119, -38};
  return tags;
}

std::string ChainFieldFormat(TMivoDisplayField Field, const std::string& PriceFormat) {
  switch (Field) {
    case mdfFees:
    case mdfFillPrice:
    case mdfBid:
    case mdfAsk:
    case mdfHigh:
    case mdfLow:
    case mdfFirst:
    case mdfLast:
    case mdfCumSalesValue:
    case mdfModelPrice:
      return PriceFormat;
    case mdfFillQuantity:
    case mdfVolatility:
      return "0.####";
    case mdfExpiryDate:
      return "mm/yy";
    case mdfStrikePrice:
      return "0.00";
    default:
      return "";
  }
}

TChainRow MakeChainRow(const TOptionBase& Option, int Index, const std::string& PriceFormat) {
  TChainRow row;
  row.Index = Index;
  row.Colour = OptionMoneynessColor(Option);
  for (int i = 0; i < kChainColumnCount; ++i) {
    const TMivoDisplayField field = ColumnTagToDisplayField(std::abs(ChainColumnTags()[static_cast<std::size_t>(i)]));
    if (field == mdfNone) continue;
    Option.FormatDisplayText(ChainFieldFormat(field, PriceFormat), field, row.Texts[static_cast<std::size_t>(i)], 1);
  }
  return row;
}

int CallsPartSize(int Remembered, int ClientSize, int Splitter) {
  return Remembered != 0 ? Remembered : (ClientSize - Splitter) / 2;
}

int ResizedPartSize(int Remembered, int OldFrameSize, int NewFrameSize) {
  return Remembered > 0 ? Remembered + (NewFrameSize - OldFrameSize) / 2 : Remembered;
}

TChainCrossTab MakeChainCrossTab(const TOptionList& List) {
  TChainCrossTab tab;
  const int months = List.Months.Count();
  for (int m = 0; m < months; ++m) tab.Months.push_back(FormatDateTime("mmm yy", List.Months.GetMonth(m)->ExpiryDate));
  for (int r = 0; r < List.Strikes.Count(); ++r) {
    const TPrice* strike = List.Strikes.GetPrice(r);
    TChainCrossTabRow row;
    row.Colour = static_cast<std::uint32_t>(strike->Colour);
    List.Strikes.FormatPrice(r, row.Strike);
    for (int m = 0; m < months; ++m) {
      const TOptionBase* o = List.FindByExpiryAndStrike(strike->Strike, List.Months.GetMonth(m)->ExpiryDate);
      row.Lasts.push_back(o ? FormatFloat("0.00", o->Last) : std::string());
    }
    tab.Rows.push_back(std::move(row));
  }
  return tab;
}

}  // namespace mivo
