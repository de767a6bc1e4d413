#include "fundamentals/FundamentalDataRows.h"

#include <cmath>
#include <cstdint>

#include "base/Formatting.h"
#include "fundamentals/FundamentalDataUnit.h"

namespace mivo {

std::vector<TFundamentalDataRow> LoadFundamentalDataRows(TFundamentalDataItem& Item, int TypeId) {
  std::vector<TFundamentalDataRow> rows;
  TFundamentalSeriesData series(Item, 0, false, TypeId);
  for (series.First(); !series.Eof(); series.Next()) {
    const auto annual = static_cast<std::int64_t>(series.GetValueByName("Annual"));
    rows.push_back({DateToStr(series.CurrentDate()), FormatFloat("0.000", series.GetValueByName("Value")),
                    (annual & 0xFF) != 0 ? "A" : "I",
                    std::to_string(static_cast<int>(series.GetValueByName("Months")))});
  }
  return rows;
}

std::string FundamentalDataRowError(const TFundamentalDataRow& Row, const std::string& Number) {
  TDateTime d;
  double number;
  if (!TryStrToDate(Row.Date, d)) return "Date is invalid for record " + Number + ".";
  if (!TryStrToFloat(Row.Value, number)) return "Value is invalid for " + Row.Date + ".";
  if (Row.Period != "A" && Row.Period != "I") return "Period must be either 'A' for Annual or 'I' for Interim.";
  if (!TryStrToFloat(Row.Months, number) || std::trunc(number) < 1 || std::trunc(number) > 12)
    return "Months must be a numeric value between 1 and 12.";
  return {};
}

void SaveFundamentalDataRows(TFundamentalDataItem& Item, int TypeId, const std::vector<TFundamentalDataRow>& Rows) {
  Item.ClearType(TypeId);
  for (const TFundamentalDataRow& r : Rows) {
    const TDateTime date = StrToDate(r.Date);
    const double value = StrToFloat(r.Value);
    const int months = static_cast<int>(std::trunc(StrToFloat(r.Months)));
    Item.SetValue(TypeId, r.Period == "A", months, value, date);
  }
}

TDateTime NextDataRowDate(TDateTime After) {
  TDateTime d = std::floor(After) + 1;
  while (DayOfTheWeek(d) > 5) d += 1;
  return d;
}

}  // namespace mivo
