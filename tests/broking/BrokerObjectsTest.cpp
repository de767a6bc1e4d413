#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "base/Formatting.h"
#include "broking/BrokerClasses.h"

using namespace mivo;
using namespace mivo::broking;
using B = TBrokerBase;

TEST(BrokerBase, TextHelpersTable) {
  struct { std::string got, want; } cases[] = {
      {B::CountryName(bcUS), "bcUS"}, {B::ExchangeName(beNYSE), "beNYSE"}, {B::InstrumentTypeName(biStock), "biStock"},
      {B::InstrumentTypeText(biCFD), "Cfd"}, {B::InstrumentTypeText(biFX), "Fx"}, {B::InstrumentTypeText(biNone), ""},
      {B::CountryToCode(bcAU), "AU"}, {B::CountryToCode(bcUS), "US"}, {B::CountryToCode(bcUA), ""},
      {B::CountryToCode(bcNone), ""}, {B::ActionCode(baBUY), "Buy"}, {B::ActionCode(baSHRT), "SHRT"},
      {B::ActionCode(baNone), "None"}, {B::ActionCode(42), "None"}, {B::DurationCode(bdGTC), "GTC"},
      {B::DurationCode(9), ""}, {B::PriceTypeText(bpMarketOnClose), "Market on Close"},
      {B::PriceTypeText(bpLimitDebit), "Limit Debit"}, {B::PriceTypeText(bpNone), ""},
      {B::OrderStatusText(2), "With Broker"}, {B::OrderStatusText(0), ""}, {B::OrderStatusText(8), ""},
      {B::StrategyText(13), "Covered Call"}, {B::StrategyText(0), ""}, {B::EventKindText(1), "Trade"},
      {B::EventKindText(2), "Event"}, {B::EventKindText(3), "Unknown"}, {B::MonthCode(1), "JAN"},
      {B::MonthCode(12), "DEC"}, {B::MonthCode(13), ""},
      {B::TrimTrailingSeparator(" a,b, ", ","), "a,b"}, {B::TrimTrailingSeparator("a\\b", "\\\\"), "a\\b"},
      {B::ErrorText(nullptr), "Unknown Error"}, {B::ErrorText("x"), "x"}};
  for (auto& c : cases) EXPECT_EQ(c.got, c.want);

  struct { const char* name; TBCountry want; } countries[] = {
      {"bcAU", bcAU}, {"BCUK", bcUK}, {"bcus", bcUS}, {"bcUA", bcNone}, {"AU", bcNone}, {"", bcNone}};
  for (auto& c : countries) EXPECT_EQ(B::CountryFromName(c.name), c.want) << c.name;
  EXPECT_EQ(B::InstrumentTypeFromName("BIOPTION"), biOption);
  EXPECT_EQ(B::InstrumentTypeFromName("biBond"), biNone);
  EXPECT_EQ(B::DefaultExchangeOfCountry(bcAU), beASX);
  EXPECT_EQ(B::DefaultExchangeOfCountry(bcUS), beNYSE);
  EXPECT_EQ(B::DefaultExchangeOfCountry(bcUK), beNone);
  int images[] = {-1, 4, 4, 4, 2, 1, 4, 3, -1};
  for (int s = 0; s <= 8; ++s) EXPECT_EQ(B::OrderStatusImageIndex(s), images[s]) << s;
  for (int a = 0; a <= 8; ++a) {
    EXPECT_EQ(B::IsBuyAction(a), a == baBTO || a == baBTC || a == baBUY || a == baBTOC) << a;
    EXPECT_EQ(B::IsSellAction(a), a == baSTO || a == baSTC || a == baSELL || a == baSHRT) << a;
  }
  EXPECT_TRUE(B::StringToBool(" yes "));
  EXPECT_TRUE(B::StringToBool("True"));
  EXPECT_FALSE(B::StringToBool("no"));
  try {
    B::StringToBool("  ");
    FAIL() << "no error";
  } catch (const EBrokerError& e) {
    EXPECT_STREQ(e.what(), "No value supplied to TBrokerBase.StringToBool");
  }
  EXPECT_EQ(B::TextToInt(" 42 "), 42);
  EXPECT_EQ(B::TextToInt("4x"), 0);
  EXPECT_EQ(B::TextToInt(""), 0);
  EXPECT_EQ(B::TextToCurrency("12.3456"), 123456);
  EXPECT_EQ(B::TextToCurrency("abc"), 0);
}

