#include "scanner/forms/PrecomputedScanResults.h"

#include "scanner/forms/ActionCells.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "core/TradeItems.h"
#include "database/ClientExchangeUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "options/OptionTransactions.h"
#include "options/OptionsClasses.h"
#include "options/UnderlyingAssets.h"
#include "platform/qt/SystemColors.h"
#include "portfolio/PortfolioClasses.h"
#include "portfolio/PortfolioInterface.h"
#include "reports/forms/GridPrinting.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/ImageHolder.h"

namespace mivo {

namespace {
constexpr int kIconRole = Qt::UserRole;
constexpr int kCompareLimit = 15;

// The fixed columns in grid order with their captions.
struct TFixedColumn {
  int Tag;
  const char* Caption;
};
constexpr TFixedColumn kFixedColumns[] = {
    {ctTradeSetup, ""},   {ctChart, ""},       {ctFund, ""},          {ctTradeBuy, ""},
    {ctTradeSell, ""},    {ctCompanyProfile, ""}, {ctStrat, ""},      {ctSymbol, "Symbol"},
    {ctDescription, "Description"}, {ctExchange, "Exchange"}, {ctConstruction, "Construction"}};

// The text fields of a row, by the tag of their column.
enum { kSymbolField, kExchangeField, kDescriptionField, kConstructionField, kTradeSetupField, kFirstCriterionField };
int FieldOfTag(int Tag) {
  switch (Tag) {
    case ctSymbol: return kSymbolField;
    case ctExchange: return kExchangeField;
    case ctDescription: return kDescriptionField;
    case ctConstruction: return kConstructionField;
    case ctTradeSetup: return kTradeSetupField;
    default: return -1;
  }
}

bool IsTextTag(int Tag) { return Tag == ctSymbol || Tag == ctDescription || Tag == ctExchange || Tag == ctConstruction; }
}  // namespace

// --- the rows ----------------------------------------------------------------

TScanResultsRowsModel::TScanResultsRowsModel(TScanResultsFrame* Frame) : QAbstractTableModel(Frame), Frame_(Frame) {}

QVariant TScanResultsRowsModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid()) return {};
  const int tag = Tags[static_cast<std::size_t>(Index.column())];
  switch (Role) {
    case Qt::DisplayRole: {
      const int field = Fields[static_cast<std::size_t>(Index.column())];
      const auto& cells = Rows[static_cast<std::size_t>(Index.row())];
      if (field < 0 || field == kTradeSetupField || field >= static_cast<int>(cells.size())) return {};
      return QString::fromStdString(cells[static_cast<std::size_t>(field)]);
    }
    case Qt::ToolTipRole: {
      const std::string hint = Frame_->HintOf(Index.row(), Index.column());
      return hint.empty() ? QVariant() : QVariant(QString::fromStdString(hint));
    }
    case kIconRole: return Frame_->IconOf(Index.row(), Index.column());
    case Qt::TextAlignmentRole:
      return tag > 10 ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
  }
}

QVariant TScanResultsRowsModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section >= columnCount()) return {};
  return QString::fromStdString(Captions[static_cast<std::size_t>(Section)]);
}

void TScanResultsRowsModel::Reset(std::vector<int> NewTags, std::vector<int> NewFields,
                                  std::vector<std::string> NewCaptions, std::vector<std::vector<std::string>> NewRows,
                                  std::vector<TScannerResultItem*> NewItems) {
  beginResetModel();
  Tags = std::move(NewTags);
  Fields = std::move(NewFields);
  Captions = std::move(NewCaptions);
  Rows = std::move(NewRows);
  Items = std::move(NewItems);
  Positions.resize(Rows.size());
  for (std::size_t i = 0; i < Positions.size(); ++i) Positions[i] = static_cast<int>(i);
  endResetModel();
}

