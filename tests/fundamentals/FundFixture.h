#pragma once
// A fundamentals database built from the seed schema in a private folder,
// with the exchange "ASX" as number 5, a clock the test moves, and the
// writers' log kept for the test to read.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fundamentals/FundamentalDataModule.h"
#include "fundamentals/FundamentalDatabase.h"
#include "tests/fundamentals/SqlFixture.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

// Issuer 10 (BHP on ASX, annual type 1): earnings per share (item 2180) for
// the years 2019, 2022 and 2024, a six-monthly period from January 2025 and
// quarters from July and October 2025; item 2130 for 2022 and 2024; criteria.
inline const char* kBhpFigures = R"(
insert into tblSecurityIssuers values (10, 'Big Miner', 1, 'A12', 1, 'AUS', 1);
insert into tblSecuritySymbols values (100, 5, 'BHP', 0, 2, 10, 'BHP', 1);
insert into tblFundamentalPeriods values
  (1, 1, 1, 2019, 1, 43466.0, 43830.0), (2, 1, 1, 2022, 1, 44562.0, 44926.0), (3, 1, 1, 2024, 1, 45292.0, 45657.0),
  (4, 1, 2, 2025, 1, 45658.0, 45838.0), (5, 1, 3, 2025, 1, 45839.0, 45930.0), (6, 1, 3, 2025, 2, 45931.0, 46022.0);
insert into tblFundamentalReports values (11, 10, 1, 43900.0, 1, null), (12, 10, 2, 45000.0, 1, null),
  (13, 10, 3, 45700.0, 1, null), (14, 10, 4, 45900.0, 1, null), (15, 10, 5, 45950.0, 1, null),
  (16, 10, 6, 46030.0, 1, null);
insert into tblFundamentalKeys values (11, 95, 2180, 1.0), (12, 95, 2180, 2.0), (13, 95, 2180, 4.0),
  (14, 95, 2180, 1.5), (15, 95, 2180, 0.75), (16, 95, 2180, 0.8),
  (12, 95, 2130, 0.5), (13, 95, 2130, 0.8);
insert into tblFundamentalReportItems values (95, 2180, 'Earnings per Share', '0.00', '0.00', '0.00', 1),
  (95, 2290, 'Price/Earnings', '0.00', '0.00', '0.0', 1);
insert into tblAnalysisCriterias values (1, 1, 'Growth', '%CRITERIA% is %VALUE% against %SECTOR%: %RESULT%', 2500000, 0),
  (2, 1, 'Kind', 'A %COMPANYTYPE% company', 0, 0), (3, 1, 'Plain', 'No place-holders here', 0, 0);
insert into tblAnalysisData values (10, 46000.0, 1, 1234567.0, 0, 2), (10, 46000.0, 2, 3.0, 0, 1);
)";

// A second issuer: RIO on ASX, issuer 20, without figures.
inline const char* kRioIssuer = "insert into tblSecurityIssuers values (20, 'Rio', 1, 'A12', 1, 'AUS', 1);"
                                "insert into tblSecuritySymbols values (101, 5, 'RIO', 0, 2, 20, 'RIO', 1);";

// Annual years 2019, 2022, 2024 (reports 11-13) and the current period
// (report 17): EPS, DPS, payout, P/E, ROE, equity and shares.
inline const char* kCalculatorFigures = R"(
insert into tblFundamentalPeriods values (7, 1, 0, 2025, 0, 45658.0, 45838.0), (8, 1, 1, 2040, 1, 0, 0);
insert into tblFundamentalReports values (17, 10, 7, 45900.0, 1, null), (18, 10, 8, 45900.0, 1, null);
insert into tblFundamentalData values
  (11, 7, 1210, 0.8), (11, 7, 1510, 0.4), (11, 52, 1011, 12.0),
  (12, 7, 1210, 0.9), (12, 7, 1510, 0.45),
  (13, 7, 1210, 1.0), (13, 7, 1510, 0.5), (13, 52, 1011, 14.0), (13, 54, 1010, 8.0),
  (13, 6, 1040, 2000000.0), (13, 7, 1740, 1000000.0),
  (17, 52, 1011, 16.0), (17, 52, 5050, 50.0),
  (18, 7, 1210, 9.0);
