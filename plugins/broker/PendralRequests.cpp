#include "plugins/broker/PendralRequests.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <map>

#include "base/Formatting.h"

namespace mivo::pendral {

namespace {

// Tolvane joins one "MyRemotable" document per record; the scanner reads
// them as the children of one root. Values are taken at end tags, names
// compared ignoring case; an element written as a single tag is not seen.
void ScanReply(const std::string& text, const std::function<void(const std::string&)>& onStart,
               const std::function<void(const std::string&, const std::string&)>& onEnd) {
  std::string body;
  body.reserve(text.size() + 16);
  std::size_t at = 0;
  // Each document may begin with its own declaration.
  for (;;) {
    const std::size_t decl = text.find("<?xml", at);
    if (decl == std::string::npos) break;
    const std::size_t end = text.find("?>", decl);
    if (end == std::string::npos) break;
    body.append(text, at, decl - at);
    at = end + 2;
  }
  body.append(text, at, std::string::npos);
  QXmlStreamReader reader(QByteArray::fromStdString("<reply>" + body + "</reply>"));
  reader.setNamespaceProcessing(false);
  std::vector<qint64> startEnds;
  std::vector<bool> hadContent;
  std::string value;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement:
        if (!hadContent.empty()) hadContent.back() = true;
        startEnds.push_back(reader.characterOffset());
        hadContent.push_back(false);
        value.clear();
        if (startEnds.size() > 1 && onStart) onStart(reader.qualifiedName().toString().toStdString());
        break;
      case QXmlStreamReader::Characters:
        if (!hadContent.empty()) hadContent.back() = true;
        value += reader.text().toString().toStdString();
        break;
      case QXmlStreamReader::EndElement: {
        // A single tag ends where it started.
        const bool single = !hadContent.back() && reader.characterOffset() == startEnds.back();
        startEnds.pop_back();
        hadContent.pop_back();
        if (!startEnds.empty() && !single && onEnd) onEnd(reader.qualifiedName().toString().toStdString(), Trim(value));
        value.clear();
        break;
      }
      default:
        break;
    }
  }
  if (reader.hasError())
    throw EBrokerError("The broker's reply could not be read: " + reader.errorString().toStdString());
}

bool Is(const std::string& a, const char* b) { return SameText(a, b); }

}  // namespace

std::int32_t StrictInt(const std::string& text) {
  const std::string t = Trim(text);
  try {
    std::size_t used = 0;
    const long long v = std::stoll(t, &used, 10);
    if (used == t.size() && v >= INT32_MIN && v <= INT32_MAX) return static_cast<std::int32_t>(v);
  } catch (...) {
  }
  throw EBrokerError("'" + text + "' is not a valid integer value");
}

std::int64_t StrictCurrency(const std::string& text) {
  const std::string t = Trim(text);
  try {
    std::size_t used = 0;
    const double v = std::stod(t, &used);
    if (used == t.size() && v > -9.2e14 && v < 9.2e14) return static_cast<std::int64_t>(v * 10000.0 + (v < 0 ? -0.5 : 0.5));
  } catch (...) {
  }
  throw EBrokerError("'" + text + "' is not a valid floating point value");
}

// --- codes -------------------------------------------------------------------------

std::string TOXATypeConverter::OptionSymbol(const std::string& symbol) {
  if (Trim(symbol).empty() || symbol.rfind('.', 0) == 0) return symbol;
  return "." + symbol;
}

std::string TOXATypeConverter::InstrumentSymbol(const TBrokerInstrument& instrument) {
  return instrument.FInstrumentType == biOption ? OptionSymbol(instrument.FSymbol) : instrument.FSymbol;
}

std::string TOXATypeConverter::BrokerActionCode(TBOrderAction action) {
  static const char* const codes[] = {"", "BTO", "BTC", "STO", "STC", "BUY", "SELL", "SHRT", "BTOC"};
  return action <= baBTOC ? codes[action] : "";
}

std::string TOXATypeConverter::BrokerDurationCode(TBOrderDuration duration) {
  return duration == bdDay ? "DAY" : duration == bdGTC ? "GTC" : "";
}

