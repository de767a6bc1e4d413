// The trading plan wizard as the formation conversion opens it: the formation
// and its pressure points, the stop dates, entries with their stop alert,
// exits with the net-quantity question, the summary, Finish and the close
// question; and the entry and liquidation plan dialogs it opens.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>

#include "chart/ChartWindow.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "chart/MIVOCharter.h"
#include "chart/forms/ChartControl.h"
#include "reports/AlertUnit.h"
#include "reports/TradingPlansUnit.h"
#include "reports/forms/TradingPlanDialogs.h"
#include "reports/forms/TradingPlanWizardForm.h"
#include "scanner/ChartScannerItems.h"
#include "scanner/ScannerInitialisationUnit.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

template <class T>
T* Find(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

std::string Text(QWidget* w, const char* name) {
  if (auto* e = w->findChild<QLineEdit*>(name)) return e->text().toStdString();
  if (auto* l = w->findChild<QLabel*>(name)) return l->text().toStdString();
  ADD_FAILURE() << name;
  return {};
}

void Click(QWidget* w, const char* name) { Find<QPushButton>(w, name)->click(); }

void Type(QWidget* w, const char* name, const char* text) { Find<QLineEdit>(w, name)->setText(text); }

TDateTime Day(int y, int m, int d) { return EncodeDate(y, m, d); }

std::vector<std::string> Texts(const DialogRecorder& r) {
  std::vector<std::string> out;
  for (const auto& s : r.shown) out.push_back(s.text);
  return out;
}

class TradingPlanWizard : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    if (!ScannerRegistry().FindItem("Chart", "Price")) RegisterScannerItems();
    std::map<int, double> closes;
    for (int i = 0; i < 10; ++i) closes[static_cast<int>(Day(2026, 3, 2)) + i] = 11 + i * 0.1;
    WriteSecurity(Location("Default"), "BHP", closes);
    ASSERT_NE(TPriceDatabases::DefaultDatabase(false), nullptr);
    SymbolsDatabase->AddExchange("ASX", "Australia", "Australian Securities Exchange");
    TSymbolsDatabaseCB::FreeExchanges();
    AddSymbolRow("BHP");
    // The first lookup scans the database behind its own wait window.
    ASSERT_NE(TPriceDatabases::DefaultDatabase(false)->FindSecurity(Rec("BHP"), kPeriodDaily), nullptr);
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->show();
    frame->AttachObserver(&windows);
    alertFile = TAlertList().FileName;
    std::filesystem::remove(alertFile);
    InstallTradingPlanServices();
  }
  void TearDown() override {
    SetTradingPlanPriceSource({});
    SetTradingPlanHomeCurrency({});
    frame->DetachObserver(&windows);
    frame.reset();
    PriceDataFixture::TearDown();
  }
  // Converts a formation A 10, B 12, C 11 of BHP, driving the wizard with Act.
  void Convert(bool isLong, std::function<void(TfrmTradingPlanWizard*)> act,
               TDateTime reference = EncodeDate(2026, 3, 5), TDateTime stop = EncodeDate(2026, 3, 6)) {
    bool ran = false;
    OnNextModal([&](QDialog* d) {
      auto* w = qobject_cast<TfrmTradingPlanWizard*>(d);
      ASSERT_NE(w, nullptr) << d->metaObject()->className() << " " << d->windowTitle().toStdString();
      ran = true;
      act(w);
      if (w->isVisible()) w->reject();
    });
    TTradingPlanConversions::ConvertFormation(Rec("BHP"), isLong, Day(2026, 3, 2), 10, Day(2026, 3, 3), 12,
                                              Day(2026, 3, 4), reference, isLong ? 11 : 11, isLong ? 10.5 : 11.5,
                                              stop, isLong ? 9.9 : 12.1);
    EXPECT_TRUE(ran);
  }
  // Adds an entry through the dialog; Check sees the dialog before OK.
  void AddEntry(TfrmTradingPlanWizard* w, const char* price, const char* qty, const char* stop,
                std::function<void(TfrmEntryPlanDetails*)> check = {}) {
    OnNextModal([=](QDialog* d) {
      auto* e = qobject_cast<TfrmEntryPlanDetails*>(d);
      ASSERT_NE(e, nullptr);
      if (check) check(e);
      Type(e, "edtPrice", price);
      Type(e, "edtQuantity", qty);
      Type(e, "edtBrokerage", "10");
      Type(e, "edtStop", stop);
      Click(e, "btnOK");
    });
    Click(w, "btnAddEntry");
  }
  void AddExit(TfrmTradingPlanWizard* w, const char* price, const char* qty) {
    OnNextModal([=](QDialog* d) {
      ASSERT_NE(qobject_cast<TfrmLiquidationPlanDetails*>(d), nullptr);
      Type(d, "edtPrice", price);
      Type(d, "edtQuantity", qty);
      Type(d, "edtBrokerage", "5");
      Click(d, "btnOK");
    });
    Click(w, "btnAddExit");
  }
  void Picture(QWidget* w, const std::string& name) {
    const auto file = dir.Path() / name;
    ASSERT_TRUE(w->grab().save(QString::fromStdString(file.string())));
    KeepPicture(file, name);
  }
  bool Notified(int code) const {
    for (const auto& c : windows.calls)
      if (c.kind == code) return true;
    return false;
  }
  std::unique_ptr<TfrmMain> frame;
  RecordingObserver windows;
  std::string alertFile;
};

