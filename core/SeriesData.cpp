#include "core/SeriesData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <cstring>

#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"

namespace mivo {

const char* const CompressionNames[kDataCompressionCount] = {"Tick",   "Minute",  "Hourly",    "Daily",
                                                           "Weekly", "Monthly", "Quarterly", "Yearly"};

std::string CompressionToText(TDataCompression c) {
  return static_cast<int>(c) < kDataCompressionCount ? CompressionNames[c] : std::string();
}

TDataCompression TextToCompression(std::string_view text) {
  for (int i = 0; i < kDataCompressionCount; ++i)
    if (SameText(text, CompressionNames[i])) return static_cast<TDataCompression>(i);
  return dcDaily;
}

namespace {
const char* const kCompressionEnumNames[kDataCompressionCount] = {
    "dcTick", "dcMinute", "dcHourly", "dcDaily", "dcWeekly", "dcMonthly", "dcQuarterly", "dcYearly"};
const char kFieldIndexError[] = "FieldName Index is Invalid (out of range)";
}  // namespace

const char* DataCompressionName(TDataCompression c) {
  return static_cast<int>(c) < kDataCompressionCount ? kCompressionEnumNames[c] : "";
}

bool TryDataCompressionFromName(std::string_view name, TDataCompression& out) {
  for (int i = 0; i < kDataCompressionCount; ++i)
    if (SameText(name, kCompressionEnumNames[i])) {
      out = static_cast<TDataCompression>(i);
      return true;
    }
  return false;
}

// --- construction and identity ---------------------------------------------------

TSeriesData::TSeriesData() = default;

TSeriesData::TSeriesData(TDataCompression compression, int periods) {
  NotifyEnabled_ = false;
  InitCompression(compression, periods);
}

TSeriesData::~TSeriesData() = default;

void TSeriesData::SetSymbol(const std::string& value) {
  for (TSeriesData* s = this; s; s = s->BaseData_.get()) s->Symbol_ = value;
}

void TSeriesData::SetExchange(const std::string& value) {
  for (TSeriesData* s = this; s; s = s->BaseData_.get()) s->Exchange_ = value;
}

void TSeriesData::SetDescription(const std::string& value) {
  for (TSeriesData* s = this; s; s = s->BaseData_.get()) s->Description_ = value;
}

void TSeriesData::SetOccurrence(std::int32_t value) {
  for (TSeriesData* s = this; s; s = s->BaseData_.get()) s->Occurrence_ = value;
}

void TSeriesData::InitCompression(TDataCompression Compression, int Periods) {
  Compression_ = BaseCompression_ = Compression;
  Periods_ = BasePeriods_ = Periods;
}

// --- fields --------------------------------------------------------------------

int TSeriesData::IndexOfField(std::string_view Name) const {
  for (std::size_t i = 0; i < FieldNames_.size(); ++i)
    if (SameText(FieldNames_[i], Name)) return static_cast<int>(i);
  return -1;
}

std::string TSeriesData::GetFieldName(int Index) const {
  if (Index < 0 || Index >= FieldCount()) throw EListError(kFieldIndexError);
  return FieldNames_[static_cast<std::size_t>(Index)];
}

void TSeriesData::SetFieldName(int Index, const std::string& Name) {
  if (Index < 0 || Index >= FieldCount()) throw EListError(kFieldIndexError);
  FieldNames_[static_cast<std::size_t>(Index)] = Name;
}

void TSeriesData::AddFieldName(const std::string& Name) {
  if (IndexOfField(Name) < 0) FieldNames_.push_back(Name);
}

void TSeriesData::AddFieldNames(const std::vector<std::string>& Names) {
  for (const std::string& n : Names) AddFieldName(n);
}

void TSeriesData::ClearFieldNames() { FieldNames_.clear(); }

// --- values of the current record ---------------------------------------------------

double TSeriesData::GetValue(int Index) const {
  if (Index < 0 || static_cast<std::size_t>(Index) >= CurrentValues_.size()) return 0;
  return CurrentValues_[static_cast<std::size_t>(Index)];
}

double TSeriesData::GetValueByName(std::string_view Name) const { return GetValue(IndexOfField(Name)); }

void TSeriesData::SetValue(int Index, double Value) {
  if (RecordCount_ == 0) {
    BOF_ = EOF_ = true;
    return;
  }
  if (Index < 0) return;
  const std::size_t i = static_cast<std::size_t>(Index);
  if (CurrentValues_.size() <= i) CurrentValues_.resize(i + 1);
  CurrentValues_[i] = Value;
  if (CurrentIndex_ >= 0 && static_cast<std::size_t>(CurrentIndex_) < Dates_.size()) {
    const std::size_t pos = static_cast<std::size_t>(CurrentIndex_);
    if (Has(pos)) {
      Changed();
      Widen(i + 1);
      // Values between the old count and i are zero already.
      if (static_cast<std::size_t>(Counts_[pos]) <= i) Counts_[pos] = static_cast<std::int32_t>(i + 1);
      ValuesAt(pos)[i] = Value;
    }
  }
}

void TSeriesData::SetValueByName(std::string_view Name, double Value) { SetValue(IndexOfField(Name), Value); }

const TDataArray* TSeriesData::Record(int position) const {
  if (position < 0 || static_cast<std::size_t>(position) >= Dates_.size()) return nullptr;
  const std::size_t pos = static_cast<std::size_t>(position);
  if (!Has(pos)) return nullptr;
  std::lock_guard guard(ViewsLock_);
  std::unique_ptr<TDataArray>& view = Views_[position];
  if (!view) {
    const double* v = ValuesAt(pos);
    view = std::make_unique<TDataArray>(TDataArray{Dates_[pos], true, TValueArray(v, v + Counts_[pos])});
  }
  return view.get();
}

// --- storage ----------------------------------------------------------------------

void TSeriesData::Widen(std::size_t width) {
  if (width <= Stride_) return;
  // In place, last position first, so the array keeps its capacity: a
  // series cleared and filled again reuses its memory.
  const std::size_t positions = Dates_.size();
  const std::size_t old = Stride_;
  Values_.resize(positions * width, 0.0);
  double* data = Values_.data();
  for (std::size_t p = positions; p-- > 0;) {
    double* row = data + p * width;
    if (old) std::memmove(row, data + p * old, old * sizeof(double));
    std::fill(row + old, row + width, 0.0);
  }
  Stride_ = width;
}

void TSeriesData::ResizePositions(std::size_t count) {
  // Zeros by value-initialisation, which is one block fill.
  Dates_.resize(count);
  Counts_.resize(count, kNoRecord);
  Values_.resize(count * Stride_);
}

// --- adding records ------------------------------------------------------------------

void TSeriesData::InsertFront(std::size_t count) {
  if (count == 0) return;
  Changed();
  Dates_.insert(Dates_.begin(), count, 0);
  Counts_.insert(Counts_.begin(), count, kNoRecord);
  Values_.insert(Values_.begin(), count * Stride_, 0.0);
  // The cursor stays on its record.
  CurrentIndex_ += static_cast<std::int32_t>(count);
}

namespace {

// The day of a date-time, checked as DayNumber checks it, the check inline:
// a bulk reader takes thousands a series.
inline std::int32_t DayNumberInline(TDateTime date) {
  if (std::isfinite(date) && date < kMaxDateTime + 1 && date > -1e9) [[likely]]
    return static_cast<std::int32_t>(std::trunc(date));
  return static_cast<std::int32_t>(DayNumber(date));
}

}  // namespace

double* TSeriesData::AppendRow(TDateTime Date, std::size_t Width) {
  Changed();
  std::size_t pos;
  TDateTime stored;
  if (Intraday_) {
    if (Dates_.empty()) {
      ResizePositions(1);
      FirstDate_ = LastDate_ = Date;
      pos = 0;
    } else if (Date < FirstDate_) {
      FirstDate_ = Date;
      InsertFront(1);
      pos = 0;
    } else if (Date > LastDate_) {
      LastDate_ = Date;
      ResizePositions(Dates_.size() + 1);
      pos = Dates_.size() - 1;
    } else {
      return nullptr;  // only the ends of an intraday series take records
    }
    stored = Date;
    ++RecordCount_;
  } else {
    const std::int32_t day = DayNumberInline(Date);
    if (Dates_.empty()) {
      ResizePositions(1);
      FirstDay_ = LastDay_ = day;
      FirstDate_ = LastDate_ = day;
    }
    if (day < FirstDay_) InsertFront(static_cast<std::size_t>(FirstDay_ - day));
    if (day < FirstDay_ || day < FirstDate_) {
      FirstDate_ = day;
      FirstDay_ = std::min(FirstDay_, day);
    }
    pos = static_cast<std::size_t>(day - FirstDay_);
    if (pos >= Dates_.size()) ResizePositions(pos + 1);
    if (day > LastDate_) {
      LastDate_ = day;
      LastDay_ = std::max(LastDay_, day);
    }
    if (Has(pos)) {
      // The record keeps its date; only the values are replaced.
      stored = Dates_[pos];
    } else {
      stored = static_cast<TDateTime>(day);
      ++RecordCount_;
    }
  }
  Widen(Width);
  double* out = ValuesAt(pos);
  std::fill(out, out + Stride_, 0.0);
  Dates_[pos] = stored;
  Counts_[pos] = static_cast<std::int32_t>(Width);
  return out;
}

void TSeriesData::NotifyRecordsAdded() {
  if (NotifyEnabled_) Notify(kNotifyRecordAdded, std::string());
}

void TSeriesData::AddValues(const TValueArray& Values, TDateTime Date) {
  double* row = AppendRow(Date, Values.size());
  if (!row) return;
  std::copy(Values.begin(), Values.end(), row);
  NotifyRecordsAdded();
}

void TSeriesData::DropRange(std::size_t from, std::size_t to) {
  Changed();
  const std::size_t n = Dates_.size();
  from = std::min(from, n);
  to = std::min(to, n);
  if (from >= to) return;
  for (std::size_t i = from; i < to; ++i)
    if (Has(i)) --RecordCount_;
  Dates_.erase(Dates_.begin() + static_cast<std::ptrdiff_t>(from), Dates_.begin() + static_cast<std::ptrdiff_t>(to));
  Counts_.erase(Counts_.begin() + static_cast<std::ptrdiff_t>(from), Counts_.begin() + static_cast<std::ptrdiff_t>(to));
  Values_.erase(Values_.begin() + static_cast<std::ptrdiff_t>(from * Stride_),
                Values_.begin() + static_cast<std::ptrdiff_t>(to * Stride_));
}

void TSeriesData::SetDateRange(TDateTime First, TDateTime Last) {
  if (Intraday_) {
    FirstDate_ = First;
    LastDate_ = Last;
    return;
  }
  const std::int32_t first = static_cast<std::int32_t>(DayNumber(First));
  const std::int32_t last = static_cast<std::int32_t>(DayNumber(Last));
  // Records already held keep their days; those outside the new span go.
  if (!Dates_.empty() && first != FirstDay_) {
    if (first < FirstDay_) {
      InsertFront(static_cast<std::size_t>(FirstDay_ - first));
    } else {
      const std::size_t drop = std::min<std::size_t>(static_cast<std::size_t>(first - FirstDay_), Dates_.size());
      DropRange(0, drop);
      CurrentIndex_ -= static_cast<std::int32_t>(drop);
      if (CurrentIndex_ < 0) CurrentIndex_ = 0;
    }
  }
  FirstDay_ = first;
  LastDay_ = last;
  FirstDate_ = first;
  LastDate_ = last;
  const std::size_t size = last >= first ? static_cast<std::size_t>(last - first) + 1 : 0;
  if (size < Dates_.size()) DropRange(size, Dates_.size());
  Changed();
  ResizePositions(size);
}

void TSeriesData::SetValueAt(int Index, TDateTime Date, double Value) {
  if (Locate(Date)) {
    SetValue(Index, Value);
    return;
  }
  if (Index < 0) return;
  TValueArray values(static_cast<std::size_t>(Index) + 1, 0.0);
  values[static_cast<std::size_t>(Index)] = Value;
  AddValues(values, Date);
}

// --- clearing and copying ---------------------------------------------------------

void TSeriesData::Clear() {
  Changed();
  Dates_.clear();
  Counts_.clear();
  Values_.clear();
  Stride_ = 0;
  CurrentValues_.clear();
  CurrentDate_ = 0;
  RecordCount_ = 0;
  BOF_ = EOF_ = true;
}

void TSeriesData::DeleteAfter(TDateTime Date) {
  Locate(Date);
  if (Intraday_) {
    // Intraday positions must stay dense for the bisection: the tail goes.
    std::size_t keep = Dates_.size();
    while (keep > 0 && (!Has(keep - 1) || Dates_[keep - 1] > Date)) --keep;
    DropRange(keep, Dates_.size());
    if (keep > 0) LastDate_ = Dates_[keep - 1];
    if (CurrentIndex_ >= static_cast<std::int32_t>(keep)) CurrentIndex_ = keep > 0 ? static_cast<std::int32_t>(keep) - 1 : 0;
    return;
  }
  Changed();
  for (std::size_t p = 0; p < Dates_.size(); ++p)
    if (Has(p) && Dates_[p] > Date) {
      Counts_[p] = kNoRecord;
      std::fill_n(ValuesAt(p), Stride_, 0.0);
      --RecordCount_;
    }
}

void TSeriesData::FreeBaseData() { BaseData_.reset(); }

void TSeriesData::Assign(const TSeriesData& Source) {
  if (&Source == this) return;
  CopyFrom(const_cast<TSeriesData&>(Source), false);
}

void TSeriesData::CopyFrom(TSeriesData& Source, bool moveRecords) {
  Clear();
  Symbol_ = Source.Symbol_;
  Exchange_ = Source.Exchange_;
  Occurrence_ = Source.Occurrence_;
  Description_ = Source.Description_;
  CurrentIndex_ = Source.CurrentIndex_;
  CurrentValues_ = Source.CurrentValues_;
  CurrentDate_ = Source.CurrentDate_;
  FieldNames_ = Source.FieldNames_;
  FirstDay_ = Source.FirstDay_;
  LastDay_ = Source.LastDay_;
  RecordCount_ = Source.RecordCount_;
  BOF_ = Source.BOF_;
  EOF_ = Source.EOF_;
  FirstDate_ = Source.FirstDate_;
  LastDate_ = Source.LastDate_;
  StartLimit_ = Source.StartLimit_;
  EndLimit_ = Source.EndLimit_;
  Compression_ = Source.Compression_;
  Periods_ = Source.Periods_;
  BaseCompression_ = Source.BaseCompression_;
  BasePeriods_ = Source.BasePeriods_;
  Intraday_ = Source.Intraday_;
  if (moveRecords) {
    Dates_ = std::move(Source.Dates_);
    Counts_ = std::move(Source.Counts_);
    Values_ = std::move(Source.Values_);
    Stride_ = Source.Stride_;
    Source.Clear();
  } else {
    // Deep copy, no notifications.
    Dates_ = Source.Dates_;
    Counts_ = Source.Counts_;
    Values_ = Source.Values_;
    Stride_ = Source.Stride_;
  }
  NotifyEnabled_ = Source.NotifyEnabled_;
}

// --- cursor -----------------------------------------------------------------------

TDateTime TSeriesData::GetFirstDate() const { return std::max(FirstDate_, StartLimit_); }

TDateTime TSeriesData::GetLastDate() const {
  return EndLimit_ != 0 ? std::min(EndLimit_, LastDate_) : LastDate_;
}

void TSeriesData::MakeCurrent(int pos) {
  const std::size_t at = static_cast<std::size_t>(pos);
  CurrentIndex_ = pos;
  CurrentDate_ = Dates_[at];
  // Records hold a handful of values: an inline copy beats a library call per move.
  const std::size_t n = static_cast<std::size_t>(Counts_[at]);
  if (CurrentValues_.size() != n) CurrentValues_.resize(n);
  double* dst = CurrentValues_.data();
  const double* src = ValuesAt(at);
  std::size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const double a = src[i], b = src[i + 1];
    dst[i] = a;
    dst[i + 1] = b;
  }
  if (i < n) dst[i] = src[i];
}

