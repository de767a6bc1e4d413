#pragma once
// The portfolio model's records as the portfolio store fills them: accounts
// with their portfolios and cash portfolio, portfolios with their stored
// transactions and trades, the stored transaction (one TRANS row), trades
// (one TRADES row) and the transaction objects over them, each a thin
// descendant of the bases in portfolio/PortfolioBase.h.
//
// Loading and saving go through the portfolio-store class reference
// (portfolio/PortfolioDatabaseUnit.h); these classes never touch a table.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Exception.h"
#include "core/SymbolListUnit.h"
#include "portfolio/PortfolioBase.h"

namespace mivo {

// Sets of transaction types (codes 0..15), fill types (0..7) and portfolio
// kinds (0..7), one bit per code.
using TTransactionTypeSet = std::uint16_t;
using TFillTypeSet = std::uint8_t;
using TPortfolioKindSet = std::uint8_t;
inline constexpr TTransactionTypeSet kStandardTransactionTypes = 0x0FFF;  // None .. Interest Expense
inline constexpr TFillTypeSet kStandardFillTypes = 0x0F;                  // 0..3
inline constexpr TTransactionTypeSet kBuySellTypes = (1 << 1) | (1 << 2);
inline constexpr TTransactionTypeSet kHoldingTypes = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 8);
inline constexpr bool InSet(std::uint32_t set, int code) { return code >= 0 && code < 32 && (set >> code) & 1u; }


// The currency new trades and portfolios take: the settings' base currency,
// copied when first asked for through the installed source.
const std::string& PortfolioDefaultCurrency();
void SetPortfolioDefaultCurrency(std::string currency);
void SetPortfolioDefaultCurrencySource(std::function<std::string()> source);

// ---------------------------------------------------------------------------
// Stored transactions, trades and transaction objects over the store

// Sets of the transaction types and fill types the portfolio classes share.
inline constexpr TTransactionTypeSet TypeBit(int code) { return static_cast<TTransactionTypeSet>(1u << code); }
inline constexpr TTransactionTypeSet TradeTypes = TypeBit(ttBuy) | TypeBit(ttSell);
inline constexpr TTransactionTypeSet CashTypes = TypeBit(ttCashIn) | TypeBit(ttCashOut) | TypeBit(ttDividendIncome) |
                                                 TypeBit(ttInterestIncome) | TypeBit(ttInterestExpense);
inline constexpr TTransactionTypeSet CashLedgerTypes = TradeTypes | CashTypes;
inline constexpr TTransactionTypeSet ListedTypes = 0x0FFF;  // None .. Interest Expense
inline constexpr TFillTypeSet ExecutedFills = 0x01 | 0x04 | 0x08;  // 0, 2, 3
inline constexpr TFillTypeSet AllFills = 0x0F;
inline constexpr TFillTypeSet OrderFills = 0x02;

// What the portfolio model reads of the symbols store: contract
// specifications and prices converted between currencies. The database
// layer installs the real one; without it a row keeps its own point
// information and prices are not converted.
class IPortfolioSymbolSource {
public:
  virtual ~IPortfolioSymbolSource() = default;
  virtual bool GetContractSpec(const TSymbolRec& symbol, double& pointSize, double& pointValue,
                               std::string& pointCurrency) = 0;
  // The price per unit, scaled by the point value over the point size when
  // they differ, in the target currency.
  virtual double ConvertPrice(const std::string& toCurrency, const std::string& pointCurrency, double pointValue,
                              double pointSize, double price) = 0;
  // The cross rate from one currency to another; false when none is held.
  virtual bool GetRate(const std::string& /*from*/, const std::string& /*to*/, double& /*rate*/) { return false; }
  // Whether the symbols table holds the symbol.
  virtual bool KnowsSymbol(const TSymbolRec& /*symbol*/) { return true; }
  // Fills the description and instrument from the symbols table.
  virtual void CompleteSymbol(TSymbolRec& /*symbol*/) {}
  // The symbol's cash dividends with ex-dates from the day on, by ex-date.
  virtual bool LoadDividends(const TSymbolRec& /*symbol*/, TDateTime /*from*/,
                             std::vector<TTradeDividend>& /*dividends*/) {
    return false;
  }
};
void SetPortfolioSymbolSource(IPortfolioSymbolSource* source);
IPortfolioSymbolSource* PortfolioSymbolSource();
// 1 for the same or an empty currency, and when no rate is held.
double PortfolioRate(const std::string& from, const std::string& to);
// Tells the user once that `what` ("The new entry") could not be stored,
// with the store's reason (TPortfolioDatabase::WriteError).
void ReportNotStored(const std::string& what);

