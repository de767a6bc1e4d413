#pragma once
// The rows that the lookup tables of the symbols database start with when
// they are empty: countries, currencies, bond rates, exchanges and
// classifications. Each row holds its values in the order of its writer's
// column list; texts are UTF-8 (the tables hold them in Windows-1252).
#include <span>
#include <string_view>

#include "base/DateTime.h"

namespace mivo {

struct TDefaultDate {
  int Year;
  int Month;
  int Day;
};

TDateTime ToDateTime(const TDefaultDate& date);

// Columns "Id,Code,Desc".
struct TCountryDefaultRow {
  int Id;
  std::string_view Code;
  std::string_view Desc;
};

// Columns "ShortSym,ForexSym,Desc,Char".
struct TCurrencyDefaultRow {
  std::string_view ShortSym;
  std::string_view ForexSym;
  std::string_view Desc;
  std::string_view Char;
};

// Columns "Use,Rate_Type,Country,Periods,Data_Date,Value,IsReal".
struct TBondRatesDefaultRow {
  bool Use;
  std::string_view RateType;
  std::string_view Country;
  std::string_view Periods;
  TDefaultDate DataDate;
  double Value;
  // The term is shown in "Yield Curve" (ISREAL).
  bool IsReal = true;
};

// Columns "ID,Type,IVMargin,ShortCode,Code,MivoCode,Currency,Instrument,
// Data_Pro,Country,Timezone,Name,Use". ClassType rides along with the row but
// has no column in the list, so it is never written.
struct TExchangeDefaultRow {
  int Id;
  int Type;
  int IVMargin;
  std::string_view ShortCode;
  std::string_view Code;
  std::string_view MivoCode;
  std::string_view Currency;
  std::string_view Instrument;
  std::string_view DataPro;
  std::string_view Country;
  std::string_view Timezone;
  std::string_view Name;
  bool Use;
  std::string_view ClassType;
};

// Columns "Class_Id,Order,Class_Type,Class_Code,Field_Desc,Field_Data".
struct TClassificationDefaultRow {
  int ClassId;
  int Order;
  std::string_view ClassType;
  std::string_view ClassCode;
  std::string_view FieldDesc;
  std::string_view FieldData;
};

// Each list is in the order in which its rows are appended.
std::span<const TCountryDefaultRow> DefaultCountryRows();
std::span<const TCurrencyDefaultRow> DefaultCurrencyRows();
std::span<const TBondRatesDefaultRow> DefaultBondRatesRows();
std::span<const TExchangeDefaultRow> DefaultExchangeRows();
std::span<const TClassificationDefaultRow> DefaultClassificationRows();

// Hands these rows to the tables' writers; the writers' registry calls it
// on its first read (database/MivoDefaultRows.h).
void RegisterSymbolsDefaultRows();

}  // namespace mivo
