// Option chains and contract details, warrants by kind, and the
// implied-volatility groups.
#include <cmath>

#include "database/SymbolsCBHelpers.h"
#include "database/SymbolsOptionTypes.h"

namespace mivo {

using namespace symbols_cb;

namespace {

TOptionType OptionTypeOfCode(std::int32_t code) {
  if (code == 90) return otCall;
  if (code == 91) return otPut;
  return otNone;
}

std::int32_t Rounded(double value) { return static_cast<std::int32_t>(std::lround(value)); }

// Positions the table on the row of the symbol (stored exactly as given), the
// exchange (exactly) and the occurrence. Filter off, tag SYMBOL_ID.
bool SeekExactRow(TCBTable& t, const std::string& symbol, const std::string& exchange, std::int32_t occurrence) {
  OpenTable(t);
  t.SetFiltered(false);
  SelectTag(t, "SYMBOL_ID");
  const std::string key = UpperCase(symbol);
  for (t.Seek(key); !t.Eof(); t.Next()) {
    const std::string code = Text(t, "SYMBOL_ID");
    if (UpperCase(code) != key) return false;
    if (code == symbol && Text(t, "EXCH_CODE") == exchange && Integer(t, "OCCURRENCE") == occurrence) return true;
  }
  return false;
}

void FillOptionDetails(TCBTable& t, TOptionBase& o) {
  o.AbbDesc = Text(t, "ABB_DESC");
  o.Description = Text(t, "DESC");
  o.Exchange = Text(t, "EXCH_CODE");
  o.ExpiryDate = DayNumber(Date(t, "EXP_DATE"));
  o.ExTypeCode = Text(t, "EXER_TYPE");
  o.FirstActive = Date(t, "FIRST_ACT");
  o.ISIN = Text(t, "ISIN");
  o.LastActive = Date(t, "LAST_ACT");
  o.SetMultiplier(Integer(t, "MULTIPLIER"));
  o.Occurrence = Integer(t, "OCCURRENCE");
  o.SetOptionType(OptionTypeOfCode(Integer(t, "SEC_TYPE")));
  o.SetSymbolText(Text(t, "ROOT_SYM"));
  o.RootProdCode = Text(t, "ROOT_CODE");
  o.ShortDesc = Text(t, "SHORT_DESC");
  o.SetStrike(Float(t, "STRIKE"));
  o.Symbol = Text(t, "SYMBOL_ID");
}

void FillWarrantSymbolPart(TCBTable& t, TWarrantBase& w) {
  w.AbbDesc = Text(t, "ABB_DESC");
  w.Description = Text(t, "DESC");
  w.ExpiryDate = DayNumber(Date(t, "EXP_DATE"));
  w.ShortDesc = Text(t, "SHORT_DESC");
  w.SetStrike(Float(t, "STRIKE"));
  w.SecurityType = Integer(t, "SEC_TYPE");
}

void FillWarrantTerms(TCBTable& t, TWarrantBase& w) {
  w.Status = Text(t, "QUOTATION");
  w.SetTypeCode(Text(t, "WANTTYPE"));
  w.SetOptionType(otNone);
  w.SetOptionType(WarrantOptionTypeFromCode(w.SecurityType));
  w.Dividend = Rounded(Float(t, "DIV_AMT"));
  w.Franking = Rounded(Float(t, "FRANKEDPCT"));
  w.Growth = w.Guarantee = w.IncomeStream = 0;
  w.BarrierLevel = Float(t, "BARRIERLVL");
  w.Ratio = Rounded(Float(t, "RATIO"));
  w.Issuer = Text(t, "ISSUER");
  w.StartDate = DayNumber(Date(t, "STARTDATE"));
  w.ExerciseType = Text(t, "EXERTYPE");
  w.ClassOfIssue = t.FieldByName("CLASSISSUE").AsLargeInt();
}

class EInstrumentNotSet : public Exception {
public:
  using Exception::Exception;
};

// The root key of an underlying; raises when it has no instrument.
std::string UnderlyingKey(const TSymbolRec& u) {
  if (InstrumentTypeFromText(u.Instrument) == itNone)
    throw EInstrumentNotSet("Instrument not set for " + SymbolRecToShortKey(u));
  return u.Symbol + ";" + u.Exchange + ";" + std::to_string(u.Occurrence);
}

TSymbolRec RowRec(TCBTable& t) {
  TSymbolRec rec;
  rec.Symbol = Text(t, "SYMBOL_ID");
  rec.Exchange = Text(t, "EXCH_CODE");
  rec.Occurrence = Integer(t, "OCCURRENCE");
  rec.Instrument = Text(t, "INSTRUMENT");
  rec.Description = Text(t, "DESC");
  return rec;
}

}  // namespace

TOptionType TSymbolsDatabaseCB::GetOptionType(const TSymbolRec& rec) {
  TOptionType type = otNone;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    TCBTable& t = dm->cbtblSymbols;
    t.SetFiltered(false);
    SelectTag(t, "SYMBOL_ID");
    if (!t.Seek(rec.Symbol)) return;
    for (; !t.Eof() && SameText(Text(t, "SYMBOL_ID"), rec.Symbol); t.Next())
      if (SameText(Text(t, "EXCH_CODE"), rec.Exchange) && Integer(t, "OCCURRENCE") == rec.Occurrence) {
        type = OptionTypeOfCode(Integer(t, "SEC_TYPE"));
        return;
      }
  });
  return type;
}

