#pragma once
// The objects in which the program and the broker plug-ins exchange orders,
// instruments, positions, balances, activity and request outcomes.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "broking/BrokerBase.h"
#include "core/SymbolListUnit.h"

namespace mivo::broking {

class TBroker;
class TBrokerAccount;
class TBrokerOrder;

// Order strategies: the byte of an order and the bits of a strategy set.
enum TBOrderStrategy : std::uint8_t {
  bsNone, bsStock, bsOption, bsCFD, bsFuture, bsFX, bsWarrant, bsSpread, bsCombo, bsStraddle, bsButterfly,
  bsCollar, bsCondor, bsCoveredCall
};
using TBOrderStrategySet = std::uint16_t;

class TBrokerInstrument : public TBrokerBase {
public:
  TBrokerInstrument() = default;
  TBrokerInstrument(const std::string& symbol, std::int32_t tag, TBInstrumentType kind, TBExchange exchange);
  std::unique_ptr<TBrokerInstrument> Clone() const;
  void CopyFrom(const TBrokerInstrument& other);
  std::string QuoteXML() const;
  void ToSymbolRec(TSymbolRec& rec) const;

  double FAsk = 0, FBid = 0, FChange = 0, FClose = 0;
  TBCountry FCountry = bcNone;
  std::string FCurrency, FCurrencyUnit, FDescription;
  TBExchange FExchange = beNone;
  std::string FBrokerCode;
  double FLast = 0;
  std::int32_t FOccurrence = 1;
  std::string FSymbol;
  TBInstrumentType FInstrumentType = biNone;
  std::int64_t FVolume = 0;
};

class TBrokerLeg : public TBrokerBase {
public:
  explicit TBrokerLeg(TBrokerOrder* order) : FInstrument(std::make_unique<TBrokerInstrument>()), FOrder(order) {}
  TBOrderAction FAction = baNone;
  bool FActive = false;
  std::unique_ptr<TBrokerInstrument> FInstrument;
  TBrokerOrder* FOrder;
  std::int32_t FQuantity = 0;
};

class TBrokerContingency : public TBrokerBase {};

class TBrokerAccountObject : public TBrokerBase {
public:
  TBrokerAccountObject() : FLocalId(NewGuidText()) {}
  virtual void GetDetailsText(std::string& text) const { text = FReference; }
  std::string FBrokerId, FGroupId, FExtra, FReference, FLocalId;
};

class TBrokerOrderEvent : public TBrokerAccountObject {
public:
  explicit TBrokerOrderEvent(TBrokerOrder* order) : FOrder(order) {}
  std::string EventText() const;
  std::unique_ptr<TBrokerOrderEvent> Clone(TBrokerOrder* owner) const;
  std::string FText;
  TDateTime FDate = 0;
  TBrokerOrder* FOrder;
  std::int64_t FFillQuantity = 0;
  std::uint8_t FKind = 0;  // 1 trade, 2 other event
  std::int64_t FFillPrice = 0;  // ten-thousandths
};

class TBrokerOrder : public TBrokerAccountObject {
public:
  explicit TBrokerOrder(TBrokerAccount* account);

  int ActiveLegCount() const;
  void SetActiveLegs(int n);
  TBrokerLeg* Leg(int n) const;  // 1..4
  TBrokerLeg* FirstLeg() const { return Leg(1); }
  TBrokerLeg* SecondLeg() const { return Leg(2); }
  std::string SymbolsText() const;
  std::string QuantitiesText() const;
  std::string ActionsText() const;
  std::string Description() const;
  std::unique_ptr<TBrokerOrder> Clone() const;
  void RelinkChildren();
  void CountSides(int& buys, int& sells) const;
  TBOrderStrategySet DeriveStrategies() const;
  void SortLegs();
  void GetDetailsText(std::string& text) const override;

  TBrokerAccount* FAccount;
  bool FAllOrNone = false;
  std::string FNote;
  std::unique_ptr<TBrokerContingency> FContingency;
  TDateTime FDate = 0;
  TBOrderDuration FDuration = bdNone;
  std::vector<std::unique_ptr<TBrokerOrderEvent>> FEvents;
  TBExchange FExchange = beNone;
  TDateTime FExpiryDate = 0;
  std::string FSpare;
  std::array<std::unique_ptr<TBrokerLeg>, 4> FLegs;
  double FLimitPrice = 0;
  TBCountry FCountry = bcNone;
  std::uint8_t FInitialStrategy = bsNone;
  TBOrderPrice FPriceType = bpNone;
  std::uint8_t FStatus = 0;
  double FStopPrice = 0;
  std::uint8_t FStrategy = bsNone;
  bool FItemFlag = false;
};

// The strategy of a set of legs given as (action, instrument kind text,
// description); the order's own derivation feeds its active legs.
struct TLegShape {
  int Action;
  std::string KindText;
  std::string Description;
};
TBOrderStrategySet DeriveStrategies(const std::vector<TLegShape>& legs);

class TBrokerCompositeOrder : public TBrokerBase {
public:
  std::uint8_t FKind = 0;
  std::vector<std::unique_ptr<TBrokerOrder>> FOrders;
  std::string FText;  // the trading password typed with the order; never stored
};

// Reshapes the composite's first order for the strategy and sorts its legs.
void ApplyStrategy(TBrokerCompositeOrder* composite, int strategy);

class TBrokerTradingSetting {
public:
  TBCountry FCountry = bcNone;
  TBInstrumentTypeSet FInstrumentTypes = 0;
};

class TBrokerTradingSettings : public TBrokerBase {
public:
  explicit TBrokerTradingSettings(TBroker* broker);
  void Assign(const TBrokerTradingSettings& other);
  std::unique_ptr<TBrokerTradingSettings> Clone() const;
  bool HasInstrument(TBInstrumentType kind, TBCountry country) const;
  void SetInstrument(TBInstrumentType kind, TBCountry country, int mode);  // 0 adds, 1 removes
  TBrokerTradingSetting* FindSetting(TBCountry country);
  std::string ToText() const;
  void FromText(const std::string& text);

