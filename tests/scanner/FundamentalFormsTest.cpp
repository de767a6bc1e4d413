// The parameter forms of the fundamental criteria, offscreen: the modal
// dialogs the criteria open (their checks, messages, key filters and what
// OK keeps) and the embedded forms the scanner window binds to a criterion.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

#include "fundamentals/FundamentalScannerItems.h"
#include "scanner/forms/FundamentalScannerForms.h"
#include "tests/chartwindows/forms/DialogTestSupport.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

class FundamentalForms : public DialogFixture {
protected:
  static void SetUpTestSuite() { InstallFundamentalScannerForms(); }

  static std::unique_ptr<TFundamentalScannerItem> Item(bool HasCurrent = true) {
    auto item = CreateScannerItem<TFundamentalScannerItem>(kFundamentalCategory, "Price/Earnings");
    item->ReportTypeID = 95;
    item->ReportItemID = 2290;
    item->HasCurrentValue = HasCurrent;
    item->DataFormat = "Ratio";
    item->DisplayFormat = "0.00";
    return item;
  }
  static std::unique_ptr<TFundamentalExpertScannerItem> Expert() {
    auto e = CreateScannerItem<TFundamentalExpertScannerItem>(kFundamentalExpertCategory, "Graham");
    e->AnalysisID = 1;
    return e;
  }
  static std::string Expression(QDialog* d) {
    return Find<QPlainTextEdit>(d, "memExpression")->toPlainText().toStdString();
  }
  static void Pick(QComboBox* Box, const char* Entry) {
    const int at = Box->findText(Entry);
    ASSERT_GE(at, 0) << Entry;
    Box->setCurrentIndex(at);
  }
  static void Keep(QWidget* W, const char* Name) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / Name;
    W->grab().save(QString::fromStdString(file.string()));
    KeepPicture(file, Name);
    std::filesystem::remove(file);
  }
};

TEST_F(FundamentalForms, IsAnyValueResetsTheTestsAndKeepsNegativesAndTheNote) {
  auto item = Item();
  item->Operator = foIncreased;
  item->IncreaseDecreaseBy = true;
  item->IncreaseDecreaseValue = 4;
  item->Value = 7;
  item->OnAverage = item->EveryYear = item->AllowForPastPeriods = true;
  item->IncludeNegativeValues = true;
  item->Note = "my note";
  bool checksEnabled = true, yearsEnabled = true, storedShown = false;
  std::string title, storedIn;
  int help = 0;
  bool rankingShown = true;
  OnNextModal([&](QDialog* d) {
    title = d->windowTitle().toStdString();
    help = d->property("HelpContext").toInt();
    rankingShown = Find<QComboBox>(d, "cboRanking")->isVisibleTo(d);
    EXPECT_TRUE(Find<QCheckBox>(d, "chkIncreaseBy")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(d, "edtIncreaseValue")->text().toStdString(), "4");
    Pick(Find<QComboBox>(d, "cboOperator"), "Is Any Value");
    checksEnabled = Find<QCheckBox>(d, "chkOnAverage")->isEnabled() || Find<QCheckBox>(d, "chkEveryYear")->isEnabled() ||
                    Find<QCheckBox>(d, "chkOverThePast")->isEnabled();
    yearsEnabled = Find<QSpinBox>(d, "sePastPeriods")->isEnabled();
    storedShown = Find<QLabel>(d, "lblStoredIn")->isVisibleTo(d);
    storedIn = Find<QLabel>(d, "lblStoredIn")->text().toStdString();
    EXPECT_FALSE(Find<QLineEdit>(d, "edtValue")->isEnabled());
    EXPECT_EQ(Expression(d), "Price/Earnings Is Any Value");
    Keep(d, "fundamental-dialog-any-value.png");
    Click(d, "btnOK");
  });
  ASSERT_TRUE(item->ExecuteParametersDialog(false));
  EXPECT_EQ(title, "Fundamental Search Criteria Parameters");
  EXPECT_EQ(help, 3178);
  EXPECT_FALSE(rankingShown);
  EXPECT_FALSE(checksEnabled);
  EXPECT_FALSE(yearsEnabled);
  EXPECT_TRUE(storedShown);
  EXPECT_EQ(storedIn, "Ratio");
  EXPECT_EQ(item->Operator, foAnyValue);
  EXPECT_FALSE(item->IncreaseDecreaseBy);
  EXPECT_EQ(item->Value, 0);
  EXPECT_FALSE(item->OnAverage);
  EXPECT_FALSE(item->EveryYear);
  EXPECT_FALSE(item->AllowForPastPeriods);
  EXPECT_TRUE(item->IncludeNegativeValues);
  EXPECT_EQ(item->Note, "my note");  // no control shows the note: OK keeps it
}

