#include "elliottwave/ElliottWave.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "chart/Series.h"
#include "elliottwave/ElliottWaveRules.h"
#include "elliottwave/WaveData.h"

namespace mivo {

TSeriesPositionKeeper::TSeriesPositionKeeper(TSeriesData& Data) : Data_(Data), Day_(CurrentDay(Data)) {}

double CurrentDay(const TSeriesData& Data) { return std::trunc(Data.CurrentDate()); }

bool LocateAfter(TSeriesData& Data, double Day) {
  if (!Data.LocateOnOrAfter(Day)) return false;
  if (CurrentDay(Data) == Day) Data.Next();
  return !Data.Eof();
}

// --- band values -------------------------------------------------------------------------

double TDailyInfo::GetValue(int Index) const {
  CheckListIndex(Index, kValueCount);
  return Values[Index];
}

void TDailyInfo::SetValue(int Index, double Value) {
  CheckListIndex(Index, kValueCount);
  Values[Index] = Value;
}

int TDailyInfoList::IndexOfDate(double Date) const {
  if (!Store_) return -1;
  const auto& index = Store_->Index;
  auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(Date, -1));
  // Records past this list's count belong to a later list sharing the store.
  return it != index.end() && it->first == Date && it->second < Count_ ? it->second : -1;
}

TDailyInfoList::TStore& TDailyInfoList::Writable(int Changing) {
  if (!Store_) Store_ = std::make_shared<TStore>();
  TStore& s = *Store_;
  if (Store_.use_count() == 1) {
    // No other list sees the store: records past this list's count go.
    if (static_cast<int>(s.Items.size()) > Count_) {
      s.Items.resize(static_cast<std::size_t>(Count_));
      std::erase_if(s.Index, [&](const auto& e) { return e.second >= Count_; });
    }
    s.Shared = 0;
    return s;
  }
  if (static_cast<int>(s.Items.size()) == Count_ && Changing >= s.Shared) return s;
  auto own = std::make_shared<TStore>();
  own->Items.assign(s.Items.begin(), s.Items.begin() + Count_);
  own->Index.reserve(static_cast<std::size_t>(Count_));
  for (const auto& e : s.Index)
    if (e.second < Count_) own->Index.push_back(e);
  Store_ = std::move(own);
  return *Store_;
}

TDailyInfo* TDailyInfoList::FindOrAdd(double Date) {
  const int at = IndexOfDate(Date);
  if (at >= 0) return &Writable(at).Items[static_cast<std::size_t>(at)];
  TStore& s = Writable(Count_);
  TDailyInfo info;
  info.Date = Date;
  s.Items.push_back(info);
  auto it = std::lower_bound(s.Index.begin(), s.Index.end(), std::make_pair(Date, -1));
  s.Index.insert(it, {Date, Count_});
  ++Count_;
  return &s.Items.back();
}

double TDailyInfoList::GetValue(int Index, double Date) const {
  const int at = IndexOfDate(Date);
  return at < 0 ? 0 : Store_->Items[static_cast<std::size_t>(at)].GetValue(Index);
}

void TDailyInfoList::SetValue(int Index, double Value, double Date) { FindOrAdd(Date)->SetValue(Index, Value); }

void TDailyInfoList::Clear() {
  Store_.reset();
  Count_ = 0;
}

void TDailyInfoList::CopyFrom(const TDailyInfoList& Source) {
  if (&Source == this) return;
  Store_ = Source.Store_;
  Count_ = Source.Count_;
  if (Store_) Store_->Shared = std::max(Store_->Shared, Count_);
}

// --- the wave ------------------------------------------------------------------------------

TElliottWave::TElliottWave(IElliottWaveOwner* Owner_) : Owner(Owner_) { Reset(nullptr); }

TElliottWave::~TElliottWave() {
  Points.Clear();
  DailyInfo.Clear();
}

void TElliottWave::TakeOwnerInputs() {
  if (!Owner) return;
  HigherTurningPoints = Owner->GetHigherTurningPoints();
  TurningPoints = Owner->GetTurningPoints();
  MajorPoints = Owner->GetMajorPointHiLite();
  Oscillator = Owner->GetOscillatorData();
  TurningPointHiLite = Owner->GetTurningPointHiLite();
}

