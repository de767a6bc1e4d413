#pragma once
// The currency and cross-rate tables of a test's temporary databases, and
// the data-update service's "crossrates" verb on a loopback server made the
// program's demand server, answering every request with the given rate rows
// (deflated, as the service sends them).
#include <QApplication>
#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/MainThreadDispatcher.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDataModule.h"
#include "tests/online/OnlineFixture.h"
#include "tests/support/DemandServer.h"
#include "tests/support/EventLoop.h"
#include "tests/support/HttpTestServer.h"

namespace mivo::test {

struct TCurrencyRow {
  std::string Symbol, Forex, Description, Character;
  bool operator==(const TCurrencyRow&) const = default;
};
struct TRateRow {
  std::string Base, Cross;
  double Value;
  TDateTime Date = 0;
  bool operator==(const TRateRow&) const = default;
};

// Replaces every row of the currency table.
inline void WriteCurrencyRows(TdmSymbolsCB& symbols, const std::vector<TCurrencyRow>& rows) {
  TCBTable& t = symbols.cbtblCurrencies;
  symbols.OpenCurrencies();
  symbols.EmptyTable(t);
  symbols.OpenCurrencies();
  for (const auto& r : rows) {
    t.Append();
    t.FieldByName("SHORTSYM").SetAsString(r.Symbol);
    t.FieldByName("FOREXSYM").SetAsString(r.Forex);
    t.FieldByName("DESC").SetAsString(r.Description);
    t.FieldByName("CHAR").SetAsString(r.Character);
    t.Post();
  }
}

// Replaces every row of the cross-rate table.
inline void WriteRateRows(TdmMain& main, const std::vector<TRateRow>& rows) {
  TCBTable& t = main.cbtblCrossRates;
  if (!t.Active()) t.Open();
  t.Zap();
  for (const auto& r : rows) {
    t.Append();
    t.FieldByName("BASE").SetAsString(r.Base);
    t.FieldByName("CROSS").SetAsString(r.Cross);
    t.FieldByName("VALUE").SetAsFloat(r.Value);
    t.FieldByName("DATE").SetAsDateTime(r.Date);
    t.Post();
  }
}

// A verb of the data-update service answering every request with the rows
// (inside "<x>", deflated), the server made the program's demand server.
inline void ServeDataUpdateVerb(HttpTestServer& Server, const std::string& Verb, const std::string& Rows,
                                int DelayMs = 0) {
  Server.Handle("/scripts/MivoDataUpdateWebSrvP.dll/" + Verb, [Rows, DelayMs](const THttpTestRequest&) {
    THttpTestReply r;
    r.Headers = {{"ErrorCode", "0"}};
    r.DelayMs = DelayMs;
    r.Body = Deflate("<x>" + Rows + "</x>");
    return r;
  });
  Server.Trust();
  UseDemandServer(Server.HostPort());
}

inline void ServeCrossRates(HttpTestServer& Server, const std::string& Rows, int DelayMs = 0) {
  ServeDataUpdateVerb(Server, "crossrates", Rows, DelayMs);
}

}  // namespace mivo::test
