// The Buy/Sell dialog: opened from the detail window's action menu through
// the dialog provider, its totals as the user types, its checks in order.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "options/UnderlyingAssets.h"
#include "platform/Registry.h"
#include "portfolio/forms/PointInfoForm.h"
#include "portfolio/forms/TradeSelectionForm.h"
#include "tests/portfolio/forms/DetailWindowFixture.h"
#include "tests/portfolio/forms/DialogPicture.h"
#include "tests/support/SeamGuard.h"
#include "tests/support/WhenModal.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

class EditTransactionTest : public DetailWindowFixture {
protected:
  void SetUp() override {
    DetailWindowFixture::SetUp();
    AddLocal({"WES", "ASX", 1, "Stock", "Wesfarmers"});
    AddLocal({"BHP", "ASX", 1, "Stock", "BHP Group"});
    AddLocal({"SPI", "ASX", 1, "Future", "SPI 200"});
  }
  // A new Buy as the portfolio interface presets it.
  static TPortfolioDialog NewBuy(const std::string& code, const std::string& instrument) {
    TPortfolioDialog d;
    d.Dialog = "Edit Transaction";
    d.NewMode = true;
    d.Values.Currency = "AUD";
    d.Values.TransType = ttBuy;
    d.Values.Symbol.Symbol = code;
    d.Values.Symbol.Exchange = code.empty() ? "" : "ASX";
    d.Values.Symbol.Occurrence = 1;
    d.Values.Symbol.Instrument = instrument;
    return d;
  }

  LocalPrices prices;
  RouterScope router;
};

TEST_F(EditTransactionTest, BuySellFromTheActionMenuShowsTotalsAndStoresTheRow) {
  TfrmPortfolioDetail& w = Open();
  DialogRecorder messages;
  std::string title, buyTotal, sellTotal;
  OnNextModal([&](QDialog* d) {
    title = d->windowTitle().toStdString();
    TypeSymbol(d, "wes");
    Type(d, "edtQuantity", "100");
    Type(d, "edtPrice", "2.50");
    Type(d, "edtBrokerage", "20");
    buyTotal = Text(d, "edtTotal");
    d->findChild<QComboBox*>("cbxType")->setCurrentIndex(1);
    sellTotal = Text(d, "edtTotal");
    d->findChild<QPushButton*>("btnOK")->click();
  });
  w.Action("actEquities")->trigger();
  EXPECT_EQ(title, "Enter Transaction");
  EXPECT_EQ(buyTotal, "$270");
  EXPECT_EQ(sellTotal, "$230");
  for (const auto& m : messages.shown) ADD_FAILURE() << m.text;
  // The interface saved the row and the window shows it on its Transactions page.
  QApplication::processEvents();
  auto* model = w.Tree(2)->model();
  ASSERT_EQ(model->rowCount(), 1);
  const std::vector<std::pair<int, std::string>> cells = {
      {0, "Sell (Entry)"}, {1, "WES"}, {5, "100"}, {6, "$ 20.00"}, {7, "$ 2.50"}, {8, "$ 230.00"}};
  for (const auto& [column, text] : cells) EXPECT_EQ(model->index(0, column).data().toString().toStdString(), text);

  // Cancelled: nothing more is stored.
  OnNextModal([](QDialog* d) { d->reject(); });
  w.Action("actEquities")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(w.Tree(2)->model()->rowCount(), 1);
}

