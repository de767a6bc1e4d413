#pragma once
// What the program gives its remote-data router: the main frame's status
// bar, window notifications and request log, the settings the providers ask
// for, the remembered-answer dialogs and the default price database.
#include "online/RemoteDataUnit.h"

namespace mivo {

TRemoteDataHost MakeProgramRemoteDataHost();

// Where the providers' fundamentals scripts and street events go (the
// fundamentals update queue, installed by the program); dropped while empty.
struct TFundamentalsHandOver {
  std::function<void(const TSymbolRec& Symbol, const std::string& Script, std::int32_t CallType,
                     std::int32_t StartDate)>
      Script;
  std::function<void(const TSymbolRec& Symbol, const TStreetEventDataRec& Events)> StreetEvents;
  // The stock splits of a reply, for the splits calendar's month cache.
  std::function<void(const TStockSplitsDataArray& Splits)> StockSplits;
};
TFundamentalsHandOver& FundamentalsHandOver();

}  // namespace mivo
