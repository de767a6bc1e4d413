// Futures roots (FUTROOT), the contracts and other derivatives of an
// underlying, the root pseudo-symbols and the money value of a price move.
#include <algorithm>
#include <set>

#include "database/MoveValueConversion.h"
#include "database/SymbolsCBHelpers.h"
#include "platform/dbase/DbfTypes.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

using namespace symbols_cb;

namespace {

// The FUTROOT columns written from and read into the texts of a root, in the
// order of the row; the month flags and OCCURRENCE are handled apart.
struct TRootText {
  const char* Column;
  std::string TFuturesInfo::*Field;
};
const TRootText kRootTexts[] = {
    {"ROOTSYMBOL", &TFuturesInfo::RootSymbol},
    {"DESC", &TFuturesInfo::Description},
    {"EXCHANGE", &TFuturesInfo::Exchange},
    {"CLASS", &TFuturesInfo::Class},
    {"GROUP", &TFuturesInfo::Group},
    {"MINFLUC", &TFuturesInfo::MinimumFluctuation},
    {"VALMINFLUC", &TFuturesInfo::ValueOfMinimumFluctuation},
    {"CURMINFLUC", &TFuturesInfo::CurrencyOfMinimumFluctuation},
    {"UNITS", &TFuturesInfo::Units},
    {"EXPCALC", &TFuturesInfo::ExpiryCalculation},
    {"MTH_OFFSET", &TFuturesInfo::MonthOffset},
    {"OCCURENCE", &TFuturesInfo::Occurence},
    {"DAYOFWEEK", &TFuturesInfo::DayOfWeek},
    {"DAYOFMONTH", &TFuturesInfo::DayOfMonth},
    {"BUSDAYOFF", &TFuturesInfo::BusinessDayOffset},
    {"DAYOFF", &TFuturesInfo::DayOffset},
    {"OPTION_EXP", &TFuturesInfo::OptionExpiry},
};

std::string MonthColumn(int month) { return "MONTH" + std::to_string(month); }

// Appends one FUTROOT row from the texts; a text that a numeric column cannot
// take reaches the caller, with the row dropped.
void AppendRoot(TCBTable& t, const TFuturesInfo& info, std::int32_t occurrence) {
  OpenTable(t);
  t.Append();
  try {
    for (const TRootText& c : kRootTexts) t.FieldByName(c.Column).SetAsString(info.*c.Field);
    t.FieldByName("OCCURRENCE").SetAsInteger(occurrence);
    for (int m = 1; m <= 12; ++m) t.FieldByName(MonthColumn(m)).SetAsBoolean(info.Months[static_cast<std::size_t>(m - 1)]);
    t.Post();
  } catch (...) {
    CancelPending(t);
    throw;
  }
}

// Remembers a table's filter and switches it off; puts both back at the end.
class TFilterOff {
public:
  explicit TFilterOff(TCBTable& t) : t_(t), filter_(t.Filter()), filtered_(t.Filtered()) { t.SetFiltered(false); }
  ~TFilterOff() {
    try {
      if (!filter_.empty()) t_.SetFilter(filter_);
      t_.SetFiltered(filtered_);
    } catch (...) {
    }
  }
  TFilterOff(const TFilterOff&) = delete;
  TFilterOff& operator=(const TFilterOff&) = delete;

private:
  TCBTable& t_;
  std::string filter_;
  bool filtered_;
};

std::unique_ptr<TSymbolDataEx> DetailedSymbol(TCBTable& t) {
  auto d = std::make_unique<TSymbolDataEx>(Text(t, "SYMBOL_ID"), Text(t, "EXCH_CODE"), Integer(t, "OCCURRENCE"),
                                           Text(t, "INSTRUMENT"), Text(t, "DESC"));
  d->AbbDesc = Text(t, "ABB_DESC");
  d->ShortDesc = Text(t, "SHORT_DESC");
  d->ClassId = Integer(t, "CLASS_ID");
  d->Class = Text(t, "CLASS");
  d->SubClass = Text(t, "SUBCLASS");
  d->DateDeleted = Date(t, "DELETED");
  d->ExpiryDate = Date(t, "EXP_DATE");
  d->ExerciseType = Text(t, "EXER_TYPE");
  d->FirstActive = Date(t, "FIRST_ACT");
  d->LastActive = Date(t, "LAST_ACT");
  d->Multiplier = Integer(t, "MULTIPLIER");
  d->RootCode = Text(t, "ROOT_CODE");
  d->RootSymbol = Text(t, "ROOT_SYM");
  d->SecurityType = Integer(t, "SEC_TYPE");
  d->Strike = Float(t, "STRIKE");
  return d;
}

}  // namespace

