// The readers of the CMC shims' answers, straight on answer texts.
#include <gtest/gtest.h>

#include <functional>

#include "plugins/broker/ShareBrokerReaders.h"

using namespace mivo::broking;

namespace {

// Answers carry namespace prefixes, as the shims' do.
std::string Doc(const std::string& body) {
  return "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"urn:s\" xmlns:NS1=\"urn:cmc\">" + body +
         "</soap:Envelope>";
}

std::string Raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const EBrokerError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(CMCReaders, MappingFunctionsTrimAndIgnoreCase) {
  EXPECT_EQ(Raised([] { StringToCMCLogonStatus("  "); }),
            "No value supplied to TCMCLogonResult.StringToCMCLogonStatus");
  const std::pair<const char*, int> logon[] = {{"UNKNOWN", 0}, {"notloggedon", 1}, {" DeniedEntryPoint ", 1},
                                               {"LOGGEDONINVALIDOWNER", 1}, {"INVALIDENTRYPOINT", 1},
                                               {"INVALIDENTRYPOINTOWNER", 1}, {"LoggedOn", 2}, {"elsewhere", 0}};
  for (const auto& [text, want] : logon) EXPECT_EQ(StringToCMCLogonStatus(text), want) << text;
  EXPECT_EQ(StringToOrderAction(" buy"), baBUY);
  EXPECT_EQ(StringToOrderAction("Sell "), baSELL);
  EXPECT_EQ(StringToOrderAction("TRANSFER"), baNone);
  EXPECT_EQ(StringToOrderDuration("ExplicitDate"), bdDate);
  EXPECT_EQ(StringToOrderDuration("GoodTillCanceled"), bdGTC);
  EXPECT_EQ(StringToOrderDuration("restofday"), bdDay);
  EXPECT_EQ(StringToOrderDuration("x"), bdNone);
  const std::pair<const char*, int> status[] = {
      {"Initial", 2}, {"InitialQueued", 2}, {"QUEUED", 2}, {"Validating", 2}, {"PreValidating", 2},
      {"Validated", 2}, {"WithBroker", 2}, {"Open", 3}, {"PartialOpen", 6}, {"Filled", 7}, {"Terminated", 5},
      {"Gone", 0}};
  for (const auto& [text, want] : status) EXPECT_EQ(StringToOrderStatus(text), want) << text;
}

TEST(CMCReaders, StrictReadersRaiseTolerantOnesReadZero) {
  EXPECT_EQ(TBrokerBase::TextToCurrency("abc"), 0);
  EXPECT_EQ(TBrokerBase::TextToInt(""), 0);
  EXPECT_NE(Raised([] { StrictInt("abc"); }), "");
  EXPECT_NE(Raised([] { StrictCurrency(""); }), "");
  EXPECT_EQ(StrictCurrency("1.235"), 12350);
}

// The cases of the readers in one table: an answer, the request that reads
// it and what must hold after.
TEST(CMCReaders, AnswerCases) {
  struct TCase {
    const char* name;
    std::function<void()> check;
  };
  const TCase cases[] = {
      {"logon block ignored, INVALIDENTRYPOINT is 1",
       [] {
         TCMCLogonRequest r(nullptr, nullptr);
         r.LoadFromXML(Doc("<NS1:CfdAccount><ClientId>9</ClientId><Status>LOGGEDON</Status><Reason>x</Reason>"
                           "</NS1:CfdAccount><ClientId>77</ClientId><Status>INVALIDENTRYPOINT</Status>"));
         EXPECT_EQ(r.ClientId, 77);
         EXPECT_EQ(r.FLoginStatus, 1);
         EXPECT_EQ(r.FErrorMessage, "");
       }},
      {"empty status fails the logon",
       [] {
         TCMCLogonRequest r(nullptr, nullptr);
         EXPECT_EQ(Raised([&] { r.LoadFromXML(Doc("<ClientId>5</ClientId><Status/>")); }),
                   "No value supplied to TCMCLogonResult.StringToCMCLogonStatus");
         EXPECT_EQ(r.ClientId, 5);  // what was read before stays
       }},
      {"funds inside the block; nothing after a holding",
       [] {
         TCMCBalancesRequest r(nullptr, nullptr);
         r.LoadFromXML(Doc("<AvailableFunds>5</AvailableFunds><NS1:Funds><AvailableFunds>1000.50</AvailableFunds>"
                           "<NS1:AccountHolding/><AvailableFunds>7</AvailableFunds></NS1:Funds>"));
         ASSERT_EQ(r.FBalance->FLines.size(), 1u);
         const auto& l = *r.FBalance->FLines[0];
         EXPECT_EQ(l.FLabel, "Available Funds");
         EXPECT_EQ(l.FAmount, 10005000);
         EXPECT_EQ(l.FCurrency, "AUD");
         EXPECT_EQ(l.FGroup, "General");
         EXPECT_EQ(l.FCountry, bcAU);
       }},
      {"holding sums chess and recent buys; bad price is 0; sorted",
       [] {
         TCMCPositionsRequest r(nullptr, nullptr);
         r.LoadFromXML(Doc("<NS1:AccountHolding><AsxCode>WOW</AsxCode><ChessHoldings>1</ChessHoldings>"
                           "</NS1:AccountHolding><NS1:AccountHolding><AsxCode>BHP</AsxCode>"
                           "<ChessHoldings>300</ChessHoldings><RecentBuys>200</RecentBuys><LastPrice>abc</LastPrice>"
                           "<CompanyName>BHP Group</CompanyName><Value>12.5</Value></NS1:AccountHolding>"
                           "<AsxCode>XXX</AsxCode>"));
         ASSERT_EQ(r.FPositions.size(), 2u);
         const auto& p = *r.FPositions[0];
         EXPECT_EQ(p.FInstrument->FSymbol, "BHP");
         EXPECT_EQ(p.FHolding, 500);
         EXPECT_EQ(p.FInstrument->FLast, 0);
         EXPECT_EQ(p.FInstrument->FDescription, "BHP Group");
         EXPECT_EQ(p.FInstrument->FExchange, beASX);
         EXPECT_EQ(p.FInstrument->FInstrumentType, biStock);
         EXPECT_EQ(p.FValue, 125000);
         EXPECT_EQ(r.FPositions[1]->FInstrument->FSymbol, "WOW");
       }},
      {"order record quantity is remaining plus filled; TRANSFER not listed; receipt wins reference",
       [] {
         TCMCOrdersRequest r(nullptr, nullptr);
         r.LoadFromXML(Doc("<MyRemotable><TagId>T1</TagId><ReceiptId>42</ReceiptId><AsxCode>BHP</AsxCode>"
                           "<OrderType>Buy</OrderType><Quantity>300</Quantity><QuantityFilled>200</QuantityFilled>"
                           "<State>PartialOpen</State><Price>45.5</Price><ExpiryMode>GoodTillCanceled</ExpiryMode>"
                           "</MyRemotable><MyRemotable><OrderType>TRANSFER</OrderType></MyRemotable>"));
         ASSERT_EQ(r.FOrders.size(), 1u);
         const auto& o = *r.FOrders[0];
         EXPECT_EQ(o.FirstLeg()->FQuantity, 500);
         EXPECT_EQ(o.FReference, "42");
         EXPECT_EQ(o.FBrokerId, "T1");
         EXPECT_EQ(o.FStatus, 6);
         EXPECT_DOUBLE_EQ(o.FLimitPrice, 45.5);
         EXPECT_EQ(o.FDuration, bdGTC);
         EXPECT_EQ(o.FirstLeg()->FAction, baBUY);
       }},
      {"order elements after the first event are not read; events kept, quiet and cancelled",
       [] {
         TCMCOrdersRequest r(nullptr, nullptr);
         r.LoadFromXML(Doc("<MyRemotable><OrderType>Sell</OrderType><Quantity>10</Quantity>"
                           "<NS1:Activity_Event><ToState>Terminated</ToState></NS1:Activity_Event>"
                           "<NS1:Activity_Event><ToState>Waits</ToState><ReasonDescription> </ReasonDescription>"
                           "</NS1:Activity_Event>"
                           "<NS1:Activity_Event><ToState>Waits</ToState><ReasonDescription>Price too far"
                           "</ReasonDescription></NS1:Activity_Event>"
                           "<NS1:Activity_Trade><Price>2.5</Price><Volume>4</Volume><IsFullyFilled>false"
                           "</IsFullyFilled></NS1:Activity_Trade>"
                           "<Quantity>999</Quantity><AsxCode>LATE</AsxCode></MyRemotable>"));
         ASSERT_EQ(r.FOrders.size(), 1u);
         const auto& o = *r.FOrders[0];
         EXPECT_EQ(o.FirstLeg()->FQuantity, 10);
         EXPECT_EQ(o.FirstLeg()->FInstrument->FSymbol, "");
         ASSERT_EQ(o.FEvents.size(), 3u);
         EXPECT_EQ(o.FEvents[0]->FText, "Cancelled");
         EXPECT_EQ(o.FEvents[1]->FText, "Price too far");
         EXPECT_EQ(o.FEvents[2]->FKind, 1);
         EXPECT_EQ(o.FEvents[2]->FFillPrice, 25000);
         EXPECT_EQ(o.FEvents[2]->FFillQuantity, 4);
         EXPECT_EQ(o.FEvents[2]->FText, "Fully Filled: false");
       }},
      {"order answer without Success fails (mended)",
       [] {
         TCMCPlaceOrderRequest r(nullptr, nullptr);
         r.LoadFromXML(Doc("<ReceiptId>1</ReceiptId><TagId>T</TagId>"));
         EXPECT_TRUE(r.FError);
         EXPECT_EQ(r.FErrorMessage, "The broker's answer carried no outcome for the order.");
       }},
      {"Success false fails with the error code; yes succeeds",
       [] {
         TCMCPlaceOrderRequest r(nullptr, nullptr);
         r.LoadFromXML(Doc("<Success>false</Success><ErrorCode>Insufficient funds</ErrorCode>"));
         EXPECT_TRUE(r.FError);
         EXPECT_EQ(r.FErrorMessage, "Insufficient funds");
         TCMCCancelOrderRequest c(nullptr, nullptr);
         c.LoadFromXML(Doc("<Success>yes</Success><ReceiptId>9</ReceiptId>"));
         EXPECT_FALSE(c.FError);
         EXPECT_EQ(c.FReceiptId, "9");
         TCMCModifyOrderRequest m(nullptr, nullptr);
         EXPECT_EQ(Raised([&] { m.LoadFromXML(Doc("<Success></Success>")); }),
                   "No value supplied to TBrokerBase.StringToBool");
       }},
      {"quote block",
       [] {
         TCMCQuoteRequest r(nullptr, nullptr);
         r.LoadFromXML(Doc("<LastPrice>1</LastPrice><NS1:MarketQuote><BestBuyPrice>4.5</BestBuyPrice>"
                           "<BestSellPrice>4.6</BestSellPrice><LastPrice>4.55</LastPrice><ClosingPrice>4.4"
                           "</ClosingPrice><TotalNumberOfTrades>321</TotalNumberOfTrades></NS1:MarketQuote>"
                           "<CompanyName>Acme</CompanyName>"));
         EXPECT_DOUBLE_EQ(r.FInstrument->FBid, 4.5);
         EXPECT_DOUBLE_EQ(r.FInstrument->FAsk, 4.6);
         EXPECT_DOUBLE_EQ(r.FInstrument->FLast, 4.55);
         EXPECT_DOUBLE_EQ(r.FInstrument->FClose, 4.4);
         EXPECT_EQ(r.FInstrument->FVolume, 321);
         EXPECT_EQ(r.FInstrument->FDescription, "Acme");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.check();
  }
}

TEST(CMCReaders, FundsLabelsInAnswerOrder) {
  TCMCBalancesRequest r(nullptr, nullptr);
  r.LoadFromXML(Doc("<NS1:Funds><BankBalance>1</BankBalance><PendingAmounts>2</PendingAmounts>"
                    "<UnprocessedTrades>3</UnprocessedTrades><OpenBuyOrders>4</OpenBuyOrders>"
                    "<AvailableFunds>x</AvailableFunds><WithdrawalAmount>6</WithdrawalAmount></NS1:Funds>"));
  std::vector<std::string> labels;
  for (const auto& l : r.FBalance->FLines) labels.push_back(l->FLabel);
  EXPECT_EQ(labels, (std::vector<std::string>{"Bank Balance", "Pending Ammounts", "Unprocessed Trades",
                                              "Open Buy Orders", "Available Funds", "Withdrawal Amount"}));
  EXPECT_EQ(r.FBalance->FLines[4]->FAmount, 0);  // tolerant
  EXPECT_EQ(r.FBalance->FLines[5]->FAmount, 60000);
}

TEST(CMCReaders, ActivityTexts) {
  auto rec = [](const char* type, const char* state) {
    return "<MyRemotable><TagId>G</TagId><ReceiptId>42</ReceiptId><OrderType>" + std::string(type) +
           "</OrderType><State>" + state +
           "</State><AsxCode>BHP</AsxCode><QuantityFilled>100</QuantityFilled><Price>45.5</Price>"
           "<LastEventDate>2026-03-04T10:11:12.000+10:00</LastEventDate></MyRemotable>";
  };
  TCMCActivitiesRequest r(nullptr, nullptr);
  r.LoadFromXML(Doc(rec("Buy", "Filled") + rec("Sell", "terminated") + rec("BUY", "WithBroker") +
                    rec("Sell", "Validating") + rec("Amend", "whatever") + rec("Cancel", "x") +
                    rec("TRANSFER", "Filled")));
  std::vector<std::string> texts;
  for (const auto& a : r.FActivities) texts.push_back(a->FDescription);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Order 42 (Buy BHP) filled 100 at $45.50", "Order 42 (Sell BHP at $45.50) was cancelled",
                       "Order 42 (BUY BHP at $45.50) is with CMC", "Order 42 (Sell BHP at $45.50) entered state Validating",
                       "Order 42 was amended", "Order 42 was cancelled", "Unsupported activity: TRANSFER"}));
  EXPECT_EQ(r.FActivities[0]->FBrokerId, "G");
  EXPECT_EQ(r.FActivities[0]->FSymbol, "BHP");
  EXPECT_EQ(r.FActivities[0]->FKind, 1);
  EXPECT_EQ(r.FActivities[0]->FDate, TBrokerBase::ParseBrokerDateTimeNoZone("2026-03-04T10:11:12"));
}

