#include "fundamentals/FundamentalDataClassUnit.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "base/Formatting.h"
#include "fundamentals/FundamentalDataModule.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

std::function<bool(const std::string&, bool&)> TFundamentalData::AskHook;

namespace {

struct TParamValue {
  const char* Name;
  TFieldValue Value;
};

// A private copy of the named query with its parameters set.
TSQLiteDataProvider Prepared(const std::string& Name, std::initializer_list<TParamValue> Values) {
  TSQLiteDataProvider q = TdmFundamental::EnsureDataModule().CopyQuery(Name);
  for (const TParamValue& v : Values) {
    TParam* p = q.Params.FindParam(v.Name);
    if (!p) continue;
    if (auto* i = std::get_if<std::int32_t>(&v.Value))
      p->AsInteger(*i);
    else if (auto* s = std::get_if<std::string>(&v.Value))
      p->AsString(*s);
    else if (auto* d = std::get_if<double>(&v.Value))
      p->AsFloat(*d);
  }
  return q;
}

// Copies the query's fields and rows into the caller's table; left closed without rows.
void FillTable(TMemoryData& Table, TSQLiteDataProvider& Q) {
  Table.ClearFields();
  TMemoryData* d = Q.GetData();
  const TMemoryData& source = Q.Result();
  for (const TMemoryField& f : source.Fields()) Table.AddField(f);
  if (!d) return;
  Table.Reserve(static_cast<std::size_t>(d->RecordCount()));
  for (int r = 0; r < d->RecordCount(); ++r) {
    const int row = Table.Append();
    for (int f = 0; f < d->FieldCount(); ++f) Table.SetValue(row, f, d->Value(r, f));
  }
}

bool SameTextC(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The period label of a six-monthly or quarterly row by its start month.
std::string PeriodLabel(int PeriodType, int AnnualType, int Month) {
  if (PeriodType == 2) {
    if (Month == 1) return AnnualType == 2 ? " (i2)" : " (i1)";
    if (Month == 7) return AnnualType == 2 ? " (i1)" : " (i2)";
  } else if (PeriodType == 3) {
    static const char* first[] = {" (q1)", " (q2)", " (q3)", " (q4)"};
    static const char* second[] = {" (q3)", " (q4)", " (q1)", " (q2)"};
    const int at = Month == 1 ? 0 : Month == 4 ? 1 : Month == 7 ? 2 : Month == 10 ? 3 : -1;
    if (at >= 0) return AnnualType == 2 ? second[at] : first[at];
  }
  return {};
}

std::unique_ptr<TSeriesData> NewFundamentalSeries() {
  auto s = std::make_unique<TSeriesData>();
  s->AddFieldNames({"Value", "Annual", "Months", "SectorAverage", "ValueEndDate"});
  return s;
}

using TSeriesRow = TFundamentalSeriesRow;

std::unique_ptr<TSeriesData> SeriesOf(const std::vector<TSeriesRow>& Rows) {
  if (Rows.empty()) return nullptr;
  auto s = NewFundamentalSeries();
  TDateTime first = Rows.front().Start, last = Rows.front().Start;
  for (const TSeriesRow& r : Rows) {
    first = std::min(first, r.Start);
    last = std::max(last, r.Start);
  }
  s->InitCompression(dcDaily, 1);
  s->SetDateRange(first, last);
  for (const TSeriesRow& r : Rows)
    s->AddValues({r.Value, r.Annual ? 1.0 : 0.0, static_cast<double>(r.Months), r.Average, r.End}, r.Start);
  return s;
}

}  // namespace

std::string ShortenValueText(const std::string& Text) {
  double v = 0;
  if (!TryStrToFloat(Trim(Text), v)) return Text;
  char buf[64];
  const double m = std::fabs(v);
  if (m >= 1e9)
    std::snprintf(buf, sizeof buf, "%.3f b.", v / 1e9);
  else if (m >= 1e6)
    std::snprintf(buf, sizeof buf, "%.3f m.", v / 1e6);
  else
    std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

TFundamentalData::TFundamentalData() { TdmFundamental::EnsureDataModule(); }

void TFundamentalData::SetSymbol(const TSymbolRec& Value) {
  Symbol = Value;
  LoadSymbolInfo();
}

void TFundamentalData::SetSymbolParts(const std::string& SymbolText, const std::string& Exchange,
                                      std::int32_t Occurrence) {
  TSymbolRec rec;
  KeyToSymbolRec(SymbolText + ";" + Exchange + ";" + std::to_string(Occurrence), rec);
  SetSymbol(rec);
}

void TFundamentalData::LoadSymbolInfo() { Info = TFundamentalDataProvider::GetSymbolInfo(Symbol.Symbol, Symbol.Exchange); }

bool TFundamentalData::NeedsRequest(std::int32_t CallType) const {
  return TFundamentalDataProvider::IsOutOfDate(Info.SymbolId, Info.ExchangeId, CallType);
}

bool TFundamentalData::EventsNeedRequest(std::int32_t DayDate, std::int32_t IssuerId, std::int32_t CallType) const {
  if (CallType == 3) return TFundamentalDataProvider::MarketEventsNeedRequest(DayDate);
  if (CallType == 4) return TFundamentalDataProvider::SymbolEventsNeedRequest(IssuerId, DayDate);
  return false;
}

bool TFundamentalData::NeedsStreetEvents(std::int32_t DayDate) const {
  return DayDate < 1 || Info.StreetEventsUpdatedTS < DayDate;
}

bool TFundamentalData::RequestFailed(std::int32_t Kind, const std::string& Key, const TSymbolRec& Requested) {
  if (!IsRequestFailure(Kind) || Key.empty() || Requested.Symbol.empty()) return false;
  TSymbolRec rec;
  KeyToSymbolRec(Key, rec);
  return SameText(rec.Symbol, Requested.Symbol) && SameText(rec.Exchange, Requested.Exchange);
}

bool TFundamentalData::AskCheckRemoteServers() {
  TMIVOKelvarnSettings* s = KelvarnSettings();
  const TDataUpdateType setting = s->ReadOldFundDataUpdateType();
  if (setting != duAsk) return setting == duAuto;
  char text[512];
  std::snprintf(text, sizeof text,
                "Data for %s on Exchange %s is out of date.\r\rWould you like to check the remote data servers?",
                Symbol.Symbol.c_str(), Symbol.Exchange.c_str());
  bool ticked = false;
  const bool yes = AskHook ? AskHook(text, ticked) : false;
  if (ticked) s->SetOldFundDataUpdateType(yes ? duAuto : duNone);
  return yes;
}

std::int32_t TFundamentalData::GetRequestMonths() {
  TMIVOKelvarnSettings* s = KelvarnSettings();
  const std::int32_t n = std::abs(s->ReadFundRequestNumber());
  return SameTextC(s->ReadFundRequestType(), "Years") ? n * 12 : n;
}

void TFundamentalData::ClearStreetEvents(std::int32_t Kind) {
  if (Kind == 2) {
    TFundamentalDataProvider::DeleteIssuerEventsOfType2("tblStreetEvents", Info.IssuerId);
  } else {
    for (const char* t : {"tblStreetEvents", "tblStreetEventTouchPoints", "tblStreetEventDividends",
                          "tblStreetEventEconomicDetails", "tblStreetEventEconomics", "tblStreetEventIPO",
                          "tblStreetEventSplits", "tblStreetEventSupportingItems"})
      TFundamentalDataProvider::DeleteIssuerRows(t, Info.IssuerId);
  }
  Info.StreetEventsUpdatedTS = -1;
}

// ---------------------------------------------------------------- lists

#define MIVO_LOAD(Method, Query, ...)                         \
  void TFundamentalData::Method(TMemoryData& Table) const {   \
    TSQLiteDataProvider q = Prepared(Query, {__VA_ARGS__});   \
    FillTable(Table, q);                                      \
  }
MIVO_LOAD(LoadDataTypes, "sqlSymbolDataTypes")
MIVO_LOAD(LoadComparisonItems, "sqlComparisonItems")
MIVO_LOAD(LoadGroupMapping, "sqlGroupMapping")
MIVO_LOAD(LoadReportList, "sqlReportList")
MIVO_LOAD(LoadRatioGroups, "sqlRatioAnalysisGroup")
MIVO_LOAD(LoadItemList, "SQLScannerTypes")
MIVO_LOAD(LoadExpertList, "SQLExpertScannerTypes")
MIVO_LOAD(LoadGuestExperts, "sqlGuestExpert", {"IID", Info.IssuerId})
MIVO_LOAD(LoadExpertGroupAverages, "sqlExpertGroupFigure", {"IID", Info.IssuerId})
MIVO_LOAD(LoadKeyFigures, "sqlKeyFigureList", {"CNC", Info.CountryCode}, {"STC", Info.ClassificationCode},
          {"IID", Info.IssuerId}, {"AT", Info.AnnualType})
MIVO_LOAD(LoadCalculatorData, "SQLFundCalculatorData", {"IID", Info.IssuerId})
MIVO_LOAD(LoadForecastValues, "SQLFundForecastValues", {"IID", Info.IssuerId})
MIVO_LOAD(LoadStreetEvents, "sqlStreetEvents", {"IID", Info.IssuerId})
#undef MIVO_LOAD

void TFundamentalData::LoadRatioItems(TMemoryData& Table, std::int32_t GroupId) const {
  TSQLiteDataProvider q = Prepared("sqlRatioAnalysisItem", {{"RGI", GroupId}});
  FillTable(Table, q);
}
void TFundamentalData::LoadExpertScores(TMemoryData& Table, std::int32_t GroupId) const {
  TSQLiteDataProvider q = Prepared("sqlExpertCommonData", {{"IID", Info.IssuerId}, {"GID", GroupId}});
  FillTable(Table, q);
}
void TFundamentalData::LoadCriteria(TMemoryData& Table, std::int32_t AnalysisId) const {
  TSQLiteDataProvider q = Prepared("sqlCriteriaCommonData", {{"IID", Info.IssuerId}, {"AID", AnalysisId}});
  FillTable(Table, q);
}
void TFundamentalData::LoadExpertDetails(TMemoryData& Table, std::int32_t AnalysisId) const {
  TSQLiteDataProvider q = Prepared("sqlExpertDetailedInfo", {{"AID", AnalysisId}});
  FillTable(Table, q);
}
void TFundamentalData::LoadEventCalendar(TMemoryData& Table, std::int32_t DayDate, std::int32_t IssuerId) const {
  TSQLiteDataProvider q = Prepared("sqlStreetEvent", {{"SD", DayDate}, {"IID", IssuerId}});
  FillTable(Table, q);
}
void TFundamentalData::LoadExpertScoreHistory(TMemoryData& Table, std::int32_t AnalysisId) const {
  if (Info.SymbolId == -1) return;
  TSQLiteDataProvider q = Prepared("SQLExpertScannerData", {{"IID", Info.IssuerId}, {"AID", AnalysisId}});
  FillTable(Table, q);
}

void TFundamentalData::LoadComparison(TMemoryData& Table, const std::vector<int>& Items,
                                      const std::vector<int>& Issuers) const {
  TSQLiteDataProvider q(TdmFundamental::EnsureDataModule().PrepareComparison(Issuers, Items));
  FillTable(Table, q);
}

bool TFundamentalData::ComplexData(TMemoryData& Out, std::int32_t ReportItemId, bool Current) const {
  TSQLiteDataProvider q = [&] {
    if (Current)
      return Prepared("sqlScannerCurrentItem", {{"CNC", Info.CountryCode},
                                                {"STC", Info.ClassificationCode},
                                                {"IID", Info.IssuerId},
                                                {"RII", ReportItemId}});
    TMIVOKelvarnSettings* s = KelvarnSettings();
    const bool interim = SameTextC(s->ReadFundDataType(), "Interim");
    const std::int32_t firstYear = YearOf(TFundamentalDataProvider::CurrentTime()) - std::abs(s->GetFundYearsToDisplay());
    return Prepared("sqlSymbolComplexData", {{"CNC", Info.CountryCode},
                                             {"STC", Info.ClassificationCode},
                                             {"IID", Info.IssuerId},
                                             {"RII", ReportItemId},
                                             {"AT", Info.AnnualType},
                                             {"LR", interim ? 2 : 1},
                                             {"HR", interim ? 3 : 1},
                                             {"PY", firstYear}});
  }();
  FillTable(Out, q);
  return Out.RecordCount() > 0;
}

void TFundamentalData::LoadItemHistory(TMemoryData& Table, std::int32_t ReportItemId) const {
  ComplexData(Table, ReportItemId, false);
  if (SameTextC(KelvarnSettings()->ReadFundDataType(), "All")) return;
  const int year = Table.FieldIndex("DataYear");
  for (int r = 0; r < Table.RecordCount(); ++r) {
    if (Table.IsNull(r, "PeriodStart") || year < 0) continue;
    const int type = Table.AsInteger(r, "PeriodType");
    if (type != 2 && type != 3) continue;
    Table.SetValue(r, year,
                   Table.AsString(r, "DataYear") +
                       PeriodLabel(type, Table.AsInteger(r, "AnnualType"), MonthOf(Table.AsFloat(r, "PeriodStart"))));
  }
}

// ---------------------------------------------------------------- values

std::int32_t TFundamentalData::GetExpertScore(std::int32_t IssuerId, std::int32_t AnalysisId) const {
  TSQLiteDataProvider q = Prepared("sqlCriteriaScore", {{"AID", AnalysisId}, {"IID", IssuerId}});
  TMemoryData* d = q.GetData();
  if (!d || d->RecordCount() == 0 || d->IsNull(0, "Score")) return -1;
  return d->AsInteger(0, "Score");
}

TBrokerRec TFundamentalData::GetBrokerRecommendation() const {
  TBrokerRec rec;
  TSQLiteDataProvider q = Prepared("sqlBrokerRec", {{"IID", Info.IssuerId}});
  TMemoryData* d = q.GetData();
  if (d && d->RecordCount() > 0 && !d->IsNull(0, "RecCon")) {
    const double c = d->AsFloat(0, "RecCon");
    if (c >= 1 && c <= 5) {
      rec.RecCon = c;
      rec.RecTxt = d->AsString(0, "RecTxt");
    }
  }
  return rec;
}

std::string TFundamentalData::GetCriteriaText(std::int32_t CriteriaId) const {
  TSQLiteDataProvider q = Prepared("sqlCriteriaDesc", {{"IID", Info.IssuerId}, {"CID", CriteriaId}});
  TMemoryData* d = q.GetData();
  if (!d || d->RecordCount() == 0) return {};
  TCriteriaRec c;
  c.CriteriaName = d->AsString(0, "CriteriaName");
  c.Value = d->IsNull(0, "Value") ? -1 : d->AsFloat(0, "Value");
  auto text = [&](const char* f) {
    const TFieldValue& v = d->Value(0, f);
    if (auto* x = std::get_if<double>(&v)) return FloatToStr(*x);
    if (auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    return d->AsString(0, f);
  };
  c.ValueText = ShortenValueText(text("Value"));
  c.ThresholdText = ShortenValueText(text("ThresholdPass"));
  if (!d->IsNull(0, "Status")) {
    static const char* status[] = {"FAIL", "NEUTRAL", "PASS", "NO INFO"};
    const int s = d->AsInteger(0, "Status");
    if (s >= 0 && s <= 3) c.StatusText = status[s];
  }
  std::string desc = d->AsString(0, "CriteriaDesc");
  if (desc.empty()) return desc;
  auto replace = [&](const std::string& from, const std::string& to) {
    for (std::size_t at = desc.find(from); at != std::string::npos; at = desc.find(from, at + to.size()))
      desc.replace(at, from.size(), to);
  };
  replace("%CRITERIA%", c.CriteriaName);
  replace("%VALUE%", c.ValueText);
  replace("%SECTOR%", c.ThresholdText);
  replace("%RESULT%", c.StatusText);
  if (desc.find("%COMPANYTYPE%") != std::string::npos) {
    static const char* types[] = {"", "SLOW GROWER", "STALWART", "FAST GROWER"};
    const int t = static_cast<int>(c.Value);
    replace("%COMPANYTYPE%", t >= 1 && t <= 3 ? types[t] : "");
  }
  return desc;
}

std::unique_ptr<TSeriesData> TFundamentalData::CreateItemSeries(std::int32_t, std::int32_t ReportItemId, bool,
                                                                bool Current, bool) const {
  if (Info.IssuerId == -1) return nullptr;
  TMemoryData rows;
  if (!ComplexData(rows, ReportItemId, Current)) return nullptr;
  std::vector<TSeriesRow> out;
  for (int r = 0; r < rows.RecordCount(); ++r)
    out.push_back({rows.AsFloat(r, "PeriodStart"), rows.AsFloat(r, "PeriodEnd"), rows.AsFloat(r, "Value"),
                   rows.AsFloat(r, "AvgValue"), 12, true});
  return SeriesOf(out);
}

std::unique_ptr<TSeriesData> TFundamentalData::CreateScannerItemSeries(std::int32_t ReportTypeId,
                                                                       std::int32_t ReportItemId, bool KeyFigure,
                                                                       bool Current, bool AnnualOnly) const {
  if (Info.IssuerId == -1) return nullptr;
  TSQLiteDataProvider q = [&] {
    if (Current && KeyFigure)
      return Prepared("sqlFundScannerCurrent", {{"CNC", Info.CountryCode},
                                                {"STC", Info.ClassificationCode},
                                                {"IID", Info.IssuerId},
                                                {"RII", ReportItemId}});
    if (KeyFigure)
      return Prepared("sqlFundScannerKey", {{"CNC", Info.CountryCode},
                                            {"STC", Info.ClassificationCode},
                                            {"IID", Info.IssuerId},
                                            {"AT", Info.AnnualType},
                                            {"RII", ReportItemId}});
    return Prepared("sqlFundScannerData", {{"IID", Info.IssuerId},
                                           {"RTID", ReportTypeId},
                                           {"RIID", ReportItemId},
                                           {"CNC", Info.CountryCode},
                                           {"STC", Info.ClassificationCode},
                                           {"AT", Info.AnnualType}});
  }();
  TMemoryData* d = q.GetData();
  if (!d || d->RecordCount() == 0) return nullptr;
  std::vector<TSeriesRow> rows;
  bool anyAnnual = false;
  for (int r = 0; r < d->RecordCount(); ++r) {
    TSeriesRow row{d->AsFloat(r, "PeriodStart"), d->AsFloat(r, "PeriodEnd"), d->AsFloat(r, "TheValue"),
                   d->AsFloat(r, "SectorAverage"), d->AsInteger(r, "ReportMonths"), false};
    row.Annual = row.Months == 12;
    anyAnnual = anyAnnual || row.Annual;
    rows.push_back(row);
  }
  return SeriesOf(SelectSeriesRows(rows, AnnualOnly && anyAnnual));
}

std::vector<TFundamentalSeriesRow> SelectSeriesRows(const std::vector<TFundamentalSeriesRow>& Rows, bool AnnualOnly) {
  std::vector<TFundamentalSeriesRow> out;
  for (std::size_t i = 0; i < Rows.size(); ++i) {
    if (!AnnualOnly || Rows[i].Annual) {
      out.push_back(Rows[i]);
    } else if (i >= 2 && Rows[i - 1].Annual && !Rows[i - 2].Annual) {
      TFundamentalSeriesRow row = Rows[i];
      const double v = Rows[i - 1].Value - Rows[i - 2].Value + Rows[i].Value;
      row.Value = StrToFloat(FormatFloat("0.00000##", v));
      out.push_back(row);
    }
  }
  return out;
}

void TFundamentalData::FillChartValues(IFundamentalChartTarget& Chart, std::int32_t ReportItemId) const {
  if (Info.SymbolId == -1) return;
  TMIVOChartValueList values;
  TMemoryData rows;
  try {
    LoadItemHistory(rows, ReportItemId);
  } catch (const std::exception&) {
    rows.Close();
  }
  const int n = rows.RecordCount();
  values.resize(static_cast<std::size_t>(2 * n));
  for (int r = 0; r < n; ++r) {
    TMIVOChartValue& v = values[static_cast<std::size_t>(r)];
    v.SeriesName = "Standard";
    v.Color = 12091709;
    v.Label = rows.AsString(r, "DataYear");
    v.NullPoint = rows.IsNull(r, "DataYear") || rows.IsNull(r, "Value");
    v.Value = rows.AsFloat(r, "Value");
    TMIVOChartValue& a = values[static_cast<std::size_t>(n + r)];
    a.SeriesName = "Average";
    a.Label = v.Label;
    a.NullPoint = rows.IsNull(r, "DataYear") || rows.IsNull(r, "AvgValue");
    a.Value = rows.AsFloat(r, "AvgValue");
    if (!rows.IsNull(r, "AvgValue")) a.Color = 8947967;
  }
  Chart.SetValues(values, "");
}

// ---------------------------------------------------------------- figures for indicators and scans

namespace {
TFundamentalData DataFor(const std::string& SymbolKey) {
  TFundamentalData data;
  TSymbolRec rec;
  KeyToSymbolRec(SymbolKey, rec);
  data.SetSymbol(rec);
  return data;
}

// Indicators and scans ask at any time, also before the database is in
// place: no file means no figures (opening would create an empty one), and
// a failing query is logged as no figures rather than ending the caller.
template <class Result, class Body>
Result Guarded(const char* What, Body&& body) {
  try {
    std::error_code ec;
    const std::string file = TFundamentalDataProvider::GetDatabaseFile();
    if (file.empty() || !std::filesystem::exists(file, ec)) return Result{};
    return body();
  } catch (const std::exception& e) {
    TFundamentalDataProvider::Log(std::string("Fundamentals: ") + What + ": " + e.what());
    return Result{};
  }
}
}  // namespace

std::unique_ptr<TSeriesData> TFundamentalFiguresSource::CreateItemSeries(const std::string& SymbolKey,
                                                                         int ReportItemID) {
  return Guarded<std::unique_ptr<TSeriesData>>("item series", [&] {
    return DataFor(SymbolKey).CreateItemSeries(95, ReportItemID, true, false, false);
  });
}

std::unique_ptr<TSeriesData> TFundamentalFiguresSource::CreateReportItemSeries(const std::string& SymbolKey,
                                                                               int ReportTypeID, int ReportItemID) {
  return Guarded<std::unique_ptr<TSeriesData>>("report item series", [&] {
    return DataFor(SymbolKey).CreateScannerItemSeries(ReportTypeID, ReportItemID, ReportTypeID == 95, false, false);
  });
}

std::vector<TFundamentalItemRow> TFundamentalFiguresSource::LoadItemList() {
  return Guarded<std::vector<TFundamentalItemRow>>("item list", [] {
    TMemoryData t;
    TFundamentalData().LoadItemList(t);
    std::vector<TFundamentalItemRow> out;
    for (int r = 0; r < t.RecordCount(); ++r)
      out.push_back({t.AsString(r, "ItemName"), t.AsInteger(r, "ReportTypeID"), t.AsInteger(r, "ReportItemID"),
                     t.AsString(r, "DataFormat"), t.AsString(r, "DisplayFormat"), t.AsInteger(r, "PriceIndicator")});
    return out;
  });
}

// ---------------------------------------------------------------- street events and distribution

namespace {

TFundamentalFieldDef FieldOf(const std::string& Pair) {
  const std::size_t eq = Pair.find('=');
  TFundamentalFieldDef f;
  f.Name = Trim(Pair.substr(0, eq));
  const std::string text = eq == std::string::npos ? std::string() : Pair.substr(eq + 1);
  if (text.empty()) {
    f.Value = std::monostate{};
    return f;
  }
  try {
    std::size_t used = 0;
    const long long v = std::stoll(text, &used);
    if (used == text.size()) {
      f.Value = static_cast<std::int64_t>(v);
      f.ValueType = fvtInteger;
      return f;
    }
  } catch (...) {
  }
  double d = 0;
  if (TryStrToFloat(text, d)) {
    f.Value = d;
    f.ValueType = fvtFloat;
    return f;
  }
  f.Value = text;
  f.ValueType = fvtText;
  return f;
}

std::vector<std::string> SplitTabs(const std::string& Text) {
  std::vector<std::string> out;
  std::stringstream in(Text);
  std::string part;
  while (std::getline(in, part, '\t'))
    if (!part.empty()) out.push_back(part);
  return out;
}

class TDistributionWriter : public IFundamentalRecordWriter {
public:
  void WriteRecords(const TFundamentalDataArray& Rows, const TProgressBarLink& Progress) override {
    TFundamentalDataProvider::SetProgressHandler([&Progress](int Percent) {
      if (Progress.SetPosition) Progress.SetPosition(Percent);
    });
    try {
      TFundamentalDataProvider::WriteFundamentalFile(Rows);
    } catch (const std::exception& e) {
      TFundamentalDataProvider::Log(std::string("Fundamentals: the downloaded file was not written: ") + e.what());
    }
    TFundamentalDataProvider::SetProgressHandler({});
  }
};

}  // namespace

TFundamentalDataArray StreetEventRecords(const TStreetEventDataRec& Events) {
  std::vector<TFundamentalFieldDef> identity;
  for (const std::string& pair : Events.SymbolInfo) identity.push_back(FieldOf(pair));
  const TFundamentalFieldDef* issuer = nullptr;
  for (const TFundamentalFieldDef& f : identity)
    if (strcasecmp(f.Name.c_str(), "IssuerId") == 0) issuer = &f;
  static const int codes[] = {5, 10, 11, 12, 13, 14, 15, 16};
  TFundamentalDataArray out;
  for (std::size_t p = 0; p < Events.Parts.size() && p < 8; ++p) {
    for (const std::string& record : Events.Parts[p]) {
      TFundamentalRecordDef r;
      r.Kind = codes[p];
      for (const std::string& pair : SplitTabs(record)) r.Fields.push_back(FieldOf(pair));
      if (issuer && !TFundamentalDataProvider::FindField(r, "IssuerId")) {
        TFundamentalFieldDef f = *issuer;
        f.Name = "IssuerID";
        r.Fields.push_back(f);
      }
      out.push_back(std::move(r));
    }
  }
  return out;
}

void InstallFundamentalDistributionServices() {
  TDistributionServices services = DistributionServices();
  services.FundamentalWriter = std::make_shared<TDistributionWriter>();
  SetDistributionServices(std::move(services));
}

}  // namespace mivo
