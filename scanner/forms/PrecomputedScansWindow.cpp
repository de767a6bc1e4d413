#include "scanner/forms/PrecomputedScansWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <filesystem>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "core/TradeItems.h"
#include "settings/MIVOKelvarnSettings.h"
#include "database/MainDataModule.h"
#include "core/ObjectFilers.h"
#include "settings/FormSettings.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "online/PrecomputedLists.h"
#include "shell/forms/GlobalForms.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/OpenSaveDialogUnit.h"

namespace mivo {

namespace fs = std::filesystem;

namespace {
constexpr int kIndexColumn = 3, kGroupColumn = 4;
constexpr int kStateRole = Qt::UserRole + 1;
constexpr const char* kWindowName = "PrecomputedScans";

std::string ProgramFolderOfFrame() {
  TfrmMain* main = TGlobalForms::MainForm();
  return main ? main->ProgramFolder() : MainProgramFolder().string() + "/";
}

// The tab a group belongs to: its super group, else the name of its list type.
std::string TabOf(const TDownloadListGroup& Group) {
  return Group.SuperGroup.empty() ? ListTypeName(Group.ListType) : Group.SuperGroup;
}

// A small square picture of a list row's state: empty box, ticked, ticked with strategies.
QIcon StateIcon(int State) {
  QPixmap p(14, 14);
  // Ticked with strategies: a blue box, so it reads apart from a plain tick.
  p.fill(State == 4 ? QColor(170, 205, 245) : QColor(Qt::white));
  QPainter g(&p);
  g.setPen(Qt::darkGray);
  g.drawRect(0, 0, 13, 13);
  if (State >= 1) {
    g.setPen(QPen(State == 4 ? QColor(0, 110, 200) : QColor(0, 140, 0), 2));
    g.drawLine(3, 7, 6, 10);
    g.drawLine(6, 10, 11, 3);
  }
  return QIcon(p);
}
}  // namespace

// --- the grid's rows ---------------------------------------------------------

QVariant TScanResultsRowsModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || Role != Qt::DisplayRole) return {};
  const auto& cells = Rows[static_cast<std::size_t>(Index.row())];
  const auto c = static_cast<std::size_t>(Index.column());
  return c < cells.size() ? QString::fromStdString(cells[c]) : QString();
}

QVariant TScanResultsRowsModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section >= columnCount()) return {};
  return QString::fromStdString(Captions[static_cast<std::size_t>(Section)]);
}

void TScanResultsRowsModel::Reset(std::vector<std::string> NewCaptions, std::vector<std::vector<std::string>> NewRows,
                                  std::vector<TScannerResultItem*> NewItems) {
  beginResetModel();
  Captions = std::move(NewCaptions);
  Rows = std::move(NewRows);
  Items = std::move(NewItems);
  endResetModel();
}

// --- the results frame -------------------------------------------------------

TScanResultsFrame::TScanResultsFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName("frmResults");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  grdResults = new QTableView(this);
  grdResults->setObjectName("grdResults");
  grdResults->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdResults->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grdResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdResults->setShowGrid(false);
  Model = new TScanResultsRowsModel(this);
  grdResults->setModel(Model);
  layout->addWidget(grdResults);
}

void TScanResultsFrame::ShowResultFiltered(TScanerResult* R, bool Optionables, const std::string& MarketCap, int P) {
  MarketCapFilter = MarketCap;
  ShowResult(R, Optionables, P);
}

void TScanResultsFrame::ShowResult(TScanerResult* R, bool Optionables, int P) {
  Result = R;
  OptionablesOnly = Optionables;
  Period = P;
  Filters_.clear();
  if (!R) {
    Model->Reset({}, {}, {});
    return;
  }
  std::vector<std::string> captions{"Symbol", "Description", "Exchange", "Construction"};
  std::vector<int> sequences;
  for (int i = 0; i < R->Columns.Count(); ++i) {
    const TScannerResultColumn* c = R->Columns.GetItem(i);
    if (c->Sequence < 0) continue;
    captions.push_back(c->ColumnName);
    sequences.push_back(c->Sequence);
    if (SameText(c->ColumnName, "MKT CAP")) {
      Filters_.push_back({c->ColumnName, false, "99"});
      if (!MarketCapFilter.empty()) Filters_.push_back({c->ColumnName, true, MarketCapFilter});
    } else if (SameText(c->ColumnName, "EMA") || SameText(c->ColumnName, "MACD") ||
               SameText(c->ColumnName, "STOCHASTIC")) {
      Filters_.push_back({c->ColumnName, true, "True"});
    }
  }
  std::vector<std::vector<std::string>> rows;
  std::vector<TScannerResultItem*> items;
  for (int i = 0; i < R->AllRows.Count(); ++i) {
    TScannerResultItem* row = R->AllRows.GetItem(i);
    if (row->Compression != Period || (OptionablesOnly && !row->Optionable)) continue;
    std::vector<std::string> cells{row->Symbol, row->Description, row->Exchange, ""};
    if (row->Strategy.StratId != -1) {
      for (std::size_t k = 0; k < row->Strategy.LegDescriptions.size(); ++k)
        cells[3] += (k ? "\n" : "") + row->Strategy.LegDescriptions[k];
    }
    for (int s : sequences)
      cells.push_back(s >= 0 && static_cast<std::size_t>(s) < row->Display.size()
                          ? row->Display[static_cast<std::size_t>(s)]
                          : std::string());
    if (!Passes(cells)) continue;
    rows.push_back(std::move(cells));
    items.push_back(row);
  }
  Model->Reset(std::move(captions), std::move(rows), std::move(items));
  grdResults->setColumnHidden(kConstructionColumn, !R->HasStrategies);
  if (Model->rowCount() > 0) grdResults->setCurrentIndex(Model->index(0, 0));
}

