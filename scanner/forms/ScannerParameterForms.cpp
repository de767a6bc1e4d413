#include "scanner/forms/ScannerParameterForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/InputFilters.h"
#include "chartwindows/forms/IndicatorPropertiesForm.h"
#include "indicators/MIVOIndicator.h"
#include "scanner/ChartScannerItems.h"
#include "scanner/IndicatorScannerItems.h"
#include "scanner/forms/PatternScanForms.h"

namespace mivo {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

const char* const kPriceFields[] = {"Open", "High", "Low", "Close", "Volume", "Open Interest"};
const char* const kModifiers[] = {"Increase", "Decrease", "Multiply", "Divide"};
const char* const kRankings[] = {"High", "Medium", "Low"};
constexpr int kOfferedOperators = 9;  // ioIsNotEqualTo and later are not offered

QLabel* NamedLabel(const char* Name, const char* Text, QWidget* Parent) {
  auto* l = new QLabel(Text, Parent);
  l->setObjectName(Name);
  return l;
}
template <typename T>
T* Named(const char* Name, QWidget* Parent) {
  auto* w = new T(Parent);
  w->setObjectName(Name);
  return w;
}
QSpinBox* Spin(const char* Name, int Max, QWidget* Parent) {
  auto* s = Named<QSpinBox>(Name, Parent);
  s->setRange(0, Max);
  return s;
}
QComboBox* RankingCombo(QWidget* Parent) {
  auto* c = Named<QComboBox>("cboRanking", Parent);
  for (const char* r : kRankings) c->addItem(r);
  c->setCurrentIndex(0);
  return c;
}

bool IsCrossing(int Op) { return Op == ioCrossesAbove || Op == ioCrossesBelow; }
bool IsTrend(int Op) { return Op == ioIsIncreasing || Op == ioIsDecreasing; }

// "the current day", "N day(s) ago" or "the last N day(s)".
std::string TimePhrase(int Days, bool Window) {
  const std::string plural = Days == 1 ? " day" : " days";
  if (Window) return "the last " + std::to_string(Days) + plural;
  if (Days == 0) return "the current day";
  return std::to_string(Days) + plural + " ago";
}

bool ReadNumber(const QLineEdit* Edit, double& Value) {
  if (TryStrToFloat(S(Edit->text()), Value)) return true;
  return false;
}
}  // namespace

std::vector<std::string> SeriesListEntries(const std::vector<std::string>& PlotNames, bool Second, bool Range) {
  std::vector<std::string> entries = PlotNames;
  for (const char* f : kPriceFields) entries.emplace_back(f);
  entries.emplace_back("Highest High");
  entries.emplace_back("Lowest Low");
  if (Second) {
    entries.emplace_back("Numeric Value...");
    if (Range) entries.emplace_back("Range");
  }
  return entries;
}

void SeriesFromPosition(const TSeriesListLayout& L, int P, TScannerSeriesType& Type, std::int32_t& Index) {
  Index = 0;
  if (P >= 0 && P < L.Plots) {
    Type = istSeries;
    Index = P;
  } else if (P == L.HighestHigh()) {
    Type = istHighestHigh;
  } else if (P == L.LowestLow()) {
    Type = istLowestLow;
  } else if (P >= 0 && P == L.NumericValue()) {
    Type = istValue;
  } else if (P >= 0 && P == L.RangeEntry()) {
    Type = istRange;
  } else {
    Type = istDataField;
    Index = P - L.Plots;
  }
}

int PositionOfSeries(const TSeriesListLayout& L, TScannerSeriesType Type, std::int32_t Index) {
  switch (Type) {
    case istSeries: return Index;
    case istDataField: return L.Plots + Index;
    case istHighestHigh: return L.HighestHigh();
    case istLowestLow: return L.LowestLow();
    case istValue: return L.NumericValue();
    case istRange: return L.RangeEntry();
    default: return -1;
  }
}

std::vector<std::string> PlotNamesOf(const TIndicator* Indicator) {
  std::vector<std::string> names;
  if (!Indicator) return names;
  for (int i = 0; i < Indicator->Plots.Count(); ++i) names.push_back(Indicator->Plots.GetItem(i)->Name);
  return names;
}

bool TDecimalKeyFilter::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(Event);
  auto* edit = qobject_cast<QLineEdit*>(Watched);
  if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
      key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Delete)
    return false;
  const QString text = key->text();
  // Only a typed character is checked: Ctrl+A, Enter, Home and the like keep their use.
  if (text.isEmpty() || !text[0].isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
    return false;
  if (text.size() == 1 && text[0].isDigit()) return false;
  if (AllowPoint && text == "." && edit && !edit->text().contains('.')) return false;
  return true;  // dropped
}

// ---------------------------------------------------------------------------