TEST(BrokerBase, ParseBrokerDateTimeReadsTheZoneAsHoursAndMinutes) {
  struct { const char* text; int y, mo, d, h, mi; } cases[] = {
      {"2009-03-02T10:15:00.0000000-06:00", 2009, 3, 2, 16, 15},
      {"2009-03-02T10:15:00.0000000+05:30", 2009, 3, 2, 4, 45},   // five and a half hours, not 5.30
      {"2009-03-02T10:15:00.0000000-09:45", 2009, 3, 2, 20, 0},
      {"2009-03-02T23:30:00.0000000-01:00", 2009, 3, 3, 0, 30},
      {"2009-03-02T10:15:00.0000000", 2009, 3, 2, 10, 15},          // no zone: as it stands
      {"2009-03-02T10:15:00.0000000+xx:yy", 2009, 3, 2, 10, 15}};   // unreadable zone counts as 0
  for (auto& c : cases) {
    const TDateTime got = B::ParseBrokerDateTime(c.text);
    const TDateTime want = EncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, 0, 0);
    EXPECT_LT(std::fabs(got - want), 1.0 / 86400 / 10) << c.text;
  }
  EXPECT_EQ(B::ParseBrokerDateTime("garbage"), 0);
  EXPECT_EQ(B::ParseBrokerDateTimeNoZone("2009-03-02 10:15:00"), 0);
  EXPECT_NEAR(B::ParseBrokerDateTimeNoZone("2009-03-02T10:15:00-06:00"), EncodeDateTime(2009, 3, 2, 10, 15, 0, 0), 1e-6);
}

namespace {
struct OrderFixture {
  TBrokerCompositeOrder composite;
  TBrokerOrder* order;
  OrderFixture() {
    composite.FOrders.push_back(std::make_unique<TBrokerOrder>(nullptr));
    order = composite.FOrders[0].get();
  }
  void Legs(std::initializer_list<std::tuple<int, TBInstrumentType, const char*, const char*>> legs) {
    order->SetActiveLegs(static_cast<int>(legs.size()));
    int n = 1;
    for (auto& [action, kind, symbol, desc] : legs) {
      TBrokerLeg* l = order->Leg(n++);
      l->FAction = static_cast<TBOrderAction>(action);
      l->FInstrument->FInstrumentType = kind;
      l->FInstrument->FSymbol = symbol;
      l->FInstrument->FDescription = desc;
      l->FQuantity = n * 10;
    }
  }
  std::vector<int> Actions() const {
    std::vector<int> a;
    for (int n = 1; n <= order->ActiveLegCount(); ++n) a.push_back(order->Leg(n)->FAction);
    return a;
  }
  std::vector<int> Kinds() const {
    std::vector<int> a;
    for (int n = 1; n <= order->ActiveLegCount(); ++n) a.push_back(order->Leg(n)->FInstrument->FInstrumentType);
    return a;
  }
};
TBOrderStrategySet S(int s) { return static_cast<TBOrderStrategySet>(1u << s); }
}  // namespace

