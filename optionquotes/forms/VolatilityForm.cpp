#include "optionquotes/forms/VolatilityForm.h"
#include "optionquotes/forms/VolatilityWindows.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chart/ChartWindow.h"
#include "chart/MIVOCharterBarSeries.h"
#include "chart/forms/ChartControl.h"
#include "chart/forms/ChartSpacer.h"
#include "chartwindows/forms/ChartLook.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/ObjectFilers.h"
#include "core/RemoteData.h"
#include "core/SeriesData.h"
#include "core/VKTDataClasses.h"
#include "database/MainDataModule.h"
#include "database/SymbolsDatabaseUnit.h"
#include "indicators/IndicatorKinds.h"
#include "indicators/MIVOIndicatorCalculations.h"
#include "optionquotes/forms/DownloadCustomForm.h"
#include "optionquotes/forms/OptionChartLinks.h"
#include "optionquotes/forms/VolatilityPlotsForm.h"
#include "options/Decile.h"
#include "platform/qt/SystemColors.h"
#include "settings/BrokerTrading.h"
#include "settings/FormSettings.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/DataBar.h"
#include "shell/kit/forms/FrameCommands.h"

namespace mivo {

namespace {
constexpr const char* kFormName = "TfrmVolatility";
constexpr TInstrumentKinds kStocksAndIndices = (1u << itStock) | (1u << itIndex);
constexpr int kDecileChart = 0;

// Pending symbols by code, exchange and occurrence: notifications may carry
// more of the key.
std::string KeyOf(const TSymbolRec& s) { return s.Symbol + ";" + s.Exchange + ";" + std::to_string(s.Occurrence); }
}  // namespace

std::function<void()>& TfrmVolatility::Beep() {
  static std::function<void()> beep = [] { QApplication::beep(); };
  return beep;
}

TfrmVolatility::TfrmVolatility(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmVolatility");
  setWindowTitle("Volatility");
  FormType = tabVolatilityChart;
  setProperty("HelpContext", kHelpContext);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  toolbar_ = new QToolBar(" Toolbar", this);
  toolbar_->setObjectName(" Toolbar");
  btnDataOnDemand_ = toolbar_->addAction("Refresh", this, [this] { Refresh(); });
  btnDataOnDemand_->setObjectName("btnDataOnDemand");
  btnDataOnDemand_->setCheckable(true);
  btnDataOnDemand_->setEnabled(false);
  lookup_ = new TFrameSymbolLookup(toolbar_);
  lookup_->setObjectName("FrameSymbolLookup");
  lookup_->Setup(kStocksAndIndices, false, false);
  lookup_->OnSymbolSelected = [this](TFrameSymbolLookup*, bool found, const TSymbolRec& rec) { SymbolChosen(found, rec); };
  lookup_->OnSymbolEdited = [this](TFrameSymbolLookup*, bool found, const TSymbolRec&) {
    btnDataOnDemand_->setEnabled(found);
  };
  toolbar_->addWidget(lookup_);

  btnAction_ = new QToolButton(toolbar_);
  btnAction_->setObjectName("btnAction");
  btnAction_->setText("Action");
  btnAction_->setPopupMode(QToolButton::MenuButtonPopup);
  auto* actions = new QMenu(this);
  actions->setObjectName("mnuAction");
  actions->addAction("Add View", this, [this] { AddView(); })->setObjectName("mitmAddView");
  actions->addAction("Delete View", this, [this] { DeleteView(); })->setObjectName("mitmDeleteView");
  actions->addAction("Configure View...", this, [this] { ConfigureView(); })->setObjectName("mitmConfigureView");
  actions->addAction("Help", this, [] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(kHelpContext);
  })->setObjectName("mitmHelp");
  btnAction_->setMenu(actions);
  connect(btnAction_, &QToolButton::clicked, btnAction_, &QToolButton::showMenu);
  toolbar_->addWidget(btnAction_);
  btnCrosshair_ = toolbar_->addAction("+", this, [this] { Chart().SetCrosshairVisible(!Chart().CrosshairVisible()); });
  btnCrosshair_->setObjectName("btnCrosshair");
  btnCrosshair_->setToolTip("Toggle Crosshair");
  btnData_ = toolbar_->addAction("D", this, [this] {
    const std::int32_t code = dataWindow_->Toggle();
    btnData_->setChecked(dataWindow_->Shown());
    Notify(code, "");
  });
  btnData_->setObjectName("btnData");
  btnData_->setToolTip("Toggle Data Window");
  btnData_->setCheckable(true);
  btnView_ = new QToolButton(toolbar_);
  btnView_->setObjectName("btnView");
  btnView_->setText(kDefaultVolatilityView);
  btnView_->setPopupMode(QToolButton::MenuButtonPopup);
  mnuViews_ = new QMenu(this);
  mnuViews_->setObjectName("mnuViews");
  btnView_->setMenu(mnuViews_);
  connect(btnView_, &QToolButton::clicked, this, [this] {
    bool marked = false;
    for (QAction* a : mnuViews_->actions()) marked = marked || a->isChecked();
    if (!marked) btnView_->showMenu();
  });
  toolbar_->addWidget(btnView_);
  TGlobalForms::StyleToolbar(toolbar_);
  v->addWidget(toolbar_);

