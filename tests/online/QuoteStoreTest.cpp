// The router's quote cache against the program's real price database: a
// security without a live quote answers from its last local bar, and the
// cached quotes are written into the default database when the program ends.
#include <QApplication>

#include <gtest/gtest.h>

#include "online/RemoteDataUnit.h"
#include "shell/forms/RemoteDataHost.h"
#include "tests/shell/PriceDataFixture.h"

namespace mivo::test {
namespace {

class TOnline : public INetworkWatcher {
public:
  bool Connected() const override { return true; }
};

class QuoteStoreTest : public PriceDataFixture {
protected:
  std::unique_ptr<TRemoteDataUnit> MakeRouter() {
    return std::make_unique<TRemoteDataUnit>(dir.Path() / "no-plugins", TVersion{}, MakeProgramRemoteDataHost(),
                                             std::make_unique<TOnline>());
  }
  static TSymbolRec Stock(const std::string& symbol) {
    TSymbolRec r = Rec(symbol);
    r.Instrument = "Stock";
    return r;
  }
};

TEST_F(QuoteStoreTest, TheLastLocalBarAnswersAndIsCached) {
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

TEST_F(QuoteStoreTest, ShutdownWritesTheCachedQuotesIntoTheDefaultDatabase) {
  WriteSecurity(Location("Default"), "BHP", {{45000, 10}});
  // As at start-up: the default database opens the symbols tables of its folder.
  ASSERT_NE(TGlobalFunctions::DefaultDatabase(true), nullptr);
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
  router->Shutdown();
  router.reset();
  // A fresh look at the database finds the snapshot security with the quote's bar.
  TGlobalFunctions::ResetDefaultDatabase();
  TMIVODatabase* db = TGlobalFunctions::DefaultDatabase(false);
  ASSERT_NE(db, nullptr);
  TVKTSecurity* s = db->FindSecurity(Stock("RIO"), kPeriodSnapshot);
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
  router->Shutdown();
  router.reset();
  TGlobalFunctions::ResetDefaultDatabase();
  db = TGlobalFunctions::DefaultDatabase(false);
  ASSERT_NE(db, nullptr);
  s = db->FindSecurity(Stock("RIO"), kPeriodSnapshot);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetLastDate(), 45003.5);
  ASSERT_TRUE(s->LocateOnOrBefore(45002.5));
  EXPECT_EQ(s->GetValueByName("Close"), 21);
}

}  // namespace
}  // namespace mivo::test
