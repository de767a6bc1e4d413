// The Elliott-wave criterion's forms, offscreen: the modal dialog the
// criterion opens (suggested bounds, the check of every entry, what OK
// keeps) and the embedded form the scanner window binds to the criterion.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scanner/ElliottWaveScannerItems.h"
#include "scanner/forms/ElliottWaveScannerForms.h"
#include "tests/chartwindows/forms/DialogTestSupport.h"
#include "tests/scanner/FakeElliottWaveCounter.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

class ElliottWaveForms : public DialogFixture {
protected:
  static void SetUpTestSuite() { InstallElliottWaveScannerForms(); }
  static std::unique_ptr<TElliottWaveScannerItem> Item() {
    return CreateScannerItem<TElliottWaveScannerItem>("HiLites", "Elliott Wave");
  }
  static std::string TextOf(QWidget* d, const char* name) { return Find<QLineEdit>(d, name)->text().toStdString(); }
  static void Tick(QWidget* d, const char* name) { Find<QCheckBox>(d, name)->click(); }
  void Keep(QWidget* w, const char* name) {
    const std::filesystem::path file = pictures / name;
    QApplication::processEvents();
    w->grab().save(QString::fromStdString(file.string()));
    KeepPicture(file, name);
  }

  TFakeCounterInstall fake;
  TempDir pictures;
};

TEST_F(ElliottWaveForms, TicksSuggestBoundsAndTheDivergenceWantsWave5) {
  auto item = Item();
  item->UseDivergence = item->UseRetracement = item->UseOscillatorRetracement = false;
  item->DivergenceValueMin = item->DivergenceValueMax = 0;
  item->RetracementValueMin = item->RetracementValueMax = 0;
  item->OscillatorRetracementValueMin = item->OscillatorRetracementValueMax = 0;
  item->WaveToFind = 3;
  struct TSeen {
    std::string Min, Max;
  } divergence, again, retracement, oscillator;
  bool enabledBefore = true, enabledAfter = false;
  int wave = -1;
  std::string title;
  OnNextModal([&](QDialog* d) {
    title = d->windowTitle().toStdString();
    enabledBefore = Find<QLineEdit>(d, "edtDivergenceValueMin")->isEnabled();
    Tick(d, "chkUseDivergence");
    enabledAfter = Find<QLineEdit>(d, "edtDivergenceValueMin")->isEnabled();
    divergence = {TextOf(d, "edtDivergenceValueMin"), TextOf(d, "edtDivergenceValueMax")};
    wave = Find<QComboBox>(d, "cboWaveToFind")->currentIndex();
    Tick(d, "chkUseDivergence");
    Find<QLineEdit>(d, "edtDivergenceValueMax")->setText("70");
    Tick(d, "chkUseDivergence");
    again = {TextOf(d, "edtDivergenceValueMin"), TextOf(d, "edtDivergenceValueMax")};
    Tick(d, "chkUseRetracement");
    retracement = {TextOf(d, "edtRetracementValueMin"), TextOf(d, "edtRetracementValueMax")};
    Tick(d, "chkUseOscillatorRetracement");
    oscillator = {TextOf(d, "edtOscillatorRetracementValueMin"), TextOf(d, "edtOscillatorRetracementValueMax")};
    Tick(d, "chkAdvanced");
    d->resize(760, 900);
    Keep(d, "elliottwave-dialog.png");
    Click(d, "btnOK");
  });
  ASSERT_TRUE(item->ExecuteParametersDialog(false));
  EXPECT_EQ(title, "Elliott Wave Scan Properties");
  EXPECT_FALSE(enabledBefore);
  EXPECT_TRUE(enabledAfter);
  EXPECT_EQ(divergence.Min, "10");
  EXPECT_EQ(divergence.Max, "80");
  EXPECT_EQ(wave, 4);
  EXPECT_EQ(again.Min, "10");
  EXPECT_EQ(again.Max, "70");  // a bound already set is kept
  EXPECT_EQ(retracement.Min, "24");
  EXPECT_EQ(retracement.Max, "62");
  EXPECT_EQ(oscillator.Min, "90");
  EXPECT_EQ(oscillator.Max, "140");
  EXPECT_TRUE(item->UseDivergence);
  EXPECT_EQ(item->WaveToFind, 5);
  EXPECT_EQ(item->DivergenceValueMax, 70);
  EXPECT_EQ(item->OscillatorRetracementValueMax, 140);
  EXPECT_TRUE(item->ShowAdvanced);
  EXPECT_TRUE(Messages.empty());
}

TEST_F(ElliottWaveForms, ABadEntryIsRefusedWithTheFocusOnIt) {
  struct TCase {
    const char* Edit;
    const char* Text;
    bool Accepted;
    const char* Tick = nullptr;  // the row's check box, ticked first
  };
  // The advanced panel stays hidden: a bad entry in it is shown with the panel.
  const std::vector<TCase> cases = {
      {"edtDataPoints", "3e2", false},         {"edtDataPoints", "-", false},
      {"edtDataPoints", "3.5", false},         {"edtDataPoints", "0", true},
      {"edtStdDev", "two", false},             {"edtRetracementValueMax", "6x", false},
      {"edtWaveAge", "1.5", false},            {"edtRetracementTime2ValueMin", "?", false, "chkUseTimeRetracement2"},
      {"edtChannelLevel2", "", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Edit) + " " + c.Text);
    Messages.clear();
    auto item = Item();
    const TElliottWaveScanParameters before = item->Parameters();
    bool focused = false, stillOpen = false, shown = false;
    OnNextModal([&](QDialog* d) {
      if (c.Tick) Tick(d, c.Tick);
      Find<QLineEdit>(d, c.Edit)->setText(c.Text);
      Click(d, "btnOK");
      stillOpen = d->isVisible();
      focused = d->focusWidget() == Find<QLineEdit>(d, c.Edit);
      shown = Find<QLineEdit>(d, c.Edit)->isVisibleTo(d);
      if (stillOpen) Click(d, "btnCancel");
    });
    const bool ok = item->ExecuteParametersDialog(false);
    EXPECT_EQ(ok, c.Accepted);
    if (c.Accepted) {
      EXPECT_TRUE(Messages.empty());
      EXPECT_FALSE(stillOpen);
    } else {
      EXPECT_EQ(Messages, (std::vector<std::string>{"Please enter a Valid Value."}));
      EXPECT_TRUE(stillOpen);
      EXPECT_TRUE(focused);
      EXPECT_TRUE(shown);
      EXPECT_EQ(item->Parameters(), before);  // Cancel keeps the criterion
    }
  }
}

