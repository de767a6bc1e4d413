#include "core/SeriesData.h"

#include <algorithm>
#include <cmath>

#include "core/Exception.h"
#include "core/Formatting.h"

namespace mivo {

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
  if (CurrentIndex_ >= 0 && static_cast<std::size_t>(CurrentIndex_) < Records_.size()) {
    Slot& slot = Records_[static_cast<std::size_t>(CurrentIndex_)];
    if (slot) {
      if (slot->Values.size() <= i) slot->Values.resize(i + 1);
      slot->Values[i] = Value;
    }
  }
}

void TSeriesData::SetValueByName(std::string_view Name, double Value) { SetValue(IndexOfField(Name), Value); }

const TDataArray* TSeriesData::Record(int position) const {
  if (position < 0 || static_cast<std::size_t>(position) >= Records_.size()) return nullptr;
  const Slot& s = Records_[static_cast<std::size_t>(position)];
  return s ? &*s : nullptr;
}

// --- adding records ------------------------------------------------------------------

void TSeriesData::InsertFront(std::size_t count) {
  if (count == 0) return;
  Records_.insert(Records_.begin(), count, Slot());
  // The cursor stays on its record.
  CurrentIndex_ += static_cast<std::int32_t>(count);
}

void TSeriesData::AddValues(const TValueArray& Values, TDateTime Date) {
  if (Intraday_) {
    std::size_t pos;
    if (Records_.empty()) {
      Records_.emplace_back();
      FirstDate_ = LastDate_ = Date;
      pos = 0;
    } else if (Date < FirstDate_) {
      FirstDate_ = Date;
      InsertFront(1);
      pos = 0;
    } else if (Date > LastDate_) {
      LastDate_ = Date;
      Records_.emplace_back();
      pos = Records_.size() - 1;
    } else {
      return;  // only the ends of an intraday series take records
    }
    Records_[pos].emplace(TDataArray{Date, true, Values});
    ++RecordCount_;
  } else {
    const std::int32_t day = static_cast<std::int32_t>(DayNumber(Date));
    if (Records_.empty()) {
      Records_.emplace_back();
      FirstDay_ = LastDay_ = day;
      FirstDate_ = LastDate_ = day;
    }
    if (day < FirstDay_) InsertFront(static_cast<std::size_t>(FirstDay_ - day));
    if (day < FirstDay_ || day < FirstDate_) {
      FirstDate_ = day;
      FirstDay_ = std::min(FirstDay_, day);
    }
    const std::size_t pos = static_cast<std::size_t>(day - FirstDay_);
    if (pos >= Records_.size()) Records_.resize(pos + 1);
    if (day > LastDate_) {
      LastDate_ = day;
      LastDay_ = std::max(LastDay_, day);
    }
    Slot& slot = Records_[pos];
    if (slot) {
      slot->Values = Values;
      slot->HasData = true;
    } else {
      slot.emplace(TDataArray{static_cast<TDateTime>(day), true, Values});
      ++RecordCount_;
    }
  }
  if (NotifyEnabled_) Notify(kNotifyRecordAdded, std::string());
}

