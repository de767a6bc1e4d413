#pragma once
// The chart's two price axes and two date axes: their settings, defaults and
// persistence, and their drawing of labels, ticks and grid lines through the
// chart canvas; their popup menus as plain data. The property dialogs are
// installed by the window layer.
#include <functional>
#include <string>
#include <vector>

#include "chart/ChartCanvas.h"
#include "chart/Series.h"
#include "chart/ChartTypes.h"
#include "core/ObserverSubjectInterfaces.h"
#include "platform/Geometry.h"

namespace mivo {

class TCharter;
class TExtRegistry;
class TObjectFilerObject;
class TPriceScale;
class TSeries;

enum TAxisPosition : std::uint8_t { apTop, apBottom, apLeft, apRight };

class TChartAxis : public TSimpleSubject {
public:
  TChartAxis(TCharter* Chart, TAxisPosition Position) : Chart_(Chart), Position_(Position) {}
  TAxisPosition Position() const { return Position_; }
  TCharter* Chart() const { return Chart_; }
  bool Visible() const { return Visible_; }
  virtual void SetVisible(bool Value) { Visible_ = Value; }
  const TChartFontPropertiesRecord& Font() const { return Font_; }
  virtual void SetFont(const TChartFontPropertiesRecord& Font) { Font_ = Font; }
  // The font labels are written in: the chart's when ParentFont is set.
  TChartFontPropertiesRecord LabelFont() const;
  bool ParentFont = true;
  TColor BackColor = clWhite;
  TColor GridColor = clSilver;
  TGridStyle GridStyle = gsDots;
  int GridWeighting = 1;
  bool GridVisible = true;
  TColor MinorGridColor = clSilver;
  TGridStyle MinorGridStyle = gsDots;
  int MinorGridWeighting = 1;
  bool MinorGridVisible = false;
  // Reads the axis's own defaults from its subkey of the chart settings key.
  virtual void LoadDefaultSettings(TExtRegistry& /*Registry*/) {}

  // The axis's own popup menu: properties, then help.
  TChartMenu& PopupMenu() { return PopupMenu_; }
  virtual void BuildPopupMenu(TChartMenu& Menu) = 0;
  // Names the side in the first item and pops the menu up at a screen point.
  virtual void UpdatePopupMenu(TPoint ScreenPoint) = 0;
  // The property dialog; on OK the axis takes its values, tells its
  // observers and answers true.
  virtual bool EditProperties() = 0;
  void Properties() { EditProperties(); }
  virtual void ShowHelp() = 0;

protected:
  // A grid pen: style by TGridStyle, one pixel below weighting 2, else
  // round(weighting x scale) pixels.
  void SelectGridPen(IChartCanvas& Canvas, TColor Color, TGridStyle Style, int Weighting) const;
  // Reads the chart-font flag, written under one key, accepting the key older
  // documents wrote it under.
  static bool ReadChartFontFlag(const TObjectFilerObject& Object, bool Default);
  // The keys both axis kinds write: visibility, size (under SizeKey), grid, font.
  void SaveGeneralToFiler(TObjectFilerObject& Object, const char* SizeKey, int Size) const;
  // Colours, font, grid and visibility: what both axis kinds copy.
  void AssignGeneralFrom(const TChartAxis& Source);
  void LoadGridFromFiler(const TObjectFilerObject& Object, bool DefaultVisible, TColor DefaultColor,
                         TGridStyle DefaultStyle);

  TCharter* Chart_;
  TAxisPosition Position_;
  bool Visible_ = false;
  TChartFontPropertiesRecord Font_;
  TChartMenu PopupMenu_;
};

class TPriceAxis : public TChartAxis {
public:
  TPriceAxis(TCharter* Chart, TAxisPosition Position);
  int Width = 70;
  // Text height of "A" in the axis font plus 5.
  int LabelHeight() const { return LabelHeight_; }
  void SetFont(const TChartFontPropertiesRecord& Font) override;
  virtual void AssignFrom(const TPriceAxis& Source);
  bool RightSide() const { return Position_ == apRight; }