// Buy 100 MSFT at 25, then sell them in two lots of 50 at 28, brokerage 10
// each time, from the window's Buy/Sell as a user enters them: each Sell of
// the holding is proposed as an exit of the trade holding it, so the window
// ends with the holding closed and 270.00 realised, as the stock holding
// report counts it. Once nothing is held a Sell is a new entry again.
TEST_F(EditTransactionTest, ASellOfAHoldingIsProposedAsAnExitOfItsTrade) {
  AddLocal({"MSFT", "ASX", 1, "Stock", "Microsoft"});
  TfrmPortfolioDetail& w = Open();
  struct TEntry {
    const char* type;
    const char* quantity;
    const char* price;
    bool accept;
    std::string entryExit;  // what the dialog proposes
    bool existing;          // "Existing Trade" with the holding's trade
  };
  const TEntry entries[] = {
      {"Buy", "100", "25", true, "Entry", false},
      {"Sell", "50", "28", true, "Exit", true},
      {"Sell", "50", "28", true, "Exit", true},
      {"Sell", "10", "28", false, "Entry", false},
  };
  std::vector<std::string> trades;  // the trade box of each proposal
  for (const TEntry& e : entries) {
    SCOPED_TRACE(std::string(e.type) + " " + e.quantity);
    std::string entryExit;
    bool existing = false;
    OnNextModal([&](QDialog* d) {
      TypeSymbol(d, "msft");
      auto* type = d->findChild<QComboBox*>("cbxType");
      type->setCurrentIndex(type->findText(e.type));
      Type(d, "edtQuantity", e.quantity);
      Type(d, "edtPrice", e.price);
      Type(d, "edtBrokerage", "10");
      entryExit = d->findChild<QComboBox*>("cbxEntryExit")->currentText().toStdString();
      existing = d->findChild<QRadioButton*>("rbExistingTrade")->isChecked();
      if (existing) trades.push_back(Text(d, "edtTrade"));
      if (e.existing && trades.size() == 1) {
        Click(d, "btnDetails");
        KeepWidgetPicture(*d, "sell-of-a-holding-proposed-as-exit.png");
      }
      if (e.accept) d->findChild<QPushButton*>("btnOK")->click();
      else d->reject();
    });
    w.Action("actEquities")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(entryExit, e.entryExit);
    EXPECT_EQ(existing, e.existing);
  }
  // No position left open; the one trade holds all three, 270.00 realised.
  auto column = [](TVirtualStringTree* t, int c) {
    std::vector<std::string> texts;
    for (int r = 0; r < t->model()->rowCount(); ++r) texts.push_back(t->model()->index(r, c).data().toString().toStdString());
    return texts;
  };
  auto header = [](TVirtualStringTree* t, const char* caption) {
    for (int c = 0; c < t->model()->columnCount(); ++c)
      if (t->model()->headerData(c, Qt::Horizontal).toString() == caption) return c;
    ADD_FAILURE() << caption;
    return 0;
  };
  EXPECT_EQ(column(w.Tree(0), 0), std::vector<std::string>{"Total"});
  TVirtualStringTree* tradesPage = w.Tree(1);
  const std::vector<std::string> tradeIds = column(tradesPage, 0);
  ASSERT_EQ(tradeIds.size(), 1u);
  EXPECT_EQ(trades, (std::vector<std::string>{tradeIds[0], tradeIds[0]}));
  EXPECT_EQ(column(tradesPage, header(tradesPage, "Qty")), std::vector<std::string>{"0"});
  EXPECT_EQ(column(tradesPage, header(tradesPage, "Profit/Loss")), std::vector<std::string>{"$ 270.00"});
  EXPECT_EQ(column(w.Tree(2), 0), (std::vector<std::string>{"Buy (Entry)", "Sell (Exit)", "Sell (Exit)"}));
}

TEST_F(EditTransactionTest, ChecksRunInOrderAndTheFirstFailureKeepsTheDialogOpen) {
  struct Case {
    const char* quantity;
    const char* price;
    const char* brokerage;
    const char* total;  // nullptr: as computed
    bool currency;
    const char* margin;
    const char* message;
  } cases[] = {
      {"ten", "x", "y", nullptr, false, "$0", "Quantity is Invalid. Please correct it before continuing."},
      {"10", "x", "y", nullptr, false, "$0", "Price is Invalid. Please correct it before continuing."},
      {"10", "$2.50", "y", nullptr, false, "$0", "Brokerage is Invalid. Please correct it before continuing."},
      {"10", "2.5", "5", "lots", false, "$0", "Total is Invalid. Please correct it before continuing."},
      {"10", "2.5", "5", nullptr, false, "$0", "Please selct a currency for this Transaction."},
      {"10", "2.5", "5", nullptr, true, "$$5", "Margin is Invalid. Please correct it before continuing."},
      {"10", "2.5", "$5", "$1,000", true, "$5", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message ? c.message : "passes");
    TfrmEditTransaction dialog;
    TPortfolioDialog d = NewBuy("BHP", "Stock");
    dialog.LoadFrom(d);
    // A symbol brings the base currency; the box can still be left empty.
    if (!c.currency) dialog.findChild<QComboBox*>("cbxCurrency")->setCurrentIndex(-1);
    Type(&dialog, "edtQuantity", c.quantity);
    Type(&dialog, "edtPrice", c.price);
    Type(&dialog, "edtBrokerage", c.brokerage);
    if (c.total) dialog.findChild<QLineEdit*>("edtTotal")->setText(c.total);
    dialog.findChild<QLineEdit*>("edtMargin")->setText(c.margin);
    DialogRecorder messages;
    EXPECT_EQ(dialog.Validate(), c.message == nullptr);
    if (c.message) {
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_EQ(messages.shown[0].text, c.message);
      EXPECT_EQ(messages.shown[0].type, mtInformation);
      // The user's entries stay.
      EXPECT_EQ(Text(&dialog, "edtQuantity"), c.quantity);
    } else {
      EXPECT_TRUE(messages.shown.empty());
    }
  }
  // No symbol: only the lookup's own word, none of the dialog's.
  TfrmEditTransaction dialog;
  dialog.LoadFrom(NewBuy("", ""));
  DialogRecorder messages;
  EXPECT_FALSE(dialog.Validate());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Please Enter a Symbol.");
}