TEST_F(TradingPlanWizard, TheFormationGivesItsRangeEstimatedCAndPressurePoints) {
  struct Case {
    bool isLong;
    const char* estimatedC;
    std::vector<std::string> points;
  } cases[] = {
      {true, "11", {"11.5", "11.666", "12", "12.332", "12.5", "13", "13.666", "14"}},
      {false, "9", {"10.5", "10.334", "10", "9.668", "9.5", "9", "8.334", "8"}},
  };
  const char* names[] = {"edtEnterBy",  "edtConfirmation", "edtDangerZone",    "edtTakesOut",
                         "edtSafeExit", "edtLiquidate",    "edtGannExpansion", "edtMajorMilestone"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.isLong ? "long" : "short");
    DialogRecorder dialogs;
    Convert(c.isLong, [&](TfrmTradingPlanWizard* w) {
      EXPECT_EQ(Text(w, "edtRefRange"), "2");
      EXPECT_EQ(Text(w, "edtEstimatedC"), c.estimatedC);
      for (int i = 0; i < 8; ++i) EXPECT_EQ(Text(w, names[i]), c.points[static_cast<std::size_t>(i)]) << names[i];
      EXPECT_EQ(Text(w, "lblType"), c.isLong ? "Long" : "Short");
      // Nothing is valued before the first recomputation.
      for (const char* n : {"lblEntriesQty", "lblEntriesAvg", "lblPrice", "lblPoints", "lblProfitLoss",
                            "lblBrokerage", "lblNetResult"})
        EXPECT_EQ(Text(w, n), "N/A") << n;
      EXPECT_FALSE(w->Modified());
    });
    // Closed straight away: no question, nothing stored.
    EXPECT_TRUE(dialogs.shown.empty());
    TTradingPlanList all;
    all.LoadAll();
    EXPECT_EQ(all.Count(), 0);
  }
}

TEST_F(TradingPlanWizard, StopDatesAreTheNextWeekdayAndTheSecondReferenceWins) {
  struct Case {
    TDateTime from, expected;
  } cases[] = {
      {Day(2026, 3, 5), Day(2026, 3, 6)},  // Thursday: Friday
      {Day(2026, 3, 6), Day(2026, 3, 9)},  // Friday: Monday
      {Day(2026, 3, 7), Day(2026, 3, 9)},  // Saturday: Monday
      {Day(2026, 3, 8), Day(2026, 3, 9)},  // Sunday: Monday
  };
  for (const Case& c : cases) EXPECT_EQ(NextWeekday(c.from), c.expected) << DateToStr(c.from);
  DialogRecorder dialogs;
  // Reference date Thursday, stop date Friday: the stops are the Monday after.
  Convert(true, [&](TfrmTradingPlanWizard* w) {
    EXPECT_EQ(Text(w, "edtEntryStopDate"), DateToStr(Day(2026, 3, 9)));
    EXPECT_EQ(Text(w, "edtExitStopDate"), DateToStr(Day(2026, 3, 9)));
    EXPECT_EQ(Text(w, "edtEntryStop"), "10.5");
    EXPECT_EQ(Text(w, "edtExitStop"), "9.9");
  });
}

