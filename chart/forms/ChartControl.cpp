#include "chart/forms/ChartControl.h"

#include <QMouseEvent>
#include <QPainter>

namespace mivo {

TChartControl::TChartControl(QWidget* Parent) : QWidget(Parent), Chart_(std::make_unique<TCharter>()) {
  InstallChartTextMeasure();
  setObjectName("Charter");
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);  // the buffer covers everything; nothing is erased
  ScrollBar_ = new QScrollBar(Qt::Horizontal, this);
  ScrollBar_->setObjectName("ScrollBar");
  Chart_->SetScrollBarHeight(ScrollBar_->sizeHint().height());
  Chart_->SetChartBuffer(&Buffer_);
  Buffer_.OnShow = [this] {
    SyncScrollBar();
    update();
  };
  connect(ScrollBar_, &QScrollBar::valueChanged, this, [this](int value) {
    if (!Syncing_) Chart_->ScrollBarScroll(value);
  });
}

TChartControl::~TChartControl() {
  Chart_->SetChartBuffer(nullptr);
  Buffer_.OnShow = nullptr;
}

void TChartControl::SyncScrollBar() {
  const TChartScrollBar& s = Chart_->ScrollBar();
  Syncing_ = true;
  ScrollBar_->setVisible(s.Visible);
  ScrollBar_->setEnabled(s.Enabled);
  ScrollBar_->setRange(s.Min, s.Max);
  ScrollBar_->setPageStep(s.LargeChange);
  ScrollBar_->setSingleStep(s.SmallChange);
  ScrollBar_->setValue(s.Position);
  ScrollBar_->setGeometry(s.Left, s.Top, s.Width, s.Height);
  Syncing_ = false;
}

void TChartControl::paintEvent(QPaintEvent*) {
  if (Buffer_.Image().isNull()) Chart_->RenderBuffer();
  QPainter p(this);
  p.drawImage(0, 0, Buffer_.Image());
}

void TChartControl::resizeEvent(QResizeEvent*) {
  Chart_->SetChartSize(height(), width());
  SyncScrollBar();
  update();
}

void TChartControl::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint at = Event->position().toPoint();
  const bool crosshair = Chart_->CrosshairVisible() || Chart_->DisplayTimePriceOfCursor;
  // The highlight redraws bars; the inverted lines come off first and go back on top.
  if (crosshair) Chart_->EraseCrosshair();
  bool changed = Chart_->HighlightCurrentBar(at.x());
  if (crosshair) {
    Chart_->DrawCrosshair(0, at.x(), at.y());
    changed = true;
  }
  if (changed) update();
}

}  // namespace mivo
