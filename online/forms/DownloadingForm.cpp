#include "online/forms/DownloadingForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "base/MainThreadDispatcher.h"
#include "core/GeneralUtils.h"
#include "core/InputFilters.h"
#include "database/MainDatabaseUnit.h"
#include "online/ConnectionDialer.h"
#include "online/EventPump.h"
#include "online/MivoThread.h"
#include "online/ReferenceDataThreads.h"
#include "platform/ProcessProtection.h"
#include "settings/GlobalHousekeeping.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TDownloadServices& DownloadServices() {
  static TDownloadServices services;
  return services;
}

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

class TNeutralUpdate : public IBackgroundUpdate {
public:
  void Start() override {}
  bool Finished() override { return true; }
};

std::unique_ptr<IBackgroundUpdate> Make(const TDownloadServices::TFactory& factory) {
  std::unique_ptr<IBackgroundUpdate> update = factory ? factory() : nullptr;
  return update ? std::move(update) : std::make_unique<TNeutralUpdate>();
}

// A reply on one line: `from` turned into blanks, `drop` removed.
std::string OneLine(std::string text, char from, char drop) {
  std::string out;
  for (char c : text) {
    if (c == drop) continue;
    out += c == from ? ' ' : c;
  }
  return out;
}

// Six frames of a turning globe, 300 ms each.
class TAnimatedImage : public QLabel {
public:
  explicit TAnimatedImage(QWidget* parent) : QLabel(parent) {
    setFixedSize(48, 48);
    auto* timer = new QTimer(this);
    timer->setInterval(300);
    connect(timer, &QTimer::timeout, this, [this] {
      frame_ = (frame_ + 1) % 6;
      update();
    });
    timer->start();
  }
  int Frame() const { return frame_; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(4, 4, 40, 40);
    p.setPen(QPen(QColor(20, 60, 140), 2));
    p.setBrush(QColor(70, 130, 210));
    p.drawEllipse(r);
    p.setPen(QPen(QColor(220, 235, 255), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(4, 24), QPointF(44, 24));
    // Meridians moving round with the frame.
    for (int k = 0; k < 3; ++k) {
      const double phase = (frame_ + k * 2) * M_PI / 6.0;
      const double w = 20 * std::fabs(std::cos(phase));
      p.drawEllipse(QRectF(24 - w, 4, 2 * w, 40));
    }
    p.setPen(QPen(QColor(255, 190, 40), 3));
    p.drawArc(QRectF(1, 1, 46, 46), -frame_ * 60 * 16, 60 * 16);
  }

private:
  int frame_ = 0;
};
}  // namespace

