#include "core/BondRates.h"

#include "base/Formatting.h"

namespace mivo {

std::int32_t TermDays(const std::string& Term) {
  if (Term.size() < 2) return 0;
  const int count = Term[1] - '0';
  switch (Term[0]) {
    case 'M': case 'm': return count * 30;
    case 'Y': case 'y': return count * 365;
    case 'Z': case 'z': return count * 3650;
    case 'D': case 'd': return (count + 10) * 365;
    default: return 0;
  }
}

void TBondRate::Clear() {
  Name.clear();
  DataDate = 0;
  InUse = false;
  Terms.clear();
}

int TBondRate::IndexOfTerm(const std::string& Term) const {
  for (std::size_t i = 0; i < Terms.size(); ++i)
    if (SameText(Terms[i].Name, Term)) return static_cast<int>(i);
  return -1;
}

void TBondRate::SetTermRate(const std::string& Term, bool IsReal, double Rate) {
  const int i = IndexOfTerm(Term);
  if (i >= 0) {
    Terms[static_cast<std::size_t>(i)].IsReal = IsReal;
    Terms[static_cast<std::size_t>(i)].Value = Rate;
  } else {
    Terms.push_back({TermDays(Term), Rate, Term, IsReal});
  }
  // Bubble sort: only a later term with fewer days moves up, so equal days keep their order.
  for (std::size_t pass = 0; pass + 1 < Terms.size(); ++pass)
    for (std::size_t j = 0; j + 1 < Terms.size() - pass; ++j)
      if (Terms[j + 1].Days < Terms[j].Days) std::swap(Terms[j], Terms[j + 1]);
}

void TBondRate::SetTermFlag(const std::string& Term, bool IsReal) {
  const int i = IndexOfTerm(Term);
  if (i >= 0) Terms[static_cast<std::size_t>(i)].IsReal = IsReal;
}

bool TBondRate::FindTerm(const std::string& Term, TDayValue& Out) const {
  for (const auto& t : Terms)
    if (t.Name == Term) {
      Out = t;
      return true;
    }
  return false;
}

double TBondRate::RateForDays(std::int32_t Days) {
  if (Terms.empty()) return 0;
  if (Days <= Terms.front().Days) return Terms.front().Value / 100;
  if (Days >= Terms.back().Days) return Terms.back().Value / 100;
  for (const auto& t : Terms)
    if (t.Days == Days) return t.Value / 100;
  for (const auto& c : Cache)
    if (c.Days == Days) return c.Value / 100;
  const TDayValue* below = nullptr;
  const TDayValue* above = nullptr;
  for (const auto& t : Terms) {
    if (t.Days < Days && (!below || t.Days > below->Days)) below = &t;
    if (t.Days > Days && (!above || t.Days < above->Days)) above = &t;
  }
  // Both exist: Days lies strictly between the first and the last term.
  const double v = below->Value + (above->Value - below->Value) * (Days - below->Days) / (above->Days - below->Days);
  TDayValue cached;
  cached.Days = Days;
  cached.Value = v;
  Cache.push_back(cached);
  return v / 100;
}

TBondRate* TBondRateList::GetCurve(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Curves_[static_cast<std::size_t>(Index)].get();
}

int TBondRateList::IndexOfCurve(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Curves_[static_cast<std::size_t>(i)]->Name, Name)) return i;
  return -1;
}

TBondRate* TBondRateList::AddCurve(const std::string& Name) {
  Curves_.push_back(std::make_unique<TBondRate>());
  Curves_.back()->Name = Name;
  return Curves_.back().get();
}

TBondRate* TBondRateList::GetUsedCurve() const {
  for (const auto& c : Curves_)
    if (c->InUse) return c.get();
  return nullptr;
}

void TBondRateList::SetUsedCurve(int Index) {
  for (int i = 0; i < Count(); ++i) Curves_[static_cast<std::size_t>(i)]->InUse = (i == Index);
}

void TBondRateList::SetRate(bool InUse, const std::string& Name, bool IsReal, std::int32_t DataDate, double Rate,
                            const std::string& Term) {
  TBondRate* curve = FindCurve(Name);
  if (!curve) curve = AddCurve(Name);
  curve->InUse = InUse;
  curve->DataDate = DataDate;
  curve->Name = Name;
  if (!Term.empty()) curve->SetTermRate(Term, IsReal, Rate);
}

TBondRateList* TBondRateListList::GetCurveList(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Lists_[static_cast<std::size_t>(Index)].get();
}

int TBondRateListList::IndexOfList(const std::string& CountryName, const std::string& CountryCode) const {
  for (int i = 0; i < Count(); ++i) {
    const TBondRateList& l = *Lists_[static_cast<std::size_t>(i)];
    if (!SameText(l.CountryName, CountryName)) continue;
    if (CountryName.empty() && !SameText(l.CountryCode, CountryCode)) continue;
    return i;
  }
  return -1;
}

TBondRate* TBondRateListList::GetUsedCurve(const std::string& CountryName) const {
  const TBondRateList* l = GetCurveList(IndexOfList(CountryName));
  return l ? l->GetUsedCurve() : nullptr;
}

TBondRateList* TBondRateListList::FindOrAddCountry(const std::string& CountryName, const std::string& CountryCode) {
  if (TBondRateList* l = GetCurveList(IndexOfList(CountryName, CountryCode))) return l;
  Lists_.push_back(std::make_unique<TBondRateList>(CountryName, CountryCode));
  Lists_.back()->AddCurve("User Defined");
  return Lists_.back().get();
}

void TBondRateListList::SetRate(const std::string& CurveName, const std::string& CountryName, bool IsReal,
                                std::int32_t DataDate, double Rate, bool InUse, const std::string& Term,
                                const std::string& CountryCode) {
  FindOrAddCountry(CountryName, CountryCode)->SetRate(InUse, CurveName, IsReal, DataDate, Rate, Term);
}

void TBondRateListList::MergeCurve(const std::string& CountryCode, const std::string& CountryName,
                                   const TBondRate& Received) {
  TBondRateList* country = FindOrAddCountry(CountryName, CountryCode);
  int index = country->IndexOfCurve(Received.Name);
  if (index < 0) {
    country->AddCurve(Received.Name);
    index = country->Count() - 1;
    country->SetUsedCurve(index);
  }
  TBondRate* curve = country->GetCurve(index);
  curve->DataDate = Received.DataDate;
  for (const auto& t : Received.Terms) curve->SetTermRate(t.Name, t.IsReal, t.Value);
  curve->ClearCache();
}

void TBondRateListList::SetTermFlags(const std::string& CountryName, const TBondRate& Received,
                                     const std::string& CountryCode) {
  TBondRateList* country = GetCurveList(IndexOfList(CountryName, CountryCode));
  TBondRate* curve = country ? country->FindCurve(Received.Name) : nullptr;
  if (!curve) return;
  for (const auto& t : Received.Terms) curve->SetTermFlag(t.Name, t.IsReal);
}

}  // namespace mivo