namespace {
// The data's date limits off while it is read whole, back when it goes.
struct TLimitsOff {
  TSeriesData& Data;
  double Start, End;
  explicit TLimitsOff(TSeriesData& d) : Data(d), Start(d.StartLimit()), End(d.EndLimit()) { Data.SetDateLimits(0, 0); }
  ~TLimitsOff() { Data.SetDateLimits(Start, End); }
  TLimitsOff(const TLimitsOff&) = delete;
  TLimitsOff& operator=(const TLimitsOff&) = delete;
};
}  // namespace

TElliottWave::TBarReads& TElliottWave::BarReads() const {
  TSeriesData& d = *SeriesData;
  const TBarReads* r = BarReads_.get();
  if (r && r->Of == &d && r->Count == d.RecordCount() && r->FirstDate == d.FirstDate() && r->LastDate == d.LastDate())
    return *BarReads_;
  auto reads = std::make_shared<TBarReads>();
  {
    TSeriesPositionKeeper keep(d);
    TLimitsOff whole(d);
    const auto n = static_cast<std::size_t>(std::max(0, d.RecordCount()));
    reads->Days.reserve(n);
    reads->Closes.reserve(n);
    const int close = PriceColumn(d, 3);
    for (d.First(); !d.Eof(); d.Next()) {
      reads->Days.push_back(std::trunc(d.CurrentDate()));
      reads->Closes.push_back(d.GetValue(close));
    }
  }
  reads->Of = &d;
  reads->Count = d.RecordCount();
  reads->FirstDate = d.FirstDate();
  reads->LastDate = d.LastDate();
  // A new object: copies of the count may still read the old one.
  BarReads_ = std::move(reads);
  return *BarReads_;
}

std::size_t TElliottWave::TBarReads::PositionOf(double Day, std::size_t& Hint) const {
  const std::size_t n = Days.size();
  if (Hint < n && Days[Hint] == Day) return Hint;
  if (Hint + 1 < n && Days[Hint + 1] == Day) return ++Hint;
  const auto it = std::lower_bound(Days.begin(), Days.end(), Day);
  if (it == Days.end() || *it != Day) return n;
  Hint = static_cast<std::size_t>(it - Days.begin());
  return Hint;
}

double TElliottWave::DayBarsBefore(double Day, int Bars) const {
  if (!SeriesData) return -1;
  TBarReads& r = BarReads();
  const std::size_t at = r.PositionOf(std::trunc(Day), r.BarHint);
  if (at == r.Days.size()) return -1;
  return static_cast<std::ptrdiff_t>(at) < Bars ? -1 : r.Days[at - static_cast<std::size_t>(Bars)];
}

void TElliottWave::OscillatorExtremes(double After, double Upto, double& High, double& Low) const {
  High = Low = 0;
  if (!Oscillator || Oscillator->RecordCount() == 0) return;
  TBarReads* r = SeriesData ? &BarReads() : nullptr;
  if (r && r->Oscillator.Of == Oscillator && r->Oscillator.After == After && r->Oscillator.Upto == Upto) {
    High = r->Oscillator.High;
    Low = r->Oscillator.Low;
    return;
  }
  TSeriesData& o = *Oscillator;
  {
    TSeriesPositionKeeper keep(o);
    bool any = false;
    if (LocateAfter(o, After))
      for (; !o.Eof() && CurrentDay(o) <= Upto; o.Next()) {
        const double v = wavedata::OscillatorValue(*this, o);
        if (!any || v > High) High = v;
        if (!any || v < Low) Low = v;
        any = true;
      }
  }
  if (r) r->Oscillator = {Oscillator, After, Upto, High, Low};
}

void TElliottWave::PriceChannelFit(double From, double To, double& First, double& Last, double& StdDev) const {
  First = Last = StdDev = 0;
  if (!SeriesData) return;
  const bool swapped = From > To;
  if (swapped) std::swap(From, To);
  TBarReads& r = BarReads();
  auto found = std::find_if(r.Fits.begin(), r.Fits.end(), [&](const TChannelFit& f) { return f.From == From && f.To == To; });
  if (found == r.Fits.end()) {
    // The closes of the bars dated From to To, within the data's limits.
    const TSeriesData& d = *SeriesData;
    auto lo = std::lower_bound(r.Days.begin(), r.Days.end(), std::max(From, d.StartLimit()));
    auto hi = std::upper_bound(lo, r.Days.end(), To);
    if (d.EndLimit() != 0) hi = std::upper_bound(lo, hi, d.EndLimit());
    const double* closes = r.Closes.data() + (lo - r.Days.begin());
    const auto n = static_cast<std::size_t>(hi - lo);
    TChannelFit& f = r.Fits[r.NextFit];
    r.NextFit = (r.NextFit + 1) % r.Fits.size();
    f.From = From;
    f.To = To;
    RegressionEnds(closes, n, f.First, f.Last);
    f.StdDev = StandardDeviation(closes, n);
    found = r.Fits.begin() + (&f - r.Fits.data());
  }
  First = found->First;
  Last = found->Last;
  StdDev = found->StdDev;
  if (swapped) std::swap(First, Last);
}

