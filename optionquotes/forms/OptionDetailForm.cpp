#include "optionquotes/forms/OptionDetailForm.h"

#include <QLabel>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/forms/ActiveChildFocus.h"
#include "base/Formatting.h"
#include "chart/MIVOCharter.h"
#include "chart/MIVOCharterBarSeries.h"
#include "chart/ChartInformation.h"
#include "chart/ChartRegistries.h"
#include "chart/MIVOCharterLineSeries.h"
#include "chart/forms/ChartControl.h"
#include "chart/forms/ChartSpacer.h"
#include "chartwindows/forms/ChartLook.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/RemoteData.h"
#include "core/VKTDataClasses.h"
#include "optionquotes/QuoteBar.h"
#include "optionquotes/forms/OptionChartLinks.h"
#include "optionquotes/forms/OptionModelForm.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/FrameCommands.h"

namespace mivo {

namespace {
constexpr const char* kTitle = "Option Graphs";
constexpr int kHelpContext = 13000;
constexpr int kOptionValueHelp = 13020, kVolatilityHelp = 13030, kUnderlyingHelp = 13040, kGreekHelp = 13050;
constexpr TColor kAverageColour = RGBColor(0, 128, 0), kSideColour = RGBColor(128, 128, 0),
                 kOptionIVColour = RGBColor(0, 0, 128);
// The Greek charts in the order they are built, with their Greek index.
const std::array<std::pair<const char*, int>, 5> kGreekCharts = {
    {{"chtDelta", 0}, {"chtVega", 1}, {"chtRho", 3}, {"chtGamma", 2}, {"chtTheta", 4}}};

TSeriesData& GreekData(TOptionGraphs& g, int index) {
  TSeriesData* all[] = {&g.Delta, &g.Vega, &g.Gamma, &g.Rho, &g.Theta};
  return *all[index];
}

double LastValue(TSeriesData& d, int column = 0) {
  if (d.RecordCount() == 0) return 0;
  d.Last();
  return d.GetValue(column);
}

int CloseOf(const TSeriesData& d) { return std::max(0, d.IndexOfField("Close")); }

// The program's services, as the window uses them outside tests.
TOptionDetailServices DefaultServices() {
  TOptionDetailServices s;
  s.LoadOption = [](const TSymbolRec& r, TOption& o) {
    o = TOption();
    o.Symbol = r.Symbol;
    o.Exchange = r.Exchange;
    o.Occurrence = r.Occurrence;
    o.Refresh(static_cast<std::int32_t>(DayNumber(Today())));
    return true;
  };
  s.PriceHistory = [](const TSymbolRec& r, bool& requested, TSeriesData& data) {
    TVKTSecurity* security = TSecurityServices::GetSecurity(r, requested, 0, 2);
    if (!security) return false;
    security->FillSeriesData(data);
    return true;
  };
  s.Dividends = [](const TSymbolRec& r, TDividendList& list, int& kind) {
    list.Clear();
    TUnderlyingAsset* u = UnderlyingAssets().FindOrCreateAsset(r, false, false);
    if (!u) return;
    u->LoadDividends(0, 0);
    list.CopyRange(u->Dividends, 0, 1e7);
    kind = u->GetInstrumentType();
  };
  s.RequestHistory = [](const TSymbolRec& r, TDateTime from, std::int32_t flags) {
    return RemoteData()->RequestData(r, nullptr, from, flags, 2);
  };
  s.SymbolKnown = [](const TSymbolRec& r) { return TSecurityServices::SymbolExists(r); };
  s.AddVolatilitySymbol = [](const TSymbolRec& r, int kind) { TSecurityServices::AddVolatilitySymbol(r, kind); };
  s.ShowNoData = [](const TSymbolRec& r) { TSecurityServices::ShowNoDataMessage(r); };
  s.LatestQuote = [](const TSymbolRec& r, TQuoteValues& q) { return RemoteData()->GetLatestQuote(r, q); };
  return s;
}

// A graph line that shows its value in the data window, named by its title
// without the bracketed last value.
class TGraphLine : public TLineSeries, public IDataWindowSource {
public:
  std::vector<std::pair<std::string, double>> DataWindowValues(TDateTime Day) const override {
    TSeriesData* d = GetSeriesData();
    if (!d || d->RecordCount() == 0 || !d->Locate(Day)) return {};
    const int column = std::max(0, d->IndexOfField(DataField()));
    const std::string name = DisplayName.substr(0, DisplayName.find(" ["));
    return {{name, d->GetValue(column)}};
  }
};

QToolButton* ToolButton(QToolBar* bar, const char* caption, const char* name, bool checkable) {
  auto* b = new QToolButton(bar);
  b->setText(caption);
  b->setObjectName(name);
  b->setCheckable(checkable);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addWidget(b);
  return b;
}
}  // namespace

TOptionDetailServices& OptionDetailServices() {
  static TOptionDetailServices services = DefaultServices();
  return services;
}

TfrmOptionDetail::TfrmOptionDetail(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmOptionDetail");
  setWindowTitle(kTitle);
  setProperty("HelpContext", kHelpContext);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  dataWindow_ = std::make_unique<TChartDataWindowLink>(this);

  toolbar_ = new QToolBar(kTitle, this);
  toolbar_->setObjectName("tbOptionGraphs");
  btnDataOnDemand = ToolButton(toolbar_, "Refresh", "btnDataOnDemand", true);
  btnDataOnDemand->setEnabled(false);
  FrameSymbolLookup1 = new TFrameSymbolLookup(toolbar_);
  FrameSymbolLookup1->setObjectName("FrameSymbolLookup1");
  FrameSymbolLookup1->Setup(TInstrumentKinds{1u << itOption}, false, false);
  FrameSymbolLookup1->OnSymbolSelected = [this](TFrameSymbolLookup*, bool found, const TSymbolRec& rec) {
    SelectOption(found, rec);
  };
  FrameSymbolLookup1->OnSymbolEdited = [this](TFrameSymbolLookup*, bool found, const TSymbolRec&) {
    btnDataOnDemand->setEnabled(found);
  };
  toolbar_->addWidget(FrameSymbolLookup1);
  btnCrossHair = ToolButton(toolbar_, "Crosshair", "btnCrossHair", true);
  btnData = ToolButton(toolbar_, "Data", "btnData", true);
  btnModel = ToolButton(toolbar_, "Model", "btnModel", false);
  chkSpacing = new QCheckBox("Synchronise Spacing", toolbar_);
  chkSpacing->setObjectName("chkSpacing");
  toolbar_->addWidget(chkSpacing);
  btnCrossHair->setEnabled(false);
  btnData->setEnabled(false);
  TGlobalForms::StyleToolbar(toolbar_);
  v->addWidget(toolbar_);

  columns_ = new QSplitter(Qt::Horizontal, this);
  columns_->setObjectName("splColumns");
  left_ = new QSplitter(Qt::Vertical, columns_);
  right_ = new QSplitter(Qt::Vertical, columns_);
  MakeChart(left_, "chtOptionValue", kOptionValueHelp);
  MakeChart(left_, "chtUnderlying", kUnderlyingHelp);
  MakeChart(right_, "chtVolatility", kVolatilityHelp);
  PageControl1 = new QTabWidget(right_);
  PageControl1->setObjectName("PageControl1");
  PageControl1->setTabPosition(QTabWidget::South);
  for (const char* name : {"Delta", "Gamma", "Rho", "Theta", "Vega"})
    PageControl1->addTab(MakeChart(PageControl1, (std::string("cht") + name).c_str(), kGreekHelp), name);
  PageControl1->setCurrentIndex(0);
  v->addWidget(columns_, 1);

  connect(btnDataOnDemand, &QToolButton::clicked, this, [this] {
    TSymbolRec looked = FrameSymbolLookup1->GetSymbolRec();
    if (!looked.Symbol.empty() && !SameSymbol(looked, symbol_)) SelectOption(true, looked);
    RequestMissingData();
  });
  connect(btnCrossHair, &QToolButton::clicked, this, [this] {
    for (TChartControl* c : Charts()) {
      c->Chart().SetCrosshairVisible(btnCrossHair->isChecked());
      c->update();
    }
  });
  connect(btnData, &QToolButton::clicked, this, [this] { DataButtonClicked(); });
  connect(btnModel, &QToolButton::clicked, this, [this] { ModelButtonClicked(); });

  SetModelSettings(KelvarnSettings()->OptionModel());
  resize(900, 600);
}

TfrmOptionDetail::~TfrmOptionDetail() {
  FrameSymbolLookup1->OnSymbolSelected = nullptr;
  FrameSymbolLookup1->OnSymbolEdited = nullptr;
  for (const TChartPanel& p : charts_) p.Control->removeEventFilter(this);
  dataWindow_.reset();
  for (TChartControl* c : Charts()) ClearChart(c->Chart());
}

// A chart in its selectable panel, with its spacer beside the scroll bar.
QFrame* TfrmOptionDetail::MakeChart(QWidget* Parent, const char* Name, int HelpContext) {
  auto* panel = new QFrame(Parent);
  panel->setObjectName(QString("pnl") + (Name + 3));
  panel->setProperty("HelpContext", HelpContext);
  panel->setProperty("Active", false);
  panel->setFrameShape(QFrame::Box);
  panel->setLineWidth(1);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(1, 1, 1, 1);
  auto* c = new TChartControl(panel);
  c->setObjectName(Name);
  c->setMinimumSize(120, 80);
  layout->addWidget(c);
  TCharter& chart = c->Chart();
  auto* spacer = new TChartSpacer(c);
  spacer->SetChart(&chart);
  spacer->SetVisibleButtons(SpacerButtons({btResetScales, btIncreaseSpacing, btDecreaseSpacing}));
  spacer->OnSpacingChanged = [this](TChartSpacer* sender) { SpacingChanged(sender->Chart()); };
  c->installEventFilter(this);
  // Until an option is charted the pane says what it needs.
  auto* none = new QLabel("<Choose an option to see its graphs>", c);
  none->setObjectName("lblNoOption");
  none->setAlignment(Qt::AlignCenter);
  none->setWordWrap(true);
  none->setAttribute(Qt::WA_TransparentForMouseEvents);
  (new QVBoxLayout(c))->addWidget(none);
  dataWindow_->AddChart(chart);
  chart.OnToggleDataWindow = [this](TCharter*) { DataButtonClicked(); };
  chart.OnSettingsChanged = [this](TCharter* sender) { SpacingChanged(sender); };
  chart.OnResetScales = [this](TCharter* sender, int&) { ScalesReset(sender); };
  chart.OnMouseMoveOverDataBar = [this, &chart](void*, TDateTime date) { CrosshairMoved(&chart, date); };
  chart.OnTradeRequest = [this](TCharter*, bool buy) {
    TTradeItemArray items;
    GetTradeItems(items);
    if (items.empty()) return;
    items.front().Action = buy ? kTradeActionBuy : kTradeActionSell;
    if (FrameCommandHooks().PlaceTrade) FrameCommandHooks().PlaceTrade(items);
  };
  charts_.push_back({Name, panel, c, spacer, HelpContext});
  return panel;
}

TChartControl* TfrmOptionDetail::Chart(const std::string& Name) const {
  for (const TChartPanel& p : charts_)
    if (p.Name == Name) return p.Control;
  return nullptr;
}

QFrame* TfrmOptionDetail::Panel(const std::string& Name) const {
  for (const TChartPanel& p : charts_)
    if (p.Name == Name) return p.Panel;
  return nullptr;
}

TChartSpacer* TfrmOptionDetail::Spacer(const std::string& Name) const {
  for (const TChartPanel& p : charts_)
    if (p.Name == Name) return p.Spacer;
  return nullptr;
}

std::vector<TChartControl*> TfrmOptionDetail::Charts() const {
  std::vector<TChartControl*> out;
  for (const TChartPanel& p : charts_) out.push_back(p.Control);
  return out;
}

const TfrmOptionDetail::TChartPanel* TfrmOptionDetail::PanelOf(const QObject* Control) const {
  for (const TChartPanel& p : charts_)
    if (p.Control == Control) return &p;
  return nullptr;
}

int TfrmOptionDetail::HelpContext() const {
  for (const TChartPanel& p : charts_)
    if (p.Name == activePanel_) return p.HelpContext;
  return kHelpContext;
}

// One panel at most is active; its frame is drawn in the highlight colour.
void TfrmOptionDetail::SetActivePanel(const std::string& Name) {
  activePanel_ = Name;
  for (const TChartPanel& p : charts_) {
    const bool active = p.Name == Name;
    p.Panel->setProperty("Active", active);
    p.Panel->setStyleSheet(active ? QString("QFrame#%1 { border: 1px solid palette(highlight); }").arg(p.Panel->objectName())
                                  : QString());
  }
  setProperty("HelpContext", HelpContext());
}

bool TfrmOptionDetail::eventFilter(QObject* Watched, QEvent* Event) {
  if (const TChartPanel* p = PanelOf(Watched)) {
    switch (Event->type()) {
      case QEvent::Resize: p->Spacer->Reposition(); break;
      case QEvent::FocusIn: SetActivePanel(p->Name); break;
      case QEvent::FocusOut: {
        // A menu or another window taking the focus for a while is no leaving.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(Event)->reason();
        if (activePanel_ == p->Name && why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason)
          SetActivePanel(std::string());
        break;
      }
      default: break;
    }
  }
  return TSubjectForm::eventFilter(Watched, Event);
}

void TfrmOptionDetail::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_F1 && Event->modifiers() == Qt::NoModifier) {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(HelpContext());
    return;
  }
  TSubjectForm::keyPressEvent(Event);
}

