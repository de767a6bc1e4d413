#include "shell/forms/InitialisingForm.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace mivo {

namespace {
// The twelve clock faces, shown with the system's clock symbols.
QString ClockFace(int code) {
  char32_t c = U'\U0001F550' + static_cast<char32_t>(code - 183);
  return QString::fromUcs4(&c, 1);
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
  QFont clock = lblClock->font();
  clock.setPixelSize(33);
  lblClock->setFont(clock);
  lblClock->setAlignment(Qt::AlignCenter);
  lblClock->setText(ClockFace(clockChar_));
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
  lblClock->setText(ClockFace(clockChar_));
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
