// The table definitions against an independent listing of every table
// (tests/setup/fixtures/schema/tables.txt: one "table", "field" and "tag" line
// each, in order), plus the rules every dBASE definition must keep.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "database/MivoDatabasePopulateUtil.h"
#include "database/MivoDatabaseTables.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

struct ListedTable {
  std::string kind, name, discard, writer;
  std::vector<std::string> fields;  // "NAME T W D"
  std::vector<std::string> tags;    // "NAME EXPRESSION"
};

std::vector<ListedTable> ReadListing() {
  std::ifstream in(test::SourceDir() / "tests/setup/fixtures/schema/tables.txt");
  std::vector<ListedTable> tables;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string word;
    s >> word;
    if (word == "table") {
      ListedTable t;
      s >> t.kind >> t.name >> t.discard >> t.writer;
      tables.push_back(t);
    } else if (word == "field") {
      tables.back().fields.push_back(line.substr(6));
    } else if (word == "tag") {
      tables.back().tags.push_back(line.substr(4));
    }
  }
  return tables;
}

std::string FieldText(const TFieldDefinition& f) {
  return std::string(f.Name) + " " + f.FieldType + " " + std::to_string(f.Width) + " " + std::to_string(f.Decimals);
}

TEST(TableDefinitions, MatchTheListingTableByTable) {
  const auto listing = ReadListing();
  ASSERT_FALSE(listing.empty());
  std::vector<const TTableDefinition*> defined;
  std::vector<std::string> kinds;
  for (const auto& t : SymbolsTableDefinitions()) defined.push_back(&t), kinds.push_back("symbols");
  for (const auto& t : MainTableDefinitions()) defined.push_back(&t), kinds.push_back("main");
  EXPECT_EQ(SymbolsTableDefinitions().size(), 21u);
  EXPECT_EQ(MainTableDefinitions().size(), 34u);
  ASSERT_EQ(defined.size(), listing.size());
  for (size_t i = 0; i < listing.size(); ++i) {
    const auto& want = listing[i];
    const auto& got = *defined[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(kinds[i], want.kind);
    EXPECT_EQ(got.Name, want.name);
    EXPECT_EQ(got.DiscardMark, want.discard == "discard");
    EXPECT_EQ(got.DefaultRows ? std::string(got.DefaultRows->Name) : "-", want.writer);
    std::vector<std::string> fields, tags;
    for (const auto& f : got.Fields) fields.push_back(FieldText(f));
    for (const auto& g : got.Tags) tags.push_back(std::string(g.Name) + " " + std::string(g.Expression));
    EXPECT_EQ(fields, want.fields);
    EXPECT_EQ(tags, want.tags);
  }
}

TEST(TableDefinitions, KeepTheRulesOfDbaseTables) {
  std::set<std::string> memoTables;
  for (int kind : {dkSymbols, dkMain}) {
    std::set<std::string> names;
    for (const auto& t : TableDefinitions(kind)) {
      SCOPED_TRACE(std::string(t.Name));
      EXPECT_TRUE(names.insert(std::string(t.Name)).second);
      std::set<std::string> fieldNames, tagNames;
      for (const auto& f : t.Fields) {
        EXPECT_LE(f.Name.size(), 10u) << f.Name;
        EXPECT_TRUE(fieldNames.insert(std::string(f.Name)).second) << f.Name;
        if (f.FieldType == 'L') {
          EXPECT_EQ(f.Width, 1) << f.Name;
        }
        if (f.FieldType == 'D') {
          EXPECT_EQ(f.Width, 8) << f.Name;
        }
        if (f.FieldType == 'M') {
          EXPECT_EQ(f.Width, 10) << f.Name;
        }
        EXPECT_NE(std::string("CNLDM").find(f.FieldType), std::string::npos) << f.Name;
      }
      for (const auto& g : t.Tags) {
        EXPECT_LE(g.Name.size(), 10u) << g.Name;
        EXPECT_TRUE(tagNames.insert(std::string(g.Name)).second) << g.Name;
      }
      if (t.HasMemo()) memoTables.insert(std::string(t.Name));
    }
  }
  EXPECT_EQ(memoTables, (std::set<std::string>{"ACCOUNTS", "ENTRPLAN", "LIQUPLAN", "TRADPLAN"}));
}

TEST(TableDefinitions, AreFoundByNameIgnoringCaseWithinTheirKind) {
  const TTableDefinition* t = FindTableDefinition(dkSymbols, "Country");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Name, "COUNTRY");
  EXPECT_EQ(FindTableDefinition(dkMain, "Country"), nullptr);
  EXPECT_NE(FindTableDefinition(dkMain, "wccity"), nullptr);
  EXPECT_TRUE(TableDefinitions(2).empty());
}

}  // namespace
}  // namespace mivo
