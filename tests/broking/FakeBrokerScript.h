#pragma once
// What the test host tells the fake broker plug-in to answer.
#include <atomic>
#include <functional>
#include <map>
#include <string>

#include "broking/BrokerObjects.h"

namespace mivo::test {

struct TFakeBrokerScript {
  // DoLogin on the pool thread: (previous message, cancel, out message) -> success.
  std::function<bool(const std::string&, bool&, std::string&)> DoLogin;
  // The balances reply; a text starting "error:" fails the request.
  std::function<std::string()> BalancesReply;
  // The positions and the activity, filled on the pool thread.
  std::function<void(broking::TBrokerAccountPositionsRequest&)> PositionsReply;
  std::function<void(broking::TBrokerAccountActivityRequest&)> ActivityReply;
  std::atomic<int> LoginCalls{0};
  std::atomic<int> BrokerCalls{0};
  std::atomic<int> Initialized{0};
  std::atomic<int> Finalized{0};
  // What the broker offers.
  broking::TBCountrySet Countries = 0;
  broking::TBCountrySet SignupCountries = 0;
  std::map<int, broking::TBInstrumentTypeSet> Kinds;  // by country
  broking::TBOrderStrategySet Strategies = 0;          // in every supported country
  bool RequiresTradingPassword = false;
  bool Amendable = true;
  // The object name of the window that owned the last login dialog.
  std::string LoginOwner;
  // Symbols asked for by GetOrdersAndFills, in order.
  std::vector<std::string> OrdersAndFillsAsked;
};

}  // namespace mivo::test

extern "C" mivo::test::TFakeBrokerScript* FakeBrokerScript();
