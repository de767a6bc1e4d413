// The transfer, cash, interest, dividend and split dialogs and the fill
// order and brokerage dialogs, opened from the portfolio detail window's
// commands, driven by their control names, and what the interface stores.
#include <QCheckBox>

#include <algorithm>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "chartwindows/forms/SymbolLookupFrame.h"
#include "platform/qt/QtClock.h"
#include "portfolio/forms/BrokerageForm.h"
#include "portfolio/forms/FillOrderForm.h"
#include "portfolio/forms/TransactionEntryForms.h"
#include "tests/portfolio/forms/DetailWindowFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

class EntryDialogsTest : public DetailWindowFixture {
protected:
  void SetUp() override {
    DetailWindowFixture::SetUp();
    AddLocal({"BHP", "ASX", 1, "Stock", "BHP Group"});
  }
  // The cells of the Transactions page: type, symbol, quantity, price, total.
  std::vector<std::vector<std::string>> Rows(TfrmPortfolioDetail& w) {
    QApplication::processEvents();
    std::vector<std::vector<std::string>> rows;
    auto* m = w.Tree(2)->model();
    for (int r = 0; r < m->rowCount(); ++r) {
      std::vector<std::string> cells;
      for (int c : {0, 1, 5, 7, 8}) cells.push_back(m->index(r, c).data().toString().toStdString());
      rows.push_back(cells);
    }
    return rows;
  }
};

// Each command opens its dialog; filled in and confirmed, the row is stored
// with its type and the sign of its direction.
TEST_F(EntryDialogsTest, EveryCommandOpensItsDialogAndTheInterfaceStoresTheRow) {
  struct Case {
    const char* action;
    const char* form;
    const char* title;
    std::vector<std::pair<const char*, const char*>> typed;
    bool symbol;
    std::vector<std::string> row;
  } cases[] = {
      {"actCashIn", "frmTransferCash", "Transfer Cash In", {{"edtAmount", "500"}}, false,
       {"Cash In", "", "", "", "$ 500.00"}},
      {"actCashOut", "frmTransferCash", "Transfer Cash Out", {{"edtAmount", "200"}}, false,
       {"Cash Out", "", "", "", "-$ 200.00"}},
      {"actInterestIncome", "frmInterestTransaction", "Interest Income", {{"edtAmount", "12.5"}}, false,
       {"Interest Income", "", "", "", "$ 12.50"}},
      {"actInterestExpense", "frmInterestTransaction", "Interest Expense", {{"edtAmount", "3"}}, false,
       {"Interest Expense", "", "", "", "-$ 3.00"}},
      {"actDividendIncome", "frmDividendIncome", "Dividend Income", {{"edtAmount", "40"}}, true,
       {"Dividend Income", "BHP", "", "", "$ 40.00"}},
      {"actDividendReInvestment", "frmDividendReinvestment", "Dividend Reinvestment",
       {{"edtDividendRate", "0.5"}, {"edtNumberOfShares", "200"}}, true,
       {"Dividend ReInvestment", "BHP", "200", "$ 0.50", "$ 100.00"}},
      {"actStockIn", "frmTransferStock", "Transfer Stock In", {{"edtPrice", "2.5"}, {"edtQuantity", "10.7"}}, true,
       {"Transfer Stock In", "BHP", "10", "$ 2.50", "$ 25.00"}},
      {"actStockOut", "frmTransferStock", "Transfer Stock Out", {{"edtPrice", "3"}, {"edtQuantity", "4"}}, true,
       {"Transfer Stock Out", "BHP", "4", "$ 3.00", "-$ 12.00"}},
      {"actStockSplit", "frmPortfolioStockSplit", "Enter Stock Split",
       {{"edtNewQuantity", "1.5"}, {"edtOldQuantity", "1"}}, true, {"Stock Split", "BHP", "1.5 for 1", "", ""}},
  };
  TfrmPortfolioDetail& w = Open();
  DialogRecorder messages;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    std::string form, title, date;
    OnNextModal([&](QDialog* d) {
      form = d->objectName().toStdString();
      title = d->windowTitle().toStdString();
      date = d->findChild<QDateEdit*>("deTransactionDate")->date().toString("yyyy-MM-dd").toStdString();
      if (c.symbol) TypeSymbol(d, "bhp");
      for (const auto& [name, text] : c.typed) Type(d, name, text);
      Click(d, "btnOK");
    });
    const std::size_t before = Rows(w).size();
    w.Action(c.action)->trigger();
    EXPECT_EQ(form, c.form);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(date, CurrentQDate().toString("yyyy-MM-dd").toStdString());
    const auto rows = Rows(w);
    ASSERT_EQ(rows.size(), before + 1);
    bool found = false;
    for (const auto& r : rows)
      if (r[0].rfind(c.row[0], 0) == 0) {
        found = true;
        for (std::size_t i = 1; i < r.size(); ++i)
          if (!c.row[i].empty()) {
            EXPECT_EQ(r[i], c.row[i]) << "column " << i;
          }
      }
    EXPECT_TRUE(found) << c.row[0];
  }
  for (const auto& m : messages.shown) ADD_FAILURE() << m.text;
  // Cancel stores nothing.
  const std::size_t count = Rows(w).size();
  OnNextModal([](QDialog* d) { Click(d, "btnCancel"); });
  w.Action("actCashIn")->trigger();
  EXPECT_EQ(Rows(w).size(), count);
}