void TElliottWave::Reset(TSeriesData* Data) {
  BarReads_.reset();
  Spots = {};
  OscillatorHigh = OscillatorLow = 0;
  Trend = 2;
  CompressedSwing = 0;
  LostWave3Price = -1;
  Points.Clear();
  SeriesData = Data;
  if (Data) Compressor.SetCompression(Data->Compression());
  TakeOwnerInputs();
}

void TElliottWave::Assign(const TElliottWave* Source) {
  if (!Source || Source == this) return;
  AssignCount(Source);
  Compressor.Assign(Source->Compressor);
}

void TElliottWave::AssignCount(const TElliottWave* Source) {
  if (!Source || Source == this) return;
  Points.CopyFrom(Source->Points);
  Score = Source->Score;
  OscillatorHigh = Source->OscillatorHigh;
  OscillatorLow = Source->OscillatorLow;
  Trend = Source->Trend;
  CompressedSwing = Source->CompressedSwing;
  LostWave3Price = Source->LostWave3Price;
  SeriesData = Source->SeriesData;
  DailyInfo.CopyFrom(Source->DailyInfo);
  BarReads_ = Source->BarReads_;
}

std::unique_ptr<TElliottWave> TElliottWave::Clone() const {
  auto wave = std::make_unique<TElliottWave>(Owner);
  wave->Assign(this);
  return wave;
}

namespace {
// Snapshot waves given back, kept with their points for the next ones: a
// count in an evaluation mode makes one for nearly every bar and frees them
// all at once when it counts again or goes.
constexpr std::size_t kPooledWaves = 1024;
thread_local bool t_poolClosed = false;
struct TWavePool {
  std::vector<std::unique_ptr<TElliottWave>> Free;
  ~TWavePool() { t_poolClosed = true; }
};
TWavePool& WavePool() {
  thread_local TWavePool pool;
  return pool;
}
}  // namespace

std::shared_ptr<TElliottWave> TElliottWave::Snapshot() const {
  std::unique_ptr<TElliottWave> wave;
  if (!t_poolClosed && !WavePool().Free.empty()) {
    wave = std::move(WavePool().Free.back());
    WavePool().Free.pop_back();
    // As a new wave of the owner: what AssignCount does not copy.
    wave->Owner = Owner;
    wave->Compressor = TCompressor();
    wave->MajorPoints = nullptr;
    wave->Oscillator = wave->HigherTurningPoints = wave->TurningPoints = nullptr;
    wave->TurningPointHiLite = nullptr;
    wave->TakeOwnerInputs();
  } else {
    wave = std::make_unique<TElliottWave>(Owner);
  }
  wave->AssignCount(this);
  return std::shared_ptr<TElliottWave>(wave.release(), [](TElliottWave* w) {
    if (t_poolClosed || WavePool().Free.size() >= kPooledWaves) {
      delete w;
      return;
    }
    // The points stay for the next snapshot to write over; what they shared goes.
    w->DailyInfo.Clear();
    w->BarReads_.reset();
    w->SeriesData = nullptr;
    w->Owner = nullptr;
    try {
      WavePool().Free.emplace_back(w);
    } catch (...) {
      delete w;
    }
  });
}

bool TElliottWave::ContainsDate(double Date) const {
  if (Points.Count() == 0) return false;
  return Point(0)->PointDate < Date && Date < Points.Last()->PointDate;
}

double TElliottWave::LastDataDate() const { return SeriesData ? SeriesData->GetLastDate() : 0; }

