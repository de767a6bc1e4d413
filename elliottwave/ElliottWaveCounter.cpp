#include "elliottwave/ElliottWaveCounter.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "base/Exception.h"
#include "base/Formatting.h"
#include "base/MainThreadDispatcher.h"
#include "core/SeriesData.h"
#include "elliottwave/ElliottWaveHiLite.h"

namespace mivo {

namespace {

// The highlighter is a main-thread object; a back-test evaluates its rules on
// its own thread and waits here for the count.
void OnMain(const std::function<void()>& Call) { TMainThreadDispatcher::Instance().Synchronize(Call); }

}  // namespace

TElliottWaveHiLiteCounter::TElliottWaveHiLiteCounter() {
  OnMain([this] {
    hilite_ = std::make_unique<TElliottWaveHiLite>();
    hilite_->ShowBusyCursor = false;
    hilite_->SetHiLiteMode(hmScanner);
    hilite_->SetMode(hmScanner);
  });
}

TElliottWaveHiLiteCounter::~TElliottWaveHiLiteCounter() {
  OnMain([this] {
    hilite_->SetSeriesData(nullptr);
    hilite_.reset();
  });
}

void TElliottWaveHiLiteCounter::ResetToDefaults() {
  OnMain([this] { hilite_->LoadDefaultSettings(); });
}

void TElliottWaveHiLiteCounter::ApplySettings(const TElliottCountSettings& s) {
  TElliottWaveHiLite& h = *hilite_;
  h.MaximumDataPoints = s.MaximumDataPoints;
  h.OscShort = s.OscShort;
  h.OscLong = s.OscLong;
  h.W3DeviationLevel1 = s.W3DeviationLevel1;
  h.W3DeviationLevel2 = s.W3DeviationLevel2;
  h.W4DeviationLevel1 = s.W4DeviationLevel1;
  h.W4DeviationLevel2 = s.W4DeviationLevel2;
  h.W5DeviationLevel1 = s.W5DeviationLevel1;
  h.W5DeviationLevel2 = s.W5DeviationLevel2;
  h.W3EbotShowAll = s.W3EbotShowAll;
  h.W4EbotShowAll = s.W4EbotShowAll;
  h.W5EbotShowAll = s.W5EbotShowAll;
  h.ComplexLevel = s.ComplexLevel;
}

void TElliottWaveHiLiteCounter::SetSeriesData(TSeriesData* Data) {
  OnMain([this, Data] { Count(Data); });
}

void TElliottWaveHiLiteCounter::Count(TSeriesData* Data) {
  TElliottWaveHiLite& h = *hilite_;
  h.SetSeriesData(Data);
  // Detaching keeps the last count.
  if (!Data) return;
  if (Data->RecordCount() > 0) h.SetEvaluationDate(std::trunc(Data->GetLastDate()));
  const TElliottWave& w = h.ElliottWave();
  CurrentWave_ = h.CurrentWave;
  Direction_ = w.Trend;
  RMF_ = h.RMF();
  Points_.clear();
  for (int i = 0; i < w.PointCount(); ++i) {
    const TElliottWavePoint& p = *w.Point(i);
    TElliottCountPoint c;
    c.Price = p.Value;
    c.Date = p.PointDate;
    c.OscillatorHigh = p.OscillatorMax;
    c.OscillatorLow = p.OscillatorMin;
    c.OscillatorValue = p.OscillatorValue;
    c.WaveLength = p.Length;
    c.BarAge = p.ConfirmBars;
    c.IsComplex = p.Complex;
    c.BandBase = std::max({0.0, p.StdDevUpper1, p.StdDevLower1});
    c.Direction = p.Direction;
    c.WaveBars = p.WaveBars;
    c.BarsToLastDate = p.BarsSince;
    c.VolatilityValue = p.VolValue;
    c.AreaValue = p.AreaValue;
    c.RetExtRatio = p.Retracement;
    c.ComplexCount = p.Complex ? 1 : 0;
    Points_.push_back(c);
  }
  Daily_.clear();
  for (int i = 0; i < w.DailyInfo.Count(); ++i) {
    const TDailyInfo& d = *w.DailyInfo.GetItem(i);
    TEbotLevels levels{};
    std::copy(std::begin(d.Values), std::end(d.Values), levels.begin());
    Daily_.push_back({d.Date, levels});
  }
}

std::string TElliottWaveHiLiteCounter::SeriesDefinition() const { return hilite_->GetShortName(); }

TElliottCountPoint TElliottWaveHiLiteCounter::Point(int Index) const {
  if (Index < 0 || Index >= PointCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return Points_[static_cast<std::size_t>(Index)];
}

int TElliottWaveHiLiteCounter::DailyInfoIndexOfDate(TDateTime Date) const {
  for (std::size_t i = 0; i < Daily_.size(); ++i)
    if (Daily_[i].first == Date) return static_cast<int>(i);
  return -1;
}

TEbotLevels TElliottWaveHiLiteCounter::DailyInfo(int Index) const {
  if (Index < 0 || Index >= DailyInfoCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return Daily_[static_cast<std::size_t>(Index)].second;
}

void InstallElliottWaveCounter() {
  SetElliottWaveCounterFactory([] { return std::make_unique<TElliottWaveHiLiteCounter>(); });
}

}  // namespace mivo
