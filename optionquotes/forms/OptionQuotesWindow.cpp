#include "optionquotes/forms/OptionQuotesWindow.h"

#include "core/forms/ActiveChildFocus.h"
#include "optionquotes/forms/RiskGraphFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "chartwindows/forms/SplitScreenCommands.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/ObjectFilers.h"
#include "core/QuoteDataUnit.h"
#include "options/OptionFilters.h"
#include "options/OptionTransactions.h"
#include "options/UnderlyingAssets.h"
#include "options/forms/WarrantFormHelpers.h"
#include "optionquotes/OptionChainColumns.h"
#include "optionquotes/OptionQuoteColumns.h"
#include "optionquotes/ShownOptions.h"
#include "optionquotes/forms/DialogButtons.h"
#include "optionquotes/forms/ManualVolatilityForm.h"
#include "optionquotes/forms/OptionChainFrame.h"
#include "optionquotes/forms/OptionFiltersForm.h"
#include "optionquotes/forms/OptionModelForm.h"
#include "platform/qt/ItemViewLooks.h"
#include "portfolio/PortfolioInterface.h"
#include "portfolio/forms/FrameTransactions.h"
#include "settings/BrokerTrading.h"
#include "settings/FormSettings.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/ConfigureViewForm.h"
#include "shell/kit/DataBar.h"
#include "shell/kit/forms/FrameCommands.h"
#include "shell/kit/StringTreeView.h"
#include "shell/kit/ViewMenus.h"

