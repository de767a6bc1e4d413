#include "portfolio/PersistedTransactionBase.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "base/Formatting.h"
#include "portfolio/TransBase.h"

namespace mivo {

void TPersistedTransactionBase::Clear() {
  TransID = PortfolioID = AccountID = TradeID = NextID = OffsetID = ExternalID = -1;
  OffsetQuantity = 0;
  OldQuantity = 0;
  TransType = Status = TaxType = FillType = 0;
  ClearSymbolRec(Symbol);
  OrderDate = OrderPrice = OrderExpiry = 0;
  OrderQuantity = 0;
  OrderInstruction1.clear();
  OrderInstruction2.clear();
  FillDate = FillPrice = FillQuantity = 0;
  Fees = GST = Commission = Total = 0;
  PointSize = PointValue = 0;
  PointCurrency.clear();
  Cancelled = false;
  CancelledDate = 0;
  Currency.clear();
  ContractReference.clear();
  TradeType.clear();
  Note.clear();
  SettlementDate = 0;
  AdjustAccountBalance = true;
}

void TPersistedTransactionBase::CopyFields(const TPersistedTransactionBase& o) {
  ID = o.ID;
  TransID = o.TransID;
  AccountID = o.AccountID;
  AdjustAccountBalance = o.AdjustAccountBalance;
  BrokerID = o.BrokerID;
  BrokerageEdited = o.BrokerageEdited;
  Cancelled = o.Cancelled;
  CancelledDate = o.CancelledDate;
  Commission = o.Commission;
  Contracts = o.Contracts;
  ContractReference = o.ContractReference;
  Currency = o.Currency;
  Fees = o.Fees;
  FillType = o.FillType;
  FillDate = o.FillDate;
  FillPrice = o.FillPrice;
  FillQuantity = o.FillQuantity;
  GST = o.GST;
  Exit = o.Exit;
  LegID = o.LegID;
  Locked = o.Locked;
  Margin = o.Margin;
  NextID = o.NextID;
  Note = o.Note;
  OffsetID = o.OffsetID;
  OffsetQuantity = o.OffsetQuantity;
  OldQuantity = o.OldQuantity;
  OrderDate = o.OrderDate;
  OrderPrice = o.OrderPrice;
  OrderQuantity = o.OrderQuantity;
  OrderExpiry = o.OrderExpiry;
  OrderInstruction1 = o.OrderInstruction1;
  OrderInstruction2 = o.OrderInstruction2;
  OrderType = o.OrderType;
  OrderLimit = o.OrderLimit;
  OrderStop = o.OrderStop;
  OrderDuration = o.OrderDuration;
  PointSize = o.PointSize;
  PointValue = o.PointValue;
  PointCurrency = o.PointCurrency;
  PortfolioID = o.PortfolioID;
  ExternalID = o.ExternalID;
  Reason = o.Reason;
  RootSymbol = o.RootSymbol;
  SettlementDate = o.SettlementDate;
  Status = o.Status;
  Symbol = o.Symbol;
  Total = o.Total;
  TradeID = o.TradeID;
  TransType = o.TransType;
  TaxType = o.TaxType;
  TradeType = o.TradeType;
  DoubleField1 = o.DoubleField1;
  NewTradeType = o.NewTradeType;
}

void TPersistedTransactionBase::Assign(const TPersistedTransactionBase& other) {
  // These keep their own values.
  const bool brokerageEdited = BrokerageEdited, locked = Locked;
  const std::string orderType = OrderType, orderDuration = OrderDuration;
  const double orderLimit = OrderLimit, orderStop = OrderStop, doubleField1 = DoubleField1;
  CopyFields(other);
  BrokerageEdited = brokerageEdited;
  Locked = locked;
  OrderType = orderType;
  OrderDuration = orderDuration;
  OrderLimit = orderLimit;
  OrderStop = orderStop;
  DoubleField1 = doubleField1;
}

void TPersistedTransactionBase::AssignFromTransaction(const TTransBase& transaction) {
  Assign(transaction.Stored());
}

bool TPersistedTransactionBase::Cancel(TDateTime date) {
  Status = fsCancelled;
  Cancelled = true;
  CancelledDate = date == 0 ? Today() : date;
  return Save();
}

std::unique_ptr<TPersistedTransactionBase> TPersistedTransactionBase::Clone() const {
  auto copy = std::make_unique<TPersistedTransactionBase>();
  copy->Assign(*this);
  return copy;
}

void TPersistedTransactionBase::SetOrderInstructions(const std::string& text) {
  const auto bar = text.find('|');
  if (bar == std::string::npos) {
    OrderInstruction1.clear();
    OrderInstruction2 = text.substr(0, 999);
  } else {
    OrderInstruction1 = text.substr(0, bar);
    OrderInstruction2 = text.substr(bar + 1, 999);
  }
}

}  // namespace mivo
