// The order entry form with the fake broker plug-in, opened as the windows'
// Buy and Sell and the order grids' Amend and Cancel open it: every choice
// comes from the broker, quotes and replies arrive from its pool thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

#include <QAction>
#include <QProcess>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "broking/forms/OrderEntryRules.h"
#include "tests/broking/OrderEntryFixture.h"
#include "tests/support/DialogRecorder.h"

using mivo::IObserver;
using mivo::TTradeItemArray;
using mivo::kTradeActionBuy;
using mivo::mtInformation;
using namespace mivo::broking;
using mivo::test::TradeItem;
using mivo::test::Until;

namespace {

std::vector<QString> Items(QComboBox* c) {
  std::vector<QString> out;
  for (int i = 0; i < c->count(); ++i) out.push_back(c->itemText(i));
  return out;
}

class OrderEntry : public mivo::test::OrderEntryFixture {
protected:
  // Waits until leg n shows a quote.
  static bool Quoted(TForm& f, int leg = 1) {
    return Until([&] { return f.OrderDetail1->IsLegQuoteValid(leg); });
  }
  static QColor InfoColour(TForm& f) { return mivo::test::OrderInfoColour(f); }
  TTradeItemArray StockBuy(double price = 45.1) { return {TradeItem("BHP", "ASX", "Stock", kTradeActionBuy, 100, price)}; }
  bool Visible(TForm& f, const char* action) { return f.findChild<QAction*>(action)->isVisible(); }
};

}  // namespace

TEST_F(OrderEntry, AStockOrderWithItsQuoteIsSubmittedAndAccepted) {
  bool seen = Trade(StockBuy(), [&](TForm& f) {
    EXPECT_EQ(f.windowTitle(), "Order Entry");
    EXPECT_EQ(f.pnlHeaderLeft->text(), "Stock Order Form");
    EXPECT_EQ(f.cbAccount->currentText(), "Fake Broker - Main");
    EXPECT_EQ(Items(f.cbAccount).front(), "Select an Account...");
    ASSERT_TRUE(Quoted(f));
    auto* d = f.OrderDetail1;
    EXPECT_EQ(d->cbMarket->currentText(), "Australia");
    EXPECT_EQ(d->Leg(1).Symbol->text(), "BHP");
    EXPECT_EQ(d->Leg(1).Qty->text(), "100");
    EXPECT_EQ(d->Leg(1).Action->currentText(), "BUY");
    EXPECT_EQ(d->Leg(1).Desc->text(), "BHP Group Ltd");
    EXPECT_EQ(d->Leg(1).Last->text(), "45.12");
    EXPECT_EQ(d->cbPrice->currentText(), "Limit");
    EXPECT_EQ(d->edtPrice1->text(), "45.1");
    EXPECT_EQ(d->cbDuration->currentText(), "Good Until Cancelled");
    EXPECT_EQ(Info(f), "Ready to Trade");
    EXPECT_EQ(InfoColour(f), QColor("#008000"));
    EXPECT_FALSE(f.pgOrders->isTabVisible(1));  // "ORDER 2" stays hidden
    EXPECT_FALSE(f.edtTradingPassword->isEnabled());
    EXPECT_TRUE(f.btnSubmit->isEnabled());
    Picture(f, "order-entry-stock-ready.png");
    f.btnSubmit->click();
    EXPECT_EQ(Info(f), "Submitting order to Fake Broker");
    EXPECT_FALSE(f.btnSubmit->isEnabled());
    ASSERT_TRUE(Until([&] { return f.btnSubmit->isHidden(); }));
    EXPECT_EQ(Info(f), "Your order was accepted by Fake Broker.  Your receipt number is R-1001.");
    EXPECT_EQ(InfoColour(f), QColor("#008000"));
    EXPECT_EQ(f.btnCancel->text(), "Close");
    EXPECT_FALSE(f.OrderDetail1->Editable());
    Picture(f, "order-entry-accepted.png");
  });
  ASSERT_TRUE(seen);
  ASSERT_EQ(script->Sent.size(), 1u);
  const auto& sent = script->Sent[0];
  EXPECT_EQ(sent.Kind, 246);
  EXPECT_EQ(sent.Strategy, bsStock);
  EXPECT_EQ(sent.Price, bpLimit);
  EXPECT_DOUBLE_EQ(sent.Limit, 45.1);
  EXPECT_EQ(sent.Duration, bdGTC);
  EXPECT_EQ(sent.Country, bcAU);
  EXPECT_EQ(sent.Exchange, beASX);
  EXPECT_EQ(sent.Legs, std::vector<std::string>{"BUY 100 BHP"});
  // The manager heard the account chosen; the closed form no longer listens.
  EXPECT_EQ(linked->CurrentAccount(), account);
  for (IObserver* o : account->Observers()) EXPECT_EQ(dynamic_cast<TGenericOrderEntry*>(o), nullptr);
}

