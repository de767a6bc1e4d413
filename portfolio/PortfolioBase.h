#pragma once
// The portfolio's base model: the repository that keeps one object per stored
// row, the stored transaction and the transaction object over it, the lists
// of transaction objects with running cash, split factors and lot-matched
// gains, and the portfolio, trade and trade-detail bases.
//
// Ownership: the repository owns stored transactions and frees one when its
// reference count drops below 1; a transaction object holds one reference.
// A store list owns its transaction objects; a shown list and a split list do
// not; a trade's list owns unless told otherwise. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Exception.h"
#include "core/MivoConstants.h"
#include "core/ObserverSubjectInterfaces.h"
#include "core/SymbolListUnit.h"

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

// ---------------------------------------------------------------------------
// Repository

class TRepositoryObject : public TSimpleSubject {
public:
  TRepositoryObject() = default;
  explicit TRepositoryObject(std::int32_t id) : ID(id) {}
  ~TRepositoryObject() override = default;

  virtual void ReleaseReference() { --RefCount; }
  virtual void AddReference() { ++RefCount; }
  // An object released to 0 while it is telling its observers is freed when
  // the telling is over, not under the caller's feet.
  void Notify(std::int32_t Kind, const std::string& Data) override;
  bool Notifying() const { return notifyDepth_ > 0; }

  std::int32_t ID = 0;
  std::int32_t RefCount = 0;

private:
  int notifyDepth_ = 0;
};

class TPortfolioBase;

class TRepository {
public:
  TRepository() = default;
  ~TRepository();
  TRepository(const TRepository&) = delete;
  TRepository& operator=(const TRepository&) = delete;

  virtual int AddObject(TRepositoryObject* object);
  virtual TRepositoryObject* AcquireObject(TRepositoryObject* object);
  // Finds the object of class T (or a descendant) with the id, else makes a
  // T with that id and keeps it; adds a reference either way.
  template <class T>
  T* AcquireByID(std::int32_t id) {
    const int at = IndexOfClassAndID<T>(id);
    T* object = at >= 0 ? static_cast<T*>(Objects[at].get()) : new T(id);
    if (at < 0) Objects.emplace_back(object);
    object->AddReference();
    return object;
  }
  virtual void ReleaseObject(TRepositoryObject* object);
  template <class T>
  void ReleaseByID(std::int32_t id) {
    const int at = IndexOfClassAndID<T>(id);
    if (at < 0) throw ERepositoryError("TRepository: Object does not exist");
    ReleaseObject(Objects[at].get());
  }

  template <class T>
  int IndexOfClassAndID(std::int32_t id) const {
    for (std::size_t i = 0; i < Objects.size(); ++i)
      if (Objects[i]->ID == id && dynamic_cast<T*>(Objects[i].get())) return static_cast<int>(i);
    return -1;
  }
  int IndexOf(const TRepositoryObject* object) const;
  int Count() const { return static_cast<int>(Objects.size()); }

  void RegisterPortfolio(TPortfolioBase* portfolio) { Portfolios.push_back(portfolio); }
  void UnregisterPortfolio(TPortfolioBase* portfolio);

  // Frees every kept object; for the end of the run and between tests only.
  void Clear();

  // Called by an object when its telling is over.
  void NotifyDone(TRepositoryObject* object);

  std::vector<TPortfolioBase*> Portfolios;
  std::vector<std::unique_ptr<TRepositoryObject>> Objects;

private:
  std::vector<std::unique_ptr<TRepositoryObject>> pending_;  // released while notifying
};

TRepository& Repository();

// ---------------------------------------------------------------------------
// Stored transactions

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

// ---------------------------------------------------------------------------
// Transaction objects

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

// ---------------------------------------------------------------------------
// Lists

// Ids in the order lists show them: saved rows ascending, then unsaved rows
// (negative, counting down) in the order they were made.
int CompareTransIDs(std::int32_t a, std::int32_t b);
int CompareByDate(TTransBase* a, TTransBase* b);
int CompareBySymbol(TTransBase* a, TTransBase* b);
int CompareByStrike(TTransBase* a, TTransBase* b);

