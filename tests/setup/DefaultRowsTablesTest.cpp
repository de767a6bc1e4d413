// The default rows as the writers put them into real tables, read back
// through the table engine (and, for the code page, straight from the file).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/dbase/DbfTable.h"
#include "database/DefaultRowsMain.h"
#include "database/MivoDatabasePopulateUtil.h"
#include "database/MivoDatabaseTables.h"
#include "tests/setup/DefaultRowsFixture.h"
#include "tests/setup/TableDefinitionFixture.h"
#include "tests/support/TestSupport.h"

using namespace mivo;
using namespace mivo::test;
using mivo::platform::TDbfTable;

namespace {

const TTableDefinition& Definition(int kind, const std::string& table) {
  const TTableDefinition* def = FindTableDefinition(kind, table);
  if (!def) throw std::runtime_error("no definition of " + table);
  return *def;
}

void CreateTable(const std::filesystem::path& folder, const TTableDefinition& def) {
  TDbfTable::Create(folder, std::string(def.Name), FieldsOf(def), TagsOf(def));
}

void Fill(const std::filesystem::path& folder, const TTableDefinition& def) {
  def.DefaultRows->Create(folder)->FillIfEmpty();
}

// Every row in record order, every field as its text.
std::vector<TRecord> ReadRows(const std::filesystem::path& folder, const std::string& table) {
  TDbfTable t;
  t.Open(folder, table, platform::domShared);
  std::vector<TRecord> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    TRecord row;
    for (int i = 0; i < t.FieldCount(); ++i) row[t.Field(i).Name()] = t.Field(i).AsString();
    rows.push_back(row);
  }
  return rows;
}

std::map<std::string, int> CharacterWidths(const TTableDefinition& def) {
  std::map<std::string, int> widths;
  for (const auto& f : def.Fields) {
    if (f.FieldType == 'C') widths[std::string(f.Name)] = f.Width;
  }
  return widths;
}

// The raw bytes of one column of every record, read from the .dbf itself.
std::vector<std::string> RawColumn(const std::filesystem::path& dbf, const std::string& field) {
  std::string file = ReadFileBytes(dbf);
  auto u8 = [&](size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(file.at(at))); };
  const std::uint32_t count = u8(4) | u8(5) << 8 | u8(6) << 16 | u8(7) << 24;
  const size_t headerLength = u8(8) | u8(9) << 8;
  const size_t recordLength = u8(10) | u8(11) << 8;
  size_t offset = 1;  // the deletion mark
  size_t width = 0;
  for (size_t at = 32; file.at(at) != '\x0D'; at += 32) {
    std::string name = file.substr(at, 11).c_str();
    if (name == field) {
      width = u8(at + 16);
      break;
    }
    offset += u8(at + 16);
  }
  if (width == 0) throw std::runtime_error("no field " + field + " in " + dbf.string());
  std::vector<std::string> values;
  for (std::uint32_t r = 0; r < count; ++r) values.push_back(file.substr(headerLength + r * recordLength + offset, width));
  return values;
}

struct TTableCase {
  int kind;
  const char* table;
  size_t rows;
};

const TTableCase kTables[] = {
    {dkSymbols, "COUNTRY", 3},   {dkSymbols, "CURRENCY", 8},   {dkSymbols, "BONDRATES", 14},
    {dkSymbols, "EXCHANGE", 64}, {dkSymbols, "CLASSIFY", 341}, {dkMain, "INST", 9},
    {dkMain, "INSTFLD", 77},     {dkMain, "PORT_TYP", 4},      {dkMain, "SERVERS", 2},
    {dkMain, "FUND_TYP", 42},    {dkMain, "OPTSTRAT", 80},     {dkMain, "STRATLEG", 90},
    {dkMain, "STRATLNE", 312},   {dkMain, "WCDS", 17},         {dkMain, "WCCOUNTRY", 223},
    {dkMain, "WCCITY", 602},
};

}  // namespace

