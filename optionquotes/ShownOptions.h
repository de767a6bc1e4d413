#pragma once
// The option quotes window's chain without its widgets: the options its
// filter lets through, the legs of a strategy it shows as position colours,
// and that strategy's legs tied to the options of the chain on show.
#include <cstdint>
#include <string>

#include "optionquotes/OptionQuoteColumns.h"

namespace mivo {

class TOptionBase;
class TOptionList;
class TOptionTradeDetail;
class TUnderlyingAssetBase;
struct TSymbolRec;

// Whether the option passes the named option filter at the underlying's last
// price; no filter, "No Filter Set" or a filter not found lets every option through.
bool OptionPassesNamedFilter(const TOptionBase& option, const std::string& filterName,
                             const TUnderlyingAssetBase* underlying);
// The underlying's calls and puts that pass the filter, in chain order, with
// their months and strikes, for the underlying Symbol (completed by the
// option services when they can).
void FillShownOptions(TUnderlyingAssetBase& underlying, const TSymbolRec& symbol, const std::string& filterName,
                      TOptionList& calls, TOptionList& puts);
// The strategy's option legs as (code, transaction type); none without one.
TStrategyLegCodes StrategyLegCodes(const TOptionTradeDetail* strategy);
// Values the strategy on Day over the underlying: each option leg is tied to
// the chain's option (by symbol, else by its code) and revalued.
void LinkStrategyToChain(TOptionTradeDetail& strategy, TUnderlyingAssetBase& underlying, std::int32_t day);

}  // namespace mivo
