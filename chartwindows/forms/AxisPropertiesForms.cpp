#include "chartwindows/forms/AxisPropertiesForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "chart/ChartRegistries.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "chartwindows/forms/DefaultSettingsForm.h"
#include "core/ExtRegistry.h"
#include "platform/ColorText.h"
#include "platform/qt/QtClock.h"

namespace mivo {

namespace {

struct TKeyCloser {
  TExtRegistry& r;
  ~TKeyCloser() { r.CloseKey(); }
};

QWidget* PropertiesPage(TAxisGeneralControls& g, const QString& showCaption, const QString& sizeCaption) {
  auto* page = new QWidget;
  page->setObjectName("tsProperties");
  auto* l = new QGridLayout(page);
  g.Show = new QCheckBox(showCaption, page);
  g.Show->setObjectName("chkShowAxis");
  g.Size = new QSpinBox(page);
  g.Size->setObjectName("speSize");
  g.Size->setRange(1, 200);
  g.SizeLabels[0] = MakeLabel(page, "lblSize", sizeCaption);
  g.SizeLabels[1] = MakeLabel(page, "lblPixels", "pixels");
  g.Grid = new QCheckBox("Display &Grid", page);
  g.Grid->setObjectName("chkDisplayGrid");
  g.GridStyle = new QComboBox(page);
  g.GridStyle->setObjectName("cboGridStyle");
  g.GridStyle->addItems({"Dots", "Dashes", "Solid"});
  g.GridColor = new TColorPicker(page);
  g.GridColor->setObjectName("cpbGridColor");
  g.GridLabels[0] = MakeLabel(page, "lblGridStyle", "St&yle:");
  g.GridLabels[1] = MakeLabel(page, "lblGridColor", "&Color:");
  l->addWidget(g.Show, 0, 0, 1, 3);
  l->addWidget(g.SizeLabels[0], 1, 0);
  l->addWidget(g.Size, 1, 1);
  l->addWidget(g.SizeLabels[1], 1, 2);
  l->addWidget(g.Grid, 2, 0, 1, 3);
  l->addWidget(g.GridLabels[0], 3, 0);
  l->addWidget(g.GridStyle, 3, 1);
  l->addWidget(g.GridLabels[1], 4, 0);
  l->addWidget(g.GridColor, 4, 1);
  l->setRowStretch(5, 1);
  return page;
}

void GeneralRules(TAxisGeneralControls& g) {
  for (QWidget* w : {g.SizeLabels[0], g.SizeLabels[1], static_cast<QWidget*>(g.Size)}) w->setEnabled(g.Show->isChecked());
  for (QWidget* w : {g.GridLabels[0], g.GridLabels[1], static_cast<QWidget*>(g.GridStyle),
                     static_cast<QWidget*>(g.GridColor)})
    w->setEnabled(g.Grid->isChecked());
}

// The grid choice as taken on OK: colour and style only while the grid shows.
void ReadGrid(const TAxisGeneralControls& g, bool& Visible, TColor& Color, TGridStyle& Style) {
  Visible = g.Grid->isChecked();
  if (Visible) {
    Color = g.GridColor->Color();
    if (g.GridStyle->currentIndex() >= 0) Style = static_cast<TGridStyle>(g.GridStyle->currentIndex());
  }
}

void WriteGeneralDefaults(TExtRegistry& r, const TAxisGeneralControls& g, const std::string& SizeName) {
  r.WriteBool("Visible", g.Show->isChecked());
  r.WriteInteger(SizeName, g.Size->value());
  r.WriteBool("GridVisible", g.Grid->isChecked());
  r.WriteString("GridColor", platform::ColorToString(g.GridColor->Color()));
  if (g.GridStyle->currentIndex() >= 0) r.WriteInteger("GridStyle", g.GridStyle->currentIndex());
}

void WriteFontDefaults(TExtRegistry& r, const std::string& Prefix, const TChartFontPropertiesRecord& f,
                       bool WithColor) {
  r.WriteString(Prefix + "FontName", f.Name);
  r.WriteString(Prefix + "FontStyle", FontStyleText(f.Style));
  r.WriteInteger(Prefix + "FontSize", f.Size);
  if (WithColor) r.WriteString(Prefix + "FontColor", platform::ColorToString(f.Color));
}

QHBoxLayout* Buttons(QDialog* d, int HelpContext, const std::function<void()>& ok,
                     const std::function<void()>& defaults) {
  auto* h = new QHBoxLayout;
  h->addStretch();
  auto add = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, d);
    b->setObjectName(name);
    b->setAutoDefault(false);
    h->addWidget(b);
    return b;
  };
  auto* okButton = add("btnOK", "OK");
  okButton->setDefault(true);
  QObject::connect(okButton, &QPushButton::clicked, d, ok);
  QObject::connect(add("btnCancel", "Cancel"), &QPushButton::clicked, d, &QDialog::reject);
  if (defaults) QObject::connect(add("btnDefaults", "&Defaults"), &QPushButton::clicked, d, defaults);
  QObject::connect(add("btnHelp", "&Help"), &QPushButton::clicked, d, [HelpContext] { ShowChartHelp(HelpContext); });
  return h;
}

}  // namespace

