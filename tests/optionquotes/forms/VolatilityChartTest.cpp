// The volatility chart opened from the main frame's "Volatility Chart"
// command, offscreen, over a price database written through the MIVO Int
// plug-in: BHP's prices and its "-IVAG" and "-IV30" implied-volatility
// series; the data service is a router that takes requests for symbols the
// database lacks.
#include <QToolBar>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

#include <QTabWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "chart/ChartWindow.h"
#include "chart/forms/ChartControl.h"
#include "chart/forms/ChartSpacer.h"
#include "chart/MIVOCharter.h"
#include "core/ObjectFilers.h"
#include "chartwindows/forms/ChartDialogs.h"
#include "indicators/MIVOIndicator.h"
#include "optionquotes/forms/VolatilityForm.h"
#include "optionquotes/forms/VolatilityPlotsForm.h"
#include "options/Decile.h"
#include "platform/qt/SystemColors.h"
#include "settings/BrokerTrading.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/kit/DataBar.h"
#include "shell/kit/forms/DataWindowForm.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/support/TakingRouter.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/WhenModal.h"
#include "tests/support/WindowControls.h"

namespace mivo::test {
namespace {

class VolatilityChartTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    setenv("MIVO_DATA_DIR", dir.Path().string().c_str(), 1);
    router = TakingRouter::Install();
    // Weekdays of the last 400 days up to today.
    const int today = DayNumber(Today());
    for (int d = today - 400; d <= today; ++d) {
      const int w = DayOfWeek(d);
      if (w == 1 || w == 7) continue;
      closes[d] = 50 + 5 * std::sin(d / 9.0) + (d % 7) * 0.3;
      ivag[d] = 0.20 + 0.05 * std::sin(d / 30.0);
      iv30[d] = 0.25 + 0.04 * std::cos(d / 20.0);
    }
    WriteSecurity(Location("Default"), "BHP", closes);
    WriteSecurity(Location("Default"), "BHP-IVAG", ivag);
    WriteSecurity(Location("Default"), "BHP-IV30", iv30);
    ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
    RegisterVolatilityChartWindow();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1100, 760);
    frame->show();
    frame->setEnabled(true);
    TfrmVolatility::Beep() = [this] { ++beeps; };
  }
  void TearDown() override {
    frame.reset();
    // The frame's data window goes with it, before the next test's frame makes its own.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TfrmVolatility::Beep() = [] { QApplication::beep(); };
    TGlobalForms::UnregisterWindowClass(kVolatilityChartClass);
    unsetenv("MIVO_DATA_DIR");
    PriceDataFixture::TearDown();
  }
  TfrmVolatility* Open() {
    QAction* action = frame->findChild<QAction*>("actChartVolatility");
    EXPECT_NE(action, nullptr);
    if (!action) return nullptr;
    action->trigger();
    QApplication::processEvents();
    for (QMdiSubWindow* s : frame->ClientArea()->subWindowList())
      if (auto* w = qobject_cast<TfrmVolatility*>(s->widget())) return w;
    return nullptr;
  }
  // A control of the window, or of its bar while the frame's bar shows it.
  template <class T>
  static T* Find(QWidget* w, const char* name) {
    T* c = WindowControl<T>(w, name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void Picture(TfrmVolatility* w, const std::string& name) {
    w->parentWidget()->resize(1000, 680);
    QApplication::processEvents();
    const auto png = dir.Path() / name;
    ASSERT_TRUE(w->grab().save(QString::fromStdString(png.string())));
    KeepPicture(png, name);
  }
  // A view of rows (index, use, periods, type, chart) with colours by row.
  void WriteView(const std::string& name, const std::vector<TVolatilityPlotRow>& rows) {
    EnsureDefaultVolatilityView();
    WriteVolatilityPlotRows(VolatilityViewFile(name), rows);
  }
  static TVolatilityPlotRow Row(int index, bool use, const char* periods, const char* type, bool chart = true) {
    const TColor colours[] = {0x008000, 0x800000, 0x0000FF, 0x808000, 0x800080};
    return {index, use, periods, type, 0, 2, colours[index % 5], chart};
  }
  static std::vector<std::string> Names(TfrmVolatility* w) {
    std::vector<std::string> names;
    for (int i = 0; i < w->SeriesCount(); ++i) names.push_back(w->SeriesAt(i)->DisplayName);
    return names;
  }
  static int SeriesInPane(TfrmVolatility* w, int pane) {
    TChartWindow* p = w->Chart().GetChartWindows().GetWindow(pane);
    return p ? p->SeriesCount() : -1;
  }
  TSymbolRec Bhp() const { return Rec("BHP"); }

  TakingRouter* router = nullptr;
  std::map<int, double> closes, ivag, iv30;
  std::unique_ptr<TfrmMain> frame;
  int beeps = 0;
};

TEST_F(VolatilityChartTest, OpensWithTheDefaultViewAndOnlyTheBasePlot) {
  TfrmVolatility* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetTabCaption(), "Volatility");
  EXPECT_EQ(w->FormType, tabVolatilityChart);
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "Settings/VolChartPlots/Default View.vch"));
  EXPECT_EQ(Find<QToolButton>(w, "btnView")->text(), "Default View");
  EXPECT_FALSE(Find<QAction>(w, "btnDataOnDemand")->isEnabled());
  EXPECT_EQ(Find<QSpinBox>(w, "edMonths")->value(), 12);
  auto* table = Find<QTreeWidget>(w, "vstVolatility");
  ASSERT_EQ(table->columnCount(), 15);
  EXPECT_EQ(table->headerItem()->text(1), "Volatility Type");
  EXPECT_EQ(table->headerItem()->text(14), "10");
  // A symbol on a new view: the white historical line of period 1, no rows.
  w->SetSymbol(Bhp());
  EXPECT_EQ(w->GetTabCaption(), "BHP Volatility");
  EXPECT_EQ(Names(w), std::vector<std::string>{"Historical Volatility [1]"});
  EXPECT_EQ(w->SeriesAt(0)->Plots.GetItem(0)->Color, 16777215);
  EXPECT_FALSE(w->SeriesAt(0)->ShowLabel);
  EXPECT_EQ(table->topLevelItemCount(), 0);
}

