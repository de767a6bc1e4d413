#include "portfolio/PortfolioDatabaseUnit.h"

namespace mivo {

namespace {
[[noreturn]] void AbstractCall() { throw EPortfolioAbstractCall("Abstract Error"); }

TPortfolioDatabase& AbstractStore() {
  static TPortfolioDatabase store;
  return store;
}
}  // namespace

TPortfolioDatabase* PortfolioDatabase = &AbstractStore();

bool TPortfolioDatabase::GetAccountBroker(std::int32_t /*accountId*/, std::string& /*broker*/) { AbstractCall(); }
bool TPortfolioDatabase::IsDefaultAccount(std::int32_t /*accountId*/) { AbstractCall(); }
bool TPortfolioDatabase::AccountNameExists(const std::string& /*name*/, std::int32_t /*idToIgnore*/) { AbstractCall(); }
bool TPortfolioDatabase::AddPortfolioType(const std::string& /*typeText*/) { AbstractCall(); }
bool TPortfolioDatabase::BrokerHasTransactions(std::int32_t /*brokerId*/) { AbstractCall(); }
bool TPortfolioDatabase::InstallSampleData() { AbstractCall(); }
bool TPortfolioDatabase::DeleteAccount(std::int32_t /*accountId*/) { AbstractCall(); }
bool TPortfolioDatabase::DeleteTransactionsOf(int /*kind*/, std::int32_t /*id*/) { AbstractCall(); }
bool TPortfolioDatabase::DeletePortfolio(std::int32_t /*portfolioId*/) { AbstractCall(); }
bool TPortfolioDatabase::DeleteTrade(std::int32_t /*tradeId*/, bool /*deleteTransactions*/) { AbstractCall(); }
bool TPortfolioDatabase::DeleteTransaction(std::int32_t /*transactionId*/, bool /*deleteEmptyTrade*/) { AbstractCall(); }
double TPortfolioDatabase::GetClosePrice(const TSymbolRec& /*symbol*/, TDateTime /*date*/) { AbstractCall(); }
void TPortfolioDatabase::GetSymbolInstrument(const std::string& /*symbolCode*/, std::string& /*instrument*/) { AbstractCall(); }
std::int32_t TPortfolioDatabase::GetPortfolioTradeOfType(std::int32_t /*accountId*/, std::int32_t /*portfolioId*/, std::uint8_t /*tradeType*/) { AbstractCall(); }
void TPortfolioDatabase::MakeUniqueTradeDescription(const std::string& /*base*/, std::string& /*description*/) { AbstractCall(); }
bool TPortfolioDatabase::ReadAccount(TAccount& /*account*/, std::int32_t /*accountId*/) { AbstractCall(); }
bool TPortfolioDatabase::ReadAccounts(TAccountList& /*list*/) { AbstractCall(); }
bool TPortfolioDatabase::FillAccountsComboBox(TItemList& /*combo*/, bool /*includeBrokerAccounts*/) { AbstractCall(); }
bool TPortfolioDatabase::FillAccountsCxComboBox(TItemList& /*combo*/, bool /*includeBrokerAccounts*/) { AbstractCall(); }
bool TPortfolioDatabase::FillAccountsStrings(TItemList& /*strings*/, bool /*includeBrokerAccounts*/) { AbstractCall(); }
bool TPortfolioDatabase::OpenPortfolioOfType(TPortfolio& /*portfolio*/, std::uint8_t /*kind*/, const std::string& /*name*/, bool /*flag*/) { AbstractCall(); }
bool TPortfolioDatabase::ReadPortfolio(TPortfolio& /*portfolio*/, std::int32_t /*portfolioId*/, bool /*flag*/, int /*extra*/) { AbstractCall(); }
bool TPortfolioDatabase::ReadAccountPortfolios(std::int32_t /*accountId*/, TPortfolioList& /*list*/, TPortfolioKindSet /*kinds*/) { AbstractCall(); }
bool TPortfolioDatabase::ReadPortfolios(TPortfolioList& /*list*/, TPortfolioKindSet /*kinds*/) { AbstractCall(); }
bool TPortfolioDatabase::ReadPortfolioDescs(TPortfoliosArray& /*descs*/, TPortfolioKindSet /*kinds*/) { AbstractCall(); }
bool TPortfolioDatabase::FillPortfolioTypesCombo(TItemList& /*combo*/) { AbstractCall(); }
bool TPortfolioDatabase::ReadTrade(TTradeBase& /*trade*/) { AbstractCall(); }
bool TPortfolioDatabase::ReadTrades(TTradeBaseList& /*list*/, std::int32_t /*portfolioId*/) { AbstractCall(); }
bool TPortfolioDatabase::ReadTransaction(TPersistedTransactionBase& /*transaction*/, std::int32_t /*transactionId*/) { AbstractCall(); }
bool TPortfolioDatabase::ReadTransactions(TTransBaseList& /*list*/, TTransactionTypeSet /*types*/, TFillTypeSet /*fillTypes*/, int /*kind*/, std::int32_t /*id*/) { AbstractCall(); }
bool TPortfolioDatabase::FindTransactions(TTransBaseList& /*list*/, TTransactionTypeSet /*types*/, TFillTypeSet /*fillTypes*/, TDateTime /*fromDate*/, TDateTime /*toDate*/, const std::string& /*symbolCode*/) { AbstractCall(); }
bool TPortfolioDatabase::ReadTransactionsToList(TTransBaseList& /*list*/, TTransactionTypeSet /*types*/, TFillTypeSet /*fillTypes*/, int /*kind*/, std::int32_t /*id*/) { AbstractCall(); }
bool TPortfolioDatabase::PortfolioBrokerAccountExists(const std::string& /*broker*/, const std::string& /*brokerAccount*/, std::int32_t /*idToIgnore*/) { AbstractCall(); }
bool TPortfolioDatabase::PortfolioNameExists(const std::string& /*name*/, std::int32_t /*idToIgnore*/) { AbstractCall(); }
const std::vector<std::string>& TPortfolioDatabase::GetReasons() { AbstractCall(); }
bool TPortfolioDatabase::TradeDescriptionExists(const std::string& /*description*/, std::int32_t /*idToIgnore*/) { AbstractCall(); }
bool TPortfolioDatabase::WriteAccount(TAccount& /*account*/) { AbstractCall(); }
bool TPortfolioDatabase::WritePortfolio(TPortfolio& /*portfolio*/) { AbstractCall(); }
bool TPortfolioDatabase::WriteTrade(TTradeBase& /*trade*/) { AbstractCall(); }
bool TPortfolioDatabase::WriteTransaction(TPersistedTransactionBase& /*transaction*/) { AbstractCall(); }

}  // namespace mivo
