#include "research/forms/FXCustomCalculator.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "base/Formatting.h"
#include "research/FXCalculator.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

TMIVOKelvarnSettings& Settings() { return *KelvarnSettings(); }
int ReadInt(const char* Key, int Default) { return Settings().ReadInteger(kFXCalculatorSection, Key, Default); }
std::string ReadText(const char* Key, const char* Default) {
  return Settings().ReadString(kFXCalculatorSection, Key, Default);
}
void WriteInt(const char* Key, int Value) { Settings().WriteInteger(kFXCalculatorSection, Key, Value); }
void WriteText(const char* Key, const std::string& Value) {
  Settings().WriteString(kFXCalculatorSection, Key, Value);
}
// A number of units kept as a whole number: the box's value, truncated.
int Truncated(const TFXEdit* Box) {
  if (!Box->IsValid() || !std::isfinite(Box->Value()) || std::fabs(Box->Value()) > 2e9) return 0;
  return static_cast<int>(std::trunc(Box->Value()));
}
// A stored list index, taken only when it names an entry.
void SelectStored(QComboBox* Box, int Index) {
  if (Index >= 0 && Index < Box->count()) Box->setCurrentIndex(Index);
}
}  // namespace

// ---- TFXEdit

TFXEdit::TFXEdit(const char* Name, const char* Text, QWidget* Parent) : QLineEdit(Parent) {
  setObjectName(Name);
  connect(this, &QLineEdit::textChanged, this, [this] { Validate(); });
  setText(Text);
  Validate();
  Restyle();
}

void TFXEdit::Validate() {
  const std::string text = this->text().toStdString();
  double v = 0;
  Valid_ = !text.empty() && TryStrToFloat(text, v, TFormatSettings::Default()) && std::isfinite(v);
  Value_ = Valid_ ? v : 0;
  const bool wasError = property("InError").toBool();
  setProperty("InError", !Valid_ && !isReadOnly());
  if (wasError != property("InError").toBool()) Restyle();
}

void TFXEdit::SetBackColor(const QColor& c) {
  if (c == Back_) return;
  Back_ = c;
  Restyle();
}

void TFXEdit::SetTextColor(const QColor& c) {
  if (c == Fore_) return;
  Fore_ = c;
  Restyle();
}

void TFXEdit::Restyle() {
  // A text that is not a number gets a pink box; the colours the
  // calculators set stay otherwise.
  const QColor back = property("InError").toBool() ? QColor(255, 220, 220) : Back_;
  setStyleSheet(QString("QLineEdit { background-color: %1; color: %2; }").arg(back.name(), Fore_.name()));
}

// ---- TfrmFXCustomCalculator

TfrmFXCustomCalculator::TfrmFXCustomCalculator(QWidget* Owner, const char* Name, int PanelHeight) : QWidget(Owner) {
  setObjectName(Name);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  pnlCaption = new QWidget(this);
  pnlCaption->setObjectName("pnlCaption");
  pnlCaption->setMinimumHeight(PanelHeight);
  v->addWidget(pnlCaption);
  v->addStretch(1);
  Grid_ = new QGridLayout(pnlCaption);
  Grid_->setContentsMargins(8, 8, 8, 4);
  Grid_->setVerticalSpacing(4);
  bvlLine = new QFrame(pnlCaption);
  bvlLine->setObjectName("bvlLine");
  bvlLine->setFrameShape(QFrame::HLine);
  bvlLine->setFrameShadow(QFrame::Sunken);
  lblResult = new QLabel(pnlCaption);
  lblResult->setObjectName("lblResult");
  edtResult = new TFXEdit("edtResult", "", pnlCaption);
  edtResult->setReadOnly(true);
  FlashTimer = new QTimer(this);
  FlashTimer->setObjectName("tmrFlash");
  FlashTimer->setSingleShot(true);
  FlashTimer->setInterval(150);
  connect(FlashTimer, &QTimer::timeout, this, [this] { edtResult->SetBackColor(Qt::white); });
  connect(edtResult, &QLineEdit::textChanged, this, [this](const QString& t) {
    edtResult->setToolTip(t);
    edtResult->SetBackColor(Qt::yellow);
    FlashTimer->start();
  });
}

