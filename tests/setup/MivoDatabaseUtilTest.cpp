// The database check: creating every table in an empty folder, rebuilding a
// table whose structure differs while keeping its rows, the discard rule,
// failed attempts, leftovers of earlier runs, and the free-space and version
// messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "platform/dbase/DbfTable.h"
#include "database/MivoDatabasePopulateUtil.h"
#include "database/MivoDatabaseTables.h"
#include "database/MivoDatabaseUtil.h"
#include "tests/support/DialogRecorder.h"
#include "tests/setup/TableDefinitionFixture.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using platform::TDbfFieldDef;
using platform::TDbfTable;
using platform::TDbfTagDef;
using Rows = std::vector<std::vector<std::string>>;

constexpr std::uintmax_t kMb = 1024 * 1024;

using test::FieldsOf;
using test::ReadColumns;
using test::TagsOf;

// The field descriptors as the .dbf header stores them, read byte by byte.
std::vector<TDbfFieldDef> HeaderFields(const fs::path& dbf) {
  const std::string bytes = test::ReadFileBytes(dbf);
  std::vector<TDbfFieldDef> out;
  for (size_t at = 32; at + 32 <= bytes.size() && bytes[at] != '\r'; at += 32) {
    std::string name = bytes.substr(at, 11);
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    out.push_back({name, bytes[at + 11], static_cast<unsigned char>(bytes[at + 16]),
                   static_cast<unsigned char>(bytes[at + 17])});
  }
  return out;
}

void MakeTable(const fs::path& folder, const std::string& name, const std::vector<TDbfFieldDef>& fields,
               const std::vector<TDbfTagDef>& tags, const std::vector<std::vector<std::pair<std::string, std::string>>>& rows) {
  TDbfTable::Create(folder, name, fields, tags, true);
  TDbfTable t;
  t.Open(folder, name, platform::domExclusive);
  for (const auto& row : rows) {
    t.Append();
    for (const auto& [field, value] : row)
      if (t.HasField(field)) t.FieldByName(field).SetAsString(value);
    t.Post();
  }
}

std::set<std::string> Files(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

std::string TableBytes(const fs::path& folder, const std::string& name) {
  std::string all;
  for (const char* ext : {".DBF", ".CDX", ".FPT"})
    if (fs::exists(folder / (name + ext))) all += std::string(ext) + test::ReadFileBytes(folder / (name + ext));
  return all;
}

class DatabaseCheck : public ::testing::Test {
protected:
  test::TempDir dir;
  fs::path folder = dir.Path() / "DB";
  test::DialogRecorder dialogs;

  TMivoDatabaseUtil Util(int kind) {
    TMivoDatabaseUtil util(folder, "1.0.0.1", kind);
    util.SetDiskSpaceFunction([](const fs::path&) { return TDiskSpace{"/", 1024 * kMb}; });
    return util;
  }
};

// ---------------------------------------------------------------- creation

TEST_F(DatabaseCheck, AnEmptyFolderGetsEveryTableWithItsFieldsTagsAndDefaultRows) {
  for (int kind : {dkSymbols, dkMain}) {
    auto util = Util(kind);
    util.CheckDatabase(true);
    std::set<std::string> expected;
    for (const auto& def : TableDefinitions(kind)) {
      const std::string name(def.Name);
      SCOPED_TRACE(name);
      expected.insert(name + ".DBF");
      expected.insert(name + ".CDX");
      if (def.HasMemo()) expected.insert(name + ".FPT");

      const auto stored = HeaderFields(folder / (name + ".DBF"));
      EXPECT_EQ(stored.size(), def.Fields.size());
      if (stored.size() != def.Fields.size()) continue;
      for (size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i].Name, def.Fields[i].Name);
        EXPECT_EQ(stored[i].Type, def.Fields[i].FieldType) << stored[i].Name;
        EXPECT_EQ(stored[i].Width, def.Fields[i].Width) << stored[i].Name;
        // Decimals mean something only for numbers.
        if (def.Fields[i].FieldType == 'N') {
          EXPECT_EQ(stored[i].Decimals, def.Fields[i].Decimals) << stored[i].Name;
        }
      }
      TDbfTable t;
      t.Open(folder, name, platform::domShared);
      std::vector<std::string> tags, wantTags;
      for (const auto& g : t.Tags()) tags.push_back(g.Name + " " + g.Expression);
      for (const auto& g : def.Tags) wantTags.push_back(std::string(g.Name) + " " + std::string(g.Expression));
      EXPECT_EQ(tags, wantTags);

      size_t defaultRows = def.DefaultRows ? def.DefaultRows->Create(folder)->Items.size() : 0;
      EXPECT_EQ(t.RecordCount(), defaultRows);
    }
    std::set<std::string> onDisk = Files(folder);
    for (const auto& f : expected) EXPECT_TRUE(onDisk.count(f)) << f;
    for (const auto& f : onDisk) EXPECT_TRUE(expected.count(f)) << "unexpected " << f;
    fs::remove_all(folder);
  }
}

