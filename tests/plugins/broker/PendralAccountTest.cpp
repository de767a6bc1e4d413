// Pendral's account against the loopback broker through the real Tolvane:
// logon, data requests, quotes, orders, and what a missing shim gives.
#include <gtest/gtest.h>

#include <QPixmap>

#include "base/DateTime.h"
#include "core/ObjectFilers.h"
#include "tests/plugins/broker/PendralFixture.h"

using namespace mivo::broking;
using namespace mivo::test;

namespace {

std::string Record(const std::string& type, const std::string& fields) {
  return "<" + type + ">" + fields + "</" + type + ">";
}

class PendralAccountTest : public PendralFixture {
protected:
  void SetUp() override {
    PendralFixture::SetUp();
    Load();
  }
  // The first request logs on with "secret"; later ones reuse the session.
  void LogOn() {
    AnswerLogins({"secret"});
    account_->GetBalances(nullptr);
    ASSERT_TRUE(PumpFinished(2));  // the logon and the balances
  }
  std::unique_ptr<TBrokerCompositeOrder> Order(int strategy, std::vector<std::pair<std::string, TBOrderAction>> legs,
                                               TBInstrumentType kind = biOption) {
    auto c = std::make_unique<TBrokerCompositeOrder>();
    auto o = std::make_unique<TBrokerOrder>(account_);
    o->FStrategy = static_cast<std::uint8_t>(strategy);
    o->FCountry = bcUS;
    o->FExchange = beCBOE;
    o->FDuration = bdGTC;
    o->FPriceType = bpLimitDebit;
    o->FLimitPrice = 1.25;
    o->SetActiveLegs(static_cast<int>(legs.size()));
    for (std::size_t i = 0; i < legs.size(); ++i) {
      TBrokerLeg& leg = *o->Leg(static_cast<int>(i) + 1);
      leg.FInstrument->FSymbol = legs[i].first;
      leg.FInstrument->FInstrumentType = kind;
      leg.FAction = legs[i].second;
      leg.FQuantity = static_cast<std::int32_t>(i) + 1;
    }
    c->FOrders.push_back(std::move(o));
    return c;
  }
  static std::vector<std::string> Items(const TSoapTestRequest& r, const std::string& list) {
    auto it = r.Lists.find(list);
    return it == r.Lists.end() ? std::vector<std::string>{} : it->second;
  }
};

TEST_F(PendralAccountTest, ALogonGivesTheSessionEveryLaterCallCarries) {
  TraceCapture trace;
  account_->FDebug = true;
  account_->FLoginMessage = "   ";  // blanks only: no failure line
  LogOn();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].Caption, "OXA Account");
  EXPECT_EQ(shown_[0].Username, "ann");
  EXPECT_FALSE(shown_[0].UsernameEnabled);
  EXPECT_TRUE(shown_[0].PasswordEmpty);
  EXPECT_FALSE(shown_[0].FailureVisible);
  EXPECT_FALSE(shown_[0].DebugVisible);
  const auto requests = server_->Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Operation, "GetOxSessionWithSource");
  EXPECT_EQ(requests[0].Field("sUserName"), "ann");
  EXPECT_EQ(requests[0].Field("sPassword"), "secret");
  EXPECT_EQ(requests[0].Field("sSource"), "MIVO");
  EXPECT_EQ(requests[1].Operation, "GetCustBalance");
  EXPECT_EQ(requests[1].Field("sSessionID"), "S-1");
  EXPECT_EQ(account_->FLoginState, 1);
  ASSERT_NE(LastFinished("Login"), nullptr);
  EXPECT_EQ(LastFinished("Login")->Status, 0);
  // The password served that one logon only and went nowhere else.
  EXPECT_TRUE(account_->FPassword.empty());
  EXPECT_NE(trace.Text().find("->TAccountOXA.DoGetBalances"), std::string::npos);
  EXPECT_EQ(trace.Text().find("secret"), std::string::npos);
  for (const auto& e : log_) EXPECT_EQ(e.Message.find("secret"), std::string::npos);
  mivo::TObjectFiler filer;
  account_->SaveToFiler(filer.GetObject("Account"));
  filer.SaveToFile((folder_ / "accounts.baf").string());
  EXPECT_EQ(ReadFileBytes(folder_ / "accounts.baf").find("secret"), std::string::npos);
}

