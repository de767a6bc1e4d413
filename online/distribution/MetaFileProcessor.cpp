#include "online/distribution/MetaFileProcessor.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <iterator>
#include <sstream>
#include <string_view>
#include <utility>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "base/MainThreadDispatcher.h"
#include "core/GeneralUtils.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "database/ServerRows.h"
#include "database/SymbolsCBHelpers.h"
#include "database/SymbolsDataModule.h"
#include "database/SymbolsDatabaseUnit.h"
#include "platform/dbase/DbfTable.h"
#include "settings/MIVOKelvarnGlobal.h"

namespace mivo {

using symbols_cb::TSymbolsLock;

namespace {

TDistributionServices& Services() {
  static TDistributionServices services;
  return services;
}

// The default database exists; otherwise the user is told and false.
bool DefaultDatabaseReady() {
  if (TGlobalFunctions::HasDefaultDatabase()) return true;
  MessageDlg(kNoDefaultDatabaseText, mtInformation, {mbOK});
  return false;
}

// The symbols data module with its everyday tables open, or nullptr (the
// user told when there is no default database).
TdmSymbolsCB* SymbolsOfDefaultDatabase() {
  if (!DefaultDatabaseReady()) return nullptr;
  return dmSymbolsCB && dmSymbolsCB->EnsureOpen() ? dmSymbolsCB : nullptr;
}

void Reopen(TCBTable& t) {
  t.Close();
  t.Open();
}

// After a rebuild: the symbols tables (with their ReindexTable kinds) reopened
// and re-indexed, then the symbol tree's cache cleared.
void RefreshSymbolTables(std::initializer_list<std::pair<TCBTable TdmSymbolsCB::*, int>> tables) {
  if (TdmSymbolsCB* dm = dmSymbolsCB) {
    TSymbolsLock lock(TSymbolsDatabaseCB::Lock());
    for (const auto& [table, kind] : tables) {
      Reopen(dm->*table);
      dm->ReindexTable(kind);
    }
  }
  if (Services().ClearSymbolTreeCache) Services().ClearSymbolTreeCache();
}

// Fields 0..count of the record: entry k is field k, entry 0 empty (the form
// the symbols database parses).
std::vector<std::string> Items(const TCSVInputFilter& reader, int count) {
  std::vector<std::string> items(static_cast<std::size_t>(count) + 1);
  for (int k = 1; k <= count; ++k) items[static_cast<std::size_t>(k)] = reader.GetField(k);
  return items;
}

}  // namespace

TDistributionServices SetDistributionServices(TDistributionServices services) {
  return std::exchange(Services(), std::move(services));
}

const TDistributionServices& DistributionServices() { return Services(); }

// ---------------------------------------------------------------------------
// "ExchangeList1"

TExchangeListFileProcessor::~TExchangeListFileProcessor() {
  if (table_ && openedHere_) {
    try {
      table_->Close();
    } catch (const std::exception&) {
    }
  }
}

bool TExchangeListFileProcessor::Prepare() {
  TdmSymbolsCB* dm = SymbolsOfDefaultDatabase();
  if (!dm) return false;
  table_ = &dm->cbtblExchanges;
  if (!table_->Active()) {
    table_->Open();
    openedHere_ = true;
  }
  table_->SetFiltered(false);
  return table_->Active();
}

bool TExchangeListFileProcessor::ProcessRecord(TCSVInputFilter& reader) {
  if (!table_) return false;
  TSymbolsLock lock(TSymbolsDatabaseCB::Lock());
  TCBTable& t = *table_;
  try {
    // Every conversion before the row is touched, so a bad record leaves none half written.
    const std::int64_t id = StrToInt(reader.GetField(1));
    const std::int64_t type = StrToInt(reader.GetField(2));
    const std::int64_t margin = StrToInt(reader.GetField(3));
    const std::string code = reader.GetField(6);
    bool found = false;
    for (t.First(); !t.Eof(); t.Next())
      if (t.FieldByName("ID").AsLargeInt() == id) {
        found = true;
        break;
      }
    if (found) {
      t.Edit();
    } else {
      t.Append();
      std::string provider = reader.GetField(10);
      if (UpperCase(provider).rfind("DP", 0) == 0) provider.erase(0, 2);
      t.FieldByName("DATA_PRO").SetAsString(provider);
      t.FieldByName("USE").SetAsBoolean(true);
    }
    t.FieldByName("ID").SetAsInteger(id);
    t.FieldByName("TYPE").SetAsInteger(type);
    t.FieldByName("IVMARGIN").SetAsInteger(margin);
    t.FieldByName("SHORTCODE").SetAsString(reader.GetField(4));
    t.FieldByName("CODE").SetAsString(code);
    t.FieldByName("MIVOCODE").SetAsString(code);
    t.FieldByName("COUNTRY").SetAsString(reader.GetField(7));
    t.FieldByName("NAME").SetAsString(reader.GetField(8));
    t.FieldByName("TIMEZONE").SetAsString(reader.GetField(9));
    if (reader.GetFieldCount() > 11) t.FieldByName("INSTRUMENT").SetAsString(reader.GetField(11));
    t.Post();
    ShowSecurity("Server " + code);
    return true;
  } catch (const std::exception&) {
    symbols_cb::CancelPending(t);
    return false;
  }
}

bool TExchangeListFileProcessor::Finish() {
  if (!table_) return false;
  {
    TSymbolsLock lock(TSymbolsDatabaseCB::Lock());
    table_->Pack();
    Reopen(*table_);
  }
  // The cached exchange list follows the table.
  if (SymbolsDatabase) SymbolsDatabase->ReloadExchanges();
  return true;
}

// ---------------------------------------------------------------------------
// Files that replace a table's rows

TTableReplacingFileProcessor::TTableReplacingFileProcessor(std::vector<TColumn> columns, std::string damaged,
                                                           bool symbolsTable, bool wholeFile)
    : columns_(std::move(columns)),
      damagedText_(std::move(damaged)),
      symbolsTable_(symbolsTable),
      wholeFile_(wholeFile) {
  for (const TColumn& c : columns_) fields_ = std::max(fields_, c.Field);
}

bool TTableReplacingFileProcessor::Process(std::istream& stream, const bool& Cancel, const TProcessPump& Pump) {
  // The records the document holds, so that a reader stopping early (at an
  // empty line, say) is not taken for the end of the file.
  std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  std::vector<std::string_view> lines;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + from, end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    from = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  expected_ = static_cast<int>(lines.size()) - 1;
  std::istringstream whole(text);
  return TMetaFileProcessor::Process(whole, Cancel, Pump);
}

bool TTableReplacingFileProcessor::Prepare() {
  rows_.clear();
  damage_.clear();
  damageReason_.clear();
  table_ = OpenTable();
  return table_ && table_->Active();
}

void TTableReplacingFileProcessor::Damaged(const std::string& line, const std::string& why) {
  if (!damageReason_.empty()) return;
  damage_ = line;
  damageReason_ = why;
}

bool TTableReplacingFileProcessor::ProcessRecord(TCSVInputFilter& reader) {
  ShowRecord(reader);
  if (reader.GetFieldCount() < fields_) {
    if (wholeFile_) Damaged(reader.CurrentLine(), "the record has fewer than " + std::to_string(fields_) + " fields");
    return false;
  }
  TRow row{reader.CurrentLine(), {}};
  for (const TColumn& c : columns_) {
    std::string value = reader.GetField(c.Field);
    if (c.Kind == ckInteger) {
      std::int64_t n = 0;
      if (!TryStrToInt(Trim(value), n)) {
        if (wholeFile_) Damaged(row.Line, std::string("the ") + c.Name + " is not a whole number");
        return false;
      }
      value = std::to_string(n);
    }
    row.Values.push_back(std::move(value));
  }
  rows_.push_back(std::move(row));
  return true;
}

bool TTableReplacingFileProcessor::WriteRow(platform::TDbfTable& t, const TRow& row) const {
  t.Append();
  try {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      const TColumn& c = columns_[i];
      if (c.Kind == ckBoolean) t.FieldByName(c.Name).SetAsBoolean(TextToBoolean(row.Values[i]));
      else t.FieldByName(c.Name).SetAsString(row.Values[i]);
    }
    CompleteRow(t);
  } catch (const platform::EDbfError&) {
    if (wholeFile_) throw;
    symbols_cb::CancelPending(t);
    return false;
  }
  t.Post();
  return true;
}

