#include "options/forms/WarrantAnalysisForm.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

#include "base/Formatting.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/ObjectFilers.h"
#include "options/forms/WarrantFormHelpers.h"
#include "platform/qt/ItemViewLooks.h"
#include "portfolio/PortfolioInterface.h"
#include "settings/FormSettings.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/DataBar.h"

namespace mivo {

namespace {
constexpr const char* kSettingsName = "TWarrantAnalysisFrm";
// Layouts are read and written in this order of kinds.
constexpr std::uint8_t kLayoutOrder[] = {wkEndowment, wkTrading, wkStructured, wkInstalment, wkBarrier};
constexpr const char* kKindButtons[] = {"dxInstalment", "dxStructInvest", "dxTrading", "dxEndowment", "dxBarrier"};

std::string MainFrameFolder() {
  IMainFrame* main = TGlobalForms::MainForm();
  return main ? main->ProgramFolder() : std::string();
}

void Trace(const std::string& text) { std::fprintf(stderr, "TWarrantAnalysisFrm: %s\n", text.c_str()); }
}  // namespace

// --- TWarrantGridModel --------------------------------------------------------

void TWarrantGridModel::Attach(const TWarrantDataSet* Set) {
  beginResetModel();
  set_ = Set;
  endResetModel();
}

int TWarrantGridModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() || !set_ ? 0 : set_->RecordCount();
}

int TWarrantGridModel::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() || !set_ ? 0 : set_->FieldCount();
}

