#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/DateTime.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "tests/core/FormatSettingsFixture.h"

using namespace mivo;

namespace {

using test::Au;

TFormatSettings German() {
  TFormatSettings fs = Au();
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  fs.DateSeparator = '.';
  fs.ShortDateFormat = "dd.MM.yyyy";
  fs.LongTimeFormat = "hh:nn:ss";
  return fs;
}

}  // namespace

TEST(FormatFloat, PictureLanguage) {
  struct Case { const char* fmt; double v; const char* want; } cases[] = {
      {"0", 1234, "1234"},           {"0", -1234, "-1234"},          {"0", 0.5, "1"},
      {"0", 0, "0"},                 {"0.00", 1234, "1234.00"},      {"0.00", -1234, "-1234.00"},
      {"0.00", 0.5, "0.50"},         {"#.##", 1234, "1234"},         {"#.##", 0.5, ".5"},
      {"#.##", 0, ""},               {"#,##0.00", 1234, "1,234.00"}, {"#,##0.00", -1234, "-1,234.00"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00;(#,##0.00)", -1234, "(1,234.00)"},
      {"#,##0.00;;Zero", 0, "Zero"}, {"#,##0.00;;Zero", 0.5, "0.50"},
      {"0.000E+00", 1234, "1.234E+03"}, {"0.000E+00", -1234, "-1.234E+03"},
      {"0.000E+00", 0.5, "5.000E-01"},  {"0.000E+00", 0, "0.000E+00"},
      {"#.###E-0", 1234, "1.234E3"},    {"#.###E-0", 0.5, "5E-1"},  {"#.###E-0", 0, "0E0"},
      {"$0.00# Call Option Expiring ", 12.5, "$12.50 Call Option Expiring "},
      {"\"Total: \"0.0", 2.25, "Total: 2.3"},  // half away from zero
      {"'x'#,##0", 999, "x999"},
      {" Call Opt 0", 1250, " Call Opt 1250"},
      {"0.00", -0.001, "0.00"},  // rounds to zero: no minus sign
      {"0.00;(0.00);nil", -0.001, "nil"},
      {"00.0", 3.14159, "03.1"},
      {"0.0#", 2.5, "2.5"},      {"0.0#", 2.567, "2.57"},
      {"00-00", 1234, "12-34"},
      {"", 1.5, "1.5"},
  };
  const TFormatSettings fs = Au();
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.fmt, c.v, fs), c.want) << "'" << c.fmt << "' " << c.v;
}

TEST(FormatFloat, UsesTheGivenSeparators) {
  const TFormatSettings de = German();
  EXPECT_EQ(FormatFloat("#,##0.00", 1234567.5, de), "1.234.567,50");
  TFormatSettings none = Au();
  none.ThousandSeparator = '\0';
  EXPECT_EQ(FormatFloat("#,##0", 1234567, none), "1234567");
}

TEST(FloatToStr, ShortestGeneralForm) {
  struct Case { double v; const char* want; } cases[] = {
      {0, "0"},          {1, "1"},           {-2.5, "-2.5"},         {0.1, "0.1"},
      {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"},          {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},    {1e20, "1E20"},     {0.0001, "0.0001"},     {0.00001, "1E-5"},
      {1.5e-7, "1.5E-7"}, {12.5, "12.5"},    {1234567.891, "1234567.891"},
  };
  const TFormatSettings fs = Au();
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.v, fs), c.want) << c.v;
  EXPECT_EQ(FloatToStr(2.5, German()), "2,5");
  EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN(), fs), "NAN");
  EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity(), fs), "-INF");
}

TEST(FloatToStrF, EachFormat) {
  const TFormatSettings fs = Au();
  EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 15, 2, fs), "1234.57");
  EXPECT_EQ(FloatToStrF(-0.001, ffFixed, 15, 2, fs), "0.00");
  EXPECT_EQ(FloatToStrF(0.5, ffFixed, 15, 0, fs), "1");
  EXPECT_EQ(FloatToStrF(1234567.5, ffNumber, 15, 2, fs), "1,234,567.50");
  EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 4, 2, fs), "1.235E+03");
  EXPECT_EQ(FloatToStrF(0.00012, ffExponent, 3, 0, fs), "1.20E-4");
  EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2, fs), "$1,234.50");
  EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2, fs), "-$1,234.50");
  EXPECT_EQ(FloatToStrF(1.0 / 3, ffGeneral, 4, 0, fs), "0.3333");
  EXPECT_EQ(FloatToStrF(123456, ffGeneral, 4, 2, fs), "1.235E05");
}