bool TScanResultsFrame::Passes(const std::vector<std::string>& Cells) const {
  std::size_t position = kFirstCriterionColumn;
  for (int i = 0; i < Result->Columns.Count(); ++i) {
    const TScannerResultColumn* c = Result->Columns.GetItem(i);
    if (c->Sequence < 0) continue;
    const std::string& cell = Cells[position++];
    for (const TColumnFilter& f : Filters_)
      if (f.Caption == c->ColumnName && (f.Equal ? cell != f.Value : cell == f.Value)) return false;
  }
  return true;
}

void TScanResultsFrame::ClearResults() {
  Result = nullptr;
  Filters_.clear();
  Model->Reset({}, {}, {});
}

TScannerResultItem* TScanResultsFrame::FocusedRow() const {
  const QModelIndex i = grdResults->currentIndex();
  if (!i.isValid() || i.row() >= static_cast<int>(Model->Items.size())) return nullptr;
  return Model->Items[static_cast<std::size_t>(i.row())];
}

void TScanResultsFrame::GetFocusedSymbol(TSymbolRec& Record) const {
  Record = TSymbolRec();
  if (TScannerResultItem* row = FocusedRow()) {
    row->GetSymbolRec(Record);
    // The symbol tables know the instrument; the stored row's text is the fallback.
    std::string instrument;
    TGlobalFunctions::GetInstrument(Record, instrument);
    if (!instrument.empty()) Record.Instrument = instrument;
    return;
  }
  Record.Symbol = "NONE";
  Record.Exchange = "NONE";
  Record.Instrument.clear();
  Record.Occurrence = 1;
}

bool TScanResultsFrame::CheckSymbol(const TSymbolRec& Record) {
  if (Record.Symbol == "NONE" && Record.Exchange == "NONE") return false;
  if (TGlobalFunctions::SymbolExists(Record)) return true;
  ShowMessage("Symbol information missing for \"" + Record.Symbol + "\" on \"" + Record.Exchange +
              "\".  Please run the Symbols Maintentance Wizard.");
  return false;
}

void TScanResultsFrame::OpenPriceChart() {
  TSymbolRec rec;
  GetFocusedSymbol(rec);
  if (!CheckSymbol(rec)) return;
  const TScannerResultItem* row = FocusedRow();
  const TDateTime date = std::max<TDateTime>(0, std::max<TDateTime>(Result ? Result->DataDate : 0, row->DataDate));
  TGlobalForms::OpenChart(rec, "", KelvarnSettings()->GetDefaultChartTemplate(), Result ? Result->AdditionalSeries : "",
                          Result ? Result->RemoveSeries : "", date, -1, nullptr, -1, 0, Period);
}

void TScanResultsFrame::ActOnFocused(const std::function<void(const TSymbolRec&)>& Act) {
  TSymbolRec rec;
  GetFocusedSymbol(rec);
  if (CheckSymbol(rec)) Act(rec);
}

void TScanResultsFrame::OpenFundamentals() {
  ActOnFocused([](const TSymbolRec& r) { TGlobalForms::OpenFundamentalDetail(r); });
}
void TScanResultsFrame::OpenPriceData() {
  ActOnFocused([](const TSymbolRec& r) { TGlobalForms::OpenPriceData(r); });
}
void TScanResultsFrame::OpenVolatilityChart() {
  ActOnFocused([](const TSymbolRec& r) { TGlobalForms::OpenVolatilityChart(r); });
}

void TScanResultsFrame::Trade(int Action) {
  TTradeItem item;
  GetFocusedSymbol(item.Symbol);
  if (!CheckSymbol(item.Symbol)) return;
  item.Quantity = 1;
  item.Action = Action;
  if (ChartActionHooks().PlaceTrade) ChartActionHooks().PlaceTrade({item});
}

std::string TScanResultsFrame::HintOf(int Row, int Column) const {
  if (Row < 0 || Row >= Model->rowCount() || Column != kSymbolColumn) return {};
  return "Price Chart for " + Model->Items[static_cast<std::size_t>(Row)]->Symbol;
}

// --- the intersection --------------------------------------------------------

void TScanIntersectionHandler::SetCountry(const std::string& Country) {
  if (SameText(Country, Country_)) return;
  Country_ = Country;
  if (!Lists_.empty()) {
    Clear();
    if (OnListsReset) OnListsReset();
  }
}