std::string TfrmOptionDetail::GetWindowTitle() {
  return symbol_.Symbol.empty() ? std::string(kTitle) : symbol_.Symbol + " " + kTitle;
}

std::string TfrmOptionDetail::GetDescription() { return symbol_.Symbol.empty() ? kTitle : symbol_.Symbol; }

void TfrmOptionDetail::GetTradeItems(TTradeItemArray& Items) {
  if (symbol_.Symbol.empty()) return;
  TTradeItem item;
  item.Symbol = symbol_;
  item.Quantity = 1;
  Items.push_back(item);
}

bool TfrmOptionDetail::GetSelectedSymbol(TSymbolRec& Record) {
  Record = symbol_;
  return !symbol_.Symbol.empty();
}

void TfrmOptionDetail::ShowOptionSymbol(const TSymbolRec& Record) {
  if (InstrumentTypeFromText(Record.Instrument) != itOption) return;
  FrameSymbolLookup1->SetSymbol(Record.Symbol, Record.Exchange, Record.Occurrence, false);
  SelectOption(true, Record);
}

void TfrmOptionDetail::SelectOption(bool Valid, const TSymbolRec& Record) {
  valid_ = Valid;
  btnDataOnDemand->setEnabled(Valid);
  if (!Valid || (!symbol_.Symbol.empty() && SameSymbol(Record, symbol_))) return;
  TSecurityServices::AddRecentSymbol(Record);
  symbol_ = Record;
  TOptionDetailServices& s = OptionDetailServices();
  if (!s.LoadOption || !s.LoadOption(Record, option_)) option_ = TOption();
  Notify(3, SymbolRecToKey(symbol_));
  setWindowTitle(QString::fromStdString(GetWindowTitle()));
  pending_.clear();
  bool requested = false;
  TSeriesData probe;
  if (s.PriceHistory && !s.PriceHistory(option_.Underlying, requested, probe) && requested) pending_.push_back(option_.Underlying);
  requested = false;
  if (s.PriceHistory && !s.PriceHistory(symbol_, requested, probe) && requested) pending_.push_back(symbol_);
  ShowPendingState();
  if (pending_.empty()) BuildCharts();
}

