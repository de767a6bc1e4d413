#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "chart/ChartRegistries.h"
#include "chart/ChartWindow.h"
#include "chart/MIVOCharter.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "chartwindows/forms/DefaultSettingsForm.h"
#include "chartwindows/forms/SeriesDialogSupport.h"
#include "chartwindows/forms/SeriesDialogs.h"
#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/ExtRegistry.h"
#include "core/GeneralUtils.h"
#include "platform/ColorText.h"

namespace mivo {

namespace {
const char* const kAutoNames[4] = {"chkAutoTop", "chkAutoBottom", "chkAutoMinimumUnit", "chkAutoMaximumUnit"};
const char* const kAutoCaptions[4] = {"Auto Top", "Auto Bottom", "Auto Minimum Unit", "Auto Maximum Unit"};
const char* const kEditNames[4] = {"edtScaleTop", "edtScaleBottom", "edtMinimumUnit", "edtMaximumUnit"};
const auto& kFormats = ScaleEditFormats;
}  // namespace

TfrmMainSeriesProperties::TfrmMainSeriesProperties() {
  setObjectName("frmMainSeriesProperties");
  setWindowTitle("Series Properties");
  DataFields = DefaultDataFieldList();
  auto* v = new QVBoxLayout(this);
  Pages_ = new QTabWidget(this);
  ShowWholeTabRow(Pages_);
  Pages_->setObjectName("pgSettings");
  auto label = [](const char* caption, QWidget* parent, QWidget* buddy) {
    auto* l = new QLabel(caption, parent);
    l->setBuddy(buddy);
    return l;
  };

  // --- "Settings": the bar colours and the other settings
  auto* settings = new QWidget;
  settings->setObjectName("tsSettings");
  auto* sv = new QVBoxLayout(settings);
  auto* colours = new QGridLayout;
  sv->addLayout(colours);
  auto picker = [&](const char* name, QWidget* parent) {
    auto* p = new TColorPicker(parent);
    p->setObjectName(name);
    return p;
  };
  Single_ = new QRadioButton("Use Single Color for Bars", settings);
  Single_->setObjectName("optSingleColor");
  UpDown_ = new QRadioButton("Use Up/Down Color for Bars", settings);
  UpDown_->setObjectName("optUpDownColor");
  UpDown_->setChecked(true);
  Color_ = picker("cpbColor", settings);
  Up_ = picker("cpbUpColor", settings);
  Down_ = picker("cpbDownColor", settings);
  Style_ = new QComboBox(settings);
  Style_->setObjectName("cboUpDownBarStyle");
  // The rules the bars are coloured by (close against open, against the
  // previous close, higher high / lower low).
  Style_->addItems({"Close in Relation to Open", "Close in Relation to Previous Close", "Starter Pack"});
  Style_->setCurrentIndex(0);
  lblColor_ = label("Color", settings, Color_);
  lblUp_ = label("Up Color", settings, Up_);
  lblDown_ = label("Down Color", settings, Down_);
  lblStyle_ = label("Up/Down Bar Style", settings, Style_);
  colours->addWidget(Single_, 0, 0, 1, 3);
  colours->addWidget(lblColor_, 1, 1);
  colours->addWidget(Color_, 1, 2);
  colours->addWidget(UpDown_, 2, 0, 1, 3);
  colours->addWidget(lblUp_, 3, 1);
  colours->addWidget(Up_, 3, 2);
  colours->addWidget(lblDown_, 4, 1);
  colours->addWidget(Down_, 4, 2);
  colours->addWidget(lblStyle_, 5, 1);
  colours->addWidget(Style_, 5, 2);
  colours->setColumnMinimumWidth(0, 16);
  auto* other = new QGroupBox(" Other Settings ", settings);
  other->setObjectName("grpOtherSettings");
  sv->addWidget(other);
  auto* g = new QGridLayout(other);
  Label_ = picker("cpbLabelColor", other);
  Highlight_ = picker("cpbHighlightColor", other);
  Type_ = new QComboBox(other);
  Type_->setObjectName("cboChartType");
  for (int i = 0; i < ChartSeriesTypes().Count(); ++i) Type_->addItem(QString::fromStdString(ChartSeriesTypes().Caption(i)));
  Weight_ = new QComboBox(other);
  Weight_->setObjectName("cboWeighting");
  for (int i = 1; i <= 5; ++i) Weight_->addItem(QString::number(i));
  g->addWidget(label("Label Color", other, Label_), 0, 0);
  g->addWidget(Label_, 0, 1);
  g->addWidget(label("Highlight Color", other, Highlight_), 1, 0);
  g->addWidget(Highlight_, 1, 1);
  g->addWidget(label("Chart Type", other, Type_), 2, 0);
  g->addWidget(Type_, 2, 1);
  g->addWidget(label("Weighting", other, Weight_), 3, 0);
  g->addWidget(Weight_, 3, 1);
  Bullish_ = new QCheckBox("Display Solid Body for Bullish Candles", other);
  Bullish_->setObjectName("chkBullishSolid");
  // Only kinds with bodies (a "BullishSolid" parameter) show it.
  Bullish_->setHidden(true);
  g->addWidget(Bullish_, 4, 0, 1, 2);
  connect(Bullish_, &QCheckBox::toggled, this, [this](bool on) {
    if (TSeriesParameter* p = Parameters.Find("BullishSolid")) p->Value = on;
  });
  sv->addStretch();
  Pages_->addTab(settings, "Settings");

  // --- "Scale Settings": automatic or fixed, or linked to another series
  auto* scale = new QWidget;
  scale->setObjectName("tsScaleSettings");
  auto* s = new QGridLayout(scale);
  Automatic_ = new QRadioButton("Automatic Scale", scale);
  Automatic_->setObjectName("optAutomaticScale");
  Automatic_->setChecked(true);
  Link_ = new QRadioButton("Link to Another Series Price Scale", scale);
  Link_->setObjectName("optLinkScale");
  s->addWidget(Automatic_, 0, 0, 1, 2);
  for (int i = 0; i < 4; ++i) {
    Auto_[i] = new QCheckBox(kAutoCaptions[i], scale);
    Auto_[i]->setObjectName(kAutoNames[i]);
    Auto_[i]->setChecked(true);
    Edit_[i] = new QLineEdit(QString::fromStdString(FormatFloat(kFormats[i], 0)), scale);
    Edit_[i]->setObjectName(kEditNames[i]);
    s->addWidget(Auto_[i], 1 + i, 0);
    s->addWidget(Edit_[i], 1 + i, 1);
    connect(Auto_[i], &QCheckBox::toggled, this, [this, i](bool on) {
      if (on) {
        const double held[4] = {Top, Bottom, MinimumUnit, MaximumUnit};
        Edit_[i]->setText(QString::fromStdString(FormatFloat(kFormats[i], held[i])));
      }
      Rules();
    });
    connect(Edit_[i], &QLineEdit::textChanged, this, [this] { Rules(); });
  }
  s->addWidget(Link_, 5, 0, 1, 2);
  auto* otherScale = new QGroupBox("Other", scale);
  otherScale->setObjectName("grpOther");
  auto* o = new QGridLayout(otherScale);
  Inverted_ = new QCheckBox("Inverted", otherScale);
  Inverted_->setObjectName("chkInverted");
  Log_ = new QCheckBox("Logarithmic", otherScale);
  Log_->setObjectName("chkLogarithmic");
  Series_ = new QComboBox(otherScale);
  Series_->setObjectName("cboSeries");
  Series_->addItem("[None]");
  lblSeries_ = label("Series", otherScale, Series_);
  o->addWidget(Inverted_, 0, 0);
  o->addWidget(Log_, 0, 1);
  o->addWidget(lblSeries_, 1, 0);
  o->addWidget(Series_, 1, 1);
  s->addWidget(otherScale, 6, 0, 1, 2);
  s->setRowStretch(7, 1);
  Pages_->addTab(scale, "Scale Settings");

  // --- "Scale Appearance": where the scale shows and how it writes prices
  auto* look = new QWidget;
  look->setObjectName("tsScaleAppearance");
  auto* lv = new QVBoxLayout(look);
  auto* appearance = new QGroupBox(" Scale Appearance ", look);
  appearance->setObjectName("grpScaleAppearance");
  lv->addWidget(appearance);
  lv->addStretch();
  auto* a = new QGridLayout(appearance);
  Location_ = new QComboBox(appearance);
  Location_->setObjectName("cboLocation");
  Location_->addItems({"None", "Left", "Right", "Both"});
  ScaleColor_ = picker("cpbScaleColor", appearance);
  AutoDecimals_ = new QCheckBox("Automatic", appearance);
  AutoDecimals_->setObjectName("chkAutoDecimals");
  Decimals_ = new QSpinBox(appearance);
  Decimals_->setObjectName("spnDecimals");
  Decimals_->setRange(0, 4);
  a->addWidget(label("Location", appearance, Location_), 0, 0);
  a->addWidget(Location_, 0, 1, 1, 2);
  a->addWidget(label("Text Color", appearance, ScaleColor_), 1, 0);
  a->addWidget(ScaleColor_, 1, 1, 1, 2);
  a->addWidget(label("Decimal Places", appearance, Decimals_), 2, 0);
  a->addWidget(AutoDecimals_, 2, 1);
  a->addWidget(Decimals_, 2, 2);
  connect(AutoDecimals_, &QCheckBox::toggled, this, [this] { Rules(); });
  Pages_->addTab(look, "Scale Appearance");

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
  auto* defaults = new QPushButton("&Defaults", this);
  defaults->setObjectName("btnDefaults");
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(defaults);
  connect(defaults, &QPushButton::clicked, this, [this] {
    TfrmDefaultSettings::Run(this, [this] { SaveAsDefaults(); }, [this] { RestoreBuiltInDefaults(); });
  });
  row->addWidget(help);
  v->addLayout(row);
  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [] { ShowChartHelp(7210); });
  for (QRadioButton* r : {Single_, UpDown_, Automatic_, Link_}) connect(r, &QRadioButton::toggled, this, [this] { Rules(); });
  connect(Type_, &QComboBox::currentIndexChanged, this, [this] { ChartTypeRule(); });
  Pages_->setCurrentIndex(0);
  Rules();
}

