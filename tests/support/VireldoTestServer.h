#pragma once
// A loopback stand-in for the remote list service: SOAP posts to "/lists"
// answered by method (AvailableList, GetStockList, InputStockList) with the
// replies a test sets, every request recorded by the HTTP server; and a
// remote-data router whose "Vireldo" provider has the settings a test gives.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/RemoteData.h"
#include "tests/support/HttpTestServer.h"

namespace mivo::test {

class VireldoTestServer {
public:
  // Over TLS by default, its certificate trusted by the process's clients:
  // the service's requests carry the login and go only over https.
  explicit VireldoTestServer(bool tls = true) : http(tls) {
    if (tls) http.Trust();
    http.Handle("/lists", [this](const THttpTestRequest& r) {
      std::lock_guard lock(m);
      for (const char* method : {"AvailableList", "GetStockList", "InputStockList"})
        if (r.Body.find(std::string("<ns1:") + method + " ") != std::string::npos) {
          auto it = replies.find(method);
          if (it != replies.end()) return it->second(r);
        }
      THttpTestReply none;
      none.Status = 500;
      return none;
    });
  }
  void Answer(const std::string& Method, std::function<THttpTestReply(const THttpTestRequest&)> Reply) {
    std::lock_guard lock(m);
    replies[Method] = std::move(Reply);
  }
  // A reply envelope around a method's response content, with the header ErrorCode 0.
  static THttpTestReply Envelope(const std::string& Method, const std::string& Content,
                                 const std::string& Before = std::string()) {
    THttpTestReply r;
    r.Headers = {{"ErrorCode", "0"}, {"Content-Type", "text/xml; charset=ISO-8859-1"}};
    r.Body = Before +
             "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><ns1:" +
             Method + "Response xmlns:ns1=\"urn:VireldoListService\">" + Content + "</ns1:" + Method +
             "Response></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    return r;
  }
  std::string Url() const { return std::string(http.CertificatePem().empty() ? "http" : "https") + "://" + http.HostPort() + "/lists"; }

  HttpTestServer http;

private:
  std::mutex m;
  std::map<std::string, std::function<THttpTestReply(const THttpTestRequest&)>> replies;
};

// The router with a "Vireldo" provider of these settings (none when empty).
class VireldoRemoteData : public TRemoteData {
public:
  explicit VireldoRemoteData(std::vector<std::string> Settings) : settings_(std::move(Settings)) {}
  bool HasProvider(const std::string& Name) override { return Name == "Vireldo" && !settings_.empty(); }
  std::vector<std::string> GetProviderSettings(const std::string& Name) override {
    if (Name != "Vireldo") return {};
    if (settings_.empty()) ++Missing;
    return settings_;
  }
  int Missing = 0;

private:
  std::vector<std::string> settings_;
};

// Installs such a router for the test's life.
class VireldoProvider {
public:
  explicit VireldoProvider(std::vector<std::string> Settings) {
    FreeRemoteData();
    previous_ = SetRemoteDataFactory([Settings] { return std::make_unique<VireldoRemoteData>(Settings); });
  }
  ~VireldoProvider() {
    FreeRemoteData();
    SetRemoteDataFactory(previous_);
  }

private:
  TRemoteDataFactory previous_;
};

}  // namespace mivo::test
