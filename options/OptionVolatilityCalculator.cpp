#include "options/OptionVolatilityCalculator.h"

#include <cmath>

#include "options/OptionModelUnit.h"
#include "options/OptionProc.h"

namespace mivo {

TPriceItem* TPriceItemList::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Items_[static_cast<std::size_t>(Index)].get();
}

TOVData* TQualifyingOptionList::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Items_[static_cast<std::size_t>(Index)].get();
}

bool TQualifyingOptionList::MatchesAverageType(const TOVData& o, TImpliedAverageType Type) {
  switch (Type) {
    case iaIvagAll: return true;
    case iaCallAll: return o.OptionType == otCall;
    case iaPutAll: return o.OptionType == otPut;
    case iaIvag0to30: return o.Bucket == iaCall0to30 || o.Bucket == iaPut0to30;
    case iaIvag30to60: return o.Bucket == iaCall30to60 || o.Bucket == iaPut30to60;
    case iaIvag60to90: return o.Bucket == iaCall60to90 || o.Bucket == iaPut60to90;
    case iaIvagOver90: return o.Bucket == iaCallOver90 || o.Bucket == iaPutOver90;
    case iaAuto:
    case iaPutOrCallAll:
    case iaPutCallRatio: return false;
    default: return o.Bucket == Type;
  }
}

double TQualifyingOptionList::Average(TImpliedAverageType Type) {
  if (Type == iaAuto || Type == iaPutOrCallAll) return -1;
  double days = 0, closeness = 0;
  for (const auto& o : Items_)
    if (MatchesAverageType(*o, Type)) {
      days += o->Days;
      closeness += o->Closeness;
    }
  if (days <= 0) return -1;
  double daysWeighted = 0, closenessWeighted = 0;
  for (const auto& o : Items_) {
    if (!MatchesAverageType(*o, Type)) continue;
    o->DaysWeight = o->Days / days;
    o->DaysWeighted = o->DaysWeight * o->ImpliedVolatility;
    o->ClosenessWeight = closeness != 0 ? o->Closeness / closeness : 0;
    o->ClosenessWeighted = o->ClosenessWeight * o->ImpliedVolatility;
    daysWeighted += o->DaysWeighted;
    closenessWeighted += o->ClosenessWeighted;
  }
  return (daysWeighted + closenessWeighted) / 2;
}

bool TOptionVolatilityCalculator::CalcImpliedAverages(const TPriceItemList& Items,
                                                      std::array<double, kImpliedAverageTypeCount>& Averages,
                                                      double Band) {
  if (Items.Count() == 0) return false;
  double callVolume = 0, putVolume = 0;
  TQualifyingOptionList qualifying;
  for (int i = 0; i < Items.Count(); ++i) {
    const TPriceItem& q = *Items.GetItem(i);
    if (q.OptionType == otCall) callVolume += q.Volume;
    if (q.OptionType == otPut) putVolume += q.Volume;
    const double under = q.UnderlyingPrice;
    if (!(q.Strike > under * (1 - Band) && q.Strike < under * (1 + Band))) continue;
    if (!(q.Volume > 0) || q.PriceDate + 7 >= q.Expiry) continue;
    auto o = std::make_unique<TOVData>();
    o->OptionType = q.OptionType;
    o->PriceDate = q.PriceDate;
    o->Expiry = q.Expiry;
    o->Price = q.Price;
    o->Strike = q.Strike;
    o->TypeCode = q.TypeCode;
    o->Rate = q.Rate;
    o->UnderlyingPrice = under;
    o->Days = DayNumber(q.Expiry) - DayNumber(q.PriceDate);
    o->Bucket = ImpliedAverageTypeForExpiry(DayNumber(q.Expiry), q.OptionType);
    o->ImpliedVolatility = TOptionProc::ImpliedVolatilityAtYield(0, q.OptionType, q.Price, under, q.Strike, q.Rate,
                                                                 o->Days / 365.0, 0);
    if (o->ImpliedVolatility == -1) continue;
    o->Closeness = under != 0 ? 1 - std::fabs(q.Strike - under) / under : 0;
    qualifying.Add(std::move(o));
  }
  for (int t = 0; t < kImpliedAverageTypeCount; ++t) {
    const auto type = static_cast<TImpliedAverageType>(t);
    if (type == iaPutCallRatio)
      Averages[static_cast<std::size_t>(t)] = putVolume > 0 && callVolume > 0 ? putVolume / callVolume : -1;
    else
      Averages[static_cast<std::size_t>(t)] = qualifying.Average(type);
  }
  return true;
}

}  // namespace mivo