TfrmMainSeriesProperties::~TfrmMainSeriesProperties() {
  // Values typed here reach a series only while the dialog lives.
  for (int i = 0; i < ChartSeriesTypes().Count(); ++i)
    if (auto* a = dynamic_cast<TMainSeriesAgent*>(ChartSeriesTypes().Agent(i))) a->Parameters().ResetToDefaults();
}

void TfrmMainSeriesProperties::Rules() {
  const bool single = Single_->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(Color_), lblColor_}) w->setEnabled(single);
  for (QWidget* w : {static_cast<QWidget*>(Up_), static_cast<QWidget*>(Down_), static_cast<QWidget*>(Style_), lblUp_,
                     lblDown_, lblStyle_})
    w->setEnabled(!single);
  const bool link = Link_->isChecked();
  Series_->setEnabled(link);
  lblSeries_->setEnabled(link);
  Inverted_->setEnabled(!link);
  for (int i = 0; i < 4; ++i) {
    Auto_[i]->setEnabled(!link);
    Edit_[i]->setEnabled(!link && !Auto_[i]->isChecked());
  }
  auto notPositive = [](QLineEdit* e) {
    const std::string t = e->text().trimmed().toStdString();
    return IsNumericText(t) && !(std::stod(t) > 0);
  };
  Log_->setEnabled(!link && !notPositive(Edit_[0]) && !notPositive(Edit_[1]));
  Decimals_->setEnabled(!AutoDecimals_->isChecked());
}