namespace mivo {

std::function<void(int)> TfrmOptionQuotes::ShowHelp;
std::function<TUnderlyingAsset*(const TSymbolRec&)> TfrmOptionQuotes::FindUnderlying;

namespace {
// The window's graph is the risk graph frame.
class TFrameRiskGraph : public IOptionRiskGraph {
public:
  explicit TFrameRiskGraph(QWidget* Owner) : frame_(new TOptionRiskGraphFrame(Owner)) {}
  QWidget* Widget() override { return frame_; }
  void SetLinesOnProfitChart(bool On) override { frame_->SetLinesOnProfitChart(On); }
  void SetPopupMenuEnabled(bool On) override { frame_->SetPopupMenuEnabled(On); }
  void SetScale(double StandardDeviations) override { frame_->SetScale(StandardDeviations); }
  void SetLineVisible(int Line, bool Visible) override { frame_->Line(Line).Visible = Visible; }
  void HideToolbar() override { frame_->HideToolbar(); }
  void ApplyGraphProperties(bool TakeLines) override { frame_->ApplyGraphProperties(TakeLines); }
  void Redraw() override { frame_->Redraw(); }
  void PlotStrategy(TOptionTradeDetail& Strategy, TUnderlyingAssetBase& Underlying) override {
    frame_->PlotStrategy(&Strategy, &Underlying);
  }

private:
  TOptionRiskGraphFrame* frame_;  // owned by its Qt parent
};
}  // namespace

std::unique_ptr<IOptionRiskGraph> MakeRiskGraphFrame(QWidget* Owner) { return std::make_unique<TFrameRiskGraph>(Owner); }

TOptionRiskGraphFactory& OptionRiskGraphFactory() {
  static TOptionRiskGraphFactory factory = MakeRiskGraphFrame;
  return factory;
}

namespace {
constexpr const char* kSettingsName = "TfrmOptionQuotes";
constexpr int kSplitter = 5;

std::string MainFrameFolder() {
  IMainFrame* main = TGlobalForms::MainForm();
  return main ? main->ProgramFolder() : std::string();
}

QAction* AddItem(QMenu* Menu, const char* Name, const char* Caption, std::function<void()> Run) {
  QAction* a = Menu->addAction(Caption);
  a->setObjectName(Name);
  if (Run) QObject::connect(a, &QAction::triggered, Menu, [Run = std::move(Run)] { Run(); });
  return a;
}
}  // namespace

TfrmOptionQuotes::TfrmOptionQuotes(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmOptionQuotes");
  setWindowTitle("Option Quotes");
  FormType = tabOptionChain;
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  BuildToolbar();
  v->addWidget(barTool_);
  databar_ = new TDatabar(this);
  databar_->setObjectName("Databar1");
  databar_->setFixedHeight(24);
  databar_->SetDateOnly(true);
  databar_->SetHighlightChanges(true);
  databar_->SetShowLastVisible(false);
  v->addWidget(databar_);
  splStrategy_ = new QSplitter(Qt::Vertical, this);
  splStrategy_->setObjectName("splStrategy");
  splStrategy_->setChildrenCollapsible(false);
  v->addWidget(splStrategy_, 1);
  BuildLists();
  BuildStrategyPanel();
  BuildMenus();

  tmrCallsChecker_ = new QTimer(this);
  tmrCallsChecker_->setObjectName("tmrCallsChecker");
  tmrCallsChecker_->setInterval(1000);
  connect(tmrCallsChecker_, &QTimer::timeout, this, [this] { CheckCalls(); });
  tmrPutsChecker_ = new QTimer(this);
  tmrPutsChecker_->setObjectName("tmrPutsChecker");
  tmrPutsChecker_->setInterval(1000);
  connect(tmrPutsChecker_, &QTimer::timeout, this, [this] { CheckPuts(); });

  // Creation order: the graph's own settings, then the saved ones.
  if (graph_) {
    graph_->SetLinesOnProfitChart(false);
    graph_->SetPopupMenuEnabled(false);
    graph_->SetScale(3);
  }
  ReadSettings();
  FillViewsMenu();
  ApplyView(KelvarnSettings()->GetStringTreeSetting(kQuoteFormName, kDefaultViewName));
  resize(960, 560);
  ArrangeLists();
  ShowEmptyNotes();
  // Opened by a command without a symbol: the most recently used one.
  QTimer::singleShot(0, this, [this] {
    if (current_.Symbol.empty() && !closed_) ShowSymbol(TSymbolRec());
  });
}

TfrmOptionQuotes::~TfrmOptionQuotes() {
  // Freed with the main frame: its observers may be gone already.
  Close(false);
  lookup_->OnSymbolSelected = nullptr;
  lookup_->OnSymbolEdited = nullptr;
  filters_->OnFilterChanged = nullptr;
}

void TfrmOptionQuotes::BuildToolbar() {
  barTool_ = new QToolBar("Option Quotes", this);
  barTool_->setObjectName("barTool");
  btnDataOnDemand_ = AddToolButton(barTool_, "btnDataOnDemand", "Refresh", [this] { Refresh(); }, true);
  btnDataOnDemand_->setEnabled(false);
  lookup_ = new TFrameSymbolLookup(barTool_);
  lookup_->setObjectName("FrameSymbolLookup1");
  lookup_->Setup(InstrumentKind(itStock) | InstrumentKind(itIndex) | InstrumentKind(itRoot), false, false);
  lookup_->setMaximumWidth(330);
  lookup_->OnSymbolSelected = [this](TFrameSymbolLookup*, bool found, const TSymbolRec& rec) { SymbolChosen(found, rec); };
  lookup_->OnSymbolEdited = [this](TFrameSymbolLookup*, bool found, const TSymbolRec& rec) {
    const bool valid = found && IsValidSymbolRec(rec);
    btnDataOnDemand_->setEnabled(valid && !streaming_);
    btnStream_->setEnabled(valid);
  };
  barTool_->addWidget(lookup_);
  btnAction_ = AddToolButton(barTool_, "btnAction", "Action", {});
  btnAction_->setPopupMode(QToolButton::InstantPopup);
  filters_ = new TFrameOptionFilters(barTool_);
  filters_->setObjectName("FrameOptionFilters1");
  filters_->OnFilterChanged = [this](const std::string&) {
    setUpdatesEnabled(false);
    FilterOptions();
    Redisplay(true);
    Redisplay(false);
    setUpdatesEnabled(true);
    ShowEmptyNotes();
  };
  barTool_->addWidget(filters_);
  btnStream_ = AddToolButton(barTool_, "btnStream", "Stream", [this] { SetStreaming(btnStream_->isChecked()); }, true);
  btnStream_->setToolTip("Stream Data");
  btnStream_->setEnabled(false);
  barTool_->addSeparator();
  btnCalls_ = AddToolButton(barTool_, "btnCalls", "Show Calls", [this] { ArrangeLists(); }, true);
  btnPuts_ = AddToolButton(barTool_, "btnPuts", "Show Puts", [this] { ArrangeLists(); }, true);
  btnVert_ = AddToolButton(barTool_, "btnVert", "Arrange Vertically", [this] { ArrangeLists(); }, true);
  btnHorz_ = AddToolButton(barTool_, "btnHorz", "Arrange Horizontally", [this] { ArrangeLists(); }, true);
  btnVert_->setAutoExclusive(true);
  btnHorz_->setAutoExclusive(true);
  btnCalls_->setChecked(true);
  btnPuts_->setChecked(true);
  btnVert_->setChecked(true);
  barTool_->addSeparator();
  btnViews_ = AddToolButton(barTool_, "btnViews", kDefaultViewName, [this] { GetCheckedMenuButton(btnViews_); });
  btnViews_->setPopupMode(QToolButton::MenuButtonPopup);
  btnViews_->setMenu(new QMenu(this));
}

void TfrmOptionQuotes::BuildMenus() {
  actionMenu_ = new QMenu(this);
  actionMenu_->setObjectName("pmnuAction");
  AddItem(actionMenu_, "mitmModel", "Model", [this] {
    TfrmOptionModel d(this);
    d.SetModelSettings(KelvarnSettings()->OptionModel());
    d.SetSaveAsDefault(true);
    d.exec();  // a stored default comes back as broadcast 255
  });
  AddItem(actionMenu_, "mitmManualVolatilities", "Manual Volatilities", [this] {
    if (!underlying_) return;
    TfrmManualVolatility d(this);
    d.SetUnderlying(*underlying_);
    if (d.exec() != QDialog::Accepted) return;
    Redisplay(true);
    Redisplay(false);
  });
  AddItem(actionMenu_, "mitmConfigureView", "Configure View...", [this] { ConfigureView(); });
  QMenu* sub = actionMenu_->addMenu("Actions for...");
  sub->setObjectName("mitmActionsFor");
  actionsFor_ = sub->menuAction();
  actionsFor_->setObjectName("mitmActionsFor");
  AddOptionCommands(sub, "mitm", true);
  actionMenu_->addSeparator();
  AddItem(actionMenu_, "mitmBuy", "Buy", [this] { PlaceTrade(baBUY); });
  AddItem(actionMenu_, "mitmSell", "Sell", [this] { PlaceTrade(baSELL); });
  actionMenu_->addSeparator();
  AddItem(actionMenu_, "mitmHelp", "&Help", [this] {
    ShowDialogHelp(pnlStrategy_->isVisibleTo(this) ? kStrategyHelpContext : kHelpContext, &ShowHelp);
  });
  connect(actionMenu_, &QMenu::aboutToShow, this, [this] { PrepareActionMenu(); });
  btnAction_->setMenu(actionMenu_);

  listMenu_ = new QMenu(this);
  listMenu_->setObjectName("pmnuList");
  AddOptionCommands(listMenu_, "mit2", false);
  AddItem(listMenu_, "mit2CalculateValue", "Calculate &Value",
          [this] { OpenFor([](const TSymbolRec& r) { TPortfolioInterface::Instance().ShowFairValue(r); }, false); });
  listMenu_->addSeparator();
  AddItem(listMenu_, "mit2ManualVolatilities", "Manual Volatilities",
          [this] { actionMenu_->findChild<QAction*>("mitmManualVolatilities")->trigger(); });
  listMenu_->addSeparator();
  synchScroll_ = AddItem(listMenu_, "mit2SynchScroll", "Synchronize Scrolling", {});
  synchScroll_->setCheckable(true);
  synchScroll_->setChecked(syncScrolling_);
  connect(synchScroll_, &QAction::toggled, this, [this](bool on) { syncScrolling_ = on; });
  listMenu_->addSeparator();
  AddItem(listMenu_, "mit2Buy", "Buy", [this] { PlaceTrade(baBUY); });
  AddItem(listMenu_, "mit2Sell", "Sell", [this] { PlaceTrade(baSELL); });
  connect(listMenu_, &QMenu::aboutToShow, this, [this] { PrepareListMenu(); });
}

void TfrmOptionQuotes::AddOptionCommands(QMenu* Menu, const std::string& Prefix, bool Target) {
  using TRun = void (*)(const TSymbolRec&);
  const std::pair<const char*, TRun> commands[] = {
      {"PriceData", [](const TSymbolRec& r) { TGlobalForms::OpenPriceData(r); }},
      {"PriceChart",
       [](const TSymbolRec& r) {
         TGlobalForms::OpenChart(r, r.Symbol, KelvarnSettings()->GetDefaultChartTemplate(),
                                 KelvarnSettings()->GetDefaultChartType(), "", 0, -1, nullptr, -1, 0, 0);
       }},
      {"OptionGraphs", [](const TSymbolRec& r) { TPortfolioInterface::Instance().ShowOptionGraphs(&r); }},
      {"Information",
       [](const TSymbolRec& r) {
         if (ChartActionHooks().ShowSymbolInformation) ChartActionHooks().ShowSymbolInformation(r);
       }}};
  const char* captions[] = {"&Price Data", "Price &Chart", "&Option Graphs", "&Information"};
  for (std::size_t i = 0; i < std::size(commands); ++i) {
    const TRun run = commands[i].second;
    AddItem(Menu, (Prefix + commands[i].first).c_str(), captions[i], [this, run, Target] { OpenFor(run, Target); });
  }
}

void TfrmOptionQuotes::BuildLists() {
  listPanel_ = new TResizePanel(splStrategy_);
  listPanel_->setObjectName("pnlSeries");
  auto* pl = new QVBoxLayout(listPanel_);
  pl->setContentsMargins(0, 0, 0, 0);
  splSeries_ = new QSplitter(listPanel_);
  splSeries_->setObjectName("splSeries");
  splSeries_->setHandleWidth(kSplitter);
  splSeries_->setChildrenCollapsible(false);
  pl->addWidget(splSeries_);
  splStrategy_->addWidget(listPanel_);
  callsModel_ = new TOptionRowsModel(this);
  putsModel_ = new TOptionRowsModel(this);
  auto list = [this](const char* name, TOptionRowsModel* model, bool calls) {
    QTreeView* l = MakeOptionListView(splSeries_, name, model);
    l->setItemDelegate(new TOptionRowDelegate(
        l, [this, calls](const QModelIndex& at, bool selected, bool focused) {
          return CellLook(calls, at.row(), at.column(), selected, focused);
        }, -1));
    l->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(l, &QTreeView::customContextMenuRequested, this, [this, l](const QPoint& at) {
      const QModelIndex index = l->indexAt(at);
      if (index.isValid()) {
        l->setCurrentIndex(index);
        l->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      }
      listMenu_->popup(l->viewport()->mapToGlobal(at));
    });
    connect(l->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, l](const QModelIndex& at) {
      if (!at.isValid()) return;
      QTreeView* other = l == calls_ ? puts_ : calls_;
      const QSignalBlocker block(other->selectionModel());
      other->selectionModel()->clear();
      other->viewport()->update();
    });
    connect(l->header(), &QHeaderView::sectionClicked, this, [this](int c) { HeaderClicked(c); });
    connect(l, &QTreeView::doubleClicked, this, [this] {
      if (TOptionBase* o = SelectedOption())
        if (ChartActionHooks().ShowSymbolInformation) ChartActionHooks().ShowSymbolInformation(o->GetSymbolRec());
    });
    splSeries_->addWidget(l);
    return l;
  };
  calls_ = list("Calls", callsModel_, true);
  puts_ = list("Puts", putsModel_, false);
  KeepColumnWidthsInStep(calls_->header(), puts_->header());
  for (auto [from, to] : {std::pair{calls_, puts_}, std::pair{puts_, calls_}})
    connect(from->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, to = to](int value) {
      if (syncScrolling_) to->verticalScrollBar()->setValue(std::min(value, to->verticalScrollBar()->maximum()));
    });
  connect(splSeries_, &QSplitter::splitterMoved, this, [this] {
    (splSeries_->orientation() == Qt::Horizontal ? callsWidth_ : callsHeight_) = splSeries_->sizes().value(0);
  });
  listPanel_->OnResize = [this](int oldWidth, int oldHeight) {
    if (oldWidth >= 0 && oldHeight >= 0) {
      callsWidth_ = ResizedPartSize(callsWidth_, oldWidth, listPanel_->width());
      callsHeight_ = ResizedPartSize(callsHeight_, oldHeight, listPanel_->height());
    }
    ArrangeLists();
  };

  TIntArray ids(QuoteColumnTags().begin(), QuoteColumnTags().end());
  TVTHeader h;
  const bool firstTime = !StringTreeHeaders().Entries().Find(kQuoteFormName, kDefaultViewName, kQuoteHeaderName);
  StringTreeHeaders().InitTreeColumns(kQuoteFormName, kQuoteHeaderName, h, ids, kQuoteColumnCount - 1,
                                      HeaderTextWidth(calls_->header()));
  if (h.Count() > 1) h.Columns[1].Width = std::max(h.Columns[1].Width, 90);
  if (firstTime) StringTreeHeaders().SaveView(kQuoteFormName, kDefaultViewName, kQuoteHeaderName, h, false);
  ShowHeader(h);
}

