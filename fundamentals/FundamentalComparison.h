#pragma once
// The company comparison sheet apart from its grid: which issuers and items
// the comparison query runs with, the sheet of companies against items it
// makes of the query's rows, and the bars of one item across the companies.
#include <string>
#include <vector>

#include "base/Colors.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/MemoryData.h"

namespace mivo {

// An entry of the host's symbol list: its caption, the issuer number and the ticker.
struct TComparisonSymbol {
  std::string Caption;
  int IssuerId = 0;
  std::string Ticker;
};
// A node of the host's item tree: chosen, caption, report item and whether it is highlighted.
struct TComparisonItem {
  bool Chosen = false;
  std::string Caption;
  int ReportItemId = 0;
  int Highlight = 0;
};

// The id lists of the comparison query ({-1} both when either would be
// empty) and the captions of the highlighted chosen items.
struct TComparisonRequest {
  std::vector<int> Issuers, Items;
  std::vector<std::string> Highlighted;
};
TComparisonRequest ComparisonRequest(const std::vector<TComparisonSymbol>& Symbols,
                                     const std::vector<TComparisonItem>& Items);

// "Caption (Ticker)" of the symbol with that issuer, empty when none has it.
std::string ComparisonCompanyLabel(const std::vector<TComparisonSymbol>& Symbols, int IssuerId);

// One row per company (SymbolId, IssuerName: its label), one float column
// per item (Value1.., captioned by the item's name), both in order of first
// appearance in the query's rows (IssuerId, ReportItemId, ItemName, Value).
TMemoryData ComparisonSheet(const TMemoryData& Rows, const std::vector<TComparisonSymbol>& Symbols);

// The "Standard" bars of one sheet column across the companies; a company
// without a value or a label is a gap.
TMIVOChartValueList ComparisonChartValues(const TMemoryData& Sheet, int Column,
                                          const std::vector<TComparisonSymbol>& Symbols, TColor BarColor);

}  // namespace mivo
