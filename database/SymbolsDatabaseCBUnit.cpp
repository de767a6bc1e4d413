#include "database/SymbolsDatabaseCBUnit.h"

#include <algorithm>

#include "base/Formatting.h"
#include "database/ClientExchangeUnit.h"
#include "database/MainDataModule.h"
#include "database/SymbolsCBHelpers.h"
#include "database/MoveValueConversion.h"
#include "database/SymbolsDataModule.h"
#include "platform/dbase/DbfTypes.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

using namespace symbols_cb;

namespace {

std::unique_ptr<TClientExchangeList>& ExchangeCell() {
  static std::unique_ptr<TClientExchangeList> list;
  return list;
}

TScanableCombinationsSource& CombinationsStore() {
  static TScanableCombinationsSource source;
  return source;
}

const char* const kNotAvailable = "Not Available";
const char* const kNA = "N/A";

bool IsAll(const std::string& text) { return SameText(text, "All"); }

std::string CountryOfExchange(const std::string& exchange) {
  TClientExchangeList* list = SymbolsDatabase->GetExchanges();
  return list ? list->GetCountryByMivoCode(exchange) : std::string();
}

// The items of a comma-separated line, quotes around an item removed.
std::vector<std::string> CommaItems(const std::string& line) {
  std::vector<std::string> items;
  std::string item;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      items.push_back(Trim(item));
      item.clear();
    } else {
      item.push_back(c);
    }
  }
  items.push_back(Trim(item));
  return items;
}

void FillExchangeItems(TItemList& combo, bool withAll) {
  TClientExchangeList* list = SymbolsDatabase->GetExchanges();
  if (list)
    for (int i = 0; i < list->Count(); ++i)
      if (list->GetItem(i)->Use) combo.Add(list->GetItem(i)->Code);
  if (withAll) {
    combo.Insert(0, "All");
    combo.ItemIndex = 0;
    return;
  }
  const int at = combo.IndexOf(KelvarnSettings()->LastUsedExchange());
  combo.ItemIndex = at >= 0 ? at : (combo.Count() > 0 ? 0 : -1);
}

// The walk of the filtered symbol search over one table.
struct TSearchWalk {
  std::uint8_t Mode;
  bool BySymbol;
  std::string UpperText;
  std::string Instrument;  // resolved instrument name, empty for none
  std::string Country;
  std::string Exchange;
  std::int32_t MaxCount;

  // False once the list is full.
  bool Run(TCBTable& t, const std::string& expression, TSymbolList& list) const {
    SelectTag(t);
    if (expression.empty()) {
      t.SetFiltered(false);
    } else {
      t.SetFilter(expression);
      t.SetFiltered(true);
    }
    const char* column = BySymbol ? "SYMBOL_ID" : "DESC";
    const bool countryGiven = !Country.empty() && !IsAll(Country);
    const bool exchangeGiven = !Exchange.empty() && !IsAll(Exchange);
    for (t.First(); !t.Eof(); t.Next()) {
      if (Instrument == "Stock" && IsExcludedStockClass(Integer(t, "CLASS_ID"))) continue;
      const std::string exchange = Text(t, "EXCH_CODE");
      // The filter's comparison admits codes that merely begin with the one asked for.
      if (exchangeGiven && !SameText(exchange, Exchange)) continue;
      if (countryGiven && !SameText(CountryOfExchange(exchange), Country)) continue;
      if (Mode == 1 || Mode == 2) {
        const std::string value = UpperCase(Text(t, column));
        if (Mode == 1 && value != UpperText) continue;
        if (Mode == 2 && value.compare(0, UpperText.size(), UpperText) != 0) continue;
      }
      list.Add(std::make_unique<TSymbolDataEx>(Text(t, "SYMBOL_ID"), exchange, Integer(t, "OCCURRENCE"),
                                               Text(t, "INSTRUMENT"), Text(t, "DESC")));
      if (MaxCount > 0 && list.Count() >= MaxCount) return false;
    }
    return true;
  }