// --- price axis -----------------------------------------------------------------------------

TfrmPriceAxisProperties::TfrmPriceAxisProperties() {
  setObjectName("frmPriceAxisProperties");
  setWindowTitle("Price Axis Properties");
  setModal(true);
  auto* v = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  ShowWholeTabRow(pages);
  pages->setObjectName("pgcProperties");
  pages->addTab(PropertiesPage(G_, "&Show Price Axis", "&Width:"), " Properties ");
  auto* font = new QWidget;
  font->setObjectName("tsFont");
  auto* fl = new QVBoxLayout(font);
  UseChart_ = new QCheckBox("&Use Chart Font", font);
  UseChart_->setObjectName("chkUseChartFont");
  fl->addWidget(UseChart_);
  auto* block = new QWidget(font);
  FontControls_ = MakeFontBlock(
      block, {"cboFontName", "cboFontStyle", "cboFontSize", nullptr, "pnlExample",
              {"Regular", "Italic", "Bold", "Bold Italic"}, "3967.10"},
      this);
  fl->addWidget(block);
  pages->addTab(font, " Font ");
  v->addWidget(pages);
  v->addLayout(Buttons(this, 1520, [this] { OkClick(); }, [this] {
    TfrmDefaultSettings::Run(this, [this] { SaveAsDefaults(); }, [this] { RestoreBuiltInDefaults(); });
  }));
  for (QCheckBox* c : {G_.Show, G_.Grid, UseChart_}) connect(c, &QCheckBox::toggled, this, [this] { Rules(); });
  BindLabelBuddies(this);
  Rules();
}

void TfrmPriceAxisProperties::Rules() {
  GeneralRules(G_);
  FontControls_->SetControlsEnabled(!UseChart_->isChecked());
}

void TfrmPriceAxisProperties::SetWidth(int v) { Width = v; G_.Size->setValue(v); }
void TfrmPriceAxisProperties::SetVisible(bool v) { Visible = v; G_.Show->setChecked(v); Rules(); }
void TfrmPriceAxisProperties::SetGridVisible(bool v) { GridVisible = v; G_.Grid->setChecked(v); Rules(); }
void TfrmPriceAxisProperties::SetGridColor(TColor v) { GridColor = v; G_.GridColor->SetColor(v); }
void TfrmPriceAxisProperties::SetGridStyle(int v) {
  if (v < 0 || v > 2) return;
  GridStyle = static_cast<TGridStyle>(v);
  G_.GridStyle->setCurrentIndex(v);
}
void TfrmPriceAxisProperties::SetUseChartFont(bool v) { UseChartFont = v; UseChart_->setChecked(v); Rules(); }
void TfrmPriceAxisProperties::SetRightSide(bool v) {
  RightSide = v;
  setWindowTitle(v ? "Right Price Axis Properties" : "Left Price Axis Properties");
  G_.Show->setText(v ? "&Show Right Price Axis" : "&Show Left Price Axis");
}
void TfrmPriceAxisProperties::SetFont(const TChartFontPropertiesRecord& f) {
  Font = f;
  if (!Applying_) FontControls_->ShowFont(f);
}

