// The chart's registry defaults, kept apart from the document code.
#include "chart/MIVOCharter.h"

#include "core/ExtRegistry.h"

namespace mivo {

void TCharter::LoadDefaultSettings() {
  TExtRegistry registry(ChartRegistryHive());
  if (!registry.OpenKey("\\" + ChartsKey(), true))
    throw platform::ERegistryException("Unable to open the key " + ChartsKey());
  LoadDefaultSettingsFrom(registry);
  for (auto [axis, sub] : {std::pair<TChartAxis*, const char*>{TopDateAxis_.get(), "\\TopAxis"},
                           {BottomDateAxis_.get(), "\\BottomAxis"},
                           {LeftPriceAxis_.get(), "\\LeftAxis"},
                           {RightPriceAxis_.get(), "\\RightAxis"}}) {
    TExtRegistry axisKey(ChartRegistryHive());
    if (axisKey.OpenKey("\\" + ChartsKey() + sub, true)) axis->LoadDefaultSettings(axisKey);
  }
}

void TCharter::LoadDefaultSettingsFrom(TExtRegistry& r) {
  TChartPropertiesRecord& d = Defaults;
  d.AlwaysUnlockCharts = r.ReadBoolDef("AlwaysUnlockCharts", d.AlwaysUnlockCharts);
  d.Color = r.ReadColorDef("Color", d.Color);
  d.GradientFill = r.ReadBoolDef("GradientFill", d.GradientFill);
  d.GradientStartColor = r.ReadColorDef("GradientStartColor", d.GradientStartColor);
  d.GradientEndColor = r.ReadColorDef("GradientEndColor", d.GradientEndColor);
  const int direction = r.ReadIntegerDef("GradientDirection", d.GradientDirection);
  if (direction >= gdTopToBottom && direction <= gdRightToLeft)
    d.GradientDirection = static_cast<TGradientDirection>(direction);
  d.BarSpacing = r.ReadIntegerDef("BarSpacing", d.BarSpacing);
  d.RightMargin = r.ReadIntegerDef("RightMargin", static_cast<std::int32_t>(d.RightMargin));
  d.DisplayGaps = r.ReadBoolDef("DisplayGaps", d.DisplayGaps);
  d.DisplayWeekends = r.ReadBoolDef("DisplayWeekends", d.DisplayWeekends);
  d.DisplayHolidays = r.ReadBoolDef("DisplayHolidays", d.DisplayHolidays);
  d.DisplaySeriesLabels = r.ReadBoolDef("DisplaySeriesLabels", d.DisplaySeriesLabels);
  d.DisplayTimePriceOfCursor = r.ReadBoolDef("DisplayTimePriceOfCursor", d.DisplayTimePriceOfCursor);
  DisplayTimePriceOfCursor = d.DisplayTimePriceOfCursor;
  d.PromptToSaveOnModify = r.ReadBoolDef("PromptToSaveOnModify", d.PromptToSaveOnModify);
  PromptToSaveOnModify = d.PromptToSaveOnModify;
  TDataCompression c = d.Compression;
  if (TryDataCompressionFromName(r.ReadStringDef("Compression", "dcDaily"), c)) d.Compression = c;
  d.Font.Name = r.ReadStringDef("FontName", d.Font.Name);
  d.Font.Size = r.ReadIntegerDef("FontSize", d.Font.Size);
  d.Font.Color = r.ReadColorDef("FontColor", d.Font.Color);
  const TFontStyles bits = r.ReadFontStyleDef(
      "FontStyle", static_cast<TFontStyles>((d.Font.Style & kChartFontBold ? FontStyleBit(fsBold) : 0) |
                                            (d.Font.Style & kChartFontItalic ? FontStyleBit(fsItalic) : 0)));
  d.Font.Style = static_cast<TChartFontStyles>((bits & FontStyleBit(fsBold) ? kChartFontBold : 0) |
                                               (bits & FontStyleBit(fsItalic) ? kChartFontItalic : 0));

  Locked = !d.AlwaysUnlockCharts;
  SetColor(d.Color);
  SetGradientFill(d.GradientFill);
  SetGradientStartColor(d.GradientStartColor);
  SetGradientEndColor(d.GradientEndColor);
  SetGradientDirection(d.GradientDirection);
  SetBarSpacing(d.BarSpacing);
  SetRightMarginBars(static_cast<int>(d.RightMargin));
  SetDisplayGapsInData(d.DisplayGaps);
  SetDisplayWeekends(d.DisplayWeekends);
  SetDisplayHolidays(d.DisplayHolidays);
  SetDisplaySeriesLabels(d.DisplaySeriesLabels);
  SetCompression(d.Compression, 1);
  SetFont(d.Font);
}

}  // namespace mivo
