#pragma once
// What the Elliott-wave criterion and the back-test read of an Elliott-wave
// count: the settings handed to the counting highlighter before a series,
// the count it leaves (current wave, direction, points, RMF) and its EBOT
// levels by date. The highlighter lives above the scanner, so the program
// installs a maker of counters over it; without one the criterion kind is
// not offered.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/DateTime.h"

namespace mivo {

class TSeriesData;

// One wave point of a count: point 0 starts wave 1, point n ends wave n.
struct TElliottCountPoint {
  double Price = 0;
  TDateTime Date = 0;
  double OscillatorHigh = 0, OscillatorLow = 0, OscillatorValue = 0;
  double WaveLength = 0;  // |price - price of the previous point|
  // The last point: bars from it to the last bar; the others: as the count records.
  std::int32_t BarAge = 0;
  bool IsComplex = false;
  double BandBase = 0;    // above 0 when the point has a level-1 EBOT band
  double Direction = -1;  // 1 peak, 0 trough, -1 undetermined
  std::int32_t WaveBars = 0;        // bars of the wave ending here
  std::int32_t BarsToLastDate = 0;  // bars from here to the last date of the data
  double VolatilityValue = 0, AreaValue = 0, RetExtRatio = 0;
  std::int32_t ComplexCount = 0;
};

// What the criterion sets before a count.
struct TElliottCountSettings {
  std::int32_t MaximumDataPoints = 300;
  std::int32_t OscShort = 5, OscLong = 35;
  double W3DeviationLevel1 = 2, W3DeviationLevel2 = 2;
  double W4DeviationLevel1 = 2, W4DeviationLevel2 = 2;
  double W5DeviationLevel1 = 2, W5DeviationLevel2 = 2;
  bool W3EbotShowAll = true, W4EbotShowAll = true, W5EbotShowAll = true;
  std::int32_t ComplexLevel = 1;
};

// Positions of the six EBOT levels of a date.
enum : int { kEbotW3Level1 = 0, kEbotW4Level1, kEbotW5Level1, kEbotW3Level2, kEbotW4Level2, kEbotW5Level2 };
using TEbotLevels = std::array<double, 6>;

class IElliottWaveCounter {
public:
  virtual ~IElliottWaveCounter() = default;
  virtual void ResetToDefaults() = 0;
  virtual void ApplySettings(const TElliottCountSettings& Settings) = 0;
  // Counts the waves of the series; nullptr only detaches it and keeps the
  // last count readable.
  virtual void SetSeriesData(TSeriesData* Data) = 0;
  // The series definition text of the highlighter with its current settings.
  virtual std::string SeriesDefinition() const = 0;

  virtual int CurrentWave() const = 0;
  virtual std::uint8_t Direction() const = 0;  // 1 up, 0 down
  virtual int PointCount() const = 0;
  // Raises EListError outside 0 to PointCount() - 1.
  virtual TElliottCountPoint Point(int Index) const = 0;
  virtual double RMF() const = 0;
  // The EBOT entries in the order the count made them; -1 for a date without one.
  virtual int DailyInfoCount() const = 0;
  virtual int DailyInfoIndexOfDate(TDateTime Date) const = 0;
  virtual TEbotLevels DailyInfo(int Index) const = 0;
};

using TElliottWaveCounterFactory = std::function<std::unique_ptr<IElliottWaveCounter>()>;
// Installed once at start-up (and by tests); an empty factory removes it.
void SetElliottWaveCounterFactory(TElliottWaveCounterFactory Factory);
bool HasElliottWaveCounterFactory();
// A new counter, or nullptr when none is installed.
std::unique_ptr<IElliottWaveCounter> CreateElliottWaveCounter();

}  // namespace mivo
