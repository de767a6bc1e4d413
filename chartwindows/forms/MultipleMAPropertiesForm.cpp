#include "chartwindows/forms/MultipleMAPropertiesForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "chartwindows/forms/ChartDialogSupport.h"
#include "chartwindows/forms/IndicatorPropertiesForm.h"
#include "core/Dialogs.h"
#include "core/ExtRegistry.h"
#include "core/GeneralUtils.h"
#include "indicators/MIVOIndicator.h"

namespace mivo {

TfrmMultipleMAProperties::TfrmMultipleMAProperties() {
  setObjectName("frmMultipleMAProperties");
  setWindowTitle("Multiple Moving Averages Properties");
  setModal(true);
  auto* v = new QVBoxLayout(this);
  Pages_ = new QTabWidget(this);
  Pages_->setObjectName("pgSettings");
  for (int page = 0; page < 2; ++page) {
    auto* w = new QWidget;
    w->setObjectName(page == 0 ? "tsParameters1" : "tsParameters2");
    auto* wl = new QVBoxLayout(w);
    auto* group = new QGroupBox(" Moving Averages ", w);
    auto* g = new QGridLayout(group);
    int col = 1;
    for (const char* c : {"Periods", "Data Field", "Style", "Color", "Weighting"}) g->addWidget(new QLabel(c, group), 0, col++);
    for (int k = 0; k < 10; ++k) {
      const int n = page * 10 + k;
      TRow& r = Rows[n];
      QString caption = QString::number(n + 1);
      caption.insert(caption.size() - 1, '&');
      r.Shown = new QCheckBox(caption, group);
      r.Shown->setObjectName(QString("chkAverage%1").arg(n + 1));
      r.Periods = new QLineEdit(group);
      r.Periods->setObjectName(QString("edtPeriods%1").arg(n + 1));
      r.DataField = new QComboBox(group);
      r.DataField->setObjectName(QString("cboDataField%1").arg(n + 1));
      r.DataField->addItems({"Open", "High", "Low", "Close", "Bid", "Ask", "Volume", "Open Interest"});
      r.DataField->setCurrentIndex(3);
      r.Style = new QComboBox(group);
      r.Style->setObjectName(QString("cboStyle%1").arg(n + 1));
      r.Style->addItems({"Solid", "Dashes", "Dots", "Points"});
      r.Style->setCurrentIndex(0);
      r.Color = new TColorPicker(group);
      r.Color->setObjectName(QString("cpbColor%1").arg(n + 1));
      r.Weighting = new QComboBox(group);
      r.Weighting->setObjectName(QString("cboWeighting%1").arg(n + 1));
      r.Weighting->addItems({"1", "2", "3", "4", "5"});
      QWidget* cells[6] = {r.Shown, r.Periods, r.DataField, r.Style, r.Color, r.Weighting};
      for (int c = 0; c < 6; ++c) g->addWidget(cells[c], k + 1, c);
      connect(r.Shown, &QCheckBox::toggled, this, [this, n] { RowRule(n); });
      RowRule(n);
    }
    wl->addWidget(group);
    if (page == 0) {
      Enable11_ = new QCheckBox("Enable Parameters 11-20", w);
      Enable11_->setObjectName("chkEnableParameters2");
      wl->addWidget(Enable11_);
    }
    Pages_->addTab(w, page == 0 ? " Parameters  1-10" : " Parameters  11-20");
  }
  auto* appearance = new QWidget;
  appearance->setObjectName("tsScaleAppearance");
  auto* ag = new QGridLayout(appearance);
  Location_ = new QComboBox(appearance);
  Location_->setObjectName("cboScaleLocation");
  // Listed in this order, each item keeps its location code.
  FillScaleLocations(Location_, {{"None", 0}, {"Left", 1}, {"Both", 3}, {"Right", 2}});
  ScaleColor_ = new TColorPicker(appearance);
  ScaleColor_->setObjectName("cpbScaleColor");
  LabelColor_ = new TColorPicker(appearance);
  LabelColor_->setObjectName("cpbLabelColor");
  ag->addWidget(new QLabel("Location", appearance), 0, 0);
  ag->addWidget(Location_, 0, 1);
  ag->addWidget(new QLabel("Text Color", appearance), 1, 0);
  ag->addWidget(ScaleColor_, 1, 1);
  ag->addWidget(new QLabel("Label Color", appearance), 2, 0);
  ag->addWidget(LabelColor_, 2, 1);
  ag->setRowStretch(3, 1);
  Pages_->addTab(appearance, " Scale Appearance ");
  v->addWidget(Pages_);
  auto* h = new QHBoxLayout;
  h->addStretch();
  auto add = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    h->addWidget(b);
    return b;
  };
  auto* ok = add("btnOK", "OK");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(add("btnCancel", "Cancel"), &QPushButton::clicked, this, &QDialog::reject);
  Defaults_ = add("btnDefaults", "&Defaults");
  add("btnHelp", "&Help");
  v->addLayout(h);
  connect(Enable11_, &QCheckBox::toggled, this, [this](bool on) { Pages_->setTabVisible(1, on); });
  Pages_->setTabVisible(1, false);
  Pages_->setCurrentIndex(0);
}

