// The option analysis's floating "Analysis" tables window, made through the
// factory the program installs for the analysis window: rows and colours,
// single-table colours, time-line buttons and the status line, the price
// and day edits, the line boxes, closing, the stored settings, the events
// the trade frame binds and a picture with three tables.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "base/DateTime.h"
#include "chart/MIVOCharterLineSeries.h"
#include "core/GeneralUtils.h"
#include "options/OptionTransactions.h"
#include "optionquotes/forms/FloatingTablesForm.h"
#include "shell/forms/MainForm.h"
#include "tests/database/StoresFixture.h"
#include "tests/optionquotes/StrategyTableFixture.h"
#include "tests/optionquotes/forms/DialogTestHelpers.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

class FloatingTablesWindow : public StoresFixture {
protected:
  void SetUp() override {
    StoresFixture::SetUp();
    frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
    frame->setEnabled(true);
    frame->show();
    w = CreateFloatingOptionTables(frame.get());
    w->show();
  }
  void TearDown() override {
    delete w;
    frame.reset();
    StoresFixture::TearDown();
  }
  // A strategy table with Legs bought option legs (below 0: no trade detail).
  static std::unique_ptr<TTableData> Table(int legs) {
    if (legs < 0) return std::make_unique<TTableData>();
    return StrategyTable(std::vector<std::int32_t>(static_cast<std::size_t>(legs), DayNumber(mivo::Today()) + 30));
  }
  void Key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }
  void Press(QWidget* target) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), target->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }
  QLineEdit* Edit(const char* name) { return w->findChild<QLineEdit*>(name); }

  TempDir program;
  std::unique_ptr<TfrmMain> frame;
  TfrmFloatingOptionTables* w = nullptr;
  TTableDataList tables;
};

