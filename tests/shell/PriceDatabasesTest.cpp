// The configured price databases through the real MIVO Int plug-in: the
// default database and its symbols tables, the scan of a fixture tree,
// reports of missing and damaged databases, lookups and layouts.
#include <fstream>

#include "tests/shell/PriceDataFixture.h"
#include "shell/DefaultDatabaseUnit.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

using PriceDatabasesTest = PriceDataFixture;

const char* const kNoDefault = "Unable to Initialise the Default Database. Please check your Database Settings.";

TEST_F(PriceDatabasesTest, TheFirstConfiguredDatabaseOpensThroughItsFormatAsTheDefault) {
  WriteSecurity(Location("Default"), "BHP", {{45300, 10}, {45301, 11}});
  Configure({Location("Default"), Location("Second")});
  EXPECT_FALSE(TGlobalFunctions::HasDefaultDatabase());
  TMIVODatabase* db = TPriceDatabases::DefaultDatabase(true);
  ASSERT_NE(db, nullptr);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(TPriceDatabases::DefaultDatabase(true), db);  // kept for the run
  EXPECT_EQ(db->Location, Location("Default"));
  ASSERT_NE(db->GetDataFormat(), nullptr);
  EXPECT_EQ(db->GetDataFormat()->GetName(), "MIVO Int");
  EXPECT_NE(db->GetFormatSettings(), nullptr);
  EXPECT_EQ(db->Include, std::vector<std::string>{"Stock"});
  EXPECT_EQ(GlobalProperties()->SymbolsFolder, Location("Default") + "Symbols/");
  EXPECT_TRUE(fs::exists(fs::path(Location("Default")) / "Symbols" / "SYMBOLS.DBF"));
  EXPECT_FALSE(KelvarnSettings()->GetSymbolsDatabaseStructure());  // the table check ran

  TVKTSecurity* bhp = db->FindSecurity(Rec("bhp"), kPeriodDaily);
  ASSERT_NE(bhp, nullptr);
  EXPECT_EQ(bhp->GetLastDate(), 45301);
  EXPECT_EQ(db->FindSecurity(Rec("BHP", "NYSE"), kPeriodDaily), nullptr);
  EXPECT_EQ(db->FindSecurity(Rec("BHP", "ASX", 2), kPeriodDaily), nullptr);
  EXPECT_EQ(db->FindSecurity(Rec("BHP"), kPeriodWeekly), nullptr);
}

TEST_F(PriceDatabasesTest, WithoutAConfiguredDatabaseThereIsNoDefault) {
  Configure({});
  GlobalProperties()->SymbolsFolder = "/stale/";
  EXPECT_EQ(TPriceDatabases::DefaultDatabase(false), nullptr);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(TPriceDatabases::DefaultDatabase(true), nullptr);
  EXPECT_EQ(messages, std::vector<std::string>{kNoDefault});
  EXPECT_EQ(GlobalProperties()->SymbolsFolder, "");
  EXPECT_FALSE(TPriceDatabases::IsSymbolsTableInUse());
}

TEST_F(PriceDatabasesTest, ScanningFindsEveryDirectoryOfAFixtureTree) {
  const std::string root = Location("Default");
  WriteSecurity(root, "BHP", {{45300, 10}});
  WriteSecurity(root, "RIO", {{45300, 20}});
  WriteSecurity(root, "IBM", {{45300, 30}}, "NYSE");
  WriteSecurity(root, "XJO", {{45300, 40}}, "ASX", "Indices");
  TMIVODatabase* db = TPriceDatabases::DefaultDatabase(true);
  ASSERT_NE(db, nullptr);
  std::vector<std::string> folders;
  EXPECT_TRUE(db->ScanDirectories([&](const std::string& f) { folders.push_back(f); }));
  EXPECT_TRUE(db->ScanError.empty()) << db->ScanError;
  TVKTDataDirectoryList* list = db->CurrentDirectories();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(folders.size(), 3u);
  std::vector<std::string> paths;
  for (int i = 0; i < list->Count(); ++i) paths.push_back(list->GetItem(i)->GetPath());
  for (const char* expected : {"Daily/Stocks/ASX/", "Daily/Stocks/NYSE/", "Daily/Indices/ASX/"}) {
    bool seen = false;
    for (const std::string& p : paths) seen = seen || p == root + expected;
    EXPECT_TRUE(seen) << expected;
  }
  EXPECT_EQ(db->ScanProgress, nullptr);  // only during the scan
  EXPECT_NE(db->FindSecurityBy("IBM", "NYSE", 1, kPeriodDaily), nullptr);
  EXPECT_FALSE(TPriceDatabases::AnyDirectoryNeedsUpgrade(*db));
  EXPECT_TRUE(TPriceDatabases::HasSpaceForUpgrade(*db));
}

