#include "research/forms/FutureChainsForm.h"

#include "research/forms/ResearchWindowParts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/ChartPageListingForm.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "core/RemoteData.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "portfolio/PortfolioInterface.h"
#include "core/ObjectFilers.h"
#include "settings/FormSettings.h"
#include "shell/kit/forms/FrameCommands.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/ImageHolder.h"
#include "watchlists/WatchListUnit.h"

namespace mivo {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
constexpr const char* kSettingsName = "TfrmFutureChains";
constexpr int kColumns = 12;
const char* const kCaptions[kColumns] = {"",     "Symbol", "Description", "Month", "Last",          "Change",
                                         "Open", "High",   "Low",         "Open Interest", "Volume", "Date"};
bool IsDataNotification(std::int32_t Kind) { return Kind == '>' || Kind == 'B'; }
std::string KeyOf(const TWatchListQuote& Q) { return SymbolRecToShortKey(Q.Symbol); }
}  // namespace

// ---- TFutureChainsDataSource

TFutureChainsDataSource::TFutureChainsDataSource(TFutureChainsList& List, bool Filtered, QObject* Parent)
    : QAbstractTableModel(Parent), Filtered(Filtered), List_(List) {}

int TFutureChainsDataSource::rowCount(const QModelIndex& Parent) const {
  if (Parent.isValid()) return 0;
  if (!Filtered) return static_cast<int>(List_.size());
  int n = 0;
  for (const auto& q : List_) n += q->GroupNumber == GroupFilter;
  return n;
}

int TFutureChainsDataSource::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : kColumns; }

int TFutureChainsDataSource::ListIndex(int Record) const {
  if (!Filtered || GroupFilter < 0) return Record >= 0 && Record < static_cast<int>(List_.size()) ? Record : -1;
  int seen = -1;
  for (int i = 0; i < static_cast<int>(List_.size()); ++i)
    if (List_[static_cast<std::size_t>(i)]->GroupNumber == GroupFilter && ++seen == Record) return i;
  return -1;
}

TWatchListQuote* TFutureChainsDataSource::Quote(int Record) const {
  const int i = ListIndex(Record);
  return i < 0 ? nullptr : List_[static_cast<std::size_t>(i)].get();
}

std::string TFutureChainsDataSource::Value(int Record, int Column) const {
  const TWatchListQuote* q = Quote(Record);
  if (!q) return std::string();
  switch (Column) {
    case 1: return q->Symbol.Symbol;
    case 2: return q->Symbol.Description;
    case 3: return FutureChainsMonthText(q->ExpiryDate);
    case 4: return FutureChainsPriceText(q->GetValue(qvLast));
    case 5: return FutureChainsPriceText(q->GetChange());
    case 6: return FutureChainsPriceText(q->GetValue(qvOpen));
    case 7: return FutureChainsPriceText(q->GetValue(qvHigh));
    case 8: return FutureChainsPriceText(q->GetValue(qvLow));
    case 9: return FutureChainsPriceText(q->GetValue(qvOpenInterest));
    case 10: return FormatFloat("0", q->GetValue(qvCumVolume));
    case 11: return FormatDateTime(TFormatSettings::Default().ShortDateFormat, Today());
    default: return std::string();
  }
}

QVariant TFutureChainsDataSource::data(const QModelIndex& Index, int Role) const {
  const TWatchListQuote* q = Quote(Index.row());
  if (!q) return {};
  const int c = Index.column();
  switch (Role) {
    case Qt::DisplayRole: return Q(Value(Index.row(), c));
    case Qt::DecorationRole: return c == 0 ? QVariant(TImageHolder::ContextMenuImage(101)) : QVariant();
    case Qt::TextAlignmentRole:
      return c >= 4 && c <= 10 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case Qt::ForegroundRole:
      if (c == 5 && q->GetChange() > 0) return QColor(Qt::darkGreen);
      if (c == 5 && q->GetChange() < 0) return QColor(Qt::red);
      return {};
    case Qt::BackgroundRole:
      if (c == 0 && Index.row() == HoverRow) return QApplication::palette().highlight();
      // Rows still waiting for their data show yellow in their price columns.
      if (q->WaitingForReply && c >= 3 && c <= 7) return QColor(Qt::yellow);
      return {};
    default: return {};
  }
}

