// The "Inter Market" screen from the main frame's command: its default tab,
// relative charts, layouts, compression menu, keys, screen files, closing,
// template dialog and chart trading.
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "chart/Series.h"
#include "chartwindows/forms/ChartChoiceDialogs.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/ObjectFilers.h"
#include "indicators/IndicatorRegistration.h"
#include "indicators/MIVOIndicator.h"
#include "shell/kit/forms/DataWindowForm.h"
#include <QListWidget>
#include "tests/research/InterAnalysisFixture.h"
#include "tests/support/WindowControls.h"

namespace mivo::test {
namespace {

using InterMarketTest = InterAnalysisFixture;

std::vector<std::string> Names(const TObjectFilerObjectList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.GetItem(i)->Name());
  return out;
}

TEST_F(InterMarketTest, FreshScreenShowsTheUnitedStatesAndItsRelativeCharts) {
  TfrmInterMarket* w = OpenMarket();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), "Inter Market - Default");
  auto* tabs = w->findChild<QTabBar*>("TabControl");
  ASSERT_EQ(tabs->count(), 6);
  EXPECT_EQ(tabs->tabText(0).toStdString(), "United States");
  EXPECT_EQ(tabs->tabText(5).toStdString(), "Canada");
  EXPECT_EQ(ChartSymbol(w, 0), "SPX");
  EXPECT_EQ(w->Frame(0)->Symbol().Exchange, "CBOE");
  EXPECT_EQ(ChartSymbol(w, 2), "US-SpotV");
  EXPECT_EQ(ChartSymbol(w, 4), "CR-Cash");
  ASSERT_NE(w->Frame(0)->MainSeries(), nullptr);
  EXPECT_EQ(w->Frame(0)->MainSeries()->Compression, dcWeekly);
  EXPECT_EQ(Caption(w, 0), "Stocks");
  EXPECT_EQ(Caption(w, 1), "Relative Bonds/Stocks");
  EXPECT_EQ(Caption(w, 3), "Relative Commodities/Bonds");
  EXPECT_EQ(Caption(w, 5), "Relative Commodities/Stocks");
  const std::pair<int, std::pair<const char*, const char*>> pairs[] = {
      {1, {"US-SpotV", "SPX"}}, {3, {"CR-Cash", "US-SpotV"}}, {5, {"CR-Cash", "SPX"}}};
  for (const auto& [chart, p] : pairs) {
    TFrameMivoChart* f = w->Frame(chart);
    EXPECT_TRUE(f->IsRelative()) << chart;
    EXPECT_EQ(f->RatioSymbols[0].Symbol, p.first) << chart;
    EXPECT_EQ(f->RatioSymbols[1].Symbol, p.second) << chart;
    ASSERT_NE(f->MainSeries(), nullptr) << chart;
    EXPECT_EQ(f->MainSeries()->Compression, dcMonthly) << chart;
    EXPECT_EQ(f->MainSeries()->GetTypeName(), "Line") << chart;
    EXPECT_TRUE(f->MainSeries()->Logarithmic) << chart;
  }
  // The symbol box is off over a relative chart.
  auto* lookup = w->FrameSymbolLookup;
  EXPECT_EQ(lookup->GetSymbol(), "SPX");
  w->SelectChart(w->Frame(1));
  EXPECT_EQ(lookup->GetSymbol(), "");
  w->SelectChart(w->Frame(0));
  Picture(w, "inter-market-horizontal");
  w->SetLayout(1);
  QApplication::processEvents();
  Picture(w, "inter-market-vertical");
}

TEST_F(InterMarketTest, RatioIsZeroOverAZeroDenominatorAndSkipsMissingDates) {
  // ZZZ closes at 0 on its 3rd weekday and lacks its 5th.
  Write("ZZZ", "CBOE", 100, {2}, {4});
  TfrmInterMarket* w = OpenMarket();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->SetChartSymbol(w->Frame(0), Rec("ZZZ", "CBOE"), "", dcWeekly));
  EXPECT_EQ(w->Frame(1)->RatioSymbols[1].Symbol, "ZZZ");
  TSeriesData* shown = w->Frame(1)->MainData();
  ASSERT_NE(shown, nullptr);
  // The daily ratios under the monthly bars.
  TSeriesData* ratio = shown->BaseData() ? shown->BaseData() : shown;
  ASSERT_NE(ratio, nullptr);
  const int close = ratio->IndexOfField("Close");
  ASSERT_GE(close, 0);
  TDateTime day[6];
  TDateTime d = kFirstDay;
  for (int i = 0; i < 6; ++i, d += 1) {
    while (DayOfWeek(d) == 1 || DayOfWeek(d) == 7) d += 1;
    day[i] = d;
  }
  ASSERT_TRUE(ratio->Locate(day[0]));
  EXPECT_DOUBLE_EQ(ratio->GetValue(close), 50.0 / 100.0);
  ASSERT_TRUE(ratio->Locate(day[2]));
  EXPECT_DOUBLE_EQ(ratio->GetValue(close), 0);
  EXPECT_FALSE(ratio->Locate(day[4]));
  EXPECT_EQ(ratio->RecordCount(), 299);
}

