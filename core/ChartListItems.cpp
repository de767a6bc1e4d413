#include "core/ChartListItems.h"

#include "base/Exception.h"
#include "base/Formatting.h"

namespace mivo {

void TChartListItem::AssignSymbolRec(const TSymbolRec& rec) {
  Description = rec.Description;
  Exchange = rec.Exchange;
  Instrument = rec.Instrument;
  Occurrence = rec.Occurrence;
  Symbol = rec.Symbol;
}

void TChartListItem::ToSymbolRec(TSymbolRec& rec) const {
  rec.Description = Description;
  rec.Exchange = Exchange;
  rec.Instrument = Instrument;
  rec.Occurrence = Occurrence;
  rec.Symbol = Symbol;
}

void TChartListItemList::AddCopies(TChartListItemList& target, const TChartListItemList& source) {
  const std::size_t n = source.items_.size();  // target may be source
  for (std::size_t i = 0; i < n; ++i) target.items_.push_back(std::make_unique<TChartListItem>(*source.items_[i]));
}

int TChartListItemList::IndexOfSymbol(const std::string& symbol, const std::string& exchange,
                                      std::int32_t occurrence) const {
  for (int i = 0; i < Count(); ++i) {
    const TChartListItem& item = *items_[static_cast<std::size_t>(i)];
    if (item.Occurrence == occurrence && SameText(item.Exchange, exchange) && SameText(item.Symbol, symbol))
      return i;
  }
  return -1;
}

}  // namespace mivo
