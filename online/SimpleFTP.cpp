#include "online/SimpleFTP.h"

#include "platform/CurlLibrary.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <cctype>
#include "online/EventPump.h"

namespace mivo {

namespace fs = std::filesystem;

namespace {
std::string ReplaceHost(std::string text, const std::string& host) {
  std::size_t p = text.find("%s");
  if (p != std::string::npos) text.replace(p, 2, host);
  return text;
}

void CurlGlobal() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

// Every path part percent-encoded; a leading "/" becomes "%2F" so that the
// server sees an absolute folder.
std::string EncodePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return "%2F" + PercentEncode(path.substr(1));
  return PercentEncode(path);
}
}  // namespace

std::string WinInetStateText(int State, const std::string& HostName) {
  switch (State) {
    case wsDisconnecting: return ReplaceHost("Disconnecting from %s", HostName);
    case wsNoConnection: return "No connection";
    case wsConnecting: return ReplaceHost("Connecting to %s", HostName);
    case wsConnected: return ReplaceHost("Connected to %s", HostName);
    case wsResolving: return ReplaceHost("Resolving name %s", HostName);
    case wsResolved: return ReplaceHost("Resolved name %s", HostName);
    default: return "Unknown state!  Contact support ...";
  }
}

std::string WinInetErrorText(int Code, const std::string& HostName, const std::string& UserName) {
  switch (Code) {
    case kInetTimeout: return ReplaceHost("Connection to %s timed out", HostName);
    case kInetInternal: return "Internal WININET error";
    case kInetNameNotResolved: return ReplaceHost("Unable to resolve host name '%s'", HostName);
    case kInetBadUserName: return "Bad user name: '" + UserName + "' connecting to " + HostName;
    case kInetBadPassword: return ReplaceHost("Bad password connecting to %s", HostName);
    case 12015:
    case kInetCannotConnect: return ReplaceHost("Unable to connect to %s", HostName);
    default: return ReplaceHost("General Connection Error to %s", HostName);
  }
}

// --- TWinInetControl -----------------------------------------------------------------------------

TWinInetControl::TWinInetControl() { CurlGlobal(); }

TWinInetControl::~TWinInetControl() {
  destroying_ = true;
  CloseSession();
}

bool TWinInetControl::Connect() {
  if (!session_) session_ = curl_easy_init();
  return false;
}

bool TWinInetControl::Disconnect() {
  const bool had = session_ != nullptr;
  CloseSession();
  if (had && !destroying_) {
    SetState(wsNoConnection);
    if (OnDisconnected) OnDisconnected();
  }
  return true;
}

void TWinInetControl::CloseSession() {
  if (session_) curl_easy_cleanup(static_cast<CURL*>(session_));
  session_ = nullptr;
}

std::string TWinInetControl::LastResponseText() const {
  return lastResponse_.empty() ? "No error description available" : lastResponse_;
}

void TWinInetControl::SetState(int State) {
  if (state_ == State) return;
  state_ = State;
  if (OnStateChange && !destroying_) OnStateChange(State);
}

void TWinInetControl::HandleError(int Code) {
  SetState(wsNoConnection);
  if (SilentExceptions) return;
  throw EWinInetError(WinInetErrorText(Code, HostName, UserName));
}

// --- TSimpleFTP ----------------------------------------------------------------------------------

struct TFtpCallbacks {
  TSimpleFTP* Ftp;
  std::string Partial;  // response lines so far

