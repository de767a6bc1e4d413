// The fundamentals writers: provider scripts, record replies and downloaded
// files into the fundamentals database, and the request bookkeeping that
// decides when to ask the data provider again.
#include <sqlite3.h>
#include <strings.h>

#include <cmath>
#include <iostream>
#include <map>

#include "base/Formatting.h"
#include "database/ClientExchangeUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "fundamentals/FundamentalDataModule.h"
#include "fundamentals/FundamentalDatabase.h"
#include "fundamentals/SQLiteDataProvider.h"

namespace mivo {

std::function<TDateTime()> TFundamentalDataProvider::NowHook;
std::function<std::int32_t(const std::string&)> TFundamentalDataProvider::ExchangeIdHook;
std::function<void(const std::string&)> TFundamentalDataProvider::LogHook;
std::function<void()> TFundamentalDataProvider::PumpHook;

namespace {

using TKeys = std::vector<std::string>;

struct TTableDef {
  int Code;
  std::string Table;
  std::vector<std::string> Columns;
  TKeys Keys;
  bool Timestamp;
};

const TTableDef& Def(const std::string& Name) {
  static const std::map<std::string, TTableDef> defs = [] {
    std::map<std::string, TTableDef> m;
    auto add = [&](std::string name, TTableDef d) { m.emplace(std::move(name), std::move(d)); };
    add("0", {0, "tblAnalysisCriteriaValues", {"CriteriaId", "DataDate", "Value1", "Value2"}, {"CriteriaId", "DataDate"},
              true});
    add("1", {1, "tblAnalysisScores", {"IssuerId", "DataDate", "AnalysisId", "Score", "Rank"},
              {"IssuerId", "DataDate", "AnalysisId"}, true});
    add("2", {2, "tblAnalysisData", {"IssuerId", "DataDate", "CriteriaId", "Value1", "Value2", "Status"},
              {"IssuerId", "DataDate", "CriteriaId"}, false});
    add("3p", {3, "tblFundamentalPeriods",
               {"PeriodId", "AnnualType", "PeriodType", "PeriodYear", "PeriodNumber", "StartDate", "EndDate"},
               {"PeriodId"}, false});
    add("3r", {3, "tblFundamentalReports", {"ReportId", "IssuerId", "PeriodId", "DataDate", "DataType"},
               {"ReportId", "IssuerID", "DataDate", "PeriodId"}, true});
    add("5", {5, "tblStreetEvents",
              {"EventID", "IssuerId", "StartDate", "IsStartDateEstimated", "EventType", "EventName", "TheValue", "URL",
               "Details", "EventStatus", "UpdatedTS"},
              {"IssuerID", "StartDate", "EventId"}, false});
    add("7", {7, "tblFundamentalStats",
              {"CountryCode", "PeriodType", "PeriodYear", "PeriodNumber", "ReportItemId", "ReportTypeId", "StatType",
               "StatLevel", "StatCode", "TheValue"},
              {"CountryCode", "PeriodType", "PeriodYear", "PeriodNumber", "ReportItemId", "ReportTypeId"}, false});
    add("8", {8, "tblBrokerRecommendations", {"IssuerId", "RecNo", "RecCon", "RecTxt", "DataDate"},
              {"IssuerId", "DataDate"}, false});
    add("9", {9, "tblForecastValues",
              {"IssuerId", "DataDate", "F1YR", "F2YR", "F1MN", "F2MN", "F3MN", "F4MN", "F5MN", "DPS1", "DPS2", "DPS3",
               "DPS4", "DPS5", "SAL1", "F1FD12", "I1MN", "I2MN", "I3MN", "I4MN"},
              {"IssuerId", "DataDate"}, false});
    const TKeys eventKeys = {"IssuerID", "EventId"};
    add("10", {10, "tblStreetEventTouchPoints",
               {"IssuerID", "EventID", "TouchPointType", "URLType", "URLFormat", "URL", "Sponsor", "Phone", "Location",
                "Password", "StartDate", "IsStartDateEstimated", "EndDate", "IsEndDateEstimated", "Description"},
               eventKeys, false});
    add("11", {11, "tblStreetEventEconomics", {"IssuerID", "EventID", "EconomicsName", "ReleasedFor", "EventDefinition"},
               eventKeys, false});
    add("12", {12, "tblStreetEventEconomicDetails",
               {"IssuerID", "EventID", "DetailName", "Actual", "Consensus", "Prefix", "Suffix", "Status",
                "IsPrimaryValue"},
               eventKeys, false});
    add("13", {13, "tblStreetEventSplits",
               {"IssuerID", "EventID", "PaymentDate", "IsPaymentDateEstimated", "RecordDate", "IsRecordDateEstimated",
                "ExDistributionDate", "IsExDistributionDateEstimated", "SplitRatio", "SecuritySymbol", "Description"},
               eventKeys, false});
    add("14", {14, "tblStreetEventDividends",
               {"IssuerID", "EventID", "DeclarationDate", "IsDeclarationDateEstimated", "PaymentDate",
                "IsPaymentDateEstimated", "RecordDate", "IsRecordDateEstimated", "ExDividendDate",
                "IsExDividendDateEstimated", "PaymentAmount", "PaymentCurrencyCode", "AnnualizedPaymentAmount",
                "AnnualizedCurrenceCode", "SecuritySymbol", "Description"},
               eventKeys, false});
    add("15", {15, "tblStreetEventIPO",
               {"IssuerID", "EventID", "ExpPriceLowAmount", "LowCurrencyCode", "ExpPriceHighAmount", "HighCurrencyCode",
                "OfferingSizeAmount", "FilingDate", "IsFilingDateEstimated", "Exchange", "FormField",
                "LeadUnderCompany", "NumberOfShares", "BusinessDescription", "ProposedTicker"},
               eventKeys, false});
    add("16", {16, "tblStreetEventSupportingItems",
               {"IssuerID", "EventID", "Password", "Description", "URL", "URLFormat", "URLType"}, eventKeys, false});
    add("18e", {18, "tblStreetEvents",
                {"EventID", "IssuerID", "TickerSymbol", "IssuerName", "CountryCode", "ExchangeId", "StartDate",
                 "EventType", "EventName", "TheValue"},
                {"EventID", "IssuerID", "StartDate", "EventType"}, false});
    add("18t", {18, "tblStreetEventTouchPoints", {"EventID", "IssuerID", "TouchPointType", "UrlType", "UrlFormat", "URL"},
                {}, false});
    add("19", {19, "tblFundamentalBenchmarks", {"ReportId", "ReportTypeId", "ReportItemId", "TestResult"},
               {"ReportId", "ReportTypeId", "ReportItemId"}, false});
    add("6i", {6, "tblSecurityIssuers",
               {"IssuerId", "IssuerName", "ClassificationType", "ClassificationCode", "AnnualType", "CountryCode"},
               {"SymbolId", "ExchangeId", "IssuerId"}, false});
    add("6s", {6, "tblSecuritySymbols",
               {"SymbolId", "ExchangeId", "Symbol", "Occurrence", "Instrument", "IssuerId", "IssuerSymbol"},
               {"SymbolId", "ExchangeId", "IssuerId"}, false});
    return m;
  }();
  return defs.at(Name);
}

const std::vector<std::string> kValueColumns = {"ReportId", "ReportTypeId", "ReportItemId", "TheValue"};
const TKeys kValueKeys = {"ReportId", "ReportItemId", "ReportTypeId"};

bool IsNull(const TFundamentalFieldDef* f) { return f && std::holds_alternative<std::monostate>(f->Value); }

// A whole number of the field; Default when absent, null or not a number.
std::int64_t WholeNumber(const TFundamentalRecordDef& r, const std::string& Name, std::int64_t Default = -1) {
  const TFundamentalFieldDef* f = TFundamentalDataProvider::FindField(r, Name);
  if (!f) return Default;
  if (auto* i = std::get_if<std::int64_t>(&f->Value)) return *i;
  if (auto* d = std::get_if<double>(&f->Value)) return static_cast<std::int64_t>(*d);
  if (auto* s = std::get_if<std::string>(&f->Value)) {
    try {
      return std::stoll(*s);
    } catch (...) {
    }
  }
  return Default;
}

std::string TextOf(const TFundamentalRecordDef& r, const std::string& Name) {
  const TFundamentalFieldDef* f = TFundamentalDataProvider::FindField(r, Name);
  if (!f) return {};
  if (auto* s = std::get_if<std::string>(&f->Value)) return *s;
  if (auto* i = std::get_if<std::int64_t>(&f->Value)) return std::to_string(*i);
  return {};
}

bool Blank(const std::string& s) {
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// One prepared statement with its parameters by lower-case name.
struct TStatement {
  std::string Table;
  sqlite3_stmt* Stmt = nullptr;
  std::map<std::string, int> Params;
  // The parameter of each field of the last record (0: none); records of one
  // reply name their fields alike, so the names are looked up once.
  std::vector<std::string> LastNames;
  std::vector<int> LastParams;
  const std::vector<int>& ParamsOf(const TFundamentalRecordDef& Record) {
    const auto& fields = Record.Fields;
    bool same = fields.size() == LastNames.size();
    for (std::size_t i = 0; same && i < fields.size(); ++i) same = fields[i].Name == LastNames[i];
    if (!same) {
      LastNames.clear();
      LastParams.clear();
      for (const TFundamentalFieldDef& f : fields) {
        auto p = Params.find(Lower(f.Name));
        LastNames.push_back(f.Name);
        LastParams.push_back(p == Params.end() ? 0 : p->second);
      }
    }
    return LastParams;
  }
};


// One write on the shared connection. Every SQLite call is checked; a
// refused statement or record is logged with its table and the write goes on.
class TRecordWriter {
public:
  explicit TRecordWriter(sqlite3* Db) : db_(Db) {}
  ~TRecordWriter() {
    for (auto& [text, st] : statements_) sqlite3_finalize(st.Stmt);
  }

  bool Ok() const { return ok_; }
  void Fail(const std::string& Table, const std::string& Message) {
    ok_ = false;
    TFundamentalDataProvider::Log("Fundamentals: " + Table + " refused a record: " + Message);
  }

  void Exec(const char* Sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, Sql, nullptr, nullptr, &err) != SQLITE_OK) {
      Fail("(transaction)", err ? err : sqlite3_errmsg(db_));
    }
    sqlite3_free(err);
  }

