#pragma once
// What the split-screen window's commands hand to other subsystems: trade
// items for the broker integration, and the information and trading
// services reached through hooks whose neutral default does nothing.
#include <functional>
#include <string>
#include <vector>

#include "chart/SignificantEventClasses.h"
#include "core/SymbolListUnit.h"
#include "core/TradeItems.h"

namespace mivo {

struct TChartActionHooks {
  // The security's information window.
  std::function<void(const TSymbolRec& Record)> ShowSymbolInformation;
  // The broker integration's order entry for the items, or a blank one-share order.
  std::function<void(const std::vector<TTradeItem>& Items)> PlaceTrade;
  std::function<void(int Action)> PlaceBlankStockOrder;
  // The community rating of the chart's security: the rating flow, and the
  // name of the user's band for the spacer's ratings button.
  std::function<void(const TSymbolRec& Record)> RateSymbol;
  std::function<std::string(const TSymbolRec& Record)> RatingName;
  // The fundamentals' company events of a security; none when unset.
  std::function<std::vector<TCompanyEventRow>(const TSymbolRec& Record)> CompanyEvents;
  // Asks the brokers for the orders and fills of a security (Refresh: from
  // the broker, not the account's copy); Answer runs when they arrive, on
  // the main thread, and never when no broker is asked. Unset: none.
  std::function<void(const TSymbolRec& Record, bool Refresh,
                     std::function<void(const std::vector<TTradeEventRow>& Rows)> Answer)>
      RequestTradeEvents;
  // The information frame's "Amend Order" and "Cancel Order".
  std::function<void(const std::string& AccountID, const std::string& OrderID)> AmendOrder, CancelOrder;
};
TChartActionHooks& ChartActionHooks();

class TCharter;
// The chart's security as one trade item of one unit; none without a security.
std::vector<TTradeItem> ChartTradeItems(TCharter* Chart);
// The order entry for the chart's security with the action (buy or sell), or
// a blank order when the chart shows none.
void PlaceChartTrade(TCharter* Chart, int Action);

}  // namespace mivo
