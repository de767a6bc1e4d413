#include "platform/Http.h"

#include "platform/CurlLibrary.h"

#include <chrono>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <mutex>

#include "platform/Registry.h"

namespace mivo::platform {

namespace {

using TClock = std::chrono::steady_clock;

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string TrimBlanks(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n')) --b;
  return s.substr(a, b - a);
}

// What the callbacks share during one call.
struct TTransfer {
  THttpReply* reply = nullptr;
  std::FILE* file = nullptr;
  bool fileFailed = false;
  const std::atomic<bool>* cancel = nullptr;
  long readTimeoutMs = kDefaultHttpReadTimeoutMs;
  TClock::time_point lastActivity = TClock::now();
  curl_off_t lastDown = 0, lastUp = 0;
  bool timedOut = false;
  bool cancelled = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<TTransfer*>(user);
  const std::size_t n = size * count;
  t->lastActivity = TClock::now();
  if (t->file) {
    if (std::fwrite(data, 1, n, t->file) != n) {
      t->fileFailed = true;
      return 0;
    }
  } else {
    t->reply->Body.append(data, n);
  }
  return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<TTransfer*>(user);
  const std::size_t n = size * count;
  t->lastActivity = TClock::now();
  const std::string line(data, n);
  if (line.rfind("HTTP/", 0) == 0) {
    t->reply->Headers.clear();  // a new reply (after "100 Continue")
    return n;
  }
  const auto colon = line.find(':');
  if (colon != std::string::npos && colon > 0)
    t->reply->Headers.emplace_back(TrimBlanks(line.substr(0, colon)), TrimBlanks(line.substr(colon + 1)));
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
  auto* t = static_cast<TTransfer*>(user);
  if (t->cancel && t->cancel->load()) {
    t->cancelled = true;
    return 1;
  }
  const auto now = TClock::now();
  if (dlnow != t->lastDown || ulnow != t->lastUp) {
    t->lastDown = dlnow;
    t->lastUp = ulnow;
    t->lastActivity = now;
  }
  if (std::chrono::duration_cast<std::chrono::milliseconds>(now - t->lastActivity).count() > t->readTimeoutMs) {
    t->timedOut = true;
    return 1;
  }
  return 0;
}

THttpErrorKind KindOf(CURLcode rc) {
  switch (rc) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return hekConnect;
    case CURLE_OPERATION_TIMEDOUT:
      return hekTimeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
      return hekTls;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_FAILED_INIT:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_WRITE_ERROR:
      return hekLocal;
    default:
      return hekProtocol;
  }
}

std::mutex gTrustLock;
std::string gTrusted;

}  // namespace

void SetTrustedCertificates(const std::string& PemFile) {
  std::lock_guard lock(gTrustLock);
  gTrusted = PemFile;
}

std::string TrustedCertificates() {
  std::lock_guard lock(gTrustLock);
  return gTrusted;
}

void ApplyTrustedCertificatesSetting() {
  try {
    TRegistry key(TRegistryHive::Default());
    if (key.OpenKey(kConnectionKey, false) && key.ValueExists(kTrustedCertificatesValue))
      SetTrustedCertificates(key.ReadString(kTrustedCertificatesValue));
  } catch (const std::exception&) {
    // Unreadable: the system's certificates.
  }
}

bool IsHttpsAddress(const std::string& url) {
  return url.size() > 8 && SameNoCase(url.substr(0, 8), "https://");
}

std::string AddressForMessage(const std::string& url) {
  std::string out = url.substr(0, url.find_first_of("?#"));
  const std::size_t scheme = out.find("://");
  const std::size_t from = scheme == std::string::npos ? 0 : scheme + 3;
  const std::size_t at = out.find('@', from);
  if (at != std::string::npos && at < out.find('/', from)) out.erase(from, at + 1 - from);
  return out;
}