  // The statement for the text, prepared once per write; nullptr when refused.
  TStatement* Prepare(const std::string& Table, const std::string& Text) {
    auto it = statements_.find(Text);
    if (it != statements_.end()) return it->second.Stmt ? &it->second : nullptr;
    TStatement st;
    st.Table = Table;
    if (sqlite3_prepare_v2(db_, Text.c_str(), -1, &st.Stmt, nullptr) != SQLITE_OK) {
      Fail(Table, sqlite3_errmsg(db_));
      sqlite3_finalize(st.Stmt);
      st.Stmt = nullptr;
    } else {
      for (int i = 1, n = sqlite3_bind_parameter_count(st.Stmt); i <= n; ++i)
        if (const char* name = sqlite3_bind_parameter_name(st.Stmt, i)) st.Params[Lower(name + 1)] = i;
    }
    auto& kept = statements_.emplace(Text, std::move(st)).first->second;
    return kept.Stmt ? &kept : nullptr;
  }

  // Binds the record (fields the record lacks stay NULL) and runs the statement once.
  bool Write(TStatement* St, const TFundamentalRecordDef& Record) {
    if (!St) return false;
    sqlite3_stmt* s = St->Stmt;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    const std::vector<int>& params = St->ParamsOf(Record);
    for (std::size_t i = 0; i < Record.Fields.size(); ++i) {
      if (params[i] == 0) continue;
      const TFundamentalFieldDef& f = Record.Fields[i];
      int rc = Bind(s, params[i], f);
      if (rc == -1) {
        Fail(St->Table, "the value of " + f.Name + " is not of its kind");
        return false;
      }
      if (rc != SQLITE_OK) {
        Fail(St->Table, sqlite3_errmsg(db_));
        return false;
      }
    }
    int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
      Fail(St->Table, sqlite3_errmsg(db_));
      sqlite3_reset(s);
      return false;
    }
    if (sqlite3_reset(s) != SQLITE_OK) {
      Fail(St->Table, sqlite3_errmsg(db_));
      return false;
    }
    return true;
  }

private:
  // -1 when the value cannot become the field's kind.
  static int Bind(sqlite3_stmt* s, int i, const TFundamentalFieldDef& f) {
    if (std::holds_alternative<std::monostate>(f.Value)) return sqlite3_bind_null(s, i);
    switch (f.ValueType) {
      case fvtInteger: {
        if (auto* v = std::get_if<std::int64_t>(&f.Value)) return sqlite3_bind_int64(s, i, *v);
        if (auto* d = std::get_if<double>(&f.Value)) return sqlite3_bind_int64(s, i, static_cast<std::int64_t>(*d));
        std::int64_t v = 0;
        if (!TryWhole(std::get<std::string>(f.Value), v)) return -1;
        return sqlite3_bind_int64(s, i, v);
      }
      case fvtText: {
        if (auto* t = std::get_if<std::string>(&f.Value))
          return sqlite3_bind_text(s, i, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
        const std::string t = std::holds_alternative<std::int64_t>(f.Value)
                                  ? std::to_string(std::get<std::int64_t>(f.Value))
                                  : FloatToStr(std::get<double>(f.Value));
        return sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      }
      case fvtFloat: {
        if (auto* d = std::get_if<double>(&f.Value)) return sqlite3_bind_double(s, i, *d);
        if (auto* v = std::get_if<std::int64_t>(&f.Value)) return sqlite3_bind_double(s, i, static_cast<double>(*v));
        double d = 0;
        if (!TryStrToFloat(std::get<std::string>(f.Value), d)) return -1;
        return sqlite3_bind_double(s, i, d);
      }
    }
    return SQLITE_OK;  // other kinds bind nothing
  }
  static bool TryWhole(const std::string& t, std::int64_t& v) {
    try {
      std::size_t used = 0;
      v = std::stoll(t, &used);
      return used == t.size();
    } catch (...) {
      return false;
    }
  }

  sqlite3* db_;
  bool ok_ = true;
  std::map<std::string, TStatement> statements_;
};

void Pump() {
  if (TFundamentalDataProvider::PumpHook) TFundamentalDataProvider::PumpHook();
}

bool HasRecords(const TFundamentalDataArray& A, int Code) {
  for (const TFundamentalRecordDef& r : A)
    if (r.Kind == Code) return true;
  return false;
}

std::string InsertOf(const TTableDef& D) {
  return TFundamentalDataProvider::BuildInsert(D.Table, D.Columns, D.Timestamp);
}

void WriteTable(TRecordWriter& W, const TFundamentalDataArray& A, const TTableDef& D) {
  if (!HasRecords(A, D.Code)) return;
  TStatement* st = W.Prepare(D.Table, InsertOf(D));
  if (!st) return;
  W.Exec("BEGIN TRANSACTION");
  for (const TFundamentalRecordDef& r : A) {
    if (r.Kind != D.Code) continue;
    Pump();
    if (TFundamentalDataProvider::KeysPresent(r, D.Keys)) W.Write(st, r);
  }
  W.Exec("COMMIT TRANSACTION");
}

const std::string& ValueTable(const TFundamentalRecordDef& r) {
  static const std::string keys = "tblFundamentalKeys", data = "tblFundamentalData";
  return WholeNumber(r, "ReportTypeId") == 95 ? keys : data;
}

void WriteReportValues(TRecordWriter& W, const TFundamentalDataArray& A) {
  if (!HasRecords(A, 3)) return;
  TStatement* keys = W.Prepare("tblFundamentalKeys", TFundamentalDataProvider::BuildInsert("tblFundamentalKeys", kValueColumns, false));
  TStatement* data = W.Prepare("tblFundamentalData", TFundamentalDataProvider::BuildInsert("tblFundamentalData", kValueColumns, false));
  W.Exec("BEGIN TRANSACTION");
  for (const TFundamentalRecordDef& r : A) {
    if (r.Kind != 3 || !TFundamentalDataProvider::KeysPresent(r, kValueKeys)) continue;
    Pump();
    W.Write(WholeNumber(r, "ReportTypeId") == 95 ? keys : data, r);
  }
  W.Exec("COMMIT TRANSACTION");
}

void WriteShortStreetEvents(TRecordWriter& W, const TFundamentalDataArray& A) {
  if (!HasRecords(A, 18)) return;
  const TTableDef& events = Def("18e");
  const TTableDef& points = Def("18t");
  W.Exec("BEGIN TRANSACTION");
  for (const TFundamentalRecordDef& r : A) {
    if (r.Kind != 18 || !TFundamentalDataProvider::KeysPresent(r, events.Keys)) continue;
    W.Write(W.Prepare(events.Table, InsertOf(events)), r);
    if (WholeNumber(r, "URLType") != 255 && WholeNumber(r, "EventID") != 0)
      W.Write(W.Prepare(points.Table, InsertOf(points)), r);
  }
  W.Exec("COMMIT TRANSACTION");
}

struct TIdentity {
  bool Ok = false;
  std::int32_t SymbolId = -1, IssuerId = -1, ExchangeId = -1, CallType = -1, DataDate = -1;
};

TIdentity WriteIdentity(TRecordWriter& W, const TFundamentalDataArray& A) {
  TIdentity id;
  const TFundamentalRecordDef& r = A.front();
  if (r.Kind != 6 || !TFundamentalDataProvider::KeysPresent(r, Def("6i").Keys)) return id;
  const auto symbol = WholeNumber(r, "SymbolId"), issuer = WholeNumber(r, "IssuerId"),
             exchange = WholeNumber(r, "ExchangeId");
  if (symbol <= 0 || issuer <= 0 || exchange <= 0) return id;
  W.Write(W.Prepare("tblSecurityIssuers", InsertOf(Def("6i"))), r);
  W.Write(W.Prepare("tblSecuritySymbols", InsertOf(Def("6s"))), r);
  id.Ok = true;
  id.SymbolId = static_cast<std::int32_t>(symbol);
  id.IssuerId = static_cast<std::int32_t>(issuer);
  id.ExchangeId = static_cast<std::int32_t>(exchange);
  id.CallType = static_cast<std::int32_t>(WholeNumber(r, "CallType"));
  id.DataDate = static_cast<std::int32_t>(WholeNumber(r, "DataDate"));
  return id;
}

void RecordRequest(std::int32_t CallType, std::int32_t SymbolId, std::int32_t ExchangeId, std::int32_t IssuerId,
                   std::int32_t DayDate) {
  if ((CallType == 1 || CallType == 2 || CallType == 7 || CallType == 8) && SymbolId > 0 && ExchangeId > 0)
    TFundamentalDataProvider::UpdateRequestHistory(SymbolId, ExchangeId, CallType);
  if (CallType == 3 || CallType == 4) TFundamentalDataProvider::UpdateEventHistory(IssuerId, DayDate, CallType);
}

// Closes the shared connection however the write ends.
struct TSharedConnection {
  TSharedConnection() { TFundamentalDataProvider::OpenDatabase(); }
  ~TSharedConnection() {
    try {
      TFundamentalDataProvider::CloseDatabase();
    } catch (const std::exception& e) {
      TFundamentalDataProvider::Log(std::string("Fundamentals: closing the database failed: ") + e.what());
    }
  }
};

// Provider scripts may read, run functions, use transactions and change the
// rows of the fundamentals tables; nothing else (no schema, no attach, no pragma).
int ScriptAuthorizer(void*, int Action, const char* A1, const char*, const char*, const char*) {
  static const char* tables[] = {
      "tblSecurityIssuers", "tblSecuritySymbols", "tblFundamentalPeriods", "tblFundamentalReports",
      "tblFundamentalData", "tblFundamentalKeys", "tblFundamentalStats", "tblFundamentalBenchmarks",
      "tblFundamentalReportTypes", "tblFundamentalReportItems", "tblCurrentReportItems", "tblRatioGroups",
      "tblRatioItems", "tblAnalysis", "tblAnalysisGroup", "tblAnalysisCriterias", "tblAnalysisCriteriaValues",
      "tblAnalysisData", "tblAnalysisScores", "tblBrokerRecommendations", "tblForecastValues", "tblStreetEvents",
      "tblStreetEventTypes", "tblStreetEventTouchPoints", "tblStreetEventEconomics", "tblStreetEventEconomicDetails",
      "tblStreetEventSplits", "tblStreetEventDividends", "tblStreetEventIPO", "tblStreetEventSupportingItems",
      "tblRequestHistory", "tblEventHistory"};
  switch (Action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_TRANSACTION:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
      if (A1)
        for (const char* t : tables)
          if (strcasecmp(t, A1) == 0) return SQLITE_OK;
      return SQLITE_DENY;
    default:
      return SQLITE_DENY;
  }
}

const TFundamentalDataArray* gCurrent = nullptr;
std::function<void(int)> gProgress;

std::int32_t DefaultExchangeId(const std::string& Code) {
  if (!SymbolsDatabase) return -1;
  TClientExchangeList* list = SymbolsDatabase->GetExchanges();
  if (!list) return -1;
  TExchange* e = list->FindByCode(Code);
  return e ? e->ID : -1;
}

double ElapsedHours(TDateTime Since) {
  return std::floor((TFundamentalDataProvider::CurrentTime() - Since) * 24.0 + 1e-7);
}

double FirstValue(TSQLiteDataProvider& Q, const char* Field) {
  TMemoryData* d = Q.GetData();
  if (!d || d->RecordCount() == 0 || d->IsNull(0, Field)) return -1;
  return d->AsFloat(0, Field);
}

bool EventsNeedRequest(TSQLiteDataProvider& Q, std::int32_t DayDate) {
  const double last = FirstValue(Q, "DataDate");
  if (DayDate >= DayNumber(TFundamentalDataProvider::CurrentTime())) return last <= 0 || ElapsedHours(last) >= 24;
  return last == -1;
}

}  // namespace

