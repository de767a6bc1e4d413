#pragma once
// The portfolio model's records as the portfolio store fills them: accounts
// with their portfolios and cash portfolio, portfolios with their stored
// transactions and trades, the stored transaction (one TRANS row), trades
// (one TRADES row), the transaction wrappers and lists built on them, and the
// repository that holds each stored transaction once.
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
#include "core/SymbolListUnit.h"

namespace mivo {

// Trade ids with a meaning of their own.
inline constexpr std::int32_t NoTradeID = -1;    // the transaction belongs to no trade
inline constexpr std::int32_t NewTradeID = -777;  // store a new, numbered trade first
inline constexpr std::uint8_t PortfolioBinTradeType = 8;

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

// The currency new trades and portfolios take: the settings' base currency,
// copied when first asked for through the installed source.
const std::string& PortfolioDefaultCurrency();
void SetPortfolioDefaultCurrency(std::string currency);
void SetPortfolioDefaultCurrencySource(std::function<std::string()> source);

// ---------------------------------------------------------------------------
// Stored transactions

class TPersistedTransactionBase {
public:
  TPersistedTransactionBase();
  virtual ~TPersistedTransactionBase() = default;

  void SetSymbolCode(const std::string& code) { Symbol.Symbol = code; }
  void SetSymbolExchange(const std::string& exchange) { Symbol.Exchange = exchange; }
  void SetSymbolOccurrence(std::int32_t occurrence) { Symbol.Occurrence = occurrence; }
  void SetSymbolInstrument(const std::string& instrument) { Symbol.Instrument = instrument; }
  void SetSymbolDescription(const std::string& description) { Symbol.Description = description; }
  const std::string& SymbolCode() const { return Symbol.Symbol; }

  // The two instruction texts joined with "|"; the setter splits at the
  // first "|" (a text without one is all second part).
  std::string OrderInstructions() const { return OrderInstruction1 + "|" + OrderInstruction2; }
  void SetOrderInstructions(const std::string& text);

  std::int32_t TransactionID = -1;
  std::int32_t PortfolioID = -1;
  std::int32_t AccountID = -1;
  std::int32_t TradeID = -1;
  std::int32_t LegID = 0;
  std::uint8_t TransactionType = 0;
  TSymbolRec Symbol;
  TSymbolRec RootSymbol;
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
  std::uint8_t FillType = 0;
  TDateTime FillDate = 0;
  double FillPrice = 0;
  double FillQuantity = 0;
  std::int32_t NextID = -1;
  double Fees = 0;
  double GST = 0;
  double Commission = 0;
  double Total = 0;
  double Margin = 0;
  bool Cancelled = false;
  TDateTime CancelledDate = 0;
  std::string Reason;
  std::uint8_t Status = 0;
  std::uint8_t TaxType = 0;
  std::string Currency;
  std::int32_t DorvanaID = -1;
  std::string ContractReference;
  TDateTime SettlementDate = 0;
  bool AdjustAccountBalance = true;
  std::string TradeType;
  std::int32_t OffsetID = -1;
  std::int32_t OffsetQuantity = 0;
  double OldQuantity = 0;
  std::string Note;
  bool Exit = false;
  double PointSize = 0;
  double PointValue = 0;
  std::string PointCurrency;
  std::int32_t BrokerID = 0;
  bool Locked = false;
  bool BrokerageEdited = false;
  double DoubleField1 = 0;
  // Not stored: the type a trade made for this transaction receives.
  std::uint8_t NewTradeType = 0;
};

class TPersistedTransaction : public TPersistedTransactionBase {
public:
  bool Save();                      // WriteTransaction
  bool Load(std::int32_t id);       // ReadTransaction
};

// ---------------------------------------------------------------------------
// Trades

class TTradeBase {
public:
  TTradeBase();  // currency: the portfolio default currency
  virtual ~TTradeBase() = default;

  virtual std::string GetSymbolCode() const { return SymbolCode; }
  bool Save();  // WriteTrade; the result of the write
  bool Load();  // ReadTrade of TradeID

  std::int32_t TradeID = NoTradeID;
  std::int32_t PortfolioID = -1;
  std::int32_t AccountID = -1;
  std::int32_t StrategyID = -1;
  std::int32_t LineID = -1;
  std::uint8_t TradeType = 0;
  std::uint8_t Status = 0;
  std::string SymbolCode;
  std::string Exchange;
  std::int32_t Occurrence = 0;
  TSymbolRec Underlying;
  std::string Description;
  std::string Name;
  std::string Group;
  std::string Currency;
  TDateTime Created = 0;
  std::string Instrument;
};

class TTrade : public TTradeBase {};
class TFutureTrade : public TTradeBase {};

class TTradeBaseList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TTradeBase* GetTrade(int index) const;
  int Add(std::unique_ptr<TTradeBase> trade);
  void Clear() { items_.clear(); }

private:
  std::vector<std::unique_ptr<TTradeBase>> items_;
};

// ---------------------------------------------------------------------------
// Transaction wrappers and lists

class TTransactionBase {
public:
  explicit TTransactionBase(std::shared_ptr<TPersistedTransaction> stored) : stored_(std::move(stored)) {}
  virtual ~TTransactionBase() = default;
  TPersistedTransaction& Stored() const { return *stored_; }
  const std::shared_ptr<TPersistedTransaction>& StoredPtr() const { return stored_; }
  virtual std::unique_ptr<TTransactionBase> Clone() const = 0;

