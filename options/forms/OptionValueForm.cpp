#include "options/forms/OptionValueForm.h"

#include <QScrollArea>
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "options/forms/WarrantFormHelpers.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/DataBar.h"

namespace mivo {

namespace {
constexpr const char* kRows[] = {"Market Price", "Volatility", "Option Value", "", "Delta",
                                 "Gamma",        "Theta",      "Vega",         "Rho"};
constexpr const char* kGreekNames[] = {"Delta", "Gamma", "Theta", "Vega", "Rho"};
constexpr int kProductColumnWidth = 50;

// A number typed with or without a trailing "%"; false when it is none.
bool Number(const QLineEdit* edit, double& out) {
  std::string text = edit->text().trimmed().toStdString();
  text.erase(std::remove(text.begin(), text.end(), '%'), text.end());
  return !text.empty() && TryStrToFloat(text, out);
}

}  // namespace

TOptionValueDialogs& OptionValueDialogs() {
  static TOptionValueDialogs dialogs;
  return dialogs;
}

TfrmOptionValue::TfrmOptionValue(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmOptionValue");
  setWindowTitle("Fair Value");
  FormType = tabCalculator;
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  toolbar_ = new QToolBar("Fair Value", this);
  toolbar_->setObjectName("tbOptionValue");
  lookup_ = AddOptionLookup(toolbar_, [this](const TSymbolRec& rec) { SymbolChosen(rec); });
  actSelect_ = toolbar_->addAction("Select", this, [this] { SelectOption(); });
  actSelect_->setObjectName("actSelect");
  actSelect_->setToolTip("Select an Option");
  actModel_ = toolbar_->addAction("M", this, [this] { ChooseModel(); });
  actModel_->setObjectName("actModel");
  actCalculate_ = toolbar_->addAction("Calculate", this, [this] { Calculate(); });
  actCalculate_->setObjectName("actCalculate");
  actCalculate_->setToolTip("Recalculate");
  actCalculate_->setEnabled(false);
  v->addWidget(toolbar_);

  AddContractBars(this, v, dbUnderlying_, "dbUnderlying", dbOption_, "dbOption");

  auto* pages = new QTabWidget(this);
  pages->setObjectName("pgcPages");
  // In a window smaller than the groups need, the page scrolls instead of
  // cutting their fields.
  auto* scroll = new QScrollArea(pages);
  scroll->setObjectName("sbxCalculator");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* panel = new TResizePanel(scroll);
  panel->setObjectName("pnlCalculator");
  panel->OnResize = [this](int, int) { ArrangePanels(); };
  pnlGroups_ = panel;
  scroll->setWidget(panel);
  pages->addTab(scroll, "Fair Value");

  auto* asset = new QGroupBox("Underlying Asset", panel);
  asset->setObjectName("gbUnderlyingAsset");
  auto* ga = new QGridLayout(asset);
  edSpotPrice_ = AddLabelledEdit(ga, 0, "Market Price:", "edSpotPrice", "1");
  rbContinuous_ = new QRadioButton("Continuous Rate:", asset);
  rbContinuous_->setObjectName("rbContinuousRate");
  edDividendRate_ = new QLineEdit(asset);
  edDividendRate_->setObjectName("edDividendRate");
  ga->addWidget(rbContinuous_, 1, 0);
  ga->addWidget(edDividendRate_, 1, 1);
  rbDividends_ = new QRadioButton("Dividend Payments:", asset);
  rbDividends_->setObjectName("rbDividendPayments");
  ga->addWidget(rbDividends_, 2, 0, 1, 2);
  const TDividendGrid grid = MakeDividendGrid(asset, "grdDividends", "actAddDividend", "actEditDividend",
                                              "actDeleteDividend");
  grdDividends_ = grid.Grid;
  actAddDividend_ = grid.Add;
  actEditDividend_ = grid.Edit;
  actDeleteDividend_ = grid.Delete;
  connect(actAddDividend_, &QAction::triggered, this, [this] { AddDividend(); });
  connect(actEditDividend_, &QAction::triggered, this, [this] { EditDividend(); });
  connect(actDeleteDividend_, &QAction::triggered, this, [this] { DeleteDividend(); });
  connect(grdDividends_, &QTableWidget::cellDoubleClicked, this, [this] { EditDividend(); });
  ga->addWidget(grdDividends_, 3, 0, 1, 2);
  rbNoDividends_ = new QRadioButton("No Dividends", asset);
  rbNoDividends_->setObjectName("rbNoDividends");
  ga->addWidget(rbNoDividends_, 4, 0, 1, 2);
  connect(rbDividends_, &QRadioButton::clicked, this, [this] {
    model_.DividendType = dtSpecified;
    if (grdDividends_->rowCount() == 0) AddDividend();
    else grdDividends_->selectRow(0);
  });
  connect(rbContinuous_, &QRadioButton::clicked, this, [this] { model_.DividendType = dtSpecified; });
  connect(rbNoDividends_, &QRadioButton::clicked, this, [this] { model_.DividendType = dtNone; });

  auto* option = new QGroupBox("Option", panel);
  option->setObjectName("gbOption");
  auto* go = new QGridLayout(option);
  go->addWidget(new QLabel("Type:", option), 0, 0);
  cbxOptionType_ = new QComboBox(option);
  cbxOptionType_->setObjectName("cbxOptionType");
  cbxOptionType_->addItems({"Call", "Put"});
  go->addWidget(cbxOptionType_, 0, 1);
  edVolatility_ = AddLabelledEdit(go, 1, "Volatility:", "edVolatility", "");
  edStrikePrice_ = AddLabelledEdit(go, 2, "Strike Price:", "edStrikePrice", "");
  dtpValueDate_ = AddLabelledDate(go, 3, "Value Date:", "dtpValueDate");
  dtpExpiryDate_ = AddLabelledDate(go, 4, "Expiry Date:", "dtpExpiryDate");
  edDaysToExpiry_ = AddLabelledEdit(go, 5, "Days to Expiry:", "edDaysToExpiry", "0");
  OnEnterKey(edDaysToExpiry_, [this] { DaysEntered(); });
  edRiskFreeRate_ = AddLabelledEdit(go, 6, "Risk Free Rate:", "edRiskFreeRate", "");
  go->setRowStretch(7, 1);

  auto* result = new QGroupBox("Calculated Fair Value", panel);
  result->setObjectName("gbFairValue");
  auto* gr = new QGridLayout(result);
  pnlModel_ = new QLabel(result);
  pnlModel_->setObjectName("pnlModel");
  gr->addWidget(pnlModel_, 0, 0, 1, 2);
  pnlValue_ = new QLabel(result);
  pnlValue_->setObjectName("pnlValue");
  pnlValue_->setAlignment(Qt::AlignCenter);
  pnlValue_->setFrameShape(QFrame::Panel);
  pnlValue_->setFrameShadow(QFrame::Sunken);
  pnlValue_->setMinimumHeight(40);
  QFont big = pnlValue_->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  pnlValue_->setFont(big);
  gr->addWidget(pnlValue_, 1, 0, 1, 2);
  for (int i = 0; i < 5; ++i) {
    gr->addWidget(new QLabel(QString(kGreekNames[i]) + ":", result), i + 2, 0);
    lblGreeks_[i] = new QLabel("-", result);
    lblGreeks_[i]->setObjectName(QString("lbl") + kGreekNames[i]);
    gr->addWidget(lblGreeks_[i], i + 2, 1);
  }
  gr->setRowStretch(7, 1);
  groups_[0] = asset;
  groups_[1] = option;
  groups_[2] = result;

  grdProductValues_ = new QTableWidget(9, 0, pages);
  grdProductValues_->setObjectName("grdProductValues");
  QStringList rows;
  for (const char* r : kRows) rows << r;
  grdProductValues_->setVerticalHeaderLabels(rows);
  grdProductValues_->verticalHeader()->setFixedWidth(100);
  grdProductValues_->horizontalHeader()->hide();
  grdProductValues_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pages->addTab(grdProductValues_, "Product Values");
  v->addWidget(pages, 1);

  const TDateTime today = DayNumber(Today());
  ToPicker(dtpValueDate_, today);
  ToPicker(dtpExpiryDate_, today);
  placeholder_ = std::make_unique<TUnderlyingAsset>();
  underlying_ = placeholder_.get();
  model_ = KelvarnSettings()->OptionModel();
  if (model_.DividendType == dtNone) rbNoDividends_->setChecked(true);
  else rbContinuous_->setChecked(true);
  ShowModelCaption();
  ClearResults();

  for (QLineEdit* e : {edSpotPrice_, edStrikePrice_, edVolatility_, edDividendRate_})
    connect(e, &QLineEdit::textChanged, this, [this] { InputsValid(); });
  for (QDateTimeEdit* d : {dtpValueDate_, dtpExpiryDate_})
    connect(d, &QDateTimeEdit::dateTimeChanged, this, [this] { InputsValid(); });
  connect(dtpValueDate_, &QDateTimeEdit::dateTimeChanged, this, [this] {
    if (underlying_ != placeholder_.get() && !loading_) {
      underlying_->LoadDividends(FromPicker(dtpValueDate_), 0);
      RefreshDividends();
    }
  });
  connect(dtpExpiryDate_, &QDateTimeEdit::dateTimeChanged, this, [this] { RefreshDividends(); });
  InputsValid();
  RefreshDividends();
  // The three groups stand side by side at their full height; a smaller
  // window would cut their fields.
  int need = 0, least = 197;
  for (QWidget* g : groups_) {
    need = std::max(need, g->minimumSizeHint().height());
    least = std::max(least, g->minimumSizeHint().width());
  }
  pnlGroups_->setMinimumSize(3 * least + 10, need);
  resize(std::max(760, 3 * least + 40), std::max(420, need + 140));
}

TfrmOptionValue::~TfrmOptionValue() { lookup_->OnSymbolSelected = nullptr; }

TUnderlyingAssetBase* TfrmOptionValue::Underlying() const { return underlying_; }

void TfrmOptionValue::SetSymbol(const TSymbolRec& Record) {
  if (!IsValidSymbolRec(Record)) return;
  lookup_->SetSymbolRec(Record);
  SymbolChosen(Record);
}

void TfrmOptionValue::ShowModelCaption() {
  const std::string caption = std::string(PricingModelNames[model_.PricingModel]) + " " +
                              PricingStyleNames[model_.PricingStyle];
  pnlModel_->setText(QString::fromStdString(caption));
  actModel_->setToolTip(QString::fromStdString(caption));
}

void TfrmOptionValue::ClearResults() {
  pnlValue_->clear();
  for (QLabel* l : lblGreeks_) l->setText("-");
  grdProductValues_->setColumnCount(0);
}

void TfrmOptionValue::SymbolChosen(const TSymbolRec& Symbol) {
  if (SameSymbol(Symbol, symbol_)) return;
  TSecurityServices::AddRecentSymbol(Symbol);
  if (IsUnderlyingChoice(Symbol)) {
    warrant_.reset();
    option_ = TOption();
    actSelect_->setEnabled(true);
    ApplyModel(KelvarnSettings()->OptionModel());
    LoadUnderlying(Symbol);
  } else if (InstrumentTypeFromText(Symbol.Instrument) == itWarrant) {
    std::unique_ptr<TWarrantBase> w = TWarrantClassFactory::CreateWarrant(TSymbolRec(), Symbol, DayNumber(Today()));
    if (RefuseUnsupportedWarrant(w ? w->Kind : 0)) return;
    warrant_ = std::move(w);
    actSelect_->setEnabled(false);
    ApplyModel(KelvarnSettings()->TradingWarrantModel());
    LoadWarrant();
  } else {
    warrant_.reset();
    actSelect_->setEnabled(true);
    option_ = TOption();
    option_.Symbol = Symbol.Symbol;
    option_.Exchange = Symbol.Exchange;
    option_.Occurrence = Symbol.Occurrence;
    option_.Refresh(static_cast<std::int32_t>(DayNumber(Today())));
    ApplyModel(KelvarnSettings()->OptionModel());
    LoadOption();
  }
  if (InputsValid()) Calculate();
}

void TfrmOptionValue::LoadCommon(TOptionBase& Contract, TUnderlyingAssetBase* U) {
  loading_ = true;
  ClearResults();
  symbol_ = Contract.GetSymbolRec();
  underlyingSymbol_ = Contract.Underlying;
  lookup_->SetSymbol(symbol_.Symbol, symbol_.Exchange, symbol_.Occurrence, false);
  if (U) {
    underlying_ = U;
    placeholder_.reset();
  }
  const TDateTime today = DayNumber(Today());
  if (U) U->LoadDividends(today, 0);
  dbUnderlying_->setVisible(true);
  dbOption_->setVisible(true);
  ShowUnderlyingBar(*dbUnderlying_, U, underlyingSymbol_);
  ShowOptionBar(*dbOption_, Contract);
  dbOption_->SetOpenInterest(Contract.OpenInterest);
  ToPicker(dtpValueDate_, today);
  ToPicker(dtpExpiryDate_, Contract.GetExpiryDate());
  cbxOptionType_->setCurrentIndex(Contract.OptionType == otPut ? 1 : 0);
  const double last = U ? U->GetUnderlyingValue(qvLast) : 0;
  edSpotPrice_->setText(QString::fromStdString(FormatFloat("0.00", last)));
  edStrikePrice_->setText(QString::fromStdString(FormatFloat("0.00", Contract.Strike)));
  edRiskFreeRate_->setText(QString::fromStdString(FormatFloat("0.00####%", Contract.InterestRate * 100)));
  loading_ = false;
  RefreshDividends();
  ShowVolatility();
  grdProductValues_->setVerticalHeaderItem(2, new QTableWidgetItem(warrant_ ? "Warrant Value" : "Option Value"));
}

// An underlying chosen without a contract: its quote, price and volatility;
// the contract's fields stay as they are until "Select" gives one.
void TfrmOptionValue::LoadUnderlying(const TSymbolRec& Symbol) {
  loading_ = true;
  ClearResults();
  symbol_ = Symbol;
  underlyingSymbol_ = Symbol;
  if (TUnderlyingAsset* U = UnderlyingAssets().GetAsset(Symbol)) {
    underlying_ = U;
    placeholder_.reset();
    U->LoadDividends(DayNumber(Today()), 0);
  }
  const TUnderlyingAssetBase* shown = underlying_ != placeholder_.get() ? underlying_ : nullptr;
  dbUnderlying_->setVisible(true);
  dbOption_->setVisible(false);
  ShowUnderlyingBar(*dbUnderlying_, shown, Symbol);
  const double last = shown ? shown->GetUnderlyingValue(qvLast) : 0;
  edSpotPrice_->setText(QString::fromStdString(FormatFloat("0.00", last)));
  loading_ = false;
  RefreshDividends();
  ShowVolatility();
}

void TfrmOptionValue::LoadOption() {
  LoadCommon(option_, UnderlyingAssets().GetAsset(option_.Underlying));
}

void TfrmOptionValue::LoadWarrant() {
  LoadCommon(*warrant_, WarrantUnderlyingAssets().GetAsset(warrant_->Underlying, true));
}

void TfrmOptionValue::ShowVolatility() {
  double v = -1;
  if (underlying_ != placeholder_.get()) {
    if (warrant_) v = GetWarrantVolatility(*underlying_, *warrant_, 0);
    else if (!option_.Symbol.empty()) v = underlying_->GetVolatility(option_, 0);
    if (v == -1) v = underlying_->GetHistoricalVolatility();
  }
  edVolatility_->setText(v == -1 ? "N/A" : QString::fromStdString(FormatFloat("0.00%", v * 100)));
}

void TfrmOptionValue::ApplyModel(const TOptionModelSettings& Settings) {
  model_ = Settings;
  if (underlying_ != placeholder_.get() && !symbol_.Symbol.empty()) ShowVolatility();
  if (model_.DividendType == dtNone) rbNoDividends_->setChecked(true);
  else if (underlying_->Dividends.Count() == 0) rbContinuous_->setChecked(true);
  else rbDividends_->setChecked(true);
  ShowModelCaption();
}

void TfrmOptionValue::Update(std::int32_t Code, const std::string& Data) {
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

bool TfrmOptionValue::InputsValid() {
  if (edDividendRate_->text().trimmed().isEmpty()) edDividendRate_->setText("0");
  const TDateTime value = FromPicker(dtpValueDate_), expiry = FromPicker(dtpExpiryDate_);
  edDaysToExpiry_->setText(QString::number(static_cast<long long>(std::floor(expiry) - std::floor(value))));
  double yield = 0, spot = 0, vol = 0, strike = 0;
  const bool valid = std::floor(expiry) > std::floor(value) && Number(edDividendRate_, yield) &&
                     Number(edSpotPrice_, spot) && spot > 0 && Number(edVolatility_, vol) && vol > 0 &&
                     Number(edStrikePrice_, strike) && strike > 0;
  actCalculate_->setEnabled(valid);
  return valid;
}

void TfrmOptionValue::DaysEntered() {
  std::int64_t days = 0;
  if (!TryStrToInt(edDaysToExpiry_->text().trimmed().toStdString(), days)) return;
  ToPicker(dtpExpiryDate_, std::floor(FromPicker(dtpValueDate_)) + static_cast<double>(days));
}

bool TfrmOptionValue::Price(double S, double X, double R, double T, double Sigma, TOptionPricingResult& Result) {
  const TDateTime value = std::floor(FromPicker(dtpValueDate_)), expiry = std::floor(FromPicker(dtpExpiryDate_));
  dividends_ = TDividendList();
  dividends_.CopyRange(underlying_->Dividends, value, expiry);
  if (!rbDividends_->isChecked()) dividends_.Clear();
  double yield = 0;
  dividends_.DividendYield = rbContinuous_->isChecked() && Number(edDividendRate_, yield) ? yield / 100 : 0;
  const int kind = InstrumentTypeFromText(underlying_->Symbol.Instrument);
  if (model_.PricingModel != pmBinomial) {
    TOptionProc::CalcOptionValues(kind, model_, S, X, R, T, Sigma, dividends_, Result, true);
    return true;
  }
  try {
    if (!tree_) tree_ = std::make_unique<TBinomialTree>(PricingLibraryFolder());
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
    return false;
  }
  tree_->SetStyle(model_.PricingStyle);
  tree_->SetSteps(model_.Steps);
  tree_->ValuationDay = static_cast<std::int32_t>(value);
  tree_->CalcOptionValues(model_, dividends_, S, X, R, T, Sigma, Result, true);
  if (!tree_->LastError.empty()) {
    MessageDlg(tree_->LastError, mtError, {mbOK});
    return false;
  }
  return true;
}

void TfrmOptionValue::Calculate() {
  ClearResults();
  ShowModelCaption();
  double S = 0, X = 0, rate = 0, vol = 0;
  if (!Number(edSpotPrice_, S) || !Number(edStrikePrice_, X) || !Number(edVolatility_, vol)) return;
  if (!Number(edRiskFreeRate_, rate)) rate = 0;
  const double R = rate / 100, sigma = vol / 100;
  const double T = (std::floor(FromPicker(dtpExpiryDate_)) - std::floor(FromPicker(dtpValueDate_))) / 365.25;
  TOptionPricingResult r;
  if (!Price(S, X, R, T, sigma, r)) return;
  const bool call = cbxOptionType_->currentIndex() == 0;
  const double values[] = {call ? r.CallDelta : r.PutDelta, call ? r.CallGamma : r.PutGamma,
                           call ? r.CallTheta : r.PutTheta, call ? r.CallVega : r.PutVega,
                           call ? r.CallRho : r.PutRho};
  pnlValue_->setText(QString::fromStdString(FormatFloat("$0.000###", call ? r.CallPrice : r.PutPrice)));
  for (int i = 0; i < 5; ++i) lblGreeks_[i]->setText(QString::fromStdString(FormatFloat("0.000###", values[i])));

  // The width of the page area, which the table fills when it is shown: a
  // page not shown keeps the size it had when it was last shown.
  const int width = grdProductValues_->parentWidget()->width() - grdProductValues_->verticalHeader()->width();
  const int n = width / kProductColumnWidth;
  if (n <= 0) return;
  grdProductValues_->setColumnCount(n);
  const double step = S * 0.05;
  for (int c = 0; c < n; ++c) {
    const double spot = S - (n / 2) * step + c * step;
    TOptionPricingResult p;
    if (!Price(spot, X, R, T, sigma, p)) return;
    const double cells[] = {call ? p.CallPrice : p.PutPrice, call ? p.CallDelta : p.PutDelta,
                            call ? p.CallGamma : p.PutGamma, call ? p.CallTheta : p.PutTheta,
                            call ? p.CallVega : p.PutVega,   call ? p.CallRho : p.PutRho};
    auto set = [&](int row, const std::string& text) {
      grdProductValues_->setItem(row, c, new QTableWidgetItem(QString::fromStdString(text)));
    };
    set(0, FormatFloat("$0.00", spot));
    set(1, FormatFloat("0%", sigma * 100));
    set(2, FormatFloat("$0.000", cells[0]));
    set(3, "");
    for (int g = 0; g < 5; ++g) set(4 + g, FormatFloat("0.000", cells[1 + g]));
    grdProductValues_->setColumnWidth(c, kProductColumnWidth);
  }
}

void TfrmOptionValue::RefreshDividends() {
  if (loading_) return;
  const TDateTime expiry = std::floor(FromPicker(dtpExpiryDate_));
  const int current = grdDividends_->currentRow();
  const TDividendList& list = underlying_->Dividends;
  FillDividendRows(grdDividends_, list, expiry);
  edDividendRate_->setText(QString::fromStdString(FormatFloat("0.00##%", list.DividendYield * 100)));
  const bool rows = grdDividends_->rowCount() > 0;
  if (rows) grdDividends_->setCurrentCell(std::clamp(current, 0, grdDividends_->rowCount() - 1), 0);
  actEditDividend_->setEnabled(rows);
  actDeleteDividend_->setEnabled(rows);
}

void TfrmOptionValue::AddDividend() {
  TDateTime exDate = DayNumber(Today());
  double amount = 0;
  if (!OptionValueDialogs().DividendEntry) return;
  if (!OptionValueDialogs().DividendEntry(true, underlyingSymbol_, exDate, amount)) return;
  underlying_->Dividends.AddDividend(std::make_unique<TDividend>(amount, exDate));
  RefreshDividends();
}

void TfrmOptionValue::EditDividend() {
  const int row = grdDividends_->currentRow();
  if (row < 0 || !OptionValueDialogs().DividendEntry) return;
  TDividend* d = underlying_->Dividends.GetDividend(grdDividends_->item(row, 0)->data(Qt::UserRole).toInt());
  if (!d) return;
  TDateTime exDate = d->ExDate;
  double amount = d->Amount;
  if (!OptionValueDialogs().DividendEntry(false, underlyingSymbol_, exDate, amount)) return;
  d->ExDate = std::floor(exDate);
  d->Amount = amount;
  RefreshDividends();
}

void TfrmOptionValue::DeleteDividend() {
  const int row = grdDividends_->currentRow();
  if (row < 0) return;
  TDividend* d = underlying_->Dividends.GetDividend(grdDividends_->item(row, 0)->data(Qt::UserRole).toInt());
  if (!d) return;
  if (MessageDlg("Are you sure you wish to delete this dividend entry?", mtConfirmation, {mbYes, mbNo}) != mrYes)
    return;
  underlying_->DeleteDividend(d);
  RefreshDividends();
}

void TfrmOptionValue::SelectOption() {
  TSymbolRec chosen;
  if (!OptionValueDialogs().OptionSelection) return;
  if (!OptionValueDialogs().OptionSelection(symbol_, underlyingSymbol_, chosen) || !IsValidSymbolRec(chosen)) return;
  TSecurityServices::AddRecentSymbol(chosen);
  option_ = TOption();
  option_.Symbol = chosen.Symbol;
  option_.Exchange = chosen.Exchange;
  option_.Occurrence = chosen.Occurrence;
  option_.Refresh(static_cast<std::int32_t>(DayNumber(Today())));
  LoadOption();
  if (InputsValid()) Calculate();
}

void TfrmOptionValue::ChooseModel() {
  if (!OptionValueDialogs().Model) return;
  TOptionModelSettings settings = model_;
  if (OptionValueDialogs().Model(settings, warrant_ != nullptr)) ApplyModel(settings);
}

void TfrmOptionValue::ArrangePanels() {
  const int pw = pnlGroups_->width();
  int least = 197;
  for (QWidget* g : groups_) least = std::max(least, g->minimumSizeHint().width());
  const int w = std::max((pw - 10) / 3, least);
  const int h = pnlGroups_->height();
  for (int i = 0; i < 3; ++i) groups_[i]->setGeometry(i * (w + 5), 0, w, h);
  const int rest = pw - 3 * w - 10;
  if (rest > 0) groups_[2]->resize(w + rest, h);
}

}  // namespace mivo
