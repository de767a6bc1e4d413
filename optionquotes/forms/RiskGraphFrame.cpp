#include "optionquotes/forms/RiskGraphFrame.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "options/UnderlyingAsset.h"
#include "optionquotes/forms/GraphPropertiesForm.h"

namespace mivo {

namespace {

const QColor kOverlayGrey(167, 167, 167);
constexpr TColor kMarkerBlue = 16711680;

// The scale edit: read-only text, arrows step by a half, page keys by two.
class TScaleSpin : public QDoubleSpinBox {
public:
  explicit TScaleSpin(QWidget* parent) : QDoubleSpinBox(parent) { lineEdit()->setReadOnly(true); }
  // The shortest decimal text: "1", "1.5".
  QString textFromValue(double v) const override { return QString::fromStdString(FormatFloat("0.##", v)); }
  void stepBy(int steps) override {
    if (std::abs(steps) >= 10) setValue(value() + (steps > 0 ? 2 : -2));
    else QDoubleSpinBox::stepBy(steps);
  }
};

QFont OverlayFont(bool bold) {
  QFont f("Tahoma");
  f.setPixelSize(11);
  f.setBold(bold);
  return f;
}

}  // namespace

// The chart: drag zoom while zooming is allowed, a background click
// otherwise, and the overlay painted over every paint.
class TRiskGraphChartView : public QChartView {
public:
  TRiskGraphChartView(QChart* chart, TOptionRiskGraphFrame* frame) : QChartView(chart), frame_(frame) {}

protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (rubberBand() == NoRubberBand && e->button() == Qt::LeftButton) {
      const QPointF scene = mapToScene(e->position().toPoint());
      if (chart()->plotArea().contains(scene)) frame_->BackgroundClicked(scene);
    }
    QChartView::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const bool dragging = rubberBand() != NoRubberBand && e->button() == Qt::LeftButton;
    QChartView::mouseReleaseEvent(e);
    if (dragging && chart()->isZoomed()) frame_->UserZoomed();
  }
  void drawForeground(QPainter* painter, const QRectF& rect) override {
    QChartView::drawForeground(painter, rect);
    if (frame_->graph_.Underlying) PaintOverlay(*painter);
  }

private:
  // Scene position of a price (and profit 0) on the plot.
  QPointF At(double price, double profit) const {
    QAbstractSeries* s = chart()->series().isEmpty() ? nullptr : chart()->series().front();
    return frame_->graph_.ProfitOnX ? chart()->mapToPosition(QPointF(profit, price), s)
                                    : chart()->mapToPosition(QPointF(price, profit), s);
  }
  // A line across the plot at a price (or, with Profit, at profit 0).
  void PriceLine(QPainter& p, double price) const {
    const QRectF area = chart()->plotArea();
    const QPointF at = At(price, 0);
    if (frame_->graph_.ProfitOnX) p.drawLine(QPointF(area.left(), at.y()), QPointF(area.right(), at.y()));
    else p.drawLine(QPointF(at.x(), area.top()), QPointF(at.x(), area.bottom()));
  }
  void PaintOverlay(QPainter& p) const {
    const TRiskGraph& g = frame_->graph_;
    const QRectF area = chart()->plotArea();
    p.save();
    p.setClipRect(area.adjusted(0, 0, 1, 1));
    p.setPen(QPen(kOverlayGrey, 1, Qt::SolidLine));
    const QPointF zero = At(g.PriceLow, 0);
    if (g.ProfitOnX) p.drawLine(QPointF(zero.x(), area.top()), QPointF(zero.x(), area.bottom()));
    else p.drawLine(QPointF(area.left(), zero.y()), QPointF(area.right(), zero.y()));
    PriceLine(p, g.Underlying->GetUnderlyingValue(qvLast));
    if (g.MarkerPrice != -1) {
      const QColor blue = ToQColor(kMarkerBlue);
      p.setPen(QPen(blue, 1, Qt::DotLine));
      PriceLine(p, g.MarkerPrice);
      p.setClipping(false);
      p.setFont(OverlayFont(false));
      const QString text = QString::fromStdString(FormatFloat("0.00", g.MarkerPrice));
      const QFontMetrics m(p.font());
      const QPointF at = At(g.MarkerPrice, 0);
      p.setPen(blue);
      if (g.ProfitOnX) p.drawText(QPointF(area.right() - m.horizontalAdvance(text) - 2, at.y() - 2), text);
      else p.drawText(QPointF(at.x() + 2, area.bottom() - 2 - m.descent()), text);
    }
    p.restore();
    if (!g.LinesOnProfitChart) return;
    p.save();
    p.setFont(OverlayFont(true));
    const QFontMetrics m(p.font());
    int y = 8;
    for (const auto& [caption, colour] : RiskGraphLegend(g)) {
      p.setPen(ToQColor(colour));
      p.drawText(QPointF(8, y + m.ascent()), QString::fromStdString(caption));
      y += 11;
    }
    p.restore();
  }