TEST_F(DatabaseCheck, ATableInShapeIsNotTouched) {
  auto util = Util(dkMain);
  util.CheckDatabase(true);
  const std::string before = TableBytes(folder, "WCCITY");
  const auto files = Files(folder);
  auto again = Util(dkMain);
  again.CheckDatabase(true);
  EXPECT_EQ(TableBytes(folder, "WCCITY"), before);
  EXPECT_EQ(Files(folder), files);
}

// ---------------------------------------------------------------- rebuilds

struct RebuildCase {
  const char* what;
  void (*change)(std::vector<TDbfFieldDef>& fields, std::vector<TDbfTagDef>& tags);
  bool rebuilt;
};
void PrintTo(const RebuildCase& c, std::ostream* os) { *os << c.what; }

std::vector<TDbfFieldDef>::iterator Named(std::vector<TDbfFieldDef>& fields, const std::string& name) {
  return std::find_if(fields.begin(), fields.end(), [&](const TDbfFieldDef& f) { return f.Name == name; });
}

const RebuildCase kRebuildCases[] = {
    {"narrower text field", [](auto& f, auto&) { Named(f, "NAME")->Width = 40; }, true},
    {"wider numeric field", [](auto& f, auto&) { Named(f, "ID")->Width = 12; }, true},
    {"tag under another name", [](auto&, auto& t) { t[3].Name = "NAMES"; }, true},
    {"tag missing", [](auto&, auto& t) { t.erase(t.begin() + 1); }, true},
    {"fields swapped", [](auto& f, auto&) { std::iter_swap(Named(f, "ID"), Named(f, "NAME")); }, true},
    {"field renamed",
     [](auto& f, auto& t) {
       Named(f, "DESC")->Name = "DESCR";
       t[1].Expression = "DESCR";
     },
     true},
    {"field missing", [](auto& f, auto&) { f.erase(Named(f, "BROKER")); }, true},
    {"extra field", [](auto& f, auto&) { f.push_back({"OLDCOL", 'C', 10, 0}); }, true},
    {"only decimals", [](auto& f, auto&) { Named(f, "BALANCE")->Decimals = 2; }, false},
    {"only a tag expression", [](auto&, auto& t) { t[3].Expression = "UPPER(NAME)"; }, false},
    {"an extra tag", [](auto&, auto& t) { t.push_back({"TYPE", "TYPE", "", false, false}); }, false},
};