std::string TOXATypeConverter::BrokerPriceTypeCode(TBOrderPrice price) {
  static const char* const codes[] = {"", "MKT", "LMT", "STP", "STP_LMT", "MKT_CLOSE", "EVN", "DEBIT", "CREDIT"};
  return price <= bpLimitCredit ? codes[price] : "";
}

std::string TOXATypeConverter::BrokerStrategyCode(int strategy) {
  switch (strategy) {
    case bsCombo: return "COMBO";
    case bsStraddle: return "STRADDLE";
    case bsButterfly: return "BUTTERFLY";
    case bsCollar: return "COLLAR";
    case bsCondor: return "CONDOR";
    case bsCoveredCall: return "COVERED_CALL";
    default: return "";
  }
}

TBOrderAction TOXATypeConverter::ActionFromText(const std::string& text) {
  static const std::map<std::string, TBOrderAction> m = {
      {"BUY", baBUY},          {"SELL", baSELL},          {"BUY TO OPEN", baBTO},  {"BUY TO CLOSE", baBTC},
      {"SELL TO OPEN", baSTO}, {"SELL TO CLOSE", baSTC}, {"SELL SHORT", baSHRT}, {"BUY TO COVER", baBTOC}};
  auto it = m.find(UpperCase(Trim(text)));
  return it == m.end() ? baNone : it->second;
}

TBOrderDuration TOXATypeConverter::DurationFromText(const std::string& text) {
  const std::string t = UpperCase(Trim(text));
  return t == "DAY" ? bdDay : t == "GTC" ? bdGTC : t == "DATE" ? bdDate : bdNone;
}

TBOrderPrice TOXATypeConverter::PriceTypeFromText(const std::string& text) {
  std::string t = UpperCase(Trim(text));
  t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
  static const std::map<std::string, TBOrderPrice> m = {
      {"MARKET", bpMarket},       {"LIMIT", bpLimit},         {"STOP", bpStop},
      {"STOPLIMIT", bpStopLimit}, {"MARKETONCLOSE", bpMarketOnClose}, {"EVEN", bpEven},
      {"LIMITDEBIT", bpLimitDebit}, {"DEBIT", bpLimitDebit},  {"LIMITCREDIT", bpLimitCredit},
      {"CREDIT", bpLimitCredit}};
  auto it = m.find(t);
  return it == m.end() ? bpNone : it->second;
}

std::uint8_t TOXATypeConverter::StatusFromText(const std::string& text) {
  const std::string t = UpperCase(Trim(text));
  if (t == "OPEN") return 3;
  if (t == "CANCELLED") return 5;
  if (t == "CANCELLING" || t == "CANCEL PENDING") return 4;
  if (t == "FILLED") return 7;
  if (t == "PARTIALLY FILLED") return 6;
  return 0;
}

TBInstrumentType TOXATypeConverter::InstrumentTypeFromSecurityType(int type) {
  switch (type) {
    case 1: return biStock;
    case 2: return biOption;
    case 14: case 15: return biFutures;
    default: return biNone;
  }
}

// --- replies -----------------------------------------------------------------------

void TOXALogonRequest::LoadFromXML(const std::string& text) {
  ScanReply(text, nullptr, [this](const std::string& name, const std::string& v) {
    if (Is(name, "SessionID")) {
      FSessionId = v;
      if (!Trim(v).empty()) FLoginStatus = 2;
    } else if (Is(name, "AccountNum")) FAccountNumber = v;
    else if (Is(name, "AccountID")) FAccountId = v;
    else if (Is(name, "FirstName")) FFirstName = v;
    else if (Is(name, "LastName")) FLastName = v;
    else if (Is(name, "ErrorMsg")) {
      FMessage = v;
      FLoginStatus = 1;
    }
  });
}