QVariant TWarrantGridModel::data(const QModelIndex& Index, int Role) const {
  if (!set_ || !Index.isValid()) return {};
  if (Role == Qt::DisplayRole) return QString::fromStdString(set_->DisplayText(Index.row(), Index.column()));
  if (Role == Qt::UserRole) {
    const TWarrantCell& c = set_->Rows[static_cast<std::size_t>(Index.row())][static_cast<std::size_t>(Index.column())];
    if (const auto* d = std::get_if<double>(&c)) return *d;
    if (const auto* i = std::get_if<std::int32_t>(&c)) return *i;
    if (const auto* t = std::get_if<std::string>(&c)) return QString::fromStdString(*t);
    return {};
  }
  if (Role == Qt::TextAlignmentRole) {
    const bool value = set_->Fields[static_cast<std::size_t>(Index.column())].Kind == wfFloat;
    return QVariant::fromValue(Qt::Alignment(value ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
  }
  return {};
}

QVariant TWarrantGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (!set_ || Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section >= set_->FieldCount())
    return {};
  return QString::fromStdString(set_->Fields[static_cast<std::size_t>(Section)].Label);
}

// --- TWarrantAnalysisFrm ------------------------------------------------------

TWarrantAnalysisFrm::TWarrantAnalysisFrm(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("WarrantAnalysisFrm");
  setWindowTitle("Warrant Quotes");
  FormType = tabWarrantChain;
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  toolbar_ = new QToolBar("Warrant Default", this);
  toolbar_->setObjectName("tbWarrantDefault");
  lookup_ = new TFrameSymbolLookup(toolbar_);
  lookup_->setObjectName("FrameSymbolLookup");
  lookup_->Setup(TInstrumentKinds{1}, false, false);
  lookup_->OnSymbolSelected = [this](TFrameSymbolLookup*, bool found, const TSymbolRec& rec) {
    SymbolSelected(found, rec);
  };
  lookup_->OnSymbolEdited = [this](TFrameSymbolLookup*, bool found, const TSymbolRec& rec) {
    btnDataOnDemand_->setEnabled(found && IsValidSymbolRec(rec));
  };
  toolbar_->addWidget(lookup_);
  btnWarrantType_ = AddToolButton(toolbar_, "btnWarrantType", "Warrant Type", {});
  btnWarrantType_->setPopupMode(QToolButton::InstantPopup);
  auto* kinds = new QMenu(btnWarrantType_);
  kinds->setObjectName("pmnuWarrantType");
  for (int k = 0; k < 5; ++k) {
    QAction* a = kinds->addAction(WarrantKindNames[k + 1]);
    a->setObjectName(kKindButtons[k]);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, k] { ShowKind(static_cast<std::uint8_t>(k + 1)); });
    kindActions_[static_cast<std::size_t>(k)] = a;
  }
  btnWarrantType_->setMenu(kinds);
  btnDataOnDemand_ = AddToolButton(toolbar_, "btnDataOnDemand", "Go", [this] { AskService(); });
  btnDataOnDemand_->setEnabled(false);
  btnCalls_ = AddToolButton(toolbar_, "btnCalls", "Calls", [this] { ArrangeGrids(); }, true);
  btnPuts_ = AddToolButton(toolbar_, "btnPuts", "Puts", [this] { ArrangeGrids(); }, true);
  btnVertical_ = AddToolButton(toolbar_, "btnVertical", "Vertical", [this] { ArrangeGrids(); }, true);
  btnHorizontal_ = AddToolButton(toolbar_, "btnHorizontal", "Horizontal", [this] { ArrangeGrids(); }, true);
  btnVertical_->setAutoExclusive(true);
  btnHorizontal_->setAutoExclusive(true);
  btnCalls_->setChecked(true);
  btnPuts_->setChecked(true);
  btnVertical_->setChecked(true);
  v->addWidget(toolbar_);

  databar_ = new TDatabar(this);
  databar_->setObjectName("UnderlyingAssetDatabar");
  databar_->setFixedHeight(24);
  databar_->SetDateOnly(true);
  v->addWidget(databar_);

  panel_ = new TResizePanel(this);
  panel_->setObjectName("Panel2");
  auto* pl = new QVBoxLayout(panel_);
  pl->setContentsMargins(0, 0, 0, 0);
  splSeries_ = new QSplitter(panel_);
  splSeries_->setObjectName("splSeries");
  splSeries_->setHandleWidth(5);
  splSeries_->setChildrenCollapsible(false);
  pl->addWidget(splSeries_);
  auto grid = [&](const char* name, TWarrantDataSet& set, TWarrantGridModel*& model, bool calls) {
    auto* g = new QTableView(splSeries_);
    g->setObjectName(name);
    model = new TWarrantGridModel(g);
    model->Attach(&set);
    // Sorted through a proxy by each cell's value; only a kind's key
    // columns take a sort (see ApplyColumnLayout).
    auto* sorted = new QSortFilterProxyModel(g);
    sorted->setSourceModel(model);
    sorted->setSortRole(Qt::UserRole);
    g->setModel(sorted);
    g->setSortingEnabled(true);
    g->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(g->horizontalHeader(), &QHeaderView::sortIndicatorChanged, g, [this, g](int column, Qt::SortOrder) {
      if (column >= 0 && !IsSortable(g, column)) g->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    });
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
    platform::SetEmptyNote(g, QString("No %1 warrants listed: choose an underlying with warrants in the bar above.")
                                  .arg(calls ? "call" : "put"));
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    QMenu* menu = MakeMenu(calls ? "pmnuCallContext" : "pmnuPutContext", calls);
    connect(g, &QTableView::customContextMenuRequested, this, [this, g, menu, calls](const QPoint& at) {
      const QModelIndex index = g->indexAt(at);
      if (index.isValid()) g->setCurrentIndex(index);
      PrepareMenu(calls);
      menu->popup(g->viewport()->mapToGlobal(at));
    });
    splSeries_->addWidget(g);
    return g;
  };
  callGrid_ = grid("cxCallWarrantGrid", callSet_, callModel_, true);
  putGrid_ = grid("cxPutWarrantGrid", putSet_, putModel_, false);
  connect(splSeries_, &QSplitter::splitterMoved, this, [this] {
    if (btnVertical_->isChecked()) callWidth_ = callGrid_->width();
    else callHeight_ = callGrid_->height();
  });
  panel_->OnResize = [this](int oldWidth, int oldHeight) {
    if (oldWidth < 0 || oldHeight < 0) return;
    if (callWidth_ > 0) callWidth_ += (panel_->width() - oldWidth) / 2;
    if (callHeight_ > 0) callHeight_ += (panel_->height() - oldHeight) / 2;
  };
  v->addWidget(panel_, 1);

  settingsFolder_ = MainFrameFolder();
  ReadSettings();
  ArrangeGrids();
  resize(900, 480);
}

TWarrantAnalysisFrm::~TWarrantAnalysisFrm() {
  WriteSettings();
  lookup_->OnSymbolSelected = nullptr;
  lookup_->OnSymbolEdited = nullptr;
  callModel_->Attach(nullptr);
  putModel_->Attach(nullptr);
}

