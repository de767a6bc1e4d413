// The default-row writers: rows only into an empty table, in order, columns
// the table lacks skipped, and the exchange writer's update pass.
#include <gtest/gtest.h>

#include "platform/dbase/DbfTable.h"
#include "database/MivoDatabasePopulateUtil.h"
#include "database/MivoDatabaseTables.h"
#include "tests/setup/TableDefinitionFixture.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using platform::TDbfFieldDef;
using platform::TDbfTable;
using platform::TDbfTagDef;

using test::FieldsOf;
using test::ReadColumns;
using test::TagsOf;

void CreateFromDefinition(const fs::path& folder, int kind, const std::string& name) {
  const TTableDefinition* t = FindTableDefinition(kind, name);
  ASSERT_NE(t, nullptr);
  TDbfTable::Create(folder, name, FieldsOf(*t), TagsOf(*t));
}

void AddRow(const fs::path& folder, const std::string& name,
            const std::vector<std::pair<std::string, std::string>>& values) {
  TDbfTable t;
  t.Open(folder, name, platform::domExclusive);
  t.Append();
  for (const auto& [field, value] : values) t.FieldByName(field).SetAsString(value);
  t.Post();
}

// A writer with rows of its own, not the registered ones.
class TTestCountryWriter : public TMivoTablePopulateUtil {
public:
  explicit TTestCountryWriter(const fs::path& folder) : TMivoTablePopulateUtil(folder, "Country", "Id,Code,Desc") {
    AddDefaultRows();
  }
  void AddDefaultRows() override {
    Items.push_back(std::make_shared<TCountryTableItem>(3, "UK", "United Kingdom"));
    Items.push_back(std::make_shared<TCountryTableItem>(1, "AU", "Australia"));
    Items.push_back(std::make_shared<TCountryTableItem>(2, "US", "United States"));
  }
};

class PopulateUtil : public ::testing::Test {
protected:
  test::TempDir dir;
  fs::path folder = dir.Path();
};

TEST(SplitColumnNames, DropsBlanksAroundCommas) {
  EXPECT_EQ(SplitColumnNames("Class_Id, Order, Class_Type"),
            (std::vector<std::string>{"Class_Id", "Order", "Class_Type"}));
  EXPECT_EQ(SplitColumnNames("Port_Type"), (std::vector<std::string>{"Port_Type"}));
  EXPECT_TRUE(SplitColumnNames("").empty());
}

TEST_F(PopulateUtil, FillsAnEmptyTableInListOrderAndRebuildsItsIndex) {
  CreateFromDefinition(folder, dkSymbols, "COUNTRY");
  TTestCountryWriter writer(folder);
  writer.FillIfEmpty();
  EXPECT_EQ(ReadColumns(folder, "COUNTRY", {"ID", "CODE", "DESC"}),
            (std::vector<std::vector<std::string>>{
                {"3", "UK", "United Kingdom"}, {"1", "AU", "Australia"}, {"2", "US", "United States"}}));
  TDbfTable t;
  t.Open(folder, "COUNTRY", platform::domShared);
  t.SetTag("PRIMARYKEY");
  t.First();
  EXPECT_EQ(t.FieldByName("CODE").AsString(), "AU");
  EXPECT_TRUE(t.SeekNumber(2));
  EXPECT_EQ(t.FieldByName("CODE").AsString(), "US");
}

TEST_F(PopulateUtil, LeavesATableThatHoldsARowAlone) {
  CreateFromDefinition(folder, dkSymbols, "COUNTRY");
  AddRow(folder, "COUNTRY", {{"ID", "9"}, {"CODE", "ZZ"}});
  TTestCountryWriter writer(folder);
  writer.FillIfEmpty();
  EXPECT_EQ(ReadColumns(folder, "COUNTRY", {"ID", "CODE"}), (std::vector<std::vector<std::string>>{{"9", "ZZ"}}));
}

TEST_F(PopulateUtil, SkipsColumnsTheTableLacks) {
  TDbfTable::Create(folder, "COUNTRY", {{"ID", 'N', 11, 0}, {"CODE", 'C', 5, 0}});
  TTestCountryWriter writer(folder);
  writer.FillIfEmpty();
  EXPECT_EQ(ReadColumns(folder, "COUNTRY", {"ID", "CODE"}),
            (std::vector<std::vector<std::string>>{{"3", "UK"}, {"1", "AU"}, {"2", "US"}}));
}

