#include "fundamentals/forms/ValueCalculatorForm.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/RemoteData.h"
#include "core/VKTDataClasses.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "fundamentals/MemoryData.h"
#include "fundamentals/ValueCalculatorCharts.h"
#include "fundamentals/forms/FundamentalUpdateQueue.h"
#include "fundamentals/forms/SelectEditSecurityForm.h"
#include "fundamentals/forms/frameFundamentalChart.h"
#include "core/BondRates.h"
#include "platform/qt/SystemColors.h"
#include "options/UnderlyingAssets.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/FrameCommands.h"
#include "shell/kit/forms/MainFrameInterface.h"

namespace mivo {

namespace {

constexpr const char* kClassCaption = "Value Calculator";
// The value calculator's fundamentals request.
constexpr std::int32_t kCalculatorCallType = 5;
constexpr TColor kPresentValueColor = 12091709;
constexpr TColor kFutureValueColor = 255;
constexpr TColor kBandBorderColor = 10987431;

std::string Fixed2(double V) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", V);
  return buf;
}

struct TPanelInfo {
  const char* Name;
  const char* Caption;
  std::vector<const char*> Boxes;
  int Help;
};
const TPanelInfo kPanels[7] = {
    {"pnlAldermoorsValueModel", "  Vizev Ozezoz Model",
     {"edtEarningsGrowthRate", "edtEarningsForecastConfidence", "edtTerminalEarningsGrowth", "edtRiskFreeRate"}, 10065},
    {"pnlCapmCalculator", "  CAPM Calculator",
     {"edtEarningsGrowthRate", "edtTerminalEarningsGrowth", "edtStockBeta", "edtRiskFreeRate"}, 10067},
    {"pnlDiscountedCashFlow", "  Discounted Cash Flow",
     {"edtEarningsGrowthRate", "edtTerminalEarningsGrowth", "edtRiskFreeRate"}, 10069},
    {"pnlDividendsDiscount", "  Discounted Dividend", {"edtRequiredRateOfReturn", "edtCurrentROE", "edtPayoutRatio"},
     10071},
    {"pnlOstmereStyleFormula", "  Intelligent Investor Style Formula", {"edtForecastEarningsPerShare"}, 10073},
    {"pnlPriceEarningsRatio", "  Price Earnings Ratio", {"edtForecastEarningsPerShare", "edtCurrentPERatio"}, 10077},
    {"pnlPriceSalesRatio", "  Price Sales Ratio", {"edtForecastSalesPerShare", "edtCurrentPSRatio"}, 10079},
};

// Box, label, and how its number is shown: '$' before, '%' after, or plain.
struct TBoxInfo {
  const char* Name;
  const char* Label;
  char Kind;
  double TValuationInputs::*Field;  // null: the closing price
};
const TBoxInfo kBoxes[] = {
    {"edtClosingSharePrice", "Closing Share Price:", '$', nullptr},
    {"edtEarningsGrowthRate", "Earnings Growth Rate:", '%', &TValuationInputs::EarningsGrowthRate},
    {"edtTerminalEarningsGrowth", "Terminal Earnings Growth:", '%', &TValuationInputs::TerminalEarningsGrowth},
    {"edtEarningsForecastConfidence", "Earnings Forecast Confidence:", '%',
     &TValuationInputs::EarningsForecastConfidence},
    {"edtRiskFreeRate", "Risk Free Rate:", '%', &TValuationInputs::RiskFreeRate},
    {"edtRequiredRateOfReturn", "Required Rate of Return:", '%', &TValuationInputs::RequiredRateOfReturn},
    {"edtStockBeta", "Stock Beta:", ' ', &TValuationInputs::StockBeta},
    {"edtForecastSalesPerShare", "Forecast Sales Per Share:", ' ', &TValuationInputs::ForecastSalesPerShare},
    {"edtForecastEarningsPerShare", "Forecast Earnings Per Share:", ' ', &TValuationInputs::ForecastEPS},
    {"edtCurrentPSRatio", "Current P/S Ratio:", ' ', &TValuationInputs::CurrentPSRatio},
    {"edtCurrentPERatio", "Current P/E Ratio:", ' ', &TValuationInputs::CurrentPERatio},
    {"edtCurrentROE", "Current ROE:", ' ', &TValuationInputs::CurrentROE},
    {"edtPayoutRatio", "Payout Ratio:", '%', &TValuationInputs::PayoutRatio},
};

void PanelLook(QFrame* Panel, bool Highlighted) {
  // The panel colours of the calculator list (start, end, font).
  const char* look = Highlighted ? "QFrame#%1{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #ffffdf,stop:1 #f9f900);}"
                                   "QFrame#%1 QLabel{color:#404000;}"
                                 : "QFrame#%1{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #e3e8ec,stop:1 #576675);}"
                                   "QFrame#%1 QLabel{color:white;}";
  Panel->setStyleSheet(QString(look).arg(Panel->objectName()));
}

}  // namespace

