#pragma once
// The portfolio model's transactions as the portfolio store fills them: the
// stored transaction (one TRANS row), the transaction objects over it, their
// lists, and what the model reads of the symbols store. Loading and saving go
// through the portfolio-store class reference (portfolio/PortfolioDatabaseUnit.h);
// these classes never touch a table.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Exception.h"
#include "core/SymbolListUnit.h"
#include "portfolio/TradeDetailBase.h"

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

}  // namespace mivo
