#include "portfolio/forms/TransactionEntryForms.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/GeneralUtils.h"
#include "database/SymbolsDatabaseUnit.h"
#include "platform/qt/QtClock.h"
#include "portfolio/forms/EntryDialogSupport.h"

namespace mivo {

namespace {

QString Shown(const char* format, double value) { return QString::fromStdString(FormatFloat(format, value)); }

// A plain decimal number as typed; no decoration is taken off here.
bool Plain(const QLineEdit* box, double& value) {
  const std::string text = box->text().trimmed().toStdString();
  if (!IsNumericText(text)) return false;
  value = std::strtod(text.c_str(), nullptr);
  return true;
}

double PlainOr0(const QLineEdit* box) {
  double v = 0;
  return Plain(box, v) ? v : 0;
}

}  // namespace

TfrmTransactionEntry::TfrmTransactionEntry(const char* name, const char* caption, const char* group,
                                           int helpContext, bool withSymbol, bool withCurrency, QWidget* parent,
                                           const char* currencyName)
    : QDialog(parent) {
  setObjectName(name);
  setModal(true);
  setProperty("HelpContext", helpContext);
  auto* layout = new QVBoxLayout(this);
  if (withSymbol) {
    symbol_ = new TFrameSymbolLookup(this);
    symbol_->setObjectName("FrameSymbolLookup1");
    symbol_->Setup(TInstrumentKinds{1}, false, true);
    symbol_->SetCaptions("&Symbol:", "&Exchange:");
    layout->addWidget(symbol_);
  }
  group_ = new QGroupBox(this);
  group_->setObjectName("gbDetails");
  fields_ = new QFormLayout(group_);
  date_ = new QDateEdit(CurrentQDate(), group_);
  date_->setObjectName("deTransactionDate");
  date_->setDisplayFormat("dd/MM/yyyy");
  date_->setCalendarPopup(true);
  fields_->addRow("&Date:", date_);
  layout->addWidget(group_);
  if (withCurrency) {
    currency_ = new QComboBox(group_);
    currency_->setObjectName(currencyName);
    FillCurrencyBox(*currency_);
  }
  layout->addStretch();
  layout->addWidget(OkCancelHelp(*this, [this] { return Validate(); }));
  SetCaptions(caption);
  group_->setTitle(group);
}

void TfrmTransactionEntry::SetCaptions(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

QLineEdit* TfrmTransactionEntry::AddAmount(const char* label, const char* name) {
  QLineEdit* box = NamedEdit(name, "0", group_);
  fields_->addRow(label, box);
  return box;
}

void TfrmTransactionEntry::LoadFrom(const TPortfolioDialog& d) {
  const TPersistedTransactionBase& v = d.Values;
  if (v.FillDate > 0) date_->setDate(DayToQDate(v.FillDate));
  if (currency_ && !v.Currency.empty()) SelectCurrency(*currency_, v.Currency);
  if (symbol_ && !v.Symbol.Symbol.empty()) symbol_->SetSymbolRec(v.Symbol);
}

void TfrmTransactionEntry::StoreTo(TPortfolioDialog& d) const {
  TPersistedTransactionBase& v = d.Values;
  v.FillDate = QDateToDay(date_->date());
  if (currency_) v.Currency = currency_->currentText().toStdString();
  if (symbol_) v.Symbol = Symbol();
}

TSymbolRec TfrmTransactionEntry::Symbol() const {
  TSymbolRec r = symbol_->GetSymbolRec();
  if (r.Symbol.empty()) {
    r.Symbol = symbol_->GetSymbol();
    r.Exchange = symbol_->GetExchange();
    r.Occurrence = symbol_->GetOccurrence();
  }
  return r;
}

bool TfrmTransactionEntry::HasSymbolCode(const char* message) const {
  if (!symbol_->GetSymbol().empty()) return true;
  Inform(message);
  return false;
}

bool TfrmTransactionEntry::Positive(const QLineEdit* box, const char* numeric, const char* aboveZero,
                                    double* value) const {
  double v = 0;
  if (!Plain(box, v)) return Inform(numeric), false;
  if (v <= 0) return Inform(aboveZero), false;
  if (value) *value = v;
  return true;
}

bool TfrmTransactionEntry::HasCurrency() const {
  if (currency_->currentIndex() >= 0 && !currency_->currentText().isEmpty()) return true;
  Inform("Please select a Currency for this Transaction.");
  return false;
}

bool TfrmTransactionEntry::SymbolKnown() const {
  bool known = false;
  try {
    known = SymbolsDatabase && SymbolsDatabase->SymbolExists(Symbol());
  } catch (const std::exception&) {
    known = false;
  }
  if (!known) Inform("Please enter a Valid Symbol ID for this Transaction.");
  return known;
}

// ---------------------------------------------------------------------------

TfrmTransferStock::TfrmTransferStock(QWidget* parent)
    : TfrmTransactionEntry("frmTransferStock", "Transfer Stock", "Transfer Details", 13552, true, true, parent) {
  price_ = AddAmount("&Price:", "edtPrice");
  quantity_ = AddAmount("&Quantity:", "edtQuantity");
  total_ = AddAmount("&Total:", "edtTotal");
  fields_->addRow("&Currency:", currency_);
  for (QLineEdit* e : {price_, quantity_}) connect(e, &QLineEdit::textChanged, this, [this] { UpdateTotal(); });
}

void TfrmTransferStock::UpdateTotal() {
  double price = 0, quantity = 0;
  if (!Plain(price_, price) || !Plain(quantity_, quantity)) return;
  total_->setText(Shown("0.###", price * std::trunc(quantity)));
}

void TfrmTransferStock::LoadFrom(const TPortfolioDialog& d) {
  TfrmTransactionEntry::LoadFrom(d);
  if (!d.Caption.empty()) SetCaptions(d.Caption);
  const TPersistedTransactionBase& v = d.Values;
  price_->setText(Shown("0.###", v.FillPrice));
  quantity_->setText(Shown("0", std::trunc(v.FillQuantity)));
  total_->setText(Shown("0.###", std::fabs(v.Total)));
}

void TfrmTransferStock::StoreTo(TPortfolioDialog& d) const {
  TfrmTransactionEntry::StoreTo(d);
  d.Values.FillPrice = PlainOr0(price_);
  d.Values.FillQuantity = std::trunc(PlainOr0(quantity_));
  d.Values.Total = PlainOr0(total_);
}

bool TfrmTransferStock::Validate() {
  return HasSymbolCode("Please enter a Symbol for this Stock Transfer.") &&
         Positive(price_, "Please enter a Numeric Price.", "Please enter a Price greater than Zero.") &&
         Positive(quantity_, "Please enter a Numeric Quantity.", "Please enter a Quantity greater than Zero.") &&
         Positive(total_, "Please enter a Numeric Total Value.", "Please enter a Total greater than Zero.") &&
         HasCurrency() && SymbolKnown();
}

// ---------------------------------------------------------------------------

TfrmTransferCash::TfrmTransferCash(QWidget* parent)
    : TfrmTransactionEntry("frmTransferCash", "Transfer Cash", "Transfer Cash", 13552, false, true, parent) {
  amount_ = AddAmount("&Amount to Transfer:", "edtAmount");
  fields_->addRow("&Currency:", currency_);
}

void TfrmTransferCash::SetCashOut(bool out) {
  const char* caption = out ? "Transfer Cash Out" : "Transfer Cash In";
  SetCaptions(caption);
  group_->setTitle(caption);
}

void TfrmTransferCash::LoadFrom(const TPortfolioDialog& d) {
  TfrmTransactionEntry::LoadFrom(d);
  SetCashOut(d.CashOut);
  amount_->setText(Shown("0.###", std::fabs(d.Values.Total)));
}

void TfrmTransferCash::StoreTo(TPortfolioDialog& d) const {
  TfrmTransactionEntry::StoreTo(d);
  d.Values.Total = PlainOr0(amount_);
}

bool TfrmTransferCash::Validate() {
  return Positive(amount_, "Please enter a Numeric Transfer Amount.",
                  "Please enter a Transfer Amount greater than Zero.") &&
         HasCurrency();
}

// ---------------------------------------------------------------------------

TfrmInterestTransaction::TfrmInterestTransaction(QWidget* parent)
    : TfrmTransactionEntry("frmInterestTransaction", "Interest Transaction", "Interest Transaction", 13558, false,
                           true, parent) {
  amount_ = AddAmount("Amount of Interest:", "edtAmount");
  fields_->addRow("&Currency:", currency_);
}

void TfrmInterestTransaction::LoadFrom(const TPortfolioDialog& d) {
  TfrmTransactionEntry::LoadFrom(d);
  if (!d.Caption.empty()) {
    SetCaptions(d.Caption);
    group_->setTitle(QString::fromStdString(d.Caption));
  }
  amount_->setText(Shown("0.###", std::fabs(d.Values.Total)));
}

void TfrmInterestTransaction::StoreTo(TPortfolioDialog& d) const {
  TfrmTransactionEntry::StoreTo(d);
  d.Values.Total = PlainOr0(amount_);
}

bool TfrmInterestTransaction::Validate() {
  return Positive(amount_, "Please enter a Numeric Interest Amount.",
                  "Please enter an Interest Amount greater than Zero.") &&
         HasCurrency();
}

// ---------------------------------------------------------------------------

TfrmDividendIncome::TfrmDividendIncome(QWidget* parent)
    : TfrmTransactionEntry("frmDividendIncome", "Dividend Income", "Dividend Income", 13558, true, true, parent) {
  amount_ = AddAmount("&Income Amount:", "edtAmount");
  fields_->addRow("&Currency:", currency_);
}

void TfrmDividendIncome::LoadFrom(const TPortfolioDialog& d) {
  TfrmTransactionEntry::LoadFrom(d);
  amount_->setText(Shown("0.###", std::fabs(d.Values.Total)));
}

void TfrmDividendIncome::StoreTo(TPortfolioDialog& d) const {
  TfrmTransactionEntry::StoreTo(d);
  d.Values.Total = PlainOr0(amount_);
}

bool TfrmDividendIncome::Validate() {
  return HasSymbolCode("Please enter a Symbol for this Dividend Income.") &&
         Positive(amount_, "Please enter a Numeric Income Amount.",
                  "Please enter an Income Amount greater than Zero.") &&
         HasCurrency() && SymbolKnown();
}

// ---------------------------------------------------------------------------

TfrmDividendReinvestment::TfrmDividendReinvestment(QWidget* parent)
    : TfrmTransactionEntry("frmDividendReinvestment", "Dividend Reinvestment", "Dividend ReInvestment", 13555, true,
                           true, parent, "cbxCurrency") {
  rate_ = AddAmount("Dividend Rate:", "edtDividendRate");
  shares_ = AddAmount("Number of Shares:", "edtNumberOfShares");
  total_ = AddAmount("Total Dividend:", "edtTotalDividend");
  fields_->addRow("&Currency:", currency_);
  for (QLineEdit* e : {rate_, shares_})
    connect(e, &QLineEdit::textChanged, this, [this] { RateOrSharesChanged(); });
  connect(total_, &QLineEdit::textChanged, this, [this] { TotalChanged(); });
}

void TfrmDividendReinvestment::RateOrSharesChanged() {
  if (busy_) return;
  double rate = 0, shares = 0;
  if (!Plain(rate_, rate) || !Plain(shares_, shares)) return;
  busy_ = true;
  total_->setText(Shown("0.###", rate * shares));
  busy_ = false;
}

void TfrmDividendReinvestment::TotalChanged() {
  if (busy_) return;
  double total = 0, rate = 0, shares = 0;
  if (!Plain(total_, total)) return;
  busy_ = true;
  if (Plain(rate_, rate)) {
    if (rate != 0) shares_->setText(Shown("0.###", total / rate));
  } else if (Plain(shares_, shares) && shares != 0) {
    rate_->setText(Shown("0.###", total / shares));
  }
  busy_ = false;
}

void TfrmDividendReinvestment::LoadFrom(const TPortfolioDialog& d) {
  busy_ = true;
  TfrmTransactionEntry::LoadFrom(d);
  const TPersistedTransactionBase& v = d.Values;
  rate_->setText(Shown("0.###", v.FillPrice));
  shares_->setText(Shown("0", std::trunc(v.FillQuantity)));
  total_->setText(Shown("0.###", std::fabs(v.Total)));
  busy_ = false;
}

void TfrmDividendReinvestment::StoreTo(TPortfolioDialog& d) const {
  TfrmTransactionEntry::StoreTo(d);
  d.Values.FillPrice = PlainOr0(rate_);
  d.Values.FillQuantity = std::trunc(PlainOr0(shares_));
  d.Values.Total = PlainOr0(total_);
}

bool TfrmDividendReinvestment::Validate() {
  return HasSymbolCode("Please enter a Symbol for this Dividend ReInvestment.") &&
         Positive(rate_, "Please enter a Numeric Dividend Rate.", "Please enter a Dividend Rate greater than Zero.") &&
         Positive(shares_, "Please enter a Numeric Number of Shares.",
                  "Please enter a Number of Shares Amount greater than Zero.") &&
         Positive(total_, "Please enter a Numeric Total Dividend.",
                  "Please enter a Total Dividend Amount greater than Zero.") &&
         HasCurrency() && SymbolKnown();
}

// ---------------------------------------------------------------------------

TfrmPortfolioStockSplit::TfrmPortfolioStockSplit(QWidget* parent)
    : TfrmTransactionEntry("frmPortfolioStockSplit", "Enter Stock Split", "Stock Split", 13555, true, false, parent) {
  newQuantity_ = NamedEdit("edtNewQuantity", "0", group_);
  oldQuantity_ = NamedEdit("edtOldQuantity", "0", group_);
  auto* ratio = new QHBoxLayout;
  ratio->addWidget(newQuantity_);
  ratio->addWidget(new QLabel("New Shares for Every", group_));
  ratio->addWidget(oldQuantity_);
  fields_->addRow("Ratio:", ratio);
}

void TfrmPortfolioStockSplit::LoadFrom(const TPortfolioDialog& d) {
  TfrmTransactionEntry::LoadFrom(d);
  newQuantity_->setText(Shown("0.####", d.Values.FillQuantity));
  oldQuantity_->setText(Shown("0.####", d.Values.OldQuantity));
}

void TfrmPortfolioStockSplit::StoreTo(TPortfolioDialog& d) const {
  TfrmTransactionEntry::StoreTo(d);
  d.Values.FillQuantity = PlainOr0(newQuantity_);
  d.Values.OldQuantity = PlainOr0(oldQuantity_);
}

bool TfrmPortfolioStockSplit::Validate() {
  return HasSymbolCode("Please enter a Symbol for this Stock Split.") &&
         Positive(newQuantity_, "Please enter a Numeric New Quantity.",
                  "Please enter a New Quantity greater than Zero.") &&
         Positive(oldQuantity_, "Please enter a Numeric Old Quantity.",
                  "Please enter an Old Quantity greater than Zero.") &&
         SymbolKnown();
}

// ---------------------------------------------------------------------------

void RegisterTransactionEntryDialogs() {
  ChainDialogClass<TfrmTransferStock>("Transfer Stock");
  ChainDialogClass<TfrmTransferCash>("Transfer Cash");
  ChainDialogClass<TfrmInterestTransaction>("Interest Transaction");
  ChainDialogClass<TfrmDividendIncome>("Dividend Income");
  ChainDialogClass<TfrmDividendReinvestment>("Dividend Reinvestment");
  ChainDialogClass<TfrmPortfolioStockSplit>("Enter Stock Split");
}

}  // namespace mivo
