#include "tests/support/FtpTestServer.h"

#include "tests/support/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <stdexcept>

namespace mivo::test {

namespace {
void SendAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const long n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Waits for the client on a passive listener; -1 after 10 s.
int AcceptWithin(int listener) {
  pollfd p{listener, POLLIN, 0};
  if (::poll(&p, 1, 10000) <= 0) return -1;
  return ::accept(listener, nullptr, nullptr);
}

int ConnectTo(const std::string& host, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

FtpTestServer::FtpTestServer() {
  std::signal(SIGPIPE, SIG_IGN);
  listen_ = ListenLoopback(port_, 4);
  thread_ = std::thread([this] { Run(); });
}

FtpTestServer::~FtpTestServer() {
  stop_ = true;
  ::shutdown(listen_, SHUT_RDWR);
  ::close(listen_);
  thread_.join();
  std::vector<std::thread> open;
  {
    std::lock_guard g(lock_);
    // A client that still holds its control connection is cut off.
    for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
    open.swap(sessions_);
  }
  for (auto& t : open) t.join();
}

void FtpTestServer::AddFile(const std::string& Path, const std::string& Content) {
  std::lock_guard g(lock_);
  files_[Path] = Content;
  for (std::size_t p = Path.find('/', 1); p != std::string::npos; p = Path.find('/', p + 1))
    folders_.insert(Path.substr(0, p));
}

void FtpTestServer::SetLogin(const std::string& User, const std::string& Password) {
  std::lock_guard g(lock_);
  user_ = User;
  password_ = Password;
}

void FtpTestServer::SetAnonymousPassword(const std::string& Password) {
  std::lock_guard g(lock_);
  anonymousPassword_ = Password;
}

void FtpTestServer::SetChunking(std::size_t Bytes, int PauseMs) {
  std::lock_guard g(lock_);
  chunk_ = Bytes;
  pauseMs_ = PauseMs;
}

std::vector<std::string> FtpTestServer::Commands() const {
  std::lock_guard g(lock_);
  return commands_;
}

void FtpTestServer::ClearCommands() {
  std::lock_guard g(lock_);
  commands_.clear();
}

std::vector<std::string> FtpTestServer::CommandsOf(const std::string& Verb) const {
  std::vector<std::string> out;
  for (const std::string& c : Commands())
    if (Upper(c.substr(0, c.find(' '))) == Verb) out.push_back(c);
  return out;
}

void FtpTestServer::Run() {
  while (!stop_) {
    const int fd = ::accept(listen_, nullptr, nullptr);
    if (fd < 0) {
      if (stop_) return;
      continue;
    }
    timeval tv{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::lock_guard g(lock_);
    open_.insert(fd);
    sessions_.emplace_back([this, fd] {
      Serve(fd);
      {
        std::lock_guard g2(lock_);
        open_.erase(fd);
      }
      ::close(fd);
    });
  }
}

std::string FtpTestServer::Resolve(const std::string& Cwd, const std::string& Arg) const {
  std::string path = Arg.empty() ? Cwd : (Arg[0] == '/' ? Arg : (Cwd == "/" ? "/" : Cwd + "/") + Arg);
  // "." and ".." parts, and doubled or trailing slashes.
  std::vector<std::string> parts;
  std::size_t start = 1;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

bool FtpTestServer::IsFolder(const std::string& Path) const {
  std::lock_guard g(lock_);
  return folders_.count(Path) > 0;
}

void FtpTestServer::Serve(int fd) {
  SendAll(fd, "220 Loopback FTP ready\r\n");
  std::string buffer, user, cwd = "/";
  bool loggedIn = false;
  int passive = -1;              // listener of a passive data connection
  std::string activeHost;        // client's address of an active one
  int activePort = 0;
  std::int64_t restart = 0;
  auto openData = [&]() -> int {
    int data = -1;
    if (passive >= 0) {
      data = AcceptWithin(passive);
      ::close(passive);
      passive = -1;
    } else if (activePort > 0) {
      data = ConnectTo(activeHost, activePort);
      activePort = 0;
    }
    return data;
  };
  auto sendData = [&](int data, const std::string& bytes) {
    std::size_t chunk, pause;
    {
      std::lock_guard g(lock_);
      chunk = chunk_;
      pause = static_cast<std::size_t>(pauseMs_);
    }
    if (chunk == 0) chunk = bytes.size() ? bytes.size() : 1;
    for (std::size_t off = 0; off < bytes.size() && !stop_; off += chunk) {
      SendAll(data, bytes.substr(off, chunk));
      if (pause && off + chunk < bytes.size()) std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
  };
  for (;;) {
    std::size_t eol;
    while ((eol = buffer.find("\r\n")) == std::string::npos) {
      char chunk[4096];
      const long n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0 || stop_) {
        if (passive >= 0) ::close(passive);
        return;
      }
      buffer.append(chunk, static_cast<std::size_t>(n));
    }
    const std::string line = buffer.substr(0, eol);
    buffer.erase(0, eol + 2);
    const std::size_t space = line.find(' ');
    const std::string verb = Upper(line.substr(0, space));
    const std::string arg = space == std::string::npos ? std::string() : line.substr(space + 1);
    {
      std::lock_guard g(lock_);
      commands_.push_back(verb == "PASS" ? "PASS *****" : line);
    }
    auto reply = [&](const std::string& text) { SendAll(fd, text + "\r\n"); };
    if (verb == "USER") {
      user = arg;
      loggedIn = false;
      std::lock_guard g(lock_);
      if (user == "anonymous" || (!user_.empty() && user == user_))
        reply("331 Password required for " + user);
      else
        reply("530 User " + user + " unknown");
    } else if (verb == "PASS") {
      bool ok;
      {
        std::lock_guard g(lock_);
        ok = user == "anonymous" ? anonymousPassword_.empty() || arg == anonymousPassword_
                                 : !user_.empty() && user == user_ && arg == password_;
      }
      if (ok) {
        loggedIn = true;
        ++logins_;
        reply("230 Welcome to the loopback server");
      } else {
        reply("530 Login incorrect");
      }
    } else if (verb == "QUIT") {
      reply("221 Goodbye");
      if (passive >= 0) ::close(passive);
      return;
    } else if (!loggedIn) {
      reply("530 Please login with USER and PASS");
    } else if (verb == "PWD") {
      reply("257 \"" + cwd + "\" is the current directory");
    } else if (verb == "CWD") {
      const std::string target = Resolve(cwd, arg);
      if (IsFolder(target)) {
        cwd = target;
        reply("250 Directory changed to " + cwd);
      } else {
        reply("550 " + arg + ": No such directory");
      }
    } else if (verb == "CDUP") {
      cwd = Resolve(cwd, "..");
      reply("250 Directory changed to " + cwd);
    } else if (verb == "TYPE") {
      reply("200 Type set to " + arg);
    } else if (verb == "SYST") {
      reply("215 UNIX Type: L8");
    } else if (verb == "FEAT") {
      reply("211-Features:\r\n SIZE\r\n EPSV\r\n REST STREAM\r\n211 End");
    } else if (verb == "NOOP") {
      reply("200 OK");
    } else if (verb == "PASV" || verb == "EPSV") {
      if (passive >= 0) ::close(passive);
      int port = 0;
      passive = ListenLoopback(port);
      if (verb == "PASV")
        reply("227 Entering Passive Mode (127,0,0,1," + std::to_string(port / 256) + "," + std::to_string(port % 256) +
              ")");
      else
        reply("229 Entering Extended Passive Mode (|||" + std::to_string(port) + "|)");
    } else if (verb == "PORT") {
      int h1, h2, h3, h4, p1, p2;
      if (std::sscanf(arg.c_str(), "%d,%d,%d,%d,%d,%d", &h1, &h2, &h3, &h4, &p1, &p2) == 6) {
        activeHost = std::to_string(h1) + "." + std::to_string(h2) + "." + std::to_string(h3) + "." + std::to_string(h4);
        activePort = p1 * 256 + p2;
        reply("200 PORT command successful");
      } else {
        reply("501 Bad PORT");
      }
    } else if (verb == "EPRT") {
      // |1|127.0.0.1|port|
      const char d = arg.empty() ? '|' : arg[0];
      std::vector<std::string> f;
      std::size_t s = 1;
      for (std::size_t e; (e = arg.find(d, s)) != std::string::npos; s = e + 1) f.push_back(arg.substr(s, e - s));
      if (f.size() >= 3 && f[0] == "1") {
        activeHost = f[1];
        activePort = std::atoi(f[2].c_str());
        reply("200 EPRT command successful");
      } else {
        reply("522 Only IPv4");
      }
    } else if (verb == "REST") {
      restart = std::atoll(arg.c_str());
      reply("350 Restarting at " + arg);
    } else if (verb == "SIZE" || verb == "MDTM") {
      const std::string path = Resolve(cwd, arg);
      std::lock_guard g(lock_);
      auto it = files_.find(path);
      if (it == files_.end())
        reply("550 " + arg + ": No such file");
      else if (verb == "SIZE")
        reply("213 " + std::to_string(it->second.size()));
      else
        reply("213 20091231235959");
    } else if (verb == "RETR") {
      const std::string path = Resolve(cwd, arg);
      std::string content;
      bool found;
      {
        std::lock_guard g(lock_);
        auto it = files_.find(path);
        found = it != files_.end();
        if (found) content = it->second;
      }
      if (!found) {
        if (passive >= 0) ::close(passive), passive = -1;
        activePort = 0;
        reply("550 " + arg + ": No such file");
        continue;
      }
      if (restart > 0) content = restart < static_cast<std::int64_t>(content.size()) ? content.substr(restart) : "";
      restart = 0;
      reply("150 Opening BINARY mode data connection for " + arg + " (" + std::to_string(content.size()) +
            " bytes)");
      const int data = openData();
      if (data < 0) {
        reply("425 Can't open data connection");
        continue;
      }
      sendData(data, content);
      ::close(data);
      reply("226 Transfer complete");
    } else if (verb == "LIST" || verb == "NLST") {
      std::string folder = cwd;
      std::string a = arg;
      if (!a.empty() && a[0] == '-') a = a.find(' ') == std::string::npos ? "" : a.substr(a.find(' ') + 1);
      if (!a.empty()) folder = Resolve(cwd, a);
      if (!IsFolder(folder)) {
        if (passive >= 0) ::close(passive), passive = -1;
        activePort = 0;
        reply("550 " + arg + ": No such directory");
        continue;
      }
      std::string listing;
      {
        std::lock_guard g(lock_);
        const std::string prefix = folder == "/" ? "/" : folder + "/";
        std::set<std::string> subfolders;
        for (const std::string& f : folders_)
          if (f.size() > prefix.size() && f.compare(0, prefix.size(), prefix) == 0 &&
              f.find('/', prefix.size()) == std::string::npos)
            subfolders.insert(f.substr(prefix.size()));
        for (const std::string& s : subfolders)
          listing += verb == "NLST" ? s + "\r\n" : "drwxr-xr-x 1 ftp ftp 0 Dec 31 2009 " + s + "\r\n";
        for (const auto& [p, content] : files_)
          if (p.compare(0, prefix.size(), prefix) == 0 && p.find('/', prefix.size()) == std::string::npos) {
            const std::string name = p.substr(prefix.size());
            listing += verb == "NLST" ? name + "\r\n"
                                      : "-rw-r--r-- 1 ftp ftp " + std::to_string(content.size()) +
                                            " Dec 31 2009 " + name + "\r\n";
          }
      }
      reply("150 Here comes the directory listing");
      const int data = openData();
      if (data < 0) {
        reply("425 Can't open data connection");
        continue;
      }
      SendAll(data, listing);
      ::close(data);
      reply("226 Directory send OK");
    } else {
      reply("502 Command not implemented");
    }
  }
}

}  // namespace mivo::test