  static int Debug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto* self = static_cast<TFtpCallbacks*>(user);
    const std::string text(data, size);
    if (type == CURLINFO_HEADER_OUT) {
      // The verb only: a password never stays in memory or reaches a log.
      std::string verb = text.substr(0, text.find_first_of(" \r\n"));
      self->Ftp->lastCommand_ = verb;
    } else if (type == CURLINFO_HEADER_IN) {
      std::size_t start = 0;
      while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (!self->Partial.empty()) self->Partial += "\r\n";
        self->Partial += line;
        const bool last = line.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0])) &&
                          std::isdigit(static_cast<unsigned char>(line[1])) &&
                          std::isdigit(static_cast<unsigned char>(line[2])) && line[3] == ' ';
        if (last || line.size() == 3) {
          self->Ftp->lastResponse_ = self->Partial;
          if (self->Ftp->lastCommand_ == "PASS") self->Ftp->welcome_ = self->Partial;
          self->Partial.clear();
        }
      }
    }
    return 0;
  }
  static size_t WriteFile(char* data, size_t size, size_t count, void* user) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(user)) * size;
  }
  static size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }
  static size_t WriteText(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
  }
  // Log-ins, look-ups and listings let the caller's events run while they wait.
  static int Idle(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    TEventPump::ProcessEvents();
    return 0;
  }
  static int Progress(void* user, curl_off_t, curl_off_t now, curl_off_t, curl_off_t) {
    TSimpleFTP* ftp = static_cast<TFtpCallbacks*>(user)->Ftp;
    ftp->Progressed(static_cast<std::int64_t>(now));
    return ftp->AbortTransfer ? 1 : 0;
  }
};

TSimpleFTP::TSimpleFTP() { Port = 21; }

TSimpleFTP::~TSimpleFTP() {
  destroying_ = true;
  Disconnect();
}

std::string TSimpleFTP::BaseUrl() const {
  std::string host = HostName;
  if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
  return "ftp://" + host + ":" + std::to_string(Port) + "/";
}

std::string TSimpleFTP::UrlOf(const std::string& Path) const { return BaseUrl() + EncodePath(Path); }

int TSimpleFTP::Perform(const std::string& Url, bool NoBody, void* Target, std::int64_t ResumeFrom) {
  CURL* curl = static_cast<CURL*>(Session());
  if (!curl) return CURLE_FAILED_INIT;
  // Reset keeps the live connection: one login serves every request.
  curl_easy_reset(curl);
  TFtpCallbacks callbacks{this, {}};
  curl_easy_setopt(curl, CURLOPT_URL, Url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  if (!UserName.empty()) curl_easy_setopt(curl, CURLOPT_USERNAME, UserName.c_str());
  if (!Password.empty()) curl_easy_setopt(curl, CURLOPT_PASSWORD, Password.c_str());
  curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
  curl_easy_setopt(curl, CURLOPT_FTPPORT, Passive ? nullptr : "-");
  curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, TransferType == ttAscii ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(ConnectTimeout()));
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(ConnectTimeout() / 1000));
  if (ResolveNames == rnProxy && !ProxyName.empty()) {
    std::string proxy = ProxyName;
    if (proxy.rfind("ftp=", 0) == 0) proxy = proxy.substr(4);
    curl_easy_setopt(curl, CURLOPT_PROXY, ("http://" + proxy).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPPROXYTUNNEL, 1L);
    std::string bypass;
    for (const std::string& b : ProxyBypassList) bypass += (bypass.empty() ? "" : ",") + b;
    if (!bypass.empty()) curl_easy_setopt(curl, CURLOPT_NOPROXY, bypass.c_str());
  } else {
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
  }
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &TFtpCallbacks::Debug);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &callbacks);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &TFtpCallbacks::Idle);
  if (NoBody) {
    // The look-up's made-up headers go nowhere.
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TFtpCallbacks::Discard);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &TFtpCallbacks::Discard);
  } else if (ResumeFrom < 0) {  // a listing into a text
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TFtpCallbacks::WriteText);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, Target);
  } else {
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TFtpCallbacks::WriteFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, Target);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &TFtpCallbacks::Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &callbacks);
    if (ResumeFrom > 0) curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(ResumeFrom));
  }
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, nullptr);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);
  return rc;
}

void TSimpleFTP::Fail(const std::string& Message) {
  if (!SilentExceptions) throw ESimpleFTPError(Message);
}