TComparisonControls::TComparisonControls(QWidget* Parent, bool Embedded) : QObject(Parent), Embedded_(Embedded) {
  Panel = new QWidget(Parent);
  auto* grid = new QGridLayout(Panel);
  cboSeries1 = Named<QComboBox>("cboSeries1", Panel);
  const int dayMax = Embedded ? 99999 : 999;
  seFirstValueDays = Spin("seFirstValueDays", dayMax, Panel);
  lblFirstValueDays = NamedLabel("lblFirstValueDays", "Day(s) ago", Panel);
  chkModifyFirstValueResult = Named<QCheckBox>("chkModifyFirstValueResult", Panel);
  chkModifyFirstValueResult->setText("Modify Result:");
  cboFirstValueModifier = Named<QComboBox>("cboFirstValueModifier", Panel);
  edtFirstValueModifyValue = Named<QLineEdit>("edtFirstValueModifyValue", Panel);
  cboOperator = Named<QComboBox>("cboOperator", Panel);
  for (int i = 0; i < kOfferedOperators; ++i) cboOperator->addItem(ScannerOperatorTexts[i]);
  lblCrossoverDays = NamedLabel("lblCrossoverDays", "Within the last", Panel);
  seCrossoverDays = Spin("seCrossoverDays", Embedded ? 365 : 999, Panel);
  lblCrossoverDays2 = NamedLabel("lblCrossoverDays2", "Days", Panel);
  cboSeries2 = Named<QComboBox>("cboSeries2", Panel);
  lblSecondValueOf = NamedLabel("lblSecondValueOf", "of", Panel);
  seSecondValueDays = Spin("seSecondValueDays", dayMax, Panel);
  lblSecondValueDays = NamedLabel("lblSecondValueDays", "Day(s) ago", Panel);
  edtValue = Named<QLineEdit>("edtValue", Panel);
  edtValue->setText("0");
  edtValue->hide();
  chkModifySecondValueResult = Named<QCheckBox>("chkModifySecondValueResult", Panel);
  chkModifySecondValueResult->setText("Modify Result:");
  cboSecondValueModifier = Named<QComboBox>("cboSecondValueModifier", Panel);
  edtSecondValueModifyValue = Named<QLineEdit>("edtSecondValueModifyValue", Panel);
  for (const char* m : kModifiers) {
    cboFirstValueModifier->addItem(m);
    cboSecondValueModifier->addItem(m);
  }
  if (!Embedded)
    for (QSpinBox* s : {seFirstValueDays, seSecondValueDays, seCrossoverDays}) s->findChild<QLineEdit*>()->setMaxLength(3);
  auto* filter = new TDecimalKeyFilter(this);
  for (QLineEdit* e : {edtValue, edtFirstValueModifyValue, edtSecondValueModifyValue}) e->installEventFilter(filter);

  grid->addWidget(cboSeries1, 0, 0, 1, 2);
  grid->addWidget(new QLabel("of", Panel), 0, 2);
  grid->addWidget(seFirstValueDays, 0, 3);
  grid->addWidget(lblFirstValueDays, 0, 4);
  grid->addWidget(chkModifyFirstValueResult, 1, 0);
  grid->addWidget(cboFirstValueModifier, 1, 1);
  grid->addWidget(new QLabel("by", Panel), 1, 2);
  grid->addWidget(edtFirstValueModifyValue, 1, 3);
  grid->addWidget(cboOperator, 2, 0, 1, 2);
  grid->addWidget(lblCrossoverDays, 2, 2);
  grid->addWidget(seCrossoverDays, 2, 3);
  grid->addWidget(lblCrossoverDays2, 2, 4);
  grid->addWidget(cboSeries2, 3, 0, 1, 2);
  grid->addWidget(lblSecondValueOf, 3, 2);
  auto* days = new QHBoxLayout;
  if (Embedded) {
    lblRangePercentile = NamedLabel("lblRangePercentile", "Percentile of", Panel);
    seRangePercentile = Spin("seRangePercentile", 99999, Panel);
    seRangePercentile->setValue(90);
    lblRangePercentile->hide();
    seRangePercentile->hide();
    days->addWidget(lblRangePercentile);
    days->addWidget(seRangePercentile);
  }
  days->addWidget(seSecondValueDays);
  days->addWidget(edtValue);
  grid->addLayout(days, 3, 3);
  grid->addWidget(lblSecondValueDays, 3, 4);
  grid->addWidget(chkModifySecondValueResult, 4, 0);
  grid->addWidget(cboSecondValueModifier, 4, 1);
  grid->addWidget(new QLabel("by", Panel), 4, 2);
  grid->addWidget(edtSecondValueModifyValue, 4, 3);
  grid->setRowStretch(5, 1);

  auto changed = [this] {
    if (Loading_) return;
    UpdateEnabling();
    emit Changed();
  };
  for (QComboBox* c : {cboSeries1, cboSeries2, cboOperator, cboFirstValueModifier, cboSecondValueModifier})
    connect(c, &QComboBox::currentIndexChanged, this, changed);
  for (QSpinBox* s : {seFirstValueDays, seSecondValueDays, seCrossoverDays})
    connect(s, &QSpinBox::valueChanged, this, changed);
  if (seRangePercentile) connect(seRangePercentile, &QSpinBox::valueChanged, this, changed);
  for (QCheckBox* c : {chkModifyFirstValueResult, chkModifySecondValueResult})
    connect(c, &QCheckBox::toggled, this, changed);
  for (QLineEdit* e : {edtValue, edtFirstValueModifyValue, edtSecondValueModifyValue})
    connect(e, &QLineEdit::textChanged, this, changed);
  SetSeriesLists({}, false);
}

