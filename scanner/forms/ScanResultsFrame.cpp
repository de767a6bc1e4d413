#include "scanner/forms/ScanResultsFrame.h"
#include "scanner/forms/ActionCells.h"
#include "scanner/forms/PrecomputedScanResults.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "database/SymbolsDatabaseUnit.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/ImageHolder.h"

namespace mivo {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

bool IsIconHint(const std::string& Hint) {
  return Hint == "Price Chart" || Hint == "Result Type" || Hint == "Buy" || Hint == "Sell" || Hint == "Option Analysis";
}
}  // namespace

// ---------------------------------------------------------------------------

bool OffersOptionActions(const TScannerResultItem* Row) {
  return Row && (Row->Instrument.empty() || CompareText(Row->Instrument, "Stock") == 0);
}

TScanResultsDataSource::TScanResultsDataSource(TFrameScanResultsDisplay* Frame) : QAbstractTableModel(Frame), Frame_(Frame) {}

int TScanResultsDataSource::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(Order_.size());
}
int TScanResultsDataSource::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(Frame_->ColumnKinds.size());
}

TScannerResultItem* TScanResultsDataSource::RowAt(int Row) const {
  if (!Frame_->Result || Row < 0 || Row >= static_cast<int>(Order_.size())) return nullptr;
  const int at = Order_[static_cast<std::size_t>(Row)];
  if (at >= Frame_->Result->ShownRows.Count()) return nullptr;
  return Frame_->Result->ShownRows.GetItem(at);
}

std::string TScanResultsDataSource::CellText(int Row, int Column) const {
  const TScannerResultItem* r = RowAt(Row);
  if (!r || Column < 0 || Column >= static_cast<int>(Frame_->ColumnKinds.size())) return {};
  if (Frame_->Compact && Column == 0) {
    std::string text;
    Frame_->Result->GetCellText(0, Order_[static_cast<std::size_t>(Row)], text, true);
    return text;
  }
  const int kind = Frame_->ColumnKinds[static_cast<std::size_t>(Column)];
  switch (kind) {
    case ckSymbol: return r->Symbol;
    case ckDescription: return r->Description;
    case ckExchange: return r->Exchange;
    case ckConstruction: {
      if (r->Strategy.StratId == -1) return {};
      std::string text;
      for (std::size_t i = 0; i < r->Strategy.LegDescriptions.size(); ++i)
        text += (i ? "\n" : "") + r->Strategy.LegDescriptions[i];
      return text;
    }
    case ckDataDate: return r->DataDate <= 0 ? "Current" : FormatDateTime("ddddd", r->DataDate);
    case ckPriceChart: case ckResultType: case ckBuy: return {};
    default: break;
  }
  if (kind == ckSell && Frame_->ColumnTags[static_cast<std::size_t>(Column)] < 0) return {};
  const int tag = Frame_->ColumnTags[static_cast<std::size_t>(Column)];
  if (tag < 0 || tag >= static_cast<int>(r->Display.size())) return {};
  return r->Display[static_cast<std::size_t>(tag)];
}

QVariant TScanResultsDataSource::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid()) return {};
  switch (Role) {
    case Qt::DisplayRole: return Q(CellText(Index.row(), Index.column()));
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case Qt::BackgroundRole: return TFrameScanResultsDisplay::RowColour(Index.row());
    case Qt::UserRole: return Frame_->IconOf(Index.row(), Index.column());
    default: return {};
  }
}

QVariant TScanResultsDataSource::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Section < 0 || Section >= static_cast<int>(Frame_->ColumnKinds.size()))
    return QAbstractTableModel::headerData(Section, Orientation, Role);
  const std::size_t s = static_cast<std::size_t>(Section);
  if (Role == Qt::DisplayRole) return Q(Frame_->ColumnCaptions[s]);
  if (Role == Qt::DecorationRole && Frame_->Result && Frame_->ColumnTags[s] >= 0 &&
      Frame_->ColumnKinds[s] >= ckSell) {
    for (int i = 0; i < Frame_->Result->Columns.Count(); ++i) {
      const TScannerResultColumn* c = Frame_->Result->Columns.GetItem(i);
      if (c->Sequence == Frame_->ColumnTags[s]) return TFrameScanResultsDisplay::FilterGlyph(c->Filter);
    }
  }
  return {};
}

