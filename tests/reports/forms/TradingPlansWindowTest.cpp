// The "Trading Plans" window as the user reaches it from the frame's menu:
// a plan made from an ABC formation through the selection, settings and
// listing dialogs and the wizard, editing and deleting plans, reloads and the
// close; and a chart's formation converted after "ABC Point Details".
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "chartwindows/forms/SymbolLookupFrame.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "reports/TradingPlansUnit.h"
#include "reports/forms/ABCPointsForms.h"
#include "reports/forms/TradingPlanDialogs.h"
#include "reports/forms/TradingPlanWizardForm.h"
#include "reports/forms/TradingPlansForm.h"
#include "shell/forms/MainForm.h"
#include "tests/reports/forms/TradingPlansFixture.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

class TradingPlansWindow : public TradingPlansFixture {};

TEST_F(TradingPlansWindow, TheMenuOpensAnEmptyListWithTheFramesToolbar) {
  TfrmTradingPlans* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetWindowTitle(), "Trading Plans");
  EXPECT_EQ(w->property("HelpContext").toInt(), 4310);
  EXPECT_EQ(w->lvwPlans->topLevelItemCount(), 0);
  EXPECT_FALSE(w->btnEdit->isEnabled());
  EXPECT_FALSE(w->btnDelete->isEnabled());
  EXPECT_EQ(frame->MergedToolbar, w->barTradingDefault);
  EXPECT_EQ(w->barTradingDefault->windowTitle(), "Trading Default");
  QStringList captions;
  for (QAction* a : w->barTradingDefault->actions()) captions << a->text();
  EXPECT_EQ(captions, (QStringList{"Add", "Edit", "Delete"}));
  QStringList headers;
  for (int c = 0; c < w->lvwPlans->columnCount(); ++c) headers << w->lvwPlans->headerItem()->text(c);
  EXPECT_EQ(headers, (QStringList{"No.", "Symbol", "Date", "Market Date", "Market Price", "Type", "Status",
                                  "Profit/Loss", "Brokerage", "Profit/Loss ($)"}));
  EXPECT_FALSE(w->lvwPlans->header()->sectionsMovable());
  EXPECT_FALSE(w->lvwPlans->isSortingEnabled());
  // Edit and Delete without a row do nothing.
  w->btnEdit->trigger();
  w->btnDelete->trigger();
  EXPECT_TRUE(messages.empty());
  // A second command brings the same window forward.
  EXPECT_EQ(Open(), w);
}

TEST_F(TradingPlansWindow, AFormationBecomesAPlanThroughTheListingAndTheWizard) {
  TfrmTradingPlans* w = Open();
  ASSERT_NE(w, nullptr);
  std::vector<std::vector<std::string>> listed;
  std::vector<int> widths;
  AddThroughDialogs(
      w, abcBoth, 2,
      [&](TfrmABCPointsListing* l) {
        listed = Rows(l->lvwFormations, 9);
        widths = {l->lvwFormations->columnWidth(7), l->lvwFormations->columnWidth(8)};
        Picture(l, "abc_points_listing");
      },
      [&](TfrmTradingPlanWizard* wz) {
        EXPECT_EQ(wz->lblType->text(), "Long");
        EXPECT_EQ(wz->edtAPrice->text(), "10");
        EXPECT_EQ(wz->edtCPrice->text(), "11");
        EXPECT_EQ(wz->edtEntryStop->text(), "12.01");
        EXPECT_EQ(wz->edtExitStop->text(), "10.99");
        EXPECT_EQ(wz->edtPointSize->text(), "0.01");
        FinishWizard(wz);
      });
  const auto d = [](int day) { return DateToStr(Day(day)); };
  // Latest A first; on one A date "Long" before "Short"; the stray B is ignored.
  const std::vector<std::vector<std::string>> expected = {
      {"Long", d(6), "10.5", d(8), "11.8", "", "", "", ""},
      {"Short", d(4), "11.9", d(6), "10", d(8), "11", "10.49", "11.01"},
      {"Long", d(0), "10", d(2), "12", d(4), "11", "12.01", "10.99"},
      {"Short", d(0), "12.5", d(2), "10.2", d(4), "11.9", "10.99", "11.91"}};
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(widths, (std::vector<int>{0, 0}));

  // The new plan is stored and shown at the end.
  ASSERT_EQ(w->lvwPlans->topLevelItemCount(), 1);
  const auto row = Rows(w->lvwPlans, 10)[0];
  EXPECT_EQ(row[1], "BHP");
  EXPECT_EQ(row[2], d(0));
  EXPECT_EQ(row[3], d(9));      // the last price date
  EXPECT_EQ(row[4], "11.9");    // its close, "0.####"
  EXPECT_EQ(row[5], "Long");
  EXPECT_EQ(row[6], "Active");
  EXPECT_EQ(row[8], "$ 0.00");
  TTradingPlanList stored;
  stored.LoadAll();
  ASSERT_EQ(stored.Count(), 1);
  const TTradingPlan& p = *stored.Item(0);
  EXPECT_EQ(row[0], std::to_string(p.TradeNumber));
  EXPECT_EQ(p.Direction, "Long");
  EXPECT_EQ(p.ADate, Day(0));
  EXPECT_EQ(p.CDate, Day(4));
  EXPECT_DOUBLE_EQ(p.EntryPrice, 12.01);
  EXPECT_DOUBLE_EQ(p.ExitPrice, 10.99);
  EXPECT_EQ(p.EntryDate, Day(7));  // the next weekday after C's Friday
  EXPECT_EQ(p.ExitDate, Day(7));
}

