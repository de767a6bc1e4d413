#pragma once
// The portfolio store on the user tables of the main data module (dmMain):
// ACCOUNTS, PORTS, PORT_TYP, TRANS and TRADES. InstallPortfolioStore() installs
// TPortfolioDatabaseCB as the portfolio-store class reference and makes the
// settings' base currency the model's default currency.
//
// Every operation needs dmMain. Which operations turn errors into false and
// which let them through is said at each below; a transaction whose new
// trade cannot be made is not stored at all (the write answers false and
// leaves neither a trade nor a transaction behind).
#include <functional>
#include <string>
#include <vector>

#include "portfolio/PortfolioDatabaseUnit.h"

namespace mivo {

class TPortfolioDatabaseCB : public TPortfolioDatabase {
public:
  // Raise nothing of their own; table errors reach the caller.
  bool GetAccountBroker(std::int32_t accountId, std::string& broker) override;
  bool IsDefaultAccount(std::int32_t accountId) override;
  bool AccountNameExists(const std::string& name, std::int32_t idToIgnore) override;
  bool AddPortfolioType(const std::string& typeText) override;
  // False also on any error.
  bool BrokerHasTransactions(std::int32_t brokerId) override;
  // "Sample Account" with "Sample Portfolio" and the holdings of the user's
  // country, then "Paper Trade Account" with its portfolio and a deposit;
  // nothing when the sample account exists.
  bool InstallSampleData() override;
  bool DeleteAccount(std::int32_t accountId) override;
  // Deletes and packs TRANS; false on any error.
  bool DeleteTransactionsOf(int kind, std::int32_t id) override;
  bool DeletePortfolio(std::int32_t portfolioId) override;
  bool DeleteTrade(std::int32_t tradeId, bool deleteTransactions) override;
  bool DeleteTransaction(std::int32_t transactionId, bool deleteEmptyTrade) override;
  double GetClosePrice(const TSymbolRec& symbol, TDateTime date) override;
  void GetSymbolInstrument(const std::string& symbolCode, std::string& instrument) override;
  std::int32_t GetPortfolioTradeOfType(std::int32_t accountId, std::int32_t portfolioId,
                                       std::uint8_t tradeType) override;
  void MakeUniqueTradeDescription(const std::string& base, std::string& description) override;
  bool ReadAccount(TAccount& account, std::int32_t accountId) override;
  bool ReadAccounts(TAccountList& list) override;
  bool FillAccountsComboBox(TItemList& combo, bool includeBrokerAccounts) override;
  bool FillAccountsCxComboBox(TItemList& combo, bool includeBrokerAccounts) override;
  bool FillAccountsStrings(TItemList& strings, bool includeBrokerAccounts) override;
  bool OpenPortfolioOfType(TPortfolio& portfolio, std::uint8_t kind, const std::string& name, bool flag) override;
  bool ReadPortfolio(TPortfolio& portfolio, std::int32_t portfolioId, bool flag = false, int extra = 0) override;
  bool ReadAccountPortfolios(std::int32_t accountId, TPortfolioList& list, TPortfolioKindSet kinds) override;
  bool ReadPortfolios(TPortfolioList& list, TPortfolioKindSet kinds) override;
  bool ReadPortfolioDescs(TPortfoliosArray& descs, TPortfolioKindSet kinds) override;
  bool FillPortfolioTypesCombo(TItemList& combo) override;
  bool ReadTrade(TTradeBase& trade) override;
  bool ReadTrades(TTradeBaseList& list, std::int32_t portfolioId) override;
  bool ReadTransaction(TPersistedTransactionBase& transaction, std::int32_t transactionId) override;
  bool ReadTransactions(TTransBaseList& list, TTransactionTypeSet types, TFillTypeSet fillTypes, int kind,
                        std::int32_t id) override;
  bool FindTransactions(TTransBaseList& list, TTransactionTypeSet types, TFillTypeSet fillTypes, TDateTime fromDate,
                        TDateTime toDate, const std::string& symbolCode) override;
  bool ReadTransactionsToList(TTransBaseList& list, TTransactionTypeSet types,
                              TFillTypeSet fillTypes, int kind, std::int32_t id) override;
  bool PortfolioBrokerAccountExists(const std::string& broker, const std::string& brokerAccount,
                                    std::int32_t idToIgnore) override;
  bool PortfolioNameExists(const std::string& name, std::int32_t idToIgnore) override;
  const std::vector<std::string>& GetReasons() override;
  bool TradeDescriptionExists(const std::string& description, std::int32_t idToIgnore) override;
  bool WriteAccount(TAccount& account) override;
  bool WritePortfolio(TPortfolio& portfolio) override;
  // Raises for trade id -1 ("TPortfolioDatabaseCB.WriteTrade: Invalid Trade
  // Id"); false on a table error.
  bool WriteTrade(TTradeBase& trade) override;
  // Trade id -777 first makes and numbers the trade; false on any error,
  // with nothing of the write left behind.
  bool WriteTransaction(TPersistedTransactionBase& transaction) override;

  // The reasons cache is made on first use and lives until this is called
  // (the unit's end; tests use it to start afresh).
  static void FreeReasons();
};

TPortfolioDatabaseCB* PortfolioDatabaseCB();

// The store as PortfolioDatabase, and the model's securities, default currency
// and prices from the symbols store, the settings and the default price
// database; the program's installer calls it before any window.
void InstallPortfolioStore();

// The English name of the user's country that chooses the sample holdings;
// the system locale's unless a source is set (tests pin it).
void SetSampleDataCountrySource(std::function<std::string()> source);

// A security of the sample portfolio: its key ("symbol;exchange;occurrence;
// instrument;description"), classification and fill price.
struct TSampleHolding {
  const char* Key;
  const char* Class;
  const char* SubClass;
  std::int32_t ClassId;
  double Price;
};
// The sample portfolio's securities for the user's country, then the index
// of their exchange where one is known.
std::vector<TSampleHolding> SampleSecurities();

}  // namespace mivo
