#include "plugins/shim/OXShimImplementation.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "base/Formatting.h"
#include "base/TextCodec.h"
#include "plugins/shim/SoapTransport.h"

#pragma GCC visibility push(default)
#include "plugins/shim/TolvaneExports.h"
#pragma GCC visibility pop

namespace mivo::shim {

namespace {

bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    if (c >= 0x80) {
      if (c >= 0xC2 && c <= 0xDF) n = 1;
      else if (c >= 0xE0 && c <= 0xEF) n = 2;
      else if (c >= 0xF0 && c <= 0xF4) n = 3;
      else return false;
      if (i + n >= s.size()) return false;
      for (std::size_t k = 1; k <= n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n + 1;
  }
  return true;
}

// The buffers handed out and not yet freed, so that a stray pointer given to
// WSFreeMemory is refused rather than freed.
std::mutex gBuffersLock;
std::unordered_set<void*>& Buffers() {
  static std::unordered_set<void*> buffers;
  return buffers;
}

void CopyToReply(const std::string& text, char** reply, std::int32_t* replyLength) {
  const std::size_t size = text.size() + 1;
  auto* buffer = static_cast<char*>(std::calloc(size, 1));
  if (!buffer) throw std::bad_alloc();
  std::memcpy(buffer, text.data(), text.size());
  {
    std::lock_guard g(gBuffersLock);
    Buffers().insert(buffer);
  }
  *reply = buffer;
  *replyLength = static_cast<std::int32_t>(size);
}

// The caller's incoming pointer is the caller's: it is overwritten, never
// freed here, so an uninitialised pointer cannot be freed by mistake.
void CopyErrorToReply(const std::string& text, char** reply, std::int32_t* replyLength) noexcept {
  try {
    CopyToReply(text, reply, replyLength);
  } catch (...) {
    *reply = nullptr;
    *replyLength = 0;
  }
}

// Every export in one frame: failures become False with their message in
// the reply; nothing escapes the C interface. `secret` (the password) is
// masked in any message that would repeat it.
template <typename TWork>
TWSBool Frame(char** reply, std::int32_t* replyLength, TWork&& work, const std::string& secret = std::string()) noexcept {
  if (!reply || !replyLength) return 0;
  std::string message;
  try {
    const std::optional<std::string> text = work();
    if (!text) return 0;
    CopyToReply(*text, reply, replyLength);
    return 1;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "The broker call failed.";
  }
  if (message.empty()) message = "The broker call failed.";
  if (secret.size() >= 4)
    for (std::size_t at = message.find(secret); at != std::string::npos; at = message.find(secret, at + 4))
      message.replace(at, secret.size(), "****");
  CopyErrorToReply(message, reply, replyLength);
  return 0;
}

}  // namespace

std::string ArgText(const char* text, bool trim) {
  if (!text) return std::string();
  std::string_view s(text);
  if (trim) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  }
  return IsUtf8(s) ? std::string(s) : Cp1252ToUtf8(s);
}

std::string FormatServiceDate(TDateTime date) {
  int y = 0, m = 0, d = 0;
  if (!std::isfinite(date) || !DateTimeInRange(date)) date = Today();
  DecodeDate(date, y, m, d);
  return Format("%.4d-%.2d-%.2dT00:00:00.0000000-06:00", y, m, d);
}

TShimRequest::TShimRequest(std::string_view operation) : op_(&Operation(operation)) {
  values_.resize(op_->Params.size());
  for (std::size_t i = 0; i < values_.size(); ++i) {
    const TShimKind k = op_->Params[i].Kind;
    if (k == fkBoolean) values_[i].Text = "false";
    else if (k != fkText && k != fkList) values_[i].Text = "0";
  }
}

TShimValue& TShimRequest::Slot(std::string_view field, TShimKind kind) {
  for (std::size_t i = 0; i < op_->Params.size(); ++i)
    if (op_->Params[i].Name == field) {
      const TShimField& f = op_->Params[i];
      const bool fits = f.Kind == kind || (kind == fkInt64 && (f.Kind == fkInt16 || f.Kind == fkInt32)) ||
                        (kind == fkList && f.Kind == fkList);
      if (!fits) throw EShimError("The field " + f.Name + " of " + op_->Name + " is not of that kind.");
      values_[i].Assigned = true;
      return values_[i];
    }
  throw EShimError(op_->Name + " has no field " + std::string(field) + ".");
}

