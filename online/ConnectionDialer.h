#pragma once
// The setup wizards' connection to the maker's servers, without a window:
// dials the configured dial-up entry when needed, chooses a server, prepares
// the FTP and HTTP clients with the configured proxy and fetches files and
// pages relative to the chosen server. No operation raises: every failure
// answers false.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "online/RASManager.h"
#include "online/SimpleFTP.h"
#include "platform/Http.h"

namespace mivo {

// Whether a server answers: the ping of the server choice. The program never
// pings (NoServerPing is always set); the default probe opens a TCP
// connection to port 80 of the address.
class IServerProbe {
public:
  virtual ~IServerProbe() = default;
  // True when the server answered; Status gets the reply's status text
  // ("Echo Success", "Unknown Error", "Time Out", "Destination Unreachable",
  // "TTL Exceeded").
  virtual bool Ping(const std::string& Address, std::string& Status) = 0;
  // The pause before the second ping of a server.
  virtual std::chrono::milliseconds RetryPause(std::chrono::milliseconds Default) { return Default; }
};
std::shared_ptr<IServerProbe> SetServerProbe(std::shared_ptr<IServerProbe> Probe);
std::shared_ptr<IServerProbe> ServerProbe();

// The host of a server address without a port ("host:port" or "host").
std::string HostPart(const std::string& Address);

class TConnectionDialer {
public:
  TConnectionDialer();
  virtual ~TConnectionDialer();
  TConnectionDialer(const TConnectionDialer&) = delete;
  TConnectionDialer& operator=(const TConnectionDialer&) = delete;

  bool ModemConnection = false, LANConnection = true, AutoDisconnect = false;
  std::string DUNEntry;
  bool UseProxy = false, ProxyAdvanced = false;
  std::string ProxyAddress, ProxyUsername, ProxyPassword;
  std::int32_t ProxyPort = 0;
  std::string ProxyFTPAddress, ProxyHTTPAddress;
  std::int32_t ProxyFTPPort = 0, ProxyHTTPPort = 0;
  bool Passive = false, NoServerPing = true;

  virtual bool FindServer(std::string& Address);
  // With Active the fields are copied from the settings object.
  virtual void LoadSettings(bool Active);
  virtual bool Connect(bool WithFTP);
  virtual bool Disconnect();
  virtual bool GetFile(const std::string& RemoteName, const std::string& LocalName);
  // GET "http://" + host + "/" + Path; false on any failure or an error status.
  virtual bool HttpGet(const std::string& Path, std::string& Reply);

  bool Active() const { return active_; }
  bool Dialled() const { return dialled_; }
  bool FTPConnected() const { return ftpConnected_; }
  TSimpleFTP& FTP() { return ftp_; }
  platform::THttpClient& HTTP() { return http_; }
  TRASManager& RAS() { return ras_; }
  const std::string& Host() const { return host_; }

private:
  bool DialWhenNeeded();
  TSimpleFTP ftp_;
  platform::THttpClient http_;
  TRASManager ras_;
  std::string host_;
  bool active_ = false, dialled_ = false, ftpConnected_ = false;
};

}  // namespace mivo