TEST_F(PriceDatabasesTest, ASecurityInTwoDirectoriesIsFoundInTheFirst) {
  const std::string root = Location("Default");
  WriteSecurity(root, "BHP", {{45300, 10}});
  WriteSecurity(root, "BHP", {{45300, 10}, {45301, 99}}, "ASX", "Indices");
  TMIVODatabase* db = TPriceDatabases::DefaultDatabase(true);
  ASSERT_NE(db, nullptr);
  TVKTDataDirectoryList* list = db->GetDirectories();
  ASSERT_EQ(list->Count(), 2);
  TVKTSecurity* found = db->FindSecurity(Rec("BHP"), kPeriodDaily);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetDirectory(), list->GetItem(0));
}

TEST_F(PriceDatabasesTest, MissingAndDamagedDatabasesAreReportedAndTheOthersStillOpen) {
  WriteSecurity(Location("Default"), "BHP", {{45300, 10}});
  WriteSecurity(Location("Good"), "RIO", {{45300, 20}});
  WriteSecurity(Location("Damaged"), "WOW", {{45300, 30}});
  WriteSecurity(Location("Damaged"), "IBM", {{45300, 30}}, "NYSE");
  // One directory's index file is overwritten with rubbish.
  const fs::path index = fs::path(Location("Damaged")) / "Daily" / "Stocks" / "ASX" / "mexdex.dat";
  ASSERT_TRUE(fs::exists(index));
  {
    std::ofstream out(index, std::ios::binary | std::ios::trunc);
    out << "not a directory index";
  }
  Configure({Location("Default"), Location("Missing"), Location("Damaged"), Location("Good")});
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);

  auto others = TPriceDatabases::OpenOtherDatabases(true);
  ASSERT_EQ(others.size(), 3u);
  EXPECT_EQ(others[0]->CurrentDirectories()->Count(), 0);
  EXPECT_EQ(others[0]->ScanError, "The price database folder \"" + Location("Missing") + "\" does not exist.");
  EXPECT_NE(others[1]->ScanError.find("Daily/Stocks/ASX/"), std::string::npos) << others[1]->ScanError;
  EXPECT_EQ(others[1]->FindSecurityBy("WOW", "ASX", 1, kPeriodDaily), nullptr);
  // The sound directory of the damaged database is still read, whichever the scan meets first.
  EXPECT_NE(others[1]->FindSecurityBy("IBM", "NYSE", 1, kPeriodDaily), nullptr);
  EXPECT_TRUE(others[2]->ScanError.empty());
  EXPECT_NE(others[2]->FindSecurityBy("RIO", "ASX", 1, kPeriodDaily), nullptr);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], others[0]->ScanError);
  EXPECT_EQ(messages[1], others[1]->ScanError);
  // The default database is untouched by the others.
  EXPECT_NE(TPriceDatabases::DefaultDatabase(false)->FindSecurity(Rec("BHP"), kPeriodDaily), nullptr);
}

TEST_F(PriceDatabasesTest, SettingTheDefaultReplacesTheEntryOfItsFormat) {
  Configure({Location("Old"), Location("Other")});
  ASSERT_NE(TPriceDatabases::DefaultDatabase(false), nullptr);
  TPriceDatabases::SetDefaultDatabase(" MIVO Int ", "  " + Location("New") + " ");
  const auto& configured = KelvarnSettings()->GetDatabases();
  ASSERT_EQ(configured.size(), 1u);  // both entries of that format gave way
  EXPECT_EQ(configured[0]->FormatName, "MIVO Int");
  EXPECT_EQ(configured[0]->Location, Location("New"));
  EXPECT_EQ(configured[0]->Include, std::vector<std::string>{"Stock"});
  TMIVODatabase* db = TGlobalFunctions::CurrentDefaultDatabase();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->Location, Location("New"));
  EXPECT_EQ(GlobalProperties()->SymbolsFolder, Location("New") + "Symbols/");
}

