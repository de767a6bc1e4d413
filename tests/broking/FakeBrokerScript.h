#pragma once
// What the test host tells the fake broker plug-in to answer.
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "broking/BrokerClasses.h"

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
  // The order entry's view of the broker: by exchange the kinds and
  // strategies of the exchange's country.
  bool CanSelectMarket = true;
  broking::TBOrderPriceSet Prices = broking::SetOf<broking::TBOrderPriceSet>(
      {broking::bpMarket, broking::bpLimit, broking::bpStop, broking::bpStopLimit});
  broking::TBOrderPriceSet MultiLegPrices = broking::SetOf<broking::TBOrderPriceSet>(
      {broking::bpLimitDebit, broking::bpLimitCredit});
  broking::TBOrderActionSet Actions = broking::SetOf<broking::TBOrderActionSet>({broking::baBUY, broking::baSELL});
  broking::TBOrderActionSet OptionActions = broking::SetOf<broking::TBOrderActionSet>(
      {broking::baBTO, broking::baBTC, broking::baSTO, broking::baSTC});
  broking::TBOrderDurationSet Durations = broking::SetOf<broking::TBOrderDurationSet>(
      {broking::bdDay, broking::bdGTC, broking::bdDate});
  bool AllOrNone = false;
  // Set to 3 or 4: the strategy gives a composite of that kind with a second
  // order, one stock leg of this symbol, action and price type.
  int SecondOrderKind = 0;
  std::string SecondSymbol = "CBA";
  broking::TBOrderAction SecondAction = broking::baSELL;
  broking::TBOrderPrice SecondPrice = broking::bpLimit;
  double SecondLimit = 0;
  broking::TBOrderActionSet SecondaryActions = broking::SetOf<broking::TBOrderActionSet>(
      {broking::baBUY, broking::baSELL, broking::baSHRT, broking::baBTOC});
  broking::TBOrderPriceSet SecondaryPrices = broking::SetOf<broking::TBOrderPriceSet>(
      {broking::bpMarket, broking::bpLimit, broking::bpStop, broking::bpStopLimit});
  broking::TBOrderDurationSet SecondaryDurations = broking::SetOf<broking::TBOrderDurationSet>(
      {broking::bdDay, broking::bdGTC});
  // Login answers at once without logging in.
  bool LoginFailsAtOnce = false;
  // Unset: an order is supported when its strategy is offered.
  std::function<bool(broking::TBrokerOrder*)> OrderSupported;
  // The column count of each order-events grid view the host handed in.
  std::vector<int> EventsViewColumns;
  int InitialisedOrders = 0;
  // Fields an amendment may change; empty: only field 3 while Amendable.
  broking::TBOrderFieldSet AmendableFields;
  // Quotes by symbol; a symbol without one is answered with the error flag.
  struct TQuote {
    std::string Description;
    double Last = 0, Bid = 0, Ask = 0;
    long long Volume = 0;
    std::string Currency, Unit, Ops;
  };
  std::map<std::string, TQuote> Quotes;
  std::vector<std::string> QuotesAsked;  // symbol and leg number, "BHP/1"
  // Order replies: refused with the message when set, else accepted with the receipt.
  std::string Refusal;
  std::string ReceiptId = "R-1001";
  // What reached the broker.
  struct TSent {
    int Kind = 0;  // 246 order, 247 cancellation, 248 amendment
    int Strategy = 0, Price = 0, Duration = 0, Country = 0, Exchange = 0;
    double Limit = 0, Stop = 0;
    std::string Password;
    std::vector<std::string> Legs;  // "BUY 100 BHP"
    const void* Existing = nullptr;
    // The second order of a two-order composite: kind, legs, price type and prices.
    int CompositeKind = 0;
    std::vector<std::string> SecondLegs;
    int SecondPrice = 0, SecondDuration = 0, SecondCountry = 0;
    double SecondLimit = 0, SecondStop = 0;
  };
  std::vector<TSent> Sent;
  // The object name of the window that owned the last login dialog.
  std::string LoginOwner;
  // Symbols asked for by GetOrdersAndFills, in order.
  std::vector<std::string> OrdersAndFillsAsked;
};

}  // namespace mivo::test

extern "C" mivo::test::TFakeBrokerScript* FakeBrokerScript();
