#include "chartwindows/forms/ChartPropertiesForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "chart/MIVOCharter.h"
#include "chartwindows/forms/AxisPropertiesForms.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "chartwindows/forms/DefaultSettingsForm.h"
#include "core/ExtRegistry.h"
#include "platform/ColorText.h"

namespace mivo {

namespace {

// The background preview: one colour or the gradient.
class TBackgroundExample : public QWidget {
public:
  TBackgroundExample(QWidget* parent, std::function<void(QPainter&, const QRect&)> paint)
      : QWidget(parent), Paint_(std::move(paint)) {
    setMinimumSize(160, 90);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    Paint_(p, rect());
  }

private:
  std::function<void(QPainter&, const QRect&)> Paint_;
};

const TDataCompression kCompressions[5] = {dcDaily, dcWeekly, dcMonthly, dcQuarterly, dcYearly};

template <typename T>
T* Named(QWidget* parent, const char* name, T* w) {
  w->setObjectName(name);
  (void)parent;
  return w;
}

// Writes and always closes the key, also when a write raises.
struct TKeyCloser {
  TExtRegistry& r;
  ~TKeyCloser() { r.CloseKey(); }
};

}  // namespace

TfrmChartProperties::TfrmChartProperties() {
  setObjectName("frmChartProperties");
  setWindowTitle("Chart Properties");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  ShowWholeTabRow(pages);
  pages->setObjectName("pgcProperties");
  BuildGeneral(pages);
  BuildColour(pages);
  BuildFont(pages);
  for (int i = 0; i < 4; ++i) BuildAxisTab(pages, i);
  layout->addWidget(pages);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto add = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  auto* ok = add("btnOK", "OK");
  ok->setDefault(true);
  auto* cancel = add("btnCancel", "Cancel");
  auto* defaults = add("btnDefaults", "D&efaults");
  auto* help = add("btnHelp", "&Help");
  layout->addLayout(buttons);
  connect(help, &QPushButton::clicked, this, [] { ShowChartHelp(1500); });
  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(defaults, &QPushButton::clicked, this, [this] { DefaultsClick(); });
  BindLabelBuddies(this);
  pages->setCurrentIndex(0);
  ColourRule();
  CompressionRule();
  LoadAxisControls();
}

TfrmChartProperties::~TfrmChartProperties() = default;

void TfrmChartProperties::BuildGeneral(QTabWidget* pages) {
  auto* page = new QWidget;
  page->setObjectName("tsGeneral");
  auto* v = new QVBoxLayout(page);
  auto* group = new QGroupBox(" General Settings ", page);
  group->setObjectName("grpGeneral");
  auto* g = new QGridLayout(group);
  BarSpacing_ = Named(group, "speBarSpacing", new QSpinBox(group));
  BarSpacing_->setRange(-12, 200);
  RightMargin_ = Named(group, "speRightMargin", new QSpinBox(group));
  RightMargin_->setRange(1, 80);
  g->addWidget(MakeLabel(group, "lblBarSpacing", "Bar &Spacing:"), 0, 0);
  g->addWidget(BarSpacing_, 0, 1);
  g->addWidget(MakeLabel(group, "lblRightMargin", "&Right Margin:"), 1, 0);
  g->addWidget(RightMargin_, 1, 1);
  auto check = [&](const char* name, const char* caption, int row) {
    auto* c = Named(group, name, new QCheckBox(caption, group));
    g->addWidget(c, row, 0, 1, 2);
    return c;
  };
  Gaps_ = check("chkDisplayGaps", "Display &Gaps In Data", 2);
  Holidays_ = check("chkDisplayHolidays", "Display Holidays", 3);
  Holidays_->setVisible(false);
  Holidays_->setEnabled(false);
  Weekends_ = check("chkDisplayWeekends", "Display Wee&kends", 4);
  Labels_ = check("chkDisplaySeriesLabels", "Display Series &Labels", 5);
  Cursor_ = check("chkDisplayTimePriceOfCursor", "Display time and price of &cursor", 6);
  Prompt_ = check("chkPromptToSaveOnModify", "&Prompt to save on modify", 7);
  v->addWidget(group);
  auto* comp = new QGroupBox(" Compression ", page);
  comp->setObjectName("grpCompression");
  auto* c = new QGridLayout(comp);
  const char* names[5] = {"optDaily", "optWeekly", "optMonthly", "optQuarterly", "optYearly"};
  const char* captions[5] = {"&Daily", "&Weekly", "&Monthly", "&Quarterly", "&Yearly"};
  for (int i = 0; i < 5; ++i) {
    Compressions_[i] = Named(comp, names[i], new QRadioButton(captions[i], comp));
    c->addWidget(Compressions_[i], i, 0);
    connect(Compressions_[i], &QRadioButton::toggled, this, [this] { CompressionRule(); });
  }
  Other_ = Named(comp, "optOther", new QRadioButton("&Other:", comp));
  OtherDays_ = Named(comp, "speOtherDays", new QSpinBox(comp));
  OtherDays_->setRange(0, 10000);
  auto* days = MakeLabel(comp, "lblDays", "D&ays");
  c->addWidget(Other_, 5, 0);
  c->addWidget(OtherDays_, 5, 1);
  c->addWidget(days, 5, 2);
  for (QWidget* w : {static_cast<QWidget*>(Other_), static_cast<QWidget*>(OtherDays_), static_cast<QWidget*>(days)}) {
    w->setVisible(false);
    w->setEnabled(false);
  }
  connect(Other_, &QRadioButton::toggled, this, [this] { CompressionRule(); });
  v->addWidget(comp);
  Unlock_ = Named(page, "chkAlwaysUnlockCharts", new QCheckBox("Always &unlock charts on open", page));
  Unlock_->setVisible(false);
  v->addWidget(Unlock_);
  v->addStretch();
  pages->addTab(page, "General Settings");
}

void TfrmChartProperties::BuildColour(QTabWidget* pages) {
  auto* page = new QWidget;
  page->setObjectName("tsChartColor");
  auto* g = new QGridLayout(page);
  Single_ = Named(page, "optSingleColor", new QRadioButton("&Single Color", page));
  Gradient_ = Named(page, "optGradientFill", new QRadioButton("&Gradient Fill", page));
  ColourPicker_ = Named(page, "cpbColor", new TColorPicker(page));
  FromPicker_ = Named(page, "cpbGradientFrom", new TColorPicker(page));
  ToPicker_ = Named(page, "cpbGradientTo", new TColorPicker(page));
  Direction_ = Named(page, "cboGradientDirection", new QComboBox(page));
  Direction_->addItems({"Top to Bottom", "Bottom to Top", "Left to Right", "Right to Left"});
  ExampleBox_ = new TBackgroundExample(page, [this](QPainter& p, const QRect& r) {
    if (Single_->isChecked()) {
      p.fillRect(r, ToQColor(ColourPicker_->Color()));
      return;
    }
    QPointF a = r.topLeft(), b = r.bottomLeft();
    switch (Direction_->currentIndex()) {
      case 1: std::swap(a, b); break;
      case 2: b = r.topRight(); break;
      case 3: a = r.topRight(); b = r.topLeft(); break;
      default: break;
    }
    QLinearGradient gradient(a, b);
    gradient.setColorAt(0, ToQColor(FromPicker_->Color()));
    gradient.setColorAt(1, ToQColor(ToPicker_->Color()));
    p.fillRect(r, gradient);
  });
  ExampleBox_->setObjectName("pbxExample");
  g->addWidget(Single_, 0, 0, 1, 2);
  g->addWidget(MakeLabel(page, "lblColor", "&Colour:"), 1, 0);
  g->addWidget(ColourPicker_, 1, 1);
  g->addWidget(Gradient_, 2, 0, 1, 2);
  g->addWidget(MakeLabel(page, "lblFrom", "&From:"), 3, 0);
  g->addWidget(FromPicker_, 3, 1);
  g->addWidget(MakeLabel(page, "lblTo", "&To:"), 4, 0);
  g->addWidget(ToPicker_, 4, 1);
  g->addWidget(MakeLabel(page, "lblDirection", "&Direction:"), 5, 0);
  g->addWidget(Direction_, 5, 1);
  g->addWidget(MakeLabel(page, "lblExample", "Example:"), 0, 2);
  g->addWidget(ExampleBox_, 1, 2, 5, 1);
  Single_->setChecked(true);
  for (auto* r : {Single_, Gradient_}) connect(r, &QRadioButton::toggled, this, [this] { ColourRule(); });
  for (auto* c : {ColourPicker_, FromPicker_, ToPicker_}) connect(c, &TColorPicker::Changed, this, [this] { ColourRule(); });
  connect(Direction_, &QComboBox::currentIndexChanged, this, [this] { ColourRule(); });
  pages->addTab(page, "Chart Color");
}

void TfrmChartProperties::BuildFont(QTabWidget* pages) {
  auto* page = new QWidget;
  page->setObjectName("tsChartFont");
  auto* v = new QVBoxLayout(page);
  auto* group = new QGroupBox(" Chart Font ", page);
  group->setObjectName("grpChartFont");
  ChartFont_ = MakeFontBlock(group,
                             {"cboChartFontName", "cboChartFontStyle", "cboChartFontSize", "cpbChartFontColor",
                              "pnlChartFontExample", {"Regular", "Italic", "Bold", "Bold, Italic"}, "AaBcDdEe "},
                             this);
  v->addWidget(group);
  v->addStretch();
  pages->addTab(page, "Chart Font");
}

void TfrmChartProperties::BuildAxisTab(QTabWidget* pages, int index) {
  static const char* prefix[4] = {"Top", "Bottom", "Left", "Right"};
  static const char* captions[4] = {"Top Date Axis", "Bottom Date Axis", "Left Price Axis", "Right Price Axis"};
  const bool date = index < 2;
  const QString p = prefix[index];
  TAxisTab& t = Tabs[index];
  t.Page = new QWidget;
  t.Page->setObjectName("ts" + p + "Axis");
  auto* v = new QVBoxLayout(t.Page);
  t.Show = new QCheckBox(QString("&Show %1").arg(captions[index]), t.Page);
  t.Show->setObjectName("chkShow" + p + "Axis");
  v->addWidget(t.Show);
  t.General = new QGroupBox(" General ", t.Page);
  t.General->setObjectName("grp" + p + "General");
  auto* gg = new QGridLayout(t.General);
  t.Size = new QSpinBox(t.General);
  t.Size->setObjectName("spe" + p + (date ? "Height" : "Width"));
  t.Size->setRange(1, 150);
  gg->addWidget(new QLabel(date ? "&Height:" : "&Width:", t.General), 0, 0);
  gg->addWidget(t.Size, 0, 1);
  gg->addWidget(new QLabel("pixels", t.General), 0, 2);
  t.Grid = new QCheckBox("&Display Grid", t.General);
  t.Grid->setObjectName("chk" + p + "Grid");
  gg->addWidget(t.Grid, 1, 0, 1, 3);
  t.GridStyleLabel = new QLabel("S&tyle:", t.General);
  t.GridStyle = new QComboBox(t.General);
  t.GridStyle->setObjectName("cbo" + p + "GridStyle");
  t.GridStyle->addItems({"Dots", "Dashes", "Solid"});
  t.GridColorLabel = new QLabel("&Color:", t.General);
  t.GridColor = new TColorPicker(t.General);
  t.GridColor->setObjectName("cpb" + p + "GridColor");
  gg->addWidget(t.GridStyleLabel, 2, 0);
  gg->addWidget(t.GridStyle, 2, 1);
  gg->addWidget(t.GridColorLabel, 3, 0);
  gg->addWidget(t.GridColor, 3, 1);
  v->addWidget(t.General);
  t.UseChartFont = new QCheckBox("&Use Chart Font", t.Page);
  t.UseChartFont->setObjectName("chk" + p + "UseChartFont");
  v->addWidget(t.UseChartFont);
  auto* fontBox = new QWidget(t.Page);
  const std::string n = S(p);
  static std::string names[4][5];
  for (int k = 0; k < 5; ++k) {
    static const char* parts[5] = {"cbo%sFontName", "cbo%sFontStyle", "cbo%sFontSize", "cpb%sFontColor",
                                   "pnl%sFontExample"};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, parts[k], n.c_str());
    names[index][k] = buffer;
  }
  t.Font = MakeFontBlock(fontBox,
                         {names[index][0].c_str(), names[index][1].c_str(), names[index][2].c_str(),
                          date ? names[index][3].c_str() : nullptr, names[index][4].c_str(),
                          {"Regular", "Italic", "Bold", "Bold Italic"}, "AaBcDdEe "},
                         this);
  v->addWidget(fontBox);
  if (date) {
    t.YearFont = new QPushButton("Set &Year Font", t.Page);
    t.YearFont->setObjectName("btn" + p + "YearFont");
    v->addWidget(t.YearFont);
    connect(t.YearFont, &QPushButton::clicked, this, [this, index] { YearFontClick(index); });
  }
  v->addStretch();
  connect(t.Show, &QCheckBox::toggled, this, [this, index] { AxisRule(index); });
  connect(t.Grid, &QCheckBox::toggled, this, [this, index] { AxisRule(index); });
  connect(t.UseChartFont, &QCheckBox::toggled, this, [this, index] { AxisRule(index); });
  pages->addTab(t.Page, captions[index]);
}

