#include "elliottwave/TimePriceProjection.h"

#include <cmath>

#include "base/DateTime.h"
#include "chart/ChartRegistries.h"
#include "core/ExtRegistry.h"
#include "platform/StringResources.h"

namespace mivo {

namespace {
constexpr int kStatistical = 1;
constexpr int kFibonacci = 0;
}  // namespace

std::string TTimePriceProjection::DefaultSettingsKey() {
  return platform::LoadStr(300, "Software\\MIVO\\Mivo Desk\\") + "Charts\\HiLites\\ElliottWave";
}

TTimePriceProjection::TTimePriceProjection(std::string SettingsKey_)
    : SettingsKey(std::move(SettingsKey_)), Wave(std::make_unique<TElliottWave>()) {
  LoadSettings();
  Clear();
  ShowW4 = ShowW5 = AlwaysShowTarget = false;
}

void TTimePriceProjection::LoadSettings() {
  TExtRegistry registry(ChartRegistryHive());
  // Without the key every read answers its default.
  if (!SettingsKey.empty()) registry.OpenKeyReadOnly("\\" + SettingsKey);
  ReadSettings(registry);
}

void TTimePriceProjection::ReadSettings(TExtRegistry& r) {
  Color = r.ReadColorDef("Color", clNavy);
  PriceProjectionType = static_cast<std::uint8_t>(r.ReadIntegerDef("PriceProjectionType", 1));
  TimeProjectionType = static_cast<std::uint8_t>(r.ReadIntegerDef("TimeProjectionType", 1));
  FibW4PriceStart = r.ReadFloatDef("FibW4PriceStart", 38.1);
  FibW4PriceEnd = r.ReadFloatDef("FibW4PriceEnd", 50);
  FibW4TimeStart = r.ReadFloatDef("FibW4TimeStart", 25);
  FibW4TimeEnd = r.ReadFloatDef("FibW4TimeEnd", 61.8);
  FibW4Line = r.ReadFloatDef("FibW4Line", 61.8);
  FibW5PriceStart = r.ReadFloatDef("FibW5PriceStart", 61.8);
  FibW5PriceEnd = r.ReadFloatDef("FibW5PriceEnd", 100);
  FibW5TimeStart = r.ReadFloatDef("FibW5TimeStart", 100);
  FibW5TimeEnd = r.ReadFloatDef("FibW5TimeEnd", 138.2);
  FibW5Line = r.ReadFloatDef("FibW5Line", 161.8);
  DrawPoint4 = r.ReadBoolDef("DrawPoint4", true);
  DrawPoint5 = r.ReadBoolDef("DrawPoint5", true);
  DisplayTimeLine = r.ReadBoolDef("DisplayTimeLine", true);
  PriceLineColor = r.ReadColorDef("PriceLineColor", 0x663399);
  TimeLineColor = r.ReadColorDef("TimeLineColor", clBlack);
  ProjectionLineColor = r.ReadColorDef("ProjectionLineColor", clBlack);
  PriceLineStyle = r.ReadIntegerDef("PriceLineStyle", 2);
  TimeLineStyle = r.ReadIntegerDef("TimeLineStyle", 1);
  ProjectionLineStyle = r.ReadIntegerDef("ProjectionLineStyle", 0);
  PriceLineWeighting = r.ReadIntegerDef("PriceLineWeighting", 1);
  TimeLineWeighting = r.ReadIntegerDef("TimeLineWeighting", 1);
  ProjectionLineWeighting = r.ReadIntegerDef("ProjectionLineWeighting", 1);
  PriceFontName = r.ReadStringDef("PriceFontName", "Tahoma");
  TimeFontName = r.ReadStringDef("TimeFontName", "Tahoma");
  ProjectionFontName = r.ReadStringDef("ProjectionFontName", "Tahoma");
  PriceFontSize = r.ReadIntegerDef("PriceFontSize", 8);
  TimeFontSize = r.ReadIntegerDef("TimeFontSize", 8);
  ProjectionFontSize = r.ReadIntegerDef("ProjectionFontSize", 12);
  PriceFontColor = r.ReadColorDef("PriceFontColor", clBlack);
  TimeFontColor = r.ReadColorDef("TimeFontColor", clBlack);
  ProjectionFontColor = r.ReadColorDef("ProjectionFontColor", clBlack);
}

void TTimePriceProjection::Clear() {
  W0Date = W0Price = W4Date = W4Price = W5Date = W5Price = -1;
  Wave3Bars = Wave3Length = -1;
  W4TimeStart = W4Level1 = W4TimeEnd = W4Level2 = W4LineLevel = -1;
  W5TimeStart = W5Level1 = W5TimeEnd = W5Level2 = W5LineLevel = -1;
  ShowW4 = ShowW5 = false;
}

int TTimePriceProjection::TrendSign(int Trend) {
  if (Trend == 0) return 1;
  if (Trend == 1) return -1;
  return 0;
}

double TTimePriceProjection::ProjectDate(bool Forward, TDataCompression Compression, double Count,
                                         double StartDate) {
  double d = std::trunc(StartDate);
  if (Compression == dcWeekly) Count *= 7;
  else if (Compression == dcMonthly) Count *= 31;
  while (Count > 0) {
    d += Forward ? 1 : -1;
    const int weekday = DayOfWeek(d);
    if (weekday != 1 && weekday != 7) Count -= 1;
  }
  return d;
}

void TTimePriceProjection::UpdateProjection(const TElliottWave& Source, const IElliottWaveOwner* HiLite) {
  const int n = Source.PointCount();
  if (n < 4 || n > 6) return;
  Wave->Assign(&Source);
  Calculate(HiLite);
}

void TTimePriceProjection::Calculate(const IElliottWaveOwner* HiLite) {
  Clear();
  const int n = Wave->PointCount();
  if (n < 4) return;
  const TElliottWavePoint& p0 = *Wave->Point(0);
  const TElliottWavePoint& p2 = *Wave->Point(2);
  const TElliottWavePoint& p3 = *Wave->Point(3);
  W0Price = p0.Value;
  W0Date = p0.PointDate;
  W3Date = p3.PointDate;
  W3Price = p3.Value;
  Wave3Bars = Wave->CountBars(p2.PointDate, p3.PointDate);
  Wave3Length = std::fabs(W3Price - p2.Value);
  if (n >= 5) {
    W4Date = Wave->Point(4)->PointDate;
    W4Price = Wave->Point(4)->Value;
  }
  if (n == 6) {
    W5Date = Wave->Point(5)->PointDate;
    W5Price = Wave->Point(5)->Value;
  }
  const TDataCompression c = Wave->SeriesData ? Wave->SeriesData->Compression() : dcDaily;
  const double h = std::fabs(W3Price - W0Price);
  const double b03 = Wave->CountBars(W0Date, W3Date);
  ProjectWave4(c, h, b03);
  ProjectWave5(c, h, b03);

  TSeriesData* price = HiLite ? HiLite->GetPriceData() : Wave->SeriesData;
  const double last = price ? DayNumber(price->GetLastDate()) : 0;
  ShowW4 = (n == 5 && W4TimeEnd > W4Date) || last <= W4TimeEnd || AlwaysShowTarget;
  ShowW5 = (last <= W5TimeEnd && ((n == 6 && W5TimeEnd > W5Date) || (W5TimeStart > 0 && W5TimeEnd > W5TimeStart))) ||
           AlwaysShowTarget;
}

void TTimePriceProjection::ProjectWave4(TDataCompression c, double h, double b03) {
  const int n = Wave->PointCount();
  const int s = TrendSign(Wave->Trend);
  const double l50 = Wave->Trend == 1 ? W3Price - h * 50 / 100 : W3Price + h * 50 / 100;
  const double l38 = Wave->Trend == 1 ? W3Price - 38.1 * h / 100 : W3Price + 38.1 * h / 100;
  const double t20 = ProjectDate(true, c, std::trunc(b03 * 20 / 100), W3Date);
  const double t40 = ProjectDate(true, c, std::trunc(b03 * 40 / 100), W3Date);
  auto fibLevel = [&](double ratio) { return W3Price + s * (ratio / 100 * Wave3Length); };

  if (PriceProjectionType == kStatistical) {
    W4Price = n >= 5 ? Wave->Point(4)->Value : (l38 + l50) / 2;
    W4Level1 = l50;
    W4Level2 = l38;
  } else if (PriceProjectionType == kFibonacci) {
    W4Level1 = fibLevel(FibW4PriceStart);
    W4Level2 = fibLevel(FibW4PriceEnd);
    W4LineLevel = fibLevel(FibW4Line);
  }
  if (TimeProjectionType == kStatistical) {
    W4Date = n >= 5 ? Wave->Point(4)->PointDate : t20 + std::trunc((t40 - t20) / 2);
    W4TimeStart = t20;
    W4TimeEnd = t40;
  } else if (TimeProjectionType == kFibonacci) {
    W4TimeStart = ProjectDate(true, c, Wave3Bars * FibW4TimeStart / 100, W3Date);
    W4TimeEnd = ProjectDate(true, c, Wave3Bars * FibW4TimeEnd / 100, W3Date);
  }
}

void TTimePriceProjection::ProjectWave5(TDataCompression c, double h, double b03) {
  const int n = Wave->PointCount();
  const int s = TrendSign(Wave->Trend);
  const double l138 = Wave->Trend == 1 ? W0Price + h * 138 / 100 : W0Price - h * 138 / 100;
  const double l115 = Wave->Trend == 1 ? W0Price + h * 115 / 100 : W0Price - h * 115 / 100;
  const double base = n >= 5 ? W4Price : (Wave->Trend == 0 ? W4Level2 : W4Level1);
  auto fibLevel = [&](double ratio) { return base - s * (ratio / 100 * Wave3Length); };
  const double start = n >= 5 ? W4Date : W4TimeEnd;

  if (PriceProjectionType == kStatistical) {
    W5Level1 = l138;
    W5Level2 = l115;
  } else if (PriceProjectionType == kFibonacci) {
    W5Level1 = fibLevel(FibW5PriceEnd);
    W5Level2 = fibLevel(FibW5PriceStart);
    W5LineLevel = fibLevel(FibW5Line);
  }
  if (TimeProjectionType == kStatistical) {
    W5TimeStart = ProjectDate(true, c, std::trunc(b03 * 20 / 100), W4Date);
    W5TimeEnd = ProjectDate(true, c, std::trunc(b03 * 49.23 / 100), W4Date);
  } else if (TimeProjectionType == kFibonacci) {
    W5TimeStart = ProjectDate(true, c, FibW5TimeStart / 100 * Wave3Bars, start);
    W5TimeEnd = ProjectDate(true, c, FibW5TimeEnd / 100 * Wave3Bars, start);
  }
}

}  // namespace mivo