QVariant TFutureChainsDataSource::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section >= kColumns) return {};
  return QString(kCaptions[Section]);
}

void TFutureChainsDataSource::Reread() {
  beginResetModel();
  endResetModel();
}

// ---- TfrmFutureChainsSettings

TfrmFutureChainsSettings::TfrmFutureChainsSettings(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmFutureChainsSettings");
  setWindowTitle("Future Chains Settings");
  auto* v = new QVBoxLayout(this);
  const auto box = [&](const char* Name, const char* Caption, std::initializer_list<std::pair<QCheckBox**, const char*>> Items) {
    auto* g = new QGroupBox(Caption, this);
    g->setObjectName(Name);
    auto* l = new QVBoxLayout(g);
    for (const auto& [field, text] : Items) {
      *field = new QCheckBox(text, g);
      (*field)->setObjectName(QString("cb") + QString(text).remove(' '));
      l->addWidget(*field);
    }
    v->addWidget(g);
  };
  box("gbTradingSession", " Trading Session ", {{&cbDay, "Day"}, {&cbNight, "Night"}, {&cbFullSession, "Full Session"}});
  box("gbContinuousContracts", " Continuous Contracts ",
      {{&cbSpot, "Spot"}, {&cbSpotV, "SpotV"}, {&cbGann, "Gann"}, {&cbCash, "Cash"}});
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("btnCancel");
  buttons->button(QDialogButtonBox::Help)->setObjectName("Button1");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this, [] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(21007);
  });
  v->addWidget(buttons);
}

void TfrmFutureChainsSettings::SetFlags(const TFutureChainsFlags& F) {
  cbDay->setChecked(F.Day);
  cbNight->setChecked(F.Night);
  cbFullSession->setChecked(F.FullSession);
  cbSpot->setChecked(F.Spot);
  cbSpotV->setChecked(F.SpotV);
  cbGann->setChecked(F.Gann);
  cbCash->setChecked(F.Cash);
}

TFutureChainsFlags TfrmFutureChainsSettings::Flags() const {
  TFutureChainsFlags f;
  f.Day = cbDay->isChecked();
  f.Night = cbNight->isChecked();
  f.FullSession = cbFullSession->isChecked();
  f.Spot = cbSpot->isChecked();
  f.SpotV = cbSpotV->isChecked();
  f.Gann = cbGann->isChecked();
  f.Cash = cbCash->isChecked();
  return f;
}

void TfrmFutureChainsSettings::done(int Result) {
  // Every way out is refused while no session is ticked.
  if (!cbDay->isChecked() && !cbNight->isChecked() && !cbFullSession->isChecked()) {
    MessageDlg("At least one session type must be selected.", mtWarning, {mbOK});
    return;
  }
  QDialog::done(Result);
}

// ---- TfrmFutureChains

