#include "portfolio/forms/AccountListForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "platform/qt/SystemColors.h"
#include "platform/qt/ItemViewLooks.h"
#include "portfolio/PortfolioDatabaseUnit.h"
#include "portfolio/PortfolioInterface.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {

constexpr const char* kClassCaption = "Account List";
constexpr int kAccountIdRole = Qt::UserRole + 1;

void Inform(const char* text) { MessageDlg(text, mtInformation, {mbOK}); }

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string Trimmed(const QLineEdit* e) { return e->text().trimmed().toStdString(); }

void CloseWindow(QWidget* w) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
    sub->close();
  else
    w->close();
}

}  // namespace

std::function<void(int)> TfrmAccountList::ShowHelp;
std::function<void(int)> TfrmPortfolioCreate::ShowHelp;

// ---------------------------------------------------------------------------
// The account list

TfrmAccountList::TfrmAccountList(QWidget* owner) : TSubjectForm(owner), accounts_(true) {
  setObjectName("frmAccountList");
  setWindowTitle("Accounts");
  FormType = tabPortfolio;
  setProperty("HelpContext", 3500);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* buttons = new QWidget(this);
  buttons->setObjectName("pnlButtons");
  buttons->setAutoFillBackground(true);
  {
    QPalette p = buttons->palette();
    p.setColor(QPalette::Window, platform::ToQColor(GlobalProperties()->ButtonPanelColour));
    p.setColor(QPalette::ButtonText, platform::ToQColor(GlobalProperties()->ButtonFontColour));
    buttons->setPalette(p);
  }
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(3, 3, 3, 3);
  auto button = [&](const char* caption, const char* name) {
    auto* b = new QPushButton(caption, buttons);
    b->setObjectName(name);
    b->setFlat(true);
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
  };
  open_ = button("Open", "btnOpenAccount");
  QPushButton* add = button("New", "btnNew");
  edit_ = button("Edit", "btnEdit");
  delete_ = button("Delete", "btnDelete");
  row->addStretch();
  QPushButton* close = button("Close", "btnClose");
  layout->addWidget(buttons);

  list_ = new QTreeWidget(this);
  list_->setObjectName("lvwAccounts");
  list_->setRootIsDecorated(false);
  list_->setItemsExpandable(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSortingEnabled(false);
  list_->header()->setSectionsClickable(false);
  list_->header()->setSectionsMovable(false);
  list_->setHeaderLabels({"Account", "Description", "Account Number", "Contact", "Phone No.", "Balance"});
  list_->headerItem()->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
  const int widths[] = {80, 160, 100, 80, 80, 80};
  for (int c = 0; c < 6; ++c) list_->setColumnWidth(c, widths[c]);
  // Each heading whole ("Account Number" no longer runs into "Contact").
  platform::FitColumnsToHeaderAndContents(list_);
  list_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
  list_->header()->setStretchLastSection(false);
  layout->addWidget(list_, 1);

  auto* foot = new QHBoxLayout;
  foot->setContentsMargins(6, 4, 6, 4);
  currencies_ = new QComboBox(this);
  currencies_->setObjectName("cboCurrency");
  currencies_->setEditable(false);
  currencies_->setMinimumWidth(180);
  foot->addWidget(currencies_);
  foot->addStretch();
  foot->addWidget(new QLabel("Total:", this));
  total_ = new QLabel("$ 0.00", this);
  total_->setObjectName("lblTotal");
  total_->setMinimumWidth(100);
  total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  foot->addWidget(total_);
  layout->addLayout(foot);

  // The currencies, the base one chosen.
  TItemList descriptions;
  SymbolsDatabase->FillCurrencyDescriptions(descriptions);
  for (const std::string& d : descriptions.Texts()) currencies_->addItem(Q(d));
  currency_ = KelvarnSettings()->BaseCurrency();
  SymbolsDatabase->GetCurrency(currency_, description_, sign_);
  if (sign_.empty()) sign_.assign(1, '$');
  const int at = descriptions.IndexOf(description_);
  currencies_->setCurrentIndex(at);

  connect(list_, &QTreeWidget::itemSelectionChanged, this, &TfrmAccountList::UpdateButtons);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OpenAccount(); });
  connect(open_, &QPushButton::clicked, this, [this] { OpenAccount(); });
  connect(add, &QPushButton::clicked, this, [this] { NewAccount(); });
  connect(edit_, &QPushButton::clicked, this, [this] { EditAccount(); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteAccount(); });
  connect(close, &QPushButton::clicked, this, [this] { CloseWindow(this); });
  connect(currencies_, &QComboBox::activated, this,
          [this](int index) { ChooseCurrency(currencies_->itemText(index).toStdString()); });

  resize(640, 320);
  Reload();
  UpdateButtons();
}