TChartAxis& TfrmChartProperties::AxisOf(int i) {
  switch (i) {
    case 0: return TopAxis;
    case 1: return BottomAxis;
    case 2: return LeftAxis;
    default: return RightAxis;
  }
}

// --- rules --------------------------------------------------------------------------------------

void TfrmChartProperties::ColourRule() {
  const bool single = Single_->isChecked();
  ColourPicker_->setEnabled(single);
  if (auto* l = findChild<QLabel*>("lblColor")) l->setEnabled(single);
  for (QWidget* w : {static_cast<QWidget*>(FromPicker_), static_cast<QWidget*>(ToPicker_),
                     static_cast<QWidget*>(Direction_)})
    w->setEnabled(!single);
  for (const char* name : {"lblFrom", "lblTo", "lblDirection"})
    if (auto* l = findChild<QLabel*>(name)) l->setEnabled(!single);
  ExampleBox_->update();
}

void TfrmChartProperties::CompressionRule() {
  OtherDays_->setEnabled(Other_->isChecked() && Other_->isVisible());
  const bool daily = Compressions_[0]->isChecked();
  Gaps_->setEnabled(daily);
  Weekends_->setEnabled(daily);
}

void TfrmChartProperties::AxisRule(int i) {
  TAxisTab& t = Tabs[i];
  const bool shown = t.Show->isChecked();
  t.General->setEnabled(shown);
  t.UseChartFont->setEnabled(shown);
  t.Grid->setEnabled(shown);
  const bool grid = shown && t.Grid->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(t.GridStyle), static_cast<QWidget*>(t.GridColor),
                     static_cast<QWidget*>(t.GridStyleLabel), static_cast<QWidget*>(t.GridColorLabel)})
    w->setEnabled(grid);
  t.Font->SetControlsEnabled(shown && !t.UseChartFont->isChecked());
  if (t.YearFont) t.YearFont->setEnabled(shown);
}

