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
  // The fundamentals' company events of a security, and the orders and fills
  // of it that the broker accounts hold; none when unset.
  std::function<std::vector<TCompanyEventRow>(const TSymbolRec& Record)> CompanyEvents;
  std::function<std::vector<TTradeEventRow>(const TSymbolRec& Record)> TradeEvents;
  // The information frame's "Amend Order" and "Cancel Order".
  std::function<void(const std::string& AccountID, const std::string& OrderID)> AmendOrder, CancelOrder;
};
TChartActionHooks& ChartActionHooks();

}  // namespace mivo