void TScanResultsDataSource::sort(int Column, Qt::SortOrder Order) {
  if (Column < 0 || Column >= static_cast<int>(Frame_->ColumnKinds.size())) return;
  beginResetModel();
  std::vector<std::pair<int, std::string>> keyed;
  for (std::size_t i = 0; i < Order_.size(); ++i) keyed.push_back({Order_[i], CellText(static_cast<int>(i), Column)});
  const bool dates = Frame_->ColumnKinds[static_cast<std::size_t>(Column)] == ckDataDate;
  TScanerResult* result = Frame_->Result;
  auto less = [&](const std::pair<int, std::string>& a, const std::pair<int, std::string>& b) {
    if (dates && a.second != "Current" && b.second != "Current")
      return result->ShownRows.GetItem(a.first)->DataDate < result->ShownRows.GetItem(b.first)->DataDate;
    return QString::localeAwareCompare(Q(a.second), Q(b.second)) < 0;
  };
  std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
    return Order == Qt::AscendingOrder ? less(a, b) : less(b, a);
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) Order_[i] = keyed[i].first;
  endResetModel();
}

void TScanResultsDataSource::Rebind() {
  beginResetModel();
  Order_.clear();
  if (Frame_->Result)
    for (int i = 0; i < Frame_->Result->ShownRows.Count(); ++i) Order_.push_back(i);
  endResetModel();
}

void TScanResultsDataSource::Refresh() {
  if (!Order_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, std::max(0, columnCount() - 1)));
  emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

// ---------------------------------------------------------------------------

TScanResultsDelegate::TScanResultsDelegate(TFrameScanResultsDisplay* Frame) : QStyledItemDelegate(Frame), Frame_(Frame) {}

void TScanResultsDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  const int icon = Index.data(Qt::UserRole).toInt();
  const bool selected = Option.state & QStyle::State_Selected;
  if (Frame_->Compact && Index.column() == 0) {
    Painter->fillRect(Option.rect, selected ? Option.palette.highlight() : QBrush(Index.data(Qt::BackgroundRole).value<QColor>()));
    Painter->drawPixmap(Option.rect.left() + 2, Option.rect.center().y() - 8, TImageHolder::ContextMenuImage(icon));
    Painter->setPen(selected ? Option.palette.highlightedText().color() : Option.palette.text().color());
    const QRect text = Option.rect.adjusted(22, 0, 0, 0);
    Painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                      Option.fontMetrics.elidedText(Index.data().toString(), Qt::ElideRight, text.width()));
    return;
  }
  if (icon < 0) {
    QStyleOptionViewItem o = Option;
    o.textElideMode = Qt::ElideRight;
    QStyledItemDelegate::paint(Painter, o, Index);
    return;
  }
  const QColor back = selected ? Option.palette.highlight().color() : Index.data(Qt::BackgroundRole).value<QColor>();
  const bool hover = Index.row() == Frame_->HoverRecord && Index.column() == Frame_->HoverColumn;
  PaintActionCell(Painter, Option.rect, back, hover ? Option.palette.highlight().color() : back, icon);
}

// ---------------------------------------------------------------------------