class TPersistedTransaction : public TPersistedTransactionBase {
public:
  using TPersistedTransactionBase::TPersistedTransactionBase;
  // Writes the row; a new row joins the repository and its portfolios, then
  // observers hear 41 (new) or 42 (changed) with the id.
  bool Save() override;
  bool Load(std::int32_t id) override;  // ReadTransaction
  // Deletes the row (and an emptied trade with cascadeTrade); tells 43.
  bool Delete(bool cascadeTrade) override;
  void AttachToPortfolios() override { AttachObservers(); }
  // Every registered portfolio, trade detail or cash portfolio that shows
  // this row listens to it.
  void AttachObservers();
  void CalculateTotal() override;
};

class TTradeDetail;

class TTrade : public TTradeBase {
public:
  TTrade();  // currency: the portfolio default currency; a list that does not own
  virtual double GetMarginInTradeCurrency() const;
  // With transactions the own list becomes clones of the other's.
  void AssignFrom(const TTradeBase& other, bool withTransactions) override;
  std::unique_ptr<TTradeBase> Clone() const override;
  // Deletes every TRANS row of a saved trade; its TRADES row stays.
  virtual bool Delete();
  // Sets the id and reads its row; LoadResult tells whether that worked.
  void SetTradeID(std::int32_t id) override;
  bool Save() override { return Save(true); }
  // Writes the row, gives every transaction the final id, saves the modified
  // ones when asked and tells the owning detail; the write's result.
  virtual bool Save(bool saveTransactions);
  bool Load();  // ReadTrade of TradeID

  TDateTime OpeningDate = 0;
  bool LoadResult = false;
};
class TFutureTrade;  // FutureClasses.h

// The transaction object a cloned list makes over the same row; a row that
// was not kept is put into the repository so both objects share it.
TPersistedTransactionBase* ShareStored(const TTransBase& t);

class TTransaction : public TTransBase {
public:
  using TTransBase::TTransBase;
  std::unique_ptr<TTransBase> Clone() const override { return std::make_unique<TTransaction>(ShareStored(*this)); }
  // The other's view state, and a share of the other's row instead of its own.
  void Assign(const TTransBase& other) override;
  // One per share of a stock bought or sold, unless excluded.
  virtual double GetDelta(bool excludeFlag) const;
  // A share moves one for one with itself; its other Greeks are 0.
  double GetGreek(int kind) const override { return kind == 0 ? GetDelta(false) : 0; }
};

class TFutureTransaction;  // FutureClasses.h

// An option row's object while no options model is registered (the
// options model's TOptionTransaction replaces it from start-up on).
class TPlainOptionTransaction : public TTransBase {
public:
  // The option is the transaction's own symbol.
  explicit TPlainOptionTransaction(TPersistedTransactionBase* stored);
  std::unique_ptr<TTransBase> Clone() const override {
    return std::make_unique<TPlainOptionTransaction>(ShareStored(*this));
  }
  TSymbolRec Option;
};

// The object for a stored transaction (taking over the reference its caller
// holds) by its symbol's exact instrument text: "Future" has its own class,
// "Option" the class the options model registers (a plain transaction until
// then, over the same row).
std::unique_ptr<TTransBase> MakeTransactionWrapper(TPersistedTransactionBase* stored);
// The same by instrument kind: indices and CFDs take the futures class too.
std::unique_ptr<TTransBase> MakeTransactionWrapperByKind(TPersistedTransactionBase* stored);
using TOptionTransactionFactory = std::function<std::unique_ptr<TTransBase>(TPersistedTransactionBase*)>;
void RegisterOptionTransactionFactory(TOptionTransactionFactory factory);

// Text of a trade kind, the high bit ignored; unknown codes give "".
std::string InstrumentKindName(int kind);
// The order of the investment-transactions report: day, symbol, type name,
// then saved ids ascending before temporary ids nearest zero first.
int CompareForReport(TTransBase* a, TTransBase* b);

