// Spreads, dividends and bond rates of the symbols database on the dBASE
// tables SPREADS, DIVIDEND and BONDRATES.
#include <algorithm>
#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/MivoUtils.h"
#include "core/VKTDataClasses.h"
#include "database/ClientExchangeUnit.h"
#include "database/PriceDataLayout.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "core/BondRates.h"
#include "core/Dividends.h"
#include "database/SymbolsCBHelpers.h"
#include "database/SymbolsDataModule.h"
#include "database/SymbolsDatabaseCBUnit.h"

namespace mivo {

using namespace symbols_cb;

namespace {

int Day(TCBTable& t, const char* field) { return DayNumber(t.FieldByName(field).AsDateTime()); }

// AMOUNT keeps four decimals; amounts are compared as stored.
bool SameAmount(double stored, double given) { return std::llround(stored * 10000) == std::llround(given * 10000); }

// Opens the table and closes it on every way out, also when the walk raised.
class TClosedAfter {
public:
  explicit TClosedAfter(TCBTable& table) : table_(table) { table_.Open(); }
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
  const std::string key = CutKey(t, "SYMBOL_ID", symbol);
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

// Edits the record's first row of the type that the test picks, else appends
// one (ex-date 0 unless the filler sets it); fill sets the values either way.
template <class Pick, class Fill>
void EditOrAppendDividend(TCBTable& t, const TSymbolRec& rec, std::int32_t type, Pick&& pick, Fill&& fill) {
  const bool found = WalkDividends(t, rec, [&] {
    if (!IsRowOf(t, rec) || Integer(t, "TYPE") != type || !pick()) return false;
    t.Edit();
    fill();
    t.Post();
    return true;
  });
  if (found) return;
  t.Append();
  WriteSymbol(t, rec);
  t.FieldByName("TYPE").SetAsInteger(type);
  t.FieldByName("EX_DATE").SetAsDateTime(0);
  fill();
  t.Post();
}

}  // namespace

// ---------------------------------------------------------------------------
// Spreads

bool TSymbolsDatabaseCB::GetSpread(const TSymbolRec& rec, std::int32_t& qty1, std::int32_t& qty2, std::int32_t& qty3,
                                   std::string& symbol1, std::string& symbol2, std::string& symbol3,
                                   std::string& operator1, std::string& operator2) {
  TSymbolsLock lock(Lock());  // the tables are shared with the worker's selection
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
  TSymbolsLock lock(Lock());  // the tables are shared with the worker's selection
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
  TSymbolsLock lock(Lock());  // the tables are shared with the worker's selection
  list.Clear();
  TdmSymbolsCB* dm = OpenModule();
  if (!dm) return true;
  TCBTable& t = dm->cbtblDividends;
  TClosedAfter closer(t);
  WalkDividends(t, rec, [&] {
    const std::int32_t type = Integer(t, "TYPE");
    if (IsRowOf(t, rec) && type == 1) {
      const TDateTime exDate = t.FieldByName("EX_DATE").AsDateTime();
      if (exDate >= fromDate && !(toDate != 0 && exDate > toDate))
        list.AddDividend(std::make_unique<TDividend>(Float(t, "AMOUNT"), exDate));
    } else if (type == 2) {
      // The yield of any exchange of the same code counts; the last one wins.
      list.DividendYield = Float(t, "AMOUNT");
    }
    return false;
  });
  return true;
}

bool TSymbolsDatabaseCB::HasDividendOn(const TSymbolRec& rec, TDateTime exDate) {
  TSymbolsLock lock(Lock());  // the tables are shared with the worker's selection
  TdmSymbolsCB* dm = OpenModule();
  if (!dm) return false;
  TCBTable& t = dm->cbtblDividends;
  TOpenedHere opened(t);
  const int day = DayNumber(exDate);
  return WalkDividends(t, rec, [&] { return IsRowOf(t, rec) && Day(t, "EX_DATE") == day; });
}

void TSymbolsDatabaseCB::DeleteDividend(const TSymbolRec& rec, const TDividend& dividend) {
  TSymbolsLock lock(Lock());  // the tables are shared with the worker's selection
  TdmSymbolsCB* dm = OpenModule();
  if (!dm) return;
  TCBTable& t = dm->cbtblDividends;
  TClosedAfter closer(t);
  const int day = DayNumber(dividend.ExDate);
  if (WalkDividends(t, rec, [&] {
        return IsRowOf(t, rec) && Day(t, "EX_DATE") == day && SameAmount(Float(t, "AMOUNT"), dividend.Amount);
      }))
    t.Delete();
}

void TSymbolsDatabaseCB::SaveDividend(const TSymbolRec& rec, TDateTime exDate, TDateTime previousExDate,
                                      double amount) {
  TSymbolsLock lock(Lock());  // the tables are shared with the worker's selection
  if (!IsValidSymbolRec(rec)) return;
  TdmSymbolsCB* dm = OpenModule();
  if (!dm) return;
  TCBTable& t = dm->cbtblDividends;
  TClosedAfter closer(t);
  const int previous = DayNumber(previousExDate);
  // The row is looked for as HasDividendOn finds it (symbol case ignored),
  // so a dividend it reports is the one moved, never a second row.
  EditOrAppendDividend(
      t, rec, 1, [&] { return Day(t, "EX_DATE") == previous; },
      [&] {
        t.FieldByName("EX_DATE").SetAsDateTime(DayNumber(exDate));
        t.FieldByName("AMOUNT").SetAsFloat(amount);
      });
}

void TSymbolsDatabaseCB::SaveDividendYield(const TSymbolRec& rec, double yield) {
  TSymbolsLock lock(Lock());  // the tables are shared with the worker's selection
  TdmSymbolsCB* dm = OpenModule();
  if (!dm) return;
  TCBTable& t = dm->cbtblDividends;
  TClosedAfter closer(t);
  EditOrAppendDividend(
      t, rec, 2, [] { return true; }, [&] { t.FieldByName("AMOUNT").SetAsFloat(yield); });
}

// ---------------------------------------------------------------------------
// Bond rates

bool TSymbolsDatabaseCB::LoadBondRates(TBondRateListList& list) {
  TSymbolsLock lock(Lock());  // the tables are shared with the worker's selection
  list.Clear();
  TdmSymbolsCB* dm = OpenModule();
  if (!dm) return false;
  TCountryList* countries = GetCountries();
  TCBTable& t = dm->cbtblBondRates;
  TClosedAfter closer(t);
  t.SetFiltered(false);
  for (t.First(); !t.Eof(); t.Next()) {
    const std::string code = Text(t, "COUNTRY");
    list.SetRate(Text(t, "RATE_TYPE"), countries ? countries->GetDescription(code) : std::string(),
                 t.FieldByName("ISREAL").AsBoolean(), Day(t, "DATA_DATE"), Float(t, "VALUE"),
                 t.FieldByName("USE").AsBoolean(), Text(t, "PERIODS"), code);
  }
  for (int i = 0; i < list.Count(); ++i)
    for (int c = 0; c < list.GetCurveList(i)->Count(); ++c) list.GetCurveList(i)->GetCurve(c)->ClearCache();
  return true;
}

void TSymbolsDatabaseCB::SaveBondRates(TBondRateListList& list) {
  TSymbolsLock lock(Lock());  // the tables are shared with the worker's selection
  TdmSymbolsCB* dm = OpenModule();
  if (!dm) return;
  TCBTable& t = dm->cbtblBondRates;
  TClosedAfter closer(t);
  t.SetFiltered(false);
  for (int c = 0; c < list.Count(); ++c) {
    TBondRateList* country = list.GetCurveList(c);
    for (int r = 0; r < country->Count(); ++r) {
      TBondRate* curve = country->GetCurve(r);
      for (const TDayValue& point : curve->Terms) {
        if (point.Name.empty()) continue;
        const bool found = cb_fields::FirstRowWhere(t, [&] {
          return SameText(Text(t, "COUNTRY"), country->CountryCode) && SameText(Text(t, "PERIODS"), point.Name) &&
                 SameText(Text(t, "RATE_TYPE"), curve->Name);
        });
        if (found)
          t.Edit();
        else
          t.Append();
        t.FieldByName("USE").SetAsBoolean(curve->InUse);
        t.FieldByName("DATA_DATE").SetAsDateTime(curve->DataDate);
        t.FieldByName("COUNTRY").SetAsString(country->CountryCode);
        t.FieldByName("PERIODS").SetAsString(point.Name);
        t.FieldByName("VALUE").SetAsFloat(point.Value);
        t.FieldByName("RATE_TYPE").SetAsString(curve->Name);
        t.FieldByName("ISREAL").SetAsBoolean(point.IsReal);
        t.Post();
      }
    }
  }
}

}  // namespace mivo

// ---------------------------------------------------------------------------
// Price records into the default database, and the spreads computed from their legs

namespace mivo {

namespace {

void SendNotification(std::int32_t code, const std::string& text) {
  TMainNotifyHandler handler = SetMainNotifyHandler(nullptr);
  SetMainNotifyHandler(handler);
  if (handler) handler(code, text);
}

// Standard field positions of a layout.
enum { sfOpen = 1, sfHigh = 2, sfLow = 3, sfClose = 4 };

// The security positioned on the record of that day.
bool OnDay(TVKTSecurity* security, int day) {
  return security->LocateOnOrBefore(day) && DayNumber(security->CurrentDate()) == day;
}

double Apply(double value, const std::string& op, double operand) {
  if (op == "+") return value + operand;
  if (op == "-") return value - operand;
  if (op == "*") return value * operand;
  if (op == "/") return value / operand;
  return value;
}

}  // namespace

bool TSymbolsDatabaseCB::GetNewSecurityData(const TSymbolRec& rec, TVKTNewSecurityData& data) {
  TSymbolsLock lock(Lock());  // the tables are shared with the worker's selection
  try {
    data = TVKTNewSecurityData();
    data.Symbol = data.Description = rec.Symbol;
    data.RootSymbol = data.Instrument = data.Exchange = data.Class = data.SubClass = data.Country =
        data.Classification = "Unknown";
    data.Occurrence = 0;
    data.Period = kPeriodDaily;
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return false;
    TCBTable* t = dm->LocateSymbolRow(rec);
    if (!t) return false;
    const bool local = t == &dm->cbtblSymbols;
    data.Exchange = Text(*t, "EXCH_CODE");
    data.Description = Text(*t, "DESC");
    data.RootSymbol = Text(*t, "ROOT_SYM");
    data.Instrument = Text(*t, "INSTRUMENT");
    data.Occurrence = Integer(*t, "OCCURRENCE");
    if (local) {
      data.Classification = data.Instrument + ";" + data.Exchange + ";Undefined";
      if (TClientExchangeList* exchanges = GetExchanges()) data.Country = exchanges->GetCountryByMivoCode(data.Exchange);
    }
    if (InstrumentTypeFromText(data.Instrument) == itFuture) {
      if (!dm->FindFuturesRoot(data.RootSymbol)) return false;
      data.Class = Text(dm->cbtblFuturesRoot, "CLASS");
      data.SubClass = Text(dm->cbtblFuturesRoot, "GROUP");
      data.Units = Integer(dm->cbtblFuturesRoot, "UNITS");
    } else {
      data.Class = Text(*t, "CLASS");
      data.SubClass = Text(*t, "SUBCLASS");
      data.Units = 0;
    }
    TInstDataList* instruments = MainDatabase->InstDataList();
    const int at = instruments ? instruments->IndexOfInstrument(data.Instrument) : -1;
    if (at < 0) return false;
    const TInstData* inst = instruments->GetInstData(at);
    data.Fields.clear();
    for (const TInstField& f : inst->Fields) data.Fields.push_back({f.Name, f.DataType});
    data.Plural = inst->Plural;
    data.AlphaFormat = inst->AlphaFormat;
    data.ClassFormat = inst->ClassFormat;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TSymbolsDatabaseCB::StoreSecurityPrices(const TVKTPriceDataRecord* records, std::int32_t highIndex,
                                             const TSymbolRec& rec, std::int32_t notifyCode,
                                             const std::string& notifyData, std::uint8_t kind, bool replace) {
  if (highIndex < 0 || !records) return;
  TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase();
  if (!db) return;
  const TVKTPriceDataRecordArray batch(records, records + highIndex + 1);
  TVKTDataDirectoryList* directories = db->GetDirectories();
  for (int i = 0; i < directories->Count(); ++i) {
    TVKTDataDirectory* d = directories->GetItem(i);
    const int index = d->IndexOfSecurity(rec.Symbol, rec.Exchange, kind, rec.Occurrence, std::string());
    if (index < 0) continue;
    try {
      TVKTSecurity* security = d->GetSecurity(index);
      if (replace) security->DeleteAllRecords();
      security->AddRecords(batch);
    } catch (const std::exception& e) {
      // The price data's own message says what could not be written and where.
      MessageDlg(e.what(), mtError, {mbOK});
      return;
    }
    if (notifyCode > 0) SendNotification(notifyCode, notifyData);
    return;
  }
  try {
    TVKTNewSecurityData data;
    if (GetNewSecurityData(rec, data) && db->GetDataFormat()) {
      if (db->GetDataFormat()->AddNewSecurity(db->Location, *directories, data, batch) != 0)
        throw Exception("The price data of " + rec.Symbol + " could not be stored.");
      if (notifyCode > 0) SendNotification(notifyCode, notifyData);
    } else {
      SendNotification(65, notifyData);
    }
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
  }
}

TSpreadsUpdate TSymbolsDatabaseCB::UpdateSpreads() {
  struct THourglass {
    THourglass() { BeginHourglass(); }
    ~THourglass() { EndHourglass(); }
  } hourglass;
  TSymbolsLock lock(Lock());  // the tables are shared with the worker's selection
  TdmSymbolsCB* dm = OpenModule();
  TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase();
  TSpreadsUpdate result;
  if (!dm || !db) return result;
  TCBTable& t = dm->cbtblSpreads;
  if (!t.Active()) t.Open();
  t.SetFiltered(false);
  result.Opened = true;
  for (t.First(); !t.Eof(); t.Next()) {
    const std::uint32_t row = t.RecNo();
    ++result.Spreads;
    TSymbolRec src;
    src.Symbol = Text(t, "SYMBOL_ID");
    src.Exchange = Text(t, "EXCH_CODE");
    src.Occurrence = Integer(t, "OCCURRENCE");
    const std::string keys[3] = {Text(t, "SYMBOL1"), Text(t, "SYMBOL2"), Text(t, "SYMBOL3")};
    const std::int32_t quantities[3] = {Integer(t, "QTY1"), Integer(t, "QTY2"), Integer(t, "QTY3")};
    const std::string operators[2] = {Text(t, "OPERATOR1"), Text(t, "OPERATOR2")};

    TVKTSecurity* spread = db->FindSecurity(src, kPeriodDaily);
    TSymbolRec layoutRec = src;
    std::int32_t fieldCount = 0;
    TStandardFieldIndexArray indexes;
    GetSymbolPriceDataLayout(layoutRec, fieldCount, kPeriodDaily, indexes);
    MessageDlg("Updating spread " + src.Symbol + ".", mtInformation, {mbOK});

    TVKTSecurity* legs[3] = {nullptr, nullptr, nullptr};
    bool present[3] = {false, false, false};
    bool skip = false;
    for (int i = 0; i < 3 && !skip; ++i) {
      TSymbolRec leg;
      KeyToSymbolRec(keys[i], leg);
      present[i] = !leg.Symbol.empty() && !leg.Exchange.empty() && leg.Occurrence > 0;
      if (!present[i]) continue;
      legs[i] = db->FindSecurity(leg, kPeriodDaily);
      if (!legs[i]) skip = true;
    }
    if (skip || !present[0]) {
      t.Go(row);
      continue;
    }
    double q[3];
    for (int i = 0; i < 3; ++i) q[i] = quantities[i] < 1 ? 1 : quantities[i];

    int start = 0, end = 0;
    bool first = true;
    for (int i = 0; i < 3; ++i) {
      if (!present[i]) continue;
      const int legFirst = DayNumber(legs[i]->GetFirstDate()), legLast = DayNumber(legs[i]->GetLastDate());
      start = first ? legFirst : std::max(start, legFirst);
      end = first ? legLast : std::min(end, legLast);
      first = false;
    }
    // A spread security without records yet starts where its legs start.
    if (spread && spread->GetLastDate() != 0) start = DayNumber(spread->GetLastDate());
    MessageDlg("Updating spread " + src.Symbol + ".\rFrom " + DateToStr(start) + " to " + DateToStr(end),
               mtInformation, {mbOK});

    TVKTPriceDataRecordArray records;
    const int close = indexes[sfClose];
    for (int day = start; day <= end && close >= 0; ++day) {
      bool all = true;
      for (int i = 0; i < 3 && all; ++i)
        if (present[i] && !OnDay(legs[i], day)) all = false;
      if (!all) continue;
      double v = legs[0]->GetValueByName("Close") * q[0];
      if (present[1]) v = Apply(v, operators[0], legs[1]->GetValueByName("Close") * q[1]);
      if (present[2]) v = Apply(v, operators[1], legs[2]->GetValueByName("Close") * q[2]);
      TVKTPriceDataRecord record;
      record.Date = day;
      record.Values.assign(static_cast<std::size_t>(std::max(fieldCount, 0)), 0.0);
      for (int field : {sfOpen, sfHigh, sfLow, sfClose}) {
        const int at = indexes[static_cast<std::size_t>(field)];
        if (at >= 0 && at < static_cast<int>(record.Values.size())) record.Values[static_cast<std::size_t>(at)] = v;
      }
      records.push_back(std::move(record));
    }
    if (!records.empty()) {
      StoreSecurityPrices(records.data(), static_cast<std::int32_t>(records.size()) - 1, src, 0, std::string(),
                          kPeriodDaily, false);
      ++result.Updated;
    }
    if (!t.Active()) t.Open();
    t.SetFiltered(false);
    t.Go(row);
  }
  return result;
}

}  // namespace mivo
