#include "plugins/broker/ShareBrokerReaders.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Formatting.h"

namespace mivo::broking {

namespace {

bool Is(const std::string& name, const char* text) { return SameText(name, text); }

double Amount(std::int64_t fixed) { return static_cast<double>(fixed) / 10000.0; }

}  // namespace

std::int32_t StrictInt(const std::string& text) {
  const std::string t = Trim(text);
  try {
    std::size_t used = 0;
    const long long v = std::stoll(t, &used, 10);
    if (used == t.size() && v >= INT32_MIN && v <= INT32_MAX) return static_cast<std::int32_t>(v);
  } catch (...) {
  }
  throw EBrokerError(Format("'%s' is not a valid integer value", t.c_str()));
}

double StrictFloat(const std::string& text) {
  const std::string t = Trim(text);
  try {
    std::size_t used = 0;
    const double v = std::stod(t, &used);
    if (used == t.size() && std::isfinite(v)) return v;
  } catch (...) {
  }
  throw EBrokerError(Format("'%s' is not a valid floating point value", t.c_str()));
}

std::int64_t StrictCurrency(const std::string& text) {
  const double v = StrictFloat(text);
  if (!(v > -9.2e14 && v < 9.2e14)) throw EBrokerError(Format("'%s' is not a valid currency value", Trim(text).c_str()));
  return static_cast<std::int64_t>(std::llround(v * 10000.0));
}

std::uint8_t StringToCMCLogonStatus(const std::string& text) {
  const std::string t = UpperCase(Trim(text));
  if (t.empty()) throw EBrokerError("No value supplied to TCMCLogonResult.StringToCMCLogonStatus");
  for (const char* s : {"NOTLOGGEDON", "DENIEDENTRYPOINT", "LOGGEDONINVALIDOWNER", "INVALIDENTRYPOINT",
                        "INVALIDENTRYPOINTOWNER"})
    if (t == s) return 1;
  return t == "LOGGEDON" ? 2 : 0;
}

TBOrderAction StringToOrderAction(const std::string& text) {
  const std::string t = UpperCase(Trim(text));
  return t == "BUY" ? baBUY : t == "SELL" ? baSELL : baNone;
}

TBOrderDuration StringToOrderDuration(const std::string& text) {
  const std::string t = UpperCase(Trim(text));
  if (t == "EXPLICITDATE") return bdDate;
  if (t == "GOODTILLCANCELED") return bdGTC;
  if (t == "RESTOFDAY") return bdDay;
  return bdNone;
}

std::uint8_t StringToOrderStatus(const std::string& text) {
  const std::string t = UpperCase(Trim(text));
  for (const char* s : {"INITIAL", "INITIALQUEUED", "QUEUED", "VALIDATING", "PREVALIDATING", "VALIDATED", "WITHBROKER"})
    if (t == s) return 2;
  if (t == "OPEN") return 3;
  if (t == "PARTIALOPEN") return 6;
  if (t == "FILLED") return 7;
  if (t == "TERMINATED") return 5;
  return 0;
}

TBOrderPrice StringToCfdOrderPrice(const std::string& text) {
  if (SameText(text, "AtMarket") || SameText(text, "CmcMarket") || SameText(text, "Market")) return bpMarket;
  if (SameText(text, "Limit")) return bpLimit;
  if (SameText(text, "Stop")) return bpStop;
  if (SameText(text, "FillOrKill")) return bpFillOrKill;
  return bpNone;
}

std::uint8_t StringToCfdOrderStatus(const std::string& text) {
  const std::string t = Trim(text);
  if (SameText(t, "Executed")) return 7;
  if (SameText(t, "Cancelled") || SameText(t, "TradeCancelled")) return 5;
  if (SameText(t, "Pending") || SameText(t, "PendingHeld")) return 2;
  if (SameText(t, "New")) return 1;
  if (SameText(t, "Quoted") || SameText(t, "QuoteHeld")) return 3;
  return 0;
}

bool NameContains(const std::string& name, const char* part) {
  return UpperCase(name).find(UpperCase(part)) != std::string::npos;
}

void ReadAnswer(const std::string& xml, const std::function<void(const std::string&)>& start,
                const std::function<void(const std::string&, const std::string&)>& end) {
  QXmlStreamReader reader(QByteArray::fromStdString(xml));
  reader.setNamespaceProcessing(false);
  std::vector<QString> texts;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement:
        texts.emplace_back();
        if (start) start(reader.qualifiedName().toString().toStdString());
        break;
      case QXmlStreamReader::Characters:
        if (!texts.empty()) texts.back() += reader.text();
        break;
      case QXmlStreamReader::EndElement: {
        const QString text = texts.empty() ? QString() : texts.back().simplified();
        if (!texts.empty()) texts.pop_back();
        if (end) end(reader.qualifiedName().toString().toStdString(), text.toStdString());
        break;
      }
      default:
        break;
    }
  }
  // A broken answer ends the reading where it broke; what was read stays.
}