TEST_F(OrderEntry, ARefusedOrderIsShownInRedAndTheFormIsEditableAgain) {
  script->Refusal = "Insufficient funds";
  ASSERT_TRUE(Trade(StockBuy(), [&](TForm& f) {
    ASSERT_TRUE(Quoted(f));
    f.btnSubmit->click();
    ASSERT_TRUE(Until([&] { return Info(f).rfind("An error", 0) == 0; }));
    EXPECT_EQ(Info(f), "An error occurred placing the order.  The following message was returned by Fake Broker: "
                       "\"Insufficient funds\".");
    EXPECT_EQ(InfoColour(f), QColor("#FF0000"));
    EXPECT_TRUE(f.btnSubmit->isVisible());
    EXPECT_TRUE(f.btnSubmit->isEnabled());
    EXPECT_EQ(f.btnCancel->text(), "Cancel");
    EXPECT_TRUE(f.OrderDetail1->Editable());
    Picture(f, "order-entry-refused.png");
  }));
}

TEST_F(OrderEntry, EachKindHasItsTitleLegsAndLegTypes) {
  struct Kind {
    const char* action;
    const char* title;
    int strategy;
    int legs;
    const char* legTypes;  // S stock (buy/sell), O option (to open/close)
  } kinds[] = {{"acStock", "Stock Order Form", 1, 1, "S"},          {"acOptions", "Option Order Form", 2, 1, "O"},
               {"acCFD", "CFD Order Form", 3, 1, "S"},              {"acFutures", "Futures Order Form", 4, 1, "S"},
               {"acFX", "FX Order Form", 5, 1, "S"},                {"acWarrant", "Warrant Order Form", 6, 1, "S"},
               {"acSpreads", "Spread Order Form", 7, 2, "OO"},      {"acCombo", "Combo Order Form", 8, 2, "OO"},
               {"acStraddle", "Straddle Order Form", 9, 2, "OO"},   {"acButterfly", "Butterfly Order Form", 10, 3, "OOO"},
               {"acCollar", "Collar Order Form", 11, 3, "SOO"},     {"acCondor", "Condor Order Form", 12, 4, "OOOO"},
               {"acCoveredCall", "Covered Call Order Form", 13, 2, "SO"}};
  ASSERT_TRUE(Trade(StockBuy(), [&](TForm& f) {
    for (const Kind& k : kinds) {
      SCOPED_TRACE(k.action);
      f.findChild<QAction*>(k.action)->trigger();
      EXPECT_EQ(f.pnlHeaderLeft->text(), k.title);
      EXPECT_EQ(f.Strategy(), k.strategy);
      EXPECT_EQ(f.OrderDetail1->LegCount(), k.legs);
      for (int leg = 1; leg <= 4; ++leg) EXPECT_EQ(!f.OrderDetail1->Leg(leg).Action->isHidden(), leg <= k.legs);
      for (int leg = 1; leg <= k.legs; ++leg) {
        const auto offered = f.OrderDetail1->Leg(leg).Action->Actions();
        EXPECT_EQ(offered, k.legTypes[leg - 1] == 'O' ? script->OptionActions : script->Actions) << leg;
      }
      // Only the multi-leg kinds press "Strategies >".
      EXPECT_EQ(f.tbStrategies->isChecked(), k.strategy > 6);
      if (k.strategy <= 6) {
        EXPECT_TRUE(f.findChild<QAction*>(k.action)->isChecked());
      }
    }
    // The condor, its legs filled and quoted.
    f.findChild<QAction*>("acCondor")->trigger();
    const char* legs[] = {"IBM P90", "IBM P100", "IBM C100", "IBM C110"};
    for (int leg = 1; leg <= 4; ++leg) {
      TypeSymbol(f.OrderDetail1->Leg(leg).Symbol, legs[leg - 1]);
      f.OrderDetail1->Leg(leg).Qty->setText("1");
    }
    for (int leg = 1; leg <= 4; ++leg) ASSERT_TRUE(Quoted(f, leg)) << leg;
    EXPECT_EQ(f.OrderDetail1->cbPrice->currentText(), "Limit/Debit");
    EXPECT_EQ(f.OrderDetail1->lblPrice1->text(), "Limit/Debit $:");
    Picture(f, "order-entry-condor.png");
    f.findChild<QAction*>("acSpreads")->trigger();
    TypeSymbol(f.OrderDetail1->Leg(1).Symbol, "IBM C100");
    TypeSymbol(f.OrderDetail1->Leg(2).Symbol, "IBM C110");
    ASSERT_TRUE(Quoted(f, 2));
    Picture(f, "order-entry-spread.png");
  }));
}