TfrmAccountList::~TfrmAccountList() = default;

std::string TfrmAccountList::ValueText(double value) const {
  const std::string digits = FormatFloat("0.00", std::fabs(value));
  const bool negative = value < 0 && digits != "0.00";
  return (negative ? "-" : "") + sign_ + " " + digits;
}

double TfrmAccountList::Balance(const TAccount& account) const {
  return account.GetValue("") * PortfolioRate(account.Currency, currency_);
}

void TfrmAccountList::Reload() {
  accounts_.Load();
  FillList();
}

void TfrmAccountList::WriteRow(int row, const TAccount& a) {
  QTreeWidgetItem* item = list_->topLevelItem(row);
  const std::string texts[] = {a.Name, a.Description, a.AccountNumber, a.Contact, a.PhoneNumber,
                               ValueText(Balance(a))};
  for (int c = 0; c < 6; ++c) item->setText(c, Q(texts[c]));
  item->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
  item->setData(0, kAccountIdRole, a.ID);
}

void TfrmAccountList::FillList() {
  const QModelIndex current = list_->currentIndex();
  const int selected = list_->selectedItems().isEmpty() ? -1 : current.row();
  list_->setUpdatesEnabled(false);
  list_->clear();
  for (int i = 0; i < accounts_.Count(); ++i) {
    list_->addTopLevelItem(new QTreeWidgetItem);
    WriteRow(i, *accounts_.GetAccount(i));
  }
  if (selected >= 0 && selected < list_->topLevelItemCount()) list_->setCurrentItem(list_->topLevelItem(selected));
  platform::FitColumnsToHeaderAndContents(list_);
  list_->setUpdatesEnabled(true);
  UpdateTotal();
  UpdateButtons();
}

void TfrmAccountList::UpdateTotal() {
  double sum = 0;
  for (int i = 0; i < accounts_.Count(); ++i) sum += Balance(*accounts_.GetAccount(i));
  total_->setText(Q(ValueText(sum)));
}

void TfrmAccountList::ChooseCurrency(const std::string& description) {
  std::string code, sign;
  SymbolsDatabase->GetCurrencyByDescription(description, code, sign);
  if (code.empty()) return;
  currency_ = code;
  description_ = description;
  sign_ = sign;
  const int at = currencies_->findText(Q(description), Qt::MatchFixedString);
  if (at >= 0) currencies_->setCurrentIndex(at);
  FillList();
}

TAccount* TfrmAccountList::Selected() const {
  const QList<QTreeWidgetItem*> items = list_->selectedItems();
  if (items.isEmpty()) return nullptr;
  const int at = accounts_.IndexOfID(items.front()->data(0, kAccountIdRole).toInt());
  return at >= 0 ? accounts_.GetAccount(at) : nullptr;
}

void TfrmAccountList::UpdateButtons() {
  const bool any = !list_->selectedItems().isEmpty();
  for (QPushButton* b : {open_, edit_, delete_}) b->setEnabled(any);
}

void TfrmAccountList::OpenAccount() {
  TAccount* a = Selected();
  if (!a) return Inform("Please select an Account to Open.");
  TPortfolioInterface::Instance().ShowAccountDetail(*a);
}

void TfrmAccountList::NewAccount() {
  std::unique_ptr<TAccount> made = TPortfolioInterface::Instance().NewAccount();
  if (!made) return;
  TAccount& a = *made;
  accounts_.Add(std::move(made));
  auto* item = new QTreeWidgetItem;
  list_->addTopLevelItem(item);
  WriteRow(list_->topLevelItemCount() - 1, a);
  list_->setCurrentItem(item);
  UpdateTotal();
}

void TfrmAccountList::EditAccount() {
  TAccount* a = Selected();
  if (!a) return Inform("Please select an Account to edit.");
  if (!TPortfolioInterface::Instance().EditAccount(*a)) return;
  const int row = list_->indexOfTopLevelItem(list_->selectedItems().front());
  // The total keeps its value until the next fill.
  WriteRow(row, *a);
}

void TfrmAccountList::DeleteAccount() {
  TAccount* a = Selected();
  if (!a) return Inform("Please select an Account to Delete.");
  if (!TPortfolioInterface::Instance().DeleteAccount(*a)) return;
  QTreeWidgetItem* item = list_->selectedItems().front();
  accounts_.Remove(a);
  delete item;
  UpdateTotal();
  UpdateButtons();
}