void TfrmPriceAxisProperties::OkClick() {
  Width = G_.Size->value();
  Visible = G_.Show->isChecked();
  Applying_ = true;
  SetFont(FontControls_->Example());
  Applying_ = false;
  ReadGrid(G_, GridVisible, GridColor, GridStyle);
  UseChartFont = UseChart_->isChecked();
  accept();
}

void TfrmPriceAxisProperties::SaveAsDefaults() {
  TExtRegistry r(ChartRegistryHive());
  if (!r.OpenKey("\\" + AxisKey, true)) return;
  TKeyCloser closer{r};
  WriteGeneralDefaults(r, G_, "Width");
  r.WriteBool("UseChartFont", UseChart_->isChecked());
  if (!UseChart_->isChecked()) WriteFontDefaults(r, "", FontControls_->Example(), false);
}

void TfrmPriceAxisProperties::LoadBuiltInDefaults() {
  SetVisible(Defaults.Visible);
  SetWidth(Defaults.Width);
  SetGridVisible(Defaults.GridVisible);
  SetGridColor(Defaults.GridColor);
  SetGridStyle(Defaults.GridStyle);
  TChartFontPropertiesRecord f = FontControls_->Example();
  f.Name = Defaults.Font.Name;
  f.Style = Defaults.Font.Style;
  f.Size = Defaults.Font.Size;
  SetFont(f);
  SetUseChartFont(Defaults.UseChartFont);
}

void TfrmPriceAxisProperties::RestoreBuiltInDefaults() {
  LoadBuiltInDefaults();
  SaveAsDefaults();
}

void TfrmPriceAxisProperties::LoadFromAxis(const TPriceAxis& a) {
  SetWidth(a.Width);
  SetVisible(a.Visible());
  SetGridVisible(a.GridVisible);
  SetGridColor(a.GridColor);
  SetGridStyle(a.GridStyle);
  SetFont(a.Font());
  SetUseChartFont(a.ParentFont);
  SetRightSide(a.RightSide());
  AxisKey = ChartsKey() + (a.RightSide() ? "\\RightAxis" : "\\LeftAxis");
  Defaults = a.Defaults;
}

void TfrmPriceAxisProperties::ApplyToAxis(TPriceAxis& a) const {
  a.Width = Width;
  a.GridVisible = GridVisible;
  a.GridColor = GridColor;
  a.GridStyle = GridStyle;
  a.SetFont(Font);
  a.SetVisible(Visible);
  a.ParentFont = UseChartFont;
  a.Notify(a.RightSide() ? 202 : 203, std::string());
}

// --- date axis ------------------------------------------------------------------------------