  auto* split = new QSplitter(Qt::Vertical, this);
  auto* chartArea = new QWidget(split);
  auto* cv = new QVBoxLayout(chartArea);
  cv->setContentsMargins(0, 0, 0, 0);
  cv->setSpacing(0);
  databar_ = new TDatabar(chartArea);
  databar_->setObjectName("Databar");
  databar_->setFixedHeight(21);
  cv->addWidget(databar_);
  chtVolatility_ = new TChartControl(chartArea);
  chtVolatility_->setObjectName("chtVolatility");
  cv->addWidget(chtVolatility_, 1);
  TCharter& c = Chart();
  c.SetBarSpacing(2);
  c.RightPriceAxis().SetVisible(true);
  // Reset scales and the bar spacing, beside the scroll bar.
  spacer_ = new TChartSpacer(chtVolatility_);
  spacer_->SetChart(&c);
  spacer_->SetVisibleButtons(SpacerButtons({btResetScales, btIncreaseSpacing, btDecreaseSpacing}));
  chtVolatility_->installEventFilter(this);
  // An empty chart says what it needs, as the other windows do.
  lblNoData_ = new QLabel(chtVolatility_);
  lblNoData_->setObjectName("lblNoData");
  lblNoData_->setAlignment(Qt::AlignCenter);
  lblNoData_->setWordWrap(true);
  lblNoData_->setAttribute(Qt::WA_TransparentForMouseEvents);
  lblNoData_->setAutoFillBackground(true);
  ShowEmptyReason();
  databarFeed_ = std::make_unique<TChartDatabarFeed>(*databar_, c);
  dataWindow_ = std::make_unique<TChartDataWindowLink>(this);
  dataWindow_->AddChart(c);
  c.OnToggleDataWindow = [this](TCharter*) { btnData_->trigger(); };
  c.OnRequestCustomData = [this](TCharter*, const std::string&, const std::string&, int, TDataCompression) {
    DownloadCustom();
  };
  c.OnRequestDefaultData = [this](TCharter*, const std::string&, const std::string&, int, TDataCompression) {
    RequestAll(true, KelvarnSettings()->RequestMonths());
  };
  // The chart's trade actions: one unit of the symbol, sold (0) or bought (1).
  c.OnTradeRequest = [this](TCharter*, bool Buy) {
    TTradeItemArray items;
    GetTradeItems(items);
    for (TTradeItem& item : items) item.Action = Buy ? baBUY : baSELL;
    if (!items.empty() && FrameCommandHooks().PlaceTrade) FrameCommandHooks().PlaceTrade(items);
  };
  c.OnSeriesDeleted = [this](TCharter*) {
    // The first charted series no longer on the chart loses its tick.
    for (int i = 0; i < SeriesCount(); ++i) {
      if (!Charted_[static_cast<std::size_t>(i)]) continue;
      bool onChart = false;
      for (int p = 0; p < Chart().GetChartWindows().Count(); ++p)
        onChart = onChart || Chart().GetChartWindows().GetWindow(p)->IndexOfSeries(SeriesAt(i)) >= 0;
      if (!onChart) {
        Charted_[static_cast<std::size_t>(i)] = false;
        break;
      }
    }
    // The price bars gone: the box follows without re-running its handler.
    bool bars = false;
    for (int p = 0; p < Chart().GetChartWindows().Count(); ++p)
      bars = bars || (PriceBars_ && Chart().GetChartWindows().GetWindow(p)->IndexOfSeries(PriceBars_.get()) >= 0);
    if (!bars && chkPriceData_->isChecked()) {
      QSignalBlocker block(chkPriceData_);
      chkPriceData_->setChecked(false);
    }
    FillTable();
  };
  split->addWidget(chartArea);