TfrmFutureChains::TfrmFutureChains(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmFutureChains");
  setWindowTitle(kTitle);
  FormType = tabFutureChains;
  auto* v = FillingLayout(this);
  dxpmnuAction = new QMenu(this);
  dxpmnuAction->setObjectName("dxpmnuAction");
  dxmitmActionsFor = dxpmnuAction->addMenu("Actions for ...");
  dxmitmActionsFor->setObjectName("dxmitmActionsFor");
  const auto item = [&](const char* Name, const char* Caption) {
    QAction* a = dxmitmActionsFor->addAction(Caption);
    a->setObjectName(Name);
    return a;
  };
  dxmitmFuturesResearch = item("dxmitmFuturesResearch", "Futures Research");
  dxmitmPriceChart = item("dxmitmPriceChart", "Price Chart");
  dxmitmPriceData = item("dxmitmPriceData", "&Price Data");
  dxmitmFundamentalData = item("dxmitmFundamentalData", "&Fundamental Data");
  dxmitmFundamentalData->setVisible(false);
  dxmitmInformation = item("dxmitmInformation", "&Information");
  dxmitmOptionsChain = item("dxmitmOptionsChain", "Options Chain");
  btnSettings = dxpmnuAction->addAction("Settings");
  btnSettings->setObjectName("btnSettings");
  const TChartDefaultBar bar = MakeChartDefaultBar(this, dxpmnuAction);
  dxBarChartDefault = bar.Bar;
  btnDataOnDemand = bar.Refresh;
  btnAction = bar.Action;
  connect(dxpmnuAction, &QMenu::aboutToShow, this, [this] { PrepareActionMenu(); });
  connect(btnDataOnDemand, &QAction::triggered, this, [this] { btnDataOnDemandClick(); });
  connect(btnSettings, &QAction::triggered, this, [this] { btnSettingsClick(); });
  connect(dxmitmFuturesResearch, &QAction::triggered, this, [this] {
    TGlobalForms::OpenFuturesResearch(TabControl->tabText(TabControl->currentIndex()).toStdString(),
                                      FocusedContract());
  });
  connect(dxmitmPriceChart, &QAction::triggered, this, [this] {
    const TSymbolRec r = FocusedContract();
    TGlobalForms::OpenChart(r, r.Symbol, KelvarnSettings()->GetDefaultChartTemplate(),
                            KelvarnSettings()->GetDefaultChartType(), "", 0, -1, nullptr, -1, 0, 0);
  });
  connect(dxmitmPriceData, &QAction::triggered, this, [this] { TGlobalForms::OpenPriceData(FocusedContract()); });
  connect(dxmitmFundamentalData, &QAction::triggered, this,
          [this] { TGlobalForms::OpenFundamentalDetail(FocusedContract()); });
  connect(dxmitmInformation, &QAction::triggered, this, [this] {
    if (ChartActionHooks().ShowSymbolInformation) ChartActionHooks().ShowSymbolInformation(FocusedContract());
  });
  connect(dxmitmOptionsChain, &QAction::triggered, this, [this] {
    const TSymbolRec r = FocusedContract();
    TPortfolioInterface::Instance().ShowOptionQuotes(FutureOptionRoot(r.Symbol), r.Exchange, r.Occurrence);
  });

  TabControl = new QTabBar(this);
  TabControl->setObjectName("TabControl");
  for (const char* t : kFutureChainsTabs) TabControl->addTab(t);
  v->addWidget(TabControl);

  Splitter = new QSplitter(Qt::Vertical, this);
  Splitter->setObjectName("Splitter");
  const auto pane = [&](const char* Name, const char* Caption, QTableView*& Grid, const char* GridName) {
    auto* p = new QWidget(Splitter);
    p->setObjectName(Name);
    p->setMinimumHeight(100);
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(PaneCaption((std::string(Name) + "Caption").c_str(), Caption, p));
    Grid = new QTableView(p);
    Grid->setObjectName(GridName);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    Grid->setMouseTracking(true);
    Grid->viewport()->installEventFilter(this);
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this, g = Grid](const QPoint& At) { dxpmnuAction->popup(g->viewport()->mapToGlobal(At)); });
    l->addWidget(Grid, 1);
    return p;
  };
  pnlTop = pane("pnlTop", "Front Month Contracts", gvFutureChains, "gvFutureChains");
  pnlHistory = pane("pnlHistory", "Open Contracts", gvFutureChainsDetail, "gvFutureChainsDetail");
  Splitter->setStretchFactor(0, 1);
  v->addWidget(Splitter, 1);

  FrontSource = new TFutureChainsDataSource(FrontMonths, false, this);
  DetailSource = new TFutureChainsDataSource(OpenContracts, true, this);
  gvFutureChains->setModel(FrontSource);
  gvFutureChainsDetail->setModel(DetailSource);
  for (QTableView* g : {gvFutureChains, gvFutureChainsDetail}) {
    g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    g->setColumnWidth(0, 22);
    connect(g, &QAbstractItemView::doubleClicked, this, [this] { OpenContract(); });
    connect(g, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
      if (i.column() == 0) dxmitmPriceChart->trigger();
    });
  }
  connect(gvFutureChains->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { FocusedFrontMonthChanged(); });

  tmrCheckForWaiting = new QTimer(this);
  tmrCheckForWaiting->setObjectName("tmrCheckForWaiting");
  tmrCheckForWaiting->setInterval(500);
  connect(tmrCheckForWaiting, &QTimer::timeout, this, [this] { tmrCheckForWaitingTimer(); });

  // Creation: the flags, the maps, the router, the restored tab's chains.
  TMIVOKelvarnSettings* s = KelvarnSettings();
  Flags = {s->GetFXSpotContract(), s->GetFXSpotVContract(), s->GetFXGannContract(), s->GetFXCashContract(),
           s->GetFXDaySession(),   s->GetFXNightSession(),   s->GetFXFullSession()};
  QApplication::setOverrideCursor(Qt::WaitCursor);
  BuildMaps();
  RemoteData()->Attach(this);
  LoadWindowSettings();
  connect(TabControl, &QTabBar::currentChanged, this, [this] { TabControlTabChanged(); });
  TabControlTabChanged();
  CollectChartFiles(ChartPages, "*.mcp", SettingsFolder() + "Chart Pages/", true, true, SettingsFolder());
  QApplication::restoreOverrideCursor();
}