bool TSimpleFTP::Connect() {
  if (connected_) return true;
  TWinInetControl::Connect();
  if (OnLogin) OnLogin(UserName, Password);
  if (!Session()) {
    HandleError(kInetInternal);
    return false;
  }
  SetState(wsConnecting);
  int rc = CURLE_OK;
  const int attempts = ConnectRetries() < 1 ? 1 : ConnectRetries();
  for (int i = 0; i < attempts; ++i) {
    lastResponse_.clear();
    lastCommand_.clear();
    rc = Perform(BaseUrl(), true, nullptr, 0);
    if (rc != CURLE_COULDNT_CONNECT && rc != CURLE_OPERATION_TIMEDOUT) break;
  }
  if (rc != CURLE_OK) {
    int code = 0;
    switch (rc) {
      case CURLE_COULDNT_RESOLVE_HOST: code = kInetNameNotResolved; break;
      case CURLE_COULDNT_CONNECT: code = kInetCannotConnect; break;
      case CURLE_OPERATION_TIMEDOUT: code = kInetTimeout; break;
      case CURLE_LOGIN_DENIED: code = lastCommand_ == "USER" ? kInetBadUserName : kInetBadPassword; break;
      case CURLE_FAILED_INIT:
      case CURLE_OUT_OF_MEMORY: code = kInetInternal; break;
      default: break;
    }
    CloseSession();
    HandleError(code);
    return false;
  }
  connected_ = true;
  SetState(wsConnected);
  if (!remoteDir_.empty()) {
    const std::string folder = remoteDir_;
    remoteDir_.clear();
    ChangeDir(folder);
  }
  if (OnConnected) OnConnected();
  return true;
}

bool TSimpleFTP::Disconnect() {
  try {
    if (connected_) {
      connected_ = false;
      SetState(wsDisconnecting);
    }
    return TWinInetControl::Disconnect();
  } catch (const std::exception&) {
    return false;
  }
}

bool TSimpleFTP::ChangeDir(const std::string& Folder) {
  if (!connected_) {
    remoteDir_ = Folder;
    return true;
  }
  const std::string folder = WithoutTrailingSlash(Folder);
  // A relative folder goes on from the current one.
  std::string target = folder;
  if (!folder.empty() && folder[0] != '/' && !remoteDir_.empty())
    target = (remoteDir_.back() == '/' ? remoteDir_ : remoteDir_ + "/") + folder;
  if (Perform(UrlOf(target == "/" ? "/" : target + "/"), true, nullptr, 0) == CURLE_OK) {
    remoteDir_ = target;
    if (OnDirectoryChange) OnDirectoryChange(remoteDir_);
    return true;
  }
  if (fileSystem_ != ftUnknown) Fail("Couldn't change to directory " + Folder);
  return false;
}

void TSimpleFTP::SetFileSystemType(TFileSystemType Type) {
  if (connected_) {
    Fail("Cannot change file system type when connected");
    return;
  }
  fileSystem_ = Type;
}

bool TSimpleFTP::GetFile(const std::string& RemoteName) {
  std::string remote, name;
  if (RemoteName.find('/') != std::string::npos) {
    remote = RemoteName;
    name = LastSlashPart(RemoteName);
  } else {
    remote = remoteDir_;
    if (!remote.empty() && remote.back() != '/' && fileSystem_ != ftUnknown) remote += '/';
    remote += RemoteName;
    name = RemoteName;
  }
  // A name without a file part, or "." and "..", would land outside LocalDir.
  if (name.empty() || name == "." || name == "..") {
    Fail("Error getting " + RemoteName + ": not a file name");
    return false;
  }
  return GetFileTo(remote, (fs::path(LocalDir) / name).string());
}

bool TSimpleFTP::GetFileTo(const std::string& RemoteName, const std::string& LocalName) {
  return Fetch(RemoteName, LocalName, false);
}

bool TSimpleFTP::ResumeFileTo(const std::string& RemoteName, const std::string& LocalName) {
  return Fetch(RemoteName, LocalName, true);
}

void TSimpleFTP::Progressed(std::int64_t Now) {
  std::int64_t bytes = resumeBase_ + Now;
  if (progress_.FileSize > 0 && bytes > progress_.FileSize) bytes = progress_.FileSize;
  if (bytes == progress_.BytesTransferred) return;
  progress_.BytesTransferred = bytes;
  if (OnTransferProgress && !progress_.FileName.empty()) OnTransferProgress(progress_);
  TEventPump::ProcessEvents();
}