TEST_F(PendralAccountTest, ARefusedLogonShowsTheBrokersMessageInTheNextDialog) {
  server_->Result("GetOxSessionWithSource", "<SessionID></SessionID><ErrorMsg>Invalid user name or password</ErrorMsg>");
  DialogRecorder boxes;
  AnswerLogins({"wrong", ""}, [this](QDialog* d) {
    if (shown_.size() != 2) return;
    // The second dialog, after the refusal: its picture, and the link's box.
    d->findChild<mivo::TWebLabel*>("WebLabel1")->clicked();
    const auto file = folder_ / "pendral-login-failed.png";
    d->grab().save(QString::fromStdString(file.string()));
    KeepPicture(file, "pendral-login-failed.png");
  });
  account_->GetPositions(nullptr);
  ASSERT_TRUE(Pump([&] { return LastFinished("Get Positions") != nullptr; }));
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_FALSE(shown_[0].FailureVisible);
  EXPECT_TRUE(shown_[1].FailureVisible);
  EXPECT_TRUE(shown_[1].PasswordEmpty);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, "Login Failure");
  EXPECT_EQ(boxes.shown[0].text,
            "optionsXpress returned the following information about the failure:\r\n\r\n"
            "Invalid user name or password");
  // The cancelled logon ends the request as failed, without a box; nothing
  // was asked or replaced.
  EXPECT_EQ(LastFinished("Get Positions")->Status, 1);
  EXPECT_EQ(LastFinished("Get Positions")->Message, "The login was cancelled.");
  EXPECT_EQ(Notified(242), "<none>");
  EXPECT_EQ(account_->FLoginState, 2);
  EXPECT_EQ(LastFinished("Login")->Message, "Invalid user name or password");
}

TEST_F(PendralAccountTest, ADevelopmentShimShowsTheDebugMark) {
  broker_.reset();
  account_ = nullptr;
  SetDevelopment(true);
  Load();
  EXPECT_FALSE(broker_->FProductionBuild);
  AnswerLogins({""});
  account_->GetBalances(nullptr);
  ASSERT_TRUE(PumpFinished(1));
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_TRUE(shown_[0].DebugVisible);
}

TEST_F(PendralAccountTest, BalancesFollowTheTableOfCaptions) {
  server_->Result("GetCustBalance",
                  "<AccountID>77</AccountID><BuyingPower>1000.5</BuyingPower><CashTotals>250</CashTotals>"
                  "<SecuritiesTotal>750.25</SecuritiesTotal><FuturesUnrealizedGainAndLoss>-3</FuturesUnrealizedGainAndLoss>");
  LogOn();
  ASSERT_EQ(Notified(241), account_->FId);
  std::vector<std::pair<std::string, std::int64_t>> lines;
  for (const auto& l : account_->FBalance->FLines) {
    lines.emplace_back(l->FLabel, l->FAmount);
    EXPECT_EQ(l->FCurrency, "USD");
    EXPECT_EQ(l->FGroup, "General");
    EXPECT_EQ(l->FCountry, bcUS);
  }
  // The shim writes every field of the record; those absent are 0.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], (std::pair<std::string, std::int64_t>{"Buying Power", 10005000}));
  auto amount = [&](const std::string& label) {
    for (auto& [l, a] : lines)
      if (l == label) return a;
    return std::int64_t{-1};
  };
  EXPECT_EQ(amount("Cash Totals"), 2500000);
  EXPECT_EQ(amount("Securities Total"), 7502500);
  EXPECT_EQ(amount("Futures Unrealized Gain And Loss"), -30000);
  EXPECT_EQ(amount("AccountTypeID"), -1);
  account_->RebuildPortfolio();
  ASSERT_EQ(account_->FPortfolios.size(), 1u);
  EXPECT_DOUBLE_EQ(account_->FPortfolios[0]->FTotal, 1000.25);
}