int TSeriesData::PositionOfDay(TDateTime date) const {
  const double p = std::trunc(date) - FirstDay_;
  if (p < -1.0) return -1;
  if (p > static_cast<double>(Dates_.size())) return static_cast<int>(Dates_.size());
  return static_cast<int>(p);
}

int TSeriesData::FindDateIndex(TDateTime Date) const {
  // First position whose date is not before Date; the count when all are.
  int lo = 0, hi = static_cast<int>(Dates_.size());
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    const std::size_t m = static_cast<std::size_t>(mid);
    if (Has(m) && Dates_[m] >= Date) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

int TSeriesData::IndexOfFirstOnOrAfter(TDateTime Date) const {
  int i = FindDateIndex(Date);
  while (i < static_cast<int>(Dates_.size()) && !Has(static_cast<std::size_t>(i))) ++i;
  return i < static_cast<int>(Dates_.size()) ? i : -1;
}

void TSeriesData::GoToDate(TDateTime Date) {
  if (Date < StartLimit_ || (EndLimit_ != 0 && Date > EndLimit_)) return;
  const int pos = Intraday_ ? FindDateIndex(Date) : PositionOfDay(Date);
  if (pos < 0 || pos >= static_cast<int>(Dates_.size()) || !Has(static_cast<std::size_t>(pos))) return;
  MakeCurrent(pos);
}

int TSeriesData::FirstPositionInLimits() const {
  const TDateTime from = GetFirstDate();
  int pos = Intraday_ ? FindDateIndex(from) : std::max(0, PositionOfDay(from));
  for (const int n = static_cast<int>(Dates_.size()); pos < n; ++pos) {
    const std::size_t p = static_cast<std::size_t>(pos);
    if (!Has(p) || Dates_[p] < from) continue;
    return WithinEnd(Dates_[p]) ? pos : -1;
  }
  return -1;
}

int TSeriesData::LastPositionInLimits() const {
  const TDateTime to = GetLastDate();
  const int n = static_cast<int>(Dates_.size());
  int pos;
  if (Intraday_) {
    pos = FindDateIndex(to);
    if (pos >= n || !Has(static_cast<std::size_t>(pos)) || Dates_[static_cast<std::size_t>(pos)] > to) --pos;
  } else {
    pos = std::min(n - 1, PositionOfDay(to));
  }
  for (; pos >= 0; --pos) {
    const std::size_t p = static_cast<std::size_t>(pos);
    if (!Has(p) || Dates_[p] > to) continue;
    return Dates_[p] >= StartLimit_ ? pos : -1;
  }
  return -1;
}

void TSeriesData::First() {
  if (RecordCount_ == 0) {
    BOF_ = EOF_ = true;
    return;
  }
  EOF_ = false;
  const int pos = FirstPositionInLimits();
  if (pos >= 0) MakeCurrent(pos);
  else EOF_ = true;  // nothing within the limits: a walk ends at once
}

void TSeriesData::Last() {
  if (RecordCount_ == 0) {
    BOF_ = EOF_ = true;
    return;
  }
  BOF_ = false;
  const int pos = LastPositionInLimits();
  if (pos >= 0) MakeCurrent(pos);
  else BOF_ = true;
}

void TSeriesData::Next() {
  if (RecordCount_ == 0) {
    BOF_ = EOF_ = true;
    return;
  }
  EOF_ = false;
  const std::size_t n = Dates_.size();
  for (std::size_t p = static_cast<std::size_t>(std::max(CurrentIndex_ + 1, 0)); p < n; ++p) {
    if (!Has(p)) continue;
    if (!WithinEnd(Dates_[p])) break;
    MakeCurrent(static_cast<int>(p));
    return;
  }
  const int last = LastPositionInLimits();
  if (last >= 0) MakeCurrent(last);
  EOF_ = true;
}

void TSeriesData::Prior() {
  if (RecordCount_ == 0) {
    BOF_ = EOF_ = true;
    return;
  }
  BOF_ = false;
  for (int p = std::min(CurrentIndex_, static_cast<int>(Dates_.size())) - 1; p >= 0; --p) {
    const std::size_t at = static_cast<std::size_t>(p);
    if (!Has(at)) continue;
    if (Dates_[at] < StartLimit_) break;
    MakeCurrent(p);
    return;
  }
  const int first = FirstPositionInLimits();
  if (first >= 0) MakeCurrent(first);
  BOF_ = true;
}

void TSeriesData::MoveBy(int Count) {
  if (RecordCount_ == 0) {
    BOF_ = EOF_ = true;
    return;
  }
  // The flag is tested after each step: one left over from an earlier walk
  // must not keep the cursor from moving.
  for (; Count > 0; --Count) {
    Next();
    if (EOF_) break;
  }
  for (; Count < 0; ++Count) {
    Prior();
    if (BOF_) break;
  }
}

bool TSeriesData::Locate(TDateTime Date) {
  BOF_ = EOF_ = false;
  if (CurrentDate_ == Date) return true;
  GoToDate(Date);
  return CurrentDate_ == Date;
}

bool TSeriesData::LocateOnOrAfter(TDateTime Date) {
  if (RecordCount_ == 0) {
    BOF_ = EOF_ = true;
    return false;
  }
  if (Locate(Date)) return true;
  if (Date > LastDate_) {
    EOF_ = true;
  } else if (Date < FirstDate_) {
    First();
  } else if (Intraday_) {
    const int i = IndexOfFirstOnOrAfter(Date);
    if (i < 0) EOF_ = true;
    else MakeCurrent(i);
  } else {
    CurrentIndex_ = PositionOfDay(Date);
    Next();
  }
  return !EOF_;
}

bool TSeriesData::LocateOnOrBefore(TDateTime Date) {
  if (RecordCount_ == 0) {
    BOF_ = EOF_ = true;
    return false;
  }
  if (Locate(Date)) return true;
  if (Date < FirstDate_) {
    BOF_ = true;
  } else if (Date > LastDate_) {
    Last();
  } else if (Intraday_) {
    const int i = IndexOfFirstOnOrAfter(Date);
    CurrentIndex_ = i < 0 ? static_cast<int>(Dates_.size()) : i;
    Prior();
  } else {
    const int pos = PositionOfDay(Date);
    // A day's record lies on or before any time of that day.
    const bool same = pos >= 0 && pos < static_cast<int>(Dates_.size()) && Has(static_cast<std::size_t>(pos));
    const TDateTime sameDate = same ? Dates_[static_cast<std::size_t>(pos)] : 0;
    if (same && sameDate <= Date && sameDate >= StartLimit_ && WithinEnd(sameDate)) {
      MakeCurrent(pos);
    } else {
      CurrentIndex_ = pos;
      Prior();
    }
  }
  return !BOF_;
}

void TSeriesData::SetDateLimits(TDateTime Start, TDateTime End) {
  StartLimit_ = Start;
  EndLimit_ = End;
  First();
}

// --- compression ------------------------------------------------------------------

namespace {

constexpr double kMSecsPerDayD = 86400000.0;

// Rounded half away from zero, without a library call.
std::int64_t MSecsOf(TDateTime dt) {
  const double x = dt * kMSecsPerDayD;
  return static_cast<std::int64_t>(x < 0 ? x - 0.5 : x + 0.5);
}

// The date parts a period test needs, worked out once per calendar day.
struct DayInfo {
  std::int64_t day = INT64_MIN;
  int year = 0, month = 0, dom = 0;
  int week = 0;    // WeekOfYearNumber
  int dow = 0;     // 1 Sunday .. 7 Saturday
  void Of(TDateTime dt) {
    // The day as DecodeDate sees it: a time that rounds to midnight is the next day.
    double t = std::trunc(dt);
    if (std::fabs(dt - t) * kMSecsPerDayD >= 86399999.5) t += dt < 0 ? -1 : 1;
    const std::int64_t d = static_cast<std::int64_t>(t);
    if (d == day) return;
    day = d;
    DecodeDate(t, year, month, dom);
    dow = static_cast<int>(((d - 1) % 7 + 7) % 7) + 1;
    const std::int64_t jan1 = static_cast<std::int64_t>(EncodeDate(year, 1, 1));
    week = static_cast<int>((d - jan1 + 7 - dow + 6) / 7) - 1;
  }
  std::int64_t WeekStart() const { return day - (dow - 1); }  // the Sunday that starts its week
  int Quarter() const { return year * 4 + (month - 1) / 3; }
};

bool NewWeek(const DayInfo& prev, const DayInfo& cur) {
  if (cur.week >= prev.week) return false;
  static const int kThreshold[7] = {0, 5, 4, 3, 2, 1, 0};
  const int w = DayOfWeek(EncodeDate(cur.year, cur.month, 1) - 1);
  return cur.dom > kThreshold[w - 1];
}

bool NewPeriod(TDataCompression c, bool starting, const DayInfo& prev, const DayInfo& cur, TDateTime current,
               TDateTime barEnd) {
  if (c == dcYearly && prev.year != cur.year && !starting) return true;
  if (c == dcMonthly && (prev.month != cur.month || prev.year != cur.year) && !starting) return true;
  // Weeks compare by the Sunday that starts them, so a gap over the turn of
  // the year or of a year and more still ends the bar.
  if (c == dcWeekly && prev.WeekStart() < cur.WeekStart()) return true;
  if (c == dcDaily && prev.day != cur.day && !starting) return true;
  if (NewWeek(prev, cur) && !starting) return true;
  if (c == dcQuarterly && prev.Quarter() != cur.Quarter() && !starting) return true;
  if ((c == dcMinute || c == dcHourly) && MSecsOf(current) >= MSecsOf(barEnd) && !starting) return true;
  return false;
}

// Start of the minute or hour bar holding dt: the day plus
// hour:(minute - minute mod n) for minutes, the full hour for hours.
TDateTime BarStartOf(TDateTime dt, TDataCompression c, int n) {
  double day = std::trunc(dt);
  std::int64_t ms = std::llround(std::fabs(dt - day) * kMSecsPerDayD);
  if (ms >= 86400000) {
    ms -= 86400000;
    day += dt < 0 ? -1 : 1;
  }
  const int h = static_cast<int>(ms / 3600000);
  int m = static_cast<int>(ms / 60000 % 60);
  m = c == dcMinute ? m - m % n : 0;
  const double t = (h * 3600000.0 + m * 60000.0) / kMSecsPerDayD;
  return day >= 0 ? day + t : day - t;
}

// Length of one bar in days; 0 for daily and coarser periods.
double BarLength(TDataCompression c, int n) {
  if (c == dcMinute) return n * 60000.0 / kMSecsPerDayD;
  if (c == dcHourly) return n * 3600000.0 / kMSecsPerDayD;
  return 0;
}

std::int64_t TruncToInt64(double v) {
  if (!(std::fabs(v) < 9.2e18)) return 0;
  return static_cast<std::int64_t>(v);
}

// Where a rebuild reads its fields in a base record.
struct TFieldSpots {
  int Open, High, Low, Close, Bid, Ask, Volume, OpenInterest;
};

// The base records as a rebuild walks them.
struct TSameDay {
  const TDateTime* Dates;
  const std::int32_t* Counts;
  const double* Values;
  std::size_t Stride, Count;
  TDateTime EndLimit;
  bool Dense;  // every position holds a record
};

// Daily and coarser periods: the records of the bar's own day only add to
// the bar, so a run of them is taken in one tight loop, made once for each
// set of fields a series can lack. The day test is DayInfo's: a time that
// rounds to midnight belongs to the next day, and such a record is left to
// the long way. Answers the first position not taken; `stop` when the next
// record lies past the end limit.
template <bool kBid, bool kAsk, bool kVolume, bool kOpenInterest>
std::size_t AddSameDay(const TSameDay& run, const TFieldSpots& f, std::size_t at, double dayStart,
                       TMIVOPriceDataRecord& bar, TDateTime& last, std::size_t& lastPos, bool& stop) {
  double open = bar.Open, high = bar.High, low = bar.Low, close = bar.Close, bid = bar.Bid, ask = bar.Ask;
  std::int64_t volume = bar.Volume, openInterest = bar.OpenInterest;
  // Everything the loop reads is held locally: the stores through the out
  // parameters would otherwise make the compiler reload it on every record.
  const TDateTime* const dates = run.Dates;
  const std::int32_t* const counts = run.Counts;
  const double* const values = run.Values;
  const std::size_t stride = run.Stride, count = run.Count;
  const TDateTime endLimit = run.EndLimit;
  const std::size_t fo = static_cast<std::size_t>(f.Open), fh = static_cast<std::size_t>(f.High),
                    fl = static_cast<std::size_t>(f.Low), fc = static_cast<std::size_t>(f.Close);
  const std::size_t fb = kBid ? static_cast<std::size_t>(f.Bid) : 0, fa = kAsk ? static_cast<std::size_t>(f.Ask) : 0;
  const std::size_t fv = kVolume ? static_cast<std::size_t>(f.Volume) : 0;
  const std::size_t fi = kOpenInterest ? static_cast<std::size_t>(f.OpenInterest) : 0;
  TDateTime lastDate = last;
  std::size_t lastAt = lastPos;
  // The day test, (date - dayStart) * kMSecsPerDayD < 86399999.5, only ever
  // turns false as the date grows, so it holds exactly below one bound.
  auto inDay = [dayStart](double d) { return (d - dayStart) * kMSecsPerDayD < 86399999.5; };
  double dayEnd = dayStart + 86399999.5 / kMSecsPerDayD;
  while (inDay(dayEnd)) dayEnd = std::nextafter(dayEnd, std::numeric_limits<double>::infinity());
  for (double below = std::nextafter(dayEnd, -std::numeric_limits<double>::infinity()); !inDay(below);
       below = std::nextafter(dayEnd, -std::numeric_limits<double>::infinity()))
    dayEnd = below;
  // Dense positions and no end limit, the common case, need no test after a
  // record: the loop is made twice, with and without those tests.
  auto walk = [&](auto plain) {
    constexpr bool kPlain = decltype(plain)::value;
    while (at < count) {
      const TDateTime date = dates[at];
      if (!(date >= dayStart && date < dayEnd)) break;
      const double* v = values + at * stride;
      // The records stream in from memory; asking a few ahead keeps the loop fed.
      __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(v) +
                                                       48 * stride * sizeof(double)));
      const double o = v[fo], h = v[fh], l = v[fl], c = v[fc];
      if constexpr (kVolume) volume += TruncToInt64(v[fv]);
      if constexpr (kOpenInterest) {
        const std::int64_t oi = TruncToInt64(v[fi]);
        if (oi != 0) openInterest = oi;
      }
      if (open == 0) open = o;
      if (low == 0 || (l < low && l != 0)) low = l;
      if (h > high) high = h;
      if (c != 0) close = c;
      if constexpr (kBid) {
        if (v[fb] != 0) bid = v[fb];
      }
      if constexpr (kAsk) {
        if (v[fa] != 0) ask = v[fa];
      }
      lastDate = date;
      lastAt = at;
      ++at;
      if constexpr (!kPlain) {
        for (; at < count && counts[at] < 0; ++at) {
        }
        if (at < count && endLimit != 0 && dates[at] > endLimit) {
          stop = true;
          break;
        }
      }
    }
  };
  if (run.Dense && endLimit == 0) walk(std::true_type{});
  else walk(std::false_type{});
  last = lastDate;
  lastPos = lastAt;
  bar.Open = open;
  bar.High = high;
  bar.Low = low;
  bar.Close = close;
  bar.Bid = bid;
  bar.Ask = ask;
  bar.Volume = volume;
  bar.OpenInterest = openInterest;
  return at;
}

