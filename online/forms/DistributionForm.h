#pragma once
// The windows around the distribution of downloaded data files: the progress
// window that runs it ("Distributing Data"), the summary after it, the
// dialog that distributes files already on disk, and the choice of the
// target databases for that dialog.
#include <QDialog>

#include <chrono>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "online/LogFile.h"
#include "online/distribution/FileProcessors.h"

class QComboBox;
class QFileSystemModel;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeView;
class QTreeWidget;
class QWidget;

namespace mivo {

class TMIVODatabase;
struct TAsciiSpecification;
class TDistributionController;
class TDownloadSymbolList;

// The entry of a downloaded archive, ready for the processors.
struct TOpenedDataFile {
  std::string EntryName;
  std::string Text;
};

class TfrmDistribution : public QDialog {
  Q_OBJECT
public:
  explicit TfrmDistribution(QWidget* parent = nullptr);
  ~TfrmDistribution() override;

  // Run state, read by the caller after the window closed.
  bool Cancelled = false;
  bool SelectedOnly = false;
  std::vector<std::string> Files;
  std::vector<std::string> SelectedDatabases;
  bool ErrorsOccurred = false;
  std::int32_t RecordsProcessed = 0;
  std::int32_t FilesReceived = 0;
  std::int32_t NewSecurities = 0;
  std::int32_t SkippedSecurities = 0;
  bool Paused = false;
  TDownloadSymbolList* DownloadSymbols = nullptr;
  bool HistoryMode = false;

  TLogFile DistributionLog, ErrorLog;

  void RunDistribution();
  // Entry 0 of the archive; raises with the texts the logs carry.
  TOpenedDataFile OpenDataFile(const std::string& Path);
  void DistributeToDatabase(TMIVODatabase& Database, bool StopAfterFirst, bool& PackAdded);
  void ExportAscii(const TAsciiSpecification& Specification);
  void SetHistoryMode(TDownloadSymbolList* Symbols);
  void ShowStatus(const std::string& Text);
  void SetInitStatus(const std::string& Text);
  // The least time the opening and closing messages of the history copy stay up.
  static std::chrono::milliseconds& HistoryOpenTime();

  // Controls, by their component names.
  QLabel *Label4, *lblDataFile, *Label5, *lblDataDate, *lblSecurityLabel, *lblSecurity, *Label7, *lblSecurityDate,
      *Label1, *lblCurrentDatabase, *Label3, *lblCurrentDatabaseFormat, *lblInitialising, *lblInitStatus;
  QProgressBar *pgbDatabase, *pgbDataFiles, *pgbSecurities;
  QPushButton *btnPause, *btnCancel, *btnHelp;
  QWidget* pnlInitialisingDatabases;
  QTimer* tmrClose;

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void Activate();
  void CancelClick();
  void PauseClick();
  // Lets window events run; holds while paused (1000 ms rounds).
  void Pump();
  void HoldWhilePaused();
  void Log(const std::vector<std::string>& fields);
  void LogError(const std::vector<std::string>& fields);
  void ShowFile(const TOpenedDataFile& File);
  void ResetLabels(const char* Text);
  void StepBar(QProgressBar* Bar);
  template <class TProcessor>
  void LinkProcessor(TProcessor& Processor);
  void RunHistoryCopy();
  // Opens the run's file at Index and shows it; a failure goes to the error log.
  bool OpenForRun(std::size_t Index, TOpenedDataFile& File);
  // The security data files in order, each logged, opened and handed to Work
  // with a controller linked to the window; false when cancelled.
  bool EachSecurityDataFile(bool HoldFirst,
                            const std::function<void(std::size_t, TDistributionController&, std::istream&)>& Work);
  void CopyHistories(TMIVODatabase& Source, TMIVODatabase& Target);

  bool activated_ = false;
  std::function<void()> previousPump_;
  std::vector<std::string> kinds_;
  std::string programFolder_;
  // The configured databases the run holds (the settings keep them).
  const std::vector<std::unique_ptr<TMIVODatabase>>* databases_ = nullptr;
  std::set<std::string> skippedKeys_;  // unknown securities told in this run
};

class TfrmDistributionStatus : public QDialog {
  Q_OBJECT
public:
  explicit TfrmDistributionStatus(QWidget* parent = nullptr);
  void SetFilesReceived(std::int32_t Count);
  void SetRecordsProcessed(std::int32_t Count);
  void SetNewSecurities(std::int32_t Count);
  void SetSkippedSecurities(std::int32_t Count);
  void SetNewAlerts(std::int32_t Count);
  void ShowAlerts(bool Show);

  std::int32_t FilesReceived = 0, RecordsProcessed = 0, NewSecurities = 0, SkippedSecurities = 0, NewAlerts = 0;
  bool AlertsShown = false;
  QLabel *lblFilesReceived, *lblRecordsProcessed, *lblNewSecurities, *lblSkippedSecurities, *lblNewAlertsCaption,
      *lblNewAlerts;
  QPushButton *btnOK, *btnHelp;
};

class TfrmDatabaseSelection : public QDialog {
  Q_OBJECT
public:
  explicit TfrmDatabaseSelection(QWidget* parent = nullptr);
  const std::vector<std::string>& SelectedLocations();

  QTreeWidget* lvDatabases;
  QPushButton *btnOK, *btnCancel;

private:
  std::vector<std::string> selected_;
};

class TfrmDistributeDownloadedFiles : public QDialog {
  Q_OBJECT
public:
  explicit TfrmDistributeDownloadedFiles(QWidget* parent = nullptr);

  // The name=mask pairs of "Files of Type", in order.
  std::vector<std::pair<std::string, std::string>> FileTypes;
  std::string CurrentFolder;
  bool Activated = false;
  bool DistributedSomething = false;

  // Makes the window the distribution runs in (tests reach it before it runs).
  static std::function<void(TfrmDistribution&)>& OnDistributionCreated();

  void FillFileList();
  bool ChangeFolder(const std::string& Folder);
  void Distribute();
  // False when the user declined on a file system low on space.
  static bool CheckDiskSpace();

  QTreeView* tvFolders;
  QListWidget* lbFiles;
  QComboBox* cbFileTypes;
  QPushButton *btnDistribute, *btnClose, *btnHelp;

protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

private:
  QFileSystemModel* folders_;
};

// The warning of a file system low on space (the folder named where a drive letter stood).
std::string LowDiskSpaceWarning(const std::string& Folder, long long FreeBytes);

// The clock of the file-type masks; Now unless set.
std::function<double()>& DistributionClock();
// Free bytes of the file system holding a folder (-1 unknown); the real one unless set.
std::function<long long(const std::string& Folder)>& DistributionFreeSpace();

// The symbol downloader's history copy into the other databases, shown in
// the distribution window over the active window.
void InstallHistoryDistribution();

}  // namespace mivo