// A sorted view over transaction objects, filled from a store list or the
// table; it frees what it loaded itself.
class TTransactionList : public TTransBaseList {
public:
  TTransactionList() : TTransBaseList(false) {}
  ~TTransactionList() override { FreeItems(); }
  TTransBase* GetTransaction(int index) const { return GetItem(index); }
  bool LoadFor(TTransactionTypeSet types, TFillTypeSet fills, int ownerKind, std::int32_t ownerId);
  void Assign(const TTransBaseList& list);
  bool ReloadFor(TTransactionTypeSet types, TFillTypeSet fills, int ownerKind, std::int32_t ownerId);
  bool LoadBetween(TDateTime startDate, TDateTime endDate);
  // Every item's current price: the local price today.
  void RefreshPrices();
  bool FilterFrom(const TTransBaseList& store, TTransactionTypeSet types, TFillTypeSet fills);
  bool FilterFromUntil(const TTransBaseList& store, TTransactionTypeSet types, TFillTypeSet fills,
                       TDateTime asOfDate);
  // Frees the items this list made and empties it; items of a store list
  // stay with their store.
  void FreeItems();

private:
  void AddMade(TTransBaseList& loaded);
  std::vector<TTransBase*> made_;
};

// A store list that copies another's transactions as new objects over the
// same rows.
class TTransactionStoreList : public TTransBaseStoreList {
public:
  int AssignFrom(const TTransBaseStoreList& list) override;
  int AssignTradeFrom(const TTransBaseStoreList& list, std::int32_t tradeId) override;
  // Frees its objects, then the rows of the portfolio (kind 0) or account
  // (kind 1) in the table's date-and-symbol order.
  bool LoadFor(TTransactionTypeSet types, TFillTypeSet fills, int ownerKind, std::int32_t ownerId);
  // Every item's current price: the local price at the date.
  void RefreshPrices(TDateTime date);
};

// Appends the transactions the store reads for the kind and id to the
// portfolio's stored transactions.
bool LoadPortfolioTransactions(TPortfolioBase& portfolio, TTransactionTypeSet types, TFillTypeSet fillTypes,
                               int kind, std::int32_t id);

// The trades of a portfolio, owned; every transaction handed to its trade.
// The transactions it loads itself it keeps until the next load.
class TTradeList : public TTradeBaseList {
public:
  TTradeList() { OwnsTransactions = false; }
  TTrade* GetTradeOf(int index) const { return dynamic_cast<TTrade*>(GetTrade(index)); }
  virtual bool LoadForPortfolio(std::int32_t portfolioId);
  virtual bool LoadTrades(std::int32_t portfolioId);
  virtual bool DistributeSymbol(std::int32_t portfolioId, const TSymbolRec& symbol);
  virtual bool DistributeTransactions(const TTransBaseList& list);
  virtual void RefreshPrices(TDateTime date);
  // Adds to the outputs (never resets them): the trades' results before
  // their costs and the costs apart; a result of 0 is a win.
  virtual void GetStatistics(std::uint32_t statusSet, const std::string& currency, int& wins, int& losses,
                             double& winProfit, double& lossProfit, double& winBrokerage,
                             double& lossBrokerage) const;

private:
  TTransactionList loaded_;
};

// A trade with its transactions for the trade and analysis windows.
class TTradeDetail : public TTradeDetailBase {
public:
  TTradeDetail();
  ~TTradeDetail() override;
  // A live quote (62): applied to the marked items, or every item of the
  // symbol with live quotes on; detaches from the router when none is left.
  virtual void QuoteUpdated(const std::string& symbolKey);
  void QuoteArrived(const std::string& key) override { QuoteUpdated(key); }
  void SetAsOfDate(TDateTime date) override;
  bool AddTransaction(TTransBase* t) override;
  virtual bool AddTransactionByID(const std::string& idText);
  int TransactionAdded(const std::string& idText) override { return AddTransactionByID(idText) ? 1 : 0; }
  virtual void RefreshTradePrice();
  virtual void SetUnderlying(const TSymbolRec& symbol);
  // Writes the trade, then its modified transactions, then deletes the rows
  // taken out of it; true at once when nothing was modified.
  bool Save() override;
  virtual void LoadFromTradeDetail(const TTradeDetail& other, std::int32_t tradeId);
  virtual void LoadFromPortfolio(const TPortfolioBase& portfolio, std::int32_t tradeId);
  void AttachToRouter();
  void DetachFromRouter();

