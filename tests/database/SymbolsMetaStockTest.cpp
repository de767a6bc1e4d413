// The MetaStock description update: the securities of MetaStock price
// databases take the descriptions of the symbols tables.
#include <gtest/gtest.h>

#include <map>

#include "core/VKTDataClasses.h"
#include "tests/database/SymbolsDbFixture.h"

namespace mivo::test {
namespace {

// A security that keeps its description in memory, as a MetaStock file's
// header would.
class TTestSecurity : public TVKTSecurity {
public:
  TTestSecurity(std::string symbol, std::string description, std::map<std::string, std::string>& written)
      : symbol_(std::move(symbol)), description_(std::move(description)), written_(written) {}
  void GetFields(TVKTFieldRecordArray&) override {}
  std::string GetDescription() override { return description_; }
  std::string GetExchange() override { return "ASX"; }
  TDateTime GetFirstDate() override { return 0; }
  std::string GetInstrument() override { return "Stock"; }
  TDateTime GetLastDate() override { return 0; }
  std::uint8_t GetPeriod() override { return kPeriodDaily; }
  std::string GetPeriodName() override { return "Daily"; }
  int GetRecordCount() override { return 0; }
  std::string GetSymbol() override { return symbol_; }
  void Reserved26() override {}
  void SetDescription(const std::string& text) override {
    description_ = text;
    written_[symbol_] = text;
  }
  void Reserved28(const std::string&) override {}
  void Reserved29(const std::string&) override {}
  void Reserved32(std::uint8_t) override {}
  void Reserved33() override {}
  void SetSymbol(const std::string& symbol) override { symbol_ = symbol; }
  int IndexOfFieldName(const std::string&) override { return -1; }
  void Reserved38() override {}
  int GetRecords(TVKTDataRecordArray&) override { return 0; }
  int FillSeriesData(TSeriesData&) override { return 0; }
  void GetRecordsUpTo(TVKTDataRecordArray&, int, TDateTime, int& count) override { count = 0; }
  void GetRecordsFrom(TVKTDataRecordArray&, TDateTime) override {}
  void AddRecords(const TVKTPriceDataRecordArray&) override {}
  void DeleteAllRecords() override {}

private:
  std::string symbol_;
  std::string description_;
  std::map<std::string, std::string>& written_;
};

class TTestDirectory : public TVKTDataDirectory {
public:
  explicit TTestDirectory(int& freed) : freed_(freed) {
    Exchange_ = "ASX";
    Group_ = "Stocks";
    Period_ = kPeriodDaily;
  }
  std::string GetFormatName() override { return "MetaStock"; }
  void SaveSecurity(TVKTSecurity*, int, int) override {}
  void AddSecurity(TVKTSecurity* security) override {
    security->SetDirectory(this);
    Securities().Add(security);
  }
  void Open(bool) override {}
  ~TTestDirectory() override { ++freed_; }

private:
  int& freed_;
};

class SymbolsMetaStockTest : public SymbolsDbFixture {
protected:
  void TearDown() override {
    SetOtherDatabasesSource({});
    SymbolsDbFixture::TearDown();
  }

  // A database of the format whose one directory holds the securities; the
  // database owns the directory list.
  std::unique_ptr<TMIVODatabase> Database(const std::string& format, const std::string& tag,
                                          const std::vector<std::string>& symbols) {
    auto db = std::make_unique<TMIVODatabase>();
    db->FormatName = format;
    auto* dirs = new TVKTDataDirectoryList(true);
    auto* dir = new TTestDirectory(freed);
    for (const std::string& s : symbols) dir->AddSecurity(new TTestSecurity(s, "old " + s, written[tag]));
    dirs->Add(dir);
    db->SetDirectories(dirs);
    db->DirectoriesScanned = true;
    return db;
  }

  std::map<std::string, std::map<std::string, std::string>> written;  // by database, symbol
  int freed = 0;
};

TEST_F(SymbolsMetaStockTest, DescriptionsOfMetaStockSecuritiesFollowTheSymbols) {
  AddLocal({"BHP", "ASX", 1, "Stock", "BHP Group"});
  AddLocal({"XJO", "ASX", 1, "Index", "ASX 200"});
  AddLocal({"BHPC", "ASX", 1, "Option", "a call"});
  AddRemote({"NAB", "ASX", 1, "Stock", "old NAB"});
  AddRemote({"RIO", "ASX", 1, "Stock", "Rio Tinto"});

  TGlobalFunctions::AdoptDefaultDatabase(Database("MetaStock", "default", {"BHP", "XJO", "BHPC", "NAB"}));
  SetOtherDatabasesSource([&] {
    std::vector<std::unique_ptr<TMIVODatabase>> list;
    list.push_back(Database("MetaStock", "other", {"RIO"}));
    list.push_back(Database("MIVO Int", "foreign", {"BHP"}));
    return list;
  });
  std::vector<std::pair<int, int>> steps;
  SymbolsDatabase->UpdateMetaStockDescriptions([&](int position, int count) { steps.push_back({position, count}); },
                                               {}, nullptr);
  ASSERT_GE(steps.size(), 2u);
  EXPECT_EQ(steps.front(), (std::pair<int, int>{0, 5}));
  EXPECT_EQ(steps.back().first, -1);

  // Stocks and indices get the description; options are not touched; a
  // security whose description is already the symbol's is not written.
  EXPECT_EQ(written["default"], (std::map<std::string, std::string>{{"BHP", "BHP Group"}, {"XJO", "ASX 200"}}));
  EXPECT_EQ(written["other"], (std::map<std::string, std::string>{{"RIO", "Rio Tinto"}}));
  EXPECT_TRUE(written["foreign"].empty());  // not a MetaStock database
  // The other databases' directories are freed at the end, the default's kept.
  EXPECT_EQ(freed, 2);
  TGlobalFunctions::ResetDefaultDatabase();
  EXPECT_EQ(freed, 3);
}

}  // namespace
}  // namespace mivo::test