TEST(BrokerOrder, LegTextsAndDeriveStrategies) {
  OrderFixture f;
  f.Legs({{baBTO, biOption, "AAA", "AAA Jan 50 Call"}, {baSTO, biOption, "BBB", "BBB Jan 55 call"}});
  EXPECT_EQ(f.order->SymbolsText(), "AAA\\BBB");
  EXPECT_EQ(f.order->ActionsText(), "BTO\\STO");
  EXPECT_EQ(f.order->QuantitiesText(), "20\\30");
  EXPECT_EQ(f.order->DeriveStrategies(), S(bsSpread));
  f.order->SetActiveLegs(1);
  EXPECT_EQ(f.order->SymbolsText(), "AAA");
  EXPECT_EQ(f.order->DeriveStrategies(), S(bsOption));
  EXPECT_EQ(f.order->Leg(5), nullptr);

  struct { std::vector<TLegShape> legs; int want; } cases[] = {
      {{}, bsNone},
      {{{baBUY, "Stock", ""}}, bsStock}, {{{baBUY, "Cfd", ""}}, bsCFD}, {{{baBUY, "Future", ""}}, bsFuture},
      {{{baBUY, "Fx", ""}}, bsFX}, {{{baBUY, "Warrant", ""}}, bsWarrant}, {{{baBUY, "Index", ""}}, bsStock},
      {{{baBTO, "Option", "x CALL"}, {baBTO, "Option", "x PUT"}}, bsStraddle},
      {{{baBTO, "Option", "x CALL"}, {baSTO, "Option", "x PUT"}}, bsCombo},
      {{{baBTO, "Option", "x CALL"}, {baSTO, "Option", "y CALL"}}, bsSpread},
      {{{baBUY, "Equity", ""}, {baSTO, "Option", "x CALL"}}, bsCoveredCall},
      {{{baBTO, "Option", ""}, {baSTO, "Option", ""}, {baBTO, "Option", ""}}, bsButterfly},
      {{{baBUY, "Stock", ""}, {baSTO, "Option", ""}, {baBTO, "Option", ""}}, bsCollar},
      {{{baBUY, "Stock", ""}, {baBUY, "Stock", ""}, {baBTO, "Option", ""}}, bsStock},
      {{{1, "Option", ""}, {3, "Option", ""}, {3, "Option", ""}, {1, "Option", ""}}, bsCondor},
      {{{1, "Stock", ""}, {1, "Stock", ""}, {1, "Stock", ""}, {1, "Stock", ""}, {1, "Stock", ""}}, bsStock}};
  for (auto& c : cases) EXPECT_EQ(DeriveStrategies(c.legs), S(c.want)) << c.legs.size() << " legs, want " << c.want;
}

TEST(BrokerOrder, ApplyStrategyReshapesAndSortsLegs) {
  using V = std::vector<int>;
  struct Case {
    int strategy;
    std::vector<int> before;
    V actions, kinds;
  } cases[] = {
      {bsStock, {baSTO}, {baSELL}, {biStock}},
      {bsCFD, {baBTO}, {baBUY}, {biCFD}},
      {bsOption, {baSELL}, {baSTO}, {biOption}},
      // two buys reset, then the selling leg comes first
      {bsSpread, {baBTO, baBTO}, {baSTO, baBTO}, {biOption, biOption}},
      {bsCombo, {baBTO, baSTO}, {baSTO, baBTO}, {biOption, biOption}},
      {bsStraddle, {baBTO, baSTO}, {baBTO, baBTO}, {biOption, biOption}},
      {bsStraddle, {baSTO, baSTO}, {baSTO, baSTO}, {biOption, biOption}},
      {bsButterfly, {baBTO, baBTO, baSTO}, {baBTO, baSTO, baBTO}, {biOption, biOption, biOption}},
      // all selling: reset to BTO STO STO BTO, then the sellers move outward
      {bsCondor, {baSTO, baSTO, baSTO, baSTO}, {baSTO, baBTO, baBTO, baSTO}, {biOption, biOption, biOption, biOption}},
      {bsCoveredCall, {baBTO, baBTO}, {baBUY, baSTO}, {biStock, biOption}},
      {bsCoveredCall, {baSTO, baSTO}, {baBUY, baSTO}, {biStock, biOption}},
      {bsCoveredCall, {baSELL, baBTO}, {baSELL, baBTO}, {biStock, biOption}},
      {bsWarrant, {baBTO}, {baBTO}, {biNone}}};
  for (auto& c : cases) {
    OrderFixture f;
    f.order->SetActiveLegs(static_cast<int>(c.before.size()));
    for (std::size_t i = 0; i < c.before.size(); ++i) f.order->Leg(int(i) + 1)->FAction = TBOrderAction(c.before[i]);
    ApplyStrategy(&f.composite, c.strategy);
    EXPECT_EQ(f.Actions(), c.actions) << "strategy " << c.strategy;
    EXPECT_EQ(f.Kinds(), c.kinds) << "strategy " << c.strategy;
    if (c.strategy != bsWarrant) {
      EXPECT_EQ(f.order->FStrategy, c.strategy);
    }
  }
  ApplyStrategy(nullptr, bsStock);  // nothing to do, no crash
  TBrokerCompositeOrder empty;
  ApplyStrategy(&empty, bsStock);
}

