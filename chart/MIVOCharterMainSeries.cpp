#include "chart/MIVOCharterMainSeries.h"

#include <cmath>
#include <typeinfo>

#include "chart/MIVOCharter.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"

namespace mivo {

// --- TSeriesParameter ----------------------------------------------------------------------

bool TSeriesParameter::AsBoolean() const {
  if (auto* b = std::get_if<bool>(&Value)) return *b;
  if (auto* i = std::get_if<std::int32_t>(&Value)) return *i != 0;
  return false;
}

std::string TSeriesParameter::AsText() const {
  if (auto* s = std::get_if<std::string>(&Value)) return *s;
  if (auto* b = std::get_if<bool>(&Value)) return *b ? "True" : "False";
  if (auto* i = std::get_if<std::int32_t>(&Value)) return std::to_string(*i);
  return FloatToStr(std::get<double>(Value));
}

void TSeriesParameter::SaveToFiler(TObjectFilerObject& o) const {
  o.WriteString("ParameterName", Name);
  o.WriteInteger("ParameterType", Kind);
  switch (Kind) {
    case 0: o.WriteBoolean("Value", AsBoolean()); break;
    case 1:
    case 2: o.WriteString("Value", AsText()); break;
    case 3: o.WriteInteger("Value", std::holds_alternative<std::int32_t>(Value) ? std::get<std::int32_t>(Value) : 0); break;
    default: o.WriteFloat("Value", std::holds_alternative<double>(Value) ? std::get<double>(Value) : 0); break;
  }
}

void TSeriesParameter::LoadFromFiler(const TObjectFilerObject& o) {
  const int kind = o.ReadInteger("ParameterType", Kind);
  if (kind >= 0 && kind <= 4) Kind = static_cast<std::uint8_t>(kind);
  TSeriesParameter def = *this;
  def.Value = DefaultValue;
  switch (Kind) {
    case 0: Value = o.ReadBoolean("Value", def.AsBoolean()); break;
    case 1:
    case 2: Value = o.ReadString("Value", def.AsText()); break;
    case 3:
      Value = o.ReadInteger("Value", std::holds_alternative<std::int32_t>(DefaultValue) ? std::get<std::int32_t>(DefaultValue) : 0);
      break;
    default:
      Value = o.ReadFloat("Value", std::holds_alternative<double>(DefaultValue) ? std::get<double>(DefaultValue) : 0);
      break;
  }
}

// --- TSeriesParameterList ------------------------------------------------------------------

TSeriesParameterList::TSeriesParameterList(const TSeriesParameterList& o) { *this = o; }

TSeriesParameterList& TSeriesParameterList::operator=(const TSeriesParameterList& o) {
  if (this == &o) return *this;
  Items_.clear();
  for (const auto& p : o.Items_) Items_.push_back(p->Clone());
  return *this;
}

TSeriesParameter* TSeriesParameterList::Add(std::unique_ptr<TSeriesParameter> p) {
  Items_.push_back(std::move(p));
  return Items_.back().get();
}

TSeriesParameter* TSeriesParameterList::GetItem(int i) const {
  return (i >= 0 && i < Count()) ? Items_[static_cast<std::size_t>(i)].get() : nullptr;
}

TSeriesParameter* TSeriesParameterList::Find(const std::string& Name) const {
  for (const auto& p : Items_)
    if (p->Name == Name) return p.get();
  return nullptr;
}

void TSeriesParameterList::ResetToDefaults() {
  for (auto& p : Items_) p->Value = p->DefaultValue;
}

void TSeriesParameterList::SaveToFiler(TObjectFilerObject& o) const {
  for (const auto& p : Items_) {
    auto child = std::make_unique<TObjectFilerObject>("SeriesParameter");
    p->SaveToFiler(*child);
    o.Objects().Add(std::move(child));
  }
}

void TSeriesParameterList::LoadFromFiler(const TObjectFilerObject& o) {
  for (int i = 0; i < o.Objects().Count(); ++i) {
    const TObjectFilerObject& child = *o.Objects().GetItem(i);
    if (child.Name() != "SeriesParameter") continue;
    if (TSeriesParameter* p = Find(child.ReadString("ParameterName", ""))) p->LoadFromFiler(child);
  }
}

// --- TMainSeries ---------------------------------------------------------------------------

TMainSeries::TMainSeries() = default;

double TMainSeries::DrawScale() const {
  TCharter* chart = Chart();
  return chart ? chart->OutputScale() : 1;
}

int TMainSeries::DrawBarSpacing() const {
  TCharter* chart = Chart();
  return chart ? chart->BarSpacing() : 0;
}

void TMainSeries::SelectPen(IChartCanvas& Canvas, TColor Colour) const {
  const double w = DrawScale() * Weighting;
  if (w > 1)
    Canvas.SetGeometricPen(Colour, RoundHalfEven(w), cpsSolid);
  else
    Canvas.SetPen(Colour, 1, cpsSolid);
}

TColor TMainSeries::BarColour(TDateTime Date, double Open, double High, double Low, double Close) const {
  if (Date == CurrentDate) return HighlightColor;
  TColor colour = Close < Open ? DownColor : UpColor;
  if (UpDownBarStyle == 1 || UpDownBarStyle == 2) {
    TSeriesData* data = GetSeriesData();
    bool previous = false;
    double pc = 0, ph = 0, pl = 0;
    if (data && data->Locate(Date)) {
      data->Prior();
      if (!data->Bof()) {
        previous = true;
        auto value = [&](const char* name) {
          const int col = data->IndexOfField(name);
          return data->GetValue(col < 0 ? 0 : col);
        };
        pc = value("Close");
        ph = value("High");
        pl = value("Low");
      }
      data->Locate(Date);
    }
    if (UpDownBarStyle == 1) {
      if (previous) colour = Close < pc ? DownColor : UpColor;
    } else if (!previous) {
      colour = Color;
    } else if (High > ph && Low >= pl) {
      colour = UpColor;
    } else if (High <= ph && Low < pl) {
      colour = DownColor;
    } else {
      colour = Color;
    }
  }
  for (TSeries* h : HiLites_.Items())
    if (auto* hilite = dynamic_cast<IChartHiLite*>(h)) hilite->GetBarColour(colour, Date);
  return colour;
}

void TMainSeries::DrawRange(IChartCanvas& Canvas, int FirstIndex, int LastIndex) {
  TCharter* chart = Chart();
  if (!chart) return;
  // The bars in batches by colour: thousands of bars, a handful of colours.
  Canvas.BeginBatch();
  chart->ForEachPaintSlot(FirstIndex, LastIndex, [&](int px, int x, TDateTime pd, TDateTime d) {
    DrawRangeAt(Canvas, px, x, pd, d);
  });
  Canvas.EndBatch();
}

void TMainSeries::AssignFrom(const TSeries& Source) {
  if (auto* m = dynamic_cast<const TMainSeries*>(&Source)) {
    if (typeid(*m) == typeid(*this))
      for (int i = 0; i < Parameters_.Count(); ++i)
        if (TSeriesParameter* from = m->Parameters_.GetItem(i)) Parameters_.GetItem(i)->Value = from->Value;
    if (m->GetTypeName() == GetTypeName()) {
      Weighting = m->Weighting;
      UpColor = m->UpColor;
      DownColor = m->DownColor;
      UpDownBarStyle = m->UpDownBarStyle;
      HighlightColor = m->HighlightColor;
    }
  }
  TSeries::AssignFrom(Source);
}

void TMainSeries::SaveToFiler(TObjectFilerObject& o, bool AsTemplate) const {
  TSeries::SaveToFiler(o, AsTemplate);
  o.WriteInteger("UpColor", UpColor);
  o.WriteInteger("DownColor", DownColor);
  o.WriteInteger("UpDownBarStyle", UpDownBarStyle);
  o.WriteInteger("Weighting", Weighting);
  o.WriteInteger("HighlightColor", HighlightColor);
  o.WriteString("SeriesName", GetTypeName());
  auto list = std::make_unique<TObjectFilerObject>("ParameterList");
  Parameters_.SaveToFiler(*list);
  o.Objects().Add(std::move(list));
}

void TMainSeries::LoadFromFiler(TCharter* Chart, const TObjectFilerObject& o) {
  UpColor = o.ReadInteger("UpColor", DefaultUpColor);
  DownColor = o.ReadInteger("DownColor", DefaultDownColor);
  const int style = o.ReadInteger("UpDownBarStyle", DefaultUpDownBarStyle);
  UpDownBarStyle = static_cast<std::uint8_t>(style >= 0 && style <= 2 ? style : 0);
  Weighting = o.ReadInteger("Weighting", DefaultWeighting);
  HighlightColor = o.ReadInteger("HighlightColor", DefaultHighlightColor);
  if (const TObjectFilerObject* list = o.Objects().FindByName("ParameterList")) Parameters_.LoadFromFiler(*list);
  TSeries::LoadFromFiler(Chart, o);
}

void TMainSeries::BuildPopupMenu(TChartMenu& Menu) {
  TSeries::BuildPopupMenu(Menu);
  const TSeriesAgentList& kinds = ChartSeriesTypes();
  if (kinds.Count() == 1) return;
  TChartMenuItem types;
  types.Caption = "Chart T&ype";
  types.Hint = "Change the Type of the Current Chart";
  for (int i = 0; i < kinds.Count(); ++i) {
    TChartMenuItem item;
    const std::string caption = kinds.Caption(i);
    std::string shown;
    for (char c : caption) {
      shown += c;
      if (c == '&') shown += '&';
    }
    item.Caption = shown;
    item.Hint = "Change the Current Chart to a " + caption + " Chart";
    item.Tag = i;
    if (caption == GetTypeName()) {
      item.Default = true;
      item.Enabled = false;
    }
    item.OnClick = [this, i] { ChangeChartType(i); };
    types.SubItems.push_back(std::move(item));
  }
  Menu.Items.insert(Menu.Items.begin() + std::min<std::ptrdiff_t>(1, static_cast<std::ptrdiff_t>(Menu.Items.size())),
                    std::move(types));
}

void TMainSeries::UpdatePopupMenu(TPoint ScreenPoint) {
  PopupMenu().Items.clear();
  BuildPopupMenu(PopupMenu());
  TSeries::UpdatePopupMenu(ScreenPoint);
}

void TMainSeries::ChangeChartType(int KindIndex) {
  TCharter* chart = Chart();
  if (!chart || KindIndex < 0 || KindIndex >= ChartSeriesTypes().Count()) return;
  chart->ChangeSeriesType(this, ChartSeriesTypes().Caption(KindIndex), true);
}

// --- TMainSeriesAgent ------------------------------------------------------------------------

namespace {
std::function<bool(TSeriesParameterList&, TSeriesData*)> g_parametersDialog;
}

void SetSeriesParametersDialog(std::function<bool(TSeriesParameterList&, TSeriesData*)> Dialog) {
  g_parametersDialog = std::move(Dialog);
}

bool TMainSeriesAgent::ConfirmParameters(TSeries* OldSeries, bool AskParameters) {
  if (!AskParameters || !g_parametersDialog || Parameters_.Count() == 0) return true;
  TSeriesParameterList copy = Parameters_;
  if (!g_parametersDialog(copy, OldSeries ? OldSeries->GetSeriesData() : nullptr)) return false;
  for (int i = 0; i < Parameters_.Count() && i < copy.Count(); ++i)
    Parameters_.GetItem(i)->Value = copy.GetItem(i)->Value;
  return true;
}

TMainSeriesAgent::TMainSeriesAgent(TFactory Factory, std::string ClassName, std::string Caption)
    : TSeriesAgent(std::move(Factory)), Caption_(std::move(Caption)), MenuBitmap_(UpperCase(ClassName) + "_MENU_BITMAP") {}

std::unique_ptr<TSeries> TMainSeriesAgent::CreateSeries() {
  std::unique_ptr<TSeries> series = TSeriesAgent::CreateSeries();
  if (auto* main = dynamic_cast<TMainSeries*>(series.get()))
    for (int i = 0; i < Parameters_.Count(); ++i) {
      TSeriesParameter* mine = Parameters_.GetItem(i);
      if (TSeriesParameter* theirs = main->Parameters().GetItem(i)) theirs->Value = mine->Value;
      mine->Value = mine->DefaultValue;
    }
  return series;
}

}  // namespace mivo