bool TSymbolsDatabaseCB::LoadOptionDetails(TOptionBase& option) {
  bool found = false;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    const TSymbolRec rec = option.GetSymbolRec();
    for (TCBTable* t : {&dm->cbtblSymbols, &dm->cbtblRemoteSymbols}) {
      if (SeekExactRow(*t, rec.Symbol, rec.Exchange, rec.Occurrence)) {
        FillOptionDetails(*t, option);
        found = true;
        return;
      }
    }
  });
  return found;
}

bool TSymbolsDatabaseCB::GetOptionChain(TOptionList& calls, TOptionList& puts, const TSymbolRec& underlying,
                                        TDateTime date) {
  bool done = false;
  Guarded([&] {
    const std::string key = UnderlyingKey(underlying);
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    const int kind = InstrumentTypeFromText(underlying.Instrument);
    const TDateTime day = DateOf(date);
    for (TCBTable* t : {&dm->cbtblSymbols, &dm->cbtblRemoteSymbols}) {
      const bool read = WalkRootRows(*t, key, [&] {
        const TDateTime first = Date(*t, "FIRST_ACT"), last = Date(*t, "LAST_ACT");
        if (first == 0 || last == 0 || day < first || day > last) return true;
        const TOptionType type = OptionTypeOfCode(Integer(*t, "SEC_TYPE"));
        if (type == otNone) return true;
        TOptionList& list = type == otCall ? calls : puts;
        if (list.IndexOfSymbol(RowRec(*t)) >= 0) return true;
        std::unique_ptr<TOptionBase> option;
        if (kind == itFuture || kind == itIndex) option = std::make_unique<TFutureOption>();
        else if (kind == itStock) option = std::make_unique<TStockOption>();
        else return false;  // no option class for this underlying: the read fails
        FillOptionDetails(*t, *option);
        option->SetSymbolText(SymbolRecToKey(underlying));
        list.AddOption(std::move(option));
        return true;
      });
      if (!read) return;
    }
    done = true;
  });
  return done;
}

bool TSymbolsDatabaseCB::LoadWarrantDetails(TWarrantBase& warrant) {
  bool found = false;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    const TSymbolRec rec = warrant.GetSymbolRec();
    const std::pair<TCBTable*, TCBTable*> pairs[] = {{&dm->cbtblSymbols, &dm->cbtblSymbolWarrant},
                                                     {&dm->cbtblRemoteSymbols, &dm->cbtblRemoteSymbolsWarrant}};
    for (const auto& [symbolsTable, warrants] : pairs) {
      if (!SeekExactRow(*symbolsTable, rec.Symbol, rec.Exchange, rec.Occurrence)) continue;
      FillWarrantSymbolPart(*symbolsTable, warrant);
      warrant.WarrantSymbol = RowRec(*symbolsTable);
      warrant.SetSymbolText(Text(*symbolsTable, "ROOT_SYM"));
      found = true;
      if (SeekExactRow(*warrants, rec.Symbol, rec.Exchange, rec.Occurrence)) {
        FillWarrantTerms(*warrants, warrant);
        return;
      }
    }
  });
  return found;
}

