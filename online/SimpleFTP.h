#pragma once
// An internet session with proxy, time-out and retry options that turns its
// progress into a small connection state, and the FTP client built on it:
// one connection, folder changes and single-file fetches with byte progress.
// The transfers run on libcurl; failures raise EWinInetError and
// ESimpleFTPError unless the component is silent, when the calls answer false.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Exception.h"

namespace mivo {

MIVO_DECLARE_EXCEPTION(EWinInetError, Exception);
MIVO_DECLARE_EXCEPTION(ESimpleFTPError, Exception);

enum TWinInetState { wsDisconnecting, wsNoConnection, wsConnecting, wsConnected, wsResolving, wsResolved };
// The state's text with the host name in place of %s.
std::string WinInetStateText(int State, const std::string& HostName);

enum TResolveNames { rnLocal, rnPreConfig, rnProxy };

// The internet error codes the failures are reported by.
enum : int {
  kInetTimeout = 12002,
  kInetInternal = 12004,
  kInetNameNotResolved = 12007,
  kInetBadUserName = 12013,
  kInetBadPassword = 12014,
  kInetCannotConnect = 12029,
};
// The error text of a code ("General Connection Error to %s" for any other).
std::string WinInetErrorText(int Code, const std::string& HostName, const std::string& UserName);

class TWinInetControl {
public:
  TWinInetControl();
  virtual ~TWinInetControl();
  TWinInetControl(const TWinInetControl&) = delete;
  TWinInetControl& operator=(const TWinInetControl&) = delete;

  std::string HostName, UserName, Password;
  std::int32_t Port = 0;
  // "ftp=" + address + ":" + port, or a bare address:port.
  std::string ProxyName;
  std::vector<std::string> ProxyBypassList;
  bool EnableCache = false;
  TResolveNames ResolveNames = rnLocal;
  bool SilentExceptions = true;

  std::function<void()> OnConnected, OnDisconnected;
  std::function<void(int State)> OnStateChange;

  // Opens the session; false (a session alone is no connection).
  virtual bool Connect();
  virtual bool Disconnect();
  // The server's last response, or "No error description available".
  std::string LastResponseText() const;
  int State() const { return state_; }
  bool HasSession() const { return session_ != nullptr; }

  std::int32_t ConnectTimeout() const { return connectTimeout_; }
  void SetConnectTimeout(std::int32_t Ms) { connectTimeout_ = Ms <= 0 ? 300000 : Ms; }
  std::int32_t ConnectRetries() const { return connectRetries_; }
  void SetConnectRetries(std::int32_t Count) { connectRetries_ = Count < 0 ? 0 : Count; }

protected:
  // Sets state 1; raises EWinInetError with the code's text unless silent.
  virtual void HandleError(int Code);
  void SetState(int State);
  void CloseSession();
  void* Session() const { return session_; }
  // The last response lines the server sent and the last command sent.
  std::string lastResponse_;
  std::string lastCommand_;
  bool destroying_ = false;

private:
  void* session_ = nullptr;  // CURL*
  int state_ = wsNoConnection;
  std::int32_t connectTimeout_ = 300000;
  std::int32_t connectRetries_ = 3;
};

enum TTransferType { ttBinary, ttAscii, ttUnknown };
enum TFileSystemType { ftUnix, ftUnknown };

struct TFTPProgressInfo {
  std::int64_t BytesTransferred = 0;
  std::int64_t FileSize = 0;
  std::int32_t FileNumber = 0;
  std::int32_t FileCount = 0;
  std::string FileName;
};

class TSimpleFTP : public TWinInetControl {
public:
  TSimpleFTP();
  ~TSimpleFTP() override;

  TTransferType TransferType = ttBinary;
  bool Passive = false;
  std::string LocalDir;
  bool FailIfExistsOnGet = false;
  // Set from a progress handler: the running transfer stops and fails.
  bool AbortTransfer = false;

  // May change user name and password just before the login.
  std::function<void(std::string& UserName, std::string& Password)> OnLogin;
  std::function<void(const TFTPProgressInfo&)> OnTransferProgress;
  std::function<void(const std::string& Folder)> OnDirectoryChange;

  bool Connect() override;
  bool Disconnect() override;
  bool Connected() const { return connected_; }

  // Not connected: only remembered. Connected: entered on the server.
  bool ChangeDir(const std::string& Folder);
  std::string GetRemoteDir() const { return remoteDir_; }
  TFileSystemType FileSystemType() const { return fileSystem_; }
  void SetFileSystemType(TFileSystemType Type);

  // Fetched into LocalDir under the remote name's last "/"-part.
  bool GetFile(const std::string& RemoteName);
  bool GetFileTo(const std::string& RemoteName, const std::string& LocalName);
  // As GetFileTo, going on from the end of an existing local file.
  bool ResumeFileTo(const std::string& RemoteName, const std::string& LocalName);
  // The names of a folder's listing (a bare listing of the server).
  bool List(const std::string& Folder, std::vector<std::string>& Lines);

  const TFTPProgressInfo& Progress() const { return progress_; }
  const std::string& WelcomeText() const { return welcome_; }

private:
  bool Fetch(const std::string& RemoteName, const std::string& LocalName, bool Resume);
  std::string BaseUrl() const;
  std::string UrlOf(const std::string& Path) const;
  int Perform(const std::string& Url, bool NoBody, void* Target, std::int64_t ResumeFrom);
  void Fail(const std::string& Message);
  void Progressed(std::int64_t Now);
  friend struct TFtpCallbacks;

  bool connected_ = false;
  std::string remoteDir_;
  TFileSystemType fileSystem_ = ftUnix;
  TFTPProgressInfo progress_;
  std::string welcome_;
  std::int64_t resumeBase_ = 0;
};

// Every byte but letters, digits, "-", ".", "_", "~" and "/" as %XX: a path
// or query value in an address.
std::string PercentEncode(const std::string& Text);

// Text helpers of the client.
std::string ReverseText(const std::string& Text);
// 1-based position of the last occurrence of the character, 0 when absent.
std::size_t LastPos(char C, const std::string& Text);
std::string WithTrailingBackslash(const std::string& Path);
// Without one trailing "\" or "/"; a text of one character stays as it is.
std::string WithoutTrailingSlash(const std::string& Path);
std::string LastSlashPart(const std::string& Path);

}  // namespace mivo
