#pragma once
// The in-memory price series of one security: dated records, each with one
// value per named field, and a cursor that walks them between optional date
// limits. Stored by day (one list position per calendar day, empty positions
// for days without data, constant-time access by date) or intraday (one
// position per record in ascending date-time order, found by bisection).
// A series notifies kNotifyRecordAdded when a record is added and
// notification is on.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/DateTime.h"
#include "core/ObserverSubjectInterfaces.h"

namespace mivo {

// Stored by name in settings ("dcDaily"); compared by order (coarser is higher).
enum TDataCompression : std::uint8_t { dcTick, dcMinute, dcHourly, dcDaily, dcWeekly, dcMonthly, dcQuarterly, dcYearly };
inline constexpr int kDataCompressionCount = 8;

// The enumeration's own names ("dcTick" ... "dcYearly"), as settings store them.
const char* DataCompressionName(TDataCompression c);
// False, leaving `out` alone, for a text that is none of the names (case ignored).
bool TryDataCompressionFromName(std::string_view name, TDataCompression& out);

// The period names "Tick" ... "Yearly", indexed by TDataCompression.
extern const char* const CompressionNames[kDataCompressionCount];
std::string CompressionToText(TDataCompression c);
// Letter case ignored; dcDaily for a text that is no period name.
TDataCompression TextToCompression(std::string_view text);

// One bar while a series is rebuilt at another period (72 bytes, as stored).
struct TMIVOPriceDataRecord {
  TDateTime Date;
  double Open, High, Low, Close, Bid, Ask;
  std::int64_t Volume, OpenInterest;
};
static_assert(sizeof(TMIVOPriceDataRecord) == 72);
using TMIVOPriceDataRecordArray = std::vector<TMIVOPriceDataRecord>;

// Values of one record, indexed by field number (80-bit extended in files,
// double in memory).
using TValueArray = std::vector<double>;

struct TDataArray {
  TDateTime DateTime = 0;
  bool HasData = false;  // true once values were stored
  TValueArray Values;
};

class TSeriesData : public TSimpleSubject {
public:
  // Empty series: dcDaily with 1 period, base dcDaily with 0 periods (so it
  // counts as compressed until InitCompression), notification on.
  TSeriesData();
  // CreateCompressed: notification off, both compression pairs set.
  TSeriesData(TDataCompression compression, int periods);
  ~TSeriesData() override;

  // Values of the current record: 0 for an index out of range or a name
  // that is not a field.
  virtual double GetValue(int Index) const;
  virtual double GetValueByName(std::string_view Name) const;
  // Raise EListError "FieldName Index is Invalid (out of range)".
  virtual std::string GetFieldName(int Index) const;
  // The later of FirstDate and StartLimit.
  virtual TDateTime GetFirstDate() const;
  // The earlier of EndLimit (when set) and LastDate.
  virtual TDateTime GetLastDate() const;
  // Makes the record of that date current; nothing when the date is outside
  // the limits or has no record (intraday: the first record not before it).
  virtual void GoToDate(TDateTime Date);
  // Stores into the current record (and CurrentValues); no notification.
  virtual void SetValue(int Index, double Value);
  virtual void SetValueByName(std::string_view Name, double Value);
  virtual void SetFieldName(int Index, const std::string& Name);
  // Disposes every record; names, first/last dates, limits and compression stay.
  virtual void Clear();
  virtual void ClearFieldNames();
  virtual void FreeBaseData();
  virtual void AddFieldName(const std::string& Name);
  virtual void AddFieldNames(const std::vector<std::string>& Names);
  // By day: the date's day, replacing the values of a record already there.
  // Intraday: only before the first or after the last record; others ignored.
  virtual void AddValues(const TValueArray& Values, TDateTime Date);
  // For bulk readers: the row that AddValues would fill for a record dated
  // Date, Width values wide and zero-filled, for the reader to put the
  // values in itself; nullptr where AddValues would ignore the record
  // (intraday, between the ends). Nobody is told of it: the reader calls
  // NotifyRecordsAdded once after the last record.
  double* AppendRow(TDateTime Date, std::size_t Width);
  // Rows at least Width values wide from now on: a bulk reader sets it
  // before the date range sizes the positions (then TSeriesRowAppender).
  void SetRowWidth(std::size_t Width) { Widen(Width); }
  void NotifyRecordsAdded();
  virtual bool Locate(TDateTime Date);
  virtual bool LocateOnOrAfter(TDateTime Date);
  virtual bool LocateOnOrBefore(TDateTime Date);
  virtual int IndexOfField(std::string_view Name) const;
  // Sets the first and last dates; by day also sizes the list to cover them.
  virtual void SetDateRange(TDateTime First, TDateTime Last);
  virtual void SetValueAt(int Index, TDateTime Date, double Value);
  virtual void First();
  virtual void Last();
  virtual void MoveBy(int Count);
  virtual void Next();
  virtual void Prior();
  // Rebuilds the series at another period from the uncompressed copy it keeps
  // (BaseData, made on the first change); back at the filled period the
  // records come back as filled. Finer periods than the data are refused.
  // Minute periods of 60 and more, hour periods of 24 and more raise
  // EConvertError "Invalid argument to time encode" and change nothing.
  virtual void SetCompression(TDataCompression Compression, int Periods);
  virtual void InitCompression(TDataCompression Compression, int Periods);
  // Deep copy of the records, field names, cursor, limits and compression
  // pairs; observers and BaseData are not copied.
  virtual void Assign(const TSeriesData& Source);

