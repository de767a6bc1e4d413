#include "database/MainDataModule.h"

#include <algorithm>
#include <mutex>

#include "base/Formatting.h"
#include "platform/FileLookup.h"
#include "platform/Folders.h"
#include "platform/SystemUtils.h"
#include "database/MivoDatabaseTables.h"
#include "database/MivoDatabaseUtil.h"

namespace fs = std::filesystem;

namespace mivo {

using platform::TDbfTable;

TdmMain* dmMain = nullptr;

namespace {

fs::path& ProgramFolderSetting() {
  static fs::path folder;
  return folder;
}

TSymbolsDataLink& LinkStore() {
  static TSymbolsDataLink link;
  return link;
}

TMainNotifyHandler& NotifyHandlerStore() {
  static TMainNotifyHandler handler;
  return handler;
}

constexpr int kSymbolIdWidth = 50;

}  // namespace

fs::path MainProgramFolder() {
  const fs::path& set = ProgramFolderSetting();
  // The user's data folder: a rebuilt or moved program folder keeps no tables.
  return set.empty() ? platform::DataFolder() : set;
}

void SetMainProgramFolder(fs::path folder) { ProgramFolderSetting() = std::move(folder); }

const TSymbolsDataLink& SymbolsDataLink() { return LinkStore(); }
void SetSymbolsDataLink(TSymbolsDataLink link) { LinkStore() = std::move(link); }

TMainNotifyHandler SetMainNotifyHandler(TMainNotifyHandler handler) {
  TMainNotifyHandler previous = std::move(NotifyHandlerStore());
  NotifyHandlerStore() = std::move(handler);
  return previous;
}

// ---------------------------------------------------------------------------
// Engine database and table components

TOpenedHere::TOpenedHere(TCBTable& table) : table_(table), opened_(!table.Active()) {
  if (opened_) table_.Open();
}

TOpenedHere::~TOpenedHere() {
  if (!opened_) return;
  try {
    table_.Close();
  } catch (...) {
  }
}

TCBDatabase::TCBDatabase(TCBGlobals& globals, TCBEngine& engine, int schemaKind)
    : globals_(globals), engine_(engine), schemaKind_(schemaKind) {}

TCBTable* TCBDatabase::FindOpenTable(const std::string& tableName) const {
  for (TCBTable* t : open_)
    if (t->Active() && platform::SameTextIgnoringCase(t->TableName(), tableName)) return t;
  return nullptr;
}

void TCBDatabase::CloseAll() {
  while (!open_.empty()) {
    TCBTable* last = open_.back();
    open_.pop_back();
    try {
      last->Close();
    } catch (...) {
    }
  }
}

void TCBDatabase::Opened(TCBTable* table) {
  Closed(table);
  open_.push_back(table);
}

void TCBDatabase::Closed(TCBTable* table) { open_.erase(std::remove(open_.begin(), open_.end(), table), open_.end()); }

TCBTable::TCBTable(TCBDatabase& database, std::string componentName, std::string tableName, bool exclusive)
    : database_(database),
      componentName_(std::move(componentName)),
      tableName_(std::move(tableName)),
      exclusive_(exclusive) {}

TCBTable::~TCBTable() { database_.Closed(this); }

void TCBTable::Open() {
  if (Active()) return;
  const fs::path folder = database_.DataPath;
  const TTableDefinition* definition = FindTableDefinition(database_.SchemaKind(), tableName_);
  if (definition && !TDbfTable::Exists(folder, tableName_)) {
    // The check creates the table with its default rows; should it fail, the
    // open below reports why.
    TMivoDatabaseUtil util(folder, TMivoDatabaseUtil::kVersion, database_.SchemaKind());
    util.CheckTable(*definition);
  }
  platform::TDbfOpenOptions options;
  options.Mode = exclusive_ ? platform::domExclusive : platform::domShared;
  options.ReadOnly = database_.Globals().DefaultReadOnly;
  if (definition)
    for (const TTagDefinition& tag : definition->Tags)
      options.Tags.push_back({std::string(tag.Name), std::string(tag.Expression), "", false, false});
  TDbfTable::Open(folder, tableName_, options);
  SetLockAttempts(database_.Engine().LockAttempts);
  SetShowDeleted(!database_.Globals().DeletedRecordsHidden);
  TDbfTable::SetAfterAppend(afterAppend_);
  TDbfTable::SetBeforePost(beforePost_);
  database_.Opened(this);
}

void TCBTable::Close() {
  database_.Closed(this);
  TDbfTable::Close();
}

void TCBTable::SetAfterAppend(THook hook) {
  afterAppend_ = std::move(hook);
  TDbfTable::SetAfterAppend(afterAppend_);
}

void TCBTable::SetBeforePost(THook hook) {
  beforePost_ = std::move(hook);
  TDbfTable::SetBeforePost(beforePost_);
}

// ---------------------------------------------------------------------------
// The data module

TdmMain::TdmMain(const fs::path& programFolder) : programFolder_(programFolder) {
  if (!dmMain) dmMain = this;
  InstallNumbering();
  SetDatabasePath(programFolder_ / "DB");
}

std::unique_ptr<TdmMain> TdmMain::CreateAt(const fs::path& folder, const fs::path& programFolder) {
  auto module = std::make_unique<TdmMain>(programFolder);
  module->SetDatabasePath(folder);
  return module;
}

TdmMain::~TdmMain() {
  for (TCBTable* t : {&cbtblInstruments, &cbtblUniqueNumbers}) {
    try {
      if (t->Active()) t->Close();
    } catch (...) {
    }
  }
  cbdbMain.CloseAll();
  if (dmMain == this) dmMain = nullptr;
}

std::vector<TCBTable*> TdmMain::Tables() {
  return {&cbtblAccounts,          &cbtblPortfolios,       &cbtblPortfolioTypes,
          &cbtblTransactions,      &cbtblTransactionLots,  &cbtblTrades,
          &cbtblBrokers,           &cbtblCrossRates,       &cbtblUniqueNumbers,
          &cbtblServers,           &cbtblInstruments,      &cbtblInstrumentFields,
          &cbtblFundamentalDataTypes, &cbtblTradingDiary,  &cbtblTradingPlans,
          &cbtblEntryPlans,        &cbtblLiquidationPlans, &cbtblSPTrades,
          &cbtblStops,             &cbtblStopTriggers,     &cbtblTargets,
          &cbtblGroups,            &cbtblWorldClockCity,   &cbtblWorldClockCountry,
          &cbtblWorldClockDaylightSaving};
}

// New rows take their identity the moment they are appended, before the
// caller fills the other fields.
void TdmMain::InstallNumbering() {
  const TNumbering numbering[] = {
      {&cbtblAccounts, "ACCOUNTS", "ID", false},
      {&cbtblPortfolios, "PORTS", "ID", false},
      {&cbtblTransactions, "TRANS", "TRANS_ID", true},
      {&cbtblTradingDiary, "TR_DIARY", "DIARY_ID", false},
      {&cbtblTradingPlans, "TRADPLAN", "TRADE_NO", false},
      {&cbtblEntryPlans, "ENTRPLAN", "ID", false},
      {&cbtblLiquidationPlans, "LIQUPLAN", "ID", false},
      {&cbtblSPTrades, "TRADE_NUMBER", "TRADE_NO", false},
      {&cbtblStops, "STOPS", "STOP_ID", false},
      {&cbtblStopTriggers, "STOPTRIG", "TRIGGER_ID", false},
  };
  for (const TNumbering& n : numbering) {
    const std::string counter = n.Counter;
    const std::string field = n.Field;
    const bool asInteger = n.AsInteger;
    n.Table->SetAfterAppend([this, counter, field, asInteger](TDbfTable& table) {
      const std::int32_t number = NextUniqueNumber(counter);
      if (asInteger)
        table.FieldByName(field).SetAsInteger(number);
      else
        table.FieldByName(field).SetAsFloat(number);
    });
  }
}

void TdmMain::SetDatabasePath(const fs::path& folder) {
  try {
    ClearReadOnlyFlags();
    cbdbMain.DataPath = folder;
    cbdbMain.DesignPath = folder;
    cbdbMain.IndexPath = folder;
  } catch (...) {
  }
}

void TdmMain::ClearReadOnlyFlags() {
  std::vector<std::string> files;
  try {
    platform::FindFiles((programFolder_ / "DB").string(), "*.*", false, files);
  } catch (...) {
    return;
  }
  for (const std::string& file : files) {
    std::error_code ec;
    if (!fs::exists(file, ec)) continue;
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ec);
  }
}

