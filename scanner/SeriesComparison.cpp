#include "scanner/SeriesComparison.h"

#include <algorithm>
#include <cmath>

#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "core/InputFilters.h"
#include "indicators/MIVOIndicator.h"

namespace mivo {

const char* const ModifyOperatorSigns[kModifyOperatorCount] = {" + ", " - ", " * ", " / "};

namespace {

const char* const kPriceFieldNames[6] = {"Open", "High", "Low", "Close", "Volume", "Open Interest"};

double Modified(double value, bool modify, TModifyOperator op, double operand) {
  if (!modify) return value;
  switch (op) {
    case moAdd: return value + operand;
    case moSubtract: return value - operand;
    case moMultiply: return value * operand;
    case moDivide: return operand != 0 ? value / operand : value;
  }
  return value;
}

bool InRecords(const TMIVOPriceDataRecordArray& r, int i) { return i >= 0 && i < static_cast<int>(r.size()); }

std::string Plural(std::int32_t n, const char* word) {
  return IntToStr(n) + " " + word + (n == 1 ? "" : "s");
}

std::string OrdinalSuffix(std::int64_t n) {
  switch (std::llabs(n) % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

}  // namespace

double PriceFieldValue(const TMIVOPriceDataRecord& r, int field) {
  switch (field) {
    case 0: return r.Open;
    case 1: return r.High;
    case 2: return r.Low;
    case 3: return r.Close;
    case 4: return static_cast<double>(r.Volume);
    case 5: return static_cast<double>(r.OpenInterest);
    default: return 0;
  }
}

std::string ScanRequestDateText(TDateTime Date) {
  return std::trunc(Date) == 0 ? std::string("0") : FormatDateTime("yyyymmdd", Date);
}

void TSeriesComparison::LoadComparisonDefaults(TScannerSeriesType FirstType, std::int32_t First) {
  Series1Type = FirstType;
  Series1 = First;
  Series1Days = 0;
  Series1Modify = false;
  Series1ModifyOperator = moAdd;
  Series1ModifyValue = 0;
  Operator = ioIsGreaterThan;
  Series2Type = istValue;
  Series2 = 0;
  Series2Days = 0;
  Series2Modify = false;
  Series2ModifyOperator = moAdd;
  Series2ModifyValue = 0;
  CrossoverDays = 3;
  Value = 0;
}

void TSeriesComparison::LoadComparison(const TObjectFilerObject& o, TScannerSeriesType DefaultType) {
  // Ordinals are kept as the byte they are stored in; values outside the
  // enumerations evaluate as false or 0.
  Series1Type = static_cast<TScannerSeriesType>(o.ReadInteger("Series1Type", DefaultType));
  Series1 = o.ReadInteger("Series1", 0);
  Series1Days = o.ReadInteger("Series1Days", 0);
  Series1Modify = o.ReadBoolean("Series1Modify", false);
  Series1ModifyOperator = static_cast<TModifyOperator>(o.ReadInteger("Series1ModifyOperator", 0));
  Series1ModifyValue = o.ReadFloat("Series1ModifyValue", 0);
  Operator = static_cast<TScannerOperator>(o.ReadInteger("Operator", ioIsGreaterThan));
  Series2Type = static_cast<TScannerSeriesType>(o.ReadInteger("Series2Type", DefaultType));
  Series2 = o.ReadInteger("Series2", 0);
  Series2Days = o.ReadInteger("Series2Days", 0);
  Series2Modify = o.ReadBoolean("Series2Modify", false);
  Series2ModifyOperator = static_cast<TModifyOperator>(o.ReadInteger("Series2ModifyOperator", 0));
  Series2ModifyValue = o.ReadFloat("Series2ModifyValue", 0);
  CrossoverDays = o.ReadInteger("CrossoverDays", 3);
  Value = o.ReadFloat("Value", 0);
}

void TSeriesComparison::SaveComparison(TObjectFilerObject& o) const {
  o.WriteInteger("Series1Type", Series1Type);
  o.WriteInteger("Series1", Series1);
  o.WriteInteger("Series1Days", Series1Days);
  o.WriteBoolean("Series1Modify", Series1Modify);
  o.WriteInteger("Series1ModifyOperator", Series1ModifyOperator);
  o.WriteFloat("Series1ModifyValue", Series1ModifyValue);
  o.WriteInteger("Operator", Operator);
  o.WriteInteger("Series2Type", Series2Type);
  o.WriteInteger("Series2", Series2);
  o.WriteInteger("Series2Days", Series2Days);
  o.WriteBoolean("Series2Modify", Series2Modify);
  o.WriteInteger("Series2ModifyOperator", Series2ModifyOperator);
  o.WriteFloat("Series2ModifyValue", Series2ModifyValue);
  o.WriteInteger("CrossoverDays", CrossoverDays);
  o.WriteFloat("Value", Value);
}

void TSeriesComparison::GetSeriesValues(const TMIVOPriceDataRecordArray& r, int Last, int Index,
                                        const TPlotList* Plots, double& First, double& Second) const {
  First = 0;
  Second = 0;
  const auto baseBar = [Index](std::int32_t days) { return days != 0 ? std::max(0, Index - days) : Index; };
  const auto field = [&r](int bar, int f) { return InRecords(r, bar) ? PriceFieldValue(r[bar], f) : 0.0; };
  const auto plot = [&r, Plots](int bar, int p) {
    if (!Plots || !InRecords(r, bar)) return 0.0;
    const TPlot* item = Plots->GetItem(p);
    return item ? item->GetValue(std::trunc(r[bar].Date)) : 0.0;
  };
  // The window is the bars before the scan's last one, whatever bar is evaluated.
  const auto extreme = [&r, Last](std::int32_t days, bool highest) {
    const int from = std::max(0, Last - days), to = std::min(Last - 1, static_cast<int>(r.size()) - 1);
    if (from > to) return 0.0;
    double m = highest ? r[from].High : r[from].Low;
    for (int k = from + 1; k <= to; ++k)
      if (highest ? r[k].High > m : r[k].Low < m) m = highest ? r[k].High : r[k].Low;
    return m;
  };
  const auto value = [&](TScannerSeriesType type, std::int32_t index, std::int32_t days) {
    switch (type) {
      case istDataField: return field(baseBar(days), index);
      case istSeries: return plot(baseBar(days), index);
      case istHighestHigh: return extreme(days, true);
      case istLowestLow: return extreme(days, false);
      default: return 0.0;
    }
  };

  First = Modified(value(Series1Type, Series1, Series1Days), Series1Modify, Series1ModifyOperator,
                   Series1ModifyValue);
  if (Operator == ioIsIncreasing || Operator == ioIsDecreasing) return;
  double second = 0;
  if (Series2Type == istValue) {
    second = Value;
  } else if (Series2Type == istRange) {
    // A bar before the first record (a short history) has no range: 0,
    // which makes the comparison false.
    const int k = Last - Series2Days;
    if (InRecords(r, k)) {
      const double range = r[k].High - r[k].Low;
      if (range != 0) second = r[k].Low + (Value > 0 ? 1 : -1) * std::fabs(Value) * range / 100;
    }
  } else {
    second = value(Series2Type, Series2, Series2Days);
  }
  Second = Modified(second, Series2Modify, Series2ModifyOperator, Series2ModifyValue);
}

bool TSeriesComparison::EvaluateComparison(const TMIVOPriceDataRecordArray& r, int Last, const TPlotList* Plots,
                                           std::string& Text) const {
  Text = "N/A";
  if (Operator > ioIsNotEqualTo || !InRecords(r, Last)) return false;
  double first = 0, second = 0;
  const auto skipped = [&] { return Series2Type == istRange && second == 0; };

  if (Operator == ioIsIncreasing || Operator == ioIsDecreasing) {
    bool started = false;
    double previous = 0;
    for (int i = std::max(0, Last - CrossoverDays); i <= Last; ++i) {
      GetSeriesValues(r, Last, i, Plots, first, second);
      if (skipped()) continue;
      if (started && !(Operator == ioIsIncreasing ? first > previous : first < previous)) return false;
      started = true;
      previous = first;
    }
    Text = "True";
    return true;
  }

  if (Operator == ioCrossesAbove || Operator == ioCrossesBelow) {
    const bool above = Operator == ioCrossesAbove;
    bool otherSide = false;  // never cleared: any earlier bar on the other side counts
    for (int i = std::max(0, Last - CrossoverDays); i <= Last; ++i) {
      GetSeriesValues(r, Last, i, Plots, first, second);
      if (skipped()) continue;
      if (otherSide && (above ? first > second : first < second)) {
        Text = "True";
        return true;
      }
      if (above ? first <= second : first >= second) otherSide = true;
    }
    return false;
  }

  GetSeriesValues(r, Last, Last, Plots, first, second);
  if (skipped()) return false;
  bool met = false;
  const char* sign = "";
  switch (Operator) {
    case ioIsGreaterThan: met = first > second; sign = " > "; break;
    case ioIsGreaterThanOrEqualTo: met = first >= second; sign = " >= "; break;
    case ioIsLessThan: met = first < second; sign = " < "; break;
    case ioIsLessThanOrEqualTo: met = first <= second; sign = " <= "; break;
    case ioIsEqualTo: met = first == second; sign = " = "; break;
    case ioIsNotEqualTo: met = first != second; sign = " <> "; break;
    default: break;
  }
  if (met) Text = FormatFloat("0.###", first) + sign + FormatFloat("0.###", second);
  return met;
}

std::string TSeriesComparison::DescribeComparison(const TPlotList* Plots, const char* NumberFormat,
                                                  bool RangeAsPercentile) const {
  const auto name = [&](TScannerSeriesType type, std::int32_t index) -> std::string {
    switch (type) {
      case istDataField: return index >= 0 && index < 6 ? kPriceFieldNames[index] : "";
      case istSeries: {
        const TPlot* p = Plots ? Plots->GetItem(index) : nullptr;
        return p ? p->Name : "";
      }
      case istHighestHigh: return "Highest High";
      case istLowestLow: return "Lowest Low";
      case istRange:
        if (!RangeAsPercentile) return "";
        {
          const auto n = static_cast<std::int64_t>(std::trunc(Value));
          return IntToStr(n) + OrdinalSuffix(n) + " Percentile of the daily range";
        }
      default: return "";
    }
  };
  const auto piece = [&](TScannerSeriesType type, std::int32_t index, std::int32_t days, bool modify,
                         TModifyOperator op, double operand) {
    std::string text = name(type, index) + " of ";
    if (type == istHighestHigh || type == istLowestLow) text += "the last " + Plural(days, "day");
    else text += days == 0 ? std::string("the current day") : Plural(days, "day") + " ago";
    if (modify && op < kModifyOperatorCount) text += ModifyOperatorSigns[op] + FormatFloat(NumberFormat, operand);
    return text;
  };

  const std::string first =
      piece(Series1Type, Series1, Series1Days, Series1Modify, Series1ModifyOperator, Series1ModifyValue);
  std::string second;
  if (Operator == ioIsIncreasing || Operator == ioIsDecreasing) {
    second = "For the last " + IntToStr(CrossoverDays) + " Days";
  } else {
    second = Series2Type == istValue ? FormatFloat(NumberFormat, Value)
                                     : piece(Series2Type, Series2, Series2Days, Series2Modify,
                                             Series2ModifyOperator, Series2ModifyValue);
    if (Operator == ioCrossesAbove || Operator == ioCrossesBelow)
      second += " Within The Last " + IntToStr(CrossoverDays) + " Days";
  }
  const std::string caption = Operator < ioIsWithin ? ScannerOperatorTexts[Operator] : "";
  return first + " " + caption + " " + second;
}

namespace {

template <std::size_t N>
std::string ValueName(const char* const (&names)[N], int ordinal) {
  return ordinal >= 0 && ordinal < static_cast<int>(N) ? names[ordinal] : "";
}

}  // namespace

void TSeriesComparison::GetComparisonTexts(std::string& Text1, std::string& Text2, std::string& Text3) const {
  const TFormatSettings& fs = TFormatSettings::Default();
  Text1 = "Series1Type=" + ValueName(ScannerSeriesTypeValueNames, Series1Type) + ",Series2Type=" +
          ValueName(ScannerSeriesTypeValueNames, Series2Type) + ",Series1=" + IntToStr(Series1) +
          ",Series2=" + IntToStr(Series2) + ",Operator=" + ValueName(ScannerOperatorValueNames, Operator) + ",";
  Text2 = "CrossoverDays=" + IntToStr(CrossoverDays) + ",Value=" + FloatToStr(Value, fs) +
          ",Series1Modify=" + BoolToText(Series1Modify) + ",Series2Modify=" + BoolToText(Series2Modify) +
          ",Series1ModifyValue=" + FloatToStr(Series1ModifyValue, fs) + ",";
  Text3 = "Series2ModifyValue=" + FloatToStr(Series2ModifyValue, fs) + ",Series1Days=" + IntToStr(Series1Days) +
          ",Series2Days=" + IntToStr(Series2Days) +
          ",Series1ModifyOperator=" + ValueName(ModifyOperatorValueNames, Series1ModifyOperator) +
          ",Series2ModifyOperator=" + ValueName(ModifyOperatorValueNames, Series2ModifyOperator);
}

void TSeriesComparison::ApplyComparisonText(const std::string& Text) {
  for (const std::string& pair : SplitCommaText(Text)) {
    const std::size_t eq = pair.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = pair.substr(0, eq), value = pair.substr(eq + 1);
    const auto setEnum = [&](auto& target, const char* const* names, int count) {
      const int at = IndexOfValueName(names, count, value);
      if (at >= 0) target = static_cast<std::remove_reference_t<decltype(target)>>(at);
    };
    const auto setInt = [&](std::int32_t& target) { target = static_cast<std::int32_t>(StrToIntNaN(value)); };
    if (SameText(key, "Series1Type")) setEnum(Series1Type, ScannerSeriesTypeValueNames, kScannerSeriesTypeCount);
    else if (SameText(key, "Series2Type")) setEnum(Series2Type, ScannerSeriesTypeValueNames, kScannerSeriesTypeCount);
    else if (SameText(key, "Operator")) setEnum(Operator, ScannerOperatorValueNames, kScannerOperatorCount);
    else if (SameText(key, "Series1ModifyOperator")) setEnum(Series1ModifyOperator, ModifyOperatorValueNames, kModifyOperatorCount);
    else if (SameText(key, "Series2ModifyOperator")) setEnum(Series2ModifyOperator, ModifyOperatorValueNames, kModifyOperatorCount);
    else if (SameText(key, "Series1ModifyValue")) Series1ModifyValue = StrToFloatNaN(value);
    else if (SameText(key, "Series2ModifyValue")) Series2ModifyValue = StrToFloatNaN(value);
    else if (SameText(key, "Value")) Value = StrToFloatNaN(value);
    else if (SameText(key, "Series1")) setInt(Series1);
    else if (SameText(key, "Series2")) setInt(Series2);
    else if (SameText(key, "CrossoverDays")) setInt(CrossoverDays);
    else if (SameText(key, "Series1Days")) setInt(Series1Days);
    else if (SameText(key, "Series2Days")) setInt(Series2Days);
    else if (SameText(key, "Series1Modify")) Series1Modify = TextToBoolean(value);
    else if (SameText(key, "Series2Modify")) Series2Modify = TextToBoolean(value);
  }
}

}  // namespace mivo