  // Disposes every record dated after Date (by day their positions stay empty).
  void DeleteAfter(TDateTime Date);
  void SetDateLimits(TDateTime Start, TDateTime End);
  bool IsCompressed() const { return Compression_ != BaseCompression_ || Periods_ != BasePeriods_; }
  // Whether Current begins a new bar after Previous at that period.
  static bool IsNewPeriod(TDataCompression Compression, bool Starting, TDateTime Previous, TDateTime Current,
                          TDateTime BarEnd);
  // The year-boundary week test: true only when the week number fell and
  // Current's day of the month is past the last week of the old year.
  static bool IsNewWeek(TDateTime Previous, TDateTime Current);
  // Merges one live quote into the series at its period. Kind: 0 a tick
  // (positions 0-4 open, high, low, close, volume), 1 a minute bar, 3 a daily
  // quote. A minute bar that falls into the last minute or hour bar raises
  // Exception "TSeriesData.AddValuesAndCompress: compression not handled".
  void AddValuesAndCompress(const TValueArray& Values, TDateTime Date, std::uint8_t Kind);
  // Intraday helpers: first position not before Date (-1 / the count when none).
  int IndexOfFirstOnOrAfter(TDateTime Date) const;
  int FindDateIndex(TDateTime Date) const;

  // Identity; each setter also updates the chain of base copies.
  const std::string& Symbol() const { return Symbol_; }
  const std::string& Exchange() const { return Exchange_; }
  const std::string& Description() const { return Description_; }
  std::int32_t Occurrence() const { return Occurrence_; }
  void SetSymbol(const std::string& value);
  void SetExchange(const std::string& value);
  void SetDescription(const std::string& value);
  void SetOccurrence(std::int32_t value);

  // State.
  int CurrentIndex() const { return CurrentIndex_; }
  const TValueArray& CurrentValues() const { return CurrentValues_; }
  TDateTime CurrentDate() const { return CurrentDate_; }
  const std::vector<std::string>& FieldNames() const { return FieldNames_; }
  int FieldCount() const { return static_cast<int>(FieldNames_.size()); }
  std::int32_t FirstDay() const { return FirstDay_; }
  std::int32_t LastDay() const { return LastDay_; }
  int RecordCount() const { return RecordCount_; }
  bool Bof() const { return BOF_; }
  bool Eof() const { return EOF_; }
  TDateTime FirstDate() const { return FirstDate_; }
  TDateTime LastDate() const { return LastDate_; }
  TDateTime StartLimit() const { return StartLimit_; }
  TDateTime EndLimit() const { return EndLimit_; }
  TDataCompression Compression() const { return Compression_; }
  int Periods() const { return Periods_; }
  TDataCompression BaseCompression() const { return BaseCompression_; }
  int BasePeriods() const { return BasePeriods_; }
  TSeriesData* BaseData() const { return BaseData_.get(); }
  bool Intraday() const { return Intraday_; }
  // Set before adding records; tick and minute data are stored intraday.
  void SetIntraday(bool value) { Intraday_ = value; }
  bool NotifyEnabled() const { return NotifyEnabled_; }
  void SetNotifyEnabled(bool value) { NotifyEnabled_ = value; }

