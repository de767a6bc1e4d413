#include <gtest/gtest.h>

#include <limits>

#include "core/GeneralUtils.h"
#include "tests/core/FormatSettingsFixture.h"

using namespace mivo;

namespace {
TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }

using test::Au;
}  // namespace

TEST(GeneralUtils, FixedFormDateTexts) {
  struct Case { const char* text; TDateTime want; } ddmmyy[] = {
      {"311299", D(1999, 12, 31)}, {"010120", D(1920, 1, 1)}, {"010119", D(2019, 1, 1)},
      {"01/01/19", D(2019, 1, 1)}, {"31.12.20", D(1920, 12, 31)}, {"0101190", 0},
      {"xx1299", 0},               {"310299", 0},  // impossible: 0, no exception
  };
  for (const auto& c : ddmmyy) EXPECT_EQ(DDMMYYToDate(c.text), c.want) << c.text;

  EXPECT_EQ(YYMMDDToDate("991231"), D(1999, 12, 31));
  EXPECT_EQ(YYMMDDToDate("190101"), D(2019, 1, 1));
  EXPECT_EQ(YYMMDDToDate("991331"), 0);
  EXPECT_EQ(YYMMDDToDate("990231"), 0);  // impossible: no date, no exception

  EXPECT_EQ(DDMMYYYYToDate("21/06/2007"), D(2007, 6, 21));
  EXPECT_EQ(DDMMYYYYToDate("31/06/2007"), 0);
  EXPECT_THROW(DDMMYYYYToDate("ab/06/2007"), EConvertError);

  EXPECT_EQ(YYYYMMDDToDate("20070621", true), D(2007, 6, 21));
  EXPECT_EQ(YYYYMMDDToDate("20071321", true), 0);
  EXPECT_EQ(YYYYMMDDToDate("20070600", true), 0);
  EXPECT_EQ(YYYYMMDDToDate("20070631", true), 0);  // the check knows the calendar

  EXPECT_EQ(YYYYMMDDTextToDateTime("2007-06-21", true, false), D(2007, 6, 21));
  EXPECT_TRUE(SameDateTime(YYYYMMDDTextToDateTime("2007-06-21T14:30", true, true),
                           EncodeDateTime(2007, 6, 21, 14, 30, 0, 0)));
  EXPECT_EQ(YYYYMMDDTextToDateTime("2007-06-2", true, false), 0);
  EXPECT_TRUE(IsValidYYYYMMDDText("2007-06-21 24:60", true));
  EXPECT_THROW(YYYYMMDDTextToDateTime("2007-06-21 24:60", true, true), EConvertError);
}

TEST(GeneralUtils, TimeTexts) {
  EXPECT_EQ(HHMMSSToTime("0"), 0);
  EXPECT_EQ(HHMMSSToTime(""), 0);
  EXPECT_EQ(HHMMSSToTime("14:30:05"), HHMMSSToTime("143005"));
  EXPECT_EQ(HHMMSSToTime("143005"), EncodeTime(14, 30, 5, 0));
  EXPECT_EQ(HHMMSSToTime("1430"), 0);
  EXPECT_THROW(HHMMSSToTime("250000"), EConvertError);

  const TDateTime want = EncodeDateTime(2007, 6, 21, 14, 30, 5, 0);
  for (const char* text : {"20070621 143005", "20070621_143005", "20070621143005"})
    EXPECT_TRUE(SameDateTime(YYYYMMDDHHMMSSToDateTime(text, true), want)) << text;
  EXPECT_EQ(YYYYMMDDHHMMSSToDateTime("20070621", true), D(2007, 6, 21));

  EXPECT_TRUE(SameDateTime(DDMMYYTimeToDateTime("210607 143005"), want));
  EXPECT_EQ(DDMMYYTimeToDateTime("210607"), D(2007, 6, 21));
  EXPECT_EQ(DDMMYYTimeToDateTime(""), 0);
}

