// The option model dialog opened by the main frame's "Configure Option
// Model" command: loading rules, the steps check, storing the default model
// and its broadcast; the trading-warrant dialog's differences.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "optionquotes/forms/OptionModelForm.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/optionquotes/forms/DialogTestHelpers.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

// Chooses an entry as the user does: the list's activation follows.
void Choose(QWidget* w, const char* list, const char* text) {
  auto* box = Find<QComboBox>(w, list);
  const int i = box->findText(text);
  ASSERT_GE(i, 0) << text;
  box->setCurrentIndex(i);
  emit box->activated(i);
}

std::string Current(QWidget* w, const char* list) { return Find<QComboBox>(w, list)->currentText().toStdString(); }

class OptionModelDialog : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterOptionModelDialogs();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->show();
    frame->AttachObserver(&windows);
  }
  void TearDown() override { frame->DetachObserver(&windows); }
  // Runs the command with Act answering the dialog.
  void Open(std::function<void(QDialog*)> Act) {
    bool seen = false;
    OnNextModal([&, Act](QDialog* d) {
      seen = true;
      Act(d);
    });
    // The item of the main bar's "Options" drop-down.
    auto* menu = frame->findChild<QMenu*>("btnAnalysisMenu");
    ASSERT_NE(menu, nullptr);
    QAction* command = nullptr;
    for (QAction* a : menu->actions())
      if (a->objectName() == "mitmOptionModel") command = a;
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), "Configure Option Model");
    command->trigger();
    EXPECT_TRUE(seen);
  }

  TempDir dir;
  std::unique_ptr<TfrmMain> frame;
  RecordingObserver windows;
};

TEST_F(OptionModelDialog, LoadsTheDefaultModelByTheRulesAndSavesItAsTheDefault) {
  TOptionModelSettings stored;
  stored.VolatilityType = vtImplied;
  stored.PricingModel = pmBlackScholes;
  stored.PricingStyle = psAmerican;
  stored.ManualVolatility = false;
  stored.CascadeVolatility = false;
  stored.DividendType = dtSpecified;
  stored.ImpliedAverageType = iaIvag30to60;
  stored.ImpliedVolatilityType = ivAsk;
  stored.Steps = 75;
  stored.VolatilityRate = 0.31;
  KelvarnSettings()->SetOptionModel(stored);
  windows.calls.clear();

  Open([](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Option Model");
    // Implied is not offered: Historical; Black Scholes offers only European.
    EXPECT_EQ(Current(d, "cbxVolatilityType"), "Historical");
    EXPECT_EQ(Find<QComboBox>(d, "cbxVolatilityType")->count(), 3);
    EXPECT_EQ(Current(d, "cbxModel"), "Black Scholes");
    EXPECT_EQ(Current(d, "cbxStyle"), "European");
    EXPECT_EQ(Current(d, "cbxImpliedAverageTypes"), "30 to 60 Day Calls and Puts");
    EXPECT_EQ(Current(d, "cbxCalculatedUsing"), "Ask Price");
    EXPECT_EQ(Find<QLineEdit>(d, "edtSteps")->text(), "75");
    EXPECT_FALSE(Find<QLineEdit>(d, "edtSteps")->isEnabled());
    EXPECT_FALSE(Find<QLabel>(d, "lblSteps")->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>(d, "rbtnSpecifiedDividends")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(d, "chkCascadingVolatilities")->isChecked());
    // Neither extra list for Historical; the default box is hidden and checked.
    EXPECT_TRUE(Find<QComboBox>(d, "cbxCalculatedUsing")->isHidden());
    EXPECT_TRUE(Find<QComboBox>(d, "cbxImpliedAverageTypes")->isHidden());
    EXPECT_TRUE(Find<QCheckBox>(d, "chkSaveAsDefault")->isHidden());
    EXPECT_TRUE(Find<QCheckBox>(d, "chkSaveAsDefault")->isChecked());
    KeepWindowPicture(d, "option-model-dialog.png");

    // Binomial brings the remembered American style back and enables the steps.
    Choose(d, "cbxModel", "Binomial");
    EXPECT_EQ(Current(d, "cbxStyle"), "American");
    EXPECT_TRUE(Find<QLineEdit>(d, "edtSteps")->isEnabled());
    Choose(d, "cbxVolatilityType", "Implied Average");
    EXPECT_FALSE(Find<QComboBox>(d, "cbxImpliedAverageTypes")->isHidden());
    EXPECT_TRUE(Find<QComboBox>(d, "cbxCalculatedUsing")->isHidden());
    Find<QLineEdit>(d, "edtSteps")->setText("120");
    Find<QPushButton>(d, "btnOK")->click();
  });

  const TOptionModelSettings saved = KelvarnSettings()->LoadOptionModelSettings("OptionModel");
  EXPECT_EQ(saved.PricingModel, pmBinomial);
  EXPECT_EQ(saved.PricingStyle, psAmerican);
  EXPECT_EQ(saved.VolatilityType, vtImpliedAverage);
  EXPECT_EQ(saved.Steps, 120);
  EXPECT_EQ(saved.DividendType, dtSpecified);
  EXPECT_EQ(saved.ImpliedAverageType, iaIvag30to60);
  EXPECT_EQ(saved.ImpliedVolatilityType, ivAsk);
  EXPECT_DOUBLE_EQ(saved.VolatilityRate, 0.31);  // passes through
  EXPECT_EQ(KelvarnSettings()->OptionModel(), saved);
  // Through the main frame to every window and its own observers.
  EXPECT_EQ(windows.calls, (std::vector<RecordingObserver::Call>{{255, ""}}));
}