  TOptionRiskGraphFrame* frame_;
};

TOptionRiskGraphFrame::TOptionRiskGraphFrame(QWidget* owner) : QWidget(owner) {
  setObjectName("OptionRiskGraphFrame");
  Build();
  ApplyLineStyles();
  SetZoomMode(false);
  actResetScales_->setEnabled(false);
  properties_ = new TfrmOptionAnalysisProperties(TGraphPropertiesMode::RiskGraph, this);
  properties_->SetRiskGraphLayout();
}

TOptionRiskGraphFrame::~TOptionRiskGraphFrame() = default;

void TOptionRiskGraphFrame::Build() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pnlTop_ = new QWidget(this);
  pnlTop_->setObjectName("pnlTop");
  bar_ = new QToolBar("Chart Default", pnlTop_);
  bar_->setObjectName("tbChartDefault");
  bar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  const auto button = [this](QAction* a, const char* name) {
    bar_->addAction(a);
    bar_->widgetForAction(a)->setObjectName(name);
  };
  actZoom_ = new QAction("Zoom", this);
  actZoom_->setObjectName("actZoom");
  actZoom_->setCheckable(true);
  connect(actZoom_, &QAction::triggered, this, [this](bool down) { SetZoomMode(down); });
  button(actZoom_, "btnZoom");
  actResetScales_ = new QAction("Reset Scales", this);
  actResetScales_->setObjectName("actResetScales");
  connect(actResetScales_, &QAction::triggered, this, [this] {
    chart_->chart()->zoomReset();
    ShowAxes();
    actResetScales_->setEnabled(false);
  });
  button(actResetScales_, "btnReset");
  auto* scale = new QLabel("Scale:", bar_);
  scale->setObjectName("lblScale");
  bar_->addWidget(scale);
  edStdDevs_ = new TScaleSpin(bar_);
  edStdDevs_->setObjectName("edStdDevs");
  edStdDevs_->setRange(kMinStdDevs, kMaxStdDevs);
  edStdDevs_->setSingleStep(0.5);
  edStdDevs_->setDecimals(1);
  edStdDevs_->setValue(1);
  edStdDevs_->setToolTip("Increase/decrease scale");
  connect(edStdDevs_, &QDoubleSpinBox::valueChanged, this, [this](double v) { SetScale(v); });
  bar_->addWidget(edStdDevs_);
  bar_->addSeparator();
  actNudgeDown_ = new QAction("Nudge Down", this);
  actNudgeDown_->setObjectName("actNudgeDown");
  connect(actNudgeDown_, &QAction::triggered, this, [this] { Nudge(1, true); });
  button(actNudgeDown_, "btnNudgeDown");
  actCenter_ = new QAction("Centre", this);
  actCenter_->setObjectName("actCenter");
  actCenter_->setToolTip("Center");
  connect(actCenter_, &QAction::triggered, this, [this] { Nudge(0, false); });
  button(actCenter_, "btnCenter");
  actNudgeUp_ = new QAction("Nudge Up", this);
  actNudgeUp_->setObjectName("actNudgeUp");
  connect(actNudgeUp_, &QAction::triggered, this, [this] { Nudge(-1, true); });
  button(actNudgeUp_, "btnNudgeUp");
  bar_->adjustSize();
  pnlTop_->setFixedHeight(bar_->sizeHint().height());
  pnlTop_->installEventFilter(this);
  layout->addWidget(pnlTop_);

  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setTitle({});
  chart->setLocalizeNumbers(true);
  chart->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  chart->setMargins(QMargins(4, 4, 4, 4));
  auto* bottom = new QValueAxis;
  bottom->setObjectName("axBottom");
  auto* right = new QValueAxis;
  right->setObjectName("axRight");
  chart->addAxis(bottom, Qt::AlignBottom);
  chart->addAxis(right, Qt::AlignRight);
  for (int i = 0; i < kRiskGraphLineCount; ++i) {
    auto* s = new QLineSeries;
    s->setObjectName(QString::fromStdString(RiskGraphSeriesName(i)));
    s->setName(QString::fromStdString(RiskGraphSeriesTitle(i)));
    s->setPointsVisible(false);
    chart->addSeries(s);
    // Every profit series is on the right axis; there is no left axis.
    s->attachAxis(bottom);
    s->attachAxis(right);
  }
  chart_ = new TRiskGraphChartView(chart, this);
  chart_->setObjectName("ChartProfit");
  chart_->setRenderHint(QPainter::Antialiasing, false);
  chart_->setContextMenuPolicy(Qt::CustomContextMenu);
  pmnuRiskGraph_ = new QMenu(this);
  pmnuRiskGraph_->setObjectName("pmnuRiskGraph");
  actGraphProperties_ = pmnuRiskGraph_->addAction("Graph Properties...", this, &TOptionRiskGraphFrame::ShowProperties);
  actGraphProperties_->setObjectName("actGraphProperties");
  connect(chart_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (popupEnabled_) pmnuRiskGraph_->popup(chart_->mapToGlobal(at));
  });
  layout->addWidget(chart_, 1);
}

