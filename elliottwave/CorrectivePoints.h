#pragma once
// The searches run between impulse counts: labelling the corrective A, B and
// C turning points of a stretch (labels 7, 8, 9), the turning points after a
// count of only one or two waves, and the best-scoring complete five-wave
// impulse made of the higher-degree turning points of a stretch.
#include <optional>
#include <vector>

#include "elliottwave/ElliottWave.h"
#include "elliottwave/ElliottWaveRecords.h"
#include "elliottwave/WaveData.h"

namespace mivo {

// Weekly for daily data, monthly for weekly, quarterly for monthly, else Fallback.
TDataCompression HigherCompression(TDataCompression Compression, TDataCompression Fallback);

// Labels in the order A, B, C, A, ... from a counter that starts at 1 (or 2
// to begin with B).
class TAbcLabeller {
public:
  explicit TAbcLabeller(int Start = 1) : I_(Start) {}
  int Next();

private:
  int I_;
};

class TCorrectiveSearch {
public:
  explicit TCorrectiveSearch(IElliottWaveOwner& Owner);

  // Fills the work list with the primary turning points of the compression
  // and strength dated in [Start, End] (inclusive) or (Start, End).
  void ScanTurningPoints(TDataCompression Compression, int Strength, bool Inclusive, double Start, double End);
  void AddWorkPointDesc(TABCRange& Range, int Index, int Label) const;
  void FindAbcPoints(TABCRange& Range);
  void CollectAbcPoints(const TWavePoints& Points, TABCPointDescList& Descs) const;
  // Forgets what CollectAbcPoints collected (the turning points were built again).
  void ForgetCollected() { Collected_ = TCollected(); }
  // A same-degree turning point strictly inside wave Index of at least ComplexLevel.
  bool IsComplexBetween(const TElliottWave& Wave, int Index) const;
  // The best complete impulse between the dates into Target (emptied when none).
  void FindBestImpulse(TWavePoints& Target, double StartDate, double EndDate);
  void BuildCandidatePoints(TWavePoints& Points, bool SplitFirst, double StartDate, double EndDate);
  void EnumerateImpulses(const TWavePoints& Points, TElliottWaves& Waves);

  // The highlighter's state these searches read and move.
  double CountStart = -1;
  double ScanDate = -1;
  int ComplexLevel = 3;
  int MaximumDataPoints = 0;
  // What the last scan added.
  int Peaks = 0;
  int Troughs = 0;
  std::vector<wavedata::TTurnRecord> Work;

private:
  TSeriesData* Price() const { return Owner_.GetPriceData(); }
  TDataCompression DataCompression() const;
  double BarValue(double Day, const char* Column) const;
  // Moves the point to the lowest Low (highest High) of the bars from its
  // day up to before Before.
  void MoveToExtreme(TElliottWavePoint& Point, double Before, bool Lowest) const;
  bool FindEnds(TABCRange& Range);
  bool LabelInterior(TABCRange& Range);
  bool LabelSecondPass(TABCRange& Range);
  void AddPoint(TABCRange& Range, const TElliottWavePoint& Point, int Label) const;
  int TurningPointCount() const { return Peaks + Troughs; }

  // What CollectAbcPoints found last: the points after point 1 (dated
  // From) up to the day Upto, and the label the next one takes.
  struct TCollected {
    const TSeriesData* Of = nullptr;
    double From = 0, Upto = 0;
    TABCPointDescList Descs;
    TAbcLabeller Label;
  };
  mutable TCollected Collected_;

  IElliottWaveOwner& Owner_;
  TElliottWave Inputs_;  // the owner's inputs, for the oscillator and the split
  std::optional<TElliottWavePoint> Start_, End_;
};

}  // namespace mivo