TfrmDateAxisProperties::TfrmDateAxisProperties() {
  setObjectName("frmDateAxisProperties");
  setWindowTitle("Date Axis Properties");
  setModal(true);
  auto* v = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  ShowWholeTabRow(pages);
  pages->setObjectName("pgcProperties");
  pages->addTab(PropertiesPage(G_, "&Show Date Axis", "H&eight:"), " Properties ");
  auto fontPage = [&](const char* page, const char* check, const char* caption, QCheckBox*& box, TFontControls*& fc,
                      const TFontBlockNames& names) {
    auto* w = new QWidget;
    w->setObjectName(page);
    auto* l = new QVBoxLayout(w);
    box = new QCheckBox(caption, w);
    box->setObjectName(check);
    l->addWidget(box);
    auto* block = new QWidget(w);
    fc = MakeFontBlock(block, names, this);
    l->addWidget(block);
    return w;
  };
  pages->addTab(fontPage("tsFont", "chkUseChartFont", "&Use Chart Font", UseChart_, FontControls_,
                         {"cboFontName", "cboFontStyle", "cboFontSize", "cpbFontColor", "pnlExample",
                          {"Regular", "Italic", "Bold", "Bold Italic"},
                          QLocale().toString(CurrentQDate(), QLocale::ShortFormat)}),
                " Font ");
  pages->addTab(fontPage("tsYearFont", "chkUseDateAxisFont", "&Use Date Axis Font", UseAxis_, YearControls_,
                         {"cboYearFontName", "cboYearFontStyle", "cboYearFontSize", "cpbYearFontColor",
                          "pnlYearExample", {"Regular", "Italic", "Bold", "Bold Italic"},
                          CurrentQDate().toString("yyyy")}),
                " Year Font ");
  auto* labels = new QWidget;
  labels->setObjectName("tsLabels");
  auto* ll = new QGridLayout(labels);
  Major_ = new QRadioButton("&Major Date Intervals", labels);
  Major_->setObjectName("optMajorDates");
  Specific_ = new QRadioButton("&Specific Time Period Intervals:", labels);
  Specific_->setObjectName("optSpecificPeriods");
  MajorEdit_ = new QSpinBox(labels);
  MajorEdit_->setObjectName("speMajor");
  MajorEdit_->setRange(0, 10000);
  MinorEdit_ = new QSpinBox(labels);
  MinorEdit_->setObjectName("speMinor");
  MinorEdit_->setRange(0, 10000);
  ll->addWidget(Major_, 0, 0, 1, 2);
  ll->addWidget(Specific_, 1, 0, 1, 2);
  ll->addWidget(MakeLabel(labels, "lblMajor", "M&ajor:"), 2, 0);
  ll->addWidget(MajorEdit_, 2, 1);
  ll->addWidget(MakeLabel(labels, "lblMinor", "Mi&nor:"), 3, 0);
  ll->addWidget(MinorEdit_, 3, 1);
  Major_->setChecked(true);
  pages->addTab(labels, " Labels ");
  pages->setTabVisible(3, false);
  v->addWidget(pages);
  v->addLayout(Buttons(this, 1510, [this] { OkClick(); }, [this] {
    TfrmDefaultSettings::Run(this, [this] { SaveAsDefaults(); }, [this] { RestoreBuiltInDefaults(); });
  }));
  for (QCheckBox* c : {G_.Show, G_.Grid, UseChart_}) connect(c, &QCheckBox::toggled, this, [this] { Rules(); });
  connect(UseAxis_, &QCheckBox::toggled, this, [this] { YearRule(); });
  connect(Specific_, &QRadioButton::toggled, this, [this] { SetLabelIntervals(Specific_->isChecked() ? dliSpecificPeriods : dliMajorDates); });
  UseChart_->setChecked(true);
  UseAxis_->setChecked(true);
  BindLabelBuddies(this);
  Rules();
  YearRule();
  SetLabelIntervals(dliMajorDates);
}

void TfrmDateAxisProperties::Rules() {
  GeneralRules(G_);
  FontControls_->SetControlsEnabled(!UseChart_->isChecked());
}

void TfrmDateAxisProperties::YearRule() { YearControls_->SetControlsEnabled(!UseAxis_->isChecked()); }