void TOXABalancesRequest::LoadFromXML(const std::string& text) {
  static const std::pair<const char*, const char*> kCaptions[] = {
      {"BuyingPower", "Buying Power"},
      {"MoneyMarketBalance", "MoneyMarketBalance"},
      {"CashBalance", "Cash Balance"},
      {"OptionsRequirements", "Options Requirements"},
      {"PendingPurchases", "PendingPurchases"},
      {"MarginAvailable", "Margin Available"},
      {"MarginBalance", "Margin Balance"},
      {"OptionsBalance", "Options Balance"},
      {"OtherSecurityBalance", "Other Security Balance"},
      {"NonMarginSec", "Non Margin Sec"},
      {"TotalEquity", "Total Equity"},
      {"CashAvailable", "Cash Available"},
      {"UnsettledOptions", "Unsettled Options"},
      {"SecuritiesTotal", "Securities Total"},
      {"CashTotals", "Cash Totals"},
      {"MarginEquityPercentage", "Margin Equity Percentage"},
      {"FuturesCash", "Futures Cash"},
      {"FuturesUnrealizedGainAndLoss", "Futures Unrealized Gain And Loss"},
      {"FuturesRequirements", "Futures Requirements"},
      {"IntraDayBuyingPower", "IntraDayBuyingPower"},
      {"TodaysPurchases", "Todays Purchases"},
      {"BuyingPowerStartOfDay", "Buying Power Start Of Day"}};
  ScanReply(text, nullptr, [this](const std::string& name, const std::string& v) {
    for (const auto& [element, caption] : kCaptions) {
      if (!Is(name, element)) continue;
      auto line = std::make_unique<TBrokerBalanceLineItem>();
      line->FCountry = bcUS;
      line->FCurrency = "USD";
      line->FAmount = TBrokerBase::TextToCurrency(v);
      line->FLabel = caption;
      line->FGroup = "General";
      FBalance->FLines.push_back(std::move(line));
      return;
    }
  });
}

void TOXAPositionsRequest::LoadFromXML(const std::string& text) {
  std::unique_ptr<TBrokerPosition> position;
  bool valid = false;
  ScanReply(
      text,
      [&](const std::string& name) {
        if (name.find("NS1:Test") == std::string::npos) return;
        position = std::make_unique<TBrokerPosition>(FAccount);
        position->FCountry = bcUS;
        position->FCurrency = "USD";
        valid = false;
      },
      [&](const std::string& name, const std::string& v) {
        if (name.find("NS1:Test") != std::string::npos) {
          if (position && valid) FPositions.push_back(std::move(position));
          position.reset();
          return;
        }
        if (!position) return;
        TBrokerInstrument& in = *position->FInstrument;
        if (Is(name, "Symbol")) {
          in.FSymbol = v;
          in.FExchange = beNYSE;
          in.FCountry = bcUS;
        } else if (Is(name, "Quantity")) position->FHolding = TBrokerBase::TextToInt(v);
        else if (Is(name, "SecurityType")) in.FInstrumentType = TOXATypeConverter::InstrumentTypeFromSecurityType(StrictInt(v));
        else if (Is(name, "SymbolDescr")) in.FDescription = v;
        else if (Is(name, "Last")) in.FLast = TBrokerBase::TextToCurrency(v) / 10000.0;
        else if (Is(name, "PositionID") && v != "0") {
          position->FBrokerId = position->FReference = v;
          valid = true;
        }
      });
  for (auto& p : FPositions) {
    const double last = p->FInstrument->FLast;
    p->FValue = last > 0 ? static_cast<std::int64_t>(last * p->FHolding * 10000.0 + 0.5) : 0;
  }
  SortBySymbol();
}

namespace {

int StrategyFromSecurityType(const std::string& text, const TBrokerOrder& order) {
  static const std::pair<const char*, int> kTypes[] = {
      {"stock", bsStock},         {"option", bsOption},       {"option spread", bsSpread},
      {"combo", bsCombo},         {"option straddle", bsStraddle}, {"butterfly", bsButterfly},
      {"condor", bsCondor},       {"collar", bsCollar},       {"covered call", bsCoveredCall},
      {"futures", bsFuture}};
  for (const auto& [t, s] : kTypes)
    if (text == t) return s;
  const TBOrderStrategySet derived = order.DeriveStrategies();
  for (int s = 0; s < 14; ++s)
    if (InSet(derived, s)) return s;
  return order.FStrategy;
}

}  // namespace

