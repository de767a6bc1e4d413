// The criteria's parameter editors: the modal dialogs the criteria open, the
// embedded forms the scanner window binds to the focused criterion, and the
// series list mapping they share.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include "base/Formatting.h"
#include "indicators/IndicatorRegistration.h"
#include "indicators/MIVOIndicator.h"
#include "scanner/ChartScannerItems.h"
#include "scanner/IndicatorScannerItems.h"
#include "scanner/ScannerInitialisationUnit.h"
#include "scanner/forms/ScannerParameterForms.h"
#include "tests/chartwindows/forms/DialogTestSupport.h"

namespace mivo::test {
namespace {

class ParameterForms : public DialogFixture {
protected:
  static void SetUpTestSuite() {
    RegisterIndicators();
    RegisterScannerItems();
    InstallScannerParameterDialogs();
  }
};

TEST(SeriesList, PositionsMapToSeriesAndBack) {
  const TSeriesListLayout second{2, true, true};
  EXPECT_EQ(SeriesListEntries({"Upper", "Lower"}, true, true),
            (std::vector<std::string>{"Upper", "Lower", "Open", "High", "Low", "Close", "Volume", "Open Interest",
                                      "Highest High", "Lowest Low", "Numeric Value...", "Range"}));
  struct Case {
    int position;
    TScannerSeriesType type;
    int index;
  };
  const Case cases[] = {{0, istSeries, 0},     {1, istSeries, 1},      {2, istDataField, 0}, {5, istDataField, 3},
                        {7, istDataField, 5},  {8, istHighestHigh, 0}, {9, istLowestLow, 0}, {10, istValue, 0},
                        {11, istRange, 0}};
  for (const Case& c : cases) {
    TScannerSeriesType type;
    std::int32_t index;
    SeriesFromPosition(second, c.position, type, index);
    EXPECT_EQ(type, c.type) << c.position;
    EXPECT_EQ(index, c.index) << c.position;
    EXPECT_EQ(PositionOfSeries(second, c.type, c.index), c.position) << c.position;
  }
  // Without the range entry a range has no place; the first list has no number either.
  EXPECT_EQ(PositionOfSeries({0, true, false}, istRange, 0), -1);
  EXPECT_EQ(PositionOfSeries({0, false, false}, istValue, 0), -1);
  EXPECT_EQ(SeriesListEntries({}, false, false).size(), 8u);
}

TEST_F(ParameterForms, IsIncreasingWatchesOnlyTheFirstSeriesAndOkKeepsTheNote) {
  auto price = CreatePriceFieldItem("Chart", "Price");
  price->Note = "my note";
  price->Value = 12;
  std::vector<std::string> expression;
  bool secondEnabled = true;
  std::string label;
  OnNextModal([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle().toStdString(), "Search Criteria Parameters");
    EXPECT_TRUE(Find<QComboBox>(d, "cboRanking")->isVisibleTo(d));
    auto* op = Find<QComboBox>(d, "cboOperator");
    EXPECT_EQ(op->count(), 9);
    op->setCurrentIndex(op->findText("Is Increasing"));
    Find<QSpinBox>(d, "seCrossoverDays")->setValue(4);
    label = Find<QLabel>(d, "lblCrossoverDays")->text().toStdString();
    secondEnabled = Find<QComboBox>(d, "cboSeries2")->isEnabled();
    expression = SplitLines(Find<QPlainTextEdit>(d, "memExpression")->toPlainText().toStdString());
    Find<QComboBox>(d, "cboRanking")->setCurrentIndex(1);
    Click(d, "btnOK");
  });
  ASSERT_TRUE(price->ExecuteParametersDialog(false));
  EXPECT_EQ(label, "For the last");
  EXPECT_FALSE(secondEnabled);
  EXPECT_EQ(expression, (std::vector<std::string>{"Close of the current day", "  Is Increasing for the last 4 days"}));
  EXPECT_EQ(price->Operator, ioIsIncreasing);
  EXPECT_EQ(price->CrossoverDays, 4);
  EXPECT_EQ(price->Series2Type, istValue);
  EXPECT_EQ(price->Series2, 0);
  EXPECT_EQ(price->Series2Days, 0);
  EXPECT_FALSE(price->Series2Modify);
  EXPECT_EQ(price->Series2ModifyOperator, moMultiply);
  EXPECT_EQ(price->Ranking, 1);
  EXPECT_EQ(price->Note, "my note");  // the dialog shows no note, so it keeps the one there is
}

TEST_F(ParameterForms, TheExpressionReadsLikeTheCondition) {
  auto price = CreatePriceFieldItem("Chart", "Price");
  std::vector<std::string> crossing, numeric;
  OnNextModal([&](QDialog* d) {
    auto* s1 = Find<QComboBox>(d, "cboSeries1");
    s1->setCurrentIndex(s1->findText("Close"));
    Find<QCheckBox>(d, "chkModifyFirstValueResult")->setChecked(true);
    Find<QComboBox>(d, "cboFirstValueModifier")->setCurrentIndex(2);
    Find<QLineEdit>(d, "edtFirstValueModifyValue")->setText("2");
    auto* op = Find<QComboBox>(d, "cboOperator");
    op->setCurrentIndex(op->findText("Crosses Above"));
    auto* s2 = Find<QComboBox>(d, "cboSeries2");
    s2->setCurrentIndex(s2->findText("Highest High"));
    Find<QSpinBox>(d, "seSecondValueDays")->setValue(5);
    EXPECT_EQ(Find<QLabel>(d, "lblSecondValueDays")->text().toStdString(), "Day Period");
    crossing = SplitLines(Find<QPlainTextEdit>(d, "memExpression")->toPlainText().toStdString());
    op->setCurrentIndex(op->findText("Is Less Than"));
    s2->setCurrentIndex(s2->findText("Numeric Value..."));
    auto* value = Find<QLineEdit>(d, "edtValue");
    EXPECT_TRUE(value->isVisibleTo(d));
    EXPECT_FALSE(Find<QSpinBox>(d, "seSecondValueDays")->isVisibleTo(d));
    value->clear();
    QTest::keyClicks(value, "1.2.3x");
    numeric = SplitLines(Find<QPlainTextEdit>(d, "memExpression")->toPlainText().toStdString());
    Click(d, "btnOK");
  });
  ASSERT_TRUE(price->ExecuteParametersDialog(false));
  EXPECT_EQ(crossing, (std::vector<std::string>{"Close of the current day * 2", "  Crosses Above",
                                                "Highest High of the last 5 days", "  Within the Last 3 Days"}));
  EXPECT_EQ(numeric, (std::vector<std::string>{"Close of the current day * 2", "  Is Less Than 1.23"}));
  EXPECT_EQ(price->Series2Type, istValue);
  EXPECT_DOUBLE_EQ(price->Value, 1.23);
  EXPECT_TRUE(price->Series1Modify);
  EXPECT_EQ(price->Series1ModifyOperator, moMultiply);
  EXPECT_DOUBLE_EQ(price->Series1ModifyValue, 2);
}

TEST_F(ParameterForms, ABadNumberKeepsTheDialogOpenAndCancelChangesNothing) {
  auto price = CreatePriceFieldItem("Chart", "Price");
  price->Value = 7;
  bool stayed = false;
  OnNextModal([&](QDialog* d) {
    auto* s2 = Find<QComboBox>(d, "cboSeries2");
    s2->setCurrentIndex(s2->findText("Numeric Value..."));
    Find<QLineEdit>(d, "edtValue")->clear();
    Click(d, "btnOK");
    stayed = d->isVisible();
    Click(d, "btnCancel");
  });
  EXPECT_FALSE(price->ExecuteParametersDialog(false));
  EXPECT_TRUE(stayed);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find("is not a valid floating point value"), std::string::npos);
  EXPECT_DOUBLE_EQ(price->Value, 7);
}

