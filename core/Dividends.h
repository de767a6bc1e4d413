#pragma once
// The cash dividends of a security with its continuous yield, as the symbols
// database fills them and the option pricers read them.
#include <memory>
#include <vector>

#include "base/DateTime.h"

namespace mivo {

// One cash dividend; its list owns it.
class TDividend {
public:
  // The time of day of the ex-date is cut off.
  TDividend(double Amount, TDateTime ExDate);
  // Years from the start of a pricing window to the ex-date; -1 until a
  // window is set (CopyRange).
  double YearsToExDate = -1;
  double Amount = 0;
  TDateTime ExDate = 0;
};

// Owns its dividends, kept in ex-date order, with the continuous yield that
// prices when the list holds no dividend.
class TDividendList {
public:
  TDividend* GetDividend(int Index) const;  // nullptr out of range
  TDividend* GetItem(int Index) const { return GetDividend(Index); }
  int Count() const { return static_cast<int>(Items_.size()); }
  // Appends, re-sorts by ex-date and answers the dividend's new index.
  int AddDividend(std::unique_ptr<TDividend> Dividend);
  // Frees the dividend and answers the index it had (-1 when not listed).
  int RemoveDividend(TDividend* Dividend);
  // This list becomes the source's yield and its dividends with ex-dates in
  // [WindowStart, WindowEnd], their years counted from WindowStart.
  void CopyRange(const TDividendList& Source, TDateTime WindowStart, TDateTime WindowEnd);
  // Removes the dividends and the yield.
  void Clear();

  double DividendYield = 0;

private:
  std::vector<std::unique_ptr<TDividend>> Items_;
};

}  // namespace mivo