TEST_F(OptionModelDialog, ManualVolatilitiesRuleOnlyAfterTheListIsClicked) {
  TOptionModelSettings stored;
  stored.VolatilityType = vtManual;  // stored as skew with the manual flag
  stored.ManualVolatility = true;
  stored.CascadeVolatility = false;
  KelvarnSettings()->SetOptionModel(stored);
  windows.calls.clear();
  Open([](QDialog* d) {
    EXPECT_EQ(Current(d, "cbxVolatilityType"), "Implied Skew");
    auto* cascade = Find<QCheckBox>(d, "chkCascadingVolatilities");
    EXPECT_TRUE(Find<QCheckBox>(d, "chkManualVolatilities")->isChecked());
    EXPECT_TRUE(cascade->isEnabled());
    EXPECT_FALSE(cascade->isChecked());
    Choose(d, "cbxVolatilityType", "Implied Skew");
    EXPECT_FALSE(cascade->isEnabled());
    EXPECT_TRUE(cascade->isChecked());
    // Unchecking manual gives the cascade box back.
    Find<QCheckBox>(d, "chkManualVolatilities")->click();
    EXPECT_TRUE(cascade->isEnabled());
    Find<QPushButton>(d, "btnCancel")->click();
  });
  // Cancel stores nothing and tells no one.
  EXPECT_TRUE(windows.calls.empty());
  EXPECT_TRUE(KelvarnSettings()->OptionModel().ManualVolatility);
  EXPECT_FALSE(KelvarnSettings()->OptionModel().CascadeVolatility);
}

TEST_F(OptionModelDialog, BinomialStepsMustBeAWholeNumberAboveZero) {
  TOptionModelSettings stored;
  stored.PricingModel = pmBinomial;
  stored.Steps = 40;
  KelvarnSettings()->SetOptionModel(stored);
  windows.calls.clear();
  DialogRecorder messages;
  Open([&](QDialog* d) {
    auto* steps = Find<QLineEdit>(d, "edtSteps");
    for (const char* bad : {"0", "-5", "abc", ""}) {
      steps->setText(bad);
      Find<QPushButton>(d, "btnOK")->click();
      EXPECT_TRUE(d->isVisible()) << bad;
      EXPECT_EQ(d->focusWidget(), steps);
    }
    ASSERT_EQ(messages.shown.size(), 4u);
    EXPECT_EQ(messages.shown[0].text, "Steps have to be greater than zero!");
    EXPECT_EQ(messages.shown[0].type, mtError);
    steps->setText("9");
    Find<QPushButton>(d, "btnOK")->click();
  });
  EXPECT_EQ(KelvarnSettings()->OptionModel().Steps, 9);
  EXPECT_EQ(windows.calls.size(), 1u);
}

