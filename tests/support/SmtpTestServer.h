#pragma once
// A loopback SMTP server for tests: plain sockets on 127.0.0.1, a port the
// system picks, one connection at a time on its own thread. It offers AUTH
// PLAIN and LOGIN but no STARTTLS, and records every command line, the
// logins and each message it accepts (dot-stuffing undone).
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
};

class SmtpTestServer {
public:
  SmtpTestServer();
  ~SmtpTestServer();
  SmtpTestServer(const SmtpTestServer&) = delete;
  SmtpTestServer& operator=(const SmtpTestServer&) = delete;

  int Port() const { return port_; }
  std::vector<TSmtpReceived> Messages() const;
  std::vector<std::string> Commands() const;
  // "user\0password" pairs the clients authenticated with, as "user:password".
  std::vector<std::string> Logins() const;

private:
  void Run();
  void Serve(int fd);

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex lock_;
  std::vector<TSmtpReceived> messages_;
  std::vector<std::string> commands_;
  std::vector<std::string> logins_;
  std::thread thread_;
};

}  // namespace mivo::test
