#include "broking/forms/OrderEntryRules.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "base/Formatting.h"

namespace mivo::broking {

namespace {

constexpr TBInstrumentType S = biStock, O = biOption, N = biNone;
const TOrderKind kKinds[] = {
    {"acStock", "Stock", "Stock Order Form", biStock, 1, 1, {S, N, N, N}},
    {"acOptions", "Options", "Option Order Form", biOption, 2, 1, {O, N, N, N}},
    {"acCFD", "CFD", "CFD Order Form", biCFD, 3, 1, {biCFD, N, N, N}},
    {"acFutures", "Futures", "Futures Order Form", biFutures, 4, 1, {biFutures, N, N, N}},
    {"acFX", "FX", "FX Order Form", biFX, 5, 1, {biFX, N, N, N}},
    {"acWarrant", "Warrant", "Warrant Order Form", biWarrant, 6, 1, {biWarrant, N, N, N}},
    {"acSpreads", "Spreads", "Spread Order Form", biNone, 7, 2, {O, O, N, N}},
    {"acCombo", "Combo", "Combo Order Form", biNone, 8, 2, {O, O, N, N}},
    {"acStraddle", "Straddle", "Straddle Order Form", biNone, 9, 2, {O, O, N, N}},
    {"acButterfly", "Butterfly", "Butterfly Order Form", biNone, 10, 3, {O, O, O, N}},
    {"acCollar", "Collar", "Collar Order Form", biNone, 11, 3, {S, O, O, N}},
    {"acCondor", "Condor", "Condor Order Form", biNone, 12, 4, {O, O, O, O}},
    {"acCoveredCall", "Covered Call", "Covered Call Order Form", biNone, 13, 2, {S, O, N, N}},
};

std::string Unescape(std::string s) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities)
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + std::string(to).size()))
      s.replace(at, std::string(from).size(), to);
  return s;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// The element whose start tag opens at At, when only text stands between it
// and its own end tag: its name, its text and the position after it. Scanned
// by hand: a pattern matcher recurses once a character and a long reply
// would run it out of stack.
bool ElementAt(std::string_view xml, std::size_t At, std::string_view& Name, std::string_view& Text,
               std::size_t& End) {
  std::size_t k = At + 1;
  if (k >= xml.size() || !IsNameStart(xml[k])) return false;
  while (k < xml.size() && IsNameChar(xml[k])) ++k;
  Name = xml.substr(At + 1, k - At - 1);
  if (k < xml.size() && IsSpace(xml[k])) k = xml.find('>', k);  // past the attributes
  if (k >= xml.size() || xml[k] != '>') return false;
  const std::size_t close = xml.find('<', k + 1);
  if (close == std::string_view::npos) return false;
  Text = xml.substr(k + 1, close - k - 1);
  std::string_view rest = xml.substr(close);
  if (!rest.starts_with("</") || !rest.substr(2).starts_with(Name)) return false;
  std::size_t e = close + 2 + Name.size();
  while (e < xml.size() && IsSpace(xml[e])) ++e;
  if (e >= xml.size() || xml[e] != '>') return false;
  End = e + 1;
  return true;
}

// Each element with text content, in document order, whitespace normalised;
// names in lower case.
template <class F> void EachElement(const std::string& xml, F f) {
  std::size_t at = xml.find('<');
  while (at != std::string::npos) {
    std::string_view name, content;
    std::size_t end = 0;
    if (!ElementAt(xml, at, name, content, end)) {
      at = xml.find('<', at + 1);
      continue;
    }
    at = xml.find('<', end);
    std::string text = Unescape(std::string(content));
    std::string normal;
    bool space = false;
    for (char c : text) {
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        space = !normal.empty();
        continue;
      }
      if (space) normal += ' ';
      space = false;
      normal += c;
    }
    f(LowerCase(name), normal);
  }
}

double Decimal4(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return 0;
  return std::round(v * 10000.0) / 10000.0;
}

}  // namespace

const TOrderKind* KindOfStrategy(int strategy) {
  for (const TOrderKind& k : kKinds)
    if (k.Strategy == strategy) return &k;
  return nullptr;
}

const char* StrategyActionName(int strategy) {
  const TOrderKind* k = KindOfStrategy(strategy);
  return k ? k->Action : "";
}

const char* InstrumentActionName(int type) {
  for (const TOrderKind& k : kKinds)
    if (k.Strategy <= 6 && k.Type == type) return k.Action;
  return "";
}

TPriceLayout PriceLayoutOf(TBOrderPrice price) {
  switch (price) {
    case bpMarket:
    case bpMarketOnClose:
    case bpFillOrKill: return {"Market $:", "", false, false, true};
    case bpLimit: return {"Limit $:", "", true, false, false};
    case bpStop: return {"", "Stop $:", false, true, false};
    case bpStopLimit: return {"Limit $:", "Stop $:", true, true, false};
    case bpLimitDebit: return {"Limit/Debit $:", "", true, false, false};
    case bpLimitCredit: return {"Limit/Credit $:", "", true, false, false};
    case bpMarketToLimit: return {"Market $:", "Limit $:", false, true, true};
    default: return {"", "", false, false, false};
  }
}