TEST_F(PendralAccountTest, PositionsWithoutAnIdAreDroppedAndValuedByTheirLast) {
  server_->Result("GetCustPositions",
                  Record("CServPosition", "<SecurityType>1</SecurityType><PositionID>11</PositionID><Symbol>MSFT</Symbol>"
                                          "<Quantity>10</Quantity><Last>25.5</Last><SymbolDescr>Microsoft</SymbolDescr>") +
                      Record("CServPosition", "<SecurityType>2</SecurityType><PositionID>0</PositionID><Symbol>X</Symbol>") +
                      Record("CServPosition", "<SecurityType>15</SecurityType><PositionID>12</PositionID><Symbol>CL</Symbol>"
                                              "<Quantity>3</Quantity><Last>0</Last>"));
  LogOn();
  account_->GetPositions(nullptr);
  ASSERT_TRUE(PumpFinished(3));
  ASSERT_EQ(Notified(242), account_->FId);
  ASSERT_EQ(account_->FPositions.size(), 2u);
  const TBrokerPosition& cl = *account_->FPositions[0];  // sorted by symbol
  const TBrokerPosition& msft = *account_->FPositions[1];
  EXPECT_EQ(cl.FInstrument->FSymbol, "CL");
  EXPECT_EQ(cl.FInstrument->FInstrumentType, biFutures);
  EXPECT_EQ(cl.FValue, 0);
  EXPECT_EQ(msft.FReference, "11");
  EXPECT_EQ(msft.FHolding, 10);
  EXPECT_EQ(msft.FInstrument->FExchange, beNYSE);
  EXPECT_EQ(msft.FInstrument->FDescription, "Microsoft");
  EXPECT_EQ(msft.FValue, 2550000);
}

TEST_F(PendralAccountTest, OrdersCombineSpreadPartsAndKeepPartsBeyondTheFourth) {
  auto order = [](int id, int spread, const std::string& symbol, const std::string& type, const std::string& extra = "") {
    return Record("CServOrder", "<OrderID>" + std::to_string(id) + "</OrderID><SpreadID>" + std::to_string(spread) +
                                    "</SpreadID><Symbol>" + symbol + "</Symbol><Quantity>" + std::to_string(id) +
                                    "</Quantity><OrderStatus>Open</OrderStatus><Action>Buy to Open</Action>"
                                    "<TIF>GTC</TIF><OrderType>Limit Debit</OrderType><LimitPrice>1.5</LimitPrice>"
                                    "<SecurityType>" + type + "</SecurityType>" + extra);
  };
  std::string reply = order(1, 0, "IBM", "stock", "<InsertDate>2009-03-15T10:20:30.0000000-05:00</InsertDate>") +
                      order(2, 777, "IBM A", "option spread") + order(3, 777, "IBM B", "option spread") +
                      order(9, 0, "MSFT", "Stock");
  for (int i = 0; i < 5; ++i) reply += order(20 + i, 888, "C" + std::to_string(i), "condor");
  server_->Result("GetCustOrders", reply);
  LogOn();
  account_->GetOrders(nullptr);
  ASSERT_TRUE(PumpFinished(3));
  ASSERT_EQ(Notified(244), account_->FId);
  std::vector<std::string> refs;
  for (const auto& o : account_->FOrders) refs.push_back(o->FReference);
  // Singles, the fifth condor part, then the combined orders.
  EXPECT_EQ(refs, (std::vector<std::string>{"1", "9", "24", "777", "888"}));
  const TBrokerOrder& single = *account_->FOrders[0];
  EXPECT_EQ(single.FStrategy, bsStock);
  EXPECT_EQ(single.FStatus, 3);
  EXPECT_EQ(single.FDuration, bdGTC);
  EXPECT_EQ(single.FPriceType, bpLimitDebit);
  EXPECT_DOUBLE_EQ(single.FLimitPrice, 1.5);
  EXPECT_NEAR(single.FDate, mivo::EncodeDate(2009, 3, 15) + 15.0 / 24 + 20.0 / 1440 + 30.0 / 86400, 1e-6);
  // "Stock" with a capital S takes the strategy of its legs.
  EXPECT_NE(account_->FOrders[1]->FStrategy, bsNone);
  const TBrokerOrder& spread = *account_->FOrders[3];
  EXPECT_EQ(spread.FStrategy, bsSpread);
  EXPECT_EQ(spread.FBrokerId, "2");
  ASSERT_EQ(spread.ActiveLegCount(), 2);
  EXPECT_EQ(spread.Leg(2)->FInstrument->FSymbol, "IBM B");
  EXPECT_EQ(spread.Leg(2)->FQuantity, 3);
  EXPECT_EQ(spread.Leg(2)->FAction, baBTO);
  EXPECT_EQ(spread.Leg(2)->FOrder, &spread);
  EXPECT_EQ(account_->FOrders[4]->ActiveLegCount(), 4);
}

