#pragma once
// The broker and account classes of the broker plug-ins. The program and
// every plug-in are built against this one declaration: field order and the
// order of the virtual operations are shared by both sides.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "broking/BrokerDataSources.h"
#include "broking/BrokerObjects.h"
#include "broking/ThreadPool.h"

namespace mivo {
class IFeatureUsageController;
class TObjectFilerObject;
class TVersion;
namespace platform { class TSecretStore; }
}  // namespace mivo

namespace mivo::broking {

// Field numbers of the order entry that may change in an amendment.
struct TBOrderFieldSet {
  std::uint8_t Bits[5] = {};
  bool Has(int f) const { return f >= 0 && f < 40 && ((Bits[f / 8] >> (f % 8)) & 1u); }
  void Add(int f) { if (f >= 0 && f < 40) Bits[f / 8] = static_cast<std::uint8_t>(Bits[f / 8] | (1u << (f % 8))); }
  bool Empty() const { for (auto b : Bits) if (b) return false; return true; }
};
static_assert(sizeof(TBOrderFieldSet) == 5);

// Request-log events: sender, number, logo, status, message, request name,
// source, extra.
using TRequestEvent = std::function<void(TBrokerAccount*, std::int32_t, const std::vector<std::uint8_t>*, std::uint8_t,
                                         const std::string&, const std::string&, const std::string&, void*)>;

// What a plug-in reaches of the program through its broker.
class TBrokerHostServices {
public:
  virtual ~TBrokerHostServices() = default;
  TBrokerHostServices() : AllAccounts(false) {}
  // Every account of every broker; the brokers' account lists keep it.
  TManagedObjectList<TBrokerAccount> AllAccounts;
  IFeatureUsageController* UsageController = nullptr;  // not owned; may be nil
  std::function<std::int32_t()> OnGetRequestNumber;
  TRequestEvent OnRequestStarted;
  TRequestEvent OnRequestFinished;
  std::function<void(const TSymbolRec&, const std::vector<TBrokerOrder*>&)> OnInstrumentOrdersAndFills;
  // Logins and passwords of the accounts; the user's store when empty.
  std::shared_ptr<platform::TSecretStore> Secrets;
};

class TBroker;

// The account settings dialog behind every broker's base EditAccountSettings;
// InstallBrokerIntegration() (broking/forms) installs it. Unset, an
// account's settings cannot be edited.
using TAccountSettingsEditor = std::function<bool(TBroker*, TBrokerAccount*)>;
TAccountSettingsEditor& AccountSettingsEditor();

class TBroker : public TBrokerBase {
public:
  TBroker();
  ~TBroker() override;

  // Takes the account into FAccounts and, through the list's events, the
  // host's list of all accounts.
  TBrokerAccount* AddAccount(std::unique_ptr<TBrokerAccount> account);
  // Gives the account back, out of both lists.
  std::unique_ptr<TBrokerAccount> ExtractAccount(TBrokerAccount* account);
  // An image of the plug-in's resources by number (101 list logo, 102
  // request-log logo): the file bytes, empty when it has none.
  std::vector<std::uint8_t> Bitmap(int number) const;
  // Records a usage event through the host's controller, when there is one.
  void RecordUsage(std::int32_t activity) const;

