#include "plugins/broker/forms/PendralLoginForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "plugins/broker/Pendral.h"
#include "shell/kit/MIVOControls.h"

namespace mivo::pendral {

TfrmOXAAuthenticationForm::TfrmOXAAuthenticationForm(QWidget* owner, const QImage& logo) : QDialog(owner) {
  setObjectName("frmOXAAuthenticationForm");
  setWindowTitle("optionsXpress Authentication");
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(249, 226);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 8, 12, 10);
  layout->setSpacing(4);
  auto* imgBrokerLogo = new QLabel(this);
  imgBrokerLogo->setObjectName("imgBrokerLogo");
  imgBrokerLogo->setPixmap(QPixmap::fromImage(logo));
  imgBrokerLogo->setFixedSize(logo.size());
  layout->addWidget(imgBrokerLogo, 0, Qt::AlignHCenter);

  auto* lblUsername = new QLabel("Username:", this);
  lblUsername->setObjectName("lblUsername");
  edtUsername_ = new QLineEdit(this);
  edtUsername_->setObjectName("edtUsername");
  edtUsername_->setEnabled(false);
  edtUsername_->setReadOnly(true);
  auto* Label1 = new QLabel("Password:", this);
  Label1->setObjectName("Label1");
  editPassword_ = new QLineEdit(this);
  editPassword_->setObjectName("editPassword");
  editPassword_->setEchoMode(QLineEdit::Password);
  for (QWidget* w : {static_cast<QWidget*>(lblUsername), static_cast<QWidget*>(edtUsername_),
                     static_cast<QWidget*>(Label1), static_cast<QWidget*>(editPassword_)})
    layout->addWidget(w);

  pnlFailure_ = new QWidget(this);
  pnlFailure_->setObjectName("pnlFailure");
  auto* failure = new QHBoxLayout(pnlFailure_);
  failure->setContentsMargins(0, 0, 0, 0);
  auto* Image1 = new QLabel(pnlFailure_);
  Image1->setObjectName("Image1");
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  auto* Label2 = new QLabel("Login failed.", pnlFailure_);
  Label2->setObjectName("Label2");
  auto* WebLabel1 = new TWebLabel(pnlFailure_);
  WebLabel1->setObjectName("WebLabel1");
  WebLabel1->setText("More information...");
  connect(WebLabel1, &TWebLabel::clicked, this, [this] { WebLabel1Click(); });
  failure->addWidget(Image1);
  failure->addWidget(Label2);
  failure->addWidget(WebLabel1);
  failure->addStretch();
  pnlFailure_->setVisible(false);
  layout->addWidget(pnlFailure_);

  lblAPI_ = new QLabel("Debug", this);
  lblAPI_->setObjectName("lblAPI");
  lblAPI_->setStyleSheet("color: red; font-weight: bold;");
  lblAPI_->setVisible(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(lblAPI_);
  buttons->addStretch();
  auto* btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  auto* btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addStretch();
  layout->addLayout(buttons);
  // Tab order: password, OK, Cancel, then the failure line.
  setTabOrder(editPassword_, btnOK);
  setTabOrder(btnOK, btnCancel);
  setTabOrder(btnCancel, WebLabel1);
  editPassword_->setFocus();
}

void TfrmOXAAuthenticationForm::SetAccountName(const std::string& name) {
  accountName_ = name;
  setWindowTitle(QString::fromStdString(name));
}

void TfrmOXAAuthenticationForm::SetProductionBuild(bool production) {
  production_ = production;
  lblAPI_->setVisible(!production);
}

void TfrmOXAAuthenticationForm::SetUsername(const std::string& name) {
  edtUsername_->setText(QString::fromStdString(name));
}

void TfrmOXAAuthenticationForm::SetPassword(const std::string& password) {
  editPassword_->setText(QString::fromStdString(password));
}

std::string TfrmOXAAuthenticationForm::Password() const { return editPassword_->text().toStdString(); }

void TfrmOXAAuthenticationForm::SetFailureText(const std::string& text) {
  failure_ = Trim(text);
  pnlFailure_->setVisible(!failure_.empty());
}

void TfrmOXAAuthenticationForm::WebLabel1Click() {
  MessageBoxText(Format("optionsXpress returned the following information about the failure:\r\n\r\n%s",
                        failure_.c_str()),
                 "Login Failure", mtInformation, {mbOK});
}

broking::TBrokerLibraryWindow& PluginWindow() {
  static broking::TBrokerLibraryWindow window;
  return window;
}

namespace {

bool ShowLogonDialog(const TOXALogonPrompt& prompt, std::string& password) {
  QImage logo;
  logo.loadFromData(prompt.Logo.data(), static_cast<int>(prompt.Logo.size()));
  TfrmOXAAuthenticationForm dialog(PluginWindow().Owner(), logo);
  dialog.SetAccountName(prompt.AccountName);
  dialog.SetProductionBuild(prompt.ProductionBuild);
  dialog.SetUsername(prompt.Username);
  dialog.SetPassword("");
  dialog.SetFailureText(prompt.FailureText);
  if (dialog.exec() != QDialog::Accepted) return false;
  password = dialog.Password();
  return true;
}

}  // namespace

void InstallLogonDialog() { OXALogonDialog() = &ShowLogonDialog; }

}  // namespace mivo::pendral