namespace {
std::string DecimalsFormat(int Places) { return Places <= 0 ? "0" : "0." + std::string(Places, '0'); }
int PlacesOf(const std::string& Format) {
  const auto dot = Format.find('.');
  return dot == std::string::npos ? 0 : std::min<int>(4, static_cast<int>(Format.size() - dot - 1));
}
}  // namespace

void TfrmMainSeriesProperties::SaveAsDefaults() {
  auto* agent = dynamic_cast<TMainSeriesAgent*>(ChartSeriesTypes().Find(Type_->currentText().toStdString()));
  if (!agent) return;
  if (Chosen_ == agent) {
    const std::string refusal = CheckParameterRows(ParamGroup_, agent->Parameters());
    if (!refusal.empty()) {
      ShowMessage(refusal);
      return;
    }
  }
  // Only to know the kind's parameter list.
  std::unique_ptr<TSeries> made = agent->CreateSeries();
  auto* series = dynamic_cast<TMainSeries*>(made.get());
  if (!series) return;
  TExtRegistry r(ChartRegistryHive());
  if (!r.OpenKey("\\" + ChartTypesKey() + Type_->currentText().toStdString(), true)) return;
  struct TCloser {
    TExtRegistry& r;
    ~TCloser() { r.CloseKey(); }
  } closer{r};
  for (int i = 0; i < series->Parameters().Count(); ++i) {
    const TSeriesParameter* p = series->Parameters().GetItem(i);
    TSeriesParameter* entry = agent->Parameters().GetItem(i);
    QWidget* w = ParamGroup_->findChild<QWidget*>("Param" + QString::number(i));
    if (w && Chosen_ == agent) {
      QString text;
      if (auto* c = qobject_cast<QComboBox*>(w)) text = c->currentIndex() >= 0 ? c->currentText() : QString();
      if (auto* e = qobject_cast<QLineEdit*>(w)) text = e->text().trimmed();
      TSeriesParameter::TValue value;
      bool write = true;
      switch (p->Kind) {
        case 0: value = qobject_cast<QCheckBox*>(w) && qobject_cast<QCheckBox*>(w)->isChecked(); break;
        case 1:
        case 2: value = text.toStdString(); break;
        case 3:
          write = IsNumericText(text.toStdString());
          if (write) value = static_cast<std::int32_t>(std::trunc(text.toDouble()));
          break;
        default:
          write = IsNumericText(text.toStdString());
          if (write) value = text.toDouble();
          break;
      }
      if (write) {
        switch (value.index()) {
          case 0: r.WriteBool(p->Name, std::get<bool>(value)); break;
          case 1: r.WriteString(p->Name, std::get<std::string>(value)); break;
          case 2: r.WriteInteger(p->Name, std::get<std::int32_t>(value)); break;
          default: r.WriteFloat(p->Name, std::get<double>(value)); break;
        }
        if (entry) entry->DefaultValue = value;
      }
    }
    if (p->Name == "BullishSolid") r.WriteBool("BullishSolid", Bullish_->isChecked());
    else if (entry) entry->Value = entry->DefaultValue;
  }
  const bool single = Single_->isChecked();
  r.WriteString("Color", platform::ColorToString(Label_->Color()));
  r.WriteString("UpColor", platform::ColorToString(single ? Color_->Color() : Up_->Color()));
  r.WriteString("DownColor", platform::ColorToString(single ? Color_->Color() : Down_->Color()));
  r.WriteInteger("UpDownBarStyle", std::max(0, Style_->currentIndex()));
  r.WriteString("HighlightColor", platform::ColorToString(Highlight_->Color()));
  r.WriteInteger("Weighting", Weight_->currentText().toInt());
  r.WriteString("DisplayFormatString", DecimalsFormat(Decimals_->value()));
  r.WriteString("ScaleColor", platform::ColorToString(ScaleColor_->Color()));
  r.WriteBool("Inverted", Inverted_->isChecked());
  r.WriteBool("Logarithmic", Log_->isChecked());
  r.WriteString("DisplayFormat", AutoDecimals_->isChecked() ? "dfAuto" : "dfFloat");
}

