// The option volatility calculator opened from the main frame's "Volatility
// Calculator" command, offscreen, over the in-memory warrant store; its
// option dialogs are stand-ins.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "base/Formatting.h"
#include "optionquotes/VolatilityCalculator.h"
#include "optionquotes/forms/OptionVolatilityForm.h"
#include "options/OptionProc.h"
#include "options/forms/OptionValueForm.h"
#include "options/forms/WarrantFormHelpers.h"
#include "tests/options/forms/WarrantFormsFixture.h"

namespace mivo::test {
namespace {

class OptionVolatilityTest : public WarrantFormsFixture {
protected:
  void SetUp() override {
    WarrantFormsFixture::SetUp();
    RegisterOptionVolatilityWindow();
    PricingLibraryFolder() = BinaryDir() / "MivoDesk";
    Rows["BHPTZA"] = {"BHP", "0000", 48, 11.5, today + 90, 2, 1.25, 1.2, 1.3};
    Rows["BHPIZA"] = {"BHP", "1000", 48, 9, today + 400};
    Rows["BHPSZA"] = {"BHP", "3000", 48, 9, today + 400};
    Rows["BHPEZA"] = {"BHP", "2000", 48, 9, today + 400};
    Rows["BHPBZA"] = {"BHP", "1020", 48, 9, today + 400};
  }
  void TearDown() override {
    frame.reset();
    TGlobalForms::UnregisterWindowClass(kOptionVolatilityClass);
    WarrantFormsFixture::TearDown();
    OptionValueDialogs() = TOptionValueDialogs();
    PricingLibraryFolder().clear();
  }
  TfrmOptionVolatility* Open() { return OpenFromMenu<TfrmOptionVolatility>("actCalcOptionVolatility"); }
  static std::string Text(QWidget* w, const char* name) { return Find<QLabel>(w, name)->text().toStdString(); }
  // S 100, X 100, 5 %, 365 days, and the call's price at 25 %.
  static double CallAt25() {
    TOptionModelSettings m;
    TOptionPricingResult r;
    TOptionProc::CalcOptionValues(itStock, m, 100, 100, 0.05, 365 / 365.25, 0.25, TDividendList(), r, false);
    return r.CallPrice;
  }
  void TypeInputs(QWidget* w, double price) {
    ToPicker(Find<QDateTimeEdit>(w, "dtpValueDate"), 45000);
    ToPicker(Find<QDateTimeEdit>(w, "dtpExpiryDate"), 45365);
    Find<QLineEdit>(w, "edSpotPrice")->setText("100");
    Find<QLineEdit>(w, "edExercisePrice")->setText("100");
    Find<QLineEdit>(w, "edOptionPrice")->setText(QString::fromStdString(FormatFloat("0.000000", price)));
    Find<QLineEdit>(w, "edRiskFreeRate")->setText("5%");
  }
  static double Expected(double S, double price, double yield = 0) {
    TOptionModelSettings m;
    m.DividendType = yield > 0 ? dtSpecified : dtNone;
    TDividendList d;
    d.DividendYield = yield;
    return TOptionProc::ImpliedVolatility(itStock, otCall, S, 100, 0.05, 365 / 365.25, price, m, d);
  }
};

TEST_F(OptionVolatilityTest, OpensEmptyAndValidatesItsInputs) {
  TfrmOptionVolatility* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetTabCaption(), "Product Volatility Calculator");
  EXPECT_EQ(w->GetWindowTitle(), "Product Volatility");
  EXPECT_EQ(w->FormType, tabCalculator);
  for (const char* e : {"edSpotPrice", "edOptionPrice", "edExercisePrice"}) EXPECT_EQ(Find<QLineEdit>(w, e)->text(), "") << e;
  EXPECT_EQ(Find<QLineEdit>(w, "edDividendRate")->text(), "0");
  EXPECT_EQ(Find<QLineEdit>(w, "edRiskFreeRate")->text(), "0.00%");
  EXPECT_EQ(Find<QComboBox>(w, "cbxOptionType")->currentText(), "Call");
  const TDateTime value = FromPicker(Find<QDateTimeEdit>(w, "dtpValueDate"));
  EXPECT_EQ(std::floor(FromPicker(Find<QDateTimeEdit>(w, "dtpExpiryDate"))), IncMonth(std::floor(value), 6));
  EXPECT_TRUE(Find<QWidget>(w, "dbAsset")->isHidden());
  EXPECT_EQ(Text(w, "pnlValue"), "");
  EXPECT_EQ(Find<QAction>(w, "btnSelect")->toolTip(), "Select an Option");
  EXPECT_EQ(Find<QAction>(w, "btnModel")->toolTip().toStdString(), ModelCaption(KelvarnSettings()->OptionModel()));
  QAction* calculate = Find<QAction>(w, "btnCalculate");
  EXPECT_FALSE(calculate->isEnabled());