void TComparisonControls::SetSeriesLists(const std::vector<std::string>& PlotNames, bool RangeOffered) {
  const bool was = Loading_;
  Loading_ = true;
  First_ = {static_cast<int>(PlotNames.size()), false, false};
  Second_ = {static_cast<int>(PlotNames.size()), true, Embedded_ && RangeOffered};
  cboSeries1->clear();
  for (const std::string& e : SeriesListEntries(PlotNames, false, false)) cboSeries1->addItem(Q(e));
  cboSeries2->clear();
  for (const std::string& e : SeriesListEntries(PlotNames, true, Second_.Range)) cboSeries2->addItem(Q(e));
  Loading_ = was;
}

void TComparisonControls::Load(const TSeriesComparison& V) {
  Loading_ = true;
  cboSeries1->setCurrentIndex(PositionOfSeries(First_, V.Series1Type, V.Series1));
  seFirstValueDays->setValue(V.Series1Days);
  chkModifyFirstValueResult->setChecked(V.Series1Modify);
  cboFirstValueModifier->setCurrentIndex(V.Series1ModifyOperator);
  edtFirstValueModifyValue->setText(Q(FormatFloat("0.###", V.Series1ModifyValue)));
  cboOperator->setCurrentIndex(V.Operator < kOfferedOperators ? V.Operator : -1);
  seCrossoverDays->setValue(V.CrossoverDays);
  cboSeries2->setCurrentIndex(PositionOfSeries(Second_, V.Series2Type, V.Series2));
  seSecondValueDays->setValue(V.Series2Days);
  chkModifySecondValueResult->setChecked(V.Series2Modify);
  cboSecondValueModifier->setCurrentIndex(V.Series2ModifyOperator);
  edtSecondValueModifyValue->setText(Q(FormatFloat("0.###", V.Series2ModifyValue)));
  if (V.Series2Type == istRange && seRangePercentile) {
    seRangePercentile->setValue(static_cast<int>(V.Value));
    edtValue->setText("0");
  } else {
    edtValue->setText(Q(FormatFloat(Embedded_ ? "0.###" : "0.####", V.Value)));
  }
  UpdateEnabling();
  Loading_ = false;
}

bool TComparisonControls::Read(TSeriesComparison& V) const {
  TSeriesComparison r = V;
  auto modifier = [](const QCheckBox* box, const QComboBox* op, const QLineEdit* edit, bool& modify,
                     TModifyOperator& o, double& value) {
    modify = box->isChecked();
    o = moMultiply;
    value = 1;
    if (!modify) return true;
    o = static_cast<TModifyOperator>(std::max(0, op->currentIndex()));
    return ReadNumber(edit, value);
  };
  SeriesFromPosition(First_, cboSeries1->currentIndex(), r.Series1Type, r.Series1);
  r.Series1Days = seFirstValueDays->value();
  if (!modifier(chkModifyFirstValueResult, cboFirstValueModifier, edtFirstValueModifyValue, r.Series1Modify,
                r.Series1ModifyOperator, r.Series1ModifyValue)) {
    ShowMessage("'" + S(edtFirstValueModifyValue->text()) + "' is not a valid floating point value");
    return false;
  }
  const int op = std::max(0, cboOperator->currentIndex());
  r.Operator = static_cast<TScannerOperator>(op);
  if (IsCrossing(op) || IsTrend(op)) r.CrossoverDays = seCrossoverDays->value();
  if (IsTrend(op)) {
    r.Series2Type = istValue;
    r.Series2 = 0;
    r.Series2Days = 0;
    r.Series2Modify = false;
    r.Series2ModifyOperator = moMultiply;
    r.Series2ModifyValue = 1;
  } else {
    const int p = cboSeries2->currentIndex();
    if (p < 0) {  // a range the list does not offer: kept as it was
      r.Series2Type = V.Series2Type;
      r.Series2 = V.Series2;
    } else {
      SeriesFromPosition(Second_, p, r.Series2Type, r.Series2);
    }
    if (r.Series2Type == istValue) {
      if (!ReadNumber(edtValue, r.Value)) {
        ShowMessage("'" + S(edtValue->text()) + "' is not a valid floating point value");
        return false;
      }
      r.Series2Modify = false;
      r.Series2ModifyOperator = moMultiply;
      r.Series2ModifyValue = 1;
    } else if (r.Series2Type == istRange) {
      if (seRangePercentile) r.Value = seRangePercentile->value();
      r.Series2Days = seSecondValueDays->value();
      r.Series2Modify = false;
      r.Series2ModifyOperator = moMultiply;
      r.Series2ModifyValue = 1;
    } else {
      r.Value = 0;
      r.Series2Days = seSecondValueDays->value();
      if (!modifier(chkModifySecondValueResult, cboSecondValueModifier, edtSecondValueModifyValue, r.Series2Modify,
                    r.Series2ModifyOperator, r.Series2ModifyValue)) {
        ShowMessage("'" + S(edtSecondValueModifyValue->text()) + "' is not a valid floating point value");
        return false;
      }
    }
  }
  V = r;
  return true;
}

