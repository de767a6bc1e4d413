#include "chartwindows/forms/ChartLook.h"

#include <cmath>
#include <initializer_list>

#include "chart/MIVOCharter.h"
#include "settings/MIVOKelvarnGlobal.h"

namespace mivo {

void StyleProgramChart(TCharter& Chart, double Scale) {
  TChartUpdate update(Chart);
  Chart.SetDisplayBorder(false);
  Chart.SetColor(clWhite);
  Chart.AllowSizeWindows = true;
  Chart.BottomDateAxis().Height = 15;
  Chart.CopyrightString = GlobalProperties()->CopyrightText;
  Chart.URLString = GlobalProperties()->ChartAddressText;
  try {
    Chart.LoadDefaultSettings();
  } catch (const std::exception&) {
    // Unreadable chart settings leave the program's built-in look.
  }
  if (Scale <= 1) return;
  for (TChartAxis* axis : std::initializer_list<TChartAxis*>{&Chart.LeftPriceAxis(), &Chart.RightPriceAxis(),
                                                             &Chart.TopDateAxis(), &Chart.BottomDateAxis()}) {
    TChartFontPropertiesRecord font = axis->Font();
    font.Size = 9;
    axis->SetFont(font);
  }
  for (TDateAxis* axis : {&Chart.TopDateAxis(), &Chart.BottomDateAxis()}) {
    TChartFontPropertiesRecord year = axis->YearFont();
    year.Size = 9;
    axis->SetYearFont(year);
    axis->Height = static_cast<int>(std::lround(axis->Height * Scale));
  }
}

}  // namespace mivo