  auto* bottom = new QWidget(split);
  auto* bv = new QVBoxLayout(bottom);
  bv->setContentsMargins(0, 0, 0, 0);
  vstVolatility_ = new QTreeWidget(bottom);
  vstVolatility_->setObjectName("vstVolatility");
  vstVolatility_->setRootIsDecorated(false);
  vstVolatility_->setColumnCount(kDecileTableColumns);
  QStringList headers;
  for (const char* h : DecileTableColumns) headers << h;
  vstVolatility_->setHeaderLabels(headers);
  vstVolatility_->setStyleSheet(QString("QTreeWidget { background: %1; }").arg(platform::ToQColor(kDecileTableColor).name()));
  for (int i = 5; i < kDecileTableColumns; ++i) vstVolatility_->setColumnWidth(i, 44);
  vstVolatility_->setColumnWidth(1, 170);
  connect(vstVolatility_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (Filling_ || column != kDecileChart) return;
    const int series = vstVolatility_->indexOfTopLevelItem(item) + 1;
    Charted_[static_cast<std::size_t>(series)] = item->checkState(0) == Qt::Checked;
    ShowPlots();
  });
  // Entering the table selects its focused row, leaving it deselects it.
  vstVolatility_->installEventFilter(this);
  connect(vstVolatility_, &QTreeWidget::itemSelectionChanged, this, [this] { PaintDecileCells(); });
  bv->addWidget(vstVolatility_, 1);
  auto* row = new QHBoxLayout;
  chkPriceData_ = new QCheckBox("Chart Price Data", bottom);
  chkPriceData_->setObjectName("chkPriceData");
  rbtnShowBelow_ = new QRadioButton("Below", bottom);
  rbtnShowBelow_->setObjectName("rbtnShowBelow");
  rbtnOverlay_ = new QRadioButton("Overlay", bottom);
  rbtnOverlay_->setObjectName("rbtnOverlay");
  edMonths_ = new QSpinBox(bottom);
  edMonths_->setObjectName("edMonths");
  edMonths_->setRange(1, 9999);
  edMonths_->setValue(12);
  row->addWidget(chkPriceData_);
  row->addWidget(rbtnShowBelow_);
  row->addWidget(rbtnOverlay_);
  row->addStretch();
  row->addWidget(new QLabel("Decile Months", bottom));
  row->addWidget(edMonths_);
  bv->addLayout(row);
  split->addWidget(bottom);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  v->addWidget(split, 1);

  connect(chkPriceData_, &QCheckBox::clicked, this, [this](bool on) {
    if (on) AddPriceBars();
    else RemovePriceBars();
  });
  for (QRadioButton* r : {rbtnShowBelow_, rbtnOverlay_})
    connect(r, &QRadioButton::clicked, this, [this] {
      chkPriceData_->setChecked(true);
      ShowPlots();
    });
  connect(edMonths_, &QSpinBox::valueChanged, this, [this](int m) { SetDecileMonths(m); });

  LoadFormSettings();
  DecileMonths_ = edMonths_->value();
  try {
    EnsureDefaultVolatilityView();
    FillViewsMenu();
  } catch (const std::exception&) {
  }
  SelectView(kDefaultVolatilityView);
  resize(900, 620);
}

TfrmVolatility::~TfrmVolatility() {
  SaveFormSettings();
  lookup_->OnSymbolSelected = nullptr;
  lookup_->OnSymbolEdited = nullptr;
  chtVolatility_->removeEventFilter(this);
  dataWindow_.reset();
  databarFeed_.reset();
  EmptyChart();
  Chart().OnSeriesDeleted = nullptr;
}

bool TfrmVolatility::GetDataWindowVisible() { return dataWindow_->Shown(); }
void TfrmVolatility::SetDataWindowVisible(bool Visible) {
  dataWindow_->SetShown(Visible);
  btnData_->setChecked(Visible);
}

TCharter& TfrmVolatility::Chart() { return chtVolatility_->Chart(); }
QWidget* TfrmVolatility::GetCharter() { return chtVolatility_; }
TIndicator* TfrmVolatility::SeriesAt(int Index) const {
  return Index >= 0 && Index < SeriesCount() ? Series_[static_cast<std::size_t>(Index)].get() : nullptr;
}