TEST_F(EditTransactionTest, KindsDecideOkQuantityAndTotalAndDetailsResize) {
  struct Case {
    const char* instrument;
    bool ok;
  } kinds[] = {{"Stock", true}, {"Future", true}, {"Forex", true}, {"CFD", false}};
  for (const Case& c : kinds) {
    SCOPED_TRACE(c.instrument);
    TfrmEditTransaction dialog;
    dialog.LoadFrom(NewBuy("XX", c.instrument));
    EXPECT_EQ(dialog.findChild<QPushButton*>("btnOK")->isEnabled(), c.ok);
  }
  TfrmEditTransaction none;
  none.LoadFrom(NewBuy("", ""));
  EXPECT_FALSE(none.findChild<QPushButton*>("btnOK")->isEnabled());

  // A future: contracts are the quantity and the total is the signed brokerage.
  TfrmEditTransaction future;
  TPortfolioDialog d = NewBuy("SPI", "Future");
  d.Values.TransType = ttSell;
  future.LoadFrom(d);
  EXPECT_FALSE(future.findChild<QLineEdit*>("edtQuantity")->isEnabled());
  Type(&future, "edtContracts", "3");
  Type(&future, "edtPrice", "5000");
  Type(&future, "edtBrokerage", "20");
  EXPECT_EQ(Text(&future, "edtQuantity"), "3");
  EXPECT_EQ(Text(&future, "edtTotal"), "-20.00");
  TPortfolioDialog out = d;
  future.StoreTo(out);
  EXPECT_EQ(out.Values.FillQuantity, 3);

  // "Details >>" opens the lower half and closes it again.
  TfrmEditTransaction dialog;
  dialog.LoadFrom(NewBuy("BHP", "Stock"));
  auto* details = dialog.findChild<QPushButton*>("btnDetails");
  dialog.show();
  EXPECT_EQ(dialog.height(), 192);
  details->click();
  EXPECT_EQ(details->text(), "Details &<<");
  EXPECT_EQ(dialog.height(), 379);
  EXPECT_TRUE(dialog.findChild<QLineEdit*>("edtMargin")->isVisible());
  TempDir dir;
  const auto file = dir / "edit-transaction.png";
  ASSERT_TRUE(dialog.grab().save(QString::fromStdString(file.string())));
  KeepPicture(file, file.filename().string());
  details->click();
  EXPECT_EQ(details->text(), "Details &>>");
  EXPECT_EQ(dialog.height(), 192);
}