void TfrmMainSeriesProperties::LoadBuiltInDefaults() {
  auto* agent = dynamic_cast<TMainSeriesAgent*>(ChartSeriesTypes().Find(Type_->currentText().toStdString()));
  if (!agent) return;
  std::unique_ptr<TSeries> made = agent->CreateSeries();
  auto* series = dynamic_cast<TMainSeries*>(made.get());
  if (!series) return;
  Weight_->setCurrentIndex(std::max(0, Weight_->findText(QString::number(series->DefaultWeighting))));
  Label_->SetColor(series->DefaultColor);
  Highlight_->SetColor(series->DefaultHighlightColor);
  Up_->SetColor(series->DefaultUpColor);
  Down_->SetColor(series->DefaultDownColor);
  Color_->SetColor(series->DefaultUpColor);
  Style_->setCurrentIndex(series->DefaultUpDownBarStyle);
  if (TPriceScale* p = series->PriceScale()) {
    ScaleColor_->SetColor(p->DefaultColor);
    Decimals_->setValue(PlacesOf(p->DisplayFormatString));
    AutoDecimals_->setChecked(p->DisplayFormat == dfAuto);
  }
  Log_->setChecked(false);
  Inverted_->setChecked(false);
  (series->DefaultUpColor == series->DefaultDownColor ? Single_ : UpDown_)->setChecked(true);
  if (Chosen_ == agent)
    for (int i = 0; i < agent->Parameters().Count(); ++i) {
      TSeriesParameter shown = *agent->Parameters().GetItem(i);
      shown.Value = shown.DefaultValue;
      ShowParameterRow(ParamGroup_, i, shown);
    }
  Rules();
}

