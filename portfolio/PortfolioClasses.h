#pragma once
// The portfolio model's portfolios and accounts as the portfolio store fills
// them: accounts with their portfolios and cash portfolio, portfolios with
// their stored transactions (portfolio/PortfolioTransactions.h) and trades
// (portfolio/PortfolioTrades.h).
//
// Loading and saving go through the portfolio-store class reference
// (portfolio/PortfolioDatabaseUnit.h); these classes never touch a table.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "portfolio/PortfolioTrades.h"

namespace mivo {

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
