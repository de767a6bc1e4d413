// A broker plug-in for the tests: answers as the test host scripts it and
// asks for the password in a small login dialog on the main thread. Built
// twice: FAKE_BROKER_SECOND gives a second broker with its own id and name.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "broking/BrokerClasses.h"
#include "broking/BrokerLibraryWindow.h"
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
    QueueRequest(
        std::make_unique<TBrokerLoginRequest>(this, nullptr), nullptr, [](TBrokerAsyncState&, TPoolThread&) {},
        [completion](TBrokerAsyncState& s) {
          if (completion) completion(&s);
        });
  }
  void CancelOrder(TBrokerCompositeOrder*) override {}
  void GetOrders(void*) override {}
  void ModifyOrder(void*) override {}
  void SubmitQuoteRequest(TBrokerInstrument*) override {}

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
    TBOrderFieldSet f;
    if (gScript.Amendable) f.Add(3);
    return f;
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