// The checks run in their order; the first failure's message, the dialog open, the entries kept.
TEST_F(EntryDialogsTest, ChecksRunInOrderWithTheirMessages) {
  struct Step {
    const char* field;  // nullptr: the symbol
    const char* text;
    const char* message;  // the message now expected; nullptr: OK passes
  };
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TfrmTransactionEntry>()> make;
    std::vector<Step> steps;
  } cases[] = {
      {"transfer stock", [] { return std::make_unique<TfrmTransferStock>(); },
       {{"edtPrice", "x", "Please enter a Symbol for this Stock Transfer."},
        {nullptr, "ZZZ", "Please enter a Numeric Price."},
        {"edtPrice", "0", "Please enter a Price greater than Zero."},
        {"edtPrice", "2", "Please enter a Quantity greater than Zero."},
        {"edtQuantity", "q", "Please enter a Numeric Quantity."},
        {"edtQuantity", "5", "Please enter a Valid Symbol ID for this Transaction."},
        {"edtTotal", "-1", "Please enter a Total greater than Zero."},
        {"edtTotal", "t", "Please enter a Numeric Total Value."},
        {"edtTotal", "10", "Please enter a Valid Symbol ID for this Transaction."},
        {nullptr, "BHP", nullptr}}},
      {"transfer cash", [] { return std::make_unique<TfrmTransferCash>(); },
       {{"edtAmount", "", "Please enter a Numeric Transfer Amount."},
        {"edtAmount", "-5", "Please enter a Transfer Amount greater than Zero."},
        {"edtAmount", "5", nullptr}}},
      {"interest", [] { return std::make_unique<TfrmInterestTransaction>(); },
       {{"edtAmount", "$5", "Please enter a Numeric Interest Amount."},
        {"edtAmount", "0", "Please enter an Interest Amount greater than Zero."},
        {"edtAmount", "1", nullptr}}},
      {"dividend income", [] { return std::make_unique<TfrmDividendIncome>(); },
       {{"edtAmount", "1", "Please enter a Symbol for this Dividend Income."},
        {nullptr, "NOPE", "Please enter a Valid Symbol ID for this Transaction."},
        {"edtAmount", "a", "Please enter a Numeric Income Amount."},
        {"edtAmount", "-2", "Please enter an Income Amount greater than Zero."},
        {nullptr, "BHP", "Please enter an Income Amount greater than Zero."},
        {"edtAmount", "2", nullptr}}},
      {"dividend reinvestment", [] { return std::make_unique<TfrmDividendReinvestment>(); },
       {{nullptr, "", "Please enter a Symbol for this Dividend ReInvestment."},
        {nullptr, "BHP", "Please enter a Dividend Rate greater than Zero."},
        {"edtDividendRate", "r", "Please enter a Numeric Dividend Rate."},
        {"edtDividendRate", "0.5", "Please enter a Number of Shares Amount greater than Zero."},
        {"edtNumberOfShares", "n", "Please enter a Numeric Number of Shares."},
        {"edtNumberOfShares", "10", nullptr},
        {"edtTotalDividend", "t", "Please enter a Numeric Total Dividend."},
        // A total of 0 makes the shares 0, whose check comes first.
        {"edtTotalDividend", "0", "Please enter a Number of Shares Amount greater than Zero."}}},
      {"stock split", [] { return std::make_unique<TfrmPortfolioStockSplit>(); },
       {{nullptr, "", "Please enter a Symbol for this Stock Split."},
        {nullptr, "BHP", "Please enter a New Quantity greater than Zero."},
        {"edtNewQuantity", "x", "Please enter a Numeric New Quantity."},
        {"edtNewQuantity", "3", "Please enter an Old Quantity greater than Zero."},
        {"edtOldQuantity", "y", "Please enter a Numeric Old Quantity."},
        {"edtOldQuantity", "2", nullptr}}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TfrmTransactionEntry> d = c.make();
    for (const Step& s : c.steps) {
      SCOPED_TRACE(std::string(c.name) + ": " + (s.field ? s.field : "symbol") + " = " + s.text);
      if (s.field) Type(d.get(), s.field, s.text);
      else TypeSymbol(d.get(), s.text);
      DialogRecorder messages;
      EXPECT_EQ(d->Validate(), s.message == nullptr);
      if (s.message) {
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, s.message);
        EXPECT_EQ(messages.shown[0].type, mtInformation);
        if (s.field) {
          EXPECT_EQ(Text(d.get(), s.field), s.text);
        }
      } else {
        EXPECT_TRUE(messages.shown.empty());
      }
    }
  }
  // A stored total of 0 is refused with its own message.
  TPortfolioDialog stored;
  stored.Values.Symbol = Sym("BHP");
  stored.Values.FillPrice = 0.5;
  stored.Values.FillQuantity = 10;
  TfrmDividendReinvestment drp;
  drp.LoadFrom(stored);
  {
    DialogRecorder messages;
    EXPECT_FALSE(drp.Validate());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Please enter a Total Dividend Amount greater than Zero.");
  }
  // No currency chosen.
  TfrmTransferCash cash;
  Type(&cash, "edtAmount", "5");
  cash.findChild<QComboBox*>("cboCurrency")->setCurrentIndex(-1);
  DialogRecorder messages;
  EXPECT_FALSE(cash.Validate());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Please select a Currency for this Transaction.");
}