  TSymbolRec Underlying;
  double UnderlyingPrice = 0;
  TDateTime UnderlyingPriceDate = 0;
  bool LiveQuotes = false;

private:
  void TakeNumberAndRebuild();
  bool attached_ = false;
};

class TOpenPosition {
public:
  TOpenPosition();
  virtual ~TOpenPosition() = default;
  TOpenPosition(const TOpenPosition&) = delete;
  TOpenPosition& operator=(const TOpenPosition&) = delete;

  virtual double GetAbsoluteValue() const;
  virtual double GetMarketValue() const;
  virtual double GetAveragePrice() const;
  virtual double GetBrokerage() const;
  virtual double GetExposure() const;
  virtual double GetSignedMarketValue() const;
  virtual double GetProfit() const;
  virtual double GetReturnOnCost() const;
  virtual double GetReturnPercent() const;
  virtual double GetQuantity() const;
  void FormatColumn(int displayField, std::string& text, double multiplier) const;
  virtual void FormatColumnWith(const std::string& format, int displayField, std::string& text,
                                double multiplier) const;
  virtual TTradeBase* FindOrAddTrade(TTransBase* t);
  void SetPrice(double price, bool passToTrades);
  // Completes the symbol and reads its contract from the symbols source.
  void SetSymbol(const TSymbolRec& symbol);

  TSymbolRec Symbol;
  std::string Currency;
  double Price = 0;
  TDateTime PriceDate = 0;
  double PointSize = 1;
  std::string PointCurrency;
  double PointValue = 1;
  TTradeList Trades;

protected:
  virtual bool IsFuturePosition() const { return false; }
};

class TFutureOpenPosition;  // FutureClasses.h

// The positions of a portfolio (or of all accounts), owned.
class TOpenPositionList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TOpenPosition* GetPosition(int index) const;
  int Add(std::unique_ptr<TOpenPosition> position);
  void Clear() { items_.clear(); }
  // Same exchange, symbol code ignoring case and occurrence; -1 when absent.
  int IndexOfSymbol(const TSymbolRec& symbol) const;
  double GetTotalBrokerage() const;
  double GetTotalSignedMarketValue() const;
  double GetTotalProfit() const;
  double GetTotalQuantity() const;
  // Every transaction of the trade to the position of its security.
  void AddTradeTransactions(TTradeBase& trade);
  void RemoveEmpty();
  void RefreshPrices(TDateTime date);
  void RefreshLocalPrices(TDateTime date);
  void SetLotMethod(std::uint8_t method);

  virtual bool BuildFromTrades(const TTradeBaseList& trades);
  virtual TOpenPosition* FindOrAddPositionForTrade(TTradeBase& trade);
  virtual TOpenPosition* FindOrAddPositionForTransaction(TTransBase& t);
  virtual bool Rebuild(const TTradeBaseList& trades);
  virtual ~TOpenPositionList() = default;

private:
  void RefreshWith(TDateTime date, bool localOnly);
  std::vector<std::unique_ptr<TOpenPosition>> items_;
};

// ---------------------------------------------------------------------------
// Portfolios and accounts


// Quote requests of the portfolios that the router contract does not carry
// (option data); the options model installs it. Without it options are not
// asked for.
using TOptionDataRequest =
    std::function<void(const TSymbolRec& option, const TSymbolRec& root, int kind, int flags, IObserver* requester)>;
void SetPortfolioOptionDataRequest(TOptionDataRequest request);

class TPortfolio : public TPortfolioBase {
public:
  TPortfolio() : TPortfolio(0) {}
  explicit TPortfolio(std::int32_t id);  // loads unless the id is 0
  ~TPortfolio() override;

  // Observer reactions under the base's names.
  void QuoteArrived(const std::string& key) override { QuoteUpdated(key); }
  void PricesChanged(const std::string& keys) override { ChainQuoteUpdated(keys); }
  void OptionDataChanged(const std::string& keys) override { OptionDataArrived(keys); }
  int TransactionAdded(const std::string& idText) override { return AddTransactionByID(idText) ? 1 : 0; }

