// The option risk graph frame over fixture strategies, offscreen: the five
// series and axes, nudging, drag zoom and reset, the scale, the clicked
// marker and the legend overlay, the properties dialog from the chart's
// right-click menu, and a plot whose valuation fails.
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "base/Exception.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "optionquotes/forms/GraphPropertiesForm.h"
#include "optionquotes/forms/RiskGraphFrame.h"
#include "shell/forms/MainForm.h"
#include "tests/optionquotes/ProfitLinesDocument.h"
#include "tests/optionquotes/RiskGraphFixture.h"
#include "tests/optionquotes/forms/DialogTestHelpers.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

class RiskGraphFrameTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("MIVO_DATA_DIR", data.Path().c_str(), 1);
    host.resize(760, 420);
    frame = new TOptionRiskGraphFrame(&host);
    frame->setGeometry(0, 0, 760, 420);
    host.show();
    QApplication::processEvents();
  }
  void TearDown() override { unsetenv("MIVO_DATA_DIR"); }

  QChartView* View() const { return Find<QChartView>(frame, "ChartProfit"); }
  QChart* Chart() const { return View()->chart(); }
  QLineSeries* Series(int i) const { return static_cast<QLineSeries*>(Chart()->series().at(i)); }
  QValueAxis* Axis(Qt::Orientation o) const { return qobject_cast<QValueAxis*>(Chart()->axes(o).value(0)); }
  QToolButton* Button(const char* name) const { return Find<QToolButton>(frame, name); }
  // The viewport point of a price on the bottom axis and a profit.
  QPoint PointOf(double x, double y) const {
    return View()->mapFromScene(Chart()->mapToPosition(QPointF(x, y), Series(0)));
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), View()->viewport()->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(View()->viewport(), &e);
  }
  void Drag(QPoint from, QPoint to) {
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  void Picture(const std::string& name) {
    QApplication::processEvents();
    KeepWindowPicture(frame, name);
  }
  // A bull call spread of 1,000: long the 100 call 60 days out, short the 110 call.
  void Spread() {
    s.Add(otCall, 100, RiskStrategy::kBuy, 3.2, 60, 1000);
    s.Add(otCall, 110, RiskStrategy::kSell, 0.9, 60, 1000);
  }

  TempDir data;
  QWidget host;
  TOptionRiskGraphFrame* frame = nullptr;
  RiskStrategy s;
};