int TElliottWave::CountBars(double StartDate, double EndDate) const {
  TSeriesData* data = SeriesData;
  if (!data) return 0;
  const TSeriesPositionKeeper keeper(*data);
  // Counted as a walk from the start bar would count: the start bar found as
  // Locate finds it (within the limits, unless the data stands on it), then
  // the bars before EndDate up to the end limit.
  const double current = data->CurrentDate(), start = data->StartLimit(), end = data->EndLimit();
  if (current != StartDate && (StartDate < start || (end != 0 && StartDate > end))) return 0;
  TBarReads& r = BarReads();
  const std::vector<double>& days = r.Days;
  const std::size_t first = r.PositionOf(StartDate, r.StartHint);
  if (first == days.size() || !(days[first] < EndDate)) return 0;
  const auto at = days.begin() + static_cast<std::ptrdiff_t>(first);
  const auto stop =
      std::partition_point(at + 1, days.end(), [&](double Day) { return Day < EndDate && (end == 0 || Day <= end); });
  return static_cast<int>(stop - at);
}

namespace {
// A wave as a percentage of another; 0 when they are equal or the other is 0.
double Ratio(double Length, double Of) {
  if (Length == Of || Of == 0) return 0;
  return Length / Of * 100;
}
}  // namespace

void TElliottWave::CalcRetracements() {
  const int n = Points.Count();
  if (n < 3) return;
  auto v = [&](int i) { return Point(i)->Value; };
  for (int i = n - 1; i >= 2; --i) {
    if (i == 5)
      Point(5)->Retracement = Ratio(std::fabs(v(5) - v(4)), std::fabs(v(3) - v(2)));
    else
      Point(i)->Retracement = Ratio(std::fabs(v(i) - v(i - 1)), std::fabs(v(i - 1) - v(i - 2)));
  }
}

void TElliottWave::CalcConfirmBars() {
  const int n = Points.Count();
  for (int i = 1; i < n; ++i) {
    TElliottWavePoint* p = Point(i);
    p->ConfirmBars = i == n - 1 ? CountBars(p->PointDate, LastDataDate()) : CountBars(p->PlacedDate, p->PointDate);
  }
}

void TElliottWave::CalcWaveBars() {
  for (int i = 1; i < Points.Count(); ++i) Point(i)->WaveBars = CountBars(Point(i - 1)->PointDate, Point(i)->PointDate);
}

void TElliottWave::CalcBarsSince() {
  for (int i = 1; i < Points.Count(); ++i) Point(i)->BarsSince = CountBars(Point(i)->PointDate, LastDataDate());
}

void TElliottWave::TruncatePoints(int Index) {
  if (Points.Count() == 0 || Index < 0 || Index > Points.Count() - 1) return;
  for (int i = Points.Count() - 1; i >= Index; --i) Points.Delete(i);
}

// --- alternative counts ----------------------------------------------------------------

int TElliottWaves::Add(std::unique_ptr<TElliottWave> Wave) {
  ScoreCount(*Wave);
  return TOwnedList::Add(std::move(Wave));
}

int TElliottWaves::CompareScore(const TElliottWave& A, const TElliottWave& B) {
  return A.Score < B.Score ? -1 : (A.Score > B.Score ? 1 : 0);
}

void TElliottWaves::Sort() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const auto& a, const auto& b) { return CompareScore(*a, *b) < 0; });
}

// --- walk-backwards snapshots --------------------------------------------------------------

TWalkBackwardsWave::TWalkBackwardsWave(const TElliottWave& Wave_, double Date_) : Date(Date_), Wave(Wave_.Snapshot()) {}
TWalkBackwardsWave::TWalkBackwardsWave(std::shared_ptr<TElliottWave> Wave_, double Date_)
    : Date(Date_), Wave(std::move(Wave_)) {}

namespace {
// Whether a snapshot of Wave would hold what Snapshot holds (a snapshot's
// points start with Complex false; the compressor is the working count's
// own and is not read from snapshots).
bool SameSnapshot(const TElliottWave& Snapshot, const TElliottWave& Wave) {
  if (Snapshot.Owner != Wave.Owner || Snapshot.SeriesData != Wave.SeriesData || Snapshot.Score != Wave.Score ||
      Snapshot.OscillatorHigh != Wave.OscillatorHigh || Snapshot.OscillatorLow != Wave.OscillatorLow ||
      Snapshot.Trend != Wave.Trend || Snapshot.CompressedSwing != Wave.CompressedSwing ||
      Snapshot.LostWave3Price != Wave.LostWave3Price || Snapshot.PointCount() != Wave.PointCount() ||
      !Snapshot.DailyInfo.SharesAll(Wave.DailyInfo))
    return false;
  auto fields = [](const TElliottWavePoint& p) {
    return std::make_tuple(p.AreaValue, p.PlacedDate, p.Direction, p.Length, p.OscillatorMax, p.OscillatorMin,
                           p.OscillatorValue, p.PointDate, p.Status, p.WaveBars, p.BarsSince, p.StdDevSlope1,
                           p.StdDevSlope2, p.StdDevUpper1, p.StdDevUpper2, p.StdDevLower1, p.StdDevLower2, p.Value,
                           p.VolValue, p.Retracement, p.ConfirmBars);
  };
  for (int i = 0; i < Wave.PointCount(); ++i) {
    const TElliottWavePoint& a = *Snapshot.Point(i);
    if (a.Complex || fields(a) != fields(*Wave.Point(i))) return false;
  }
  return true;
}
}  // namespace

