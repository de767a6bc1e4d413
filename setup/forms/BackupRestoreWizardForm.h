#pragma once
// "Backup/Restore Wizard": creates a backup of chosen categories, restores a
// chosen backup, or renames and deletes backups; and "Edit Backup", the
// small dialog that renames one.
#include <QDialog>

#include <memory>
#include <string>

#include "core/BackupsUnit.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QStandardItemModel;
class QTreeView;

namespace mivo {

class TfrmEditBackup : public QDialog {
  Q_OBJECT
public:
  explicit TfrmEditBackup(QWidget* parent = nullptr);
  void SetBackupName(const std::string& Name);
  void SetBackups(const TBackupList* List) { backups_ = List; }
  // The trimmed new name once OK was pressed.
  std::string NewName() const { return newName_; }

  QLineEdit* edtBackupName = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;

private:
  void btnOKClick();
  std::string current_;
  std::string newName_;
  const TBackupList* backups_ = nullptr;
};

class TfrmBackupRestoreWizard : public QDialog {
  Q_OBJECT
public:
  explicit TfrmBackupRestoreWizard(QWidget* parent = nullptr);
  ~TfrmBackupRestoreWizard() override;
  int Page() const;
  int HelpContext() const { return 6102 + Page(); }

  // How long the settings import waits after a restore; tests shorten it.
  static int SettingsImportPauseMs;

  QStackedWidget* nbWizard = nullptr;
  QRadioButton* rbCreate = nullptr;
  QRadioButton* rbRestore = nullptr;
  QRadioButton* rbMaintain = nullptr;
  QListWidget* clbBackupItems = nullptr;
  QLineEdit* edtBackupLocation = nullptr;
  QPushButton* btnBrowseBackup = nullptr;
  QLineEdit* edtBackupName = nullptr;
  QLabel* lblBackupName = nullptr;
  QLabel* lblBackupFileNumber = nullptr;
  QLabel* lblBackupFile = nullptr;
  QProgressBar* pbBackup = nullptr;
  QLineEdit* edtRestoreLocation = nullptr;
  QPushButton* btnBrowseRestore = nullptr;
  QPushButton* btnLoadRestore = nullptr;
  QTreeView* vstRestore = nullptr;
  QListWidget* clbRestoreItems = nullptr;
  QLabel* lblRestoreName = nullptr;
  QLabel* lblRestoreFileNumber = nullptr;
  QLabel* lblRestoreFile = nullptr;
  QProgressBar* pbRestore = nullptr;
  QLineEdit* edtMaintainLocation = nullptr;
  QPushButton* btnBrowseMaintain = nullptr;
  QPushButton* btnLoadMaintain = nullptr;
  QTreeView* vstMaintain = nullptr;
  QPushButton* btnEdit = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnPrevious = nullptr;
  QPushButton* btnNext = nullptr;
  QPushButton* btnHelp = nullptr;

  TBackupList RestoreBackups;
  TBackupList MaintainBackups;
  bool BackupRunning = false;
  bool RestoreRunning = false;
  bool CancelRequested = false;
  bool OverwriteExisting = false;
  std::string ExistingBackupFile;
  bool FinishMode = false;

protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

private:
  void SetPage(int page);
  void UpdateButtons();
  void btnNextClick();
  void btnPreviousClick();
  bool ConfirmCancel();
  void RunBackup();
  void RunRestore();
  void LoadGrid(QTreeView* grid, QStandardItemModel* model, TBackupList& list, QLineEdit* location);
  const TBackup* SelectedBackup(QTreeView* grid, TBackupList& list) const;
  void SortGrid(QTreeView* grid, int column);
  void EditClick();
  void DeleteClick();
  void Browse(QLineEdit* box);
  void ReportRefused(const std::vector<std::string>& refused);
  // The main database's tables that a run could not open again, after its own result.
  void ReportReopenError(const std::string& reason);

  std::string backupLocation_;
  QStandardItemModel* restoreModel_ = nullptr;
  QStandardItemModel* maintainModel_ = nullptr;
  bool closing_ = false;
};

// Registers the wizard with the main frame's dialog table and connects the
// restore to the running program.
void InstallBackupRestoreWizard();

}  // namespace mivo
