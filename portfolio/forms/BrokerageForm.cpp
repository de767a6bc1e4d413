#include "portfolio/forms/BrokerageForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "portfolio/forms/EntryDialogSupport.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {
QString TwoPlaces(double v) { return QString::fromStdString(FormatFloat("0.##", v)); }

// Empty and "NAN" are 0; any other text that is no number is no value at all.
bool Amount(const QLineEdit* box, double& value) {
  const std::string text = box->text().trimmed().toStdString();
  if (text.empty() || UpperCase(text) == "NAN") {
    value = 0;
    return true;
  }
  return TryStrToFloat(text, value);
}

double AmountOr0(const QLineEdit* box) {
  double v = 0;
  return Amount(box, v) ? v : 0;
}
}  // namespace

TdlgBrokerage::TdlgBrokerage(QWidget* parent) : QDialog(parent) {
  setObjectName("dlgBrokerage");
  setWindowTitle("Brokerage");
  setProperty("HelpContext", 13572);
  const std::string name = KelvarnSettings()->GetLocalTaxName();
  rate_ = KelvarnSettings()->GetLocalTaxRate();
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  commission_ = NamedEdit("edCommission", "0", this);
  fees_ = NamedEdit("edFees", "0", this);
  localTax_ = NamedEdit("edLocaltax", "0", this);
  total_ = NamedEdit("edTotal", "0", this);
  calculate_ = new QCheckBox(QString::fromStdString("&Calculate " + name), this);
  calculate_->setObjectName("chkCalcLocalTax");
  localTaxLabel_ = new QLabel(QString::fromStdString("&" + name + ":"), this);
  form->addRow("&Commission:", commission_);
  form->addRow("&Fees:", fees_);
  form->addRow(localTaxLabel_, localTax_);
  form->addRow(QString(), calculate_);
  form->addRow("&Total:", total_);
  layout->addLayout(form);
  layout->addWidget(OkCancelHelp(*this, nullptr));
  // Without a named local tax there is nothing to split off.
  for (QWidget* w : {static_cast<QWidget*>(localTaxLabel_), static_cast<QWidget*>(localTax_),
                     static_cast<QWidget*>(calculate_)})
    w->setVisible(!name.empty());
  for (QLineEdit* e : {commission_, fees_})
    connect(e, &QLineEdit::textChanged, this, [this] { CommissionOrFeesChanged(); });
  connect(localTax_, &QLineEdit::textChanged, this, [this] { LocalTaxChanged(); });
  connect(total_, &QLineEdit::textChanged, this, [this] { TotalChanged(); });
  connect(calculate_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) CommissionOrFeesChanged();
  });
}

void TdlgBrokerage::ShowTotal(double commission, double fees, double localTax) {
  total_->setText(TwoPlaces(commission + fees + localTax));
}

void TdlgBrokerage::CommissionOrFeesChanged() {
  if (updating_) return;
  double commission = 0, fees = 0, localTax = 0;
  // A box that holds no number keeps its text; nothing is recomputed from it.
  if (!Amount(commission_, commission) || !Amount(fees_, fees)) return;
  updating_ = true;
  if (calculate_->isChecked()) {
    localTax = rate_ * (commission + fees);
    localTax_->setText(TwoPlaces(localTax));
  } else if (!Amount(localTax_, localTax)) {
    updating_ = false;
    return;
  }
  ShowTotal(commission, fees, localTax);
  updating_ = false;
}

void TdlgBrokerage::LocalTaxChanged() {
  if (updating_) return;
  double commission = 0, fees = 0, localTax = 0;
  updating_ = true;
  calculate_->setChecked(false);
  if (Amount(commission_, commission) && Amount(fees_, fees) && Amount(localTax_, localTax))
    ShowTotal(commission, fees, localTax);
  updating_ = false;
}

void TdlgBrokerage::TotalChanged() {
  if (updating_) return;
  double total = 0, fees = 0;
  if (!Amount(total_, total) || !Amount(fees_, fees)) return;
  updating_ = true;
  const double commission = (total - fees) / (rate_ + 1);
  commission_->setText(TwoPlaces(commission));
  localTax_->setText(TwoPlaces(total - fees - commission));
  updating_ = false;
}

void TdlgBrokerage::SetValues(double commission, double fees, double localTax) {
  updating_ = true;
  commission_->setText(TwoPlaces(commission));
  fees_->setText(TwoPlaces(fees));
  localTax_->setText(TwoPlaces(localTax));
  ShowTotal(commission, fees, localTax);
  calculate_->setChecked(!KelvarnSettings()->GetLocalTaxName().empty() &&
                         std::fabs(localTax - (commission + fees) * rate_) < 0.005);
  updating_ = false;
}

void TdlgBrokerage::GetValues(double& localTax, double& fees, double& commission) const {
  localTax = AmountOr0(localTax_);
  fees = AmountOr0(fees_);
  commission = AmountOr0(commission_);
}

}  // namespace mivo
