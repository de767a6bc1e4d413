#pragma once
// An option analysis's strategies as documents, without the trade frame:
// their legs tied to an underlying's chain, let go of a back-test copy
// before it is freed, copied into a clone and turned into new trades of the
// option-strategies portfolio.
#include <cstdint>
#include <memory>

namespace mivo {

class TOptionBase;
class TOptionTradeDetail;
class TUnderlyingAssetBase;

// Whether the option is one of the underlying's own calls or puts.
bool UnderlyingHoldsOption(const TUnderlyingAssetBase& underlying, const TOptionBase* option);
// Each option leg without an option takes the underlying's (by symbol); a
// leg left without one is dropped. Options without data are refreshed to Today.
void RelinkStrategyLegs(TOptionTradeDetail& strategy, const TUnderlyingAssetBase* underlying, std::int32_t today);
// Legs borrowing an option of the copy let go of it (legs owning theirs keep them).
void ReleaseLegsOfCopy(TOptionTradeDetail& strategy, const TUnderlyingAssetBase& copy);
// Whether no leg still borrows an option of the copy.
bool NoLegBorrowsFrom(const TOptionTradeDetail& strategy, const TUnderlyingAssetBase& copy);
// A new strategy of the portfolio with copies of the source's legs (each
// borrowing what the source's borrows), dated as the source.
std::unique_ptr<TOptionTradeDetail> CloneStrategy(const TOptionTradeDetail& source, std::int32_t portfolioId);
// A saved strategy becomes a new trade (kind 3) of the portfolio: its legs
// move to new rows with their options; the old rows stay in the store. A
// strategy not yet saved is left as it is.
void ConvertToNewTrade(TOptionTradeDetail& strategy, std::int32_t portfolioId);

}  // namespace mivo
