#pragma once
// The common base of the drawing-tool kinds and the few kinds the chart
// engine itself relies on: the vertical line, the one-point line that marks
// the step-through date, and the price target.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "chart/DrawingTool.h"
#include "chart/MIVOCharter.h"

namespace mivo {

// A tool kind's property dialog, installed by the window layer.
void SetDrawingToolPropertiesDialog(std::function<bool(TDrawingTool&)> Dialog);

class TMIVODrawingTool : public TDrawingTool {
public:
  TMIVODrawingTool();

  void BuildPopupMenu(TChartMenu& Menu) override;
  bool IsOnePointTool() const override { return false; }
  std::string GetTypeName() const override { return Caption_; }
  std::string GetName() const override { return Caption_; }
  void LoadDefaultSettings() override {}
  bool ExecutePropertiesDialog() override;
  void Copy() override { CopyToClipboard(); }
  void Cut() override;
  void Delete() override;
  void ShowHelp() override;
  void ToggleLock() override;
  void Properties() override;
  void LoadToolSettings(TExtRegistry& /*Registry*/) override {}
  void SetChartWindow(TChartWindow* Pane) override;
  void SetSeries(TSeries* Series) override;
  void Assign(const TDrawingTool& Source) override;
  void Recalculate() override { CalculationSucceeded = true; }
  std::unique_ptr<TDrawingTool> Clone() const override;
  void CopyToClipboard() override;
  void Draw(IChartCanvas& /*Canvas*/) override {}
  bool HitTest(int /*X*/, int /*Y*/) override { return false; }
  void LoadFromFiler(const TObjectFilerObject& Object) override;
  void LoadToolSettingsFrom(TExtRegistry& Registry) override { LoadToolSettings(Registry); }
  int GetHotCursor() const override { return kHandPointCursor; }
  int HitTestHandle(int /*X*/, int /*Y*/) override { return 0; }
  void SaveToFiler(TObjectFilerObject& Object) const override;
  void UpdatePopupMenu(TPoint ScreenPoint) override;
  bool EditProperties() override;

  // Built on first use, when the kind's own BuildPopupMenu can run.
  TChartMenu& PopupMenu();
  TCharter* Chart() const;

  static constexpr int kHandPointCursor = -21;  // the platform's hand-point cursor
  int HelpContext = 1400;

protected:
  // The kind's own keys, written after the common ones.
  virtual void SaveKindKeys(TObjectFilerObject& /*Object*/) const {}
  virtual void LoadKindKeys(const TObjectFilerObject& /*Object*/) {}
  std::string Caption_;

private:
  TChartMenu PopupMenu_;
  bool PopupBuilt_ = false;
};

class TVerticalLine : public TMIVODrawingTool {
public:
  TVerticalLine();
  bool IsOnePointTool() const override { return true; }
  std::unique_ptr<TDrawingTool> CreateInstance() const override { return std::make_unique<TVerticalLine>(); }
  void Draw(IChartCanvas& Canvas) override;
  bool HitTest(int X, int Y) override;
  // The x of the line on the chart, -1 when its date is not shown.
  int LineX() const;
};

// The line that marks the step-through date.
class TStepThroughLine : public TVerticalLine {
public:
  TStepThroughLine();
  std::unique_ptr<TDrawingTool> CreateInstance() const override { return std::make_unique<TStepThroughLine>(); }
};

class TPriceTarget : public TMIVODrawingTool {
public:
  TPriceTarget();
  std::unique_ptr<TDrawingTool> CreateInstance() const override { return std::make_unique<TPriceTarget>(); }
  // Asks for the target's dates and prices again (set by the host).
  std::function<bool(TPriceTarget&)> OnRecalculate;
  void Recalculate() override;
  void Draw(IChartCanvas& Canvas) override;
  bool HitTest(int X, int Y) override;
};

// A straight line through its two points, drawn on to the pane's edge on
// the sides its ExtendLeft and ExtendRight ask for.
class TTrendLine : public TMIVODrawingTool {
public:
  TTrendLine();
  std::unique_ptr<TDrawingTool> CreateInstance() const override { return std::make_unique<TTrendLine>(); }
  void Draw(IChartCanvas& Canvas) override;
  bool HitTest(int X, int Y) override;
  // 5 on the start point, 8 on the end point, 0 elsewhere on the line.
  int HitTestHandle(int X, int Y) override;
  // The line's ends on the chart as drawn, extensions included; false
  // without a chart or series.
  bool DrawnEnds(TPoint& From, TPoint& To) const;

protected:
  bool PointsOnChart(TPoint& Start, TPoint& End) const;
};

// A trend line with an open arrow head at its end point. The head's length
// in pixels is kept in ThirdValue and its kind in ThirdDate (1, the one
// kind); the clipboard carries both as they are.
class TArrowLine : public TTrendLine {
public:
  TArrowLine();
  std::unique_ptr<TDrawingTool> CreateInstance() const override { return std::make_unique<TArrowLine>(); }
  void Draw(IChartCanvas& Canvas) override;
  // The three corners of the head (the tip first).
  std::array<TPoint, 3> HeadPoints() const;

protected:
  int ClipboardThirdRow() const override { return static_cast<int>(ThirdValue); }
};

// A line across the pane at the price of its one point.
class THorizontalLine : public TMIVODrawingTool {
public:
  THorizontalLine();
  bool IsOnePointTool() const override { return true; }
  std::unique_ptr<TDrawingTool> CreateInstance() const override { return std::make_unique<THorizontalLine>(); }
  void Draw(IChartCanvas& Canvas) override;
  bool HitTest(int X, int Y) override;
  // The row of the line, -1 without a series.
  int LineY() const;
};

// Registers the kinds above once each (a second call adds nothing).
void RegisterDrawingTools();

}  // namespace mivo
