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
// The fields of one side.
const TFieldName kFields[] = {
    {pfSymbolCode, "SymbolCode", "Symbol code"}, {pfDescription, "Description", "Description"},
    {pfAbbreviatedDesc, "AbbreviatedDesc", "Abbreviated Desc."}, {pfShortDesc, "ShortDesc", "Short Desc."},
    {pfMultiplier, "Multiplier", "Multiplier"}, {pfExpire, "Expire", "Expire"},
    {pfStrike, "Strike", "Strike"}, {pfBid, "Bid", "Bid"},
    {pfAsk, "Ask", "Ask"}, {pfHigh, "High", "High"},
    {pfLow, "Low", "Low"}, {pfOpen, "Open", "Open"},
    {pfLast, "Last", "Last"}, {pfPrevClose, "PrevClose", "Prev Close"},
    {pfVolume, "Volume", "Volume"}, {pfOpenInterest, "OpenInterest", "Open Interest"},
    {pfTheo, "Theo", "Theo"}, {pfPosition, "Pos", "Pos"},
    {pfLastTradedDate, "LastTradedDate", "Last Traded Date"}, {pfLastTradedTime, "LastTradedTime", "Last Traded Time"},
    {pfVolatility, "Volatility", "Volatility"}, {pfIVType, "IVType", "IV Type"},
    {pfLastIV, "LastIV", "Last IV"}, {pfMidIV, "MidIV", "Mid IV"},
    {pfBidIV, "BidIV", "Bid IV"}, {pfAskIV, "AskIV", "Ask IV"},
    {pfDelta, "Delta", "Delta"}, {pfGamma, "Gamma", "Gamma"},
    {pfTheta, "Theta", "Theta"}, {pfVega, "Vega", "Vega"},
    {pfDoublePercent, "DoublePercent", "% to D"}};

const TFieldName* FieldOf(int field) {
  for (const TFieldName& f : kFields)
    if (f.Field == field) return &f;
  return nullptr;
}

bool IsPutColumn(int id) { return id > kPositionsVolatilityColumn; }

// The field a call or put column shows.
int FieldOfColumn(int id) { return IsPutColumn(id) ? id - kPositionsPutOffset : id; }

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
    std::vector<int> v{kPositionsPairColumn};
    const auto calls = [&v](int from, int to) {
      for (int f = from; f <= to; ++f) v.push_back(f);
    };
    const auto puts = [&v](int from, int to) {
      for (int f = from; f <= to; ++f) v.push_back(PositionsPutColumn(static_cast<TPositionsField>(f)));
    };
    calls(pfSymbolCode, pfLastTradedTime);
    calls(pfVolatility, pfDoublePercent);
    v.push_back(kPositionsVolatilityColumn);
    // The put's expiry follows its position.
    puts(pfSymbolCode, pfMultiplier);
    puts(pfStrike, pfPosition);
    puts(pfExpire, pfExpire);
    puts(pfLastTradedDate, pfLastTradedTime);
    puts(pfVolatility, pfDoublePercent);
    return v;
  }();
  return ids;
}

std::string PositionsColumnName(int id) {
  if (id == kPositionsPairColumn) return "ColOptionType";
  if (id == kPositionsVolatilityColumn) return "ColCpVol";
  const TFieldName* f = FieldOf(FieldOfColumn(id));
  return std::string(IsPutColumn(id) ? "ColPut" : "ColCall") + (f ? f->Key : "");
}

std::string PositionsColumnCaption(int id) {
  if (id == kPositionsPairColumn) return "Option Type";
  if (id == kPositionsVolatilityColumn) return "Call/Put Volatility";
  const bool put = IsPutColumn(id);
  const TFieldName* f = FieldOf(FieldOfColumn(id));
  if (!f) return std::string();
  if (f->Field == pfDoublePercent) return put ? "Put % to D" : "Call % to D";
  return std::string(put ? "Put " : "Call ") + f->Caption;
}

bool PositionsColumnShownAtFirst(int id) {
  if (id == kPositionsPairColumn || id == kPositionsVolatilityColumn) return true;
  switch (FieldOfColumn(id)) {
    case pfBid:
    case pfAsk:
    case pfTheo:
    case pfPosition:
    case pfVega: return true;
    default: return false;
  }
}

