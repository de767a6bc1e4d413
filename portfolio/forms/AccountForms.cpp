#include "portfolio/forms/AccountForms.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "database/MainDatabaseUnit.h"
#include "portfolio/PortfolioDatabaseUnit.h"
#include "portfolio/forms/EntryDialogSupport.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string Trimmed(const QLineEdit* e) { return e->text().trimmed().toStdString(); }

template <class Check>
bool StoreSays(Check check) {
  try {
    return check();
  } catch (const std::exception&) {
    return false;
  }
}
}  // namespace

// ---------------------------------------------------------------------------

TfrmEditAccount::TfrmEditAccount(QWidget* parent) : QDialog(parent) {
  setObjectName("frmEditAccount");
  setWindowTitle("Edit Account - ");
  setProperty("HelpContext", 13100);
  auto* layout = new QVBoxLayout(this);
  auto* details = new QGroupBox("Account Details", this);
  details->setObjectName("gbAccountDetails");
  auto* form = new QFormLayout(details);
  name_ = NamedEdit("edtAccountName", "", details);
  description_ = NamedEdit("edtAccountDescription", "", details);
  number_ = NamedEdit("edtAccountNumber", "", details);
  currency_ = new QComboBox(details);
  currency_->setObjectName("cboCurrency");
  FillCurrencyBox(*currency_);
  currency_->setCurrentIndex(-1);
  comments_ = new QPlainTextEdit(details);
  comments_->setObjectName("memComments");
  comments_->setFixedHeight(91);
  link_ = NamedEdit("edtDorvanaAccount", "", details);
  link_->setReadOnly(true);
  auto* linkButton = new QPushButton("&Select Dorvana Account", details);
  linkButton->setObjectName("btnSelectDorvanaAccount");
  auto* linkRow = new QWidget(details);
  auto* linkLayout = new QHBoxLayout(linkRow);
  linkLayout->setContentsMargins(0, 0, 0, 0);
  linkLayout->addWidget(link_);
  linkLayout->addWidget(linkButton);
  form->addRow("&Account Name:", name_);
  form->addRow("Account &Description:", description_);
  form->addRow("Account &Number:", number_);
  form->addRow("&Currency:", currency_);
  form->addRow("Co&mments:", comments_);
  auto* linkLabel = new QLabel("&Dorvana Account:", details);
  form->addRow(linkLabel, linkRow);
  // The link is only carried through; its row stays hidden.
  linkLabel->hide();
  linkRow->hide();
  auto* contact = new QGroupBox("Contact Details", this);
  contact->setObjectName("gbContactDetails");
  auto* contactForm = new QFormLayout(contact);
  contact_ = NamedEdit("edtContactName", "", contact);
  phone_ = NamedEdit("edtPhoneNumber", "", contact);
  contactForm->addRow("C&ontact Name:", contact_);
  contactForm->addRow("&Phone Number:", phone_);
  layout->addWidget(details);
  layout->addWidget(contact);
  layout->addWidget(OkCancelHelp(*this, [this] { return Validate(); }));
}

void TfrmEditAccount::SetNewMode(bool on) {
  newMode_ = on;
  if (on) {
    setWindowTitle("New Account");
    SelectCurrency(*currency_, KelvarnSettings()->BaseCurrency());
  } else {
    setWindowTitle("Edit Account - " + name_->text());
  }
}

void TfrmEditAccount::LoadFrom(const TPortfolioDialog& d) {
  editedId_ = d.EditedID;
  name_->setText(Q(d.Name));
  name_->setReadOnly(d.NameLocked);
  description_->setText(Q(d.Description));
  number_->setText(Q(d.AccountNumber));
  SelectCurrency(*currency_, d.Currency);
  comments_->setPlainText(Q(d.Comments));
  link_->setText(Q(d.LinkName));
  contact_->setText(Q(d.Contact));
  phone_->setText(Q(d.PhoneNumber));
  if (d.HelpContext) setProperty("HelpContext", d.HelpContext);
  SetNewMode(d.NewMode);
}