TEST(GeneralUtils, LenientDatesUseALocalFormat) {
  const TFormatSettings fs = Au();
  EXPECT_EQ(TextToDateLenient("21/06/2007", fs), D(2007, 6, 21));
  EXPECT_EQ(TextToDateLenient("21-Jun-2007", fs), D(2007, 6, 21));
  TFormatSettings de = fs;
  de.DateSeparator = '.';
  de.ShortDateFormat = "dd.MM.yyyy";
  EXPECT_EQ(TextToDateLenient("21.06.2007", de), D(2007, 6, 21));
  EXPECT_EQ(de.ShortDateFormat, "dd.MM.yyyy");  // the settings passed in are untouched
  EXPECT_THROW(TextToDateLenient("21-June-2007", fs), EConvertError);  // "6e" is no number
  EXPECT_TRUE(IsValidDateText("1-Jan-2005", fs));
  EXPECT_FALSE(IsValidDateText("someday", fs));
  EXPECT_EQ(StrToDateOrZero("", fs), 0);
  EXPECT_EQ(StrToDateOrZero("1/02/2005", fs), D(2005, 2, 1));
}

TEST(GeneralUtils, DateCheckChecks) {
  EXPECT_TRUE(IsValidYYMMDD("070621"));
  EXPECT_FALSE(IsValidYYMMDD("07062"));
  EXPECT_FALSE(IsValidYYMMDD("071321"));
  EXPECT_FALSE(IsValidYYYYMMDD("2007-6-1"));
  EXPECT_FALSE(IsValidYYYYMMDD("2007.621"));  // numeric, but "6." is no month
  EXPECT_FALSE(IsValidYYYYMMDDText("2007/06/2x", false));
}

TEST(GeneralUtils, WeekOfYearNumber) {
  EXPECT_EQ(WeekOfYearNumber(D(2005, 1, 1)), -1);  // a Saturday
  EXPECT_EQ(WeekOfYearNumber(D(2005, 1, 2)), 0);
  EXPECT_EQ(WeekOfYearNumber(D(2005, 1, 8)), 0);
  EXPECT_EQ(WeekOfYearNumber(D(2005, 1, 9)), 1);
  EXPECT_EQ(WeekOfYearNumber(D(2008, 1, 1)), 0);   // Tuesday
  EXPECT_EQ(WeekOfYearNumber(D(2008, 1, 5)), 0);   // Saturday, same week
  EXPECT_EQ(WeekOfYearNumber(D(2008, 1, 6)), 1);
  EXPECT_EQ(WeekOfYearNumber(D(2007, 12, 31)), 52);
  EXPECT_EQ(WeekOfYearNumber(D(2007, 12, 31) + 0.9), 52);
}

TEST(GeneralUtils, DatePartsAndTexts) {
  std::string name = "unchanged";
  MonthName(13, name);
  EXPECT_EQ(name, "unchanged");
  MonthName(9, name);
  EXPECT_EQ(name, "September");
  ShortMonthName(9, name);
  EXPECT_EQ(name, "Sep");
  const TFormatSettings fs = Au();
  EXPECT_EQ(DateToStrDef(0, "-", fs), "-");
  EXPECT_EQ(DateToStrDef(D(2007, 6, 1), "-", fs), "1/06/2007");
  EXPECT_EQ(DateFormatWithoutYear(fs), "d/MM");
  TFormatSettings iso = TFormatSettings::Invariant();
  EXPECT_EQ(DateFormatWithoutYear(iso), "mm-dd");
  TFormatSettings mid = fs;
  mid.ShortDateFormat = "dd/yyyy/MM";
  EXPECT_EQ(DateFormatWithoutYear(mid), "dd/MM");
  EXPECT_EQ(CompareDateTime(1, 2), -1);
  EXPECT_EQ(CompareDateTime(2, 1), 1);
  EXPECT_EQ(CompareDateTime(2, 2), 0);
}