TShimRequest& TShimRequest::Text(std::string_view field, std::string value) {
  Slot(field, fkText).Text = std::move(value);
  return *this;
}

TShimRequest& TShimRequest::Integer(std::string_view field, std::int64_t value) {
  Slot(field, fkInt64).Text = std::to_string(value);
  return *this;
}

TShimRequest& TShimRequest::Double(std::string_view field, double value) {
  Slot(field, fkDouble).Text = WireDouble(value);
  return *this;
}

TShimRequest& TShimRequest::Boolean(std::string_view field, bool value) {
  Slot(field, fkBoolean).Text = value ? "true" : "false";
  return *this;
}

TShimRequest& TShimRequest::TextList(std::string_view field, std::vector<std::string> items) {
  TShimValue& v = Slot(field, fkList);
  v.Items.clear();
  for (auto& s : items) {
    TShimValue item;
    item.Assigned = true;
    item.Text = std::move(s);
    v.Items.push_back(std::move(item));
  }
  return *this;
}

TShimRequest& TShimRequest::DoubleList(std::string_view field, const std::vector<double>& items) {
  TShimValue& v = Slot(field, fkList);
  v.Items.clear();
  for (double d : items) {
    TShimValue item;
    item.Assigned = true;
    item.Text = WireDouble(d);
    v.Items.push_back(std::move(item));
  }
  return *this;
}

std::string TShimRequest::BodyXml(const std::string& serviceNamespace) const {
  std::string out = "<" + op_->Name + " xmlns=\"";
  AppendEscaped(out, serviceNamespace);
  out += "\">";
  for (std::size_t i = 0; i < op_->Params.size(); ++i) {
    const TShimField& f = op_->Params[i];
    const TShimValue& v = values_[i];
    if ((f.Kind == fkText || f.Kind == fkList) && !v.Assigned) continue;
    out += "<" + f.Name + ">";
    if (f.Kind == fkList) {
      const char* item = f.ItemKind == fkDouble ? "double" : "string";
      for (const auto& entry : v.Items) {
        out += std::string("<") + item + ">";
        AppendEscaped(out, entry.Text);
        out += std::string("</") + item + ">";
      }
    } else {
      AppendEscaped(out, v.Text);
    }
    out += "</" + f.Name + ">";
  }
  out += "</" + op_->Name + ">";
  return out;
}

std::optional<std::string> TShimRequest::Call() const {
  const TShimEndpoint endpoint = ServiceEndpoint(op_->Service);
  const TSoapReply reply = SoapCall(endpoint, op_->Name, SoapEnvelope(BodyXml(endpoint.Namespace)));
  const std::string responseName = op_->Name + "Response";
  pugi::xml_node response;
  for (pugi::xml_node c = reply.Body.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (LocalName(c.name()) != responseName)
      throw EShimError("The broker's service answered " + std::string(LocalName(c.name())) + " where " + responseName +
                       " was expected.");
    response = c;
    break;
  }
  if (!response) return std::nullopt;  // no response record at all
  if (op_->Service == osOrder)
    return RemotableToXML(*ReadRecord(response, ResponseType(*op_)), endpoint.Namespace);

  pugi::xml_node result;
  for (pugi::xml_node c = response.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && LocalName(c.name()) == op_->Name + "Result") {
      result = c;
      break;
    }
  switch (op_->Result) {
    case skText: {
      std::string text;
      for (pugi::xml_node c = result.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += c.value();
      return text;
    }
    case skList: {
      const TShimRecordType& type = RecordType(op_->ResultType);
      std::string joined;
      for (pugi::xml_node c = result.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) joined += RemotableToXML(*ReadRecord(c, type), endpoint.Namespace);
      return joined;
    }
    case skRecord:
      break;
  }
  if (!result) return std::nullopt;
  for (pugi::xml_attribute a = result.first_attribute(); a; a = a.next_attribute())
    if (LocalName(a.name()) == "nil" && std::string_view(a.value()) == "true") return std::nullopt;
  return RemotableToXML(*ReadRecord(result, RecordType(op_->ResultType)), endpoint.Namespace);
}

}  // namespace mivo::shim