TEST_F(VolatilityChartTest, ChartsTheViewsPlotsWithTheirDecileTable) {
  WriteView("Implied", {Row(1, true, "10", "IV Avg."), Row(2, false, "20", "Historical"),
                        Row(3, true, "5", "IV 7 to 30 days", false), Row(4, true, "15", "Historical")});
  TfrmVolatility* w = Open();
  ASSERT_NE(w, nullptr);
  w->SelectView("Implied");
  EXPECT_EQ(Find<QToolButton>(w, "btnView")->text(), "Implied");
  w->SetSymbol(Bhp());
  ASSERT_EQ(Names(w), (std::vector<std::string>{"Historical Volatility [1]", "IV Avg. [10]", "IV 7 to 30 days [5]",
                                                "Historical Volatility [15]"}));
  // The implied plots average the derived securities' closes.
  EXPECT_EQ(w->SeriesAt(1)->GetSeriesData()->Symbol(), "BHP-IVAG");
  EXPECT_EQ(w->SeriesAt(2)->GetSeriesData()->Symbol(), "BHP-IV30");
  EXPECT_EQ(w->SeriesAt(3)->GetSeriesData()->Symbol(), "BHP");
  EXPECT_EQ(w->SeriesAt(1)->Parameters.GetItem(0)->Value, 10);
  EXPECT_EQ(w->SeriesAt(1)->Plots.GetItem(0)->Color, 0x800000);
  EXPECT_EQ(w->SeriesAt(1)->Plots.GetItem(0)->Weighting, 2);
  EXPECT_FALSE(w->Charted(2));

  // One row per plot but the base one, with the decile texts and colour.
  auto* table = Find<QTreeWidget>(w, "vstVolatility");
  ASSERT_EQ(table->topLevelItemCount(), 3);
  for (int r = 0; r < 3; ++r) {
    TIndicator* s = w->SeriesAt(r + 1);
    TDecile d;
    d.CalcFromValues(12, *s->Plots.GetItem(0));
    const TDecileRowTexts texts = DecileRowTexts(s->DisplayName, d.LatestValue, d);
    QTreeWidgetItem* item = table->topLevelItem(r);
    for (int c = 1; c < 15; ++c) EXPECT_EQ(item->text(c).toStdString(), texts.Texts[static_cast<std::size_t>(c)]) << r << " " << c;
    EXPECT_EQ(item->background(texts.HighlightColumn).color(), platform::ToQColor(16744576)) << r;
    EXPECT_EQ(item->checkState(0) == Qt::Checked, r != 1);
  }
  EXPECT_NE(table->topLevelItem(0)->text(2).toStdString().find('%'), std::string::npos);
  // A selected row's decile cell is not filled.
  QTreeWidgetItem* first = table->topLevelItem(0);
  const int filled = [&] {
    for (int c = 4; c < 15; ++c)
      if (first->background(c).color() == platform::ToQColor(16744576)) return c;
    return -1;
  }();
  ASSERT_GE(filled, 4);
  first->setSelected(true);
  EXPECT_NE(first->background(filled).color(), platform::ToQColor(16744576));
  first->setSelected(false);
  EXPECT_EQ(first->background(filled).color(), platform::ToQColor(16744576));

  // Price bars below: a second pane; the charted indicators share the first.
  ASSERT_EQ(w->Chart().GetChartWindows().Count(), 2);
  EXPECT_EQ(SeriesInPane(w, 0), 3);
  EXPECT_EQ(SeriesInPane(w, 1), 1);
  Picture(w, "volatility-chart-below.png");
  // Overlay: one pane, the bars on the left axis.
  Find<QRadioButton>(w, "rbtnOverlay")->click();
  EXPECT_EQ(w->Chart().GetChartWindows().Count(), 1);
  EXPECT_EQ(SeriesInPane(w, 0), 4);
  EXPECT_TRUE(w->Chart().LeftPriceAxis().Visible());
  Picture(w, "volatility-chart-overlay.png");
  // Unticked: no bars, the left axis hidden.
  Find<QCheckBox>(w, "chkPriceData")->click();
  EXPECT_EQ(SeriesInPane(w, 0), 3);
  EXPECT_FALSE(w->Chart().LeftPriceAxis().Visible());
  // Ticking a row charts its plot.
  table->topLevelItem(1)->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(w->Charted(2));
  EXPECT_EQ(SeriesInPane(w, 0), 4);
  // "Below" ticks "Chart Price Data" again.
  Find<QRadioButton>(w, "rbtnShowBelow")->click();
  EXPECT_TRUE(Find<QCheckBox>(w, "chkPriceData")->isChecked());
  EXPECT_EQ(w->Chart().GetChartWindows().Count(), 2);
}

