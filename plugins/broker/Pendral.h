#pragma once
// The options-broker plug-in: the broker, which answers the host's
// capability questions from fixed tables, and its account, which talks to
// the broker through libTolvane.so on the account's pool thread.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "broking/BrokerClasses.h"
#include "plugins/broker/PendralRequests.h"
#include "plugins/shim/TolvaneExports.h"

namespace mivo::pendral {

// The folder libTolvane.so is loaded from: the plug-in's own folder (the
// program folder), unless a test points elsewhere.
std::string TolvaneFolder();
void SetTolvaneFolder(const std::string& folder);

// What the logon dialog shows before each logon.
struct TOXALogonPrompt {
  std::string AccountName;
  bool ProductionBuild = false;
  std::string Username;
  std::string FailureText;         // the broker's message after a failed logon
  std::vector<std::uint8_t> Logo;  // the image file bytes of the broker's logo
};
// The logon dialog: True with the typed password, False when cancelled. The
// plug-in's windows install it when the plug-in is initialised; without one
// every logon counts as cancelled.
using TOXALogonDialog = std::function<bool(const TOXALogonPrompt& prompt, std::string& password)>;
TOXALogonDialog& OXALogonDialog();

// libTolvane.so for one broker call, loaded by its full path and freed again.
class TTolvane {
public:
  TTolvane();  // raises EBrokerError when the library cannot be loaded
  ~TTolvane();
  TTolvane(const TTolvane&) = delete;
  TTolvane& operator=(const TTolvane&) = delete;
  void* Export(const char* name, bool required = true) const;
  // Calls the export; True gives the reply, False the error text of the
  // reply ("Unknown Error" without one). The buffer goes back to WSFreeMemory.
  template <class TFn, class... TArgs> bool Call(const char* name, std::string& reply, TArgs... args) const {
    auto fn = reinterpret_cast<TFn>(Export(name));
    auto release = reinterpret_cast<TWSFreeMemory>(Export("WSFreeMemory"));
    char* buffer = nullptr;
    std::int32_t length = 0;
    const bool ok = fn(args..., &buffer, &length) != 0;
    reply = buffer ? std::string(buffer) : ok ? std::string() : std::string("Unknown Error");
    if (buffer) release(&buffer, length);
    return ok;
  }

private:
  void* FHandle = nullptr;
};

class TPendral : public TBroker {
public:
  TPendral();
  std::int32_t GetBrokerIndex() override { return 3; }
  std::int32_t GetUsageActivityId() override { return 6; }
  void GetBrokerId(std::string& id) override { id = "CD0E0596-A2D8-4DE5-B2E7-84B3C441D7A7"; }
  void GetBrokerName(std::string& name) override { name = "optionsXpress"; }
  std::unique_ptr<TBrokerAccount> CreateAccount() override;
  bool RequiresTradingPassword() override { return false; }
  TBOrderFieldSet GetCompositeOrderAmendableFields(TBrokerCompositeOrder* composite) override;
  TBOrderFieldSet GetOrderAmendableFields(TBrokerOrder* order) override;
  TBExchange GetDefaultExchange(TBCountry country) override { return country == bcUS ? beAMEX : beNone; }
  std::uint8_t CapabilityFlagA(int, int, int) override { return 1; }
  std::uint8_t CapabilityFlagB(int, int, int) override { return 1; }
  TBCountrySet GetSupportedCountries() override { return SetOf<TBCountrySet>({bcUS}); }
  TBExchangeSet GetCountryExchanges(TBCountry country) override;
  TBExchangeSet GetSupportedExchanges() override;
  TBInstrumentTypeSet GetCountryInstrumentTypes(TBCountry country) override;
  TBInstrumentTypeSet GetExchangeInstrumentTypes(TBExchange exchange) override;
  TBOrderActionSet GetSecondaryActionsByCountry(TBCountry c, int kind, TBInstrumentType i) override;
  TBOrderActionSet GetActionsByCountry(TBCountry c, int strategy, TBInstrumentType i) override;
  TBOrderActionSet GetSecondaryActionsByExchange(TBExchange e, int kind, TBInstrumentType i) override;
  TBOrderActionSet GetActionsByExchange(TBExchange e, int strategy, TBInstrumentType i) override;
  TBOrderDurationSet GetSecondaryDurationsByCountry(TBCountry c, int kind, TBInstrumentType i) override;
  TBOrderDurationSet GetDurationsByCountry(TBCountry c, int strategy, TBInstrumentType i) override;
  TBOrderDurationSet GetDurationsForPriceType(TBCountry c, int strategy, TBInstrumentType i, TBOrderPrice p) override;
  TBOrderDurationSet GetSecondaryDurationsByExchange(TBExchange e, int kind, TBInstrumentType i) override;
  TBOrderDurationSet GetDurationsByExchange(TBExchange e, int strategy, TBInstrumentType i) override;
  TBOrderPriceSet GetSecondaryPricesByCountry(TBCountry c, int kind, TBInstrumentType i) override;
  TBOrderPriceSet GetPricesByCountry(TBCountry c, int strategy, TBInstrumentType i) override;
  TBOrderPriceSet GetSecondaryPricesByExchange(TBExchange e, int kind, TBInstrumentType i) override;
  TBOrderPriceSet GetPricesByExchange(TBExchange e, int strategy, TBInstrumentType i) override;
  bool GetAllOrNoneByCountry(TBCountry c, int strategy, TBInstrumentType i) override;
  bool GetAllOrNoneForPrice(TBCountry c, int strategy, TBInstrumentType i, TBOrderPrice p) override;
  bool GetAllOrNoneByExchange(TBExchange e, int strategy, TBInstrumentType i) override;
  TBOrderStrategySet GetStrategiesByCountry(TBCountry country) override;
  TBOrderStrategySet FilterStrategiesByCountry(TBCountry country, TBOrderStrategySet strategies) override;
  TBOrderStrategySet GetStrategiesByExchange(TBExchange exchange) override;
  void GetInstrumentDisplayText(TBrokerInstrument* instrument, bool useDisplayCode, std::string& text) override;
  bool ReservedFlagB() override { return false; }
  bool ReservedFlagC() override { return false; }
  TBCountrySet GetSignupCountries() override { return SetOf<TBCountrySet>({bcAU, bcUS}); }
  void InitialiseNewOrder(TBrokerCompositeOrder* composite) override;