bool TSimpleFTP::Fetch(const std::string& RemoteName, const std::string& LocalName, bool Resume) {
  if (!connected_) {
    Fail("Not connected!");
    return false;
  }
  std::error_code ec;
  const bool exists = fs::exists(LocalName, ec);
  if (FailIfExistsOnGet && exists && !Resume) return false;
  progress_ = TFTPProgressInfo();
  const std::string url = UrlOf(RemoteName);
  const int found = Perform(url, true, nullptr, 0);
  if (found != CURLE_OK) {
    if (found == CURLE_REMOTE_FILE_NOT_FOUND || found == CURLE_FTP_COULDNT_RETR_FILE ||
        found == CURLE_REMOTE_ACCESS_DENIED)
      Fail("Error getting " + RemoteName + " to " + LocalName + ": remote file not found");
    else
      Fail("Error getting " + RemoteName + " from " + LocalName);
    return false;
  }
  curl_off_t size = -1;
  curl_easy_getinfo(static_cast<CURL*>(Session()), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
  progress_.FileSize = size > 0 ? static_cast<std::int64_t>(static_cast<std::uint32_t>(size)) : 0;
  progress_.FileName = fs::path(LocalName).filename().string();
  resumeBase_ = Resume && exists ? static_cast<std::int64_t>(fs::file_size(LocalName, ec)) : 0;
  if (ec) resumeBase_ = 0;
  if (resumeBase_ > 0 && progress_.FileSize > 0 && resumeBase_ >= progress_.FileSize) {
    progress_.BytesTransferred = progress_.FileSize;
    return true;
  }
  std::FILE* file = std::fopen(LocalName.c_str(), resumeBase_ > 0 ? "ab" : "wb");
  if (!file) {
    Fail("Error getting " + RemoteName + " from " + LocalName);
    return false;
  }
  const int rc = Perform(url, false, file, resumeBase_);
  const bool closed = std::fclose(file) == 0;
  if (rc != CURLE_OK || !closed) {
    if (resumeBase_ == 0) fs::remove(LocalName, ec);
    Fail("Error getting " + RemoteName + " from " + LocalName);
    return false;
  }
  if (progress_.FileSize > 0 && progress_.BytesTransferred != progress_.FileSize) Progressed(progress_.FileSize);
  return true;
}

bool TSimpleFTP::List(const std::string& Folder, std::vector<std::string>& Lines) {
  Lines.clear();
  if (!connected_) {
    Fail("Not connected!");
    return false;
  }
  std::string folder = WithoutTrailingSlash(Folder);
  if (folder.empty()) folder = remoteDir_;
  std::string text;
  std::string path = folder.empty() ? std::string() : (folder == "/" ? "/" : folder + "/");
  if (Perform(UrlOf(path), false, &text, -1) != CURLE_OK) {
    Fail("Couldn't list directory " + Folder);
    return false;
  }
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) Lines.push_back(line);
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return true;
}

// --- text helpers --------------------------------------------------------------------------------

std::string PercentEncode(const std::string& Text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : Text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string ReverseText(const std::string& Text) { return std::string(Text.rbegin(), Text.rend()); }

std::size_t LastPos(char C, const std::string& Text) {
  const std::size_t p = Text.rfind(C);
  return p == std::string::npos ? 0 : p + 1;
}

std::string WithTrailingBackslash(const std::string& Path) {
  return !Path.empty() && Path.back() == '\\' ? Path : Path + "\\";
}

std::string WithoutTrailingSlash(const std::string& Path) {
  if (Path.size() <= 1) return Path;
  if (Path.back() == '\\' || Path.back() == '/') return Path.substr(0, Path.size() - 1);
  return Path;
}

std::string LastSlashPart(const std::string& Path) {
  const std::size_t p = Path.rfind('/');
  return p == std::string::npos ? Path : Path.substr(p + 1);
}

}  // namespace mivo