// --- setters ------------------------------------------------------------------------------------

void TfrmChartProperties::SetAlwaysUnlockCharts(bool v) {
  AlwaysUnlockCharts = v;
  Unlock_->setChecked(v);
  Unlock_->setVisible(true);
}
void TfrmChartProperties::SetBarSpacing(int v) {
  BarSpacing = v;
  BarSpacing_->setValue(v);
}
void TfrmChartProperties::SetColor(TColor v) {
  Color = v;
  ColourPicker_->SetColor(v);
}
void TfrmChartProperties::SetCompression(TDataCompression v) {
  Compression = v;
  for (int i = 0; i < 5; ++i)
    if (kCompressions[i] == v) {
      Compressions_[i]->setChecked(true);
      CompressionRule();
      return;
    }
  Other_->setChecked(true);
  CompressionRule();
}
void TfrmChartProperties::SetCompressionPeriods(int v) {
  CompressionPeriods = v;
  OtherDays_->setValue(v);
}
void TfrmChartProperties::SetDisplayGapsInData(bool v) {
  DisplayGapsInData = v;
  Gaps_->setChecked(v);
}
void TfrmChartProperties::SetDisplayHolidays(bool v) {
  DisplayHolidays = v;
  Holidays_->setChecked(v);
}
void TfrmChartProperties::SetDisplaySeriesLabels(bool v) {
  DisplaySeriesLabels = v;
  Labels_->setChecked(v);
}
void TfrmChartProperties::SetDisplayWeekends(bool v) {
  DisplayWeekends = v;
  Weekends_->setChecked(v);
}
void TfrmChartProperties::SetDisplayTimePriceOfCursor(bool v) {
  DisplayTimePriceOfCursor = v;
  Cursor_->setChecked(v);
}
void TfrmChartProperties::SetPromptToSaveOnModify(bool v) {
  PromptToSaveOnModify = v;
  Prompt_->setChecked(v);
}
void TfrmChartProperties::SetGradientDirection(int v) {
  if (v < 0 || v > 3) return;
  GradientDirection = static_cast<TGradientDirection>(v);
  Direction_->setCurrentIndex(v);
}
void TfrmChartProperties::SetGradientEndColor(TColor v) {
  GradientEndColor = v;
  ToPicker_->SetColor(v);
}
void TfrmChartProperties::SetGradientFill(bool v) {
  GradientFill = v;
  (v ? Gradient_ : Single_)->setChecked(true);
  ColourRule();
}
void TfrmChartProperties::SetGradientStartColor(TColor v) {
  GradientStartColor = v;
  FromPicker_->SetColor(v);
}
void TfrmChartProperties::SetRightMargin(int v) {
  RightMargin = v;
  RightMargin_->setValue(v);
}
void TfrmChartProperties::SetMaxBarSpacing(int v) { BarSpacing_->setMaximum(v); }
void TfrmChartProperties::SetMinBarSpacing(int v) { BarSpacing_->setMinimum(v); }
void TfrmChartProperties::SetChartFont(const TChartFontPropertiesRecord& f) {
  ChartFont = f;
  if (!Applying_) ChartFont_->ShowFont(f);
}

