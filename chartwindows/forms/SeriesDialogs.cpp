#include "chartwindows/forms/SeriesDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "chart/ChartRegistries.h"
#include "chart/Crosshair.h"
#include "chart/MIVOCharter.h"
#include "chart/Series.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "chartwindows/forms/DefaultSettingsForm.h"
#include "chartwindows/forms/SeriesDialogSupport.h"
#include "base/Dialogs.h"
#include "core/ExtRegistry.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "core/SeriesData.h"
#include "platform/ColorText.h"

namespace mivo {

namespace {

QPushButton* AddButton(QHBoxLayout* Row, QWidget* Parent, const char* Name, const QString& Caption) {
  auto* b = new QPushButton(Caption, Parent);
  b->setObjectName(Name);
  Row->addWidget(b);
  return b;
}

// OK, Cancel, optionally Defaults, and Help, in a row.
QHBoxLayout* ButtonRow(QDialog* D, int HelpContext, bool Defaults, const std::function<void()>& Ok,
                       const std::function<void()>& OnDefaults = nullptr) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  QPushButton* ok = AddButton(row, D, "btnOK", "OK");
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, D, Ok);
  QPushButton* cancel = AddButton(row, D, "btnCancel", "Cancel");
  QObject::connect(cancel, &QPushButton::clicked, D, &QDialog::reject);
  if (Defaults) {
    QPushButton* d = AddButton(row, D, "btnDefaults", "&Defaults");
    QObject::connect(d, &QPushButton::clicked, D, OnDefaults);
  }
  QPushButton* help = AddButton(row, D, "btnHelp", "&Help");
  QObject::connect(help, &QPushButton::clicked, D, [HelpContext] { ShowChartHelp(HelpContext); });
  return row;
}

QCheckBox* Check(QWidget* Parent, const char* Name, const QString& Caption, bool On) {
  auto* c = new QCheckBox(Caption, Parent);
  c->setObjectName(Name);
  c->setChecked(On);
  return c;
}

TColorPicker* Picker(QWidget* Parent, const char* Name) {
  auto* p = new TColorPicker(Parent);
  p->setObjectName(Name);
  return p;
}

QComboBox* WeightingBox(QWidget* Parent, const char* Name) {
  auto* c = new QComboBox(Parent);
  c->setObjectName(Name);
  for (int i = 1; i <= 5; ++i) c->addItem(QString::number(i));
  c->setCurrentIndex(0);
  return c;
}

const TFontBlockNames kFontNames{"cboFont", "cboFontStyle", "cboFontSize", "cpbFontColor", "pnlFontSample",
                                 {"Regular", "Italic", "Bold", "Bold Italic"}, "3967.10"};

void WriteFont(TExtRegistry& r, const TChartFontPropertiesRecord& f) {
  r.WriteString("FontName", f.Name);
  r.WriteString("FontStyle", FontStyleText(f.Style));
  r.WriteInteger("FontSize", f.Size);
  r.WriteString("FontColor", platform::ColorToString(f.Color));
}

// The open key is closed also when a write raises.
struct TKeyCloser {
  TExtRegistry& r;
  ~TKeyCloser() { r.CloseKey(); }
};

}  // namespace

// --- chart parameters ------------------------------------------------------------------

TfrmSeriesParameters::TfrmSeriesParameters() {
  setObjectName("frmSeriesParameters");
  setWindowTitle("Chart Parameters");
  DataFields = DefaultDataFieldList();
  auto* v = new QVBoxLayout(this);
  Group_ = new QGroupBox(" Parameters ", this);
  Group_->setObjectName("grpParameters");
  v->addWidget(Group_);
  v->addLayout(ButtonRow(this, 1683, false, [this] { OkClick(); }));
}

void TfrmSeriesParameters::SetSeriesData(TSeriesData* Data) {
  if (!Data) return;
  DataFields.clear();
  for (int i = 0; i < Data->FieldCount(); ++i) DataFields << QString::fromStdString(Data->GetFieldName(i));
}

void TfrmSeriesParameters::SetParameters(TSeriesParameterList* Parameters) {
  Parameters_ = Parameters;
  DestroyParameterRows(Group_);
  if (!Parameters) return;
  CreateParameterRows(Group_, *Parameters, DataFields, ChartParameterRows);
  Group_->setMinimumHeight(26 * Parameters->Count() + 40);
}

void TfrmSeriesParameters::OkClick() {
  if (Parameters_) {
    const std::string refusal = CheckParameterRows(Group_, *Parameters_);
    if (!refusal.empty()) {
      ShowMessage(refusal);
      return;
    }
    ReadParameterRows(Group_, *Parameters_);
  }
  accept();
}

