#pragma once
// The transaction object over a stored transaction: what the portfolio's
// lists and windows show of it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "portfolio/PersistedTransactionBase.h"

namespace mivo {

class TTransBase {
public:
  // Takes over the one repository reference its maker acquired.
  explicit TTransBase(TPersistedTransactionBase* stored);
  virtual ~TTransBase();
  TTransBase(const TTransBase&) = delete;
  TTransBase& operator=(const TTransBase&) = delete;

  TPersistedTransactionBase& Stored() const { return *stored_; }
  TPersistedTransactionBase* StoredPtr() const { return stored_; }

  // Computed values.
  virtual std::string GetAccountName() const { return std::string(); }
  virtual std::int32_t GetSignedQuantity() const;
  virtual double GetTradeCashValue() const;
  virtual double GetAdjustedPrice() const { return GetFillPrice() / GetSplitFactor(); }
  virtual double GetAdjustedQuantity() const { return GetFillQuantity() * GetSplitFactor(); }
  virtual double GetAdjustedOrderPrice() const { return GetOrderPrice() / GetSplitFactor(); }
  virtual double GetAdjustedOrderQuantity() const { return GetOrderQuantity() * GetSplitFactor(); }
  virtual std::string GetSummaryText() const;
  virtual double GetSortValue() const { return GetMarketValue(); }
  virtual std::string GetExchange() const { return stored_->Symbol.Exchange; }
  virtual TDateTime GetExpiry() const { return -1; }
  virtual double GetCurrentPrice() const { return CurrentPrice; }
  virtual double GetCashAmount() const;
  virtual std::int32_t GetOccurrence() const { return stored_->Symbol.Occurrence; }
  virtual double GetMarketValue() const;
  virtual double GetForecastProfit() const;
  virtual double GetProfit() const;
  virtual double GetRealisedProfit() const { return IsExit() ? RealisedProfit : 0; }
  virtual double GetProfitPercent() const;
  virtual double GetProfitPoints() const { return 0; }
  virtual double GetSplitFactor() const;
  virtual double GetStrikePrice() const { return 0; }
  virtual TSymbolRec GetSymbol() const { return stored_->Symbol; }
  // Whether the transaction is an option leg (an object of the option
  // transaction classes): asked at every valuation, where a cast costs more.
  virtual bool IsOptionLeg() const { return false; }
  virtual void ClearOwner() { Owner = nullptr; }
  virtual void OwnerChanged() {}
  virtual void LoadPointInfo();

  // Stored fields.
  std::int32_t GetAccountID() const { return stored_->AccountID; }
  bool GetAdjustAccountBalance() const { return stored_->AdjustAccountBalance; }
  const std::string& GetCurrency() const { return stored_->Currency; }
  double GetContracts() const { return stored_->Contracts; }
  const std::string& GetContractReference() const { return stored_->ContractReference; }
  bool GetCancelled() const { return stored_->Cancelled; }
  TDateTime GetCancelledDate() const { return stored_->CancelledDate; }
  double GetCommission() const { return stored_->Commission; }
  const std::string& GetDescription() const { return stored_->Symbol.Description; }
  std::string GetEntryExitText() const { return IsExit() ? "Exit" : "Entry"; }
  double GetFees() const { return stored_->Fees; }
  std::uint8_t GetFillType() const { return stored_->FillType; }
  TDateTime GetFillDate() const { return stored_->FillDate; }
  double GetFillPrice() const { return stored_->FillPrice; }
  double GetFillQuantity() const { return stored_->FillQuantity; }
  double GetGST() const { return stored_->GST; }
  bool IsEntry() const { return !stored_->Exit; }
  bool IsExit() const { return stored_->Exit; }
  std::int32_t GetLegID() const { return stored_->LegID; }
  bool GetLocked() const { return stored_->Locked; }
  double GetMargin() const { return stored_->Margin; }
  virtual double GetMultiplier() const { return 1; }
  std::int32_t GetNextID() const { return stored_->NextID; }
  const std::string& GetNote() const { return stored_->Note; }
  std::int32_t GetOffsetID() const { return stored_->OffsetID; }
  std::int32_t GetOffsetQuantity() const { return stored_->OffsetQuantity; }
  double GetOldQuantity() const { return stored_->OldQuantity; }
  const std::string& GetOrderDuration() const { return stored_->OrderDuration; }
  TDateTime GetOrderDate() const { return stored_->OrderDate; }
  double GetOrderLimit() const { return stored_->OrderLimit; }
  double GetOrderPrice() const { return stored_->OrderPrice; }
  std::int32_t GetOrderQuantity() const { return stored_->OrderQuantity; }
  TDateTime GetOrderExpiry() const { return stored_->OrderExpiry; }
  std::string GetOrderInstructions() const { return stored_->GetOrderInstructions(); }
  const std::string& GetOrderInstruction1() const { return stored_->OrderInstruction1; }
  const std::string& GetOrderInstruction2() const { return stored_->OrderInstruction2; }
  double GetOrderStop() const { return stored_->OrderStop; }
  virtual double GetPointSize();
  virtual double GetPointValue();
  virtual std::string GetPointCurrency();
  std::int32_t GetPortfolioID() const { return stored_->PortfolioID; }
  std::int32_t GetExternalID() const { return stored_->ExternalID; }
  const std::string& GetReason() const { return stored_->Reason; }
  virtual std::string GetRootProduct() const { return GetSymbolCode(); }
  const TSymbolRec& GetRootSymbol() const { return stored_->RootSymbol; }
  virtual void GetRootProductSymbol(TSymbolRec& rec) const;
  TDateTime GetSettlementDate() const { return stored_->SettlementDate; }
  std::uint8_t GetStatus() const { return stored_->Status; }
  const std::string& GetSymbolCode() const { return stored_->Symbol.Symbol; }
  const std::string& GetInstrument() const { return stored_->Symbol.Instrument; }
  std::uint8_t GetTaxType() const { return stored_->TaxType; }
  double GetTotal() const { return stored_->Total; }
  double GetTotalWithBrokerage() const;
  double GetValue();
  double GetBrokerage() const { return stored_->GetBrokerage(); }
  std::int32_t GetTransID() const { return stored_->TransID; }
  std::string GetStatusText() const { return stored_->GetStatusText(); }
  std::uint8_t GetTransType() const { return stored_->TransType; }
  std::string GetTypeText() const { return stored_->GetTypeText(); }
  std::int32_t GetTradeID() const { return stored_->TradeID; }
  const std::string& GetTradeType() const { return stored_->TradeType; }
  virtual double GetForecastPrice() const;
  virtual double GetModelDifference() const { return 0; }
  virtual double GetModelDifferencePercent() const { return 0; }
  virtual double GetOptionExtra() const { return 0; }