class Rebuild : public DatabaseCheck, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(Rebuild, KeepsEveryRowByFieldName) {
  const TTableDefinition& def = *FindTableDefinition(dkMain, "PORTS");
  auto fields = FieldsOf(def);
  auto tags = TagsOf(def);
  GetParam().change(fields, tags);
  fs::create_directories(folder);
  MakeTable(folder, "PORTS", fields, tags,
            {{{"ID", "1"}, {"NAME", "Growth"}, {"DESC", "Shares"}, {"BALANCE", "12.5"}},
             {{"ID", "2"}, {"NAME", "Income"}, {"DESC", "Bonds"}, {"BALANCE", "-3"}}});
  {
    // Values only the old table can hold.
    TDbfTable t;
    t.Open(folder, "PORTS", platform::domExclusive);
    if (t.HasField("OLDCOL")) {
      t.First();
      t.Edit();
      t.FieldByName("OLDCOL").SetAsString("gone");
      t.Post();
    }
  }
  const std::string before = TableBytes(folder, "PORTS");
  auto util = Util(dkMain);
  util.SetStructureSetting(true);
  EXPECT_TRUE(util.CheckTable(def));
  EXPECT_TRUE(util.StructureMatches("PORTS"));
  if (!GetParam().rebuilt) {
    EXPECT_EQ(TableBytes(folder, "PORTS"), before);
    return;
  }
  EXPECT_EQ(HeaderFields(folder / "PORTS.DBF").size(), def.Fields.size());
  const bool renamed = std::string(GetParam().what) == "field renamed";
  EXPECT_EQ(ReadColumns(folder, "PORTS", {"ID", "NAME", "DESC", "BALANCE", "OLDCOL"}),
            (Rows{{"1", "Growth", renamed ? "" : "Shares", "12.50000", "<none>"},
                  {"2", "Income", renamed ? "" : "Bonds", "-3.00000", "<none>"}}));
  EXPECT_EQ(Files(folder), (std::set<std::string>{"PORTS.CDX", "PORTS.DBF"}));
}

