#include "tests/support/HttpTestServer.h"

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
#include <csignal>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/Http.h"

namespace mivo::test {

namespace {

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// One client connection, plain or TLS.
class TConnection {
public:
  TConnection(int fd, SSL_CTX* ctx) : fd_(fd) {
    if (ctx) {
      ssl_ = SSL_new(ctx);
      SSL_set_fd(ssl_, fd_);
      ok_ = SSL_accept(ssl_) == 1;
    }
  }
  ~TConnection() {
    if (ssl_) {
      if (ok_) SSL_shutdown(ssl_);
      SSL_free(ssl_);
    }
  }
  bool Ok() const { return ok_; }
  bool Tls() const { return ssl_ != nullptr; }
  // Appends what arrives; false at the end of the stream.
  bool Read(std::string& buffer) {
    char chunk[16384];
    const long n = ssl_ ? SSL_read(ssl_, chunk, sizeof chunk) : ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
  void Send(const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
      const long n = ssl_ ? SSL_write(ssl_, data.data() + done, static_cast<int>(data.size() - done))
                          : ::send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

private:
  int fd_;
  SSL* ssl_ = nullptr;
  bool ok_ = true;
};


}  // namespace

std::string THttpTestRequest::Header(const std::string& name) const {
  const std::string want = Lower(name);
  for (const auto& [n, v] : Headers)
    if (Lower(n) == want) return v;
  return std::string();
}

HttpTestServer::HttpTestServer(bool tls) {
  std::signal(SIGPIPE, SIG_IGN);  // TLS writes to a client that went away
  if (tls) tls_ = MakeSelfSignedServerContext(certificatePem_);
  default_ = [](const THttpTestRequest&) {
    THttpTestReply r;
    r.Status = 404;
    r.Body = "not found";
    return r;
  };
  listen_ = ListenLoopback(port_, 16);
  thread_ = std::thread([this] { Run(); });
}

HttpTestServer::~HttpTestServer() {
  stop_ = true;
  ::shutdown(listen_, SHUT_RDWR);
  ::close(listen_);
  thread_.join();
  std::vector<std::thread> open;
  {
    std::lock_guard g(lock_);
    open.swap(connections_);
  }
  for (auto& t : open) t.join();
  if (tls_) SSL_CTX_free(static_cast<SSL_CTX*>(tls_));
}

void HttpTestServer::Handle(const std::string& path, THttpTestHandler handler) {
  std::lock_guard g(lock_);
  handlers_[path] = std::move(handler);
}

void HttpTestServer::SetDefault(THttpTestHandler handler) {
  std::lock_guard g(lock_);
  default_ = std::move(handler);
}

void HttpTestServer::Trust() const {
  static std::mutex lock;
  std::lock_guard g(lock);
  const std::filesystem::path bundle =
      std::filesystem::temp_directory_path() / ("mivo-test-trust-" + std::to_string(::getpid()) + ".pem");
  static bool fresh = true;
  std::ofstream(bundle, fresh ? std::ios::binary | std::ios::trunc : std::ios::binary | std::ios::app)
      << certificatePem_;
  fresh = false;
  platform::SetTrustedCertificates(bundle.string());
}

std::vector<THttpTestRequest> HttpTestServer::Requests() const {
  std::lock_guard g(lock_);
  return requests_;
}

std::size_t HttpTestServer::RequestCount() const {
  std::lock_guard g(lock_);
  return requests_.size();
}

bool HttpTestServer::Pause(int ms) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (stop_) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return !stop_;
}

void HttpTestServer::Run() {
  while (!stop_) {
    const int fd = ::accept(listen_, nullptr, nullptr);
    if (fd < 0) {
      if (stop_) return;
      continue;
    }
    timeval tv{30, 0};  // a stuck client cannot hold a connection thread forever
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::lock_guard g(lock_);
    connections_.emplace_back([this, fd] {
      Serve(fd);
      ::close(fd);
    });
  }
}

void HttpTestServer::Serve(int fd) {
  TConnection in(fd, static_cast<SSL_CTX*>(tls_));
  if (!in.Ok()) return;
  std::string data;
  std::size_t headEnd;
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos)
    if (!in.Read(data)) return;
  THttpTestRequest request;
  request.OverTls = in.Tls();
  {
    const std::string head = data.substr(0, headEnd);
    std::size_t p = head.find("\r\n");
    const std::string first = head.substr(0, p);
    const auto a = first.find(' ');
    const auto b = first.rfind(' ');
    if (a == std::string::npos || b == a) return;
    request.Method = first.substr(0, a);
    request.Target = first.substr(a + 1, b - a - 1);
    request.Version = first.substr(b + 1);
    request.Path = request.Target.substr(0, request.Target.find('?'));
    while (p != std::string::npos && p < head.size()) {
      const std::size_t next = head.find("\r\n", p + 2);
      const std::string line = head.substr(p + 2, next == std::string::npos ? std::string::npos : next - p - 2);
      const auto colon = line.find(':');
      if (colon != std::string::npos) request.Headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
      p = next;
    }
  }
  request.Body = data.substr(headEnd + 4);
  const std::string length = request.Header("Content-Length");
  const std::size_t want = length.empty() ? 0 : static_cast<std::size_t>(std::stoul(length));
  while (request.Body.size() < want)
    if (!in.Read(request.Body)) break;
  THttpTestHandler handler;
  {
    std::lock_guard g(lock_);
    requests_.push_back(request);
    auto it = handlers_.find(request.Path);
    handler = it != handlers_.end() ? it->second : default_;
  }
  const THttpTestReply reply = handler(request);
  if (reply.DelayMs > 0 && !Pause(reply.DelayMs)) return;
  if (reply.Drop) return;
  std::string head = "HTTP/1.1 " + std::to_string(reply.Status) + " " + Reason(reply.Status) + "\r\n";
  for (const auto& [n, v] : reply.Headers) head += n + ": " + v + "\r\n";
  head += "Content-Length: " + std::to_string(reply.Body.size()) + "\r\nConnection: close\r\n\r\n";
  in.Send(head);
  if (reply.BodyDelayMs > 0 && !Pause(reply.BodyDelayMs)) return;
  if (reply.CutBodyAt >= 0) {
    in.Send(reply.Body.substr(0, static_cast<std::size_t>(reply.CutBodyAt)));
    return;
  }
  in.Send(reply.Body);
}

}  // namespace mivo::test
