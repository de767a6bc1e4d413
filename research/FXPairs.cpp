#include "research/FXPairs.h"

#include <algorithm>

#include "core/MivoUtils.h"

namespace mivo {

namespace {
// Each pair stands once in the row of each of its two areas.
constexpr const char* kGrid[kFXPairRows][kFXPairColumns] = {
    {"EUUS", "EUJY", "EUAD", "EUCD", "EUBP", "EUSF"},
    {"EUUS", "USJY", "ADUS", "USCD", "BPUS", "USSF"},
    {"USJY", "EUJY", "ADJY", "CDJY", "BPJY", "SFJY"},
    {"ADUS", "ADJY", "EUAD", "ADCD", "ADBP", "ADSF"},
    {"USCD", "CDJY", "ADCD", "EUCD", "CDBP", "CDSF"},
    {"BPUS", "BPJY", "ADBP", "CDBP", "EUBP", "BPSF"},
    {"USSF", "SFJY", "ADSF", "CDSF", "BPSF", "EUSF"},
};
constexpr const char* kRowCaptions[kFXPairRows] = {"Euro Zone", "United States", "Japan",       "Australia",
                                                   "Canada",    "Great Britain", "Switzerland"};
constexpr int kMinimumRowHeight = 81;
constexpr int kLargeTypeRowHeight = 90;
constexpr int kLargeTypeRowWidth = 650;
}  // namespace

const char* FXPairCode(int Row, int Column) {
  if (Row < 0 || Row >= kFXPairRows || Column < 0 || Column >= kFXPairColumns) return "";
  return kGrid[Row][Column];
}

std::string FXPairSymbol(int Row, int Column) { return std::string("FX") + FXPairCode(Row, Column); }

const char* FXPairRowCaption(int Row) { return Row >= 0 && Row < kFXPairRows ? kRowCaptions[Row] : ""; }

std::string PairDisplayName(const std::vector<TCurrencyItem>& Currencies, const std::string& Symbol) {
  const std::string first = Symbol.size() >= 4 ? Symbol.substr(2, 2) : std::string();
  const std::string second = Symbol.size() >= 6 ? Symbol.substr(4, 2) : std::string();
  const TCurrencyItem* a = nullptr;
  const TCurrencyItem* b = nullptr;
  for (const TCurrencyItem& c : Currencies) {
    if (c.ForexSymbol == first) a = &c;
    if (c.ForexSymbol == second) b = &c;
  }
  if (!a || !b || first.empty() || second.empty()) return {};
  return a->ShortSymbol + "/" + b->ShortSymbol;
}

bool FXStreamingSupported(const TExchangeList* Exchanges) {
  if (!Exchanges) return false;
  for (int i = 0; i < Exchanges->Count(); ++i) {
    const TExchange* e = Exchanges->GetItem(i);
    if (e && e->MivoCode == kFXPairExchange) return e->GetDataProvider() == "eSignal";
  }
  return false;
}

TFXPairsLayout FXPairsLayout(int WindowHeight, int TileAreaHeight, int FirstRowWidth, int ClientWidth) {
  TFXPairsLayout l;
  l.WindowHeight = std::max(WindowHeight, kFXPairsMinimumHeight);
  l.RowHeight = std::max(TileAreaHeight / kFXPairRows, kMinimumRowHeight);
  l.SizeMode = FirstRowWidth < kLargeTypeRowWidth || l.RowHeight < kLargeTypeRowHeight ? 2 : 1;
  l.ColumnWidth = ClientWidth / kFXPairColumns;
  return l;
}

}  // namespace mivo
