// Mouse and keyboard on a chart, tool placement, text items, pasting and the
// data values under the mouse. The widget turns its events into these calls;
// everything here is plain model code so that it can be tested without one.
#include <algorithm>
#include <cmath>

#include "chart/ChartPlacement.h"
#include "chart/MIVOCharter.h"
#include "chart/SignificantEventClasses.h"
#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "core/ObjectFilers.h"

namespace mivo {
namespace {

struct TBracket {
  explicit TBracket(TCharter& c) : chart(c), opened(c.BeginUpdate()) {}
  ~TBracket() {
    if (opened) chart.EndUpdate();
  }
  TCharter& chart;
  bool opened;
};

bool Inside(const TRect& r, int X, int Y) { return X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom; }

int ToolPoints(const TDrawingTool* t) {
  if (t->IsOnePointTool()) return 1;
  if (auto* info = dynamic_cast<const IToolPlacementInfo*>(t)) return info->PointCount();
  return 2;
}

bool ToolAllowsMultiple(const TDrawingTool* t) {
  if (auto* info = dynamic_cast<const IToolPlacementInfo*>(t)) return info->AllowsMultiple();
  return true;
}

}  // namespace

std::string DataWindowValueText(const TPriceScale& Scale, double Value);

// --- hit testing --------------------------------------------------------------------------------

TSeries* TCharter::HitTestSeriesLabel(int X, int Y) {
  if (!DisplaySeriesLabels_ || !Buffer_) return nullptr;
  IChartCanvas* c = Buffer_->Measurer();
  if (!c) return nullptr;
  IChartCanvas& canvas = *c;
  canvas.SetFont(Font_);
  const int left = (LeftPriceAxis_->Visible() ? LeftPriceAxis_->Width : 0) + RoundHalfEven(5 * OutputScale_);
  for (int p = 0; p < Panes_.Count(); ++p) {
    TChartWindow* pane = Panes_.GetWindow(p);
    int hidden = 0;
    for (int i = 0; i < pane->SeriesCount(); ++i) {
      TSeries* s = pane->GetSeries(i);
      if (!s->ShowLabel) {
        ++hidden;
        continue;
      }
      const std::string label = ChartLabelText(s->GetDisplayName());
      const int h = canvas.TextHeight(label);
      TRect r;
      r.Left = left;
      r.Top = pane->Top() + RoundHalfEven(5 * OutputScale_) + (i - hidden) * h;
      r.Right = left + canvas.TextWidth(label);
      r.Bottom = std::min(pane->Bottom(), r.Top + canvas.TextHeight("A"));
      if (Inside(r, X, Y)) return s;
    }
  }
  return nullptr;
}

void* TCharter::HitTest(int X, int Y, int& Kind) {
  const int sb = ScrollBar_.Visible ? ScrollBar_.Height : 0;
  if (LeftPriceAxis_->Visible() && Inside(TRect{0, 0, LeftPriceAxis_->Width, Height_}, X, Y)) {
    Kind = hkPriceAxis;
    return LeftPriceAxis_.get();
  }
  if (RightPriceAxis_->Visible() && Inside(TRect{Width_ - RightPriceAxis_->Width, 0, Width_, Height_}, X, Y)) {
    Kind = hkPriceAxis;
    return RightPriceAxis_.get();
  }
  if (BottomDateAxis_->Visible() &&
      Inside(TRect{0, Height_ - BottomDateAxis_->Height - sb, Width_, Height_ - sb}, X, Y)) {
    Kind = hkDateAxis;
    return BottomDateAxis_.get();
  }
  if (TopDateAxis_->Visible() && Inside(TRect{0, 0, Width_, TopDateAxis_->Height}, X, Y)) {
    Kind = hkDateAxis;
    return TopDateAxis_.get();
  }
  for (int p = 0; p < Panes_.Count(); ++p) {
    TChartWindow* pane = Panes_.GetWindow(p);
    for (int i = 0; i < pane->SeriesCount(); ++i)
      if (pane->GetSeries(i)->Selected) {
        Kind = hkSeries;
        return pane->GetSeries(i);
      }
  }
  if (TSeries* s = HitTestSeriesLabel(X, Y)) {
    Kind = hkSeries;
    return s;
  }
  for (auto& t : Tools_)
    if (t->Selected) {
      Kind = hkDrawingTool;
      return t.get();
    }
  for (auto& t : TextItems_)
    if (t->Selected) {
      Kind = hkTextItem;
      return t.get();
    }
  Kind = hkChart;
  return this;
}

TChartWindow* TCharter::PaneAtY(int Y) const {
  for (int p = 0; p < Panes_.Count(); ++p) {
    TChartWindow* pane = Panes_.GetWindow(p);
    if (Y >= pane->Top() && Y <= pane->Top() + pane->ChartHeight() + (pane->ChartTop() - pane->Top())) return pane;
  }
  return nullptr;
}

TPoint TCharter::ClampToClip(TPoint P) const {
  if (!ClipActive) return P;
  return TPoint{std::clamp(P.X, ClipRect.Left, std::max(ClipRect.Left, ClipRect.Right)),
                std::clamp(P.Y, ClipRect.Top, std::max(ClipRect.Top, ClipRect.Bottom))};
}

void TCharter::SelectOnly(TSeries* S, TDrawingTool* T, TMIVOTextItem* I) {
  for (int p = 0; p < Panes_.Count(); ++p) {
    TChartWindow* pane = Panes_.GetWindow(p);
    for (int i = 0; i < pane->SeriesCount(); ++i) pane->GetSeries(i)->Selected = false;
  }
  for (auto& t : Tools_)
    if (t->Selected) {
      t->Selected = false;
      if (OnDeselectDrawingTool) OnDeselectDrawingTool(t.get());
    }
  for (auto& t : TextItems_) t->Selected = false;
  if (S) S->Selected = true;
  if (T) T->Selected = true;
  if (I) I->Selected = true;
}

void TCharter::DeselectAll() { SelectOnly(nullptr, nullptr, nullptr); }

// --- mouse --------------------------------------------------------------------------------------

void TCharter::MouseDown(TChartMouseButton Button, std::uint32_t /*Shift*/, int X, int Y, bool DoubleClick) {
  if (!AllowUserModification) return;
  if (Drag_.PaneBorder) ClipActive = false;
  FocusWanted = true;
  Drag_ = TDragState{};

  if (Button == mbLeftButton && DoubleClick) {
    int kind = hkChart;
    void* hit = HitTest(X, Y, kind);
    {
      TBracket bracket(*this);
      EditPropertiesOf(hit, kind);
    }
    DoAfterDblClick();
    return;
  }
  if (Button == mbRightButton && (PlacementInProgress || PlacingAgent)) {
    if (PlacementInProgress) {
      KeyDown(ckEscape, 0);
      return;
    }
  }

  bool found = false;
  if (XToDate(X) > 0) {
    for (int p = 0; p < Panes_.Count() && !found; ++p) {
      TChartWindow* pane = Panes_.GetWindow(p);
      if (!Inside(TRect{pane->Left, pane->Top(), pane->Right, pane->Bottom()}, X, Y)) continue;
      for (int i = 0; i < pane->SeriesCount(); ++i)
        if (pane->GetSeries(i)->HitTest(X, Y)) {
          SelectOnly(pane->GetSeries(i), nullptr, nullptr);
          found = true;
          break;
        }
    }
    if (!PlacingAgent && !PlacementInProgress && !found) {
      for (auto& t : Tools_)
        if (t->HitTest(X, Y)) {
          SelectOnly(nullptr, t.get(), nullptr);
          found = true;
          break;
        }
      if (!found)
        for (auto& t : TextItems_)
          if (t->HitTest(X, Y)) {
            SelectOnly(nullptr, nullptr, t.get());
            found = true;
            break;
          }
    }
    if (!found) DeselectAll();
  }
  if (TSeries* s = HitTestSeriesLabel(X, Y)) {
    SelectOnly(s, nullptr, nullptr);
    found = true;
  }

  bool consumed = false;
  if (Button == mbLeftButton && TextToolMode_) {
    if (EditingText) EndTextEdit(EditingText->Text);
    TChartWindow* pane = nullptr;
    for (int p = 0; p < Panes_.Count(); ++p) {
      TChartWindow* w = Panes_.GetWindow(p);
      if (Y >= w->ChartTop() && Y <= w->ChartTop() + w->ChartHeight()) {
        pane = w;
        break;
      }
    }
    if (pane && pane->SeriesCount() > 0) {
      auto item = std::make_unique<TMIVOTextItem>();
      item->Pane = pane;
      item->Series = pane->GetSeries(0);
      const TDateTime d = XToDate(X);
      item->Date = d > 0 ? d : (d == 0 ? (DateArray_.empty() ? 0 : DateArray_[std::max(0, FirstVisibleIndex_)])
                                       : RightDate_);
      item->Value = item->Series->YToPrice(Y);
      EditingText = AddTextItem(std::move(item));
      Cursor = ccDefault;
      if (OnBeginTextEdit) OnBeginTextEdit(EditingText, X, Y);
      EndDrawingTool(this);
      FocusWanted = false;
    }
    consumed = true;
  } else if (Button == mbLeftButton && (PlacingAgent || PlacementInProgress || !CurrentToolCaption.empty())) {
    if (!PlacingAgent && !PlacementInProgress) ResumeDrawingTool();
    if (PlacingAgent || PlacementInProgress) consumed = PlaceToolAt(X, Y);
  }

  RenderBuffer();
  ShowBuffer();
  if (consumed) return;

  if (Button == mbRightButton) {
    int kind = hkChart;
    void* hit = HitTest(X, Y, kind);
    ShowPopupMenuFor(hit, kind, X, Y);
    return;
  }
  LastMouse_ = {X, Y};
  int kind = hkChart;
  void* hit = found ? HitTest(X, Y, kind) : nullptr;
  if (found && AllowMoveDrawingTools && kind == hkDrawingTool && !static_cast<TDrawingTool*>(hit)->Locked) {
    auto* tool = static_cast<TDrawingTool*>(hit);
    CurrentTool = tool;
    MovedHandle_ = tool->HitTestHandle(X, Y);
    MovedPrices_[0] = tool->StartValue;
    MovedPrices_[1] = tool->EndValue;
    MovedPrices_[2] = tool->ThirdValue;
    if (TSeries* s = tool->Series(); s && s->Logarithmic) {
      MovedPrices_[0] = s->YToPriceLinear(s->PriceToYLogOnScale(tool->StartValue));
      MovedPrices_[1] = s->YToPriceLinear(s->PriceToYLogOnScale(tool->EndValue));
      MovedPrices_[2] = s->YToPriceLinear(s->PriceToYLogOnScale(tool->ThirdValue));
    }
    Drag_.Tool = true;
  } else if (found && AllowMoveDrawingTools && kind == hkTextItem && !static_cast<TMIVOTextItem*>(hit)->Locked) {
    MovedText_ = static_cast<TMIVOTextItem*>(hit);
    MovedHandle_ = 4;
    MovedPrices_[0] = MovedText_->Value;
    Drag_.TextItem = true;
  } else if (ZoomMode) {
    for (int p = 0; p < Panes_.Count(); ++p) {
      TChartWindow* pane = Panes_.GetWindow(p);
      if (Y >= pane->Top() && Y <= pane->Top() + pane->Height()) {
        ZoomPane_ = pane;
        ZoomStart = ZoomEnd = {X, Y};
        ClipRect = TRect{pane->Left, pane->ChartTop(), pane->Right, pane->Bottom()};
        ClipActive = true;
        Drag_.Zoom = true;
        FocusWanted = false;
        break;
      }
    }
  } else {
    bool started = false;
    if (!Locked) {
      for (int p = 0; p < Panes_.Count() && !started; ++p) {
        TChartWindow* pane = Panes_.GetWindow(p);
        if (Inside(pane->GetDrawRect(), X, Y)) {
          DragPane_ = pane;
          Drag_.Chart = true;
          started = true;
        }
      }
      if (!started) {
        int k = hkChart;
        HitTest(X, Y, k);
        // Selection does not matter for the axes: they are tested first.
        if (k == hkDateAxis) {
          Drag_.DateAxis = true;
          started = true;
        } else if (k == hkPriceAxis) {
          for (int p = 0; p < Panes_.Count(); ++p) {
            TChartWindow* pane = Panes_.GetWindow(p);
            if (Y >= pane->ChartTop() && Y <= pane->ChartTop() + pane->ChartHeight()) {
              DragPane_ = pane;
              Drag_.PriceAxis = true;
              started = true;
              break;
            }
          }
        }
      }
    }
    if (!started && AllowSizeWindows && Panes_.Count() > 1) {
      for (int i = 1; i < Panes_.Count(); ++i) {
        TChartWindow* upper = Panes_.GetWindow(i - 1);
        TChartWindow* lower = Panes_.GetWindow(i);
        if (Y > upper->Bottom() - 5 && Y < lower->Top() + 5) {
          BorderStart_ = {X, Y};
          UpperPane_ = upper;
          LowerPane_ = lower;
          UpperHeight_ = upper->Height();
          UpperBottom_ = upper->Bottom();
          LowerHeight_ = lower->Height();
          LowerTop_ = lower->Top();
          ClipRect = TRect{0, upper->Top() + WindowMarginTop_ + 15, Width_, lower->Bottom() - 27};
          if (ClipRect.Bottom - ClipRect.Top < 1) ClipRect.Top = ClipRect.Bottom - 5;
          ClipActive = true;
          Drag_.PaneBorder = true;
          FocusWanted = false;
          break;
        }
      }
    }
  }
}

void TCharter::MouseMove(std::uint32_t Shift, int X, int Y) {
  if (!AllowUserModification) {
    MouseOverData(X);
    return;
  }
  if (ClipActive) {
    const TPoint p = ClampToClip({X, Y});
    X = p.X;
    Y = p.Y;
  }
  const bool optionScanner = CurrentToolCaption == "Option Scanner Tool";
  if (optionScanner) ShowOptionScannerCursor(X, Y);
  bool crosshair = false;
  if (!HostDrawsCrosshair && (CrosshairVisible_ || DisplayTimePriceOfCursor)) {
    DrawCrosshair(Shift, X, Y);
    crosshair = true;
  }
  if (Drag_.Chart) return DragChart(Shift, X, Y);
  if (Drag_.DateAxis) return DragBarSpacing(Shift, X, Y);
  if (Drag_.PriceAxis) return DragPriceScale(Shift, X, Y);
  if (Drag_.TextItem) return DragTextItem(Shift, X, Y);
  if (Drag_.Tool) return DragDrawingTool(Shift, X, Y);
  if (Drag_.Zoom) return DragZoomRectangle(Shift, X, Y);
  if (Drag_.PaneBorder) return DragPaneBorder(Shift, X, Y);

  if (HitTestSeriesLabel(X, Y)) {
    Cursor = ccHandPoint;
  } else if (Panes_.Count() > 1 && AllowSizeWindows && [&] {
               for (int i = 1; i < Panes_.Count(); ++i)
                 if (Y > Panes_.GetWindow(i - 1)->Bottom() - 5 && Y < Panes_.GetWindow(i)->Top() + 5) return true;
               return false;
             }()) {
    Cursor = ccVSplit;
  } else if (XToDate(X) > 0) {
    bool hit = false;
    for (int p = 0; p < Panes_.Count() && !hit; ++p) {
      TChartWindow* pane = Panes_.GetWindow(p);
      if (!Inside(TRect{pane->Left, pane->Top(), pane->Right, pane->Bottom()}, X, Y)) continue;
      for (int i = 0; i < pane->SeriesCount() && !hit; ++i) hit = pane->GetSeries(i)->HitTest(X, Y);
    }
    if (!hit) HideBalloon();
    for (auto& t : Tools_)
      if (!hit) hit = t->HitTest(X, Y);
    for (auto& t : TextItems_)
      if (!hit) hit = t->HitTest(X, Y);
    if (PlacementInProgress && CurrentTool) {
      FollowMouseWithTool(X, Y);
    } else if (PlacingAgent) {
      Cursor = PaneAtY(Y) ? ccDefault : ccNo;
    } else if (!TextToolMode_ && !optionScanner) {
      Cursor = hit ? ccHandPoint : ccDefault;
    }
    if (!HostDrawsCrosshair) HighlightCurrentBar(X);
    MouseOverData(X);
  } else if (!TextToolMode_ && !optionScanner) {
    Cursor = ccDefault;
  }
  if (crosshair) ShowBuffer();
}

void TCharter::MouseUp(TChartMouseButton /*Button*/, std::uint32_t /*Shift*/, int /*X*/, int /*Y*/) {
  const bool zoom = Drag_.Zoom;
  if (Drag_.PaneBorder || Drag_.TextItem || Drag_.Tool) ClipActive = false;
  Drag_ = TDragState{};
  MovedText_ = nullptr;
  if (zoom) EndZoomRectangle();
  if (ZoomMode) {
    ZoomMode = false;
    EndDrawingTool(this);
  }
  if (StepThroughMode_ && CurrentTool && CurrentTool->GetName() == "Chart Step Through Line") {
    CurrentTool->Selected = false;
    EndDrawingTool(CurrentTool);
    CurrentTool = nullptr;
  }
}

// --- drags --------------------------------------------------------------------------------------

void TCharter::DragChart(std::uint32_t, int X, int Y) {
  TBracket bracket(*this);
  const double travel = X - LastMouse_.X;
  if (BarWidth_ > 0 && std::fabs(travel) >= BarWidth_ && !DateArray_.empty()) {
    const int n = static_cast<int>(std::lround(travel / BarWidth_));
    LastMouse_.X = X;
    const int last = static_cast<int>(DateArray_.size()) - 1;
    if (n < 0) {
      const int target = RightIndex_ - n;
      if (target > last) {
        AddFutureDates(-n);
        SetRightDate(DateArray_.back());
      } else {
        SetRightDate(DateArray_[static_cast<std::size_t>(target)]);
      }
    } else if (n > 0 && RightIndex_ - n >= 0) {
      SetRightDate(DateArray_[static_cast<std::size_t>(RightIndex_ - n)]);
    }
  }
  if (Y != LastMouse_.Y && DragPane_) {
    bool blocked = false;
    std::vector<std::pair<TPriceScale*, double>> moves;
    for (int i = 0; i < DragPane_->SeriesCount(); ++i) {
      TSeries* s = DragPane_->GetSeries(i);
      TPriceScale* scale = s->PriceScale();
      if (!scale || std::any_of(moves.begin(), moves.end(), [&](auto& m) { return m.first == scale; })) continue;
      const double d = (Y - LastMouse_.Y) * s->PricePerPixel();
      if (s->Logarithmic && (scale->Top() - d <= 0 || scale->Bottom() - d <= 0)) blocked = true;
      moves.push_back({scale, d});
    }
    if (!blocked)
      for (auto& [scale, d] : moves) {
        scale->AutoBottom = false;
        scale->AutoTop = false;
        const double top = scale->Top(), bottom = scale->Bottom();
        scale->SetMaximum(top - d);
        scale->SetMinimum(bottom - d);
      }
  }
  LastMouse_.Y = Y;
  SetModified(true);
}

void TCharter::DragBarSpacing(std::uint32_t, int X, int) {
  TBracket bracket(*this);
  const int dx = X - LastMouse_.X;
  LastMouse_.X = X;
  if (dx != 0) {
    const int step = std::clamp(BarSpacing_ - dx / 2, MinBarSpacing(), MaxBarSpacing());
    if (step != BarSpacing_) SetBarSpacing(step);
  }
  SetModified(true);
}

void TCharter::DragPriceScale(std::uint32_t, int, int Y) {
  TBracket bracket(*this);
  const int dy = Y - LastMouse_.Y;
  LastMouse_.Y = Y;
  if (!DragPane_ || dy == 0) return;
  std::vector<std::pair<TPriceScale*, double>> moves;
  for (int i = 0; i < DragPane_->SeriesCount(); ++i) {
    TSeries* s = DragPane_->GetSeries(i);
    TPriceScale* scale = s->PriceScale();
    if (!scale || std::any_of(moves.begin(), moves.end(), [&](auto& m) { return m.first == scale; })) continue;
    const double d = dy * s->PricePerPixel();
    if (s->Logarithmic && (scale->Top() - d <= 0 || scale->Bottom() + d <= 0)) return;
    moves.push_back({scale, d});
  }
  for (auto& [scale, d] : moves) {
    scale->AutoBottom = false;
    scale->AutoTop = false;
    const double top = scale->Top(), bottom = scale->Bottom();
    scale->SetMaximum(top - d);
    scale->SetMinimum(bottom + d);
  }
  SetModified(true);
}

void TCharter::DragDrawingTool(std::uint32_t, int X, int Y) {
  TDrawingTool* tool = CurrentTool;
  if (!tool) return;
  TBracket bracket(*this);
  const double travel = X - LastMouse_.X;
  int n = 0;
  if (BarWidth_ > 0 && std::fabs(travel) >= BarWidth_) {
    n = static_cast<int>(std::lround(travel / BarWidth_));
    LastMouse_.X = X;
  }
  const int count = static_cast<int>(DateArray_.size());
  auto slot = [&](TDateTime d) {
    int i = IndexOfDate(d);
    if (i < 0) i = IndexOnOrAfterDate(d);
    return i;
  };
  if (MovedHandle_ == 0 && n != 0) {
    const bool three = ToolPoints(tool) == 3;
    const int a = slot(tool->StartDate), b = slot(tool->EndDate), c = three ? slot(tool->ThirdDate) : 0;
    if (a >= 0 && b >= 0 && c >= 0 && a + n >= 0 && a + n < count && b + n >= 0 && b + n < count &&
        (!three || (c + n >= 0 && c + n < count))) {
      tool->StartDate = DateArray_[static_cast<std::size_t>(a + n)];
      tool->EndDate = DateArray_[static_cast<std::size_t>(b + n)];
      if (three) tool->ThirdDate = DateArray_[static_cast<std::size_t>(c + n)];
    }
  } else if (MovedHandle_ != 0) {
    const TDateTime d = XToDate(X);
    if (d > 0) {
      if (MovedHandle_ == 3 || MovedHandle_ == 5 || MovedHandle_ == 6) tool->StartDate = d;
      if (MovedHandle_ == 4 || MovedHandle_ == 7 || MovedHandle_ == 8) tool->EndDate = d;
      if (MovedHandle_ == 9) tool->ThirdDate = d;
    }
  }
  if (TSeries* s = tool->Series()) {
    const int dy = Y - LastMouse_.Y;
    if (MovedHandle_ == 0) {
      for (double& p : MovedPrices_) p += dy * s->PricePerPixel();
      auto value = [&](double p) { return s->Logarithmic ? s->YToPriceLog(s->PriceToYLinearOnScale(p)) : p; };
      tool->StartValue = value(MovedPrices_[0]);
      tool->EndValue = value(MovedPrices_[1]);
      if (ToolPoints(tool) == 3) tool->ThirdValue = value(MovedPrices_[2]);
    } else {
      const double price = s->YToPrice(Y);
      if (MovedHandle_ == 1 || MovedHandle_ == 5 || MovedHandle_ == 7) tool->StartValue = price;
      if (MovedHandle_ == 2 || MovedHandle_ == 6 || MovedHandle_ == 8) tool->EndValue = price;
      if (MovedHandle_ == 9) tool->ThirdValue = price;
    }
  }
  LastMouse_.Y = Y;
  tool->Recalculate();
  SetModified(true);
  if (OnMoveDrawingTool) OnMoveDrawingTool(this);
}

void TCharter::DragTextItem(std::uint32_t, int X, int Y) {
  TMIVOTextItem* item = MovedText_;
  if (!item) return;
  TBracket bracket(*this);
  const double travel = X - LastMouse_.X;
  if (BarWidth_ > 0 && std::fabs(travel) >= BarWidth_) {
    const int n = static_cast<int>(std::lround(travel / BarWidth_));
    LastMouse_.X = X;
    int i = IndexOfDate(item->Date);
    if (i < 0) i = IndexOnOrAfterDate(item->Date);
    if (i >= 0 && i + n >= 0 && i + n < static_cast<int>(DateArray_.size()))
      item->Date = DateArray_[static_cast<std::size_t>(i + n)];
  }
  if (TSeries* s = item->Series) {
    MovedPrices_[0] += (Y - LastMouse_.Y) * s->PricePerPixel();
    item->Value = s->Logarithmic ? s->YToPriceLog(s->PriceToYLinearOnScale(MovedPrices_[0])) : MovedPrices_[0];
  }
  LastMouse_.Y = Y;
}

void TCharter::DragPaneBorder(std::uint32_t, int, int Y) {
  if (!UpperPane_ || !LowerPane_) return;
  const int d = BorderStart_.Y - Y;
  UpperPane_->SetHeight(UpperHeight_ - d);
  UpperPane_->SetBottom(UpperBottom_ - d);
  LowerPane_->SetHeight(LowerHeight_ + d);
  LowerPane_->SetTop(LowerTop_ - d);
  RecalculatePriceScales();
  RenderBuffer();
  ShowBuffer();
}

void TCharter::DragZoomRectangle(std::uint32_t, int X, int Y) {
  auto frame = [&](TPoint a, TPoint b) {
    if (!Buffer_ || !Buffer_->Canvas()) return;
    IChartCanvas& c = *Buffer_->Canvas();
    c.SetPen(clBlack, 1, cpsDot);
    c.SetBrush(clWhite, cbsClear);
    c.SetPenMode(cpmNot);
    c.Rectangle(TRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)});
    c.SetPenMode(cpmCopy);
  };
  frame(ZoomStart, ZoomEnd);
  ZoomEnd = {X, Y};
  frame(ZoomStart, ZoomEnd);
  ShowBuffer();
}