TEST_F(PendralAccountTest, ActivityAsksFrom2005AndRebuildsOrderEvents) {
  server_->Result("GetCustOrders", Record("CServOrder", "<OrderID>5</OrderID><Symbol>IBM</Symbol><Quantity>1</Quantity>"));
  server_->Result(
      "GetCustActivity",
      Record("CServActivity", "<OrderID>5</OrderID><TransID>100</TransID><TransactionType>3</TransactionType>"
                              "<Symbol>IBM</Symbol><OrderAction>Buy</OrderAction><Message>Filled 1</Message>"
                              "<ExecutionDate>2009-03-16T09:30:00.0000000-05:00</ExecutionDate>") +
          Record("CServActivity", "<OrderID>0</OrderID><TransID>101</TransID><TransactionType>6</TransactionType>"
                                  "<Symbol>NOT_AVAILABLE</Symbol><OrderAction>NOT_AVAILABLE</OrderAction>"
                                  "<Message>Dividend</Message>"));
  LogOn();
  account_->GetOrders(nullptr);
  ASSERT_TRUE(PumpFinished(3));
  observer_.calls.clear();
  account_->GetActivity(nullptr);
  ASSERT_TRUE(PumpFinished(4));
  EXPECT_EQ(server_->Last().Operation, "GetCustActivity");
  EXPECT_EQ(server_->Last().Field("datStartDate").substr(0, 10), "2005-01-01");
  EXPECT_EQ(Kinds(), (std::vector<int>{243, 244}));
  ASSERT_EQ(account_->FActivities.size(), 2u);
  EXPECT_EQ(account_->FActivities[0]->FKind, 2);
  EXPECT_EQ(account_->FActivities[0]->FDescription, "Buy: Filled 1");
  EXPECT_EQ(account_->FActivities[0]->FReference, "100");
  EXPECT_EQ(account_->FActivities[0]->FGroupId, "5");
  EXPECT_EQ(account_->FActivities[1]->FKind, 1);
  EXPECT_EQ(account_->FActivities[1]->FDescription, "Dividend");
  EXPECT_EQ(account_->FActivities[1]->FSymbol, "");
  ASSERT_EQ(account_->FOrders.size(), 1u);
  ASSERT_EQ(account_->FOrders[0]->FEvents.size(), 1u);
  EXPECT_EQ(account_->FOrders[0]->FEvents[0]->FKind, 2);
  EXPECT_EQ(account_->FOrders[0]->FEvents[0]->FText, "Filled 1");
  // A second refresh rebuilds the events rather than adding to them.
  account_->GetActivity(nullptr);
  ASSERT_TRUE(PumpFinished(5));
  EXPECT_EQ(account_->FOrders[0]->FEvents.size(), 1u);
}