TEST_F(OrderEntry, OnlyTheBrokersKindsAndStrategiesAreOffered) {
  struct Case {
    TBInstrumentTypeSet kinds;
    TBOrderStrategySet strategies;
    std::vector<const char*> shown;
    bool strategiesButton;
  } cases[] = {
      {SetOf<TBInstrumentTypeSet>({biStock, biOption}), SetOf<TBOrderStrategySet>({bsStock, bsOption, bsSpread}),
       {"acStock", "acOptions", "acSpreads"}, true},
      {SetOf<TBInstrumentTypeSet>({biStock, biCFD}), SetOf<TBOrderStrategySet>({bsStock, bsCFD}),
       {"acStock", "acCFD"}, false},
      {SetOf<TBInstrumentTypeSet>({biStock}), SetOf<TBOrderStrategySet>({bsStock, bsCondor, bsCollar}),
       {"acStock", "acCondor", "acCollar"}, true},
  };
  const char* all[] = {"acStock",  "acOptions", "acCFD",      "acFutures", "acFX",   "acWarrant",   "acSpreads",
                       "acCombo",  "acStraddle", "acButterfly", "acCollar", "acCondor", "acCoveredCall"};
  for (const Case& k : cases) {
    script->Kinds[bcAU] = k.kinds;
    script->Strategies = k.strategies;
    ASSERT_TRUE(Trade(StockBuy(), [&](TForm& f) {
      for (const char* a : all) {
        const bool expected = std::find_if(k.shown.begin(), k.shown.end(), [&](const char* s) {
                                return std::string(s) == a;
                              }) != k.shown.end();
        EXPECT_EQ(Visible(f, a), expected) << a;
      }
      EXPECT_EQ(f.tbStrategies->isVisibleTo(&f), k.strategiesButton);
      if (k.strategiesButton) {
        // The menu drops down beside the button, pressed meanwhile.
        f.tbStrategies->click();
        EXPECT_TRUE(f.pumStrategies->isVisible());
        EXPECT_TRUE(f.tbStrategies->isChecked());
        EXPECT_GE(f.pumStrategies->x(), f.tbStrategies->mapToGlobal(QPoint(f.tbStrategies->width(), 0)).x());
        f.pumStrategies->close();
        EXPECT_FALSE(f.tbStrategies->isChecked());  // a stock order again
      }
    }));
  }
}

TEST_F(OrderEntry, AnOrderTheExchangeDoesNotOfferOpensOnTheLowestOfferedStrategy) {
  script->OrderSupported = [](TBrokerOrder*) { return true; };
  script->Strategies = SetOf<TBOrderStrategySet>({bsOption, bsSpread});
  mivo::test::DialogRecorder boxes;
  ASSERT_TRUE(Trade(StockBuy(), [&](TForm& f) {
    EXPECT_EQ(f.pnlHeaderLeft->text(), "Option Order Form");
    EXPECT_EQ(f.Strategy(), bsOption);
    EXPECT_TRUE(f.findChild<QAction*>("acOptions")->isChecked());
  }));
  for (const auto& b : boxes.shown) EXPECT_NE(b.caption, "Broker Account Capabilities Warning");
}

TEST_F(OrderEntry, AnOrderTheAccountCannotCarryIsReshapedAfterAWarning) {
  script->OrderSupported = [](TBrokerOrder* o) { return o->FStrategy != bsStock; };
  script->Strategies = SetOf<TBOrderStrategySet>({bsCFD, bsOption});
  mivo::test::DialogRecorder boxes;
  ASSERT_TRUE(Trade(StockBuy(), [&](TForm& f) { EXPECT_EQ(f.pnlHeaderLeft->text(), "Option Order Form"); }));
  // The manager's own note that the account lacks the strategy comes first.
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0].caption, "Instrument/Strategy Not Supported");
  EXPECT_EQ(boxes.shown[1].caption, "Broker Account Capabilities Warning");
  EXPECT_EQ(boxes.shown[1].text,
            "The \"Fake Broker\" Account you have selected does not have the ability to submit the current order.\r\n"
            "The current Order has been modified to suit the capabilities of the Account.");
  EXPECT_EQ(boxes.shown[1].type, mtInformation);
  EXPECT_GE(script->InitialisedOrders, 2);  // the manager's new order, then the reshaping
}

TEST_F(OrderEntry, EachPriceTypeHasItsCaptionsAndBoxes) {
  script->Prices = 0;
  for (int p = 1; p <= kLastPrice; ++p) script->Prices = static_cast<TBOrderPriceSet>(script->Prices | (1u << p));
  struct Row {
    TBOrderPrice price;
    const char *caption1, *caption2;
    bool box1, box2;
    bool askInBox1;
  } rows[] = {
      {bpMarket, "Market $:", "", false, false, true},        {bpMarketOnClose, "Market $:", "", false, false, true},
      {bpFillOrKill, "Market $:", "", false, false, true},    {bpLimit, "Limit $:", "", true, false, false},
      {bpStop, "", "Stop $:", false, true, false},            {bpStopLimit, "Limit $:", "Stop $:", true, true, false},
      {bpEven, "", "", false, false, false},                  {bpLimitDebit, "Limit/Debit $:", "", true, false, false},
      {bpLimitCredit, "Limit/Credit $:", "", true, false, false},
      {bpMarketToLimit, "Market $:", "Limit $:", false, true, true},
  };
  ASSERT_TRUE(Trade(StockBuy(), [&](TForm& f) {
    ASSERT_TRUE(Quoted(f));
    auto* d = f.OrderDetail1;
    for (const Row& r : rows) {
      SCOPED_TRACE(TBrokingOrderPrice(r.price).DisplayText());
      d->edtPrice1->setText("1");
      d->cbPrice->SelectPrice(r.price);
      EXPECT_EQ(d->lblPrice1->text(), r.caption1);
      EXPECT_EQ(d->lblPrice2->text(), r.caption2);
      EXPECT_EQ(d->edtPrice1->isEnabled(), r.box1);
      EXPECT_EQ(d->edtPrice2->isEnabled(), r.box2);
      if (r.askInBox1) {
        EXPECT_EQ(d->edtPrice1->text(), "45.15");
      }
      // A market order lasts the day: the broker's durations for the price type.
      EXPECT_EQ(d->cbDuration->Durations(),
                r.price == bpMarket ? SetOf<TBOrderDurationSet>({bdDay}) : script->Durations);
    }
    // Market to limit needs both boxes: the first from the ask, the second typed.
    d->cbPrice->SelectPrice(bpMarketToLimit);
    d->edtPrice2->setText("");
    EXPECT_FALSE(f.btnSubmit->isEnabled());
    d->edtPrice2->setText("46");
    EXPECT_TRUE(f.btnSubmit->isEnabled());
    // The expiry date only for an explicit date.
    d->cbPrice->SelectPrice(bpLimit);
    for (TBOrderDuration du : {bdDay, bdGTC, bdDate}) {
      d->cbDuration->SelectDuration(du);
      EXPECT_EQ(d->dtpExpiryDate->isVisibleTo(&f), du == bdDate);
      EXPECT_EQ(d->lblExpiryDate->isVisibleTo(&f), du == bdDate);
    }
  }));
}