void TScanResultsRowsModel::SortRows(int Column, int Ascending) {
  const int field = Column >= 0 && Column < columnCount() ? Fields[static_cast<std::size_t>(Column)] : -1;
  if (Ascending >= 0 && field < 0) return;
  std::vector<std::size_t> order(Rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (Ascending < 0) return Positions[a] < Positions[b];
    const int c = CompareText(Rows[a][static_cast<std::size_t>(field)], Rows[b][static_cast<std::size_t>(field)]);
    return Ascending ? c < 0 : c > 0;
  });
  beginResetModel();
  std::vector<std::vector<std::string>> rows;
  std::vector<TScannerResultItem*> items;
  std::vector<int> positions;
  for (std::size_t i : order) {
    rows.push_back(std::move(Rows[i]));
    items.push_back(Items[i]);
    positions.push_back(Positions[i]);
  }
  Rows = std::move(rows);
  Items = std::move(items);
  Positions = std::move(positions);
  endResetModel();
}

// --- the action cells --------------------------------------------------------

TScanResultsCellPainter::TScanResultsCellPainter(TScanResultsFrame* Frame) : QStyledItemDelegate(Frame), Frame_(Frame) {}

void TScanResultsCellPainter::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                    const QModelIndex& Index) const {
  const int tag = Frame_->TagOf(Index.column());
  const int icon = Index.data(kIconRole).toInt();
  if (!TScanResultsFrame::IsActionTag(tag) && tag != ctTradeSetup) {
    QStyledItemDelegate::paint(Painter, Option, Index);
    return;
  }
  const bool selected = Option.state & QStyle::State_Selected;
  const QColor back = selected ? Option.palette.highlight().color() : Option.palette.base().color();
  const bool hot = TScanResultsFrame::IsActionTag(tag) && Index.row() == Frame_->HoverRecord &&
                   Index.column() == Frame_->HoverColumn;
  if (TScanResultsFrame::IsActionTag(tag)) {
    PaintActionCell(Painter, Option.rect, hot ? platform::ToQColor(TGlobalForms::HotTrackColor()) : back,
                    hot ? Option.palette.highlight().color() : back, icon);
  } else {
    PaintActionCell(Painter, Option.rect, back, back, icon);
  }
}

// --- the frame ---------------------------------------------------------------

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
  grdResults->setWordWrap(true);
  grdResults->verticalHeader()->hide();
  grdResults->setMouseTracking(true);
  grdResults->setContextMenuPolicy(Qt::CustomContextMenu);
  grdResults->viewport()->installEventFilter(this);
  grdResults->installEventFilter(this);
  Model = new TScanResultsRowsModel(this);
  grdResults->setModel(Model);
  grdResults->setItemDelegate(new TScanResultsCellPainter(this));
  layout->addWidget(grdResults);

  pmnuResults = new QMenu(this);
  pmnuResults->setObjectName("pmnuResults");
  auto add = [this](const char* Name, const char* Caption, void (TScanResultsFrame::*Act)()) {
    QAction* a = pmnuResults->addAction(Caption);
    a->setObjectName(Name);
    connect(a, &QAction::triggered, this, [this, Act] { (this->*Act)(); });
  };
  add("mitmPriceChart", "Price Chart", &TScanResultsFrame::OpenPriceChart);
  add("mitmCompanyProfile", "Company Profile", &TScanResultsFrame::OpenCompanyProfile);
  add("mitmFundamental", "Fundamental", &TScanResultsFrame::OpenFundamentals);
  add("mitmCompareSelected", "Compare Selected Symbols", &TScanResultsFrame::CompareSelected);
  add("mitmVolatilityCharts", "Volatility Charts", &TScanResultsFrame::OpenVolatilityChart);
  add("mitmTradeAnalysis", "Trade Analysis", &TScanResultsFrame::OpenTradeAnalysis);
  add("mitmOptionsChain", "Options Chain", &TScanResultsFrame::OpenOptionsChain);
  add("mitmPriceData", "Price Data", &TScanResultsFrame::OpenPriceData);
  add("mitmInformation", "Information", &TScanResultsFrame::ShowInformation);
  pmnuResults->addSeparator();
  add("mitmBuy", "Buy", &TScanResultsFrame::Buy);
  add("mitmSell", "Sell", &TScanResultsFrame::Sell);
  pmnuResults->addSeparator();
  add("mitmPrintResults", "Print Results", &TScanResultsFrame::PrintResults);
  connect(grdResults, &QTableView::customContextMenuRequested, this, [this](const QPoint& At) {
    // No menu over an action cell.
    if (IsActionTag(TagOf(grdResults->indexAt(At).column()))) return;
    pmnuResults->popup(grdResults->viewport()->mapToGlobal(At));
  });
  connect(grdResults, &QTableView::clicked, this, [this](const QModelIndex& Index) { RunCellAction(Index); });

  pmnuHeader = new QMenu(this);
  pmnuHeader->setObjectName("pmnuHeader");
  auto sort = [this](const char* Name, const char* Caption, int Ascending) {
    QAction* a = pmnuHeader->addAction(Caption);
    a->setObjectName(Name);
    connect(a, &QAction::triggered, this, [this, Ascending] {
      // The focused row stays focused in its new place.
      const TScannerResultItem* focused = FocusedRow();
      Model->SortRows(HeaderColumn, Ascending);
      const auto at = std::find(Model->Items.begin(), Model->Items.end(), focused);
      if (focused && at != Model->Items.end())
        grdResults->setCurrentIndex(Model->index(static_cast<int>(at - Model->Items.begin()), ColumnOfTag(ctSymbol)));
    });
  };
  sort("mitmSortAscending", "Sort Ascending", 1);
  sort("mitmSortDescending", "Sort Descending", 0);
  sort("mitmClearSorting", "Clear Sorting", -1);
  pmnuHeader->addSeparator();
  QAction* fit = pmnuHeader->addAction("Best Fit");
  fit->setObjectName("mitmBestFit");
  connect(fit, &QAction::triggered, this, [this] { grdResults->resizeColumnToContents(HeaderColumn); });
  QAction* fitAll = pmnuHeader->addAction("Best Fit (all columns)");
  fitAll->setObjectName("mitmBestFitAll");
  connect(fitAll, &QAction::triggered, this, [this] { grdResults->resizeColumnsToContents(); });
  QHeaderView* header = grdResults->horizontalHeader();
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(header, &QHeaderView::customContextMenuRequested, this, [this, header](const QPoint& At) {
    PrepareHeaderMenu(header->logicalIndexAt(At));
    pmnuHeader->popup(header->mapToGlobal(At));
  });
}