TEST(DefaultRowsTables, AnEmptyTableGetsExactlyItsListedRows) {
  TempDir dir;
  for (const TTableCase& c : kTables) {
    SCOPED_TRACE(c.table);
    const TTableDefinition& def = Definition(c.kind, c.table);
    CreateTable(dir.Path(), def);
    // Rows the program ships fit their columns: a first start says nothing on stderr.
    testing::internal::CaptureStderr();
    Fill(dir.Path(), def);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    auto rows = ReadRows(dir.Path(), c.table);
    EXPECT_EQ(rows.size(), c.rows);
    ExpectRowsMatch(LoadDefaultRowsFixture(c.table), rows, CharacterWidths(def));
  }
}

TEST(DefaultRowsTables, ServerRowsCarryTheConfiguredHosts) {
  TempDir dir;
  const TTableDefinition& def = Definition(dkMain, "SERVERS");
  CreateTable(dir.Path(), def);
  Fill(dir.Path(), def);
  auto rows = ReadRows(dir.Path(), "SERVERS");
  ASSERT_EQ(rows.size(), 2u);
  TServerHostSettings hosts;
  EXPECT_EQ(rows[0]["ADDRESS"], hosts.WebServer);
  EXPECT_EQ(rows[1]["ADDRESS"], hosts.DemandServer);
  for (auto& row : rows) {
    EXPECT_EQ(row["MAIL"], hosts.MailServer);
    EXPECT_EQ(row["SUPPORT"], hosts.SupportAddress);
  }
}

// Offsets below 0 and of 10 hours and more, and the quarter hour of Nepal.
TEST(DefaultRowsTables, CityOffsetsAreStoredExactly) {
  TempDir dir;
  const TTableDefinition& def = Definition(dkMain, "WCCITY");
  CreateTable(dir.Path(), def);
  Fill(dir.Path(), def);
  std::map<std::string, double> offsets;
  for (auto& row : ReadRows(dir.Path(), "WCCITY")) offsets[row["NAME"]] = std::stod(row["GMTOFFSET"]);
  EXPECT_EQ(offsets["Kathmandu"], 5.75);
  EXPECT_EQ(offsets["St. John's, NF"], -3.5);
  EXPECT_EQ(offsets["Adamstown"], -8.5);
  EXPECT_EQ(offsets["Honolulu, HI"], -10.0);
  EXPECT_EQ(offsets["Apia"], -11.0);
  EXPECT_EQ(offsets["Nukualofa"], 13.0);
  EXPECT_EQ(offsets["Sydney"], 10.0);
}

TEST(DefaultRowsTables, SignsAreStoredInWindows1252) {
  TempDir dir;
  for (const char* table : {"CURRENCY", "FUND_TYP"}) {
    const TTableDefinition& def = Definition(table == std::string("CURRENCY") ? dkSymbols : dkMain, table);
    CreateTable(dir.Path(), def);
    Fill(dir.Path(), def);
  }
  auto signs = RawColumn(dir / "CURRENCY.DBF", "CHAR");
  ASSERT_EQ(signs.size(), 8u);
  EXPECT_EQ(signs[1], "\xA3");  // GBP
  EXPECT_EQ(signs[3], "\x80");  // EUR
  EXPECT_EQ(signs[4], "\xA5");  // JPY
  auto formats = RawColumn(dir / "FUND_TYP.DBF", "TYPE_FMT");
  EXPECT_EQ(formats[6].substr(0, 6), "0.00 \xA2");
  auto names = RawColumn(dir / "FUND_TYP.DBF", "TYPE_NAME");
  EXPECT_EQ(names[6].substr(0, 7), "NTA (\xA2)");
  // Read back they are the same characters again.
  auto rows = ReadRows(dir.Path(), "CURRENCY");
  EXPECT_EQ(rows[1]["CHAR"], "\u00A3");
  EXPECT_EQ(rows[3]["CHAR"], "\u20AC");
  EXPECT_EQ(rows[4]["CHAR"], "\u00A5");
}