// The margin question keeps its "Don't ask" answer in a value of its own:
// ticking it leaves the connection warning alone and the other way round.
TEST_F(EditTransactionTest, MarginQuestionHasItsOwnDontAskValue) {
  platform::TRegistry reg(KelvarnSettings()->Registry().Hive());
  const std::string key = "\\" + KelvarnSettings()->BaseKey() + "Dialogs";
  reg.DeleteKey(key);
  // The connection warning silenced: the margin question is still asked.
  ASSERT_TRUE(reg.OpenKey(key, true));
  reg.WriteBool("NoInternetConnection", true);
  reg.CloseKey();
  const char* question = "Margin Value is 0. Do you need to specify a Margin Value?";
  struct Step {
    int answer;
    const char* tick;  // "1" ticks "Don't ask me this again"
    bool asked;
    bool closes;
  } steps[] = {{mrYes, "", true, false}, {mrNo, "1", true, true}, {mrYes, "", false, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.answer);
    TfrmEditTransaction dialog;
    dialog.LoadFrom(NewBuy("SPI", "Future"));
    Type(&dialog, "edtContracts", "2");
    Type(&dialog, "edtBrokerage", "20");
    DialogRecorder messages;
    messages.Answer(step.answer, step.tick);
    dialog.findChild<QPushButton*>("btnOK")->click();
    ASSERT_EQ(messages.shown.size(), step.asked ? 1u : 0u);
    if (step.asked) {
      EXPECT_EQ(messages.shown[0].text, question);
      EXPECT_EQ(messages.shown[0].type, mtConfirmation);
    }
    EXPECT_EQ(dialog.result() == QDialog::Accepted, step.closes);
  }
  ASSERT_TRUE(reg.OpenKeyReadOnly(key));
  EXPECT_TRUE(reg.ReadBool("MarginValueZero"));
  reg.CloseKey();
  // An Exit, a margin, or a plain stock Buy is never asked about.
  for (auto [instrument, exit, margin] : {std::tuple{"Future", true, "$0"}, std::tuple{"Future", false, "$100"},
                                          std::tuple{"Stock", false, "$0"}}) {
    reg.DeleteKey(key);
    TfrmEditTransaction dialog;
    dialog.LoadFrom(NewBuy("XX", instrument));
    Type(&dialog, "edtContracts", "2");
    Type(&dialog, "edtQuantity", "2");
    Type(&dialog, "edtBrokerage", "20");
    dialog.findChild<QComboBox*>("cbxEntryExit")->setCurrentIndex(exit ? 1 : 0);
    dialog.findChild<QLineEdit*>("edtMargin")->setText(margin);
    DialogRecorder messages;
    EXPECT_FALSE(dialog.WantsMargin()) << instrument << exit << margin;
    EXPECT_TRUE(messages.shown.empty());
  }
}

// 11 typed with a local tax rate of 10 % is 10.00 commission and 1.00 tax;
// the Brokerage dialog opened by Enter gives its three parts back.
TEST_F(EditTransactionTest, TypedBrokerageSplitsOffTheLocalTax) {
  KelvarnSettings()->SetLocalTaxName("GST");
  KelvarnSettings()->SetLocalTaxRate(0.1);
  TfrmEditTransaction dialog;
  dialog.LoadFrom(NewBuy("BHP", "Stock"));
  Type(&dialog, "edtQuantity", "100");
  Type(&dialog, "edtPrice", "1");
  Type(&dialog, "edtBrokerage", "11");
  EXPECT_DOUBLE_EQ(dialog.Commission(), 10.0);
  EXPECT_NEAR(dialog.LocalTax(), 1.0, 1e-9);
  EXPECT_EQ(Text(&dialog, "edtTotal"), "$111");
  OnNextModal([](QDialog* b) {
    EXPECT_EQ(b->objectName().toStdString(), "dlgBrokerage");
    Type(b, "edFees", "2");
    b->findChild<QPushButton*>("btnOK")->click();
  });
  emit dialog.findChild<QLineEdit*>("edtBrokerage")->returnPressed();
  EXPECT_EQ(Text(&dialog, "edtBrokerage"), "$13.2");
  TPortfolioDialog out = NewBuy("BHP", "Stock");
  dialog.StoreTo(out);
  EXPECT_DOUBLE_EQ(out.Values.Commission, 10.0);
  EXPECT_DOUBLE_EQ(out.Values.Fees, 2.0);
  EXPECT_NEAR(out.Values.GST, 1.2, 1e-9);
  EXPECT_TRUE(out.Values.BrokerageEdited);
}

// An option's underlying is stored with it; once the symbol changes to
// another instrument the old underlying is not stored as its root symbol.
TEST_F(EditTransactionTest, UnderlyingGoesWithTheOptionItCameWith) {
  TPortfolioDialog d = NewBuy("BHPXYZ", "Option");
  d.Underlying = Sym("BHP");
  TfrmEditTransaction kept;
  kept.LoadFrom(d);
  TPortfolioDialog out = d;
  kept.StoreTo(out);
  EXPECT_EQ(out.Values.RootSymbol.Symbol, "BHP");

  TfrmEditTransaction changed;
  changed.LoadFrom(d);
  TypeSymbol(&changed, "wes");
  out = d;
  changed.StoreTo(out);
  EXPECT_EQ(out.Values.Symbol.Symbol, "WES");
  EXPECT_EQ(out.Values.RootSymbol.Symbol, "");

  // A stock never takes the underlying it was handed.
  TPortfolioDialog stock = NewBuy("WES", "Stock");
  stock.Underlying = Sym("BHP");
  TfrmEditTransaction plain;
  plain.LoadFrom(stock);
  out = stock;
  plain.StoreTo(out);
  EXPECT_EQ(out.Values.RootSymbol.Symbol, "");
}