void TComparisonControls::UpdateEnabling() {
  const int op = cboOperator->currentIndex();
  const bool window = IsCrossing(op) || IsTrend(op);
  for (QWidget* w : std::initializer_list<QWidget*>{lblCrossoverDays, seCrossoverDays, lblCrossoverDays2})
    w->setEnabled(window);
  lblCrossoverDays->setText(IsTrend(op) ? "For the last" : "Within the last");
  const int p1 = cboSeries1->currentIndex();
  lblFirstValueDays->setText(p1 == First_.HighestHigh() || p1 == First_.LowestLow() ? "Day Period" : "Day(s) ago");
  const int p2 = cboSeries2->currentIndex();
  const bool numeric = p2 == Second_.NumericValue();
  const bool range = p2 >= 0 && p2 == Second_.RangeEntry();
  lblSecondValueDays->setText(p2 == Second_.HighestHigh() || p2 == Second_.LowestLow() ? "Day Period" : "Day(s) ago");
  edtValue->setVisible(numeric);
  seSecondValueDays->setVisible(!numeric);
  lblSecondValueDays->setVisible(!numeric);
  if (seRangePercentile) {
    seRangePercentile->setVisible(range);
    lblRangePercentile->setVisible(range);
  }
  const bool row = !IsTrend(op);
  for (QWidget* w : std::initializer_list<QWidget*>{cboSeries2, lblSecondValueOf, seSecondValueDays, edtValue,
                                                    lblSecondValueDays})
    w->setEnabled(row);
  chkModifySecondValueResult->setEnabled(row && !numeric && !range);
  const bool second = row && !numeric && !range && chkModifySecondValueResult->isChecked();
  cboSecondValueModifier->setEnabled(second);
  edtSecondValueModifyValue->setEnabled(second);
  cboFirstValueModifier->setEnabled(chkModifyFirstValueResult->isChecked());
  edtFirstValueModifyValue->setEnabled(chkModifyFirstValueResult->isChecked());
}

std::vector<std::string> TComparisonControls::ExpressionLines() const {
  std::vector<std::string> lines;
  auto modifier = [](const QCheckBox* box, const QComboBox* op, const QLineEdit* edit) {
    if (!box->isChecked()) return std::string();
    return std::string(ModifyOperatorSigns[std::max(0, op->currentIndex())]) + S(edit->text());
  };
  const int p1 = cboSeries1->currentIndex();
  const bool window1 = p1 == First_.HighestHigh() || p1 == First_.LowestLow();
  lines.push_back(S(cboSeries1->currentText()) + " of " + TimePhrase(seFirstValueDays->value(), window1) +
                  modifier(chkModifyFirstValueResult, cboFirstValueModifier, edtFirstValueModifyValue));
  const int op = cboOperator->currentIndex();
  std::string opLine = "  " + S(cboOperator->currentText());
  if (IsTrend(op)) {
    lines.push_back(opLine + " for the last " + std::to_string(seCrossoverDays->value()) + " days");
    return lines;
  }
  const bool numeric = cboSeries2->currentIndex() == Second_.NumericValue();
  if (numeric) opLine += " " + S(edtValue->text());
  lines.push_back(opLine);
  if (!numeric) {
    const int p2 = cboSeries2->currentIndex();
    const bool window2 = p2 == Second_.HighestHigh() || p2 == Second_.LowestLow();
    lines.push_back(S(cboSeries2->currentText()) + " of " + TimePhrase(seSecondValueDays->value(), window2) +
                    modifier(chkModifySecondValueResult, cboSecondValueModifier, edtSecondValueModifyValue));
  }
  if (IsCrossing(op)) lines.push_back("  Within the Last " + std::to_string(seCrossoverDays->value()) + " Days");
  return lines;
}

// ---------------------------------------------------------------------------

TScannerEmbeddedForm::TScannerEmbeddedForm(QWidget* Parent, const char* Name, const char* Caption) : QWidget(Parent) {
  setObjectName(Name);
  setWindowTitle(Caption);
  setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
}