// --- logon --------------------------------------------------------------------------

void TCMCLogonRequest::LoadFromXML(const std::string& xml) {
  bool inCfd = false;
  ReadAnswer(
      xml, [&](const std::string& n) { if (NameContains(n, ":CfdAccount")) inCfd = true; },
      [&](const std::string& n, const std::string& t) {
        if (NameContains(n, ":CfdAccount")) {
          inCfd = false;
          return;
        }
        if (inCfd) return;
        if (Is(n, "ClientId")) ClientId = StrictInt(t);
        else if (Is(n, "Status")) FLoginStatus = StringToCMCLogonStatus(t);
        else if (Is(n, "Reason")) FErrorMessage = t;
      });
}

void TCMCLogonRequest::LoadCfdFromXML(const std::string& xml) {
  bool inBlock = false, match = false;
  std::string statusText;
  ReadAnswer(
      xml, [&](const std::string& n) { if (NameContains(n, ":CfdAccount")) inBlock = true; },
      [&](const std::string& n, const std::string& t) {
        if (NameContains(n, ":CfdAccount")) inBlock = false;
        else if (Is(n, "AccountId")) match = SameText(t, AccountId);
        else if (Is(n, "ClientId")) ClientIdText = t;
        else if (Is(n, "Reason")) FErrorMessage = t;
        else if (inBlock && match && Is(n, "SystemId")) SystemId = t;
        else if (inBlock && match && Is(n, "Status")) {
          StringToCMCLogonStatus(t);  // an empty status is an error
          FLoginStatus = UpperCase(Trim(t)) == "LOGGEDIN" ? 2 : 1;
          statusText = t;
        }
      });
  if (FLoginStatus != 2 && FErrorMessage.empty())
    FErrorMessage =
        Format("CMC returned a status of '%s' while trying to authenticate to your account.", statusText.c_str());
}

// --- balances and positions -----------------------------------------------------------

void TCMCBalancesRequest::LoadFromXML(const std::string& xml) {
  static const std::pair<const char*, const char*> kLabels[] = {
      {"BankBalance", "Bank Balance"},           {"PendingAmounts", "Pending Ammounts"},
      {"UnprocessedTrades", "Unprocessed Trades"}, {"OpenBuyOrders", "Open Buy Orders"},
      {"AvailableFunds", "Available Funds"},     {"WithdrawalAmount", "Withdrawal Amount"}};
  bool inFunds = false, reading = false;
  ReadAnswer(
      xml,
      [&](const std::string& n) {
        if (NameContains(n, ":Funds")) inFunds = reading = true;
        else if (inFunds && NameContains(n, ":AccountHolding")) reading = false;
      },
      [&](const std::string& n, const std::string& t) {
        if (NameContains(n, ":Funds")) {
          inFunds = reading = false;
          return;
        }
        if (!inFunds || !reading) return;
        for (const auto& [element, label] : kLabels) {
          if (!Is(n, element)) continue;
          auto line = std::make_unique<TBrokerBalanceLineItem>();
          line->FCountry = bcAU;
          line->FCurrency = "AUD";
          line->FGroup = "General";
          line->FLabel = label;
          line->FAmount = TBrokerBase::TextToCurrency(t);
          FBalance->FLines.push_back(std::move(line));
        }
      });
}

