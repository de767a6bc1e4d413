#include "chartwindows/forms/ChartDialogs.h"

#include <QRadioButton>

#include "chart/ChartRegistries.h"
#include "chart/ChartWindow.h"
#include "chart/MIVOCharter.h"
#include "chartwindows/forms/AxisPropertiesForms.h"
#include "chartwindows/forms/SeriesDialogs.h"
#include "chartwindows/forms/SeriesDialogSupport.h"
#include "chartwindows/forms/ChartPropertiesForm.h"
#include "chartwindows/forms/DrawingToolPropertiesForm.h"
#include "chartwindows/forms/HiLitePropertiesForm.h"
#include "chartwindows/forms/IndicatorPropertiesForm.h"
#include "chartwindows/forms/MultipleMAPropertiesForm.h"
#include "drawingtools/MIVODrawingTool.h"
#include "hilites/MIVOCharterHiLites.h"
#include "indicators/MIVOIndicator.h"
#include "indicators/MultipleMovingAverages.h"

namespace mivo {

namespace {
// The series of the indicator's pane whose scale it may share: not itself,
// none whose scale already follows it.
// Without a pane there is nothing to share a scale with: the link choice is off.
void OfferScaleLink(QDialog& Dialog, const TIndicator& Original) {
  if (auto* link = Dialog.findChild<QRadioButton*>("optLinkSeries")) link->setEnabled(Original.GetChartWindow() != nullptr);
}

std::vector<TSeries*> ScaleLinkCandidates(TIndicator& Original) {
  std::vector<TSeries*> candidates;
  if (TChartWindow* pane = Original.GetChartWindow())
    for (int i = 0; i < pane->SeriesCount(); ++i)
      if (TSeries* s = pane->GetSeries(i); !Original.ScaleLinkLoops(s)) candidates.push_back(s);
  return candidates;
}

}  // namespace

void InstallChartDialogs() {
  SetPriceAxisPropertiesDialog([](TPriceAxis& axis) { return EditPriceAxisProperties(axis); });
  SetDateAxisPropertiesDialog([](TDateAxis& axis) { return EditDateAxisProperties(axis); });
  SetCrosshairPropertiesDialog([](TCrosshair& crosshair) {
    TfrmConfigureCrosshair dialog;
    dialog.DefaultsKey = ChartsKey() + "\\Crosshair";
    dialog.LoadFrom(crosshair);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.ApplyTo(crosshair);
    return true;
  });
  SetTextItemPropertiesDialog([](TMIVOTextItem& item) {
    TfrmTextToolProperties dialog;
    dialog.DefaultsKey = ChartsKey() + "\\Drawing Tools\\Text";
    dialog.BuiltInFont = DefaultChartFontProperties;
    TChartFontPropertiesRecord font = item.Font;
    font.Color = item.Color;
    dialog.SetFont(font);
    dialog.SetDate(item.Date);
    dialog.SetValue(item.Value);
    dialog.SetText(item.Text);
    dialog.SetLocked(item.Locked);
    if (dialog.exec() != QDialog::Accepted) return false;
    item.Font = dialog.Font;
    item.Color = dialog.Font.Color;
    item.Date = dialog.Date;
    item.Value = dialog.Value;
    item.Text = dialog.Text;
    item.Locked = dialog.Locked;
    return true;
  });
  SetDrawingToolPropertiesDialog([](TDrawingTool& tool) {
    TfrmDrawingToolProperties dialog;
    dialog.LoadFrom(tool);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.ApplyTo(tool);
    return true;
  });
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
  SetIndicatorPropertiesDialog([](TIndicator& copy, TIndicator& original, const std::string& key, bool parametersOnly) {
    if (dynamic_cast<TIMultipleAverage*>(&copy)) {
      TfrmMultipleMAProperties dialog;
      dialog.DefaultsKey = key;
      dialog.SetParametersOnly(parametersOnly);
      dialog.SetIndicator(&copy);
      const TPriceScale& scale = *copy.PriceScale();
      dialog.SetScaleLocation(scale.Location);
      dialog.SetInverted(copy.Inverted);
      dialog.SetAutoTop(scale.AutoTop);
      dialog.SetScaleTop(scale.Top());
      dialog.SetAutoBottom(scale.AutoBottom);
      dialog.SetScaleBottom(scale.Bottom());
      dialog.SetAutoMinimumUnit(scale.AutoMinimumUnit);
      dialog.SetScaleMinimumUnit(scale.MinimumUnit);
      dialog.SetAutoMaximumUnit(scale.AutoMaximumUnit);
      dialog.SetScaleMaximumUnit(scale.MaximumUnit);
      dialog.SetScaleColor(scale.Color);
      dialog.SetLabelColor(copy.Color);
      dialog.LinkCandidates = ScaleLinkCandidates(original);
      dialog.SetLinkedSeries(original.GetScaleSeries());
      OfferScaleLink(dialog, original);
      if (dialog.exec() != QDialog::Accepted) return false;
      if (!parametersOnly) {
        TPriceScale& target = *copy.PriceScale();
        target.Location = static_cast<std::uint8_t>(dialog.Location);
        target.Color = dialog.ScaleColor;
        copy.SetInverted(dialog.Inverted);
        if (!dialog.LinkedSeries) ApplyScaleValues(target, dialog.AutoFlags, dialog.ScaleValues);
        copy.Color = dialog.LabelColor;
        original.SetScaleSeries(dialog.LinkedSeries);
      }
      return true;
    }
    TfrmIndicatorProperties dialog;
    dialog.DefaultsKey = key;
    dialog.SetIndicator(&copy);
    dialog.SetParametersOnly(parametersOnly);
    dialog.SetOptions(original.PropertyRestrictions);
    dialog.LoadScaleFrom(copy);
    dialog.LinkCandidates = ScaleLinkCandidates(original);
    dialog.SetLinkedSeries(original.GetScaleSeries());
    OfferScaleLink(dialog, original);
    if (dialog.exec() != QDialog::Accepted) return false;
    if (!parametersOnly) {
      dialog.ApplyScaleTo(copy);
      original.SetScaleSeries(dialog.LinkedSeries);
    }
    return true;
  });
}

}  // namespace mivo