TEST_F(TradingPlanWizard, PagesFollowTheButtonsWithTheirTexts) {
  DialogRecorder dialogs;
  Convert(true, [&](TfrmTradingPlanWizard* w) {
    struct Page {
      const char* title;
      const char* description;
      int help;
    } pages[] = {
        {"Please enter your ABC Trade Plan Details.", "", 4300},
        {"Please enter your Entry Plan Details.", "", 4350},
        {"Set Pre-Trade Performance Diary.", "Please rate your condition before entering the trade.", 4365},
        {"Please enter your Liquidation Plan Details.", "", 4355},
        {"Set Post-Trade Performance Diary.", "Please rate your results after concluding the trade", 4370},
        {"Trading Plan Summary.", "", 4375},
    };
    auto* stack = Find<QStackedWidget>(w, "pgcPages");
    auto* next = Find<QPushButton>(w, "btnNext");
    auto* previous = Find<QPushButton>(w, "btnPrevious");
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(stack->currentIndex(), i);
      EXPECT_EQ(Text(w, "lblTitle"), pages[i].title);
      EXPECT_EQ(Text(w, "lblDescription"), pages[i].description);
      EXPECT_EQ(w->property("HelpContext").toInt(), pages[i].help);
      EXPECT_EQ(previous->isEnabled(), i != 0);
      EXPECT_EQ(next->text(), i == 5 ? "&Finish" : "&Next");
      Picture(w, "trading-plan-wizard-page" + std::to_string(i) + ".png");
      if (i < 5) next->click();
    }
    previous->click();
    EXPECT_EQ(stack->currentIndex(), 4);
    for (int i = 0; i < 6; ++i) previous->click();
    EXPECT_EQ(stack->currentIndex(), 0);
  });
}

TEST_F(TradingPlanWizard, EntriesAskForAStopAlertThatIsSavedOnlyOnFinish) {
  DialogRecorder dialogs;
  Convert(true, [&](TfrmTradingPlanWizard* w) {
    Click(w, "btnNext");
    dialogs.Answer(mrNo);  // no alert for the first entry
    AddEntry(w, "10.8", "100", "10.5",
             [](TfrmEntryPlanDetails* e) { EXPECT_EQ(e->cmbType->currentText(), "Initial Entry"); });
    EXPECT_EQ(w->Alerts().Count(), 0);
    dialogs.Answer(mrYes);
    AddEntry(w, "11", "50", "10.6",
             [](TfrmEntryPlanDetails* e) { EXPECT_EQ(e->cmbType->currentText(), "Additional Contracts"); });
    ASSERT_EQ(w->Alerts().Count(), 1);
    EXPECT_TRUE(w->Modified());
    auto* rows = Find<QTreeWidget>(w, "lvwEntries");
    ASSERT_EQ(rows->topLevelItemCount(), 2);
    QStringList second;
    for (int c = 0; c < 8; ++c) second << rows->topLevelItem(1)->text(c);
    EXPECT_EQ(second, (QStringList{"Additional Contracts", QString::fromStdString(DateToStr(Today())), "11", "50",
                                   "$ 10", "10.6", "0.4", ""}));
    EXPECT_EQ(Texts(dialogs), (std::vector<std::string>{"Do you wish to Add an Alert for when your Stop is hit?",
                                                         "Do you wish to Add an Alert for when your Stop is hit?"}));
    // Nothing reaches the alert file before Finish.
    EXPECT_FALSE(std::filesystem::exists(alertFile));
    EXPECT_FALSE(Notified(92));
    for (int i = 0; i < 4; ++i) Click(w, "btnNext");
    EXPECT_EQ(Text(w, "lblEntriesQty"), "150");
    EXPECT_EQ(Text(w, "lblEntriesAvg"), "10.8667");
    Click(w, "btnNext");  // Finish
    EXPECT_FALSE(w->isVisible());
  });
  EXPECT_TRUE(Notified(92));
  EXPECT_TRUE(Notified(160));
  TAlertList saved;
  saved.LoadFromFile();
  ASSERT_EQ(saved.Count(), 1);
  EXPECT_EQ(saved.GetItem(0)->Symbol.Symbol, "BHP");
  auto* item = dynamic_cast<TChartScannerPriceField*>(saved.GetItem(0)->ScannerItem.get());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Series1Type, istDataField);
  EXPECT_EQ(item->Series1, 2);  // Low
  EXPECT_EQ(item->Operator, ioIsLessThanOrEqualTo);
  EXPECT_EQ(item->Series2Type, istValue);
  EXPECT_DOUBLE_EQ(item->Value, 10.6);
  TTradingPlanList all;
  all.LoadAll();
  ASSERT_EQ(all.Count(), 1);
  const TTradingPlan& p = *all.Item(0);
  EXPECT_EQ(p.Direction, "Long");
  EXPECT_EQ(p.Symbol.Symbol, "BHP");
  EXPECT_DOUBLE_EQ(p.CPrice, 11);
  EXPECT_EQ(p.EntryDate, Day(2026, 3, 9));
  ASSERT_EQ(p.EntryPlans.Count(), 2);
  EXPECT_EQ(p.EntryPlans.Item(1)->EntryType, 1);
  EXPECT_NEAR(p.EntryPlans.Item(1)->Risked, 0.4, 1e-9);
}