  TBroker* FBroker;
  std::vector<TBrokerTradingSetting> FSettings;
};

class TBrokerDataState {
public:
  bool Loaded() const { std::lock_guard<std::mutex> g(FLock); return FLoaded; }
  void SetLoaded(bool v) { std::lock_guard<std::mutex> g(FLock); FLoaded = v; }
  bool Requested() const { std::lock_guard<std::mutex> g(FLock); return FRequested; }
  void SetRequested(bool v) { std::lock_guard<std::mutex> g(FLock); FRequested = v; }

private:
  mutable std::mutex FLock;
  bool FLoaded = false;
  bool FRequested = false;
};

// One broker request: made on the main thread, filled on the pool thread,
// completed on the main thread.
class TBrokerAsyncState {
public:
  TBrokerAsyncState(TBrokerAccount* account, void* context, std::string name)
      : FAccount(account), FRequestName(std::move(name)), FContext(context) {}
  virtual ~TBrokerAsyncState() = default;
  virtual void GetResultXML(std::string& text) const;
  virtual void LoadFromXML(const std::string&) {}
  void SetFailed(const std::string& message) {
    FError = true;
    FErrorMessage = message;
  }

  TBrokerAccount* FAccount;
  std::int32_t FRequestNumber = -1;
  std::string FRequestName;
  bool FError = false;
  std::string FErrorMessage;
  std::int32_t FSpare[4] = {};
  std::uint8_t FStatus = 2;  // 2 pending; 0 succeeded, 1 failed
  void* FContext;
};

class TBrokerAccountCancelOrderRequest : public TBrokerAsyncState {
public:
  TBrokerAccountCancelOrderRequest(TBrokerAccount* a, void* c) : TBrokerAsyncState(a, c, "Cancel Order") {}
  void GetResultXML(std::string& text) const override;
  std::string FReceiptId;
};
class TBrokerAccountModifyOrderRequest : public TBrokerAsyncState {
public:
  TBrokerAccountModifyOrderRequest(TBrokerAccount* a, void* c) : TBrokerAsyncState(a, c, "Modify Order") {}
  void GetResultXML(std::string& text) const override;
  std::string FReceiptId;
};
class TBrokerQuoteRequest : public TBrokerAsyncState {
public:
  TBrokerQuoteRequest(TBrokerAccount* a, void* c)
      : TBrokerAsyncState(a, c, "Get Quote"), FInstrument(std::make_unique<TBrokerInstrument>()) {}
  void GetResultXML(std::string& text) const override;
  std::unique_ptr<TBrokerInstrument> FInstrument;
};
class TBrokerPlaceOrderRequest : public TBrokerAsyncState {
public:
  TBrokerPlaceOrderRequest(TBrokerAccount* a, void* c) : TBrokerAsyncState(a, c, "Place Order") {}
  void GetResultXML(std::string& text) const override;
  std::string FReceiptId, FExchange, FInstrument, FSymbol;
};
class TBrokerAccountBalancesRequest : public TBrokerAsyncState {
public:
  TBrokerAccountBalancesRequest(TBrokerAccount* a, void* c) : TBrokerAsyncState(a, c, "Get Balances") {}
};
class TBrokerAccountPositionsRequest : public TBrokerAsyncState {
public:
  TBrokerAccountPositionsRequest(TBrokerAccount* a, void* c) : TBrokerAsyncState(a, c, "Get Positions") {}
};
class TBrokerAccountOrdersRequest : public TBrokerAsyncState {
public:
  TBrokerAccountOrdersRequest(TBrokerAccount* a, void* c) : TBrokerAsyncState(a, c, "Get Order History") {}
  std::vector<std::unique_ptr<TBrokerOrder>> FOrders;
};
class TBrokerAccountActivityRequest : public TBrokerAsyncState {
public:
  TBrokerAccountActivityRequest(TBrokerAccount* a, void* c) : TBrokerAsyncState(a, c, "Get Activity") {}
};
class TBrokerLoginRequest : public TBrokerAsyncState {
public:
  TBrokerLoginRequest(TBrokerAccount* a, void* c) : TBrokerAsyncState(a, c, "Login") {}
};
class TBrokerLogoutRequest : public TBrokerAsyncState {
public:
  TBrokerLogoutRequest(TBrokerAccount* a, void* c) : TBrokerAsyncState(a, c, "Logout") {}
};

}  // namespace mivo::broking