TEST_F(PopulateUtil, NullAndEmptyValuesLeaveBlankColumns) {
  CreateFromDefinition(folder, dkMain, "STRATLEG");
  auto writer = TPopulateStratLegTable::ClassRef.Create(folder);
  writer->Items = {std::make_shared<TStratLegTableItem>(7, 1, 90, 2, 1, "", Null),
                   std::make_shared<TStratLegTableItem>(8, 2, 91, 1, 3, "Far", true)};
  writer->FillIfEmpty();
  TDbfTable t;
  t.Open(folder, "STRATLEG", platform::domShared);
  t.First();
  EXPECT_EQ(t.FieldByName("ID").AsInteger(), 7);
  EXPECT_TRUE(t.FieldByName("SYM_DESC").IsBlank());
  EXPECT_TRUE(t.FieldByName("USERDEF").IsBlank());
  t.Next();
  EXPECT_EQ(t.FieldByName("SYM_DESC").AsString(), "Far");
  EXPECT_TRUE(t.FieldByName("USERDEF").AsBoolean());
}

TEST_F(PopulateUtil, NumbersTooWideForTheirColumnAreLeftBlankAndTheRowIsStillWritten) {
  TDbfTable::Create(folder, "WCCITY", {{"ID", 'N', 4, 0}, {"GMTOFFSET", 'N', 3, 1}});
  struct Case {
    double value;
    const char* stored;
  } cases[] = {{5.8, "5.8"}, {9.5, "9.5"}, {-5.0, ""}, {10.0, ""}};
  TDbfTable t;
  t.Open(folder, "WCCITY", platform::domExclusive);
  for (const auto& c : cases) {
    t.Append();
    AssignTableValue(t.FieldByName("GMTOFFSET"), TTableValue(c.value));
    t.Post();
    EXPECT_EQ(t.FieldByName("GMTOFFSET").AsString(), c.stored) << c.value;
  }
}

TEST_F(PopulateUtil, ExchangeUpdateRewritesCountryAndInstrumentOfStoredRowsOnly) {
  CreateFromDefinition(folder, dkSymbols, "EXCHANGE");
  AddRow(folder, "EXCHANGE", {{"ID", "2"}, {"CODE", "ASX"}, {"COUNTRY", "Oz"}, {"INSTRUMENT", "Stock"},
                              {"DATA_PRO", "Other"}, {"NAME", "Mine"}});
  AddRow(folder, "EXCHANGE", {{"ID", "68"}, {"CODE", "LSE"}, {"COUNTRY", "England"}});
  auto writer = TPopulateExchangeTable::ClassRef.Create(folder);
  EXPECT_EQ(writer->UpdateColumns(), (std::vector<std::string>{"Country", "Instrument"}));
  writer->Items = {
      std::make_shared<TExchangeTableItem>(2, 0, 25, "AS", "ASX", "ASX", "AUD", "", "Orvalis", "Australia",
                                           "AUS Eastern Standard Time", "Australian Stock Exchange", true, "GICS"),
      std::make_shared<TExchangeTableItem>(39, 0, 0, "NS", "NYSE", "NYSE", "USD", "", "Orvalis", "United States",
                                           "Eastern Standard Time", "New York Stock Exchange", true)};
  writer->UpdateExistingRows();
  EXPECT_EQ(ReadColumns(folder, "EXCHANGE", {"CODE", "COUNTRY", "INSTRUMENT", "DATA_PRO", "NAME", "CLASS_TYPE"}),
            (std::vector<std::vector<std::string>>{{"ASX", "Australia", "", "Other", "Mine", ""},
                                                   {"LSE", "England", "", "", "", ""}}));
}

TEST_F(PopulateUtil, ExchangeUpdateLeavesAnEmptyTableEmptyAndFillWritesEveryColumnButTheClassType) {
  CreateFromDefinition(folder, dkSymbols, "EXCHANGE");
  auto item = std::make_shared<TExchangeTableItem>(2, 0, 25, "AS", "ASX", "ASX", "AUD", "", "Orvalis", "Australia",
                                                   "AUS Eastern Standard Time", "Australian Stock Exchange", true,
                                                   "GICS");
  auto update = TPopulateExchangeTable::ClassRef.Create(folder);
  update->Items = {item};
  update->UpdateExistingRows();
  EXPECT_TRUE(ReadColumns(folder, "EXCHANGE", {"CODE"}).empty());

  auto fill = TPopulateExchangeTable::ClassRef.Create(folder);
  fill->Items = {item};
  fill->FillIfEmpty();
  EXPECT_EQ(ReadColumns(folder, "EXCHANGE",
                 {"ID", "TYPE", "IVMARGIN", "SHORTCODE", "CODE", "MIVOCODE", "CURRENCY", "DATA_PRO", "COUNTRY",
                  "TIMEZONE", "NAME", "USE", "CLASS_TYPE"}),
            (std::vector<std::vector<std::string>>{{"2", "0", "25", "AS", "ASX", "ASX", "AUD", "Orvalis",
                                                    "Australia", "AUS Eastern Standard Time",
                                                    "Australian Stock Exchange", "T", ""}}));
}

}  // namespace
}  // namespace mivo
