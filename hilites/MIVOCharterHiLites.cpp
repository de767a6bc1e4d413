#include "hilites/MIVOCharterHiLites.h"

#include <algorithm>

#include "chart/ChartRegistries.h"
#include "chart/ChartWindow.h"
#include "base/Dialogs.h"
#include "core/ExtRegistry.h"
#include "core/ObjectFilers.h"
#include "base/Formatting.h"
#include "platform/StringResources.h"

namespace mivo {

namespace {
std::function<bool(THiLite&, const std::string&)> g_dialog;
}  // namespace

void SetHiLitePropertiesDialog(std::function<bool(THiLite&, const std::string&)> Dialog) {
  g_dialog = std::move(Dialog);
}

THiLite::THiLite() {
  ChangeBarColor = true;
  DisplayBullet = true;
}

THiLite::~THiLite() = default;

void THiLite::InitialiseHiLite() {
  ColorParameters_.clear();
  ValueParameters_.clear();
}

std::unique_ptr<THiLite> THiLite::Clone() const {
  std::unique_ptr<THiLite> copy = CreateInstance();
  if (copy) copy->AssignFrom(*this);
  return copy;
}

void THiLite::AssignFrom(const TSeries& Source) {
  if (auto* hilite = dynamic_cast<const THiLite*>(&Source))
    AssignFrom(*hilite);
  else
    TSeries::AssignFrom(Source);
}

void THiLite::AssignFrom(const THiLite& s) {
  TSeries::AssignFrom(s);
  ColorParameters_ = s.ColorParameters_;
  ValueParameters_ = s.ValueParameters_;
  ChangeBarColor = s.ChangeBarColor;
  DisplayBullet = s.DisplayBullet;
  BulletPosition = s.BulletPosition;
  BulletStyle = s.BulletStyle;
}

void THiLite::ApplyColours() {
  // A matched bar takes the first colour parameter; kinds with several
  // colours override this.
  if (ColorParameters_.empty()) return;
  const TColor colour = static_cast<TColor>(ColorParameters_.front().Value);
  for (auto& v : Calculated_)
    if (v.Matched) v.Color = colour;
}

std::string THiLite::RegistryKey() const {
  return platform::LoadStr(300, "Software\\MIVO\\Mivo Desk\\") + "Charts\\HiLites\\" + GetTypeName();
}

void THiLite::LoadDefaultSettings() {
  TExtRegistry registry(ChartRegistryHive());
  if (registry.OpenKeyReadOnly("\\" + RegistryKey())) LoadDefaultSettingsFrom(registry);
}

void THiLite::LoadDefaultSettingsFrom(TExtRegistry& r) {
  for (auto* list : {&ColorParameters_, &ValueParameters_})
    for (auto& p : *list) p.Value = r.ReadFloatDef(p.Name, p.DefaultValue);
  ChangeBarColor = r.ReadBoolDef("ChangeBarColor", true);
  DisplayBullet = r.ReadBoolDef("DisplayBullet", true);
  BulletPosition = r.ReadIntegerDef("BulletPosition", 0);
  BulletStyle = r.ReadIntegerDef("BulletStyle", 0);
}

bool THiLite::ExecutePropertiesDialog() {
  if (!g_dialog) return false;
  std::unique_ptr<THiLite> copy = Clone();
  if (!copy || !g_dialog(*copy, RegistryKey())) return false;
  const bool parametersChanged = copy->ValueParameters_ != ValueParameters_ ||
                                 copy->ChangeBarColor != ChangeBarColor || copy->DisplayBullet != DisplayBullet ||
                                 copy->BulletPosition != BulletPosition || copy->BulletStyle != BulletStyle;
  const bool coloursChanged = copy->ColorParameters_ != ColorParameters_;
  AssignFrom(*copy);
  if (parametersChanged)
    Recalculate();
  else if (coloursChanged)
    ApplyColours();
  return true;
}

std::string THiLite::GetDataWindowText(int Day) const {
  if (Day < FirstDay_ || Day > LastDay_) return "";
  const std::size_t at = static_cast<std::size_t>(Day - FirstDay_);
  return at < DataWindowTexts_.size() ? DataWindowTexts_[at] : "";
}

void THiLite::SetDataWindowText(int Day, const std::string& Text) {
  if (Day < FirstDay_ || Day > LastDay_) return;
  if (DataWindowTexts_.empty()) DataWindowTexts_.resize(static_cast<std::size_t>(LastDay_ - FirstDay_ + 1));
  DataWindowTexts_[static_cast<std::size_t>(Day - FirstDay_)] = Text;
}

std::vector<std::pair<std::string, double>> THiLite::DataWindowValues(TDateTime Day) const {
  std::vector<std::pair<std::string, double>> out;
  const std::string text = GetDataWindowText(DayNumber(Day));
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(at, end - at);
    at = end + 1;
    const std::size_t eq = pair.find('=');
    if (eq == std::string::npos || eq + 1 == pair.size()) continue;
    double value = 0;
    // A value that does not read as a number is left out rather than shown as 0.
    if (!TryStrToFloat(pair.substr(eq + 1), value)) continue;
    out.emplace_back(pair.substr(0, eq), value);
  }
  return out;
}

