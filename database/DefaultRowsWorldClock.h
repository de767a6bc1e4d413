#pragma once
// The world clock's daylight-saving rules, countries and cities, as the three
// world clock tables of the main database start with them when they are
// empty. Each row holds its values in the order of its writer's column list.
#include <span>
#include <string_view>

namespace mivo {

// Columns "ID,STARTWDORD,STARTWD,STARTMONTH,ENDWDORD,ENDWD,ENDMONTH".
// Ordinal 5 is the last such weekday of the month, weekday 7 Sunday; weekday
// 0 makes the ordinal a day of the month. Rule 0 (no daylight saving) has no
// row.
struct TWorldClockDaylightSavingDefaultRow {
  int Id;
  int StartWdOrd;
  int StartWd;
  int StartMonth;
  int EndWdOrd;
  int EndWd;
  int EndMonth;
};

// Columns "ID,NAME,IDDS".
struct TWorldClockCountryDefaultRow {
  int Id;
  std::string_view Name;
  int IdDs;
};

// Columns "ID,NAME,IDCOUNTRY,IDDS,GMTOFFSET". GmtOffset is the standard
// offset from GMT in hours.
struct TWorldClockCityDefaultRow {
  int Id;
  std::string_view Name;
  int IdCountry;
  int IdDs;
  double GmtOffset;
};

// Each list is in the order in which its rows are appended.
std::span<const TWorldClockDaylightSavingDefaultRow> DefaultWorldClockDaylightSavingRows();
std::span<const TWorldClockCountryDefaultRow> DefaultWorldClockCountryRows();
std::span<const TWorldClockCityDefaultRow> DefaultWorldClockCityRows();

// Hands these rows to the tables' writers; the writers' registry calls it
// on its first read (database/MivoDefaultRows.h).
void RegisterWorldClockDefaultRows();

}  // namespace mivo
