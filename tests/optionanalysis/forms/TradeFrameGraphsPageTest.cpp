// The trade frame's Graphs page and grids in a small host over the quoted
// chain: profit lines with bands, bars and the target; zoom carried across
// the charts; the crosshair; printing to PDF; the legs grid's totals and
// editing, the Trade and Greeks grids and the Summary page's views.
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <fstream>

#include "optionanalysis/forms/TradeChart.h"
#include "platform/qt/ExtPrinters.h"
#include "settings/StringTreeHeadersUnit.h"
#include "shell/kit/DataBar.h"
#include "shell/kit/PropertyEditLink.h"
#include "shell/kit/StringTreeView.h"
#include "tests/chart/PrintSupport.h"
#include "tests/optionanalysis/forms/TradeFrameFixture.h"

namespace mivo::test {
namespace {

class TradeFrameGraphsPageTest : public TradeFrameFixture {
protected:
  void SetUp() override {
    // The frame builds its grids' views into this folder's list.
    ResetStringTreeHeaders(headersDir.Path().string());
    TradeFrameFixture::SetUp();
    // A historical volatility of 30% for today.
    chain->asset.HistVolReady = true;
    chain->asset.HistVolCacheDate = CrosstabAsset::Day();
    chain->asset.HistVolCache = 0.30;
    frame->PriceHistory = [this](const TSymbolRec&, TMIVOPriceDataRecordArray& records) {
      ++historyReads;
      records = history;
      return true;
    };
    frame->PriceTarget = [this](const TSymbolRec&, TDateTime& start, double& endValue, double& startValue, TDateTime& end) {
      start = CrosstabAsset::Day() - 40;
      end = CrosstabAsset::Day() - 5;
      startValue = 104;
      endValue = 108;
      return targetKnown;
    };
    const std::int32_t today = CrosstabAsset::Day();
    for (int i = 200; i >= 1; --i) {
      const double close = 102.5 + 6 * std::sin(i / 15.0);
      history.push_back({static_cast<double>(today - i), close - 0.4, close + 0.8, close - 0.9, close, 0, 0, 0, 0});
    }
    frame->SetShowGreeks(true);
  }
  void TearDown() override {
    TradeFrameFixture::TearDown();
    ResetStringTreeHeaders();
  }
  TTradeChart* Chart(const char* name) { return frame->findChild<TTradeChart*>(name); }
  // The crosstab pages have grids of the same names: these are the Graphs page's.
  QWidget* Charts() { return frame->findChild<QWidget*>("tsCharts"); }
  void ShowGraphs() {
    frame->PageControl()->setCurrentWidget(frame->findChild<QWidget*>("tsCharts"));
    QApplication::processEvents();
  }
  // Two bought calls in strategy 0 and a sold strangle in strategy 1 (every
  // leg at 2.00).
  void TwoStrategies() {
    frame->SetSymbol(Sym("BHP"));
    AddLeg(0, *chain->Option(otCall, 100, kFarDays), 1);
    AddLeg(0, *chain->Option(otCall, 110, kFarDays), 1);
    frame->AddStrategy(nullptr);
    AddLeg(1, *chain->Option(otPut, 95, kFarDays), -1);
    AddLeg(1, *chain->Option(otCall, 110, kFarDays), -1);
  }
  void Keep(const std::string& name) { KeepWidgetPicture(host, name); }

