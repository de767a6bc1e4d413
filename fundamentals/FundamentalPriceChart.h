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

}  // namespace mivo
