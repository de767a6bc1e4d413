#pragma once
// The frame that shows a scan result in a grid: data columns, one column per
// criterion with the text it showed, and icon columns for a price chart, the
// result type, buying and selling. A click on a criterion's heading switches
// it between required and not required.
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "core/SymbolListUnit.h"
#include "scanner/ScannerResults.h"

class QMenu;
class QPlainTextEdit;
class QTableView;

namespace mivo {

class TFrameScanResultsDisplay;

// Stocks and securities without an instrument kind offer the option entries.
bool OffersOptionActions(const TScannerResultItem* Row);

// Column kinds: 0 Symbol, 1 Description, 2 Exchange, 3 Construction, 4 Data
// Date, 5 Price Chart, 6 Result Type, 7 Buy, 8 Sell, 8 + i criterion column i.
inline constexpr int ckSymbol = 0, ckDescription = 1, ckExchange = 2, ckConstruction = 3, ckDataDate = 4,
                     ckPriceChart = 5, ckResultType = 6, ckBuy = 7, ckSell = 8;

// Feeds the grid from the result's shown rows, in the grid's sort order.
class TScanResultsDataSource : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TScanResultsDataSource(TFrameScanResultsDisplay* Frame);
  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  void sort(int Column, Qt::SortOrder Order) override;

  // The text of a cell by its column kind.
  std::string CellText(int Row, int Column) const;
  TScannerResultItem* RowAt(int Row) const;
  // Rebinds to the result's shown rows (none without a result).
  void Rebind();
  void Refresh();

private:
  TFrameScanResultsDisplay* Frame_;
  std::vector<int> Order_;  // grid row -> shown row
};

// The icon cells: a one-pixel frame (highlighted under the mouse) and the icon.
class TScanResultsDelegate : public QStyledItemDelegate {
public:
  explicit TScanResultsDelegate(TFrameScanResultsDisplay* Frame);
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

private:
  TFrameScanResultsDisplay* Frame_;
};

class TFrameScanResultsDisplay : public QWidget {
  Q_OBJECT
public:
  explicit TFrameScanResultsDisplay(QWidget* Parent = nullptr);
  ~TFrameScanResultsDisplay() override;

  void SetScanResult(TScanerResult* Result);
  void ClearResults();
  void BindRows();
  void RefreshResults();
  void SetDescription(const std::string& Text);
  void FocusNextRow();
  void FocusPriorRow();
  void SelectLastRow();
  void GetFocusedSymbol(TSymbolRec& Record) const;
  void SetSelectDelay(int Milliseconds) { SelectTimer.setInterval(Milliseconds); }
  // The focused row, or nullptr.
  TScannerResultItem* FocusedRow() const;
  int ShownCount() const;

  // The actions on the focused row, each after the symbol check.
  bool CheckSymbol(const TScannerResultItem* Row);
  void OpenPriceChart();
  void Trade(int Action);
  void OpenPriceData();
  void OpenFundamentalData();
  void OpenInformation();
  void OpenVolatilityChart();
  void OpenTradeAnalysis();
  void OpenOptionsChain();
  void PrintResults();

  QTableView* grdResults;
  QMenu* pmnuSearchResults;
  QPlainTextEdit* memDescription;
  QWidget* pnlDescription;
  QTimer SelectTimer;

  std::vector<int> ColumnKinds;
  std::vector<int> ColumnTags;  // a criterion column's Sequence
  std::vector<std::string> ColumnCaptions;
  int HoverRecord = -1, HoverColumn = -1;
  int PriceChartColumn = -1, BuyColumn = -1, SellColumn = -1, OptionAnalysisColumn = -1, ResultTypeColumn = -1;
  bool SymbolMessageShown = false;
  std::function<void(const TSymbolRec& Record, std::uint8_t Compression, std::uint8_t TradeType,
                     TDateTime DataDate)>
      OnSymbolSelected;
  // Told after every rebinding of the rows.
  std::function<void()> OnRowsChanged;
  TScannerResultItem* LastSelectedRow = nullptr;
  bool ShowPriceChartColumn = true;
  std::string DescriptionText;
  TScanerResult* Result = nullptr;
  bool Compact = false;
  bool KeepColumnFilters = false;

  // The icon numbers of a cell, -1 for cells without one.
  int IconOf(int Row, int Column) const;
  // The row's background by its parity.
  static QColor RowColour(int Row);
  // The header glyph of a criterion column by its filter.
  static QPixmap FilterGlyph(int Filter);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void BuildColumns();
  void HeadingClicked(int Section);
  void CellClicked(const QModelIndex& Index);
  void SelectTimerFired();
  TScanResultsDataSource* DataSource_;
  int SortColumn_ = -1;
  Qt::SortOrder SortOrder_ = Qt::AscendingOrder;
};

}  // namespace mivo