// --- crosshair -------------------------------------------------------------------------

TfrmConfigureCrosshair::TfrmConfigureCrosshair() {
  setObjectName("frmConfigureCrosshair");
  setWindowTitle("Configure Crosshair");
  auto* v = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  ShowWholeTabRow(pages);
  pages->setObjectName("pgSettings");
  auto* settings = new QGroupBox(" Settings ");
  auto* g = new QGridLayout(settings);
  Vertical_ = Check(settings, "chkDisplayVertical", "Display &Vertical Line", true);
  Horizontal_ = Check(settings, "chkDisplayHorizontal", "Display &Horizontal Line", true);
  Price_ = Check(settings, "chkDisplayPriceWindow", "Display &Price Window", true);
  Date_ = Check(settings, "chkDisplayDateWindow", "Display D&ate Window", true);
  g->addWidget(Vertical_, 0, 0, 1, 2);
  g->addWidget(Horizontal_, 1, 0, 1, 2);
  g->addWidget(Price_, 2, 0, 1, 2);
  g->addWidget(Date_, 3, 0, 1, 2);
  g->addWidget(MakeLabel(settings, "lblWindowColor", "&Window Color:"), 4, 0);
  Window_ = Picker(settings, "cpbLabelColor");
  g->addWidget(Window_, 4, 1);
  g->addWidget(MakeLabel(settings, "lblWeighting", "&Line Weighting:"), 5, 0);
  Weight_ = WeightingBox(settings, "cboWeighting");
  g->addWidget(Weight_, 5, 1);
  pages->addTab(settings, "Settings");
  auto* font = new QGroupBox(" Font ");
  auto* fl = new QVBoxLayout(font);
  auto* block = new QWidget(font);
  FontControls_ = MakeFontBlock(block, kFontNames, this);
  fl->addWidget(block);
  pages->addTab(font, "Font");
  v->addWidget(pages);
  v->addLayout(ButtonRow(this, 1505, true, [this] { OkClick(); }, [this] {
    TfrmDefaultSettings::Run(this, [this] { SaveAsDefaults(); }, [this] { RestoreBuiltInDefaults(); });
  }));
  BindLabelBuddies(this);
}

void TfrmConfigureCrosshair::SetDisplayVerticalLine(bool V) { Vertical_->setChecked(V); }
void TfrmConfigureCrosshair::SetDisplayHorizontalLine(bool V) { Horizontal_->setChecked(V); }
void TfrmConfigureCrosshair::SetDisplayDateWindow(bool V) { Date_->setChecked(V); }
void TfrmConfigureCrosshair::SetDisplayPriceWindow(bool V) { Price_->setChecked(V); }
void TfrmConfigureCrosshair::SetWindowColor(TColor C) { Window_->SetColor(C); }
void TfrmConfigureCrosshair::SetWeighting(int W) {
  const int at = Weight_->findText(QString::number(W));
  Weight_->setCurrentIndex(at >= 0 ? at : 0);
}
void TfrmConfigureCrosshair::SetFont(const TChartFontPropertiesRecord& F) {
  Font = F;
  FontControls_->ShowFont(F);
}

void TfrmConfigureCrosshair::LoadFrom(const TCrosshair& C) {
  SetDisplayVerticalLine(C.VerticalLineVisible);
  SetDisplayHorizontalLine(C.HorizontalLineVisible);
  SetDisplayPriceWindow(C.PriceLabelVisible);
  SetDisplayDateWindow(C.DateLabelVisible);
  SetWindowColor(C.LabelColor);
  SetWeighting(C.Weighting);
  SetFont(C.LabelFont);
}

void TfrmConfigureCrosshair::ApplyTo(TCrosshair& C) const {
  C.VerticalLineVisible = VerticalLine;
  C.HorizontalLineVisible = HorizontalLine;
  C.PriceLabelVisible = PriceWindow;
  C.DateLabelVisible = DateWindow;
  C.LabelColor = WindowColor;
  C.LabelFont = Font;
  C.Weighting = Weighting;
}

void TfrmConfigureCrosshair::OkClick() {
  VerticalLine = Vertical_->isChecked();
  HorizontalLine = Horizontal_->isChecked();
  PriceWindow = Price_->isChecked();
  DateWindow = Date_->isChecked();
  WindowColor = Window_->Color();
  Font = FontControls_->Example();
  Weighting = Weight_->currentText().toInt();
  accept();
}

