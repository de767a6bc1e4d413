#include "optionanalysis/forms/OptionAnalysisWindow.h"

#include <QApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>

#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/GeneralUtils.h"
#include "core/ObjectFilers.h"
#include "core/RemoteData.h"
#include "core/forms/ActiveChildFocus.h"
#include "optionanalysis/forms/AnalysisFrameLink.h"
#include "optionanalysis/forms/ConvertStrategyWizardForm.h"
#include "optionanalysis/forms/TradeFrame.h"
#include "optionquotes/forms/DialogButtons.h"
#include "optionquotes/forms/GraphPropertiesForm.h"
#include "optionquotes/forms/ManualVolatilityForm.h"
#include "optionquotes/forms/OptionFiltersForm.h"
#include "optionquotes/forms/OptionModelForm.h"
#include "options/OptionTransactions.h"
#include "options/UnderlyingAssets.h"
#include "platform/Folders.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "portfolio/PortfolioClasses.h"
#include "portfolio/PortfolioInterface.h"
#include "portfolio/forms/DetailedSecurityForm.h"
#include "portfolio/forms/PortfolioDetailForm.h"
#include "settings/FormSettings.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/DataBar.h"
#include "shell/kit/forms/FrameCommands.h"
#include "shell/kit/ViewMenus.h"
#include "optionquotes/OptionFilterEditing.h"