// --- showing and OK -----------------------------------------------------------------------------

void TfrmChartProperties::LoadAxisControls() {
  for (int i = 0; i < 4; ++i) {
    TChartAxis& a = AxisOf(i);
    TAxisTab& t = Tabs[i];
    t.Show->setChecked(a.Visible());
    t.Size->setValue(i < 2 ? static_cast<TDateAxis&>(a).Height : static_cast<TPriceAxis&>(a).Width);
    t.Grid->setChecked(a.GridVisible);
    t.GridColor->SetColor(a.GridColor);
    if (a.GridStyle <= gsSolid) t.GridStyle->setCurrentIndex(a.GridStyle);
    t.UseChartFont->setChecked(a.ParentFont);
    t.Font->ShowFont(a.Font());
    AxisRule(i);
  }
}

void TfrmChartProperties::OkClick() {
  if (Single_->isChecked()) {
    Color = ColourPicker_->Color();
    GradientFill = false;
  } else {
    GradientFill = true;
    GradientStartColor = FromPicker_->Color();
    GradientEndColor = ToPicker_->Color();
    if (Direction_->currentIndex() >= 0) GradientDirection = static_cast<TGradientDirection>(Direction_->currentIndex());
  }
  AlwaysUnlockCharts = Unlock_->isChecked();
  BarSpacing = BarSpacing_->value();
  RightMargin = std::min(RightMargin_->value(), RightMargin_->maximum());
  DisplayGapsInData = Gaps_->isChecked();
  DisplayWeekends = Weekends_->isChecked();
  DisplayTimePriceOfCursor = Cursor_->isChecked();
  PromptToSaveOnModify = Prompt_->isChecked();
  DisplayHolidays = Holidays_->isChecked();
  DisplaySeriesLabels = Labels_->isChecked();
  for (int i = 0; i < 5; ++i)
    if (Compressions_[i]->isChecked()) Compression = kCompressions[i];
  Applying_ = true;
  ChartFont = ChartFont_->Example();
  for (int i = 0; i < 4; ++i) {
    TChartAxis& a = AxisOf(i);
    TAxisTab& t = Tabs[i];
    a.SetVisible(t.Show->isChecked());
    if (i < 2)
      static_cast<TDateAxis&>(a).Height = t.Size->value();
    else
      static_cast<TPriceAxis&>(a).Width = t.Size->value();
    a.GridVisible = t.Grid->isChecked();
    if (a.GridVisible) {
      a.GridColor = t.GridColor->Color();
      if (t.GridStyle->currentIndex() >= 0) a.GridStyle = static_cast<TGridStyle>(t.GridStyle->currentIndex());
    }
    if (t.UseChartFont->isChecked()) {
      a.SetFont(ChartFont);
      a.ParentFont = true;
    } else {
      // The example's font as chosen: its colour is the picked one (or the
      // axis's own on price axes), not the grey of disabled controls.
      a.SetFont(t.Font->Example());
      a.ParentFont = false;
    }
  }
  Applying_ = false;
  accept();
}