TEST_F(OrderEntry, SubmitNeedsEveryLegQuotedAndTheRightPricesAndPassword) {
  struct Row {
    const char* name;
    std::function<void(TForm&)> change;
    bool enabled;
  } rows[] = {
      {"as opened", [](TForm&) {}, true},
      {"no quantity", [](TForm& f) { f.OrderDetail1->Leg(1).Qty->setText(""); }, false},
      {"quantity 0", [](TForm& f) { f.OrderDetail1->Leg(1).Qty->setText("0"); }, false},
      {"limit 0", [](TForm& f) { f.OrderDetail1->edtPrice1->setText("0"); }, false},
      {"no limit", [](TForm& f) { f.OrderDetail1->edtPrice1->setText(""); }, false},
      {"stop without stop price", [](TForm& f) { f.OrderDetail1->cbPrice->SelectPrice(bpStop); }, false},
      {"stop with a price", [](TForm& f) {
         f.OrderDetail1->cbPrice->SelectPrice(bpStop);
         f.OrderDetail1->edtPrice2->setText("40");
       }, true},
      {"stop limit without limit", [](TForm& f) {
         f.OrderDetail1->cbPrice->SelectPrice(bpStopLimit);
         f.OrderDetail1->edtPrice1->setText("");
         f.OrderDetail1->edtPrice2->setText("40");
       }, false},
      {"market", [](TForm& f) { f.OrderDetail1->cbPrice->SelectPrice(bpMarket); }, true},
  };
  ASSERT_TRUE(Trade(StockBuy(), [&](TForm& f) {
    ASSERT_TRUE(Quoted(f));
    for (const Row& r : rows) {
      SCOPED_TRACE(r.name);
      f.OrderDetail1->cbPrice->SelectPrice(bpLimit);
      f.OrderDetail1->Leg(1).Qty->setText("100");
      f.OrderDetail1->edtPrice1->setText("45.1");
      f.OrderDetail1->edtPrice2->setText("");
      r.change(f);
      EXPECT_EQ(f.btnSubmit->isEnabled(), r.enabled);
    }
    f.OrderDetail1->cbPrice->SelectPrice(bpLimit);
    f.OrderDetail1->edtPrice1->setText("45.1");
    // A cleared symbol clears its quote and disables Submit.
    TypeSymbol(f.OrderDetail1->Leg(1).Symbol, "");
    EXPECT_FALSE(f.OrderDetail1->IsLegQuoteValid(1));
    EXPECT_FALSE(f.btnSubmit->isEnabled());
    EXPECT_EQ(f.OrderDetail1->Leg(1).Desc->text(), "");
  }));
  // The trading password: required by the broker, or stored with the account.
  struct Password {
    bool required;
    const char* stored;
    const char* typed;
    bool enabled;
  } passwords[] = {{true, "", "", false},           {true, "", "pw", true},       {false, "Secret", "secret", true},
                   {false, "Secret", "other", false}, {false, "Secret", " ", false}, {true, "Secret", "other", true}};
  for (const Password& p : passwords) {
    SCOPED_TRACE(std::string(p.stored) + "/" + p.typed);
    script->RequiresTradingPassword = p.required;
    account->FTradingPassword = p.stored;
    ASSERT_TRUE(Trade(StockBuy(), [&](TForm& f) {
      ASSERT_TRUE(Quoted(f));
      EXPECT_TRUE(f.edtTradingPassword->isEnabled());
      EXPECT_EQ(f.edtTradingPassword->echoMode(), QLineEdit::Password);
      EXPECT_FALSE(f.btnSubmit->isEnabled());  // cleared as the account was taken
      f.edtTradingPassword->setText(p.typed);
      EXPECT_EQ(f.btnSubmit->isEnabled(), p.enabled);
      if (p.enabled) {
        f.btnSubmit->click();
        Until([&] { return f.btnSubmit->isHidden(); });
      }
    }));
  }
  ASSERT_EQ(script->Sent.size(), 3u);
  EXPECT_EQ(script->Sent[0].Password, "pw");  // what was typed goes with the order
}