std::string TfrmVolatility::GetTabCaption() {
  const std::string text = lookup_->GetSymbol();
  return text.empty() ? std::string("Volatility") : text + " Volatility";
}
std::string TfrmVolatility::GetWindowTitle() { return GetTabCaption(); }

void TfrmVolatility::ShowCaption() { setWindowTitle(QString::fromStdString(GetWindowTitle())); }

void TfrmVolatility::LoadFormSettings() {
  try {
    std::unique_ptr<TObjectFilerObject> s = TFormSettings::GetSettings(kFormName, VolatilityFormSettingsFolder());
    LeftGridVisible_ = s->ReadBoolean("LeftPriceAxisGridVisible", false);
    chkPriceData_->setChecked(s->ReadBoolean("ShowPriceData", true));
    const bool below = s->ReadBoolean("ShowBelow", true);
    rbtnShowBelow_->setChecked(below);
    rbtnOverlay_->setChecked(!below);
  } catch (const std::exception&) {
    chkPriceData_->setChecked(true);
    rbtnShowBelow_->setChecked(true);
  }
}

void TfrmVolatility::SaveFormSettings() {
  // The left axis shows the overlaid bars: its grid as the user left it.
  if (Chart().LeftPriceAxis().Visible()) LeftGridVisible_ = Chart().LeftPriceAxis().GridVisible;
  TObjectFilerObject s(kFormName);
  s.WriteBoolean("LeftPriceAxisGridVisible", LeftGridVisible_);
  s.WriteBoolean("ShowPriceData", chkPriceData_->isChecked());
  s.WriteBoolean("ShowBelow", rbtnShowBelow_->isChecked());
  TFormSettings::SaveSettings(kFormName, s, VolatilityFormSettingsFolder());
}

void TfrmVolatility::showEvent(QShowEvent* Event) {
  TSubjectForm::showEvent(Event);
  QTimer::singleShot(0, this, [this] {
    ShowLastUsedSymbol(lookup_, SymbolRec);
  });
}

// ---------------------------------------------------------------------------
// Views

void TfrmVolatility::FillViewsMenu() {
  mnuViews_->clear();
  auto* group = new QActionGroup(mnuViews_);
  group->setExclusive(true);
  for (const std::string& name : VolatilityViewNames()) {
    QAction* a = mnuViews_->addAction(QString::fromStdString(name));
    a->setCheckable(true);
    a->setActionGroup(group);
    connect(a, &QAction::triggered, this, [this, name] { SelectView(name); });
  }
}

void TfrmVolatility::SelectView(const std::string& Name) {
  if (ChangingViews_) return;
  CurrentViewFile_ = VolatilityViewFile(Name);
  std::error_code ec;
  if (std::filesystem::exists(CurrentViewFile_, ec)) {
    LoadVolatilityPlots(CurrentViewFile_, Plots_);
    RebuildChart();
  }
  btnView_->setText(QString::fromStdString(Name));
  for (QAction* a : mnuViews_->actions()) a->setChecked(a->text().toStdString() == Name);
}

void TfrmVolatility::AddView() {
  std::string name;
  if (!InputQuery("Add view", "Description", name)) return;
  name = Trim(name);
  if (name.empty()) return;
  for (const std::string& existing : VolatilityViewNames())
    if (SameText(existing, name)) {
      MessageDlg("View with such name already exists.", mtInformation, {mbOK});
      return;
    }
  // The name becomes a file of the views folder: nothing that leaves it.
  if (!ValidVolatilityViewName(name)) {
    MessageDlg("A view name cannot contain \"/\" or \"\\\".", mtInformation, {mbOK});
    return;
  }
  ChangingViews_ = true;
  try {
    WriteEmptyVolatilityView(VolatilityViewFile(name));
  } catch (const std::exception& e) {
    ChangingViews_ = false;
    MessageDlg(e.what(), mtError, {mbOK});
    return;
  }
  FillViewsMenu();
  ChangingViews_ = false;
  SelectView(name);
  ConfigureView();
}

void TfrmVolatility::DeleteView() {
  if (MessageDlg("Delete selected view?", mtConfirmation, {mbOK, mbCancel}) != mrOk) return;
  const std::string name = std::filesystem::path(CurrentViewFile_).stem().string();
  if (SameText(name, kDefaultVolatilityView)) {
    MessageDlg("Default view cannot be deleted!", mtWarning, {mbOK});
  } else {
    ChangingViews_ = true;
    std::error_code ec;
    std::filesystem::remove(CurrentViewFile_, ec);
    FillViewsMenu();
    ChangingViews_ = false;
  }
  SelectView(kDefaultVolatilityView);
}