// ---------------------------------------------------------------- hooks

TDateTime TFundamentalDataProvider::CurrentTime() { return NowHook ? NowHook() : Now(); }

void TFundamentalDataProvider::Log(const std::string& Line) {
  if (LogHook)
    LogHook(Line);
  else
    std::cerr << Line << '\n';
}

// ---------------------------------------------------------------- helpers

const TFundamentalFieldDef* TFundamentalDataProvider::FindField(const TFundamentalRecordDef& Record,
                                                                const std::string& Name) {
  for (const TFundamentalFieldDef& f : Record.Fields)
    if (strcasecmp(f.Name.c_str(), Name.c_str()) == 0) return &f;
  return nullptr;
}

bool TFundamentalDataProvider::KeysPresent(const TFundamentalRecordDef& Record, const std::vector<std::string>& Keys) {
  for (const std::string& k : Keys)
    if (IsNull(FindField(Record, k))) return false;
  return true;
}

std::string TFundamentalDataProvider::BuildInsert(const std::string& Table, const std::vector<std::string>& Columns,
                                                  bool WithTimestamp) {
  std::string names, values;
  for (std::size_t i = 0; i < Columns.size(); ++i) {
    names += (i ? "," : "") + Columns[i];
    values += (i ? ",:" : ":") + Columns[i];
  }
  if (WithTimestamp) {
    names += ",UpdatedTS";
    values += ",CURRENT_TIMESTAMP";
  }
  return "INSERT INTO " + Table + " (" + names + ") VALUES (" + values + ")";
}