class TTransBaseList {
public:
  explicit TTransBaseList(bool ownsObjects = true) : OwnsObjects(ownsObjects) {}
  virtual ~TTransBaseList() { Clear(); }
  TTransBaseList(const TTransBaseList&) = delete;
  TTransBaseList& operator=(const TTransBaseList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  TTransBase* GetItem(int index) const;
  TTransBase* operator[](int index) const { return GetItem(index); }
  int Add(TTransBase* t);
  int IndexOf(const TTransBase* t) const;
  // Takes the object out without freeing it; -1 when absent.
  int Remove(TTransBase* t);
  TTransBase* Extract(int index);
  void Delete(int index);
  void Clear();
  const std::vector<TTransBase*>& Items() const { return items_; }

  virtual void SetOwner(TPortfolioBase* owner);
  virtual void ClearCurrentPrices();

  // Appends (once) and re-sorts into date order with the running cash.
  int AddSorted(TTransBase* t);
  int AddSorted(std::unique_ptr<TTransBase> t);
  bool AddAll(const TTransBaseList& list);
  void ClearWithOwnership(bool owns);
  int IndexOfTransID(std::int32_t id) const;
  int IndexOfLegID(std::int32_t id) const;
  int IndexOfFillDate(TDateTime date) const;
  int IndexOfSymbol(const TSymbolRec& symbol) const;
  int IndexOfUnlocked(const TSymbolRec& symbol) const;
  int CountOfSymbol(const TSymbolRec& symbol) const;
  int LockedCountOfSymbol(const TSymbolRec& symbol) const;
  std::vector<std::int32_t> IDsOfSymbol(const TSymbolRec& symbol) const;
  bool AllSameSymbol() const;
  TDateTime EarliestFillDate() const;
  TDateTime LatestFillDate() const;
  std::int32_t NetQuantity(const TSymbolRec& symbol, int& lockedCount) const;
  double SumColumn(int column, bool isSigned, double factor) const;
  TDateTime NearestOpenExpiry() const;
  void NearestExpirySymbol(TSymbolRec& rec) const;
  void SortByDateWithinSymbol();
  void AssignExitFlags();
  void RecalculateRunningCash();
  void CalculateGains(int lotMethod);
  void RefreshOptionValues(int flags);
  // Stable sort by a comparison giving negative when the first goes first.
  void Sort(int (*compare)(TTransBase*, TTransBase*));

  bool OwnsObjects;

private:
  std::vector<TTransBase*> items_;
};

class TTransBaseStoreList : public TTransBaseList {
public:
  TTransBaseStoreList() : TTransBaseList(true) {}
  TTransBase* GetTransaction(int index) const { return GetItem(index); }
  void AttachObserverToAll(IObserver* observer);
  void DetachObserverFromAll(IObserver* observer);
  bool AnyAwaitingQuote() const;
  virtual int LoadFromStore() { return 0; }
  virtual int AssignFrom(const TTransBaseStoreList& /*list*/) { return 0; }
  virtual int AssignTradeFrom(const TTransBaseStoreList& /*list*/, std::int32_t /*tradeId*/) { return 0; }
  virtual void SetCurrentPrices(TDateTime date);
};

class TSplitTransactionList : public TTransBaseList {
public:
  TSplitTransactionList() : TTransBaseList(false) {}
  void AddSplit(TTransBase* t);
  void RemoveSplit(TTransBase* t);
  void Rebuild(const TTransBaseList& store);
  void SetAsOfDate(TDateTime date);
  void RecalculateFactors();
  double GetFactor(const std::string& symbolCode, TDateTime date) const;
  int IndexOfSymbolCode(const std::string& code) const;

  // Stamp of the last recalculation; every recalculation gives a new one.
  std::int64_t FactorsVersion = 0;
  TDateTime AsOfDate = 0;
};

// ---------------------------------------------------------------------------
// Portfolio base

struct THolding {
  std::int32_t AccountID = -1;
  std::string Description;
  std::int32_t PortfolioID = -1;
  std::int32_t Quantity = 0;
  TSymbolRec Symbol;
  std::int32_t TradeID = -1;
  std::string Currency;
};
using THoldingArray = std::vector<THolding>;

class TPortfolioBase : public TSimpleSubject {
public:
  TPortfolioBase();
  ~TPortfolioBase() override;