using TSameDayFn = std::size_t (*)(const TSameDay&, const TFieldSpots&, std::size_t, double, TMIVOPriceDataRecord&,
                                   TDateTime&, std::size_t&, bool&);

template <int M>
constexpr TSameDayFn SameDayFor() {
  return &AddSameDay<(M & 1) != 0, (M & 2) != 0, (M & 4) != 0, (M & 8) != 0>;
}

// Indexed by bid 1, ask 2, volume 4, open interest 8.
constexpr TSameDayFn kSameDayRuns[16] = {
    SameDayFor<0>(),  SameDayFor<1>(),  SameDayFor<2>(),  SameDayFor<3>(), SameDayFor<4>(),  SameDayFor<5>(),
    SameDayFor<6>(),  SameDayFor<7>(),  SameDayFor<8>(),  SameDayFor<9>(), SameDayFor<10>(), SameDayFor<11>(),
    SameDayFor<12>(), SameDayFor<13>(), SameDayFor<14>(), SameDayFor<15>()};

}  // namespace

bool TSeriesData::IsNewWeek(TDateTime Previous, TDateTime Current) {
  DayInfo p, c;
  p.Of(Previous);
  c.Of(Current);
  return NewWeek(p, c);
}

bool TSeriesData::IsNewPeriod(TDataCompression Compression, bool Starting, TDateTime Previous, TDateTime Current,
                              TDateTime BarEnd) {
  DayInfo p, c;
  p.Of(Previous);
  c.Of(Current);
  return NewPeriod(Compression, Starting, p, c, Current, BarEnd);
}

