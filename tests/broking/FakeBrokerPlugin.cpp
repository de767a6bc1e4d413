// A broker plug-in for the tests: answers as the test host scripts it and
// asks for the password in a small login dialog on the main thread. Built
// twice: FAKE_BROKER_SECOND gives a second broker with its own id and name.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "broking/BrokerClasses.h"
#include "broking/BrokerLibraryWindow.h"
#include "base/Formatting.h"
#include "broking/BrokingConversions.h"
#include "settings/BrokerGridView.h"
#include "core/MivoUtils.h"
#include "tests/broking/FakeBrokerScript.h"

using namespace mivo::broking;

#ifdef FAKE_BROKER_SECOND
#define FAKE_ID "{5A1C0DE5-0000-4000-8000-FA4EB40C0002}"
#define FAKE_NAME "Second Broker"
#define FAKE_RESOURCES ":/FakeBrokerTwo"
#define FAKE_USAGE 5
#else
#define FAKE_ID "{5A1C0DE5-0000-4000-8000-FA4EB40C0001}"
#define FAKE_NAME "Fake Broker"
#define FAKE_RESOURCES ":/FakeBroker"
#define FAKE_USAGE 4
#endif

namespace {

mivo::test::TFakeBrokerScript gScript;

// What the library lived through, for a test that starts the whole program.
void Log(const std::string& line) {
  if (const char* file = std::getenv("FAKE_BROKER_LOG")) {
    if (FILE* f = std::fopen(file, "a")) {
      std::fprintf(f, "%s: %s\n", FAKE_NAME, line.c_str());
      std::fclose(f);
    }
  }
}
TBrokerLibraryWindow gWindow;

class TFakeAccount : public TBrokerAccount {
public:
  using TBrokerAccount::TBrokerAccount;

  void ConfigureOrderEventsView(void* view) override {
    if (auto* grid = static_cast<mivo::IBrokerGridView*>(view)) gScript.EventsViewColumns.push_back(grid->ColumnCount());
  }

  bool EnsureLoggedIn() override {
    FReady = 2;
    return true;
  }
  bool ResetLoginState() override {
    FReady = 0;
    return true;
  }
  bool DoLogin(const std::string& previous, bool& cancel, std::string& message) override {
    ++gScript.LoginCalls;
    return gScript.DoLogin ? gScript.DoLogin(previous, cancel, message) : true;
  }
  void Authenticate() override {
    FPassword.clear();
    FLoginCancelled = false;
    QDialog dialog(gWindow.Owner());
    gScript.LoginOwner = dialog.parentWidget() ? dialog.parentWidget()->objectName().toStdString() : "";
    dialog.setObjectName("FakeLoginDialog");
    dialog.setWindowTitle(QString::fromStdString(FName));
    auto* layout = new QVBoxLayout(&dialog);
    auto* password = new QLineEdit(&dialog);
    password->setObjectName("Password");
    password->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(password);
    layout->addWidget(buttons);
    const std::shared_ptr<bool> alive = FAlive;
    const int result = dialog.exec();
    if (!*alive) return;  // the account went while the dialog was open
    if (result == QDialog::Accepted) FPassword = password->text().toStdString();
    else FLoginCancelled = true;
  }
  void Login(TPoolComplete completion) override {
    if (gScript.LoginFailsAtOnce) {
      QTimer::singleShot(0, [completion] {
        if (completion) completion(nullptr);
      });
      return;
    }
    QueueRequest(
        std::make_unique<TBrokerLoginRequest>(this, nullptr), nullptr, [](TBrokerAsyncState&, TPoolThread&) {},
        [completion](TBrokerAsyncState& s) {
          if (completion) completion(&s);
        });
  }
  bool IsOrderSupported(TBrokerOrder* order) override {
    if (gScript.OrderSupported) return gScript.OrderSupported(order);
    return order && InSet(FBroker->GetStrategiesByExchange(order->FExchange), order->FStrategy);
  }
  void CancelOrder(TBrokerCompositeOrder* composite) override { Send(247, composite, nullptr, ""); }
  void GetOrders(void*) override {}
  void ModifyOrder(void* amendment) override {
    auto* a = static_cast<TBrokerOrderAmendmentOrders*>(amendment);
    Send(248, a->FNewOrder.get(), a->FExistingOrder, a->FTradingPassword);
  }
  void SubmitOrderRequest(TBrokerCompositeOrder* composite) override {
    Send(246, composite, nullptr, composite ? composite->FText : "");
  }
  void SubmitQuoteRequest(TBrokerInstrument* instrument) override {
    if (!instrument) return;
    gScript.QuotesAsked.push_back(instrument->FSymbol + "/" + std::to_string(instrument->FTag));
    auto request = std::make_unique<TBrokerQuoteRequest>(this, nullptr);
    request->FInstrument->CopyFrom(*instrument);
    auto ops = std::make_shared<std::string>();
    QueueRequest(
        std::move(request), nullptr,
        [ops](TBrokerAsyncState& s, TPoolThread&) {
          auto& q = static_cast<TBrokerQuoteRequest&>(s);
          auto it = gScript.Quotes.find(q.FInstrument->FSymbol);
          if (it == gScript.Quotes.end()) return s.SetFailed("Unknown symbol");
          TBrokerInstrument& i = *q.FInstrument;
          i.FDescription = it->second.Description, i.FLast = it->second.Last, i.FBid = it->second.Bid;
          i.FAsk = it->second.Ask, i.FVolume = it->second.Volume, i.FCurrency = it->second.Currency;
          i.FCurrencyUnit = it->second.Unit;
          *ops = it->second.Ops;
        },
        [this, ops](TBrokerAsyncState& s) {
          std::string xml;
          s.GetResultXML(xml);
          if (!ops->empty()) xml += "<ops>" + *ops + "</ops>";
          Notify(245, xml);
        });
  }