void TfrmChartProperties::DefaultsClick() {
  TfrmDefaultSettings::Run(this, [this] { SaveAsDefaults(); }, [this] { RestoreBuiltInDefaults(); });
}

void TfrmChartProperties::SaveAsDefaults() {
  using platform::ColorToString;
  TExtRegistry r(ChartRegistryHive());
  platform::TRegistryUpdate bracket(r.Hive());
  {
    if (!r.OpenKey("\\" + ChartsKey, true)) return;
    TKeyCloser closer{r};
    r.WriteString("Color", ColorToString(ColourPicker_->Color()));
    r.WriteBool("GradientFill", Gradient_->isChecked());
    r.WriteString("GradientStartColor", ColorToString(FromPicker_->Color()));
    r.WriteString("GradientEndColor", ColorToString(ToPicker_->Color()));
    if (Direction_->currentIndex() >= 0) r.WriteInteger("GradientDirection", Direction_->currentIndex());
    r.WriteInteger("BarSpacing", BarSpacing_->value());
    r.WriteInteger("RightMargin", std::min(RightMargin_->value(), RightMargin_->maximum()));
    r.WriteBool("AlwaysUnlockCharts", Unlock_->isChecked());
    r.WriteBool("DisplayGaps", Gaps_->isChecked());
    r.WriteBool("DisplayWeekends", Weekends_->isChecked());
    r.WriteBool("DisplayHolidays", Holidays_->isChecked());
    r.WriteBool("DisplaySeriesLabels", Labels_->isChecked());
    r.WriteBool("DisplayTimePriceOfCursor", Cursor_->isChecked());
    r.WriteBool("PromptToSaveOnModify", Prompt_->isChecked());
    static const char* names[5] = {"dcDaily", "dcWeekly", "dcMonthly", "dcQuarterly", "dcYearly"};
    for (int i = 0; i < 5; ++i)
      if (Compressions_[i]->isChecked()) r.WriteString("Compression", names[i]);
    const TChartFontPropertiesRecord& f = ChartFont_->Example();
    r.WriteString("FontName", f.Name);
    r.WriteInteger("FontSize", f.Size);
    r.WriteString("FontColor", ColorToString(f.Color));
    r.WriteString("FontStyle", FontStyleText(f.Style));
  }
  static const char* subkeys[4] = {"\\TopAxis", "\\BottomAxis", "\\LeftAxis", "\\RightAxis"};
  for (int i = 0; i < 4; ++i) {
    TAxisTab& t = Tabs[i];
    if (!r.OpenKey("\\" + ChartsKey + subkeys[i], true)) continue;
    TKeyCloser closer{r};
    r.WriteBool("Visible", t.Show->isChecked());
    r.WriteInteger(i < 2 ? "Height" : "Width", t.Size->value());
    r.WriteBool("GridVisible", t.Grid->isChecked());
    r.WriteString("GridColor", ColorToString(t.GridColor->Color()));
    if (t.GridStyle->currentIndex() >= 0) r.WriteInteger("GridStyle", t.GridStyle->currentIndex());
    r.WriteBool("UseChartFont", t.UseChartFont->isChecked());
    if (!t.UseChartFont->isChecked()) {
      const TChartFontPropertiesRecord& f = t.Font->Example();
      r.WriteString("FontName", f.Name);
      r.WriteString("FontStyle", FontStyleText(f.Style));
      r.WriteInteger("FontSize", f.Size);
      if (i < 2) r.WriteString("FontColor", ColorToString(f.Color));
    }
    if (i < 2) {
      const TDateAxis& a = i == 0 ? TopAxis : BottomAxis;
      if (!a.YearParentFont()) {
        r.WriteString("YearFontName", a.YearFont().Name);
        r.WriteString("YearFontStyle", FontStyleText(a.YearFont().Style));
        r.WriteInteger("YearFontSize", a.YearFont().Size);
        r.WriteString("YearFontColor", ColorToString(a.YearFont().Color));
      }
    }
  }
}

