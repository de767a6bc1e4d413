#pragma once
// A field of an open dBASE table (platform/dbase/DbfTable.h): the value of one
// column of the current row, read and written as text, number, date or
// logical value.
#include <cstdint>
#include <string>

#include "base/DateTime.h"

namespace mivo::platform {

class TDbfTable;

// A field of an open table, read from the current row (or from the pending
// row while editing) and written into the pending row. Cheap to copy; valid
// while its table stays open.
class TDbfField {
public:
  const std::string& Name() const;
  char Type() const;
  int Width() const;
  int Decimals() const;

  // Text of the value: C and M without trailing blanks; N and F as stored,
  // trimmed; D as CCYYMMDD ("" when blank); L as "T" or "F" ("" when blank);
  // I as a decimal number. SetAsString accepts the same forms (and for D also
  // "MM/DD/CCYY" and "MM/DD/YY" with two-digit years 15-99 as 1915-1999 and
  // 00-14 as 2000-2014), so AsString and SetAsString copy any field losslessly.
  std::string AsString() const;
  // Numbers rounded to the nearest integer; blank, unreadable and
  // non-numeric values give 0 (L gives 1 for true).
  int AsInteger() const;
  std::int64_t AsLargeInt() const;
  double AsFloat() const;
  // 0 for a blank or unreadable date.
  TDateTime AsDateTime() const;
  bool AsBoolean() const;
  // True when the stored value is all blanks (no value).
  bool IsBlank() const;

  // Writers need the table in dbsEdit or dbsInsert. A value that does not fit
  // (a number too wide for N(w,d), a date outside years 1-9999, text that is
  // not a number for N) raises EDbfError and leaves the field unchanged.
  // Text longer than a C field, or with characters that have no Windows-1252
  // form, follows the table's text-loss setting (SetTextLoss): refused with
  // EDbfError, or cut to the width (and those characters stored as "?") and
  // reported.
  void SetAsString(const std::string& value);
  void SetAsInteger(std::int64_t value);
  void SetAsFloat(double value);
  void SetAsDateTime(TDateTime value);  // 0 stores a blank date
  void SetAsBoolean(bool value);
  void Clear();  // blanks

private:
  friend class TDbfTable;
  TDbfField(TDbfTable* table, int index) : table_(table), index_(index) {}
  TDbfTable* table_;
  int index_;
};

}  // namespace mivo::platform
