#include <gtest/gtest.h>

#include <cstring>

#include "platform/dbase/DbfExpr.h"

using namespace mivo;
using namespace mivo::platform;
using namespace mivo::platform::dbf;

namespace {

// One record: NAME C(10), QTY N(11), PRICE N(10,2), DATE D, FLAG L.
struct TRecord {
  std::vector<TFieldLayout> Fields{{"NAME", 'C', 10, 0, 1}, {"QTY", 'N', 11, 0, 11}, {"PRICE", 'N', 10, 2, 22},
                                   {"DATE", 'D', 8, 0, 32}, {"FLAG", 'L', 1, 0, 40}};
  std::string Bytes = std::string(41, ' ');

  TRecord(const std::string& name, const std::string& qty, const std::string& price, const std::string& date, char flag) {
    Put(1, 10, name, false);
    Put(11, 11, qty, true);
    Put(22, 10, price, true);
    Put(32, 8, date, false);
    Bytes[40] = flag;
  }
  void Put(int at, int width, const std::string& v, bool right) {
    std::string s = v.substr(0, static_cast<std::size_t>(width));
    std::string padded = right ? std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s
                               : s + std::string(static_cast<std::size_t>(width) - s.size(), ' ');
    Bytes.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(width), padded);
  }
  TEvalContext Ctx() const {
    TEvalContext c;
    c.Record = Bytes.data();
    c.RecNo = 3;
    return c;
  }
};

TEST(DbfExpr, KeysOfTheTagForms) {
  TRecord r("bhp", "42", "-1.5", "20240315", 'T');
  struct TCase {
    const char* Expr;
    std::string Key;
  } cases[] = {
      {"NAME", "bhp       "},
      {"UPPER(NAME)", "BHP       "},
      {"upper(name)+STR(QTY)", "BHP               42"},
      {"DTOS(DATE)+NAME", "20240315bhp       "},
      {"STR(QTY,11,0)", "         42"},
      {"Str(QTY)+STR(QTY,4)", "        42  42"},
      {"STR(PRICE,6,2)", " -1.50"},
      {"STR(QTY*1000000000000)", "**********"},
      {"TRIM(NAME)+'|'", "bhp|       "},
      {"SUBSTR(NAME,2,2)+LEFT(NAME,1)", "hpb"},
  };
  for (const auto& c : cases) {
    TKeyBuilder k(c.Expr, r.Fields);
    std::string key;
    k.Build(r.Ctx(), key);
    EXPECT_EQ(key, c.Key) << c.Expr;
    EXPECT_EQ(k.KeyLength(), static_cast<int>(c.Key.size())) << c.Expr;
  }
  // Numbers and dates make 8-byte keys that sort as their values.
  TKeyBuilder sum("QTY+PRICE", r.Fields);
  EXPECT_EQ(sum.KeyLength(), 8);
  std::string key;
  sum.Build(r.Ctx(), key);
  EXPECT_DOUBLE_EQ(DecodeNumberKey(key.data()), 40.5);
  const double values[] = {-1e9, -2.5, -0.0, 0, 1e-9, 3, 1e15};
  for (std::size_t i = 0; i + 1 < std::size(values); ++i) {
    char a[8], b[8];
    EncodeNumberKey(values[i], a);
    EncodeNumberKey(values[i + 1], b);
    EXPECT_LE(std::memcmp(a, b, 8), 0) << values[i];
  }
  TKeyBuilder date("DATE", r.Fields);
  date.Build(r.Ctx(), key);
  EXPECT_DOUBLE_EQ(DecodeNumberKey(key.data()), 2460385);  // day number of 15 March 2024
}

