#include "setup/forms/InitialisingDefaultDatabaseForm.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>

#include "base/Dialogs.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

TfrmInitialisingDefaultDatabase::TfrmInitialisingDefaultDatabase(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmInitialisingDefaultDatabase");
  setWindowTitle("Initialising Default Database");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  lblWait = new QLabel("Please wait...", this);
  lblWait->setObjectName("lblWait");
  QFont bold = lblWait->font();
  bold.setBold(true);
  lblWait->setFont(bold);
  layout->addWidget(lblWait);
  auto* row = new QHBoxLayout;
  lblScanning = new QLabel("Scanning:", this);
  lblScanning->setObjectName("lblScanning");
  lblFolder = new QLabel("N/A", this);
  lblFolder->setObjectName("lblFolder");
  row->addWidget(lblScanning);
  row->addWidget(lblFolder, 1);
  layout->addLayout(row);
  tmrClose = new QTimer(this);
  tmrClose->setObjectName("tmrClose");
  tmrClose->setInterval(100);
  tmrClose->setSingleShot(true);
  connect(tmrClose, &QTimer::timeout, this, &QDialog::accept);
  resize(360, 90);
  // Centred on the screen.
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void TfrmInitialisingDefaultDatabase::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (activated_) return;
  activated_ = true;
  // After the window has been drawn.
  QTimer::singleShot(0, this, &TfrmInitialisingDefaultDatabase::Activate);
}

void TfrmInitialisingDefaultDatabase::Activate() {
  if (OnActivate) OnActivate(*this);
  tmrClose->start();
}

TfrmDisplayStrings::TfrmDisplayStrings(QWidget* Parent) : QDialog(Parent, Qt::Tool) {
  setObjectName("frmDisplayStrings");
  setWindowTitle("Display Strings");
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  lstStrings = new QListWidget(this);
  lstStrings->setObjectName("lstStrings");
  layout->addWidget(lstStrings);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnSave = new QPushButton("Save", this);
  btnSave->setObjectName("btnSave");
  btnSave->setAutoDefault(false);
  btnClose = new QPushButton("&Close", this);
  btnClose->setObjectName("btnClose");
  btnClose->setDefault(true);
  buttons->addWidget(btnSave);
  buttons->addWidget(btnClose);
  layout->addLayout(buttons);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnSave, &QPushButton::clicked, this, [this] { SaveLines(); });
  resize(520, 340);
  if (Parent) move(Parent->window()->geometry().center() - rect().center());
}

void TfrmDisplayStrings::SetStrings(const std::string& Text) {
  lstStrings->clear();
  QString text = QString::fromStdString(Text);
  text.replace("\r\n", "\n").replace('\r', '\n');
  QStringList lines = text.split('\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  lstStrings->addItems(lines);
}

bool TfrmDisplayStrings::SaveLines() {
  const std::filesystem::path file = std::filesystem::path(KelvarnSettings()->ProgramFolder()) / "StatusMessages.txt";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < lstStrings->count() && out; ++i) out << lstStrings->item(i)->text().toStdString() << "\n";
  out.close();
  if (!out) {
    MessageDlg("Unable to save the status messages to " + file.string() + ".", mtError, {mbOK});
    return false;
  }
  return true;
}

}  // namespace mivo
