// Damaged market-scan and result files, read with AddressSanitizer over the
// scanner's readers: cut short, wrong property types, counts far beyond what
// the file holds, and flipped bytes. Each gives false (or reads), never more.
#include <gtest/gtest.h>

#include <random>

#include "scanner/ScannerCriteria.h"
#include "scanner/ScannerResults.h"
#include "tests/scanner/ScannerFileFixture.h"

namespace mivo::test {
namespace {

class DamagedFiles : public ScannerFileFixture {
protected:
  void SetUp() override {
    ScannerFileFixture::SetUp();
    RegisterTestKind("Chart", "Damage Test");
  }
  std::string GoodResult() {
    TScanerResult r;
    r.NumberOfScanners = 2;
    for (int k = 0; k < 2; ++k) {
      auto c = std::make_unique<TScannerResultColumn>();
      c->ColumnName = "C" + std::to_string(k);
      c->Sequence = k;
      r.Columns.Add(std::move(c));
    }
    for (const char* symbol : {"BHP", "CBA"}) {
      auto row = std::make_unique<TScannerResultItem>(2);
      row->Symbol = symbol;
      row->Exchange = "ASX";
      row->Occurrence = 1;
      row->Display = {"1.5", "True"};
      row->Strategy.StratId = 3;
      row->Strategy.SetLegIDs("1|2|");
      row->Strategy.SetLegSymbols("BHPA;ASX;1;Option|");
      row->Strategy.SetLegVolumes("5|");
      r.AllRows.Add(std::move(row));
    }
    const std::string path = (dir / "good.msr").string();
    r.SaveToFile(path, "good", true);
    return ReadFileBytes(path);
  }
  std::string GoodScan() {
    TStandardScannerSearchCriteria scan;
    auto c = CreateScannerItem<TTestCriterion>("Chart", "Damage Test");
    c->Note = "n";
    scan.ScanItems.AddItem(std::move(c));
    scan.About.SetBytes("{\\rtf1 about}");
    auto node = std::make_unique<TObjectFilerObject>("ClassificationNode");
    node->WriteString("Country", "Australia");
    scan.LeafNodes.Add(std::move(node));
    const std::string path = (dir / "good.mks").string();
    scan.SaveToFile(path);
    return ReadFileBytes(path);
  }
  bool LoadResult(const std::string& bytes, TScanerResult& r) {
    WriteFileBytes(dir / "try.msr", bytes);
    return r.LoadFromFile((dir / "try.msr").string());
  }
  bool LoadScan(const std::string& bytes) {
    WriteFileBytes(dir / "try.mks", bytes);
    TStandardScannerSearchCriteria scan;
    return scan.LoadFromFile((dir / "try.mks").string());
  }
  // A result file of one good row followed by a row that `spoil` damages.
  std::string ResultWithSecondRow(const std::function<void(TObjectFilerObject&)>& spoil) {
    TObjectFiler filer;
    filer.SetFileType("Market Scan Result");
    TObjectFilerObject& list = *filer.GetObject("ScanResults")->GetObject("ResultsList");
    list.WriteInteger("NumberOfScanners", 1);
    for (int i = 0; i < 2; ++i) {
      auto row = std::make_unique<TObjectFilerObject>("Result");
      row->WriteString("Symbol", i == 0 ? "GOOD" : "BAD");
      row->WriteInteger("ResultsCtr", 1);
      row->WriteInteger("DisplayCtr", 1);
      row->WriteBoolean("Results0", true);
      row->WriteString("Display0", "x");
      if (i == 1) spoil(*row);
      list.Objects().Add(std::move(row));
    }
    return filer.SaveToBytes();
  }
};

TEST_F(DamagedFiles, EveryCutGivesFalse) {
  const std::string result = GoodResult();
  TScanerResult whole;
  ASSERT_TRUE(LoadResult(result, whole));
  ASSERT_EQ(whole.AllRows.Count(), 2);
  for (std::size_t n = 0; n < result.size(); ++n) {
    TScanerResult r;
    EXPECT_FALSE(LoadResult(result.substr(0, n), r)) << "cut at " << n;
    EXPECT_LE(r.AllRows.Count(), 2);
  }
  const std::string scan = GoodScan();
  ASSERT_TRUE(LoadScan(scan));
  for (std::size_t n = 0; n < scan.size(); ++n) EXPECT_FALSE(LoadScan(scan.substr(0, n))) << "cut at " << n;
}

TEST_F(DamagedFiles, WrongTypesAndCountsBeyondTheFileGiveFalseKeepingTheRowsBefore) {
  struct Case {
    const char* name;
    std::function<void(TObjectFilerObject&)> spoil;
  } const cases[] = {
      {"occurrence as text", [](TObjectFilerObject& o) { o.WriteString("Occurrence", "first"); }},
      {"results count as text", [](TObjectFilerObject& o) { o.WriteString("ResultsCtr", "many"); }},
      {"results count far above", [](TObjectFilerObject& o) { o.WriteInteger("ResultsCtr", 1000000000); }},
      {"display count far above", [](TObjectFilerObject& o) { o.WriteInteger("DisplayCtr", 2000000000); }},
      {"negative count", [](TObjectFilerObject& o) { o.WriteInteger("ResultsCtr", -1); }},
      {"a result flag as text", [](TObjectFilerObject& o) { o.WriteString("Results0", "yes please"); }},
      {"a date as text", [](TObjectFilerObject& o) { o.WriteString("DataDate", "monday"); }},
  };
  for (const Case& c : cases) {
    TScanerResult r;
    EXPECT_FALSE(LoadResult(ResultWithSecondRow(c.spoil), r)) << c.name;
    ASSERT_EQ(r.AllRows.Count(), 1) << c.name;
    EXPECT_EQ(r.AllRows.GetItem(0)->Symbol, "GOOD");
    EXPECT_EQ(r.AllRows.GetItem(0)->Results.size(), 1u);
  }

  for (std::int32_t n : {-5, 5000, 2000000000}) {
    TObjectFiler filer;
    filer.SetFileType("Market Scan Result");
    TObjectFilerObject& list = *filer.GetObject("ScanResults")->GetObject("ResultsList");
    list.WriteInteger("NumberOfScanners", n);
    list.GetObject("Result")->WriteString("Symbol", "X");
    TScanerResult r;
    EXPECT_FALSE(LoadResult(filer.SaveToBytes(), r)) << n;
    EXPECT_EQ(r.AllRows.Count(), 0);
    EXPECT_EQ(r.NumberOfScanners, 0);
  }

  for (const auto& [key, value] : {std::pair{"ScanOnWeekly", "perhaps"}, {"DateToUse", "yesterday"}}) {
    TObjectFiler filer;
    filer.SetFileType("Market Scan");
    filer.GetObject("Scan")->WriteString(key, value);
    EXPECT_FALSE(LoadScan(filer.SaveToBytes())) << key;
  }
  TObjectFiler ranked;
  ranked.SetFileType("Market Scan");
  TObjectFilerObject& item = *ranked.GetObject("Scan")->GetObject("ScanItems")->GetObject("ScannerItem");
  item.WriteString("GroupName", "Chart");
  item.WriteString("ItemName", "Damage Test");
  item.WriteString("Ranking", "high");
  EXPECT_FALSE(LoadScan(ranked.SaveToBytes()));
}

TEST_F(DamagedFiles, FlippedBytesNeverReadPastTheFile) {
  const std::string result = GoodResult();
  const std::string scan = GoodScan();
  std::mt19937 random(49);
  for (int round = 0; round < 400; ++round) {
    std::string r = result, s = scan;
    for (int k = 0; k < 3; ++k) {
      r[random() % r.size()] = static_cast<char>(random());
      s[random() % s.size()] = static_cast<char>(random());
    }
    TScanerResult loaded;
    LoadResult(r, loaded);
    EXPECT_LE(loaded.AllRows.Count(), 2);
    for (int i = 0; i < loaded.AllRows.Count(); ++i)
      EXPECT_LE(loaded.AllRows.GetItem(i)->Results.size(), 64u);
    LoadScan(s);
  }
}

}  // namespace
}  // namespace mivo::test
