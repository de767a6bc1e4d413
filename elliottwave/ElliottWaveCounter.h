#pragma once
// The Elliott-wave criterion's counter over the Elliott Wave highlighter in
// scanner mode: the count of a series up to its last bar, kept readable after
// the series is taken away. The highlighter works on the main thread only.
#include <memory>
#include <vector>

#include "scanner/ElliottWaveCounterInterface.h"

namespace mivo {

class TElliottWaveHiLite;

class TElliottWaveHiLiteCounter : public IElliottWaveCounter {
public:
  TElliottWaveHiLiteCounter();
  ~TElliottWaveHiLiteCounter() override;

  void ResetToDefaults() override;
  void ApplySettings(const TElliottCountSettings& Settings) override;
  void SetSeriesData(TSeriesData* Data) override;
  std::string SeriesDefinition() const override;
  int CurrentWave() const override { return CurrentWave_; }
  std::uint8_t Direction() const override { return Direction_; }
  int PointCount() const override { return static_cast<int>(Points_.size()); }
  TElliottCountPoint Point(int Index) const override;
  double RMF() const override { return RMF_; }
  int DailyInfoCount() const override { return static_cast<int>(Daily_.size()); }
  int DailyInfoIndexOfDate(TDateTime Date) const override;
  TEbotLevels DailyInfo(int Index) const override;

  TElliottWaveHiLite& HiLite() const { return *hilite_; }

private:
  void Count(TSeriesData* Data);
  std::unique_ptr<TElliottWaveHiLite> hilite_;
  int CurrentWave_ = 0;
  std::uint8_t Direction_ = 2;
  double RMF_ = 0;
  std::vector<TElliottCountPoint> Points_;
  std::vector<std::pair<TDateTime, TEbotLevels>> Daily_;
};

// Makes the criterion's counters over the highlighter (start-up).
void InstallElliottWaveCounter();

}  // namespace mivo