bool NeedsPrice1(TBOrderPrice p) {
  return p == bpLimit || p == bpStopLimit || p == bpLimitDebit || p == bpLimitCredit || p == bpFillOrKill ||
         p == bpMarketToLimit;
}
bool NeedsPrice2(TBOrderPrice p) { return p == bpStop || p == bpStopLimit || p == bpMarketToLimit; }
bool TakesAskAsPrice(TBOrderPrice p) {
  return p == bpMarket || p == bpMarketOnClose || p == bpFillOrKill || p == bpMarketToLimit;
}

bool CanSubmit(const TSubmitState& s) {
  if (!s.AccountSelected || !s.HasOrder) return false;
  if (s.Mode == 2) return true;
  auto filled = [](const std::string& t) { return !Trim(t).empty() && Trim(t) != "0"; };
  auto complete = [&](const std::vector<TSubmitState::TLegInput>& legs, TBOrderPrice price, const std::string& price1,
                      const std::string& price2) {
    if (legs.empty()) return false;
    for (const auto& leg : legs)
      if (leg.Action == baNone || Trim(leg.Symbol).empty() || !filled(leg.Quantity) || !leg.QuoteValid) return false;
    if (NeedsPrice1(price) && !filled(price1)) return false;
    return !(NeedsPrice2(price) && !filled(price2));
  };
  if (!complete(s.Legs, s.Price, s.Price1, s.Price2)) return false;
  if (s.Second && !complete(s.Second->Legs, s.Second->Price, s.Second->Price1, s.Second->Price2)) return false;
  if (s.PasswordEnabled) {
    if (Trim(s.Password).empty() || s.Strategy == 0) return false;
    if (!s.BrokerRequiresPassword && !Trim(s.StoredPassword).empty() && !SameText(s.Password, s.StoredPassword))
      return false;
  }
  return true;
}

std::optional<double> ReadPriceText(const std::string& text) {
  const std::string t = Trim(text);
  if (t.empty() || SameText(t, "NAN")) return 0.0;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || *end != '\0') return std::nullopt;
  return v;
}

TQuoteReply ReadQuoteReply(const std::string& xml) {
  TQuoteReply r;
  EachElement(xml, [&r](const std::string& name, const std::string& text) {
    if (name == "tag") r.Leg = std::atoi(text.c_str());
    else if (name == "desc") r.Description = text;
    else if (name == "last") r.Last = Decimal4(text);
    else if (name == "bid") r.Bid = Decimal4(text);
    else if (name == "ask") r.Ask = Decimal4(text);
    else if (name == "volume") {
      char* end = nullptr;
      const long long v = std::strtoll(text.c_str(), &end, 10);
      r.Volume = (end == text.c_str() || *end) ? 0 : v;
    } else if (name == "currency") r.Currency = text;
    else if (name == "cu") r.Currency2 = text;
    else if (name == "ops") {
      r.HasPrices = true;
      r.Prices = PriceSetFromText(text);
    } else if (name == "error") r.Failed = text == "1";
  });
  return r;
}

TOrderReply ReadOrderReply(const std::string& xml) {
  TOrderReply r;
  EachElement(xml, [&r](const std::string& name, const std::string& text) {
    if (name == "error") r.Failed = text == "1";
    else if (name == "errormsg") r.Message = text;
    else if (name == "recieptid") r.ReceiptId = text;
  });
  return r;
}

std::string ReplyText(int code, const TOrderReply& r, const std::string& broker) {
  const char* b = broker.c_str();
  switch (code) {
    case 246:
      return r.Failed ? Format("An error occurred placing the order.  The following message was returned by %s: \"%s\".",
                               b, r.Message.c_str())
                      : Format("Your order was accepted by %s.  Your receipt number is %s.", b, r.ReceiptId.c_str());
    case 248:
      return r.Failed ? Format("An error occurred amending the order.  The following message was returned by %s: \"%s\".",
                               b, r.Message.c_str())
                      : Format("Your order was amended.  The receipt number reported by %s is %s.", b,
                               r.ReceiptId.c_str());
    case 247:
      return r.Failed
                 ? Format("An error occurred cancelling the order.  The following message was returned by %s: \"%s\".",
                          b, r.Message.c_str())
                 : Format("Your order cancellation request was accepted.  The receipt number reported by %s is %s.", b,
                          r.ReceiptId.c_str());
    default: return "";
  }
}

TBExchange QuoteExchangeOf(TBCountry country) {
  if (country == bcAU) return beASX;
  if (country == bcUS) return beNYSE;
  return beNone;
}

}  // namespace mivo::broking
