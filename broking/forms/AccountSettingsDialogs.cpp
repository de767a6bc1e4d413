#include "broking/forms/AccountSettingsDialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QPixmap>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "broking/forms/FormParts.h"

namespace mivo::broking {

namespace {
QString Q(const std::string& s) { return QText(s); }
std::string S(const QString& s) { return s.toStdString(); }
std::string BrokerName(TBroker* broker) {
  std::string name;
  if (broker) broker->GetBrokerName(name);
  return name;
}
}  // namespace

// --- trading password --------------------------------------------------------------

TfrmAccountTradingPasswordChange::TfrmAccountTradingPasswordChange(QWidget* owner) : QDialog(owner) {
  setObjectName("frmAccountTradingPasswordChange");
  setWindowTitle("Change Trading Password");
  setFixedSize(258, 236);
  auto* l = new QVBoxLayout(this);
  const auto edit = [this](const char* name) {
    auto* e = Named(new QLineEdit(this), name);
    e->setEchoMode(QLineEdit::Password);
    connect(e, &QLineEdit::textChanged, this, &TfrmAccountTradingPasswordChange::Validate);
    return e;
  };
  lblOldPassword = Named(new QLabel("Old Trading Password:", this), "lblOldPassword");
  edtOldPassword = edit("edtOldPassword");
  edtNewPassword = edit("edtNewPassword");
  edtConfirmPassword = edit("edtConfirmPassword");
  l->addWidget(lblOldPassword);
  l->addWidget(edtOldPassword);
  l->addWidget(new QLabel("New Trading Password:", this));
  l->addWidget(edtNewPassword);
  l->addWidget(new QLabel("Re-enter New Trading Password:", this));
  l->addWidget(edtConfirmPassword);
  l->addStretch();
  l->addLayout(OkCancelRow(this, btnOK, btnCancel));
  connect(btnOK, &QPushButton::clicked, this, [this] {
    // The new password holds at once, whatever the settings dialog does later.
    if (account_) account_->FTradingPassword = S(edtConfirmPassword->text());
    accept();
  });
}

void TfrmAccountTradingPasswordChange::SetAccount(TBrokerAccount* account) {
  account_ = account;
  hadPassword_ = account && !account->FTradingPassword.empty();
  lblOldPassword->setEnabled(hadPassword_);
  edtOldPassword->setEnabled(hadPassword_);
  Validate();
}

void TfrmAccountTradingPasswordChange::Validate() {
  const bool same = SameText(S(edtNewPassword->text()), S(edtConfirmPassword->text()));
  bool ok = same;
  if (hadPassword_) ok = ok && account_ && SameText(S(edtOldPassword->text()), account_->FTradingPassword);
  btnOK->setEnabled(ok);
}

void TfrmAccountTradingPasswordChange::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (edtOldPassword->isEnabled()) edtOldPassword->setFocus();
  else if (edtNewPassword->isEnabled()) edtNewPassword->setFocus();
}

// --- account settings --------------------------------------------------------------