TEST_F(TradingPlanWizard, AShortPlansStopAlertWatchesTheHigh) {
  DialogRecorder dialogs;
  Convert(false, [&](TfrmTradingPlanWizard* w) {
    dialogs.Answer(mrYes);
    AddEntry(w, "11.4", "10", "12.1");
    ASSERT_EQ(w->Alerts().Count(), 1);
    auto* item = dynamic_cast<TChartScannerPriceField*>(w->Alerts().GetItem(0)->ScannerItem.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Series1, 1);  // High
    EXPECT_EQ(item->Operator, ioIsGreaterThanOrEqualTo);
    EXPECT_DOUBLE_EQ(item->Value, 12.1);
    // Cancelled without saving: the alert is discarded.
    dialogs.Answer(mrNo);
    Click(w, "btnCancel");
    EXPECT_FALSE(w->isVisible());
  });
  EXPECT_FALSE(std::filesystem::exists(alertFile));
  EXPECT_FALSE(Notified(92));
  EXPECT_FALSE(Notified(160));
}

TEST_F(TradingPlanWizard, TheNetQuantityQuestionComesAfterTheSecondOfTwoExits) {
  DialogRecorder dialogs;
  Convert(true, [&](TfrmTradingPlanWizard* w) {
    Type(w, "edtPointSize", "1");
    Type(w, "edtPointValue", "1");
    dialogs.Answer(mrNo);
    AddEntry(w, "10.8", "100", "10.5");
    dialogs.shown.clear();
    AddExit(w, "12", "50");
    EXPECT_TRUE(dialogs.shown.empty());
    dialogs.Answer(mrYes);
    AddExit(w, "12.5", "50");
    EXPECT_EQ(Texts(dialogs), (std::vector<std::string>{"Your net quantity is now zero. Is this Trade complete?"}));
    EXPECT_EQ(Find<QComboBox>(w, "cmbStatus")->currentText(), "Completed");
    auto* exits = Find<QTreeWidget>(w, "lvwExits");
    ASSERT_EQ(exits->topLevelItemCount(), 2);
    EXPECT_EQ(exits->topLevelItem(1)->text(0), "Exit");
    EXPECT_EQ(exits->topLevelItem(1)->text(4), "$ 5");
    EXPECT_EQ(Text(w, "lblExitsAvg"), "12.25");
    // Exits 600 + 625 against 1,080 in: 145 in points of 1, brokerage 20.
    EXPECT_EQ(Text(w, "lblPoints"), "145");
    EXPECT_EQ(Text(w, "lblBrokerage"), "$ 20.00");
    EXPECT_EQ(Text(w, "lblNetResult"), "$ 125.00");
    // Deleting an exit asks for confirmation, and no net-quantity question.
    exits->setCurrentItem(exits->topLevelItem(0));
    dialogs.shown.clear();
    dialogs.Answer(mrYes);
    Click(w, "btnDeleteExit");
    EXPECT_EQ(Texts(dialogs),
              (std::vector<std::string>{"Are you sure you wish to delete the selected Liquidation Plan?"}));
    EXPECT_EQ(exits->topLevelItemCount(), 1);
    dialogs.Answer(mrNo);
  });
}

