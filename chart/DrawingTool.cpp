#include "chart/DrawingTool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "chart/ChartRegistries.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"

namespace mivo {

int TDrawingToolList::Add(TDrawingTool* Tool) {
  Items_.push_back(Tool);
  return Count() - 1;
}
TDrawingTool* TDrawingToolList::GetItem(int Index) const {
  return (Index >= 0 && Index < Count()) ? Items_[static_cast<std::size_t>(Index)] : nullptr;
}
int TDrawingToolList::IndexOf(const TDrawingTool* Tool) const {
  auto it = std::find(Items_.begin(), Items_.end(), Tool);
  return it == Items_.end() ? -1 : static_cast<int>(it - Items_.begin());
}
bool TDrawingToolList::Remove(TDrawingTool* Tool) {
  auto it = std::find(Items_.begin(), Items_.end(), Tool);
  if (it == Items_.end()) return false;
  Items_.erase(it);
  return true;
}
int TDrawingToolList::IndexOfName(const std::string& Text) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items_[static_cast<std::size_t>(i)]->GetName(), Text)) return i;
  return -1;
}

TDrawingTool::TDrawingTool() : CalculationSucceeded(true), KindFlag1_(false), KindFlag2_(false) {}

std::string TDrawingTool::GetClipboardFormat() const { return CF_CHART_DRAWING_TOOL; }

std::string TDrawingTool::ClipboardBytes() const {
  TObjectFiler filer;
  TObjectFilerObject* o = filer.GetObject("Drawing Tool");
  SaveToFiler(*o);
  o->WriteString("Name", GetName());
  o->WriteFloat("StartDate", StartDate);
  o->WriteFloat("EndDate", EndDate);
  o->WriteFloat("ThirdDate", ThirdDate);
  if (Series_) {
    o->WriteInteger("StartValueY", Series_->PriceToY(StartValue));
    o->WriteInteger("EndValueY", Series_->PriceToY(EndValue));
  }
  o->WriteInteger("ThirdValueY", ClipboardThirdRow());
  return filer.SaveToBytes();
}

int TDrawingTool::ClipboardThirdRow() const { return Series_ ? Series_->PriceToY(ThirdValue) : 0; }

std::string TDrawingTool::IdentityText() const {
  return std::to_string(reinterpret_cast<std::uintptr_t>(static_cast<const void*>(this)));
}

TPoint PointDifference(TPoint A, TPoint B) { return {A.X - B.X, A.Y - B.Y}; }

TLineParameters LineParameters(TPoint P1, TPoint P2) {
  const TPoint d = PointDifference(P2, P1);
  TLineParameters lp;
  if (d.X == 0 && d.Y == 0) return lp;
  if (std::abs(d.X) < std::abs(d.Y)) {
    lp.Axis = 2;
    lp.Slope = static_cast<double>(d.X) / d.Y;
    lp.Intercept = P1.X - P1.Y * lp.Slope;
  } else {
    lp.Axis = 1;
    lp.Slope = static_cast<double>(d.Y) / d.X;
    lp.Intercept = P1.Y - P1.X * lp.Slope;
  }
  return lp;
}

bool PointNearLine(TPoint Point, TPoint P1, TPoint P2) {
  const TLineParameters lp = LineParameters(P1, P2);
  if (lp.Axis == 1) {
    if (Point.X < std::min(P1.X, P2.X) || Point.X > std::max(P1.X, P2.X)) return false;
    const int expected = RoundHalfEven(lp.Slope * Point.X + lp.Intercept);
    return std::abs(expected - Point.Y) < 5;
  }
  if (lp.Axis == 2) {
    if (Point.Y < std::min(P1.Y, P2.Y) || Point.Y > std::max(P1.Y, P2.Y)) return false;
    const int expected = RoundHalfEven(lp.Slope * Point.Y + lp.Intercept);
    return std::abs(expected - Point.X) < 5;
  }
  return false;
}

int EllipseHitTest(const TRect& Rect, TPoint Point, double Tolerance) {
  const int a = (Rect.Right - Rect.Left) / 2;  // C++ division truncates towards zero
  const int b = (Rect.Bottom - Rect.Top) / 2;
  if (a == 0 || b == 0) return 1;
  const double c = Point.X - a - Rect.Left;
  const double d = Point.Y - b - Rect.Top;
  const double e = c * c / (static_cast<double>(a) * a) + d * d / (static_cast<double>(b) * b);
  if (e <= 1 + Tolerance) return e < 1 - Tolerance ? -1 : 0;
  return 1;
}

}  // namespace mivo
