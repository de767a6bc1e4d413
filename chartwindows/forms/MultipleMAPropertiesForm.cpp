#include "chartwindows/forms/MultipleMAPropertiesForm.h"

#include <algorithm>
#include <iterator>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "chartwindows/forms/ChartDialogSupport.h"
#include "chartwindows/forms/DefaultSettingsForm.h"
#include "platform/ColorText.h"
#include "chartwindows/forms/IndicatorPropertiesForm.h"
#include "chartwindows/forms/SeriesDialogSupport.h"
#include "base/Dialogs.h"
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
  ShowWholeTabRow(Pages_);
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
      SetPenItemDrawing(r.Weighting, pikWeighting);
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
  auto* scale = new QWidget;
  scale->setObjectName("tsScaleSettings");
  auto* sc = new QGridLayout(scale);
  {
    const TScaleChoiceRows rows = AddScaleChoiceRows(scale, sc, "Series:");
    Automatic_ = rows.Automatic;
    Link_ = rows.Link;
    Linked_ = rows.Linked;
    std::copy(std::begin(rows.Auto), std::end(rows.Auto), Auto_);
    std::copy(std::begin(rows.Edit), std::end(rows.Edit), ScaleEdit_);
  }
  for (int i = 0; i < 4; ++i) {
    connect(Auto_[i], &QCheckBox::clicked, this, [this, i] {
      if (Auto_[i]->isChecked()) ScaleEdit_[i]->setText(QString::number(ScaleValues[i], 'f', 3));
      ScaleRule();
    });
  }
  auto* other = new QGroupBox(" Other ", scale);
  auto* ol = new QVBoxLayout(other);
  Inverted_ = new QCheckBox("Inverted", other);
  Inverted_->setObjectName("chkScaleInverted");
  Log_ = new QCheckBox("Logarithmic", other);
  Log_->setObjectName("chkScaleLog");
  ol->addWidget(Inverted_);
  ol->addWidget(Log_);
  sc->addWidget(other, 7, 0, 1, 2);
  Automatic_->setChecked(true);
  for (auto* r : {Automatic_, Link_}) connect(r, &QRadioButton::toggled, this, [this] { ScaleRule(); });
  Pages_->addTab(scale, " Scale Settings ");
  ScaleRule();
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
  auto* signalsPage = new QWidget;
  signalsPage->setObjectName("tsSignals");
  auto* sg = new QGridLayout(signalsPage);
  Signals_ = new QComboBox(signalsPage);
  Signals_->setObjectName("cbxSignals");
  SignalColor_ = new TColorPicker(signalsPage);
  SignalColor_->setObjectName("cbxSignalColor");
  Transparency_ = new QLineEdit("90", signalsPage);
  Transparency_->setObjectName("edtTransparency");
  SignalVisible_ = new QCheckBox("Visible", signalsPage);
  SignalVisible_->setObjectName("chkSignalVisible");
  sg->addWidget(Signals_, 0, 0, 1, 2);
  sg->addWidget(MakeLabel(signalsPage, "lblSignalColor", "Color"), 1, 0);
  sg->addWidget(SignalColor_, 1, 1);
  sg->addWidget(MakeLabel(signalsPage, "lblTransparency", "Transparency"), 2, 0);
  sg->addWidget(Transparency_, 2, 1);
  sg->addWidget(SignalVisible_, 3, 0, 1, 2);
  sg->setRowStretch(4, 1);
  Pages_->addTab(signalsPage, "Signals");
  Pages_->setTabVisible(4, false);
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
  connect(add("btnHelp", "&Help"), &QPushButton::clicked, this, [] { ShowChartHelp(1701); });
  v->addLayout(h);
  connect(static_cast<QPushButton*>(Defaults_), &QPushButton::clicked, this, [this] {
    TfrmDefaultSettings::Run(this, [this] { SaveAsDefaults(); }, [this] {
      ResetToBuiltInDefaults();
      SaveAsDefaults();
    });
  });
  auto signal = [this]() -> TSignal* {
    return Indicator_ ? Indicator_->Signals.Signals.GetItem(Signals_->currentIndex()) : nullptr;
  };
  connect(Signals_, &QComboBox::currentIndexChanged, this, [this] { SignalClick(); });
  connect(SignalColor_, &TColorPicker::Changed, this, [this, signal] {
    if (TSignal* sig = signal()) sig->Color = SignalColor_->Color();
  });
  connect(SignalVisible_, &QCheckBox::clicked, this, [this, signal] {
    if (TSignal* sig = signal()) sig->Visible = SignalVisible_->isChecked();
  });
  connect(Transparency_, &QLineEdit::textChanged, this, [this, signal](const QString& t) {
    if (!IsNumericText(S(t))) return;
    bool ok = false;
    const int value = t.toInt(&ok);
    TSignal* sig = signal();
    if (ok) {
      if (sig) sig->Transparency = value;
    } else {
      if (sig) sig->Transparency = 90;
      QSignalBlocker b(Transparency_);
      Transparency_->setText("90");
    }
  });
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
  Pages_->setTabVisible(3, false);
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
  const bool showSignals = ind->ShowSignals() && ind->Signals.Signals.Count() > 0;
  Pages_->setTabVisible(4, showSignals);
  if (showSignals) {
    QSignalBlocker b(Signals_);
    Signals_->clear();
    for (int i = 0; i < ind->Signals.Signals.Count(); ++i) Signals_->addItem(Q(ind->Signals.Signals.GetItem(i)->Name));
    Signals_->setCurrentIndex(0);
    SignalClick();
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
void TfrmMultipleMAProperties::ScaleRule() {
  const bool link = Link_->isChecked();
  Linked_->setEnabled(link);
  if (auto* l = findChild<QLabel*>("lblLinkedSeries")) l->setEnabled(link);
  for (int i = 0; i < 4; ++i) {
    Auto_[i]->setEnabled(!link);
    ScaleEdit_[i]->setEnabled(!link && !Auto_[i]->isChecked());
  }
}

void TfrmMultipleMAProperties::SetAuto(int i, bool v) {
  AutoFlags[i] = v;
  Auto_[i]->setChecked(v);
  if (v) ScaleEdit_[i]->setText(QString::number(ScaleValues[i], 'f', 3));
  ScaleRule();
}

void TfrmMultipleMAProperties::SetScaleValue(int i, double v) {
  ScaleValues[i] = v;
  ScaleEdit_[i]->setText(QString::number(v, 'f', 3));
}

void TfrmMultipleMAProperties::SetInverted(bool v) { Inverted = v; Inverted_->setChecked(v); }
void TfrmMultipleMAProperties::SetAutoTop(bool v) { SetAuto(0, v); }
void TfrmMultipleMAProperties::SetAutoBottom(bool v) { SetAuto(1, v); }
void TfrmMultipleMAProperties::SetAutoMinimumUnit(bool v) { SetAuto(2, v); }
void TfrmMultipleMAProperties::SetAutoMaximumUnit(bool v) { SetAuto(3, v); }
void TfrmMultipleMAProperties::SetScaleTop(double v) { SetScaleValue(0, v); }
void TfrmMultipleMAProperties::SetScaleBottom(double v) { SetScaleValue(1, v); }
void TfrmMultipleMAProperties::SetScaleMinimumUnit(double v) { SetScaleValue(2, v); }
void TfrmMultipleMAProperties::SetScaleMaximumUnit(double v) { SetScaleValue(3, v); }

void TfrmMultipleMAProperties::SetLinkedSeries(TSeries* series) {
  Linked_->clear();
  Linked_->addItem("[None]");
  int selected = 0;
  for (std::size_t i = 0; i < LinkCandidates.size(); ++i) {
    Linked_->addItem(Q(LinkCandidates[i]->GetDisplayName()));
    if (LinkCandidates[i] == series) selected = static_cast<int>(i) + 1;
  }
  Linked_->setCurrentIndex(selected);
  LinkedSeries = series;
  (series ? Link_ : Automatic_)->setChecked(true);
  ScaleRule();
}

void TfrmMultipleMAProperties::SetScaleColor(TColor v) { ScaleColor = v; ScaleColor_->SetColor(v); }
void TfrmMultipleMAProperties::SetLabelColor(TColor v) { LabelColor = v; LabelColor_->SetColor(v); }

void TfrmMultipleMAProperties::SignalClick() {
  TSignal* sig = Indicator_ ? Indicator_->Signals.Signals.GetItem(Signals_->currentIndex()) : nullptr;
  if (!sig) return;
  QSignalBlocker b1(SignalColor_), b2(Transparency_);
  SignalColor_->SetColor(sig->Color);
  SignalVisible_->setChecked(sig->Visible);
  Transparency_->setText(QString::number(sig->Transparency));
  // Event markers have fixed colours.
  SignalColor_->setEnabled(!sig->IsEvent());
  if (auto* l = findChild<QLabel*>("lblSignalColor")) l->setEnabled(!sig->IsEvent());
}

void TfrmMultipleMAProperties::OkClick() {
  if (!CheckPeriods()) return;
  OkApply();
}

bool TfrmMultipleMAProperties::CheckPeriods() {
  for (int n = 0; n < 20; ++n) {
    if (!Rows[n].Shown->isChecked()) continue;
    const std::string t = S(Rows[n].Periods->text().trimmed());
    if (!IsNumericText(t)) {
      ShowMessage("Please enter a Numeric Value for the Periods for Moving Average " + std::to_string(n + 1) + ".");
      return false;
    }
    if (std::trunc(std::stod(t)) < 1) {
      ShowMessage("Please enter a Value greater than Zero for the Periods for Moving Average " + std::to_string(n + 1) + ".");
      return false;
    }
  }
  return true;
}

void TfrmMultipleMAProperties::OkApply() {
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
    double values[4] = {ScaleValues[0], ScaleValues[1], ScaleValues[2], ScaleValues[3]};
    const bool link = Link_->isChecked();
    if (!link) {
      // Every bound takes part, the automatic ones with the values they show.
      auto text = [this](int i) { return S(ScaleEdit_[i]->text().trimmed()); };
      const std::string refusal =
          CheckScaleEdits({Auto_[0]->isChecked(), Auto_[1]->isChecked(), Auto_[2]->isChecked(), Auto_[3]->isChecked(),
                           text(0), text(1), text(2), text(3)});
      if (!refusal.empty()) {
        ShowMessage(refusal);
        return;
      }
      for (int i = 0; i < 4; ++i)
        if (IsNumericText(text(i))) values[i] = ScaleEdit_[i]->text().toDouble();
    } else {
      const std::string refusal = LinkChoiceRefusal(Linked_);
      if (!refusal.empty()) {
        ShowMessage(refusal);
        return;
      }
    }
    Location = SelectedScaleLocation(Location_, Location);
    Inverted = Inverted_->isChecked();
    if (link) {
      LinkedSeries = LinkCandidates[static_cast<std::size_t>(Linked_->currentIndex() - 1)];
    } else {
      LinkedSeries = nullptr;
      for (int i = 0; i < 4; ++i) {
        AutoFlags[i] = Auto_[i]->isChecked();
        if (!AutoFlags[i]) ScaleValues[i] = values[i];
      }
    }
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

namespace {

double PeriodsOf(const QLineEdit* e) {
  const std::string t = S(e->text().trimmed());
  const double v = IsNumericText(t) ? std::trunc(std::stod(t)) : 1;
  return v > 0 ? v : 1;
}

}  // namespace

void TfrmMultipleMAProperties::SaveAsDefaults() {
  if (!CheckPeriods()) return;
  using platform::ColorToString;
  TExtRegistry r(ChartRegistryHive());
  platform::TRegistryUpdate bracket(r.Hive());
  if (!r.OpenKey("\\" + DefaultsKey, true)) return;
  for (int n = 0; n < 20; ++n) {
    const std::string number = std::to_string(n + 1);
    TIndicatorParameter* periods = Indicator_->Parameters.GetItem(2 * n);
    TIndicatorParameter* field = Indicator_->Parameters.GetItem(2 * n + 1);
    const bool has = n < Indicator_->Plots.Count();
    r.WriteFloat("Periods" + number, has ? PeriodsOf(Rows[n].Periods) : (periods ? periods->Default : 1));
    r.WriteFloat("Data Field" + number,
                 has && Rows[n].DataField->currentIndex() >= 0 ? Rows[n].DataField->currentIndex()
                                                               : (field ? field->Default : static_cast<double>(dfClose)));
  }
  r.WriteString("ScaleColor", ColorToString(ScaleColor_->Color()));
  r.WriteString("LabelColor", ColorToString(LabelColor_->Color()));
  r.CloseKey();
  for (int n = 0; n < 20 && n < Indicator_->Plots.Count(); ++n) {
    const TPlot& p = *Indicator_->Plots.GetItem(n);
    if (!r.OpenKey("\\" + DefaultsKey + "\\" + p.Name, true)) continue;
    r.WriteBool("Visible", Rows[n].Shown->isChecked());
    r.WriteInteger("Style", Rows[n].Style->currentIndex() >= 0 ? Rows[n].Style->currentIndex() : p.DefaultStyle);
    r.WriteString("Color", ColorToString(Rows[n].Color->Color()));
    r.WriteInteger("Weighting",
                   Rows[n].Weighting->currentIndex() >= 0 ? Rows[n].Weighting->currentText().toInt() : p.DefaultWeighting);
    r.CloseKey();
  }
  for (int i = 0; i < Indicator_->Signals.Signals.Count(); ++i) {
    const TSignal& sig = *Indicator_->Signals.Signals.GetItem(i);
    try {
      if (!r.OpenKey("\\" + DefaultsKey + "\\" + sig.Name, true)) continue;
      r.WriteBool("Visible", sig.Visible);
      r.WriteString("Color", ColorToString(sig.Color));
      r.WriteInteger("Transparency", sig.Transparency);
    } catch (const std::exception&) {
    }
    r.CloseKey();
  }
}

void TfrmMultipleMAProperties::ResetToBuiltInDefaults() {
  for (int n = 0; n < 20 && n < Indicator_->Plots.Count(); ++n) {
    const TPlot& p = *Indicator_->Plots.GetItem(n);
    TRow& row = Rows[n];
    if (TIndicatorParameter* q = Indicator_->Parameters.GetItem(2 * n))
      row.Periods->setText(QString::number(std::nearbyint(q->Default), 'f', 0));
    if (TIndicatorParameter* q = Indicator_->Parameters.GetItem(2 * n + 1))
      row.DataField->setCurrentIndex(static_cast<int>(q->Default));
    row.Style->setCurrentIndex(p.DefaultStyle < 4 ? p.DefaultStyle : 0);
    row.Color->SetColor(p.DefaultColor);
    row.Weighting->setCurrentIndex(row.Weighting->findText(QString::number(p.DefaultWeighting)));
    if (row.Shown->isEnabled()) row.Shown->setChecked(p.DefaultVisible);
  }
  for (int i = 0; i < Indicator_->Signals.Signals.Count(); ++i) {
    TSignal& sig = *Indicator_->Signals.Signals.GetItem(i);
    sig.Visible = false;
    sig.Color = sig.DefaultColor;
    sig.Transparency = 90;
  }
  SignalClick();
  ScaleColor_->SetColor(Indicator_->PriceScale() ? Indicator_->PriceScale()->DefaultColor : clBlack);
  LabelColor_->SetColor(Indicator_->Color);
}

}  // namespace mivo
