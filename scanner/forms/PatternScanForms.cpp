#include "scanner/forms/PatternScanForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "scanner/ABCScannerItems.h"
#include "scanner/IndicatorScannerItems.h"
#include "scanner/PatternScannerItems.h"

namespace mivo {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

template <typename T>
T* Named(const char* Name, QWidget* Parent) {
  auto* w = new T(Parent);
  w->setObjectName(Name);
  return w;
}
template <typename T>
T* Captioned(const char* Name, const char* Text, QWidget* Parent) {
  auto* w = new T(Text, Parent);
  w->setObjectName(Name);
  return w;
}
QLineEdit* Edit(const char* Name, const char* Text, QWidget* Parent) {
  auto* e = Named<QLineEdit>(Name, Parent);
  e->setText(Text);
  return e;
}
QLabel* Label(const char* Text, QWidget* Parent) { return new QLabel(Text, Parent); }

QDialogButtonBox* OkCancelHelp(QDialog* Dialog, const char* HelpText) {
  auto* buttons = new QDialogButtonBox(Dialog);
  auto* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  ok->setObjectName("btnOK");
  auto* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  cancel->setObjectName("btnCancel");
  auto* help = buttons->addButton(HelpText, QDialogButtonBox::HelpRole);
  help->setObjectName("btnHelp");
  QObject::connect(ok, &QPushButton::clicked, Dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, Dialog, &QDialog::reject);
  return buttons;
}

bool Numeric(const QLineEdit* e) { return IsNumericText(S(e->text())); }
double Number(const QLineEdit* e, double Default) { return StrToFloatDef(Trim(S(e->text())), Default); }
QString Shown(double V) { return Q(FormatFloat("0.###", V)); }

// The checks both ABC editors make, in their order; the first failure is shown.
template <typename F>
bool CheckABCFields(const F& f) {
  const char* message = nullptr;
  if (f.optOther->isChecked() && !Numeric(f.edtOtherEntryLimit))
    message = "Please enter a Numeric Entry Limit Value.";
  else if (f.chkOverBalance->isChecked() && !Numeric(f.edtOverbalanceTimes))
    message = "Please enter a Numeric Value for the Overbalance Times.";
  else if (f.chkExpandingMarkets->isChecked() && !Numeric(f.edtExpandingMarketsEntryLimit))
    message = "Please enter a Numeric Value for the Expanding Markets Entry Limit.";
  else if (f.chkAbnormalRanges->isChecked() && !Numeric(f.edtAbnormalRangesPeriods))
    message = "Please enter a Numeric Value for the Abnormal Ranges Average Swings.";
  else if (f.chkAbnormalRanges->isChecked() && !Numeric(f.edtAbnormalRangesTimes))
    message = "Please enter a Numeric Value for the Abnormal Ranges Times.";
  else if (f.chkAutoPointSize->isChecked() && !Numeric(f.edtPointSize))
    message = "Please enter a valid Point Size.";
  else if (!Numeric(f.edtScanPeriods))
    message = "Please enter a valid Number of Days to use.";
  if (!message) return true;
  ShowMessage(message);
  return false;
}

// The values the two ABC editors share, read the same way.
template <typename F>
void ReadABCCommon(const F& f, double Option33, TABCScanValues& v) {
  v.EntryLimit = f.opt25->isChecked() ? 25 : f.opt33->isChecked() ? Option33 : Number(f.edtOtherEntryLimit, 0);
  v.IncludeOverBalanceOfPrice = f.chkOverBalance->isChecked();
  if (v.IncludeOverBalanceOfPrice) v.OverBalanceTimes = Number(f.edtOverbalanceTimes, 0);
  v.IncludeExpandingRanges = f.chkExpandingMarkets->isChecked();
  if (v.IncludeExpandingRanges) v.ExpandingEntryLimit = Number(f.edtExpandingMarketsEntryLimit, 0);
  v.ExcludeAbnormalRanges = f.chkAbnormalRanges->isChecked();
  if (v.ExcludeAbnormalRanges) {
    v.AbnormalRangesPeriods = static_cast<int>(std::trunc(Number(f.edtAbnormalRangesPeriods, 0)));
    v.AbnormalRangesTimes = Number(f.edtAbnormalRangesTimes, 0);
  }
  v.AutoPointSize = f.chkAutoPointSize->isChecked();
  if (Numeric(f.edtPointSize)) v.PointSize = Number(f.edtPointSize, v.PointSize);
  v.Long = f.optLong->isChecked();
  v.SwingPeriod = std::max(1, static_cast<int>(std::trunc(Number(f.edtSwingPeriods, 1))));
  v.ScanPeriods = static_cast<int>(std::trunc(Number(f.edtScanPeriods, 0)));
}

template <typename F>
void ShowABCCommon(F& f, const TABCScanValues& v, bool Is33) {
  if (v.EntryLimit == 25) f.opt25->setChecked(true);
  else if (Is33) f.opt33->setChecked(true);
  else {
    f.optOther->setChecked(true);
    f.edtOtherEntryLimit->setText(Shown(v.EntryLimit));
  }
  (v.Long ? f.optLong : f.optShort)->setChecked(true);
  f.chkOverBalance->setChecked(v.IncludeOverBalanceOfPrice);
  if (v.IncludeOverBalanceOfPrice) f.edtOverbalanceTimes->setText(Shown(v.OverBalanceTimes));
  f.chkExpandingMarkets->setChecked(v.IncludeExpandingRanges);
  if (v.IncludeExpandingRanges) f.edtExpandingMarketsEntryLimit->setText(Shown(v.ExpandingEntryLimit));
  f.chkAbnormalRanges->setChecked(v.ExcludeAbnormalRanges);
  if (v.ExcludeAbnormalRanges) {
    f.edtAbnormalRangesPeriods->setText(Q(IntToStr(v.AbnormalRangesPeriods)));
    f.edtAbnormalRangesTimes->setText(Shown(v.AbnormalRangesTimes));
  }
  f.edtPointSize->setText(Q(FormatFloat("0.######", v.PointSize)));
  f.chkAutoPointSize->setChecked(v.AutoPointSize);
  f.edtScanPeriods->setText(Q(IntToStr(v.ScanPeriods)));
  f.edtSwingPeriods->setText(Q(IntToStr(v.SwingPeriod)));
}

template <typename F>
void EnableABCCommon(F& f) {
  const bool other = f.optOther->isChecked();
  f.edtOtherEntryLimit->setEnabled(other);
  f.lblOtherPercent->setEnabled(other);
  f.edtOverbalanceTimes->setEnabled(f.chkOverBalance->isChecked());
  f.edtExpandingMarketsEntryLimit->setEnabled(f.chkExpandingMarkets->isChecked());
  f.edtAbnormalRangesPeriods->setEnabled(f.chkAbnormalRanges->isChecked());
  f.edtAbnormalRangesTimes->setEnabled(f.chkAbnormalRanges->isChecked());
  f.lblPointSize->setEnabled(!f.chkAutoPointSize->isChecked());
  f.edtPointSize->setEnabled(!f.chkAutoPointSize->isChecked());
  f.edtRetracementRange->setEnabled(f.chkUseRetracement->isChecked());
  f.edtVolumeRange->setEnabled(f.chkUseVolume->isChecked());
}

// A row of a caption, an edit and a trailing text.
QWidget* Row(QWidget* Parent, std::initializer_list<QWidget*> Widgets) {
  auto* row = new QWidget(Parent);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : Widgets) {
    w->setParent(row);
    l->addWidget(w);
  }
  l->addStretch(1);
  return row;
}

