#include "portfolio/forms/FrameTransactions.h"

#include <QFont>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

#include "base/Formatting.h"

namespace mivo {

namespace {
struct TColumnDef {
  const char* Name;
  const char* Caption;
  int Field;  // -1: the entry implied volatility
};
const TColumnDef kColumns[TTransactionsFrame::ColumnCount] = {
    {"ColDate", "Date", mdfFillDate},          {"ColAction", "Action", mdfType},
    {"ColType", "Type", mdfInstrument},        {"ColQty", "Qty", mdfFillQuantity},
    {"colContracts", "Contracts", mdfContracts}, {"ColSymbol", "Symbol", mdfSymbol},
    {"ColExpire", "Expire", mdfExpiryDate},    {"ColStrike", "Strike", mdfStrikePrice},
    {"ColBidAsk", "Bid/Ask", mdfBidAsk},       {"ColModel", "Model", mdfModelPrice},
    {"ColEntryPrice", "Entry Price", mdfEntryPrice}, {"ColComm", "Comm", mdfFees},
    {"ColTotal", "Total", mdfTotal},           {"ColVolatility", "Volatility", mdfVolatility},
    {"ColEntryIV", "Entry IV", -1},            {"ColVol", "Vol", mdfVolume},
    {"ColOI", "OI", mdfOpenInterest},          {"ColDays", "Days", mdfDays},
};
std::string Format(int field, double v) {
  return FormatFloat(DisplayFieldFormat(static_cast<TMivoDisplayField>(field)), v);
}
}  // namespace

void TTransactionsDataSource::SetTradeDetail(TTradeDetailBase* detail, TEntryVolatility underlying) {
  beginResetModel();
  detail_ = detail;
  underlying_ = std::move(underlying);
  endResetModel();
}

int TTransactionsDataSource::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return (detail_ ? detail_->Transactions->Count() : 0) + 1;
}

int TTransactionsDataSource::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : TTransactionsFrame::ColumnCount;
}

std::string TTransactionsDataSource::CellText(int row, int column) const {
  if (column < 0 || column >= TTransactionsFrame::ColumnCount) return std::string();
  const TTransBaseList* list = detail_ ? detail_->Transactions.get() : nullptr;
  const int count = list ? list->Count() : 0;
  if (row < count) {
    TTransBase& t = *list->GetItem(row);
    const int field = kColumns[column].Field;
    if (field >= 0) {
      std::string s;
      t.GetColumnTextFormatted(DisplayFieldFormat(static_cast<TMivoDisplayField>(field)), field, s, 1);
      return s;
    }
    if (!underlying_ || t.GetSymbol().Instrument != "Option") return "-";
    const double iv = underlying_(t, std::floor(t.GetFillDate()));
    return iv == -1 ? std::string("-") : Format(mdfEntryVolatility, iv * 100);
  }
  // The summary row.
  switch (column) {
    case TTransactionsFrame::ColEntryPrice: {
      double premium = 0;
      for (int i = 0; i < count; ++i) {
        TTransBase& t = *list->GetItem(i);
        const int type = t.GetTransType();
        const double multiplier = t.GetColumnValue(mdfMultiplier);
        const double entry = t.GetColumnValue(mdfEntryPrice);
        if (type == ttBuy || type == ttSell) {
          if (multiplier != 0) {
            const double v = t.GetColumnValue(mdfFillQuantity) * entry / multiplier;
            premium += type == ttBuy ? -v : v;
          }
        } else {
          premium += entry;
        }
      }
      return Format(mdfEntryPrice, premium);
    }
    case TTransactionsFrame::ColComm: return Format(mdfFees, list ? -list->SumColumn(mdfFees, false, 1) : 0);
    case TTransactionsFrame::ColTotal:
      return Format(mdfTotal, list ? std::fabs(list->SumColumn(mdfTotal, true, 1)) : 0);
    case TTransactionsFrame::ColVolatility:
      if (count == 0) return std::string();
      return list->SumColumn(mdfTotal, true, 1) > 0 ? "Credit" : "Debit";
    default: return std::string();
  }
}

QVariant TTransactionsDataSource::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString(CellText(index.row(), index.column()));
  if (role == Qt::FontRole && index.row() == rowCount() - 1) {
    QFont f;
    f.setBold(true);
    return f;
  }
  return {};
}

QVariant TTransactionsDataSource::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= TTransactionsFrame::ColumnCount)
    return {};
  return QString(kColumns[section].Caption);
}

TTransactionsFrame::TTransactionsFrame(QWidget* parent) : QFrame(parent) {
  setObjectName("TransactionsFrame");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  source_ = new TTransactionsDataSource(this);
  view_ = new QTableView(this);
  view_->setObjectName("gvTransactions");
  view_->setModel(source_);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setShowGrid(false);
  view_->setSortingEnabled(false);
  view_->setTextElideMode(Qt::ElideRight);
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  layout->addWidget(view_);
}

void TTransactionsFrame::SetTradeDetail(TTradeDetailBase* detail, TEntryVolatility underlying) {
  source_->SetTradeDetail(detail, std::move(underlying));
  Refit();
}

void TTransactionsFrame::ShowColumn(TColumn column, bool show) { view_->setColumnHidden(column, !show); }

void TTransactionsFrame::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  Refit();
}

void TTransactionsFrame::Refit() { view_->resizeRowsToContents(); }

}  // namespace mivo