  // Records what the broker was sent and answers it as the script says.
  void Send(int kind, TBrokerCompositeOrder* composite, TBrokerOrder* existing, const std::string& password);

  void GetOrdersAndFills(TBrokerSymbolInstance* instance) override {
    // The symbol instance is the account's from here on.
    std::unique_ptr<TBrokerSymbolInstance> owned(instance);
    if (!owned) return;
    gScript.OrdersAndFillsAsked.push_back(owned->FSymbol.Symbol);
    if (FBroker->FManager && FBroker->FManager->OnInstrumentOrdersAndFills) {
      std::vector<TBrokerOrder*> orders;
      for (const auto& o : FOrders)
        if (o->FirstLeg() && mivo::SameText(o->FirstLeg()->FInstrument->FSymbol, owned->FSymbol.Symbol))
          orders.push_back(o.get());
      FBroker->FManager->OnInstrumentOrdersAndFills(owned->FSymbol, orders);
    }
  }

  void GetBalances(void* context) override {
    QueueRequest(
        std::make_unique<TBrokerAccountBalancesRequest>(this, context), &FBalancesState,
        [](TBrokerAsyncState& s, TPoolThread&) {
          ++gScript.BrokerCalls;
          const std::string reply = gScript.BalancesReply ? gScript.BalancesReply() : "";
          if (reply.rfind("error:", 0) == 0) s.SetFailed(reply.substr(6));
        },
        [this](TBrokerAsyncState&) {
          FBalancesState.SetLoaded(true);
          Notify(241, FId);
        });
  }
  void GetPositions(void* context) override {
    QueueRequest(
        std::make_unique<TBrokerAccountPositionsRequest>(this, context), &FPositionsState,
        [](TBrokerAsyncState& s, TPoolThread&) {
          auto& r = static_cast<TBrokerAccountPositionsRequest&>(s);
          if (gScript.PositionsReply) gScript.PositionsReply(r);
          r.SortBySymbol();
        },
        [this](TBrokerAsyncState& s) {
          FPositions = std::move(static_cast<TBrokerAccountPositionsRequest&>(s).FPositions);
          FPositionsState.SetLoaded(true);
          FPositionsDS->DataChanged();
          Notify(242, FId);
        });
  }
  void GetActivity(void* context) override {
    QueueRequest(
        std::make_unique<TBrokerAccountActivityRequest>(this, context), &FActivityState,
        [](TBrokerAsyncState& s, TPoolThread&) {
          if (gScript.ActivityReply) gScript.ActivityReply(static_cast<TBrokerAccountActivityRequest&>(s));
        },
        [this](TBrokerAsyncState& s) {
          FActivities = std::move(static_cast<TBrokerAccountActivityRequest&>(s).FActivities);
          FActivityState.SetLoaded(true);
          FActivityDS->DataChanged();
          Notify(243, FId);
        });
  }
};

void TFakeAccount::Send(int kind, TBrokerCompositeOrder* composite, TBrokerOrder* existing,
                        const std::string& password) {
  mivo::test::TFakeBrokerScript::TSent sent;
  sent.Kind = kind;
  sent.Password = password;
  sent.Existing = existing;
  if (composite && !composite->FOrders.empty()) {
    const TBrokerOrder& o = *composite->FOrders.front();
    sent.Strategy = o.FStrategy, sent.Price = o.FPriceType, sent.Duration = o.FDuration;
    sent.Country = o.FCountry, sent.Exchange = o.FExchange, sent.Limit = o.FLimitPrice, sent.Stop = o.FStopPrice;
    for (int k = 1; k <= 4; ++k)
      if (TBrokerLeg* leg = o.Leg(k); leg && leg->FActive)
        sent.Legs.push_back(TBrokingOrderAction(leg->FAction).Code() + " " + std::to_string(leg->FQuantity) + " " +
                            leg->FInstrument->FSymbol);
  }
  if (composite) sent.CompositeKind = composite->FKind;
  if (composite && composite->FOrders.size() > 1) {
    const TBrokerOrder& o = *composite->FOrders[1];
    sent.SecondPrice = o.FPriceType, sent.SecondDuration = o.FDuration, sent.SecondCountry = o.FCountry;
    sent.SecondLimit = o.FLimitPrice, sent.SecondStop = o.FStopPrice;
    for (int k = 1; k <= 4; ++k)
      if (TBrokerLeg* leg = o.Leg(k); leg && leg->FActive)
        sent.SecondLegs.push_back(TBrokingOrderAction(leg->FAction).Code() + " " + std::to_string(leg->FQuantity) +
                                  " " + leg->FInstrument->FSymbol);
  }
  gScript.Sent.push_back(sent);
  std::unique_ptr<TBrokerAsyncState> request;
  if (kind == 246) request = std::make_unique<TBrokerPlaceOrderRequest>(this, nullptr);
  else if (kind == 247) request = std::make_unique<TBrokerAccountCancelOrderRequest>(this, nullptr);
  else request = std::make_unique<TBrokerAccountModifyOrderRequest>(this, nullptr);
  QueueRequest(
      std::move(request), nullptr,
      [kind](TBrokerAsyncState& s, TPoolThread&) {
        if (!gScript.Refusal.empty()) return s.SetFailed(gScript.Refusal);
        if (kind == 246) static_cast<TBrokerPlaceOrderRequest&>(s).FReceiptId = gScript.ReceiptId;
        else if (kind == 247) static_cast<TBrokerAccountCancelOrderRequest&>(s).FReceiptId = gScript.ReceiptId;
        else static_cast<TBrokerAccountModifyOrderRequest&>(s).FReceiptId = gScript.ReceiptId;
      },
      [this, kind](TBrokerAsyncState& s) {
        std::string xml;
        s.GetResultXML(xml);
        Notify(kind, xml);
      });
}

TBCountry CountryOf(TBExchange e) { return ExchangeCountry(e); }

class TFakeBroker : public TBroker {
public:
  TFakeBroker() {
    if (std::getenv("FAKE_BROKER_THROW")) throw EBrokerError("The fake broker could not start.");
    FResourceRoot = FAKE_RESOURCES;
    FLogo = Bitmap(102);
    Log("broker created");
  }
  ~TFakeBroker() override { Log("broker freed"); }
  std::int32_t GetBrokerIndex() override { return FAKE_USAGE - 3; }
  std::int32_t GetUsageActivityId() override { return FAKE_USAGE; }
  void GetBrokerId(std::string& id) override { id = FAKE_ID; }
  void GetBrokerName(std::string& name) override { name = FAKE_NAME; }
  std::unique_ptr<TBrokerAccount> CreateAccount() override { return std::make_unique<TFakeAccount>(this, ""); }
  TBCountrySet GetSupportedCountries() override {
    return gScript.Countries ? gScript.Countries : SetOf<TBCountrySet>({bcAU, bcUS});
  }
  TBCountrySet GetSignupCountries() override { return gScript.SignupCountries; }
  TBInstrumentTypeSet GetCountryInstrumentTypes(TBCountry c) override {
    auto it = gScript.Kinds.find(c);
    return it == gScript.Kinds.end() ? 0 : it->second;
  }
  bool RequiresTradingPassword() override { return gScript.RequiresTradingPassword; }
  TBOrderStrategySet GetStrategiesByCountry(TBCountry c) override {
    return InSet(GetSupportedCountries(), c) ? gScript.Strategies : 0;
  }
  TBOrderStrategySet FilterStrategiesByCountry(TBCountry c, TBOrderStrategySet s) override {
    return static_cast<TBOrderStrategySet>(GetStrategiesByCountry(c) & s);
  }
  TBOrderFieldSet GetOrderAmendableFields(TBrokerOrder*) override {
    if (!gScript.AmendableFields.Empty()) return gScript.AmendableFields;
    TBOrderFieldSet f;
    if (gScript.Amendable) f.Add(3);
    return f;
  }
  TBOrderFieldSet GetCompositeOrderAmendableFields(TBrokerCompositeOrder*) override {
    return gScript.AmendableFields;
  }
  bool CanSelectMarket() override { return gScript.CanSelectMarket; }
  TBExchange GetDefaultExchange(TBCountry c) override { return DefaultExchangeOfCountry(c); }
  TBExchangeSet GetCountryExchanges(TBCountry c) override {
    TBExchangeSet set;
    if (c == bcAU) set.Add(beASX);
    if (c == bcUS) set.Add(beNYSE), set.Add(beNASD), set.Add(beCBOE);
    return set;
  }
  TBInstrumentTypeSet GetExchangeInstrumentTypes(TBExchange e) override { return GetCountryInstrumentTypes(CountryOf(e)); }
  TBOrderStrategySet GetStrategiesByExchange(TBExchange e) override { return GetStrategiesByCountry(CountryOf(e)); }
  TBOrderActionSet ActionsFor(int strategy, TBInstrumentType leg) const {
    if (strategy == bsNone) return 0;
    return leg == biOption ? gScript.OptionActions : gScript.Actions;
  }
  TBOrderActionSet GetActionsByExchange(TBExchange, int strategy, TBInstrumentType leg) override {
    return ActionsFor(strategy, leg);
  }
  TBOrderActionSet GetActionsByCountry(TBCountry, int strategy, TBInstrumentType leg) override {
    return ActionsFor(strategy, leg);
  }
  TBOrderPriceSet PricesFor(int strategy) const { return strategy > bsWarrant ? gScript.MultiLegPrices : gScript.Prices; }
  TBOrderPriceSet GetPricesByExchange(TBExchange, int strategy, TBInstrumentType) override { return PricesFor(strategy); }
  TBOrderPriceSet GetPricesByCountry(TBCountry, int strategy, TBInstrumentType) override { return PricesFor(strategy); }
  TBOrderDurationSet GetDurationsByExchange(TBExchange, int, TBInstrumentType) override { return gScript.Durations; }
  TBOrderDurationSet GetDurationsByCountry(TBCountry, int, TBInstrumentType) override { return gScript.Durations; }
  TBOrderDurationSet GetDurationsForPriceType(TBCountry, int, TBInstrumentType, TBOrderPrice p) override {
    // A market order lasts the day.
    return p == bpMarket ? SetOf<TBOrderDurationSet>({bdDay}) : gScript.Durations;
  }
  bool GetAllOrNoneByExchange(TBExchange, int, TBInstrumentType) override { return gScript.AllOrNone; }
  bool GetAllOrNoneByCountry(TBCountry, int, TBInstrumentType) override { return gScript.AllOrNone; }
  bool GetAllOrNoneForPrice(TBCountry, int, TBInstrumentType, TBOrderPrice p) override {
    return gScript.AllOrNone && p != bpMarket;
  }
  TBOrderActionSet GetSecondaryActionsByExchange(TBExchange, int kind, TBInstrumentType) override {
    return kind == 3 || kind == 4 ? gScript.SecondaryActions : 0;
  }
  TBOrderPriceSet GetSecondaryPricesByExchange(TBExchange, int kind, TBInstrumentType) override {
    return kind == 3 || kind == 4 ? gScript.SecondaryPrices : 0;
  }
  TBOrderDurationSet GetSecondaryDurationsByExchange(TBExchange, int kind, TBInstrumentType) override {
    return kind == 3 || kind == 4 ? gScript.SecondaryDurations : 0;
  }
  void ApplyStrategy(TBrokerCompositeOrder* composite, int strategy, bool flag, TBCountry country) override {
    TBroker::ApplyStrategy(composite, strategy, flag, country);
    if (!composite || composite->FOrders.empty() || !gScript.SecondOrderKind) return;
    // A two-order composite: the first order as the strategy makes it, and a second one-leg stock order.
    composite->FKind = static_cast<std::uint8_t>(gScript.SecondOrderKind);
    if (composite->FOrders.size() > 1) return;
    const TBrokerOrder& first = *composite->FOrders.front();
    auto second = std::make_unique<TBrokerOrder>(first.FAccount);
    second->FStrategy = bsStock;
    second->FCountry = first.FCountry;
    second->FExchange = first.FExchange;
    second->FPriceType = gScript.SecondPrice;
    second->FLimitPrice = gScript.SecondLimit;
    second->FDuration = bdDay;
    second->SetActiveLegs(1);
    TBrokerLeg* leg = second->FirstLeg();
    leg->FAction = gScript.SecondAction;
    leg->FQuantity = 50;
    leg->FInstrument->FSymbol = gScript.SecondSymbol;
    leg->FInstrument->FInstrumentType = biStock;
    leg->FInstrument->FExchange = first.FExchange;
    composite->FOrders.push_back(std::move(second));
  }
  void InitialiseNewOrder(TBrokerCompositeOrder* composite) override {
    // A fresh order reshapes to the lowest strategy offered in its market.
    if (!composite || composite->FOrders.empty()) return;
    ++gScript.InitialisedOrders;
    TBrokerOrder& o = *composite->FOrders.front();
    const TBOrderStrategySet offered = GetStrategiesByExchange(o.FExchange);
    for (int s = 1; s <= bsCoveredCall; ++s)
      if (InSet(offered, s)) {
        mivo::broking::ApplyStrategy(composite, s);
        return;
      }
  }
};

class TFakeBrokerClass : public TBrokerClass {
public:
  TBroker* Create() const override { return new TFakeBroker; }
};

}  // namespace

extern "C" {
__attribute__((visibility("default"))) void BrokerImplementationLibrary() {}
__attribute__((visibility("default"))) void Initialize() {
  ++gScript.Initialized;
  gWindow.Initialize();
  Log("Initialize");
}
__attribute__((visibility("default"))) const TBrokerClass* BrokerInstance() {
  static const TFakeBrokerClass cls;
  return &cls;
}
__attribute__((visibility("default"))) void Finalize() {
  ++gScript.Finalized;
  gWindow.Finalize();
  Log("Finalize");
}
__attribute__((visibility("default"))) void Version(const mivo::TVersion* caller) {
  if (caller) CheckBrokerLibraryVersion("Fake Library", *caller);
}
__attribute__((visibility("default"))) mivo::test::TFakeBrokerScript* FakeBrokerScript() { return &gScript; }
}
