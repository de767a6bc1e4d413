#pragma once
// A market scan in memory (what to search, the dates, the compression, the
// criteria and a note) with its ".mks" file, and the settings of an option
// scan with their file, which the option scanner fills, sends and stores.
#include <cstdint>
#include <memory>
#include <string>

#include "base/DateTime.h"
#include "core/ObjectFilers.h"
#include "core/OptionModelSettings.h"
#include "core/OwnedList.h"
#include "scanner/ScannerItems.h"

namespace mivo {

// The classification nodes a scan searches, kept as the stored objects they
// were read as and written back unchanged until the node list of the
// watch-list layer takes their place.
class TScanLeafNodes : public TOwnedList<TObjectFilerObject> {
public:
  TScanLeafNodes() = default;
  TScanLeafNodes(const TScanLeafNodes&) = delete;
  TScanLeafNodes& operator=(const TScanLeafNodes&) = delete;
  // Appends a copy of every child of the object.
  void LoadFromFiler(const TObjectFilerObject& Object);
  void SaveToFiler(TObjectFilerObject& Object) const;
  void Assign(const TScanLeafNodes& Source);
};

class TStandardScannerSearchCriteria {
public:
  TStandardScannerSearchCriteria() = default;  // 0
  virtual ~TStandardScannerSearchCriteria() = default;
  TStandardScannerSearchCriteria(const TStandardScannerSearchCriteria&) = delete;
  TStandardScannerSearchCriteria& operator=(const TStandardScannerSearchCriteria&) = delete;

  // 1: every field; the criteria as clones, the nodes as copies.
  virtual void Assign(const TStandardScannerSearchCriteria& Source);
  // 2: appends the file's criteria and nodes. A missing file reads as an
  // empty document (every default, true); a damaged one gives false, the
  // fields read before the damage keeping their new values.
  virtual bool LoadFromFile(const std::string& Path);
  // 3: into the folder of Name when it has one, else the user's "Market
  // Scans" folder, as the base name with ".mks". Raises when the file cannot
  // be written.
  virtual void SaveToFile(const std::string& Name);
  // Where SaveToFile writes Name.
  static std::string FilePath(const std::string& Name);

  bool ExchangeChecked = false;
  bool UseLastDate = false;
  std::string SearchGroup;
  TScanLeafNodes LeafNodes;
  TDateTime DateToStart = 0;
  TDateTime DateToUse = 0;
  TScannerCriteriaItemList ScanItems;
  bool ScanOnline = false;
  bool ScanOnWeekly = false;
  TMemoryStream About;
  std::string Market;
  bool IncludeIndices = false;
  bool OptionablesOnly = false;
  bool Predefined = false;
  std::uint8_t PrecomputedCompression = 0;  // 0 Daily, 1 Weekly
  std::string PrecomputedName;
  bool PrecomputedUse = false;
  bool ScanResultChecked = false;
  std::string ScanResult;
  bool WatchListChecked = false;
  std::string WatchList;
};

class TOptionScanFilter {
public:
  TOptionScanFilter() = default;
  TOptionScanFilter(const std::string& Name, bool Use, double Value, TScannerOperator Operator)
      : FilerName(Name), Operator(Operator), Use(Use), Value(Value) {}

  std::string Additional;
  std::string FilerName;
  TScannerOperator Operator = ioCrossesAbove;
  bool Use = false;
  double Value = 0, Value1 = 0, Value2 = 0;
};

class TOptionScanFilterList : public TOwnedList<TOptionScanFilter> {};

class TOptionScan {
public:
  TOptionScan() = default;  // 0
  virtual ~TOptionScan() = default;
  TOptionScan(const TOptionScan&) = delete;
  TOptionScan& operator=(const TOptionScan&) = delete;

  // 1: false on any error (a damaged file); a missing file gives the defaults.
  virtual bool LoadFromFile(const std::string& Path);
  // 2: FileKind is the user-file kind whose display name heads the file; the
  // path is used as given.
  virtual void SaveToFile(int FileKind, const std::string& Path);

  TMemoryStream About;
  std::string Country;
  std::string Entry;
  bool ExchangeChecked = false;
  std::string MarketOutlook;
  TDividendType DividendType = dtNone;
  TImpliedAverageType ImpAvgType = iaAuto;
  TImpliedVolatilityType ImpVolType = ivLast;
  TPricingModelType PricingModel = pmBlackScholes;
  TPricingStyleType PricingStyle = psEuropean;
  std::int32_t Steps = 0;
  TVolatilityType VolatilityType = vtImplied;
  TOptionType OptionType = otNone;
  std::int32_t Return = 0;
  std::int32_t ScanDate = 0;
  bool ScanForTrades = false;
  bool ScanOnline = false;
  TOptionScanFilterList ScanFilters;
  bool ScanResultChecked = false;
  std::string ScanResult;
  bool SingleStockChecked = false;
  std::string SingleStock;
  std::string SortBy;
  std::string StrategyIds;
  bool UseCurrentData = false;
  bool UseSpecifiedModel = false;
  std::string VolatilityOutlook;
  bool WatchListChecked = false;
  std::string WatchList;
};

inline constexpr const char* OptionTypeValueNames[] = {"otNone", "otCall", "otPut"};

}  // namespace mivo
