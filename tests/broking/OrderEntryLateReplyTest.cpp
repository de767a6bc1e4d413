// The order entry form leaves its account when it is freed: a reply that
// arrives after the form closed reaches only the account's other observers.
// Built with AddressSanitizer over the form's code.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <thread>

#include "base/MainThreadDispatcher.h"
#include "broking/forms/OrderEntryForm.h"
#include "platform/Modules.h"
#include "platform/Secrets.h"
#include "tests/broking/FakeBrokerScript.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

using namespace mivo;
using namespace mivo::broking;

namespace {

using test::Until;

TEST(OrderEntryLateReply, AReplyAfterTheFormIsFreedReachesNoForm) {
  TMainThreadDispatcher::Instance().SetMainThread(std::this_thread::get_id());
  platform::TModuleHandle library = platform::LoadLibrary(FAKE_BROKER_PLUGIN);
  ASSERT_NE(library, nullptr) << platform::LastModuleError();
  auto* script = reinterpret_cast<test::TFakeBrokerScript* (*)()>(platform::GetProcAddress(library, "FakeBrokerScript"))();
  script->Countries = SetOf<TBCountrySet>({bcAU});
  script->Kinds = {{bcAU, SetOf<TBInstrumentTypeSet>({biStock})}};
  script->Strategies = SetOf<TBOrderStrategySet>({bsStock});
  script->Quotes["BHP"] = {"BHP Group Ltd", 45.12, 45.1, 45.15, 100, "AUD", "", ""};
  test::TempDir dir;
  TBrokerHostServices host;
  host.Secrets = platform::TSecretStore::Open(dir.Path() / "secrets");
  reinterpret_cast<TInitializeProc>(platform::GetProcAddress(library, "Initialize"))();
  auto instance = reinterpret_cast<TBrokerInstanceProc>(platform::GetProcAddress(library, "BrokerInstance"));
  std::unique_ptr<TBroker> broker(instance()->Create());
  broker->FLibraryHandle = library;
  broker->FManager = &host;
  {
    TBrokerAccount* account = broker->AddAccount(broker->CreateAccount());
    account->FName = "Main";
    account->FLoginState = 1;
    test::RecordingObserver other;
    account->Attach(&other);

    TBrokerCompositeOrder composite;
    composite.FOrders.push_back(std::make_unique<TBrokerOrder>(account));
    TBrokerOrder& order = *composite.FOrders.front();
    order.FStrategy = bsStock;
    order.FExchange = beASX;
    order.FCountry = bcAU;
    order.FPriceType = bpLimit;
    order.FLimitPrice = 45;
    order.FDuration = bdDay;
    order.SetActiveLegs(1);
    order.FirstLeg()->FAction = baBUY;
    order.FirstLeg()->FQuantity = 10;
    order.FirstLeg()->FInstrument->FSymbol = "BHP";

    auto form = std::make_unique<TGenericOrderEntry>();
    form->SetMode(0);
    form->SetAccounts({account});
    form->SetOrder(&composite);
    form->SelectAccount(account);
    test::OnNextModal([&](QDialog* d) {
      auto* f = static_cast<TGenericOrderEntry*>(d);
      ASSERT_TRUE(Until([&] { return f->OrderDetail1->IsLegQuoteValid(1); }));
      f->btnSubmit->click();
      d->reject();  // closed before the broker answers
    });
    form->exec();
    form.reset();
    EXPECT_EQ(account->Observers(), std::vector<IObserver*>{&other});
    // The broker's answer, then one more from nowhere.
    ASSERT_TRUE(Until([&] {
      for (const auto& c : other.calls)
        if (c.kind == 246) return true;
      return false;
    }));
    account->Notify(248, "<bas><error>0</error></bas><RecieptID>late</RecieptID>");
    EXPECT_EQ(other.calls.back().kind, 248);
    account->Detach(&other);
  }
  broker.reset();
  reinterpret_cast<TFinalizeProc>(platform::GetProcAddress(library, "Finalize"))();
  platform::FreeLibrary(library);
}

}  // namespace
