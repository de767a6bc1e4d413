#include "scanner/forms/FundamentalScannerForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "core/GeneralUtils.h"
#include "scanner/forms/ScannerFormControls.h"

namespace mivo {

namespace {

const char* const kRankings[] = {"High", "Medium", "Low"};
const char* const kExpertEntries[] = {"Is Equal To", "Is Greater Than", "Is Greater Than or Equal To"};

QLineEdit* NumberEdit(const char* Name, QWidget* Parent) {
  auto* e = Named<QLineEdit>(Name, Parent);
  e->setText("0");
  return e;
}
QComboBox* RankingCombo(QWidget* Parent) { return Combo("cboRanking", {kRankings[0], kRankings[1], kRankings[2]}, Parent); }
QLineEdit* ItemNameEdit(QWidget* Parent) {
  auto* e = Named<QLineEdit>("edtFundamentalValue", Parent);
  e->setReadOnly(true);
  e->setText("N/A");
  return e;
}

bool IsComparison(int Op) { return Op >= foGreaterThan && Op <= foEqualTo; }
bool IsChange(int Op) { return Op == foIncreased || Op == foDecreased; }

// A typed number; false (nothing shown) while it does not convert.
bool ReadNumber(const QLineEdit* Edit, double& Value) { return TryStrToFloat(Trim(S(Edit->text())), Value); }

// The ranking row and the OK, Cancel and Help buttons of a modal dialog.
QHBoxLayout* BottomRow(QDialog* Dialog, QLabel*& Label, QComboBox*& Ranking) {
  auto* row = new QHBoxLayout;
  Label = MakeLabel(Dialog, "lblRanking", "&Ranking:");
  Ranking = RankingCombo(Dialog);
  Label->setBuddy(Ranking);
  row->addWidget(Label);
  row->addWidget(Ranking);
  TOkCancelHelp buttons = OkCancelHelpRow(Dialog, true);
  row->addLayout(buttons.Row, 1);
  buttons.Ok->setDefault(true);
  QObject::connect(buttons.Ok, &QPushButton::clicked, Dialog, &QDialog::accept);
  QObject::connect(buttons.Cancel, &QPushButton::clicked, Dialog, &QDialog::reject);
  return row;
}

// The window attaches the criterion to the form first; a form handed the
// criterion directly attaches it itself.
template <typename TKind>
void AttachOnce(TScannerParametersForm* Form, TScannerCriteriaItem* Item, bool ServerScan) {
  auto* kind = dynamic_cast<TKind*>(Item);
  if (kind && kind->ParametersForm != Form) kind->AttachParametersForm(Form, ServerScan);
}

void ShowRanking(QLabel* Label, QComboBox* Ranking, bool Visible) {
  Label->setVisible(Visible);
  Ranking->setVisible(Visible);
}

}  // namespace

// ---------------------------------------------------------------------------
// TFundamentalValueControls

TFundamentalValueControls::TFundamentalValueControls(QWidget* Parent, bool Embedded)
    : QObject(Parent) {
  Panel = Named<QWidget>("pnlFundamental", Parent);
  auto* layout = new QVBoxLayout(Panel);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* top = new QGridLayout;
  edtFundamentalValue = ItemNameEdit(Panel);
  auto* lblItem = MakeLabel(Panel, "lblFundamentalValue", "&Fundamental Value:");
  lblItem->setBuddy(edtFundamentalValue);
  cboOperator = Named<QComboBox>("cboOperator", Panel);
  for (const char* e : FundamentalOperatorEntries) cboOperator->addItem(e);
  cboOperator->setCurrentIndex(0);
  top->addWidget(lblItem, 0, 0);
  top->addWidget(edtFundamentalValue, 1, 0);
  top->addWidget(cboOperator, 1, 1);
  layout->addLayout(top);

  pnlValue = Named<QWidget>("pnlValue", Panel);
  lblValue = MakeLabel(pnlValue, "lblValue", Embedded ? "of" : "Value:");
  edtValue = NumberEdit("edtValue", pnlValue);
  lblValue->setBuddy(edtValue);
  lblStoredIn = MakeLabel(pnlValue, "lblStoredIn", "");
  if (!Embedded) {
    auto* value = new QGridLayout(pnlValue);
    value->setContentsMargins(0, 0, 0, 0);
    lblStoredAs = MakeLabel(pnlValue, "lblStoredAs", "Stored As");
    value->addWidget(lblValue, 0, 0);
    value->addWidget(edtValue, 0, 1);
    value->addWidget(lblStoredAs, 0, 2);
    value->addWidget(lblStoredIn, 0, 3);
  }
  layout->addWidget(pnlValue);

  pnlIncrease = Named<QWidget>("pnlIncrease", Panel);
  auto* increase = new QHBoxLayout(pnlIncrease);
  increase->setContentsMargins(0, 0, 0, 0);
  chkIncreaseBy = Check("chkIncreaseBy", "By", pnlIncrease);
  edtIncreaseValue = NumberEdit("edtIncreaseValue", pnlIncrease);
  cboIncreaseValueType = Combo("cboIncreaseValueType", {"Percent", "Value"}, pnlIncrease);
  increase->addWidget(chkIncreaseBy);
  increase->addWidget(edtIncreaseValue);
  increase->addWidget(cboIncreaseValueType);
  increase->addStretch(1);
  layout->addWidget(pnlIncrease);
  pnlIncrease->hide();

  pnlChecks = Named<QWidget>("pnlChecks", Panel);
  auto* checks = new QGridLayout(pnlChecks);
  checks->setContentsMargins(0, 0, 0, 0);
  chkOnAverage = Check("chkOnAverage", "On Average", pnlChecks);
  chkEveryYear = Check("chkEveryYear", "Every Year", pnlChecks);
  chkOverThePast = Check("chkOverThePast", "Over the past", pnlChecks);
  sePastPeriods = Named<QSpinBox>("sePastPeriods", pnlChecks);
  if (Embedded) sePastPeriods->setRange(1, 999);
  else sePastPeriods->setRange(0, 200);
  sePastPeriods->setValue(3);
  lblYears = MakeLabel(pnlChecks, "lblYears", "Years");
  chkIncludeNegative = Check("chkIncludeNegative", "Include Negative Values", pnlChecks);
  checks->addWidget(chkOnAverage, 0, 0);
  checks->addWidget(chkEveryYear, 0, 1);
  checks->addWidget(chkOverThePast, 1, 0);
  auto* years = new QHBoxLayout;
  years->addWidget(sePastPeriods);
  years->addWidget(lblYears);
  years->addStretch(1);
  checks->addLayout(years, 1, 1);
  checks->addWidget(chkIncludeNegative, 2, 0, 1, 2);
  layout->addWidget(pnlChecks);
  sePastPeriods->setEnabled(false);
  lblYears->setEnabled(false);
  edtIncreaseValue->setEnabled(false);
  cboIncreaseValueType->setEnabled(false);
  if (Embedded) lblStoredIn->hide();

  const auto changed = [this] {
    if (!Loading) emit Changed();
  };
  connect(cboOperator, &QComboBox::currentIndexChanged, this, [this] { OperatorChange(); });
  connect(chkOverThePast, &QCheckBox::toggled, this, [this, changed](bool on) {
    if (IsComparison(OperatorCode())) chkEveryYear->setChecked(on);
    OverThePastChange();
    changed();
  });
  connect(chkEveryYear, &QCheckBox::toggled, this, [this, changed](bool on) {
    if (IsComparison(OperatorCode())) chkOverThePast->setChecked(on);
    changed();
  });
  connect(chkIncreaseBy, &QCheckBox::toggled, this, [this, changed](bool on) {
    edtIncreaseValue->setEnabled(on);
    cboIncreaseValueType->setEnabled(on);
    changed();
  });
  for (QCheckBox* c : {chkOnAverage, chkIncludeNegative}) connect(c, &QCheckBox::toggled, this, changed);
  for (QLineEdit* e : {edtValue, edtIncreaseValue}) connect(e, &QLineEdit::textChanged, this, changed);
  connect(cboIncreaseValueType, &QComboBox::currentIndexChanged, this, changed);
  connect(sePastPeriods, &QSpinBox::valueChanged, this, changed);
}

int TFundamentalValueControls::OperatorCode() const { return std::max(0, cboOperator->currentIndex()); }

void TFundamentalValueControls::OperatorChange() {
  const int op = OperatorCode();
  const bool change = IsChange(op);
  pnlValue->setVisible(!change);
  pnlIncrease->setVisible(change);
  lblStoredIn->setVisible(!change);
  if (lblStoredAs) lblStoredAs->setVisible(!change);
  const bool any = op == foAnyValue;
  if (!change) {
    lblValue->setEnabled(!any);
    edtValue->setEnabled(!any);
  }
  for (QCheckBox* c : {chkOnAverage, chkEveryYear, chkOverThePast}) c->setEnabled(!any);
  if (any) {
    sePastPeriods->setEnabled(false);
    lblYears->setEnabled(false);
  } else {
    OverThePastChange();
  }
  if (!Loading) emit Changed();
}

void TFundamentalValueControls::OverThePastChange() {
  const bool on = chkOverThePast->isChecked() && OperatorCode() != foAnyValue;
  sePastPeriods->setEnabled(on);
  lblYears->setEnabled(on);
}

void TFundamentalValueControls::Fill(const TFundamentalScannerItem& Item) {
  const bool was = Loading;
  Loading = true;
  edtFundamentalValue->setText(Q(Item.ItemName));
  cboOperator->setCurrentIndex(Item.Operator < kFundamentalOperatorCount ? Item.Operator : 0);
  // Both panels show this criterion's own values, so that a form bound to
  // one criterion after another never offers the last one's numbers.
  edtValue->setText(Q(FormatFloat("0.###", Item.Value)));
  chkIncreaseBy->setChecked(Item.IncreaseDecreaseBy);
  edtIncreaseValue->setEnabled(Item.IncreaseDecreaseBy);
  cboIncreaseValueType->setEnabled(Item.IncreaseDecreaseBy);
  edtIncreaseValue->setText(Q(FormatFloat("0.###", Item.IncreaseDecreaseValue)));
  cboIncreaseValueType->setCurrentIndex(Item.IncreaseDecreaseType == 0 ? 0 : 1);
  // The couplings of the two boxes are for the user's clicks, not for filling.
  chkOnAverage->setChecked(Item.OnAverage);
  {
    const QSignalBlocker a(chkEveryYear), b(chkOverThePast);
    chkEveryYear->setChecked(Item.EveryYear);
    chkOverThePast->setChecked(Item.AllowForPastPeriods);
  }
  sePastPeriods->setValue(Item.PastPeriods);
  chkIncludeNegative->setChecked(Item.IncludeNegativeValues);
  lblStoredIn->setText(Q(Item.DataFormat));
  OperatorChange();
  Loading = was;
}

// ---------------------------------------------------------------------------
// TfrmFundamentalScannerCriteriaEmbedded

TfrmFundamentalScannerCriteriaEmbedded::TfrmFundamentalScannerCriteriaEmbedded(QWidget* Parent)
    : TScannerEmbeddedForm(Parent, "frmFundamentalScannerCriteriaEmbedded", "Fundamental Search Criteria Parameters") {
  auto* layout = new QVBoxLayout(this);
  Controls_ = new TFundamentalValueControls(this, true);
  TFundamentalValueControls& c = *Controls_;
  // The second value sits in the value panel: a number or the sector average, which may be modified.
  auto* grid = new QGridLayout(c.pnlValue);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* lblSeries2 = MakeLabel(c.pnlValue, "lblSeries2", "&Second Value");
  cboSeries2 = Combo("cboSeries2", {"Numeric Value...", "Sector Average"}, c.pnlValue);
  lblSeries2->setBuddy(cboSeries2);
  lblSecondValueOf = c.lblValue;
  chkModifySecondValueResult = Check("chkModifySecondValueResult", "Modify Result", c.pnlValue);
  cboSecondValueModifier = Combo("cboSecondValueModifier", {"Increase", "Decrease", "Multiply", "Divide"}, c.pnlValue);
  lblSecondValueBy = MakeLabel(c.pnlValue, "lblSecondValueBy", "by");
  edtSecondValueModifyValue = NumberEdit("edtSecondValueModifyValue", c.pnlValue);
  grid->addWidget(lblSeries2, 0, 0);
  grid->addWidget(cboSeries2, 0, 1);
  grid->addWidget(c.lblValue, 0, 2);
  grid->addWidget(c.edtValue, 0, 3);
  grid->addWidget(c.lblStoredIn, 0, 4);
  grid->addWidget(chkModifySecondValueResult, 1, 0);
  grid->addWidget(cboSecondValueModifier, 1, 1);
  grid->addWidget(lblSecondValueBy, 1, 2);
  grid->addWidget(edtSecondValueModifyValue, 1, 3);
  chkUseCurrent = Check("chkUseCurrent", "Use current value", this);
  layout->addWidget(c.Panel);
  layout->addWidget(chkUseCurrent);
  layout->addStretch(1);
  SecondValueChange();

  connect(Controls_, &TFundamentalValueControls::Changed, this, [this] { ReadAndNotify(); });
  connect(cboSeries2, &QComboBox::currentIndexChanged, this, [this] {
    SecondValueChange();
    ReadAndNotify();
  });
  connect(chkModifySecondValueResult, &QCheckBox::toggled, this, [this] {
    SecondValueChange();
    ReadAndNotify();
  });
  connect(cboSecondValueModifier, &QComboBox::currentIndexChanged, this, [this] { ReadAndNotify(); });
  connect(edtSecondValueModifyValue, &QLineEdit::textChanged, this, [this] { ReadAndNotify(); });
  connect(chkUseCurrent, &QCheckBox::toggled, this, [this] { ReadAndNotify(); });
  // After the operator change enabled the value edit, the second value has its say.
  connect(Controls_->cboOperator, &QComboBox::currentIndexChanged, this, [this] { SecondValueChange(); });
}

void TfrmFundamentalScannerCriteriaEmbedded::SecondValueChange() {
  TFundamentalValueControls& c = *Controls_;
  const bool number = cboSeries2->currentIndex() <= 0;
  const bool any = c.OperatorCode() == foAnyValue;
  c.edtValue->setEnabled(number && !any);
  lblSecondValueOf->setEnabled(number && !any);
  chkModifySecondValueResult->setEnabled(!number);
  const bool modify = !number && chkModifySecondValueResult->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{cboSecondValueModifier, lblSecondValueBy, edtSecondValueModifyValue})
    w->setEnabled(modify);
}

