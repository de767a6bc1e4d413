// The count driver of the Elliott-wave highlighter: the window of bars, the
// segments one count at a time, the restarts, the snapshots of the
// evaluation modes and the overrides that start the work.
#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

#include "base/Formatting.h"
#include "elliottwave/ElliottWaveHiLite.h"
#include "elliottwave/ElliottWavePlacement.h"
#include "elliottwave/ElliottWaveRules.h"
#include "elliottwave/WaveData.h"

namespace mivo {

namespace {
// The hourglass while the count runs; the previous cursor comes back
// whatever happens.
class TBusyCursor {
public:
  explicit TBusyCursor(bool Show) : On_(Show && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (On_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~TBusyCursor() {
    if (On_) QGuiApplication::restoreOverrideCursor();
  }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
  bool On_;
};

// Notifications of a data set off while it is filled, back on afterwards.
struct TNotifyOff {
  TSeriesData& Data;
  bool Was;
  explicit TNotifyOff(TSeriesData& d) : Data(d), Was(d.NotifyEnabled()) { Data.SetNotifyEnabled(false); }
  ~TNotifyOff() { Data.SetNotifyEnabled(Was); }
};

// Removes the date limits; the end limit (no start limit) comes back.
struct TEndLimitKept {
  TSeriesData& Data;
  double End;
  explicit TEndLimitKept(TSeriesData& d) : Data(d), End(d.EndLimit()) {}
  ~TEndLimitKept() { Data.SetDateLimits(0, End); }
};

double Whole(double D) { return std::trunc(D); }
}  // namespace

void TElliottWaveHiLite::SyncInputSettings() {
  Inputs_.MaximumDataPoints = MaximumDataPoints;
  Inputs_.OscShort = OscShort;
  Inputs_.OscLong = OscLong;
  Inputs_.EvaluationDate = InEvaluationMode() && EvaluationDate() > 0 ? EvaluationDate() : -1;
  Corrective_.CountStart = CountStart;
  Corrective_.ScanDate = ScanDate;
  Corrective_.ComplexLevel = ComplexLevel;
  Corrective_.MaximumDataPoints = MaximumDataPoints;
}

void TElliottWaveHiLite::BuildInputs() {
  TSeriesData* d = GetSeriesData();
  if (!d) return;
  SyncInputSettings();
  TEndLimitKept keep(*d);
  d->SetDateLimits(0, 0);
  for (TSeriesData* s : {Inputs_.HigherTurningPoints(), Inputs_.TurningPoints(), Inputs_.OscillatorData()})
    s->SetNotifyEnabled(false);
  Inputs_.ConfigureInputs(*d);
  Inputs_.BuildHigherTurningPoints(*d);
  Inputs_.BuildTurningPoints(*d);
  Inputs_.BuildOscillator(*d);
  Corrective_.ForgetCollected();
  ++InputBuilds;
}

void TElliottWaveHiLite::ResetForData() {
  ScaleExtended_ = false;
  CurrentWave = 0;
  ElliottWave_->Points.Clear();
  ElliottWave_->Trend = 2;
  WalkBackwardsList_.Clear();
  LastCountEnd = LastCountStart = -1;
  TotalWavesFound_ = 0;
  CountStart = -1;
}

void TElliottWaveHiLite::SetSeriesData(TSeriesData* Data) {
  if (Data && Data->Compression() > dcHourly) {
    ResetForData();
    TSeries::SetSeriesData(Data);
    BuildInputs();
    LastCompression = static_cast<std::uint8_t>(Data->Compression());
    WorkWave_->Reset(Data);
    ElliottWave_->Reset(Data);
  } else {
    // Intraday data are not counted: nothing of an earlier count stays on show.
    ResetForData();
    WaveData_->Clear();
    Projection_->Clear();
    ABCRanges_.Clear();
    TSeries::SetSeriesData(Data);
  }
  CalculateHiLite();
}

void TElliottWaveHiLite::CalculateHiLite() {
  TSeriesData* d = GetSeriesData();
  if (!d || d->Compression() <= dcHourly) return;
  if (d->Compression() != LastCompression) {
    ResetForData();
    Projection_->Clear();
    BuildInputs();
    LastCompression = static_cast<std::uint8_t>(d->Compression());
    WorkWave_->Reset(d);
    ElliottWave_->Reset(d);
    if (InEvaluationMode() && EvaluationDate() > 0) RebuildAndCount();
  }
  RunCount();
}

double TElliottWaveHiLite::CountStartDate() {
  TSeriesData& d = *GetSeriesData();
  if (CountStart != -1) {
    d.LocateOnOrAfter(CountStart);
    return CountStart;
  }
  if (d.RecordCount() == 0) return -1;
  if (InEvaluationMode() && EvaluationDate() > 0) {
    if (!d.LocateOnOrBefore(EvaluationDate())) d.First();
    d.MoveBy(-MaximumDataPoints);
  } else {
    d.Last();
    d.MoveBy(-std::min(MaximumDataPoints, d.RecordCount()));
  }
  return Whole(d.CurrentDate());
}

void TElliottWaveHiLite::RunCount() {
  ++CountRuns;
  MajorPointRestarts = 0;
  WaveData_->Clear();
  ABCRanges_.Clear();
  Projection_->Clear();
  Measures_.ResetBreachCounts();
  TSeriesData* data = GetSeriesData();
  if (!data || data->RecordCount() == 0) return;
  TSeriesData& d = *data;
  TBusyCursor busy(ShowBusyCursor);
  // The bars are read afresh: their values may have changed since the last count.
  WorkWave_->ForgetBarReads();
  Corrective_.ForgetCollected();
  CurrentWave = 0;
  LastCountEnd = LastCountStart = -1;
  TotalWavesFound_ = 0;
  TNotifyOff quiet(*WaveData_);
  SyncInputSettings();
  {
    TEndLimitKept keep(d);
    d.SetDateLimits(0, 0);
    CountStart = CountStartDate();
    WorkWave_->Compressor.Reset();
    WorkWave_->Score = 0;
    WalkBackwardsList_.Clear();
    ScanDate = Whole(d.CurrentDate());
    SetCalculatedRange(static_cast<int>(Whole(d.GetFirstDate())), static_cast<int>(Whole(d.GetLastDate())));
    const double last = Whole(d.GetLastDate());
    bool first = true;
    while (first ? !(last < ScanDate) : (last > ScanDate && !d.Eof())) {
      first = false;
      const double segmentStart = ScanDate;
      CountSegment(ScanDate, last);
      TElliottWave& w = *WorkWave_;
      if (w.PointCount() > 0) {
        CurrentWave = w.PointCount() - 1;
        ElliottWave_->Assign(&w);
        if (HiLiteMode_ == hmHiLite) {
          if (CurrentWave < 3)
            Projection_->Clear();
          else if (ScanDate == last)
            Projection_->UpdateProjection(w, this);
          else
            Projection_->Clear();
        }
        WriteCountRecords(w);
      } else {
        CurrentWave = 0;
      }
      PruneEbotTexts(w, segmentStart, ScanDate);
      w.Points.Clear();
      w.DailyInfo.Clear();
      w.OscillatorHigh = w.OscillatorLow = 0;
      w.Trend = 2;
      // A segment that did not get past its start would be counted again
      // for ever: the next one starts a bar later.
      if (!(ScanDate > segmentStart) && last > ScanDate) {
        d.LocateOnOrAfter(segmentStart);
        d.Next();
        if (d.Eof()) break;
        ScanDate = Whole(d.CurrentDate());
      }
    }
  }
  const double last = Whole(d.GetLastDate());
  if (HiLiteMode_ == hmHiLite && !InEvaluationMode()) SearchAbcRanges(last);
  if (HiLiteMode_ == hmScanner || HiLiteMode_ == hmBackTest) MeasureFinishedCount(*ElliottWave_);
  ResetBandLines();
}

void TElliottWaveHiLite::SearchAbcRanges(double LastDate) {
  if (LastCountStart == -1) {
    ABCRanges_.Clear();
    if (CountStart != -1) ABCRanges_.Add(std::make_unique<TABCRange>(CountStart, LastDate));
  }
  SyncInputSettings();
  for (int i = 0; i < ABCRanges_.Count(); ++i) {
    TABCRange& r = *ABCRanges_.GetItem(i);
    if (r.StartDate != CountStart) {
      Corrective_.FindAbcPoints(r);
    } else {
      double days = Whole(r.EndDate - r.StartDate);
      if (days == 0) days = 1;
      if (days >= 75) Corrective_.FindAbcPoints(r);
    }
  }
  WriteAbcRecords(ABCRanges_, LastDate);
}

void TElliottWaveHiLite::MeasureFinishedCount(TElliottWave& w) {
  if (w.PointCount() == 0) return;
  Measures_.MeasureOscillator(w);
  w.CalcConfirmBars();
  w.CalcWaveBars();
  w.CalcBarsSince();
  SyncInputSettings();
  for (int i = 1; i < w.PointCount(); ++i) w.Point(i)->Complex = Corrective_.IsComplexBetween(w, i);
}

void TElliottWaveHiLite::TrackOscillator(double Day, bool First) {
  TSeriesData* o = Inputs_.OscillatorData();
  if (!o || o->RecordCount() == 0 || !o->Locate(Day)) return;
  TElliottWave& w = *WorkWave_;
  const double v = wavedata::OscillatorValue(w, *o);
  if (First) {
    w.OscillatorHigh = w.OscillatorLow = v;
  } else {
    w.OscillatorHigh = std::max(w.OscillatorHigh, v);
    w.OscillatorLow = std::min(w.OscillatorLow, v);
  }
}

void TElliottWaveHiLite::RePlacePoint1() {
  TElliottWave& w = *WorkWave_;
  if (w.PointCount() < 3) return;
  TSeriesData& d = *GetSeriesData();
  TElliottWavePoint& p0 = *w.Point(0);
  TElliottWavePoint& p1 = *w.Point(1);
  const double p2Date = w.Point(2)->PointDate;
  const bool up = w.Trend == 1;
  double bestDate = -1, best = 0;
  if (LocateAfter(d, p0.PointDate))
    for (; !d.Eof() && Whole(d.CurrentDate()) < p2Date; d.Next()) {
      const double v = (up ? wavedata::High(w, d) : wavedata::Low(w, d));
      if (bestDate == -1 || (up ? v > best : v < best)) {
        best = v;
        bestDate = Whole(d.CurrentDate());
      }
    }
  if (bestDate != -1) {
    p1.PointDate = bestDate;
    p1.Value = best;
  }
  p1.Length = std::fabs(p1.Value - p0.Value);
  w.Trend = p1.Value > p0.Value ? 1 : 0;
  d.LocateOnOrAfter(p2Date);
}

void TElliottWaveHiLite::RestartAfterBreak(double Start, double Day, double End) {
  TSeriesData& d = *GetSeriesData();
  TSeriesData* htp = Inputs_.HigherTurningPoints();
  TElliottWave& w = *WorkWave_;
  bool found = false;
  if (htp && htp->RecordCount() > 0 && LocateAfter(*htp, Start))
    for (; !htp->Eof() && Whole(htp->CurrentDate()) < Day; htp->Next()) {
      if (wavedata::ByName<"Status">(*htp) <= 0) continue;
      const double date = Whole(htp->CurrentDate());
      if (d.LocateOnOrAfter(date)) {
        w.Trend = wavedata::ByName<"Direction1">(*htp) == 0 ? 1 : 0;
        found = true;
      }
      break;
    }
  if (!found) d.LocateOnOrAfter(Day);
  ScanDate = Whole(d.CurrentDate());
  const double snapshotDate = ScanDate == Start ? End : ScanDate;
  w.Points.Clear();
  if (InEvaluationMode()) {
    const double keep = ScanDate;
    ScanDate = snapshotDate;
    RecordSnapshot();
    ScanDate = keep;
  }
}

void TElliottWaveHiLite::RestartAtMajorPoint(double M) {
  ++MajorPointRestarts;
  TSeriesData& d = *GetSeriesData();
  TElliottWave& w = *WorkWave_;
  WalkBackwardsList_.DeleteFrom(ScanDate);
  ScanDate = M;
  d.LocateOnOrAfter(M);
  SyncInputSettings();
  const int n = w.PointCount();
  if (n > 0 && w.Point(0)->PointDate < M && w.Point(n - 1)->PointDate > M) {
    const int i = WalkBackwardsList_.IndexOfDate(M);
    if (i >= 0) WalkBackwardsList_.GetItem(i)->Settled = false;
    const double p0 = w.Point(0)->PointDate;
    w.Points.Clear();
    Corrective_.FindBestImpulse(w.Points, std::min(M, p0), std::max(M, p0));
  } else if (n > 0 && n < 4) {
    w.Points.Clear();
  } else if (n == 6) {
    ExtendPoint(w, 5, Whole(d.CurrentDate()));
  } else if (n == 4 || n == 5) {
    const double p0 = w.Point(0)->PointDate;
    Corrective_.FindBestImpulse(w.Points, std::min(ScanDate, p0), std::max(ScanDate, p0));
  }
  d.LocateOnOrAfter(M);
  if (w.PointCount() == 0) return;
  w.CalcRetracements();
  w.CalcConfirmBars();
  Measures_.MeasureOscillator(w);
  w.DailyInfo.Clear();
  WalkBackwardsList_.UpdateSnapshot(w, ScanDate);
  const int i = WalkBackwardsList_.IndexOfDate(ScanDate);
  if (i >= 0) Corrective_.CollectAbcPoints(w.Points, WalkBackwardsList_.GetItem(i)->PointDescs);
  for (int k = WalkBackwardsList_.Count() - 1; k >= 0; --k) {
    TWalkBackwardsWave& s = *WalkBackwardsList_.GetItem(k);
    s.Settled = true;
    if (s.Wave->PointCount() > 0 && s.Wave->Point(0)->PointDate != w.Point(0)->PointDate) break;
  }
}

void TElliottWaveHiLite::RecordSnapshot() {
  const int i = WalkBackwardsList_.IndexOfDate(ScanDate);
  if (i < 0) {
    const int k = WalkBackwardsList_.AppendSnapshot(*WorkWave_, ScanDate);
    Corrective_.ScanDate = ScanDate;
    Corrective_.CollectAbcPoints(WorkWave_->Points, WalkBackwardsList_.GetItem(k)->PointDescs);
  } else if (!WalkBackwardsList_.GetItem(i)->Settled) {
    WalkBackwardsList_.UpdateSnapshotAt(i, *WorkWave_);
  }
}

void TElliottWaveHiLite::AfterState(double Day) {
  TElliottWave& w = *WorkWave_;
  w.CalcRetracements();
  if (HiLiteMode_ == hmBackTest && w.PointCount() >= 5) Measures_.MeasureOscillator(w);
  Measures_.UpdateEbotBands(w, Day);
  if (InEvaluationMode()) RecordSnapshot();
}

void TElliottWaveHiLite::CountSegment(double S, double E) {
  TSeriesData& d = *GetSeriesData();
  TElliottWave& w = *WorkWave_;
  d.LocateOnOrAfter(S);
  w.LostWave3Price = -1;
  const double last = Whole(d.GetLastDate());
  bool first = true;
  struct TSegmentEnd {
    TElliottWaveHiLite& H;
    ~TSegmentEnd() {
      TElliottWave& w = *H.WorkWave_;
      try {
        if (w.PointCount() == 4 || w.PointCount() == 5) ReCountWave2(w);
      } catch (...) {
        // The segment's own error is the one that matters.
      }
      H.ScanDate = std::trunc(H.GetSeriesData()->CurrentDate());
    }
  } atEnd{*this};
  while (!(last < ScanDate) && !d.Eof()) {
    const double D = Whole(d.CurrentDate());
    TrackOscillator(D, first);
    first = false;
    bool end = false;
    try {
      const int state = PlacementStep(w, D);
      switch (state) {
        case psMajorPoint:
          if (!InEvaluationMode()) {
            ++MajorPointRestarts;
            const int n = w.PointCount();
            if (n == 6) {
              d.LocateOnOrAfter(D);
              ExtendPoint(w, 5, D);
              ScanDate = w.Point(5)->PointDate;
              d.LocateOnOrAfter(ScanDate);
            } else if (n > 0 && n < 4) {
              w.Points.Clear();
            } else if (n == 4 || n == 5) {
              SyncInputSettings();
              const double p0 = w.Point(0)->PointDate;
              Corrective_.FindBestImpulse(w.Points, std::min(ScanDate, p0), std::max(ScanDate, p0));
              d.LocateOnOrAfter(D);
            }
            end = true;
          } else {
            const double M = MajorPointDate(w, D);
            if (!(w.PointCount() > 0 && !(w.Point(0)->PointDate < M))) {
              RestartAtMajorPoint(M);
              end = true;
            }
          }
          break;
        case psBeyondStart:
          RestartAfterBreak(S, D, E);
          end = true;
          break;
        case psBeyondPoint1:
          if (w.PointCount() == 6) {
            ExtendPoint(w, 5, D);
            ScanDate = w.Point(5)->PointDate;
            d.LocateOnOrAfter(ScanDate);
          }
          end = true;
          break;
        case psBeyondPoint2:
          RePlacePoint1();
          break;
        default: break;
      }
    } catch (...) {
      AfterState(D);
      throw;
    }
    AfterState(D);
    if (end) break;
    d.Next();
    if (!d.Eof()) ScanDate = Whole(d.CurrentDate());
  }
}

void TElliottWaveHiLite::PruneEbotTexts(const TElliottWave& C, double F, double T) {
  const int n = C.PointCount();
  for (double day = Whole(F); day <= T; day += 1) {
    const int key = static_cast<int>(day);
    const std::string text = THiLite::GetDataWindowText(key);
    if (text.empty()) continue;
    if (n == 2 || n == 3 || (n > 3 && day < C.Point(3)->PointDate)) {
      SetDataWindowText(key, "");
      continue;
    }
    const bool drop3 = n < 4 || day < (n > 3 ? C.Point(3)->PointDate : 0);
    const bool drop4 = n < 5 || day < (n > 4 ? C.Point(4)->PointDate : 0);
    const bool drop5 = n < 6 || day < (n > 5 ? C.Point(5)->PointDate : 0);
    SetDataWindowText(key, RemoveEbotEntries(text, drop3, drop4, drop5));
  }
}

void TElliottWaveHiLite::RebuildAndCount() {
  WalkBackwardsList_.Clear();
  ABCRanges_.Clear();
  CountStart = -1;
  if (!GetSeriesData()) return;
  BuildInputs();
  RunCount();
}

void TElliottWaveHiLite::ShowAtEvaluationDate() {
  WaveData_->Clear();
  Projection_->Clear();
  const double e = Whole(EvaluationDate());
  // Snapshots exist only for days with a bar: a day between them reads the one before.
  auto onOrBefore = [&](double Day) {
    for (int k = WalkBackwardsList_.Count() - 1; k >= 0; --k)
      if (WalkBackwardsList_.GetItem(k)->Date <= Day) return WalkBackwardsList_.GetItem(k)->Date;
    return -1.0;
  };
  const int i = WalkBackwardsList_.IndexOfDate(onOrBefore(e));
  if (i < 0) return;
  TNotifyOff quiet(*WaveData_);
  const TWalkBackwardsWave& s = *WalkBackwardsList_.GetItem(i);
  WriteSnapshotRecords(*s.Wave, s.PointDescs, s.Settled);
  if (s.Wave->PointCount() > 3) Projection_->UpdateProjection(*s.Wave, this);
  double x = -1;
  if (s.Wave->PointCount() > 0) {
    if (HiLiteMode_ == hmScanner) {
      ElliottWave_->AssignCount(s.Wave.get());
      CurrentWave = ElliottWave_->PointCount() - 1;
      MeasureFinishedCount(*ElliottWave_);
      x = s.Wave->Point(0)->PointDate;
    } else {
      x = s.Date - 1;
    }
  }
  WriteAbcRecords(ABCRanges_, e);
  for (int guard = 0; x > 0 && guard < WalkBackwardsList_.Count(); ++guard) {
    const int k = WalkBackwardsList_.LastSettledComplete(onOrBefore(x));
    if (k < 0) break;
    const TWalkBackwardsWave& t = *WalkBackwardsList_.GetItem(k);
    WriteSnapshotRecords(*t.Wave, t.PointDescs, t.Settled);
    // Before the impulse just written: the day before its snapshot would
    // write the same impulse again for every day of its wave 5.
    const double next = t.Wave->PointCount() > 0 ? t.Wave->Point(0)->PointDate - 1 : t.Date - 1;
    if (!(next < x)) break;
    x = next;
  }
}

void TElliottWaveHiLite::SetEvaluationDate(TDateTime Date) {
  THiLite::SetEvaluationDate(Date);
  TSeriesData* d = GetSeriesData();
  if (Date <= 0 || !InEvaluationMode() || !d || d->RecordCount() == 0) return;
  double windowStart = 0;
  {
    TSeriesPositionKeeper keep(*d);
    if (!d->LocateOnOrBefore(Date)) d->First();
    d->MoveBy(-MaximumDataPoints);
    windowStart = Whole(d->CurrentDate());
  }
  if (WalkBackwardsList_.Count() == 0 || windowStart < WalkBackwardsList_.GetItem(0)->Date) RebuildAndCount();
  ShowAtEvaluationDate();
}

void TElliottWaveHiLite::SetMode(THiLitemode Mode) {
  THiLite::SetMode(Mode);
  if (Mode == hmHiLite) {
    THiLite::SetEvaluationDate(0);
    if (SavedChartStart > 0) CountStart = SavedChartStart;
    // Inputs reaching back from an evaluation date would count another chart.
    if (Inputs_.EvaluationDate > 0) BuildInputs();
    RunCount();
  } else if (CountStart > 0) {
    SavedChartStart = CountStart;
  }
}

}  // namespace mivo
