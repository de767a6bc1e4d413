#include <gtest/gtest.h>

#include "fundamentals/SQLiteDataProvider.h"
#include "tests/fundamentals/SqlFixture.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

using test::MakeDatabase;
using test::QueryText;
using T = TSQLiteFieldType;

class SqlAccess : public ::testing::Test {
protected:
  void SetUp() override {
    file = dir / "t.db3";
    MakeDatabase(file,
                 "create table tblItems (Id INTEGER, Name TEXT, Price REAL, Seen REAL, Pic BLOB, Loose);"
                 "insert into tblItems values (1, 'alpha', 1.5, 45000.25, x'0102', 7);"
                 "insert into tblItems values (2, 'a much longer name', 2.5, 45001.0, x'', 'x');"
                 "insert into tblItems values ('word', null, 'cheap', 3, null, null);");
  }
  TSQLiteDataProvider Query(const std::string& Sql) {
    TSQLiteDataProvider q;
    q.DatabaseFile = file.string();
    q.SetSQL(Sql);
    return q;
  }
  test::TempDir dir;
  std::filesystem::path file;
};

TEST_F(SqlAccess, StoresEachColumnByItsDeclaredTypeAndNullsMismatches) {
  TSQLiteDataProvider q = Query("select Id, Name, Price, Seen, Pic, Loose from tblItems order by rowid");
  q.Fields.Add("Id", T::sqlInteger);
  q.Fields.Add("Name", T::sqlText, 5, "Item name");
  q.Fields.Add("Price", T::sqlFloat);
  q.Fields.Add("Seen", T::sqlDateTime);
  q.Fields.Add("Pic", T::sqlBlob);
  q.Fields.Add("Loose", T::sqlGeneric, 10);
  TMemoryData* d = q.GetData();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->RecordCount(), 3);
  EXPECT_EQ(d->Field(1).DisplayLabel, "Item name");
  EXPECT_EQ(d->Field(3).Kind, TFieldKind::fkDateTime);
  EXPECT_EQ(d->AsInteger(0, "Id"), 1);
  EXPECT_EQ(d->AsString(0, "Name"), "alpha");
  EXPECT_EQ(d->AsString(1, "Name"), "a muc");  // cut to the field size
  EXPECT_DOUBLE_EQ(d->AsFloat(0, "Seen"), 45000.25);
  EXPECT_EQ(std::get<TBlob>(d->Value(0, "Pic")), (TBlob{1, 2}));
  EXPECT_TRUE(d->IsNull(1, "Pic"));  // no bytes: null
  EXPECT_EQ(d->AsString(0, "Loose"), "7");
  // A word in an INTEGER column and in a REAL column.
  EXPECT_TRUE(d->IsNull(2, "Id"));
  EXPECT_TRUE(d->IsNull(2, "Price"));
  EXPECT_TRUE(d->IsNull(2, "Name"));
}

TEST_F(SqlAccess, FieldsFollowTheStatementsColumnOrder) {
  TSQLiteDataProvider q = Query("select Name, Id from tblItems where Id = 1");
  q.Fields.Add("id", T::sqlInteger);
  q.Fields.Add("NAME", T::sqlText, 50);
  TMemoryData* d = q.GetData();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Field(0).FieldName, "NAME");
  EXPECT_EQ(d->Field(1).FieldName, "id");
}

TEST_F(SqlAccess, NoMatchingRowGivesNoDataset) {
  TSQLiteDataProvider q = Query("select Id from tblItems where Id = 99");
  q.Fields.Add("Id", T::sqlInteger);
  EXPECT_EQ(q.GetData(), nullptr);
}

TEST_F(SqlAccess, ParameterUsedTwiceIsBoundOnceAndTextIsNeverSpliced) {
  TSQLiteDataProvider q = Query("select Id from tblItems where Id = :IID or Id = :IID + 1 or Name = :NM");
  q.Fields.Add("Id", T::sqlInteger);
  q.Params.CreateParam(TParamType::ftInteger, "IID").AsInteger(1);
  q.Params.CreateParam(TParamType::ftString, "NM").AsString("x' or '1'='1");
  TMemoryData* d = q.GetData();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->RecordCount(), 2);
}

