#pragma once
// "Database Maintenance Tool": compacts the fundamentals database with
// "VACUUM;" on a worker thread once the file system holding it has room for
// the copy SQLite makes. The worker opens its own connection; the update
// queue is paused for the run so that nothing else writes meanwhile.
#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace mivo {

class TfrmMaintenanceTool : public QDialog {
  Q_OBJECT
public:
  explicit TfrmMaintenanceTool(QWidget* Parent = nullptr);
  ~TfrmMaintenanceTool() override;

  int HelpContext() const { return 1272; }
  bool Running() const { return running_; }
  void StartMaintenance();

  // Free bytes of the file system holding a folder; statvfs unless the
  // frame's hook is set. -1 when unknown.
  static std::int64_t FreeBytes(const std::string& Folder);

protected:
  void closeEvent(QCloseEvent* Event) override;
  void reject() override;

private:
  void TimerStep();
  void ThreadDone(bool Failed);
  void SetStatus(const QString& Text);

  QPushButton* btnStart_;
  QPushButton* btnClose_;
  QProgressBar* ProgressBar_;
  QLabel* lblStatus_;
  QTimer* tmrTimer_;
  bool running_ = false;
  bool resumeQueue_ = false;
  std::thread worker_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The main frame's "TfrmMaintenanceTool".
void RegisterMaintenanceTool();

}  // namespace mivo
