// Quillon: the CMC Markets share-broking plug-in over libOmbrel.so.
#include "plugins/broker/Quillon.h"

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "plugins/broker/ShimExports.h"

namespace mivo::broking {

namespace {

const char* const kOmbrel = "libOmbrel.so";

#define OMBREL(name) As<MIVO_SHIM_TYPE(name)>(fn)

}  // namespace

// --- broker -------------------------------------------------------------------------

TCMCBrokerBase::TCMCBrokerBase(const char* resources, const std::string& shim) {
  FResourceRoot = resources;
  FLogo = Bitmap(102);
  try {
    TShim lib(shim);
    if (auto v = lib.Get<MIVO_SHIM_TYPE(WSVersion)>("WSVersion")) FShimVersion = v();
    if (auto p = lib.Get<MIVO_SHIM_TYPE(WSProductionBuild)>("WSProductionBuild")) FProductionBuild = p() != 0;
  } catch (const EBrokerError&) {
    // Without its shim the plug-in still lists; every call says why it fails.
  }
}

TQuillon::TQuillon() : TCMCBrokerBase(":/Quillon", kOmbrel) {}

void TQuillon::GetBrokerId(std::string& id) { id = "45562333-9DF2-4A71-BB75-7817FA521077"; }
void TQuillon::GetBrokerName(std::string& name) { name = "CMC Markets Stockbroking"; }
std::unique_ptr<TBrokerAccount> TQuillon::CreateAccount() { return std::make_unique<TAccountCMC>(this); }
bool TQuillon::EditAccountSettings(TBrokerAccount* account) {
  const auto edit = CMCDialogs().EditAccountSettings;
  return edit && edit(false, this, account);
}

TBOrderFieldSet TQuillon::GetCompositeOrderAmendableFields(TBrokerCompositeOrder*) {
  TBOrderFieldSet f;
  for (int n : {2, 13, 15, 16}) f.Add(n);
  return f;
}

TBExchangeSet TCMCBrokerBase::GetCountryExchanges(TBCountry c) {
  TBExchangeSet s;
  s.Add(c == bcAU ? beASX : beNone);
  return s;
}

TBExchangeSet TCMCBrokerBase::GetSupportedExchanges() {
  TBExchangeSet s;
  s.Add(beASX);
  return s;
}

TBOrderDurationSet TQuillon::GetDurationsByCountry(TBCountry, int, TBInstrumentType) {
  return SetOf<TBOrderDurationSet>({bdDay, bdGTC, bdDate});
}
TBOrderPriceSet TQuillon::GetPricesByCountry(TBCountry c, int strategy, TBInstrumentType kind) {
  return SetOf<TBOrderPriceSet>({c == bcAU && strategy == bsStock && kind == biStock ? bpLimit : bpNone});
}
TBOrderPriceSet TQuillon::GetPricesByExchange(TBExchange e, int strategy, TBInstrumentType kind) {
  return SetOf<TBOrderPriceSet>({e == beASX && strategy == bsStock && kind == biStock ? bpLimit : bpNone});
}

void TCMCBrokerBase::PrepareNewOrder(TBrokerCompositeOrder* composite, std::uint8_t strategy, TBInstrumentType kind) {
  if (!composite) return;
  composite->FKind = 0;
  if (composite->FOrders.empty()) composite->FOrders.push_back(std::make_unique<TBrokerOrder>(nullptr));
  auto& o = *composite->FOrders.front();
  o.FCountry = bcAU;
  o.FExchange = beASX;
  o.FDuration = bdDay;
  o.FStrategy = strategy;
  o.FPriceType = bpLimit;
  o.SetActiveLegs(1);
  auto& i = *o.FirstLeg()->FInstrument;
  i.FSymbol.clear();
  i.FCountry = bcAU;
  i.FExchange = beASX;
  i.FInstrumentType = kind;
}

// --- account ------------------------------------------------------------------------

TAccountCMC::TAccountCMC(TBroker* broker)
    : TShareBrokerAccount(broker, "CMC Markets Stockbroking", kOmbrel, "TAccountCMC", false) {}

void TAccountCMC::LogOff() {
  TShim lib(kOmbrel);
  if (auto off = lib.Get<MIVO_SHIM_TYPE(CMCWSLogoff)>("CMCWSLogoff")) off();
}

bool TAccountCMC::DoLogin(const std::string& previous, bool& cancel, std::string& message) {
  Trace("->TAccountCMC.DoInternalLogin");
  if (cancel) {
    Trace("<-TAccountCMC.DoInternalLogin");
    return false;
  }
  bool ok = false;
  try {
    TCMCLogonRequest r(this, nullptr);
    r.FUsername = FUsername;
    r.FPassword = FPassword;
    r.FLoginStatus = 1;
    r.FMessage = previous;
    BeginRequest(r);
    try {
      TShim lib(kOmbrel);
      auto logon = lib.Get<MIVO_SHIM_TYPE(CMCWSLogon)>("CMCWSLogon");
      auto freeMemory = lib.Get<TShimFree>("WSFreeMemory");
      if (!logon || !freeMemory) throw EBrokerError(Format("%s does not export %s.", kOmbrel, logon ? "WSFreeMemory" : "CMCWSLogon"));
      char* reply = nullptr;
      std::int32_t length = 0;
      if (logon(r.FUsername.c_str(), r.FPassword.c_str(), &reply, &length)) {
        try {
          r.LoadFromXML(Trim(reply ? reply : ""));
        } catch (...) {
          freeMemory(&reply, length);
          throw;
        }
      } else {
        message = ErrorText(reply);
        r.FErrorMessage = message;
      }
      freeMemory(&reply, length);
      ClientId = r.ClientId;
      if (r.FLoginStatus == 2) {
        auto accounts = lib.Get<MIVO_SHIM_TYPE(CMCWSGetTradingAccounts)>("CMCWSGetTradingAccounts");
        if (!accounts) throw EBrokerError(Format("%s does not export %s.", kOmbrel, "CMCWSGetTradingAccounts"));
        reply = nullptr;
        length = 0;
        if (!accounts(&reply, &length)) {
          freeMemory(&reply, length);
          throw EBrokerError("Could not query accounts linked to this login.");
        }
        const std::string answer = reply ? reply : "";
        freeMemory(&reply, length);
        // The whole element value must be the account number.
        bool linked = false;
        ReadAnswer(answer, nullptr, [&](const std::string& n, const std::string& t) {
          if (SameText(n, "AccountNumber") && !Trim(AccountNumber).empty() && SameText(Trim(t), Trim(AccountNumber)))
            linked = true;
        });
        if (!linked) {
          r.FLoginStatus = 1;
          r.FErrorMessage = "The account number specified is not linked with this Web site login.";
        }
      }
    } catch (...) {
      EndRequest(r);
      throw;
    }
    r.FError = r.FLoginStatus != 2;
    EndRequest(r);
    ok = r.FLoginStatus == 2;
    if (!ok && !Trim(r.FErrorMessage).empty()) message = r.FErrorMessage;
  } catch (const std::exception& e) {
    message = e.what();
    ok = false;
  }
  Trace("<-TAccountCMC.DoInternalLogin");
  return ok;
}

void TAccountCMC::GetBalances(void* context) {
  auto r = std::make_unique<TCMCBalancesRequest>(this, context);
  r->AccountNumber = AccountNumber;
  r->ClientId = ClientId;
  Queue(
      "GetBalances", std::move(r), &FBalancesState,
      [this](TBrokerAsyncState& s) {
        auto& q = static_cast<TCMCBalancesRequest&>(s);
        q.ClientId = ClientId;
        Call(q, "CMCWSGetTradingAccount", true,
             [&](void* fn, char** reply, std::int32_t* length) {
               return OMBREL(CMCWSGetTradingAccount)(q.ClientId, q.AccountNumber.c_str(), 1, 0, reply, length);
             },
             [&](const std::string& t) { q.LoadFromXML(t); });
      },
      [this](TBrokerAsyncState& s, bool abandoned) { BalancesDone(s, abandoned); });
}

void TAccountCMC::GetPositions(void* context) {
  auto r = std::make_unique<TCMCPositionsRequest>(this, context);
  r->AccountNumber = AccountNumber;
  r->ClientId = ClientId;
  Queue(
      "GetPositions", std::move(r), &FPositionsState,
      [this](TBrokerAsyncState& s) {
        auto& q = static_cast<TCMCPositionsRequest&>(s);
        q.ClientId = ClientId;
        Call(q, "CMCWSGetTradingAccount", true,
             [&](void* fn, char** reply, std::int32_t* length) {
               return OMBREL(CMCWSGetTradingAccount)(q.ClientId, q.AccountNumber.c_str(), 0, 1, reply, length);
             },
             [&](const std::string& t) { q.LoadFromXML(t); });
      },
      [this](TBrokerAsyncState& s, bool abandoned) { PositionsDone(s, abandoned); });
}

void TAccountCMC::CallActivities(TCMCOrdersRequest& q) {
  Call(q, "CMCWSGetActivities", false,
       [&](void* fn, char** reply, std::int32_t* length) {
         return OMBREL(CMCWSGetActivities)(q.AccountNumber.c_str(), q.FFromDate, q.FToDate, reply, length);
       },
       [&](const std::string& t) { q.LoadFromXML(t); });
}

void TAccountCMC::GetOrders(void* context) {
  auto r = std::make_unique<TCMCOrdersRequest>(this, context);
  r->AccountNumber = AccountNumber;
  r->FFromDate = FFromDate ? FFromDate : r->FFromDate;
  r->FToDate = FToDate ? FToDate : r->FToDate;
  FActivityState.SetRequested(true);
  Queue(
      "GetOrders", std::move(r), &FOrdersState,
      [this](TBrokerAsyncState& s) { CallActivities(static_cast<TCMCOrdersRequest&>(s)); },
      [this](TBrokerAsyncState& s, bool abandoned) {
        auto& q = static_cast<TCMCOrdersRequest&>(s);
        DataDone(s, abandoned, "OnOrdersReturned", "OnOrdersReturned: Error Condition=True: ", FOrdersState,
                 [&] { TakeOrders(q.FOrders, true); }, 244);
      });
}

void TAccountCMC::GetOrdersAndFills(TBrokerSymbolInstance* instance) {
  std::shared_ptr<TBrokerSymbolInstance> owned(instance);
  if (!owned) return;
  auto r = std::make_unique<TCMCOrdersRequest>(this, instance);
  r->FSymbol = owned->FSymbol;
  r->AccountNumber = AccountNumber;
  r->FFromDate = FFromDate ? FFromDate : r->FFromDate;
  r->FToDate = FToDate ? FToDate : r->FToDate;
  auto done = [this, owned](TBrokerAsyncState& s, bool) {
    auto& q = static_cast<TCMCOrdersRequest&>(s);
    Trace("->TAccountCMC.OnGetOrdersAndFillsReturned");
    if (q.FError) {
      MessageDlg("OnGetOrdersAndFillsReturned: Error Condition=True: " + q.FErrorMessage, mtError, {mbOK});
      return;
    }
    if (!FOrdersState.Loaded()) {
      TakeOrders(q.FOrders, true);
      FOrdersState.SetLoaded(true);
      Notify(244, FId);
    }
    AnswerOrdersAndFills(q);
    Trace("<-TAccountCMC.OnGetOrdersAndFillsReturned");
  };
  if (owned->FRefresh || !FOrdersState.Loaded()) {
    Trace("TAccountCMC.GetOrdersAndFills: OrderState.Cached = False (Access data via Web Service)");
    Queue(
        "GetOrdersAndFills", std::move(r), nullptr,
        [this](TBrokerAsyncState& s) { CallActivities(static_cast<TCMCOrdersRequest&>(s)); }, done);
  } else {
    Trace("TAccountCMC.GetOrdersAndFills: OrderState.Cached = True (Access data from cache)");
    try {
      BeginRequest(*r);
      CopyInstrumentOrders(r->FOrders, r->FSymbol);
    } catch (const std::exception& e) {
      Trace("TAccountCMC.GetOrdersAndFills: EXCEPTION");
      r->SetFailed(e.what());
    }
    EndRequest(*r);
    done(*r, false);
  }
}

void TAccountCMC::GetActivity(void* context) {
  auto r = std::make_unique<TCMCActivitiesRequest>(this, context);
  r->AccountNumber = AccountNumber;
  r->FFromDate = FFromDate ? FFromDate : r->FFromDate;
  r->FToDate = FToDate ? FToDate : r->FToDate;
  Queue(
      "GetActivity", std::move(r), &FActivityState,
      [this](TBrokerAsyncState& s) {
        auto& q = static_cast<TCMCActivitiesRequest&>(s);
        Call(q, "CMCWSGetActivities", false,
             [&](void* fn, char** reply, std::int32_t* length) {
               return OMBREL(CMCWSGetActivities)(q.AccountNumber.c_str(), q.FFromDate, q.FToDate, reply, length);
             },
             [&](const std::string& t) { q.LoadFromXML(t); });
      },
      [this](TBrokerAsyncState& s, bool abandoned) {
        auto& q = static_cast<TCMCActivitiesRequest&>(s);
        DataDone(s, abandoned, "OnActivitiesReturned", "OnActivitiesReturned: Error Condition=True: ", FActivityState,
                 [&] {
                   FActivities = std::move(q.FActivities);
                   FActivityDS->DataChanged();
                 },
                 243);
      });
}

void TAccountCMC::SubmitOrderRequest(TBrokerCompositeOrder* composite) {
  if (!composite || composite->FOrders.empty() || !composite->FOrders.front()->FirstLeg()) return;
  const TBrokerOrder& order = *composite->FOrders.front();
  const TBOrderAction action = order.FirstLeg()->FAction;
  if (action != baBUY && action != baSELL) return;
  FBroker->RecordUsage(7);
  auto r = std::make_unique<TCMCPlaceOrderRequest>(this, composite);
  r->AccountNumber = AccountNumber;
  r->TradingPassword = composite->FText;
  r->Note = Format("Submitted via %s", HostTitle().c_str());
  TSymbolRec rec;
  order.FirstLeg()->FInstrument->ToSymbolRec(rec);
  r->FSymbol = rec.Symbol;
  r->FExchange = rec.Exchange;
  r->FInstrument = rec.Instrument;
  const bool buy = action == baBUY;
  const std::string symbol = order.FirstLeg()->FInstrument->FSymbol;
  const std::int64_t price = Fixed(order.FLimitPrice);
  const std::int32_t quantity = order.FirstLeg()->FQuantity;
  const std::int32_t duration = order.FDuration;
  const double expiry = order.FDuration == bdDate ? order.FExpiryDate : 0;
  auto placed = order.Clone();
  std::shared_ptr<TBrokerOrder> copy(placed.release());
  Queue(
      buy ? "BuyOrder" : "SellOrder", std::move(r), nullptr,
      [this, buy, symbol, price, quantity, duration, expiry](TBrokerAsyncState& s) {
        auto& q = static_cast<TCMCPlaceOrderRequest&>(s);
        Call(q, buy ? "CMCWSBuyOrder" : "CMCWSSellOrder", true,
             [&](void* fn, char** reply, std::int32_t* length) {
               auto place = buy ? OMBREL(CMCWSBuyOrder) : OMBREL(CMCWSSellOrder);
               return place(q.AccountNumber.c_str(), symbol.c_str(), q.TradingPassword.c_str(), price, quantity,
                            duration, expiry, q.Note.c_str(), reply, length);
             },
             [&](const std::string& t) { q.LoadFromXML(t); });
      },
      [this, copy, buy](TBrokerAsyncState& s, bool) {
        auto& q = static_cast<TCMCPlaceOrderRequest&>(s);
        PlacedDone(buy ? "OnBuyOrderReturned" : "OnSellOrderReturned", q, *copy, q.TagId);
      });
}

void TAccountCMC::CancelOrder(TBrokerCompositeOrder* composite) {
  if (!composite || composite->FOrders.empty()) return;
  FBroker->RecordUsage(13);
  auto r = std::make_unique<TCMCCancelOrderRequest>(this, composite);
  r->AccountNumber = AccountNumber;
  r->OrderTag = composite->FOrders.front()->FBrokerId;
  r->TradingPassword = composite->FText;
  r->Note = Format("Cancelled via %s", HostTitle().c_str());
  const std::string cancelled = r->OrderTag;
  Queue(
      "CancelOrder", std::move(r), nullptr,
      [this](TBrokerAsyncState& s) {
        auto& q = static_cast<TCMCCancelOrderRequest&>(s);
        Call(q, "CMCWSCancelOrder", false,
             [&](void* fn, char** reply, std::int32_t* length) {
               return OMBREL(CMCWSCancelOrder)(q.AccountNumber.c_str(), q.TradingPassword.c_str(), q.OrderTag.c_str(),
                                               q.Note.c_str(), reply, length);
             },
             [&](const std::string& t) { q.LoadFromXML(t); });
      },
      [this, cancelled](TBrokerAsyncState& s, bool) { CancelDone(s, cancelled); });
}

void TAccountCMC::ModifyOrder(void* amendment) {
  auto* a = static_cast<TBrokerOrderAmendmentOrders*>(amendment);
  if (!a || !a->FExistingOrder || !a->FNewOrder || a->FNewOrder->FOrders.empty()) return;
  FBroker->RecordUsage(10);
  const TBrokerOrder& existing = *a->FExistingOrder;
  const TBrokerOrder& changed = *a->FNewOrder->FOrders.front();
  auto r = std::make_unique<TCMCModifyOrderRequest>(this, amendment);
  r->AccountNumber = AccountNumber;
  r->OrderTag = existing.FBrokerId;
  r->TradingPassword = a->FTradingPassword;
  r->Symbol = existing.SymbolsText();
  r->OldPrice = Fixed(existing.FLimitPrice);
  r->OldQuantity = existing.FirstLeg() ? existing.FirstLeg()->FQuantity : 0;
  r->NewPrice = Fixed(changed.FLimitPrice);
  r->NewQuantity = changed.FirstLeg() ? changed.FirstLeg()->FQuantity : 0;
  r->NewDuration = changed.FDuration;
  r->NewExpiryDate = changed.FExpiryDate;
  r->Note = Format("Modified via %s", HostTitle().c_str());
  Queue(
      "ModifyOrder", std::move(r), nullptr,
      [this](TBrokerAsyncState& s) {
        auto& q = static_cast<TCMCModifyOrderRequest&>(s);
        std::int32_t mode = -1;
        double date = 0;
        const double today = std::floor(Now());
        switch (q.NewDuration) {
          case bdDay: mode = 2; date = today; break;
          case bdGTC: mode = 1; date = today; break;
          case bdDate: mode = 0; date = q.NewExpiryDate; break;
          default: break;
        }
        Call(q, "CMCWSAmendOrder", false,
             [&](void* fn, char** reply, std::int32_t* length) {
               return OMBREL(CMCWSAmendOrder)(q.AccountNumber.c_str(), q.Symbol.c_str(), q.TradingPassword.c_str(),
                                              q.OldPrice, q.OldQuantity, q.NewPrice, q.NewQuantity, mode, date,
                                              q.OrderTag.c_str(), q.Note.c_str(), reply, length);
             },
             [&](const std::string& t) { q.LoadFromXML(t); });
      },
      [this, a](TBrokerAsyncState& s, bool) {
        auto& q = static_cast<TCMCModifyOrderRequest&>(s);
        TTraceFrame frame(*this, "OnModifyOrderReturned");
        if (!q.FError && a->FExistingOrder) {
          TBrokerOrder& o = *a->FExistingOrder;
          o.FLimitPrice = q.NewPrice / 10000.0;
          if (o.FirstLeg()) o.FirstLeg()->FQuantity = q.NewQuantity;
          o.FDuration = q.NewDuration;
          o.FExpiryDate = q.NewExpiryDate;
          FOrdersDS->DataChanged();
        }
        NotifyResult(q, 248);
      });
}

void TAccountCMC::SubmitQuoteRequest(TBrokerInstrument* instrument) {
  // The caller keeps the instrument; the request works on its own copy.
  if (!instrument) return;
  try {
    auto r = QuoteRequestFor(instrument);
    Queue(
        "QuoteRequest", std::move(r), nullptr,
        [this](TBrokerAsyncState& s) {
          auto& q = static_cast<TCMCQuoteRequest&>(s);
          const std::string symbol = q.FInstrument->FSymbol;
          Call(q, "CMCWSGetMarketInformation", true,
               [&](void* fn, char** reply, std::int32_t* length) {
                 return OMBREL(CMCWSGetMarketInformation)(symbol.c_str(), 1, reply, length);
               },
               [&](const std::string& t) { q.LoadFromXML(t); });
        },
        [this](TBrokerAsyncState& s, bool) {
          TTraceFrame frame(*this, "OnQuoteRequestReturned");
          NotifyResult(s, 245);
        });
  } catch (...) {
  }
}

void TAccountCMC::RebuildPortfolio() {
  BuildPortfolio([](const std::string& label) { return SameText(label, "Available Funds"); }, false);
}

}  // namespace mivo::broking
