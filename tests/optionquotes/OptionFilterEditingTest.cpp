// Loading an option filter into the dialog's controls and storing it back:
// the expiry bounds one day outside the chosen dates, the value texts, the
// numbers read back and the name checks.
#include <gtest/gtest.h>

#include "base/Exception.h"
#include "optionquotes/OptionFilterEditing.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

TEST(OptionFilterEditing, ValueEditsShowTheirFormats) {
  const struct {
    int criterion, op;
    double value;
    const char* text;
  } rows[] = {{2, otEquals, 1.5, "$1.50"},      {3, otGreaterThan, 0.255, "25.5%"}, {3, otLessThan, 0.3, "30%"},
              {4, otEquals, 1200, "1200"},       {5, otGreaterThan, 40, "40"},       {6, otWithin, 0.1, "10%"},
              {6, otLessThan, 42.5, "$42.50"},  {7, otWithin, 5, "5 days"}};
  for (const auto& r : rows) EXPECT_EQ(FilterValueText(r.criterion, r.op, r.value), r.text) << r.criterion;
  // The strike's number stays what it was; only its format follows the operator.
  EXPECT_EQ(RewriteStrikeText("$12.50", otWithin), "12.5%");
  EXPECT_EQ(RewriteStrikeText("12.5%", otEquals), "$12.50");
}

TFilterControls Between(TDateTime From, TDateTime To) {
  TFilterControls c;
  c.ExpiryMode = dtBetween;
  c.Date1 = From;
  c.Date2 = To;
  return c;
}

TEST(OptionFilterEditing, AMonthBetweenIsStoredAsTheDaysOutsideItAndShownAgain) {
  for (int year : {2027, 2028}) {
    TOptionFilter f;
    f.Name = "March";
    StoreFilterControls(Between(EncodeDate(year, 3, 1), EncodeDate(year, 3, 31)), f, EncodeDate(year, 1, 10));
    EXPECT_EQ(f.DateType, dtBetween);
    EXPECT_TRUE(f.Criteria[1].Active);
    EXPECT_EQ(f.Criteria[1].Operator, otGreaterThan);
    EXPECT_EQ(f.Criteria[1].Value, EncodeDate(year, 2, year == 2028 ? 29 : 28));
    EXPECT_TRUE(f.Criteria[0].Active);
    EXPECT_EQ(f.Criteria[0].Operator, otLessThan);
    EXPECT_EQ(f.Criteria[0].Value, EncodeDate(year, 4, 1));
    const TFilterControls back = LoadFilterControls(f, EncodeDate(year, 6, 1));
    EXPECT_EQ(back.ExpiryMode, dtBetween);
    EXPECT_EQ(back.Date1, EncodeDate(year, 3, 1));
    EXPECT_EQ(back.Date2, EncodeDate(year, 3, 31));
  }
}

TEST(OptionFilterEditing, MonthsAheadCountFromToday) {
  const TDateTime today = EncodeDate(2027, 1, 31);
  TOptionFilter f;
  TFilterControls c;
  c.ExpiryMode = dtNext;
  c.MonthsNext = 1;
  StoreFilterControls(c, f, today);
  EXPECT_TRUE(f.Criteria[0].Active);
  EXPECT_FALSE(f.Criteria[1].Active);
  EXPECT_EQ(f.Criteria[0].Value, EncodeDate(2027, 2, 28));
  c.ExpiryMode = dtAfter;
  c.MonthsAfter = 3;
  StoreFilterControls(c, f, today);
  EXPECT_FALSE(f.Criteria[0].Active);
  EXPECT_TRUE(f.Criteria[1].Active);
  EXPECT_EQ(f.Criteria[1].Value, EncodeDate(2027, 4, 30));
  EXPECT_EQ(f.MonthsAfter, 3);
  // All dates: neither bound; the dates shown are today's.
  c.ExpiryMode = 0;
  StoreFilterControls(c, f, today);
  EXPECT_FALSE(f.Criteria[0].Active || f.Criteria[1].Active);
  const TFilterControls back = LoadFilterControls(f, today);
  EXPECT_EQ(back.ExpiryMode, 0);
  EXPECT_EQ(back.Date1, today);
  EXPECT_EQ(back.Date2, today);
}

TEST(OptionFilterEditing, ValuesAreReadWithoutTheirSigns) {
  TFilterControls c;
  c.Values = {{{true, otGreaterThan, "$1.25"},
               {true, otLessThan, "40%"},
               {false, otEquals, ""},
               {true, otGreaterThan, "NAN"},
               {true, otWithin, "5%"}}};
  c.TradedActive = true;
  c.TradedText = " 7 Days";
  TOptionFilter f;
  StoreFilterControls(c, f, EncodeDate(2027, 1, 1));
  EXPECT_DOUBLE_EQ(f.Criteria[2].Value, 1.25);
  EXPECT_EQ(f.Criteria[2].Operator, otGreaterThan);
  EXPECT_DOUBLE_EQ(f.Criteria[3].Value, 0.4);
  EXPECT_EQ(f.Criteria[4].Value, 0);
  EXPECT_FALSE(f.Criteria[4].Active);
  EXPECT_EQ(f.Criteria[5].Value, 0);
  EXPECT_DOUBLE_EQ(f.Criteria[6].Value, 0.05);
  EXPECT_EQ(f.Criteria[7].Value, 7);
  EXPECT_EQ(f.Criteria[7].Operator, otWithin);
  const TFilterControls back = LoadFilterControls(f, EncodeDate(2027, 1, 1));
  EXPECT_EQ(back.Values[0].Text, "$1.25");
  EXPECT_EQ(back.Values[1].Text, "40%");
  EXPECT_EQ(back.Values[4].Text, "5%");
  EXPECT_EQ(back.TradedText, "7 days");

  // A text that is no number stops the store; what came before it is kept.
  c.Values[0].Text = "$3";
  c.Values[1].Text = "lots";
  EXPECT_THROW(StoreFilterControls(c, f, EncodeDate(2027, 1, 1)), EConvertError);
  EXPECT_DOUBLE_EQ(f.Criteria[2].Value, 3);
  EXPECT_DOUBLE_EQ(f.Criteria[3].Value, 0.4);
}

TEST(OptionFilterEditing, NamesMustBeGivenAndNew) {
  test::TempDir dir;
  TOptionFilterList list((dir.Path() / "OptionFilters.dat").string());
  auto f = std::make_unique<TOptionFilter>();
  f->Name = "Cheap Calls";
  list.Add(std::move(f));
  EXPECT_EQ(CheckFilterName(list, "  "), "Please enter a valid filter name.");
  EXPECT_EQ(CheckFilterName(list, "cheap calls"), "A filter with that name already exists. Please use another.");
  EXPECT_EQ(CheckFilterName(list, "Cheap Puts"), "");
  TOptionFilter renamed;
  renamed.Name = "Last";
  EXPECT_EQ(AppliedFilterText(renamed), "Last");
  renamed.PreviousName = "First";
  EXPECT_EQ(AppliedFilterText(renamed), "First;Last");
}

}  // namespace
}  // namespace mivo