  // The list positions; a position without a record gives nullptr. Pointers
  // stay valid until the series is changed.
  int PositionCount() const { return static_cast<int>(Dates_.size()); }
  const TDataArray* Record(int position) const;

  // The walk First and Next make over the records within the limits, in one
  // call for bulk readers: Visit(date, values, value count) per record, in
  // order; the cursor ends where that walk ends (the last record, Eof set).
  template <typename TVisit>
  int WalkRecords(TVisit&& Visit);

private:
  // Records are kept side by side, not one allocation each: per position a
  // date and a value count (kNoRecord for an empty position), and the values
  // in one array, Stride_ to a position, zero past each record's count.
  static constexpr std::int32_t kNoRecord = -1;
  bool Has(std::size_t pos) const { return Counts_[pos] != kNoRecord; }
  const double* ValuesAt(std::size_t pos) const { return Values_.data() + pos * Stride_; }
  double* ValuesAt(std::size_t pos) { return Values_.data() + pos * Stride_; }
  void Widen(std::size_t width);
  friend class TSeriesRowAppender;
  void ResizePositions(std::size_t count);
  // Record() copies, made on demand and dropped on any change.
  void Changed() {
    if (!Views_.empty()) {
      std::lock_guard guard(ViewsLock_);
      Views_.clear();
    }
  }

  void MakeCurrent(int pos);
  int PositionOfDay(TDateTime date) const;  // by day; may be outside the list
  bool WithinEnd(TDateTime date) const { return EndLimit_ == 0 || date <= EndLimit_; }
  int FirstPositionInLimits() const;
  int LastPositionInLimits() const;
  void InsertFront(std::size_t count);
  void CopyFrom(TSeriesData& Source, bool moveRecords);
  void Rebuild();
  void DropRange(std::size_t from, std::size_t to);

  std::int32_t CurrentIndex_ = 0;
  std::vector<TDateTime> Dates_;
  std::vector<std::int32_t> Counts_;
  std::vector<double> Values_;
  std::size_t Stride_ = 0;
  // Readers may share a series, so the copies they ask for are made under a lock.
  mutable std::unordered_map<int, std::unique_ptr<TDataArray>> Views_;
  mutable std::mutex ViewsLock_;
  std::vector<std::string> FieldNames_;
  TValueArray CurrentValues_;
  TDateTime CurrentDate_ = 0;
  std::int32_t FirstDay_ = 0;
  std::int32_t LastDay_ = 0;
  std::int32_t RecordCount_ = 0;
  bool BOF_ = true;
  bool EOF_ = true;
  TDateTime FirstDate_ = 0;
  TDateTime LastDate_ = 0;
  TDateTime StartLimit_ = 0;
  TDateTime EndLimit_ = 0;
  TDataCompression Compression_ = dcDaily;
  std::int32_t Periods_ = 1;
  TDataCompression BaseCompression_ = dcDaily;
  std::int32_t BasePeriods_ = 0;
  std::unique_ptr<TSeriesData> BaseData_;
  bool Intraday_ = false;
  bool NotifyEnabled_ = true;
  std::string Description_;
  std::string Symbol_;
  std::string Exchange_;
  std::int32_t Occurrence_ = 0;
};

template <typename TVisit>
int TSeriesData::WalkRecords(TVisit&& Visit) {
  if (RecordCount_ == 0) {
    BOF_ = EOF_ = true;
    return 0;
  }
  EOF_ = false;
  const int from = FirstPositionInLimits();
  int count = 0;
  if (from >= 0) {
    const std::size_t n = Dates_.size();
    for (std::size_t p = static_cast<std::size_t>(from); p < n; ++p) {
      if (!Has(p)) continue;
      if (!WithinEnd(Dates_[p])) break;
      Visit(Dates_[p], ValuesAt(p), Counts_[p]);
      ++count;
    }
    const int last = LastPositionInLimits();
    if (last >= 0) MakeCurrent(last);
  }
  EOF_ = true;
  return count;
}

// A bulk reader's rows, one record after another, as AppendRow gives them;
// the series is up to date again when the appender goes. What a read by
// day mostly brings, a day the positions cover and no record holds yet, at
// the rows' width, is taken inline with the series' state kept at hand.
class TSeriesRowAppender {
public:
  TSeriesRowAppender(TSeriesData& Series, std::size_t Width) : Series_(Series), Width_(Width) { Take(); }
  ~TSeriesRowAppender() { Give(); }
  TSeriesRowAppender(const TSeriesRowAppender&) = delete;
  TSeriesRowAppender& operator=(const TSeriesRowAppender&) = delete;

