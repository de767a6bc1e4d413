#pragma once
// A read-only grid of one option trade detail's transactions with a summary
// row: net premium, brokerage, total and whether the trade is a debit or a
// credit. The option quotes window embeds it under its chain.
#include <QAbstractTableModel>
#include <QFrame>

#include <functional>

#include "portfolio/PortfolioClasses.h"

class QTableView;

namespace mivo {

// The implied volatility of an option transaction at its fill price on its
// fill day, -1 when it cannot be computed; the options model supplies it.
using TEntryVolatility = std::function<double(TTransBase& option, TDateTime day)>;

class TTransactionsDataSource : public QAbstractTableModel {
  Q_OBJECT
public:
  using QAbstractTableModel::QAbstractTableModel;
  // Neither is owned.
  void SetTradeDetail(TTradeDetailBase* detail, TEntryVolatility underlying);
  TTradeDetailBase* TradeDetail() const { return detail_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // The text of a cell, as the grid shows it.
  std::string CellText(int row, int column) const;

private:
  TTradeDetailBase* detail_ = nullptr;
  TEntryVolatility underlying_;
};

class TTransactionsFrame : public QFrame {
  Q_OBJECT
public:
  enum TColumn {
    ColDate, ColAction, ColType, ColQty, colContracts, ColSymbol, ColExpire, ColStrike, ColBidAsk, ColModel,
    ColEntryPrice, ColComm, ColTotal, ColVolatility, ColEntryIV, ColVol, ColOI, ColDays, ColumnCount
  };
  explicit TTransactionsFrame(QWidget* parent = nullptr);

  void SetTradeDetail(TTradeDetailBase* detail, TEntryVolatility underlying = {});
  TTransactionsDataSource* DataSource() const { return source_; }
  QTableView* View() const { return view_; }

  void ShowColumn(TColumn column, bool show);
  void ShowColumnAction(bool v) { ShowColumn(ColAction, v); }
  void ShowColumnBidAsk(bool v) { ShowColumn(ColBidAsk, v); }
  void ShowColumnComm(bool v) { ShowColumn(ColComm, v); }
  void ShowColumnDate(bool v) { ShowColumn(ColDate, v); }
  void ShowColumnDays(bool v) { ShowColumn(ColDays, v); }
  void ShowColumnEntryIV(bool v) { ShowColumn(ColEntryIV, v); }
  void ShowColumnEntryPrice(bool v) { ShowColumn(ColEntryPrice, v); }
  void ShowColumnExpire(bool v) { ShowColumn(ColExpire, v); }
  void ShowColumnModel(bool v) { ShowColumn(ColModel, v); }
  void ShowColumnOI(bool v) { ShowColumn(ColOI, v); }
  void ShowColumnQty(bool v) { ShowColumn(ColQty, v); }
  void ShowColumnContracts(bool v) { ShowColumn(colContracts, v); }
  void ShowColumnStrike(bool v) { ShowColumn(ColStrike, v); }
  void ShowColumnSymbol(bool v) { ShowColumn(ColSymbol, v); }
  void ShowColumnTotal(bool v) { ShowColumn(ColTotal, v); }
  void ShowColumnType(bool v) { ShowColumn(ColType, v); }
  void ShowColumnVolatility(bool v) { ShowColumn(ColVolatility, v); }
  void ShowColumnVol(bool v) { ShowColumn(ColVol, v); }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void Refit();
  TTransactionsDataSource* source_;
  QTableView* view_;
};

}  // namespace mivo