TEST_F(FundamentalForms, EveryYearAndOverThePastGoTogetherOnlyForComparisons) {
  auto item = Item();
  item->PastPeriods = 6;
  struct TSeen {
    bool PastTicked, YearsEnabled, PastAfterUntick;
  } greater{}, increased{};
  std::string expression;
  OnNextModal([&](QDialog* d) {
    auto* op = Find<QComboBox>(d, "cboOperator");
    auto* every = Find<QCheckBox>(d, "chkEveryYear");
    auto* past = Find<QCheckBox>(d, "chkOverThePast");
    auto* years = Find<QSpinBox>(d, "sePastPeriods");
    EXPECT_FALSE(years->isEnabled());
    Pick(op, "Is Greater Than");
    every->setChecked(true);
    greater = {past->isChecked(), years->isEnabled(), false};
    past->setChecked(false);
    greater.PastAfterUntick = every->isChecked();
    Pick(op, "Has Increased");
    EXPECT_TRUE(Find<QWidget>(d, "pnlIncrease")->isVisibleTo(d));
    EXPECT_FALSE(Find<QWidget>(d, "pnlValue")->isVisibleTo(d));
    EXPECT_FALSE(Find<QLabel>(d, "lblStoredIn")->isVisibleTo(d));
    every->setChecked(true);
    increased = {past->isChecked(), years->isEnabled(), false};
    past->setChecked(true);
    past->setChecked(false);
    increased.PastAfterUntick = every->isChecked();
    // "By" enables its amount and type.
    auto* by = Find<QCheckBox>(d, "chkIncreaseBy");
    EXPECT_FALSE(Find<QLineEdit>(d, "edtIncreaseValue")->isEnabled());
    by->setChecked(true);
    EXPECT_TRUE(Find<QLineEdit>(d, "edtIncreaseValue")->isEnabled());
    EXPECT_TRUE(Find<QComboBox>(d, "cboIncreaseValueType")->isEnabled());
    Find<QLineEdit>(d, "edtIncreaseValue")->setText("5");
    past->setChecked(true);
    years->setValue(3);
    expression = Expression(d);
    Click(d, "btnOK");
  });
  ASSERT_TRUE(item->ExecuteParametersDialog(true));
  EXPECT_TRUE(greater.PastTicked);
  EXPECT_TRUE(greater.YearsEnabled);
  EXPECT_FALSE(greater.PastAfterUntick);
  EXPECT_FALSE(increased.PastTicked);
  EXPECT_FALSE(increased.YearsEnabled);
  EXPECT_TRUE(increased.PastAfterUntick);
  EXPECT_EQ(expression, "Price/Earnings Has Increased By At Least 5% Every Year Over the Past 3 Years");
  EXPECT_EQ(item->Operator, foIncreased);
  EXPECT_TRUE(item->IncreaseDecreaseBy);
  EXPECT_DOUBLE_EQ(item->IncreaseDecreaseValue, 5);
  EXPECT_EQ(item->IncreaseDecreaseType, 0);
  EXPECT_TRUE(item->EveryYear);
  EXPECT_TRUE(item->AllowForPastPeriods);
  EXPECT_EQ(item->PastPeriods, 3);

  // Without "Over the past" the years keep their value.
  OnNextModal([&](QDialog* d) {
    Find<QCheckBox>(d, "chkOverThePast")->setChecked(false);
    Find<QSpinBox>(d, "sePastPeriods")->setValue(9);
    Click(d, "btnOK");
  });
  ASSERT_TRUE(item->ExecuteParametersDialog(true));
  EXPECT_FALSE(item->AllowForPastPeriods);
  EXPECT_EQ(item->PastPeriods, 3);
}

