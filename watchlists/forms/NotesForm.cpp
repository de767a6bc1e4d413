#include "watchlists/forms/NotesForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mivo {

TfrmNotes::TfrmNotes(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmNotes");
  resize(420, 260);
  auto* layout = new QVBoxLayout(this);
  memoNotes = new QPlainTextEdit(this);
  memoNotes->setObjectName("memoNotes");
  memoNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memoNotes->setStyleSheet("QPlainTextEdit { background: #FFFFE1; }");
  memoNotes->installEventFilter(this);
  layout->addWidget(memoNotes);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton("&OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmNotes::SetText(const std::string& Text) { memoNotes->setPlainText(QString::fromStdString(Text)); }

std::string TfrmNotes::GetText() const { return memoNotes->toPlainText().toStdString(); }

bool TfrmNotes::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
    reject();
    return true;
  }
  return QDialog::eventFilter(Watched, Event);
}

}  // namespace mivo
