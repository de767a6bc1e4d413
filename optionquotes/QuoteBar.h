#pragma once
// The last bar of an underlying's price series brought up to its latest
// quote, as the option windows chart it.
#include "core/DataProviderUnit.h"

namespace mivo {

class TSeriesData;

// A quote of the last bar's day widens that bar and moves its close; a quote
// of a later day adds a bar; an older quote, or one without a price or a
// date, changes nothing. True when the series changed.
bool UpdateLastBarFromQuote(TSeriesData& Data, const TQuoteValues& Quote);

}  // namespace mivo