TEST_F(SqlAccess, SecondStatementOfTheTextIsIgnored) {
  TSQLiteDataProvider q = Query("select Id from tblItems where Id = 1; delete from tblItems;");
  q.Fields.Add("Id", T::sqlInteger);
  ASSERT_NE(q.GetData(), nullptr);
  EXPECT_EQ(QueryText(file, "select count(*) from tblItems"), "3");

  TSQLiteCommand c;
  c.DatabaseFile = file.string();
  c.SetCommandText("update tblItems set Name = 'z' where Id = 1; delete from tblItems;");
  c.Execute();
  EXPECT_EQ(QueryText(file, "select count(*) from tblItems"), "3");
  EXPECT_EQ(QueryText(file, "select Name from tblItems where Id = 1"), "z");
}

TEST_F(SqlAccess, ComputedAndSubSelectColumnsNeedTheMatchingFieldType) {
  // Computed column: only a generic item accepts it, and it arrives as text.
  TSQLiteDataProvider q = Query("select count(*) as N from tblItems");
  q.Fields.Add("N", T::sqlInteger);
  EXPECT_THROW(
      {
        try {
          q.GetData();
        } catch (const ESQLiteError& e) {
          EXPECT_STREQ(e.what(), "Fields binding error!");
          throw;
        }
      },
      ESQLiteError);
  q.Fields.Items(0).FieldType = T::sqlGeneric;
  TMemoryData* d = q.GetData();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(std::get<std::string>(d->Value(0, "N")), "3");
  // A scalar sub-select passes on the declared type of the column it selects.
  TSQLiteDataProvider s = Query("select (select Seen from tblItems where Id = 1) as Latest");
  s.Fields.Add("Latest", T::sqlDateTime);
  ASSERT_NE(s.GetData(), nullptr);
  EXPECT_DOUBLE_EQ(s.Result().AsFloat(0, "Latest"), 45000.25);
}

TEST_F(SqlAccess, DateColumnDeclaredOtherThanRealFailsBinding) {
  MakeDatabase(file, "create table tblDates (DataDate TEXT); insert into tblDates values ('2020');");
  TSQLiteDataProvider q = Query("select DataDate from tblDates");
  q.Fields.Add("DataDate", T::sqlDateTime);
  try {
    q.GetData();
    FAIL();
  } catch (const ESQLiteError& e) {
    EXPECT_STREQ(e.what(), "Fields binding error!");
  }
}

