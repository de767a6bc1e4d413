#include "chartwindows/forms/IndicatorPropertiesForm.h"

#include "chartwindows/forms/SeriesDialogSupport.h"

#include <algorithm>
#include <iterator>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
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
#include "base/Dialogs.h"
#include "core/ExtRegistry.h"
#include "core/GeneralUtils.h"
#include "indicators/MIVOIndicator.h"
#include "platform/ColorText.h"

namespace mivo {

namespace {

const char* const kDataFields[8] = {"Open", "High", "Low", "Close", "Bid", "Ask", "Volume", "Open Interest"};

// Days since 30 Dec 1899 and back.
QDateTime ToQDateTime(double d) {
  return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(static_cast<qint64>(std::llround(d * 86400000.0)));
}
double FromQDateTime(const QDateTime& t) {
  return static_cast<double>(QDateTime(QDate(1899, 12, 30), QTime(0, 0)).msecsTo(t)) / 86400000.0;
}

int TagOf(const QObject* o) { return o->property("tag").toInt(); }

QWidget* EditorOf(QWidget* container, int index) {
  for (QObject* o : container->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && TagOf(w) == index + 1) return w;
  return nullptr;
}

QString FloatText(double v) {
  QString t = QString::number(v, 'f', 3);
  while (t.contains('.') && (t.endsWith('0') || t.endsWith('.'))) {
    const bool dot = t.endsWith('.');
    t.chop(1);
    if (dot) break;
  }
  return t;
}

std::string Trimmed(const QString& t) { return S(t.trimmed()); }

struct TKeyCloser {
  TExtRegistry& r;
  ~TKeyCloser() { r.CloseKey(); }
};

}  // namespace

void CreateParameterEditors(TIndicator* ind, QWidget* container, bool grid, double s,
                            const std::function<void()>& changed, bool withTime) {
  const auto kids = container->children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if ((*it)->isWidgetType()) delete *it;
  if (!ind) return;
  auto R = [](double v) { return static_cast<int>(std::nearbyint(v)); };
  double y = -4 * s;
  for (int i = 0; i < ind->Parameters.Count(); ++i) {
    TIndicatorParameter& p = *ind->Parameters.GetItem(i);
    QLabel* label = nullptr;
    QWidget* editor = nullptr;
    bool check = false;
    if (p.DataType != ptBoolean) label = new QLabel(Q(p.Name + ":"), container);
    switch (p.DataType) {
      case ptInteger:
      case ptFloat:
      case ptText: {
        auto* e = new QLineEdit(container);
        if (p.DataType == ptInteger)
          e->setText(QString::number(std::nearbyint(p.Value), 'f', 0));
        else if (p.DataType == ptFloat)
          e->setText(FloatText(p.Value));
        else {
          auto* sp = dynamic_cast<TIndicatorParameterString*>(&p);
          e->setText(sp ? Q(sp->Text).trimmed() : QString());
          QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
          });
        }
        if (changed) QObject::connect(e, &QLineEdit::textChanged, e, [changed] { changed(); });
        editor = e;
        break;
      }
      case ptDataField:
      case ptChoice: {
        auto* c = new QComboBox(container);
        if (p.DataType == ptDataField)
          for (const char* f : kDataFields) c->addItem(f);
        else
          for (const std::string& item : p.Items) c->addItem(Q(item));
        c->setCurrentIndex(static_cast<int>(std::trunc(p.Value)) < c->count() ? static_cast<int>(std::trunc(p.Value)) : -1);
        if (changed) QObject::connect(c, &QComboBox::activated, c, [changed] { changed(); });
        editor = c;
        break;
      }
      case ptDate: {
        auto* d = new QDateTimeEdit(ToQDateTime(p.Value), container);
        d->setDisplayFormat(withTime ? "dd/MM/yyyy HH:mm" : "dd/MM/yyyy");
        d->setCalendarPopup(true);
        if (changed) QObject::connect(d, &QDateTimeEdit::dateTimeChanged, d, [changed] { changed(); });
        editor = d;
        break;
      }
      default: {
        auto* c = new QCheckBox(Q(p.Name + ":"), container);
        c->setLayoutDirection(Qt::RightToLeft);
        c->setChecked(std::trunc(p.Value) != 0);
        if (changed) QObject::connect(c, &QCheckBox::clicked, c, [changed] { changed(); });
        editor = c;
        check = true;
        break;
      }
    }
    editor->setProperty("tag", i + 1);
    editor->setObjectName(QString("edtParameter%1").arg(i + 1));
    editor->show();
    if (label) label->show();
    const int h = editor->sizeHint().height();
    if (grid) {
      const double top = i * 24 * s;
      if (label) label->setGeometry(R(12 * s), R(top + 23 * s), R(160 * s), label->sizeHint().height());
      if (check)
        editor->setGeometry(R(10 * s), R(top + 20 * s), R(182 * s), h);
      else
        editor->setGeometry(R(178 * s), R(top + 20 * s), R(151 * s), h);
    } else {
      if (label) {
        label->setGeometry(R(12 * s), R(10 * s + y), R(143 * s), label->sizeHint().height());
        y += label->height();
      }
      if (check) {
        editor->setGeometry(R(11 * s), R(8 * s + y), R(147 * s), h);
        y += h;
      } else {
        editor->setGeometry(R(12 * s), R(10 * s + y), R(143 * s), h);
        y += h + 5;
      }
    }
  }
}