TEST_F(EntryDialogsTest, TotalsFollowTheTypingAndPresetsRecomputeNothing) {
  TfrmTransferStock transfer;
  Type(&transfer, "edtPrice", "2.5");
  Type(&transfer, "edtQuantity", "10.7");
  EXPECT_EQ(Text(&transfer, "edtTotal"), "25");
  Type(&transfer, "edtQuantity", "ten");  // not a number: the total stays
  EXPECT_EQ(Text(&transfer, "edtTotal"), "25");

  TfrmDividendReinvestment drp;
  Type(&drp, "edtDividendRate", "0.5");
  Type(&drp, "edtNumberOfShares", "200");
  EXPECT_EQ(Text(&drp, "edtTotalDividend"), "100");
  Type(&drp, "edtTotalDividend", "150");
  EXPECT_EQ(Text(&drp, "edtNumberOfShares"), "300");
  EXPECT_EQ(Text(&drp, "edtDividendRate"), "0.5");
  Type(&drp, "edtDividendRate", "");
  Type(&drp, "edtNumberOfShares", "200");
  Type(&drp, "edtTotalDividend", "50");
  EXPECT_EQ(Text(&drp, "edtDividendRate"), "0.25");
  // A rate of 0 leaves the shares alone.
  Type(&drp, "edtDividendRate", "0");
  Type(&drp, "edtTotalDividend", "80");
  EXPECT_EQ(Text(&drp, "edtNumberOfShares"), "200");

  // A stored reinvestment whose fields do not multiply out is shown as stored.
  TPortfolioDialog d;
  d.Values.Symbol = Sym("BHP");
  d.Values.FillPrice = 0.3;
  d.Values.FillQuantity = 100;
  d.Values.Total = -31;
  d.Values.Currency = "USD";
  TfrmDividendReinvestment preset;
  preset.LoadFrom(d);
  EXPECT_EQ(Text(&preset, "edtDividendRate"), "0.3");
  EXPECT_EQ(Text(&preset, "edtNumberOfShares"), "100");
  EXPECT_EQ(Text(&preset, "edtTotalDividend"), "31");
  EXPECT_EQ(preset.findChild<QComboBox*>("cbxCurrency")->currentText().toStdString(), "USD");
  // A new dialog starts on the base currency.
  EXPECT_EQ(TfrmTransferCash().findChild<QComboBox*>("cboCurrency")->currentText().toStdString(), "AUD");
}