INSTANTIATE_TEST_SUITE_P(Changes, Rebuild, ::testing::ValuesIn(kRebuildCases),
                         [](const auto& info) {
                           std::string n = info.param.what;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

// A writer that fails half-way through its rows.
class TFailingWriter : public TMivoTablePopulateUtil {
public:
  static inline int made = 0;
  explicit TFailingWriter(const fs::path& folder) : TMivoTablePopulateUtil(folder, "PORTS", "Name,ID") {
    ++made;
    AddDefaultRows();
  }
  void AddDefaultRows() override {
    Items.push_back(std::make_shared<TCountryTableItem>(1, "7", ""));
    Items.push_back(std::make_shared<TCountryTableItem>(2, "not a number", ""));
  }
  static std::unique_ptr<TMivoTablePopulateUtil> Make(const fs::path& f) {
    return std::make_unique<TFailingWriter>(f);
  }
};
const TPopulateUtilClass kFailingWriter{"TFailingWriter", &TFailingWriter::Make};

TEST_F(DatabaseCheck, AFailingRebuildLeavesTheOriginalTableAfterThreeAttempts) {
  TTableDefinition def = *FindTableDefinition(dkMain, "PORTS");
  def.DiscardMark = true;
  def.DefaultRows = &kFailingWriter;
  auto oldFields = FieldsOf(def);
  Named(oldFields, "NAME")->Width = 20;
  fs::create_directories(folder);
  MakeTable(folder, "PORTS", oldFields, TagsOf(def), {{{"ID", "5"}, {"NAME", "Mine"}}});
  const std::string before = TableBytes(folder, "PORTS");

  TFailingWriter::made = 0;
  auto util = Util(dkMain);
  util.SetStructureSetting(true);
  EXPECT_FALSE(util.CheckTable(def));
  EXPECT_EQ(TFailingWriter::made, 3);
  EXPECT_EQ(TableBytes(folder, "PORTS"), before);
  EXPECT_EQ(Files(folder), (std::set<std::string>{"PORTS.CDX", "PORTS.DBF"}));
  EXPECT_TRUE(dialogs.shown.empty());
}

// ---------------------------------------------------------------- discarding

class DiscardRule : public DatabaseCheck {
protected:
  // An INST and a TR_DIARY of an older shape, each with one row of the user.
  void MakeOldTables() {
    fs::create_directories(folder);
    auto inst = FieldsOf(*FindTableDefinition(dkMain, "INST"));
    Named(inst, "PLURAL")->Width = 40;
    MakeTable(folder, "INST", inst, TagsOf(*FindTableDefinition(dkMain, "INST")),
              {{{"INSTRUMENT", "Bond"}, {"PLURAL", "Bonds"}}});
    auto diary = FieldsOf(*FindTableDefinition(dkMain, "TR_DIARY"));
    Named(diary, "RATIONALE")->Width = 100;
    MakeTable(folder, "TR_DIARY", diary, TagsOf(*FindTableDefinition(dkMain, "TR_DIARY")),
              {{{"DIARY_ID", "4"}, {"SYMBOL_ID", "BHP"}, {"RATIONALE", "Breakout"}}});
  }
  size_t InstDefaults() { return TPopulateInstTable::ClassRef.Create(folder)->Items.size(); }
};

TEST_F(DiscardRule, UnderTheStructureSettingALookupTableGetsItsDefaultsAfreshAndKeepsTheUsersRows) {
  MakeOldTables();
  auto util = Util(dkMain);
  util.SetStructureSetting(true);
  EXPECT_TRUE(util.CheckTable(*FindTableDefinition(dkMain, "INST")));
  EXPECT_TRUE(util.CheckTable(*FindTableDefinition(dkMain, "TR_DIARY")));
  const Rows inst = ReadColumns(folder, "INST", {"INSTRUMENT"});
  EXPECT_EQ(inst.size(), InstDefaults() + 1);
  EXPECT_EQ(std::count(inst.begin(), inst.end(), std::vector<std::string>{"Bond"}), 1);
  EXPECT_EQ(ReadColumns(folder, "TR_DIARY", {"DIARY_ID", "SYMBOL_ID", "RATIONALE"}),
            (Rows{{"4", "BHP", "Breakout"}}));
}

// The strategy tables: a strategy, its lines and legs the user added survive
// a rebuild; an edited default row is written afresh.
TEST_F(DiscardRule, StrategyTablesKeepTheUsersStrategiesUnderTheStructureSetting) {
  fs::create_directories(folder);
  const TTableDefinition& opt = *FindTableDefinition(dkMain, "OPTSTRAT");
  const TTableDefinition& line = *FindTableDefinition(dkMain, "STRATLNE");
  const TTableDefinition& leg = *FindTableDefinition(dkMain, "STRATLEG");
  const auto optDefaults = opt.DefaultRows->Create(folder);
  ASSERT_FALSE(optDefaults->Items.empty());
  const std::string firstId = std::to_string(std::get<std::int64_t>(optDefaults->Items[0]->Values[0]));
  auto optFields = FieldsOf(opt);
  Named(optFields, "DESC")->Width = 40;
  MakeTable(folder, "OPTSTRAT", optFields, TagsOf(opt),
            {{{"ID", firstId}, {"DESC", "edited default"}}, {{"ID", "999"}, {"DESC", "My strategy"}, {"USERDEF", "T"}}});
  auto lineFields = FieldsOf(line);
  Named(lineFields, "MONEY_TYPE")->Width = 10;
  MakeTable(folder, "STRATLNE", lineFields, TagsOf(line),
            {{{"STRATID", "999"}, {"LINEID", "5000"}, {"LEGID", "7000"}, {"USERDEF", "T"}}});
  auto legFields = FieldsOf(leg);
  Named(legFields, "SYM_DESC")->Width = 10;
  MakeTable(folder, "STRATLEG", legFields, TagsOf(leg), {{{"ID", "7000"}, {"QUANTITY", "3"}, {"USERDEF", "T"}}});

  auto util = Util(dkMain);
  util.SetStructureSetting(true);
  for (const auto* def : {&opt, &line, &leg}) EXPECT_TRUE(util.CheckTable(*def)) << def->Name;
  const Rows strategies = ReadColumns(folder, "OPTSTRAT", {"ID", "DESC"});
  EXPECT_EQ(strategies.size(), optDefaults->Items.size() + 1);
  EXPECT_EQ(std::count(strategies.begin(), strategies.end(), std::vector<std::string>{"999", "My strategy"}), 1);
  EXPECT_EQ(std::count(strategies.begin(), strategies.end(), std::vector<std::string>{firstId, "edited default"}), 0);
  const Rows lines = ReadColumns(folder, "STRATLNE", {"STRATID", "LINEID", "LEGID"});
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::vector<std::string>{"999", "5000", "7000"}), 1);
  EXPECT_EQ(lines.size(), line.DefaultRows->Create(folder)->Items.size() + 1);
  const Rows legs = ReadColumns(folder, "STRATLEG", {"ID", "QUANTITY"});
  EXPECT_EQ(std::count(legs.begin(), legs.end(), std::vector<std::string>{"7000", "3"}), 1);
}