  virtual void ClearDescriptor();
  virtual int TransactionCount() const { return Transactions->Count(); }
  virtual void QuoteArrived(const std::string& /*key*/) {}
  virtual void PricesChanged(const std::string& /*keys*/) {}
  virtual void OptionDataChanged(const std::string& /*keys*/) {}
  virtual void SetAsOfDate(TDateTime date);
  virtual void TransactionChanged(const std::string& /*idText*/) {}
  void Update(std::int32_t Kind, const std::string& Data) override;
  virtual bool AddTransaction(TTransBase* t);
  virtual int TransactionAdded(const std::string& /*idText*/) { return 0; }
  virtual void Assign(const TPortfolioBase& other);
  virtual void LoadTradeFrom(const TPortfolioBase& other, std::int32_t tradeId);
  virtual void Clear();
  virtual void GetColumnText(const std::string& format, int column, std::string& text, double m);
  virtual bool RemoveTransaction(TTransBase* t);
  virtual bool RemoveTransactionByID(const std::string& idText);
  virtual int RemoveTradeTransactions(const std::string& /*idText*/) { return 0; }
  void RefreshSplits();

  std::uint8_t LoadFlag = 0;
  std::string BrokerAccount;
  std::string Broker;
  std::string Description;
  std::int32_t DefaultAccountID = -1;
  std::string DefaultCurrency;
  std::uint8_t PortfolioType = 0;
  std::string Name;
  bool Loaded = false;
  std::int32_t ID = -1;
  std::string Type;
  TDateTime AsOfDate = 0;
  std::unique_ptr<TTransBaseList> Transactions;
  std::unique_ptr<TTransBaseStoreList> StoredTransactions;
  std::unique_ptr<TSplitTransactionList> Splits;

protected:
  // Fills the shown list from the stored transactions filled on or before
  // the date, in date order with the running cash.
  void ShowUpTo(TDateTime date);
  // Empties every list that holds the stored transactions without owning
  // them, before those are freed or replaced.
  virtual void DropViews();
  void CopyDescriptor(const TPortfolioBase& other);
  // Store lists of descendants may be of their own class.
  virtual std::unique_ptr<TTransBaseStoreList> MakeStoreList() const;
};

// ---------------------------------------------------------------------------
// Trades

class TTradeDetailBase;

class TTradeBase {
public:
  TTradeBase();
  virtual ~TTradeBase() = default;
  TTradeBase(const TTradeBase&) = delete;
  TTradeBase& operator=(const TTradeBase&) = delete;

  virtual std::string GetTradeName() const;
  virtual double GetGrossValue();
  virtual std::string GetTitle() const;
  virtual void GetShortTitle(std::string& text) const;
  virtual double GetValue() { return GetMarketValue(); }
  virtual double GetAveragePrice();
  virtual double GetAverageCost() { return GetNetQuantity() * GetAveragePrice(); }
  virtual double GetBrokerage() const;
  virtual double GetNetCash() const;
  virtual int GetDirection() const;
  virtual double GetMarginHeld();
  virtual double GetMargin() const { return 0; }
  virtual double GetMarketValue();
  virtual double GetForecastProfit() const;
  virtual double GetProfit() const;
  virtual double GetRealisedProfit() const;
  virtual double GetProfitPoints() const { return 0; }
  virtual double GetProfitPercent();
  virtual double GetNetQuantity() const;
  virtual std::string GetStatusText() const { return Status == tsClosed ? "Closed" : "Active"; }
  virtual std::string GetSymbolCode() const { return SymbolCode; }
  virtual std::string GetSymbolList() const;
  virtual void GetSymbol(TSymbolRec& rec);
  virtual void SetCurrentPrice(double price);
  virtual bool AddTransaction(TTransBase* t);
  virtual bool AddTransactionsOfTrade(const TTransBaseList& list, std::int32_t tradeId);
  virtual void Assign(const TTradeBase& other) { AssignFrom(other, true); }
  virtual void AssignFrom(const TTradeBase& other, bool flag);
  virtual void ClearTransactions() { TradeTransactions->Clear(); }
  virtual std::unique_ptr<TTradeBase> Clone() const;
  virtual void GetColumnText(const std::string& format, int column, std::string& text, double m);
  virtual void SetTradeID(std::int32_t id) { TradeID = id; }
  virtual void ReloadTransactions(const TTransBaseList& list, std::int32_t tradeId);
  virtual bool Save() { return false; }

  bool IsSingleSymbol();
  void SetLotMethod(std::uint8_t method);
  void TakeCurrentPriceFromFirst();

