#include <gtest/gtest.h>

#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include "tests/broking/ManagerFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/WhenModal.h"

using namespace mivo::broking;

namespace {

mivo::TTradeItem Item(const std::string& symbol, const std::string& exchange, const std::string& kind, int action,
                      double quantity = 1, const std::string& description = "", double limit = 0, double stop = 0) {
  mivo::TTradeItem i;
  i.Symbol.Symbol = symbol;
  i.Symbol.Exchange = exchange;
  i.Symbol.Instrument = kind;
  i.Symbol.Description = description;
  i.Symbol.Occurrence = 1;
  i.Action = action;
  i.Quantity = quantity;
  i.Price1 = limit;
  i.Price2 = stop;
  return i;
}

// What the order entry form was handed, kept while it was open.
struct SeenOrder {
  int mode = -1;
  TBrokerAccount* account = nullptr;
  std::uint8_t strategy = 0, initial = 0;
  TBOrderPrice price = bpNone;
  TBOrderDuration duration = bdNone;
  TBExchange exchange = beNone;
  TBCountry country = bcNone;
  double limit = 0, stop = 0;
  int legs = 0;
  std::vector<std::string> symbols;
  std::vector<int> actions, quantities;
  bool attach = false;
  TBrokerOrder* existing = nullptr;
};

class HostServices : public mivo::test::ManagerFixture {
protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    Copy("libFakeBroker.so");
    Copy("libFakeBrokerTwo.so");
    Load();
    one = manager->Brokers()[0];
    two = manager->Brokers()[1];
    // The first broker trades stocks and covered calls in the US and Australia; the second only CFDs.
    for (TBroker* b : {one, two}) Script(b)->Kinds = {{bcUS, SetOf<TBInstrumentTypeSet>({biStock, biOption})}};
    Script(one)->Strategies = SetOf<TBOrderStrategySet>({bsStock, bsOption, bsCoveredCall, bsSpread});
    Script(two)->Strategies = SetOf<TBOrderStrategySet>({bsCFD});
    previous = OrderEntryForm();
    OrderEntryForm() = [this](TOrderEntryRequest& r) {
      SeenOrder s;
      s.mode = r.Mode;
      s.account = r.Account;
      s.attach = r.AttachManager;
      s.existing = r.Existing;
      const TBrokerOrder& o = *r.Composite->FOrders.front();
      s.strategy = o.FStrategy, s.initial = o.FInitialStrategy, s.price = o.FPriceType, s.duration = o.FDuration;
      s.exchange = o.FExchange, s.country = o.FCountry, s.limit = o.FLimitPrice, s.stop = o.FStopPrice;
      s.legs = o.ActiveLegCount();
      for (int n = 1; n <= s.legs; ++n) {
        s.symbols.push_back(o.Leg(n)->FInstrument->FSymbol);
        s.actions.push_back(o.Leg(n)->FAction);
        s.quantities.push_back(o.Leg(n)->FQuantity);
      }
      seen.push_back(s);
    };
  }
  void TearDown() override {
    OrderEntryForm() = previous;
    ManagerFixture::TearDown();
  }

  TBroker* one = nullptr;
  TBroker* two = nullptr;
  std::vector<SeenOrder> seen;
  std::function<void(TOrderEntryRequest&)> previous;
};

}  // namespace

