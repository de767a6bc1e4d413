#include "chart/forms/PrintingStatus.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Exception.h"

namespace mivo {

const char* const kStopPrintingQuestion = "Are you sure you wish to Stop Printing?";

TfrmPrintingStatus::TfrmPrintingStatus(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmPrintingStatus");
  setWindowTitle("Printing");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Status:", this));
  lblStatus = new QLabel("Page 1 of 1", this);
  lblStatus->setObjectName("lblStatus");
  row->addWidget(lblStatus, 1);
  layout->addLayout(row);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  layout->addWidget(line);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
  tmrClose = new QTimer(this);
  tmrClose->setObjectName("tmrClose");
  tmrClose->setInterval(1);
  tmrClose->setSingleShot(true);
  connect(tmrClose, &QTimer::timeout, this, [this] { accept(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClicked(); });
}

void TfrmPrintingStatus::CancelClicked() {
  if (tmrClose->isActive() || btnCancel->text() == "Close") return;
  if (MessageDlg(kStopPrintingQuestion, mtConfirmation, {mbYes, mbNo}) == mrYes) Cancelled = true;
}

void TfrmPrintingStatus::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (Started_) return;
  Started_ = true;
  // Runs once the dialog is up, so its events (Cancel) are served meanwhile.
  QTimer::singleShot(0, this, [this] { Run(); });
}

void TfrmPrintingStatus::Run() {
  Cancelled = false;
  try {
    if (OnPrint) OnPrint(Cancelled);
  } catch (const Exception&) {
    // Handed on once the dialog's loop is over (Execute).
    btnCancel->setText("Close");
    Failure_ = std::current_exception();
  }
  tmrClose->start();
}

}  // namespace mivo

namespace mivo {
int TfrmPrintingStatus::Execute() {
  Failure_ = nullptr;
  const int result = exec();
  if (Failure_) std::rethrow_exception(Failure_);
  return result;
}
}  // namespace mivo