bool ReadParameterEditors(TIndicator* ind, QWidget* container, bool apply) {
  if (!ind) return true;
  for (int i = 0; i < ind->Parameters.Count(); ++i) {
    TIndicatorParameter& p = *ind->Parameters.GetItem(i);
    QWidget* w = EditorOf(container, i);
    if (!w) continue;
    switch (p.DataType) {
      case ptInteger:
      case ptFloat: {
        const std::string t = Trimmed(static_cast<QLineEdit*>(w)->text());
        if (!IsNumericText(t)) {
          ShowMessage("Please enter a valid " + p.Name + " value.");
          return false;
        }
        const double v = p.DataType == ptInteger ? std::trunc(std::stod(t)) : std::stod(t);
        if (!p.ZeroAllowed && v == 0) {
          ShowMessage("Please enter a value other than zero for " + p.Name + ".");
          return false;
        }
        if (apply) p.Value = v;
        break;
      }
      case ptDataField:
      case ptChoice: {
        auto* c = static_cast<QComboBox*>(w);
        if (c->currentIndex() < 0) {
          ShowMessage("Please select a " + p.Name + " value.");
          return false;
        }
        if (apply) p.Value = c->currentIndex();
        break;
      }
      case ptDate:
        if (apply) p.Value = FromQDateTime(static_cast<QDateTimeEdit*>(w)->dateTime());
        break;
      case ptBoolean:
        if (apply) p.Value = static_cast<QCheckBox*>(w)->isChecked() ? 1 : 0;
        break;
      default: {
        const std::string t = Trimmed(static_cast<QLineEdit*>(w)->text());
        if (t.empty() || IsNumericText(t)) {
          ShowMessage("Please enter a valid " + p.Name + " value.");
          return false;
        }
        if (apply)
          if (auto* sp = dynamic_cast<TIndicatorParameterString*>(&p)) sp->Text = t;
        break;
      }
    }
  }
  return true;
}

void FillScaleLocations(QComboBox* box, const std::vector<std::pair<const char*, int>>& items) {
  box->clear();
  for (const auto& [caption, code] : items) box->addItem(caption, code);
}

void SelectScaleLocation(QComboBox* box, int code) {
  const int i = box->findData(code);
  if (i >= 0) box->setCurrentIndex(i);
}

int SelectedScaleLocation(QComboBox* box, int def) {
  return box->currentIndex() >= 0 ? box->currentData().toInt() : def;
}

// --- the dialog -----------------------------------------------------------------------------

