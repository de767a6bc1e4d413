// libOrvalis.so from the program folder, loaded by the program's own loader:
// its agent registers "MIVO", and the provider it makes takes the login the
// host's settings object keeps, connects to the loopback data-on-demand
// server and brings a security's history back on the main thread.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/MainThreadDispatcher.h"
#include "core/DataProviderUnit.h"
#include "core/MivoUtils.h"
#include "online/RemoteDataUnit.h"
#include "platform/Secrets.h"
#include "tests/support/DataOnDemandTestServer.h"
#include "tests/support/EventLoop.h"

namespace mivo::test {

TEST(OrvalisLoad, TheProgramsLoaderRegistersMivoAndItsProviderFetchesHistory) {
  TMainThreadDispatcher::Instance().SetMainThread(std::this_thread::get_id());
  TVersion version;
  version.Name = "MivoDesk";
  version.Units = DataProviderOwnVersion().Units;
  LoadDataProviders(MIVO_PROGRAM_DIR, version);
  TDataProviderAgent* agent = FindDataProviderAgent("MIVO");
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(agent->Capabilities, 16);
  {
    // The login as the host's settings object stores it.
    platform::TSecretStore::Default()->Put("hkey_current_user\\software\\orvalisload\\download\\loginid", "tester");
    DataOnDemandTestServer server;
    server.Trust();
    server.Reply("hist", "<hist s=\"BHP\" u=\"1\" rc=\"2\"><r><d>20240102</d><c>10.5</c></r>"
                         "<r><d>20240103</d><c>10.75</c></r></hist>");
    std::unique_ptr<TDataProvider> p = agent->CreateProvider();
    ASSERT_EQ(p->Name, "MIVO");
    EXPECT_NE(p->Image, nullptr);
    p->SetCallback([](const std::string& key, std::string& value) {
      value = key == "DownloadKey" ? "Software\\OrvalisLoad\\Download" : "";
    });
    std::vector<TVKTPriceDataRecord> bars;
    bool finished = false;
    p->OnGetFieldLayout = [](std::int32_t& count, const std::string&, const std::string&, std::int32_t,
                             TVKTFieldLayout& layout) {
      count = 2;
      layout.fill(-1);
      layout[sfDataDate] = 0;
      layout[sfClose] = 1;
      return count;
    };
    p->OnPriceData = [&](void*, const std::vector<TVKTPriceDataRecord>& b, const TSymbolRec&, std::int32_t,
                         const std::string&, std::uint8_t, bool) {
      EXPECT_TRUE(TMainThreadDispatcher::Instance().IsMainThread());
      bars = b;
    };
    p->OnRequestFinished = [&](void*, TRequest&) { finished = true; };
    ASSERT_TRUE(p->Connect(server.HostPort()));
    TSymbolRec s;
    s.Symbol = "BHP";
    s.Exchange = "ASX";
    s.Occurrence = 1;
    s.Instrument = "Stock";
    ASSERT_TRUE(p->RequestData(s, nullptr, 45000, rbHistory, pdDaily));
    Until([&] { return finished; }, kUntilLimit, kDispatcher);
    ASSERT_TRUE(finished);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[1].Values[1], 10.75);
    EXPECT_EQ(server.Queries("hist").size(), 1u);
  }
  UnloadDataProviders();
}

}  // namespace mivo::test
