#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>

#include "fundamentals/FundamentalDatabase.h"
#include "fundamentals/SQLiteDataProvider.h"
#include "tests/fundamentals/SqlFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using test::MakeDatabase;
using test::QueryText;

// The seed's tables, column by column, with their declared types.
const std::vector<std::pair<std::string, std::string>> kSchema = {
    {"tblSecurityIssuers", "IssuerId INTEGER, IssuerName TEXT, ClassificationType INTEGER, ClassificationCode TEXT, AnnualType INTEGER, CountryCode TEXT, Active INTEGER"},
    {"tblSecuritySymbols", "SymbolId INTEGER, ExchangeId INTEGER, Symbol TEXT, Occurrence INTEGER, Instrument INTEGER, IssuerId INTEGER, IssuerSymbol TEXT, Active INTEGER"},
    {"tblFundamentalPeriods", "PeriodId INTEGER, AnnualType INTEGER, PeriodType INTEGER, PeriodYear INTEGER, PeriodNumber INTEGER, StartDate REAL, EndDate REAL"},
    {"tblFundamentalReports", "ReportId INTEGER, IssuerId INTEGER, PeriodId INTEGER, DataDate REAL, DataType INTEGER, UpdatedTS TEXT"},
    {"tblFundamentalData", "ReportId INTEGER, ReportTypeId INTEGER, ReportItemId INTEGER, TheValue REAL"},
    {"tblFundamentalKeys", "ReportId INTEGER, ReportTypeId INTEGER, ReportItemId INTEGER, TheValue REAL"},
    {"tblFundamentalStats", "CountryCode TEXT, PeriodType INTEGER, PeriodYear INTEGER, PeriodNumber INTEGER, ReportItemId INTEGER, ReportTypeId INTEGER, StatType INTEGER, StatLevel INTEGER, StatCode TEXT, TheValue REAL"},
    {"tblFundamentalBenchmarks", "ReportId INTEGER, ReportTypeId INTEGER, ReportItemId INTEGER, TestResult INTEGER"},
    {"tblFundamentalReportTypes", "ReportTypeId INTEGER, ReportTypeName TEXT, Active INTEGER"},
    {"tblFundamentalReportItems", "ReportTypeId INTEGER, ReportItemId INTEGER, ItemName TEXT, DataFormat TEXT, DisplayFormat TEXT, Benchmark TEXT, Active INTEGER"},
    {"tblCurrentReportItems", "ReportTypeId INTEGER, ReportItemId INTEGER, FeatureId INTEGER"},
    {"tblRatioGroups", "RatioGroupId INTEGER, RatioGroupName TEXT, Active INTEGER"},
    {"tblRatioItems", "RatioGroupID INTEGER, RatioReportItemID INTEGER"},
    {"tblAnalysis", "AnalysisId INTEGER, AnalysisName TEXT, Author TEXT, Description TEXT, Photo BLOB, Active INTEGER"},
    {"tblAnalysisGroup", "GroupId INTEGER, AnalysisId INTEGER"},
    {"tblAnalysisCriterias", "CriteriaId INTEGER, AnalysisId INTEGER, CriteriaName TEXT, CriteriaDesc BLOB, ThresholdPass REAL, Tag INTEGER"},
    {"tblAnalysisCriteriaValues", "CriteriaId INTEGER, DataDate REAL, Value1 REAL, Value2 REAL, UpdatedTS TEXT"},
    {"tblAnalysisData", "IssuerId INTEGER, DataDate REAL, CriteriaId INTEGER, Value1 REAL, Value2 REAL, Status INTEGER"},
    {"tblAnalysisScores", "IssuerId INTEGER, DataDate REAL, AnalysisId INTEGER, Score INTEGER, Rank INTEGER, UpdatedTS TEXT"},
    {"tblBrokerRecommendations", "IssuerId INTEGER, RecNo INTEGER, RecCon REAL, RecTxt TEXT, DataDate REAL"},
    {"tblForecastValues", "IssuerId INTEGER, DataDate REAL, F1YR REAL, F2YR REAL, F1MN REAL, F2MN REAL, F3MN REAL, F4MN REAL, F5MN REAL, DPS1 REAL, DPS2 REAL, DPS3 REAL, DPS4 REAL, DPS5 REAL, SAL1 REAL, F1FD12 REAL, I1MN REAL, I2MN REAL, I3MN REAL, I4MN REAL"},
    {"tblStreetEvents", "EventID INTEGER, IssuerId INTEGER, TickerSymbol TEXT, IssuerName TEXT, CountryCode TEXT, ExchangeId INTEGER, StartDate REAL, IsStartDateEstimated INTEGER, EventType INTEGER, EventName TEXT, TheValue REAL, URL TEXT, Details, EventStatus INTEGER, UpdatedTS TEXT"},
    {"tblStreetEventTypes", "EventTypeId INTEGER, EventTypeName TEXT"},
    {"tblStreetEventTouchPoints", "IssuerID INTEGER, EventID INTEGER, TouchPointType INTEGER, URLType INTEGER, URLFormat INTEGER, URL TEXT, Sponsor TEXT, Phone TEXT, Location TEXT, Password TEXT, StartDate REAL, IsStartDateEstimated INTEGER, EndDate REAL, IsEndDateEstimated INTEGER, Description TEXT"},
    {"tblStreetEventEconomics", "IssuerID INTEGER, EventID INTEGER, EconomicsName TEXT, ReleasedFor TEXT, EventDefinition TEXT"},
    {"tblStreetEventEconomicDetails", "IssuerID INTEGER, EventID INTEGER, DetailName TEXT, Actual TEXT, Consensus TEXT, Prefix TEXT, Suffix TEXT, Status TEXT, IsPrimaryValue INTEGER"},
    {"tblStreetEventSplits", "IssuerID INTEGER, EventID INTEGER, PaymentDate REAL, IsPaymentDateEstimated INTEGER, RecordDate REAL, IsRecordDateEstimated INTEGER, ExDistributionDate REAL, IsExDistributionDateEstimated INTEGER, SplitRatio REAL, SecuritySymbol TEXT, Description TEXT"},
    {"tblStreetEventDividends", "IssuerID INTEGER, EventID INTEGER, DeclarationDate, IsDeclarationDateEstimated, PaymentDate REAL, IsPaymentDateEstimated INTEGER, RecordDate, IsRecordDateEstimated, ExDividendDate, IsExDividendDateEstimated, PaymentAmount REAL, PaymentCurrencyCode TEXT, AnnualizedPaymentAmount, AnnualizedCurrenceCode, SecuritySymbol TEXT, Description TEXT"},
    {"tblStreetEventIPO", "IssuerID INTEGER, EventID INTEGER, ExpPriceLowAmount REAL, LowCurrencyCode, ExpPriceHighAmount REAL, HighCurrencyCode, OfferingSizeAmount REAL, FilingDate REAL, IsFilingDateEstimated INTEGER, Exchange TEXT, FormField TEXT, LeadUnderCompany TEXT, NumberOfShares INTEGER, BusinessDescription TEXT, ProposedTicker TEXT"},
    {"tblStreetEventSupportingItems", "IssuerID INTEGER, EventID INTEGER, Password TEXT, Description TEXT, URL TEXT, URLFormat INTEGER, URLType INTEGER"},
    {"tblRequestHistory", "SymbolId INTEGER, ExchangeId INTEGER, CallType INTEGER, LastRequestDateTime REAL"},
    {"tblEventHistory", "DayDate INTEGER, CallType INTEGER, IssuerId INTEGER, LastRequestDateTime REAL"},
    {"tblFileVersion", "Version INTEGER"},
};

