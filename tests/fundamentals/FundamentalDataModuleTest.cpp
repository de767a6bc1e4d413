#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fundamentals/FundamentalDataModule.h"
#include "tests/fundamentals/SqlFixture.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;

// The seed schema with two issuers: annual and quarterly periods, keys,
// sector statistics, experts, criteria and events.
class DataModule : public ::testing::Test {
protected:
  void SetUp() override {
    file = dir / "FundDB.db3";
    std::ifstream in(test::SourceDir() / "fundamentals" / "FundDB.schema.sql");
    std::stringstream schema;
    schema << in.rdbuf();
    test::MakeDatabase(file, "begin;" + schema.str() + "commit;");
    test::MakeDatabase(file, R"(begin;
insert into tblSecurityIssuers values (10, 'Big Miner', 1, 'A12', 1, 'AUS', 1), (11, 'Other Co', 1, 'B1', 1, 'USA', 1);
insert into tblSecuritySymbols values (100, 5, 'BHP', 0, 1, 10, 'BHP', 1), (101, 6, 'OTH', 0, 1, 11, 'OTH', 1);
insert into tblRequestHistory values (100, 5, 1, 45000.5), (100, 5, 1, 45010.5), (100, 5, 2, 44000.0);
insert into tblEventHistory values (45000, 3, 0, 45000.25), (45000, 4, 10, 45000.75);
insert into tblFundamentalPeriods values (1, 1, 1, 2020, 1, 43831.0, 44196.0), (2, 1, 1, 2021, 1, 44197.0, 44561.0),
  (3, 1, 3, 2021, 1, 44197.0, 44286.0), (4, 1, 0, 2021, 0, null, null);
insert into tblFundamentalReports values (1000, 10, 1, 44200.0, 1, null), (1001, 10, 2, 44570.0, 1, null),
  (1002, 10, 3, 44290.0, 1, null), (1003, 10, 4, 44600.0, 1, null), (1100, 11, 2, 44570.0, 1, null);
insert into tblFundamentalKeys values (1000, 95, 2130, 1.5), (1001, 95, 2130, 2.5), (1002, 95, 2130, 0.5),
  (10, 95, 2290, 12.0), (1100, 95, 2130, 9.0), (11, 95, 2290, 3.0);
insert into tblFundamentalData values (1000, 11, 1010, 100.0), (1001, 11, 1010, 120.0), (1001, 6, 1040, 7.0),
  (1003, 7, 1210, 8.0);
insert into tblFundamentalStats values ('AUS', 1, 2021, 1, 2130, 95, 1, 1, 'A12', 2.0),
  ('AUS', 0, 0, 0, 2290, 95, 1, 1, 'A', 11.0);
insert into tblFundamentalBenchmarks values (1001, 95, 2130, 1);
insert into tblFundamentalReportTypes values (11, 'Income', 1), (12, 'Balance', 1), (14, 'Cash Flow', 0), (95, 'Keys', 1);
insert into tblFundamentalReportItems values (95, 2130, 'Return on Equity', '0.00', '0.00', '0.0%', 1),
  (95, 2290, 'Price/Earnings', '0.00', '0.00', '0.0', 1), (95, 2160, 'Dividend Yield', '0.00', '0.00', '', 1),
  (11, 1010, 'Total Revenue', '0', '0', '', 1), (54, 1140, 'Scanner item', '0', '0', '', 1);
insert into tblCurrentReportItems values (95, 2290, 1), (95, 2290, 2), (95, 2290, 3);
insert into tblRatioGroups values (1, 'Profitability', 1), (2, 'Hidden', 0);
insert into tblRatioItems values (1, 2130);
insert into tblAnalysis values (1, 'Growth', 'Alice', 'grows', x'89504E47', 1), (2, 'Value', 'Bob', 'values', null, 1),
  (3, 'Guest', 'Carol', 'guest', null, 2);
insert into tblAnalysisGroup values (1, 1), (2, 2);
insert into tblAnalysisScores values (10, 44000.0, 1, 40, 1, null), (10, 44500.0, 1, 60, 1, null),
  (10, 44600.0, 1, null, 1, null), (10, 44500.0, 2, 80, 1, null), (10, 44500.0, 3, 50, 1, null);
insert into tblAnalysisCriterias values (1, 1, 'Earnings growth', x'41', 0.5, 0), (2, 1, 'Tagged', x'42', 0.1, 1);
insert into tblAnalysisData values (10, 44400.0, 1, 0.1, 0.0, 0), (10, 44500.0, 1, 0.7, 0.0, 2);
insert into tblBrokerRecommendations values (10, 1, 2.0, 'Hold', 44000.0), (10, 2, 1.5, 'Buy', 44500.0);
insert into tblForecastValues (IssuerId, DataDate, F1YR, F1MN) values (10, 44000.0, 44561.0, 1.0), (10, 44500.0, 44926.0, 2.0);
insert into tblStreetEventTypes values (1, 'Earnings'), (41, 'Dividend');
insert into tblStreetEvents values (1, 10, 'BHP', 'Big Miner', 'AUS', 5, 45000.0, 0, 1, 'Results', 1.0, 'u', 'd', 1, '2023-01-01 10:00:00'),
  (2, 10, 'BHP', 'Big Miner', 'AUS', 5, 45001.0, 0, 41, 'Dividend', 0.5, '', '', 1, '2023-01-02 10:00:00'),
  (3, 11, 'OTH', 'Other Co', 'USA', 6, 45000.0, 0, 1, 'Results', 1.0, '', '', 1, null),
  (4, 12, 'GBX', 'British', 'GBR', 7, 45000.0, 0, 1, 'Results', 1.0, '', '', 1, null);
insert into tblStreetEventTouchPoints (IssuerID, EventID, URLType, URL) values (10, 1, 255, 'http://call');
commit;
)");
    module = std::make_unique<TdmFundamental>(file.string());
  }
  TMemoryData* Run(const std::string& Name, std::vector<std::pair<std::string, TFieldValue>> Values) {
    TSQLiteDataProvider& q = module->Query(Name);
    for (auto& [n, v] : Values) q.Params.ParamByName(n).Value = v;
    return q.GetData();
  }
  test::TempDir dir;
  fs::path file;
  std::unique_ptr<TdmFundamental> module;
};

