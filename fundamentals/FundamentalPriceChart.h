#pragma once
// The price chart of the fundamental start page and the rank frame: a
// security's daily closes over a date range as bar-chart values.
#include "base/DateTime.h"
#include "fundamentals/FundamentalDataClassUnit.h"

namespace mivo {

class TVKTSecurity;

// Series "Custom", one value per record from From to To (whole days), the
// label "mmm yy" left empty where it repeats the one before.
TMIVOChartValueList PriceChartValues(TVKTSecurity& Security, TDateTime From, TDateTime To);

// The whole years of the price-data request length (RemoteData\RequestNumber,
// in years when RemoteData\RequestType is "Years"), rounded half to even.
int PriceRequestYears(int Number, const std::string& Type);

// The first day of the start page's price chart: Years before Today, or the
// security's first day when that is later; day 365 when the years reach
// back past the start of the calendar.
TDateTime FundamentalPriceChartStart(TDateTime Today, int Years, TDateTime FirstDate);

// The brokers' recommendation scale left to right, and the segment whose
// consensus range holds a value (-1 when none does: 1.495 falls between two).
inline constexpr int kConsensusSegments = 5;
extern const char* const kConsensusLabels[kConsensusSegments];
int ConsensusSegment(double Consensus);

}  // namespace mivo
