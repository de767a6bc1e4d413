#pragma once
// The option filters dialog without its widgets: what its controls hold,
// how a filter is loaded into them and stored back (expiry dates as the
// bounds the filter tests), the value edits' texts and the name checks.
#include <array>
#include <string>

#include "base/DateTime.h"
#include "options/OptionFilters.h"

namespace mivo {

inline constexpr const char* kNoFilterSet = "No Filter Set";

// Criteria 2 to 6: price, volatility, volume, open interest, strike.
inline constexpr int kFilterValueFirst = 2;
inline constexpr int kFilterValueCount = 5;

struct TFilterControls {
  bool OkEnabled = false;
  bool DeleteEnabled = false;
  // 0 all expiry dates; 1 between, 2 within the next, 3 after the next.
  int ExpiryMode = 0;
  TDateTime Date1 = 0;
  TDateTime Date2 = 0;
  int MonthsNext = 12;
  int MonthsAfter = 12;
  struct TValue {
    bool Active = false;
    int Operator = otEquals;
    std::string Text;
  };
  std::array<TValue, kFilterValueCount> Values;  // criteria 2 to 6
  bool TradedActive = false;
  std::string TradedText;
};

// The text of a criterion's value edit: price "$0.00", volatility
// "0.##%" of the fraction x 100, volume and open interest "0", strike
// "0.##%" of the fraction x 100 with "within" and "$0.00" otherwise,
// traded "0 days".
std::string FilterValueText(int Criterion, int Operator, double Value);
// The strike edit's number re-written for another operator, not rescaled.
std::string RewriteStrikeText(const std::string& Text, int Operator);

TFilterControls LoadFilterControls(const TOptionFilter& Filter, TDateTime Today);
// Raises EConvertError for a value text that is not a number (empty and
// "NAN" count as 0); the criteria stored before it keep their new values.
void StoreFilterControls(const TFilterControls& Controls, TOptionFilter& Filter, TDateTime Today);

// "" when the name may be used, else the message to show. Renaming is the
// filter being renamed; a name it already holds is refused too.
std::string CheckFilterName(const TOptionFilterList& List, const std::string& Name);

// 198's text: the previous name, ";" and the name after a rename, else the name.
std::string AppliedFilterText(const TOptionFilter& Filter);

}  // namespace mivo
