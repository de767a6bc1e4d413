// The ABC points, candlestick and Gartley editors offscreen: the embedded
// forms bound to a criterion as the scanner window binds them, and the modal
// dialogs the criteria open from their edit command.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include "scanner/ABCScannerItems.h"
#include "scanner/PatternScannerItems.h"
#include "scanner/forms/PatternScanForms.h"
#include "tests/chartwindows/forms/DialogTestSupport.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

class PatternForms : public DialogFixture {
protected:
  static void SetUpTestSuite() { InstallScannerParameterDialogs(); }

  // Binds the embedded form of the item's class, as the scanner window does.
  template <typename TForm>
  std::unique_ptr<TForm> Bind(TScannerCriteriaItem& Item) {
    std::string cls;
    Item.GetParametersFormClassName(cls);
    std::unique_ptr<TForm> form(dynamic_cast<TForm*>(CreateEmbeddedParametersForm(cls, nullptr)));
    EXPECT_NE(form, nullptr) << cls;
    if (!form) return form;
    Item.OnChange = [this](TScannerCriteriaItem*) { ++Changes; };
    Item.AttachParametersForm(form.get(), false);
    form->AttachItem(&Item, false);
    return form;
  }
  // The text as one edit by the user (pasted over the old one).
  static void Type(QLineEdit* Edit, const char* Text) {
    Edit->setText(Text);
    emit Edit->textEdited(Edit->text());
  }
  void Picture(QWidget& W, const std::string& Name) {
    W.resize(W.sizeHint().expandedTo(QSize(640, 600)));
    QImage image(W.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    W.render(&image);
    const auto file = Folder / (Name + ".png");
    image.save(QString::fromStdString(file.string()));
    KeepPicture(file, Name + ".png");
  }
  int Changes = 0;
};

TEST_F(PatternForms, TheABCFormShows33As33Point3AndStoresIt) {
  auto item = CreateScannerItem<TABCScannerItem>("HiLites", "ABC Points");
  item->Series().EntryLimit = 33;
  auto form = Bind<TfrmABCScanPropertiesEmbedded>(*item);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->windowTitle().toStdString(), "ABC Point Scan Properties");
  EXPECT_TRUE(form->opt33->isChecked());
  EXPECT_EQ(form->opt33->text().toStdString(), "33.3%");
  EXPECT_EQ(Changes, 0);  // filling the form writes nothing back
  EXPECT_FALSE(form->chkUseRetracement->isVisibleTo(form.get()));
  EXPECT_TRUE(form->chkUseVolume->isVisibleTo(form.get()));
  form->chkConfirmedCOnly->click();
  EXPECT_EQ(Changes, 1);
  EXPECT_DOUBLE_EQ(item->Series().EntryLimit, 33.3);
  EXPECT_TRUE(item->ConfirmedCOnly);
  // A swing period of 0 is stored as 1; a custom point size once the box is clear.
  Type(form->edtSwingPeriods, "0");
  EXPECT_EQ(item->Series().SwingPeriod, 1);
  EXPECT_FALSE(form->edtPointSize->isEnabled());
  form->chkAutoPointSize->click();
  EXPECT_TRUE(form->edtPointSize->isEnabled());
  Type(form->edtPointSize, "0.005");
  EXPECT_FALSE(item->Series().AutoPointSize);
  EXPECT_DOUBLE_EQ(item->Series().PointSize, 0.005);
  // The other entry limit.
  form->optOther->click();
  EXPECT_TRUE(form->edtOtherEntryLimit->isEnabled());
  Type(form->edtOtherEntryLimit, "40");
  EXPECT_DOUBLE_EQ(item->Series().EntryLimit, 40);
  Picture(*form, "abc-scan-properties-embedded");
  EXPECT_TRUE(Messages.empty());
}

TEST_F(PatternForms, EachBadABCFieldIsNamedAndTheItemKeepsItsValues) {
  struct Case {
    std::function<void(TfrmABCScanPropertiesEmbedded&)> Break;
    const char* Message;
  };
  const Case cases[] = {
      {[](auto& f) {
         f.optOther->click();
         Type(f.edtOtherEntryLimit, "x");
       },
       "Please enter a Numeric Entry Limit Value."},
      {[](auto& f) { Type(f.edtOverbalanceTimes, "x"); }, "Please enter a Numeric Value for the Overbalance Times."},
      {[](auto& f) { Type(f.edtExpandingMarketsEntryLimit, "x"); },
       "Please enter a Numeric Value for the Expanding Markets Entry Limit."},
      {[](auto& f) {
         f.chkAbnormalRanges->click();
         Type(f.edtAbnormalRangesPeriods, "x");
       },
       "Please enter a Numeric Value for the Abnormal Ranges Average Swings."},
      {[](auto& f) {
         f.chkAbnormalRanges->click();
         Type(f.edtAbnormalRangesTimes, "x");
       },
       "Please enter a Numeric Value for the Abnormal Ranges Times."},
      {[](auto& f) { Type(f.edtPointSize, "x"); }, "Please enter a valid Point Size."},
      {[](auto& f) { Type(f.edtScanPeriods, ""); }, "Please enter a valid Number of Days to use."},
      {[](auto& f) {
         f.chkUseVolume->click();
         Type(f.edtVolumeRange, "x");
       },
       "Please enter a valid Volume Range."},
  };
  for (const Case& c : cases) {
    Messages.clear();
    auto item = CreateScannerItem<TABCScannerItem>("HiLites", "ABC Points");
    item->ScanPeriods = 120;
    auto form = Bind<TfrmABCScanPropertiesEmbedded>(*item);
    ASSERT_TRUE(form);
    // The point size edit is checked while the automatic point size is on.
    Changes = 0;
    c.Break(*form);
    ASSERT_FALSE(Messages.empty()) << c.Message;
    EXPECT_EQ(Messages.back(), c.Message);
    // A change that fails passes nothing on.
    const int before = Changes;
    form->chkConfirmedCOnly->click();
    EXPECT_EQ(Changes, before) << c.Message;
    EXPECT_EQ(item->ScanPeriods, 120) << c.Message;
    EXPECT_FALSE(item->ConfirmedCOnly) << c.Message;
  }
}

