#pragma once
// A loopback HTTP proxy for https requests: it answers "CONNECT host:port"
// by opening a tunnel to that port on 127.0.0.1 (another host is refused
// with 403), then passes bytes both ways untouched, so the client checks the
// certificate of the server behind it. Every CONNECT target is recorded as
// it came.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/LoopbackListener.h"

namespace mivo::test {

class ConnectProxyTestServer {
public:
  ConnectProxyTestServer() : listen_(ListenLoopback(port_)) {
    thread_ = std::thread([this] { Run(); });
  }
  ~ConnectProxyTestServer() {
    stop_ = true;
    ::shutdown(listen_, SHUT_RDWR);
    thread_.join();
    for (std::thread& t : connections_) t.join();
    ::close(listen_);
  }
  ConnectProxyTestServer(const ConnectProxyTestServer&) = delete;
  ConnectProxyTestServer& operator=(const ConnectProxyTestServer&) = delete;

  int Port() const { return port_; }
  // The "host:port" of every CONNECT, in order.
  std::vector<std::string> Targets() const {
    std::lock_guard g(lock_);
    return targets_;
  }
  // Every first line that was no CONNECT (a plain request through the proxy).
  std::vector<std::string> OtherRequests() const {
    std::lock_guard g(lock_);
    return others_;
  }

private:
  void Run() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const int fd = ::accept(listen_, nullptr, nullptr);
      if (fd < 0) continue;
      std::lock_guard g(lock_);
      connections_.emplace_back([this, fd] { Serve(fd); });
    }
  }

  static void SendAll(int fd, const std::string& text) {
    for (std::size_t sent = 0; sent < text.size();) {
      const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

  void Serve(int client) {
    std::string head;
    char buf[16384];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384 && !stop_) {
      pollfd p{client, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = ::recv(client, buf, sizeof buf, 0);
      if (n <= 0) break;
      head.append(buf, static_cast<std::size_t>(n));
    }
    const std::string line = head.substr(0, head.find("\r\n"));
    const std::size_t sp = line.find(' '), sp2 = line.find(' ', sp + 1);
    if (line.rfind("CONNECT ", 0) != 0 || sp2 == std::string::npos) {
      {
        std::lock_guard g(lock_);
        others_.push_back(line);
      }
      SendAll(client, "HTTP/1.1 405 Only CONNECT\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      ::close(client);
      return;
    }
    const std::string target = line.substr(sp + 1, sp2 - sp - 1);
    {
      std::lock_guard g(lock_);
      targets_.push_back(target);
    }
    const std::size_t colon = target.rfind(':');
    const int port = colon == std::string::npos ? 0 : std::atoi(target.c_str() + colon + 1);
    int server = -1;
    if (target.substr(0, colon) == "127.0.0.1" && port > 0) {
      server = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      addr.sin_port = htons(static_cast<std::uint16_t>(port));
      if (::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(server);
        server = -1;
      }
    }
    if (server < 0) {
      SendAll(client, "HTTP/1.1 403 Not a loopback server\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      ::close(client);
      return;
    }
    SendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n");
    // Bytes the client sent after its head belong to the tunnel.
    SendAll(server, head.substr(head.find("\r\n\r\n") + 4));
    bool open = true;
    while (open && !stop_) {
      pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      if (::poll(p, 2, 100) <= 0) continue;
      for (int i = 0; i < 2 && open; ++i) {
        if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = ::recv(p[i].fd, buf, sizeof buf, 0);
        if (n <= 0) open = false;
        else SendAll(i == 0 ? server : client, std::string(buf, static_cast<std::size_t>(n)));
      }
    }
    ::close(server);
    ::close(client);
  }

  int port_ = 0;
  int listen_ = -1;
  std::atomic<bool> stop_{false};
  mutable std::mutex lock_;
  std::vector<std::string> targets_, others_;
  std::vector<std::thread> connections_;
  std::thread thread_;
};

}  // namespace mivo::test