TfrmIndicatorProperties::TfrmIndicatorProperties() {
  setObjectName("frmIndicatorProperties");
  setWindowTitle("Indicator Properties");
  setModal(true);
  auto* v = new QVBoxLayout(this);
  Pages_ = new QTabWidget(this);
  ShowWholeTabRow(Pages_);
  Pages_->setObjectName("pgSettings");
  Parameters_ = new QWidget;
  Parameters_->setObjectName("tsParameters");
  auto* pl = new QVBoxLayout(Parameters_);
  ParameterBox_ = new QGroupBox(" Parameters ", Parameters_);
  ParameterBox_->setObjectName("GroupBox3");
  ParameterBox_->setMinimumSize(340, 200);
  pl->addWidget(ParameterBox_);
  Pages_->addTab(Parameters_, " Parameters ");

  PlotsPage_ = new QWidget;
  PlotsPage_->setObjectName("tsGeneral");
  auto* g = new QGridLayout(PlotsPage_);
  Plot_ = new QComboBox(PlotsPage_);
  Plot_->setObjectName("cboPlot");
  PlotColor_ = new TColorPicker(PlotsPage_);
  PlotColor_->setObjectName("cpbPlotColor");
  PlotHighlight_ = new TColorPicker(PlotsPage_);
  PlotHighlight_->setObjectName("cpbPlotHighlightColor");
  PlotStyle_ = new QComboBox(PlotsPage_);
  PlotStyle_->setObjectName("cboPlotStyle");
  PlotStyle_->addItems({"Solid", "Dashes", "Dots", "Points", "Histogram", "Step"});
  PlotWeighting_ = new QComboBox(PlotsPage_);
  PlotWeighting_->setObjectName("cboPlotWeighting");
  PlotWeighting_->addItems({"1", "2", "3", "4", "5"});
  SetPenItemDrawing(PlotStyle_, pikStyle);
  SetPenItemDrawing(PlotWeighting_, pikWeighting);
  Upper_ = new TColorPicker(PlotsPage_);
  Upper_->setObjectName("cpbPlotUpperColor");
  Lower_ = new TColorPicker(PlotsPage_);
  Lower_->setObjectName("cpbPlotLowerColor");
  PlotVisible_ = new QCheckBox("Visible", PlotsPage_);
  PlotVisible_->setObjectName("chkPlotVisible");
  int row = 0;
  g->addWidget(Plot_, row++, 0, 1, 2);
  auto addRow = [&](const char* name, const char* caption, QWidget* w) {
    g->addWidget(MakeLabel(PlotsPage_, name, caption), row, 0);
    g->addWidget(w, row++, 1);
  };
  addRow("lblPlotColor", "Color", PlotColor_);
  addRow("lblPlotHighlightColor", "Highlight Color", PlotHighlight_);
  addRow("lblPlotStyle", "Style", PlotStyle_);
  addRow("lblPlotWeighting", "Weighting", PlotWeighting_);
  addRow("lblUpper", "Upper", Upper_);
  addRow("lblLower", "Lower", Lower_);
  g->addWidget(PlotVisible_, row++, 0, 1, 2);
  Pages_->addTab(PlotsPage_, " Plots ");

  ScaleSettings_ = new QWidget;
  ScaleSettings_->setObjectName("tsScaleSettings");
  auto* sg = new QGridLayout(ScaleSettings_);
  {
    const TScaleChoiceRows rows = AddScaleChoiceRows(ScaleSettings_, sg, "Series");
    Automatic_ = rows.Automatic;
    Link_ = rows.Link;
    LinkedSeries_ = rows.Linked;
    std::copy(std::begin(rows.Auto), std::end(rows.Auto), Auto_);
    std::copy(std::begin(rows.Edit), std::end(rows.Edit), ScaleEdit_);
  }
  for (int i = 0; i < 4; ++i) {
    connect(Auto_[i], &QCheckBox::clicked, this, [this, i] { AutoRule(i); });
    connect(ScaleEdit_[i], &QLineEdit::textChanged, this, [this] { LogRule(); });
  }
  Inverted_ = new QCheckBox("Inverted", ScaleSettings_);
  Inverted_->setObjectName("chkScaleInverted");
  Log_ = new QCheckBox("Logarithmic", ScaleSettings_);
  Log_->setObjectName("chkScaleLog");
  sg->addWidget(Inverted_, 7, 0);
  sg->addWidget(Log_, 8, 0);
  Automatic_->setChecked(true);
  for (auto* r : {Automatic_, Link_}) connect(r, &QRadioButton::toggled, this, [this] { LinkRule(); });
  Pages_->addTab(ScaleSettings_, " Scale Settings ");

  ScaleAppearance_ = new QWidget;
  ScaleAppearance_->setObjectName("tsScaleAppearance");
  auto* ag = new QGridLayout(ScaleAppearance_);
  Location_ = new QComboBox(ScaleAppearance_);
  Location_->setObjectName("cboScaleLocation");
  FillScaleLocations(Location_, {{"None", 0}, {"Left", 1}, {"Right", 2}, {"Both", 3}});
  ScaleColor_ = new TColorPicker(ScaleAppearance_);
  ScaleColor_->setObjectName("cpbScaleColor");
  LabelColor_ = new TColorPicker(ScaleAppearance_);
  LabelColor_->setObjectName("cpbLabelColor");
  ag->addWidget(MakeLabel(ScaleAppearance_, "Label2", "Location"), 0, 0);
  ag->addWidget(Location_, 0, 1);
  ag->addWidget(MakeLabel(ScaleAppearance_, "lblScaleColor", "Text Color"), 1, 0);
  ag->addWidget(ScaleColor_, 1, 1);
  ag->addWidget(MakeLabel(ScaleAppearance_, "Label1", "Label Color"), 2, 0);
  ag->addWidget(LabelColor_, 2, 1);
  ag->setRowStretch(3, 1);
  Pages_->addTab(ScaleAppearance_, " Scale Appearance ");

  SignalsPage_ = new QWidget;
  SignalsPage_->setObjectName("tsSignalProperties");
  auto* gg = new QGridLayout(SignalsPage_);
  Signals_ = new QComboBox(SignalsPage_);
  Signals_->setObjectName("cbxSignals");
  SignalVisible_ = new QCheckBox("Visible", SignalsPage_);
  SignalVisible_->setObjectName("chkSignalVisible");
  SignalColor_ = new TColorPicker(SignalsPage_);
  SignalColor_->setObjectName("cbxSignalColor");
  Transparency_ = new QLineEdit("90", SignalsPage_);
  Transparency_->setObjectName("edtTransparency");
  MostRecent_ = new QCheckBox("Display most recent signal only", SignalsPage_);
  MostRecent_->setObjectName("chkDrawMostRecentSignal");
  gg->addWidget(Signals_, 0, 0, 1, 2);
  gg->addWidget(SignalVisible_, 1, 0, 1, 2);
  gg->addWidget(MakeLabel(SignalsPage_, "Label3", "Color"), 2, 0);
  gg->addWidget(SignalColor_, 2, 1);
  gg->addWidget(MakeLabel(SignalsPage_, "lblTransparency", "Transparency"), 3, 0);
  gg->addWidget(Transparency_, 3, 1);
  gg->addWidget(MostRecent_, 4, 0, 1, 2);
  Pages_->addTab(SignalsPage_, "Signals");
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
  auto* cancel = add("btnCancel", "Cancel");
  auto* defaults = add("btnDefaults", "&Defaults");
  Defaults_ = defaults;
  connect(add("btnHelp", "&Help"), &QPushButton::clicked, this, [] { ShowChartHelp(7220); });
  v->addLayout(h);
  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(defaults, &QPushButton::clicked, this, [this] {
    TfrmDefaultSettings::Run(this, [this] { SaveAsDefaults(); }, [this] { RestoreBuiltInDefaults(); });
  });
  connect(Plot_, &QComboBox::currentIndexChanged, this, [this] { PlotClick(); });
  connect(PlotStyle_, &QComboBox::currentIndexChanged, this, [this] {
    const bool histogram = PlotStyle_->currentIndex() == psHistogram;
    for (QWidget* w : {static_cast<QWidget*>(Upper_), static_cast<QWidget*>(Lower_)}) w->setVisible(histogram);
    for (const char* n : {"lblUpper", "lblLower"})
      if (auto* l = findChild<QLabel*>(n)) l->setVisible(histogram);
  });
  connect(PlotColor_, &TColorPicker::Changed, this, [this] { LabelColor_->SetColor(PlotColor_->Color()); });
  connect(Signals_, &QComboBox::currentIndexChanged, this, [this] { SignalClick(); });
  auto signal = [this]() -> TSignal* {
    return Indicator_ ? Indicator_->Signals.Signals.GetItem(Signals_->currentIndex()) : nullptr;
  };
  connect(SignalColor_, &TColorPicker::Changed, this, [this, signal] {
    if (TSignal* s = signal()) s->Color = SignalColor_->Color();
  });
  connect(SignalVisible_, &QCheckBox::clicked, this, [this, signal] {
    if (TSignal* s = signal()) s->Visible = SignalVisible_->isChecked();
  });
  connect(MostRecent_, &QCheckBox::clicked, this, [this] {
    if (Indicator_) Indicator_->Signals.DrawMostRecentOnly = MostRecent_->isChecked();
  });
  connect(Transparency_, &QLineEdit::textChanged, this, [this, signal](const QString& t) {
    if (!IsNumericText(S(t))) return;
    bool ok = false;
    const int v = t.toInt(&ok);
    TSignal* s = signal();
    if (ok) {
      if (s) s->Transparency = v;
    } else {
      if (s) s->Transparency = 90;
      QSignalBlocker b(Transparency_);
      Transparency_->setText("90");
    }
  });
  Pages_->setCurrentIndex(0);
  Pages_->setTabVisible(4, false);
  LinkRule();
}