void TfrmAccountList::Update(std::int32_t code, const std::string& data) {
  switch (code) {
    case 41: case 42: case 43: case 51: Reload(); break;
    default: break;
  }
  TSubjectForm::Update(code, data);
}

void RegisterAccountListWindow() {
  TGlobalForms::UnregisterWindowClass(kClassCaption);
  TGlobalForms::RegisterWindowClass(kClassCaption, FormClassOf<TfrmAccountList>("TfrmAccountList"));
}

// ---------------------------------------------------------------------------
// Portfolio creation

TfrmPortfolioCreate::TfrmPortfolioCreate(QWidget* parent) : QDialog(parent) {
  setObjectName("frmPortfolioCreate");
  setWindowTitle("Create a New Portfolio");
  setProperty("HelpContext", 13512);

  auto* heading = new QLabel("<b>Create Portfolio</b><br>Enter the details of the portfolio you wish to create.", this);
  heading->setObjectName("lblHeading");
  name_ = new QLineEdit(this);
  name_->setObjectName("edtPortfolioName");
  description_ = new QLineEdit(this);
  description_->setObjectName("edtPortfolioDescription");
  type_ = new QComboBox(this);
  type_->setObjectName("cboPortfolioType");
  type_->setEditable(true);
  currency_ = new QComboBox(this);
  currency_->setObjectName("cboCurrency");

  auto* form = new QFormLayout;
  auto label = [&](const char* text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    form->addRow(l, buddy);
  };
  label("&Portfolio Name *:", name_);
  label("Portfolio &Description *:", description_);
  label("&Type of Portfolio:", type_);
  label("Default &Currency:", currency_);

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("btnCancel");
  auto* help = new QPushButton("&Help", this);
  help->setObjectName("btnHelp");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new QLabel("* = Required Field", this));
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addLayout(form);
  layout->addStretch();
  layout->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [] {
    if (ShowHelp) ShowHelp(13512);
  });

  TItemList types;
  try {
    PortfolioDatabase->FillPortfolioTypesCombo(types);
  } catch (const std::exception&) {
  }
  for (const std::string& t : types.Texts()) type_->addItem(Q(t));
  type_->setCurrentIndex(types.ItemIndex);
  TItemList currencies;
  SymbolsDatabase->FillCurrencyCombo(currencies);
  for (const std::string& c : currencies.Texts()) currency_->addItem(Q(c));
  const int base = currencies.IndexOf(KelvarnSettings()->BaseCurrency());
  currency_->setCurrentIndex(base >= 0 ? base : (currencies.Count() > 0 ? 0 : -1));
  resize(420, 230);
}

bool TfrmPortfolioCreate::Refuse(QLineEdit* edit, const char* message) {
  Inform(message);
  edit->setFocus();
  edit->selectAll();
  return false;
}

void TfrmPortfolioCreate::accept() {
  const std::string name = Trimmed(name_);
  if (name.empty()) return void(Refuse(name_, "Please enter a Name for this Portfolio."));
  bool taken = false;
  try {
    taken = PortfolioDatabase->PortfolioNameExists(name, -1);
  } catch (const std::exception&) {
  }
  if (taken) return void(Refuse(name_, "A Portfolio with that Name already exists. Please use another."));
  if (Trimmed(description_).empty())
    return void(Refuse(description_, "Please enter a Description for this Portfolio."));

  const std::string currency = currency_->currentText().toStdString();
  TAccount account;
  account.Name = name_->text().toStdString();
  account.Description = description_->text().toStdString();
  account.Currency = currency;
  if (!account.Save()) return Inform("The new Account could not be saved.");

  const std::string type = type_->currentText().trimmed().toStdString();
  try {
    if (!type.empty()) PortfolioDatabase->AddPortfolioType(type);
  } catch (const std::exception&) {
  }
  TPortfolio portfolio;
  portfolio.Name = account.Name;
  portfolio.Description = account.Description;
  portfolio.Type = type_->currentText().toStdString();
  portfolio.DefaultAccountID = account.ID;
  portfolio.DefaultCurrency = currency;
  if (!portfolio.Save()) {
    // An account without its portfolio would stay behind, one more on each
    // retry: take it back before anyone hears of it.
    account.Delete();
    return Inform("The new Portfolio could not be saved. Nothing was created.");
  }
  accountId_ = account.ID;
  portfolioId_ = portfolio.ID;
  TGlobalForms::Notify(51, IntToStr(account.ID));
  TGlobalForms::Notify(48, IntToStr(portfolio.ID));
  QDialog::accept();
}

bool ShowPortfolioCreate(QWidget* parent) {
  TfrmPortfolioCreate dialog(parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace mivo
