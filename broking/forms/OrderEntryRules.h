#pragma once
// The rules of the order entry form that need no window: the order kinds,
// the price captions, when an order may be submitted, and the reading of the
// accounts' quote and order replies.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "broking/BrokerObjects.h"

namespace mivo::broking {

inline constexpr const char* kModeCaptions[3] = {"Order Entry", "Order Amendment", "Order Cancellation"};

// One order kind: what the kind toolbar or the strategies menu switches to.
struct TOrderKind {
  const char* Action;  // acStock ...
  const char* Caption;
  const char* Title;
  TBInstrumentType Type;
  int Strategy;
  int Legs;
  std::array<TBInstrumentType, 4> LegTypes;
};
// Strategies 1-13; nullptr for any other number.
const TOrderKind* KindOfStrategy(int strategy);
// The action that shows a strategy, or of an instrument kind.
const char* StrategyActionName(int strategy);
const char* InstrumentActionName(int type);

// The price captions and boxes of a price type.
struct TPriceLayout {
  const char* Price1Caption;
  const char* Price2Caption;
  bool Price1Enabled;
  bool Price2Enabled;
  bool Price1FromAsk;  // the box shows leg 1's ask
};
TPriceLayout PriceLayoutOf(TBOrderPrice price);
bool NeedsPrice1(TBOrderPrice price);
bool NeedsPrice2(TBOrderPrice price);
bool TakesAskAsPrice(TBOrderPrice price);  // market-like types fill price 1 from leg 1's ask

// Amendable field numbers of the first order's controls (the second's are +18).
namespace field {
inline constexpr int LegAction(int leg) { return (leg - 1) * 3; }
inline constexpr int LegSymbol(int leg) { return (leg - 1) * 3 + 1; }
inline constexpr int LegQuantity(int leg) { return (leg - 1) * 3 + 2; }
inline constexpr int PriceType = 12, Price1 = 13, Price2 = 14, Duration = 15, AllOrNone = 17, SecondOrder = 18;
inline constexpr int Last = 36;
}  // namespace field

// What Submit depends on.
struct TSubmitState {
  struct TLegInput {
    TBOrderAction Action = baNone;
    std::string Symbol, Quantity;
    bool QuoteValid = false;
  };
  bool AccountSelected = false;
  bool HasOrder = false;
  int Mode = 0;
  std::vector<TLegInput> Legs;  // the legs the frame shows
  TBOrderPrice Price = bpNone;
  std::string Price1, Price2;
  // The second order of a two-order composite, checked like the first.
  struct TOrderInput {
    std::vector<TLegInput> Legs;
    TBOrderPrice Price = bpNone;
    std::string Price1, Price2;
  };
  std::optional<TOrderInput> Second;
  bool PasswordEnabled = false;
  std::string Password;
  int Strategy = 0;
  bool BrokerRequiresPassword = false;
  std::string StoredPassword;
};
bool CanSubmit(const TSubmitState& s);

// The price reader of the form: 0 for an empty text or "NAN", nullopt for a
// text that is no number.
std::optional<double> ReadPriceText(const std::string& text);

// A quote reply (notification 245).
struct TQuoteReply {
  int Leg = 0;
  std::string Description, Currency, Currency2;
  double Last = 0, Bid = 0, Ask = 0;
  std::int64_t Volume = 0;
  bool HasPrices = false;  // an "ops" list arrived
  TBOrderPriceSet Prices = 0;
  bool Failed = false;
};
TQuoteReply ReadQuoteReply(const std::string& xml);

// An order, amendment or cancellation reply (246, 248, 247) and the text
// the form shows for it: accepted in green, failed in red.
struct TOrderReply {
  bool Failed = false;
  std::string Message, ReceiptId;
};
TOrderReply ReadOrderReply(const std::string& xml);
std::string ReplyText(int code, const TOrderReply& reply, const std::string& brokerName);

// The markets' default exchanges for a quote: Australia ASX, United States NYSE.
TBExchange QuoteExchangeOf(TBCountry country);

}  // namespace mivo::broking