TEST_F(FundamentalForms, TheModalDialogsReportBadNumbersAndStayOpen) {
  auto item = Item();
  item->Value = 7;
  bool stayed = false;
  OnNextModal([&](QDialog* d) {
    Find<QLineEdit>(d, "edtValue")->setText("");
    Click(d, "btnOK");
    stayed = d->isVisible();
    Pick(Find<QComboBox>(d, "cboOperator"), "Has Decreased");
    Find<QCheckBox>(d, "chkIncreaseBy")->setChecked(true);
    Find<QLineEdit>(d, "edtIncreaseValue")->setText("");
    Click(d, "btnOK");
    stayed = stayed && d->isVisible();
    Click(d, "btnCancel");
  });
  EXPECT_FALSE(item->ExecuteParametersDialog(false));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(Messages, (std::vector<std::string>{"Please enter a Valid Number for Value.",
                                                "Please enter a Valid Number for Increase/Decrease Value."}));
  EXPECT_EQ(item->Operator, foGreaterThan);  // Cancel changes nothing
  EXPECT_EQ(item->Value, 7);

  Messages.clear();
  auto expert = Expert();
  OnNextModal([&](QDialog* d) {
    Find<QLineEdit>(d, "edtValue")->setText("x");
    Click(d, "btnOK");
    stayed = d->isVisible();
    Click(d, "btnCancel");
  });
  EXPECT_FALSE(expert->ExecuteParametersDialog(false));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(Messages, (std::vector<std::string>{"Please enter a Number for Value %."}));
}

TEST_F(FundamentalForms, TheValueFieldsTakeOnlyDigitsAndBackspace) {
  auto item = Item();
  std::string value, increase;
  OnNextModal([&](QDialog* d) {
    auto* edit = Find<QLineEdit>(d, "edtValue");
    edit->clear();
    QTest::keyClicks(edit, "-1.5x2");
    QTest::keyClick(edit, Qt::Key_Backspace);
    value = edit->text().toStdString();
    Pick(Find<QComboBox>(d, "cboOperator"), "Has Increased");
    Find<QCheckBox>(d, "chkIncreaseBy")->setChecked(true);
    auto* amount = Find<QLineEdit>(d, "edtIncreaseValue");
    amount->clear();
    QTest::keyClicks(amount, "3.-25");
    increase = amount->text().toStdString();
    Click(d, "btnOK");
  });
  ASSERT_TRUE(item->ExecuteParametersDialog(false));
  EXPECT_EQ(value, "15");
  EXPECT_EQ(increase, "325");
  EXPECT_DOUBLE_EQ(item->IncreaseDecreaseValue, 325);
  EXPECT_EQ(item->Value, 0);  // a change keeps the value it had
}

TEST_F(FundamentalForms, TheExpertListMapsToOperatorCodes) {
  struct TCase {
    int Stored;
    const char* Shown;
    const char* Chosen;
    int Kept;
  };
  const TCase cases[] = {
      {2, "Is Equal To", nullptr, 4},  // a code the list does not offer shows entry 0
      {0, "Is Greater Than", "Is Greater Than or Equal To", 1},
      {1, "Is Greater Than or Equal To", "Is Greater Than", 0},
      {4, "Is Equal To", nullptr, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Stored);
    auto e = Expert();
    e->Operator = static_cast<std::uint8_t>(c.Stored);
    e->Value = 55;
    e->Note = "kept";
    std::string shown, title, value;
    int help = 0;
    bool ranking = false;
    OnNextModal([&](QDialog* d) {
      title = d->windowTitle().toStdString();
      help = d->property("HelpContext").toInt();
      ranking = Find<QComboBox>(d, "cboRanking")->isVisibleTo(d);
      auto* op = Find<QComboBox>(d, "cboOperator");
      shown = op->currentText().toStdString();
      value = Find<QLineEdit>(d, "edtValue")->text().toStdString();
      if (c.Chosen) Pick(op, c.Chosen);
      Find<QComboBox>(d, "cboRanking")->setCurrentIndex(2);
      if (c.Stored == 0) Keep(d, "fundamental-expert-dialog.png");
      Click(d, "btnOK");
    });
    ASSERT_TRUE(e->ExecuteParametersDialog(c.Stored == 0));
    EXPECT_EQ(title, "Fundamental Expert Search Criteria Parameters");
    EXPECT_EQ(help, 3179);
    EXPECT_EQ(ranking, c.Stored == 0);
    EXPECT_EQ(shown, c.Shown);
    EXPECT_EQ(value, "55");
    EXPECT_EQ(e->Operator, c.Kept);
    EXPECT_EQ(e->Ranking, 2);
    EXPECT_EQ(e->Note, "kept");
  }
  EXPECT_EQ(ExpertOperatorOfEntry(0), foEqualTo);
  EXPECT_EQ(ExpertEntryOfOperator(foLessThan), -1);
}

