// Symbol maintenance from downloads: local and remote rows, purging, remote
// warrants and the providers' symbol mappings.
#include <gtest/gtest.h>

#include "database/SymbolsOptionTypes.h"
#include "options/OptionChain.h"
#include "options/UnderlyingAssets.h"
#include "options/OptionsDatabaseCBUnit.h"
#include "options/Warrants.h"
#include "tests/database/SymbolsDbFixture.h"

namespace mivo::test {
namespace {

class SymbolsMaintenanceTest : public SymbolsDbFixture {
protected:
  void SetUp() override {
    SymbolsDbFixture::SetUp();
    // The option and warrant rows become the options model's contracts.
    InstallOptionsStore();
    ASSERT_TRUE(symbols->EnsureOpen());
    GlobalProperties()->StatusMessages.clear();
    previousHandler = SetOptionUnderlyingsHandler(
        [this](std::int32_t code, const std::string& text) { notices.push_back(std::to_string(code) + " " + text); });
  }
  void TearDown() override {
    SetOptionUnderlyingsHandler(std::move(previousHandler));
    SymbolsDbFixture::TearDown();
  }

  // A downloaded row: items by position, 0 and 2 unused.
  static std::vector<std::string> Row(const std::string& symbol, const std::string& exchange,
                                      const std::string& instrument, const std::string& description,
                                      const std::string& expiry, const std::string& occurrence,
                                      const std::string& root = "") {
    std::vector<std::string> items(23);
    items[1] = symbol;
    items[3] = exchange;
    items[4] = instrument;
    items[5] = description;
    items[6] = expiry;
    items[7] = "Materials";
    items[8] = "Mining";
    items[9] = occurrence;
    items[10] = root;
    items[11] = "abb";
    items[12] = "short";
    items[13] = "NAN";
    items[14] = "12.5";
    items[15] = "90";
    items[16] = "20240101";
    items[17] = "20241231";
    items[18] = "";
    items[19] = "A";
    items[20] = "R";
    items[21] = "AU0000000001";
    items[22] = "141";
    return items;
  }

  std::uint32_t Rows(TCBTable& t) {
    std::uint32_t n = 0;
    t.SetFiltered(false);
    for (t.First(); !t.Eof(); t.Next()) ++n;
    return n;
  }

