#include "fundamentals/FundamentalPriceChart.h"

#include <cmath>

#include "base/Formatting.h"
#include "core/VKTDataClasses.h"

namespace mivo {

TMIVOChartValueList PriceChartValues(TVKTSecurity& Security, TDateTime From, TDateTime To) {
  TMIVOChartValueList values;
  const int count = Security.GetRecordCount();
  if (count <= 0) return values;
  TVKTDataRecordArray records(static_cast<std::size_t>(count));
  records.resize(static_cast<std::size_t>(std::max(0, Security.GetRecords(records))));
  const TDateTime from = std::floor(From), to = std::floor(To) + 1;
  std::string previous;
  for (const TVKTDataRecord& r : records) {
    if (r.Date < from || r.Date >= to) continue;
    const std::string label = FormatDateTime("mmm yy", r.Date);
    TMIVOChartValue v;
    v.SeriesName = "Custom";
    v.Value = r.Close;
    v.Label = label == previous ? std::string() : label;
    previous = label;
    values.push_back(v);
  }
  return values;
}

int PriceRequestYears(int Number, const std::string& Type) {
  const int months = SameText(Type, "Years") ? Number * 12 : Number;
  // Half to even: 6 months give 0 years, 18 and 30 months 2.
  return static_cast<int>(std::nearbyint(months / 12.0));
}

}  // namespace mivo
