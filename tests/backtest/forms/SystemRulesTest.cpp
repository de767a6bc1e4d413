// Rules of a trading system built the way a user builds them: a new system
// from the frame's command, each rule edited in the criteria window opened by
// the row's "Edit", with real indicator and signal criteria, and the
// back-test of MSFT over the last year compared with the same rules counted
// by hand over the fixture's prices.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>

#include <cmath>

#include "backtest/SystemStops.h"
#include "base/DateTime.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "indicators/IndicatorRegistration.h"
#include "indicators/MIVOIndicator.h"
#include "scanner/IndicatorScannerItems.h"
#include "scanner/forms/ScannerParameterForms.h"
#include "tests/backtest/forms/BacktestFormsFixture.h"

namespace mivo::test {
namespace {

const TDateTime kToday = EncodeDate(2026, 12, 30);  // a Wednesday
const TDateTime kFirstBar = EncodeDate(2024, 7, 1);

// Daily closes of MSFT: two waves of different lengths over a slow rise, so
// that averages of different periods and the MACD cross at different days.
double CloseOf(int n) { return 100 + 0.02 * n + 12 * std::sin(n / 11.0) + 5 * std::sin(n / 3.3 + 1); }

class SystemRulesTest : public BacktestFormsFixture {
protected:
  static void SetUpTestSuite() {
    BacktestFormsFixture::SetUpTestSuite();
    RegisterIndicators();
    RegisterIndicatorScannerItems();
  }

  void SetUp() override {
    SetTestClock(kToday);
    BacktestFormsFixture::SetUp();
    std::map<int, double> closes;
    int n = 0;
    for (TDateTime d = kFirstBar; d < kToday; d += 1) {
      const int w = DayOfWeek(d);
      if (w == 1 || w == 7) continue;
      closes[static_cast<int>(d)] = CloseOf(n++);
      days.push_back(d);
    }
    for (const auto& [day, close] : closes) prices.push_back(close);
    WriteSecurity(Location("Default"), "MSFT", closes, "NASD");
    AddSymbolRow("MSFT", "NASD", "Microsoft Corporation");
  }
  void TearDown() override {
    BacktestFormsFixture::TearDown();
    SetTestClock(0);
  }

  // The test's range: the year before today, as a new system shows it.
  static TDateTime StartDay() { return kToday - 365; }

  // The entry days of a long-only system over the test's range: an entry on a
  // day its rule holds while no trade is open, the trade left on a day the
  // exit rule holds.
  std::vector<TDateTime> HandCount(const std::function<bool(int)>& entry, const std::function<bool(int)>& exit) const {
    std::vector<TDateTime> entries;
    bool open = false;
    for (int i = 0; i < static_cast<int>(days.size()); ++i) {
      if (days[i] < StartDay()) continue;
      if (open && exit(i)) open = false;
      if (!open && entry(i)) {
        open = true;
        entries.push_back(days[i]);
      }
    }
    return entries;
  }
  double Average(int at, int periods) const {
    double sum = 0;
    for (int k = at - periods + 1; k <= at; ++k) sum += prices[static_cast<std::size_t>(k)];
    return sum / periods;
  }
  // The MACD histogram (graph less line) of 12, 26 and 9 periods, the
  // averages seeded with 0 at the first bar.
  std::vector<double> Histogram() const {
    std::vector<double> h;
    double S = 0, L = 0, G = 0;
    for (double c : prices) {
      S = (1 - 2.0 / 13) * S + 2.0 / 13 * c;
      L = (1 - 2.0 / 27) * L + 2.0 / 27 * c;
      const double d = S - L;
      G = d * 2.0 / 10 + (1 - 2.0 / 10) * G;
      h.push_back(d - G);
    }
    return h;
  }