TEST_F(ParameterForms, TheNumberOfDaysDialogAndForm) {
  auto gap = CreateScannerItem<TChartScannerGapUp>("Chart", "Gap Up");
  gap->Note = "old";
  OnNextModal([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle().toStdString(), "Gap Up");
    EXPECT_EQ(Find<QSpinBox>(d, "seNumDays")->value(), 10);
    EXPECT_EQ(Find<QSpinBox>(d, "seNumDays")->maximum(), 999);
    EXPECT_EQ(Find<QPlainTextEdit>(d, "memNote")->toPlainText().toStdString(), "old");
    Find<QSpinBox>(d, "seNumDays")->setValue(15);
    Find<QPlainTextEdit>(d, "memNote")->setPlainText("new");
    Find<QComboBox>(d, "cboRanking")->setCurrentIndex(2);
    Click(d, "btnOK");
  });
  ASSERT_TRUE(gap->ExecuteParametersDialog(false));
  EXPECT_EQ(gap->NumberOfDaysPrevious, 15);
  EXPECT_EQ(gap->Note, "new");
  EXPECT_EQ(gap->Ranking, 2);

  TfrmScannerNumberOfDaysPreviousEmbedded form;
  int changes = 0;
  gap->OnChange = [&](TScannerCriteriaItem*) { ++changes; };
  gap->AttachParametersForm(&form, false);
  form.AttachItem(gap.get(), false);
  auto* days = form.findChild<QSpinBox*>("seNumDays");
  EXPECT_EQ(days->value(), 15);
  EXPECT_EQ(changes, 0);  // filling the form writes nothing back
  EXPECT_EQ(days->maximum(), 10000);
  days->setValue(40);
  EXPECT_EQ(gap->NumberOfDaysPrevious, 40);
  EXPECT_EQ(changes, 1);
  form.DetachItem();
  gap->DetachParametersForm();
  days->setValue(41);
  EXPECT_EQ(gap->NumberOfDaysPrevious, 40);
}