TEST_F(PatternForms, TheModalABCDialogShows33Point3AsOtherAndTurnsTheVolumeFilterOff) {
  auto item = CreateScannerItem<TABCScannerItem>("HiLites", "ABC Points");
  item->Series().EntryLimit = 33.3;
  item->UseVolume = true;
  item->VolumeRange = 0.8;
  item->ConfirmedCOnly = true;
  item->Note = "old";
  bool stayed = false;
  std::string badDays;
  OnNextModal([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle().toStdString(), "ABC Point Scan Properties");
    EXPECT_TRUE(Find<QRadioButton>(d, "optOther")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(d, "edtOtherEntryLimit")->text().toStdString(), "33.3");
    EXPECT_EQ(Find<QRadioButton>(d, "opt33")->text().toStdString(), "33%");
    EXPECT_TRUE(Find<QComboBox>(d, "cboRanking")->isVisibleTo(d));
    auto* days = Find<QLineEdit>(d, "edtScanPeriods");
    days->setText("many");
    Click(d, "btnOK");
    stayed = d->isVisible();
    days->setText("300");
    Find<QLineEdit>(d, "edtSwingPeriods")->setText("0");
    Find<QPlainTextEdit>(d, "memNote")->setPlainText("new");
    Find<QComboBox>(d, "cboRanking")->setCurrentIndex(1);
    Find<QRadioButton>(d, "opt33")->click();
    Click(d, "btnOK");
  });
  ASSERT_TRUE(item->ExecuteParametersDialog(false));
  EXPECT_TRUE(stayed);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Please enter a valid Number of Days to use.");
  EXPECT_DOUBLE_EQ(item->Series().EntryLimit, 33);
  EXPECT_EQ(item->ScanPeriods, 300);
  EXPECT_EQ(item->Series().SwingPeriod, 1);
  EXPECT_EQ(item->Note, "new");
  EXPECT_EQ(item->Ranking, 1);
  EXPECT_FALSE(item->UseVolume);
  EXPECT_DOUBLE_EQ(item->VolumeRange, 0.8);
  EXPECT_TRUE(item->ConfirmedCOnly);  // not shown, kept

  // Cancel changes nothing.
  OnNextModal([&](QDialog* d) {
    Find<QLineEdit>(d, "edtScanPeriods")->setText("10");
    Picture(*d, "abc-scan-properties");
    Click(d, "btnCancel");
  });
  EXPECT_FALSE(item->ExecuteParametersDialog(false));
  EXPECT_EQ(item->ScanPeriods, 300);
}

TEST_F(PatternForms, CandlestickListsByKindAndTheTickedNamesInListOrder) {
  auto item = CreateScannerItem<TCandlestickPatternScannerItem>("HiLites", "Candlestick Pattern");
  item->SelectedPatterns = {"Hammer"};
  auto form = Bind<TfrmCandlestickPatternScanPropertiesEmbedded>(*item);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->lbxPatternNamesBullish->count(), 9);
  EXPECT_EQ(form->lbxPatternNamesBearish->count(), 9);
  ASSERT_EQ(form->lbxPatternNamesReversal->count(), 2);
  EXPECT_EQ(form->lbxPatternNamesReversal->item(0)->text().toStdString(), "Doji");  // sorted by name
  EXPECT_EQ(form->lbxPatternNamesBullish->item(0)->text().toStdString(), "Bullish Engulfing Pattern");
  auto tick = [](QListWidget* l, const char* name) {
    l->findItems(name, Qt::MatchExactly).front()->setCheckState(Qt::Checked);
  };
  EXPECT_EQ(Changes, 0);
  tick(form->lbxPatternNamesBearish, "Shooting Star");
  tick(form->lbxPatternNamesReversal, "Harami");
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(item->SelectedPatterns, (std::vector<std::string>{"Harami", "Hammer", "Shooting Star"}));
  Picture(*form, "candlestick-pattern-scan-properties-embedded");

  // The dialog: OK copies the ticks back, Cancel changes nothing, an empty selection is accepted.
  OnNextModal([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle().toStdString(), "Candlestick Pattern Scan Properties");
    auto* reversal = Find<QListWidget>(d, "lbxPatternNamesReversal");
    EXPECT_EQ(reversal->findItems("Harami", Qt::MatchExactly).front()->checkState(), Qt::Checked);
    tick(reversal, "Doji");
    Click(d, "btnCancel");
  });
  EXPECT_FALSE(item->ExecuteParametersDialog(false));
  EXPECT_EQ(item->SelectedPatterns.size(), 3u);
  OnNextModal([&](QDialog* d) {
    for (const char* list : {"lbxPatternNamesBullish", "lbxPatternNamesBearish", "lbxPatternNamesReversal"}) {
      auto* l = Find<QListWidget>(d, list);
      for (int i = 0; i < l->count(); ++i) l->item(i)->setCheckState(Qt::Unchecked);
    }
    Click(d, "btnOK");
  });
  EXPECT_TRUE(item->ExecuteParametersDialog(false));
  EXPECT_TRUE(item->SelectedPatterns.empty());
}