  TfrmSystemBuilder* NewSystem() {
    frame->Commands()->Execute("mitmSystemBuilderNew");
    QApplication::processEvents();
    return Last<TfrmSystemBuilder>();
  }
  static void Type(QLineEdit* e, const char* text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
  }
  // MSFT, the opening balance and the share of it each trade takes.
  static void Settings(TfrmSystemBuilder* w, const char* balance, const char* percentage) {
    w->cbxMarketToTest->setCurrentIndex(w->cbxMarketToTest->findText("Individual Symbol"));
    Type(w->frmSymbolLookup->findChild<QLineEdit*>("edSymbol"), "MSFT");
    Type(w->edtOpeningBalance, balance);
    Type(w->edtSharePercentage, percentage);
  }
  // The row's criteria window, opened by its "Edit".
  TfrmScannerServerSide* EditRule(TfrmSystemBuilder* w, TfrmSystemBuilder::TPart part) {
    w->Rows[part].Edit->click();
    QApplication::processEvents();
    TfrmScannerServerSide* s = Last<TfrmScannerServerSide>();
    EXPECT_TRUE(s && s->CriteriaOnly);
    return s;
  }
  static void Add(TfrmScannerServerSide* s, const char* category, const char* item) {
    for (int i = 0; i < s->tvAvailable->topLevelItemCount(); ++i) {
      QTreeWidgetItem* c = s->tvAvailable->topLevelItem(i);
      if (c->text(0) != category) continue;
      for (int k = 0; k < c->childCount(); ++k)
        if (c->child(k)->text(0) == item) {
          s->tvAvailable->setCurrentItem(c->child(k));
          s->btnAdd->click();
          return;
        }
    }
    ADD_FAILURE() << category << "/" << item << " is not offered";
  }
  // "Close" compared with the simple average of the periods typed, through
  // the embedded form; the period is typed last and the field not left.
  static void CloseAgainstAverage(TfrmScannerServerSide* s, const char* op, const char* periods) {
    Add(s, "Indicators", "Mov Avg - Simple");
    auto* form = s->findChild<TfrmSearchCriteriaParametersEmbedded*>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    TComparisonControls* c = form->Controls();
    c->cboSeries1->setCurrentIndex(c->cboSeries1->findText("Close"));
    c->cboOperator->setCurrentIndex(c->cboOperator->findText(op));
    c->cboSeries2->setCurrentIndex(c->cboSeries2->findText("MA 1"));
    auto* edit = form->findChild<QLineEdit*>("edtParameter1");
    ASSERT_NE(edit, nullptr);
    Type(edit, periods);
  }
  // The signal of the MACD ticked in the embedded signal form.
  static void MacdSignal(TfrmScannerServerSide* s, const char* signal) {
    Add(s, "Signals", "MACD");
    auto* form = s->findChild<TfrmSignalParametersEmbedded*>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    for (QCheckBox* box : form->findChildren<QCheckBox*>())
      if (box->isVisible() && box->text() == signal) {
        box->click();
        return;
      }
    ADD_FAILURE() << signal << " is not offered";
  }
  static int PeriodsOf(const TScannerCriteriaItemList& list) {
    const auto* item = list.Count() ? dynamic_cast<const TIndicatorScannerItem*>(list.GetItem(0)) : nullptr;
    if (!item || !item->Indicator) return -1;
    const TIndicatorParameter* p = item->Indicator->Parameters.Find("Periods1");
    return p ? static_cast<int>(p->Value) : -1;
  }
  static std::vector<TDateTime> EntryDays(const TSystemTest& test) {
    std::vector<TDateTime> entries;
    for (int i = 0; i < test.AllTrades.Count(); ++i)
      entries.push_back(std::trunc(test.AllTrades.GetItem(i)->EntryData.TradeDate));
    return entries;
  }
  static std::string Dates(const std::vector<TDateTime>& list) {
    std::string text;
    for (TDateTime d : list) text += FormatDateTime("yyyy-mm-dd", d) + " ";
    return text;
  }
  // Start, saving the new system under the name given.
  void StartAndSaveAs(TfrmSystemBuilder* w, const std::string& path, DialogRecorder& dialogs) {
    dialogs.Answer(mrYes);
    files.Answer({path});
    w->actStart->trigger();
    WaitForRunEnd(w);
  }