  TypeInputs(w, 10);
  EXPECT_TRUE(calculate->isEnabled());
  EXPECT_EQ(Find<QLineEdit>(w, "edDaysToExpiry")->text(), "365");
  const struct {
    const char* Edit;
    const char* Text;
  } refused[] = {{"edSpotPrice", "0"}, {"edSpotPrice", "abc"}, {"edOptionPrice", "-1"},
                 {"edOptionPrice", ""}, {"edExercisePrice", "1e"}};
  for (const auto& r : refused) {
    auto* e = Find<QLineEdit>(w, r.Edit);
    const QString keep = e->text();
    e->setText(r.Text);
    EXPECT_FALSE(calculate->isEnabled()) << r.Edit << " " << r.Text;
    e->setText(keep);
    EXPECT_TRUE(calculate->isEnabled());
  }
  // Expiry on the value date: 0 days, nothing to calculate.
  ToPicker(Find<QDateTimeEdit>(w, "dtpExpiryDate"), 45000);
  EXPECT_EQ(Find<QLineEdit>(w, "edDaysToExpiry")->text(), "0");
  EXPECT_FALSE(calculate->isEnabled());
  // Enter in the days box moves the expiry date.
  auto* days = Find<QLineEdit>(w, "edDaysToExpiry");
  days->setText("30");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(days, &enter);
  EXPECT_DOUBLE_EQ(std::floor(FromPicker(Find<QDateTimeEdit>(w, "dtpExpiryDate"))), 45030);
  EXPECT_TRUE(calculate->isEnabled());
}

TEST_F(OptionVolatilityTest, FindsTheImpliedVolatilityAndItsSensitivity) {
  TfrmOptionVolatility* w = Open();
  ASSERT_NE(w, nullptr);
  frame->resize(1000, 600);
  QApplication::processEvents();
  const double price = CallAt25();
  TypeInputs(w, price);
  auto* grid = Find<QTableWidget>(w, "cxtlVolatility");
  Find<QAction>(w, "btnCalculate")->trigger();
  EXPECT_EQ(Text(w, "pnlModel"), "Black Scholes Implied Volatility");
  EXPECT_EQ(Text(w, "pnlValue"), "25.00%");
  const int n = (grid->viewport()->width() - grid->columnWidth(0)) / 50;
  ASSERT_GT(n, 2);
  ASSERT_EQ(grid->columnCount(), n + 1);
  EXPECT_EQ(grid->item(0, 0)->text(), "Market Price");
  EXPECT_EQ(grid->item(1, 0)->text(), "Volatility");
  const int h = n / 2;
  for (int c = 1; c <= n; ++c) {
    const double spot = 100 - h * 5.0 + (c - 1) * 5.0;
    EXPECT_EQ(grid->item(0, c)->text().toStdString(), FormatFloat("$0.00", spot)) << c;
    EXPECT_EQ(grid->item(1, c)->text().toStdString(), VolatilityText(Expected(spot, price))) << c;
    EXPECT_EQ(grid->columnWidth(c), 50);
  }
  EXPECT_EQ(grid->item(0, h + 1)->text(), "$100.00");
  Picture(w, 1000, 520, "volatility-calculator.png");

  // A continuous rate of 2.5 % is a yield of 0.025.
  Find<QRadioButton>(w, "rbtnContinuous")->click();
  Find<QLineEdit>(w, "edDividendRate")->setText("2.5%");
  Find<QAction>(w, "btnCalculate")->trigger();
  EXPECT_EQ(Text(w, "pnlValue"), VolatilityText(Expected(100, price, 0.025)));
  EXPECT_NE(Text(w, "pnlValue"), "25.00%");
  // A rate that is no number stops with the conversion error; the result stays.
  const std::string before = Text(w, "pnlValue");
  Find<QLineEdit>(w, "edRiskFreeRate")->setText("five");
  dialogs.shown.clear();
  Find<QAction>(w, "btnCalculate")->trigger();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "'five' is not a valid floating point value");
  EXPECT_EQ(Text(w, "pnlValue"), before);
  // An empty rate is 0; a price below the intrinsic value has no volatility.
  Find<QLineEdit>(w, "edRiskFreeRate")->setText("");
  Find<QRadioButton>(w, "rbtnNoDividends")->click();
  Find<QLineEdit>(w, "edSpotPrice")->setText("150");
  Find<QLineEdit>(w, "edOptionPrice")->setText("1");
  Find<QAction>(w, "btnCalculate")->trigger();
  EXPECT_EQ(Text(w, "pnlValue"), "N/A");
  // Too narrow for one column: none.
  grid->setFixedWidth(grid->columnWidth(0) + 40);
  QApplication::processEvents();
  Find<QAction>(w, "btnCalculate")->trigger();
  EXPECT_EQ(grid->columnCount(), 1);
}