TDownloadList* TScanIntersectionHandler::ListOf(const TEntry& E) const {
  return Catalogue_ ? Catalogue_->FindList(Country_, E.ScanName) : nullptr;
}

void TScanIntersectionHandler::AddList(const std::string& Group, const std::string& ScanName) {
  if (HoldsList(Group, ScanName)) return;
  Lists_.push_back({Group, ScanName});
  if (OnListAdded) OnListAdded(ScanName, static_cast<int>(Lists_.size()) - 1);
  TDownloadList* list = ListOf(Lists_.back());
  if (list && !list->Loaded && !list->LoadResults()) {
    list->OnLoaded = [this](TDownloadList*) {
      if (OnListReady) OnListReady();
    };
    list->Download();
  }
}

void TScanIntersectionHandler::RemoveList(const std::string& Group, const std::string& ScanName) {
  auto it = std::find_if(Lists_.begin(), Lists_.end(), [&](const TEntry& e) {
    return SameText(e.Group, Group) && SameText(e.ScanName, ScanName);
  });
  if (it == Lists_.end()) return;
  Lists_.erase(it);
  if (OnListRemoved) OnListRemoved(ScanName);
}

bool TScanIntersectionHandler::HoldsList(const std::string& Group, const std::string& ScanName) const {
  return std::any_of(Lists_.begin(), Lists_.end(), [&](const TEntry& e) {
    return SameText(e.Group, Group) && SameText(e.ScanName, ScanName);
  });
}

bool TScanIntersectionHandler::IsPending(const std::string& Group, const std::string& ScanName) const {
  for (const TEntry& e : Lists_)
    if (SameText(e.Group, Group) && SameText(e.ScanName, ScanName)) {
      TDownloadList* l = ListOf(e);
      return l && !l->Loaded;
    }
  return false;
}

std::vector<std::string> TScanIntersectionHandler::Captions() const {
  std::vector<std::string> out;
  for (const TEntry& e : Lists_) out.push_back(e.ScanName);
  return out;
}

void TScanIntersectionHandler::Clear() { Lists_.clear(); }

void TScanIntersectionHandler::Intersect(TScanerResult& Into) const {
  Into.Clear(true, true);
  Into.HasStrategies = false;
  std::vector<TDownloadList*> lists;
  for (const TEntry& e : Lists_)
    if (TDownloadList* l = ListOf(e); l && l->Loaded && l->Results) lists.push_back(l);
  if (lists.empty()) return;
  // The criterion columns of every list side by side, renumbered.
  std::vector<std::vector<std::int32_t>> sequences(lists.size());
  std::int32_t next = 0;
  for (std::size_t k = 0; k < lists.size(); ++k) {
    const TScanerResult& r = *lists[k]->Results;
    Into.HasStrategies = Into.HasStrategies || r.HasStrategies;
    for (int i = 0; i < r.Columns.Count(); ++i) {
      const TScannerResultColumn* c = r.Columns.GetItem(i);
      if (c->Sequence < 0) continue;
      auto col = std::make_unique<TScannerResultColumn>(*c);
      col->Sequence = next++;
      sequences[k].push_back(c->Sequence);
      Into.Columns.Add(std::move(col));
    }
  }
  const TScanerResult& first = *lists[0]->Results;
  Into.DataDate = first.DataDate;
  for (int i = 0; i < first.AllRows.Count(); ++i) {
    const TScannerResultItem* row = first.AllRows.GetItem(i);
    std::vector<const TScannerResultItem*> matches{row};
    for (std::size_t k = 1; k < lists.size() && matches.size() == k; ++k) {
      const TScannerResultList& other = lists[k]->Results->AllRows;
      for (int j = 0; j < other.Count(); ++j) {
        const TScannerResultItem* o = other.GetItem(j);
        if (o->Compression == row->Compression && SameText(o->Symbol, row->Symbol) &&
            SameText(o->Exchange, row->Exchange)) {
          matches.push_back(o);
          break;
        }
      }
    }
    if (matches.size() != lists.size()) continue;
    auto out = std::make_unique<TScannerResultItem>(*row);
    out->Display.clear();
    for (std::size_t k = 0; k < lists.size(); ++k)
      for (std::int32_t s : sequences[k])
        out->Display.push_back(s < static_cast<std::int32_t>(matches[k]->Display.size())
                                   ? matches[k]->Display[static_cast<std::size_t>(s)]
                                   : std::string());
    Into.AllRows.Add(std::move(out));
  }
}

// --- the window --------------------------------------------------------------