using V = std::vector<std::pair<std::string, TFieldValue>>;
TFieldValue I(int v) { return std::int32_t(v); }
TFieldValue S(const char* v) { return std::string(v); }
TFieldValue D(double v) { return v; }

// Every named query runs on the fixture with its declared field types: none
// fails binding, each gives rows, and its fields are the declared ones.
TEST_F(DataModule, EveryNamedQueryReturnsItsTypedColumns) {
  const V issuer = {{"CNC", S("AUS")}, {"STC", S("A12")}, {"IID", I(10)}};
  struct Case {
    std::string name;
    V params;
  };
  std::vector<Case> cases = {
      {"sqlSymbolInfo", {{"SMB", S("BHP")}, {"EID", I(5)}}},
      {"sqlSymbolLastUpdate", {{"SID", I(100)}, {"EID", I(5)}, {"CLT", I(1)}}},
      {"sqlMarketEvent", {{"DD", I(45000)}, {"CT", I(3)}}},
      {"sqlSymbolEvent", {{"DD", I(45000)}, {"IID", I(10)}, {"CT", I(4)}}},
      {"sqlReportList", {}},
      {"sqlSymbolDataTypes", {}},
      {"sqlComparisonItems", {}},
      {"SQLScannerTypes", {}},
      {"sqlRatioAnalysisGroup", {}},
      {"sqlRatioAnalysisItem", {{"RGI", I(1)}}},
      {"SQLExpertScannerTypes", {}},
      {"sqlGroupMapping", {}},
      {"sqlSymbolComplexData",
       {{"CNC", S("AUS")}, {"STC", S("A12")}, {"IID", I(10)}, {"RII", I(2130)}, {"AT", I(1)}, {"LR", I(1)},
        {"HR", I(3)}, {"PY", I(2000)}}},
      {"sqlScannerCurrentItem", {{"CNC", S("AUS")}, {"STC", S("A")}, {"IID", I(10)}, {"RII", I(2290)}}},
      {"sqlFundScannerData",
       {{"IID", I(10)}, {"RTID", I(11)}, {"RIID", I(1010)}, {"CNC", S("AUS")}, {"STC", S("A12")}, {"AT", I(1)}}},
      {"sqlFundScannerKey", {{"CNC", S("AUS")}, {"STC", S("A12")}, {"IID", I(10)}, {"AT", I(1)}, {"RII", I(2130)}}},
      {"sqlFundScannerCurrent", {{"CNC", S("AUS")}, {"STC", S("A")}, {"IID", I(10)}, {"RII", I(2290)}}},
      {"sqlKeyFigureList", {{"CNC", S("AUS")}, {"STC", S("A12")}, {"IID", I(10)}, {"AT", I(1)}}},
      {"sqlExpertCommonData", {{"IID", I(10)}, {"GID", I(1)}}},
      {"sqlGuestExpert", {{"IID", I(10)}}},
      {"sqlExpertGroupFigure", {{"IID", I(10)}}},
      {"sqlCriteriaScore", {{"AID", I(1)}, {"IID", I(10)}}},
      {"SQLExpertScannerData", {{"IID", I(10)}, {"AID", I(1)}}},
      {"sqlExpertDetailedInfo", {{"AID", I(1)}}},
      {"sqlCriteriaCommonData", {{"IID", I(10)}, {"AID", I(1)}}},
      {"sqlCriteriaDesc", {{"IID", I(10)}, {"CID", I(1)}}},
      {"SQLFundCalculatorData", {{"IID", I(10)}}},
      {"SQLFundForecastValues", {{"IID", I(10)}}},
      {"sqlBrokerRec", {{"IID", I(10)}}},
      {"sqlStreetEvents", {{"IID", I(10)}}},
      {"sqlStreetEvent", {{"SD", D(-1)}, {"IID", I(-1)}}},
  };
  (void)issuer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryData* d = nullptr;
    try {
      d = Run(c.name, c.params);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    ASSERT_NE(d, nullptr);
    EXPECT_GT(d->RecordCount(), 0);
    const TSQLiteFields& f = module->Query(c.name).Fields;
    ASSERT_EQ(d->FieldCount(), f.Count());
    for (int i = 0; i < d->FieldCount(); ++i) {
      int item = f.IndexOf(d->Field(i).FieldName);
      ASSERT_GE(item, 0);
      EXPECT_EQ(d->Field(i).FieldName, f.Items(item).FieldName);
    }
  }
  // The report and comparison built from their templates.
  TSQLiteDataProvider& report = module->PrepareReport(">=", 2021);
  report.Params.ParamByName("IID").AsInteger(10);
  report.Params.ParamByName("RTI").AsInteger(11);
  report.Params.ParamByName("AT").AsInteger(1);
  ASSERT_NE(report.GetData(), nullptr);
  EXPECT_EQ(report.Result().RecordCount(), 1);
  EXPECT_DOUBLE_EQ(report.Result().AsFloat(0, "TheValue"), 120.0);
  EXPECT_THROW(module->PrepareReport("= 1 or 1 =", 1), EDatabaseError);
  TMemoryData* cmp = module->PrepareComparison({10, 11}, {2130, 2290}).GetData();
  ASSERT_NE(cmp, nullptr);
  EXPECT_EQ(cmp->RecordCount(), 4);
}

