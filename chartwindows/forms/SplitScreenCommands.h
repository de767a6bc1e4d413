#pragma once
// What the split-screen window's commands hand to other subsystems: trade
// items for the broker integration, and the information and trading
// services reached through hooks whose neutral default does nothing.
#include <functional>
#include <string>
#include <vector>

#include "core/SymbolListUnit.h"

namespace mivo {

// Order actions of the broker integration.
inline constexpr int kTradeActionBuy = 5, kTradeActionSell = 6;

// One trade item: kind flag, security, quantity, action and two prices.
struct TTradeItem {
  bool Kind = false;
  TSymbolRec Symbol;
  double Quantity = 0;
  int Action = 0;
  double Price1 = 0;
  double Price2 = 0;
};

struct TChartActionHooks {
  // The security's information window.
  std::function<void(const TSymbolRec& Record)> ShowSymbolInformation;
  // The broker integration's order entry for the items, or a blank one-share order.
  std::function<void(const std::vector<TTradeItem>& Items)> PlaceTrade;
  std::function<void(int Action)> PlaceBlankStockOrder;
};
TChartActionHooks& ChartActionHooks();

}  // namespace mivo