QMenu* TWarrantAnalysisFrm::MakeMenu(const char* Name, bool Calls) {
  auto* menu = new QMenu(this);
  menu->setObjectName(Name);
  auto add = [&](const char* name, const char* caption, bool visible, std::function<void()> run) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setVisible(visible);
    a->setEnabled(false);
    if (run) connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return a;
  };
  auto withWarrant = [this, Calls](void (*run)(const TSymbolRec&)) {
    return [this, Calls, run] {
      if (TWarrantBase* w = FocusedWarrant(Calls)) run(w->GetSymbolRec());
    };
  };
  add("mit2PriceData", "&Price Data", false,
      withWarrant([](const TSymbolRec& r) { TGlobalForms::OpenPriceData(r); }));
  add("mit2FundamentalData", "&Fundamental Data", false, {});
  add("mit2PriceChart", "Price &Chart", true, withWarrant([](const TSymbolRec& r) {
        TGlobalForms::OpenChart(r, r.Symbol, KelvarnSettings()->GetDefaultChartTemplate(),
                                KelvarnSettings()->GetDefaultChartType(), "", 0, -1, nullptr, -1, 0, 0);
      }));
  add("mit2ValueCalculator", "Calculate &Value", true,
      withWarrant([](const TSymbolRec& r) { TPortfolioInterface::Instance().ShowFairValue(r); }));
  add("mit2Information", "&Information", true, withWarrant([](const TSymbolRec& r) {
        if (ChartActionHooks().ShowSymbolInformation) ChartActionHooks().ShowSymbolInformation(r);
      }));
  menu->addSeparator()->setVisible(false);
  add(Calls ? "mitmCallManualVolatilities" : "mitmPutManualVolatilities", "Manual Volatilities", false, {});
  return menu;
}

std::string TWarrantAnalysisFrm::Title() const {
  return symbol_.Symbol.empty() ? "Warrants Chain" : symbol_.Symbol + " Warrants Chain";
}

void TWarrantAnalysisFrm::SetSymbol(const TSymbolRec& Record) {
  if (IsValidSymbolRec(Record)) {
    lookup_->SetSymbolRec(Record);
    SymbolSelected(true, Record);
  } else if (KelvarnSettings()->LoadMRUSymbol()) {
    TSymbolRec last;
    TSecurityServices::GetLastSymbol(last);
    if (IsValidSymbolRec(last)) {
      lookup_->SetSymbolRec(last);
      SymbolSelected(true, last);
    }
  }
}

void TWarrantAnalysisFrm::SymbolSelected(bool Found, const TSymbolRec& Symbol) {
  const bool valid = Found && IsValidSymbolRec(Symbol);
  btnDataOnDemand_->setEnabled(valid);
  if (!valid) return;
  TSecurityServices::AddRecentSymbol(Symbol);
  ShowUnderlying(Symbol, false);
}

void TWarrantAnalysisFrm::SetHints(const QString& Hint) {
  callGrid_->setToolTip(Hint);
  putGrid_->setToolTip(Hint);
}

void TWarrantAnalysisFrm::ShowUnderlying(const TSymbolRec& Symbol, bool Ask) {
  struct TBusy {
    TBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusy() { QApplication::restoreOverrideCursor(); }
  } busy;
  symbol_ = Symbol;
  underlying_ = WarrantUnderlyingAssets().GetAsset(Symbol, true);
  if (underlying_) {
    for (int k = 0; k < 5; ++k)
      kindActions_[static_cast<std::size_t>(k)]->setEnabled(underlying_->ListOfKind(static_cast<std::uint8_t>(k + 1))->Count() > 0);
    SetHints("Empty");
    if (underlying_->PromptNoWarrants() && !requestPending_) {
      requestPending_ = true;
      Trace("requesting the warrants of " + Symbol.Symbol);
      underlying_->RequestWarrants(this, -1);
    } else {
      ShowKind(kind_);
      if (Ask) AskService();
    }
  }
  RefreshDataBar();
  setWindowTitle(QString::fromStdString(Title()));
  Notify(3, objectName().toStdString());
  ArrangeGrids();
}

void TWarrantAnalysisFrm::AskService() {
  const TSymbolRec chosen = lookup_->GetSymbolRec();
  // A code the symbols store cannot resolve still names the shown underlying
  // when its text is the same.
  const bool shown = SameSymbol(chosen, symbol_) ||
                     (!IsValidSymbolRec(chosen) && SameText(lookup_->GetSymbol(), symbol_.Symbol));
  if (underlying_ && shown) {
    requestPending_ = true;
    Trace("requesting the warrants of " + symbol_.Symbol);
    underlying_->RequestWarrants(this, -1);
  } else if (IsValidSymbolRec(chosen)) {
    ShowUnderlying(chosen, true);
  }
}