void TCharter::EndZoomRectangle() {
  ClipActive = false;
  LastZoomSteps = 0;
  TChartWindow* pane = ZoomPane_;
  ZoomPane_ = nullptr;
  if (!pane || ZoomStart.X == ZoomEnd.X || ZoomStart.Y == ZoomEnd.Y) return;
  const int l = std::min(ZoomStart.X, ZoomEnd.X), r = std::max(ZoomStart.X, ZoomEnd.X);
  const int t = std::min(ZoomStart.Y, ZoomEnd.Y), b = std::max(ZoomStart.Y, ZoomEnd.Y);
  double w = Width_;
  if (LeftPriceAxis_->Visible()) w -= LeftPriceAxis_->Width;
  if (RightPriceAxis_->Visible()) w -= RightPriceAxis_->Width;
  const TRect area = pane->GetDrawRect();
  const int dl = l - area.Left, dr = area.Right - r, dt = t - area.Top, db = area.Bottom - b;
  struct TStep {
    double BarWidth;
    TDateTime Right;
    std::vector<std::pair<double, double>> Prices;
  };
  std::vector<TSeries*> own;
  for (int i = 0; i < pane->SeriesCount(); ++i)
    if (!pane->GetSeries(i)->GetScaleSeries()) own.push_back(pane->GetSeries(i));
  std::vector<TStep> steps;
  for (int i = 1; i <= 10; ++i) {
    const int lx = area.Left + dl * i / 10, rx = area.Right - dr * i / 10;
    TDateTime right = XToDate(rx);
    if (right == -1) right = RightDate_;
    const int g = IndexOfDate(right) - IndexOfDate(XToDate(lx));
    if (g < 2) return;  // too narrow: nothing changes
    TStep step{w / (g + RightMarginBars_), right, {}};
    for (TSeries* s : own)
      step.Prices.push_back({s->YToPrice(area.Top + dt * i / 10), s->YToPrice(area.Bottom - db * i / 10)});
    steps.push_back(std::move(step));
  }
  for (const TStep& step : steps) {
    TBracket bracket(*this);
    SetBarWidth(step.BarWidth);
    SetRightDate(step.Right);
    for (std::size_t k = 0; k < own.size(); ++k) {
      TPriceScale* scale = own[k]->PriceScale();
      scale->SetMaximum(step.Prices[k].first);
      scale->SetMinimum(step.Prices[k].second);
      scale->AutoBottom = false;
      scale->AutoTop = false;
    }
    ++LastZoomSteps;
  }
}

