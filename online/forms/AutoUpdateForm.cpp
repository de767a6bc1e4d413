#include "online/forms/AutoUpdateForm.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <system_error>

#include "base/Dialogs.h"
#include "platform/Folders.h"
#include "platform/UpdateSignature.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace fs = std::filesystem;

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TfrmAutoUpdate::TfrmAutoUpdate(QWidget* Parent) : QDialog(Parent, Qt::Tool) {
  setObjectName("frmAutoUpdate");
  setWindowTitle("Auto Update");
  setProperty("HelpContext", 4535);
  auto* outer = new QVBoxLayout(this);
  Label1 = new QLabel("Please press the Start button to begin the update process...", this);
  Label1->setObjectName("Label1");
  Label1->setWordWrap(true);
  Label1->setMinimumSize(360, 48);
  outer->addWidget(Label1);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  outer->addWidget(ProgressBar1);
  auto* row = new QHBoxLayout;
  row->addStretch();
  btnStart = new QPushButton("Start", this);
  btnStart->setObjectName("btnStart");
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  row->addWidget(btnStart);
  row->addWidget(btnCancel);
  outer->addLayout(row);
  programFolder_ = platform::ProgramFolder();
  // The window's events run while the client waits on the server.
  previousPump_ = TEventPump::SetHandler([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); });
  ftp_.SilentExceptions = false;
  ftp_.Passive = true;
  ftp_.SetConnectRetries(1);
  ftp_.OnTransferProgress = [this](const TFTPProgressInfo& info) { Work(info); };
  connect(btnStart, &QPushButton::clicked, this, &TfrmAutoUpdate::StartClicked);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmAutoUpdate::CancelClicked);
}

TfrmAutoUpdate::~TfrmAutoUpdate() {
  ftp_.OnTransferProgress = nullptr;
  ftp_.Disconnect();
  TEventPump::SetHandler(std::move(previousPump_));
}

fs::path TfrmAutoUpdate::UpgradesFolder() const { return programFolder_ / "Upgrades"; }

void TfrmAutoUpdate::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (begun_) return;
  begun_ = true;
  QTimer::singleShot(0, this, &TfrmAutoUpdate::Begin);
}

void TfrmAutoUpdate::Begin() {
  btnStart->setEnabled(false);
  if (address_.empty()) {
    // The window stays and says where the address goes; the program goes on.
    Say(kAutoUpdateNoAddress);
    return;
  }
  std::string why;
  if (!SplitUpdateAddress(address_, split_, &why)) {
    Say("The update address " + address_ + " cannot be used: " + why + ".");
    return;
  }
  btnStart->setEnabled(true);
  Label1->setText("Establishing conection...");
  try {
    if (ftp_.Connected()) ftp_.Disconnect();
    std::string host;
    int port = 21;
    SplitHostPort(split_.Host, host, port);
    ftp_.HostName = host;
    ftp_.Port = port;
    ftp_.UserName = "anonymous";
    // The anonymous password is the download run's connection setting.
    ftp_.Password = KelvarnSettings()->GetFTPPassword();
    if (!ftp_.Connect()) {
      if (!closed_) Say(kAutoUpdateUnreachable + ftp_.LastResponseText());
      return;
    }
    if (closed_) return;
    Label1->setText("Connected...");
    Label1->setText("Looking for available files...");
    ftp_.TransferType = ttBinary;
    // Without the folder or the file there is no update to offer.
    bool folder = true;
    if (!split_.RemoteFolder.empty()) {
      try {
        folder = ftp_.ChangeDir(split_.RemoteFolder);
      } catch (const std::exception&) {
        folder = false;  // the server refused the folder: it is not there
      }
    }
    std::vector<std::string> listing;
    if (!folder || !ftp_.List("", listing) || !FindUpdateFile(listing, split_.FileName, item_)) {
      if (!closed_) Say(kAutoUpdateNone);
      return;
    }
    if (closed_) return;
    btnStart->setText("Update");
    btnStart->setEnabled(true);
    Label1->setText(Q(UpdateFoundText(item_.Size)).replace('\r', '\n'));  // the line break as Qt shows it
  } catch (const std::exception& e) {
    if (!closed_) Say(kAutoUpdateUnreachable + std::string(e.what()));
  }
}

