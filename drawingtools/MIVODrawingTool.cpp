#include "drawingtools/MIVODrawingTool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chart/ChartRegistries.h"
#include "chart/ChartWindow.h"
#include "core/ObjectFilers.h"

namespace mivo {

namespace {
std::function<bool(TDrawingTool&)> g_toolDialog;
}  // namespace

void SetDrawingToolPropertiesDialog(std::function<bool(TDrawingTool&)> Dialog) { g_toolDialog = std::move(Dialog); }

// --- TMIVODrawingTool -----------------------------------------------------------------------

TMIVODrawingTool::TMIVODrawingTool() = default;

TChartMenu& TMIVODrawingTool::PopupMenu() {
  if (!PopupBuilt_) {
    PopupBuilt_ = true;
    BuildPopupMenu(PopupMenu_);
  }
  return PopupMenu_;
}

TCharter* TMIVODrawingTool::Chart() const { return Pane_ ? Pane_->Chart() : nullptr; }

void TMIVODrawingTool::BuildPopupMenu(TChartMenu& Menu) {
  auto add = [&](const char* caption, const char* hint, int image, std::function<void()> click) {
    Menu.Add(caption, hint, image, std::move(click));
  };
  add("&Properties", "Modify Properties for the Current Drawing Tool", ChartMenuImageIndex(cmiProperties),
      [this] { Properties(); });
  add("-", "", -1, nullptr);
  add("Cu&t", "Cut the Current Drawing Tool to the Clipboard", ChartMenuImageIndex(cmiCut), [this] { Cut(); });
  add("&Copy", "Copy the Current Drawing Tool to the Clipboard", ChartMenuImageIndex(cmiCopy), [this] { Copy(); });
  add("&Delete", "Delete the selected Drawing Tool", ChartMenuImageIndex(cmiDelete), [this] { Delete(); });
  add("-", "", -1, nullptr);
  add("&Lock", "Lock the Drawing Tool so that it cannot be moved", ChartMenuImageIndex(cmiLock),
      [this] { ToggleLock(); });
  add("&Help", "Display Help on the current Drawing Tool", ChartMenuImageIndex(cmiHelp), [this] { ShowHelp(); });
}

void TMIVODrawingTool::UpdatePopupMenu(TPoint ScreenPoint) {
  PopupMenu();
  if (TChartMenuItem* first = PopupMenu_.Items.empty() ? nullptr : &PopupMenu_.Items[0])
    first->Caption = GetName() + " &Properties";
  for (auto& item : PopupMenu_.Items) {
    if (item.Caption == "&Lock" || item.Caption == "&Unlock") {
      item.Caption = Locked ? "&Unlock" : "&Lock";
      item.Hint = Locked ? "Unlock the Drawing Tool so that it can be moved"
                         : "Lock the Drawing Tool so that it cannot be moved";
      item.ImageIndex = ChartMenuImageIndex(Locked ? cmiUnlock : cmiLock);
    }
  }
  PopupChartMenuAt(PopupMenu_, ScreenPoint);
}

bool TMIVODrawingTool::ExecutePropertiesDialog() { return g_toolDialog ? g_toolDialog(*this) : false; }

bool TMIVODrawingTool::EditProperties() {
  if (!ExecutePropertiesDialog()) return false;
  Recalculate();
  Notify(kNotifyToolEdited, "");
  if (OnPropertiesChanged) OnPropertiesChanged(this);
  return true;
}

void TMIVODrawingTool::Properties() {
  TCharter* chart = Chart();
  if (EditProperties() && chart) chart->SetModified(true);
}

void TMIVODrawingTool::Cut() {
  CopyToClipboard();
  Notify(kNotifyToolRemoved, IdentityText());
}

void TMIVODrawingTool::Delete() { Notify(kNotifyToolRemoved, IdentityText()); }

void TMIVODrawingTool::ShowHelp() { ShowChartHelp(HelpContext); }

void TMIVODrawingTool::ToggleLock() {
  Locked = !Locked;
  if (TCharter* chart = Chart()) chart->SetModified(true);
}

void TMIVODrawingTool::SetChartWindow(TChartWindow* Pane) {
  Pane_ = Pane;
  for (int i = 0; i < ChildTools.Count(); ++i) ChildTools.GetItem(i)->SetChartWindow(Pane);
}

void TMIVODrawingTool::SetSeries(TSeries* Series) {
  Series_ = Series;
  for (int i = 0; i < ChildTools.Count(); ++i) ChildTools.GetItem(i)->SetSeries(Series);
}

void TMIVODrawingTool::Assign(const TDrawingTool& s) {
  Color = s.Color;
  Style = s.Style;
  StartDate = s.StartDate;
  StartValue = s.StartValue;
  EndDate = s.EndDate;
  EndValue = s.EndValue;
  ThirdDate = s.ThirdDate;
  ThirdValue = s.ThirdValue;
  ExtendLeft = s.ExtendLeft;
  ExtendRight = s.ExtendRight;
  Weighting = s.Weighting;
  Locked = s.Locked;
}

std::unique_ptr<TDrawingTool> TMIVODrawingTool::Clone() const {
  std::unique_ptr<TDrawingTool> copy = CreateInstance();
  if (copy) copy->Assign(*this);
  return copy;
}

void TMIVODrawingTool::SaveToFiler(TObjectFilerObject& o) const {
  o.WriteString("Name", GetName());
  o.WriteInteger("Color", Color);
  o.WriteInteger("Style", Style);
  o.WriteFloat("StartDate", StartDate);
  o.WriteFloat("StartValue", StartValue);
  o.WriteFloat("EndDate", EndDate);
  o.WriteFloat("EndValue", EndValue);
  o.WriteFloat("ThirdDate", ThirdDate);
  o.WriteFloat("ThirdValue", ThirdValue);
  o.WriteBoolean("ExtendLeft", ExtendLeft);
  o.WriteBoolean("ExtendRight", ExtendRight);
  o.WriteInteger("Weighting", Weighting);
  o.WriteBoolean("Locked", Locked);
  SaveKindKeys(o);
  if (ChildTools.Count() > 0) {
    auto list = std::make_unique<TObjectFilerObject>("ChildTools");
    for (int i = 0; i < ChildTools.Count(); ++i) {
      auto child = std::make_unique<TObjectFilerObject>("DrawingTool");
      ChildTools.GetItem(i)->SaveToFiler(*child);
      list->Objects().Add(std::move(child));
    }
    o.Objects().Add(std::move(list));
  }
}

void TMIVODrawingTool::LoadFromFiler(const TObjectFilerObject& o) {
  Color = o.ReadInteger("Color", Color);
  Style = static_cast<std::uint8_t>(o.ReadInteger("Style", Style));
  StartDate = o.ReadFloat("StartDate", StartDate);
  StartValue = o.ReadFloat("StartValue", StartValue);
  EndDate = o.ReadFloat("EndDate", EndDate);
  EndValue = o.ReadFloat("EndValue", EndValue);
  ThirdDate = o.ReadFloat("ThirdDate", ThirdDate);
  ThirdValue = o.ReadFloat("ThirdValue", ThirdValue);
  ExtendLeft = o.ReadBoolean("ExtendLeft", ExtendLeft);
  ExtendRight = o.ReadBoolean("ExtendRight", ExtendRight);
  Weighting = o.ReadInteger("Weighting", Weighting);
  Locked = o.ReadBoolean("Locked", Locked);
  LoadKindKeys(o);
}


void TMIVODrawingTool::CopyToClipboard() {
  CopyDataToChartClipboard(GetClipboardFormat(), ClipboardBytes());
}

// --- TVerticalLine ------------------------------------------------------------------------------

TVerticalLine::TVerticalLine() { Caption_ = "Vertical Line"; }

int TVerticalLine::LineX() const {
  TCharter* chart = Chart();
  if (!chart) return -1;
  const int x = chart->DateToX(StartDate);
  return x > 0 ? x : -1;
}

void TVerticalLine::Draw(IChartCanvas& Canvas) {
  const int x = LineX();
  if (x < 0 || !Pane_) return;
  Canvas.SetPen(Color, std::max(1, Weighting), static_cast<TChartPenStyle>(Style));
  Canvas.MoveTo(x, Pane_->ChartTop());
  Canvas.LineTo(x, Pane_->ChartTop() + Pane_->ChartHeight());
}

bool TVerticalLine::HitTest(int X, int Y) {
  const int x = LineX();
  if (x < 0 || !Pane_) return false;
  return Y >= Pane_->Top() && Y < Pane_->Top() + Pane_->Height() &&
         PointNearLine({X, Y}, {x, Pane_->ChartTop()}, {x, Pane_->ChartTop() + Pane_->ChartHeight()});
}

TStepThroughLine::TStepThroughLine() { Caption_ = "Chart Step Through Line"; }

// --- TPriceTarget ---------------------------------------------------------------------------------

TPriceTarget::TPriceTarget() { Caption_ = "Price Target"; }

void TPriceTarget::Recalculate() { CalculationSucceeded = OnRecalculate ? OnRecalculate(*this) : true; }

void TPriceTarget::Draw(IChartCanvas& Canvas) {
  TCharter* chart = Chart();
  if (!chart || !Series_) return;
  const int x1 = chart->DateToXExtended(StartDate), x2 = chart->DateToXExtended(EndDate);
  Canvas.SetPen(Color, std::max(1, Weighting), static_cast<TChartPenStyle>(Style));
  Canvas.MoveTo(x1, Series_->PriceToY(StartValue));
  Canvas.LineTo(x2, Series_->PriceToY(EndValue));
}

bool TPriceTarget::HitTest(int X, int Y) {
  TCharter* chart = Chart();
  if (!chart || !Series_) return false;
  const TPoint a{chart->DateToXExtended(StartDate), Series_->PriceToY(StartValue)};
  const TPoint b{chart->DateToXExtended(EndDate), Series_->PriceToY(EndValue)};
  return PointNearLine({X, Y}, a, b);
}

// --- TTrendLine -----------------------------------------------------------------------------------

TTrendLine::TTrendLine() { Caption_ = "TrendLine"; }

bool TTrendLine::PointsOnChart(TPoint& Start, TPoint& End) const {
  TCharter* chart = Chart();
  if (!chart || !Series_ || !Pane_) return false;
  Start = {chart->DateToXExtended(StartDate), Series_->PriceToY(StartValue)};
  End = {chart->DateToXExtended(EndDate), Series_->PriceToY(EndValue)};
  return true;
}

bool TTrendLine::DrawnEnds(TPoint& From, TPoint& To) const {
  TPoint a, b;
  if (!PointsOnChart(a, b)) return false;
  From = a;
  To = b;
  if (a.X == b.X) {
    // Upright: the extensions run to the top and bottom of the pane.
    const int top = Pane_->ChartTop(), bottom = Pane_->ChartTop() + Pane_->ChartHeight();
    const bool upwards = b.Y < a.Y;
    if (ExtendLeft) From.Y = upwards ? bottom : top;
    if (ExtendRight) To.Y = upwards ? top : bottom;
    return true;
  }
  const double slope = static_cast<double>(b.Y - a.Y) / (b.X - a.X);
  auto yAt = [&](int x) { return static_cast<int>(std::lround(a.Y + slope * (x - a.X))); };
  // Left and right go by the chart, whichever point was placed first.
  TPoint& left = a.X < b.X ? From : To;
  TPoint& right = a.X < b.X ? To : From;
  if (ExtendLeft) left = {Pane_->Left, yAt(Pane_->Left)};
  if (ExtendRight) right = {Pane_->Right, yAt(Pane_->Right)};
  return true;
}

void TTrendLine::Draw(IChartCanvas& Canvas) {
  TPoint from, to;
  if (!DrawnEnds(from, to)) return;
  Canvas.SetPen(Color, std::max(1, Weighting), static_cast<TChartPenStyle>(Style));
  Canvas.MoveTo(from.X, from.Y);
  Canvas.LineTo(to.X, to.Y);
  if (Selected) {
    // The two points the line is held by.
    TPoint a, b;
    PointsOnChart(a, b);
    Canvas.SetBrush(Color, cbsSolid);
    for (const TPoint& p : {a, b}) Canvas.FillRect({p.X - 3, p.Y - 3, p.X + 4, p.Y + 4});
  }
}

bool TTrendLine::HitTest(int X, int Y) {
  TPoint from, to;
  if (!DrawnEnds(from, to)) return false;
  return Y >= Pane_->Top() && Y < Pane_->Bottom() && PointNearLine({X, Y}, from, to);
}

int TTrendLine::HitTestHandle(int X, int Y) {
  TPoint a, b;
  if (!PointsOnChart(a, b)) return 0;
  auto near = [&](const TPoint& p) { return std::abs(X - p.X) <= 4 && std::abs(Y - p.Y) <= 4; };
  if (near(a)) return 5;
  if (near(b)) return 8;
  return 0;
}

// --- TArrowLine -----------------------------------------------------------------------------------

TArrowLine::TArrowLine() {
  Caption_ = "Arrowline";
  ThirdValue = 12;
  ThirdDate = 1;
}

std::array<TPoint, 3> TArrowLine::HeadPoints() const {
  TPoint a, b;
  if (!PointsOnChart(a, b)) return {};
  const double dx = b.X - a.X, dy = b.Y - a.Y, length = std::hypot(dx, dy);
  if (length < 1) return {b, b, b};
  const double head = ThirdValue > 0 ? ThirdValue : 12;
  const double ux = dx / length, uy = dy / length;
  // A head of 30 degrees either side of the line.
  const double back = head * std::cos(0.5236), side = head * std::sin(0.5236);
  auto at = [&](double along, double across) {
    return TPoint{static_cast<int>(std::lround(b.X - ux * along - uy * across)),
                  static_cast<int>(std::lround(b.Y - uy * along + ux * across))};
  };
  return {b, at(back, side), at(back, -side)};
}

void TArrowLine::Draw(IChartCanvas& Canvas) {
  TTrendLine::Draw(Canvas);
  if (!Chart() || !Series_ || !Pane_) return;
  const std::array<TPoint, 3> head = HeadPoints();
  Canvas.SetPen(Color, std::max(1, Weighting), cpsSolid);
  Canvas.Polyline({head[1], head[0], head[2]});
}

// --- THorizontalLine ------------------------------------------------------------------------------

THorizontalLine::THorizontalLine() { Caption_ = "Horizontal Line"; }

int THorizontalLine::LineY() const { return Series_ && Pane_ ? Series_->PriceToY(StartValue) : -1; }

void THorizontalLine::Draw(IChartCanvas& Canvas) {
  const int y = LineY();
  if (y < 0) return;
  Canvas.SetPen(Color, std::max(1, Weighting), static_cast<TChartPenStyle>(Style));
  Canvas.MoveTo(Pane_->Left, y);
  Canvas.LineTo(Pane_->Right, y);
}

bool THorizontalLine::HitTest(int X, int Y) {
  const int y = LineY();
  if (y < 0) return false;
  return Y >= Pane_->Top() && Y < Pane_->Bottom() && PointNearLine({X, Y}, {Pane_->Left, y}, {Pane_->Right, y});
}

void RegisterDrawingTools() {
  TDrawingToolRegister& reg = DrawingToolRegister();
  // The caption is checked first: an agent picks its cursor when it is made.
  if (reg.IndexOf("TrendLine") < 0)
    reg.AddAgent("Line", MakeDrawingToolAgent<TTrendLine>("TTrendLine", "TrendLine", "a", true));
  if (reg.IndexOf("Horizontal Line") < 0)
    reg.AddAgent("Line", MakeDrawingToolAgent<THorizontalLine>("THorizontalLine", "Horizontal Line", "a", true));
  if (reg.IndexOf("Arrowline") < 0)
    reg.AddAgent("Line", MakeDrawingToolAgent<TArrowLine>("TArrowLine", "Arrowline", "an", true));
  if (reg.IndexOf("Vertical Line") < 0)
    reg.AddAgent("Line", MakeDrawingToolAgent<TVerticalLine>("TVerticalLine", "Vertical Line", "a", true));
  if (reg.IndexOf("Chart Step Through Line") < 0)
    reg.AddAgent("Line", MakeDrawingToolAgent<TStepThroughLine>("TStepThroughLine", "Chart Step Through Line",
                                                                "", false));
  if (reg.IndexOf("Price Target") < 0)
    reg.AddAgent("Trading Tools", MakeDrawingToolAgent<TPriceTarget>("TPriceTarget", "Price Target", "a", false));
}

}  // namespace mivo