// The form's scroll box filling it, and the widget it scrolls.
QWidget* ScrollBody(QWidget* Form, QScrollArea*& Box) {
  auto* outer = new QVBoxLayout(Form);
  outer->setContentsMargins(0, 0, 0, 0);
  Box = Named<QScrollArea>("ScrollBox1", Form);
  Box->setWidgetResizable(true);
  auto* body = new QWidget;
  Box->setWidget(body);
  outer->addWidget(Box);
  return body;
}

// A modal dialog of one "Settings" page holding the embedded form, with OK, Cancel and Help.
template <typename TForm>
TForm* HostEmbedded(QDialog* Dialog, const char* Name, const char* Caption) {
  Dialog->setObjectName(Name);
  Dialog->setWindowTitle(Caption);
  Dialog->setProperty("HelpContext", 2754);
  auto* layout = new QVBoxLayout(Dialog);
  auto* pages = Named<QTabWidget>("pgParameters", Dialog);
  auto* form = new TForm;
  form->SetBackground(true);
  pages->addTab(form, "Settings");
  layout->addWidget(pages);
  layout->addWidget(OkCancelHelp(Dialog, "&Help"));
  return form;
}

// The three entry-limit choices with the other limit's edit, in a row.
template <typename F>
void AddEntryLimitChoices(F& f, QWidget* Parent, QBoxLayout* Layout, const char* Option33) {
  f.opt25 = Captioned<QRadioButton>("opt25", "25%", Parent);
  f.opt33 = Captioned<QRadioButton>("opt33", Option33, Parent);
  f.optOther = Captioned<QRadioButton>("optOther", "Other:", Parent);
  f.edtOtherEntryLimit = Edit("edtOtherEntryLimit", "50", Parent);
  f.lblOtherPercent = Captioned<QLabel>("lblOtherPercent", "%", Parent);
  for (QWidget* w : std::initializer_list<QWidget*>{f.opt25, f.opt33, f.optOther, f.edtOtherEntryLimit,
                                                    f.lblOtherPercent})
    Layout->addWidget(w);
  f.opt25->setChecked(true);
}

// "Long" and "Short" side by side.
template <typename F>
QWidget* DirectionChoices(F& f, QWidget* Parent) {
  auto* direction = new QWidget(Parent);
  auto* dl = new QHBoxLayout(direction);
  dl->setContentsMargins(0, 0, 0, 0);
  f.optLong = Captioned<QRadioButton>("optLong", "Long", direction);
  f.optShort = Captioned<QRadioButton>("optShort", "Short", direction);
  dl->addWidget(f.optLong);
  dl->addWidget(f.optShort);
  dl->addStretch(1);
  f.optLong->setChecked(true);
  return direction;
}

// The overbalance, expanding-markets and abnormal-ranges boxes with their edits.
template <typename F>
void AddRangeFilters(F& f, QWidget* Parent, QVBoxLayout* Layout) {
  f.chkOverBalance = Captioned<QCheckBox>("chkOverBalance", "Include OverBalance of Price Trades", Parent);
  f.edtOverbalanceTimes = Edit("edtOverbalanceTimes", "3", Parent);
  Layout->addWidget(f.chkOverBalance);
  Layout->addWidget(Row(Parent, {Label("Current A to B Range is at least", nullptr), f.edtOverbalanceTimes,
                                 Label("times the previous Swing Range in the same Direction", nullptr)}));
  f.chkExpandingMarkets = Captioned<QCheckBox>("chkExpandingMarkets", "Allow for Expanding Markets", Parent);
  f.edtExpandingMarketsEntryLimit = Edit("edtExpandingMarketsEntryLimit", "33", Parent);
  Layout->addWidget(f.chkExpandingMarkets);
  Layout->addWidget(Row(Parent, {Label("Expanding Markets Entry Limit:", nullptr), f.edtExpandingMarketsEntryLimit,
                                 Label("%", nullptr)}));
  f.chkAbnormalRanges = Captioned<QCheckBox>("chkAbnormalRanges", "Exclude Abnormal Ranges", Parent);
  f.edtAbnormalRangesPeriods = Edit("edtAbnormalRangesPeriods", "50", Parent);
  f.edtAbnormalRangesTimes = Edit("edtAbnormalRangesTimes", "1.5", Parent);
  Layout->addWidget(f.chkAbnormalRanges);
  Layout->addWidget(Row(Parent, {Label("Swings to use as Average:", nullptr), f.edtAbnormalRangesPeriods}));
  Layout->addWidget(Row(Parent, {Label("Current A to B Range is ", nullptr), f.edtAbnormalRangesTimes,
                                 Label("times the Average Swing Range", nullptr)}));
}