// A broker's scale gives the brokerage; a Sell takes it off, a Buy adds it.
TEST_F(EditTransactionTest, TheChosenBrokerChargesItsScale) {
  TBroker broker;
  broker.BrokerId = 7;
  broker.Name = "Cheap Trades";
  broker.AddTriggerType("Stock", "ASX", "1000,5000,", "20,30,", "0,0,", "tkExchange", "rtDollarValue");
  ASSERT_TRUE(MainDatabase->SaveBroker(broker));
  MainDatabase->Brokers()->Reload();
  TfrmEditTransaction dialog;
  TPortfolioDialog d = NewBuy("BHP", "Stock");
  d.Values.Symbol.Exchange = "ASX";
  dialog.LoadFrom(d);
  auto* brokers = dialog.findChild<QComboBox*>("cbxBroker");
  const int at = brokers->findText("Cheap Trades");
  ASSERT_GE(at, 0);
  brokers->setCurrentIndex(at);
  emit brokers->activated(at);
  Type(&dialog, "edtQuantity", "100");
  Type(&dialog, "edtPrice", "2.50");
  EXPECT_EQ(Text(&dialog, "edtBrokerage"), "$20");
  EXPECT_EQ(Text(&dialog, "edtTotal"), "$270");
  dialog.findChild<QComboBox*>("cbxType")->setCurrentIndex(1);
  EXPECT_EQ(Text(&dialog, "edtTotal"), "$230");
  TPortfolioDialog out = d;
  dialog.StoreTo(out);
  EXPECT_EQ(out.Values.BrokerID, 7);
  EXPECT_EQ(out.Values.Commission, 20);
  EXPECT_FALSE(out.Values.BrokerageEdited);
  // Typing a brokerage takes over from the scale until a broker is chosen again.
  Type(&dialog, "edtBrokerage", "5");
  EXPECT_EQ(Text(&dialog, "edtTotal"), "$245");
  emit brokers->activated(at);
  EXPECT_EQ(Text(&dialog, "edtTotal"), "$230");
}

// 25 % of a value of 1000 is $250.00; $500 of it is 50 %.
TEST_F(EditTransactionTest, MarginMoneyAndPercentageFollowEachOther) {
  TfrmEditTransaction dialog;
  dialog.LoadFrom(NewBuy("BHP", "Stock"));
  Type(&dialog, "edtQuantity", "100");
  Type(&dialog, "edtPrice", "10");
  Type(&dialog, "edtMarginPercent", "25");
  EXPECT_EQ(Text(&dialog, "edtMargin"), "$250.00");
  EXPECT_EQ(Text(&dialog, "edtMarginPercent"), "25%");
  Type(&dialog, "edtMarginPercent", "0");
  Type(&dialog, "edtMargin", "500");
  EXPECT_EQ(Text(&dialog, "edtMargin"), "$500");
  EXPECT_EQ(Text(&dialog, "edtMarginPercent"), "50%");
  // A percentage stays as the value changes.
  Type(&dialog, "edtMarginPercent", "10");
  Type(&dialog, "edtQuantity", "200");
  EXPECT_EQ(Text(&dialog, "edtMargin"), "$200.00");
}

// A Forex code of six letters takes the currency of its last two; another
// length leaves the currency; a Future takes its point currency.
TEST_F(EditTransactionTest, ForexAndFuturesChooseTheirCurrency) {
  struct Case {
    const char* code;
    const char* instrument;
    const char* currency;
  } cases[] = {{"ADUSJY", "Forex", nullptr}, {"ADUJY", "Forex", "AUD"}, {"BHP", "Stock", "AUD"}};
  std::string jpy;
  SymbolsDatabase->GetCurrencyOfForexSymbol("JY", jpy);
  ASSERT_FALSE(jpy.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    TfrmEditTransaction dialog;
    dialog.LoadFrom(NewBuy(c.code, c.instrument));
    const std::string expected = c.currency ? c.currency : jpy;
    EXPECT_EQ(dialog.findChild<QComboBox*>("cbxCurrency")->currentText().toStdString(), expected);
  }
}

