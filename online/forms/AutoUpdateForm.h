#pragma once
// "Auto Update": fetches one update file from the maker's FTP server into
// "Upgrades/" beside the program, keeps it only when its detached signature
// verifies with the program's public key, and asks the user to restart; the
// start-up then hands over to it.
#include <QDialog>

#include <chrono>
#include <filesystem>
#include <string>

#include "online/AutoUpdate.h"
#include "online/EventPump.h"
#include "online/SimpleFTP.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace mivo {

class TfrmAutoUpdate : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAutoUpdate(QWidget* Parent = nullptr);
  ~TfrmAutoUpdate() override;

  // The update file's FTP address ("ftp://host/folders/name"); before showing.
  void SetUpdateAddress(const std::string& Address) { address_ = Address; }
  // The folder holding "Upgrades/" and "UpdateKey.pem"; the program's own by default.
  void SetProgramFolder(const std::filesystem::path& Folder) { programFolder_ = Folder; }
  // The PEM public key the signature is checked with; "UpdateKey.pem" of the program folder by default.
  void SetPublicKeyFile(const std::filesystem::path& File) { publicKey_ = File; }

  const TUpdateAddress& Address() const { return split_; }
  std::filesystem::path LocalFile() const { return localFile_; }
  void done(int Result) override;

  QLabel* Label1;
  QProgressBar* ProgressBar1;
  QPushButton* btnStart;
  QPushButton* btnCancel;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void Begin();
  void StartClicked();
  void CancelClicked();
  void Work(const TFTPProgressInfo& Info);
  // Shows a failure of the transfer; the window then waits for Cancel.
  void ShowFailure(const std::string& What);
  // Why nothing can be fetched, in the window, which then waits for Cancel.
  void Say(const std::string& Text);
  bool KeepIfSigned();
  void RemoveLocalFiles();
  std::filesystem::path UpgradesFolder() const;

  std::string address_;
  TUpdateAddress split_;
  TListingItem item_;
  std::filesystem::path programFolder_, publicKey_, localFile_;
  TSimpleFTP ftp_;
  TEventPump::THandler previousPump_;
  std::chrono::steady_clock::time_point started_;
  bool begun_ = false;
  bool cancel_ = false;
  bool transferring_ = false;
  bool closed_ = false;
};

}  // namespace mivo
