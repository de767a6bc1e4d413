#include "plugins/broker/forms/ShareBrokerDialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QPixmap>
#include <QStyle>

#include <algorithm>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "plugins/broker/ShareBroker.h"
#include "shell/kit/MIVOControls.h"

namespace mivo::broking {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TfrmCMCAuthenticationForm::TfrmCMCAuthenticationForm(bool cfd, const std::vector<std::uint8_t>& logo)
    : QDialog(nullptr) {
  setObjectName(cfd ? "frmCMCCFDAuthenticationForm" : "frmCMCAuthenticationForm");
  setWindowTitle(cfd ? "MarketMaker Authentication" : "CMC Markets Authentication");
  setFixedSize(249, 228);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);

  imgBrokerLogo = new QLabel(this);
  imgBrokerLogo->setObjectName("imgBrokerLogo");
  QPixmap picture;
  picture.loadFromData(logo.data(), static_cast<uint>(logo.size()));
  imgBrokerLogo->setPixmap(picture);
  imgBrokerLogo->setGeometry(16, 8, picture.isNull() ? 213 : picture.width(), picture.isNull() ? 47 : picture.height());

  auto label = [this](const char* name, const char* text, int x, int y, QWidget* parent) {
    auto* l = new QLabel(text, parent ? parent : this);
    l->setObjectName(name);
    l->move(x, y);
    l->adjustSize();
    return l;
  };
  lblUsername = label("lblUsername", "Web site Client Login Code:", 16, 64, nullptr);
  edtUsername = new QLineEdit(this);
  edtUsername->setObjectName("edtUsername");
  edtUsername->setGeometry(16, 80, 217, 21);
  edtUsername->setEnabled(false);
  edtUsername->setReadOnly(true);
  Label1 = label("Label1", "Web site Password:", 16, 112, nullptr);
  editPassword = new QLineEdit(this);
  editPassword->setObjectName("editPassword");
  editPassword->setGeometry(16, 128, 217, 21);
  editPassword->setEchoMode(QLineEdit::Password);

  pnlFailure = new QWidget(this);
  pnlFailure->setObjectName("pnlFailure");
  pnlFailure->setGeometry(16, 160, 167, 16);
  Image1 = new QLabel(pnlFailure);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 0, 16, 16);
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  Label2 = label("Label2", "Login failed.", 20, 1, pnlFailure);
  WebLabel1 = new TWebLabel(pnlFailure);
  WebLabel1->setObjectName("WebLabel1");
  WebLabel1->setText("More information...");
  WebLabel1->adjustSize();
  // The font may be wider than the one the layout was drawn for: keep the
  // link clear of the label and the panel wide enough for both.
  WebLabel1->move(std::max(80, Label2->x() + Label2->width() + 6), 1);
  pnlFailure->resize(std::max(167, WebLabel1->x() + WebLabel1->width()), 16);
  WebLabel1->setCursor(Qt::PointingHandCursor);
  connect(WebLabel1, &TWebLabel::clicked, this, &TfrmCMCAuthenticationForm::WebLabel1Click);
  pnlFailure->hide();

  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setGeometry(80, 189, 75, 25);
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnCancel->setGeometry(160, 189, 75, 25);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  lblAPI = label("lblAPI", "Debug", 16, 200, nullptr);
  QPalette red = lblAPI->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  lblAPI->setPalette(red);
  QFont bold = lblAPI->font();
  bold.setBold(true);
  lblAPI->setFont(bold);
  lblAPI->adjustSize();

  setTabOrder(edtUsername, editPassword);
  setTabOrder(editPassword, btnOK);
  setTabOrder(btnOK, btnCancel);
  SetProductionBuild(false);
}

void TfrmCMCAuthenticationForm::SetAccountName(const std::string& text) { setWindowTitle(Q(text)); }

void TfrmCMCAuthenticationForm::SetProductionBuild(bool production) {
  production_ = production;
  lblAPI->setVisible(!production);
}

void TfrmCMCAuthenticationForm::SetUsername(const std::string& text) { edtUsername->setText(Q(text)); }
void TfrmCMCAuthenticationForm::SetPassword(const std::string& text) { editPassword->setText(Q(text)); }
std::string TfrmCMCAuthenticationForm::GetPassword() const { return editPassword->text().toStdString(); }