void TCMCBalancesRequest::LoadCfdFromXML(const std::string& xml) {
  std::string currency;
  std::int64_t equity = 0, margin = 0, free = 0;
  int met = 0;
  ReadAnswer(xml, nullptr, [&](const std::string& n, const std::string& t) {
    if (met >= 4) return;
    if (Is(n, "ReportingCurrency")) currency = t, ++met;
    else if (Is(n, "TotalEquity")) equity = StrictCurrency(t), ++met;
    else if (Is(n, "TotalMargin")) margin = StrictCurrency(t), ++met;
    else if (Is(n, "FreeEquity")) free = StrictCurrency(t), ++met;
  });
  for (const auto& [label, amount] : {std::pair<const char*, std::int64_t>{"Total Equity", equity},
                                      {"Total Margin", margin},
                                      {"Free Equity", free}}) {
    auto line = std::make_unique<TBrokerBalanceLineItem>();
    line->FCountry = bcAU;
    line->FCurrency = currency;
    line->FGroup = "General";
    line->FLabel = label;
    line->FAmount = amount;
    FBalance->FLines.push_back(std::move(line));
  }
}

void TCMCPositionsRequest::LoadFromXML(const std::string& xml) {
  std::unique_ptr<TBrokerPosition> open;
  ReadAnswer(
      xml,
      [&](const std::string& n) {
        if (!NameContains(n, ":AccountHolding")) return;
        open = std::make_unique<TBrokerPosition>(FAccount);
        open->FCurrency = "AUD";
        open->FCountry = bcAU;
      },
      [&](const std::string& n, const std::string& t) {
        if (!open) return;
        if (NameContains(n, ":AccountHolding")) {
          FPositions.push_back(std::move(open));
          return;
        }
        auto& i = *open->FInstrument;
        if (Is(n, "AsxCode")) {
          i.FSymbol = t;
          i.FCountry = bcAU;
          i.FExchange = beASX;
          i.FInstrumentType = biStock;
        } else if (Is(n, "ChessHoldings") || Is(n, "RecentBuys")) {
          open->FHolding += TBrokerBase::TextToInt(t);
        } else if (Is(n, "CompanyName")) {
          i.FDescription = t;
        } else if (Is(n, "LastPrice")) {
          i.FLast = Amount(TBrokerBase::TextToCurrency(t));
        } else if (Is(n, "Value")) {
          open->FValue = TBrokerBase::TextToCurrency(t);
        }
      });
  SortBySymbol();
}

void TCMCPositionsRequest::LoadCfdFromXML(const std::string& xml) {
  std::unique_ptr<TBrokerPosition> open;
  std::string direction, kind, currency, reporting;
  double rate = 0, profit = 0, margin = 0, marginPercent = 0;
  ReadAnswer(
      xml,
      [&](const std::string& n) {
        if (!NameContains(n, ":CmcCfdPosition")) return;
        open = std::make_unique<TBrokerPosition>(FAccount);
        open->FCountry = bcAU;
        direction.clear();
        kind.clear();
        currency.clear();
        rate = profit = margin = marginPercent = 0;
      },
      [&](const std::string& n, const std::string& t) {
        if (Is(n, "ReportingCurrency")) {
          reporting = t;
          return;
        }
        if (!open) return;
        if (NameContains(n, ":CmcCfdPosition")) {
          const std::string lines =
              Format("Direction: %s\n", direction.c_str()) + Format("Instrument Type: %s\n", kind.c_str()) +
              Format("Exchange Rate: 1 %s:%g %s\n", currency.c_str(), rate, reporting.c_str()) +
              Format("Profit/Loss: %g %s\n", profit, reporting.c_str()) +
              Format("Margin: %f %s@%f", margin, reporting.c_str(), marginPercent);
          open->FExtra = Trim(lines);
          FPositions.push_back(std::move(open));
          return;
        }
        auto& i = *open->FInstrument;
        if (Is(n, "StockCode")) {
          open->FBrokerId = open->FReference = t;
          i.FSymbol = t;
          i.FCountry = bcAU;
          i.FExchange = beASX;
          i.FInstrumentType = biCFD;
        } else if (Is(n, "Quantity")) {
          const double q = StrictFloat(t);
          direction = q >= 0 ? "Long" : "Short";
          open->FHolding = static_cast<std::int32_t>(std::llround(std::fabs(q)));
        } else if (Is(n, "Instrument")) {
          i.FDescription = t;
        } else if (Is(n, "InstrumentType")) {
          kind = t;
        } else if (Is(n, "Currency")) {
          open->FCurrency = currency = t;
        } else if (Is(n, "Revaluation")) {
          rate = Amount(StrictCurrency(t));
        } else if (Is(n, "ProfitLoss")) {
          profit = Amount(StrictCurrency(t));
          open->FPrice = profit;
        } else if (Is(n, "Margin")) {
          margin = Amount(StrictCurrency(t));
        } else if (Is(n, "MarginPercent")) {
          marginPercent = Amount(StrictCurrency(t));
        } else if (Is(n, "Market")) {
          i.FLast = Amount(TBrokerBase::TextToCurrency(t));
        } else if (Is(n, "Value")) {
          open->FValue = TBrokerBase::TextToCurrency(t);
        }
      });
  SortBySymbol();
}