  virtual void QuoteUpdated(const std::string& symbolKey);
  virtual void ChainQuoteUpdated(const std::string& symbolKeys);
  virtual void OptionDataArrived(const std::string& symbolKeys);
  void SetAsOfDate(TDateTime date) override;
  void TransactionChanged(const std::string& idText) override;
  bool AddTransaction(TTransBase* t) override;
  virtual bool AddTransactionByID(const std::string& idText);
  virtual void Reset();
  // A transaction the store does not hold changes nothing and gives false.
  bool RemoveTransaction(TTransBase* t) override;
  bool RemoveTransactionByID(const std::string& idText) override;
  virtual bool RemoveTradeByID(const std::string& idText);
  virtual void UpdateOrderState(TTransBase* t);
  virtual double GetCash() const;
  virtual double GetAbsoluteValue() const;
  virtual double GetExposure() const;
  virtual double GetMarketValue() const;
  virtual double GetMarketValueWithCash() const;
  virtual double GetMarginInPortfolioCurrency() const;
  virtual double GetMarginProfit() const;
  virtual double GetSignedValue() const;
  virtual double GetSignedMarketValue() const;
  virtual double GetUnmarginedValue() const;
  virtual double GetProfit();
  virtual void PlaceTransaction(TTransBase* t);
  virtual std::unique_ptr<TPortfolio> Clone() const;
  virtual std::unique_ptr<TPortfolio> CloneForTrade(std::int32_t tradeId) const;
  virtual bool Delete();
  virtual bool Load(std::int32_t id);
  virtual bool Save();  // WritePortfolio

  void Assign(const TPortfolioBase& other) override;
  void AssignTrade(const TPortfolio& other, std::int32_t tradeId);
  bool Refresh();
  void RebuildTrades();
  void BeginUpdate() { AutoRefresh = false; }
  void EndUpdate();
  void RemoveFromLists(std::int32_t id);
  int CountTradesWithStatus(std::uint32_t statusSet) const;
  void RequestQuotes(IObserver* requester);
  void SetLiveQuotes(bool on, IObserver* requester);
  bool AnyQuotePending() const { return StoredTransactions->AnyAwaitingQuote(); }
  // Shows the stored transactions filled on or before the date.
  void RecalculateAsOf(TDateTime date) { SetAsOfDate(date); }

  bool AutoRefresh = true;
  bool IncludeCash = false;
  bool StalePrices = true;
  bool LiveQuotes = false;
  std::uint8_t NewTransactionFlag = 1;
  TOpenPositionList Positions;
  TTransactionList Orders;
  TTradeList Trades;

protected:
  void DropViews() override;

private:
  void AttachToRouter();
  void DetachFromRouter();
  // Gives the live quote of the security to its items, trades and position.
  void ApplyQuote(const TSymbolRec& symbol, double last);
  bool loading_ = false;
  bool attached_ = false;
};

// The account's cash ledger: its Buy, Sell and cash transactions, stored
// nowhere of its own.
class TCashPortfolio : public TPortfolioBase {
public:
  TCashPortfolio();
  explicit TCashPortfolio(std::int32_t accountId);
  void ClearFields();
  int TransactionCount() const override;
  void SetAsOfDate(TDateTime date) override;
  void TransactionChanged(const std::string& idText) override;
  int TransactionAdded(const std::string& idText) override { return AddTransactionByID(idText) ? 1 : 0; }
  virtual bool AddTransactionByID(const std::string& idText);
  // A transaction the store does not hold changes nothing and gives false.
  bool RemoveTransaction(TTransBase* t) override;
  int RemoveTradeTransactions(const std::string& idText) override;
  double GetAvailableCash() const { return GetBalance() - GetMarginTotal(); }
  int CountMarginTransactions() const;
  double GetMarginTotal() const;
  double GetBalance() const;
  double GetValue() const { return GetBalance(); }
  bool AddTransaction(TTransBase* t) override;
  virtual void PlaceTransaction(TTransBase* t);
  double GetValueWithCash() const { return GetBalance(); }
  [[noreturn]] virtual void Delete();
  [[noreturn]] virtual void Save();
  virtual bool Load(std::int32_t accountId);
  // Ids below 1 are ignored; loads once.
  void LoadForAccount(std::int32_t accountId) { Load(accountId); }