TScanResultsFrame::~TScanResultsFrame() = default;

void TScanResultsFrame::PrepareHeaderMenu(int Column) {
  HeaderColumn = Column;
  // Only the security's texts sort; the construction and the criteria keep the list's order.
  const int tag = TagOf(Column);
  const bool sortable = tag == ctSymbol || tag == ctDescription || tag == ctExchange;
  for (const char* n : {"mitmSortAscending", "mitmSortDescending", "mitmClearSorting"})
    pmnuHeader->findChild<QAction*>(n)->setEnabled(sortable);
  pmnuHeader->findChild<QAction*>("mitmBestFit")->setEnabled(Column >= 0);
}

bool TScanResultsFrame::IsActionTag(int Tag) {
  return Tag == ctChart || Tag == ctFund || Tag == ctStrat || Tag == ctCompanyProfile || Tag == ctTradeBuy ||
         Tag == ctTradeSell;
}

int TScanResultsFrame::ColumnOfTag(int Tag) const {
  const auto& tags = Model->Tags;
  const auto it = std::find(tags.begin(), tags.end(), Tag);
  return it == tags.end() ? -1 : static_cast<int>(it - tags.begin());
}

int TScanResultsFrame::TagOf(int Column) const {
  return Column >= 0 && Column < static_cast<int>(Model->Tags.size()) ? Model->Tags[static_cast<std::size_t>(Column)]
                                                                       : -1;
}

void TScanResultsFrame::ShowResultFiltered(TScanerResult* R, bool Optionables, const std::string& MarketCap, int P) {
  MarketCapFilter = MarketCap;
  ShowResult(R, Optionables, P);
}