void TfrmVolatility::ConfigureView() {
  TfrmVolatilityPlots d(this);
  d.ViewFile = CurrentViewFile_;
  if (d.exec() != QDialog::Accepted) return;
  LoadVolatilityPlots(CurrentViewFile_, Plots_);
  RebuildChart();
}

// ---------------------------------------------------------------------------
// Symbol and data

void TfrmVolatility::SetSymbol(const TSymbolRec& Record) {
  if (!IsValidSymbolRec(Record)) return;
  lookup_->SetSymbolRec(Record);
  SymbolChosen(true, Record);
}

void TfrmVolatility::SymbolChosen(bool Valid, const TSymbolRec& Symbol) {
  btnDataOnDemand_->setEnabled(Valid);
  if (!Valid || SameSymbol(Symbol, SymbolRec)) return;
  TSecurityServices::AddRecentSymbol(Symbol);
  SetSymbolRec(Symbol);
}

void TfrmVolatility::SetSymbolRec(const TSymbolRec& Symbol) {
  if (SameSymbol(Symbol, SymbolRec)) return;
  SymbolRec = Symbol;
  ShowCaption();
  Notify(3, GetWindowTitle());
  Pending_.clear();
  btnDataOnDemand_->setChecked(false);
  Plots_.SetAllEnabled(true);
  EmptyChart();
  StyleProgramChart(Chart(), logicalDpiX() / 96.0);
  Series_.clear();
  Deciles_.clear();
  Charted_.clear();
  PriceBars_.reset();
  Loaded_.clear();
  LoadMainSeries();
}

TSeriesData* TfrmVolatility::LoadedSeries(const std::string& Code) const {
  for (const auto& d : Loaded_)
    if (SameText(d->Symbol(), Code)) return d.get();
  return nullptr;
}

TSeriesData* TfrmVolatility::LookUp(const TSymbolRec& Symbol) {
  const std::string key = KeyOf(Symbol);
  if (std::find(Pending_.begin(), Pending_.end(), key) != Pending_.end()) return nullptr;
  bool requested = false;
  TVKTSecurity* security = TSecurityServices::GetSecurity(Symbol, requested, 0, kPeriodDaily);
  if (requested) {
    Pending_.push_back(key);
    btnDataOnDemand_->setChecked(true);
  }
  if (!security) return nullptr;
  auto data = std::make_unique<TSeriesData>();
  security->FillSeriesData(*data);
  data->SetSymbol(Symbol.Symbol);
  Loaded_.push_back(std::move(data));
  return Loaded_.back().get();
}

void TfrmVolatility::LoadMainSeries() {
  if (SymbolRec.Symbol.empty() || LoadedSeries(SymbolRec.Symbol)) return;
  if (!LookUp(SymbolRec)) return;
  RebuildChart();
}

TSeriesData* TfrmVolatility::PlotData(TVolatilityPlot& Plot) {
  if (SymbolRec.Symbol.empty()) return nullptr;
  if (IsHistoricalPlot(Plot)) {
    Plot.SymbolRec = SymbolRec;
    return LoadedSeries(SymbolRec.Symbol);
  }
  const std::uint8_t kind = VolatilityKindOfType(Plot.VolatilityType);
  if (kind == 0) return nullptr;
  TSymbolRec derived = DerivedVolatilitySymbol(SymbolRec, kind);
  if (derived.Symbol.empty()) return nullptr;
  Plot.SymbolRec = derived;
  if (TSeriesData* d = LoadedSeries(derived.Symbol)) return d;
  if (!TSecurityServices::SymbolExists(derived)) TSecurityServices::AddVolatilitySymbol(derived, kind);
  return LookUp(derived);
}

void TfrmVolatility::EmptyChart() {
  TCharter& c = Chart();
  TChartWindowList& panes = c.GetChartWindows();
  for (int p = 0; p < panes.Count(); ++p) {
    TChartWindow* pane = panes.GetWindow(p);
    while (pane->SeriesCount() > 0) pane->DetachSeries(pane->GetSeries(pane->SeriesCount() - 1));
  }
  while (panes.Count() > 1) panes.Delete(panes.Count() - 1);
  c.SetBaseSeries(nullptr);
}

