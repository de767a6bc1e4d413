#include "chartwindows/forms/SeriesPropertiesForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "chart/ChartRegistries.h"
#include "chart/ChartWindow.h"
#include "chart/MIVOCharter.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "chartwindows/forms/SeriesDialogSupport.h"
#include "chartwindows/forms/SeriesDialogs.h"
#include "base/Dialogs.h"
#include "base/Formatting.h"

namespace mivo {

namespace {
const char* const kAutoNames[4] = {"chkAutoTop", "chkAutoBottom", "chkAutoMinimumUnit", "chkAutoMaximumUnit"};
const char* const kAutoCaptions[4] = {"Top", "Bottom", "Minimum Unit", "Maximum Unit"};
const char* const kEditNames[4] = {"edtScaleTop", "edtScaleBottom", "edtMinimumUnit", "edtMaximumUnit"};
const auto& kFormats = ScaleEditFormats;
}  // namespace

TfrmSeriesProperties::TfrmSeriesProperties() {
  setObjectName("frmSeriesProperties");
  setWindowTitle("Series Properties");
  DataFields = DefaultDataFieldList();
  auto* v = new QVBoxLayout(this);
  Pages_ = new QTabWidget(this);
  ShowWholeTabRow(Pages_);
  Pages_->setObjectName("pgSettings");
  auto* settings = new QGroupBox(" General Settings ");
  settings->setObjectName("grpGeneral");
  auto* g = new QGridLayout(settings);
  Color_ = new TColorPicker(settings);
  Color_->setObjectName("cpbColor");
  g->addWidget(new QLabel("Color", settings), 0, 0);
  g->addWidget(Color_, 0, 1);
  Type_ = new QComboBox(settings);
  Type_->setObjectName("cboChartType");
  for (int i = 0; i < ChartSeriesTypes().Count(); ++i)
    Type_->addItem(QString::fromStdString(ChartSeriesTypes().Caption(i)));
  Type_->setCurrentIndex(-1);
  g->addWidget(new QLabel("Chart Type", settings), 1, 0);
  g->addWidget(Type_, 1, 1);
  Pages_->addTab(settings, " Settings ");

  auto* scale = new QGroupBox(" Scale Settings ");
  scale->setObjectName("grpScale");
  auto* s = new QGridLayout(scale);
  ScaleColor_ = new TColorPicker(scale);
  ScaleColor_->setObjectName("cpbScaleColor");
  s->addWidget(new QLabel("Color", scale), 0, 0);
  s->addWidget(ScaleColor_, 0, 1);
  Location_ = new QComboBox(scale);
  Location_->setObjectName("cboLocation");
  Location_->addItems({"None", "Left", "Right", "Both"});
  s->addWidget(new QLabel("Location", scale), 1, 0);
  s->addWidget(Location_, 1, 1);
  Link_ = new QCheckBox("Link to Another Series Price Scale", scale);
  Link_->setObjectName("chkLinkScale");
  s->addWidget(Link_, 2, 0, 1, 2);
  Series_ = new QComboBox(scale);
  Series_->setObjectName("cboSeries");
  Series_->addItem("[None]");
  s->addWidget(new QLabel("Series", scale), 3, 0);
  s->addWidget(Series_, 3, 1);
  auto* autos = new QGroupBox("Automatic Scale", scale);
  auto* a = new QGridLayout(autos);
  for (int i = 0; i < 4; ++i) {
    Auto_[i] = new QCheckBox(kAutoCaptions[i], autos);
    Auto_[i]->setObjectName(kAutoNames[i]);
    Auto_[i]->setChecked(true);
    Edit_[i] = new QLineEdit(QString::fromStdString(FormatFloat(kFormats[i], 0)), autos);
    Edit_[i]->setObjectName(kEditNames[i]);
    a->addWidget(Auto_[i], i, 0);
    a->addWidget(Edit_[i], i, 1);
    connect(Auto_[i], &QCheckBox::toggled, this, [this, i](bool on) {
      if (on) {
        const double held[4] = {Top, Bottom, MinimumUnit, MaximumUnit};
        Edit_[i]->setText(QString::fromStdString(FormatFloat(kFormats[i], held[i])));
      }
      Rules();
    });
  }
  s->addWidget(autos, 4, 0, 1, 2);
  Log_ = new QCheckBox("Logarithmic", scale);
  Log_->setObjectName("chkLogarithmic");
  Log_->hide();
  Inverted_ = new QCheckBox("Inverted", scale);
  Inverted_->setObjectName("chkInverted");
  Inverted_->hide();
  Pages_->addTab(scale, " Price Scale ");

  ParamPage_ = new QWidget;
  ParamPage_->setObjectName("tsParameters");
  auto* pl = new QVBoxLayout(ParamPage_);
  ParamGroup_ = new QGroupBox(" Parameters ", ParamPage_);
  ParamGroup_->setObjectName("grpParameters");
  ParamGroup_->setMinimumHeight(160);
  pl->addWidget(ParamGroup_);
  Pages_->addTab(ParamPage_, "Parameters");
  v->addWidget(Pages_);

  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("btnCancel");
  auto* help = new QPushButton("&Help", this);
  help->setObjectName("btnHelp");
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(help);
  v->addLayout(row);
  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [] { ShowChartHelp(7210); });
  connect(Link_, &QCheckBox::toggled, this, [this] { Rules(); });
  connect(Type_, &QComboBox::currentIndexChanged, this, [this] { ChartTypeRule(); });
  Pages_->setCurrentIndex(0);
  Rules();
}