TEST_F(OptionVolatilityTest, BinomialModelCaptions) {
  OptionValueDialogs().Model = [](TOptionModelSettings& s, bool) {
    s.PricingModel = pmBinomial;
    s.PricingStyle = psEuropean;
    s.Steps = 100;
    return true;
  };
  TfrmOptionVolatility* w = Open();
  ASSERT_NE(w, nullptr);
  Find<QAction>(w, "btnModel")->trigger();
  EXPECT_EQ(Find<QAction>(w, "btnModel")->toolTip(), "Binomial European");
  TypeInputs(w, CallAt25());
  Find<QAction>(w, "btnCalculate")->trigger();
  EXPECT_EQ(Text(w, "pnlModel"), "Binomial European Implied Volatility");
  // A European tree of 100 steps lands near the closed form.
  const double v = StrToFloat(Text(w, "pnlValue").substr(0, Text(w, "pnlValue").size() - 1));
  EXPECT_NEAR(v, 25.0, 0.3);
}

TEST_F(OptionVolatilityTest, OnlyTradingWarrantsAreLoaded) {
  bool askedForWarrantModel = false;
  OptionValueDialogs().Model = [&](TOptionModelSettings&, bool TradingWarrant) {
    askedForWarrantModel = TradingWarrant;
    return false;
  };
  TfrmOptionVolatility* w = Open();
  ASSERT_NE(w, nullptr);
  const struct {
    const char* Code;
    const char* Text;
  } refused[] = {{"BHPIZA", "Instalment Warrants are not yet supported."},
                 {"BHPSZA", "Structured Investment Warrants are not yet supported."},
                 {"BHPEZA", "Endowment Warrants are not yet supported."},
                 {"BHPBZA", "Barrier Warrants are not yet supported."}};
  for (const auto& r : refused) {
    dialogs.shown.clear();
    w->SymbolChosen(WarrantSym(r.Code));
    ASSERT_EQ(dialogs.shown.size(), 1u) << r.Code;
    EXPECT_EQ(dialogs.shown[0].text, r.Text);
    EXPECT_EQ(w->GetSymbol().Symbol, "");
    EXPECT_FALSE(Find<QAction>(w, "btnSelect")->isEnabled());
    EXPECT_EQ(Find<QLineEdit>(w, "edSpotPrice")->text(), "");
  }
  dialogs.shown.clear();
  TOptionModelSettings trading = KelvarnSettings()->TradingWarrantModel();
  trading.Steps = 77;
  trading.PricingModel = pmBlackScholes;
  trading.DividendType = dtSpecified;
  KelvarnSettings()->SetTradingWarrantModel(trading);
  TWarrantUnderlyingAsset* bhp = WarrantUnderlyingAssets().GetAsset(WarrantSym("BHP", "Stock"), true);
  bhp->Dividends.AddDividend(std::make_unique<TDividend>(0.5, today + 200));
  bhp->Dividends.AddDividend(std::make_unique<TDividend>(0.4, today + 30));
  bhp->Dividends.AddDividend(std::make_unique<TDividend>(0.3, today - 10));
  w->SymbolChosen(WarrantSym("BHPTZA"));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(w->GetSymbol().Symbol, "BHPTZA");
  EXPECT_EQ(w->Model().Steps, 77);
  EXPECT_FALSE(Find<QWidget>(w, "dbAsset")->isHidden());
  EXPECT_EQ(Find<QLineEdit>(w, "edSpotPrice")->text(), "12.00");
  EXPECT_EQ(Find<QLineEdit>(w, "edOptionPrice")->text(), "1.25");
  EXPECT_EQ(Find<QLineEdit>(w, "edExercisePrice")->text(), "11.50");
  EXPECT_EQ(Find<QLineEdit>(w, "edDaysToExpiry")->text(), "90");
  // Loaded and valid: calculated at once.
  EXPECT_NE(Text(w, "pnlValue"), "");
  // Listed up to expiry, in ex-date order; the one after expiry is not.
  auto* grid = Find<QTableWidget>(w, "cxtlDividends");
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->item(0, 0)->text().toStdString(), FormatDateTime("d mmm yyyy", today - 10));
  EXPECT_EQ(grid->item(0, 1)->text(), "$0.30");
  EXPECT_EQ(grid->item(1, 1)->text(), "$0.40");
  // The trading warrant's own model dialog.
  Find<QAction>(w, "btnModel")->trigger();
  EXPECT_TRUE(askedForWarrantModel);

  // Only the dividend inside value date to expiry counts: the same result
  // as a list holding it alone.
  Find<QRadioButton>(w, "rbtnPayments")->click();
  EXPECT_EQ(grid->currentRow(), 0);  // rows but none selected: the first
  Find<QAction>(w, "btnCalculate")->trigger();
  const std::string withDividends = Text(w, "pnlValue");
  Find<QRadioButton>(w, "rbtnNoDividends")->click();
  Find<QAction>(w, "btnCalculate")->trigger();
  EXPECT_NE(Text(w, "pnlValue"), withDividends);
  TOptionModelSettings m = w->Model();
  m.DividendType = dtSpecified;
  TDividendList only;
  TDividendList source;
  source.AddDividend(std::make_unique<TDividend>(0.4, today + 30));
  const TDateTime value = FromPicker(Find<QDateTimeEdit>(w, "dtpValueDate"));
  const TDateTime expiry = FromPicker(Find<QDateTimeEdit>(w, "dtpExpiryDate"));
  only.CopyRange(source, value, expiry);
  const double expected = TOptionProc::ImpliedVolatility(itStock, otCall, 12, 11.5, RateOfText(Find<QLineEdit>(w, "edRiskFreeRate")->text().toStdString()),
                                                         (expiry - value) / 365.25, 1.25, m, only);
  EXPECT_EQ(withDividends, VolatilityText(expected));
}

