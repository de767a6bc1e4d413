#pragma once
// The legs of an option crosstab's strategy: what a leg key, an entered
// field or an entered transaction does to the strategy (an option trade
// detail), and the legs as trade items for the broker manager. The crosstab
// window maps keys and dialogs onto these and redraws.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/MivoConstants.h"
#include "core/SymbolListUnit.h"
#include "core/TradeItems.h"

namespace mivo {

class TOptionBase;
class TOptionTradeDetail;
class TTransBase;
class TUnderlyingAssetBase;

// What the legs need of the portfolio's transaction helpers; the crosstab
// window gives the portfolio windows' own.
struct TCrosstabLegServices {
  // A temporary transaction of the instrument (the caller owns it); none
  // when it cannot be made.
  std::function<std::unique_ptr<TTransBase>(const std::string& instrument, const TSymbolRec& root)> MakeLeg;
  std::function<std::int32_t()> DefaultBroker;
  std::function<double(std::int32_t brokerId, const TSymbolRec& symbol, double orderValue, double contracts,
                       std::int32_t quantity)>
      Brokerage;
};

// What a leg step did, and so what the window redraws.
enum class TLegChange {
  None,         // nothing: the strategy is as it was
  Locked,       // the symbol has a locked leg: the adjust window decides
  Recalculate,  // a leg came, went or changed: figures and rows afresh
  RefreshRows,  // only an underlying leg's size changed: its rows afresh
};

// Step (contracts, 0 to remove) on the unlocked leg of Option: a new leg
// bought (step > 0) or sold at the option's price, a leg grown, shrunk,
// turned to the other side or removed at 0.
TLegChange StepOptionLeg(TOptionTradeDetail& detail, TUnderlyingAssetBase* underlying, TOptionBase& option, int step,
                         const TCrosstabLegServices& services);
// The same for a leg of the underlying (or a futures contract), in units.
TLegChange StepUnderlyingLeg(TOptionTradeDetail& detail, TUnderlyingAssetBase* underlying, const TSymbolRec& symbol,
                             int step, const TCrosstabLegServices& services);

// The transaction a dialog entered (id 0: none) joins the strategy, on
// Option when it is an option leg.
void JoinEnteredLeg(TOptionTradeDetail& detail, std::int32_t id, TOptionBase* option);

// An entered quantity (a whole number), action ("Buy", else Sell) or fill
// price stored on the leg through its setters, the total recomputed after a
// quantity or price; true when the value differed. Other fields do nothing.
bool ApplyLegFieldText(TTransBase& leg, TMivoDisplayField field, const std::string& text);
// An entered volatility: the text without "%" as a number, 0 when none.
double VolatilityEntry(const std::string& text);
// An entered volatility (in per cent) as an option leg's override; another
// leg only recomputes its total. True when the leg changed.
bool ApplyLegVolatilityText(TTransBase& leg, const std::string& text);
// Clears an option leg's volatility override; false when it has none.
bool ClearLegVolatility(TTransBase* leg);

// The legs' net contracts per symbol as the broker manager's trade items,
// with the strategy's ordinal (0 without a broker manager).
TTradeItemArray CrosstabTradeItems(const TOptionTradeDetail* detail, const TUnderlyingAssetBase* underlying);

}  // namespace mivo
