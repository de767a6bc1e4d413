#pragma once
// The security records tests ask for most.
#include <string>

#include "core/SymbolListUnit.h"

namespace mivo::test {

// A stock of ASX, occurrence 1.
inline TSymbolRec AsxStock(const std::string& Code) {
  TSymbolRec r;
  r.Symbol = Code;
  r.Exchange = "ASX";
  r.Occurrence = 1;
  r.Instrument = "Stock";
  return r;
}

}  // namespace mivo::test