void TfrmIndicatorProperties::SetIndicator(TIndicator* ind) {
  Indicator_ = ind;
  setWindowTitle(Q(ind->TypeName + " Properties"));
  if (ind->Parameters.Count() > 0)
    CreateParameterEditors(ind, ParameterBox_, true, ScreenScale(), nullptr, Intraday);
  else
    Pages_->setTabVisible(0, false);
  {
    QSignalBlocker b(Plot_);
    Plot_->clear();
    for (int i = 0; i < ind->Plots.Count(); ++i) Plot_->addItem(Q(ind->Plots.GetItem(i)->Name));
    Plot_->setCurrentIndex(-1);
  }
  if (ind->Plots.Count() > 0) Plot_->setCurrentIndex(0);
  const bool showSignals = ind->ShowSignals() && ind->Signals.Signals.Count() > 0;
  Pages_->setTabVisible(4, showSignals);
  if (showSignals) {
    QSignalBlocker b(Signals_);
    Signals_->clear();
    for (int i = 0; i < ind->Signals.Signals.Count(); ++i) Signals_->addItem(Q(ind->Signals.Signals.GetItem(i)->Name));
    Signals_->setCurrentIndex(0);
    SignalClick();
    MostRecent_->setChecked(ind->Signals.DrawMostRecentOnly);
  }
}

void TfrmIndicatorProperties::SetOptions(int o) {
  if (o & 1) Defaults_->setVisible(false);
  if (o & 2) Pages_->setTabVisible(2, false);
  if (o & 4) Pages_->setTabVisible(3, false);
  if (o & 16) {
    PlotHighlight_->setVisible(false);
    if (auto* l = findChild<QLabel*>("lblPlotHighlightColor")) l->setVisible(false);
  }
  if (o & 8) {
    for (const char* item : {"Step", "Histogram"}) {
      const int i = PlotStyle_->findText(item);
      if (i >= 0) PlotStyle_->removeItem(i);
    }
  }
}