void TScannerEmbeddedForm::BeginAttach(TScannerCriteriaItem* Item, bool ServerScan) {
  OnChange = nullptr;
  Item_ = Item;
  ServerScan_ = ServerScan;
}

void TScannerEmbeddedForm::HookChange() {
  OnChange = [this] {
    if (Item_ && Item_->OnChange) Item_->OnChange(Item_);
  };
}

void TScannerEmbeddedForm::DetachItem() {
  OnChange = nullptr;
  Item_ = nullptr;
}

namespace {
TIndicator* IndicatorOf(TScannerCriteriaItem* Item) {
  if (auto* i = dynamic_cast<TIndicatorScannerItem*>(Item)) return i->Indicator.get();
  if (auto* s = dynamic_cast<TSignalScannerItem*>(Item)) return s->Indicator.get();
  return nullptr;
}

// The right-hand scroll box of an indicator's parameter editors.
QScrollArea* IndicatorScrollBox(QWidget* Parent) {
  auto* box = new QScrollArea(Parent);
  box->setObjectName("sbIndicators");
  box->setWidgetResizable(true);
  box->hide();
  return box;
}

QWidget* FillEditors(QScrollArea* Box, TIndicator* Indicator, QWidget* Form, const std::function<void()>& Changed) {
  auto* editors = new QWidget;
  editors->setObjectName("pnlParameterEditors");
  if (Indicator)
    CreateParameterEditors(Indicator, editors, false, Form->logicalDpiX() / 96.0, Changed, false);
  Box->setWidget(editors);
  Box->setVisible(Indicator != nullptr);
  return editors;
}
}  // namespace

TfrmSearchCriteriaParametersEmbedded::TfrmSearchCriteriaParametersEmbedded(QWidget* Parent)
    : TScannerEmbeddedForm(Parent, "frmSearchCriteriaParametersEmbedded", "Search Criteria Parameters") {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* sbBackground = new QWidget(this);
  sbBackground->setObjectName("sbBackground");
  Controls_ = new TComparisonControls(sbBackground, true);
  auto* inner = new QVBoxLayout(sbBackground);
  inner->addWidget(Controls_->Panel);
  pnlSplitter = new QWidget(this);
  pnlSplitter->setObjectName("pnlSplitter");
  pnlSplitter->setFixedWidth(4);
  pnlSplitter->hide();
  sbIndicators = IndicatorScrollBox(this);
  layout->addWidget(sbBackground, 3);
  layout->addWidget(pnlSplitter);
  layout->addWidget(sbIndicators, 2);
  setProperty("HelpContext", 2752);
  connect(Controls_, &TComparisonControls::Changed, this, [this] { ValueChange(); });
}

const TParametersFormClass* TfrmSearchCriteriaParametersEmbedded::FormClass() const {
  return &SearchCriteriaParametersFormClass;
}

void TfrmSearchCriteriaParametersEmbedded::SetIndicator(TIndicator* Indicator) {
  Indicator_ = Indicator;
  Controls_->SetSeriesLists(PlotNamesOf(Indicator), !ServerScan_);
  FillEditors(sbIndicators, Indicator, this, [this] {
    if (Indicator_) ReadParameterEditors(Indicator_, sbIndicators->widget(), true);
    FireChange();
  });
  pnlSplitter->setVisible(Indicator != nullptr);
}

void TfrmSearchCriteriaParametersEmbedded::AttachItem(TScannerCriteriaItem* Item, bool ServerScan) {
  BeginAttach(Item, ServerScan);
  SetIndicator(IndicatorOf(Item));
  if (auto* c = dynamic_cast<TSeriesComparison*>(Item)) Controls_->Load(*c);
  HookChange();
}

void TfrmSearchCriteriaParametersEmbedded::DetachItem() {
  TScannerEmbeddedForm::DetachItem();
  SetIndicator(nullptr);
}

void TfrmSearchCriteriaParametersEmbedded::ValueChange() {
  if (!OnChange || !Item_) return;
  auto* c = dynamic_cast<TSeriesComparison*>(Item_);
  if (!c) return;
  TSeriesComparison read = *c;
  // A number being typed that does not convert yet is not passed on.
  const TDialogHandler quiet = SetDialogHandler([](const TDialogRequest&) { return TDialogAnswer{}; });
  const bool ok = Controls_->Read(read);
  SetDialogHandler(quiet);
  if (!ok) return;
  *c = read;
  FireChange();
}

// ---------------------------------------------------------------------------

