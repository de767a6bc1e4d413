#pragma once
// A counted Elliott wave: up to six wave points on a price series with the
// counting state kept beside them, its per-date EBOT band values, the lists
// of alternative counts and the walk-backwards snapshots. A wave reaches the
// inputs of its count through its owner (IElliottWaveOwner).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/OwnedList.h"
#include "core/SeriesData.h"
#include "elliottwave/ElliottWaveRecords.h"
#include "hilites/MIVOCharterHiLites.h"
#include "hilites/MajorPoints.h"

namespace mivo {

class TTurningPointHiLite;

// Puts a data set back on the day it stood on when the keeper goes, also
// when an exception passes.
class TSeriesPositionKeeper {
public:
  TSeriesPositionKeeper(TSeriesData& Data, double Day) : Data_(Data), Day_(Day) {}
  explicit TSeriesPositionKeeper(TSeriesData& Data);  // the current record's day
  ~TSeriesPositionKeeper() { Data_.Locate(Day_); }
  TSeriesPositionKeeper(const TSeriesPositionKeeper&) = delete;
  TSeriesPositionKeeper& operator=(const TSeriesPositionKeeper&) = delete;

private:
  TSeriesData& Data_;
  double Day_;
};

// Moves to the first record dated after Day; false at the end of the data.
bool LocateAfter(TSeriesData& Data, double Day);
// The current record's day.
double CurrentDay(const TSeriesData& Data);

// What a count reads of the highlighter that counts it.
class IElliottWaveOwner {
public:
  virtual ~IElliottWaveOwner() = default;
  // The price data being counted ("Open", "High", "Low", "Close").
  virtual TSeriesData* GetPriceData() const = 0;
  // Turning points one compression above the data, and at its own.
  virtual TSeriesData* GetHigherTurningPoints() const = 0;
  virtual TSeriesData* GetTurningPoints() const = 0;
  // One column "OscillatorValue" per bar.
  virtual TSeriesData* GetOscillatorData() const = 0;
  virtual TMajorPointHiLite6040* GetMajorPointHiLite() const = 0;
  virtual TTurningPointHiLite* GetTurningPointHiLite() const = 0;
  virtual THiLitemode GetHiLiteMode() const = 0;
  virtual void SetWaveDataWindowText(int Day, const std::string& Text) = 0;
  // The implied-volatility data (none when it has none) and its first plot.
  virtual TSeriesData* GetVolatilityData() const = 0;
  virtual bool VolatilityHasValue(int Day) const = 0;
  virtual double VolatilityValue(int Day) const = 0;
  // The deviation-channel width of wave 3, 4 or 5 at level 1 or 2.
  virtual double DeviationLevel(int Wave, int Level) const = 0;
  // The long-range count: never restarted at a major point, and point 4 kept
  // on the bar that meets its conditions when no higher-degree turn follows point 3.
  virtual bool LongRangeCount() const { return false; }
};

// One date and six band values: 0-2 the level-1 bands of waves 3, 4 and 5,
// 3-5 their level-2 bands.
class TDailyInfo {
public:
  static constexpr int kValueCount = 6;
  std::unique_ptr<TDailyInfo> Clone() const { return std::make_unique<TDailyInfo>(*this); }
  void Assign(const TDailyInfo& Source) { *this = Source; }
  // Raise EListError for an index outside 0 to 5.
  double GetValue(int Index) const;
  void SetValue(int Index, double Value);