TEST_F(DiscardRule, WithoutTheStructureSettingEveryTableKeepsItsRowsAndGetsNoDefaults) {
  MakeOldTables();
  auto util = Util(dkMain);
  util.SetStructureSetting(false);
  EXPECT_TRUE(util.CheckTable(*FindTableDefinition(dkMain, "INST")));
  EXPECT_EQ(ReadColumns(folder, "INST", {"INSTRUMENT", "PLURAL"}), (Rows{{"Bond", "Bonds"}}));
}

TEST_F(DiscardRule, ARebuiltExchangeTableKeepsItsRowsAndGetsTheDefaultCountryAndInstrument) {
  const TTableDefinition& def = *FindTableDefinition(dkSymbols, "EXCHANGE");
  std::string country, instrument;
  const auto defaults = TPopulateExchangeTable::ClassRef.Create(folder);
  for (const auto& item : defaults->Items) {
    if (std::get<std::string>(item->Values[4]) != "ASX") continue;
    instrument = std::get<std::string>(item->Values[7]);
    country = std::get<std::string>(item->Values[9]);
  }
  if (country.empty()) GTEST_SKIP() << "no exchange rows registered";
  fs::create_directories(folder);
  auto fields = FieldsOf(def);
  Named(fields, "NAME")->Width = 100;
  MakeTable(folder, "EXCHANGE", fields, TagsOf(def),
            {{{"ID", "2"}, {"CODE", "ASX"}, {"COUNTRY", "Oz"}, {"INSTRUMENT", "Stock"}, {"DATA_PRO", "Mine"}},
             {{"ID", "99"}, {"CODE", "OWN"}, {"COUNTRY", "Home"}}});
  auto util = Util(dkSymbols);
  util.SetStructureSetting(false);
  EXPECT_TRUE(util.CheckTable(def));
  EXPECT_EQ(ReadColumns(folder, "EXCHANGE", {"CODE", "COUNTRY", "INSTRUMENT", "DATA_PRO"}),
            (Rows{{"ASX", country, instrument, "Mine"}, {"OWN", "Home", "", ""}}));
}

TEST_F(DiscardRule, OnlyMarkedTablesWithDefaultRowsAreEverDiscarded) {
  for (int kind : {dkSymbols, dkMain}) {
    for (const auto& def : TableDefinitions(kind)) {
      EXPECT_FALSE(DiscardsRows(def, false)) << def.Name;
      EXPECT_EQ(DiscardsRows(def, true), def.DiscardMark && def.DefaultRows != nullptr) << def.Name;
    }
  }
  EXPECT_FALSE(DiscardsRows(*FindTableDefinition(dkMain, "TR_DIARY"), true));
  EXPECT_TRUE(DiscardsRows(*FindTableDefinition(dkSymbols, "EXCHANGE"), true));
}

// ---------------------------------------------------------------- earlier runs