TEST_F(FundamentalForms, TheEmbeddedFormCopiesEveryChangeBack) {
  QWidget host;
  host.resize(520, 300);
  TScannerEmbeddedForm* made = CreateEmbeddedParametersForm(FundamentalEmbeddedFormClass.Name, &host);
  auto* form = dynamic_cast<TfrmFundamentalScannerCriteriaEmbedded*>(made);
  ASSERT_NE(form, nullptr);
  host.show();
  TFundamentalValueControls& c = *form->Controls();
  EXPECT_EQ(c.edtFundamentalValue->text().toStdString(), "N/A");
  EXPECT_TRUE(c.lblStoredIn->isHidden());  // until the first operator change
  EXPECT_EQ(c.sePastPeriods->minimum(), 1);
  EXPECT_EQ(c.sePastPeriods->maximum(), 999);

  // An item without a current value: "Use current value" unticked and disabled, and false after the next change.
  auto item = Item(false);
  item->Note = "a note";
  int changes = 0;
  item->OnChange = [&](TScannerCriteriaItem*) { ++changes; };
  item->AttachParametersForm(form, false);
  form->AttachItem(item.get(), false);
  EXPECT_EQ(item->ParametersForm, form);
  EXPECT_EQ(changes, 0);  // filling tells nobody
  EXPECT_EQ(c.edtFundamentalValue->text().toStdString(), "Price/Earnings");
  EXPECT_FALSE(c.lblStoredIn->isHidden());
  EXPECT_FALSE(form->chkUseCurrent->isEnabled());
  EXPECT_FALSE(form->chkUseCurrent->isChecked());
  EXPECT_TRUE(item->UseCurrentValue);
  c.chkOnAverage->setChecked(true);
  EXPECT_FALSE(item->UseCurrentValue);
  EXPECT_TRUE(item->OnAverage);
  EXPECT_GT(changes, 0);

  // The sector average without "Modify Result": modifier 2 and amount 1; the number is off.
  c.edtValue->setText("8");
  EXPECT_DOUBLE_EQ(item->Value, 8);
  EXPECT_FALSE(form->chkModifySecondValueResult->isEnabled());
  Pick(form->cboSeries2, "Sector Average");
  EXPECT_EQ(item->Series2Type, 6);
  EXPECT_EQ(item->Value, 0);
  EXPECT_FALSE(item->Series2Modify);
  EXPECT_EQ(item->Series2ModifyOperator, 2);
  EXPECT_DOUBLE_EQ(item->Series2ModifyValue, 1);
  EXPECT_FALSE(c.edtValue->isEnabled());
  EXPECT_TRUE(form->chkModifySecondValueResult->isEnabled());
  EXPECT_FALSE(form->cboSecondValueModifier->isEnabled());
  form->chkModifySecondValueResult->setChecked(true);
  EXPECT_TRUE(form->cboSecondValueModifier->isEnabled());
  Pick(form->cboSecondValueModifier, "Divide");
  form->edtSecondValueModifyValue->setText("4");
  EXPECT_TRUE(item->Series2Modify);
  EXPECT_EQ(item->Series2ModifyOperator, 3);
  EXPECT_DOUBLE_EQ(item->Series2ModifyValue, 4);
  // A number that does not convert is not passed on: the criterion keeps what it had.
  // Nothing passes until it does.
  form->edtSecondValueModifyValue->setText("4x");
  EXPECT_DOUBLE_EQ(item->Series2ModifyValue, 4);
  c.chkIncludeNegative->setChecked(true);
  EXPECT_FALSE(item->IncludeNegativeValues);
  form->edtSecondValueModifyValue->setText("5");
  EXPECT_TRUE(item->IncludeNegativeValues);
  EXPECT_DOUBLE_EQ(item->Series2ModifyValue, 5);
  c.chkIncludeNegative->setChecked(false);

  // The couplings hold here too, and the note stays whatever changes.
  c.chkEveryYear->setChecked(true);
  EXPECT_TRUE(c.chkOverThePast->isChecked());
  EXPECT_TRUE(item->AllowForPastPeriods);
  Pick(c.cboOperator, "Has Decreased");
  c.chkIncreaseBy->setChecked(true);
  c.edtIncreaseValue->setText("2.5");
  Pick(c.cboIncreaseValueType, "Value");
  EXPECT_EQ(item->Operator, foDecreased);
  EXPECT_DOUBLE_EQ(item->IncreaseDecreaseValue, 2.5);
  EXPECT_EQ(item->IncreaseDecreaseType, 1);
  EXPECT_EQ(item->Note, "a note");
  Keep(&host, "fundamental-embedded-form.png");

  // Detached, the form reaches the criterion no more.
  item->DetachParametersForm();
  form->DetachItem();
  EXPECT_EQ(item->ParametersForm, nullptr);
  c.chkIncludeNegative->setChecked(true);
  EXPECT_FALSE(item->IncludeNegativeValues);

  // An item with a current value: the box is on and follows the criterion;
  // the numbers shown are its own, not the last criterion's.
  auto current = Item(true);
  current->Operator = foIncreased;
  current->AttachParametersForm(form, false);
  form->AttachItem(current.get(), false);
  EXPECT_TRUE(form->chkUseCurrent->isEnabled());
  EXPECT_TRUE(form->chkUseCurrent->isChecked());
  EXPECT_EQ(form->cboSeries2->currentIndex(), 0);
  EXPECT_EQ(c.edtIncreaseValue->text().toStdString(), "0");
  EXPECT_FALSE(c.chkIncreaseBy->isChecked());
  EXPECT_EQ(c.edtValue->text().toStdString(), "0");
  form->chkUseCurrent->setChecked(false);
  EXPECT_FALSE(current->UseCurrentValue);
  current->DetachParametersForm();
}

