// The option scanner's symbols page over real price databases: the selected
// underlying charted with its default volatility plots (or the "Default
// View" volatility view's), the data bar, the outstanding requests that keep
// Refresh down, the data notifications, and the chart's own orders.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "base/Colors.h"
#include "chart/ChartWindow.h"
#include "chart/MIVOCharter.h"
#include "chart/MIVOCharterBarSeries.h"
#include "chart/forms/ChartControl.h"
#include "indicators/MIVOIndicator.h"
#include "optionquotes/VolatilityPlots.h"
#include "optionquotes/forms/OptionScannerForm.h"
#include "options/UnderlyingAssets.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/kit/DataBar.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/optionquotes/forms/ScannerWindowOpener.h"
#include "tests/support/TakingRouter.h"
#include "tests/shell/PriceDataFixture.h"

namespace mivo::test {
namespace {

class OptionScannerChart : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    setenv("MIVO_DATA_DIR", dir.Path().string().c_str(), 1);
    router = TakingRouter::Install();
    router->Takes = {"BHP-IVP"};
    // 300 days of closes up to a fixed Tuesday; its close, 36.1978, shows as
    // "36.2" in the data bar's price format "0.##".
    const int today = DayNumber(Today());
    std::map<int, double> closes, ivag, ivc;
    for (int d = today - 300; d <= today; ++d) {
      const int w = DayOfWeek(d);
      if (w == 1 || w == 7) continue;
      closes[d] = 40 + 4 * std::sin(d / 8.0) + (d % 5) * 0.4;
      ivag[d] = 0.22 + 0.05 * std::sin(d / 25.0);
      ivc[d] = 0.26 + 0.04 * std::cos(d / 18.0);
    }
    lastClose = closes.rbegin()->second;
    lastDay = closes.rbegin()->first;
    bars = static_cast<int>(closes.size());
    WriteSecurity(Location("Default"), "BHP", closes);
    WriteSecurity(Location("Default"), "BHP-IVAG", ivag);
    WriteSecurity(Location("Default"), "BHP-IVC", ivc);
    ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
    AddExchangeRows({{"ASX", "Australia"}});
    AddSymbolRow("BHP", "ASX", "BHP Group");
    AddSymbolRow("NEW", "ASX", "Newly Listed");
    KelvarnSettings()->SetStringTreeSetting(TfrmOptionScanner::kTradeViewSetting, "Default View");
    frame = ScannerFrame(dir.Path().string() + "/");
  }
  void TearDown() override {
    CloseScannerFrame(frame);
    FreeUnderlyingAssets();  // the quotes a test gave the shared underlyings go with it
    unsetenv("MIVO_DATA_DIR");
    PriceDataFixture::TearDown();
  }
  TfrmOptionScanner* Open() { return OpenNewTradeScanner(*frame); }
  static std::vector<std::string> Names(TfrmOptionScanner* w) {
    std::vector<std::string> names;
    for (int i = 0; i < w->ChartSeriesCount(); ++i) names.push_back(w->ChartSeriesAt(i)->DisplayName);
    return names;
  }
  static int SeriesInPane(TfrmOptionScanner* w, int pane) {
    TChartWindow* p = w->chtVolatility->Chart().GetChartWindows().GetWindow(pane);
    return p ? p->SeriesCount() : -1;
  }

  // The shared underlying's quote (date-time, open, high, low, last, volume).
  static void Quote(const std::string& symbol, TDateTime at, double open, double high, double low, double last,
                    double volume) {
    TUnderlyingAsset* a = UnderlyingAssets().FindOrCreateAsset(Rec(symbol), false, false);
    ASSERT_NE(a, nullptr);
    ASSERT_GT(a->Underlyings.Count(), 0);
    auto& q = a->Underlyings.GetUnderlying(0)->QuoteValues;
    q[0] = at;
    q[1] = open;
    q[2] = high;
    q[3] = low;
    q[4] = last;
    q[8] = volume;
  }
  int Requests(const std::string& symbol) const {
    return static_cast<int>(std::count_if(router->Data.begin(), router->Data.end(),
                                          [&](const TakingRouter::TRequest& r) { return r.Symbol == symbol; }));
  }

