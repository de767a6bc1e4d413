#include "elliottwave/CorrectivePoints.h"

#include <cmath>
#include <utility>

#include "elliottwave/ElliottWavePlacement.h"
#include "elliottwave/ElliottWaveRules.h"
#include "hilites/TurningPointHiLite.h"
#include "elliottwave/WaveData.h"

namespace mivo {

using wavedata::ReadTurn;
using wavedata::TTurnRecord;

namespace {
constexpr int kLabelC = 9;

bool IsPair(int Peaks, int Troughs, std::initializer_list<std::pair<int, int>> Pairs) {
  for (const auto& [p, t] : Pairs)
    if (Peaks == p && Troughs == t) return true;
  return false;
}

TElliottWavePoint PointOf(const TTurnRecord& r) {
  TElliottWavePoint p(r.Date);
  p.Direction = r.Direction;
  p.Value = r.Value;
  p.Status = r.Status;
  return p;
}
}  // namespace

TDataCompression HigherCompression(TDataCompression Compression, TDataCompression Fallback) {
  switch (Compression) {
    case dcDaily: return dcWeekly;
    case dcWeekly: return dcMonthly;
    case dcMonthly: return dcQuarterly;
    default: return Fallback;
  }
}

int TAbcLabeller::Next() {
  int label;
  if (I_ % 3 == 0) {
    label = 9;
    I_ = 0;
  } else {
    label = I_ % 2 == 1 ? 7 : 8;
  }
  ++I_;
  return label;
}

TCorrectiveSearch::TCorrectiveSearch(IElliottWaveOwner& Owner) : Owner_(Owner), Inputs_(&Owner) {
  Inputs_.Reset(Owner.GetPriceData());
}

TDataCompression TCorrectiveSearch::DataCompression() const { return Price() ? Price()->Compression() : dcDaily; }

double TCorrectiveSearch::BarValue(double Day, const char* Column) const {
  TSeriesData* d = Price();
  if (!d || !d->LocateOnOrBefore(Day)) return 0;
  return d->GetValueByName(Column);
}

void TCorrectiveSearch::MoveToExtreme(TElliottWavePoint& Point, double Before, bool Lowest) const {
  TSeriesData* d = Price();
  if (!d || !d->LocateOnOrAfter(Point.PointDate)) return;
  for (; !d->Eof() && CurrentDay(*d) < Before; d->Next()) {
    const double v = (Lowest ? wavedata::ByName<"Low">(*d) : wavedata::ByName<"High">(*d));
    if (Lowest ? v < Point.Value : v > Point.Value) {
      Point.Value = v;
      Point.PointDate = CurrentDay(*d);
    }
  }
}

void TCorrectiveSearch::ScanTurningPoints(TDataCompression Compression, int Strength, bool Inclusive, double Start,
                                          double End) {
  Work.clear();
  Peaks = Troughs = 0;
  TTurningPointHiLite* tp = Owner_.GetTurningPointHiLite();
  if (!tp || !Price()) return;
  for (int i = 0; i < TTurningPointHiLite::kLevelCount; ++i) tp->Levels[i].Visible = i == 0;
  tp->Levels[0].Compression = Compression;
  tp->Levels[0].Periods = Strength;
  tp->BarLimit = MaximumDataPoints;
  tp->SetSeriesData(Price());
  tp->Recalculate();
  TSeriesData* d = tp->GetDisplayData();
  if (!d || d->RecordCount() == 0 || !d->LocateOnOrAfter(Start)) return;
  const int kind = d->IndexOfField("HighOrLow"), value = d->IndexOfField("PrimaryValue");
  bool first = true;
  for (; !d->Eof(); d->Next(), first = false) {
    const double day = CurrentDay(*d), price = d->GetValue(value), direction = d->GetValue(kind);
    if (price == 0) continue;  // not a primary turning point
    if (first && Start_ && direction == Start_->Direction) continue;
    if (Inclusive ? day > End : day >= End) break;
    if (Inclusive ? day < Start : day <= Start) continue;
    Work.push_back({day, 0, direction, price});
    (direction == 1 ? Peaks : Troughs)++;
  }
}

void TCorrectiveSearch::AddWorkPointDesc(TABCRange& Range, int Index, int Label) const {
  const TTurnRecord& r = Work.at(static_cast<std::size_t>(Index));
  Range.Points.Add(std::make_unique<TABCPointDesc>(static_cast<std::int32_t>(std::trunc(r.Direction)), r.Date,
                                                   Label, r.Value));
}

void TCorrectiveSearch::AddPoint(TABCRange& Range, const TElliottWavePoint& Point, int Label) const {
  Range.Points.Add(std::make_unique<TABCPointDesc>(static_cast<std::int32_t>(std::trunc(Point.Direction)),
                                                   Point.PointDate, Label, Point.Value));
}

// The start and end points of the range among the turning points found on
// its own end dates.
bool TCorrectiveSearch::FindEnds(TABCRange& Range) {
  const TDataCompression own = DataCompression();
  const bool needStart = Range.StartDate != CountStart;
  auto take = [&]() {
    for (const TTurnRecord& r : Work) {
      if (needStart && !Start_ && r.Date == Range.StartDate) Start_ = PointOf(r);
      if (!End_ && r.Date == Range.EndDate) End_ = PointOf(r);
    }
    return End_ && (Start_ || !needStart);
  };
  auto search = [&](TDataCompression c, std::initializer_list<int> Strengths) {
    for (int h : Strengths) {
      ScanTurningPoints(c, h, true, Range.StartDate, Range.EndDate);
      if (take()) return true;
    }
    return false;
  };
  TDataCompression c = HigherCompression(own, dcWeekly);
  bool found = search(c, {3, 2, 1});
  if (!found && c != own) {
    Start_.reset();
    End_.reset();
    c = own;
    found = search(c, {4, 3, 2, 1});
  }
  if (!needStart && End_) {
    Start_.reset();
    ScanTurningPoints(HigherCompression(own, c), 1, true, Range.StartDate, End_->PointDate);
    for (const TTurnRecord& r : Work)
      if (r.Date >= Range.StartDate && r.Direction != End_->Direction) {
        Start_ = PointOf(r);
        break;
      }
  }
  return Start_ && End_;
}

bool TCorrectiveSearch::LabelInterior(TABCRange& Range) {
  const TDataCompression own = DataCompression();
  const TDataCompression b = HigherCompression(own, dcDaily);
  const std::pair<TDataCompression, int> scans[] = {{b, 3}, {b, 2}, {b, 1}, {own, 3}, {own, 2}, {own, 1}};
  for (;;) {
    const bool startPeak = Start_->Direction == 1, endPeak = End_->Direction == 1;
    for (const auto& [c, n] : scans) {
      ScanTurningPoints(c, n, false, Start_->PointDate, End_->PointDate);
      TAbcLabeller label;
      if (startPeak != endPeak) {
        const int count = TurningPointCount();
        if (count != 2 && count != 8 && count != 14) continue;
        for (int i = 0; i < static_cast<int>(Work.size()); ++i) AddWorkPointDesc(Range, i, label.Next());
        AddPoint(Range, *End_, kLabelC);
        return true;
      }
      const bool fits = startPeak ? IsPair(Peaks, Troughs, {{2, 3}, {5, 6}, {8, 9}})
                                  : IsPair(Peaks, Troughs, {{3, 2}, {6, 5}, {9, 8}});
      if (!fits) continue;
      for (int i = 0; i < static_cast<int>(Work.size()); ++i) AddWorkPointDesc(Range, i, label.Next());
      // C on the range's last bar, the other kind than the last interior point.
      TElliottWavePoint cPoint(startPeak ? End_->PointDate : Range.EndDate);
      const bool lastPeak = Work.back().Direction == 1;
      cPoint.Direction = lastPeak ? 0 : 1;
      cPoint.Value = BarValue(Range.EndDate, lastPeak ? "Low" : "High");
      AddPoint(Range, cPoint, kLabelC);
      return true;
    }
    if (startPeak != endPeak) {
      // Move the start to the next turning point of the other kind; always
      // strictly later, so the repeats end.
      ScanTurningPoints(b, 1, true, Start_->PointDate, Range.EndDate);
      const TTurnRecord* next = nullptr;
      for (const TTurnRecord& r : Work)
        if (r.Date > Start_->PointDate && r.Date < Range.EndDate && r.Direction != Start_->Direction) {
          next = &r;
          break;
        }
      if (!next) return false;
      Start_ = PointOf(*next);
      continue;
    }
    return false;
  }
}

bool TCorrectiveSearch::LabelSecondPass(TABCRange& Range) {
  const TDataCompression own = DataCompression();
  const TDataCompression a = HigherCompression(own, dcDaily);
  const std::pair<TDataCompression, int> scans[] = {{a, 3}, {a, 2}, {a, 1}, {own, 3}, {own, 2}, {own, 1}};
  const bool startPeak = Start_->Direction == 1, endPeak = End_->Direction == 1;
  for (std::size_t s = 0; s < std::size(scans); ++s) {
    ScanTurningPoints(scans[s].first, scans[s].second, false, Start_->PointDate, End_->PointDate);
    const int n = static_cast<int>(Work.size());
    if (startPeak != endPeak) {
      if (n <= 1) continue;
      // A the extreme against the end point, B the opposite extreme after it.
      const bool aHigh = !startPeak;
      int ai = 0;
      for (int i = 1; i < n; ++i)
        if (aHigh ? Work[i].Value > Work[ai].Value : Work[i].Value < Work[ai].Value) ai = i;
      int bi = -1;
      for (int i = ai + 1; i < n; ++i)
        if (Work[i].Date < End_->PointDate &&
            (bi < 0 || (aHigh ? Work[i].Value < Work[bi].Value : Work[i].Value > Work[bi].Value)))
          bi = i;
      if (bi < 0) continue;
      AddWorkPointDesc(Range, ai, 7);
      AddWorkPointDesc(Range, bi, 8);
      AddPoint(Range, *End_, kLabelC);
      return true;
    }
    // Between two points of one kind: (majors, minors) counted from the end points' own kind.
    const int same = startPeak ? Peaks : Troughs, other = startPeak ? Troughs : Peaks;
    if (IsPair(other, same, {{2, 1}, {5, 4}, {8, 7}})) {
      TAbcLabeller label;
      for (int i = 0; i < n; ++i) AddWorkPointDesc(Range, i, label.Next());
      Range.StartDate = Work.back().Date;
      for (std::size_t t = s + 1; t < std::size(scans); ++t) {
        ScanTurningPoints(scans[t].first, scans[t].second, false, Range.StartDate, End_->PointDate);
        if (Work.size() > 1) {
          AddWorkPointDesc(Range, static_cast<int>(Work.size()) - 2, 7);
          AddWorkPointDesc(Range, static_cast<int>(Work.size()) - 1, 8);
          break;
        }
      }
      AddPoint(Range, *End_, kLabelC);
      return true;
    }
    if (IsPair(other, same, {{4, 3}, {7, 6}, {10, 9}})) {
      // The more extreme of the first two swings of the other kind is A.
      std::vector<int> swings;
      for (int i = 0; i < n && swings.size() < 2; ++i)
        if (Work[i].Direction != Start_->Direction) swings.push_back(i);
      if (swings.size() < 2) continue;
      const int first = swings[0], second = swings[1];
      const bool higher = !startPeak;
      AddWorkPointDesc(Range, (higher ? Work[first].Value >= Work[second].Value : Work[first].Value <= Work[second].Value)
                                  ? first
                                  : second,
                       7);
      TAbcLabeller label(2);
      for (int i = second + 1; i < n; ++i) AddWorkPointDesc(Range, i, label.Next());
      AddPoint(Range, *End_, kLabelC);
      return true;
    }
  }
  return false;
}

void TCorrectiveSearch::FindAbcPoints(TABCRange& Range) {
  Start_.reset();
  End_.reset();
  const double end = Range.EndDate;
  if (FindEnds(Range) && !LabelInterior(Range)) LabelSecondPass(Range);
  ScanDate = end;
  if (Price()) Price()->Locate(end);
  Work.clear();
  Start_.reset();
  End_.reset();
}

void TCorrectiveSearch::CollectAbcPoints(const TWavePoints& Points, TABCPointDescList& Descs) const {
  Descs.Clear();
  if (Points.Count() != 2 && Points.Count() != 3) return;
  TSeriesData* htp = Owner_.GetHigherTurningPoints();
  if (!htp || htp->RecordCount() == 0) return;
  const double from = Points.GetItem(1)->PointDate;
  TCollected& c = Collected_;
  // Day after day the same stretch is asked for up to a later day: the
  // points collected up to the last day go on from there, as the walk from
  // point 1 would have found them.
  const bool goOn = c.Of == htp && c.From == from && !(c.Upto < from) && !(ScanDate < c.Upto);
  if (goOn) {
    if (!LocateAfter(*htp, c.Upto)) {
      // Where the whole walk would have ended.
      htp->Last();
      htp->Next();
    }
  } else {
    c = TCollected();
    if (!htp->LocateOnOrAfter(from)) return;
  }
  for (; !htp->Eof() && !(CurrentDay(*htp) > ScanDate); htp->Next()) {
    // Data without the field read 0 there.
    if (wavedata::ByName<"Type">(*htp) != 1) continue;
    const TTurnRecord r = ReadTurn(*htp);
    c.Descs.Add(TABCPointDesc(static_cast<std::int32_t>(std::trunc(r.Direction)), r.Date, c.Label.Next(), r.Value));
  }
  c.Of = htp;
  c.From = from;
  c.Upto = ScanDate;
  Descs = c.Descs;
}

bool TCorrectiveSearch::IsComplexBetween(const TElliottWave& Wave, int Index) const {
  if (Index < 1 || Wave.PointCount() < Index + 1) return false;
  TSeriesData* tp = Owner_.GetTurningPoints();
  if (!tp || tp->RecordCount() == 0) return false;
  tp->SetDateLimits(0, 0);
  const double from = Wave.Point(Index - 1)->PointDate, to = Wave.Point(Index)->PointDate;
  if (!LocateAfter(*tp, from)) return false;
  for (; !tp->Eof() && CurrentDay(*tp) < to; tp->Next())
    if (wavedata::ByName<"Status">(*tp) >= ComplexLevel) return true;
  return false;
}

void TCorrectiveSearch::BuildCandidatePoints(TWavePoints& Points, bool SplitFirst, double StartDate,
                                             double EndDate) {
  Points.Clear();
  TSeriesData* htp = Owner_.GetHigherTurningPoints();
  if (!htp || htp->RecordCount() == 0 || !Price()) return;
  double e = 0, f = 0;
  if (htp->LocateOnOrAfter(StartDate)) e = wavedata::ByName<"Value1">(*htp);
  if (htp->LocateOnOrBefore(EndDate)) f = wavedata::ByName<"Value1">(*htp);

  auto p0 = std::make_unique<TElliottWavePoint>(StartDate);
  p0->Direction = 2;
  p0->Value = BarValue(StartDate, "Low");
  double g = -1;
  if (htp->Locate(StartDate)) {
    p0->Direction = wavedata::ByName<"Direction1">(*htp);
    p0->Value = wavedata::ByName<"Value1">(*htp);
    g = p0->Direction;
    htp->Next();
  } else if (!htp->LocateOnOrAfter(StartDate)) {
    return;
  }
  Points.Add(std::move(p0));

  if (SplitFirst && !htp->Eof()) {
    const TTurnRecord current = ReadTurn(*htp);
    TElliottWavePoint a = PointOf(current), b = PointOf(current);
    if (SplitSwing(Inputs_, *Points.GetItem(0), a, e < f, b, true)) {
      Points.AddClone(a);
      // Point B to the extreme of the bars up to the turning point after it.
      MoveToExtreme(b, current.Date + 1, e < f);
      Points.AddClone(b);
      htp->Locate(current.Date);
    }
  }
  for (; !htp->Eof() && CurrentDay(*htp) <= EndDate; htp->Next()) {
    const TTurnRecord r = ReadTurn(*htp);
    Points.AddClone(PointOf(r));
    TElliottWavePoint& first = *Points.GetItem(0);
    if (g == -1 && first.Direction == 2) {
      const bool trough = r.Direction != 0;
      first.Direction = trough ? 0 : 1;
      first.Value = BarValue(first.PointDate, trough ? "Low" : "High");
    }
    g = r.Direction;
  }
}

void TCorrectiveSearch::EnumerateImpulses(const TWavePoints& Points, TElliottWaves& Waves) {
  const int n = Points.Count();
  if (n < 6) return;
  const TElliottWavePoint& last = *Points.GetItem(n - 1);
  for (int i = 1; i <= n - 2; ++i)
    for (int j = std::max(i + 1, 2); j <= n - 3; ++j)
      for (int k = std::max(j + 1, 3); k <= n - 2; ++k)
        for (int l = std::max(k + 1, 4); l <= n - 1; ++l) {
          const TElliottWavePoint& pl = *Points.GetItem(l);
          if (pl.PointDate == last.PointDate && pl.Direction == last.Direction) continue;
          auto wave = std::make_unique<TElliottWave>(&Owner_);
          wave->Reset(Price());
          for (int index : {0, i, j, k, l, n - 1}) wave->Points.AddClone(*Points.GetItem(index));
          TElliottWavePoint& p0 = *wave->Point(0);
          wave->Trend = wave->Point(5)->Value > p0.Value ? 1 : 0;
          for (int m = 1; m <= 5; ++m) {
            const TElliottWavePoint& p = *wave->Point(m);
            if (wave->Trend == 1 ? p.Value < p0.Value : p.Value > p0.Value) {
              ScanDate = p.PointDate;
              return;
            }
          }
          for (int m = 1; m <= 5; ++m) {
            TElliottWavePoint& p = *wave->Point(m);
            p.Length = std::fabs(wave->Point(m - 1)->Value - p.Value);
            double osc = 0;
            if (wavedata::OscillatorOn(*wave, p.PointDate, osc)) p.OscillatorValue = osc;
          }
          if (!IsValidImpulse(*wave)) continue;
          if (p0.Direction == 2) {
            const bool up = wave->Trend == 1;
            p0.Direction = up ? 0 : 1;
            p0.Value = BarValue(p0.PointDate, up ? "Low" : "High");
            MoveToExtreme(p0, wave->Point(1)->PointDate, up);
          }
          Waves.Add(std::move(wave));
        }
}

void TCorrectiveSearch::FindBestImpulse(TWavePoints& Target, double StartDate, double EndDate) {
  std::optional<TSeriesPositionKeeper> keep;
  if (Price()) keep.emplace(*Price());
  TWavePoints points;
  TElliottWaves waves;
  BuildCandidatePoints(points, false, StartDate, EndDate);
  if (points.Count()) EnumerateImpulses(points, waves);
  if (waves.Count() == 0) {
    BuildCandidatePoints(points, true, StartDate, EndDate);
    if (points.Count()) EnumerateImpulses(points, waves);
  }
  if (waves.Count() == 0) {
    Target.Clear();
    return;
  }
  waves.Sort();
  const TElliottWave& best = *waves.GetItem(waves.Count() - 1);
  if (best.PointCount() == 6) Target.CopyFrom(best.Points);
}

}  // namespace mivo