TEST_F(InterMarketTest, LayoutsSizeGroupsFromTheirFractions) {
  TfrmInterMarket* w = OpenMarket();
  ASSERT_NE(w, nullptr);
  auto* groups = w->findChild<QSplitter*>("GroupSplitter");
  EXPECT_EQ(groups->orientation(), Qt::Vertical);
  // Choosing the layout in force changes nothing.
  const QList<int> before = groups->sizes();
  w->SetLayout(0);
  EXPECT_EQ(groups->sizes(), before);
  EXPECT_EQ(w->LayoutIndex, 0);
  // A strip 1000 pixels high: 315, the rest, 315.
  const int extra = w->height() - groups->height();
  ResizeChildWindow(w, w->width(), 1000 + extra);
  QApplication::processEvents();
  ASSERT_EQ(groups->height(), 1000);
  const QList<int> sizes = groups->sizes();
  EXPECT_EQ(sizes[0], 315);
  EXPECT_EQ(sizes[2], 315);
  EXPECT_EQ(sizes[1], 1000 - 630 - 2 * groups->handleWidth());
  auto* group1 = w->findChild<QSplitter*>("GroupPanel1");
  EXPECT_EQ(group1->orientation(), Qt::Horizontal);
  EXPECT_NEAR(group1->sizes()[0], group1->width() / 2.0, 1);
  ResizeChildWindow(w, 1300, w->height());
  w->SetLayout(1);
  QApplication::processEvents();
  EXPECT_EQ(groups->orientation(), Qt::Horizontal);
  EXPECT_EQ(group1->orientation(), Qt::Vertical);
  EXPECT_EQ(groups->sizes()[0], static_cast<int>(RoundHalfEven(0.315 * groups->width())));
}

TEST_F(InterMarketTest, CompressionMenuSetsTheCurrentChart) {
  EXPECT_EQ(TfrmInterAnalysis::PeriodsOfCaption("5 Minute"), 5);
  EXPECT_EQ(TfrmInterAnalysis::PeriodsOfCaption("Daily"), 1);
  EXPECT_EQ(TfrmInterAnalysis::PeriodsOfCaption("&10 Minute"), 10);
  EXPECT_EQ(TfrmInterAnalysis::PeriodsOfCaption("Two Hourly"), 1);
  TfrmInterMarket* w = OpenMarket();
  ASSERT_NE(w, nullptr);
  auto* menu = w->findChild<QMenu*>("dxpmnuCompression");
  auto* weekly = menu->findChild<QAction*>("mitmWeekly");
  EXPECT_TRUE(weekly->isChecked());
  EXPECT_FALSE(menu->findChild<QAction*>("mitm5Minute")->isVisible());
  menu->findChild<QAction*>("mitmMonthly")->trigger();
  EXPECT_EQ(w->Frame(0)->Chart().Compression(), dcMonthly);
  EXPECT_TRUE(menu->findChild<QAction*>("mitmMonthly")->isChecked());
  EXPECT_FALSE(weekly->isChecked());
  weekly->trigger();
  EXPECT_EQ(w->Frame(0)->Chart().Compression(), dcWeekly);
  EXPECT_EQ(w->Frame(0)->Chart().CompressionPeriods(), 1);
  EXPECT_TRUE(weekly->isChecked());
  // The window's bar, with its compression button, shows on the frame's bar.
  auto* button = frame->SubMenuBar()->findChild<QToolButton*>("btnCompression");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text().toStdString(), "Weekly");
}

