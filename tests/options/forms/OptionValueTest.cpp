// The fair value calculator opened from the main frame's "Fair Value
// Calculator" command, offscreen, over the in-memory warrant store; its
// option dialogs are stand-ins.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "base/Formatting.h"
#include "options/OptionProc.h"
#include "options/forms/OptionValueForm.h"
#include "options/forms/WarrantFormHelpers.h"
#include "options/forms/WarrantForms.h"
#include "portfolio/PortfolioInterface.h"
#include "tests/options/forms/WarrantFormsFixture.h"
#include "tests/portfolio/forms/FrameWindowHost.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/SeamGuard.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

class OptionValueTest : public WarrantFormsFixture {
protected:
  void SetUp() override {
    WarrantFormsFixture::SetUp();
    PricingLibraryFolder() = BinaryDir() / "MivoDesk";
    Rows["BHPTZA"] = {"BHP", "0000", 48, 11.5, today + 90, 2, 0.62, 0.6, 0.64};
    Rows["BHPIZA"] = {"BHP", "1000", 48, 9, today + 400};
    Rows["BHPSZA"] = {"BHP", "3000", 48, 9, today + 400};
    Rows["BHPEZA"] = {"BHP", "2000", 48, 9, today + 400};
    Rows["BHPBZA"] = {"BHP", "1020", 48, 9, today + 400};
  }
  void TearDown() override {
    WarrantFormsFixture::TearDown();
    OptionValueDialogs() = TOptionValueDialogs();
    PricingLibraryFolder().clear();
  }
  static std::string Label(QWidget* w, const char* name) { return Find<QLabel>(w, name)->text().toStdString(); }
  // Hand-typed inputs: S 100, X 100, 25 %, 5 %, a year of 365 days.
  void TypeInputs(QWidget* w) {
    ToPicker(Find<QDateTimeEdit>(w, "dtpValueDate"), 45000);
    ToPicker(Find<QDateTimeEdit>(w, "dtpExpiryDate"), 45365);
    Find<QLineEdit>(w, "edSpotPrice")->setText("100");
    Find<QLineEdit>(w, "edStrikePrice")->setText("100");
    Find<QLineEdit>(w, "edVolatility")->setText("25%");
    Find<QLineEdit>(w, "edRiskFreeRate")->setText("5%");
  }
  static TOptionPricingResult Expected(double S, double yield, const TDividendList* dividends = nullptr) {
    TOptionModelSettings m;
    // Choosing a way of dividends makes the model price with them.
    m.DividendType = yield > 0 || dividends ? dtSpecified : dtNone;
    TDividendList list;
    if (dividends) list.CopyRange(*dividends, 45000, 45365);
    list.DividendYield = yield;
    TOptionPricingResult r;
    TOptionProc::CalcOptionValues(itStock, m, S, 100, 0.05, 365 / 365.25, 0.25, list, r, true);
    return r;
  }

};