  static void SelectTag(TCBTable& t) {
    if (!SameText(t.Tag(), "SYMBOL_ID")) t.SetTag("SYMBOL_ID");
  }
};

void FilterOff(TCBTable& t) {
  try {
    if (t.Active()) t.SetFiltered(false);
  } catch (...) {
  }
}

}  // namespace

TSymbolsDatabaseCB* SymbolsDatabaseCB() {
  static TSymbolsDatabaseCB instance;
  return &instance;
}

namespace {

// The symbols-side services the main database asks for.
void InstallSymbolsDataLink() {
  TSymbolsDataLink link;
  link.GetPointInfo = [](const std::string& code, double& pointSize, double& pointValue, std::string& currency) {
    pointSize = pointValue = 1;
    currency = KelvarnSettings()->BaseCurrency();
    Guarded([&] {
      if (TdmSymbolsCB* dm = OpenModule()) dm->GetPointInfoByCode(code, pointSize, pointValue, currency);
    });
  };
  link.OpenCurrencies = [] { SymbolsDatabase->OpenCurrencies(); };
  link.ReIndexTable = [](int kind) { SymbolsDatabase->ReIndexTable(static_cast<std::uint8_t>(kind)); };
  link.ClearTable = [](int kind) { SymbolsDatabase->ClearTable(static_cast<std::uint8_t>(kind)); };
  link.ResetCursors = [](int flags, int mode) { SymbolsDatabase->ResetCursors(flags, static_cast<std::uint8_t>(mode)); };
  link.GetSymbolTreeData = [](const TSymbolRec& symbol, std::string& description, TSymbolRec& root) {
    bool found = false;
    Guarded([&] {
      TdmSymbolsCB* dm = OpenModule();
      TTreeData data;
      if (dm && dm->GetTreeData(symbol, data)) {
        description = data.Description;
        root = data.Underlying;
        found = true;
      }
    });
    return found;
  };
  SetSymbolsDataLink(std::move(link));
}

}  // namespace

void InstallSymbolsDatabase() {
  SymbolsDatabase = SymbolsDatabaseCB();
  InstallSymbolsDataLink();
}

void TSymbolsDatabaseCB::FreeExchanges() { ExchangeCell().reset(); }

std::recursive_mutex& TSymbolsDatabaseCB::Lock() {
  static std::recursive_mutex lock;
  return lock;
}

TScanableCombinationsSource SetScanableCombinationsSource(TScanableCombinationsSource source) {
  TScanableCombinationsSource previous = std::move(CombinationsStore());
  CombinationsStore() = std::move(source);
  return previous;
}

// ---------------------------------------------------------------------------
// Tables

bool TSymbolsDatabaseCB::IsOpen() {
  bool open = false;
  Guarded([&] { open = OpenModule() != nullptr; });
  return open;
}

bool TSymbolsDatabaseCB::SetDataPath(const std::filesystem::path& folder) {
  bool done = false;
  Guarded([&] { done = dmSymbolsCB && dmSymbolsCB->SetDatabasePath(folder); });
  return done;
}

void TSymbolsDatabaseCB::ReIndexTable(std::uint8_t kind) {
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) dm->ReindexTable(kind);
  });
}

std::int32_t TSymbolsDatabaseCB::MergeRemoteSymbols() {
  TSymbolsLock lock(Lock());
  TdmSymbolsCB* dm = dmSymbolsCB;
  return dm ? dm->MergeRemoteSymbols() : 2;
}

void TSymbolsDatabaseCB::RebuildStockClasses() {
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) dm->RebuildStockClasses();
  });
}

// ---------------------------------------------------------------------------
// Symbol lookup