TEST(HostConversions, CodesKindsCountriesAndTexts) {
  struct {
    const char* code;
    TBCountry country;
  } countries[] = {{"AU", bcAU}, {" us ", bcUS}, {"uk", bcUK}, {"UA", bcNone}, {"NL", bcNL}, {"", bcNone}, {"XX", bcNone}};
  for (const auto& c : countries) EXPECT_EQ(CountryFromCode(c.code), c.country) << c.code;
  EXPECT_EQ(ExchangeFromCode(" nyse "), beNYSE);
  EXPECT_EQ(ExchangeFromCode("XSSE"), beXSSE);
  EXPECT_EQ(ExchangeFromCode("NYS"), beNone);
  struct {
    const char* text;
    TBInstrumentType kind;
  } kinds[] = {{"stock", biStock}, {" Equity", biStock}, {"CFD", biCFD}, {"future", biFutures}, {"FX", biFX},
               {"Option", biOption}, {"warrant", biWarrant}, {"INDEX", biIndex}, {"Bond", biNone}};
  for (const auto& k : kinds) EXPECT_EQ(InstrumentTypeFromText(k.text), k.kind) << k.text;
  // Every exchange has its country; beNone none.
  const std::pair<TBCountry, std::vector<TBExchange>> table[] = {
      {bcAU, {beASX, beSFE}}, {bcIN, {beBSE, beMCX, beNCDEX, beNSE}}, {bcUA, {beDFM}}, {bcDE, {beDTB, beEUREX}},
      {bcEU, {beEUNX, beFRX}}, {bcHK, {beHKEX}}, {bcUK, {beICE, beISE, beLIFFE, beLME, beLSE}},
      {bcMY, {beKLSE, beMDEX}}, {bcFR, {beMATI}}, {bcCA, {beMONT, beTSX, beWCE}}, {bcNZ, {beNZX}},
      {bcSG, {beSGX}}, {bcJP, {beTSE}}, {bcSE, {beXSSE}},
      {bcUS, {beAMEX, beCBOE, beCBOT, beCME, beKCBT, beNASD, beNYBT, beNYMX, beNYSE, beOPTS, bePHLX}}};
  int listed = 0;
  for (const auto& [country, exchanges] : table)
    for (TBExchange e : exchanges) {
      EXPECT_EQ(ExchangeCountry(e), country) << int(e);
      ++listed;
    }
  EXPECT_EQ(listed, kLastExchange);  // the table covers every exchange
  EXPECT_EQ(ExchangeCountry(beNone), bcNone);
  EXPECT_EQ(CountryFromTelephoneCode(44), bcUK);
  EXPECT_EQ(CountryFromTelephoneCode(0), bcAU);
  EXPECT_EQ(CountryFromTelephoneCode(353), bcIE);
  EXPECT_EQ(CountryFromTelephoneCode(91), bcNone);
  EXPECT_EQ(DefaultCountryFromLocale(QLocale(QLocale::English, QLocale::UnitedKingdom)), bcUK);
  EXPECT_EQ(DefaultCountryFromLocale(QLocale(QLocale::English, QLocale::Canada)), bcCA);
  EXPECT_EQ(DefaultCountryFromLocale(QLocale(QLocale::German, QLocale::Switzerland)), bcCH);
  EXPECT_EQ(DefaultCountryFromLocale(QLocale::c()), bcUS);  // no territory: counts as code 1
  struct {
    const char* text;
    int strategy;
  } strategies[] = {{"Long Butterfly Spread", bsSpread}, {"short strangle", bsStraddle}, {"Covered Call", bsCoveredCall},
                    {"Iron Condor", bsCondor}, {"Collar", bsCollar}, {"Butterfly", bsButterfly}, {"Buy Call", bsNone}};
  for (const auto& s : strategies) EXPECT_EQ(StrategyFromText(s.text), s.strategy) << s.text;
  EXPECT_EQ(StrategyCount(SetOf<TBOrderStrategySet>({0, 1, 13, 14})), 3);
  const std::pair<double, double> prices[] = {{1.005, 1.01}, {-1.005, -1.01}, {2.345, 2.35}, {2.344, 2.34},
                                              {-0.125, -0.13}, {10, 10}, {0, 0}};
  for (const auto& [in, out] : prices) EXPECT_DOUBLE_EQ(RoundPrice(in), out) << in;
}

TEST(HostConversions, ResultTextsReadBack) {
  TResultXML r = ParseResultXML(
      "<bas><error>0</error><errormsg></errormsg><reqno>12</reqno></bas><RecieptID> R-77 </RecieptID>"
      "<symbol>BHP</symbol><exchange>ASX</exchange><instrument>Stock</instrument>");
  EXPECT_FALSE(r.Error);
  EXPECT_EQ(r.ReceiptId, "R-77");
  EXPECT_EQ(r.Symbol, "BHP");
  EXPECT_EQ(r.Exchange, "ASX");
  EXPECT_EQ(r.Instrument, "Stock");
  r = ParseResultXML("<bas><ERROR>1</ERROR><ErrorMsg>Market   closed</ErrorMsg></bas>");
  EXPECT_TRUE(r.Error);
  EXPECT_EQ(r.Message, "Market closed");
  EXPECT_TRUE(ParseResultXML("  ").Error);  // nothing read: still an error
  // A request state's own text comes back as it was written.
  TBrokerPlaceOrderRequest place(nullptr, nullptr);
  place.FReceiptId = "9", place.FSymbol = "IBM", place.FExchange = "NYSE", place.FInstrument = "Stock";
  place.FRequestNumber = 4;
  std::string text;
  place.GetResultXML(text);
  r = ParseResultXML(text);
  EXPECT_FALSE(r.Error);
  EXPECT_EQ(r.ReceiptId + r.Symbol + r.Exchange + r.Instrument, "9IBMNYSEStock");
}

