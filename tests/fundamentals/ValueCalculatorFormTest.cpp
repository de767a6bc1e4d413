// The value calculator window reached from the main frame's "Marivell
// Calculator" command over a fixture fundamentals database and symbols table.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include <cmath>

#include "fundamentals/forms/SelectEditSecurityForm.h"
#include "fundamentals/forms/ValueCalculatorForm.h"
#include "shell/forms/GlobalForms.h"
#include "shell/forms/MainForm.h"
#include "tests/fundamentals/FundFixture.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

// The fundamentals database of FundFixture, held beside the price data.
struct FundDb : FundFixture {
  void TestBody() override {}
  using FundFixture::Run;
  using FundFixture::SetUp;
  using FundFixture::TearDown;
};

class ValueCalculatorWindow : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    WriteSecurity(Location("Default"), "BHP", {{45300, 10}});
    ASSERT_NE(TGlobalFunctions::DefaultDatabase(true), nullptr);
    AddSymbolRow("BHP", "ASX", "BHP Group");
    fund.SetUp();
    fund.Run(kBhpFigures);
    RegisterValueCalculator();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1100, 800);
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    TGlobalForms::UnregisterWindowClass("Value Calculator");
    fund.TearDown();
    PriceDataFixture::TearDown();
  }
  // The command as a user gives it: the symbol typed into "Enter Symbol", OK.
  TfrmValueCalculator* OpenFromMenu(const std::string& Symbol) {
    std::string title;
    bool kinds = true;
    OnNextModal([&](QDialog* d) {
      title = d->windowTitle().toStdString();
      kinds = d->findChild<QWidget*>("rbPriceData")->isVisibleTo(d);
      d->findChild<QLineEdit*>("edSymbol")->setText(QString::fromStdString(Symbol));
      QApplication::processEvents();
      d->findChild<QPushButton*>("btnOK")->click();
    });
    frame->findChild<QAction*>("actValueCalculator")->trigger();
    EXPECT_EQ(title, "Enter Symbol");
    EXPECT_FALSE(kinds);
    for (const auto& info : frame->OpenWindows)
      if (auto* w = dynamic_cast<TfrmValueCalculator*>(info->Form)) return w;
    return nullptr;
  }
  static std::string Text(QWidget* In, const char* Name) {
    auto* l = In->findChild<QLabel*>(Name);
    return l ? l->text().toStdString() : "?";
  }
  static void Key(QWidget* W, int K) {
    QKeyEvent e(QEvent::KeyPress, K, Qt::NoModifier);
    QApplication::sendEvent(W, &e);
  }
  FundDb fund;
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(ValueCalculatorWindow, TheCommandReachesTheWindowWithTheChosenSymbol) {
  fund.Run(kCalculatorFigures);
  TfrmValueCalculator* w = OpenFromMenu("BHP");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Text(w, "pnlInputsCaption"), "  Information for BHP");
  EXPECT_EQ(w->GetDescription(), "Marivell Calculator - BHP");
  // Loaded by the access object: current P/E beats the yearly ones, payout 50 %.
  EXPECT_EQ(w->findChild<QLineEdit*>("edtCurrentPERatio")->text(), "16.00");
  EXPECT_EQ(w->findChild<QLineEdit*>("edtPayoutRatio")->text(), "50.00%");
  EXPECT_EQ(w->findChild<QLineEdit*>("edtEarningsGrowthRate")->text(), "10.00%");
  EXPECT_EQ(w->findChild<QLineEdit*>("edtClosingSharePrice")->text(), "$10.00");  // the price database's close
  EXPECT_DOUBLE_EQ(w->Data().Inputs.AveragePrice, 10);
  auto* grid = w->findChild<QTableView*>("grdForecast");
  ASSERT_EQ(grid->model()->rowCount(), 8);  // 2019, 2022, 2024 and five forecast years
  EXPECT_EQ(grid->model()->index(2, 0).data().toInt(), 2024);
  EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "EPS(PV)");
  // Price/earnings and the formula give values; a value shows with "$".
  EXPECT_EQ(Text(w, "lblValue6"), "$17.60");  // 16 x 1.10
  EXPECT_EQ(w->DisplayedType(), 1);
  EXPECT_TRUE(messages.empty());
  TSymbolRec last;
  TGlobalFunctions::GetLastSymbol(last);
  EXPECT_EQ(last.Symbol, "BHP");

  // Up stops at the first calculator, Down at the last.
  Key(w, Qt::Key_Up);
  EXPECT_EQ(w->DisplayedType(), 1);
  for (int i = 0; i < 8; ++i) Key(w, Qt::Key_Down);
  EXPECT_EQ(w->DisplayedType(), 7);
  EXPECT_EQ(w->HelpContext(), 10079);

  QImage image = w->grab().toImage();
  const auto file = dir.Path() / "value-calculator.png";
  ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
  KeepPicture(file, "value-calculator.png");
}