std::string TFundamentalDataProvider::BuildDelete(const std::string& Table, const std::vector<std::string>& Keys) {
  std::string where;
  for (std::size_t i = 0; i < Keys.size(); ++i) where += (i ? " and (" : "(") + Keys[i] + " = :" + Keys[i] + ")";
  return "DELETE FROM " + Table + " WHERE " + where;
}

// ---------------------------------------------------------------- bookkeeping

TSymbolInfo TFundamentalDataProvider::GetSymbolInfo(const std::string& Symbol, const std::string& Exchange) {
  TSymbolInfo info;
  const std::int32_t exchange = ExchangeIdHook ? ExchangeIdHook(Exchange) : DefaultExchangeId(Exchange);
  if (exchange < 0) return info;
  TSQLiteDataProvider q = TdmFundamental::EnsureDataModule().CopyQuery("sqlSymbolInfo");
  q.Params.ParamByName("SMB").AsString(UpperCase(Trim(Symbol)));
  q.Params.ParamByName("EID").AsInteger(exchange);
  TMemoryData* d = q.GetData();
  if (!d || d->RecordCount() == 0) return info;
  const std::string code = d->AsString(0, "ClassificationCode");
  info.ClassificationCode = code.empty() ? std::string() : code.substr(0, 1);
  info.AnalysisLastDate = static_cast<std::int32_t>(d->AsFloat(0, "AnalysisLastDate"));
  info.HistoryLastDate = static_cast<std::int32_t>(d->AsFloat(0, "HistoryLastDate"));
  info.StreetEventsUpdatedTS = d->IsNull(0, "StreetEventsUpdatedTS")
                                   ? -1
                                   : static_cast<std::int32_t>(d->AsFloat(0, "StreetEventsUpdatedTS"));
  info.SymbolId = d->AsInteger(0, "SymbolId");
  info.IssuerId = d->AsInteger(0, "IssuerId");
  info.ExchangeId = d->AsInteger(0, "ExchangeId");
  info.AnnualType = d->IsNull(0, "AnnualType") ? -1 : d->AsInteger(0, "AnnualType");
  info.CountryCode = d->AsString(0, "CountryCode");
  return info;
}

