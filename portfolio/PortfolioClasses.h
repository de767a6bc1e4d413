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

class TPersistedTransaction : public TPersistedTransactionBase {
public:
  using TPersistedTransactionBase::TPersistedTransactionBase;
  bool Save() override;                    // WriteTransaction
  bool Load(std::int32_t id) override;     // ReadTransaction
};

class TTrade : public TTradeBase {
public:
  TTrade();  // currency: the portfolio default currency
  bool Save() override;  // WriteTrade; the result of the write
  bool Load();           // ReadTrade of TradeID
};
class TFutureTrade : public TTrade {};

// The transaction object a cloned list makes over the same row; a row that
// was not kept is put into the repository so both objects share it.
TPersistedTransactionBase* ShareStored(const TTransBase& t);

class TTransaction : public TTransBase {
public:
  using TTransBase::TTransBase;
  std::unique_ptr<TTransBase> Clone() const override { return std::make_unique<TTransaction>(ShareStored(*this)); }
};

class TFutureTransaction : public TTransBase {
public:
  using TTransBase::TTransBase;
  std::unique_ptr<TTransBase> Clone() const override {
    return std::make_unique<TFutureTransaction>(ShareStored(*this));
  }
};

class TOptionTransaction : public TTransBase {
public:
  // The option is the transaction's own symbol.
  explicit TOptionTransaction(TPersistedTransactionBase* stored);
  std::unique_ptr<TTransBase> Clone() const override {
    return std::make_unique<TOptionTransaction>(ShareStored(*this));
  }
  TSymbolRec Option;
};

// The object for a stored transaction (taking over the reference its caller
// holds) by its symbol's instrument text: "Future" and "Option" (exact) have
// their own classes.
std::unique_ptr<TTransBase> MakeTransactionWrapper(TPersistedTransactionBase* stored);

// A store list that copies another's transactions as new objects over the
// same rows.
class TTransactionStoreList : public TTransBaseStoreList {
public:
  int AssignFrom(const TTransBaseStoreList& list) override;
  int AssignTradeFrom(const TTransBaseStoreList& list, std::int32_t tradeId) override;
};

// Appends the transactions the store reads for the kind and id to the
// portfolio's stored transactions.
bool LoadPortfolioTransactions(TPortfolioBase& portfolio, TTransactionTypeSet types, TFillTypeSet fillTypes,
                               int kind, std::int32_t id);

// A trade detail over the store's lists.
class TTradeDetail : public TTradeDetailBase {
public:
  TTradeDetail();
};

// ---------------------------------------------------------------------------
// Portfolios and accounts

class TPortfolio : public TPortfolioBase {
public:
  TPortfolio();
  explicit TPortfolio(std::int32_t id);  // loads through ReadPortfolio

  bool Save();  // WritePortfolio
  // Shows the stored transactions filled on or before the date.
  void RecalculateAsOf(TDateTime date) { SetAsOfDate(date); }

  TTradeBaseList Trades;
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