void TfrmFundamentalScannerCriteriaEmbedded::SetParametersHandler(
    std::function<void(const TFundamentalParameters&)> Handler) {
  Handler_ = std::move(Handler);
}

void TfrmFundamentalScannerCriteriaEmbedded::AttachItem(TScannerCriteriaItem* Item, bool ServerScan) {
  BeginAttach(Item, ServerScan);
  AttachOnce<TFundamentalScannerItem>(this, Item, ServerScan);
}

void TfrmFundamentalScannerCriteriaEmbedded::DetachItem() {
  TScannerEmbeddedForm::DetachItem();
  Handler_ = nullptr;
}

void TfrmFundamentalScannerCriteriaEmbedded::FillFrom(const TFundamentalScannerItem& Item) {
  TFundamentalValueControls& c = *Controls_;
  const bool was = c.Loading;
  c.Loading = true;
  c.Fill(Item);
  cboSeries2->setCurrentIndex(Item.Series2Type == 2 ? 0 : 1);
  chkModifySecondValueResult->setChecked(Item.Series2Modify);
  edtSecondValueModifyValue->setText(Q(FormatFloat("0.###", Item.Series2ModifyValue)));
  cboSecondValueModifier->setCurrentIndex(Item.Series2ModifyOperator <= 3 ? Item.Series2ModifyOperator : 0);
  chkUseCurrent->setEnabled(Item.HasCurrentValue);
  chkUseCurrent->setChecked(Item.HasCurrentValue && Item.UseCurrentValue);
  SecondValueChange();
  c.Loading = was;
}