TfrmPrecomputedScans::TfrmPrecomputedScans(QWidget* Owner)
    : TSubjectForm(Owner), Catalogue(std::make_unique<TCountryGroupList>()),
      IntersectionResult(std::make_unique<TScanerResult>()) {
  setObjectName("frmPrecomputedScans");
  setWindowTitle("Pre-computed Scans");
  Updating = true;
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  bar->setObjectName("barPrecomputed");
  btnRefresh = new QToolButton(bar);
  btnRefresh->setObjectName("btnRefresh");
  btnRefresh->setText("Refresh");
  bar->addWidget(btnRefresh);
  btnAction = new QToolButton(bar);
  btnAction->setObjectName("btnAction");
  btnAction->setText("Action");
  btnAction->setPopupMode(QToolButton::InstantPopup);
  mnuAction = new QMenu(btnAction);
  mnuAction->setObjectName("mnuAction");
  mnuActionsFor = mnuAction->addMenu("Actions for ...");
  mnuActionsFor->setObjectName("mnuActionsFor");
  mnuActionsFor->addAction("Price Chart", [this] { frmResults->OpenPriceChart(); });
  mnuActionsFor->addAction("Fundamental", [this] { frmResults->OpenFundamentals(); });
  mnuActionsFor->addAction("Volatility Chart", [this] { frmResults->OpenVolatilityChart(); });
  // Waiting for the options windows.
  for (const char* c : {"Option Analysis", "Options Chain"}) mnuActionsFor->addAction(c)->setEnabled(false);
  mnuActionsFor->addAction("Price Data", [this] { frmResults->OpenPriceData(); });
  mnuActionsFor->addAction("Information")->setEnabled(false);
  mitmDeleteOffline = mnuAction->addAction("Delete all offline content", [this] { DeleteOfflineContent(); });
  mnuAction->addSeparator();
  mitmSaveResults = mnuAction->addAction("Save Search Results", [this] { SaveSearchResults(); });
  mitmPrintResults = mnuAction->addAction("Print Results");
  mnuAction->addSeparator();
  mitmBuy = mnuAction->addAction("Buy", [this] { frmResults->Trade(5); });
  mitmSell = mnuAction->addAction("Sell", [this] { frmResults->Trade(6); });
  connect(mnuAction, &QMenu::aboutToShow, this, [this] { PrepareActionMenu(); });
  btnAction->setMenu(mnuAction);
  bar->addWidget(btnAction);
  bar->addWidget(new QLabel("Market:", bar));
  cboMarket = new QComboBox(bar);
  cboMarket->setObjectName("cboMarket");
  cboMarket->setMinimumWidth(140);
  bar->addWidget(cboMarket);
  bar->addWidget(new QLabel("Search Date:", bar));
  deDate = new QDateEdit(bar);
  deDate->setObjectName("deDate");
  deDate->setDisplayFormat("dd/MM/yyyy");
  bar->addWidget(deDate);
  chkOptionablesOnly = new QCheckBox("Optionables Only", bar);
  chkOptionablesOnly->setObjectName("chkOptionablesOnly");
  bar->addWidget(chkOptionablesOnly);
  chkUseCurrentData = new QCheckBox("Use Current Data", bar);
  chkUseCurrentData->setObjectName("chkUseCurrentData");
  chkUseCurrentData->setChecked(true);
  bar->addWidget(chkUseCurrentData);
  cboCompression = new QComboBox(bar);
  cboCompression->setObjectName("cboCompression");
  cboCompression->addItems({"Daily", "Weekly"});
  bar->addWidget(cboCompression);
  layout->addWidget(bar);

  auto* split = new QSplitter(this);
  auto* left = new QWidget(split);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  lblListsHeader = new QLabel("Pre-computed Lists", left);
  lblListsHeader->setObjectName("lblListsHeader");
  sSuperGroups = new QTabBar(left);
  sSuperGroups->setObjectName("sSuperGroups");
  tlStandard = new QTreeWidget(left);
  tlStandard->setObjectName("tlStandard");
  tlStandard->setHeaderLabels({"List Name", "Date", "Count", "Index", "Group"});
  tlStandard->setColumnHidden(kIndexColumn, true);
  tlStandard->setColumnHidden(kGroupColumn, true);
  tlStandard->setRootIsDecorated(false);
  tlStandard->setItemsExpandable(false);
  tlStandard->setColumnWidth(0, 150);
  tlStandard->setColumnWidth(1, 55);
  pnlIntersection = new QWidget(left);
  pnlIntersection->setObjectName("pnlIntersection");
  auto* ilayout = new QVBoxLayout(pnlIntersection);
  ilayout->addWidget(new QLabel("  Displaying Intersection for", pnlIntersection));
  lstIntersection = new QListWidget(pnlIntersection);
  lstIntersection->setObjectName("lstIntersection");
  lstIntersection->setMaximumHeight(80);
  ilayout->addWidget(lstIntersection);
  btnClear = new QPushButton("Clear", pnlIntersection);
  btnClear->setObjectName("btnClear");
  ilayout->addWidget(btnClear);
  pnlIntersection->setVisible(false);
  leftLayout->addWidget(lblListsHeader);
  leftLayout->addWidget(sSuperGroups);
  leftLayout->addWidget(tlStandard, 1);
  leftLayout->addWidget(pnlIntersection);
  auto* right = new QWidget(split);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  lblResultsHeader = new QLabel("Pre-computed Results", right);
  lblResultsHeader->setObjectName("lblResultsHeader");
  frmResults = new TScanResultsFrame(right);
  rightLayout->addWidget(lblResultsHeader);
  rightLayout->addWidget(frmResults, 1);
  split->addWidget(left);
  split->addWidget(right);
  layout->addWidget(split, 1);
  splMain = split;

  int leftWidth = width() / 2;
  try {
    std::unique_ptr<TObjectFilerObject> settings = TFormSettings::GetSettings(kWindowName, ProgramFolderOfFrame());
    chkOptionablesOnly->setChecked(settings->ReadBoolean("OptionablesOnly", false));
    leftWidth = settings->ReadInteger("LeftWidth", leftWidth);
    PreferredMarket = settings->ReadString("MRUMarket", "United States");
  } catch (const std::exception&) {
    // A damaged settings file leaves the defaults.
  }
  split->setSizes({std::max(120, leftWidth), std::max(200, width() - leftWidth)});

  SetDateControls();
  Updating = false;

  Handler.SetCatalogue(Catalogue.get());
  Handler.OnListReady = [this] {
    if (Handler.Count() > 0) ShowIntersection();
  };
  Handler.OnListAdded = [this](const std::string& Caption, int Position) {
    if (lstIntersection->findItems(QString::fromStdString(Caption), Qt::MatchExactly).isEmpty())
      lstIntersection->insertItem(Position, QString::fromStdString(Caption));
  };
  Handler.OnListRemoved = [this](const std::string& Caption) {
    for (QListWidgetItem* i : lstIntersection->findItems(QString::fromStdString(Caption), Qt::MatchExactly))
      delete i;
  };
  Handler.OnListsReset = [this] {
    lstIntersection->clear();
    pnlIntersection->setVisible(false);
    MessageDlg("One or more intersected items are unavailable for the selected day.\r\nAll intersections have been "
               "cleared.",
               mtInformation, {mbOK});
  };

  connect(btnRefresh, &QToolButton::clicked, this, [this] { Refresh(); });
  connect(cboMarket, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (Updating) return;
    PreferredMarket = t.toStdString();
    Handler.SetCountry(PreferredMarket);
    pnlIntersection->setVisible(lstIntersection->count() > 0);
    BuildTree();
  });
  connect(sSuperGroups, &QTabBar::currentChanged, this, [this] {
    if (!Updating) BuildTree();
  });
  connect(chkOptionablesOnly, &QCheckBox::toggled, this, [this] { PeriodOrFlagChanged(); });
  connect(cboCompression, &QComboBox::currentIndexChanged, this, [this] { PeriodOrFlagChanged(); });
  connect(chkUseCurrentData, &QCheckBox::toggled, this, [this] {
    Updating = true;
    SetDateControls();
    Updating = false;
    Refresh();
  });
  connect(deDate, &QDateEdit::dateChanged, this, [this] {
    if (!Updating) Refresh();
  });
  connect(btnClear, &QPushButton::clicked, this, [this] { ClearIntersection(); });
  connect(tlStandard, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row, int column) {
    if (!row->parent()) {
      if (Handler.Count() == 0) {
        CurrentList = nullptr;
        frmResults->ClearResults();
      }
      return;
    }
    // The state image sits at the left of the first column.
    const QRect r = tlStandard->visualItemRect(row);
    const QPoint at = tlStandard->viewport()->mapFromGlobal(QCursor::pos());
    if (column == 0 && at.x() - r.left() < 40 + tlStandard->indentation()) {
      ToggleRow(row);
    } else if (Handler.Count() == 0) {
      ShowFocusedList();
    }
  });
  Refresh();
}