void TfrmVolatility::RebuildChart() {
  EmptyChart();
  Series_.clear();
  Deciles_.clear();
  Charted_.clear();
  PlotIndex_.clear();
  if (!LoadedSeries(SymbolRec.Symbol)) {
    FillTable();
    ShowEmptyReason();
    return;
  }
  for (int i = 0; i < Plots_.Count(); ++i) {
    TVolatilityPlot& plot = *Plots_.GetItem(i);
    if (!plot.Enabled) continue;
    TSeriesData* data = PlotData(plot);
    if (!data) continue;
    std::unique_ptr<TIndicator> ind = MakePlotIndicator(plot, *data);
    TIndicator* raw = ind.get();
    ind->OnPropertiesChanged = [this, raw](TSeries*) { PeriodChanged(raw); };
    auto decile = std::make_unique<TDecile>();
    if (TPlot* first = ind->Plots.GetItem(0)) decile->CalcFromValues(DecileMonths_, *first);
    Deciles_.push_back(std::move(decile));
    Charted_.push_back(plot.Chart);
    PlotIndex_.push_back(plot.Index);
    Series_.push_back(std::move(ind));
  }
  PriceBars_ = std::make_unique<TBarSeries>();
  PriceBars_->SetSeriesData(LoadedSeries(SymbolRec.Symbol));
  PriceBars_->SetScaleOption(9);
  ShowPlots();
  FillTable();
}

void TfrmVolatility::ShowPlots() {
  TCharter& c = Chart();
  {
    TChartUpdate update(c);
    EmptyChart();
    TChartWindow* first = c.GetChartWindows().GetWindow(0);
    TIndicator* base = nullptr;
    int most = -1;
    for (int i = 0; i < SeriesCount(); ++i) {
      if (!Charted_[static_cast<std::size_t>(i)]) continue;
      TSeriesData* d = SeriesAt(i)->GetSeriesData();
      const int n = d ? d->RecordCount() : 0;
      if (n > most) {
        most = n;
        base = SeriesAt(i);
      }
    }
    if (base) {
      first->AddSeries(static_cast<TSeries*>(base));
      c.SetBaseSeries(base);
      for (int i = 0; i < SeriesCount(); ++i) {
        TIndicator* s = SeriesAt(i);
        if (s == base || !Charted_[static_cast<std::size_t>(i)]) continue;
        s->SetScaleSeries(base);
        first->AddSeries(static_cast<TSeries*>(s));
      }
    }
    c.LeftPriceAxis().SetVisible(false);
  }
  if (chkPriceData_->isChecked()) AddPriceBars();
  if (!SymbolRec.Symbol.empty() && c.BaseSeries()) {
    c.SetRightDate(c.BaseSeries()->GetSeriesData() ? c.BaseSeries()->GetSeriesData()->GetLastDate() : 0);
  }
  if (databarFeed_->ShowsLastValues()) databarFeed_->ShowLast();
  ShowEmptyReason();
  chtVolatility_->update();
}

void TfrmVolatility::ShowEmptyReason() {
  std::string reason;
  if (SymbolRec.Symbol.empty())
    reason = "<Choose a stock or index to chart its volatility>";
  else if (!Chart().BaseSeries())
    reason = "<No volatility data for " + SymbolRec.Symbol +
             ": press Refresh to ask the data service for its prices and options>";
  lblNoData_->setText(QString::fromStdString(reason));
  lblNoData_->setGeometry(chtVolatility_->rect());
  lblNoData_->setVisible(!reason.empty());
}

void TfrmVolatility::AddPriceBars() {
  if (!PriceBars_) return;
  TCharter& c = Chart();
  TChartUpdate update(c);
  TChartWindowList& panes = c.GetChartWindows();
  if (!c.BaseSeries()) {
    panes.GetWindow(0)->AddSeries(static_cast<TSeries*>(PriceBars_.get()));
    c.SetBaseSeries(PriceBars_.get());
    PriceBars_->PriceScale()->Location = 2;
    return;
  }
  if (rbtnOverlay_->isChecked()) {
    panes.GetWindow(0)->AddSeries(static_cast<TSeries*>(PriceBars_.get()));
    PriceBars_->PriceScale()->Location = 1;
    c.LeftPriceAxis().SetVisible(true);
    c.LeftPriceAxis().GridVisible = LeftGridVisible_;
  } else {
    auto pane = std::make_unique<TChartWindow>(&c);
    TChartWindow* raw = pane.get();
    panes.Add(std::move(pane));
    raw->AddSeries(static_cast<TSeries*>(PriceBars_.get()));
    PriceBars_->PriceScale()->Location = 2;
    raw->SetHeight(static_cast<int>(c.Height() / 1.5));
    c.LeftPriceAxis().SetVisible(false);
  }
}

