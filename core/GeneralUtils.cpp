#include "core/GeneralUtils.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <numeric>

namespace mivo {
namespace {

// Copy(text, pos, count) with 1-based positions; out-of-range parts are empty.
std::string_view Mid(std::string_view text, std::size_t pos1, std::size_t count) {
  if (pos1 < 1 || pos1 > text.size()) return {};
  return text.substr(pos1 - 1, count);
}

int ToInt(std::string_view text) { return static_cast<int>(StrToInt(text)); }

bool TryInt(std::string_view text, int& out) {
  std::int64_t v;
  if (!TryStrToInt(text, v) || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

int TwoDigitYear(int y) {
  if (y < 20) return 2000 + y;
  if (y <= 100) return 1900 + y;
  return y;
}

TDateTime Combine(TDateTime date, TDateTime time) { return std::trunc(date) + (time - std::trunc(time)); }

}  // namespace

// --- Reading date and time texts ---------------------------------------------

TDateTime DDMMYYToDate(std::string_view text) {
  try {
    std::string_view d, m, y;
    if (text.size() == 6) {
      d = Mid(text, 1, 2), m = Mid(text, 3, 2), y = Mid(text, 5, 2);
    } else if (text.size() == 8) {
      d = Mid(text, 1, 2), m = Mid(text, 4, 2), y = Mid(text, 7, 2);
    } else {
      return 0;
    }
    return EncodeDate(TwoDigitYear(ToInt(y)), ToInt(m), ToInt(d));
  } catch (const Exception&) {
    return 0;
  }
}

TDateTime DDMMYYYYToDate(std::string_view text) {
  const int d = ToInt(Mid(text, 1, 2)), m = ToInt(Mid(text, 4, 2)), y = ToInt(Mid(text, 7, 4));
  TDateTime r;
  return TryEncodeDate(y, m, d, r) ? r : 0;
}

TDateTime YYMMDDToDate(std::string_view text) {
  if (!IsValidYYMMDD(text)) return 0;
  return EncodeDate(TwoDigitYear(ToInt(Mid(text, 1, 2))), ToInt(Mid(text, 3, 2)), ToInt(Mid(text, 5, 2)));
}

TDateTime YYYYMMDDToDate(std::string_view text, bool check) {
  if (check && !IsValidYYYYMMDD(text)) return 0;
  return EncodeDate(ToInt(Mid(text, 1, 4)), ToInt(Mid(text, 5, 2)), ToInt(Mid(text, 7, 2)));
}

TDateTime YYYYMMDDTextToDateTime(std::string_view text, bool check, bool withTime) {
  if (check && !IsValidYYYYMMDDText(text, withTime)) return 0;
  TDateTime r = EncodeDate(ToInt(Mid(text, 1, 4)), ToInt(Mid(text, 6, 2)), ToInt(Mid(text, 9, 2)));
  if (withTime) r += EncodeTime(ToInt(Mid(text, 12, 2)), ToInt(Mid(text, 15, 2)), 0, 0);
  return r;
}

TDateTime HHMMSSToTime(std::string_view text) {
  if (text.empty() || text == "0") return 0;
  if (text.size() == 6) return EncodeTime(ToInt(Mid(text, 1, 2)), ToInt(Mid(text, 3, 2)), ToInt(Mid(text, 5, 2)), 0);
  if (text.size() == 8) return EncodeTime(ToInt(Mid(text, 1, 2)), ToInt(Mid(text, 4, 2)), ToInt(Mid(text, 7, 2)), 0);
  return 0;
}

TDateTime YYYYMMDDHHMMSSToDateTime(std::string_view text, bool check) {
  const TDateTime date = YYYYMMDDToDate(text.substr(0, std::min<std::size_t>(8, text.size())), check);
  std::string_view timeText;
  std::size_t p = text.find(' ');
  if (p == std::string_view::npos) p = text.find('_');
  if (p != std::string_view::npos) timeText = Mid(text, p + 2, 6);
  else timeText = Mid(text, 9, 6);
  return Combine(date, HHMMSSToTime(timeText));
}

TDateTime DDMMYYTimeToDateTime(std::string_view text) {
  if (text.empty()) return 0;
  const std::size_t p = text.find(' ');
  // Without a blank the whole text is the date.
  if (p == std::string_view::npos) return DDMMYYToDate(text);
  return Combine(DDMMYYToDate(text.substr(0, p)), HHMMSSToTime(text.substr(p + 1, 999)));
}

TDateTime TextToDateLenient(std::string_view text, const TFormatSettings& fs) {
  // A local copy of the settings: nothing process-wide changes while parsing.
  TFormatSettings local = fs;
  std::string t(text);
  auto unify = [&](std::string& s) {
    for (char& c : s)
      if (c == fs.DateSeparator || c == '-' || c == '.') c = '/';
  };
  unify(t);
  unify(local.ShortDateFormat);
  local.DateSeparator = '/';
  const std::string upper = UpperCase(t);
  for (int m = 1; m <= 12; ++m) {
    const std::string name = UpperCase(fs.ShortMonthNames[m - 1]);
    const std::size_t at = name.empty() ? std::string::npos : upper.find(name);
    if (at != std::string::npos) {
      t.replace(at, name.size(), std::to_string(m));
      break;
    }
  }
  TDateTime r;
  if (!TryStrToDate(t, r, local)) throw EConvertError("'" + std::string(text) + "' is not a valid date");
  return r;
}

TDateTime StrToDateOrZero(std::string_view text, const TFormatSettings& fs) {
  if (text.empty()) return 0;
  return StrToDate(text, fs);
}

// --- Date checks -----------------------------------------------------------------

bool IsValidYYMMDD(std::string_view text) {
  int y, m, d;
  return text.size() == 6 && IsNumericText(text) && TryInt(Mid(text, 1, 2), y) && TryInt(Mid(text, 3, 2), m) &&
         TryInt(Mid(text, 5, 2), d) && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(TwoDigitYear(y), m);
}

bool IsValidYYYYMMDD(std::string_view text) {
  int y, m, d;
  return text.size() == 8 && IsNumericText(text) && TryInt(Mid(text, 1, 4), y) && TryInt(Mid(text, 5, 2), m) &&
         TryInt(Mid(text, 7, 2), d) && y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

bool IsValidYYYYMMDDText(std::string_view text, bool withTime) {
  if (text.size() < (withTime ? 16u : 10u)) return false;
  int y, m, d;
  if (!(TryInt(Mid(text, 1, 4), y) && TryInt(Mid(text, 6, 2), m) && TryInt(Mid(text, 9, 2), d))) return false;
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  if (!withTime) return true;
  int h, n;
  if (!(TryInt(Mid(text, 12, 2), h) && TryInt(Mid(text, 15, 2), n))) return false;
  return h >= 0 && h <= 24 && n >= 0 && n <= 60;
}

bool IsValidDateText(std::string_view text, const TFormatSettings& fs) {
  try {
    TextToDateLenient(text, fs);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

// --- Date parts and texts ------------------------------------------------------

int DayOfDate(TDateTime dt) { return DayOf(dt); }
int MonthOfDate(TDateTime dt) { return MonthOf(dt); }
int YearOfDate(TDateTime dt) { return YearOf(dt); }

int WeekOfYearNumber(TDateTime dt) {
  const int d = DayNumber(dt) - DayNumber(EncodeDate(YearOf(dt), 1, 1));
  const int x = d + 7 - DayOfWeek(dt);  // never negative
  return (x + 6) / 7 - 1;
}

namespace {
const char* const kLongMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char* const kShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}  // namespace

void MonthName(int month, std::string& name) {
  if (month >= 1 && month <= 12) name = kLongMonths[month - 1];
}

void ShortMonthName(int month, std::string& name) {
  if (month >= 1 && month <= 12) name = kShortMonths[month - 1];
}

std::string DateToStrDef(TDateTime dt, std::string_view def, const TFormatSettings& fs) {
  return dt == 0 ? std::string(def) : DateToStr(dt, fs);
}

std::string DateTimeToStrDef(TDateTime dt, std::string_view def, const TFormatSettings& fs) {
  return dt == 0 ? std::string(def) : DateTimeToStr(dt, fs);
}

std::string TimeToStrDef(TDateTime dt, std::string_view def, const TFormatSettings& fs) {
  return dt == 0 ? std::string(def) : TimeToStr(dt, fs);
}

std::string DateFormatWithoutYear(const TFormatSettings& fs) {
  // Formats write the separator as '/' or as the separator itself.
  const char sep = fs.DateSeparator;
  auto isSep = [&](char c) { return c == '/' || c == sep; };
  std::string s;
  for (char c : fs.ShortDateFormat)
    if (c != 'y' && c != 'Y' && !(isSep(c) && !s.empty() && isSep(s.back()))) s.push_back(c);
  s = Trim(s);
  if (!s.empty() && isSep(s.front())) s.erase(0, 1);
  if (!s.empty() && isSep(s.back())) s.pop_back();
  return s;
}

int CompareDateTime(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// --- Locale and time zone ---------------------------------------------------------

std::string GetLocaleCountryName() {
  const QLocale locale = QLocale::system();
  if (locale.territory() == QLocale::AnyTerritory) return {};
  return QLocale::territoryToString(locale.territory()).toStdString();
}

int GetTimeZoneBias() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return 0;
  return static_cast<int>(-local.tm_gmtoff / 60);
}

// --- Numbers ------------------------------------------------------------------------

// The remainder is taken on the fixed-point amounts themselves, so the grid
// test is exact (the quotient of two decimal fractions is not).
Currency RoundDownToTick(Currency price, Currency tick) {
  if (tick == 0) return price;
  return price - price % tick;
}

Currency RoundUpToTick(Currency price, Currency tick) {
  if (tick == 0) return price;
  const Currency r = price % tick;
  return r == 0 ? price : price - r + tick;
}

double FloatRemainder(double value, double divisor) {
  if (divisor == 0) return 0;
  const double q = value / divisor;
  return divisor * (q - std::trunc(q));
}

std::string FormatFloatScaled(std::string_view format, double value, const TFormatSettings& fs) {
  static const struct { double below, scale; const char* suffix; } kScales[] = {
      {1e6, 1e3, " K"}, {1e9, 1e6, " M"}, {1e12, 1e9, " B"}, {1e15, 1e12, " T"}};
  const double a = std::fabs(value);
  std::string s;
  if (a < 1e5) {
    s = FormatFloat(format, value, fs);
  } else {
    double scale = 1e15;
    const char* suffix = " Q";
    for (const auto& k : kScales)
      if (a < k.below) {
        scale = k.scale;
        suffix = k.suffix;
        break;
      }
    s = FormatFloat(format, value / scale, fs) + suffix;
  }
  if (!s.empty() && s.size() <= 4) s.insert(0, 6 - s.size(), ' ');
  return s;
}

std::string FormatFloatNonZero(std::string_view format, double value, const TFormatSettings& fs) {
  return value == 0 ? std::string() : FormatFloat(format, value, fs);
}

std::string IntToStrNonZero(std::int64_t value) { return value == 0 ? std::string() : IntToStr(value); }

std::string FormatRatio(std::int64_t a, std::int64_t b) {
  if (a == 0 || b == 0) throw EDivByZero("Division by zero");
  const std::int64_t g = std::gcd(a, b);
  return IntToStr(a / g) + ":" + IntToStr(b / g);
}

std::int64_t StrToIntNaN(std::string_view text) {
  if (text.empty() || text == "NAN") return 0;
  return StrToInt(text);
}

double StrToFloatNaN(std::string_view text, const TFormatSettings& fs) {
  if (text.empty() || text == "NAN") return 0;
  return StrToFloat(text, fs);
}

bool IsIntegerText(std::string_view text, bool mustExceed, std::int64_t minimum) {
  std::int64_t v;
  if (text.empty() || !TryStrToInt(text, v)) return false;
  return !mustExceed || v > minimum;
}

bool IsEmptyOrIntegerText(std::string_view text, bool positive) {
  return text.empty() || IsIntegerText(text, positive, 0);
}

bool IsNumericText(std::string_view text, bool positive) {
  int points = 0, digits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') ++digits;
    else if (c == '.') ++points;
    else if (c != '-' || i != 0) return false;
  }
  if (points > 1 || digits == 0) return false;
  if (!positive) return true;
  double v;
  return TryStrToFloat(text, v, TFormatSettings::Invariant()) && v > 0;
}

std::string StripNumberSymbols(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  for (char c : text)
    if (c != '$' && c != 'p' && c != 'P' && c != '%' && c != ',') r.push_back(c);
  return r;
}

void InsertSortedFloat(std::vector<double>& values, double value) {
  values.insert(std::upper_bound(values.begin(), values.end(), value), value);
}

void AddSortedFloatUnique(std::vector<double>& values, double value) {
  if (std::find(values.begin(), values.end(), value) != values.end()) return;
  InsertSortedFloat(values, value);
}

void SwapChars(char& a, char& b) { std::swap(a, b); }
void SwapIntegers(std::int32_t& a, std::int32_t& b) { std::swap(a, b); }
void SwapDoubles(double& a, double& b) { std::swap(a, b); }
void SwapDateTimes(TDateTime& a, TDateTime& b) { std::swap(a, b); }
void SwapInt64s(std::int64_t& a, std::int64_t& b) { std::swap(a, b); }

// --- Text -------------------------------------------------------------------------

std::string BoolToText(bool value) { return value ? "True" : "False"; }

bool TextToBoolean(std::string_view text) {
  const std::string u = UpperCase(text);
  return u == "TRUE" || u == "T" || u == "1" || u == "-1";
}

std::string AppendComma(std::string_view text) {
  if (Trim(text).empty()) return {};
  if (text.back() == ',') return std::string(text);
  return std::string(text) + ",";
}

std::string TextBefore(std::string_view text, std::string_view sub) {
  const std::size_t p = sub.empty() ? std::string_view::npos : text.find(sub);
  return std::string(p == std::string_view::npos ? text : text.substr(0, p));
}

std::string TextAfterEquals(std::string_view text) {
  const std::size_t p = text.find('=');
  return std::string(p == std::string_view::npos ? text : text.substr(p + 1));
}

std::string ReplaceCharWithText(std::string_view text, char ch, std::string_view replacement) {
  if (replacement.size() == 1 && replacement[0] == ch) return std::string(text);
  std::string r;
  r.reserve(text.size());
  for (char c : text) {
    if (c == ch) r.append(replacement);
    else r.push_back(c);
  }
  return r;
}

void SplitToStrings(std::string_view text, char delimiter, std::vector<std::string>& list) {
  std::size_t start = 0;
  for (std::size_t p; (p = text.find(delimiter, start)) != std::string_view::npos; start = p + 1)
    list.emplace_back(text.substr(start, p - start));
  if (start < text.size()) list.emplace_back(text.substr(start));
}

void SplitToArray(std::string_view text, char delimiter, std::vector<std::string>& parts, int highIndex) {
  const std::size_t n = highIndex < 0 ? 0 : static_cast<std::size_t>(highIndex) + 1;
  parts.assign(std::max(n, parts.size()), std::string());
  std::size_t i = 0, start = 0;
  while (i < n) {
    const std::size_t p = text.find(delimiter, start);
    parts[i++] = std::string(text.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
}

void PadStringList(std::vector<std::string>& list, std::size_t count) {
  if (list.size() < count) list.resize(count);
}

bool MatchesWildcard(std::string_view text, std::string_view pattern) {
  if (!pattern.empty() && pattern.front() == '*') {
    const std::string_view rest = pattern.substr(1);
    return text.size() >= rest.size() && SameText(text.substr(text.size() - rest.size()), rest);
  }
  if (!pattern.empty() && pattern.back() == '*') {
    const std::string_view rest = pattern.substr(0, pattern.size() - 1);
    return text.size() >= rest.size() && SameText(text.substr(0, rest.size()), rest);
  }
  return text.find(pattern) != std::string_view::npos;
}

int LetterToNumber(char letter) {
  const char u = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 32) : letter;
  return static_cast<unsigned char>(u) - 64;
}

}  // namespace mivo
