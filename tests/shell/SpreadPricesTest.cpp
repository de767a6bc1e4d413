// Spread prices computed from their legs' closes and stored in the default
// price database through the MIVO Int plug-in.
#include "tests/shell/PriceDataFixture.h"
#include "shell/DefaultDatabaseUnit.h"

namespace mivo::test {
namespace {

class SpreadPricesTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    answer = mrOk;
  }
  TMIVODatabase* Open() {
    TMIVODatabase* db = TPriceDatabases::DefaultDatabase(true);
    EXPECT_NE(db, nullptr);
    return db;
  }
  std::vector<TVKTDataRecord> Records(const std::string& symbol) {
    TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase();
    TVKTSecurity* s = db ? db->FindSecurity(Rec(symbol), kPeriodDaily) : nullptr;
    if (!s) return {};
    std::vector<TVKTDataRecord> r(static_cast<std::size_t>(s->GetRecordCount()));
    r.resize(static_cast<std::size_t>(s->GetRecords(r)));
    return r;
  }
  static std::map<int, double> Days(std::initializer_list<std::pair<const int, double>> days) { return days; }
};

TEST_F(SpreadPricesTest, ASpreadIsTheLegsClosesTimesTheirQuantitiesOnDaysAllLegsTrade) {
  const std::string root = Location("Default");
  // B starts a day later than A and misses day 45303; A ends last.
  WriteSecurity(root, "A", Days({{45300, 50}, {45301, 51}, {45302, 52}, {45303, 53}, {45304, 54}, {45305, 55}}));
  WriteSecurity(root, "B", Days({{45301, 10}, {45302, 11}, {45304, 12}}));
  ASSERT_NE(Open(), nullptr);
  AddSymbolRow("SPR");
  ASSERT_TRUE(SymbolsDatabase->SaveSpread(Rec("SPR"), 0, 2, 0, "A;ASX;1", "B;ASX;1", "", "-", ""));

  SymbolsDatabase->UpdateSpreads();
  const auto spread = Records("SPR");
  ASSERT_EQ(spread.size(), 3u);
  const double want[][2] = {{45301, 51 - 20}, {45302, 52 - 22}, {45304, 54 - 24}};
  for (std::size_t i = 0; i < spread.size(); ++i) {
    EXPECT_EQ(spread[i].Date, want[i][0]);
    EXPECT_DOUBLE_EQ(spread[i].Close, want[i][1]);
    EXPECT_DOUBLE_EQ(spread[i].Open, want[i][1]);
    EXPECT_DOUBLE_EQ(spread[i].High, want[i][1]);
    EXPECT_DOUBLE_EQ(spread[i].Low, want[i][1]);
    EXPECT_EQ(spread[i].Volume, 0);
  }
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Updating spread SPR.");
  EXPECT_EQ(messages[1], "Updating spread SPR.\rFrom " + DateToStr(45301) + " to " + DateToStr(45304));
}

TEST_F(SpreadPricesTest, ASpreadWithPricesRestartsAtItsLastStoredDay) {
  const std::string root = Location("Default");
  WriteSecurity(root, "A", Days({{45300, 50}, {45301, 51}}));
  WriteSecurity(root, "B", Days({{45300, 10}, {45301, 11}}));
  TMIVODatabase* db = Open();
  ASSERT_NE(db, nullptr);
  AddSymbolRow("SPR");
  ASSERT_TRUE(SymbolsDatabase->SaveSpread(Rec("SPR"), 1, 1, 1, "A;ASX;1", "B;ASX;1", "", "+", ""));
  SymbolsDatabase->UpdateSpreads();
  ASSERT_EQ(Records("SPR").size(), 2u);

  // A later day arrives for both legs, and the last stored day is corrected in A.
  db->FindSecurity(Rec("A"), kPeriodDaily)->AddRecords({{45301, {70, 71, 69, 70, 100, 0, 0, 0, 0}},
                                                          {45302, {60, 61, 59, 60, 100, 0, 0, 0, 0}}});
  db->FindSecurity(Rec("B"), kPeriodDaily)->AddRecords({{45302, {20, 21, 19, 20, 100, 0, 0, 0, 0}}});
  messages.clear();
  SymbolsDatabase->UpdateSpreads();
  const auto spread = Records("SPR");
  ASSERT_EQ(spread.size(), 3u);
  EXPECT_DOUBLE_EQ(spread[0].Close, 60);
  EXPECT_DOUBLE_EQ(spread[1].Close, 81);  // recomputed from its day on
  EXPECT_DOUBLE_EQ(spread[2].Close, 80);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "Updating spread SPR.\rFrom " + DateToStr(45301) + " to " + DateToStr(45302));
}