TfrmDownload::TfrmDownload(QWidget* parent) : QDialog(parent) {
  setObjectName("frmDownload");
  setWindowTitle("Downloading");
  setProperty("HelpContext", 1200);
  // No border icons: the run is left through Cancel or by finishing.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  resize(460, 300);
  // Long waits of the run let this window's events run.
  previousPump_ = TEventPump::SetHandler([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); });
  programFolder_ = KelvarnSettings()->ProgramFolder();
  if (!programFolder_.empty() && programFolder_.back() != '/') programFolder_ += '/';

  AnimatedImage1 = new TAnimatedImage(this);
  AnimatedImage1->setObjectName("AnimatedImage1");
  lblPerform = new QLabel(this);
  lblPerform->setObjectName("lblPerform");
  lblPerform->setWordWrap(true);
  lblPerform->setText(Q(GlobalProperties()->ProductTitle + " is now performing the following actions:"));
  lvwActions = new QTreeWidget(this);
  lvwActions->setObjectName("lvwActions");
  lvwActions->setColumnCount(2);
  lvwActions->setHeaderLabels({"Action", "Status"});
  lvwActions->setRootIsDecorated(false);
  lvwActions->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwActions->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwActions->header()->setSectionsClickable(false);
  lvwActions->header()->resizeSection(0, 220);
  lvwActions->header()->setStretchLastSection(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnCancel->setAutoDefault(false);
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  // A click puts the check marks back: only finished steps are checked.
  auto recheck = [this] {
    for (int i = 0; i < lvwActions->topLevelItemCount(); ++i) SetRow(i, StepStatus(i));
  };
  connect(lvwActions, &QTreeWidget::itemClicked, this, recheck);
  connect(lvwActions, &QTreeWidget::itemChanged, this, [this, recheck](QTreeWidgetItem*, int column) {
    if (column == 0) QTimer::singleShot(0, this, recheck);
  });

  auto* top = new QHBoxLayout;
  top->addWidget(AnimatedImage1, 0, Qt::AlignTop);
  top->addWidget(lblPerform, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(lvwActions, 1);
  layout->addLayout(buttons);

  tmrClose = new QTimer(this);
  tmrClose->setObjectName("tmrClose");
  tmrClose->setInterval(250);
  connect(tmrClose, &QTimer::timeout, this, [this] { tmrCloseTimer(); });
  rasTimer_ = new QTimer(this);
  rasTimer_->setInterval(1000);
  connect(rasTimer_, &QTimer::timeout, this, [this] {
    rasMain.Tick();
    if (!rasMain.TimerRunning()) rasTimer_->stop();
  });
  rasMain.SetTimeout(180);
  rasMain.OnTimeout = [this] { rasMainTimeout(); };

  httpMain.Settings.ReadTimeoutMs = 60000;
  httpMainData.Settings.ReadTimeoutMs = 60000;
  ftpMainData.Port = 21;
  ftpMainData.SetConnectRetries(3);
  ftpMainData.SetConnectTimeout(300000);
  ftpMainData.EnableCache = false;
  ftpMainData.SilentExceptions = true;
  ftpMainData.FailIfExistsOnGet = false;

  steps_ = {
      {"Connecting To Server", [this] { return ConnectToServer(); }},
      {"Verifying User Information", [this] { return VerifyUser(); }},
      {"Determining Available Data", [this] { return DetermineAvailableData(); }},
      {"Downloading Data",
       [this] { return KelvarnSettings()->GetUseHTTP() ? DownloadByHTTP() : DownloadByFTP(); }},
      {"Updating System Information", [this] { return UpdateSystemInformation(); }},
      {"Updating Symbol Information", [this] { return UpdateSymbolInformation(); }},
      {"Disconnecting From Server", [this] { return DisconnectFromServer(); }},
  };
  for (const TStep& s : steps_) {
    auto* item = new QTreeWidgetItem(lvwActions, {Q(s.Caption), kNotStarted});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
  }
  ApplyConnectionSettings();

  const TDateTime today = Today();
  for (TLogFile* log : {&DownloadLog, &ErrorLog}) {
    log->IncludeDateTime = true;
    log->TextDelimiter = "\"";
    log->FieldDelimiter = ",";
    log->ProgramFolder = programFolder_;
  }
  DownloadLog.FileName = DayLogName("dn", today);
  ErrorLog.FileName = DayLogName("er", today);
}

TfrmDownload::~TfrmDownload() {
  TEventPump::SetHandler(std::move(previousPump_));
  // Workers still running report to nobody.
  if (combinations_) combinations_->OnTerminate = nullptr;
  if (classifications_) classifications_->OnTerminate = nullptr;
}

void TfrmDownload::ApplyConnectionSettings() {
  TMIVOKelvarnSettings* s = KelvarnSettings();
  HadErrors = false;
  if (s->GetModemConnection()) rasMain.SetEntry("");
  httpMain.Settings.ProxyAddress.clear();
  httpMain.Settings.ProxyPort = 0;
  ftpMainData.ResolveNames = rnLocal;
  ftpMainData.ProxyName.clear();
  if (s->GetUseProxy()) {
    const bool perProtocol = s->GetProxyAdvanced();
    httpMain.Settings.ProxyAddress = perProtocol ? s->GetProxyHTTPAddress() : s->GetProxyAddress();
    httpMain.Settings.ProxyPort = perProtocol ? s->GetProxyHTTPPort() : s->GetProxyPort();
    ftpMainData.ProxyName = "ftp=" + (perProtocol ? s->GetProxyFTPAddress() : s->GetProxyAddress()) + ":" +
                            std::to_string(perProtocol ? s->GetProxyFTPPort() : s->GetProxyPort());
    ftpMainData.ResolveNames = rnProxy;
  }
  httpMainData.Settings.ProxyAddress = httpMain.Settings.ProxyAddress;
  httpMainData.Settings.ProxyPort = httpMain.Settings.ProxyPort;
  ftpMainData.Passive = s->GetPassive();
}

// --- texts of a row ---------------------------------------------------------------------------

std::string TfrmDownload::StepCaption(int Step) const {
  QTreeWidgetItem* item = lvwActions->topLevelItem(Step);
  return item ? item->text(0).toStdString() : std::string();
}

std::string TfrmDownload::StepStatus(int Step) const {
  QTreeWidgetItem* item = lvwActions->topLevelItem(Step);
  return item ? item->text(1).toStdString() : std::string();
}

bool TfrmDownload::StepChecked(int Step) const {
  QTreeWidgetItem* item = lvwActions->topLevelItem(Step);
  return item && item->checkState(0) == Qt::Checked;
}

void TfrmDownload::SetRow(int Step, const std::string& Status) {
  QTreeWidgetItem* item = lvwActions->topLevelItem(Step);
  if (!item) return;
  const QSignalBlocker block(lvwActions);
  item->setText(1, Q(Status));
  item->setCheckState(0, Status == kComplete ? Qt::Checked : Qt::Unchecked);
}

void TfrmDownload::SetCaption(int Step, const std::string& Caption) {
  if (QTreeWidgetItem* item = lvwActions->topLevelItem(Step)) {
    const QSignalBlocker block(lvwActions);
    item->setText(0, Q(Caption));
  }
}

void TfrmDownload::Log(const std::vector<std::string>& Fields) {
  try {
    DownloadLog.Write(Fields);
  } catch (const std::exception&) {
    // A log that cannot be opened loses its lines; the run goes on.
  }
}

void TfrmDownload::LogBoth(const std::vector<std::string>& Fields) {
  Log(Fields);
  try {
    ErrorLog.Write(Fields);
  } catch (const std::exception&) {
  }
}

void TfrmDownload::NoteError(const std::string& Text) {
  HadErrors = true;
  if (!FirstError.empty()) return;
  std::string text = Text;
  // The box the caller shows never carries the password, whatever a transport error quotes.
  const std::string key = "Password=";
  for (std::size_t at = text.find(key); at != std::string::npos;) {
    const std::size_t from = at + key.size();
    std::size_t end = text.find_first_of("& \"", from);
    if (end == std::string::npos) end = text.size();
    text.replace(from, end - from, "*****");
    at = text.find(key, from + 5);
  }
  for (const std::string& secret : {QueryValue(password_), password_}) {
    if (secret.size() < 3) continue;  // shorter ones are masked by the key above
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 5))
      text.replace(at, secret.size(), "*****");
  }
  // A long reply would swamp it.
  constexpr std::size_t kMost = 300;
  FirstError = text.size() > kMost ? text.substr(0, kMost) + "..." : text;
}