// ---- Grid

int TForecastEarningsDataSource::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() || !Rows_ ? 0 : Rows_->Count();
}
int TForecastEarningsDataSource::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : 6; }

QVariant TForecastEarningsDataSource::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || Index.row() >= Rows_->Count()) return {};
  const TForecastEarningsRowItem& r = Rows_->Items(Index.row());
  if (Role == Qt::BackgroundRole) return r.IsForecast ? QColor(0xF4, 0xF8, 0xFF) : QColor(Qt::white);
  if (Role != Qt::DisplayRole) return {};
  if (Index.column() == 0) return r.Year;
  const double values[] = {r.EPSPresentValue, r.EPSFutureValue, r.DPSPresentValue, r.DPSFutureValue,
                           r.EquityPerShare};
  const double v = values[Index.column() - 1];
  return v == 0 ? QString("N/A") : QString::fromStdString(Fixed2(v));
}

QVariant TForecastEarningsDataSource::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  static const char* names[] = {"Year", "EPS(PV)", "EPS(FV)", "DPS(PV)", "DPS(FV)", "EQPS"};
  if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 && Section < 6) return names[Section];
  return QAbstractTableModel::headerData(Section, Orientation, Role);
}

void TForecastEarningsDataSource::Refresh() {
  beginResetModel();
  endResetModel();
}

// ---- Window