bool TOptionRiskGraphFrame::eventFilter(QObject* watched, QEvent* event) {
  // The bar keeps to the right of the panel.
  if (watched == pnlTop_ && event->type() == QEvent::Resize)
    bar_->setGeometry(pnlTop_->width() - bar_->sizeHint().width(), 0, bar_->sizeHint().width(), pnlTop_->height());
  return QWidget::eventFilter(watched, event);
}

void TOptionRiskGraphFrame::PlotStrategy(TOptionTradeDetail* detail, TUnderlyingAssetBase* underlying) {
  if (isHidden() || !detail || !underlying) return;
  try {
    graph_.Plot(*detail, *underlying);
  } catch (const std::exception& e) {
    for (auto& points : graph_.Points) points.clear();
    FillSeries();
    MessageDlg(e.what(), mtError, {mbOK});
    return;
  }
  FillSeries();
  ShowAxes();
}

void TOptionRiskGraphFrame::FillSeries() {
  const QList<QAbstractSeries*> series = chart_->chart()->series();
  for (int i = 0; i < kRiskGraphLineCount && i < series.size(); ++i) {
    QList<QPointF> points;
    for (const TRiskGraphPoint& p : graph_.Points[static_cast<std::size_t>(i)])
      points.append(graph_.ProfitOnX ? QPointF(p.Profit, p.Price) : QPointF(p.Price, p.Profit));
    static_cast<QLineSeries*>(series[i])->replace(points);
  }
  chart_->viewport()->update();
}

void TOptionRiskGraphFrame::ShowAxes() {
  auto* bottom = qobject_cast<QValueAxis*>(chart_->chart()->axes(Qt::Horizontal).value(0));
  auto* right = qobject_cast<QValueAxis*>(chart_->chart()->axes(Qt::Vertical).value(0));
  if (!bottom || !right) return;
  QValueAxis* profit = graph_.ProfitOnX ? bottom : right;
  QValueAxis* price = graph_.ProfitOnX ? right : bottom;
  const double min = graph_.AxisProfitMin(), max = graph_.AxisProfitMax();
  const double profitStep = AxisLabelStep(max - min, 10);
  const double priceStep = AxisLabelStep(graph_.PriceHigh - graph_.PriceLow, graph_.PriceStep);
  // When the axes swap, an axis would briefly carry the other's range at
  // its own label step: thousands of labels. Both take a wide step first.
  for (QValueAxis* a : {profit, price}) {
    a->setTickType(QValueAxis::TicksDynamic);
    a->setTickInterval(1e12);
  }
  profit->setTitleText("Profit");
  profit->setLabelFormat(profitStep >= 1 ? "%.0f" : "%.3f");
  profit->setRange(min, max > min ? max : min + 1);
  profit->setTickAnchor(0);
  profit->setTickInterval(profitStep);
  price->setTitleText("Price");
  price->setLabelFormat("%.2f");
  price->setRange(graph_.PriceLow, graph_.PriceHigh);
  price->setTickAnchor(std::floor(graph_.PriceLow / priceStep) * priceStep);
  price->setTickInterval(priceStep);
  chart_->viewport()->update();
}

