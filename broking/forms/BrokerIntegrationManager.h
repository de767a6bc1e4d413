#pragma once
// The program's one object for broking: loads the broker plug-ins of the
// program folder, keeps their accounts and their accounts files, drops stale
// sessions, re-broadcasts the accounts' notifications and hands trades from
// any window to a suitable account. The shell and the portfolio windows see
// it through IBrokerIntegrationManager; the plug-ins through its host services.
#include <QTimer>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "broking/BrokerClasses.h"
#include "broking/BrokerSessions.h"
#include "broking/BrokingConversions.h"
#include "platform/Modules.h"
#include "settings/NeighbourServices.h"

namespace mivo::broking {

class TBrokerIntegrationManager;

// What the order entry form is handed: mode 0 new, 1 amend, 2 cancel.
struct TOrderEntryRequest {
  int Mode = 0;
  TBrokerIntegrationManager* Manager = nullptr;
  TBrokerAccount* Account = nullptr;
  TBrokerCompositeOrder* Composite = nullptr;
  TBrokerOrder* Existing = nullptr;  // the order being amended
  bool AttachManager = false;        // new orders from trade items
};
// Shows the order entry form modally: the real form unless a test replaces it.
std::function<void(TOrderEntryRequest&)>& OrderEntryForm();
void ShowOrderEntryForm(TOrderEntryRequest& request);

// A broking account as the portfolio windows and the Brokers page see it.
class THostAccount : public TBrokerTradingAccount, public IBrokerAccount {
public:
  THostAccount(TBrokerAccount* account, TTradingBroker* broker);
  std::string GetDisplayName() override;
  void Login(std::function<void(const std::string& argument)> done) override;
  void GetBalances(const std::string&) override { Account->GetBalances(nullptr); }
  void GetPositions(const std::string&) override { Account->GetPositions(nullptr); }
  void GetOrders(const std::string&) override { Account->GetOrders(nullptr); }
  void GetActivity(const std::string&) override { Account->GetActivity(nullptr); }
  void RebuildPortfolio() override { Account->RebuildPortfolio(); }
  void ConfigureBalancesView(IBrokerGridView& v) override { Account->ConfigureBalancesView(&v); }
  void ConfigurePositionsView(IBrokerGridView& v) override { Account->ConfigurePositionsView(&v); }
  void ConfigureOpenOrdersView(IBrokerGridView& v) override { Account->ConfigureOpenOrdersView(&v); }
  void ConfigureOrderHistoryView(IBrokerGridView& v) override { Account->ConfigureOrderHistoryView(&v); }
  void ConfigureOrderEventsView(IBrokerGridView& v) override { Account->ConfigureOrderEventsView(&v); }
  void ConfigureActivityView(IBrokerGridView& v) override { Account->ConfigureActivityView(&v); }
  // The plug-in's order-events source follows the focused order.
  void FocusOrder(int record) override;
  // The fields and the records again from the account.
  void Sync();
  void Refill(int kind);

  TBrokerAccount* Account;
};

// A loaded broker as the portfolio windows and the Brokers page see it.
class THostBroker : public TTradingBroker, public IBroker {
public:
  THostBroker(TBrokerIntegrationManager& manager, TBroker* broker) : Broker(broker), manager_(manager) {}
  std::string GetBrokerName() override;
  std::set<int> GetSupportedCountries() override;
  unsigned GetAccountViews() override { return Broker->GetAccountViews(); }
  bool HasOrderExchanges(const TBrokerRecord& order) override;
  bool EditAccountSettings(TBrokerTradingAccount& account) override;
  std::int32_t GetBrokerIndex() override { return Broker->GetBrokerIndex(); }
  int AccountCount() override { return Broker->FAccounts.Count(); }
  IBrokerAccount* GetAccount(int index) override;
  std::unique_ptr<IBrokerAccount> CreateAccount() override;
  bool EditAccountSettings(IBrokerAccount& account) override;
  void AddAccount(std::unique_ptr<IBrokerAccount> account) override;
  void RemoveAccount(IBrokerAccount* account) override;

  TBroker* Broker;

private:
  TBrokerIntegrationManager& manager_;
};

class TBrokerIntegrationManager : public IBrokerIntegrationManager, public IObserver {
public:
  // Plug-ins come from `pluginFolder` (the program folder), by full path.
  TBrokerIntegrationManager(const std::string& accountsFolder, const std::string& productTitle,
                            std::filesystem::path pluginFolder, std::uint32_t statusInterval = 1000);
  ~TBrokerIntegrationManager() override;

  // Loading and saving.
  void InitialiseBrokers() override;
  void DeInitialiseBrokers() override;
  void LoadBrokerAccounts(TBroker* broker, const std::string& fileName);
  void SaveBrokerAccounts(TBroker* broker, const std::string& fileName);
  void SaveAllBrokerAccounts() override;
  std::string AccountsFileName(TBroker* broker) const;

  // Accounts.
  TBrokerAccount* FindAccountById(const std::string& text) const;
  // Adds the account to its broker (and so to the list of all accounts),
  // watched by the manager; Remove frees it.
  TBrokerAccount* AddAccount(TBroker* broker, std::unique_ptr<TBrokerAccount> account);
  void RemoveAccount(TBrokerAccount* account);
  void RefreshAllAccounts() override;
  void AccountTimeoutCheck();
  void Update(std::int32_t kind, const std::string& text) override;
  const TManagedObjectList<TBrokerAccount>& AllAccounts() const { return FHost.AllAccounts; }
  TBrokerAccount* CurrentAccount() const { return FCurrentAccount; }
  const std::vector<TBroker*>& Brokers() const { return FSessions.Brokers(); }
  TBrokerSessions& Sessions() { return FSessions; }
  TBrokerHostServices& Host() { return FHost; }
  THostAccount* HostAccount(TBrokerAccount* account) const;