void TScanResultsFrame::ShowResult(TScanerResult* R, bool Optionables, int P) {
  Result = R;
  OptionablesOnly = Optionables;
  Period = P;
  HoverColumn = HoverRecord = -1;
  Filters_.clear();
  std::vector<int> tags, fields;
  std::vector<std::string> captions;
  for (const TFixedColumn& c : kFixedColumns) {
    tags.push_back(c.Tag);
    fields.push_back(FieldOfTag(c.Tag));
    captions.push_back(c.Caption);
  }
  if (!R) {
    Model->Reset(std::move(tags), std::move(fields), std::move(captions), {}, {});
    return;
  }
  std::vector<int> sequences;
  for (int i = 0; i < R->Columns.Count(); ++i) {
    const TScannerResultColumn* c = R->Columns.GetItem(i);
    if (c->Sequence < 0) continue;
    const int field = kFirstCriterionField + static_cast<int>(sequences.size());
    tags.push_back(c->Sequence + 12);
    fields.push_back(field);
    captions.push_back(c->ColumnName);
    sequences.push_back(c->Sequence);
    if (SameText(c->ColumnName, "MKT CAP")) {
      Filters_.push_back({c->ColumnName, false, "99", field});
      if (!MarketCapFilter.empty()) Filters_.push_back({c->ColumnName, true, MarketCapFilter, field});
    } else if (SameText(c->ColumnName, "EMA") || SameText(c->ColumnName, "MACD") ||
               SameText(c->ColumnName, "STOCHASTIC")) {
      Filters_.push_back({c->ColumnName, true, "True", field});
    }
  }
  std::vector<std::vector<std::string>> rows;
  std::vector<TScannerResultItem*> items;
  for (int i = 0; i < R->AllRows.Count(); ++i) {
    TScannerResultItem* row = R->AllRows.GetItem(i);
    if (row->Compression != Period || (OptionablesOnly && !row->Optionable)) continue;
    std::vector<std::string> cells{row->Symbol, row->Exchange, row->Description, "",
                                   row->ResultType == 0   ? "3"
                                   : row->ResultType == 1 ? "2"
                                                          : ""};
    if (row->Strategy.StratId != -1)
      for (std::size_t k = 0; k < row->Strategy.LegDescriptions.size(); ++k)
        cells[kConstructionField] += (k ? "\n" : "") + row->Strategy.LegDescriptions[k];
    for (int s : sequences)
      cells.push_back(static_cast<std::size_t>(s) < row->Display.size() ? row->Display[static_cast<std::size_t>(s)]
                                                                        : std::string());
    if (!Passes(cells)) continue;
    rows.push_back(std::move(cells));
    items.push_back(row);
  }
  Model->Reset(std::move(tags), std::move(fields), std::move(captions), std::move(rows), std::move(items));
  for (int c = 0; c < Model->columnCount(); ++c) {
    const int tag = TagOf(c);
    if (IsActionTag(tag) || tag == ctTradeSetup) grdResults->setColumnWidth(c, 24);
    else if (tag > 10) grdResults->setColumnWidth(c, 65);
    else if (tag == ctDescription || tag == ctConstruction) grdResults->setColumnWidth(c, 160);
    else grdResults->setColumnWidth(c, 60);
  }
  grdResults->setColumnHidden(ColumnOfTag(ctStrat), !R->HasStrategies);
  grdResults->setColumnHidden(ColumnOfTag(ctConstruction), !R->HasStrategies);
  if (R->HasStrategies) grdResults->resizeRowsToContents();
  if (Model->rowCount() > 0) grdResults->setCurrentIndex(Model->index(0, ColumnOfTag(ctSymbol)));
}

bool TScanResultsFrame::Passes(const std::vector<std::string>& Cells) const {
  for (const TColumnFilter& f : Filters_) {
    const std::string& cell = Cells[static_cast<std::size_t>(f.Field)];
    if (f.Equal ? cell != f.Value : cell == f.Value) return false;
  }
  return true;
}

void TScanResultsFrame::ClearResults() {
  Result = nullptr;
  HoverColumn = HoverRecord = -1;
  Filters_.clear();
  Model->Reset({}, {}, {}, {}, {});
}

std::vector<TScannerResultItem*> TScanResultsFrame::ShownRows() const { return Model->Items; }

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
    TSecurityServices::GetInstrument(Record, instrument);
    if (!instrument.empty()) Record.Instrument = instrument;
    return;
  }
  Record.Symbol = "NONE";
  Record.Exchange = "NONE";
  Record.Instrument.clear();
  Record.Occurrence = 1;
}

bool TScanResultsFrame::CheckSymbol(const TSymbolRec& Record) {
  if (TSecurityServices::SymbolExists(Record)) return true;
  ShowMessage("Symbol information missing for \"" + Record.Symbol + "\" on \"" + Record.Exchange +
              "\".  Please run the Symbols Maintentance Wizard.");
  return false;
}