bool TfrmFundamentalScannerCriteriaEmbedded::ReadParameters(TFundamentalParameters& P) const {
  const TFundamentalValueControls& c = *Controls_;
  P.Operator = static_cast<std::uint8_t>(c.OperatorCode());
  P.EveryYear = c.chkEveryYear->isChecked();
  P.IncreaseDecreaseBy = c.chkIncreaseBy->isChecked();
  P.IncreaseDecreaseType = static_cast<std::uint8_t>(std::max(0, c.cboIncreaseValueType->currentIndex()));
  P.IncreaseDecreaseValue = 0;
  if (IsChange(P.Operator) && P.IncreaseDecreaseBy && !ReadNumber(c.edtIncreaseValue, P.IncreaseDecreaseValue))
    return false;
  P.OnAverage = c.chkOnAverage->isChecked();
  P.PastPeriods = c.sePastPeriods->value();
  P.AllowForPastPeriods = c.chkOverThePast->isChecked();
  P.IncludeNegativeValues = c.chkIncludeNegative->isChecked();
  P.UseCurrentValue = chkUseCurrent->isChecked();
  P.Series2ModifyOperator = 2;
  P.Series2ModifyValue = 1;
  if (cboSeries2->currentIndex() == 1) {
    P.Series2Type = 6;
    P.Value = 0;
    P.Series2Modify = chkModifySecondValueResult->isChecked();
    if (P.Series2Modify) {
      P.Series2ModifyOperator = static_cast<std::uint8_t>(std::max(0, cboSecondValueModifier->currentIndex()));
      if (!ReadNumber(edtSecondValueModifyValue, P.Series2ModifyValue)) return false;
    }
  } else {
    P.Series2Type = 2;
    P.Value = 0;
    if (!IsChange(P.Operator) && !ReadNumber(c.edtValue, P.Value)) return false;
    P.Series2Modify = false;
  }
  return true;
}

