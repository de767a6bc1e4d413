#include "chart/ChartWindow.h"

#include <algorithm>
#include <cmath>

#include "chart/ChartRegistries.h"
#include "chart/MIVOCharter.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"

namespace mivo {

TChartWindow::~TChartWindow() {
  for (auto it = Series_.rbegin(); it != Series_.rend(); ++it) {
    TSeries* s = *it;
    s->Selected = false;
    s->SetScaleSeries(nullptr);
    s->SetChartWindow(nullptr);
    if (Chart_) s->Detach(Chart_);
  }
}

TSeries* TChartWindow::GetSeries(int Index) const {
  return (Index >= 0 && Index < SeriesCount()) ? Series_[static_cast<std::size_t>(Index)] : nullptr;
}

int TChartWindow::IndexOfSeries(const TSeries* Series) const {
  auto it = std::find(Series_.begin(), Series_.end(), Series);
  return it == Series_.end() ? -1 : static_cast<int>(it - Series_.begin());
}

void TChartWindow::SetTop(int Value) {
  Top_ = Value;
  const double scale = Chart_ ? Chart_->OutputScale() : 1;
  const int margin = Chart_ ? Chart_->WindowMarginTop() : 0;
  ChartTop_ = Value + RoundHalfEven(margin * scale);
}

void TChartWindow::SetHeight(int Value) {
  Height_ = Value;
  const double scale = Chart_ ? Chart_->OutputScale() : 1;
  const int margins = Chart_ ? Chart_->WindowMarginTop() + Chart_->WindowMarginBottom() : 0;
  ChartHeight_ = Value - RoundHalfEven(margins * scale);
}

int TChartWindow::LabelCapacity() const {
  if (!Chart_) return 0;
  const double h = Chart_->LeftPriceAxis().LabelHeight() * Chart_->OutputScale();
  if (h <= 0) return 0;
  return static_cast<int>(std::trunc(ChartHeight_ / h));
}

TRect TChartWindow::GetDrawRect() const {
  TRect r;
  if (!Chart_) return r;
  r.Left = Chart_->LeftPriceAxis().Visible() ? Chart_->LeftPriceAxis().Width : 0;
  r.Top = ChartTop_;
  r.Right = Chart_->Width() - Chart_->RightMarginPixels();
  if (Chart_->RightPriceAxis().Visible()) r.Right -= Chart_->RightPriceAxis().Width;
  r.Bottom = r.Top + ChartHeight_;
  return r;
}

void TChartWindow::CalculateVisibleScale(TSeries* Series) {
  if (!Chart_) return;
  const TDateArray& dates = Chart_->DateArray();
  const int first = Chart_->FirstVisibleIndex(), right = Chart_->RightIndex();
  if (dates.empty() || first < 0 || first >= static_cast<int>(dates.size())) return;
  if (right < 0 || right >= static_cast<int>(dates.size())) return;
  Series->CalculatePriceScale(dates[static_cast<std::size_t>(first)], dates[static_cast<std::size_t>(right)]);
}

void TChartWindow::AttachSeries(TSeries* Series, int Position) {
  Series->SetChartWindow(this);
  if (Chart_) Series->Attach(Chart_);
  if (Chart_ && Chart_->OnSeriesDefaultsChanged && !Series->OnDefaultsChanged)
    Series->OnDefaultsChanged = Chart_->OnSeriesDefaultsChanged;
  if (Position < 0 || Position > SeriesCount())
    Series_.push_back(Series);
  else
    Series_.insert(Series_.begin() + Position, Series);
}

TSeries* TChartWindow::AddSeries(std::unique_ptr<TSeries> Series) {
  if (!Series || !Chart_) return nullptr;
  return AddSeries(Chart_->AdoptSeries(std::move(Series)));
}

TSeries* TChartWindow::AddSeries(TSeries* s) {
  if (!s || IndexOfSeries(s) >= 0) return s;
  AttachSeries(s, -1);
  CalculateVisibleScale(s);
  if (Chart_) s->SetShowSignals(Chart_->ShowSignals());
  if (auto* hilite = dynamic_cast<IChartHiLite*>(s)) hilite->SetHiLiteChart(Chart_);
  return s;
}

void TChartWindow::DetachSeries(TSeries* s) {
  auto it = std::find(Series_.begin(), Series_.end(), s);
  if (it == Series_.end()) return;
  s->Selected = false;
  s->SetScaleSeries(nullptr);
  if (Chart_) s->Detach(Chart_);
  s->SetChartWindow(nullptr);
  Series_.erase(it);
}

TSeries* TChartWindow::InsertSeries(int Index, std::unique_ptr<TSeries> Series) {
  if (!Series || !Chart_) return nullptr;
  TSeries* s = Chart_->AdoptSeries(std::move(Series));
  TSeries* old = GetSeries(Index);
  if (old) {
    for (int i = 0; i < Chart_->DrawingToolCount(); ++i) {
      TDrawingTool* tool = Chart_->GetDrawingTool(i);
      if (tool->Series() == old) tool->SetSeries(s);
    }
    for (int i = 0; i < Chart_->TextItemCount(); ++i) {
      TMIVOTextItem* item = Chart_->GetTextItem(i);
      if (item->Series == old) item->Series = s;
    }
    const bool selected = old->Selected;
    DetachSeries(old);
    s->Selected = selected;
    Chart_->RetireSeries(old);
  }
  AttachSeries(s, old ? Index : -1);
  CalculateVisibleScale(s);
  s->SetShowSignals(Chart_->ShowSignals());
  if (auto* hilite = dynamic_cast<IChartHiLite*>(s)) hilite->SetHiLiteChart(Chart_);
  return s;
}

void TChartWindow::DeleteSeries(int Index) {
  TSeries* s = GetSeries(Index);
  if (!s) return;
  if (Chart_) Chart_->DeleteToolsOf(s, nullptr);
  if (auto* hilite = dynamic_cast<IChartHiLite*>(s)) hilite->SetActive(false);
  DetachSeries(s);
  if (Chart_) Chart_->RetireSeries(s);
}

void TChartWindow::SaveToFiler(TObjectFilerObject& o, bool AsTemplate) const {
  o.WriteInteger("Bottom", Bottom_);
  o.WriteInteger("Top", Top_);
  o.WriteInteger("ChartHeight", ChartHeight_);
  o.WriteInteger("ChartTop", ChartTop_);
  o.WriteInteger("Left", Left);
  o.WriteInteger("Right", Right);
  o.WriteInteger("Height", Height_);
  auto list = std::make_unique<TObjectFilerObject>("SeriesList");
  for (TSeries* s : Series_) {
    auto child = std::make_unique<TObjectFilerObject>("Series");
    s->SaveToFiler(*child, AsTemplate);
    list->Objects().Add(std::move(child));
  }
  o.Objects().Add(std::move(list));
  auto linked = std::make_unique<TObjectFilerObject>("LinkedSeriesList");
  for (int i = 0; i < SeriesCount(); ++i) {
    TSeries* shared = Series_[static_cast<std::size_t>(i)]->GetScaleSeries();
    if (!shared) continue;
    auto child = std::make_unique<TObjectFilerObject>("LinkedSeries");
    child->WriteInteger("Index1", i);
    const int j = IndexOfSeries(shared);
    if (j >= 0) child->WriteInteger("Index2", j);
    linked->Objects().Add(std::move(child));
  }
  o.Objects().Add(std::move(linked));
  if (AsTemplate || !Chart_) return;
  auto texts = std::make_unique<TObjectFilerObject>("TextList");
  for (int i = 0; i < Chart_->TextItemCount(); ++i) {
    TMIVOTextItem* item = Chart_->GetTextItem(i);
    if (item->Pane != this) continue;
    auto child = std::make_unique<TObjectFilerObject>("Text");
    item->SaveToFiler(*child);
    texts->Objects().Add(std::move(child));
  }
  o.Objects().Add(std::move(texts));
  auto tools = std::make_unique<TObjectFilerObject>("ToolList");
  for (int i = 0; i < Chart_->DrawingToolCount(); ++i) {
    TDrawingTool* tool = Chart_->GetDrawingTool(i);
    if (tool->Pane() != this) continue;
    auto child = std::make_unique<TObjectFilerObject>("DrawingTool");
    tool->SaveToFiler(*child);
    tools->Objects().Add(std::move(child));
  }
  o.Objects().Add(std::move(tools));
}

void TChartWindow::LoadFromFiler(const TObjectFilerObject& o) {
  SetBottom(o.ReadInteger("Bottom", Bottom_));
  SetTop(o.ReadInteger("Top", Top_));
  ChartHeight_ = o.ReadInteger("ChartHeight", ChartHeight_);
  ChartTop_ = o.ReadInteger("ChartTop", ChartTop_);
  Left = o.ReadInteger("Left", Left);
  Right = o.ReadInteger("Right", Right);
  SetHeight(o.ReadInteger("Height", Height_));
  if (!Chart_) return;
  if (const TObjectFilerObject* list = o.Objects().FindByName("SeriesList")) {
    for (int i = 0; i < list->Objects().Count(); ++i) {
      const TObjectFilerObject& child = *list->Objects().GetItem(i);
      const std::string name = child.ReadString("SeriesName", "");
      if (name.empty()) continue;
      TSeries* base = Chart_->BaseSeries();
      TSeries* given = Chart_->OnGetSeries ? Chart_->OnGetSeries(Chart_, name) : nullptr;
      if (given) {
        // Only a series the chart owns can be placed; it leaves any pane it is in.
        if (!Chart_->OwnsSeries(given)) continue;
        if (!base || !given->AllowsCompression(base->Compression)) continue;
        if (TChartWindow* pane = given->GetChartWindow()) pane->DetachSeries(given);
        given->LoadFromFiler(Chart_, child);
        AttachSeries(given, -1);
        CalculateVisibleScale(given);
        given->SetShowSignals(Chart_->ShowSignals());
        if (auto* hilite = dynamic_cast<IChartHiLite*>(given)) hilite->SetHiLiteChart(Chart_);
        continue;
      }
      TSeriesAgent* agent = FindSeriesAgent(
          {&ChartSeriesTypes(), &OverlayIndicators(), &WindowIndicators(), &HiLiteAgents()}, name, true);
      if (!agent) continue;
      std::unique_ptr<TSeries> owned = agent->CreateSeries();
      if (!owned || !base || !owned->AllowsCompression(base->Compression)) continue;
      owned->LoadFromFiler(Chart_, child);
      AddSeries(std::move(owned));
    }
  }
  if (const TObjectFilerObject* linked = o.Objects().FindByName("LinkedSeriesList")) {
    for (int i = 0; i < linked->Objects().Count(); ++i) {
      const TObjectFilerObject& child = *linked->Objects().GetItem(i);
      const int a = child.ReadInteger("Index1", SeriesCount());
      const int b = child.ReadInteger("Index2", SeriesCount());
      if (a < SeriesCount() && b < SeriesCount() && a >= 0 && b >= 0 && a != b)
        GetSeries(a)->SetScaleSeries(GetSeries(b));
    }
  }
  if (const TObjectFilerObject* texts = o.Objects().FindByName("TextList")) {
    for (int i = 0; i < texts->Objects().Count(); ++i) {
      auto item = std::make_unique<TMIVOTextItem>();
      item->LoadFromFiler(*texts->Objects().GetItem(i));
      item->Pane = this;
      item->Series = GetSeries(0);
      Chart_->AddTextItem(std::move(item));
    }
  }
  if (const TObjectFilerObject* tools = o.Objects().FindByName("ToolList")) {
    for (int i = 0; i < tools->Objects().Count(); ++i) {
      const TObjectFilerObject& child = *tools->Objects().GetItem(i);
      const std::string name = child.ReadString("Name", "");
      const int index = DrawingToolRegister().IndexOf(name);
      if (index < 0) continue;
      std::unique_ptr<TDrawingTool> tool = DrawingToolRegister().GetAgent(index)->CreateTool();
      if (!tool) continue;
      tool->SetChartWindow(this);
      tool->SetSeries(GetSeries(0));
      tool->LoadFromFiler(child);
      tool->SetExtraMenuVisible(Chart_->ShowExtraToolCommand);
      if (SameText(name, "Price Target")) Chart_->PlacingPriceTarget = false;
      Chart_->AddDrawingTool(std::move(tool));
    }
  }
}

// --- TChartWindowList -------------------------------------------------------------------

int TChartWindowList::Add(std::unique_ptr<TChartWindow> Pane) {
  Pane->SetChart(Chart_);
  Items_.push_back(std::move(Pane));
  return Count() - 1;
}

TChartWindow* TChartWindowList::GetWindow(int Index) const {
  return (Index >= 0 && Index < Count()) ? Items_[static_cast<std::size_t>(Index)].get() : nullptr;
}

int TChartWindowList::IndexOf(const TChartWindow* Pane) const {
  for (int i = 0; i < Count(); ++i)
    if (Items_[static_cast<std::size_t>(i)].get() == Pane) return i;
  return -1;
}

TSeries* TChartWindowList::FindSeriesByTypeName(const std::string& Text) const {
  for (const auto& pane : Items_)
    for (int i = 0; i < pane->SeriesCount(); ++i)
      if (SameText(pane->GetSeries(i)->GetTypeName(), Text)) return pane->GetSeries(i);
  return nullptr;
}

void TChartWindowList::Delete(int Index) {
  TChartWindow* pane = GetWindow(Index);
  if (!pane) return;
  for (int i = pane->SeriesCount() - 1; i >= 0; --i) pane->DeleteSeries(i);
  if (Chart_) Chart_->DeleteToolsOf(nullptr, pane);
  Items_.erase(Items_.begin() + Index);
  if (Chart_) {
    Chart_->LayoutChartWindows();
    Chart_->SetModified(true);
  }
}

void TChartWindowList::SaveToFiler(TObjectFilerObject& o, bool AsTemplate) const {
  for (const auto& pane : Items_) {
    auto child = std::make_unique<TObjectFilerObject>("ChartWindow");
    pane->SaveToFiler(*child, AsTemplate);
    o.Objects().Add(std::move(child));
  }
}

void TChartWindowList::LoadFromFiler(const TObjectFilerObject& o) {
  int next = 0;
  for (int i = 0; i < o.Objects().Count(); ++i) {
    const TObjectFilerObject& child = *o.Objects().GetItem(i);
    if (child.Name() != "ChartWindow") continue;
    if (next >= Count()) {
      if (Chart_)
        Chart_->AddChartWindow();
      else
        Add(std::make_unique<TChartWindow>(nullptr));
    }
    if (TChartWindow* pane = GetWindow(next)) pane->LoadFromFiler(child);
    ++next;
  }
}

}  // namespace mivo