// Editing from the Transactions page presets the dialog from the row and writes it back.
TEST_F(EntryDialogsTest, ModifyTransactionEditsTheRowInItsDialog) {
  TfrmPortfolioDetail& w = Open();
  OnNextModal([](QDialog* d) {
    Type(d, "edtAmount", "200");
    Click(d, "btnOK");
  });
  w.Action("actCashOut")->trigger();
  ASSERT_EQ(Rows(w).size(), 1u);
  std::string shown;
  OnNextModal([&](QDialog* d) {
    shown = d->windowTitle().toStdString() + " " + Text(d, "edtAmount");
    Type(d, "edtAmount", "250");
    Click(d, "btnOK");
  });
  w.findChild<QTabWidget*>("pcPortfolio")->setCurrentIndex(2);
  w.Tree(2)->setCurrentIndex(w.Tree(2)->model()->index(0, 0));
  w.UpdateActionMenu();
  w.Action("actModifyTransaction")->trigger();
  EXPECT_EQ(shown, "Transfer Cash Out 200");
  EXPECT_EQ(Rows(w)[0][4], "-$ 250.00");
}

// ---------------------------------------------------------------------------

TEST_F(EntryDialogsTest, BrokerageSplitKeepsTheFourBoxesConsistent) {
  KelvarnSettings()->SetLocalTaxName("GST");
  KelvarnSettings()->SetLocalTaxRate(0.1);
  {
    TdlgBrokerage d;
    auto* calc = d.findChild<QCheckBox*>("chkCalcLocalTax");
    EXPECT_EQ(calc->text().toStdString(), "&Calculate GST");
    calc->setChecked(true);
    Type(&d, "edCommission", "10");
    EXPECT_EQ(Text(&d, "edLocaltax"), "1");
    EXPECT_EQ(Text(&d, "edTotal"), "11");
    Type(&d, "edTotal", "22");
    EXPECT_EQ(Text(&d, "edCommission"), "20");
    EXPECT_EQ(Text(&d, "edLocaltax"), "2");
    // Typing the tax unticks Calculate.
    Type(&d, "edLocaltax", "3");
    EXPECT_FALSE(calc->isChecked());
    EXPECT_EQ(Text(&d, "edTotal"), "23");
    // A box that holds no number keeps its text and stops nothing else.
    Type(&d, "edFees", "abc");
    EXPECT_EQ(Text(&d, "edFees"), "abc");
    EXPECT_EQ(Text(&d, "edTotal"), "23");
    double tax = 0, fees = 0, commission = 0;
    d.GetValues(tax, fees, commission);
    EXPECT_EQ(commission, 20);
    EXPECT_EQ(fees, 0);
    EXPECT_EQ(tax, 3);
    // Presetting ticks Calculate when the tax is the rate's.
    d.SetValues(10, 0, 1);
    EXPECT_TRUE(calc->isChecked());
  }
  KelvarnSettings()->SetLocalTaxRate(0);
  {
    TdlgBrokerage d;
    Type(&d, "edFees", "5");
    Type(&d, "edTotal", "15");
    EXPECT_EQ(Text(&d, "edCommission"), "10");
    EXPECT_EQ(Text(&d, "edLocaltax"), "0");
  }
  KelvarnSettings()->SetLocalTaxName("");
  {
    TdlgBrokerage d;
    d.show();
    EXPECT_FALSE(d.findChild<QLineEdit*>("edLocaltax")->isVisible());
    EXPECT_FALSE(d.findChild<QCheckBox*>("chkCalcLocalTax")->isVisible());
    d.SetValues(4, 1, 0.5);
    EXPECT_EQ(Text(&d, "edTotal"), "5.5");
  }
}