TEST(BrokerOrder, SortLegsOfACondorThatAllSellsStops) {
  OrderFixture f;
  f.Legs({{baSTO, biOption, "A", ""}, {baSTO, biOption, "B", ""}, {baSTO, biOption, "C", ""}, {baSTO, biOption, "D", ""}});
  f.order->FStrategy = bsCondor;
  f.order->SortLegs();
  EXPECT_EQ(f.order->SymbolsText(), "A\\B\\C\\D");
}

TEST(BrokerOrder, CloneCopiesLegsEventsAndLinksThemToTheCopy) {
  OrderFixture f;
  f.Legs({{baBTO, biOption, "AAA", "desc & co"}, {baSTO, biOption, "BBB", ""}});
  TBrokerOrder& o = *f.order;
  o.FReference = "R1", o.FBrokerId = "B1", o.FGroupId = "G1", o.FStatus = 3, o.FNote = "note";
  o.FCountry = bcUS, o.FExchange = beCBOE, o.FLimitPrice = 1.5, o.FStopPrice = 0.5, o.FDuration = bdDate;
  o.FStrategy = bsSpread, o.FPriceType = bpLimit, o.FItemFlag = true, o.FAllOrNone = true;
  o.Leg(1)->FInstrument->FBid = 2.25;
  o.Leg(1)->FInstrument->FTag = 7;
  auto e = std::make_unique<TBrokerOrderEvent>(&o);
  e->FKind = 1, e->FFillQuantity = 5, e->FFillPrice = 12500;
  o.FEvents.push_back(std::move(e));

  auto c = o.Clone();
  EXPECT_EQ(c->FReference, "R1");
  EXPECT_EQ(c->FGroupId, "G1");
  EXPECT_EQ(c->FStatus, 3);
  EXPECT_EQ(c->FNote, "note");
  EXPECT_EQ(c->FExchange, beCBOE);
  EXPECT_TRUE(c->FItemFlag);
  EXPECT_TRUE(c->FAllOrNone);
  EXPECT_EQ(c->ActiveLegCount(), 2);
  EXPECT_EQ(c->SymbolsText(), "AAA\\BBB");
  EXPECT_EQ(c->ActionsText(), "BTO\\STO");
  EXPECT_EQ(c->Leg(1)->FInstrument->FBid, 2.25);
  EXPECT_EQ(c->Leg(1)->FInstrument->FTag, 7);
  EXPECT_EQ(c->Leg(1)->FOrder, c.get());
  EXPECT_NE(c->Leg(1)->FInstrument.get(), o.Leg(1)->FInstrument.get());
  ASSERT_EQ(c->FEvents.size(), 1u);
  EXPECT_EQ(c->FEvents[0]->FOrder, c.get());
  EXPECT_EQ(c->FEvents[0]->FText, "Filled 5 at 1.25");
  EXPECT_EQ(c->Description(), "AAA\\BBB Spread Limit order");
}