  std::vector<std::string> notices;
  TOptionUnderlyingsHandler previousHandler;
};

TEST_F(SymbolsMaintenanceTest, ImportedRowWritesEveryColumn) {
  std::string symbol, description;
  ASSERT_TRUE(SymbolsDatabase->ImportSymbolRow(Row("BHP", "ASX", "Stock", "BHP Group", "", "1"), symbol, description));
  EXPECT_EQ(symbol, "BHP");
  EXPECT_EQ(description, "BHP Group");
  ASSERT_TRUE(symbols->FindSymbol(Rec("BHP", "ASX", 1)));
  TCBTable& t = symbols->cbtblSymbols;
  EXPECT_EQ(t.FieldByName("CLASS").AsString(), "Materials");
  EXPECT_EQ(t.FieldByName("SUBCLASS").AsString(), "Mining");
  EXPECT_DOUBLE_EQ(t.FieldByName("MULTIPLIER").AsFloat(), 0);  // "NAN"
  EXPECT_DOUBLE_EQ(t.FieldByName("STRIKE").AsFloat(), 12.5);
  EXPECT_EQ(t.FieldByName("SEC_TYPE").AsInteger(), 90);
  EXPECT_EQ(t.FieldByName("FIRST_ACT").AsDateTime(), EncodeDate(2024, 1, 1));
  EXPECT_EQ(t.FieldByName("EXP_DATE").AsDateTime(), 0);
  EXPECT_EQ(t.FieldByName("ISIN").AsString(), "AU0000000001");
  EXPECT_EQ(t.FieldByName("CLASS_ID").AsInteger(), 141);

  // The same row again edits it.
  ASSERT_TRUE(SymbolsDatabase->ImportSymbolRow(Row("BHP", "ASX", "Stock", "BHP Billiton", "", "1"), symbol, description));
  EXPECT_EQ(Rows(t), 1u);
  ASSERT_TRUE(symbols->FindSymbol(Rec("BHP", "ASX", 1)));
  EXPECT_EQ(t.FieldByName("DESC").AsString(), "BHP Billiton");
  EXPECT_TRUE(notices.empty());
}

TEST_F(SymbolsMaintenanceTest, SymbolTheRemoteTableHoldsIsWrittenThere) {
  AddRemote({"NAB", "ASX", 1, "Stock", "old"});
  std::string symbol, description;
  EXPECT_FALSE(SymbolsDatabase->ImportSymbolRow(Row("NAB", "ASX", "Stock", "National Australia Bank", "", "1"), symbol,
                                                description));
  EXPECT_EQ(Rows(symbols->cbtblSymbols), 0u);
  ASSERT_TRUE(symbols->FindRemoteSymbol(Rec("NAB", "ASX", 1)));
  EXPECT_EQ(symbols->cbtblRemoteSymbols.FieldByName("DESC").AsString(), "National Australia Bank");
  EXPECT_EQ(Rows(symbols->cbtblRemoteSymbols), 1u);

  TSymbolDataEx data("NAB", "ASX", 1, "Stock", "NAB again");
  EXPECT_FALSE(SymbolsDatabase->SaveSymbolData(data));
  ASSERT_TRUE(symbols->FindRemoteSymbol(Rec("NAB", "ASX", 1)));
  EXPECT_EQ(symbols->cbtblRemoteSymbols.FieldByName("DESC").AsString(), "NAB again");
  EXPECT_EQ(Rows(symbols->cbtblSymbols), 0u);
}

TEST_F(SymbolsMaintenanceTest, OptionsTakeTheirExpiryDayAsOccurrenceAndAreAnnounced) {
  std::string symbol, description;
  ASSERT_TRUE(SymbolsDatabase->ImportSymbolRow(
      Row("BHPKS9", "ASX", "Option", "BHP call", "20240328", "7", "BHP;ASX;1"), symbol, description));
  const int expiryDay = DayNumber(EncodeDate(2024, 3, 28));
  EXPECT_TRUE(symbols->FindSymbol(Rec("BHPKS9", "ASX", expiryDay)));
  EXPECT_FALSE(symbols->FindSymbol(Rec("BHPKS9", "ASX", 7)));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "202 BHP;ASX;1|BHPKS9;ASX;" + std::to_string(expiryDay));

  // The detailed-object writer keys an option by its expiry day too.
  TSymbolDataEx put("BHPKT9", "ASX", 3, "Option", "BHP put");
  put.ExpiryDate = EncodeDate(2024, 3, 28);
  put.RootSymbol = "BHP;ASX;1";
  ASSERT_TRUE(SymbolsDatabase->SaveSymbolData(put));
  ASSERT_TRUE(SymbolsDatabase->SaveSymbolData(put));
  EXPECT_TRUE(symbols->FindSymbol(Rec("BHPKT9", "ASX", expiryDay)));
  EXPECT_EQ(Rows(symbols->cbtblSymbols), 2u);
  symbols->cbtblSymbols.SetFiltered(false);
  SymbolsDatabase->PurgeSymbols(false, true, false);

