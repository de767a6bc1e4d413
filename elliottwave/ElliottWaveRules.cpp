#include "elliottwave/ElliottWaveRules.h"

#include <cmath>
#include <functional>
#include <limits>

#include "elliottwave/ElliottWave.h"
#include "elliottwave/WaveData.h"

namespace mivo {

namespace {

double Day(const TSeriesData& d) { return CurrentDay(d); }

// Visits the records dated after From and before To; stops early when Visit
// answers false, and then answers false itself.
template <typename TVisit>
bool WalkBetween(TSeriesData* Data, double From, double To, TVisit&& Visit) {
  if (!Data || Data->RecordCount() == 0) return true;
  if (!LocateAfter(*Data, From)) return true;
  for (; !Data->Eof() && Day(*Data) < To; Data->Next())
    if (!Visit(*Data)) return false;
  return true;
}

struct TColumns {
  int Status = -1, Direction1 = -1, Value1 = -1;
  explicit TColumns(const TSeriesData* d) {
    if (!d) return;
    Status = d->IndexOfField("Status");
    Direction1 = d->IndexOfField("Direction1");
    Value1 = d->IndexOfField("Value1");
  }
};

double V(const TElliottWave& w, int i) { return w.Point(i)->Value; }
double D(const TElliottWave& w, int i) { return w.Point(i)->PointDate; }
double L(const TElliottWave& w, int i) { return w.Point(i)->Length; }

// Every record of the higher-degree turning points between points A and B
// has a "Value1" for which Holds is true (records of value 0 skipped when
// PositiveOnly).
template <typename THolds>
bool AllValues(const TElliottWave& w, int A, int B, bool PositiveOnly, THolds&& Holds) {
  TSeriesData* htp = w.HigherTurningPoints;
  const int value1 = htp ? htp->IndexOfField("Value1") : -1;
  return WalkBetween(htp, D(w, A), D(w, B), [&](TSeriesData& d) {
    const double v = d.GetValue(value1);
    if (PositiveOnly && !(v > 0)) return true;
    return Holds(v);
  });
}

// Whether a stronger turning point than point P's inside the wave from A to
// B lies on both sides of point P's price.
bool CrossesBothSides(const TElliottWave& w, int P, int A, int B) {
  TSeriesData* htp = w.HigherTurningPoints;
  const TColumns c(htp);
  const double status = w.Point(P)->Status, price = V(w, P);
  bool below = false, above = false;
  return !WalkBetween(htp, D(w, A), D(w, B), [&](TSeriesData& d) {
    if (d.GetValue(c.Status) > status) {
      const double v = d.GetValue(c.Value1);
      below = below || v < price;
      above = above || v > price;
    }
    return !(below && above);
  });
}

bool OscillatorAt(TSeriesData* Oscillator, double Date, double& Value) {
  if (!Oscillator || !Oscillator->Locate(Date)) return false;
  Value = wavedata::ByName<"OscillatorValue">(*Oscillator);
  return true;
}

}  // namespace

bool PriceRules(const TElliottWave& w) {
  const int n = w.PointCount();
  if (n < 3) return true;
  if (!(L(w, 2) < L(w, 1))) return false;
  if (n < 5) return true;
  if (!(L(w, 4) < L(w, 3))) return false;
  if (!((L(w, 1) - L(w, 2)) + (L(w, 3) - L(w, 4)) > L(w, 1))) return false;
  if (n != 6) return true;
  return !(!(L(w, 3) > L(w, 1)) && !(L(w, 3) > L(w, 5)));
}

bool TurningPointRules(const TElliottWave& w) {
  const int n = w.PointCount();
  if (w.Trend == 1) {
    if (n >= 3 && !AllValues(w, 0, 2, false, [&](double v) { return !(v > V(w, 1)); })) return false;
    if (n >= 4 && !AllValues(w, 1, 3, false, [&](double v) { return !(v < V(w, 2)); })) return false;
    if (n >= 5 && !AllValues(w, 0, 4, false, [&](double v) { return !(v > V(w, 3)); })) return false;
    if (n == 6) {
      if (!AllValues(w, 3, 5, false, [&](double v) { return !(v < V(w, 4)); })) return false;
      if (!AllValues(w, 3, 5, false, [&](double v) { return !(v > V(w, 5)); })) return false;
    }
    return true;
  }
  if (n >= 3 && !AllValues(w, 0, 2, false, [&](double v) { return !(v < V(w, 1)); })) return false;
  if (n >= 4 && !AllValues(w, 1, 3, false, [&](double v) { return !(v > V(w, 2)); })) return false;
  if (n >= 5 && !AllValues(w, 0, 4, true, [&](double v) { return !(v < V(w, 3)); })) return false;
  if (n == 6) {
    if (!AllValues(w, 3, 5, true, [&](double v) { return !(v > V(w, 4)); })) return false;
    if (!AllValues(w, 4, 5, true, [&](double v) { return !(v < V(w, 5)); })) return false;
  }
  return true;
}

bool StatusRules(const TElliottWave& w) {
  const int n = w.PointCount();
  if (n > 4 && w.Point(1)->Status < 4 && CrossesBothSides(w, 1, 2, 3)) return false;
  if (n == 6 && w.Point(3)->Status < 4 && CrossesBothSides(w, 3, 4, 5)) return false;
  return true;
}

bool Wave4Retraces20(const TElliottWave& w, double Price) {
  if (w.PointCount() < 4) return false;
  const double r = std::fabs(V(w, 3) - V(w, 2)), d = std::fabs(Price - V(w, 3));
  if (r == 0) return false;  // no wave 3 to retrace
  const double ratio = r == d ? 0 : d / r * 100;
  return ratio >= 20;
}

bool OscillatorRule(TElliottWave& w) {
  if (w.PointCount() < 5) return false;
  TSeriesData* osc = w.Oscillator;
  if (!osc || osc->RecordCount() == 0) return false;
  const TSeriesPositionKeeper keeper(*osc);
  TElliottWavePoint* p3 = w.Point(3);
  const int col = osc->IndexOfField("OscillatorValue");
  if (!LocateAfter(*osc, D(w, 2))) return false;
  p3->OscillatorMax = p3->OscillatorMin = osc->GetValue(col);
  for (; !osc->Eof() && !(Day(*osc) > p3->PointDate); osc->Next()) {
    const double v = osc->GetValue(col);
    if (v > p3->OscillatorMax) p3->OscillatorMax = v;
    if (v < p3->OscillatorMin) p3->OscillatorMin = v;
  }
  double o = 0;
  if (!OscillatorAt(osc, D(w, 4), o)) return false;
  if (!Wave4Retraces20(w, V(w, 4))) return false;
  if (w.Trend == 1) return !(o > p3->OscillatorMax - p3->OscillatorMax * 70 / 100);
  if (w.Trend == 0) return o >= p3->OscillatorMin - p3->OscillatorMin * 70 / 100;
  return false;
}

bool IsValidImpulse(TElliottWave& w) {
  return PriceRules(w) && TurningPointRules(w) && StatusRules(w) && OscillatorRule(w);
}

namespace {

// Wave 5 makes no oscillator low (high) beyond point 4's in an up (down) count.
bool Wave5OscillatorConfirms(const TElliottWave& w) {
  TSeriesData* htp = w.HigherTurningPoints;
  TSeriesData* osc = w.Oscillator;
  if (!htp || !osc || htp->RecordCount() == 0) return true;
  const TColumns c(htp);
  const TElliottWavePoint* p4 = w.Point(4);
  LocateAfter(*htp, D(w, 0));
  while (!htp->Eof() && htp->GetValue(c.Direction1) != p4->Direction) htp->Next();
  if (!htp->Eof()) htp->Next();
  for (; !htp->Eof() && Day(*htp) < D(w, 5); htp->Next()) {
    if (htp->GetValue(c.Direction1) != p4->Direction) continue;
    double o = 0;
    if (!OscillatorAt(osc, Day(*htp), o)) continue;
    if (w.Trend == 1 ? o < p4->OscillatorValue : o > p4->OscillatorValue) return false;
  }
  return true;
}

// Neither wave 1 nor wave 5 takes the oscillator beyond its extreme in waves 3 and 4.
bool Wave3OscillatorPeaks(const TElliottWave& w) {
  TSeriesData* osc = w.Oscillator;
  if (!osc || osc->RecordCount() == 0) return true;
  const int col = osc->IndexOfField("OscillatorValue");
  double lowest = std::numeric_limits<double>::max(), highest = std::numeric_limits<double>::lowest();
  if (osc->LocateOnOrAfter(D(w, 2)))
    for (; !osc->Eof() && !(Day(*osc) > D(w, 4)); osc->Next()) {
      const double v = osc->GetValue(col);
      if (v < lowest) lowest = v;
      if (v > highest) highest = v;
    }
  if (!osc->LocateOnOrAfter(D(w, 0))) return true;
  for (; !osc->Eof() && !(Day(*osc) > D(w, 5)); osc->Next()) {
    const double v = osc->GetValue(col);
    if (w.Trend == 1 ? v > highest : v < lowest) return false;
  }
  return true;
}

}  // namespace

void ScoreCount(TElliottWave& w) {
  w.Score = 0;
  const int n = w.PointCount();
  for (int i = 1; i < n; ++i)
    if (D(w, i) == D(w, i - 1)) return;
  double score = 0;
  if (n > 2 && L(w, 2) > 0.4 * L(w, 1) && L(w, 2) < 0.7 * L(w, 1)) score += 1;
  if (n > 3 && L(w, 3) > 1.4 * L(w, 1)) score += 2;
  if (n > 3 && ((n < 6 && L(w, 3) > L(w, 1)) || (n == 6 && L(w, 3) > L(w, 1) && L(w, 3) > L(w, 5)))) score += 3;
  if (n > 4 && 0.5 * L(w, 3) > L(w, 4)) score += 1;
  for (int i = 1; i <= 4 && i < n; ++i) score += w.Point(i)->Status;
  if (n == 6) {
    if (Wave5OscillatorConfirms(w)) score += 3;
    if (Wave3OscillatorPeaks(w)) score += 2;
  }
  w.Score = score;
}

namespace {

std::unique_ptr<TElliottWavePoint> TurningPointCopy(const TElliottWavePoint& p) {
  auto c = std::make_unique<TElliottWavePoint>(p.PointDate);
  c->Value = p.Value;
  c->Direction = p.Direction;
  c->Status = p.Status;
  c->OscillatorValue = p.OscillatorValue;
  return c;
}

bool IsValidCandidate(TElliottWave& w) {
  if (w.PointCount() >= 5) return IsValidImpulse(w);
  return PriceRules(w) && TurningPointRules(w) && StatusRules(w);
}

}  // namespace

void ReCountWave2(TElliottWave& w) {
  const int n = w.PointCount();
  if (n < 4) return;
  TWavePoints temp;
  temp.Add(TurningPointCopy(*w.Point(0)));
  TSeriesData* htp = w.HigherTurningPoints;
  const TColumns c(htp);
  WalkBetween(htp, D(w, 0), D(w, 3), [&](TSeriesData& d) {
    const double direction = d.GetValue(c.Direction1);
    if (direction == temp.Last()->Direction) return true;
    const double date = Day(d);
    auto p = std::make_unique<TElliottWavePoint>(date);
    p->Value = d.GetValue(c.Value1);
    p->Direction = direction;
    p->Status = d.GetValue(c.Status);
    double o = 0;
    if (OscillatorAt(w.Oscillator, date, o)) p->OscillatorValue = o;
    temp.Add(std::move(p));
    return true;
  });
  temp.Add(TurningPointCopy(*w.Point(3)));

  TElliottWaves candidates;
  const int last = temp.Count() - 1;
  if (temp.Count() >= 4) {
    const TElliottWavePoint* end = temp.GetItem(last);
    for (int i = 1; i < last; ++i)
      for (int j = i + 1; j <= last; ++j) {
        const TElliottWavePoint* pj = temp.GetItem(j);
        if (pj->PointDate == end->PointDate && pj->Direction == end->Direction) continue;
        auto candidate = std::make_unique<TElliottWave>(w.Owner);
        candidate->Reset(w.SeriesData);
        candidate->HigherTurningPoints = w.HigherTurningPoints;
        candidate->TurningPoints = w.TurningPoints;
        candidate->Oscillator = w.Oscillator;
        candidate->MajorPoints = w.MajorPoints;
        candidate->TurningPointHiLite = w.TurningPointHiLite;
        candidate->Trend = w.Trend;
        for (const TElliottWavePoint* p : {static_cast<const TElliottWavePoint*>(temp.GetItem(0)), static_cast<const TElliottWavePoint*>(temp.GetItem(i)), pj, static_cast<const TElliottWavePoint*>(w.Point(3))})
          candidate->Points.Add(p->Clone());
        for (int k = 0; k < candidate->PointCount(); ++k)
          candidate->Point(k)->Length = k == 0 ? 0 : std::fabs(V(*candidate, k) - V(*candidate, k - 1));
        if (IsValidCandidate(*candidate)) candidates.Add(std::move(candidate));
      }
  }
  if (candidates.Count() > 1) candidates.Sort();
  if (candidates.Count() > 0) {
    ScoreCount(w);
    for (int k = candidates.Count() - 1; k >= 0; --k) {
      const TElliottWave* c = candidates.GetItem(k);
      if (c->Score > w.Score && std::fabs(V(*c, 2) - V(*c, 3)) > L(*c, 1)) {
        w.Point(1)->Assign(*c->Point(1));
        w.Point(2)->Assign(*c->Point(2));
        break;
      }
    }
  }
  w.Point(3)->Length = std::fabs(V(w, 2) - V(w, 3));
}

}  // namespace mivo