namespace {
// One bookkeeping row stamped with now, in its own transaction.
void RecordNow(const char* Command, std::initializer_list<std::pair<const char*, std::int32_t>> Values,
               const char* TimeParam) {
  TSQLiteCommand c(TdmFundamental::EnsureDataModule().Command(Command));
  for (const auto& [name, value] : Values) c.Params.ParamByName(name).AsInteger(value);
  c.Params.ParamByName(TimeParam).AsFloat(TFundamentalDataProvider::CurrentTime());
  c.Execute();
}
}  // namespace

void TFundamentalDataProvider::UpdateRequestHistory(std::int32_t SymbolId, std::int32_t ExchangeId,
                                                    std::int32_t CallType) {
  RecordNow("cmdUpdateRequestHistory", {{"SID", SymbolId}, {"EID", ExchangeId}, {"CLT", CallType}}, "DT");
}

void TFundamentalDataProvider::UpdateEventHistory(std::int32_t IssuerId, std::int32_t DayDate, std::int32_t CallType) {
  RecordNow("cmdUpdateEventHistory", {{"DD", DayDate}, {"CT", CallType}, {"IID", IssuerId}}, "LRD");
}

TDateTime TFundamentalDataProvider::LastRequestDate(std::int32_t SymbolId, std::int32_t ExchangeId,
                                                    std::int32_t CallType) {
  TSQLiteDataProvider q = TdmFundamental::EnsureDataModule().CopyQuery("sqlSymbolLastUpdate");
  q.Params.ParamByName("SID").AsInteger(SymbolId);
  q.Params.ParamByName("EID").AsInteger(ExchangeId);
  q.Params.ParamByName("CLT").AsInteger(CallType);
  return FirstValue(q, "DataDate");
}