// A record's key is recognised in place, without building it, for keys of
// fields, UPPER() of fields and their joins; every other form compares the
// built key. Either way one changed byte anywhere in the key is a mismatch.
TEST(DbfExpr, KeyMatchesTheRecordItCameFrom) {
  TRecord r("bhP.ax", "42", "-1.5", "20240315", 'T');
  TRecord other("bhP.ay", "42", "-1.5", "20240315", 'T');
  for (const char* expr : {"NAME", "UPPER(NAME)", "UPPER(NAME)+NAME", "DTOS(DATE)+UPPER(NAME)", "LOWER(NAME)",
                           "NAME-DTOS(DATE)", "upper(name)+STR(QTY)", "TRIM(NAME)+'|'", "STR(QTY)", "DATE", "FLAG"}) {
    TKeyBuilder k(expr, r.Fields);
    std::string key;
    k.Build(r.Ctx(), key);
    EXPECT_TRUE(k.Matches(r.Ctx(), key.data())) << expr;
    for (std::size_t i = 0; i < key.size(); ++i) {
      std::string changed = key;
      changed[i] = static_cast<char>(changed[i] == 'Q' ? 'R' : 'Q');
      EXPECT_FALSE(k.Matches(r.Ctx(), changed.data())) << expr << " byte " << i;
    }
    std::string otherKey;
    k.Build(other.Ctx(), otherKey);
    EXPECT_EQ(k.Matches(r.Ctx(), otherKey.data()), otherKey == key) << expr;
  }
}

TEST(DbfExpr, Conditions) {
  TRecord r("Stock", "141", "2.25", "        ", 'F');
  struct TCase {
    const char* Expr;
    bool Result;
  } cases[] = {
      {"NAME='Stock'", true},      {"NAME='Sto'", true},          {"NAME=''", true},
      {"NAME='Stocks'", false},    {"NAME=='Stock'", false},      {"TRIM(NAME)=='Stock'", true},
      {"NAME<>'Stock'", false},    {"NAME#'Bond'", true},         {"'TOC'$UPPER(NAME)", true},
      {"'toc'$UPPER(NAME)", false}, {"QTY=141", true},            {"QTY>=141.5", false},
      {"PRICE*4=9", true},         {"DTOS(DATE)='        '", true}, {"DTOS(DATE)>='20200101'", false},
      {"FLAG", false},             {".NOT. FLAG", true},          {"FLAG=.F.", true},
      {"(QTY=1 .OR. QTY=141) .AND. .NOT. FLAG", true},            {"DELETED()", false},
      {"RECNO()=3", true},         {"VAL('12abc')=12", true},     {"IIF(FLAG,'a','b')='b'", true},
      {"CTOD('03/15/2024')>DATE", true},
  };
  for (const auto& c : cases) {
    TExpression e(c.Expr, r.Fields);
    ASSERT_EQ(e.Type(), etLogical) << c.Expr;
    EXPECT_EQ(e.EvalBool(r.Ctx()), c.Result) << c.Expr;
  }
}

TEST(DbfExpr, QuotingNeverOpensTheExpression) {
  const std::string hostile[] = {"a'b", "a\"b'c", "x' .OR. 'a'='a", "a]b'c\"d", "''''", "[\"]'", ""};
  TRecord r("", "0", "0", "        ", 'F');
  for (const auto& v : hostile) {
    std::string q = QuoteExprText(v);
    TExpression e(q, r.Fields);
    ASSERT_EQ(e.Type(), etText) << q;
    std::string out;
    e.EvalText(r.Ctx(), out);
    EXPECT_EQ(out, v) << q;
  }
  EXPECT_EQ(QuoteExprText("a]b'c\"d"), "'a]b'+\"'\"+'c\"d'");
}