class FillOrderTest : public EntryDialogsTest {
protected:
  // An unfilled order of 100 at 2 with brokerage 10, focused on the Orders page.
  TfrmPortfolioDetail& OpenOnOrder(const std::string& instrument = "Stock", std::uint8_t type = ttBuy) {
    auto* t = NewRow(port, 1, type, "CBA", 45000, NewTradeID, 0, 0, "AUD", 1, instrument);
    t->OrderQuantity = 100;
    t->OrderPrice = 2;
    t->OrderDate = 45000;
    t->Commission = 10;
    t->Total = 210;
    t->Status = 2;
    std::unique_ptr<TTransBase> object = MakeTransactionWrapper(t);
    EXPECT_TRUE(object->Save());
    TfrmPortfolioDetail& w = Open();
    w.findChild<QTabWidget*>("pcPortfolio")->setCurrentIndex(3);
    w.Tree(3)->setCurrentIndex(w.Tree(3)->model()->index(0, 0));
    w.UpdateActionMenu();
    return w;
  }
};

// Filling 60 of 100: No records the fill only, Yes adds an order for the 40 left.
TEST_F(FillOrderTest, PartFillAsksAboutTheRemainder) {
  for (int answer : {mrNo, mrYes, mrCancel}) {
    SCOPED_TRACE(answer);
    TearDown();
    SetUp();
    TfrmPortfolioDetail& w = OpenOnOrder();
    ASSERT_TRUE(w.Action("actFillOrder")->isVisible());
    DialogRecorder messages;
    messages.Answer(answer);
    std::string shown, total;
    bool stillOpen = false;
    OnNextModal([&](QDialog* d) {
      shown = d->objectName().toStdString() + " " + d->findChild<QLabel*>("lblOrderQuantity")->text().toStdString() +
              " " + d->findChild<QLabel*>("lblOrderPrice")->text().toStdString() + " " + Text(d, "edtBrokerage");
      Type(d, "edtQuantity", "60");
      Type(d, "edtPrice", "2.5");
      total = Text(d, "edtTotal");
      Click(d, "btnOK");
      stillOpen = d->isVisible();
      if (stillOpen) d->reject();
    });
    w.Action("actFillOrder")->trigger();
    EXPECT_EQ(shown, "frmFillOrder 100 $ 2.00 $10");
    EXPECT_EQ(total, "160");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Do you wish to create a New Order for outstanding Items?");
    EXPECT_EQ(messages.shown[0].buttons, (TMsgDlgButtons{mbYes, mbNo, mbCancel}));
    EXPECT_EQ(stillOpen, answer == mrCancel);
    QApplication::processEvents();
    // The Transactions page lists the fill; the Orders page what is still open.
    const auto rows = Rows(w);
    const int orders = w.Tree(3)->model()->rowCount();
    if (answer == mrCancel) {
      EXPECT_TRUE(rows.empty());
      EXPECT_EQ(orders, 1);
      continue;
    }
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][2], "60");
    EXPECT_EQ(rows[0][4], "$ 160.00");
    EXPECT_EQ(orders, answer == mrYes ? 1 : 0);
    if (answer == mrYes) {
      std::vector<std::string> cells;
      for (int c = 0; c < w.Tree(3)->model()->columnCount(); ++c)
        cells.push_back(w.Tree(3)->model()->index(0, c).data().toString().toStdString());
      EXPECT_NE(std::find(cells.begin(), cells.end(), "40"), cells.end());
    }
  }
}