// The failures callers see, each with its exact message.
TEST_F(SqlAccess, FailureMessages) {
  struct Case {
    const char* name;
    std::function<void(TSQLiteDataProvider&)> setup;
    std::string message;
  };
  std::string missing = (dir / "none.db3").string();
  std::vector<Case> cases = {
      {"missing file", [&](TSQLiteDataProvider& q) { q.DatabaseFile = missing; },
       "Database file \"" + missing + "\" not found!"},
      {"one field more",
       [](TSQLiteDataProvider& q) { q.Fields.Add("Extra", T::sqlInteger); }, "Fields definition error!"},
      {"one field fewer", [](TSQLiteDataProvider& q) { q.Fields.Clear(); }, "Fields definition error!"},
      {"unknown column name",
       [](TSQLiteDataProvider& q) { q.Fields.Items(0).FieldName = "Other"; }, "Fields binding error!"},
      {"field type beyond generic",
       [](TSQLiteDataProvider& q) { q.Fields.Items(0).FieldType = static_cast<T>(9); }, "Fields binding error!"},
      {"parameter not in text",
       [](TSQLiteDataProvider& q) { q.Params.CreateParam(TParamType::ftInteger, "XYZ").AsInteger(1); },
       "Parameter \"XYZ\" not defined in query!"},
      {"blob parameter in a query",
       [](TSQLiteDataProvider& q) {
         q.SetSQL("select Id from tblItems where Pic = :P");
         q.Params.CreateParam(TParamType::ftBlob, "P").AsBlob({1});
       },
       "Parameter of unsupported type found!"},
      {"empty text", [](TSQLiteDataProvider& q) { q.SetSQL(""); }, "SQL statement not defined!"},
      {"bad SQL", [](TSQLiteDataProvider& q) { q.SetSQL("select Id from tblNothing"); },
       "SQLite Error 1 - no such table: tblNothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSQLiteDataProvider q = Query("select Id from tblItems");
    q.Fields.Add("Id", T::sqlInteger);
    c.setup(q);
    try {
      q.GetData();
      ADD_FAILURE() << "no error";
    } catch (const ESQLiteError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_FALSE(std::filesystem::exists(missing));  // never created
  }
}

TEST_F(SqlAccess, CommandBindsEveryTypeAndReportsItsOwnWording) {
  TSQLiteCommand c;
  c.DatabaseFile = file.string();
  c.SetCommandText("insert into tblItems (Id, Name, Price, Seen, Pic) values (:I, :N, :P, :D, :B)");
  c.Params.CreateParam(TParamType::ftInteger, "I").AsInteger(10);
  c.Params.CreateParam(TParamType::ftString, "N").AsString("it's");
  c.Params.CreateParam(TParamType::ftFloat, "P").AsFloat(9.5);
  c.Params.CreateParam(TParamType::ftDateTime, "D");  // null
  c.Params.CreateParam(TParamType::ftBlob, "B").AsBlob({7, 8, 9});
  c.Execute();
  EXPECT_EQ(QueryText(file, "select Name || '/' || Price || '/' || ifnull(Seen, 'null') || '/' || length(Pic) "
                            "from tblItems where Id = 10"),
            "it's/9.5/null/3");
  c.Params.CreateParam(TParamType::ftInteger, "Q").AsInteger(1);
  try {
    c.Execute();
    FAIL();
  } catch (const ESQLiteError& e) {
    EXPECT_STREQ(e.what(), "Parameter \"Q\" not defined in sql statement!");
  }
}

TEST_F(SqlAccess, FailedCommandStillEndsItsTransactionAndClosesTheFile) {
  TSQLiteCommand c;
  c.DatabaseFile = file.string();
  c.SetCommandText("insert into tblNothing values (1)");
  EXPECT_THROW(c.Execute(), ESQLiteError);
  // The file is free again: another writer gets through at once.
  TSQLiteCommand w;
  w.DatabaseFile = file.string();
  w.SetCommandText("delete from tblItems where Id = 2");
  w.Execute();
  EXPECT_EQ(QueryText(file, "select count(*) from tblItems"), "2");
}

TEST_F(SqlAccess, CopyOfAQuerySharesNoResult) {
  TSQLiteDataProvider q = Query("select Id from tblItems where Id = :IID");
  q.Fields.Add("Id", T::sqlInteger);
  q.Params.CreateParam(TParamType::ftInteger, "IID").AsInteger(1);
  ASSERT_NE(q.GetData(), nullptr);
  TSQLiteDataProvider copy(q);
  copy.Params.ParamByName("IID").AsInteger(99);
  EXPECT_EQ(copy.GetData(), nullptr);
  EXPECT_EQ(q.Result().RecordCount(), 1);
  EXPECT_EQ(q.Result().AsInteger(0, "Id"), 1);
}

TEST(MemoryData, AppendLocateAndFilter) {
  TMemoryData m;
  m.AddField({"Id", "", TFieldKind::fkInteger, 0, ""});
  m.AddField({"Name", "", TFieldKind::fkString, 3, ""});
  for (int i = 0; i < 4; ++i) {
    int r = m.Append();
    m.SetValue(r, 0, std::int32_t(i));
    m.SetValue(r, 1, std::string("name") + std::to_string(i));
  }
  EXPECT_EQ(m.AsString(2, "name"), "nam");
  EXPECT_EQ(m.Locate("Id", std::int32_t(3)), 3);
  EXPECT_EQ(m.Locate("Id", std::int32_t(7)), -1);
  TMemoryData odd = m.Filter([](const TMemoryData& d, int r) { return d.AsInteger(r, "Id") % 2 == 1; });
  ASSERT_EQ(odd.RecordCount(), 2);
  EXPECT_EQ(odd.AsInteger(1, "Id"), 3);
  EXPECT_THROW(m.Value(9, 0), EListError);
}

}  // namespace
}  // namespace mivo