void TfrmIndicatorProperties::SetParametersOnly(bool v) {
  ParametersOnly = v;
  if (!v) return;
  for (int i : {1, 2, 3}) Pages_->setTabVisible(i, false);
  Defaults_->setVisible(false);
}

void TfrmIndicatorProperties::SetLabelColor(TColor v) { LabelColor = v; LabelColor_->SetColor(v); }
void TfrmIndicatorProperties::SetScaleColor(TColor v) { ScaleColor = v; ScaleColor_->SetColor(v); }
void TfrmIndicatorProperties::SetInverted(bool v) { Inverted = v; Inverted_->setChecked(v); }
void TfrmIndicatorProperties::SetLogarithmic(bool v) { Logarithmic = v; Log_->setChecked(v); }
void TfrmIndicatorProperties::SetScaleLocation(int v) { Location = v; SelectScaleLocation(Location_, v); }
void TfrmIndicatorProperties::SetAutoTop(bool v) { AutoTop = v; Auto_[0]->setChecked(v); AutoRule(0); }
void TfrmIndicatorProperties::SetAutoBottom(bool v) { AutoBottom = v; Auto_[1]->setChecked(v); AutoRule(1); }
void TfrmIndicatorProperties::SetAutoMinimumUnit(bool v) { AutoMinimumUnit = v; Auto_[2]->setChecked(v); AutoRule(2); }
void TfrmIndicatorProperties::SetAutoMaximumUnit(bool v) { AutoMaximumUnit = v; Auto_[3]->setChecked(v); AutoRule(3); }
void TfrmIndicatorProperties::SetScaleTop(double v) { ScaleTop = v; ScaleEdit_[0]->setText(QString::number(v, 'f', 3)); LogRule(); }
void TfrmIndicatorProperties::SetScaleBottom(double v) { ScaleBottom = v; ScaleEdit_[1]->setText(QString::number(v, 'f', 3)); LogRule(); }
void TfrmIndicatorProperties::SetMinimumUnit(double v) { MinimumUnit = v; ScaleEdit_[2]->setText(QString::number(v, 'f', 3)); }
void TfrmIndicatorProperties::SetMaximumUnit(double v) { MaximumUnit = v; ScaleEdit_[3]->setText(QString::number(v, 'f', 3)); }

void TfrmIndicatorProperties::SetLinkedSeries(TSeries* series) {
  LinkedSeries_->clear();
  LinkedSeries_->addItem("[None]");
  int selected = 0;
  for (std::size_t i = 0; i < LinkCandidates.size(); ++i) {
    LinkedSeries_->addItem(Q(LinkCandidates[i]->GetDisplayName()));
    if (LinkCandidates[i] == series) selected = static_cast<int>(i) + 1;
  }
  LinkedSeries_->setCurrentIndex(selected);
  LinkedSeries = series;
  (series ? Link_ : Automatic_)->setChecked(true);
  LinkRule();
}

void TfrmIndicatorProperties::LinkRule() {
  const bool link = Link_->isChecked();
  LinkedSeries_->setEnabled(link);
  if (auto* l = findChild<QLabel*>("lblLinkedSeries")) l->setEnabled(link);
  for (int i = 0; i < 4; ++i) {
    Auto_[i]->setEnabled(!link);
    ScaleEdit_[i]->setEnabled(!link && !Auto_[i]->isChecked());
  }
  Inverted_->setEnabled(!link);
  LogRule();
}

void TfrmIndicatorProperties::LogRule() {
  auto notPositive = [](const QString& t) { return IsNumericText(S(t)) && t.toDouble() <= 0; };
  Log_->setEnabled(!Link_->isChecked() && !notPositive(ScaleEdit_[0]->text()) && !notPositive(ScaleEdit_[1]->text()));
}

void TfrmIndicatorProperties::AutoRule(int i) {
  ScaleEdit_[i]->setEnabled(!Link_->isChecked() && !Auto_[i]->isChecked());
  if (Auto_[i]->isChecked()) {
    const double stored[4] = {ScaleTop, ScaleBottom, MinimumUnit, MaximumUnit};
    ScaleEdit_[i]->setText(QString::number(stored[i], 'f', 3));
  }
  LogRule();
}

void TfrmIndicatorProperties::StorePlot() {
  if (!Indicator_) return;
  TPlot* p = Indicator_->Plots.GetItem(SelectedPlot);
  if (!p) return;
  p->Color = PlotColor_->Color();
  p->HighlightColor = PlotHighlight_->Color();
  const int style = PlotStyle_->findText(PlotStyle_->currentText());
  static const QStringList all{"Solid", "Dashes", "Dots", "Points", "Histogram", "Step"};
  if (style >= 0) p->SetStyle(static_cast<std::uint8_t>(all.indexOf(PlotStyle_->currentText())));
  p->Visible = PlotVisible_->isChecked();
  if (PlotWeighting_->currentIndex() >= 0) p->Weighting = PlotWeighting_->currentText().toInt();
  p->UpperColor = Upper_->Color();
  p->LowerColor = Lower_->Color();
}

