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

TDateTime FundamentalPriceChartStart(TDateTime Today, int Years, TDateTime FirstDate) {
  const TDateTime today = std::floor(Today);
  TDateTime start = today - Years * 365;
  if (start <= 0) return 365;
  const TDateTime first = std::floor(FirstDate);
  return first >= start ? first : start;
}

const char* const kConsensusLabels[kConsensusSegments] = {"Sell", "Underperform", "Hold", "Buy", "Strong Buy"};

int ConsensusSegment(double Consensus) {
  // The consensus ranges of the segments, as the scale gives them.
  static const double ranges[kConsensusSegments][2] = {{4.5, 5}, {3.5, 4.49}, {2.5, 3.49}, {1.5, 2.49}, {1, 1.49}};
  for (int i = 0; i < kConsensusSegments; ++i)
    if (Consensus >= ranges[i][0] && Consensus <= ranges[i][1]) return i;
  return -1;
}

}  // namespace mivo