  ScopedTestClock clock{EncodeDate(2026, 12, 29) + 0.5};
  TakingRouter* router = nullptr;
  double lastClose = 0;
  int lastDay = 0;
  int bars = 0;
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(OptionScannerChart, TheUnderlyingIsChartedWithTheFourDefaultPlots) {
  TfrmOptionScanner* w = Open();
  ASSERT_NE(w, nullptr);
  w->SetSymbol(Rec("BHP"));  // the opener puts the chart's symbol in
  EXPECT_EQ(w->CurrentSymbol.Symbol, "BHP");
  EXPECT_EQ(w->PriceSymbol().Symbol, "BHP");
  ASSERT_NE(w->PriceBars(), nullptr);
  EXPECT_EQ(w->chtVolatility->Chart().BaseSeries(), static_cast<TSeries*>(w->PriceBars()));
  // The puts' series is asked for; until it comes its plot is missing.
  EXPECT_EQ(Names(w), (std::vector<std::string>{"Historical Volatility [20]", "IV Avg. [3]", "IV Calls [3]"}));
  EXPECT_EQ(router->Asked, std::vector<std::string>{"BHP-IVP"});
  ASSERT_EQ(w->PendingSymbols().size(), 1u);
  EXPECT_TRUE(w->btnDataOnDemand->isChecked());
  const TColor colours[] = {clRed, clGreen, clBlue};
  const std::uint8_t styles[] = {psSolid, psSolid, psDots};
  for (int i = 0; i < w->ChartSeriesCount(); ++i) {
    TIndicator* s = w->ChartSeriesAt(i);
    EXPECT_EQ(s->PropertyRestrictions, 31) << i;
    EXPECT_EQ(s->Plots.GetItem(0)->Color, colours[i]) << i;
    EXPECT_EQ(s->Plots.GetItem(0)->Style, styles[i]) << i;
    EXPECT_EQ(s->ShowLabel, i != 0) << i;  // the base plot has no series label
  }
  // The program's chart look.
  TCharter& look = w->chtVolatility->Chart();
  EXPECT_FALSE(look.DisplayBorder());
  EXPECT_EQ(look.Color(), clWhite);
  EXPECT_TRUE(look.AllowSizeWindows);
  EXPECT_EQ(look.CopyrightString, GlobalProperties()->CopyrightText);
  // Bars in the first pane, the volatility lines in the second.
  EXPECT_EQ(SeriesInPane(w, 0), 1);
  EXPECT_EQ(SeriesInPane(w, 1), 3);
  // The data bar shows the last bar without a quote.
  EXPECT_EQ(w->Databar1->CellLabel(dvSymbol)->text().toStdString().find("BHP") != std::string::npos, true);
  EXPECT_EQ(w->Databar1->CellLabel(dvLast)->text().toStdString(), " C:36.2 ");

  // A notification for a symbol nobody asked for changes nothing.
  w->Update(60, "XYZ;ASX;1");
  EXPECT_EQ(w->PendingSymbols().size(), 1u);
  EXPECT_TRUE(w->btnDataOnDemand->isChecked());
  // The puts' series has no data: its plot is given up, without a message
  // because it is not the underlying itself; Refresh comes up.
  messages.clear();
  w->Update(65, "BHP-IVP;ASX;1");
  EXPECT_TRUE(w->PendingSymbols().empty());
  EXPECT_FALSE(w->btnDataOnDemand->isChecked());
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Names(w).size(), 3u);

  // A plot's period changed in its property dialog: the title follows.
  TIndicator* first = w->ChartSeriesAt(0);
  first->Parameters.GetItem(0)->Value = 30;
  first->OnPropertiesChanged(first);
  EXPECT_EQ(first->DisplayName, "Historical Volatility [30]");

  w->PageControl1->setCurrentWidget(w->tsSymbols);
  w->parentWidget()->resize(1100, 760);
  QApplication::processEvents();
  const auto png = dir.Path() / "optionscanner-symbols-chart.png";
  ASSERT_TRUE(w->grab().save(QString::fromStdString(png.string())));
  KeepPicture(png, "optionscanner-symbols-chart.png");
}

