// The per-symbol fundamental data files: the byte layout written by hand,
// damaged files, the list file, file names kept inside the folder, a failed
// save that leaves the old file whole, and the annualised series.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <sys/resource.h>

#include "base/DateTime.h"
#include "fundamentals/FundamentalDataUnit.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

void Put(std::string& bytes, std::size_t at, double v) {
  std::memcpy(bytes.data() + at, &v, 8);  // the machine is little-endian, as the file is
}

// One record as the layout table describes it, built byte by byte.
std::string HandRecord(double date, int slot, double value, unsigned char annual, unsigned char months) {
  std::string r(1108, '\0');
  Put(r, 0, date);
  for (int k = 0; k < 100; ++k) {
    r[9 + 11 * k + 8] = 1;  // empty slot: annual 1, months 12
    r[9 + 11 * k + 9] = 12;
  }
  r[8 + 11 * slot] = 1;
  Put(r, 9 + 11 * slot, value);
  r[17 + 11 * slot] = static_cast<char>(annual);
  r[18 + 11 * slot] = static_cast<char>(months);
  return r;
}

class FundamentalFiles : public ::testing::Test {
protected:
  void SetUp() override { TFundamentalDataFunctions::SetDataFolder(dir.Path()); }
  void TearDown() override { TFundamentalDataFunctions::FreeList(); }
  TempDir dir;
};

TEST_F(FundamentalFiles, ReadsRecordsWrittenByHandAndStopsAtDamage) {
  const double d1 = EncodeDate(2024, 3, 29), d2 = EncodeDate(2024, 6, 28);
  std::string bytes = HandRecord(d1, 7, 123.5, 0, 3) + HandRecord(d2, 7, 250.25, 1, 12);
  WriteFileBytes(dir / "BHP.db", bytes + bytes.substr(0, 500));  // a third record cut short
  TFundamentalDataFunctions::FreeList();
  TFundamentalDataFunctions::SetDataFolder(dir.Path());
  TFundamentalDataItem* item = TFundamentalDataFunctions::GetItem("bhp");
  EXPECT_EQ(item->FileName, (dir / "BHP.db").string());
  const auto values = item->GetValues(7);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].Date, d1);
  EXPECT_EQ(values[0].Value, 123.5);
  EXPECT_EQ(values[0].Annual, 0);
  EXPECT_EQ(values[0].Months, 3);
  EXPECT_EQ(values[1].Value, 250.25);
  EXPECT_EQ(values[1].Annual, 1);
  EXPECT_TRUE(item->GetValues(8).empty());

  // Written back, the bytes are those of the layout (the damaged tail dropped).
  item->Modified = true;
  item->Save();
  EXPECT_EQ(ReadFileBytes(dir / "BHP.db"), bytes);
}

TEST_F(FundamentalFiles, ValuesReplaceInsertSortedAndEmptyRecordsGo) {
  const double a = EncodeDate(2024, 1, 10), b = EncodeDate(2024, 1, 20), mid = EncodeDate(2024, 1, 15);
  TFundamentalDataFunctions::AddValue("CBA", 3, 12, true, 1.0, a);
  TFundamentalDataFunctions::AddValue("CBA", 3, 12, true, 2.0, a);  // replaces
  TFundamentalDataFunctions::AddValue("CBA", 3, 12, true, 5.0, b);
  TFundamentalDataFunctions::AddValue("CBA", 4, 6, false, 9.0, mid);
  // Out of range and the two "no value" markers store nothing.
  TFundamentalDataFunctions::AddValue("CBA", 100, 12, true, 1, a);
  TFundamentalDataFunctions::AddValue("CBA", -1, 12, true, 1, a);
  TFundamentalDataFunctions::AddValue("CBA", 3, -1, true, 1, EncodeDate(2024, 2, 1));
  TFundamentalDataFunctions::AddValue("CBA", 3, 12, true, 1, -1);
  TFundamentalDataItem* item = TFundamentalDataFunctions::GetItem("CBA");
  ASSERT_EQ(item->Records.size(), 3u);
  EXPECT_EQ(item->Records[0].Date, a);
  EXPECT_EQ(item->Records[1].Date, mid);
  EXPECT_EQ(item->Records[2].Date, b);
  EXPECT_EQ(item->GetValues(3).front().Value, 2.0);
  TFundamentalDataFunctions::SaveModified();
  EXPECT_EQ(fs::file_size(dir / "CBA.db"), 3 * 1108u);

  item->ClearType(4);  // the middle record held only type 4
  item->Save();
  EXPECT_EQ(fs::file_size(dir / "CBA.db"), 2 * 1108u);
}

