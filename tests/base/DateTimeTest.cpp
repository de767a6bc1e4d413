#include <gtest/gtest.h>

#include "base/DateTime.h"
#include "base/Exception.h"

using namespace mivo;

TEST(DateTime, EncodeDecodeKnownDays) {
  struct Case { int y, m, d; double serial; } cases[] = {
      {1899, 12, 30, 0}, {1900, 1, 1, 2}, {2000, 1, 1, 36526}, {2005, 1, 1, 38353},
      {1899, 12, 29, -1}, {2024, 2, 29, 45351}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
    int y, m, d;
    DecodeDate(c.serial, y, m, d);
    EXPECT_EQ(std::make_tuple(y, m, d), std::make_tuple(c.y, c.m, c.d));
  }
}

TEST(DateTime, RejectsImpossibleDates) {
  TDateTime out;
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, out));
  EXPECT_FALSE(TryEncodeDate(2023, 13, 1, out));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, out));
  EXPECT_THROW(EncodeDate(2023, 4, 31), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

TEST(DateTime, DayOfWeekAndTimeParts) {
  EXPECT_EQ(DayOfWeek(EncodeDate(2005, 1, 1)), 7);   // Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(2007, 12, 31)), 2); // Monday
  EXPECT_EQ(DayOfWeek(-1), 6);                        // 29 Dec 1899, Friday
  TDateTime t = EncodeDateTime(2008, 1, 7, 10, 5, 30, 250);
  int h, mi, s, ms;
  DecodeTime(t, h, mi, s, ms);
  EXPECT_EQ(std::make_tuple(h, mi, s, ms), std::make_tuple(10, 5, 30, 250));
  // Negative date-times keep a positive time fraction.
  DecodeTime(-1.25, h, mi, s, ms);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(DayOf(-1.25), 29);
}

TEST(DateTime, IncMonthClampsDay) {
  EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2024, 1, 31)), EncodeDate(2024, 2, 29));
  EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2024, 3, 31), -1), EncodeDate(2024, 2, 29));
  EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2024, 12, 15), 1), EncodeDate(2025, 1, 15));
  EXPECT_TRUE(SameDateTime(IncMinute(EncodeDate(2024, 1, 1), -1), EncodeDateTime(2023, 12, 31, 23, 59, 0, 0)));
}
