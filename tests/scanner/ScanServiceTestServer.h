#pragma once
// The scan service on the loopback HTTP server: answers "runscan" posts with
// the replies queued (error code, message and body; compressed for code 0,
// as the service sends them) and records each request document it was sent.
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "tests/online/OnlineFixture.h"

namespace mivo::test {

class ScanServiceTestServer {
public:
  struct TReply {
    int ErrorCode = 0;
    std::string ErrorMessage;
    std::string Body;
  };

  explicit ScanServiceTestServer(HttpTestServer& server) {
    server.Trust();
    server.Handle("/scripts/MivoScanWebSrvP.dll/runscan", [this](const THttpTestRequest& r) {
      std::lock_guard<std::mutex> g(lock_);
      forms_.push_back(r.Body);
      const std::string key = "RequestXML=";
      if (const std::size_t at = r.Body.find(key); at != std::string::npos) {
        const std::size_t end = r.Body.find("\r\n", at);
        requests_.push_back(r.Body.substr(at + key.size(), end == std::string::npos ? end : end - at - key.size()));
      }
      TReply reply;
      if (!replies_.empty()) {
        reply = replies_.front();
        replies_.pop_front();
      }
      THttpTestReply out;
      out.Headers = {{"ErrorCode", std::to_string(reply.ErrorCode)}};
      if (!reply.ErrorMessage.empty()) out.Headers.push_back({"ErrorMessage", reply.ErrorMessage});
      out.Body = reply.ErrorCode == 0 && !reply.Body.empty() ? Deflate(reply.Body) : reply.Body;
      return out;
    });
  }

  void Queue(TReply reply) {
    std::lock_guard<std::mutex> g(lock_);
    replies_.push_back(std::move(reply));
  }
  std::vector<std::string> Requests() const {
    std::lock_guard<std::mutex> g(lock_);
    return requests_;
  }
  std::vector<std::string> Forms() const {
    std::lock_guard<std::mutex> g(lock_);
    return forms_;
  }

private:
  mutable std::mutex lock_;
  std::deque<TReply> replies_;
  std::vector<std::string> requests_, forms_;
};

}  // namespace mivo::test