void TfrmDateAxisProperties::SetHeight(int v) { Height = v; G_.Size->setValue(v); }
void TfrmDateAxisProperties::SetVisible(bool v) { Visible = v; G_.Show->setChecked(v); Rules(); }
void TfrmDateAxisProperties::SetGridVisible(bool v) { GridVisible = v; G_.Grid->setChecked(v); Rules(); }
void TfrmDateAxisProperties::SetGridColor(TColor v) { GridColor = v; G_.GridColor->SetColor(v); }
void TfrmDateAxisProperties::SetGridStyle(int v) {
  if (v < 0 || v > 2) return;
  GridStyle = static_cast<TGridStyle>(v);
  G_.GridStyle->setCurrentIndex(v);
}
void TfrmDateAxisProperties::SetUseChartFont(bool v) { UseChartFont = v; UseChart_->setChecked(v); Rules(); }
void TfrmDateAxisProperties::SetUseDateAxisFont(bool v) { UseDateAxisFont = v; UseAxis_->setChecked(v); YearRule(); }
void TfrmDateAxisProperties::SetLabelIntervals(TDateLabelInterval v) {
  LabelIntervals = v;
  {
    QSignalBlocker b(Specific_);
    (v == dliSpecificPeriods ? Specific_ : Major_)->setChecked(true);
  }
  const bool specific = v == dliSpecificPeriods;
  for (QWidget* w : {static_cast<QWidget*>(MajorEdit_), static_cast<QWidget*>(MinorEdit_)}) w->setEnabled(specific);
  for (const char* name : {"lblMajor", "lblMinor"})
    if (auto* l = findChild<QLabel*>(name)) l->setEnabled(specific);
}
void TfrmDateAxisProperties::SetMajorIntervals(int v) { MajorIntervals = v; MajorEdit_->setValue(v); }
void TfrmDateAxisProperties::SetMinorIntervals(int v) { MinorIntervals = v; MinorEdit_->setValue(v); }
void TfrmDateAxisProperties::SetBottomSide(bool v) {
  BottomSide = v;
  setWindowTitle(v ? "Bottom Date Axis Properties" : "Top Date Axis Properties");
  G_.Show->setText(v ? "&Show Bottom Date Axis" : "&Show Top Date Axis");
}
void TfrmDateAxisProperties::SetFont(const TChartFontPropertiesRecord& f) {
  Font = f;
  if (!Applying_) FontControls_->ShowFont(f);
}
void TfrmDateAxisProperties::SetYearFont(const TChartFontPropertiesRecord& f) {
  YearFont = f;
  if (!Applying_) YearControls_->ShowFont(f);
}

void TfrmDateAxisProperties::OkClick() {
  Height = G_.Size->value();
  Visible = G_.Show->isChecked();
  Applying_ = true;
  if (!UseChart_->isChecked()) SetFont(FontControls_->Example());
  // The year colour is the picked one, never the black of the switched-off look.
  if (!UseAxis_->isChecked()) SetYearFont(YearControls_->Example());
  Applying_ = false;
  ReadGrid(G_, GridVisible, GridColor, GridStyle);
  UseChartFont = UseChart_->isChecked();
  UseDateAxisFont = UseAxis_->isChecked();
  LabelIntervals = Major_->isChecked() ? dliMajorDates : dliSpecificPeriods;
  MajorIntervals = MajorEdit_->value();
  MinorIntervals = MinorEdit_->value();
  accept();
}

void TfrmDateAxisProperties::SaveAsDefaults() {
  TExtRegistry r(ChartRegistryHive());
  if (!r.OpenKey("\\" + AxisKey, true)) return;
  TKeyCloser closer{r};
  WriteGeneralDefaults(r, G_, "Height");
  r.WriteBool("UseChartFont", UseChart_->isChecked());
  if (!UseChart_->isChecked()) WriteFontDefaults(r, "", FontControls_->Example(), true);
  r.WriteBool("UseChartFontYear", UseAxis_->isChecked());
  if (!UseAxis_->isChecked()) WriteFontDefaults(r, "Year", YearControls_->Example(), true);
}

void TfrmDateAxisProperties::LoadBuiltInDefaults() {
  SetVisible(Defaults.Visible);
  SetHeight(Defaults.Height);
  SetGridVisible(Defaults.GridVisible);
  SetGridColor(Defaults.GridColor);
  SetGridStyle(Defaults.GridStyle);
  SetFont(Defaults.Font);
  SetYearFont(Defaults.YearFont);
  SetUseChartFont(Defaults.UseChartFont);
  SetUseDateAxisFont(Defaults.UseChartFontYear);
}