TEST(GeneralUtils, TickRounding) {
  struct Case { Currency price, tick, up, down; } cases[] = {
      {101700, 500, 102000, 101500},  // 10.17 on a 0.05 grid
      {101500, 500, 101500, 101500},  // already on the grid
      {101700, 0, 101700, 101700},    // no tick
      {5, 10, 10, 0},                 // 0.0005 on a 0.001 grid
      {123456789, 1, 123456789, 123456789},
      {999999, 2500, 1000000, 997500},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundUpToTick(c.price, c.tick), c.up) << c.price << " / " << c.tick;
    EXPECT_EQ(RoundDownToTick(c.price, c.tick), c.down) << c.price << " / " << c.tick;
  }
  EXPECT_NEAR(FloatRemainder(10.17, 0.05), 0.02, 1e-12);
  EXPECT_EQ(FloatRemainder(3, 0), 0);
}

TEST(GeneralUtils, NumberTexts) {
  const TFormatSettings fs = Au();
  struct Case { const char* fmt; double v; const char* want; } cases[] = {
      {"0.0", 1500000, "1.5 M"},  {"0", 7, "     7"},       {"0.0", 99999, "99999.0"},
      {"0", 250000, "250 K"},      {"0.00", 2.5e9, "2.50 B"}, {"0", 3e12, "   3 T"},
      {"0", 4e15, "   4 Q"},    {"0.0", -1500000, "-1.5 M"}, {"0", 12345, "12345"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloatScaled(c.fmt, c.v, fs), c.want) << c.v;
  EXPECT_EQ(FormatFloatNonZero("0.00", 0, fs), "");
  EXPECT_EQ(FormatFloatNonZero("0.00", 1, fs), "1.00");
  EXPECT_EQ(IntToStrNonZero(0), "");
  EXPECT_EQ(IntToStrNonZero(-3), "-3");
  EXPECT_EQ(FormatRatio(4, 6), "2:3");
  EXPECT_THROW(FormatRatio(0, 6), EDivByZero);
}

TEST(GeneralUtils, NumberChecks) {
  EXPECT_EQ(StrToIntNaN("NAN"), 0);
  EXPECT_EQ(StrToIntNaN(""), 0);
  EXPECT_EQ(StrToIntNaN("12"), 12);
  EXPECT_THROW(StrToIntNaN("nan"), EConvertError);
  EXPECT_EQ(StrToFloatNaN("NAN"), 0);
  EXPECT_THROW(StrToFloatNaN("x"), EConvertError);

  EXPECT_TRUE(IsIntegerText("5"));
  EXPECT_FALSE(IsIntegerText(""));
  EXPECT_FALSE(IsIntegerText("5.0"));
  EXPECT_FALSE(IsIntegerText("5", true, 5));
  EXPECT_TRUE(IsIntegerText("6", true, 5));
  EXPECT_TRUE(IsEmptyOrIntegerText(""));
  EXPECT_FALSE(IsEmptyOrIntegerText("0", true));

  struct Case { const char* text; bool plain, positive; } numeric[] = {
      {"12.5", true, true}, {"-12.5", true, false}, {"0", true, false}, {".5", true, true},
      {"1.2.3", false, false}, {"1-2", false, false}, {"-", false, false}, {".", false, false},
      {"-.", false, false}, {"", false, false},     {"1e5", false, false}, {" 1", false, false},
  };
  for (const auto& c : numeric) {
    EXPECT_EQ(IsNumericText(c.text), c.plain) << c.text;
    EXPECT_EQ(IsNumericText(c.text, true), c.positive) << c.text;
  }
  EXPECT_EQ(StripNumberSymbols("$1,234.5p%P"), "1234.5");
}

TEST(GeneralUtils, SortedFloatArrays) {
  std::vector<double> v;
  for (double x : {3.0, 1.0, 2.0, 2.0}) InsertSortedFloat(v, x);
  EXPECT_EQ(v, (std::vector<double>{1, 2, 2, 3}));
  AddSortedFloatUnique(v, 2);
  AddSortedFloatUnique(v, 2.5);
  EXPECT_EQ(v, (std::vector<double>{1, 2, 2, 2.5, 3}));
  int a = 1, b = 2;
  SwapIntegers(a, b);
  EXPECT_EQ(a, 2);
}

TEST(GeneralUtils, TextHelpers) {
  EXPECT_EQ(BoolToText(true), "True");
  for (const char* t : {"TRUE", "true", "T", "t", "1", "-1"}) EXPECT_TRUE(TextToBoolean(t)) << t;
  for (const char* t : {"yes", "0", "", " true"}) EXPECT_FALSE(TextToBoolean(t)) << t;
  EXPECT_EQ(AppendComma("  "), "");
  EXPECT_EQ(AppendComma("a,"), "a,");
  EXPECT_EQ(AppendComma("a"), "a,");
  EXPECT_EQ(TextBefore("Close=12", "="), "Close");
  EXPECT_EQ(TextBefore("Close", "x"), "Close");
  EXPECT_EQ(TextBefore("aXbxc", "x"), "aXb");
  EXPECT_EQ(TextAfterEquals("Close=12=3"), "12=3");
  EXPECT_EQ(TextAfterEquals("Close"), "Close");
  EXPECT_EQ(ReplaceCharWithText("a&b&", '&', "&&"), "a&&b&&");
  EXPECT_EQ(ReplaceCharWithText("a&b", '&', ""), "ab");
  EXPECT_EQ(ReplaceCharWithText("a&b", '&', "&"), "a&b");

  std::vector<std::string> list{"keep"};
  SplitToStrings("a,,b,", ',', list);
  EXPECT_EQ(list, (std::vector<std::string>{"keep", "a", "", "b"}));
  std::vector<std::string> parts{"x", "y", "z", "w"};
  SplitToArray("1;2", ';', parts, 2);
  EXPECT_EQ(parts, (std::vector<std::string>{"1", "2", "", ""}));
  SplitToArray("1;2;3;4", ';', parts, 1);
  EXPECT_EQ(parts, (std::vector<std::string>{"1", "2", "", ""}));
  PadStringList(list, 6);
  EXPECT_EQ(list.size(), 6u);

  EXPECT_TRUE(MatchesWildcard("README.TXT", "*.txt"));
  EXPECT_FALSE(MatchesWildcard("a", "*.txt"));
  EXPECT_TRUE(MatchesWildcard("Chart1.mcp", "chart*"));
  EXPECT_TRUE(MatchesWildcard("my chart page", "chart"));
  EXPECT_FALSE(MatchesWildcard("my Chart page", "chart"));
  EXPECT_TRUE(MatchesWildcard("anything", "*"));
  EXPECT_EQ(LetterToNumber('a'), 1);
  EXPECT_EQ(LetterToNumber('Z'), 26);
}

// Values no calendar day matches are refused with a clear error instead of
// being converted to integers they do not fit.
TEST(GeneralUtils, DatesFarOutOfRangeAreRefused) {
  const TDateTime far[] = {1e20, -1e20, 3e9, D(9999, 12, 31) + 1, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (TDateTime dt : far) {
    SCOPED_TRACE(dt);
    EXPECT_THROW(WeekOfYearNumber(dt), EConvertError);
    EXPECT_THROW(FormatDateTime("dd/mm/yyyy", dt, Au()), EConvertError);
    EXPECT_THROW(DayOfWeek(dt), EConvertError);
    EXPECT_THROW(DayNumber(dt), EConvertError);
    EXPECT_THROW(DateTimeToUnix(dt), EConvertError);
    EXPECT_FALSE(DateTimeInRange(dt));
  }
  EXPECT_TRUE(DateTimeInRange(D(9999, 12, 31) + 0.999));
  EXPECT_TRUE(DateTimeInRange(D(1, 1, 1)));
  EXPECT_EQ(FormatDateTime("yyyymmdd", D(9999, 12, 31), Au()), "99991231");
  EXPECT_EQ(WeekOfYearNumber(D(2024, 1, 8)), 1);
}
