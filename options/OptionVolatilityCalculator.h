#pragma once
// The eighteen implied-volatility averages of one underlying's option quotes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/OptionModelSettings.h"

namespace mivo {

// One option quote.
struct TPriceItem {
  std::string Symbol;
  TDateTime PriceDate = 0;
  TDateTime Expiry = 0;
  double Price = 0;  // the last trade
  double Strike = 0;
  std::int32_t TypeCode = -1;
  double Volume = 0;
  double Rate = 0;  // to expiry, a fraction
  TOptionType OptionType = otNone;
  double UnderlyingPrice = 0;
};

class TPriceItemList {
public:
  void Add(std::unique_ptr<TPriceItem> Item) { Items_.push_back(std::move(Item)); }
  TPriceItem* GetItem(int Index) const;  // nullptr out of range
  int Count() const { return static_cast<int>(Items_.size()); }

private:
  std::vector<std::unique_ptr<TPriceItem>> Items_;
};

// One qualifying option, with the working values of the last average.
struct TOVData {
  TOptionType OptionType = otNone;
  TDateTime PriceDate = 0;
  TDateTime Expiry = 0;
  double Price = 0;
  double Strike = 0;
  std::int32_t TypeCode = -1;
  double Rate = 0;
  double UnderlyingPrice = 0;
  std::int32_t Days = 0;
  TImpliedAverageType Bucket = iaAuto;
  double ImpliedVolatility = -1;
  double Closeness = 0;
  double DaysWeight = 0, DaysWeighted = 0, ClosenessWeight = 0, ClosenessWeighted = 0;
};

class TQualifyingOptionList {
public:
  void Add(std::unique_ptr<TOVData> Item) { Items_.push_back(std::move(Item)); }
  TOVData* GetItem(int Index) const;  // nullptr out of range
  int Count() const { return static_cast<int>(Items_.size()); }
  // The mean of the days-weighted and the closeness-weighted average of the
  // matching options, or -1.
  double Average(TImpliedAverageType Type);
  static bool MatchesAverageType(const TOVData& Option, TImpliedAverageType Type);

private:
  std::vector<std::unique_ptr<TOVData>> Items_;
};

class TOptionVolatilityCalculator {
public:
  // False, leaving Averages untouched, for an empty list. Averages that
  // cannot be computed are -1.
  static bool CalcImpliedAverages(const TPriceItemList& Items, std::array<double, kImpliedAverageTypeCount>& Averages,
                                  double Band);
};

}  // namespace mivo
