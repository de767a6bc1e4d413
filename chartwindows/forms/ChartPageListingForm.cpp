#include "chartwindows/forms/ChartPageListingForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/ChartPageUnit.h"
#include "database/MainDataModule.h"

namespace mivo {

TfrmChartPageListing::TfrmChartPageListing(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmChartPageListing");
  setWindowTitle("Chart Pages");
  resize(460, 300);
  auto* layout = new QVBoxLayout(this);
  lstPages = new QTreeWidget(this);
  lstPages->setObjectName("lstPages");
  lstPages->setRootIsDecorated(false);
  lstPages->setHeaderLabels({"Chart Page", "Folder"});
  lstPages->header()->setStretchLastSection(true);
  layout->addWidget(lstPages);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOpen = new QPushButton("&Open", this);
  btnOpen->setObjectName("btnOpen");
  btnOpen->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  buttons->addWidget(btnOpen);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  connect(btnOpen, &QPushButton::clicked, this, [this] { Choose(); });
  connect(lstPages, &QTreeWidget::itemDoubleClicked, this, [this] { Choose(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

int TfrmChartPageListing::ShowForSymbol(const std::string& Symbol, const std::string& Exchange,
                                        std::int32_t Occurrence) {
  TChartItemList pages;
  CollectChartFiles(pages, "*.mcp", (MainProgramFolder() / "Chart Pages").string(), true, true,
                    MainProgramFolder().string());
  pages.Sort(CompareChartItemsFolderFirst);
  lstPages->clear();
  for (int i = 0; i < pages.Count(); ++i) {
    const TChartItem* p = pages.GetItem(i);
    if (!SameText(p->Symbol, Symbol) || !SameText(p->Exchange, Exchange) || p->Occurrence != Occurrence) continue;
    std::string folder;
    for (const std::string& f : p->Folders) folder += (folder.empty() ? "" : "\\") + f;
    auto* row = new QTreeWidgetItem(QStringList{QString::fromStdString(p->Name), QString::fromStdString(folder)});
    row->setData(0, Qt::UserRole, QString::fromStdString(p->FileName));
    lstPages->addTopLevelItem(row);
  }
  if (lstPages->topLevelItemCount() > 0) lstPages->setCurrentItem(lstPages->topLevelItem(0));
  FileName.clear();
  Title.clear();
  return exec();
}

void TfrmChartPageListing::done(int Result) {
  QDialog::done(Result);
  observers_.Notify(2, objectName().toStdString(), true);
}

void TfrmChartPageListing::Choose() {
  QTreeWidgetItem* row = lstPages->currentItem();
  if (!row) return;
  FileName = row->data(0, Qt::UserRole).toString().toStdString();
  Title = row->text(0).toStdString();
  done(mrYes);
}

}  // namespace mivo