  std::int32_t AccountID = -1;

private:
  bool asOfSet_ = false;
};

MIVO_DECLARE_EXCEPTION(ECashPortfolioError, Exception);

class TPortfolioList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TPortfolio* GetPortfolio(int index) const;
  int Add(std::unique_ptr<TPortfolio> portfolio);
  void Clear() { items_.clear(); }
  int IndexOfID(std::int32_t id) const;
  void Remove(TPortfolio* portfolio);
  // Takes it out without freeing it.
  TPortfolio* RemoveAt(int index);
  bool LoadAll() { return ReloadAll(); }
  bool LoadForAccount(std::int32_t accountId) { return ReloadForAccount(accountId); }
  bool ReloadForAccount(std::int32_t accountId);  // ReadAccountPortfolios, kinds {0}
  bool ReloadAll();                               // ReadPortfolios, kinds {0}
  void GetStatistics(std::uint32_t statusSet, const std::string& currency, int& wins, int& losses,
                     double& winProfit, double& lossProfit, double& winBrokerage, double& lossBrokerage) const;

private:
  std::vector<std::unique_ptr<TPortfolio>> items_;
};

class TAccount {
public:
  TAccount() = default;
  explicit TAccount(std::int32_t id);  // loads through ReadAccount
  virtual ~TAccount() = default;
  TAccount(const TAccount&) = delete;
  TAccount& operator=(const TAccount&) = delete;

  virtual void Clear();
  virtual bool Assign(const TAccount& other);
  virtual std::unique_ptr<TAccount> Clone() const;
  virtual bool Delete();
  virtual bool Load(std::int32_t id);
  virtual bool Save();  // WriteAccount
  // In the currency (the account's own when empty).
  double GetValue(const std::string& currency) const;
  bool RemoveTrade(const std::string& idText);
  void AttachObserver(IObserver* observer);
  void DetachObserver(IObserver* observer);
  void GetStatistics(std::uint32_t statusSet, const std::string& currency, int& wins, int& losses,
                     double& winProfit, double& lossProfit, double& winBrokerage, double& lossBrokerage) const;

  std::int32_t ID = -1;
  std::string Broker;
  std::string Name;
  std::string Description;
  std::string AccountNumber;
  std::string Contact;
  std::string PhoneNumber;
  std::string Currency;
  std::string Comments;
  std::int32_t DorvanaID = -1;
  std::string DorvanaName;
  TPortfolioList Portfolios;
  TCashPortfolio CashPortfolio;
};

class TAccountList {
public:
  explicit TAccountList(bool ownsAccounts = true) : OwnsAccounts(ownsAccounts) {}
  ~TAccountList();
  TAccountList(const TAccountList&) = delete;
  TAccountList& operator=(const TAccountList&) = delete;
  int Count() const { return static_cast<int>(items_.size()); }
  TAccount* GetAccount(int index) const;
  int Add(std::unique_ptr<TAccount> account);
  int Add(TAccount* account);  // a list that does not own keeps the pointer only
  void Clear();
  int IndexOfID(std::int32_t id) const;
  void Remove(TAccount* account);
  bool Load();  // ReadAccounts
  bool LoadAll() { return Load(); }
  void BuildConsolidatedPositions();
  void AttachObserver(IObserver* observer);
  void DetachObserver(IObserver* observer);
  void GetStatistics(std::uint32_t statusSet, const std::string& currency, int& wins, int& losses,
                     double& winProfit, double& lossProfit, double& winBrokerage, double& lossBrokerage) const;
  bool RemoveTrade(const std::string& idText);

  bool OwnsAccounts;
  bool RefreshPrices = true;
  TOpenPositionList ConsolidatedPositions;

private:
  std::vector<TAccount*> items_;
};

struct TPortfolioDesc {
  std::string AccountName;
  std::int32_t AccountID = 0;
  std::string Description;
  std::int32_t PortfolioID = 0;
  std::string Name;
  std::string Broker;
  std::string BrokerAccount;
};
using TPortfoliosArray = std::vector<TPortfolioDesc>;

}  // namespace mivo

#include "portfolio/FutureClasses.h"