TEST_F(PatternForms, AGartleyToleranceThatIsNotAWholeNumberChangesNothing) {
  auto item = CreateScannerItem<TGartleyPatternScannerItem>("HiLites", "Gartley Pattern");
  item->SwingCompression = "Monthly";
  auto form = Bind<TfrmGartleyPatternScanPropertiesEmbedded>(*item);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->edtToleranceAB->text().toStdString(), "10%");
  EXPECT_EQ(form->cboCompression->currentText().toStdString(), "Monthly");
  EXPECT_EQ(form->edtMaxDataBars->maximum(), 1000);
  // With or without the percent sign, the same whole number.
  Type(form->edtToleranceBC, "15%");
  EXPECT_EQ(item->ToleranceBC, 15);
  Type(form->edtToleranceBC, "16");
  EXPECT_EQ(item->ToleranceBC, 16);
  const int before = Changes;
  // A bad field later in the order than a changed one: nothing is taken.
  form->edtPeriods->blockSignals(true);
  form->edtPeriods->setValue(7);
  form->edtPeriods->blockSignals(false);
  Type(form->edtToleranceAD, "1.5");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Please enter a whole number for the AD Tolerance.");
  EXPECT_EQ(Changes, before);
  EXPECT_EQ(item->SwingPeriods, 1);
  EXPECT_EQ(item->ToleranceAD, 10);
  Picture(*form, "gartley-pattern-scan-properties-embedded");

  // The dialog: a bad field keeps it open; OK then takes every field.
  bool stayed = false;
  OnNextModal([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle().toStdString(), "Gartley Pattern Scan Properties");
    Find<QLineEdit>(d, "edtToleranceABEqualCD")->setText("abc");
    Click(d, "btnOK");
    stayed = d->isVisible();
    Find<QLineEdit>(d, "edtToleranceABEqualCD")->setText("12%");
    Find<QCheckBox>(d, "chkIncomplete")->click();
    Find<QComboBox>(d, "cboCompression")->setCurrentIndex(1);
    Click(d, "btnOK");
  });
  ASSERT_TRUE(item->ExecuteParametersDialog(false));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(Messages.back(), "Please enter a whole number for the AB = CD Tolerance.");
  EXPECT_EQ(item->ToleranceABEqualCD, 12);
  EXPECT_TRUE(item->IncompletePatterns);
  EXPECT_EQ(item->SwingCompression, "Weekly");
}

TEST_F(PatternForms, SelectABCPointAnswersTheReadingChosen) {
  TABCSeries abc;
  abc.AutoPointSize = false;
  abc.PointFinder = [](TSeriesData&) {
    const double d = DayNumber(EncodeDate(2024, 1, 1));
    return std::vector<TABCPoint>{{d, 8, apkA, 9},      {d + 1, 15, apkB, 14}, {d + 2, 10, apkCAndA, 12},
                                  {d + 3, 18, apkB, 16}, {d + 4, 12, apkC, 13}};
  };
  TSeriesData data;
  data.AddFieldNames({"Open", "High", "Low", "Close"});
  data.AddValues({1, 1, 1, 1}, DayNumber(EncodeDate(2024, 1, 1)));
  abc.SetSeriesData(&data);
  for (const char* choice : {"rbtnAsA", "btnCancel"}) {
    OnNextModal([&](QDialog* d) {
      EXPECT_EQ(d->windowTitle().toStdString(), "Select ABC Point");
      if (std::string(choice) == "btnCancel") {
        Click(d, "btnCancel");
        return;
      }
      Find<QRadioButton>(d, choice)->click();
      Click(d, "btnOK");
    });
    TABCFormation f;
    const bool found = abc.GetFormationAt(DayNumber(EncodeDate(2024, 1, 3)), f);
    if (std::string(choice) == "btnCancel") {
      EXPECT_FALSE(found);
    } else {
      ASSERT_TRUE(found);
      EXPECT_DOUBLE_EQ(f.APrice, 10);
    }
  }
}

}  // namespace
}  // namespace mivo::test
