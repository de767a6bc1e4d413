#pragma once
// What the test host tells the fake broker plug-in to answer.
#include <atomic>
#include <functional>
#include <string>

namespace mivo::test {

struct TFakeBrokerScript {
  // DoLogin on the pool thread: (previous message, cancel, out message) -> success.
  std::function<bool(const std::string&, bool&, std::string&)> DoLogin;
  // The balances reply; a text starting "error:" fails the request.
  std::function<std::string()> BalancesReply;
  std::atomic<int> LoginCalls{0};
  std::atomic<int> BrokerCalls{0};
  std::atomic<int> Initialized{0};
  std::atomic<int> Finalized{0};
};

}  // namespace mivo::test

extern "C" mivo::test::TFakeBrokerScript* FakeBrokerScript();