class EarlierRun : public DatabaseCheck {
protected:
  const TTableDefinition& def = *FindTableDefinition(dkMain, "PORTS");
  std::vector<TDbfFieldDef> OldFields() {
    auto f = FieldsOf(def);
    Named(f, "NAME")->Width = 30;
    return f;
  }
  void SetUp() override { fs::create_directories(folder); }
};

TEST_F(EarlierRun, CopiesWhoseRowsAreInTheTableAreCleared) {
  MakeTable(folder, "PORTS", OldFields(), TagsOf(def), {{{"ID", "1"}, {"NAME", "Current"}}, {{"ID", "2"}, {"NAME", "Two"}}});
  MakeTable(folder, "PORTS_BAK", OldFields(), TagsOf(def), {{{"ID", "2"}, {"NAME", "Two"}}});
  MakeTable(folder, "PORTS_ORG", OldFields(), TagsOf(def), {});
  auto util = Util(dkMain);
  EXPECT_TRUE(util.CheckTable(def));
  EXPECT_EQ(ReadColumns(folder, "PORTS", {"ID", "NAME"}), (Rows{{"1", "Current"}, {"2", "Two"}}));
  EXPECT_EQ(Files(folder), (std::set<std::string>{"PORTS.CDX", "PORTS.DBF"}));
  EXPECT_TRUE(util.Problems.empty());
}

TEST_F(EarlierRun, CopiesHoldingOtherRowsAreKeptAsideAndReported) {
  MakeTable(folder, "PORTS", OldFields(), TagsOf(def), {{{"ID", "1"}, {"NAME", "Current"}}});
  MakeTable(folder, "PORTS_BAK", OldFields(), TagsOf(def), {{{"ID", "9"}, {"NAME", "Stale"}}});
  MakeTable(folder, "PORTS_ORG", OldFields(), TagsOf(def), {{{"ID", "8"}, {"NAME", "Older"}}});
  auto util = Util(dkMain);
  EXPECT_TRUE(util.CheckTable(def));
  EXPECT_EQ(ReadColumns(folder, "PORTS", {"ID", "NAME"}), (Rows{{"1", "Current"}}));
  EXPECT_EQ(Files(folder), (std::set<std::string>{"PORTS.CDX", "PORTS.DBF", "Kept copies"}));
  EXPECT_EQ(ReadColumns(folder / "Kept copies", "PORTS_BAK", {"ID", "NAME"}), (Rows{{"9", "Stale"}}));
  EXPECT_EQ(ReadColumns(folder / "Kept copies", "PORTS_ORG", {"ID", "NAME"}), (Rows{{"8", "Older"}}));
  ASSERT_EQ(util.Problems.size(), 2u);
  EXPECT_NE(util.Problems[0].find("PORTS_BAK"), std::string::npos) << util.Problems[0];
  // The start-up shows what was kept.
  MakeTable(folder, "PORTS_BAK", OldFields(), TagsOf(def), {{{"ID", "7"}, {"NAME", "Again"}}});
  EXPECT_TRUE(CheckDatabaseStructure(folder, "1.0.0.1", dkMain, false,
                                     [](const fs::path&) { return TDiskSpace{"/", 1024 * kMb}; }));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].type, mtWarning);
  EXPECT_NE(dialogs.shown[0].text.find("PORTS_BAK_2"), std::string::npos) << dialogs.shown[0].text;
}

// A rebuild into narrower columns tells of the values it could not keep whole.
TEST_F(EarlierRun, ValuesThatDoNotFitTheirNewColumnsAreReported) {
  auto wide = FieldsOf(def);
  Named(wide, "NAME")->Width = 80;
  Named(wide, "ID")->Width = 20;
  MakeTable(folder, "PORTS", wide, TagsOf(def),
            {{{"ID", "1"}, {"NAME", std::string(70, 'n')}}, {{"ID", "123456789012345"}, {"NAME", "short"}}});
  auto util = Util(dkMain);
  EXPECT_TRUE(util.CheckTable(def));
  ASSERT_EQ(util.Problems.size(), 1u);
  EXPECT_NE(util.Problems[0].find("PORTS"), std::string::npos) << util.Problems[0];
  EXPECT_NE(util.Problems[0].find("2 value(s)"), std::string::npos) << util.Problems[0];
  const Rows rows = ReadColumns(folder, "PORTS", {"ID", "NAME"});
  ASSERT_EQ(rows.size(), 2u);
  auto now = FieldsOf(def);
  EXPECT_EQ(rows[0][1], std::string(static_cast<size_t>(Named(now, "NAME")->Width), 'n'));
}