void TfrmFundamentalScannerCriteriaEmbedded::ReadAndNotify() {
  if (Controls_->Loading || !Handler_) return;
  TFundamentalParameters p;
  // A number being typed that does not convert yet is not passed on.
  if (ReadParameters(p)) Handler_(p);
}

// ---------------------------------------------------------------------------
// TfrmFundamentalScannerCriteriaValue

TfrmFundamentalScannerCriteriaValue::TfrmFundamentalScannerCriteriaValue(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmFundamentalScannerCriteriaValue");
  setWindowTitle("Fundamental Search Criteria Parameters");
  setProperty("HelpContext", 2980);
  auto* layout = new QVBoxLayout(this);
  Controls_ = new TFundamentalValueControls(this, false);
  layout->addWidget(Controls_->Panel);
  layout->addWidget(MakeLabel(this, "lblExpression", "Expression:"));
  memExpression = Named<QPlainTextEdit>("memExpression", this);
  memExpression->setReadOnly(true);
  memExpression->setMaximumHeight(60);
  layout->addWidget(memExpression);
  layout->addLayout(BottomRow(this, lblRanking, cboRanking));
  // Only digits and backspace go into the two numbers.
  for (QLineEdit* e : {Controls_->edtValue, Controls_->edtIncreaseValue}) {
    auto* filter = new TDecimalKeyFilter(e);
    filter->AllowPoint = false;
    e->installEventFilter(filter);
  }
  connect(Controls_, &TFundamentalValueControls::Changed, this, [this] { UpdateExpression(); });
  UpdateExpression();
}