TEST_F(OptionScannerChart, TheDefaultVolatilityViewReplacesTheDefaultPlots) {
  EnsureDefaultVolatilityView();
  WriteVolatilityPlotRows(VolatilityViewFile(kDefaultVolatilityView),
                          {{1, true, "10", "IV Avg.", 0, 2, 0x008000, true}, {2, false, "20", "Historical", 0, 2, 0, true}});
  TfrmOptionScanner* w = Open();
  ASSERT_NE(w, nullptr);
  w->SetSymbol(Rec("BHP"));
  EXPECT_EQ(Names(w), (std::vector<std::string>{"Historical Volatility [1]", "IV Avg. [10]"}));
}

TEST_F(OptionScannerChart, TheUnderlyingWithoutDataSaysSoAndTheChartOrdersOneUnit) {
  router->Takes.insert("NEW");
  TfrmOptionScanner* w = Open();
  ASSERT_NE(w, nullptr);
  w->SetSymbol(Rec("NEW"));
  ASSERT_EQ(w->PendingSymbols().size(), 1u);
  EXPECT_EQ(w->PriceBars(), nullptr);
  EXPECT_TRUE(w->btnDataOnDemand->isChecked());
  messages.clear();
  w->Update(66, "NEW;ASX;1");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("There is No Data Available For NEW"), std::string::npos);

  std::vector<TTradeItemArray> orders;
  FrameCommandHooks().PlaceTrade = [&](const TTradeItemArray& items) { orders.push_back(items); };
  w->SetSymbol(Rec("BHP"));
  TCharter& c = w->chtVolatility->Chart();
  ASSERT_TRUE(static_cast<bool>(c.OnTradeRequest));
  c.OnTradeRequest(&c, false);
  c.OnTradeRequest(&c, true);
  FrameCommandHooks().PlaceTrade = nullptr;
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(orders[0][0].Symbol.Symbol, "BHP");
  EXPECT_EQ(orders[0][0].Action, kTradeActionSell);
  EXPECT_EQ(orders[1][0].Action, kTradeActionBuy);
  EXPECT_DOUBLE_EQ(orders[1][0].Quantity, 1);
}

TEST_F(OptionScannerChart, RefreshQueuesTheSymbolsAndStartWaitsForTheQueue) {
  TfrmOptionScanner* w = Open();
  ASSERT_NE(w, nullptr);
  w->chkScanOnline->trigger();  // offline: Refresh is offered
  ASSERT_FALSE(w->ScanOnline);
  EXPECT_EQ(w->CurrentSymbol.Symbol, "BHP");  // the new scan's market lists BHP first
  w->SetSymbol(Rec("NEW"));
  router->Data.clear();
  w->SetSymbol(Rec("BHP"));
  ASSERT_TRUE(w->btnDataOnDemand->isEnabled());
  // Without a local chain the underlying's options are asked for at once.
  EXPECT_TRUE(router->Requested("BHP"));
  router->Data.clear();
  w->btnDataOnDemand->trigger();
  EXPECT_FALSE(w->btnStart->isEnabled());
  EXPECT_TRUE(w->btnDataOnDemand->isChecked());
  EXPECT_TRUE(router->Requested("BHP"));
  // The queue ends when the provider has answered: Start comes back and Refresh up.
  RemoteData()->Notify(66, "BHP;ASX;1");
  QApplication::processEvents();
  EXPECT_TRUE(w->btnStart->isEnabled());
  // Offline, the underlying without a local chain asked for its quote and options too.
  EXPECT_TRUE(w->btnDataOnDemand->isChecked());
  w->Update(62, "BHP;ASX;1");
  w->Update(65, "BHP-IVP;ASX;1");  // and the puts' series, which has none
  EXPECT_TRUE(w->btnDataOnDemand->isChecked());
  w->Update(203, "BHP;ASX;1");
  EXPECT_FALSE(w->btnDataOnDemand->isChecked());
}

