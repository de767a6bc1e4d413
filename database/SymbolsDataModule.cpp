#include "database/SymbolsDataModule.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "database/CBFieldAccess.h"
#include "database/ClientExchangeUnit.h"
#include "platform/dbase/DbfTypes.h"
#include "database/MivoDatabaseTables.h"
#include "database/SymbolsCBHelpers.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace fs = std::filesystem;

namespace mivo {

TdmSymbolsCB* dmSymbolsCB = nullptr;

namespace {

TTodayFunction& TodayStore() {
  static TTodayFunction today;
  return today;
}

using cb_fields::SelectTag;
using cb_fields::Text;
std::int32_t Integer(TCBTable& table, const char* field) { return table.FieldByName(field).AsInteger(); }

bool BeginsWithText(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && SameText(std::string_view(text).substr(0, prefix.size()), prefix);
}

bool IsAll(const std::string& text) { return SameText(text, "All"); }
bool Given(const std::string& text) { return !text.empty() && !IsAll(text); }

TClientExchangeList* Exchanges() { return SymbolsDatabase->GetExchanges(); }

std::string CountryOfExchange(const std::string& exchange) {
  TClientExchangeList* list = Exchanges();
  return list ? list->GetCountryByMivoCode(exchange) : std::string();
}

// Keeps a table's filter text and state across a lookup that needs it off.
class TFilterSaver {
public:
  explicit TFilterSaver(TCBTable& table) : table_(table), text_(table.Filter()), on_(table.Filtered()) {
    table_.SetFiltered(false);
  }
  ~TFilterSaver() {
    try {
      if (!text_.empty()) table_.SetFilter(text_);
      table_.SetFiltered(on_);
    } catch (...) {
    }
  }
  TFilterSaver(const TFilterSaver&) = delete;
  TFilterSaver& operator=(const TFilterSaver&) = delete;

private:
  TCBTable& table_;
  std::string text_;
  bool on_;
};

void AddSymbolData(TSymbolList& list, TCBTable& table) {
  list.Add(std::make_unique<TSymbolDataEx>(Text(table, "SYMBOL_ID"), Text(table, "EXCH_CODE"),
                                           Integer(table, "OCCURRENCE"), Text(table, "INSTRUMENT"),
                                           Text(table, "DESC")));
}

}  // namespace

TTodayFunction SetSymbolsToday(TTodayFunction today) {
  TTodayFunction previous = std::move(TodayStore());
  TodayStore() = std::move(today);
  return previous;
}

TDateTime SymbolsToday() {
  const TTodayFunction& today = TodayStore();
  return today ? DateOf(today()) : Today();
}

bool IsExcludedStockClass(std::int32_t classId) { return classId == 141 || (classId >= 155 && classId <= 161); }

// ---------------------------------------------------------------------------
// Module and tables

TdmSymbolsCB::TdmSymbolsCB()
    : TdmSymbolsCB(dmMain ? dmMain->CBGlobals1 : throw EDatabaseError("The main data module does not exist"),
                   dmMain->CBEngine1) {}

TdmSymbolsCB::TdmSymbolsCB(TCBGlobals& globals, TCBEngine& engine) : cbdbSymbols(globals, engine, dkSymbols) {
  if (!dmSymbolsCB) dmSymbolsCB = this;
  cbdbSymbols.Safety = true;
  cbdbSymbols.StructureFile = "stru.txt";
  DataModuleCreate();
}

TdmSymbolsCB::~TdmSymbolsCB() {
  try {
    DataModuleDestroy();
  } catch (...) {
  }
  cbdbSymbols.CloseAll();
  if (dmSymbolsCB == this) dmSymbolsCB = nullptr;
}

void TdmSymbolsCB::DataModuleCreate() {
  cbdbSymbols.DataPath.clear();
  cbdbSymbols.DesignPath.clear();
  cbdbSymbols.IndexPath.clear();
}

void TdmSymbolsCB::DataModuleDestroy() {
  for (TCBTable* t : {&cbtblSymbols, &cbtblSymbolWarrant, &cbtblRemoteSymbols, &cbtblRemoteSymbolsWarrant,
                      &cbtblFuturesRoot, &cbtblExchanges, &cbtblCurrencies, &cbtblHolidays})
    if (t->Active()) t->Close();
}

bool TdmSymbolsCB::SetDatabasePath(const fs::path& folder) {
  Opened = false;
  // The tables of the old folder must not serve the new one.
  cbdbSymbols.CloseAll();
  cbdbSymbols.DataPath = folder;
  cbdbSymbols.DesignPath = folder;
  cbdbSymbols.IndexPath = folder;
  return true;
}

std::vector<TCBTable*> TdmSymbolsCB::EverydayTables() {
  return {&cbtblSymbols,    &cbtblSymbolWarrant, &cbtblSymbolMap,  &cbtblRemoteSymbols, &cbtblRemoteSymbolsWarrant,
          &cbtblExchanges,  &cbtblHolidays,      &cbtblCurrencies, &cbtblFuturesRoot,   &cbtblSpreads};
}

bool TdmSymbolsCB::EnsureOpen() {
  if (Opened) return true;
  if (!TGlobalFunctions::HasDefaultDatabase()) return false;
  if (cbdbSymbols.DataPath.empty()) {
    const std::string folder = GlobalProperties()->SymbolsFolder;
    if (folder.empty()) return false;
    SetDatabasePath(folder);
  }
  for (TCBTable* t : EverydayTables()) {
    t->Open();
    if (t == &cbtblCurrencies) SelectTag(cbtblCurrencies, "SHORTSYM");
  }
  Opened = true;
  return Opened;
}

void TdmSymbolsCB::OpenCurrencies() {
  if (cbtblCurrencies.Active()) return;
  cbtblCurrencies.Open();
  cbtblCurrencies.SetTag("SHORTSYM");
}

void TdmSymbolsCB::CloseCurrencies() {
  if (cbtblCurrencies.Active()) cbtblCurrencies.Close();
}

void TdmSymbolsCB::EmptyTable(TCBTable& table) {
  table.Open();
  const bool showDeleted = table.ShowDeleted();
  const bool filtered = table.Filtered();
  table.SetFiltered(false);
  table.SetShowDeleted(true);
  table.BeginUpdate();
  try {
    for (table.First(); !table.Eof(); table.Next())
      if (!table.Deleted()) table.Delete();
    table.EndUpdate();
  } catch (...) {
    table.EndUpdate();
    table.SetShowDeleted(showDeleted);
    throw;
  }
  table.SetShowDeleted(showDeleted);
  table.SetFiltered(filtered);
  table.Pack();
  table.Close();
  table.Open();
}

void TdmSymbolsCB::ReindexTable(int kind) {
  TCBTable* table = nullptr;
  switch (kind) {
    case 1: table = &cbtblClassify; break;
    case 3: table = &cbtblSymbols; break;
    case 4: table = &cbtblFuturesRoot; break;
    case 6: table = &cbtblRemoteSymbols; break;
    default: return;
  }
  table->Open();
  table->Reindex();
}

std::string TdmSymbolsCB::BaseCurrency() const { return KelvarnSettings()->BaseCurrency(); }

// ---------------------------------------------------------------------------
// Record lookups

bool TdmSymbolsCB::SeekSymbolRow(TCBTable& table, const TSymbolRec& rec, bool cutKey) {
  if (!table.Active()) table.Open();
  table.SetFiltered(false);
  SelectTag(table, "SYMBOL_ID");
  std::string key = UpperCase(rec.Symbol);
  if (cutKey) {
    const int width = table.FieldByName("SYMBOL_ID").Width();
    if (static_cast<int>(key.size()) > width) key.resize(static_cast<std::size_t>(width));
  }
  table.Seek(key);
  if (table.Eof()) return false;
  if (!SameText(Text(table, "SYMBOL_ID"), key)) return false;
  while (true) {
    if (!SameText(Text(table, "SYMBOL_ID"), key)) return false;
    if (SameText(Text(table, "EXCH_CODE"), rec.Exchange) && Integer(table, "OCCURRENCE") == rec.Occurrence)
      return true;
    table.Next();
    if (table.Eof()) return false;
  }
}

bool TdmSymbolsCB::SeekCode(TCBTable& table, const std::string& code) {
  if (!table.Active()) table.Open();
  table.SetFiltered(false);
  SelectTag(table, "SYMBOL_ID");
  const std::string key = UpperCase(code);
  table.Seek(key);
  if (table.Eof()) return false;
  return UpperCase(Text(table, "SYMBOL_ID")) == key;
}

bool TdmSymbolsCB::FindSymbol(const TSymbolRec& rec) { return EnsureOpen() && SeekSymbolRow(cbtblSymbols, rec, true); }

bool TdmSymbolsCB::FindRemoteSymbol(const TSymbolRec& rec) {
  return EnsureOpen() && SeekSymbolRow(cbtblRemoteSymbols, rec, true);
}

bool TdmSymbolsCB::FindSpread(const TSymbolRec& rec) {
  if (!EnsureOpen()) return false;
  if (!cbtblSpreads.Active()) cbtblSpreads.Open();
  return SeekSymbolRow(cbtblSpreads, rec, true);
}

bool TdmSymbolsCB::FindRemoteWarrant(const TSymbolRec& rec) {
  return EnsureOpen() && SeekSymbolRow(cbtblRemoteSymbolsWarrant, rec, true);
}

bool TdmSymbolsCB::FindFuturesRoot(const std::string& rootKey) {
  if (!EnsureOpen()) return false;
  TSymbolRec root;
  KeyToSymbolRec(rootKey, root);
  TCBTable& t = cbtblFuturesRoot;
  t.SetFiltered(false);
  SelectTag(t, "ROOTSYMBOL");
  std::string key = UpperCase(root.Symbol);
  const int width = t.FieldByName("ROOTSYMBOL").Width();
  if (static_cast<int>(key.size()) > width) key.resize(static_cast<std::size_t>(width));
  t.Seek(key);
  if (t.Eof()) return false;
  while (SameText(Text(t, "ROOTSYMBOL"), key)) {
    if (SameText(Text(t, "EXCHANGE"), root.Exchange) && Integer(t, "OCCURRENCE") == root.Occurrence) return true;
    t.Next();
    if (t.Eof()) break;
  }
  return false;
}

TCBTable* TdmSymbolsCB::LocateSymbolRow(const TSymbolRec& rec) {
  if (!EnsureOpen()) return nullptr;
  if (SeekSymbolRow(cbtblSymbols, rec, true)) return &cbtblSymbols;
  if (SeekSymbolRow(cbtblRemoteSymbols, rec, true)) return &cbtblRemoteSymbols;
  return nullptr;
}

bool TdmSymbolsCB::FillSymbolInfo(TSymbolRec& rec) {
  if (!EnsureOpen()) return false;
  for (TCBTable* t : {&cbtblSymbols, &cbtblRemoteSymbols})
    if (SeekSymbolRow(*t, rec, false)) {
      rec.Instrument = Text(*t, "INSTRUMENT");
      rec.Description = Text(*t, "DESC");
      return true;
    }
  return false;
}

std::string TdmSymbolsCB::GetDescription(const TSymbolRec& rec) {
  if (!EnsureOpen()) return {};
  for (TCBTable* t : {&cbtblSymbols, &cbtblRemoteSymbols})
    if (SeekSymbolRow(*t, rec, false)) return Text(*t, "DESC");
  return {};
}

std::string TdmSymbolsCB::GetInstrument(const TSymbolRec& rec) {
  if (!EnsureOpen()) return {};
  for (TCBTable* t : {&cbtblSymbols, &cbtblRemoteSymbols})
    if (SeekSymbolRow(*t, rec, false)) return Text(*t, "INSTRUMENT");
  return {};
}

std::string TdmSymbolsCB::GetInstrumentByCode(const std::string& code) {
  if (!EnsureOpen() || !SeekCode(cbtblSymbols, code)) return {};
  return Text(cbtblSymbols, "INSTRUMENT");
}

std::string TdmSymbolsCB::GetInstrumentPluralByCode(const std::string& code) {
  const std::string instrument = GetInstrumentByCode(code);
  if (instrument.empty() || !MainDatabase) return {};
  TInstDataList* kinds = MainDatabase->InstDataList();
  return kinds ? kinds->PluralOfInstrument(instrument) : std::string();
}

bool TdmSymbolsCB::GetDescriptionAndExchange(const std::string& code, std::string& description,
                                             std::string& exchange) {
  if (!EnsureOpen() || !SeekCode(cbtblSymbols, code)) return false;
  description = Text(cbtblSymbols, "DESC");
  exchange = Text(cbtblSymbols, "EXCH_CODE");
  return true;
}

bool TdmSymbolsCB::GetDescriptionAndExchangeName(const std::string& code, std::string& description,
                                                 std::string& exchangeName) {
  if (!EnsureOpen() || !SeekCode(cbtblSymbols, code)) return false;
  description = Text(cbtblSymbols, "DESC");
  const std::string exchange = Text(cbtblSymbols, "EXCH_CODE");
  exchangeName = ExchangeName(exchange);
  return true;
}

void TdmSymbolsCB::FindSymbolWithSubclass(const TSymbolRec& rec, const std::string& subClass, TSymbolRec& found) {
  ClearSymbolRec(found);
  if (!EnsureOpen() || !SeekSymbolRow(cbtblSymbols, rec, false)) return;
  TCBTable& t = cbtblSymbols;
  while (true) {
    if (!SameText(Text(t, "SYMBOL_ID"), rec.Symbol)) return;
    if (SameText(Text(t, "EXCH_CODE"), rec.Exchange) && Integer(t, "OCCURRENCE") == rec.Occurrence &&
        Text(t, "SUBCLASS") == subClass) {
      found.Symbol = Text(t, "SYMBOL_ID");
      found.Exchange = rec.Exchange;
      found.Occurrence = rec.Occurrence;
      return;
    }
    t.Next();
    if (t.Eof()) return;
  }
}

bool TdmSymbolsCB::GetTreeData(const TSymbolRec& rec, TTreeData& data) {
  TCBTable* t = LocateSymbolRow(rec);
  if (!t) return false;
  if (t == &cbtblSymbols) {
    data.Symbol.Exchange = Text(*t, "EXCH_CODE");
    data.Symbol.Symbol = Text(*t, "SYMBOL_ID");
    data.Symbol.Occurrence = Integer(*t, "OCCURRENCE");
  } else {
    data.Symbol = rec;
  }
  ClearSymbolRec(data.Underlying);
  KeyToSymbolRec(Text(*t, "ROOT_SYM"), data.Underlying);
  data.ClassId = Integer(*t, "CLASS_ID");
  data.Expiry = t->FieldByName("EXP_DATE").AsDateTime();
  data.Class = data.SubClass = "Unknown";
  data.Instrument = Text(*t, "INSTRUMENT");
  data.ImageIndex = -1;
  data.Description = Text(*t, "DESC");
  return true;
}

// ---------------------------------------------------------------------------
// Exchanges and currencies

std::string TdmSymbolsCB::ExchangeName(const std::string& code) {
  static const std::string kNotAvailable = "Not Available";
  if (!EnsureOpen()) return kNotAvailable;
  TCBTable& t = cbtblExchanges;
  TFilterSaver filter(t);
  SelectTag(t, "CODE");
  t.Seek(code);
  if (t.Eof() || !SameText(Text(t, "CODE"), code)) return kNotAvailable;
  return Text(t, "NAME");
}

std::string TdmSymbolsCB::ExchangeCodeByName(const std::string& name) {
  if (!EnsureOpen()) return {};
  TCBTable& t = cbtblExchanges;
  TFilterSaver filter(t);
  for (t.First(); !t.Eof(); t.Next())
    if (Text(t, "NAME") == name) return Text(t, "CODE");
  return {};
}

bool TdmSymbolsCB::ExchangeIdExists(std::int32_t id) {
  if (!EnsureOpen()) return false;
  TCBTable& t = cbtblExchanges;
  TFilterSaver filter(t);
  SelectTag(t, "ID");
  return t.SeekNumber(id) && Integer(t, "ID") == id;
}

bool TdmSymbolsCB::AddExchange(const std::string& code, const std::string& country, const std::string& name) {
  try {
    if (!EnsureOpen()) return false;
    TCBTable& t = cbtblExchanges;
    TFilterSaver filter(t);
    SelectTag(t, "CODE");
    const std::string key = UpperCase(code);
    if (t.Seek(key) && SameText(Text(t, "CODE"), key)) return false;
    t.Append();
    t.FieldByName("CODE").SetAsString(code);
    t.FieldByName("COUNTRY").SetAsString(country);
    t.FieldByName("NAME").SetAsString(name);
    t.Post();
    return true;
  } catch (const Exception&) {
    try {
      if (cbtblExchanges.State() != platform::dbsBrowse) cbtblExchanges.Cancel();
    } catch (...) {
    }
    return false;
  }
}

void TdmSymbolsCB::GetCurrencyInfo(const std::string& code, std::string& description, std::string& character) {
  if (!EnsureOpen()) return;
  OpenCurrencies();
  TCBTable& t = cbtblCurrencies;
  SelectTag(t, "SHORTSYM");
  if (t.Seek(code) && Text(t, "SHORTSYM") == code) {
    description = Text(t, "DESC");
    character = Text(t, "CHAR");
  }
}

void TdmSymbolsCB::GetCurrencyByDescription(const std::string& description, std::string& code,
                                            std::string& character) {
  if (!EnsureOpen()) return;
  OpenCurrencies();
  TCBTable& t = cbtblCurrencies;
  SelectTag(t, "DESC");
  if (t.Seek(description) && Text(t, "DESC") == description) {
    code = Text(t, "SHORTSYM");
    character = Text(t, "CHAR");
  }
  t.SetTag("SHORTSYM");
}

std::string TdmSymbolsCB::GetForexSymbol(const std::string& code) {
  if (!EnsureOpen()) return {};
  OpenCurrencies();
  TCBTable& t = cbtblCurrencies;
  SelectTag(t, "SHORTSYM");
  if (t.Seek(code) && Text(t, "SHORTSYM") == code) return Text(t, "FOREXSYM");
  return {};
}

std::string TdmSymbolsCB::GetCurrencyOfForexSymbol(const std::string& forexSymbol) {
  if (!EnsureOpen()) return {};
  OpenCurrencies();
  TCBTable& t = cbtblCurrencies;
  SelectTag(t, "FOREXSYM");
  std::string result;
  if (t.Seek(forexSymbol) && Text(t, "FOREXSYM") == forexSymbol) result = Text(t, "SHORTSYM");
  t.SetTag("SHORTSYM");
  return result;
}

void TdmSymbolsCB::GetCurrencyCodes(std::vector<std::string>& list) {
  try {
    if (!EnsureOpen()) return;
    OpenCurrencies();
    std::vector<std::string> codes;
    for (cbtblCurrencies.First(); !cbtblCurrencies.Eof(); cbtblCurrencies.Next())
      codes.push_back(Text(cbtblCurrencies, "SHORTSYM"));
    list.insert(list.end(), codes.begin(), codes.end());
  } catch (const Exception&) {
    list.push_back(BaseCurrency());
  }
}

void TdmSymbolsCB::AddCurrencyDescriptions(TItemList& list) {
  if (!EnsureOpen()) return;
  OpenCurrencies();
  for (cbtblCurrencies.First(); !cbtblCurrencies.Eof(); cbtblCurrencies.Next())
    list.Add(Text(cbtblCurrencies, "DESC"));
}

void TdmSymbolsCB::FillCurrencyComboBox(TItemList& combo) {
  const std::string base = BaseCurrency();
  std::vector<std::string> codes;
  try {
    if (!EnsureOpen()) return;
    OpenCurrencies();
    for (cbtblCurrencies.First(); !cbtblCurrencies.Eof(); cbtblCurrencies.Next())
      codes.push_back(Text(cbtblCurrencies, "SHORTSYM"));
  } catch (const Exception&) {
    combo.Clear();
    combo.Add(base);
    combo.ItemIndex = 0;
    return;
  }
  for (const std::string& c : codes) combo.Add(c);
  const int at = combo.IndexOf(base);
  combo.ItemIndex = at >= 0 ? at : (combo.Count() > 0 ? 0 : -1);
}

void TdmSymbolsCB::FillCurrencyCombo(TItemList& combo) { FillCurrencyComboBox(combo); }

std::string TdmSymbolsCB::GetVolatilityColumns() {
  return "\"IV Avg.\",\"IV 7 to 30 days\",\"IV 30 to 60 days\",\"IV 60 to 90 days\",\"IV over 90 days\","
         "\"IV Calls\",\"IV Puts\"";
}

// ---------------------------------------------------------------------------
// Searches

void TdmSymbolsCB::SearchTable(TCBTable& t, TSymbolList& list, int mode, bool includeExpired,
                               const std::string& text, const std::string& instrument, const std::string& country,
                               const std::string& exchange, bool testClass, std::int32_t maxCount) {
  const bool byExchange = Given(exchange);
  const bool byCountry = Given(country);
  const bool byInstrument = Given(instrument);
  const bool filters = byExchange || byCountry || byInstrument || !includeExpired;
  const bool stocks = byInstrument && InstrumentTypeFromText(instrument) == itStock;
  const TDateTime today = SymbolsToday();

  t.SetFiltered(false);
  switch (mode) {
    case 1:
    case 2:
      SelectTag(t, "SYMBOL_ID");
      t.Seek(UpperCase(text));
      break;
    case 3:
      SelectTag(t, "EXCH_CODE");
      t.Seek(UpperCase(exchange));
      break;
    default:
      t.First();
      break;
  }
  for (; !t.Eof(); t.Next()) {
    const std::string symbol = Text(t, "SYMBOL_ID");
    // The walk ends where the tag order leaves the sought keys.
    if (mode == 1 && !SameText(symbol, text)) break;
    if (mode == 2 && !BeginsWithText(symbol, text)) break;
    const std::string rowExchange = Text(t, "EXCH_CODE");
    if (mode == 3 && !SameText(rowExchange, exchange)) break;
    if (filters) {
      if (stocks && symbol.find('-') != std::string::npos) continue;
      if (byExchange && !SameText(rowExchange, exchange)) continue;
      if (byInstrument) {
        if (!SameText(Text(t, "INSTRUMENT"), instrument)) continue;
        if (stocks && testClass && IsExcludedStockClass(Integer(t, "CLASS_ID"))) continue;
      }
      if (!includeExpired) {
        const TDateTime expiry = t.FieldByName("EXP_DATE").AsDateTime();
        if (expiry != 0 && DateOf(expiry) < today) continue;
      }
      if (byCountry && !SameText(CountryOfExchange(rowExchange), country)) continue;
    }
    AddSymbolData(list, t);
    if (maxCount > 0 && list.Count() >= maxCount) return;
  }
}

bool TdmSymbolsCB::SearchSymbols(TSymbolList& list, int mode, bool includeExpired, const std::string& text,
                                 const std::string& instrument, const std::string& country,
                                 const std::string& exchange, std::int32_t maxCount) {
  if (mode < 1 || mode > 4) return false;
  if (!EnsureOpen()) return false;
  SearchTable(cbtblSymbols, list, mode, includeExpired, text, instrument, country, exchange, true, maxCount);
  if (maxCount <= 0 || list.Count() < maxCount)
    SearchTable(cbtblRemoteSymbols, list, mode, includeExpired, text, instrument, country, exchange, false,
                maxCount);
  return list.Count() > 0;
}

void TdmSymbolsCB::FindSymbolsByCode(TSymbolList& list, const std::string& code, TInstrumentKinds kinds) {
  if (!EnsureOpen()) return;
  const bool everyKind = (kinds & InstrumentKind(0)) != 0;
  for (TCBTable* t : {&cbtblSymbols, &cbtblRemoteSymbols}) {
    if (!SeekCode(*t, code)) continue;
    for (; !t->Eof(); t->Next()) {
      if (!SameText(Text(*t, "SYMBOL_ID"), code)) break;
      const int kind = InstrumentTypeFromText(Text(*t, "INSTRUMENT"));
      if (!everyKind && (kind < 0 || kind > 31 || (kinds & InstrumentKind(kind)) == 0)) continue;
      AddSymbolData(list, *t);
    }
  }
}

std::string TdmSymbolsCB::ExchangeCurrency(const std::string& exchange) {
  TClientExchangeList* list = Exchanges();
  const std::string currency = list ? list->GetCurrencyByMivoCode(exchange) : std::string();
  // An exchange without a currency of its own trades in the base currency.
  return currency.empty() ? BaseCurrency() : currency;
}

void TdmSymbolsCB::GetPointInfo(const TSymbolRec& rec, double& pointSize, double& pointValue,
                                std::string& currency) {
  pointSize = 1;
  pointValue = 1;
  currency = BaseCurrency();
  if (!EnsureOpen()) return;

  TSymbolRec symbol = rec;
  if (symbol.Instrument.empty()) symbol.Instrument = GetInstrument(symbol);
  // The row's root key: the underlying of an option, the root of a future.
  auto rootKeyOf = [this](const TSymbolRec& r, bool& found) {
    found = false;
    for (TCBTable* t : {&cbtblSymbols, &cbtblRemoteSymbols})
      if (SeekSymbolRow(*t, r, true)) {
        found = true;
        return Text(*t, "ROOT_SYM");
      }
    return std::string();
  };

  if (InstrumentTypeFromText(symbol.Instrument) == itOption) {
    bool found = false;
    const std::string underlyingKey = rootKeyOf(symbol, found);
    if (!found) {
      pointSize = 0.01;
      pointValue = 0.01;
      currency = ExchangeCurrency(symbol.Exchange);
      return;
    }
    TSymbolRec underlying;
    KeyToSymbolRec(underlyingKey, underlying);
    underlying.Instrument = GetInstrument(underlying);
    symbol = underlying;
  }

  switch (InstrumentTypeFromText(symbol.Instrument)) {
    case itForex:
      pointSize = 1;
      pointValue = 1;
      break;
    case itIndex:
      pointSize = 1;
      pointValue = SameText(symbol.Exchange, "ASX") ? 10 : 100;
      currency = ExchangeCurrency(symbol.Exchange);
      break;
    case itStock:
    case itWarrant:
      pointSize = 0.01;
      pointValue = 0.01;
      currency = ExchangeCurrency(symbol.Exchange);
      break;
    case itCFD:
      pointSize = 1;
      pointValue = 1;
      currency = ExchangeCurrency(symbol.Exchange);
      break;
    case itFuture: {
      bool found = false;
      const std::string rootKey = rootKeyOf(symbol, found);
      TSymbolRec root;
      KeyToSymbolRec(rootKey, root);
      if (!IsValidSymbolRec(root) || !FindFuturesRoot(rootKey)) break;
      const std::string minFluc = Trim(Text(cbtblFuturesRoot, "MINFLUC"));
      const std::string valMinFluc = Trim(Text(cbtblFuturesRoot, "VALMINFLUC"));
      const std::string curMinFluc = Trim(Text(cbtblFuturesRoot, "CURMINFLUC"));
      if (IsNumericText(minFluc)) pointSize = StrToFloatDefault(minFluc, pointSize);
      if (IsNumericText(valMinFluc)) pointValue = StrToFloatDefault(valMinFluc, pointValue);
      if (!curMinFluc.empty()) currency = curMinFluc;
      break;
    }
    default:
      break;
  }
}

void TdmSymbolsCB::GetPointInfoByCode(const std::string& code, double& pointSize, double& pointValue,
                                      std::string& currency) {
  pointSize = 1;
  pointValue = 1;
  currency = BaseCurrency();
  if (!EnsureOpen() || !SeekCode(cbtblSymbols, code)) return;
  const std::string instrument = Text(cbtblSymbols, "INSTRUMENT");
  const std::string rootKey = Text(cbtblSymbols, "ROOT_SYM");
  if (instrument == "Forex") {
    pointSize = pointValue = 1;
  } else if (instrument == "Stock" || instrument == "Warrant" || instrument == "Option") {
    pointSize = pointValue = 0.01;
  } else if (instrument == "Future" && !rootKey.empty() && FindFuturesRoot(rootKey)) {
    const std::string minFluc = Trim(Text(cbtblFuturesRoot, "MINFLUC"));
    const std::string valMinFluc = Trim(Text(cbtblFuturesRoot, "VALMINFLUC"));
    const std::string curMinFluc = Trim(Text(cbtblFuturesRoot, "CURMINFLUC"));
    if (IsNumericText(minFluc)) pointSize = StrToFloatDefault(minFluc, pointSize);
    if (IsNumericText(valMinFluc)) pointValue = StrToFloatDefault(valMinFluc, pointValue);
    if (!curMinFluc.empty()) currency = curMinFluc;
  }
}

// ---------------------------------------------------------------------------
// Maintenance

namespace {

// Appends one target row per source row with every field of the target
// copied from the source field of the same name.
void CopyRows(TCBTable& source, TCBTable& target) {
  source.SetFiltered(false);
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < target.FieldCount(); ++i) {
    const int s = source.FieldIndex(target.Fields()[static_cast<std::size_t>(i)].Name);
    if (s >= 0) pairs.emplace_back(s, i);
  }
  target.BeginUpdate();
  try {
    for (source.First(); !source.Eof(); source.Next()) {
      target.Append();
      for (const auto& [s, d] : pairs) target.Field(d).SetAsString(source.Field(s).AsString());
      target.Post();
    }
  } catch (...) {
    if (target.State() != platform::dbsBrowse) target.Cancel();
    target.EndUpdate();
    throw;
  }
  target.EndUpdate();
}

}  // namespace