std::int32_t TdmMain::NextUniqueNumber(const std::string& name) {
  TCBTable& t = cbtblUniqueNumbers;
  if (!t.Active()) {
    t.Open();
    t.SetTag("TABLE_NAME");
  } else if (t.Tag().empty()) {
    t.SetTag("TABLE_NAME");
  }
  // The table is shared: hold it locked from reading the counter to writing
  // it back, so that no other handle draws the same number meanwhile.
  if (!t.LockTable()) throw platform::EDbfLocked("The unique number table UNIQUENO is locked by another user");
  struct TUnlock {
    TCBTable& table;
    ~TUnlock() {
      try {
        if (table.State() != platform::dbsBrowse) table.Cancel();
        table.UnlockTable();
      } catch (...) {
      }
    }
  } unlock{t};

  const std::string key = name.substr(0, std::min<std::size_t>(name.size(), 50));
  const bool found = t.Seek(key) && !t.Eof() && t.FieldByName("TABLE_NAME").AsString() == key;
  std::int32_t result;
  if (found) {
    result = static_cast<std::int32_t>(t.FieldByName("NEXT_NUM").AsLargeInt());
    t.Edit();
    t.FieldByName("NEXT_NUM").SetAsInteger(static_cast<std::int64_t>(result) + 1);
    t.Post();
  } else {
    t.Append();
    t.FieldByName("NEXT_NUM").SetAsInteger(2);
    t.FieldByName("TABLE_NAME").SetAsString(key);
    t.Post();
    result = 1;
  }
  return result;
}