bool TSymbolsDatabaseCB::CompleteSymbolRec(TSymbolRec& rec) {
  if (!IsValidSymbolRec(rec)) return false;
  if (!rec.Description.empty() && !rec.Instrument.empty()) return true;
  bool found = false;
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) found = dm->LookupSymbolRec(rec);
  });
  return found;
}

void TSymbolsDatabaseCB::CompleteSymbolList(TSymbolList& list) {
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    for (int i = 0; i < list.Count(); ++i) {
      TSymbolData* item = list.GetItem(i);
      if (!item || !IsValidSymbolData(*item)) continue;
      if (!item->Description.empty() && !item->Instrument.empty()) continue;
      TSymbolRec rec = item->GetSymbolRec();
      dm->LookupSymbolRec(rec);
      item->SetSymbolRec(rec);
    }
  });
}

bool TSymbolsDatabaseCB::SymbolExists(const TSymbolRec& rec) {
  bool found = false;
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) found = dm->LocateSymbolRow(rec) != nullptr;
  });
  return found;
}

void TSymbolsDatabaseCB::GetSymbolDescription(const TSymbolRec& rec, std::string& description) {
  description = rec.Symbol;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (TCBTable* t = dm ? dm->LocateSymbolRow(rec) : nullptr) description = Text(*t, "DESC");
  });
}

void TSymbolsDatabaseCB::GetInstrument(const TSymbolRec& rec, std::string& instrument) {
  instrument.clear();
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (TCBTable* t = dm ? dm->LocateSymbolRow(rec) : nullptr) instrument = Text(*t, "INSTRUMENT");
  });
}

void TSymbolsDatabaseCB::GetInstrumentOfCode(const std::string& code, std::string& instrument) {
  instrument.clear();
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) instrument = dm->GetInstrumentByCode(code);
  });
}

void TSymbolsDatabaseCB::GetInstrumentPlural(const std::string& code, std::string& plural) {
  plural.clear();
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) plural = dm->GetInstrumentPluralByCode(code);
  });
}

bool TSymbolsDatabaseCB::GetStoredSymbol(const std::string& code, std::string& stored) {
  bool found = false;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm || !dm->SeekCode(dm->cbtblSymbols, code)) return;
    stored = Text(dm->cbtblSymbols, "SYMBOL_ID");
    found = true;
  });
  return found;
}

bool TSymbolsDatabaseCB::FindSymbolInCountry(const std::string& code, const std::string& country, TSymbolRec& rec) {
  bool found = false;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm || !dm->SeekCode(dm->cbtblSymbols, code)) return;
    TCBTable& t = dm->cbtblSymbols;
    for (; !t.Eof(); t.Next()) {
      if (!SameText(Text(t, "SYMBOL_ID"), code)) return;
      const std::string exchange = Text(t, "EXCH_CODE");
      if (!SameText(CountryOfExchange(exchange), country)) continue;
      rec.Symbol = Text(t, "SYMBOL_ID");
      rec.Instrument = Text(t, "INSTRUMENT");
      rec.Exchange = exchange;
      rec.Description = Text(t, "DESC");
      rec.Occurrence = Integer(t, "OCCURRENCE");
      found = true;
      return;
    }
  });
  return found;
}

void TSymbolsDatabaseCB::FindSymbolInSubClass(const std::string& subClass, const TSymbolRec& rec, TSymbolRec& found) {
  ClearSymbolRec(found);
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) dm->FindSymbolWithSubclass(rec, subClass, found);
  });
}

bool TSymbolsDatabaseCB::GetSymbolDescriptionAndExchange(const std::string& code, std::string& description,
                                                         std::string& exchange) {
  description.clear();
  exchange.clear();
  bool found = false;
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) found = dm->GetDescriptionAndExchange(code, description, exchange);
  });
  return found;
}

bool TSymbolsDatabaseCB::GetSymbolDescriptionAndExchangeName(const std::string& code, std::string& description,
                                                             std::string& exchangeName) {
  description = exchangeName = kNotAvailable;
  bool found = false;
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) found = dm->GetDescriptionAndExchangeName(code, description, exchangeName);
  });
  return found;
}