  // The width needed by automatic label formats; other formats keep Width.
  virtual void UpdateAutoWidth(IChartCanvas& Canvas);
  // Labels, ticks, grid lines and badges of every series shown on this side.
  virtual void Draw(IChartCanvas& Canvas, const TRect& AxisRect, int PlotLeft, int PlotRight);
  void LoadDefaultSettings(TExtRegistry& Registry) override;
  virtual void SaveToFiler(TObjectFilerObject& Object) const;
  virtual void LoadFromFiler(const TObjectFilerObject& Object);

  void BuildPopupMenu(TChartMenu& Menu) override;
  void UpdatePopupMenu(TPoint ScreenPoint) override;
  // Notifies 202 (right) or 203 (left) after OK.
  bool EditProperties() override;
  void ShowHelp() override;

  // A label's text in the scale's display format.
  static std::string FormatLabel(const TPriceScale& Scale, double Value);
  // The label values of a scale from Bottom to Top (steps of 1 for a unit of 0).
  static std::vector<double> LabelValues(const TPriceScale& Scale);

  TChartPriceAxisPropertiesRecord Defaults;

private:
  bool ShownHere(const TSeries& Series) const;
  int LabelHeight_ = 0;
};

class TDateAxis : public TChartAxis {
public:
  TDateAxis(TCharter* Chart, TAxisPosition Position);
  int Height = 15;
  virtual void AssignFrom(const TDateAxis& Source);
  bool BottomSide() const { return Position_ == apBottom; }

  void SetFont(const TChartFontPropertiesRecord& Font) override;
  int LabelHeight() const { return LabelHeight_; }
  const TChartFontPropertiesRecord& YearFont() const { return YearFont_; }
  void SetYearFont(const TChartFontPropertiesRecord& Font);
  bool YearParentFont() const { return YearParentFont_; }
  void SetYearParentFont(bool Value);

  TDateLabelInterval LabelIntervals = dliMajorDates;
  // Every n-th bar in specific-period mode; values below 1 count as 1.
  int MajorLabelIntervals = 10;
  int MinorLabelIntervals = 1;
  bool FullDate = false;
  // Labels turned by 270 degrees (wall-chart printing).
  bool VerticalLabels = false;

  virtual void Draw(IChartCanvas& Canvas, const TRect& AxisRect, int PlotTop, int PlotBottom);
  void LoadDefaultSettings(TExtRegistry& Registry) override;
  virtual void SaveToFiler(TObjectFilerObject& Object) const;
  virtual void LoadFromFiler(const TObjectFilerObject& Object);

  void BuildPopupMenu(TChartMenu& Menu) override;
  void UpdatePopupMenu(TPoint ScreenPoint) override;
  // Notifies 201 (bottom) or 200 (top) after OK.
  bool EditProperties() override;
  void ShowHelp() override;

  // What the last Draw found: the x of each major and minor boundary, and the
  // labels written with their left x.
  struct TDrawnLabel {
    int X = 0;
    std::string Text;
    bool Year = false;
  };
  const std::vector<int>& MajorGridX() const { return MajorX_; }
  const std::vector<int>& MinorGridX() const { return MinorX_; }
  const std::vector<TDrawnLabel>& DrawnLabels() const { return Labels_; }

  TChartDateAxisPropertiesRecord Defaults;

private:
  int LabelHeight_ = 0;
  TChartFontPropertiesRecord YearFont_;
  bool YearParentFont_ = true;
  std::vector<int> MajorX_;
  std::vector<int> MinorX_;
  std::vector<TDrawnLabel> Labels_;
};

// The axes' property dialogs (installed by the window layer): true on OK,
// with the dialog's values applied to the axis.
void SetPriceAxisPropertiesDialog(std::function<bool(TPriceAxis&)> Dialog);
void SetDateAxisPropertiesDialog(std::function<bool(TDateAxis&)> Dialog);

// Label intervals as used: never below 1.
inline int EffectiveInterval(int Value) { return Value < 1 ? 1 : Value; }

}  // namespace mivo