TEST_F(PendralAccountTest, QuotesWithFuturesData) {
  server_->Result("GetGenericQuote", "<Symbol>CL</Symbol><Bid>44.5</Bid><Ask>44.75</Ask><LastSale>44.6</LastSale>"
                                     "<Volume>1200</Volume><SymbolDescr>Crude</SymbolDescr>");
  server_->Result("GetFuturesData", "<Symbol>CL</Symbol><ProductDescription>Crude Oil</ProductDescription>"
                                    "<ExpirationMonth>1</ExpirationMonth><ExpirationYear>2009</ExpirationYear>"
                                    "<OrderTypes>Market,Limit,Stop Limit</OrderTypes>");
  LogOn();
  TBrokerInstrument future("CL", 7, biFutures, beNYMX);
  account_->SubmitQuoteRequest(&future);
  ASSERT_TRUE(PumpFinished(3));
  const std::string result = Notified(245);
  EXPECT_NE(result.find("<error>0</error>"), std::string::npos) << result;
  EXPECT_NE(result.find("Crude Oil JAN 2009"), std::string::npos) << result;
  EXPECT_NE(result.find("<ops>"), std::string::npos) << result;
  const auto requests = server_->Requests();
  EXPECT_EQ(requests[requests.size() - 2].Field("sSecurityType"), "Future");
  EXPECT_EQ(requests.back().Operation, "GetFuturesData");

  // A blank after the comma keeps only the first item.
  server_->Result("GetFuturesData", "<Symbol>CL</Symbol><ProductDescription>Crude Oil</ProductDescription>"
                                    "<ExpirationMonth>1</ExpirationMonth><ExpirationYear>2009</ExpirationYear>"
                                    "<OrderTypes>Market, Limit</OrderTypes>");
  account_->SubmitQuoteRequest(&future);
  ASSERT_TRUE(PumpFinished(4));
  EXPECT_NE(Notified(245).find("<ops>" + PriceSetToText(SetOf<TBOrderPriceSet>({bpMarket})) + "</ops>"),
            std::string::npos)
      << Notified(245);

  server_->Result("GetFuturesData", "<Symbol>NG</Symbol><ExpirationMonth>1</ExpirationMonth>");
  account_->SubmitQuoteRequest(&future);
  ASSERT_TRUE(PumpFinished(5));
  EXPECT_NE(Notified(245).find("<error>1</error><errormsg>Future Quote/Properties mismatch</errormsg>"),
            std::string::npos)
      << Notified(245);

  // A stock asks no futures data; an option goes with a leading ".".
  const std::size_t before = server_->RequestCount();
  TBrokerInstrument option("IBM", 0, biOption, beCBOE);
  account_->SubmitQuoteRequest(&option);
  ASSERT_TRUE(PumpFinished(6));
  EXPECT_EQ(server_->RequestCount(), before + 1);
  EXPECT_EQ(server_->Last().Field("sSymbol"), ".IBM");
  EXPECT_EQ(server_->Last().Field("sSecurityType"), "Option");
}