// The point box's button edits the point information; the value of a future follows it.
TEST_F(EditTransactionTest, PointInformationDialogChangesTheValue) {
  TfrmEditTransaction dialog;
  dialog.LoadFrom(NewBuy("SPI", "Index"));
  Type(&dialog, "edtQuantity", "2");
  Type(&dialog, "edtPrice", "100");
  std::string shown;
  OnNextModal([&](QDialog* p) {
    shown = p->windowTitle().toStdString();
    Type(p, "edPointSize", "1");
    Type(p, "edPointValue", "25");
    p->findChild<QComboBox*>("cbxCurrency")->setCurrentText("AUD");
    p->findChild<QPushButton*>("btnOK")->click();
  });
  dialog.findChild<QPushButton*>("btnPointInfo")->click();
  EXPECT_EQ(shown, "Point Information");
  EXPECT_EQ(Text(&dialog, "edtPointInfo"), "Point Size: 1  Point Value: 25.000000 AUD");
  EXPECT_DOUBLE_EQ(dialog.Value(), 5000);
  // A currency the table does not list leaves the box without a selection.
  TdlgPointInfo info;
  info.SetPointValues("XXX", 2, 0.5);
  EXPECT_EQ(info.findChild<QComboBox*>("cbxCurrency")->currentIndex(), -1);
  EXPECT_EQ(Text(&info, "edPointSize"), "0.5");
  // Text that is no number reads as 0 rather than failing.
  Type(&info, "edPointValue", "lots");
  double size = 0, value = 1;
  std::string currency;
  info.GetPointValues(size, value, currency);
  EXPECT_EQ(size, 0.5);
  EXPECT_EQ(value, 0);
}

