// The chart's registry defaults, kept apart from the document code.
#include "chart/MIVOCharter.h"
#include "chart/MIVOCharterCandleSeries.h"
#include "chart/MIVOCharterMainSeries.h"
#include "chart/TextItem.h"
#include "platform/StringResources.h"

#include "core/ExtRegistry.h"
#include "base/Formatting.h"

namespace mivo {

namespace {
// Registry font styles keep bold and italic only, as the settings texts do.
TChartFontStyles ReadStyle(TExtRegistry& r, const std::string& name, TChartFontStyles def) {
  const TFontStyles bits = r.ReadFontStyleDef(
      name, static_cast<std::uint8_t>((def & kChartFontBold ? FontStyleBit(fsBold) : 0) |
                                     (def & kChartFontItalic ? FontStyleBit(fsItalic) : 0)));
  return static_cast<TChartFontStyles>((bits.Contains(fsBold) ? kChartFontBold : 0) |
                                       (bits.Contains(fsItalic) ? kChartFontItalic : 0));
}

TGridStyle GridStyleOf(int v, TGridStyle def) {
  return (v >= gsDots && v <= gsSolid) ? static_cast<TGridStyle>(v) : def;
}
}  // namespace

void TPriceAxis::LoadDefaultSettings(TExtRegistry& r) {
  const TChartPriceAxisPropertiesRecord& d = Defaults;
  SetVisible(r.ReadBoolDef("Visible", d.Visible));
  Width = r.ReadIntegerDef("Width", d.Width);
  GridVisible = r.ReadBoolDef("GridVisible", d.GridVisible);
  GridColor = r.ReadColorDef("GridColor", d.GridColor);
  GridStyle = GridStyleOf(r.ReadIntegerDef("GridStyle", d.GridStyle), d.GridStyle);
  TChartFontPropertiesRecord f = d.Font;
  f.Name = r.ReadStringDef("FontName", d.Font.Name);
  f.Style = ReadStyle(r, "FontStyle", d.Font.Style);
  f.Size = r.ReadIntegerDef("FontSize", d.Font.Size);
  SetFont(f);
  ParentFont = r.ReadBoolDef("UseChartFont", d.UseChartFont);
}

void TDateAxis::LoadDefaultSettings(TExtRegistry& r) {
  const TChartDateAxisPropertiesRecord& d = Defaults;
  SetVisible(r.ReadBoolDef("Visible", d.Visible));
  Height = r.ReadIntegerDef("Height", d.Height);
  GridVisible = r.ReadBoolDef("GridVisible", d.GridVisible);
  GridColor = r.ReadColorDef("GridColor", d.GridColor);
  GridStyle = GridStyleOf(r.ReadIntegerDef("GridStyle", d.GridStyle), d.GridStyle);
  TChartFontPropertiesRecord f;
  f.Name = r.ReadStringDef("FontName", d.Font.Name);
  f.Style = ReadStyle(r, "FontStyle", d.Font.Style);
  f.Size = r.ReadIntegerDef("FontSize", d.Font.Size);
  f.Color = r.ReadColorDef("FontColor", d.Font.Color);
  ParentFont = r.ReadBoolDef("UseChartFont", d.UseChartFont);
  TChartFontPropertiesRecord y;
  y.Name = r.ReadStringDef("YearFontName", d.YearFont.Name);
  y.Style = ReadStyle(r, "YearFontStyle", d.YearFont.Style);
  y.Size = r.ReadIntegerDef("YearFontSize", d.YearFont.Size);
  y.Color = r.ReadColorDef("YearFontColor", d.YearFont.Color);
  const bool yearParent = r.ReadBoolDef("UseChartFontYear", d.UseChartFontYear);
  SetFont(f);
  SetYearFont(y);
  SetYearParentFont(yearParent);
}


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
  TExtRegistry crosshairKey(ChartRegistryHive());
  if (crosshairKey.OpenKeyReadOnly("\\" + ChartsKey() + "\\Crosshair")) Crosshair_.LoadSettings(crosshairKey);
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
      "FontStyle", static_cast<std::uint8_t>((d.Font.Style & kChartFontBold ? FontStyleBit(fsBold) : 0) |
                                            (d.Font.Style & kChartFontItalic ? FontStyleBit(fsItalic) : 0)));
  d.Font.Style = static_cast<TChartFontStyles>((bits.Contains(fsBold) ? kChartFontBold : 0) |
                                               (bits.Contains(fsItalic) ? kChartFontItalic : 0));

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

// --- main-series kinds ---------------------------------------------------------------------

std::string ChartTypesKey() { return platform::LoadStr(300, "Software\\MIVO\\Mivo Desk\\") + "Chart Types\\"; }

void TMainSeries::LoadDefaultSettings() {
  TExtRegistry registry(ChartRegistryHive());
  if (registry.OpenKeyReadOnly("\\" + ChartTypesKey() + GetTypeName())) LoadDefaultSettingsFrom(registry);
}