TEST_F(OptionVolatilityTest, DividendsAreAddedEditedAndDeleted) {
  TDateTime nextExDate = today + 20;
  double nextAmount = 0.25;
  std::vector<std::pair<TDateTime, double>> presets;
  OptionValueDialogs().DividendEntry = [&](bool add, const TSymbolRec&, TDateTime& exDate, double& amount) {
    if (!add) presets.emplace_back(exDate, amount);
    exDate = nextExDate;
    amount = nextAmount;
    return true;
  };
  TfrmOptionVolatility* w = Open();
  ASSERT_NE(w, nullptr);
  w->SymbolChosen(WarrantSym("BHPTZA"));
  auto* grid = Find<QTableWidget>(w, "cxtlDividends");
  EXPECT_FALSE(Find<QAction>(w, "mnuEditDividend")->isEnabled());
  // "Dividend Payments:" on an empty grid adds one.
  Find<QRadioButton>(w, "rbtnPayments")->click();
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->item(0, 1)->text(), "$0.25");
  grid->selectRow(0);
  EXPECT_TRUE(Find<QAction>(w, "mnuEditDividend")->isEnabled());
  nextAmount = 0.3125;
  nextExDate = today + 25;
  Find<QAction>(w, "mnuEditDividend")->trigger();
  ASSERT_EQ(presets.size(), 1u);
  EXPECT_EQ(presets[0], (std::pair<TDateTime, double>{today + 20, 0.25}));
  EXPECT_EQ(grid->item(0, 1)->text(), "$0.3125");
  EXPECT_EQ(grid->item(0, 0)->text().toStdString(), FormatDateTime("d mmm yyyy", today + 25));
  grid->selectRow(0);
  dialogs.Answer(mrNo);
  Find<QAction>(w, "mnuDeleteDividend")->trigger();
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.back().text, "Are you sure you wish to delete this dividend entry?");
  EXPECT_EQ(grid->rowCount(), 1);
  grid->selectRow(0);
  dialogs.Answer(mrYes);
  Find<QAction>(w, "mnuDeleteDividend")->trigger();
  EXPECT_EQ(grid->rowCount(), 0);
}

}  // namespace
}  // namespace mivo::test
