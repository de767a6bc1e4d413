#pragma once
// The small records an Elliott-wave count is built from: its wave points and
// their list, and the labelled points and date stretches of the corrective
// (A-B-C) patterns between counts. Dates are whole day numbers held as
// doubles; lists own their items.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/OwnedList.h"

namespace mivo {

// One turning point of a count: point 0 starts wave 1, point n ends wave n.
class TElliottWavePoint {
public:
  explicit TElliottWavePoint(double Date = 0);
  // A new point given every field of this one but Complex.
  std::unique_ptr<TElliottWavePoint> Clone() const;
  // Copies every field except Complex.
  void Assign(const TElliottWavePoint& Source);
  // The level-1 (level-2) band value Bars bars after the channel's anchor.
  // Side 0 is the upper band of waves 1, 3 and 5 and the lower band of waves
  // 2 and 4; side 1 the other. -1 when no band was computed (neither anchor
  // above 0), for a wave outside 1 to 5 or a side other than 0 and 1.
  double ChannelValue1(std::uint8_t Side, int Wave, int Bars) const;
  double ChannelValue2(std::uint8_t Side, int Wave, int Bars) const;
  double TotalValue() const { return AreaValue + VolValue; }

  double AreaValue = 0;
  bool Complex = false;
  double PlacedDate = 0;
  double Direction = 0;  // 1 peak, 0 trough, -1 undetermined
  double Length = 0;
  double OscillatorMax = 0;
  double OscillatorMin = 0;
  double OscillatorValue = 0;
  double PointDate = 0;
  double Status = 0;
  std::int32_t WaveBars = 0;
  std::int32_t BarsSince = 0;
  double StdDevSlope1 = 0;
  double StdDevSlope2 = 0;
  double StdDevUpper1 = 0;
  double StdDevUpper2 = 0;
  double StdDevLower1 = 0;
  double StdDevLower2 = 0;
  double Value = 0;
  double VolValue = 0;
  double Retracement = 0;
  std::int32_t ConfirmBars = 0;

private:
  static double Channel(std::uint8_t Side, int Wave, int Bars, double Slope, double Upper, double Lower);
};

// The points of one count in order, 0 to at most 5.
class TWavePoints : public TOwnedList<TElliottWavePoint> {
public:
  using TOwnedList::Add;
  // Appends a clone of the point (at its PointDate, with all its fields).
  int AddClone(const TElliottWavePoint& Point);
  void CopyFrom(const TWavePoints& Other);
  // First index whose PointDate equals the date, -1 when none.
  int IndexOfDate(double Date) const;
  TElliottWavePoint* Last() const { return Count() ? GetItem(Count() - 1) : nullptr; }
};

// One labelled point of a corrective pattern: label 7, 8 or 9 for A, B, C.
struct TABCPointDesc {
  TABCPointDesc(std::int32_t Direction_, double Date_, std::int32_t Label_, double Price_)
      : Direction(Direction_), Label(Label_), Date(Date_), Price(Price_) {}
  std::int32_t Direction = 0;
  std::int32_t Label = 0;
  double Date = 0;
  double Price = 0;
};

// Labelled points in order. A copy shares the points it was made from: the
// snapshots of one corrective stretch each see a longer run of one store,
// and a store is copied only when a list that does not end it is added to.
class TABCPointDescList {
public:
  int Count() const { return Count_; }
  // Raises EListError for a bad position; valid until a list sharing the
  // points is added to.
  const TABCPointDesc* GetItem(int Index) const {
    CheckListIndex(Index, Count_);
    return &(*Store_)[static_cast<std::size_t>(Index)];
  }
  int Add(const TABCPointDesc& Item);
  int Add(std::unique_ptr<TABCPointDesc> Item) { return Add(*Item); }
  void Clear() {
    Store_.reset();
    Count_ = 0;
  }

private:
  std::shared_ptr<std::vector<TABCPointDesc>> Store_;
  int Count_ = 0;
};

// A stretch of dates searched for a corrective pattern after a count.
class TABCRange {
public:
  TABCRange(double StartDate_, double EndDate_) : EndDate(EndDate_), StartDate(StartDate_) {}
  TABCPointDescList Points;
  double EndDate = 0;
  double StartDate = 0;
};

class TABCRangeList : public TOwnedList<TABCRange> {};

}  // namespace mivo
