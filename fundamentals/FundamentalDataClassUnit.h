#pragma once
// The one object through which windows, frames, indicators and scanner
// criteria read the fundamentals database for one security. Every call runs
// its own copies of the data module's queries, so scans may use one object
// per worker thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/MivoRemoteDataClasses.h"
#include "core/SeriesData.h"
#include "core/SymbolListUnit.h"
#include "fundamentals/FundamentalDatabase.h"
#include "fundamentals/MemoryData.h"
#include "indicators/FundamentalIndicators.h"

namespace mivo {

// One point of a fundamental chart: the series it goes to, its x label, value and colour.
struct TMIVOChartValue {
  std::string SeriesName;
  std::string Label;
  double Value = 0;
  std::uint32_t Color = 0;  // TColor: 0x00BBGGRR
  bool NullPoint = false;
};
using TMIVOChartValueList = std::vector<TMIVOChartValue>;

struct TBrokerRec {
  double RecCon = -1;
  std::string RecTxt;
};

struct TCriteriaRec {
  std::string ThresholdText, CriteriaName, ValueText, StatusText;
  double Value = -1;
};

// Where fundamental bar charts receive their values (the chart frame).
class IFundamentalChartTarget {
public:
  virtual ~IFundamentalChartTarget() = default;
  virtual void SetValues(const TMIVOChartValueList& Values, const std::string& Title) = 0;
};

class TFundamentalData {
public:
  TFundamentalData();

  // The question of AskCheckRemoteServers (the shell installs its dialog):
  // the answer is whether Yes was chosen, Ticked whether "Don't ask me this
  // again" was ticked.
  static std::function<bool(const std::string& Text, bool& Ticked)> AskHook;

  TSymbolRec Symbol;
  TSymbolInfo Info;

  void SetSymbol(const TSymbolRec& Value);
  void SetSymbolParts(const std::string& SymbolText, const std::string& Exchange, std::int32_t Occurrence);
  void LoadSymbolInfo();

  bool NeedsRequest(std::int32_t CallType) const;
  bool EventsNeedRequest(std::int32_t DayDate, std::int32_t IssuerId, std::int32_t CallType) const;
  bool NeedsStreetEvents(std::int32_t DayDate) const;
  bool AskCheckRemoteServers();
  static std::int32_t GetRequestMonths();
  // The router's notices of a request that ended without data: the provider
  // could not deliver it (66), refused the login (68) or had none (69).
  static bool IsRequestFailure(std::int32_t Kind) { return Kind == 66 || Kind == 68 || Kind == 69; }
  // Whether such a notice (Key its symbol key) is about Requested.
  static bool RequestFailed(std::int32_t Kind, const std::string& Key, const TSymbolRec& Requested);
  void ClearStreetEvents(std::int32_t Kind);

  // Lists into the caller's table (closed and refilled; left closed without rows).
  void LoadDataTypes(TMemoryData& Table) const;
  void LoadComparisonItems(TMemoryData& Table) const;
  void LoadGroupMapping(TMemoryData& Table) const;
  void LoadReportList(TMemoryData& Table) const;
  void LoadRatioGroups(TMemoryData& Table) const;
  void LoadRatioItems(TMemoryData& Table, std::int32_t GroupId) const;
  void LoadItemList(TMemoryData& Table) const;
  void LoadExpertList(TMemoryData& Table) const;
  void LoadExpertScores(TMemoryData& Table, std::int32_t GroupId) const;
  void LoadGuestExperts(TMemoryData& Table) const;
  void LoadCriteria(TMemoryData& Table, std::int32_t AnalysisId) const;
  void LoadExpertGroupAverages(TMemoryData& Table) const;
  void LoadKeyFigures(TMemoryData& Table) const;
  void LoadCalculatorData(TMemoryData& Table) const;
  void LoadForecastValues(TMemoryData& Table) const;
  void LoadStreetEvents(TMemoryData& Table) const;
  void LoadExpertDetails(TMemoryData& Table, std::int32_t AnalysisId) const;
  void LoadEventCalendar(TMemoryData& Table, std::int32_t DayDate, std::int32_t IssuerId) const;
  void LoadExpertScoreHistory(TMemoryData& Table, std::int32_t AnalysisId) const;
  // Whole-number lists only: the query text never takes outside words.
  void LoadComparison(TMemoryData& Table, const std::vector<int>& Items, const std::vector<int>& Issuers) const;
  void LoadItemHistory(TMemoryData& Table, std::int32_t ReportItemId) const;

  std::int32_t GetExpertScore(std::int32_t IssuerId, std::int32_t AnalysisId) const;
  TBrokerRec GetBrokerRecommendation() const;
  std::string GetCriteriaText(std::int32_t CriteriaId) const;
  std::unique_ptr<TSeriesData> CreateItemSeries(std::int32_t ReportTypeId, std::int32_t ReportItemId, bool KeyFigure,
                                                bool Current, bool AnnualOnly) const;
  std::unique_ptr<TSeriesData> CreateScannerItemSeries(std::int32_t ReportTypeId, std::int32_t ReportItemId,
                                                       bool KeyFigure, bool Current, bool AnnualOnly) const;
  void FillChartValues(IFundamentalChartTarget& Chart, std::int32_t ReportItemId) const;

private:
  bool ComplexData(TMemoryData& Out, std::int32_t ReportItemId, bool Current) const;
};

// One reported period of an item series.
struct TFundamentalSeriesRow {
  TDateTime Start = 0, End = 0;
  double Value = 0, Average = 0;
  int Months = 12;
  bool Annual = true;
};
// The rows a series keeps: all, or in annual-only mode the annual rows and,
// for an interim row after an annual row that follows an interim row, the
// annual figure moved on by the later interim (annual - first + second).
std::vector<TFundamentalSeriesRow> SelectSeriesRows(const std::vector<TFundamentalSeriesRow>& Rows, bool AnnualOnly);

// "%.3f", with " m." from a million and " b." from a billion; a text that is
// not a number stays as it is.
std::string ShortenValueText(const std::string& Text);

// The database's figures for the fundamental indicators and scans.
class TFundamentalFiguresSource : public IFundamentalFigures {
public:
  std::unique_ptr<TSeriesData> CreateItemSeries(const std::string& SymbolKey, int ReportItemID) override;
  std::unique_ptr<TSeriesData> CreateReportItemSeries(const std::string& SymbolKey, int ReportTypeID,
                                                      int ReportItemID) override;
  std::vector<TFundamentalItemRow> LoadItemList() override;
};

// A street-event reply as table records of codes 5 and 10 to 16. Each part's
// texts are records of tab-separated Name=Value fields; SymbolInfo holds
// Name=Value texts whose IssuerId fills records that lack one.
TFundamentalDataArray StreetEventRecords(const TStreetEventDataRec& Events);

// The fundamentals services the distribution's processors write through.
void InstallFundamentalDistributionServices();

}  // namespace mivo
