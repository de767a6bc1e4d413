#include "research/forms/FXCalculator.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <set>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "database/CBFieldAccess.h"
#include "database/MainDataModule.h"
#include "portfolio/forms/CurrencyForms.h"
#include "research/forms/FXCustomCalculator.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/forms/FrameCommands.h"

namespace mivo {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
constexpr const char* kAccountBalance = "Account Balance";
constexpr int kHelpContexts[] = {10087, 10089, 10091, 10093, 10095};
constexpr int kUpdateCheckMs = 100;

// The cross-rate table, opened when it is closed; nullptr without the main database.
TCBTable* CrossRateTable() {
  if (!dmMain) return nullptr;
  TCBTable& t = dmMain->cbtblCrossRates;
  if (!t.Active()) t.Open();
  return &t;
}

// Keeps the index when it is still in the list, else the first entry.
void Refill(QComboBox* Box, const QStringList& Items) {
  const int previous = Box->currentIndex();
  const QSignalBlocker quiet(Box);
  Box->clear();
  Box->addItems(Items);
  Box->setCurrentIndex(previous >= 0 && previous < Box->count() ? previous : (Box->count() ? 0 : -1));
}
}  // namespace

TfrmFXCalculator::TfrmFXCalculator(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmFXCalculator");
  setWindowTitle("FX Calculator");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(6, 6, 6, 6);
  auto* master = new QGroupBox(" Master Data ", this);
  master->setObjectName("gbMasterData");
  auto* form = new QFormLayout(master);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  cbCurrencyPair = new QComboBox(master);
  cbCurrencyPair->setObjectName("cbCurrencyPair");
  cbCurrencyPair->setMaxVisibleItems(16);
  cbPrimaryAccountCurrency = new QComboBox(master);
  cbPrimaryAccountCurrency->setObjectName("cbPrimaryAccountCurrency");
  cbPrimaryAccountCurrency->setMaxVisibleItems(10);
  // The boxes are as wide as their longest choice ("Account Balance").
  for (QComboBox* box : {cbCurrencyPair, cbPrimaryAccountCurrency})
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  edtFirstToPrimaryCurrencyRate = new TFXEdit("edtFirstToPrimaryCurrencyRate", "", master);
  edtSecondToPrimaryCurrencyRate = new TFXEdit("edtSecondToPrimaryCurrencyRate", "", master);
  lblFirstToPrimaryCurrencyRate = new QLabel("CUR1 / PRI &Rate:", master);
  lblFirstToPrimaryCurrencyRate->setObjectName("lblFirstToPrimaryCurrencyRate");
  lblSecondToPrimaryCurrencyRate = new QLabel("CUR2 / PRI R&ate:", master);
  lblSecondToPrimaryCurrencyRate->setObjectName("lblSecondToPrimaryCurrencyRate");
  btnUpdate = new QPushButton("&Update", master);
  btnUpdate->setObjectName("btnUpdate");
  lblCurrencyRateDate = new QLabel("N/A", master);
  lblCurrencyRateDate->setObjectName("lblCurrencyRateDate");
  form->addRow("Curr&ency Pair:", cbCurrencyPair);
  form->addRow("&Primary Account Currency:", cbPrimaryAccountCurrency);
  form->addRow(lblFirstToPrimaryCurrencyRate, edtFirstToPrimaryCurrencyRate);
  form->addRow(lblSecondToPrimaryCurrencyRate, edtSecondToPrimaryCurrencyRate);
  lblFirstToPrimaryCurrencyRate->setBuddy(edtFirstToPrimaryCurrencyRate);
  lblSecondToPrimaryCurrencyRate->setBuddy(edtSecondToPrimaryCurrencyRate);
  form->addRow("Last Currency Rate Date:", lblCurrencyRateDate);
  auto* updateRow = new QHBoxLayout;
  updateRow->addStretch(1);
  updateRow->addWidget(btnUpdate);
  form->addRow(updateRow);
  v->addWidget(master);

  tcCalculators = new QTabBar(this);
  tcCalculators->setObjectName("tcCalculators");
  for (const char* tab : {"Margin", "Margin Call", "Interest", "Profit", "Units Available"}) tcCalculators->addTab(tab);
  tcCalculators->setExpanding(false);
  tcCalculators->setUsesScrollButtons(true);
  // All five tabs fit the fixed width.
  tcCalculators->setStyleSheet("QTabBar::tab { padding: 3px 2px; }");
  QFont tabFont = tcCalculators->font();
  tabFont.setPointSizeF(tabFont.pointSizeF() * 0.9);
  tcCalculators->setFont(tabFont);
  v->addWidget(tcCalculators);
  auto* page = new QWidget(this);
  page->setObjectName("pnlCalculators");
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  Calculators_ = {new TfrmFXMarginCalculator(page), new TfrmFXMarginCallCalculator(page),
                  new TfrmFXInterestCalculator(page), new TfrmFXProfitCalculator(page),
                  new TfrmFXUnitsAvailableCalculator(page)};
  for (TfrmFXCustomCalculator* c : Calculators_) {
    pageLayout->addWidget(c);
    c->hide();
  }
  v->addWidget(page, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnClose = new QPushButton("&Close", this);
  btnClose->setObjectName("btnClose");
  btnHelp = new QPushButton("&Help", this);
  btnHelp->setObjectName("btnHelp");
  buttons->addWidget(btnClose);
  buttons->addWidget(btnHelp);
  v->addLayout(buttons);

  UpdateTimer_ = new QTimer(this);
  UpdateTimer_->setInterval(kUpdateCheckMs);
  connect(UpdateTimer_, &QTimer::timeout, this, [this] { CheckUpdate(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(btnHelp, &QPushButton::clicked, this, [this] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(HelpContext_);
  });
  connect(btnUpdate, &QPushButton::clicked, this, [this] { StartUpdate(); });
  connect(cbCurrencyPair, &QComboBox::currentIndexChanged, this, [this] { UpdateRates(); });
  connect(cbPrimaryAccountCurrency, &QComboBox::currentIndexChanged, this, [this] { UpdateRates(); });
  connect(tcCalculators, &QTabBar::currentChanged, this, [this](int i) { ShowCalculator(i); });
  for (TFXEdit* box : {edtFirstToPrimaryCurrencyRate, edtSecondToPrimaryCurrencyRate})
    connect(box, &QLineEdit::textChanged, this, [this, box] { RateTyped(box); });

  try {
    CrossRateTable();
  } catch (const std::exception&) {
    // LoadCrossRates says nothing more: the lists stay empty.
  }
  LoadCrossRates();
  // Not narrower than its labels and choices need in the desktop's font.
  setFixedWidth(std::max(kWidth, sizeHint().width()));
  ReadSettings();
  ShowCalculator(tcCalculators->currentIndex());
}

TfrmFXCalculator::~TfrmFXCalculator() {
  UpdateTimer_->stop();
  if (!SettingsWritten_) WriteSettings();
}

void TfrmFXCalculator::LoadCrossRates() {
  CrossRates_.clear();
  PrimaryCurrencies_.clear();
  LastRateDate_ = 0;
  std::set<std::string> bases;
  try {
    if (TCBTable* t = CrossRateTable()) {
      t->SetTag("CROSS");
      t->SetFiltered(false);
      for (t->First(); !t->Eof(); t->Next()) {
        TFXCrossRate r;
        r.Base = cb_fields::Text(*t, "BASE");
        r.Cross = cb_fields::Text(*t, "CROSS");
        r.Value = t->FieldByName("VALUE").AsFloat();
        r.Date = t->FieldByName("DATE").AsDateTime();
        LastRateDate_ = std::max(LastRateDate_, r.Date);
        bases.insert(r.Base);
        CrossRates_.push_back(std::move(r));
      }
    }
  } catch (const std::exception& e) {
    MessageDlg(std::string("The cross rates could not be read: ") + e.what(), mtError, {mbOK});
  }
  PrimaryCurrencies_.assign(bases.begin(), bases.end());
  QStringList pairs{kAccountBalance};
  for (const TFXCrossRate& r : CrossRates_) pairs << Q(r.Base + "/" + r.Cross);
  QStringList primaries;
  for (const std::string& p : PrimaryCurrencies_) primaries << Q(p);
  Refill(cbCurrencyPair, pairs);
  Refill(cbPrimaryAccountCurrency, primaries);
}

double TfrmFXCalculator::ShowRate(TFXEdit* Box, const std::string& Currency) {
  const double rate = GetCrossRate(CrossRates_, Currency, PrimaryCurrency_);
  if (rate == 0)
    MessageDlg("Can not find " + Currency + "/" + PrimaryCurrency_ + " Rate", mtWarning, {mbOK});
  Box->SetTextColor(rate == 0 ? Qt::red : Qt::black);
  WritingRate_ = true;
  Box->setText(Q(FXConversionRateText(rate)));
  WritingRate_ = false;
  return rate;
}

void TfrmFXCalculator::UpdateRates() {
  if (!RatesActive_) return;
  PrimaryCurrency_ = cbPrimaryAccountCurrency->currentText().toStdString();
  const std::string pair = cbCurrencyPair->currentText().toStdString();
  if (pair == kAccountBalance) {
    FirstCurrency_ = SecondCurrency_ = PrimaryCurrency_;
  } else {
    const auto slash = pair.find('/');
    FirstCurrency_ = pair.substr(0, slash);
    SecondCurrency_ = slash == std::string::npos ? std::string() : pair.substr(slash + 1);
  }
  lblFirstToPrimaryCurrencyRate->setText(!FirstCurrency_.empty() && !PrimaryCurrency_.empty()
                                             ? Q(FirstCurrency_ + " / " + PrimaryCurrency_ + " &Rate:")
                                             : QString("First / Primary &Rate:"));
  FirstToPrimaryRate_ = ShowRate(edtFirstToPrimaryCurrencyRate, FirstCurrency_);
  lblSecondToPrimaryCurrencyRate->setText(!SecondCurrency_.empty()
                                              ? Q(SecondCurrency_ + " / " + PrimaryCurrency_ + " R&ate:")
                                              : QString("Second / Primary R&ate:"));
  SecondToPrimaryRate_ = ShowRate(edtSecondToPrimaryCurrencyRate, SecondCurrency_);
  lblCurrencyRateDate->setText(LastRateDate_ > 0 ? Q(DateTimeToStr(LastRateDate_)) : QString("N/A"));
  PushToCalculators();
}

void TfrmFXCalculator::RateTyped(TFXEdit* Box) {
  if (WritingRate_ || !Box->IsValid()) return;
  (Box == edtFirstToPrimaryCurrencyRate ? FirstToPrimaryRate_ : SecondToPrimaryRate_) = Box->Value();
  PushToCalculators();
}

void TfrmFXCalculator::PushToCalculators() {
  for (TfrmFXCustomCalculator* c : Calculators_) {
    c->SetPrimaryCurrency(PrimaryCurrency_);
    c->SetFirstCurrency(FirstCurrency_);
    c->SetSecondCurrency(SecondCurrency_);
    c->SetFirstToPrimaryRate(FirstToPrimaryRate_);
    c->SetSecondToPrimaryRate(SecondToPrimaryRate_);
    c->Calculate();
  }
}

void TfrmFXCalculator::ShowCalculator(int Index) {
  for (TfrmFXCustomCalculator* c : Calculators_) c->hide();
  const bool known = Index >= 0 && Index < static_cast<int>(Calculators_.size());
  TfrmFXCustomCalculator* shown = Calculators_[known ? static_cast<std::size_t>(Index) : 0];
  RequestedHeight_ = (known ? shown->pnlCaption->minimumHeight() : 110) + kFrameHeight;
  setFixedHeight(std::min(RequestedHeight_, kMaximumHeight));
  shown->show();
  HelpContext_ = kHelpContexts[known ? Index : 0];
}

void TfrmFXCalculator::StartUpdate() {
  RatesActive_ = false;
  if (!RatesDialog_) RatesDialog_ = std::make_unique<TfrmEditCrossRates>();
  RatesDialog_->UpdateFromServer(true);
  btnUpdate->setEnabled(false);
  UpdateTimer_->start();
  CheckUpdate();
}

void TfrmFXCalculator::CheckUpdate() {
  if (!RatesDialog_) {
    UpdateTimer_->stop();
    return;
  }
  btnUpdate->setEnabled(RatesDialog_->UpdateFinished());
  if (!RatesDialog_->UpdateFinished()) return;
  UpdateTimer_->stop();
  RatesDialog_.reset();
  LoadCrossRates();
  RatesActive_ = true;
  UpdateRates();
}

void TfrmFXCalculator::ReadSettings() {
  TMIVOKelvarnSettings& s = *KelvarnSettings();
  // "CalcTop" holds the left edge and "CalcLeft" the top edge.
  constexpr int kNone = std::numeric_limits<int>::min();
  const int left = s.ReadInteger(kFXCalculatorSection, "CalcTop", kNone);
  const int top = s.ReadInteger(kFXCalculatorSection, "CalcLeft", kNone);
  adjustSize();
  QRect place(left, top, width(), height());
  // Never kept yet: over the middle of the frame, not the screen's corner.
  if (left == kNone || top == kNone)
    place.moveCenter(parentWidget() ? parentWidget()->window()->frameGeometry().center() : QPoint(width(), height()));
  // A kept place off the screen (another screen since) comes back onto it.
  if (QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    place.moveLeft(std::clamp(place.left(), area.left(), std::max(area.left(), area.right() - place.width())));
    place.moveTop(std::clamp(place.top(), area.top(), std::max(area.top(), area.bottom() - place.height())));
  }
  move(place.topLeft());
  const auto usd = std::find(PrimaryCurrencies_.begin(), PrimaryCurrencies_.end(), "USD");
  const int usdIndex = usd == PrimaryCurrencies_.end() ? 0 : static_cast<int>(usd - PrimaryCurrencies_.begin());
  const auto select = [](QComboBox* box, int index) {
    const QSignalBlocker quiet(box);
    if (index >= 0 && index < box->count()) box->setCurrentIndex(index);
  };
  select(cbPrimaryAccountCurrency, s.ReadInteger(kFXCalculatorSection, "Primary Account Index", usdIndex));
  select(cbCurrencyPair, s.ReadInteger(kFXCalculatorSection, "Currency Pair Index", 0));
  const int tab = s.ReadInteger(kFXCalculatorSection, "ActiveTabIndex", 0);
  const QSignalBlocker quiet(tcCalculators);
  if (tab >= 0 && tab < tcCalculators->count()) tcCalculators->setCurrentIndex(tab);
}

void TfrmFXCalculator::WriteSettings() {
  SettingsWritten_ = true;
  TMIVOKelvarnSettings& s = *KelvarnSettings();
  s.WriteInteger(kFXCalculatorSection, "CalcTop", x());
  s.WriteInteger(kFXCalculatorSection, "CalcLeft", y());
  s.WriteInteger(kFXCalculatorSection, "Primary Account Index", cbPrimaryAccountCurrency->currentIndex());
  s.WriteInteger(kFXCalculatorSection, "Currency Pair Index", cbCurrencyPair->currentIndex());
  s.WriteInteger(kFXCalculatorSection, "ActiveTabIndex", tcCalculators->currentIndex());
}

void TfrmFXCalculator::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (Activated_) return;
  Activated_ = true;
  RatesActive_ = true;
  UpdateRates();
}

void TfrmFXCalculator::done(int Result) {
  WriteSettings();
  QDialog::done(Result);
}

std::unique_ptr<QDialog> MakeFXCalculatorDialog(QWidget* Owner) { return std::make_unique<TfrmFXCalculator>(Owner); }

void RegisterFXCalculator() { RegisterDialogClass("TfrmFXCalculator", MakeFXCalculatorDialog); }

}  // namespace mivo
