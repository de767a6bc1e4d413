#include "shell/kit/ProgressForm.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "base/Dialogs.h"
#include "base/Exception.h"

namespace mivo {

TfrmProgress::TfrmProgress(QWidget* parent) : QDialog(parent) {
  setObjectName("frmProgress");
  setWindowTitle("Progress");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  lblProgress = new QLabel("Progress:", this);
  lblProgress->setObjectName("lblProgress");
  lblCount = new QLabel("1 of 1", this);
  lblCount->setObjectName("lblCount");
  top->addWidget(lblProgress);
  top->addStretch();
  top->addWidget(lblCount);
  layout->addLayout(top);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName("ProgressBar");
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  layout->addWidget(ProgressBar);
  pnlBottom = new QWidget(this);
  pnlBottom->setObjectName("pnlBottom");
  auto* bottom = new QHBoxLayout(pnlBottom);
  bottom->addStretch();
  btnCancel = new QPushButton("Cancel", pnlBottom);
  btnCancel->setObjectName("btnCancel");
  bottom->addWidget(btnCancel);
  layout->addWidget(pnlBottom);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmProgress::CancelClick);
  tmrClose = new QTimer(this);
  tmrClose->setObjectName("tmrClose");
  tmrClose->setInterval(1);
  tmrClose->setSingleShot(true);
  connect(tmrClose, &QTimer::timeout, this, [this] {
    tmrClose->stop();
    accept();
  });

  lblCount->hide();
  const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
  const int height = static_cast<int>(std::ceil(124.0 * dpi / 96.0));
  setFixedHeight(height);
  resize(360, height);
}

void TfrmProgress::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (executed_) return;
  executed_ = true;
  // The work runs once the window is up.
  QTimer::singleShot(0, this, &TfrmProgress::Execute);
}

void TfrmProgress::Execute() {
  Cancelled = false;
  try {
    if (OnExecute) OnExecute(Cancelled);
  } catch (const Exception&) {
    btnCancel->setText("Close");
    failure_ = std::current_exception();
  } catch (...) {
    failure_ = std::current_exception();
  }
  tmrClose->start();
}

void TfrmProgress::CancelClick() {
  Cancelled = true;
  MessageDlg("Process has been aborted.", mtInformation, {mbOK});
}

int TfrmProgress::ShowModal() {
  int result = exec();
  if (failure_) {
    std::exception_ptr f = failure_;
    failure_ = nullptr;
    std::rethrow_exception(f);
  }
  return result;
}

}  // namespace mivo