TEST_F(HostServices, AnAccountIsFoundForATradeByTheRules) {
  TBrokerAccount* a = NewAccount(one, "A");
  TBrokerAccount* b = NewAccount(two, "B");
  TBrokerAccount* c = NewAccount(one, "C");
  c->FTradingSettings->SetInstrument(biStock, bcUS, 0);
  const auto stock = Item("IBM", "NYSE", "Stock", baBUY);
  const auto cfd = Item("BHP", "ASX", "CFD", baBUY);
  auto named = [](mivo::TTradeItem i, const std::string& key) {
    i.AccountKey = key;
    return i;
  };
  struct Case {
    const char* what;
    mivo::TTradeItemArray items;
    bool defaultOnB;
    TBrokerAccount* expected;
    bool supported;
  };
  const Case cases[] = {
      {"a named account", {named(stock, b->FId)}, false, b, false},
      {"a named account that is gone: routed by its kind", {named(stock, "{gone}")}, false, c, true},
      {"one item: the account routing its kind in its country", {stock}, false, c, true},
      {"several items: the first account whose broker offers the strategy", {stock, Item("IBM", "NYSE", "Option", baSELL, 1, "IBM Call")}, false, a, true},
      {"nothing routes: the default account", {cfd}, true, b, true},
  };
  for (const Case& k : cases) {
    b->FDefault = k.defaultOnB;
    bool supported = !k.supported;
    EXPECT_EQ(manager->FindAccountForTrade(k.items, supported), k.expected) << k.what;
    EXPECT_EQ(supported, k.supported) << k.what;
  }
  // Nothing routes and no default: the user chooses from the account list.
  b->FDefault = false;
  QString caption;
  std::vector<QString> names;
  mivo::test::OnNextModal([&](QDialog* d) {
    caption = d->windowTitle();
    auto* list = d->findChild<QListWidget*>("lbAccounts");
    for (int i = 0; i < list->count(); ++i) names.push_back(list->item(i)->text());
    list->setCurrentRow(1);
    d->findChild<QPushButton*>("btnOK")->click();
  });
  bool supported = false;
  EXPECT_EQ(manager->FindAccountForTrade({cfd}, supported), b);
  EXPECT_TRUE(supported);
  EXPECT_EQ(caption, "Select a Broking Account");
  EXPECT_EQ(names, (std::vector<QString>{"Fake Broker - A", "Second Broker - B", "Fake Broker - C"}));
}

TEST_F(HostServices, PlaceTradeTellsWhenNoAccountOrNoSupportAndThenOpensTheOrder) {
  mivo::test::DialogRecorder boxes;
  // No account at all: the broker list is offered; closing it sets up nothing.
  QString offered;
  mivo::test::OnNextModal([&](QDialog* d) {
    offered = d->windowTitle();
    d->findChild<QPushButton*>("btnCancel")->click();
  });
  manager->PlaceTrade({Item("IBM", "NYSE", "Stock", baBUY)});
  EXPECT_EQ(offered, "Broker Account Configuration");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, "Instrument/Strategy not Supported");
  EXPECT_EQ(boxes.shown[0].text, "No Account could be identified that supports the selected Instrument/Strategy.");
  EXPECT_TRUE(seen.empty());
  // One account whose broker does not offer the strategy there: told, then the order form anyway.
  TBrokerAccount* b = NewAccount(two, "Main");
  manager->PlaceTrade({Item("IBM", "NYSE", "Stock", baBUY)});
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].caption, "Instrument/Strategy Not Supported");
  EXPECT_EQ(boxes.shown[1].text,
            "Your Second Broker 'Main' Account does not support the selected Instrument/Strategy.\r\n\r\nManually "
            "select a supported Strategy/Instrument when the order form appears.");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].account, b);
  EXPECT_EQ(seen[0].mode, 0);
  EXPECT_TRUE(seen[0].attach);
  // Without a form hook nothing opens and nothing more is said.
  OrderEntryForm() = nullptr;
  const std::size_t told = boxes.shown.size();
  manager->PlaceBlankStockOrder(baBTO);
  for (std::size_t i = told; i < boxes.shown.size(); ++i)
    EXPECT_EQ(boxes.shown[i].caption, "Instrument/Strategy Not Supported");
}

