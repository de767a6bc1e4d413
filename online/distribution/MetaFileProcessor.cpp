#include "online/distribution/MetaFileProcessor.h"

#include <cmath>
#include <iterator>
#include <sstream>
#include <string_view>
#include <utility>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "base/MainThreadDispatcher.h"
#include "base/TextCodec.h"
#include "core/GeneralUtils.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "database/ServerRows.h"
#include "database/SymbolsCBHelpers.h"
#include "database/SymbolsDataModule.h"
#include "database/SymbolsDatabaseUnit.h"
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
// "ServerList"

bool TServerListFileProcessor::Process(std::istream& stream, const bool& Cancel, const TProcessPump& Pump) {
  // The records the document holds, so that a reader stopping early (at an
  // empty line, say) is not taken for the end of the list.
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

bool TServerListFileProcessor::Prepare() {
  servers_.clear();
  damage_.clear();
  damageReason_.clear();
  if (!dmMain) return false;
  TCBTable& t = dmMain->cbtblServers;
  t.Open();
  if (!t.Active()) return false;
  orderWidth_ = t.FieldByName("ORDER").Width();
  addressWidth_ = t.FieldByName("ADDRESS").Width();
  descriptionWidth_ = t.FieldByName("DESC").Width();
  return true;
}

std::string TServerListFileProcessor::Refusal(TCSVInputFilter& reader, TServer& server) const {
  if (reader.GetFieldCount() < 3) return "the record has fewer than 3 fields";
  if (!TryStrToInt(Trim(reader.GetField(1)), server.Order)) return "the order is not a whole number";
  if (static_cast<int>(std::to_string(server.Order).size()) > orderWidth_)
    return "the order has more than " + std::to_string(orderWidth_) + " digits";
  server.Address = reader.GetField(2);
  server.Description = reader.GetField(3);
  if (static_cast<int>(Utf8ToCp1252(server.Address).size()) > addressWidth_)
    return "the address is longer than " + std::to_string(addressWidth_) + " characters";
  if (static_cast<int>(Utf8ToCp1252(server.Description).size()) > descriptionWidth_)
    return "the description is longer than " + std::to_string(descriptionWidth_) + " characters";
  return std::string();
}

void TServerListFileProcessor::Damaged(const std::string& line, const std::string& why) {
  if (!damageReason_.empty()) return;
  damage_ = line;
  damageReason_ = why;
}

bool TServerListFileProcessor::ProcessRecord(TCSVInputFilter& reader) {
  ShowSecurity("Server " + reader.GetField(1));
  TServer server;
  const std::string why = Refusal(reader, server);
  if (!why.empty()) {
    Damaged(reader.CurrentLine(), why);
    return false;
  }
  servers_.push_back(std::move(server));
  return true;
}

bool TServerListFileProcessor::Finish() {
  if (expected_ < 0) Damaged("", "the list has no header line");
  else if (RecordCount < expected_)
    Damaged("", "the list ends at an empty line before its record " + std::to_string(RecordCount + 1));
  if (!damageReason_.empty()) {
    LogError({"Damaged server list, the servers are kept", damage_, damageReason_});
    return false;
  }
  // The new rows go in beside the old ones, which are marked deleted only
  // once all are in: whatever the engine refuses on the way, the table holds
  // either the old servers or the new ones, never fewer.
  TCBTable& t = dmMain->cbtblServers;
  symbols_cb::OpenTable(t);
  t.SetFiltered(false);
  std::vector<std::uint32_t> old, added;
  for (t.First(); !t.Eof(); t.Next()) old.push_back(t.RecNo());
  auto mark = [&t](const std::vector<std::uint32_t>& rows, bool deleted) {
    for (std::uint32_t r : rows) {
      if (!t.Go(r)) continue;
      if (deleted) t.Delete();
      else t.Recall();
    }
  };
  try {
    for (const TServer& s : servers_) {
      t.Append();
      try {
        t.FieldByName("ORDER").SetAsInteger(s.Order);
        t.FieldByName("ADDRESS").SetAsString(s.Address);
        t.FieldByName("DESC").SetAsString(s.Description);
        t.Post();
      } catch (...) {
        symbols_cb::CancelPending(t);
        throw;
      }
      added.push_back(t.RecNo());
    }
    mark(old, true);
  } catch (const std::exception& e) {
    const bool show = t.ShowDeleted();
    t.SetShowDeleted(true);
    mark(added, true);
    mark(old, false);
    t.SetShowDeleted(show);
    LogError({"Damaged server list, the servers are kept", "", e.what()});
    return false;
  }
  // Packing needs the table to itself; refused, the deleted rows stay hidden
  // until a later pack.
  try {
    t.Pack();
  } catch (const std::exception&) {
  }
  Reopen(t);
  // The readers of the rows follow on the main thread, once this file has
  // let go of the table.
  TMainThreadDispatcher::Instance().Post([] { ServersChanged(); });
  return true;
}

// ---------------------------------------------------------------------------
// "Classifications"

bool TClassificationFileProcessor::Prepare() {
  TdmSymbolsCB* dm = SymbolsOfDefaultDatabase();
  if (!dm) return false;
  TSymbolsLock lock(TSymbolsDatabaseCB::Lock());
  TCBTable& t = dm->cbtblClassify;
  symbols_cb::DeleteRows(t, [](TCBTable& row) { return symbols_cb::Integer(row, "CLASS_ID") > 0; });
  Reopen(t);
  return true;
}

bool TClassificationFileProcessor::ProcessRecord(TCSVInputFilter& reader) {
  return SymbolsDatabase && SymbolsDatabase->AddClassificationRow(Items(reader, 6));
}

bool TClassificationFileProcessor::Finish() {
  RefreshSymbolTables({{&TdmSymbolsCB::cbtblClassify, 1}});
  return true;
}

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

bool TFuturesRootFileProcessor::Prepare() {
  TdmSymbolsCB* dm = SymbolsOfDefaultDatabase();
  if (!dm) return false;
  TSymbolsLock lock(TSymbolsDatabaseCB::Lock());
  dm->EmptyTable(dm->cbtblFuturesRoot);
  return true;
}

bool TFuturesRootFileProcessor::ProcessRecord(TCSVInputFilter& reader) {
  const std::string root = reader.GetField(1);
  ShowSecurity(root);
  if (!SymbolsDatabase) return false;
  TFuturesInfo info;
  info.RootSymbol = root;
  info.Description = reader.GetField(2);
  info.Exchange = reader.GetField(3);
  info.Class = reader.GetField(4);
  info.Group = reader.GetField(5);
  info.MinimumFluctuation = reader.GetField(6);
  info.ValueOfMinimumFluctuation = reader.GetField(7);
  info.CurrencyOfMinimumFluctuation = reader.GetField(8);
  info.Units = reader.GetField(9);
  info.ExpiryCalculation = reader.GetField(10);
  info.MonthOffset = reader.GetField(11);
  info.Occurence = reader.GetField(12);
  info.DayOfWeek = reader.GetField(13);
  info.DayOfMonth = reader.GetField(14);
  info.BusinessDayOffset = reader.GetField(15);
  info.DayOffset = reader.GetField(16);
  for (int m = 0; m < 12; ++m) info.Months[static_cast<std::size_t>(m)] = TextToBoolean(reader.GetField(17 + m));
  info.OptionExpiry = reader.GetField(29);
  try {
    SymbolsDatabase->AddFuturesRoot(info);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TFuturesRootFileProcessor::Finish() {
  RefreshSymbolTables({{&TdmSymbolsCB::cbtblFuturesRoot, 4}});
  return true;
}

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
