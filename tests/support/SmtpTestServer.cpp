#include "tests/support/SmtpTestServer.h"

#include "tests/support/LoopbackListener.h"
#include "tests/support/SelfSignedTls.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>

namespace mivo::test {

namespace {

std::string Decode64(const std::string& in) {
  auto val = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  int bits = 0, acc = 0;
  for (char c : in) {
    const int v = val(c);
    if (v < 0) continue;
    acc = (acc << 6) | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string AddressIn(const std::string& line) {
  const auto a = line.find('<');
  const auto b = line.find('>', a == std::string::npos ? 0 : a);
  if (a == std::string::npos || b == std::string::npos) return std::string();
  return line.substr(a + 1, b - a - 1);
}

// One client connection, plain or, after STARTTLS, through TLS.
class TConnection {
public:
  explicit TConnection(int fd) : fd_(fd) {}
  ~TConnection() {
    if (ssl_) {
      SSL_shutdown(ssl_);
      SSL_free(ssl_);
    }
  }
  bool Tls() const { return ssl_ != nullptr; }
  bool StartTls(SSL_CTX* ctx) {
    buffer_.clear();  // nothing sent before the handshake counts
    ssl_ = SSL_new(ctx);
    SSL_set_fd(ssl_, fd_);
    return SSL_accept(ssl_) == 1;
  }
  bool Line(std::string& line) {
    for (;;) {
      const auto p = buffer_.find("\r\n");
      if (p != std::string::npos) {
        line = buffer_.substr(0, p);
        buffer_.erase(0, p + 2);
        return true;
      }
      char chunk[4096];
      const long n = ssl_ ? SSL_read(ssl_, chunk, sizeof chunk) : ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }
  void Send(const std::string& text) {
    const std::string line = text + "\r\n";
    if (ssl_)
      SSL_write(ssl_, line.data(), static_cast<int>(line.size()));
    else
      ::send(fd_, line.data(), line.size(), MSG_NOSIGNAL);
  }

private:
  int fd_;
  SSL* ssl_ = nullptr;
  std::string buffer_;
};

}  // namespace

SmtpTestServer::SmtpTestServer(bool offerStartTls) : offerStartTls_(offerStartTls) {
  if (offerStartTls_) MakeTlsContext();
  listen_ = ListenLoopback(port_, 4);
  thread_ = std::thread([this] { Run(); });
}

SmtpTestServer::~SmtpTestServer() {
  stop_ = true;
  ::shutdown(listen_, SHUT_RDWR);
  ::close(listen_);
  thread_.join();
  if (tls_) SSL_CTX_free(static_cast<SSL_CTX*>(tls_));
}

void SmtpTestServer::MakeTlsContext() { tls_ = MakeSelfSignedServerContext(certificatePem_); }

std::vector<TSmtpReceived> SmtpTestServer::Messages() const {
  std::lock_guard g(lock_);
  return messages_;
}

std::vector<std::string> SmtpTestServer::Commands() const {
  std::lock_guard g(lock_);
  return commands_;
}

std::vector<std::string> SmtpTestServer::Logins() const {
  std::lock_guard g(lock_);
  return logins_;
}

std::vector<bool> SmtpTestServer::LoginsOverTls() const {
  std::lock_guard g(lock_);
  return loginsOverTls_;
}

void SmtpTestServer::Run() {
  while (!stop_) {
    const int fd = ::accept(listen_, nullptr, nullptr);
    if (fd < 0) {
      if (stop_) return;
      continue;
    }
    timeval tv{30, 0};  // a stuck client cannot hold the server forever
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    Serve(fd);
    ::close(fd);
  }
}

void SmtpTestServer::Serve(int fd) {
  TConnection in(fd);
  in.Send("220 localhost ESMTP test server");
  TSmtpReceived current;
  std::string line;
  auto record = [&](const std::string& l) {
    std::lock_guard g(lock_);
    commands_.push_back(l);
  };
  auto login = [&](const std::string& user, const std::string& password) {
    std::lock_guard g(lock_);
    logins_.push_back(user + ":" + password);
    loginsOverTls_.push_back(in.Tls());
  };
  while (in.Line(line)) {
    record(line);
    const std::string cmd = Upper(line.substr(0, line.find(' ')));
    if (cmd == "EHLO") {
      in.Send("250-localhost");
      if (offerStartTls_ && !in.Tls()) in.Send("250-STARTTLS");
      in.Send("250-AUTH PLAIN LOGIN");
      in.Send("250 8BITMIME");
    } else if (cmd == "HELO") {
      in.Send("250 localhost");
    } else if (cmd == "STARTTLS" && offerStartTls_ && !in.Tls()) {
      in.Send("220 2.0.0 Ready to start TLS");
      if (!in.StartTls(static_cast<SSL_CTX*>(tls_))) return;
    } else if (cmd == "AUTH") {
      const std::string rest = line.size() > 5 ? line.substr(5) : std::string();
      const std::string mech = Upper(rest.substr(0, rest.find(' ')));
      if (mech == "PLAIN") {
        std::string b64 = rest.find(' ') != std::string::npos ? rest.substr(rest.find(' ') + 1) : std::string();
        if (b64.empty()) {
          in.Send("334 ");
          if (!in.Line(b64)) return;
        }
        const std::string d = Decode64(b64);  // authzid \0 user \0 password
        const auto a = d.find('\0');
        const auto b = a == std::string::npos ? a : d.find('\0', a + 1);
        if (b == std::string::npos) {
          in.Send("501 Malformed");
          continue;
        }
        login(d.substr(a + 1, b - a - 1), d.substr(b + 1));
        in.Send("235 2.7.0 Authentication successful");
      } else if (mech == "LOGIN") {
        std::string user, password;
        if (rest.find(' ') != std::string::npos) {
          user = rest.substr(rest.find(' ') + 1);
        } else {
          in.Send("334 VXNlcm5hbWU6");
          if (!in.Line(user)) return;
        }
        in.Send("334 UGFzc3dvcmQ6");
        if (!in.Line(password)) return;
        login(Decode64(user), Decode64(password));
        in.Send("235 2.7.0 Authentication successful");
      } else {
        in.Send("504 Unrecognized authentication type");
      }
    } else if (cmd == "MAIL") {
      current = TSmtpReceived();
      current.From = AddressIn(line);
      in.Send("250 OK");
    } else if (cmd == "RCPT") {
      current.To.push_back(AddressIn(line));
      in.Send("250 OK");
    } else if (cmd == "DATA") {
      in.Send("354 End data with <CR><LF>.<CR><LF>");
      std::string data, l;
      while (in.Line(l) && l != ".") {
        if (!l.empty() && l[0] == '.') l.erase(0, 1);
        data += l + "\r\n";
      }
      current.Data = data;
      current.OverTls = in.Tls();
      {
        std::lock_guard g(lock_);
        messages_.push_back(current);
      }
      in.Send("250 OK queued");
    } else if (cmd == "RSET" || cmd == "NOOP") {
      in.Send("250 OK");
    } else if (cmd == "QUIT") {
      in.Send("221 Bye");
      return;
    } else {
      in.Send("502 Command not implemented");
    }
  }
}

}  // namespace mivo::test