void TfrmDownload::Fail(const std::vector<std::string>& Fields, std::size_t Shown) {
  LogBoth(Fields);
  std::string text;
  for (std::size_t i = 0; i < Fields.size() && i < Shown; ++i) {
    if (Fields[i].empty()) continue;
    text += (text.empty() ? "" : ": ") + Fields[i];
  }
  NoteError(text);
}

std::string TfrmDownload::ErrorLogName() const { return ErrorLog.FullName(); }

// --- the run ----------------------------------------------------------------------------------

void TfrmDownload::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (activated_) return;
  activated_ = true;
  QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TfrmDownload::reject() {
  // Escape asks like the Cancel button; the window only closes itself.
  if (btnCancel->isEnabled()) btnCancelClick();
}

void TfrmDownload::closeEvent(QCloseEvent* event) { event->ignore(); }

void TfrmDownload::btnCancelClick() {
  if (MessageDlg("Are you sure you wish to cancel the Download?", mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  Cancelled = true;
  btnCancel->setEnabled(false);
}

void TfrmDownload::FormActivate() {
  running_ = true;
  Cancelled = false;
  try {
    DownloadLog.WriteBlankLine();
  } catch (const std::exception&) {
  }
  Log({"***** Starting Download *****"});
  for (int i = 0; i < 6; ++i) RunStep(i);
  Log({HadErrors ? "***** Download Complete [With Errors] *****" : "***** Download Complete *****"});
  try {
    DownloadLog.WriteBlankLine();
  } catch (const std::exception&) {
  }
  DeleteOldLogs(programFolder_);
  tmrClose->setInterval(250);
  tmrClose->start();
  // The reminder waits only after a run that reached the data site.
  if (LoggedIn) KelvarnSettings()->SetUpdateManagerLastRun(static_cast<std::int32_t>(Today()));
}

void TfrmDownload::WaitSince(std::chrono::steady_clock::time_point Start, std::chrono::milliseconds Time) {
  const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start);
  if (passed < Time) TEventPump::Wait(Time - passed);
}

bool TfrmDownload::RunStep(int Index) {
  const auto start = std::chrono::steady_clock::now();
  if (Cancelled && Index != StepCount() - 1) return false;
  bool ok = false;
  try {
    ok = steps_[static_cast<std::size_t>(Index)].Action();
  } catch (const std::exception&) {
    return false;
  }
  SetRow(Index, ok ? kComplete : kInProgress);
  lvwActions->viewport()->update();
  WaitSince(start, DownloadServices().StepTime);
  return ok;
}

platform::THttpReply TfrmDownload::Get(platform::THttpClient& Client, const std::string& Url,
                                       const std::string* File) {
  platform::THttpReply reply;
  TEventPump::RunBeside([&] { reply = File ? Client.GetToFile(Url, *File) : Client.Get(Url); });
  return reply;
}

bool TfrmDownload::InvalidHost(const std::exception& Error) {
  auto* http = dynamic_cast<const platform::EHttpError*>(&Error);
  if (!http || http->Kind != platform::hekConnect) return false;
  const std::string text = LowerCase(Error.what());
  if (text.find("resolve host") == std::string::npos) return false;
  Log({"Invalid Host Error"});
  NoteError("Invalid Host Error: " + std::string(Error.what()));
  Cancelled = true;
  return true;
}

// Step 1.
bool TfrmDownload::ConnectToServer() {
  repaint();
  TMIVOKelvarnSettings* s = KelvarnSettings();
  if (s->GetModemConnection() && rasMain.Available()) {
    Log({"Using Dial-Up-Networking (RAS) Connection"});
    if (!rasMain.GetConnections().empty()) {
      Log({"RAS Connection Already exists"});
      Log({"Using Existing RAS Connection"});
    } else {
      const std::string entry = s->GetDUNEntry();
      Log({"Connecting to RAS Entry", entry});
      int error = 0;
      rasMain.OnError = [&error](int e) { error = e ? e : -1; };
      rasMain.SetEntry(entry);
      TEventPump::ProcessEvents();
      rasMain.Connect();
      rasMain.OnError = nullptr;
      if (error || !rasMain.IsConnected()) {
        Fail({"Error Connecting to RAS Service", "Dial-up error " + std::to_string(error), entry}, 2);
        return false;
      }
      DialledByRun = true;
      rasTimer_->start();
      TEventPump::ProcessEvents();
    }
  }
  std::string taken;
  try {
    TServerList servers;
    if (!MainDatabase || !MainDatabase->LoadServers(servers)) {
      Log({"Unable to Open Server Listing Table"});
      return false;
    }
    for (int i = 0; i < servers.Count() && taken.empty(); ++i) {
      const TServer* server = servers.GetServer(i);
      // The data-on-demand server is no download server.
      if (server->Description.find("Demand") != std::string::npos) continue;
      if (s->GetUseProxy()) {
        Log({"Proxy Set - Ping Skipped - Using First Server", server->Description, server->Address});
        taken = server->Address;
      } else if (s->GetNoServerPing()) {
        Log({"No Server Ping Set - Ping Skipped - Using First Server", server->Description, server->Address});
        taken = server->Address;
      } else if (PingServer(server->Description, server->Address)) {
        taken = server->Address;
      }
    }
  } catch (const std::exception& e) {
    Fail({"Error Pinging Servers", e.what()}, 2);
    return false;
  }
  if (taken.empty()) {
    LogBoth({"No Responding Servers Found. Please check your Internet connection is operating correctly."});
    try {
      ErrorLog.Write({"Last Error: " + lastPingStatus_});
    } catch (const std::exception&) {
    }
    NoteError("No Responding Servers Found. Please check your Internet connection is operating correctly.");
    return false;
  }
  ServerAddress = taken;
  ftpMainData.HostName = HostPart(ServerAddress);
  ftpMainData.Port = DownloadServices().FtpPort;
  ftpMainData.UserName = "anonymous";
  // The FTP password is a connection setting of the secrets store.
  ftpMainData.Password = s->GetFTPPassword();
  return true;
}

bool TfrmDownload::PingServer(const std::string& Description, const std::string& Address) {
  std::shared_ptr<IServerProbe> probe = ServerProbe();
  Log({"Pinging Server", Description, Address});
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt) TEventPump::Wait(probe->RetryPause(10000ms));
    bool replied = false;
    TEventPump::RunBeside([&] { replied = probe->Ping(Address, lastPingStatus_); });
    if (replied) {
      Log({"Ping Successful", Description, Address});
      return true;
    }
  }
  Log({"Unable to Ping Server", lastPingStatus_, Description, Address});
  return false;
}

