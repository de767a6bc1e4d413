// Sarvik: the CMC Markets CFD plug-in over libFenwray.so.
#include "plugins/broker/Sarvik.h"

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "broking/BrokingConversions.h"
#include "plugins/broker/ShimExports.h"

namespace mivo::broking {

namespace {

const char* const kFenwray = "libFenwray.so";

#define FENWRAY(name) As<MIVO_SHIM_TYPE(name)>(fn)

}  // namespace

TSarvik::TSarvik() : TQuillon(":/Sarvik", kFenwray) {}

std::unique_ptr<TBrokerAccount> TSarvik::CreateAccount() { return std::make_unique<TAccountCMCCFD>(this); }
bool TSarvik::EditAccountSettings(TBrokerAccount* account) {
  const auto edit = CMCDialogs().EditAccountSettings;
  return edit && edit(true, this, account);
}

TBOrderDurationSet TSarvik::GetDurationsForPriceType(TBCountry c, int s, TBInstrumentType k, TBOrderPrice p) {
  if (!(c == bcAU && s == bsCFD && k == biCFD)) return SetOf<TBOrderDurationSet>({bdNone});
  if (p == bpLimit || p == bpStop) return SetOf<TBOrderDurationSet>({bdDay, bdGTC});
  if (p == bpFillOrKill || p == bpMarketToLimit) return 0;
  return SetOf<TBOrderDurationSet>({bdNone});
}

void TSarvik::GetInstrumentDisplayText(TBrokerInstrument* instrument, bool useDisplayCode, std::string& text) {
  text.clear();
  if (!instrument) return;
  text = instrument->FSymbol;
  if (!useDisplayCode) return;
  std::string country = CountryToCode(ExchangeCountry(instrument->FExchange));
  if (SameText(country, "GB")) country = "UK";
  const std::string candidate = Format("%s.%s.CFD", instrument->FBrokerCode.c_str(), country.c_str());
  if (UpperCase(instrument->FSymbol).find(".CFD") != std::string::npos || Trim(instrument->FBrokerCode).empty() ||
      SameText(candidate, instrument->FSymbol))
    return;
  text = candidate;
}

// --- account ------------------------------------------------------------------------

TAccountCMCCFD::TAccountCMCCFD(TBroker* broker)
    : TShareBrokerAccount(broker, "CMC Markets MarketMaker", kFenwray, "TAccountCMCCFD", true) {}

void TAccountCMCCFD::LogOff() {
  TShim lib(kFenwray);
  if (auto off = lib.Get<MIVO_SHIM_TYPE(CFDWSLogoff)>("CFDWSLogoff")) off();
}

bool TAccountCMCCFD::DoLogin(const std::string& previous, bool& cancel, std::string& message) {
  if (cancel) return false;
  Trace("->TAccountCMCCFD.DoLogin");
  bool ok = false;
  try {
    TCMCLogonRequest r(this, nullptr);
    r.FUsername = FUsername;
    r.AccountId = AccountNumber;
    r.FLoginStatus = 1;
    r.FPassword = FPassword;
    r.FMessage = previous;
    BeginRequest(r);
    Call(r, "CFDWSLogon", true,
         [&](void* fn, char** reply, std::int32_t* length) {
           return FENWRAY(CFDWSLogon)(r.FUsername.c_str(), r.FPassword.c_str(), reply, length);
         },
         [&](const std::string& t) { r.LoadCfdFromXML(t); });
    if (r.FError) r.FLoginStatus = 1;
    EndRequest(r);
    ClientId = r.ClientIdText;
    AccountId = r.AccountId;
    ok = r.FLoginStatus == 2;
    if (!ok && !Trim(r.FErrorMessage).empty()) message = r.FErrorMessage;
  } catch (const std::exception& e) {
    message = e.what();
  }
  Trace("<-TAccountCMCCFD.DoLogin");
  return ok;
}

void TAccountCMCCFD::GetBalances(void* context) {
  Queue(
      "GetBalances", std::make_unique<TCMCBalancesRequest>(this, context), &FBalancesState,
      [this](TBrokerAsyncState& s) {
        auto& q = static_cast<TCMCBalancesRequest&>(s);
        const std::string id = AccountId;
        Call(q, "CFDWSGetCfdPositionDetails", true,
             [&](void* fn, char** reply, std::int32_t* length) {
               return FENWRAY(CFDWSGetCfdPositionDetails)(id.c_str(), reply, length);
             },
             [&](const std::string& t) { q.LoadCfdFromXML(t); });
      },
      [this](TBrokerAsyncState& s, bool abandoned) { BalancesDone(s, abandoned); });
}

void TAccountCMCCFD::GetPositions(void* context) {
  Queue(
      "GetPositions", std::make_unique<TCMCPositionsRequest>(this, context), &FPositionsState,
      [this](TBrokerAsyncState& s) {
        auto& q = static_cast<TCMCPositionsRequest&>(s);
        const std::string id = AccountId;
        Call(q, "CFDWSGetCfdPositionDetails", true,
             [&](void* fn, char** reply, std::int32_t* length) {
               return FENWRAY(CFDWSGetCfdPositionDetails)(id.c_str(), reply, length);
             },
             [&](const std::string& t) { q.LoadCfdFromXML(t); });
      },
      [this](TBrokerAsyncState& s, bool abandoned) { PositionsDone(s, abandoned); });
}

void TAccountCMCCFD::GetOrders(void* context) {
  auto r = std::make_unique<TCMCOrdersRequest>(this, context);
  r->FFromDate = FFromDate ? FFromDate : r->FFromDate;
  r->FToDate = FToDate ? FToDate : r->FToDate;
  FActivityState.SetRequested(true);
  Queue(
      "GetOrders", std::move(r), &FOrdersState,
      [this](TBrokerAsyncState& s) {
        auto& q = static_cast<TCMCOrdersRequest&>(s);
        const std::string id = AccountId;
        Call(q, "CFDWSGetCfdOrderHistory", false,
             [&](void* fn, char** reply, std::int32_t* length) {
               return FENWRAY(CFDWSGetCfdOrderHistory)(id.c_str(), q.FFromDate, q.FToDate, 0, reply, length);
             },
             [&](const std::string& t) { q.LoadCfdFromXML(t); });
      },
      [this](TBrokerAsyncState& s, bool abandoned) {
        auto& q = static_cast<TCMCOrdersRequest&>(s);
        DataDone(s, abandoned, "OnOrdersReturned", "OnOrdersReturned: Error Condition=True: ", FOrdersState,
                 [&] { TakeOrders(q.FOrders, false); },
                 244);
      });
}

void TAccountCMCCFD::GetOrdersAndFills(TBrokerSymbolInstance* instance) {
  std::shared_ptr<TBrokerSymbolInstance> owned(instance);
  if (!owned) return;
  auto r = std::make_unique<TCMCOrdersRequest>(this, instance);
  r->FSymbol = owned->FSymbol;
  r->FFromDate = FFromDate ? FFromDate : r->FFromDate;
  r->FToDate = FToDate ? FToDate : r->FToDate;
  auto done = [this, owned](TBrokerAsyncState& s, bool) {
    auto& q = static_cast<TCMCOrdersRequest&>(s);
    if (q.FError) {
      MessageDlg("OnGetOrdersAndFillsReturned: Error Condition=True: " + q.FErrorMessage, mtError, {mbOK});
      return;
    }
    AnswerOrdersAndFills(q);
  };
  if (owned->FRefresh || !FOrdersState.Loaded()) {
    Trace("TAccountCMCCFD.GetOrdersAndFills: OrderState.Cached = False (Access data via Web Service)");
    Queue(
        "GetOrdersAndFills", std::move(r), nullptr,
        [this](TBrokerAsyncState& s) {
          auto& q = static_cast<TCMCOrdersRequest&>(s);
          const std::string id = AccountId;
          Call(q, "CMCWSGetActivitiesForSymbol", false,
               [&](void* fn, char** reply, std::int32_t* length) {
                 return FENWRAY(CMCWSGetActivitiesForSymbol)(id.c_str(), q.FFromDate, q.FToDate, q.FSymbol.Symbol.c_str(),
                                                             q.FSymbol.Instrument.c_str(), reply, length);
               },
               [&](const std::string& t) { q.LoadCfdFromXML(t); });
        },
        done);
  } else {
    Trace("TAccountCMCCFD.GetOrdersAndFills: OrderState.Cached = True (Access data from cache)");
    BeginRequest(*r);
    CopyInstrumentOrders(r->FOrders, r->FSymbol);
    EndRequest(*r);
    done(*r, false);
  }
}

void TAccountCMCCFD::SubmitOrderRequest(TBrokerCompositeOrder* composite) {
  if (!composite || composite->FOrders.empty() || !composite->FOrders.front()->FirstLeg()) return;
  TBrokerOrder& order = *composite->FOrders.front();
  const TBOrderAction action = order.FirstLeg()->FAction;
  if (action != baBUY && action != baSELL) return;
  FBroker->RecordUsage(8);
  auto r = std::make_unique<TCMCPlaceOrderRequest>(this, composite);
  r->AccountNumber = AccountNumber;
  r->TradingPassword = composite->FText;  // not sent: the CFD service has none
  r->Note = Format("Submitted via %s", HostTitle().c_str());
  TSymbolRec rec;
  order.FirstLeg()->FInstrument->ToSymbolRec(rec);
  r->FSymbol = rec.Symbol;
  r->FExchange = rec.Exchange;
  r->FInstrument = rec.Instrument;
  const std::int32_t isSell = action == baSTO || action == baSTC || action == baSELL || action == baSHRT ? 1 : 0;
  const std::int32_t type = order.FPriceType == bpStop ? 1 : order.FPriceType == bpMarketToLimit ? 2
                            : order.FPriceType == bpFillOrKill ? 3 : 0;
  std::int32_t validity = order.FDuration == bdDay ? 1 : 2;
  if (type == 3) validity = 3;
  if (type == 1) order.FLimitPrice = order.FStopPrice;
  std::shared_ptr<TBrokerOrder> copy(order.Clone().release());
  const std::string symbol = order.FirstLeg()->FInstrument->FSymbol;
  const std::int64_t quantity = order.FirstLeg()->FQuantity;
  const std::int64_t price = Fixed(order.FLimitPrice), stop = Fixed(order.FStopPrice);
  const std::string reference = order.FSpare;
  Queue(
      "SubmitOrder", std::move(r), nullptr,
      [=, this](TBrokerAsyncState& s) {
        auto& q = static_cast<TCMCPlaceOrderRequest&>(s);
        const std::string id = AccountId;
        Call(q, "CFDWSPlaceCfdOrder", true,
             [&](void* fn, char** reply, std::int32_t* length) {
               return FENWRAY(CFDWSPlaceCfdOrder)(id.c_str(), symbol.c_str(), quantity, price, isSell, type, stop,
                                                  validity, reference.c_str(), reply, length);
             },
             [&](const std::string& t) { q.LoadCfdFromXML(t); });
      },
      [this, copy](TBrokerAsyncState& s, bool) {
        auto& q = static_cast<TCMCPlaceOrderRequest&>(s);
        PlacedDone("OnBuyOrderReturned", q, *copy, q.FReceiptId);
      });
}

void TAccountCMCCFD::CancelOrder(TBrokerCompositeOrder* composite) {
  if (!composite || composite->FOrders.empty()) return;
  FBroker->RecordUsage(14);
  const TBrokerOrder& order = *composite->FOrders.front();
  auto r = std::make_unique<TCMCCancelOrderRequest>(this, composite);
  r->OrderId = order.FReference;
  r->AwcOrderId = order.FGroupId;
  r->SymbolText = order.SymbolsText();
  const TBOrderAction a = order.FirstLeg() ? order.FirstLeg()->FAction : baNone;
  r->IsSell = !(a == baBTO || a == baBTC || a == baSTO || a == baSTC || a == baBUY);
  const std::string cancelled = order.FBrokerId;
  Queue(
      "CancelOrder", std::move(r), nullptr,
      [this](TBrokerAsyncState& s) {
        auto& q = static_cast<TCMCCancelOrderRequest&>(s);
        const std::string id = AccountId;
        Call(q, "CFDWSCancelCfdOrder", false,
             [&](void* fn, char** reply, std::int32_t* length) {
               return FENWRAY(CFDWSCancelCfdOrder)(id.c_str(), q.AwcOrderId.c_str(), q.OrderId.c_str(),
                                                   q.SymbolText.c_str(), q.IsSell ? 1 : 0, reply, length);
             },
             [&](const std::string& t) { q.LoadCfdFromXML(t); });
      },
      [this, cancelled](TBrokerAsyncState& s, bool) { CancelDone(s, cancelled); });
}

void TAccountCMCCFD::SubmitQuoteRequest(TBrokerInstrument* instrument) {
  // The caller keeps the instrument; the request works on its own copy.
  if (!instrument) return;
  try {
    auto r = QuoteRequestFor(instrument);
    Queue(
        "QuoteRequest", std::move(r), nullptr,
        [this](TBrokerAsyncState& s) {
          auto& q = static_cast<TCMCQuoteRequest&>(s);
          const std::string symbol = q.FInstrument->FSymbol, id = AccountId;
          Call(q, "CFDWSGetCfd", true,
               [&](void* fn, char** reply, std::int32_t* length) {
                 return FENWRAY(CFDWSGetCfd)(symbol.c_str(), id.c_str(), 0, 1, 0, 0, 0, 0, reply, length);
               },
               [&](const std::string& t) { q.LoadCfdFromXML(t); });
        },
        [this](TBrokerAsyncState& s, bool) {
          TTraceFrame frame(*this, "OnQuoteRequestReturned");
          NotifyResult(s, 245);
        });
  } catch (...) {
    FLoginState = 0;
  }
}

void TAccountCMCCFD::RebuildPortfolio() {
  BuildPortfolio([](const std::string& label) { return label.rfind("Free Equity", 0) == 0; }, true);
}

}  // namespace mivo::broking