TEST_F(RiskGraphFrameTest, ShowStrategyDrawsFiveSeriesOnTheRightAxis) {
  EXPECT_FALSE(Find<QAction>(frame, "actResetScales")->isEnabled());
  EXPECT_EQ(Find<QDoubleSpinBox>(frame, "edStdDevs")->toolTip(), "Increase/decrease scale");
  EXPECT_EQ(Find<QAction>(frame, "actCenter")->toolTip(), "Center");
  EXPECT_EQ(frame->Properties()->windowTitle(), "Graph Properties");
  // Redraw before any plot does nothing.
  frame->Redraw();
  EXPECT_EQ(Series(0)->count(), 0);

  Spread();
  frame->ShowStrategy(&s.detail, &s.asset);
  ASSERT_EQ(Chart()->series().size(), 5);
  const char* names[] = {"ProfitToday_1", "ProfitLine1_1", "ProfitLine2_1", "ProfitLine3_1", "ProfitExpiry_1"};
  const QColor colours[] = {QColor(0, 0, 128), QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255), QColor(0, 0, 0)};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Series(i)->objectName().toStdString(), names[i]);
    EXPECT_EQ(Series(i)->count(), 53) << i;
    EXPECT_EQ(Series(i)->pen().color(), colours[i]) << i;
    EXPECT_EQ(Series(i)->pen().width(), 2);
    ASSERT_EQ(Series(i)->attachedAxes().size(), 2);
    EXPECT_EQ(Chart()->axes(Qt::Vertical).front()->alignment(), Qt::AlignRight);
  }
  // No left axis: one vertical axis, on the right.
  EXPECT_EQ(Chart()->axes(Qt::Vertical).size(), 1);
  const TRiskGraph& g = frame->Graph();
  EXPECT_EQ(Axis(Qt::Horizontal)->titleText(), "Price");
  EXPECT_EQ(Axis(Qt::Vertical)->titleText(), "Profit");
  EXPECT_DOUBLE_EQ(Axis(Qt::Horizontal)->min(), g.PriceLow);
  EXPECT_DOUBLE_EQ(Axis(Qt::Horizontal)->max(), g.PriceHigh);
  EXPECT_NEAR(Axis(Qt::Vertical)->max(), g.ProfitMax + 0.1 * (g.ProfitMax - g.ProfitMin), 1e-9);
  // The series points are the graph's, price first.
  EXPECT_DOUBLE_EQ(Series(4)->at(0).x(), g.Points[4][0].Price);
  EXPECT_DOUBLE_EQ(Series(4)->at(0).y(), g.Points[4][0].Profit);

  // Profit on the horizontal axis swaps the axes and the points.
  frame->SetProfitOnX(true);
  frame->Redraw();
  EXPECT_EQ(Axis(Qt::Horizontal)->titleText(), "Profit");
  EXPECT_EQ(Axis(Qt::Vertical)->titleText(), "Price");
  EXPECT_DOUBLE_EQ(Series(4)->at(0).x(), g.Points[4][0].Profit);
  EXPECT_TRUE(Find<QRadioButton>(frame->Properties(), "rbtnHorizontal")->isChecked());
  frame->SetProfitOnX(false);

  // The bar keeps to the right edge of the panel.
  auto* top = Find<QWidget>(frame, "pnlTop");
  auto* bar = Find<QWidget>(frame, "tbChartDefault");
  frame->resize(600, 380);
  QApplication::processEvents();
  EXPECT_EQ(bar->geometry().right(), top->width() - 1);
  frame->resize(760, 420);
  QApplication::processEvents();
  EXPECT_EQ(bar->geometry().right(), top->width() - 1);

  // A hidden frame plots nothing; a missing strategy neither.
  RiskStrategy other;
  frame->hide();
  frame->ShowStrategy(&other.detail, &other.asset);
  EXPECT_EQ(frame->Detail(), &s.detail);
  frame->show();
  frame->ShowStrategy(nullptr, &other.asset);
  EXPECT_EQ(frame->Detail(), &s.detail);
  frame->Redraw();
  // Thousands on the profit axis, labels at least 10 apart.
  EXPECT_GE(Axis(Qt::Vertical)->tickInterval(), 10);
  EXPECT_GT(g.ProfitMax, 1000);
  Picture("risk-graph.png");
}

