#include "shell/kit/forms/ActionInProgressForm.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QTreeWidget>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/RemoteData.h"
#include "shell/kit/forms/MainFrameInterface.h"

namespace mivo {

namespace {
QColor Colour(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
}  // namespace

TfrmActionInProgress::TfrmActionInProgress(QWidget* Owner, TRequestLogList* Log)
    : TFloatingFormBase(Owner, "frmActionInProgress", "Complete") {
  CloseCode = kCloseCode;
  setProperty("HelpContext", kHelpContext);
  lvActions = new QTreeWidget(BorderPanel());
  lvActions->setObjectName("lvActions");
  lvActions->setRootIsDecorated(false);
  lvActions->setColumnCount(5);
  lvActions->setHeaderLabels({"", "Source", "Description", "Started", "Finished"});
  lvActions->header()->resizeSection(0, 20);
  lvActions->header()->setStretchLastSection(true);
  lvActions->installEventFilter(this);
  BorderPanel()->layout()->addWidget(lvActions);
  if (!Log) {
    if (IMainFrame* frame = MainForm(); frame && frame->RequestLog()) Log = frame->RequestLog()->Entries();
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

std::string TfrmActionInProgress::SourceOf(const TRequestLog& Entry) {
  return Entry.Source.empty() ? Entry.Category : Entry.Source;
}

std::string TfrmActionInProgress::DescriptionOf(const TRequestLog& Entry) {
  return Entry.Description.empty() ? Entry.Name : Entry.Description;
}

void TfrmActionInProgress::RefreshList() {
  if (QCoreApplication::closingDown()) return;
  lvActions->clear();
  if (!log_) return;
  const std::vector<TRequestLog>& items = log_->Items();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    const TRequestLog& e = *it;
    auto* item = new QTreeWidgetItem(lvActions);
    item->setText(1, QString::fromStdString(SourceOf(e)));
    item->setText(2, QString::fromStdString(DescriptionOf(e)));
    item->setText(3, QString::fromStdString(FormatDateTime("hh:nn:ss", e.Started)));
    if (!e.InProgress()) item->setText(4, QString::fromStdString(FormatDateTime("hh:nn:ss", e.Finished)));
    item->setData(0, Qt::UserRole, e.Id);
    if (e.State < 3)
      for (int c = 0; c < 5; ++c) item->setBackground(c, Colour(kStateColours[e.State]));
  }
}

std::string TfrmActionInProgress::TitleFor(const TRequestLogList& Log) {
  const std::vector<TRequestLog>& items = Log.Items();
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->State == 2 && it->InProgress()) return "[" + SourceOf(*it) + "] " + DescriptionOf(*it);
  return "Complete";
}

void TfrmActionInProgress::ShowAction(int ResultCode, const std::string& Message, bool Visible) {
  // With several running, the title keeps naming the one it named.
  if (log_ && log_->InProgressCount() <= 1) SetCaption(TitleFor(*log_));
  if (!log_) SetCaption("Complete");
  RefreshList();
  setVisible(Visible);
  if (ResultCode != 0 && !Message.empty()) MessageDlg(Message, mtInformation, {mbOK});
}

bool TfrmActionInProgress::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == lvActions && Event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
    lvActions->clearSelection();
    lvActions->setCurrentItem(nullptr);
    lvActions->clearFocus();
    return true;
  }
  return TFloatingFormBase::eventFilter(Watched, Event);
}

}  // namespace mivo