void TWarrantAnalysisFrm::SaveLayouts() {
  if (!kindShown_ || kind_ < 1 || kind_ > 5) return;
  callLayouts_[kind_ - 1] = callGrid_->horizontalHeader()->saveState().toStdString();
  putLayouts_[kind_ - 1] = putGrid_->horizontalHeader()->saveState().toStdString();
}

void TWarrantAnalysisFrm::ShowKind(std::uint8_t Kind) {
  for (QAction* a : kindActions_) a->setChecked(false);
  std::uint8_t shown = Kind;
  if (underlying_) {
    for (int step = 0; step < 5; ++step) {
      const auto k = static_cast<std::uint8_t>((Kind - 1 + step) % 5 + 1);
      if (underlying_->ListOfKind(k)->Count() > 0) {
        shown = k;
        break;
      }
    }
  }
  if (shown < 1 || shown > 5) return;
  btnWarrantType_->setText(WarrantKindNames[shown]);
  kindActions_[shown - 1u]->setChecked(true);
  SaveLayouts();
  kind_ = shown;
  kindShown_ = true;
  callModel_->Attach(nullptr);
  putModel_->Attach(nullptr);
  callSet_.Open(underlying_, shown, 1);
  putSet_.Open(underlying_, shown, 2);
  callModel_->Attach(&callSet_);
  putModel_->Attach(&putSet_);
  SetHints(WarrantKindNames[shown]);
  ApplyColumnLayout(callGrid_);
  ApplyColumnLayout(putGrid_);
  const std::string& calls = callLayouts_[shown - 1u];
  const std::string& puts = putLayouts_[shown - 1u];
  if (!calls.empty()) callGrid_->horizontalHeader()->restoreState(QByteArray::fromStdString(calls));
  if (!puts.empty()) putGrid_->horizontalHeader()->restoreState(QByteArray::fromStdString(puts));
}

bool TWarrantAnalysisFrm::IsSortable(const QTableView* Grid, int Column) const {
  const TWarrantDataSet& set = Grid == callGrid_ ? callSet_ : putSet_;
  if (Column < 0 || Column >= set.FieldCount()) return false;
  const std::string& name = set.Fields[static_cast<std::size_t>(Column)].Name;
  switch (set.Kind) {
    case wkInstalment: return name == "LoanAmt";
    case wkTrading:
    case wkBarrier: return name == "ExercisePrice" || name == "Ratio";
    case wkEndowment: return name == "OutstandingAmt";
    default: return false;
  }
}

void TWarrantAnalysisFrm::ApplyColumnLayout(QTableView* Grid) {
  const TWarrantDataSet& set = Grid == callGrid_ ? callSet_ : putSet_;
  QHeaderView* h = Grid->horizontalHeader();
  for (int c = 0; c < set.FieldCount(); ++c) {
    const std::string& name = set.Fields[static_cast<std::size_t>(c)].Name;
    Grid->setColumnHidden(c, name == "Exchange" || name == "Occurrence");
    if (name == "Symbol" || name == "Type" || name == "ExpiryDate") Grid->setColumnWidth(c, 60);
    else h->resizeSection(c, 80);
  }
}

void TWarrantAnalysisFrm::ArrangeGrids() {
  setUpdatesEnabled(false);
  const bool calls = btnCalls_->isChecked(), puts = btnPuts_->isChecked();
  btnVertical_->setEnabled(calls && puts);
  btnHorizontal_->setEnabled(calls && puts);
  callGrid_->setVisible(calls);
  putGrid_->setVisible(puts);
  splSeries_->setVisible(calls || puts);
  if (calls && puts) {
    const bool vertical = btnVertical_->isChecked();
    splSeries_->setOrientation(vertical ? Qt::Horizontal : Qt::Vertical);
    const int total = vertical ? panel_->width() : panel_->height();
    const int remembered = vertical ? callWidth_ : callHeight_;
    const int first = remembered > 0 ? remembered : total / 2;
    splSeries_->setSizes({first, std::max(0, total - first - 5)});
  }
  setUpdatesEnabled(true);
}

void TWarrantAnalysisFrm::RefreshDataBar() {
  if (!underlying_) {
    databar_->Clear(true);
    return;
  }
  ShowUnderlyingBar(*databar_, underlying_, symbol_);
}