std::string TfrmDownload::QueryValue(const std::string& Text) { return PercentEncode(Text); }

std::string TfrmDownload::SiteAddress(const std::string& Server, const std::string& Path) {
  return (Server.find("://") == std::string::npos ? "https://" + Server : Server) + Path;
}

// Step 2.
bool TfrmDownload::VerifyUser() {
  TMIVOKelvarnSettings* s = KelvarnSettings();
  login_ = s->GetLoginID(true);
  password_ = s->GetLoginPassword(true);
  // The login goes in the body of a post over https, never in the address.
  const std::string address = SiteAddress(ServerAddress, "/MIVOKelvarn/Login.asp");
  std::string form = "UserName=" + QueryValue(login_) + "&Password=" + QueryValue(password_);
  const platform::TWipeOnExit wipeForm(form);
  // Kept until the step ends, so that a failure quoting it is masked.
  const platform::TWipeOnExit wipePassword(password_);
  Log({"Requesting data from server", address});
  std::string body;
  try {
    platform::RequireHttps(address, TMivoThread::kServersSetting);
    TEventPump::RunBeside([&] { body = httpMain.PostRaw(address, form).Body; });
  } catch (const std::exception& e) {
    InvalidHost(e);
    Fail({"Error Connecting to Download Server", e.what(), address}, 2);
    return false;
  }
  if (body.compare(0, 16, "Unknown Username") == 0) {
    LogBoth({"Invalid UserID entered"});
    ShowMessage("Invalid UserID entered - please correct this before trying again.");
    NoteError("Invalid UserID entered");
    return false;
  }
  if (body.compare(0, 13, "Access Denied") == 0) {
    LogBoth({"Invalid Password entered"});
    ShowMessage("Invalid Password entered - please correct this before trying again.");
    NoteError("Invalid Password entered");
    return false;
  }
  if (body.compare(0, 19, "MIVODownloadListing") != 0) {
    Fail({"Invalid File Listing", OneLine(body, '\r', '\n')}, 2);
    return false;
  }
  RemoteFiles = SplitCommaText(body);
  if (!RemoteFiles.empty()) RemoteFiles.erase(RemoteFiles.begin());
  std::size_t count = 0;
  if (!RemoteFiles.empty() && IsNumericText(RemoteFiles.front())) {
    count = static_cast<std::size_t>(std::max(0.0, std::floor(std::atof(RemoteFiles.front().c_str()))));
    RemoteFiles.erase(RemoteFiles.begin());
  }
  while (RemoteFiles.size() > count) RemoteFiles.pop_back();
  Log({"List of Files to Download Retrieved", OneLine(body, '\n', '\r')});
  LoggedIn = true;
  return true;
}