  double Date = 0;
  double Values[kValueCount] = {0, 0, 0, 0, 0, 0};
};

// At most one record per date, in the order the dates first came; dates are
// matched exactly. A copy shares the records it was made from: counts only
// append band values day by day, so every snapshot of a count is a prefix of
// one store, and a record is copied out only when one that another list
// still sees is changed.
class TDailyInfoList {
public:
  TDailyInfoList() = default;
  TDailyInfoList(const TDailyInfoList& Source) { CopyFrom(Source); }
  TDailyInfoList& operator=(const TDailyInfoList& Source) {
    CopyFrom(Source);
    return *this;
  }
  int Count() const { return Count_; }
  // nullptr out of range; valid until the list is next changed.
  const TDailyInfo* GetItem(int Index) const {
    return Index >= 0 && Index < Count_ ? &Store_->Items[static_cast<std::size_t>(Index)] : nullptr;
  }
  int IndexOfDate(double Date) const;
  TDailyInfo* FindOrAdd(double Date);
  // 0 when no record has the date.
  double GetValue(int Index, double Date) const;
  void SetValue(int Index, double Value, double Date);
  void Clear();
  void CopyFrom(const TDailyInfoList& Source);
  // The same records, shared.
  bool SharesAll(const TDailyInfoList& Other) const { return Store_ == Other.Store_ && Count_ == Other.Count_; }

private:
  struct TStore {
    std::vector<TDailyInfo> Items;
    std::vector<std::pair<double, int>> Index;  // (date, position) by date
    int Shared = 0;  // records below this are seen by another list
  };
  std::shared_ptr<TStore> Store_;
  int Count_ = 0;
  // The store, made this list's own when Changing (a position) lies in
  // what another list sees or the store holds records beyond this list's.
  TStore& Writable(int Changing);
};

// Where a count finds a field in the data sets it reads it from (the
// price data and the chart's data may be two): looked up by name the first
// time the count reads it there, then read by position.
struct TFieldSpot {
  struct TWay {
    const TSeriesData* Of = nullptr;
    std::size_t Names = 0;  // the data's field count when it was looked up
    int Index = -1;
  };
  TWay Ways[2];  // the latest first
};

class TElliottWave {
public:
  explicit TElliottWave(IElliottWaveOwner* Owner = nullptr);
  ~TElliottWave();
  TElliottWave(const TElliottWave&) = delete;
  TElliottWave& operator=(const TElliottWave&) = delete;

  // Clears the points and the counting state (not Score nor DailyInfo),
  // takes the data and the owner's inputs again.
  void Reset(TSeriesData* Data);
  // Points, score, counting state, data, band values and compressor of the
  // source; the owner and its inputs stay. Nothing for none.
  void Assign(const TElliottWave* Source);
  std::unique_ptr<TElliottWave> Clone() const;
  // As Assign and Clone without the compressor, which only the working count
  // reads: what a walk-backwards snapshot keeps.
  void AssignCount(const TElliottWave* Source);
  std::shared_ptr<TElliottWave> Snapshot() const;

  // Point 0's date < Date < the last point's date.
  bool ContainsDate(double Date) const;
  // Bars moved from the bar of StartDate until the first bar at or after
  // EndDate (the start bar itself not counted); the data's position is put
  // back afterwards, also when an exception passes. 0 without data.
  int CountBars(double StartDate, double EndDate) const;
  void CalcRetracements();
  void CalcConfirmBars();
  void CalcWaveBars();
  void CalcBarsSince();
  // Deletes the points from Index on.
  void TruncatePoints(int Index);

  int PointCount() const { return Points.Count(); }
  TElliottWavePoint* Point(int Index) const { return Points.GetItem(Index); }
  double LastDataDate() const;

  TSeriesData* SeriesData = nullptr;
  TCompressor Compressor;
  TDailyInfoList DailyInfo;
  TWavePoints Points;
  IElliottWaveOwner* Owner = nullptr;
  TMajorPointHiLite6040* MajorPoints = nullptr;
  TSeriesData* Oscillator = nullptr;
  double OscillatorHigh = 0;
  double OscillatorLow = 0;
  double Score = 0;
  TSeriesData* HigherTurningPoints = nullptr;
  TSeriesData* TurningPoints = nullptr;
  double LostWave3Price = -1;
  std::uint8_t CompressedSwing = 0;
  TTurningPointHiLite* TurningPointHiLite = nullptr;
  std::uint8_t Trend = 2;  // 1 up, 0 down, 2 not yet decided
  // The fields the count reads bar after bar; Reset forgets them.
  struct TSpots {
    TFieldSpot High, Low, Oscillator;
  };
  mutable TSpots Spots;