fs::path SeedFile() { return fs::path(test::BinaryDir()) / "MivoDesk" / "Settings" / "FundDB.db3"; }

TEST(FundamentalSeed, TablesAndColumnsAreAsDeclared) {
  ASSERT_TRUE(fs::exists(SeedFile())) << SeedFile();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(SeedFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  for (const auto& [table, columns] : kSchema) {
    SCOPED_TRACE(table);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, ("pragma table_info(" + table + ")").c_str(), -1, &st, nullptr), SQLITE_OK);
    std::string got;
    while (sqlite3_step(st) == SQLITE_ROW) {
      if (!got.empty()) got += ", ";
      got += reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
      if (!type.empty()) got += " " + type;
    }
    sqlite3_finalize(st);
    EXPECT_EQ(got, columns);
  }
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "select count(*) from sqlite_master where type = 'table'", -1, &st, nullptr);
  sqlite3_step(st);
  EXPECT_EQ(sqlite3_column_int(st, 0), static_cast<int>(kSchema.size()));
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_EQ(QueryText(SeedFile(), "select group_concat(Version) from tblFileVersion"), "1");
}

// A program folder with Updates/ and a fundamentals database at a version.
class UpdatePacks : public ::testing::Test {
protected:
  void SetUp() override {
    database = dir / "FundDB.db3";
    MakeDatabase(database,
                 "create table tblFileVersion (Version INTEGER); insert into tblFileVersion values (3);"
                 "create table tblNotes (Id INTEGER, Note TEXT); insert into tblNotes values (1, 'old');"
                 "create table tblRatioGroups (RatioGroupId INTEGER, RatioGroupName TEXT, Active INTEGER);"
                 "insert into tblRatioGroups values (1, 'Old group', 1);");
    updates = dir / "Updates";
    fs::create_directories(updates);
    updater.ProgramFolder = dir.Path().string();
    updater.DatabaseFile = database.string();
    updater.StatusControl = [this](const std::string& c) { captions.push_back(c); };
  }
  fs::path Pack(const std::string& Name, int Version, const std::vector<std::string>& Scripts,
                const std::vector<std::string>& Tables = {}, const std::string& Extra = "") {
    fs::path p = updates / Name;
    std::string sql = "create table tblUpdateVersion (UpdateVersion INTEGER);"
                      "insert into tblUpdateVersion values (" + std::to_string(Version) + ");"
                      "create table tblUpdateScript (ScriptText TEXT);"
                      "create table tblUpdateAction (TableName TEXT);" + Extra;
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    for (const auto& [table, values] : {std::pair{"tblUpdateScript", Scripts}, std::pair{"tblUpdateAction", Tables}})
      for (const std::string& v : values) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, (std::string("insert into ") + table + " values (?1)").c_str(), -1, &st, nullptr);
        sqlite3_bind_text(st, 1, v.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_finalize(st);
      }
    sqlite3_close(db);
    return p;
  }
  std::string Version() { return QueryText(database, "select Version from tblFileVersion"); }
  std::string Notes() { return QueryText(database, "select group_concat(Note, ',') from (select Note from tblNotes order by Id)"); }

  test::TempDir dir;
  fs::path database, updates;
  TFundamentalDataUpdater updater;
  std::vector<std::string> captions;
  test::DialogRecorder dialogs;
};