void TSymbolsDatabaseCB::GetSecurityInfo(const TSymbolRec& rec, TSecurityInfo& info) {
  info = TSecurityInfo();
  info.Description = info.Exchange = info.ExpiryDate = info.Instrument = kNA;
  info.Class = info.RootSymbol = info.SubClass = kNA;
  info.Symbol = rec.Symbol;
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    TCBTable* t = dm ? dm->LocateSymbolRow(rec) : nullptr;
    if (!t) return;
    info.Symbol = Text(*t, "SYMBOL_ID");
    info.Description = Text(*t, "DESC");
    info.Exchange = Text(*t, "EXCH_CODE");
    info.Instrument = Text(*t, "INSTRUMENT");
    info.ClassId = Integer(*t, "CLASS_ID");
    info.RootSymbol = Text(*t, "ROOT_SYM");
    const TDateTime expiry = t->FieldByName("EXP_DATE").AsDateTime();
    if (expiry != 0) info.ExpiryDate = DateToStr(expiry);
    if (info.Instrument != "Future") {
      info.Class = Text(*t, "CLASS");
      info.SubClass = Text(*t, "SUBCLASS");
    } else {
      TSymbolRec root;
      KeyToSymbolRec(info.RootSymbol, root);
      TCBTable& roots = dm->cbtblFuturesRoot;
      const std::string filter = roots.Filter();
      const bool filtered = roots.Filtered();
      roots.SetFiltered(false);
      if (!SameText(roots.Tag(), "ROOTSYMBOL")) roots.SetTag("ROOTSYMBOL");
      if (roots.Seek(root.Symbol) && UpperCase(Text(roots, "ROOTSYMBOL")) == UpperCase(root.Symbol)) {
        info.RootFound = true;
        info.Class = Text(roots, "CLASS");
        info.SubClass = Text(roots, "GROUP");
      }
      if (!filter.empty()) roots.SetFilter(filter);
      roots.SetFiltered(filtered);
    }
    info.Found = true;
  });
}

void TSymbolsDatabaseCB::LoadSymbolExtras(const TSymbolRec& rec, TSymbolExtras& extras) {
  extras = TSymbolExtras();
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    TCBTable* t = dm ? dm->LocateSymbolRow(rec) : nullptr;
    if (!t) return;
    extras.RootSymbol = Text(*t, "ROOT_SYM");
    extras.AbbDesc = Text(*t, "ABB_DESC");
    extras.ShortDesc = Text(*t, "SHORT_DESC");
    extras.Multiplier = Integer(*t, "MULTIPLIER");
    extras.ExpiryDate = t->FieldByName("EXP_DATE").AsDateTime();
    extras.ExerciseType = Text(*t, "EXER_TYPE");
    extras.FirstActive = t->FieldByName("FIRST_ACT").AsDateTime();
    extras.LastActive = t->FieldByName("LAST_ACT").AsDateTime();
    extras.Strike = t->FieldByName("STRIKE").AsFloat();
  });
}

void TSymbolsDatabaseCB::GetPointInfo(const TSymbolRec& rec, double& pointSize, double& pointValue,
                                      std::string& currency) {
  pointSize = pointValue = 1;
  currency = KelvarnSettings()->BaseCurrency();
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) dm->GetPointInfo(rec, pointSize, pointValue, currency);
  });
}

// ---------------------------------------------------------------------------
// Symbol search

