#include "optionanalysis/PositionsGrid.h"

#include <climits>
#include <cmath>

#include "base/Formatting.h"
#include "core/MivoUtils.h"

namespace mivo {

namespace {

struct TFieldName {
  int Field;
  const char* Key;
  const char* Caption;
};
// The fields of one side, by call id (the put's is 33 more).
const TFieldName kFields[] = {
    {1, "SymbolCode", "Symbol code"}, {2, "Description", "Description"},
    {3, "AbbreviatedDesc", "Abbreviated Desc."}, {4, "ShortDesc", "Short Desc."},
    {5, "Multiplier", "Multiplier"}, {6, "Expire", "Expire"},
    {7, "Strike", "Strike"}, {8, "Bid", "Bid"},
    {9, "Ask", "Ask"}, {10, "High", "High"},
    {11, "Low", "Low"}, {12, "Open", "Open"},
    {13, "Last", "Last"}, {14, "PrevClose", "Prev Close"},
    {15, "Volume", "Volume"}, {16, "OpenInterest", "Open Interest"},
    {17, "Theo", "Theo"}, {18, "Pos", "Pos"},
    {19, "LastTradedDate", "Last Traded Date"}, {20, "LastTradedTime", "Last Traded Time"},
    {22, "Volatility", "Volatility"}, {23, "IVType", "IV Type"},
    {24, "LastIV", "Last IV"}, {25, "MidIV", "Mid IV"},
    {26, "BidIV", "Bid IV"}, {27, "AskIV", "Ask IV"},
    {28, "Delta", "Delta"}, {29, "Gamma", "Gamma"},
    {30, "Theta", "Theta"}, {31, "Vega", "Vega"},
    {32, "DoublePercent", "% to D"}};

const TFieldName* FieldOf(int field) {
  for (const TFieldName& f : kFields)
    if (f.Field == field) return &f;
  return nullptr;
}

const char* const kUnderlyingColumns[kUnderlyingPositionsColumns][2] = {
    {"ColStockPos", "Stock Pos"}, {"ColBid", "Bid"},     {"ColAsk", "Ask"},     {"ColChange", "Change"},
    {"ColLast", "Last"},          {"ColAnalysisDate", "Analysis Date"},      {"ColDelta", "Delta"},
    {"ColGamma", "Gamma"},        {"ColTheta", "Theta"}, {"ColVega", "Vega"},   {"ColRho", "Rho"}};

std::string DateText(TDateTime d) { return FormatDateTime("ddddd", d); }

// A currency value: four decimals; false when the text is no number.
bool ReadCurrency(const std::string& text, double& value) {
  double v = 0;
  if (!TryStrToFloat(Trim(text), v) || !std::isfinite(v)) return false;
  value = std::round(v * 10000) / 10000;
  return true;
}

// A position cell's text: false for an empty one, and a refused one with
// why it is refused.
bool ReadPositionCell(const std::string& text, std::int32_t& amount, double& price, TPositionsEntry& entry) {
  if (text.empty()) return false;
  entry.Refused = ParsePositionEntry(text, amount, price);
  return entry.Refused.empty();
}

TPositionsEntry Accepted() {
  TPositionsEntry entry;
  entry.Accepted = true;
  return entry;
}

TPositionsEntry Refused(const std::string& message) {
  TPositionsEntry entry;
  entry.Refused = message;
  return entry;
}

}  // namespace

// ---------------------------------------------------------------------------
// Columns

const std::vector<int>& OptionColumnIds() {
  static const std::vector<int> ids = [] {
    std::vector<int> v;
    for (int i = 0; i <= 20; ++i) v.push_back(i);
    for (int i = 22; i <= 38; ++i) v.push_back(i);
    for (int i = 40; i <= 51; ++i) v.push_back(i);
    v.push_back(39);
    v.push_back(52);
    v.push_back(53);
    for (int i = 55; i <= 65; ++i) v.push_back(i);
    return v;
  }();
  return ids;
}

std::string PositionsColumnName(int id) {
  if (id == kPositionsPairColumn) return "ColOptionType";
  if (id == kPositionsVolatilityColumn) return "ColCpVol";
  const bool put = id > kPositionsVolatilityColumn;
  const TFieldName* f = FieldOf(put ? id - 33 : id);
  return std::string(put ? "ColPut" : "ColCall") + (f ? f->Key : "");
}

std::string PositionsColumnCaption(int id) {
  if (id == kPositionsPairColumn) return "Option Type";
  if (id == kPositionsVolatilityColumn) return "Call/Put Volatility";
  const bool put = id > kPositionsVolatilityColumn;
  const TFieldName* f = FieldOf(put ? id - 33 : id);
  if (!f) return std::string();
  if (f->Field == 32) return put ? "Put % to D" : "Call % to D";
  return std::string(put ? "Put " : "Call ") + f->Caption;
}

bool PositionsColumnShownAtFirst(int id) {
  for (int v : {0, 8, 9, 17, 18, 31, 33, 41, 42, 50, 51, 64})
    if (v == id) return true;
  return false;
}

int PositionsColumnDecimals(int id) {
  const bool two = (id >= 8 && id <= 15) || id == 17 || id == 22 || (id >= 24 && id <= 33) || (id >= 41 && id <= 48) ||
                   id == 50 || id == 55 || (id >= 57 && id <= 65);
  return two ? 2 : 0;
}

bool PositionsColumnEditable(int id) {
  return id == kPositionsCallColumn || id == kPositionsPutColumn || id == kPositionsVolatilityColumn;
}

// ---------------------------------------------------------------------------
// The options grid's cells

double PairShownVolatility(const TOptionPairItem& p) {
  if (p.PairVolatility != -1) return p.PairVolatility * 100;
  if (p.CallOption && p.PutOption && p.CallOption->Volatility != -1 && p.PutOption->Volatility != -1)
    return (p.CallOption->Volatility + p.PutOption->Volatility) / 2 * 100;
  return -1;
}

std::string PairCellText(const TOptionPairItem& p, int id, const std::string& format) {
  if (id == kPositionsPairColumn) return TOptionPairCollection::MakeKey(p.StrikePrice, p.ExpiryDate);
  if (id == kPositionsVolatilityColumn) {
    const double shown = PairShownVolatility(p);
    return shown == -1 ? std::string() : FormatFloat(format, shown);
  }
  const bool put = id > kPositionsVolatilityColumn;
  const TOptionBase* o = put ? p.PutOption : p.CallOption;
  if (!o) return std::string();
  const int f = put ? id - 33 : id;
  auto num = [&](double v) { return FormatFloat(format, v); };
  switch (f) {
    case 1: return o->Symbol;
    case 2: return o->Description;
    case 3: return o->AbbDesc;
    case 4: return o->ShortDesc;
    case 5: return std::to_string(o->Multiplier);
    case 6: return FormatDateTime("mmm yy", o->GetExpiryDate());
    case 7: return FormatFloat("0.###", o->Strike);
    case 8: return num(o->Bid);
    case 9: return num(o->Ask);
    case 10: return num(o->High);
    case 11: return num(o->Low);
    case 12: return num(o->First);
    case 13: return num(o->Last);
    case 14: return num(o->PrevClose);
    case 15: return num(static_cast<double>(o->Volume));
    case 16: return std::to_string(o->OpenInterest);
    case 17: return num(o->GetModelValue());
    case 18: {
      const bool has = put ? p.HasPutPosition : p.HasCallPosition;
      const std::int32_t net = put ? p.PutNetQuantity : p.CallNetQuantity;
      const std::int32_t m = o->Multiplier > 0 ? o->Multiplier : 1;
      return has ? std::to_string(net / m) : std::string();
    }
    case 19: return o->LastTradedDate == 0 ? "-" : DateText(o->LastTradedDate);
    case 20: return o->LastTradedTime == 0 ? "-" : FormatDateTime("t", o->LastTradedTime);
    case 22: return num(o->Volatility);
    case 23: return VolatilityTypeNames[o->VolatilityTypeUsed];
    case 24: return num(o->ImpliedVolatilities[ivLast] * 100);
    case 25: return num(o->ImpliedVolatilities[ivBidAsk] * 100);
    case 26: return num(o->ImpliedVolatilities[ivBid] * 100);
    case 27: return num(o->ImpliedVolatilities[ivAsk] * 100);
    case 28: return num(o->GetGreek(0));
    case 29: return num(o->GetGreek(2));
    case 30: return num(o->GetGreek(4));
    case 31: return num(o->GetGreek(1));
    case 32: return num(o->GetPercentToDouble());
    default: return std::string();
  }
}

bool PairCellBold(const TOptionPairItem& p, int id) {
  if (id == kPositionsCallColumn || id == kPositionsPutColumn) return true;
  if (id == kPositionsVolatilityColumn) return p.PairVolatility != -1;
  if (id == kPositionsPairColumn)
    return p.CallOption && p.PutOption && p.CallOption->MoneyType == mtAtTheMoney &&
           p.PutOption->MoneyType == mtAtTheMoney;
  return false;
}

// ---------------------------------------------------------------------------
// The underlying row

const char* UnderlyingPositionsColumnName(int column) {
  return column >= 0 && column < kUnderlyingPositionsColumns ? kUnderlyingColumns[column][0] : "";
}

const char* UnderlyingPositionsColumnCaption(int column) {
  return column >= 0 && column < kUnderlyingPositionsColumns ? kUnderlyingColumns[column][1] : "";
}

namespace {
std::string Value(double v) { return v == 0 ? std::string() : Format("%f", v).substr(0, Format("%f", v).size() - 4); }
}  // namespace

std::string UnderlyingRowText(const TUnderlyingSymRow& r, int column) {
  switch (column) {
    case 0: return r.StockEntryCount != 0 ? std::to_string(r.StockNetQuantity) : std::string();
    case 1: return Value(r.Bid);
    case 2: return Value(r.Ask);
    case 3: return Value(r.Change);
    case 4: return Value(r.CustomLast != -1 ? r.CustomLast : r.Last);
    case 5: return DateText(r.AnalysisDate != 0 ? r.AnalysisDate : DayNumber(Today()));
    case 6: return Value(r.Delta);
    case 7: return Value(r.Gamma);
    case 8: return Value(r.Theta);
    case 9: return Value(r.Vega);
    case 10: return Value(r.Rho);
    default: return std::string();
  }
}

bool UnderlyingRowBold(const TUnderlyingSymRow& r, int column) {
  return column == 0 || (column == 4 && r.CustomLast != -1) || (column == 5 && r.AnalysisDate != 0);
}

bool UnderlyingColumnEditable(int column) { return column == 0 || column == 4 || column == 5; }

// ---------------------------------------------------------------------------
// Entries

std::string ParsePositionEntry(const std::string& text, std::int32_t& amount, double& price) {
  const std::string t = Trim(text);
  const std::size_t blank = t.find(' ');
  if (blank == std::string::npos) return "Invalid input! Please enter amount and price separated by space character.";
  // Only a whole number other than 0 is an amount: "1.5" or "x" would
  // otherwise be taken as a sale of one.
  std::int64_t whole = 0;
  if (!TryStrToInt(t.substr(0, blank), whole) || whole == 0 || whole < INT32_MIN || whole > INT32_MAX)
    return "Entered amount is invalid!";
  amount = static_cast<std::int32_t>(whole);
  if (!ReadCurrency(t.substr(blank + 1), price) || price <= 0) return "Entered price is invalid!";
  return std::string();
}

TPositionsEntry EnterPairCell(TOptionPositionsDocument& doc, int row, int id, const std::string& entered) {
  TOptionPairItem* p = doc.Pairs.GetItem(row);
  if (!p) return {};
  doc.Modified = true;
  const std::string text = Trim(entered);
  if (id == kPositionsVolatilityColumn) {
    if (text.empty()) {
      p->PairVolatility = -1;
    } else {
      double v = 0;
      if (!ReadCurrency(text, v) || v <= 0) return Refused("Entered volatility is invalid!");
      p->PairVolatility = v / 100;
    }
    doc.ApplyPairVolatilities();
    return Accepted();
  }
  if (id != kPositionsCallColumn && id != kPositionsPutColumn) {
    doc.RebuildPositions();
    return {};
  }
  std::int32_t amount = 0;
  double price = 0;
  TPositionsEntry entry;
  if (!ReadPositionCell(text, amount, price, entry)) return entry;
  const bool call = id == kPositionsCallColumn;
  const bool has = call ? p->HasCallPosition : p->HasPutPosition;
  const std::int32_t lastAmount = call ? p->CallEntryAmount : p->PutEntryAmount;
  const double lastPrice = call ? p->CallEntryPrice : p->PutEntryPrice;
  if (!has || amount != lastAmount || price != lastPrice) {
    const std::int32_t trans = doc.AddPositionEntry(amount, call ? pekCall : pekPut,
                                                    call ? p->CallEntryTransID() : p->PutEntryTransID(), true,
                                                    DayNumber(Today()), price, p->StrikePrice, p->ExpiryDate);
    (call ? p->CallTransID : p->PutTransID) = trans;
    (call ? p->HasCallPosition : p->HasPutPosition) = true;
    (call ? p->CallEntryAmount : p->PutEntryAmount) = amount;
    (call ? p->CallEntryPrice : p->PutEntryPrice) = price;
  }
  doc.RebuildPositions();
  return Accepted();
}

TPositionsEntry EnterUnderlyingCell(TOptionPositionsDocument& doc, int column, const std::string& entered) {
  doc.Modified = true;
  const std::string text = Trim(entered);
  TUnderlyingSymRow& r = doc.Row;
  switch (column) {
    case 0: {
      std::int32_t amount = 0;
      double price = 0;
      TPositionsEntry entry;
      if (!ReadPositionCell(text, amount, price, entry)) return entry;
      if (r.StockEntryCount == 0 || amount != r.StockEntryAmount || price != r.StockEntryPrice) {
        r.StockTransID = doc.AddPositionEntry(amount, pekStock, r.StockTransID, true, DayNumber(Today()), price, 0, 0);
        r.StockEntryAmount = amount;
        r.StockEntryPrice = price;
      }
      doc.RebuildPositions();
      return Accepted();
    }
    case 4: {
      if (text.empty()) {
        r.CustomLast = -1;
      } else {
        double v = 0;
        if (!ReadCurrency(text, v) || v <= 0) return Refused("Entered price is invalid!");
        r.CustomLast = v;
      }
      doc.RefreshSummary();
      return Accepted();
    }
    case 5: {
      TDateTime d = 0;
      if (!text.empty() && !TryStrToDate(text, d)) return Refused("Entered date is invalid!");
      r.AnalysisDate = text.empty() || DayNumber(d) == DayNumber(Today()) ? 0 : DayNumber(d);
      doc.RefreshSummary();
      return Accepted();
    }
    default:
      throw EOptionPositionsError(
          Format("TUnderlyingSymDataSource.SetValue: Invalid row (%d) or column (%d)!", 0, column));
  }
}

}  // namespace mivo