// --- quotes -------------------------------------------------------------------------

void TCMCQuoteRequest::LoadFromXML(const std::string& xml) {
  bool inQuote = false;
  auto& i = *FInstrument;
  ReadAnswer(
      xml, [&](const std::string& n) { if (NameContains(n, ":MarketQuote")) inQuote = true; },
      [&](const std::string& n, const std::string& t) {
        if (NameContains(n, ":MarketQuote")) inQuote = false;
        else if (Is(n, "CompanyName")) i.FDescription = t;
        else if (!inQuote) return;
        else if (Is(n, "BestBuyPrice")) i.FBid = Amount(TBrokerBase::TextToCurrency(t));
        else if (Is(n, "BestSellPrice")) i.FAsk = Amount(TBrokerBase::TextToCurrency(t));
        else if (Is(n, "LastPrice")) i.FLast = Amount(TBrokerBase::TextToCurrency(t));
        else if (Is(n, "ClosingPrice")) i.FClose = Amount(TBrokerBase::TextToCurrency(t));
        else if (Is(n, "TotalNumberOfTrades")) i.FVolume = TBrokerBase::TextToInt(t);
      });
}

void TCMCQuoteRequest::LoadCfdFromXML(const std::string& xml) {
  bool inQuote = false;
  std::string company, type;
  auto& i = *FInstrument;
  ReadAnswer(
      xml, [&](const std::string& n) { if (NameContains(n, ":Quote")) inQuote = true; },
      [&](const std::string& n, const std::string& t) {
        if (NameContains(n, ":Quote")) inQuote = false;
        else if (Is(n, "CompanyName")) company = t;
        else if (Is(n, "Type")) type = t;
        else if (Is(n, "Currency")) i.FCurrency = t;
        else if (Is(n, "CurrencySymbol")) i.FCurrencyUnit = t;
        else if (!inQuote) return;
        else if (Is(n, "BidPrice")) i.FBid = Amount(TBrokerBase::TextToCurrency(t));
        else if (Is(n, "OfferPrice")) i.FAsk = Amount(TBrokerBase::TextToCurrency(t));
        else if (Is(n, "ClosingPrice")) i.FClose = Amount(TBrokerBase::TextToCurrency(t));
        else if (Is(n, "PriceChange")) i.FChange = Amount(TBrokerBase::TextToCurrency(t));
      });
  i.FDescription = Format("%s %s %s", company.c_str(), type.c_str(), i.FCurrency.c_str());
}

// --- order answers ------------------------------------------------------------------

void ReadOrderAnswer(const std::string& xml, TBrokerAsyncState& request, std::string& receiptId, std::string& tagId) {
  bool outcome = false;
  ReadAnswer(xml, nullptr, [&](const std::string& n, const std::string& t) {
    if (Is(n, "ReceiptId")) receiptId = t;
    else if (Is(n, "TagId")) tagId = t;
    else if (Is(n, "ErrorCode")) request.FErrorMessage = t;
    else if (Is(n, "Success")) {
      request.FError = !TBrokerBase::StringToBool(t);
      outcome = true;
    }
  });
  // Silence is no acceptance: the order may or may not be with the broker.
  if (!outcome) request.SetFailed("The broker's answer carried no outcome for the order.");
}

