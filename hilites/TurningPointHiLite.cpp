#include "hilites/TurningPointHiLite.h"

#include <algorithm>
#include <vector>

#include "chart/ChartRegistries.h"
#include "core/ExtRegistry.h"
#include "hilites/MajorPoints.h"

namespace mivo {

const char* const TTurningPointHiLite::LevelNames[kLevelCount] = {"Primary", "Secondary", "Tertiary", "Quaternary"};

namespace {

// Bars of one period share a key; longer compressions give fewer keys.
long PeriodKey(TDataCompression Compression, double Day) {
  int y = 0, m = 0, d = 0;
  DecodeDate(Day, y, m, d);
  switch (Compression) {
    case dcWeekly: return static_cast<long>(Day) - (DayOfTheWeek(Day) - 1);  // the week's Monday
    case dcMonthly: return y * 12L + m;
    case dcQuarterly: return y * 4L + (m - 1) / 3;
    case dcYearly: return y;
    default: return static_cast<long>(Day);
  }
}

struct TPeriod {
  int HighBar = 0, LowBar = 0;
  double High = 0, Low = 0;
};

}  // namespace

TTurningPointHiLite::TTurningPointHiLite() {
  InitialiseHiLite();
  LoadDefaultSettings();
}

TTurningPointHiLite::~TTurningPointHiLite() {
  if (DisplayData_) DisplayData_->Clear();
}

void TTurningPointHiLite::InitialiseHiLite() {
  THiLite::InitialiseHiLite();
  AllowedCompressions = {dcDaily, dcWeekly, dcMonthly, dcQuarterly, dcYearly};
  DisplayData_ = std::make_unique<TSeriesData>();
  DisplayData_->AddFieldNames({"HighOrLow", "PrimaryValue", "SecondaryValue", "TertiaryValue", "QuaternaryValue"});
  Levels = {TTurningPointLevel{true, dcMonthly, 1}, TTurningPointLevel{true, dcWeekly, 1},
            TTurningPointLevel{true, dcDaily, 1}, TTurningPointLevel{false, dcDaily, 1}};
}

void TTurningPointHiLite::LoadLevels(TExtRegistry& r) {
  for (int i = 0; i < kLevelCount; ++i) {
    TTurningPointLevel& l = Levels[static_cast<std::size_t>(i)];
    const std::string name = LevelNames[i];
    l.Visible = r.ReadBoolDef(name + "Visible", l.Visible);
    const int c = r.ReadIntegerDef(name + "Compression", l.Compression);
    if (c >= 0 && c < kDataCompressionCount) l.Compression = static_cast<TDataCompression>(c);
    l.Periods = std::max(1, static_cast<int>(r.ReadIntegerDef(name + "Periods", l.Periods)));
  }
  BarLimit = std::max(0, static_cast<int>(r.ReadIntegerDef("BarLimit", BarLimit)));
}

void TTurningPointHiLite::LoadDefaultSettings() {
  THiLite::LoadDefaultSettings();
  TExtRegistry registry(ChartRegistryHive());
  if (registry.OpenKeyReadOnly("\\" + RegistryKey())) LoadLevels(registry);
}

void TTurningPointHiLite::AssignFrom(const THiLite& Source) {
  THiLite::AssignFrom(Source);
  if (auto* s = dynamic_cast<const TTurningPointHiLite*>(&Source)) {
    Levels = s->Levels;
    LookBackDays = s->LookBackDays;
    BarLimit = s->BarLimit;
  }
}

void TTurningPointHiLite::SetSeriesData(TSeriesData* Data) {
  THiLite::SetSeriesData(Data);
  Recalculate();
}

void TTurningPointHiLite::Recalculate() {
  const bool notify = DisplayData_->NotifyEnabled();
  DisplayData_->SetNotifyEnabled(false);
  DisplayData_->Clear();
  TSeriesData* data = GetSeriesData();
  const std::vector<THighLow> bars = data ? HighLowBars(*data) : std::vector<THighLow>{};
  std::size_t first = 0;
  if (BarLimit > 0 && bars.size() > static_cast<std::size_t>(BarLimit)) first = bars.size() - BarLimit;
  if (LookBackDays > 0 && !bars.empty())
    while (first < bars.size() && bars[first].Date < bars.back().Date - LookBackDays) ++first;

  // Per bar: whether it is a peak or trough, and the price per level.
  const std::size_t n = bars.size();
  std::vector<std::array<double, kLevelCount>> peak(n, {0, 0, 0, 0}), trough(n, {0, 0, 0, 0});
  for (int level = 0; level < kLevelCount; ++level) {
    const TTurningPointLevel& l = Levels[static_cast<std::size_t>(level)];
    if (!l.Visible) continue;
    std::vector<TPeriod> periods;
    long key = 0;
    for (std::size_t i = first; i < n; ++i) {
      const long k = PeriodKey(l.Compression, bars[i].Date);
      const int b = static_cast<int>(i);
      if (periods.empty() || k != key) {
        periods.push_back({b, b, bars[i].High, bars[i].Low});
        key = k;
        continue;
      }
      TPeriod& p = periods.back();
      if (bars[i].High > p.High) p.High = bars[i].High, p.HighBar = b;
      if (bars[i].Low < p.Low) p.Low = bars[i].Low, p.LowBar = b;
    }
    const int w = std::max(1, l.Periods), count = static_cast<int>(periods.size());
    for (int i = w; i + w < count; ++i) {
      bool isPeak = true, isTrough = true;
      for (int k = i - w; k <= i + w; ++k) {
        if (k == i) continue;
        const auto& p = periods[static_cast<std::size_t>(k)];
        const auto& c = periods[static_cast<std::size_t>(i)];
        isPeak = isPeak && (k < i ? c.High > p.High : c.High >= p.High);
        isTrough = isTrough && (k < i ? c.Low < p.Low : c.Low <= p.Low);
      }
      const auto& c = periods[static_cast<std::size_t>(i)];
      if (isPeak) peak[static_cast<std::size_t>(c.HighBar)][static_cast<std::size_t>(level)] = c.High;
      if (isTrough) trough[static_cast<std::size_t>(c.LowBar)][static_cast<std::size_t>(level)] = c.Low;
    }
  }
  auto any = [](const std::array<double, kLevelCount>& a) {
    return std::any_of(a.begin(), a.end(), [](double v) { return v != 0; });
  };
  for (std::size_t i = first; i < n; ++i) {
    const bool isPeak = any(peak[i]);
    if (!isPeak && !any(trough[i])) continue;
    const auto& v = isPeak ? peak[i] : trough[i];
    DisplayData_->AddValues({isPeak ? 1.0 : 0.0, v[0], v[1], v[2], v[3]}, bars[i].Date);
  }
  DisplayData_->SetNotifyEnabled(notify);
}

}  // namespace mivo