bool TfrmOptionDetail::IsPending(const TSymbolRec& Rec) const {
  for (const TSymbolRec& p : pending_)
    if (SameSymbol(p, Rec)) return true;
  return false;
}

void TfrmOptionDetail::RemovePending(const std::string& Key) {
  TSymbolRec r;
  KeyToSymbolRec(Key, r);
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [&](const TSymbolRec& p) { return SameSymbol(p, r); }),
                 pending_.end());
}

void TfrmOptionDetail::ShowPendingState() { btnDataOnDemand->setChecked(!pending_.empty()); }

void TfrmOptionDetail::StyleChart(TCharter& Chart) {
  // The defaults bring the user's bar spacing: no spreading while they do.
  auto settings = std::move(Chart.OnSettingsChanged);
  Chart.OnSettingsChanged = nullptr;
  StyleProgramChart(Chart, logicalDpiX() / 96.0);
  Chart.OnSettingsChanged = std::move(settings);
  Chart.HasDataWindows = true;
}

void TfrmOptionDetail::ClearChart(TCharter& Chart) {
  Chart.SetBaseSeries(nullptr);
  TChartWindow* pane = Chart.GetChartWindows().GetWindow(0);
  if (!pane) return;
  while (pane->SeriesCount() > 0) {
    TSeries* s = pane->GetSeries(pane->SeriesCount() - 1);
    if (s == &histVol_)
      pane->DetachSeries(s);
    else
      pane->DeleteSeries(pane->SeriesCount() - 1);
  }
}

