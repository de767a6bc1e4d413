#include "database/BondRatesAndDividends.h"

#include "base/Formatting.h"

namespace mivo {

TBondRate* TBondRateList::GetCurve(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Curves_[static_cast<std::size_t>(Index)].get();
}

TBondRate* TBondRateList::FindCurve(const std::string& RateType) const {
  for (const auto& c : Curves_)
    if (SameText(c->RateType, RateType)) return c.get();
  return nullptr;
}

TBondRate* TBondRateList::AddCurve(const std::string& RateType) {
  Curves_.push_back(std::make_unique<TBondRate>());
  Curves_.back()->RateType = RateType;
  return Curves_.back().get();
}

TBondRateList* TBondRateListList::GetCurveList(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Lists_[static_cast<std::size_t>(Index)].get();
}

void TBondRateListList::AddRate(const std::string& RateType, const std::string& CountryDescription,
                                const std::string& CountryCode, const std::string& Period, bool InUse, double Value,
                                std::int32_t Day, bool IsReal) {
  TBondRateList* country = nullptr;
  for (const auto& l : Lists_) {
    if (!SameText(l->CountryDescription, CountryDescription)) continue;
    // Unlisted countries all have an empty description; their codes keep them apart.
    if (CountryDescription.empty() && !SameText(l->CountryCode, CountryCode)) continue;
    country = l.get();
    break;
  }
  if (!country) {
    Lists_.push_back(std::make_unique<TBondRateList>(CountryDescription, CountryCode));
    country = Lists_.back().get();
    country->AddCurve("User Defined");
  }
  TBondRate* curve = country->FindCurve(RateType);
  if (!curve) curve = country->AddCurve(RateType);
  curve->DataDay = Day;
  curve->InUse = InUse;
  if (!Period.empty()) curve->Points.push_back({Period, Value, IsReal});
}

}  // namespace mivo
