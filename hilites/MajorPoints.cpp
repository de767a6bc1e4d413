#include "hilites/MajorPoints.h"

#include <algorithm>

namespace mivo {

std::vector<THighLow> HighLowBars(TSeriesData& Data) {
  std::vector<THighLow> bars;
  const int hi = Data.IndexOfField("High"), lo = Data.IndexOfField("Low");
  if (hi < 0 || lo < 0) return bars;
  Data.WalkRecords([&](TDateTime date, const double* v, int n) {
    bars.emplace_back(static_cast<double>(DayNumber(date)), hi < n ? v[hi] : 0, lo < n ? v[lo] : 0);
  });
  return bars;
}

// --- compressor --------------------------------------------------------------------------

void TCompressor::SetCompression(TDataCompression Compression) {
  switch (Compression) {
    case dcWeekly: Period_ = 7; break;
    case dcMonthly: Period_ = 31; break;
    case dcQuarterly: Period_ = 91; break;
    default: Period_ = 1; break;
  }
}

void TCompressor::TRolling::Measure() {
  High = Low = 0;
  for (std::size_t i = 0; i < Bars.size(); ++i) {
    if (i == 0 || Bars[i].High > High) High = Bars[i].High;
    if (i == 0 || Bars[i].Low < Low) Low = Bars[i].Low;
  }
}

void TCompressor::TRolling::Push(const THighLow& Bar, int Capacity) {
  Bars.push_back(Bar);
  if (static_cast<int>(Bars.size()) > Capacity)
    Bars.erase(Bars.begin(), Bars.begin() + (static_cast<std::ptrdiff_t>(Bars.size()) - std::max(Capacity, 0)));
  Measure();
}

void TCompressor::Add(const THighLow& Bar) {
  if (!HasPoint3) {
    if (!Previous_.Bars.empty() && Bar.Date - Previous_.Bars.front().Date >= Period_) Previous_.Bars.erase(Previous_.Bars.begin());
    Previous_.Push(Bar, Capacity());
    return;
  }
  if (!Current_.Bars.empty() && Bar.Date - Current_.Bars.front().Date >= Period_) {
    Previous_ = Current_;
    Current_.Clear();
  }
  Current_.Push(Bar, Capacity());
}

bool TCompressor::IsDownSwing() const {
  if (!HasPoint3 || Previous_.Bars.empty() || Current_.Bars.empty()) return false;
  return Current_.High <= Previous_.High && Current_.Low < Previous_.Low;
}

bool TCompressor::IsUpSwing() const {
  if (!HasPoint3 || Previous_.Bars.empty() || Current_.Bars.empty()) return false;
  return Current_.High > Previous_.High && Current_.Low >= Previous_.Low;
}

void TCompressor::Reset() {
  HasPoint3 = false;
  Previous_.Clear();
  Current_.Clear();
}

// --- major points --------------------------------------------------------------------------

void TMajorPointsList::Add(const TMajorPoint& Point) {
  auto at = std::upper_bound(Items_.begin(), Items_.end(), Point, [](const TMajorPoint& a, const TMajorPoint& b) {
    return a.ConfirmedDate != b.ConfirmedDate ? a.ConfirmedDate < b.ConfirmedDate : a.Date < b.Date;
  });
  Items_.insert(at, Point);
  const auto e = std::lower_bound(Earliest_.begin(), Earliest_.end(), Point, [](const TEarliest& a, const TMajorPoint& b) {
    return a.Date != b.Date ? a.Date < b.Date : a.IsHigh < b.IsHigh;
  });
  if (e != Earliest_.end() && e->Date == Point.Date && e->IsHigh == Point.IsHigh) {
    // The first one known stands first in the list, whatever comes later.
    if (Point.ConfirmedDate < e->ConfirmedDate) e->ConfirmedDate = Point.ConfirmedDate;
  } else {
    Earliest_.insert(e, {Point.Date, Point.IsHigh, Point.ConfirmedDate});
  }
}

bool TMajorPointsList::ContainsAsOf(double Date, double AsOf, bool IsHigh) const {
  // The list in force on AsOf is the run of points known by then.
  const auto e = std::lower_bound(Earliest_.begin(), Earliest_.end(), std::make_pair(Date, IsHigh),
                                  [](const TEarliest& a, const std::pair<double, bool>& b) {
                                    return a.Date != b.first ? a.Date < b.first : a.IsHigh < b.second;
                                  });
  return e != Earliest_.end() && e->Date == Date && e->IsHigh == IsHigh && !(e->ConfirmedDate > AsOf);
}

TMajorPointHiLite6040::TMajorPointHiLite6040() { InitialiseHiLite(); }

void TMajorPointHiLite6040::InitialiseHiLite() {
  THiLite::InitialiseHiLite();
  AddValueParameter("BarsToLeft", 60);
  AddValueParameter("BarsToRight", 60);
  AddValueParameter("DataPoints", 0);
  AllowedCompressions = {dcDaily, dcWeekly, dcMonthly, dcQuarterly, dcYearly};
}

int TMajorPointHiLite6040::IntParameter(const char* Name) const {
  for (const THiLiteParameter& p : ValueParameters())
    if (p.Name == Name) return static_cast<int>(p.Value);
  return 0;
}

void TMajorPointHiLite6040::SetIntParameter(const char* Name, int Value) {
  if (THiLiteParameter* p = FindParameter(Name)) p->Value = Value;
}

int TMajorPointHiLite6040::BarsToLeft() const { return IntParameter("BarsToLeft"); }
int TMajorPointHiLite6040::BarsToRight() const { return IntParameter("BarsToRight"); }
int TMajorPointHiLite6040::DataPoints() const { return IntParameter("DataPoints"); }
void TMajorPointHiLite6040::SetBarsToLeft(int Value) { SetIntParameter("BarsToLeft", Value); }
void TMajorPointHiLite6040::SetBarsToRight(int Value) { SetIntParameter("BarsToRight", Value); }
void TMajorPointHiLite6040::SetDataPoints(int Value) { SetIntParameter("DataPoints", Value); }

void TMajorPointHiLite6040::SetSeriesData(TSeriesData* Data) {
  THiLite::SetSeriesData(Data);
  Recalculate();
}

void TMajorPointHiLite6040::Recalculate() {
  MajorPoints_.Clear();
  TSeriesData* data = GetSeriesData();
  if (!data || data->RecordCount() == 0) return;
  const std::vector<THighLow> bars = HighLowBars(*data);
  const int left = std::max(0, BarsToLeft()), right = std::max(0, BarsToRight());
  const int count = static_cast<int>(bars.size());
  const int first = DataPoints() > 0 ? std::max(0, count - DataPoints()) : 0;
  for (int i = first; i + right < count; ++i) {
    bool high = true, low = true;
    for (int k = std::max(first, i - left); k < i && (high || low); ++k) {
      high = high && bars[i].High > bars[k].High;
      low = low && bars[i].Low < bars[k].Low;
    }
    for (int k = i + 1; k <= i + right && (high || low); ++k) {
      high = high && bars[i].High >= bars[k].High;
      low = low && bars[i].Low <= bars[k].Low;
    }
    const double confirmed = bars[i + right].Date;
    if (high) MajorPoints_.Add({bars[i].Date, bars[i].High, true, confirmed});
    if (low) MajorPoints_.Add({bars[i].Date, bars[i].Low, false, confirmed});
  }
}

}  // namespace mivo