std::string TdmMain::GetAccountName(std::int32_t accountId) {
  std::string result;
  try {
    TCBTable& t = cbtblAccounts;
    if (!t.Active()) t.Open();
    t.SetFiltered(false);
    for (t.First(); !t.Eof(); t.Next()) {
      if (t.FieldByName("ID").AsInteger() == accountId) {
        result = t.FieldByName("NAME").AsString();
        break;
      }
    }
  } catch (...) {
  }
  return result;
}

void TdmMain::GetPointInfo(const std::string& symbolCode, double& pointSize, double& pointValue,
                           std::string& currency) {
  if (SymbolsDataLink().GetPointInfo) SymbolsDataLink().GetPointInfo(symbolCode, pointSize, pointValue, currency);
}

bool TdmMain::FindTarget(const TSymbolRec& symbol) {
  TCBTable& t = cbtblTargets;
  if (!t.Active()) t.Open();
  if (!SameText(t.Tag(), "SYMBOL_ID")) t.SetTag("SYMBOL_ID");
  std::string key = UpperCase(symbol.Symbol);
  if (key.size() > kSymbolIdWidth) key.resize(kSymbolIdWidth);
  if (!t.Seek(key) || t.Eof()) return false;
  if (!SameText(t.FieldByName("SYMBOL_ID").AsString(), key)) return false;
  for (; !t.Eof() && SameText(t.FieldByName("SYMBOL_ID").AsString(), key); t.Next()) {
    if (SameText(t.FieldByName("EXCH_CODE").AsString(), symbol.Exchange) &&
        t.FieldByName("OCCURRENCE").AsInteger() == symbol.Occurrence)
      return true;
  }
  return false;
}

bool TdmMain::GetTarget(const TSymbolRec& symbol, TDateTime& startDate, TDateTime& endDate, double& startValue,
                        double& endValue) {
  TOpenedHere open(cbtblTargets);
  if (!FindTarget(symbol)) return false;
  TCBTable& t = cbtblTargets;
  startDate = t.FieldByName("START_DATE").AsDateTime();
  endDate = t.FieldByName("END_DATE").AsDateTime();
  startValue = t.FieldByName("START_VAL").AsFloat();
  endValue = t.FieldByName("END_VAL").AsFloat();
  return true;
}

bool TdmMain::SetTarget(const TSymbolRec& symbol, TDateTime startDate, TDateTime endDate, double startValue,
                        double endValue) {
  TCBTable& t = cbtblTargets;
  {
    TOpenedHere open(t);
    if (!SameText(t.Tag(), "SYMBOL_ID")) t.SetTag("SYMBOL_ID");
    if (FindTarget(symbol)) {
      const TDateTime today = Today();
      if (startDate == today && endDate == today && startValue == 0 && endValue == 0) {
        t.Delete();
        t.Close();
        return true;
      }
      t.Edit();
    } else {
      t.Append();
      t.FieldByName("SYMBOL_ID").SetAsString(symbol.Symbol);
      t.FieldByName("EXCH_CODE").SetAsString(symbol.Exchange);
      t.FieldByName("OCCURRENCE").SetAsInteger(symbol.Occurrence);
      t.FieldByName("TYPE").SetAsInteger(1);
    }
    try {
      t.FieldByName("START_DATE").SetAsDateTime(startDate);
      t.FieldByName("START_VAL").SetAsFloat(startValue);
      t.FieldByName("END_DATE").SetAsDateTime(endDate);
      t.FieldByName("END_VAL").SetAsFloat(endValue);
      t.Post();
    } catch (...) {
      t.Cancel();
      throw;
    }
  }
  if (NotifyHandlerStore()) NotifyHandlerStore()(kNotifyTargetChanged, SymbolRecToShortKey(symbol));
  return true;
}

bool TdmMain::DeleteTarget(const TSymbolRec& symbol) {
  TCBTable& t = cbtblTargets;
  if (!t.Active()) t.Open();
  if (!SameText(t.Tag(), "SYMBOL_ID")) t.SetTag("SYMBOL_ID");
  if (FindTarget(symbol)) {
    t.Delete();
    t.Close();
  }
  return true;
}

void TdmMain::cbtblWorldClockCountryLocate(TCBTable& table, const std::string& keyFields,
                                           const std::string& keyValues, bool& found) {
  found = false;
  if (keyFields != "ID") return;
  std::int64_t key = 0;
  if (!TryStrToInt(Trim(keyValues), key)) return;
  for (table.First(); !table.Eof(); table.Next()) {
    if (table.FieldByName("ID").AsInteger() == key) {
      found = true;
      return;
    }
  }
}

std::string TdmMain::WorldClockCityCountry() {
  TCBTable& city = cbtblWorldClockCity;
  if (!city.Active() || city.Eof() || city.RecNo() == 0) return std::string();
  TCBTable& country = cbtblWorldClockCountry;
  if (!country.Active()) country.Open();
  bool found = false;
  cbtblWorldClockCountryLocate(country, "ID", city.FieldByName("IDCOUNTRY").AsString(), found);
  return found ? country.FieldByName("NAME").AsString() : std::string();
}

}  // namespace mivo