TEST_F(OptionScannerChart, ANewerQuoteMovesTheLastBarAndOfflineAsksForTheChainSinceIt) {
  // A quote three days after the last bar: a bar of its own.
  Quote("BHP", lastDay + 3 + 0.6, lastClose, lastClose * 1.2, lastClose * 0.9, lastClose * 1.1, 5000);
  TfrmOptionScanner* w = Open();  // the market's first symbol, BHP, is charted online
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->CurrentSymbol.Symbol, "BHP");
  ASSERT_NE(w->PriceBars(), nullptr);
  TSeriesData* d = w->PriceBars()->GetSeriesData();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->RecordCount(), bars + 1);
  d->Last();
  EXPECT_DOUBLE_EQ(d->GetValueByName("Close"), lastClose * 1.1);
  EXPECT_DOUBLE_EQ(d->GetValueByName("High"), lastClose * 1.2);
  EXPECT_EQ(Requests("BHP"), 0);  // online nothing is asked for

  // Offline the chain since the last stored bar is asked for, once.
  w->chkScanOnline->trigger();
  w->SetSymbol(Rec("NEW"));
  router->Data.clear();
  w->SetSymbol(Rec("BHP"));
  ASSERT_EQ(Requests("BHP"), 1);
  EXPECT_EQ(router->Data[0].From, lastDay + 1);
  EXPECT_EQ(router->Data[0].Receiver, static_cast<IObserver*>(w));
  EXPECT_TRUE(w->btnDataOnDemand->isChecked());

  // A later quote of the same day widens the bar and moves its close, the
  // data bar follows; an older one changes nothing.
  d = w->PriceBars()->GetSeriesData();
  Quote("BHP", lastDay + 3 + 0.7, lastClose, lastClose * 1.3, lastClose * 0.8, lastClose * 1.25, 7000);
  w->Update(62, "BHP;ASX;1");
  EXPECT_EQ(d->RecordCount(), bars + 1);
  d->Last();
  EXPECT_DOUBLE_EQ(d->GetValueByName("Close"), lastClose * 1.25);
  EXPECT_DOUBLE_EQ(d->GetValueByName("High"), lastClose * 1.3);
  EXPECT_DOUBLE_EQ(d->GetValueByName("Low"), lastClose * 0.8);
  EXPECT_EQ(w->Databar1->CellLabel(dvLast)->text().toStdString(), " C:45.25 ");  // 1.25 times 36.1978
  Quote("BHP", lastDay - 2 + 0.5, 1, 900, 1, 800, 1);
  w->Update(62, "BHP;ASX;1");
  d->Last();
  EXPECT_EQ(d->RecordCount(), bars + 1);
  EXPECT_DOUBLE_EQ(d->GetValueByName("Close"), lastClose * 1.25);
}

