#pragma once
// The fake broker loaded by the program's broker manager, one logged-in
// account, and the order entry form opened as the windows' Buy and Sell
// open it: through the frame's trade hook, answered while it is up.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include <functional>

#include "broking/BrokingConversions.h"
#include "broking/forms/OrderEntryForm.h"
#include "settings/BrokingIntegrationLink.h"
#include "shell/forms/MainCommands.h"
#include "tests/broking/ManagerFixture.h"
#include "tests/broking/OrderEntryProbes.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {

inline TTradeItem TradeItem(const std::string& symbol, const std::string& exchange, const std::string& kind,
                            int action, double quantity = 100, double price1 = 0) {
  TTradeItem i;
  i.Symbol.Symbol = symbol;
  i.Symbol.Exchange = exchange;
  i.Symbol.Instrument = kind;
  i.Symbol.Occurrence = 1;
  i.Symbol.Description = symbol;
  i.Quantity = quantity;
  i.Action = action;
  i.Price1 = price1;
  return i;
}

class OrderEntryFixture : public ManagerFixture {
protected:
  using TForm = broking::TGenericOrderEntry;
  void SetUp() override {
    ManagerFixture::SetUp();
    setenv("MIVO_DATA_DIR", data.Path().c_str(), 1);
    Copy("libFakeBroker.so");
    broking::InstallBrokerIntegration();
    SetBrokerIntegrationProgramFolder(data.Path().string() + "/");
    NeighbourServices().BrokerFactory = [this](const std::string&, const std::string& title) {
      auto m = std::make_unique<broking::TBrokerIntegrationManager>(AccountsFolder(), title, program.Path());
      m->Host().Secrets = platform::TSecretStore::Open(data.Path() / "secrets");
      return std::unique_ptr<IBrokerIntegrationManager>(std::move(m));
    };
    linked = broking::BrokingManager();
    ASSERT_NE(linked, nullptr);
    linked->InitialiseBrokers();
    ASSERT_EQ(linked->BrokerCount(), 1);
    broker = linked->Brokers()[0];
    script = Script(broker);
    script->Countries = broking::SetOf<broking::TBCountrySet>({broking::bcAU, broking::bcUS});
    const auto all = broking::SetOf<broking::TBInstrumentTypeSet>({broking::biStock, broking::biCFD, broking::biFutures, broking::biFX, broking::biOption, broking::biWarrant});
    script->Kinds = {{broking::bcUS, all}, {broking::bcAU, all}};
    script->Strategies = 0;
    for (int s = 1; s <= broking::bsCoveredCall; ++s) script->Strategies = static_cast<broking::TBOrderStrategySet>(script->Strategies | (1u << s));
    script->Quotes["BHP"] = {"BHP Group Ltd", 45.12, 45.1, 45.15, 1234567, "AUD", "cents", ""};
    script->Quotes["IBM"] = {"International Business Machines", 101.5, 101.4, 101.6, 9000, "USD", "", ""};
    for (const char* o : {"IBM C100", "IBM C110", "IBM P90", "IBM P100"})
      script->Quotes[o] = {std::string("Option ") + o, 2.5, 2.4, 2.6, 10, "USD", "", ""};
    account = NewAccount(broker, "Main");
    account->FLoginState = 1;
  }
  void TearDown() override {
    FreeBrokerIntegration();
    NeighbourServices().BrokerFactory = nullptr;
    SetBrokerIntegrationProgramFolder("");
    unsetenv("MIVO_DATA_DIR");
    ManagerFixture::TearDown();
  }

  // Runs `body` on the form the trade opens, then closes it; false when no
  // form came up.
  bool Trade(const TTradeItemArray& items, const std::function<void(TForm&)>& body) {
    return OnOrderEntry([&] { FrameCommandHooks().PlaceTrade(items); }, body);
  }
  bool Amend(broking::TBrokerOrder* order, int mode, const std::function<void(TForm&)>& body) {
    return OnOrderEntry(
        [&] {
          if (mode == 1) linked->ModifyOrderById(account->FId, order->FBrokerId);
          else linked->CancelOrderById(account->FId, order->FBrokerId);
        },
        body);
  }
  // An order the account holds, as the order grids list it.
  broking::TBrokerOrder* HeldOrder(const std::string& symbol) {
    auto o = std::make_unique<broking::TBrokerOrder>(account);
    o->FBrokerId = "ORD-7";
    o->FStrategy = o->FInitialStrategy = broking::bsStock;
    o->FExchange = broking::beASX;
    o->FCountry = broking::bcAU;
    o->FPriceType = broking::bpLimit;
    o->FLimitPrice = 44.5;
    o->FDuration = broking::bdGTC;
    o->SetActiveLegs(1);
    o->FirstLeg()->FAction = broking::baBUY;
    o->FirstLeg()->FQuantity = 300;
    o->FirstLeg()->FInstrument->FSymbol = symbol;
    o->FirstLeg()->FInstrument->FInstrumentType = broking::biStock;
    o->FirstLeg()->FInstrument->FExchange = broking::beASX;
    account->FOrders.push_back(std::move(o));
    return account->FOrders.back().get();
  }
  static std::string Info(TForm& f) { return OrderInfo(f); }
  template <class T> static T* Find(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static void TypeSymbol(QLineEdit* box, const QString& text) { mivo::test::TypeSymbol(box, text); }
  static void Picture(QWidget& w, const std::string& name) { KeepFormPicture(w, name); }

  broking::TBroker* broker = nullptr;
  broking::TBrokerAccount* account = nullptr;
  TFakeBrokerScript* script = nullptr;
};

}  // namespace mivo::test