TEST_F(ElliottWaveForms, UntickingKeepsTheValuesAndTheRMFSurvives) {
  auto item = Item();
  item->RMFOperator = voGreaterThanOrEqualTo;
  item->RMFValue = 1.25;
  for (int round = 0; round < 3; ++round) {
    OnNextModal([&](QDialog* d) {
      EXPECT_FALSE(Find<QComboBox>(d, "cboRMFOperator")->isVisibleTo(d));
      EXPECT_EQ(Find<QComboBox>(d, "cboRMFOperator")->count(), 0);
      Tick(d, "chkUseRetracement");  // on, off, on
      Find<QLineEdit>(d, "edtWaveAge")->setText(QString::number(10 + round));
      Click(d, "btnOK");
    });
    ASSERT_TRUE(item->ExecuteParametersDialog(false));
    EXPECT_EQ(item->UseRetracement, round % 2 == 1);
    EXPECT_EQ(item->RetracementValueMin, 24);
    EXPECT_EQ(item->RetracementValueMax, 62);
    EXPECT_EQ(item->WaveAge, 10 + round);
  }
  EXPECT_EQ(item->RMFOperator, voGreaterThanOrEqualTo);
  EXPECT_EQ(item->RMFValue, 1.25);
  // Cancel changes nothing.
  OnNextModal([&](QDialog* d) {
    Tick(d, "chkUseStdDev");
    Click(d, "btnCancel");
  });
  EXPECT_FALSE(item->ExecuteParametersDialog(false));
  EXPECT_TRUE(item->UseStdDev);
}

TEST_F(ElliottWaveForms, TheEmbeddedFormCopiesEveryValidChangeBack) {
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  TScannerEmbeddedForm* made = CreateEmbeddedParametersForm(ElliottWaveEmbeddedFormClass.Name, &host);
  layout->addWidget(made);
  auto* form = dynamic_cast<TfrmElliottWaveScanPropertiesEmbedded*>(made);
  ASSERT_NE(form, nullptr);
  auto item = Item();
  item->RMFOperator = voLessThan;
  item->RMFValue = 3;
  item->RangeTests[kPriceRetracement2] = {true, 5, 6, 4, 38.2, 161.8, 1};
  int changes = 0;
  item->OnChange = [&](TScannerCriteriaItem*) { ++changes; };
  // The window's binding: the criterion attaches the form, then the form the criterion.
  item->AttachParametersForm(form, false);
  form->AttachItem(item.get(), false);
  host.resize(760, 640);
  host.show();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(form->edtStdDev->text().toStdString(), "2");
  EXPECT_EQ(form->edtRetracementValueMax->text().toStdString(), "62.00");
  EXPECT_EQ(form->RangeRows[kPriceRetracement2].Wave2->currentText().toStdString(), "Wave 0-3");
  EXPECT_EQ(form->RangeRows[kPriceRetracement2].Max->text().toStdString(), "161.80");
  EXPECT_TRUE(form->RangeRows[kPriceRetracement2].Min->isEnabled());
  EXPECT_FALSE(form->RangeRows[kTimeRetracement1].Min->isEnabled());
  EXPECT_FALSE(form->pnlAdvanced->isVisibleTo(&host));

  form->cboWaveDirection->setCurrentIndex(2);
  EXPECT_EQ(item->WaveDirection, 2);
  form->edtRetracementValueMax->setText("61.8");
  EXPECT_EQ(item->RetracementValueMax, 61.8);
  EXPECT_GE(changes, 2);
  // A lone minus sign is refused at once and changes nothing.
  const int before = changes;
  form->edtStdDev->setText("-");
  EXPECT_EQ(Messages, (std::vector<std::string>{"Please enter a Valid Value."}));
  EXPECT_EQ(changes, before);
  EXPECT_EQ(item->StdDev, 2);
  form->edtStdDev->setText("2.5");
  EXPECT_EQ(item->StdDev, 2.5);
  form->chkUseWave3Channel->click();
  EXPECT_TRUE(item->UseWave3Channel);
  EXPECT_TRUE(form->edtChannelLevel1->isEnabled());
  form->chkAdvanced->click();
  EXPECT_TRUE(form->pnlAdvanced->isVisibleTo(&host));
  EXPECT_EQ(item->RMFOperator, voLessThan);
  EXPECT_EQ(item->RMFValue, 3);
  Keep(&host, "elliottwave-embedded.png");

  // Detached, the form no longer reaches the criterion.
  item->DetachParametersForm();
  form->DetachItem();
  form->cboWaveDirection->setCurrentIndex(0);
  EXPECT_EQ(item->WaveDirection, 2);
  EXPECT_EQ(item->ParametersForm, nullptr);
}

}  // namespace
}  // namespace mivo::test