using mivo::shim::ArgText;
using mivo::shim::FormatServiceDate;
using mivo::shim::TShimRequest;

namespace {

// Account calls that take only the session.
TWSBool SessionCall(const char* operation, const char* SessionID, char** Reply, int32_t* ReplyLength) {
  return mivo::shim::Frame(Reply, ReplyLength,
                           [&] { return TShimRequest(operation).Text("sSessionID", ArgText(SessionID, true)).Call(); });
}

TWSBool CancelCall(const char* operation, const char* idField, const char* SessionID, int32_t id, char** Reply,
                   int32_t* ReplyLength) {
  return mivo::shim::Frame(Reply, ReplyLength, [&] {
    return TShimRequest(operation).Text("sSessionID", ArgText(SessionID, false)).Integer(idField, id).Call();
  });
}

std::optional<std::string> PlaceOrder(const char* operation, const char* SessionID, const char* Symbol,
                                      const char* Action, double Quantity, const char* TIF, TWSBool AllOrNone,
                                      const char* OrderType, double LimitPrice, double StopPrice) {
  return TShimRequest(operation)
      .Text("sSessionID", ArgText(SessionID, false))
      .Text("sSymbol", ArgText(Symbol, false))
      .Text("sAction", ArgText(Action, false))
      .Double("dQty", Quantity)
      .Text("sTIF", ArgText(TIF, false))
      .Boolean("bAON", AllOrNone != 0)
      .Text("sOrderType", ArgText(OrderType, false))
      .Double("dLimitPrice", LimitPrice)
      .Double("dStopPrice", StopPrice)
      .Call();
}

}  // namespace