TEST_F(OrderEntry, QuoteRepliesNarrowThePricesAndFailuresShowNotAvailable) {
  script->Quotes["BHP"].Ops = "bpMarket,bpLimit,bpEven";
  script->CanSelectMarket = false;
  ASSERT_TRUE(Trade(StockBuy(), [&](TForm& f) {
    auto* d = f.OrderDetail1;
    ASSERT_TRUE(Quoted(f));
    EXPECT_EQ(Items(d->cbPrice), (std::vector<QString>{"Market", "Limit"}));  // the broker never offered Even
    EXPECT_EQ(d->cbPrice->currentText(), "Limit");
    // The derived market instead of the market choice.
    EXPECT_FALSE(d->cbMarket->isVisibleTo(&f));
    EXPECT_TRUE(d->cbMarketDerived->isVisibleTo(&f));
    EXPECT_EQ(Items(d->cbMarketDerived), std::vector<QString>{"AUD"});
    // The same symbol in another case asks nothing.
    const std::size_t asked = script->QuotesAsked.size();
    TypeSymbol(d->Leg(1).Symbol, "bhp");
    QApplication::processEvents();
    EXPECT_EQ(script->QuotesAsked.size(), asked);
    // An unknown symbol: "Not Available", and no Submit.
    TypeSymbol(d->Leg(1).Symbol, "XYZ");
    EXPECT_EQ(script->QuotesAsked.back(), "XYZ/1");
    ASSERT_TRUE(Until([&] { return d->Leg(1).Desc->text() == "Not Available"; }));
    EXPECT_FALSE(d->IsLegQuoteValid(1));
    EXPECT_EQ(d->Leg(1).Last->text(), "");
    EXPECT_FALSE(f.btnSubmit->isEnabled());
    // Refresh Quote asks again for every leg.
    TypeSymbol(d->Leg(1).Symbol, "BHP");
    ASSERT_TRUE(Quoted(f));
    const std::size_t before = script->QuotesAsked.size();
    f.mnuiRequestQuote->trigger();
    EXPECT_FALSE(d->IsLegQuoteValid(1));
    EXPECT_EQ(script->QuotesAsked.size(), before + 1);
    ASSERT_TRUE(Quoted(f));
  }));
}

// A reply far longer than a real one is still read, elements on either side
// of the long one too.
TEST_F(OrderEntry, AVeryLongQuoteReplyIsRead) {
  const QString longest(300000, 'D');
  script->Quotes["BHP"].Description = longest.toStdString();
  script->Quotes["BHP"].Ops = "bpMarket,bpLimit,bpEven";
  ASSERT_TRUE(Trade(StockBuy(), [&](TForm& f) {
    ASSERT_TRUE(Quoted(f));
    auto* d = f.OrderDetail1;
    EXPECT_TRUE(d->Leg(1).Desc->toolTip().startsWith(longest + "\r\n"));
    EXPECT_EQ(d->Leg(1).Last->text(), "45.12");
    EXPECT_EQ(Items(d->cbPrice), (std::vector<QString>{"Market", "Limit"}));
  }));
}