TfrmFXCustomCalculator::~TfrmFXCustomCalculator() = default;

void TfrmFXCustomCalculator::Calculate() { edtResult->clear(); }

TFXEdit* TfrmFXCustomCalculator::AddInput(const char* Label, const char* Name, const char* Text, const char* Suffix) {
  TFXEdit* box = AddOutput(Label, Name, Suffix);
  box->setReadOnly(false);
  box->setText(Text);
  connect(box, &QLineEdit::textChanged, this, [this] { Calculate(); });
  return box;
}

TFXEdit* TfrmFXCustomCalculator::AddOutput(const char* Label, const char* Name, const char* Suffix) {
  auto* box = new TFXEdit(Name, "", pnlCaption);
  box->setReadOnly(true);
  auto* label = new QLabel(Label, pnlCaption);
  label->setObjectName(QString("lbl") + (Name + 3));
  label->setBuddy(box);
  Grid_->addWidget(label, Rows_, 0);
  Grid_->addWidget(box, Rows_, 1);
  if (Suffix) Grid_->addWidget(new QLabel(Suffix, pnlCaption), Rows_, 2);
  ++Rows_;
  return box;
}

QComboBox* TfrmFXCustomCalculator::AddChoice(const char* Label, const char* Name, bool Ratios) {
  auto* box = new QComboBox(pnlCaption);
  box->setObjectName(Name);
  if (Ratios) {
    for (int i = 0; i < kMarginRatioCount; ++i) box->addItem(Q(MarginRatioText(i)));
    box->setCurrentIndex(kDefaultMarginRatioIndex);
  } else {
    box->addItems({"Buy", "Sell"});
    box->setCurrentIndex(0);
  }
  auto* label = new QLabel(Label, pnlCaption);
  label->setObjectName(QString("lbl") + (Name + 2));
  label->setBuddy(box);
  Grid_->addWidget(label, Rows_, 0);
  Grid_->addWidget(box, Rows_, 1);
  ++Rows_;
  connect(box, &QComboBox::currentIndexChanged, this, [this] { Calculate(); });
  return box;
}

QLabel* TfrmFXCustomCalculator::LabelOf(QWidget* Buddy) const {
  for (QLabel* l : pnlCaption->findChildren<QLabel*>())
    if (l->buddy() == Buddy) return l;
  return nullptr;
}

void TfrmFXCustomCalculator::FinishLayout() {
  Grid_->addWidget(bvlLine, Rows_++, 0, 1, 3);
  lblResult->setBuddy(edtResult);
  Grid_->addWidget(lblResult, Rows_, 0);
  Grid_->addWidget(edtResult, Rows_++, 1);
  Grid_->setRowStretch(Rows_, 1);
  Grid_->setColumnStretch(1, 1);
}

int TfrmFXCustomCalculator::ChosenRatio(QComboBox* Box) const { return MarginRatioAt(Box->currentIndex()); }

bool TfrmFXCustomCalculator::IsSell(QComboBox* Box) const { return Box->currentIndex() == 1; }

void TfrmFXCustomCalculator::ShowResult(const std::string& Text) { edtResult->setText(Q(Text)); }

// ---- Margin

TfrmFXMarginCalculator::TfrmFXMarginCalculator(QWidget* Owner)
    : TfrmFXCustomCalculator(Owner, "frmFXMarginCalculator", 110) {
  edtNumberOfUnits = AddInput("&Number Of Units:", "edtNumberOfUnits", "0");
  cbMarginRatio = AddChoice("&Margin Ratio:", "cbMarginRatio", true);
  FinishLayout();
  LoadSettings();
}

TfrmFXMarginCalculator::~TfrmFXMarginCalculator() { SaveSettings(); }