bool TScanResultsFrame::TakeFocusedSymbol() {
  GetFocusedSymbol(LastSymbol);
  if (LastSymbol.Symbol == "NONE" && LastSymbol.Exchange == "NONE") return false;
  return CheckSymbol(LastSymbol);
}

std::string TScanResultsFrame::HintOf(int Row, int Column) const {
  if (Row < 0 || Row >= Model->rowCount()) return {};
  const std::string& symbol = Model->Items[static_cast<std::size_t>(Row)]->Symbol;
  switch (TagOf(Column)) {
    case ctChart: return "Price Chart for " + symbol;
    case ctFund: return "Fundamental Data for " + symbol;
    case ctTradeBuy: return "Buy " + symbol;
    case ctTradeSell: return "Sell " + symbol;
    case ctCompanyProfile: return "Company Profile for " + symbol;
    case ctStrat: return "Trade Analysis for " + symbol;
    default: return {};
  }
}

int TScanResultsFrame::IconOf(int Row, int Column) const {
  if (Row < 0 || Row >= Model->rowCount()) return -1;
  switch (TagOf(Column)) {
    case ctChart: return 101;
    case ctFund: return 97;
    case ctStrat: return Model->Items[static_cast<std::size_t>(Row)]->Strategy.StratId != -1 ? 98 : -1;
    case ctCompanyProfile: return 74;
    case ctTradeBuy: return 282;
    case ctTradeSell: return 283;
    case ctTradeSetup: {
      const std::string& setup = Model->Rows[static_cast<std::size_t>(Row)][kTradeSetupField];
      return setup == "3" ? 156 : setup == "2" ? 165 : -1;
    }
    default: return -1;
  }
}

bool TScanResultsFrame::RunCellAction(const QModelIndex& Index) {
  if (!Index.isValid()) return false;
  switch (TagOf(Index.column())) {
    case ctChart: OpenPriceChart(); return true;
    case ctFund: OpenFundamentals(); return true;
    case ctStrat: OpenStrategyTrade(); return true;
    case ctCompanyProfile: OpenCompanyProfile(); return true;
    case ctTradeBuy: Buy(); return true;
    case ctTradeSell: Sell(); return true;
    default: return false;
  }
}

TPrecomputedChartRequest TScanResultsFrame::ChartRequest() const {
  TPrecomputedChartRequest r;
  const TScannerResultItem* focused = FocusedRow();
  if (!Result || !focused) return r;
  GetFocusedSymbol(r.Symbol);
  r.TradeType = focused->TradeType;
  r.ResultDate = Result->DataDate;
  r.Period = Period;
  r.RemoveSeries = Result->RemoveSeries;
  r.AdditionalSeries = Result->AdditionalSeries;
  r.ShowDate = std::max<TDateTime>(0, std::max<TDateTime>(Result->DataDate, focused->DataDate));
  for (int i = 0; i < Result->AllRows.Count(); ++i) {
    const TScannerResultItem* row = Result->AllRows.GetItem(i);
    if (row == focused) r.RowIndex = i;
    if (row->Compression != Period || (OptionablesOnly && !row->Optionable)) continue;
    const bool listed = std::any_of(Model->Items.begin(), Model->Items.end(),
                                    [&](const TScannerResultItem* shown) { return SameText(shown->Symbol, row->Symbol); });
    if (!listed) continue;
    TSymbolRec rec;
    row->GetSymbolRec(rec);
    r.ChartList.emplace_back(rec, std::max<TDateTime>(Result->DataDate, row->DataDate));
  }
  return r;
}

void TScanResultsFrame::OpenPriceChart() {
  if (!TakeFocusedSymbol()) return;
  const TPrecomputedChartRequest r = ChartRequest();
  TChartListItemList list;
  for (const TChartListItem& item : r.ChartList) list.Add(std::make_unique<TChartListItem>(item));
  TGlobalForms::OpenChart(r.Symbol, "", KelvarnSettings()->GetDefaultChartTemplate(), r.AdditionalSeries,
                          r.RemoveSeries, r.ShowDate, -1, nullptr, -1, 0, r.Period, &list, r.RowIndex);
}