TEST_F(UpdatePacks, WithoutUpdatesFolderTheProcessedFolderIsMadeAndNothingApplied) {
  fs::remove_all(updates);
  updater.Execute();
  EXPECT_TRUE(fs::is_directory(dir / "Updates" / "Processed"));
  EXPECT_EQ(Version(), "3");
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(UpdatePacks, PacksRunInNameOrderIgnoringCaseAndVersionsOnlyGrow) {
  Pack("a.db3", 5, {"insert into tblNotes values (2, 'a')"});
  Pack("B.db3", 4, {"insert into tblNotes values (3, 'B')"});
  Pack("c.db3", 5, {"insert into tblNotes values (4, 'c')"});  // equal version: skipped
  updater.Execute();
  EXPECT_EQ(Version(), "5");
  EXPECT_EQ(Notes(), "old,a");
  EXPECT_EQ(captions, (std::vector<std::string>{"Applying update: a.db3", ""}));
  EXPECT_TRUE(fs::exists(updates / "B.db3"));  // packs stay in place
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(UpdatePacks, EmptyPackStillRaisesTheVersion) {
  Pack("p.db3", 7, {});
  updater.Execute();
  EXPECT_EQ(Version(), "7");
}

TEST_F(UpdatePacks, EmptyFileVersionTableAppliesNothing) {
  MakeDatabase(database, "delete from tblFileVersion;");
  Pack("p.db3", 7, {"insert into tblNotes values (2, 'new')"});
  updater.Execute();
  EXPECT_EQ(Notes(), "old");
}

TEST_F(UpdatePacks, QuoteInThePackPathAndTableReplacement) {
  fs::path quoted = dir / "it's";
  fs::create_directories(quoted / "Updates");
  updates = quoted / "Updates";
  updater.ProgramFolder = quoted.string();
  Pack("p.db3", 4, {"BEGIN TRANSACTION; insert into tblNotes values (2, 'x'); COMMIT TRANSACTION;"},
       {"tblRatioGroups"},
       "create table tblRatioGroups (RatioGroupId INTEGER, RatioGroupName TEXT, Active INTEGER);"
       "insert into tblRatioGroups values (7, 'New group', 1);");
  updater.Execute();
  EXPECT_TRUE(dialogs.shown.empty()) << (dialogs.shown.empty() ? "" : dialogs.shown[0].text);
  EXPECT_EQ(Version(), "4");
  EXPECT_EQ(Notes(), "old,x");
  EXPECT_EQ(QueryText(database, "select group_concat(RatioGroupName) from tblRatioGroups"), "New group");
}

// A pack that fails leaves nothing behind, shows the warning once, holds back
// later packs, and is applied at the next start once it can be.
TEST_F(UpdatePacks, FailingPackChangesNothingAndIsRetried) {
  Pack("a.db3", 4,
       {"delete from tblNotes; insert into tblNotes values (2, 'first');", "insert into tblMissing values (1)"});
  Pack("b.db3", 5, {"insert into tblNotes values (3, 'later')"});
  updater.Execute();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].type, mtWarning);
  EXPECT_EQ(dialogs.shown[0].text,
            "An error occured while updating fundamental database. Please, \r\nrestart application. \r\n\r\n"
            "Contact support department if error persists.\r\n\r\nError: SQLite Error 1 - no such table: tblMissing");
  EXPECT_EQ(Version(), "3");
  EXPECT_EQ(Notes(), "old");
  EXPECT_EQ(captions.back(), "");

  MakeDatabase(database, "create table tblMissing (Id INTEGER);");
  TFundamentalDataUpdater next;
  next.ProgramFolder = updater.ProgramFolder;
  next.DatabaseFile = updater.DatabaseFile;
  next.Execute();
  EXPECT_EQ(Version(), "5");
  EXPECT_EQ(Notes(), "first,later");
}

