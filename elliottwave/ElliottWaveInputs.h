#pragma once
// The inputs an Elliott-wave count reads, built from a price series: the
// higher-degree turning points (turning points one compression above the
// data), the same-degree turning points, an oscillator of closing prices,
// the major points and the implied volatility.
#include <memory>
#include <vector>

#include "core/SeriesData.h"
#include "hilites/MajorPoints.h"
#include "hilites/TurningPointHiLite.h"

namespace mivo {

class TIVolatility;

class TElliottWaveInputs {
public:
  TElliottWaveInputs();
  ~TElliottWaveInputs();
  TElliottWaveInputs(const TElliottWaveInputs&) = delete;
  TElliottWaveInputs& operator=(const TElliottWaveInputs&) = delete;

  // The first date the builders look at: back from the last bar by the
  // whole days from the evaluation date to the last date plus
  // MaximumDataPoints bars when an evaluation date above 0 is set, else by
  // the smaller of MaximumDataPoints and the number of records.
  double InputStartDate(TSeriesData& Series) const;

  void ConfigureInputs(TSeriesData& Series);
  void BuildHigherTurningPoints(TSeriesData& Series);
  void BuildTurningPoints(TSeriesData& Series);
  void BuildOscillator(TSeriesData& Series);
  // The mean of the last Count values (all of them when fewer); 0 when
  // Count or the list is empty.
  static double AverageOfLast(int Count, const std::vector<double>& Values);
  // One row of the turning-point data from a display row of the
  // turning-point highlighter: "Status", "Direction1", "Value1", ...
  // "Direction4", "Value4", "Type".
  static TValueArray TurningPointRow(double HighOrLow, double Primary, double Secondary, double Tertiary,
                                     double Quaternary);

  TSeriesData* HigherTurningPoints() const { return HigherTurningPoints_.get(); }
  TSeriesData* TurningPoints() const { return TurningPoints_.get(); }
  TSeriesData* OscillatorData() const { return OscillatorData_.get(); }
  TTurningPointHiLite* TurningPointHiLite() const { return TurningPointHiLite_.get(); }
  TMajorPointHiLite6040* MajorPointHiLite() const { return MajorPointHiLite_.get(); }
  TIVolatility* VolatilityIndicator() const { return VolatilityIndicator_.get(); }
  // The volatility's data (none before it was given a series) and its first plot.
  TSeriesData* VolatilityData() const;
  bool VolatilityHasValue(int Day) const;
  double VolatilityValue(int Day) const;

  int MaximumDataPoints = 500;
  int OscShort = 5;
  int OscLong = 35;
  double EvaluationDate = -1;

private:
  void FillTurningPoints(TSeriesData& Series, TSeriesData& Into);
  std::unique_ptr<TSeriesData> HigherTurningPoints_;
  std::unique_ptr<TSeriesData> TurningPoints_;
  std::unique_ptr<TSeriesData> OscillatorData_;
  std::unique_ptr<TTurningPointHiLite> TurningPointHiLite_;
  std::unique_ptr<TMajorPointHiLite6040> MajorPointHiLite_;
  std::unique_ptr<TIVolatility> VolatilityIndicator_;
};

}  // namespace mivo