TEST_F(ValueCalculatorWindow, MoreYearsGrowAtTheRateAndAnEditedRateRegrowsAll) {
  fund.Run(kCalculatorFigures);
  TfrmValueCalculator* w = OpenFromMenu("BHP");
  ASSERT_NE(w, nullptr);
  auto* grid = w->findChild<QTableView*>("grdForecast");
  auto cell = [grid](int Year, int Column) {
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      if (grid->model()->index(r, 0).data().toInt() == Year) return grid->model()->index(r, Column).data().toString();
    return QString("none");
  };
  // The grid shows the rows of the calculator that ran last, the displayed
  // Vizev Ozezoz Model: future values at 75 % confidence.
  auto fv = [](double Eps) { return QString::number(Eps * 0.75, 'f', 2); };
  w->findChild<QSpinBox*>("edtForecastYears")->setValue(7);
  ASSERT_EQ(grid->model()->rowCount(), 10);
  EXPECT_EQ(cell(2026, 2), fv(1.21));  // broker year 2 kept
  EXPECT_EQ(cell(2031, 2), fv(1.21 * std::pow(1.1, 5)));
  // The user types a growth rate: every forecast year grows from the last reported EPS.
  auto* growth = w->findChild<QLineEdit*>("edtEarningsGrowthRate");
  growth->setFocus();
  growth->selectAll();
  for (int k : {Qt::Key_2, Qt::Key_0}) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, QString(QChar(k)));
    QApplication::sendEvent(growth, &e);
  }
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(growth, &enter);
  EXPECT_EQ(growth->text(), "20%");
  EXPECT_TRUE(w->Data().Inputs.GrowthRateEdited);
  EXPECT_EQ(cell(2025, 2), fv(1.2));
  EXPECT_EQ(cell(2031, 2), fv(std::pow(1.2, 7)));
}

TEST_F(ValueCalculatorWindow, MissingForecastsGiveTheMessage) {
  fund.Run(R"(insert into tblFundamentalData values (13, 7, 1210, 1.0), (13, 7, 1510, 0.5);)");
  TfrmValueCalculator* w = OpenFromMenu("BHP");
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(),
            "Unable to calculated projected values.\rRequired fundamental information is not available for BHP");
  EXPECT_EQ(w->findChild<QLineEdit*>("edtPayoutRatio")->text(), "0.00%");
}

TEST_F(ValueCalculatorWindow, FormulaWarningOnNegativeGrowthForecast) {
  fund.Run(kCalculatorFigures);
  fund.Run("update tblForecastValues set F2MN = 0.9 where DataDate = 46000.0;");
  TfrmValueCalculator* w = OpenFromMenu("BHP");
  ASSERT_NE(w, nullptr);
  auto* pe = w->findChild<QLineEdit*>("edtCurrentPERatio");
  pe->setText("abc");  // unreadable: read as 0 and shown as 0.00
  messages.clear();
  auto* panel = w->findChild<QWidget*>("pnlOstmereStyleFormula");
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), panel->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(panel, &press);
  EXPECT_EQ(w->DisplayedType(), 5);
  EXPECT_EQ(pe->text(), "0.00");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "The Intelligent Investor Style Formula does not work on companies that have a negative growth forecast.");
}

}  // namespace
}  // namespace mivo::test
