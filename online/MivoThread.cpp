#include "online/MivoThread.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "base/MainThreadDispatcher.h"
#include "core/ComUtils.h"
#include "core/GeneralUtils.h"
#include "database/MainDatabaseUnit.h"
#include "platform/FileVersion.h"
#include "platform/Folders.h"
#include "platform/ProcessProtection.h"
#include "platform/SystemUtils.h"
#include "settings/BrokingIntegrationLink.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {

std::function<void(const TRemoteActionEntry&)>& RemoteActionLog() {
  static std::function<void(const TRemoteActionEntry&)> log;
  return log;
}

struct TVersionTexts {
  std::string Product, File;
};

const TVersionTexts& VersionTexts() {
  static const TVersionTexts texts = [] {
    TVersionTexts t;
    platform::TFileVersionInfo info;
    try {
      if (platform::ReadFileVersionInfo(platform::ProgramFile(), info) != platform::fvrNone) {
        for (const auto& [key, value] : info.Strings) {
          if (key == "ProductVersion") t.Product = value;
          if (key == "FileVersion") t.File = value;
        }
      }
    } catch (...) {
      // No version information: empty texts.
    }
    return t;
  }();
  return texts;
}

std::string DemandServer() {
  try {
    if (MainDatabase)
      if (TServerList* servers = MainDatabase->Servers()) return servers->DemandServerAddress();
  } catch (const std::exception&) {
    // No server list: an empty address, and the post fails.
  }
  return std::string();
}

// The proxy of the connection settings (the HTTP one when they are kept apart).
platform::THttpSettings SettingsFromConnection() {
  platform::THttpSettings s;
  s.ReadTimeoutMs = TMivoThread::DefaultReadTimeoutMs;
  try {
    TMIVOKelvarnSettings* settings = KelvarnSettings();
    if (settings && settings->GetUseProxy()) {
      if (settings->GetProxyAdvanced()) {
        s.ProxyAddress = settings->GetProxyHTTPAddress();
        s.ProxyPort = settings->GetProxyHTTPPort();
      } else {
        s.ProxyAddress = settings->GetProxyAddress();
        s.ProxyPort = settings->GetProxyPort();
      }
      s.ProxyUser = settings->GetProxyUsername();
      s.ProxyPassword = settings->GetProxyPassword();
    }
  } catch (const std::exception&) {
    // Unreadable settings: no proxy.
  }
  return s;
}

}  // namespace

void SetRemoteActionLog(std::function<void(const TRemoteActionEntry&)> log) { RemoteActionLog() = std::move(log); }

void LogRemoteAction(const TRemoteActionEntry& entry) {
  if (RemoteActionLog()) {
    RemoteActionLog()(entry);
    return;
  }
  // The main window's log, through the link it installs while it exists.
  auto& link = TBrokerIntegrationClientLink::Instance();
  if (entry.Kind == 4) {
    link.RequestWithdrawn(entry.RequestId);
  } else if (entry.Kind == 2) {
    link.RequestStarted(nullptr, entry.RequestId, {entry.Caption1, entry.Caption2, "", ""}, 2, nullptr);
  } else {
    link.RequestFinished(nullptr, entry.RequestId, {"", "", entry.ErrorMessage, std::to_string(entry.ErrorCode)},
                         entry.Failed ? 1 : 0, nullptr);
  }
}

void TRemoteActionRows::Log(const TRemoteActionEntry& entry) {
  if (entry.Kind == 2 && std::find(ids_.begin(), ids_.end(), entry.RequestId) == ids_.end())
    ids_.push_back(entry.RequestId);
  LogRemoteAction(entry);
}

void TRemoteActionRows::Take(TRemoteActionRows& From, std::int32_t RequestId) {
  From.ids_.erase(std::remove(From.ids_.begin(), From.ids_.end(), RequestId), From.ids_.end());
  if (std::find(ids_.begin(), ids_.end(), RequestId) == ids_.end()) ids_.push_back(RequestId);
}