void WriteBack(const TABCScanValues& v, TABCScannerItem& item, bool Modal) {
  TABCSeries& s = item.Series();
  s.EntryLimit = v.EntryLimit;
  s.IncludeOverBalanceOfPrice = v.IncludeOverBalanceOfPrice;
  if (v.IncludeOverBalanceOfPrice) s.OverBalanceTimes = v.OverBalanceTimes;
  s.IncludeExpandingRanges = v.IncludeExpandingRanges;
  if (v.IncludeExpandingRanges) s.ExpandingEntryLimit = v.ExpandingEntryLimit;
  s.ExcludeAbnormalRanges = v.ExcludeAbnormalRanges;
  if (v.ExcludeAbnormalRanges) {
    s.AbnormalRangesPeriods = v.AbnormalRangesPeriods;
    s.AbnormalRangesTimes = v.AbnormalRangesTimes;
  }
  s.PointSize = v.PointSize;
  s.AutoPointSize = v.AutoPointSize;
  s.Long = v.Long;
  s.SwingPeriod = v.SwingPeriod;
  item.ScanPeriods = v.ScanPeriods;
  item.UseVolume = v.UseVolume;
  item.VolumeRange = v.VolumeRange;
  if (Modal) {
    item.Note = v.Note;
    item.Ranking = static_cast<std::uint8_t>(v.Ranking);
    return;
  }
  s.SwingPoints = v.SwingPoints;
  s.UseTimeSwing = v.UseTimeSwing;
  s.UseGannException = v.UseGannException;
  item.ConfirmedCOnly = v.ConfirmedCOnly;
  item.UseRetracement = v.UseRetracement;
  item.RetracementRange = v.RetracementRange;
  item.IncludeOpenOutsideLimitTrades = v.IncludeOpenOutsideLimitTrades;
}

}  // namespace

TABCScanValues ABCValuesOf(const TABCScannerItem& item) {
  TABCScanValues v;
  static_cast<TABCSettings&>(v) = item.Series();
  v.Long = item.Series().Long;
  v.ScanPeriods = item.ScanPeriods;
  v.ConfirmedCOnly = item.ConfirmedCOnly;
  v.UseRetracement = item.UseRetracement;
  v.RetracementRange = item.RetracementRange;
  v.UseVolume = item.UseVolume;
  v.VolumeRange = item.VolumeRange;
  v.IncludeOpenOutsideLimitTrades = item.IncludeOpenOutsideLimitTrades;
  v.Note = item.Note;
  v.Ranking = item.Ranking;
  return v;
}

// ---------------------------------------------------------------------------
// ABC, embedded