void TfrmMainSeriesProperties::RestoreBuiltInDefaults() {
  LoadBuiltInDefaults();
  SaveAsDefaults();
}

void TfrmMainSeriesProperties::ChartTypeRule() {
  auto* agent = dynamic_cast<TMainSeriesAgent*>(ChartSeriesTypes().Find(Type_->currentText().toStdString()));
  if (Chosen_) ReadParameterRows(ParamGroup_, Chosen_->Parameters());
  DestroyParameterRows(ParamGroup_);
  Chosen_ = agent;
  const bool rows = agent && agent->Parameters().Count() > 0;
  Pages_->setTabVisible(Pages_->indexOf(ParamPage_), rows);
  if (rows) CreateParameterRows(ParamGroup_, agent->Parameters(), DataFields, SeriesPropertyRows);
}

void TfrmMainSeriesProperties::SetChartType(const std::string& Caption) {
  const int at = Type_->findText(QString::fromStdString(Caption), Qt::MatchFixedString);
  if (at == Type_->currentIndex()) ChartTypeRule();
  else Type_->setCurrentIndex(at);
}

void TfrmMainSeriesProperties::LoadFrom(TMainSeries& S) {
  Up_->SetColor(S.UpColor);
  Down_->SetColor(S.DownColor);
  Color_->SetColor(S.UpColor);
  (S.UpColor == S.DownColor ? Single_ : UpDown_)->setChecked(true);
  Style_->setCurrentIndex(S.UpDownBarStyle);
  Label_->SetColor(S.Color);
  Highlight_->SetColor(S.HighlightColor);
  Weight_->setCurrentIndex(std::max(0, Weight_->findText(QString::number(S.Weighting))));
  Inverted_->setChecked(S.Inverted);
  Log_->setChecked(S.Logarithmic);
  const TSeriesParameter* bullish = S.Parameters().Find("BullishSolid");
  Bullish_->setHidden(!bullish);
  if (bullish) Bullish_->setChecked(bullish->AsBoolean());
  TPriceScale* p = S.PriceScale();
  if (p) {
    AutoDecimals_->setChecked(p->DisplayFormat == dfAuto);
    Decimals_->setValue(PlacesOf(p->DisplayFormatString));
    Location_->setCurrentIndex(p->Location);
    ScaleColor_->SetColor(p->Color);
    ShowScaleValues(*p, {Link_, Series_, Auto_, Edit_}, {&Top, &Bottom, &MinimumUnit, &MaximumUnit});
  }
  // The agent of the series' own kind starts from the series' values.
  if (auto* a = dynamic_cast<TMainSeriesAgent*>(ChartSeriesTypes().Find(S.GetTypeName())))
    for (int i = 0; i < a->Parameters().Count() && i < S.Parameters().Count(); ++i)
      a->Parameters().GetItem(i)->Value = S.Parameters().GetItem(i)->Value;
  Parameters = S.Parameters();
  LinkCandidates.clear();
  Series_->clear();
  Series_->addItem("[None]");
  Automatic_->setChecked(true);
  ListLinkCandidates(S, {Link_, Series_, Auto_, Edit_}, LinkCandidates);
  SetChartType(S.GetTypeName());
  Rules();
}