TEST_F(UpdatePacks, UnsafeOrUnknownPackContentIsRefused) {
  struct Case {
    const char* name;
    std::vector<std::string> scripts, tables;
    std::string message;
  };
  std::vector<Case> cases = {
      {"table only in the database", {}, {"tblNotes"},
       "Update table \"tblNotes\" is not in both the pack and the database"},
      {"spliced table name", {}, {"tblNotes; drop table tblNotes"},
       "Update table \"tblNotes; drop table tblNotes\" is not in both the pack and the database"},
      {"script attaching a file", {"attach database 'other.db3' as X"}, {}, "SQLite Error 23 - not authorized"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.shown.clear();
    fs::remove_all(updates);
    fs::create_directories(updates);
    Pack("p.db3", 4, c.scripts, c.tables);
    updater.Execute();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find("Error: " + c.message), std::string::npos) << dialogs.shown[0].text;
    EXPECT_EQ(Version(), "3");
    EXPECT_EQ(Notes(), "old");
  }
  EXPECT_FALSE(fs::exists(dir / "other.db3"));
}

TEST_F(UpdatePacks, FileThatIsNoPackGivesAClearErrorAndChangesNothing) {
  std::ofstream(updates / "junk.db3") << "this is not a database";
  try {
    updater.Execute();
    FAIL();
  } catch (const ESQLiteError& e) {
    EXPECT_EQ(std::string(e.what()), "\"junk.db3\" is not an update pack: SQLite Error 26 - file is not a database");
  }
  fs::remove(updates / "junk.db3");
  MakeDatabase(updates / "empty.db3", "create table tblOther (Id INTEGER);");
  EXPECT_THROW(updater.Execute(), ESQLiteError);
  EXPECT_EQ(Version(), "3");
}

TEST(FundamentalDatabaseConnection, SharedConnectionOpensAndClosesInPairs) {
  test::TempDir dir;
  std::string file = (dir / "x.db3").string();
  TFundamentalDataProvider::OpenDatabase(file);
  EXPECT_NE(TFundamentalDataProvider::Connection(), nullptr);
  EXPECT_THROW(TFundamentalDataProvider::OpenDatabase(file), ESQLiteError);
  TFundamentalDataProvider::CloseDatabase();
  EXPECT_EQ(TFundamentalDataProvider::Connection(), nullptr);
}

}  // namespace
}  // namespace mivo
