#pragma once
// A loopback FTP server for tests: plain sockets on 127.0.0.1 and ports the
// system picks. It logs in anonymously (any password) or the one user it is
// given, serves files from an in-memory tree (folders follow from the file
// paths) with CWD, PWD, TYPE, SIZE, RETR (with REST), LIST and NLST, answers
// 550 for what is missing, and opens data connections in passive (PASV,
// EPSV) or active (PORT, EPRT) mode. Every command is recorded as it came,
// a password as "PASS *****".
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace mivo::test {

class FtpTestServer {
public:
  FtpTestServer();
  ~FtpTestServer();
  FtpTestServer(const FtpTestServer&) = delete;
  FtpTestServer& operator=(const FtpTestServer&) = delete;

  // An absolute path ("/data/a.zip"); its folders exist from then on.
  void AddFile(const std::string& Path, const std::string& Content);
  // A user other than "anonymous" must give this password.
  void SetLogin(const std::string& User, const std::string& Password);
  // Anonymous logins need this password too when set.
  void SetAnonymousPassword(const std::string& Password);
  // Sent in pieces with a pause between them (for progress and cancel).
  void SetChunking(std::size_t Bytes, int PauseMs);

  int Port() const { return port_; }
  std::vector<std::string> Commands() const;
  void ClearCommands();
  // The commands of one verb, as sent.
  std::vector<std::string> CommandsOf(const std::string& Verb) const;
  int Logins() const { return logins_; }

private:
  void Run();
  void Serve(int fd);
  std::string Resolve(const std::string& Cwd, const std::string& Arg) const;
  bool IsFolder(const std::string& Path) const;

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> logins_{0};
  mutable std::mutex lock_;
  std::map<std::string, std::string> files_;
  std::set<std::string> folders_{"/"};
  std::string user_, password_, anonymousPassword_;
  std::size_t chunk_ = 0;
  int pauseMs_ = 0;
  std::vector<std::string> commands_;
  std::vector<std::thread> sessions_;
  std::set<int> open_;
  std::thread thread_;
};

}  // namespace mivo::test
