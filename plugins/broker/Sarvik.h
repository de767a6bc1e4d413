#pragma once
// Sarvik: the CMC Markets CFD plug-in over libFenwray.so, written as its
// differences from Quillon.
#include "plugins/broker/Quillon.h"

namespace mivo::broking {

class TSarvik : public TQuillon {
public:
  TSarvik();
  std::int32_t GetBrokerIndex() override { return 2; }
  std::int32_t GetUsageActivityId() override { return 5; }
  void GetBrokerId(std::string& id) override { id = "69B5E76C-A2C4-45C2-BD9A-31CC0D8B267C"; }
  void GetBrokerName(std::string& name) override { name = "CMC Markets MarketMaker"; }
  std::unique_ptr<TBrokerAccount> CreateAccount() override;
  bool EditAccountSettings(TBrokerAccount* account) override;
  bool RequiresTradingPassword() override { return false; }
  bool CanSelectMarket() override { return false; }
  TBOrderFieldSet GetCompositeOrderAmendableFields(TBrokerCompositeOrder*) override { return {}; }
  TBOrderFieldSet GetOrderAmendableFields(TBrokerOrder*) override { return {}; }
  TBInstrumentTypeSet GetCountryInstrumentTypes(TBCountry c) override {
    return SetOf<TBInstrumentTypeSet>({c == bcAU ? biCFD : biNone});
  }
  TBInstrumentTypeSet GetExchangeInstrumentTypes(TBExchange e) override {
    return SetOf<TBInstrumentTypeSet>({e == beASX ? biCFD : biNone});
  }
  TBOrderDurationSet GetDurationsByCountry(TBCountry c, int s, TBInstrumentType k) override {
    return c == bcAU && s == bsCFD && k == biCFD ? SetOf<TBOrderDurationSet>({bdDay, bdGTC})
                                                 : SetOf<TBOrderDurationSet>({bdNone});
  }
  TBOrderDurationSet GetDurationsForPriceType(TBCountry c, int s, TBInstrumentType k, TBOrderPrice p) override;
  TBOrderDurationSet GetDurationsByExchange(TBExchange e, int s, TBInstrumentType k) override {
    return e == beASX && s == bsCFD && k == biCFD ? SetOf<TBOrderDurationSet>({bdDay, bdGTC})
                                                  : SetOf<TBOrderDurationSet>({bdNone});
  }
  TBOrderPriceSet GetPricesByCountry(TBCountry c, int s, TBInstrumentType k) override {
    return c == bcAU && s == bsCFD && k == biCFD ? Prices() : SetOf<TBOrderPriceSet>({bpNone});
  }
  TBOrderPriceSet GetPricesByExchange(TBExchange e, int s, TBInstrumentType k) override {
    return e == beASX && s == bsCFD && k == biCFD ? Prices() : SetOf<TBOrderPriceSet>({bpNone});
  }
  std::uint8_t GetAccountViews() override { return 3; }
  TBOrderStrategySet GetStrategiesByCountry(TBCountry c) override {
    return c == bcAU ? SetOf<TBOrderStrategySet>({bsCFD}) : SetOf<TBOrderStrategySet>({bsNone});
  }
  TBOrderStrategySet GetStrategiesByExchange(TBExchange e) override {
    return e == beASX ? SetOf<TBOrderStrategySet>({bsCFD}) : SetOf<TBOrderStrategySet>({bsNone});
  }
  void GetInstrumentDisplayText(TBrokerInstrument* instrument, bool useDisplayCode, std::string& text) override;
  void InitialiseNewOrder(TBrokerCompositeOrder* c) override {
    TBroker::InitialiseNewOrder(c);
    PrepareNewOrder(c, bsCFD, biCFD);
  }

private:
  static TBOrderPriceSet Prices() {
    return SetOf<TBOrderPriceSet>({bpLimit, bpStop, bpFillOrKill, bpMarketToLimit});
  }
};

class TAccountCMCCFD : public TShareBrokerAccount {
public:
  explicit TAccountCMCCFD(TBroker* broker);
  bool DoLogin(const std::string& previous, bool& cancel, std::string& message) override;
  void CancelOrder(TBrokerCompositeOrder* composite) override;
  void GetActivity(void*) override {}
  void GetBalances(void* context) override;
  void GetOrders(void* context) override;
  void GetOrdersAndFills(TBrokerSymbolInstance* instance) override;
  void GetPositions(void* context) override;
  void ModifyOrder(void*) override {}
  void SubmitOrderRequest(TBrokerCompositeOrder* composite) override;
  void SubmitQuoteRequest(TBrokerInstrument* instrument) override;
  void RebuildPortfolio() override;

  std::string AccountId;
  std::string ClientId;

protected:
  void LogOff() override;
  std::string LogoutTraceName() const override { return "DoLogOut"; }
};

}  // namespace mivo::broking