TEST_F(FloatingTablesWindow, SixRowsOfWhichOnlyTheTablesShow) {
  EXPECT_EQ(w->windowTitle().toStdString().find("Analysis") != std::string::npos ||
                w->TitleBar() != nullptr,
            true);
  for (int i = 0; i < kTableRowCount; ++i) {
    ASSERT_NE(w->Row(i), nullptr) << i;
    EXPECT_EQ(w->Row(i)->btnStrategy->text().toStdString(), "Strategy " + std::to_string(i + 1));
    EXPECT_EQ(w->Row(i)->btnStrategy->isChecked(), i == 0);
    EXPECT_TRUE(w->Row(i)->btnChart->isChecked());
    EXPECT_EQ(w->Row(i)->Colour(), TfrmFloatingOptionTables::DefaultTableColours()[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(w->Row(6), nullptr);
  EXPECT_EQ(w->GetSelectedTimeLine(), -1);
  EXPECT_EQ(w->GetAnalysisDate(), DayNumber(mivo::Today()));
  for (int i = 0; i < 3; ++i) tables.Add(Table(1));
  w->SetTables(&tables);
  w->RefreshTables(true);
  for (int i = 0; i < kTableRowCount; ++i) EXPECT_EQ(w->Row(i)->isVisible(), i < 3) << i;
  // Each table's lines are shades of its row's colour: line 4 the colour,
  // line 0 lightened by 72 percent.
  TTableData& red = *tables.GetTableData(2);
  EXPECT_EQ(red.GetLineSeries(4)->Color, RGBColor(255, 0, 0));
  EXPECT_EQ(red.GetLineSeries(0)->Color, RGBColor(255, 183, 183));
  // A selection past the last table comes back to it.
  w->Row(5)->btnStrategy->click();
  EXPECT_EQ(w->SelectedTable(), 5);
  w->RefreshTables(true);
  EXPECT_EQ(w->SelectedTable(), 2);
  EXPECT_TRUE(w->Row(2)->btnStrategy->isChecked());
  EXPECT_EQ(w->GetLineCheckBox(5), nullptr);
  EXPECT_EQ(w->GetDaysEdit(-1), nullptr);
  // The window opens wide enough for its forecast labels and edits.
  QApplication::processEvents();
  for (QLabel* label : w->findChildren<QLabel*>())
    if (label->text().startsWith("Forecast")) {
      EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
  KeepWindowPicture(w, "floating-tables-default-width.png");
}

TEST_F(FloatingTablesWindow, ASingleShownTableTakesTheSingleTableColours) {
  for (int i = 0; i < 3; ++i) tables.Add(Table(1));
  w->SetTables(&tables);
  w->UseSingleTableColours = true;
  std::vector<std::pair<int, bool>> toggled;
  w->OnChartToggled = [&](QObject*, int table, bool down) { toggled.emplace_back(table, down); };
  w->RefreshTables(true);
  EXPECT_TRUE(w->Row(0)->btnColor->isEnabled());
  w->Row(1)->btnChart->click();
  w->Row(2)->btnChart->click();
  EXPECT_EQ(toggled, (std::vector<std::pair<int, bool>>{{1, false}, {2, false}}));
  EXPECT_EQ(tables.ShownCount(), 1);
  for (int i = 0; i < kTableLineCount; ++i)
    EXPECT_EQ(tables.GetTableData(0)->GetLineSeries(i)->Color, w->SingleTableColours[static_cast<std::size_t>(i)]);
  for (int i = 0; i < kTableRowCount; ++i) EXPECT_FALSE(w->Row(i)->btnColor->isEnabled()) << i;
  // A second shown table brings back each table's own shades.
  w->Row(2)->btnChart->click();
  EXPECT_EQ(tables.GetTableData(0)->GetLineSeries(4)->Color, RGBColor(0, 0, 255));
  EXPECT_EQ(tables.GetTableData(2)->GetLineSeries(4)->Color, RGBColor(255, 0, 0));
  EXPECT_TRUE(w->Row(0)->btnColor->isEnabled());
  // A colour picked in a row colours its table.
  QComboBox* box = w->Row(2)->btnColor;
  const int purple = box->findData(static_cast<qlonglong>(RGBColor(128, 0, 128)));
  ASSERT_GE(purple, 0);
  int coloured = 0;
  w->OnColorChanged = [&](QObject*) { ++coloured; };
  box->setCurrentIndex(purple);
  emit box->activated(purple);
  EXPECT_EQ(coloured, 1);
  EXPECT_EQ(tables.GetTableData(2)->GetLineSeries(4)->Color, RGBColor(128, 0, 128));
  EXPECT_EQ(w->TableColour(2), RGBColor(128, 0, 128));
}

TEST_F(FloatingTablesWindow, TimeLineButtonsFollowTheTableAndSetTheAnalysisDate) {
  tables.Add(Table(1));
  TTableData& t = *tables.GetTableData(0);
  t.Colour = RGBColor(0, 0, 255);
  const std::int32_t expiry = DayNumber(mivo::Today()) + 60;
  t.LineDates = {DayNumber(mivo::Today()), DayNumber(mivo::Today()) + 20, 0, DayNumber(mivo::Today()) + 45, expiry};
  t.PenStyles[3] = 2;
  t.PenWidths[3] = 3;
  w->UpdateTimeLineButtons(expiry, t);
  const char* want[] = {"60", "40", "", "15", "0"};
  for (int i = 0; i < kTableLineCount; ++i) {
    EXPECT_EQ(w->GetDaysEdit(i)->text().toStdString(), want[i]) << i;
    EXPECT_EQ(w->GetTimeLineButton(i)->LineColor, t.LineColour(i)) << i;
  }
  EXPECT_EQ(w->GetTimeLineButton(3)->PenStyle, 2);
  EXPECT_EQ(w->GetTimeLineButton(3)->PenWidth, 3);
  auto* status = w->findChild<QLabel*>("StatusBar1");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text().toStdString(), "Analysis Date: " + DateToStrDef(DayNumber(mivo::Today())));
  int changed = 0;
  w->OnTimeLineChanged = [&](QObject*) { ++changed; };
  w->GetTimeLineButton(1)->click();
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(w->GetSelectedTimeLine(), 1);
  EXPECT_EQ(w->GetAnalysisDate(), DayNumber(mivo::Today()) + 20);
  EXPECT_EQ(status->text().toStdString(), "Analysis Date: " + DateToStrDef(DayNumber(mivo::Today()) + 20));
  EXPECT_FALSE(w->GetTimeLineButton(0)->isChecked());
  // An undated line shows an empty date.
  w->GetTimeLineButton(2)->click();
  EXPECT_EQ(status->text().toStdString(), "Analysis Date: ");
}

TEST_F(FloatingTablesWindow, TheForecastPriceIsCheckedOnEnterAndRoundedOnMouseDown) {
  QLineEdit* price = Edit("edPrice");
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->toolTip().toStdString(), "Enter forecast underlying price");
  int raised = 0;
  w->OnForecastPriceChanged = [&](QObject*) { ++raised; };
  DialogRecorder dialogs;
  for (const char* bad : {"abc", "0", "-1", "", "1.2.3"}) {
    price->setText(bad);
    Key(price, Qt::Key_Return);
  }
  EXPECT_EQ(raised, 0);
  ASSERT_EQ(dialogs.shown.size(), 5u);
  for (const auto& d : dialogs.shown) EXPECT_EQ(d.text, "Please enter a valid price");
  price->setText("45.5");
  Key(price, Qt::Key_Return);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(dialogs.shown.size(), 5u);

  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {{"12.34", "12.3"}, {"12.25", "12.25"}, {"12.5", "12.5"}, {"12.36", "12.4"}, {"12.35", "12.35"},
               {"7", "7"},        {"abc", "abc"}};
  for (const Case& c : cases) {
    price->setText(c.typed);
    Press(price);
    EXPECT_EQ(price->text().toStdString(), c.shown) << c.typed;
  }
  EXPECT_EQ(dialogs.shown.size(), 5u);  // rounding never reports
}

TEST_F(FloatingTablesWindow, DayEditsRaiseOnlyChangedWholeNumbers) {
  std::vector<std::pair<int, int>> days;
  w->OnDaysChanged = [&](QObject*, int line, int n) { days.emplace_back(line, n); };
  QLineEdit* edit = w->GetDaysEdit(2);
  EXPECT_EQ(edit->objectName().toStdString(), "cxTextEdit3");
  EXPECT_EQ(edit->toolTip().toStdString(), "Days to expiry");
  edit->setText("10");
  DialogRecorder dialogs;
  // Entered and left unchanged: nothing.
  edit->setFocus();
  QApplication::processEvents();
  Edit("edPrice")->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(days.empty());
  EXPECT_TRUE(dialogs.shown.empty());
  // Changed to a number: raised on Enter.
  edit->setFocus();
  QApplication::processEvents();
  edit->setText("30");
  Key(edit, Qt::Key_Return);
  EXPECT_EQ(days, (std::vector<std::pair<int, int>>{{2, 30}}));
  for (const char* bad : {"x", "-2", "3.5"}) {
    edit->setText(bad);
    Key(edit, Qt::Key_Return);
  }
  EXPECT_EQ(days.size(), 1u);
  ASSERT_EQ(dialogs.shown.size(), 3u);
  EXPECT_EQ(dialogs.shown[0].text, "Please enter a valid number of days to expiry.");
  // Leaving with a bad number brings the focus back.
  edit->setText("y");
  Edit("edPrice")->setFocus();
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(dialogs.shown.size(), 4u);
  EXPECT_TRUE(edit->hasFocus());
  edit->setText("0");
  Key(edit, Qt::Key_Return);
  EXPECT_EQ(days.back(), std::make_pair(2, 0));
}

TEST_F(FloatingTablesWindow, ALineBoxShowsTheLineOnlyInShownTablesWithLegs) {
  tables.Add(Table(2));   // shown, with legs
  tables.Add(Table(0));   // shown, no legs
  tables.Add(Table(-1));  // no strategy
  tables.Add(Table(1));   // hidden below
  tables.GetTableData(3)->Shown = false;
  w->SetTables(&tables);
  QCheckBox* box = w->GetLineCheckBox(3);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->toolTip().toStdString(), "Toggle profit line");
  box->click();  // off
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(tables.GetTableData(i)->LineActive(3)) << i;
  box->click();  // on
  const bool want[] = {true, false, false, false};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tables.GetTableData(i)->LineActive(3), want[i]) << i;
  EXPECT_TRUE(tables.GetTableData(1)->LineActive(2));  // other lines untouched
  // Hidden line controls, all boxes ticked again.
  box->setChecked(false);
  w->ShowLineControls(true, true, false, true, true);
  EXPECT_TRUE(box->isChecked());
  EXPECT_FALSE(w->GetTimeLineButton(2)->isVisible());
  EXPECT_FALSE(w->GetDaysEdit(2)->isVisible());
  EXPECT_TRUE(w->GetDaysEdit(3)->isVisible());
}