bool TSymbolsDatabaseCB::GetWarrants(TWarrantList& endowment, TWarrantList& instalment, TWarrantList& structured,
                                     TWarrantList& trading, TWarrantList& barrier, const TSymbolRec& underlying,
                                     TDateTime afterDate) {
  bool done = false;
  Guarded([&] {
    const std::string key = UnderlyingKey(underlying);
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    TWarrantList* lists[] = {&endowment, &instalment, &structured, &trading, &barrier};
    auto listOf = [&](TWarrantKind kind) -> TWarrantList* {
      switch (kind) {
        case wkEndowment: return &endowment;
        case wkInstalment: return &instalment;
        case wkStructured: return &structured;
        case wkTrading: return &trading;
        case wkBarrier: return &barrier;
        default: return nullptr;
      }
    };
    const std::int32_t after = DayNumber(afterDate);
    const std::pair<TCBTable*, TCBTable*> pairs[] = {{&dm->cbtblSymbols, &dm->cbtblSymbolWarrant},
                                                     {&dm->cbtblRemoteSymbols, &dm->cbtblRemoteSymbolsWarrant}};
    for (const auto& [t, warrants] : pairs) {
      OpenTable(*warrants);
      warrants->SetFiltered(false);
      WalkRootRows(*t, key, [&, t = t, warrants = warrants] {
        // Rows of another exchange are passed over.
        if (Text(*t, "EXCH_CODE") != underlying.Exchange) return true;
        const TSymbolRec rec = RowRec(*t);
        bool listed = false;
        for (TWarrantList* l : lists) listed = listed || l->IndexOfSymbol(rec) >= 0;
        if (listed) return true;
        if (!SeekExactRow(*warrants, rec.Symbol, rec.Exchange, rec.Occurrence)) return true;
        const std::string code = Text(*warrants, "WANTTYPE");
        if (code.empty() || DayNumber(Date(*t, "EXP_DATE")) <= after) return true;
        TWarrantList* target = listOf(WarrantKindFromTypeCode(code));
        if (!target) return true;
        std::unique_ptr<TWarrantBase> w = CreateWarrantOfKind(WarrantKindFromTypeCode(code), underlying, rec);
        FillWarrantSymbolPart(*t, *w);
        FillWarrantTerms(*warrants, *w);
        target->AddWarrant(std::move(w));
        return true;
      });
    }
    done = true;
  });
  return done;
}

namespace {

struct TIVGroup {
  const char* Name;
  std::uint8_t Kind;
  const char* Code;
};
const TIVGroup kIVGroups[] = {
    {"IV Avg.", 1, "IVAG"},           {"IV Calls", 2, "IVC"},          {"IV Puts", 3, "IVP"},
    {"IV 0 to 30 days", 6, "IV30"},   {"IV 7 to 30 days", 6, "IV30"},  {"IV 30 to 60 days", 7, "IV60"},
    {"IV 60 to 90 days", 8, "IV90"}, {"IV over 90 days", 9, "IV90+"},
};

const TIVGroup* FindIVGroup(const std::string& name) {
  for (const TIVGroup& g : kIVGroups)
    if (name == g.Name) return &g;
  return nullptr;
}

}  // namespace

std::uint8_t TSymbolsDatabaseCB::GetIVGroupKind(const std::string& name) {
  const TIVGroup* g = FindIVGroup(name);
  return g ? g->Kind : 0;
}

void TSymbolsDatabaseCB::GetIVGroupCode(const std::string& name, std::string& code) {
  const TIVGroup* g = FindIVGroup(name);
  code = g ? g->Code : "";
}

}  // namespace mivo