void TfrmChartProperties::LoadBuiltInDefaults() {
  const TChartPropertiesRecord& d = BuiltInChart;
  SetAlwaysUnlockCharts(d.AlwaysUnlockCharts);
  SetBarSpacing(d.BarSpacing);
  SetRightMargin(static_cast<int>(d.RightMargin));
  SetDisplayGapsInData(d.DisplayGaps);
  SetDisplayWeekends(d.DisplayWeekends);
  SetDisplaySeriesLabels(d.DisplaySeriesLabels);
  SetDisplayTimePriceOfCursor(d.DisplayTimePriceOfCursor);
  SetPromptToSaveOnModify(d.PromptToSaveOnModify);
  SetCompression(d.Compression);
  SetCompressionPeriods(d.CompressionPeriods);
  SetColor(d.Color);
  SetGradientFill(d.GradientFill);
  SetGradientStartColor(d.GradientStartColor);
  SetGradientEndColor(d.GradientEndColor);
  SetGradientDirection(d.GradientDirection);
  SetChartFont(d.Font);
  for (int i = 0; i < 2; ++i) {
    TDateAxis& a = i == 0 ? TopAxis : BottomAxis;
    const TChartDateAxisPropertiesRecord& r = i == 0 ? BuiltInTop : BuiltInBottom;
    a.SetVisible(r.Visible);
    a.Height = r.Height;
    a.GridVisible = r.GridVisible;
    a.GridColor = r.GridColor;
    a.GridStyle = r.GridStyle;
    a.SetFont(r.Font);
    a.ParentFont = r.UseChartFont;
    if (i == 1) {
      a.SetYearFont(r.YearFont);
      a.SetYearParentFont(r.UseChartFontYear);
    }
  }
  for (int i = 0; i < 2; ++i) {
    TPriceAxis& a = i == 0 ? LeftAxis : RightAxis;
    const TChartPriceAxisPropertiesRecord& r = i == 0 ? BuiltInLeft : BuiltInRight;
    a.SetVisible(r.Visible);
    a.Width = r.Width;
    a.GridVisible = r.GridVisible;
    a.GridStyle = r.GridStyle;
    a.GridColor = r.GridColor;
    TChartFontPropertiesRecord f = a.Font();
    f.Name = r.Font.Name;
    f.Style = r.Font.Style;
    f.Size = r.Font.Size;
    a.SetFont(f);
    a.ParentFont = r.UseChartFont;
  }
  LoadAxisControls();
}

