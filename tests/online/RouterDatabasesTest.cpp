// The router against the program's real symbols and price databases: a
// security without a live quote answers from its last local bar, the cached
// quotes are written into the default database when the program ends, and a
// provider's prices and symbols go into the databases.
#include <QApplication>

#include <gtest/gtest.h>

#include "online/RemoteDataUnit.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/forms/RemoteDataHost.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/OnlineWatcher.h"

namespace mivo::test {
namespace {

class RouterDatabasesTest : public PriceDataFixture {
protected:
  std::unique_ptr<TRemoteDataUnit> MakeRouter(const std::filesystem::path& plugins = {}) {
    // The own provider works only with the data service's login.
    KelvarnSettings()->SetLoginID("tester");
    KelvarnSettings()->SetLoginPassword("secret");
    return std::make_unique<TRemoteDataUnit>(plugins.empty() ? dir.Path() / "no-plugins" : plugins, TVersion{},
                                             MakeProgramRemoteDataHost(), std::make_unique<TOnline>());
  }
  // Ends the router as the program does, then opens the default database anew.
  TVKTSecurity* SnapshotAfterShutdown(std::unique_ptr<TRemoteDataUnit>& router, const std::string& symbol) {
    router->Shutdown();
    router.reset();
    TGlobalFunctions::ResetDefaultDatabase();
    TMIVODatabase* db = TPriceDatabases::DefaultDatabase(false);
    return db ? db->FindSecurity(Stock(symbol), kPeriodSnapshot) : nullptr;
  }
  static TSymbolRec Stock(const std::string& symbol) {
    TSymbolRec r = Rec(symbol);
    r.Instrument = "Stock";
    return r;
  }
};

TEST_F(RouterDatabasesTest, TheLastLocalBarAnswersAndIsCached) {
  WriteSecurity(Location("Default"), "BHP", {{45000, 10}, {45001, 12}});
  auto router = MakeRouter();
  TQuoteValues v{};
  ASSERT_TRUE(router->GetLatestQuote(Stock("BHP"), v));
  // Date, open, high, low, close of the last bar; its volume; the date as last-traded.
  EXPECT_EQ(v[0], 45001);
  EXPECT_EQ(v[1], 12);
  EXPECT_EQ(v[2], 13);
  EXPECT_EQ(v[3], 11);
  EXPECT_EQ(v[4], 12);
  EXPECT_EQ(v[8], 100);
  EXPECT_EQ(v[11], 45001);
  EXPECT_EQ(v[7], 0);
  EXPECT_EQ(v[10], 0);
  EXPECT_EQ(router->QuoteCount(), 1);
  EXPECT_FALSE(router->GetLatestQuote(Stock("NONE"), v));
  EXPECT_EQ(v[0], 0);
}

TEST_F(RouterDatabasesTest, ShutdownWritesTheCachedQuotesIntoTheDefaultDatabase) {
  WriteSecurity(Location("Default"), "BHP", {{45000, 10}});
  // As at start-up: the default database opens the symbols tables of its folder.
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  AddSymbolRow("RIO", "ASX", "Rio Tinto");
  auto router = MakeRouter();
  TQuoteValues q{};
  q[0] = 45002.5;
  q[1] = 20;
  q[2] = 22;
  q[3] = 19;
  q[4] = 21;
  q[8] = 5000;
  router->StoreQuote(Stock("RIO"), q);
  // A fresh look at the database finds the snapshot security with the quote's bar.
  TVKTSecurity* s = SnapshotAfterShutdown(router, "RIO");
  ASSERT_NE(s, nullptr) << "no snapshot security; messages: " << (messages.empty() ? "" : messages.front());
  EXPECT_EQ(s->GetLastDate(), 45002.5);
  ASSERT_TRUE(s->LocateOnOrBefore(45002.5));
  EXPECT_EQ(s->GetValueByName("Close"), 21);
  EXPECT_EQ(s->GetValueByName("High"), 22);
  // The next run's quote goes into the security that now exists.
  router = MakeRouter();
  q[0] = 45003.5;
  q[4] = 23;
  router->StoreQuote(Stock("RIO"), q);
  s = SnapshotAfterShutdown(router, "RIO");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetLastDate(), 45003.5);
  ASSERT_TRUE(s->LocateOnOrBefore(45002.5));
  EXPECT_EQ(s->GetValueByName("Close"), 21);
}

TEST_F(RouterDatabasesTest, AProvidersPricesAndSymbolsGoIntoTheDatabases) {
  WriteSecurity(Location("Default"), "BHP", {{45000, 10}});
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  AddSymbolRow("BHP", "ASX", "BHP Group");
  auto router = MakeRouter(MIVO_TEST_DATAPROVIDER_DIR);
  ASSERT_EQ(router->GetProvider("MIVO"), 0);
  TDataProvider& p = *router->Provider(0);
  // The provider's exchange list is a copy of the symbols database's.
  ASSERT_NE(p.Exchanges, nullptr);
  EXPECT_EQ(p.Exchanges->Count(), SymbolsDatabase->GetExchanges()->Count());
  EXPECT_TRUE(p.OnIsSymbolKnown(Stock("BHP"), {}));
  EXPECT_FALSE(p.OnIsSymbolKnown(Stock("NONE"), {}));
  // Two daily bars in the security's own field layout.
  std::int32_t count = 0;
  TVKTFieldLayout layout{};
  ASSERT_GT(p.OnGetFieldLayout(count, "Stock", "ASX", 0, layout), -1);
  ASSERT_GT(count, 0);
  ASSERT_GE(layout[sfClose], 0);
  std::vector<TVKTPriceDataRecord> bars(2);
  for (int i = 0; i < 2; ++i) {
    bars[static_cast<std::size_t>(i)].Date = 45001 + i;
    bars[static_cast<std::size_t>(i)].Values.assign(static_cast<std::size_t>(count), 0.0);
    bars[static_cast<std::size_t>(i)].Values[static_cast<std::size_t>(layout[sfClose])] = 30 + i;
  }
  p.OnPriceData(nullptr, bars, Stock("BHP"), 60, "BHP;ASX;1", pdDaily, false);
  TVKTSecurity* s = TPriceDatabases::DefaultDatabase(false)->FindSecurity(Stock("BHP"), kPeriodDaily);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetLastDate(), 45002);
  ASSERT_TRUE(s->LocateOnOrBefore(45001));
  EXPECT_EQ(s->GetValueByName("Close"), 30);
  // A symbol the provider found goes into the remote symbols table.
  EXPECT_TRUE(p.OnStoreSymbol(TSymbolDataEx("RIO", "ASX", 1, "Stock", "Rio Tinto"), false));
  EXPECT_TRUE(symbols->FindRemoteSymbol(Rec("RIO", "ASX", 1)));
  TSymbolDataEx warrant("BHPIZA", "ASX", 1, "Warrant", "BHP instalment");
  warrant.RootSymbol = "BHP;ASX;1";
  EXPECT_TRUE(p.OnStoreWarrant(warrant, false));
  EXPECT_TRUE(symbols->FindRemoteSymbol(Rec("BHPIZA", "ASX", 1)));
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(RouterDatabasesTest, MissingDataIsAskedForOnDemandAndATickedAnswerIsStored) {
  TempDir log;
  setenv("MIVO_TEST_PROVIDER_LOG", (log / "calls.log").c_str(), 1);
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  AddSymbolRow("XYZ", "ASX", "No local data");
  TExchange* asx = SymbolsDatabase->GetExchanges()->FindByCode("ASX");
  ASSERT_NE(asx, nullptr);
  asx->DataProvider = "MIVO";
  KelvarnSettings()->SetNoDataUpdateType(duAsk);
  auto router = MakeRouter(MIVO_TEST_DATAPROVIDER_DIR);
  answer = mrYes;
  answerValue = "1";  // "Don't ask me this again" ticked
  TSymbolRec xyz = Rec("XYZ");  // completed from the symbols database
  bool asked = false;
  EXPECT_TRUE(router->RequestDataOnDemand(xyz, asked, pdDaily));
  EXPECT_TRUE(asked);
  EXPECT_EQ(messages, (std::vector<std::string>{"There is no local data available for XYZ on exchange ASX.\r\r"
                                                "Would you like to check the remote data servers?"}));
  EXPECT_EQ(KelvarnSettings()->ReadNoDataUpdateType(), duAuto);
  EXPECT_NE(ReadFileBytes(log / "calls.log").find("A_Mivo: RequestPeriodHistory XYZ;ASX;1 2\n"), std::string::npos)
      << ReadFileBytes(log / "calls.log");
  // From now on the request goes without asking.
  EXPECT_TRUE(router->RequestDataOnDemand(xyz, asked, pdDaily));
  EXPECT_EQ(messages.size(), 1u);
  router.reset();
  unsetenv("MIVO_TEST_PROVIDER_LOG");
}

}  // namespace
}  // namespace mivo::test