TEST_F(EarlierRun, AnEmptyTableGetsTheRowsOfItsCopy) {
  const TTableDefinition& diary = *FindTableDefinition(dkMain, "TR_DIARY");
  MakeTable(folder, "TR_DIARY", FieldsOf(diary), TagsOf(diary), {});
  MakeTable(folder, "TR_DIARY_BAK", FieldsOf(diary), TagsOf(diary),
            {{{"DIARY_ID", "1"}, {"SYMBOL_ID", "BHP"}}, {{"DIARY_ID", "2"}, {"SYMBOL_ID", "CBA"}}, {{"DIARY_ID", "3"}, {"SYMBOL_ID", "ANZ"}}});
  auto util = Util(dkMain);
  EXPECT_TRUE(util.CheckTable(diary));
  EXPECT_EQ(ReadColumns(folder, "TR_DIARY", {"DIARY_ID", "SYMBOL_ID"}), (Rows{{"1", "BHP"}, {"2", "CBA"}, {"3", "ANZ"}}));
  EXPECT_EQ(Files(folder).count("TR_DIARY_BAK.DBF"), 0u);
  EXPECT_TRUE(util.Problems.empty());
}

TEST_F(EarlierRun, ACopyIsBroughtBackWhenTheTableItselfIsGone) {
  MakeTable(folder, "PORTS_BAK", OldFields(), TagsOf(def), {{{"ID", "3"}, {"NAME", "Saved"}}});
  auto util = Util(dkMain);
  EXPECT_TRUE(util.CheckTable(def));
  EXPECT_EQ(ReadColumns(folder, "PORTS", {"ID", "NAME"}), (Rows{{"3", "Saved"}}));
  EXPECT_TRUE(util.StructureMatches("PORTS"));
}

TEST_F(EarlierRun, ACopyThatCannotBeClearedFailsTheAttemptAndLeavesTheTable) {
  MakeTable(folder, "PORTS", OldFields(), TagsOf(def), {{{"ID", "1"}, {"NAME", "Current"}}});
  // A copy that cannot be read, and no folder to keep it in.
  test::WriteFileBytes(folder / "PORTS_BAK.DBF", "not a table");
  test::WriteFileBytes(folder / "Kept copies", "in the way");
  const std::string before = TableBytes(folder, "PORTS");
  auto util = Util(dkMain);
  EXPECT_FALSE(util.CheckTable(def));
  EXPECT_EQ(TableBytes(folder, "PORTS"), before);
  EXPECT_EQ(ReadColumns(folder, "PORTS", {"ID", "NAME"}), (Rows{{"1", "Current"}}));
}

TEST_F(EarlierRun, AnUnfinishedNewTableIsDropped) {
  MakeTable(folder, "PORTS", FieldsOf(def), TagsOf(def), {{{"ID", "1"}, {"NAME", "Current"}}});
  MakeTable(folder, "PORTS_NEW", FieldsOf(def), TagsOf(def), {{{"ID", "2"}, {"NAME", "Half"}}});
  auto util = Util(dkMain);
  EXPECT_TRUE(util.CheckTable(def));
  EXPECT_EQ(ReadColumns(folder, "PORTS", {"ID", "NAME"}), (Rows{{"1", "Current"}}));
  EXPECT_EQ(Files(folder), (std::set<std::string>{"PORTS.CDX", "PORTS.DBF"}));
}