// A record the table refuses is reported with the record; the table stays as
// it was. A refusal of the table itself (another handle on it) reaches the
// caller.
void TTableReplacingFileProcessor::ReplaceRows(TCBTable& t) {
  std::size_t current = rows_.size();  // the record being written, none between
  try {
    symbols_cb::ReplaceRows(
        t, [this](TCBTable& row) { return Keeps(row); }, rows_.size(),
        [&](platform::TDbfTable& target, std::size_t i) {
          current = i;
          WriteRow(target, rows_[i]);
          current = rows_.size();
        });
  } catch (const std::exception& e) {
    if (current >= rows_.size()) throw;
    Damaged(rows_[current].Line, e.what());
    return;
  }
  Reopen(t);
}

bool TTableReplacingFileProcessor::Finish() {
  if (expected_ < 0) Damaged("", "the file has no header line");
  else if (RecordCount < expected_)
    Damaged("", "the file ends at an empty line before its record " + std::to_string(RecordCount + 1));
  if (damageReason_.empty()) {
    std::unique_lock<std::recursive_mutex> lock;
    if (symbolsTable_) lock = std::unique_lock<std::recursive_mutex>(TSymbolsDatabaseCB::Lock());
    ReplaceRows(*table_);
  }
  if (!damageReason_.empty()) {
    LogError({damagedText_, damage_, damageReason_});
    return false;
  }
  Replaced();
  return true;
}