void TMainSeries::LoadDefaultSettingsFrom(TExtRegistry& r) {
  for (int i = 0; i < Parameters_.Count(); ++i) {
    TSeriesParameter& p = *Parameters_.GetItem(i);
    TSeriesParameter def = p;
    def.Value = p.DefaultValue;
    switch (p.Kind) {
      case 0: p.Value = r.ReadBoolDef(p.Name, def.AsBoolean()); break;
      case 1:
      case 2: p.Value = r.ReadStringDef(p.Name, def.AsText()); break;
      case 3:
        p.Value = r.ReadIntegerDef(p.Name, std::holds_alternative<std::int32_t>(p.DefaultValue)
                                               ? std::get<std::int32_t>(p.DefaultValue) : 0);
        break;
      default:
        p.Value = r.ReadFloatDef(p.Name, std::holds_alternative<double>(p.DefaultValue)
                                             ? std::get<double>(p.DefaultValue) : 0);
        break;
    }
  }
  Color = r.ReadColorDef("Color", DefaultColor);
  UpColor = r.ReadColorDef("UpColor", DefaultUpColor);
  DownColor = r.ReadColorDef("DownColor", DefaultDownColor);
  const int style = r.ReadIntegerDef("UpDownBarStyle", DefaultUpDownBarStyle);
  UpDownBarStyle = static_cast<std::uint8_t>(style >= 0 && style <= 2 ? style : DefaultUpDownBarStyle);
  HighlightColor = r.ReadColorDef("HighlightColor", DefaultHighlightColor);
  Weighting = r.ReadIntegerDef("Weighting", DefaultWeighting);
  PriceScale()->Color = r.ReadColorDef("ScaleColor", PriceScale()->DefaultColor);
  PriceScale()->DisplayFormatString = r.ReadStringDef("DisplayFormatString", PriceScale()->DisplayFormatString);
  SetInverted(r.ReadBoolDef("Inverted", Inverted));
  SetLogarithmic(r.ReadBoolDef("Logarithmic", Logarithmic));
  static const char* const names[] = {"dfDecimal", "dfFloat",  "dfInteger",  "df8ths",        "df16ths",
                                      "df32nds",   "df64ths",  "df128ths",   "dfCompressed", "dfAuto"};
  const std::string format = r.ReadStringDef("DisplayFormat", "dfFloat");
  TScaleDisplayFormat chosen = dfDecimal;  // an unknown name
  for (int i = 0; i <= dfAuto; ++i)
    if (SameText(format, names[i])) chosen = static_cast<TScaleDisplayFormat>(i);
  PriceScale()->DisplayFormat = chosen;
}

void TCandleSeries::LoadDefaultSettingsFrom(TExtRegistry& r) {
  TMainSeries::LoadDefaultSettingsFrom(r);
  BullishSolid = r.ReadBoolDef("BullishSolid", false);
}

void TMainSeriesAgent::LoadDefaultSettings() {
  TExtRegistry r(ChartRegistryHive());
  if (!r.OpenKeyReadOnly("\\" + ChartTypesKey() + Caption_)) return;
  for (int i = 0; i < Parameters_.Count(); ++i) {
    TSeriesParameter& p = *Parameters_.GetItem(i);
    switch (p.Kind) {
      case 0: p.DefaultValue = r.ReadBoolDef(p.Name, std::holds_alternative<bool>(p.DefaultValue) && std::get<bool>(p.DefaultValue)); break;
      case 1:
      case 2:
        p.DefaultValue = r.ReadStringDef(p.Name, std::holds_alternative<std::string>(p.DefaultValue)
                                                     ? std::get<std::string>(p.DefaultValue) : std::string());
        break;
      case 3:
        p.DefaultValue = r.ReadIntegerDef(p.Name, std::holds_alternative<std::int32_t>(p.DefaultValue)
                                                      ? std::get<std::int32_t>(p.DefaultValue) : 0);
        break;
      default:
        p.DefaultValue = r.ReadFloatDef(p.Name, std::holds_alternative<double>(p.DefaultValue)
                                                    ? std::get<double>(p.DefaultValue) : 0);
        break;
    }
    p.Value = p.DefaultValue;
  }
}

void TMIVOTextItem::LoadDefaultSettings() {
  TExtRegistry r(ChartRegistryHive());
  if (!r.OpenKeyReadOnly("\\" + ChartsKey() + "\\Drawing Tools\\Text")) return;
  const TChartFontPropertiesRecord& d = DefaultChartFontProperties;
  Font.Name = r.ReadStringDef("FontName", d.Name);
  Font.Style = ReadStyle(r, "FontStyle", d.Style);
  Font.Size = r.ReadIntegerDef("FontSize", d.Size);
  Font.Color = r.ReadColorDef("FontColor", d.Color);
  Color = Font.Color;
  Locked = r.ReadBoolDef("Locked", false);
}

}  // namespace mivo