void TSeriesData::SetCompression(TDataCompression Compression, int Periods) {
  if (Compression == Compression_ && Periods == Periods_) return;
  if (Compression < BaseCompression_) return;
  if (Compression == BaseCompression_ && Periods < BasePeriods_) return;
  if ((Compression == dcMinute || Compression == dcHourly) &&
      (Periods < 1 || Periods >= (Compression == dcMinute ? 60 : 24)))
    throw EConvertError("Invalid argument to time encode");
  const bool backToBase = Compression == BaseCompression_ && Periods == BasePeriods_;
  if (!BaseData_) {
    BaseData_ = std::make_unique<TSeriesData>();
    // A rebuild clears this series first, so its records can simply move.
    BaseData_->CopyFrom(*this, !backToBase);
  }
  Compression_ = Compression;
  Periods_ = Periods;
  if (backToBase) {
    CopyFrom(*BaseData_, false);
    First();
    return;
  }
  Rebuild();
}

void TSeriesData::Rebuild() {
  struct NotifyAgain {
    bool& flag;
    ~NotifyAgain() { flag = true; }
  } notifyAgain{NotifyEnabled_};
  NotifyEnabled_ = false;

  FieldNames_ = {"Open", "High", "Low", "Close", "Volume", "OpenInterest"};
  Clear();
  TSeriesData& base = *BaseData_;
  const int pOpen = std::max(0, base.IndexOfField("Open"));
  const int pHigh = std::max(0, base.IndexOfField("High"));
  const int pLow = std::max(0, base.IndexOfField("Low"));
  const int pClose = std::max(0, base.IndexOfField("Close"));
  const int pBid = base.IndexOfField("Bid");
  const int pAsk = base.IndexOfField("Ask");
  const int pVol = base.IndexOfField("Volume");
  const int pOI = base.IndexOfField("Open Interest");
  const int width = std::max({4, pOpen + 1, pHigh + 1, pLow + 1, pClose + 1, pBid + 1, pAsk + 1, pVol + 1, pOI + 1});
  TValueArray out(static_cast<std::size_t>(width), 0.0);

  base.First();
  if (base.EOF_) return;
  // The walk below reads the base records in place, exactly as First / Next
  // would visit them, and leaves the base cursor where Next would: on the
  // last record with EOF set.
  const std::size_t count = base.Dates_.size();
  std::size_t pos = static_cast<std::size_t>(base.CurrentIndex_);
  const TDateTime endLimit = base.EndLimit_;

  const TDataCompression c = Compression_;
  const int n = Periods_;
  const bool byBars = c == dcMinute || c == dcHourly;
  const double length = BarLength(c, n);
  TDateTime previous, barEnd = 0;
  if (byBars) {
    previous = BarStartOf(base.CurrentDate_, c, n);
    barEnd = previous + length;
  } else {
    previous = base.CurrentDate_;
  }
  bool starting = true;
  TDateTime firstOut = 0, lastOut = 0;
  TMIVOPriceDataRecord bar{};
  DayInfo prevDay, curDay;
  prevDay.Of(previous);

  auto writeBar = [&](TDateTime date) {
    if (firstOut == 0) {
      firstOut = date;
      SetDateRange(firstOut, base.GetLastDate());
    }
    out[static_cast<std::size_t>(pOpen)] = bar.Open;
    out[static_cast<std::size_t>(pHigh)] = bar.High;
    out[static_cast<std::size_t>(pLow)] = bar.Low;
    out[static_cast<std::size_t>(pClose)] = bar.Close;
    if (pBid >= 0) out[static_cast<std::size_t>(pBid)] = bar.Bid;
    if (pAsk >= 0) out[static_cast<std::size_t>(pAsk)] = bar.Ask;
    if (pVol >= 0) out[static_cast<std::size_t>(pVol)] = static_cast<double>(bar.Volume);
    if (pOI >= 0) out[static_cast<std::size_t>(pOI)] = static_cast<double>(bar.OpenInterest);
    AddValues(out, date);
    lastOut = date;
  };

  const std::size_t stride = base.Stride_;
  auto within = [stride](int p) { return p >= 0 && static_cast<std::size_t>(p) < stride; };
  // Intraday positions are kept dense (the bisection needs it); the count
  // confirms that every position holds a record.
  const TSameDay run{base.Dates_.data(), base.Counts_.data(), base.Values_.data(), stride, count, endLimit,
                     base.Intraday_ && static_cast<std::size_t>(base.RecordCount_) == count};
  const TFieldSpots spots{pOpen, pHigh, pLow, pClose, pBid, pAsk, pVol, pOI};
  // Records too short to hold the prices take the long way.
  TSameDayFn fastRun = nullptr;
  if (within(pOpen) && within(pHigh) && within(pLow) && within(pClose))
    fastRun = kSameDayRuns[(within(pBid) ? 1 : 0) | (within(pAsk) ? 2 : 0) | (within(pVol) ? 4 : 0) |
                           (within(pOI) ? 8 : 0)];

  std::size_t lastPos = pos;
  while (pos < count) {
    // Daily and coarser periods: the records of the bar's own day only add
    // to the bar, so a run of them is taken here in one tight loop. The day
    // test is DayInfo's: a time that rounds to midnight belongs to the next
    // day, and such a record goes the long way below.
    if (!byBars && !starting && prevDay.day >= 0 && fastRun) {
      TDateTime last = previous;
      bool stop = false;
      const std::size_t at = fastRun(run, spots, pos, static_cast<double>(prevDay.day), bar, last, lastPos, stop);
      previous = last;
      const bool moved = at != pos;
      pos = at;
      if (stop) break;
      if (moved) continue;
    }
    // Past a record's count the stored values are zero, so any field
    // within the stride reads as the record would.
    const double* v = base.ValuesAt(pos);
    const std::size_t nv = base.Stride_;
    auto at = [&](int p) { return p >= 0 && static_cast<std::size_t>(p) < nv ? v[static_cast<std::size_t>(p)] : 0.0; };
    TMIVOPriceDataRecord r;
    r.Date = base.Dates_[pos];
    r.Open = at(pOpen);
    r.High = at(pHigh);
    r.Low = at(pLow);
    r.Close = at(pClose);
    r.Bid = at(pBid);
    r.Ask = at(pAsk);
    r.Volume = pVol >= 0 ? TruncToInt64(at(pVol)) : 0;
    r.OpenInterest = pOI >= 0 ? TruncToInt64(at(pOI)) : 0;

    curDay.Of(r.Date);
    bool isNew;
    if (curDay.day == prevDay.day) {
      // Within one day only the minute and hour bars can end.
      isNew = byBars && !starting && MSecsOf(r.Date) >= MSecsOf(barEnd);
    } else {
      isNew = NewPeriod(c, starting, prevDay, curDay, r.Date, barEnd);
    }
    TDateTime barStart = 0;
    if (byBars) barStart = BarStartOf(r.Date, c, n);
    if (isNew) {
      writeBar(previous);
      starting = true;
      if (byBars) barEnd = barStart + length;
    }
    if (starting) {
      bar = r;
      starting = false;
    } else {
      bar.Volume += r.Volume;
    }
    if (r.OpenInterest != 0) bar.OpenInterest = r.OpenInterest;
    if (bar.Open == 0) bar.Open = r.Open;
    if (bar.Low == 0 || (r.Low < bar.Low && r.Low != 0)) bar.Low = r.Low;
    if (r.High > bar.High) bar.High = r.High;
    if (r.Close != 0) bar.Close = r.Close;
    if (r.Bid != 0) bar.Bid = r.Bid;
    if (r.Ask != 0) bar.Ask = r.Ask;

    previous = byBars ? barStart : r.Date;
    prevDay = curDay;
    lastPos = pos;
    for (++pos; pos < count && !base.Has(pos); ++pos) {
    }
    if (pos < count && endLimit != 0 && base.Dates_[pos] > endLimit) break;
  }
  base.MakeCurrent(static_cast<int>(lastPos));
  base.EOF_ = true;
  writeBar(previous);
  SetDateRange(firstOut, lastOut);
  First();
}