void TfrmMainSeriesProperties::OkClick() {
  const TScaleControls scale{Link_, Series_, Auto_, Edit_};
  std::string refusal = CheckScaleControls(scale);
  if (refusal.empty() && Chosen_) refusal = CheckParameterRows(ParamGroup_, Chosen_->Parameters());
  if (!refusal.empty()) {
    ShowMessage(refusal);
    return;
  }
  if (Chosen_) ReadParameterRows(ParamGroup_, Chosen_->Parameters());
  if (Single_->isChecked()) UpColor = DownColor = Color_->Color();
  else {
    UpColor = Up_->Color();
    DownColor = Down_->Color();
  }
  UpDownBarStyle = std::max(0, Style_->currentIndex());
  LabelColor = Label_->Color();
  HighlightColor = Highlight_->Color();
  Location = std::max(0, Location_->currentIndex());
  Inverted = Inverted_->isChecked();
  Logarithmic = Log_->isChecked();
  ScaleSeries = ReadScaleControls(scale, LinkCandidates, {&AutoTop, &AutoBottom, &AutoMinimumUnit, &AutoMaximumUnit},
                                  {&Top, &Bottom, &MinimumUnit, &MaximumUnit});
  ScaleColor = ScaleColor_->Color();
  ChartType = Type_->currentText().toStdString();
  Weighting = Weight_->currentText().toInt();
  DisplayFormat = AutoDecimals_->isChecked() ? dfAuto : dfFloat;
  DisplayFormatString = DecimalsFormat(Decimals_->value());
  accept();
}

TSeries* TfrmMainSeriesProperties::ApplyTo(TMainSeries& S) {
  S.UpColor = UpColor;
  S.DownColor = DownColor;
  S.UpDownBarStyle = static_cast<std::uint8_t>(UpDownBarStyle);
  S.Color = LabelColor;
  S.HighlightColor = HighlightColor;
  S.Weighting = Weighting;
  S.SetInverted(Inverted);
  S.SetLogarithmic(Logarithmic);
  if (TSeriesParameter* b = S.Parameters().Find("BullishSolid"))
    if (const TSeriesParameter* mine = Parameters.Find("BullishSolid")) b->Value = mine->Value;
  if (TPriceScale* p = S.PriceScale()) {
    p->DisplayFormat = DisplayFormat;
    p->DisplayFormatString = DisplayFormatString;
    p->Location = static_cast<std::uint8_t>(Location);
    p->Color = ScaleColor;
    if (!ScaleSeries) {
      ApplyScaleValues(*p, {AutoTop, AutoBottom, AutoMinimumUnit, AutoMaximumUnit}, {Top, Bottom, MinimumUnit, MaximumUnit});
    }
  }
  S.SetScaleSeries(ScaleSeries);
  TCharter* chart = S.Chart();
  if (chart) ShowAxesOfFirstPane(*chart);
  if (QString::fromStdString(ChartType).compare(QString::fromStdString(S.GetTypeName()), Qt::CaseInsensitive) != 0) {
    if (chart && chart->ChangeSeriesType(&S, ChartType, false)) return chart->BaseSeries();
    return &S;
  }
  if (Chosen_)
    for (int i = 0; i < Chosen_->Parameters().Count() && i < S.Parameters().Count(); ++i)
      S.Parameters().GetItem(i)->Value = Chosen_->Parameters().GetItem(i)->Value;
  return &S;
}

void TfrmMainSeriesProperties::ShowAxesOfFirstPane(TCharter& Chart) {
  // Each side's axis shows exactly while a series of the first pane puts its scale there.
  TChartWindow* pane = Chart.GetChartWindows().Count() > 0 ? Chart.GetChartWindows().GetWindow(0) : nullptr;
  if (!pane) return;
  bool left = false, right = false;
  for (int i = 0; i < pane->SeriesCount(); ++i)
    if (TPriceScale* p = pane->GetSeries(i)->PriceScale()) {
      left = left || p->Location == 1 || p->Location == 3;
      right = right || p->Location == 2 || p->Location == 3;
    }
  TChartUpdate bracket(Chart);
  Chart.LeftPriceAxis().SetVisible(left);
  Chart.RightPriceAxis().SetVisible(right);
}

}  // namespace mivo
