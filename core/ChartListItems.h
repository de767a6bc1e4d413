#pragma once
// The securities a chart window steps through (scan results, system trades,
// watch-list entries), each with a date of interest.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/OwnedList.h"
#include "core/SymbolListUnit.h"

namespace mivo {

class TChartListItem {
public:
  explicit TChartListItem(const TSymbolRec& rec, TDateTime date = 0) : Date(date) { AssignSymbolRec(rec); }
  TChartListItem(const TChartListItem& item) = default;

  // Sets the five key fields (not the record's Extra).
  void AssignSymbolRec(const TSymbolRec& rec);
  // Writes the five key fields into `rec`; its Extra is left as it was.
  void ToSymbolRec(TSymbolRec& rec) const;

  std::string Description;
  std::string Exchange;
  std::string Instrument;
  std::int32_t Occurrence = 0;
  std::string Symbol;
  TDateTime Date = 0;  // 0 when not given
};

class TChartListItemList : public TOwnedList<TChartListItem> {
public:

  // Appends to `target` a copy of every item of `source`, in order.
  static void AddCopies(TChartListItemList& target, const TChartListItemList& source);
  // Symbol and exchange ignoring case, occurrence equal; -1 when none.
  int IndexOfSymbol(const std::string& symbol, const std::string& exchange, std::int32_t occurrence) const;

  // The entry the chart shows; set and read by the chart window.
  std::int32_t ItemIndex = 0;
};

}  // namespace mivo
