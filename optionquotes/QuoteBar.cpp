#include "optionquotes/QuoteBar.h"

#include <algorithm>
#include <cmath>

#include "core/QuoteDataUnit.h"
#include "core/SeriesData.h"

namespace mivo {

bool UpdateLastBarFromQuote(TSeriesData& Data, const TQuoteValues& Quote) {
  const double last = Quote[qvLast];
  const TDateTime day = std::floor(Quote[qvTradeDateTime]);
  if (last <= 0 || day <= 0 || Data.RecordCount() == 0) return false;
  Data.Last();
  const TDateTime lastDay = std::floor(Data.CurrentDate());
  if (day < lastDay) return false;
  const double high = std::max(last, Quote[qvHigh]);
  const double low = Quote[qvLow] > 0 ? std::min(last, Quote[qvLow]) : last;
  if (day > lastDay) {
    TValueArray values(static_cast<std::size_t>(Data.FieldCount()), 0.0);
    Data.AddValues(values, day);
    Data.Last();
    Data.SetValueByName("Open", Quote[qvOpen] > 0 ? Quote[qvOpen] : last);
    Data.SetValueByName("High", high);
    Data.SetValueByName("Low", low);
  } else {
    Data.SetValueByName("High", std::max(high, Data.GetValueByName("High")));
    Data.SetValueByName("Low", std::min(low, Data.GetValueByName("Low")));
  }
  Data.SetValueByName("Close", last);
  if (Quote[qvCumVolume] > 0 && Data.IndexOfField("Volume") >= 0) Data.SetValueByName("Volume", Quote[qvCumVolume]);
  return true;
}

}  // namespace mivo
