#pragma once
// The chart's two price axes and two date axes: what the chart's layout and
// scales need of them (visibility, size, font and the defaults record).
// Their drawing and property dialogs belong to the axis units built on these.
#include <string>

#include "chart/ChartTypes.h"
#include "core/ObserverSubjectInterfaces.h"

namespace mivo {

class TCharter;
class TExtRegistry;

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
  bool ParentFont = true;
  TColor BackColor = clWhite;
  TColor GridColor = clSilver;
  TGridStyle GridStyle = gsDots;
  bool GridVisible = true;
  // Reads the axis's own defaults from its subkey of the chart settings key.
  virtual void LoadDefaultSettings(TExtRegistry& /*Registry*/) {}

protected:
  TCharter* Chart_;
  TAxisPosition Position_;
  bool Visible_ = false;
  TChartFontPropertiesRecord Font_;
};

class TPriceAxis : public TChartAxis {
public:
  TPriceAxis(TCharter* Chart, TAxisPosition Position);
  int Width = 70;
  // Text height of "A" in the axis font plus 5.
  int LabelHeight() const { return LabelHeight_; }
  void SetFont(const TChartFontPropertiesRecord& Font) override;
  virtual void AssignFrom(const TPriceAxis& Source);
  TChartPriceAxisPropertiesRecord Defaults;

private:
  int LabelHeight_ = 0;
};

class TDateAxis : public TChartAxis {
public:
  TDateAxis(TCharter* Chart, TAxisPosition Position);
  int Height = 15;
  virtual void AssignFrom(const TDateAxis& Source);
  TChartDateAxisPropertiesRecord Defaults;
};

}  // namespace mivo