TEST_F(VolatilityChartTest, PlotsOfOneImpliedTypeShareOneDerivedSeries) {
  WriteView("Twice", {Row(1, true, "10", "IV Avg."), Row(2, true, "30", "IV Avg."), Row(3, true, "5", "IV Sideways")});
  TfrmVolatility* w = Open();
  ASSERT_NE(w, nullptr);
  w->SelectView("Twice");
  w->SetSymbol(Bhp());
  // The unknown type has kind 0: no data, no plot.
  ASSERT_EQ(Names(w), (std::vector<std::string>{"Historical Volatility [1]", "IV Avg. [10]", "IV Avg. [30]"}));
  EXPECT_EQ(w->SeriesAt(1)->GetSeriesData(), w->SeriesAt(2)->GetSeriesData());
  EXPECT_NE(w->SeriesAt(0)->GetSeriesData(), w->SeriesAt(1)->GetSeriesData());
}

TEST_F(VolatilityChartTest, DecileMonthsAndPeriodsEditedOnTheChart) {
  WriteView("Implied", {Row(1, true, "10", "IV Avg."), Row(2, true, "8", "IV 7 to 30 days")});
  TfrmVolatility* w = Open();
  ASSERT_NE(w, nullptr);
  w->SelectView("Implied");
  w->SetSymbol(Bhp());
  auto* table = Find<QTreeWidget>(w, "vstVolatility");
  ASSERT_EQ(table->topLevelItemCount(), 2);
  // Three months rank against a shorter history.
  Find<QSpinBox>(w, "edMonths")->setValue(3);
  EXPECT_EQ(w->DecileMonths(), 3);
  TDecile d;
  d.CalcFromValues(3, *w->SeriesAt(1)->Plots.GetItem(0));
  EXPECT_EQ(table->topLevelItem(0)->text(5).toStdString(), FormatFloat("0.0", d.Deciles[0] * 100));
  // 1000 comes back as 999 with a beep.
  Find<QSpinBox>(w, "edMonths")->setValue(1000);
  EXPECT_EQ(Find<QSpinBox>(w, "edMonths")->value(), 999);
  EXPECT_EQ(w->DecileMonths(), 999);
  EXPECT_EQ(beeps, 1);

  // The user edits the second plot's period on the chart.
  TIndicator* iv30 = w->SeriesAt(2);
  iv30->Parameters.GetItem(0)->Value = 21;
  iv30->Plots.GetItem(0)->Color = 0x00FF00;
  iv30->OnPropertiesChanged(iv30);
  EXPECT_EQ(iv30->DisplayName, "IV 7 to 30 days [21]");
  EXPECT_EQ(table->topLevelItem(1)->text(1), "IV 7 to 30 days [21]");
  const auto rows = ReadVolatilityPlotRows(VolatilityViewFile("Implied"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].Periods, "21");
  EXPECT_EQ(rows[1].LineColor, 0x00FF00);
  EXPECT_EQ(rows[0].Periods, "10");

  // A plot's property dialog edits its line and period only: no defaults,
  // no scale pages, no histogram or step styles, no highlight colour.
  InstallChartDialogs();
  bool seen = false;
  OnNextModal([&seen](QDialog* d) {
    seen = true;
    EXPECT_FALSE(d->findChild<QPushButton*>("btnDefaults")->isVisibleTo(d));
    auto* pages = d->findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    for (int i = 0; i < pages->count(); ++i)
      if (pages->tabText(i).contains("Scale")) {
        EXPECT_FALSE(pages->isTabVisible(i)) << pages->tabText(i).toStdString();
      }
    for (QComboBox* box : d->findChildren<QComboBox*>()) {
      EXPECT_EQ(box->findText("Histogram"), -1);
      EXPECT_EQ(box->findText("Step"), -1);
    }
    EXPECT_FALSE(d->findChild<QWidget*>("cpbPlotHighlightColor")->isVisibleTo(d));
    d->reject();
  });
  iv30->ExecutePropertiesDialog();
  EXPECT_TRUE(seen);
}