TEST_F(TradingPlansWindow, TheListingWantsACompleteSelectedRow) {
  TfrmTradingPlans* w = Open();
  bool wizard = false;
  AddThroughDialogs(
      w, abcLong, 0,
      [&](TfrmABCPointsListing* l) {
        Click(l, "btnOK");  // nothing selected
        EXPECT_TRUE(l->isVisible());
        Select(l->lvwFormations, 0);  // A and B only
        Click(l, "btnOK");
        EXPECT_TRUE(l->isVisible());
        EXPECT_EQ(Rows(l->lvwFormations, 9).size(), 2u);
        l->reject();
      },
      [&](TfrmTradingPlanWizard*) { wizard = true; });
  EXPECT_FALSE(wizard);
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "Please select an ABC Point to Create a Trading Plan from.",
                          "This ABC Point has no Point C yet. Please select a complete ABC Point to Create a Trading "
                          "Plan from."}));
  EXPECT_EQ(w->lvwPlans->topLevelItemCount(), 0);
}

TEST_F(TradingPlansWindow, TheSelectionNeedsASymbolAndCarriesItsSettings) {
  TfrmTradingPlans* w = Open();
  std::vector<std::string> afterChecks;
  bool okWithoutSymbol = true, okWithSymbol = false;
  TABCSettings chosen;
  OnNextModal([&](QDialog* d) {
    auto* s = qobject_cast<TfrmABCPointsSelection*>(d);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), "ABC Points Selection");
    EXPECT_EQ(s->cmbTrades->currentText(), "Long");
    okWithoutSymbol = s->btnOK->isEnabled();
    s->accept();  // Enter on an empty symbol
    EXPECT_TRUE(s->isVisible());
    s->fraSymbol->SetSymbol("BHP", "ASX", 1, true);
    okWithSymbol = s->btnOK->isEnabled();
    Picture(s, "abc_points_selection");
    // First opening: the defaults, the automatic point size from BHP.
    OnNextModal([&](QDialog* x) {
      auto* t = qobject_cast<TfrmABCPointsSettings*>(x);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->property("HelpContext").toInt(), 4330);
      EXPECT_TRUE(t->rb25->isChecked());
      EXPECT_FALSE(t->edtOther->isEnabled());
      EXPECT_EQ(t->edtPointSize->text(), "0.01");
      EXPECT_FALSE(t->edtPointSize->isEnabled());
      EXPECT_FALSE(t->lblPointSize->isEnabled());
      EXPECT_FALSE(t->edtSwings->isEnabled());
      EXPECT_EQ(t->edtSwings->text(), "50");
      Picture(t, "abc_points_settings");
      // Every check in its order, each fixed in turn.
      t->rbOther->setChecked(true);
      EXPECT_TRUE(t->edtOther->isEnabled());
      t->edtOther->setText("x");
      t->edtOverBalanceTimes->setText("x");
      t->edtExpandingLimit->setText("x");
      t->chkAbnormal->setChecked(true);
      t->edtSwings->setText("x");
      t->edtAbnormalTimes->setText("x");
      t->chkAutoPointSize->setChecked(false);
      t->edtPointSize->setText("x");
      const std::pair<QLineEdit*, const char*> fixes[] = {{t->edtOther, "50"},         {t->edtOverBalanceTimes, "2"},
                                                          {t->edtExpandingLimit, "40"}, {t->edtSwings, "20.7"},
                                                          {t->edtAbnormalTimes, "2"},   {t->edtPointSize, "0.5"}};
      for (const auto& [edit, text] : fixes) {
        Click(t, "btnOK");
        EXPECT_TRUE(t->isVisible());
        edit->setText(text);
      }
      Click(t, "btnOK");
      EXPECT_FALSE(t->isVisible());
    });
    Click(s, "btnABCSettings");
    afterChecks = messages;
    // Opened again: "Other:" with 50; "33%" then stores exactly 33.
    OnNextModal([&](QDialog* x) {
      auto* t = qobject_cast<TfrmABCPointsSettings*>(x);
      ASSERT_NE(t, nullptr);
      EXPECT_TRUE(t->rbOther->isChecked());
      EXPECT_EQ(t->edtOther->text(), "50");
      EXPECT_EQ(t->edtPointSize->text(), "0.5");  // not automatic: the stored size
      t->rb33->setChecked(true);
      EXPECT_FALSE(t->edtOther->isEnabled());
      t->chkOverBalance->setChecked(false);
      t->edtOverBalanceTimes->setText("not read");
      Click(t, "btnOK");
    });
    Click(s, "btnABCSettings");
    chosen = s->Settings;
    s->reject();
  });
  w->btnAdd->trigger();
  EXPECT_FALSE(okWithoutSymbol);
  EXPECT_TRUE(okWithSymbol);
  EXPECT_EQ(afterChecks, (std::vector<std::string>{
                             "Please enter a Symbol ID that you wish to Display ABC Points for.",
                             "Please enter a Numeric Entry Limit Value.",
                             "Please enter a Numeric Value for the Overbalance Times.",
                             "Please enter a Numeric Value for the Expanding Markets Entry Limit.",
                             "Please enter a Numeric Value for the Abnormal Ranges Average Swings.",
                             "Please enter a Numeric Value for the Abnormal Ranges Times.",
                             "Please enter a valid Point Size."}));
  EXPECT_EQ(chosen.EntryLimit, 33);
  EXPECT_FALSE(chosen.IncludeOverBalanceOfPrice);
  EXPECT_EQ(chosen.OverBalanceTimes, 2);  // kept from the first OK
  EXPECT_EQ(chosen.ExpandingEntryLimit, 40);
  EXPECT_EQ(chosen.AbnormalRangesPeriods, 20);
  EXPECT_TRUE(chosen.ExcludeAbnormalRanges);
  EXPECT_FALSE(chosen.AutoPointSize);
  EXPECT_EQ(chosen.PointSize, 0.5);
  EXPECT_EQ(w->lvwPlans->topLevelItemCount(), 0);
}

