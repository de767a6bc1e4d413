#pragma once
// The drawing-tool contract the chart works with, and the two hit tests of
// the geometry library that tools use: a point near a segment and a point
// against an ellipse.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/Series.h"
#include "base/Colors.h"
#include "base/DateTime.h"
#include "core/ObserverSubjectInterfaces.h"
#include "platform/Geometry.h"

namespace mivo {

class TObjectFilerObject;
class TExtRegistry;
class TChartWindow;
class TDrawingTool;

// Non-owning list of tools (the chart's own list owns them).
class TDrawingToolList {
public:
  int Add(TDrawingTool* Tool);
  TDrawingTool* GetItem(int Index) const;  // nullptr out of range
  int IndexOf(const TDrawingTool* Tool) const;
  bool Remove(TDrawingTool* Tool);
  // The first tool whose GetName matches ignoring case; -1 when none.
  int IndexOfName(const std::string& Text) const;
  int Count() const { return static_cast<int>(Items_.size()); }
  void Clear() { Items_.clear(); }

private:
  std::vector<TDrawingTool*> Items_;
};

using TDrawingToolCalcEvent = std::function<void(TDrawingTool*, const std::vector<std::string>&, double)>;

class TDrawingTool : public TSimpleSubject {
public:
  TDrawingTool();
  ~TDrawingTool() override = default;

  virtual void BuildPopupMenu(TChartMenu& Menu) = 0;
  virtual bool IsOnePointTool() const = 0;
  virtual int GetPlacementKind() const { return 0; }
  // The registered name of the tool clipboard format.
  virtual std::string GetClipboardFormat() const;
  // The clipboard object "Drawing Tool": the tool's keys, then "Name", the
  // three dates and the pixel rows of its three points.
  virtual std::string ClipboardBytes() const;
  virtual std::string GetTypeName() const = 0;
  virtual std::string GetName() const = 0;
  virtual void LoadDefaultSettings() = 0;
  virtual bool ExecutePropertiesDialog() = 0;
  virtual void Copy() = 0;
  virtual void Cut() = 0;
  virtual void Delete() = 0;
  virtual void ShowHelp() = 0;
  virtual void ToggleLock() = 0;
  virtual void Properties() = 0;
  virtual void LoadToolSettings(TExtRegistry& Registry) = 0;
  virtual void SetChartWindow(TChartWindow* Pane) = 0;
  virtual void SetSeries(TSeries* Series) = 0;
  virtual void SetExtraMenuVisible(bool Value) { ExtraMenuVisible = Value; }
  virtual void Assign(const TDrawingTool& Source) = 0;
  virtual void Recalculate() = 0;
  virtual std::unique_ptr<TDrawingTool> Clone() const = 0;
  virtual void CopyToClipboard() = 0;
  virtual void Draw(IChartCanvas& Canvas) = 0;
  virtual bool HitTest(int X, int Y) = 0;
  virtual void LoadFromFiler(const TObjectFilerObject& Object) = 0;
  virtual void LoadToolSettingsFrom(TExtRegistry& Registry) = 0;
  virtual int GetHotCursor() const = 0;
  virtual int HitTestHandle(int X, int Y) = 0;
  virtual std::unique_ptr<TDrawingTool> CreateInstance() const = 0;
  virtual void SaveToFiler(TObjectFilerObject& Object) const = 0;
  virtual void UpdatePopupMenu(TPoint ScreenPoint) = 0;
  virtual bool EditProperties() = 0;

  TChartWindow* Pane() const { return Pane_; }
  TSeries* Series() const { return Series_; }
  std::string IdentityText() const;

  TColor Color = clBlack;
  std::uint8_t Style = 0;
  bool Selected = false;
  TDateTime StartDate = 0;
  double StartValue = 0;
  TDateTime EndDate = 0;
  double EndValue = 0;
  TDateTime ThirdDate = 0;
  double ThirdValue = 0;
  bool ExtendLeft = false;
  bool ExtendRight = false;
  int Weighting = 1;
  bool Locked = false;
  bool ExtraMenuVisible = false;
  TDrawingToolCalcEvent OnAfterCalc;
  std::function<void(TDrawingTool*)> OnPropertiesChanged;
  bool CalculationSucceeded = true;
  TDrawingToolList ChildTools;

protected:
  // "ThirdValueY" of the clipboard object: the third point's pixel row.
  virtual int ClipboardThirdRow() const;
  TChartWindow* Pane_ = nullptr;
  TSeries* Series_ = nullptr;
  // Two per-kind switches the base clears.
  bool KindFlag1_ = false;
  bool KindFlag2_ = false;
};

// Whether the point lies on the segment p1-p2 within 5 pixels.
bool PointNearLine(TPoint Point, TPoint P1, TPoint P2);
// -1 inside the ellipse inscribed in the rectangle, 0 on its rim band
// (relative tolerance), 1 outside.
int EllipseHitTest(const TRect& Rect, TPoint Point, double Tolerance);

// The helpers the two tests use.
TPoint PointDifference(TPoint A, TPoint B);
struct TLineParameters {
  int Axis = 0;  // 0 degenerate, 1 along x (y = slope x + intercept), 2 along y
  double Slope = 0;
  double Intercept = 0;
};
TLineParameters LineParameters(TPoint P1, TPoint P2);

}  // namespace mivo