bool TFundamentalDataProvider::IsOutOfDate(std::int32_t SymbolId, std::int32_t ExchangeId, std::int32_t CallType) {
  const TDateTime last = LastRequestDate(SymbolId, ExchangeId, CallType);
  return last <= 0 || ElapsedHours(last) >= 5;
}

bool TFundamentalDataProvider::MarketEventsNeedRequest(std::int32_t DayDate) {
  TSQLiteDataProvider q = TdmFundamental::EnsureDataModule().CopyQuery("sqlMarketEvent");
  q.Params.ParamByName("DD").AsInteger(DayDate);
  q.Params.ParamByName("CT").AsInteger(3);
  return EventsNeedRequest(q, DayDate);
}

bool TFundamentalDataProvider::SymbolEventsNeedRequest(std::int32_t IssuerId, std::int32_t DayDate) {
  TSQLiteDataProvider q = TdmFundamental::EnsureDataModule().CopyQuery("sqlSymbolEvent");
  q.Params.ParamByName("DD").AsInteger(DayDate);
  q.Params.ParamByName("IID").AsInteger(IssuerId);
  q.Params.ParamByName("CT").AsInteger(4);
  return EventsNeedRequest(q, DayDate);
}

namespace {
// One delete of an issuer's rows in its own transaction; the issuer is bound, never spliced.
void DeleteIssuer(const std::string& Table, const std::string& Sql, std::int32_t IssuerId) {
  TSharedConnection open;
  TRecordWriter w(TFundamentalDataProvider::Connection());
  TFundamentalRecordDef r;
  r.Fields.push_back({"IssuerID", std::int64_t{IssuerId}, fvtInteger});
  w.Exec("BEGIN TRANSACTION");
  w.Write(w.Prepare(Table, Sql), r);
  w.Exec("COMMIT TRANSACTION");
}
}  // namespace