void TRemoteActionRows::Withdraw() {
  std::vector<std::int32_t> ids;
  ids.swap(ids_);
  for (std::int32_t id : ids) {
    TRemoteActionEntry gone;
    gone.Kind = 4;
    gone.RequestId = id;
    LogRemoteAction(gone);
  }
}

const std::string& ProgramProductVersion() { return VersionTexts().Product; }
const std::string& ProgramFileVersion() { return VersionTexts().File; }

long TMivoThread::DefaultReadTimeoutMs = 60000;

TMivoThread::TMivoThread(bool createSuspended) { Init(createSuspended); }

TMivoThread::TMivoThread(TWithRequestId, bool createSuspended) {
  RequestId = GlobalProperties()->NextSequenceNumber();
  Init(createSuspended);
}

void TMivoThread::Init(bool createSuspended) {
  ClientSettings = SettingsFromConnection();
  NewClient(ClientSettings.ReadTimeoutMs);
  ServerAddress = DemandServer();
  // Every request names the machine; a creator may still set another id.
  UniqueID = platform::GetSystemDriveSerial();
  (void)VersionTexts();  // read on the main thread, before any worker runs
  if (!createSuspended) Resume();
}

TMivoThread::~TMivoThread() {
  state_->destroyed = true;
  StopThread();
}

void TMivoThread::StopThread() {
  state_->destroyed = true;  // a completion still queued must not reach this object
  if (!thread_.joinable()) return;
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
    return;
  }
  auto state = state_;
  bool executed;
  {
    std::lock_guard lock(state->m);
    executed = state->executed;
  }
  if (!executed) Terminate();
  auto& dispatcher = TMainThreadDispatcher::Instance();
  if (!executed && dispatcher.IsMainThread()) {
    // The worker may be waiting in a synchronised call.
    for (;;) {
      dispatcher.ProcessPending();
      std::unique_lock lock(state->m);
      if (state->executed) break;
      state->cv.wait_for(lock, std::chrono::milliseconds(20));
    }
  }
  thread_.join();
}

void TMivoThread::NewClient(long readTimeoutMs) {
  auto client = std::make_unique<platform::THttpClient>(ClientSettings);
  client->Settings.ReadTimeoutMs = readTimeoutMs;
  std::lock_guard lock(clientLock_);
  if (terminated_) client->Cancel();
  HTTPClient = std::move(client);
}

void TMivoThread::Resume() {
  if (started_) return;
  started_ = true;
  thread_ = std::thread([this] { Run(); });
}

void TMivoThread::Terminate() {
  terminated_ = true;
  std::lock_guard lock(clientLock_);
  if (HTTPClient) HTTPClient->Cancel();
}

void TMivoThread::Run() {
  try {
    Execute();
  } catch (...) {
    // An error inside a reply reader ends the thread without a result.
  }
  auto state = state_;
  {
    std::lock_guard lock(state->m);
    state->executed = true;
  }
  state->cv.notify_all();
  TMainThreadDispatcher::Instance().Post([this, state] {
    if (state->destroyed) return;  // the owner freed the worker first
    try {
      if (OnTerminate) OnTerminate(this);
    } catch (...) {
      // The completion handler's errors stay with it.
    }
    {
      std::lock_guard lock(state->m);
      state->completed = true;
    }
    state->cv.notify_all();
    if (FreeOnTerminate) delete this;
  });
}

void TMivoThread::FreeWorkers(const std::vector<TMivoThread*>& workers) {
  for (TMivoThread* w : workers) {
    w->OnTerminate = nullptr;
    w->FreeOnTerminate = false;
  }
  for (TMivoThread* w : workers) delete w;
}

void TMivoThread::WaitFor() {
  if (!started_) return;
  auto state = state_;  // outlives a worker that frees itself meanwhile
  auto& dispatcher = TMainThreadDispatcher::Instance();
  if (!dispatcher.IsMainThread()) {
    std::unique_lock lock(state->m);
    state->cv.wait(lock, [&] { return state->executed; });
    return;
  }
  for (;;) {
    dispatcher.ProcessPending();
    std::unique_lock lock(state->m);
    if (state->completed || state->destroyed) return;
    state->cv.wait_for(lock, std::chrono::milliseconds(20));
  }
}