  TempDir headersDir;
  TMIVOPriceDataRecordArray history;
  bool targetKnown = true;
  int historyReads = 0;
};

TEST_F(TradeFrameGraphsPageTest, EveryStrategyDrawsItsLinesWithBandsTheTargetAndTheLegend) {
  TProfitLineSettings s = frame->Settings();
  s.AppearanceType = atBands;
  s.PriceLabelType = ltLeftJustify;
  s.ProfitLabelType = ltRightJustify;
  s.ProfitLineLegend = true;
  s.StdDevColor = 0x800000;
  s.Trans1 = 80;
  s.Trans2 = 70;
  s.TargetTrans = 60;
  frame->SetSettings(s);
  TwoStrategies();
  host.resize(1200, 800);
  ShowGraphs();
  ASSERT_EQ(historyReads, 1);
  tables.Analysis = CrosstabAsset::Day();
  frame->RefreshAll(false, true);
  QApplication::processEvents();

  TTradeChart* profit = Chart("ChartProfit");
  for (int k = 0; k < 2; ++k)
    for (int n = 0; n < kProfitLineCount; ++n) {
      const TChartLineSeries* series = profit->Series(TFrameTrade::LineSeriesName(n, k));
      ASSERT_NE(series, nullptr);
      EXPECT_TRUE(series->Visible) << k << " " << n;
      // 51 prices and the two strikes.
      EXPECT_EQ(series->Points.size(), 53u) << k << " " << n;
    }
  EXPECT_FALSE(profit->Series(TFrameTrade::LineSeriesName(0, 2))->Visible);
  // The spread is a debit: its expiry line doubles somewhere above 100; the
  // strangle is a credit and searches nothing.
  EXPECT_GT(frame->GetPercentToDouble(0, 4), 0);
  EXPECT_EQ(frame->GetPercentToDouble(1, 4), 0);
  EXPECT_EQ(frame->LineDays(0)[4], CrosstabAsset::Day() + kFarDays);
  EXPECT_EQ(frame->LineDays(0)[0], CrosstabAsset::Day());
  // The history's closes lie inside the 2-deviation range of 30%.
  EXPECT_NEAR(frame->PriceHigh(), StdDevPriceUp(kFarDays, 2, kFixturePrice, 0.3), 1e-9);
  EXPECT_EQ(frame->GreeksPriceLabels().size(), 15u);
  EXPECT_EQ(Chart("ChartPrice")->Axis(caLeft).Minimum, frame->PriceLow());
  EXPECT_EQ(Chart("ChartMiddle")->Axis(caRight).Maximum, frame->PriceHigh());
  EXPECT_EQ(profit->Axis(caBottom).Title, "Price");
  EXPECT_EQ(profit->Axis(caRight).Title, "Profit");
  Keep("trade_frame_graphs_bands.png");

  // Bars, profit on the X axis.
  s.AppearanceType = atBars;
  s.ProfitOnXAxis = true;
  s.PriceLabelType = ltRightJustify;
  s.ProfitLabelType = ltLeftJustify;
  frame->SetSettings(s);
  frame->RefreshAll(false, true);
  QApplication::processEvents();
  EXPECT_EQ(profit->Axis(caBottom).Title, "Profit");
  EXPECT_EQ(profit->Axis(caRight).Title, "Price");
  const QPointF first = profit->Series(TFrameTrade::LineSeriesName(4, 0))->Points.front();
  EXPECT_NEAR(first.y(), frame->PriceLow(), 1e-9);
  Keep("trade_frame_graphs_bars_profit_on_x.png");
}

TEST_F(TradeFrameGraphsPageTest, LoadingTheHistoryShowsTheUnderlyingOnTheDataBar) {
  TDatabar bar(&host);
  frame->Databar = &bar;
  TwoStrategies();
  ShowGraphs();
  EXPECT_EQ(bar.CellLabel(dvSymbol)->text().toStdString(), "BHP");
  EXPECT_NE(bar.CellLabel(dvLast)->text().toStdString().find("102.5"), std::string::npos);
  EXPECT_NE(bar.CellLabel(dvHistVol)->text().toStdString().find("30"), std::string::npos);
  // Without an underlying the bar is cleared.
  frame->SetUnderlying(nullptr);
  frame->UpdateDatabar();
  EXPECT_EQ(bar.CellLabel(dvSymbol)->text().toStdString(), "-");
  frame->Databar = nullptr;
}

TEST_F(TradeFrameGraphsPageTest, TodaysQuoteAddsACandleAfterTheHistoryAndAnOlderOneDoesNot) {
  TCandle quote{static_cast<double>(CrosstabAsset::Day()), 102, 103, 101.5, 102.5};
  frame->TodayQuote = [&](const TSymbolRec&, TCandle& c) {
    c = quote;
    return true;
  };
  TwoStrategies();
  ShowGraphs();
  const std::vector<TCandle>& candles = Chart("ChartPrice")->Candles;
  ASSERT_FALSE(candles.empty());
  EXPECT_EQ(candles.back().X, CrosstabAsset::Day());
  EXPECT_EQ(candles.back().Close, 102.5);
  EXPECT_EQ(candles[candles.size() - 2].X, CrosstabAsset::Day() - 1);
  // Six months back from yesterday's record.
  EXPECT_GT(candles.front().X, IncMonth(CrosstabAsset::Day() - 1, -6));
  quote.X -= 1;
  frame->SetMonthsOfData(3);
  EXPECT_EQ(Chart("ChartPrice")->Candles.back().X, CrosstabAsset::Day() - 1);
  EXPECT_GT(Chart("ChartPrice")->Candles.front().X, IncMonth(CrosstabAsset::Day() - 1, -3));
}

TEST_F(TradeFrameGraphsPageTest, StandardDeviationsOutsideHalfToSixChangeNothing) {
  TwoStrategies();
  ShowGraphs();
  const double high = frame->PriceHigh();
  for (double x : {0.4, 6.5}) {
    frame->SetStandardDeviations(x);
    EXPECT_EQ(frame->StdDevCount(), 2) << x;
    EXPECT_EQ(frame->PriceHigh(), high) << x;
  }
  frame->SetStandardDeviations(0.5);
  EXPECT_EQ(frame->StdDevCount(), 0.5);
  // The history's closes now lie outside the range: it widens to them.
  double highest = 0;
  for (const auto& r : history)
    if (r.Date > IncMonth(CrosstabAsset::Day() - 1, -6)) highest = std::max(highest, r.Close);
  EXPECT_DOUBLE_EQ(frame->PriceHigh(), highest);
  frame->SetShowPriceChart(false);
  frame->SetStandardDeviations(6);
  frame->SetStandardDeviations(0.5);
  EXPECT_NEAR(frame->PriceHigh(), StdDevPriceUp(kFarDays, 0.5, kFixturePrice, 0.3), 1e-9);
  // A nudge shifts the range by five steps.
  const double low = frame->PriceLow(), step = frame->PriceStep();
  frame->SetNudge(1);
  EXPECT_NEAR(frame->PriceLow(), low + 5 * step, 1e-9);
  frame->CenterPriceRange();
  EXPECT_NEAR(frame->PriceLow(), low, 1e-9);
}

TEST_F(TradeFrameGraphsPageTest, ZoomingTheProfitChartCarriesItsPriceRangeToTheOtherCharts) {
  TwoStrategies();
  host.resize(1200, 800);
  ShowGraphs();
  int zooms = 0;
  frame->OnZoom = [&](TFrameTrade&) { ++zooms; };
  frame->SetZoomMode(true);
  TTradeChart* profit = Chart("ChartProfit");
  const QRect plot = profit->PlotRect();
  const QPoint from = plot.topLeft() + QPoint(plot.width() / 4, 10), to = plot.bottomRight() - QPoint(plot.width() / 4, 10);
  const double low = profit->XValue(from.x()), high = profit->XValue(to.x());
  QTest::mousePress(profit, Qt::LeftButton, {}, from);
  QTest::mouseMove(profit, to);
  QTest::mouseRelease(profit, Qt::LeftButton, {}, to);
  EXPECT_EQ(zooms, 1);
  EXPECT_NEAR(profit->Axis(caBottom).Minimum, low, 1e-9);
  EXPECT_NEAR(Chart("ChartPrice")->Axis(caLeft).Minimum, low, 1e-9);
  EXPECT_NEAR(Chart("ChartPrice")->Axis(caLeft).Maximum, high, 1e-9);
  EXPECT_NEAR(Chart("ChartMiddle")->Axis(caRight).Maximum, high, 1e-9);
  QApplication::processEvents();
  Keep("trade_frame_graphs_zoomed.png");
  // Undoing (dragging up and left) brings the range back without the event.
  QTest::mousePress(profit, Qt::LeftButton, {}, to);
  QTest::mouseMove(profit, from);
  QTest::mouseRelease(profit, Qt::LeftButton, {}, from);
  EXPECT_EQ(zooms, 1);
  EXPECT_NEAR(Chart("ChartPrice")->Axis(caLeft).Minimum, frame->PriceLow(), 1e-9);
  // Zoom off: a click on the background sets the forecast price.
  frame->SetZoomMode(false);
  const QPoint at = plot.center();
  const double price = profit->XValue(at.x());
  QTest::mouseClick(profit, Qt::LeftButton, {}, at);
  EXPECT_EQ(tables.Price, FormatFloat("0.00", price));
  EXPECT_NEAR(frame->ForecastPrice(), std::round(price * 100) / 100, 1e-9);
}

TEST_F(TradeFrameGraphsPageTest, TheCrosshairIsDrawnOnAllThreeChartsAndErasedOnLeaving) {
  TwoStrategies();
  host.resize(1200, 800);
  ShowGraphs();
  frame->SetCrosshairMode(true);
  TTradeChart* profit = Chart("ChartProfit");
  TTradeChart* price = Chart("ChartPrice");
  EXPECT_EQ(profit->cursor().shape(), Qt::BlankCursor);
  EXPECT_FALSE(profit->ZoomEnabled);
  QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
  QApplication::sendEvent(profit, &enter);
  const QPoint at = profit->PlotRect().center();
  QTest::mouseMove(profit, at);
  ASSERT_EQ(profit->Overlay().size(), 2u);
  ASSERT_EQ(Chart("ChartMiddle")->Overlay().size(), 1u);
  ASSERT_EQ(price->Overlay().size(), 1u);
  // On the price chart: the horizontal line of the price under the mouse.
  const int y = price->YPos(profit->XValue(at.x()), caLeft);
  EXPECT_EQ(price->Overlay()[0].y1(), y);
  EXPECT_EQ(price->Overlay()[0].y2(), y);
  // White XOR $FF0000.
  EXPECT_EQ(profit->OverlayColor(), 0x00FFFF);
  QApplication::processEvents();
  Keep("trade_frame_graphs_crosshair.png");
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(profit, &leave);
  EXPECT_TRUE(profit->Overlay().empty());
  EXPECT_TRUE(price->Overlay().empty());
  EXPECT_TRUE(Chart("ChartMiddle")->Overlay().empty());
  frame->SetCrosshairMode(false);
  EXPECT_EQ(profit->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(TradeFrameGraphsPageTest, PrintingTheProfitChartWritesAPdfWithTheFooter) {
  TwoStrategies();
  ShowGraphs();
  TempDir dir;
  TPrinterInstall printers(dir.Path());
  const std::filesystem::path pdf = dir / "profit.pdf";
  platform::ExtPrinter()->SetOutputFileName(pdf.string());
  frame->PrintProfitChart();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Chart Printed by Mivo Desk on " + FormatDateTime("dddddd", Now())), std::string::npos) << text;
  EXPECT_NE(text.find(" at "), std::string::npos);
  EXPECT_EQ(platform::ExtPrinter()->GetOrientation(), platform::poLandscape);
  EXPECT_FALSE(Chart("ChartProfit")->FooterVisible);
  CommandOutput("pdftoppm -png -r 40 -singlefile '" + pdf.string() + "' '" + (dir / "printed").string() + "'");
  if (std::filesystem::exists(dir / "printed.png")) KeepPicture(dir / "printed.png", "trade_frame_profit_printed.png");
}

TEST_F(TradeFrameGraphsPageTest, WithoutATargetNothingIsBlendedAndTheChartsKeepDrawing) {
  targetKnown = false;
  TwoStrategies();
  ShowGraphs();
  // With no underlying no lines are computed and the charts keep theirs.
  const std::size_t points = Chart("ChartProfit")->Series(TFrameTrade::LineSeriesName(4, 0))->Points.size();
  frame->SetUnderlying(nullptr);
  EXPECT_FALSE(frame->ComputeProfitLines());
  EXPECT_EQ(Chart("ChartProfit")->Series(TFrameTrade::LineSeriesName(4, 0))->Points.size(), points);
}

// The grids.

QTableWidget* Grid(QWidget* root, const char* name) { return root->findChild<QTableWidget*>(name); }

TEST_F(TradeFrameGraphsPageTest, AStrategyWithoutLegsShowsOnlyTheTotalsRowAndGreyTradeCells) {
  frame->SetSymbol(Sym("BHP"));
  ShowGraphs();
  auto* legs = Charts()->findChild<TVirtualStringTree*>("vdtTransactions");
  ASSERT_EQ(legs->Model()->rowCount(), 1);
  const TVTHeader& columns = legs->Model()->Columns();
  int total = -1;
  for (int c = 0; c < columns.Count(); ++c)
    if (columns.Columns[static_cast<std::size_t>(c)].ColumnId == 10) total = c;
  ASSERT_GT(total, 0);
  TStringTreeNode* row = legs->Model()->Root()->Children[0].get();
  EXPECT_EQ(row->Text(total + 1), "");  // no Credit/Debit word
  QTableWidget* trade = Grid(Charts(), "vdtTrade");
  const QImage picture = trade->grab().toImage();
  const QRect cell = trade->visualRect(trade->model()->index(0, 6));
  EXPECT_EQ(picture.pixelColor(cell.center() + trade->viewport()->pos() + QPoint(cell.width() / 2 - 3, 0)),
            QColor(0xE3, 0xEA, 0xEE));
}

TEST_F(TradeFrameGraphsPageTest, TheTotalsRowSumsTheLegsAndAZeroTotalIsADebit) {
  frame->SetSymbol(Sym("BHP"));
  AddLeg(0, *chain->Option(otCall, 100, kFarDays), 1);
  AddLeg(0, *chain->Option(otCall, 105, kFarDays), -1);  // both at 2.00: total 0
  ShowGraphs();
  frame->RefreshAll(false, true);
  auto* legs = Charts()->findChild<TVirtualStringTree*>("vdtTransactions");
  ASSERT_EQ(legs->Model()->rowCount(), 3);
  const TVTHeader& columns = legs->Model()->Columns();
  int total = -1, entry = -1;
  for (int c = 0; c < columns.Count(); ++c) {
    if (columns.Columns[static_cast<std::size_t>(c)].ColumnId == 10) total = c;
    if (columns.Columns[static_cast<std::size_t>(c)].ColumnId == 56) entry = c;
  }
  TStringTreeNode* totals = legs->Model()->Root()->Children[2].get();
  EXPECT_EQ(totals->Text(total + 1), "Debit");
  EXPECT_EQ(totals->Text(entry), FormatFloat(DisplayFieldFormat(mdfEntryPrice), 0.0));
  EXPECT_EQ(totals->EditKind(entry), 0);
  EXPECT_EQ(legs->Model()->Root()->Children[0]->EditKind(entry), 1);
  // Entering the grid focuses its first row.
  EXPECT_FALSE(legs->currentIndex().isValid());
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(legs, &in);
  EXPECT_EQ(legs->currentIndex().row(), 0);
  Keep("trade_frame_graphs_grids.png");
}

TEST_F(TradeFrameGraphsPageTest, KeysStartOnlyTheirOwnEditorsAndTheSameQuantityChangesNothing) {
  frame->SetSymbol(Sym("BHP"));
  AddLeg(0, *chain->Option(otCall, 100, kFarDays), 1);
  ShowGraphs();
  frame->RefreshAll(false, true);
  auto* legs = Charts()->findChild<TVirtualStringTree*>("vdtTransactions");
  const TVTHeader& columns = legs->Model()->Columns();
  int qty = -1, action = -1;
  for (int c = 0; c < columns.Count(); ++c) {
    if (columns.Columns[static_cast<std::size_t>(c)].ColumnId == 7) qty = c;
    if (columns.Columns[static_cast<std::size_t>(c)].ColumnId == 5) action = c;
  }
  legs->setFocus();
  const auto press = [&](int column, const char* key) {
    legs->setCurrentIndex(legs->Model()->index(0, column));
    const auto before = legs->findChildren<TPropertyEditLink*>().size();
    QTest::keyClicks(legs, key);
    QApplication::processEvents();
    const auto links = legs->findChildren<TPropertyEditLink*>();
    return links.size() > before ? links.back() : nullptr;
  };
  EXPECT_EQ(press(qty, "x"), nullptr);
  EXPECT_EQ(press(action, "7"), nullptr);
  TPropertyEditLink* side = press(action, "s");
  ASSERT_NE(side, nullptr);
  ASSERT_NE(side->ComboEditor(), nullptr);
  EXPECT_EQ(side->ComboEditor()->count(), 2);
  side->CancelEdit();
  QApplication::processEvents();
  TTransBase* leg = frame->StrategyDetail(0)->Transactions->GetItem(0);
  leg->SetModified(false);
  const double profitMax = frame->ProfitMax();
  TPropertyEditLink* edit = press(qty, "1");
  ASSERT_NE(edit, nullptr);
  edit->TextEditor()->setText("100");  // the same quantity
  edit->EndEdit();
  QApplication::processEvents();
  EXPECT_EQ(leg->GetFillQuantity(), 100);
  EXPECT_FALSE(leg->Modified);
  EXPECT_EQ(frame->ProfitMax(), profitMax);
  edit = press(qty, "2");
  ASSERT_NE(edit, nullptr);
  edit->TextEditor()->setText("200");
  edit->EndEdit();
  QApplication::processEvents();
  EXPECT_EQ(leg->GetFillQuantity(), 200);
  EXPECT_TRUE(leg->Modified);

  // A manual volatility shows bold in its cell, is edited as a percentage
  // and cleared by Escape.
  int volatility = -1;
  for (int c = 0; c < columns.Count(); ++c)
    if (columns.Columns[static_cast<std::size_t>(c)].ColumnId == 38) volatility = c;
  auto* option = dynamic_cast<TOptionTransBase*>(leg);
  option->EntryVolatility = 0.4;
  frame->RefreshAll(false, true);
  EXPECT_EQ(legs->Model()->Root()->Children[0]->Text(volatility), FormatFloat(DisplayFieldFormat(mdfVolatility), 40.0));
  edit = press(volatility, "3");
  ASSERT_NE(edit, nullptr);
  edit->TextEditor()->setText("35%");
  edit->EndEdit();
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(option->EntryVolatility, 0.35);
  legs->setCurrentIndex(legs->Model()->index(0, volatility));
  QTest::keyClick(legs, Qt::Key_Escape);
  EXPECT_EQ(option->EntryVolatility, 0);
  // Twice the contracts: the lines were computed again.
  EXPECT_NEAR(frame->ProfitMax(), 2 * profitMax, std::fabs(profitMax) * 0.02);
}

TEST_F(TradeFrameGraphsPageTest, TheTradeReadoutAndTheGreeksAtFifteenPrices) {
  frame->SetSymbol(Sym("BHP"));
  AddLeg(0, *chain->Option(otCall, 100, kFarDays), 1);
  ShowGraphs();
  QTableWidget* greeks = Grid(Charts(), "vdtForecastLine");
  // With the analysis date 0 the Greeks grid is left as it was.
  frame->RefreshAll(false, true);
  EXPECT_EQ(greeks->columnCount(), 2);
  tables.Analysis = CrosstabAsset::Day();
  frame->RefreshAll(false, true);
  ASSERT_EQ(greeks->columnCount(), 17);
  EXPECT_EQ(greeks->horizontalHeaderItem(2)->text().toStdString(), frame->GreeksPriceLabels()[0]);
  EXPECT_EQ(greeks->item(0, 1)->text(), "P/L");
  EXPECT_EQ(greeks->item(4, 1)->text(), "Vega");
  // Profit rises with the price for a bought call, and delta is positive.
  const double low = std::stod(greeks->item(0, 2)->text().toStdString());
  const double high = std::stod(greeks->item(0, 16)->text().toStdString());
  EXPECT_LT(low, high);
  EXPECT_GT(std::stod(greeks->item(1, 9)->text().toStdString()), 0);
  QTableWidget* trade = Grid(Charts(), "vdtTrade");
  EXPECT_EQ(trade->item(0, 7)->text(), "0.0%");
  EXPECT_EQ(trade->horizontalHeaderItem(14)->text(), "% to D");
  Keep("trade_frame_graphs_greeks.png");
}

TEST_F(TradeFrameGraphsPageTest, SummaryRowsKeepTheirExpansionAndThePresetViewsShowTheirColumns) {
  TwoStrategies();
  frame->PageControl()->setCurrentWidget(frame->findChild<QWidget*>("tsSummary"));
  QApplication::processEvents();
  auto* summary = frame->findChild<QWidget*>("tsSummary")->findChild<TVirtualStringTree*>("vdtSummary");
  ASSERT_EQ(summary->Model()->rowCount(), 2);
  EXPECT_EQ(summary->Model()->rowCount(summary->Model()->index(0, 0)), 2);  // its legs
  summary->expand(summary->Model()->index(1, 0));
  EXPECT_EQ(frame->ExpandedStrategies(), (std::vector<int>{1}));
  frame->RefreshAll(false, true);
  EXPECT_TRUE(summary->isExpanded(summary->Model()->index(1, 0)));
  summary->collapse(summary->Model()->index(1, 0));
  EXPECT_TRUE(frame->ExpandedStrategies().empty());

  for (const TSummaryPreset& preset : SummaryPresets()) {
    frame->ApplySummaryView(preset.Name);
    EXPECT_EQ(frame->SummaryView(), preset.Name);
    EXPECT_EQ(frame->findChild<QToolButton*>("btnSummaryViews")->text().toStdString(), preset.Name);
    const TVTHeader h = summary->Header();
    for (const TVTColumn& c : h.Columns) {
      if (c.ColumnId == 81) continue;  // the tree's own column, drawn by the tree
      const bool wanted = c.ColumnId == 85 || c.ColumnId == 86 ||
                          std::find(preset.Shown.begin(), preset.Shown.end(), c.ColumnId) != preset.Shown.end();
      EXPECT_EQ(c.Visible(), wanted) << preset.Name << " " << c.ColumnId;
    }
  }
  // A "|" in a caption breaks its line and raises the header: a caption
  // of three lines stands above the two-line ones of a wrapped caption.
  TVTHeader columns = summary->Model()->Columns();
  const int at = columns.IndexOfColumnId(111);
  ASSERT_GE(at, 0);
  columns.Columns[static_cast<std::size_t>(at)].Text = "Lower|Break|even";
  summary->Model()->SetColumns(columns);
  frame->RefreshAll(false, true);
  QApplication::processEvents();
  const int lineHeight = QFontMetrics(summary->header()->font()).height();
  EXPECT_GE(summary->header()->sizeHint().height(), 3 * lineHeight + 4);
  summary->expand(summary->Model()->index(0, 0));
  QApplication::processEvents();
  Keep("trade_frame_summary.png");
}

}  // namespace
}  // namespace mivo::test