bool TSymbolsDatabaseCB::SearchSymbols(TSymbolListEx& list, std::uint8_t mode, bool bySymbol, bool includeExpired,
                                       const std::string& searchText, const std::string& instrument,
                                       const std::string& country, const std::string& exchange, std::int32_t maxCount) {
  TSymbolsLock lock(Lock());
  list.Clear();
  TdmSymbolsCB* dm = nullptr;
  Guarded([&] { dm = OpenModule(); });
  if (!dm) return false;

  std::string kind;
  Guarded([&] {
    if (IsAll(instrument) || !MainDatabase) return;
    TInstDataList* kinds = MainDatabase->InstDataList();
    int i = kinds->IndexOfPlural(instrument);
    if (i < 0) i = kinds->IndexOfInstrument(instrument);
    if (i >= 0) kind = kinds->GetInstData(i)->Instrument;
  });

  if (bySymbol && (mode == 1 || mode == 2)) {
    bool found = false;
    Guarded([&] {
      found = dm->SearchSymbols(list, mode, includeExpired, UpperCase(searchText), kind, country, exchange, maxCount);
    });
    return found;
  }

  try {
    std::vector<std::string> conditions;
    const char* column = bySymbol ? "SYMBOL_ID" : "DESC";
    if (!searchText.empty()) {
      std::string text = UpperCase(searchText);
      const int width = dm->cbtblSymbols.FieldByName(column).Width();
      if (static_cast<int>(text.size()) > width) text.resize(static_cast<std::size_t>(width));
      conditions.push_back("(" + platform::QuoteExprText(text) + ")$UPPER(" + column + ")");
    }
    if (!kind.empty()) conditions.push_back("INSTRUMENT=" + platform::QuoteExprText(kind));
    if (!IsAll(exchange)) conditions.push_back("EXCH_CODE=" + platform::QuoteExprText(exchange));
    if (!includeExpired)
      conditions.push_back("((DTOS(EXP_DATE)>='" + platform::DtosText(SymbolsToday()) + "') .OR. (DTOS(EXP_DATE)='" +
                           platform::DtosText(0) + "'))");
    std::string expression;
    for (const std::string& c : conditions) expression += (expression.empty() ? "" : " .AND. ") + c;

    const TSearchWalk walk{mode, bySymbol, UpperCase(searchText), kind, country, exchange, maxCount};
    if (walk.Run(dm->cbtblSymbols, expression, list)) {
      FilterOff(dm->cbtblSymbols);
      walk.Run(dm->cbtblRemoteSymbols, expression, list);
    }
  } catch (const Exception&) {
  }
  FilterOff(dm->cbtblSymbols);
  FilterOff(dm->cbtblRemoteSymbols);
  return list.Count() > 0;
}

void TSymbolsDatabaseCB::FindSymbolsByText(TSymbolList& list, const std::string& code, TInstrumentKinds kinds) {
  list.Clear();
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) dm->FindSymbolsByCode(list, code, kinds);
  });
}

// ---------------------------------------------------------------------------
// Exchanges

TClientExchangeList* TSymbolsDatabaseCB::GetExchanges() {
  TSymbolsLock lock(Lock());
  std::unique_ptr<TClientExchangeList>& cell = ExchangeCell();
  if (!cell) {
    // Stored before it is loaded, so a call made while loading sees the same list.
    cell = std::make_unique<TClientExchangeList>();
    cell->Load(0);
  }
  return cell.get();
}

void TSymbolsDatabaseCB::ReloadExchanges() {
  TSymbolsLock lock(Lock());
  std::unique_ptr<TClientExchangeList>& cell = ExchangeCell();
  if (!cell) return;
  cell->Clear();
  cell->Load(0);
}