TEST_F(OptionValueTest, OpensEmptyAndValidatesItsInputs) {
  TfrmOptionValue* w = OpenFromMenu<TfrmOptionValue>("actCalcOptionValue");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetTabCaption(), "Fair Value Calculator");
  EXPECT_EQ(w->GetWindowTitle(), "Fair Value");
  EXPECT_EQ(Find<QLineEdit>(w, "edSpotPrice")->text(), "1");
  EXPECT_EQ(Find<QComboBox>(w, "cbxOptionType")->currentText(), "Call");
  EXPECT_EQ(Label(w, "lblDelta"), "-");
  QAction* calculate = Find<QAction>(w, "actCalculate");
  EXPECT_FALSE(calculate->isEnabled());
  EXPECT_TRUE(Find<QRadioButton>(w, "rbNoDividends")->isChecked());

  TypeInputs(w);
  EXPECT_TRUE(calculate->isEnabled());
  EXPECT_EQ(Find<QLineEdit>(w, "edDaysToExpiry")->text(), "365");
  // Equal dates: nothing to value.
  ToPicker(Find<QDateTimeEdit>(w, "dtpExpiryDate"), 45000);
  EXPECT_FALSE(calculate->isEnabled());
  ToPicker(Find<QDateTimeEdit>(w, "dtpExpiryDate"), 45365);
  // The yield box never stays empty; a strike of 0 is no input.
  Find<QLineEdit>(w, "edDividendRate")->setText("");
  EXPECT_EQ(Find<QLineEdit>(w, "edDividendRate")->text(), "0");
  Find<QLineEdit>(w, "edStrikePrice")->setText("0");
  EXPECT_FALSE(calculate->isEnabled());
  Find<QLineEdit>(w, "edStrikePrice")->setText("abc");
  EXPECT_FALSE(calculate->isEnabled());
  Find<QLineEdit>(w, "edStrikePrice")->setText("100");
  EXPECT_TRUE(calculate->isEnabled());
  // Enter in the days box moves the expiry date.
  auto* days = Find<QLineEdit>(w, "edDaysToExpiry");
  days->setText("30");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(days, &enter);
  EXPECT_DOUBLE_EQ(std::floor(FromPicker(Find<QDateTimeEdit>(w, "dtpExpiryDate"))), 45030);
}

TEST_F(OptionValueTest, CalculatesTheValueTheGreeksAndTheProductTable) {
  TfrmOptionValue* w = OpenFromMenu<TfrmOptionValue>("actCalcOptionValue");
  ASSERT_NE(w, nullptr);
  TypeInputs(w);
  auto* table = Find<QTableWidget>(w, "grdProductValues");
  // A page area of 560 pixels: 460 for the columns beside the row headers.
  w->parentWidget()->resize(560 + w->parentWidget()->width() - table->parentWidget()->width(), 430);
  QApplication::processEvents();
  ASSERT_EQ(table->parentWidget()->width(), 560);
  ASSERT_EQ(table->verticalHeader()->width(), 100);
  Find<QAction>(w, "actCalculate")->trigger();
  const TOptionPricingResult r = Expected(100, 0);
  EXPECT_EQ(Label(w, "pnlValue"), FormatFloat("$0.000###", r.CallPrice));
  EXPECT_EQ(Label(w, "lblDelta"), FormatFloat("0.000###", r.CallDelta));
  EXPECT_EQ(Label(w, "lblGamma"), FormatFloat("0.000###", r.CallGamma));
  EXPECT_EQ(Label(w, "lblTheta"), FormatFloat("0.000###", r.CallTheta));
  EXPECT_EQ(Label(w, "lblVega"), FormatFloat("0.000###", r.CallVega));
  EXPECT_EQ(Label(w, "lblRho"), FormatFloat("0.000###", r.CallRho));
  // 460 pixels of 50: nine spots, four below and four above.
  ASSERT_EQ(table->columnCount(), 9);
  EXPECT_EQ(table->item(0, 0)->text(), "$80.00");
  EXPECT_EQ(table->item(0, 4)->text(), "$100.00");
  EXPECT_EQ(table->item(0, 8)->text(), "$120.00");
  EXPECT_EQ(table->item(1, 4)->text(), "25%");
  EXPECT_EQ(table->item(2, 4)->text().toStdString(), FormatFloat("$0.000", r.CallPrice));
  EXPECT_EQ(table->item(4, 0)->text().toStdString(), FormatFloat("0.000", Expected(80, 0).CallDelta));
  EXPECT_EQ(table->columnWidth(3), 50);
  // The put side.
  Find<QComboBox>(w, "cbxOptionType")->setCurrentIndex(1);
  Find<QAction>(w, "actCalculate")->trigger();
  EXPECT_EQ(Label(w, "pnlValue"), FormatFloat("$0.000###", r.PutPrice));
  // A continuous yield of 3 % counts only under "Continuous Rate:".
  Find<QLineEdit>(w, "edDividendRate")->setText("3%");
  Find<QAction>(w, "actCalculate")->trigger();
  EXPECT_EQ(Label(w, "pnlValue"), FormatFloat("$0.000###", r.PutPrice));
  Find<QRadioButton>(w, "rbContinuousRate")->click();
  Find<QAction>(w, "actCalculate")->trigger();
  EXPECT_EQ(Label(w, "pnlValue"), FormatFloat("$0.000###", Expected(100, 0.03).PutPrice));
}