int TWalkBackwardsList::IndexOfDate(double Date) const {
  // The last entry not after the date, found by halving over dates that
  // mostly increase along the list; while they all do, the newest entry,
  // which the count asks about most often, answers at once.
  const int n = static_cast<int>(Dates_.size());
  if (n == 0) return -1;
  const double newest = Dates_.back();
  if (InOrder_ && newest == Date) return n - 1;
  if (InOrder_ && newest < Date) return -1;
  const auto at = std::partition_point(Dates_.begin(), Dates_.end(), [&](double d) { return d <= Date; });
  return at != Dates_.begin() && *(at - 1) == Date ? static_cast<int>(at - Dates_.begin()) - 1 : -1;
}

int TWalkBackwardsList::AddSnapshot(const TElliottWave& Wave, double Date) {
  const int at = IndexOfDate(Date);
  return at >= 0 ? at : AppendSnapshot(Wave, Date);
}

int TWalkBackwardsList::AppendSnapshot(const TElliottWave& Wave, double Date) {
  if (Count() > 0) {
    const std::shared_ptr<TElliottWave>& last = GetItem(Count() - 1)->Wave;
    if (last && SameSnapshot(*last, Wave)) return Append(TWalkBackwardsWave(last, Date));
  }
  return Append(TWalkBackwardsWave(Wave, Date));
}

int TWalkBackwardsList::Add(std::unique_ptr<TWalkBackwardsWave> Item) { return Append(std::move(*Item)); }

int TWalkBackwardsList::Append(TWalkBackwardsWave&& Item) {
  const double date = Item.Date;
  if (!Dates_.empty() && !(Dates_.back() <= date)) InOrder_ = false;
  Items_.push_back(std::move(Item));
  Dates_.push_back(date);
  return Count() - 1;
}

void TWalkBackwardsList::UpdateSnapshot(const TElliottWave& Wave, double Date) {
  const int at = IndexOfDate(Date);
  if (at >= 0) UpdateSnapshotAt(at, Wave);
}

void TWalkBackwardsList::UpdateSnapshotAt(int Index, const TElliottWave& Wave) {
  TWalkBackwardsWave* s = GetItem(Index);
  if (!s->Wave) return;
  if (s->Wave.use_count() > 1)
    s->Wave = Wave.Snapshot();
  else
    s->Wave->AssignCount(&Wave);
}

void TWalkBackwardsList::DeleteFrom(double Date) {
  const int at = IndexOfDate(Date);
  if (at < 0) return;
  for (int i = Count() - 1; i >= at; --i) Delete(i);
}

int TWalkBackwardsList::LastSettledComplete(double Date) const {
  for (int i = IndexOfDate(Date); i >= 0; --i) {
    const TWalkBackwardsWave* s = GetItem(i);
    if (s->Settled && s->Wave && s->Wave->PointCount() == 6) return i;
  }
  return -1;
}

bool TWalkBackwardsList::IsDateUncovered(double UpperDate, double Date) const {
  if (!(UpperDate > 0)) return true;
  double boundary = 0;
  for (int i = IndexOfDate(UpperDate); i >= 1; --i) {
    const TWalkBackwardsWave* s = GetItem(i);
    const TElliottWave* w = s->Wave.get();
    if (w && w->PointCount() > 0) {
      const double first = w->Point(0)->PointDate, last = w->Points.Last()->PointDate;
      if (first < Date && Date < last) return false;
      boundary = first;
      continue;
    }
    const double lastPoint = 0;  // an empty wave has no last point
    if (Date == s->Date || (Date > lastPoint && Date < boundary)) return true;
  }
  return false;
}

}  // namespace mivo