TfrmAccountSettingsGeneric::TfrmAccountSettingsGeneric(QWidget* owner, TBrokerAccount* account, TBroker* broker)
    : QDialog(owner), broker_(broker), account_(account) {
  setObjectName("frmAccountSettingsGeneric");
  setWindowTitle("Broker Account Configuration");
  resize(666, 426);
  const std::string name = BrokerName(broker);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);

  auto* header = Named(new QWidget(this), "pnHeader");
  header->setFixedHeight(68);
  header->setAutoFillBackground(true);
  QPalette pal = header->palette();
  pal.setColor(QPalette::Window, QColor(0x5b, 0x6e, 0x80));  // blue-grey
  pal.setColor(QPalette::WindowText, Qt::white);
  header->setPalette(pal);
  auto* hl = new QHBoxLayout(header);
  auto* texts = new QVBoxLayout;
  lblTitle = Named(new QLabel(Q(Format("%s Account Settings", name.c_str())), header), "lblTitle");
  QFont bold = lblTitle->font();
  bold.setBold(true);
  lblTitle->setFont(bold);
  lblInfo = Named(new QLabel(Q(Format("Provide your %s username and specify your trading settings.  You can change "
                                      "these settings at any time via the Application Settings dialog.",
                                      name.c_str())),
                             header),
                  "lblInfo");
  lblInfo->setWordWrap(true);
  texts->addWidget(lblTitle);
  texts->addWidget(lblInfo);
  hl->addLayout(texts, 1);
  auto* icon = Named(new QLabel(header), "imgIcon");
  icon->setFixedSize(48, 48);
  if (broker) {
    const std::vector<std::uint8_t> logo = broker->FLogo;
    QPixmap p;
    if (!logo.empty() && p.loadFromData(logo.data(), static_cast<uint>(logo.size())))
      icon->setPixmap(p.scaled(48, 48, Qt::KeepAspectRatio));
  }
  hl->addWidget(icon);
  l->addWidget(header);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(8, 8, 8, 8);
  auto* account_group = Named(new QGroupBox(" Account Settings ", this), "gbAccount");
  auto* ag = new QGridLayout(account_group);
  editAccountName = Named(new QLineEdit(account_group), "editAccountName");
  editUsername = Named(new QLineEdit(account_group), "editUsername");
  cbDefaultAccount = Named(new QCheckBox("Default Account.", account_group), "cbDefaultAccount");
  cbDefaultLogin = Named(new QCheckBox("Log into this account on startup.", account_group), "cbDefaultLogin");
  btnTradingPasswordConfig = Named(new QPushButton("Trading Password...", account_group), "btnTradingPasswordConfig");
  ag->addWidget(new QLabel("Account Name:", account_group), 0, 0);
  ag->addWidget(editAccountName, 0, 1);
  ag->addWidget(new QLabel("Account Username:", account_group), 1, 0);
  ag->addWidget(editUsername, 1, 1);
  ag->addWidget(cbDefaultAccount, 2, 1);
  ag->addWidget(cbDefaultLogin, 3, 1);
  ag->addWidget(btnTradingPasswordConfig, 4, 1, Qt::AlignLeft);
  body->addWidget(account_group);

  auto* trading = Named(new QGroupBox(" Trading Settings  ", this), "gbTrading");
  auto* tg = new QGridLayout(trading);
  auto* explain = new QLabel(
      "When placing a trade for each instrument type checked below, the software will use this account to execute "
      "the order.  You can override this setting at the time of placing the order if you have setup multiple broker "
      "accounts.",
      trading);
  explain->setWordWrap(true);
  cbMarketCombo = Named(new QComboBox(trading), "cbMarketCombo");
  clbInstruments = Named(new QListWidget(trading), "clbInstruments");
  tg->addWidget(explain, 0, 0, 1, 2);
  tg->addWidget(new QLabel("Market:", trading), 1, 0);
  tg->addWidget(cbMarketCombo, 1, 1);
  tg->addWidget(new QLabel("Instruments:", trading), 2, 0, Qt::AlignTop);
  tg->addWidget(clbInstruments, 2, 1);
  body->addWidget(trading, 1);

  body->addLayout(OkCancelRow(this, btnOK, btnCancel));
  l->addLayout(body, 1);

  settings_ = account && account->FTradingSettings ? account->FTradingSettings->Clone()
                                                   : std::make_unique<TBrokerTradingSettings>(broker);
  if (broker) {
    const TBCountrySet countries = broker->GetSupportedCountries();
    for (int c = 0; c <= kLastCountry; ++c)
      if (InSet(countries, c)) cbMarketCombo->addItem(Q(TBrokingCountry(c).DisplayText()), c);
  }
  connect(cbMarketCombo, &QComboBox::currentIndexChanged, this, [this] { MarketChanged(); });
  connect(clbInstruments, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) { InstrumentChecked(it); });
  connect(btnTradingPasswordConfig, &QPushButton::clicked, this, [this] {
    if (!account_) return;
    TfrmAccountTradingPasswordChange d(this);
    d.SetAccount(account_);
    d.exec();
  });
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  if (cbMarketCombo->count() > 0) MarketChanged();
}