TEST_F(PendralAccountTest, PlacingSendsEachWorkersInputsAndAddsTheOrder) {
  LogOn();
  struct Case {
    std::string name, operation;
    std::unique_ptr<TBrokerCompositeOrder> order;
  };
  std::vector<Case> cases;
  cases.push_back({"stock", "PlaceStockOrder", Order(bsStock, {{"IBM", baBUY}}, biStock)});
  cases.push_back({"option", "PlaceOptionOrder", Order(bsOption, {{"IBM", baBTO}})});
  cases.push_back({"futures", "PlaceFuturesOrder", Order(bsFuture, {{"CL", baSELL}}, biFutures)});
  cases.push_back({"spread", "PlaceSpreadOrder", Order(bsSpread, {{"IBM A", baBTO}, {".IBM B", baSTO}})});
  cases.push_back(
      {"butterfly", "PlaceMultiLegOrder", Order(bsButterfly, {{"IBM A", baBTO}, {"IBM B", baSTO}, {"IBM C", baBTO}})});
  int finished = Finished();
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    account_->SubmitOrderRequest(c.order.get());
    ASSERT_TRUE(PumpFinished(++finished));
    const TSoapTestRequest r = server_->Last();
    EXPECT_EQ(r.Operation, c.operation);
    EXPECT_EQ(r.Field("sSessionID"), "S-1");
    EXPECT_NE(Notified(246).find("<error>0</error>"), std::string::npos) << Notified(246);
    EXPECT_NE(Notified(246).find("<RecieptID>123</RecieptID>"), std::string::npos) << Notified(246);
    ASSERT_FALSE(account_->FOrders.empty());
    EXPECT_EQ(account_->FOrders.back()->FStatus, 2);
    EXPECT_EQ(account_->FOrders.back()->FReference, "123");
    if (c.name == "stock") {
      EXPECT_EQ(r.Field("sSymbol"), "IBM");
      EXPECT_EQ(r.Field("sAction"), "BUY");
      EXPECT_EQ(r.Field("sTIF"), "GTC");
      EXPECT_EQ(r.Field("sOrderType"), "DEBIT");
      EXPECT_EQ(r.Field("dLimitPrice"), "1.25");
    } else if (c.name == "option") {
      EXPECT_EQ(r.Field("sSymbol"), ".IBM");
      EXPECT_EQ(r.Field("sAction"), "BTO");
    } else if (c.name == "futures") {
      EXPECT_EQ(r.Field("sSymbol"), "CL");
      EXPECT_EQ(r.Field("bAON"), "<absent>");
    } else if (c.name == "spread") {
      EXPECT_EQ(Items(r, "sSymbol"), (std::vector<std::string>{".IBM A", ".IBM B"}));
      EXPECT_EQ(Items(r, "sAction"), (std::vector<std::string>{"BTO", "STO"}));
      EXPECT_EQ(Items(r, "dQty"), (std::vector<std::string>{"1", "2"}));
    } else {
      // Three active legs: LegCount 3 though all four legs' values are passed.
      EXPECT_EQ(Items(r, "sSymbol"), (std::vector<std::string>{".IBM A", ".IBM B", ".IBM C"}));
      EXPECT_EQ(r.Field("sStrategyType"), "BUTTERFLY");
    }
  }
  EXPECT_EQ(usage_.Pending, (std::vector<std::int32_t>{9, 9, 9, 9, 9}));

  // Composite kinds and strategies the broker does not take fail at once.
  auto fx = Order(bsFX, {{"EUR", baBUY}}, biFX);
  const std::size_t asked = server_->RequestCount();
  account_->SubmitOrderRequest(fx.get());
  EXPECT_NE(Notified(246).find("<error>1</error><errormsg>Unsupported order strategy</errormsg>"), std::string::npos);
  EXPECT_EQ(LastFinished("Place Order")->Status, 1);
  EXPECT_EQ(server_->RequestCount(), asked);

  // The broker's error comes back in the result text.
  server_->Result("PlaceStockOrder", "<lOrderID>0</lOrderID><sError>Insufficient buying power</sError>");
  auto stock = Order(bsStock, {{"IBM", baBUY}}, biStock);
  const std::size_t orders = account_->FOrders.size();
  account_->SubmitOrderRequest(stock.get());
  ASSERT_TRUE(Pump([&] { return Notified(246).find("Insufficient") != std::string::npos; }));
  EXPECT_EQ(account_->FOrders.size(), orders);

  // A refresh replaces the placed orders with the broker's own list.
  account_->GetOrders(nullptr);
  ASSERT_TRUE(Pump([&] { return Notified(244) != "<none>"; }));
  EXPECT_EQ(account_->FOrders.size(), 1u);
}