void TfrmEditAccount::StoreTo(TPortfolioDialog& d) const {
  d.Name = Trimmed(name_);
  d.Description = Trimmed(description_);
  d.AccountNumber = number_->text().toStdString();
  d.Currency = currency_->currentText().toStdString();
  d.Comments = comments_->toPlainText().toStdString();
  d.LinkName = link_->text().toStdString();
  d.Contact = contact_->text().toStdString();
  d.PhoneNumber = phone_->text().toStdString();
}

bool TfrmEditAccount::Validate() {
  if (Trimmed(name_).empty()) return Inform("Please enter a Valid Account Name."), false;
  if (Trimmed(description_).empty()) return Inform("Please enter a Valid Account Description."), false;
  if (currency_->currentIndex() < 0) return Inform("Please Select a Currency for this Account."), false;
  if (StoreSays([&] { return PortfolioDatabase->AccountNameExists(Trimmed(name_), editedId_); }))
    return Inform("An Account with that name already exists. Please use another."), false;
  return true;
}

// ---------------------------------------------------------------------------

TfrmMaintainPortfolio::TfrmMaintainPortfolio(QWidget* parent) : QDialog(parent) {
  setObjectName("frmMaintainPortfolio");
  setWindowTitle("Edit Portfolio - ");
  auto* layout = new QVBoxLayout(this);
  auto* details = new QGroupBox("Portfolio Details", this);
  details->setObjectName("gbPortfolioDetails");
  auto* form = new QFormLayout(details);
  name_ = NamedEdit("edtPortfolioName", "", details);
  description_ = NamedEdit("edtPortfolioDescription", "", details);
  type_ = new QComboBox(details);
  type_->setObjectName("cboPortfolioType");
  // A type not yet listed may be typed; OK adds it to the table.
  type_->setEditable(true);
  TItemList types;
  StoreSays([&] { return PortfolioDatabase->FillPortfolioTypesCombo(types); });
  for (const std::string& t : types.Texts()) type_->addItem(Q(t));
  type_->setCurrentIndex(-1);
  currency_ = new QComboBox(details);
  currency_->setObjectName("cboCurrency");
  FillCurrencyBox(*currency_);
  currency_->setCurrentIndex(-1);
  form->addRow("&Portfolio Name:", name_);
  form->addRow("Portfolio &Description:", description_);
  form->addRow("&Type of Portfolio:", type_);
  form->addRow("Default &Currency:", currency_);
  auto* accounts = new QGroupBox("Account Details", this);
  accounts->setObjectName("gbAccountDetails");
  auto* accountsLayout = new QHBoxLayout(accounts);
  account_ = new QComboBox(accounts);
  account_->setObjectName("cboDefaultAccount");
  TItemList rows;
  StoreSays([&] { return PortfolioDatabase->FillAccountsStrings(rows, true); });
  std::vector<TItemEntry> entries = rows.Items;
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TItemEntry& a, const TItemEntry& b) { return UpperCase(a.Text) < UpperCase(b.Text); });
  for (const TItemEntry& e : entries) account_->addItem(Q(e.Text), static_cast<qlonglong>(e.Object));
  account_->setCurrentIndex(-1);
  auto* newAccount = new QPushButton("&New", accounts);
  newAccount->setObjectName("btnNewAccount");
  auto* accountLabel = new QLabel("Default &Account:", accounts);
  accountLabel->setBuddy(account_);
  accountsLayout->addWidget(accountLabel);
  accountsLayout->addWidget(account_, 1);
  accountsLayout->addWidget(newAccount);
  layout->addWidget(details);
  // Shown: a portfolio needs its default account, and a new one has none yet.
  layout->addWidget(accounts);
  layout->addWidget(OkCancelHelp(*this, [this] { return Validate(); }));
  connect(newAccount, &QPushButton::clicked, this, [this] { NewAccount(); });
}

void TfrmMaintainPortfolio::SetNewMode(bool on) {
  newMode_ = on;
  if (on) {
    setWindowTitle("New Portfolio");
    SelectCurrency(*currency_, KelvarnSettings()->BaseCurrency());
  } else {
    setWindowTitle("Edit Portfolio - " + name_->text());
  }
}

