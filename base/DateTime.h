#pragma once
// Date-times count days since 30 December 1899 with the time of day as the
// fraction; 0 stands for a missing date. These are the class library's date
// routines that the program relies on.
#include <cstdint>

namespace mivo {

using TDateTime = double;

constexpr double kMSecsPerDay = 86400000.0;
constexpr double kSecsPerDay = 86400.0;
constexpr double kMinsPerDay = 1440.0;
constexpr double kHoursPerDay = 24.0;
// Day number of 1 January 0001 relative to 30 December 1899.
constexpr int kDateDelta = 693594;
// The first and last days of the calendar: 1 January 0001 and 31 December
// 9999 (DateTimeInRange). Decoding, weekdays and day numbers of a value after
// the last day, far before the first, or not a number raise EConvertError
// (CheckDateTimeRange); days before the first decode as year 0.
constexpr double kMinDateTime = -693593.0;
constexpr double kMaxDateTime = 2958465.0;
bool DateTimeInRange(TDateTime dt);
void CheckDateTimeRange(TDateTime dt);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
int DaysInYear(int year);

bool TryEncodeDate(int year, int month, int day, TDateTime& out);
// Raises EConvertError "Invalid argument to date encode" for an impossible date.
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
// Raises EConvertError "Invalid argument to time encode".
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);

void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec);

// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime dt);
// ISO: 1 = Monday ... 7 = Sunday.
int DayOfTheWeek(TDateTime dt);

int YearOf(TDateTime dt);
int MonthOf(TDateTime dt);
int DayOf(TDateTime dt);
int HourOf(TDateTime dt);
int MinuteOf(TDateTime dt);
int SecondOf(TDateTime dt);
int DayOfTheYear(TDateTime dt);  // 1-based

// The whole-day part (toward zero, as Trunc) and the time part.
TDateTime DateOf(TDateTime dt);
TDateTime TimeOf(TDateTime dt);
int DayNumber(TDateTime dt);  // Trunc(dt)

TDateTime IncMonth(TDateTime dt, int months = 1);
TDateTime IncYear(TDateTime dt, int years = 1);
TDateTime IncDay(TDateTime dt, int days = 1);
TDateTime IncHour(TDateTime dt, std::int64_t hours = 1);
TDateTime IncMinute(TDateTime dt, std::int64_t minutes = 1);
TDateTime IncSecond(TDateTime dt, std::int64_t seconds = 1);

TDateTime StartOfTheMonth(TDateTime dt);
TDateTime EndOfTheMonth(TDateTime dt);  // last day, 23:59:59.999
TDateTime StartOfTheYear(TDateTime dt);

// The program's clock: local wall-clock time, unless a test has set it.
// Everything that asks for today's date or the time of day reads these.
TDateTime Now();
TDateTime Today();
// The system's own clock, for what must follow real time whatever a test set
// (time-outs, the age of stale temporary files).
TDateTime SystemNow();
// Sets the program's clock to `now`, from where it runs on with real time; 0
// gives the system clock back. A program a test starts takes its clock from
// MIVO_TEST_NOW ("yyyy-mm-dd" for noon of that day, or "yyyy-mm-dd hh:nn:ss").
void SetTestClock(TDateTime now);
// Reads a MIVO_TEST_NOW text; 0 when it is not one.
TDateTime ParseTestClock(const char* text);

// Unix seconds (UTC) to and from date-times.
TDateTime UnixToDateTime(std::int64_t seconds);
std::int64_t DateTimeToUnix(TDateTime dt);

// Milliseconds-exact comparison (the class library compares encoded time stamps).
bool SameDateTime(TDateTime a, TDateTime b);

}  // namespace mivo