TEST_F(DataModule, QueriesPickTheLatestRowsAndDefaults) {
  TMemoryData* d = Run("sqlSymbolInfo", {{"SMB", S("BHP")}, {"EID", I(5)}});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->AsString(0, "AnalysisLastDate"), "45010.5");
  EXPECT_EQ(d->AsString(0, "StreetEventsUpdatedTS"), "2023-01-02 10:00:00");
  d = Run("sqlSymbolLastUpdate", {{"SID", I(100)}, {"EID", I(5)}, {"CLT", I(8)}});
  EXPECT_EQ(d->AsString(0, "DataDate"), "-1");  // never requested
  d = Run("sqlSymbolComplexData", {{"CNC", S("AUS")}, {"STC", S("A12")}, {"IID", I(10)}, {"RII", I(2130)},
                                   {"AT", I(1)}, {"LR", I(1)}, {"HR", I(1)}, {"PY", I(2000)}});
  ASSERT_EQ(d->RecordCount(), 2);
  EXPECT_EQ(d->AsString(1, "DataYear"), "21");
  EXPECT_DOUBLE_EQ(d->AsFloat(1, "AvgValue"), 2.0);
  EXPECT_EQ(d->AsString(1, "TestResult"), "1");
  EXPECT_EQ(d->Field(d->FieldIndex("AvgValue")).DisplayLabel, "Industry Average");
  d = Run("sqlFundScannerKey", {{"CNC", S("AUS")}, {"STC", S("A12")}, {"IID", I(10)}, {"AT", I(1)}, {"RII", I(2130)}});
  ASSERT_EQ(d->RecordCount(), 1);
  EXPECT_EQ(d->AsInteger(0, "PeriodYear"), 2021);
  EXPECT_EQ(d->AsString(0, "ReportMonths"), "12");
  d = Run("sqlBrokerRec", {{"IID", I(10)}});
  ASSERT_EQ(d->RecordCount(), 1);
  EXPECT_EQ(d->AsString(0, "RecTxt"), "Buy");
  d = Run("sqlCriteriaScore", {{"AID", I(1)}, {"IID", I(10)}});
  EXPECT_TRUE(d->IsNull(0, "Score"));  // the latest score row is null
  d = Run("sqlExpertCommonData", {{"IID", I(10)}, {"GID", I(1)}});
  ASSERT_EQ(d->RecordCount(), 1);
  EXPECT_EQ(d->AsInteger(0, "Score"), 60);  // latest non-null
  d = Run("SQLFundCalculatorData", {{"IID", I(10)}});
  EXPECT_EQ(d->RecordCount(), 2);
  EXPECT_EQ(d->Locate("PeriodYear", I(9999)), 1);
  d = Run("sqlStreetEvents", {{"IID", I(10)}});
  EXPECT_EQ(d->RecordCount(), 1);  // the dividend is left out
}

