#include "options/forms/CaddrelCalculatorForm.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "options/forms/WarrantFormHelpers.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/SecurityServices.h"
#include "shell/kit/DataBar.h"

namespace mivo {

TCaddrelCalculatorFrm::TCaddrelCalculatorFrm(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("CaddrelCalculatorFrm");
  // No caption yet: the opener gives the one it finds the window by.
  FormType = tabCalculator;
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  toolbar_ = new QToolBar("Caddrel Calculator", this);
  toolbar_->setObjectName("tbCaddrel");
  lookup_ = new TFrameSymbolLookup(toolbar_);
  lookup_->setObjectName("FrameSymbolLookup");
  lookup_->setToolTip("Symbol Lookup");
  lookup_->Setup(TInstrumentKinds{16}, false, false);
  lookup_->OnSymbolSelected = [this](TFrameSymbolLookup*, bool found, const TSymbolRec& rec) { SymbolChosen(found, rec); };
  toolbar_->addWidget(lookup_);
  AddToolButton(toolbar_, "btnClose", "Close", [this] { close(); });
  AddToolButton(toolbar_, "btnRecalculate", "Recalculate", [this] { Calculate(); });
  AddToolButton(toolbar_, "btnPrint", "&Print", {})->setToolTip("Print the Current Chart");
  AddToolButton(toolbar_, "btnPrintPreview", "Print Previe&w", {})
      ->setToolTip("Display a Print Preview of the Current Chart");
  for (const char* kind : {"Instalment", "Structured Investment", "Trading", "Endowment"})
    AddToolButton(toolbar_, (std::string("btn") + kind).c_str(), kind, {});
  v->addWidget(toolbar_);

  auto bar = [&](const char* name, const char* spacer, TDatabar*& databar, QFrame*& space) {
    databar = new TDatabar(this);
    databar->setObjectName(name);
    databar->setFixedHeight(24);
    databar->SetDateOnly(true);
    databar->setVisible(false);
    space = new QFrame(this);
    space->setObjectName(spacer);
    space->setFixedHeight(4);
    space->setVisible(false);
    v->addWidget(databar);
    v->addWidget(space);
  };
  bar("dbWarrant", "pnlWarrantSpacer", dbWarrant_, spacerWarrant_);
  dbWarrant_->SetVisibleValues(kDefaultVisibleValues | ValueBit(dvBid) | ValueBit(dvAsk));
  bar("dbAsset", "pnlAssetSpacer", dbAsset_, spacerAsset_);

  auto* panel = new TResizePanel(this);
  panel->OnResize = [this](int, int) { ArrangeGroups(); };
  pnlGroupBoxes_ = panel;
  pnlGroupBoxes_->setObjectName("pnlGroupBoxes");
  v->addWidget(pnlGroupBoxes_, 1);

  auto* asset = new QGroupBox("Underlying Asset", pnlGroupBoxes_);
  asset->setObjectName("gbUnderlyingAsset");
  auto* ga = new QGridLayout(asset);
  edtStockPrice_ = AddLabelledEdit(ga, 0, "Market  Price:", "edtStockPrice", "15.18");
  ga->setRowStretch(1, 1);

  auto* options = new QGroupBox("Options", pnlGroupBoxes_);
  options->setObjectName("gbOptions");
  auto* go = new QGridLayout(options);
  edtStrikePrice_ = AddLabelledEdit(go, 0, "Strike Price:", "edtStrikePrice", "7");
  edtVolatility_ = AddLabelledEdit(go, 1, "Volatility:", "edtVolatility", ".23");
  edtRiskFreeRate_ = AddLabelledEdit(go, 2, "Risk Free Rate:", "edtRiskFreeRate", "0.055");
  edtRebateInterestRate_ = AddLabelledEdit(go, 3, "Rebate Interest Rate:", "edtRebateInterestRate", "0.05");
  edtBarrier_ = AddLabelledEdit(go, 4, "Barrier:", "edtBarrier", "7.7");
  edtResetLag_ = AddLabelledEdit(go, 5, "Early Reset Lag:", "edtResetLag", "42");
  edtGridSize_ = AddLabelledEdit(go, 6, "Grid Size:", "edtGridSize", "250");
  ValueDate_ = AddLabelledDate(go, 7, "Value Date:", "ValueDate");
  ExpiryDate_ = AddLabelledDate(go, 8, "Expiry Date:", "ExpiryDate");
  ResetDate_ = AddLabelledDate(go, 9, "Reset Date:", "ResetDate");

  auto* result = new QFrame(pnlGroupBoxes_);
  result->setObjectName("pnlResult");
  result->setFrameShape(QFrame::StyledPanel);
  auto* gr = new QGridLayout(result);
  gr->addWidget(new QLabel("Calculated Warrant Value:", result), 0, 0, 1, 2);
  pnlValue_ = new QLabel(result);
  pnlValue_->setObjectName("pnlValue");
  pnlValue_->setAlignment(Qt::AlignCenter);
  pnlValue_->setFrameShape(QFrame::Panel);
  pnlValue_->setFrameShadow(QFrame::Sunken);
  QFont big = pnlValue_->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  pnlValue_->setFont(big);
  pnlValue_->setMinimumHeight(40);
  gr->addWidget(pnlValue_, 1, 0, 1, 2);
  gr->addWidget(new QLabel("Time Value:", result), 2, 0);
  lblTimeValue_ = new QLabel(result);
  lblTimeValue_->setObjectName("lblTimeValue");
  gr->addWidget(lblTimeValue_, 2, 1);
  gr->addWidget(new QLabel("Exercise:", result), 3, 0);
  lblExercise_ = new QLabel(result);
  lblExercise_->setObjectName("lblExercise");
  gr->addWidget(lblExercise_, 3, 1);
  gr->setRowStretch(4, 1);
  groups_[0] = asset;
  groups_[1] = options;
  groups_[2] = result;

  calculator_ = std::make_unique<TWarrantCalculator>(PricingLibraryFolder());
  ClearResults();
  resize(720, 420);
}

TCaddrelCalculatorFrm::~TCaddrelCalculatorFrm() { lookup_->OnSymbolSelected = nullptr; }

void TCaddrelCalculatorFrm::ArrangeGroups() {
  const int w = std::max((pnlGroupBoxes_->width() - 16) / 3, 197);
  const int h = pnlGroupBoxes_->height();
  for (int i = 0; i < 3; ++i) groups_[i]->setGeometry(i * (w + 8), 0, w, h);
}

void TCaddrelCalculatorFrm::changeEvent(QEvent* Event) {
  TSubjectForm::changeEvent(Event);
  static const QString kCaption = "CaddrelCalculatorFrm";
  if (Event->type() != QEvent::WindowTitleChange || windowTitle() == kCaption) return;
  if (openedCaption_.empty()) openedCaption_ = windowTitle().toStdString();
  setWindowTitle(kCaption);
}

std::string TCaddrelCalculatorFrm::Title() const {
  return symbol_.Symbol.empty() ? "Caddrel Calculator" : symbol_.Symbol + " Caddrel Calculator";
}

std::string TCaddrelCalculatorFrm::GetDescription() {
  return symbol_.Symbol.empty() ? "Caddrel Calculator" : symbol_.Symbol;
}

void TCaddrelCalculatorFrm::SetSymbol(const TSymbolRec& Record) {
  if (IsValidSymbolRec(Record)) lookup_->SetSymbolRec(Record);
}

void TCaddrelCalculatorFrm::ClearResults() {
  pnlValue_->clear();
  lblTimeValue_->clear();
  lblExercise_->clear();
}

void TCaddrelCalculatorFrm::Calculate() {
  if (!calculator_) calculator_ = std::make_unique<TWarrantCalculator>(PricingLibraryFolder());
  const TDateTime value = FromPicker(ValueDate_), expiry = FromPicker(ExpiryDate_), reset = FromPicker(ResetDate_);
  // Halves round to even, as the class library's Round does.
  auto days = static_cast<std::int32_t>(std::nearbyint(expiry - value));
  if (days < 0) {
    MessageDlg("Expiry date must be greater than Value date", mtError, {mbOK});
    return;
  }
  const auto resetDays = static_cast<std::int32_t>(std::nearbyint(reset - value));
  if (resetDays < days) days = resetDays;
  double stock = 0, strike = 0, volatility = 0, rate = 0, rebate = 0, barrier = 0;
  std::int32_t lag = 0, grid = 0;
  try {
    stock = ReadFloat(edtStockPrice_);
    strike = ReadFloat(edtStrikePrice_);
    volatility = ReadFloat(edtVolatility_);
    rate = ReadFloat(edtRiskFreeRate_);
    rebate = ReadFloat(edtRebateInterestRate_);
    barrier = ReadFloat(edtBarrier_);
    lag = ReadInteger(edtResetLag_);
    grid = ReadInteger(edtGridSize_);
  } catch (const EConvertError& e) {
    MessageDlg(e.what(), mtError, {mbOK});
    return;
  }
  double out = 0, timeValue = 0;
  std::int32_t exercise = 0;
  if (!calculator_->Calculate(days, lag, stock, strike, volatility, rate, rebate, barrier, days + 1, 0.0, grid, out,
                              timeValue, exercise))
    return;
  pnlValue_->setText(QString::fromStdString(FormatFloat("$0.000###", out)));
  lblTimeValue_->setText(QString::fromStdString(FormatFloat("0.000###", timeValue)));
  lblExercise_->setText(exercise > 0 ? "YES" : "NO");
  pnlValue_->setVisible(true);
  lblTimeValue_->setVisible(true);
  lblExercise_->setVisible(true);
}

void TCaddrelCalculatorFrm::SymbolChosen(bool Chosen, const TSymbolRec& Symbol) {
  if (!Chosen || SameSymbol(Symbol, symbol_)) return;
  TSecurityServices::AddRecentSymbol(Symbol);
  symbol_ = Symbol;
  warrant_.reset();
  warrant_ = TWarrantClassFactory::CreateWarrant(TSymbolRec(), Symbol, 0);
  // A symbol of no warrant kind has nothing to load.
  if (warrant_ && CanCalculate()) LoadWarrant(*warrant_);
  Notify(3, objectName().toStdString());
}

void TCaddrelCalculatorFrm::LoadWarrant(TWarrantBase& Warrant) {
  ClearResults();
  symbol_ = Warrant.GetSymbolRec();
  if (!Warrant.WarrantSymbol.Symbol.empty() && SameSymbol(Warrant.WarrantSymbol, symbol_)) symbol_ = Warrant.WarrantSymbol;
  underlyingSymbol_ = Warrant.Underlying;
  lookup_->SetSymbol(symbol_.Symbol, symbol_.Exchange, symbol_.Occurrence, false);
  underlying_ = WarrantUnderlyingAssets().GetAsset(underlyingSymbol_, false);
  for (QWidget* w : {static_cast<QWidget*>(dbWarrant_), static_cast<QWidget*>(dbAsset_),
                     static_cast<QWidget*>(spacerWarrant_), static_cast<QWidget*>(spacerAsset_)})
    w->setVisible(true);
  ShowUnderlyingBar(*dbAsset_, underlying_, underlyingSymbol_);
  const TDateTime now = Now();
  ToPicker(ValueDate_, now);
  ToPicker(ExpiryDate_, Warrant.GetExpiryDate());
  ToPicker(ResetDate_, Warrant.GetExpiryDate());
  edtStrikePrice_->setText(QString::fromStdString(FormatFloat("0.00", Warrant.Strike)));
  const double last = underlying_ ? underlying_->GetUnderlyingPrices()[4] : 0;
  edtStockPrice_->setText(QString::fromStdString(FormatFloat("0.00000000", last)));
  edtBarrier_->setText(QString::fromStdString(FormatFloat("0.00", Warrant.BarrierLevel)));
  ShowOptionBar(*dbWarrant_, Warrant);
  Calculate();
}


}  // namespace mivo
