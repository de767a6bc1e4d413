// Option chains and contract details, warrants by kind, and the
// implied-volatility groups.
#include <cmath>

#include "database/SymbolsCBHelpers.h"
#include "database/SymbolsContractRows.h"
#include "database/SymbolsDatabaseCBUnit.h"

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

TOptionContractRow OptionRow(TCBTable& t) {
  TOptionContractRow o;
  o.AbbDesc = Text(t, "ABB_DESC");
  o.Description = Text(t, "DESC");
  o.Exchange = Text(t, "EXCH_CODE");
  o.ExpiryDate = DayNumber(Date(t, "EXP_DATE"));
  o.ExTypeCode = Text(t, "EXER_TYPE");
  o.FirstActive = Date(t, "FIRST_ACT");
  o.ISIN = Text(t, "ISIN");
  o.LastActive = Date(t, "LAST_ACT");
  o.Multiplier = Integer(t, "MULTIPLIER");
  o.Occurrence = Integer(t, "OCCURRENCE");
  o.OptionType = OptionTypeOfCode(Integer(t, "SEC_TYPE"));
  o.RootSymbol = Text(t, "ROOT_SYM");
  o.RootProdCode = Text(t, "ROOT_CODE");
  o.ShortDesc = Text(t, "SHORT_DESC");
  o.Strike = Float(t, "STRIKE");
  o.Symbol = Text(t, "SYMBOL_ID");
  return o;
}

TWarrantTermsRow WarrantTerms(TCBTable& t) {
  TWarrantTermsRow w;
  w.Status = Text(t, "QUOTATION");
  w.TypeCode = Text(t, "WANTTYPE");
  w.Dividend = Rounded(Float(t, "DIV_AMT"));
  w.Franking = Rounded(Float(t, "FRANKEDPCT"));
  w.BarrierLevel = Float(t, "BARRIERLVL");
  w.Ratio = Rounded(Float(t, "RATIO"));
  w.Issuer = Text(t, "ISSUER");
  w.StartDate = DayNumber(Date(t, "STARTDATE"));
  w.ExerciseType = Text(t, "EXERTYPE");
  w.ClassOfIssue = t.FieldByName("CLASSISSUE").AsLargeInt();
  return w;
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

TWarrantSymbolRow WarrantSymbol(TCBTable& t) {
  TWarrantSymbolRow w;
  w.Rec = RowRec(t);
  w.RootSymbol = Text(t, "ROOT_SYM");
  w.AbbDesc = Text(t, "ABB_DESC");
  w.Description = Text(t, "DESC");
  w.ExpiryDate = DayNumber(Date(t, "EXP_DATE"));
  w.ShortDesc = Text(t, "SHORT_DESC");
  w.Strike = Float(t, "STRIKE");
  w.SecurityType = Integer(t, "SEC_TYPE");
  return w;
}

std::unique_ptr<ISymbolContractMaker>& MakerSlot() {
  static std::unique_ptr<ISymbolContractMaker> maker;
  return maker;
}

}  // namespace

std::unique_ptr<ISymbolContractMaker> SetSymbolContractMaker(std::unique_ptr<ISymbolContractMaker> Maker) {
  std::unique_ptr<ISymbolContractMaker> previous = std::move(MakerSlot());
  MakerSlot() = std::move(Maker);
  return previous;
}

ISymbolContractMaker* SymbolContractMaker() { return MakerSlot().get(); }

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
  ISymbolContractMaker* maker = SymbolContractMaker();
  if (!maker) return false;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    const TSymbolRec rec = maker->SymbolRecOf(option);
    for (TCBTable* t : {&dm->cbtblSymbols, &dm->cbtblRemoteSymbols}) {
      if (SeekExactRow(*t, rec.Symbol, rec.Exchange, rec.Occurrence)) {
        maker->FillOption(option, OptionRow(*t));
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
  ISymbolContractMaker* maker = SymbolContractMaker();
  if (!maker) return false;
  Guarded([&] {
    const std::string key = UnderlyingKey(underlying);
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    const TDateTime day = DateOf(date);
    for (TCBTable* t : {&dm->cbtblSymbols, &dm->cbtblRemoteSymbols}) {
      const bool read = WalkRootRows(*t, key, [&] {
        const TDateTime first = Date(*t, "FIRST_ACT"), last = Date(*t, "LAST_ACT");
        if (first == 0 || last == 0 || day < first || day > last) return true;
        const TOptionType type = OptionTypeOfCode(Integer(*t, "SEC_TYPE"));
        if (type == otNone) return true;
        TOptionList& list = type == otCall ? calls : puts;
        if (maker->ListsOption(list, RowRec(*t))) return true;
        // No option class for this underlying: the read fails.
        return maker->AddOption(list, OptionRow(*t), underlying);
      });
      if (!read) return;
    }
    done = true;
  });
  return done;
}

bool TSymbolsDatabaseCB::LoadWarrantDetails(TWarrantBase& warrant) {
  bool found = false;
  ISymbolContractMaker* maker = SymbolContractMaker();
  if (!maker) return false;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    const TSymbolRec rec = maker->SymbolRecOf(warrant);
    const std::pair<TCBTable*, TCBTable*> pairs[] = {{&dm->cbtblSymbols, &dm->cbtblSymbolWarrant},
                                                     {&dm->cbtblRemoteSymbols, &dm->cbtblRemoteSymbolsWarrant}};
    for (const auto& [symbolsTable, warrants] : pairs) {
      if (!SeekExactRow(*symbolsTable, rec.Symbol, rec.Exchange, rec.Occurrence)) continue;
      maker->FillWarrantSymbol(warrant, WarrantSymbol(*symbolsTable), true);
      found = true;
      if (SeekExactRow(*warrants, rec.Symbol, rec.Exchange, rec.Occurrence)) {
        maker->FillWarrantTerms(warrant, WarrantTerms(*warrants));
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
  ISymbolContractMaker* maker = SymbolContractMaker();
  if (!maker) return false;
  Guarded([&] {
    const std::string key = UnderlyingKey(underlying);
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    TWarrantList* const lists[5] = {&endowment, &instalment, &structured, &trading, &barrier};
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
        for (TWarrantList* l : lists) listed = listed || maker->ListsWarrant(*l, rec);
        if (listed) return true;
        if (!SeekExactRow(*warrants, rec.Symbol, rec.Exchange, rec.Occurrence)) return true;
        const std::string code = Text(*warrants, "WANTTYPE");
        if (code.empty() || DayNumber(Date(*t, "EXP_DATE")) <= after) return true;
        maker->AddWarrant(lists, WarrantSymbol(*t), WarrantTerms(*warrants), underlying);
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