TEST_F(DataModule, ExpertGroupFourListsEveryGroup) {
  TMemoryData* d = Run("sqlExpertCommonData", {{"IID", I(10)}, {"GID", I(4)}});
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->RecordCount(), 2);
  EXPECT_EQ(d->AsString(0, "Author"), "Alice");
  EXPECT_EQ(d->AsString(1, "Author"), "Bob");
}

TEST_F(DataModule, StreetEventWithBothParametersMinusOneListsAustralianAndAmericanEvents) {
  TMemoryData* d = Run("sqlStreetEvent", {{"SD", D(-1)}, {"IID", I(-1)}});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->RecordCount(), 3);
  EXPECT_EQ(d->Locate("CountryCode", S("GBR")), -1);
  EXPECT_EQ(d->AsString(0, "EventTypeName"), "Earnings");
  EXPECT_EQ(d->AsString(0, "URL"), "http://call");
  d = Run("sqlStreetEvent", {{"SD", D(45000.0)}, {"IID", I(11)}});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->RecordCount(), 1);
}

TEST_F(DataModule, IssuerWithoutCriterionRowsGetsStatusThreeAndTaggedCriteriaDisappear) {
  TMemoryData* d = Run("sqlCriteriaCommonData", {{"IID", I(10)}, {"AID", I(1)}});
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->RecordCount(), 1);  // the tagged criterion without data is left out
  EXPECT_EQ(d->AsString(0, "Status"), "2");
  d = Run("sqlCriteriaCommonData", {{"IID", I(11)}, {"AID", I(1)}});
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->RecordCount(), 1);
  EXPECT_EQ(d->AsString(0, "CriteriaName"), "Earnings growth");
  EXPECT_EQ(d->AsString(0, "Status"), "3");
  d = Run("sqlCriteriaDesc", {{"IID", I(11)}, {"CID", I(1)}});
  EXPECT_EQ(d->AsString(0, "Status"), "3");
}

TEST_F(DataModule, CommandsAppendBookkeepingRows) {
  TSQLiteCommand& c = module->Command("cmdUpdateRequestHistory");
  c.Params.ParamByName("SID").AsInteger(100);
  c.Params.ParamByName("EID").AsInteger(5);
  c.Params.ParamByName("CLT").AsInteger(8);
  c.Params.ParamByName("DT").AsFloat(45100.5);
  c.Execute();
  TMemoryData* d = Run("sqlSymbolLastUpdate", {{"SID", I(100)}, {"EID", I(5)}, {"CLT", I(8)}});
  EXPECT_EQ(d->AsString(0, "DataDate"), "45100.5");
}

TEST_F(DataModule, CopiedQuerySharesNoResultWithTheModule) {
  TSQLiteDataProvider copy = module->CopyQuery("sqlBrokerRec");
  copy.Params.ParamByName("IID").AsInteger(11);
  EXPECT_EQ(copy.GetData(), nullptr);
  ASSERT_NE(Run("sqlBrokerRec", {{"IID", I(10)}}), nullptr);
  EXPECT_EQ(copy.Result().RecordCount(), 0);
}

TEST_F(DataModule, TemplatesAndStyles) {
  const TPersistentContainer& balance = module->Template("pcBalance");
  ASSERT_EQ(balance.Items.size(), 3u);
  EXPECT_NE(balance.Items[0].find("BALANCE SHEET"), std::string::npos);
  EXPECT_NE(balance.Items[0].find("PERIOD ENDING"), std::string::npos);
  EXPECT_NE(balance.Items[1].find("%PERIOD%"), std::string::npos);
  EXPECT_NE(balance.Items[1].find("%MARGIN%"), std::string::npos);
  EXPECT_NE(balance.Items[1].find("%4990%"), std::string::npos);
  EXPECT_NE(module->Template("pcIncome").Items[2].find("In millions"), std::string::npos);
  EXPECT_NE(module->Template("pcEmpty").Items[0].find("No data to display..."), std::string::npos);
  ASSERT_NE(module->GridStyle("stContentOdd"), nullptr);
  EXPECT_EQ(module->GridStyle("stContentOdd")->Background, "#E9E9EB");
  EXPECT_EQ(module->GridStyle("stDate")->FontName, "MS Sans Serif");
}

TEST(DataModuleUnconfigured, EveryQueryFailsWithTheEmptyPath) {
  TdmFundamental module;  // no database configured
  TSQLiteDataProvider& q = module.Query("sqlReportList");
  try {
    q.GetData();
    FAIL();
  } catch (const ESQLiteError& e) {
    EXPECT_STREQ(e.what(), "Database file \"\" not found!");
  }
}

}  // namespace
}  // namespace mivo
