#pragma once
// A counter that serves given Elliott-wave counts instead of counting: the
// count for a series is the one its last date maps to (or the default), and
// what the criterion handed it is kept for the tests to look at.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/SeriesData.h"
#include "scanner/ElliottWaveCounterInterface.h"

namespace mivo::test {

struct TFakeCount {
  int CurrentWave = 0;
  std::uint8_t Direction = 1;
  std::vector<TElliottCountPoint> Points;
  double RMF = 0;
  std::vector<std::pair<TDateTime, TEbotLevels>> DailyInfo;
};

// Points priced as given, dated a week apart from Start, each wave's length filled.
inline std::vector<TElliottCountPoint> WavePointsAt(const std::vector<double>& Prices, TDateTime Start = 45000) {
  std::vector<TElliottCountPoint> points;
  for (std::size_t i = 0; i < Prices.size(); ++i) {
    TElliottCountPoint p;
    p.Price = Prices[i];
    p.Date = Start + 7.0 * static_cast<double>(i);
    p.WaveLength = i ? std::abs(Prices[i] - Prices[i - 1]) : 0;
    p.Direction = i ? (Prices[i] > Prices[i - 1] ? 1 : 0) : -1;
    p.WaveBars = i ? 5 : 0;
    points.push_back(p);
  }
  return points;
}

struct TFakeCountSource {
  TFakeCount Default;
  std::map<TDateTime, TFakeCount> ByLastDate;
  std::map<std::string, TFakeCount> BySymbol;  // before the dates
  // What the last count was handed.
  TElliottCountSettings Settings;
  int Records = 0;
  TDateTime FirstDate = 0, LastDate = 0;
  int Counts = 0, Resets = 0, Detaches = 0;
};

class TFakeElliottWaveCounter : public IElliottWaveCounter {
public:
  explicit TFakeElliottWaveCounter(std::shared_ptr<TFakeCountSource> Source) : Source_(std::move(Source)) {}
  void ResetToDefaults() override { ++Source_->Resets; }
  void ApplySettings(const TElliottCountSettings& S) override { Source_->Settings = S; }
  void SetSeriesData(TSeriesData* Data) override {
    if (!Data) {
      ++Source_->Detaches;
      return;
    }
    ++Source_->Counts;
    Source_->Records = Data->RecordCount();
    Data->First();
    Source_->FirstDate = Data->CurrentDate();
    Data->Last();
    Source_->LastDate = Data->CurrentDate();
    const auto symbol = Source_->BySymbol.find(Data->Symbol());
    const auto at = Source_->ByLastDate.find(Source_->LastDate);
    Count_ = symbol != Source_->BySymbol.end() ? symbol->second
             : at != Source_->ByLastDate.end() ? at->second
                                               : Source_->Default;
  }
  std::string SeriesDefinition() const override {
    return "\"SeriesName=Elliott Wave\",\"MaximumDataPoints=" + IntToStr(Source_->Settings.MaximumDataPoints) + "\"";
  }
  int CurrentWave() const override { return Count_.CurrentWave; }
  std::uint8_t Direction() const override { return Count_.Direction; }
  int PointCount() const override { return static_cast<int>(Count_.Points.size()); }
  TElliottCountPoint Point(int Index) const override {
    if (Index < 0 || Index >= PointCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    return Count_.Points[static_cast<std::size_t>(Index)];
  }
  double RMF() const override { return Count_.RMF; }
  int DailyInfoCount() const override { return static_cast<int>(Count_.DailyInfo.size()); }
  int DailyInfoIndexOfDate(TDateTime Date) const override {
    for (std::size_t i = 0; i < Count_.DailyInfo.size(); ++i)
      if (Count_.DailyInfo[i].first == Date) return static_cast<int>(i);
    return -1;
  }
  TEbotLevels DailyInfo(int Index) const override { return Count_.DailyInfo.at(static_cast<std::size_t>(Index)).second; }

private:
  std::shared_ptr<TFakeCountSource> Source_;
  TFakeCount Count_;
};

// Installs the fake maker for the test's life and takes it away after.
class TFakeCounterInstall {
public:
  TFakeCounterInstall() : Source(std::make_shared<TFakeCountSource>()) {
    SetElliottWaveCounterFactory([s = Source] { return std::make_unique<TFakeElliottWaveCounter>(s); });
  }
  ~TFakeCounterInstall() { SetElliottWaveCounterFactory(nullptr); }
  std::shared_ptr<TFakeCountSource> Source;
};

}  // namespace mivo::test