  std::vector<TDateTime> days;
  std::vector<double> prices;
};

// A period typed into the criteria window reaches the builder, the saved
// system and the run; the system opened again shows it and runs with it.
TEST_F(SystemRulesTest, ATypedPeriodReachesTheSystemItsFileAndItsRun) {
  const std::vector<TDateTime> fifty =
      HandCount([&](int i) { return prices[i] > Average(i, 50); }, [&](int i) { return prices[i] < Average(i, 50); });
  const std::vector<TDateTime> five =
      HandCount([&](int i) { return prices[i] > Average(i, 5); }, [&](int i) { return prices[i] < Average(i, 5); });
  ASSERT_GE(fifty.size(), 2u);
  ASSERT_NE(fifty.size(), five.size());  // the fixture tells the two periods apart

  DialogRecorder dialogs;
  TfrmSystemBuilder* w = NewSystem();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->deStartDate->date(), QDate(2025, 12, 30));
  EXPECT_EQ(StartDay(), EncodeDate(2025, 12, 30));
  Settings(w, "10000", "10");
  for (auto [part, op] : {std::pair{TfrmSystemBuilder::ptLongEntry, "Is Greater Than"},
                          std::pair{TfrmSystemBuilder::ptLongExit, "Is Less Than"}}) {
    TfrmScannerServerSide* s = EditRule(w, part);
    ASSERT_NE(s, nullptr);
    CloseAgainstAverage(s, op, "50");
    s->actSave->trigger();
    EXPECT_FALSE(s->Modified);
    s->CloseWindow();
    QApplication::processEvents();
  }
  EXPECT_EQ(PeriodsOf(w->System->LongEntryCriteria.ScanItems), 50);
  EXPECT_EQ(PeriodsOf(w->System->LongExitCriteria.ScanItems), 50);

  const std::string path = File("Fifty.tds");
  StartAndSaveAs(w, path, dialogs);
  {
    TTradingSystem saved;
    saved.LoadFromFile(path);
    EXPECT_EQ(PeriodsOf(saved.LongEntryCriteria.ScanItems), 50);
    EXPECT_EQ(PeriodsOf(saved.LongExitCriteria.ScanItems), 50);
  }
  EXPECT_EQ(Dates(EntryDays(*w->Test)), Dates(fifty));

  // Opened again: the rule window shows 50, and the run takes it.
  w->parentWidget()->close();
  QApplication::processEvents();
  w = OpenBuilder(path);
  ASSERT_NE(w, nullptr);
  TfrmScannerServerSide* s = EditRule(w, TfrmSystemBuilder::ptLongEntry);
  ASSERT_NE(s, nullptr);
  s->tvSelected->setCurrentItem(s->tvSelected->topLevelItem(0));
  auto* form = s->findChild<TfrmSearchCriteriaParametersEmbedded*>();
  ASSERT_NE(form, nullptr);
  auto* edit = form->findChild<QLineEdit*>("edtParameter1");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "50");
  s->CloseWindow();
  QApplication::processEvents();
  dialogs.Answer(mrYes);  // over the trades of the first run
  w->actStart->trigger();
  WaitForRunEnd(w);
  EXPECT_EQ(Dates(EntryDays(*w->Test)), Dates(fifty));
}

// The MACD cross system of a new user: long on "MACD Bullish Cross", out on
// "MACD Bearish Cross", all of a 10000 balance in each trade. Its trades
// start on the days the MACD graph crosses above its line.
TEST_F(SystemRulesTest, TheMacdCrossSystemTradesOnTheCrossDays) {
  const std::vector<double> h = Histogram();
  const std::vector<TDateTime> crosses = HandCount([&](int i) { return i > 0 && h[i - 1] < 0 && h[i] > 0; },
                                                   [&](int i) { return i > 0 && h[i - 1] > 0 && h[i] < 0; });
  ASSERT_GE(crosses.size(), 3u);

  DialogRecorder dialogs;
  TfrmSystemBuilder* w = NewSystem();
  ASSERT_NE(w, nullptr);
  Settings(w, "10000", "100");
  for (auto [part, signal] : {std::pair{TfrmSystemBuilder::ptLongEntry, "MACD Bullish Cross"},
                              std::pair{TfrmSystemBuilder::ptLongExit, "MACD Bearish Cross"}}) {
    TfrmScannerServerSide* s = EditRule(w, part);
    ASSERT_NE(s, nullptr);
    MacdSignal(s, signal);
    s->actSave->trigger();
    s->CloseWindow();
    QApplication::processEvents();
  }
  StartAndSaveAs(w, File("Macd.tds"), dialogs);
  EXPECT_EQ(Dates(EntryDays(*w->Test)), Dates(crosses));
  for (int i = 0; i < w->Test->AllTrades.Count(); ++i) EXPECT_GT(w->Test->AllTrades.GetItem(i)->SharesBought, 0);
  w->pgSystem->setCurrentWidget(w->tsTradeListing);
  w->parentWidget()->resize(1150, 600);
  QApplication::processEvents();
  const fs::path picture = dir.Path() / "system-macd-trades.png";
  w->grab().save(QString::fromStdString(picture.string()));
  KeepPicture(picture, "system-macd-trades.png");
}

