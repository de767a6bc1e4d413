#include "chart/ChartTypes.h"

namespace mivo {

const TChartFontPropertiesRecord DefaultChartFontProperties{};

const TChartPriceAxisPropertiesRecord DefaultLeftPriceAxisProperties{};

const TChartPriceAxisPropertiesRecord DefaultRightPriceAxisProperties = [] {
  TChartPriceAxisPropertiesRecord r;
  r.Visible = true;
  return r;
}();

const TChartDateAxisPropertiesRecord DefaultTopDateAxisProperties{};

const TChartDateAxisPropertiesRecord DefaultBottomDateAxisProperties = [] {
  TChartDateAxisPropertiesRecord r;
  r.Visible = true;
  return r;
}();

const TChartPropertiesRecord DefaultChartProperties{};

}  // namespace mivo
