// The entry and exit setup dialog, opened by a click on a row's signal text
// in the system builder.
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "tests/backtest/forms/BacktestFormsFixture.h"

namespace mivo::test {
namespace {

class EntryExitSetupTest : public BacktestFormsFixture {
protected:
  // A system whose long entry holds the rule given, with its entry action.
  TfrmSystemBuilder* Open(std::unique_ptr<TTestCriterion> rule, const TSystemActionItem& entry,
                          const TSystemActionItem& exit = TSystemActionItem()) {
    TTradingSystem system;
    system.LongEntryCriteria.ScanItems.Add(std::move(rule));
    system.LongExitCriteria.ScanItems.Add(Rule());
    system.ShortEntryCriteria.ScanItems.Add(Rule());
    system.LongEntryAction = entry;
    system.LongExitAction = exit;
    system.ShortEntryAction = entry;
    system.AddSystemTest();
    system.SaveToFile(File("Setup.tds"));
    return OpenBuilder(File("Setup.tds"));
  }
  // Clicks the row's signal text; the dialog is handled by `act`.
  static void ClickSignal(TfrmSystemBuilder* w, int part, std::function<void(TfrmSystemEntryExitStopSetup*)> act) {
    bool seen = false;
    OnNextModal([&](QDialog* d) {
      seen = true;
      act(qobject_cast<TfrmSystemEntryExitStopSetup*>(d));
    });
    Click(w->Rows[static_cast<std::size_t>(part)].Signal);
    EXPECT_TRUE(seen);
  }
  static std::vector<std::string> Items(QComboBox* c) {
    std::vector<std::string> out;
    for (int i = 0; i < c->count(); ++i) out.push_back(c->itemText(i).toStdString());
    return out;
  }
};

TEST_F(EntryExitSetupTest, CDateIsOfferedOnlyWithTheABCPointsCriterionAndItsLevelIsKept) {
  TSystemActionItem entry;
  entry.EnterExitLevel = 2;
  entry.Points = 3;
  entry.PointType = 2;
  entry.PointsDirection = 1;
  entry.PriceField = mdfHighLow;
  entry.MinDaysToWait = 1;
  entry.MaxDaysToWait = 4;
  TfrmSystemBuilder* w = Open(Rule("*", "HiLites", "ABC Points"), entry);
  ASSERT_NE(w, nullptr);
  ClickSignal(w, TfrmSystemBuilder::ptLongEntry, [](TfrmSystemEntryExitStopSetup* d) {
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->ABCFlag());
    EXPECT_EQ(d->windowTitle().toStdString(), "System Builder - Entry Criteria");
    EXPECT_EQ(d->grpLevel->title().toStdString(), "Entry Level");
    EXPECT_EQ(d->grpTiming->title().toStdString(), "Entry Timing");
    EXPECT_EQ(Items(d->cbxDay), (std::vector<std::string>{"Entry Day", "Signal Day", "C Date"}));
    EXPECT_EQ(d->cbxDay->currentText().toStdString(), "C Date");
    EXPECT_EQ(d->cbxPrice->currentText().toStdString(), "High/Low");
    EXPECT_EQ(d->sePoints->value(), 3);
    EXPECT_EQ(d->cbxPointType->currentText().toStdString(), "Percent");
    EXPECT_EQ(d->cbxDirection->currentText().toStdString(), "Below");
    EXPECT_TRUE(d->rbBetween->isChecked());
    EXPECT_EQ(d->seMinDays->value(), 1);
    EXPECT_EQ(d->seMaxDays->value(), 4);
    d->btnOK->click();
  });
  EXPECT_EQ(w->System->LongEntryAction.EnterExitLevel, 2);
  EXPECT_EQ(w->System->LongEntryAction.MaxDaysToWait, 4);
  EXPECT_EQ(w->System->LongEntryAction.PriceField, mdfHighLow);
  EXPECT_TRUE(w->Modified);
  // The short side has no ABC points criterion: its stored level 2 becomes the signal day.
  ClickSignal(w, TfrmSystemBuilder::ptShortEntry, [](TfrmSystemEntryExitStopSetup* d) {
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->ABCFlag());
    EXPECT_EQ(Items(d->cbxDay), (std::vector<std::string>{"Entry Day", "Signal Day"}));
    EXPECT_EQ(d->cbxDay->currentText().toStdString(), "Signal Day");
    d->btnOK->click();
  });
  EXPECT_EQ(w->System->ShortEntryAction.EnterExitLevel, 0);
}

TEST_F(EntryExitSetupTest, AnExitOfThreeDaysStoresThreeInBothAndHelpActsAsOK) {
  TfrmSystemBuilder* w = Open(Rule(), TSystemActionItem());
  ASSERT_NE(w, nullptr);
  ClickSignal(w, TfrmSystemBuilder::ptLongExit, [](TfrmSystemEntryExitStopSetup* d) {
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle().toStdString(), "System Builder - Exit Criteria");
    EXPECT_EQ(d->grpTiming->title().toStdString(), "Exit Timing");
    EXPECT_EQ(d->rbSignalDay->text().toStdString(), "Exit on the Signal day");
    EXPECT_EQ(d->rbBetween->text().toStdString(), "Exit");
    EXPECT_FALSE(d->seMaxDays->isVisibleTo(d));
    EXPECT_FALSE(d->lblAnd->isVisibleTo(d));
    EXPECT_EQ(Items(d->cbxDay), (std::vector<std::string>{"Exit Day", "Signal Day"}));
    EXPECT_TRUE(d->rbSignalDay->isChecked());
    // Changing a day spin picks "Exit".
    d->seMinDays->setValue(3);
    EXPECT_TRUE(d->rbBetween->isChecked());
    d->cbxDay->setCurrentIndex(0);
    d->btnHelp->click();
  });
  const TSystemActionItem& exit = w->System->LongExitAction;
  EXPECT_EQ(exit.MinDaysToWait, 3);
  EXPECT_EQ(exit.MaxDaysToWait, 3);
  EXPECT_EQ(exit.TransactionType, 2);
  EXPECT_EQ(exit.EnterExitLevel, 1);
  EXPECT_EQ(w->System->LongEntryAction.TransactionType, 1);
}

TEST_F(EntryExitSetupTest, NoPointsEmptiesTheDirectionAndCancelWritesNothing) {
  TSystemActionItem entry;
  entry.Points = 2;
  TfrmSystemBuilder* w = Open(Rule(), entry);
  ASSERT_NE(w, nullptr);
  ClickSignal(w, TfrmSystemBuilder::ptLongEntry, [](TfrmSystemEntryExitStopSetup* d) {
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->cbxDirection->isEnabled());
    d->sePoints->setValue(0);
    EXPECT_FALSE(d->cbxDirection->isEnabled());
    EXPECT_EQ(d->cbxDirection->count(), 0);
    d->sePoints->setValue(5);
    EXPECT_TRUE(d->cbxDirection->isEnabled());
    d->btnCancel->click();
  });
  EXPECT_EQ(w->System->LongEntryAction.Points, 2);
  EXPECT_FALSE(w->Modified);
  ClickSignal(w, TfrmSystemBuilder::ptLongEntry, [](TfrmSystemEntryExitStopSetup* d) {
    d->sePoints->setValue(0);
    d->btnOK->click();
  });
  EXPECT_EQ(w->System->LongEntryAction.Points, 0);
  EXPECT_EQ(w->System->LongEntryAction.PointsDirection, 0);
}

}  // namespace
}  // namespace mivo::test