TfrmABCScanPropertiesEmbedded::TfrmABCScanPropertiesEmbedded(QWidget* Parent)
    : TScannerEmbeddedForm(Parent, "frmABCScanPropertiesEmbedded", "ABC Point Scan Properties") {
  setProperty("HelpContext", 2754);
  QWidget* body = ScrollBody(this, ScrollBox1);
  auto* bl = new QVBoxLayout(body);

  pnlEntryLimit = Named<QWidget>("pnlEntryLimit", body);
  auto* el = new QHBoxLayout(pnlEntryLimit);
  el->addWidget(Label("Entry Limit", pnlEntryLimit));
  AddEntryLimitChoices(*this, pnlEntryLimit, el, "33.3%");
  el->addStretch(1);
  bl->addWidget(pnlEntryLimit);

  pnlSettings = Named<QWidget>("pnlSettings", body);
  auto* sl = new QFormLayout(pnlSettings);
  sl->addRow("Direction:", DirectionChoices(*this, pnlSettings));
  chkAutoPointSize = Captioned<QCheckBox>("chkAutoPointSize", "Automatically Set Point Size", pnlSettings);
  sl->addRow(chkAutoPointSize);
  lblPointSize = Captioned<QLabel>("lblPointSize", "Custom Point Size:", pnlSettings);
  edtPointSize = Edit("edtPointSize", "1", pnlSettings);
  sl->addRow(lblPointSize, edtPointSize);
  edtScanPeriods = Edit("edtScanPeriods", "255", pnlSettings);
  sl->addRow("Days of Data To Load:", edtScanPeriods);
  edtSwingPeriods = Edit("edtSwingPeriods", "1", pnlSettings);
  sl->addRow("Swing Periods:", edtSwingPeriods);
  bl->addWidget(pnlSettings);

  pnlFilters = Named<QWidget>("pnlFilters", body);
  auto* fl = new QVBoxLayout(pnlFilters);
  fl->addWidget(Label("Filters", pnlFilters));
  chkConfirmedCOnly = Captioned<QCheckBox>("chkConfirmedCOnly", "Scan for confirmed \"C's\" only", pnlFilters);
  fl->addWidget(chkConfirmedCOnly);
  AddRangeFilters(*this, pnlFilters, fl);
  chkUseRetracement =
      Captioned<QCheckBox>("chkUseRetracement", "Scan for trades based on Retracement Range", pnlFilters);
  edtRetracementRange = Edit("edtRetracementRange", "", pnlFilters);
  fl->addWidget(chkUseRetracement);
  QWidget* retracementRow = Row(pnlFilters, {Label("Retracement Range is", nullptr), edtRetracementRange,
                                             Label("% or less of A to B Range", nullptr)});
  fl->addWidget(retracementRow);
  chkUseVolume = Captioned<QCheckBox>("chkUseVolume", "Scan for trades based on Volume Ratio", pnlFilters);
  edtVolumeRange = Edit("edtVolumeRange", "", pnlFilters);
  fl->addWidget(chkUseVolume);
  fl->addWidget(
      Row(pnlFilters, {Label("BC / AB Volume Ratio is", nullptr), edtVolumeRange, Label("or less", nullptr)}));
  chkIncludeOpenOutsideLimitTrades =
      Captioned<QCheckBox>("chkIncludeOpenOutsideLimitTrades", "Include Open Outside Limit Trades", pnlFilters);
  fl->addWidget(chkIncludeOpenOutsideLimitTrades);
  // Controls that still carry values but are not shown.
  edtSwingPoints = Edit("edtSwingPoints", "1", pnlFilters);
  chkUseGannException = Captioned<QCheckBox>("chkUseGannException", "Gann's Exception Rule:", pnlFilters);
  rbtnTimeSwings = Captioned<QRadioButton>("rbtnTimeSwings", "Calculate using Time Swings", pnlFilters);
  rbtnPointSwings = Captioned<QRadioButton>("rbtnPointSwings", "Calculate using Point Swings", pnlFilters);
  CheckBox4 =
      Captioned<QCheckBox>("CheckBox4", "Only Show Trades in the Direction of the Long Term Trend.", pnlFilters);
  cboCompression = Named<QComboBox>("cboCompression", pnlFilters);
  cboCompression->addItems({"Daily", "Weekly", "Monthly", "Quarterly", "Yearly", "Custom"});
  rbtnTimeSwings->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{edtSwingPoints, chkUseGannException, rbtnTimeSwings,
                                                    rbtnPointSwings, CheckBox4, cboCompression, chkUseRetracement,
                                                    retracementRow})
    w->hide();
  bl->addWidget(pnlFilters);
  bl->addStretch(1);
  ApplyBandStyle({pnlEntryLimit, pnlSettings, pnlFilters, ScrollBox1});
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->setMaximumWidth(90);

  for (QRadioButton* r : {opt25, opt33, optOther, optLong, optShort, rbtnTimeSwings, rbtnPointSwings})
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) Changed();
    });
  for (QCheckBox* c : {chkAutoPointSize, chkConfirmedCOnly, chkOverBalance, chkExpandingMarkets, chkAbnormalRanges,
                       chkUseRetracement, chkUseVolume, chkIncludeOpenOutsideLimitTrades, chkUseGannException})
    connect(c, &QCheckBox::toggled, this, [this] { Changed(); });
  for (QLineEdit* e : {edtOtherEntryLimit, edtPointSize, edtScanPeriods, edtSwingPeriods, edtSwingPoints,
                       edtOverbalanceTimes, edtExpandingMarketsEntryLimit, edtAbnormalRangesPeriods,
                       edtAbnormalRangesTimes, edtRetracementRange, edtVolumeRange})
    connect(e, &QLineEdit::textEdited, this, [this] { Changed(); });
  UpdateEnabling();
}

const TParametersFormClass* TfrmABCScanPropertiesEmbedded::FormClass() const { return &ABCScanPropertiesFormClass; }

void TfrmABCScanPropertiesEmbedded::UpdateEnabling() {
  EnableABCCommon(*this);
  edtSwingPeriods->setEnabled(rbtnTimeSwings->isChecked() || rbtnPointSwings->isChecked());
}

void TfrmABCScanPropertiesEmbedded::SetValues(const TABCScanValues& v) {
  Loading_ = true;
  ShowABCCommon(*this, v, FormatFloat("0.0", v.EntryLimit) == "33.3" || FormatFloat("0.0", v.EntryLimit) == "33.0");
  chkConfirmedCOnly->setChecked(v.ConfirmedCOnly);
  chkUseRetracement->setChecked(v.UseRetracement);
  edtRetracementRange->setText(Shown(v.RetracementRange));
  chkUseVolume->setChecked(v.UseVolume);
  edtVolumeRange->setText(Shown(v.VolumeRange));
  edtSwingPoints->setText(Shown(v.SwingPoints));
  rbtnTimeSwings->setChecked(true);
  chkUseGannException->setChecked(v.UseGannException);
  chkIncludeOpenOutsideLimitTrades->setChecked(v.IncludeOpenOutsideLimitTrades);
  Loading_ = false;
  UpdateEnabling();
}

bool TfrmABCScanPropertiesEmbedded::ReadValues(TABCScanValues& v) const {
  if (!CheckABCFields(*this)) return false;
  if (chkUseVolume->isChecked() && !edtVolumeRange->text().trimmed().isEmpty() && !Numeric(edtVolumeRange)) {
    ShowMessage("Please enter a valid Volume Range.");
    return false;
  }
  ReadABCCommon(*this, 33.3, v);
  v.SwingPoints = Number(edtSwingPoints, v.SwingPoints);
  v.UseTimeSwing = true;
  v.ConfirmedCOnly = chkConfirmedCOnly->isChecked();
  v.UseGannException = chkUseGannException->isChecked();
  v.UseRetracement = chkUseRetracement->isChecked();
  v.RetracementRange = Number(edtRetracementRange, 0);
  v.UseVolume = chkUseVolume->isChecked();
  v.VolumeRange = v.UseVolume && !edtVolumeRange->text().trimmed().isEmpty() ? Number(edtVolumeRange, 0) : 0;
  v.IncludeOpenOutsideLimitTrades = chkIncludeOpenOutsideLimitTrades->isChecked();
  return true;
}