void TSymbolsDatabaseCB::LoadExchanges(TClientExchangeList& list, std::int32_t exchangeType) {
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    TCBTable& t = dm->cbtblExchanges;
    if (!t.Active()) t.Open();
    t.SetFilter("TYPE=" + std::to_string(exchangeType));
    t.SetFiltered(true);
    list.Clear();
    std::vector<std::unique_ptr<TExchange>> items;
    for (t.First(); !t.Eof(); t.Next()) {
      std::unique_ptr<TExchange> e = list.NewItem();
      e->ID = Integer(t, "ID");
      e->Code = Text(t, "CODE");
      e->Name = Text(t, "NAME");
      e->MivoCode = Text(t, "MIVOCODE");
      e->ShortCode = Text(t, "SHORTCODE");
      e->SetTimeZone(Text(t, "TIMEZONE"));
      e->IVMargin = t.FieldByName("IVMARGIN").AsFloat();
      e->Country = Text(t, "COUNTRY");
      e->ClassType = Text(t, "CLASS_TYPE");
      e->Currency = Text(t, "CURRENCY");
      e->Use = t.FieldByName("USE").AsBoolean();
      e->Instrument = Text(t, "INSTRUMENT");
      e->MappingsUpdated = DayNumber(t.FieldByName("MAP_UPD").AsDateTime());
      e->DataProvider = DataProviderFromStored(Text(t, "DATA_PRO"));
      items.push_back(std::move(e));
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return CompareText(a->Code, b->Code) < 0; });
    for (auto& e : items) list.Add(std::move(e));
  });
}

void TSymbolsDatabaseCB::SaveExchanges(TClientExchangeList& list) {
  TSymbolsLock lock(Lock());
  TdmSymbolsCB* dm = nullptr;
  Guarded([&] { dm = OpenModule(); });
  if (!dm) return;
  TCBTable& t = dm->cbtblExchanges;
  try {
    if (!t.Active()) t.Open();
    t.SetFiltered(false);
    t.First();
    if (!SameText(t.Tag(), "CODE")) t.SetTag("CODE");
    for (int i = 0; i < list.Count(); ++i) {
      const TExchange* e = list.GetItem(i);
      if (!t.Seek(e->Code) || !SameText(Text(t, "CODE"), e->Code)) continue;
      t.Edit();
      t.FieldByName("CODE").SetAsString(e->Code);
      t.FieldByName("MIVOCODE").SetAsString(e->MivoCode);
      t.FieldByName("SHORTCODE").SetAsString(e->ShortCode);
      t.FieldByName("TIMEZONE").SetAsString(e->TimeZone);
      t.FieldByName("IVMARGIN").SetAsFloat(e->IVMargin);
      t.FieldByName("COUNTRY").SetAsString(e->Country);
      t.FieldByName("USE").SetAsBoolean(e->Use);
      t.FieldByName("CLASS_TYPE").SetAsString(e->ClassType);
      t.FieldByName("DATA_PRO").SetAsString(DataProviderToStored(e->DataProvider));
      t.FieldByName("MAP_UPD").SetAsDateTime(e->MappingsUpdated);
      t.Post();
    }
  } catch (const Exception&) {
    try {
      if (t.State() != platform::dbsBrowse) t.Cancel();
    } catch (...) {
    }
  }
}

bool TSymbolsDatabaseCB::AddExchange(const std::string& code, const std::string& country, const std::string& name) {
  TSymbolsLock lock(Lock());
  TdmSymbolsCB* dm = dmSymbolsCB;
  return dm && dm->AddExchange(code, country, name);
}

void TSymbolsDatabaseCB::GetExchangeCodeByName(const std::string& name, std::string& code) {
  code.clear();
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) code = dm->ExchangeCodeByName(name);
  });
}

void TSymbolsDatabaseCB::GetExchangeName(const std::string& code, std::string& name) {
  name = kNotAvailable;
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) name = dm->ExchangeName(code);
  });
}

void TSymbolsDatabaseCB::FillExchangeCombo(TItemList& combo, bool withAll) {
  Guarded([&] { FillExchangeItems(combo, withAll); });
}

void TSymbolsDatabaseCB::FillExchangeComboEx(TItemList& combo, bool withAll) {
  Guarded([&] { FillExchangeItems(combo, withAll); });
}