// Only an element holding nothing but text, closed by its own end tag, is read.
TEST(OrderEntryReplies, ElementsOfTextAreReadWhateverStandsAroundThem) {
  struct Case {
    std::string xml;
    bool failed;
    std::string message, receipt;
  };
  const Case cases[] = {
      {"<bas><error>1</error><errormsg>  bad\n  price </errormsg></bas>", true, "bad price", ""},
      {"<r><ErrorMsg a=\"1\" b='>'>with attributes</ErrorMsg\t></r>", false, "'>with attributes", ""},
      {"<errormsg>one</errmsg><recieptid>R1</recieptid>", false, "", "R1"},  // another end tag
      {"<errormsg>x<b>y</b></errormsg><RecieptID>R2</RecieptID>", false, "", "R2"},
      {"<errormsg>a &amp; b &lt;c&gt;</errormsg>", false, "a & b <c>", ""},
      {"<1a>x</1a><recieptid>R3</recieptid ><error>1</error", false, "", "R3"},
      {"<errormsg>cut short", false, "", ""},
      {"<errormsg", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    const TOrderReply r = ReadOrderReply(c.xml);
    EXPECT_EQ(r.Failed, c.failed) << c.xml;
    EXPECT_EQ(r.Message, c.message) << c.xml;
    EXPECT_EQ(r.ReceiptId, c.receipt) << c.xml;
  }
}

TEST_F(OrderEntry, AnAmendmentUnlocksOnlyTheBrokersFieldsAndIsSent) {
  TBrokerOrder* held = HeldOrder("BHP");
  for (int field : {2, 13, 15}) script->AmendableFields.Add(field);
  ASSERT_TRUE(Amend(held, 1, [&](TForm& f) {
    EXPECT_EQ(f.windowTitle(), "Order Amendment");
    ASSERT_TRUE(Quoted(f));
    auto* d = f.OrderDetail1;
    EXPECT_EQ(d->Leg(1).Qty->text(), "300");
    EXPECT_EQ(d->edtPrice1->text(), "44.5");
    EXPECT_FALSE(f.cbAccount->isEnabled());
    EXPECT_FALSE(d->cbMarket->isEnabled());
    EXPECT_FALSE(f.tbMain->isEnabled());
    struct Field {
      QWidget* control;
      bool enabled;
    } fields[] = {{d->Leg(1).Action, false}, {d->Leg(1).Symbol, false}, {d->Leg(1).Qty, true},
                  {d->cbPrice, false},       {d->edtPrice1, true},      {d->edtPrice2, false},
                  {d->cbDuration, true},     {d->cbAllOrNone, false}};
    for (const Field& x : fields) EXPECT_EQ(x.control->isEnabled(), x.enabled) << x.control->objectName().toStdString();
    Picture(f, "order-entry-amendment.png");
    d->Leg(1).Qty->setText("500");
    d->edtPrice1->setText("44.8");
    ASSERT_TRUE(f.btnSubmit->isEnabled());
    f.btnSubmit->click();
    ASSERT_TRUE(Until([&] { return f.btnSubmit->isHidden(); }));
    EXPECT_EQ(Info(f), "Your order was amended.  The receipt number reported by Fake Broker is R-1001.");
  }));
  ASSERT_EQ(script->Sent.size(), 1u);
  EXPECT_EQ(script->Sent[0].Kind, 248);
  EXPECT_EQ(script->Sent[0].Existing, held);
  EXPECT_EQ(script->Sent[0].Legs, std::vector<std::string>{"BUY 500 BHP"});
  EXPECT_DOUBLE_EQ(script->Sent[0].Limit, 44.8);
  EXPECT_EQ(held->FirstLeg()->FQuantity, 300);  // the held order itself is the broker's to change
  // A refused amendment leaves the form waiting: only Cancel works.
  script->Refusal = "Too late";
  ASSERT_TRUE(Amend(held, 1, [&](TForm& f) {
    ASSERT_TRUE(Quoted(f));
    f.btnSubmit->click();
    ASSERT_TRUE(Until([&] { return Info(f).rfind("An error", 0) == 0; }));
    EXPECT_EQ(Info(f), "An error occurred amending the order.  The following message was returned by Fake Broker: "
                       "\"Too late\".");
    EXPECT_FALSE(f.btnSubmit->isEnabled());
    EXPECT_FALSE(f.OrderDetail1->Editable());
    EXPECT_TRUE(f.btnCancel->isEnabled());
  }));
}

TEST_F(OrderEntry, ACancellationLocksEveryFieldAndAsksNothingMore) {
  TBrokerOrder* held = HeldOrder("BHP");
  script->Quotes.erase("BHP");  // even without a quote
  ASSERT_TRUE(Amend(held, 2, [&](TForm& f) {
    EXPECT_EQ(f.windowTitle(), "Order Cancellation");
    auto* d = f.OrderDetail1;
    for (QWidget* w : std::initializer_list<QWidget*>{d->Leg(1).Action, d->Leg(1).Symbol, d->Leg(1).Qty, d->cbPrice,
                                                      d->edtPrice1, d->edtPrice2, d->cbDuration, f.cbAccount})
      EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f.btnSubmit->isEnabled());
    f.btnSubmit->click();
    ASSERT_TRUE(Until([&] { return f.btnSubmit->isHidden(); }));
    EXPECT_EQ(Info(f), "Your order cancellation request was accepted.  The receipt number reported by Fake Broker is "
                       "R-1001.");
  }));
  ASSERT_EQ(script->Sent.size(), 1u);
  EXPECT_EQ(script->Sent[0].Kind, 247);
  script->Refusal = "Already filled";
  ASSERT_TRUE(Amend(held, 2, [&](TForm& f) {
    f.btnSubmit->click();
    ASSERT_TRUE(Until([&] { return Info(f).rfind("An error", 0) == 0; }));
    EXPECT_EQ(Info(f), "An error occurred cancelling the order.  The following message was returned by Fake Broker: "
                       "\"Already filled\".");
    EXPECT_EQ(InfoColour(f), QColor("#FF0000"));
  }));
}

TEST_F(OrderEntry, TheFormLogsInAndTellsWhenTheLoginFails) {
  account->FLoginState = 0;
  std::vector<std::string> seen;
  auto form = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<TGenericOrderEntry*>(w); f && f->isVisible()) return f;
    return static_cast<TGenericOrderEntry*>(nullptr);
  };
  mivo::test::OnModalNamed("FakeLoginDialog", [&](QDialog* d) {
    if (TGenericOrderEntry* f = form()) seen.push_back(Info(*f));
    d->findChild<QLineEdit*>("Password")->setText("pw");
    d->accept();
  });
  ASSERT_TRUE(Trade(StockBuy(), [&](TForm& f) {
    ASSERT_TRUE(Until([&] { return Info(f) == "Ready to Trade"; }));
    EXPECT_EQ(account->FLoginState, 1);
    EXPECT_FALSE(f.btnLogin->isEnabled());
    ASSERT_TRUE(Quoted(f));
  }));
  EXPECT_EQ(seen, std::vector<std::string>{"Authenticating"});
  // A failed login: told, and Login may be pressed again.
  account->FLoginState = 0;
  script->LoginFailsAtOnce = true;
  ASSERT_TRUE(Trade(StockBuy(), [&](TForm& f) {
    ASSERT_TRUE(Until([&] { return Info(f) == "Authentication Failed"; }));
    EXPECT_TRUE(f.btnLogin->isEnabled());
    EXPECT_FALSE(f.btnSubmit->isEnabled());
    f.btnLogin->click();
    EXPECT_EQ(Info(f), "Authenticating...");
    ASSERT_TRUE(Until([&] { return Info(f) == "Authentication Failed"; }));
  }));
  // A new form starts "Initialising".
  TGenericOrderEntry fresh;
  EXPECT_EQ(Info(fresh), "Initialising");
  EXPECT_FALSE(fresh.btnSubmit->isEnabled());
}