TEST_F(RiskGraphFrameTest, NudgeZoomResetAndScale) {
  Spread();
  frame->ShowStrategy(&s.detail, &s.asset);
  const TRiskGraph& g = frame->Graph();
  const double low = g.PriceLow, step = g.PriceStep, profitMax = Axis(Qt::Vertical)->max();

  Button("btnNudgeUp")->click();
  Button("btnNudgeUp")->click();
  EXPECT_EQ(g.NudgeSteps, -2);
  EXPECT_NEAR(g.PriceLow, low - 10 * step, 1e-9);
  EXPECT_NEAR(Axis(Qt::Horizontal)->min(), low - 10 * step, 1e-9);
  EXPECT_DOUBLE_EQ(Axis(Qt::Vertical)->max(), profitMax);
  Button("btnNudgeDown")->click();
  EXPECT_EQ(g.NudgeSteps, -1);
  Button("btnCenter")->click();
  EXPECT_EQ(g.NudgeSteps, 0);
  EXPECT_NEAR(g.PriceLow, low, 1e-9);

  // "Zoom" then a drag zooms, gives back the button and allows a reset.
  Button("btnZoom")->click();
  EXPECT_TRUE(frame->ZoomMode());
  EXPECT_TRUE(Button("btnZoom")->isChecked());
  Drag(PointOf(g.PriceLow + 15 * step, g.ProfitMax), PointOf(g.PriceLow + 35 * step, g.ProfitMin));
  EXPECT_TRUE(Chart()->isZoomed());
  EXPECT_GT(Axis(Qt::Horizontal)->min(), low + 10 * step);
  EXPECT_FALSE(frame->ZoomMode());
  EXPECT_FALSE(Button("btnZoom")->isChecked());
  EXPECT_TRUE(Find<QAction>(frame, "actResetScales")->isEnabled());
  Button("btnNudgeUp")->click();
  EXPECT_FALSE(Find<QAction>(frame, "actResetScales")->isEnabled());
  Button("btnCenter")->click();
  // Nudged down twice, then zoomed into the middle of that window.
  Button("btnNudgeDown")->click();
  Button("btnNudgeDown")->click();
  Button("btnZoom")->click();
  Drag(PointOf(g.PriceLow + 8 * step, g.ProfitMax), PointOf(g.PriceLow + 42 * step, g.ProfitMin * 0.5));
  EXPECT_TRUE(Chart()->isZoomed());
  EXPECT_GT(Axis(Qt::Horizontal)->min(), g.PriceLow);
  Picture("risk-graph-zoomed-nudged.png");
  Button("btnCenter")->click();
  Button("btnZoom")->click();
  Drag(PointOf(g.PriceLow + 15 * step, g.ProfitMax), PointOf(g.PriceLow + 35 * step, g.ProfitMin));
  ASSERT_TRUE(Chart()->isZoomed());
  Button("btnReset")->click();
  EXPECT_FALSE(Chart()->isZoomed());
  EXPECT_NEAR(Axis(Qt::Horizontal)->min(), low, 1e-9);
  EXPECT_FALSE(Find<QAction>(frame, "actResetScales")->isEnabled());

  // The scale: arrows by a half, refused outside 0.5 to 6.
  auto* scale = Find<QDoubleSpinBox>(frame, "edStdDevs");
  EXPECT_EQ(scale->text(), "1");
  const double high = g.PriceHigh;
  scale->stepUp();
  EXPECT_DOUBLE_EQ(g.StdDevs, 1.5);
  EXPECT_EQ(scale->text(), "1.5");
  EXPECT_GT(g.PriceHigh, high);
  for (double bad : {0.4, 7.0}) {
    frame->SetScale(bad);
    EXPECT_DOUBLE_EQ(g.StdDevs, 1.5);
  }
  frame->SetScale(3);
  EXPECT_EQ(scale->text(), "3");
  EXPECT_DOUBLE_EQ(g.StdDevs, 3);
}

TEST_F(RiskGraphFrameTest, ClickedMarkerAndLegendCaptions) {
  Spread();
  frame->SetLinesOnProfitChart(true);
  frame->ShowStrategy(&s.detail, &s.asset);
  const TRiskGraph& g = frame->Graph();
  EXPECT_DOUBLE_EQ(g.MarkerPrice, -1);
  const QPoint at = PointOf(104.37, 0);
  Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  EXPECT_NEAR(g.MarkerPrice, 104.37, 0.3);
  // Two decimals, as the axis shows prices.
  EXPECT_DOUBLE_EQ(g.MarkerPrice, std::round(g.MarkerPrice * 100) / 100);

  // The dotted blue marker line crosses the plot at that price.
  QApplication::processEvents();
  const QImage image = View()->grab().toImage();
  const int x = View()->mapFromScene(Chart()->mapToPosition(QPointF(g.MarkerPrice, 0), Series(0))).x();
  int blue = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int dx = -1; dx <= 1; ++dx)
      if (image.pixelColor(x + dx, y) == QColor(0, 0, 255)) ++blue;
  EXPECT_GT(blue, 20);

  // The grey zero-profit row and the grey line at the last price (100).
  const QColor grey(167, 167, 167);
  const int zeroRow = PointOf(g.PriceLow, 0).y(), lastColumn = PointOf(100, 0).x();
  int across = 0, down = 0;
  for (int d = -1; d <= 1; ++d) {
    int row = 0, column = 0;
    for (int px = 0; px < image.width(); ++px) row += image.pixelColor(px, zeroRow + d) == grey;
    for (int py = 0; py < image.height(); ++py) column += image.pixelColor(lastColumn + d, py) == grey;
    across = std::max(across, row);
    down = std::max(down, column);
  }
  EXPECT_GT(across, image.width() / 2);
  EXPECT_GT(down, image.height() / 2);

  // With profit across, the price is read off the right axis.
  frame->SetProfitOnX(true);
  frame->Redraw();
  const QPoint onX = PointOf(0, 97.5);
  Mouse(QEvent::MouseButtonPress, onX, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, onX, Qt::LeftButton, Qt::NoButton);
  EXPECT_NEAR(g.MarkerPrice, 97.5, 0.3);
  frame->SetProfitOnX(false);
  frame->Redraw();

  // The legend: days before the expiry line, "Exp" on it.
  const auto legend = RiskGraphLegend(g);
  ASSERT_EQ(legend.size(), 5u);
  const int quarter = 60 / 4;
  EXPECT_EQ(legend[0].first, "60 days");
  EXPECT_EQ(legend[1].first, std::to_string(3 * quarter) + " days");
  EXPECT_EQ(legend[4].first, "Exp");
  EXPECT_EQ(legend[4].second, 0);
  Picture("risk-graph-marker.png");

  // Owners set lines directly: only Today and Expiry left.
  for (int i : {1, 2, 3}) frame->Line(i).Visible = false;
  frame->ApplyGraphProperties(false);
  EXPECT_FALSE(Series(2)->isVisible());
  EXPECT_FALSE(Find<QCheckBox>(frame->Properties(), "chkMA3")->isChecked());
  ASSERT_EQ(RiskGraphLegend(g).size(), 2u);
  for (int i = 0; i < 5; ++i) frame->Line(i).Visible = false;
  EXPECT_TRUE(RiskGraphLegend(g).empty());
  EXPECT_THROW(frame->Line(5), Exception);
}

