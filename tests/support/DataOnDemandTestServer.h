#pragma once
// A loopback data-on-demand server: the script path answers a request without
// a verb with the invalid-request text, and every verb with the zlib-packed
// XML set for it. A verb can be made to fail (an "ErrorCode" header, a body
// that is not zlib, a cut-off body, an empty body) or to stall past the
// client's time-out. Every query and body is recorded (HttpTestServer).
#include <map>
#include <mutex>
#include <string>

#include "tests/support/HttpTestServer.h"

namespace mivo::test {

enum class TDodFault { None, ErrorCode, NotZlib, Truncated, Empty, Stall, Drop };

class DataOnDemandTestServer {
public:
  // Over TLS by default: every request names the account. Clients trust its
  // certificate once Trust() has made it the process's trusted certificates.
  explicit DataOnDemandTestServer(bool tls = true);
  ~DataOnDemandTestServer();
  void Trust();
  // The XML a verb answers with ("single", "hist", ...; letter case as sent).
  void Reply(const std::string& verb, const std::string& xml);
  void Fault(const std::string& verb, TDodFault fault, int stallMs = 0);
  // The handshake's text (the invalid-request message unless changed).
  void SetHandshake(const std::string& text);

  std::string HostPort() const { return http.HostPort(); }
  // The targets of the requests of a verb, in order ("verb?query").
  std::vector<std::string> Queries(const std::string& verb) const;
  std::vector<THttpTestRequest> Requests() const { return http.Requests(); }
  static std::string Pack(const std::string& text);


private:
  THttpTestReply Answer(const THttpTestRequest& r);
  mutable std::mutex lock_;
  std::map<std::string, std::string> replies_;
  std::map<std::string, std::pair<TDodFault, int>> faults_;
  std::string handshake_;

public:
  // Last, so that its connections end before the replies they read go.
  HttpTestServer http;
};

}  // namespace mivo::test
