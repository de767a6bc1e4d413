// The option scanner's symbols page over real price databases: the selected
// underlying charted with its default volatility plots (or the "Default
// View" volatility view's), the data bar, the outstanding requests that keep
// Refresh down, the data notifications, and the chart's own orders.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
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
#include "shell/forms/DataBar.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/optionquotes/forms/ScannerWindowOpener.h"
#include "tests/optionquotes/forms/TakingRouter.h"
#include "tests/shell/PriceDataFixture.h"

namespace mivo::test {
namespace {

class OptionScannerChart : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    setenv("MIVO_DATA_DIR", dir.Path().string().c_str(), 1);
    SetRemoteDataFactory([] { return std::make_unique<TakingRouter>(); });
    router = static_cast<TakingRouter*>(RemoteData());
    router->Takes = {"BHP-IVP"};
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
    WriteSecurity(Location("Default"), "BHP", closes);
    WriteSecurity(Location("Default"), "BHP-IVAG", ivag);
    WriteSecurity(Location("Default"), "BHP-IVC", ivc);
    ASSERT_NE(TGlobalFunctions::DefaultDatabase(true), nullptr);
    AddExchangeRows({{"ASX", "Australia"}});
    AddSymbolRow("BHP", "ASX", "BHP Group");
    AddSymbolRow("NEW", "ASX", "Newly Listed");
    KelvarnSettings()->SetStringTreeSetting(TfrmOptionScanner::kTradeViewSetting, "Default View");
    RegisterOptionScannerWindow();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1200, 860);
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    TGlobalForms::UnregisterWindowClass("Trade Finder");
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

  TakingRouter* router = nullptr;
  double lastClose = 0;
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
  // Bars in the first pane, the volatility lines in the second.
  EXPECT_EQ(SeriesInPane(w, 0), 1);
  EXPECT_EQ(SeriesInPane(w, 1), 3);
  // The data bar shows the last bar without a quote.
  EXPECT_EQ(w->Databar1->CellLabel(dvSymbol)->text().toStdString().find("BHP") != std::string::npos, true);
  EXPECT_TRUE(w->Databar1->CellLabel(dvLast)->text().contains(QString::number(lastClose, 'f', 2)))
      << w->Databar1->CellLabel(dvLast)->text().toStdString();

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

}  // namespace
}  // namespace mivo::test