TEST_F(OptionModelDialog, BlackScholesKeepsTheStepsWhateverTheDisabledEditHolds) {
  TOptionModelSettings stored;
  stored.PricingModel = pmBinomial;
  stored.Steps = 33;
  KelvarnSettings()->SetOptionModel(stored);
  DialogRecorder messages;
  Open([](QDialog* d) {
    Find<QLineEdit>(d, "edtSteps")->setText("not a number");
    Choose(d, "cbxModel", "Black Scholes");
    Find<QPushButton>(d, "btnOK")->click();
  });
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(KelvarnSettings()->OptionModel().PricingModel, pmBlackScholes);
  EXPECT_EQ(KelvarnSettings()->OptionModel().Steps, 33);
}

TEST_F(OptionModelDialog, HelpShowsItsContext) {
  std::vector<int> shown;
  TfrmOptionModel::ShowHelp = [&](int Context) { shown.push_back(Context); };
  Open([](QDialog* d) {
    Find<QPushButton>(d, "btnHelp")->click();
    Find<QPushButton>(d, "btnCancel")->click();
  });
  TfrmOptionModel::ShowHelp = nullptr;
  EXPECT_EQ(shown, (std::vector<int>{12500}));
}

TEST_F(OptionModelDialog, ACallerMayKeepTheDefaultAndReadTheRecordBack) {
  const TOptionModelSettings before = KelvarnSettings()->OptionModel();
  windows.calls.clear();
  TfrmOptionModel dialog(frame.get());
  TOptionModelSettings record;
  record.PricingModel = pmBinomial;
  dialog.SetModelSettings(record);
  dialog.SetSaveAsDefault(false);
  dialog.SetCaption("Option Model - Positions");
  EXPECT_EQ(dialog.windowTitle(), "Option Model - Positions");
  dialog.show();
  Choose(&dialog, "cbxStyle", "American");
  Find<QPushButton>(&dialog, "btnOK")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.ModelSettings().PricingStyle, psAmerican);
  EXPECT_EQ(KelvarnSettings()->OptionModel(), before);
  EXPECT_TRUE(windows.calls.empty());
}

TEST_F(OptionModelDialog, TheTradingWarrantDialogHasItsOwnDefaultAndCode) {
  TOptionModelSettings stored;
  stored.VolatilityType = vtImpliedSkew;
  KelvarnSettings()->SetTradingWarrantModel(stored);
  const TOptionModelSettings optionModel = KelvarnSettings()->OptionModel();
  windows.calls.clear();
  std::unique_ptr<QDialog> dialog = MakeDialog("TfrmTradingWarrantModel", frame.get());
  ASSERT_NE(dialog, nullptr);
  bool done = false;
  OnNextModal([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Trading Warrant Model");
    EXPECT_EQ(Find<QComboBox>(d, "cbxVolatilityType")->count(), 2);
    EXPECT_EQ(Current(d, "cbxVolatilityType"), "Historical");
    // No accelerators but the buttons'.
    EXPECT_EQ(Find<QCheckBox>(d, "chkManualVolatilities")->text(), "Use Manual Volatilities");
    EXPECT_EQ(Find<QCheckBox>(d, "chkSaveAsDefault")->text(), "Save As Default");
    EXPECT_EQ(Find<QPushButton>(d, "btnOK")->text(), "&OK");
    EXPECT_NE(Find<QLabel>(d, "lblPricingText")->text().indexOf("warrant's fair value"), -1);
    KeepWindowPicture(d, "trading-warrant-model-dialog.png");
    Find<QPushButton>(d, "btnOK")->click();
    done = true;
  });
  dialog->exec();
  EXPECT_TRUE(done);
  EXPECT_EQ(KelvarnSettings()->LoadOptionModelSettings("TradingWarrantModel").VolatilityType, vtHistorical);
  EXPECT_EQ(KelvarnSettings()->OptionModel(), optionModel);
  EXPECT_EQ(windows.calls, (std::vector<RecordingObserver::Call>{{217, ""}}));
}

}  // namespace
}  // namespace mivo::test