TfrmPrecomputedScans::~TfrmPrecomputedScans() {
  try {
    TObjectFilerObject settings;
    settings.WriteBoolean("OptionablesOnly", chkOptionablesOnly->isChecked());
    settings.WriteString("MRUMarket", cboMarket->currentText().toStdString());
    settings.WriteInteger("LeftWidth", splMain->sizes().value(0));
    TFormSettings::SaveSettings(kWindowName, settings, ProgramFolderOfFrame());
  } catch (const std::exception&) {
  }
  Catalogue->StopLoading();
}

TDateTime TfrmPrecomputedScans::SearchDate() const {
  if (chkUseCurrentData->isChecked()) return 0;
  const QDate d = deDate->date();
  return EncodeDate(d.year(), d.month(), d.day());
}

void TfrmPrecomputedScans::SetDateControls() {
  const bool current = chkUseCurrentData->isChecked();
  deDate->setEnabled(!current);
  if (current) {
    deDate->setSpecialValueText(" ");
    deDate->setDate(deDate->minimumDate());
    return;
  }
  TDateTime day = IncDay(DateOf(TodayOf ? TodayOf() : Today()), -1);
  while (DayOfWeek(day) == 1 || DayOfWeek(day) == 7) day = IncDay(day, -1);
  int y = 0, m = 0, d = 0;
  DecodeDate(day, y, m, d);
  deDate->setSpecialValueText(QString());
  deDate->setDate(QDate(y, m, d));
}