void TCMCPlaceOrderRequest::LoadCfdFromXML(const std::string& xml) {
  ReadAnswer(xml, nullptr, [&](const std::string& n, const std::string& t) {
    if (Is(n, "OrderId")) FReceiptId = TagId = t;
    else if (Is(n, "ErrorId")) FError = true;
    else if (Is(n, "ErrorText")) FErrorMessage = t;
  });
  if (!FErrorMessage.empty() && !FError) FError = true;
}

void TCMCCancelOrderRequest::LoadCfdFromXML(const std::string& xml) {
  FError = false;
  ReadAnswer(xml, nullptr, [&](const std::string& n, const std::string& t) {
    if (Is(n, "OrderId")) FReceiptId = t;
    else if (Is(n, "ErrorText")) SetFailed(t);
  });
}

// --- orders and activity ------------------------------------------------------------

void TCMCOrdersRequest::LoadFromXML(const std::string& xml) {
  static const char* const kQuiet[] = {"New", "Waits", "Passes", "Ready", "Activity_PricePurge", "BrokerAccepts",
                                       "PartiallyTrades", "Applies", "Account_MultipleSameStockSamePrice",
                                       "Activity_PriceOverlap", "Activity_ValueMinimum",
                                       "Instrument_ReliablePriceNotEstablished", "Account_MultipleSameStock"};
  enum { mOrder, mEvent, mFill, mAfter } mode = mOrder;
  std::unique_ptr<TBrokerOrder> order;
  std::unique_ptr<TBrokerOrderEvent> event, fill;
  bool sided = false;
  std::int32_t remaining = 0, filled = 0;
  ReadAnswer(
      xml,
      [&](const std::string& n) {
        if (Is(n, "MyRemotable")) {
          order = std::make_unique<TBrokerOrder>(FAccount);
          order->FStrategy = bsStock;
          order->SetActiveLegs(1);
          order->FPriceType = bpLimit;
          order->FCountry = bcAU;
          order->FExchange = beASX;
          sided = false;
          remaining = filled = 0;
          mode = mOrder;
        } else if (order && NameContains(n, ":Activity_Trade")) {
          fill = std::make_unique<TBrokerOrderEvent>(order.get());
          fill->FKind = 1;
          mode = mFill;
        } else if (order && NameContains(n, ":Activity_Event")) {
          event = std::make_unique<TBrokerOrderEvent>(order.get());
          event->FKind = 2;
          mode = mEvent;
        }
      },
      [&](const std::string& n, const std::string& t) {
        if (!order) return;
        if (Is(n, "MyRemotable")) {
          if (sided) {
            order->FirstLeg()->FQuantity = remaining + filled;
            FOrders.push_back(std::move(order));
          }
          order.reset();
          return;
        }
        if (NameContains(n, ":Activity_Trade")) {
          if (fill) order->FEvents.push_back(std::move(fill));
          mode = mAfter;  // order mode does not come back within a record
          return;
        }
        if (NameContains(n, ":Activity_Event")) {
          if (event) {
            const bool quiet = std::any_of(std::begin(kQuiet), std::end(kQuiet),
                                           [&](const char* q) { return SameText(event->FText, q); });
            if (!quiet) order->FEvents.push_back(std::move(event));
            event.reset();
          }
          mode = mAfter;
          return;
        }
        if (Is(n, "QuantityFilled")) {
          filled = StrictInt(t);
          return;
        }
        if (mode == mOrder) {
          auto* leg = order->FirstLeg();
          if (Is(n, "TagId")) order->FBrokerId = order->FReference = t;
          else if (Is(n, "AsxCode")) {
            leg->FInstrument->FSymbol = t;
            leg->FInstrument->FCountry = bcAU;
            leg->FInstrument->FExchange = beASX;
          } else if (Is(n, "State")) order->FStatus = StringToOrderStatus(t);
          else if (Is(n, "LastEventDate")) order->FDate = TBrokerBase::ParseBrokerDateTimeNoZone(t);
          else if (Is(n, "ReceiptId")) order->FReference = t;
          else if (Is(n, "OrderType")) {
            sided = SameText(Trim(t), "BUY") || SameText(Trim(t), "SELL");
            leg->FAction = StringToOrderAction(t);
          } else if (Is(n, "Price")) order->FLimitPrice = Amount(StrictCurrency(t));
          else if (Is(n, "Quantity")) remaining = StrictInt(t);
          else if (Is(n, "ExpiryDate")) order->FExpiryDate = TBrokerBase::ParseBrokerDateTimeNoZone(t);
          else if (Is(n, "ExpiryMode")) order->FDuration = StringToOrderDuration(t);
          return;
        }
        TBrokerOrderEvent* e = mode == mFill ? fill.get() : mode == mEvent ? event.get() : nullptr;
        if (!e) return;
        if (Is(n, "TagId")) e->FReference = e->FBrokerId = e->FGroupId = t;
        else if (mode == mFill && Is(n, "Price")) e->FFillPrice = StrictCurrency(t);
        else if (mode == mFill && Is(n, "DateFilled")) e->FDate = TBrokerBase::ParseBrokerDateTimeNoZone(t);
        else if (mode == mFill && Is(n, "IsFullyFilled")) e->FText = "Fully Filled: " + t;
        else if (mode == mFill && Is(n, "Volume")) e->FFillQuantity = StrictInt(t);
        else if (mode == mEvent && Is(n, "EventDateTime")) e->FDate = TBrokerBase::ParseBrokerDateTimeNoZone(t);
        else if (mode == mEvent && Is(n, "ToState")) e->FText = SameText(t, "Terminated") ? "Cancelled" : t;
        else if (mode == mEvent && Is(n, "ReasonDescription") && !Trim(t).empty()) e->FText = t;
      });
}