TEST_F(SpreadPricesTest, ThreeLegsEndAtTheEarliestLastDayAndDivisionDividesTheRunningValue) {
  const std::string root = Location("Default");
  WriteSecurity(root, "A", Days({{45300, 100}, {45301, 100}, {45302, 100}}));
  WriteSecurity(root, "B", Days({{45300, 5}, {45301, 10}, {45302, 10}}));
  WriteSecurity(root, "C", Days({{45300, 3}, {45301, 4}}));  // ends first
  ASSERT_NE(Open(), nullptr);
  AddSymbolRow("SPR");
  ASSERT_TRUE(SymbolsDatabase->SaveSpread(Rec("SPR"), 1, 2, 1, "A;ASX;1", "B;ASX;1", "C;ASX;1", "/", "*"));
  SymbolsDatabase->UpdateSpreads();
  const auto spread = Records("SPR");
  ASSERT_EQ(spread.size(), 2u);
  EXPECT_DOUBLE_EQ(spread[0].Close, 100.0 / 10 * 3);
  EXPECT_DOUBLE_EQ(spread[1].Close, 100.0 / 20 * 4);
  EXPECT_EQ(spread[1].Date, 45301);
}

TEST_F(SpreadPricesTest, ALegWithoutPricesOrAMissingFirstLegSkipsTheSpread) {
  WriteSecurity(Location("Default"), "A", Days({{45300, 50}}));
  ASSERT_NE(Open(), nullptr);
  AddSymbolRow("NOLEG");
  AddSymbolRow("NOFIRST");
  ASSERT_TRUE(SymbolsDatabase->SaveSpread(Rec("NOLEG"), 1, 1, 1, "A;ASX;1", "GHOST;ASX;1", "", "-", ""));
  ASSERT_TRUE(SymbolsDatabase->SaveSpread(Rec("NOFIRST"), 1, 1, 1, "", "A;ASX;1", "", "-", ""));
  SymbolsDatabase->UpdateSpreads();
  EXPECT_TRUE(Records("NOLEG").empty());
  EXPECT_TRUE(Records("NOFIRST").empty());
  // Only the first message of each spread.
  EXPECT_EQ(messages, (std::vector<std::string>{"Updating spread NOLEG.", "Updating spread NOFIRST."}));
}

TEST_F(SpreadPricesTest, StoringPricesAddsOrReplacesAndReportsASecurityThatCannotBeDescribed) {
  WriteSecurity(Location("Default"), "A", Days({{45300, 50}, {45301, 51}}));
  ASSERT_NE(Open(), nullptr);
  const TVKTPriceDataRecord more[] = {{45302, {52, 53, 51, 52, 100, 0, 0, 0, 0}}};
  SymbolsDatabase->StoreSecurityPrices(more, -1, Rec("A"), 80, "A;ASX;1", kPeriodDaily, false);
  EXPECT_EQ(Records("A").size(), 2u);  // highest index -1: nothing
  EXPECT_TRUE(notifications.empty());
  SymbolsDatabase->StoreSecurityPrices(more, 0, Rec("A"), 80, "A;ASX;1", kPeriodDaily, false);
  EXPECT_EQ(Records("A").size(), 3u);
  ASSERT_EQ(notifications.size(), 1u);
  EXPECT_EQ(notifications[0].code, 80);
  SymbolsDatabase->StoreSecurityPrices(more, 0, Rec("A"), 0, "", kPeriodDaily, true);
  ASSERT_EQ(Records("A").size(), 1u);  // replaced
  EXPECT_EQ(notifications.size(), 1u);  // code 0 sends nothing

  // Not in any directory and unknown to the symbols tables: notification 65.
  SymbolsDatabase->StoreSecurityPrices(more, 0, Rec("GHOST"), 80, "GHOST;ASX;1", kPeriodDaily, false);
  ASSERT_EQ(notifications.size(), 2u);
  EXPECT_EQ(notifications[1].code, 65);
  EXPECT_EQ(notifications[1].text, "GHOST;ASX;1");
  EXPECT_TRUE(Records("GHOST").empty());
  // Known to the symbols tables: created.
  AddSymbolRow("NEW");
  SymbolsDatabase->StoreSecurityPrices(more, 0, Rec("NEW"), 80, "NEW;ASX;1", kPeriodDaily, false);
  EXPECT_EQ(Records("NEW").size(), 1u);
  EXPECT_EQ(notifications.back().code, 80);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace mivo::test