TEST(BrokerObjects, QuoteAndResultTexts) {
  TBrokerInstrument i("msft", 3, biStock, beNYSE);
  EXPECT_EQ(i.FSymbol, "MSFT");
  EXPECT_EQ(i.FBrokerCode, "MSFT");
  i.FCountry = bcUS, i.FDescription = "Micro & Soft", i.FBid = 1.5, i.FAsk = 2, i.FLast = 1.75, i.FVolume = 1000;
  i.FChange = -0.25, i.FClose = 2, i.FCurrency = "USD", i.FCurrencyUnit = "c";
  const std::string quote =
      "<quote><tag>3</tag><symbol>MSFT</symbol><exchange>beNYSE</exchange><country>bcUS</country><type>biStock</type>"
      "<change>-0.25</change><bid>1.5</bid><ask>2</ask><last>1.75</last><volume>1000</volume>"
      "<desc>Micro &amp; Soft</desc><close>2</close><currency>USD</currency><cu>c</cu></quote>";
  EXPECT_EQ(i.QuoteXML(), quote);
  TSymbolRec rec;
  i.ToSymbolRec(rec);
  EXPECT_EQ(rec.Exchange, "NYSE");
  EXPECT_EQ(rec.Instrument, "Stock");
  EXPECT_EQ(rec.Occurrence, 1);

  const std::string base = "<bas><error>1</error><errormsg>bad</errormsg><reqno>12</reqno></bas>";
  std::string text;
  TBrokerAccountCancelOrderRequest cancel(nullptr, nullptr);
  cancel.SetFailed("bad");
  cancel.FRequestNumber = 12;
  cancel.FReceiptId = "R9";
  cancel.GetResultXML(text);
  EXPECT_EQ(text, base + "<RecieptID>R9</RecieptID>");
  EXPECT_EQ(cancel.FRequestName, "Cancel Order");
  TBrokerAccountModifyOrderRequest modify(nullptr, nullptr);
  modify.GetResultXML(text);
  EXPECT_EQ(text, "<bas><error>0</error><errormsg></errormsg><reqno>-1</reqno></bas><RecieptID></RecieptID>");
  TBrokerPlaceOrderRequest place(nullptr, nullptr);
  place.FReceiptId = "P1", place.FSymbol = "MSFT", place.FExchange = "NYSE", place.FInstrument = "Stock";
  place.GetResultXML(text);
  EXPECT_EQ(text, "<bas><error>0</error><errormsg></errormsg><reqno>-1</reqno></bas>"
                  "<RecieptID>P1</RecieptID><symbol>MSFT</symbol><exchange>NYSE</exchange><instrument>Stock</instrument>");
  TBrokerQuoteRequest q(nullptr, nullptr);
  q.FInstrument->CopyFrom(i);
  q.GetResultXML(text);
  EXPECT_EQ(text, "<bas><error>0</error><errormsg></errormsg><reqno>-1</reqno></bas>" + quote);
  struct { std::string got; const char* want; } names[] = {
      {TBrokerAccountBalancesRequest(nullptr, nullptr).FRequestName, "Get Balances"},
      {TBrokerAccountPositionsRequest(nullptr, nullptr).FRequestName, "Get Positions"},
      {TBrokerAccountOrdersRequest(nullptr, nullptr).FRequestName, "Get Order History"},
      {TBrokerAccountActivityRequest(nullptr, nullptr).FRequestName, "Get Activity"},
      {TBrokerLoginRequest(nullptr, nullptr).FRequestName, "Login"},
      {TBrokerLogoutRequest(nullptr, nullptr).FRequestName, "Logout"},
      {place.FRequestName, "Place Order"}, {q.FRequestName, "Get Quote"}};
  for (auto& n : names) EXPECT_EQ(n.got, n.want);
}

TEST(TradingSettings, TextRoundTripAndUnknownKinds) {
  TBrokerTradingSettings s(nullptr);
  s.FromText("bcUS:biStock,biOption|bcAU:");
  ASSERT_EQ(s.FSettings.size(), 2u);
  EXPECT_EQ(s.ToText(), "bcUS:biStock,biOption|bcAU:");
  EXPECT_TRUE(s.HasInstrument(biOption, bcUS));
  EXPECT_FALSE(s.HasInstrument(biStock, bcAU));
  s.SetInstrument(biCFD, bcAU, 0);
  s.SetInstrument(biStock, bcUS, 1);
  s.SetInstrument(biStock, bcUK, 0);  // no such setting: nothing
  EXPECT_EQ(s.ToText(), "bcUS:biOption|bcAU:biCFD");
  s.FromText("   ");  // blank changes nothing
  EXPECT_EQ(s.FSettings.size(), 2u);

  s.FromText(" bcUS : biStock , biBond ");
  ASSERT_EQ(s.FSettings.size(), 1u);
  EXPECT_EQ(s.FSettings[0].FCountry, bcUS);
  EXPECT_EQ(s.FSettings[0].FInstrumentTypes, SetOf<TBInstrumentTypeSet>({biNone, biStock}));
}

TEST(TMutex, OneLockPerNameWithATimeLimit) {
  TMutex a("acct-1"), b("acct-1"), other("acct-2");
  ASSERT_TRUE(a.Wait(0));
  EXPECT_TRUE(other.Wait(0));
  bool gotInOtherThread = true;
  std::uint32_t waited = 0;
  std::thread t([&] {
    const std::uint32_t start = TickCount();
    gotInOtherThread = b.Wait(60);
    waited = TicksSince(start);
  });
  t.join();
  EXPECT_FALSE(gotInOtherThread);
  EXPECT_GE(waited, 55u);
  std::thread notOwner([&] { EXPECT_THROW(b.Release(), EBrokerError); });
  notOwner.join();
  a.Release();
  std::thread later([&] {
    EXPECT_TRUE(b.Wait(1000));
    b.Release();
  });
  later.join();
  other.Release();
  EXPECT_THROW(other.Release(), EBrokerError);
}