void TfrmOptionQuotes::BuildStrategyPanel() {
  pnlStrategy_ = new QWidget(splStrategy_);
  pnlStrategy_->setObjectName("pnlStrategy");
  auto* l = new QVBoxLayout(pnlStrategy_);
  l->setContentsMargins(0, 0, 0, 0);
  transactions_ = new TTransactionsFrame(pnlStrategy_);
  transactions_->setObjectName("TransactionsFrame");
  l->addWidget(transactions_, 1);
  if (OptionRiskGraphFactory()) graph_ = OptionRiskGraphFactory()(pnlStrategy_);
  QWidget* graph = graph_ ? graph_->Widget() : new QWidget(pnlStrategy_);
  graph->setObjectName("OptionRiskGraphFrame");
  graph->setMinimumHeight(200);
  l->addWidget(graph, 2);
  splStrategy_->addWidget(pnlStrategy_);
  pnlStrategy_->hide();
}

std::string TfrmOptionQuotes::Title() const {
  return underlying_ ? underlying_->Symbol.Symbol + " Options Chain" : std::string("Options Chain");
}

std::string TfrmOptionQuotes::GetDescription() {
  return underlying_ ? underlying_->Symbol.Symbol : std::string("Options Chain");
}

bool TfrmOptionQuotes::GetSelectedSymbol(TSymbolRec& Record) {
  if (TOptionBase* o = SelectedOption()) {
    Record = o->GetSymbolRec();
    return true;
  }
  if (!underlying_) return false;
  Record = underlying_->Symbol;
  return true;
}