TfrmValueCalculator::TfrmValueCalculator(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmValueCalculator");
  Calculators_ = std::make_unique<TValueCalculatorList>([this](TValueCalculator& c) { Calculated(c); });
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  auto* bar = tbChartDefault_ = new QToolBar("Chart Default", this);
  bar->setObjectName("tbChartDefault");
  TGlobalForms::StyleToolbar(bar);
  FrameSymbolLookup_ = new TFrameSymbolLookup(bar);
  FrameSymbolLookup_->setObjectName("FrameSymbolLookup");
  FrameSymbolLookup_->Setup(InstrumentKind(itStock) | InstrumentKind(itIndex) | InstrumentKind(itCFD), false, false);
  FrameSymbolLookup_->OnSymbolSelected = [this](TFrameSymbolLookup*, bool Found, const TSymbolRec& Rec) {
    SymbolChanged(Found, Rec);
  };
  bar->addWidget(FrameSymbolLookup_);
  btnDataOnDemand_ = new QPushButton("Refresh", bar);
  btnDataOnDemand_->setObjectName("btnDataOnDemand");
  btnDataOnDemand_->setEnabled(false);
  bar->addWidget(btnDataOnDemand_);
  btnCalculate_ = new QPushButton("Calculate", bar);
  btnCalculate_->setObjectName("btnCalculate");
  bar->addWidget(btnCalculate_);
  bar->addSeparator();
  const char* chartButtons[3][2] = {{"btnEPSChart", "Forecast Earnings Per Share"},
                                    {"btnDPSChart", "Forecast Dividends Per Share"},
                                    {"btnBrimmel", "Brimmel"}};
  for (std::size_t i = 0; i < 3; ++i) {
    auto* b = new QToolButton(bar);
    b->setObjectName(chartButtons[i][0]);
    b->setText(chartButtons[i][1]);
    b->setToolTip(chartButtons[i][1]);
    b->setCheckable(true);
    bar->addWidget(b);
    ChartButtons_[i] = b;
  }
  v->addWidget(bar);

  // The chart area above the inputs: EPS, DPS and the price chart with the value zone.
  auto* split = new QSplitter(Qt::Vertical, this);
  split->setObjectName("splCharts");
  ChartArea_ = new QSplitter(Qt::Horizontal, split);
  ChartArea_->setObjectName("pnlCharts");
  ChartArea_->setChildrenCollapsible(false);
  const char* panelNames[3] = {"pnlEPSChart", "pnlDPSChart", "pnlBrimmel"};
  for (std::size_t i = 0; i < 3; ++i) {
    auto* panel = new QWidget(ChartArea_);
    panel->setObjectName(panelNames[i]);
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    auto* chart = new TFundamentalChartFrame(panel);
    l->addWidget(chart);
    ChartPanels_[i] = panel;
  }
  EPSChart_ = ChartPanels_[0]->findChild<TFundamentalChartFrame*>();
  EPSChart_->setObjectName("chtEPS");
  EPSChart_->SetAxisDivisions(5);
  EPSChart_->AddSeries("EPS(PV)", "EPS(PV)", TFundamentalChartFrame::skBar, kPresentValueColor, true);
  EPSChart_->AddSeries("EPS(FV)", "EPS(FV)", TFundamentalChartFrame::skBar, kFutureValueColor, true);
  DPSChart_ = ChartPanels_[1]->findChild<TFundamentalChartFrame*>();
  DPSChart_->setObjectName("chtDPS");
  DPSChart_->SetAxisDivisions(6);
  DPSChart_->AddSeries("DPS(PV)", "DPS(PV)", TFundamentalChartFrame::skBar, kPresentValueColor, true);
  DPSChart_->AddSeries("DPS(FV)", "DPS(FV)", TFundamentalChartFrame::skBar, kFutureValueColor, true);
  PriceChartFrame_ = ChartPanels_[2]->findChild<TFundamentalChartFrame*>();
  PriceChartFrame_->setObjectName("PriceChartFrame");
  PriceChartFrame_->SetLegendVisible(false);
  PriceChartFrame_->OnAfterDraw = [this](QPainter& P, const TFundamentalChartFrame::TPlotGeometry& G) {
    DrawValueZone(P, G.Plot, G.Min, G.Max, G.View3D);
  };
  ChartButtons_[0]->setChecked(true);
  ChartButtons_[2]->setChecked(true);
  ChartPanels_[1]->hide();
  for (QToolButton* b : ChartButtons_)
    connect(b, &QToolButton::toggled, this, [this, b](bool Down) { ChartButtonToggled(b, Down); });
  v->addWidget(split, 1);
  auto* lower = new QWidget(split);
  auto* lowerLayout = new QVBoxLayout(lower);
  lowerLayout->setContentsMargins(0, 0, 0, 0);

  auto* body = new QHBoxLayout;
  auto* inputs = new QGridLayout;
  pnlInputsCaption_ = new QLabel("  No symbol selected", this);
  pnlInputsCaption_->setObjectName("pnlInputsCaption");
  inputs->addWidget(pnlInputsCaption_, 0, 0, 1, 2);
  int row = 1;
  for (const TBoxInfo& b : kBoxes) {
    auto* box = new QLineEdit(this);
    box->setObjectName(b.Name);
    inputs->addWidget(new QLabel(b.Label, this), row, 0);
    inputs->addWidget(box, row++, 1);
    Boxes_[b.Name] = box;
    connect(box, &QLineEdit::returnPressed, this, [this, box] { EnterInBox(box); });
  }
  edtForecastYears_ = new QSpinBox(this);
  edtForecastYears_->setObjectName("edtForecastYears");
  edtForecastYears_->setRange(1, 10);
  edtForecastYears_->setValue(5);
  inputs->addWidget(new QLabel("Earnings Forecast Period:", this), row, 0);
  inputs->addWidget(edtForecastYears_, row++, 1);
  body->addLayout(inputs);

  auto* panels = new QVBoxLayout;
  for (int i = 0; i < 7; ++i) {
    auto* p = new QFrame(this);
    p->setObjectName(kPanels[i].Name);
    auto* h = new QHBoxLayout(p);
    auto* caption = new QLabel(kPanels[i].Caption, p);
    PanelValues_[static_cast<std::size_t>(i)] = new QLabel(p);
    PanelValues_[static_cast<std::size_t>(i)]->setObjectName(QString("lblValue%1").arg(i + 1));
    PanelValues_[static_cast<std::size_t>(i)]->setMinimumWidth(80);
    PanelValues_[static_cast<std::size_t>(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(caption, 1);
    h->addWidget(PanelValues_[static_cast<std::size_t>(i)]);
    for (QObject* o : {static_cast<QObject*>(p), static_cast<QObject*>(caption),
                       static_cast<QObject*>(PanelValues_[static_cast<std::size_t>(i)])})
      o->installEventFilter(this);
    Panels_[static_cast<std::size_t>(i)] = p;
    panels->addWidget(p);
  }
  panels->addStretch();
  body->addLayout(panels, 1);
  lowerLayout->addLayout(body);

  grdForecast_ = new QTableView(this);
  grdForecast_->setObjectName("grdForecast");
  Source_ = new TForecastEarningsDataSource(&Data_.Rows, this);
  grdForecast_->setModel(Source_);
  grdForecast_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdForecast_->horizontalHeader()->setMinimumSectionSize(65);
  grdForecast_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  grdForecast_->verticalHeader()->hide();
  lowerLayout->addWidget(grdForecast_, 1);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  // The queue is made on first need: a window open before the first reply is told too.
  TSQLiteThreadProcessor::Create().AddObserver(this);

  Data_.Reset();
  ShowInputs();
  PaintPanels();

  connect(btnCalculate_, &QPushButton::clicked, this, [this] {
    // A fresh calculation starts from an automatic axis again.
    auto hook = std::move(PriceChartFrame_->OnAfterDraw);
    PriceChartFrame_->OnAfterDraw = nullptr;
    PriceChartFrame_->SetLeftAxisAutomatic();
    CalculateAll();
    PriceChartFrame_->OnAfterDraw = std::move(hook);
    PriceChartFrame_->update();
  });
  connect(btnDataOnDemand_, &QPushButton::clicked, this, [this] {
    if (!Waiting_) SymbolChanged(true, FrameSymbolLookup_->GetSymbolRec());
  });
  connect(Boxes_["edtEarningsGrowthRate"], &QLineEdit::textEdited, this, [this] { Data_.Inputs.GrowthRateEdited = true; });
  connect(Boxes_["edtCurrentROE"], &QLineEdit::textEdited, this, [this] { Data_.Inputs.ROEEdited = true; });
  connect(Boxes_["edtPayoutRatio"], &QLineEdit::textEdited, this, [this] { Data_.Inputs.PayoutRatioEdited = true; });
  connect(Boxes_["edtRequiredRateOfReturn"], &QLineEdit::textEdited, this,
          [this] { Data_.Inputs.RequiredReturnEdited = true; });
  connect(edtForecastYears_, &QSpinBox::valueChanged, this, [this](int Years) {
    Data_.Inputs.ForecastYears = Years;
    if (!Data_.Inputs.GrowthRateEdited)
      EstimateGrowthRate(Data_.Inputs.LastActualEPS, Data_.Forecasts, Years, Data_.Inputs.EarningsGrowthRate);
    Data_.Built = BuildForecastRows(Data_.Rows, Data_.Inputs, Data_.Forecasts, Years);
    ShowInputs();
    CalculateAll();
  });
}

TfrmValueCalculator::~TfrmValueCalculator() {
  if (TSQLiteThreadProcessor* queue = TSQLiteThreadProcessor::Instance()) queue->RemoveObserver(this);
  if (RouterAttached_) RemoteData()->Detach(this);
}

std::string TfrmValueCalculator::GetTabCaption() { return Caption_; }
std::string TfrmValueCalculator::GetWindowTitle() { return Caption_; }
std::string TfrmValueCalculator::GetDescription() { return "Marivell Calculator - " + FrameSymbolLookup_->GetSymbol(); }

void TfrmValueCalculator::ShowSymbol(const TSymbolRec& Symbol) {
  FrameSymbolLookup_->SetSymbol(Symbol.Symbol, Symbol.Exchange, Symbol.Occurrence, true);
}

void TfrmValueCalculator::SymbolChanged(bool Valid, const TSymbolRec& Symbol) {
  btnDataOnDemand_->setEnabled(Valid);
  Waiting_ = false;
  Requested_ = false;
  SymbolText_ = Symbol.Symbol;
  pnlInputsCaption_->setText(QString::fromStdString("  Information for " + Symbol.Symbol));
  Caption_ = "Value Calculator - " + Symbol.Description;
  setWindowTitle(QString::fromStdString(Caption_));
  Notify(3, "");
  PriceChartFrame_->ClearSeries();
  if (Valid) {
    TSecurityServices::AddRecentSymbol(Symbol);
    if (!SameSymbol(Fundamentals_.Symbol, Symbol) || LoadedSymbol_.Symbol.empty()) Fundamentals_.SetSymbol(Symbol);
    LoadedSymbol_ = Fundamentals_.Symbol;
    if ((Fundamentals_.NeedsRequest(kCalculatorCallType) || Fundamentals_.Info.IssuerId <= 0) &&
        Fundamentals_.AskCheckRemoteServers())
      RequestRemoteData();
  }
  LoadAll(Valid ? &Symbol : nullptr);
}

void TfrmValueCalculator::LoadAll(const TSymbolRec* Symbol) {
  Data_.Reset();
  Loaded_ = false;
  EPSChart_->ClearSeries();
  DPSChart_->ClearSeries();
  for (QLabel* l : PanelValues_) l->clear();
  if (Symbol) {
    LoadRiskFreeRate(*Symbol);
    LoadAveragePrice(*Symbol);
    LoadPriceChart(*Symbol);
    LoadCalculatorData();
  }
  ShowInputs();
  Source_->Refresh();
  if (Symbol) CalculateAll();
}

void TfrmValueCalculator::RequestRemoteData() {
  if (!TSecurityServices::IsOnline()) return;
  const TSymbolRec typed = FrameSymbolLookup_->GetSymbolRec();
  if (!typed.Symbol.empty() && !SameSymbol(typed, Fundamentals_.Symbol)) {
    if (!FrameSymbolLookup_->ValidateSymbol()) return;
    Fundamentals_.SetSymbol(typed);
    LoadedSymbol_ = Fundamentals_.Symbol;
  }
  TRemoteData* router = RemoteData();
  if (!RouterAttached_) {
    router->Attach(this);
    RouterAttached_ = true;
  }
  bool requested = false;
  TSecurityServices::GetSecurity(Fundamentals_.Symbol, requested, 0, 2);
  // Set first: a request nobody takes is told as failed at once.
  Waiting_ = true;
  Requested_ = true;
  Requesting_ = true;
  router->RequestValueCalculatorData(Fundamentals_.Symbol);
  Requesting_ = false;
}

void TfrmValueCalculator::ChangeSymbol(const TSymbolRec& Symbol) {
  if (!(Waiting_ || Requested_) || !SameSymbol(Symbol, LoadedSymbol_)) return;
  if (Fundamentals_.Info.IssuerId <= 0) Fundamentals_.LoadSymbolInfo();
  Waiting_ = false;
  Requested_ = false;
  const TSymbolRec symbol = LoadedSymbol_;
  LoadAll(&symbol);
}

void TfrmValueCalculator::Update(std::int32_t Kind, const std::string& Data) {
  TSubjectForm::Update(Kind, Data);
  if (Waiting_ && TFundamentalData::RequestFailed(Kind, Data, LoadedSymbol_)) {
    // Nothing more will come for now: what the database holds is calculated,
    // or the window says what is missing.
    Waiting_ = false;
    if (!Requesting_) CalculateAll();  // else the load that follows the request calculates
    return;
  }
  if ((Kind != 60 && Kind != 72) || LoadedSymbol_.Symbol.empty()) return;
  TSymbolRec rec;
  KeyToSymbolRec(Data, rec);
  if (!SameSymbol(rec, LoadedSymbol_)) return;
  LoadAveragePrice(LoadedSymbol_);
  LoadPriceChart(LoadedSymbol_);
  ShowInputs();
}

void TfrmValueCalculator::LoadRiskFreeRate(const TSymbolRec& Symbol) {
  Data_.Inputs.RiskFreeRate = 0;
  if (TBondRate* curve = BondCurveOfExchange(Symbol.Exchange)) Data_.Inputs.RiskFreeRate = curve->RateForDays(30) * 100;
}

void TfrmValueCalculator::LoadAveragePrice(const TSymbolRec& Symbol) {
  // Only what the default database already holds: no remote request here.
  TVKTSecurity* security = TSecurityServices::FindSecurity(Symbol, 0, 2);
  if (!security) return;
  Data_.Inputs.AveragePrice = TSecurityServices::GetAveragePrice(security, 20);
}

void TfrmValueCalculator::LoadPriceChart(const TSymbolRec& Symbol) {
  PriceChartFrame_->ClearSeries();
  PriceChartFrame_->SetLeftAxisAutomatic();
  TVKTSecurity* security = TSecurityServices::FindSecurity(Symbol, 0, 2);
  if (!security || security->GetRecordCount() <= 0) return;
  TVKTDataRecordArray records(static_cast<std::size_t>(security->GetRecordCount()));
  records.resize(static_cast<std::size_t>(std::max(0, security->GetRecords(records))));
  const TMIVOChartValueList values =
      ValueCalculatorPriceValues(records, Now(), security->GetFirstDate(), Data_.ClosingSharePrice);
  PriceChartFrame_->SetValues(values, "");
}

void TfrmValueCalculator::LoadCalculatorData() {
  TMemoryData calc, forecasts;
  Fundamentals_.LoadCalculatorData(calc);
  Fundamentals_.LoadForecastValues(forecasts);
  Data_.Inputs.ForecastYears = edtForecastYears_->value();
  Loaded_ = Data_.Load(calc, forecasts);
}

void TfrmValueCalculator::ShowInputs() {
  for (const TBoxInfo& b : kBoxes) {
    const double v = b.Field ? Data_.Inputs.*(b.Field) : Data_.ClosingSharePrice;
    Boxes_[b.Name]->setText(QString::fromStdString(ValueBoxText(b.Kind, v)));
  }
}

void TfrmValueCalculator::ReadInputs() {
  for (const TBoxInfo& b : kBoxes) {
    double v = 0;
    if (!ReadValueBoxNumber(Boxes_[b.Name]->text().toStdString(), v))
      Boxes_[b.Name]->setText(QString::fromStdString(ValueBoxText(b.Kind, 0)));
    if (b.Field) Data_.Inputs.*(b.Field) = v;
    else Data_.ClosingSharePrice = v;
  }
  Data_.Inputs.ForecastYears = std::clamp(edtForecastYears_->value(), 1, 10);
}

void TfrmValueCalculator::EnterInBox(QLineEdit* Box) {
  for (const TBoxInfo& b : kBoxes) {
    if (Box->objectName() != b.Name) continue;
    const std::string t = Box->text().toStdString();
    const bool percent = b.Kind == '%' || Box->objectName() == "edtCurrentROE";
    const bool money = b.Kind == '$' || Box->objectName() == "edtForecastSalesPerShare" ||
                       Box->objectName() == "edtForecastEarningsPerShare";
    if (percent && t.find('%') == std::string::npos) Box->setText(Box->text() + "%");
    if (money && t.find('$') == std::string::npos) Box->setText("$" + Box->text());
  }
  CalculateAll();
}

void TfrmValueCalculator::CalculateAll() {
  for (QLabel* l : PanelValues_) l->clear();
  for (int i = 0; i < Calculators_->Count(); ++i) Calculators_->Items(i).Value = 0;
  Calculators_->UpdateStatistics();
  EPSChart_->ClearSeries();
  DPSChart_->ClearSeries();
  if (Data_.CanCalculate()) {
    ReadInputs();
    Data_.Built = BuildForecastRows(Data_.Rows, Data_.Inputs, Data_.Forecasts, Data_.Inputs.ForecastYears);
    const int chosen = ChosenType_ ? ChosenType_ : 1;
    for (int i = 0; i < Calculators_->Count(); ++i) {
      TValueCalculator& c = Calculators_->Items(i);
      c.SetInputs(Data_.Inputs);
      c.Rows = &Data_.Rows;
    }
    for (int i = 0; i < Calculators_->Count(); ++i)
      if (Calculators_->Items(i).CalculatorType != chosen) Calculators_->Items(i).Calculate();
    PriceChartFrame_->update();
    SelectCalculator(chosen, false);
    Calculators_->SortByValue();
  } else if (!Waiting_ && !SymbolText_.empty()) {
    MessageDlg("Unable to calculated projected values.\rRequired fundamental information is not available for " +
                   SymbolText_,
               mtInformation, {mbOK});
  }
  Source_->Refresh();
}

void TfrmValueCalculator::Calculated(TValueCalculator& Calculator) {
  Calculators_->UpdateStatistics();
  QLabel* label = PanelValues_[static_cast<std::size_t>(Calculator.CalculatorType - 1)];
  label->setText(Calculator.Value > 0 ? QString::fromStdString("$" + Fixed2(Calculator.Value)) : QString("-"));
  Source_->Refresh();
}

void TfrmValueCalculator::SelectCalculator(int Type, bool ByClick) {
  if (Type < 1 || Type > 7) return;
  DisplayedType_ = Type;
  if (ByClick) ChosenType_ = Type;
  for (auto& [name, box] : Boxes_) box->setProperty("EditControllerSelected", false);
  const TPanelInfo& info = kPanels[Type - 1];
  for (const char* name : info.Boxes) Boxes_[name]->setProperty("EditControllerSelected", true);
  if (Type == 2 && Data_.Inputs.RequiredReturnEdited)
    Boxes_["edtRequiredRateOfReturn"]->setProperty("EditControllerSelected", true);
  for (auto& [name, box] : Boxes_)
    box->setStyleSheet(box->property("EditControllerSelected").toBool() ? "QLineEdit{background:#fff8c0;}" : "");
  TValueCalculator* calculator = Calculators_->ByType(Type);
  if (Data_.CanCalculate() && calculator) {
    ReadInputs();
    calculator->SetInputs(Data_.Inputs);
    calculator->Rows = &Data_.Rows;
    calculator->Calculate();
  }
  PaintPanels();
  HelpContext_ = info.Help;
  Source_->Refresh();
  FillForecastCharts();
  PriceChartFrame_->update();
  if (ByClick && Type == 5 && calculator && calculator->Value == 0 &&
      Data_.Built.LastProjectedEPS < Data_.Inputs.ForecastEPS)
    MessageDlg("The Intelligent Investor Style Formula does not work on companies that have a negative growth "
               "forecast.",
               mtInformation, {mbOK});
}

void TfrmValueCalculator::FillForecastCharts() {
  TMIVOChartValueList eps, dps;
  ForecastChartValues(Data_.Rows, eps, dps);
  EPSChart_->SetValues(eps, "Forecast EPS");
  DPSChart_->SetValues(dps, "Forecast DPS");
}

void TfrmValueCalculator::DrawValueZone(QPainter& P, const QRect& Plot, double Min, double Max, bool View3D) {
  if (!(Max > Min)) return;
  auto y = [&](double V) { return static_cast<int>(std::lround(Plot.bottom() - (V - Min) / (Max - Min) * Plot.height())); };
  const double average = Calculators_->AverageValue, low = Calculators_->MinValue, high = Calculators_->MaxValue;
  TValueCalculator* shown = DisplayedType_ ? Calculators_->ByType(DisplayedType_) : nullptr;
  QFont font("Tahoma");
  font.setPointSize(8);
  P.setFont(font);
  const QFontMetrics fm(font);
  if (average > 0) {
    const int ay = y(average);
    P.setPen(QPen(QColor(0, 128, 0), 3, Qt::DotLine));
    P.drawLine(Plot.left(), ay, Plot.right(), ay);
    if (shown && shown->Value != 0) {
      const int vy = y(shown->Value);
      P.setPen(QPen(QColor(255, 255, 0), 3, Qt::DotLine));
      P.drawLine(Plot.left(), vy, Plot.right(), vy);
      P.setPen(Qt::black);
      P.drawText(QPoint(Plot.left() + (View3D ? 20 : 2), vy - 3),
                 QString::fromStdString(shown->Name + " $" + Fixed2(shown->Value)));
    }
    P.setPen(Qt::black);
    const QString text = QString::fromStdString("$" + Fixed2(average) + " as at " + FormatDateTime("ddddd", Now()));
    P.drawText(QPoint(Plot.right() - 2 - fm.horizontalAdvance(text), ay - 3), text);
  }
  if (low > 0 && high > 0) {
    const QRect band(QPoint(Plot.left(), y(high)), QPoint(Plot.right(), y(low)));
    QColor blue(0, 0, 255);
    blue.setAlphaF(0.10);
    P.fillRect(band, blue);
    P.setPen(QPen(platform::ToQColor(kBandBorderColor), 1));
    P.setBrush(Qt::NoBrush);
    P.drawRect(band);
  }
  const TValueZoneReach reach = ValueZoneReach(average, shown ? shown->Value : 0, low, high);
  if (reach.High > 0) PriceChartFrame_->StretchLeftAxis(reach.Low, reach.High);
}

void TfrmValueCalculator::ChartButtonToggled(QToolButton* Button, bool Down) {
  const std::size_t i = static_cast<std::size_t>(std::find(ChartButtons_.begin(), ChartButtons_.end(), Button) -
                                                 ChartButtons_.begin());
  if (i >= 3) return;
  if (!Down && std::none_of(ChartButtons_.begin(), ChartButtons_.end(), [](QToolButton* b) { return b->isChecked(); })) {
    // The last visible chart stays.
    const QSignalBlocker block(Button);
    Button->setChecked(true);
    return;
  }
  ChartPanels_[i]->setVisible(Down);
  ArrangeCharts();
}

void TfrmValueCalculator::ArrangeCharts() {
  // The visible charts share the width equally.
  int visible = 0;
  for (std::size_t i = 0; i < 3; ++i)
    if (ChartButtons_[i]->isChecked()) ++visible;
  if (visible == 0) return;
  const int width = std::max(ChartArea_->width(), 3);
  QList<int> sizes;
  for (std::size_t i = 0; i < 3; ++i) sizes << (ChartButtons_[i]->isChecked() ? width / visible : 0);
  ChartArea_->setSizes(sizes);
}

void TfrmValueCalculator::resizeEvent(QResizeEvent* Event) {
  TSubjectForm::resizeEvent(Event);
  ArrangeCharts();
  if (!TopHalfSet_ && height() > 0) {
    // The chart area starts with half the height.
    if (auto* split = findChild<QSplitter*>("splCharts")) {
      const int h = split->height();
      split->setSizes({h / 2, h - h / 2});
      TopHalfSet_ = true;
    }
  }
}

void TfrmValueCalculator::PaintPanels() {
  for (int i = 0; i < 7; ++i) PanelLook(Panels_[static_cast<std::size_t>(i)], i + 1 == DisplayedType_);
}

bool TfrmValueCalculator::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonPress) {
    for (int i = 0; i < 7; ++i) {
      QFrame* p = Panels_[static_cast<std::size_t>(i)];
      if (Watched == p || (Watched->parent() == p)) {
        SelectCalculator(i + 1, true);
        return true;
      }
    }
  }
  return TSubjectForm::eventFilter(Watched, Event);
}