TEST_F(PendralAccountTest, CancellingAndAmendingSingleAndCombinationOrders) {
  server_->Result("GetCustOrders", Record("CServOrder", "<OrderID>41</OrderID><Symbol>IBM</Symbol><Quantity>1</Quantity>"
                                                        "<OrderStatus>Open</OrderStatus><SecurityType>stock</SecurityType>"));
  LogOn();
  account_->GetOrders(nullptr);
  ASSERT_TRUE(PumpFinished(3));
  auto single = Order(bsStock, {{"IBM", baBUY}}, biStock);
  single->FOrders[0]->FReference = single->FOrders[0]->FBrokerId = "41";
  account_->CancelOrder(single.get());
  ASSERT_TRUE(PumpFinished(4));
  EXPECT_EQ(server_->Last().Operation, "CancelSingleOrder");
  EXPECT_NE(server_->Last().Body.find(">41<"), std::string::npos);
  EXPECT_NE(Notified(247).find("<error>0</error>"), std::string::npos);
  EXPECT_EQ(account_->FOrders[0]->FStatus, 4);

  auto combo = Order(bsCondor, {{"A", baBTO}, {"B", baSTO}});
  combo->FOrders[0]->FReference = "777";
  account_->CancelOrder(combo.get());
  ASSERT_TRUE(PumpFinished(5));
  EXPECT_EQ(server_->Last().Operation, "CancelComboOrder");

  TBrokerOrderAmendmentOrders amend;
  amend.FNewOrder = Order(bsStock, {{"IBM", baBUY}}, biStock);
  amend.FNewOrder->FOrders[0]->FReference = "41";
  amend.FNewOrder->FOrders[0]->FPriceType = bpStopLimit;
  amend.FNewOrder->FOrders[0]->FStopPrice = 2.5;
  account_->ModifyOrder(&amend);
  ASSERT_TRUE(PumpFinished(6));
  EXPECT_EQ(server_->Last().Operation, "CancelReplaceSingleOrder");
  EXPECT_NE(Notified(248).find("<error>0</error>"), std::string::npos);
  EXPECT_EQ(amend.FNewOrder->FOrders[0]->FStatus, 2);

  TBrokerOrderAmendmentOrders amendCombo;
  amendCombo.FNewOrder = Order(bsSpread, {{"A", baBTO}, {"B", baSTO}});
  amendCombo.FNewOrder->FOrders[0]->FReference = "778";
  account_->ModifyOrder(&amendCombo);
  ASSERT_TRUE(PumpFinished(7));
  EXPECT_EQ(server_->Last().Operation, "CancelReplaceComboOrder");

  // A reference that is no number fails at once with the conversion's message.
  auto bad = Order(bsStock, {{"IBM", baBUY}}, biStock);
  bad->FOrders[0]->FReference = "X-1";
  account_->CancelOrder(bad.get());
  EXPECT_NE(Notified(247).find("<error>1</error>"), std::string::npos);
  EXPECT_NE(Notified(247).find("X-1"), std::string::npos);
  EXPECT_EQ(usage_.Pending, (std::vector<std::int32_t>{15, 15, 12, 12, 15}));

  // The logoff ends the session at the broker.
  account_->UnAuthenticate(nullptr);
  ASSERT_TRUE(Pump([&] { return account_->FLoginState == 0; }));
  EXPECT_EQ(server_->Last().Operation, "EndOxSession");
  EXPECT_EQ(server_->Last().Field("sSessionID"), "S-1");
}

TEST_F(PendralAccountTest, TheShimsFalseFailsTheRequestWithItsMessage) {
  LogOn();
  DialogRecorder boxes;
  server_->Fault("GetCustPositions", "Session expired");
  account_->GetPositions(nullptr);
  ASSERT_TRUE(PumpFinished(3));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text.rfind("OnPositionsReturned: Error Condition=True: ", 0), 0u) << boxes.shown[0].text;
  EXPECT_NE(boxes.shown[0].text.find("Session expired"), std::string::npos);
  EXPECT_EQ(LastFinished("Get Positions")->Status, 1);
}

// Without the shim, or with one that lacks an export, every request ends
// with a clear error and the account's lists stay as they were.
class PendralWithoutShimTest : public PendralFixture {};

TEST_F(PendralWithoutShimTest, EveryRequestEndsWithAClearErrorWhenTolvaneIsMissing) {
  Load(PrivateProgramFolder({}));
  EXPECT_EQ(broker_->FShimVersion, 0);
  EXPECT_FALSE(broker_->FProductionBuild);
  DialogRecorder boxes;
  AnswerLogins({"secret", ""}, nullptr);
  account_->GetBalances(nullptr);
  ASSERT_TRUE(Pump([&] { return LastFinished("Get Balances") != nullptr; }));
  // The logon failed with the loader's message, shown in the next dialog.
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_TRUE(shown_[1].FailureVisible);
  EXPECT_NE(LastFinished("Login")->Message.find("Could not load libTolvane.so"), std::string::npos);
}

