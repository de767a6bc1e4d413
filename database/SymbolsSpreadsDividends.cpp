// Spreads, dividends and bond rates of the symbols database on the dBASE
// tables SPREADS, DIVIDEND and BONDRATES.
#include <cmath>

#include "core/Formatting.h"
#include "database/BondRatesAndDividends.h"
#include "database/SymbolsDataModule.h"
#include "database/SymbolsDatabaseCBUnit.h"

namespace mivo {

namespace {

TdmSymbolsCB* OpenModule() {
  TdmSymbolsCB* dm = dmSymbolsCB;
  return dm && dm->EnsureOpen() ? dm : nullptr;
}

std::string Text(TCBTable& t, const char* field) { return t.FieldByName(field).AsString(); }
std::int32_t Integer(TCBTable& t, const char* field) { return t.FieldByName(field).AsInteger(); }
double Float(TCBTable& t, const char* field) { return t.FieldByName(field).AsFloat(); }
int Day(TCBTable& t, const char* field) { return DayNumber(t.FieldByName(field).AsDateTime()); }

// AMOUNT keeps four decimals; amounts are compared as stored.
bool SameAmount(double stored, double given) { return std::llround(stored * 10000) == std::llround(given * 10000); }

// Closes the table on every way out, also when the walk raised.
class TClosedAfter {
public:
  explicit TClosedAfter(TCBTable& table) : table_(table) {}
  ~TClosedAfter() {
    try {
      table_.Close();
    } catch (const Exception&) {
    }
  }
  TClosedAfter(const TClosedAfter&) = delete;
  TClosedAfter& operator=(const TClosedAfter&) = delete;

private:
  TCBTable& table_;
};

// Positions DIVIDEND on the first row of the symbol (tag SYMBOL_ID); false
// when it has none. The key is cut to the column's width.
bool SeekDividends(TCBTable& t, const std::string& symbol) {
  t.SetFiltered(false);
  t.SetTag("SYMBOL_ID");
  std::string key = UpperCase(symbol);
  const int width = t.FieldByName("SYMBOL_ID").Width();
  if (static_cast<int>(key.size()) > width) key.resize(static_cast<std::size_t>(width));
  t.Seek(key);
  return !t.Eof() && SameText(Text(t, "SYMBOL_ID"), key);
}

// Calls f on every DIVIDEND row of the record's symbol (case ignored) until f
// answers true; answers whether it did.
template <class F>
bool WalkDividends(TCBTable& t, const TSymbolRec& rec, F&& f) {
  if (!SeekDividends(t, rec.Symbol)) return false;
  const std::string symbol = Text(t, "SYMBOL_ID");
  for (; !t.Eof() && SameText(Text(t, "SYMBOL_ID"), symbol); t.Next())
    if (f()) return true;
  return false;
}

bool IsRowOf(TCBTable& t, const TSymbolRec& rec) {
  return SameText(Text(t, "EXCH_CODE"), rec.Exchange) && Integer(t, "OCCURRENCE") == rec.Occurrence;
}

void WriteSymbol(TCBTable& t, const TSymbolRec& rec) {
  t.FieldByName("SYMBOL_ID").SetAsString(rec.Symbol);
  t.FieldByName("OCCURRENCE").SetAsInteger(rec.Occurrence);
  t.FieldByName("EXCH_CODE").SetAsString(rec.Exchange);
}

}  // namespace

// ---------------------------------------------------------------------------
// Spreads

bool TSymbolsDatabaseCB::GetSpread(const TSymbolRec& rec, std::int32_t& qty1, std::int32_t& qty2, std::int32_t& qty3,
                                   std::string& symbol1, std::string& symbol2, std::string& symbol3,
                                   std::string& operator1, std::string& operator2) {
  try {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm || !dm->FindSpread(rec)) return false;
    TCBTable& t = dm->cbtblSpreads;
    std::int32_t q1 = Integer(t, "QTY1"), q2 = Integer(t, "QTY2"), q3 = Integer(t, "QTY3");
    std::string s1 = Text(t, "SYMBOL1"), s2 = Text(t, "SYMBOL2"), s3 = Text(t, "SYMBOL3");
    std::string o1 = Text(t, "OPERATOR1"), o2 = Text(t, "OPERATOR2");
    qty1 = q1, qty2 = q2, qty3 = q3;
    symbol1 = s1, symbol2 = s2, symbol3 = s3;
    operator1 = o1, operator2 = o2;
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool TSymbolsDatabaseCB::SaveSpread(const TSymbolRec& rec, std::int32_t qty1, std::int32_t qty2, std::int32_t qty3,
                                    const std::string& symbol1, const std::string& symbol2,
                                    const std::string& symbol3, const std::string& operator1,
                                    const std::string& operator2) {
  TdmSymbolsCB* dm = nullptr;
  try {
    dm = OpenModule();
    if (!dm) return false;
    TCBTable& t = dm->cbtblSpreads;
    if (dm->FindSpread(rec))
      t.Edit();
    else
      t.Append();
    t.FieldByName("SYMBOL_ID").SetAsString(rec.Symbol);
    t.FieldByName("EXCH_CODE").SetAsString(rec.Exchange);
    t.FieldByName("OCCURRENCE").SetAsInteger(rec.Occurrence);
    t.FieldByName("SYMBOL1").SetAsString(symbol1);
    t.FieldByName("SYMBOL2").SetAsString(symbol2);
    t.FieldByName("SYMBOL3").SetAsString(symbol3);
    t.FieldByName("QTY1").SetAsInteger(qty1);
    t.FieldByName("QTY2").SetAsInteger(qty2);
    t.FieldByName("QTY3").SetAsInteger(qty3);
    t.FieldByName("OPERATOR1").SetAsString(operator1);
    t.FieldByName("OPERATOR2").SetAsString(operator2);
    t.Post();
    t.Pack();
    t.Close();
    t.Open();
    return true;
  } catch (const Exception&) {
    if (dm) {
      try {
        if (dm->cbtblSpreads.Active()) dm->cbtblSpreads.Cancel();
      } catch (const Exception&) {
      }
    }
    return false;
  }
}

// ---------------------------------------------------------------------------
// Dividends

bool TSymbolsDatabaseCB::GetDividends(TDividendList& list, const TSymbolRec& rec, TDateTime fromDate,
                                      TDateTime toDate) {
  list.Clear();
  TdmSymbolsCB* dm = OpenModule();
  if (!dm) return true;
  TCBTable& t = dm->cbtblDividends;
  t.Open();
  TClosedAfter closer(t);
  WalkDividends(t, rec, [&] {
    const std::int32_t type = Integer(t, "TYPE");
    if (IsRowOf(t, rec) && type == 1) {
      const TDateTime exDate = t.FieldByName("EX_DATE").AsDateTime();
      if (exDate >= fromDate && !(toDate != 0 && exDate > toDate))
        list.AddDividend(std::make_unique<TDividend>(Float(t, "AMOUNT"), exDate));
    } else if (type == 2) {
      // The yield of any exchange of the same code counts; the last one wins.
      list.Yield = Float(t, "AMOUNT");
    }
    return false;
  });
  return true;
}

bool TSymbolsDatabaseCB::HasDividendOn(const TSymbolRec& rec, TDateTime exDate) {
  TdmSymbolsCB* dm = OpenModule();
  if (!dm) return false;
  TCBTable& t = dm->cbtblDividends;
  TOpenedHere opened(t);
  const int day = DayNumber(exDate);
  return WalkDividends(t, rec, [&] { return IsRowOf(t, rec) && Day(t, "EX_DATE") == day; });
}

void TSymbolsDatabaseCB::DeleteDividend(const TSymbolRec& rec, const TDividend& dividend) {
  TdmSymbolsCB* dm = OpenModule();
  if (!dm) return;
  TCBTable& t = dm->cbtblDividends;
  t.Open();
  TClosedAfter closer(t);
  const int day = DayNumber(dividend.ExDate);
  if (WalkDividends(t, rec, [&] {
        return IsRowOf(t, rec) && Day(t, "EX_DATE") == day && SameAmount(Float(t, "AMOUNT"), dividend.Amount);
      }))
    t.Delete();
}

void TSymbolsDatabaseCB::SaveDividend(const TSymbolRec& rec, TDateTime exDate, TDateTime previousExDate,
                                      double amount) {
  if (!IsValidSymbolRec(rec)) return;
  TdmSymbolsCB* dm = OpenModule();
  if (!dm) return;
  TCBTable& t = dm->cbtblDividends;
  t.Open();
  TClosedAfter closer(t);
  const int previous = DayNumber(previousExDate);
  // The row is looked for as HasDividendOn finds it (symbol case ignored),
  // so a dividend it reports is the one moved, never a second row.
  const bool moved = WalkDividends(t, rec, [&] {
    if (!IsRowOf(t, rec) || Integer(t, "TYPE") != 1 || Day(t, "EX_DATE") != previous) return false;
    t.Edit();
    t.FieldByName("EX_DATE").SetAsDateTime(DayNumber(exDate));
    t.FieldByName("AMOUNT").SetAsFloat(amount);
    t.Post();
    return true;
  });
  if (moved) return;
  t.Append();
  WriteSymbol(t, rec);
  t.FieldByName("TYPE").SetAsInteger(1);
  t.FieldByName("EX_DATE").SetAsDateTime(DayNumber(exDate));
  t.FieldByName("AMOUNT").SetAsFloat(amount);
  t.Post();
}

void TSymbolsDatabaseCB::SaveDividendYield(const TSymbolRec& rec, double yield) {
  TdmSymbolsCB* dm = OpenModule();
  if (!dm) return;
  TCBTable& t = dm->cbtblDividends;
  t.Open();
  TClosedAfter closer(t);
  const bool found = WalkDividends(t, rec, [&] {
    if (!IsRowOf(t, rec) || Integer(t, "TYPE") != 2) return false;
    t.Edit();
    t.FieldByName("AMOUNT").SetAsFloat(yield);
    t.Post();
    return true;
  });
  if (found) return;
  t.Append();
  WriteSymbol(t, rec);
  t.FieldByName("TYPE").SetAsInteger(2);
  t.FieldByName("EX_DATE").SetAsDateTime(0);
  t.FieldByName("AMOUNT").SetAsFloat(yield);
  t.Post();
}

// ---------------------------------------------------------------------------
// Bond rates

bool TSymbolsDatabaseCB::LoadBondRates(TBondRateListList& list) {
  list.Clear();
  TdmSymbolsCB* dm = OpenModule();
  if (!dm) return false;
  TCountryList* countries = GetCountries();
  TCBTable& t = dm->cbtblBondRates;
  t.Open();
  TClosedAfter closer(t);
  t.SetFiltered(false);
  for (t.First(); !t.Eof(); t.Next()) {
    const std::string code = Text(t, "COUNTRY");
    list.AddRate(Text(t, "RATE_TYPE"), countries ? countries->GetDescription(code) : std::string(), code,
                 Text(t, "PERIODS"), t.FieldByName("USE").AsBoolean(), Float(t, "VALUE"), Day(t, "DATA_DATE"),
                 t.FieldByName("ISREAL").AsBoolean());
  }
  return true;
}

void TSymbolsDatabaseCB::SaveBondRates(TBondRateListList& list) {
  TdmSymbolsCB* dm = OpenModule();
  if (!dm) return;
  TCBTable& t = dm->cbtblBondRates;
  t.Open();
  TClosedAfter closer(t);
  t.SetFiltered(false);
  for (int c = 0; c < list.Count(); ++c) {
    TBondRateList* country = list.GetCurveList(c);
    for (int r = 0; r < country->Count(); ++r) {
      TBondRate* curve = country->GetCurve(r);
      for (const TBondRatePoint& point : curve->Points) {
        if (point.Period.empty()) continue;
        bool found = false;
        for (t.First(); !t.Eof(); t.Next()) {
          if (SameText(Text(t, "COUNTRY"), country->CountryCode) && SameText(Text(t, "PERIODS"), point.Period) &&
              SameText(Text(t, "RATE_TYPE"), curve->RateType)) {
            found = true;
            break;
          }
        }
        if (found)
          t.Edit();
        else
          t.Append();
        t.FieldByName("USE").SetAsBoolean(curve->InUse);
        t.FieldByName("DATA_DATE").SetAsDateTime(curve->DataDay);
        t.FieldByName("COUNTRY").SetAsString(country->CountryCode);
        t.FieldByName("PERIODS").SetAsString(point.Period);
        t.FieldByName("VALUE").SetAsFloat(point.Value);
        t.FieldByName("RATE_TYPE").SetAsString(curve->RateType);
        t.FieldByName("ISREAL").SetAsBoolean(point.IsReal);
        t.Post();
      }
    }
  }
}

}  // namespace mivo
