#include "base/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "base/Exception.h"

namespace mivo {
namespace {

constexpr int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                   {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// Date-times before 1899-12-30 keep the time as a positive fraction after the
// negative day (the class library's encoding): -1.25 is 29 Dec 1899 06:00.
struct DayAndTime {
  std::int64_t day;
  std::int64_t msecs;  // time of day, 0 .. 86399999
};

DayAndTime Split(TDateTime dt) {
  CheckDateTimeRange(dt);
  double days = std::trunc(dt);
  std::int64_t day = static_cast<std::int64_t>(days);
  std::int64_t ms = std::llround(std::fabs(dt - days) * kMSecsPerDay);
  if (ms >= 86400000LL) {  // rounding carried into the next day
    ms -= 86400000LL;
    day += dt < 0 ? -1 : 1;
  }
  return {day, ms};
}

// A linear millisecond count for arithmetic and comparison.
std::int64_t ToMSecs(TDateTime dt) {
  DayAndTime p = Split(dt);
  return p.day * 86400000LL + p.msecs;
}

TDateTime FromDayAndTime(std::int64_t day, double time) {
  return day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
}

}  // namespace

bool DateTimeInRange(TDateTime dt) { return std::isfinite(dt) && dt > kMinDateTime - 1 && dt < kMaxDateTime + 1; }

void CheckDateTimeRange(TDateTime dt) {
  // Days before year 1 decode as year 0 (callers test for it); only values
  // whose day count no integer holds are refused at that end.
  if (std::isfinite(dt) && dt < kMaxDateTime + 1 && dt > -1e9) return;
  char text[64];
  std::snprintf(text, sizeof text, "%g", dt);
  throw EConvertError(std::string("The date-time value ") + text + " is out of range (after 31 December 9999 or no number)");
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  return kMonthDays[IsLeapYear(year)][month - 1];
}

int DaysInYear(int year) { return IsLeapYear(year) ? 366 : 365; }

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
  if (day < 1 || day > DaysInMonth(year, month)) return false;
  const int* md = kMonthDays[IsLeapYear(year)];
  int d = day;
  for (int i = 0; i < month - 1; ++i) d += md[i];
  const int y = year - 1;
  const long days = static_cast<long>(y) * 365 + y / 4 - y / 100 + y / 400 + d - kDateDelta;
  out = static_cast<double>(days);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r;
  if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
  return r;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out) {
  if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 || msec >= 1000)
    return false;
  out = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / kMSecsPerDay;
  return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime r;
  if (!TryEncodeTime(hour, min, sec, msec, r)) throw EConvertError("Invalid argument to time encode");
  return r;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  return FromDayAndTime(static_cast<std::int64_t>(EncodeDate(year, month, day)), EncodeTime(hour, min, sec, msec));
}

void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec) {
  DayAndTime p = Split(dt);
  std::int64_t dayNum = p.day;
  std::int64_t tod = p.msecs;
  hour = static_cast<int>(tod / 3600000);
  min = static_cast<int>(tod / 60000 % 60);
  sec = static_cast<int>(tod / 1000 % 60);
  msec = static_cast<int>(tod % 1000);

  // Days since 1 January 0001 (day 1), proleptic Gregorian.
  std::int64_t t = dayNum + kDateDelta;
  if (t <= 0) {
    year = month = day = 0;
    return;
  }
  --t;
  std::int64_t y = 1;
  std::int64_t n400 = t / 146097;
  t %= 146097;
  std::int64_t n100 = t / 36524;
  std::int64_t n4, n1;
  if (n100 == 4) {
    n100 = 3;
    t -= n100 * 36524;
  } else {
    t %= 36524;
  }
  n4 = t / 1461;
  t %= 1461;
  n1 = t / 365;
  if (n1 == 4) {
    n1 = 3;
    t -= n1 * 365;
  } else {
    t %= 365;
  }
  y += n400 * 400 + n100 * 100 + n4 * 4 + n1;
  year = static_cast<int>(y);
  const int* md = kMonthDays[IsLeapYear(year)];
  int m = 0;
  while (t >= md[m]) {
    t -= md[m];
    ++m;
  }
  month = m + 1;
  day = static_cast<int>(t) + 1;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
  int h, mi, s, ms;
  DecodeDateTime(dt, year, month, day, h, mi, s, ms);
}

void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec) {
  int y, m, d;
  DecodeDateTime(dt, y, m, d, hour, min, sec, msec);
}

int DayOfWeek(TDateTime dt) {
  CheckDateTimeRange(dt);
  std::int64_t d = static_cast<std::int64_t>(std::trunc(dt));
  // 30 Dec 1899 was a Saturday (7).
  int r = static_cast<int>(((d - 1) % 7 + 7) % 7);
  return r + 1;
}

int DayOfTheWeek(TDateTime dt) {
  int w = DayOfWeek(dt);
  return w == 1 ? 7 : w - 1;
}

