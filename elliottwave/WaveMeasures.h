#pragma once
// The measures taken of the current count while the bars are walked: the
// implied-volatility rise and the area ratio of waves 3, 4 and 5, the EBOT
// bands of the bar being evaluated (stored per date in the wave's band
// values and shown in the data window), and the oscillator extremes.
#include "elliottwave/ElliottWave.h"

namespace mivo {

class TWaveMeasures {
public:
  explicit TWaveMeasures(IElliottWaveOwner& Owner) : Owner_(Owner) {}

  // VolValue and AreaValue of point Index (3, 4 or 5); the volatility data
  // is moved back to ScanDate at the end.
  void MeasureWave(double ScanDate, int Index, TElliottWave& Wave);
  // The band values of the bar of Date (the price data's current bar).
  void UpdateEbotBands(TElliottWave& Wave, double Date);
  // OscillatorMax and OscillatorMin of points 3, 4 and 5.
  void MeasureOscillator(TElliottWave& Wave);
  void ResetBreachCounts() { W3BreachCount = W4BreachCount = W5BreachCount = 0; }

  // Consecutive bars the price was beyond each wave's level-1 band.
  int W3BreachCount = 0;
  int W4BreachCount = 0;
  int W5BreachCount = 0;

private:
  IElliottWaveOwner& Owner_;
};

}  // namespace mivo