void TCMCOrdersRequest::LoadCfdFromXML(const std::string& xml) {
  std::unique_ptr<TBrokerOrder> order;
  ReadAnswer(
      xml,
      [&](const std::string& n) {
        if (!NameContains(n, ":OrderHistoryOrder")) return;
        order = std::make_unique<TBrokerOrder>(FAccount);
        order->FCountry = bcAU;
        order->FExchange = beASX;
        order->FStrategy = bsCFD;
        order->SetActiveLegs(1);
      },
      [&](const std::string& n, const std::string& t) {
        if (!order) return;
        if (NameContains(n, ":OrderHistoryOrder")) {
          FOrders.push_back(std::move(order));
          return;
        }
        auto* leg = order->FirstLeg();
        if (Is(n, "OrderId")) order->FReference = order->FBrokerId = t;
        else if (Is(n, "Instrument")) {
          leg->FInstrument->FSymbol = t;
          leg->FInstrument->FInstrumentType = biCFD;
          leg->FInstrument->FCountry = bcAU;
          leg->FInstrument->FExchange = beASX;
        } else if (Is(n, "Quantity")) {
          double q = 0;
          try {
            q = StrictFloat(t);
          } catch (const EBrokerError&) {
          }
          leg->FQuantity = static_cast<std::int32_t>(std::trunc(q));
        } else if (Is(n, "OrderPrice")) order->FLimitPrice = Amount(StrictCurrency(t));
        else if (Is(n, "OrderType")) order->FPriceType = StringToCfdOrderPrice(t);
        else if (Is(n, "OrderTime")) order->FDate = TBrokerBase::ParseBrokerDateTime(t);
        else if (Is(n, "Side")) leg->FAction = SameText(t, "BUY") ? baBUY : baSELL;
        else if (Is(n, "AwcOrderId")) order->FGroupId = t;
        else if (Is(n, "Status")) {
          order->FStatus = StringToCfdOrderStatus(t);
          order->FNote = t;
        } else if (Is(n, "Validity")) order->FDuration = SameText(t, "GTC") ? bdGTC : SameText(t, "Day") ? bdDay : bdNone;
      });
}