void TOXAOrdersRequest::LoadFromXML(const std::string& text) {
  std::unique_ptr<TBrokerOrder> order;
  bool valid = false;
  try {
    ScanReply(
        text,
        [&](const std::string& name) {
          if (!Is(name, "MyRemotable")) return;
          order = std::make_unique<TBrokerOrder>(FAccount);
          order->FCountry = bcUS;
          order->FExchange = TBrokerBase::DefaultExchangeOfCountry(bcUS);
          valid = false;
        },
        [&](const std::string& name, const std::string& v) {
          if (Is(name, "MyRemotable")) {
            if (order && valid) FOrders.push_back(std::move(order));
            order.reset();
            return;
          }
          if (!order) return;
          auto leg = [&]() -> TBrokerLeg& {
            order->SetActiveLegs(1);
            return *order->FirstLeg();
          };
          if (Is(name, "OrderID")) {
            order->FBrokerId = order->FReference = v;
            valid = v != "0";
          } else if (Is(name, "SpreadID")) order->FGroupId = v;
          else if (Is(name, "Symbol")) {
            leg().FInstrument->FSymbol = v;
            leg().FInstrument->FCountry = bcUS;
          } else if (Is(name, "SymbolDescr")) leg().FInstrument->FDescription = v;
          else if (Is(name, "Quantity")) leg().FQuantity = StrictInt(v);
          else if (Is(name, "InsertDate")) order->FDate = TBrokerBase::ParseBrokerDateTime(v);
          else if (Is(name, "OrderStatus")) order->FStatus = TOXATypeConverter::StatusFromText(v);
          else if (Is(name, "Action")) leg().FAction = TOXATypeConverter::ActionFromText(v);
          else if (Is(name, "TIF")) order->FDuration = TOXATypeConverter::DurationFromText(v);
          else if (Is(name, "AON")) order->FAllOrNone = TBrokerBase::StringToBool(v);
          else if (Is(name, "LimitPrice")) order->FLimitPrice = TBrokerBase::TextToCurrency(v) / 10000.0;
          else if (Is(name, "StopPrice")) order->FStopPrice = TBrokerBase::TextToCurrency(v) / 10000.0;
          else if (Is(name, "OrderType")) order->FPriceType = TOXATypeConverter::PriceTypeFromText(v);
          else if (Is(name, "SecurityType"))
            order->FStrategy = static_cast<std::uint8_t>(StrategyFromSecurityType(v, *order));
        });
  } catch (const std::exception&) {
    // A damaged order ends the reading; what was read stays.
  }
  // The broker reports each part of a combination as an order of its own.
  std::vector<std::unique_ptr<TBrokerOrder>> combined;
  auto isPart = [](const TBrokerOrder& o) { return !o.FGroupId.empty() && o.FGroupId != "0"; };
  std::vector<TBrokerOrder*> overflow;
  for (const auto& part : FOrders) {
    if (!isPart(*part)) continue;
    TBrokerOrder* target = nullptr;
    for (const auto& c : combined)
      if (SameText(c->FReference, part->FGroupId)) target = c.get();
    if (!target) {
      auto made = part->Clone();
      made->FReference = part->FGroupId;
      made->FGroupId.clear();
      made->SetActiveLegs(0);
      target = made.get();
      combined.push_back(std::move(made));
    }
    // Parts beyond the fourth stay orders of their own, so none is hidden.
    if (target->ActiveLegCount() >= 4) {
      overflow.push_back(part.get());
      continue;
    }
    target->SetActiveLegs(target->ActiveLegCount() + 1);
    TBrokerLeg& to = *target->Leg(target->ActiveLegCount());
    const TBrokerLeg* from = part->FirstLeg();
    if (from) {
      to.FAction = from->FAction;
      to.FQuantity = from->FQuantity;
      const TBrokerInstrument& a = *from->FInstrument;
      TBrokerInstrument& b = *to.FInstrument;
      b.FCountry = a.FCountry, b.FExchange = a.FExchange, b.FInstrumentType = a.FInstrumentType;
      b.FSymbol = a.FSymbol, b.FDescription = a.FDescription, b.FAsk = a.FAsk, b.FBid = a.FBid;
      b.FLast = a.FLast, b.FChange = a.FChange, b.FClose = a.FClose, b.FVolume = a.FVolume, b.FTag = a.FTag;
    }
    to.FOrder = target;
  }
  std::vector<std::unique_ptr<TBrokerOrder>> kept;
  for (auto& o : FOrders)
    if (!isPart(*o) || std::find(overflow.begin(), overflow.end(), o.get()) != overflow.end()) kept.push_back(std::move(o));
  FOrders = std::move(kept);
  FCombinedOrders.clear();
  for (auto& c : combined) {
    FCombinedOrders.push_back(c.get());
    FOrders.push_back(std::move(c));
  }
}

