#pragma once
// What the shell asks of subsystems that are built on top of it: the usage
// service, the broker integration, the remote-data router and its request
// log, the news headlines and the kind registries. Each is a small interface
// whose base answers the neutral result (nothing to do, nothing found); the
// subsystem that provides the real one installs its factory at start-up.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Formatting.h"
#include "core/TradeItems.h"
#include "settings/BrokerTrading.h"

namespace mivo {

class TRequestLogList;

// The usage controller of the online services: queues one usage item per
// command. The base keeps the activity numbers in memory.
class IFeatureUsageController {
public:
  virtual ~IFeatureUsageController() = default;
  virtual void RecordFeatureUsage(std::int32_t Activity) { Pending.push_back(Activity); }
  std::vector<std::int32_t> Pending;
};
// Builds the controller from the download login, the product number and the
// usage folder; may raise.
using TActivityUsageFactory = std::function<std::unique_ptr<IFeatureUsageController>(
    const std::string& Login, std::int32_t ProductNumber, const std::string& Folder)>;

// One remote request as the request log and the remote-action window see it.
struct TRemoteActionTexts {
  std::string Name, Source, Description, Detail;
  std::string Category = "Data";  // or "Search"
};

// A broker's account and the broker, as the settings window's Brokers page
// sees them.
class IBrokerAccount {
public:
  virtual ~IBrokerAccount() = default;
  virtual std::string GetDisplayName() = 0;
};
class IBroker {
public:
  virtual ~IBroker() = default;
  virtual std::string GetBrokerName() = 0;
  virtual std::int32_t GetBrokerIndex() = 0;
  virtual int AccountCount() = 0;
  virtual IBrokerAccount* GetAccount(int Index) = 0;
  // A new account, not yet in the broker's list.
  virtual std::unique_ptr<IBrokerAccount> CreateAccount() = 0;
  // The account's settings dialog; true on OK.
  virtual bool EditAccountSettings(IBrokerAccount& Account) = 0;
  virtual void AddAccount(std::unique_ptr<IBrokerAccount> Account) = 0;
  virtual void RemoveAccount(IBrokerAccount* Account) = 0;
};

// The broker-integration manager of the broking subsystem.
class IBrokerIntegrationManager {
public:
  IBrokerIntegrationManager(std::string AccountsFolder, std::string ProductTitle)
      : AccountsFolder(std::move(AccountsFolder)), ProductTitle(std::move(ProductTitle)) {}
  virtual ~IBrokerIntegrationManager() = default;
  virtual void InitialiseBrokers() {}
  virtual void DeInitialiseBrokers() {}
  virtual void LoginStartupAccounts() {}
  // The loaded brokers; the neutral manager has none.
  virtual int BrokerCount() { return 0; }
  virtual IBroker* GetBroker(int) { return nullptr; }
  // Writes every broker's accounts file.
  virtual void SaveAllBrokerAccounts() {}
  // The order-strategy ordinal of a strategy description; 0 without brokers.
  virtual std::uint8_t StrategyFromText(const std::string&) { return 0; }
  // Opens an order for the trade items on an account that supports them;
  // without brokers nothing is placed.
  virtual void PlaceTrade(const TTradeItemArray&) {}

  // The trading accounts of every broker; the neutral manager has none.
  virtual int TradingAccountCount() { return 0; }
  virtual TBrokerTradingAccount* GetTradingAccount(int) { return nullptr; }
  // The first account marked Default; nil when none.
  TBrokerTradingAccount* DefaultAccount() {
    for (int i = 0; i < TradingAccountCount(); ++i)
      if (TBrokerTradingAccount* a = GetTradingAccount(i); a && a->Default) return a;
    return nullptr;
  }
  // The first account whose key equals the trimmed text, case ignored.
  TBrokerTradingAccount* FindAccountByKey(const std::string& text);
  virtual void RefreshAllAccounts() {}
  // Each queues a request that the manager carries out later.
  virtual void CancelOrder(TBrokerTradingAccount&, const TBrokerRecord&) {}
  virtual void AmendOrder(TBrokerTradingAccount&, const TBrokerRecord&) {}
  virtual void ClosePosition(TBrokerTradingAccount&, const TBrokerPosition&) {}
  virtual void PlaceOrderForExisting(TBrokerTradingAccount&, const TBrokerRecord&, std::uint8_t /*action*/) {}
  virtual void PlaceTradeWithAccount(TBrokerTradingAccount&, const TTradeItemArray&) {}
  // The broker list dialog; a new account is announced with 239.
  virtual TBrokerTradingAccount* ShowBrokersList() { return nullptr; }
  // Account changes, 239 to 244 and 250, with the account's key.
  TSimpleSubject Accounts;