void TOptionRiskGraphFrame::Redraw() { PlotStrategy(graph_.Detail, graph_.Underlying); }

void TOptionRiskGraphFrame::SetScale(double stdDevs) {
  if (!graph_.SetScale(stdDevs)) return;
  chart_->chart()->zoomReset();
  Redraw();
  const QSignalBlocker quiet(edStdDevs_);
  edStdDevs_->setValue(stdDevs);
}

void TOptionRiskGraphFrame::Nudge(int steps, bool relative) {
  actResetScales_->setEnabled(false);
  graph_.NudgeSteps = relative ? graph_.NudgeSteps + steps : steps;
  Redraw();
}

void TOptionRiskGraphFrame::UserZoomed() {
  actResetScales_->setEnabled(true);
  actZoom_->setChecked(false);
  SetZoomMode(false);
}

void TOptionRiskGraphFrame::SetZoomMode(bool zoom) {
  zoomMode_ = zoom;
  actZoom_->setChecked(zoom);
  chart_->setRubberBand(zoom ? QChartView::RectangleRubberBand : QChartView::NoRubberBand);
}

void TOptionRiskGraphFrame::BackgroundClicked(const QPointF& scene) {
  QAbstractSeries* s = chart_->chart()->series().value(0);
  const QPointF value = chart_->chart()->mapToValue(scene, s);
  const double price = graph_.ProfitOnX ? value.y() : value.x();
  graph_.MarkerPrice = MarkerPriceOfText(FormatFloat("#,##0.00", price));
  chart_->viewport()->update();
}

void TOptionRiskGraphFrame::ApplyLineStyles() {
  const QList<QAbstractSeries*> series = chart_->chart()->series();
  for (int i = 0; i < kRiskGraphLineCount && i < series.size(); ++i) {
    const TRiskGraphLine& l = graph_.Line(i);
    auto* s = static_cast<QLineSeries*>(series[i]);
    QPen pen(ToQColor(l.CustomColor), l.Weighting, l.Style == 1 ? Qt::DotLine : Qt::SolidLine);
    s->setPen(pen);
    s->setVisible(l.Visible);
  }
}

void TOptionRiskGraphFrame::ApplyGraphProperties(bool takeLines) {
  graph_.ProfitOnX = properties_->GetProfitOnX();
  graph_.LinesOnProfitChart = properties_->GetLinesOnProfitChart();
  graph_.NaturalIV = properties_->GetNaturalIV();
  if (takeLines) {
    const auto lines = properties_->GetProfitLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      TRiskGraphLine& l = graph_.Lines[i];
      l.CustomColor = lines[i].CustomColor;
      l.Visible = lines[i].Visible;
      l.DaysToExp = lines[i].DaysToExp;
      l.Style = lines[i].Style;
      l.Weighting = lines[i].Weighting;
    }
  } else {
    properties_->SetProfitLines(graph_.Lines);
  }
  ApplyLineStyles();
  Redraw();
}

void TOptionRiskGraphFrame::SetProfitOnX(bool onX) {
  graph_.ProfitOnX = onX;
  properties_->SetProfitOnX(onX);
}

void TOptionRiskGraphFrame::SetLinesOnProfitChart(bool on) {
  graph_.LinesOnProfitChart = on;
  properties_->SetLinesOnProfitChart(on);
}

void TOptionRiskGraphFrame::SetNaturalIV(bool on) {
  graph_.NaturalIV = on;
  properties_->SetNaturalIV(on);
}

void TOptionRiskGraphFrame::HideToolbar() { pnlTop_->hide(); }

void TOptionRiskGraphFrame::SetPopupMenuEnabled(bool enabled) { popupEnabled_ = enabled; }

void TOptionRiskGraphFrame::ShowProperties() {
  properties_->SetProfitOnX(graph_.ProfitOnX);
  properties_->SetLinesOnProfitChart(graph_.LinesOnProfitChart);
  properties_->SetNaturalIV(graph_.NaturalIV);
  properties_->SetProfitLines(graph_.Lines);
  if (properties_->exec() == QDialog::Accepted) ApplyGraphProperties(true);
}

}  // namespace mivo