std::int32_t TdmSymbolsCB::MergeRemoteSymbols() {
  std::int32_t result = 0;
  try {
    if (!EnsureOpen()) return 2;
    // A table closed since the module opened them (a rebuild, a copy) is opened again.
    for (TCBTable* t : {&cbtblRemoteSymbols, &cbtblSymbols, &cbtblRemoteSymbolsWarrant, &cbtblSymbolWarrant}) t->Open();
    CopyRows(cbtblRemoteSymbols, cbtblSymbols);
    CopyRows(cbtblRemoteSymbolsWarrant, cbtblSymbolWarrant);
    // Only once every row is across do the remote tables give them up.
    cbtblRemoteSymbols.Zap();
    cbtblRemoteSymbolsWarrant.Zap();
  } catch (const Exception&) {
    result = 2;
  }
  for (TCBTable* t : {&cbtblSymbols, &cbtblSymbolWarrant}) {
    try {
      t->Close();
      t->Open();
      t->Reindex();
    } catch (const Exception&) {
      result = 2;
    }
  }
  return result;
}

void TdmSymbolsCB::RebuildStockClasses() {
  if (!EnsureOpen()) return;
  TCBTable& t = cbtblSymbols;
  const std::string today = platform::DtosText(SymbolsToday());
  t.SetFilter("INSTRUMENT='Stock' .AND. ((DTOS(EXP_DATE)>='" + today + "') .OR. (DTOS(EXP_DATE)='" +
              platform::DtosText(0) + "'))");
  t.SetFiltered(true);
  t.SetTag("INST_CLASS");
  std::vector<std::string> classes;
  std::set<std::string> seenClasses;
  std::vector<std::pair<std::string, std::string>> pairs;  // (SUBCLASS, CLASS)
  std::set<std::pair<std::string, std::string>> seenPairs;
  for (t.First(); !t.Eof(); t.Next()) {
    const std::string cls = Text(t, "CLASS");
    const std::string sub = Text(t, "SUBCLASS");
    if (seenClasses.insert(cls).second) classes.push_back(cls);
    if (seenPairs.insert({sub, cls}).second) pairs.emplace_back(sub, cls);
  }
  // The two lists are replaced whole and together: a refused replacement
  // leaves both as they were, and a crash leaves the old classes with
  // their old sub-classes or the new with the new, never one of each.
  TCBTable& c = cbtblStockClasses;
  TCBTable& s = cbtblStockSubClasses;
  std::string tags[2];
  TCBTable* lists[2] = {&c, &s};
  for (int i = 0; i < 2; ++i) {
    symbols_cb::OpenTable(*lists[i]);
    lists[i]->SetFiltered(false);
    tags[i] = lists[i]->Tag();
    lists[i]->SetTag("");
  }
  auto restoreTags = [&] {
    for (int i = 0; i < 2; ++i) lists[i]->SetTag(tags[i]);
  };
  // Text that does not fit is refused, not cut.
  auto rowsOf = [](std::size_t count, auto&& write) {
    return [count, write](platform::TDbfTable& rows) {
      rows.SetTextLoss(platform::dtlRaise);
      for (std::size_t i = 0; i < count; ++i) {
        try {
          rows.Append();
          write(rows, i);
          rows.Post();
        } catch (...) {
          symbols_cb::CancelPending(rows);
          throw;
        }
      }
    };
  };
  try {
    platform::TDbfTable::ReplaceTogether(
        {{&c, rowsOf(classes.size(),
                     [&](platform::TDbfTable& rows, std::size_t i) { rows.FieldByName("CLASS").SetAsString(classes[i]); })},
         {&s, rowsOf(pairs.size(), [&](platform::TDbfTable& rows, std::size_t i) {
            rows.FieldByName("SUBCLASS").SetAsString(pairs[i].first);
            rows.FieldByName("CLASS").SetAsString(pairs[i].second);
          })}});
  } catch (...) {
    restoreTags();
    throw;
  }
  restoreTags();
}

}  // namespace mivo
