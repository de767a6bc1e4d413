#include "shell/forms/InitialisingForm.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace mivo {

namespace {

constexpr int kClockSize = 33;

// The twelve clock faces (codes 183 to 194: one o'clock to twelve), drawn:
// no installed font can be relied on to hold clock symbols.
QPixmap ClockFace(int code, qreal ratio) {
  const int hour = code - 182;
  QPixmap pm(QSize(kClockSize, kClockSize) * ratio);
  pm.setDevicePixelRatio(ratio);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(kClockSize / 2.0, kClockSize / 2.0);
  const qreal radius = kClockSize / 2.0 - 1.5;
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(Qt::white);
  p.drawEllipse(centre, radius, radius);
  auto at = [&](qreal hours, qreal length) {
    const qreal angle = hours / 12.0 * 2 * std::numbers::pi;
    return centre + QPointF(std::sin(angle) * length, -std::cos(angle) * length);
  };
  p.setPen(QPen(Qt::black, 1));
  for (int h = 0; h < 12; ++h) p.drawLine(at(h, radius - 3), at(h, radius - 0.5));
  p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centre, at(0, radius - 3));        // the minute hand on twelve
  p.drawLine(centre, at(hour, radius * 0.6));  // the hour hand
  return pm;
}

}  // namespace

TfrmInitialising::TfrmInitialising(QWidget* parent) : QDialog(parent) {
  setObjectName("frmInitialising");
  setWindowTitle("Initialising");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel("Please wait...", this);
  Label1->setObjectName("Label1");
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  Label1->setAlignment(Qt::AlignCenter);
  layout->addWidget(Label1);
  lblClock = new QLabel(this);
  lblClock->setObjectName("lblClock");
  lblClock->setFixedHeight(kClockSize);
  lblClock->setAlignment(Qt::AlignCenter);
  lblClock->setPixmap(ClockFace(clockChar_, devicePixelRatioF()));
  layout->addWidget(lblClock);
  tmrClock = new QTimer(this);
  tmrClock->setObjectName("tmrClock");
  tmrClock->setInterval(100);
  connect(tmrClock, &QTimer::timeout, this, &TfrmInitialising::tmrClockTimer);
  tmrClock->start();
  tmrClose = new QTimer(this);
  tmrClose->setObjectName("tmrClose");
  tmrClose->setInterval(100);
  connect(tmrClose, &QTimer::timeout, this, &TfrmInitialising::tmrCloseTimer);
  resize(260, 120);
}

void TfrmInitialising::SetTitle(const std::string& Title) {
  title_ = Title;
  setWindowTitle(QString::fromStdString(Title));
}

void TfrmInitialising::tmrClockTimer() {
  clockChar_ = clockChar_ >= 194 ? 183 : clockChar_ + 1;
  lblClock->setPixmap(ClockFace(clockChar_, devicePixelRatioF()));
}

void TfrmInitialising::tmrCloseTimer() {
  tmrClose->stop();
  QApplication::processEvents();
  accept();
}

bool TfrmInitialising::event(QEvent* e) {
  bool r = QDialog::event(e);
  if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && !activated_) {
    activated_ = true;
    // Once the window is up, not inside its showing.
    QTimer::singleShot(0, this, &TfrmInitialising::FormActivate);
  }
  return r;
}

void TfrmInitialising::FormActivate() {
  QApplication::processEvents();
  if (OnInitialise) OnInitialise(*this);
  tmrClose->start();
}

}  // namespace mivo