int PositionsColumnDecimals(int id) {
  if (id == kPositionsVolatilityColumn) return 2;
  const int f = id == kPositionsPairColumn ? 0 : FieldOfColumn(id);
  const bool two = (f >= pfBid && f <= pfVolume) || f == pfTheo || f == pfVolatility ||
                   (f >= pfLastIV && f <= pfDoublePercent);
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
  const bool put = IsPutColumn(id);
  const TOptionBase* o = put ? p.PutOption : p.CallOption;
  if (!o) return std::string();
  auto num = [&](double v) { return FormatFloat(format, v); };
  switch (FieldOfColumn(id)) {
    case pfSymbolCode: return o->Symbol;
    case pfDescription: return o->Description;
    case pfAbbreviatedDesc: return o->AbbDesc;
    case pfShortDesc: return o->ShortDesc;
    case pfMultiplier: return std::to_string(o->Multiplier);
    case pfExpire: return FormatDateTime("mmm yy", o->GetExpiryDate());
    case pfStrike: return FormatFloat("0.###", o->Strike);
    case pfBid: return num(o->Bid);
    case pfAsk: return num(o->Ask);
    case pfHigh: return num(o->High);
    case pfLow: return num(o->Low);
    case pfOpen: return num(o->First);
    case pfLast: return num(o->Last);
    case pfPrevClose: return num(o->PrevClose);
    case pfVolume: return num(static_cast<double>(o->Volume));
    case pfOpenInterest: return std::to_string(o->OpenInterest);
    case pfTheo: return num(o->GetModelValue());
    case pfPosition: {
      const bool has = put ? p.HasPutPosition : p.HasCallPosition;
      const std::int32_t net = put ? p.PutNetQuantity : p.CallNetQuantity;
      const std::int32_t m = o->Multiplier > 0 ? o->Multiplier : 1;
      return has ? std::to_string(net / m) : std::string();
    }
    case pfLastTradedDate: return o->LastTradedDate == 0 ? "-" : DateText(o->LastTradedDate);
    case pfLastTradedTime: return o->LastTradedTime == 0 ? "-" : FormatDateTime("t", o->LastTradedTime);
    case pfVolatility: return num(o->Volatility);
    case pfIVType: return VolatilityTypeNames[o->VolatilityTypeUsed];
    case pfLastIV: return num(o->ImpliedVolatilities[ivLast] * 100);
    case pfMidIV: return num(o->ImpliedVolatilities[ivBidAsk] * 100);
    case pfBidIV: return num(o->ImpliedVolatilities[ivBid] * 100);
    case pfAskIV: return num(o->ImpliedVolatilities[ivAsk] * 100);
    case pfDelta: return num(o->GetGreek(0));
    case pfGamma: return num(o->GetGreek(2));
    case pfTheta: return num(o->GetGreek(4));
    case pfVega: return num(o->GetGreek(1));
    case pfDoublePercent: return num(o->GetPercentToDouble());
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
    case upStockPos: return r.StockEntryCount != 0 ? std::to_string(r.StockNetQuantity) : std::string();
    case upBid: return Value(r.Bid);
    case upAsk: return Value(r.Ask);
    case upChange: return Value(r.Change);
    case upLast: return Value(r.CustomLast != -1 ? r.CustomLast : r.Last);
    case upAnalysisDate: return DateText(r.AnalysisDate != 0 ? r.AnalysisDate : DayNumber(Today()));
    case upDelta: return Value(r.Delta);
    case upGamma: return Value(r.Gamma);
    case upTheta: return Value(r.Theta);
    case upVega: return Value(r.Vega);
    case upRho: return Value(r.Rho);
    default: return std::string();
  }
}

bool UnderlyingRowBold(const TUnderlyingSymRow& r, int column) {
  return column == upStockPos || (column == upLast && r.CustomLast != -1) ||
         (column == upAnalysisDate && r.AnalysisDate != 0);
}

bool UnderlyingColumnEditable(int column) { return column == upStockPos || column == upLast || column == upAnalysisDate; }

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
    case upStockPos: {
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
    case upLast: {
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
    case upAnalysisDate: {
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