void TfrmIndicatorProperties::ShowPlot() {
  TPlot* p = Indicator_ ? Indicator_->Plots.GetItem(SelectedPlot) : nullptr;
  if (!p) return;
  {
    QSignalBlocker b(PlotColor_);
    PlotColor_->SetColor(p->Color);
  }
  PlotHighlight_->SetColor(p->HighlightColor);
  static const char* names[6] = {"Solid", "Dashes", "Dots", "Points", "Histogram", "Step"};
  PlotStyle_->setCurrentIndex(PlotStyle_->findText(names[std::min<int>(p->Style, 5)]));
  PlotVisible_->setChecked(p->Visible);
  PlotWeighting_->setCurrentIndex(PlotWeighting_->findText(QString::number(p->Weighting)));
  Upper_->SetColor(p->UpperColor);
  Lower_->SetColor(p->LowerColor);
  const bool histogram = p->Style == psHistogram;
  for (QWidget* w : {static_cast<QWidget*>(Upper_), static_cast<QWidget*>(Lower_)}) w->setVisible(histogram);
}

void TfrmIndicatorProperties::PlotClick() {
  StorePlot();
  SelectedPlot = Plot_->currentIndex();
  ShowPlot();
}

void TfrmIndicatorProperties::SignalClick() {
  TSignal* s = Indicator_ ? Indicator_->Signals.Signals.GetItem(Signals_->currentIndex()) : nullptr;
  if (!s) return;
  QSignalBlocker b1(SignalColor_), b2(Transparency_);
  SignalColor_->SetColor(s->Color);
  Transparency_->setText(QString::number(s->Transparency));
  SignalVisible_->setChecked(s->Visible);
  SignalColor_->setEnabled(!s->IsEvent());
  if (auto* l = findChild<QLabel*>("Label3")) l->setEnabled(!s->IsEvent());
}

void TfrmIndicatorProperties::OkClick() {
  if (!ReadParameterEditors(Indicator_, ParameterBox_, false)) return;
  if (!ParametersOnly) {
    const bool link = Link_->isChecked();
    double values[4] = {ScaleTop, ScaleBottom, MinimumUnit, MaximumUnit};
    if (!link && Indicator_->GetSeriesData()) {
      static const char* what[4] = {"Top", "Bottom", "Minimum Unit", "Maximum Unit"};
      for (int i = 0; i < 4; ++i) {
        if (Auto_[i]->isChecked()) continue;
        if (!IsNumericText(S(ScaleEdit_[i]->text().trimmed()))) {
          ShowMessage(std::string("Please enter a Valid Value for the Scale ") + what[i] + ".");
          return;
        }
        values[i] = ScaleEdit_[i]->text().toDouble();
      }
      if ((!Auto_[0]->isChecked() || !Auto_[1]->isChecked()) && values[0] <= values[1]) {
        ShowMessage("The Scale Top must be above the Scale Bottom.");
        return;
      }
      if ((!Auto_[2]->isChecked() || !Auto_[3]->isChecked()) && values[2] > values[3]) {
        ShowMessage("The Scale Maximum Unit must be greater than the Scale Mininum Unit.");
        return;
      }
      const double b = (values[0] - values[1]) / 1000;
      const std::string bt = S(FloatText(std::round(b * 1e6) / 1e6));
      if (!Auto_[2]->isChecked() && values[2] < b) {
        ShowMessage("The Scale Minimum Unit cannot be less than " + bt + ".");
        return;
      }
      if (!Auto_[3]->isChecked() && values[3] < b) {
        ShowMessage("The Scale Maximum Unit cannot be less than " + bt + ".");
        return;
      }
    }
    if (link) {
      const std::string refusal = LinkChoiceRefusal(LinkedSeries_);
      if (!refusal.empty()) {
        ShowMessage(refusal);
        return;
      }
    }
    Location = SelectedScaleLocation(Location_, Location);
    Inverted = Inverted_->isChecked();
    Logarithmic = Log_->isChecked();
    if (link) {
      LinkedSeries = LinkCandidates[static_cast<std::size_t>(LinkedSeries_->currentIndex() - 1)];
    } else {
      LinkedSeries = nullptr;
      AutoTop = Auto_[0]->isChecked();
      AutoBottom = Auto_[1]->isChecked();
      AutoMinimumUnit = Auto_[2]->isChecked();
      AutoMaximumUnit = Auto_[3]->isChecked();
      if (!AutoTop) ScaleTop = values[0];
      if (!AutoBottom) ScaleBottom = values[1];
      if (!AutoMinimumUnit) MinimumUnit = values[2];
      if (!AutoMaximumUnit) MaximumUnit = values[3];
    }
    ScaleColor = ScaleColor_->Color();
    LabelColor = LabelColor_->Color();
    StorePlot();
    bool anyVisible = false;
    for (int i = 0; i < Indicator_->Plots.Count(); ++i) anyVisible |= Indicator_->Plots.GetItem(i)->Visible;
    if (!anyVisible && Indicator_->Plots.Count() > 0) {
      ShowMessage("At least one of the Indicator Lines must be visible. Please make sure one is visible before continuing.");
      return;
    }
  }
  ReadParameterEditors(Indicator_, ParameterBox_, true);
  accept();
}