TEST(DbfExpr, NumberTexts) {
  struct TCase {
    double Value;
    int Width, Decimals;
    const char* Text;  // nullptr: does not fit
  } cases[] = {
      {2.5, 3, 0, "  3"},        {-2.5, 3, 0, " -3"},      {1.005, 8, 2, "    1.01"}, {0.5, 4, 3, ".500"},
      {-0.0001, 5, 2, " 0.00"},  {123456, 5, 0, nullptr},  {1e20, 20, 0, nullptr},    {99999999999.0, 11, 0, "99999999999"},
      {-1234.56789, 20, 5, "         -1234.56789"},
  };
  for (const auto& c : cases) {
    std::string out;
    bool ok = FormatNumberText(c.Value, c.Width, c.Decimals, out);
    EXPECT_EQ(ok, c.Text != nullptr) << c.Value;
    if (c.Text && ok) {
      EXPECT_EQ(out, c.Text) << c.Value;
    }
  }
  double v = 0;
  EXPECT_TRUE(ParseNumberText("   -12.50", v));
  EXPECT_DOUBLE_EQ(v, -12.5);
  EXPECT_TRUE(ParseNumberText("          ", v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(ParseNumberText("*****", v));
  EXPECT_FALSE(ParseNumberText("1 2", v));
  EXPECT_EQ(DtosText(0), "        ");
  EXPECT_EQ(DtosText(EncodeDate(2024, 3, 5)), "20240305");
}

TEST(DbfExpr, BadExpressionsNameThemselves) {
  TRecord r("", "0", "0", "        ", 'F');
  for (const char* bad : {"", "NAME=", "NAME='x", "QTY='1'", "UPPER(QTY)", "STR(QTY,NAME)", "NAME $ QTY", "(NAME='a'",
                          "NAME='a')", "MISSING", "NAME='a' .XOR. NAME='b'", "DTOS(NAME)", "NAME=='a' .AND. QTY"}) {
    try {
      TExpression e(bad, r.Fields);
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const EDbfExpression& ex) {
      EXPECT_NE(std::string(ex.what()).find(std::string("\"") + bad + "\""), std::string::npos) << ex.what();
    }
  }
  EXPECT_THROW(TKeyBuilder("NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME", r.Fields),
               EDbfExpression);
}

}  // namespace

namespace {

// A date far out of range inside a key or a condition is an expression
// error, not a conversion the value does not fit.
TEST(DbfExpr, DatesOutOfRangeAreRefused) {
  TRecord r("a", "1", "1", "20240102", 'T');
  for (const char* text : {"DTOS(DATE+100000000000000000000)", "DTOS(DATE()+100000000000000000000)",
                           "DTOC(DATE-100000000000000000000)", "DTOS(DATE()+3000000)"}) {
    SCOPED_TRACE(text);
    TExpression e(text, r.Fields);
    std::string out;
    EXPECT_THROW(e.EvalText(r.Ctx(), out), EDbfExpression);
  }
  TExpression ok("DTOS(DATE+1)", r.Fields);
  std::string out;
  ok.EvalText(r.Ctx(), out);
  EXPECT_EQ(out, "20240103");
}

}  // namespace

namespace {

// Texts that once exhausted the stack: long runs of prefix operators, deep
// nesting and very long operator chains give a clear error instead.
TEST(DbfExpr, NestingAndLengthAreLimited) {
  TRecord r("a", "1", "1", "20240102", 'T');
  auto repeat = [](const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
  };
  const std::vector<std::string> texts = {
      repeat("-", 3000) + "QTY=1",
      repeat("!", 60000) + "FLAG",
      repeat(".NOT. ", 5000) + "FLAG",
      repeat("+", 5000) + "1=1",
      repeat("(", 100000) + "1" + repeat(")", 100000),
      repeat("UPPER(", 5000) + "NAME" + repeat(")", 5000),
      "QTY" + repeat("+QTY", 60000) + "=1",
      "FLAG" + repeat(".OR.FLAG", 60000),
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text.substr(0, 20));
    try {
      TExpression e(text, r.Fields);
      ADD_FAILURE() << "accepted";
    } catch (const EDbfExpression& e) {
      const std::string why = e.what();
      EXPECT_TRUE(why.find("nested too deeply") != std::string::npos || why.find("too many operators") != std::string::npos)
          << why.substr(why.size() > 80 ? why.size() - 80 : 0);
    }
  }
  // Within the limits.
  EXPECT_TRUE(TExpression(repeat("-", 60) + "QTY<>0", r.Fields).EvalBool(r.Ctx()));
  EXPECT_TRUE(TExpression("FLAG" + repeat(".OR.FLAG", 900), r.Fields).EvalBool(r.Ctx()));
}

}  // namespace