void TfrmConfigureCrosshair::SaveAsDefaults() {
  TExtRegistry r(ChartRegistryHive());
  if (!r.OpenKey("\\" + DefaultsKey, true)) return;
  TKeyCloser closer{r};
  r.WriteBool("DisplayVerticalLine", Vertical_->isChecked());
  r.WriteBool("DisplayHorizontalLine", Horizontal_->isChecked());
  r.WriteBool("DisplayDateWindow", Date_->isChecked());
  r.WriteBool("DisplayPriceWindow", Price_->isChecked());
  r.WriteString("WindowColor", platform::ColorToString(Window_->Color()));
  WriteFont(r, FontControls_->Example());
  r.WriteInteger("Weighting", Weight_->currentText().toInt());
}

void TfrmConfigureCrosshair::LoadBuiltInDefaults() {
  for (QCheckBox* c : {Vertical_, Horizontal_, Price_, Date_}) c->setChecked(true);
  Window_->SetColor(16774118);
  SetFont(TChartFontPropertiesRecord{"Tahoma", clBlack, 8, 0});
  SetWeighting(1);
}

void TfrmConfigureCrosshair::RestoreBuiltInDefaults() {
  LoadBuiltInDefaults();
  SaveAsDefaults();
}

// --- text item -------------------------------------------------------------------------

TfrmTextToolProperties::TfrmTextToolProperties() {
  setObjectName("frmTextToolProperties");
  setWindowTitle("Text Properties");
  auto* v = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  ShowWholeTabRow(pages);
  pages->setObjectName("pgSettings");
  auto* settings = new QGroupBox("Settings");
  auto* g = new QGridLayout(settings);
  Date_ = new QDateEdit(settings);
  Date_->setObjectName("dtDate");
  Date_->setCalendarPopup(true);
  Value_ = new QLineEdit(settings);
  Value_->setObjectName("edtValue");
  Text_ = new QLineEdit(settings);
  Text_->setObjectName("edtText");
  Locked_ = Check(settings, "chkLocked", "&Locked", false);
  g->addWidget(MakeLabel(settings, "lblDate", "D&ate:"), 0, 0);
  g->addWidget(Date_, 0, 1);
  g->addWidget(MakeLabel(settings, "lblValue", "&Value:"), 1, 0);
  g->addWidget(Value_, 1, 1);
  g->addWidget(MakeLabel(settings, "lblText", "&Text Caption:"), 2, 0);
  g->addWidget(Text_, 2, 1);
  g->addWidget(Locked_, 3, 0, 1, 2);
  pages->addTab(settings, " Settings ");
  auto* font = new QGroupBox("Font");
  auto* fl = new QVBoxLayout(font);
  auto* block = new QWidget(font);
  FontControls_ = MakeFontBlock(block, kFontNames, this);
  fl->addWidget(block);
  pages->addTab(font, " Font ");
  v->addWidget(pages);
  v->addLayout(ButtonRow(this, 1801, true, [this] { OkClick(); }, [this] {
    TfrmDefaultSettings::Run(this, [this] { SaveAsDefaults(); }, [this] { RestoreBuiltInDefaults(); });
  }));
  BindLabelBuddies(this);
}

void TfrmTextToolProperties::SetDate(TDateTime D) {
  Date = D;
  Date_->setDate(QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(D))));
}
void TfrmTextToolProperties::SetValue(double V) { Value_->setText(QString::fromStdString(FormatFloat("0.000#", V))); }
void TfrmTextToolProperties::SetText(const std::string& T) { Text_->setText(QString::fromStdString(T)); }
void TfrmTextToolProperties::SetLocked(bool L) { Locked_->setChecked(L); }
void TfrmTextToolProperties::SetFont(const TChartFontPropertiesRecord& F) {
  Font = F;
  FontControls_->ShowFont(F);
}

void TfrmTextToolProperties::OkClick() {
  const std::string value = Value_->text().trimmed().toStdString();
  if (!IsNumericText(value)) {
    ShowMessage("Please enter a Valid Value.");
    return;
  }
  Date = QDate(1899, 12, 30).daysTo(Date_->date());
  Value = std::stod(value);
  Text = Text_->text().toStdString();
  Font = FontControls_->Example();
  Locked = Locked_->isChecked();
  accept();
}

void TfrmTextToolProperties::SaveAsDefaults() {
  TExtRegistry r(ChartRegistryHive());
  if (!r.OpenKey("\\" + DefaultsKey, true)) return;
  TKeyCloser closer{r};
  WriteFont(r, FontControls_->Example());
  r.WriteBool("Locked", Locked_->isChecked());
}

void TfrmTextToolProperties::LoadBuiltInDefaults() {
  SetFont(BuiltInFont);
  Locked_->setChecked(false);
}

void TfrmTextToolProperties::RestoreBuiltInDefaults() {
  LoadBuiltInDefaults();
  SaveAsDefaults();
}