void THiLite::ShowHiLiteEventInfo(const std::string& Title, const std::string& Text, double Price,
                                  TDateTime Date) {
  // On a chart the chart's routine reports it; off a chart the own handler.
  if (HiLiteChart_)
    HiLiteChart_->ShowHiLiteEventInfo(this, Title, Text, Price, Date);
  else if (OnHiLiteEvent)
    OnHiLiteEvent(this, Title, Text, Date);
}

void THiLite::GetBarColour(TColor& Colour, TDateTime Date) const {
  if (!ChangeBarColor) return;
  const THiLiteCalculatedValue v = GetCalculatedValue(DayNumber(Date));
  if (v.Matched) Colour = v.Color;
}

THiLiteParameter& THiLite::AddColorParameter(const std::string& Name, TColor Default) {
  ColorParameters_.push_back({Name, 1, static_cast<double>(Default), static_cast<double>(Default)});
  return ColorParameters_.back();
}

THiLiteParameter& THiLite::AddValueParameter(const std::string& Name, double Default) {
  ValueParameters_.push_back({Name, 0, Default, Default});
  return ValueParameters_.back();
}

THiLiteParameter* THiLite::FindParameter(const std::string& Name) {
  for (auto* list : {&ColorParameters_, &ValueParameters_})
    for (auto& p : *list)
      if (SameText(p.Name, Name)) return &p;
  return nullptr;
}

void THiLite::SetCalculatedRange(int FirstDay, int LastDay) {
  FirstDay_ = FirstDay;
  LastDay_ = LastDay;
  Calculated_.assign(LastDay >= FirstDay ? static_cast<std::size_t>(LastDay - FirstDay + 1) : 0, {});
  DataWindowTexts_.clear();
}

THiLiteCalculatedValue THiLite::GetCalculatedValue(int Day) const {
  if (Day < FirstDay_ || Day > LastDay_) return {};
  return Calculated_[static_cast<std::size_t>(Day - FirstDay_)];
}

void THiLite::SetCalculatedValue(int Day, TColor Colour, bool Matched) {
  if (Day < FirstDay_ || Day > LastDay_) return;
  Calculated_[static_cast<std::size_t>(Day - FirstDay_)] = {Colour, Matched};
}

int THiLite::BarIndexAtDate(TDateTime Date) const {
  TCharter* chart = Chart();
  if (!chart || !GetChartWindow()) return -1;
  int x = chart->DateToX(Date);
  if (x == 0) {
    // A day without a bar (a weekend, a holiday) inside the chart's dates
    // stands at the next bar.
    const int i = chart->IndexOnOrAfterDate(Date);
    if (i > 0 && chart->DateArray()[static_cast<std::size_t>(i)] > Date)
      x = chart->DateToX(chart->DateArray()[static_cast<std::size_t>(i)]);
  }
  return x > 0 ? x : -1;
}

void THiLite::ExplainRefusedCompression() const {
  const std::string text = RefusedCompressionText();
  if (!text.empty()) MessageDlg(text, mtInformation, {mbOK});
}

namespace {
// "Name=Value" texts joined by commas.
std::string ParameterText(const std::vector<THiLiteParameter>& List) {
  std::string out;
  for (const auto& p : List) {
    if (!out.empty()) out += ",";
    out += p.Name + "=" + FormatFloat("0.########", p.Value);
  }
  return out;
}
void ReadParameterText(std::vector<THiLiteParameter>& List, const std::string& Text) {
  std::size_t from = 0;
  while (from < Text.size()) {
    std::size_t comma = Text.find(',', from);
    if (comma == std::string::npos) comma = Text.size();
    const std::string item = Text.substr(from, comma - from);
    from = comma + 1;
    const std::size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    for (auto& p : List)
      if (SameText(p.Name, item.substr(0, eq))) {
        try {
          p.Value = std::stod(item.substr(eq + 1));
        } catch (const std::exception&) {
          // A value that does not read keeps the current one.
        }
      }
  }
}
}  // namespace

