#include "online/ConnectionDialer.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>

#include "base/Formatting.h"
#include "database/MainDatabaseUnit.h"
#include "online/EventPump.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {
// A TCP connection to port 80 (or the address's own port) within 5 s.
class TTcpProbe : public IServerProbe {
public:
  bool Ping(const std::string& Address, std::string& Status) override {
    std::string host = Address, port = "80";
    const std::size_t colon = Address.rfind(':');
    if (colon != std::string::npos && Address.find(':') == colon) {
      host = Address.substr(0, colon);
      port = Address.substr(colon + 1);
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
      Status = "Unknown Error";
      return false;
    }
    bool ok = false;
    Status = "Destination Unreachable";
    const int fd = ::socket(found->ai_family, SOCK_STREAM, 0);
    if (fd >= 0) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      int rc = ::connect(fd, found->ai_addr, found->ai_addrlen);
      if (rc != 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        rc = ::poll(&p, 1, 5000);
        if (rc == 0) {
          Status = "Time Out";
        } else if (rc > 0) {
          int error = 0;
          socklen_t len = sizeof error;
          ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
          ok = error == 0;
        }
      } else {
        ok = rc == 0;
      }
      ::close(fd);
    }
    ::freeaddrinfo(found);
    if (ok) Status = "Echo Success";
    return ok;
  }
};

std::shared_ptr<IServerProbe>& Probe() {
  static std::shared_ptr<IServerProbe> probe = std::make_shared<TTcpProbe>();
  return probe;
}
}  // namespace

std::shared_ptr<IServerProbe> SetServerProbe(std::shared_ptr<IServerProbe> NewProbe) {
  std::shared_ptr<IServerProbe> previous = Probe();
  Probe() = NewProbe ? std::move(NewProbe) : std::make_shared<TTcpProbe>();
  return previous;
}

std::shared_ptr<IServerProbe> ServerProbe() { return Probe(); }

std::string HostPart(const std::string& Address) {
  const std::size_t colon = Address.find(':');
  return colon == std::string::npos || Address.rfind(':') != colon ? Address : Address.substr(0, colon);
}

TConnectionDialer::TConnectionDialer() {
  ftp_.Port = 21;
  ftp_.UserName = "anonymous";
  ftp_.TransferType = ttBinary;
}

TConnectionDialer::~TConnectionDialer() = default;

void TConnectionDialer::LoadSettings(bool Active) {
  active_ = Active;
  if (!Active) return;
  TMIVOKelvarnSettings* s = KelvarnSettings();
  ModemConnection = s->GetModemConnection();
  LANConnection = s->GetLANConnection();
  AutoDisconnect = s->GetAutoDisconnect();
  DUNEntry = s->GetDUNEntry();
  UseProxy = s->GetUseProxy();
  ProxyAdvanced = s->GetProxyAdvanced();
  ProxyAddress = s->GetProxyAddress();
  ProxyUsername = s->GetProxyUsername();
  ProxyPassword = s->GetProxyPassword();
  ProxyPort = s->GetProxyPort();
  ProxyFTPAddress = s->GetProxyFTPAddress();
  ProxyHTTPAddress = s->GetProxyHTTPAddress();
  ProxyFTPPort = s->GetProxyFTPPort();
  ProxyHTTPPort = s->GetProxyHTTPPort();
  Passive = s->GetPassive();
  NoServerPing = s->GetNoServerPing();
  ftp_.Password = s->GetFTPPassword();
}

bool TConnectionDialer::DialWhenNeeded() {
  if (!ModemConnection || !ras_.Available()) return true;
  if (!ras_.GetConnections().empty()) return true;
  int failed = 0;
  ras_.OnError = [&failed](int error) { failed = error ? error : -1; };
  ras_.SetEntry(DUNEntry);
  TEventPump::ProcessEvents();
  ras_.Connect();
  TEventPump::ProcessEvents();
  ras_.OnError = nullptr;
  if (failed || !ras_.IsConnected()) return false;
  dialled_ = true;
  return true;
}

bool TConnectionDialer::FindServer(std::string& Address) {
  Address.clear();
  TServerList servers;
  try {
    if (!MainDatabase || !MainDatabase->LoadServers(servers)) return false;
  } catch (const std::exception&) {
    return false;
  }
  std::shared_ptr<IServerProbe> probe = ServerProbe();
  for (int i = 0; i < servers.Count(); ++i) {
    const std::string address = servers.GetServer(i)->Address;
    if (UseProxy || NoServerPing) {
      Address = address;
      return true;
    }
    TEventPump::ProcessEvents();
    std::string status;
    if (probe->Ping(address, status)) {
      Address = address;
      return true;
    }
    TEventPump::Wait(probe->RetryPause(std::chrono::milliseconds(3000)));
    if (probe->Ping(address, status)) {
      Address = address;
      return true;
    }
  }
  return false;
}

bool TConnectionDialer::Connect(bool WithFTP) {
  dialled_ = false;
  if (!DialWhenNeeded()) return false;
  try {
    std::string address;
    if (!FindServer(address)) return false;
    host_ = address;
    ftp_.HostName = HostPart(address);
    ftp_.Passive = Passive;
    platform::THttpSettings http = http_.Settings;
    http.ProxyAddress.clear();
    http.ProxyPort = 0;
    http.ProxyUser.clear();
    http.ProxyPassword.clear();
    ftp_.ProxyName.clear();
    ftp_.ResolveNames = rnLocal;
    if (UseProxy) {
      // A proxy user name of blanks sends no credentials.
      const bool credentials = !Trim(ProxyUsername).empty();
      ftp_.ResolveNames = rnProxy;
      ftp_.ProxyName = "ftp=" + (ProxyAdvanced ? ProxyFTPAddress : ProxyAddress) + ":" +
                       std::to_string(ProxyAdvanced ? ProxyFTPPort : ProxyPort);
      http.ProxyAddress = ProxyAdvanced ? ProxyHTTPAddress : ProxyAddress;
      http.ProxyPort = ProxyAdvanced ? ProxyHTTPPort : ProxyPort;
      if (credentials) {
        http.ProxyUser = ProxyUsername;
        http.ProxyPassword = ProxyPassword;
      }
    }
    http_.Settings = http;
    if (WithFTP && !ftp_.Connected()) {
      ftp_.SilentExceptions = true;
      if (ftp_.Connect()) ftpConnected_ = true;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TConnectionDialer::Disconnect() {
  if (ftpConnected_) {
    ftpConnected_ = false;
    if (!ftp_.Disconnect()) return false;
  }
  if (dialled_ && AutoDisconnect) {
    dialled_ = false;
    try {
      if (ras_.IsConnected()) ras_.HangUp();
    } catch (const std::exception&) {
      return false;
    }
  }
  return true;
}

bool TConnectionDialer::GetFile(const std::string& RemoteName, const std::string& LocalName) {
  if (!ftpConnected_) return false;
  try {
    ftp_.SilentExceptions = true;
    return ftp_.ResumeFileTo(RemoteName, LocalName);
  } catch (const std::exception&) {
    return false;
  }
}

bool TConnectionDialer::HttpGet(const std::string& Path, std::string& Reply) {
  Reply.clear();
  if (host_.empty()) return false;
  try {
    platform::THttpReply reply;
    const std::string url = "https://" + host_ + "/" + Path;  // the servers speak https only
    TEventPump::RunBeside([&] { reply = http_.Get(url); });
    if (reply.Status >= 400) return false;
    Reply = reply.Body;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace mivo