TEST(StrToFloat, ReadsOnlyTheLocaleForm) {
  const TFormatSettings fs = Au();
  struct Case { const char* text; bool ok; double v; } cases[] = {
      {"1.5", true, 1.5},   {" -2.25 ", true, -2.25}, {"+3", true, 3},     {"1e3", true, 1000},
      {"1.5E-2", true, 0.015}, {".5", true, 0.5},     {"5.", true, 5},     {"1,5", false, 0},
      {"", false, 0},       {"abc", false, 0},        {"1e", false, 0},    {"1.2.3", false, 0},
      {"1e999", false, 0},  {"-", false, 0},          {"1 000", false, 0}, {"0x10", false, 0},
  };
  for (const auto& c : cases) {
    double v = -99;
    EXPECT_EQ(TryStrToFloat(c.text, v, fs), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.v) << c.text;
    }
  }
  double v;
  EXPECT_TRUE(TryStrToFloat("1,5", v, German()));
  EXPECT_DOUBLE_EQ(v, 1.5);
  EXPECT_DOUBLE_EQ(StrToFloatDef("x", 7, fs), 7);
  try {
    StrToFloat("1,5", fs);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'1,5' is not a valid floating point value");
  }
}

TEST(FormatDateTime, Specifiers) {
  const TFormatSettings fs = Au();
  const TDateTime dt = EncodeDateTime(2007, 6, 1, 14, 5, 9, 42);  // a Friday
  struct Case { const char* fmt; const char* want; } cases[] = {
      {"d/m/yy", "1/6/07"},           {"dd/mm/yyyy", "01/06/2007"},  {"ddd dddd", "Fri Friday"},
      {"mmm mmmm", "Jun June"},       {"dd-mmm-yyyy", "01-Jun-2007"}, {"mmm-yy", "Jun-07"},
      {"yyyymmdd", "20070601"},       {"hh:nn:ss.zzz", "14:05:09.042"}, {"h:n:s.z", "14:5:9.42"},
      {"hh:mm", "14:05"},             {"h:mm am/pm", "2:05 pm"},      {"h:mm AM/PM", "2:05 PM"},
      {"h:mm a/p", "2:05 p"},         {"h:mm ampm", "2:05 PM"},       {"hh mm", "14 05"},
      {"ddddd", "1/06/2007"},         {"dddddd", "Friday, 1 June 2007"}, {"t", "2:05 PM"},
      {"tt", "2:05:09 PM"},           {"c", "1/06/2007 2:05:09 PM"},  {"'at' hh\"h\"", "at 14h"},
      {"yyyy mm", "2007 06"},  // month, not minutes: no hour before
      {"", "1/06/2007 2:05:09 PM"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.fmt, dt, fs), c.want) << c.fmt;
  EXPECT_EQ(FormatDateTime("h:mm AMPM", EncodeTime(0, 30, 0, 0), fs), "12:30 AM");
  EXPECT_EQ(FormatDateTime("h:mm AMPM", EncodeTime(12, 0, 0, 0), fs), "12:00 PM");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", dt, German()), "01.06.2007 14:05");
}

TEST(FormatDateTime, DateTimeTextsOmitMidnight) {
  const TFormatSettings fs = Au();
  EXPECT_EQ(DateTimeToStr(EncodeDate(2005, 1, 1), fs), "1/01/2005");
  EXPECT_EQ(DateToStr(EncodeDateTime(2005, 1, 1, 10, 0, 0, 0), fs), "1/01/2005");
  EXPECT_EQ(TimeToStr(EncodeTime(9, 3, 4, 0), fs), "9:03:04 AM");
}