TEST_F(OptionValueTest, OnlyTradingWarrantsAreValued) {
  TfrmOptionValue* w = OpenFromMenu<TfrmOptionValue>("actCalcOptionValue");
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
    EXPECT_EQ(Find<QLineEdit>(w, "edSpotPrice")->text(), "1");
  }
  dialogs.shown.clear();
  TOptionModelSettings trading = KelvarnSettings()->TradingWarrantModel();
  trading.Steps = 77;
  KelvarnSettings()->SetTradingWarrantModel(trading);
  // A dividend before expiry is listed; one after it is not.
  TWarrantUnderlyingAsset* bhp = WarrantUnderlyingAssets().GetAsset(WarrantSym("BHP", "Stock"), true);
  bhp->Dividends.AddDividend(std::make_unique<TDividend>(0.4, today + 30));
  bhp->Dividends.AddDividend(std::make_unique<TDividend>(0.5, today + 200));
  w->SymbolChosen(WarrantSym("BHPTZA"));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(w->GetSymbol().Symbol, "BHPTZA");
  EXPECT_FALSE(Find<QAction>(w, "actSelect")->isEnabled());
  EXPECT_EQ(w->Model().Steps, 77);
  EXPECT_EQ(Find<QLineEdit>(w, "edSpotPrice")->text(), "12.00");
  EXPECT_EQ(Find<QLineEdit>(w, "edStrikePrice")->text(), "11.50");
  EXPECT_EQ(Find<QTableWidget>(w, "grdProductValues")->verticalHeaderItem(2)->text(), "Warrant Value");
  auto* dividends = Find<QTableWidget>(w, "grdDividends");
  ASSERT_EQ(dividends->rowCount(), 1);
  EXPECT_EQ(dividends->item(0, 0)->text().toStdString(), FormatDateTime("d mmm yyyy", today + 30));
  EXPECT_EQ(dividends->item(0, 1)->text(), "$0.40");
  EXPECT_TRUE(Find<QRadioButton>(w, "rbNoDividends")->isChecked() ||
              Find<QRadioButton>(w, "rbDividendPayments")->isChecked());

  // The dividend counts only under "Dividend Payments:".
  Find<QLineEdit>(w, "edVolatility")->setText("30%");
  Find<QRadioButton>(w, "rbNoDividends")->click();
  Find<QAction>(w, "actCalculate")->trigger();
  const std::string without = Label(w, "pnlValue");
  Find<QRadioButton>(w, "rbDividendPayments")->click();
  Find<QAction>(w, "actCalculate")->trigger();
  EXPECT_NE(Label(w, "pnlValue"), without);
  EXPECT_FALSE(Label(w, "pnlValue").empty());

  // A saved default model reaches the window: 255 the options', 217 the
  // trading warrants'.
  TOptionModelSettings options = KelvarnSettings()->OptionModel();
  options.Steps = 31;
  KelvarnSettings()->SetOptionModel(options);
  frame->NotifyWindows(255, "");
  EXPECT_EQ(w->Model().Steps, 31);
  trading.Steps = 55;
  KelvarnSettings()->SetTradingWarrantModel(trading);
  frame->NotifyWindows(217, "");
  EXPECT_EQ(w->Model().Steps, 55);

  Picture(w, 900, 430, "fair-value.png");
  auto* pages = Find<QTabWidget>(w, "pgcPages");
  pages->setCurrentIndex(1);
  Find<QLineEdit>(w, "edVolatility")->setText("30%");
  Find<QAction>(w, "actCalculate")->trigger();
  EXPECT_GT(Find<QTableWidget>(w, "grdProductValues")->columnCount(), 0);
  Picture(w, 900, 430, "fair-value-table.png");
}