void TfrmFXMarginCalculator::Calculate() {
  TfrmFXCustomCalculator::Calculate();
  lblResult->setText(Q("Mar&gin Used (" + PrimaryCurrency_ + "):"));
  if (!edtNumberOfUnits->IsValid() || ChosenRatio(cbMarginRatio) == 0) return;
  if (auto v = FXMarginUsed(FirstToPrimaryRate_, edtNumberOfUnits->Value(), ChosenRatio(cbMarginRatio)))
    ShowResult(FXMoneyText(*v));
}

void TfrmFXMarginCalculator::LoadSettings() {
  try {
    SelectStored(cbMarginRatio, ReadInt("Margin Ratio Index", -1));
    edtNumberOfUnits->setText(Q(IntToStr(ReadInt("Margin Units", 0))));
  } catch (...) {
  }
}

void TfrmFXMarginCalculator::SaveSettings() {
  WriteInt("Margin Ratio Index", cbMarginRatio->currentIndex());
  WriteInt("Margin Units", Truncated(edtNumberOfUnits));
}

// ---- Margin call

TfrmFXMarginCallCalculator::TfrmFXMarginCallCalculator(QWidget* Owner)
    : TfrmFXCustomCalculator(Owner, "frmFXMarginCallCalculator", 250) {
  edtOpeningRate = AddInput("&Opening Rate:", "edtOpeningRate", "0.55938");
  edtBalance = AddInput("&Balance (USD):", "edtBalance", "5700");
  cbAction = AddChoice("Ac&tion:", "cbAction", false);
  edtNumberOfUnits = AddInput("Nu&mber Of Units:", "edtNumberOfUnits", "200000");
  cbMarginRatio = AddChoice("Mar&gin Ratio:", "cbMarginRatio", true);
  edtMarginCallRate = AddOutput("Marg&in Call Rate:", "edtMarginCallRate");
  edtFirstCurrencyBalance = AddOutput("Bala&nce (AUD):", "edtFirstCurrencyBalance");
  for (TFXEdit* out : {edtMarginCallRate, edtFirstCurrencyBalance}) out->SetBackColor(QColor(240, 240, 240));
  lblError = new QLabel("The number of units exceeds your available margin", pnlCaption);
  lblError->setObjectName("lblError");
  lblError->setStyleSheet("color: red;");
  lblError->setWordWrap(true);
  lblError->hide();
  Grid_->addWidget(lblError, Rows_++, 0, 1, 3);
  FinishLayout();
  for (TFXEdit* box : {edtOpeningRate, edtBalance, edtNumberOfUnits, edtMarginCallRate, edtFirstCurrencyBalance}) {
    box->setToolTip(box->text());
    connect(box, &QLineEdit::textChanged, box, [box](const QString& t) { box->setToolTip(t); });
  }
  LoadSettings();
}

TfrmFXMarginCallCalculator::~TfrmFXMarginCallCalculator() { SaveSettings(); }

void TfrmFXMarginCallCalculator::Calculate() {
  TfrmFXCustomCalculator::Calculate();
  edtMarginCallRate->clear();
  if (FirstToPrimaryRate_ == 0 || SecondToPrimaryRate_ == 0) return;
  LabelOf(edtBalance)->setText(Q("&Balance (" + PrimaryCurrency_ + "):"));
  lblResult->setText(Q("Total Lo&ss (" + PrimaryCurrency_ + "):"));
  LabelOf(edtFirstCurrencyBalance)->setText(Q("Bala&nce (" + FirstCurrency_ + "):"));
  if (!edtBalance->IsValid() || !edtOpeningRate->IsValid() || !edtNumberOfUnits->IsValid()) return;
  const double balance = edtBalance->Value();
  const auto m = FXMarginCall(PrimaryCurrency_, FirstCurrency_, SecondCurrency_, FirstToPrimaryRate_,
                              SecondToPrimaryRate_, balance, edtOpeningRate->Value(), edtNumberOfUnits->Value(),
                              ChosenRatio(cbMarginRatio), IsSell(cbAction));
  if (!m) return;
  edtFirstCurrencyBalance->setText(Q(FXUnitsText(m->FirstCurrencyBalance)));
  if (m->ExceedsMargin) {
    lblError->show();
    edtNumberOfUnits->SetTextColor(Qt::red);
    return;
  }
  lblError->hide();
  edtNumberOfUnits->SetTextColor(Qt::black);
  edtMarginCallRate->setText(Q(FXMarginCallRateText(m->Rate)));
  if (m->Rate > 0) {
    edtResult->SetTextColor(-m->Loss > balance ? Qt::red : Qt::black);
    ShowResult(FXMoneyText(m->Loss));
  } else {
    edtResult->SetTextColor(Qt::black);
    ShowResult("N/A");
  }
}