TEST_F(TradingPlanWizard, EmptyListsAndZeroValuesSayWhatTheyLack) {
  DialogRecorder dialogs;
  Convert(true, [&](TfrmTradingPlanWizard* w) {
    for (const char* b : {"btnEditEntry", "btnDeleteEntry", "btnEditExit", "btnDeleteExit"}) Click(w, b);
    EXPECT_EQ(Texts(dialogs), (std::vector<std::string>{"There are no Entry Plans to Edit.",
                                                         "There are no Entry Plans to Delete.",
                                                         "There are no Liquidation Plans to Edit.",
                                                         "There are no Liquidation Plans to Delete."}));
    dialogs.shown.clear();
    dialogs.Answer(mrNo);
    AddEntry(w, "0", "100", "0");
    EXPECT_EQ(Text(w, "lblEntriesAvg"), "0");
    dialogs.shown.clear();
    Type(w, "edtPointSize", "x");
    Click(w, "btnRecalculate");
    Type(w, "edtPointSize", "1");
    Type(w, "edtPointValue", "");
    Click(w, "btnRecalculate");
    EXPECT_EQ(Texts(dialogs), (std::vector<std::string>{"Please enter a Valid Point Size.",
                                                         "Please enter a Valid Point Value."}));
    dialogs.Answer(mrNo);
  });
}

TEST_F(TradingPlanWizard, ClosingWithChangesAsksYesNoOrCancel) {
  const std::string question = "You have made modications to this Trading Plan. Do you wish to save them?";
  struct Case {
    int answer;
    bool stored;
  } cases[] = {{mrYes, true}, {mrNo, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    DialogRecorder dialogs;
    Convert(true, [&](TfrmTradingPlanWizard* w) {
      Find<QPlainTextEdit>(w, "memNotes")->setPlainText("followed the plan");
      dialogs.Answer(mrCancel);
      Click(w, "btnCancel");
      EXPECT_TRUE(w->isVisible());  // Cancel keeps it open
      dialogs.Answer(c.answer);
      Click(w, "btnCancel");
      EXPECT_FALSE(w->isVisible());
      ASSERT_EQ(dialogs.shown.size(), 2u);
      EXPECT_EQ(dialogs.shown[0].text, question);
      EXPECT_EQ(dialogs.shown[0].buttons, (TMsgDlgButtons{mbYes, mbNo, mbCancel}));
    });
    TTradingPlanList all;
    all.LoadAll();
    EXPECT_EQ(all.Count(), c.stored ? 1 : 0);
    if (c.stored) {
      EXPECT_EQ(all.Item(0)->Notes, "followed the plan");
      all.Item(0)->Delete();
    }
  }
}

TEST_F(TradingPlanWizard, ExitTriggerItemsMapToCodesBothWays) {
  const std::pair<const char*, int> table[] = {
      {"Entry price after 50% touched", 2}, {"Progressive stop triggered", 3},
      {"100% reached = Point D", 4},        {"50 % Safe Exit Target Reached", 6},
      {"75% Safe Exit Target Reached", 7},  {"Stop Loss Triggered at Point C+/- 1", 8},
      {"Other", 5}};
  TfrmTradingPlanWizard w;
  auto* box = Find<QComboBox>(&w, "cmbExitTrigger");
  ASSERT_EQ(box->count(), 7);
  EXPECT_EQ(box->currentIndex(), -1);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(table[i].first);
    EXPECT_EQ(box->itemText(i), table[i].first);
    EXPECT_EQ(ExitTriggerCode(i), table[i].second);
    w.SetExitTrigger(table[i].second);
    EXPECT_EQ(box->currentIndex(), i);
  }
  EXPECT_EQ(ExitTriggerCode(-1), 0);
  w.SetExitTrigger(1);  // no item: the selection stays
  EXPECT_EQ(box->currentIndex(), 6);
  w.SetExitTrigger(0);
  EXPECT_EQ(box->currentIndex(), -1);
}

// ---- The entry and liquidation plan dialogs, opened from the wizard.