TEST(StrToDate, FollowsTheShortDateOrder) {
  TFormatSettings dmy = Au();
  TFormatSettings mdy = Au();
  mdy.ShortDateFormat = "M/d/yyyy";
  TFormatSettings ymd = TFormatSettings::Invariant();
  struct Case { const TFormatSettings* fs; const char* text; bool ok; int y, m, d; } cases[] = {
      {&dmy, "21/06/2007", true, 2007, 6, 21},  {&dmy, " 1/2/2005 ", true, 2005, 2, 1},
      {&mdy, "6/21/2007", true, 2007, 6, 21},   {&ymd, "2007-06-21", true, 2007, 6, 21},
      {&dmy, "31/04/2007", false, 0, 0, 0},     {&dmy, "21-06-2007", false, 0, 0, 0},
      {&dmy, "21/06/2007x", false, 0, 0, 0},    {&dmy, "", false, 0, 0, 0},
      {&dmy, "1/2/05", true, 2005, 2, 1},       {&dmy, "21 / 6 / 2007", true, 2007, 6, 21},
  };
  for (const auto& c : cases) {
    TDateTime v = -1;
    EXPECT_EQ(TryStrToDate(c.text, v, *c.fs), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, EncodeDate(c.y, c.m, c.d)) << c.text;
    }
  }
  // Day and month only: the current year.
  TDateTime v;
  ASSERT_TRUE(TryStrToDate("3/4", v, dmy));
  EXPECT_EQ(v, EncodeDate(YearOf(Now()), 4, 3));
  try {
    StrToDate("32/1/2000", dmy);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'32/1/2000' is not a valid date");
  }
}

TEST(StrToDate, TwoDigitYearsFollowTheCenturyWindow) {
  TFormatSettings fs = Au();
  const int now = YearOf(Now());
  fs.TwoDigitYearCenturyWindow = 50;
  TDateTime v;
  // A year 49 years ahead stays ahead; one 51 years ahead falls in the past century.
  const int ahead = (now + 49) % 100, behind = (now + 51) % 100;
  ASSERT_TRUE(TryStrToDate("1/1/" + std::to_string(ahead), v, fs));
  EXPECT_EQ(YearOf(v), now + 49);
  ASSERT_TRUE(TryStrToDate("1/1/" + std::to_string(behind), v, fs));
  EXPECT_EQ(YearOf(v), now + 51 - 100);
  fs.TwoDigitYearCenturyWindow = 0;
  ASSERT_TRUE(TryStrToDate("1/1/" + std::to_string(behind), v, fs));
  EXPECT_EQ(YearOf(v) / 100, now / 100);
}

TEST(StrToTime, ClockForms) {
  const TFormatSettings fs = Au();
  struct Case { const char* text; bool ok; int h, m, s, ms; } cases[] = {
      {"14:05", true, 14, 5, 0, 0},      {"14:05:09", true, 14, 5, 9, 0},  {"14:05:09.5", true, 14, 5, 9, 5},
      {"2:05 PM", true, 14, 5, 0, 0},    {"12:30 am", true, 0, 30, 0, 0}, {"12:00 PM", true, 12, 0, 0, 0},
      {"PM 2:05", true, 14, 5, 0, 0},    {"9", true, 9, 0, 0, 0},          {"13:00 PM", false, 0, 0, 0, 0},
      {"0:10 AM", false, 0, 0, 0, 0},    {"24:00", false, 0, 0, 0, 0},     {"10:60", false, 0, 0, 0, 0},
      {"10:", false, 0, 0, 0, 0},        {"ten", false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    TDateTime v = -1;
    EXPECT_EQ(TryStrToTime(c.text, v, fs), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, EncodeTime(c.h, c.m, c.s, c.ms)) << c.text;
    }
  }
}

TEST(StrToDateTime, DateThenOptionalTime) {
  const TFormatSettings fs = Au();
  TDateTime v;
  ASSERT_TRUE(TryStrToDateTime("21/06/2007 14:05:09", v, fs));
  EXPECT_TRUE(SameDateTime(v, EncodeDateTime(2007, 6, 21, 14, 5, 9, 0)));
  ASSERT_TRUE(TryStrToDateTime("21/06/2007", v, fs));
  EXPECT_EQ(v, EncodeDate(2007, 6, 21));
  ASSERT_TRUE(TryStrToDateTime("10:30", v, fs));
  EXPECT_TRUE(SameDateTime(v, EncodeTime(10, 30, 0, 0)));
  EXPECT_FALSE(TryStrToDateTime("21/06/2007 xx", v, fs));
  // Round trip through the settings' own texts.
  const TDateTime dt = EncodeDateTime(2011, 11, 3, 23, 59, 58, 0);
  ASSERT_TRUE(TryStrToDateTime(DateTimeToStr(dt, fs), v, fs));
  EXPECT_TRUE(SameDateTime(v, dt));
}

TEST(SplitLines, EachLineEnd) {
  using L = std::vector<std::string>;
  const struct {
    const char* text;
    L lines;
  } cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo", {"one", "two"}},
      {"one\rtwo\r", {"one", "two"}},
      {"one\n\r\ntwo", {"one", "", "two"}},
      {"one\n\rtwo", {"one", "", "two"}},  // LF CR is two line ends
      {"\r\n", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}