// --- keys and wheel -----------------------------------------------------------------------------

void TCharter::CancelPlacement() {
  bool changed = false;
  for (int i = DrawingToolCount() - 1; i >= 0; --i) {
    TDrawingTool* t = GetDrawingTool(i);
    if (!t->Selected) continue;
    if (PlacementInProgress && t == CurrentTool) {
      PlacementInProgress = false;
      PlacementStep = 0;
      ClipActive = false;
      CurrentTool = nullptr;
      t->Selected = false;
      DeleteDrawingTool(t);
      EndDrawingTool(this);
    } else {
      t->Selected = false;
      if (OnDeselectDrawingTool) OnDeselectDrawingTool(t);
    }
    changed = true;
  }
  if (CurrentTool) {
    CurrentTool = nullptr;
    EndDrawingTool(this);
  }
  PlacementInProgress = false;
  if (PlacingAgent) {
    TDrawingToolAgent* agent = PlacingAgent;
    PlacingAgent = nullptr;
    EndDrawingTool(agent);
  }
  CurrentToolCaption.clear();
  TextToolMode_ = false;
  for (int p = 0; p < Panes_.Count(); ++p)
    for (int i = 0; i < Panes_.GetWindow(p)->SeriesCount(); ++i) {
      TSeries* s = Panes_.GetWindow(p)->GetSeries(i);
      changed = changed || s->Selected;
      s->Selected = false;
    }
  if (Drag_.Zoom) {
    Drag_.Zoom = false;
    ZoomPane_ = nullptr;
    ClipActive = false;
  }
  if (Cursor == ccNo) Cursor = ccDefault;
  if (changed) RedrawThroughBracket();
}