TEST_F(TradingPlanWizard, TheEntryDialogChecksItsFieldsInOrderAndShowsRisked) {
  DialogRecorder dialogs;
  Convert(true, [&](TfrmTradingPlanWizard* w) {
    OnNextModal([&](QDialog* d) {
      EXPECT_EQ(d->windowTitle(), "Entry Plan Details");
      EXPECT_EQ(Text(d, "edtPointCPrice"), "11");
      EXPECT_EQ(Text(d, "edtEntryStopPrice"), "10.5");
      EXPECT_EQ(Text(d, "edtExitStopDate"), FormatDateTime("dddddd", Day(2026, 3, 9)));
      Type(d, "edtPrice", "2.50");
      Type(d, "edtStop", "2.35");
      EXPECT_EQ(Text(d, "edtRisked"), "0.15");
      Type(d, "edtStop", "2.65");
      EXPECT_EQ(Text(d, "edtRisked"), "0.15");
      struct Step {
        const char *field, *text, *message;
      } steps[] = {
          {"edtPrice", "2,50", "Please enter a Valid Price."},
          {"edtPrice", "-2.5", "Please enter a Valid Quantity."},
          {"edtQuantity", "100", "Please enter a Valid Brokerage Cost."},
          {"edtBrokerage", "9.95", "Please enter a Valid Stop."},
      };
      Type(d, "edtStop", "");
      for (const Step& s : steps) {
        Type(d, s.field, s.text);
        dialogs.shown.clear();
        Click(d, "btnOK");
        ASSERT_EQ(Texts(dialogs), (std::vector<std::string>{s.message})) << s.field << " " << s.text;
        EXPECT_TRUE(d->isVisible());
      }
      Type(d, "edtStop", "-2.8");
      Picture(d, "entry-plan-details.png");
      dialogs.shown.clear();
      dialogs.Answer(mrNo);
      Click(d, "btnOK");
      EXPECT_FALSE(d->isVisible());
    });
    Click(w, "btnAddEntry");
    ASSERT_EQ(w->EntryPlans.Count(), 1);
    EXPECT_DOUBLE_EQ(w->EntryPlans.Item(0)->Price, -2.5);
    EXPECT_NEAR(w->EntryPlans.Item(0)->Risked, 0.3, 1e-9);
    dialogs.Answer(mrNo);
  });
}

TEST_F(TradingPlanWizard, TheLiquidationDialogChecksItsFieldsAndBuildsItsChartOnce) {
  EXPECT_EQ(ScaledHeight(265, 96), 265);
  EXPECT_EQ(ScaledHeight(461, 96), 461);
  EXPECT_EQ(ScaledHeight(265, 144), 398);
  EXPECT_EQ(ScaledHeight(461, 144), 692);
  DialogRecorder dialogs;
  Convert(true, [&](TfrmTradingPlanWizard* w) {
    OnNextModal([&](QDialog* d) {
      auto* l = qobject_cast<TfrmLiquidationPlanDetails*>(d);
      ASSERT_NE(l, nullptr);
      EXPECT_EQ(d->windowTitle(), "Liquidation Plan Details");
      for (int dpi : {96, 144}) {
        l->SetPixelsPerInch(dpi);
        EXPECT_EQ(d->height(), ScaledHeight(265, dpi));
      }
      l->SetPixelsPerInch(96);
      auto* chart = Find<QPushButton>(d, "btnChart");
      EXPECT_EQ(chart->text(), "Chart >>");
      chart->click();
      EXPECT_EQ(chart->text(), "Chart <<");
      EXPECT_EQ(d->height(), 461);
      EXPECT_TRUE(Find<QWidget>(d, "lvwDataWindow")->isVisible());
      Picture(d, "liquidation-plan-details-chart.png");
      chart->click();
      EXPECT_EQ(d->height(), 265);
      EXPECT_FALSE(Find<QWidget>(d, "pnlChart")->isVisible());
      chart->click();
      EXPECT_EQ(l->ChartBuildCount(), 1);
      EXPECT_EQ(l->chtPrices->Chart().GetChartWindows().GetWindow(0)->SeriesCount(), 1);
      chart->click();
      struct Step {
        const char *field, *text, *message;
      } steps[] = {
          {"edtPrice", "1,5", "Please enter a Valid Price."},
          {"edtPrice", "12", "Please enter a Valid Quantity."},
          {"edtQuantity", "100", "Please enter a Valid Brokerage Cost."},
      };
      for (const Step& s : steps) {
        Type(d, s.field, s.text);
        dialogs.shown.clear();
        Click(d, "btnOK");
        ASSERT_EQ(Texts(dialogs), (std::vector<std::string>{s.message})) << s.field;
      }
      Type(d, "edtBrokerage", "9.95");
      Find<QPlainTextEdit>(d, "memReasons")->setPlainText("target reached");
      Picture(d, "liquidation-plan-details.png");
      Click(d, "btnOK");
    });
    Click(w, "btnAddExit");
    ASSERT_EQ(w->LiquidationPlans.Count(), 1);
    EXPECT_EQ(w->LiquidationPlans.Item(0)->Reasons, "target reached");
    EXPECT_DOUBLE_EQ(w->LiquidationPlans.Item(0)->Brokerage, 9.95);
    dialogs.Answer(mrNo);
  });
}

}  // namespace
}  // namespace mivo::test