TLineSeries* TfrmOptionDetail::AddLine(TCharter& Chart, TSeriesData* Data, const std::string& Title, TColor Colour,
                                       bool Base) {
  auto owned = std::make_unique<TGraphLine>();
  TLineSeries* line = owned.get();
  Chart.GetChartWindows().GetWindow(0)->AddSeries(std::move(owned));
  line->SetSeriesData(Data);
  line->SetDisplayName(Title);
  line->ShowTitleInName = false;
  line->SetScaleOption(9);
  if (Colour != clNone) line->Color = Colour;
  if (Base) Chart.SetBaseSeries(line);
  return line;
}

void TfrmOptionDetail::BuildCharts() {
  underlying_ = option_.Underlying;
  TOptionDetailServices& s = OptionDetailServices();
  bool requested = false;
  underlyingData_.Clear();
  underlyingData_.ClearFieldNames();
  if (!s.PriceHistory || !s.PriceHistory(underlying_, requested, underlyingData_)) {
    if (requested && !IsPending(underlying_)) pending_.push_back(underlying_);
    ShowPendingState();
    return;
  }
  for (TChartControl* c : Charts()) ClearChart(c->Chart());

  TCharter& u = Chart("chtUnderlying")->Chart();
  u.BeginUpdate();
  try {
    StyleChart(u);
    underlyingData_.SetDescription(underlying_.Symbol);
    TQuoteValues quote{};
    if (s.LatestQuote && s.LatestQuote(underlying_, quote)) UpdateLastBarFromQuote(underlyingData_, quote);
    // The user's default chart type, a bar series when no kind has that caption.
    std::unique_ptr<TSeries> owned;
    if (TSeriesAgent* agent = ChartSeriesTypes().Find(KelvarnSettings()->GetDefaultChartType())) owned = agent->CreateSeries();
    if (!owned) owned = std::make_unique<TBarSeries>();
    TSeries* bars = owned.get();
    u.GetChartWindows().GetWindow(0)->AddSeries(std::move(owned));
    // The user's default chart period other than daily: the bars take it on
    // a copy, as the graphs price every day.
    TSeriesData* shown = &underlyingData_;
    if (u.Compression() != dcDaily) {
      underlyingBars_.Assign(underlyingData_);
      shown = &underlyingBars_;
    }
    bars->SetSeriesData(shown);
    bars->SetDisplayName(UnderlyingSeriesTitle(underlying_.Symbol, LastValue(underlyingData_, CloseOf(underlyingData_))));
    bars->ShowTitleInName = false;
    if (shown != &underlyingData_) bars->SetCompression(u.Compression(), u.CompressionPeriods());
    u.SetBaseSeries(bars);
  } catch (...) {
    u.EndUpdate();
    throw;
  }
  u.EndUpdate();
  CalculateGraphs();
  for (QLabel* none : findChildren<QLabel*>("lblNoOption")) none->hide();
  btnData->setEnabled(true);
  btnCrossHair->setEnabled(true);
  ArrangeCharts();
}

