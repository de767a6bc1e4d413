// The program's router with libOrvalis.so from the program folder as its
// "MIVO" provider and the loopback data-on-demand server as the "Demand"
// server row: a security without local data is asked for on demand, and the
// history Orvalis fetches lands in the default price database, where charts
// read it. Damaged replies end the request without data.
#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/MainThreadDispatcher.h"
#include "online/RemoteDataUnit.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/forms/RemoteDataHost.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/DataOnDemandTestServer.h"
#include "tests/support/EventLoop.h"
#include "tests/support/OnlineWatcher.h"

namespace mivo::test {
namespace {

class OrvalisRouterTest : public PriceDataFixture {
protected:
  void Prepare() {
    server.Trust();
    ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
    AddSymbolRow("XYZ", "ASX", "No local data");
    TExchange* asx = SymbolsDatabase->GetExchanges()->FindByCode("ASX");
    ASSERT_NE(asx, nullptr);
    asx->DataProvider = "MIVO";
    // The shipped "Demand" row now names the loopback server.
    TServerList* servers = MainDatabase->Servers();
    ASSERT_NE(servers, nullptr);
    for (int i = 0; i < servers->Count(); ++i)
      if (servers->GetServer(i)->Description.find("Demand") != std::string::npos) {
        servers->GetServer(i)->Address = server.HostPort();
        break;
      }
    ASSERT_EQ(servers->DemandServerAddress(), server.HostPort());
    KelvarnSettings()->SetLoginID("tester");
    KelvarnSettings()->SetLoginPassword("abc123");
    KelvarnSettings()->SetNoDataUpdateType(duAuto);
    TRemoteDataHost host = MakeProgramRemoteDataHost();
    host.RequestLogged = [this](std::int32_t kind, TRequest&) {
      if (kind == 3) ++finished;
    };
    router = std::make_unique<TRemoteDataUnit>(BinaryDir() / "MivoDesk", TVersion{}, std::move(host),
                                               std::make_unique<TOnline>());
  }
  void TearDown() override {
    router.reset();
    PriceDataFixture::TearDown();
  }
  DataOnDemandTestServer server;
  std::unique_ptr<TRemoteDataUnit> router;
  int finished = 0;
};

TEST_F(OrvalisRouterTest, AnOnDemandHistoryLandsInTheDefaultDatabase) {
  server.Reply("hist", "<hist s=\"XYZ\" u=\"1\" rc=\"3\"><r><d>20240102</d><o>1</o><h>2</h><l>0.5</l><c>1.5</c>"
                       "<v>100</v></r><r><d>20240103</d><c>1.6</c></r><r><d>20240104</d><c>1.7</c></r></hist>");
  Prepare();
  TSymbolRec xyz = Rec("XYZ");
  bool asked = false;
  ASSERT_TRUE(router->RequestDataOnDemand(xyz, asked, pdDaily)) << (messages.empty() ? "" : messages.front());
  ASSERT_TRUE(Until([&] { return finished > 0; })) << (messages.empty() ? "" : messages.front());
  ASSERT_EQ(server.Queries("hist").size(), 1u);
  EXPECT_NE(server.Queries("hist")[0].find("AccountName=tester&"), std::string::npos);
  TSymbolRec stock = Rec("XYZ");
  stock.Instrument = "Stock";
  TVKTSecurity* s = TPriceDatabases::DefaultDatabase(false)->FindSecurity(stock, kPeriodDaily);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetLastDate(), EncodeDate(2024, 1, 4));
  ASSERT_TRUE(s->LocateOnOrBefore(EncodeDate(2024, 1, 3)));
  EXPECT_EQ(s->GetValueByName("Close"), 1.6);
}

TEST_F(OrvalisRouterTest, DamagedAndCutOffRepliesEndWithoutData) {
  server.Reply("hist", "<hist s=\"XYZ\" u=\"1\" rc=\"1\"><r><d>20240102</d><c>1.5</c></r></hist>");
  Prepare();
  for (TDodFault fault : {TDodFault::NotZlib, TDodFault::Truncated, TDodFault::Drop}) {
    server.Fault("hist", fault);
    const int before = finished;
    TSymbolRec xyz = Rec("XYZ");
    bool asked = false;
    // Each round is a refresh by the user: a failed security is not asked again by itself.
    router->RefreshDataOnDemand(xyz);
    router->RequestDataOnDemand(xyz, asked, pdDaily);
    ASSERT_TRUE(Until([&] { return finished > before; }));
    TSymbolRec stock = Rec("XYZ");
    stock.Instrument = "Stock";
    EXPECT_EQ(TPriceDatabases::DefaultDatabase(false)->FindSecurity(stock, kPeriodDaily), nullptr);
  }
}

}  // namespace
}  // namespace mivo::test