TfrmFutureChains::~TfrmFutureChains() {
  tmrCheckForWaiting->stop();
  RemoteData()->Detach(this);
  gvFutureChains->setModel(nullptr);
  gvFutureChainsDetail->setModel(nullptr);
  FrontMonths.clear();
  OpenContracts.clear();
}

std::string TfrmFutureChains::SettingsFolder() const {
  IMainFrame* main = TGlobalForms::MainForm();
  return main ? main->ProgramFolder() : MainProgramFolder().string() + "/";
}

void TfrmFutureChains::BuildMaps() {
  auto* db = dynamic_cast<TSymbolsDatabaseCB*>(SymbolsDatabase);
  if (!db || !MainDatabase) return;
  try {
    TInstDataList* inst = MainDatabase->InstDataList();
    if (!inst || inst->IndexOfPlural("Futures") < 0) return;
  } catch (const std::exception&) {
    return;
  }
  SectorMap = BuildFuturesSectorMap(db->GetFuturesGroups(),
                                    [db](const std::string& g) { return db->GetFuturesRootKeys(g); });
  std::map<std::string, std::vector<TSymbolRecEx>> byRoot;
  for (TFuturesContract& c : db->GetFuturesContracts("", {}, nullptr)) byRoot[c.Key].push_back(std::move(c.Symbol));
  for (const auto& [sector, keys] : SectorMap)
    for (const std::string& key : keys) {
      std::vector<TSymbolRecEx> list = byRoot.count(key) ? byRoot[key] : std::vector<TSymbolRecEx>();
      SortByExpiry(list);
      RootMap[key] = std::move(list);
    }
}

void TfrmFutureChains::TabControlTabChanged() {
  FrontSource->HoverRow = DetailSource->HoverRow = -1;
  FrontSource->BeginChange();
  DetailSource->BeginChange();
  FrontMonths.clear();
  OpenContracts.clear();
  std::vector<std::string> keys;
  const int tab = TabControl->currentIndex();
  for (int t = tab == 0 ? 1 : tab; t <= (tab == 0 ? kFutureChainsTabCount - 1 : tab); ++t) {
    auto it = SectorMap.find(kFutureChainsSectors[t]);
    if (it != SectorMap.end()) keys.insert(keys.end(), it->second.begin(), it->second.end());
  }
  std::vector<TFutureChainRow> front, open;
  for (const std::string& key : keys) {
    auto it = RootMap.find(key);
    if (it != RootMap.end()) AddRootRows(it->second, Flags, Now(), front, open);
  }
  const auto quote = [](const TFutureChainRow& r) {
    TSymbolRec rec;
    rec.Symbol = r.Contract.Symbol;
    rec.Exchange = r.Contract.Exchange;
    rec.Occurrence = r.Contract.Occurrence;
    rec.Instrument = r.Contract.Instrument;
    rec.Description = r.Contract.Description;
    auto q = std::make_unique<TWatchListQuote>(rec, r.Group);
    q->ExpiryDate = r.Contract.ExpiryDate;
    q->Symbol.Description = r.Contract.Description;
    q->GroupNumber = r.Group;
    return q;
  };
  for (const auto& r : front) {
    FrontMonths.push_back(quote(r));
    Awaiting.insert(KeyOf(*FrontMonths.back()));
  }
  for (const auto& r : open) OpenContracts.push_back(quote(r));
  DetailSource->GroupFilter = -1;
  FrontSource->EndChange();
  DetailSource->EndChange();
  if (!FrontMonths.empty()) gvFutureChains->setCurrentIndex(FrontSource->index(0, 1));
  btnDataOnDemandClick();
}