void TfrmValueCalculator::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Up || Event->key() == Qt::Key_Down) {
    const int type = (DisplayedType_ ? DisplayedType_ : 1) + (Event->key() == Qt::Key_Up ? -1 : 1);
    if (type >= 1 && type <= 7) SelectCalculator(type, true);
    Event->accept();
    return;
  }
  TSubjectForm::keyPressEvent(Event);
}

void TfrmValueCalculator::closeEvent(QCloseEvent* Event) {
  Notify(2, objectName().toStdString());
  setAttribute(Qt::WA_DeleteOnClose);
  TSubjectForm::closeEvent(Event);
}

void RegisterValueCalculator() {
  TGlobalForms::RegisterWindowClass(kClassCaption, FormClassOf<TfrmValueCalculator>("TfrmValueCalculator"));
  RegisterDialogClass("TfrmValueCalculatorSymbol", [](QWidget* Owner) {
    auto dialog = std::make_unique<TfrmSelectEditSecurity>(Owner);
    TfrmSelectEditSecurity* d = dialog.get();
    d->SetShowDataKind(false);
    QObject::connect(d, &QDialog::accepted, d, [d] {
      const TSymbolRec symbol = d->Symbol;
      TGlobalForms::OpenWindow(0, kClassCaption, kClassCaption, TGlobalForms::okOpenEx,
                               [&](IOpenedWindow& w) { w.SetSymbol(symbol); });
    });
    return dialog;
  });
}

}  // namespace mivo