TEST_F(PendralWithoutShimTest, AShimThatGoesAfterTheLogonFailsEveryRequest) {
  const auto plugin = PrivateProgramFolder(std::filesystem::path(MIVO_PROGRAM_DIR) / "libTolvane.so");
  Load(plugin);
  AnswerLogins({"secret"});
  account_->GetBalances(nullptr);
  ASSERT_TRUE(PumpFinished(2));
  ASSERT_EQ(LastFinished("Get Balances")->Status, 0);
  std::filesystem::remove(plugin.parent_path() / "libTolvane.so");
  DialogRecorder boxes;
  account_->GetBalances(nullptr);
  auto stock = std::make_unique<TBrokerCompositeOrder>();
  stock->FOrders.push_back(std::make_unique<TBrokerOrder>(account_));
  stock->FOrders[0]->FStrategy = bsStock;
  stock->FOrders[0]->SetActiveLegs(1);
  account_->SubmitOrderRequest(stock.get());
  ASSERT_TRUE(PumpFinished(4));
  EXPECT_EQ(LastFinished("Get Balances")->Status, 1);
  EXPECT_NE(LastFinished("Get Balances")->Message.find("Could not load libTolvane.so"), std::string::npos);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text.rfind("OXABalancesRequest: Error Condition=True: Could not load libTolvane.so", 0), 0u);
  EXPECT_NE(Notified(246).find("<error>1</error><errormsg>Could not load libTolvane.so"), std::string::npos)
      << Notified(246);
  EXPECT_EQ(LastFinished("Place Order")->Status, 1);
}

TEST_F(PendralWithoutShimTest, RequestsFailNamingTheMissingExport) {
  Load(PrivateProgramFolder(std::filesystem::path(MIVO_PARTIAL_TOLVANE)));
  DialogRecorder boxes;
  AnswerLogins({"secret"});
  auto existing = std::make_unique<TBrokerPosition>(account_);
  existing->FReference = "kept";
  account_->FPositions.push_back(std::move(existing));
  account_->GetPositions(nullptr);
  ASSERT_TRUE(Pump([&] { return LastFinished("Get Positions") != nullptr; }));
  EXPECT_EQ(LastFinished("Login")->Status, 0);
  EXPECT_EQ(LastFinished("Get Positions")->Status, 1);
  EXPECT_NE(LastFinished("Get Positions")->Message.find("lacks the export OXWSGetCustPositions"), std::string::npos)
      << LastFinished("Get Positions")->Message;
  ASSERT_EQ(account_->FPositions.size(), 1u);
  EXPECT_EQ(account_->FPositions[0]->FReference, "kept");
  ASSERT_EQ(boxes.shown.size(), 1u);

  // Orders and quotes end too, with the error in their result texts.
  TBrokerCompositeOrder composite;
  composite.FOrders.push_back(std::make_unique<TBrokerOrder>(account_));
  composite.FOrders[0]->FStrategy = bsStock;
  composite.FOrders[0]->SetActiveLegs(1);
  account_->SubmitOrderRequest(&composite);
  TBrokerInstrument ibm("IBM", 0, biStock, beNYSE);
  account_->SubmitQuoteRequest(&ibm);
  ASSERT_TRUE(Pump([&] { return Notified(245) != "<none>" && Notified(246) != "<none>"; }));
  EXPECT_NE(Notified(246).find("<error>1</error><errormsg>libTolvane.so lacks the export OXWSPlaceStockOrder"),
            std::string::npos)
      << Notified(246);
  EXPECT_NE(Notified(245).find("<error>1</error><errormsg>libTolvane.so lacks the export OXWSGetGenericQuote"),
            std::string::npos)
      << Notified(245);
}

}  // namespace