namespace {

// Every order reply: the broker's order number, or its error.
void ReadOrderReply(const std::string& text, TBrokerAsyncState& state, std::string& receipt) {
  ScanReply(text, nullptr, [&](const std::string& name, const std::string& v) {
    if (Is(name, "lOrderID")) receipt = v;
    else if (Is(name, "sError")) state.SetFailed(v);
  });
}

}  // namespace

void TOXAPlaceOrderRequest::LoadFromXML(const std::string& text) { ReadOrderReply(text, *this, FReceiptId); }
void TOXACancelOrderRequest::LoadFromXML(const std::string& text) { ReadOrderReply(text, *this, FReceiptId); }
void TOXAModifyOrderRequest::LoadFromXML(const std::string& text) { ReadOrderReply(text, *this, FReceiptId); }

bool TOXACServActivity::SetField(const std::string& e, const std::string& v) {
  if (Is(e, "AccntNum")) AccntNum = v;
  else if (Is(e, "AccountID")) AccountID = StrictInt(v);
  else if (Is(e, "Commission")) Commission = StrictCurrency(v);
  else if (Is(e, "CusipNumber")) CusipNumber = v;
  else if (Is(e, "Exchange")) Exchange = v;
  else if (Is(e, "ExecPrice")) ExecPrice = StrictCurrency(v);
  else if (Is(e, "ExecutionDate")) ExecutionDate = TBrokerBase::ParseBrokerDateTime(v);
  else if (Is(e, "ExpMonth")) ExpMonth = v;
  else if (Is(e, "ExpYear")) ExpYear = StrictInt(v);
  else if (Is(e, "InsertDate")) InsertDate = TBrokerBase::ParseBrokerDateTime(v);
  else if (Is(e, "InstrumentType")) InstrumentType = v;
  else if (Is(e, "Message")) Message = v;
  else if (Is(e, "optionmultiplier")) optionmultiplier = StrictInt(v);
  else if (Is(e, "OrderAction")) OrderAction = v;
  else if (Is(e, "OrderID")) OrderID = v;
  else if (Is(e, "OrigOptionMultiplier")) OrigOptionMultiplier = StrictInt(v);
  else if (Is(e, "Principal")) Principal = StrictCurrency(v);
  else if (Is(e, "Quantity")) Quantity = StrictInt(v);
  else if (Is(e, "SecFee")) SecFee = StrictCurrency(v);
  else if (Is(e, "StrikePrice")) StrikePrice = StrictCurrency(v);
  else if (Is(e, "Symbol")) Symbol = v;
  else if (Is(e, "SymbolDescr")) SymbolDescr = v;
  else if (Is(e, "TotalCost")) TotalCost = StrictCurrency(v);
  else if (Is(e, "TransactionType")) TransactionType = StrictInt(v);
  else if (Is(e, "TransactionTypeDescr")) TransactionTypeDescr = v;
  else if (Is(e, "TransID")) TransID = StrictInt(v);
  else return false;
  return true;
}

void TOXAActivitiesRequest::LoadFromXML(const std::string& text) {
  std::unique_ptr<TOXACServActivity> entry;
  ScanReply(
      text,
      [&](const std::string& name) {
        if (Is(name, "MyRemotable")) entry = std::make_unique<TOXACServActivity>();
      },
      [&](const std::string& name, const std::string& v) {
        if (Is(name, "MyRemotable")) {
          if (entry) FActivityRecords.push_back(std::move(entry));
          return;
        }
        if (entry) entry->SetField(name, v);
      });
  for (const auto& r : FActivityRecords) {
    auto a = std::make_unique<TBrokerActivity>();
    a->FCountry = bcUS;
    a->FKind = r->TransactionType >= 1 && r->TransactionType <= 5 ? 2 : 1;
    a->FDate = r->ExecutionDate;
    if (!SameText(r->Symbol, "NOT_AVAILABLE")) a->FSymbol = r->Symbol;
    a->FDescription = r->OrderAction != "NOT_AVAILABLE" ? r->OrderAction + ": " + r->Message : r->Message;
    a->FBrokerId = a->FReference = std::to_string(r->TransID);
    a->FGroupId = r->OrderID;
    FActivities.push_back(std::move(a));
  }
}