void TfrmFXMarginCallCalculator::LoadSettings() {
  try {
    SelectStored(cbAction, ReadInt("MarginCall Action", 0));
    edtBalance->setText(Q(ReadText("MarginCall Balance", "0")));
    edtNumberOfUnits->setText(Q(IntToStr(ReadInt("MarginCall Units", 0))));
    SelectStored(cbMarginRatio, ReadInt("MarginCall Ratio", -1));
    edtOpeningRate->setText(Q(ReadText("MarginCall Opening Rate", "1")));
  } catch (...) {
  }
}

void TfrmFXMarginCallCalculator::SaveSettings() {
  WriteInt("MarginCall Action", cbAction->currentIndex());
  WriteText("MarginCall Balance", edtBalance->text().toStdString());
  WriteInt("MarginCall Units", Truncated(edtNumberOfUnits));
  WriteInt("MarginCall Ratio", cbMarginRatio->currentIndex());
  WriteText("MarginCall Opening Rate", FloatToStr(edtOpeningRate->Value(), TFormatSettings::Default()));
}

// ---- Interest

TfrmFXInterestCalculator::TfrmFXInterestCalculator(QWidget* Owner)
    : TfrmFXCustomCalculator(Owner, "frmFXInterestCalculator", 188) {
  setWindowTitle("FX Interest Calculator");
  cbAction = AddChoice("Actio&n:", "cbAction", false);
  edtNumberOfUnits = AddInput("Nu&mber Of Units:", "edtNumberOfUnits", "0");
  edtHoursHeld = AddInput("&Hours Held:", "edtHoursHeld", "0");
  edtLentInterest = AddInput("&Lend Interest:", "edtLentInterest", "0", "%");
  edtBorrowInterest = AddInput("&Borrow Interest:", "edtBorrowInterest", "0", "%");
  FinishLayout();
  LoadSettings();
}

TfrmFXInterestCalculator::~TfrmFXInterestCalculator() { SaveSettings(); }

void TfrmFXInterestCalculator::Calculate() {
  TfrmFXCustomCalculator::Calculate();
  lblResult->setText(Q("Interest Earne&d (" + PrimaryCurrency_ + "):"));
  const bool sell = IsSell(cbAction);
  LabelOf(edtLentInterest)->setText(Q("&Lend Interest (" + (sell ? FirstCurrency_ : SecondCurrency_) + "):"));
  LabelOf(edtBorrowInterest)->setText(Q("&Borrow Interest (" + (sell ? SecondCurrency_ : FirstCurrency_) + "):"));
  for (const TFXEdit* box : {edtNumberOfUnits, edtHoursHeld, edtLentInterest, edtBorrowInterest})
    if (!box->IsValid()) return;
  if (auto v = FXInterestEarned(edtNumberOfUnits->Value(), edtHoursHeld->Value(), edtLentInterest->Value(),
                                edtBorrowInterest->Value(), FirstToPrimaryRate_, SecondToPrimaryRate_))
    ShowResult(FXMoneyText(*v));
}

void TfrmFXInterestCalculator::LoadSettings() {
  try {
    SelectStored(cbAction, ReadInt("Interest Action", 0));
    edtNumberOfUnits->setText(Q(IntToStr(ReadInt("Interest Units", 0))));
    edtHoursHeld->setText(Q(IntToStr(ReadInt("Interest Hours", 0))));
    edtLentInterest->setText(Q(ReadText("Interest Lend", "0")));
    edtBorrowInterest->setText(Q(ReadText("Interest Borrow", "0")));
  } catch (...) {
  }
}

