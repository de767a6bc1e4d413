// The status thread walks the brokers and their accounts while the main
// thread reloads them; run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/MainThreadDispatcher.h"
#include "broking/BrokerSessions.h"

using namespace mivo::broking;
using namespace std::chrono_literals;

namespace {

class TTestAccount : public TBrokerAccount {
public:
  using TBrokerAccount::TBrokerAccount;
  void Login(TPoolComplete) override {}
  void CancelOrder(TBrokerCompositeOrder*) override {}
  void GetActivity(void*) override {}
  void GetBalances(void*) override {}
  void GetOrders(void*) override {}
  void GetOrdersAndFills(TBrokerSymbolInstance* i) override { delete i; }
  void GetPositions(void*) override {}
  void ModifyOrder(void*) override {}
  void Authenticate() override {}
  void SubmitQuoteRequest(TBrokerInstrument*) override {}
};

class TTestBroker : public TBroker {
public:
  std::unique_ptr<TBrokerAccount> CreateAccount() override { return std::make_unique<TTestAccount>(this, "t"); }
};

}  // namespace

TEST(BrokerSessions, TheStatusThreadNeverVisitsABrokerBeingFreed) {
  mivo::TMainThreadDispatcher::Instance().SetMainThread(std::this_thread::get_id());
  TBrokerSessions sessions;
  sessions.Start(1);
  const auto end = std::chrono::steady_clock::now() + 400ms;
  int reloads = 0;
  while (std::chrono::steady_clock::now() < end || reloads < 5) {
    // A reload: brokers and accounts made, used and freed under the lock.
    sessions.Locked([](std::vector<TBroker*>& list) {
      for (int b = 0; b < 2; ++b) {
        auto* broker = new TTestBroker;
        for (int a = 0; a < 3; ++a) {
          TBrokerAccount* x = broker->AddAccount(broker->CreateAccount());
          x->FLoginState = 2;
          x->FCancelledTick = TickCount() - 5000;
        }
        list.push_back(broker);
      }
    });
    sessions.AccountTimeoutCheck();
    std::this_thread::sleep_for(2ms);
    sessions.Locked([](std::vector<TBroker*>& list) {
      for (TBroker* b : list) delete b;
      list.clear();
    });
    ++reloads;
  }
  sessions.Stop();
  EXPECT_FALSE(sessions.Running());
}

TEST(BrokerSessions, ACancelledLoginReturnsToLoggedOutAfterASecond) {
  mivo::TMainThreadDispatcher::Instance().SetMainThread(std::this_thread::get_id());
  TBrokerSessions sessions;
  std::uint32_t now = 0xFFFFFF00u;  // about to wrap
  sessions.Ticks = [&] { return now; };
  auto* broker = new TTestBroker;
  TBrokerAccount* a = broker->AddAccount(broker->CreateAccount());
  sessions.Locked([&](std::vector<TBroker*>& list) { list.push_back(broker); });
  a->FLoginState = 2;
  a->FCancelledTick = now;
  now += 1000;
  sessions.CancelledPass();
  EXPECT_EQ(a->FLoginState, 2);  // not more than 1000 ms yet
  now += 1;
  sessions.CancelledPass();
  EXPECT_EQ(a->FLoginState, 0);
  sessions.Locked([](std::vector<TBroker*>& list) {
    for (TBroker* b : list) delete b;
    list.clear();
  });
}