int YearOf(TDateTime dt) { int y, m, d; DecodeDate(dt, y, m, d); return y; }
int MonthOf(TDateTime dt) { int y, m, d; DecodeDate(dt, y, m, d); return m; }
int DayOf(TDateTime dt) { int y, m, d; DecodeDate(dt, y, m, d); return d; }
int HourOf(TDateTime dt) { int h, m, s, ms; DecodeTime(dt, h, m, s, ms); return h; }
int MinuteOf(TDateTime dt) { int h, m, s, ms; DecodeTime(dt, h, m, s, ms); return m; }
int SecondOf(TDateTime dt) { int h, m, s, ms; DecodeTime(dt, h, m, s, ms); return s; }

int DayOfTheYear(TDateTime dt) {
  int y = YearOf(dt);
  return DayNumber(dt) - DayNumber(EncodeDate(y, 1, 1)) + 1;
}

TDateTime DateOf(TDateTime dt) { return std::trunc(dt); }
TDateTime TimeOf(TDateTime dt) { return std::fabs(dt - std::trunc(dt)); }
int DayNumber(TDateTime dt) {
  CheckDateTimeRange(dt);
  return static_cast<int>(std::trunc(dt));
}

TDateTime IncMonth(TDateTime dt, int months) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  int total = y * 12 + (m - 1) + months;
  y = total / 12;
  m = total % 12 + 1;
  int dim = DaysInMonth(y, m);
  if (d > dim) d = dim;
  return FromDayAndTime(static_cast<std::int64_t>(EncodeDate(y, m, d)), TimeOf(dt));
}

TDateTime IncYear(TDateTime dt, int years) { return IncMonth(dt, years * 12); }
TDateTime IncDay(TDateTime dt, int days) { return dt + days; }

namespace {
TDateTime AddMSecs(TDateTime dt, std::int64_t delta) {
  std::int64_t ms = ToMSecs(dt) + delta;
  std::int64_t day = ms / 86400000LL;
  std::int64_t tod = ms % 86400000LL;
  if (tod < 0) {
    tod += 86400000LL;
    --day;
  }
  return FromDayAndTime(day, tod / kMSecsPerDay);
}
}  // namespace

TDateTime IncHour(TDateTime dt, std::int64_t hours) { return AddMSecs(dt, hours * 3600000LL); }
TDateTime IncMinute(TDateTime dt, std::int64_t minutes) { return AddMSecs(dt, minutes * 60000LL); }
TDateTime IncSecond(TDateTime dt, std::int64_t seconds) { return AddMSecs(dt, seconds * 1000LL); }

TDateTime StartOfTheMonth(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return EncodeDate(y, m, 1);
}

TDateTime EndOfTheMonth(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return EncodeDate(y, m, DaysInMonth(y, m)) + EncodeTime(23, 59, 59, 999);
}

TDateTime StartOfTheYear(TDateTime dt) { return EncodeDate(YearOf(dt), 1, 1); }

TDateTime SystemNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec > 59 ? 59 : local.tm_sec, ms);
}

namespace {

// The test clock as an offset from the system clock, so time still passes
// (elapsed-time checks keep working) while the date is the one a test chose.
// Only a test sets it: nothing in the environment does.
struct TTestClock {
  std::mutex lock;
  bool set = false;
  double offset = 0;  // days
};

TTestClock& TestClock() {
  static TTestClock clock;
  return clock;
}

}  // namespace

TDateTime ParseTestClock(const char* text) {
  if (!text) return 0;
  int y = 0, mo = 0, d = 0, h = 12, mi = 0, se = 0;
  char tail = 0;
  const int n = std::sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &se, &tail);
  if (n != 3 && n != 6) return 0;
  if (n == 3) h = 12;
  TDateTime date, time;
  if (!TryEncodeDate(y, mo, d, date) || !TryEncodeTime(h, mi, se, 0, time)) return 0;
  return date + time;
}

void SetTestClock(TDateTime now) {
  TTestClock& clock = TestClock();
  std::lock_guard<std::mutex> g(clock.lock);
  clock.set = now != 0;
  clock.offset = now != 0 ? now - SystemNow() : 0;
}

TDateTime Now() {
  TTestClock& clock = TestClock();
  std::lock_guard<std::mutex> g(clock.lock);
  const TDateTime now = SystemNow();
  return clock.set ? now + clock.offset : now;
}

TDateTime Today() { return DateOf(Now()); }

TDateTime UnixToDateTime(std::int64_t seconds) { return 25569.0 + static_cast<double>(seconds) / kSecsPerDay; }

std::int64_t DateTimeToUnix(TDateTime dt) {
  CheckDateTimeRange(dt);
  return static_cast<std::int64_t>(std::llround((dt - 25569.0) * kSecsPerDay));
}

bool SameDateTime(TDateTime a, TDateTime b) { return ToMSecs(a) == ToMSecs(b); }

}  // namespace mivo