TEST_F(FloatingTablesWindow, ClosingHidesAndTellsTheObservers) {
  RecordingObserver observer;
  w->Attach(&observer);
  w->close();
  EXPECT_FALSE(w->isVisible());
  ASSERT_EQ(observer.calls.size(), 1u);
  EXPECT_EQ(observer.calls[0].kind, 154);
  w->Detach(&observer);
}

TEST_F(FloatingTablesWindow, BrokerageAndColoursAreKeptInTheFormSettings) {
  tables.Add(Table(1));
  w->SetTables(&tables);
  int brokerage = 0;
  w->OnBrokerageChanged = [&](QObject*) { ++brokerage; };
  w->findChild<QCheckBox*>("chkExcludeBrokerage")->click();
  EXPECT_EQ(brokerage, 1);
  EXPECT_FALSE(tables.GetTableData(0)->TradeDetail->ChargeEntryFees);
  EXPECT_TRUE(tables.GetTableData(0)->TradeDetail->ChargeExitFees);
  QComboBox* box = w->Row(4)->btnColor;
  const int teal = box->findData(static_cast<qlonglong>(RGBColor(0, 128, 128)));
  box->setCurrentIndex(teal);
  emit box->activated(teal);
  delete w;  // saves
  w = CreateFloatingOptionTables(frame.get());
  EXPECT_FALSE(w->EntryBrokerage());
  EXPECT_TRUE(w->ExitBrokerage());
  EXPECT_EQ(w->Row(4)->Colour(), RGBColor(0, 128, 128));
  EXPECT_EQ(w->TableColour(4), RGBColor(0, 128, 128));
  EXPECT_EQ(w->TableColour(0), RGBColor(0, 0, 255));
}