void TfrmIndicatorProperties::SaveAsDefaults() {
  TIndicator* ind = Indicator_;
  for (int i = 0; i < ind->Parameters.Count(); ++i) {
    TIndicatorParameter& p = *ind->Parameters.GetItem(i);
    QWidget* w = EditorOf(ParameterBox_, i);
    if (!w) continue;
    if (p.DataType == ptInteger || p.DataType == ptFloat) {
      const std::string t = Trimmed(static_cast<QLineEdit*>(w)->text());
      if (!IsNumericText(t)) {
        ShowMessage("Please enter a valid " + p.Name + " value.");
        return;
      }
      const double v = p.DataType == ptInteger ? std::trunc(std::stod(t)) : std::stod(t);
      if ((p.DataType == ptFloat || !p.ZeroAllowed) && v <= 0) {
        ShowMessage("Please enter a value greater than zero for " + p.Name + ".");
        return;
      }
    } else if (p.DataType == ptDataField || p.DataType == ptChoice) {
      if (static_cast<QComboBox*>(w)->currentIndex() < 0) {
        ShowMessage("Please select a " + p.Name + " value.");
        return;
      }
    } else if (p.DataType == ptText) {
      const std::string t = Trimmed(static_cast<QLineEdit*>(w)->text());
      if (t.empty() || IsNumericText(t)) {
        ShowMessage("Please enter a valid " + p.Name + " value.");
        return;
      }
    }
  }
  StorePlot();
  bool anyVisible = false;
  for (int i = 0; i < ind->Plots.Count(); ++i) anyVisible |= ind->Plots.GetItem(i)->Visible;
  if (!anyVisible && ind->Plots.Count() > 0) {
    ShowMessage("At least one of the Indicator PLots must be visible. Please make sure one plot is visible before saving as default settings.");
    return;
  }
  using platform::ColorToString;
  TExtRegistry r(ChartRegistryHive());
  platform::TRegistryUpdate bracket(r.Hive());
  {
    if (!r.OpenKey("\\" + DefaultsKey, true)) throw platform::ERegistryException("Unable to open " + DefaultsKey);
    TKeyCloser closer{r};
    for (int i = 0; i < ind->Parameters.Count(); ++i) {
      TIndicatorParameter& p = *ind->Parameters.GetItem(i);
      QWidget* w = EditorOf(ParameterBox_, i);
      if (!w) continue;
      switch (p.DataType) {
        case ptInteger: r.WriteFloat(p.Name, std::trunc(static_cast<QLineEdit*>(w)->text().toDouble())); break;
        case ptFloat: r.WriteFloat(p.Name, static_cast<QLineEdit*>(w)->text().toDouble()); break;
        case ptDate: r.WriteFloat(p.Name, FromQDateTime(static_cast<QDateTimeEdit*>(w)->dateTime())); break;
        case ptBoolean: r.WriteFloat(p.Name, static_cast<QCheckBox*>(w)->isChecked() ? 1 : 0); break;
        case ptDataField:
        case ptChoice: r.WriteFloat(p.Name, static_cast<QComboBox*>(w)->currentIndex()); break;
        default: r.WriteString(p.Name, Trimmed(static_cast<QLineEdit*>(w)->text())); break;
      }
    }
    r.WriteBool("Inverted", Inverted_->isChecked());
    r.WriteBool("Logarithmic", Log_->isChecked());
    r.WriteString("ScaleColor", ColorToString(ScaleColor_->Color()));
    r.WriteString("LabelColor", ColorToString(LabelColor_->Color()));
    r.WriteBool("DrawMostRecentSignalonly", ind->Signals.DrawMostRecentOnly);
  }
  for (int i = 0; i < ind->Plots.Count(); ++i) {
    const TPlot& p = *ind->Plots.GetItem(i);
    try {
      if (!r.OpenKey("\\" + DefaultsKey + "\\" + p.Name, true)) continue;
      TKeyCloser closer{r};
      r.WriteBool("Visible", p.Visible);
      r.WriteInteger("Style", p.Style);
      r.WriteString("Color", ColorToString(p.Color));
      r.WriteString("UpperColor", ColorToString(p.UpperColor));
      r.WriteString("LowerColor", ColorToString(p.LowerColor));
      r.WriteString("HighlightColor", ColorToString(p.HighlightColor));
      r.WriteInteger("Weighting", p.Weighting);
    } catch (const std::exception&) {
    }
  }
  for (int i = 0; i < ind->Signals.Signals.Count(); ++i) {
    const TSignal& s = *ind->Signals.Signals.GetItem(i);
    try {
      if (!r.OpenKey("\\" + DefaultsKey + "\\" + s.Name, true)) continue;
      TKeyCloser closer{r};
      r.WriteBool("Visible", s.Visible);
      r.WriteString("Color", ColorToString(s.Color));
      r.WriteInteger("Transparency", s.Transparency);
    } catch (const std::exception&) {
    }
  }
  if (ind->OnDefaultsChanged) ind->OnDefaultsChanged(ind);
}