void TfrmCMCAuthenticationForm::SetFailureMessage(const std::string& text) {
  failure_ = Trim(text);
  pnlFailure->setVisible(!failure_.empty());
}

void TfrmCMCAuthenticationForm::WebLabel1Click() {
  MessageBoxText(Format("CMC Markets returned the following information about the failure:\r\n\r\n%s", failure_.c_str()),
                 "Login Failure", mtInformation, {mbOK});
}

// --- settings -----------------------------------------------------------------------

TfrmAccountSettingsCMC::TfrmAccountSettingsCMC(bool cfd, QWidget* owner, TBrokerAccount* account, TBroker* broker)
    : TfrmAccountSettingsGeneric(owner, account, broker), cmcAccount_(account) {
  setObjectName(cfd ? "frmAccountSettingsCMCCFD" : "frmAccountSettingsCMC");
  auto* group = findChild<QGroupBox*>("gbAccount");
  auto* grid = group ? qobject_cast<QGridLayout*>(group->layout()) : nullptr;
  auto relabel = [grid](int row, const char* name, const char* text) {
    if (!grid) return;
    if (auto* item = grid->itemAtPosition(row, 0))
      if (auto* l = qobject_cast<QLabel*>(item->widget())) {
        l->setObjectName(name);
        l->setText(text);
      }
  };
  relabel(0, "Label1", cfd ? "CFD Account Name:" : "Stockbroking Account Name:");
  relabel(1, "Label3", cfd ? "Web site Client Login Code:" : "Web Site Client Login Code:");
  QWidget* host = group ? static_cast<QWidget*>(group) : this;
  lblAccountNumber = new QLabel(cfd ? "MarketMaker Account Number:" : "Account Number:", host);
  lblAccountNumber->setObjectName("lblAccountNumber");
  editAccountNumber = new QLineEdit(host);
  editAccountNumber->setObjectName("editAccountNumber");
  editAccountNumber->setFixedWidth(145);
  if (grid) {
    grid->addWidget(lblAccountNumber, 5, 0);
    grid->addWidget(editAccountNumber, 5, 1, Qt::AlignLeft);
  }
  if (cfd) btnTradingPasswordConfig->setText("CFD Trading Password");
  setTabOrder(editUsername, editAccountNumber);
  setTabOrder(editAccountNumber, cbDefaultAccount);
}

void TfrmAccountSettingsCMC::LoadAll() {
  LoadControls();
  if (auto* a = dynamic_cast<TShareBrokerAccount*>(cmcAccount_)) editAccountNumber->setText(Q(a->AccountNumber));
}

void TfrmAccountSettingsCMC::StoreAll() {
  StoreControls();
  if (auto* a = dynamic_cast<TShareBrokerAccount*>(cmcAccount_)) a->AccountNumber = Trim(editAccountNumber->text().toStdString());
}

bool EditCMCAccountSettings(bool cfd, TBroker* broker, TBrokerAccount* account) {
  if (!account) return false;
  TfrmAccountSettingsCMC dialog(cfd, QApplication::activeWindow(), account, broker);
  dialog.LoadAll();
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.StoreAll();
  return true;
}

namespace {

bool ShowLogonDialog(const TCMCLogonPrompt& prompt, std::string& password) {
  TfrmCMCAuthenticationForm dialog(prompt.Cfd, prompt.Logo);
  dialog.SetAccountName(prompt.AccountName);
  dialog.SetProductionBuild(prompt.ProductionBuild);
  dialog.SetUsername(prompt.Username);
  dialog.SetPassword("");
  dialog.SetFailureMessage(prompt.FailureText);
  if (dialog.exec() != QDialog::Accepted) return false;
  password = dialog.GetPassword();
  return true;
}

}  // namespace

void InstallCMCDialogs() {
  CMCDialogs().Logon = &ShowLogonDialog;
  CMCDialogs().EditAccountSettings = &EditCMCAccountSettings;
}

}  // namespace mivo::broking