TFrameScanResultsDisplay::TFrameScanResultsDisplay(QWidget* Parent) : QWidget(Parent) {
  setObjectName("FrameScanResultsDisplay");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pnlDescription = new QWidget(this);
  pnlDescription->setObjectName("pnlDescription");
  auto* dl = new QVBoxLayout(pnlDescription);
  dl->setContentsMargins(0, 0, 0, 0);
  memDescription = new QPlainTextEdit(pnlDescription);
  memDescription->setObjectName("memDescription");
  memDescription->setReadOnly(true);
  dl->addWidget(memDescription);
  pnlDescription->hide();
  grdResults = new QTableView(this);
  grdResults->setObjectName("grdResults");
  grdResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdResults->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdResults->setSelectionMode(QAbstractItemView::SingleSelection);
  grdResults->setTextElideMode(Qt::ElideRight);
  grdResults->verticalHeader()->hide();
  grdResults->setMouseTracking(true);
  grdResults->viewport()->installEventFilter(this);
  grdResults->installEventFilter(this);
  grdResults->setContextMenuPolicy(Qt::CustomContextMenu);
  DataSource_ = new TScanResultsDataSource(this);
  grdResults->setModel(DataSource_);
  grdResults->setItemDelegate(new TScanResultsDelegate(this));
  grdResults->horizontalHeader()->setSectionsClickable(true);
  layout->addWidget(pnlDescription);
  layout->addWidget(grdResults, 1);

  pmnuSearchResults = new QMenu(this);
  pmnuSearchResults->setObjectName("pmnuSearchResults");
  auto add = [this](const char* name, const char* caption, std::function<void()> act) {
    QAction* a = pmnuSearchResults->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, std::move(act));
  };
  add("mitmPriceData", "Price Data", [this] { OpenPriceData(); });
  add("mitmFundamentalData", "Fundamental Data", [this] { OpenFundamentalData(); });
  add("mitmPriceChart", "Price Chart", [this] { OpenPriceChart(); });
  add("mitmVolatilityCharts", "Volatility Charts", [this] { OpenVolatilityChart(); });
  add("mitmTradeAnalysis", "Trade Analysis", [this] { OpenTradeAnalysis(); });
  add("mitmOptionsChain", "Options Chain", [this] { OpenOptionsChain(); });
  add("mitmInformation", "Information", [this] { OpenInformation(); });
  pmnuSearchResults->addSeparator();
  add("mitmPrintResults", "Print Results", [this] { PrintResults(); });
  add("mitmBuy", "Buy", [this] { Trade(kTradeActionBuy); });
  add("mitmSell", "Sell", [this] { Trade(kTradeActionSell); });
  connect(pmnuSearchResults, &QMenu::aboutToShow, this, [this] {
    const TScannerResultItem* row = FocusedRow();
    for (const char* n : {"mitmPriceData", "mitmFundamentalData", "mitmPriceChart", "mitmInformation"})
      pmnuSearchResults->findChild<QAction*>(n)->setEnabled(row != nullptr);
    for (const char* n : {"mitmVolatilityCharts", "mitmTradeAnalysis", "mitmOptionsChain"})
      pmnuSearchResults->findChild<QAction*>(n)->setEnabled(OffersOptionActions(row));
  });
  connect(grdResults, &QTableView::customContextMenuRequested, this,
          [this](const QPoint& p) { pmnuSearchResults->popup(grdResults->viewport()->mapToGlobal(p)); });
  connect(grdResults->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int s) { HeadingClicked(s); });
  connect(grdResults, &QTableView::clicked, this, [this](const QModelIndex& i) { CellClicked(i); });
  // A double click elsewhere in a row opens its chart too; the icon cells act
  // on their click, and a compact list beside a chart changes that chart.
  connect(grdResults, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    if (!Compact && i.isValid() && IconOf(i.row(), i.column()) < 0) OpenPriceChart();
  });
  SelectTimer.setSingleShot(true);
  SelectTimer.setInterval(0);
  connect(&SelectTimer, &QTimer::timeout, this, [this] { SelectTimerFired(); });
  connect(grdResults->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { SelectTimer.start(); });
}

TFrameScanResultsDisplay::~TFrameScanResultsDisplay() {
  SelectTimer.stop();
  grdResults->setModel(nullptr);
  if (Result) Result->ShownRows.Clear();  // the rows stay owned by the result
}

QColor TFrameScanResultsDisplay::RowColour(int Row) { return Row % 2 == 0 ? QColor(227, 234, 238) : QColor(Qt::white); }