TEST_F(RiskGraphFrameTest, GraphPropertiesFromTheRightClickMenu) {
  TempDir program;
  TfrmMain main(program.Path().string() + "/");
  RecordingObserver told;
  main.MainSubject.Attach(&told);
  Spread();
  frame->ShowStrategy(&s.detail, &s.asset);
  bool shown = false;
  OnNextModal([&](QDialog* d) {
    shown = true;
    EXPECT_EQ(d->windowTitle(), "Graph Properties");
    auto* pages = Find<QTabWidget>(d, "pgcProperties");
    EXPECT_FALSE(pages->isTabVisible(1));
    EXPECT_TRUE(pages->isTabVisible(2));
    for (const char* hidden : {"edDays1", "edDays5", "lblDays", "chkCustomColors", "chkColorReadout",
                               "chkEarliestExpiry", "grpPriceTargets", "cpSelectedLine"})
      EXPECT_TRUE(Find<QWidget>(d, hidden)->isHidden()) << hidden;
    EXPECT_EQ(Find<QWidget>(d, "cp3")->pos(), Find<QWidget>(d, "edDays3")->pos());
    EXPECT_EQ(Find<QWidget>(d, "chkNaturalIV")->y(), 144);
    EXPECT_EQ(static_cast<TfrmOptionAnalysisProperties*>(d)->HelpContext(), 15710);
    // The frame's lines came in.
    EXPECT_TRUE(Find<QCheckBox>(d, "chkMA4")->isChecked());
    EXPECT_EQ(Find<TColorPicker>(d, "cp1")->Color(), 8388608);
    Find<QCheckBox>(d, "chkMA4")->setChecked(false);
    Find<QComboBox>(d, "cboWeighting1")->setCurrentIndex(3);
    Find<QComboBox>(d, "cboStyle5")->setCurrentIndex(1);
    Find<TColorPicker>(d, "cp2")->SetColor(0x00AA00);
    Find<QRadioButton>(d, "rbtnHorizontal")->click();
    Find<QCheckBox>(d, "chkNaturalIV")->setChecked(true);
    int help = 0;
    TfrmOptionAnalysisProperties::ShowHelp = [&](int context) { help = context; };
    Find<QPushButton>(d, "btnHelp")->click();
    TfrmOptionAnalysisProperties::ShowHelp = nullptr;
    EXPECT_EQ(help, 15710);
    pages->setCurrentIndex(2);
    KeepWindowPicture(d, "graph-properties-riskgraph.png");
    pages->setCurrentIndex(0);
    KeepWindowPicture(d, "graph-properties-riskgraph-general.png");
    Find<QPushButton>(d, "btnOK")->click();
  });
  const QPoint at(200, 150);
  QContextMenuEvent right(QContextMenuEvent::Mouse, at, View()->viewport()->mapToGlobal(at));
  QApplication::sendEvent(View()->viewport(), &right);
  auto* menu = Find<QMenu>(frame, "pmnuRiskGraph");
  ASSERT_TRUE(menu->isVisible());
  QAction* item = Find<QAction>(frame, "actGraphProperties");
  EXPECT_EQ(item->text(), "Graph Properties...");
  menu->hide();
  item->trigger();
  ASSERT_TRUE(shown);
  EXPECT_FALSE(frame->Line(3).Visible);
  EXPECT_FALSE(Series(3)->isVisible());
  EXPECT_EQ(frame->Line(0).Weighting, 4);
  EXPECT_EQ(Series(0)->pen().width(), 4);
  EXPECT_EQ(Series(4)->pen().style(), Qt::DotLine);
  EXPECT_EQ(frame->Line(1).CustomColor, 0x00AA00);
  EXPECT_TRUE(frame->ProfitOnX());
  EXPECT_TRUE(frame->NaturalIV());
  EXPECT_EQ(Axis(Qt::Horizontal)->titleText(), "Profit");
  // The frame's dialog never touches the file and tells the windows.
  EXPECT_FALSE(std::filesystem::exists(data / "ProfitLines.dat"));
  int n199 = 0;
  for (const auto& c : told.calls) n199 += c.kind == 199;
  EXPECT_EQ(n199, 1);

  // Apply in the frame's dialog tells the windows again and writes nothing.
  OnNextModal([&](QDialog* d) {
    Find<QPushButton>(d, "btnApply")->click();
    Find<QPushButton>(d, "btnCancel")->click();
  });
  item->trigger();
  n199 = 0;
  for (const auto& c : told.calls) n199 += c.kind == 199;
  EXPECT_EQ(n199, 2);
  EXPECT_FALSE(std::filesystem::exists(data / "ProfitLines.dat"));

  // A frame made while the file exists leaves the file alone and takes
  // nothing from it.
  WriteProfitLinesDocument(data / "ProfitLines.dat", [](TObjectFiler& f) {
    AddFilerObject(f, "General").WriteBoolean("ProfitOnXAxis", true);
    TObjectFilerObject& line = AddFilerObject(f, "ProfitPlot");
    line.WriteString("Index", "1");
    line.WriteInteger("LineWeight", 5);
  });
  const std::string bytes = ReadFileBytes(data / "ProfitLines.dat");
  TOptionRiskGraphFrame second(&host);
  EXPECT_FALSE(second.Properties()->GetProfitOnX());
  EXPECT_NE(Find<QComboBox>(second.Properties(), "cboWeighting1")->currentText(), "5");
  EXPECT_EQ(ReadFileBytes(data / "ProfitLines.dat"), bytes);

  // Without the popup menu a right-click shows nothing.
  frame->SetPopupMenuEnabled(false);
  QApplication::sendEvent(View()->viewport(), &right);
  EXPECT_FALSE(menu->isVisible());
  main.MainSubject.Detach(&told);
}