void TfrmAutoUpdate::Say(const std::string& Text) {
  Label1->setText(Q(Text).replace('\r', '\n'));
  btnStart->setEnabled(false);
}

void TfrmAutoUpdate::ShowFailure(const std::string& What) {
  if (closed_) return;
  MessageDlg("The update could not be fetched:\r" + What, mtInformation, {mbOK});
}

void TfrmAutoUpdate::StartClicked() {
  btnStart->setEnabled(false);
  if (btnStart->text() != "Update") return;
  started_ = std::chrono::steady_clock::now();
  ProgressBar1->setRange(0, static_cast<int>(std::min<std::int64_t>(item_.Size, INT32_MAX)));
  ProgressBar1->setValue(0);
  std::error_code ec;
  fs::create_directories(UpgradesFolder(), ec);
  localFile_ = UpgradesFolder() / split_.FileName;
  RemoveLocalFiles();
  Label1->setText("Downloading...");
  // The name as the server lists it (it may differ in letter case).
  const std::string remote = split_.RemoteFolder + item_.Name;
  transferring_ = true;
  try {
    ftp_.GetFileTo(remote, localFile_.string());
  } catch (const std::exception& e) {
    transferring_ = false;
    ftp_.AbortTransfer = false;
    RemoveLocalFiles();
    if (cancel_) {
      if (!closed_) done(QDialog::Rejected);
      return;
    }
    ShowFailure(e.what());
    return;
  }
  transferring_ = false;
  Label1->setText("Download Complete");
  ProgressBar1->setValue(0);
  if (cancel_ || closed_) {
    if (!closed_) done(QDialog::Rejected);
    return;
  }
  if (!KeepIfSigned()) return;
  MessageDlg(UpdateDoneText(GlobalProperties()->ProductTitle), mtInformation, {mbOK});
  accept();
}

bool TfrmAutoUpdate::KeepIfSigned() {
  const fs::path signature = platform::SignatureFileOf(localFile_);
  std::string why;
  try {
    ftp_.GetFileTo(split_.RemoteFolder + item_.Name + platform::kSignatureSuffix, signature.string());
  } catch (const std::exception&) {
    why = "the server has no signature for it";
  }
  const fs::path key = publicKey_.empty() ? programFolder_ / platform::kUpdatePublicKeyFile : publicKey_;
  if (why.empty() && platform::VerifyDetachedSignature(localFile_, signature, key, &why)) {
    // The start-up runs it: only its owner may change it.
    std::error_code ec;
    fs::permissions(localFile_, fs::perms::owner_all, fs::perm_options::replace, ec);
    return true;
  }
  RemoveLocalFiles();
  Label1->setText("The update was not kept.");
  MessageDlg("The downloaded update could not be verified and has been deleted (" + why + ").", mtInformation,
             {mbOK});
  return false;
}

void TfrmAutoUpdate::CancelClicked() {
  if (transferring_ || ProgressBar1->value() > 0) {
    cancel_ = true;  // the next progress step stops the transfer
    return;
  }
  reject();
}

void TfrmAutoUpdate::Work(const TFTPProgressInfo& Info) {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  Label1->setText(Q("Downloading... (" + TransferRateText(Info.BytesTransferred, seconds) + ")"));
  ProgressBar1->setValue(static_cast<int>(std::min<std::int64_t>(Info.BytesTransferred, ProgressBar1->maximum())));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (cancel_) ftp_.AbortTransfer = true;
}

void TfrmAutoUpdate::RemoveLocalFiles() {
  if (localFile_.empty()) return;
  std::error_code ec;
  fs::remove(localFile_, ec);
  fs::remove(platform::SignatureFileOf(localFile_), ec);
}

void TfrmAutoUpdate::done(int Result) {
  closed_ = true;
  // No partial or unverified update stays in "Upgrades/".
  if (Result != QDialog::Accepted) RemoveLocalFiles();
  QDialog::done(Result);
}

}  // namespace mivo