// A rule or a stop strategy edited and left for another window goes back to
// the system, as on Save; a criterion that holds on no day, or a new system
// not saved, stops Start with a message instead of a run without trades.
TEST_F(SystemRulesTest, RulesGoBackOnAWindowSwitchAndRulesThatCannotRunSayWhy) {
  DialogRecorder dialogs;
  TfrmSystemBuilder* w = NewSystem();
  ASSERT_NE(w, nullptr);
  Settings(w, "10000", "100");
  auto* area = frame->findChild<QMdiArea*>();
  ASSERT_NE(area, nullptr);
  auto* builder = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  ASSERT_NE(builder, nullptr);
  frame->activateWindow();

  TfrmScannerServerSide* s = EditRule(w, TfrmSystemBuilder::ptLongEntry);
  ASSERT_NE(s, nullptr);
  area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(s->parentWidget()));
  Add(s, "Signals", "MACD");  // no signal ticked
  ASSERT_TRUE(s->Modified);
  EXPECT_EQ(w->System->LongEntryCriteria.ScanItems.Count(), 0);
  area->setActiveSubWindow(builder);
  QApplication::processEvents();
  EXPECT_EQ(w->System->LongEntryCriteria.ScanItems.Count(), 1);
  EXPECT_FALSE(s->Modified);

  w->Rows[TfrmSystemBuilder::ptLongStops].Edit->click();
  QApplication::processEvents();
  TfrmSystemStop* stops = Last<TfrmSystemStop>();
  ASSERT_NE(stops, nullptr);
  area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(stops->parentWidget()));
  for (int c = 0; c < stops->tvAvailable->topLevelItemCount(); ++c)
    for (int k = 0; k < stops->tvAvailable->topLevelItem(c)->childCount(); ++k)
      if (stops->tvAvailable->topLevelItem(c)->child(k)->text(0) == "Time Stop")
        stops->tvAvailable->setCurrentItem(stops->tvAvailable->topLevelItem(c)->child(k));
  stops->btnAdd->click();
  ASSERT_TRUE(stops->Modified);
  area->setActiveSubWindow(builder);
  QApplication::processEvents();
  ASSERT_EQ(w->System->LongStops.Count(), 1);
  EXPECT_EQ(w->System->LongStops.GetItem(0)->StopType, stTimeStop);

  // The MACD without a signal would hold on no day, saved or not.
  dialogs.shown.clear();
  dialogs.Answer(mrNo);
  w->actStart->trigger();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].text, "Save changes to Untitled 1.tds?");
  EXPECT_EQ(dialogs.shown[1].text, "Please select at least one signal from the MACD");
  EXPECT_FALSE(w->Running());
  EXPECT_EQ(w->pgSystem->currentWidget(), w->tsSystemCriteria);
  dialogs.shown.clear();
  dialogs.Answer(mrYes);
  files.Answer({File("Unusable.tds")});
  w->actStart->trigger();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].text, "Please select at least one signal from the MACD");
  EXPECT_FALSE(w->Running());

  // Usable rules on a new system left unsaved: there is no file for the run to read.
  TfrmSystemBuilder* fresh = NewSystem();
  ASSERT_NE(fresh, nullptr);
  Settings(fresh, "10000", "100");
  for (auto [part, signal] : {std::pair{TfrmSystemBuilder::ptLongEntry, "MACD Bullish Cross"},
                              std::pair{TfrmSystemBuilder::ptLongExit, "MACD Bearish Cross"}}) {
    TfrmScannerServerSide* rule = EditRule(fresh, part);
    ASSERT_NE(rule, nullptr);
    MacdSignal(rule, signal);
    rule->actSave->trigger();
  }
  dialogs.shown.clear();
  dialogs.Answer(mrNo);
  fresh->actStart->trigger();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].text, "This trading system has not been saved yet.\rPlease save it before running a test of it.");
  EXPECT_FALSE(fresh->Running());
}

}  // namespace
}  // namespace mivo::test
