#pragma once
// A warrant as the data provider delivers it. The contracts the symbols
// database fills from its rows are the options model's
// (database/SymbolsContractRows.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/SymbolListUnit.h"

namespace mivo {

// A warrant as the data provider delivers it: the symbol row's fields and
// the warrant terms.
class TRemoteWarrantData {
public:
  std::string Symbol;
  std::string RootSymbol;  // key of the underlying
  std::string Exchange;
  std::string Instrument = "Warrant";
  std::string Description;
  std::string AbbDesc;
  std::string ShortDesc;
  std::string Class;
  std::string SubClass;
  std::int32_t Occurrence = 0;
  std::int32_t SecurityType = 0;
  double Strike = 0;
  TDateTime Expiry = 0;
  double DividendAmount = 0;
  double FrankedPercent = 0;
  std::string Quotation;
  double Ratio = 0;
  std::string WarrantType;
  double BarrierLevel = 0;
  std::string Issuer;
  TDateTime StartDate = 0;
  std::string ExerciseType;
  std::int64_t ClassOfIssue = 0;
};

}  // namespace mivo