TEST_F(OptionScannerChart, AnOfflineScanAsksForStaleDataAndScansTheSymbolOnceItHasCome) {
  TfrmOptionScanner* w = Open();
  ASSERT_NE(w, nullptr);
  w->chkScanOnline->trigger();  // offline
  ASSERT_EQ(w->SymbolsToScan.Count(), 2);  // the market's BHP and NEW
  const int charted = w->ChartSeriesCount();
  w->Timer2->setInterval(24 * 3600 * 1000);  // the test's ticks only
  router->Data.clear();
  w->StartOfflineScan();
  // Neither holds a local chain: each step asks for its data and the symbol waits.
  w->OfflineStep();
  EXPECT_EQ(Requests("BHP"), 1);
  EXPECT_EQ(router->Data.back().From, lastDay + 1);  // from its own last bar
  w->OfflineStep();
  EXPECT_EQ(Requests("NEW"), 1);
  EXPECT_EQ(router->Data.back().From, 0);  // nothing stored: from the start
  EXPECT_EQ(router->Data.back().Receiver, static_cast<IObserver*>(w));
  ASSERT_EQ(w->WaitingOffline().size(), 2u);
  // The visited symbol is current, the chart stays with the charted one.
  EXPECT_EQ(w->CurrentSymbol.Symbol, "NEW");
  EXPECT_EQ(w->PriceSymbol().Symbol, "BHP");
  EXPECT_EQ(w->ChartSeriesCount(), charted);
  // The list is through; the scan waits for the data it asked for.
  w->OfflineStep();
  EXPECT_TRUE(w->OfflineRunning());
  EXPECT_TRUE(w->Timer2->isActive());
  EXPECT_EQ(w->ScannedOffline, (std::vector<std::string>{"BHP", "NEW"}));
  // A notification for a symbol it does not wait for changes nothing.
  w->Update(203, "XYZ;ASX;1");
  w->OfflineStep();
  EXPECT_EQ(w->ScannedOffline.size(), 2u);
  // BHP's chain came: BHP is scanned once more, without asking again.
  w->Update(203, "BHP;ASX;1");
  w->OfflineStep();
  EXPECT_EQ(w->ScannedOffline, (std::vector<std::string>{"BHP", "NEW", "BHP"}));
  EXPECT_EQ(Requests("BHP"), 1);
  // NEW's request ended without options: scanned with what is held, then the scan ends.
  w->Update(205, "NEW;ASX;1");
  w->OfflineStep();
  EXPECT_EQ(w->ScannedOffline.back(), "NEW");
  EXPECT_EQ(Requests("NEW"), 1);
  EXPECT_TRUE(w->WaitingOffline().empty());
  w->OfflineStep();
  EXPECT_FALSE(w->OfflineRunning());
  EXPECT_FALSE(w->Timer2->isActive());
  EXPECT_TRUE(w->btnStart->isVisible());
  // The charted underlying is current again, and the chart's orders are for it.
  EXPECT_EQ(w->CurrentSymbol.Symbol, "BHP");
  std::vector<TTradeItemArray> orders;
  FrameCommandHooks().PlaceTrade = [&](const TTradeItemArray& items) { orders.push_back(items); };
  TCharter& c = w->chtVolatility->Chart();
  c.OnTradeRequest(&c, true);
  FrameCommandHooks().PlaceTrade = nullptr;
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0][0].Symbol.Symbol, "BHP");

  // Stop ends the wait at the next step.
  w->StartOfflineScan();
  w->OfflineStep();
  w->OfflineStep();
  ASSERT_FALSE(w->WaitingOffline().empty());
  w->btnStop->trigger();
  w->OfflineStep();
  EXPECT_FALSE(w->OfflineRunning());
  EXPECT_TRUE(w->WaitingOffline().empty());
  EXPECT_TRUE(w->btnStart->isVisible());
}

TEST_F(OptionScannerChart, OfflineTheChainIsAskedForOnceTheRequestedPricesHaveCome) {
  router->Takes.insert("NEW");
  TfrmOptionScanner* w = Open();
  ASSERT_NE(w, nullptr);
  w->chkScanOnline->trigger();  // offline
  router->Data.clear();
  w->SetSymbol(Rec("NEW"));
  ASSERT_EQ(w->PendingSymbols().size(), 1u);
  EXPECT_EQ(Requests("NEW"), 0);  // the prices first
  std::map<int, double> closes;
  for (int d = lastDay - 30; d <= lastDay; ++d)
    if (DayOfWeek(d) != 1 && DayOfWeek(d) != 7) closes[d] = 12 + (d % 3) * 0.1;
  // The provider stores what arrived; the database reads its folders afresh.
  WriteSecurity(Location("Default"), "NEW", closes);
  TPriceDatabases::DefaultDatabase(true)->FreeDirectories();
  router->Takes.erase("NEW");
  w->Update(60, "NEW;ASX;1");
  ASSERT_NE(w->PriceBars(), nullptr);
  EXPECT_EQ(w->PriceBars()->GetSeriesData()->RecordCount(), static_cast<int>(closes.size()));
  ASSERT_EQ(Requests("NEW"), 1);
  EXPECT_EQ(router->Data.back().From, lastDay + 1);
  EXPECT_TRUE(w->btnDataOnDemand->isChecked());
}

}  // namespace
}  // namespace mivo::test