  // The account's cash after this transaction, set by the sorted list.
  double CashBalance = 0;

private:
  std::shared_ptr<TPersistedTransaction> stored_;
};

class TTransaction : public TTransactionBase {
public:
  using TTransactionBase::TTransactionBase;
  std::unique_ptr<TTransactionBase> Clone() const override { return std::make_unique<TTransaction>(StoredPtr()); }
};

class TFutureTransaction : public TTransactionBase {
public:
  using TTransactionBase::TTransactionBase;
  std::unique_ptr<TTransactionBase> Clone() const override {
    return std::make_unique<TFutureTransaction>(StoredPtr());
  }
};

class TOptionTransaction : public TTransactionBase {
public:
  // The option is the transaction's own symbol.
  explicit TOptionTransaction(std::shared_ptr<TPersistedTransaction> stored);
  std::unique_ptr<TTransactionBase> Clone() const override {
    return std::make_unique<TOptionTransaction>(StoredPtr());
  }
  TSymbolRec Option;
};

// The wrapper for a stored transaction by its symbol's instrument text:
// "Future" and "Option" (exact) have their own classes.
std::unique_ptr<TTransactionBase> MakeTransactionWrapper(std::shared_ptr<TPersistedTransaction> stored);

// Cash effect of one transaction: money in positive, money out negative.
double TransactionCashEffect(const TPersistedTransactionBase& t);

// Wrappers kept sorted by symbol code, fill date and transaction id.
class TTransBaseList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TTransactionBase* GetItem(int index) const;
  // Adds unless a wrapper of the same stored transaction is held; keeps the
  // order and recomputes the running cash balance. False when already held.
  bool AddSorted(std::unique_ptr<TTransactionBase> item);
  void Clear() { items_.clear(); }

private:
  std::vector<std::unique_ptr<TTransactionBase>> items_;
};

// A plain list of wrappers in the order they were added.
class TTransactionStoreList {
public:
  int Count() const { return static_cast<int>(Items.size()); }
  TTransactionBase* GetItem(int index) const { return Items.at(index).get(); }
  void Clear() { Items.clear(); }
  // Empties the list and fills it through ReadTransactionsToList.
  bool Load(TTransactionTypeSet types, TFillTypeSet fillTypes, int kind, std::int32_t id);

  std::vector<std::unique_ptr<TTransactionBase>> Items;
};

// The stored transactions held once each, by id.
class TRepository {
public:
  // The held transaction, else a new one loaded through ReadTransaction;
  // nullptr when it cannot be read (nothing is then held).
  std::shared_ptr<TPersistedTransaction> GetTransaction(std::int32_t id);
  void Remove(std::int32_t id);
  void Clear() { held_.clear(); }
  int Count() const { return static_cast<int>(held_.size()); }

private:
  std::map<std::int32_t, std::shared_ptr<TPersistedTransaction>> held_;
};
TRepository& Repository();

// ---------------------------------------------------------------------------
// Portfolios and accounts

class TPortfolio {
public:
  TPortfolio() = default;
  explicit TPortfolio(std::int32_t id);  // loads through ReadPortfolio
  virtual ~TPortfolio() = default;

  bool Save();  // WritePortfolio
  // Rebuilds the transaction list from the store as at the date (the rows
  // filled on or before it) when the date differs from the last one.
  void RecalculateAsOf(TDateTime date);

  std::int32_t ID = -1;
  std::string Name;
  std::string Type;
  std::string Description;
  std::int32_t DefaultAccountID = -1;
  std::string DefaultCurrency;
  std::uint8_t PortType = 0;
  std::string Broker;
  std::string BrokerAccount;
  TTransBaseList Transactions;
  TTransactionStoreList TransactionStore;
  TTradeBaseList Trades;

private:
  TDateTime lastAsOf_ = -1;
};

class TCashPortfolio : public TPortfolio {
public:
  // Ids below 1 are ignored; loads once, by account, and recomputes as at
  // today.
  void LoadForAccount(std::int32_t accountId);

private:
  bool loaded_ = false;
};

class TPortfolioList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TPortfolio* GetPortfolio(int index) const;
  int Add(std::unique_ptr<TPortfolio> portfolio);
  void Clear() { items_.clear(); }
  bool ReloadForAccount(std::int32_t accountId);  // ReadAccountPortfolios, kinds {0}
  bool ReloadAll();                               // ReadPortfolios, kinds {0}

private:
  std::vector<std::unique_ptr<TPortfolio>> items_;
};

class TAccount {
public:
  TAccount() = default;
  explicit TAccount(std::int32_t id);  // loads through ReadAccount

  bool Save();  // WriteAccount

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
  int Count() const { return static_cast<int>(items_.size()); }
  TAccount* GetAccount(int index) const;
  int Add(std::unique_ptr<TAccount> account);
  void Clear() { items_.clear(); }
  bool Load();  // ReadAccounts

private:
  std::vector<std::unique_ptr<TAccount>> items_;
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

// The trade objects the store makes.
class TPortfolioInterface {
public:
  // A future trade for a future, an ordinary trade otherwise (the caller
  // fills an empty instrument text first).
  static std::unique_ptr<TTradeBase> MakeTradeForTransaction(const TPersistedTransactionBase& transaction);
  // Trade type 5 gives a future trade.
  static std::unique_ptr<TTradeBase> MakeTradeOfType(std::uint8_t tradeType);
};

}  // namespace mivo