void TfrmFundamentalScannerCriteriaValue::Fill(const TFundamentalScannerItem& Item, bool RankingVisible) {
  Values = Item;
  Ranking = Item.Ranking;
  Controls_->Fill(Item);
  cboRanking->setCurrentIndex(Item.Ranking <= 2 ? Item.Ranking : 0);
  ShowRanking(lblRanking, cboRanking, RankingVisible);
  UpdateExpression();
}

void TfrmFundamentalScannerCriteriaValue::UpdateExpression() {
  const TFundamentalValueControls& c = *Controls_;
  const int op = c.OperatorCode();
  std::string text = S(c.edtFundamentalValue->text()) + " " + S(c.cboOperator->currentText());
  if (IsComparison(op)) {
    text += " " + S(c.edtValue->text());
  } else if (IsChange(op) && c.chkIncreaseBy->isChecked()) {
    text += " By At Least " + S(c.edtIncreaseValue->text());
    if (c.cboIncreaseValueType->currentIndex() == 0) text += "%";
  }
  if (op != foAnyValue) {
    if (c.chkOnAverage->isChecked()) text += " On Average";
    if (c.chkEveryYear->isChecked()) text += " Every Year";
    if (c.chkOverThePast->isChecked())
      text += " Over the Past " + FormatFloat("0", c.sePastPeriods->value()) + " " + S(c.lblYears->text());
  }
  memExpression->clear();
  memExpression->setPlainText(Q(text));
}