std::string TMivoThread::MakeGeneralRequest(const std::string& attributes) {
  return "<?xml version=|1.0| standalone=|yes| ?><ScanParams><General><r " + attributes + " /></General></ScanParams>";
}

std::string TMivoThread::ServiceURL(const std::string& server, const std::string& script, const std::string& verb,
                                    bool capitalScripts) {
  // Every service request carries the account: a server without a scheme is reached over https.
  const bool given = server.find("://") != std::string::npos;
  return (given ? server : "https://" + server) + "/" + (capitalScripts ? "Scripts/" : "scripts/") + script + ".dll/" +
         verb;
}

std::vector<std::string> TMivoThread::FormLines() const {
  std::string xml = RequestXML;
  for (auto& c : xml)
    if (c == '"') c = '|';
  return {"AccountName=" + AccountName,
          "PWD=" + Password,
          "UniqueID=" + UniqueID,
          "ProductNumber=" + std::to_string(TGlobalFunctions::GetProductNumber()),
          "ProductVersion=" + ProgramProductVersion(),
          "FileVersion=" + ProgramFileVersion(),
          "RequestXML=" + xml};
}

std::string TMivoThread::JoinLines(const std::vector<std::string>& lines) {
  std::string body;
  for (const auto& l : lines) body += l + "\r\n";
  return body;
}

bool TMivoThread::HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

bool TMivoThread::RefuseUnsafeFields() {
  if (!HasLineBreak(AccountName) && !HasLineBreak(Password) && !HasLineBreak(UniqueID)) return false;
  Failed = true;
  ErrorCode = -1;
  ErrorMessage = "The login, password or machine id holds a line break; the request was not sent.";
  return true;
}

platform::THttpReply TMivoThread::PostLines(const std::vector<std::string>& lines) {
  platform::RequireHttps(URL, kServersSetting);
  platform::THttpClient* client;
  {
    std::lock_guard lock(clientLock_);
    client = HTTPClient.get();
  }
  std::string body = JoinLines(lines);
  const platform::TWipeOnExit wipe(body);  // it holds the password
  platform::THttpReply reply = client->PostRaw(URL, body);
  if (reply.Status < 200 || reply.Status > 299)
    throw platform::EHttpError(platform::hekProtocol, "HTTP status " + std::to_string(reply.Status), reply.Status);
  return reply;
}

void TMivoThread::Execute() {
  Failed = true;
  ErrorCode = 0;
  ErrorMessage.clear();
  if (RefuseUnsafeFields()) return;
  std::string replyText;
  try {
    std::vector<std::string> lines = FormLines();
    struct TWipeLines {
      std::vector<std::string>& Lines;
      ~TWipeLines() {
        for (std::string& l : Lines) platform::Wipe(l);
      }
    } wipeLines{lines};
    platform::THttpReply reply = PostLines(lines);
    ErrorCode = static_cast<std::int32_t>(StrToIntNaN(reply.Header("ErrorCode")));
    if (ErrorCode == 0) {
      if (Compressed) TComUtils::DecompressStream(reply.Body);
      replyText = std::move(reply.Body);
    } else if (ErrorCode == -101) {
      replyText = std::move(reply.Body);
    } else {
      ErrorMessage = reply.Header("ErrorMessage");
    }
  } catch (const std::exception& e) {
    replyText.clear();
    HandleError(e);
  }
  Failed = true;
  if (replyText.empty()) {
    if (ErrorCode == 0 && ErrorMessage.empty()) ErrorMessage = "The server sent an empty reply.";
    ErrorCode = -1;
    return;
  }
  ProcessReply(replyText);
}

void TMivoThread::HandleError(const std::exception& error) {
  Failed = true;
  if (ErrorMessage.empty()) ErrorMessage = error.what();
  const auto* http = dynamic_cast<const platform::EHttpError*>(&error);
  if (http && http->Kind == platform::hekTimeout) NewClient(RetryReadTimeoutMs);
}

const std::string& TMivoThread::ElementName() const {
  static const std::string none;
  return depth_ > 0 ? elements_[depth_ - 1] : none;
}