TEST_F(PriceDatabasesTest, DataDirectoryLayouts) {
  TPriceDatabases::TStandardFieldIndexes indexes;
  indexes.fill(7);
  std::int32_t count = 5;
  EXPECT_EQ(TPriceDatabases::GetDataDirectory(count, "Spaceship", "ASX", kPeriodDaily, indexes), -1);
  EXPECT_EQ(count, 0);
  for (std::int32_t i : indexes) EXPECT_EQ(i, -1);

  // Known instrument, no default database yet: the instrument's own layout and 0.
  const TInstData* stock = StockFields();
  EXPECT_EQ(TPriceDatabases::GetDataDirectory(count, "Stock", "ASX", kPeriodDaily, indexes), 0);
  EXPECT_EQ(count, stock->FieldCount());
  EXPECT_EQ(indexes[4], stock->StandardFieldIndex[4]);

  WriteSecurity(Location("Default"), "BHP", {{45300, 10}});
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  EXPECT_EQ(TPriceDatabases::GetDataDirectory(count, "Stock", "ASX", kPeriodDaily, indexes), stock->FieldCount());
  EXPECT_EQ(indexes[4], 3);  // Close is the fourth field
  EXPECT_EQ(indexes[0], -1);
  EXPECT_EQ(TPriceDatabases::GetDataDirectory(count, "Stock", "NYSE", kPeriodDaily, indexes), -1);

  AddSymbolRow("BHP");
  TSymbolRec rec = Rec("BHP");
  EXPECT_EQ(TPriceDatabases::GetSymbolDataDirectory(rec, count, kPeriodDaily, indexes), stock->FieldCount());
  EXPECT_EQ(rec.Instrument, "Stock");
}

TEST_F(PriceDatabasesTest, AnOlderDirectoryIsUpgradedWithTheMainDatabasesFieldsAndRescanned) {
  const std::string root = Location("Default");
  WriteSecurity(root, "BHP", {{45300, 10}, {45301, 11}});
  WriteSecurity(root, "IBM", {{45300, 30}}, "NYSE");
  // A version-1 index file: only its version byte differs.
  const std::string index = root + "Daily/Stocks/ASX/mexdex.dat";
  std::string bytes = ReadFileBytes(index);
  ASSERT_GT(bytes.size(), 2618u);
  bytes[2618] = 1;
  WriteFileBytes(index, bytes);

  TMIVODatabase* db = TPriceDatabases::DefaultDatabase(true);
  ASSERT_NE(db, nullptr);
  EXPECT_TRUE(TPriceDatabases::AnyDirectoryNeedsUpgrade(*db));
  EXPECT_TRUE(TPriceDatabases::HasSpaceForUpgrade(*db));
  std::vector<std::string> steps;
  db->OnUpgradeProgress = [&](const std::string& t) { steps.push_back(t); };
  EXPECT_TRUE(TPriceDatabases::UpgradeDirectoriesWithProgress(*db));
  EXPECT_EQ(steps, std::vector<std::string>{"BHP on ASX"});
  EXPECT_FALSE(TPriceDatabases::AnyDirectoryNeedsUpgrade(*db));
  EXPECT_EQ(db->GetDirectories()->Count(), 2);
  TVKTSecurity* bhp = db->FindSecurity(Rec("BHP"), kPeriodDaily);
  ASSERT_NE(bhp, nullptr);
  EXPECT_EQ(bhp->GetRecordCount(), 2);
}

TEST_F(PriceDatabasesTest, TickAndSnapshotFoldersAreCleared) {
  const std::string root = Location("Default");
  WriteSecurity(root, "BHP", {{45300, 10}});
  TVKTNewSecurityData snap = DefaultNewSecurityData("BHP");
  snap.Exchange = "ASX";
  snap.Plural = "Stocks";
  snap.Instrument = "Stock";
  snap.Occurrence = 1;
  snap.Period = kPeriodSnapshot;
  snap.Fields = {{"Close", 3}};
  {
    TVKTDataDirectoryList list;
    ASSERT_EQ(Format()->AddNewSecurity(root, list, snap, {{45300, {1}}}), 0);
    for (int i = list.Count() - 1; i >= 0; --i) list.GetItem(i)->Close();
  }
  fs::create_directories(fs::path(root) / "Tick" / "x");
  TMIVODatabase* db = TPriceDatabases::DefaultDatabase(true);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->GetDirectories()->Count(), 2);
  TPriceDatabases::ClearTickData();
  EXPECT_FALSE(fs::exists(fs::path(root) / "Tick"));
  TPriceDatabases::ClearSnapshotData();
  EXPECT_FALSE(fs::exists(fs::path(root) / "Snapshot"));
  ASSERT_EQ(db->GetDirectories()->Count(), 1);
  EXPECT_NE(db->FindSecurity(Rec("BHP"), kPeriodDaily), nullptr);
}

TEST_F(PriceDatabasesTest, TheSymbolsTableIsInUseWhileAnotherOpenerHoldsIt) {
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  ASSERT_TRUE(symbols->EnsureOpen());
  EXPECT_TRUE(TPriceDatabases::IsSymbolsTableInUse());
  symbols->DataModuleDestroy();
  EXPECT_FALSE(TPriceDatabases::IsSymbolsTableInUse());
}

}  // namespace
}  // namespace mivo::test
