#pragma once
// A loopback SMTP server for tests: plain sockets on 127.0.0.1, a port the
// system picks, one connection at a time on its own thread. It offers AUTH
// PLAIN and LOGIN, and STARTTLS only when asked to (with a self-signed
// certificate for 127.0.0.1 made at start, which clients can trust through
// CertificatePem). It records every command line, the logins and each
// message it accepts (dot-stuffing undone), and whether TLS carried them.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mivo::test {

struct TSmtpReceived {
  std::string From;               // MAIL FROM address
  std::vector<std::string> To;    // RCPT TO addresses
  std::string Data;               // the message as sent, CR LF line ends
  bool OverTls = false;
};

class SmtpTestServer {
public:
  explicit SmtpTestServer(bool offerStartTls = false);
  ~SmtpTestServer();
  SmtpTestServer(const SmtpTestServer&) = delete;
  SmtpTestServer& operator=(const SmtpTestServer&) = delete;

  int Port() const { return port_; }
  std::vector<TSmtpReceived> Messages() const;
  std::vector<std::string> Commands() const;
  // "user\0password" pairs the clients authenticated with, as "user:password".
  std::vector<std::string> Logins() const;
  // Per login: whether it came after STARTTLS.
  std::vector<bool> LoginsOverTls() const;
  // The server's certificate (PEM), when it offers STARTTLS.
  const std::string& CertificatePem() const { return certificatePem_; }

private:
  void Run();
  void Serve(int fd);
  void MakeTlsContext();

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex lock_;
  std::vector<TSmtpReceived> messages_;
  std::vector<std::string> commands_;
  std::vector<std::string> logins_;
  std::vector<bool> loginsOverTls_;
  bool offerStartTls_ = false;
  void* tls_ = nullptr;  // SSL_CTX
  std::string certificatePem_;
  std::thread thread_;
};

}  // namespace mivo::test