TEST_F(ParameterForms, TheEmbeddedFormOffersARangeForLocalScansOnly) {
  auto price = CreatePriceFieldItem("Chart", "Price");
  TfrmSearchCriteriaParametersEmbedded form;
  int changes = 0;
  price->OnChange = [&](TScannerCriteriaItem*) { ++changes; };
  form.AttachItem(price.get(), true);
  TComparisonControls* c = form.Controls();
  EXPECT_EQ(c->cboSeries2->findText("Range"), -1);
  form.DetachItem();
  form.AttachItem(price.get(), false);
  ASSERT_GE(c->cboSeries2->findText("Range"), 0);
  c->cboSeries2->setCurrentIndex(c->cboSeries2->findText("Range"));
  EXPECT_TRUE(c->seRangePercentile->isVisibleTo(&form));
  EXPECT_FALSE(c->chkModifySecondValueResult->isEnabled());
  c->seRangePercentile->setValue(75);
  EXPECT_EQ(price->Series2Type, istRange);
  EXPECT_DOUBLE_EQ(price->Value, 75);
  EXPECT_GE(changes, 2);
  // A number being typed that does not convert is not passed on.
  c->cboSeries2->setCurrentIndex(c->cboSeries2->findText("Numeric Value..."));
  const int before = changes;
  c->edtValue->setText("");
  EXPECT_EQ(changes, before);
  EXPECT_TRUE(Messages.empty());
}

TEST_F(ParameterForms, AnExclusiveSignalGroupWithNothingSelectedTakesItsFirstSignal) {
  std::unique_ptr<TScannerCriteriaItem> item = ScannerRegistry().FindItem("Signals", "Mov Avg - Displaced");
  ASSERT_NE(item, nullptr);
  auto* signal = dynamic_cast<TSignalScannerItem*>(item.get());
  ASSERT_NE(signal, nullptr);
  TIndicator& ind = *signal->Indicator;
  ASSERT_TRUE(ind.Signals.SingleSelection);
  for (int i = 0; i < ind.Signals.Signals.Count(); ++i) ind.Signals.Signals.GetItem(i)->Selected = false;
  const std::string parameters = ind.Signals.Signals.GetItem(0)->Parameters;
  ASSERT_FALSE(parameters.empty());
  TfrmSignalParametersEmbedded form;
  form.AttachItem(item.get(), false);
  auto* first = form.findChild<QRadioButton*>("cxRadioButton1");
  EXPECT_TRUE(first->isChecked());
  EXPECT_EQ(first->text().toStdString(), ind.Signals.Signals.GetItem(0)->Name);
  EXPECT_TRUE(ind.Signals.Signals.GetItem(0)->Selected);
  EXPECT_DOUBLE_EQ(ind.Parameters.Find("Periods")->Value, 6);
  EXPECT_FALSE(form.findChild<QCheckBox*>("cxCheckBox1")->isVisibleTo(&form));
  EXPECT_FALSE(form.findChild<QRadioButton*>("cxRadioButton10")->isVisibleTo(&form));
  // Choosing another signal selects it alone.
  form.findChild<QRadioButton*>("cxRadioButton3")->click();
  EXPECT_FALSE(ind.Signals.Signals.GetItem(0)->Selected);
  EXPECT_TRUE(ind.Signals.Signals.GetItem(2)->Selected);
  form.DetachItem();
}

// The number boxes drop typed characters that are not part of a number; the
// editing keys keep their use, so a value can be selected and typed over.
TEST_F(ParameterForms, TheValueBoxTakesEditingKeys) {
  auto price = CreatePriceFieldItem("Chart", "Price");
  TfrmSearchCriteriaParametersEmbedded form;
  form.AttachItem(price.get(), false);
  QLineEdit* box = form.Controls()->edtValue;
  const struct {
    QKeySequence before;  // pressed first, when not empty
    const char* typed;
    const char* shown;
  } cases[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_A), "30", "30"},
      {QKeySequence(Qt::Key_Home), "1", "125"},
      {QKeySequence(), "x.5.", "25.5"},
  };
  for (const auto& c : cases) {
    box->setText("25");
    if (!c.before.isEmpty()) QTest::keySequence(box, c.before);
    QTest::keyClicks(box, c.typed);
    EXPECT_EQ(box->text().toStdString(), c.shown) << c.typed;
  }
  EXPECT_DOUBLE_EQ(price->Value, 25.5);
}

}  // namespace
}  // namespace mivo::test
