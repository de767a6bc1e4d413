#pragma once
// The per-symbol fundamental figures of one type as the data editor's rows
// of texts: read from the symbol's file, checked, and written back.
#include <string>
#include <vector>

#include "base/DateTime.h"

namespace mivo {

class TFundamentalDataItem;

struct TFundamentalDataRow {
  std::string Date;    // the date as the program writes dates
  std::string Value;   // "0.000"
  std::string Period;  // "A" annual, "I" interim
  std::string Months;  // 1..12
};

// The stored figures of a type, oldest first.
std::vector<TFundamentalDataRow> LoadFundamentalDataRows(TFundamentalDataItem& Item, int TypeId);
// Why a row cannot be stored, as the editor says it; empty when it can.
// Number is the row's number shown to the user.
std::string FundamentalDataRowError(const TFundamentalDataRow& Row, const std::string& Number);
// Replaces the type's figures by the rows (each of which passes the check).
void SaveFundamentalDataRows(TFundamentalDataItem& Item, int TypeId, const std::vector<TFundamentalDataRow>& Rows);
// The date a new row gets: the first Monday to Friday after the day.
TDateTime NextDataRowDate(TDateTime After);

}  // namespace mivo