// A leg whose valuation fails above a price.
class FailingLeg : public TOptionTransaction {
public:
  using TOptionTransaction::TOptionTransaction;
  void RefreshOptionValues(int flags) override {
    if (auto* d = dynamic_cast<TOptionTradeDetail*>(Owner); d && d->OptionUnderlyingPrice > 101)
      throw std::runtime_error("The option could not be priced");
    TOptionTransaction::RefreshOptionValues(flags);
  }
};

TEST_F(RiskGraphFrameTest, AFailedPlotIsReportedAndTheStrategyRestored) {
  s.Add<FailingLeg>(otPut, 100, RiskStrategy::kBuy, 2, 30);
  s.detail.OptionUnderlyingPrice = 99.5;
  s.detail.VolatilityOffset = 0.05;
  DialogRecorder messages;
  frame->ShowStrategy(&s.detail, &s.asset);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "The option could not be priced");
  EXPECT_DOUBLE_EQ(s.detail.OptionUnderlyingPrice, 99.5);
  EXPECT_DOUBLE_EQ(s.detail.VolatilityOffset, 0);
  EXPECT_EQ(s.detail.ValuationDate, RiskStrategy::Today());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Series(i)->count(), 0);

  // The toolbar can go.
  frame->HideToolbar();
  EXPECT_TRUE(Find<QWidget>(frame, "pnlTop")->isHidden());
}

}  // namespace
}  // namespace mivo::test
