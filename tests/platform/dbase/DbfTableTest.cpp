#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <set>

#include "platform/dbase/DbfTable.h"
#include "tests/platform/dbase/DbfTestTables.h"
#include "tests/support/TestSupport.h"

using namespace mivo;
using namespace mivo::platform;
using mivo::test::AllSymbols;
using mivo::test::AppendSymbol;
using mivo::test::TSymbolRow;

namespace {

class DbfTableTest : public ::testing::Test {
protected:
  void SetUp() override {
    TDbfTable::Create(dir.Path(), "SYMBOLS", test::SymbolFields(), test::SymbolTags());
    table.Open(dir.Path(), "SYMBOLS");
  }

  void Fill(const std::vector<TSymbolRow>& rows) {
    for (const auto& r : rows) AppendSymbol(table, r);
  }

  std::vector<TSymbolRow> Sample() {
    return {
        {"BHP", "ASX", 1, 0, "Stock", EncodeDate(2030, 1, 1), "BHP Group"},
        {"cba", "ASX", 1, 141, "Stock", 0, "Commonwealth Bank"},
        {"ANZ", "ASX", 1, 0, "Stock", EncodeDate(2020, 6, 30), "ANZ Banking"},
        {"BHPX", "ASX", 2, 0, "Option", EncodeDate(2024, 3, 15), "bhp call"},
        {"IBM", "NYSE", 1, 155, "Stock", 0, "International Business Machines"},
        {"BHP", "LSE", 1, 0, "Stock", 0, "BHP London"},
    };
  }

