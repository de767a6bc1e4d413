#include "chartwindows/forms/ChartDialogs.h"

#include "chart/MIVOCharter.h"
#include "chartwindows/forms/ChartPropertiesForm.h"
#include "chartwindows/forms/HiLitePropertiesForm.h"
#include "chartwindows/forms/IndicatorPropertiesForm.h"
#include "chartwindows/forms/MultipleMAPropertiesForm.h"
#include "hilites/MIVOCharterHiLites.h"
#include "indicators/MIVOIndicator.h"
#include "indicators/MultipleMovingAverages.h"

namespace mivo {

void InstallChartDialogs() {
  SetChartPropertiesDialog([](TCharter& chart) {
    TfrmChartProperties dialog;
    dialog.LoadFromChart(chart);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.ApplyToChart(chart);
    return true;
  });
  SetHiLitePropertiesDialog([](THiLite& copy, const std::string& key) {
    TfrmHiLiteProperties dialog;
    dialog.SetHiLite(&copy);
    dialog.RegistryKey = key;
    return dialog.exec() == QDialog::Accepted;
  });
  SetIndicatorPropertiesDialog([](TIndicator& copy, const std::string& key, bool parametersOnly) {
    if (dynamic_cast<TIMultipleAverage*>(&copy)) {
      TfrmMultipleMAProperties dialog;
      dialog.DefaultsKey = key;
      dialog.SetParametersOnly(parametersOnly);
      dialog.SetIndicator(&copy);
      dialog.SetScaleLocation(copy.PriceScale()->Location);
      dialog.SetScaleColor(copy.PriceScale()->Color);
      dialog.SetLabelColor(copy.Color);
      if (dialog.exec() != QDialog::Accepted) return false;
      if (!parametersOnly) {
        copy.PriceScale()->Location = static_cast<std::uint8_t>(dialog.Location);
        copy.PriceScale()->Color = dialog.ScaleColor;
        copy.Color = dialog.LabelColor;
      }
      return true;
    }
    TfrmIndicatorProperties dialog;
    dialog.DefaultsKey = key;
    dialog.SetIndicator(&copy);
    dialog.SetParametersOnly(parametersOnly);
    dialog.LoadScaleFrom(copy);
    if (dialog.exec() != QDialog::Accepted) return false;
    if (!parametersOnly) dialog.ApplyScaleTo(copy);
    return true;
  });
}

}  // namespace mivo