void TfrmChartProperties::RestoreBuiltInDefaults() {
  LoadBuiltInDefaults();
  SaveAsDefaults();
}

void TfrmChartProperties::YearFontClick(int tab) {
  TDateAxis& a = tab == 0 ? TopAxis : BottomAxis;
  TfrmYearFontSettings dialog(this);
  dialog.SetUseDateAxisFont(a.YearParentFont());
  dialog.SetYearFont(a.YearFont());
  if (dialog.exec() != QDialog::Accepted) return;
  a.SetYearFont(dialog.YearFont);
  a.SetYearParentFont(dialog.UseDateAxisFont);
}

// --- the chart --------------------------------------------------------------------------------

void TfrmChartProperties::LoadFromChart(const TCharter& c) {
  SetAlwaysUnlockCharts(c.Defaults.AlwaysUnlockCharts);
  SetColor(c.Color());
  SetGradientFill(c.GradientFill());
  SetGradientStartColor(c.GradientStartColor());
  SetGradientEndColor(c.GradientEndColor());
  SetGradientDirection(c.GradientDirection());
  SetMaxBarSpacing(TCharter::MaxBarSpacing());
  SetMinBarSpacing(TCharter::MinBarSpacing());
  SetBarSpacing(c.BarSpacing());
  SetDisplayGapsInData(c.DisplayGapsInData());
  SetDisplayHolidays(c.DisplayHolidays());
  SetDisplayWeekends(c.DisplayWeekends());
  SetCompression(c.Compression());
  SetCompressionPeriods(c.CompressionPeriods());
  SetChartFont(c.Font());
  SetRightMargin(static_cast<int>(std::lround(c.RightMarginBars())));
  SetDisplaySeriesLabels(c.DisplaySeriesLabels());
  LeftAxis.AssignFrom(c.LeftPriceAxis());
  RightAxis.AssignFrom(c.RightPriceAxis());
  TopAxis.AssignFrom(c.TopDateAxis());
  BottomAxis.AssignFrom(c.BottomDateAxis());
  BuiltInChart = DefaultChartProperties;
  BuiltInLeft = c.LeftPriceAxis().Defaults;
  BuiltInRight = c.RightPriceAxis().Defaults;
  BuiltInTop = c.TopDateAxis().Defaults;
  BuiltInBottom = c.BottomDateAxis().Defaults;
  SetDisplayTimePriceOfCursor(c.DisplayTimePriceOfCursor);
  SetPromptToSaveOnModify(c.PromptToSaveOnModify);
  ChartsKey = mivo::ChartsKey();
  LoadAxisControls();
}