void TFundamentalDataProvider::DeleteIssuerRows(const std::string& Table, std::int32_t IssuerId) {
  DeleteIssuer(Table, BuildDelete(Table, {"IssuerID"}), IssuerId);
}

void TFundamentalDataProvider::DeleteIssuerEventsOfType2(const std::string& Table, std::int32_t IssuerId) {
  DeleteIssuer(Table, "DELETE FROM " + Table + " WHERE (IssuerID = :IssuerID) and (EventType = 2)", IssuerId);
}

// ---------------------------------------------------------------- writers

void TFundamentalDataProvider::ProcessScript(const TSymbolRec& Symbol, const std::string& Script,
                                             std::int32_t CallType, std::int32_t DayDate) {
  if (Blank(Script)) return;
  std::exception_ptr failure;
  {
    TSharedConnection open;
    sqlite3* db = Connection();
    sqlite3_set_authorizer(db, ScriptAuthorizer, nullptr);
    try {
      SQLiteRunScript(db, Script);
    } catch (...) {
      failure = std::current_exception();
      if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_set_authorizer(db, nullptr, nullptr);
  }
  if (failure) std::rethrow_exception(failure);
  const TSymbolInfo info = GetSymbolInfo(Symbol.Symbol, Symbol.Exchange);
  RecordRequest(CallType, info.SymbolId, info.ExchangeId, info.IssuerId, DayDate);
}

bool TFundamentalDataProvider::WriteRecords(const TFundamentalDataArray& Records) {
  gCurrent = &Records;
  if (Records.empty()) return true;
  TIdentity id;
  bool ok = false;
  {
    TSharedConnection open;
    TRecordWriter w(Connection());
    for (const char* code : {"5", "10", "11", "12", "13", "14", "15", "16"}) WriteTable(w, Records, Def(code));
    id = WriteIdentity(w, Records);
    if (id.Ok) {
      switch (id.CallType) {
        case 1:
        case 2:
        case 5:
          for (const char* code : {"0", "1", "2", "3p", "3r"}) WriteTable(w, Records, Def(code));
          WriteReportValues(w, Records);
          for (const char* code : {"7", "8", "19", "9"}) WriteTable(w, Records, Def(code));
          break;
        case 8:
          for (const char* code : {"3p", "3r"}) WriteTable(w, Records, Def(code));
          WriteReportValues(w, Records);
          break;
        case 3:
        case 4:
          WriteShortStreetEvents(w, Records);
          break;
        case 7:
          for (const char* code : {"3p", "3r"}) WriteTable(w, Records, Def(code));
          WriteReportValues(w, Records);
          for (const char* code : {"7", "0", "1", "2"}) WriteTable(w, Records, Def(code));
          break;
        default:
          break;
      }
    }
    ok = w.Ok();
  }
  // Recorded only when everything was written, so missing data is asked for again.
  if (ok && id.Ok) RecordRequest(id.CallType, id.SymbolId, id.ExchangeId, id.IssuerId, id.DataDate);
  return ok;
}

void TFundamentalDataProvider::SetProgressHandler(std::function<void(int Percent)> Handler) {
  gProgress = std::move(Handler);
}

bool TFundamentalDataProvider::WriteFundamentalFile(const TFundamentalDataArray& Records) {
  gCurrent = &Records;
  if (Records.empty()) return true;
  TSharedConnection open;
  TRecordWriter w(Connection());
  WriteTable(w, Records, Def("1"));
  const TKeys keys = {"DataDate", "IssuerID", "ReportId", "ReportItemId", "ReportTypeId", "PeriodId",
                      "TransactionType"};
  const TTableDef& reports = Def("3r");
  w.Exec("BEGIN TRANSACTION");
  const std::size_t n = Records.size();
  for (std::size_t i = 0; i < n; ++i) {
    const TFundamentalRecordDef& r = Records[i];
    if (r.Kind != 3) continue;
    Pump();
    if (KeysPresent(r, keys)) {
      const bool remove = TextOf(r, "TransactionType") == "D";
      const std::string& table = ValueTable(r);
      if (!remove) {
        w.Write(w.Prepare(reports.Table, InsertOf(reports)), r);
        w.Write(w.Prepare(table, BuildInsert(table, kValueColumns, false)), r);
      } else {
        w.Write(w.Prepare(reports.Table, BuildDelete(reports.Table, {"ReportId"})), r);
        w.Write(w.Prepare(table, BuildDelete(table, {"ReportId", "ReportTypeId", "ReportItemId"})), r);
      }
    }
    // A one-record file is done at its only record.
    if (gProgress) gProgress(n <= 1 ? 100 : static_cast<int>(i * 100 / (n - 1)));
  }
  w.Exec("COMMIT TRANSACTION");
  return w.Ok();
}

}  // namespace mivo
