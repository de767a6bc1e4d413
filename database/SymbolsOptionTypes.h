#pragma once
// The option and warrant contracts the symbols database fills from its rows,
// and a warrant as the data provider delivers it. Contracts, warrants and
// their lists are the options model's.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/OptionModelSettings.h"
#include "core/SymbolListUnit.h"
#include "options/OptionChain.h"
#include "options/UnderlyingAssets.h"
#include "options/Warrants.h"

namespace mivo {

// The contract kinds the chain is filled with (options/UnderlyingAssets.h):
// TStockOption for stock underlyings, TFutureOption for futures and indices.
// The warrant kinds, classes and list are the options model's
// (options/Warrants.h).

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