void TSeriesData::AddValuesAndCompress(const TValueArray& Values, TDateTime Date, std::uint8_t Kind) {
  if (Kind == 1 && Compression_ == dcTick) return;
  if (Kind == 3 && Compression_ < dcDaily) return;
  if (!IsCompressed() && Kind == Compression_) {
    AddValues(Values, Date);
    return;
  }
  if (BaseData_ && Kind == BaseCompression_) BaseData_->AddValues(Values, Date);
  const TDateTime previous = LastDate_;
  const double length = BarLength(Compression_, Periods_);
  const TDateTime barEnd = length != 0 ? previous + length : 0;
  if (Date <= previous) return;
  if (IsNewPeriod(Compression_, false, previous, Date, barEnd)) {
    // A new minute or hour bar starts where the quote's own bar starts, also
    // after a gap of several bars.
    AddValues(Values, length != 0 ? std::max(barEnd, BarStartOf(Date, Compression_, Periods_)) : Date);
    return;
  }
  if (!Locate(previous) || CurrentDate_ != previous) return;
  auto value = [&](std::size_t i, double& out) {
    if (i >= Values.size()) return false;
    out = Values[i];
    return true;
  };
  auto mergePrices = [&] {
    double v;
    if (value(1, v) && v > GetValue(1)) SetValue(1, v);
    // Zero prices are missing prices, as in a rebuild.
    if (value(2, v) && v != 0 && (v < GetValue(2) || GetValue(2) == 0)) SetValue(2, v);
    if (value(3, v) && v != 0) SetValue(3, v);
  };
  if (Kind == 3) {
    mergePrices();
    return;
  }
  if (Kind == 1 && (Compression_ == dcMinute || Compression_ == dcHourly))
    throw Exception("TSeriesData.AddValuesAndCompress: compression not handled");
  if (Kind == 0) {
    mergePrices();
    double v;
    if (value(4, v)) SetValue(4, GetValue(4) + v);
  }
}

// --- list -------------------------------------------------------------------------

int TSeriesDataList::Add(std::unique_ptr<TSeriesData> item) {
  Items_.push_back(std::move(item));
  return static_cast<int>(Items_.size()) - 1;
}

TSeriesData* TSeriesDataList::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return Items_[static_cast<std::size_t>(index)].get();
}

}  // namespace mivo