// ---------------------------------------------------------------------------
// "ServerList"

TServerListFileProcessor::TServerListFileProcessor()
    : TTableReplacingFileProcessor({{"ORDER", 1, ckInteger}, {"ADDRESS", 2, ckText}, {"DESC", 3, ckText}},
                                   "Damaged server list, the servers are kept", false, true) {}

TCBTable* TServerListFileProcessor::OpenTable() {
  if (!dmMain) return nullptr;
  dmMain->cbtblServers.Open();
  return &dmMain->cbtblServers;
}

void TServerListFileProcessor::ShowRecord(TCSVInputFilter& reader) { ShowSecurity("Server " + reader.GetField(1)); }

void TServerListFileProcessor::Replaced() {
  // The readers of the rows follow on the main thread, once this file has
  // let go of the table.
  TMainThreadDispatcher::Instance().Post([] { ServersChanged(); });
}

// ---------------------------------------------------------------------------
// "Classifications"

TClassificationFileProcessor::TClassificationFileProcessor()
    : TTableReplacingFileProcessor({{"ORDER", 1, ckInteger},
                                    {"CLASS_ID", 2, ckInteger},
                                    {"CLASS_TYPE", 3, ckText},
                                    {"CLASS_CODE", 4, ckText},
                                    {"FIELD_DESC", 5, ckText},
                                    {"FIELD_DATA", 6, ckText}},
                                   "Damaged classifications file, the classifications are kept", true, false) {}

TCBTable* TClassificationFileProcessor::OpenTable() {
  TdmSymbolsCB* dm = SymbolsOfDefaultDatabase();
  if (!dm) return nullptr;
  TSymbolsLock lock(TSymbolsDatabaseCB::Lock());
  symbols_cb::OpenTable(dm->cbtblClassify);
  return &dm->cbtblClassify;
}

bool TClassificationFileProcessor::Keeps(TCBTable& row) const {
  return symbols_cb::Integer(row, "CLASS_ID") <= 0;
}

void TClassificationFileProcessor::Replaced() { RefreshSymbolTables({{&TdmSymbolsCB::cbtblClassify, 1}}); }

// ---------------------------------------------------------------------------
// "CrossRatesData"

bool TCrossRatesDataFileProcessor::Prepare() {
  if (!dmMain) return false;
  TCBTable& t = dmMain->cbtblCrossRates;
  t.Open();
  t.SetFiltered(false);
  t.SetTag("CROSS");
  return true;
}