TfrmSignalParametersEmbedded::TfrmSignalParametersEmbedded(QWidget* Parent) : TScannerEmbeddedForm(Parent, "frmSignalParametersEmbedded", "Signal Parameters") {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* left = new QScrollArea(this);
  left->setObjectName("sbBackground");
  left->setWidgetResizable(true);
  auto* list = new QWidget;
  auto* v = new QVBoxLayout(list);
  for (int i = 1; i <= 10; ++i) {
    auto* c = new QCheckBox(list);
    c->setObjectName(Q("cxCheckBox" + std::to_string(i)));
    c->hide();
    auto* r = new QRadioButton(list);
    r->setObjectName(Q("cxRadioButton" + std::to_string(i)));
    r->hide();
    v->addWidget(c);
    v->addWidget(r);
    Checks_.push_back(c);
    Radios_.push_back(r);
    const int index = i - 1;
    connect(r, &QRadioButton::clicked, this, [this, index] { RadioClicked(index); });
    connect(c, &QCheckBox::clicked, this, [this, index](bool on) {
      if (!Indicator_) return;
      Indicator_->Signals.SelectSignal(index, on);
      FireChange();
    });
  }
  v->addStretch(1);
  left->setWidget(list);
  auto* splitter = new QWidget(this);
  splitter->setObjectName("pnlSplitter");
  splitter->setFixedWidth(4);
  sbIndicators = IndicatorScrollBox(this);
  layout->addWidget(left, 2);
  layout->addWidget(splitter);
  layout->addWidget(sbIndicators, 3);
  setProperty("HelpContext", 2805);
}

const TParametersFormClass* TfrmSignalParametersEmbedded::FormClass() const { return &SignalParametersFormClass; }

namespace {
// Name=Value pairs of a signal's "Parameters" text applied to the indicator
// (Store false) or refreshed from it (Store true, the new text returned).
std::string SignalParameters(TIndicator& Indicator, const std::string& Text, bool Store) {
  std::vector<std::string> pairs = SplitCommaText(Text);
  for (std::string& pair : pairs) {
    const std::size_t eq = pair.find('=');
    if (eq == std::string::npos) continue;
    TIndicatorParameter* p = Indicator.Parameters.Find(Trim(pair.substr(0, eq)));
    if (!p) continue;
    if (Store) {
      pair = pair.substr(0, eq + 1) + (p->DataType == ptFloat ? FormatFloat("0.##########", p->Value)
                                                              : std::to_string(static_cast<long long>(p->Value)));
    } else {
      const double v = StrToFloatDef(Trim(pair.substr(eq + 1)), p->Value);
      p->Value = p->DataType == ptFloat ? v : std::trunc(v);
    }
  }
  std::string joined;
  for (std::size_t i = 0; i < pairs.size(); ++i) joined += (i ? "," : "") + pairs[i];
  return joined;
}
}  // namespace

void TfrmSignalParametersEmbedded::BuildEditors() {
  Editors_ = FillEditors(sbIndicators, Indicator_, this, [this] {
    if (!Indicator_) return;
    ReadParameterEditors(Indicator_, Editors_, true);
    for (int i = 0; i < Indicator_->Signals.Signals.Count(); ++i) {
      TSignal* s = Indicator_->Signals.Signals.GetItem(i);
      if (s->Selected && !s->Parameters.empty()) s->Parameters = SignalParameters(*Indicator_, s->Parameters, true);
    }
    FireChange();
  });
}

void TfrmSignalParametersEmbedded::SetIndicator(TIndicator* Indicator) {
  Indicator_ = Indicator;
  for (QCheckBox* c : Checks_) c->hide();
  for (QRadioButton* r : Radios_) r->hide();
  bool anySelected = false;
  if (Indicator) {
    TIndicatorSignalGroup& group = Indicator->Signals;
    const bool exclusive = group.SingleSelection;
    for (int i = 0; i < std::min(10, group.Signals.Count()); ++i) {
      TSignal* s = group.Signals.GetItem(i);
      if (exclusive) {
        Radios_[i]->setText(Q(s->Name));
        Radios_[i]->setChecked(s->Selected);
        Radios_[i]->show();
        if (s->Selected) {
          anySelected = true;
          if (!s->Parameters.empty()) SignalParameters(*Indicator, s->Parameters, false);
        }
      } else {
        Checks_[i]->setText(Q(s->Name));
        Checks_[i]->setChecked(s->Selected);
        Checks_[i]->show();
      }
    }
    BuildEditors();
    if (exclusive && !anySelected && group.Signals.Count() > 0) {
      Radios_[0]->setChecked(true);
      RadioClicked(0);
    }
  } else {
    BuildEditors();
  }
}

void TfrmSignalParametersEmbedded::RadioClicked(int Index) {
  if (!Indicator_) return;
  TIndicatorSignalGroup& group = Indicator_->Signals;
  if (group.SingleSelection) group.SelectSignal(Index, true);
  else
    for (int i = 0; i < group.Signals.Count(); ++i) group.Signals.GetItem(i)->Selected = i == Index;
  TSignal* s = group.Signals.GetItem(Index);
  if (s && !s->Parameters.empty()) {
    std::vector<std::string> strings = SplitCommaText(s->Parameters);
    Indicator_->ApplyParameterStrings(strings);
  }
  BuildEditors();
  FireChange();
}