// Step 3.
bool TfrmDownload::DetermineAvailableData() {
  TEventPump::ProcessEvents();
  TEventPump::Wait(DownloadServices().AvailabilityPause);
  return true;
}

std::string TfrmDownload::EntryAddress(const std::string& Server, const std::string& Entry) {
  std::string path = Entry;
  if (!path.empty() && path[0] == '/') path.erase(0, 1);
  if (path.empty() || path[0] == '/' || path[0] == '\\') return {};
  // Nothing that a URL reader could take for a user, host, query or fragment.
  for (unsigned char c : path)
    if (c <= ' ' || c == '@' || c == '\\' || c == '?' || c == '#' || c == '%' || c >= 0x7f) return {};
  if (path.find("://") != std::string::npos) return {};
  const std::string last = LastSlashPart(path);
  if (last.empty() || last == "." || last == "..") return {};
  return SiteAddress(Server, "/" + path);
}

bool TfrmDownload::DownloadFiles(
    const std::function<void(std::size_t, const std::string&, const std::string&)>& Fetch) {
  const std::string folder = programFolder_ + "Download";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (RemoteFiles.empty()) return true;
  const std::size_t count = RemoteFiles.size();
  const auto clock = DownloadServices().Clock;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string entry = RemoteFiles[i];
    std::string shown = entry;
    for (char& c : shown)
      if (c == '/') c = '\\';
    shown = UpperCase(shown.substr(shown.rfind('\\') == std::string::npos ? 0 : shown.rfind('\\') + 1));
    const TDateTime now = clock ? clock() : Now();
    const std::string local = folder + "/" + FormatDateTime("yymmdd_hhnnss.", now) + std::to_string(i);
    SetCaption(downloadRow_, "Downloading Data (File " + std::to_string(i + 1) + " of " + std::to_string(count) + ")");
    SetRow(downloadRow_, shown);
    TEventPump::ProcessEvents();
    if (Cancelled) return false;
    Log({"Downloading Remote File", entry, local});
    try {
      if (EntryAddress(ServerAddress.empty() ? "server" : ServerAddress, entry).empty())
        throw EInOutError("The listed file name is not a file on the download server");
      Fetch(i, entry, local);
      DownloadedFiles.push_back(local);
    } catch (const std::exception& e) {
      Fail({"Error Downloading Remote File", e.what(), entry}, 3);
      RemoteFiles[i].clear();  // not reported
    }
  }
  SetCaption(downloadRow_, "Downloading Data");
  return true;
}