void TfrmOptionQuotes::GetTradeItems(TTradeItemArray& Items) {
  TTradeItem item;
  if (!GetSelectedSymbol(item.Symbol)) return;
  item.Quantity = 1;
  Items.push_back(item);
}

void TfrmOptionQuotes::PlaceTrade(int Action) {
  TTradeItemArray items;
  GetTradeItems(items);
  if (items.empty()) return;
  items.front().Action = Action;
  if (FrameCommandHooks().PlaceTrade) FrameCommandHooks().PlaceTrade(items);
}

TOptionBase* TfrmOptionQuotes::SelectedOption() const {
  for (QTreeView* l : {puts_, calls_}) {
    const QModelIndex at = l->currentIndex();
    if (!at.isValid() || l->isHidden() || !l->selectionModel()->isRowSelected(at.row(), QModelIndex())) continue;
    if (const TOptionListRow* row = static_cast<TOptionRowsModel*>(l->model())->RowAt(at.row())) return row->Option;
  }
  return nullptr;
}

void TfrmOptionQuotes::OpenFor(const std::function<void(const TSymbolRec&)>& Run, bool Target) {
  TOptionBase* o = Target ? target_ : SelectedOption();
  if (o) Run(o->GetSymbolRec());
}

void TfrmOptionQuotes::PrepareActionMenu() {
  target_ = SelectedOption();
  for (const char* name : {"mitmPriceData", "mitmPriceChart", "mitmInformation", "mitmOptionGraphs"})
    if (QAction* a = actionMenu_->findChild<QAction*>(name)) a->setEnabled(target_ != nullptr);
  actionsFor_->setEnabled(target_ != nullptr);
  actionsFor_->setText(target_ ? QString::fromStdString("Actions for \"" + target_->Symbol + "\"") : "Actions for ...");
}

