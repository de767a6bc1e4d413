#include "shell/kit/Balloon.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

#include "shell/kit/ImageHolder.h"

namespace mivo {
namespace {
QPointer<TBalloon>& Current() {
  static QPointer<TBalloon> balloon;
  return balloon;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}
}  // namespace

TBalloon* CurrentBalloon() { return Current().data(); }

TBalloon::TBalloon()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus) {
  setObjectName("Balloon");
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_DeleteOnClose);
  QFont f("Tahoma");
  f.setPixelSize(11);
  setFont(f);
  QPalette pal = QToolTip::palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
  pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
  setPalette(pal);
  setAutoFillBackground(true);

  pnlContent = new QWidget(this);
  pnlContent->setObjectName("pnlContent");
  pnlContent->resize(0, 0);
  lblTitle = new QLabel(this);
  lblTitle->setObjectName("lblTitle");
  QFont bold = font();
  bold.setBold(true);
  lblTitle->setFont(bold);
  lblTitle->move(34, 12);
  lblText = new QLabel(this);
  lblText->setObjectName("lblText");
  lblText->move(10, lblText->y());
  imgIcon = new QLabel(this);
  imgIcon->setObjectName("imgIcon");
  imgIcon->move(10, 10);
  for (QWidget* w : {static_cast<QWidget*>(lblTitle), static_cast<QWidget*>(lblText), static_cast<QWidget*>(imgIcon),
                     pnlContent})
    w->installEventFilter(this);
  tmrClose = new QTimer(this);
  tmrClose->setSingleShot(true);
  connect(tmrClose, &QTimer::timeout, this, &TBalloon::Release);
}

TBalloon::~TBalloon() {
  if (Current() == this) Current() = nullptr;
}

void TBalloon::ShowAt(int X, int Y, TBalloonPosition Position, int Duration, int Type, const std::string& Text,
                      const std::string& Title) {
  const bool arrowAtTop = Position == blnArrowBottomLeft || Position == blnArrowBottomRight;
  lblTitle->setText(QString::fromStdString(Title));
  lblTitle->adjustSize();
  lblTitle->move(34, arrowAtTop ? 32 : 12);
  imgIcon->move(10, arrowAtTop ? 30 : 10);
  lblText->setText(QString::fromStdString(Text));
  lblText->adjustSize();
  lblText->move(10, lblTitle->geometry().bottom() + 1 + 8);
  iconName_ = Type == blnError ? "ERROR" : Type == blnWarning ? "WARNING" : "INFO";
  QPixmap icon = TImageHolder::NamedImage(iconName_);
  imgIcon->setPixmap(icon.scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  imgIcon->adjustSize();

  const int textBottom = lblText->geometry().bottom() + 1;
  const int h = textBottom + (arrowAtTop ? 10 : 30);
  const int w = std::max(lblTitle->geometry().right() + 1, lblText->geometry().right() + 1) + 10;
  int left = 0, top = 0;
  switch (Position) {
    case blnArrowTopLeft: left = X - w + 20; top = Y - h; break;
    case blnArrowTopRight: left = X - 20; top = Y - h; break;
    case blnArrowBottomRight: left = X - 20; top = Y - 2; break;
    case blnArrowBottomLeft: left = X - w + 20; top = Y - 2; break;
  }
  int shift = 0;
  if (left < 0) {
    shift = -left;
    left = 0;
  }
  if (top < 0) top = 0;

  QRect box;
  QPolygon arrow;
  switch (Position) {
    case blnArrowTopLeft:
      // Moved right by the shift, the arrow moves left by it to keep pointing at X.
      box = QRect(0, 0, w, h - 18);
      arrow << QPoint(w - shift - 40, h - 20) << QPoint(w - shift - 20, h) << QPoint(w - shift - 20, h - 20);
      arrowTip_ = QPoint(w - shift - 20, h);
      break;
    case blnArrowTopRight:
      box = QRect(0, 0, w, h - 18);
      arrow << QPoint(20, h - 20) << QPoint(20, h) << QPoint(40, h - 20);
      arrowTip_ = QPoint(20, h);
      break;
    case blnArrowBottomRight:
      box = QRect(0, 22, w, h - 22);
      arrow << QPoint(20, 2) << QPoint(20, 22) << QPoint(40, 22);
      arrowTip_ = QPoint(20, 2);
      break;
    case blnArrowBottomLeft:
      box = QRect(0, 22, w, h - 22);
      arrow << QPoint(w - 20, 2) << QPoint(w - 20, 22) << QPoint(w - 40, 22);
      arrowTip_ = QPoint(w - 20, 2);
      break;
  }
  QPainterPath path;
  path.addRoundedRect(QRectF(box), 3.5, 3.5);
  QPainterPath tri;
  tri.addPolygon(QPolygonF(arrow));
  tri.closeSubpath();
  path = path.united(tri).simplified();
  outline_ = path.toFillPolygon().toPolygon();
  setGeometry(left, top, w, h);
  setMask(QRegion(outline_));
  show();
  tmrClose->start(Duration * 1000);
}

void TBalloon::Release() {
  if (released_) return;
  released_ = true;
  tmrClose->stop();
  if (Current() == this) Current() = nullptr;
  hide();
  deleteLater();
}

void TBalloon::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter p(this);
  p.setPen(Qt::black);
  p.drawPolygon(outline_);
}

bool TBalloon::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    Release();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TBalloon::mousePressEvent(QMouseEvent*) { Release(); }

void TBalloon::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
    setWindowState(windowState() & ~Qt::WindowMinimized);
  if (event->type() == QEvent::ActivationChange) raise();
}

TBalloonControl::TBalloonControl(QObject* Owner) : QObject(Owner) {}

void TBalloonControl::PointAt(QWidget* Widget, const QPoint& At) {
  Control = Widget;
  const QPoint global = Widget->mapToGlobal(At);
  PixelCoordinateX = global.x();
  PixelCoordinateY = global.y();
}

void TBalloonControl::ShowBalloon() {
  HideBalloon();
  std::string text;
  for (std::size_t i = 0; i < Text.size(); ++i) text += (i ? "\n" : "") + Text[i];
  auto* balloon = new TBalloon();
  Current() = balloon;
  balloon->ShowAt(PixelCoordinateX, PixelCoordinateY, Position, Duration, BalloonType, Trim(text), Title);
}

void TBalloonControl::HideBalloon() {
  if (TBalloon* b = Current()) b->Release();
}

void TBalloonControl::RepaintForm() {
  if (TBalloon* b = Current()) b->update();
}

}  // namespace mivo