TEST_F(OrderEntry, APriceWithTwoPointsStopsTheSubmissionWithAMessage) {
  mivo::test::DialogRecorder boxes;
  ASSERT_TRUE(Trade(StockBuy(), [&](TForm& f) {
    ASSERT_TRUE(Quoted(f));
    f.OrderDetail1->edtPrice1->setText("45.1.2");
    ASSERT_TRUE(f.btnSubmit->isEnabled());
    f.btnSubmit->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "'45.1.2' is not a valid price in the \"Limit $\" box.");
    EXPECT_EQ(Info(f), "Ready to Trade");
    EXPECT_TRUE(f.btnSubmit->isEnabled());
    EXPECT_TRUE(f.OrderDetail1->Editable());
  }));
  EXPECT_TRUE(script->Sent.empty());
}

TEST_F(OrderEntry, ChoosingNoAccountEmptiesTheChoicesAndAnotherAccountRebinds) {
  TBrokerAccount* second = NewAccount(broker, "Second");
  second->FLoginState = 1;
  TTradeItemArray items = StockBuy();
  items[0].AccountKey = account->FId;
  ASSERT_TRUE(Trade(items, [&](TForm& f) {
    ASSERT_EQ(f.cbAccount->count(), 3);
    f.cbAccount->setCurrentIndex(0);
    EXPECT_EQ(Info(f), "Select an Account");
    EXPECT_FALSE(f.btnSubmit->isEnabled());
    for (const char* a : {"acStock", "acOptions", "acSpreads"}) EXPECT_FALSE(Visible(f, a)) << a;
    f.findChild<QAction*>("acOptions")->trigger();  // does nothing without an account
    f.cbAccount->setCurrentIndex(2);
    EXPECT_EQ(f.ObservedAccount(), second);
    EXPECT_EQ(linked->CurrentAccount(), second);
    EXPECT_TRUE(Visible(f, "acStock"));
    ASSERT_TRUE(Quoted(f));
    EXPECT_EQ(Info(f), "Ready to Trade");
  }));
}

// A two-order composite (kinds 3 and 4) shows its second order under
// "ORDER 2": it needs its own quote and prices before Submit, and both
// orders, as the user left them, go to the broker.
TEST_F(OrderEntry, BothOrdersOfATwoOrderCompositeAreReadCheckedAndSent) {
  struct Case {
    int kind;
    TBOrderAction action;
    const char* actionText;
  };
  for (const Case& c : {Case{3, baSELL, "SELL"}, Case{4, baSHRT, "SHRT"}}) {
    SCOPED_TRACE(c.kind);
    script->Sent.clear();
    script->SecondOrderKind = c.kind;
    script->SecondAction = c.action;
    script->SecondLimit = 0;
    script->Quotes.erase("CBA");
    ASSERT_TRUE(Trade(StockBuy(), [&](TForm& f) {
      ASSERT_TRUE(Quoted(f));
      ASSERT_TRUE(f.pgOrders->isTabVisible(1));
      auto* d2 = f.OrderDetail2;
      EXPECT_EQ(d2->Leg(1).Symbol->text(), "CBA");
      EXPECT_EQ(d2->Leg(1).Qty->text(), "50");
      EXPECT_EQ(d2->Leg(1).Action->currentText(), c.actionText);
      EXPECT_EQ(Items(d2->Leg(1).Action), (std::vector<QString>{"BUY", "SELL", "SHRT", "BTOC"}));
      EXPECT_EQ(d2->cbPrice->currentText(), "Limit");
      EXPECT_EQ(d2->cbDuration->currentText(), "Day Order");
      // The second order has no quote and no limit price yet: nothing can go.
      EXPECT_FALSE(f.btnSubmit->isEnabled());
      script->Quotes["CBA"] = {"Commonwealth Bank", 110.2, 110.1, 110.3, 5000, "AUD", "", ""};
      f.findChild<QAction*>("mnuiRequestQuote")->trigger();
      ASSERT_TRUE(Until([&] { return d2->IsLegQuoteValid(1); }));
      EXPECT_EQ(d2->Leg(1).Desc->text(), "Commonwealth Bank");
      EXPECT_FALSE(f.btnSubmit->isEnabled());
      f.pgOrders->setCurrentIndex(1);
      d2->edtPrice1->setText("110.25");
      d2->Leg(1).Qty->setText("75");
      EXPECT_TRUE(f.btnSubmit->isEnabled());
      Picture(f, "order-entry-second-order-kind-" + std::to_string(c.kind) + ".png");
      // An unreadable price in the second order stops the submission on its page.
      mivo::test::DialogRecorder boxes;
      d2->edtPrice1->setText("110.2.5");
      f.pgOrders->setCurrentIndex(0);
      f.btnSubmit->click();
      ASSERT_EQ(boxes.shown.size(), 1u);
      EXPECT_EQ(boxes.shown[0].text, "'110.2.5' is not a valid price in the \"Limit $\" box.");
      EXPECT_EQ(f.pgOrders->currentIndex(), 1);
      EXPECT_TRUE(script->Sent.empty());
      d2->edtPrice1->setText("110.25");
      f.btnSubmit->click();
      ASSERT_TRUE(Until([&] { return f.btnSubmit->isHidden(); }));
    }));
    ASSERT_EQ(script->Sent.size(), 1u);
    const auto& sent = script->Sent[0];
    EXPECT_EQ(sent.CompositeKind, c.kind);
    EXPECT_EQ(sent.Legs, std::vector<std::string>{"BUY 100 BHP"});
    EXPECT_DOUBLE_EQ(sent.Limit, 45.1);
    EXPECT_EQ(sent.SecondLegs, std::vector<std::string>{std::string(c.actionText) + " 75 CBA"});
    EXPECT_EQ(sent.SecondPrice, bpLimit);
    EXPECT_DOUBLE_EQ(sent.SecondLimit, 110.25);
    EXPECT_EQ(sent.SecondDuration, bdDay);
    EXPECT_EQ(sent.SecondCountry, bcAU);
  }
}