void TfrmOptionQuotes::PrepareListMenu() {
  const bool one = SelectedOption() != nullptr;
  for (const char* name : {"mit2PriceData", "mit2PriceChart", "mit2OptionGraphs", "mit2Information", "mit2CalculateValue"})
    if (QAction* a = listMenu_->findChild<QAction*>(name)) a->setEnabled(one);
}

// --- loading ------------------------------------------------------------------

void TfrmOptionQuotes::ShowSymbol(const TSymbolRec& Symbol) {
  btnStream_->setChecked(KelvarnSettings()->StreamOnOpen());
  if (IsValidSymbolRec(Symbol)) {
    lookup_->SetSymbolRec(Symbol);
    SymbolChosen(true, Symbol);
  } else if (KelvarnSettings()->LoadMRUSymbol()) {
    TSymbolRec last;
    TSecurityServices::GetLastSymbol(last);
    if (IsValidSymbolRec(last)) {
      lookup_->SetSymbolRec(last);
      SymbolChosen(true, last);
    }
  }
  FocusWhenActive(this, lookup_->findChild<QLineEdit*>());
}

void TfrmOptionQuotes::SymbolChosen(bool Found, const TSymbolRec& Symbol) {
  const bool valid = Found && IsValidSymbolRec(Symbol);
  btnDataOnDemand_->setEnabled(valid && !streaming_);
  btnStream_->setEnabled(valid);
  if (!valid) return;
  TSecurityServices::AddRecentSymbol(Symbol);
  // The old underlying stops streaming; the new one starts when the button is down.
  const bool down = btnStream_->isChecked();
  SetStreaming(false);
  btnStream_->setChecked(down);
  SetUnderlying(Symbol);
}

void TfrmOptionQuotes::SetUnderlying(const TSymbolRec& Symbol) {
  QApplication::processEvents();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct TRestore {
    TfrmOptionQuotes* w;
    ~TRestore() {
      w->setUpdatesEnabled(true);
      QApplication::restoreOverrideCursor();
    }
  } restore{this};
  current_ = Symbol;
  try {
    underlying_ = FindUnderlying ? FindUnderlying(Symbol) : UnderlyingAssets().FindOrCreateAsset(Symbol, true, true);
  } catch (const std::exception&) {
    underlying_ = nullptr;  // a chain that cannot be read shows as none
  }
  if (btnStream_->isChecked()) {
    SetStreaming(true);
  } else if (underlying_ && !chainPending_ && underlying_->HasNoOptions()) {
    RequestRefresh();
  }
  ShowDataBar();
  setUpdatesEnabled(false);
  FilterOptions();
  Redisplay(true);
  Redisplay(false);
  setWindowTitle(QString::fromStdString(Title()));
  Notify(3, "");
  setUpdatesEnabled(true);
  ArrangeLists();
  RefreshStrategyPanel();
  ShowEmptyNotes();
}

// Empty lists say why: nothing chosen, the chain still awaited, a security
// without options (of that side), or a filter that passes none. Read from the
// lists held: HasNoOptions would ask about a download again.
void TfrmOptionQuotes::ShowEmptyNotes() {
  const QString code = QString::fromStdString(current_.Symbol);
  const bool none = !underlying_ || (underlying_->Calls.Count() == 0 && underlying_->Puts.Count() == 0);
  const auto note = [&](bool Calls) -> QString {
    if (!IsValidSymbolRec(current_)) return "<Choose a stock, index or futures root to see its options>";
    if (none) return chainPending_ ? "Waiting for the options of " + code + "..." : "There are no options for " + code + ".";
    if ((Calls ? underlying_->Calls : underlying_->Puts).Count() == 0)
      return QString("There are no %1 options for %2.").arg(Calls ? "call" : "put", code);
    return "No option of " + code + " passes the filter \"" + QString::fromStdString(filters_->FilterName()) + "\".";
  };
  platform::SetEmptyNote(calls_, note(true));
  platform::SetEmptyNote(puts_, note(false));
}

void TfrmOptionQuotes::ShowDataBar() { ShowUnderlyingBar(*databar_, underlying_, current_); }

bool TfrmOptionQuotes::Passes(const TOptionBase& Option) const {
  return OptionPassesNamedFilter(Option, filters_->FilterName(), underlying_);
}

void TfrmOptionQuotes::FilterOptions() {
  shownCalls_.Clear();
  shownPuts_.Clear();
  if (underlying_) FillShownOptions(*underlying_, current_, filters_->FilterName(), shownCalls_, shownPuts_);
}

TOptionListRow TfrmOptionQuotes::RowOf(TOptionBase* Option, int Index) const {
  const TQuoteRow r = MakeQuoteRow(*Option, Index, PositionColourOf(StrategyLegCodes(strategy_.get()), Option->Symbol));
  TOptionListRow row{Option, Index, r.Colour, r.PositionColour, false, std::vector<std::string>(r.Texts.begin(), r.Texts.end())};
  const auto& outOfDate = OptionServices().IsDataOutOfDate;
  row.OutOfDate = outOfDate && outOfDate(Option->Exchange, false, Option->LastTradedDate);
  return row;
}