// Step 4 by HTTP.
bool TfrmDownload::DownloadByHTTP() {
  const std::string header = programFolder_ + "Download/log.inf";
  const bool done = DownloadFiles([&](std::size_t, const std::string& entry, const std::string& local) {
    platform::THttpReply reply;
    try {
      reply = Get(httpMainData, EntryAddress(ServerAddress, entry), &local);
    } catch (const std::exception& e) {
      InvalidHost(e);
      throw;
    }
    std::ofstream head(header, std::ios::binary | std::ios::trunc);
    head << "HTTP " << reply.Status << "\r\n";
    for (const auto& [name, value] : reply.Headers) head << name << ": " << value << "\r\n";
    head.close();
    // An error page is not the data file.
    if (reply.Status >= 400) {
      std::error_code ec;
      fs::remove(local, ec);
      throw EInOutError("The server answered " + std::to_string(reply.Status));
    }
  });
  std::error_code ec;
  fs::remove(header, ec);
  return done && !Cancelled;
}

// Step 4 by FTP.
bool TfrmDownload::DownloadByFTP() {
  const std::string folder = programFolder_ + "Download";
  std::error_code ec;
  fs::create_directories(folder, ec);
  ftpMainData.LocalDir = folder;
  if (RemoteFiles.empty()) return true;
  const std::string hostPort = ftpMainData.HostName + ":" + std::to_string(ftpMainData.Port);
  Log({"Connecting to FTP Server", hostPort});
  try {
    // Raising for the connection alone, so that a failed login is logged as such.
    ftpMainData.SilentExceptions = false;
    const bool connected = ftpMainData.Connect();
    ftpMainData.SilentExceptions = true;
    if (!connected) throw EWinInetError(WinInetErrorText(0, ftpMainData.HostName, ftpMainData.UserName));
  } catch (const std::exception& e) {
    ftpMainData.SilentExceptions = true;
    Fail({"Error Connecting to FTP Server", e.what(), hostPort}, 2);
    return false;
  }
  const bool done = DownloadFiles([&](std::size_t, const std::string& entry, const std::string& local) {
    if (!ftpMainData.GetFile(entry)) throw EInOutError(ftpMainData.LastResponseText());
    std::error_code moveError;
    fs::rename(fs::path(folder) / LastSlashPart(entry), local, moveError);
    if (moveError) throw EInOutError(moveError.message());
  });
  if (!done) return false;  // cancelled: the connection closes with the window
  Log({"Disconnecting from FTP Server", hostPort});
  if (!ftpMainData.Disconnect()) {
    Fail({"Error Disconnecting from FTP Server", ftpMainData.LastResponseText(), hostPort}, 2);
    return false;
  }
  return true;
}

