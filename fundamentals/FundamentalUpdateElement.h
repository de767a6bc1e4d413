#pragma once
// One provider reply waiting in the fundamentals update queue, and the
// writing of it into the fundamentals database.
#include <cstdint>
#include <string>

#include "core/MivoRemoteDataClasses.h"
#include "core/SymbolListUnit.h"
#include "fundamentals/FundamentalDatabase.h"

namespace mivo {

struct TSQLiteThreadElement {
  std::int32_t CallType = -1;
  std::int32_t DayDate = -1;
  TSymbolRec Symbol;
  std::string Script;
  TFundamentalDataArray Records;
  std::uint8_t Kind = 0;  // 0 a script, 1 street events
  TStreetEventDataRec StreetEvents;
};

// Runs a script reply, or stores a street-event reply as the records of its
// tables. False when the write failed; the failure is logged.
bool WriteUpdateElement(TSQLiteThreadElement& Element);

}  // namespace mivo