void TfrmOptionQuotes::Redisplay(bool Calls) {
  TOptionList& shown = Calls ? shownCalls_ : shownPuts_;
  TOptionRowsModel* model = Calls ? callsModel_ : putsModel_;
  QTreeView* list = Calls ? calls_ : puts_;
  std::vector<TOptionListRow> rows;
  for (int i = 0; i < shown.Count(); ++i) rows.push_back(RowOf(shown.GetOption(i), i));
  model->Reset(std::move(rows));
  if (sortColumn_ >= 0) {
    list->header()->setSortIndicatorShown(true);
    list->header()->setSortIndicator(sortColumn_, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    model->SortBy(QuoteColumnField(sortColumn_), sortDescending_);
  }
}

void TfrmOptionQuotes::HeaderClicked(int Column) {
  sortDescending_ = Column == sortColumn_ && !sortDescending_;
  sortColumn_ = Column;
  if (QuoteColumnField(Column) == mdfNone) return;
  Redisplay(true);
  Redisplay(false);
}

// --- refresh and streaming ----------------------------------------------------

void TfrmOptionQuotes::Refresh() {
  const TSymbolRec chosen = lookup_->GetSymbolRec();
  if (!underlying_ || (IsValidSymbolRec(chosen) && !SameSymbol(chosen, current_))) {
    if (IsValidSymbolRec(chosen)) ShowSymbol(chosen);
  }
  if (underlying_) RequestRefresh();
  ShowRefreshDown();
}

void TfrmOptionQuotes::RequestRefresh() {
  chainPending_ = true;
  quotePending_ = true;
  // A request no data service took (offline, none active) is awaited by nothing.
  if (!underlying_->RequestOptionData(this, -1)) chainPending_ = quotePending_ = false;
  ShowRefreshDown();
  ShowEmptyNotes();
}

void TfrmOptionQuotes::ShowRefreshDown() { btnDataOnDemand_->setChecked(chainPending_ || quotePending_); }

void TfrmOptionQuotes::SetStreaming(bool On) {
  if (On == streaming_) return;
  streaming_ = On;
  if (underlying_) underlying_->SetWatching(On, this);
  btnDataOnDemand_->setEnabled(!On && btnStream_->isEnabled());
  databar_->SetFlashEnabled(On);
  calls_->viewport()->update();
  puts_->viewport()->update();
}

void TfrmOptionQuotes::ApplyStreamedQuote(const std::string& Data) {
  TSymbolRec first, second;
  KeyPairToSymbolRecs(Data, first, second);
  if (!underlying_ || !SameSymbol(first, underlying_->Symbol)) return;
  TOptionBase* option = underlying_->FindOption(second);
  if (!option) return;
  const bool call = option->OptionType == otCall;
  TOptionRowsModel* model = call ? callsModel_ : putsModel_;
  const int row = model->RowOfOption(option->GetSymbolRec());
  if (call) {
    if (row >= 0) {
      model->SetRow(row, RowOf(option, model->RowAt(row)->Index));
      streamedCalls_.insert(option->Symbol);
      if (!Passes(*option)) {
        auto& items = shownCalls_.Items();
        items.erase(std::remove(items.begin(), items.end(), option), items.end());
        Redisplay(true);
      }
    } else if (Passes(*option)) {
      shownCalls_.Add(option);
      Redisplay(true);
    }
  } else if (row >= 0) {
    model->SetRow(row, RowOf(option, model->RowAt(row)->Index));
    streamedPuts_.insert(option->Symbol);
  }
  if (!streamedCalls_.empty() && !tmrCallsChecker_->isActive()) tmrCallsChecker_->start();
  if (!streamedPuts_.empty() && !tmrPutsChecker_->isActive()) tmrPutsChecker_->start();
}

void TfrmOptionQuotes::CheckCalls() { Check(true); }
void TfrmOptionQuotes::CheckPuts() { Check(false); }

void TfrmOptionQuotes::Check(bool Calls) {
  QTimer* timer = Calls ? tmrCallsChecker_ : tmrPutsChecker_;
  std::set<std::string>& streamed = Calls ? streamedCalls_ : streamedPuts_;
  TOptionRowsModel* model = Calls ? callsModel_ : putsModel_;
  timer->stop();
  for (int r = 0; r < model->rowCount() && !streamed.empty(); ++r) {
    const TOptionListRow* row = model->RowAt(r);
    if (!row->Option || !streamed.count(row->Option->Symbol)) continue;
    const TQuote* quote = underlying_ ? underlying_->OptionQuotes.FindBySymbolRec(row->Option->GetSymbolRec()) : nullptr;
    if (!quote || quote->QuoteValuesSettled()) streamed.erase(row->Option->Symbol);
    model->RepaintRow(r);
  }
  if (!streamed.empty()) timer->start();
}

TOptionCellLook TfrmOptionQuotes::CellLook(bool Calls, int Row, int Column, bool Selected, bool FocusedCell) const {
  const TOptionRowsModel* model = Calls ? callsModel_ : putsModel_;
  const TOptionListRow* row = model->RowAt(Row);
  TOptionCellLook look;
  if (!row) return look;
  TQuoteCellState cell;
  cell.Streaming = streaming_;
  cell.Quote = row->Option && underlying_ ? underlying_->OptionQuotes.FindBySymbolRec(row->Option->GetSymbolRec()) : nullptr;
  cell.Field = QuoteColumnField(Column);
  cell.Selected = Selected;
  cell.RowIndex = Row;
  cell.RowColour = row->Colour;
  cell.PositionColour = row->PositionColour;
  look.Background = QuoteCellBackground(cell);
  look.Text = QuoteCellTextColour(Selected && FocusedCell, row->OutOfDate || !row->Option, row->PositionColour);
  look.Bold = row->PositionColour != 0;
  return look;
}

// --- arrangement and views ----------------------------------------------------

void TfrmOptionQuotes::ArrangeLists() {
  setUpdatesEnabled(false);
  const bool calls = btnCalls_->isChecked(), puts = btnPuts_->isChecked();
  calls_->setVisible(calls);
  puts_->setVisible(puts);
  btnVert_->setEnabled(calls && puts);
  btnHorz_->setEnabled(calls && puts);
  if (calls && puts) {
    const bool vertical = btnVert_->isChecked();
    splSeries_->setOrientation(vertical ? Qt::Horizontal : Qt::Vertical);
    const int total = vertical ? splSeries_->width() : splSeries_->height();
    SetFirstPartSize(splSeries_, CallsPartSize(vertical ? callsWidth_ : callsHeight_, total, kSplitter), total);
  }
  setUpdatesEnabled(true);
}

TVTHeader TfrmOptionQuotes::CurrentHeader() const { return HeaderOfView(putsModel_->Columns(), *puts_->header()); }

void TfrmOptionQuotes::ShowHeader(const TVTHeader& Header) {
  for (auto [model, view, caption] : {std::tuple{callsModel_, calls_, "Calls"}, std::tuple{putsModel_, puts_, "Puts"}}) {
    TVTHeader h = Header;
    for (TVTColumn& c : h.Columns) c.Style = 1;
    if (h.Count() > 1) h.Columns[1].Text = caption;
    model->SetColumns(h);
    ShowHeaderOnView(h, *view->header());
    view->header()->setSectionHidden(0, true);  // the window never shows the first column
  }
}

void TfrmOptionQuotes::FillViewsMenu() {
  FillViewsMenuFor(StringTreeHeaders(), kQuoteFormName, btnViews_, kQuoteHeaderName,
                   [this](QAction* a) { ApplyView(a->text().toStdString()); });
}

void TfrmOptionQuotes::ApplyView(const std::string& Name) {
  if (Name == viewName_) return;
  if (!viewName_.empty()) StringTreeHeaders().SaveView(kQuoteFormName, viewName_, kQuoteHeaderName, CurrentHeader(), false);
  viewName_ = Name;
  TVTHeader h = CurrentHeader();
  StringTreeHeaders().LoadView(kQuoteFormName, Name, kQuoteHeaderName, h, HeaderTextWidth(puts_->header()));
  ShowHeader(h);
  SelectViewMenuItem(btnViews_, Name);
}

void TfrmOptionQuotes::ConfigureView() {
  if (!viewName_.empty()) StringTreeHeaders().SaveView(kQuoteFormName, viewName_, kQuoteHeaderName, CurrentHeader(), false);
  std::string chosen;
  if (!RunConfigureView(this, kQuoteFormName, viewName_, chosen)) return;
  FillViewsMenu();
  viewName_.clear();
  ApplyView(chosen);
}

// --- the strategy -------------------------------------------------------------

void TfrmOptionQuotes::ShowStrategy(std::unique_ptr<TOptionTradeDetail> Strategy, TUnderlyingAssetBase* Underlying) {
  lookup_->SetControlsEnabled(false);
  strategy_ = std::move(Strategy);
  if (!underlying_)
    if (auto* asset = dynamic_cast<TUnderlyingAsset*>(Underlying)) underlying_ = asset;
  setUpdatesEnabled(false);
  if (graph_) {
    for (int line = 0; line < 5; ++line) graph_->SetLineVisible(line, line == 0 || line == 4);
    graph_->HideToolbar();
    graph_->ApplyGraphProperties(false);
    graph_->Redraw();
  }
  using F = TTransactionsFrame;
  for (F::TColumn c : {F::ColDate, F::ColAction, F::ColType, F::ColQty, F::colContracts, F::ColExpire, F::ColStrike,
                       F::ColEntryPrice, F::ColTotal})
    transactions_->ShowColumn(c, true);
  for (F::TColumn c : {F::ColSymbol, F::ColBidAsk, F::ColModel, F::ColComm, F::ColVolatility, F::ColEntryIV, F::ColVol,
                       F::ColOI, F::ColDays})
    transactions_->ShowColumn(c, false);
  setUpdatesEnabled(true);
  pnlStrategy_->show();
  RefreshStrategyPanel();
}

void TfrmOptionQuotes::RefreshStrategyPanel() {
  if (!pnlStrategy_->isVisibleTo(this) || !strategy_ || !underlying_) return;
  double day = std::floor(underlying_->GetUnderlyingValue(qvTradeDateTime));
  if (day == 0) {
    if (!strategyDataRequested_) {
      strategyDataRequested_ = true;
      RequestRefresh();
    }
    day = DayNumber(Today());
  }
  LinkStrategyToChain(*strategy_, *underlying_, static_cast<std::int32_t>(day));
  transactions_->SetTradeDetail(strategy_.get());
  if (graph_) graph_->PlotStrategy(*strategy_, *underlying_);
  Redisplay(true);
  Redisplay(false);
}

// --- notifications ------------------------------------------------------------

void TfrmOptionQuotes::Update(std::int32_t Code, const std::string& Data) {
  // Broadcasts are not passed on to this window's observers: the main frame
  // is one of them and would send them round again.
  TSubjectForm::Update(Code, Data);
  if (closed_) return;
  if (Code == 255) {
    if (underlying_) SetUnderlying(current_);
    return;
  }
  if (Code == 63) {
    ApplyStreamedQuote(Data);
    return;
  }
  TSymbolRec rec;
  KeyToSymbolRec(Data, rec);
  if (!underlying_ || !SameSymbol(rec, underlying_->Symbol)) return;
  switch (Code) {
    case 60:
    case 206: SetUnderlying(current_); break;
    case 62:
      ShowDataBar();
      quotePending_ = false;
      break;
    case 66: quotePending_ = false; break;
    case 203:
    case 204:
      SetUnderlying(current_);
      chainPending_ = false;
      break;
    case 205: chainPending_ = false; break;
    default: return;
  }
  ShowRefreshDown();
  ShowEmptyNotes();
}

// --- settings and closing -----------------------------------------------------

void TfrmOptionQuotes::ReadSettings() {
  const std::string folder = MainFrameFolder();
  if (folder.empty()) return;
  try {
    std::unique_ptr<TObjectFilerObject> s = TFormSettings::GetSettings(kSettingsName, folder);
    btnCalls_->setChecked(s->ReadBoolean("ButtonCallsDown", true));
    btnPuts_->setChecked(s->ReadBoolean("ButtonPutsDown", true));
    const bool vertical = s->ReadBoolean("ButtonVertDown", true);
    btnVert_->setChecked(vertical);
    btnHorz_->setChecked(!vertical);
    syncScrolling_ = s->ReadBoolean("SynchScroll", true);
    synchScroll_->setChecked(syncScrolling_);
    sortColumn_ = s->ReadInteger("SortColumn", -1);
    sortDescending_ = s->ReadString("SortDirection", "sdAscending") == "sdDescending";
    filters_->SelectFilter(s->ReadString("FilterName", kNoFilterSet));
  } catch (const std::exception&) {
    // unreadable settings: the defaults
  }
}

void TfrmOptionQuotes::WriteSettings() {
  const std::string folder = MainFrameFolder();
  if (folder.empty()) return;
  try {
    std::unique_ptr<TObjectFilerObject> s = TFormSettings::GetSettings(kSettingsName, folder);
    s->WriteBoolean("ButtonCallsDown", btnCalls_->isChecked());
    s->WriteBoolean("ButtonPutsDown", btnPuts_->isChecked());
    s->WriteBoolean("ButtonVertDown", btnVert_->isChecked());
    s->WriteBoolean("SynchScroll", syncScrolling_);
    s->WriteInteger("SortColumn", sortColumn_);
    s->WriteString("SortDirection", sortDescending_ ? "sdDescending" : "sdAscending");
    s->WriteString("FilterName", filters_->FilterName());
    TFormSettings::SaveSettings(kSettingsName, *s, folder);
  } catch (const std::exception&) {
    // a settings file that cannot be read is not overwritten
  }
}

void TfrmOptionQuotes::Close(bool Tell) {
  if (closed_) return;
  closed_ = true;
  if (btnStream_->isChecked() || streaming_) SetStreaming(false);
  tmrCallsChecker_->stop();
  tmrPutsChecker_->stop();
  WriteSettings();
  if (!viewName_.empty()) StringTreeHeaders().SaveView(kQuoteFormName, viewName_, kQuoteHeaderName, CurrentHeader(), false);
  KelvarnSettings()->SetStringTreeSetting(kQuoteFormName, btnViews_->text().toStdString());
  StringTreeHeaders().SaveToFile();
  if (Tell) Notify(2, objectName().toStdString());
}

void TfrmOptionQuotes::closeEvent(QCloseEvent* Event) {
  Close(true);
  TSubjectForm::closeEvent(Event);
}

void RegisterOptionQuotesWindow() {
  TGlobalForms::UnregisterWindowClass(kOptionQuotesClass);
  TGlobalForms::RegisterWindowClass(kOptionQuotesClass, FormClassOf<TfrmOptionQuotes>("TfrmOptionQuotes"));
}

void HandOptionQuotesWindow(IOpenedWindow& Window, TTradeDetailBase* Trade) {
  auto* window = dynamic_cast<TfrmOptionQuotes*>(&Window);
  auto* detail = dynamic_cast<TTradeDetail*>(Trade);
  if (!window || !detail) return;
  auto strategy = std::make_unique<TOptionTradeDetail>();
  try {
    strategy->LoadFromTradeDetail(*detail, detail->Trade->TradeID);
  } catch (const std::exception&) {
    return;  // a trade that cannot be copied leaves the chain alone
  }
  window->ShowStrategy(std::move(strategy), window->Underlying());
}

}  // namespace mivo
