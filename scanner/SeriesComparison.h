#pragma once
// The series comparison shared by the indicator criterion and the "Price"
// criterion: a first series against a second series or a number at the
// scan's last bar, or the first series watched over a window of bars. The
// price criterion is this rule without indicator plots.
#include <cstdint>
#include <string>

#include "core/ObjectFilers.h"
#include "core/SeriesData.h"
#include "scanner/ScannerOperators.h"

namespace mivo {

class TPlotList;

class TSeriesComparison {
public:
  // Plot 0 against the value 0, as a freshly added criterion compares.
  void LoadComparisonDefaults(TScannerSeriesType FirstType, std::int32_t First);
  // The fifteen keys in their stored order; a missing series type reads as DefaultType.
  void LoadComparison(const TObjectFilerObject& Object, TScannerSeriesType DefaultType);
  void SaveComparison(TObjectFilerObject& Object) const;

  // The first and second value at bar Index of records ending at Last.
  // Plots may be null (no indicator): plot series then give 0.
  void GetSeriesValues(const TMIVOPriceDataRecordArray& Records, int Last, int Index, const TPlotList* Plots,
                       double& First, double& Second) const;
  // The comparison at Last; Text is what the result column shows.
  bool EvaluateComparison(const TMIVOPriceDataRecordArray& Records, int Last, const TPlotList* Plots,
                          std::string& Text) const;
  // "Close of the current day Crosses Above ...". NumberFormat formats the
  // modifiers and the value; RangeAsPercentile names a range second series
  // by its percentile, as the price criterion does.
  std::string DescribeComparison(const TPlotList* Plots, const char* NumberFormat, bool RangeAsPercentile) const;
  // The "Name=Value," pairs of the three request parameter texts, which
  // ApplyComparisonText reads back.
  void GetComparisonTexts(std::string& Text1, std::string& Text2, std::string& Text3) const;
  // A comma list of Name=Value pairs; unknown names and value names are ignored.
  void ApplyComparisonText(const std::string& Text);
  // Bars a window-watching operator reads beyond the last one.
  bool WatchesWindow() const {
    return Operator == ioCrossesAbove || Operator == ioCrossesBelow || Operator == ioIsIncreasing ||
           Operator == ioIsDecreasing;
  }

  TScannerSeriesType Series1Type = istSeries;
  std::int32_t Series1 = 0;
  TScannerOperator Operator = ioIsGreaterThan;
  TScannerSeriesType Series2Type = istValue;
  std::int32_t Series2 = 0;
  std::int32_t CrossoverDays = 3;
  double Value = 0;
  bool Series2Modify = false;
  bool Series1Modify = false;
  double Series1ModifyValue = 0;
  double Series2ModifyValue = 0;
  std::int32_t Series2Days = 0;
  std::int32_t Series1Days = 0;
  TModifyOperator Series2ModifyOperator = moAdd;
  TModifyOperator Series1ModifyOperator = moAdd;
};

// " + ", " - ", " * ", " / ".
extern const char* const ModifyOperatorSigns[kModifyOperatorCount];
// A price field of a record: 0 Open .. 5 Open interest; 0 for other indexes.
double PriceFieldValue(const TMIVOPriceDataRecord& Record, int Field);
// The date text of a scan request: "0" for the current data, else yyyymmdd.
std::string ScanRequestDateText(TDateTime Date);

}  // namespace mivo