void TfrmOptionDetail::CalculateGraphs() {
  TOptionDetailServices& s = OptionDetailServices();
  bool requested = false;
  optionData_.Clear();
  optionData_.ClearFieldNames();
  if (!s.PriceHistory || !s.PriceHistory(symbol_, requested, optionData_)) {
    if (requested && !IsPending(symbol_)) pending_.push_back(symbol_);
    ShowPendingState();
    return;
  }
  if (s.Dividends) s.Dividends(underlying_, dividends_, instrumentKind_);
  histVol_.SetSeriesData(&underlyingData_);
  TOptionGraphInputs in;
  in.OptionType = option_.OptionType;
  in.Strike = option_.Strike;
  in.Rate = option_.InterestRate;
  in.Expiry = static_cast<std::int32_t>(DayNumber(option_.ExpiryDate));
  in.InstrumentKind = instrumentKind_;
  in.Dividends = &dividends_;
  in.Settings = model_;
  in.Tree = tree_.get();
  in.HistoricalVolatility = [this](TDateTime day) { return histVol_.GetValueAtDate(day); };
  mivo::CalculateGraphs(underlyingData_, optionData_, in, graphs_);

  BuildVolatilityChart();

  TCharter& v = Chart("chtOptionValue")->Chart();
  v.BeginUpdate();
  StyleChart(v);
  TLineSeries* close =
      AddLine(v, &optionData_, ClosePriceTitle(LastValue(optionData_, CloseOf(optionData_))), clBlack, true);
  TLineSeries* model = AddLine(v, &graphs_.ModelPrice, ModelPriceTitle(graphs_.LastModelPrice), clRed, false);
  model->SetScaleSeries(close);
  v.EndUpdate();

  for (const auto& [name, index] : kGreekCharts) {
    TCharter& g = Chart(name)->Chart();
    g.BeginUpdate();
    StyleChart(g);
    TLineSeries* line = AddLine(
        g, &GreekData(graphs_, index), GreekTitle(index, PricingResultGreek(graphs_.LastResult, option_.OptionType, index)),
        clNone, true);
    // Gamma's small values get a finer smallest label step.
    if (index == 2 && line->PriceScale()->MinimumUnit == 0) line->PriceScale()->MinimumUnit = 0.1;
    g.EndUpdate();
  }
  for (TChartControl* c : Charts()) c->update();
}