  std::int32_t AccountID = -1;
  std::string Currency;
  TDateTime Created = 0;
  TDateTime PriceDate = 0;
  std::string Description;
  std::string Exchange;
  std::string Group;
  double CurrentPrice = 0;
  std::int32_t LineID = -1;
  std::string Name;
  std::int32_t StrategyNumber = 0;
  std::int32_t Occurrence = 0;
  double PointSize = 1;
  double PointValue = 1;
  TTradeDetailBase* OwnerDetail = nullptr;
  std::int32_t PortfolioID = -1;
  std::uint8_t LotMethod = 0;
  std::uint8_t Status = tsActive;
  std::int32_t StrategyID = -1;
  std::string SymbolCode;
  std::string InstrumentText;
  std::int32_t TradeID = NoTradeID;
  std::uint8_t Kind = 0;
  std::unique_ptr<TTransBaseList> TradeTransactions;
  TSymbolRec Underlying;

protected:
  bool IsOptionKind() const { return Kind == 2 || Kind == 3; }
};

// The trade kind of a transaction's instrument; an option in a portfolio of
// option strategies is a strategy.
std::uint8_t TradeKindOf(const TTransBase& t, const TPortfolioBase* portfolio);
std::uint8_t TradeKindOf(const std::string& instrument, const TPortfolioBase* portfolio);

class TTradeBaseList {
public:
  virtual ~TTradeBaseList() = default;
  int Count() const { return static_cast<int>(items_.size()); }
  TTradeBase* GetTrade(int index) const;
  int Add(std::unique_ptr<TTradeBase> trade);
  void Delete(int index);
  void Clear() { items_.clear(); }
  virtual void SetPricesAndDate(double price, TDateTime date);
  int IndexOfTradeID(std::int32_t id) const;
  int IndexOfSymbolCode(const std::string& code) const;
  // The n-th (from 0) trade whose status is in the set (bit per status).
  int IndexOfStatus(int n, std::uint32_t statuses) const;
  void RemoveTradeType(std::uint8_t kind);
  double SumColumnByStatus(std::uint32_t statuses, int column, bool isSigned, double factor) const;
  void SetOwnsTransactions(bool flag);
  void SetLotMethod(std::uint8_t method);

  bool OwnsTransactions = true;

private:
  std::vector<std::unique_ptr<TTradeBase>> items_;
};

// ---------------------------------------------------------------------------
// Trade detail base

// A cash dividend of a detail's underlying.
struct TTradeDividend {
  TDateTime ExDate = 0;
  double Amount = 0;
  bool operator==(const TTradeDividend&) const = default;
};

class TTradeDetailBase : public TPortfolioBase {
public:
  TTradeDetailBase();
  ~TTradeDetailBase() override;

  void SetAsOfDate(TDateTime date) override;
  void Clear() override;
  void GetColumnText(const std::string& format, int column, std::string& text, double m) override;
  bool RemoveTransaction(TTransBase* t) override;
  bool RemoveTransactionByID(const std::string& idText) override;

  virtual std::int32_t GetDaysInTrade() const;
  virtual double GetForecastPrice() const { return 0; }
  virtual double GetForecastValue() const { return 0; }
  virtual TDateTime GetLatestFillDate() const { return DayNumber(Transactions->LatestFillDate()); }
  virtual double GetProfit() const { return Trade->GetProfit(); }
  virtual std::string GetDirectionText();
  virtual void ClearCurrentPrice() { Trade->SetCurrentPrice(0); }
  virtual void SetSymbol(const TSymbolRec& rec);
  virtual void RefreshTransactions();
  virtual double GetGreek(int /*kind*/) const { return 0; }
  virtual bool Save() { return false; }
  virtual TResultType GetProfitLossRange(double& low, double& high) const;

  void BuildHoldings();
  void ClearTransactions();
  bool IsModified() const { return Modified; }
  void SetModified(bool flag);
  bool RevertTransactions();

  std::vector<std::int32_t> DeletedIDs;
  THoldingArray Holdings;
  bool Modified = false;
  std::vector<double> Strikes;
  std::unique_ptr<TTradeBase> Trade;
  TSymbolRec Symbol;
  double SymbolPrice = 0;
  TDateTime SymbolPriceDate = 0;
  // The underlying's cash dividends from the as-of date on, by ex-date.
  std::vector<TTradeDividend> Dividends;

protected:
  // The trade a detail keeps; descendants make their own kind.
  virtual std::unique_ptr<TTradeBase> MakeTrade() const { return std::make_unique<TTradeBase>(); }
  // The shown transactions as at the as-of date (types 0..11, fill types 0,
  // 2, 3); the portfolio model's list may filter otherwise.
  virtual void FillShown();
  void DropViews() override;
  bool asOfSet_ = false;
};

}  // namespace mivo
