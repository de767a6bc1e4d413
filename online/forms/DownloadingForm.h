#pragma once
// The "Downloading" window of the Update command: it connects (over the LAN
// or by dial-up), logs in at the data site, fetches the listed data files by
// HTTP or FTP into "Download/", refreshes the reference data from the web
// services, reports every fetched file back and hangs up a connection it
// dialled. Every step goes into the day's download log, most failures into
// the error log too. The caller reads DownloadedFiles and HadErrors after the
// window closed with 1 (finished) or 2 (cancelled).
#include <QDialog>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "online/LogFile.h"
#include "online/RASManager.h"
#include "online/SimpleFTP.h"
#include "platform/Http.h"

class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace mivo {

class TMivoThread;

// A background update that steps 5 and 6 start and the close timer polls:
// the bond rates, the cross rates and the symbol update. Their subsystems
// install the real ones; the neutral one is finished at once.
class IBackgroundUpdate {
public:
  virtual ~IBackgroundUpdate() = default;
  virtual void Start() = 0;
  virtual bool Finished() = 0;
};

struct TDownloadServices {
  using TFactory = std::function<std::unique_ptr<IBackgroundUpdate>()>;
  TFactory BondRates, CrossRates, Symbols;
  // The two web-service workers of step 5; the real ones unless set. A
  // factory gives a suspended worker (or nullptr for none).
  std::function<TMivoThread*()> Combinations, Classifications;
  // The clock of the local file names; Now unless set.
  std::function<TDateTime()> Clock;
  // The data site's FTP port.
  int FtpPort = 21;
  // The least time a step takes, and the pause of "Determining Available Data".
  std::chrono::milliseconds StepTime{500};
  std::chrono::milliseconds AvailabilityPause{1000};
};
TDownloadServices& DownloadServices();

// The step's row texts.
inline constexpr const char* kNotStarted = "Not Started";
inline constexpr const char* kInProgress = "In Progress";
inline constexpr const char* kComplete = "Complete";

class TfrmDownload : public QDialog {
  Q_OBJECT
public:
  explicit TfrmDownload(QWidget* parent = nullptr);
  ~TfrmDownload() override;

  // State of the run, read by the caller.
  bool Cancelled = false;
  bool HadErrors = false;
  // The text of the first failure that set HadErrors (empty without one).
  std::string FirstError;
  // The run logged in at the data site and read its listing.
  bool LoggedIn = false;
  bool DialledByRun = false;
  std::string ServerAddress;
  std::vector<std::string> RemoteFiles;
  std::vector<std::string> DownloadedFiles;

  TRASManager rasMain;
  TSimpleFTP ftpMainData;
  TLogFile DownloadLog, ErrorLog;

  // The step rows' texts (for the window's own checks and tests' looks).
  std::string StepCaption(int Step) const;
  std::string StepStatus(int Step) const;
  bool StepChecked(int Step) const;
  int StepCount() const { return static_cast<int>(steps_.size()); }
  // The full name of the day's error log the run writes.
  std::string ErrorLogName() const;

  // The cancel button's question; Yes sets Cancelled.
  void btnCancelClick();

  // Texts of the login and report addresses: each value percent-encoded as a
  // query value ("/" passes too).
  static std::string QueryValue(const std::string& Text);
  // The address of a listed entry on the server; empty when the entry could
  // reach another host or has no file name to store under.
  static std::string EntryAddress(const std::string& Server, const std::string& Entry);
  // The address of a path ("/...") on the data site: a server address
  // without a scheme is reached over https, one with a scheme as given.
  static std::string SiteAddress(const std::string& Server, const std::string& Path);

protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

private:
  struct TStep {
    std::string Caption;
    std::function<bool()> Action;
  };
  void ApplyConnectionSettings();
  void FormActivate();
  bool RunStep(int Index);
  void SetRow(int Step, const std::string& Status);
  void SetCaption(int Step, const std::string& Caption);
  void Log(const std::vector<std::string>& Fields);
  void LogBoth(const std::vector<std::string>& Fields);
  // Sets HadErrors; the first text is kept for the caller.
  void NoteError(const std::string& Text);
  // Logs a failure to both logs and notes its first Shown fields.
  void Fail(const std::vector<std::string>& Fields, std::size_t Shown);
  void WaitSince(std::chrono::steady_clock::time_point Start, std::chrono::milliseconds Time);
  // A GET that lets the window's events run while it waits.
  platform::THttpReply Get(platform::THttpClient& Client, const std::string& Url, const std::string* File = nullptr);
  bool InvalidHost(const std::exception& Error);

  bool ConnectToServer();
  bool PingServer(const std::string& Description, const std::string& Address);
  bool VerifyUser();
  bool DetermineAvailableData();
  bool DownloadByHTTP();
  bool DownloadByFTP();
  bool DownloadFiles(const std::function<void(std::size_t, const std::string&, const std::string&)>& Fetch);
  bool UpdateSystemInformation();
  bool UpdateSymbolInformation();
  bool DisconnectFromServer();
  void ReportDownloadedFiles();
  void tmrCloseTimer();
  void rasMainTimeout();

  QLabel* AnimatedImage1 = nullptr;
  QLabel* lblPerform = nullptr;
  QTreeWidget* lvwActions = nullptr;
  QPushButton* btnCancel = nullptr;
  QTimer* tmrClose = nullptr;
  QTimer* rasTimer_ = nullptr;
  platform::THttpClient httpMain, httpMainData;

  std::vector<TStep> steps_;
  int downloadRow_ = 3, systemRow_ = 4, symbolRow_ = 5;
  bool activated_ = false;
  bool running_ = false;
  std::string lastPingStatus_ = "Unknown Error";
  std::string login_, password_;
  std::string programFolder_;

  std::unique_ptr<IBackgroundUpdate> bondRates_, crossRates_, symbols_;
  TMivoThread* combinations_ = nullptr;
  TMivoThread* classifications_ = nullptr;
  std::function<void()> previousPump_;
};

}  // namespace mivo