void TSymbolsDatabaseCB::FillScannableStockMarkets(TItemList& combo) {
  combo.Clear();
  const TScanableCombinationsSource& source = CombinationsStore();
  if (!source) return;
  for (const std::string& line : source()) {
    const std::vector<std::string> items = CommaItems(line);
    if (items.size() < 2 || items[1].empty() || InstrumentTypeFromText(items[0]) != itStock) continue;
    if (combo.IndexOf(items[1]) >= 0) continue;
    // The box keeps its items sorted.
    auto at = std::find_if(combo.Items.begin(), combo.Items.end(),
                           [&](const TItemEntry& e) { return CompareText(e.Text, items[1]) > 0; });
    combo.Insert(static_cast<int>(at - combo.Items.begin()), items[1]);
  }
}

// ---------------------------------------------------------------------------
// Countries

void TSymbolsDatabaseCB::LoadCountries(TCountryList& list) {
  list.Clear();
  Guarded([&] {
    TdmSymbolsCB* dm = OpenModule();
    if (!dm) return;
    TCBTable& t = dm->cbtblCountry;
    t.Open();
    t.SetFiltered(false);
    for (t.First(); !t.Eof(); t.Next()) {
      auto c = std::make_unique<TCountry>();
      c->ID = Integer(t, "ID");
      c->Code = Text(t, "CODE");
      c->Description = Text(t, "DESC");
      list.Add(std::move(c));
    }
    t.Close();
  });
}

void TSymbolsDatabaseCB::AddCountry(std::int32_t id, const std::string& code, const std::string& description) {
  TSymbolsLock lock(Lock());
  if (GetCountries()->IndexOfCode(code) >= 0) return;
  TdmSymbolsCB* dm = OpenModule();
  if (!dm) return;
  TCBTable& t = dm->cbtblCountry;
  try {
    t.Open();
    t.Append();
    t.FieldByName("ID").SetAsInteger(id);
    t.FieldByName("CODE").SetAsString(code);
    t.FieldByName("DESC").SetAsString(description);
    t.Post();
    t.Close();
  } catch (...) {
    try {
      if (t.Active()) {
        if (t.State() != platform::dbsBrowse) t.Cancel();
        t.Close();
      }
    } catch (...) {
    }
    throw;
  }
  LoadCountries(*GetCountries());
}

// ---------------------------------------------------------------------------
// Currencies

void TSymbolsDatabaseCB::OpenCurrencies() {
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) dm->OpenCurrencies();
  });
}

void TSymbolsDatabaseCB::CloseCurrencies() {
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) dm->CloseCurrencies();
  });
}

void TSymbolsDatabaseCB::GetCurrency(const std::string& code, std::string& description, std::string& character) {
  description.clear();
  character.clear();
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) dm->GetCurrencyInfo(code, description, character);
  });
}

void TSymbolsDatabaseCB::GetCurrencyByDescription(const std::string& description, std::string& code,
                                                  std::string& character) {
  code.clear();
  character.clear();
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) dm->GetCurrencyByDescription(description, code, character);
  });
}

void TSymbolsDatabaseCB::GetForexSymbol(const std::string& code, std::string& forexSymbol) {
  forexSymbol.clear();
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) forexSymbol = dm->GetForexSymbol(code);
  });
}

void TSymbolsDatabaseCB::GetCurrencyOfForexSymbol(const std::string& forexSymbol, std::string& code) {
  code.clear();
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) code = dm->GetCurrencyOfForexSymbol(forexSymbol);
  });
}

void TSymbolsDatabaseCB::FillCurrencyDescriptions(TItemList& combo) {
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) dm->AddCurrencyDescriptions(combo);
  });
}

void TSymbolsDatabaseCB::FillCurrencyCombo(TItemList& combo) {
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) dm->FillCurrencyComboBox(combo);
  });
}

void TSymbolsDatabaseCB::FillCurrencyComboEx(TItemList& combo) {
  Guarded([&] {
    if (TdmSymbolsCB* dm = OpenModule()) dm->FillCurrencyCombo(combo);
  });
}

}  // namespace mivo