TEST_F(FloatingTablesWindow, TheTradeFramesEventsAreBoundToTheControls) {
  IFloatingOptionTables& api = *w;
  std::vector<std::string> seen;
  IFloatingOptionTables::TEvents e;
  e.TablesChanged = [&] { seen.push_back("tables"); };
  e.Redraw = [&] { seen.push_back("redraw"); };
  e.PriceChanged = [&] { seen.push_back("price"); };
  e.LineToggled = [&] { seen.push_back("line"); };
  e.IVChangeEntered = [&] { seen.push_back("iv"); };
  e.DaysToExpirySet = [&](int line, int days) { seen.push_back("days " + std::to_string(line) + " " + std::to_string(days)); };
  e.TableSelected = [&](int index) { seen.push_back("table " + std::to_string(index)); };
  api.BindEvents(e);
  api.SetTableCaption(0, "Bull Call");
  api.SetTableCaption(1, "Strangle");
  api.RefreshTables();
  EXPECT_TRUE(w->Row(1)->isVisible());
  EXPECT_FALSE(w->Row(2)->isVisible());
  EXPECT_EQ(w->Row(1)->btnStrategy->text().toStdString(), "Strangle");
  api.SetPriceText("45.10");
  EXPECT_EQ(api.PriceText(), "45.10");
  w->Row(1)->btnStrategy->click();
  w->Row(0)->btnChart->click();
  // The frame's lines reach the buttons through the interface.
  IFloatingOptionTables::TTimeLines lines;
  const std::int32_t today = DayNumber(mivo::Today());
  lines.Dates = {today, today + 5, today + 10, today + 20, today + 30};
  lines.Colours = {clRed, clBlue, clGreen, clFuchsia, RGBColor(0, 128, 128)};
  lines.PenStyles[4] = 2;
  api.UpdateTimeLineButtons(today + 30, lines);
  EXPECT_EQ(w->GetDaysEdit(1)->text().toStdString(), "25");
  EXPECT_EQ(w->GetTimeLineButton(4)->PenStyle, 2);
  EXPECT_EQ(api.AnalysisDate(), today);
  w->GetTimeLineButton(4)->click();
  EXPECT_EQ(api.AnalysisDate(), today + 30);
  w->GetLineCheckBox(1)->click();
  Key(Edit("edPrice"), Qt::Key_Return);
  QKeyEvent five(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
  QApplication::sendEvent(Edit("edIVChg"), &five);
  EXPECT_EQ(api.IVChangeText(), "05");
  QLineEdit* days = w->GetDaysEdit(0);
  days->setFocus();
  QApplication::processEvents();
  days->setText("12");
  Key(days, Qt::Key_Return);
  // A pressed time line is a new analysis date: valued again like a price.
  EXPECT_EQ(seen, (std::vector<std::string>{"table 1", "tables", "price", "line", "price", "iv", "days 0 12"}));
  // The readout takes the pressed button's colour.
  TColor colour = clBlack;
  ASSERT_TRUE(api.PressedTimeLineColour(colour));
  EXPECT_EQ(colour, RGBColor(0, 128, 128));
}

TEST_F(FloatingTablesWindow, PictureWithThreeTables) {
  for (int i = 0; i < 3; ++i) tables.Add(Table(1));
  w->SetTables(&tables);
  w->SetTableCaption(0, "Bull Call Spread");
  w->SetTableCaption(1, "Iron Condor");
  w->SetTableCaption(2, "Long Straddle");
  w->SetPriceText("45.10");
  w->RefreshTables(true);
  TTableData& t = *tables.GetTableData(0);
  const std::int32_t expiry = DayNumber(mivo::Today()) + 60;
  t.LineDates = {DayNumber(mivo::Today()), DayNumber(mivo::Today()) + 15, DayNumber(mivo::Today()) + 30, DayNumber(mivo::Today()) + 45,
                 expiry};
  w->UpdateTimeLineButtons(expiry, t);
  w->resize(240, w->sizeHint().height() + 40);
  QApplication::processEvents();
  KeepWindowPicture(w, "floating-tables.png");
}

}  // namespace
}  // namespace mivo::test