TEST_F(FundamentalForms, TheEmbeddedExpertFormReadsThroughTheMapping) {
  QWidget host;
  TScannerEmbeddedForm* made = CreateEmbeddedParametersForm(FundamentalExpertEmbeddedFormClass.Name, &host);
  auto* form = dynamic_cast<TfrmFundamentalExpertScannerCriteriaEmbedded*>(made);
  ASSERT_NE(form, nullptr);
  auto e = Expert();
  e->Operator = foGreaterThanOrEqualTo;
  e->Value = 60;
  e->Note = "kept";
  e->AttachParametersForm(form, false);
  form->AttachItem(e.get(), false);
  EXPECT_EQ(form->cboOperator->currentText().toStdString(), "Is Greater Than or Equal To");
  EXPECT_EQ(form->edtValue->text().toStdString(), "60");
  int changes = 0;
  e->OnChange = [&](TScannerCriteriaItem*) { ++changes; };
  form->cboOperator->setCurrentIndex(0);
  EXPECT_EQ(e->Operator, foEqualTo);
  form->edtValue->setText("75.5");
  EXPECT_DOUBLE_EQ(e->Value, 75.5);
  form->edtValue->setText("7x");
  EXPECT_DOUBLE_EQ(e->Value, 75.5);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(e->Note, "kept");
  e->DetachParametersForm();
  form->DetachItem();
  form->cboOperator->setCurrentIndex(1);
  EXPECT_EQ(e->Operator, foEqualTo);
}

}  // namespace
}  // namespace mivo::test
