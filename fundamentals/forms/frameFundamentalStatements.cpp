#include "fundamentals/forms/frameFundamentalStatements.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/forms/FundamentalGridModel.h"
#include "fundamentals/forms/SelectEditSecurityForm.h"
#include "fundamentals/forms/frameFundamentalReport.h"

namespace mivo {

TFundamentalStatementsPage::TFundamentalStatementsPage(QWidget* Parent) : QWidget(Parent) {
  setObjectName("tsStatement");
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  auto* split = new QSplitter(Qt::Horizontal, this);
  h->addWidget(split);
  auto* left = new QWidget(split);
  left->setMaximumWidth(260);
  auto* lv = new QVBoxLayout(left);
  lv->setContentsMargins(2, 2, 2, 2);

  auto* tools = new QGroupBox("Tools", left);
  auto* tv = new QVBoxLayout(tools);
  rbLastYears_ = new QRadioButton("Show 3 Last Years", tools);
  rbLastYears_->setObjectName("rbLastYears");
  rbLastYears_->setChecked(true);
  rbSelectedYears_ = new QRadioButton("Show Selected Years Only", tools);
  rbSelectedYears_->setObjectName("rbSelectedYears");
  lbYear_ = new QListWidget(tools);
  lbYear_->setObjectName("lbYear");
  btnAddYear_ = new QPushButton("Add", tools);
  btnAddYear_->setObjectName("btnAddYear");
  btnRemoveYear_ = new QPushButton("Remove", tools);
  btnRemoveYear_->setObjectName("btnRemoveYear");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnAddYear_);
  buttons->addWidget(btnRemoveYear_);
  tv->addWidget(rbLastYears_);
  tv->addWidget(rbSelectedYears_);
  tv->addWidget(lbYear_);
  tv->addLayout(buttons);
  lv->addWidget(tools);

  auto* reports = new QGroupBox("Reports", left);
  auto* rv = new QVBoxLayout(reports);
  grdReports_ = new QTableView(reports);
  grdReports_->setObjectName("grdReports");
  reportModel_ = new TMemoryDataModel(grdReports_);
  reportModel_->SetColumns({{"ReportTypeName", "Report name", {}}});
  reportModel_->SetTable(&mdReportList_);
  grdReports_->setModel(reportModel_);
  grdReports_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdReports_->setSelectionMode(QAbstractItemView::SingleSelection);
  grdReports_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdReports_->verticalHeader()->hide();
  grdReports_->horizontalHeader()->hide();
  grdReports_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  rv->addWidget(grdReports_);
  lv->addWidget(reports, 1);

  auto* actions = new QGroupBox("Actions", left);
  auto* av = new QVBoxLayout(actions);
  auto* print = new QPushButton("Print Selected Report", actions);
  print->setObjectName("btnPrintReport");
  av->addWidget(print);
  lv->addWidget(actions);

  FundamentalReportFrame_ = new TFundamentalReportFrame(split);
  FundamentalReportFrame_->setObjectName("FundamentalReportFrame");
  split->setStretchFactor(1, 1);

  connect(rbLastYears_, &QRadioButton::clicked, this, [this] { YearModeChanged(); });
  connect(rbSelectedYears_, &QRadioButton::clicked, this, [this] { YearModeChanged(); });
  connect(btnAddYear_, &QPushButton::clicked, this, [this] { AddYear(); });
  connect(btnRemoveYear_, &QPushButton::clicked, this, [this] { RemoveYear(); });
  connect(print, &QPushButton::clicked, this, [this] { FundamentalReportFrame_->Print(); });
  connect(grdReports_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ShowReport(); });
  YearModeChanged();
}

void TFundamentalStatementsPage::SetData(const TFundamentalData* Data) {
  data_ = Data;
  FundamentalReportFrame_->SetData(Data);
}

void TFundamentalStatementsPage::LoadReports() {
  mdReportList_.ClearFields();
  if (data_) data_->LoadReportList(mdReportList_);
  reportModel_->SetTable(&mdReportList_);
  if (mdReportList_.RecordCount() > 0) grdReports_->setCurrentIndex(reportModel_->index(0, 0));
  ShowReport();
}

std::vector<std::string> TFundamentalStatementsPage::Years() const {
  std::vector<std::string> years;
  for (int i = 0; i < lbYear_->count(); ++i) years.push_back(lbYear_->item(i)->text().toStdString());
  return years;
}

void TFundamentalStatementsPage::ShowReport() {
  const int row = reportModel_->TableRow(grdReports_->currentIndex().row());
  const int type = row < 0 ? -1 : mdReportList_.AsInteger(row, "ReportTypeId");
  const std::string name = row < 0 ? std::string() : mdReportList_.AsString(row, "ReportTypeName");
  FundamentalReportFrame_->ShowReport(type, name, rbSelectedYears_->isChecked() ? Years() : std::vector<std::string>{},
                                      rbLastYears_->isChecked());
}

void TFundamentalStatementsPage::YearModeChanged() {
  const bool selected = rbSelectedYears_->isChecked();
  lbYear_->setEnabled(selected);
  btnAddYear_->setEnabled(selected);
  btnRemoveYear_->setEnabled(selected);
  ShowReport();
}

void TFundamentalStatementsPage::AddYear() {
  // Kept only while it is shown.
  TfrmFundamentalInputYear dialog(this);
  if (dialog.exec() == QDialog::Accepted) {
    const QString year = QString::number(dialog.Year());
    if (lbYear_->findItems(year, Qt::MatchExactly).isEmpty()) lbYear_->addItem(year);
  }
  ShowReport();
}

void TFundamentalStatementsPage::RemoveYear() {
  QListWidgetItem* item = lbYear_->currentItem();
  if (!item || !item->isSelected())
    MessageDlg("Please, select a year you want to remove from the list.", mtInformation, {mbOK});
  else
    delete lbYear_->takeItem(lbYear_->row(item));
  ShowReport();
}

}  // namespace mivo