void TfrmFXInterestCalculator::SaveSettings() {
  WriteInt("Interest Action", cbAction->currentIndex());
  WriteInt("Interest Units", Truncated(edtNumberOfUnits));
  WriteInt("Interest Hours", Truncated(edtHoursHeld));
  WriteText("Interest Lend", edtLentInterest->text().toStdString());
  WriteText("Interest Borrow", edtBorrowInterest->text().toStdString());
}

// ---- Profit

TfrmFXProfitCalculator::TfrmFXProfitCalculator(QWidget* Owner)
    : TfrmFXCustomCalculator(Owner, "frmFXProfitCalculator", 160) {
  edtOpeningRate = AddInput("&Opening Rate:", "edtOpeningRate", "1.15");
  edtClosingRate = AddInput("Clo&sing Rate:", "edtClosingRate", "1.05");
  cbAction = AddChoice("Actio&n:", "cbAction", false);
  edtNumberOfUnits = AddInput("Nu&mber Of Units:", "edtNumberOfUnits", "0");
  FinishLayout();
  LoadSettings();
}

TfrmFXProfitCalculator::~TfrmFXProfitCalculator() { SaveSettings(); }

void TfrmFXProfitCalculator::Calculate() {
  TfrmFXCustomCalculator::Calculate();
  lblResult->setText(Q("Profi&t (" + PrimaryCurrency_ + "):"));
  for (const TFXEdit* box : {edtOpeningRate, edtClosingRate, edtNumberOfUnits})
    if (!box->IsValid()) return;
  if (auto v = FXProfit(edtOpeningRate->Value(), edtClosingRate->Value(), SecondToPrimaryRate_,
                        edtNumberOfUnits->Value(), IsSell(cbAction)))
    ShowResult(FXMoneyText(*v));
}

void TfrmFXProfitCalculator::LoadSettings() {
  SelectStored(cbAction, ReadInt("Profit Action", 0));
  edtNumberOfUnits->setText(Q(IntToStr(ReadInt("Profit Units", 0))));
}

void TfrmFXProfitCalculator::SaveSettings() {
  WriteInt("Profit Action", cbAction->currentIndex());
  WriteInt("Profit Units", Truncated(edtNumberOfUnits));
}

// ---- Units available

TfrmFXUnitsAvailableCalculator::TfrmFXUnitsAvailableCalculator(QWidget* Owner)
    : TfrmFXCustomCalculator(Owner, "frmFXUnitsAvailableCalculator", 110) {
  edtMarginAvailable = AddInput("&Margin Available:", "edtMarginAvailable", "0");
  cbMarginRatio = AddChoice("Mar&gin Ratio:", "cbMarginRatio", true);
  FinishLayout();
  LoadSettings();
}

TfrmFXUnitsAvailableCalculator::~TfrmFXUnitsAvailableCalculator() { SaveSettings(); }

void TfrmFXUnitsAvailableCalculator::Calculate() {
  TfrmFXCustomCalculator::Calculate();
  lblResult->setText("Maximum Units:");
  if (!edtMarginAvailable->IsValid() || ChosenRatio(cbMarginRatio) == 0) return;
  if (auto v = FXUnitsAvailable(edtMarginAvailable->Value(), ChosenRatio(cbMarginRatio), FirstToPrimaryRate_))
    ShowResult(FXUnitsText(*v));
}

void TfrmFXUnitsAvailableCalculator::LoadSettings() {
  try {
    SelectStored(cbMarginRatio, ReadInt("Units Margin", -1));
    edtMarginAvailable->setText(Q(ReadText("Units Margin Available", "0")));
  } catch (...) {
  }
}

void TfrmFXUnitsAvailableCalculator::SaveSettings() {
  WriteInt("Units Margin", cbMarginRatio->currentIndex());
  WriteText("Units Margin Available", edtMarginAvailable->text().toStdString());
}

}  // namespace mivo
