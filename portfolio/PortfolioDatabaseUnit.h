#pragma once
// The abstract portfolio store: the 40 operations through which the portfolio
// model loads, saves, deletes and looks up accounts, portfolios, portfolio
// types, transactions and trades, in their fixed order. Every one raises the
// abstract-call error here; the dBASE implementation
// (portfolio/PortfolioDatabaseCBUnit.h) replaces the class reference when it
// is installed, and callers use only the reference.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Exception.h"
#include "core/SymbolListUnit.h"
#include "portfolio/PortfolioClasses.h"

namespace mivo {

class TItemList;  // database/MainDatabaseUnit.h: what combo boxes and string lists are filled with

// Raised by every operation of the abstract store.
MIVO_DECLARE_EXCEPTION(EPortfolioAbstractCall, Exception);

// Kinds of the transaction lists and deletions.
enum : int { tlkPortfolio = 0, tlkAccount = 1, tlkTrade = 2 };

class TPortfolioDatabase {
public:
  virtual ~TPortfolioDatabase() = default;

  virtual bool GetAccountBroker(std::int32_t accountId, std::string& broker);
  virtual bool IsDefaultAccount(std::int32_t accountId);
  virtual bool AccountNameExists(const std::string& name, std::int32_t idToIgnore);
  virtual bool AddPortfolioType(const std::string& typeText);
  virtual bool BrokerHasTransactions(std::int32_t brokerId);
  virtual bool InstallSampleData();
  virtual bool DeleteAccount(std::int32_t accountId);
  virtual bool DeleteTransactionsOf(int kind, std::int32_t id);
  virtual bool DeletePortfolio(std::int32_t portfolioId);
  virtual bool DeleteTrade(std::int32_t tradeId, bool deleteTransactions);
  virtual bool DeleteTransaction(std::int32_t transactionId, bool deleteEmptyTrade);
  virtual double GetClosePrice(const TSymbolRec& symbol, TDateTime date);
  virtual void GetSymbolInstrument(const std::string& symbolCode, std::string& instrument);
  virtual std::int32_t GetPortfolioTradeOfType(std::int32_t accountId, std::int32_t portfolioId,
                                               std::uint8_t tradeType);
  virtual void MakeUniqueTradeDescription(const std::string& base, std::string& description);
  virtual bool ReadAccount(TAccount& account, std::int32_t accountId);
  virtual bool ReadAccounts(TAccountList& list);
  virtual bool FillAccountsComboBox(TItemList& combo, bool includeBrokerAccounts);
  virtual bool FillAccountsCxComboBox(TItemList& combo, bool includeBrokerAccounts);
  virtual bool FillAccountsStrings(TItemList& strings, bool includeBrokerAccounts);
  virtual bool OpenPortfolioOfType(TPortfolio& portfolio, std::uint8_t kind, const std::string& name, bool flag);
  virtual bool ReadPortfolio(TPortfolio& portfolio, std::int32_t portfolioId, bool flag = false, int extra = 0);
  virtual bool ReadAccountPortfolios(std::int32_t accountId, TPortfolioList& list, TPortfolioKindSet kinds);
  virtual bool ReadPortfolios(TPortfolioList& list, TPortfolioKindSet kinds);
  virtual bool ReadPortfolioDescs(TPortfoliosArray& descs, TPortfolioKindSet kinds);
  virtual bool FillPortfolioTypesCombo(TItemList& combo);
  virtual bool ReadTrade(TTradeBase& trade);
  virtual bool ReadTrades(TTradeBaseList& list, std::int32_t portfolioId);
  virtual bool ReadTransaction(TPersistedTransactionBase& transaction, std::int32_t transactionId);
  virtual bool ReadTransactions(TTransBaseList& list, TTransactionTypeSet types, TFillTypeSet fillTypes, int kind,
                                std::int32_t id);
  virtual bool FindTransactions(TTransBaseList& list, TTransactionTypeSet types, TFillTypeSet fillTypes,
                                TDateTime fromDate, TDateTime toDate, const std::string& symbolCode);
  // Appends in the store's order, without sorting.
  virtual bool ReadTransactionsToList(TTransBaseList& list, TTransactionTypeSet types, TFillTypeSet fillTypes,
                                      int kind, std::int32_t id);
  virtual bool PortfolioBrokerAccountExists(const std::string& broker, const std::string& brokerAccount,
                                            std::int32_t idToIgnore);
  virtual bool PortfolioNameExists(const std::string& name, std::int32_t idToIgnore);
  // Sorted, without duplicates; owned by the store.
  virtual const std::vector<std::string>& GetReasons();
  virtual bool TradeDescriptionExists(const std::string& description, std::int32_t idToIgnore);
  virtual bool WriteAccount(TAccount& account);
  virtual bool WritePortfolio(TPortfolio& portfolio);
  virtual bool WriteTrade(TTradeBase& trade);
  virtual bool WriteTransaction(TPersistedTransactionBase& transaction);

  // Why the last transaction or trade write answered false, in the system's
  // words; empty after one that was stored.
  const std::string& WriteError() const { return WriteError_; }
  void SetWriteError(std::string reason) { WriteError_ = std::move(reason); }

private:
  std::string WriteError_;
};

// The class reference every caller uses: the abstract store until the
// implementation is installed.
extern TPortfolioDatabase* PortfolioDatabase;

}  // namespace mivo
