#include "elliottwave/WaveMeasures.h"

#include <cmath>

#include "base/Formatting.h"
#include "elliottwave/WaveData.h"

namespace mivo {

void TWaveMeasures::MeasureWave(double ScanDate, int Index, TElliottWave& w) {
  TSeriesData* vol = Owner_.GetVolatilityData();
  if (!vol || w.PointCount() < 3 || Index < 2 || Index >= w.PointCount()) return;
  TElliottWavePoint* p = w.Point(Index);
  const TElliottWavePoint* s = w.Point(Index - 1);
  const TElliottWavePoint* q = w.Point(Index - 2);
  const double before = std::fabs(s->Value - q->Value), length = std::fabs(p->Value - s->Value);
  if (before == 0 || length == 0) return;
  const TSeriesPositionKeeper moveBack(*vol, ScanDate);
  const int sDay = static_cast<int>(std::trunc(s->PointDate)), pDay = static_cast<int>(std::trunc(p->PointDate));
  if (!vol->Locate(s->PointDate) || !Owner_.VolatilityHasValue(sDay)) return;
  const double l = Owner_.VolatilityValue(sDay);
  if (!vol->Locate(p->PointDate) || !Owner_.VolatilityHasValue(pDay)) return;
  const double v = Owner_.VolatilityValue(pDay);
  // A rise from no volatility at all has no ratio.
  if (v > l && l > 0) {
    const double rise = (v - l) / l;
    if (rise > p->VolValue) p->VolValue = rise;
  }
  // Two points on one date give the wave before no time span, hence no area.
  const double span = std::fabs(s->PointDate - q->PointDate);
  if (span == 0) return;
  p->AreaValue = (std::fabs(p->PointDate - s->PointDate) * length / 2) / (span * before / 2);
}

void TWaveMeasures::UpdateEbotBands(TElliottWave& w, double Date) {
  const int n = w.PointCount();
  const std::uint8_t t = w.Trend;
  const bool scanner = Owner_.GetHiLiteMode() == hmScanner;
  TSeriesData* price = Owner_.GetPriceData();
  double low = 0, high = 0, barDate = 0;
  if (price) {
    low = wavedata::Low(w, *price);
    high = wavedata::High(w, *price);
    barDate = price->CurrentDate();
  }
  const double day = std::trunc(Date);
  std::string text;
  auto bars = [&](int k) { return w.CountBars(w.Point(k)->PointDate, Date); };
  auto measure = [&](int index) {
    MeasureWave(day, index, w);
    if (price) price->Locate(barDate);
  };
  auto append = [&](const char* name, double r) {
    if (!text.empty()) text += ',';
    text.append(name).append(1, '=').append(FormatFloat("0.00", r));
  };
  auto store = [&](int index, double value) { w.DailyInfo.SetValue(index, value, Date); };

  // Waves 3 and 5: the band holds while the price stays on the trend's side.
  auto impulse = [&](int point, const char* name, int level1, int level2, int& breach) {
    measure(point);
    const int n = bars(point);
    const double r = w.Point(point)->ChannelValue1(t, point, n);
    if (r != -1) {
      append(name, r);
      const bool beyond = (t == 1 && low < r) || (t == 0 && high > r);
      if ((t == 1 && low >= r) || (t == 0 && high <= r) || breach <= 1 || scanner) store(level1, r);
      breach = beyond ? breach + 1 : 0;
    } else {
      breach = 0;
    }
    const double r2 = w.Point(point)->ChannelValue2(t, point, n);
    if (r2 != -1 && ((t == 1 && low >= r2) || (t == 0 && high <= r2))) store(level2, r2);
  };

  if (n == 4 || n == 5 || (n >= 4 && scanner)) impulse(3, "W3|Ebot", 0, 3, W3BreachCount);
  if (n >= 5) {
    measure(4);
    const int n4 = bars(4);
    const double r = w.Point(4)->ChannelValue1(t, 4, n4);
    if (r != -1) {
      append("W4|Ebot", r);
      if ((t == 1 && low <= r) || (t == 0 && high >= r) || W4BreachCount <= 0 || scanner) store(1, r);
      const bool counts = (low <= r && r <= high) || (t == 1 && low > r) || (t == 0 && high < r);
      W4BreachCount = counts ? W4BreachCount + 1 : 0;
    } else {
      W4BreachCount = 0;
    }
    const double r2 = w.Point(4)->ChannelValue2(t, 4, n4);
    if (r2 != -1 && ((t == 1 && low <= r2) || (t == 0 && high >= r2))) store(4, r2);
  }
  if (n == 6) impulse(5, "W5|Ebot", 2, 5, W5BreachCount);
  Owner_.SetWaveDataWindowText(static_cast<int>(day), text);
}

void TWaveMeasures::MeasureOscillator(TElliottWave& w) {
  TSeriesData* osc = w.Oscillator ? w.Oscillator : Owner_.GetOscillatorData();
  const int n = w.PointCount();
  if (!osc || osc->RecordCount() == 0) return;
  const int col = osc->IndexOfField("OscillatorValue");
  // From the bar after point From, while the date is not after Until (0: to the end).
  auto span = [&](int From, int Into, double Until) {
    if (!LocateAfter(*osc, w.Point(From)->PointDate)) return;
    TElliottWavePoint* p = w.Point(Into);
    p->OscillatorMax = p->OscillatorMin = osc->GetValue(col);
    for (; !osc->Eof() && (Until == 0 || !(CurrentDay(*osc) > Until)); osc->Next()) {
      const double v = osc->GetValue(col);
      if (v > p->OscillatorMax) p->OscillatorMax = v;
      if (v < p->OscillatorMin) p->OscillatorMin = v;
    }
  };
  if (n > 3) span(2, 3, w.Point(3)->PointDate);
  if (n > 4) span(3, 4, n == 6 ? w.Point(5)->PointDate : 0);
  if (n == 6) span(4, 5, w.Point(5)->PointDate);
}

}  // namespace mivo
