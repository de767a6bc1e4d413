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

// An object list whose changes are announced: OnAdd after an item is in,
// OnExtract and OnRemove before it goes, OnChange after every change. An
// owning list frees what it removes or still holds at the end.
template <class T> class TManagedObjectList {
public:
  explicit TManagedObjectList(bool owning) : FOwning(owning) {}
  ~TManagedObjectList() { Clear(); }
  TManagedObjectList(const TManagedObjectList&) = delete;
  TManagedObjectList& operator=(const TManagedObjectList&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  T* Items(int i) const { return FItems.at(static_cast<std::size_t>(i)); }
  int IndexOf(const T* item) const {
    for (std::size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i] == item) return static_cast<int>(i);
    return -1;
  }
  typename std::vector<T*>::const_iterator begin() const { return FItems.begin(); }
  typename std::vector<T*>::const_iterator end() const { return FItems.end(); }

  T* Add(T* item) {
    FItems.push_back(item);
    if (OnAdd) OnAdd(item);
    if (OnChange) OnChange();
    return item;
  }
  // Takes the item out without freeing it; nullptr when it is not listed.
  T* Extract(T* item) {
    const int i = IndexOf(item);
    if (i < 0) return nullptr;
    if (OnExtract) OnExtract(item, 0);
    FItems.erase(FItems.begin() + i);
    if (OnChange) OnChange();
    return item;
  }
  // Takes the item out and frees it when the list owns it.
  void Remove(T* item) {
    const int i = IndexOf(item);
    if (i < 0) return;
    if (OnRemove) OnRemove(item);
    FItems.erase(FItems.begin() + i);
    if (FOwning) delete item;
    if (OnChange) OnChange();
  }
  // Every item leaves through Remove, last first, so each is announced.
  void Clear() {
    while (!FItems.empty()) Remove(FItems.back());
  }
  void UnbindEvents() {
    OnAdd = nullptr;
    OnExtract = nullptr;
    OnRemove = nullptr;
    OnChange = nullptr;
  }

  std::function<void(T*)> OnAdd;
  std::function<void(T*, int direction)> OnExtract;
  std::function<void(T*)> OnRemove;
  std::function<void()> OnChange;

private:
  bool FOwning;
  std::vector<T*> FItems;
};

class TBrokerPosition : public TBrokerAccountObject {
public:
  explicit TBrokerPosition(TBrokerAccount* account)
      : FAccount(account), FInstrument(std::make_unique<TBrokerInstrument>()) {}
  std::unique_ptr<TBrokerPosition> Clone() const;
  void GetDetailsText(std::string& text) const override;

  TBrokerAccount* FAccount;
  std::string FCurrency;
  std::int32_t FHolding = 0;
  std::unique_ptr<TBrokerInstrument> FInstrument;
  TBCountry FCountry = bcNone;
  double FPrice = 0;
  std::int64_t FValue = 0;  // ten-thousandths
};

class TBrokerActivity : public TBrokerAccountObject {
public:
  TBrokerActivity() : FDate(Now()) {}
  std::unique_ptr<TBrokerActivity> Clone() const;
  void GetDetailsText(std::string& text) const override;

  std::uint8_t FKind = 0;
  TDateTime FDate;
  std::string FDescription;
  TBCountry FCountry = bcNone;
  std::string FSymbol;
};

class TBrokerBalanceLineItem : public TBrokerBase {
public:
  std::string FGroup, FCurrency, FLabel;
  TBCountry FCountry = bcNone;
  std::int64_t FAmount = 0;  // ten-thousandths
};

class TBrokerBalance : public TBrokerBase {
public:
  std::vector<std::unique_ptr<TBrokerBalanceLineItem>> FLines;
};

class TBrokerAccountPortfolioOpenPosition {
public:
  double FValue = 0;
  std::int32_t FQuantity = 0;
  std::string FSymbol, FDescription;
  std::int32_t FId = -1;
  std::int32_t FSpare1 = 0, FSpare2 = 0;
  bool FFlag = false;
  std::int32_t FSpare3 = 0;
};