namespace {

const char* const kTracePassword = "Tr4de-Secret-91";

// Lines of the program's trace ("Thread: <id>, <text>") in a text.
std::vector<std::string> TraceLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("Thread: ", 0) == 0) lines.push_back(line);
  return lines;
}

}  // namespace

// The child half: an order typed with a trading password and sent, in a copy
// of this program whose folder may hold "debug.txt".
TEST_F(OrderEntry, TracedChildSendsAnOrder) {
  if (!std::getenv("MIVO_ORDER_TRACE_CHILD")) GTEST_SKIP() << "run by TracesOnlyWithTheDebugFile";
  script->RequiresTradingPassword = true;
  ASSERT_TRUE(Trade(StockBuy(), [&](TForm& f) {
    ASSERT_TRUE(Quoted(f));
    f.OrderDetail1->cbDuration->setCurrentIndex(0);
    f.edtTradingPassword->setText(kTracePassword);
    ASSERT_TRUE(f.btnSubmit->isEnabled());
    f.btnSubmit->click();
    ASSERT_TRUE(Until([&] { return f.btnSubmit->isHidden(); }));
  }));
  ASSERT_EQ(script->Sent.size(), 1u);
  EXPECT_EQ(script->Sent[0].Password, kTracePassword);
}

// The order form and the broker objects trace only when "debug.txt" lies
// beside the program, each line "Thread: <id>, <text>", and never a password.
TEST_F(OrderEntry, TracesOnlyWithTheDebugFile) {
  if (std::getenv("MIVO_ORDER_TRACE_CHILD")) GTEST_SKIP();
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "with debug.txt" : "without debug.txt");
    mivo::test::TempDir folder;
    const std::filesystem::path copy = folder / "orderentry";
    std::filesystem::copy_file("/proc/self/exe", copy);
    if (debug) mivo::test::WriteFileBytes(folder / "debug.txt", "");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MIVO_ORDER_TRACE_CHILD", "1");
    child.setProcessEnvironment(env);
    child.setStandardErrorFile(QString::fromStdString((folder / "stderr.txt").string()));
    child.setStandardOutputFile(QString::fromStdString((folder / "stdout.txt").string()));
    child.start(QString::fromStdString(copy.string()), {"--gtest_filter=OrderEntry.TracedChildSendsAnOrder"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const std::string out = mivo::test::ReadFileBytes(folder / "stdout.txt");
    ASSERT_EQ(child.exitCode(), 0) << out;
    ASSERT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    const std::string err = mivo::test::ReadFileBytes(folder / "stderr.txt");
    const std::vector<std::string> lines = TraceLines(err);
    EXPECT_EQ(err.find(kTracePassword), std::string::npos);
    if (!debug) {
      EXPECT_TRUE(lines.empty()) << err;
      continue;
    }
    auto has = [&](const std::string& text) {
      return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        const auto comma = l.find(", ");
        return comma != std::string::npos && l.substr(comma + 2) == text &&
               std::all_of(l.begin() + 8, l.begin() + static_cast<long>(comma), ::isdigit);
      });
    };
    EXPECT_TRUE(has("-> TGenericOrderEntry.SetAccounts")) << err;
    EXPECT_TRUE(has("<- TGenericOrderEntry.SetAccounts")) << err;
    EXPECT_TRUE(has("->TGenericOrderEntry.RefreshOrderPad")) << err;
    EXPECT_TRUE(has("TGenericOrderEntry.OrderDetail1cbDurationChange")) << err;
    EXPECT_TRUE(has("-> TBrokerAccount.Destroy")) << err;
  }
}
