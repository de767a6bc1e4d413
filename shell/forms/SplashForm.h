#pragma once
// The splash window that carries the second half of the start-up: its close
// timer runs the steps one after the other (client database, symbols
// database, price directories, symbol tree, fundamentals), each announced in
// its status line and shown for a minimum time, then enables the main window
// and runs its post-start routine. Errors of the database steps end the
// program; later errors are gathered and shown once at the end.
#include <QElapsedTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Dialogs.h"

class QLabel;
class QTimer;

namespace mivo {

// What the steps call in other parts of the program. The base binds what
// exists (the table check, the settings, the default database object) and
// answers the neutral result for what later subsystems provide.
class TSplashSteps {
public:
  // ProgramFolder is the folder of the user's files (DB/), ending with '/'
  // (the data folder of platform/Folders.h when empty).
  explicit TSplashSteps(std::string ProgramFolder = std::string());
  virtual ~TSplashSteps() = default;

  // Step 1: the main (client) database's table check; EVersionError for a
  // wrong version text.
  virtual void CheckClientDatabase(const std::string& VersionText, bool Rebuild);
  virtual bool ClientDatabaseStructure();
  virtual void SetClientDatabaseStructure(bool Value);
  // Step 3.
  virtual bool IsSymbolsTableInUse();
  virtual void OpenDefaultDatabase();
  virtual void ClearTickData();
  // Step 4.
  virtual bool HasDefaultDatabase();
  virtual bool ScanDirectories(const std::function<void(const std::string&)>& Progress);
  virtual void SetUpgradeProgress(std::function<void(const std::string&)> Progress);
  virtual bool AnyDirectoryNeedsUpgrade();
  virtual bool HasSpaceForUpgrade();
  virtual bool UpgradeDirectoriesWithProgress();
  // Step 6.
  virtual int ConfiguredDatabaseCount();
  virtual bool EnsureFundamentalDatabase();
  virtual void ApplyFundamentalUpdates(QLabel* StatusLabel);
  // The fundamentals subsystem's update-pack run, when it is part of the program.
  static std::function<void(QLabel* StatusLabel)> FundamentalUpdates;
  // A fatal path: the single-instance lock is closed already; ends the process.
  virtual void Halt();

  const std::string& ProgramFolder() const { return ProgramFolder_; }

private:
  std::string ProgramFolder_;
};

struct TSplashTiming {
  int CloseDelayMs = 2500;      // the start-up begins this long after creation
  int StepMinimumMs = 750;      // steps 1, 3, 4 and 5 last at least this long
  int StatusIntervalMs = 1500;  // dots appended to the detail
  int OntopIntervalMs = 100;
  int MainFormWaitMs = 60000;
};

// One step as it ran, in milliseconds since the splash was created.
struct TSplashStepRecord {
  std::string Text;
  qint64 StartMs = 0;
  qint64 EndMs = 0;
};

inline constexpr const char* kCloseDownSentence =
    "The Application will now close down. Please contact Technical Support.";
inline constexpr const char* kNotInitialisedInTime =
    "Unable to start the Application - was not initialised in critical time period.";

class TfrmSplash : public QWidget {
  Q_OBJECT
public:
  explicit TfrmSplash(std::unique_ptr<TSplashSteps> Steps = nullptr, TSplashTiming Timing = TSplashTiming(),
                      QWidget* parent = nullptr);
  ~TfrmSplash() override;

  // Sets the detail text and repaints it at once (the price-database
  // upgrade's progress callback).
  void SetStatusDetail(const std::string& Text);

  QLabel* lblStatus = nullptr;
  QLabel* lblStatus2 = nullptr;
  QTimer* tmrClose = nullptr;
  QTimer* tmrStatus = nullptr;
  QTimer* tmrOntop = nullptr;
  QWidget* pnlModules = nullptr;
  QLabel* imgDesktop = nullptr;

  const std::vector<TSplashStepRecord>& StepRecords() const { return records_; }
  // The collected error text of the run.
  const std::string& CollectedErrors() const { return errors_; }
  bool Halted() const { return halted_; }
  // True while a message box is up: the stay-on-top splash is then hidden, so
  // that no box (its own or one a step raises) waits behind it.
  bool SteppedAside() const { return aside_ > 0; }
  bool Finished() const { return finished_; }
  TSplashSteps& Steps() { return *steps_; }

  // Runs the start-up now (what the close timer does).
  void tmrCloseTimer();
  void tmrStatusTimer();
  void tmrOntopTimer();

protected:
  void FormCreate();
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

private:
  friend struct TSplashAsideHandler;
  struct TAsideState;
  TDialogAnswer AskAside(const TDialogRequest& Request);
  void StepAside();
  void ComeBack();
  void PlaceDetail();
  void SetStatus(const std::string& Text, bool PlaceDetailAfter);
  void BeginStep(const std::string& Text);
  void HoldStep();
  void Fatal(const std::string& Text, bool EnableMain);
  bool FatalCheck();
  qint64 Now() const { return clock_.elapsed(); }

  std::unique_ptr<TSplashSteps> steps_;
  TSplashTiming timing_;
  QElapsedTimer clock_;
  qint64 stepStart_ = 0;
  std::vector<TSplashStepRecord> records_;
  std::string errors_;
  bool halted_ = false;
  bool finished_ = false;
  bool ran_ = false;
  int aside_ = 0;
  bool ontopWasActive_ = false;
  std::shared_ptr<TAsideState> asideState_;
};

}  // namespace mivo