void TfrmSignalParametersEmbedded::AttachItem(TScannerCriteriaItem* Item, bool ServerScan) {
  BeginAttach(Item, ServerScan);
  auto* signal = dynamic_cast<TSignalScannerItem*>(Item);
  if (signal && signal->Indicator) signal->Indicator->SetPresetMode(true);
  SetIndicator(IndicatorOf(Item));
  HookChange();
}

void TfrmSignalParametersEmbedded::DetachItem() {
  TScannerEmbeddedForm::DetachItem();
  SetIndicator(nullptr);
}

// ---------------------------------------------------------------------------

TfrmScannerNumberOfDaysPreviousEmbedded::TfrmScannerNumberOfDaysPreviousEmbedded(QWidget* Parent)
    : TScannerEmbeddedForm(Parent, "frmScannerNumberOfDaysPreviousEmbedded", "Parameters") {
  auto* layout = new QVBoxLayout(this);
  auto* pnlBackground = Named<QWidget>("pnlBackground", this);
  auto* form = new QFormLayout(pnlBackground);
  seNumDays = Spin("seNumDays", 10000, pnlBackground);
  form->addRow("Number of &Days Previous:", seNumDays);
  layout->addWidget(pnlBackground);
  layout->addStretch(1);
  connect(seNumDays, &QSpinBox::valueChanged, this, [this](int v) {
    if (!OnChange) return;
    if (auto* gap = dynamic_cast<TChartScannerPriceGap*>(Item_)) gap->NumberOfDaysPrevious = v;
    FireChange();
  });
}

const TParametersFormClass* TfrmScannerNumberOfDaysPreviousEmbedded::FormClass() const {
  return &NumberOfDaysPreviousFormClass;
}

void TfrmScannerNumberOfDaysPreviousEmbedded::AttachItem(TScannerCriteriaItem* Item, bool ServerScan) {
  BeginAttach(Item, ServerScan);
  if (auto* gap = dynamic_cast<TChartScannerPriceGap*>(Item)) seNumDays->setValue(gap->NumberOfDaysPrevious);
  HookChange();
}

namespace {
std::vector<std::pair<std::string, TEmbeddedFormFactory>>& EmbeddedFormFactories() {
  static std::vector<std::pair<std::string, TEmbeddedFormFactory>> factories;
  return factories;
}
}  // namespace

TScannerEmbeddedForm* CreateEmbeddedParametersForm(const std::string& ClassName, QWidget* Parent) {
  if (ClassName == SearchCriteriaParametersFormClass.Name) return new TfrmSearchCriteriaParametersEmbedded(Parent);
  if (ClassName == SignalParametersFormClass.Name) return new TfrmSignalParametersEmbedded(Parent);
  if (ClassName == NumberOfDaysPreviousFormClass.Name) return new TfrmScannerNumberOfDaysPreviousEmbedded(Parent);
  for (const auto& [name, factory] : EmbeddedFormFactories())
    if (name == ClassName) return factory(Parent);
  return CreatePatternParametersForm(ClassName, Parent);
}

void RegisterEmbeddedParametersForm(const std::string& ClassName, TEmbeddedFormFactory Factory) {
  for (auto& entry : EmbeddedFormFactories())
    if (entry.first == ClassName) {
      entry.second = std::move(Factory);
      return;
    }
  EmbeddedFormFactories().emplace_back(ClassName, std::move(Factory));
}

// ---------------------------------------------------------------------------

namespace {
QDialogButtonBox* OkCancelHelp(QDialog* Dialog) {
  auto* buttons = new QDialogButtonBox(Dialog);
  auto* ok = buttons->addButton(QDialogButtonBox::Ok);
  ok->setObjectName("btnOK");
  auto* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setObjectName("btnCancel");
  auto* help = buttons->addButton(QDialogButtonBox::Help);
  help->setObjectName("btnHelp");
  QObject::connect(ok, &QPushButton::clicked, Dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, Dialog, &QDialog::reject);
  return buttons;
}
}  // namespace

TfrmSearchCriteriaParameters::TfrmSearchCriteriaParameters(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmSearchCriteriaParameters");
  setWindowTitle("Search Criteria Parameters");
  auto* layout = new QVBoxLayout(this);
  grpParameters = Named<QGroupBox>("grpParameters", this);
  auto* inner = new QVBoxLayout(grpParameters);
  Controls_ = new TComparisonControls(grpParameters, false);
  inner->addWidget(Controls_->Panel);
  memExpression = Named<QPlainTextEdit>("memExpression", this);
  memExpression->setReadOnly(true);
  memExpression->setMaximumHeight(90);
  auto* bottom = new QHBoxLayout;
  lblRanking = NamedLabel("lblRanking", "&Ranking:", this);
  cboRanking = RankingCombo(this);
  lblRanking->setBuddy(cboRanking);
  btnSettings = Named<QPushButton>("btnSettings", this);
  btnSettings->setText("&Settings");
  bottom->addWidget(lblRanking);
  bottom->addWidget(cboRanking);
  bottom->addStretch(1);
  bottom->addWidget(btnSettings);
  bottom->addWidget(OkCancelHelp(this));
  layout->addWidget(grpParameters);
  layout->addWidget(memExpression);
  layout->addLayout(bottom);
  connect(Controls_, &TComparisonControls::Changed, this, [this] { UpdateExpression(); });
  connect(btnSettings, &QPushButton::clicked, this, [this] {
    if (Indicator_ && Indicator_->ExecuteIndicatorDialog()) {
      Controls_->SetSeriesLists(PlotNamesOf(Indicator_), false);
      Controls_->Load(Values);
      UpdateExpression();
    }
  });
  SetIndicator(nullptr);
}