TfrmAccountSettingsGeneric::~TfrmAccountSettingsGeneric() = default;

TBCountry TfrmAccountSettingsGeneric::SelectedCountry() const {
  return cbMarketCombo->currentIndex() < 0 ? bcNone : static_cast<TBCountry>(cbMarketCombo->currentData().toInt());
}

void TfrmAccountSettingsGeneric::MarketChanged() {
  filling_ = true;
  clbInstruments->clear();
  const TBCountry country = SelectedCountry();
  const TBInstrumentTypeSet kinds = broker_ ? broker_->GetCountryInstrumentTypes(country) : 0;
  for (int k = 0; k <= biIndex; ++k) {
    if (!InSet(kinds, k)) continue;
    auto* item = new QListWidgetItem(Q(TBrokingInstrument(k).DisplayText()), clbInstruments);
    item->setData(Qt::UserRole, k);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(settings_->HasInstrument(static_cast<TBInstrumentType>(k), country) ? Qt::Checked
                                                                                             : Qt::Unchecked);
  }
  filling_ = false;
}

void TfrmAccountSettingsGeneric::InstrumentChecked(QListWidgetItem* item) {
  if (filling_ || !item) return;
  const auto kind = static_cast<TBInstrumentType>(item->data(Qt::UserRole).toInt());
  settings_->SetInstrument(kind, SelectedCountry(), item->checkState() == Qt::Checked ? 0 : 1);
}

void TfrmAccountSettingsGeneric::LoadControls() {
  if (!account_) return;
  editAccountName->setText(Q(account_->FName));
  editUsername->setText(Q(account_->FUsername));
  cbDefaultAccount->setChecked(account_->FDefault);
  cbDefaultLogin->setChecked(account_->FLogInOnStartup);
  // Only when the program keeps the trading password itself.
  btnTradingPasswordConfig->setVisible(!(broker_ && broker_->RequiresTradingPassword()));
}

void TfrmAccountSettingsGeneric::StoreControls() {
  if (!account_) return;
  account_->FName = S(editAccountName->text());
  account_->FUsername = S(editUsername->text());
  account_->FDefault = cbDefaultAccount->isChecked();
  account_->FLogInOnStartup = cbDefaultLogin->isChecked();
  account_->FTradingSettings->Assign(*settings_);
  ApplyRoutingRule();
  ApplyDefaultAccountRule();
}

void TfrmAccountSettingsGeneric::ApplyRoutingRule() {
  if (!broker_ || !broker_->FManager) return;
  for (TBrokerAccount* other : broker_->FManager->AllAccounts) {
    if (other == account_ || !other->FTradingSettings) continue;
    for (const TBrokerTradingSetting& mine : account_->FTradingSettings->FSettings)
      if (TBrokerTradingSetting* theirs = other->FTradingSettings->FindSetting(mine.FCountry))
        theirs->FInstrumentTypes = static_cast<TBInstrumentTypeSet>(theirs->FInstrumentTypes & ~mine.FInstrumentTypes);
  }
}

void TfrmAccountSettingsGeneric::ApplyDefaultAccountRule() {
  if (!account_->FDefault || !broker_ || !broker_->FManager) return;
  for (TBrokerAccount* other : broker_->FManager->AllAccounts) {
    if (other == account_ || !other->FDefault) continue;
    const int answer = MessageDlg(Format("Change the default trading account from '%s' to '%s'?", other->FName.c_str(),
                                         account_->FName.c_str()),
                                  mtConfirmation, {mbYes, mbNo}, "Default Account Change");
    if (answer == mrYes) other->FDefault = false;
    else account_->FDefault = false;
    return;  // only the first other default account is asked about
  }
}

bool EditAccountSettingsDialog(TBroker* broker, TBrokerAccount* account) {
  if (!account) return false;
  TfrmAccountSettingsGeneric dialog(QApplication::activeWindow(), account, broker);
  dialog.LoadControls();
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.StoreControls();
  return true;
}

}  // namespace mivo::broking