void TfrmDateAxisProperties::RestoreBuiltInDefaults() {
  LoadBuiltInDefaults();
  SaveAsDefaults();
}

void TfrmDateAxisProperties::LoadFromAxis(const TDateAxis& a) {
  SetHeight(a.Height);
  SetGridVisible(a.GridVisible);
  SetGridColor(a.GridColor);
  SetGridStyle(a.GridStyle);
  SetFont(a.Font());
  SetYearFont(a.YearFont());
  SetUseChartFont(a.ParentFont);
  SetUseDateAxisFont(a.YearParentFont());
  SetVisible(a.Visible());
  SetLabelIntervals(a.LabelIntervals);
  SetMajorIntervals(a.MajorLabelIntervals);
  SetMinorIntervals(a.MinorLabelIntervals);
  SetBottomSide(a.BottomSide());
  AxisKey = ChartsKey() + (a.BottomSide() ? "\\BottomAxis" : "\\TopAxis");
  Defaults = a.Defaults;
}

void TfrmDateAxisProperties::ApplyToAxis(TDateAxis& a) const {
  a.Height = Height;
  a.GridVisible = GridVisible;
  a.GridColor = GridColor;
  a.GridStyle = GridStyle;
  a.SetFont(Font);
  a.SetYearFont(YearFont);
  a.ParentFont = UseChartFont;
  a.SetYearParentFont(UseDateAxisFont);
  a.SetVisible(Visible);
  a.LabelIntervals = LabelIntervals;
  a.MajorLabelIntervals = MajorIntervals;
  a.MinorLabelIntervals = MinorIntervals;
  a.Notify(a.BottomSide() ? 201 : 200, std::string());
}

// --- year font ------------------------------------------------------------------------------

TfrmYearFontSettings::TfrmYearFontSettings(QWidget* owner) : QDialog(owner) {
  setObjectName("frmYearFontSettings");
  setWindowTitle("Year Font Settings");
  setModal(true);
  auto* v = new QVBoxLayout(this);
  auto* group = new QGroupBox(this);
  auto* gl = new QVBoxLayout(group);
  Use_ = new QCheckBox("Use Date Axis Font", group);
  Use_->setObjectName("chkUseDateAxisFont");
  gl->addWidget(Use_);
  auto* block = new QWidget(group);
  Controls_ = MakeFontBlock(block, {"cboFontName", "cboFontStyle", "cboFontSize", "cpbFontColor", "pnlSample",
                                    {"Regular", "Italic", "Bold", "Bold, Italic"},
                                    CurrentQDate().toString("yyyy")},
                            this);
  gl->addWidget(block);
  v->addWidget(group);
  v->addLayout(Buttons(this, 1510, [this] { OkClick(); }, nullptr));
  BindLabelBuddies(this);
  connect(Use_, &QCheckBox::toggled, this, [this] { Rule(); });
  Rule();
}

void TfrmYearFontSettings::Rule() { Controls_->SetControlsEnabled(!Use_->isChecked()); }
void TfrmYearFontSettings::SetUseDateAxisFont(bool v) { UseDateAxisFont = v; Use_->setChecked(v); Rule(); }
void TfrmYearFontSettings::SetYearFont(const TChartFontPropertiesRecord& f) {
  YearFont = f;
  if (!Applying_) Controls_->ShowFont(f);
}
void TfrmYearFontSettings::OkClick() {
  UseDateAxisFont = Use_->isChecked();
  if (!UseDateAxisFont) {
    Applying_ = true;
    SetYearFont(Controls_->Example());
    Applying_ = false;
  }
  accept();
}

bool EditPriceAxisProperties(TPriceAxis& axis) {
  TfrmPriceAxisProperties dialog;
  dialog.LoadFromAxis(axis);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.ApplyToAxis(axis);
  return true;
}

bool EditDateAxisProperties(TDateAxis& axis) {
  TfrmDateAxisProperties dialog;
  dialog.LoadFromAxis(axis);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.ApplyToAxis(axis);
  return true;
}

}  // namespace mivo