  test::TempDir dir;
  TDbfTable table;
};

TEST_F(DbfTableTest, FieldsRoundTripThroughTheFile) {
  table.Close();
  TDbfTable::Create(dir.Path(), "ALLTYPES",
                    {{"NAME", 'C', 12, 0}, {"PRICE", 'N', 20, 5}, {"QTY", 'N', 11, 0}, {"ACTIVE", 'L', 1, 0},
                     {"DATE", 'D', 8, 0}, {"NOTES", 'M', 10, 0}, {"COUNT", 'I', 4, 0},
                     {"LONGTEXT", 'C', 255, 0}},
                    {{"NAME", "UPPER(NAME)", "", false, false}});
  {
    TDbfTable t;
    t.Open(dir.Path(), "alltypes");
    t.Append();
    t.FieldByName("name").SetAsString("Zürich € déjà vu, cut here");
    t.FieldByName("PRICE").SetAsFloat(-1234.56789);
    t.FieldByName("QTY").SetAsInteger(42);
    t.FieldByName("ACTIVE").SetAsBoolean(true);
    t.FieldByName("DATE").SetAsDateTime(EncodeDate(1999, 12, 31));
    t.FieldByName("NOTES").SetAsString("line one\nline two ünïcode");
    t.FieldByName("COUNT").SetAsInteger(-7);
    t.FieldByName("LONGTEXT").SetAsString(std::string(254, 'x') + "y");
    t.Post();
    t.Append();
    t.Post();
  }
  TDbfTable t;
  t.Open(dir.Path(), "ALLTYPES");
  ASSERT_EQ(t.RecordCount(), 2u);
  t.First();
  EXPECT_EQ(t.FieldByName("NAME").AsString(), "Zürich € déj");  // cut to 12 bytes in Windows-1252
  EXPECT_DOUBLE_EQ(t.FieldByName("PRICE").AsFloat(), -1234.56789);
  EXPECT_EQ(t.FieldByName("PRICE").AsString(), "-1234.56789");
  EXPECT_EQ(t.FieldByName("QTY").AsInteger(), 42);
  EXPECT_TRUE(t.FieldByName("ACTIVE").AsBoolean());
  EXPECT_EQ(t.FieldByName("ACTIVE").AsString(), "T");
  EXPECT_EQ(t.FieldByName("DATE").AsDateTime(), EncodeDate(1999, 12, 31));
  EXPECT_EQ(t.FieldByName("DATE").AsString(), "19991231");
  EXPECT_EQ(t.FieldByName("NOTES").AsString(), "line one\nline two ünïcode");
  EXPECT_EQ(t.FieldByName("COUNT").AsInteger(), -7);
  EXPECT_EQ(t.FieldByName("LONGTEXT").Width(), 255);  // the widest width one header byte holds
  EXPECT_EQ(t.FieldByName("LONGTEXT").AsString(), std::string(254, 'x') + "y");
  t.Next();
  EXPECT_TRUE(t.FieldByName("NAME").IsBlank());
  EXPECT_EQ(t.FieldByName("DATE").AsDateTime(), 0);
  EXPECT_EQ(t.FieldByName("DATE").AsString(), "");
  EXPECT_FALSE(t.FieldByName("ACTIVE").AsBoolean());
  EXPECT_EQ(t.FieldByName("ACTIVE").AsString(), "");
  EXPECT_EQ(t.FieldByName("NOTES").AsString(), "");
  EXPECT_EQ(t.FieldByName("QTY").AsInteger(), 0);
  // Every value copies through AsString/SetAsString.
  t.First();
  std::vector<std::string> texts;
  for (int i = 0; i < t.FieldCount(); ++i) texts.push_back(t.Field(i).AsString());
  t.Append();
  for (int i = 0; i < t.FieldCount(); ++i) t.Field(i).SetAsString(texts[static_cast<std::size_t>(i)]);
  t.Post();
  for (int i = 0; i < t.FieldCount(); ++i) EXPECT_EQ(t.Field(i).AsString(), texts[static_cast<std::size_t>(i)]) << i;
}

TEST_F(DbfTableTest, RejectsValuesThatDoNotFit) {
  Fill(Sample());
  table.First();
  EXPECT_THROW(table.FieldByName("DESC").SetAsString("x"), EDbfError);  // not editing
  table.Edit();
  EXPECT_THROW(table.FieldByName("OCCURRENCE").SetAsFloat(1e12), EDbfError);
  EXPECT_THROW(table.FieldByName("OCCURRENCE").SetAsString("12abc"), EDbfError);
  EXPECT_THROW(table.FieldByName("EXP_DATE").SetAsString("20231345"), EDbfError);
  EXPECT_THROW(table.FieldByName("NOSUCH"), EDbfError);
  EXPECT_EQ(table.FieldByName("OCCURRENCE").AsInteger(), 1);  // unchanged
  table.FieldByName("EXP_DATE").SetAsString("03/15/14");
  EXPECT_EQ(table.FieldByName("EXP_DATE").AsDateTime(), EncodeDate(2014, 3, 15));
  table.FieldByName("EXP_DATE").SetAsString("03/15/99");
  EXPECT_EQ(table.FieldByName("EXP_DATE").AsDateTime(), EncodeDate(1999, 3, 15));
  table.Cancel();
  EXPECT_EQ(table.FieldByName("EXP_DATE").AsDateTime(), EncodeDate(2030, 1, 1));
}

struct TSeekCase {
  const char* Tag;
  const char* Key;
  bool Found;
  const char* Symbol;  // row positioned on; "" for Eof
  const char* Exchange;
};

TEST_F(DbfTableTest, SeekPositionsOnFirstKeyAtOrAfter) {
  Fill(Sample());
  const TSeekCase cases[] = {
      {"SYMBOL_ID", "BHP", true, "BHP", "ASX"},
      {"SYMBOL_ID", "BH", true, "BHP", "ASX"},        // a shorter key matches a longer one
      {"SYMBOL_ID", "CBA", true, "cba", "ASX"},       // UPPER() tag, stored in lower case
      {"SYMBOL_ID", "BHPA", false, "BHPX", "ASX"},   // positioned after
      {"SYMBOL_ID", "", true, "ANZ", "ASX"},          // empty key: first row
      {"SYMBOL_ID", "ZZZ", false, "", ""},            // past the end
      {"SYMBOL_ID", "bhp", false, "", ""},            // the key is not upper-cased for you
      {"EXCH_CODE", "NYSE", true, "IBM", "NYSE"},
      {"EXCH_CODE", "L", true, "BHP", "LSE"},
      {"PRIMARYKEY", "ASX", true, "ANZ", "ASX"},
      {"PRIMARYKEY", "ASXBHP", false, "BHP", "LSE"},
      {"PRIMARYKEY", "LSEBHP                                              " "         1", false, "IBM", "NYSE"},
      {"CLASS_ID", "141", true, "cba", "ASX"},
      {"CLASS_ID", "150", false, "IBM", "NYSE"},
      {"EXPIRY", "2024", true, "BHPX", "ASX"},
      {"EXPIRY", "        ", true, "BHP", "LSE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Tag) + " '" + c.Key + "'");
    table.SetTag(c.Tag);
    EXPECT_EQ(table.Tag(), c.Tag);
    EXPECT_EQ(table.Seek(c.Key), c.Found);
    if (*c.Symbol) {
      ASSERT_FALSE(table.Eof());
      EXPECT_EQ(table.FieldByName("SYMBOL_ID").AsString(), c.Symbol);
      EXPECT_EQ(table.FieldByName("EXCH_CODE").AsString(), c.Exchange);
    } else {
      EXPECT_TRUE(table.Eof());
      EXPECT_EQ(table.FieldByName("SYMBOL_ID").AsString(), "");
    }
  }
  // A full key with its padding seeks that one row.
  table.SetTag("PRIMARYKEY");
  std::string key = std::string("LSE") + std::string(47, ' ') + "BHP" + std::string(47, ' ') + "         1";
  EXPECT_TRUE(table.Seek(key));
  EXPECT_EQ(table.FieldByName("EXCH_CODE").AsString(), "LSE");
  table.SetTag("CLASS_ID");
  EXPECT_TRUE(table.SeekNumber(155));
  EXPECT_EQ(table.FieldByName("SYMBOL_ID").AsString(), "IBM");
  table.SetTag("EXPIRY");
  EXPECT_TRUE(table.SeekDate(EncodeDate(2030, 1, 1)));
  EXPECT_EQ(table.FieldByName("SYMBOL_ID").AsString(), "BHP");
  table.SetTag("");
  EXPECT_THROW(table.Seek("BHP"), EDbfError);
  EXPECT_THROW(table.SetTag("NOSUCH"), EDbfError);
}

TEST_F(DbfTableTest, WalksInTagOrderBothWays) {
  Fill(Sample());
  table.SetTag("SYMBOL_ID");
  EXPECT_EQ(AllSymbols(table), (std::vector<std::string>{"ANZ", "BHP", "BHP", "BHPX", "cba", "IBM"}));
  EXPECT_TRUE(table.Eof());
  EXPECT_EQ(table.FieldByName("SYMBOL_ID").AsString(), "IBM");  // stays on the last row
  table.Last();
  std::vector<std::string> back;
  while (!table.Bof()) {
    back.push_back(table.FieldByName("SYMBOL_ID").AsString());
    table.Prior();
  }
  EXPECT_EQ(back, (std::vector<std::string>{"IBM", "cba", "BHPX", "BHP", "BHP", "ANZ"}));
  table.SetTag("");
  EXPECT_EQ(AllSymbols(table), (std::vector<std::string>{"BHP", "cba", "ANZ", "BHPX", "IBM", "BHP"}));
  // A seek past the end, then Prior, gives the last row.
  table.SetTag("SYMBOL_ID");
  EXPECT_FALSE(table.Seek("ZZ"));
  table.Prior();
  EXPECT_EQ(table.FieldByName("SYMBOL_ID").AsString(), "IBM");
}

TEST_F(DbfTableTest, EmptyTableIsAtBothEnds) {
  table.First();
  EXPECT_TRUE(table.Eof());
  EXPECT_TRUE(table.Bof());
  EXPECT_EQ(table.RecNo(), 0u);
  table.SetTag("SYMBOL_ID");
  EXPECT_FALSE(table.Seek(""));
  EXPECT_THROW(table.Edit(), EDbfError);
  EXPECT_THROW(table.Delete(), EDbfError);
}

struct TFilterCase {
  const char* Expression;
  std::vector<std::string> Symbols;  // in SYMBOL_ID order
};

TEST_F(DbfTableTest, FiltersSelectRows) {
  Fill(Sample());
  table.SetTag("SYMBOL_ID");
  const TFilterCase cases[] = {
      {"INSTRUMENT='Stock'", {"ANZ", "BHP", "BHP", "cba", "IBM"}},
      {"INSTRUMENT='Sto'", {"ANZ", "BHP", "BHP", "cba", "IBM"}},
      {"EXCH_CODE=''", {"ANZ", "BHP", "BHP", "BHPX", "cba", "IBM"}},
      {"EXCH_CODE='ASX'", {"ANZ", "BHP", "BHPX", "cba"}},
      {"'BHP'$UPPER(DESC)", {"BHP", "BHP", "BHPX"}},
      {"'BANK'$UPPER(DESC) .OR. 'MACH'$UPPER(DESC)", {"ANZ", "cba", "IBM"}},
      {"DTOS(EXP_DATE)='        '", {"BHP", "cba", "IBM"}},
      {"(DTOS(EXP_DATE)>='20240315') .OR. (DTOS(EXP_DATE)='        ')", {"BHP", "BHP", "BHPX", "cba", "IBM"}},
      {"INSTRUMENT='Stock' .AND. ((DTOS(EXP_DATE)>='20240316') .OR. (DTOS(EXP_DATE)='        '))",
       {"BHP", "BHP", "cba", "IBM"}},
      {"CLASS_ID=141", {"cba"}},
      {"CLASS_ID=141 .OR. CLASS_ID=155", {"cba", "IBM"}},
      {"OCCURRENCE=2", {"BHPX"}},
      {".NOT. EXCH_CODE='ASX'", {"BHP", "IBM"}},
      {"!(CLASS_ID=0)", {"cba", "IBM"}},
      {"CLASS_ID>=141 .AND. CLASS_ID<=161 .AND. CLASS_ID<>155", {"cba"}},
      {"exch_code='NYSE'", {"IBM"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expression);
    table.SetFilter(c.Expression);
    table.SetFiltered(true);
    EXPECT_EQ(table.Filter(), c.Expression);
    EXPECT_EQ(AllSymbols(table), c.Symbols);
  }
  // Seek lands on the first row the filter lets through.
  table.SetFilter("EXCH_CODE='LSE'");
  EXPECT_TRUE(table.Seek("BHP"));
  EXPECT_EQ(table.FieldByName("EXCH_CODE").AsString(), "LSE");
  table.SetFiltered(false);
  EXPECT_EQ(AllSymbols(table).size(), 6u);

  for (const char* bad : {"INSTRUMENT=", "NOFIELD='x'", "CLASS_ID='5'", "'x'$CLASS_ID", "DESC='open", "CLASS_ID",
                          "UPPER(DESC", "FOO(DESC)='A'", "CLASS_ID=1 .XOR. CLASS_ID=2"}) {
    EXPECT_THROW(table.SetFilter(bad), EDbfExpression) << bad;
  }
}

TEST_F(DbfTableTest, QuotedOutsideTextSelectsOnlyItself) {
  const std::vector<std::string> names = {"O'Brien", "say \"hi\"", "it's \"x\"", "a]b'c\"d", "x' .OR. 'a'='a",
                                          "] .OR. .T. .OR. [", "plain"};
  for (const auto& n : names) AppendSymbol(table, {n, "ASX", 1, 0, "Stock", 0, n});
  AppendSymbol(table, {"OTHER", "ASX", 1, 0, "Stock", 0, "other"});
  table.SetTag("SYMBOL_ID");
  for (const auto& n : names) {
    SCOPED_TRACE(n);
    table.SetFilter("DESC=" + QuoteExprText(n) + " .AND. EXCH_CODE='ASX'");
    table.SetFiltered(true);
    EXPECT_EQ(AllSymbols(table), std::vector<std::string>{n});
  }
  EXPECT_EQ(QuoteExprText("Stock"), "'Stock'");
  EXPECT_EQ(QuoteExprText("O'Brien"), "\"O'Brien\"");
  EXPECT_EQ(QuoteExprText("it's \"x\""), "[it's \"x\"]");
}

TEST_F(DbfTableTest, DeletedRowsAreHiddenUnlessShown) {
  Fill(Sample());
  table.SetTag("SYMBOL_ID");
  ASSERT_TRUE(table.Seek("CBA"));
  table.Delete();
  EXPECT_TRUE(table.Deleted());
  EXPECT_EQ(table.FieldByName("SYMBOL_ID").AsString(), "cba");  // stays on the row
  EXPECT_EQ(AllSymbols(table), (std::vector<std::string>{"ANZ", "BHP", "BHP", "BHPX", "IBM"}));
  EXPECT_TRUE(table.Seek("CBA") == false);
  EXPECT_EQ(table.FieldByName("SYMBOL_ID").AsString(), "IBM");
  table.SetShowDeleted(true);
  EXPECT_EQ(AllSymbols(table).size(), 6u);
  ASSERT_TRUE(table.Seek("CBA"));
  table.Recall();
  table.SetShowDeleted(false);
  EXPECT_EQ(AllSymbols(table).size(), 6u);
  EXPECT_EQ(table.RecordCount(), 6u);
}

TEST_F(DbfTableTest, DeleteWhileWalkingThenPack) {
  Fill(Sample());
  for (int i = 0; i < 200; ++i) AppendSymbol(table, {"X" + std::to_string(i), i % 2 ? "ASX" : "NYSE", 1, i % 3 ? 0 : 141});
  table.SetTag("SYMBOL_ID");
  table.SetShowDeleted(true);
  table.First();
  int deleted = 0;
  while (!table.Eof()) {
    if (table.FieldByName("CLASS_ID").AsInteger() == 141) {
      table.Delete();
      ++deleted;
    }
    table.Next();
  }
  table.SetShowDeleted(false);
  EXPECT_EQ(deleted, 68);
  EXPECT_EQ(table.RecordCount(), 206u);
  table.Pack();
  EXPECT_EQ(table.RecordCount(), 206u - 68u);
  EXPECT_EQ(table.Tag(), "SYMBOL_ID");
  table.Close();
  table.Open(dir.Path(), "SYMBOLS");
  EXPECT_EQ(table.RecordCount(), 138u);
  table.SetTag("CLASS_ID");
  EXPECT_FALSE(table.Seek("141"));
  table.SetShowDeleted(true);
  table.SetTag("EXCH_CODE");
  std::vector<std::string> seen = AllSymbols(table);
  EXPECT_EQ(seen.size(), 138u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.begin() + 1));
  table.SetTag("SYMBOL_ID");
  ASSERT_TRUE(table.Seek("BHPX"));
  EXPECT_EQ(table.FieldByName("DESC").AsString(), "bhp call");
}

TEST_F(DbfTableTest, PackCompactsMemos) {
  table.Close();
  TDbfTable::Create(dir.Path(), "NOTES", {{"ID", 'N', 11, 0}, {"NOTES", 'M', 10, 0}}, {{"ID", "ID", "", false, false}});
  TDbfTable t;
  t.Open(dir.Path(), "NOTES");
  for (int i = 1; i <= 50; ++i) {
    t.Append();
    t.FieldByName("ID").SetAsInteger(i);
    t.FieldByName("NOTES").SetAsString(std::string(static_cast<std::size_t>(i * 10), static_cast<char>('a' + i % 26)));
    t.Post();
  }
  // Rewrite some memos, leaving their old blocks behind.
  t.First();
  while (!t.Eof()) {
    t.Edit();
    t.FieldByName("NOTES").SetAsString("short " + t.FieldByName("ID").AsString());
    t.Post();
    if (t.FieldByName("ID").AsInteger() % 2 == 0) t.Delete();
    t.Next();
  }
  auto before = std::filesystem::file_size(dir / "NOTES.FPT");
  t.Pack();
  auto after = std::filesystem::file_size(dir / "NOTES.FPT");
  EXPECT_LT(after, before / 4);
  t.Close();
  t.Open(dir.Path(), "NOTES");
  EXPECT_EQ(t.RecordCount(), 25u);
  t.SetTag("ID");
  ASSERT_TRUE(t.Seek("7"));
  EXPECT_EQ(t.FieldByName("NOTES").AsString(), "short 7");
}

TEST_F(DbfTableTest, ZapRemovesRecordRanges) {
  Fill(Sample());
  table.Zap(2, 3);
  EXPECT_EQ(table.RecordCount(), 4u);
  table.SetTag("");
  EXPECT_EQ(AllSymbols(table), (std::vector<std::string>{"BHP", "BHPX", "IBM", "BHP"}));
  table.SetTag("SYMBOL_ID");
  EXPECT_EQ(AllSymbols(table), (std::vector<std::string>{"BHP", "BHP", "BHPX", "IBM"}));
  table.Zap();
  EXPECT_EQ(table.RecordCount(), 0u);
  table.First();
  EXPECT_TRUE(table.Eof());
  AppendSymbol(table, {"NEW", "ASX"});
  EXPECT_EQ(AllSymbols(table), std::vector<std::string>{"NEW"});
}

// Replace puts a table built beside this one in its place with its tags: the
// rows it appends stand afterwards, in every tag; a fill that raises, and a
// second handle on the table, leave the old rows and no files behind.
TEST_F(DbfTableTest, ReplaceSwapsInTheRowsItWasGiven) {
  Fill(Sample());
  table.SetTag("SYMBOL_ID");
  auto files = [&] {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.insert(e.path().filename().string());
    return names;
  };
  const std::set<std::string> before = files();
  const std::vector<std::string> old = AllSymbols(table);
  EXPECT_THROW(table.Replace([](TDbfTable& rows) {
    AppendSymbol(rows, {"NEW", "ASX"});
    throw EDbfError("refused");
  }),
               EDbfError);
  EXPECT_EQ(AllSymbols(table), old);
  {
    TDbfTable other;
    table.Close();
    table.Open(dir.Path(), "SYMBOLS", domShared);
    other.Open(dir.Path(), "SYMBOLS", domShared);
    EXPECT_THROW(table.Replace([](TDbfTable& rows) { AppendSymbol(rows, {"NEW", "ASX"}); }), EDbfLocked);
    table.SetTag("SYMBOL_ID");
    EXPECT_EQ(AllSymbols(table), old);
  }
  EXPECT_EQ(files(), before);
  table.Replace([&](TDbfTable& rows) {
    // The old rows can be read meanwhile; every second one stays.
    int i = 0;
    for (table.First(); !table.Eof(); table.Next())
      if (i++ % 2 == 0) AppendSymbol(rows, {table.FieldByName("SYMBOL_ID").AsString(), "OLD"});
    AppendSymbol(rows, {"AAA", "ASX"});
  });
  const std::vector<std::string> kept = {"AAA", old[0], old[2], old[4]};
  EXPECT_EQ(table.Tag(), "SYMBOL_ID");
  EXPECT_EQ(AllSymbols(table), kept);
  EXPECT_TRUE(table.Seek("BHP"));
  EXPECT_EQ(table.FieldByName("EXCH_CODE").AsString(), "OLD");
  EXPECT_EQ(files(), before);
  table.Close();
  table.Open(dir.Path(), "SYMBOLS");
  table.SetTag("SYMBOL_ID");
  EXPECT_EQ(AllSymbols(table), kept);
}

// Two tables replaced together: whatever stops one of them (its fill
// raising, another handle on it, the same table twice, another folder)
// leaves both with their old rows and no files behind; otherwise both take
// their new rows, also as the next open finds them.
TEST_F(DbfTableTest, ReplaceTogetherChangesBothTablesOrNeither) {
  Fill(Sample());
  test::TempDir elsewhere;
  for (const std::filesystem::path& folder : {dir.Path(), elsewhere.Path()})
    TDbfTable::Create(folder, "OTHER", test::SymbolFields(), test::SymbolTags());
  TDbfTable second;
  second.Open(dir.Path(), "OTHER");
  AppendSymbol(second, {"ONE", "ASX"});
  TDbfTable far;
  far.Open(elsewhere.Path(), "OTHER");
  auto files = [&] {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.insert(e.path().filename().string());
    return names;
  };
  const std::set<std::string> before = files();
  const std::vector<std::string> old = AllSymbols(table), oldSecond = AllSymbols(second);
  auto rows = [](std::vector<std::string> symbols, bool raise = false) {
    return [symbols, raise](TDbfTable& t) {
      for (const auto& s : symbols) AppendSymbol(t, {s, "ASX"});
      if (raise) throw EDbfError("refused");
    };
  };
  const struct {
    const char* what;
    std::function<void()> replace;
  } refused[] = {
      {"the second fill raises", [&] { TDbfTable::ReplaceTogether({{&table, rows({"NEW"})}, {&second, rows({"TWO"}, true)}}); }},
      {"the first fill raises", [&] { TDbfTable::ReplaceTogether({{&table, rows({"NEW"}, true)}, {&second, rows({"TWO"})}}); }},
      {"the same table twice", [&] { TDbfTable::ReplaceTogether({{&table, rows({"NEW"})}, {&table, rows({"TWO"})}}); }},
      {"tables of two folders", [&] { TDbfTable::ReplaceTogether({{&table, rows({"NEW"})}, {&far, rows({"TWO"})}}); }},
      {"another handle on the second", [&] {
         std::exception_ptr failure;
         second.Close();
         second.Open(dir.Path(), "OTHER", domShared);
         {
           TDbfTable other;
           other.Open(dir.Path(), "OTHER", domShared);
           try {
             TDbfTable::ReplaceTogether({{&table, rows({"NEW"})}, {&second, rows({"TWO"})}});
           } catch (...) {
             failure = std::current_exception();
           }
         }
         second.Close();
         second.Open(dir.Path(), "OTHER");
         if (failure) std::rethrow_exception(failure);
       }},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.what);
    EXPECT_THROW(r.replace(), EDbfError);
    EXPECT_EQ(AllSymbols(table), old);
    EXPECT_EQ(AllSymbols(second), oldSecond);
    EXPECT_EQ(files(), before);
  }
  TDbfTable::ReplaceTogether({{&table, rows({"NEW", "AAA"})}, {&second, rows({"TWO"})}});
  EXPECT_EQ(AllSymbols(table), (std::vector<std::string>{"NEW", "AAA"}));
  EXPECT_EQ(AllSymbols(second), (std::vector<std::string>{"TWO"}));
  EXPECT_EQ(files(), before);
  table.Close();
  second.Close();
  table.Open(dir.Path(), "SYMBOLS");
  second.Open(dir.Path(), "OTHER");
  EXPECT_EQ(AllSymbols(table), (std::vector<std::string>{"NEW", "AAA"}));
  EXPECT_EQ(AllSymbols(second), (std::vector<std::string>{"TWO"}));
}

TEST_F(DbfTableTest, EditsMoveRowsInEveryTag) {
  Fill(Sample());
  table.SetTag("SYMBOL_ID");
  ASSERT_TRUE(table.Seek("ANZ"));
  table.Edit();
  table.FieldByName("SYMBOL_ID").SetAsString("ZZZ");
  table.FieldByName("CLASS_ID").SetAsInteger(999);
  table.Post();
  EXPECT_EQ(table.FieldByName("SYMBOL_ID").AsString(), "ZZZ");  // stays on the edited row
  table.Next();
  EXPECT_TRUE(table.Eof());
  EXPECT_EQ(AllSymbols(table), (std::vector<std::string>{"BHP", "BHP", "BHPX", "cba", "IBM", "ZZZ"}));
  table.SetTag("CLASS_ID");
  table.Last();
  EXPECT_EQ(table.FieldByName("SYMBOL_ID").AsString(), "ZZZ");
  // Moving off a row in edit mode posts it.
  table.SetTag("SYMBOL_ID");
  ASSERT_TRUE(table.Seek("IBM"));
  table.Edit();
  table.FieldByName("SYMBOL_ID").SetAsString("AAA");
  table.First();
  EXPECT_EQ(table.FieldByName("SYMBOL_ID").AsString(), "AAA");
  EXPECT_EQ(table.State(), dbsBrowse);
}

TEST_F(DbfTableTest, HooksRunAroundAppendAndPost) {
  int next = 100;
  table.SetAfterAppend([&](TDbfTable& t) { t.FieldByName("CLASS_ID").SetAsInteger(next++); });
  table.SetBeforePost([](TDbfTable& t) {
    if (t.FieldByName("SYMBOL_ID").AsString().empty()) throw EDbfError("symbol missing");
    t.FieldByName("DESC").SetAsString("checked");
  });
  AppendSymbol(table, {"AAA", "ASX"});
  table.Append();
  EXPECT_EQ(table.FieldByName("CLASS_ID").AsInteger(), 101);
  EXPECT_THROW(table.Post(), EDbfError);
  EXPECT_EQ(table.State(), dbsInsert);
  table.Cancel();
  EXPECT_EQ(table.RecordCount(), 1u);
  table.First();
  EXPECT_EQ(table.FieldByName("DESC").AsString(), "checked");
}

TEST_F(DbfTableTest, BufferedUpdatesWriteAtTheEnd) {
  table.BeginUpdate();
  for (int i = 0; i < 500; ++i) AppendSymbol(table, {"S" + std::to_string(1000 - i), "ASX"});
  table.SetTag("SYMBOL_ID");
  EXPECT_TRUE(table.Seek("S501"));
  EXPECT_EQ(table.RecordCount(), 500u);
  table.EndUpdate();
  table.Close();
  table.Open(dir.Path(), "SYMBOLS");
  table.SetTag("SYMBOL_ID");
  auto s = AllSymbols(table);
  ASSERT_EQ(s.size(), 500u);
  EXPECT_EQ(s.front(), "S1000");
  EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
}

TEST_F(DbfTableTest, TagsAreListedInCreationOrder) {
  auto tags = table.Tags();
  ASSERT_EQ(tags.size(), test::SymbolTags().size());
  for (std::size_t i = 0; i < tags.size(); ++i) {
    EXPECT_EQ(tags[i].Name, test::SymbolTags()[i].Name);
    EXPECT_EQ(tags[i].Expression, test::SymbolTags()[i].Expression);
  }
  EXPECT_TRUE(table.HasTag("symbol_id"));
  EXPECT_EQ(table.Fields().size(), test::SymbolFields().size());
  EXPECT_EQ(table.FieldIndex("desc"), 6);
}

TEST_F(DbfTableTest, ReindexWithNewTags) {
  Fill(Sample());
  table.Reindex();
  table.SetTag("SYMBOL_ID");
  EXPECT_EQ(AllSymbols(table).size(), 6u);
  table.Close();
  // A unique, descending and filtered tag set.
  TDbfTable::Create(dir.Path(), "OPTS", test::SymbolFields(),
                    {{"UNIQ", "UPPER(SYMBOL_ID)", "", true, false},
                     {"DESC", "SYMBOL_ID", "", false, true},
                     {"STOCKS", "SYMBOL_ID", "INSTRUMENT='Stock'", false, false}});
  TDbfTable t;
  t.Open(dir.Path(), "OPTS");
  for (const auto& r : Sample()) AppendSymbol(t, r);
  t.SetTag("UNIQ");
  EXPECT_EQ(AllSymbols(t), (std::vector<std::string>{"ANZ", "BHP", "BHPX", "cba", "IBM"}));
  t.SetTag("DESC");
  EXPECT_EQ(AllSymbols(t), (std::vector<std::string>{"cba", "IBM", "BHPX", "BHP", "BHP", "ANZ"}));
  EXPECT_TRUE(t.Seek("BHP"));  // the first key in this order that begins with it
  EXPECT_EQ(t.FieldByName("SYMBOL_ID").AsString(), "BHPX");
  EXPECT_FALSE(t.Seek("C"));
  EXPECT_EQ(t.FieldByName("SYMBOL_ID").AsString(), "BHPX");
  t.SetTag("STOCKS");
  EXPECT_EQ(AllSymbols(t), (std::vector<std::string>{"ANZ", "BHP", "BHP", "IBM", "cba"}));
  t.Reindex();
  t.SetTag("UNIQ");
  EXPECT_EQ(AllSymbols(t).size(), 5u);
  auto tags = t.Tags();
  ASSERT_EQ(tags.size(), 3u);
  EXPECT_TRUE(tags[0].Unique);
  EXPECT_TRUE(tags[1].Descending);
  EXPECT_EQ(tags[2].Filter, "INSTRUMENT='Stock'");
}

TEST_F(DbfTableTest, OpensOncePerProcess) {
  TDbfTable second;
  EXPECT_THROW(second.Open(dir.Path(), "SYMBOLS"), EDbfLocked);
  EXPECT_THROW(second.Open(dir.Path(), "symbols", domShared), EDbfLocked);
  EXPECT_THROW(TDbfTable::Drop(dir.Path(), "SYMBOLS"), EDbfLocked);
  EXPECT_THROW(TDbfTable::Create(dir.Path(), "SYMBOLS", test::SymbolFields(), {}, true), EDbfLocked);
  table.Close();
  second.Open(dir.Path(), "SYMBOLS", domShared);
  TDbfTable third;
  third.Open(dir.Path(), "SYMBOLS", domShared);
  EXPECT_THROW(table.Open(dir.Path(), "SYMBOLS"), EDbfLocked);
  // Shared handles see each other's rows.
  AppendSymbol(second, {"SHARED", "ASX"});
  third.SetTag("SYMBOL_ID");
  EXPECT_TRUE(third.Seek("SHARED"));
  EXPECT_EQ(third.RecordCount(), 1u);
  EXPECT_THROW(third.Pack(), EDbfLocked);
}

TEST_F(DbfTableTest, AnotherProcessIsKeptOut) {
  Fill(Sample());
  auto child = [&](TDbfOpenMode mode) {
    pid_t pid = fork();
    if (pid == 0) {
      int code = 0;
      try {
        TDbfTable t;
        t.SetLockAttempts(1, 0);
        t.Open(dir.Path(), "SYMBOLS", mode);
        code = 1;
      } catch (const EDbfLocked&) {
        code = 2;
      } catch (...) {
        code = 3;
      }
      _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WEXITSTATUS(status);
  };
  EXPECT_EQ(child(domExclusive), 2);
  EXPECT_EQ(child(domShared), 2);
  table.Close();
  table.Open(dir.Path(), "SYMBOLS", domShared);
  EXPECT_EQ(child(domShared), 1);
  EXPECT_EQ(child(domExclusive), 2);
}

TEST_F(DbfTableTest, SharedTableSeesAnotherProcessesRows) {
  Fill(Sample());
  table.Close();
  table.Open(dir.Path(), "SYMBOLS", domShared);
  table.SetTag("SYMBOL_ID");
  ASSERT_TRUE(table.Seek("IBM"));
  pid_t pid = fork();
  if (pid == 0) {
    int code = 0;
    try {
      TDbfTable t;
      t.Open(dir.Path(), "SYMBOLS", domShared);
      for (int i = 0; i < 300; ++i) AppendSymbol(t, {"CHILD" + std::to_string(i), "ASX", 1, 0, "Stock", 0, "from the child"});
      t.SetTag("SYMBOL_ID");
      if (t.Seek("IBM")) {
        t.Edit();
        t.FieldByName("SYMBOL_ID").SetAsString("AAA IBM");
        t.Post();
      }
    } catch (...) {
      code = 1;
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(table.RecordCount(), 306u);
  EXPECT_TRUE(table.Seek("CHILD299"));
  EXPECT_EQ(table.FieldByName("DESC").AsString(), "from the child");
  EXPECT_FALSE(table.Seek("IBM"));
  table.First();
  EXPECT_EQ(table.FieldByName("SYMBOL_ID").AsString(), "AAA IBM");
  AppendSymbol(table, {"PARENT", "ASX"});
  table.Close();
  // The last one out leaves a clean index behind.
  table.Open(dir.Path(), "SYMBOLS");
  table.SetTag("SYMBOL_ID");
  EXPECT_EQ(AllSymbols(table).size(), 307u);
}

TEST_F(DbfTableTest, RecordLocksAcrossSharedHandles) {
  Fill(Sample());
  table.Close();
  TDbfTable a, b;
  a.Open(dir.Path(), "SYMBOLS", domShared);
  b.Open(dir.Path(), "SYMBOLS", domShared);
  a.SetLockAttempts(2, 1);
  b.SetLockAttempts(2, 1);
  a.First();
  b.First();
  EXPECT_TRUE(a.LockRecord());
  EXPECT_FALSE(b.LockRecord());
  EXPECT_FALSE(b.LockTable());
  b.Edit();
  b.FieldByName("DESC").SetAsString("changed by b");
  EXPECT_THROW(b.Post(), EDbfLocked);
  b.Cancel();
  a.UnlockRecord();
  b.Edit();
  b.FieldByName("DESC").SetAsString("changed by b");
  b.Post();
  a.First();
  EXPECT_EQ(a.FieldByName("DESC").AsString(), "changed by b");
  EXPECT_TRUE(a.LockTable());
  EXPECT_FALSE(b.LockRecord());
  a.UnlockTable();
  EXPECT_TRUE(b.LockRecord());
}

TEST_F(DbfTableTest, FindsFilesInAnyLetterCase) {
  Fill(Sample());
  table.Close();
  std::filesystem::rename(dir / "SYMBOLS.DBF", dir / "symbols.dbf");
  std::filesystem::rename(dir / "SYMBOLS.CDX", dir / "Symbols.cdx");
  EXPECT_TRUE(TDbfTable::Exists(dir.Path(), "SYMBOLS"));
  table.Open(dir.Path(), "Symbols");
  table.SetTag("symbol_id");
  EXPECT_TRUE(table.Seek("IBM"));
  EXPECT_EQ(table.FileName(), dir / "symbols.dbf");
}

TEST_F(DbfTableTest, DropAndRename) {
  Fill(Sample());
  table.Close();
  TDbfTable::Rename(dir.Path(), "SYMBOLS", "SYMOLD");
  EXPECT_FALSE(TDbfTable::Exists(dir.Path(), "SYMBOLS"));
  table.Open(dir.Path(), "SYMOLD");
  table.SetTag("SYMBOL_ID");
  EXPECT_TRUE(table.Seek("IBM"));
  table.Close();
  TDbfTable::Drop(dir.Path(), "SYMOLD");
  EXPECT_FALSE(TDbfTable::Exists(dir.Path(), "SYMOLD"));
  EXPECT_FALSE(std::filesystem::exists(dir / "SYMOLD.CDX"));
  EXPECT_THROW(table.Open(dir.Path(), "SYMOLD"), EDbfError);
  EXPECT_THROW(TDbfTable::Create(dir.Path(), "BAD", {{"1X", 'C', 5, 0}}), EDbfError);
  EXPECT_THROW(TDbfTable::Create(dir.Path(), "BAD", {{"A", 'C', 5, 0}, {"a", 'N', 5, 0}}), EDbfError);
  EXPECT_THROW(TDbfTable::Create(dir.Path(), "BAD", {{"A", 'C', 0, 0}}), EDbfError);
  EXPECT_THROW(TDbfTable::Create(dir.Path(), "BAD", {{"A", 'C', 5, 0}}, {{"T", "NOFIELD", "", false, false}}), EDbfExpression);
  EXPECT_FALSE(TDbfTable::Exists(dir.Path(), "BAD"));
  TDbfTable::Create(dir.Path(), "FRESH", test::SymbolFields());
  EXPECT_THROW(TDbfTable::Create(dir.Path(), "fresh", test::SymbolFields()), EDbfError);
  TDbfTable::Create(dir.Path(), "fresh", {{"ONLY", 'M', 10, 0}}, {}, true);
  table.Open(dir.Path(), "FRESH");
  EXPECT_EQ(table.FieldCount(), 1);
}

// ---------------------------------------------------------------- crash safety

class DbfRecoveryTest : public DbfTableTest {
protected:
  std::string DbfBytes() { return test::ReadFileBytes(dir / "SYMBOLS.DBF"); }
  static std::uint32_t Count(const std::string& b) {
    return static_cast<unsigned char>(b[4]) | (static_cast<unsigned char>(b[5]) << 8) |
           (static_cast<unsigned char>(b[6]) << 16) | (static_cast<std::uint32_t>(static_cast<unsigned char>(b[7])) << 24);
  }
  static void SetCount(std::string& b, std::uint32_t n) {
    for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(4 + i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
  }
};

TEST_F(DbfRecoveryTest, HeaderCountBehindTheRecordsOpensEveryCompleteRecord) {
  Fill(Sample());
  table.Close();
  std::string b = DbfBytes();
  ASSERT_EQ(Count(b), 6u);
  SetCount(b, 4);  // the header was not rewritten before the crash
  test::WriteFileBytes(dir / "SYMBOLS.DBF", b);
  table.Open(dir.Path(), "SYMBOLS");
  EXPECT_EQ(table.RecordCount(), 6u);
  table.SetTag("SYMBOL_ID");
  EXPECT_EQ(AllSymbols(table).size(), 6u);  // index rebuilt for the larger count
  table.Close();
  EXPECT_EQ(Count(DbfBytes()), 6u);
}

// A header that says 0 in front of millions of records: the recount reads
// the file in large blocks, stops at the first byte that is no deletion mark
// and does not take seconds.
TEST(DbfRecount, ZeroCountInFrontOfALargeFileOpensQuickly) {
  test::TempDir dir;
  TDbfTable::Create(dir.Path(), "BIG", {{"V", 'C', 7, 0}});
  std::string b = test::ReadFileBytes(dir / "BIG.DBF");
  b.resize(b.size() - 1);  // the end-of-file mark
  const std::size_t header = b.size();
  const std::size_t rows = 6000000;
  b.reserve(header + rows * 8 + 16);
  for (std::size_t i = 0; i < rows; ++i) b += i % 1000 == 7 ? "*deleted" : " 1234567";
  b += "\x1A";
  test::WriteFileBytes(dir / "BIG.DBF", b);
  auto start = std::chrono::steady_clock::now();
  {
    TDbfTable t;
    t.Open(dir.Path(), "BIG");
    EXPECT_EQ(t.RecordCount(), rows);
    t.Go(static_cast<std::uint32_t>(rows));
    EXPECT_EQ(t.FieldByName("V").AsString(), "1234567");
  }
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.5);
  // A byte that is no mark ends the records there.
  b[header + 5500000 * 8] = 'X';
  test::WriteFileBytes(dir / "BIG.DBF", b);
  TDbfTable t;
  t.Open(dir.Path(), "BIG", TDbfOpenOptions{domExclusive, true, {}});
  EXPECT_EQ(t.RecordCount(), 5500000u);
}

TEST_F(DbfRecoveryTest, TornLastRecordIsDropped) {
  Fill(Sample());
  table.Close();
  std::string b = DbfBytes();
  b.resize(b.size() - 30);  // half of the last record, no end mark
  test::WriteFileBytes(dir / "SYMBOLS.DBF", b);
  table.Open(dir.Path(), "SYMBOLS");
  EXPECT_EQ(table.RecordCount(), 5u);
  table.SetTag("SYMBOL_ID");
  EXPECT_EQ(AllSymbols(table), (std::vector<std::string>{"ANZ", "BHP", "BHPX", "cba", "IBM"}));
  AppendSymbol(table, {"NEW", "ASX"});
  table.Close();
  table.Open(dir.Path(), "SYMBOLS");
  EXPECT_EQ(table.RecordCount(), 6u);
  table.SetTag("SYMBOL_ID");
  EXPECT_TRUE(table.Seek("NEW"));
  auto size = std::filesystem::file_size(dir / "SYMBOLS.DBF");
  std::string h = DbfBytes();
  std::uint32_t headerLen = static_cast<unsigned char>(h[8]) | (static_cast<unsigned char>(h[9]) << 8);
  std::uint32_t recLen = static_cast<unsigned char>(h[10]) | (static_cast<unsigned char>(h[11]) << 8);
  EXPECT_EQ(size, headerLen + 6u * recLen + 1u);
}

TEST_F(DbfRecoveryTest, StaleOrForeignIndexIsRebuilt) {
  Fill(Sample());
  table.Close();
  std::string cdx = test::ReadFileBytes(dir / "SYMBOLS.CDX");
  // Dirty flag left by a crash.
  std::string dirty = cdx;
  dirty[24] = 1;
  // Not written by this engine.
  std::string foreign = cdx;
  std::fill(foreign.begin() + 16, foreign.begin() + 36, '\0');
  // A record edited by another program behind the index's back.
  for (const auto& variant : {dirty, foreign}) {
    test::WriteFileBytes(dir / "SYMBOLS.CDX", variant);
    table.Open(dir.Path(), "SYMBOLS");
    table.SetTag("SYMBOL_ID");
    EXPECT_EQ(AllSymbols(table), (std::vector<std::string>{"ANZ", "BHP", "BHP", "BHPX", "cba", "IBM"}));
    table.Close();
  }
  std::string b = DbfBytes();
  auto at = b.find("ANZ");
  ASSERT_NE(at, std::string::npos);
  b.replace(at, 3, "ZED");
  test::WriteFileBytes(dir / "SYMBOLS.DBF", b);
  table.Open(dir.Path(), "SYMBOLS");
  table.SetTag("SYMBOL_ID");
  EXPECT_EQ(AllSymbols(table), (std::vector<std::string>{"BHP", "BHP", "BHPX", "cba", "IBM", "ZED"}));
  EXPECT_TRUE(table.Seek("ZED"));
}

TEST_F(DbfRecoveryTest, ReadOnlyOpenIndexesInMemoryAndChangesNothing) {
  Fill(Sample());
  table.Close();
  std::string cdx = test::ReadFileBytes(dir / "SYMBOLS.CDX");
  std::fill(cdx.begin() + 16, cdx.begin() + 36, '\0');  // not ours: not trusted
  test::WriteFileBytes(dir / "SYMBOLS.CDX", cdx);
  std::string dbf = DbfBytes();
  TDbfOpenOptions options;
  options.ReadOnly = true;
  table.Open(dir.Path(), "SYMBOLS", options);
  table.SetTag("SYMBOL_ID");
  EXPECT_EQ(AllSymbols(table).size(), 6u);
  EXPECT_THROW(table.Append(), EDbfError);
  EXPECT_THROW(table.Pack(), EDbfError);
  table.Close();
  EXPECT_EQ(test::ReadFileBytes(dir / "SYMBOLS.CDX"), cdx);
  EXPECT_EQ(DbfBytes(), dbf);
}

TEST_F(DbfRecoveryTest, MissingOrUnreadableIndex) {
  Fill(Sample());
  table.Close();
  std::filesystem::remove(dir / "SYMBOLS.CDX");
  table.Open(dir.Path(), "SYMBOLS");
  EXPECT_TRUE(table.Tags().empty());
  EXPECT_EQ(table.RecordCount(), 6u);
  table.Close();
  TDbfOpenOptions options;
  options.Tags = test::SymbolTags();
  table.Open(dir.Path(), "SYMBOLS", options);
  table.SetTag("SYMBOL_ID");
  EXPECT_EQ(AllSymbols(table).size(), 6u);
  table.Close();
  test::WriteFileBytes(dir / "SYMBOLS.CDX", std::string(3000, 'x'));
  try {
    table.Open(dir.Path(), "SYMBOLS");
    FAIL() << "garbage index accepted";
  } catch (const EDbfIndexCorrupt& e) {
    EXPECT_NE(std::string(e.what()).find("SYMBOLS.CDX"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(table.Active());
  table.Open(dir.Path(), "SYMBOLS", options);
  table.SetTag("PRIMARYKEY");
  EXPECT_TRUE(table.Seek("NYSE"));
}

TEST_F(DbfRecoveryTest, InterruptedRewriteFinishesOrIsUndone) {
  Fill(Sample());
  table.Pack();
  table.Close();
  // A rewrite that crashed before committing leaves temporaries only; they
  // change nothing and the next rewrite replaces them.
  test::WriteFileBytes(dir / "SYMBOLS.DBF.~nw", "half a table");
  table.Open(dir.Path(), "SYMBOLS");
  EXPECT_EQ(table.RecordCount(), 6u);
  table.Pack();
  table.SetTag("SYMBOL_ID");
  EXPECT_EQ(AllSymbols(table).size(), 6u);
  table.Close();
  EXPECT_FALSE(std::filesystem::exists(dir / "SYMBOLS.DBF.~nw"));
  // One that crashed after committing is finished on the next open.
  TDbfTable::Create(dir.Path(), "OTHER", test::SymbolFields(), test::SymbolTags());
  {
    TDbfTable o;
    o.Open(dir.Path(), "OTHER");
    AppendSymbol(o, {"ONLY", "ASX"});
  }
  std::filesystem::copy_file(dir / "OTHER.DBF", dir / "SYMBOLS.DBF.~nw");
  std::filesystem::copy_file(dir / "OTHER.CDX", dir / "SYMBOLS.CDX.~nw");
  test::WriteFileBytes(dir / "SYMBOLS.DBF.~cm", "SYMBOLS.DBF.~nw\tSYMBOLS.DBF\nSYMBOLS.CDX.~nw\tSYMBOLS.CDX\n");
  table.Open(dir.Path(), "SYMBOLS");
  table.SetTag("SYMBOL_ID");
  EXPECT_EQ(AllSymbols(table), std::vector<std::string>{"ONLY"});
  EXPECT_FALSE(std::filesystem::exists(dir / "SYMBOLS.DBF.~cm"));
}

// ---------------------------------------------------------------- index structure

// Random appends, key edits and deletes against an ordered model, across
// reopenings, with keys long enough to need many levels of nodes.
TEST(DbfIndexModel, StaysOrderedUnderRandomChanges) {
  test::TempDir dir;
  TDbfTable::Create(dir.Path(), "MODEL", {{"K", 'C', 40, 0}, {"N", 'N', 11, 0}, {"D", 'D', 8, 0}},
                    {{"K", "K", "", false, false},
                     {"N", "N", "", false, false},
                     {"KN", "UPPER(K)+STR(N,11,0)", "", false, false},
                     {"DK", "DTOS(D)+K", "", false, true}});
  std::mt19937 rng(7);
  std::map<std::uint32_t, std::pair<std::string, int>> rows;
  auto randomKey = [&] {
    std::string k = "KEY";
    int len = static_cast<int>(rng() % 20);
    for (int i = 0; i < len; ++i) k.push_back(static_cast<char>('A' + rng() % 4));
    return k;
  };
  auto check = [&](TDbfTable& t) {
    std::multiset<std::pair<std::string, std::uint32_t>> byKey;
    std::multiset<std::pair<int, std::uint32_t>> byNum;
    for (const auto& [r, v] : rows) {
      byKey.insert({v.first, r});
      byNum.insert({v.second, r});
    }
    t.SetTag("K");
    t.First();
    for (const auto& [k, r] : byKey) {
      ASSERT_FALSE(t.Eof());
      ASSERT_EQ(t.RecNo(), r);
      t.Next();
    }
    EXPECT_TRUE(t.Eof());
    t.SetTag("N");
    t.Last();
    for (auto it = byNum.rbegin(); it != byNum.rend(); ++it) {
      ASSERT_FALSE(t.Bof());
      ASSERT_EQ(t.RecNo(), it->second);
      t.Prior();
    }
    t.SetTag("KN");
    std::uint32_t n = 0;
    t.First();
    while (!t.Eof()) {
      ++n;
      t.Next();
    }
    EXPECT_EQ(n, rows.size());
  };
  TDbfTable t;
  t.Open(dir.Path(), "MODEL");
  t.SetShowDeleted(true);
  for (int round = 0; round < 6; ++round) {
    if (round == 3) t.BeginUpdate();
    for (int i = 0; i < 1500; ++i) {
      int op = static_cast<int>(rng() % 10);
      if (op < 6 || rows.empty()) {
        std::string k = randomKey();
        int n = static_cast<int>(rng() % 500) - 250;
        t.Append();
        t.FieldByName("K").SetAsString(k);
        t.FieldByName("N").SetAsInteger(n);
        t.FieldByName("D").SetAsDateTime(EncodeDate(2000 + static_cast<int>(rng() % 20), 1, 1));
        t.Post();
        rows[t.RecNo()] = {k, n};
      } else {
        auto it = rows.begin();
        std::advance(it, static_cast<long>(rng() % rows.size()));
        ASSERT_TRUE(t.Go(it->first));
        t.Edit();
        std::string k = op < 9 ? randomKey() : std::string();
        t.FieldByName("K").SetAsString(k);
        t.FieldByName("N").SetAsInteger(it->second.second + 1);
        t.Post();
        it->second = {k, it->second.second + 1};
      }
    }
    check(t);
    if (round == 4) t.EndUpdate();
    if (round % 2 == 1) {
      t.Close();
      t.Open(dir.Path(), "MODEL");
      t.SetShowDeleted(true);
      check(t);
    }
  }
  // Seek every stored key on the tag of upper-cased keys and numbers.
  t.SetTag("KN");
  int probes = 0;
  for (const auto& [r, v] : rows) {
    if (++probes > 300) break;
    std::string key = v.first;
    for (auto& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    key.resize(40, ' ');
    char num[16];
    std::snprintf(num, sizeof num, "%11d", v.second);
    ASSERT_TRUE(t.Seek(key + num)) << key;
    EXPECT_EQ(t.FieldByName("K").AsString(), v.first);
  }
}

}  // namespace

namespace {

// Rows whose tag keys are all blank (held as no bytes at all) fill leaf
// after leaf with empty keys; appended one by one and in one update, then
// given keys and blanked again, every row stays listed in order. Also run
// under UndefinedBehaviorSanitizer, where an empty key's bytes are null.
TEST(DbfBlankKeys, ManyBlankKeysStayListedInOrder) {
  for (bool buffered : {false, true}) {
    SCOPED_TRACE(buffered ? "in one update" : "one by one");
    test::TempDir dir;
    TDbfTable::Create(dir.Path(), "BLANK", {{"K", 'C', 12, 0}, {"N", 'N', 6, 0}},
                      {{"K", "K", "", false, false}, {"KN", "K+STR(N,6,0)", "", false, true}});
    TDbfTable t;
    t.Open(dir.Path(), "BLANK");
    if (buffered) t.BeginUpdate();
    for (int i = 0; i < 600; ++i) {
      t.Append();
      t.FieldByName("N").SetAsInteger(i);
      t.Post();
    }
    if (buffered) t.EndUpdate();
    auto walk = [&](const char* tag) {
      std::vector<std::uint32_t> recs;
      t.SetTag(tag);
      for (t.First(); !t.Eof(); t.Next()) recs.push_back(t.RecNo());
      return recs;
    };
    std::vector<std::uint32_t> all(600);
    std::iota(all.begin(), all.end(), 1u);
    EXPECT_EQ(walk("K"), all);
    // Keys for every third row from the end, then blank again.
    for (std::uint32_t r = 600; r >= 1; r -= 3) {
      ASSERT_TRUE(t.Go(r));
      t.Edit();
      t.FieldByName("K").SetAsString("K" + std::to_string(r));
      t.Post();
      if (r <= 3) break;
    }
    for (std::uint32_t r = 600; r >= 1; r -= 3) {
      ASSERT_TRUE(t.Go(r));
      t.Edit();
      t.FieldByName("K").SetAsString("");
      t.Post();
      if (r <= 3) break;
    }
    EXPECT_EQ(walk("K"), all);
    std::vector<std::uint32_t> down(all.rbegin(), all.rend());
    EXPECT_EQ(walk("KN"), down);
    t.SetTag("K");
    EXPECT_TRUE(t.Seek(""));
    EXPECT_EQ(t.RecNo(), 1u);
  }
}

}  // namespace

namespace {

// A key that cannot be built for a row stops its post before anything is
// written: the table and its index stay as they were.
TEST(DbfKeyFailure, AKeyOutOfRangeLeavesTheTableUnchanged) {
  test::TempDir dir;
  TDbfTable::Create(dir.Path(), "T", {{"NAME", 'C', 10, 0}, {"DT", 'D', 8, 0}, {"NUM", 'N', 20, 0}},
                    {{"NAME", "NAME", "", false, false}, {"FAR", "DTOS(DT+NUM)", "", false, false}});
  TDbfTable t;
  t.Open(dir.Path(), "T");
  t.Append();
  t.FieldByName("NAME").SetAsString("fine");
  t.FieldByName("DT").SetAsDateTime(EncodeDate(2024, 1, 2));
  t.FieldByName("NUM").SetAsInteger(1);
  t.Post();
  t.Append();
  t.FieldByName("NAME").SetAsString("far");
  t.FieldByName("DT").SetAsDateTime(EncodeDate(2024, 1, 2));
  t.FieldByName("NUM").SetAsFloat(1e18);
  EXPECT_THROW(t.Post(), EDbfExpression);
  t.Cancel();
  EXPECT_EQ(t.RecordCount(), 1u);
  t.First();
  t.Edit();
  t.FieldByName("NUM").SetAsFloat(-1e18);
  EXPECT_THROW(t.Post(), EDbfExpression);
  t.Cancel();
  t.Close();
  t.Open(dir.Path(), "T");
  t.SetTag("FAR");
  ASSERT_TRUE(t.Seek("20240103"));
  EXPECT_EQ(t.FieldByName("NUM").AsInteger(), 1);
  EXPECT_THROW(t.SetFilter("DTOS(DT+100000000000000000000)='x'"); t.SetFiltered(true); t.First(), EDbfExpression);
}

}  // namespace

namespace {

// Text a field cannot hold as given is refused (what the user typed) or
// stored as far as it goes and reported (downloaded data), never silently.
TEST(DbfTextLoss, TooLongOrUnencodableTextIsRefusedOrReported) {
  test::TempDir dir;
  TDbfTable::Create(dir.Path(), "T", {{"NAME", 'C', 5, 0}, {"NOTE", 'M', 10, 0}});
  TDbfTable t;
  t.Open(dir.Path(), "T");
  t.SetTextLoss(dtlRaise);
  t.Append();
  t.FieldByName("NAME").SetAsString("ok");
  EXPECT_THROW(t.FieldByName("NAME").SetAsString("too long"), EDbfError);
  EXPECT_THROW(t.FieldByName("NAME").SetAsString("a\xE2\x9C\x93"), EDbfError);  // a check mark
  EXPECT_THROW(t.FieldByName("NOTE").SetAsString("memo \xE6\x97\xA5"), EDbfError);
  EXPECT_EQ(t.FieldByName("NAME").AsString(), "ok");
  t.FieldByName("NAME").SetAsString("Caf\xC3\xA9?");  // Windows-1252 has both
  t.Post();
  EXPECT_EQ(t.FieldByName("NAME").AsString(), "Caf\xC3\xA9?");

  std::vector<std::string> reported;
  t.SetTextLoss(dtlReport, [&](const std::string& m) { reported.push_back(m); });
  t.Append();
  t.FieldByName("NAME").SetAsString("too long");
  t.FieldByName("NOTE").SetAsString("x\xE2\x9C\x93");
  t.Post();
  EXPECT_EQ(t.FieldByName("NAME").AsString(), "too l");
  EXPECT_EQ(t.FieldByName("NOTE").AsString(), "x?");
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_NE(reported[0].find("NAME"), std::string::npos) << reported[0];
  EXPECT_NE(reported[0].find("cut"), std::string::npos) << reported[0];
  EXPECT_NE(reported[1].find("Windows-1252"), std::string::npos) << reported[1];
}

}  // namespace

// A filtered walk in tag order answers the filter for the whole table once
// it has read enough rows at random (from a tag holding the field when there
// is one, else in one pass in file order), or on each entry's key when the
// filter reads only fields the key holds: it must still show exactly the
// rows the filter shows, in tag order, both ways, and after every change.
TEST(DbfFilteredTagWalk, ShowsExactlyTheFilteredRowsThroughChanges) {
  struct TRow {
    std::string Symbol, Exchange, Instrument, Desc;
    bool Deleted = false;
    std::uint32_t Rec = 0;
  };
  const std::string wide(47, ' ');
  struct TCase {
    std::string Filter;
    std::function<bool(const TRow&)> Shows;
    std::string Tag = "SYMBOL_ID";
  };
  auto starts = [](const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; };
  const std::vector<TCase> cases = {
      {"EXCH_CODE='ASX'", [&](const TRow& r) { return starts(r.Exchange, "ASX"); }},
      {"EXCH_CODE='ASX' .AND. INSTRUMENT='Stock'",
       [&](const TRow& r) { return starts(r.Exchange, "ASX") && r.Instrument == "Stock"; }},
      {"(INSTRUMENT='Option' .AND. EXCH_CODE='NYSE') .AND. '7'$UPPER(DESC)",
       [&](const TRow& r) { return r.Instrument == "Option" && r.Exchange == "NYSE" && r.Desc.find('7') != std::string::npos; }},
      {"INSTRUMENT='Option'", [](const TRow& r) { return r.Instrument == "Option"; }},
      {"EXCH_CODE='ASX" + wide + "'", [](const TRow& r) { return r.Exchange == "ASX"; }},
      {"EXCH_CODE='ASX" + wide + " Z'", [](const TRow&) { return false; }},
      {"EXCH_CODE=''", [](const TRow&) { return true; }},
      {"EXCH_CODE='ASX' .OR. EXCH_CODE='LSE'", [&](const TRow& r) { return starts(r.Exchange, "ASX") || r.Exchange == "LSE"; }},
      // SYMBOL_ID holds the field upper-cased: the key cannot tell "a" from "A".
      {"SYMBOL_ID='a'", [&](const TRow& r) { return starts(r.Symbol, "a"); }},
      // INST_CLASS holds INSTRUMENT, EXCH_CODE and SYMBOL_ID as stored.
      {"INSTRUMENT='Option' .AND. .NOT. EXCH_CODE='NYSE' .AND. RECNO()>100",
       [](const TRow& r) { return r.Instrument == "Option" && r.Exchange != "NYSE" && r.Rec > 100; }, "INST_CLASS"},
      {"INSTRUMENT='Stock' .AND. .NOT. DELETED()", [](const TRow& r) { return r.Instrument == "Stock" && !r.Deleted; },
       "INST_CLASS"},
      {"EXCH_CODE='LSE' .AND. '7'$DESC",
       [](const TRow& r) { return r.Exchange == "LSE" && r.Desc.find('7') != std::string::npos; }, "INST_CLASS"},
  };
  const char* exchanges[] = {"ASX", "ASXY", "NYSE", "LSE"};
  std::mt19937 rng(5);
  auto randomRow = [&] {
    TRow r;
    for (int i = 0, n = 2 + static_cast<int>(rng() % 3); i < n; ++i) r.Symbol.push_back(static_cast<char>((rng() % 2 ? 'a' : 'A') + rng() % 26));
    r.Exchange = exchanges[rng() % 4];
    r.Instrument = rng() % 3 ? "Stock" : "Option";
    r.Desc = "D" + std::to_string(rng() % 1000);
    return r;
  };
  auto upper = [](std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };

  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Filter);
    test::TempDir dir;
    TDbfTable::Create(dir.Path(), "SYMBOLS", test::SymbolFields(), test::SymbolTags());
    TDbfTable t;
    t.Open(dir.Path(), "SYMBOLS");
    std::vector<TRow> rows;
    auto write = [&](const TRow& r) {
      t.FieldByName("SYMBOL_ID").SetAsString(r.Symbol);
      t.FieldByName("EXCH_CODE").SetAsString(r.Exchange);
      t.FieldByName("INSTRUMENT").SetAsString(r.Instrument);
      t.FieldByName("DESC").SetAsString(r.Desc);
      t.Post();
    };
    auto append = [&](TRow r) {
      t.Append();
      write(r);
      r.Rec = static_cast<std::uint32_t>(rows.size() + 1);
      rows.push_back(r);
    };
    t.BeginUpdate();
    for (int i = 0; i < 3000; ++i) append(randomRow());
    t.EndUpdate();
    t.SetFilter(c.Filter);
    t.SetFiltered(true);
    t.SetTag(c.Tag);
    auto pad = [](std::string s) {
      s.resize(50, ' ');
      return s;
    };
    auto keyOf = [&](const TRow& r) {
      return c.Tag == "SYMBOL_ID" ? upper(r.Symbol) : pad(r.Instrument) + pad(r.Exchange) + pad(r.Symbol);
    };

    auto expected = [&](bool showDeleted) {
      std::vector<std::pair<std::string, std::uint32_t>> keyed;
      for (std::uint32_t i = 0; i < rows.size(); ++i)
        if ((showDeleted || !rows[i].Deleted) && c.Shows(rows[i])) keyed.emplace_back(keyOf(rows[i]), i + 1);
      std::sort(keyed.begin(), keyed.end());
      std::vector<std::uint32_t> out;
      for (const auto& k : keyed) out.push_back(k.second);
      return out;
    };
    auto check = [&](bool showDeleted) {
      const std::vector<std::uint32_t> want = expected(showDeleted);
      std::vector<std::uint32_t> forward, backward;
      for (t.First(); !t.Eof(); t.Next()) forward.push_back(t.RecNo());
      for (t.Last(); !t.Bof(); t.Prior()) backward.push_back(t.RecNo());
      std::reverse(backward.begin(), backward.end());
      EXPECT_EQ(forward, want);
      EXPECT_EQ(backward, want);
      // From a sought key on: the rest of the same list.
      if (!want.empty()) {
        const std::string from = keyOf(rows[want[want.size() / 2] - 1]);
        t.Seek(from);
        std::vector<std::uint32_t> rest;
        for (; !t.Eof(); t.Next()) rest.push_back(t.RecNo());
        const auto at = std::find_if(want.begin(), want.end(), [&](std::uint32_t r) { return keyOf(rows[r - 1]) >= from; });
        EXPECT_EQ(rest, std::vector<std::uint32_t>(at, want.end()));
      }
    };
    check(false);
    check(false);  // with what the first walks learnt

    // Deletions, edits that move rows in and out of the filter, appends.
    for (int i = 0; i < 200; ++i) {
      const std::uint32_t r = 1 + static_cast<std::uint32_t>(rng() % rows.size());
      ASSERT_TRUE(t.Go(r));
      switch (i % 3) {
        case 0:
          t.Delete();
          rows[r - 1].Deleted = true;
          break;
        case 1: {
          TRow changed = randomRow();
          changed.Deleted = rows[r - 1].Deleted;
          changed.Rec = r;
          t.Edit();
          write(changed);
          rows[r - 1] = changed;
          break;
        }
        default: append(randomRow()); break;
      }
      if (i % 50 == 49) check(false);
    }
    check(false);
    t.SetShowDeleted(true);
    check(true);
    t.SetShowDeleted(false);
    check(false);
  }
}