TEST_F(TradingPlansWindow, EditingMergesEntriesByIDAndCancelChangesNothing) {
  const std::int32_t number = Store(Day(0), {100, 200});
  TfrmTradingPlans* w = Open();
  ASSERT_EQ(w->lvwPlans->topLevelItemCount(), 1);
  TEntryPlanList before;
  before.LoadForTrade(number);
  ASSERT_EQ(before.Count(), 2);
  const std::int32_t firstID = before.Item(0)->ID, secondID = before.Item(1)->ID;
  const auto rowBefore = Rows(w->lvwPlans, 10);

  // Cancel: nothing changes.
  OnNextModal([&](QDialog* d) {
    auto* wz = qobject_cast<TfrmTradingPlanWizard*>(d);
    ASSERT_NE(wz, nullptr);
    EXPECT_EQ(wz->lvwEntries->topLevelItemCount(), 2);
    wz->memNotes->setPlainText("changed");
    answer = mrNo;  // do not save the modifications
    Click(wz, "btnCancel");
  });
  Select(w->lvwPlans, 0);
  w->btnEdit->trigger();
  EXPECT_EQ(Rows(w->lvwPlans, 10), rowBefore);
  EXPECT_EQ(w->Plans().Item(0)->Notes, "");

  // Double-click: one entry deleted, one added, the notes and status changed.
  OnNextModal([&](QDialog* d) {
    auto* wz = qobject_cast<TfrmTradingPlanWizard*>(d);
    ASSERT_NE(wz, nullptr);
    Click(wz, "btnNext");
    Select(wz->lvwEntries, 0);
    answer = mrYes;
    Click(wz, "btnDeleteEntry");
    answer = mrNo;  // no stop alert
    OnNextModal([](QDialog* e) {
      e->findChild<QLineEdit*>("edtPrice")->setText("11.5");
      e->findChild<QLineEdit*>("edtQuantity")->setText("50");
      e->findChild<QLineEdit*>("edtBrokerage")->setText("5");
      e->findChild<QLineEdit*>("edtStop")->setText("10.9");
      Click(e, "btnOK");
    });
    Click(wz, "btnAddEntry");
    EXPECT_EQ(wz->lvwEntries->topLevelItemCount(), 2);
    wz->memNotes->setPlainText("Took the breakout");
    wz->cmbStatus->setCurrentIndex(1);
    FinishWizard(wz);
  });
  QTreeWidget* tree = w->lvwPlans;
  const QRect cell = tree->visualItemRect(tree->topLevelItem(0));
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, cell.center());
  TEntryPlanList after;
  after.LoadForTrade(number);
  ASSERT_EQ(after.Count(), 2);
  std::vector<std::int32_t> ids = {after.Item(0)->ID, after.Item(1)->ID};
  EXPECT_EQ(ids[0], secondID);
  EXPECT_NE(ids[1], firstID);
  EXPECT_GT(ids[1], secondID);
  EXPECT_DOUBLE_EQ(after.Item(1)->Quantity, 50);
  EXPECT_EQ(Rows(tree, 10)[0][6], "Completed");
  auto stored = TTradingPlan::CreateForTrade(number);
  EXPECT_EQ(stored->Notes, "Took the breakout");
  EXPECT_TRUE(stored->Completed);
  EXPECT_EQ(w->Plans().Item(0)->EntryPlans.Item(1)->ID, ids[1]);
}