void TCharter::KeyDown(int Key, std::uint32_t Shift) {
  const bool ctrl = (Shift & kCtrlKey) != 0;
  switch (Key) {
    case ckEscape: CancelPlacement(); return;
    case ckEnd:
      if (!DateArray_.empty()) SetRightDate(DateArray_.back());
      return;
    case ckHome:
      if (ScrollBar_.Enabled) ScrollBarScroll(ScrollBar_.Min);
      return;
    case ckLeft:
      if (OnMovePointer) OnMovePointer(-BarWidthInt_, 0);
      return;
    case ckRight:
      if (OnMovePointer) OnMovePointer(BarWidthInt_, 0);
      return;
    case ckUp:
      if (OnMovePointer) OnMovePointer(0, -5);
      return;
    case ckDown:
      if (OnMovePointer) OnMovePointer(0, 5);
      return;
    case ckDelete:
      if (AllowUserModification) DeleteSelection();
      return;
    case ckC:
      if (ctrl) CopySelection();
      return;
    case ckX:
      if (ctrl && AllowUserModification) {
        CopySelection();
        DeleteSelection();
      }
      return;
    case ckApps:
      if (AllowUserModification) {
        int kind = hkChart;
        void* hit = HitTest(LastMouse_.X, LastMouse_.Y, kind);
        ShowPopupMenuFor(hit, kind, LastMouse_.X, LastMouse_.Y);
      }
      return;
    case ckF3:
      if (OnPrevChart) OnPrevChart(this);
      return;
    case ckF4:
      if (OnNextChart) OnNextChart(this);
      return;
    case ckF5:
      if (OnToggleDataWindow) OnToggleDataWindow(this);
      return;
    case ckF6: ExecutePropertiesDialog(); return;
    case ckF7: IncreaseBarSpacingCommand(); return;
    case ckF8: DecreaseBarSpacingCommand(); return;
    default: return;
  }
}