void TCMCActivitiesRequest::LoadFromXML(const std::string& xml) {
  struct TRecord {
    std::string TagId, AccountNumber, AsxCode, State, TagIdTarget, OrderType, ExpiryMode, Schedule, Source;
    std::int32_t ReceiptId = 0, Quantity = 0, QuantityFilled = 0, ReceiptIdTarget = 0;
    std::int64_t Price = 0, Brokerage = 0;
    TDateTime ExpiryDate = 0, LastEventDate = 0;
  };
  std::unique_ptr<TRecord> r;
  ReadAnswer(
      xml, [&](const std::string& n) { if (Is(n, "MyRemotable")) r = std::make_unique<TRecord>(); },
      [&](const std::string& n, const std::string& t) {
        if (!r) return;
        if (Is(n, "MyRemotable")) {
          auto a = std::make_unique<TBrokerActivity>();
          a->FBrokerId = a->FReference = r->TagId;
          a->FCountry = bcAU;
          a->FKind = 1;
          a->FDate = r->LastEventDate;
          a->FSymbol = r->AsxCode;
          const std::string price = FloatToStrF(Amount(r->Price), ffCurrency, 15, 2);
          const char* type = r->OrderType.c_str();
          const char* code = r->AsxCode.c_str();
          if (SameText(r->OrderType, "Buy") || SameText(r->OrderType, "Sell")) {
            if (SameText(r->State, "Filled"))
              a->FDescription = Format("Order %d (%s %s) filled %d at %s", r->ReceiptId, type, code, r->QuantityFilled,
                                       price.c_str());
            else if (SameText(r->State, "Terminated"))
              a->FDescription = Format("Order %d (%s %s at %s) was cancelled", r->ReceiptId, type, code, price.c_str());
            else if (SameText(r->State, "WithBroker"))
              a->FDescription = Format("Order %d (%s %s at %s) is with CMC", r->ReceiptId, type, code, price.c_str());
            else
              a->FDescription = Format("Order %d (%s %s at %s) entered state %s", r->ReceiptId, type, code,
                                       price.c_str(), r->State.c_str());
          } else if (SameText(r->OrderType, "Amend")) {
            a->FDescription = Format("Order %d was amended", r->ReceiptId);
          } else if (SameText(r->OrderType, "Cancel")) {
            a->FDescription = Format("Order %d was cancelled", r->ReceiptId);
          } else {
            a->FDescription = "Unsupported activity: " + r->OrderType;
          }
          FActivities.push_back(std::move(a));
          r.reset();
          return;
        }
        if (Is(n, "TagId")) r->TagId = t;
        else if (Is(n, "AccountNumber")) r->AccountNumber = t;
        else if (Is(n, "AsxCode")) r->AsxCode = t;
        else if (Is(n, "State")) r->State = t;
        else if (Is(n, "TagIdTarget")) r->TagIdTarget = t;
        else if (Is(n, "OrderType")) r->OrderType = t;
        else if (Is(n, "ExpiryMode")) r->ExpiryMode = t;
        else if (Is(n, "BrokerageScheduleName")) r->Schedule = t;
        else if (Is(n, "RequestSource")) r->Source = t;
        else if (Is(n, "ReceiptId")) r->ReceiptId = StrictInt(t);
        else if (Is(n, "Quantity")) r->Quantity = StrictInt(t);
        else if (Is(n, "QuantityFilled")) r->QuantityFilled = StrictInt(t);
        else if (Is(n, "ReceiptIdTarget")) r->ReceiptIdTarget = StrictInt(t);
        else if (Is(n, "Price")) r->Price = StrictCurrency(t);
        else if (Is(n, "EstimatedRemainingBrokerage")) r->Brokerage = StrictCurrency(t);
        else if (Is(n, "ExpiryDate")) r->ExpiryDate = TBrokerBase::ParseBrokerDateTimeNoZone(t);
        else if (Is(n, "LastEventDate")) r->LastEventDate = TBrokerBase::ParseBrokerDateTimeNoZone(t);
      });
}

}  // namespace mivo::broking
