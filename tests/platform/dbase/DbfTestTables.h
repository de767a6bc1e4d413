#pragma once
// Tables the engine tests share: a symbols-like table with the tag kinds the
// program uses, filled from a list of rows.
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "platform/dbase/DbfTable.h"

namespace mivo::test {

struct TSymbolRow {
  std::string Symbol;
  std::string Exchange;
  int Occurrence = 1;
  int ClassId = 0;
  std::string Instrument = "Stock";
  TDateTime Expiry = 0;
  std::string Desc = {};
};

inline std::vector<platform::TDbfFieldDef> SymbolFields() {
  return {{"SYMBOL_ID", 'C', 50, 0}, {"OCCURRENCE", 'N', 11, 0}, {"CLASS_ID", 'N', 11, 0},
          {"EXCH_CODE", 'C', 50, 0}, {"INSTRUMENT", 'C', 50, 0}, {"EXP_DATE", 'D', 8, 0},
          {"DESC", 'C', 60, 0},      {"STRIKE", 'N', 20, 5}};
}

inline std::vector<platform::TDbfTagDef> SymbolTags() {
  return {{"EXCH_CODE", "EXCH_CODE", "", false, false},
          {"INST_CLASS", "INSTRUMENT+EXCH_CODE+SYMBOL_ID", "", false, false},
          {"SYMBOL_ID", "UPPER(SYMBOL_ID)", "", false, false},
          {"PRIMARYKEY", "EXCH_CODE+SYMBOL_ID+STR(OCCURRENCE)", "", false, false},
          {"CLASS_ID", "CLASS_ID", "", false, false},
          {"EXPIRY", "DTOS(EXP_DATE)+SYMBOL_ID", "", false, false}};
}

inline void AppendSymbol(platform::TDbfTable& t, const TSymbolRow& r) {
  t.Append();
  t.FieldByName("SYMBOL_ID").SetAsString(r.Symbol);
  t.FieldByName("EXCH_CODE").SetAsString(r.Exchange);
  t.FieldByName("OCCURRENCE").SetAsInteger(r.Occurrence);
  t.FieldByName("CLASS_ID").SetAsInteger(r.ClassId);
  t.FieldByName("INSTRUMENT").SetAsString(r.Instrument);
  t.FieldByName("EXP_DATE").SetAsDateTime(r.Expiry);
  t.FieldByName("DESC").SetAsString(r.Desc);
  t.Post();
}

// Symbols of the visible rows from the current position on, in table order.
inline std::vector<std::string> WalkSymbols(platform::TDbfTable& t) {
  std::vector<std::string> out;
  while (!t.Eof()) {
    out.push_back(t.FieldByName("SYMBOL_ID").AsString());
    t.Next();
  }
  return out;
}

inline std::vector<std::string> AllSymbols(platform::TDbfTable& t) {
  t.First();
  return WalkSymbols(t);
}

}  // namespace mivo::test
