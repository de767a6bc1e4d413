#include "core/Dividends.h"

#include <algorithm>

namespace mivo {

TDividend::TDividend(double Amount, TDateTime ExDate) : Amount(Amount), ExDate(DayNumber(ExDate)) {}

TDividend* TDividendList::GetDividend(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Items_[static_cast<std::size_t>(Index)].get();
}

int TDividendList::AddDividend(std::unique_ptr<TDividend> Dividend) {
  TDividend* added = Dividend.get();
  Items_.push_back(std::move(Dividend));
  std::stable_sort(Items_.begin(), Items_.end(), [](const auto& a, const auto& b) {
    return DayNumber(a->ExDate) < DayNumber(b->ExDate);
  });
  for (int i = 0; i < Count(); ++i)
    if (Items_[static_cast<std::size_t>(i)].get() == added) return i;
  return -1;
}

int TDividendList::RemoveDividend(TDividend* Dividend) {
  for (int i = 0; i < Count(); ++i) {
    if (Items_[static_cast<std::size_t>(i)].get() == Dividend) {
      Items_.erase(Items_.begin() + i);
      return i;
    }
  }
  return -1;
}

void TDividendList::CopyRange(const TDividendList& Source, TDateTime WindowStart, TDateTime WindowEnd) {
  if (&Source == this) return;
  Clear();
  DividendYield = Source.DividendYield;
  for (const auto& d : Source.Items_) {
    if (d->ExDate < WindowStart || d->ExDate > WindowEnd) continue;
    auto copy = std::make_unique<TDividend>(d->Amount, d->ExDate);
    copy->YearsToExDate = (d->ExDate - WindowStart) / 365.25;
    AddDividend(std::move(copy));
  }
}

void TDividendList::Clear() {
  Items_.clear();
  DividendYield = 0;
}

}  // namespace mivo
