#include "elliottwave/forms/ElliottWaveDialogs.h"

#include <QCheckBox>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "chart/ChartRegistries.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "core/ExtRegistry.h"
#include "hilites/WeightingComboItem.h"
#include "elliottwave/ElliottWaveHiLite.h"
#include "elliottwave/forms/ElliotWaveSettingsForm.h"
#include "elliottwave/forms/TimePriceProjectionToolSettingsForm.h"

namespace mivo {

void WriteDefaults(const std::string& SettingsKey, const std::function<void(TExtRegistry&)>& Write) {
  TExtRegistry r(ChartRegistryHive());
  if (!r.OpenKey("\\" + SettingsKey, true)) return;
  struct TClose {
    TExtRegistry& R;
    ~TClose() { R.CloseKey(); }
  } close{r};
  Write(r);
}

TWeightingComboBox::TWeightingComboBox(QWidget* parent) : QComboBox(parent) {
  addItems({"1", "2", "3", "4", "5"});
  SetPenItemDrawing(this, pikWeighting);
  setMinimumWidth(72);
}

void TWeightingComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText.clear();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  if (currentIndex() < 0) return;
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  if (!isEnabled()) painter.setOpacity(0.4);
  DrawWeightingComboItem(painter, field.adjusted(1, 1, -1, -1), currentIndex() + 1, false);
}

namespace {

bool RunSettingsDialog(TElliottWaveDialogData& d) {
  TfrmElliottWaveSettings f;
  f.HelpContext = d.HelpContext;
  f.SettingsKey = d.SettingsKey;
  if (d.PointStyles) f.SetPointStyles(*d.PointStyles);
  f.SetDataPoints(d.DataPoints);
  f.SetOscShort(d.OscShort);
  f.SetOscLong(d.OscLong);
  f.SetDisplayProjection(d.DisplayProjection);
  if (auto* check = f.findChild<QCheckBox*>("chkDisplayProjection")) check->setVisible(d.ShowDisplayProjection);
  f.SetEwpColor(d.EwpColor);
  f.SetPointSize(d.PointSize);
  f.SetAbcColor(d.AbcColor);
  f.SetPointStyle(d.PointStyle);
  for (int i = 0; i < 3; ++i) {
    f.SetDeviationLevel1(i, d.Level1[i]);
    f.SetDeviationLevel2(i, d.Level2[i]);
    f.SetDisplayStdDev(i, d.DisplayStdDev[i]);
    f.SetEbotShowAll(i, d.EbotShowAll[i]);
    f.SetEbotColor(i, d.EbotColor[i]);
    f.SetEbotWeighting(i, d.EbotWeighting[i]);
    f.SetDataWindowEbot(i, d.DataWindowEbot[i]);
  }
  if (d.Projection) f.SetProjection(TProjectionValues::Of(*d.Projection));
  if (f.exec() != QDialog::Accepted) return false;
  d.DataPoints = f.DataPoints();
  d.OscShort = f.OscShortPeriods();
  d.OscLong = f.OscLongPeriods();
  d.DisplayProjection = f.DisplayProjection;
  d.EwpColor = f.EwpColor;
  d.PointSize = f.PointSize;
  d.AbcColor = f.AbcColor;
  d.PointStyle = f.PointStyle;
  for (int i = 0; i < 3; ++i) {
    d.Level1[i] = f.DeviationLevel1(i);
    d.Level2[i] = f.DeviationLevel2(i);
  }
  d.DisplayStdDev = f.DisplayStdDev;
  d.EbotShowAll = f.EbotShowAll;
  d.EbotColor = f.EbotColor;
  d.EbotWeighting = f.EbotWeighting;
  d.DataWindowEbot = f.DataWindowEbot;
  if (d.Projection) f.Projection.ApplyTo(*d.Projection);
  return true;
}

bool RunProjectionDialog(TTimePriceProjection& p) {
  TfrmTimePriceProjectionToolSettings f;
  f.SettingsKey = p.SettingsKey;
  f.HelpContext = 1951;
  f.SetValues(TProjectionValues::Of(p));
  if (f.exec() != QDialog::Accepted) return false;
  f.Values().ApplyTo(p);
  return true;
}

}  // namespace

void InstallElliottWaveDialogs() {
  SetElliottWaveSettingsDialog(RunSettingsDialog);
  SetProjectionSettingsDialog(RunProjectionDialog);
}

}  // namespace mivo