// Rows that a rebuild copied back win: the fill adds nothing to a table that
// holds any row, even one that lacks most default rows.
TEST(DefaultRowsTables, ATableThatHoldsRowsGetsNoneAdded) {
  TempDir dir;
  for (const TTableCase& c : kTables) {
    SCOPED_TRACE(c.table);
    const TTableDefinition& def = Definition(c.kind, c.table);
    CreateTable(dir.Path(), def);
    const std::map<char, std::string> keptByType{{'C', "kept"}, {'N', "7"}, {'L', "T"}, {'D', "20010101"}};
    const std::string kept = keptByType.at(def.Fields[0].FieldType);
    {
      TDbfTable t;
      t.Open(dir.Path(), c.table, platform::domExclusive);
      t.Append();
      t.Field(0).SetAsString(kept);
      t.Post();
    }
    Fill(dir.Path(), def);
    auto rows = ReadRows(dir.Path(), c.table);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][std::string(def.Fields[0].Name)], kept);
  }
}

// The exchange update pass rewrites COUNTRY and INSTRUMENT of the stored rows
// and nothing else; it adds no row.
TEST(DefaultRowsTables, ExchangeUpdatePassRewritesOnlyCountryAndInstrument) {
  TempDir dir;
  const TTableDefinition& def = Definition(dkSymbols, "EXCHANGE");
  CreateTable(dir.Path(), def);
  {
    TDbfTable t;
    t.Open(dir.Path(), "EXCHANGE", platform::domExclusive);
    struct Stored {
      const char* id;
      const char* code;
    };
    for (Stored s : {Stored{"2", "ASX"}, Stored{"10", "CME"}, Stored{"99", "OWN"}}) {
      t.Append();
      t.FieldByName("ID").SetAsString(s.id);
      t.FieldByName("CODE").SetAsString(s.code);
      t.FieldByName("MIVOCODE").SetAsString(s.code);
      t.FieldByName("NAME").SetAsString("my name");
      t.FieldByName("CURRENCY").SetAsString("XXX");
      t.FieldByName("COUNTRY").SetAsString("Nowhere");
      t.FieldByName("INSTRUMENT").SetAsString("Gadget");
      t.FieldByName("DATA_PRO").SetAsString("Mine");
      t.FieldByName("USE").SetAsBoolean(false);
      t.Post();
    }
  }
  Fill(dir.Path(), def);
  def.DefaultRows->Create(dir.Path())->UpdateExistingRows();

  auto rows = ReadRows(dir.Path(), "EXCHANGE");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["COUNTRY"], "Australia");
  EXPECT_EQ(rows[0]["INSTRUMENT"], "");
  EXPECT_EQ(rows[1]["COUNTRY"], "United States");
  EXPECT_EQ(rows[1]["INSTRUMENT"], "Future");
  // A row with no default counterpart keeps everything.
  EXPECT_EQ(rows[2]["COUNTRY"], "Nowhere");
  EXPECT_EQ(rows[2]["INSTRUMENT"], "Gadget");
  for (auto& row : rows) {
    EXPECT_EQ(row["NAME"], "my name");
    EXPECT_EQ(row["CURRENCY"], "XXX");
    EXPECT_EQ(row["DATA_PRO"], "Mine");
    EXPECT_EQ(row["USE"], "F");
    EXPECT_EQ(row["IVMARGIN"], "");
  }
}

// An empty exchange table: the fill writes all rows, the update pass that
// follows writes the same country and instrument again.
TEST(DefaultRowsTables, UpdatePassAfterAFillChangesNothing) {
  TempDir dir;
  const TTableDefinition& def = Definition(dkSymbols, "EXCHANGE");
  CreateTable(dir.Path(), def);
  Fill(dir.Path(), def);
  def.DefaultRows->Create(dir.Path())->UpdateExistingRows();
  ExpectRowsMatch(LoadDefaultRowsFixture("EXCHANGE"), ReadRows(dir.Path(), "EXCHANGE"), CharacterWidths(def));
}
