#pragma once
// The rules of the futures chains window that need no window: which
// contracts the seven flags exclude, the sectors behind the tabs (with
// "Industrials" and "Food Stuffs" merged into "Softs"), the front month of a
// root and the rows a root adds, and the texts of the price columns.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "core/SymbolListUnit.h"

namespace mivo {

struct TFutureChainsFlags {
  bool Spot = true, SpotV = true, Gann = true, Cash = true, Day = true, Night = true, FullSession = true;
};

// The tabs and the sector each one lists ("Full List" lists the others).
inline constexpr int kFutureChainsTabCount = 11;
extern const char* const kFutureChainsTabs[kFutureChainsTabCount];
extern const char* const kFutureChainsSectors[kFutureChainsTabCount];

// A cleared flag excludes the contracts it names (case-sensitive tests on
// the symbol for the continuous contracts, on the description for sessions).
bool FutureContractExcluded(const TFutureChainsFlags& Flags, const TSymbolRecEx& Contract);

// Sector name to root keys, from the futures-root groups.
using TFuturesSectorMap = std::map<std::string, std::vector<std::string>>;
TFuturesSectorMap BuildFuturesSectorMap(const std::vector<std::string>& Groups,
                                        const std::function<std::vector<std::string>(const std::string&)>& RootsOf);
// Sorted by expiry, earliest first, those without an expiry (0) last.
void SortByExpiry(std::vector<TSymbolRecEx>& Contracts);
// The earliest expiry after Now (4294967295 and later never count); -1 when none.
int FrontMonthIndex(const std::vector<TSymbolRecEx>& Contracts, TDateTime Now);

struct TFutureChainRow {
  TSymbolRecEx Contract;
  int Group = 0;  // the front-month row an open-contract row belongs to
};
// The rows of one root: none without a front month or when the flags
// exclude it; else the front month to Front, and every contract no flag
// excludes to Open with the group number Front's count had before.
void AddRootRows(const std::vector<TSymbolRecEx>& Sorted, const TFutureChainsFlags& Flags, TDateTime Now,
                 std::vector<TFutureChainRow>& Front, std::vector<TFutureChainRow>& Open);

// "0.000#" with a "+" before a value above 0.
std::string FutureChainsPriceText(double Value, const TFormatSettings& Fs = TFormatSettings::Default());
// The short month name and the two-digit year; "-" without a date.
std::string FutureChainsMonthText(TDateTime Expiry, const TFormatSettings& Fs = TFormatSettings::Default());
// "@" and the symbol up to its first "-".
std::string FutureOptionRoot(const std::string& Symbol);

}  // namespace mivo