QPixmap TFrameScanResultsDisplay::FilterGlyph(int Filter) {
  QPixmap p(12, 12);
  p.fill(Qt::transparent);
  QPainter painter(&p);
  painter.setRenderHint(QPainter::Antialiasing);
  if (Filter == 1) {
    painter.setBrush(QColor(40, 140, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(1, 1, 10, 10);
  } else if (Filter == 2) {
    painter.setBrush(QColor(230, 160, 30));
    painter.setPen(Qt::NoPen);
    painter.drawRect(2, 2, 8, 8);
  } else {
    painter.setPen(QColor(150, 150, 150));
    painter.drawEllipse(1, 1, 10, 10);
  }
  return p;
}

int TFrameScanResultsDisplay::IconOf(int Row, int Column) const {
  const TScannerResultItem* r = DataSource_->RowAt(Row);
  if (!r || Column < 0 || Column >= static_cast<int>(ColumnKinds.size())) return -1;
  auto resultType = [r] { return r->ResultType == 0 ? 156 : r->ResultType == 1 ? 165 : 209; };
  if (Compact && Column == 0) return resultType();
  if (Column == OptionAnalysisColumn) return 98;
  switch (ColumnKinds[static_cast<std::size_t>(Column)]) {
    case ckPriceChart: return 101;
    case ckResultType: return resultType();
    case ckBuy: return 282;
    case ckSell: return ColumnTags[static_cast<std::size_t>(Column)] < 0 ? 283 : -1;
    default: return -1;
  }
}

void TFrameScanResultsDisplay::BuildColumns() {
  ColumnKinds.clear();
  ColumnTags.clear();
  ColumnCaptions.clear();
  PriceChartColumn = BuyColumn = SellColumn = OptionAnalysisColumn = ResultTypeColumn = -1;
  if (!Result) return;
  if (Result->Columns.Count() == 0) Result->AddDefaultColumns();
  auto addColumn = [this](int kind, int tag, const std::string& caption) {
    ColumnKinds.push_back(kind);
    ColumnTags.push_back(tag);
    ColumnCaptions.push_back(caption);
    return static_cast<int>(ColumnKinds.size()) - 1;
  };
  if (Compact) {
    addColumn(ckSymbol, -1, "Symbol");
    addColumn(ckDescription, -1, "Description");
    return;
  }
  for (int i = 0; i < Result->Columns.Count(); ++i) {
    TScannerResultColumn* c = Result->Columns.GetItem(i);
    if (!IsIconHint(c->ColumnHint)) {
      if (!KeepColumnFilters && c->Sequence >= 0) c->Filter = 0;
      int kind = ckSell + static_cast<int>(ColumnKinds.size());
      if (c->ColumnName == "Symbol") kind = ckSymbol;
      else if (c->ColumnName == "Description") kind = ckDescription;
      else if (c->ColumnName == "Exchange") kind = ckExchange;
      else if (c->ColumnHint == "Construction") kind = ckConstruction;
      else if (c->ColumnName == "Data Date") kind = ckDataDate;
      addColumn(kind, kind >= ckSell ? c->Sequence : -1, c->ColumnName);
      continue;
    }
    if ((c->ColumnHint == "Price Chart" || c->ColumnHint == "Option Analysis") && !ShowPriceChartColumn) continue;
    int kind = ckPriceChart;
    if (c->ColumnHint == "Result Type") kind = ckResultType;
    else if (c->ColumnHint == "Buy") kind = ckBuy;
    else if (c->ColumnHint == "Sell") kind = ckSell;
    const int at = addColumn(kind, -1, "");
    if (c->ColumnHint == "Price Chart") PriceChartColumn = at;
    else if (c->ColumnHint == "Option Analysis") OptionAnalysisColumn = at;
    else if (c->ColumnHint == "Result Type") ResultTypeColumn = at;
    else if (c->ColumnHint == "Buy") BuyColumn = at;
    else SellColumn = at;
  }
}

void TFrameScanResultsDisplay::SetScanResult(TScanerResult* R) {
  Result = R;
  BuildColumns();
  BindRows();
  QHeaderView* header = grdResults->horizontalHeader();
  for (int i = 0; i < static_cast<int>(ColumnKinds.size()); ++i) {
    const bool icon = i == PriceChartColumn || i == BuyColumn || i == SellColumn || i == OptionAnalysisColumn ||
                      i == ResultTypeColumn;
    header->setSectionResizeMode(i, icon ? QHeaderView::Fixed : QHeaderView::Interactive);
    if (icon) grdResults->setColumnWidth(i, 18);
    else if (Compact && i == 0) grdResults->setColumnWidth(i, std::max(28, grdResults->columnWidth(i)));
    else grdResults->setColumnWidth(i, ColumnKinds[static_cast<std::size_t>(i)] == ckDescription ? 200 : 90);
  }
}

void TFrameScanResultsDisplay::ClearResults() {
  if (Result) Result->Clear(true, true);
  Result = nullptr;
  BuildColumns();
  BindRows();
}

void TFrameScanResultsDisplay::BindRows() {
  HoverRecord = HoverColumn = -1;
  LastSelectedRow = nullptr;
  if (Result) Result->ApplyFilter();
  DataSource_->Rebind();
  if (SortColumn_ >= 0 && SortColumn_ < static_cast<int>(ColumnKinds.size())) DataSource_->sort(SortColumn_, SortOrder_);
  DataSource_->Refresh();
  if (OnRowsChanged) OnRowsChanged();
}

void TFrameScanResultsDisplay::RefreshResults() { DataSource_->Refresh(); }

int TFrameScanResultsDisplay::ShownCount() const { return DataSource_->rowCount(); }

void TFrameScanResultsDisplay::SetDescription(const std::string& Text) {
  DescriptionText = Text;
  memDescription->setPlainText(Q(Text));
  pnlDescription->setVisible(!Text.empty());
  const int lines = std::max(1, memDescription->document()->blockCount());
  pnlDescription->setFixedHeight(std::max(65, 16 * lines));
}

TScannerResultItem* TFrameScanResultsDisplay::FocusedRow() const {
  const QModelIndex i = grdResults->currentIndex();
  return i.isValid() ? DataSource_->RowAt(i.row()) : nullptr;
}

void TFrameScanResultsDisplay::FocusNextRow() {
  const QModelIndex i = grdResults->currentIndex();
  const int n = DataSource_->rowCount();
  if (!i.isValid() || n == 0) return;
  SelectTimer.stop();
  grdResults->selectRow((i.row() + 1) % n);
}

void TFrameScanResultsDisplay::FocusPriorRow() {
  const QModelIndex i = grdResults->currentIndex();
  const int n = DataSource_->rowCount();
  if (!i.isValid() || n == 0) return;
  SelectTimer.stop();
  grdResults->selectRow((i.row() + n - 1) % n);
}

void TFrameScanResultsDisplay::SelectLastRow() {
  for (int r = 0; r < DataSource_->rowCount(); ++r)
    if (DataSource_->RowAt(r) == LastSelectedRow) {
      SelectTimer.stop();
      grdResults->selectRow(r);
      return;
    }
}

void TFrameScanResultsDisplay::GetFocusedSymbol(TSymbolRec& Record) const {
  Record = TSymbolRec();
  if (const TScannerResultItem* r = FocusedRow()) r->GetSymbolRec(Record);
}

bool TFrameScanResultsDisplay::CheckSymbol(const TScannerResultItem* Row) {
  if (!Row) return false;
  TSymbolRec rec;
  Row->GetSymbolRec(rec);
  if (TSecurityServices::SymbolExists(rec)) return true;
  if (!SymbolMessageShown) {
    SymbolMessageShown = true;
    ShowMessage("Symbol information missing for \"" + Row->Symbol + "\" on \"" + Row->Exchange +
                "\".  Please run the Symbols Maintentance Wizard.");
    SymbolMessageShown = false;
  }
  return false;
}

namespace {
TSymbolRec CompletedRecord(const TScannerResultItem* Row) {
  TSymbolRec rec;
  Row->GetSymbolRec(rec);
  return rec;
}
}  // namespace

void TFrameScanResultsDisplay::OpenPriceChart() {
  TScannerResultItem* row = FocusedRow();
  if (!CheckSymbol(row)) return;
  const TDateTime date = row->DataDate > 0 ? row->DataDate : Result ? Result->DataDate : 0;
  const TChartListItemList* list = nullptr;
  int index = -1;
  if (Result) {
    // The chart list holds the shown rows, or all rows when none is shown.
    list = &Result->GetChartList();
    const TScannerResultList& rows = Result->ShownRows.Count() > 0 ? Result->ShownRows : Result->AllRows;
    for (int i = 0; i < rows.Count() && index < 0; ++i)
      if (rows.GetItem(i) == row) index = i;
  }
  TGlobalForms::OpenChart(CompletedRecord(row), "", KelvarnSettings()->GetDefaultChartTemplate(),
                          Result ? Result->AdditionalSeries : "", Result ? Result->RemoveSeries : "", date, -1,
                          nullptr, -1, 0, 0, list, index);
}

void TFrameScanResultsDisplay::Trade(int Action) {
  TScannerResultItem* row = FocusedRow();
  if (!CheckSymbol(row)) return;
  TTradeItem item;
  item.Symbol = CompletedRecord(row);
  if (SymbolsDatabase) SymbolsDatabase->CompleteSymbolRec(item.Symbol);
  item.Quantity = 1;
  item.Action = Action;
  if (ChartActionHooks().PlaceTrade) ChartActionHooks().PlaceTrade({item});
}

void TFrameScanResultsDisplay::OpenPriceData() {
  if (TScannerResultItem* row = FocusedRow(); CheckSymbol(row)) TGlobalForms::OpenPriceData(CompletedRecord(row));
}
void TFrameScanResultsDisplay::OpenFundamentalData() {
  if (TScannerResultItem* row = FocusedRow(); CheckSymbol(row)) TGlobalForms::OpenFundamentalDetail(CompletedRecord(row));
}
void TFrameScanResultsDisplay::OpenInformation() {
  if (TScannerResultItem* row = FocusedRow(); CheckSymbol(row) && ChartActionHooks().ShowSymbolInformation)
    ChartActionHooks().ShowSymbolInformation(CompletedRecord(row));
}
void TFrameScanResultsDisplay::OpenVolatilityChart() {
  if (TScannerResultItem* row = FocusedRow(); CheckSymbol(row)) TGlobalForms::OpenVolatilityChart(CompletedRecord(row));
}

void TFrameScanResultsDisplay::OpenTradeAnalysis() {
  if (TScannerResultItem* row = FocusedRow(); CheckSymbol(row)) OpenSymbolTradeAnalysis(CompletedRecord(row));
}
void TFrameScanResultsDisplay::OpenOptionsChain() {
  if (TScannerResultItem* row = FocusedRow(); CheckSymbol(row)) OpenSymbolOptionsChain(CompletedRecord(row));
}

void TFrameScanResultsDisplay::PrintResults() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  QPainter painter(&printer);
  const double scale = std::min(printer.pageRect(QPrinter::DevicePixel).width() / double(grdResults->width()), 4.0);
  painter.scale(scale, scale);
  grdResults->render(&painter);
}

void TFrameScanResultsDisplay::HeadingClicked(int Section) {
  if (!Result || Section < 0 || Section >= static_cast<int>(ColumnKinds.size())) return;
  const int tag = ColumnTags[static_cast<std::size_t>(Section)];
  if (tag >= 0 && ColumnKinds[static_cast<std::size_t>(Section)] >= ckSell) {
    for (int i = 0; i < Result->Columns.Count(); ++i) {
      TScannerResultColumn* c = Result->Columns.GetItem(i);
      if (c->Sequence == tag) c->Filter = c->Filter == 0 ? 1 : 0;
    }
    BindRows();
    return;
  }
  const int kind = ColumnKinds[static_cast<std::size_t>(Section)];
  if (kind >= ckPriceChart && kind <= ckSell) return;  // icon columns do not sort
  SortOrder_ = SortColumn_ == Section && SortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  SortColumn_ = Section;
  DataSource_->sort(Section, SortOrder_);
}

void TFrameScanResultsDisplay::CellClicked(const QModelIndex& Index) {
  if (!Index.isValid()) return;
  const int c = Index.column();
  if (c == PriceChartColumn || c == ResultTypeColumn) OpenPriceChart();
  else if (c == BuyColumn) Trade(kTradeActionBuy);
  else if (c == SellColumn) Trade(kTradeActionSell);
}

void TFrameScanResultsDisplay::SelectTimerFired() {
  SelectTimer.stop();
  TScannerResultItem* row = FocusedRow();
  if (!OnSymbolSelected || !row || !CheckSymbol(row)) return;
  LastSelectedRow = row;
  TSymbolRec rec;
  row->GetSymbolRec(rec);
  OnSymbolSelected(rec, Result ? Result->Compression : scDaily, row->TradeType, Result ? Result->DataDate : 0);
}

bool TFrameScanResultsDisplay::eventFilter(QObject* Watched, QEvent* Event) {
  return FilterResultsGridEvent(
             grdResults, Watched, Event, [this](const QModelIndex& I) { return IconOf(I.row(), I.column()) >= 0; },
             HoverRecord, HoverColumn, [this] { OpenPriceChart(); }) ||
         QWidget::eventFilter(Watched, Event);
}

}  // namespace mivo