bool TCharter::DoMouseWheelDown() {
  if (!DateArray_.empty() && RightIndex_ < static_cast<int>(DateArray_.size()) - 1) {
    const int target = std::min(RightIndex_ + 20, std::max(ScrollBar_.Max, static_cast<int>(DateArray_.size()) - 1));
    SetRightDate(DateArray_[static_cast<std::size_t>(std::min(target, static_cast<int>(DateArray_.size()) - 1))]);
  }
  return true;
}

bool TCharter::DoMouseWheelUp() {
  if (!DateArray_.empty() && FirstVisibleIndex_ > 0) {
    const int target = std::max(RightIndex_ - 20, std::max(ScrollBar_.Min, 0));
    SetRightDate(DateArray_[static_cast<std::size_t>(target)]);
  }
  return true;
}

// --- commands -----------------------------------------------------------------------------------

void TCharter::IncreaseBarSpacingCommand() {
  if (BarSpacing_ < MaxBarSpacing()) {
    SetBarSpacing(BarSpacing_ + 1);
    if (OnSettingsChanged) OnSettingsChanged(this);
  }
}

void TCharter::DecreaseBarSpacingCommand() {
  if (BarSpacing_ > MinBarSpacing()) {
    SetBarSpacing(BarSpacing_ - 1);
    if (OnSettingsChanged) OnSettingsChanged(this);
  }
}

void TCharter::ToggleLock() {
  Locked = !Locked;
  SetModified(true);
}

void TCharter::UpdateChartMenu() {
  TChartMenu& m = PopupMenu_;
  m.Items.clear();
  auto add = [&](const char* caption, const char* hint, std::function<void()> click) -> TChartMenuItem& {
    return m.Add(caption, hint, -1, std::move(click));
  };
  add("Chart &Properties", "Modify Properties for this Chart", [this] { ExecutePropertiesDialog(); });
  add("Crosshair &Properties", "Modify Properties for the Crosshair", [this] {
    if (Crosshair_.EditProperties()) SetModified(true);
  });
  add("&Copy", "Copy the Current Chart to the Clipboard", [this] { CopySelection(); });
  add("P&aste", "Paste an Item from the Clipboard onto the Chart", [this] { PasteCommand(); }).Enabled =
      OnCanPaste && OnCanPaste();
  add("Save as &GIF", "Save the Current Chart as a GIF Image", [this] {
    if (OnSaveAsGIF) OnSaveAsGIF(this);
  });
  {
    TSeriesData* data = BaseSeries_ ? BaseSeries_->GetSeriesData() : nullptr;
    TChartMenuItem& demand = add("Data on Demand", "Download historical symbol data from remote data provider", nullptr);
    demand.Visible = OnRequestDefaultData && data && data->RecordCount() > 0;
    TChartMenuItem def;
    def.Caption = "Default";
    def.Hint = "Request default quantity of symbol data from remote data provider";
    if (OnGetDataRequestCaption) {
      const std::string caption = OnGetDataRequestCaption(Compression_ >= dcDaily);
      if (!caption.empty()) def.Caption = caption;
    }
    def.OnClick = [this] { RequestDefaultData(); };
    TChartMenuItem custom;
    custom.Caption = "Custom";
    custom.Hint = "Request specified quantity of symbol data from remote data provider";
    custom.OnClick = [this] { RequestCustomData(); };
    demand.SubItems = {def, custom};
  }
  add("-", "", nullptr);
  add("Prin&t", "Print the Current Chart", [this] {
    if (OnPrint) OnPrint(this);
  });
  add("Print Preview", "Display a Print Preview of the Current Chart", [this] {
    if (OnPrintPreview) OnPrintPreview(this);
  }).Visible = static_cast<bool>(OnPrintPreview);
  add("Print &Wall Charts", "Print the Current Chart over Several Pages", [this] {
    if (OnPrintWallChart) OnPrintWallChart(this);
  }).Visible = static_cast<bool>(OnPrintWallChart);
  add("Increase Bar Spacing", "Increase the Current Bar Spacing of the Chart (Display less Bars)",
      [this] { IncreaseBarSpacingCommand(); })
      .Enabled = BarSpacing_ < MaxBarSpacing();
  add("Decrease Bar Spacing", "Decrease the Current Bar Spacing of the Chart (Display more Bars)",
      [this] { DecreaseBarSpacingCommand(); })
      .Enabled = BarSpacing_ > MinBarSpacing();
  add("Reset Scales", "Reset Scales for the Current Chart", [this] { ResetScales(); });
  if (Locked)
    add("&Unlock Chart", "Unlock the Current Chart so that it can be moved", [this] { ToggleLock(); });
  else
    add("&Lock Chart", "Lock the Current Chart so that it cannot be moved", [this] { ToggleLock(); });
  add("-", "", nullptr);
  add("Buy", "Buy", [this] {
    if (OnTradeRequest) OnTradeRequest(this, true);
  });
  add("Sell", "Sell", [this] {
    if (OnTradeRequest) OnTradeRequest(this, false);
  });
  add("-", "", nullptr);
  add("&Help", "Load Help on Charts", [this] {
    if (OnHelp) OnHelp(1400);
  });
}

void TCharter::RequestDefaultData() {
  TSeriesData* data = BaseSeries_ ? BaseSeries_->GetSeriesData() : nullptr;
  if (!data || !OnRequestDefaultData) return;
  OnRequestDefaultData(this, data->Symbol(), data->Exchange(), data->Occurrence(), Compression_);
}

void TCharter::RequestCustomData() {
  TSeriesData* data = BaseSeries_ ? BaseSeries_->GetSeriesData() : nullptr;
  if (!data || !OnRequestCustomData) return;
  OnRequestCustomData(this, data->Symbol(), data->Exchange(), data->Occurrence(), Compression_);
}

bool TCharter::CopySelection() {
  bool copied = false;
  // Each selected series its values, each tool and text item itself.
  for (int p = 0; p < Panes_.Count(); ++p)
    for (int i = 0; i < Panes_.GetWindow(p)->SeriesCount(); ++i)
      if (TSeries* s = Panes_.GetWindow(p)->GetSeries(i); s->Selected) {
        if (OnSetClipboard && s->GetDisplayData())
          OnSetClipboard("text/plain", s->ValuesAsText());
        else
          s->CopyValuesToClipboard();
        copied = true;
      }
  for (auto& t : Tools_)
    if (t->Selected) {
      // The tool's own clipboard object: a kind may store a point its own way.
      if (OnSetClipboard)
        OnSetClipboard(t->GetClipboardFormat(), t->ClipboardBytes());
      else
        t->CopyToClipboard();
      copied = true;
    }
  for (auto& t : TextItems_)
    if (t->Selected) {
      if (OnSetClipboard)
        OnSetClipboard("text/plain", t->Text);
      else
        t->CopyToClipboard();
      copied = true;
    }
  // Nothing selected: the chart's picture.
  if (!copied && OnCopyPicture) OnCopyPicture(this);
  return copied;
}