TWarrantBase* TWarrantAnalysisFrm::FocusedWarrant(bool Calls) const {
  if (!underlying_) return nullptr;
  const QTableView* g = Calls ? callGrid_ : putGrid_;
  const TWarrantDataSet& set = Calls ? callSet_ : putSet_;
  const auto* sorted = static_cast<const QSortFilterProxyModel*>(g->model());
  const QModelIndex at = sorted->mapToSource(g->currentIndex());
  const int row = at.isValid() ? at.row() : -1;
  if (row < 0) return nullptr;
  const std::string code = set.TextOf(row, "Symbol");
  for (TWarrantList* l : {&underlying_->Instalment, &underlying_->Trading, &underlying_->Structured,
                          &underlying_->Endowment, &underlying_->Barrier})
    if (TWarrantBase* w = l->GetItem(l->IndexOfCode(code))) return w;
  return nullptr;
}

void TWarrantAnalysisFrm::PrepareMenu(bool Calls) {
  TWarrantBase* w = FocusedWarrant(Calls);
  QMenu* menu = findChild<QMenu*>(Calls ? "pmnuCallContext" : "pmnuPutContext");
  if (!menu) return;
  for (QAction* a : menu->actions()) {
    if (a->objectName() == "mit2PriceData" || a->objectName() == "mit2PriceChart" || a->objectName() == "mit2Information")
      a->setEnabled(w != nullptr);
    if (a->objectName() == "mit2ValueCalculator") a->setEnabled(w && w->Kind == wkTrading);
  }
}

void TWarrantAnalysisFrm::Update(std::int32_t Code, const std::string& Data) {
  TSubjectForm::Update(Code, Data);
  if (!underlying_) return;
  TSymbolRec first, second;
  if (Data.find('|') != std::string::npos) KeyPairToSymbolRecs(Data, first, second);
  else KeyToSymbolRec(Data, first);
  if (!SameSymbol(first, symbol_)) return;
  switch (Code) {
    case 60:
    case 206: ShowUnderlying(symbol_, false); return;
    case 62: RefreshDataBar(); return;
    case 66:
    case 212:
      requestPending_ = false;
      SetHints("Empty");
      return;
    case 95: return;
    case 213:
    case 214:
      requestPending_ = false;
      ShowUnderlying(symbol_, false);
      return;
    default: Trace("notification " + std::to_string(Code) + " not handled"); return;
  }
}

void TWarrantAnalysisFrm::ReadSettings() {
  if (settingsFolder_.empty()) return;
  try {
    std::unique_ptr<TObjectFilerObject> s = TFormSettings::GetSettings(kSettingsName, settingsFolder_);
    btnCalls_->setChecked(s->ReadBoolean("ButtonCallsDown", true));
    btnPuts_->setChecked(s->ReadBoolean("ButtonPutsDown", true));
    const bool vertical = s->ReadBoolean("ButtonVertDown", true);
    btnVertical_->setChecked(vertical);
    btnHorizontal_->setChecked(!vertical);
    for (std::uint8_t k : kLayoutOrder) {
      TMemoryStream none;
      if (TMemoryStream* m = s->ReadStream("CallGrid" + WarrantKindText(k), &none)) callLayouts_[k - 1u] = m->Bytes();
      if (TMemoryStream* m = s->ReadStream("PutGrid" + WarrantKindText(k), &none)) putLayouts_[k - 1u] = m->Bytes();
    }
  } catch (const std::exception&) {
    // unreadable settings: the defaults
  }
}

void TWarrantAnalysisFrm::WriteSettings() {
  SaveLayouts();
  if (settingsFolder_.empty()) return;
  try {
    std::unique_ptr<TObjectFilerObject> s = TFormSettings::GetSettings(kSettingsName, settingsFolder_);
    s->WriteBoolean("ButtonCallsDown", btnCalls_->isChecked());
    s->WriteBoolean("ButtonPutsDown", btnPuts_->isChecked());
    s->WriteBoolean("ButtonVertDown", btnVertical_->isChecked());
    for (std::uint8_t k : kLayoutOrder) {
      for (const auto& [prefix, layout] : {std::pair{"CallGrid", &callLayouts_[k - 1u]}, std::pair{"PutGrid", &putLayouts_[k - 1u]}}) {
        if (layout->empty()) continue;
        TMemoryStream m(*layout);
        s->WriteStream(prefix + WarrantKindText(k), &m);
      }
    }
    TFormSettings::SaveSettings(kSettingsName, *s, settingsFolder_);
  } catch (const std::exception&) {
    // a settings file that cannot be read is not overwritten
  }
}

}  // namespace mivo