void TScanResultsFrame::OpenFundamentals() {
  if (TakeFocusedSymbol()) TGlobalForms::OpenFundamentalDetail(LastSymbol);
}

void TScanResultsFrame::OpenCompanyProfile() {
  if (TakeFocusedSymbol()) TGlobalForms::OpenCompanyProfile(0, LastSymbol);
}

void TScanResultsFrame::OpenPriceData() {
  if (TakeFocusedSymbol()) TGlobalForms::OpenPriceData(LastSymbol);
}

void TScanResultsFrame::ShowInformation() {
  if (TakeFocusedSymbol() && ChartActionHooks().ShowSymbolInformation) ChartActionHooks().ShowSymbolInformation(LastSymbol);
}

void TScanResultsFrame::OpenVolatilityChart() {
  if (TakeFocusedSymbol()) TGlobalForms::OpenVolatilityChart(LastSymbol);
}

void OpenSymbolOptionsChain(const TSymbolRec& Symbol) {
  TPortfolioInterface::Instance().ShowOptionQuotes(Symbol.Symbol, Symbol.Exchange, Symbol.Occurrence);
}

void OpenSymbolTradeAnalysis(const TSymbolRec& Symbol) {
  TPortfolioInterface::Instance().ShowSymbolOptionAnalysis(Symbol, "CrossTab");
}

void TScanResultsFrame::OpenOptionsChain() {
  if (TakeFocusedSymbol()) OpenSymbolOptionsChain(LastSymbol);
}

void TScanResultsFrame::OpenTradeAnalysis() {
  if (Result && Result->HasStrategies) {
    OpenStrategyTrade();
    return;
  }
  if (TakeFocusedSymbol()) OpenSymbolTradeAnalysis(LastSymbol);
}

void TScanResultsFrame::Buy() { Trade(kTradeActionBuy); }
void TScanResultsFrame::Sell() { Trade(kTradeActionSell); }

void TScanResultsFrame::Trade(int Action) {
  if (!TakeFocusedSymbol()) return;
  TTradeItem item;
  item.Symbol = LastSymbol;
  item.Quantity = 1;
  item.Action = Action;
  if (ChartActionHooks().PlaceTrade) ChartActionHooks().PlaceTrade({item});
}

std::unique_ptr<TOptionTradeDetail> TScanResultsFrame::BuildStrategyTrade(const TSymbolRec& Symbol) {
  const TScannerResultItem* row = FocusedRow();
  if (!row) return nullptr;
  const TPrecomputedScanStrategy& s = row->Strategy;
  if (s.StratId == -1 || s.LineId == -1) return nullptr;
  auto detail = std::make_unique<TOptionTradeDetail>();
  detail->SetModified(true);
  detail->SetUnderlying(Symbol);
  TTradeBase& trade = *detail->Trade;
  trade.LineID = s.LineId;
  trade.StrategyID = s.StratId;
  trade.Underlying = Symbol;
  trade.SymbolCode = Symbol.Symbol;
  trade.Exchange = Symbol.Exchange;
  trade.Occurrence = Symbol.Occurrence;
  trade.InstrumentText = Symbol.Instrument;
  trade.Kind = 3;
  trade.Name = s.StratDesc;
  trade.Description = Symbol.Symbol + " " + s.StratDesc;
  // An empty set of strategies: the trade is one not stored yet.
  std::unique_ptr<TOptionStrategies> strategies = TOptionStrategies::CreateHeader();
  detail->LoadFromPortfolio(*strategies, NewTradeID);
  TDateTime date = detail->Asset ? DateOf(detail->Asset->GetUnderlyingValue(qvTradeDateTime)) : 0;
  if (date <= 0) date = DateOf(Today());
  trade.Created = date;
  // The currency of the security's exchange.
  TClientExchangeList* exchanges = SymbolsDatabase ? SymbolsDatabase->GetExchanges() : nullptr;
  const std::string currency = exchanges ? exchanges->GetCurrencyByMivoCode(Symbol.Exchange) : std::string();
  trade.Currency = currency;
  auto at = [](const auto& Values, std::size_t I) {
    return I < Values.size() ? Values[I] : typename std::decay_t<decltype(Values)>::value_type();
  };
  for (std::size_t i = 0; i < s.LegIDs.size(); ++i) {
    const TStrategyLeg* leg = StrategyTemplates().FindLeg(s.LegIDs[i]);
    auto* stored = new TPersistedTransaction;
    stored->TransType = leg ? static_cast<std::uint8_t>(leg->TransactionKind) : 0;
    const TSymbolRec legSymbol = at(s.LegSymbols, i);
    stored->Symbol.Symbol = legSymbol.Symbol;
    stored->Symbol.Exchange = legSymbol.Exchange;
    stored->Symbol.Occurrence = legSymbol.Occurrence;
    stored->Symbol.Instrument = legSymbol.Instrument;
    stored->RootSymbol = Symbol;
    stored->FillPrice = stored->OrderPrice = at(s.LegEntryPrices, i);
    stored->FillQuantity = at(s.LegVolumes, i);
    if (!s.LegContracts.empty()) stored->Contracts = at(s.LegContracts, i);
    stored->SetDescription(leg ? leg->SymbolDescription : std::string());
    stored->Currency = currency;
    stored->FillDate = stored->OrderDate = date;
    stored->Status = 3;
    stored->LegID = s.LegIDs[i];
    stored->TradeID = NewTradeID;
    stored->TransID = stored->ID = TPortfolioInterface::NextTemporaryID();
    Repository().AddObject(stored);
    std::unique_ptr<TTransBase> t = TPortfolioInterface::LoadTransaction(stored->TransID, true);
    if (!t) continue;
    t->SetModified(true);
    if (detail->AddTransaction(t.get())) t.release();
  }
  detail->SetModified(true);
  return detail;
}

