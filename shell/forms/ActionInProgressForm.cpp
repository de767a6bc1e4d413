#include "shell/forms/ActionInProgressForm.h"

#include <QHeaderView>
#include <QLayout>
#include <QTreeWidget>

#include "base/Formatting.h"
#include "core/RemoteData.h"
#include "shell/forms/MainForm.h"

namespace mivo {

TfrmActionInProgress::TfrmActionInProgress(QWidget* Owner, TRequestLogList* Log)
    : TFloatingFormBase(Owner, "frmActionInProgress", "Remote Actions") {
  CloseCode = kCloseCode;
  lvActions = new QTreeWidget(BorderPanel());
  lvActions->setObjectName("lvActions");
  lvActions->setRootIsDecorated(false);
  lvActions->setHeaderLabels({"Action", "Source", "Description", "Detail", "Started", "State"});
  lvActions->header()->setStretchLastSection(true);
  BorderPanel()->layout()->addWidget(lvActions);
  if (!Log) {
    if (TfrmMain* frame = MainForm(); frame && frame->RequestLog()) Log = frame->RequestLog()->Entries();
  }
  SetLog(Log);
}

TfrmActionInProgress::~TfrmActionInProgress() {
  if (log_) log_->Detach(this);
}

void TfrmActionInProgress::SetLog(TRequestLogList* Log) {
  if (log_) log_->Detach(this);
  log_ = Log;
  if (log_) log_->Attach(this);
  RefreshList();
}

void TfrmActionInProgress::Update(std::int32_t Kind, const std::string& Data) {
  TFloatingFormBase::Update(Kind, Data);
  if (Kind == TRequestLogList::kNotifyRequestLogFreed) {
    log_ = nullptr;  // going away: no detach
    RefreshList();
  } else if (Kind == TRequestLogList::kNotifyRequestLogChanged) {
    RefreshList();
  }
}

void TfrmActionInProgress::RefreshList() {
  lvActions->clear();
  if (!log_) return;
  for (const TRequestLog& e : log_->Items()) {
    auto* item = new QTreeWidgetItem(lvActions);
    item->setText(0, QString::fromStdString(e.Name));
    item->setText(1, QString::fromStdString(e.Source));
    item->setText(2, QString::fromStdString(e.Description));
    item->setText(3, QString::fromStdString(e.Detail));
    item->setText(4, QString::fromStdString(FormatDateTime("hh:nn:ss", e.Started)));
    item->setText(5, e.InProgress() ? "In progress" : "Done");
    item->setData(0, Qt::UserRole, e.Id);
  }
}

}  // namespace mivo
