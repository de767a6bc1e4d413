#pragma once
// HTTP and HTTPS requests through libcurl: GET, a raw POST sent as HTTP/1.0,
// a URL-encoded form POST, the reply body into memory or a file, reply
// headers by name (letter case ignored), a proxy, connect and read time-outs
// on every call and a cancel flag that the transfer checks while it runs.
// Redirects are never followed and TLS certificates are always checked.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/Exception.h"

namespace mivo::platform {

enum THttpErrorKind {
  hekConnect,    // host not found, connection refused, proxy failure
  hekTimeout,    // connect or read time-out
  hekCancelled,  // the cancel flag was raised
  hekTls,        // handshake or certificate failure
  hekProtocol,   // damaged reply, dropped connection
  hekLocal,      // the client could not start, a bad address, a file error
};

class EHttpError : public Exception {
public:
  EHttpError(THttpErrorKind kind, std::string message, long status = 0)
      : Exception(std::move(message)), Kind(kind), Status(status) {}
  THttpErrorKind Kind;
  long Status;  // the HTTP status of a refused request; 0 otherwise
};

struct THttpSettings {
  // Without any data for this long (also while waiting for the reply) the
  // call ends with hekTimeout. Always bounded: 0 or less means the default.
  long ReadTimeoutMs = 60000;
  long ConnectTimeoutMs = 20000;
  // "host" or "host:port"; empty: no proxy (the environment's proxy
  // variables are not used either).
  std::string ProxyAddress;
  std::int32_t ProxyPort = 0;
  std::string ProxyUser;
  std::string ProxyPassword;
  // A PEM file of certificates to trust in place of the system's.
  std::string CaFile;
};

inline constexpr long kDefaultHttpReadTimeoutMs = 60000;

// The PEM file of certificates every client trusts in place of the system's
// when its own settings name none; empty: the system's. The program sets it
// from the connection setting "TrustedCertificates" (tests: their own CA).
void SetTrustedCertificates(const std::string& PemFile);
std::string TrustedCertificates();
// The registry key and value of that setting (below HKEY_CURRENT_USER).
inline constexpr const char* kConnectionKey = "\\Software\\MIVO\\Mivo Desk\\Connection";
inline constexpr const char* kTrustedCertificatesValue = "TrustedCertificates";
// Reads the setting and applies it (main thread, once message boxes work).
void ApplyTrustedCertificatesSetting();

// True for an "https://" address (letter case ignored).
bool IsHttpsAddress(const std::string& url);
// A request that carries a login, a password or an account id goes only over
// https: raises EHttpError (hekLocal) for another address, naming the
// setting that holds it. Query and user parts are left out of the message.
void RequireHttps(const std::string& url, const std::string& setting);
// The address without its query and user part, for messages and logs.
std::string AddressForMessage(const std::string& url);

struct THttpReply {
  long Status = 0;
  std::vector<std::pair<std::string, std::string>> Headers;  // in order
  std::string Body;                                           // empty when sent to a file
  // The first header of that name, letter case ignored; empty when absent.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

// One client per thread of work; the cancel flag may be raised from any
// thread while a call runs. Every call raises EHttpError on failure; an HTTP
// status of 400 or above is a reply like any other (see Status).
class THttpClient {
public:
  THttpClient() = default;
  explicit THttpClient(THttpSettings settings) : Settings(std::move(settings)) {}

  THttpReply Get(const std::string& url);
  // The body as given, no encoding, over HTTP/1.0.
  THttpReply PostRaw(const std::string& url, const std::string& body,
                     const std::string& contentType = "application/x-www-form-urlencoded");
  // Fields "name=value" joined by "&", both sides URL-encoded.
  THttpReply PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields);
  // The body goes into the file (replaced); on failure the file is removed.
  THttpReply GetToFile(const std::string& url, const std::filesystem::path& file);

  // Ends the running call (and every later one) with hekCancelled.
  void Cancel() { cancel_ = true; }
  void ResetCancel() { cancel_ = false; }
  bool Cancelled() const { return cancel_; }

  THttpSettings Settings;

  static std::string UrlEncode(const std::string& text);

private:
  enum TMethod { mGet, mPostRaw, mPostForm };
  THttpReply Perform(TMethod method, const std::string& url, const std::string* body, const std::string& contentType,
                     const std::filesystem::path* file);
  std::atomic<bool> cancel_{false};
};

}  // namespace mivo::platform