void TSeriesData::DropRange(std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to && i < Records_.size(); ++i)
    if (Records_[i]) --RecordCount_;
  Records_.erase(Records_.begin() + static_cast<std::ptrdiff_t>(std::min(from, Records_.size())),
                 Records_.begin() + static_cast<std::ptrdiff_t>(std::min(to, Records_.size())));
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
  if (!Records_.empty() && first != FirstDay_) {
    if (first < FirstDay_) {
      InsertFront(static_cast<std::size_t>(FirstDay_ - first));
    } else {
      const std::size_t drop = std::min<std::size_t>(static_cast<std::size_t>(first - FirstDay_), Records_.size());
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
  if (size < Records_.size()) DropRange(size, Records_.size());
  Records_.resize(size);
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
  Records_.clear();
  CurrentValues_.clear();
  CurrentDate_ = 0;
  RecordCount_ = 0;
  BOF_ = EOF_ = true;
}

void TSeriesData::DeleteAfter(TDateTime Date) {
  Locate(Date);
  if (Intraday_) {
    // Intraday positions must stay dense for the bisection: the tail goes.
    std::size_t keep = Records_.size();
    while (keep > 0 && (!Records_[keep - 1] || Records_[keep - 1]->DateTime > Date)) --keep;
    DropRange(keep, Records_.size());
    if (keep > 0) LastDate_ = Records_[keep - 1]->DateTime;
    if (CurrentIndex_ >= static_cast<std::int32_t>(keep)) CurrentIndex_ = keep > 0 ? static_cast<std::int32_t>(keep) - 1 : 0;
    return;
  }
  for (Slot& s : Records_)
    if (s && s->DateTime > Date) s.reset();
}

void TSeriesData::FreeBaseData() { BaseData_.reset(); }

void TSeriesData::Assign(const TSeriesData& Source) {
  if (&Source == this) return;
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
  Records_ = Source.Records_;  // deep copy, no notifications
  NotifyEnabled_ = Source.NotifyEnabled_;
}

// --- cursor -----------------------------------------------------------------------

TDateTime TSeriesData::GetFirstDate() const { return std::max(FirstDate_, StartLimit_); }

TDateTime TSeriesData::GetLastDate() const {
  return EndLimit_ != 0 ? std::min(EndLimit_, LastDate_) : LastDate_;
}

void TSeriesData::MakeCurrent(int pos) {
  const TDataArray& r = *Records_[static_cast<std::size_t>(pos)];
  CurrentIndex_ = pos;
  CurrentDate_ = r.DateTime;
  CurrentValues_.assign(r.Values.begin(), r.Values.end());
}

int TSeriesData::PositionOfDay(TDateTime date) const {
  const double p = std::trunc(date) - FirstDay_;
  if (p < -1.0) return -1;
  if (p > static_cast<double>(Records_.size())) return static_cast<int>(Records_.size());
  return static_cast<int>(p);
}

int TSeriesData::FindDateIndex(TDateTime Date) const {
  // First position whose date is not before Date; the count when all are.
  int lo = 0, hi = static_cast<int>(Records_.size());
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    const Slot& s = Records_[static_cast<std::size_t>(mid)];
    if (s && s->DateTime >= Date) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

int TSeriesData::IndexOfFirstOnOrAfter(TDateTime Date) const {
  int i = FindDateIndex(Date);
  while (i < static_cast<int>(Records_.size()) && !Records_[static_cast<std::size_t>(i)]) ++i;
  return i < static_cast<int>(Records_.size()) ? i : -1;
}

void TSeriesData::GoToDate(TDateTime Date) {
  if (Date < StartLimit_ || (EndLimit_ != 0 && Date > EndLimit_)) return;
  const int pos = Intraday_ ? FindDateIndex(Date) : PositionOfDay(Date);
  if (pos < 0 || pos >= static_cast<int>(Records_.size()) || !Records_[static_cast<std::size_t>(pos)]) return;
  MakeCurrent(pos);
}

int TSeriesData::FirstPositionInLimits() const {
  const TDateTime from = GetFirstDate();
  int pos = Intraday_ ? FindDateIndex(from) : std::max(0, PositionOfDay(from));
  for (const int n = static_cast<int>(Records_.size()); pos < n; ++pos) {
    const Slot& s = Records_[static_cast<std::size_t>(pos)];
    if (!s || s->DateTime < from) continue;
    return WithinEnd(s->DateTime) ? pos : -1;
  }
  return -1;
}

int TSeriesData::LastPositionInLimits() const {
  const TDateTime to = GetLastDate();
  const int n = static_cast<int>(Records_.size());
  int pos;
  if (Intraday_) {
    pos = FindDateIndex(to);
    if (pos >= n || !Records_[static_cast<std::size_t>(pos)] || Records_[static_cast<std::size_t>(pos)]->DateTime > to)
      --pos;
  } else {
    pos = std::min(n - 1, PositionOfDay(to));
  }
  for (; pos >= 0; --pos) {
    const Slot& s = Records_[static_cast<std::size_t>(pos)];
    if (!s || s->DateTime > to) continue;
    return s->DateTime >= StartLimit_ ? pos : -1;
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
  const std::size_t n = Records_.size();
  for (std::size_t p = static_cast<std::size_t>(std::max(CurrentIndex_ + 1, 0)); p < n; ++p) {
    const Slot& s = Records_[p];
    if (!s) continue;
    if (!WithinEnd(s->DateTime)) break;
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
  for (int p = std::min(CurrentIndex_, static_cast<int>(Records_.size())) - 1; p >= 0; --p) {
    const Slot& s = Records_[static_cast<std::size_t>(p)];
    if (!s) continue;
    if (s->DateTime < StartLimit_) break;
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
    CurrentIndex_ = i < 0 ? static_cast<int>(Records_.size()) : i;
    Prior();
  } else {
    const int pos = PositionOfDay(Date);
    // A day's record lies on or before any time of that day.
    const TDataArray* same = Record(pos);
    if (same && same->DateTime <= Date && same->DateTime >= StartLimit_ && WithinEnd(same->DateTime)) {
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
