// The "Download Custom" dialog: its set-up per data period, the amounts it
// gives, "Set as Default", and the chart's custom download that asks it.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "base/Exception.h"
#include "core/VKTDataClasses.h"
#include "optionquotes/forms/DownloadCustomForm.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "tests/optionquotes/forms/DialogTestHelpers.h"
#include "tests/portfolio/PortfolioFakes.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

class DownloadCustomTest : public ::testing::Test {
protected:
  void SetUp() override {
    TMIVOKelvarnSettings* s = KelvarnSettings();
    s->SetRequestTick(3);
    s->SetRequestMinute(7);
    s->SetRequestNumber(18);
    s->SetRequestType("Years");
  }
  void TearDown() override { SecurityServiceHooks().DownloadCustom = nullptr; }
};

TEST_F(DownloadCustomTest, EachPeriodShowsItsAmountAndUnit) {
  TfrmDownloadCustom d;
  EXPECT_EQ(d.windowTitle(), "Download Custom");
  EXPECT_EQ(d.Periodicity(), kPeriodDaily);
  auto* number = Find<QLineEdit>(&d, "edMonthsToRequest");
  auto* units = Find<QComboBox>(&d, "cbxMonths");
  auto* days = Find<QLabel>(&d, "lblDays");
  const struct {
    std::uint8_t Period;
    const char* Number;
    bool Units, Days;
  } cases[] = {{kPeriodTick, "3", false, true},    {kPeriodMinute, "7", false, true},
               {kPeriodDaily, "18", true, false},  {kPeriodWeekly, "18", true, true},
               {kPeriodMonthly, "18", true, true}, {kPeriodYearly, "18", true, true}};
  for (const auto& c : cases) {
    d.SetPeriodicity(c.Period);
    EXPECT_EQ(number->text(), c.Number) << int(c.Period);
    EXPECT_EQ(!units->isHidden(), c.Units) << int(c.Period);
    EXPECT_EQ(!days->isHidden(), c.Days) << int(c.Period);
    if (c.Units) {
      EXPECT_EQ(units->currentText(), "Years");
    }
  }
  // A stored unit that is neither shows "Months".
  KelvarnSettings()->SetRequestType("Fortnights");
  d.SetPeriodicity(kPeriodDaily);
  EXPECT_EQ(units->currentText(), "Months");

  for (std::uint8_t p : {kPeriodUnknown, kPeriodSnapshot}) {
    try {
      d.SetPeriodicity(p);
      ADD_FAILURE() << "no exception for " << int(p);
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Periodicity " + DataPeriodName(p) + " not supported");
    }
  }
  EXPECT_EQ(d.Periodicity(), kPeriodDaily);
}

TEST_F(DownloadCustomTest, AmountsAndDefaults) {
  TfrmDownloadCustom d;
  auto* number = Find<QLineEdit>(&d, "edMonthsToRequest");
  auto* units = Find<QComboBox>(&d, "cbxMonths");
  d.SetPeriodicity(kPeriodDaily);
  number->setText("2");
  units->setCurrentText("Years");
  EXPECT_EQ(d.NumberToRequest(), 2);
  EXPECT_EQ(d.MonthsToRequest(), 24);
  units->setCurrentText("Months");
  EXPECT_EQ(d.MonthsToRequest(), 2);

  // Tick: only RequestTick changes.
  d.SetPeriodicity(kPeriodTick);
  number->setText("30");
  Find<QPushButton>(&d, "btnSetDefault")->click();
  EXPECT_EQ(KelvarnSettings()->RequestTick(), 30);
  EXPECT_EQ(KelvarnSettings()->RequestNumber(), 18);
  EXPECT_EQ(KelvarnSettings()->RequestType(), "Years");
  d.SetPeriodicity(kPeriodMinute);
  number->setText("9");
  d.SetAsDefault();
  EXPECT_EQ(KelvarnSettings()->RequestMinute(), 9);
  EXPECT_EQ(KelvarnSettings()->RequestTick(), 30);
  d.SetPeriodicity(kPeriodWeekly);
  number->setText("4");
  units->setCurrentText("Months");
  d.SetAsDefault();
  EXPECT_EQ(KelvarnSettings()->RequestNumber(), 4);
  EXPECT_EQ(KelvarnSettings()->RequestType(), "Months");

  // No whole number: the conversion error, and nothing stored.
  number->setText("2.5");
  EXPECT_THROW(d.NumberToRequest(), EConvertError);
  EXPECT_THROW(d.MonthsToRequest(), EConvertError);
  EXPECT_THROW(d.SetAsDefault(), EConvertError);
  DialogRecorder dialogs;
  Find<QPushButton>(&d, "btnSetDefault")->click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "'2.5' is not a valid integer value");
  EXPECT_EQ(KelvarnSettings()->RequestNumber(), 4);
}

TEST_F(DownloadCustomTest, TheChartsCustomDownloadAsksTheDialog) {
  RouterScope scope;
  InstallDownloadCustomDialog();
  OnNextModal([](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Download Custom");
    d->findChild<QLineEdit*>("edMonthsToRequest")->setText("3");
    d->findChild<QComboBox*>("cbxMonths")->setCurrentText("Years");
    KeepWindowPicture(d, "download-custom.png");
    d->findChild<QPushButton*>("btnOK")->click();
  });
  TSecurityServices::ChartDownloadCustom(nullptr, "BHP", "ASX", 1, dcWeekly);
  ASSERT_EQ(scope.router->Requests.size(), 1u);
  EXPECT_EQ(scope.router->Requests[0].Symbol, "BHP");
  EXPECT_EQ(scope.router->Requests[0].Periodicity, 2);
  const TDateTime today = std::floor(Now());
  EXPECT_EQ(scope.router->Requests[0].From, IncMonth(today, -36));
  // Cancel requests nothing.
  OnNextModal([](QDialog* d) { d->findChild<QPushButton*>("btnCancel")->click(); });
  TSecurityServices::ChartDownloadCustom(nullptr, "BHP", "ASX", 1, dcDaily);
  EXPECT_EQ(scope.router->Requests.size(), 1u);
}

}  // namespace
}  // namespace mivo::test