TEST_F(EarlierRun, ASwapCutShortIsFinished) {
  MakeTable(folder, "PORTS", OldFields(), TagsOf(def), {{{"ID", "1"}, {"NAME", "Old"}}});
  MakeTable(folder, "PORTS_NEW", FieldsOf(def), TagsOf(def), {{{"ID", "1"}, {"NAME", "New"}}});
  // The crash came after the index had been moved into place.
  fs::rename(folder / "PORTS_NEW.CDX", folder / "PORTS.CDX");
  test::WriteFileBytes(folder / "PORTS_NEW.SWP", ".DBF\n.CDX\n");
  auto util = Util(dkMain);
  EXPECT_TRUE(util.CheckTable(def));
  EXPECT_EQ(ReadColumns(folder, "PORTS", {"ID", "NAME"}), (Rows{{"1", "New"}}));
  EXPECT_EQ(Files(folder), (std::set<std::string>{"PORTS.CDX", "PORTS.DBF"}));
}

// ---------------------------------------------------------------- messages

class FreeSpace : public DatabaseCheck {
protected:
  bool Check(std::uintmax_t freeBytes, std::uintmax_t folderBytes) {
    fs::create_directories(folder);
    std::ofstream(folder / "DATA.DBF").close();
    fs::resize_file(folder / "DATA.DBF", folderBytes);
    return CheckDatabaseStructure(folder, "1.0.0.1", 2, true,
                                  [=](const fs::path&) { return TDiskSpace{"D", freeBytes}; });
  }
  static std::string Warning(int freeMb, int requiredMb) {
    return "WARNING: - Your D drive does not have enough space to initialise databases. You have approximately " +
           std::to_string(freeMb) + " MB free and require approximately " + std::to_string(requiredMb) +
           " MB. Please free up some disk space and try again.";
  }
};

TEST_F(FreeSpace, FreeSpaceMustExceedTwoPointTwoTimesTheFolder) {
  EXPECT_FALSE(Check(220 * kMb, 100 * kMb));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, Warning(220, 220));
  EXPECT_EQ(dialogs.shown[0].type, mtError);
  dialogs.shown.clear();
  EXPECT_TRUE(Check(221 * kMb, 100 * kMb));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(FreeSpace, NoFreeSpaceFailsEvenForAnEmptyFolder) {
  EXPECT_FALSE(Check(kMb / 3, 0));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, Warning(0, 0));
}

TEST_F(FreeSpace, AShortDiskStopsTheCheckBeforeAnyTableIsTouched) {
  auto util = Util(dkMain);
  util.SetDiskSpaceFunction([](const fs::path&) { return TDiskSpace{"D", 0}; });
  EXPECT_THROW(util.CheckDatabase(true), Exception);
  EXPECT_TRUE(Files(folder).empty());
}

TEST_F(DatabaseCheck, OnlyTheExactVersionIsAccepted) {
  try {
    TMivoDatabaseUtil util(folder, "1.0.0.1 ", dkMain);
    FAIL() << "no error";
  } catch (const EVersionError& e) {
    EXPECT_EQ(e.Message(), "Mivo Package 3301: (Version 1.0.0.1 ) - Expecting (Version 1.0.0.1)");
  }
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_FALSE(CheckDatabaseStructure(folder, "1.0.0.2", dkMain, true));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Mivo Package 3301: (Version 1.0.0.2) - Expecting (Version 1.0.0.1)");
}

TEST_F(DatabaseCheck, CreatesAMissingFolderAndShowsTheBusyCursorForThePass) {
  std::vector<bool> cursor;
  auto previous = TMivoDatabaseUtil::SetBusyCursorHandler([&](bool busy) { cursor.push_back(busy); });
  folder = dir.Path() / "a" / "b" / "Symbols";
  auto util = Util(2);
  EXPECT_TRUE(fs::is_directory(folder));
  util.CheckDatabase(true);
  TMivoDatabaseUtil::SetBusyCursorHandler(previous);
  EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace mivo
