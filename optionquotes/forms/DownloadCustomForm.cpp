#include "optionquotes/forms/DownloadCustomForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/VKTDataClasses.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"

namespace mivo {

namespace {
[[noreturn]] void NotSupported(std::uint8_t Periodicity) {
  throw Exception("Periodicity " + DataPeriodName(Periodicity) + " not supported");
}
}  // namespace

TfrmDownloadCustom::TfrmDownloadCustom(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmDownloadCustom");
  setWindowTitle("Download Custom");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* v = new QVBoxLayout(this);
  auto* group = new QGroupBox("Data to Request", this);
  group->setObjectName("gbDataToRequest");
  auto* row = new QHBoxLayout(group);
  auto* label = new QLabel("&Request:", group);
  label->setObjectName("lblRequest");
  edMonthsToRequest_ = new QLineEdit("12", group);
  edMonthsToRequest_->setObjectName("edMonthsToRequest");
  label->setBuddy(edMonthsToRequest_);
  // The unit box stands where "days" stands, so only one of them shows.
  auto* unitPlace = new QWidget(group);
  auto* stack = new QStackedLayout(unitPlace);
  stack->setStackingMode(QStackedLayout::StackAll);
  lblDays_ = new QLabel("days", unitPlace);
  lblDays_->setObjectName("lblDays");
  lblDays_->setVisible(false);
  cbxMonths_ = new QComboBox(unitPlace);
  cbxMonths_->setObjectName("cbxMonths");
  cbxMonths_->addItems({"Months", "Years"});
  stack->addWidget(lblDays_);
  stack->addWidget(cbxMonths_);
  row->addWidget(label);
  row->addWidget(edMonthsToRequest_);
  row->addWidget(unitPlace);
  v->addWidget(group);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("btnCancel");
  auto* setDefault = new QPushButton("Set as &Default", this);
  setDefault->setObjectName("btnSetDefault");
  buttons->addWidget(setDefault);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  v->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(setDefault, &QPushButton::clicked, this, [this] {
    try {
      SetAsDefault();
    } catch (const std::exception& e) {
      MessageDlg(e.what(), mtError, {mbOK});
    }
  });
  SetPeriodicity(kPeriodDaily);
}

void TfrmDownloadCustom::SetPeriodicity(std::uint8_t Periodicity) {
  if (Periodicity > kPeriodYearly) NotSupported(Periodicity);
  Periodicity_ = Periodicity;
  const bool units = Periodicity >= kPeriodDaily;
  cbxMonths_->setVisible(units);
  // Behind the unit box for weekly to yearly: seen beside the number only for tick and minute.
  lblDays_->setVisible(Periodicity != kPeriodDaily);
  if (units) lblDays_->lower();
  TMIVOKelvarnSettings* s = KelvarnSettings();
  if (Periodicity == kPeriodTick) {
    edMonthsToRequest_->setText(QString::number(s->RequestTick()));
  } else if (Periodicity == kPeriodMinute) {
    edMonthsToRequest_->setText(QString::number(s->RequestMinute()));
  } else {
    edMonthsToRequest_->setText(QString::number(s->RequestNumber()));
    const int at = cbxMonths_->findText(QString::fromStdString(s->RequestType()));
    cbxMonths_->setCurrentIndex(at >= 0 ? at : 0);
  }
}

std::int32_t TfrmDownloadCustom::NumberToRequest() const {
  return static_cast<std::int32_t>(StrToInt(edMonthsToRequest_->text().toStdString()));
}

std::int32_t TfrmDownloadCustom::MonthsToRequest() const {
  const std::int32_t n = NumberToRequest();
  return cbxMonths_->currentText() == "Years" ? n * 12 : n;
}

void TfrmDownloadCustom::SetAsDefault() {
  TMIVOKelvarnSettings* s = KelvarnSettings();
  if (Periodicity_ > kPeriodYearly) NotSupported(Periodicity_);
  const std::int32_t n = NumberToRequest();
  if (Periodicity_ == kPeriodTick) {
    s->SetRequestTick(n);
  } else if (Periodicity_ == kPeriodMinute) {
    s->SetRequestMinute(n);
  } else {
    s->SetRequestNumber(n);
    s->SetRequestType(cbxMonths_->currentText().toStdString());
  }
}

void InstallDownloadCustomDialog() {
  SecurityServiceHooks().DownloadCustom = [](int Mode, int& Days, int& Months) {
    TfrmDownloadCustom d(QApplication::activeWindow());
    d.SetPeriodicity(static_cast<std::uint8_t>(Mode));
    if (d.exec() != QDialog::Accepted) return false;
    try {
      Days = d.NumberToRequest();
      Months = d.MonthsToRequest();
    } catch (const std::exception& e) {
      MessageDlg(e.what(), mtError, {mbOK});
      return false;
    }
    return true;
  };
}

}  // namespace mivo