void TSymbolsDatabaseCB::AddFuturesRoot(const TFuturesInfo& info) {
  TSymbolsLock lock(Lock());
  TdmSymbolsCB* dm = OpenModule();
  if (!dm) return;
  AppendRoot(dm->cbtblFuturesRoot, info, 1);
}

void TSymbolsDatabaseCB::AddFuturesRootData(const TFutureDataEx& data) {
  TSymbolsLock lock(Lock());
  TdmSymbolsCB* dm = OpenModule();
  if (!dm) return;
  TFuturesInfo info;
  info.RootSymbol = data.Symbol;
  info.Description = data.Description;
  info.Exchange = data.Exchange;
  info.Class = data.Class;
  info.Group = data.Group;
  info.MinimumFluctuation = data.MinFluctuation;
  info.ValueOfMinimumFluctuation = data.MinFluctuationValue;
  info.CurrencyOfMinimumFluctuation = data.MinFluctuationCurrency;
  info.Units = data.Units;
  info.ExpiryCalculation = data.ExpiryCalculation;
  info.MonthOffset = data.MonthOffset;
  info.Occurence = data.WeekdayOccurrence;
  info.DayOfWeek = data.DayOfWeek;
  info.DayOfMonth = data.DayOfMonth;
  info.BusinessDayOffset = data.BusinessDayOffset;
  info.DayOffset = data.DayOffset;
  info.OptionExpiry = data.OptionExpiry;
  for (int m = 0; m < 12; ++m) info.Months[static_cast<std::size_t>(m)] = data.Months[m];
  AppendRoot(dm->cbtblFuturesRoot, info, data.Occurrence);
}

void TSymbolsDatabaseCB::ClearFuturesRoots() {
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    TCBTable& t = dm->cbtblFuturesRoot;
    OpenTable(t);
    t.Zap();
    t.Close();
    t.Open();
    DeleteRows(t, [](TCBTable&) { return true; });
  });
}

std::int32_t TSymbolsDatabaseCB::GetFuturesRootCount() {
  std::int32_t count = 0;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    TCBTable& t = dm->cbtblFuturesRoot;
    TFilterOff off(t);
    for (t.First(); !t.Eof(); t.Next()) ++count;
  });
  return count;
}

void TSymbolsDatabaseCB::ClearFuturesInfo(TFuturesInfo& info) { info = TFuturesInfo(); }

void TSymbolsDatabaseCB::GetFuturesInfo(const std::string& root, TFuturesInfo& info) {
  ClearFuturesInfo(info);
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    const std::string symbol = !root.empty() && root[0] == '@' ? root.substr(1) : root;
    TCBTable& t = dm->cbtblFuturesRoot;
    if (t.Eof() || UpperCase(Text(t, "ROOTSYMBOL")) != UpperCase(symbol)) {
      SelectTag(t, "ROOTSYMBOL");
      if (!t.Seek(symbol)) return;
    }
    // Roots are stored upper-case; a lower-case argument finds nothing.
    if (UpperCase(Text(t, "ROOTSYMBOL")) != symbol) return;
    for (const TRootText& c : kRootTexts) info.*c.Field = Text(t, c.Column);
    for (int m = 1; m <= 12; ++m)
      if (t.HasField(MonthColumn(m))) info.Months[static_cast<std::size_t>(m - 1)] = t.FieldByName(MonthColumn(m)).AsBoolean();
    info.Found = true;
  });
}