void TfrmOptionDetail::LoadVolatilitySeries(const std::string& Suffix, TSeriesData& Data, TColor Colour) {
  Data.Clear();
  Data.ClearFieldNames();
  if (Suffix.empty()) return;
  const TSymbolRec r = VolatilitySymbol(underlying_, Suffix);
  bool requested = false;
  TOptionDetailServices& s = OptionDetailServices();
  if (!s.PriceHistory || !s.PriceHistory(r, requested, Data)) return;
  AddLine(Chart("chtVolatility")->Chart(), &Data, VolatilitySeriesTitle(r.Symbol, LastValue(Data, CloseOf(Data))),
          Colour, false)
      ->SetScaleSeries(&histVol_);
}

void TfrmOptionDetail::BuildVolatilityChart() {
  TCharter& c = Chart("chtVolatility")->Chart();
  c.BeginUpdate();
  StyleChart(c);
  TChartWindow* pane = c.GetChartWindows().GetWindow(0);
  pane->AddSeries(static_cast<TSeries*>(&histVol_));
  const double lastHv = underlyingData_.RecordCount() ? histVol_.GetValueAtDate(underlyingData_.LastDate()) : 0;
  histVol_.SetDisplayName(HistoricalVolatilityTitle(underlying_.Symbol, lastHv));
  histVol_.ShowTitleInName = false;
  c.SetBaseSeries(&histVol_);
  LoadVolatilitySeries("-IVAG", averageData_, kAverageColour);
  LoadVolatilitySeries(SideVolatilitySuffix(option_.OptionType), sideData_, kSideColour);
  // Every volatility is a fraction: one scale for all of them.
  AddLine(c, &graphs_.Volatility, OptionVolatilityTitle(symbol_.Symbol, LastValue(graphs_.Volatility)), kOptionIVColour,
          false)
      ->SetScaleSeries(&histVol_);
  c.EndUpdate();
}

