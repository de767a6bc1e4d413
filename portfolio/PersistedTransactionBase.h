#pragma once
// The stored transaction: one row of the transactions table as the
// repository keeps it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/MivoConstants.h"
#include "core/SymbolListUnit.h"
#include "portfolio/Repository.h"

namespace mivo {

class TTransBase;

class TPersistedTransactionBase : public TRepositoryObject {
public:
  TPersistedTransactionBase() { Clear(); }
  explicit TPersistedTransactionBase(std::int32_t id) : TPersistedTransactionBase() { TransID = ID = id; }
  // Copies into a stack object; the copy is kept nowhere.
  TPersistedTransactionBase(const TPersistedTransactionBase& other) : TRepositoryObject() { CopyFields(other); }
  TPersistedTransactionBase& operator=(const TPersistedTransactionBase& other) {
    CopyFields(other);
    return *this;
  }

  virtual std::string GetOrderInstructions() const { return OrderInstruction1 + "|" + OrderInstruction2; }
  virtual std::string GetStatusText() const { return FillStatusText(Status); }
  virtual double GetBrokerage() const { return Fees + GST + Commission; }
  virtual std::string GetTypeText() const { return TransactionTypeText(TransType); }
  virtual void Clear();
  virtual void AttachToPortfolios() {}
  virtual void SetOccurrence(std::int32_t occurrence) { Symbol.Occurrence = occurrence; }
  virtual void Assign(const TPersistedTransactionBase& other);
  virtual void AssignFromTransaction(const TTransBase& transaction);
  // Marks the row cancelled and saves it; false when the save failed (the
  // row stays cancelled in memory).
  virtual bool Cancel(TDateTime date);
  virtual std::unique_ptr<TPersistedTransactionBase> Clone() const;
  virtual bool Delete(bool /*flag*/) { return false; }
  virtual int CompareByColumn(const TPersistedTransactionBase& /*other*/, int /*column*/) const { return 0; }
  virtual bool Load(std::int32_t /*id*/) { return false; }
  virtual bool Save() { return false; }
  virtual void CalculateTotal() { Total = FillQuantity * FillPrice; }

  void SetDescription(const std::string& text) { Symbol.Description = text; }
  void SetExchange(const std::string& text) { Symbol.Exchange = text; }
  void SetInstrument(const std::string& text) { Symbol.Instrument = text; }
  void SetSymbolCode(const std::string& text) { Symbol.Symbol = text; }
  const std::string& SymbolCode() const { return Symbol.Symbol; }
  // Splits at the first "|"; a text without one is all second part.
  void SetOrderInstructions(const std::string& text);
  std::string OrderInstructions() const { return GetOrderInstructions(); }

  std::int32_t TransID = -1;
  std::int32_t AccountID = -1;
  bool AdjustAccountBalance = true;
  std::int32_t BrokerID = 0;
  bool BrokerageEdited = false;
  bool Cancelled = false;
  TDateTime CancelledDate = 0;
  double Commission = 0;
  double Contracts = 0;
  std::string ContractReference;
  std::string Currency;
  double Fees = 0;
  std::uint8_t FillType = 0;
  TDateTime FillDate = 0;
  double FillPrice = 0;
  double FillQuantity = 0;
  double GST = 0;
  bool Exit = false;
  std::int32_t LegID = 0;
  bool Locked = false;
  double Margin = 0;
  std::int32_t NextID = -1;
  std::string Note;
  std::int32_t OffsetID = -1;
  std::int32_t OffsetQuantity = 0;
  double OldQuantity = 0;
  TDateTime OrderDate = 0;
  double OrderPrice = 0;
  std::int32_t OrderQuantity = 0;
  TDateTime OrderExpiry = 0;
  std::string OrderInstruction1;
  std::string OrderInstruction2;
  std::string OrderType;
  double OrderLimit = 0;
  double OrderStop = 0;
  std::string OrderDuration;
  double PointSize = 0;
  double PointValue = 0;
  std::string PointCurrency;
  // Set by a transaction object over a row not yet kept: a first save puts
  // the row into the repository with that object's share.
  bool KeepWhenSaved = false;
  std::int32_t PortfolioID = -1;
  std::int32_t ExternalID = -1;
  std::string Reason;
  TSymbolRec RootSymbol;
  TDateTime SettlementDate = 0;
  std::uint8_t Status = 0;
  TSymbolRec Symbol;
  double Total = 0;
  std::int32_t TradeID = -1;
  std::uint8_t TransType = 0;
  std::uint8_t TaxType = 0;
  std::string TradeType;
  double DoubleField1 = 0;
  // Not stored: the kind a trade made for this transaction receives.
  std::uint8_t NewTradeType = 0;

private:
  void CopyFields(const TPersistedTransactionBase& other);
};

}  // namespace mivo
