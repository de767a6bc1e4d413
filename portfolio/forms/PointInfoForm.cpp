#include "portfolio/forms/PointInfoForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "base/Formatting.h"
#include "portfolio/forms/EntryDialogSupport.h"

namespace mivo {

namespace {
double ReadOr0(const QLineEdit* box) {
  const std::string text = box->text().trimmed().toStdString();
  double v = 0;
  if (text.empty() || UpperCase(text) == "NAN" || !TryStrToFloat(text, v)) return 0;
  return v;
}
}  // namespace

TdlgPointInfo::TdlgPointInfo(QWidget* parent) : QDialog(parent) {
  setObjectName("dlgPointInfo");
  setWindowTitle("Point Information");
  setProperty("HelpContext", 13574);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  size_ = NamedEdit("edPointSize", "", this);
  currency_ = new QComboBox(this);
  currency_->setObjectName("cbxCurrency");
  FillCurrencyBox(*currency_);
  value_ = NamedEdit("edPointValue", "", this);
  // The value and currency boxes take the size box's font.
  value_->setFont(size_->font());
  currency_->setFont(size_->font());
  form->addRow("Point &Size:", size_);
  form->addRow("Point &Currency:", currency_);
  form->addRow("Point &Value:", value_);
  layout->addLayout(form);
  layout->addWidget(OkCancelHelp(*this, nullptr));
}

void TdlgPointInfo::SetPointValues(const std::string& currency, double value, double size) {
  size_->setText(QString::fromStdString(FormatFloat("0.#######", size)));
  value_->setText(QString::fromStdString(FormatFloat("0.#######", value)));
  currency_->setCurrentIndex(currency_->findText(QString::fromStdString(currency), Qt::MatchFixedString));
}

void TdlgPointInfo::GetPointValues(double& size, double& value, std::string& currency) const {
  size = ReadOr0(size_);
  value = ReadOr0(value_);
  currency = currency_->currentText().toStdString();
}

}  // namespace mivo