  virtual std::int32_t GetBrokerIndex() { return 0; }
  virtual std::int32_t GetUsageActivityId() { return 0; }
  virtual void GetBrokerId(std::string& id) { id.clear(); }
  virtual void GetBrokerName(std::string& name) { name = "None"; }
  virtual std::unique_ptr<TBrokerAccount> CreateAccount() { return nullptr; }
  virtual bool EditAccountSettings(TBrokerAccount* account);
  virtual bool RequiresTradingPassword() { return false; }
  virtual bool CanSelectMarket() { return true; }
  virtual TBOrderFieldSet GetCompositeOrderAmendableFields(TBrokerCompositeOrder*) { return {}; }
  virtual TBOrderFieldSet GetOrderAmendableFields(TBrokerOrder*) { return {}; }
  virtual TBExchange GetDefaultExchange(TBCountry) { return beNone; }
  virtual std::uint8_t CapabilityFlagA(int, int, int) { return 0; }
  virtual std::uint8_t CapabilityFlagB(int, int, int) { return 0; }
  virtual TBCountrySet GetSupportedCountries() { return 0; }
  virtual TBExchangeSet GetCountryExchanges(TBCountry) { return {}; }
  virtual TBExchangeSet GetSupportedExchanges() { return {}; }
  virtual TBInstrumentTypeSet GetCountryInstrumentTypes(TBCountry) { return 0; }
  virtual TBInstrumentTypeSet GetExchangeInstrumentTypes(TBExchange) { return 0; }
  virtual std::uint8_t ReservedFlagA() { return 0; }
  virtual TBOrderActionSet GetSecondaryActionsByCountry(TBCountry, int, TBInstrumentType) { return 0; }
  virtual TBOrderActionSet GetActionsByCountry(TBCountry, int, TBInstrumentType) { return 0; }
  virtual TBOrderActionSet GetSecondaryActionsByExchange(TBExchange, int, TBInstrumentType) { return 0; }
  virtual TBOrderActionSet GetActionsByExchange(TBExchange, int, TBInstrumentType) { return 0; }
  virtual TBOrderDurationSet GetSecondaryDurationsByCountry(TBCountry, int, TBInstrumentType) { return 0; }
  virtual TBOrderDurationSet GetDurationsByCountry(TBCountry, int, TBInstrumentType) { return 0; }
  virtual TBOrderDurationSet GetDurationsForPriceType(TBCountry, int, TBInstrumentType, TBOrderPrice) { return 0; }
  virtual TBOrderDurationSet GetSecondaryDurationsByExchange(TBExchange, int, TBInstrumentType) { return 0; }
  virtual TBOrderDurationSet GetDurationsByExchange(TBExchange, int, TBInstrumentType) { return 0; }
  virtual TBOrderPriceSet GetSecondaryPricesByCountry(TBCountry, int, TBInstrumentType) { return 0; }
  virtual TBOrderPriceSet GetPricesByCountry(TBCountry, int, TBInstrumentType) { return 0; }
  virtual TBOrderPriceSet GetSecondaryPricesByExchange(TBExchange, int, TBInstrumentType) { return 0; }
  virtual TBOrderPriceSet GetPricesByExchange(TBExchange, int, TBInstrumentType) { return 0; }
  virtual std::uint8_t GetAccountViews() { return 7; }
  virtual bool GetAllOrNoneByCountry(TBCountry, int, TBInstrumentType) { return false; }
  virtual bool GetAllOrNoneForPrice(TBCountry, int, TBInstrumentType, TBOrderPrice) { return false; }
  virtual bool GetAllOrNoneByExchange(TBExchange, int, TBInstrumentType) { return false; }
  virtual TBOrderStrategySet GetStrategiesByCountry(TBCountry) { return 0; }
  virtual TBOrderStrategySet FilterStrategiesByCountry(TBCountry, TBOrderStrategySet) { return 0; }
  virtual TBOrderStrategySet GetStrategiesByExchange(TBExchange) { return 0; }
  virtual void GetInstrumentDisplayText(TBrokerInstrument* instrument, bool useDisplayCode, std::string& text);
  virtual bool ReservedFlagB() { return false; }
  virtual std::int32_t ReservedValue() { return 0; }
  virtual bool ReservedFlagC() { return false; }
  virtual TBCountrySet GetSignupCountries() { return 0; }
  virtual void InitialiseNewOrder(TBrokerCompositeOrder*) {}
  virtual void ApplyStrategy(TBrokerCompositeOrder* composite, int strategy, bool flag, TBCountry country);

  TManagedObjectList<TBrokerAccount> FAccounts{true};
  TBrokerHostServices* FManager = nullptr;  // written by the host after construction
  bool FProductionBuild = false;
  std::int32_t FShimVersion = 0;
  std::int32_t FReserved = -1;
  void* FLibraryHandle = nullptr;  // written by the host after construction
  std::vector<std::uint8_t> FLogo;  // image file bytes of the plug-in's logo
  // Where the plug-in's Qt resources live (":/FakeBroker"); set by its constructor.
  std::string FResourceRoot;
};

class TBrokerAccount : public TBrokerBase {
public:
  TBrokerAccount(TBroker* broker, const std::string& name);
  ~TBrokerAccount() override;

  virtual bool DoLogin(const std::string& previousMessage, bool& cancel, std::string& message);
  virtual bool IsOrderSupported(TBrokerOrder*) { return false; }
  virtual bool EnsureLoggedIn() { return false; }
  virtual void GetDisplayName(std::string& text);
  virtual bool ResetLoginState() { return false; }
  virtual void Login(TPoolComplete completion) = 0;
  virtual void CancelOrder(TBrokerCompositeOrder* composite) = 0;
  // Each is given the host's grid view, an IBrokerGridView (settings/BrokerGridView.h).
  virtual void ConfigureActivityView(void*) {}
  virtual void ConfigureBalancesView(void*) {}
  virtual void ConfigureOpenOrdersView(void*) {}
  virtual void ConfigureOrderEventsView(void*) {}
  virtual void ConfigureOrderHistoryView(void*) {}
  virtual void ConfigurePositionsView(void*) {}
  virtual void GetActivity(void* context) = 0;
  virtual void RefreshAll();
  virtual void GetBalances(void* context) = 0;
  virtual void GetOrders(void* context) = 0;
  virtual void GetOrdersAndFills(TBrokerSymbolInstance* instance) = 0;
  virtual void GetPositions(void* context) = 0;
  virtual void LoadFromFiler(TObjectFilerObject* filer);
  virtual void ModifyOrder(void* amendment) = 0;
  virtual void RebuildPortfolio() { FPortfolios.clear(); }
  // Shows the login dialog; runs on the main thread.
  virtual void Authenticate() = 0;
  virtual void SaveToFiler(TObjectFilerObject* filer);
  virtual void SubmitOrderRequest(TBrokerCompositeOrder*) {}
  virtual void SubmitQuoteRequest(TBrokerInstrument* instrument) = 0;
  virtual void UnAuthenticate(void* context);

