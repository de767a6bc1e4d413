#pragma once
// The small option chain the sample database carries for its first stock,
// so that the option windows have contracts to show and price without the
// online service. Every figure is generated (and the contracts say so in
// their descriptions); none is market data.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "core/VKTDataClasses.h"

namespace mivo {

inline constexpr const char* kSampleOptionNote = "generated, not market data";

struct TSampleOptionBar {
  std::int32_t Day = 0;
  double Open = 0, High = 0, Low = 0, Close = 0, Bid = 0, Ask = 0;
  std::int64_t Volume = 0;
  std::int32_t OpenInterest = 0;
};

struct TSampleOption {
  std::string Symbol;  // "MSFT270115C00027500": root, expiry, C or P, strike in thousandths
  bool Call = true;
  double Strike = 0;
  std::int32_t Expiry = 0;  // a day number
  std::string Description;
  std::vector<TSampleOptionBar> Bars;  // the last weekdays' quotes, oldest first
};

// The contracts on one underlying: calls and puts at nine strikes around the
// last close and three monthly expiries (the third Fridays, the first at
// least two weeks after Today), each quoted on the underlying's last Days
// bars at a smiled Black-Scholes value. Closes are the underlying's daily
// closes, oldest first, ending on the day before Today or earlier.
std::vector<TSampleOption> SampleOptionChain(const std::string& Root,
                                             const std::vector<std::pair<std::int32_t, double>>& Closes,
                                             TDateTime Today);

// Lists the chain of the sample set's first stock in the symbols store and
// writes its quotes into the price database at Location.
void WriteSampleOptionChain(TVKTDataFormat& Format, const std::string& Location, TDateTime Today);

}  // namespace mivo