void TCharter::ShowPopupMenuFor(void* Object, int Kind, int X, int Y) {
  PopupPoint = {X, Y};
  if (OnShowPopup) OnShowPopup(Object, Kind, PopupPoint);
}

void TCharter::EditPropertiesOf(void* Object, int Kind) {
  bool result = Modified_;
  // A host may take over the dialogs of axes and text items.
  if (OnEditObjectProperties && (Kind == hkPriceAxis || Kind == hkDateAxis || Kind == hkTextItem)) {
    SetModified(OnEditObjectProperties(Object, Kind) || result);
    return;
  }
  switch (Kind) {
    case hkPriceAxis: result = static_cast<TPriceAxis*>(Object)->EditProperties() || result; break;
    case hkDateAxis: result = static_cast<TDateAxis*>(Object)->EditProperties() || result; break;
    case hkSeries: result = static_cast<TSeries*>(Object)->EditProperties() || result; break;
    case hkDrawingTool: result = static_cast<TDrawingTool*>(Object)->EditProperties() || result; break;
    case hkTextItem: result = static_cast<TMIVOTextItem*>(Object)->EditProperties() || result; break;
    case hkChart: result = ExecutePropertiesDialog() || result; break;
    default: break;
  }
  SetModified(result);
}

// --- tool placement -----------------------------------------------------------------------------

void TCharter::ResumeDrawingTool() {
  const int i = DrawingToolRegister().IndexOf(CurrentToolCaption);
  TDrawingToolAgent* agent = nullptr;
  for (int k = 0; k < DrawingToolRegister().Count(); ++k)
    if (DrawingToolRegister().GetAgent(k)->Caption() == CurrentToolCaption) {
      agent = DrawingToolRegister().GetAgent(k);
      break;
    }
  (void)i;
  if (agent) BeginDrawingTool(agent);
  CurrentToolCaption.clear();
}

namespace {
TDrawingToolAgent* FirstAgentCaptioned(const std::string& Caption) {
  for (int k = 0; k < DrawingToolRegister().Count(); ++k)
    if (DrawingToolRegister().GetAgent(k)->Caption() == Caption) return DrawingToolRegister().GetAgent(k);
  return nullptr;
}
}  // namespace

void TCharter::SetCurrentDrawingTool(const std::string& Caption) {
  CurrentToolCaption = Caption;
  if (Caption.empty()) {
    Cursor = ccDefault;
    PlacingAgent = nullptr;
    TextToolMode_ = false;
    if (OnCursorChanged) OnCursorChanged();
    EndDrawingTool(nullptr);
    return;
  }
  if (Caption == "Text Tool") {
    if (!PlacementInProgress) PlacingAgent = nullptr;
    SetTextToolMode(true);
  } else if (Caption == "Option Scanner Tool") {
    // Its cursor is made as the mouse moves.
  } else if (FirstAgentCaptioned(Caption)) {
    // A kind chosen replaces the text tool.
    if (!EditingText) TextToolMode_ = false;
    Cursor = ccTool;
  }
  if (OnCursorChanged) OnCursorChanged();
  if (OnTakeFocus) OnTakeFocus();
}

void TCharter::ShowOptionScannerCursor(int X, int Y) {
  const TDateTime date = XToDate(X);
  const double price = BaseSeries_ ? BaseSeries_->YToPrice(Y) : 0.0;
  OptionScannerCursorText = (date > 0 ? FormatDateTime("dd mmm yyyy", date) : std::string()) + ", " +
                            FormatFloat("0.00", price);
  Cursor = ccOptionScanner;
}

void TCharter::EndDrawingTool(void* Sender) {
  CurrentToolCaption.clear();
  if (OnEndDrawingTool) OnEndDrawingTool(Sender);
}

void TCharter::SetTextToolMode(bool On) {
  if (On && (PlacementInProgress || EditingText)) return;
  Cursor = On ? ccText : ccDefault;
  TextToolMode_ = On;
}

bool TCharter::PlaceToolAt(int X, int Y) {
  const TDateTime d = XToDate(X);
  if (PlacementInProgress && CurrentTool) {
    TDrawingTool* tool = CurrentTool;
    if (PlacementStep == 2) {
      PlacementStep = 0;
      return true;
    }
    if (ToolPoints(tool) != 3 || PlacementStep == 1) {
      ClipActive = false;
      PlacementInProgress = false;
      PlacingAgent = nullptr;
      CurrentTool = nullptr;
      if (tool->IsOnePointTool()) {
        tool->EndDate = tool->StartDate;
        tool->EndValue = tool->StartValue;
      }
      if (!tool->IsOnePointTool() && tool->StartDate == tool->EndDate && tool->StartValue == tool->EndValue) {
        tool->Selected = false;
        DeleteDrawingTool(tool);
        EndDrawingTool(nullptr);
      } else {
        SetModified(true);
        EndDrawingTool(tool);
      }
      return true;
    }
    PlacementStep = 1;  // the third point follows now
    return true;
  }
  TDrawingToolAgent* agent = PlacingAgent;
  if (!agent) return false;
  std::unique_ptr<TDrawingTool> made = agent->CreateTool();
  if (!made) return false;
  made->SetExtraMenuVisible(ShowExtraToolCommand);
  TChartWindow* pane = nullptr;
  for (int p = 0; p < Panes_.Count(); ++p) {
    TChartWindow* w = Panes_.GetWindow(p);
    if (Y >= w->Top() && Y <= w->Top() + w->ChartHeight() + (w->ChartTop() - w->Top())) {
      pane = w;
      break;
    }
  }
  if (!pane || pane->SeriesCount() == 0) return true;
  for (auto& t : Tools_)
    if (t->Selected) {
      t->Selected = false;
      if (OnDeselectDrawingTool) OnDeselectDrawingTool(t.get());
    }
  if (!ToolAllowsMultiple(made.get())) {
    for (auto& t : Tools_)
      if (SameText(t->GetName(), made->GetName())) {
        MessageBoxText("Only one instance of " + made->GetName() + " tool is allowed.", "", mtInformation, {mbOK});
        PlacingAgent = nullptr;
        return true;
      }
  }
  PlacingPriceTarget = SameText(made->GetName(), "Price Target");
  made->SetChartWindow(pane);
  TSeries* series = pane->GetSeries(0);
  made->SetSeries(series);
  made->Selected = true;
  TDrawingTool* tool = AddDrawingTool(std::move(made));
  PlacementStep = static_cast<std::uint8_t>(tool->GetPlacementKind());
  tool->StartDate = d > 0 ? d : (d == 0 ? (DateArray_.empty() ? 0 : DateArray_[std::max(0, FirstVisibleIndex_)])
                                        : RightDate_);
  if (PlacementStep != 2) tool->EndDate = tool->StartDate;
  tool->StartValue = series->YToPrice(Y);
  if (PlacementStep != 2) tool->EndValue = tool->StartValue;
  tool->OnAfterCalc = [this](TDrawingTool* t, const std::vector<std::string>& l, double v) {
    if (OnAfterDrawingToolCalc) OnAfterDrawingToolCalc(t, l, v);
  };
  tool->Recalculate();
  CurrentTool = tool;
  if (!tool->CalculationSucceeded) {
    PlacementInProgress = true;
    CancelPlacement();
    return true;
  }
  if (tool->IsOnePointTool()) {
    CurrentTool = nullptr;
    PlacingAgent = nullptr;
    SetModified(true);
    EndDrawingTool(this);
    return true;
  }
  PlacementInProgress = true;
  if (TRect r = pane->GetDrawRect(); true) {
    ClipRect = r;
    ClipActive = true;
  }
  return true;
}

