#include "fundamentals/FundamentalDataModule.h"

#include <memory>
#include <mutex>

#include "fundamentals/FundamentalDatabase.h"

namespace mivo {

namespace {

std::unique_ptr<TdmFundamental> gModule;

using F = TSQLiteFieldType;
using P = TParamType;

// The sector average of a key or data row at its period.
std::string SectorAverage(const std::string& Row, const std::string& Period, const std::string& StatCode) {
  return "(select s.TheValue from tblFundamentalStats s where s.CountryCode = :CNC and s.PeriodYear = " + Period +
         ".PeriodYear and s.PeriodType = " + Period + ".PeriodType and s.PeriodNumber = " + Period +
         ".PeriodNumber and s.ReportItemId = " + Row + ".ReportItemId and s.ReportTypeId = " + Row +
         ".ReportTypeId and s.StatCode = " + StatCode + ")";
}
// The average of a current value: the statistics row of period type 0.
std::string CurrentAverage(const std::string& Row, const std::string& StatCode) {
  return "(select s.TheValue from tblFundamentalStats s where s.CountryCode = :CNC and s.PeriodType = 0"
         " and s.ReportItemId = " + Row + ".ReportItemId and s.ReportTypeId = " + Row +
         ".ReportTypeId and s.StatCode = " + StatCode + ")";
}
// Typed nulls for the period columns of a current value row.
const char* kNoPeriodStart = "(select StartDate from tblFundamentalPeriods where 0)";
const char* kNoPeriodEnd = "(select EndDate from tblFundamentalPeriods where 0)";
const char* kNoPeriodType = "(select PeriodType from tblFundamentalPeriods where 0)";
const char* kNoAnnualType = "(select AnnualType from tblFundamentalPeriods where 0)";
const char* kNoPeriodYear = "(select PeriodYear from tblFundamentalPeriods where 0)";

// The issuer's greatest annual period holding key item Item.
std::string LatestAnnualKey(const std::string& Item) {
  return "(select max(p2.PeriodId) from tblFundamentalKeys k2"
         " join tblFundamentalReports r2 on r2.ReportId = k2.ReportId"
         " join tblFundamentalPeriods p2 on p2.PeriodId = r2.PeriodId"
         " where r2.IssuerId = :IID and r2.DataType = 1 and p2.PeriodType = 1 and p2.AnnualType = :AT"
         " and k2.ReportTypeId = 95 and k2.ReportItemId = " + Item + ")";
}
std::string CurrentCount(const std::string& Row, int Feature) {
  return "(select count(*) from tblCurrentReportItems c where c.ReportTypeId = " + Row +
         ".ReportTypeId and c.ReportItemId = " + Row + ".ReportItemId and c.FeatureId = " + std::to_string(Feature) +
         ")";
}
// The issuer's latest criterion status, 3 when there is none.
const char* kCriterionStatus =
    "ifnull((select max(d.Status) from tblAnalysisData d where d.IssuerId = :IID and d.CriteriaId = c.CriteriaId"
    " and d.DataDate = (select max(d2.DataDate) from tblAnalysisData d2 where d2.IssuerId = :IID)), 3)";
// A score row that is the issuer's latest non-null one of its expert.
const char* kLatestScore =
    "sc.Score is not null and sc.DataDate = (select max(s2.DataDate) from tblAnalysisScores s2"
    " where s2.IssuerId = sc.IssuerId and s2.AnalysisId = sc.AnalysisId and s2.Score is not null)";

void Ints(TSQLiteDataProvider& Q, std::initializer_list<const char*> Names) {
  for (const char* n : Names) Q.Params.CreateParam(P::ftInteger, n);
}
void Strs(TSQLiteDataProvider& Q, std::initializer_list<const char*> Names) {
  for (const char* n : Names) Q.Params.CreateParam(P::ftString, n);
}

std::string JoinInts(const std::vector<int>& Values) {
  std::string s;
  for (std::size_t i = 0; i < Values.size(); ++i) s += (i ? ", " : "") + std::to_string(Values[i]);
  return s.empty() ? "-1" : s;
}

std::string Replace(std::string Text, const std::string& From, const std::string& To) {
  for (std::size_t at = Text.find(From); at != std::string::npos; at = Text.find(From, at + To.size()))
    Text.replace(at, From.size(), To);
  return Text;
}

}  // namespace

TdmFundamental& TdmFundamental::EnsureDataModule() {
  // Scans and indicators ask from worker threads: two first callers must not
  // each make a module, one freeing the other's under it.
  static std::mutex creating;
  const std::lock_guard<std::mutex> lock(creating);
  if (!gModule) gModule = std::make_unique<TdmFundamental>();
  return *gModule;
}
TdmFundamental* TdmFundamental::Instance() { return gModule.get(); }
void TdmFundamental::FreeDataModule() { gModule.reset(); }

TdmFundamental::TdmFundamental() : TdmFundamental(TFundamentalDataProvider::GetDatabaseFile()) {}

TdmFundamental::TdmFundamental(std::string File) : databaseFile_(std::move(File)) {
  BuildQueries();
  templates_ = BuildReportTemplates();
  report_.AddField({"ItemName", "", TFieldKind::fkString, 255, ""});
  report_.AddField({"PeriodYear", "", TFieldKind::fkInteger, 0, ""});
  report_.AddField({"TheValue", "", TFieldKind::fkFloat, 0, ""});
  report_.AddField({"EndDate", "", TFieldKind::fkDateTime, 0, ""});
  report_.AddField({"ReportItemId", "", TFieldKind::fkInteger, 0, ""});
}

TSQLiteDataProvider& TdmFundamental::AddQuery(const std::string& Name, const std::string& Sql) {
  TSQLiteDataProvider& q = queries_[Name];
  q.DatabaseFile = databaseFile_;
  q.SetSQL(Sql);
  return q;
}
TSQLiteCommand& TdmFundamental::AddCommand(const std::string& Name, const std::string& Sql) {
  TSQLiteCommand& c = commands_[Name];
  c.DatabaseFile = databaseFile_;
  c.SetCommandText(Sql);
  return c;
}

TSQLiteDataProvider& TdmFundamental::Query(const std::string& Name) {
  auto it = queries_.find(Name);
  if (it == queries_.end()) throw EDatabaseError("No query named " + Name);
  return it->second;
}
TSQLiteCommand& TdmFundamental::Command(const std::string& Name) {
  auto it = commands_.find(Name);
  if (it == commands_.end()) throw EDatabaseError("No command named " + Name);
  return it->second;
}
std::vector<std::string> TdmFundamental::QueryNames() const {
  std::vector<std::string> names;
  for (const auto& [name, q] : queries_) names.push_back(name);
  return names;
}
TSQLiteDataProvider TdmFundamental::CopyQuery(const std::string& Name) const {
  auto it = queries_.find(Name);
  if (it == queries_.end()) throw EDatabaseError("No query named " + Name);
  return TSQLiteDataProvider(it->second);
}

TSQLiteDataProvider& TdmFundamental::PrepareReport(const std::string& Operator, int Year) {
  static const char* ops[] = {"=", "<", ">", "<=", ">=", "<>"};
  bool known = false;
  for (const char* op : ops) known = known || Operator == op;
  if (!known) throw EDatabaseError("Unsupported period condition " + Operator);
  std::string text = Query("sqlReportTemplate").SQLText();
  text = Replace(Replace(text, "#OPR#", Operator), "#VAL#", std::to_string(Year));
  TSQLiteDataProvider& q = Query("sqlReport");
  q.SetSQL(text);
  return q;
}

TSQLiteDataProvider& TdmFundamental::PrepareReportYears(const std::vector<int>& Years) {
  std::string text = Query("sqlReportTemplate").SQLText();
  text = Replace(Replace(text, "#OPR#", "in"), "#VAL#", "(" + (Years.empty() ? std::string("-1") : JoinInts(Years)) + ")");
  TSQLiteDataProvider& q = Query("sqlReport");
  q.SetSQL(text);
  return q;
}

TSQLiteDataProvider& TdmFundamental::PrepareComparison(const std::vector<int>& Issuers, const std::vector<int>& Items) {
  std::string text = Query("sqlComparisonTemplate").SQLText();
  text = Replace(Replace(text, "#ISSUERLIST#", JoinInts(Issuers)), "#ITEMLIST#", JoinInts(Items));
  TSQLiteDataProvider& q = Query("sqlComparison");
  q.SetSQL(text);
  return q;
}

const std::vector<TFundamentalGridStyle>& TdmFundamental::GridStyles() const {
  static const std::vector<TFundamentalGridStyle> styles = {
      {"stSelection", "#B8C7D3", "#000000", "Tahoma", 8, false, false},
      {"stContentOdd", "#E9E9EB", "#35597E", "Tahoma", 8, false, false},
      {"stContentEven", "#F7F8F9", "#35597E", "Tahoma", 8, false, false},
      {"stBoldText", "", "#35597E", "Tahoma", 8, false, true},
      {"stBackground", "#E3EAEE", "#35597E", "Tahoma", 8, false, false},
      {"stBrokerScore", "", "#6A7B8E", "Tahoma", 8, true, false},
      {"stAverage", "", "#FF7575", "Tahoma", 8, true, false},
      {"stUnit", "", "#35597E", "Tahoma", 8, false, false},
      {"stAverageFlat", "", "#FF8000", "Tahoma", 8, false, false},
      {"stDate", "", "#35597E", "MS Sans Serif", 8, false, false},
      {"stNone", "#FFFFFF", "#35597E", "", 8, false, false},
  };
  return styles;
}
const TFundamentalGridStyle* TdmFundamental::GridStyle(const std::string& Name) const {
  for (const TFundamentalGridStyle& s : GridStyles())
    if (s.Name == Name) return &s;
  return nullptr;
}
const TPersistentContainer& TdmFundamental::Template(const std::string& Name) const {
  auto it = templates_.find(Name);
  if (it == templates_.end()) throw EDatabaseError("No report template named " + Name);
  return it->second;
}

void TdmFundamental::BuildQueries() {
  // ---- security and bookkeeping
  {
    auto& q = AddQuery("sqlSymbolInfo",
                       "select s.SymbolId, s.IssuerId, s.ExchangeId, i.ClassificationCode, i.AnnualType, i.CountryCode,"
                       " ifnull((select max(h.LastRequestDateTime) from tblRequestHistory h where h.SymbolId = s.SymbolId"
                       " and h.ExchangeId = s.ExchangeId and h.CallType = 1), -1) as AnalysisLastDate,"
                       " ifnull((select max(h.LastRequestDateTime) from tblRequestHistory h where h.SymbolId = s.SymbolId"
                       " and h.ExchangeId = s.ExchangeId and h.CallType = 2), -1) as HistoryLastDate,"
                       " ifnull((select max(e.UpdatedTS) from tblStreetEvents e where e.IssuerId in"
                       " (select s2.IssuerId from tblSecuritySymbols s2 where s2.SymbolId = s.SymbolId)), -1)"
                       " as StreetEventsUpdatedTS"
                       " from tblSecuritySymbols s join tblSecurityIssuers i on i.IssuerId = s.IssuerId"
                       " where s.Symbol = :SMB and s.ExchangeId = :EID");
    q.Fields.Add("SymbolId", F::sqlInteger);
    q.Fields.Add("IssuerId", F::sqlInteger);
    q.Fields.Add("ExchangeId", F::sqlInteger);
    q.Fields.Add("ClassificationCode", F::sqlText, 10);
    q.Fields.Add("AnnualType", F::sqlInteger);
    q.Fields.Add("CountryCode", F::sqlText, 10);
    q.Fields.Add("AnalysisLastDate", F::sqlGeneric, 50);
    q.Fields.Add("HistoryLastDate", F::sqlGeneric, 50);
    q.Fields.Add("StreetEventsUpdatedTS", F::sqlGeneric, 50);
    Strs(q, {"SMB"});
    Ints(q, {"EID"});
  }
  {
    auto& q = AddQuery("sqlSymbolLastUpdate",
                       "select ifnull((select max(LastRequestDateTime) from tblRequestHistory where SymbolId = :SID"
                       " and ExchangeId = :EID and CallType = :CLT), -1) as DataDate");
    q.Fields.Add("DataDate", F::sqlGeneric, 50);
    Ints(q, {"SID", "EID", "CLT"});
  }
  {
    auto& q = AddQuery("sqlMarketEvent",
                       "select ifnull((select max(LastRequestDateTime) from tblEventHistory where DayDate = :DD"
                       " and CallType = :CT), -1) as DataDate");
    q.Fields.Add("DataDate", F::sqlGeneric, 50);
    Ints(q, {"DD", "CT"});
  }
  {
    auto& q = AddQuery("sqlSymbolEvent",
                       "select ifnull((select max(LastRequestDateTime) from tblEventHistory where DayDate = :DD"
                       " and IssuerID = :IID and CallType = :CT), -1) as DataDate");
    q.Fields.Add("DataDate", F::sqlGeneric, 50);
    Ints(q, {"DD", "IID", "CT"});
  }
  {
    auto& c = AddCommand("cmdUpdateRequestHistory",
                         "insert into tblRequestHistory (SymbolId, ExchangeId, CallType, LastRequestDateTime)"
                         " values (:SID, :EID, :CLT, :DT)");
    for (const char* n : {"SID", "EID", "CLT"}) c.Params.CreateParam(P::ftInteger, n);
    c.Params.CreateParam(P::ftFloat, "DT");
  }
  {
    auto& c = AddCommand("cmdUpdateEventHistory",
                         "insert into tblEventHistory (DayDate, CallType, IssuerId, LastRequestDateTime)"
                         " values (:DD, :CT, :IID, :LRD)");
    for (const char* n : {"DD", "CT", "IID"}) c.Params.CreateParam(P::ftInteger, n);
    c.Params.CreateParam(P::ftFloat, "LRD");
  }

  // ---- item catalogues
  {
    auto& q = AddQuery("sqlReportList",
                       "select ReportTypeId, ReportTypeName from tblFundamentalReportTypes"
                       " where Active = 1 and ReportTypeId in (11, 12, 14) order by ReportTypeName");
    q.Fields.Add("ReportTypeId", F::sqlInteger, 0, "Report type");
    q.Fields.Add("ReportTypeName", F::sqlText, 255, "Report name");
  }
  {
    auto& q = AddQuery("sqlSymbolDataTypes",
                       "select ReportItemId, ItemName, DataFormat from tblFundamentalReportItems"
                       " where ReportTypeId = 95 and ReportItemId in (2150, 2160, 2070, 2110, 2140, 2130, 2060, 2100,"
                       " 2090, 2120, 2080, 2310, 2320, 2330, 2340, 2350, 2360, 2370, 2380, 2300, 2400)"
                       " order by ItemName");
    q.Fields.Add("ReportItemId", F::sqlInteger);
    q.Fields.Add("ItemName", F::sqlGeneric, 255);
    q.Fields.Add("DataFormat", F::sqlText, 255);
  }
  {
    auto& q = AddQuery("sqlComparisonItems",
                       "select r.ReportItemId, r.ItemName, r.DataFormat, " + CurrentCount("r", 2) +
                           " as IsCurrent from tblFundamentalReportItems r where r.ReportTypeId = 95 and r.ReportItemId"
                           " in (2070, 2110, 2210, 2240, 2140, 2130, 2100, 2260, 2090, 2250, 2120, 2170, 2180, 2270,"
                           " 1080, 1240, 2230, 2200, 2190, 2180, 2060, 2270, 2080, 2220, 2390, 2290)"
                           " order by r.ItemName");
    q.Fields.Add("ReportItemId", F::sqlInteger);
    q.Fields.Add("ItemName", F::sqlGeneric, 255);
    q.Fields.Add("DataFormat", F::sqlText, 255);
    q.Fields.Add("IsCurrent", F::sqlGeneric, 10);
  }
  {
    auto& q = AddQuery(
        "SQLScannerTypes",
        "select r.ReportTypeID, r.ReportItemID, r.ItemName, r.DataFormat, r.DisplayFormat,"
        " case when r.ReportTypeId = 95 and r.ReportItemId in (2290, 2390, 2230, 1020, 2180, 2200, 2190, 1070, 2060)"
        " then 1 else 0 end as PriceIndicator, " +
            CurrentCount("r", 3) +
            " as IsCurrent from tblFundamentalReportItems r"
            " where (r.ReportTypeId = 95 and r.ReportItemId in (2100, 2240, 1080, 2230, 2390, 1110, 1170, 1180, 1200,"
            " 2170, 1230, 1240, 1270, 2090, 1290, 1410, 1420, 1430, 2270, 1550, 1610, 2210, 2290, 1020, 2180, 2200,"
            " 2190, 1070, 2060)) or (r.ReportTypeId = 54 and r.ReportItemId = 1140)"
            " or (r.ReportTypeId = 58 and r.ReportItemId = 1180 and r.Active = 1)");
    q.Fields.Add("ReportTypeID", F::sqlInteger);
    q.Fields.Add("ReportItemID", F::sqlInteger);
    q.Fields.Add("ItemName", F::sqlText, 255);
    q.Fields.Add("DataFormat", F::sqlText, 255);
    q.Fields.Add("DisplayFormat", F::sqlText, 255);
    q.Fields.Add("PriceIndicator", F::sqlGeneric, 5);
    q.Fields.Add("IsCurrent", F::sqlGeneric, 10);
  }
  {
    auto& q = AddQuery("sqlRatioAnalysisGroup",
                       "select RatioGroupId, RatioGroupName from tblRatioGroups where Active = 1");
    q.Fields.Add("RatioGroupId", F::sqlInteger);
    q.Fields.Add("RatioGroupName", F::sqlText, 255);
  }
  {
    auto& q = AddQuery("sqlRatioAnalysisItem",
                       "select ri.RatioReportItemID, i.ItemName, i.DataFormat, i.Benchmark as DisplayFormat"
                       " from tblRatioItems ri join tblFundamentalReportItems i on i.ReportTypeId = 95"
                       " and i.ReportItemId = ri.RatioReportItemID where ri.RatioGroupID = :RGI order by i.ItemName");
    q.Fields.Add("RatioReportItemID", F::sqlInteger);
    q.Fields.Add("ItemName", F::sqlText, 255);
    q.Fields.Add("DataFormat", F::sqlText, 255);
    q.Fields.Add("DisplayFormat", F::sqlText, 255);
    Ints(q, {"RGI"});
  }
  {
    auto& q = AddQuery("SQLExpertScannerTypes",
                       "select AnalysisID, Author as AnalysisName from tblAnalysis where Active = 1");
    q.Fields.Add("AnalysisID", F::sqlInteger);
    q.Fields.Add("AnalysisName", F::sqlText, 255);
  }
  {
    auto& q = AddQuery("sqlGroupMapping",
                       "select g.GroupId, a.Author from tblAnalysis a join tblAnalysisGroup g"
                       " on g.AnalysisId = a.AnalysisId");
    q.Fields.Add("GroupId", F::sqlInteger);
    q.Fields.Add("Author", F::sqlText, 255);
  }

  // ---- item histories
  auto historyFields = [](TSQLiteDataProvider& q) {
    q.Fields.Add("DataYear", F::sqlGeneric, 20, "Report Year");
    q.Fields.Add("PeriodStart", F::sqlDateTime, 0, "Period Start Date");
    q.Fields.Add("PeriodEnd", F::sqlDateTime, 0, "Period End Date");
    q.Fields.Add("PeriodType", F::sqlInteger);
    q.Fields.Add("AnnualType", F::sqlInteger);
    q.Fields.Add("Value", F::sqlFloat);
    q.Fields.Add("AvgValue", F::sqlFloat, 0, "Industry Average");
    q.Fields.Add("TestResult", F::sqlGeneric, 5, "Test Result");
  };
  const std::string testResult =
      "(select max(b.TestResult) from tblFundamentalBenchmarks b where b.ReportId = k.ReportId"
      " and b.ReportItemId = k.ReportItemId) as TestResult";
  {
    auto& q = AddQuery("sqlSymbolComplexData",
                       "select substr(p.PeriodYear, 3, 2) as DataYear, p.StartDate as PeriodStart,"
                       " p.EndDate as PeriodEnd, p.PeriodType, p.AnnualType, k.TheValue as Value, " +
                           SectorAverage("k", "p", ":STC") + " as AvgValue, " + testResult +
                           " from tblFundamentalKeys k join tblFundamentalReports r on r.ReportId = k.ReportId"
                           " join tblFundamentalPeriods p on p.PeriodId = r.PeriodId"
                           " where k.ReportTypeId = 95 and k.ReportItemId = :RII and r.IssuerId = :IID"
                           " and r.DataType = 1 and p.AnnualType = :AT and p.PeriodType between :LR and :HR"
                           " and p.PeriodYear >= :PY order by p.EndDate, DataYear");
    historyFields(q);
    q.UseCursor = true;
    Strs(q, {"CNC", "STC"});
    Ints(q, {"IID", "RII", "AT", "LR", "HR", "PY"});
  }
  {
    auto& q = AddQuery("sqlScannerCurrentItem",
                       std::string("select '' as DataYear, ") + kNoPeriodStart + " as PeriodStart, " + kNoPeriodEnd +
                           " as PeriodEnd, " + kNoPeriodType + " as PeriodType, " + kNoAnnualType +
                           " as AnnualType, k.TheValue as Value, " + CurrentAverage("k", ":STC") + " as AvgValue, " +
                           testResult +
                           " from tblFundamentalKeys k where k.ReportID = :IID and k.ReportTypeId = 95"
                           " and k.ReportItemId = :RII");
    historyFields(q);
    q.UseCursor = true;
    Strs(q, {"CNC", "STC"});
    Ints(q, {"IID", "RII"});
  }
  auto scannerFields = [](TSQLiteDataProvider& q) {
    q.Fields.Add("PeriodYear", F::sqlInteger);
    q.Fields.Add("PeriodStart", F::sqlDateTime);
    q.Fields.Add("PeriodEnd", F::sqlDateTime);
    q.Fields.Add("TheValue", F::sqlFloat);
    q.Fields.Add("ReportMonths", F::sqlGeneric, 5);
    q.Fields.Add("SectorAverage", F::sqlFloat);
  };
  const char* months = "case p.PeriodType when 1 then 12 when 3 then 3 end as ReportMonths";
  {
    auto& q = AddQuery("sqlFundScannerData",
                       "select p.PeriodYear, p.StartDate as PeriodStart, p.EndDate as PeriodEnd, d.TheValue, " +
                           std::string(months) + ", " + SectorAverage("d", "p", ":STC") +
                           " as SectorAverage from tblFundamentalData d"
                           " join tblFundamentalReports r on r.ReportId = d.ReportId"
                           " join tblFundamentalPeriods p on p.PeriodId = r.PeriodId"
                           " where r.IssuerId = :IID and d.ReportTypeId = :RTID and d.ReportItemId = :RIID"
                           " and r.DataType = 1 and p.AnnualType = :AT and p.PeriodType = 1 order by p.PeriodYear");
    scannerFields(q);
    Ints(q, {"IID", "RTID", "RIID"});
    Strs(q, {"CNC", "STC"});
    Ints(q, {"AT"});
  }
  {
    auto& q = AddQuery("sqlFundScannerKey",
                       "select p.PeriodYear, p.StartDate as PeriodStart, p.EndDate as PeriodEnd, k.TheValue, " +
                           std::string(months) + ", " + SectorAverage("k", "p", ":STC") +
                           " as SectorAverage from tblFundamentalKeys k"
                           " join tblFundamentalReports r on r.ReportId = k.ReportId"
                           " join tblFundamentalPeriods p on p.PeriodId = r.PeriodId"
                           " where r.IssuerId = :IID and k.ReportTypeId = 95 and k.ReportItemId = :RII"
                           " and r.DataType = 1 and p.AnnualType = :AT and p.PeriodType = 1 and p.PeriodId = " +
                           LatestAnnualKey(":RII"));
    scannerFields(q);
    Strs(q, {"CNC", "STC"});
    Ints(q, {"IID", "AT", "RII"});
  }
  {
    auto& q = AddQuery("sqlFundScannerCurrent",
                       std::string("select ") + kNoPeriodYear + " as PeriodYear, " + kNoPeriodStart +
                           " as PeriodStart, " + kNoPeriodEnd + " as PeriodEnd, k.TheValue, 0 as ReportMonths, " +
                           CurrentAverage("k", ":STC") +
                           " as SectorAverage from tblFundamentalKeys k where k.ReportID = :IID"
                           " and k.ReportTypeId = 95 and k.ReportItemId = :RII");
    scannerFields(q);
    Strs(q, {"CNC", "STC"});
    Ints(q, {"IID", "RII"});
  }
  {
    auto& q = AddQuery(
        "sqlKeyFigureList",
        "select i.ItemName, i.DataFormat, k.TheValue, " + SectorAverage("k", "p", ":STC") + " as AvgValue, " +
            CurrentCount("k", 1) +
            " as IsCurrent from tblFundamentalKeys k join tblFundamentalReports r on r.ReportId = k.ReportId"
            " join tblFundamentalPeriods p on p.PeriodId = r.PeriodId"
            " join tblFundamentalReportItems i on i.ReportTypeId = 95 and i.ReportItemId = k.ReportItemId"
            " where r.IssuerId = :IID and k.ReportTypeId = 95 and k.ReportItemId in (2130, 2160, 2170, 2210, 2240, 2220)"
            " and r.DataType = 1 and p.AnnualType = :AT and p.PeriodType = 1 and p.PeriodId = " +
            LatestAnnualKey("k.ReportItemId") +
            " union select i.ItemName, i.DataFormat, k.TheValue, " + CurrentAverage("k", "substr(:STC, 1, 1)") +
            " as AvgValue, " + CurrentCount("k", 1) +
            " as IsCurrent from tblFundamentalKeys k"
            " join tblFundamentalReportItems i on i.ReportTypeId = 95 and i.ReportItemId = k.ReportItemId"
            " where k.ReportID = :IID and k.ReportTypeId = 95 and k.ReportItemId in (2290, 2230, 2060, 2200, 2190, 2180)"
            " order by 1");
    q.Fields.Add("ItemName", F::sqlGeneric, 255);
    q.Fields.Add("DataFormat", F::sqlGeneric, 255);
    q.Fields.Add("TheValue", F::sqlGeneric, 50);
    q.Fields.Add("AvgValue", F::sqlGeneric, 50);
    q.Fields.Add("IsCurrent", F::sqlGeneric, 10);
    Strs(q, {"CNC", "STC"});
    Ints(q, {"IID", "AT"});
  }

  // ---- experts and criteria
  auto expertFields = [](TSQLiteDataProvider& q) {
    q.Fields.Add("AnalysisId", F::sqlInteger);
    q.Fields.Add("AnalysisName", F::sqlText, 255);
    q.Fields.Add("Author", F::sqlText, 255);
    q.Fields.Add("Score", F::sqlInteger);
    q.Fields.Add("DataDate", F::sqlDateTime);
  };
  {
    auto& q = AddQuery("sqlExpertCommonData",
                       std::string("select a.AnalysisId, a.AnalysisName, a.Author, sc.Score, sc.DataDate"
                                   " from tblAnalysis a join tblAnalysisScores sc on sc.AnalysisId = a.AnalysisId"
                                   " where sc.IssuerId = :IID and a.Active = 1 and ") +
                           kLatestScore +
                           " and (:GID = 4 or a.AnalysisId in (select g.AnalysisId from tblAnalysisGroup g"
                           " where g.GroupId = :GID)) order by a.Author");
    expertFields(q);
    q.UseCursor = true;
    Ints(q, {"IID", "GID"});
  }
  {
    auto& q = AddQuery("sqlGuestExpert",
                       std::string("select a.AnalysisId, a.AnalysisName, a.Author, sc.Score, sc.DataDate"
                                   " from tblAnalysis a join tblAnalysisScores sc on sc.AnalysisId = a.AnalysisId"
                                   " where sc.IssuerId = :IID and a.Active = 2 and ") +
                           kLatestScore + " order by a.Author");
    expertFields(q);
    q.UseCursor = true;
    Ints(q, {"IID"});
  }
  {
    auto& q = AddQuery("sqlExpertGroupFigure",
                       std::string("select g.GroupId, avg(sc.Score) as Average from tblAnalysisGroup g"
                                   " join tblAnalysis a on a.AnalysisId = g.AnalysisId"
                                   " join tblAnalysisScores sc on sc.AnalysisId = a.AnalysisId"
                                   " where sc.IssuerId = :IID and a.Active = 1 and ") +
                           kLatestScore + " group by g.GroupId");
    q.Fields.Add("GroupId", F::sqlGeneric, 10);
    q.Fields.Add("Average", F::sqlGeneric, 50);
    Ints(q, {"IID"});
  }
  {
    auto& q = AddQuery("sqlCriteriaScore",
                       "select Score from tblAnalysisScores where AnalysisId = :AID and IssuerId = :IID"
                       " and DataDate = (select max(DataDate) from tblAnalysisScores where AnalysisId = :AID"
                       " and IssuerId = :IID)");
    q.Fields.Add("Score", F::sqlInteger);
    Ints(q, {"AID", "IID"});
  }
  {
    auto& q = AddQuery("SQLExpertScannerData",
                       "select sc.DataDate, sc.Score, a.AnalysisId, a.AnalysisName, a.Author"
                       " from tblAnalysisScores sc join tblAnalysis a on a.AnalysisId = sc.AnalysisId"
                       " where sc.IssuerId = :IID and sc.AnalysisId = :AID and a.Active = 1 and sc.Score is not null"
                       " order by sc.DataDate");
    q.Fields.Add("DataDate", F::sqlDateTime);
    q.Fields.Add("Score", F::sqlInteger);
    q.Fields.Add("AnalysisId", F::sqlInteger);
    q.Fields.Add("AnalysisName", F::sqlText, 255);
    q.Fields.Add("Author", F::sqlText, 255);
    Ints(q, {"IID", "AID"});
  }
  {
    auto& q = AddQuery("sqlExpertDetailedInfo",
                       "select Author, AnalysisName, Description, Photo from tblAnalysis where AnalysisId = :AID");
    q.Fields.Add("Author", F::sqlText, 255);
    q.Fields.Add("AnalysisName", F::sqlText, 255);
    q.Fields.Add("Description", F::sqlText, 2000);
    q.Fields.Add("Photo", F::sqlBlob);
    Ints(q, {"AID"});
  }
  {
    auto& q = AddQuery("sqlCriteriaCommonData",
                       std::string("select c.CriteriaId, c.CriteriaName, c.Tag, ") + kCriterionStatus +
                           " as Status from tblAnalysisCriterias c where c.AnalysisId = :AID"
                           " and not (ifnull(c.Tag, 0) > 0 and Status = 3) order by c.AnalysisId, c.CriteriaId");
    q.Fields.Add("CriteriaId", F::sqlInteger);
    q.Fields.Add("CriteriaName", F::sqlText, 255);
    q.Fields.Add("Tag", F::sqlInteger);
    q.Fields.Add("Status", F::sqlGeneric, 2);
    Ints(q, {"IID", "AID"});
  }
  {
    auto& q = AddQuery("sqlCriteriaDesc",
                       std::string("select c.CriteriaName, c.CriteriaDesc, c.ThresholdPass,"
                                   " (select max(d.Value1) from tblAnalysisData d where d.IssuerId = :IID"
                                   " and d.CriteriaId = c.CriteriaId and d.DataDate = (select max(d2.DataDate)"
                                   " from tblAnalysisData d2 where d2.IssuerId = :IID)) as Value, ") +
                           kCriterionStatus + " as Status from tblAnalysisCriterias c where c.CriteriaId = :CID");
    q.Fields.Add("CriteriaName", F::sqlText, 255);
    q.Fields.Add("CriteriaDesc", F::sqlBlob);
    q.Fields.Add("ThresholdPass", F::sqlFloat);
    q.Fields.Add("Value", F::sqlGeneric, 100);
    q.Fields.Add("Status", F::sqlGeneric, 10);
    q.UseCursor = true;
    Ints(q, {"IID", "CID"});
  }

  // ---- reports, comparison, calculators, forecasts, events
  AddQuery("sqlReportTemplate",
           "select d.ReportItemId, i.ItemName, tblFundamentalPeriods.PeriodYear, tblFundamentalPeriods.EndDate,"
           " d.TheValue from tblFundamentalData d join tblFundamentalReports r on r.ReportId = d.ReportId"
           " join tblFundamentalPeriods on tblFundamentalPeriods.PeriodId = r.PeriodId"
           " left join tblFundamentalReportItems i on i.ReportTypeId = d.ReportTypeId"
           " and i.ReportItemId = d.ReportItemId"
           " where r.IssuerId = :IID and tblFundamentalPeriods.AnnualType = :AT"
           " and tblFundamentalPeriods.PeriodType = 1 and r.DataType = 1 and d.ReportTypeId = :RTI"
           " and tblFundamentalPeriods.PeriodYear #OPR# #VAL# order by tblFundamentalPeriods.PeriodYear");
  {
    auto& q = AddQuery("sqlReport", "");
    q.Fields.Add("ReportItemId", F::sqlInteger);
    q.Fields.Add("ItemName", F::sqlText, 255);
    q.Fields.Add("PeriodYear", F::sqlInteger);
    q.Fields.Add("EndDate", F::sqlDateTime);
    q.Fields.Add("TheValue", F::sqlFloat);
    Ints(q, {"IID", "RTI", "AT"});
  }
  AddQuery("sqlComparisonTemplate",
           "select i.IssuerId, i.IssuerName, k.ReportItemId, ri.ItemName, k.TheValue as Value, " +
               CurrentCount("k", 2) +
               " as IsCurrent from tblSecurityIssuers i join tblFundamentalReports r on r.IssuerId = i.IssuerId"
               " join tblFundamentalPeriods p on p.PeriodId = r.PeriodId"
               " join tblFundamentalKeys k on k.ReportId = r.ReportId and k.ReportTypeId = 95"
               " join tblFundamentalReportItems ri on ri.ReportTypeId = 95 and ri.ReportItemId = k.ReportItemId"
               " where i.IssuerId in (#ISSUERLIST#) and k.ReportItemId in (#ITEMLIST#) and " +
               CurrentCount("k", 2) +
               " = 0 and r.DataType = 1 and p.PeriodType = 1 and p.PeriodId = (select max(p2.PeriodId)"
               " from tblFundamentalKeys k2 join tblFundamentalReports r2 on r2.ReportId = k2.ReportId"
               " join tblFundamentalPeriods p2 on p2.PeriodId = r2.PeriodId where r2.IssuerId = i.IssuerId"
               " and r2.DataType = 1 and p2.PeriodType = 1 and k2.ReportTypeId = 95"
               " and k2.ReportItemId = k.ReportItemId)"
               " union select i.IssuerId, i.IssuerName, k.ReportItemId, ri.ItemName, k.TheValue as Value, " +
               CurrentCount("k", 2) +
               " as IsCurrent from tblSecurityIssuers i join tblFundamentalKeys k on k.ReportID = i.IssuerID"
               " and k.ReportTypeId = 95"
               " join tblFundamentalReportItems ri on ri.ReportTypeId = 95 and ri.ReportItemId = k.ReportItemId"
               " where i.IssuerId in (#ISSUERLIST#) and k.ReportItemId in (#ITEMLIST#) and " +
               CurrentCount("k", 2) + " > 0");
  {
    auto& q = AddQuery("sqlComparison", "");
    for (const char* n : {"IssuerId", "IssuerName", "ReportItemId", "ItemName", "Value", "IsCurrent"})
      q.Fields.Add(n, F::sqlGeneric, 255);
  }
  {
    const char* pairs =
        "(d.ReportTypeId, d.ReportItemId) in (values (6, 1040), (7, 1210), (7, 1510), (7, 1610), (7, 1740),"
        " (52, 1050), (52, 1070), (52, 1011), (52, 5050), (52, 8290), (53, 1090), (54, 1010), (99, 3010))";
    auto& q = AddQuery("SQLFundCalculatorData",
                       std::string("select p.PeriodYear, d.ReportItemID, d.TheValue from tblFundamentalData d"
                                   " join tblFundamentalReports r on r.ReportId = d.ReportId"
                                   " join tblFundamentalPeriods p on p.PeriodId = r.PeriodId"
                                   " where r.IssuerId = :IID and p.PeriodType = 1 and p.AnnualType ="
                                   " (select AnnualType from tblSecurityIssuers where IssuerId = :IID) and ") +
                           pairs +
                           " union all select 9999, d.ReportItemID, d.TheValue from tblFundamentalData d"
                           " join tblFundamentalReports r on r.ReportId = d.ReportId"
                           " join tblFundamentalPeriods p on p.PeriodId = r.PeriodId"
                           " where r.IssuerId = :IID and p.PeriodType = 0 and " +
                           pairs);
    q.Fields.Add("PeriodYear", F::sqlInteger);
    q.Fields.Add("ReportItemID", F::sqlInteger);
    q.Fields.Add("TheValue", F::sqlFloat);
    Ints(q, {"IID"});
  }
  {
    auto& q = AddQuery("SQLFundForecastValues",
                       "select F1YR, F2YR, F1MN, F2MN, F3MN, F4MN, F5MN, SAL1, DPS1, DPS2, DPS3, DPS4, DPS5, F1FD12,"
                       " I1MN, I2MN, I3MN, I4MN from tblForecastValues where IssuerId = :IID order by DataDate desc");
    q.Fields.Add("F1YR", F::sqlDateTime);
    q.Fields.Add("F2YR", F::sqlDateTime);
    for (const char* n : {"F1MN", "F2MN", "F3MN", "F4MN", "F5MN", "SAL1", "DPS1", "DPS2", "DPS3", "DPS4", "DPS5",
                          "F1FD12", "I1MN", "I2MN", "I3MN", "I4MN"})
      q.Fields.Add(n, F::sqlFloat);
    Ints(q, {"IID"});
  }
  {
    auto& q = AddQuery("sqlBrokerRec",
                       "select RecCon, RecTxt from tblBrokerRecommendations where IssuerId = :IID and DataDate ="
                       " (select max(DataDate) from tblBrokerRecommendations where IssuerId = :IID)");
    q.Fields.Add("RecCon", F::sqlFloat);
    q.Fields.Add("RecTxt", F::sqlText, 255);
    Ints(q, {"IID"});
  }
  {
    auto& q = AddQuery("sqlStreetEvents",
                       "select EventID, StartDate, EventType, EventName, TheValue, URL, Details from tblStreetEvents"
                       " where IssuerId = :IID and EventType <> 41");
    q.Fields.Add("EventID", F::sqlGeneric, 20);
    q.Fields.Add("StartDate", F::sqlGeneric, 20);
    q.Fields.Add("EventType", F::sqlInteger);
    q.Fields.Add("EventName", F::sqlText, 100);
    q.Fields.Add("TheValue", F::sqlGeneric, 20);
    q.Fields.Add("URL", F::sqlText, 255);
    q.Fields.Add("Details", F::sqlGeneric, 1000);
    Ints(q, {"IID"});
  }
  {
    auto& q = AddQuery("sqlStreetEvent",
                       "select e.IssuerId, e.ExchangeId, e.TickerSymbol, e.IssuerName, e.CountryCode, e.EventName,"
                       " e.StartDate, t.EventTypeName, tp.URLType, tp.URL, e.EventType, e.EventId"
                       " from tblStreetEvents e left outer join tblStreetEventTypes t on t.EventTypeId = e.EventType"
                       " left outer join tblStreetEventTouchPoints tp on tp.EventID = e.EventID"
                       " where e.CountryCode in ('AUS', 'USA') and (:SD = -1 or e.StartDate = :SD)"
                       " and (:IID = -1 or e.IssuerId = :IID) order by e.IssuerName, e.StartDate");
    q.Fields.Add("IssuerId", F::sqlInteger);
    q.Fields.Add("ExchangeId", F::sqlInteger);
    q.Fields.Add("TickerSymbol", F::sqlText, 10);
    q.Fields.Add("IssuerName", F::sqlText, 255);
    q.Fields.Add("CountryCode", F::sqlText, 20);
    q.Fields.Add("EventName", F::sqlText, 255);
    q.Fields.Add("StartDate", F::sqlDateTime);
    q.Fields.Add("EventTypeName", F::sqlText, 255);
    q.Fields.Add("URLType", F::sqlInteger);
    q.Fields.Add("URL", F::sqlText, 255);
    q.Fields.Add("EventType", F::sqlInteger);
    q.Fields.Add("EventId", F::sqlInteger);
    q.Params.CreateParam(P::ftFloat, "SD");
    Ints(q, {"IID"});
    q.UseCursor = true;
  }
}

}  // namespace mivo
