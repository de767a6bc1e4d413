#pragma once
// Number and date texts in the class library's forms (FormatFloat,
// FormatDateTime, Format). The locale is always passed in; nothing here reads
// or changes a process-wide locale.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTime.h"

namespace mivo {

struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "d/MM/yyyy";
  std::string LongDateFormat = "dddd, d MMMM yyyy";
  std::string ShortTimeFormat = "h:mm AMPM";
  std::string LongTimeFormat = "h:mm:ss AMPM";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::string CurrencyString = "$";
  std::string ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string LongMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
  std::string ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::string LongDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  // Two-digit years within this many years after the current year belong to this century.
  int TwoDigitYearCenturyWindow = 50;
  // Where the currency string goes: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"; negatives 0 "($1)" to 15 "(1 $)".
  int CurrencyFormat = 0;
  int NegCurrFormat = 1;

  // English (Australia), the settings the program's texts were written for.
  static const TFormatSettings& Default();
  // "C"-like settings for machine-readable texts: '.' decimal, no thousands,
  // "yyyy-mm-dd" dates, 24-hour times.
  static const TFormatSettings& Invariant();
};

// printf-style formatting ("%.4d", "%s", "%8.2f") into a std::string.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

std::string IntToStr(std::int64_t value);
// Raises EConvertError "'x' is not a valid integer value".
std::int64_t StrToInt(std::string_view text);
std::int64_t StrToIntDef(std::string_view text, std::int64_t def);
bool TryStrToInt(std::string_view text, std::int64_t& out);

// FloatToStr: shortest general form with up to 15 significant digits.
std::string FloatToStr(double value, const TFormatSettings& fs = TFormatSettings::Default());
// Raises EConvertError "'x' is not a valid floating point value".
double StrToFloat(std::string_view text, const TFormatSettings& fs = TFormatSettings::Default());
double StrToFloatDef(std::string_view text, double def, const TFormatSettings& fs = TFormatSettings::Default());
bool TryStrToFloat(std::string_view text, double& out, const TFormatSettings& fs = TFormatSettings::Default());

// FormatFloat with the class library's picture language: '0', '#', '.', ',',
// "E+"/"E-"/"e+"/"e-", quoted literals, and up to three ';' sections
// (positive; negative; zero).
std::string FormatFloat(std::string_view format, double value, const TFormatSettings& fs = TFormatSettings::Default());
// ffFixed / ffNumber / ffGeneral / ffExponent / ffCurrency of FloatToStrF.
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& fs = TFormatSettings::Default());

// FormatDateTime with the class library's specifiers (c d dd ddd dddd ddddd
// dddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz t tt am/pm a/p ampm / :
// and quoted literals). "m" right after "h"/"hh" means minutes.
std::string FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& fs = TFormatSettings::Default());
std::string DateToStr(TDateTime dt, const TFormatSettings& fs = TFormatSettings::Default());
std::string TimeToStr(TDateTime dt, const TFormatSettings& fs = TFormatSettings::Default());
std::string DateTimeToStr(TDateTime dt, const TFormatSettings& fs = TFormatSettings::Default());
// Parses by ShortDateFormat's order of d, m, y. Raises EConvertError
// "'x' is not a valid date".
TDateTime StrToDate(std::string_view text, const TFormatSettings& fs = TFormatSettings::Default());
bool TryStrToDate(std::string_view text, TDateTime& out, const TFormatSettings& fs = TFormatSettings::Default());
bool TryStrToTime(std::string_view text, TDateTime& out, const TFormatSettings& fs = TFormatSettings::Default());
bool TryStrToDateTime(std::string_view text, TDateTime& out, const TFormatSettings& fs = TFormatSettings::Default());

// Text helpers of the class library.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string UpperCase(std::string_view s);  // ASCII only, as the class library's UpperCase
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
// The lines of a text, each ended by CR LF, LF or CR, as a string list reads
// its Text; a last line without an end counts, the end after it adds none.
std::vector<std::string> SplitLines(std::string_view text);
// The next "Untitled n" among window captions: one more than the highest
// whole number n that follows "Untitled " (captions without one are skipped).
std::string NextUntitledCaption(const std::vector<std::string>& captions);

// Rounds to the nearest integer, halves to the even neighbour, held within
// int (NaN gives 0).
int RoundHalfEven(double Value);

}  // namespace mivo