void TfrmFundamentalScannerCriteriaValue::done(int Result) {
  if (Result != QDialog::Accepted) {
    QDialog::done(Result);
    return;
  }
  const TFundamentalValueControls& c = *Controls_;
  TFundamentalParameters v = Values;
  const int op = c.OperatorCode();
  v.Operator = static_cast<std::uint8_t>(op);
  if (IsComparison(op) && !IsNumericText(S(c.edtValue->text()))) {
    MessageDlg("Please enter a Valid Number for Value.", mtInformation, {mbOK});
    return;
  }
  if (op == foAnyValue) {
    v.IncreaseDecreaseBy = false;
    v.Value = 0;
    v.OnAverage = v.EveryYear = v.AllowForPastPeriods = false;
  }
  if (IsComparison(op)) v.Value = StrToFloat(S(c.edtValue->text()));
  if (IsChange(op)) {
    v.IncreaseDecreaseBy = c.chkIncreaseBy->isChecked();
    if (v.IncreaseDecreaseBy) {
      if (!IsNumericText(S(c.edtIncreaseValue->text()))) {
        MessageDlg("Please enter a Valid Number for Increase/Decrease Value.", mtInformation, {mbOK});
        return;
      }
      v.IncreaseDecreaseValue = StrToFloat(S(c.edtIncreaseValue->text()));
      v.IncreaseDecreaseType = c.cboIncreaseValueType->currentIndex() == 0 ? 0 : 1;
    }
  }
  if (op != foAnyValue) {
    v.OnAverage = c.chkOnAverage->isChecked();
    v.EveryYear = c.chkEveryYear->isChecked();
    v.AllowForPastPeriods = c.chkOverThePast->isChecked();
    if (v.AllowForPastPeriods) v.PastPeriods = c.sePastPeriods->value();
  }
  v.IncludeNegativeValues = c.chkIncludeNegative->isChecked();
  Values = v;
  Ranking = static_cast<std::uint8_t>(std::max(0, cboRanking->currentIndex()));
  QDialog::done(Result);
}