  // The day Bars bars before the bar of Day in the data, -1 when there are
  // fewer bars before it or Day has no bar; the days are read once per data.
  double DayBarsBefore(double Day, int Bars) const;
  // The least-squares line of the closes of the bars from From to To (its
  // value at the first bar and one bar past the last) and their standard
  // deviation, as a chart series works them out; the same stretch asked
  // again (bar after bar while the points stand) is answered from the last
  // few asked.
  void PriceChannelFit(double From, double To, double& First, double& Last, double& StdDev) const;
  // The highest and lowest oscillator value after the day After up to the
  // day Upto, both 0 without one; the oscillator's position is put back. The
  // stretch asked last is answered again without a walk.
  void OscillatorExtremes(double After, double Upto, double& High, double& Low) const;
  // What is read of the data and the oscillator is kept until Reset or
  // this, or until the price data gains or loses bars.
  void ForgetBarReads() const { BarReads_.reset(); }

private:
  struct TChannelFit {
    double From = -1, To = -1, First = 0, Last = 0, StdDev = 0;
  };
  // What is read of one data set, shared by the copies of a count.
  struct TBarReads {
    const TSeriesData* Of = nullptr;
    int Count = -1;
    double FirstDate = 0, LastDate = 0;
    std::vector<double> Days;  // the bars' days, all of them, in order
    std::vector<double> Closes;  // and their closes
    // Where the last day was found, for the bar being counted and for the
    // starts of bar counts.
    std::size_t BarHint = 0, StartHint = 0;
    // The position of the day among Days, Days.size() when it has no bar;
    // the same or the next day as the one found last is looked at first.
    std::size_t PositionOf(double Day, std::size_t& Hint) const;
    std::array<TChannelFit, 4> Fits;
    std::size_t NextFit = 0;
    struct {
      const TSeriesData* Of = nullptr;
      double After = 0, Upto = 0, High = 0, Low = 0;
    } Oscillator;
  };
  mutable std::shared_ptr<TBarReads> BarReads_;
  // The reads of the current data, read again when the data changed.
  TBarReads& BarReads() const;
  void TakeOwnerInputs();
};

// Alternative counts collected while wave 2 is re-examined.
class TElliottWaves : public TOwnedList<TElliottWave> {
public:
  // Scores the wave and appends it.
  int Add(std::unique_ptr<TElliottWave> Wave);
  // By score, lowest first.
  void Sort();
  static int CompareScore(const TElliottWave& A, const TElliottWave& B);
};

// The working count as it stood on one date. Days on which the count did
// not change share one wave, which is never changed while shared.
class TWalkBackwardsWave {
public:
  TWalkBackwardsWave(const TElliottWave& Wave, double Date);
  TWalkBackwardsWave(std::shared_ptr<TElliottWave> Wave, double Date);
  TABCPointDescList PointDescs;
  double Date = 0;
  std::shared_ptr<TElliottWave> Wave;
  bool Settled = true;
};

// Snapshots by increasing date: only appended, and deleted from the end.
// They are held side by side, not one allocation each: a count in an
// evaluation mode adds one for nearly every bar. An entry's address holds
// until the next one is added.
class TWalkBackwardsList {
public:
  int Count() const { return static_cast<int>(Items_.size()); }
  // Raises EListError for a bad position.
  TWalkBackwardsWave* GetItem(int Index) {
    CheckListIndex(Index, Count());
    return &Items_[static_cast<std::size_t>(Index)];
  }
  const TWalkBackwardsWave* GetItem(int Index) const {
    CheckListIndex(Index, Count());
    return &Items_[static_cast<std::size_t>(Index)];
  }
  // The highest index of the date, -1 when none.
  int IndexOfDate(double Date) const;
  // The entry of the date, else a new snapshot of the wave appended.
  int AddSnapshot(const TElliottWave& Wave, double Date);
  // As AddSnapshot for a date known to have no entry.
  int AppendSnapshot(const TElliottWave& Wave, double Date);
  void UpdateSnapshot(const TElliottWave& Wave, double Date);
  // As UpdateSnapshot for the entry at Index.
  void UpdateSnapshotAt(int Index, const TElliottWave& Wave);
  // Deletes the entry of the date and every later one.
  void DeleteFrom(double Date);
  // From the entry of the date down, the first settled one with six points.
  int LastSettledComplete(double Date) const;
  int Add(std::unique_ptr<TWalkBackwardsWave> Item);
  void Delete(int Index) {
    CheckListIndex(Index, Count());
    Items_.erase(Items_.begin() + Index);
    Dates_.erase(Dates_.begin() + Index);
  }
  void Clear() {
    Items_.clear();
    Dates_.clear();
    InOrder_ = true;
  }
  // Whether Date lies outside every count shown before UpperDate (see the
  // corrective-pattern search): true when UpperDate is not above 0.
  bool IsDateUncovered(double UpperDate, double Date) const;

private:
  // No entry was appended with a date before the one ahead of it (a restart
  // records its snapshot on the last day), so the newest entry ends the
  // halving's search.
  bool InOrder_ = true;
  int Append(TWalkBackwardsWave&& Item);
  std::vector<TWalkBackwardsWave> Items_;
  // The entries' dates side by side, for the halving.
  std::vector<double> Dates_;
};

}  // namespace mivo