TEST_F(InterMarketTest, TypedLettersOpenTheNewChartDialogOnlyOverASecurityChart) {
  TfrmInterMarket* w = OpenMarket();
  ASSERT_NE(w, nullptr);
  int opened = 0;
  std::string preset;
  auto watch = [&] {
    OnModalNamed("frmNewChart", [&](QDialog* d) {
      ++opened;
      preset = static_cast<TfrmNewChart*>(d)->SymbolLookup()->GetSymbol();
      d->reject();
    }, w);
  };
  // In the symbol box's edit, and over relative chart 2: nothing.
  QLineEdit* edit = w->FrameSymbolLookup->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  watch();
  TypeOver(edit, Qt::Key_A, "A");
  QTest::qWait(100);
  w->SelectChart(w->Frame(1));
  TypeOver(w->Frame(1)->ChartControl(), Qt::Key_A, "A");
  QTest::qWait(100);
  // A function key and a keypad key type nothing, whatever their codes.
  w->SelectChart(w->Frame(0));
  TypeOver(w->Frame(0)->ChartControl(), Qt::Key_F5, "");
  QKeyEvent keypad(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, "+");
  QApplication::sendEvent(w->Frame(0)->ChartControl(), &keypad);
  QTest::qWait(100);
  EXPECT_EQ(opened, 0);
  // A digit over chart 1 opens it with that digit.
  TypeOver(w->Frame(0)->ChartControl(), Qt::Key_7, "7");
  QTest::qWait(100);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(preset, "7");
}

TEST_F(InterMarketTest, SavedScreensLoadBackWithEveryTab) {
  FileDialogRecorder files;
  DialogRecorder dialogs;
  TfrmInterMarket* w = OpenMarket();
  ASSERT_NE(w, nullptr);
  w->SetLayout(1);
  w->Template[0].Captions[0] = "Equities ";
  w->ApplyRow(0);
  w->Modified = true;
  const std::string file = File("screen.ims");
  files.Answer({file});
  w->findChild<QAction*>("mitmSaveScreenAs")->trigger();
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(files.shown[0].caption, "Save Inter Market - Default Screen As...");
  EXPECT_EQ(w->windowTitle().toStdString(), "Inter Market - screen");
  // Save again to the same file.
  w->Modified = true;
  w->findChild<QAction*>("btnSaveScreen")->trigger();
  EXPECT_EQ(files.shown.size(), 1u);
  TObjectFiler doc;
  doc.LoadFromFile(file);
  EXPECT_EQ(doc.FileType(), "InterMarketFile");
  EXPECT_DOUBLE_EQ(doc.Version(), 1.0);
  EXPECT_EQ(Names(doc.Objects()), (std::vector<std::string>{"United States", "FileDesc", "ScreenSettings"}));
  EXPECT_EQ(doc.GetObject("FileDesc")->ReadString("Name", ""), "screen");
  EXPECT_EQ(doc.GetObject("ScreenSettings")->ReadInteger("LayoutProperty", -1), 1);
  TObjectFilerObject* us = doc.Objects().FindByName("United States");
  TObjectFilerObject* chart2 = us->Objects().FindByName("FrameMivoChart2");
  ASSERT_NE(chart2, nullptr);
  EXPECT_TRUE(chart2->ReadBoolean("RelativeSymbols", false));
  EXPECT_EQ(chart2->ReadString("RelativeFirstSymbolRecSymbol", ""), "US-SpotV");
  EXPECT_EQ(chart2->ReadString("RelativeSecondSymbolRecSymbol", ""), "SPX");
  EXPECT_EQ(chart2->ReadInteger("RelativeSecondSymbolRecOccurrence", 0), 1);

  // A second screen loads the file: securities, captions, pairs and layout.
  CloseWindow(w);
  TfrmInterMarket* again = OpenMarket();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->LayoutIndex, 0);
  files.Answer({file});
  again->findChild<QAction*>("mitmLoadScreen")->trigger();
  EXPECT_EQ(files.shown.back().caption, "Load Inter Market - Default Screen...");
  EXPECT_EQ(again->LayoutIndex, 1);
  EXPECT_EQ(again->windowTitle().toStdString(), "Inter Market - screen");
  EXPECT_EQ(Caption(again, 0), "Equities ");
  EXPECT_EQ(Caption(again, 1), "Relative Bonds/Equities");
  EXPECT_EQ(ChartSymbol(again, 2), "US-SpotV");
  EXPECT_EQ(again->Frame(5)->RatioSymbols[0].Symbol, "CR-Cash");
  EXPECT_EQ(again->Frame(5)->RatioSymbols[1].Symbol, "SPX");
  // A tab never shown before saving comes from the template.
  again->findChild<QTabBar*>("TabControl")->setCurrentIndex(1);
  EXPECT_EQ(ChartSymbol(again, 0), "XJO");
  EXPECT_EQ(again->Frame(1)->RatioSymbols[0].Symbol, "ANY-SpotV");
  EXPECT_EQ(Caption(again, 2), "Bonds");
}

