#pragma once
// The portfolio model's kinds: transaction types, fill and trade statuses,
// trade ids with a meaning of their own and the notifications its objects send.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Exception.h"

namespace mivo {

MIVO_DECLARE_EXCEPTION(ERepositoryError, Exception);

// Trade ids with a meaning of their own.
inline constexpr std::int32_t NoTradeID = -1;     // the transaction belongs to no trade
inline constexpr std::int32_t NewTradeID = -777;  // store a new, numbered trade first
inline constexpr std::uint8_t PortfolioBinTradeType = 8;

// Transaction types.
enum : std::uint8_t {
  ttNone = 0,
  ttBuy = 1,
  ttSell = 2,
  ttTransferStockIn = 3,
  ttTransferStockOut = 4,
  ttStockSplit = 5,
  ttCashIn = 6,
  ttCashOut = 7,
  ttDividendReInvestment = 8,
  ttDividendIncome = 9,
  ttInterestIncome = 10,
  ttInterestExpense = 11,
  ttMiscellaneousIncome = 12,
  ttMiscellaneousExpense = 13
};

// Fill statuses and trade statuses.
enum : std::uint8_t { fsNone = 0, fsFilled = 1, fsUnfilled = 2, fsCancelled = 3, fsPlaced = 4 };
enum : std::uint8_t { tsActive = 0, tsClosed = 1 };

// Observer kinds the portfolio objects send and pass on.
inline constexpr std::int32_t kNotifyTransactionAdded = 41;
inline constexpr std::int32_t kNotifyTransactionEdited = 42;
inline constexpr std::int32_t kNotifyTransactionDeleted = 43;

std::string FillStatusText(int status);     // "" outside 0..4

}  // namespace mivo