// Sarvik's readers.
TEST(CMCReaders, CfdAnswers) {
  {
    TCMCLogonRequest r(nullptr, nullptr);
    r.AccountId = "cfd-7";
    r.LoadCfdFromXML(Doc("<NS1:CfdAccount><AccountId>other</AccountId><Status>Suspended</Status></NS1:CfdAccount>"
                         "<NS1:CfdAccount><AccountId>CFD-7</AccountId><SystemId>S1</SystemId><Status>LOGGEDIN"
                         "</Status></NS1:CfdAccount><ClientId>C9</ClientId>"));
    EXPECT_EQ(r.FLoginStatus, 2);
    EXPECT_EQ(r.SystemId, "S1");
    EXPECT_EQ(r.ClientIdText, "C9");
  }
  {
    TCMCLogonRequest r(nullptr, nullptr);
    r.AccountId = "cfd-7";
    r.LoadCfdFromXML(Doc("<NS1:CfdAccount><AccountId>cfd-7</AccountId><Status>Locked</Status></NS1:CfdAccount>"));
    EXPECT_EQ(r.FLoginStatus, 1);
    EXPECT_EQ(r.FErrorMessage, "CMC returned a status of 'Locked' while trying to authenticate to your account.");
    TCMCLogonRequest none(nullptr, nullptr);
    none.AccountId = "x";
    none.LoadCfdFromXML(Doc("<NS1:CfdAccount><AccountId>y</AccountId><Status>LOGGEDIN</Status></NS1:CfdAccount>"));
    EXPECT_EQ(none.FErrorMessage, "CMC returned a status of '' while trying to authenticate to your account.");
  }
  {
    TCMCBalancesRequest r(nullptr, nullptr);
    r.LoadCfdFromXML(Doc("<ReportingCurrency>AUD</ReportingCurrency><TotalEquity>1000</TotalEquity>"
                         "<TotalMargin>250</TotalMargin><FreeEquity>750</FreeEquity><FreeEquity>bad</FreeEquity>"));
    ASSERT_EQ(r.FBalance->FLines.size(), 3u);
    EXPECT_EQ(r.FBalance->FLines[0]->FLabel, "Total Equity");
    EXPECT_EQ(r.FBalance->FLines[0]->FAmount, 10000000);
    EXPECT_EQ(r.FBalance->FLines[1]->FAmount, 2500000);
    EXPECT_EQ(r.FBalance->FLines[2]->FLabel, "Free Equity");
    EXPECT_EQ(r.FBalance->FLines[2]->FCurrency, "AUD");
  }
  {
    TCMCPositionsRequest r(nullptr, nullptr);
    r.LoadCfdFromXML(Doc("<ReportingCurrency>AUD</ReportingCurrency><NS1:CmcCfdPosition><StockCode>BHP</StockCode>"
                         "<Quantity>-150</Quantity><InstrumentType>Share CFD</InstrumentType><Currency>USD</Currency>"
                         "<Revaluation>1.5</Revaluation><ProfitLoss>-12.5</ProfitLoss><Margin>100</Margin>"
                         "<MarginPercent>5</MarginPercent><Market>45.1</Market><Value>6765</Value>"
                         "</NS1:CmcCfdPosition><NS1:CmcCfdPosition><StockCode>ANZ</StockCode><Quantity>0</Quantity>"
                         "</NS1:CmcCfdPosition>"));
    ASSERT_EQ(r.FPositions.size(), 2u);
    EXPECT_EQ(r.FPositions[0]->FInstrument->FSymbol, "ANZ");
    EXPECT_EQ(r.FPositions[0]->FExtra.rfind("Direction: Long", 0), 0u);
    const auto& p = *r.FPositions[1];
    EXPECT_EQ(p.FHolding, 150);
    EXPECT_EQ(p.FInstrument->FInstrumentType, biCFD);
    EXPECT_DOUBLE_EQ(p.FPrice, -12.5);
    EXPECT_EQ(p.FExtra,
              "Direction: Short\nInstrument Type: Share CFD\nExchange Rate: 1 USD:1.5 AUD\nProfit/Loss: -12.5 AUD\n"
              "Margin: 100.000000 AUD@5.000000");
  }
  {
    TCMCOrdersRequest r(nullptr, nullptr);
    r.LoadCfdFromXML(Doc("<NS1:OrderHistoryOrder><OrderId>O1</OrderId><Instrument>BHP.AU.CFD</Instrument>"
                         "<Status>Executed</Status><Side>SELL</Side><Validity>GTC</Validity><Quantity>10.7</Quantity>"
                         "<OrderType>Stop</OrderType><AwcOrderId>A1</AwcOrderId></NS1:OrderHistoryOrder>"
                         "<NS1:OrderHistoryOrder><Quantity>lots</Quantity></NS1:OrderHistoryOrder>"));
    ASSERT_EQ(r.FOrders.size(), 2u);
    const auto& o = *r.FOrders[0];
    EXPECT_EQ(o.FStatus, 7);
    EXPECT_EQ(o.FirstLeg()->FAction, baSELL);
    EXPECT_EQ(o.FDuration, bdGTC);
    EXPECT_EQ(o.FirstLeg()->FQuantity, 10);
    EXPECT_EQ(o.FNote, "Executed");
    EXPECT_EQ(o.FPriceType, bpStop);
    EXPECT_EQ(o.FGroupId, "A1");
    EXPECT_EQ(o.FStrategy, bsCFD);
    EXPECT_EQ(r.FOrders[1]->FirstLeg()->FQuantity, 0);
  }
  {
    TCMCPlaceOrderRequest r(nullptr, nullptr);
    r.LoadCfdFromXML(Doc("<ErrorText>Market closed</ErrorText>"));
    EXPECT_TRUE(r.FError);
    EXPECT_EQ(r.FErrorMessage, "Market closed");
    TCMCCancelOrderRequest c(nullptr, nullptr);
    c.FError = true;
    c.LoadCfdFromXML(Doc("<OrderId>O1</OrderId>"));
    EXPECT_FALSE(c.FError);
    EXPECT_EQ(c.FReceiptId, "O1");
  }
  {
    TCMCQuoteRequest r(nullptr, nullptr);
    r.LoadCfdFromXML(Doc("<CompanyName>BHP</CompanyName><Type>CFD</Type><Currency>AUD</Currency>"
                         "<NS1:Quote><BidPrice>1.5</BidPrice><OfferPrice>1.6</OfferPrice><PriceChange>-0.1"
                         "</PriceChange></NS1:Quote>"));
    EXPECT_DOUBLE_EQ(r.FInstrument->FBid, 1.5);
    EXPECT_DOUBLE_EQ(r.FInstrument->FChange, -0.1);
    EXPECT_EQ(r.FInstrument->FDescription, "BHP CFD AUD");
  }
}