void TfrmABCScanPropertiesEmbedded::Changed() {
  UpdateEnabling();
  if (Loading_ || !OnChange) return;
  auto* item = dynamic_cast<TABCScannerItem*>(Item_);
  if (!item) return;
  TABCScanValues v = ABCValuesOf(*item);
  if (!ReadValues(v)) return;
  WriteBack(v, *item, false);
  FireChange();
}

void TfrmABCScanPropertiesEmbedded::AttachItem(TScannerCriteriaItem* Item, bool ServerScan) {
  BeginAttach(Item, ServerScan);
  if (auto* abc = dynamic_cast<TABCScannerItem*>(Item)) {
    TABCScanValues v = ABCValuesOf(*abc);
    v.UseTimeSwing = true;
    SetValues(v);
  }
  HookChange();
}

// ---------------------------------------------------------------------------
// ABC, modal

TfrmABCScanProperties::TfrmABCScanProperties(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmABCScanProperties");
  setWindowTitle("ABC Point Scan Properties");
  setProperty("HelpContext", 3181);
  auto* layout = new QVBoxLayout(this);
  pgParameters = Named<QTabWidget>("pgParameters", this);
  layout->addWidget(pgParameters);

  auto* settings = new QWidget;
  settings->setObjectName("tsSettings");
  auto* sl = new QVBoxLayout(settings);
  auto* entry = new QGroupBox(" Entry Limit ", settings);
  auto* el = new QHBoxLayout(entry);
  AddEntryLimitChoices(*this, entry, el, "33%");
  sl->addWidget(entry);
  auto* point = new QGroupBox(" Point Size ", settings);
  auto* pl = new QFormLayout(point);
  chkAutoPointSize = Captioned<QCheckBox>("chkAutoPointSize", "Automatically Set Point Size", point);
  lblPointSize = Captioned<QLabel>("lblPointSize", "Point Size:", point);
  edtPointSize = Edit("edtPointSize", "1", point);
  pl->addRow(chkAutoPointSize);
  pl->addRow(lblPointSize, edtPointSize);
  sl->addWidget(point);
  auto* item = new QGroupBox(" Scan Item Settings ", settings);
  auto* il = new QFormLayout(item);
  il->addRow(DirectionChoices(*this, item));
  edtScanPeriods = Edit("edtScanPeriods", "255", item);
  il->addRow("Days of Data To Load:", edtScanPeriods);
  edtSwingPeriods = Edit("edtSwingPeriods", "1", item);
  il->addRow("Swing Periods:", edtSwingPeriods);
  lblRanking = Captioned<QLabel>("lblRanking", "Ranking:", item);
  cboRanking = Named<QComboBox>("cboRanking", item);
  cboRanking->addItems({"High", "Medium", "Low"});
  il->addRow(lblRanking, cboRanking);
  memNote = Named<QPlainTextEdit>("memNote", item);
  il->addRow("Note:", memNote);
  sl->addWidget(item);
  pgParameters->addTab(settings, "Settings");

  auto* filtersTab = new QWidget;
  filtersTab->setObjectName("tsFiltersA");
  auto* ftl = new QVBoxLayout(filtersTab);
  auto* filters = new QGroupBox(" Filters ", filtersTab);
  auto* fl = new QVBoxLayout(filters);
  AddRangeFilters(*this, filters, fl);
  chkUseVolume = Captioned<QCheckBox>("chkUseVolume", "Exclude trades based on Volume Ratio", filters);
  edtVolumeRange = Edit("edtVolumeRange", "", filters);
  chkUseRetracement = Captioned<QCheckBox>("chkUseRetracement", "Scan for trades based on Retracement Range", filters);
  edtRetracementRange = Edit("edtRetracementRange", "", filters);
  CheckBox4 = Captioned<QCheckBox>("CheckBox4", "Only Show Trades in the Direction of the Long Term Trend.", filters);
  cboCompression = Named<QComboBox>("cboCompression", filters);
  cboCompression->addItems({"Daily", "Weekly", "Monthly", "Quarterly", "Yearly", "Custom"});
  for (QWidget* w : std::initializer_list<QWidget*>{chkUseVolume, edtVolumeRange, chkUseRetracement,
                                                    edtRetracementRange, CheckBox4, cboCompression})
    w->hide();
  ftl->addWidget(filters);
  ftl->addStretch(1);
  pgParameters->addTab(filtersTab, "Filters A");
  layout->addWidget(OkCancelHelp(this, "Help"));
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->setMaximumWidth(90);

  for (QRadioButton* r : {opt25, opt33, optOther}) connect(r, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
  for (QCheckBox* c : {chkAutoPointSize, chkOverBalance, chkExpandingMarkets, chkAbnormalRanges, chkUseVolume,
                       chkUseRetracement})
    connect(c, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
  UpdateEnabling();
}

void TfrmABCScanProperties::UpdateEnabling() { EnableABCCommon(*this); }

void TfrmABCScanProperties::SetValues(const TABCScanValues& v) {
  Values = v;
  ShowABCCommon(*this, v, v.EntryLimit == 33);
  memNote->setPlainText(Q(v.Note));
  cboRanking->setCurrentIndex(v.Ranking >= 0 && v.Ranking <= 2 ? v.Ranking : 0);
  chkUseVolume->setChecked(false);
  edtVolumeRange->setText(Shown(v.VolumeRange));
  UpdateEnabling();
}

void TfrmABCScanProperties::SetRankingVisible(bool Visible) {
  lblRanking->setVisible(Visible);
  cboRanking->setVisible(Visible);
}

void TfrmABCScanProperties::done(int Result) {
  if (Result == QDialog::Accepted) {
    if (!CheckABCFields(*this)) return;  // the message was shown; the dialog stays open
    ReadABCCommon(*this, 33, Values);
    Values.UseVolume = false;
    Values.Note = S(memNote->toPlainText());
    Values.Ranking = std::max(0, cboRanking->currentIndex());
  }
  QDialog::done(Result);
}

// ---------------------------------------------------------------------------
// Candlestick patterns

TfrmCandlestickPatternScanPropertiesEmbedded::TfrmCandlestickPatternScanPropertiesEmbedded(QWidget* Parent)
    : TScannerEmbeddedForm(Parent, "frmCandlestickPatternScanPropertiesEmbedded", "Candlestick Pattern Scan Properties") {
  setProperty("HelpContext", 2754);
  QWidget* body = ScrollBody(this, ScrollBox1);
  auto* grid = new QGridLayout(body);
  auto list = [&](const char* name, const char* caption, int column) {
    grid->addWidget(new QLabel(caption, body), 0, column);
    auto* l = Named<QListWidget>(name, body);
    l->setSortingEnabled(true);
    grid->addWidget(l, 1, column);
    connect(l, &QListWidget::itemChanged, this, [this] {
      if (!Loading_) FireChange();
    });
    return l;
  };
  lbxPatternNamesBullish = list("lbxPatternNamesBullish", "Bullish Patterns", 0);
  lbxPatternNamesBearish = list("lbxPatternNamesBearish", "Bearish Patterns", 1);
  lbxPatternNamesReversal = list("lbxPatternNamesReversal", "Reversal Patterns", 2);
  SetBackground(false);
}

const TParametersFormClass* TfrmCandlestickPatternScanPropertiesEmbedded::FormClass() const {
  return &CandlestickPatternScanPropertiesFormClass;
}

void TfrmCandlestickPatternScanPropertiesEmbedded::SetBackground(bool InDialog) {
  if (InDialog) ScrollBox1->setBackgroundRole(QPalette::Window);
  else ApplyBandStyle({ScrollBox1});
}

void TfrmCandlestickPatternScanPropertiesEmbedded::FillLists(const std::vector<std::string>& Selected) {
  Loading_ = true;
  for (QListWidget* l : {lbxPatternNamesBullish, lbxPatternNamesBearish, lbxPatternNamesReversal}) l->clear();
  for (const TCandlestickPattern& p : TCandlestickPatternHiLite::Patterns) {
    QListWidget* l = p.Kind == cpkBullish   ? lbxPatternNamesBullish
                     : p.Kind == cpkBearish ? lbxPatternNamesBearish
                                            : lbxPatternNamesReversal;
    auto* entry = new QListWidgetItem(p.DisplayName, l);
    entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
    const bool ticked = std::find(Selected.begin(), Selected.end(), p.DisplayName) != Selected.end();
    entry->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
  Loading_ = false;
}

std::vector<std::string> TfrmCandlestickPatternScanPropertiesEmbedded::TickedNames() const {
  std::vector<std::string> names;
  for (const QListWidget* l : {lbxPatternNamesReversal, lbxPatternNamesBullish, lbxPatternNamesBearish})
    for (int i = 0; i < l->count(); ++i)
      if (l->item(i)->checkState() == Qt::Checked) names.push_back(S(l->item(i)->text()));
  return names;
}

void TfrmCandlestickPatternScanPropertiesEmbedded::AttachItem(TScannerCriteriaItem* Item, bool ServerScan) {
  BeginAttach(Item, ServerScan);
  auto* item = dynamic_cast<TCandlestickPatternScannerItem*>(Item);
  FillLists(item ? item->SelectedPatterns : std::vector<std::string>{});
  if (item)
    OnChange = [this, item] {
      item->SelectedPatterns = TickedNames();
      if (item->OnChange) item->OnChange(item);
    };
}

TfrmCandlestickPatternScanProperties::TfrmCandlestickPatternScanProperties(QWidget* Parent) : QDialog(Parent) {
  Embedded = HostEmbedded<TfrmCandlestickPatternScanPropertiesEmbedded>(this, "frmCandlestickPatternScanProperties",
                                                                        "Candlestick Pattern Scan Properties");
}

// ---------------------------------------------------------------------------
// Gartley patterns

TGartleyScanValues GartleyValuesOf(const TGartleyPatternScannerItem& i) { return i; }

void ApplyGartleyValues(const TGartleyScanValues& v, TGartleyPatternScannerItem& i) {
  static_cast<TGartleyPatternSettings&>(i) = v;
}

TfrmGartleyPatternScanPropertiesEmbedded::TfrmGartleyPatternScanPropertiesEmbedded(QWidget* Parent)
    : TScannerEmbeddedForm(Parent, "frmGartleyPatternScanPropertiesEmbedded", "Gartley Pattern Scan Properties") {
  setProperty("HelpContext", 2754);
  QWidget* body = ScrollBody(this, ScrollBox1);
  auto* g = new QGridLayout(body);
  chkBullish = Captioned<QCheckBox>("chkBullish", "Bullish Patterns", body);
  chkBearish = Captioned<QCheckBox>("chkBearish", "Bearish Patterns", body);
  chkComplete = Captioned<QCheckBox>("chkComplete", "Complete Patterns", body);
  chkIncomplete = Captioned<QCheckBox>("chkIncomplete", "Incomplete Patterns", body);
  g->addWidget(chkBullish, 0, 0, 1, 2);
  g->addWidget(chkBearish, 0, 2, 1, 2);
  g->addWidget(chkComplete, 1, 0, 1, 2);
  g->addWidget(chkIncomplete, 1, 2, 1, 2);
  cboCompression = Named<QComboBox>("cboCompression", body);
  for (const char* c : TGartleyPatternHiLite::CompressionNames) cboCompression->addItem(c);
  auto spin = [&](const char* name, int low, int high) {
    auto* s = Named<QSpinBox>(name, body);
    s->setRange(low, high);
    // As many digits as the largest value has.
    if (QLineEdit* line = s->findChild<QLineEdit*>()) line->setMaxLength(static_cast<int>(IntToStr(high).size()));
    return s;
  };
  edtPeriods = spin("edtPeriods", 1, 100);
  edtMaxDataBars = spin("edtMaxDataBars", 1, 1000);
  edtMaxXATurns = spin("edtMaxXATurns", 0, 10);
  edtCompletedWithin = spin("edtCompletedWithin", 0, 1000);
  g->addWidget(Label("Swing Compression", body), 2, 0);
  g->addWidget(cboCompression, 2, 1);
  g->addWidget(Label("Swing Periods", body), 2, 2);
  g->addWidget(edtPeriods, 2, 3);
  g->addWidget(Label("Max Data Bars", body), 3, 0);
  g->addWidget(edtMaxDataBars, 3, 1);
  g->addWidget(Label("Max XA Turns", body), 3, 2);
  g->addWidget(edtMaxXATurns, 3, 3);
  struct TRow {
    const char* Leg;
    const char* Rule;
    QLineEdit*& Edit;
    const char* Name;
  };
  TRow rows[] = {{"AB", "should be 61.8 percent of XA", edtToleranceAB, "edtToleranceAB"},
                 {"AB", "should be equal to CD", edtToleranceABEqualCD, "edtToleranceABEqualCD"},
                 {"AD", "should be 78.6 percent of XA", edtToleranceAD, "edtToleranceAD"},
                 {"BC", "should be 61.8 to 78.6 percent of AB", edtToleranceBC, "edtToleranceBC"},
                 {"CD", "should be 127.0 to 161.8 percent of BC ", edtToleranceCD, "edtToleranceCD"}};
  int r = 4;
  for (TRow& row : rows) {
    row.Edit = Named<QLineEdit>(row.Name, body);
    g->addWidget(Label(row.Leg, body), r, 0);
    g->addWidget(Label(row.Rule, body), r, 1);
    g->addWidget(Label("+/-", body), r, 2);
    g->addWidget(row.Edit, r, 3);
    ++r;
  }
  auto* within = Row(body, {Label("Pattern should have completed within the last ", nullptr), edtCompletedWithin,
                            Label("days", nullptr)});
  g->addWidget(within, r, 0, 1, 4);
  within->hide();
  g->setRowStretch(r + 1, 1);
  SetBackground(false);

  for (QCheckBox* c : {chkBullish, chkBearish, chkComplete, chkIncomplete})
    connect(c, &QCheckBox::toggled, this, [this] { Changed(); });
  connect(cboCompression, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
  for (QSpinBox* s : {edtPeriods, edtMaxDataBars, edtMaxXATurns})
    connect(s, &QSpinBox::valueChanged, this, [this] { Changed(); });
  for (QLineEdit* e : {edtToleranceAB, edtToleranceABEqualCD, edtToleranceAD, edtToleranceBC, edtToleranceCD})
    connect(e, &QLineEdit::textEdited, this, [this] { Changed(); });
}

const TParametersFormClass* TfrmGartleyPatternScanPropertiesEmbedded::FormClass() const {
  return &GartleyPatternScanPropertiesFormClass;
}

void TfrmGartleyPatternScanPropertiesEmbedded::SetBackground(bool InDialog) {
  if (InDialog) ScrollBox1->setBackgroundRole(QPalette::Button);
  else ApplyBandStyle({ScrollBox1});
}

void TfrmGartleyPatternScanPropertiesEmbedded::SetValues(const TGartleyScanValues& v) {
  Loading_ = true;
  chkBullish->setChecked(v.Bullish);
  chkBearish->setChecked(v.Bearish);
  chkComplete->setChecked(v.CompletePatterns);
  chkIncomplete->setChecked(v.IncompletePatterns);
  const int at = cboCompression->findText(Q(v.SwingCompression));
  cboCompression->setCurrentIndex(at >= 0 ? at : 0);
  edtPeriods->setValue(v.SwingPeriods);
  edtMaxDataBars->setValue(v.MaxDataBars);
  edtMaxXATurns->setValue(v.MaxXATurns);
  edtToleranceAB->setText(Q(IntToStr(v.ToleranceAB) + "%"));
  edtToleranceBC->setText(Q(IntToStr(v.ToleranceBC) + "%"));
  edtToleranceCD->setText(Q(IntToStr(v.ToleranceCD) + "%"));
  edtToleranceAD->setText(Q(IntToStr(v.ToleranceAD) + "%"));
  edtToleranceABEqualCD->setText(Q(IntToStr(v.ToleranceABEqualCD) + "%"));
  Loading_ = false;
}

bool TfrmGartleyPatternScanPropertiesEmbedded::ReadValues(TGartleyScanValues& v) const {
  struct TField {
    const QLineEdit* Edit;
    const char* Name;
    std::int32_t* Target;
  };
  TGartleyScanValues read = v;
  const TField fields[] = {{edtToleranceAB, "AB", &read.ToleranceAB},
                           {edtToleranceBC, "BC", &read.ToleranceBC},
                           {edtToleranceCD, "CD", &read.ToleranceCD},
                           {edtToleranceAD, "AD", &read.ToleranceAD},
                           {edtToleranceABEqualCD, "AB = CD", &read.ToleranceABEqualCD}};
  for (const TField& f : fields) {
    const std::string text = Trim(StripNumberSymbols(S(f.Edit->text())));
    if (!IsIntegerText(text)) {
      ShowMessage(std::string("Please enter a whole number for the ") + f.Name + " Tolerance.");
      return false;
    }
    *f.Target = static_cast<int>(StrToInt(text));
  }
  read.SwingPeriods = edtPeriods->value();
  read.SwingCompression = S(cboCompression->currentText());
  read.MaxDataBars = edtMaxDataBars->value();
  read.MaxXATurns = edtMaxXATurns->value();
  read.IncompletePatterns = chkIncomplete->isChecked();
  read.CompletePatterns = chkComplete->isChecked();
  read.Bearish = chkBearish->isChecked();
  read.Bullish = chkBullish->isChecked();
  v = read;
  return true;
}

void TfrmGartleyPatternScanPropertiesEmbedded::Changed() {
  if (Loading_ || !OnChange) return;
  auto* item = dynamic_cast<TGartleyPatternScannerItem*>(Item_);
  if (!item) return;
  TGartleyScanValues v = GartleyValuesOf(*item);
  if (!ReadValues(v)) return;
  ApplyGartleyValues(v, *item);
  FireChange();
}

void TfrmGartleyPatternScanPropertiesEmbedded::AttachItem(TScannerCriteriaItem* Item, bool ServerScan) {
  BeginAttach(Item, ServerScan);
  if (auto* item = dynamic_cast<TGartleyPatternScannerItem*>(Item)) SetValues(GartleyValuesOf(*item));
  HookChange();
}

TfrmGartleyPatternScanProperties::TfrmGartleyPatternScanProperties(QWidget* Parent) : QDialog(Parent) {
  Embedded = HostEmbedded<TfrmGartleyPatternScanPropertiesEmbedded>(this, "frmGartleyPatternScanProperties",
                                                                    "Gartley Pattern Scan Properties");
}

void TfrmGartleyPatternScanProperties::done(int Result) {
  if (Result == QDialog::Accepted && !Embedded->ReadValues(Values)) return;  // the field was named; stays open
  QDialog::done(Result);
}

// ---------------------------------------------------------------------------

TfrmABCDualPointSelection::TfrmABCDualPointSelection(const TABCFormation& AsC, const TABCFormation& AsA,
                                                     QWidget* Parent)
    : QDialog(Parent) {
  setObjectName("frmABCDualPointSelection");
  setWindowTitle("Select ABC Point");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("This point can be read two ways. Select how to read it:", this));
  auto describe = [](const char* role, const TABCFormation& f) {
    return Q(std::string(role) + " (A " + FormatFloat("0.####", f.APrice) + ", B " + FormatFloat("0.####", f.BPrice) +
             ", C " + FormatFloat("0.####", f.CPrice) + ")");
  };
  rbtnAsC = Named<QRadioButton>("rbtnAsC", this);
  rbtnAsC->setText(describe("The C point of the formation ending here", AsC));
  rbtnAsA = Named<QRadioButton>("rbtnAsA", this);
  rbtnAsA->setText(describe("The A point of the formation starting here", AsA));
  rbtnAsC->setChecked(true);
  layout->addWidget(rbtnAsC);
  layout->addWidget(rbtnAsA);
  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  ok->setObjectName("btnOK");
  auto* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  cancel->setObjectName("btnCancel");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(buttons);
}

int TfrmABCDualPointSelection::Choice() const { return rbtnAsA->isChecked() ? 1 : 0; }

TScannerEmbeddedForm* CreatePatternParametersForm(const std::string& ClassName, QWidget* Parent) {
  if (ClassName == ABCScanPropertiesFormClass.Name) return new TfrmABCScanPropertiesEmbedded(Parent);
  if (ClassName == CandlestickPatternScanPropertiesFormClass.Name)
    return new TfrmCandlestickPatternScanPropertiesEmbedded(Parent);
  if (ClassName == GartleyPatternScanPropertiesFormClass.Name)
    return new TfrmGartleyPatternScanPropertiesEmbedded(Parent);
  return nullptr;
}

void InstallPatternScanDialogs() {
  SetCriteriaParametersDialog(&ABCScanPropertiesFormClass, [](TScannerCriteriaItem& Item, int) {
    auto* abc = dynamic_cast<TABCScannerItem*>(&Item);
    if (!abc) return false;
    TfrmABCScanProperties dialog;
    dialog.SetValues(ABCValuesOf(*abc));
    dialog.SetRankingVisible(true);
    if (dialog.exec() != QDialog::Accepted) return false;
    WriteBack(dialog.Values, *abc, true);
    return true;
  });
  SetCriteriaParametersDialog(&CandlestickPatternScanPropertiesFormClass, [](TScannerCriteriaItem& Item, int) {
    auto* item = dynamic_cast<TCandlestickPatternScannerItem*>(&Item);
    if (!item) return false;
    TfrmCandlestickPatternScanProperties dialog;
    dialog.Embedded->FillLists(item->SelectedPatterns);
    if (dialog.exec() != QDialog::Accepted) return false;
    item->SelectedPatterns = dialog.Embedded->TickedNames();
    return true;
  });
  SetCriteriaParametersDialog(&GartleyPatternScanPropertiesFormClass, [](TScannerCriteriaItem& Item, int) {
    auto* item = dynamic_cast<TGartleyPatternScannerItem*>(&Item);
    if (!item) return false;
    TfrmGartleyPatternScanProperties dialog;
    dialog.Values = GartleyValuesOf(*item);
    dialog.Embedded->SetValues(dialog.Values);
    if (dialog.exec() != QDialog::Accepted) return false;
    ApplyGartleyValues(dialog.Values, *item);
    return true;
  });
  SetABCPointChoice([](const TABCFormation& AsC, const TABCFormation& AsA) {
    TfrmABCDualPointSelection dialog(AsC, AsA);
    return dialog.exec() == QDialog::Accepted ? dialog.Choice() : -1;
  });
}

}  // namespace mivo