void TfrmMaintainPortfolio::LoadFrom(const TPortfolioDialog& d) {
  editedId_ = d.EditedID;
  name_->setText(Q(d.Name));
  name_->setReadOnly(d.NameLocked);
  description_->setText(Q(d.Description));
  const int t = type_->findText(Q(d.TypeName), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (t >= 0) type_->setCurrentIndex(t);
  SelectCurrency(*currency_, d.Currency);
  const int a = account_->findData(static_cast<qlonglong>(d.AccountID));
  if (a >= 0) account_->setCurrentIndex(a);
  if (d.HelpContext) setProperty("HelpContext", d.HelpContext);
  SetNewMode(d.NewMode);
}

void TfrmMaintainPortfolio::StoreTo(TPortfolioDialog& d) const {
  d.Name = Trimmed(name_);
  d.Description = Trimmed(description_);
  d.TypeName = type_->currentText().trimmed().toStdString();
  d.AccountID = account_->currentIndex() >= 0 ? static_cast<std::int32_t>(account_->currentData().toLongLong()) : -1;
  d.Currency = currency_->currentText().toStdString();
}

bool TfrmMaintainPortfolio::Validate() {
  if (Trimmed(name_).empty()) return Inform("Please enter a Valid Portfolio Name."), false;
  if (Trimmed(description_).empty()) return Inform("Please enter a Valid Portfolio Description."), false;
  const std::string type = type_->currentText().trimmed().toStdString();
  if (type.empty()) return Inform("Please Enter a Portfolio Type."), false;
  if (currency_->currentIndex() < 0) return Inform("Please select a Default Currency for this Portfolio."), false;
  if (account_->currentIndex() < 0) return Inform("Please Select a Default Account."), false;
  if (StoreSays([&] { return PortfolioDatabase->PortfolioNameExists(Trimmed(name_), editedId_); }))
    return Inform("A Portfolio with that name already exists. Please use another."), false;
  StoreSays([&] { return PortfolioDatabase->AddPortfolioType(type); });
  return true;
}

void TfrmMaintainPortfolio::NewAccount() {
  TfrmEditAccount dialog(this);
  TPortfolioDialog d;
  d.NewMode = true;
  d.HelpContext = 13510;
  dialog.LoadFrom(d);
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.StoreTo(d);
  TAccount account;
  account.Name = d.Name;
  account.Description = d.Description;
  account.AccountNumber = d.AccountNumber;
  account.Currency = d.Currency;
  account.Contact = d.Contact;
  account.PhoneNumber = d.PhoneNumber;
  account.Comments = d.Comments;
  account.DorvanaName = d.LinkName;
  if (!StoreSays([&] { return account.Save(); }) || account.ID < 0) {
    Inform("The new entry could not be saved.");
    return;
  }
  account_->addItem(Q(account.Name), static_cast<qlonglong>(account.ID));
  account_->setCurrentIndex(account_->count() - 1);
  TPortfolioInterface::NotifyWindows(51, IntToStr(account.ID));
}

// ---------------------------------------------------------------------------

TfrmNewAccountOrPortfolio::TfrmNewAccountOrPortfolio(QWidget* parent) : QDialog(parent) {
  setObjectName("frmNewAccountOrPortfolio");
  setWindowTitle("New Account or Portfolio");
  auto* layout = new QVBoxLayout(this);
  account_ = new QRadioButton("Account", this);
  account_->setObjectName("rbAccount");
  account_->setChecked(true);
  portfolio_ = new QRadioButton("Portfolio", this);
  portfolio_->setObjectName("rbPortfolio");
  layout->addWidget(account_);
  layout->addWidget(portfolio_);
  layout->addWidget(OkCancelHelp(*this, [this] {
    accountChosen_ = account_->isChecked();
    return true;
  }));
  connect(account_, &QRadioButton::toggled, this, [this](bool on) { accountChosen_ = on; });
}

void RegisterAccountDialogs() {
  ChainDialogClass<TfrmEditAccount>("Edit Account");
  ChainDialogClass<TfrmMaintainPortfolio>("Edit Portfolio");
  ChainPortfolioDialog("New Account or Portfolio", [](TPortfolioDialog& d) {
    TfrmNewAccountOrPortfolio dialog;
    if (dialog.exec() != QDialog::Accepted) return static_cast<int>(mrCancel);
    d.IsAccount = dialog.AccountChosen();
    return static_cast<int>(mrOk);
  });
}

}  // namespace mivo
