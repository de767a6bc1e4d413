// The per-kind defaults of indicators in the registry: the kind's key below
// "Indicators\" holds the parameters and scale settings, one subkey per plot
// and one per signal their appearance.
#include "core/ExtRegistry.h"
#include "indicators/MIVOIndicator.h"
#include "platform/ColorText.h"
#include "platform/StringResources.h"

namespace mivo {

void TIndicatorParameter::LoadFromRegistry(TExtRegistry& Registry) { Value = Registry.ReadFloatDef(Name, Default); }

void TIndicatorParameterString::LoadFromRegistry(TExtRegistry& Registry) {
  Text = Registry.ReadStringDef(Name, DefaultText);
}

std::string TIndicator::DefaultsKey() const {
  return platform::LoadStr(300, "Software\\MIVO\\Mivo Desk\\") + "Indicators\\" + TypeName;
}

void TIndicator::LoadDefaultSettings() {
  TExtRegistry registry(ChartRegistryHive());
  LoadDefaultSettingsFrom(registry);
}

void TIndicator::LoadDefaultSettingsFrom(TExtRegistry& r) {
  const std::string key = "\\" + DefaultsKey();
  // A missing key reads as empty: every value falls back to its default.
  auto open = [&](const std::string& path) {
    if (r.KeyExists(path)) return r.OpenKeyReadOnly(path);
    r.CloseKey();
    return false;
  };
  open(key);
  for (int i = 0; i < Parameters.Count(); ++i) Parameters.GetItem(i)->LoadFromRegistry(r);
  SetInverted(r.ReadBoolDef("Inverted", Inverted));
  SetLogarithmic(r.ReadBoolDef("Logarithmic", Logarithmic));
  PriceScale()->Color = r.ReadColorDef("ScaleColor", PriceScale()->DefaultColor);
  LabelColor = r.ReadColorDef("LabelColor", Color);
  const bool mostRecent = r.ReadBoolDef("DrawMostRecentSignalonly", false);
  for (int i = 0; i < Plots.Count(); ++i) {
    TPlot& p = *Plots.GetItem(i);
    try {
      open(key + "\\" + p.Name);
      p.Visible = r.ReadBoolDef("Visible", p.DefaultVisible);
      p.SetStyle(static_cast<std::uint8_t>(r.ReadIntegerDef("Style", p.DefaultStyle)));
      p.Color = r.ReadColorDef("Color", p.DefaultColor);
      p.HighlightColor = r.ReadColorDef("HighlightColor", p.DefaultHighlightColor);
      p.Weighting = r.ReadIntegerDef("Weighting", p.DefaultWeighting);
      p.UpperColor = r.ReadColorDef("UpperColor", p.DefaultColor);
      p.LowerColor = r.ReadColorDef("LowerColor", p.DefaultColor);
    } catch (...) {
      // One unreadable plot key leaves the next ones to be read.
    }
  }
  for (int i = 0; i < Signals.Signals.Count(); ++i) {
    TSignal& s = *Signals.Signals.GetItem(i);
    try {
      open(key + "\\" + s.Name);
      s.Visible = r.ReadBoolDef("Visible", s.DefaultVisible);
      s.Color = r.ReadColorDef("Color", s.DefaultColor);
      s.Transparency = r.ReadIntegerDef("Transparency", 90);
    } catch (...) {
    }
  }
  Signals.DrawMostRecentOnly = mostRecent;
  r.CloseKey();
}

void TIndicator::SaveDefaultSettings() {
  TExtRegistry registry(ChartRegistryHive());
  platform::TRegistryUpdate bracket(registry.Hive());
  SaveDefaultSettingsTo(registry);
}

void TIndicator::SaveDefaultSettingsTo(TExtRegistry& r) {
  const std::string key = "\\" + DefaultsKey();
  if (!r.OpenKey(key, true)) return;
  for (int i = 0; i < Parameters.Count(); ++i) {
    const TIndicatorParameter* p = Parameters.GetItem(i);
    try {
      // Text parameters keep their text: a number would never read back.
      if (p->IsText()) r.WriteString(p->Name, p->GetValueText());
      else r.WriteFloat(p->Name, p->Value);
    } catch (...) {
    }
  }
  r.WriteString("ScaleColor", platform::ColorToString(PriceScale()->Color));
  r.WriteString("LabelColor", platform::ColorToString(LabelColor));
  for (int i = 0; i < Plots.Count(); ++i) {
    const TPlot& p = *Plots.GetItem(i);
    try {
      if (!r.OpenKey(key + "\\" + p.Name, true)) continue;
      r.WriteBool("Visible", p.Visible);
      r.WriteInteger("Style", p.Style);
      r.WriteString("Color", platform::ColorToString(p.Color));
      r.WriteString("HighlightColor", platform::ColorToString(p.HighlightColor));
      r.WriteInteger("Weighting", p.Weighting);
      r.WriteString("UpperColor", platform::ColorToString(p.UpperColor));
      r.WriteString("LowerColor", platform::ColorToString(p.LowerColor));
    } catch (...) {
    }
  }
  r.CloseKey();
}

void TIndicator::SaveSignalDefaultSettings() {
  TExtRegistry registry(ChartRegistryHive());
  platform::TRegistryUpdate bracket(registry.Hive());
  SaveSignalDefaultSettingsTo(registry);
}

void TIndicator::SaveSignalDefaultSettingsTo(TExtRegistry& r) {
  const std::string key = "\\" + DefaultsKey();
  if (!r.OpenKey(key, true)) return;
  r.WriteBool("Inverted", Inverted);
  r.WriteBool("Logarithmic", Logarithmic);
  r.WriteBool("DrawMostRecentSignalonly", Signals.DrawMostRecentOnly);
  for (int i = 0; i < Signals.Signals.Count(); ++i) {
    const TSignal& s = *Signals.Signals.GetItem(i);
    try {
      if (!r.OpenKey(key + "\\" + s.Name, true)) continue;
      r.WriteBool("Visible", s.Visible);
      r.WriteString("Color", platform::ColorToString(s.Color));
      r.WriteInteger("Transparency", s.Transparency);
    } catch (...) {
    }
  }
  r.CloseKey();
}

}  // namespace mivo