// ---------------------------------------------------------------------------
// The expert forms

TfrmFundamentalExpertScannerCriteriaEmbedded::TfrmFundamentalExpertScannerCriteriaEmbedded(QWidget* Parent)
    : TScannerEmbeddedForm(Parent, "frmFundamentalExpertScannerCriteriaEmbedded",
                           "Fundamental Search Criteria Parameters") {
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  edtFundamentalValue = ItemNameEdit(this);
  auto* lblExpert = MakeLabel(this, "lblFundamentalExpert", "&Fundamental Expert:");
  lblExpert->setBuddy(edtFundamentalValue);
  cboOperator = Combo("cboOperator", {kExpertEntries[0], kExpertEntries[1], kExpertEntries[2]}, this);
  auto* lblScore = MakeLabel(this, "lblExpertScore", "Expert &Score:");
  lblScore->setBuddy(cboOperator);
  edtValue = NumberEdit("edtValue", this);
  grid->addWidget(lblExpert, 0, 0);
  grid->addWidget(edtFundamentalValue, 0, 1, 1, 3);
  grid->addWidget(lblScore, 1, 0);
  grid->addWidget(cboOperator, 1, 1);
  grid->addWidget(edtValue, 1, 2);
  grid->addWidget(MakeLabel(this, "lblPercent", "%"), 1, 3);
  layout->addLayout(grid);
  layout->addStretch(1);
  connect(cboOperator, &QComboBox::currentIndexChanged, this, [this] { ReadAndNotify(); });
  connect(edtValue, &QLineEdit::textChanged, this, [this] { ReadAndNotify(); });
}

void TfrmFundamentalExpertScannerCriteriaEmbedded::AttachItem(TScannerCriteriaItem* Item, bool ServerScan) {
  BeginAttach(Item, ServerScan);
  AttachOnce<TFundamentalExpertScannerItem>(this, Item, ServerScan);
}

void TfrmFundamentalExpertScannerCriteriaEmbedded::DetachItem() {
  TScannerEmbeddedForm::DetachItem();
  Handler_ = nullptr;
}

void TfrmFundamentalExpertScannerCriteriaEmbedded::SetParametersHandler(std::function<void(std::uint8_t, double)> H) {
  Handler_ = std::move(H);
}

namespace {
void FillExpert(const TFundamentalExpertScannerItem& Item, QLineEdit* Name, QComboBox* Operator, QLineEdit* Value) {
  Name->setText(Q(Item.ItemName));
  // A code the list does not offer leaves the entry as it is.
  if (const int entry = ExpertEntryOfOperator(Item.Operator); entry >= 0) Operator->setCurrentIndex(entry);
  if (!IsChange(Item.Operator)) Value->setText(Q(FormatFloat("0.###", Item.Value)));
}
}  // namespace

void TfrmFundamentalExpertScannerCriteriaEmbedded::FillFrom(const TFundamentalExpertScannerItem& Item) {
  Loading_ = true;
  FillExpert(Item, edtFundamentalValue, cboOperator, edtValue);
  Loading_ = false;
}

void TfrmFundamentalExpertScannerCriteriaEmbedded::ReadAndNotify() {
  if (Loading_ || !Handler_) return;
  double value = 0;
  if (!ReadNumber(edtValue, value)) return;
  Handler_(static_cast<std::uint8_t>(ExpertOperatorOfEntry(cboOperator->currentIndex())), value);
}