TEST_F(InterMarketTest, HandWrittenScreenFileGivesItsKeys) {
  // The keys of a tab object as the screen file lists them.
  TObjectFiler doc;
  doc.SetFileType("InterMarketFile");
  doc.SetVersion(1.0);
  TObjectFilerObject* tab = doc.GetObject("United States");
  for (int i = 1; i <= 6; ++i) tab->GetObject("FrameMivoChart" + std::to_string(i));
  TObjectFilerObject* rel = tab->GetObject("FrameMivoChart4");
  rel->WriteBoolean("RelativeSymbols", true);
  rel->WriteString("RelativeFirstSymbolRecSymbol", "ANY-SpotV");
  rel->WriteString("RelativeFirstSymbolRecExchange", "SFE");
  rel->WriteInteger("RelativeFirstSymbolRecOccurrence", 1);
  rel->WriteString("RelativeSecondSymbolRecSymbol", "XJO");
  rel->WriteString("RelativeSecondSymbolRecExchange", "ASX");
  rel->WriteInteger("RelativeSecondSymbolRecOccurrence", 1);
  TObjectFilerObject* p = tab->GetObject("Properties");
  p->WriteString("TabName", "United States");
  p->WriteString("FramePanel1", "Shares");
  p->WriteString("FramePanel3", "Rates");
  p->WriteString("FramePanel5", "Goods");
  p->WriteString("FramePanel1SymbolKey", "XJO");
  p->WriteString("FramePanel3SymbolKey", "ANY-SpotV");
  p->WriteString("FramePanel5SymbolKey", "CR-Cash");
  p->WriteString("FramePanel1ExchangeKey", "ASX");
  p->WriteString("FramePanel3ExchangeKey", "SFE");
  p->WriteString("FramePanel5ExchangeKey", "NYBT");
  const std::string file = File("hand.ims");
  doc.SaveToFile(file);
  FileDialogRecorder files;
  TfrmInterMarket* w = OpenMarket();
  ASSERT_NE(w, nullptr);
  files.Answer({file});
  w->findChild<QAction*>("mitmLoadScreen")->trigger();
  // No "ScreenSettings": layout 0, tab 0.
  EXPECT_EQ(w->LayoutIndex, 0);
  EXPECT_EQ(w->findChild<QTabBar*>("TabControl")->currentIndex(), 0);
  EXPECT_EQ(Caption(w, 0), "Shares");
  EXPECT_EQ(Caption(w, 3), "Relative Goods/Rates");
  EXPECT_EQ(ChartSymbol(w, 0), "XJO");
  EXPECT_EQ(w->Frame(0)->Symbol().Exchange, "ASX");
  EXPECT_EQ(ChartSymbol(w, 2), "ANY-SpotV");
  EXPECT_EQ(w->Template[0].Securities[1].second, "SFE");
}

TEST_F(InterMarketTest, ClosingAChangedScreenKeepsItWhenTheSaveIsCancelled) {
  FileDialogRecorder files;
  DialogRecorder dialogs;
  TfrmInterMarket* w = OpenMarket();
  ASSERT_NE(w, nullptr);
  w->Modified = true;
  // Yes, then a cancelled Save As: the screen stays open and changed.
  dialogs.Answer(mrYes);
  files.Cancel();
  EXPECT_FALSE(w->CloseQuery());
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Do you wish to Save Inter Market - Default Screen changes?");
  EXPECT_TRUE(w->Modified);
  // Cancel keeps it changed: the next close asks again.
  dialogs.Answer(mrCancel);
  EXPECT_FALSE(w->CloseQuery());
  EXPECT_TRUE(w->Modified);
  dialogs.Answer(mrNo);
  EXPECT_TRUE(w->CloseQuery());
  EXPECT_EQ(dialogs.shown.size(), 3u);
  // Save mode 2 closes without a question.
  w->Modified = true;
  TGlobalFunctions::SetCloseSaveMode(csmWithoutSaving);
  EXPECT_TRUE(w->CloseQuery());
  EXPECT_EQ(dialogs.shown.size(), 3u);
}