void TfrmFutureChains::RequestRows(TFutureChainsList& List, const std::function<bool(TWatchListQuote&)>& Which) {
  for (auto& q : List)
    if (Which(*q) && Awaiting.count(KeyOf(*q))) q->RequestUpdate(this, false);
}

void TfrmFutureChains::btnDataOnDemandClick() {
  for (const auto& q : FrontMonths) Awaiting.insert(KeyOf(*q));
  for (const auto& q : OpenContracts) Awaiting.insert(KeyOf(*q));
  RequestRows(FrontMonths, [](TWatchListQuote&) { return true; });
  FrontSource->Reread();
  if (!FrontMonths.empty() && gvFutureChains->currentIndex().row() < 0)
    gvFutureChains->setCurrentIndex(FrontSource->index(0, 1));
  tmrCheckForWaiting->start();
}

void TfrmFutureChains::FocusedFrontMonthChanged() {
  FrontSource->HoverRow = DetailSource->HoverRow = -1;
  const int row = gvFutureChains->currentIndex().row();
  DetailSource->BeginChange();
  DetailSource->GroupFilter = row;
  DetailSource->EndChange();
  if (row < 0) return;
  RequestRows(OpenContracts, [row](TWatchListQuote& q) { return q.GroupNumber == row; });
  DetailFlag = true;
  tmrCheckForWaiting->start();
}

void TfrmFutureChains::Update(std::int32_t Kind, const std::string& Data) {
  if (!IsDataNotification(Kind)) return TSubjectForm::Update(Kind, Data);
  Awaiting.erase(Data);
  bool front = false, detail = false;
  for (TFutureChainsList* list : {&FrontMonths, &OpenContracts})
    for (auto& q : *list)
      if (KeyOf(*q) == Data) {
        q->Refresh();
        q->ReadSecurityData();
        (list == &FrontMonths ? front : detail) = true;
        break;
      }
  if (front) gvFutureChains->viewport()->update();
  else if (detail) gvFutureChainsDetail->viewport()->update();
}

void TfrmFutureChains::tmrCheckForWaitingTimer() {
  gvFutureChainsDetail->viewport()->update();
  const auto waiting = [](const TFutureChainsList& l, int group) {
    for (const auto& q : l)
      if (q->WaitingForReply && (group < 0 || q->GroupNumber == group)) return true;
    return false;
  };
  if (DetailFlag) {
    if (!waiting(OpenContracts, DetailSource->GroupFilter)) {
      DetailFlag = false;
      gvFutureChainsDetail->viewport()->update();
      tmrCheckForWaiting->stop();
    }
  } else {
    gvFutureChains->viewport()->update();
    if (!waiting(FrontMonths, -1)) tmrCheckForWaiting->stop();
  }
}

TSymbolRec TfrmFutureChains::FocusedContract() const {
  const bool detail = gvFutureChainsDetail->hasFocus();
  QTableView* g = detail ? gvFutureChainsDetail : gvFutureChains;
  TFutureChainsDataSource* s = detail ? DetailSource : FrontSource;
  const TWatchListQuote* q = s->Quote(g->currentIndex().row());
  return q ? q->Symbol : TSymbolRec();
}