TEST_F(TradingPlansWindow, DeleteAsksFirstAndRemovesThePlanWithItsEntries) {
  const std::int32_t number = Store(Day(0), {100});
  TfrmTradingPlans* w = Open();
  Select(w->lvwPlans, 0);
  EXPECT_TRUE(w->btnDelete->isEnabled());
  answer = mrNo;
  w->btnDelete->trigger();
  EXPECT_EQ(w->lvwPlans->topLevelItemCount(), 1);
  answer = mrYes;
  w->btnDelete->trigger();
  EXPECT_EQ(messages, (std::vector<std::string>(2, "Are you sure you wish to delete the selected Trading Plan?")));
  EXPECT_EQ(w->lvwPlans->topLevelItemCount(), 0);
  EXPECT_EQ(w->Plans().Count(), 0);
  EXPECT_FALSE(w->btnEdit->isEnabled());
  TTradingPlanList all;
  all.LoadAll();
  EXPECT_EQ(all.Count(), 0);
  TEntryPlanList entries;
  entries.LoadForTrade(number);
  EXPECT_EQ(entries.Count(), 0);
}

TEST_F(TradingPlansWindow, ReloadsInTradeNumberOrderAndClosingSavesEveryPlan) {
  const std::int32_t first = Store(Day(0), {100}, "first");
  TfrmTradingPlans* w = Open();
  const std::int32_t behind = Store(Day(1), {100});  // stored elsewhere, not yet shown
  AddThroughDialogs(w, abcLong, 1, {}, [](TfrmTradingPlanWizard* wz) { FinishWizard(wz); });
  auto numbers = [w] {
    std::vector<std::string> n;
    for (const auto& r : Rows(w->lvwPlans, 1)) n.push_back(r[0]);
    return n;
  };
  const std::string added = std::to_string(behind + 1);
  EXPECT_EQ(numbers(), (std::vector<std::string>{std::to_string(first), added}));
  for (int code : {160, 60}) {
    frame->NotifyWindows(code, "");
    EXPECT_EQ(numbers(), (std::vector<std::string>{std::to_string(first), std::to_string(behind), added})) << code;
  }
  // Rows show their plan's figures in their formats.
  Picture(frame.get(), "trading_plans_window");
  // A change made elsewhere is overwritten: every plan is saved on close.
  auto other = TTradingPlan::CreateForTrade(first);
  other->Notes = "edited elsewhere";
  other->Save();
  frame->ClientArea()->closeAllSubWindows();
  QApplication::processEvents();
  EXPECT_EQ(TTradingPlan::CreateForTrade(first)->Notes, "first");
}