int TfrmPrecomputedScans::Period() const { return ScanCompressionFromText(cboCompression->currentText().toStdString()); }

void TfrmPrecomputedScans::Refresh() {
  if (Updating) return;
  CurrentList = nullptr;
  frmResults->ClearResults();
  Catalogue->Period = Period();
  Catalogue->OptionablesOnly = chkOptionablesOnly->isChecked();
  if (Catalogue->Folder.empty()) Catalogue->Folder = ProgramFolderOfFrame() + "PrecomputedLists/";
  QPointer<TfrmPrecomputedScans> self(this);
  if (Catalogue->Load(SearchDate(), 1, true, [self](TMivoThread*) {
        if (self) self->CatalogueLoaded();
      }))
    CatalogueLoaded();
  else if (!Catalogue->Worker)
    CatalogueLoaded();
}

void TfrmPrecomputedScans::CatalogueLoaded() {
  std::string market = !RequestedMarket.empty() ? std::exchange(RequestedMarket, std::string())
                                                : !PreferredMarket.empty() ? PreferredMarket
                                                                           : cboMarket->currentText().toStdString();
  Updating = true;
  std::vector<std::string> all;
  for (const auto& c : Catalogue->Countries) all.push_back(c->CountryName);
  const std::vector<std::string> names = Catalogue->CountryNames(all);
  cboMarket->clear();
  for (const std::string& n : names) cboMarket->addItem(QString::fromStdString(n));
  if (names.empty()) cboMarket->addItem("No results available");
  const int at = cboMarket->findText(QString::fromStdString(market), Qt::MatchFixedString);
  cboMarket->setCurrentIndex(at >= 0 ? at : 0);
  Handler.SetCountry(cboMarket->currentText().toStdString());
  while (sSuperGroups->count() > 0) sSuperGroups->removeTab(0);
  Updating = false;
  BuildTree();
  if (!RequestedList.empty()) {
    FocusRowNamed(std::exchange(RequestedList, std::string()));
    ShowFocusedList();
  }
}

std::string TfrmPrecomputedScans::ActiveTab() const {
  return sSuperGroups->currentIndex() >= 0 ? sSuperGroups->tabText(sSuperGroups->currentIndex()).toStdString()
                                           : std::string();
}

void TfrmPrecomputedScans::BuildTree() {
  const bool wasUpdating = std::exchange(Updating, true);
  tlStandard->clear();
  const int ci = Catalogue->IndexOfCountry(cboMarket->currentText().toStdString());
  if (ci >= 0) {
    TDownloadListGroupList* country = Catalogue->GetCountry(ci);
    for (const auto& g : country->Groups) {
      const QString tab = QString::fromStdString(TabOf(*g));
      bool found = false;
      for (int t = 0; t < sSuperGroups->count(); ++t) found = found || sSuperGroups->tabText(t) == tab;
      if (!found) sSuperGroups->addTab(tab);
    }
    if (!RequestedListType.empty() && SelectionRequested) {
      for (int t = 0; t < sSuperGroups->count(); ++t)
        if (SameText(sSuperGroups->tabText(t).toStdString(), RequestedListType)) sSuperGroups->setCurrentIndex(t);
      RequestedListType.clear();
      SelectionRequested = false;
    }
    const std::string active = ActiveTab();
    for (const auto& g : country->Groups) {
      if (TabOf(*g) != active) continue;
      auto* group = new QTreeWidgetItem(tlStandard, {QString::fromStdString(g->GroupName), "", "", "-1",
                                                     QString::fromStdString(g->GroupName)});
      QFont bold = group->font(0);
      bold.setBold(true);
      group->setFont(0, bold);
      group->setBackground(0, QColor(225, 232, 242));
      group->setData(0, kStateRole, -1);
      if (g->GroupName == "Tarnel Toolkit Rankings")
        group->setToolTip(0, "Note\rOwing to the timeliness of fundamental \r\ndata received the results for the Tarnel "
                             "\r\nFundamental Rank may be delayed by up to 1 day");
      for (std::size_t i = 0; i < g->Lists.size(); ++i) {
        const TDownloadList& l = *g->Lists[i];
        auto* row = new QTreeWidgetItem(
            group, {QString::fromStdString(l.ScanName), QString::fromStdString(FormatDateTime("dd mmm", l.Date)),
                    QString::number(Catalogue->ResultCount(l)), QString::number(i), QString::fromStdString(g->GroupName)});
        const bool held = Handler.HoldsList(g->GroupName, l.ScanName);
        const int state = held ? (l.Strs ? 4 : 1) : 0;
        row->setData(0, kStateRole, state);
        row->setIcon(0, StateIcon(state));
      }
    }
  }
  tlStandard->expandAll();
  const bool oneTab = sSuperGroups->count() <= 1;
  lblListsHeader->setVisible(oneTab);
  sSuperGroups->setVisible(!oneTab);
  Updating = wasUpdating;
  if (tlStandard->topLevelItemCount() > 0 && tlStandard->topLevelItem(0)->childCount() > 0)
    tlStandard->setCurrentItem(tlStandard->topLevelItem(0)->child(0));
  if (Handler.Count() > 0)
    ShowIntersection();
  else
    ShowFocusedList();
}