void TfrmSearchCriteriaParameters::SetIndicator(TIndicator* Indicator) {
  Indicator_ = Indicator;
  grpParameters->setTitle(Q("Enter Parameters For " + (Indicator ? Indicator->GetTitle() : std::string(" Price Field"))));
  btnSettings->setEnabled(Indicator && Indicator->Parameters.Count() > 0);
  Controls_->SetSeriesLists(PlotNamesOf(Indicator), false);
}

void TfrmSearchCriteriaParameters::SetValues(const TSeriesComparison& V, int R) {
  Values = V;
  Ranking = R;
  Controls_->Load(V);
  cboRanking->setCurrentIndex(R >= 0 && R <= 2 ? R : 0);
  UpdateExpression();
}

void TfrmSearchCriteriaParameters::SetRankingVisible(bool Visible) {
  lblRanking->setVisible(Visible);
  cboRanking->setVisible(Visible);
}

void TfrmSearchCriteriaParameters::UpdateExpression() {
  memExpression->clear();
  for (const std::string& line : Controls_->ExpressionLines()) memExpression->appendPlainText(Q(line));
}

void TfrmSearchCriteriaParameters::done(int Result) {
  if (Result == QDialog::Accepted) {
    if (!Controls_->Read(Values)) return;  // the message was shown; the dialog stays open
    Ranking = std::max(0, cboRanking->currentIndex());
  }
  QDialog::done(Result);
}

TfrmScannerNumberOfDaysPrevious::TfrmScannerNumberOfDaysPrevious(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmScannerNumberOfDaysPrevious");
  setWindowTitle("Parameters");
  auto* layout = new QFormLayout(this);
  seNumDays = Spin("seNumDays", 999, this);
  memNote = Named<QPlainTextEdit>("memNote", this);
  lblRanking = NamedLabel("lblRanking", "&Ranking:", this);
  cboRanking = RankingCombo(this);
  lblRanking->setBuddy(cboRanking);
  layout->addRow("Number of &Days Previous:", seNumDays);
  layout->addRow("&Note:", memNote);
  layout->addRow(lblRanking, cboRanking);
  layout->addRow(OkCancelHelp(this));
}

void InstallScannerParameterDialogs() {
  InstallPatternScanDialogs();
  SetCriteriaParametersDialog(&SearchCriteriaParametersFormClass, [](TScannerCriteriaItem& Item, int HelpContext) {
    auto* comparison = dynamic_cast<TSeriesComparison*>(&Item);
    if (!comparison) return false;
    TfrmSearchCriteriaParameters dialog;
    dialog.setProperty("HelpContext", HelpContext);
    dialog.SetIndicator(IndicatorOf(&Item));
    dialog.SetValues(*comparison, Item.Ranking);
    dialog.SetRankingVisible(true);
    if (dialog.exec() != QDialog::Accepted) return false;
    *comparison = dialog.Values;
    Item.Ranking = static_cast<std::uint8_t>(dialog.Ranking);
    // The dialog shows no note, so the criterion keeps the one it has.
    return true;
  });
  SetCriteriaParametersDialog(&NumberOfDaysPreviousFormClass, [](TScannerCriteriaItem& Item, int HelpContext) {
    auto* gap = dynamic_cast<TChartScannerPriceGap*>(&Item);
    if (!gap) return false;
    TfrmScannerNumberOfDaysPrevious dialog;
    dialog.setProperty("HelpContext", HelpContext);
    dialog.setWindowTitle(Q(Item.ItemName));
    dialog.seNumDays->setValue(gap->NumberOfDaysPrevious);
    dialog.memNote->setPlainText(Q(Item.Note));
    dialog.cboRanking->setCurrentIndex(Item.Ranking <= 2 ? Item.Ranking : 0);
    if (dialog.exec() != QDialog::Accepted) return false;
    gap->NumberOfDaysPrevious = dialog.seNumDays->value();
    Item.Ranking = static_cast<std::uint8_t>(std::max(0, dialog.cboRanking->currentIndex()));
    Item.Note = S(dialog.memNote->toPlainText());
    return true;
  });
}

}  // namespace mivo