// Step 5.
bool TfrmDownload::UpdateSystemInformation() {
  bondRates_ = Make(DownloadServices().BondRates);
  bondRates_->Start();
  auto start = [this](const std::function<TMivoThread*()>& factory, TMivoThread*& slot, bool combinations) {
    TMivoThread* worker = factory ? factory()
                                  : combinations ? static_cast<TMivoThread*>(new TMivoCombinationsThread(true))
                                                 : static_cast<TMivoThread*>(new TMivoClassificationsThread(true));
    if (!worker) return;
    slot = worker;
    worker->FreeOnTerminate = true;
    TMivoThread** target = &slot;
    worker->OnTerminate = [target](TMivoThread*) { *target = nullptr; };
    worker->Resume();
  };
  start(DownloadServices().Combinations, combinations_, true);
  start(DownloadServices().Classifications, classifications_, false);
  crossRates_ = Make(DownloadServices().CrossRates);
  crossRates_->Start();
  return true;
}

// Step 6.
bool TfrmDownload::UpdateSymbolInformation() {
  symbols_ = Make(DownloadServices().Symbols);
  symbols_->Start();
  return false;
}

void TfrmDownload::tmrCloseTimer() {
  TMainThreadDispatcher::Instance().ProcessPending();
  const bool threads = combinations_ || classifications_;
  if (!symbols_ && !bondRates_ && !crossRates_) {
    if (threads) return;
    tmrClose->stop();
    RunStep(StepCount() - 1);
    running_ = false;
    done(Cancelled ? 2 : 1);
    return;
  }
  if (symbols_ && symbols_->Finished()) {
    SetRow(symbolRow_, kComplete);
    symbols_.reset();
  }
  if (bondRates_ && bondRates_->Finished() && crossRates_ && crossRates_->Finished() && !threads) {
    SetRow(systemRow_, kComplete);
    bondRates_.reset();
    crossRates_.reset();
  }
  tmrClose->setInterval(750);
}

// Step 7.
bool TfrmDownload::DisconnectFromServer() {
  ReportDownloadedFiles();
  TMIVOKelvarnSettings* s = KelvarnSettings();
  if (DialledByRun && s->GetAutoDisconnect()) {
    const std::string entry = s->GetDUNEntry();
    Log({"Hanging up", entry});
    try {
      if (rasMain.IsConnected()) rasMain.HangUp();
      rasTimer_->stop();
    } catch (const std::exception& e) {
      Fail({"Error Disconnecting from Dial-Up-Networking connection", e.what(), entry}, 2);
      return false;
    }
  }
  return true;
}

void TfrmDownload::ReportDownloadedFiles() {
  if (RemoteFiles.empty()) return;
  const std::string base =
      SiteAddress(ServerAddress, "/MIVOKelvarn/Imported.asp?Client=" + QueryValue(login_) + "&FileName=");
  for (const std::string& entry : RemoteFiles) {
    if (entry.empty()) continue;
    TEventPump::ProcessEvents();
    if (Cancelled) return;
    const std::string address = base + QueryValue(entry);
    Log({"Reporting Downloaded file to Server", address});
    std::string reply;
    try {
      platform::RequireHttps(address, TMivoThread::kServersSetting);  // it names the account
      reply = Get(httpMain, address).Body;
    } catch (const std::exception& e) {
      InvalidHost(e);
      Fail({"Error Reporting File Download Success to Server", e.what(), address}, 2);
      continue;
    }
    if (UpperCase(reply.substr(0, 7)) == "SUCCESS")
      Log({"File Report was Successful"});
    else
      LogBoth({"File Report was Unsuccessful", OneLine(reply, '\n', '\r')});
  }
}

void TfrmDownload::rasMainTimeout() {
  // The connection the run dialled goes down after its time.
  rasMain.HangUp();
}

}  // namespace mivo