TEST_F(VolatilityChartTest, ViewsAreAddedConfiguredAndDeleted) {
  DialogRecorder recorder;
  TfrmVolatility* w = Open();
  ASSERT_NE(w, nullptr);
  w->SetSymbol(Bhp());
  // An empty answer does nothing; a taken name is refused.
  recorder.Answer(mrOk, "");
  w->AddView();
  EXPECT_EQ(VolatilityViewNames(), std::vector<std::string>{"Default View"});
  recorder.Answer(mrOk, "default view");
  w->AddView();
  ASSERT_FALSE(recorder.shown.empty());
  EXPECT_EQ(recorder.shown.back().text, "View with such name already exists.");
  recorder.Answer(mrOk, "../outside");
  w->AddView();
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Settings/outside.vch"));

  // A new view opens the plots dialog on its file: one row in use.
  recorder.Answer(mrOk, "Short Term");
  OnNextModal([this](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Volatility Plots");
    auto* use = d->findChild<QCheckBox*>("chkMA2");
    auto* chart = d->findChild<QCheckBox*>("chkChart2");
    EXPECT_FALSE(chart->isEnabled());
    use->click();
    EXPECT_TRUE(chart->isChecked() && chart->isEnabled());
    // Unticking keeps "Chart" ticked, but disabled.
    use->click();
    EXPECT_TRUE(chart->isChecked());
    EXPECT_FALSE(chart->isEnabled());
    use->click();
    d->findChild<QLineEdit*>("edtPeriods2")->setText("7");
    d->findChild<QComboBox*>("cbxVolatilityType2")->setCurrentText("IV Avg.");
    d->findChild<QComboBox*>("cboWeighting2")->setCurrentIndex(2);
    const auto png = dir.Path() / "volatility-plots.png";
    d->grab().save(QString::fromStdString(png.string()));
    KeepPicture(png, "volatility-plots.png");
    d->findChild<QPushButton*>("btnOK")->click();
  });
  w->AddView();
  EXPECT_EQ(Find<QToolButton>(w, "btnView")->text(), "Short Term");
  EXPECT_EQ(Names(w), (std::vector<std::string>{"Historical Volatility [1]", "IV Avg. [7]"}));
  EXPECT_EQ(w->SeriesAt(1)->Plots.GetItem(0)->Weighting, 3);
  // Ten objects always; reopening enables only the row in use.
  TObjectFiler filer;
  filer.LoadFromFile(VolatilityViewFile("Short Term"));
  EXPECT_EQ(filer.Objects().Count(), 10);
  EXPECT_FALSE(filer.Objects().GetItem(0)->ReadBoolean("Use", true));
  OnNextModal([](QDialog* d) {
    EXPECT_TRUE(d->findChild<QCheckBox*>("chkMA2")->isChecked());
    EXPECT_TRUE(d->findChild<QLineEdit*>("edtPeriods2")->isEnabled());
    EXPECT_EQ(d->findChild<QLineEdit*>("edtPeriods2")->text(), "7");
    EXPECT_FALSE(d->findChild<QLineEdit*>("edtPeriods1")->isEnabled());
    EXPECT_EQ(d->findChild<QComboBox*>("cboWeighting2")->currentText(), "3");
    d->findChild<QPushButton*>("btnCancel")->click();
  });
  Find<QToolButton>(w, "btnAction")->menu()->findChild<QAction*>("mitmConfigureView")->trigger();
  EXPECT_EQ(Find<QToolButton>(w, "btnView")->menu()->actions().size(), 2);

  // "Default View" cannot go; another view goes and "Default View" comes back.
  recorder.shown.clear();
  w->SelectView("Default View");
  recorder.Answer(mrOk);
  w->DeleteView();
  ASSERT_EQ(recorder.shown.size(), 2u);
  EXPECT_EQ(recorder.shown[0].text, "Delete selected view?");
  EXPECT_EQ(recorder.shown[1].text, "Default view cannot be deleted!");
  w->SelectView("Short Term");
  recorder.Answer(mrCancel);
  w->DeleteView();
  EXPECT_TRUE(std::filesystem::exists(VolatilityViewFile("Short Term")));
  recorder.Answer(mrOk);
  w->DeleteView();
  EXPECT_FALSE(std::filesystem::exists(VolatilityViewFile("Short Term")));
  EXPECT_EQ(Find<QToolButton>(w, "btnView")->text(), "Default View");
  EXPECT_EQ(Names(w), std::vector<std::string>{"Historical Volatility [1]"});
}