// --- data window -----------------------------------------------------------------------

TfrmDataWindowProperties::TfrmDataWindowProperties() {
  setObjectName("frmDataWindowProperties");
  setWindowTitle("Data Window Properties");
  auto* v = new QVBoxLayout(this);
  auto* group = new QGroupBox("General", this);
  group->setObjectName("grpAppearance");
  auto* g = new QGridLayout(group);
  Bgnd_ = Picker(group, "cpbBgndColor");
  Font_ = Picker(group, "cpbFontColor");
  Auto_ = Check(group, "chkAutoResize", "Auto Resize", true);
  g->addWidget(MakeLabel(group, "lblBgndColor", "Background Color:"), 0, 0);
  g->addWidget(Bgnd_, 0, 1);
  g->addWidget(MakeLabel(group, "lblFontColor", "Font Color:"), 1, 0);
  g->addWidget(Font_, 1, 1);
  g->addWidget(Auto_, 2, 0, 1, 2);
  v->addWidget(group);
  // The data window's own help topic.
  constexpr int kDataWindowHelp = 1550;
  v->addLayout(ButtonRow(this, kDataWindowHelp, true, [this] { OkClick(); }, [this] {
    TfrmDefaultSettings::Run(this, [this] { SaveAsDefaults(); }, [this] { RestoreBuiltInDefaults(); });
  }));
  Bgnd_->SetColor(BackgroundColor);
  Font_->SetColor(FontColor);
}

void TfrmDataWindowProperties::SetAutoResize(bool V) { Auto_->setChecked(V); }
void TfrmDataWindowProperties::SetBackgroundColor(TColor C) { Bgnd_->SetColor(C); }
void TfrmDataWindowProperties::SetFontColor(TColor C) { Font_->SetColor(C); }

void TfrmDataWindowProperties::OkClick() {
  AutoResize = Auto_->isChecked();
  BackgroundColor = Bgnd_->Color();
  FontColor = Font_->Color();
  accept();
}

void TfrmDataWindowProperties::SaveAsDefaults() {
  TExtRegistry r(ChartRegistryHive());
  if (!r.OpenKey("\\" + DefaultsKey, true)) return;
  TKeyCloser closer{r};
  r.WriteString("BgndColor", platform::ColorToString(Bgnd_->Color()));
  r.WriteString("FontColor", platform::ColorToString(Font_->Color()));
  r.WriteBool("AutoResize", Auto_->isChecked());
}

void TfrmDataWindowProperties::LoadBuiltInDefaults() {
  Bgnd_->SetColor(BuiltInBackgroundColor);
  Font_->SetColor(BuiltInFontColor);
  Auto_->setChecked(true);
}

void TfrmDataWindowProperties::RestoreBuiltInDefaults() {
  LoadBuiltInDefaults();
  SaveAsDefaults();
}

// --- overlay price scale ---------------------------------------------------------------

TfrmPriceScaleLocation::TfrmPriceScaleLocation() {
  setObjectName("frmPriceScaleLocation");
  setWindowTitle("Price Scale Location");
  auto* v = new QVBoxLayout(this);
  auto* group = new QGroupBox(" Please choose the location of the Price Scale ", this);
  auto* gl = new QVBoxLayout(group);
  const char* names[5] = {"optDisplayOnLeft", "optDisplayOnRight", "optDoNotDisplay", "optReplaceLeftScale",
                          "optReplaceRightScale"};
  const char* captions[5] = {"Display on Left", "Display on Right", "Do Not Display", "Replace Left Scale",
                             "Replace Right Scale"};
  for (int i = 0; i < 5; ++i) {
    Options_[i] = new QRadioButton(captions[i], group);
    Options_[i]->setObjectName(names[i]);
    gl->addWidget(Options_[i]);
  }
  Options_[0]->setChecked(true);
  Options_[3]->setEnabled(false);
  Options_[4]->setEnabled(false);
  v->addWidget(group);
  v->addLayout(ButtonRow(this, 1480, false, [this] { OkClick(); }));
}

void TfrmPriceScaleLocation::SetChoice(int Choice) {
  // Leaving the group exclusive would keep one button checked.
  for (QRadioButton* o : Options_) o->setAutoExclusive(false);
  for (int i = 0; i < 5; ++i) Options_[i]->setChecked(i == Choice);
  for (QRadioButton* o : Options_) o->setAutoExclusive(true);
}

void TfrmPriceScaleLocation::OkClick() {
  for (int i = 0; i < 5; ++i)
    if (Options_[i]->isChecked()) {
      Choice = static_cast<std::uint8_t>(i);
      accept();
      return;
    }
  ShowMessage("Please select an Option.");
}

}  // namespace mivo