TEST_F(HostServices, NewOrdersTakeTheirShapeFromTheItems) {
  NewAccount(one, "Main");
  mivo::test::DialogRecorder boxes;
  // A stock bought and a call sold: a covered call, the stock first.
  manager->PlaceTrade({Item("IBM", "NYSE", "Option", baSELL, 1, "IBM Jan 100 Call", 2.345, 0),
                       Item("IBM", "NYSE", "Stock", baBUY, 100, "", 101.004, 0)});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].strategy, bsCoveredCall);
  EXPECT_EQ(seen[0].initial, bsCoveredCall);
  EXPECT_EQ(seen[0].price, bpLimit);
  EXPECT_EQ(seen[0].duration, bdGTC);
  EXPECT_EQ(seen[0].exchange, beNYSE);
  EXPECT_EQ(seen[0].country, bcUS);
  EXPECT_EQ(seen[0].actions, (std::vector<int>{baBUY, baSELL}));
  EXPECT_EQ(seen[0].quantities, (std::vector<int>{100, 1}));
  EXPECT_DOUBLE_EQ(seen[0].limit, 101.0);  // the last item's price, rounded
  // At most four legs; both prices make a stop limit; the exchange from the first leg that has one.
  mivo::TTradeItemArray five;
  five.push_back(Item("A", "", "Option", baBUY, 1, "A Call"));
  for (const char* s : {"B", "C", "D", "E"}) five.push_back(Item(s, "ASX", "Option", baSELL, 2, "Put", 1.234, 0.996));
  manager->PlaceTrade(five);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].legs, 4);
  EXPECT_EQ(seen[1].strategy, bsCondor);
  EXPECT_EQ(seen[1].exchange, beASX);
  EXPECT_EQ(seen[1].country, bcAU);
  EXPECT_EQ(seen[1].price, bpStopLimit);
  EXPECT_DOUBLE_EQ(seen[1].limit, 1.23);
  EXPECT_DOUBLE_EQ(seen[1].stop, 1.0);
  // No items: one share of a blank ASX stock.
  manager->PlaceTradeWithAccount(manager->AllAccounts().Items(0), {});
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].strategy, bsStock);
  EXPECT_EQ(seen[2].symbols, std::vector<std::string>{""});
  EXPECT_EQ(seen[2].exchange, beASX);
  EXPECT_EQ(seen[2].actions, std::vector<int>{baBUY});
  // The frame's Sell without items: the same, sold.
  manager->PlaceBlankStockOrder(baSTO);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[3].actions, std::vector<int>{baSELL});
}

TEST_F(HostServices, AnOrderFromAPositionClosesIt) {
  TBrokerAccount* a = NewAccount(one, "Main");
  struct Case {
    TBInstrumentType kind;
    int holding;
    std::uint8_t strategy;
    int action, quantity;
  };
  const Case cases[] = {{biCFD, 10, bsCFD, baSELL, 10},      {biFutures, -3, bsFuture, baBUY, 3},
                        {biFX, 1, bsFX, baSELL, 1},          {biOption, -2, bsOption, baBUY, 2},
                        {biWarrant, 5, bsWarrant, baSELL, 5}, {biStock, 100, bsStock, baSELL, 100}};
  for (const Case& c : cases) {
    TBrokerPosition p(a);
    p.FInstrument->FInstrumentType = c.kind;
    p.FInstrument->FSymbol = "XYZ";
    p.FInstrument->FExchange = beLSE;
    p.FHolding = c.holding;
    p.FCountry = bcUK;
    manager->PlaceOrderForPosition(a, &p);
    ASSERT_FALSE(seen.empty());
    const SeenOrder& s = seen.back();
    EXPECT_EQ(s.strategy, c.strategy);
    EXPECT_EQ(s.actions, std::vector<int>{c.action});
    EXPECT_EQ(s.quantities, std::vector<int>{c.quantity});
    EXPECT_EQ(s.exchange, beLSE);
    EXPECT_EQ(s.country, bcUK);
    EXPECT_FALSE(s.attach);
  }
}

