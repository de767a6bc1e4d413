#pragma once
// Interest-rate curves by country: each curve a short table of terms with
// their rates in percent, interpolated linearly in days, flat beyond both
// ends. Filled by the symbols store and the rates download.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mivo {

struct TDayValue {
  std::int32_t Days = 0;
  double Value = 0;  // percent: 5.25 is 5.25 %
  std::string Name;  // term name such as "M3"
  bool IsReal = false;
};

// Days of a term name: "M" count x 30, "Y" x 365, "Z" x 3650, "D" (count +
// 10) x 365, another letter 0. Only the second character is the count.
std::int32_t TermDays(const std::string& Term);

// One curve of a country.
class TBondRate {
public:
  // Name, DataDate, InUse and the terms; the cache stays.
  void Clear();
  void ClearCache() { Cache.clear(); }
  // Updates the named term (case ignored) or appends it, then keeps the
  // terms in order of their days (equal days keep their order).
  void SetTermRate(const std::string& Term, bool IsReal, double Rate);
  void SetTermFlag(const std::string& Term, bool IsReal);
  int IndexOfTerm(const std::string& Term) const;  // case ignored; -1
  // Exact name; false when none.
  bool FindTerm(const std::string& Term, TDayValue& Out) const;
  int TermCount() const { return static_cast<int>(Terms.size()); }
  // A fraction: 0.042 for 4.2 %. Interpolated rates are kept in the cache
  // until ClearCache.
  double RateForDays(std::int32_t Days);
  double RateForTerm(const std::string& Term) { return RateForDays(TermDays(Term)); }

  std::string Name;
  bool InUse = false;
  std::int32_t DataDate = 0;  // whole day
  std::vector<TDayValue> Terms;  // by Days ascending
  std::vector<TDayValue> Cache;
};

// The curves of one country.
class TBondRateList {
public:
  TBondRateList(std::string CountryName, std::string CountryCode)
      : CountryName(std::move(CountryName)), CountryCode(std::move(CountryCode)) {}
  TBondRate* GetCurve(int Index) const;  // nullptr out of range
  int Count() const { return static_cast<int>(Curves_.size()); }
  int IndexOfCurve(const std::string& Name) const;  // case ignored; -1
  TBondRate* FindCurve(const std::string& Name) const { return GetCurve(IndexOfCurve(Name)); }
  TBondRate* AddCurve(const std::string& Name);
  TBondRate* GetUsedCurve() const;  // the first in use; nullptr
  void SetUsedCurve(int Index);
  // Finds or appends the named curve, sets its flag, date and name and,
  // when a term is given, that term's rate.
  void SetRate(bool InUse, const std::string& Name, bool IsReal, std::int32_t DataDate, double Rate,
               const std::string& Term = {});

  std::string CountryName;
  std::string CountryCode;

private:
  std::vector<std::unique_ptr<TBondRate>> Curves_;
};

class TBondRateListList {
public:
  TBondRateList* GetCurveList(int Index) const;  // nullptr out of range
  int Count() const { return static_cast<int>(Lists_.size()); }
  void Clear() { Lists_.clear(); }
  // By country name, case ignored. Countries without a name are told apart
  // by their code, so that two unnamed countries never share curves.
  int IndexOfList(const std::string& CountryName, const std::string& CountryCode = {}) const;
  TBondRate* GetUsedCurve(const std::string& CountryName) const;
  // A new country comes with an empty "User Defined" curve (not in use).
  void SetRate(const std::string& CurveName, const std::string& CountryName, bool IsReal, std::int32_t DataDate,
               double Rate, bool InUse, const std::string& Term, const std::string& CountryCode);
  // A received curve: a new name becomes the country's curve in use, a known
  // one keeps the current choice; its terms are set and the cache cleared.
  void MergeCurve(const std::string& CountryCode, const std::string& CountryName, const TBondRate& Received);
  // The IsReal flags of the received terms, on the curve of the same name.
  void SetTermFlags(const std::string& CountryName, const TBondRate& Received, const std::string& CountryCode = {});

private:
  TBondRateList* FindOrAddCountry(const std::string& CountryName, const std::string& CountryCode);
  std::vector<std::unique_ptr<TBondRateList>> Lists_;
};

}  // namespace mivo