extern "C" {

TWSBool OXWSGetOxSessionWithSource(const char* UserName, const char* Password, const char* SessionID,
                                   const char* Source, char** Reply, int32_t* ReplyLength) {
  const std::string password = ArgText(Password, true);
  return mivo::shim::Frame(
      Reply, ReplyLength,
      [&] {
        return TShimRequest("GetOxSessionWithSource")
            .Text("sUserName", ArgText(UserName, true))
            .Text("sPassword", password)
            .Text("sSessionID", ArgText(SessionID, true))
            .Text("sSource", ArgText(Source, true))
            .Call();
      },
      password);
}

TWSBool OXWSGetCustBalance(const char* SessionID, char** Reply, int32_t* ReplyLength) {
  return SessionCall("GetCustBalance", SessionID, Reply, ReplyLength);
}

TWSBool OXWSGetCustPositions(const char* SessionID, char** Reply, int32_t* ReplyLength) {
  return SessionCall("GetCustPositions", SessionID, Reply, ReplyLength);
}

TWSBool OXWSGetCustOrders(const char* SessionID, double StartDate, double EndDate, char** Reply,
                          int32_t* ReplyLength) {
  return mivo::shim::Frame(Reply, ReplyLength, [&] {
    return TShimRequest("GetCustOrders")
        .Text("sSessionID", ArgText(SessionID, true))
        .Text("sStartDate", FormatServiceDate(StartDate))
        .Text("sEndDate", FormatServiceDate(EndDate))
        .Call();
  });
}

TWSBool OXWSGetCustActivity(const char* SessionID, double StartDate, double EndDate, char** Reply,
                            int32_t* ReplyLength) {
  return mivo::shim::Frame(Reply, ReplyLength, [&] {
    return TShimRequest("GetCustActivity")
        .Text("sSessionID", ArgText(SessionID, true))
        .Text("datStartDate", FormatServiceDate(StartDate))
        .Text("datEndDate", FormatServiceDate(EndDate))
        .Call();
  });
}

TWSBool OXWSEndOxSession(const char* SessionID, char** Reply, int32_t* ReplyLength) {
  return SessionCall("EndOxSession", SessionID, Reply, ReplyLength);
}

TWSBool OXWSGetGenericQuote(const char* SessionID, const char* Symbol, const char* SecurityType,
                            TWSBool ForceDelayed, char** Reply, int32_t* ReplyLength) {
  return mivo::shim::Frame(Reply, ReplyLength, [&] {
    return TShimRequest("GetGenericQuote")
        .Text("sSessionID", ArgText(SessionID, true))
        .Text("sSymbol", ArgText(Symbol, true))
        .Text("sSecurityType", ArgText(SecurityType, true))
        .Text("sForceDelayed", ForceDelayed ? "TRUE" : "FALSE")
        .Call();
  });
}

TWSBool OXWSGetFuturesData(const char* SessionID, const char* Symbol, char** Reply, int32_t* ReplyLength) {
  return mivo::shim::Frame(Reply, ReplyLength, [&] {
    return TShimRequest("GetFuturesData")
        .Text("sSessionID", ArgText(SessionID, true))
        .Text("sSymbol", ArgText(Symbol, true))
        .Call();
  });
}

TWSBool OXWSCancelSingleOrder(const char* SessionID, int32_t OrderID, char** Reply, int32_t* ReplyLength) {
  return CancelCall("CancelSingleOrder", "lOrderID", SessionID, OrderID, Reply, ReplyLength);
}

TWSBool OXWSCancelComboOrder(const char* SessionID, int32_t ComboID, char** Reply, int32_t* ReplyLength) {
  return CancelCall("CancelComboOrder", "lComboID", SessionID, ComboID, Reply, ReplyLength);
}

TWSBool OXWSAmendSingleOrder(const char* SessionID, int32_t OrderID, double Quantity, const char* TIF,
                             TWSBool AllOrNone, const char* OrderType, double LimitPrice, double StopPrice,
                             char** Reply, int32_t* ReplyLength) {
  return mivo::shim::Frame(Reply, ReplyLength, [&] {
    return TShimRequest("CancelReplaceSingleOrder")
        .Text("sSessionID", ArgText(SessionID, false))
        .Integer("lOrderID", OrderID)
        .Double("dQty", Quantity)
        .Text("sTIF", ArgText(TIF, false))
        .Boolean("bAON", AllOrNone != 0)
        .Text("sOrderType", ArgText(OrderType, false))
        .Double("dLimitPrice", LimitPrice)
        .Double("dStopPrice", StopPrice)
        .Call();
  });
}

TWSBool OXWSAmendComboOrder(const char* SessionID, int32_t ComboID, double LimitPrice, const char* TIF,
                            char** Reply, int32_t* ReplyLength) {
  return mivo::shim::Frame(Reply, ReplyLength, [&] {
    return TShimRequest("CancelReplaceComboOrder")
        .Text("sSessionID", ArgText(SessionID, false))
        .Integer("lComboID", ComboID)
        .Double("dLimitPrice", LimitPrice)
        .Text("sTIF", ArgText(TIF, false))
        .Call();
  });
}

TWSBool OXWSPlaceStockOrder(const char* SessionID, const char* Symbol, const char* Action, double Quantity,
                            const char* TIF, TWSBool AllOrNone, const char* OrderType, double LimitPrice,
                            double StopPrice, char** Reply, int32_t* ReplyLength) {
  return mivo::shim::Frame(Reply, ReplyLength, [&] {
    return PlaceOrder("PlaceStockOrder", SessionID, Symbol, Action, Quantity, TIF, AllOrNone, OrderType, LimitPrice,
                      StopPrice);
  });
}

TWSBool OXWSPlaceOptionOrder(const char* SessionID, const char* Symbol, const char* Action, double Quantity,
                             const char* TIF, TWSBool AllOrNone, const char* OrderType, double LimitPrice,
                             double StopPrice, char** Reply, int32_t* ReplyLength) {
  return mivo::shim::Frame(Reply, ReplyLength, [&] {
    return PlaceOrder("PlaceOptionOrder", SessionID, Symbol, Action, Quantity, TIF, AllOrNone, OrderType, LimitPrice,
                      StopPrice);
  });
}

TWSBool OXWSPlaceSpreadOrder(const char* SessionID, const char* Symbol1, const char* Action1, double Quantity1,
                             const char* Symbol2, const char* Action2, double Quantity2, const char* TIF,
                             const char* OrderType, double LimitPrice, char** Reply, int32_t* ReplyLength) {
  return mivo::shim::Frame(Reply, ReplyLength, [&] {
    return TShimRequest("PlaceSpreadOrder")
        .Text("sSessionID", ArgText(SessionID, false))
        .TextList("sSymbol", {ArgText(Symbol1, false), ArgText(Symbol2, false)})
        .TextList("sAction", {ArgText(Action1, false), ArgText(Action2, false)})
        .DoubleList("dQty", {Quantity1, Quantity2})
        .Text("sTIF", ArgText(TIF, false))
        .Text("sOrderType", ArgText(OrderType, false))
        .Double("dLimitPrice", LimitPrice)
        .Call();
  });
}

TWSBool OXWSPlaceMultiLegOrder(const char* SessionID, int32_t LegCount, const char* Symbol1, const char* Action1,
                               double Quantity1, const char* Symbol2, const char* Action2, double Quantity2,
                               const char* Symbol3, const char* Action3, double Quantity3, const char* Symbol4,
                               const char* Action4, double Quantity4, const char* TIF, const char* OrderType,
                               double LimitPrice, const char* StrategyType, char** Reply, int32_t* ReplyLength) {
  return mivo::shim::Frame(Reply, ReplyLength, [&]() -> std::optional<std::string> {
    // Only the legs the caller has are sent; a count outside them would
    // send legs without symbol or quantity.
    if (LegCount < 1 || LegCount > 4)
      throw mivo::shim::EShimError("A multi-leg order takes 1 to 4 legs, not " + std::to_string(LegCount) + ".");
    const char* symbols[] = {Symbol1, Symbol2, Symbol3, Symbol4};
    const char* actions[] = {Action1, Action2, Action3, Action4};
    const double quantities[] = {Quantity1, Quantity2, Quantity3, Quantity4};
    std::vector<std::string> s, a;
    std::vector<double> q;
    for (int i = 0; i < LegCount; ++i) {
      s.push_back(ArgText(symbols[i], false));
      a.push_back(ArgText(actions[i], false));
      q.push_back(quantities[i]);
    }
    return TShimRequest("PlaceMultiLegOrder")
        .Text("sSessionID", ArgText(SessionID, false))
        .TextList("sSymbol", std::move(s))
        .TextList("sAction", std::move(a))
        .DoubleList("dQty", q)
        .Text("sTIF", ArgText(TIF, false))
        .Text("sOrderType", ArgText(OrderType, false))
        .Double("dLimitPrice", LimitPrice)
        .Text("sStrategyType", ArgText(StrategyType, false))
        .Call();
  });
}

TWSBool OXWSPlaceFuturesOrder(const char* SessionID, const char* Symbol, const char* Action, double Quantity,
                              const char* TIF, const char* OrderType, double LimitPrice, double StopPrice,
                              char** Reply, int32_t* ReplyLength) {
  return mivo::shim::Frame(Reply, ReplyLength, [&] {
    return TShimRequest("PlaceFuturesOrder")
        .Text("sSessionID", ArgText(SessionID, false))
        .Text("sSymbol", ArgText(Symbol, false))
        .Text("sAction", ArgText(Action, false))
        .Double("dQty", Quantity)
        .Text("sTIF", ArgText(TIF, false))
        .Text("sOrderType", ArgText(OrderType, false))
        .Double("dLimitPrice", LimitPrice)
        .Double("dStopPrice", StopPrice)
        .Call();
  });
}

TWSBool WSFreeMemory(char** Buffer, int32_t) {
  if (!Buffer) return 0;
  if (!*Buffer) return 1;
  {
    std::lock_guard g(mivo::shim::gBuffersLock);
    if (mivo::shim::Buffers().erase(*Buffer) == 0) return 0;
  }
  std::free(*Buffer);
  *Buffer = nullptr;
  return 1;
}

int32_t WSVersion(void) { return 1; }

TWSBool WSProductionBuild(void) {
  try {
    return mivo::shim::IsDevelopmentServer() ? 0 : 1;
  } catch (...) {
    return 1;
  }
}

}  // extern "C"