TfrmSeriesProperties::~TfrmSeriesProperties() {
  for (int i = 0; i < ChartSeriesTypes().Count(); ++i)
    if (auto* a = dynamic_cast<TMainSeriesAgent*>(ChartSeriesTypes().Agent(i))) a->Parameters().ResetToDefaults();
}

void TfrmSeriesProperties::Rules() {
  const bool link = Link_->isChecked();
  Series_->setEnabled(link);
  for (int i = 0; i < 4; ++i) {
    Auto_[i]->setEnabled(!link);
    Edit_[i]->setEnabled(!link && !Auto_[i]->isChecked());
  }
}

void TfrmSeriesProperties::ChartTypeRule() {
  auto* agent = dynamic_cast<TMainSeriesAgent*>(ChartSeriesTypes().Find(Type_->currentText().toStdString()));
  const bool rows = agent && agent->Parameters().Count() > 0;
  Pages_->setTabVisible(Pages_->indexOf(ParamPage_), rows);
  if (!rows) return;  // nothing else changes
  if (Chosen_) ReadParameterRows(ParamGroup_, Chosen_->Parameters());
  DestroyParameterRows(ParamGroup_);
  Chosen_ = agent;
  CreateParameterRows(ParamGroup_, agent->Parameters(), DataFields, SeriesPropertyRows);
  // The rows show the series' own values by index.
  for (int i = 0; i < Parameters.Count(); ++i) ShowParameterRow(ParamGroup_, i, *Parameters.GetItem(i));
}

void TfrmSeriesProperties::LoadFrom(TSeries& S) {
  Color_->SetColor(S.Color);
  if (auto* m = dynamic_cast<TMainSeries*>(&S)) Parameters = m->Parameters();
  if (TPriceScale* p = S.PriceScale()) {
    Location_->setCurrentIndex(p->Location);
    ScaleColor_->SetColor(p->Color);
    ShowScaleValues(*p, {Link_, Series_, Auto_, Edit_}, {&Top, &Bottom, &MinimumUnit, &MaximumUnit});
  }
  Inverted_->setChecked(S.Inverted);
  LinkCandidates.clear();
  ListLinkCandidates(S, {Link_, Series_, Auto_, Edit_}, LinkCandidates);
  const int at = Type_->findText(QString::fromStdString(S.GetTypeName()), Qt::MatchFixedString);
  if (at >= 0 && at == Type_->currentIndex()) ChartTypeRule();
  else Type_->setCurrentIndex(at);
  if (at < 0) Pages_->setTabVisible(Pages_->indexOf(ParamPage_), false);
  Rules();
}

void TfrmSeriesProperties::OkClick() {
  const TScaleControls scale{Link_, Series_, Auto_, Edit_};
  std::string refusal = CheckScaleControls(scale);
  if (refusal.empty() && Chosen_) refusal = CheckParameterRows(ParamGroup_, Chosen_->Parameters());
  if (!refusal.empty()) {
    ShowMessage(refusal);
    return;
  }
  if (Chosen_) ReadParameterRows(ParamGroup_, Chosen_->Parameters());
  Color = Color_->Color();
  Location = std::max(0, Location_->currentIndex());
  Inverted = Inverted_->isChecked();
  ScaleSeries = ReadScaleControls(scale, LinkCandidates, {&AutoTop, &AutoBottom, &AutoMinimumUnit, &AutoMaximumUnit},
                                  {&Top, &Bottom, &MinimumUnit, &MaximumUnit});
  ScaleColor = ScaleColor_->Color();
  ChartType = Type_->currentText().toStdString();
  accept();
}

void TfrmSeriesProperties::ApplyTo(TSeries& S) {
  S.Color = Color;
  if (TPriceScale* p = S.PriceScale()) {
    p->Location = static_cast<std::uint8_t>(Location);
    ApplyScaleValues(*p, {AutoTop, AutoBottom, AutoMinimumUnit, AutoMaximumUnit}, {Top, Bottom, MinimumUnit, MaximumUnit});
    p->Color = ScaleColor;
  }
  S.SetScaleSeries(ScaleSeries);
  auto* m = dynamic_cast<TMainSeries*>(&S);
  if (m) {
    if (auto* a = dynamic_cast<TMainSeriesAgent*>(ChartSeriesTypes().Find(m->GetTypeName())))
      for (int i = 0; i < a->Parameters().Count() && i < m->Parameters().Count(); ++i)
        m->Parameters().GetItem(i)->Value = a->Parameters().GetItem(i)->Value;
  }
  if (!ChartType.empty() &&
      QString::fromStdString(ChartType).compare(QString::fromStdString(S.GetTypeName()), Qt::CaseInsensitive) != 0)
    if (TCharter* chart = S.Chart()) chart->ChangeSeriesType(&S, ChartType, false);
}

void InstallSeriesDialogs() {
  SetSeriesParametersDialog([](TSeriesParameterList& parameters, TSeriesData* data) {
    TfrmSeriesParameters dialog;
    dialog.SetSeriesData(data);
    dialog.SetParameters(&parameters);
    return dialog.exec() == QDialog::Accepted;
  });
  SetSeriesPropertiesDialog([](TSeries& series) {
    if (auto* main = dynamic_cast<TMainSeries*>(&series)) {
      TfrmMainSeriesProperties dialog;
      dialog.LoadFrom(*main);
      if (dialog.exec() != QDialog::Accepted) return false;
      dialog.ApplyTo(*main);
      return true;
    }
    TfrmSeriesProperties dialog;
    dialog.LoadFrom(series);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.ApplyTo(series);
    return true;
  });
}

}  // namespace mivo