// The trade box's button lists the portfolio's trades of the symbol; with
// none chosen and none open it asks whether to make a new trade.
TEST_F(EditTransactionTest, SelectTradeListsTradesAndAllocatesAutomatically) {
  std::int32_t trade = 0;
  for (auto [type, quantity] : {std::pair{ttBuy, 100.0}, std::pair{ttSell, 100.0}}) {
    auto* t = NewRow(port, 1, type, "BHP", 45001, trade ? trade : NewTradeID, quantity, 10, "AUD", 3, "Stock");
    std::unique_ptr<TTransBase> object = MakeTransactionWrapper(t);
    ASSERT_TRUE(object->Save());
    trade = t->TradeID;
  }
  ASSERT_GT(trade, 0);
  TPortfolioDialog d = NewBuy("BHP", "Stock");
  d.Values.Symbol.Exchange = "ASX";
  d.Values.PortfolioID = port;
  d.ChooseTrade = true;

  struct Case {
    bool chooseRow;
    int answer;  // to the new-trade question
    bool accepted;
    std::int32_t id;
    std::vector<std::string> messages;
  } cases[] = {
      {true, mrYes, true, trade, {}},
      {false, mrYes, true, NewTradeID,
       {"There are no open trades for symbol BHP.\rDo you want to create a new trade?"}},
      {false, mrNo, false, 0,
       {"There are no open trades for symbol BHP.\rDo you want to create a new trade?",
        "You must assign this transaction to a trade."}},
      {false, mrCancel, false, 0, {"There are no open trades for symbol BHP.\rDo you want to create a new trade?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    TfrmEditTransaction dialog;
    dialog.LoadFrom(d);
    DialogRecorder messages;
    messages.Answer(c.answer);
    std::vector<std::string> rows;
    bool stayed = false;
    OnNextModal([&](QDialog* s) {
      auto* list = s->findChild<QTreeWidget*>("lvwTrades");
      for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows.push_back(list->topLevelItem(i)->text(0).toStdString() + " " + list->topLevelItem(i)->text(2).toStdString());
      if (!c.chooseRow) list->clearSelection();
      s->findChild<QPushButton*>("btnSelect")->click();
      stayed = s->isVisible();
      if (stayed) s->reject();
    });
    dialog.findChild<QPushButton*>("btnSelectTrade")->click();
    EXPECT_EQ(rows, std::vector<std::string>{std::to_string(trade) + " 0"});
    EXPECT_EQ(stayed, !c.accepted);
    std::vector<std::string> texts;
    for (const auto& m : messages.shown) texts.push_back(m.text);
    EXPECT_EQ(texts, c.messages);
    TPortfolioDialog out = d;
    dialog.StoreTo(out);
    if (c.accepted) EXPECT_EQ(out.Values.TradeID, c.id);
    else EXPECT_EQ(out.Values.TradeID, NewTradeID);  // nothing chosen: a new trade as before
  }

  // A trade of the underlying is offered for its option.
  TfrmTradeSelection select;
  select.LoadTrades(port, Sym("BHPXYZ", "ASX", "Option"), Sym("BHP"));
  EXPECT_EQ(select.findChild<QTreeWidget*>("lvwTrades")->topLevelItemCount(), 1);
  TfrmTradeSelection none;
  none.LoadTrades(port, Sym("WES"), TSymbolRec());
  EXPECT_EQ(none.findChild<QTreeWidget*>("lvwTrades")->topLevelItemCount(), 0);
}

// An option's contract gives the multiplier between contracts and
// quantity, its underlying and OK; an option leg fixes type and allocation.
TEST_F(EditTransactionTest, OptionsLoadTheirContractAndOptionModeFixesTheLeg) {
  TOptionServices services = OptionServices();
  services.ReadOptionDetails = [](TOptionBase& o) {
    o.Multiplier = 100;
    o.Underlying = Sym("BHP");
    return true;
  };
  TSetterGuard previous(SetOptionServices, services);
  TfrmEditTransaction dialog;
  TPortfolioDialog d = NewBuy("BHPXYZ", "Option");
  d.ChooseTrade = true;
  dialog.LoadFrom(d);
  EXPECT_TRUE(dialog.OptionValid());
  EXPECT_TRUE(dialog.findChild<QPushButton*>("btnOK")->isEnabled());
  EXPECT_EQ(dialog.findChild<QLabel*>("lblMultiplier")->text().toStdString(), "100 Options per Contract");
  EXPECT_TRUE(dialog.findChild<QLineEdit*>("edtContracts")->isEnabled());
  Type(&dialog, "edtContracts", "3");
  EXPECT_EQ(Text(&dialog, "edtQuantity"), "300");
  Type(&dialog, "edtQuantity", "250");
  EXPECT_EQ(Text(&dialog, "edtContracts"), "2.5");
  TPortfolioDialog out = d;
  dialog.StoreTo(out);
  EXPECT_EQ(out.Values.RootSymbol.Symbol, "BHP");
  EXPECT_TRUE(dialog.findChild<QRadioButton*>("rbNewTrade")->isEnabled());

  TfrmEditTransaction leg;
  d.OptionMode = true;
  leg.LoadFrom(d);
  EXPECT_FALSE(leg.findChild<QComboBox*>("cbxType")->isEnabled());
  for (const char* name : {"rbNewTrade", "rbNoTrade", "rbFilled", "rbUnfilled"})
    EXPECT_FALSE(leg.findChild<QRadioButton*>(name)->isEnabled()) << name;
  EXPECT_TRUE(leg.findChild<QPushButton*>("btnOK")->isEnabled());
  // An option leg without a symbol has nothing to enter.
  TfrmEditTransaction empty;
  TPortfolioDialog none = NewBuy("", "Option");
  none.OptionMode = true;
  empty.LoadFrom(none);
  EXPECT_FALSE(empty.findChild<QPushButton*>("btnOK")->isEnabled());
}

// The reason box offers the reasons already used; a new one is offered next time.
TEST_F(EditTransactionTest, ReasonsUsedBeforeAreOffered) {
  auto save = [this](const std::string& reason) {
    auto* t = NewRow(port, 1, ttBuy, "BHP", 45001, NewTradeID, 10, 1, "AUD", 3, "Stock");
    t->Reason = reason;
    std::unique_ptr<TTransBase> object = MakeTransactionWrapper(t);
    ASSERT_TRUE(object->Save());
  };
  save("Breakout");
  auto offered = [] {
    TfrmEditTransaction dialog;
    auto* box = dialog.findChild<QComboBox*>("cbxReason");
    std::vector<std::string> items;
    for (int i = 0; i < box->count(); ++i) items.push_back(box->itemText(i).toStdString());
    return items;
  };
  EXPECT_EQ(offered(), (std::vector<std::string>{"", "Breakout"}));
  TfrmEditTransaction dialog;
  dialog.LoadFrom(NewBuy("BHP", "Stock"));
  dialog.findChild<QComboBox*>("cbxReason")->setEditText("Momentum ");
  TPortfolioDialog out = NewBuy("BHP", "Stock");
  dialog.StoreTo(out);
  EXPECT_EQ(out.Values.Reason, "Momentum");
  save(out.Values.Reason);
  EXPECT_EQ(offered(), (std::vector<std::string>{"", "Breakout", "Momentum"}));
}

// What OK hands back: the order and fill pairs from one date, price and
// quantity; an unfilled order as fill type 1, status 2; the rest as entered.
TEST_F(EditTransactionTest, StoredFieldsOfAnUnfilledExit) {
  TfrmEditTransaction dialog;
  TPortfolioDialog d = NewBuy("BHP", "Stock");
  d.ChooseTrade = true;
  dialog.LoadFrom(d);
  dialog.findChild<QComboBox*>("cbxType")->setCurrentIndex(1);
  dialog.findChild<QDateEdit*>("dtpDate")->setDate(QDate(2024, 3, 4));
  Type(&dialog, "edtQuantity", "40");
  Type(&dialog, "edtPrice", "12.5");
  Type(&dialog, "edtBrokerage", "10");
  Type(&dialog, "edtMargin", "$100");
  dialog.findChild<QComboBox*>("cbxEntryExit")->setCurrentIndex(1);
  dialog.findChild<QRadioButton*>("rbUnfilled")->setChecked(true);
  dialog.findChild<QRadioButton*>("rbNoTrade")->setChecked(true);
  TPortfolioDialog out = d;
  dialog.StoreTo(out);
  const TPersistedTransactionBase& v = out.Values;
  const TDateTime day = EncodeDate(2024, 3, 4);
  EXPECT_EQ(v.TransType, ttSell);
  EXPECT_EQ(v.Symbol.Symbol, "BHP");
  EXPECT_EQ(v.Symbol.Exchange, "ASX");
  EXPECT_EQ(v.OrderDate, day);
  EXPECT_EQ(v.FillDate, day);
  EXPECT_EQ(v.OrderPrice, 12.5);
  EXPECT_EQ(v.FillPrice, 12.5);
  EXPECT_EQ(v.OrderQuantity, 40);
  EXPECT_EQ(v.FillQuantity, 40);
  EXPECT_TRUE(v.Exit);
  EXPECT_EQ(v.FillType, 1);
  EXPECT_EQ(v.Status, 2);
  EXPECT_EQ(v.TradeID, NoTradeID);
  EXPECT_EQ(v.Commission + v.Fees + v.GST, 10);
  EXPECT_EQ(v.Total, 490);  // 500 less the Sell's brokerage
  EXPECT_EQ(v.Currency, "AUD");
  EXPECT_EQ(v.Margin, 100);
  EXPECT_TRUE(v.BrokerageEdited);
}

// A new entry starts at the latest price; an edited one keeps its own.
TEST_F(EditTransactionTest, TheLatestPriceFillsANewEntryOnly) {
  prices.Closes["BHP"] = {45.5, EncodeDate(2024, 1, 12)};
  TfrmEditTransaction fresh;
  fresh.LoadFrom(NewBuy("BHP", "Stock"));
  EXPECT_EQ(Text(&fresh, "edtPrice"), "45.5");
  EXPECT_EQ(fresh.findChild<QLabel*>("lblLastPrice")->text().toStdString(), "$45.5 on 12/01/2024");
  TPortfolioDialog stored = NewBuy("BHP", "Stock");
  stored.NewMode = false;
  stored.Values.FillPrice = 40;
  stored.Values.FillQuantity = 10;
  stored.Values.Total = 400;
  TfrmEditTransaction edited;
  edited.LoadFrom(stored);
  EXPECT_EQ(Text(&edited, "edtPrice"), "40");
  EXPECT_EQ(Text(&edited, "edtTotal"), "$400");
}

// A locked entry fixes symbol, type and date and starts at the quantity;
// while the symbol box has the focus Enter is not OK.
TEST_F(EditTransactionTest, LockedEntryAndTheSymbolBoxKeepEnterFromOk) {
  TfrmEditTransaction dialog;
  TPortfolioDialog d = NewBuy("BHP", "Stock");
  d.Locked = true;
  dialog.LoadFrom(d);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  QApplication::processEvents();
  auto* lookup = dialog.findChild<TFrameSymbolLookup*>("FrameSymbolLookup1");
  EXPECT_FALSE(lookup->findChild<QLineEdit*>("edSymbol")->isEnabled());
  EXPECT_FALSE(dialog.findChild<QComboBox*>("cbxType")->isEnabled());
  EXPECT_FALSE(dialog.findChild<QDateEdit*>("dtpDate")->isEnabled());
  EXPECT_TRUE(dialog.findChild<QLineEdit*>("edtQuantity")->hasFocus());
  auto* ok = dialog.findChild<QPushButton*>("btnOK");
  EXPECT_TRUE(ok->isDefault());

  TfrmEditTransaction open;
  open.LoadFrom(NewBuy("BHP", "Stock"));
  open.show();
  QApplication::setActiveWindow(&open);
  open.findChild<TFrameSymbolLookup*>("FrameSymbolLookup1")->findChild<QLineEdit*>("edSymbol")->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(open.findChild<QPushButton*>("btnOK")->isDefault());
  open.findChild<QLineEdit*>("edtPrice")->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(open.findChild<QPushButton*>("btnOK")->isDefault());
}

}  // namespace
}  // namespace mivo::test
