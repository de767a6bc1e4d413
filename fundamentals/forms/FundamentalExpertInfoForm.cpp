#include "fundamentals/forms/FundamentalExpertInfoForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cstdlib>

#include "base/Dialogs.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/FundamentalRequestLength.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {
QTextEdit* Memo(QWidget* Parent, const char* Name) {
  auto* m = new QTextEdit(Parent);
  m->setObjectName(Name);
  m->setReadOnly(true);
  m->setFont(QFont("Tahoma"));
  m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return m;
}
}  // namespace

TfrmFundamentalExpertInfo::TfrmFundamentalExpertInfo(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmFundamentalExpertInfo");
  setWindowTitle("Detailed information");
  resize(460, 360);
  auto* v = new QVBoxLayout(this);
  pcInfoKind_ = new QStackedWidget(this);
  pcInfoKind_->setObjectName("pcInfoKind");
  auto* expert = new QWidget(pcInfoKind_);
  expert->setObjectName("tsExpert");
  auto* ev = new QVBoxLayout(expert);
  QFont bold = font();
  bold.setBold(true);
  lblAuthor_ = new QLabel(expert);
  lblAuthor_->setObjectName("lblAuthor");
  lblAuthor_->setFont(bold);
  lblAnalysisName_ = new QLabel(expert);
  lblAnalysisName_->setObjectName("lblAnalysisName");
  lblAnalysisName_->setFont(bold);
  memDescription_ = Memo(expert, "memDescription");
  imgPhoto_ = new QLabel(expert);
  imgPhoto_->setObjectName("imgPhoto");
  imgPhoto_->hide();
  ev->addWidget(lblAuthor_);
  ev->addWidget(lblAnalysisName_);
  ev->addWidget(memDescription_, 1);
  ev->addWidget(imgPhoto_);
  auto* broker = new QWidget(pcInfoKind_);
  broker->setObjectName("tsBroker");
  auto* bv = new QVBoxLayout(broker);
  auto* heading = new QLabel("Brokers' Recommendations", broker);
  heading->setObjectName("lblBrokerHeading");
  heading->setFont(bold);
  QTextEdit* scale = Memo(broker, "memBroker");
  scale->setPlainText(kBrokerText);
  bv->addWidget(heading);
  bv->addWidget(scale, 1);
  pcInfoKind_->addWidget(expert);
  pcInfoKind_->addWidget(broker);
  v->addWidget(pcInfoKind_, 1);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* h = new QHBoxLayout;
  h->addStretch();
  h->addWidget(ok);
  v->addLayout(h);
}

void TfrmFundamentalExpertInfo::SetPage(TInfoPage Page) { pcInfoKind_->setCurrentIndex(Page); }
TfrmFundamentalExpertInfo::TInfoPage TfrmFundamentalExpertInfo::Page() const {
  return static_cast<TInfoPage>(pcInfoKind_->currentIndex());
}

void TfrmFundamentalExpertInfo::SetExpertInfo(const TMemoryData& Table) {
  mdExpertInfo_ = Table;
  const bool any = Table.RecordCount() > 0;
  auto text = [&](const char* Field) {
    return any && Table.FieldIndex(Field) >= 0 ? QString::fromStdString(Table.AsString(0, Field)) : QString();
  };
  lblAuthor_->setText(text("Author"));
  lblAnalysisName_->setText(text("AnalysisName"));
  memDescription_->setPlainText(text("Description"));
}

void TfrmFundamentalExpertInfo::LoadExpertInfo(const TFundamentalData& Data, int AnalysisId) {
  TMemoryData table;
  Data.LoadExpertDetails(table, AnalysisId);
  SetExpertInfo(table);
}

void TfrmFundamentalExpertInfo::ShowExpert(QWidget* Owner, const TFundamentalData& Data, int AnalysisId) {
  TfrmFundamentalExpertInfo dialog(Owner);
  dialog.SetPage(tsExpert);
  dialog.LoadExpertInfo(Data, AnalysisId);
  dialog.exec();
}

void TfrmFundamentalExpertInfo::ShowBroker(QWidget* Owner) {
  TfrmFundamentalExpertInfo dialog(Owner);
  dialog.SetPage(tsBroker);
  dialog.exec();
}

// ---- Download length

TfrmDownloadCustomFund::TfrmDownloadCustomFund(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmDownloadCustomFund");
  setWindowTitle("Download Custom");
  setWindowFlags(windowFlags() & ~Qt::WindowSystemMenuHint & ~Qt::WindowCloseButtonHint &
                 ~Qt::WindowContextHelpButtonHint);
  auto* v = new QVBoxLayout(this);
  auto* group = new QGroupBox(this);
  auto* g = new QHBoxLayout(group);
  g->addWidget(new QLabel("Request :", group));
  edMonthsToRequest_ = new QLineEdit("12", group);
  edMonthsToRequest_->setObjectName("edMonthsToRequest");
  cbxMonths_ = new QComboBox(group);
  cbxMonths_->setObjectName("cbxMonths");
  cbxMonths_->addItems({"Months", "Years"});
  g->addWidget(edMonthsToRequest_);
  g->addWidget(cbxMonths_);
  v->addWidget(group);
  auto* h = new QHBoxLayout;
  auto* setDefault = new QPushButton("Set as Default", this);
  setDefault->setObjectName("Button1");
  auto* ok = new QPushButton("&OK", this);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("&Cancel", this);
  cancel->setObjectName("btnCancel");
  h->addWidget(setDefault);
  h->addStretch();
  h->addWidget(ok);
  h->addWidget(cancel);
  v->addLayout(h);
  connect(setDefault, &QPushButton::clicked, this, [this] { SetAsDefault(); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  TMIVOKelvarnSettings* s = KelvarnSettings();
  edMonthsToRequest_->setText(QString::number(s->ReadFundRequestNumber()));
  const int unit = cbxMonths_->findText(QString::fromStdString(s->ReadFundRequestType()));
  cbxMonths_->setCurrentIndex(unit < 0 ? 0 : unit);
}

bool TfrmDownloadCustomFund::ReadNumber(int& Value) const {
  if (!ReadRequestLength(edMonthsToRequest_->text().toStdString(), Value)) {
    MessageDlg("'" + edMonthsToRequest_->text().toStdString() + "' is not a valid integer value", mtError, {mbOK});
    return false;
  }
  return true;
}

int TfrmDownloadCustomFund::GetMonthsToRequest() const {
  int n = 0;
  if (!ReadNumber(n)) return -1;
  return RequestLengthMonths(n, cbxMonths_->currentText().toStdString());
}

bool TfrmDownloadCustomFund::SetAsDefault() {
  int n = 0;
  if (!ReadNumber(n)) return false;
  TMIVOKelvarnSettings* s = KelvarnSettings();
  s->SetFundRequestNumber(n);
  s->SetFundRequestType(cbxMonths_->currentText().toStdString());
  return true;
}

void TfrmDownloadCustomFund::accept() {
  // A number box without a whole number cannot be confirmed.
  int n = 0;
  if (ReadNumber(n)) QDialog::accept();
}

}  // namespace mivo