// The table takes the width of the page area, which it fills once shown,
// whichever page Calculate ran on; the columns are the same either way.
TEST_F(OptionValueTest, ProductValuesFillAfterCalculateOnEitherPage) {
  TfrmOptionValue* w = OpenFromMenu<TfrmOptionValue>("actCalcOptionValue");
  ASSERT_NE(w, nullptr);
  TypeInputs(w);
  w->parentWidget()->resize(900, 430);
  QApplication::processEvents();
  auto* pages = Find<QTabWidget>(w, "pgcPages");
  auto* table = Find<QTableWidget>(w, "grdProductValues");
  const int columns = (pages->currentWidget()->width() - 100) / 50;
  ASSERT_GT(columns, 10);
  const auto shown = [&] {
    std::vector<std::string> cells;
    for (int c = 0; c < table->columnCount(); ++c)
      for (int r : {0, 2, 4})
        cells.push_back(table->item(r, c) ? table->item(r, c)->text().toStdString() : std::string());
    return cells;
  };
  for (int page : {0, 1}) {
    pages->setCurrentIndex(page);
    QApplication::processEvents();
    table->setColumnCount(0);
    Find<QAction>(w, "actCalculate")->trigger();
    ASSERT_EQ(table->columnCount(), columns) << page;
    EXPECT_EQ(table->item(0, columns / 2)->text(), "$100.00") << page;
    EXPECT_EQ(table->item(0, 0)->text().toStdString(), FormatFloat("$0.00", 100 - (columns / 2) * 5.0)) << page;
    EXPECT_EQ(table->item(2, columns / 2)->text().toStdString(), FormatFloat("$0.000", Expected(100, 0).CallPrice));
  }
  const std::vector<std::string> fromTable = shown();
  pages->setCurrentIndex(0);
  Find<QAction>(w, "actCalculate")->trigger();
  EXPECT_EQ(shown(), fromTable);
  // Shown after a calculation on the first page: every column is in view.
  pages->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_LE(table->columnViewportPosition(columns - 1) + 50, table->viewport()->width() + 1);
  Picture(w, 900, 430, "fair-value-product-values.png");
}

TEST_F(OptionValueTest, BinomialStepsBelowThreeAreRefused) {
  OptionValueDialogs().Model = [](TOptionModelSettings& s, bool) {
    s.PricingModel = pmBinomial;
    s.Steps = 2;
    return true;
  };
  TfrmOptionValue* w = OpenFromMenu<TfrmOptionValue>("actCalcOptionValue");
  ASSERT_NE(w, nullptr);
  Find<QAction>(w, "actModel")->trigger();
  TypeInputs(w);
  Find<QAction>(w, "actCalculate")->trigger();
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.back().text, "Number of time steps too small. Must be at least 3!");
  EXPECT_EQ(Label(w, "pnlValue"), "");
}