void TCharter::FollowMouseWithTool(int X, int Y) {
  TDrawingTool* tool = CurrentTool;
  const TDateTime d = XToDate(X);
  if (!tool || d <= 0 || !tool->Series()) return;
  const double price = tool->Series()->YToPrice(Y);
  if (PlacementStep == 2) {
    tool->StartDate = d;
    tool->StartValue = price;
  } else if (PlacementStep == 1) {
    tool->ThirdDate = d;
    tool->ThirdValue = price;
  } else {
    tool->EndDate = d;
    tool->EndValue = price;
  }
  tool->Recalculate();
  RenderBuffer();
  ShowBuffer();
}

void TCharter::EndTextEdit(const std::string& Text) {
  if (!EditingText) return;
  EditingText->Text = Text;
  EditingText = nullptr;
  SetModified(true);
  RenderBuffer();
  ShowBuffer();
}

// --- pasting ------------------------------------------------------------------------------------

void TCharter::PasteCommand() {
  std::string format, data;
  if (!OnGetClipboard || !OnGetClipboard(format, data)) return;
  if (format == "CF_CHART_SERIES") return;  // the chart window pastes series
  if (format == "CF_CHART_DRAWING_TOOL") return PasteDrawingTool(data);
  if (format == "text/plain") return PasteText(data);
}

void TCharter::PasteDrawingTool(const std::string& Stream) {
  TObjectFiler filer;
  filer.LoadFromBytes(Stream);
  TObjectFilerObject* o = filer.Objects().FindByName("Drawing Tool");
  if (!o) return;
  const std::string name = o->ReadString("Name", "");
  TDrawingToolAgent* agent = nullptr;
  for (int k = 0; k < DrawingToolRegister().Count() && !agent; ++k)
    if (SameText(DrawingToolRegister().GetAgent(k)->Caption(), name)) agent = DrawingToolRegister().GetAgent(k);
  if (!agent) return;
  std::unique_ptr<TDrawingTool> tool = agent->CreateTool();
  if (!tool) return;
  const int x = PopupPoint.X, y = PopupPoint.Y;
  TChartWindow* pane = nullptr;
  for (int p = 0; p < Panes_.Count() && !pane; ++p) {
    TChartWindow* w = Panes_.GetWindow(p);
    if (Inside(TRect{w->Left, w->Top(), w->Right, w->Bottom()}, x, y)) pane = w;
  }
  if (!pane || pane->SeriesCount() == 0) return;
  tool->SetExtraMenuVisible(ShowExtraToolCommand);
  TSeries* series = pane->GetSeries(0);
  tool->SetChartWindow(pane);
  tool->SetSeries(series);
  tool->LoadFromFiler(*o);
  const TDateTime startDate = o->ReadFloat("StartDate", 0), endDate = o->ReadFloat("EndDate", 0);
  const TDateTime thirdDate = o->ReadFloat("ThirdDate", 0);
  const int startY = o->ReadInteger("StartValueY", 0), endY = o->ReadInteger("EndValueY", 0);
  const int thirdY = o->ReadInteger("ThirdValueY", 0);
  tool->StartDate = XToDate(x);
  tool->StartValue = series->YToPrice(y);
  tool->EndValue = series->YToPrice(y + endY - startY);
  tool->EndDate = tool->StartDate + (endDate - startDate);
  if (thirdDate != 0) {
    if (agent->ClassName() == "TArrowLine") {
      // The arrow line keeps its head's row and date as stored.
      tool->ThirdValue = thirdY;
      tool->ThirdDate = std::trunc(thirdDate);
    } else {
      tool->ThirdValue = series->YToPrice(y + thirdY - startY);
      tool->ThirdDate = tool->StartDate + (thirdDate - startDate);
    }
  }
  TBracket bracket(*this);
  tool->Recalculate();
  AddDrawingTool(std::move(tool));
  SetModified(true);
}

void TCharter::PasteText(const std::string& Text) {
  const int x = PopupPoint.X, y = PopupPoint.Y;
  TChartWindow* pane = nullptr;
  for (int p = 0; p < Panes_.Count() && !pane; ++p) {
    TChartWindow* w = Panes_.GetWindow(p);
    if (Inside(TRect{w->Left, w->Top(), w->Right, w->Bottom()}, x, y)) pane = w;
  }
  if (!pane || pane->SeriesCount() == 0) return;
  auto item = std::make_unique<TMIVOTextItem>();
  item->Text = Text;
  item->Pane = pane;
  item->Series = pane->GetSeries(0);
  item->Date = XToDate(x);
  item->Value = item->Series->YToPrice(y);
  TBracket bracket(*this);
  AddTextItem(std::move(item));
  SetModified(true);
}

// --- data values --------------------------------------------------------------------------------

void TCharter::MouseOverData(int X) {
  if (HasDataWindows || Databar) OutputDataValuesAtX(X);
  if (OnMouseMoveOverDataBar) OnMouseMoveOverDataBar(nullptr, XToDate(X));
}

void TCharter::OutputDataValuesAtX(int X) {
  TDateTime d = XToDate(X);
  if (BaseSeries_ && BaseSeries_->GetSeriesData() && BaseSeries_->GetSeriesData()->RecordCount() > 0) {
    const TDateTime last = BaseSeries_->GetSeriesData()->GetLastDate();
    if (d > last) d = last;
  }
  OutputDataValues(d);
}

void TCharter::ShowDataValuesAt(TDateTime Date) { OutputDataValues(Date); }

void TCharter::OutputDataValues(TDateTime Date) {
  UpdateDatabar(Date);
  if (!BaseSeries_ || !BaseSeries_->GetSeriesData() || !HasDataWindows) return;
  DataWindowLines = DataValueLines(Date);
  if (OnOutputDataValues) OnOutputDataValues(this, DataWindowLines);
}

void TCharter::UpdateDatabar(TDateTime Date) {
  if (!Databar) return;
  TSeriesData* data = BaseSeries_ ? BaseSeries_->GetDisplayData() : nullptr;
  if (!data) {
    Databar->Clear(true);
    return;
  }
  Databar->SetSymbol(data->Symbol());
  if (Databar->ShowsLastValues()) Date = data->GetLastDate();
  if (Date <= 0 || !data->Locate(Date)) {
    Databar->Clear(false);
    return;
  }
  const char* interest = data->IndexOfField("Open Interest") >= 0 ? "Open Interest" : "OpenInterest";
  Databar->SetDataDate(data->CurrentDate());
  Databar->SetOpen(data->GetValueByName("Open"));
  Databar->SetHigh(data->GetValueByName("High"));
  Databar->SetLow(data->GetValueByName("Low"));
  Databar->SetLast(data->GetValueByName("Close"));
  Databar->SetVolume(static_cast<std::int64_t>(data->GetValueByName("Volume")));
  Databar->SetOpenInterest(static_cast<std::int32_t>(data->GetValueByName(interest)));
  if (Databar->ShowsPreviousClose()) {
    // Back from the record to the first one dated before the reference day (or the start).
    const TDateTime reference = std::floor(Databar->PreviousCloseReferenceDay());
    while (!data->Bof() && std::floor(data->CurrentDate()) >= reference) data->Prior();
    Databar->SetPreviousClose(data->GetValueByName("Close"));
    data->Locate(Date);
  }
}

