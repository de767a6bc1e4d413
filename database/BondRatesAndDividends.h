#pragma once
// The dividends of a symbol with its dividend yield, and the interest-rate
// curves by country, as the symbols database reads and writes them and the
// option pricing and the rate windows use them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "options/OptionProc.h"

namespace mivo {

struct TBondRatePoint {
  std::string Period;  // the period code, as "3M" or "10"
  double Value = 0;
  bool IsReal = false;
};

// One curve of one country.
class TBondRate {
public:
  std::string RateType;
  bool InUse = false;
  std::int32_t DataDay = 0;  // whole day
  std::vector<TBondRatePoint> Points;
};

// The curves of one country.
class TBondRateList {
public:
  TBondRateList(std::string CountryDescription, std::string CountryCode)
      : CountryDescription(std::move(CountryDescription)), CountryCode(std::move(CountryCode)) {}
  TBondRate* GetCurve(int Index) const;  // nullptr out of range
  int Count() const { return static_cast<int>(Curves_.size()); }
  // The curve of that rate type (letter case ignored); nullptr when none.
  TBondRate* FindCurve(const std::string& RateType) const;
  TBondRate* AddCurve(const std::string& RateType);

  std::string CountryDescription;
  std::string CountryCode;

private:
  std::vector<std::unique_ptr<TBondRate>> Curves_;
};

class TBondRateListList {
public:
  TBondRateList* GetCurveList(int Index) const;  // nullptr out of range
  int Count() const { return static_cast<int>(Lists_.size()); }
  void Clear() { Lists_.clear(); }
  // Finds the country's curves by description (letter case ignored; countries
  // without a description are told apart by their code), creating them with
  // an empty "User Defined" curve when missing; finds or creates the curve of
  // the rate type, sets its day and in-use flag and adds the point when a
  // period is given.
  void AddRate(const std::string& RateType, const std::string& CountryDescription, const std::string& CountryCode,
               const std::string& Period, bool InUse, double Value, std::int32_t Day, bool IsReal);

private:
  std::vector<std::unique_ptr<TBondRateList>> Lists_;
};

}  // namespace mivo