void TSymbolsDatabaseCB::AddFuturesRootSymbols() {
  TSymbolsLock lock(Lock());
  std::vector<TSymbolDataEx> roots;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    TCBTable& t = dm->cbtblFuturesRoot;
    t.SetFiltered(false);
    for (t.First(); !t.Eof(); t.Next()) {
      const std::string group = Text(t, "GROUP");
      if (group == "Share Futures") continue;
      TSymbolDataEx d("@" + Text(t, "ROOTSYMBOL"), Text(t, "EXCHANGE"), 1, "Root", Text(t, "DESC"));
      d.RootSymbol = Text(t, "ROOTSYMBOL");
      d.Class = group;
      d.SubClass = Text(t, "CLASS");
      roots.push_back(std::move(d));
    }
  });
  for (const TSymbolDataEx& d : roots) SaveSymbolData(d);
}

void TSymbolsDatabaseCB::GetRootSymbolsOfGroup(const std::string& group, const std::string& className,
                                               std::string& text) {
  text.clear();
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    TCBTable& t = dm->cbtblFuturesRoot;
    t.SetFiltered(false);
    for (t.First(); !t.Eof(); t.Next())
      if (SameText(Text(t, "GROUP"), group) && SameText(Text(t, "CLASS"), className))
        text += Text(t, "ROOTSYMBOL") + ",";
  });
}

std::vector<std::string> TSymbolsDatabaseCB::GetFuturesGroups() {
  std::set<std::string> groups;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    TCBTable& t = dm->cbtblFuturesRoot;
    TFilterOff off(t);
    for (t.First(); !t.Eof(); t.Next()) groups.insert(Text(t, "GROUP"));
  });
  return {groups.begin(), groups.end()};
}

std::vector<std::string> TSymbolsDatabaseCB::GetFuturesRootKeys(const std::string& group) {
  std::vector<std::string> keys;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    TCBTable& t = dm->cbtblFuturesRoot;
    if (group.empty()) {
      t.SetFiltered(false);
    } else {
      // The group text came with the download; it goes in only as a quoted constant.
      t.SetFilter("GROUP=" + platform::QuoteExprText(group));
      t.SetFiltered(true);
    }
    for (t.First(); !t.Eof(); t.Next()) {
      // The filter's comparison also admits longer groups that begin with the text.
      if (!group.empty() && Text(t, "GROUP") != TrimRight(group)) continue;
      keys.push_back(Text(t, "ROOTSYMBOL") + ";" + Text(t, "EXCHANGE") + ";1");
    }
  });
  return keys;
}

std::vector<TFuturesContract> TSymbolsDatabaseCB::GetFuturesContracts(const std::string& rootKey,
                                                                      const TContractsProgress& progress,
                                                                      void* userData) {
  std::vector<TFuturesContract> list;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    TCBTable& t = dm->cbtblSymbols;
    if (rootKey.empty()) {
      t.SetFiltered(false);
    } else {
      t.SetFilter("ROOT_SYM=" + platform::QuoteExprText(rootKey));
      t.SetFiltered(true);
    }
    try {
      for (t.First(); !t.Eof(); t.Next()) {
        const std::string root = Text(t, "ROOT_SYM");
        if (root.find(';') == std::string::npos) continue;
        if (!rootKey.empty() && root != rootKey) continue;
        TFuturesContract c;
        c.Key = root;
        c.Symbol.Symbol = Text(t, "SYMBOL_ID");
        c.Symbol.Description = Text(t, "DESC");
        c.Symbol.Exchange = Text(t, "EXCH_CODE");
        c.Symbol.Instrument = Text(t, "INSTRUMENT");
        c.Symbol.Occurrence = Integer(t, "OCCURRENCE");
        c.Symbol.RecordNumber = static_cast<std::int32_t>(t.RecNo());
        c.Symbol.ExpiryDate = Date(t, "EXP_DATE");
        list.push_back(std::move(c));
        if (progress && list.size() % 100 == 0) {
          bool cancel = false;
          progress(userData, cancel);
          if (cancel) break;
        }
      }
    } catch (...) {
      t.SetFiltered(false);
      throw;
    }
    t.SetFiltered(false);
  });
  std::stable_sort(list.begin(), list.end(),
                   [](const TFuturesContract& a, const TFuturesContract& b) { return a.Key < b.Key; });
  return list;
}