TEST(ManagedObjectList, AnnouncesEachChangeInOrder) {
  struct Item {
    explicit Item(std::vector<std::string>& log, std::string n) : log(log), name(std::move(n)) {}
    ~Item() { log.push_back("free " + name); }
    std::vector<std::string>& log;
    std::string name;
  };
  std::vector<std::string> log;
  {
    TManagedObjectList<Item> list(true);
    list.OnAdd = [&](Item* i) { log.push_back("add " + i->name + " " + std::to_string(list.Count())); };
    list.OnExtract = [&](Item* i, int) { log.push_back("extract " + i->name + " " + std::to_string(list.Count())); };
    list.OnRemove = [&](Item* i) { log.push_back("remove " + i->name + " " + std::to_string(list.Count())); };
    list.OnChange = [&] { log.push_back("change " + std::to_string(list.Count())); };
    Item* a = list.Add(new Item(log, "a"));
    Item* b = list.Add(new Item(log, "b"));
    list.Add(new Item(log, "c"));
    std::unique_ptr<Item> out(list.Extract(b));
    EXPECT_EQ(list.Extract(b), nullptr);  // no longer listed: no event
    list.Remove(a);
    EXPECT_EQ(list.Count(), 1);
    out.reset();
    list.UnbindEvents();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"add a 1", "change 1", "add b 2", "change 2", "add c 3", "change 3",
                                           "extract b 3", "change 2", "remove a 2", "free a", "change 1", "free b",
                                           "free c"}));
  // A list that does not own leaves its items alone.
  std::vector<std::string> none;
  Item kept(none, "k");
  {
    TManagedObjectList<Item> list(false);
    list.Add(&kept);
  }
  EXPECT_TRUE(none.empty());
}

TEST(AccountObjects, ClonesCopyTheirFieldsAndHistoryStartsIn2008) {
  TBrokerPosition p(nullptr);
  p.FBrokerId = "B", p.FReference = "R", p.FHolding = 7, p.FValue = 5, p.FPrice = 1.5, p.FCurrency = "USD";
  p.FCountry = bcUS, p.FInstrument->FSymbol = "IBM", p.FInstrument->FExchange = beNYSE, p.FInstrument->FLast = 99;
  auto c = p.Clone();
  EXPECT_EQ(c->FBrokerId, "B");
  EXPECT_EQ(c->FReference, "R");
  EXPECT_EQ(c->FLocalId, p.FLocalId);
  EXPECT_EQ(c->FHolding, 7);
  EXPECT_EQ(c->FInstrument->FSymbol, "IBM");
  EXPECT_EQ(c->FInstrument->FExchange, beNYSE);
  EXPECT_EQ(c->FInstrument->FLast, 99);
  EXPECT_NE(c->FInstrument.get(), p.FInstrument.get());
  TBrokerActivity x;
  x.FDate = EncodeDateTime(2009, 3, 2, 10, 15, 0, 0), x.FDescription = "Deposit";
  std::string text;
  x.Clone()->GetDetailsText(text);
  EXPECT_EQ(text, DateTimeToStr(x.FDate) + " - Deposit");
  TBrokerAccountActivityRequest r(nullptr, nullptr);
  EXPECT_EQ(r.FFromDate, EncodeDate(2008, 1, 1));
  EXPECT_EQ(r.FRequestName, "Get Activity");
  TBrokerAccountPositionsRequest positions(nullptr, nullptr);
  for (const char* s : {"b", "C", "a"}) {
    positions.FPositions.push_back(std::make_unique<TBrokerPosition>(nullptr));
    positions.FPositions.back()->FInstrument->FSymbol = s;
  }
  positions.SortBySymbol();
  EXPECT_EQ(positions.FPositions[0]->FInstrument->FSymbol + positions.FPositions[1]->FInstrument->FSymbol +
                positions.FPositions[2]->FInstrument->FSymbol,
            "abC");
}