TEST_F(HostServices, ModifyAndCancelByIdTellWhatIsMissing) {
  TBrokerAccount* a = NewAccount(one, "Main");
  auto order = std::make_unique<TBrokerOrder>(a);
  order->FBrokerId = "O-1";
  order->SetActiveLegs(1);
  TBrokerOrder* o = order.get();
  a->FOrders.push_back(std::move(order));
  mivo::test::DialogRecorder boxes;
  manager->ModifyOrderById("{nobody}", "O-1");
  manager->ModifyOrderById(a->FId, "O-2");
  Script(one)->Amendable = false;
  manager->ModifyOrderById(a->FId, "O-1");
  manager->CancelOrderById("{nobody}", "O-1");
  manager->CancelOrderById(a->FId, "O-2");
  const std::pair<const char*, const char*> expected[] = {
      {"Order Modification", "The account associated with this order could not be accessed."},
      {"Order Modification", "The original order could not be accessed."},
      {"Order Modification", "This order cannot be modified."},
      {"Order Cancellation", "The account associated with this order could not be accessed."},
      {"Order Cancellation", "The original order could not be accessed."}};
  ASSERT_EQ(boxes.shown.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(boxes.shown[i].caption, expected[i].first);
    EXPECT_EQ(boxes.shown[i].text, expected[i].second);
    EXPECT_EQ(boxes.shown[i].type, mivo::mtWarning);
  }
  EXPECT_TRUE(seen.empty());
  Script(one)->Amendable = true;
  manager->ModifyOrderById(a->FId, " O-1 ");
  manager->CancelOrderById(a->FId, "O-1");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].mode, 1);
  EXPECT_EQ(seen[0].existing, o);
  EXPECT_EQ(seen[1].mode, 2);
}

TEST_F(HostServices, InstrumentOrdersAndFillsGoToTheOneAccountForTheSymbol) {
  TBrokerAccount* a = NewAccount(one, "Main");
  mivo::TSymbolRec ibm;
  ibm.Symbol = "IBM", ibm.Exchange = "NYSE", ibm.Instrument = "Stock";
  auto order = std::make_unique<TBrokerOrder>(a);
  order->SetActiveLegs(1);
  order->FirstLeg()->FInstrument->FSymbol = "IBM";
  a->FOrders.push_back(std::move(order));
  std::vector<std::string> got;
  manager->Host().OnInstrumentOrdersAndFills = [&](const mivo::TSymbolRec& s, const std::vector<TBrokerOrder*>& orders) {
    got.push_back(s.Symbol + ":" + std::to_string(orders.size()));
  };
  manager->RequestInstrumentOrdersAndFills(ibm, true, nullptr);
  EXPECT_EQ(Script(one)->OrdersAndFillsAsked, std::vector<std::string>{"IBM"});
  EXPECT_EQ(got, std::vector<std::string>{"IBM:1"});
  mivo::TSymbolRec blank = ibm;
  blank.Symbol = " ";
  try {
    manager->RequestInstrumentOrdersAndFills(blank, false, a);
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "No Symbol provided to TBrokerIntegrationManager.RequestInstrumentOrdersAndFills");
  }
  blank = ibm;
  blank.Exchange = "";
  try {
    manager->RequestInstrumentOrdersAndFills(blank, false, a);
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "No exchange provided to TBrokerIntegrationManager.RequestInstrumentOrdersAndFills");
  }
  // A kind or exchange nobody knows finds no account.
  mivo::TSymbolRec unknown = ibm;
  unknown.Exchange = "MARS";
  EXPECT_TRUE(manager->FindAccountsForSymbol(unknown).empty());
}

TEST_F(HostServices, ThePortfolioWindowsSeeTheAccountsRecordsAndCloseAPosition) {
  TBrokerAccount* a = NewAccount(one, "Main");
  for (const char* s : {"BHP", "ANZ"}) {
    auto p = std::make_unique<TBrokerPosition>(a);
    p->FInstrument->FSymbol = s;
    p->FInstrument->FExchange = beASX;
    p->FInstrument->FInstrumentType = biStock;
    p->FHolding = 7;
    p->FCountry = bcAU;
    a->FPositions.push_back(std::move(p));
  }
  a->Notify(242, a->FId);  // as the account does when its positions arrive
  mivo::TBrokerTradingAccount* shown = manager->GetTradingAccount(0);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Key, a->FId);
  EXPECT_EQ(shown->Name, "Main");
  ASSERT_EQ(shown->Positions.Records.size(), 2u);
  EXPECT_EQ(shown->Positions.Records[1].Value(2).Text, "ANZ");
  EXPECT_EQ(shown->Positions.Records[1].Value(5).Number, 7);
  ASSERT_EQ(shown->PositionList.size(), 2u);
  manager->ClosePosition(*shown, shown->PositionList[1]);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].symbols, std::vector<std::string>{"ANZ"});
  EXPECT_EQ(seen[0].actions, std::vector<int>{baSELL});
  EXPECT_EQ(seen[0].quantities, std::vector<int>{7});
}

