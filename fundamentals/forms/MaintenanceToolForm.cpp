#include "fundamentals/forms/MaintenanceToolForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/statvfs.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/Dialogs.h"
#include "base/MainThreadDispatcher.h"
#include "fundamentals/FundamentalDatabase.h"
#include "fundamentals/forms/FundamentalUpdateQueue.h"
#include "shell/forms/MainCommands.h"

namespace fs = std::filesystem;

namespace mivo {

namespace {

constexpr std::int64_t kMegabyte = 1024 * 1024;

}  // namespace

std::int64_t TfrmMaintenanceTool::FreeBytes(const std::string& Folder) {
  if (FrameCommandHooks().FreeSpace) return FrameCommandHooks().FreeSpace(Folder);
  struct statvfs st {};
  if (::statvfs(Folder.c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}

TfrmMaintenanceTool::TfrmMaintenanceTool(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmMaintenanceTool");
  setWindowTitle("Database Maintenance Tool");
  setFixedSize(476, 235);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  auto* header = new QWidget(this);
  header->setObjectName("pnlHeader");
  header->setAutoFillBackground(true);
  header->setStyleSheet("#pnlHeader { background: #B8C7D3; }");
  auto* hv = new QHBoxLayout(header);
  auto* texts = new QVBoxLayout;
  auto* title = new QLabel("Fundamental Database Maintenance", header);
  title->setObjectName("lblTitle");
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  auto* about = new QLabel(
      "The Maintenance Tool is designed to optimize fundamental database performance. Maintenance process can "
      "take up to 30 minutes depending on database file size.",
      header);
  about->setObjectName("lblDescription");
  about->setWordWrap(true);
  texts->addWidget(title);
  texts->addWidget(about);
  hv->addLayout(texts, 1);
  // The header's picture: a database drum drawn in the header's blues.
  auto* picture = new QLabel(header);
  picture->setObjectName("imgHeader");
  picture->setFixedSize(48, 48);
  picture->setStyleSheet(
      "QLabel { border: 2px solid #4E68AF; border-radius: 10px; background: qlineargradient(x1:0, y1:0, x2:0, "
      "y2:1, stop:0 #E3E7EC, stop:1 #576675); }");
  hv->addWidget(picture);
  v->addWidget(header);

  auto* content = new QVBoxLayout;
  content->setContentsMargins(12, 8, 12, 4);
  btnStart_ = new QPushButton("&Start Maintenance", this);
  btnStart_->setObjectName("btnStart");
  ProgressBar_ = new QProgressBar(this);
  ProgressBar_->setObjectName("ProgressBar");
  ProgressBar_->setTextVisible(false);
  ProgressBar_->setRange(0, 100);
  ProgressBar_->setValue(0);
  ProgressBar_->setStyleSheet(
      "QProgressBar { border: 1px solid #4E68AF; background: white; } QProgressBar::chunk { background: "
      "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #576675, stop:1 #E3E7EC); }");
  lblStatus_ = new QLabel(this);
  lblStatus_->setObjectName("lblStatus");
  lblStatus_->setAlignment(Qt::AlignCenter);
  content->addWidget(btnStart_, 0, Qt::AlignHCenter);
  content->addWidget(ProgressBar_);
  content->addWidget(lblStatus_);
  v->addLayout(content, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(12, 4, 12, 8);
  buttons->addStretch();
  btnClose_ = new QPushButton("&Close", this);
  btnClose_->setObjectName("btnClose");
  auto* help = new QPushButton("&Help", this);
  help->setObjectName("btnHelp");
  buttons->addWidget(btnClose_);
  buttons->addWidget(help);
  v->addLayout(buttons);

  tmrTimer_ = new QTimer(this);
  tmrTimer_->setObjectName("tmrTimer");
  tmrTimer_->setInterval(1000);

  connect(btnStart_, &QPushButton::clicked, this, [this] { StartMaintenance(); });
  connect(btnClose_, &QPushButton::clicked, this, [this] { close(); });
  connect(help, &QPushButton::clicked, this, [this] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(HelpContext());
  });
  connect(tmrTimer_, &QTimer::timeout, this, [this] { TimerStep(); });
}

TfrmMaintenanceTool::~TfrmMaintenanceTool() {
  *alive_ = false;
  if (worker_.joinable()) worker_.join();
  if (resumeQueue_)
    if (TSQLiteThreadProcessor* queue = TSQLiteThreadProcessor::Instance()) queue->SetPaused(false);
}

void TfrmMaintenanceTool::StartMaintenance() {
  if (running_) return;
  const std::string file = TFundamentalDataProvider::GetDatabaseFile();
  std::error_code ec;
  if (file.empty() || !fs::is_regular_file(file, ec)) {
    MessageDlg("Database maintenance process failed to start because \r\nfundamental database does not exist.",
               mtWarning, {mbOK});
    return;
  }
  const std::int64_t size = static_cast<std::int64_t>(fs::file_size(file, ec));
  const std::string folder = fs::path(file).parent_path().string();
  const std::int64_t freeBytes = FreeBytes(folder);
  const std::int64_t needed = CompactionSpaceNeeded(size);
  if (freeBytes >= 0 && freeBytes < needed) {
    char text[600];
    std::snprintf(text, sizeof text,
                  "Database maintenance process failed to start because \r\nyour local drive %s has only %lld MB of "
                  "free disk space available.\r\n\r\nTo restart Fundamental Database Maintenance at least %lld MB "
                  "\r\nof disk space will be required.",
                  folder.c_str(), static_cast<long long>(freeBytes / kMegabyte),
                  static_cast<long long>(needed / kMegabyte));
    MessageDlg(text, mtWarning, {mbOK});
    return;
  }
  const int steps = CompactionSteps(size);
  running_ = true;
  btnStart_->setEnabled(false);
  btnClose_->setEnabled(false);
  // Nothing else writes while the file is rebuilt: the queue waits.
  if (TSQLiteThreadProcessor* queue = TSQLiteThreadProcessor::Instance(); queue && !queue->Paused()) {
    queue->SetPaused(true);
    resumeQueue_ = true;
  }
  std::weak_ptr<bool> alive = alive_;
  worker_ = std::thread([this, file, alive] {
    const bool failed = !CompactFundamentalDatabase(file);
    TMainThreadDispatcher::Instance().Post([this, alive, failed] {
      if (auto a = alive.lock(); a && *a) ThreadDone(failed);
    });
  });
  SetStatus("Defragmenting database...");
  if (steps > 0) {
    ProgressBar_->setRange(0, steps);
    ProgressBar_->setValue(0);
    tmrTimer_->start();
  }
}

void TfrmMaintenanceTool::TimerStep() {
  const int next = ProgressBar_->value() + 1;
  if (next >= ProgressBar_->maximum()) {
    ProgressBar_->setValue(ProgressBar_->maximum());
    SetStatus("Compressing database...");
    tmrTimer_->stop();
  } else {
    ProgressBar_->setValue(next);
  }
}

void TfrmMaintenanceTool::ThreadDone(bool Failed) {
  if (worker_.joinable()) worker_.join();
  tmrTimer_->stop();
  ProgressBar_->setValue(0);
  SetStatus(QString());
  running_ = false;
  if (resumeQueue_) {
    resumeQueue_ = false;
    if (TSQLiteThreadProcessor* queue = TSQLiteThreadProcessor::Instance()) queue->SetPaused(false);
  }
  btnClose_->setEnabled(true);
  btnStart_->setEnabled(Failed);
  if (Failed)
    MessageDlg("Database Maintenance process could not start because the \r\ndatabase is currently in use. Please "
               "close all windows in the \r\nsoftware that use fundamental data and try again.",
               mtWarning, {mbOK});
  else
    MessageDlg("Database Maintenance process completed successfully!", mtInformation, {mbOK});
}

void TfrmMaintenanceTool::SetStatus(const QString& Text) { lblStatus_->setText(Text); }

void TfrmMaintenanceTool::closeEvent(QCloseEvent* Event) {
  if (running_) {
    MessageDlg("Please wait until database maintenance process is complete.", mtWarning, {mbOK});
    Event->ignore();
    return;
  }
  QDialog::closeEvent(Event);
}

void TfrmMaintenanceTool::reject() {
  if (running_) {
    MessageDlg("Please wait until database maintenance process is complete.", mtWarning, {mbOK});
    return;
  }
  QDialog::reject();
}

void RegisterMaintenanceTool() {
  RegisterDialogClass("TfrmMaintenanceTool", [](QWidget* Owner) { return std::make_unique<TfrmMaintenanceTool>(Owner); });
}

}  // namespace mivo
