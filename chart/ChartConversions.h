#pragma once
// Small conversions the chart's own units share: a grid style as a pen, and
// a chart font as the document filer stores it.
#include "chart/ChartCanvas.h"
#include "chart/ChartTypes.h"
#include "core/ObjectFilers.h"

namespace mivo {

inline TChartPenStyle PenStyleOf(TGridStyle Style) {
  switch (Style) {
    case gsDots: return cpsDot;
    case gsDashes: return cpsDash;
    default: return cpsSolid;
  }
}

inline TFilerFont ToFilerFont(const TChartFontPropertiesRecord& Font) {
  TFilerFont out;
  out.Name = Font.Name;
  out.Size = Font.Size;
  out.Color = Font.Color;
  out.Style.bits = Font.Style;
  return out;
}

// Keep names the style bits taken over; the rest are dropped.
inline TChartFontPropertiesRecord FromFilerFont(const TFilerFont& Font, TChartFontStyles Keep = 0xFF) {
  TChartFontPropertiesRecord out;
  out.Name = Font.Name;
  out.Size = Font.Size;
  out.Color = Font.Color;
  out.Style = static_cast<TChartFontStyles>(Font.Style.bits & Keep);
  return out;
}

}  // namespace mivo
