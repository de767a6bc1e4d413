#include "optionquotes/forms/OptionVolatilityForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/forms/ActiveChildFocus.h"
#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "optionquotes/VolatilityCalculator.h"
#include "options/forms/OptionValueForm.h"
#include "options/forms/WarrantFormHelpers.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/DataBar.h"

namespace mivo {

namespace {
constexpr int kCaptionColumnWidth = 100;

// A plain decimal number greater than 0.
bool Positive(const QLineEdit* Edit, double& Value) {
  return TryStrToFloat(Edit->text().trimmed().toStdString(), Value) && Value > 0;
}

class TWaitCursor {
public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

TfrmOptionVolatility::TfrmOptionVolatility(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmOptionVolatility");
  setWindowTitle("Option Volatility Calculator");
  FormType = tabCalculator;
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  toolbar_ = new QToolBar("Analysis Default", this);
  toolbar_->setObjectName("Analysis Default");
  lookup_ = AddOptionLookup(toolbar_, [this](const TSymbolRec& rec) { SymbolChosen(rec); });
  btnSelect_ = toolbar_->addAction("Select", this, [this] { SelectOption(); });
  btnSelect_->setObjectName("btnSelect");
  btnSelect_->setToolTip("Select an Option");
  btnModel_ = toolbar_->addAction("Model", this, [this] { ChooseModel(); });
  btnModel_->setObjectName("btnModel");
  btnCalculate_ = toolbar_->addAction("Calculate", this, [this] { Calculate(); });
  btnCalculate_->setObjectName("btnCalculate");
  btnCalculate_->setEnabled(false);
  TGlobalForms::StyleToolbar(toolbar_);
  v->addWidget(toolbar_);

  AddContractBars(this, v, dbAsset_, "dbAsset", dbOption_, "dbOption");

  auto* panel = new TResizePanel(this);
  panel->setObjectName("pnlPanels");
  panel->setMinimumHeight(250);
  panel->OnResize = [this](int, int) { ArrangePanels(); };
  pnlPanels_ = panel;

  auto* asset = new QGroupBox("Underlying Asset", panel);
  asset->setObjectName("gbUnderlyingAsset");
  auto* ga = new QGridLayout(asset);
  edSpotPrice_ = AddLabelledEdit(ga, 0, "Market Price:", "edSpotPrice", "100");
  rbtnNoDividends_ = new QRadioButton("No Dividends", asset);
  rbtnNoDividends_->setObjectName("rbtnNoDividends");
  ga->addWidget(rbtnNoDividends_, 1, 0, 1, 2);
  rbtnContinuous_ = new QRadioButton("Continuous Rate:", asset);
  rbtnContinuous_->setObjectName("rbtnContinuous");
  edDividendRate_ = new QLineEdit("0", asset);
  edDividendRate_->setObjectName("edDividendRate");
  ga->addWidget(rbtnContinuous_, 2, 0);
  ga->addWidget(edDividendRate_, 2, 1);
  rbtnPayments_ = new QRadioButton("Dividend Payments:", asset);
  rbtnPayments_->setObjectName("rbtnPayments");
  ga->addWidget(rbtnPayments_, 3, 0, 1, 2);
  const TDividendGrid grid = MakeDividendGrid(asset, "cxtlDividends", "mnuAddDividend", "mnuEditDividend",
                                              "mnuDeleteDividend");
  cxtlDividends_ = grid.Grid;
  cxtlDividends_->setSelectionMode(QAbstractItemView::SingleSelection);
  mnuAddDividend_ = grid.Add;
  mnuEditDividend_ = grid.Edit;
  mnuDeleteDividend_ = grid.Delete;
  connect(mnuAddDividend_, &QAction::triggered, this, [this] { AddDividend(); });
  connect(mnuEditDividend_, &QAction::triggered, this, [this] { EditDividend(); });
  connect(mnuDeleteDividend_, &QAction::triggered, this, [this] { DeleteDividend(); });
  connect(cxtlDividends_, &QTableWidget::cellDoubleClicked, this, [this] { EditDividend(); });
  connect(cxtlDividends_, &QTableWidget::itemSelectionChanged, this, [this] {
    const bool selected = !cxtlDividends_->selectedItems().isEmpty();
    mnuEditDividend_->setEnabled(selected);
    mnuDeleteDividend_->setEnabled(selected);
  });
  ga->addWidget(cxtlDividends_, 4, 0, 1, 2);
  connect(rbtnPayments_, &QRadioButton::clicked, this, [this] {
    ModelSettings.DividendType = dtSpecified;
    if (cxtlDividends_->rowCount() == 0) AddDividend();
    else if (cxtlDividends_->selectedItems().isEmpty()) cxtlDividends_->selectRow(0);
  });
  connect(rbtnContinuous_, &QRadioButton::clicked, this, [this] { ModelSettings.DividendType = dtSpecified; });
  connect(rbtnNoDividends_, &QRadioButton::clicked, this, [this] { ModelSettings.DividendType = dtNone; });

  auto* product = new QGroupBox("Product", panel);
  product->setObjectName("gbProduct");
  auto* gp = new QGridLayout(product);
  gp->addWidget(new QLabel("Type:", product), 0, 0);
  cbxOptionType_ = new QComboBox(product);
  cbxOptionType_->setObjectName("cbxOptionType");
  cbxOptionType_->addItems({"Call", "Put"});
  gp->addWidget(cbxOptionType_, 0, 1);
  edOptionPrice_ = AddLabelledEdit(gp, 1, "Market Price:", "edOptionPrice", "6");
  edExercisePrice_ = AddLabelledEdit(gp, 2, "StrikePrice:", "edExercisePrice", "100");
  dtpValueDate_ = AddLabelledDate(gp, 3, "Value Date:", "dtpValueDate");
  dtpExpiryDate_ = AddLabelledDate(gp, 4, "Expiry Date:", "dtpExpiryDate");
  edDaysToExpiry_ = AddLabelledEdit(gp, 5, "Days to Expiry:", "edDaysToExpiry", "");
  OnEnterKey(edDaysToExpiry_, [this] { DaysEntered(); });
  edRiskFreeRate_ = AddLabelledEdit(gp, 6, "Risk Free Rate:", "edRiskFreeRate", "");
  gp->setRowStretch(7, 1);

  auto* result = new QGroupBox("Calculated Volatility", panel);
  result->setObjectName("gbCalculatedVolatility");
  auto* gr = new QVBoxLayout(result);
  pnlValue_ = new QLabel(result);
  pnlValue_->setObjectName("pnlValue");
  pnlValue_->setAlignment(Qt::AlignCenter);
  pnlValue_->setFrameShape(QFrame::Panel);
  pnlValue_->setFrameShadow(QFrame::Sunken);
  pnlValue_->setMinimumHeight(48);
  QFont big = pnlValue_->font();
  big.setPointSize(big.pointSize() + 8);
  big.setBold(true);
  pnlValue_->setFont(big);
  gr->addWidget(pnlValue_);
  gr->addStretch();
  panels_[0] = asset;
  panels_[1] = product;
  panels_[2] = result;
  v->addWidget(panel, 1);

  pnlModel_ = new QLabel(this);
  pnlModel_->setObjectName("pnlModel");
  pnlModel_->setFrameShape(QFrame::Panel);
  pnlModel_->setAlignment(Qt::AlignCenter);
  v->addWidget(pnlModel_);
  cxtlVolatility_ = new QTableWidget(2, 1, this);
  cxtlVolatility_->setObjectName("cxtlVolatility");
  cxtlVolatility_->horizontalHeader()->hide();
  cxtlVolatility_->verticalHeader()->hide();
  cxtlVolatility_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxtlVolatility_->setColumnWidth(0, kCaptionColumnWidth);
  cxtlVolatility_->setItem(0, 0, new QTableWidgetItem("Market Price"));
  cxtlVolatility_->setItem(1, 0, new QTableWidgetItem("Volatility"));
  cxtlVolatility_->setFixedHeight(2 * cxtlVolatility_->rowHeight(0) + 6);
  cxtlVolatility_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // "$100.00" and "100.00%" fit the 50-pixel columns.
  cxtlVolatility_->setTextElideMode(Qt::ElideNone);
  cxtlVolatility_->setStyleSheet("QTableWidget::item { padding: 0px; }");
  QFont small = cxtlVolatility_->font();
  small.setPointSizeF(small.pointSizeF() * 0.8);
  cxtlVolatility_->setFont(small);
  v->addWidget(cxtlVolatility_);

  Placeholder_ = std::make_unique<TUnderlyingAsset>();
  OptionUnderlying = Placeholder_.get();
  pnlValue_->clear();
  ModelSettings = KelvarnSettings()->OptionModel();
  edRiskFreeRate_->setText(QString::fromStdString(FormatFloat("0.00####%", 0)));
  if (ModelSettings.DividendType == dtNone) rbtnNoDividends_->setChecked(true);
  else rbtnContinuous_->setChecked(true);
  btnModel_->setToolTip(QString::fromStdString(ModelCaption(ModelSettings)));
  const TDateTime today = DayNumber(Today());
  ToPicker(dtpValueDate_, today);
  ToPicker(dtpExpiryDate_, IncMonth(today, 6));
  cbxOptionType_->setCurrentIndex(0);
  edSpotPrice_->clear();
  edOptionPrice_->clear();
  edExercisePrice_->clear();
  pnlModel_->setText(QString::fromStdString(ImpliedVolatilityCaption(ModelSettings.PricingModel, ModelSettings.PricingStyle)));
  edDividendRate_->setText("0");

  for (QLineEdit* e : {edSpotPrice_, edOptionPrice_, edExercisePrice_, edDividendRate_})
    connect(e, &QLineEdit::textChanged, this, [this] { InputsValid(); });
  connect(dtpValueDate_, &QDateTimeEdit::dateTimeChanged, this, [this] { DatesChanged(true); });
  connect(dtpExpiryDate_, &QDateTimeEdit::dateTimeChanged, this, [this] { DatesChanged(false); });
  InputsValid();
  resize(800, 440);
}

TfrmOptionVolatility::~TfrmOptionVolatility() { lookup_->OnSymbolSelected = nullptr; }

TUnderlyingAssetBase* TfrmOptionVolatility::Underlying() const {
  if (InstrumentTypeFromText(SymbolRec.Instrument) == itWarrant) return WarrantUnderlying;
  return OptionUnderlying;
}

void TfrmOptionVolatility::showEvent(QShowEvent* Event) {
  TSubjectForm::showEvent(Event);
  QTimer::singleShot(0, this, [this] { FocusWhenActive(this, lookup_->findChild<QLineEdit*>()); });
}

void TfrmOptionVolatility::SetSymbol(const TSymbolRec& Record) {
  if (!IsValidSymbolRec(Record)) return;
  lookup_->SetSymbolRec(Record);
  SymbolChosen(Record);
}

void TfrmOptionVolatility::SymbolChosen(const TSymbolRec& Symbol) {
  if (SameSymbol(Symbol, SymbolRec)) return;
  TSecurityServices::AddRecentSymbol(Symbol);
  if (IsUnderlyingChoice(Symbol)) {
    btnSelect_->setEnabled(true);
    Option = TOption();
    Warrant.reset();
    ApplyModel(KelvarnSettings()->OptionModel());
    ShowUnderlying(Symbol);
  } else if (InstrumentTypeFromText(Symbol.Instrument) == itWarrant) {
    btnSelect_->setEnabled(false);
    std::unique_ptr<TWarrantBase> w = TWarrantClassFactory::CreateWarrant(TSymbolRec(), Symbol, DayNumber(Today()));
    if (RefuseUnsupportedWarrant(w ? w->Kind : 0)) return;
    SymbolRec = Symbol;
    Warrant = std::move(w);
    WarrantUnderlying = WarrantUnderlyingAssets().GetAsset(Warrant->Underlying, true);
    ApplyModel(KelvarnSettings()->TradingWarrantModel());
    ShowContract(*Warrant, WarrantUnderlying);
  } else {
    btnSelect_->setEnabled(true);
    SymbolRec = Symbol;
    Option = TOption();
    Option.Symbol = Symbol.Symbol;
    Option.Exchange = Symbol.Exchange;
    Option.Occurrence = Symbol.Occurrence;
    Option.Refresh(static_cast<std::int32_t>(DayNumber(Today())));
    Warrant.reset();
    ApplyModel(KelvarnSettings()->OptionModel());
    ShowContract(Option, nullptr);
  }
  if (InputsValid()) Calculate();
}

// An underlying chosen without a contract: its quote and price; the
// contract's fields stay as they are until "Select" gives one.
void TfrmOptionVolatility::ShowUnderlying(const TSymbolRec& Symbol) {
  Loading_ = true;
  SymbolRec = Symbol;
  UnderlyingSymbol = Symbol;
  if (TUnderlyingAssetBase* shared = UnderlyingAssets().GetAsset(Symbol)) {
    Placeholder_.reset();
    OptionUnderlying = shared;
  }
  TUnderlyingAssetBase* u = OptionUnderlying != Placeholder_.get() ? OptionUnderlying : nullptr;
  if (u) u->LoadDividends(DayNumber(Today()), 0);
  dbAsset_->setVisible(true);
  dbOption_->setVisible(false);
  ShowUnderlyingBar(*dbAsset_, u, Symbol);
  const double last = u ? u->GetUnderlyingValue(qvLast) : 0;
  edSpotPrice_->setText(QString::fromStdString(FormatFloat("0.00", last)));
  Loading_ = false;
  RefreshDividends(FromPicker(dtpExpiryDate_));
}

void TfrmOptionVolatility::ShowContract(TOptionBase& Contract, TUnderlyingAssetBase* WarrantAsset) {
  Loading_ = true;
  SymbolRec = Contract.GetSymbolRec();
  if (Warrant) SymbolRec.Instrument = "Warrant";
  UnderlyingSymbol = Contract.Underlying;
  lookup_->SetSymbol(SymbolRec.Symbol, SymbolRec.Exchange, SymbolRec.Occurrence, false);
  TUnderlyingAssetBase* u = WarrantAsset;
  if (!Warrant) {
    Placeholder_.reset();
    OptionUnderlying = UnderlyingAssets().GetAsset(UnderlyingSymbol);
    u = OptionUnderlying;
  }
  const TDateTime today = DayNumber(Today());
  if (u) u->LoadDividends(today, 0);
  dbAsset_->setVisible(true);
  dbOption_->setVisible(true);
  ShowUnderlyingBar(*dbAsset_, u, UnderlyingSymbol);
  ShowOptionBar(*dbOption_, Contract);
  dbOption_->SetOpenInterest(Contract.OpenInterest);
  ToPicker(dtpValueDate_, Now());
  ToPicker(dtpExpiryDate_, Contract.GetExpiryDate());
  cbxOptionType_->setCurrentIndex(Contract.OptionType == otPut ? 1 : 0);
  const double last = u ? u->GetUnderlyingValue(qvLast) : 0;
  edSpotPrice_->setText(QString::fromStdString(FormatFloat("0.00", last)));
  edOptionPrice_->setText(QString::fromStdString(FormatFloat("0.00", Contract.Last)));
  edExercisePrice_->setText(QString::fromStdString(FormatFloat("0.00", Contract.Strike)));
  edRiskFreeRate_->setText(QString::fromStdString(FormatFloat("0.00####%", Contract.InterestRate * 100)));
  Loading_ = false;
  RefreshDividends(FromPicker(dtpExpiryDate_));
}

void TfrmOptionVolatility::ApplyModel(const TOptionModelSettings& Settings) {
  ModelSettings = Settings;
  TUnderlyingAssetBase* u = Underlying();
  if (ModelSettings.DividendType == dtNone) rbtnNoDividends_->setChecked(true);
  else if (!u || u == Placeholder_.get()) rbtnContinuous_->setChecked(true);
  else if (u->Dividends.Count() == 0) rbtnContinuous_->setChecked(true);
  else rbtnPayments_->setChecked(true);
  if (Pricer) {
    Pricer->SetSteps(ModelSettings.Steps);
    Pricer->SetStyle(ModelSettings.PricingStyle);
  }
  btnModel_->setToolTip(QString::fromStdString(ModelCaption(ModelSettings)));
}

void TfrmOptionVolatility::Update(std::int32_t Code, const std::string& Data) {
  TSubjectForm::Update(Code, Data);
  switch (Code) {
    case 255: ApplyModel(KelvarnSettings()->OptionModel()); break;
    case 217: ApplyModel(KelvarnSettings()->TradingWarrantModel()); break;
    case 218: ApplyModel(KelvarnSettings()->InstalmentWarrantModel()); break;
    case 219: ApplyModel(KelvarnSettings()->StruInvWarrantModel()); break;
    case 221: ApplyModel(KelvarnSettings()->EndowmentWarrantModel()); break;
    default: break;
  }
}

bool TfrmOptionVolatility::InputsValid() {
  const TDateTime value = FromPicker(dtpValueDate_), expiry = FromPicker(dtpExpiryDate_);
  edDaysToExpiry_->setText(QString::number(static_cast<long long>(std::floor(expiry) - std::floor(value))));
  double spot = 0, price = 0, strike = 0;
  const bool valid = expiry > value && Positive(edSpotPrice_, spot) && Positive(edOptionPrice_, price) &&
                     Positive(edExercisePrice_, strike);
  btnCalculate_->setEnabled(valid);
  return valid;
}

void TfrmOptionVolatility::DaysEntered() {
  double days = 0;
  if (!TryStrToFloat(edDaysToExpiry_->text().trimmed().toStdString(), days)) return;
  ToPicker(dtpExpiryDate_, std::floor(FromPicker(dtpValueDate_)) + days);
  RefreshDividends(FromPicker(dtpExpiryDate_));
}

void TfrmOptionVolatility::DatesChanged(bool ValueDate) {
  TUnderlyingAssetBase* u = Underlying();
  if (ValueDate && u && u != Placeholder_.get() && !Loading_) u->LoadDividends(FromPicker(dtpValueDate_), 0);
  RefreshDividends(FromPicker(dtpExpiryDate_));
  InputsValid();
}

double TfrmOptionVolatility::Implied(double Spot, double Price, TOptionType Type, double X, double R, double T) {
  if (ModelSettings.PricingModel == pmBlackScholes) {
    TUnderlyingAssetBase* u = Underlying();
    const int kind = u && u != Placeholder_.get() ? InstrumentTypeFromText(u->Symbol.Instrument) : itStock;
    return TOptionProc::ImpliedVolatility(kind ? kind : itStock, Type, Spot, X, R, T, Price, ModelSettings, Dividends);
  }
  if (ModelSettings.PricingModel != pmBinomial) return -1;
  if (!Pricer) {
    try {
      Pricer = std::make_unique<TBinomialTree>(PricingLibraryFolder());
    } catch (const std::exception& e) {
      MessageDlg(e.what(), mtError, {mbOK});
      return -1;
    }
    Pricer->SetSteps(ModelSettings.Steps);
    Pricer->SetStyle(ModelSettings.PricingStyle);
  }
  Pricer->ValuationDay = static_cast<std::int32_t>(std::floor(FromPicker(dtpValueDate_)));
  const double v = Pricer->ImpliedVolatility(Type, ModelSettings, Spot, X, R, T, Price, Dividends);
  if (!Pricer->LastError.empty()) MessageDlg(Pricer->LastError, mtError, {mbOK});
  return v;
}

void TfrmOptionVolatility::Calculate() {
  TWaitCursor wait;
  const TPricingStyleType style = Pricer ? Pricer->Style() : ModelSettings.PricingStyle;
  pnlModel_->setText(QString::fromStdString(ImpliedVolatilityCaption(ModelSettings.PricingModel, style)));
  cxtlVolatility_->setColumnCount(1);
  double price = 0, spot = 0, strike = 0;
  if (!Positive(edOptionPrice_, price) || !Positive(edSpotPrice_, spot) || !Positive(edExercisePrice_, strike)) return;
  const TOptionType type = cbxOptionType_->currentIndex() == 0 ? otCall : otPut;
  const TDateTime value = FromPicker(dtpValueDate_), expiry = FromPicker(dtpExpiryDate_);
  const double T = (expiry - value) / 365.25;
  double R = 0, yield = 0;
  try {
    R = RateOfText(edRiskFreeRate_->text().toStdString());
    if (rbtnContinuous_->isChecked()) yield = RateOfText(edDividendRate_->text().toStdString());
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
    return;
  }
  Dividends = TDividendList();
  TUnderlyingAssetBase* u = Underlying();
  if (u && rbtnPayments_->isChecked()) Dividends.CopyRange(u->Dividends, value, expiry);
  Dividends.DividendYield = yield;

  pnlValue_->setText(QString::fromStdString(VolatilityText(Implied(spot, price, type, strike, R, T))));

  const std::vector<double> prices =
      SensitivityPrices(cxtlVolatility_->viewport()->width(), cxtlVolatility_->columnWidth(0), spot);
  for (double at : prices) {
    const int c = cxtlVolatility_->columnCount();
    cxtlVolatility_->setColumnCount(c + 1);
    cxtlVolatility_->setColumnWidth(c, kSensitivityColumnWidth);
    const double vol = Implied(at, price, type, strike, R, T);
    cxtlVolatility_->setItem(0, c, new QTableWidgetItem(QString::fromStdString(FormatFloat("$0.00", at))));
    cxtlVolatility_->setItem(1, c, new QTableWidgetItem(QString::fromStdString(VolatilityText(vol))));
  }
}

void TfrmOptionVolatility::RefreshDividends(TDateTime EndDate) {
  if (Loading_) return;
  TUnderlyingAssetBase* u = Underlying();
  if (!u) {
    cxtlDividends_->setRowCount(0);
    return;
  }
  const TDividendList& list = u->Dividends;
  edDividendRate_->blockSignals(true);
  edDividendRate_->setText(QString::fromStdString(FormatFloat("0.00%", list.DividendYield * 100)));
  edDividendRate_->blockSignals(false);
  FillDividendRows(cxtlDividends_, list, EndDate);
  const bool selected = !cxtlDividends_->selectedItems().isEmpty();
  mnuEditDividend_->setEnabled(selected);
  mnuDeleteDividend_->setEnabled(selected);
}

void TfrmOptionVolatility::AddDividend() {
  TUnderlyingAssetBase* u = Underlying();
  if (!u || !OptionValueDialogs().DividendEntry) return;
  TDateTime exDate = DayNumber(Today());
  double amount = 0;
  if (!OptionValueDialogs().DividendEntry(true, UnderlyingSymbol, exDate, amount)) return;
  u->Dividends.AddDividend(std::make_unique<TDividend>(amount, exDate));
  RefreshDividends(FromPicker(dtpExpiryDate_));
}

void TfrmOptionVolatility::EditDividend() {
  TUnderlyingAssetBase* u = Underlying();
  const QList<QTableWidgetItem*> selected = cxtlDividends_->selectedItems();
  if (!u || selected.isEmpty() || !OptionValueDialogs().DividendEntry) return;
  const int row = selected.first()->row();
  TDividend* d = u->Dividends.GetDividend(cxtlDividends_->item(row, 0)->data(Qt::UserRole).toInt());
  if (!d) return;
  TDateTime exDate = d->ExDate;
  double amount = d->Amount;
  if (!OptionValueDialogs().DividendEntry(false, UnderlyingSymbol, exDate, amount)) return;
  d->ExDate = std::floor(exDate);
  d->Amount = amount;
  RefreshDividends(FromPicker(dtpExpiryDate_));
}

void TfrmOptionVolatility::DeleteDividend() {
  TUnderlyingAssetBase* u = Underlying();
  const QList<QTableWidgetItem*> selected = cxtlDividends_->selectedItems();
  if (!u || selected.isEmpty()) return;
  TDividend* d = u->Dividends.GetDividend(cxtlDividends_->item(selected.first()->row(), 0)->data(Qt::UserRole).toInt());
  if (!d) return;
  if (MessageDlg("Are you sure you wish to delete this dividend entry?", mtConfirmation, {mbYes, mbNo}) != mrYes)
    return;
  u->DeleteDividend(d);
  RefreshDividends(FromPicker(dtpExpiryDate_));
}

void TfrmOptionVolatility::SelectOption() {
  TSymbolRec chosen;
  if (!OptionValueDialogs().OptionSelection) return;
  if (!OptionValueDialogs().OptionSelection(SymbolRec, UnderlyingSymbol, chosen) || !IsValidSymbolRec(chosen)) return;
  TSecurityServices::AddRecentSymbol(chosen);
  Option = TOption();
  Option.Symbol = chosen.Symbol;
  Option.Exchange = chosen.Exchange;
  Option.Occurrence = chosen.Occurrence;
  Option.Refresh(static_cast<std::int32_t>(DayNumber(Today())));
  SymbolRec = chosen;
  ShowContract(Option, nullptr);
  if (InputsValid()) Calculate();
}

void TfrmOptionVolatility::ChooseModel() {
  if (!OptionValueDialogs().Model) return;
  // A trading warrant's model is edited in the trading-warrant dialog.
  TOptionModelSettings settings = ModelSettings;
  if (OptionValueDialogs().Model(settings, Warrant != nullptr)) ApplyModel(settings);
}

void TfrmOptionVolatility::ArrangePanels() {
  const int w = std::max(197, (pnlPanels_->width() - 10) / 3);
  const int h = pnlPanels_->height();
  for (int i = 0; i < 3; ++i) panels_[i]->setGeometry(i * (w + 5), 0, w, h);
}

void RegisterOptionVolatilityWindow() {
  TGlobalForms::RegisterWindowClass(kOptionVolatilityClass, FormClassOf<TfrmOptionVolatility>("TfrmOptionVolatility"));
}

}  // namespace mivo