insert into tblForecastValues (IssuerId, DataDate, F1MN, F2MN, DPS1, SAL1) values
  (10, 45000.0, 0.1, 0.2, 0.05, 1.0), (10, 46000.0, 1.1, 1.21, 0.55, 3.0);
)";

class FundFixture : public ::testing::Test {
protected:
  void SetUp() override {
    file = dir / "FundDB.db3";
    std::filesystem::remove(file);
    std::ifstream in(SourceDir() / "fundamentals" / "FundDB.schema.sql");
    std::stringstream schema;
    schema << in.rdbuf();
    MakeDatabase(file, "begin;" + schema.str() + "commit;");
    TFundamentalDataProvider::SetDatabaseFileOverride(file.string());
    TdmFundamental::FreeDataModule();
    now = EncodeDateTime(2026, 6, 15, 12, 0, 0, 0);
    TFundamentalDataProvider::NowHook = [this] { return now; };
    TFundamentalDataProvider::ExchangeIdHook = [](const std::string& Code) { return Code == "ASX" ? 5 : -1; };
    TFundamentalDataProvider::LogHook = [this](const std::string& Line) { log.push_back(Line); };
  }
  void TearDown() override {
    TFundamentalDataProvider::NowHook = nullptr;
    TFundamentalDataProvider::ExchangeIdHook = nullptr;
    TFundamentalDataProvider::LogHook = nullptr;
    TFundamentalDataProvider::PumpHook = nullptr;
    TFundamentalDataProvider::SetDatabaseFileOverride({});
    TdmFundamental::FreeDataModule();
  }
  std::string Text(const std::string& Sql) const { return QueryText(file, Sql); }
  int Count(const std::string& Table) const { return std::stoi(Text("select count(*) from " + Table)); }
  void Run(const std::string& Sql) const { MakeDatabase(file, Sql); }

  // The identity record that leads a reply: BHP on ASX, issuer 10.
  static TFundamentalRecordDef Identity(std::int64_t CallType, std::int64_t DataDate = 46000) {
    return Record(6, {{"SymbolId", std::int64_t{100}},
                      {"ExchangeId", std::int64_t{5}},
                      {"IssuerId", std::int64_t{10}},
                      {"IssuerName", std::string("Big Miner")},
                      {"Symbol", std::string("BHP")},
                      {"AnnualType", std::int64_t{1}},
                      {"CountryCode", std::string("AUS")},
                      {"ClassificationCode", std::string("A12")},
                      {"CallType", CallType},
                      {"DataDate", DataDate}});
  }
  using TValue = decltype(TFundamentalFieldDef::Value);
  static TFundamentalRecordDef Record(int Code, std::vector<std::pair<std::string, TValue>> Fields) {
    TFundamentalRecordDef r;
    r.Kind = Code;
    for (auto& [name, value] : Fields) {
      TFundamentalValueType kind = std::holds_alternative<std::string>(value) ? fvtText
                                   : std::holds_alternative<double>(value)    ? fvtFloat
                                                                              : fvtInteger;
      r.Fields.push_back({name, value, kind});
    }
    return r;
  }
  static TSymbolRec Bhp() {
    TSymbolRec s;
    s.Symbol = "BHP";
    s.Exchange = "ASX";
    s.Instrument = "Stock";
    return s;
  }
  static constexpr double kHour = 1.0 / 24.0;

  TempDir dir;
  std::filesystem::path file;
  TDateTime now = 0;
  std::vector<std::string> log;
};

// The same database held by a fixture of another kind (beside the price data).
struct FundDb : FundFixture {
  void TestBody() override {}
  using FundFixture::Run;
  using FundFixture::SetUp;
  using FundFixture::TearDown;
};

}  // namespace mivo::test
