#include "plugins/dataprovider/forms/SettingsForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "base/Dialogs.h"
#include "plugins/dataprovider/DataProviderThreadedMivoUnit.h"

namespace mivo::orvalis {

namespace {
QLabel* Text(QWidget* parent, const char* name, const QString& text, QWidget* buddy = nullptr) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  if (buddy) l->setBuddy(buddy);
  return l;
}
QLineEdit* Edit(QWidget* parent, const char* name, int width) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setFixedWidth(width);
  return e;
}
void Inform(const std::string& text) { MessageDlg(text, mtInformation, {mbOK}); }
}  // namespace

TfrmSettings::TfrmSettings(QWidget* parent) : QDialog(parent) {
  setObjectName("frmSettings");
  setWindowTitle("MIVO Settings");
  setWindowFlag(Qt::FramelessWindowHint);
  setFixedSize(356, 283);
  QFont f("Tahoma");
  f.setPixelSize(11);
  setFont(f);

  // The frame image; its top strip drags the window.
  imgBorder_ = new QLabel(this);
  imgBorder_->setObjectName("imgBorder");
  imgBorder_->setGeometry(0, 0, 356, 283);
  imgBorder_->setStyleSheet("background: rgb(31,78,121);");
  imgBorder_->installEventFilter(this);

  auto* panel = new QWidget(this);
  panel->setObjectName("Panel1");
  panel->setGeometry(3, 24, 350, 256);
  panel->setAutoFillBackground(true);
  panel->setStyleSheet("#Panel1 { background: rgb(240,240,240); }");
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(4);

  auto* header = new QWidget(panel);
  header->setObjectName("pnlHeader");
  header->setFixedHeight(68);
  header->setStyleSheet("#pnlHeader { background: rgb(184,199,211); } QLabel { color: white; }");
  auto* hrow = new QHBoxLayout(header);
  auto* htext = new QVBoxLayout;
  auto* title = Text(header, "Label1", "MIVO Settings");
  QFont tf = title->font();
  tf.setBold(true);
  tf.setPixelSize(19);
  title->setFont(tf);
  auto* intro = Text(header, "Label2",
                     "Please enter your Login/Username and password received from MIVO and click OK to save.");
  intro->setWordWrap(true);
  htext->addWidget(title);
  htext->addWidget(intro);
  hrow->addLayout(htext, 1);
  auto* picture = new QLabel(header);
  picture->setObjectName("Image9");
  picture->setFixedSize(48, 48);
  picture->setPixmap(QPixmap(static_cast<const char* const*>(OrvalisPicture())).scaled(48, 48));
  hrow->addWidget(picture);
  col->addWidget(header);

  auto* grid = new QWidget(panel);
  auto* rows = new QVBoxLayout(grid);
  rows->setContentsMargins(8, 4, 8, 4);
  auto row = [&](QLabel* label, QWidget* field) {
    auto* r = new QHBoxLayout;
    r->addWidget(label, 1);
    r->addWidget(field);
    rows->addLayout(r);
  };
  edtAccountName_ = Edit(grid, "edtAccountName", 122);
  edtPassword_ = Edit(grid, "edtPassword", 122);
  edtPasswordConfirm_ = Edit(grid, "edtPasswordConfirm", 122);
  // Passwords are never shown as typed.
  edtPassword_->setEchoMode(QLineEdit::Password);
  edtPasswordConfirm_->setEchoMode(QLineEdit::Password);
  row(Text(grid, "Label45", "Enter your &Login/Username:", edtAccountName_), edtAccountName_);
  row(Text(grid, "Label18", "Enter &Password *:", edtPassword_), edtPassword_);
  row(Text(grid, "Label19", "&Confirm Password *:", edtPasswordConfirm_), edtPasswordConfirm_);
  auto* note = Text(grid, "Label32", "* Please Note: Your password is case sensitive.");
  QFont nf = note->font();
  nf.setBold(true);
  note->setFont(nf);
  rows->addWidget(note);
  chkAutoRemove_ = new QCheckBox("&Automatically remove downloaded files after", grid);
  chkAutoRemove_->setObjectName("chkAutoRemoveDownloadFiles");
  edtDays_ = Edit(grid, "edtRemoveDownloadFilesDays", 44);
  edtDays_->setText("90");
  edtDays_->setEnabled(false);
  // Only the digits reach the days edit.
  edtDays_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edtDays_));
  rows->addWidget(chkAutoRemove_);
  // The days sit under the check box, where the sentence goes on.
  auto* remove = new QHBoxLayout;
  remove->setContentsMargins(22, 0, 0, 0);
  remove->addWidget(edtDays_);
  remove->addWidget(Text(grid, "Label5", "da&ys.", edtDays_));
  remove->addStretch();
  rows->addLayout(remove);
  auto* image1 = new QLabel(grid);
  image1->setObjectName("Image1");
  image1->setFixedSize(16, 16);
  image1->hide();
  col->addWidget(grid, 1);

  auto* buttons = new QWidget(panel);
  buttons->setObjectName("pnlButtons");
  buttons->setFixedHeight(45);
  auto* brow = new QHBoxLayout(buttons);
  brow->addStretch();
  auto* ok = new QPushButton("OK", buttons);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", buttons);
  cancel->setObjectName("btnCancel");
  brow->addWidget(ok);
  brow->addWidget(cancel);
  col->addWidget(buttons);

  connect(chkAutoRemove_, &QCheckBox::toggled, edtDays_, &QWidget::setEnabled);
  connect(ok, &QPushButton::clicked, this, [this] {
    if (Validate()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  setTabOrder(edtAccountName_, edtPassword_);
  setTabOrder(edtPassword_, edtPasswordConfirm_);
  setTabOrder(edtPasswordConfirm_, chkAutoRemove_);
  setTabOrder(chkAutoRemove_, edtDays_);
  setTabOrder(edtDays_, ok);
  setTabOrder(ok, cancel);
}

bool TfrmSettings::eventFilter(QObject* watched, QEvent* event) {
  if (watched == imgBorder_ && event->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(event);
    if (m->button() == Qt::LeftButton && m->position().y() < 24 && windowHandle()) {
      windowHandle()->startSystemMove();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmSettings::SetAutoRemove(bool Value) {
  chkAutoRemove_->setChecked(Value);
  edtDays_->setEnabled(Value);
}
void TfrmSettings::SetRemoveDays(int Value) { edtDays_->setText(QString::number(Value)); }
void TfrmSettings::SetLogin(const std::string& Text) { edtAccountName_->setText(QString::fromStdString(Text)); }
void TfrmSettings::SetPassword(const std::string& Text) {
  edtPassword_->setText(QString::fromStdString(Text));
  edtPasswordConfirm_->setText(QString::fromStdString(Text));
}
bool TfrmSettings::GetAutoRemove() const { return chkAutoRemove_->isChecked(); }
int TfrmSettings::GetRemoveDays() const {
  bool ok = false;
  const int days = edtDays_->text().toInt(&ok);
  return ok ? days : 90;
}
std::string TfrmSettings::GetLogin() const { return edtAccountName_->text().trimmed().toStdString(); }
std::string TfrmSettings::GetPassword() const { return edtPassword_->text().trimmed().toStdString(); }

bool TfrmSettings::Validate() {
  const QString p = edtPassword_->text();
  if (p.isEmpty()) {
    Inform("Please enter a Download Password.");
    return false;
  }
  for (QChar c : p) {
    const char16_t u = c.unicode();
    if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))) {
      Inform("Your Download Password can only contain Letters and Numbers.");
      return false;
    }
  }
  if (p.size() < 3) {
    Inform("Your Download Password must be at least 3 characters long.");
    return false;
  }
  if (p != edtPasswordConfirm_->text()) {
    Inform("The Download Passwords you entered did not match. Please re-enter them before continuing.");
    return false;
  }
  return true;
}

bool RunSettingsDialog(TOrvalisSettings& Values) {
  QWidget* host = QApplication::activeWindow();
  TfrmSettings dialog(host);
  dialog.SetAutoRemove(Values.AutoRemove);
  dialog.SetRemoveDays(Values.RemoveDays);
  dialog.SetLogin(Values.Login);
  dialog.SetPassword(Values.Password);
  // Centred on the host's main window.
  if (host) dialog.move(host->geometry().center() - dialog.rect().center());
  if (dialog.exec() != QDialog::Accepted) return false;
  Values.AutoRemove = dialog.GetAutoRemove();
  Values.RemoveDays = dialog.GetRemoveDays();
  Values.Login = dialog.GetLogin();
  Values.Password = dialog.GetPassword();
  return true;
}

}  // namespace mivo::orvalis
