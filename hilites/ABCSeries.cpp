#include "hilites/ABCSeries.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/Formatting.h"
#include "base/MainThreadDispatcher.h"
#include "chart/SwingFunctions.h"
#include "database/SymbolsDatabaseUnit.h"

namespace mivo {

namespace {

TABCPointChoice& PointChoice() {
  static TABCPointChoice choice;
  return choice;
}

struct TSwingEnd {
  TDateTime Date;
  double Price;
  bool High;
};

// The bar's high and low by whole day.
struct TBarExtremes {
  double High = 0, Low = 0;
};

std::string Pair(const char* Name, const std::string& Value) { return "\"" + std::string(Name) + "=" + Value + "\""; }

}  // namespace

void SetABCPointChoice(TABCPointChoice Choice) { PointChoice() = std::move(Choice); }

TABCSeries::TABCSeries() {
  InitialiseHiLite();
  DisplayData_ = std::make_unique<TSeriesData>();
  DisplayData_->AddFieldNames({"Price", "Kind", "SecondValue"});
}

TABCSeries::~TABCSeries() {
  if (DisplayData_) DisplayData_->Clear();
}

void TABCSeries::ApplySettings(const TABCSettings& s) { static_cast<TABCSettings&>(*this) = s; }

std::string TABCSeries::GetShortName() const {
  return Pair("SeriesName", GetTypeName()) + "," + Pair("EntryLimit", FloatToStr(EntryLimit)) + "," +
         Pair("SwingPeriod", IntToStr(SwingPeriod)) + "," + Pair("PointSize", FloatToStr(PointSize));
}

void TABCSeries::AssignFrom(const THiLite& Source) {
  THiLite::AssignFrom(Source);
  const auto* s = dynamic_cast<const TABCSeries*>(&Source);
  if (!s || s == this) return;
  Long = s->Long;
  ApplySettings(*s);
  OrdinaryPriceBase = s->OrdinaryPriceBase;
}

void TABCSeries::SetSeriesData(TSeriesData* Data) {
  THiLite::SetSeriesData(Data);
  if (Data && AutoPointSize && SymbolsDatabase && !Data->Symbol().empty()) {
    TSymbolRec rec;
    rec.Symbol = Data->Symbol();
    rec.Exchange = Data->Exchange();
    rec.Occurrence = Data->Occurrence();
    try {
      double size = 0, value = 0;
      std::string currency;
      SymbolsDatabase->GetPointInfo(rec, size, value, currency);
      if (size > 0) PointSize = size;
    } catch (const std::exception&) {
      // Without the symbols tables the set point size stays.
    }
  }
  if (Data) {
    DisplayData_->SetSymbol(Data->Symbol());
    DisplayData_->SetExchange(Data->Exchange());
    DisplayData_->SetOccurrence(Data->Occurrence());
  }
  Recalculate();
}

std::vector<TABCPoint> TABCSeries::FindPoints(TSeriesData& Prices) const {
  // The swings, then the alternating swing ends with their bars' extremes.
  TSeriesData swings;
  swings.AddFieldNames({"Direction", "Low", "High", "Periods"});
  if (UseTimeSwing)
    TSwingFunctions::CalculateSwings(std::max(1, SwingPeriod), &Prices, &swings, false, UseGannException, 0);
  else
    TSwingFunctions::CalculatePointSwings(&Prices, &swings, SwingPoints * PointSize, 0);
  std::vector<TSwingEnd> ends;
  swings.WalkRecords([&](TDateTime date, const double* v, int n) {
    if (n < 3) return;
    const bool high = v[0] == 1;
    const TSwingEnd e{static_cast<double>(DayNumber(date)), high ? v[2] : v[1], high};
    if (!ends.empty() && ends.back().High == e.High) ends.back() = e;  // a run of one kind keeps the newest
    else ends.push_back(e);
  });
  std::map<int, TBarExtremes> bars;
  const int hi = Prices.IndexOfField("High"), lo = Prices.IndexOfField("Low");
  Prices.WalkRecords([&](TDateTime date, const double* v, int n) {
    bars[DayNumber(date)] = {hi >= 0 && hi < n ? v[hi] : 0, lo >= 0 && lo < n ? v[lo] : 0};
  });
  auto second = [&](const TSwingEnd& e) {
    const auto at = bars.find(DayNumber(e.Date));
    if (at == bars.end()) return e.Price;
    return e.High ? at->second.Low : at->second.High;
  };

  // The point roles by swing-end index, then the list in date order.
  std::map<int, int> kinds;
  std::map<int, double> limits;
  const bool wantLowA = Long;
  for (int c = 2; c < static_cast<int>(ends.size()); ++c) {
    const TSwingEnd &A = ends[c - 2], &B = ends[c - 1], &C = ends[c];
    if (A.High == wantLowA || B.High != wantLowA || C.High == wantLowA) continue;
    const double ab = std::fabs(B.Price - A.Price);
    if (ab <= 0) continue;
    // The previous swing in the formation's direction ends at A - 1 and starts at A - 2.
    const double previous = c >= 4 ? std::fabs(ends[c - 3].Price - ends[c - 4].Price) : 0;
    const bool inside = Long ? (C.Price > A.Price && C.Price < B.Price) : (C.Price < A.Price && C.Price > B.Price);
    const bool beyondA = Long ? (C.Price <= A.Price) : (C.Price >= A.Price);
    bool ok = inside;
    if (!ok && beyondA && IncludeOverBalanceOfPrice && previous > 0 && ab >= OverBalanceTimes * previous) ok = true;
    if (!ok) continue;
    if (ExcludeAbnormalRanges) {
      double sum = 0;
      int count = 0;
      for (int k = c - 1; k >= 1 && count < std::max(1, AbnormalRangesPeriods); --k, ++count)
        sum += std::fabs(ends[k].Price - ends[k - 1].Price);
      // The A-to-B leg itself is the newest of the swings averaged.
      if (count > 0 && ab > AbnormalRangesTimes * (sum / count)) continue;
    }
    kinds[c - 2] = kinds.count(c - 2) && kinds[c - 2] == apkC ? apkCAndA : apkA;
    kinds[c - 1] = apkB;
    kinds[c] = kinds.count(c) && kinds[c] == apkA ? apkCAndA : apkC;
    limits[c] = IncludeExpandingRanges && previous > 0 && ab > previous ? ExpandingEntryLimit : EntryLimit;
  }
  std::vector<TABCPoint> points;
  for (const auto& [index, kind] : kinds) {
    const TSwingEnd& e = ends[static_cast<std::size_t>(index)];
    const auto limit = limits.find(index);
    points.push_back({e.Date, e.Price, kind, second(e), limit == limits.end() ? 0.0 : limit->second});
  }
  return points;
}

void TABCSeries::Recalculate() {
  const bool notify = DisplayData_->NotifyEnabled();
  DisplayData_->SetNotifyEnabled(false);
  DisplayData_->Clear();
  Points_.clear();
  LastCPointDate = -1;
  if (TSeriesData* data = GetSeriesData()) Points_ = PointFinder ? PointFinder(*data) : FindPoints(*data);
  std::sort(Points_.begin(), Points_.end(), [](const TABCPoint& a, const TABCPoint& b) { return a.Date < b.Date; });
  if (!Points_.empty()) DisplayData_->SetDateRange(Points_.front().Date, Points_.back().Date);
  for (const TABCPoint& p : Points_) {
    DisplayData_->AddValues({p.Price, static_cast<double>(p.Kind), p.SecondValue}, p.Date);
    if (p.Kind == apkC || p.Kind == apkCAndA) LastCPointDate = std::max(LastCPointDate, p.Date);
  }
  DisplayData_->SetNotifyEnabled(notify);
}

void TABCSeries::FillDerived(TABCFormation& f) const {
  const double s = PointSize > 0 ? PointSize : 0;
  f.StopPrice = Long ? f.CPrice - s : f.CPrice + s;
  f.EntryPrice = Long ? f.CSecondValue + s : f.CSecondValue - s;
}

bool TABCSeries::CalculateStops(int CIndex, double& EntryStop, double& ExitStop, TDateTime& StopDate) const {
  if (CIndex < 0 || CIndex >= static_cast<int>(Points_.size())) return false;
  const TABCPoint& C = Points_[static_cast<std::size_t>(CIndex)];
  if (C.Kind != apkC && C.Kind != apkCAndA) return false;
  TABCFormation f;
  f.CPrice = C.Price;
  f.CSecondValue = C.SecondValue;
  FillDerived(f);
  EntryStop = f.EntryPrice;
  ExitStop = f.StopPrice;
  StopDate = C.Date;
  return true;
}

bool TABCSeries::FormationFrom(int a, TABCFormation& f) const {
  if (a < 0 || a + 2 >= static_cast<int>(Points_.size())) return false;
  const TABCPoint &A = Points_[static_cast<std::size_t>(a)], &B = Points_[static_cast<std::size_t>(a + 1)],
                  &C = Points_[static_cast<std::size_t>(a + 2)];
  if ((A.Kind != apkA && A.Kind != apkCAndA) || B.Kind != apkB || (C.Kind != apkC && C.Kind != apkCAndA))
    return false;
  f = {};
  f.ADate = A.Date;
  f.APrice = A.Price;
  f.BDate = B.Date;
  f.BPrice = B.Price;
  f.CDate = C.Date;
  f.CSecondValue = C.SecondValue;
  f.CPrice = C.Price;
  FillDerived(f);
  const double limit = C.LimitPercent > 0 ? C.LimitPercent : EntryLimit;
  f.LimitPrice = Long ? f.CPrice + limit / 100 * (f.BPrice - f.APrice) : f.CPrice - limit / 100 * (f.APrice - f.BPrice);
  return true;
}

bool TABCSeries::GetFormationAt(TDateTime Date, TABCFormation& Formation) const {
  const int day = DayNumber(Date);
  int at = -1;
  for (int i = 0; i < static_cast<int>(Points_.size()); ++i)
    if (DayNumber(Points_[static_cast<std::size_t>(i)].Date) == day) at = i;
  if (at < 0) return false;
  switch (Points_[static_cast<std::size_t>(at)].Kind) {
    case apkA: return FormationFrom(at, Formation);
    case apkB: return FormationFrom(at - 1, Formation);
    case apkC: return FormationFrom(at - 2, Formation);
    default: break;
  }
  TABCFormation asC, asA;
  const bool c = FormationFrom(at - 2, asC), a = FormationFrom(at, asA);
  if (c != a) {
    Formation = c ? asC : asA;
    return c || a;
  }
  if (!c) return false;
  int choice = 0;
  if (const TABCPointChoice& ask = PointChoice()) {
    // A back-test asks from its own thread; the question is a window.
    TMainThreadDispatcher::Instance().Synchronize([&] { choice = ask(asC, asA); });
  }
  if (choice < 0) return false;
  Formation = choice == 1 ? asA : asC;
  return true;
}

}  // namespace mivo
