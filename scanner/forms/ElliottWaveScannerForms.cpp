#include "scanner/forms/ElliottWaveScannerForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "core/GeneralUtils.h"
#include "scanner/forms/ScannerFormControls.h"

namespace mivo {

namespace {

QLineEdit* Edit(const char* Name, const char* Text, QWidget* Parent) {
  auto* e = Named<QLineEdit>(Name, Parent);
  e->setText(Text);
  e->setMaximumWidth(70);
  return e;
}
QComboBox* WaveCombo(const char* Name, bool WithZeroToThree, QWidget* Parent) {
  QComboBox* c = Combo(Name, {"Wave 1", "Wave 2", "Wave 3", "Wave 4", "Wave 5"}, Parent);
  if (WithZeroToThree) c->addItem("Wave 0-3");
  return c;
}
QComboBox* DirectionCombo(const char* Name, QWidget* Parent) { return Combo(Name, {"Retraced", "Extended"}, Parent); }
QLabel* Text(const char* Caption, QWidget* Parent) { return new QLabel(QString::fromUtf8(Caption), Parent); }

// One row of controls, left to right, with a stretch at the end.
QHBoxLayout* Row(std::initializer_list<QWidget*> Widgets) {
  auto* row = new QHBoxLayout;
  for (QWidget* w : Widgets) row->addWidget(w);
  row->addStretch(1);
  return row;
}

// Wave n shows as entry n - 1; value 0 (or outside the list) selects nothing.
void ShowIndex(QComboBox* Box, int Index) { Box->setCurrentIndex(Index >= 0 && Index < Box->count() ? Index : -1); }
void ShowFloat(QLineEdit* Edit, double Value) { Edit->setText(Q(FormatFloat("0.00", Value))); }

// How a number of the form reads: empty is 0, malformed is invalid.
bool ReadFloat(const QLineEdit* Edit, double& Value, double Reset) {
  const std::string t = Trim(S(Edit->text()));
  if (t.empty() || t == "NAN") return Value = 0, true;
  if (TryStrToFloat(t, Value)) return true;
  Value = Reset;
  return false;
}
bool ReadInt(const QLineEdit* Edit, std::int32_t& Value, std::int32_t Reset) {
  const std::string t = Trim(S(Edit->text()));
  std::int64_t v = 0;
  if (t.empty() || t == "NAN") return Value = 0, true;
  if (TryStrToInt(t, v) && v >= INT32_MIN && v <= INT32_MAX) return Value = static_cast<std::int32_t>(v), true;
  Value = Reset;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------

TfrmElliottWaveScanPropertiesEmbedded::TfrmElliottWaveScanPropertiesEmbedded(QWidget* Parent)
    : TScannerEmbeddedForm(Parent, "frmElliottWaveScanPropertiesEmbedded", "Elliott Wave Scan Properties") {
  setProperty("HelpContext", 2754);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  sbMain = Named<QScrollArea>("sbMain", this);
  sbMain->setWidgetResizable(true);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  pnlCriteria = Named<QGroupBox>("pnlCriteria", content);
  static_cast<QGroupBox*>(pnlCriteria)->setTitle("Wave Criteria");
  pnlAdvanced = Named<QWidget>("pnlAdvanced", content);
  BuildCriteria(pnlCriteria);
  BuildAdvanced(pnlAdvanced);
  column->addWidget(pnlCriteria);
  column->addWidget(pnlAdvanced);
  column->addStretch(1);
  sbMain->setWidget(content);
  layout->addWidget(sbMain);
  SetBackground(false);

  for (QLineEdit* e : findChildren<QLineEdit*>()) connect(e, &QLineEdit::textChanged, this, [this] { Changed(); });
  for (QComboBox* c : findChildren<QComboBox*>())
    connect(c, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
  for (QCheckBox* c : findChildren<QCheckBox*>())
    connect(c, &QCheckBox::clicked, this, [this, c] {
      Ticked(c);
      Changed();
    });
  FillFrom(Values_);
}

void TfrmElliottWaveScanPropertiesEmbedded::BuildCriteria(QWidget* P) {
  auto* v = new QVBoxLayout(P);
  cboWaveDirection = Combo("cboWaveDirection", {"Down", "Up", "Either"}, P);
  edtDataPoints = Edit("edtDataPoints", "300", P);
  v->addLayout(Row({Text("Price Trend Direction", P), cboWaveDirection, Text("Data Points", P), edtDataPoints}));
  cboWaveToFind = WaveCombo("cboWaveToFind", false, P);
  v->addLayout(Row({Text("Current Wave is", P), cboWaveToFind}));
  chkUseWaveAge = Check("chkUseWaveAge", "Current wave started less than", P);
  edtWaveAge = Edit("edtWaveAge", "0", P);
  v->addLayout(Row({chkUseWaveAge, edtWaveAge, Text("bars ago", P)}));
  chkComplexWave = Check("chkComplexWave", "Current wave must be complex (contain an ABC)", P);
  cboComplexLevel = Combo("cboComplexLevel", {"1", "2", "3", "4"}, P);
  v->addLayout(Row({chkComplexWave, cboComplexLevel}));

  auto* osc = Named<QGroupBox>("grpOscillatorCriteria", P);
  osc->setTitle("Oscillator Criteria");
  auto* o = new QVBoxLayout(osc);
  chkUseOscillatorRetracement = Check("chkUseOscillatorRetracement", "Wave 4 Oscillator has retraced between", osc);
  edtOscillatorRetracementValueMin = Edit("edtOscillatorRetracementValueMin", "0", osc);
  edtOscillatorRetracementValueMax = Edit("edtOscillatorRetracementValueMax", "100", osc);
  o->addLayout(Row({chkUseOscillatorRetracement, edtOscillatorRetracementValueMin, Text("&", osc),
                    edtOscillatorRetracementValueMax, Text("%", osc)}));
  chkUseDivergence = Check("chkUseDivergence", "Divergence Wave 3 and Wave 5 Oscillator is between", osc);
  edtDivergenceValueMin = Edit("edtDivergenceValueMin", "0", osc);
  edtDivergenceValueMax = Edit("edtDivergenceValueMax", "100", osc);
  o->addLayout(Row({chkUseDivergence, edtDivergenceValueMin, Text("&", osc), edtDivergenceValueMax, Text("%", osc)}));
  v->addWidget(osc);

  auto* ebot = Named<QGroupBox>("grpEbot", P);
  ebot->setTitle("Elliott Break Out Trigger (EBOT)");
  chkUseStdDev = Check("chkUseStdDev", "", ebot);
  cboStdDev = Combo("cboStdDev", {"Close", "High/Low"}, ebot);
  cboStdDevOption = Combo("cboStdDevOption", {"Crosses Above/below", "Is Above/Below"}, ebot);
  edtStdDev = Edit("edtStdDev", "2", ebot);
  auto* e = new QVBoxLayout(ebot);
  e->addLayout(Row({chkUseStdDev, cboStdDev, cboStdDevOption, Text("current EBOT Level", ebot), edtStdDev}));
  v->addWidget(ebot);

  auto* ret = Named<QGroupBox>("grpRetracement", P);
  ret->setTitle("Retracement / Extension Criteria");
  chkUseRetracement = Check("chkUseRetracement", "", ret);
  cboRetracementWave1 = WaveCombo("cboRetracementWave1", false, ret);
  cboRetracementDirection = DirectionCombo("cboRetracementDirection", ret);
  edtRetracementValueMin = Edit("edtRetracementValueMin", "0", ret);
  edtRetracementValueMax = Edit("edtRetracementValueMax", "100", ret);
  cboRetracementWave2 = WaveCombo("cboRetracementWave2", true, ret);
  auto* r = new QVBoxLayout(ret);
  r->addLayout(Row({chkUseRetracement, cboRetracementWave1, Text("has", ret), cboRetracementDirection,
                    Text("between", ret), edtRetracementValueMin, Text("&", ret), edtRetracementValueMax,
                    Text("%", ret), Text("of", ret), cboRetracementWave2}));
  v->addWidget(ret);
  chkAdvanced = Check("chkAdvanced", "Show Advanced Settings", P);
  v->addWidget(chkAdvanced);
}

void TfrmElliottWaveScanPropertiesEmbedded::BuildAdvanced(QWidget* P) {
  auto* v = new QVBoxLayout(P);
  v->setContentsMargins(0, 0, 0, 0);
  auto* price = Named<QGroupBox>("grpPriceRetracement", P);
  price->setTitle("Price Retracement");
  auto* pv = new QVBoxLayout(price);
  chkPriceRetracement = Check("chkPriceRetracement", "  Current close price has retraced", price);
  edtPriceRetracementValueMin = Edit("edtPriceRetracementValueMin", "0", price);
  edtPriceRetracementValueMax = Edit("edtPriceRetracementValueMax", "100", price);
  pv->addLayout(Row({chkPriceRetracement, Text("between", price), edtPriceRetracementValueMin, Text("&", price),
                     edtPriceRetracementValueMax, Text("%", price)}));
  auto* time = Named<QGroupBox>("grpTimeRetracement", P);
  time->setTitle("Time Retracement");
  auto* tv = new QVBoxLayout(time);
  static const char* const names[kWaveRangeTestCount][8] = {
      {"chkUsePriceRetracement1", "cboRetracementPrice1Wave1", "cboRetracementPrice1Direction",
       "edtRetracementPrice1ValueMin", "edtRetracementPrice1ValueMax", "cboRetracementPrice1Wave2",
       "cboRetracementPrice1Wave3", ""},
      {"chkUsePriceRetracement2", "cboRetracementPrice2Wave1", "cboRetracementPrice2Direction",
       "edtRetracementPrice2ValueMin", "edtRetracementPrice2ValueMax", "cboRetracementPrice2Wave2",
       "cboRetracementPrice2Wave3", ""},
      {"chkUseTimeRetracement1", "cboRetracementTime1Wave1", "cboRetracementTime1Direction",
       "edtRetracementTime1ValueMin", "edtRetracementTime1ValueMax", "cboRetracementTime1Wave2",
       "cboRetracementTime1Wave3", ""},
      {"chkUseTimeRetracement2", "cboRetracementTime2Wave1", "cboRetracementTime2Direction",
       "edtRetracementTime2ValueMin", "edtRetracementTime2ValueMax", "cboRetracementTime2Wave2",
       "cboRetracementTime2Wave3", ""}};
  for (int t = 0; t < kWaveRangeTestCount; ++t) {
    QWidget* box = t < kTimeRetracement1 ? price : time;
    const char* const* n = names[t];
    TRangeRow& row = RangeRows[static_cast<std::size_t>(t)];
    row = {Check(n[0], "", box), WaveCombo(n[1], false, box), DirectionCombo(n[2], box), WaveCombo(n[5], true, box),
           WaveCombo(n[6], false, box), Edit(n[3], "0", box), Edit(n[4], "100", box)};
    (t < kTimeRetracement1 ? pv : tv)
        ->addLayout(Row({row.Use, row.Wave1, Text("has", box), row.Direction, Text("between", box), row.Min,
                         Text("&", box), row.Max, Text("%", box), Text("of", box), row.Wave2, Text("from", box),
                         row.Wave3}));
  }
  v->addWidget(price);
  v->addWidget(time);

  auto* channel = Named<QGroupBox>("grpWave3Channel", P);
  channel->setTitle("Wave 3 Ebot Channel");
  chkUseWave3Channel = Check("chkUseWave3Channel", "Wave 4 is inside the Wave 3 Ebot Channel", channel);
  edtChannelLevel1 = Edit("edtChannelLevel1", "2", channel);
  edtChannelLevel2 = Edit("edtChannelLevel2", "3", channel);
  auto* cv = new QVBoxLayout(channel);
  cv->addWidget(chkUseWave3Channel);
  cv->addLayout(Row({Text("Channel Settings  1.", channel), edtChannelLevel1, Text("2.", channel), edtChannelLevel2}));
  v->addWidget(channel);

  auto* osc = Named<QGroupBox>("grpOscillator", P);
  osc->setTitle("Oscillator");
  edtOscShort = Edit("edtOscShort", "5", osc);
  edtOscLong = Edit("edtOscLong", "35", osc);
  auto* ov = new QVBoxLayout(osc);
  ov->addLayout(Row({Text("Short", osc), edtOscShort, Text("Long", osc), edtOscLong}));
  v->addWidget(osc);

  // Present but never shown, with no operators to choose: the RMF settings pass through.
  cboRMFOperator = Named<QComboBox>("cboRMFOperator", P);
  edtRMFValue = Edit("edtRMFValue", "0", P);
  auto* lblRMF = Text("RMF is", P);
  for (QWidget* w : {static_cast<QWidget*>(lblRMF), static_cast<QWidget*>(cboRMFOperator),
                     static_cast<QWidget*>(edtRMFValue)})
    w->hide();
}

void TfrmElliottWaveScanPropertiesEmbedded::SetParametersHandler(
    std::function<void(const TElliottWaveScanParameters&)> Handler) {
  Handler_ = std::move(Handler);
}

void TfrmElliottWaveScanPropertiesEmbedded::AttachItem(TScannerCriteriaItem* Item, bool ServerScan) {
  BeginAttach(Item, ServerScan);
  auto* kind = dynamic_cast<TElliottWaveScannerItem*>(Item);
  if (kind && kind->ParametersForm != this) kind->AttachParametersForm(this, ServerScan);
}

void TfrmElliottWaveScanPropertiesEmbedded::DetachItem() {
  TScannerEmbeddedForm::DetachItem();
  Handler_ = nullptr;
}

void TfrmElliottWaveScanPropertiesEmbedded::FillFrom(const TElliottWaveScanParameters& p) {
  const bool was = Loading_;
  Loading_ = true;
  Values_ = p;
  ShowIndex(cboWaveDirection, p.WaveDirection);
  edtDataPoints->setText(Q(IntToStr(p.MaximumDataPoints)));
  ShowIndex(cboWaveToFind, p.WaveToFind - 1);
  chkUseWaveAge->setChecked(p.UseWaveAge);
  edtWaveAge->setText(Q(IntToStr(p.WaveAge)));
  chkComplexWave->setChecked(p.ComplexWave);
  ShowIndex(cboComplexLevel, p.ComplexLevel - 1);
  chkUseOscillatorRetracement->setChecked(p.UseOscillatorRetracement);
  ShowFloat(edtOscillatorRetracementValueMin, p.OscillatorRetracementValueMin);
  ShowFloat(edtOscillatorRetracementValueMax, p.OscillatorRetracementValueMax);
  chkUseDivergence->setChecked(p.UseDivergence);
  ShowFloat(edtDivergenceValueMin, p.DivergenceValueMin);
  ShowFloat(edtDivergenceValueMax, p.DivergenceValueMax);
  chkUseStdDev->setChecked(p.UseStdDev);
  ShowIndex(cboStdDev, p.StdDevField);
  ShowIndex(cboStdDevOption, p.StdDevOption);
  edtStdDev->setText(Q(FloatToStr(p.StdDev)));
  chkUseRetracement->setChecked(p.UseRetracement);
  ShowIndex(cboRetracementWave1, p.RetracementWave1 - 1);
  ShowIndex(cboRetracementDirection, p.RetracementDirection);
  ShowFloat(edtRetracementValueMin, p.RetracementValueMin);
  ShowFloat(edtRetracementValueMax, p.RetracementValueMax);
  ShowIndex(cboRetracementWave2, p.RetracementWave2 - 1);
  chkAdvanced->setChecked(p.ShowAdvanced);
  pnlAdvanced->setVisible(p.ShowAdvanced);
  chkPriceRetracement->setChecked(p.UsePriceRetracement);
  ShowFloat(edtPriceRetracementValueMin, p.PriceRetracementValueMin);
  ShowFloat(edtPriceRetracementValueMax, p.PriceRetracementValueMax);
  for (int t = 0; t < kWaveRangeTestCount; ++t) {
    const TWaveRangeTest& r = p.RangeTests[static_cast<std::size_t>(t)];
    const TRangeRow& row = RangeRows[static_cast<std::size_t>(t)];
    row.Use->setChecked(r.Use);
    ShowIndex(row.Wave1, r.Wave1 - 1);
    ShowIndex(row.Wave2, r.Wave2 - 1);
    ShowIndex(row.Wave3, r.Wave3 - 1);
    ShowIndex(row.Direction, r.Direction);
    ShowFloat(row.Min, r.ValueMin);
    ShowFloat(row.Max, r.ValueMax);
  }
  chkUseWave3Channel->setChecked(p.UseWave3Channel);
  ShowFloat(edtChannelLevel1, p.ChannelLevel1);
  ShowFloat(edtChannelLevel2, p.ChannelLevel2);
  edtOscShort->setText(Q(IntToStr(p.OscShort)));
  edtOscLong->setText(Q(IntToStr(p.OscLong)));
  edtRMFValue->setText(Q(FloatToStr(p.RMFValue)));
  UpdateEnabling();
  Loading_ = was;
}

void TfrmElliottWaveScanPropertiesEmbedded::UpdateEnabling() {
  auto enable = [](QCheckBox* Box, std::initializer_list<QWidget*> Row) {
    for (QWidget* w : Row) w->setEnabled(Box->isChecked());
  };
  enable(chkUseWaveAge, {edtWaveAge});
  enable(chkComplexWave, {cboComplexLevel});
  enable(chkUseOscillatorRetracement, {edtOscillatorRetracementValueMin, edtOscillatorRetracementValueMax});
  enable(chkUseDivergence, {edtDivergenceValueMin, edtDivergenceValueMax});
  enable(chkUseStdDev, {cboStdDev, cboStdDevOption, edtStdDev});
  enable(chkUseRetracement, {cboRetracementWave1, cboRetracementWave2, cboRetracementDirection,
                             edtRetracementValueMin, edtRetracementValueMax});
  enable(chkPriceRetracement, {edtPriceRetracementValueMin, edtPriceRetracementValueMax});
  for (const TRangeRow& r : RangeRows) enable(r.Use, {r.Wave1, r.Wave2, r.Wave3, r.Direction, r.Min, r.Max});
  enable(chkUseWave3Channel, {edtChannelLevel1, edtChannelLevel2});
}

void TfrmElliottWaveScanPropertiesEmbedded::Ticked(QCheckBox* Box) {
  const bool was = Loading_;
  Loading_ = true;
  // A bound that reads 0 gets a suggestion; one that is not a number is left for Validate to refuse.
  auto suggest = [&](QCheckBox* Check, QLineEdit* Min, QLineEdit* Max, const char* Low, const char* High) {
    if (Box != Check || !Check->isChecked()) return;
    for (auto [edit, text] : {std::pair{Min, Low}, std::pair{Max, High}}) {
      double v = 1;
      if (ReadFloat(edit, v, 1) && v == 0) edit->setText(text);
    }
  };
  suggest(chkUseRetracement, edtRetracementValueMin, edtRetracementValueMax, "24", "62");
  suggest(chkUseOscillatorRetracement, edtOscillatorRetracementValueMin, edtOscillatorRetracementValueMax, "90", "140");
  suggest(chkUseDivergence, edtDivergenceValueMin, edtDivergenceValueMax, "10", "80");
  if (Box == chkUseDivergence && Box->isChecked()) cboWaveToFind->setCurrentIndex(4);
  if (Box == chkComplexWave && Box->isChecked() && cboComplexLevel->currentIndex() < 0) cboComplexLevel->setCurrentIndex(0);
  if (Box == chkAdvanced) {
    pnlAdvanced->setVisible(chkAdvanced->isChecked());
    update();
  }
  UpdateEnabling();
  Loading_ = was;
}

void TfrmElliottWaveScanPropertiesEmbedded::Changed() {
  if (Loading_ || !Handler_) return;
  if (Validate()) Handler_(Values_);
}

bool TfrmElliottWaveScanPropertiesEmbedded::Validate() {
  TElliottWaveScanParameters& p = Values_;
  auto refuse = [this](QLineEdit* Edit) {
    MessageDlg("Please enter a Valid Value.", mtInformation, {mbOK});
    // The entry may sit in the hidden advanced panel: show it with the panel.
    if (pnlAdvanced->isAncestorOf(Edit) && !chkAdvanced->isChecked()) {
      chkAdvanced->setChecked(true);
      pnlAdvanced->show();
    }
    Edit->setFocus();
    return false;
  };
  // A whole number: "3.5" is as invalid as "3e2".
  if (!IsNumericText(Trim(S(edtDataPoints->text())))) return refuse(edtDataPoints);
  if (!ReadFloat(edtRMFValue, p.RMFValue, 0)) return refuse(edtRMFValue);
  p.UsePriceRetracement = chkPriceRetracement->isChecked();
  for (auto [edit, value] : {std::pair{edtPriceRetracementValueMin, &p.PriceRetracementValueMin},
                             std::pair{edtPriceRetracementValueMax, &p.PriceRetracementValueMax},
                             std::pair{edtRetracementValueMin, &p.RetracementValueMin},
                             std::pair{edtRetracementValueMax, &p.RetracementValueMax}})
    if (!ReadFloat(edit, *value, 0)) return refuse(edit);
  p.UseDivergence = chkUseDivergence->isChecked();
  for (auto [edit, value] : {std::pair{edtDivergenceValueMin, &p.DivergenceValueMin},
                             std::pair{edtDivergenceValueMax, &p.DivergenceValueMax}})
    if (!ReadFloat(edit, *value, 0)) return refuse(edit);
  if (!ReadInt(edtOscShort, p.OscShort, 0)) return refuse(edtOscShort);
  if (!ReadInt(edtOscLong, p.OscLong, 0)) return refuse(edtOscLong);
  if (!ReadFloat(edtStdDev, p.StdDev, 2)) return refuse(edtStdDev);
  p.UseOscillatorRetracement = chkUseOscillatorRetracement->isChecked();
  for (auto [edit, value] : {std::pair{edtOscillatorRetracementValueMax, &p.OscillatorRetracementValueMax},
                             std::pair{edtOscillatorRetracementValueMin, &p.OscillatorRetracementValueMin}})
    if (!ReadFloat(edit, *value, 0)) return refuse(edit);
  p.UseWaveAge = chkUseWaveAge->isChecked();
  if (!ReadInt(edtWaveAge, p.WaveAge, 0)) return refuse(edtWaveAge);

  const int op = cboRMFOperator->currentIndex();
  if (op >= 0 && op < kValueOperatorCount) p.RMFOperator = static_cast<TValueOperator>(op);
  p.WaveDirection = cboWaveDirection->currentIndex();
  p.WaveToFind = cboWaveToFind->currentIndex() + 1;
  if (!ReadInt(edtDataPoints, p.MaximumDataPoints, p.MaximumDataPoints)) return refuse(edtDataPoints);
  p.UseRetracement = chkUseRetracement->isChecked();
  p.RetracementWave1 = cboRetracementWave1->currentIndex() + 1;
  p.RetracementWave2 = cboRetracementWave2->currentIndex() + 1;
  p.RetracementDirection = cboRetracementDirection->currentIndex();
  p.UseStdDev = chkUseStdDev->isChecked();
  p.StdDevField = cboStdDev->currentIndex();
  p.StdDevOption = cboStdDevOption->currentIndex();
  p.ComplexWave = chkComplexWave->isChecked();
  p.ComplexLevel = cboComplexLevel->currentIndex() + 1;

  for (int t = 0; t < kWaveRangeTestCount; ++t) {
    TWaveRangeTest& r = p.RangeTests[static_cast<std::size_t>(t)];
    const TRangeRow& row = RangeRows[static_cast<std::size_t>(t)];
    r.Use = row.Use->isChecked();
    r.Wave1 = row.Wave1->currentIndex() + 1;
    r.Wave2 = row.Wave2->currentIndex() + 1;
    r.Wave3 = row.Wave3->currentIndex() + 1;
    r.Direction = row.Direction->currentIndex();
    if (!ReadFloat(row.Min, r.ValueMin, 0)) return refuse(row.Min);
    if (!ReadFloat(row.Max, r.ValueMax, 0)) return refuse(row.Max);
  }
  p.UseWave3Channel = chkUseWave3Channel->isChecked();
  if (!ReadFloat(edtChannelLevel1, p.ChannelLevel1, 2)) return refuse(edtChannelLevel1);
  if (!ReadFloat(edtChannelLevel2, p.ChannelLevel2, 2)) return refuse(edtChannelLevel2);
  p.ShowAdvanced = chkAdvanced->isChecked();
  return true;
}

// ---------------------------------------------------------------------------

TfrmElliottWaveScanProperties::TfrmElliottWaveScanProperties(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmElliottWaveScanProperties");
  setWindowTitle("Elliott Wave Scan Properties");
  setProperty("HelpContext", 2754);
  auto* layout = new QVBoxLayout(this);
  pgcMain = Named<QTabWidget>("pgcMain", this);
  auto* tab = Named<QWidget>("tsSettings", pgcMain);
  auto* tabLayout = new QVBoxLayout(tab);
  tabLayout->setContentsMargins(0, 0, 0, 0);
  Embedded_ = new TfrmElliottWaveScanPropertiesEmbedded(tab);
  Embedded_->SetBackground(true);
  tabLayout->addWidget(Embedded_);
  pgcMain->addTab(tab, "Settings");
  layout->addWidget(pgcMain);
  TOkCancelHelp buttons = OkCancelHelpRow(this, true);
  layout->addLayout(buttons.Row);
  buttons.Ok->setDefault(true);
  connect(buttons.Ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(buttons.Cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(720, 560);
  Embedded_->show();
}

void TfrmElliottWaveScanProperties::done(int Result) {
  if (Result == QDialog::Accepted && !Embedded_->Validate()) return;
  QDialog::done(Result);
}

void InstallElliottWaveScannerForms() {
  RegisterEmbeddedParametersForm(ElliottWaveEmbeddedFormClass.Name, [](QWidget* Parent) -> TScannerEmbeddedForm* {
    return new TfrmElliottWaveScanPropertiesEmbedded(Parent);
  });
  SetElliottWaveDialog([](TElliottWaveScannerItem& Item) {
    TfrmElliottWaveScanProperties dialog;
    dialog.Embedded()->FillFrom(Item.Parameters());
    if (dialog.exec() != QDialog::Accepted) return false;
    Item.Parameters() = dialog.Embedded()->Values();
    return true;
  });
}

}  // namespace mivo
