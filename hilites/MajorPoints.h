#pragma once
// Major points: bars that stand out over a wide window of bars on both
// sides, the lists of them in force as the data grows, and the compressor
// that tells a count whether the bars of one period swing past the one before.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hilites/MIVOCharterHiLites.h"

namespace mivo {

// One bar handed to a compressor.
struct THighLow {
  THighLow() = default;
  THighLow(double Date_, double High_, double Low_) : Date(Date_), High(High_), Low(Low_) {}
  double Date = 0;
  double High = 0;
  double Low = 0;
};

// The day, High and Low of every record within the data's limits; empty
// without "High" and "Low" columns.
std::vector<THighLow> HighLowBars(TSeriesData& Data);

// The compression state of a counted wave: the bars of the previous and the
// current period, each with its highest high and lowest low. Until point 3
// of the count has been seen (HasPoint3 off) the bars only roll through the
// previous-period list.
class TCompressor {
public:
  TCompressor() = default;

  // Period length in days: daily 1, weekly 7, monthly 31, quarterly 91,
  // anything else 1. A list keeps at most 31 bars for a 31-day period, else 7.
  void SetCompression(TDataCompression Compression);
  void Add(const THighLow& Bar);
  // Only with HasPoint3 on and both lists holding bars.
  bool IsDownSwing() const;
  bool IsUpSwing() const;
  void Reset();
  void Assign(const TCompressor& Source) { *this = Source; }

  int Period() const { return Period_; }
  int Capacity() const { return Period_ == 31 ? 31 : 7; }
  const std::vector<THighLow>& PreviousBars() const { return Previous_.Bars; }
  const std::vector<THighLow>& CurrentBars() const { return Current_.Bars; }
  double PreviousHigh() const { return Previous_.High; }
  double PreviousLow() const { return Previous_.Low; }
  double CurrentHigh() const { return Current_.High; }
  double CurrentLow() const { return Current_.Low; }

  bool HasPoint3 = false;

private:
  struct TRolling {
    // At most 31 bars: a vector costs nothing until the first comes, and
    // dropping the oldest moves only a few.
    std::vector<THighLow> Bars;
    double High = 0;
    double Low = 0;
    void Push(const THighLow& Bar, int Capacity);
    void Clear() {
      Bars.clear();
      High = Low = 0;
    }
    void Measure();
  };
  int Period_ = 1;
  TRolling Previous_;
  TRolling Current_;
};

// A major high or low and the date from which it is known: a bar's High is a
// major high when it is above the Highs of the BarsToLeft bars before it and
// not below the Highs of the BarsToRight bars after it (lows mirrored); it is
// known once those BarsToRight bars have passed, on the date of the last of
// them. Near the start the bars there are suffice on the left; a bar without
// BarsToRight bars after it is not (yet) a major point.
struct TMajorPoint {
  double Date = 0;
  double Price = 0;
  bool IsHigh = false;
  double ConfirmedDate = 0;
};

// The major points of a series in the order they became known. The list in
// force on a date holds the points known on or before that date.
class TMajorPointsList {
public:
  void Clear() {
    Items_.clear();
    Earliest_.clear();
  }
  void Add(const TMajorPoint& Point);
  int Count() const { return static_cast<int>(Items_.size()); }
  const TMajorPoint& GetItem(int Index) const { return Items_.at(static_cast<std::size_t>(Index)); }
  // Whether the list in force on AsOf holds a major point dated Date, a high
  // when IsHigh is set, else a low; false when no point was known by AsOf.
  bool ContainsAsOf(double Date, double AsOf, bool IsHigh) const;

private:
  std::vector<TMajorPoint> Items_;  // by ConfirmedDate, then by Date
  // Per date and kind the earliest date a point of them became known, by
  // date then kind: the count asks at every bar.
  struct TEarliest {
    double Date = 0;
    bool IsHigh = false;
    double ConfirmedDate = 0;
  };
  std::vector<TEarliest> Earliest_;
};

// The major-point highlighter the Elliott-wave count reads; it draws nothing
// itself. Settings "BarsToLeft", "BarsToRight" and "DataPoints" (the last
// bars looked at, 0 for all).
class TMajorPointHiLite6040 : public THiLite {
public:
  TMajorPointHiLite6040();
  void InitialiseHiLite() override;
  std::string GetTypeName() const override { return "Major Points"; }
  std::unique_ptr<THiLite> CreateInstance() const override { return std::make_unique<TMajorPointHiLite6040>(); }
  void SetSeriesData(TSeriesData* Data) override;
  void Recalculate() override;

  int BarsToLeft() const;
  int BarsToRight() const;
  int DataPoints() const;
  void SetBarsToLeft(int Value);
  void SetBarsToRight(int Value);
  void SetDataPoints(int Value);

  const TMajorPointsList& MajorPoints() const { return MajorPoints_; }

private:
  int IntParameter(const char* Name) const;
  void SetIntParameter(const char* Name, int Value);
  TMajorPointsList MajorPoints_;
};

}  // namespace mivo