  using TRequestEvent = std::function<void(void* Sender, std::int32_t Id, const TRemoteActionTexts& Texts,
                                           std::uint8_t State, const void* Glyph)>;
  std::function<std::int32_t()> OnNextRequestID;
  TRequestEvent OnRequestStarted;
  TRequestEvent OnRequestFinished;
  IFeatureUsageController* UsageController = nullptr;  // not owned
  std::string AccountsFolder;
  std::string ProductTitle;
};
using TBrokerIntegrationFactory =
    std::function<std::unique_ptr<IBrokerIntegrationManager>(const std::string& AccountsFolder,
                                                             const std::string& ProductTitle)>;

// The main frame's log of remote requests. The base keeps nothing; the
// default one (CreateRequestLog) keeps the entries in a TRequestLogList,
// which the remote-action window shows.
class IRequestLog {
public:
  virtual ~IRequestLog() = default;
  // Kind 2 starts an entry, kind 3 ends the entry of that id.
  virtual void Add(std::int32_t, std::int32_t, const TRemoteActionTexts&, std::uint8_t, const void*) {}
  virtual int InProgressCount() const { return 0; }
  virtual int Count() const { return 0; }
  // The entries, when the log keeps them.
  virtual TRequestLogList* Entries() { return nullptr; }
};

// The news headlines of the main window's ticker. The base fetches nothing
// and holds none; the news subsystem's collection fills Headlines (newest
// first) and then calls OnChanged.
class INewsCollection {
public:
  virtual ~INewsCollection() = default;
  virtual void RequestHeadlines(const std::string&, bool) {}
  // Opens an item in the news window.
  virtual void OpenItem(int) {}
  std::vector<std::string> Headlines;
  std::function<void()> OnChanged;
};

struct TNeighbourServices {
  TActivityUsageFactory UsageFactory;
  TBrokerIntegrationFactory BrokerFactory;
  std::function<std::unique_ptr<IRequestLog>()> RequestLogFactory;
  std::function<std::unique_ptr<INewsCollection>()> NewsFactory;
  // The registration of drawing tools, run again once the broker manager exists.
  std::function<void()> InitialiseDrawingTools;
  // Drops the symbol tree's cached pages, so that the next tree is built anew.
  std::function<void()> ClearSymbolTreeCache;
};

// The installed factories; empty members give the neutral objects below.
TNeighbourServices& NeighbourServices();

std::unique_ptr<IFeatureUsageController> CreateUsageController(const std::string& Login, std::int32_t ProductNumber,
                                                               const std::string& Folder);
inline TBrokerTradingAccount* IBrokerIntegrationManager::FindAccountByKey(const std::string& text) {
  const std::string key = Trim(text);
  if (key.empty()) return nullptr;
  for (int i = 0; i < TradingAccountCount(); ++i)
    if (TBrokerTradingAccount* a = GetTradingAccount(i); a && SameText(a->Key, key)) return a;
  return nullptr;
}

std::unique_ptr<IBrokerIntegrationManager> CreateBrokerIntegration(const std::string& AccountsFolder,
                                                                   const std::string& ProductTitle);
std::unique_ptr<IRequestLog> CreateRequestLog();
std::unique_ptr<INewsCollection> CreateNewsCollection();
void RunInitialiseDrawingTools();

}  // namespace mivo