void TfrmIndicatorProperties::LoadBuiltInDefaults() {
  TIndicator* ind = Indicator_;
  for (int i = 0; i < ind->Parameters.Count(); ++i) {
    TIndicatorParameter& p = *ind->Parameters.GetItem(i);
    QWidget* w = EditorOf(ParameterBox_, i);
    if (!w) continue;
    switch (p.DataType) {
      case ptInteger: static_cast<QLineEdit*>(w)->setText(QString::number(std::trunc(p.Default), 'f', 0)); break;
      case ptFloat: static_cast<QLineEdit*>(w)->setText(FloatText(p.Default)); break;
      case ptDate: static_cast<QDateTimeEdit*>(w)->setDateTime(ToQDateTime(p.Default)); break;
      case ptBoolean: static_cast<QCheckBox*>(w)->setChecked(std::trunc(p.Default) != 0); break;
      case ptDataField:
      case ptChoice: static_cast<QComboBox*>(w)->setCurrentIndex(static_cast<int>(std::trunc(p.Default))); break;
      default:
        if (auto* sp = dynamic_cast<TIndicatorParameterString*>(&p))
          static_cast<QLineEdit*>(w)->setText(Q(sp->DefaultText).trimmed());
        break;
    }
  }
  for (int i = 0; i < ind->Plots.Count(); ++i) {
    TPlot& p = *ind->Plots.GetItem(i);
    p.Color = p.DefaultColor;
    p.HighlightColor = p.DefaultHighlightColor;
    p.SetStyle(p.DefaultStyle);
    p.Visible = p.DefaultVisible;
    p.Weighting = p.DefaultWeighting;
    p.UpperColor = RGBColor(0, 128, 0);
    p.LowerColor = RGBColor(255, 0, 0);
  }
  ShowPlot();
  for (int i = 0; i < ind->Signals.Signals.Count(); ++i) {
    TSignal& s = *ind->Signals.Signals.GetItem(i);
    s.Visible = ind->ShowSignals();
    s.Color = s.DefaultColor;
    s.Transparency = 90;
  }
  ind->Signals.DrawMostRecentOnly = false;
  MostRecent_->setChecked(false);
  SignalClick();
  Inverted_->setChecked(false);
  Log_->setChecked(false);
  ScaleColor_->SetColor(ind->PriceScale() ? ind->PriceScale()->DefaultColor : clBlack);
  LabelColor_->SetColor(ind->DefaultColor);
}

void TfrmIndicatorProperties::RestoreBuiltInDefaults() {
  LoadBuiltInDefaults();
  SaveAsDefaults();
}

void TfrmIndicatorProperties::LoadScaleFrom(const TIndicator& ind) {
  const TPriceScale* s = ind.PriceScale();
  SetLabelColor(ind.Color);
  SetAutoTop(s->AutoTop);
  SetAutoBottom(s->AutoBottom);
  SetAutoMinimumUnit(s->AutoMinimumUnit);
  SetAutoMaximumUnit(s->AutoMaximumUnit);
  SetScaleTop(s->Top());
  SetScaleBottom(s->Bottom());
  SetMinimumUnit(s->MinimumUnit);
  SetMaximumUnit(s->MaximumUnit);
  SetScaleColor(s->Color);
  SetInverted(ind.Inverted);
  SetLogarithmic(ind.Logarithmic);
  SetScaleLocation(s->Location);
}

void TfrmIndicatorProperties::ApplyScaleTo(TIndicator& ind) const {
  ind.Color = LabelColor;
  ind.SetInverted(Inverted);
  ind.SetLogarithmic(Logarithmic);
  TPriceScale* s = ind.PriceScale();
  s->Location = static_cast<std::uint8_t>(Location);
  s->Color = ScaleColor;
  if (LinkedSeries) return;  // the shared scale decides the bounds
  ApplyScaleValues(*s, {AutoTop, AutoBottom, AutoMinimumUnit, AutoMaximumUnit},
                   {ScaleTop, ScaleBottom, MinimumUnit, MaximumUnit});
}

}  // namespace mivo