TEST_F(HostServices, ThePortfolioWindowsSeeTheOrdersAndWhetherTheyMayBeAmended) {
  TBrokerAccount* a = NewAccount(one, "Main");
  auto order = std::make_unique<TBrokerOrder>(a);
  order->FBrokerId = "O-9";
  order->FReference = "R-9";
  order->FStatus = 3;
  order->SetActiveLegs(1);
  order->FirstLeg()->FInstrument->FSymbol = "IBM";
  order->FirstLeg()->FInstrument->FExchange = beNYSE;
  order->FirstLeg()->FInstrument->FInstrumentType = biStock;
  a->FOrders.push_back(std::move(order));
  a->FOrdersDS->DataChanged();
  a->Notify(244, a->FId);
  mivo::TBrokerTradingAccount* shown = manager->GetTradingAccount(0);
  ASSERT_EQ(shown->Orders.Records.size(), 1u);
  const mivo::TBrokerRecord& r = shown->Orders.Records[0];
  EXPECT_EQ(r.Value(0).Text, "O-9");
  EXPECT_EQ(r.Value(3).Text, "R-9");
  EXPECT_EQ(r.Value(12).Text, "In Market");
  EXPECT_EQ(r.FirstLeg.Symbol, "IBM");
  EXPECT_EQ(r.FirstLeg.Exchange, "NYSE");
  EXPECT_EQ(r.InstrumentsText, "IBM");
  EXPECT_NE(r.Details.find("Order ID: R-9"), std::string::npos);
  ASSERT_NE(shown->Broker, nullptr);
  EXPECT_TRUE(shown->Broker->HasOrderExchanges(r));
  Script(one)->Amendable = false;
  EXPECT_FALSE(shown->Broker->HasOrderExchanges(r));
}

// The account view's detail grid: the events of the order it focuses, read
// through the plug-in's events source; the broker adjusts that grid.
TEST_F(HostServices, TheOrderEventsFollowTheFocusedOrderAndGoWithTheOrders) {
  TBrokerAccount* a = NewAccount(one, "Main");
  auto addOrder = [&](const char* reference, std::vector<const char*> texts) {
    auto order = std::make_unique<TBrokerOrder>(a);
    order->FReference = reference;
    order->SetActiveLegs(1);
    for (const char* t : texts) {
      auto e = std::make_unique<TBrokerOrderEvent>(order.get());
      e->FKind = 2;
      e->FText = t;
      order->FEvents.push_back(std::move(e));
    }
    a->FOrders.push_back(std::move(order));
  };
  addOrder("R-1", {"Placed", "Filled"});
  addOrder("R-2", {"Placed"});
  a->Notify(244, a->FId);
  mivo::TBrokerTradingAccount* shown = manager->GetTradingAccount(0);
  int changes = 0;
  shown->OrderEvents.OnChanged = [&] { ++changes; };
  auto texts = [&] {
    std::vector<std::string> out;
    for (const auto& rec : shown->OrderEvents.Records) out.push_back(rec.Value(4).Text);
    return out;
  };
  shown->FocusOrder(0);
  EXPECT_EQ(texts(), (std::vector<std::string>{"Placed", "Filled"}));
  EXPECT_EQ(shown->OrderEvents.Records[0].Value(3).Text, "Event");
  shown->FocusOrder(1);
  EXPECT_EQ(texts(), std::vector<std::string>{"Placed"});
  shown->FocusOrder(-1);
  EXPECT_TRUE(texts().empty());
  EXPECT_EQ(changes, 3);
  // A new order list frees the focused order: the events go with it.
  shown->FocusOrder(0);
  a->FOrders.clear();
  addOrder("R-3", {"Queued"});
  a->Notify(244, a->FId);
  EXPECT_TRUE(texts().empty());
  shown->FocusOrder(0);
  EXPECT_EQ(texts(), std::vector<std::string>{"Queued"});

  struct TGrid : mivo::IBrokerGridView {
    int ColumnCount() const override { return 5; }
    int ColumnBinding(int column) const override { return column; }
    void SetColumnVisible(int, bool) override {}
  } grid;
  shown->ConfigureOrderEventsView(grid);
  EXPECT_EQ(Script(one)->EventsViewColumns, std::vector<int>{5});
}