void TfrmPrecomputedScans::FocusRowNamed(const std::string& Name) {
  for (int g = 0; g < tlStandard->topLevelItemCount(); ++g)
    for (int i = 0; i < tlStandard->topLevelItem(g)->childCount(); ++i)
      if (SameText(tlStandard->topLevelItem(g)->child(i)->text(0).toStdString(), Name)) {
        tlStandard->setCurrentItem(tlStandard->topLevelItem(g)->child(i));
        return;
      }
}

int TfrmPrecomputedScans::StateOf(QTreeWidgetItem* Row) const { return Row ? Row->data(0, kStateRole).toInt() : -1; }

std::string TfrmPrecomputedScans::ResultsHeader() const { return lblResultsHeader->text().toStdString(); }

void TfrmPrecomputedScans::ShowListResults(TDownloadList* List) {
  Downloading = false;
  List->Results->HasStrategies = List->Strs;
  lblResultsHeader->setText(QString::fromStdString("Pre-computed Results (" + List->ScanName + ")"));
  frmResults->ShowResultFiltered(List->Results.get(), chkOptionablesOnly->isChecked(), MarketCapFilter, Period());
}

void TfrmPrecomputedScans::ShowFocusedList() {
  QTreeWidgetItem* row = tlStandard->currentItem();
  if (!row || !row->parent()) return;
  CurrentList = Catalogue->FindList(cboMarket->currentText().toStdString(), row->text(0).toStdString());
  if (!CurrentList) return;
  if (CurrentList->Loaded || CurrentList->LoadResults()) {
    ShowListResults(CurrentList);
    return;
  }
  Downloading = true;
  frmResults->ClearResults();
  lblResultsHeader->setText("Pre-computed Results");
  QPointer<TfrmPrecomputedScans> self(this);
  CurrentList->OnLoaded = [self](TDownloadList* l) {
    if (self && l == self->CurrentList && l->Loaded) self->ShowListResults(l);
    if (self) self->Downloading = false;
  };
  CurrentList->Download();
}

void TfrmPrecomputedScans::ShowIntersection() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Handler.Intersect(*IntersectionResult);
  frmResults->ShowResultFiltered(IntersectionResult.get(), chkOptionablesOnly->isChecked(), MarketCapFilter, Period());
  lblResultsHeader->setText("Pre-computed Results (intersected data)");
  QApplication::restoreOverrideCursor();
}

void TfrmPrecomputedScans::ToggleRow(QTreeWidgetItem* Row) {
  if (!Row || !Row->parent()) return;
  const std::string group = Row->parent()->text(kGroupColumn).toStdString(), scan = Row->text(0).toStdString();
  const int state = StateOf(Row);
  if (state == 1 && Handler.IsPending(group, scan)) return;
  if (state == 0 && Downloading) return;
  int next = 0;
  if (state == 0) {
    Handler.AddList(group, scan);
    TDownloadList* l = Catalogue->FindList(cboMarket->currentText().toStdString(), scan);
    next = l && l->Strs ? 4 : 1;
  } else {
    Handler.RemoveList(group, scan);
  }
  Row->setData(0, kStateRole, next);
  Row->setIcon(0, StateIcon(next));
  tlStandard->setCurrentItem(Row);
  ShowIntersection();
  pnlIntersection->setVisible(lstIntersection->count() > 0);
  if (Handler.Count() == 0) ShowFocusedList();
}

void TfrmPrecomputedScans::ClearIntersection() {
  pnlIntersection->setVisible(false);
  Handler.Clear();
  lstIntersection->clear();
  BuildTree();
}

void TfrmPrecomputedScans::PeriodOrFlagChanged() {
  if (Updating) return;
  Catalogue->Period = Period();
  Catalogue->OptionablesOnly = chkOptionablesOnly->isChecked();
  const std::string market = cboMarket->currentText().toStdString();
  for (int g = 0; g < tlStandard->topLevelItemCount(); ++g)
    for (int i = 0; i < tlStandard->topLevelItem(g)->childCount(); ++i) {
      QTreeWidgetItem* row = tlStandard->topLevelItem(g)->child(i);
      if (TDownloadList* l = Catalogue->FindList(market, row->text(0).toStdString()))
        row->setText(2, QString::number(Catalogue->ResultCount(*l)));
    }
  if (Handler.Count() > 0)
    ShowIntersection();
  else
    ShowFocusedList();
}

void TfrmPrecomputedScans::DeleteOfflineContent() {
  if (MessageDlg("Are you sure that you want to delete all offline content?", mtConfirmation, {mbYes, mbNo}) != mrYes)
    return;
  Catalogue->Clear();
  CurrentList = nullptr;
  frmResults->ClearResults();
  std::error_code ec;
  fs::remove_all(ProgramFolderOfFrame() + "PrecomputedLists", ec);
  Refresh();
}

