#pragma once
// A loopback HTTP server for tests: plain sockets on 127.0.0.1 and a port the
// system picks, optionally TLS with a self-signed certificate for 127.0.0.1
// made at start (clients trust it through CertificatePem). Each connection is
// served on its own thread; handlers are chosen by path (the request target
// without its query), with a default for the rest. A reply can be delayed,
// cut off after part of its body, or the connection dropped without one.
// Every request is recorded as it came, body bytes included.
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace mivo::test {

struct THttpTestRequest {
  std::string Method;
  std::string Target;   // as sent, query included
  std::string Path;     // the target up to its first "?"
  std::string Version;  // "HTTP/1.0" or "HTTP/1.1"
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  bool OverTls = false;
  std::string Header(const std::string& name) const;  // letter case ignored
};

struct THttpTestReply {
  int Status = 200;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  int DelayMs = 0;          // before anything is sent
  bool Drop = false;        // close the connection without a reply
  int CutBodyAt = -1;       // >= 0: send that many body bytes, then close
  int BodyDelayMs = 0;      // between the headers and the body
};

using THttpTestHandler = std::function<THttpTestReply(const THttpTestRequest&)>;

class HttpTestServer {
public:
  explicit HttpTestServer(bool tls = false);
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  void Handle(const std::string& path, THttpTestHandler handler);
  // For paths without a handler; the default answers 404.
  void SetDefault(THttpTestHandler handler);

  int Port() const { return port_; }
  // "127.0.0.1:port".
  std::string HostPort() const { return "127.0.0.1:" + std::to_string(port_); }
  std::vector<THttpTestRequest> Requests() const;
  std::size_t RequestCount() const;
  const std::string& CertificatePem() const { return certificatePem_; }
  // Adds the certificate to the process's bundle of trusted test
  // certificates and makes the bundle the trusted-certificates setting of
  // every HTTP client of the process (never the checks turned off).
  void Trust() const;

private:
  void Run();
  void Serve(int fd);
  bool Pause(int ms) const;  // false when the server stops meanwhile

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex lock_;
  std::map<std::string, THttpTestHandler> handlers_;
  THttpTestHandler default_;
  std::vector<THttpTestRequest> requests_;
  std::vector<std::thread> connections_;
  void* tls_ = nullptr;  // SSL_CTX
  std::string certificatePem_;
  std::thread thread_;
};

}  // namespace mivo::test
