#pragma once
// Numbered kinds that several subsystems share. Files, settings and messages
// store the numbers, so every value keeps the number it has.
#include <cstdint>

namespace mivo {

// How changed windows close while the main frame closes them all
// (TGlobalFunctions::GetCloseSaveMode).
enum TCloseSaveMode : std::uint8_t {
  csmAsk = 0,            // each changed window asks
  csmWithoutSaving = 2,  // changed windows close without saving
};

// The kind of a dated chart event (TEventItem::Kind); EventKindName gives
// the display names.
enum TEventKind : std::uint8_t {
  evNone = 0,
  evReporting = 1,
  evEarnings = 2,
  evDividends = 3,
  evTradeEntry = 4,
  evTradeExit = 5,
  evTradeOrder = 6,
  evTradeFill = 7,
};

// The type of a portfolio trade (the trade's Kind, TRADE_TYP in the trades
// table); PortfolioBinTradeType (8) is the portfolio's bin of loose
// transactions.
enum TTradeType : std::uint8_t {
  trNone = 0,  // stored as trStock
  trStock = 1,
  trOption = 2,
  trOptionStrategy = 3,
  trWarrant = 4,
  trFuture = 5,
  trForex = 6,
  trIndex = 7,
  trCFD = 10,
};

// The page the option-analysis trade frame shows (TFrameTrade::ActivePageKind).
enum TTradePageKind : int {
  tpStrategy = 0,
  tpGraphs = 1,
  tpSummary = 2,
};

}  // namespace mivo