void RequireHttps(const std::string& url, const std::string& setting) {
  if (IsHttpsAddress(url)) return;
  throw EHttpError(hekLocal, "The request carries your login and goes only over https, but " +
                                 AddressForMessage(url) + " is not an https address. Change " + setting +
                                 " to an https address.");
}

std::string THttpReply::Header(const std::string& name) const {
  for (const auto& [n, v] : Headers)
    if (SameNoCase(n, name)) return v;
  return std::string();
}

bool THttpReply::HasHeader(const std::string& name) const {
  for (const auto& h : Headers)
    if (SameNoCase(h.first, name)) return true;
  return false;
}

std::string THttpClient::UrlEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

THttpReply THttpClient::Get(const std::string& url) { return Perform(mGet, url, nullptr, std::string(), nullptr); }

THttpReply THttpClient::PostRaw(const std::string& url, const std::string& body, const std::string& contentType) {
  return Perform(mPostRaw, url, &body, contentType, nullptr);
}

THttpReply THttpClient::PostForm(const std::string& url,
                                 const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    body += UrlEncode(name) + "=" + UrlEncode(value);
  }
  // A form post goes over HTTP/1.1 like any other request.
  return Perform(mPostForm, url, &body, "application/x-www-form-urlencoded", nullptr);
}

THttpReply THttpClient::GetToFile(const std::string& url, const std::filesystem::path& file) {
  return Perform(mGet, url, nullptr, std::string(), &file);
}

THttpReply THttpClient::Perform(TMethod method, const std::string& url, const std::string* body,
                                const std::string& contentType, const std::filesystem::path* file) {
  GlobalInit();
  if (cancel_) throw EHttpError(hekCancelled, "The request was cancelled.");
  CURL* curl = curl_easy_init();
  if (!curl) throw EHttpError(hekLocal, "Cannot start the HTTP client.");
  THttpReply reply;
  TTransfer t;
  t.reply = &reply;
  t.cancel = &cancel_;
  t.readTimeoutMs = Settings.ReadTimeoutMs > 0 ? Settings.ReadTimeoutMs : kDefaultHttpReadTimeoutMs;
  if (file) {
    t.file = std::fopen(file->c_str(), "wb");
    if (!t.file) {
      curl_easy_cleanup(curl);
      throw EHttpError(hekLocal, "Cannot create " + file->string());
    }
  }
  char error[CURL_ERROR_SIZE] = {0};
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Expect:");
  if (!contentType.empty()) headers = curl_slist_append(headers, ("Content-Type: " + contentType).c_str());

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  const std::string caFile = !Settings.CaFile.empty() ? Settings.CaFile : TrustedCertificates();
  if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   Settings.ConnectTimeoutMs > 0 ? Settings.ConnectTimeoutMs : 20000L);
  curl_easy_setopt(curl, CURLOPT_PROXY, Settings.ProxyAddress.c_str());  // "" also ignores the environment
  if (!Settings.ProxyAddress.empty()) {
    if (Settings.ProxyPort > 0) curl_easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(Settings.ProxyPort));
    if (!Settings.ProxyUser.empty()) {
      curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, Settings.ProxyUser.c_str());
      curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, Settings.ProxyPassword.c_str());
    }
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  if (method != mGet) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    if (method == mPostRaw) curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  }
  t.lastActivity = TClock::now();
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  reply.Status = status;
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  if (t.file) std::fclose(t.file);

  if (rc != CURLE_OK) {
    if (file) {
      std::error_code ec;
      std::filesystem::remove(*file, ec);
    }
    if (t.cancelled) throw EHttpError(hekCancelled, "The request was cancelled.");
    if (t.timedOut) throw EHttpError(hekTimeout, "Read timed out.");
    if (t.fileFailed) throw EHttpError(hekLocal, "Cannot write " + file->string());
    const std::string text = error[0] ? std::string(error) : std::string(curl_easy_strerror(rc));
    throw EHttpError(KindOf(rc), text);
  }
  return reply;
}

}  // namespace mivo::platform
