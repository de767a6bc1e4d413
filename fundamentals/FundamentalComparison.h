#pragma once
// The company comparison sheet apart from its grid: which issuers and items
// the comparison query runs with, the sheet of companies against items it
// makes of the query's rows, and the bars of one item across the companies.
#include <functional>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "core/SymbolListUnit.h"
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

// A stock of the comparison page's list: its symbol, description, issuer
// and exchange. While its data are asked for the issuer is
// kComparisonRequestedIssuer, after the request failed kComparisonFailedIssuer.
struct TComparisonRow {
  std::string Symbol, Description;
  int Issuer = 0;
  std::string Exchange;
};
inline constexpr int kComparisonRequestedIssuer = -1, kComparisonFailedIssuer = 0;
inline constexpr const char* kComparisonRequesting = "Requesting data...";
// A failed request's row when the symbols database has no description.
inline constexpr const char* kComparisonNoData = "No data available";

// Whether a row is the stock: the same symbol and exchange, in any case.
bool ComparisonRowIs(const TComparisonRow& Row, const TSymbolRec& Symbol);
bool HasComparisonRow(const std::vector<TComparisonRow>& Rows, const TSymbolRec& Symbol);
// The rows as the sheet's symbols: the symbol as caption, the exchange as ticker.
std::vector<TComparisonSymbol> ComparisonSymbols(const std::vector<TComparisonRow>& Rows);

// The fundamentals of the stock were written: its rows that wait (or whose
// request failed) take the issuer and description Lookup gives, once it
// knows the issuer (false while it does not). Whether a row changed, and
// whether any row was waiting.
struct TComparisonRowsUpdate {
  bool Changed = false, Waiting = false;
};
using TComparisonLookup = std::function<bool(const TSymbolRec& Symbol, int& Issuer, std::string& Description)>;
TComparisonRowsUpdate CompleteRequestedRows(std::vector<TComparisonRow>& Rows, const TSymbolRec& Symbol,
                                            const TComparisonLookup& Lookup);
// The request for the stock failed: its waiting rows show the description
// Describe gives of the row's stock (upper case; kComparisonNoData without
// one) and stop waiting. True when a row changed.
bool FailRequestedRows(std::vector<TComparisonRow>& Rows, const TSymbolRec& Symbol,
                       const std::function<std::string(const TSymbolRec& Symbol)>& Describe);
// The failed rows wait again; the stocks to ask for.
std::vector<TSymbolRec> RequestFailedRowsAgain(std::vector<TComparisonRow>& Rows);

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