void TfrmFutureChains::OpenContract() {
  const TSymbolRec r = FocusedContract();
  if (r.Symbol.empty()) return;
  int count = 0;
  const int first = ChartPages.FindBySymbol(r.Symbol, r.Exchange, r.Occurrence, count);
  if (count == 0) {
    dxmitmPriceChart->trigger();
  } else if (count == 1) {
    TGlobalForms::OpenChartFile(ChartPages.GetItem(first)->FileName, ChartPages.GetItem(first)->Name);
  } else {
    TfrmChartPageListing listing(this);
    listing.Attach(this);
    if (listing.ShowForSymbol(r.Symbol, r.Exchange, r.Occurrence) == mrYes)
      TGlobalForms::OpenChartFile(listing.FileName, listing.Title);
    listing.Detach(this);
  }
}

void TfrmFutureChains::PrepareActionMenu() {
  const TSymbolRec r = FocusedContract();
  const bool any = !r.Symbol.empty();
  dxmitmActionsFor->setTitle(any ? Q("Actions for \"" + r.Symbol + "\"") : QString("Actions for ..."));
  dxmitmActionsFor->setEnabled(any);
}

void TfrmFutureChains::btnSettingsClick() {
  TfrmFutureChainsSettings d(this);
  d.SetFlags(Flags);
  if (d.exec() != QDialog::Accepted) return;
  Flags = d.Flags();
  TabControlTabChanged();
}

bool TfrmFutureChains::eventFilter(QObject* Watched, QEvent* Event) {
  for (auto [grid, source] : {std::pair{gvFutureChains, FrontSource}, std::pair{gvFutureChainsDetail, DetailSource}}) {
    if (!grid || !source || Watched != grid->viewport()) continue;
    if (Event->type() == QEvent::MouseMove) {
      const QModelIndex i = grid->indexAt(static_cast<QMouseEvent*>(Event)->pos());
      const int row = i.isValid() && i.column() == 0 ? i.row() : -1;
      if (row != source->HoverRow) {
        source->HoverRow = row;
        grid->viewport()->update();
      }
    } else if (Event->type() == QEvent::Leave && source->HoverRow >= 0) {
      source->HoverRow = -1;
      grid->viewport()->update();
    }
  }
  return TSubjectForm::eventFilter(Watched, Event);
}

void TfrmFutureChains::LoadWindowSettings() {
  try {
    auto entry = TFormSettings::GetSettings(kSettingsName, SettingsFolder());
    const int h = entry->ReadInteger("FXHistoryPanelHeight", 230);
    Splitter->setSizes({400, h});
    QSignalBlocker block(TabControl);
    TabControl->setCurrentIndex(std::clamp(entry->ReadInteger("TabControl", 1), 0, kFutureChainsTabCount - 1));
  } catch (const std::exception&) {
    TabControl->setCurrentIndex(1);
  }
}

void TfrmFutureChains::SaveWindowSettings() {
  try {
    TObjectFilerObject entry;
    entry.WriteInteger("FXHistoryPanelHeight", pnlHistory->height());
    entry.WriteInteger("TabControl", TabControl->currentIndex());
    TFormSettings::SaveSettings(kSettingsName, entry, SettingsFolder());
  } catch (const std::exception&) {
  }
}

void TfrmFutureChains::FormClose() {
  RemoteData()->Detach(this);
  TMIVOKelvarnSettings* s = KelvarnSettings();
  s->SetFXSpotContract(Flags.Spot);
  s->SetFXSpotVContract(Flags.SpotV);
  s->SetFXGannContract(Flags.Gann);
  s->SetFXCashContract(Flags.Cash);
  s->SetFXDaySession(Flags.Day);
  s->SetFXNightSession(Flags.Night);
  s->SetFXFullSession(Flags.FullSession);
  SaveWindowSettings();
  TSubjectForm::FormClose();
}

void RegisterFutureChainsWindow() {
  TGlobalForms::RegisterWindowClass("Future Chains", FormClassOf<TfrmFutureChains>("TfrmFutureChains"));
}

}  // namespace mivo