void TfrmMultipleMAProperties::RowRule(int n) {
  const bool on = Rows[n].Shown->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(Rows[n].Periods), static_cast<QWidget*>(Rows[n].DataField),
                     static_cast<QWidget*>(Rows[n].Style), static_cast<QWidget*>(Rows[n].Color),
                     static_cast<QWidget*>(Rows[n].Weighting)})
    w->setEnabled(on);
}

void TfrmMultipleMAProperties::SetParametersOnly(bool v) {
  ParametersOnly = v;
  if (!v) return;
  Pages_->setTabVisible(2, false);
  Defaults_->setVisible(false);
}

void TfrmMultipleMAProperties::SetIndicator(TIndicator* ind) {
  Indicator_ = ind;
  setWindowTitle(Q(ind->TypeName + " Properties"));
  for (int n = 0; n < 20; ++n) {
    TRow& r = Rows[n];
    TPlot* p = ind->Plots.GetItem(n);
    if (!p) {
      r.Shown->setChecked(false);
      r.Shown->setEnabled(false);
      continue;
    }
    const std::string number = std::to_string(n + 1);
    for (int i = 0; i < ind->Parameters.Count(); ++i) {
      TIndicatorParameter& q = *ind->Parameters.GetItem(i);
      if (q.Caption == "Periods " + number || (q.Caption.empty() && q.Name == "Periods " + number))
        r.Periods->setText(QString::number(std::nearbyint(q.Value), 'f', 0));
      if (q.Caption == "Data Field " + number || (q.Caption.empty() && q.Name == "Data Field " + number))
        r.DataField->setCurrentIndex(static_cast<int>(q.Value));
    }
    r.Style->setCurrentIndex(p->Style < 4 ? p->Style : 0);
    r.Color->SetColor(p->Color);
    r.Weighting->setCurrentIndex(r.Weighting->findText(QString::number(p->Weighting)));
    r.Shown->setChecked(ParametersOnly || p->Visible);
    if (ParametersOnly) r.Shown->setEnabled(false);
    RowRule(n);
  }
  TExtRegistry reg(ChartRegistryHive());
  Enable11_->setChecked(false);
  if (reg.OpenKeyReadOnly("\\" + DefaultsKey) && reg.ValueExists("Parameters 2 Visible"))
    Enable11_->setChecked(reg.ReadBoolDef("Parameters 2 Visible", false));
}

void TfrmMultipleMAProperties::SetScaleLocation(int v) {
  Location = v;
  SelectScaleLocation(Location_, v);
}
void TfrmMultipleMAProperties::SetScaleColor(TColor v) { ScaleColor = v; ScaleColor_->SetColor(v); }
void TfrmMultipleMAProperties::SetLabelColor(TColor v) { LabelColor = v; LabelColor_->SetColor(v); }

void TfrmMultipleMAProperties::OkClick() {
  for (int n = 0; n < 20; ++n) {
    if (!Rows[n].Shown->isChecked()) continue;
    const std::string t = S(Rows[n].Periods->text().trimmed());
    if (!IsNumericText(t)) {
      ShowMessage("Please enter a Numeric Value for the Periods for Moving Average " + std::to_string(n + 1) + ".");
      return;
    }
    if (std::trunc(std::stod(t)) < 1) {
      ShowMessage("Please enter a Value greater than Zero for the Periods for Moving Average " + std::to_string(n + 1) + ".");
      return;
    }
  }
  for (int n = 0; n < 20 && n < Indicator_->Plots.Count(); ++n) {
    TPlot& p = *Indicator_->Plots.GetItem(n);
    TRow& r = Rows[n];
    p.Visible = r.Shown->isChecked();
    if (!p.Visible) continue;
    const std::string t = S(r.Periods->text().trimmed());
    double periods = IsNumericText(t) ? std::trunc(std::stod(t)) : 1;
    if (periods <= 0) periods = 1;
    if (TIndicatorParameter* q = Indicator_->Parameters.GetItem(2 * n)) q->Value = periods;
    if (TIndicatorParameter* q = Indicator_->Parameters.GetItem(2 * n + 1)) q->Value = r.DataField->currentIndex();
    p.SetStyle(static_cast<std::uint8_t>(r.Style->currentIndex()));
    p.Color = r.Color->Color();
    if (r.Weighting->currentIndex() >= 0) p.Weighting = r.Weighting->currentText().toInt();
  }
  if (!ParametersOnly) {
    Location = SelectedScaleLocation(Location_, Location);
    ScaleColor = ScaleColor_->Color();
    LabelColor = LabelColor_->Color();
  }
  TExtRegistry reg(ChartRegistryHive());
  if (reg.OpenKey("\\" + DefaultsKey, true)) {
    reg.WriteBool("Parameters 2 Visible", Enable11_->isChecked());
    reg.CloseKey();
  }
  accept();
}

}  // namespace mivo