class TBrokerAccountPortfolio : public TBrokerBase {
public:
  explicit TBrokerAccountPortfolio(TBrokerAccount* account);
  TBrokerAccount* FAccount;
  std::int32_t FNumber = 0;
  double FCash = 0;
  std::string FDisplayName, FAccountName;
  std::vector<std::unique_ptr<TBrokerAccountPortfolioOpenPosition>> FOpenPositions;
  std::int32_t FCount = 0;
  double FSecurities = 0;
  double FTotal = 0;
  std::int32_t FSpare = 0;
};

// The argument of GetOrdersAndFills; the account owns it once handed over.
class TBrokerSymbolInstance {
public:
  TBrokerSymbolInstance(bool refresh, const TSymbolRec& symbol) : FRefresh(refresh), FSymbol(symbol) {}
  bool FRefresh;
  TSymbolRec FSymbol;
};

class TBrokerCompositeOrder : public TBrokerBase {
public:
  std::uint8_t FKind = 0;
  std::vector<std::unique_ptr<TBrokerOrder>> FOrders;
  std::string FText;  // the trading password typed with the order; never stored
};

// What ModifyOrder is handed: the new order, the existing one and the
// trading password typed with it.
class TBrokerOrderAmendmentOrders : public TBrokerBase {
public:
  std::unique_ptr<TBrokerCompositeOrder> FNewOrder;
  TBrokerOrder* FExistingOrder = nullptr;
  std::string FTradingPassword;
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
  TBrokerAccountBalancesRequest(TBrokerAccount* a, void* c)
      : TBrokerAsyncState(a, c, "Get Balances"), FBalance(std::make_unique<TBrokerBalance>()) {}
  std::unique_ptr<TBrokerBalance> FBalance;
};
class TBrokerAccountPositionsRequest : public TBrokerAsyncState {
public:
  TBrokerAccountPositionsRequest(TBrokerAccount* a, void* c) : TBrokerAsyncState(a, c, "Get Positions") {}
  // By instrument symbol, letter case ignored.
  void SortBySymbol();
  std::vector<std::unique_ptr<TBrokerPosition>> FPositions;
};
// 1 January 2008, where the history requests start by default.
TDateTime HistoryStartDate();
class TBrokerAccountOrdersRequest : public TBrokerAsyncState {
public:
  TBrokerAccountOrdersRequest(TBrokerAccount* a, void* c)
      : TBrokerAsyncState(a, c, "Get Order History"), FFromDate(HistoryStartDate()), FToDate(Now()) {}
  TDateTime FFromDate;
  std::vector<std::unique_ptr<TBrokerOrder>> FOrders;
  TDateTime FToDate;
  TSymbolRec FSymbol;
};
class TBrokerAccountActivityRequest : public TBrokerAsyncState {
public:
  TBrokerAccountActivityRequest(TBrokerAccount* a, void* c)
      : TBrokerAsyncState(a, c, "Get Activity"), FFromDate(HistoryStartDate()), FToDate(Now()) {}
  std::vector<std::unique_ptr<TBrokerActivity>> FActivities;
  TDateTime FFromDate;
  TDateTime FToDate;
};
class TBrokerLoginRequest : public TBrokerAsyncState {
public:
  TBrokerLoginRequest(TBrokerAccount* a, void* c) : TBrokerAsyncState(a, c, "Login") {}
  std::string FUsername, FMessage, FPassword;  // the password is never traced
  std::uint8_t FLoginStatus = 0;
};
class TBrokerLogoutRequest : public TBrokerAsyncState {
public:
  TBrokerLogoutRequest(TBrokerAccount* a, void* c) : TBrokerAsyncState(a, c, "Logout") {}
};

}  // namespace mivo::broking
