// A broker plug-in for the tests: answers as the test host scripts it and
// asks for the password in a small login dialog on the main thread.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "broking/BrokerClasses.h"
#include "core/MivoUtils.h"
#include "tests/broking/FakeBrokerScript.h"

using namespace mivo::broking;

namespace {

mivo::test::TFakeBrokerScript gScript;

class TFakeAccount : public TBrokerAccount {
public:
  using TBrokerAccount::TBrokerAccount;

  bool EnsureLoggedIn() override {
    FReady = 2;
    return true;
  }
  bool DoLogin(const std::string& previous, bool& cancel, std::string& message) override {
    ++gScript.LoginCalls;
    return gScript.DoLogin ? gScript.DoLogin(previous, cancel, message) : true;
  }
  void Authenticate() override {
    FPassword.clear();
    FLoginCancelled = false;
    QDialog dialog(QApplication::activeWindow());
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
  void Login(TPoolComplete) override {}
  void CancelOrder(TBrokerCompositeOrder*) override {}
  void GetActivity(void*) override {}
  void GetOrders(void*) override {}
  void GetOrdersAndFills(mivo::TSymbolRec*) override {}
  void GetPositions(void*) override {}
  void ModifyOrder(void*) override {}
  void SubmitQuoteRequest(TBrokerInstrument*) override {}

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
};

class TFakeBroker : public TBroker {
public:
  void GetBrokerId(std::string& id) override { id = "{5A1C0DE5-0000-4000-8000-FA4EB40C0001}"; }
  void GetBrokerName(std::string& name) override { name = "Fake Broker"; }
  std::unique_ptr<TBrokerAccount> CreateAccount() override { return std::make_unique<TFakeAccount>(this, ""); }
  TBCountrySet GetSupportedCountries() override { return SetOf<TBCountrySet>({bcAU, bcUS}); }
};

class TFakeBrokerClass : public TBrokerClass {
public:
  TBroker* Create() const override { return new TFakeBroker; }
};

}  // namespace

extern "C" {
__attribute__((visibility("default"))) void BrokerImplementationLibrary() {}
__attribute__((visibility("default"))) void Initialize() { ++gScript.Initialized; }
__attribute__((visibility("default"))) const TBrokerClass* BrokerInstance() {
  static const TFakeBrokerClass cls;
  return &cls;
}
__attribute__((visibility("default"))) void Finalize() { ++gScript.Finalized; }
__attribute__((visibility("default"))) void Version(const mivo::TVersion* caller) {
  if (caller) CheckBrokerLibraryVersion("Fake Library", *caller);
}
__attribute__((visibility("default"))) mivo::test::TFakeBrokerScript* FakeBrokerScript() { return &gScript; }
}