namespace mivo {
namespace {

constexpr int kMaxStrategyCount = 6;
const QDate kDayZero(1899, 12, 30);

QDate DayToDate(std::int32_t day) { return kDayZero.addDays(day); }
std::int32_t DateToDay(const QDate& d) { return static_cast<std::int32_t>(kDayZero.daysTo(d)); }
std::int32_t Today32() { return static_cast<std::int32_t>(DayNumber(Today())); }
bool IsWeekend(std::int32_t day) { return DayToDate(day).dayOfWeek() >= 6; }

std::string MainFrameFolder() {
  if (IMainFrame* main = TGlobalForms::MainForm()) return main->ProgramFolder();
  return MainProgramFolder().string() + "/";
}

TSymbolRec KeyRec(const std::string& key) {
  TSymbolRec r;
  KeyToSymbolRec(key, r);
  return r;
}

// The symbol's local price history ends on this day; 0 without one.
std::int32_t LocalLastPriceDay(const TSymbolRec& symbol) {
  const TOptionServices& s = OptionServices();
  if (!s.PriceHistory) return 0;
  bool requested = false;
  TMIVOPriceDataRecordArray records;
  if (!s.PriceHistory(symbol, requested, records) || records.empty()) return 0;
  return static_cast<std::int32_t>(std::floor(records.back().Date));
}

}  // namespace

TOptionAnalysisHooks& OptionAnalysisHooks() {
  static TOptionAnalysisHooks hooks;
  return hooks;
}

// ---------------------------------------------------------------------------
// Construction

TfrmOptionAnalysis::TfrmOptionAnalysis(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmOptionAnalysis");
  FormType = tabOptionAnalysis;
  settingsFolder_ = MainFrameFolder();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  frame_ = new TFrameTrade(this);
  frame_->setObjectName("FrameTrade1");
  link_ = new TAnalysisFrameLink(*frame_, this);
  const TOptionAnalysisHooks& hooks = OptionAnalysisHooks();
  frame_->SymbolKnown = [](const TSymbolRec& s) {
    const auto& known = OptionAnalysisHooks().SymbolKnown;
    return known ? known(s) : TSecurityServices::SymbolExists(s);
  };
  frame_->FetchSymbol = [this](const TSymbolRec& s) {
    const auto& fetch = OptionAnalysisHooks().FetchSymbol;
    if (fetch) fetch(s, this);
    else RemoteData()->RequestData(s, this, 0, 2, 2);
  };
  frame_->UnderlyingOf = [](const TSymbolRec& s) -> TUnderlyingAssetBase* {
    const auto& of = OptionAnalysisHooks().UnderlyingOf;
    return of ? of(s) : UnderlyingAssets().FindOrCreateAsset(s, true, true);
  };
  frame_->MakeBackTestCopy = [](const TSymbolRec& s) -> std::unique_ptr<TUnderlyingAssetBase> {
    const auto& make = OptionAnalysisHooks().MakeBackTestCopy;
    if (make) return make(s);
    return std::make_unique<TUnderlyingAsset>(s, false, true, Today(), true);
  };
  frame_->OnSymbolRequested = [this](TFrameTrade&) { AttachToRemoteData(); };
  frame_->OnGraphProperties = [this](TFrameTrade&) { ShowGraphProperties(); };
  frame_->OnZoom = [this](TFrameTrade&) { GraphsScaled(); };
  // The Graphs page reads the stored history, today's quote of the router
  // and the main store's price target, and fills the window's quote bar.
  frame_->PriceHistory = [](const TSymbolRec& s, TMIVOPriceDataRecordArray& records) {
    bool requested = false;
    const TOptionServices& services = OptionServices();
    return services.PriceHistory && services.PriceHistory(s, requested, records);
  };
  frame_->TodayQuote = [](const TSymbolRec& s, TCandle& candle) {
    TQuoteValues v{};
    if (!RemoteData()->GetLatestQuote(s, v)) return false;
    candle = {v[qvTradeDateTime], v[qvOpen], v[qvHigh], v[qvLow], v[qvLast]};
    return true;
  };
  frame_->PriceTarget = [](const TSymbolRec& s, TDateTime& start, double& endValue, double& startValue,
                           TDateTime& end) {
    return MainDatabase && MainDatabase->GetPriceTarget(s, start, endValue, startValue, end);
  };
  databar_ = new TDatabar(frame_);
  databar_->setObjectName("Databar1");
  databar_->setFixedHeight(24);
  databar_->SetDateOnly(true);
  databar_->SetShowLastVisible(false);
  databar_->SetVisibleValues(kDefaultVisibleValues | ValueBit(dvBid) | ValueBit(dvAsk) | ValueBit(dvHistVol));
  if (QWidget* charts = frame_->PageControl()->findChild<QWidget*>("tsCharts"))
    if (auto* column = qobject_cast<QVBoxLayout*>(charts->layout())) column->insertWidget(0, databar_);
  frame_->Databar = databar_;
  // The scale the frame starts with; the stored settings may change it.
  frame_->SetStandardDeviations(1.0);

  // The floating tables are the window's; the frame borrows them.
  if (hooks.FloatingTables) tables_ = hooks.FloatingTables(this, &observer_);
  frame_->SetFloatingTables(tables_.get());
  link_->SetFloatingTables(tables_.get());

  BuildToolbars();
  BuildMenus();
  for (QToolBar* bar : toolbars_) layout->addWidget(bar);
  layout->addWidget(frame_, 1);

  // What the designed form's create handler does.
  lookup_->Setup(InstrumentKind(itStock) | InstrumentKind(itIndex) | InstrumentKind(itRoot), false, false);
  lookup_->OnSymbolSelected = [this](TFrameSymbolLookup*, bool found, const TSymbolRec& rec) {
    if (!suppressLookup_) SymbolChanged(found, rec);
  };
  lookup_->OnSymbolEdited = [this](TFrameSymbolLookup*, bool found, const TSymbolRec&) { LookupStateChanged(found); };
  filters_->OnFilterChanged = [this](const std::string& name) { ApplyOptionFilter(name); };
  link_->SetCrosstabViewButton(crosstabViewButton_);
  frame_->AddStrategyPage(nullptr, 0);
  link_->SetCrosstabPopupMenu(pmnuContext_);
  connect(frame_->PageControl(), &QTabWidget::currentChanged, this, [this] { PageChanged(); });
  PageChanged();
  ApplyLayout();
  link_->SetShowFloatingTables(actFloatingTables_->isChecked());
  actGreeks_->setChecked(link_->ShowGreeks());
  actTarget_->setChecked(link_->ShowPriceTargets());
  actTransactions_->setChecked(link_->ShowTransactions());
  ShowPageToolbar();
  SetAnalysisDay(Today32(), false);

  // Buy and Sell are always offered here.
  actBuy_->setVisible(true);
  actSell_->setVisible(true);
  LoadSettings();
  link_->SetShowPriceChart(actPriceCharts_->isChecked());
  actRefresh_->setEnabled(false);
  actStream_->setEnabled(false);
  UpdateActions();
  resize(1000, 700);
}

TfrmOptionAnalysis::~TfrmOptionAnalysis() {
  lookup_->OnSymbolSelected = nullptr;
  lookup_->OnSymbolEdited = nullptr;
  // The registry's underlying must not keep this window as a watcher.
  if (link_->Streaming()) link_->SetStreaming(false, this);
  link_->DetachFromStrategies(&observer_);
  frame_->SetFloatingTables(nullptr);
  link_->SetFloatingTables(nullptr);
  tables_.reset();
  DetachFromRemoteData();
  frame_->PageControl()->disconnect(this);
  delete frame_;
  frame_ = nullptr;
}

QAction* TfrmOptionAnalysis::MakeAction(const char* Name, const char* Caption, std::function<void()> Run,
                                        bool Checkable) {
  auto* a = new QAction(QString::fromUtf8(Caption), this);
  a->setObjectName(Name);
  a->setCheckable(Checkable);
  connect(a, &QAction::triggered, this, [Run = std::move(Run)] { Run(); });
  actions_.push_back(a);
  return a;
}

// A page's bar: white, fixed, text only, Refresh first.
QToolBar* TfrmOptionAnalysis::NewBar(const char* Caption, const char* Name) {
  auto* bar = new QToolBar(Caption, this);
  bar->setObjectName(Name);
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->setStyleSheet("QToolBar { background: white; border: 0px; }");
  bar->addAction(actRefresh_);
  return bar;
}

QToolButton* TfrmOptionAnalysis::ActionButton(QToolBar* Bar) {
  auto* b = new QToolButton(Bar);
  b->setObjectName("btnAction");
  b->setText("Action");
  b->setPopupMode(QToolButton::InstantPopup);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

void TfrmOptionAnalysis::BuildToolbars() {
  actRefresh_ = MakeAction("btnDataOnDemand", "Refresh", [this] { RefreshData(); }, true);
  actStream_ = MakeAction("actStream", "Stream", [this] { SetStreaming(actStream_->isChecked()); }, true);
  actSave_ = MakeAction("actSave", "Save", [this] {
    TOptionTradeDetail* d = frame_->GetTradeDetail();
    if (saveAllowed_ && d && !d->IsModified()) d->SetModified(true);
    if (frame_->Save()) actSave_->setEnabled(false);
    UpdateActions();
  });
  actSaveAs_ = MakeAction("actSaveAs", "Save As...", [this] {
    frame_->SaveAs();
    UpdateActions();
  });
  actRecordasPaperTrade_ = MakeAction("actRecordasPaperTrade", "Record as Paper Trade", [this] { RecordAsPaperTrade(); });
  actOptionModel_ = MakeAction("actOptionModel", "Model", [this] { ShowOptionModel(); });
  actClearAll_ = MakeAction("actClearAll", "Clear All", [this] { link_->ClearAllSelected(); });
  actBackTest_ = MakeAction("actBackTest", "Back Test", [this] { SetBackTestMode(actBackTest_->isChecked()); }, true);
  actPriceData_ = MakeAction("actPriceData", "Price Data", [this] {
    if (IsValidSymbolRec(contextSymbol_)) TGlobalForms::OpenPriceData(contextSymbol_);
  });
  actOptionGraphs_ = MakeAction("actOptionGraphs", "Option Graphs", [this] {
    if (!contextOption_) return;
    const TSymbolRec option = contextOption_->GetSymbolRec();
    TPortfolioInterface::Instance().ShowOptionGraphs(&option);
  });
  actInformation_ = MakeAction("actInformation", "Information", [this] { ShowInformation(); });
  actManualVolatilities_ = MakeAction("actManualVolatilities", "Manual Volatilities", [this] { ShowManualVolatilities(); });
  actProperties_ = MakeAction("actProperties", "Graph Properties...", [this] { ShowGraphProperties(); });
  actConfigure_ = MakeAction("actConfigure", "Configure View...", [this] { link_->ConfigureView(this); });
  actHelp_ = MakeAction("actHelp", "Help", [this] { ShowDialogHelp(helpContext_, &OptionAnalysisHooks().ShowHelp); });
  actAddTable_ = MakeAction("actAddTable", "Add Table", [this] {
    if (frame_->StrategyCount() >= kMaxStrategyCount) return;
    frame_->AddStrategy(nullptr);
    AfterStrategiesChanged();
    PageChanged();
    UpdateActions();
  });
  actAddTable_->setToolTip("Add Strategy");
  actRemoveTable_ = MakeAction("actRemoveTable", "Remove Table", [this] {
    frame_->RemoveStrategy();
    PageChanged();
    UpdateActions();
  });
  actRemoveTable_->setToolTip("Remove Strategy");
  actCalls_ = MakeAction("actCalls", "Calls", [this] { ApplyLayout(); }, true);
  actCalls_->setIconText(" C ");
  actCalls_->setToolTip("Show Calls");
  actPuts_ = MakeAction("actPuts", "Puts", [this] { ApplyLayout(); }, true);
  actPuts_->setIconText(" P ");
  actPuts_->setToolTip("Show Puts");
  actVert_ = MakeAction("actVert", "Vert", [this] {
    actVert_->setChecked(true);
    actHorz_->setChecked(false);
    ApplyLayout();
  }, true);
  actHorz_ = MakeAction("actHorz", "Horz", [this] {
    actHorz_->setChecked(true);
    actVert_->setChecked(false);
    ApplyLayout();
  }, true);
  actTransactions_ = MakeAction("actTransactions", "Transactions",
                                [this] { link_->SetShowTransactions(actTransactions_->isChecked()); }, true);
  actTransactions_->setIconText(" Tr ");
  actFloatingTables_ = MakeAction("actFloatingTables", "Floating Tables",
                                  [this] { link_->SetShowFloatingTables(actFloatingTables_->isChecked()); }, true);
  actPriceCharts_ = MakeAction("actPriceCharts", "Price Charts",
                               [this] { link_->SetShowPriceChart(actPriceCharts_->isChecked()); }, true);
  actTarget_ = MakeAction("actTarget", "Target", [this] { link_->SetShowPriceTargets(actTarget_->isChecked()); }, true);
  actTarget_->setIconText("Price Targets");
  actGreeks_ = MakeAction("actGreeks", "Greeks", [this] { link_->SetShowGreeks(actGreeks_->isChecked()); }, true);
  actGreeks_->setIconText(" G  ");
  actZoom_ = MakeAction("actZoom", "Zoom", [this] { link_->SetZoomMode(actZoom_->isChecked()); }, true);
  actResetScales_ = MakeAction("actResetScales", "Reset Scales", [this] {
    link_->ResetZoom();
    actResetScales_->setEnabled(false);
  });
  actNudgeDown_ = MakeAction("actNudgeDown", "Move Graphs Left", [this] {
    actResetScales_->setEnabled(false);
    link_->SetNudge(link_->Nudge() + 1);
  });
  actCenter_ = MakeAction("actCenter", "Center", [this] {
    actResetScales_->setEnabled(false);
    link_->CenterPriceRange();
  });
  actNudgeUp_ = MakeAction("actNudgeUp", "Move Graphs Right", [this] {
    actResetScales_->setEnabled(false);
    link_->SetNudge(link_->Nudge() - 1);
  });
  actDateDown_ = MakeAction("actDateDown", "<", [this] { StepAnalysisDate(-1); });
  actDateUp_ = MakeAction("actDateUp", ">", [this] { StepAnalysisDate(1); });
  actBuy_ = MakeAction("actBuy", "Buy", [this] { PlaceTrade(kTradeActionBuy); });
  actSell_ = MakeAction("actSell", "Sell", [this] { PlaceTrade(kTradeActionSell); });
  for (QAction* a : {actCalls_, actPuts_, actVert_, actPriceCharts_}) a->setChecked(true);
  actTransactions_->setChecked(true);

  // The strategy page's bar.
  QToolBar* strategy = NewBar("Analysis Default", "tbStrategy");
  lookup_ = new TFrameSymbolLookup(strategy);
  lookup_->setObjectName("FrameSymbolLookup");
  strategy->addWidget(lookup_);
  strategy->addSeparator();
  strategy->addWidget(ActionButton(strategy));
  strategy->addSeparator();
  for (QAction* a : {actStream_, actSave_, actAddTable_, actRemoveTable_, actTransactions_}) strategy->addAction(a);
  strategy->addSeparator();
  filters_ = new TFrameOptionFilters(strategy);
  filters_->setObjectName("FrameOptionFilters");
  filterItem_ = strategy->addWidget(filters_);
  strategy->addSeparator();
  strategy->addAction(actDateDown_);
  deAnalysisDate_ = new QDateEdit(strategy);
  deAnalysisDate_->setObjectName("deAnalysisDate");
  deAnalysisDate_->setCalendarPopup(true);
  deAnalysisDate_->setFixedWidth(87);
  connect(deAnalysisDate_, &QDateEdit::dateChanged, this, [this] { AnalysisDateChanged(); });
  dateItem_ = strategy->addWidget(deAnalysisDate_);
  strategy->addAction(actDateUp_);
  strategy->addSeparator();
  strategy->addAction(actCalls_);
  strategy->addAction(actPuts_);
  strategy->addSeparator();
  strategy->addAction(actVert_);
  strategy->addAction(actHorz_);
  crosstabViewButton_ = new QToolButton(strategy);
  crosstabViewButton_->setObjectName("dxBarButtonCrossTab");
  crosstabViewButton_->setPopupMode(QToolButton::MenuButtonPopup);
  connect(crosstabViewButton_, &QToolButton::clicked, this, [this] { GetCheckedMenuButton(crosstabViewButton_); });
  crosstabViewItem_ = strategy->addWidget(crosstabViewButton_);

  // The Graphs page's bar.
  QToolBar* graphs = NewBar("Analysis Graphs", "tbGraphs");
  graphs->addWidget(ActionButton(graphs));
  graphs->addSeparator();
  for (QAction* a : {actStream_, actSave_, actFloatingTables_, actPriceCharts_, actTarget_, actGreeks_, actTransactions_})
    graphs->addAction(a);
  graphs->addSeparator();
  graphs->addAction(actZoom_);
  graphs->addAction(actResetScales_);
  auto* scaleLabel = new QLabel("Scale:", graphs);
  scaleLabel->setObjectName("lblScale");
  graphs->addWidget(scaleLabel);
  edStdDevs_ = new QDoubleSpinBox(graphs);
  edStdDevs_->setObjectName("edStdDevs");
  edStdDevs_->setRange(0.5, 6);
  edStdDevs_->setSingleStep(0.5);
  edStdDevs_->setDecimals(1);
  edStdDevs_->setFixedWidth(45);
  // Only the spin buttons change it.
  edStdDevs_->setReadOnly(false);
  if (auto* edit = edStdDevs_->findChild<QLineEdit*>()) edit->setReadOnly(true);
  connect(edStdDevs_, &QDoubleSpinBox::valueChanged, this, [this](double v) { link_->SetStandardDeviations(v); });
  graphs->addWidget(edStdDevs_);
  graphs->addSeparator();
  for (QAction* a : {actNudgeDown_, actCenter_, actNudgeUp_}) graphs->addAction(a);

  // The Summary page's bar.
  QToolBar* summary = NewBar("Analysis Summary", "tbSummary");
  summary->addWidget(ActionButton(summary));
  summary->addSeparator();
  for (QAction* a : {actStream_, actSave_, actFloatingTables_}) summary->addAction(a);
  summaryViewButton_ = new QToolButton(summary);
  summaryViewButton_->setObjectName("btnView");
  summaryViewButton_->setPopupMode(QToolButton::MenuButtonPopup);
  connect(summaryViewButton_, &QToolButton::clicked, this, [this] { GetCheckedMenuButton(summaryViewButton_); });
  summary->addWidget(summaryViewButton_);

  toolbars_ = {strategy, graphs, summary};
}

void TfrmOptionAnalysis::BuildMenus() {
  mnuAction_ = new QMenu(this);
  mnuAction_->setObjectName("mnuAction");
  for (QAction* a : {actSave_, actSaveAs_, actRecordasPaperTrade_, actOptionModel_, actClearAll_, actBackTest_})
    mnuAction_->addAction(a);
  mnuActionsFor_ = mnuAction_->addMenu("Actions for ...");
  mnuActionsFor_->setObjectName("mnuActionsFor");
  for (QAction* a : {actPriceData_, actOptionGraphs_, actInformation_}) mnuActionsFor_->addAction(a);
  mnuAction_->addSeparator();
  mnuAction_->addAction(actManualVolatilities_);
  mnuAction_->addAction(actProperties_);
  mnuAction_->addSeparator();
  mnuAction_->addAction(actBuy_);
  mnuAction_->addAction(actSell_);
  mnuAction_->addSeparator();
  mnuAction_->addAction(actConfigure_);
  mnuAction_->addAction(actHelp_);
  connect(mnuAction_, &QMenu::aboutToShow, this, [this] { PrepareMenuContext(); });
  for (QToolBar* bar : toolbars_)
    for (auto* b : bar->findChildren<QToolButton*>("btnAction")) b->setMenu(mnuAction_);

  pmnuContext_ = new QMenu(this);
  pmnuContext_->setObjectName("pmnuContext");
  auto item = [this](const char* name, const char* caption, std::function<void()> run) {
    QAction* a = pmnuContext_->addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return a;
  };
  mnuAdjust_ = item("mnuAdjust", "Adjust", [this] { link_->AdjustSelectedOption(); });
  mnuAddToStrategy_ = item("mnuAddToStrategy", "Add to Strategy", [this] { link_->AddSelectedOptionToStrategy(); });
  mnuClear_ = item("mnuClear", "Clear", [this] { link_->ClearSelected(); });
  pmnuContext_->addSeparator();
  mnuPriceData_ = item("mnuPriceData", "&Price Data", [this] { actPriceData_->trigger(); });
  mnuOptionsGraph_ = item("mnuOptionsGraph", "Options Graph", [this] { actOptionGraphs_->trigger(); });
  mnuInformation_ = item("mnuInformation", "&Information", [this] { actInformation_->trigger(); });
  pmnuContext_->addSeparator();
  item("mnuManualVolatilities", "Manual Volatilities", [this] { ShowManualVolatilities(); });
  item("mnuConfigureView", "Configure View...", [this] { link_->ConfigureView(this); });
  pmnuContext_->addSeparator();
  pmnuContext_->addAction(actBuy_);
  pmnuContext_->addAction(actSell_);
  connect(pmnuContext_, &QMenu::aboutToShow, this, [this] { PrepareMenuContext(); });
}

// ---------------------------------------------------------------------------
// Settings

void TfrmOptionAnalysis::LoadSettings() {
  std::unique_ptr<TObjectFilerObject> s;
  try {
    s = TFormSettings::GetSettings(kSettingsName, settingsFolder_);
  } catch (const std::exception&) {
    s.reset();
  }
  if (!s || s->Properties().Count() == 0) {
    filters_->SelectFilter(kNoFilterSet);
    ApplyOptionFilter(kNoFilterSet);
    link_->SetSummaryViewButton(summaryViewButton_, kDefaultViewName);
  } else {
    actPriceCharts_->setChecked(s->ReadBoolean("ButtonPriceChartsDown", true));
    actCalls_->setChecked(s->ReadBoolean("ButtonCallsDown", true));
    actPuts_->setChecked(s->ReadBoolean("ButtonPutsDown", true));
    const bool vertical = s->ReadBoolean("ButtonVertDown", true);
    actVert_->setChecked(vertical);
    actHorz_->setChecked(!vertical);
    actFloatingTables_->setChecked(s->ReadBoolean("FloatingTables", false));
    const std::string filter = s->ReadString("FilterName", kNoFilterSet);
    filters_->SelectFilter(filter);
    ApplyOptionFilter(filters_->FilterName());
    link_->SetStandardDeviations(s->ReadFloat("StandardDevs", 1.0));
    link_->ApplyCrosstabView(s->ReadString("CrossTabView", kDefaultViewName));
    frame_->SetMonthsOfData(s->ReadInteger("MonthsOfData", 3));
    link_->SetSummaryViewButton(summaryViewButton_, s->ReadString("SummaryView", kDefaultViewName));
    ApplyLayout();
    link_->SetShowFloatingTables(actFloatingTables_->isChecked());
  }
  const QSignalBlocker block(edStdDevs_);
  edStdDevs_->setValue(link_->StandardDeviations());
}

void TfrmOptionAnalysis::SaveSettings() {
  try {
    std::unique_ptr<TObjectFilerObject> s = TFormSettings::GetSettings(kSettingsName, settingsFolder_);
    s->WriteBoolean("ButtonPriceChartsDown", actPriceCharts_->isChecked());
    s->WriteBoolean("ButtonCallsDown", actCalls_->isChecked());
    s->WriteBoolean("ButtonPutsDown", actPuts_->isChecked());
    s->WriteBoolean("ButtonVertDown", actVert_->isChecked());
    s->WriteBoolean("FloatingTables", actFloatingTables_->isChecked());
    s->WriteString("FilterName", filters_->FilterName());
    s->WriteFloat("StandardDevs", link_->StandardDeviations());
    s->WriteString("CrossTabView", link_->CrosstabView());
    s->WriteInteger("MonthsOfData", frame_->MonthsOfData());
    s->WriteString("SummaryView", link_->SummaryView());
    TFormSettings::SaveSettings(kSettingsName, *s, settingsFolder_);
  } catch (const std::exception&) {
    // A settings file that cannot be read is not overwritten.
  }
}

void TfrmOptionAnalysis::ApplyOptionFilter(const std::string& Name) {
  setUpdatesEnabled(false);
  frame_->SetOptionFilter(Name == kNoFilterSet ? std::string() : Name);
  setUpdatesEnabled(true);
}

void TfrmOptionAnalysis::ApplyLayout() {
  link_->SetCrosstabLayout(actCalls_->isChecked(), actPuts_->isChecked(), actVert_->isChecked());
}

void TfrmOptionAnalysis::AfterStrategiesChanged() {
  link_->AttachToStrategies(&observer_);
  link_->ApplyPopupMenuToNewFrames();
  link_->ApplyCrosstabView(link_->CrosstabView());
  link_->SetShowTransactions(actTransactions_->isChecked());
  ApplyLayout();
}

// ---------------------------------------------------------------------------
// Titles and interfaces

std::string TfrmOptionAnalysis::Title() const {
  if (!frame_) return "Analysis";
  if (frame_->GetTradeType() == trOptionStrategy) {
    const std::string name = frame_->GetAnalysisName();
    return name.empty() ? "Analysis" : name + " Analysis";
  }
  return frame_->GetTradeText();
}

void TfrmOptionAnalysis::RefreshTitle() {
  const QString title = QString::fromStdString(Title());
  if (windowTitle() != title) setWindowTitle(title);
}

bool TfrmOptionAnalysis::GetModified() { return frame_->IsModified(); }

bool TfrmOptionAnalysis::GetCurrentSymbol(TSymbolRec& Symbol) {
  Symbol = frame_->Underlying() ? frame_->Underlying()->Symbol : frame_->Symbol();
  return !Symbol.Symbol.empty();
}

QToolBar* TfrmOptionAnalysis::GetChildToolbar() { return Toolbar(frame_->ActivePageKind()); }

void TfrmOptionAnalysis::HideToolWindows() {
  if (tables_) tables_->SetVisible(false);
}

void TfrmOptionAnalysis::ShowToolWindows() {
  if (actFloatingTables_->isChecked()) link_->SetShowFloatingTables(true);
}

void TfrmOptionAnalysis::GetTradeItems(TTradeItemArray& Items, int Action) {
  Items.clear();
  TOptionTradeDetail* d = frame_->GetTradeDetail();
  if (!d || !d->Transactions) return;
  if (d->Transactions->Count() > 0) {
    // One order line per leg symbol: a leg bought in two transactions is
    // still one contract count.
    std::vector<TSymbolRec> done;
    for (int i = 0; i < d->Transactions->Count(); ++i) {
      TTransBase* t = d->Transactions->GetItem(i);
      const TSymbolRec symbol = t->GetSymbol();
      if (std::any_of(done.begin(), done.end(), [&](const TSymbolRec& s) { return SameSymbol(s, symbol); })) continue;
      done.push_back(symbol);
      int locked = 0;
      const double net = d->Transactions->NetQuantity(symbol, locked);
      const double multiplier = t->GetMultiplier() != 0 ? t->GetMultiplier() : 1;
      const double count = std::round(net / multiplier);
      if (count == 0) continue;
      TTradeItem item;
      item.Kind = true;
      item.Symbol = symbol;
      item.Quantity = std::abs(count);
      item.Action = net > 0 ? kTradeActionBuy : kTradeActionSell;
      Items.push_back(item);
    }
    return;
  }
  TTradeItem item;
  GetCurrentSymbol(item.Symbol);
  item.Quantity = 1;
  item.Action = Action;
  Items.push_back(item);
}

void TfrmOptionAnalysis::PlaceTrade(int Action) {
  TTradeItemArray items;
  GetTradeItems(items, Action);
  if (items.empty()) return;
  if (FrameCommandHooks().PlaceTrade) FrameCommandHooks().PlaceTrade(items);
  else ShowFeatureNotAvailable();
}

// ---------------------------------------------------------------------------
// The portfolio interface's calls

void TfrmOptionAnalysis::TakeRequest(const TPortfolioWindowRequest& r) {
  if (r.TradeDetail) {
    LoadTradeDetail(*r.TradeDetail);
    for (TTradeDetailBase* c : r.Compared)
      if (c) AddComparedStrategy(*c);
  } else if (r.HasSymbol) {
    SetSymbol(r.Symbol);
  }
  // Symbol requests leave saving as it is; the others say whether it is allowed.
  if (!r.HasSymbol) SetSaveAllowed(r.SaveAllowed);
  ActivateView(r.View);
  if (!r.BackTestStart.empty()) StartBackTestAt(r.BackTestStart);
}

std::unique_ptr<TOptionTradeDetail> TfrmOptionAnalysis::CopyDetail(const TTradeDetailBase& Detail) const {
  auto copy = std::make_unique<TOptionTradeDetail>();
  if (auto* from = dynamic_cast<const TTradeDetail*>(&Detail)) {
    copy->LoadFromTradeDetail(*from, Detail.Trade->TradeID);
    // A portfolio trade may know its underlying only through its detail.
    if (!IsValidSymbolRec(copy->Trade->Underlying)) copy->Trade->Underlying = from->Underlying;
  }
  copy->Modified = Detail.IsModified();
  return copy;
}

void TfrmOptionAnalysis::LoadTradeDetail(const TTradeDetailBase& Detail) {
  std::unique_ptr<TOptionTradeDetail> copy = CopyDetail(Detail);
  suppressLookup_ = true;
  lookup_->SetSymbolRec(copy->Trade->Underlying);
  suppressLookup_ = false;
  link_->ClearAll();
  const bool modified = Detail.IsModified();
  frame_->LoadTradeDetail(std::move(copy));
  if (TOptionTradeDetail* d = frame_->GetTradeDetail()) d->SetModified(modified);
  AfterStrategiesChanged();
  // The quote bar shows the strategy's underlying before any quote arrives.
  link_->UpdateDatabar();
  if (actStream_->isChecked()) SetStreaming(true);
  else if (DataCheckPasses(false)) RequestData();
  LookupStateChanged(true);
  RefreshTitle();
  Notify(kNotifyContentChanged, std::string());
}

void TfrmOptionAnalysis::AddComparedStrategy(const TTradeDetailBase& Detail) {
  frame_->AddStrategy(CopyDetail(Detail));
  AfterStrategiesChanged();
}

void TfrmOptionAnalysis::SetSaveAllowed(bool Allowed) {
  saveAllowed_ = Allowed;
  UpdateActions();
}

void TfrmOptionAnalysis::ActivateView(const std::string& Name) {
  if (Name == "Charts") {
    QTabWidget* pages = frame_->PageControl();
    if (QWidget* charts = pages->findChild<QWidget*>("tsCharts")) pages->setCurrentWidget(charts);
    PageChanged();
  }
  TSymbolRec current;
  lookup_->GetSymbolRec(current);
  // The lookup stands on the strategy page's bar (in the frame's bar while active).
  if (frame_->ActivePageKind() == tpStrategy && KelvarnSettings()->LoadMRUSymbol() && !IsValidSymbolRec(current)) {
    TSymbolRec last;
    TSecurityServices::GetLastSymbol(last);
    if (IsValidSymbolRec(last)) lookup_->SetSymbolRec(last);
  }
}

void TfrmOptionAnalysis::SetSymbol(const TSymbolRec& Record) { lookup_->SetSymbolRec(Record); }

void TfrmOptionAnalysis::StartBackTestAt(const std::string& Text) {
  const auto bar = Text.find('|');
  if (bar == std::string::npos) return;
  const TSymbolRec symbol = KeyRec(Text.substr(0, bar));
  TSymbolRec shown;
  lookup_->GetSymbolRec(shown);
  if (!SameSymbol(symbol, shown) && !SameSymbol(symbol, frame_->Symbol())) return;
  if (backTest_) link_->EndBackTest();
  const auto day = static_cast<std::int32_t>(YYYYMMDDToDate(Text.substr(bar + 1), true));
  // A back test in the year 1899 values nothing: an unreadable date starts none.
  if (day <= 0) return;
  actBackTest_->setChecked(true);
  SetAnalysisDay(day, false);
  SetBackTestMode(true);
  if (TUnderlyingAssetBase* u = frame_->Underlying()) RemoteData()->RequestHistoricalOptions(u->Symbol, u->EvaluationDay());
}

// ---------------------------------------------------------------------------
// Symbols and data

bool TfrmOptionAnalysis::SameAsCurrent(const TSymbolRec& Symbol) const {
  return !frame_->Symbol().Symbol.empty() && SameSymbol(Symbol, frame_->Symbol());
}

void TfrmOptionAnalysis::LookupStateChanged(bool Enabled) {
  actRefresh_->setEnabled(Enabled);
  actStream_->setEnabled(Enabled);
}

void TfrmOptionAnalysis::SymbolChanged(bool Valid, const TSymbolRec& Symbol) {
  LookupStateChanged(Valid);
  if (!Valid || SameAsCurrent(Symbol)) return;
  if (actStream_->isChecked() && link_->Streaming()) link_->SetStreaming(false, this);
  TSecurityServices::AddRecentSymbol(Symbol);
  const auto& known = OptionAnalysisHooks().SymbolKnown;
  const bool exists = known ? known(Symbol) : TSecurityServices::SymbolExists(Symbol);
  if (!exists || !frame_->QuerySave()) {
    // The lookup shows the underlying the window stays on.
    if (!frame_->Symbol().Symbol.empty()) {
      suppressLookup_ = true;
      lookup_->SetSymbolRec(frame_->Symbol());
      suppressLookup_ = false;
    }
    return;
  }
  frame_->SetSymbol(Symbol);
  RefreshTitle();
  Notify(kNotifyContentChanged, std::string());
  AfterStrategiesChanged();
  link_->UpdateDatabar();
  UpdateActions();
  if (!frame_->Underlying()) return;
  if (actStream_->isChecked()) SetStreaming(true);
  else RequestAfterSymbol(KelvarnSettings()->UpdateOnOpen());
}

void TfrmOptionAnalysis::RequestAfterSymbol(bool Direct) {
  if (Direct || DataCheckPasses(false)) RequestData();
}

bool TfrmOptionAnalysis::DataCheckPasses(bool Quick) {
  TUnderlyingAssetBase* u = frame_->Underlying();
  if (!u) return false;
  bool asked = false;
  return u->CheckDataAvailable(asked, Quick) && asked;
}

void TfrmOptionAnalysis::RequestData() {
  TUnderlyingAssetBase* u = frame_->Underlying();
  if (!u) return;
  if (backTest_) {
    RemoteData()->RequestHistoricalOptions(u->Symbol, u->EvaluationDay());
    return;
  }
  const auto& lastOf = OptionAnalysisHooks().LastPriceDay;
  const std::int32_t last = lastOf ? lastOf(u->Symbol) : LocalLastPriceDay(u->Symbol);
  const auto quoteDay = static_cast<std::int32_t>(std::floor(u->GetUnderlyingValue(qvTradeDateTime)));
  const std::int32_t start = quoteDay == last ? -1 : last + 1;
  if (auto* asset = dynamic_cast<TUnderlyingAsset*>(u)) asset->RequestOptionData(this, start);
  quotesPending_ = chainPending_ = true;
  ShowRefreshDown();
}

void TfrmOptionAnalysis::RefreshData() {
  TSymbolRec shown;
  lookup_->GetSymbolRec(shown);
  if (!SameAsCurrent(shown)) lookup_->SetSymbolRec(shown);
  RequestData();
  ShowRefreshDown();
}

void TfrmOptionAnalysis::ClearPending(bool Quotes, bool Chain) {
  if (Quotes) quotesPending_ = false;
  if (Chain) chainPending_ = false;
  ShowRefreshDown();
}

void TfrmOptionAnalysis::ShowRefreshDown() { actRefresh_->setChecked(quotesPending_ || chainPending_); }

void TfrmOptionAnalysis::AttachToRemoteData() {
  if (attachedToRouter_) return;
  RemoteData()->Attach(&observer_);
  attachedToRouter_ = true;
}

void TfrmOptionAnalysis::DetachFromRemoteData() {
  if (!attachedToRouter_) return;
  RemoteData()->Detach(&observer_);
  attachedToRouter_ = false;
}

void TfrmOptionAnalysis::SetStreaming(bool On) {
  link_->SetStreaming(On, this);
  actRefresh_->setEnabled(!On);
}

// ---------------------------------------------------------------------------
// Analysis date and back test

std::int32_t TfrmOptionAnalysis::AnalysisDay() const { return DateToDay(deAnalysisDate_->date()); }

void TfrmOptionAnalysis::SetAnalysisDay(std::int32_t Day, bool FireChange) {
  if (FireChange) {
    deAnalysisDate_->setDate(DayToDate(Day));
    return;
  }
  const QSignalBlocker block(deAnalysisDate_);
  deAnalysisDate_->setDate(DayToDate(Day));
}

void TfrmOptionAnalysis::StepAnalysisDate(int Direction) {
  std::int32_t day = AnalysisDay();
  do {
    day += Direction < 0 ? -1 : 1;
  } while (IsWeekend(day));
  SetAnalysisDay(day, false);
  frame_->SetAnalysisDate(day);
  if (DataCheckPasses(true)) RequestData();
}

void TfrmOptionAnalysis::AnalysisDateChanged() {
  if (!backTest_) return;
  TUnderlyingAssetBase* u = frame_->Underlying();
  if (u && AnalysisDay() == u->EvaluationDay()) return;
  frame_->SetAnalysisDate(AnalysisDay());
  if (!chainPending_ && DataCheckPasses(true)) RequestData();
}

void TfrmOptionAnalysis::SetBackTestMode(bool On) {
  lookup_->SetControlsEnabled(!On);
  if (link_->Streaming()) link_->SetStreaming(false, this);
  actStream_->setChecked(false);
  if (actRefresh_->isChecked()) {
    quotesPending_ = chainPending_ = false;
    ShowRefreshDown();
  }
  backTest_ = On;
  actBackTest_->setChecked(On);
  if (On) AttachToRemoteData();
  else DetachFromRemoteData();
  frame_->SetBackTestMode(On);
  frame_->SetAnalysisDate(AnalysisDay());
  // Stream and the date steppers follow the mode at once.
  SetActionShown(actStream_, !backTest_);
  const bool dates = backTest_ && actPuts_->isVisible();
  for (QAction* a : {actDateDown_, actDateUp_, dateItem_}) SetActionShown(a, dates);
  if (On && !chainPending_ && DataCheckPasses(true)) RequestData();
  UpdateActions();
}

// ---------------------------------------------------------------------------
// Notifications

void TfrmOptionAnalysis::Update(std::int32_t Kind, const std::string& Data) {
  TSubjectForm::Update(Kind, Data);
  if (closed_) return;
  TUnderlyingAssetBase* u = frame_->Underlying();
  const auto current = [&](const std::string& key) { return SameAsCurrent(KeyRec(key)); };
  switch (Kind) {
    case 60:
    case 206:
      if (Data.empty() || current(Data)) frame_->LoadPriceHistory(-1);
      link_->InvalidateCrosstabs();
      break;
    case 62:
      if (current(Data)) {
        frame_->LoadPriceHistory(-1);
        link_->UpdateDatabar();
        ClearPending(true, false);
      }
      break;
    case 63: {
      TSymbolRec underlying, option;
      KeyPairToSymbolRecs(Data, underlying, option);
      if (SameAsCurrent(underlying)) link_->SelectOptionInCrosstabs(option);
      break;
    }
    case 75:
      if (current(Data)) link_->LoadPriceTargets();
      break;
    case 199:
      frame_->RefreshAll(true, true);
      break;
    case 200: {
      const TSymbolRec pending = frame_->PendingSymbol();
      if (pending.Symbol.empty() || !SameSymbol(KeyRec(Data), pending)) break;
      suppressLookup_ = true;
      lookup_->SetSymbolRec(pending);
      suppressLookup_ = false;
      DetachFromRemoteData();
      frame_->SetSymbol(pending);
      frame_->RecalculateStrategies();
      AfterStrategiesChanged();
      if (actStream_->isChecked()) SetStreaming(true);
      else if (DataCheckPasses(false)) RequestData();
      break;
    }
    case 203:
    case 204:
      if (current(Data)) {
        frame_->FilterOptions();
        frame_->RecalculateStrategies();
        if (u && AnalysisDay() != u->EvaluationDay()) frame_->SetAnalysisDate(AnalysisDay());
        ClearPending(false, true);
      }
      break;
    case 205:
      if (current(Data)) {
        if (backTest_) link_->ReloadHistoricalUnderlying();
        ClearPending(false, true);
      }
      break;
    case 207: {
      const auto bar = Data.find('|');
      if (bar == std::string::npos || !u) break;
      TSymbolRec shown;
      lookup_->GetSymbolRec(shown);
      const auto day = static_cast<std::int32_t>(YYYYMMDDToDate(Data.substr(bar + 1), true));
      if (SameSymbol(KeyRec(Data.substr(0, bar)), shown) && day == u->EvaluationDay()) {
        link_->ReloadHistoricalUnderlying();
        frame_->RecalculateStrategies();
        ClearPending(false, true);
      }
      break;
    }
    case 255:
      ApplyOptionModel(KelvarnSettings()->OptionModel());
      break;
    default:
      SharedNotice(Kind, Data);
      break;
  }
}

void TfrmOptionAnalysis::ObserverUpdate(std::int32_t Kind, const std::string& Data) {
  if (closed_) return;
  switch (Kind) {
    case 41:
    case 42:
    case 43:
      frame_->RefreshAll(false, true);
      break;
    case 45:
      if (link_->HasTradeId(Data)) UpdateActions();
      break;
    case 154:
      actFloatingTables_->setChecked(false);
      link_->SetShowFloatingTables(false);
      break;
    default:
      SharedNotice(Kind, Data);
      break;
  }
  // A strategy saved under a name, or its trade retyped, names the window anew.
  RefreshTitle();
  Notify(Kind, Data);
}

// ---------------------------------------------------------------------------
// Pages, menus and action states

void TfrmOptionAnalysis::PageChanged() {
  struct TChanging {
    TfrmOptionAnalysis& w;
    explicit TChanging(TfrmOptionAnalysis& W) : w(W) {
      w.changingPage_ = true;
      w.setUpdatesEnabled(false);
    }
    ~TChanging() {
      w.changingPage_ = false;
      w.setUpdatesEnabled(true);
    }
  } changing(*this);
  const int kind = frame_->ActivePageKind();
  QTabWidget* pages = frame_->PageControl();
  if (kind == tpGraphs) helpContext_ = 14220;
  else if (kind == tpSummary) helpContext_ = 14225;
  else if (pages->tabText(pages->currentIndex()).contains("Strategy")) helpContext_ = 14215;
  // The frame shows the tables on every Graphs or Summary page; the button decides.
  link_->SetShowFloatingTables(actFloatingTables_->isChecked());
  UpdateActions();
  ShowPageToolbar();
  Notify(kNotifyTradePageChanged, objectName().toStdString());
}

// One bar per page kind; in the main frame the frame's bar shows the current
// page's bar while the window is active (the code 4 sent after a page change
// has it rebuild), so none shows inside the window there.
void TfrmOptionAnalysis::ShowPageToolbar() {
  const int kind = frame_->ActivePageKind();
  const bool framed = qobject_cast<QMdiSubWindow*>(parentWidget()) != nullptr;
  for (int k = 0; k < 3; ++k) toolbars_[static_cast<std::size_t>(k)]->setVisible(k == kind && !framed);
}

void TfrmOptionAnalysis::SetActionShown(QAction* Action, bool Shown) {
  if (Action) Action->setVisible(Shown);
}

void TfrmOptionAnalysis::UpdateActions() {
  const int kind = frame_->ActivePageKind();
  TOptionTradeDetail* primary = frame_->GetTradeDetail();
  const std::uint8_t type = frame_->GetTradeType();
  actSave_->setEnabled(primary && saveAllowed_ && (type == trOption || type == trOptionStrategy) && frame_->IsModified());
  actClearAll_->setEnabled(kind == tpStrategy);
  SetActionShown(actBackTest_, frame_->Underlying() != nullptr);
  const bool valid = IsValidSymbolRec(contextSymbol_);
  actPriceData_->setEnabled(valid);
  actInformation_->setEnabled(valid);
  SetActionShown(actOptionGraphs_, InstrumentTypeFromText(contextSymbol_.Instrument) != itStock);
  actOptionGraphs_->setEnabled(contextOption_ != nullptr);
  actConfigure_->setEnabled(kind != tpGraphs);
  SetActionShown(actStream_, !backTest_);
  actRemoveTable_->setEnabled(frame_->CanRemoveStrategy());
  if (changingPage_) {
    for (QAction* a : {actRecordasPaperTrade_, actOptionModel_, actAddTable_, actRemoveTable_, actCalls_, actPuts_,
                       actVert_, actHorz_, filterItem_, crosstabViewItem_})
      SetActionShown(a, kind == tpStrategy);
    SetActionShown(actTransactions_, kind == tpStrategy || kind == tpGraphs);
    SetActionShown(actFloatingTables_, kind == tpGraphs || kind == tpSummary);
    for (QAction* a : {actPriceCharts_, actTarget_, actGreeks_, actZoom_, actResetScales_, actNudgeDown_, actCenter_,
                       actNudgeUp_})
      SetActionShown(a, kind == tpGraphs);
  }
  const bool dates = backTest_ && actPuts_->isVisible();
  for (QAction* a : {actDateDown_, actDateUp_, dateItem_}) SetActionShown(a, dates);
}

void TfrmOptionAnalysis::PrepareMenuContext() {
  contextSymbol_ = link_->GetSelectedOptionSymbol();
  contextOption_ = link_->GetSelectedOption();
  const bool valid = IsValidSymbolRec(contextSymbol_);
  for (QAction* a : {mnuPriceData_, mnuInformation_, mnuAddToStrategy_, mnuAdjust_}) a->setEnabled(valid);
  mnuClear_->setEnabled(valid && frame_->ActivePageKind() == tpStrategy);
  mnuOptionsGraph_->setVisible(InstrumentTypeFromText(contextSymbol_.Instrument) != itStock);
  mnuOptionsGraph_->setEnabled(contextOption_ != nullptr);
  TOptionTradeDetail* primary = frame_->GetTradeDetail();
  const bool leg = contextOption_ && primary &&
                   primary->Transactions->IndexOfSymbol(contextOption_->GetSymbolRec()) >= 0;
  actBuy_->setEnabled(leg);
  actSell_->setEnabled(leg);
  mnuActionsFor_->setEnabled(valid);
  mnuActionsFor_->setTitle(valid ? QString::fromStdString("Actions for \"" + contextSymbol_.Symbol + "\"")
                                 : QString("Actions for ..."));
  UpdateActions();
}

void TfrmOptionAnalysis::GraphsScaled() {
  actResetScales_->setEnabled(true);
  actZoom_->setChecked(false);
  link_->SetZoomMode(false);
}

// ---------------------------------------------------------------------------
// Dialogs

void TfrmOptionAnalysis::RecordAsPaperTrade() {
  TOptionTradeDetail* trade = link_->GetActiveTrade();
  if (!trade) return;
  if (trade->StoredTransactions->Count() == 0) {
    MessageDlg("This strategy can not be converted to a trade as it has no transactions", mtInformation, {mbOK});
    return;
  }
  const auto& wizard = OptionAnalysisHooks().PaperTrade;
  bool open = false;
  std::int32_t portfolioId = 0;
  const bool recorded = wizard ? wizard(*trade, open, portfolioId)
                               : mivo::RecordAsPaperTrade(*trade->Trade, this, portfolioId, open);
  if (!recorded || !open) return;
  if (const auto& show = OptionAnalysisHooks().ShowPortfolio) {
    show(portfolioId);
    return;
  }
  TPortfolio portfolio(portfolioId);
  TPortfolioInterface::Instance().ShowPortfolioDetail(portfolio);
}

void TfrmOptionAnalysis::ShowOptionModel() {
  TOptionTradeDetail* primary = frame_->GetTradeDetail();
  TOptionModelSettings settings = primary ? primary->ModelSettings : KelvarnSettings()->OptionModel();
  bool ok = false;
  if (const auto& hook = OptionAnalysisHooks().OptionModel) {
    ok = hook(this, settings);
  } else {
    TfrmOptionModel dialog(this);
    dialog.SetModelSettings(settings);
    ok = dialog.exec() == QDialog::Accepted;
    if (ok) settings = dialog.ModelSettings();
  }
  if (ok && primary) ApplyOptionModel(settings);
}

void TfrmOptionAnalysis::ApplyOptionModel(const TOptionModelSettings& Settings) {
  if (TOptionTradeDetail* primary = frame_->GetTradeDetail()) primary->SetModelSettings(Settings);
  frame_->RefreshAll(false, true);
}

void TfrmOptionAnalysis::ShowInformation() {
  if (!IsValidSymbolRec(contextSymbol_)) return;
  if (backTest_) {
    TfrmDetailedSecurityInformation dialog(this);
    dialog.PresetUnderlying = frame_->Underlying();
    dialog.ShowSymbol(contextSymbol_);
    dialog.setWindowTitle(dialog.windowTitle() + " (" +
                          QString::fromStdString(DateToStr(static_cast<TDateTime>(AnalysisDay()))) + ")");
    dialog.exec();
    return;
  }
  if (ChartActionHooks().ShowSymbolInformation) ChartActionHooks().ShowSymbolInformation(contextSymbol_);
}

void TfrmOptionAnalysis::ShowManualVolatilities() {
  TUnderlyingAssetBase* u = frame_->Underlying();
  if (!u) return;
  bool ok = false;
  if (const auto& hook = OptionAnalysisHooks().ManualVolatilities) {
    ok = hook(this, *u);
  } else {
    TfrmManualVolatility dialog(this);
    dialog.SetUnderlying(*u);
    ok = dialog.exec() == QDialog::Accepted;
  }
  if (ok) frame_->RefreshAll(false, true);
}

void TfrmOptionAnalysis::ShowGraphProperties() {
  const auto& hook = OptionAnalysisHooks().GraphProperties;
  if (hook ? hook(this) : mivo::ShowGraphProperties(this)) frame_->RefreshAll(true, true);
}

// ---------------------------------------------------------------------------
// Showing and closing

void TfrmOptionAnalysis::showEvent(QShowEvent* Event) {
  TSubjectForm::showEvent(Event);
  if (property("Shown").toBool()) return;
  setProperty("Shown", true);
  actStream_->setChecked(KelvarnSettings()->StreamOnOpen());
  // The symbol box stands in the frame's bar, outside the window: it takes
  // the focus as the window opens, so that a code can be typed at once.
  QTimer::singleShot(0, this, [this] { FocusWhenActive(this, lookup_->findChild<QLineEdit*>("edSymbol")); });
}

bool TfrmOptionAnalysis::CloseQuery() {
  if (link_->Streaming()) SetStreaming(false);
  return frame_->QuerySave();
}

// What both the program-wide and the observed notifications mean alike.
void TfrmOptionAnalysis::SharedNotice(std::int32_t Kind, const std::string& Data) {
  if (Kind == 47) CloseIfDeleted(Data);
  else if (Kind == 195) link_->CrosstabViewRemoved(Data);
  else if (Kind == 196) link_->CrosstabViewRenamed(Data);
}

void TfrmOptionAnalysis::CloseIfDeleted(const std::string& Trade) {
  if (!link_->MatchesDeletedTrade(Trade)) return;
  closed_ = true;
  // After the notification pass: the frame's list of windows is walked now.
  QTimer::singleShot(0, this, [this] {
    QWidget* w = parentWidget() && parentWidget()->inherits("QMdiSubWindow") ? parentWidget() : this;
    if (!w->close()) closed_ = false;
  });
}

void TfrmOptionAnalysis::FormClose() {
  SaveSettings();
  if (backTest_) link_->EndBackTest();
  link_->DetachFromStrategies(&observer_);
  TSubjectForm::FormClose();
}

// ---------------------------------------------------------------------------

void RegisterOptionAnalysisWindow() {
  TGlobalForms::UnregisterWindowClass(TfrmOptionAnalysis::kClassCaption);
  TGlobalForms::RegisterWindowClass(TfrmOptionAnalysis::kClassCaption,
                                    FormClassOf<TfrmOptionAnalysis>("TfrmOptionAnalysis"));
}

}  // namespace mivo