TEST_F(VolatilityChartTest, PendingSymbolsAndTheDataServicesNotifications) {
  DialogRecorder recorder;
  WriteView("Implied", {Row(1, true, "10", "IV Avg."), Row(2, true, "5", "IV 30 to 60 days")});
  router->Takes = {"XYZ", "BHP-IV60"};
  TfrmVolatility* w = Open();
  ASSERT_NE(w, nullptr);
  w->SelectView("Implied");
  // BHP is local, its "-IV60" is asked for: charted without it for now.
  w->SetSymbol(Bhp());
  EXPECT_EQ(w->Pending(), std::vector<std::string>{"BHP-IV60;ASX;1"});
  EXPECT_TRUE(Find<QAction>(w, "btnDataOnDemand")->isChecked());
  EXPECT_EQ(Names(w), (std::vector<std::string>{"Historical Volatility [1]", "IV Avg. [10]"}));
  // It fails: its plot is disabled for this symbol, no message.
  frame->NotifyWindows(66, "BHP-IV60;ASX;1");
  EXPECT_TRUE(w->Pending().empty());
  EXPECT_FALSE(Find<QAction>(w, "btnDataOnDemand")->isChecked());
  EXPECT_FALSE(w->Plots().GetItem(2)->Enabled);
  EXPECT_TRUE(recorder.shown.empty());

  // A symbol that is not local waits for its data.
  TSymbolRec xyz = Rec("XYZ");
  w->SetSymbol(xyz);
  EXPECT_EQ(w->Pending(), std::vector<std::string>{"XYZ;ASX;1"});
  EXPECT_EQ(w->SeriesCount(), 0);
  frame->NotifyWindows(60, "OTHER;ASX;1");  // not ours
  EXPECT_EQ(w->Pending().size(), 1u);
  // The provider stores what arrived; the database reads its folders afresh.
  WriteSecurity(Location("Default"), "XYZ", closes);
  TPriceDatabases::DefaultDatabase(true)->FreeDirectories();
  router->Takes.clear();
  frame->NotifyWindows(60, "XYZ;ASX;1");
  EXPECT_TRUE(w->Pending().empty());
  EXPECT_GE(w->SeriesCount(), 1);
  EXPECT_EQ(w->SeriesAt(0)->GetSeriesData()->Symbol(), "XYZ");

  // "Refresh": every loaded series is asked for from its last date.
  router->Data.clear();
  Find<QAction>(w, "btnDataOnDemand")->trigger();
  ASSERT_FALSE(router->Data.empty());
  EXPECT_EQ(router->Data[0].Symbol, "XYZ");
  EXPECT_EQ(router->Data[0].Flags, 4);
  EXPECT_EQ(router->Data[0].Period, 2);
  EXPECT_EQ(router->Data[0].From, closes.rbegin()->first);  // its last date
  // The window's own symbol failing shows the "no data" message.
  frame->NotifyWindows(65, "XYZ;ASX;1");
  ASSERT_FALSE(recorder.shown.empty());
  EXPECT_EQ(recorder.shown.back().text, "There is No Data Available For XYZ on Exchange ASX.");

  // The chart's trade actions: one unit of the symbol through the order entry.
  TTradeItemArray placed;
  FrameCommandHooks().PlaceTrade = [&placed](const TTradeItemArray& items) { placed = items; };
  w->Chart().OnTradeRequest(&w->Chart(), true);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].Symbol.Symbol, "XYZ");
  EXPECT_EQ(placed[0].Quantity, 1);
  EXPECT_EQ(placed[0].Action, baBUY);
  w->Chart().OnTradeRequest(&w->Chart(), false);
  EXPECT_EQ(placed[0].Action, baSELL);
  FrameCommandHooks().PlaceTrade = nullptr;

  // The chart's custom download asks the dialog and requests that span.
  router->Data.clear();
  OnNextModal([](QDialog* d) {
    d->findChild<QLineEdit*>("edMonthsToRequest")->setText("2");
    d->findChild<QComboBox*>("cbxMonths")->setCurrentText("Years");
    d->findChild<QPushButton*>("btnOK")->click();
  });
  w->Chart().RequestCustomData();
  ASSERT_FALSE(router->Data.empty());
  EXPECT_EQ(router->Data[0].Flags, 12);
  EXPECT_EQ(router->Data[0].From, IncMonth(DayNumber(Today()), -24));
}