  double* Row(TDateTime Date) {
    if (Fast_ && std::isfinite(Date) && Date < kMaxDateTime + 1 && Date > -1e9) [[likely]] {
      const auto day = static_cast<std::int64_t>(std::trunc(Date));
      const auto pos = static_cast<std::uint64_t>(day - FirstDay_);
      if (pos < Positions_ && Counts_[pos] == TSeriesData::kNoRecord && day >= FirstDate_) [[likely]] {
        Dates_[pos] = static_cast<TDateTime>(day);
        Counts_[pos] = static_cast<std::int32_t>(Width_);
        LastDay_ = std::max(LastDay_, day);
        ++Added_;
        // An empty position holds zeros already: only what the caller writes changes.
        return Values_ + pos * Width_;
      }
    }
    Give();
    double* row = Series_.AppendRow(Date, Width_);
    Take();
    return row;
  }

private:
  void Take() {
    TSeriesData& s = Series_;
    Fast_ = !s.Intraday_ && Width_ == s.Stride_ && s.Views_.empty() && !s.Dates_.empty();
    FirstDay_ = s.FirstDay_;
    FirstDate_ = static_cast<std::int64_t>(std::ceil(s.FirstDate_));
    LastDay_ = static_cast<std::int64_t>(std::floor(s.LastDate_));
    LastAtTake_ = LastDay_;
    Positions_ = s.Dates_.size();
    Dates_ = s.Dates_.data();
    Counts_ = s.Counts_.data();
    Values_ = s.Values_.data();
    Added_ = 0;
  }
  void Give() {
    TSeriesData& s = Series_;
    s.RecordCount_ += static_cast<std::int32_t>(Added_);
    if (LastDay_ > LastAtTake_) {
      s.LastDate_ = static_cast<TDateTime>(LastDay_);
      s.LastDay_ = std::max<std::int32_t>(s.LastDay_, static_cast<std::int32_t>(LastDay_));
    }
    Added_ = 0;
    LastAtTake_ = LastDay_;
  }

  TSeriesData& Series_;
  std::size_t Width_;
  bool Fast_ = false;
  // Wider than the counts, so that storing a count never makes them be read again.
  std::int64_t FirstDay_ = 0, FirstDate_ = 0, LastDay_ = 0, LastAtTake_ = 0;
  std::uint64_t Positions_ = 0, Added_ = 0;
  TDateTime* Dates_ = nullptr;
  std::int32_t* Counts_ = nullptr;
  double* Values_ = nullptr;
};

// Owning list of series.
class TSeriesDataList {
public:
  int Add(std::unique_ptr<TSeriesData> item);
  TSeriesData* GetItem(int index) const;  // nullptr out of range
  int Count() const { return static_cast<int>(Items_.size()); }
  void Clear() { Items_.clear(); }

private:
  std::vector<std::unique_ptr<TSeriesData>> Items_;
};

}  // namespace mivo