TEST_F(InterMarketTest, TemplateDialogEditsTheTemplateAndAppliesOnOK) {
  TfrmInterMarket* w = OpenMarket();
  ASSERT_NE(w, nullptr);
  bool shown = false;
  OnModalNamed("frmInterAnalysisUserTemplate", [&](QDialog* d) {
    shown = true;
    EXPECT_EQ(d->windowTitle().toStdString(), "Customise Inter-Market Screen");
    EXPECT_EQ(d->findChild<QPushButton*>("btnRestoreDefaults")->text().toStdString(), "Restore &Defaults");
    auto* caption = d->findChild<QWidget*>("FrameInterMarketUserDefined1")->findChild<QLineEdit*>("edtCaption");
    EXPECT_EQ(caption->text().toStdString(), "Stocks");
    QTest::keyClicks(caption, "X");
    Picture(d, "inter-market-template");
    d->findChild<QPushButton*>("btnCancel")->click();
  }, w);
  w->findChild<QAction*>("mitmSettings")->trigger();
  EXPECT_TRUE(shown);
  // Cancel: nothing applied, the typed caption stays in the template.
  EXPECT_EQ(Caption(w, 0), "Stocks");
  EXPECT_EQ(w->Template[0].Captions[0], "StocksX");
  EXPECT_FALSE(w->Modified);
  OnModalNamed("frmInterAnalysisUserTemplate", [&](QDialog* d) {
    d->findChild<QRadioButton*>("rbVertical")->setChecked(true);
    auto* entry = static_cast<TFrameInterMarketUserDefined*>(d->findChild<QWidget*>("FrameInterMarketUserDefined2"));
    TFrameSymbolLookup* symbol = entry->fmeSymbol;
    symbol->SetSymbol("BHP", "ASX", 1, true);
    d->findChild<QPushButton*>("btnOK")->click();
  }, w);
  w->findChild<QAction*>("mitmSettings")->trigger();
  EXPECT_EQ(Caption(w, 0), "StocksX");
  EXPECT_EQ(Caption(w, 1), "Relative Bonds/StocksX");
  EXPECT_EQ(w->LayoutIndex, 1);
  EXPECT_TRUE(w->Modified);
  // A new chart 3 changes charts 2 and 4, not 6.
  EXPECT_EQ(ChartSymbol(w, 2), "BHP");
  EXPECT_EQ(w->Frame(1)->RatioSymbols[0].Symbol, "BHP");
  EXPECT_EQ(w->Frame(3)->RatioSymbols[1].Symbol, "BHP");
  EXPECT_EQ(w->Frame(5)->RatioSymbols[0].Symbol, "CR-Cash");
  EXPECT_EQ(w->Frame(5)->RatioSymbols[1].Symbol, "SPX");
}

TEST_F(InterMarketTest, BuyOnARelativeChartOrdersItsNumerator) {
  std::vector<TTradeItem> placed;
  ChartActionHooks().PlaceTrade = [&](const std::vector<TTradeItem>& items) { placed = items; };
  TfrmInterMarket* w = OpenMarket();
  ASSERT_NE(w, nullptr);
  TCharter& chart = w->Frame(3)->Chart();
  chart.UpdateChartMenu();
  TChartMenuItem* buy = chart.PopupMenu().Find("Buy");
  ASSERT_NE(buy, nullptr);
  buy->OnClick();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].Symbol.Symbol, "CR-Cash");
  EXPECT_EQ(placed[0].Symbol.Exchange, "NYBT");
  EXPECT_EQ(placed[0].Symbol.Instrument, "Stock");
  EXPECT_EQ(placed[0].Quantity, 1);
  EXPECT_EQ(placed[0].Action, baBUY);
  EXPECT_EQ(placed[0].Price1, 0);
  EXPECT_EQ(placed[0].Price2, 0);
  w->Frame(0)->Chart().UpdateChartMenu();
  w->Frame(0)->Chart().PopupMenu().Find("Sell")->OnClick();
  EXPECT_EQ(placed[0].Symbol.Symbol, "SPX");
  EXPECT_EQ(placed[0].Action, baSELL);
}