// A mouse move over the chart at a day's bar.
void MoveOver(TChartControl* control, TDateTime day) {
  const int x = control->Chart().DateToX(day);
  QMouseEvent move(QEvent::MouseMove, QPointF(x, control->height() / 3.0), control->mapToGlobal(QPointF(x, control->height() / 3.0)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(control, &move);
  QApplication::processEvents();
}

TEST_F(VolatilityChartTest, TheDataWindowTheDataBarAndTheSpacerFollowTheChart) {
  TfrmVolatility* w = Open();
  ASSERT_NE(w, nullptr);
  w->SetSymbol(Bhp());
  w->parentWidget()->resize(1000, 680);
  QApplication::processEvents();
  auto* control = Find<TChartControl>(w, "chtVolatility");
  TfrmDataWindow* data = TGlobalForms::DataWindow();
  ASSERT_NE(data, nullptr);
  // A client of the data window from its creation, with a styled tool bar.
  EXPECT_NE(std::find(data->Clients.begin(), data->Clients.end(), w), data->Clients.end());
  auto* button = Find<QAction>(w, "btnData");
  EXPECT_EQ(TGlobalForms::ImageIndexOf(button), 36);

  // "Data" shows the data window with the last bar's values; the mouse
  // over an earlier bar shows that bar.
  button->trigger();
  EXPECT_TRUE(frame->DataWindowVisible);
  EXPECT_TRUE(data->isVisible());
  EXPECT_TRUE(button->isChecked());
  ASSERT_GT(data->DataValues()->count(), 1);
  const QString last = data->DataValues()->item(0)->text();
  EXPECT_TRUE(last.startsWith("Date:")) << last.toStdString();
  const TDateTime earlier = std::next(closes.rbegin(), 30)->first;
  MoveOver(control, earlier);
  EXPECT_NE(data->DataValues()->item(0)->text(), last);
  // F5 on the chart hides it again; the frame's word moves the button.
  QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  QApplication::sendEvent(control, &f5);
  EXPECT_FALSE(frame->DataWindowVisible);
  EXPECT_FALSE(data->isVisible());
  EXPECT_FALSE(button->isChecked());
  // Shown by another window without a word to this one: it feeds all the same.
  frame->SetDataWindowVisible(true);
  data->SetLines({});
  MoveOver(control, earlier);
  EXPECT_GT(data->DataValues()->count(), 1);
  frame->SetDataWindowVisible(false);
  frame->NotifyWindows(81, "");
  EXPECT_TRUE(button->isChecked());
  EXPECT_TRUE(w->GetDataWindowVisible());
  frame->NotifyWindows(80, "");
  EXPECT_FALSE(button->isChecked());

  // The data bar shows the bar under the mouse; "Show Last" keeps it on
  // the base series' last bar.
  auto* bar = Find<TDatabar>(w, "Databar");
  MoveOver(control, earlier);
  EXPECT_EQ(bar->SymbolText, "BHP");
  EXPECT_EQ(bar->DataDate, earlier);
  bar->ShowLastBox()->click();
  EXPECT_EQ(bar->DataDate, closes.rbegin()->first);
  EXPECT_DOUBLE_EQ(bar->Last, closes.rbegin()->second);
  EXPECT_TRUE(bar->CellLabel(dvOpenInterest)->isVisible());
  MoveOver(control, earlier);
  EXPECT_EQ(bar->DataDate, closes.rbegin()->first);
  bar->ShowLastBox()->click();
  MoveOver(control, earlier);
  EXPECT_EQ(bar->DataDate, earlier);

  // The spacer beside the scroll bar: reset scales and the bar spacing.
  auto* spacer = Find<TChartSpacer>(control, "ChartSpacer");
  EXPECT_EQ(spacer->VisibleButtons(), SpacerButtons({btResetScales, btIncreaseSpacing, btDecreaseSpacing}));
  EXPECT_EQ(spacer->geometry().right() + 1, control->width());
  EXPECT_EQ(spacer->geometry().bottom() + 1, control->height());
  const int spacing = w->Chart().BarSpacing();
  spacer->Button(btIncreaseSpacing)->click();
  EXPECT_EQ(w->Chart().BarSpacing(), spacing + 1);
  spacer->Button(btDecreaseSpacing)->click();
  spacer->Button(btDecreaseSpacing)->click();
  EXPECT_EQ(w->Chart().BarSpacing(), spacing - 1);
  TSeries* base = w->Chart().BaseSeries();
  ASSERT_NE(base, nullptr);
  base->PriceScale()->AutoTop = false;
  spacer->Button(btResetScales)->click();
  EXPECT_TRUE(base->PriceScale()->AutoTop);
}

TEST_F(VolatilityChartTest, TheWindowKeepsItsPriceChoicesAndTheLeftAxisGrid) {
  TfrmVolatility* w = Open();
  ASSERT_NE(w, nullptr);
  w->SetSymbol(Bhp());
  Find<QRadioButton>(w, "rbtnOverlay")->click();
  ASSERT_TRUE(w->Chart().LeftPriceAxis().Visible());
  EXPECT_FALSE(w->Chart().LeftPriceAxis().GridVisible);
  // The user turns the overlaid bars' grid on, then closes the window.
  w->Chart().LeftPriceAxis().GridVisible = true;
  QPointer<TfrmVolatility> gone(w);
  w->parentWidget()->close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(gone.isNull());
  w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Find<QRadioButton>(w, "rbtnOverlay")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>(w, "chkPriceData")->isChecked());
  w->SetSymbol(Bhp());
  EXPECT_TRUE(w->Chart().LeftPriceAxis().Visible());
  EXPECT_TRUE(w->Chart().LeftPriceAxis().GridVisible);
}

}  // namespace
}  // namespace mivo::test
