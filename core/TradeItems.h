#pragma once
// The trade items windows hand to the broker integration through the main
// frame's Buy and Sell commands.
#include <cstdint>
#include <string>
#include <vector>

#include "core/SymbolListUnit.h"

namespace mivo {

// Order actions of the broker integration.
inline constexpr int kTradeActionBuy = 5, kTradeActionSell = 6;

// One trade item: kind flag, security, quantity, action (0: none preset) and two prices.
struct TTradeItem {
  bool Kind = false;
  TSymbolRec Symbol;
  double Quantity = 0;
  int Action = 0;
  double Price1 = 0;
  double Price2 = 0;
  // Not empty: the broker manager places the trade on the account of that key.
  std::string AccountKey;
  std::uint8_t Strategy = 0;
  std::uint8_t LegMark = 0;
};
using TTradeItemArray = std::vector<TTradeItem>;

}  // namespace mivo