  static bool IsOwnExchange(TBExchange exchange);
};

class TAccountOXA : public TBrokerAccount {
public:
  TAccountOXA(TBroker* broker, const std::string& name);
  ~TAccountOXA() override;

  bool DoLogin(const std::string& previousMessage, bool& cancel, std::string& message) override;
  bool IsOrderSupported(TBrokerOrder* order) override;
  bool EnsureLoggedIn() override;
  bool ResetLoginState() override;
  void Login(TPoolComplete completion) override;
  void CancelOrder(TBrokerCompositeOrder* composite) override;
  void ConfigurePositionsView(void* view) override;
  void GetActivity(void* context) override;
  void GetBalances(void* context) override;
  void GetOrders(void* context) override;
  void GetOrdersAndFills(TBrokerSymbolInstance* instance) override;
  void GetPositions(void* context) override;
  void LoadFromFiler(TObjectFilerObject* filer) override;
  void ModifyOrder(void* amendment) override;
  void RebuildPortfolio() override;
  void Authenticate() override;
  void SaveToFiler(TObjectFilerObject* filer) override;
  void SubmitOrderRequest(TBrokerCompositeOrder* composite) override;
  void SubmitQuoteRequest(TBrokerInstrument* instrument) override;
  void UnAuthenticate(void* context) override;

  std::string SessionId() const;

  std::string AccountNumber;

private:
  using TCall = std::function<void(TBrokerAsyncState&, const TTolvane&)>;
  using TDone = std::function<void(TBrokerAsyncState&)>;
  // Queues a broker call; every item completes, failed or not.
  void Queue(std::unique_ptr<TBrokerAsyncState> state, TBrokerDataState* dataState, const std::string& worker,
             bool needsSession, TCall call, TDone done);
  // A request that fails before it is queued: logged and completed at once.
  void FailAtOnce(std::unique_ptr<TBrokerAsyncState> state, const std::string& message, const TDone& done);
  // Data completions show a failure in a message box and change nothing.
  bool ShowFailure(const TBrokerAsyncState& state, const char* prefix);
  void PlaceOrderDone(TBrokerAsyncState& state);
  void CancelDone(TBrokerAsyncState& state);
  void ModifyDone(TBrokerAsyncState& state);

  std::mutex FLock;  // one broker call of this account at a time
  mutable std::mutex FSessionLock;
  std::string FSessionId;
};

}  // namespace mivo::pendral