  // Written again: edited, not announced again.
  ASSERT_TRUE(SymbolsDatabase->ImportSymbolRow(
      Row("BHPKS9", "ASX", "Option", "BHP call", "20240328", "9", "BHP;ASX;1"), symbol, description));
  EXPECT_EQ(notices.size(), 2u);  // appended again after the purge
  EXPECT_EQ(Rows(symbols->cbtblSymbols), 1u);
  ASSERT_TRUE(SymbolsDatabase->ImportSymbolRow(
      Row("BHPKS9", "ASX", "Option", "BHP call", "20240328", "9", "BHP;ASX;1"), symbol, description));
  EXPECT_EQ(notices.size(), 2u);
  EXPECT_EQ(Rows(symbols->cbtblSymbols), 1u);
}

TEST_F(SymbolsMaintenanceTest, RemoteRowsAndTheirRefusals) {
  EXPECT_FALSE(SymbolsDatabase->SaveRemoteSymbolRow(Row("RIO", "ASX", "Stock", "Rio", "", "one"), false));
  EXPECT_FALSE(SymbolsDatabase->SaveRemoteSymbolRow(Row("RIO", "ASX", "Stock", "Rio", "", ""), false));
  std::vector<std::string> bad = Row("RIO", "ASX", "Stock", "Rio", "", "1");
  bad[14] = "twelve";
  EXPECT_FALSE(SymbolsDatabase->SaveRemoteSymbolRow(bad, false));
  EXPECT_EQ(symbols->cbtblRemoteSymbols.RecordCount(), 0u);

  EXPECT_TRUE(SymbolsDatabase->SaveRemoteSymbolRow(Row("RIO", "ASX", "Stock", "Rio Tinto", "", "1"), true));
  ASSERT_TRUE(symbols->FindRemoteSymbol(Rec("RIO", "ASX", 1)));

  std::array<std::string, kSymbolsFieldCount> texts{};
  texts[0] = "WES";
  texts[1] = "2";
  texts[3] = "ASX";
  texts[4] = "Stock";
  texts[5] = "20250630";
  texts[6] = "Wesfarmers";
  texts[11] = "NAN";
  texts[12] = "";
  EXPECT_TRUE(SymbolsDatabase->SaveRemoteSymbolTexts(texts, false));
  ASSERT_TRUE(symbols->FindRemoteSymbol(Rec("WES", "ASX", 2)));
  EXPECT_EQ(symbols->cbtblRemoteSymbols.FieldByName("EXP_DATE").AsDateTime(), EncodeDate(2025, 6, 30));
  EXPECT_TRUE(symbols->cbtblSymbols.RecordCount() == 0);
}

TEST_F(SymbolsMaintenanceTest, RemoteWarrantWritesBothRows) {
  TRemoteWarrantData w;
  w.Symbol = "BHPIZA";
  w.RootSymbol = "BHP;ASX;1";
  w.Exchange = "ASX";
  w.Occurrence = 1;
  w.Description = "BHP instalment";
  w.SecurityType = 46;
  w.Strike = 20;
  w.Expiry = Today() + 200;
  w.WarrantType = "1000";
  w.Ratio = 1;
  w.Issuer = "MBL";
  ASSERT_TRUE(SymbolsDatabase->SaveRemoteWarrant(w, true));
  w.Issuer = "CBA";
  ASSERT_TRUE(SymbolsDatabase->SaveRemoteWarrant(w, false));
  ASSERT_TRUE(symbols->FindRemoteSymbol(Rec("BHPIZA", "ASX", 1)));
  EXPECT_EQ(symbols->cbtblRemoteSymbols.FieldByName("INSTRUMENT").AsString(), "Warrant");
  ASSERT_TRUE(symbols->FindRemoteWarrant(Rec("BHPIZA", "ASX", 1)));
  EXPECT_EQ(symbols->cbtblRemoteSymbolsWarrant.FieldByName("ISSUER").AsString(), "CBA");
  EXPECT_EQ(Rows(symbols->cbtblRemoteSymbolsWarrant), 1u);

  TInstalmentWarrant loaded(Rec("BHP", "ASX", 1), Rec("BHPIZA", "ASX", 1));
  ASSERT_TRUE(SymbolsDatabase->LoadWarrantDetails(loaded));
  EXPECT_EQ(loaded.Kind, wkInstalment);
  EXPECT_EQ(loaded.Issuer, "CBA");
}

TEST_F(SymbolsMaintenanceTest, PurgingExpiredAndOptions) {
  const TDateTime today = Today();
  for (TCBTable* t : {&symbols->cbtblSymbols, &symbols->cbtblRemoteSymbols}) {
    Add(*t, {"OLD", "ASX", 1, "Stock", "expired", 0, today - 1});
    Add(*t, {"NOW", "ASX", 1, "Stock", "expires today", 0, today});
    Add(*t, {"KEEP", "ASX", 1, "Stock", "no expiry", 0, 0});
    Add(*t, {"OPT", "ASX", 1, "Option", "future option", 0, today + 30});
  }
  SymbolsDatabase->PurgeSymbols(false, false, true);
  for (TCBTable* t : {&symbols->cbtblSymbols, &symbols->cbtblRemoteSymbols}) {
    EXPECT_EQ(Rows(*t), 3u);
    EXPECT_EQ(t->RecordCount(), 3u);  // packed
  }
  EXPECT_TRUE(symbols->FindSymbol(Rec("KEEP", "ASX", 1)));
  EXPECT_TRUE(symbols->FindRemoteSymbol(Rec("NOW", "ASX", 1)));
  EXPECT_FALSE(symbols->FindSymbol(Rec("OLD", "ASX", 1)));

  SymbolsDatabase->PurgeSymbols(false, true, false);
  for (TCBTable* t : {&symbols->cbtblSymbols, &symbols->cbtblRemoteSymbols}) EXPECT_EQ(Rows(*t), 2u);
  EXPECT_FALSE(symbols->FindRemoteSymbol(Rec("OPT", "ASX", 1)));
  // The tags still find what is left.
  EXPECT_TRUE(symbols->FindSymbol(Rec("NOW", "ASX", 1)));

  TSymbolDataEx mapping("KEEP", "ASX", 1, "Stock", "");
  mapping.ProviderName = "eSignal";
  mapping.ProviderSymbol = "KEEP-AU";
  ASSERT_TRUE(SymbolsDatabase->SaveSymbolMapping(mapping, false));
  SymbolsDatabase->PurgeSymbols(true, false, false);
  EXPECT_EQ(symbols->cbtblSymbols.RecordCount(), 0u);
  EXPECT_EQ(symbols->cbtblRemoteSymbols.RecordCount(), 0u);
  EXPECT_EQ(symbols->cbtblSymbolMap.RecordCount(), 0u);
}

TEST_F(SymbolsMaintenanceTest, ProviderMappings) {
  TSymbolRec mapped = Rec("x", "y", 3);
  TSymbolRec bhp = Rec("BHP", "ASX", 1);
  bhp.Description = "BHP Group";
  SymbolsDatabase->MapSymbol("eSignal", bhp, mapped);
  EXPECT_EQ(mapped.Symbol, "");
  EXPECT_EQ(mapped.Exchange, "");
  EXPECT_EQ(mapped.Occurrence, 0);
  ASSERT_EQ(GlobalProperties()->StatusMessages.size(), 1u);
  EXPECT_NE(GlobalProperties()->StatusMessages[0].find(GlobalProperties()->ProductTitle +
                                                       " could not map BHP to eSignal."),
            std::string::npos);
  EXPECT_FALSE(SymbolsDatabase->HasProviderMappings("eSignal"));

  TSymbolDataEx data("BHP", "ASX", 1, "Stock", "BHP Group");
  data.ProviderName = "eSignal";
  data.ProviderSymbol = "BHP-A";
  ASSERT_TRUE(SymbolsDatabase->SaveSymbolMapping(data, false));
  data.ProviderSymbol = "BHP-AU";
  ASSERT_TRUE(SymbolsDatabase->SaveSymbolMapping(data, true));
  EXPECT_EQ(Rows(symbols->cbtblSymbolMap), 1u);
  EXPECT_TRUE(SymbolsDatabase->HasProviderMappings("eSignal"));
  EXPECT_FALSE(SymbolsDatabase->HasProviderMappings("eSig"));

  SymbolsDatabase->MapSymbol("eSignal", bhp, mapped);
  EXPECT_EQ(mapped.Symbol, "BHP-AU");
  EXPECT_EQ(mapped.Exchange, "ASX");
  EXPECT_EQ(mapped.Occurrence, 1);
  EXPECT_EQ(mapped.Instrument, "Stock");
  EXPECT_EQ(mapped.Description, "BHP Group");
  SymbolsDatabase->MapSymbol("Reuters", bhp, mapped);
  EXPECT_EQ(mapped.Symbol, "");
}

// Symbol texts with quotes are ordinary texts for every write and lookup.
TEST_F(SymbolsMaintenanceTest, SymbolTextsWithQuotes) {
  const std::string odd = "O'NE\"[X]";
  std::string symbol, description;
  ASSERT_TRUE(SymbolsDatabase->ImportSymbolRow(Row(odd, "ASX", "Stock", "it's \"odd\"", "", "1"), symbol, description));
  EXPECT_TRUE(SymbolsDatabase->SymbolExists(Rec(odd, "ASX", 1)));
  TSymbolDataEx data(odd, "ASX", 1, "Stock", "");
  data.ProviderName = "eSignal";
  data.ProviderSymbol = "Q'";
  ASSERT_TRUE(SymbolsDatabase->SaveSymbolMapping(data, false));
  TSymbolRec mapped;
  SymbolsDatabase->MapSymbol("eSignal", Rec(odd, "ASX", 1), mapped);
  EXPECT_EQ(mapped.Symbol, "Q'");
}

}  // namespace
}  // namespace mivo::test