TEST_F(FillOrderTest, ChecksAndTheBrokerageSplit) {
  KelvarnSettings()->SetLocalTaxName("GST");
  KelvarnSettings()->SetLocalTaxRate(0.1);
  TfrmFillOrder d;
  TPortfolioDialog order;
  order.Values.Symbol = Sym("CBA");
  order.Values.OrderQuantity = 10;
  order.Values.OrderPrice = 3;
  order.Values.Currency = "AUD";
  d.LoadFrom(order);
  const std::pair<const char*, const char*> wrong[] = {
      {"edtQuantity", "Please enter a Valid Quantity for this Order."},
      {"edtPrice", "Please enter a Valid Price for this Order."},
      {"edtBrokerage", "Please enter a Valid Brokerage for this Order."},
      {"edtTotal", "Please enter a Valid Total for this Order."},
  };
  for (const auto& [field, message] : wrong) {
    SCOPED_TRACE(field);
    TfrmFillOrder f;
    f.LoadFrom(order);
    f.findChild<QLineEdit*>(field)->setText("x1");
    DialogRecorder messages;
    EXPECT_FALSE(f.Validate());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, message);
  }
  // A typed brokerage of $11 splits at 10 % into 10 and 1 when the box is left.
  Type(&d, "edtBrokerage", "$11");
  EXPECT_EQ(Text(&d, "edtTotal"), "41");
  DialogRecorder none;
  ASSERT_TRUE(d.Validate());
  EXPECT_TRUE(none.shown.empty());
  TPortfolioDialog out = order;
  d.StoreTo(out);
  EXPECT_NEAR(out.Values.Commission, 10, 1e-9);
  EXPECT_NEAR(out.Values.GST, 1, 1e-9);
  EXPECT_EQ(out.Values.Fees, 0);
  EXPECT_EQ(out.Values.FillQuantity, 10);
  EXPECT_EQ(out.Values.Total, 41);
  EXPECT_FALSE(out.PartStaysOpen);

  // The button opens the split dialog (Calculate ticked: 10 and 1 are the
  // rate's); its OK comes back into the box and the total.
  OnNextModal([](QDialog* b) {
    Type(b, "edFees", "4");
    Click(b, "btnOK");
  });
  Click(&d, "btnBrokerage");
  EXPECT_EQ(Text(&d, "edtBrokerage"), "$15.4");
  EXPECT_EQ(Text(&d, "edtTotal"), "45.4");

  // A Sell's brokerage comes off its total.
  TfrmFillOrder sell;
  order.Values.TransType = ttSell;
  sell.LoadFrom(order);
  Type(&sell, "edtBrokerage", "5");
  EXPECT_EQ(Text(&sell, "edtTotal"), "25");
}

TEST_F(FillOrderTest, AFutureOrderTotalsThePointValueOfItsPrice) {
  AddLocal({"SPI", "SFE", 1, "Future", "SPI futures"});
  TfrmFillOrder d;
  TPortfolioDialog order;
  order.Values.Symbol = Sym("SPI", "SFE", "Future");
  order.Values.OrderQuantity = 2;
  order.Values.OrderPrice = 100;
  order.Values.Currency = "AUD";
  d.LoadFrom(order);
  double size = 0, value = 0;
  std::string currency;
  SymbolsDatabase->GetPointInfo(order.Values.Symbol, size, value, currency);
  Type(&d, "edtPrice", "100");
  Type(&d, "edtBrokerage", "20");
  const double each = size == value || size == 0 ? 100 : value * 100 / size;
  EXPECT_EQ(Text(&d, "edtTotal"), FormatFloat("0.###", each * 2 + 20));
}

TEST_F(EntryDialogsTest, Pictures) {
  TfrmDividendReinvestment drp;
  TypeSymbol(&drp, "BHP");
  Type(&drp, "edtDividendRate", "0.5");
  Type(&drp, "edtNumberOfShares", "200");
  TfrmFillOrder fill;
  TPortfolioDialog order;
  order.Values.Symbol = Sym("CBA");
  order.Values.OrderQuantity = 100;
  order.Values.OrderPrice = 2;
  order.Values.Commission = 10;
  order.Values.Total = 210;
  order.Values.Currency = "AUD";
  fill.LoadFrom(order);
  TempDir dir;
  for (auto [dialog, name] : {std::pair<QDialog*, const char*>{&drp, "dividend-reinvestment.png"},
                              {&fill, "fill-order.png"}}) {
    dialog->show();
    QApplication::processEvents();
    const auto file = dir / name;
    ASSERT_TRUE(dialog->grab().save(QString::fromStdString(file.string())));
    KeepPicture(file, name);
  }
}

}  // namespace
}  // namespace mivo::test