TEST_F(TradingPlansWindow, RowsShowTheValuationInTheirFormats) {
  TTradingPlan p;
  p.SetSymbol(Rec("BHP"));
  p.Direction = "Long";
  p.ADate = Day(0);
  p.PointSize = 0.01, p.PointValue = 0.01, p.PointCurrency = "AUD";
  auto e = std::make_unique<TEntryPlan>();
  e->Price = 10.55;
  e->Quantity = 1000;
  e->Brokerage = 12.345;
  p.EntryPlans.Add(std::move(e));
  p.Save();
  TfrmTradingPlans* w = Open();
  const auto row = Rows(w->lvwPlans, 10)[0];
  // Valued at BHP's last close 11.9: 1.35 / 0.01 x 1000 points, $ 1350 less the brokerage.
  EXPECT_EQ(row[4], "11.9");
  EXPECT_EQ(row[7], "135000");
  EXPECT_EQ(row[8], "$ 12.345");
  EXPECT_EQ(row[9], "$ 1337.655");
  EXPECT_EQ(w->lvwPlans->headerItem()->textAlignment(4) & Qt::AlignRight, Qt::AlignRight);
}

TEST_F(TradingPlansWindow, AChartFormationIsConfirmedInTheDetailsBeforeTheWizard) {
  Open();
  std::string wizardSymbol;
  OnNextModal([&](QDialog* d) {
    auto* details = qobject_cast<TfrmABCPointDetails*>(d);
    ASSERT_NE(details, nullptr) << d->objectName().toStdString();
    EXPECT_EQ(details->windowTitle(), "ABC Point Details");
    EXPECT_EQ(details->edtAPrice->text(), "10");
    EXPECT_EQ(details->edtEntryStop->text(), "12.01");
    EXPECT_EQ(details->edtStopDate->text().toStdString(), DateToStr(Day(4)));
    EXPECT_EQ(details->cmbDirection->currentText(), "Long");
    EXPECT_TRUE(details->fraSymbol->isEnabled());
    Picture(details, "abc_point_details");
    details->edtCPrice->setText("1,1");
    Click(details, "btnOK");
    EXPECT_TRUE(details->isVisible());
    details->edtCPrice->setText("11.2");
    details->fraSymbol->SetSymbol("RIO", "ASX", 1, true);
    OnNextModal([&](QDialog* x) {
      auto* wz = qobject_cast<TfrmTradingPlanWizard*>(x);
      ASSERT_NE(wz, nullptr);
      wizardSymbol = wz->lblSymbol->text().toStdString();
      EXPECT_EQ(wz->edtCPrice->text(), "11.2");
      FinishWizard(wz);
    });
    Click(details, "btnOK");
  });
  TTradingPlanConversions::ConvertFormationWithDetails(Rec("BHP"), true, Day(0), 10, Day(2), 12, Day(4), Day(3), 11,
                                                       12.01, Day(4), 10.99, 1);
  EXPECT_EQ(messages, (std::vector<std::string>{"Please enter a Valid Price for Point C."}));
  EXPECT_EQ(wizardSymbol, "RIO");
  TTradingPlanList all;
  all.LoadAll();
  ASSERT_EQ(all.Count(), 1);
  // Stored for the symbol the user confirmed, with the stop dates of the reference date.
  EXPECT_EQ(all.Item(0)->Symbol.Symbol, "RIO");
  EXPECT_DOUBLE_EQ(all.Item(0)->CPrice, 11.2);
  EXPECT_EQ(all.Item(0)->EntryDate, Day(4));  // next weekday after Thursday
  // The window heard notification 160 and shows the plan.
  EXPECT_EQ(Open()->lvwPlans->topLevelItemCount(), 1);

  // Cancelling the details opens no wizard. The watch for one outlives the
  // test, so it keeps what it sees off the stack and counts only this call.
  auto wizard = std::make_shared<bool>(false);
  auto during = std::make_shared<bool>(true);
  OnNextModal([wizard, during](QDialog* d) {
    OnNextModal([wizard, during](QDialog*) { *wizard = *wizard || *during; });
    d->reject();
  });
  TTradingPlanConversions::ConvertFormationWithDetails(Rec("BHP"), false, Day(0), 12, Day(2), 10, Day(4), Day(3), 11,
                                                       10.99, Day(4), 12.01, 0);
  *during = false;
  EXPECT_FALSE(*wizard);
  all.LoadAll();
  EXPECT_EQ(all.Count(), 1);
}

}  // namespace
}  // namespace mivo::test
