#include "fundamentals/FundamentalComparison.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "fundamentals/FundamentalFieldText.h"

namespace mivo {

namespace {
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}
}  // namespace

bool ComparisonRowIs(const TComparisonRow& Row, const TSymbolRec& Symbol) {
  return Upper(Row.Symbol) == Upper(Symbol.Symbol) && Upper(Row.Exchange) == Upper(Symbol.Exchange);
}

bool HasComparisonRow(const std::vector<TComparisonRow>& Rows, const TSymbolRec& Symbol) {
  return std::any_of(Rows.begin(), Rows.end(), [&](const TComparisonRow& r) { return ComparisonRowIs(r, Symbol); });
}

std::vector<TComparisonSymbol> ComparisonSymbols(const std::vector<TComparisonRow>& Rows) {
  std::vector<TComparisonSymbol> symbols;
  for (const TComparisonRow& r : Rows) symbols.push_back({r.Symbol, r.Issuer, r.Exchange});
  return symbols;
}

TComparisonRowsUpdate CompleteRequestedRows(std::vector<TComparisonRow>& Rows, const TSymbolRec& Symbol,
                                            const TComparisonLookup& Lookup) {
  TComparisonRowsUpdate update;
  for (TComparisonRow& row : Rows) {
    // A row whose request failed takes data that come later all the same.
    if (row.Issuer != kComparisonRequestedIssuer && row.Issuer != kComparisonFailedIssuer) continue;
    update.Waiting = update.Waiting || row.Issuer == kComparisonRequestedIssuer;
    if (!ComparisonRowIs(row, Symbol)) continue;
    int issuer = 0;
    std::string description;
    if (!Lookup(Symbol, issuer, description) || issuer <= 0) continue;
    row.Description = Upper(description);
    row.Issuer = issuer;
    update.Changed = true;
  }
  return update;
}

bool FailRequestedRows(std::vector<TComparisonRow>& Rows, const TSymbolRec& Symbol,
                       const std::function<std::string(const TSymbolRec& Symbol)>& Describe) {
  bool changed = false;
  for (TComparisonRow& row : Rows) {
    if (row.Issuer != kComparisonRequestedIssuer || !ComparisonRowIs(row, Symbol)) continue;
    TSymbolRec rec = Symbol;
    rec.Symbol = row.Symbol;
    rec.Exchange = row.Exchange;
    const std::string description = Describe(rec);
    row.Description = description.empty() ? kComparisonNoData : Upper(description);
    row.Issuer = kComparisonFailedIssuer;
    changed = true;
  }
  return changed;
}

std::vector<TSymbolRec> RequestFailedRowsAgain(std::vector<TComparisonRow>& Rows) {
  std::vector<TSymbolRec> again;
  for (TComparisonRow& row : Rows) {
    if (row.Issuer != kComparisonFailedIssuer) continue;
    TSymbolRec rec;
    rec.Symbol = row.Symbol;
    rec.Exchange = row.Exchange;
    rec.Instrument = "Stock";
    rec.Occurrence = 1;
    row.Description = kComparisonRequesting;
    row.Issuer = kComparisonRequestedIssuer;
    again.push_back(rec);
  }
  return again;
}

TComparisonRequest ComparisonRequest(const std::vector<TComparisonSymbol>& Symbols,
                                     const std::vector<TComparisonItem>& Items) {
  TComparisonRequest request;
  for (const TComparisonSymbol& s : Symbols) request.Issuers.push_back(s.IssuerId);
  for (const TComparisonItem& i : Items) {
    if (!i.Chosen) continue;
    request.Items.push_back(i.ReportItemId);
    if (i.Highlight > 0) request.Highlighted.push_back(i.Caption);
  }
  if (request.Issuers.empty() || request.Items.empty()) request.Issuers = request.Items = {-1};
  return request;
}

std::string ComparisonCompanyLabel(const std::vector<TComparisonSymbol>& Symbols, int IssuerId) {
  for (const TComparisonSymbol& t : Symbols)
    if (t.IssuerId == IssuerId) return t.Caption + " (" + t.Ticker + ")";
  return {};
}

TMemoryData ComparisonSheet(const TMemoryData& Rows, const std::vector<TComparisonSymbol>& Symbols) {
  auto whole = [&Rows](int r, const char* Field) { return std::atoi(FieldText(Rows.Value(r, Field)).c_str()); };
  std::vector<int> companies, itemIds;
  std::vector<std::string> itemNames;
  for (int r = 0; r < Rows.RecordCount(); ++r) {
    const int issuer = whole(r, "IssuerId"), item = whole(r, "ReportItemId");
    if (std::find(companies.begin(), companies.end(), issuer) == companies.end()) companies.push_back(issuer);
    if (std::find(itemIds.begin(), itemIds.end(), item) == itemIds.end()) {
      itemIds.push_back(item);
      itemNames.push_back(FieldText(Rows.Value(r, "ItemName")));
    }
  }
  TMemoryData sheet;
  sheet.AddField({"SymbolId", "Issuer", TFieldKind::fkInteger, 0, ""});
  sheet.AddField({"IssuerName", "Company", TFieldKind::fkString, 255, ""});
  for (std::size_t k = 0; k < itemIds.size(); ++k)
    sheet.AddField({"Value" + std::to_string(k + 1), itemNames[k], TFieldKind::fkFloat, 0, "0.00"});
  for (int issuer : companies) {
    const int row = sheet.Append();
    sheet.SetValue(row, 0, issuer);
    sheet.SetValue(row, 1, ComparisonCompanyLabel(Symbols, issuer));
  }
  for (int r = 0; r < Rows.RecordCount(); ++r) {
    const std::string text = FieldText(Rows.Value(r, "Value"));
    if (text.empty()) continue;
    const int issuer = whole(r, "IssuerId"), item = whole(r, "ReportItemId");
    const int row = static_cast<int>(std::find(companies.begin(), companies.end(), issuer) - companies.begin());
    const int field = 2 + static_cast<int>(std::find(itemIds.begin(), itemIds.end(), item) - itemIds.begin());
    sheet.SetValue(row, field, std::atof(text.c_str()));
  }
  return sheet;
}

TMIVOChartValueList ComparisonChartValues(const TMemoryData& Sheet, int Column,
                                          const std::vector<TComparisonSymbol>& Symbols, TColor BarColor) {
  TMIVOChartValueList values;
  if (Column < 2 || Column >= Sheet.FieldCount()) return values;
  const std::string& field = Sheet.Field(Column).FieldName;
  for (int r = 0; r < Sheet.RecordCount(); ++r) {
    TMIVOChartValue v;
    v.SeriesName = "Standard";
    v.Label = ComparisonCompanyLabel(Symbols, Sheet.AsInteger(r, "SymbolId"));
    v.Color = static_cast<std::uint32_t>(BarColor);
    v.NullPoint = Sheet.IsNull(r, field) || v.Label.empty();
    v.Value = v.NullPoint ? 0 : Sheet.AsFloat(r, field);
    values.push_back(v);
  }
  return values;
}

}  // namespace mivo