void TfrmOptionDetail::RequestMissingData() {
  if (symbol_.Symbol.empty()) return;
  TOptionDetailServices& s = OptionDetailServices();
  TGraphDataState state;
  state.Option = symbol_;
  state.Underlying = option_.Underlying;
  state.OptionType = option_.OptionType;
  state.OptionLast = optionData_.RecordCount() ? optionData_.LastDate() : 0;
  state.UnderlyingLast = underlyingData_.RecordCount() ? underlyingData_.LastDate() : 0;
  state.AverageLast = averageData_.RecordCount() ? averageData_.LastDate() : 0;
  state.SideLast = sideData_.RecordCount() ? sideData_.LastDate() : 0;
  state.Pending = [this](const TSymbolRec& r) { return IsPending(r); };
  for (const TGraphDataRequest& r : PlanMissingData(state, Today(), KelvarnSettings()->RequestMonths())) {
    if (r.DerivedKind && s.SymbolKnown && !s.SymbolKnown(r.Symbol) && s.AddVolatilitySymbol)
      s.AddVolatilitySymbol(r.Symbol, r.DerivedKind);
    if (s.RequestHistory && s.RequestHistory(r.Symbol, r.From, r.Flags)) pending_.push_back(r.Symbol);
  }
  ShowPendingState();
}

void TfrmOptionDetail::SetModelSettings(const TOptionModelSettings& Settings) {
  model_ = Settings;
  if (!tree_ && model_.PricingModel == pmBinomial) {
    try {
      tree_ = std::make_unique<TBinomialTree>(OptionDetailServices().ProgramFolder);
    } catch (const std::exception&) {
      // without the pricing library the binomial model prices nothing
    }
  }
  if (tree_) {
    tree_->SetStyle(model_.PricingStyle);
    tree_->SetSteps(model_.Steps);
  }
  btnModel->setToolTip(QString::fromStdString(TMIVOKelvarnSettings::FormatOptionModelCaption(model_)));
  if (!symbol_.Symbol.empty() && pending_.empty()) BuildCharts();
}