TEST_F(OptionValueTest, OptionsComeFromTheirUnderlyingAndTheSelectionDialog) {
  FreeUnderlyingAssets();
  TOptionServices s = OptionServices();
  s.ReadOptionDetails = [this](TOptionBase& o) {
    o.OptionType = o.Symbol == "BHPP50" ? otPut : otCall;
    o.Strike = o.Symbol == "BHPP50" ? 50 : 45;
    o.ExpiryDate = today + 60;
    o.InterestRate = 0.045;
    o.Underlying = WarrantSym("BHP", "Stock");
    return true;
  };
  TSetterGuard previous(SetOptionServices, s);
  TSymbolRec asked, underlying;
  OptionValueDialogs().OptionSelection = [&](const TSymbolRec& o, const TSymbolRec& u, TSymbolRec& chosen) {
    asked = o;
    underlying = u;
    chosen = WarrantSym("BHPP50", "Option");
    return true;
  };
  TfrmOptionValue* w = OpenFromMenu<TfrmOptionValue>("actCalcOptionValue");
  ASSERT_NE(w, nullptr);
  w->SymbolChosen(WarrantSym("BHPC45", "Option"));
  EXPECT_TRUE(Find<QAction>(w, "actSelect")->isEnabled());
  EXPECT_EQ(Find<QLineEdit>(w, "edStrikePrice")->text(), "45.00");
  EXPECT_EQ(Find<QLineEdit>(w, "edRiskFreeRate")->text(), "4.50%");
  EXPECT_EQ(Find<QComboBox>(w, "cbxOptionType")->currentText(), "Call");
  EXPECT_EQ(Find<QTableWidget>(w, "grdProductValues")->verticalHeaderItem(2)->text(), "Option Value");
  Find<QAction>(w, "actSelect")->trigger();
  EXPECT_EQ(asked.Symbol, "BHPC45");
  EXPECT_EQ(underlying.Symbol, "BHP");
  EXPECT_EQ(w->GetSymbol().Symbol, "BHPP50");
  EXPECT_EQ(Find<QLineEdit>(w, "edStrikePrice")->text(), "50.00");
  EXPECT_EQ(Find<QComboBox>(w, "cbxOptionType")->currentText(), "Put");
  frame.reset();
  FreeUnderlyingAssets();
}

TEST_F(OptionValueTest, DividendsAreAddedEditedAndDeletedThroughTheDialogs) {
  TDateTime nextExDate = today + 20;
  double nextAmount = 0.25;
  std::vector<std::pair<TDateTime, double>> presets;
  OptionValueDialogs().DividendEntry = [&](bool add, const TSymbolRec&, TDateTime& exDate, double& amount) {
    if (!add) presets.emplace_back(exDate, amount);
    exDate = nextExDate;
    amount = nextAmount;
    return true;
  };
  TfrmOptionValue* w = OpenFromMenu<TfrmOptionValue>("actCalcOptionValue");
  ASSERT_NE(w, nullptr);
  w->SymbolChosen(WarrantSym("BHPTZA"));
  auto* grid = Find<QTableWidget>(w, "grdDividends");
  EXPECT_FALSE(Find<QAction>(w, "actEditDividend")->isEnabled());
  // Choosing "Dividend Payments:" with no dividends opens the add dialog.
  Find<QRadioButton>(w, "rbDividendPayments")->click();
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->item(0, 1)->text(), "$0.25");
  EXPECT_TRUE(Find<QAction>(w, "actEditDividend")->isEnabled());
  grid->setCurrentCell(0, 0);
  nextAmount = 0.3125;
  Find<QAction>(w, "actEditDividend")->trigger();
  ASSERT_EQ(presets.size(), 1u);
  EXPECT_EQ(presets[0], (std::pair<TDateTime, double>{today + 20, 0.25}));
  EXPECT_EQ(grid->item(0, 1)->text(), "$0.3125");
  // Deleting asks first; No keeps it.
  dialogs.Answer(mrNo);
  Find<QAction>(w, "actDeleteDividend")->trigger();
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.back().text, "Are you sure you wish to delete this dividend entry?");
  EXPECT_EQ(grid->rowCount(), 1);
  dialogs.Answer(mrYes);
  Find<QAction>(w, "actDeleteDividend")->trigger();
  EXPECT_EQ(grid->rowCount(), 0);
}

TEST_F(OptionValueTest, PortfolioInterfaceOpensTheCalculatorOnASymbol) {
  FrameWindowHost host;
  TPortfolioInterface::Instance().ShowFairValueCalculator();
  ASSERT_EQ(host.Windows.size(), 1u);
  EXPECT_EQ(host.Windows[0].Request.ClassCaption, kFairValueClass);
  ASSERT_EQ(frame->ClientArea()->subWindowList().size(), 1);
  EXPECT_NE(qobject_cast<TfrmOptionValue*>(frame->ClientArea()->subWindowList()[0]->widget()), nullptr);
}

}  // namespace
}  // namespace mivo::test