void TScanResultsFrame::OpenStrategyTrade() {
  if (!TakeFocusedSymbol()) return;
  std::unique_ptr<TOptionTradeDetail> trade = BuildStrategyTrade(LastSymbol);
  if (!trade) return;
  TUnderlyingAsset* asset = UnderlyingAssets().FindOrCreateAsset(LastSymbol, true, false);
  if (!asset) return;
  StrategyTrade = std::move(trade);
  TPortfolioInterface::Instance().ShowTradeOptionQuotes(StrategyTrade.get(), &asset->Symbol, StrategyTrade->Trade->Name);
}

void TScanResultsFrame::CompareSelected() {
  if (!TakeFocusedSymbol()) return;
  const QModelIndexList selected = grdResults->selectionModel()->selectedRows();
  if (selected.size() > kCompareLimit) {
    ShowMessage(Format("No more than %d symbols can be selected at the same time!", kCompareLimit));
    return;
  }
  std::vector<std::string> symbols;
  for (const QModelIndex& i : selected) {
    const TScannerResultItem* row = Model->Items[static_cast<std::size_t>(i.row())];
    symbols.push_back(row->Symbol + ";" + row->Exchange);
  }
  TGlobalForms::OpenFundamentalList(LastSymbol, &symbols);
}

TPrintedGrid TScanResultsFrame::PrintedResults() const {
  TPrintedGrid grid;
  grid.Caption = "Precomputed Scan";
  std::vector<int> columns;
  for (int c = 0; c < Model->columnCount(); ++c) {
    const int tag = TagOf(c);
    if ((IsTextTag(tag) || tag > 10) && !grdResults->isColumnHidden(c)) {
      columns.push_back(c);
      grid.Headers.push_back(Model->Captions[static_cast<std::size_t>(c)]);
    }
  }
  for (int r = 0; r < Model->rowCount(); ++r) {
    std::vector<std::string> cells;
    for (int c : columns) {
      std::string text = Model->index(r, c).data().toString().toStdString();
      std::replace(text.begin(), text.end(), '\n', ' ');
      cells.push_back(text);
    }
    grid.Rows.push_back(std::move(cells));
  }
  grid.Footer = GridPrintFooter(Now());
  return grid;
}

void TScanResultsFrame::PrintResults() { PreviewGrid(PrintedResults(), this); }

bool TScanResultsFrame::eventFilter(QObject* Watched, QEvent* Event) {
  return FilterResultsGridEvent(
             grdResults, Watched, Event, [this](const QModelIndex& I) { return IsActionTag(TagOf(I.column())); },
             HoverRecord, HoverColumn, [this] { OpenPriceChart(); }) ||
         QWidget::eventFilter(Watched, Event);
}

}  // namespace mivo
