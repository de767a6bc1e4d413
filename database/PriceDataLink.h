#pragma once
// What the options and portfolio stores ask of the default price database and
// of the remote-data router: a security's record for a date, its latest
// records, and the latest live quote. The price-database layer installs the
// entries; unset entries answer as "no default database".
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/SymbolListUnit.h"

namespace mivo {

// One price record; values by field name ("Open", "High", "Low", "Close",
// "Bid", "Ask", "LastTraded", "CumSaleValue", "IntrinsicValue", "Volume",
// "NumBuyers", "NumSellers", "Open Interest"); a missing name reads 0.
struct TPriceRecordValues {
  TDateTime Date = 0;
  std::map<std::string, double> Values;
  double Value(const std::string& name) const {
    const auto at = Values.find(name);
    return at == Values.end() ? 0 : at->second;
  }
};

struct TPriceDataLink {
  // The default database exists and holds the security.
  std::function<bool(const TSymbolRec& symbol)> HasSecurity;
  // The record the default database positions on for the date (the last one
  // on or before it); false without a database, security or record.
  std::function<bool(const TSymbolRec& symbol, TDateTime date, TPriceRecordValues& record)> RecordAt;
  // Up to `count` records ending at toDate (0: the latest), oldest first,
  // and the security's name.
  std::function<std::vector<TPriceRecordValues>(const TSymbolRec& symbol, TDateTime toDate, int count,
                                                std::string& name)>
      LastRecords;
  // The remote-data router's latest quote of the security; false when none.
  std::function<bool(const TSymbolRec& symbol, TPriceRecordValues& quote)> LatestQuote;
};

const TPriceDataLink& PriceDataLink();
// Replaces the link; returns the previous one.
TPriceDataLink SetPriceDataLink(TPriceDataLink link);

}  // namespace mivo