TfrmFundamentalExpertScannerCriteriaValue::TfrmFundamentalExpertScannerCriteriaValue(QWidget* Parent)
    : QDialog(Parent) {
  setObjectName("frmFundamentalExpertScannerCriteriaValue");
  setWindowTitle("Fundamental Expert Search Criteria Parameters");
  setProperty("HelpContext", 2980);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  edtFundamentalValue = ItemNameEdit(this);
  auto* lblExpert = MakeLabel(this, "lblFundamentalExpert", "&Fundamental Expert:");
  lblExpert->setBuddy(edtFundamentalValue);
  cboOperator = Combo("cboOperator", {kExpertEntries[0], kExpertEntries[1], kExpertEntries[2]}, this);
  auto* lblScore = MakeLabel(this, "lblExpertScore", "Expert Score:");
  edtValue = NumberEdit("edtValue", this);
  grid->addWidget(lblExpert, 0, 0);
  grid->addWidget(edtFundamentalValue, 0, 1, 1, 3);
  grid->addWidget(lblScore, 1, 0);
  grid->addWidget(cboOperator, 1, 1, 1, 3);
  grid->addWidget(MakeLabel(this, "lblValue", "Value:"), 2, 0);
  grid->addWidget(edtValue, 2, 1);
  grid->addWidget(MakeLabel(this, "lblPercent", "%"), 2, 2);
  layout->addLayout(grid);
  layout->addLayout(BottomRow(this, lblRanking, cboRanking));
}

void TfrmFundamentalExpertScannerCriteriaValue::Fill(const TFundamentalExpertScannerItem& Item, bool RankingVisible) {
  FillExpert(Item, edtFundamentalValue, cboOperator, edtValue);
  Operator = Item.Operator;
  Value = Item.Value;
  Ranking = Item.Ranking;
  cboRanking->setCurrentIndex(Item.Ranking <= 2 ? Item.Ranking : 0);
  ShowRanking(lblRanking, cboRanking, RankingVisible);
}

void TfrmFundamentalExpertScannerCriteriaValue::done(int Result) {
  if (Result == QDialog::Accepted) {
    if (!IsNumericText(S(edtValue->text()))) {
      MessageDlg("Please enter a Number for Value %.", mtInformation, {mbOK});
      return;
    }
    Operator = static_cast<std::uint8_t>(ExpertOperatorOfEntry(cboOperator->currentIndex()));
    Value = StrToFloat(S(edtValue->text()));
    Ranking = static_cast<std::uint8_t>(std::max(0, cboRanking->currentIndex()));
  }
  QDialog::done(Result);
}

// ---------------------------------------------------------------------------

void InstallFundamentalScannerForms() {
  RegisterEmbeddedParametersForm(FundamentalEmbeddedFormClass.Name, [](QWidget* Parent) -> TScannerEmbeddedForm* {
    return new TfrmFundamentalScannerCriteriaEmbedded(Parent);
  });
  RegisterEmbeddedParametersForm(FundamentalExpertEmbeddedFormClass.Name, [](QWidget* Parent) -> TScannerEmbeddedForm* {
    return new TfrmFundamentalExpertScannerCriteriaEmbedded(Parent);
  });
  // The dialogs show no note, so OK keeps the criterion's own.
  SetFundamentalDialogs(
      [](TFundamentalScannerItem& Item, bool ServerScan) {
        TfrmFundamentalScannerCriteriaValue dialog;
        dialog.Fill(Item, ServerScan);
        dialog.setProperty("HelpContext", ServerScan ? 3179 : 3178);
        if (dialog.exec() != QDialog::Accepted) return false;
        Item.ApplyDialogParameters(dialog.Values, dialog.Ranking);
        return true;
      },
      [](TFundamentalExpertScannerItem& Item, bool ServerScan) {
        TfrmFundamentalExpertScannerCriteriaValue dialog;
        dialog.Fill(Item, ServerScan);
        dialog.setProperty("HelpContext", 3179);
        if (dialog.exec() != QDialog::Accepted) return false;
        Item.ApplyDialogParameters(dialog.Operator, dialog.Value, dialog.Ranking);
        return true;
      });
}

}  // namespace mivo