void TfrmOptionDetail::Update(std::int32_t Code, const std::string& Data) {
  TSubjectForm::Update(Code, Data);
  switch (Code) {
    case 60:
      if (!IsPending([&] {
            TSymbolRec r;
            KeyToSymbolRec(Data, r);
            return r;
          }()))
        break;
      RemovePending(Data);
      ShowPendingState();
      if (pending_.empty()) BuildCharts();
      break;
    case 65:
    case 67:
      RemovePending(Data);
      ShowPendingState();
      break;
    case 66: {
      RemovePending(Data);
      ShowPendingState();
      TSymbolRec r;
      KeyToSymbolRec(Data, r);
      if (!symbol_.Symbol.empty() && SameSymbol(r, symbol_)) {
        for (const char* name : {"chtOptionValue", "chtDelta", "chtVega", "chtRho", "chtGamma", "chtTheta"})
          ClearChart(Chart(name)->Chart());
        if (OptionDetailServices().ShowNoData) OptionDetailServices().ShowNoData(symbol_);
      }
      break;
    }
    case kNotifyDataWindowHidden:
    case kNotifyDataWindowShown: SetDataWindowVisible(Code == kNotifyDataWindowShown); break;
    case 255:
      SetModelSettings(KelvarnSettings()->OptionModel());
      break;
    default:
      break;
  }
}

bool TfrmOptionDetail::GetDataWindowVisible() { return dataWindow_->Shown(); }

void TfrmOptionDetail::SetDataWindowVisible(bool Visible) {
  dataWindow_->SetShown(Visible);
  btnData->setChecked(Visible);
}

void TfrmOptionDetail::DataButtonClicked() {
  const std::int32_t code = dataWindow_->Toggle();
  btnData->setChecked(dataWindow_->Shown());
  Notify(code, "");
  activateWindow();
  if (TChartControl* c = Chart(activePanel_)) c->setFocus();
}

void TfrmOptionDetail::ModelButtonClicked() {
  TfrmOptionModel dialog(this);
  dialog.SetModelSettings(model_);
  dialog.exec();  // a new default comes back as notification 255
}

void TfrmOptionDetail::SpacingChanged(TCharter* Sender) {
  if (!chkSpacing->isChecked() || !Sender) return;
  const int spacing = Sender->BarSpacing();
  for (TChartControl* c : Charts())
    if (&c->Chart() != Sender && c->Chart().BarSpacing() != spacing) {
      auto handler = std::move(c->Chart().OnSettingsChanged);
      c->Chart().OnSettingsChanged = nullptr;
      c->Chart().SetBarSpacing(spacing);
      c->Chart().OnSettingsChanged = std::move(handler);
      c->update();
    }
}

void TfrmOptionDetail::ScalesReset(TCharter* Sender) {
  if (!chkSpacing->isChecked() || resetting_) return;
  resetting_ = true;
  for (TChartControl* c : Charts())
    if (&c->Chart() != Sender) {
      c->Chart().ResetScales();
      c->update();
    }
  resetting_ = false;
}

void TfrmOptionDetail::CrosshairMoved(TCharter* Sender, TDateTime Date) {
  if (crosshairGuard_ || !btnCrossHair->isChecked()) return;
  crosshairGuard_ = true;
  for (TChartControl* c : Charts())
    if (&c->Chart() != Sender) c->Chart().MoveCrosshairToDate(Date);
  crosshairGuard_ = false;
}

void TfrmOptionDetail::ArrangeCharts() {
  const int w = columns_->width();
  columns_->setSizes({w / 2, w - w / 2});
  const int h = left_->height();
  left_->setSizes({h / 2, h - h / 2});
  right_->setSizes({h / 2, h - h / 2});
}

void TfrmOptionDetail::resizeEvent(QResizeEvent* Event) {
  TSubjectForm::resizeEvent(Event);
  ArrangeCharts();
}

void TfrmOptionDetail::showEvent(QShowEvent* Event) {
  TSubjectForm::showEvent(Event);
  QTimer::singleShot(0, this, [this] { FocusWhenActive(this, FrameSymbolLookup1); });
}

void RegisterOptionDetailWindow() {
  TGlobalForms::UnregisterWindowClass(kTitle);
  TGlobalForms::RegisterWindowClass(kTitle, FormClassOf<TfrmOptionDetail>("TfrmOptionDetail"));
}

}  // namespace mivo
