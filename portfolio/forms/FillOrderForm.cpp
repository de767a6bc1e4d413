#include "portfolio/forms/FillOrderForm.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "database/SymbolsDatabaseUnit.h"
#include "platform/qt/QtClock.h"
#include "portfolio/forms/BrokerageForm.h"
#include "portfolio/forms/EntryDialogSupport.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"

namespace mivo {

namespace {
QLabel* Named(const char* name, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  return l;
}

std::string WithoutDollars(const QLineEdit* box) {
  std::string out;
  for (char c : box->text().trimmed().toStdString())
    if (c != '$') out += c;
  return out;
}

bool Number(const std::string& text, double& v) {
  if (!IsNumericText(text)) return false;
  v = std::strtod(text.c_str(), nullptr);
  return true;
}

// Enter in the brokerage box opens the split, as its button does.
class TEnterOpens : public QObject {
public:
  TEnterOpens(QObject* parent, std::function<void()> open) : QObject(parent), open_(std::move(open)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        open_();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> open_;
};
}  // namespace

TfrmFillOrder::TfrmFillOrder(QWidget* parent) : QDialog(parent) {
  setObjectName("frmFillOrder");
  setWindowTitle("Fill Order");
  setProperty("HelpContext", 13540);
  auto* layout = new QVBoxLayout(this);
  auto* order = new QGroupBox("Order Details", this);
  order->setObjectName("gbOrderDetails");
  auto* orderForm = new QFormLayout(order);
  symbolLabel_ = Named("lblOrderSymbol", order);
  currencyLabel_ = Named("lblOrderCurrency", order);
  dateLabel_ = Named("lblOrderDate", order);
  quantityLabel_ = Named("lblOrderQuantity", order);
  priceLabel_ = Named("lblOrderPrice", order);
  brokerageLabel_ = Named("lblOrderBrokerage", order);
  totalLabel_ = Named("lblOrderTotal", order);
  orderForm->addRow("Symbol:", symbolLabel_);
  orderForm->addRow("Currency:", currencyLabel_);
  orderForm->addRow("Date:", dateLabel_);
  orderForm->addRow("Quantity:", quantityLabel_);
  orderForm->addRow("Price:", priceLabel_);
  orderForm->addRow("Brokerage:", brokerageLabel_);
  orderForm->addRow("Total:", totalLabel_);

  auto* fill = new QGroupBox("Fill Details", this);
  fill->setObjectName("gbFillDetails");
  auto* fillForm = new QFormLayout(fill);
  fillSymbolLabel_ = Named("lblFillSymbol", fill);
  fillCurrencyLabel_ = Named("lblFillCurrency", fill);
  date_ = new QDateEdit(CurrentQDate(), fill);
  date_->setObjectName("dtpFillDate");
  date_->setDisplayFormat("dd/MM/yyyy");
  quantity_ = NamedEdit("edtQuantity", "0", fill);
  price_ = NamedEdit("edtPrice", "0", fill);
  brokerage_ = NamedEdit("edtBrokerage", "$0", fill);
  brokerageButton_ = new QPushButton("...", fill);
  brokerageButton_->setObjectName("btnBrokerage");
  brokerageButton_->setFixedWidth(28);
  total_ = NamedEdit("edtTotal", "0", fill);
  auto* brokerageRow = new QHBoxLayout;
  brokerageRow->addWidget(brokerage_);
  brokerageRow->addWidget(brokerageButton_);
  fillForm->addRow("Symbol:", fillSymbolLabel_);
  fillForm->addRow("Currency:", fillCurrencyLabel_);
  fillForm->addRow("&Date:", date_);
  fillForm->addRow("&Quantity:", quantity_);
  fillForm->addRow("&Price:", price_);
  auto* brokerageLabel = new QLabel("&Brokerage:", fill);
  brokerageLabel->setBuddy(brokerage_);
  fillForm->addRow(brokerageLabel, brokerageRow);
  fillForm->addRow("&Total:", total_);

  auto* groups = new QHBoxLayout;
  groups->addWidget(order);
  groups->addWidget(fill);
  layout->addLayout(groups);
  layout->addWidget(OkCancelHelp(*this, [this] { return Validate(); }));

  for (QLineEdit* e : {quantity_, price_}) connect(e, &QLineEdit::textEdited, this, [this] { RecalculateTotal(); });
  connect(brokerage_, &QLineEdit::textEdited, this, [this] {
    brokerageTyped_ = true;
    RecalculateTotal();
  });
  connect(brokerage_, &QLineEdit::editingFinished, this, [this] { SplitTypedBrokerage(); });
  connect(brokerageButton_, &QPushButton::clicked, this, [this] { OpenBrokerage(); });
  brokerage_->installEventFilter(new TEnterOpens(brokerage_, [this] { OpenBrokerage(); }));
}

QString TfrmFillOrder::Money(double v) const { return QString::fromStdString(FormatFloat(currencyFormat_, v)); }

void TfrmFillOrder::ShowBrokerage() {
  const double sum = commission_ + fees_ + localTax_;
  brokerageLabel_->setText(Money(sum));
  brokerage_->setText(QString::fromStdString(FormatFloat("$0.###", sum)));
}

void TfrmFillOrder::SetCommission(double v) {
  commission_ = v;
  ShowBrokerage();
}
void TfrmFillOrder::SetFees(double v) {
  fees_ = v;
  ShowBrokerage();
}
void TfrmFillOrder::SetLocalTax(double v) {
  localTax_ = v;
  ShowBrokerage();
}

void TfrmFillOrder::SetDate(TDateTime v) {
  orderDate_ = v;
  dateLabel_->setText(DayToQDate(v).toString("dd/MM/yyyy"));
  date_->setDate(DayToQDate(v));
}

void TfrmFillOrder::SetQuantity(std::int32_t v) {
  orderQuantity_ = v;
  quantityLabel_->setText(QString::number(v));
  quantity_->setText(QString::number(v));
}

void TfrmFillOrder::SetSymbol(const TSymbolRec& symbol) {
  symbol_ = symbol;
  symbolLabel_->setText(QString::fromStdString(symbol.Symbol));
  fillSymbolLabel_->setText(QString::fromStdString(symbol.Symbol));
}

void TfrmFillOrder::SetPrice(double v) {
  orderPrice_ = v;
  priceLabel_->setText(Money(v));
  price_->setText(QString::fromStdString(FormatFloat("0.###", v)));
}

void TfrmFillOrder::SetTotal(double v) {
  orderTotal_ = v;
  totalLabel_->setText(Money(v));
  total_->setText(QString::fromStdString(FormatFloat("0.###", v)));
}

void TfrmFillOrder::SetCurrency(const std::string& code) {
  currency_ = code;
  currencyFormat_ = CurrencySign(code) + " 0.00#";
  currencyLabel_->setText(QString::fromStdString(code));
  fillCurrencyLabel_->setText(QString::fromStdString(code));
  brokerageLabel_->setText(Money(commission_ + fees_ + localTax_));
  priceLabel_->setText(Money(orderPrice_));
  totalLabel_->setText(Money(orderTotal_));
}

void TfrmFillOrder::LoadFrom(const TPortfolioDialog& d) {
  const TPersistedTransactionBase& v = d.Values;
  SetCommission(v.Commission);
  SetFees(v.Fees);
  SetDate(v.OrderDate > 0 ? v.OrderDate : Today());
  SetQuantity(v.OrderQuantity);
  SetSymbol(v.Symbol);
  SetPrice(v.OrderPrice);
  SetTotal(std::fabs(v.Total));
  SetCurrency(v.Currency);
  SetLocalTax(v.GST);
  sell_ = v.TransType == ttSell;
}

void TfrmFillOrder::RecalculateTotal() {
  double quantity = 0, price = 0, total = 0;
  const bool hasQuantity = Number(quantity_->text().trimmed().toStdString(), quantity);
  const bool hasPrice = Number(price_->text().trimmed().toStdString(), price);
  std::string instrument = symbol_.Instrument;
  if (instrument.empty()) TSecurityServices::GetInstrumentOfSymbol(symbol_.Symbol, instrument);
  if (instrument != "Future") {
    if (hasQuantity && hasPrice) total = quantity * price;
  } else {
    const double value = hasPrice ? PriceValue(symbol_, price, currency_) : 0;
    if (hasQuantity) total = value * quantity;
  }
  double brokerage = 0;
  if (Number(WithoutDollars(brokerage_), brokerage)) total += sell_ ? -brokerage : brokerage;
  total_->setText(QString::fromStdString(FormatFloat("0.###", total)));
}

void TfrmFillOrder::SplitTypedBrokerage() {
  double b = 0;
  if (!brokerageTyped_ || !Number(WithoutDollars(brokerage_), b)) return;
  const double r = KelvarnSettings()->GetLocalTaxRate();
  commission_ = b / (r + 1);
  localTax_ = b - commission_;
  fees_ = 0;
  RecalculateTotal();
}

void TfrmFillOrder::OpenBrokerage() {
  TdlgBrokerage dialog(this);
  dialog.SetValues(commission_, fees_, localTax_);
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.GetValues(localTax_, fees_, commission_);
  brokerage_->setText(QString::fromStdString(FormatFloat("$0.###", commission_ + fees_ + localTax_)));
  RecalculateTotal();
  brokerage_->setFocus();
  brokerageTyped_ = false;
}

bool TfrmFillOrder::Validate() {
  double quantity = 0, price = 0, brokerage = 0, total = 0;
  if (!Number(quantity_->text().trimmed().toStdString(), quantity))
    return Inform("Please enter a Valid Quantity for this Order."), false;
  if (!Number(price_->text().trimmed().toStdString(), price))
    return Inform("Please enter a Valid Price for this Order."), false;
  if (!Number(WithoutDollars(brokerage_), brokerage))
    return Inform("Please enter a Valid Brokerage for this Order."), false;
  if (!Number(total_->text().trimmed().toStdString(), total))
    return Inform("Please enter a Valid Total for this Order."), false;
  // A typed brokerage not yet split (the box still has the focus) is split now.
  SplitTypedBrokerage();
  brokerageTyped_ = false;
  createOrderForRemainder_ = false;
  if (std::trunc(quantity) < orderQuantity_) {
    switch (MessageDlg("Do you wish to create a New Order for outstanding Items?", mtConfirmation,
                       {mbYes, mbNo, mbCancel})) {
      case mrYes: createOrderForRemainder_ = true; break;
      case mrNo: break;
      default: return false;
    }
  }
  return true;
}

void TfrmFillOrder::StoreTo(TPortfolioDialog& d) const {
  TPersistedTransactionBase& v = d.Values;
  double n = 0;
  v.FillDate = QDateToDay(date_->date());
  v.FillQuantity = Number(quantity_->text().trimmed().toStdString(), n) ? std::trunc(n) : 0;
  v.FillPrice = Number(price_->text().trimmed().toStdString(), n) ? n : 0;
  v.Total = Number(total_->text().trimmed().toStdString(), n) ? n : 0;
  v.Commission = commission_;
  v.Fees = fees_;
  v.GST = localTax_;
  d.PartStaysOpen = createOrderForRemainder_;
}

void RegisterFillOrderDialog() { ChainDialogClass<TfrmFillOrder>("Fill Order"); }

}  // namespace mivo