std::vector<std::string> TCharter::DataValueLines(TDateTime Date) const {
  std::vector<std::string> out;
  TSeriesData* data = BaseSeries_ ? BaseSeries_->GetDisplayData() : nullptr;
  if (Date <= 0 || !data) {
    out = {"Date:\t-", "", "Open:\t-", "High:\t-", "Low:\t-", "Close:\t-"};
    return out;
  }
  out.push_back("Date:\t" + FormatDateTime("ddddd", Date));
  out.push_back("");
  if (data->Locate(Date)) {
    auto value = [&](const char* field) { return data->GetValueByName(field); };
    for (const char* f : {"Open", "High", "Low", "Close"})
      out.push_back(std::string(f) + ":\t" + FormatFloat("0.000#", value(f)));
    out.push_back("Volume:\t" + FormatFloat("0", value("Volume")));
    // Security-bound data name the column "Open Interest"; compressed copies "OpenInterest".
    const char* interest = data->IndexOfField("Open Interest") >= 0 ? "Open Interest" : "OpenInterest";
    out.push_back("Open Interest:\t" + FormatFloat("0", value(interest)));
  } else {
    for (const char* f : {"Open", "High", "Low", "Close"}) out.push_back(std::string(f) + ":\t-");
  }
  const TDateTime day = std::floor(Date);
  // The indicators' group, then the highlighters', each after an empty line.
  for (const bool hilites : {false, true}) {
    bool first = true;
    for (int p = 0; p < Panes_.Count(); ++p) {
      TChartWindow* pane = Panes_.GetWindow(p);
      for (int i = 0; i < pane->SeriesCount(); ++i) {
        TSeries* s = pane->GetSeries(i);
        const auto* source = dynamic_cast<const IDataWindowSource*>(s);
        if (!source || (dynamic_cast<const IChartHiLite*>(s) != nullptr) != hilites) continue;
        const auto values = source->DataWindowValues(day);
        if (values.empty()) continue;
        if (first) out.push_back("");
        first = false;
        for (const auto& [rawName, value] : values) {
          std::string name = rawName;
          std::replace(name.begin(), name.end(), '|', ' ');
          const std::string separator = ChartTextWidth(DataWindowFont, name) > 99 ? ":  " : ":\t";
          out.push_back(name + separator + DataWindowValueText(*s->PriceScale(), value));
        }
      }
    }
  }
  return out;
}

std::string DataWindowValueText(const TPriceScale& Scale, double Value) {
  switch (Scale.DisplayFormat) {
    case dfDecimal: return FormatFloat("0.####", Value);
    case dfFloat: return FormatFloat(Scale.DisplayFormatString, Value);
    case dfInteger: return FormatFloat("0", Value);
    // The same units as the price axis: 1,234,567 reads "1.2 M", not "1234.6 K".
    case dfCompressed: return FormatFloatScaled(Scale.DisplayFormatString, Value);
    default: return FormatFloat("0.000#", Value);
  }
}

// --- HiLite hints and the information frame ------------------------------------------------------

namespace {
std::string Trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  const auto b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}
}  // namespace

TEventItemListList& TCharter::CompanyEvents() {
  if (!CompanyEvents_) CompanyEvents_ = std::make_shared<TEventItemListList>(true);
  return *CompanyEvents_;
}

void TCharter::ShowHiLiteEventInfo(TSeries* Series, const std::string& Title, const std::string& Text,
                                   double Price, TDateTime Date) {
  const std::string title = Trimmed(Title), text = Trimmed(Text);
  if (OnHiLiteEvent) OnHiLiteEvent(Series, title, text, Date);
  const auto* hilite = dynamic_cast<const IChartHiLite*>(Series);
  if (hilite && hilite->BalloonHintsOn() && !text.empty() && text != Trimmed(Balloon.Text)) {
    Balloon.Visible = false;
    Balloon.Duration = 5;
    Balloon.Title = title;
    Balloon.Text = text;
    TSeriesData* data = BaseSeries_ ? BaseSeries_->GetSeriesData() : nullptr;
    if (data && data->Locate(Date)) {
      const double high = data->GetValueByName("High");
      Balloon.At = {DateToX(Date), high > Price ? Series->PriceToY(high) : Series->PriceToY(Price) - 25};
    } else {
      Balloon.At = LastMouse_;
    }
    Balloon.Visible = true;
    ++Balloon.ShowCount;
    if (OnBalloonChanged) OnBalloonChanged(this);
  }
  if (InformationFrameVisible_ && InformationFrame) {
    InformationFrame->ShowEventText(text, Date);
    InformationFrame->ShowEventText(title, Date);
  }
}

void TCharter::HideBalloon() {
  if (!Balloon.Visible && Balloon.Text.empty()) return;
  Balloon.Visible = false;
  Balloon.Title.clear();
  Balloon.Text.clear();
  if (OnBalloonChanged) OnBalloonChanged(this);
}

void TCharter::PositionInformationFrame() {
  if (!InformationFrameVisible_ || !InformationFrame) return;
  int top = Height_ - (ScrollBar_.Visible ? ScrollBar_.Height : 0) - InformationFrame->FrameHeight();
  if (BottomDateAxis_->Visible()) top -= RoundHalfEven(BottomDateAxis_->Height * OutputScale_);
  InformationFrame->SetFrameTop(top);
}

void TCharter::InformationFrameResized() {
  if (!InformationFrameVisible_ || !InformationFrame) return;
  TBracket bracket(*this);
  PositionInformationFrame();
  LayoutChartWindows();
}

void TCharter::SetInformationFrameVisible(bool Value) {
  TSeriesData* data = BaseSeries_ ? BaseSeries_->GetSeriesData() : nullptr;
  if (!data) return;
  TBracket bracket(*this);
  InformationFrameVisible_ = Value;
  if (!InformationFrame) return;
  // Connected as it first shows: hiding a frame never shown makes none.
  if (Value && !InformationFrameSetUp_) {
    InformationFrameSetUp_ = true;
    IChartInformationFrame::THandlers handlers;
    handlers.TabsChanged = [this] { InformationFrameTabsChanged(); };
    handlers.Refresh = [this] { InformationFrameRefresh(); };
    handlers.CancelOrder = OnCancelOrder;
    handlers.AmendOrder = OnAmendOrder;
    InformationFrame->ConnectFrame(handlers);
  }
  InformationFrame->SetFrameVisible(Value);
  if (!Value) return;
  PositionInformationFrame();
  InformationFrame->SetFrameSymbol(data->Symbol(), data->Exchange(), data->Occurrence());
  InformationFrame->SetCompanyEvents(CompanyEvents());
  LayoutChartWindows();
}

void TCharter::InformationFrameTabsChanged() {
  if (!InformationFrame) return;
  const bool any = InformationFrame->AnyPageShown();
  if (any != InformationFrameVisible_) SetInformationFrameVisible(any);
}

void TCharter::UpdateInformationFrameForHiLites() {
  if (!InformationFrame) return;
  bool shows = false;
  for (const std::string& name : InformationFrame->ListedHiLites())
    for (int p = 0; p < Panes_.Count() && !shows; ++p) {
      TChartWindow* pane = Panes_.GetWindow(p);
      for (int i = 0; i < pane->SeriesCount() && !shows; ++i) {
        const auto* hilite = dynamic_cast<const IChartHiLite*>(pane->GetSeries(i));
        shows = hilite && hilite->HasDataWindowValues() && pane->GetSeries(i)->GetTypeName() == name;
      }
    }
  if (shows != InformationFrameVisible_) SetInformationFrameVisible(shows);
}

void TCharter::InformationFrameRefresh() {
  if (OnInformationFrameRefresh) OnInformationFrameRefresh(nullptr);
}

}  // namespace mivo