void TfrmPrecomputedScans::PrepareActionMenu() {
  TSymbolRec s;
  frmResults->GetFocusedSymbol(s);
  const bool has = s.Symbol != "NONE" && s.Exchange != "NONE" && !s.Instrument.empty();
  mnuActionsFor->setEnabled(has);
  mnuActionsFor->setTitle(has ? QString::fromStdString("Actions for \"" + s.Symbol + "\"") : "Actions for ...");
  mitmPrintResults->setEnabled(has);
  mitmSaveResults->setEnabled(has);
  const bool stock = has && InstrumentTypeFromText(s.Instrument) == itStock;
  for (QAction* a : mnuActionsFor->actions())
    if (a->text() == "Volatility Chart") a->setEnabled(stock);
}

void TfrmPrecomputedScans::SaveSearchResults() {
  TScanerResult* source = Handler.Count() > 0 ? IntersectionResult.get() : CurrentList ? CurrentList->Results.get()
                                                                                        : nullptr;
  if (!source) return;
  const std::string name = Handler.Count() > 0 ? "Scan Result - " + FormatDateTime("dd mmm yy", TodayOf ? TodayOf() : Today())
                                               : CurrentList->ScanName;
  // The shown list keeps its criterion columns: the file is written from a copy.
  TScanerResult copy;
  copy.DataDate = source->DataDate;
  copy.HasStrategies = source->HasStrategies;
  for (const char* hint : {"Result Type", "Price Chart"}) {
    auto c = std::make_unique<TScannerResultColumn>();
    c->Sequence = -2;
    c->ColumnHint = hint;
    copy.Columns.Add(std::move(c));
  }
  for (const char* n : {"Symbol", "Description", "Exchange"}) {
    auto c = std::make_unique<TScannerResultColumn>();
    c->Sequence = -1;
    c->ColumnName = n;
    c->ColumnHint = n;
    copy.Columns.Add(std::move(c));
  }
  for (TScannerResultItem* row : frmResults->ShownRows()) copy.AllRows.Add(std::make_unique<TScannerResultItem>(*row));
  copy.SetOptionablesOnly(chkOptionablesOnly->isChecked());
  copy.Compression = static_cast<std::uint8_t>(Period());
  std::string file;
  if (!ExecuteFileDialogEx(this, ".MSR", "Market Scan Result (*.msr)|*.msr",
                           ProgramFolderOfFrame() + "Market Scan Results/", "Save Scan Results As...", file, false, true,
                           true, false, 2820, false) ||
      file.empty())
    return;
  copy.ApplyFilter();
  try {
    if (copy.SaveToFile(file, name, true)) Notify(32, name);
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
  }
}

void TfrmPrecomputedScans::SelectListFiltered(const std::string& Market, const std::string& ListName,
                                              const std::string& MarketCap, const std::string& ListType) {
  MarketCapFilter = MarketCap;
  SelectList(Market, ListName, ListType);
}

void TfrmPrecomputedScans::SelectList(const std::string& Market, const std::string& ListName,
                                      const std::string& ListType) {
  RequestedMarket = Market;
  RequestedList = ListName;
  RequestedListType = ListType;
  SelectionRequested = true;
  if (!Market.empty()) {
    const int at = cboMarket->findText(QString::fromStdString(Market), Qt::MatchFixedString);
    if (at >= 0 && at != cboMarket->currentIndex()) cboMarket->setCurrentIndex(at);
  }
  RequestedMarket.clear();
  BuildTree();
  if (!RequestedList.empty()) {
    FocusRowNamed(std::exchange(RequestedList, std::string()));
    if (Handler.Count() > 0)
      ShowIntersection();
    else
      ShowFocusedList();
  }
}

namespace {
TfrmPrecomputedScans* OpenedPrecomputedScans() {
  TfrmMain* main = TGlobalForms::MainForm();
  if (!main) return nullptr;
  main->Commands()->Execute("actPrecomputedLists");
  for (auto it = main->OpenWindows.rbegin(); it != main->OpenWindows.rend(); ++it)
    if (auto* w = dynamic_cast<TfrmPrecomputedScans*>((*it)->Form)) return w;
  return nullptr;
}
}  // namespace

TfrmPrecomputedScans* OpenPrecomputedScan(const std::string& Market, const std::string& ListName,
                                          const std::string& ListType) {
  TfrmPrecomputedScans* w = OpenedPrecomputedScans();
  if (w) w->SelectList(Market, ListName, ListType);
  return w;
}

TfrmPrecomputedScans* OpenPrecomputedScanFiltered(const std::string& Market, const std::string& ListName,
                                                  const std::string& MarketCap, const std::string& ListType) {
  TfrmPrecomputedScans* w = OpenedPrecomputedScans();
  if (w) w->SelectListFiltered(Market, ListName, MarketCap, ListType);
  return w;
}

void RegisterPrecomputedScansWindow() {
  TGlobalForms::UnregisterWindowClass("Precomputed Scans");
  TGlobalForms::RegisterWindowClass("Precomputed Scans", FormClassOf<TfrmPrecomputedScans>("TfrmPrecomputedScans"));
}

}  // namespace mivo
