#pragma once
// Types the program shares with the data-provider plug-ins.
#include <cstdint>

namespace mivo {

// The kind of data update for missing or old data: none, ask first, or at once.
enum TDataUpdateType : std::uint8_t { duNone, duAsk, duAuto };

inline constexpr const char* DataUpdateTypeValueNames[] = {"duNone", "duAsk", "duAuto"};

}  // namespace mivo
