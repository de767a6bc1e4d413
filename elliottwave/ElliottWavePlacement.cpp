#include "elliottwave/ElliottWavePlacement.h"

#include <cmath>
#include <limits>
#include <vector>

#include "base/DateTime.h"
#include "elliottwave/ElliottWaveRules.h"
#include "elliottwave/WaveData.h"
#include "elliottwave/WaveMeasures.h"

namespace mivo {

namespace {

using wavedata::OscillatorOn;
using wavedata::ReadTurn;
using wavedata::TTurnRecord;

constexpr double kNone = -1;

struct TBar {
  double High = 0;
  double Low = 0;
};

TBar CurrentBar(const TElliottWave& w) {
  if (!w.SeriesData || w.SeriesData->RecordCount() == 0) return {};
  return {wavedata::High(w, *w.SeriesData), wavedata::Low(w, *w.SeriesData)};
}

double CurrentOscillator(const TElliottWave& w) {
  if (!w.Oscillator || w.Oscillator->RecordCount() == 0) return 0;
  return wavedata::OscillatorValue(w, *w.Oscillator);
}

// The higher-degree turning-point record of a day, the data left on it.
bool TurnOn(const TElliottWave& w, double Day, TTurnRecord& Record) {
  TSeriesData* htp = w.HigherTurningPoints;
  if (!htp || htp->RecordCount() == 0 || !htp->Locate(Day)) return false;
  Record = ReadTurn(*htp);
  return true;
}

bool IsUp(const TElliottWave& w) { return w.Trend == 1; }

THiLitemode ModeOf(const TElliottWave& w) { return w.Owner ? w.Owner->GetHiLiteMode() : hmHiLite; }

TElliottWavePoint NewPoint(const TElliottWave& w, double Date) {
  TElliottWavePoint p(Date);
  p.OscillatorValue = CurrentOscillator(w);
  return p;
}

// The point is allocated only when it is taken: most bars place none.
bool Append(TElliottWave& w, TElliottWavePoint* p) {
  if (w.PointCount() > 0) p->Length = std::fabs(w.Points.Last()->Value - p->Value);
  w.Points.Add(std::make_unique<TElliottWavePoint>(*p));
  return true;
}

// Point 5 becomes point 3 and the later points go.
void FoldWave5IntoWave3(TElliottWave& w) {
  TElliottWavePoint& p3 = *w.Point(3);
  p3.Assign(*w.Point(5));
  p3.Length = std::fabs(w.Point(2)->Value - p3.Value);
  ClearChannel(w, 3);
  w.TruncatePoints(4);
}

// Walks the price bars after From up to and including To; Visit sees each
// bar's day, High and Low. The data goes back to To.
template <typename F>
void WalkBarsUpTo(TElliottWave& w, double From, double To, F&& Visit) {
  TSeriesData* d = w.SeriesData;
  if (!d || d->RecordCount() == 0) return;
  if (LocateAfter(*d, From))
    for (; !d->Eof() && CurrentDay(*d) <= To; d->Next())
      Visit(CurrentDay(*d), wavedata::High(w, *d), wavedata::Low(w, *d));
  d->Locate(To);
}

double StatusOn(const TElliottWave& w, double Day) {
  TTurnRecord r;
  return TurnOn(w, Day, r) ? r.Status : 0;
}

// Point 4 found on a bar with no higher-degree turning point: looked for
// earlier, between point 3 and the bar.
void PlaceWave4Earlier(TElliottWave& w, TElliottWavePoint& p, double Date) {
  const bool up = IsUp(w);
  TSeriesData* htp = w.HigherTurningPoints;
  if (htp && htp->RecordCount() > 0 && LocateAfter(*htp, w.Point(3)->PointDate)) {
    if (CurrentDay(*htp) >= Date && w.Owner && w.Owner->LongRangeCount()) {
      p.Status = 0;
    } else if (CurrentDay(*htp) >= Date) {
      WalkBarsUpTo(w, w.Point(3)->PointDate, Date, [&](double Day, double High, double Low) {
        if (p.Direction == 1 ? High > p.Value : Low < p.Value) {
          p.PointDate = Day;
          p.Value = p.Direction == 1 ? High : Low;
          p.Status = StatusOn(w, Day);
        }
      });
    } else {
      for (; !htp->Eof() && CurrentDay(*htp) < Date; htp->Next()) {
        const TTurnRecord r = ReadTurn(*htp);
        if (r.Direction != p.Direction) continue;
        if (p.Direction == 0 ? r.Value < p.Value : r.Value > p.Value) {
          p.PointDate = r.Date;
          p.Value = r.Value;
          p.Status = r.Status;
        }
        break;
      }
    }
  }
  if (p.PointDate < Date)
    WalkBarsUpTo(w, p.PointDate, Date, [&](double Day, double High, double Low) {
      if (up ? !(Low > p.Value) : !(High < p.Value)) {
        p.PointDate = Day;
        p.Value = up ? Low : High;
        p.Status = 0;
      }
    });
}

void MeasurePoint(TElliottWave& w, double Date, int Index) {
  if (!w.Owner) return;
  TWaveMeasures(*w.Owner).MeasureWave(Date, Index, w);
}

}  // namespace

double LastPointDate(const TElliottWave& w) { return w.PointCount() ? w.Points.Last()->PointDate : 0; }

bool BreaksStart(TElliottWave& w) {
  if (w.PointCount() == 0) return false;
  const TBar bar = CurrentBar(w);
  const double v0 = w.Point(0)->Value;
  if (w.Trend == 1) return bar.Low < v0;
  if (w.Trend == 0) return bar.High > v0;
  return false;
}

namespace {
bool Breaks(TElliottWave& w, int Index) {
  if (w.PointCount() <= Index) return false;
  const TBar bar = CurrentBar(w);
  const double v = w.Point(Index)->Value;
  if (w.Trend == 1) return bar.Low < v;
  if (w.Trend == 0) return bar.High > v;
  return false;
}
}  // namespace

bool BreaksPoint1(TElliottWave& w) { return Breaks(w, 1); }
bool BreaksPoint2(TElliottWave& w) { return Breaks(w, 2); }

void ClearChannel(TElliottWave& w, int Index) {
  if (Index < 0 || Index >= w.PointCount()) return;
  TElliottWavePoint& p = *w.Point(Index);
  p.StdDevSlope1 = p.StdDevSlope2 = p.StdDevUpper1 = p.StdDevUpper2 = p.StdDevLower1 = p.StdDevLower2 = 0;
}

void SetChannel(TElliottWave& w, int A, int B, int WaveNumber) {
  if (A < 0 || B < 0 || A >= w.PointCount() || B >= w.PointCount()) return;
  ClearChannel(w, B);
  const TElliottWavePoint& pa = *w.Point(A);
  TElliottWavePoint& pb = *w.Point(B);
  if (!(pb.PointDate > pa.PointDate) || WaveNumber < 3 || WaveNumber > 5 || !w.Owner || !w.SeriesData) return;
  TSeriesPositionKeeper keep(*w.SeriesData);
  // Without a bar on point A's day there is no run of bars to slope over:
  // the channel stays unset rather than divided by zero.
  const int n = w.CountBars(pa.PointDate, pb.PointDate);
  if (n == 0) return;
  double s = 0, e = 0, sd = 0;
  w.PriceChannelFit(pa.PointDate, pb.PointDate, s, e, sd);
  const double h1 = w.Owner->DeviationLevel(WaveNumber, 1) / 2;
  const double h2 = w.Owner->DeviationLevel(WaveNumber, 2) / 2;
  pb.StdDevUpper1 = e + sd * h1;
  pb.StdDevLower1 = e - sd * h1;
  pb.StdDevSlope1 = ((e + sd * h1) - (s + sd * h1)) / n;
  if (h2 != 0) {
    pb.StdDevUpper2 = e + sd * h2;
    pb.StdDevLower2 = e - sd * h2;
    pb.StdDevSlope2 = ((e + sd * h2) - (s + sd * h2)) / n;
  }
}

bool ExtendPoint(TElliottWave& w, int Index, double Date) {
  if (Index < 0 || Index >= w.PointCount()) return false;
  TElliottWavePoint& p = *w.Point(Index);
  const TBar bar = CurrentBar(w);
  double value;
  if (p.Direction == 1 && bar.High > p.Value) value = bar.High;
  else if (p.Direction == 0 && bar.Low < p.Value && bar.Low > 0) value = bar.Low;
  else return false;
  p.PointDate = Date;
  p.Value = value;
  if (Index > 0) p.Length = std::fabs(w.Point(Index - 1)->Value - value);
  p.OscillatorValue = CurrentOscillator(w);
  p.Status = StatusOn(w, Date);
  return true;
}

bool AddPoint(TElliottWave& w, int Index, double Date) {
  if (Index != w.PointCount() || Index > 5) return false;
  const TBar bar = CurrentBar(w);
  const double osc = CurrentOscillator(w);
  const bool up = IsUp(w);
  TElliottWavePoint point = NewPoint(w, Date);
  TElliottWavePoint* p = &point;
  TTurnRecord r;
  switch (Index) {
    case 0:
      if (TurnOn(w, Date, r)) {
        p->Value = r.Value;
        p->Direction = r.Direction;
      } else {
        p->Direction = -1;
        p->Value = bar.Low;
      }
      p->Status = 0;
      return Append(w, p);
    case 1:
    case 2:
      if (!TurnOn(w, Date, r) || r.Direction == w.Point(Index - 1)->Direction) return false;
      p->Direction = r.Direction;
      p->Value = r.Value;
      p->Status = r.Status;
      return Append(w, p);
    case 3: {
      const double v2 = w.Point(2)->Value, l1 = w.Point(1)->Length;
      if (up ? !(osc > 0 && std::fabs(v2 - bar.High) > l1) : !(osc < 0 && std::fabs(v2 - bar.Low) > l1)) return false;
      if (w.LostWave3Price != kNone && (up ? !(bar.High > w.LostWave3Price) : !(bar.Low < w.LostWave3Price)))
        return false;
      p->Direction = w.Point(1)->Direction;
      if (TurnOn(w, Date, r) && r.Direction == p->Direction) {
        p->Value = r.Value;
        p->Status = r.Status;
      } else {
        p->Value = up ? bar.High : bar.Low;
      }
      p->OscillatorMax = p->OscillatorMin = osc;
      return Append(w, p);
    }
    case 4: {
      if (!w.CompressedSwing && ((up && w.Compressor.IsDownSwing()) || (!up && w.Compressor.IsUpSwing())))
        w.CompressedSwing = 1;
      const double x = up ? bar.Low : bar.High;
      const double l1 = w.Point(1)->Length, l2 = w.Point(2)->Length, l3 = w.Point(3)->Length;
      if (!(l1 - l2 + l3 - std::fabs(w.Point(3)->Value - x) > l1)) return false;
      if (!w.CompressedSwing || !Wave4Retraces20(w, x)) return false;
      if (up ? osc > w.OscillatorHigh - w.OscillatorHigh * 70 / 100
             : osc < w.OscillatorLow - w.OscillatorLow * 70 / 100)
        return false;
      p->Direction = w.Point(2)->Direction;
      p->Value = x;
      if (TurnOn(w, Date, r)) {
        if (r.Direction == p->Direction) {
          p->Value = r.Value;
          p->Status = r.Status;
        }
      } else {
        PlaceWave4Earlier(w, *p, Date);
      }
      return Append(w, p);
    }
    case 5: {
      const double v4 = w.Point(4)->Value, l4 = w.Point(4)->Length;
      if (!(std::fabs(v4 - (up ? bar.High : bar.Low)) >= l4)) return false;
      p->Direction = w.Point(3)->Direction;
      p->Value = up ? bar.High : bar.Low;
      p->Status = TurnOn(w, Date, r) && r.Direction == p->Direction ? r.Status : 0;
      return Append(w, p);
    }
    default:
      return false;
  }
}

bool SplitFirstWave(TElliottWave& w, TElliottWavePoint& P0, TElliottWavePoint& P1, std::uint8_t Trend,
                    TElliottWavePoint& Q) {
  return SplitSwing(w, P0, P1, Trend == 1, Q, false);
}

bool SplitSwing(TElliottWave& w, TElliottWavePoint& P0, TElliottWavePoint& P1, bool Rising, TElliottWavePoint& Q,
                bool OnlyOfLevel) {
  double o0 = 0, o1 = 0;
  if (!OscillatorOn(w, P0.PointDate, o0) || !OscillatorOn(w, P1.PointDate, o1)) return false;
  if ((o0 == 0 && o1 == 0) || o0 == o1) return false;
  // The same-degree turning points after P0 up to P1's day.
  std::vector<TTurnRecord> records;
  if (TSeriesData* tp = w.TurningPoints; tp && tp->RecordCount() > 0) {
    TSeriesPositionKeeper keep(*tp);
    if (LocateAfter(*tp, P0.PointDate))
      for (; !tp->Eof() && CurrentDay(*tp) <= P1.PointDate; tp->Next()) records.push_back(ReadTurn(*tp));
  }
  const double p1Day = P1.PointDate;
  auto alternations = [&](int Level) {
    int count = 0;
    double last = std::numeric_limits<double>::quiet_NaN();
    for (const TTurnRecord& r : records) {
      if (!(r.Date < p1Day)) break;
      if (r.Status == Level && !(r.Direction == last)) {
        ++count;
        last = r.Direction;
      }
    }
    return count;
  };
  const double wanted = Rising ? 1 : 0;
  const double v0 = P0.Value;
  double f = 0.5;
  int level = 3;
  while (level > 0) {
    if (alternations(level) > 1) {
      const double reach = f * std::fabs(P1.Value - v0);
      bool taken = false;
      for (const TTurnRecord& r : records) {
        if (OnlyOfLevel && r.Status != level) continue;
        if (!(std::fabs(r.Value - v0) <= reach)) continue;
        if (!taken) {
          if (r.Direction == wanted) {
            P1.PointDate = r.Date;
            P1.Direction = r.Direction;
            P1.Value = r.Value;
            taken = true;
          }
        } else if (r.Direction != wanted) {
          Q.PointDate = r.Date;
          Q.Direction = r.Direction;
          Q.Value = r.Value;
          P1.Status = Q.Status = 0;
          return true;
        }
      }
    }
    if (level == 1 && f == 0.5) {
      f = 0.65;
      level = 3;
    } else {
      --level;
    }
  }
  return false;
}

double MajorPointDate(TElliottWave& w, double Date) {
  if (!w.MajorPoints || !w.SeriesData || w.SeriesData->RecordCount() == 0) return kNone;
  const TMajorPointsList& list = w.MajorPoints->MajorPoints();
  auto isMajor = [&](double Day, double AsOf) {
    return list.ContainsAsOf(Day, AsOf, true) || list.ContainsAsOf(Day, AsOf, false);
  };
  TSeriesData& d = *w.SeriesData;
  if (ModeOf(w) != hmHiLite) {
    // Asked at every bar: the day 60 bars back is looked up, not walked to.
    const double b = w.DayBarsBefore(Date, 60);
    if (b < 0) return kNone;
    return isMajor(b, Date) ? b : kNone;
  }
  const double last = DayNumber(d.GetLastDate());
  return Date < last && isMajor(Date, last) ? Date : kNone;
}

bool Wave5OscillatorExceeds(TElliottWave& w, double Date) {
  if (w.PointCount() < 4 || !w.Oscillator || w.Oscillator->RecordCount() == 0) return false;
  double high = 0, low = 0;
  w.OscillatorExtremes(w.Point(2)->PointDate, w.Point(3)->PointDate, high, low);
  double now = 0;
  if (!OscillatorOn(w, Date, now)) return false;
  if (w.Trend == 1) return now > high + high * 0.1;
  if (w.Trend == 0) return std::fabs(now) > std::fabs(low) + std::fabs(low) * 0.1;
  return false;
}

int PlacementStep(TElliottWave& w, double Date) {
  int state = psNone;
  const THiLitemode mode = ModeOf(w);
  if (w.PointCount() > 0 && !(w.Owner && w.Owner->LongRangeCount())) {
    const double m = MajorPointDate(w, Date);
    if (m != kNone && (mode == hmHiLite || w.Point(0)->PointDate < m)) return psMajorPoint;
  }
  if (w.PointCount() > 0 && BreaksStart(w)) return psBeyondStart;
  const TBar bar = CurrentBar(w);
  const bool up = IsUp(w);
  if ((w.PointCount() == 3 || w.PointCount() == 4) && BreaksPoint2(w)) {
    TElliottWavePoint& p2 = *w.Point(2);
    p2.PointDate = Date;
    p2.Value = up ? bar.Low : bar.High;
    w.TruncatePoints(3);
    w.CompressedSwing = 0;
    return psBeyondPoint2;
  }
  if (w.PointCount() == 6 && Wave5OscillatorExceeds(w, Date)) {
    FoldWave5IntoWave3(w);
    w.CompressedSwing = 0;
    ReCountWave2(w);
    state = psExtendedWave3;
  }
  if (w.PointCount() == 6 && (up ? bar.Low < w.Point(4)->Value : bar.High > w.Point(4)->Value)) {
    FoldWave5IntoWave3(w);
    state = psBeyondPoint4;
  }
  if (w.PointCount() > 3 && BreaksPoint1(w)) {
    if (w.PointCount() == 6) return psBeyondPoint1;
    const double a = std::fabs(w.Point(0)->Value - w.Point(3)->Value);
    const double b = std::fabs(w.Point(0)->Value - w.Point(2)->Value);
    if (a * 0.1 > b && w.CountBars(w.Point(0)->PointDate, w.Point(2)->PointDate) >= 40) {
      // Point 2 came back to the start: the count starts again from it.
      TElliottWavePoint& p0 = *w.Point(0);
      p0.Assign(*w.Point(2));
      p0.Length = 0;
      if (w.SeriesData) w.SeriesData->Locate(p0.PointDate);
      if (w.HigherTurningPoints) w.HigherTurningPoints->Locate(p0.PointDate);
      w.TruncatePoints(1);
    } else {
      w.LostWave3Price = w.Point(3)->Value;
      w.TruncatePoints(3);
    }
    w.CompressedSwing = 0;
  }
  w.Compressor.Add(THighLow(Date, bar.High, bar.Low));

  switch (w.PointCount()) {
    case 0:
      AddPoint(w, 0, Date);
      w.Compressor.HasPoint3 = false;
      w.Trend = 2;
      break;
    case 1: {
      if (!AddPoint(w, 1, Date)) break;
      TElliottWavePoint& p0 = *w.Point(0);
      TElliottWavePoint& p1 = *w.Point(1);
      if (w.SeriesData) w.SeriesData->Locate(p0.PointDate);
      const TBar first = CurrentBar(w);
      if (p1.Direction != 1) {
        p0.Direction = 1;
        p0.Value = first.High;
        w.Trend = 0;
      } else {
        p0.Direction = 0;
        p0.Value = first.Low;
        w.Trend = 1;
      }
      auto q = std::make_unique<TElliottWavePoint>(Date);
      if (SplitFirstWave(w, p0, p1, w.Trend, *q)) {
        double osc = 0;
        OscillatorOn(w, p1.PointDate, osc);
        p1.OscillatorValue = osc;
        p1.Length = std::fabs(p0.Value - p1.Value);
        osc = 0;
        OscillatorOn(w, q->PointDate, osc);
        q->OscillatorValue = osc;
        q->Length = std::fabs(p1.Value - q->Value);
        const double q2 = q->PointDate;
        w.Points.Add(std::move(q));
        if (w.SeriesData) w.SeriesData->Locate(q2);
      } else {
        p1.Length = std::fabs(p0.Value - p1.Value);
        if (w.SeriesData) w.SeriesData->Locate(p1.PointDate);
      }
      break;
    }
    case 2:
      if (!ExtendPoint(w, 1, Date)) AddPoint(w, 2, Date);
      break;
    case 3:
      if (!ExtendPoint(w, 2, Date) && AddPoint(w, 3, Date)) {
        SetChannel(w, 2, 3, 3);
        w.Compressor.HasPoint3 = true;
      }
      break;
    case 4:
      if (ExtendPoint(w, 3, Date)) {
        ReCountWave2(w);
        const double osc = CurrentOscillator(w);
        TElliottWavePoint& p3 = *w.Point(3);
        if (osc < p3.OscillatorMin) p3.OscillatorMin = osc;
        if (osc > p3.OscillatorMax) p3.OscillatorMax = osc;
        MeasurePoint(w, Date, 3);
        SetChannel(w, 2, 3, 3);
      } else if (AddPoint(w, 4, Date)) {
        SetChannel(w, 3, 4, 4);
      }
      break;
    case 5:
      if (ExtendPoint(w, 4, Date)) {
        MeasurePoint(w, Date, 4);
        SetChannel(w, 3, 4, 4);
      } else if (AddPoint(w, 5, Date)) {
        SetChannel(w, 4, 5, 5);
      }
      break;
    case 6:
      if (ExtendPoint(w, 5, Date)) {
        MeasurePoint(w, Date, 5);
        SetChannel(w, 4, 5, 5);
      }
      break;
    default:
      break;
  }
  if (mode == hmScanner) {
    if (w.PointCount() > 3) SetChannel(w, 2, 3, 3);
    if (w.PointCount() > 4) SetChannel(w, 3, 4, 4);
    if (w.PointCount() == 6) SetChannel(w, 4, 5, 5);
  }
  return state;
}

}  // namespace mivo
