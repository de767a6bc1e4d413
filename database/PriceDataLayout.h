#pragma once
// The field layout of an instrument's price records in the default price
// database: how many fields a record has and where each standard field
// (date, open, high, low, close, ...) sits, -1 where absent.
#include <array>
#include <cstdint>
#include <string>

#include "core/SymbolListUnit.h"

namespace mivo {

using TStandardFieldIndexArray = std::array<std::int32_t, 17>;

// The main database's layout of the instrument, then the one of the default
// database's directory that holds the instrument's folder for the exchange.
// Answers that directory's field count; -1 when the instrument is unknown or
// no directory holds it (the instrument's own layout stays in the outputs);
// 0 without a default database.
std::int32_t GetPriceDataLayout(std::int32_t& FieldCount, const std::string& Instrument, const std::string& Exchange,
                                std::uint8_t Flag, TStandardFieldIndexArray& Indexes);
// The same for a record; a record without an instrument kind takes it from the symbols tables.
std::int32_t GetSymbolPriceDataLayout(TSymbolRec& Record, std::int32_t& FieldCount, std::uint8_t Flag,
                                      TStandardFieldIndexArray& Indexes);

}  // namespace mivo