void TSymbolsDatabaseCB::GetDerivatives(const TSymbolRec& underlying, TSymbolListEx& list) {
  list.Clear();
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    std::string symbol = underlying.Symbol;
    if (InstrumentTypeFromText(underlying.Instrument) == itRoot && !symbol.empty()) symbol.erase(0, 1);
    const std::string key = symbol + ";" + underlying.Exchange + ";" + std::to_string(underlying.Occurrence);
    const TDateTime today = DateOf(SymbolsToday());
    for (TCBTable* t : {&dm->cbtblSymbols, &dm->cbtblRemoteSymbols})
      WalkRootRows(*t, key, [&] {
        // A row without an expiry date counts as expired here.
        const TDateTime expiry = Date(*t, "EXP_DATE");
        if (expiry != 0 && today <= expiry) list.Add(DetailedSymbol(*t));
        return true;
      });
  });
}

bool TSymbolsDatabaseCB::IsSymbolOfRoot(const TSymbolRec& rec, const std::string& rootKey) {
  bool found = false;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    for (TCBTable* t : {&dm->cbtblSymbols, &dm->cbtblRemoteSymbols}) {
      if (!dm->SeekCode(*t, CutKey(*t, "SYMBOL_ID", rec.Symbol))) continue;
      const std::string code = UpperCase(Text(*t, "SYMBOL_ID"));
      for (; !t->Eof() && UpperCase(Text(*t, "SYMBOL_ID")) == code; t->Next()) {
        if (Integer(*t, "OCCURRENCE") == rec.Occurrence && SameText(Text(*t, "ROOT_SYM"), rootKey) &&
            SameText(Text(*t, "EXCH_CODE"), rec.Exchange)) {
          found = true;
          return;
        }
      }
    }
  });
  return found;
}

void TSymbolsDatabaseCB::FillFuturesRootCombo(TItemList& combo) {
  combo.Clear();
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    TCBTable& t = dm->cbtblFuturesRoot;
    OpenTable(t);
    t.SetFiltered(false);
    for (t.First(); !t.Eof(); t.Next()) combo.Add(Text(t, "ROOTSYMBOL"));
  });
}

double TSymbolsDatabaseCB::GetMoveValueByCode(const std::string& code, const std::string& toCurrency, double move) {
  double pointSize = 1, pointValue = 1;
  std::string currency = KelvarnSettings()->BaseCurrency();
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) dm->GetPointInfoByCode(code, pointSize, pointValue, currency);
  });
  return ConvertMoveValue(toCurrency, currency, move, pointSize, pointValue);
}

double TSymbolsDatabaseCB::GetMoveValue(const TSymbolRec& rec, const std::string& toCurrency, double move) {
  double pointSize = 1, pointValue = 1;
  std::string currency;
  GetPointInfo(rec, pointSize, pointValue, currency);
  return ConvertMoveValue(toCurrency, currency, move, pointSize, pointValue);
}

// A missing rate leaves the value unconverted and is reported (ConvertMoveValueChecked).
double TSymbolsDatabaseCB::ConvertMoveValue(const std::string& toCurrency, const std::string& fromCurrency,
                                            double move, double pointSize, double pointValue) {
  return ConvertMoveValueChecked(toCurrency, fromCurrency, move, pointSize, pointValue).Value;
}

}  // namespace mivo
