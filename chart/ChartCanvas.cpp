#include "chart/ChartCanvas.h"

#include <cmath>

namespace mivo {

namespace {
IChartTextMeasure* g_measure = nullptr;

// Ascent plus descent of a typical sans-serif face is about 1.2 em.
double EstimatedHeight(const TChartFontPropertiesRecord& Font) { return Font.Size * 96.0 / 72.0 * 1.2; }
}  // namespace

void SetChartTextMeasure(IChartTextMeasure* Measure) { g_measure = Measure; }

int ChartTextHeight(const TChartFontPropertiesRecord& Font, const std::string& Text) {
  if (g_measure) return g_measure->TextHeight(Font, Text);
  return static_cast<int>(std::lround(EstimatedHeight(Font)));
}

int ChartTextWidth(const TChartFontPropertiesRecord& Font, const std::string& Text) {
  if (g_measure) return g_measure->TextWidth(Font, Text);
  return static_cast<int>(std::lround(EstimatedHeight(Font) * 0.5 * static_cast<double>(Text.size())));
}

}  // namespace mivo