void THiLite::SaveToFiler(TObjectFilerObject& o, bool AsTemplate) const {
  TSeries::SaveToFiler(o, AsTemplate);
  o.WriteBoolean("ChangeBarColor", ChangeBarColor);
  o.WriteBoolean("DisplayBullet", DisplayBullet);
  o.WriteInteger("BulletStyle", BulletStyle);
  o.WriteInteger("BulletPosition", BulletPosition);
  o.WriteString("ColorParameterList", ParameterText(ColorParameters_));
  o.WriteString("ParameterList", ParameterText(ValueParameters_));
}

void THiLite::LoadFromFiler(TCharter* Chart, const TObjectFilerObject& o) {
  TSeries::LoadFromFiler(Chart, o);
  ChangeBarColor = o.ReadBoolean("ChangeBarColor", ChangeBarColor);
  DisplayBullet = o.ReadBoolean("DisplayBullet", DisplayBullet);
  BulletStyle = o.ReadInteger("BulletStyle", BulletStyle);
  BulletPosition = o.ReadInteger("BulletPosition", BulletPosition);
  ReadParameterText(ColorParameters_, o.ReadString("ColorParameterList", ""));
  ReadParameterText(ValueParameters_, o.ReadString("ParameterList", ""));
}

// --- details -------------------------------------------------------------------------------

THiLiteDetail::THiLiteDetail(std::string Name_, bool Selected_, std::unique_ptr<THiLite> HiLite_)
    : Name(std::move(Name_)), Selected(Selected_), HiLite(std::move(HiLite_)) {}

THiLiteDetail::~THiLiteDetail() {
  if (HiLite)
    if (TChartWindow* pane = HiLite->GetChartWindow()) pane->DetachSeries(HiLite.get());
}

int THiLiteDetailList::Add(std::unique_ptr<THiLiteDetail> Detail) {
  Items_.push_back(std::move(Detail));
  return Count() - 1;
}

int THiLiteDetailList::IndexOfName(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items_[static_cast<std::size_t>(i)]->Name, Name)) return i;
  return -1;
}

THiLiteDetail* THiLiteDetailList::GetItem(int Index) const {
  return (Index >= 0 && Index < Count()) ? Items_[static_cast<std::size_t>(Index)].get() : nullptr;
}

THiLite* THiLiteDetailList::GetHiLite(const std::string& Name) const {
  THiLiteDetail* d = GetItem(IndexOfName(Name));
  return d ? d->HiLite.get() : nullptr;
}

bool THiLiteDetailList::IsSelected(const std::string& Name) const {
  THiLiteDetail* d = GetItem(IndexOfName(Name));
  return d && d->Selected;
}

void THiLiteDetailList::SetSeriesData(TSeriesData* Data) {
  for (auto& d : Items_) {
    if (!d->HiLite || !d->HiLite->Active()) continue;
    if (Data && !d->HiLite->AllowsCompression(Data->Compression())) {
      if (TChartWindow* pane = d->HiLite->GetChartWindow()) {
        pane->DetachSeries(d->HiLite.get());
        d->HiLite->ExplainRefusedCompression();
      }
      d->HiLite->SetActive(false);
      d->Selected = false;
      continue;
    }
    d->HiLite->SetSeriesData(Data);
  }
}

void THiLiteDetailList::SetCompression(TDataCompression Compression, int Periods) {
  for (auto& d : Items_) {
    if (!d->HiLite) continue;
    // A chart recompressed to a kind the highlighter refuses loses it, as new data would.
    TChartWindow* pane = d->HiLite->GetChartWindow();
    if (pane && !d->HiLite->AllowsCompression(Compression)) {
      pane->DetachSeries(d->HiLite.get());
      d->HiLite->SetActive(false);
      d->Selected = false;
      d->HiLite->ExplainRefusedCompression();
      continue;
    }
    d->HiLite->SetCompression(Compression, Periods);
  }
}

void THiLiteDetailList::ClearEvents() {
  for (auto& d : Items_)
    if (d->HiLite) d->HiLite->ClearEvents();
}

void THiLiteDetailList::Recalculate() {
  for (auto& d : Items_)
    if (d->HiLite) d->HiLite->Recalculate();
}

}  // namespace mivo