  // Trading.
  TBrokerAccount* FindAccountForTrade(const TTradeItemArray& items, bool& supported);
  void PlaceTrade(const TTradeItemArray& items) override;
  void PlaceBlankStockOrder(int action);
  void PlaceTradeWithAccount(TBrokerAccount* account, const TTradeItemArray& items);
  void PlaceOrderForExisting(TBrokerAccount* account, TBrokerOrder* order, int action);
  void PlaceOrderForPosition(TBrokerAccount* account, TBrokerPosition* position);
  void OpenAmendRequest(TBrokerAccount* account, TBrokerOrder* order);
  void OpenCancelRequest(TBrokerAccount* account, TBrokerOrder* order);
  void ModifyOrderById(const std::string& accountId, const std::string& orderId);
  void CancelOrderById(const std::string& accountId, const std::string& orderId);
  void RequestInstrumentOrdersAndFills(const TSymbolRec& symbol, bool refresh, TBrokerAccount* account);
  std::uint8_t StrategyFromText(const std::string& text) override { return broking::StrategyFromText(text); }

  // Account choice.
  TBrokerAccount* ShowBrokersListDialog();
  TBrokerAccount* ChooseAccount();
  TBrokerAccount* DefaultBrokerAccount() const;
  TBrokerAccount* FindAccountForInstrument(TBCountry country, TBInstrumentType kind) const;
  std::vector<TBrokerAccount*> FindAccountsForSymbol(const TSymbolRec& symbol) const;
  void LoginStartupAccounts() override;
  TBCountrySet SupportedCountries() const;

  // The broking redirect service: https (or a loopback address) only.
  std::string RedirectAddress() const;
  void SetRedirectAddress(std::string address) { redirect_ = std::move(address); }
  // Opens an address in the desktop's browser (replaceable by tests).
  std::function<bool(const std::string& url)> OpenInDefaultBrowser;
  void RecordUsage(std::int32_t activity) const;

  // The shell's view of the brokers and accounts.
  int BrokerCount() override { return static_cast<int>(Brokers().size()); }
  IBroker* GetBroker(int index) override;
  THostBroker* HostBroker(TBroker* broker) const;
  int TradingAccountCount() override { return FHost.AllAccounts.Count(); }
  TBrokerTradingAccount* GetTradingAccount(int index) override;
  TBrokerTradingAccount* ShowBrokersList() override;
  void PlaceTradeWithAccount(TBrokerTradingAccount& account, const TTradeItemArray& items) override;
  void PlaceOrderForExisting(TBrokerTradingAccount& account, const TBrokerRecord& order, std::uint8_t action) override;
  void CancelOrder(TBrokerTradingAccount& account, const TBrokerRecord& order) override;
  void AmendOrder(TBrokerTradingAccount& account, const TBrokerRecord& order) override;
  void ClosePosition(TBrokerTradingAccount& account, const mivo::TBrokerPosition& position) override;

  std::function<void(TBrokerAccount*)> OnAccountTimeout;
  bool BrokersLoaded() const { return FBrokersLoaded; }

private:
  struct TLoaded {
    TBroker* Broker;
    platform::TModuleHandle Library;
  };
  class THost : public TBrokerHostServices {};
  void Trace(const std::string& text) const {
    if (BrokerTraceEnabled()) WriteTraceLine(text);
  }
  void OpenOrderRequest(TBrokerAccount* account, const TTradeItemArray& items);
  bool FindOrderRequest(const std::string& accountId, const std::string& orderId, const char* title,
                        TBrokerAccount*& account, TBrokerOrder*& order);
  void ShowOrderEntry(int mode, TBrokerAccount* account, TBrokerCompositeOrder* composite,
                      TBrokerOrder* existing = nullptr, bool attach = false);
  void UnloadLibrary(platform::TModuleHandle library);
  std::unique_ptr<TBrokerCompositeOrder> OrderFromItems(TBrokerAccount* account, const TTradeItemArray& items);
  friend class TBrokerIntegrationManagerTestAccess;

  std::string FAccountsFolder;
  std::string FPropertiesText;
  std::filesystem::path FPluginFolder;
  THost FHost;
  TBrokerSessions FSessions;
  std::vector<platform::TModuleHandle> FLibraries;       // parallel to the broker list
  std::vector<platform::TModuleHandle> FOtherLibraries;  // marked, without a broker
  bool FBrokersLoaded = false;
  TBrokerAccount* FCurrentAccount = nullptr;
  QTimer FTimer;
  std::map<TBrokerAccount*, std::unique_ptr<THostAccount>> FHostAccounts;
  std::map<TBroker*, std::unique_ptr<THostBroker>> FHostBrokers;
  std::string redirect_;
  std::uint32_t FStatusInterval;
};

// The manager the program installs (NeighbourServices().BrokerFactory), the
// account settings dialog behind every broker's EditAccountSettings and the
// window registrations: "ShowBrokersList" for the frame's command.
void InstallBrokerIntegration();
// The manager behind BrokerIntegration(), when it is this one.
TBrokerIntegrationManager* BrokingManager();

}  // namespace mivo::broking
