#pragma once
// The grid of one pre-computed list's results, or of an intersection: action
// cells (chart, fundamentals, buy, sell, company profile, option strategy),
// the security's texts and one column per criterion, with the column filters
// of the service's lists ANDed, and the per-symbol actions of the menus.
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/ChartListItems.h"
#include "core/SymbolListUnit.h"
#include "scanner/ScannerResults.h"

class QMenu;
class QTableView;

namespace mivo {

class TOptionTradeDetail;
class TScanResultsFrame;
struct TPrintedGrid;

// Column tags: the fixed columns, then criterion columns above 10.
inline constexpr int ctTradeSetup = 0, ctChart = 1, ctFund = 2, ctSymbol = 3, ctDescription = 4, ctExchange = 5,
                     ctStrat = 6, ctConstruction = 7, ctCompanyProfile = 8, ctTradeBuy = 9, ctTradeSell = 10;

// The grid's rows: the cell texts of every listed result row by column.
class TScanResultsRowsModel : public QAbstractTableModel {
public:
  explicit TScanResultsRowsModel(TScanResultsFrame* Frame);
  int rowCount(const QModelIndex& = QModelIndex()) const override { return static_cast<int>(Rows.size()); }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return static_cast<int>(Tags.size()); }
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  void Reset(std::vector<int> NewTags, std::vector<int> NewFields, std::vector<std::string> NewCaptions,
             std::vector<std::vector<std::string>> NewRows, std::vector<TScannerResultItem*> NewItems);

  std::vector<int> Tags;
  std::vector<int> Fields;  // each column's entry in a row's texts, -1 for none
  std::vector<std::string> Captions;
  std::vector<std::vector<std::string>> Rows;
  std::vector<TScannerResultItem*> Items;  // the result row of each grid row
  std::vector<int> Positions;              // each grid row's place as built

  // Orders the rows by a column's text ignoring case; Ascending -1 puts back the built order.
  void SortRows(int Column, int Ascending);

private:
  TScanResultsFrame* Frame_;
};

// Action cells: a centred picture in a one-pixel frame, hot under the mouse.
class TScanResultsCellPainter : public QStyledItemDelegate {
public:
  explicit TScanResultsCellPainter(TScanResultsFrame* Frame);
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

private:
  TScanResultsFrame* Frame_;
};

// One column filter: the cell must equal (or differ from) the value.
struct TColumnFilter {
  std::string Caption;
  bool Equal = true;
  std::string Value;
  int Field = -1;  // the entry of a row's texts it tests
};

// What the price chart of a row is opened with.
struct TPrecomputedChartRequest {
  TSymbolRec Symbol;
  std::uint8_t TradeType = 0;
  TDateTime ResultDate = 0;
  int RowIndex = -1;  // the focused row's position in the result's rows
  std::vector<TChartListItem> ChartList;
  int Period = 0;
  TDateTime ShowDate = 0;
  std::string RemoveSeries, AdditionalSeries;
};

// The portfolio service's option windows of a security: its analysis view
// "CrossTab" and its option chain. Both results frames open them.
void OpenSymbolTradeAnalysis(const TSymbolRec& Symbol);
void OpenSymbolOptionsChain(const TSymbolRec& Symbol);

class TScanResultsFrame : public QWidget {
  Q_OBJECT
public:
  explicit TScanResultsFrame(QWidget* Parent = nullptr);
  ~TScanResultsFrame() override;

  void ShowResult(TScanerResult* Result, bool OptionablesOnly, int Period);
  void ShowResultFiltered(TScanerResult* Result, bool OptionablesOnly, const std::string& MarketCapFilter, int Period);
  void ClearResults();
  // "NONE" symbol and exchange when no row has the focus.
  void GetFocusedSymbol(TSymbolRec& Record) const;
  TScannerResultItem* FocusedRow() const;
  const std::vector<TColumnFilter>& Filters() const { return Filters_; }
  // The grid column of a tag, -1 when not there; the tag of a column.
  int ColumnOfTag(int Tag) const;
  int TagOf(int Column) const;
  static bool IsActionTag(int Tag);
  // The hint of a cell ("Price Chart for BHP", ...); empty for data cells.
  std::string HintOf(int Row, int Column) const;
  // The icon of a cell of the application's list, -1 for text cells.
  int IconOf(int Row, int Column) const;
  // The chart of the focused row: the listed rows of the period to step through.
  TPrecomputedChartRequest ChartRequest() const;
  // What "Print Results" previews: caption, headers, rows and footer.
  TPrintedGrid PrintedResults() const;
  // The shown result rows in grid order.
  std::vector<TScannerResultItem*> ShownRows() const;

  // The actions on the focused row, each after the symbol check.
  bool CheckSymbol(const TSymbolRec& Record);
  void OpenPriceChart();
  void OpenFundamentals();
  void OpenCompanyProfile();
  void OpenPriceData();
  void Buy();
  void Sell();
  void ShowInformation();
  void OpenVolatilityChart();
  void OpenOptionsChain();
  void OpenTradeAnalysis();
  void OpenStrategyTrade();
  void CompareSelected();
  void PrintResults();
  // The trade made from the focused row's strategy; nil when the row has none.
  std::unique_ptr<TOptionTradeDetail> BuildStrategyTrade(const TSymbolRec& Symbol);
  // Runs the action of an action cell; false for other cells.
  bool RunCellAction(const QModelIndex& Index);

  QTableView* grdResults;
  QMenu* pmnuResults;
  // The heading's menu: sorting of the security's texts and best fit.
  QMenu* pmnuHeader;
  // The column the heading menu was opened on; sets which of its items apply.
  void PrepareHeaderMenu(int Column);
  int HeaderColumn = -1;
  TScanResultsRowsModel* Model;
  TScanerResult* Result = nullptr;
  int Period = 0;
  bool OptionablesOnly = false;
  std::string MarketCapFilter;
  TSymbolRec LastSymbol;
  int HoverColumn = -1, HoverRecord = -1;
  // The option trade last handed to the option quotes window, kept alive for it.
  std::unique_ptr<TOptionTradeDetail> StrategyTrade;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  bool Passes(const std::vector<std::string>& Cells) const;
  bool TakeFocusedSymbol();
  void Trade(int Action);
  std::vector<TColumnFilter> Filters_;
};

}  // namespace mivo