std::string TOXAQuoteRequest::QuoteSecurityType(TBInstrumentType kind) {
  switch (kind) {
    case biFutures: return "Future";
    case biFX: return "FX";
    case biOption: return "Option";
    case biWarrant: return "Warrant";
    case biIndex: return "Index";
    default: return "Stock";
  }
}

void TOXAQuoteRequest::LoadFromXML(const std::string& text) {
  if (BrokerTraceEnabled()) WriteTraceLine("->TOXAQuoteRequest.LoadFromXML");
  ScanReply(text, nullptr, [this](const std::string& name, const std::string& v) {
    TBrokerInstrument& in = *FInstrument;
    if (Is(name, "Bid")) in.FBid = TBrokerBase::TextToCurrency(v) / 10000.0;
    else if (Is(name, "Ask")) in.FAsk = TBrokerBase::TextToCurrency(v) / 10000.0;
    else if (Is(name, "LastSale")) in.FLast = TBrokerBase::TextToCurrency(v) / 10000.0;
    else if (Is(name, "ClosePrice")) in.FClose = TBrokerBase::TextToCurrency(v) / 10000.0;
    else if (Is(name, "Volume")) in.FVolume = TBrokerBase::TextToInt(v);
    else if (Is(name, "SymbolDescr")) in.FDescription = v;
    else if (Is(name, "sError")) SetFailed(v);
  });
  if (BrokerTraceEnabled()) WriteTraceLine("<-TOXAQuoteRequest.LoadFromXML");
}

void TOXAQuoteRequest::LoadFuturesDataFromXML(const std::string& text) {
  FOrderPriceTypes = 0;
  try {
    std::string product, symbol, month, year;
    ScanReply(text, nullptr, [&](const std::string& name, const std::string& v) {
      if (Is(name, "ProductDescription")) product = v;
      else if (Is(name, "Symbol")) symbol = v;
      else if (Is(name, "ExpirationMonth")) month = v;
      else if (Is(name, "ExpirationYear")) year = v;
      else if (Is(name, "sError")) SetFailed(v);
      else if (Is(name, "OrderTypes")) {
        static const std::pair<const char*, TBOrderPrice> kItems[] = {
            {"Market", bpMarket}, {"Limit", bpLimit}, {"Stop", bpStop}, {"Stop Limit", bpStopLimit},
            {"Market On Close", bpMarketOnClose}, {"Even", bpEven}, {"Limit Debit", bpLimitDebit},
            {"Limit Credit", bpLimitCredit}};
        std::size_t from = 0;
        while (!Trim(v).empty() && from <= v.size()) {
          std::size_t comma = v.find(',', from);
          if (comma == std::string::npos) comma = v.size();
          const std::string item = v.substr(from, comma - from);
          for (const auto& [t, p] : kItems)
            if (SameText(item, t)) FOrderPriceTypes = static_cast<TBOrderPriceSet>(FOrderPriceTypes | (1u << p));
          from = comma + 1;
        }
      }
    });
    if (!SameText(symbol, FInstrument->FSymbol)) throw EBrokerError("Future Quote/Properties mismatch");
    FInstrument->FDescription = product + " " + TBrokerBase::MonthCode(StrictInt(month)) + " " + year;
  } catch (const std::exception& e) {
    SetFailed(e.what());
  }
}

void TOXAQuoteRequest::GetResultXML(std::string& text) const {
  TBrokerQuoteRequest::GetResultXML(text);
  if (FOrderPriceTypes) text += "<ops>" + PriceSetToText(FOrderPriceTypes) + "</ops>";
}

}  // namespace mivo::pendral