void TfrmVolatility::RemovePriceBars() {
  if (!PriceBars_) return;
  TCharter& c = Chart();
  TChartUpdate update(c);
  TChartWindowList& panes = c.GetChartWindows();
  if (panes.Count() > 1) {
    TChartWindow* second = panes.GetWindow(1);
    while (second->SeriesCount() > 0) second->DetachSeries(second->GetSeries(0));
    panes.Delete(1);
  } else if (c.BaseSeries() == PriceBars_.get()) {
    EmptyChart();
  } else {
    panes.GetWindow(0)->DetachSeries(PriceBars_.get());
  }
  c.LeftPriceAxis().SetVisible(false);
}

void TfrmVolatility::FillTable() {
  Filling_ = true;
  vstVolatility_->clear();
  // The base plot has no row.
  for (int i = 1; i < SeriesCount(); ++i) {
    const TDecile& d = *Deciles_[static_cast<std::size_t>(i)];
    const TDecileRowTexts texts = DecileRowTexts(SeriesAt(i)->DisplayName, d.LatestValue, d);
    auto* item = new QTreeWidgetItem(vstVolatility_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(kDecileChart, Charted_[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
    for (int c = 1; c < kDecileTableColumns; ++c)
      item->setText(c, QString::fromStdString(texts.Texts[static_cast<std::size_t>(c)]));
    item->setData(1, Qt::UserRole, texts.HighlightColumn);
  }
  Filling_ = false;
  PaintDecileCells();
  // The table is as high as its rows, the header and the controls below it.
  if (auto* split = qobject_cast<QSplitter*>(vstVolatility_->parentWidget()->parentWidget())) {
    const int rowHeight = std::max(18, vstVolatility_->fontMetrics().height() + 4);
    const int wanted = rowHeight * (SeriesCount() + 1) + chkPriceData_->sizeHint().height() + 5 +
                       vstVolatility_->header()->sizeHint().height();
    const int total = split->height() > 0 ? split->height() : 600;
    split->setSizes({std::max(100, total - wanted), wanted});
  }
}

// The row's decile cell is filled unless the row is selected.
void TfrmVolatility::PaintDecileCells() {
  for (int r = 0; r < vstVolatility_->topLevelItemCount(); ++r) {
    QTreeWidgetItem* item = vstVolatility_->topLevelItem(r);
    const int column = item->data(1, Qt::UserRole).toInt();
    item->setBackground(column, item->isSelected() ? QBrush() : QBrush(platform::ToQColor(kDecileHighlightColor)));
  }
}

bool TfrmVolatility::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == chtVolatility_ && Event->type() == QEvent::Resize) {
    spacer_->Reposition();
    lblNoData_->setGeometry(chtVolatility_->rect());
  }
  if (Watched == vstVolatility_) {
    if (Event->type() == QEvent::FocusIn && vstVolatility_->currentItem())
      vstVolatility_->currentItem()->setSelected(true);
    else if (Event->type() == QEvent::FocusOut)
      vstVolatility_->clearSelection();
  }
  return TSubjectForm::eventFilter(Watched, Event);
}

void TfrmVolatility::SetDecileMonths(int Months) {
  bool beeped = false;
  const int m = ClampDecileMonths(Months, beeped);
  if (beeped) {
    Beep()();
    QSignalBlocker block(edMonths_);
    edMonths_->setValue(m);
  }
  DecileMonths_ = m;
  for (int i = 0; i < SeriesCount(); ++i)
    if (TPlot* p = SeriesAt(i)->Plots.GetItem(0)) Deciles_[static_cast<std::size_t>(i)]->CalcFromValues(m, *p);
  FillTable();
}

void TfrmVolatility::PeriodChanged(TIndicator* Indicator) {
  int at = -1;
  for (int i = 0; i < SeriesCount(); ++i)
    if (SeriesAt(i) == Indicator) at = i;
  if (at < 0) return;
  const TIndicatorParameter* p = Indicator->Parameters.GetItem(0);
  const int period = p ? static_cast<int>(p->Value) : 1;
  Indicator->DisplayName = ReplacePlotPeriod(Indicator->DisplayName, period);
  chtVolatility_->update();
  FillTable();
  const TPlot* first = Indicator->Plots.GetItem(0);
  if (!first) return;
  try {
    WritePlotPeriodBack(CurrentViewFile_, PlotIndex_[static_cast<std::size_t>(at)], period, first->Style,
                        first->Color, first->Weighting);
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
  }
}

void TfrmVolatility::RequestAll(bool Custom, int Months) {
  const TDateTime today = std::floor(Now());
  for (const auto& d : Loaded_) {
    TSymbolRec rec = SymbolRec;
    rec.Symbol = d->Symbol();
    rec.Instrument.clear();
    TSecurityServices::GetInstrument(rec, rec.Instrument);
    const std::string key = KeyOf(rec);
    if (std::find(Pending_.begin(), Pending_.end(), key) == Pending_.end()) Pending_.push_back(key);
    if (Custom) RemoteData()->RequestData(rec, this, IncMonth(today, -Months), 12, kPeriodDaily);
    else RemoteData()->RequestData(rec, this, d->GetLastDate(), 4, kPeriodDaily);
  }
  btnDataOnDemand_->setChecked(!Pending_.empty());
}

void TfrmVolatility::Refresh() {
  const TSymbolRec typed = lookup_->GetSymbolRec();
  if (IsValidSymbolRec(typed) && !SameSymbol(typed, SymbolRec)) SymbolChosen(true, typed);
  RequestAll(false, 0);
}

void TfrmVolatility::DownloadCustom() {
  TfrmDownloadCustom d(this);
  if (d.exec() != QDialog::Accepted) return;
  int months = 0;
  try {
    months = d.MonthsToRequest();
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
    return;
  }
  RequestAll(true, months);
}

void TfrmVolatility::DataArrived(const std::string& Key, bool Failed) {
  TSymbolRec failed;
  KeyToSymbolRec(Key, failed);
  const auto at = std::find(Pending_.begin(), Pending_.end(), KeyOf(failed));
  if (at == Pending_.end()) return;
  Pending_.erase(at);
  if (Failed) {
    Plots_.DisablePlotsOfSymbol(failed);
    if (failed.Symbol == SymbolRec.Symbol && failed.Exchange == SymbolRec.Exchange) {
      btnDataOnDemand_->setChecked(!Pending_.empty());
      TSecurityServices::ShowNoDataMessage(SymbolRec);
      return;
    }
  } else {
    // Arrived: read again when it is next looked up.
    Loaded_.erase(std::remove_if(Loaded_.begin(), Loaded_.end(),
                                 [&failed](const auto& d) { return SameText(d->Symbol(), failed.Symbol); }),
                  Loaded_.end());
  }
  btnDataOnDemand_->setChecked(!Pending_.empty());
  if (Pending_.empty()) {
    EmptyChart();
    Series_.clear();
    LoadMainSeries();
    RebuildChart();
  }
}

void TfrmVolatility::Update(std::int32_t Code, const std::string& Data) {
  TSubjectForm::Update(Code, Data);
  switch (Code) {
    case 60: DataArrived(Data, false); break;
    case 65:
    case 66:
    case 67: DataArrived(Data, true); break;
    case kNotifyDataWindowHidden:
    case kNotifyDataWindowShown: SetDataWindowVisible(Code == kNotifyDataWindowShown); break;
    default: break;
  }
}

void TfrmVolatility::GetTradeItems(TTradeItemArray& Items) {
  Items.clear();
  if (SymbolRec.Symbol.empty()) return;
  TTradeItem item;
  item.Symbol = SymbolRec;
  item.Quantity = 1;
  Items.push_back(item);
}

void TfrmVolatility::keyPressEvent(QKeyEvent* Event) {
  if (Event->modifiers() == Qt::NoModifier) {
    switch (Event->key()) {
      case Qt::Key_F5: btnData_->trigger(); return;
      case Qt::Key_F6: Chart().ExecutePropertiesDialog(); return;
      case Qt::Key_F7: spacer_->ChangeSpacing(1); chtVolatility_->update(); return;
      case Qt::Key_F8: spacer_->ChangeSpacing(-1); chtVolatility_->update(); return;
      default: break;
    }
  }
  TSubjectForm::keyPressEvent(Event);
}

void RegisterVolatilityChartWindow() {
  TGlobalForms::RegisterWindowClass(kVolatilityChartClass, FormClassOf<TfrmVolatility>("TfrmVolatility"));
}

}  // namespace mivo