void TMivoThread::BeginWalk(platform::TXmlParser& parser, const std::string& reply) {
  parser.Normalize = true;
  parser.LoadFromString(reply);
  Parser = &parser;
  depth_ = 0;
  stopped_ = false;
  mismatched_ = false;
}

bool TMivoThread::NextPart(platform::TXmlParser& parser) {
  if (mismatched_ || !parser.Scan()) return false;
  if (Terminated()) {
    stopped_ = true;
    return false;
  }
  switch (parser.CurPartType()) {
    case platform::ptStartTag:
      if (depth_ == elements_.size()) elements_.emplace_back();
      elements_[depth_++].assign(parser.CurName());
      break;
    case platform::ptEndTag:
      if (depth_ == 0 || elements_[depth_ - 1] != parser.CurName()) {
        mismatched_ = true;
        return false;
      }
      --depth_;
      break;
    default:
      break;
  }
  return true;
}

bool TMivoThread::EndWalk(platform::TXmlParser& parser) {
  Parser = nullptr;
  if (stopped_) return false;
  if (parser.Failed() || mismatched_ || depth_ != 0) {
    ErrorMessage = "The reply is not well-formed XML: " +
                   (parser.Failed() ? parser.ErrorText()
                                    : mismatched_ ? std::string("an end tag without its start tag")
                                                  : std::string("it ends inside an element"));
    return false;
  }
  return true;
}

void TMivoThread::ProcessReply(const std::string& reply) {
  platform::TXmlParser parser;
  BeginWalk(parser, reply);
  const TParserReset reset{Parser};
  while (NextPart(parser)) {
    switch (parser.CurPartType()) {
      case platform::ptPI: HandleProcessingInstruction(); break;
      case platform::ptStartTag: HandleStartTag(); break;
      case platform::ptEmptyTag: HandleEmptyTag(); break;
      case platform::ptEndTag: HandleEndTag(); break;
      case platform::ptContent: HandleContent(); break;
      case platform::ptCData: HandleCData(); break;
      default: break;
    }
  }
  if (EndWalk(parser)) Failed = false;
}

void SendExitMessageTo(const std::string& server, const std::string& login, const std::string& password,
                       const std::string& uniqueId, const platform::THttpSettings& settings) {
  // A line break in a field would add lines of its own: nothing is sent then.
  if (TMivoThread::HasLineBreak(login) || TMivoThread::HasLineBreak(password) || TMivoThread::HasLineBreak(uniqueId))
    return;
  try {
    platform::THttpClient client(settings);
    const std::string url = TMivoThread::ServiceURL(server, "MivoDataUpdateWebSrvP", "ExitMessage");
    platform::RequireHttps(url, TMivoThread::kServersSetting);
    std::vector<std::string> lines = {"AccountName=" + login,
                                            "Password=" + password,
                                            "UniqueID=" + uniqueId,
                                            "ProductNumber=" + std::to_string(TGlobalFunctions::GetProductNumber()),
                                            "ProductVersion=" + ProgramProductVersion(),
                                            "FileVersion=" + ProgramFileVersion()};
    std::string body = TMivoThread::JoinLines(lines);
    for (std::string& l : lines) platform::Wipe(l);
    const platform::TWipeOnExit wipe(body);
    client.PostRaw(url, body);
  } catch (...) {
    // The exit message never reports anything.
  }
}

void SendExitMessage() {
  try {
    TMIVOKelvarnSettings* settings = KelvarnSettings();
    platform::THttpSettings http = SettingsFromConnection();
    // The program is closing: a dead server may hold it only briefly.
    http.ReadTimeoutMs = TMivoThread::RetryReadTimeoutMs;
    http.ConnectTimeoutMs = TMivoThread::RetryReadTimeoutMs;
    const std::string server = DemandServer();
    if (server.empty()) return;  // no server configured: nothing to tell
    // Read without asking: a message box would hold the closing program for
    // a note whose failure is ignored anyway.
    SendExitMessageTo(server, settings->GetLoginID(false), settings->GetLoginPassword(false),
                      platform::GetSystemDriveSerial(), http);
  } catch (...) {
  }
}

}  // namespace mivo