TEST_F(InterMarketTest, OneWindowPerCaptionAndActionsNameTheCurrentSecurity) {
  TfrmInterMarket* w = OpenMarket();
  ASSERT_NE(w, nullptr);
  // Each screen is titled by its file, so the command opens another.
  EXPECT_NE(OpenMarket(), w);
  EXPECT_EQ(Count<TfrmInterMarket>(), 2);
  auto* actions = w->findChild<QMenu*>("pmnuAction");
  emit actions->aboutToShow();
  auto* sub = w->findChild<QMenu*>("mitmActionsFor");
  EXPECT_EQ(sub->title().toStdString(), "Actions for \"SPX\"");
  EXPECT_TRUE(sub->isEnabled());
  w->SelectChart(w->Frame(1));
  emit actions->aboutToShow();
  EXPECT_EQ(sub->title().toStdString(), "Actions for ...");
  EXPECT_FALSE(sub->isEnabled());
}

TEST_F(InterMarketTest, DataWindowShowsTheValuesOfAnyChart) {
  TfrmInterMarket* w = OpenMarket();
  ASSERT_NE(w, nullptr);
  QAction* data = w->findChild<QAction*>("btnData");
  data->trigger();
  ASSERT_TRUE(data->isChecked());
  TfrmDataWindow* window = TGlobalForms::DataWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  TFrameMivoChart* bonds = w->Frame(2);
  bonds->Chart().ShowDataValuesAt(bonds->MainData()->GetLastDate());
  ASSERT_GT(window->DataValues()->count(), 0);
  bool named = false;
  for (int i = 0; i < window->DataValues()->count(); ++i)
    named = named || window->DataValues()->item(i)->text().contains("Close");
  EXPECT_TRUE(named);
  // The data window closed elsewhere releases the button.
  w->Update(kNotifyDataWindowHidden, "");
  EXPECT_FALSE(data->isChecked());
  EXPECT_FALSE(bonds->Chart().HasDataWindows);
}

// Pivot points on a chart of the screen read the security's weekly prices
// from the price database; a tab rebuilt from the screen document, and a
// screen read from its file, must still draw their levels.
TEST_F(InterMarketTest, PivotPointsComeBackOnARestoredTabAndALoadedScreen) {
  RegisterIndicators();
  AddSymbolRow("SPX", "CBOE");
  FileDialogRecorder files;
  DialogRecorder dialogs;
  auto level = [](TfrmInterAnalysis* w) -> double {
    TFrameMivoChart* f = w->Frame(0);
    TChartWindow* prices = f->Chart().GetChartWindows().GetWindow(0);
    for (int i = 0; prices && i < prices->SeriesCount(); ++i)
      if (auto* ind = dynamic_cast<TIndicator*>(prices->GetSeries(i)); ind && ind->TypeName == "Pivot Points")
        return ind->GetValueAtDate(f->MainData()->GetLastDate());
    ADD_FAILURE() << "no pivot points on the first chart";
    return -1;
  };
  TfrmInterMarket* w = OpenMarket();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->SetStudyShown(kStudyOverlay, "Pivot Points", true));
  const double shown = level(w);
  EXPECT_GT(shown, 0);

  // Leaving the tab stores it; coming back rebuilds it from the document.
  auto* tabs = w->findChild<QTabBar*>("TabControl");
  tabs->setCurrentIndex(1);
  ASSERT_EQ(ChartSymbol(w, 0), "XJO");
  tabs->setCurrentIndex(0);
  ASSERT_EQ(ChartSymbol(w, 0), "SPX");
  EXPECT_DOUBLE_EQ(level(w), shown);

  const std::string file = File("pivots.ims");
  files.Answer({file});
  w->findChild<QAction*>("mitmSaveScreenAs")->trigger();
  CloseWindow(w);
  TfrmInterMarket* again = OpenMarket();
  ASSERT_NE(again, nullptr);
  files.Answer({file});
  again->findChild<QAction*>("mitmLoadScreen")->trigger();
  ASSERT_EQ(ChartSymbol(again, 0), "SPX");
  EXPECT_DOUBLE_EQ(level(again), shown);
  Picture(again, "inter-market-pivot-points");
  EXPECT_TRUE(messages.empty()) << messages.front();
}

}  // namespace
}  // namespace mivo::test
