#pragma once
// The crosshair settings of one chart, and the four small labels that follow
// the crosshair along the axes, each keeping the picture it covers so that
// moving the crosshair only puts a few pixels back.
#include <cstdint>
#include <functional>
#include <string>

#include "chart/ChartCanvas.h"
#include "chart/ChartTypes.h"
#include "platform/Geometry.h"

namespace mivo {

class TCharter;
class TExtRegistry;

class TCrosshair {
public:
  TCrosshair();
  virtual ~TCrosshair() = default;

  // The four flags, the label colour and font; the target keeps its Weighting.
  virtual void AssignFrom(const TCrosshair& Source);
  // Each value defaults to the current one.
  virtual void LoadSettings(TExtRegistry& Registry);
  // The crosshair dialog on a copy; on OK the four flags, the label colour
  // and font and the weighting are taken back inside the chart's update
  // bracket, and the answer is true.
  virtual bool EditProperties();

  bool VerticalLineVisible = true;
  bool HorizontalLineVisible = true;
  bool PriceLabelVisible = true;
  bool DateLabelVisible = true;
  TColor LabelColor = 0xFFF3E6;
  TChartFontPropertiesRecord LabelFont;
  TCharter* Parent = nullptr;
  int Weighting = 1;
};

// The crosshair dialog (installed by the window layer): edits the copy it
// is given, true on OK.
void SetCrosshairPropertiesDialog(std::function<bool(TCrosshair&)> Dialog);

// One axis label of the crosshair.
class TAxisCrosshairBitmap {
public:
  explicit TAxisCrosshairBitmap(int Slot) : Slot_(Slot) {}

  // Keeps the canvas area the label will cover, its top-left at the point.
  void SaveBackground(TPoint Point, IChartCanvas& Canvas);
  // Puts the kept area back (nothing when none is kept).
  void RestoreBackground(IChartCanvas& Canvas);
  void ForgetBackground() { Saved_ = false; }
  bool HasBackground() const { return Saved_; }
  // The label at the kept point: a box in Color with a black frame, the text at (2, 2).
  void DrawLabel(IChartCanvas& Canvas);

  void SetText(const std::string& Text);
  void SetColor(TColor Color);
  void SetHeight(int Value);
  void SetWidth(int Value);
  const std::string& Text() const { return Text_; }
  TColor Color() const { return Color_; }
  int Width() const { return Width_; }
  int Height() const { return Height_; }
  TPoint Position() const { return Point_; }
  // How often the label's picture was made again (only on real changes).
  int RenderCount() const { return RenderCount_; }

  TChartFontPropertiesRecord Font;

private:
  int Slot_;
  bool Saved_ = false;
  TPoint Point_{0, 0};
  TRect SavedRect_{};
  std::string Text_;
  TColor Color_ = clWhite;
  int Width_ = 0;
  int Height_ = 0;
  int RenderCount_ = 0;
};

}  // namespace mivo