TEST_F(FundamentalFiles, FileNamesStayInsideTheFolder) {
  struct Case {
    std::string symbol, file;
  } cases[] = {{"PRN", "PRN!.db"}, {"AUX", "AUX!.db"}, {"BRK/A", "BRK%2FA.db"}, {"..", "%2E..db"},
               {"A\\B", "A%5CB.db"}, {"50%", "50%25.db"}};
  for (const Case& c : cases) {
    TFundamentalDataFunctions::AddValue(c.symbol, 1, 12, true, 1.5, EncodeDate(2024, 5, 1));
    TFundamentalDataFunctions::GetItem(c.symbol)->Save();
    EXPECT_TRUE(fs::exists(dir / c.file)) << c.symbol;
  }
  // Nothing was written outside the folder.
  EXPECT_FALSE(fs::exists(dir.Path().parent_path() / ".db"));
  // Listing the folder gives the symbols back.
  TFundamentalDataFunctions::FreeList();
  TFundamentalDataList& list = TFundamentalDataFunctions::SetDataFolder(dir.Path());
  std::vector<std::string> symbols;
  for (const auto& item : list.Items) symbols.push_back(item->Symbol);
  for (const Case& c : cases)
    EXPECT_NE(std::find(symbols.begin(), symbols.end(), c.symbol), symbols.end()) << c.symbol;
}

TEST_F(FundamentalFiles, ListFileEntriesOutsideTheFolderAreIgnored) {
  TempDir elsewhere;
  WriteFileBytes(elsewhere / "EVIL.db", HandRecord(EncodeDate(2024, 1, 2), 1, 1, 1, 12));
  WriteFileBytes(dir / "GOOD.db", HandRecord(EncodeDate(2024, 1, 2), 1, 1, 1, 12));
  WriteFileBytes(dir / "funddata.dat", (elsewhere / "EVIL.db").string() + "\r\n" + (dir / "GOOD.db").string() +
                                           "\r\n" + (dir / ".." / "X.db").string() + "\r\nnotes.txt\r\n");
  TFundamentalDataFunctions::FreeList();
  TFundamentalDataList& list = TFundamentalDataFunctions::SetDataFolder(dir.Path());
  ASSERT_EQ(list.Items.size(), 1u);
  EXPECT_EQ(list.Items[0]->Symbol, "GOOD");
}

TEST_F(FundamentalFiles, FailedSaveLeavesTheOldFileWhole) {
  TFundamentalDataFunctions::AddValue("WES", 2, 12, true, 10, EncodeDate(2024, 4, 2));
  TFundamentalDataItem* item = TFundamentalDataFunctions::GetItem("WES");
  item->Save();
  const std::string before = ReadFileBytes(dir / "WES.db");
  item->SetValue(2, true, 12, 20, EncodeDate(2024, 4, 3));
  item->SetValue(2, true, 12, 30, EncodeDate(2024, 4, 4));
  // A file-size limit below the new content makes the write fail part-way
  // (root included), as a full disk would.
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 2000;
  setrlimit(RLIMIT_FSIZE, &small);
  EXPECT_ANY_THROW(item->Save());
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_TRUE(item->Modified);
  EXPECT_EQ(ReadFileBytes(dir / "WES.db"), before);
  item->Save();
  EXPECT_EQ(fs::file_size(dir / "WES.db"), 3 * 1108u);
}

TEST_F(FundamentalFiles, SeriesAnnualisesAndFilters) {
  TFundamentalDataItem item("TST", (dir / "TST.db").string());
  const double d1 = EncodeDate(2023, 3, 31), d2 = EncodeDate(2023, 6, 30), d3 = EncodeDate(2023, 9, 29),
               d0 = EncodeDate(2022, 12, 30);
  item.SetValue(5, false, 3, 7, d0);   // interim with nothing before it: dropped
  item.SetValue(5, false, 3, 10, d1);  // interim after an interim: dropped
  item.SetValue(5, true, 12, 50, d2);
  item.SetValue(5, false, 3, 12, d3);  // after annual after interim: 50 - 10 + 12
  TFundamentalSeriesData series(item, 0, true, 5);
  ASSERT_EQ(series.RecordCount(), 2);
  series.First();
  EXPECT_EQ(series.GetValueByName("Value"), 50);
  EXPECT_EQ(series.GetValueByName("Annual"), 1);
  series.Next();
  EXPECT_EQ(series.CurrentDate(), d3);
  EXPECT_EQ(series.GetValueByName("Value"), 52);
  EXPECT_EQ(series.GetValueByName("Months"), 3);

  TFundamentalSeriesData interims(item, 2, false, 5);
  EXPECT_EQ(interims.RecordCount(), 3);
  TFundamentalSeriesData annuals(item, 1, false, 5);
  EXPECT_EQ(annuals.RecordCount(), 1);
  item.Modified = false;
}

}  // namespace
}  // namespace mivo::test