bool TCrossRatesDataFileProcessor::ProcessRecord(TCSVInputFilter& reader) {
  const std::string base = reader.GetField(1), cross = reader.GetField(2), date = reader.GetField(3);
  ShowSecurity(base + "/" + cross);
  ShowDate(date);
  const std::string rate = reader.GetField(4);
  if (!IsNumericText(rate) || !MainDatabase) return false;
  try {
    MainDatabase->SetCrossRate(base, cross, YYYYMMDDToDate(date, true), StrToFloat(rate));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// ---------------------------------------------------------------------------
// "FuturesRoot1"

namespace {

std::vector<TTableReplacingFileProcessor::TColumn> FuturesRootColumns() {
  using P = TTableReplacingFileProcessor;
  static const char* const texts[] = {"ROOTSYMBOL", "DESC",       "EXCHANGE",  "CLASS",      "GROUP",     "MINFLUC",
                                      "VALMINFLUC", "CURMINFLUC", "UNITS",     "EXPCALC",    "MTH_OFFSET",
                                      "OCCURENCE",  "DAYOFWEEK",  "DAYOFMONTH", "BUSDAYOFF", "DAYOFF"};
  static const char* const months[] = {"MONTH1", "MONTH2", "MONTH3",  "MONTH4",  "MONTH5",  "MONTH6",
                                       "MONTH7", "MONTH8", "MONTH9", "MONTH10", "MONTH11", "MONTH12"};
  std::vector<P::TColumn> columns;
  for (int i = 0; i < 16; ++i) columns.push_back({texts[i], i + 1, P::ckText});
  for (int m = 0; m < 12; ++m) columns.push_back({months[m], 17 + m, P::ckBoolean});
  columns.push_back({"OPTION_EXP", 29, P::ckText});
  return columns;
}

}  // namespace

TFuturesRootFileProcessor::TFuturesRootFileProcessor()
    : TTableReplacingFileProcessor(FuturesRootColumns(), "Damaged futures roots file, the futures roots are kept",
                                   true, false) {}

TCBTable* TFuturesRootFileProcessor::OpenTable() {
  TdmSymbolsCB* dm = SymbolsOfDefaultDatabase();
  if (!dm) return nullptr;
  TSymbolsLock lock(TSymbolsDatabaseCB::Lock());
  symbols_cb::OpenTable(dm->cbtblFuturesRoot);
  return &dm->cbtblFuturesRoot;
}

void TFuturesRootFileProcessor::ShowRecord(TCSVInputFilter& reader) { ShowSecurity(reader.GetField(1)); }

void TFuturesRootFileProcessor::CompleteRow(platform::TDbfTable& t) const { t.FieldByName("OCCURRENCE").SetAsInteger(1); }

void TFuturesRootFileProcessor::Replaced() { RefreshSymbolTables({{&TdmSymbolsCB::cbtblFuturesRoot, 4}}); }

// ---------------------------------------------------------------------------
// "MasterSymbol"

bool TMasterSymbolFileProcessor::Prepare() {
  TdmSymbolsCB* dm = SymbolsOfDefaultDatabase();
  if (!dm) return false;
  TSymbolsLock lock(TSymbolsDatabaseCB::Lock());
  TCBTable& t = dm->cbtblSymbols;
  t.Open();
  t.SetFiltered(false);
  t.SetTag("SYMBOL_ID");
  return true;
}

bool TMasterSymbolFileProcessor::ProcessRecord(TCSVInputFilter& reader) {
  if (!SymbolsDatabase) return false;
  std::vector<std::string> items = Items(reader, 22);
  // An option's occurrence comes from its expiry date, whatever field 9 holds.
  if (InstrumentTypeFromText(items[4]) == itOption) items[9] = "0";
  std::string symbol, description;
  try {
    if (!SymbolsDatabase->ImportSymbolRow(items, symbol, description)) return false;
  } catch (const std::exception&) {
    return false;
  }
  ShowSecurity(items[1]);
  return true;
}

bool TMasterSymbolFileProcessor::Finish() {
  RefreshSymbolTables({{&TdmSymbolsCB::cbtblSymbols, 3}, {&TdmSymbolsCB::cbtblRemoteSymbols, 6}});
  if (SymbolsDatabase) SymbolsDatabase->RebuildStockClasses();
  return true;
}

// ---------------------------------------------------------------------------
// "FundamentalDataFile"

bool TFundamentalDataFileProcessor::Prepare() {
  if (!DefaultDatabaseReady()) return false;
  const std::filesystem::path folder =
      std::filesystem::path(TGlobalFunctions::CurrentDefaultDatabase()->Location) / "Fundamental";
  std::filesystem::create_directories(folder);
  if (Services().FundamentalStore) Services().FundamentalStore->SetFolder(folder);
  return true;
}

bool TFundamentalDataFileProcessor::ProcessRecord(TCSVInputFilter& reader) {
  const std::string symbol = reader.GetField(1), date = reader.GetField(2);
  ShowSecurity(symbol);
  ShowDate(date);
  const std::string code = reader.GetField(3), third = reader.GetField(6);
  if (!IsNumericText(code) || !IsNumericText(third)) return false;
  try {
    const std::int64_t valueCode = StrToInt(code);
    if (valueCode >= -100 && valueCode <= -1) return false;
    const double value = StrToFloat(reader.GetField(4));
    const bool flag = TextToBoolean(reader.GetField(5));
    const auto thirdValue = static_cast<std::int64_t>(std::nearbyint(StrToFloat(third)));
    if (!Services().FundamentalStore) return false;
    Services().FundamentalStore->StoreValue(symbol, static_cast<std::int32_t>(valueCode),
                                            YYYYMMDDToDate(date, true), value, flag, thirdValue);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TFundamentalDataFileProcessor::Finish() {
  if (Services().FundamentalStore) Services().FundamentalStore->SaveChanged();
  return true;
}

// ---------------------------------------------------------------------------
// "FundamentalIntDataFile2"

TFundamentalRecordDef TFundamentalIntDataFileProcessor::MakeRow(const TCSVInputFilter& reader) const {
  TFundamentalRecordDef row;
  auto integer = [&](const char* name, int field) {
    row.Fields.push_back({name, StrToInt(reader.GetField(field)), fvtInteger});
  };
  try {
    const std::string type = reader.GetField(1);
    if (type == "1" && IsNumericText(reader.GetField(2)) && IsNumericText(reader.GetField(9))) {
      integer("ReportId", 2);
      integer("IssuerId", 3);
      integer("PeriodId", 4);
      integer("DataType", 5);
      integer("ReportTypeId", 6);
      integer("ReportItemId", 7);
      row.Fields.push_back({"TheValue", StrToFloat(reader.GetField(9)), fvtFloat});
      row.Fields.push_back({"TransactionType", UpperCase(reader.GetField(8)), fvtText});
      row.Fields.push_back({"DataDate", static_cast<double>(DataDate), fvtFloat});
      row.Kind = 3;
    } else if (type == "2" && IsNumericText(reader.GetField(2)) && IsNumericText(reader.GetField(4))) {
      integer("IssuerId", 2);
      integer("AnalysisId", 3);
      row.Fields.push_back({"DataDate", StrToFloat(reader.GetField(4)), fvtFloat});
      integer("Score", 5);
      integer("Rank", 6);
      row.Kind = 1;
    }
  } catch (const std::exception&) {
    return {};
  }
  if (row.Kind == 0) row.Fields.clear();
  return row;
}

bool TFundamentalIntDataFileProcessor::Process(std::istream& stream, const bool& Cancel, const TProcessPump& Pump) {
  Rows.clear();
  RecordCount = 0;
  if (!Prepare()) return false;
  TCSVInputFilter reader(stream);
  reader.SetDelimiters("|");
  const int lines = reader.GetLineCount();
  if (lines < 2) return false;
  // A last record without a line end counts as one line too; room for it.
  Rows.resize(static_cast<std::size_t>(lines - 1));
  BarRange(0, lines);
  stream.clear();
  stream.seekg(0);
  reader.Reset();
  BarPosition(0);
  ShowDate(kNotAvailable);
  reader.Next();  // the header
  std::size_t position = 0;
  const bool completed = ForEachRecord(reader, Cancel, Pump, [&](TCSVInputFilter& r) {
    if (position >= Rows.size()) Rows.resize(position + 1);
    Rows[position++] = MakeRow(r);
    BarStep();
    ++RecordCount;
  });
  if (!completed) return false;
  BarRange(0, 100);
  BarPosition(0);
  if (Services().FundamentalWriter) Services().FundamentalWriter->WriteRecords(Rows, ProgressBar);
  ShowDate(kNotAvailable);
  ShowSecurity(kNotAvailable);
  BarPosition(0);
  Finish();
  return true;
}

// ---------------------------------------------------------------------------

void RegisterMetaFileProcessors(TMetaFileProcessorRegistry& registry) {
  registry.Add("ExchangeList1", std::make_unique<TExchangeListFileProcessorAgent>());
  registry.Add("ServerList", std::make_unique<TServerListFileProcessorAgent>());
  registry.Add("FundamentalDataFile", std::make_unique<TFundamentalDataFileProcessorAgent>());
  registry.Add("Classifications", std::make_unique<TClassificationFileProcessorAgent>());
  registry.Add("CrossRatesData", std::make_unique<TCrossRatesDataFileProcessorAgent>());
  registry.Add("FuturesRoot1", std::make_unique<TFuturesRootFileProcessorAgent>());
  registry.Add("MasterSymbol", std::make_unique<TMasterSymbolFileProcessorAgent>());
  registry.Add("FundamentalIntDataFile2", std::make_unique<TFundamentalIntDataFileProcessorAgent>());
}

}  // namespace mivo
