#pragma once
// The data-update service's "crossrates" verb on a loopback server, made
// the program's demand server: it answers every request with the given
// rate rows (deflated, as the service sends them).
#include <memory>
#include <string>

#include "database/MainDatabaseUnit.h"
#include "tests/online/OnlineFixture.h"
#include "tests/support/HttpTestServer.h"

namespace mivo::test {

inline void ServeCrossRates(HttpTestServer& Server, const std::string& Rows, int DelayMs = 0) {
  Server.Handle("/scripts/MivoDataUpdateWebSrvP.dll/crossrates", [Rows, DelayMs](const THttpTestRequest&) {
    THttpTestReply r;
    r.Headers = {{"ErrorCode", "0"}};
    r.DelayMs = DelayMs;
    r.Body = Deflate("<x>" + Rows + "</x>");
    return r;
  });
  TServerList* servers = MainDatabase->Servers();
  servers->Clear();
  auto demand = std::make_unique<TServer>();
  demand->Description = "MIVO Demand Server";
  demand->Address = Server.HostPort();
  servers->Add(std::move(demand));
}

}  // namespace mivo::test
