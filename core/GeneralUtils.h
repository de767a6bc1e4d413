#pragma once
// General utilities for dates, times, numbers and text: free functions
// without state. Their edges are part of the data files they read, so the
// rules below are kept exactly, odd ones included. Where the locale matters
// the settings are passed in.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Currency.h"
#include "base/DateTime.h"
#include "base/Exception.h"
#include "base/Formatting.h"

namespace mivo {

MIVO_DECLARE_EXCEPTION(EDivByZero, Exception);

// --- Reading date and time texts -------------------------------------------
// Digits go through StrToInt (EConvertError on non-digits) and EncodeDate /
// EncodeTime (EConvertError on impossible values) unless noted.

// "ddmmyy", or 8 characters with day 1-2, month 4-5, year 7-8 (any separators).
// Two-digit years below 20 are 20yy, 20 and above 19yy. 0 for another length
// and for any error.
TDateTime DDMMYYToDate(std::string_view text);
// Day 1-2, month 4-5, year 7-10; 0 for an impossible date.
TDateTime DDMMYYYYToDate(std::string_view text);
// "yymmdd", checked by IsValidYYMMDD first (0 when it fails).
TDateTime YYMMDDToDate(std::string_view text);
// "yyyymmdd"; with check, IsValidYYYYMMDD must pass or the result is 0.
TDateTime YYYYMMDDToDate(std::string_view text, bool check);
// "yyyy-mm-dd" (any separators), with time also "hh:nn" at 12-13 and 15-16.
TDateTime YYYYMMDDTextToDateTime(std::string_view text, bool check, bool withTime);
// "0" or "" gives 0; "hhmmss", or 8 characters with hour 1-2, minute 4-5,
// second 7-8; 0 for another length.
TDateTime HHMMSSToTime(std::string_view text);
// "yyyymmdd" then "hhmmss" after the first blank, else after the first "_",
// else at 9-14.
TDateTime YYYYMMDDHHMMSSToDateTime(std::string_view text, bool check);
// "ddmmyy hhmmss" (date part by DDMMYYToDate, the rest by HHMMSSToTime).
TDateTime DDMMYYTimeToDateTime(std::string_view text);
// A date written with the locale's separator, '-' or '.', and with month
// names abbreviated or numbered, in the locale's day-month-year order.
// Raises EConvertError "'x' is not a valid date".
TDateTime TextToDateLenient(std::string_view text, const TFormatSettings& fs = TFormatSettings::Default());
// "" gives 0; otherwise StrToDate under the settings (raises).
TDateTime StrToDateOrZero(std::string_view text, const TFormatSettings& fs = TFormatSettings::Default());

// --- Date checks (never raise) ----------------------------------------------
bool IsValidYYMMDD(std::string_view text);
bool IsValidYYYYMMDD(std::string_view text);
// At least 10 characters (16 with time); hour 0-24 and minute 0-60, both
// bounds included.
bool IsValidYYYYMMDDText(std::string_view text, bool withTime);
// TextToDateLenient succeeds; conversion errors give false, others pass through.
bool IsValidDateText(std::string_view text, const TFormatSettings& fs = TFormatSettings::Default());

// --- Date parts and texts -----------------------------------------------------
int DayOfDate(TDateTime dt);
int MonthOfDate(TDateTime dt);
int YearOfDate(TDateTime dt);
// Weeks run Sunday to Saturday; the partial week holding 1 January is week 0,
// except that a 1 January on a Saturday is week -1.
int WeekOfYearNumber(TDateTime dt);
// English month names for 1-12; other numbers leave `name` as it was.
void MonthName(int month, std::string& name);
void ShortMonthName(int month, std::string& name);
// The date, date-time or time text of the value, or `def` when it is 0.
std::string DateToStrDef(TDateTime dt, std::string_view def = {}, const TFormatSettings& fs = TFormatSettings::Default());
std::string DateTimeToStrDef(TDateTime dt, std::string_view def = {},
                             const TFormatSettings& fs = TFormatSettings::Default());
std::string TimeToStrDef(TDateTime dt, std::string_view def = {}, const TFormatSettings& fs = TFormatSettings::Default());
// The short date format without its year ("d/MM/yyyy" gives "d/MM").
std::string DateFormatWithoutYear(const TFormatSettings& fs = TFormatSettings::Default());
// -1, 0 or 1; also the comparison of any two doubles in sorts.
int CompareDateTime(double a, double b);

// --- Locale and time zone -------------------------------------------------------
// English name of the user's country from the locale; empty when unknown.
std::string GetLocaleCountryName();
// Minutes to add to local time to get universal time, now.
int GetTimeZoneBias();

// --- Numbers --------------------------------------------------------------------
// The price moved up / down onto the tick grid (amounts times 10000); a price
// already on the grid, or a zero tick, gives the price.
Currency RoundUpToTick(Currency price, Currency tick);
Currency RoundDownToTick(Currency price, Currency tick);
// divisor x fraction of (value / divisor); 0 for a zero divisor.
double FloatRemainder(double value, double divisor);
// Large numbers shortened with " K", " M", " B", " T" or " Q"; results of 1-4
// characters padded on the left to 6.
std::string FormatFloatScaled(std::string_view format, double value, const TFormatSettings& fs = TFormatSettings::Default());
std::string FormatFloatNonZero(std::string_view format, double value, const TFormatSettings& fs = TFormatSettings::Default());
std::string IntToStrNonZero(std::int64_t value);
// "2:3" for 4 and 6; raises EDivByZero when either is 0.
std::string FormatRatio(std::int64_t a, std::int64_t b);
// "" and "NAN" give 0; otherwise the ordinary conversion (raises).
std::int64_t StrToIntNaN(std::string_view text);
double StrToFloatNaN(std::string_view text, const TFormatSettings& fs = TFormatSettings::Default());
bool IsIntegerText(std::string_view text, bool mustExceed = false, std::int64_t minimum = 0);
bool IsEmptyOrIntegerText(std::string_view text, bool positive = false);
// A plain decimal number: digits, at most one '.', '-' only first; with
// `positive` also greater than 0.
bool IsNumericText(std::string_view text, bool positive = false);
// Removes "$", "p", "%" and "," (any case).
std::string StripNumberSymbols(std::string_view text);
// Inserts after equal elements, keeping the array ascending.
void InsertSortedFloat(std::vector<double>& values, double value);
void AddSortedFloatUnique(std::vector<double>& values, double value);
void SwapChars(char& a, char& b);
void SwapIntegers(std::int32_t& a, std::int32_t& b);
void SwapDoubles(double& a, double& b);
void SwapDateTimes(TDateTime& a, TDateTime& b);
void SwapInt64s(std::int64_t& a, std::int64_t& b);

// --- Text -----------------------------------------------------------------------
std::string BoolToText(bool value);  // "True" / "False"
// "TRUE", "T", "1" or "-1" in any case.
bool TextToBoolean(std::string_view text);
std::string AppendComma(std::string_view text);
std::string TextBefore(std::string_view text, std::string_view sub);
std::string TextAfterEquals(std::string_view text);
std::string ReplaceCharWithText(std::string_view text, char ch, std::string_view replacement);
// Appends each part (empty ones included) and the rest after the last
// delimiter when it is not empty.
void SplitToStrings(std::string_view text, char delimiter, std::vector<std::string>& list);
// Sets entries 0..highIndex: the parts in order, "" where there are fewer;
// parts beyond highIndex are dropped.
void SplitToArray(std::string_view text, char delimiter, std::vector<std::string>& parts, int highIndex);
void PadStringList(std::vector<std::string>& list, std::size_t count);
// "*x": ends with x, "x*": starts with x (both ignoring case); otherwise the
// text contains the pattern (case counts).
bool MatchesWildcard(std::string_view text, std::string_view pattern);
// 'A' or 'a' gives 1.
int LetterToNumber(char letter);

}  // namespace mivo