void TfrmChartProperties::ApplyToChart(TCharter& c) const {
  c.SetColor(Color);
  c.SetGradientFill(GradientFill);
  c.SetGradientStartColor(GradientStartColor);
  c.SetGradientEndColor(GradientEndColor);
  c.SetGradientDirection(GradientDirection);
  c.SetBarSpacing(BarSpacing);
  c.SetDisplayGapsInData(DisplayGapsInData);
  c.SetDisplayHolidays(DisplayHolidays);
  c.SetDisplayWeekends(DisplayWeekends);
  c.DisplayTimePriceOfCursor = DisplayTimePriceOfCursor;
  if (Compression != c.Compression() || CompressionPeriods != c.CompressionPeriods())
    c.SetCompression(Compression, CompressionPeriods);
  c.SetFont(ChartFont);
  c.SetRightMarginBars(RightMargin);
  c.SetDisplaySeriesLabels(DisplaySeriesLabels);
  c.LeftPriceAxis().AssignFrom(LeftAxis);
  c.RightPriceAxis().AssignFrom(RightAxis);
  c.TopDateAxis().AssignFrom(TopAxis);
  c.BottomDateAxis().AssignFrom(BottomAxis);
  c.LayoutChartWindows();
  c.PromptToSaveOnModify = PromptToSaveOnModify;
}

}  // namespace mivo