  // Pool thread: waits for the session lock and logs in when needed; true
  // means the request is to be abandoned.
  bool EnsureSession(TPoolThread& thread);

  // The request protocol, main thread: numbers the request, tells the host it
  // started, queues `call` (pool thread) and then `takeOver` (main thread,
  // after the host heard it finished). False when the account is not ready.
  bool QueueRequest(std::unique_ptr<TBrokerAsyncState> state, TBrokerDataState* dataState,
                    std::function<void(TBrokerAsyncState&, TPoolThread&)> call,
                    std::function<void(TBrokerAsyncState&)> takeOver);
  void BeginRequest(TBrokerAsyncState& state);
  void EndRequest(TBrokerAsyncState& state);

  // Secret-store names of the account's login and trading password.
  std::string SecretName(const std::string& key) const { return "broker-account/" + FId + "/" + key; }

  std::uint8_t FLoginState = 0;  // 0 logged out, 1 logged in, 2 cancelled
  bool FActive = false;
  std::vector<std::unique_ptr<TBrokerActivity>> FActivities;
  std::unique_ptr<TBrokerActivityDS> FActivityDS;
  TBrokerDataState FActivityState;
  std::uint8_t FReady = 0;
  std::uint32_t FLoginTick = 0;
  std::unique_ptr<TMutex> FMutex;
  std::unique_ptr<TBrokerBalance> FBalance;
  std::unique_ptr<TBrokerBalanceDS> FBalancesDS;
  TBrokerDataState FBalancesState;
  TBroker* FBroker;
  std::uint32_t FCancelledTick = 0;
  bool FLoginCancelled = false;
  bool FDefault = false;
  TDateTime FFromDate = 0;
  std::uint8_t FReserved = 1;
  std::string FLoginMessage;
  bool FLogInOnStartup = false;
  std::string FPassword;  // memory only
  std::int32_t FLookBackDays = 90;
  std::string FName;
  std::unique_ptr<TBrokerOrderEventDS> FOrderEventsDS;
  std::vector<std::unique_ptr<TBrokerOrder>> FOrders;
  std::unique_ptr<TBrokerOrderDS> FOrdersDS;
  TBrokerDataState FOrdersState;
  // 16 by 16 order-status images, fuchsia made transparent.
  std::vector<QImage> FStatusImages;
  std::vector<std::unique_ptr<TBrokerAccountPortfolio>> FPortfolios;
  std::vector<std::unique_ptr<TBrokerPosition>> FPositions;
  std::unique_ptr<TBrokerPositionsDS> FPositionsDS;
  TBrokerDataState FPositionsState;
  TDateTime FToDate = 0;
  std::string FTradingPassword;  // stored in the secret store, never in the file
  std::unique_ptr<TBrokerTradingSettings> FTradingSettings;
  std::string FId;
  std::string FUsername;  // stored in the secret store, never in the file
  std::int32_t FSessionTimeout = 1200000;
  std::unique_ptr<TThreadPool> FThreadPool;
  // False once the account is being destroyed: an Authenticate whose dialog
  // runs an event loop reads it before touching the account again.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);

private:
  std::shared_ptr<platform::TSecretStore> Secrets() const;
};

// The order-status images of the order grids, by OrderStatusImageIndex.
std::vector<QImage> OrderStatusImages();

// The class a plug-in hands out: its virtual Create makes the broker.
class TBrokerClass {
public:
  virtual ~TBrokerClass() = default;
  virtual TBroker* Create() const = 0;
};

// The plug-in exports, looked up by these names.
extern "C" {
using TBrokerImplementationLibraryProc = void (*)();
using TInitializeProc = void (*)();
using TBrokerInstanceProc = const TBrokerClass* (*)();
using TFinalizeProc = void (*)();
using TVersionProc = void (*)(const TVersion* caller);
}

// The Version export's work for a plug-in named `displayName`: its own
// record is checked first, then the caller's; an error box tells the user.
void CheckBrokerLibraryVersion(const std::string& displayName, const TVersion& caller);

}  // namespace mivo::broking
