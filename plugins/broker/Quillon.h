#pragma once
// Quillon's broker and account; TCMCBrokerBase holds the answers Sarvik
// shares with it.
#include "plugins/broker/ShareBroker.h"

namespace mivo::broking {

class TCMCBrokerBase : public TBroker {
public:
  // Asks the shim for its version and build kind once.
  TCMCBrokerBase(const char* resources, const std::string& shim);

  bool RequiresTradingPassword() override { return true; }
  TBExchange GetDefaultExchange(TBCountry c) override { return c == bcAU ? beASX : beNone; }
  std::uint8_t CapabilityFlagA(int, int, int) override { return 1; }
  std::uint8_t CapabilityFlagB(int, int, int) override { return 1; }
  TBCountrySet GetSupportedCountries() override { return SetOf<TBCountrySet>({bcAU}); }
  TBExchangeSet GetCountryExchanges(TBCountry c) override;
  TBExchangeSet GetSupportedExchanges() override;
  TBOrderActionSet GetActionsByCountry(TBCountry c, int, TBInstrumentType) override {
    return c == bcAU ? SetOf<TBOrderActionSet>({baBUY, baSELL}) : SetOf<TBOrderActionSet>({baNone});
  }
  TBOrderActionSet GetActionsByExchange(TBExchange e, int, TBInstrumentType) override {
    return e == beASX ? SetOf<TBOrderActionSet>({baBUY, baSELL}) : SetOf<TBOrderActionSet>({baNone});
  }
  TBCountrySet GetSignupCountries() override { return SetOf<TBCountrySet>({bcAU}); }
  TBOrderStrategySet FilterStrategiesByCountry(TBCountry c, TBOrderStrategySet s) override {
    return static_cast<TBOrderStrategySet>(GetStrategiesByCountry(c) & s);
  }

protected:
  static void PrepareNewOrder(TBrokerCompositeOrder* composite, std::uint8_t strategy, TBInstrumentType kind);
};

class TQuillon : public TCMCBrokerBase {
public:
  TQuillon();
  std::int32_t GetBrokerIndex() override { return 1; }
  std::int32_t GetUsageActivityId() override { return 4; }
  void GetBrokerId(std::string& id) override;
  void GetBrokerName(std::string& name) override;
  std::unique_ptr<TBrokerAccount> CreateAccount() override;
  bool EditAccountSettings(TBrokerAccount* account) override;
  TBOrderFieldSet GetCompositeOrderAmendableFields(TBrokerCompositeOrder* c) override;
  TBOrderFieldSet GetOrderAmendableFields(TBrokerOrder*) override { return GetCompositeOrderAmendableFields(nullptr); }
  TBInstrumentTypeSet GetCountryInstrumentTypes(TBCountry c) override {
    return SetOf<TBInstrumentTypeSet>({c == bcAU ? biStock : biNone});
  }
  TBInstrumentTypeSet GetExchangeInstrumentTypes(TBExchange e) override {
    return SetOf<TBInstrumentTypeSet>({e == beASX ? biStock : biNone});
  }
  TBOrderDurationSet GetDurationsByCountry(TBCountry, int, TBInstrumentType) override;
  TBOrderDurationSet GetDurationsForPriceType(TBCountry c, int s, TBInstrumentType k, TBOrderPrice) override {
    return GetDurationsByCountry(c, s, k);
  }
  TBOrderDurationSet GetDurationsByExchange(TBExchange, int s, TBInstrumentType k) override {
    return GetDurationsByCountry(bcAU, s, k);
  }
  TBOrderPriceSet GetPricesByCountry(TBCountry c, int strategy, TBInstrumentType kind) override;
  TBOrderPriceSet GetPricesByExchange(TBExchange e, int strategy, TBInstrumentType kind) override;
  TBOrderStrategySet GetStrategiesByCountry(TBCountry c) override {
    return c == bcAU ? SetOf<TBOrderStrategySet>({bsStock}) : SetOf<TBOrderStrategySet>({bsNone});
  }
  TBOrderStrategySet GetStrategiesByExchange(TBExchange e) override {
    return e == beASX ? SetOf<TBOrderStrategySet>({bsStock}) : SetOf<TBOrderStrategySet>({bsNone});
  }
  void InitialiseNewOrder(TBrokerCompositeOrder* c) override {
    TBroker::InitialiseNewOrder(c);
    PrepareNewOrder(c, bsStock, biStock);
  }

protected:
  TQuillon(const char* resources, const std::string& shim) : TCMCBrokerBase(resources, shim) {}
};

class TAccountCMC : public TShareBrokerAccount {
public:
  explicit TAccountCMC(TBroker* broker);
  bool DoLogin(const std::string& previous, bool& cancel, std::string& message) override;
  void CancelOrder(TBrokerCompositeOrder* composite) override;
  void GetActivity(void* context) override;
  void GetBalances(void* context) override;
  void GetOrders(void* context) override;
  void GetOrdersAndFills(TBrokerSymbolInstance* instance) override;
  void GetPositions(void* context) override;
  void ModifyOrder(void* amendment) override;
  void SubmitOrderRequest(TBrokerCompositeOrder* composite) override;
  void SubmitQuoteRequest(TBrokerInstrument* instrument) override;
  void RebuildPortfolio() override;

  std::int32_t ClientId = 0;

protected:
  void LogOff() override;
  void CallActivities(TCMCOrdersRequest& q);
};

}  // namespace mivo::broking