  // Setters: a changed value marks the object modified.
  void SetAccountID(std::int32_t v);
  void SetAdjustAccountBalance(bool v);
  void SetCurrency(const std::string& v);
  void SetContractReference(const std::string& v);
  void SetCancelled(bool v);
  void SetCancelledDate(TDateTime v);
  void SetCommission(double v);
  void SetDescription(const std::string& v);
  void SetExchange(const std::string& v) { stored_->SetExchange(v); }
  void SetFees(double v);
  void SetFillType(std::uint8_t v);
  void SetFillDate(TDateTime v);
  void SetFillPrice(double v);
  void SetFillQuantity(double v);
  void SetGST(double v);
  void SetExit(bool v);
  void SetCurrentPrice(double v) { CurrentPrice = v; }
  void SetLegID(std::int32_t v);
  void SetLocked(bool v);
  void SetMargin(double v);
  void SetNextID(std::int32_t v);
  void SetNote(const std::string& v);
  void SetOccurrence(std::int32_t v) { stored_->SetOccurrence(v); }
  void SetOffsetID(std::int32_t v);
  void SetOffsetQuantity(std::int32_t v);
  void SetOldQuantity(double v);
  void SetOrderDate(TDateTime v);
  void SetOrderPrice(double v);
  void SetOrderQuantity(std::int32_t v);
  void SetOrderExpiry(TDateTime v);
  void SetOrderInstructions(const std::string& v);
  void SetPointSize(double v);
  void SetPointValue(double v);
  void SetPointCurrency(const std::string& v);
  void SetPortfolioID(std::int32_t v);
  void SetExternalID(std::int32_t v);
  void SetReason(const std::string& v);
  void SetRootSymbol(const TSymbolRec& v) { stored_->RootSymbol = v; }
  void SetSettlementDate(TDateTime v);
  void SetStatus(std::uint8_t v);
  void SetSymbolCode(const std::string& v);
  void SetInstrument(const std::string& v);
  void SetTaxType(std::uint8_t v);
  void SetTotal(double v);
  void SetTransID(std::int32_t v);
  void SetTransType(std::uint8_t v);
  void SetTradeID(std::int32_t v);
  void SetTradeType(const std::string& v);

  // Lifecycle and display.
  virtual void Assign(const TTransBase& other);
  virtual bool Cancel(TDateTime date);
  virtual std::unique_ptr<TTransBase> Clone() const { return nullptr; }
  virtual int CompareByColumn(TTransBase& other, int column);
  virtual bool Delete() { return stored_->Delete(true); }
  void GetColumnText(int column, std::string& text, double m);
  virtual void GetColumnTextFormatted(const std::string& format, int column, std::string& text, double m);
  virtual double GetGreek(int /*kind*/) const { return 0; }
  virtual bool Reload(std::int32_t id);
  virtual bool Save();
  virtual void RefreshOptionValues(int /*flags*/) {}
  virtual void CalculateTotal();
  virtual double GetColumnValue(int column);
  virtual void GetColumnCodeText(int column, std::string& text) const;

  std::int32_t GetBrokerID() const { return stored_->BrokerID; }
  void SetBrokerID(std::int32_t v);
  bool GetBrokerageEdited() const { return stored_->BrokerageEdited; }
  void SetBrokerageEdited(bool v);
  const std::string& GetOrderType() const { return stored_->OrderType; }
  void SetModified(bool flag);
  std::string GetSignText() const;
  int Direction() const;
  void AttachObserver(IObserver* observer) { stored_->Attach(observer); }
  void DetachObserver(IObserver* observer) { stored_->Detach(observer); }
  // Frees a stored transaction that was never kept and forgets it.
  void FreeStoredTransaction();
  // Lets go of the own stored transaction and takes over the caller's
  // reference on another.
  void ReplaceStored(TPersistedTransactionBase* stored) {
    if (stored == stored_) return;
    FreeStoredTransaction();
    stored_ = stored;
  }

  bool AwaitingQuote = false;
  double CurrentPrice = 0;
  bool Modified = false;
  bool PartialHolding = false;
  std::int32_t DaysHeld = 0;
  TPortfolioBase* Owner = nullptr;
  double MatchedCost = 0;
  std::int32_t OpenQuantity = 0;
  double RealisedProfit = 0;
  double RunningCash = 0;
  double SplitFactor = 1;
  std::int64_t SplitFactorVersion = -1;

protected:
  template <class V, class F>
  void Change(F& field, const V& value) {
    if (field == value) return;
    field = value;
    SetModified(true);
  }

private:
  TPersistedTransactionBase* stored_;
};

}  // namespace mivo
