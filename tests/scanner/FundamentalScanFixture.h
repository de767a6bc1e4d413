#pragma once
// The fundamentals of the scan tests: issuer 30 (FIX on ASX, sector "C",
// country AUS) with five annual periods 2021 to 2025 of three scannable items
// of report type 95 and one of type 54 (whose number type 95 also has), the sector's Price/Earnings for each year, a current
// Price/Earnings with its sector figure, two active expert analyses with
// dated scores (and an inactive one), and NOI, a security without an issuer.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/DateTime.h"
#include "fundamentals/FundamentalDataModule.h"
#include "fundamentals/FundamentalDatabase.h"
#include "tests/fundamentals/SqlFixture.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

// Period starts (1 January) and ends (31 December) of 2021 to 2025.
inline constexpr double kYearStart[5] = {44197, 44562, 44927, 45292, 45658};
inline constexpr double kYearEnd[5] = {44561, 44926, 45291, 45657, 46022};

inline const char* kFundamentalScanFigures = R"(
insert into tblSecurityIssuers values (30, 'Fixture Holdings', 1, 'C', 1, 'AUS', 1);
insert into tblSecuritySymbols values (300, 5, 'FIX', 0, 2, 30, 'FIX', 1), (301, 5, 'NOI', 0, 2, -1, 'NOI', 1);
insert into tblFundamentalPeriods values
  (21, 1, 1, 2021, 1, 44197.0, 44561.0), (22, 1, 1, 2022, 1, 44562.0, 44926.0), (23, 1, 1, 2023, 1, 44927.0, 45291.0),
  (24, 1, 1, 2024, 1, 45292.0, 45657.0), (25, 1, 1, 2025, 1, 45658.0, 46022.0);
insert into tblFundamentalReports values (301, 30, 21, 44600.0, 1, null), (302, 30, 22, 44950.0, 1, null),
  (303, 30, 23, 45300.0, 1, null), (304, 30, 24, 45700.0, 1, null), (305, 30, 25, 46030.0, 1, null);
insert into tblFundamentalKeys values
  (301, 95, 2180, 0.0), (302, 95, 2180, 1.0), (303, 95, 2180, 2.0), (304, 95, 2180, 3.0), (305, 95, 2180, 4.0),
  (301, 95, 2290, 10.0), (302, 95, 2290, 11.0), (303, 95, 2290, 12.1), (304, 95, 2290, 13.31), (305, 95, 2290, 13.31),
  (301, 95, 2240, 1.0), (302, 95, 2240, 2.0), (303, 95, 2240, 3.0), (304, 95, 2240, 4.0), (305, 95, 2240, -1.0),
  (304, 95, 1140, 9.0), (305, 95, 1140, 9.5),
  (30, 95, 2290, 14.5);
insert into tblFundamentalStats values
  ('AUS', 1, 2021, 1, 2290, 95, 1, 1, 'C', 12.0), ('AUS', 1, 2022, 1, 2290, 95, 1, 1, 'C', 12.0),
  ('AUS', 1, 2023, 1, 2290, 95, 1, 1, 'C', 12.0), ('AUS', 1, 2024, 1, 2290, 95, 1, 1, 'C', 12.0),
  ('AUS', 1, 2025, 1, 2290, 95, 1, 1, 'C', 12.0), ('AUS', 0, 0, 0, 2290, 95, 1, 1, 'C', 15.0);
insert into tblFundamentalReportItems values (95, 2180, 'Earnings per Share', '$ per share', '0.00', '', 1),
  (95, 2290, 'Price/Earnings', 'Ratio', '0.00', '', 1), (95, 2240, 'Net Profit Margin', 'Percent', '0.0', '', 1),
  (95, 9999, 'Not Scannable', '', '0', '', 1), (54, 1140, 'Reported Return on Equity', 'Percent', '0.0', '', 1);
insert into tblFundamentalData values (301, 54, 1140, 21.0), (302, 54, 1140, 22.0), (303, 54, 1140, 23.0),
  (304, 54, 1140, 24.0), (305, 54, 1140, 25.0);
insert into tblCurrentReportItems values (95, 2290, 3);
insert into tblAnalysis values (1, 'Value Screen', 'Graham', '', null, 1), (2, 'Growth Screen', 'Lynch', '', null, 1),
  (3, 'Old Screen', 'Retired', '', null, 0);
insert into tblAnalysisScores values (30, 45900.0, 1, 70, 1, null), (30, 46000.0, 1, 85, 1, null),
  (30, 46010.0, 1, null, 1, null), (30, 45950.0, 2, 40, 1, null), (30, 46000.0, 3, 99, 1, null);
)";

// The fixture database in Folder, with the access object pointed at it, the
// exchange "ASX" as number 5 and the clock in June 2026 (five years back is 2021).
class TFundamentalScanDatabase {
public:
  explicit TFundamentalScanDatabase(const std::filesystem::path& Folder) : File(Folder / "FundDB.db3") {
    std::filesystem::remove(File);
    std::ifstream in(SourceDir() / "fundamentals" / "FundDB.schema.sql");
    std::stringstream schema;
    schema << in.rdbuf();
    MakeDatabase(File, "begin;" + schema.str() + kFundamentalScanFigures + "commit;");
    TFundamentalDataProvider::SetDatabaseFileOverride(File.string());
    TdmFundamental::FreeDataModule();
    TFundamentalDataProvider::NowHook = [] { return EncodeDateTime(2026, 6, 15, 12, 0, 0, 0); };
    TFundamentalDataProvider::ExchangeIdHook = [](const std::string& Code) { return Code == "ASX" ? 5 : -1; };
  }
  ~TFundamentalScanDatabase() {
    TFundamentalDataProvider::NowHook = nullptr;
    TFundamentalDataProvider::ExchangeIdHook = nullptr;
    TFundamentalDataProvider::SetDatabaseFileOverride({});
    TdmFundamental::FreeDataModule();
  }
  TFundamentalScanDatabase(const TFundamentalScanDatabase&) = delete;
  TFundamentalScanDatabase& operator=(const TFundamentalScanDatabase&) = delete;
  void Run(const std::string& Sql) const { MakeDatabase(File, Sql); }

  std::filesystem::path File;
};

}  // namespace mivo::test
