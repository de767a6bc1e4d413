#pragma once
// Table models over an account's orders and the events of the focused
// order, by the column identifiers the account window's grids use. A value
// that cannot be produced leaves its cell empty.
#include <QAbstractTableModel>
#include <QVariant>

#include "broking/BrokerObjects.h"

namespace mivo::broking {

// The value of column `id` of an order row (0 broker id ... 13 note).
QVariant OrderColumnValue(const TBrokerOrder& order, int id);
// The value of column `id` of an event row (0 broker id ... 4 event text).
QVariant OrderEventColumnValue(const TBrokerOrderEvent& event, int id);

class TBrokerOrderDS : public QAbstractTableModel {
  Q_OBJECT
public:
  static constexpr int kColumns = 14;
  explicit TBrokerOrderDS(const std::vector<std::unique_ptr<TBrokerOrder>>* orders, QObject* parent = nullptr)
      : QAbstractTableModel(parent), orders_(orders) {}
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Tells the views that the list was replaced.
  void DataChanged();
  const TBrokerOrder* OrderAt(int row) const;
  // An order row has detail rows when it has events.
  bool HasDetails(int row) const;

private:
  const std::vector<std::unique_ptr<TBrokerOrder>>* orders_;
};

class TBrokerOrderEventDS : public QAbstractTableModel {
  Q_OBJECT
public:
  static constexpr int kColumns = 5;
  using QAbstractTableModel::QAbstractTableModel;
  // The order in the focused row of the order grid; none shows no rows.
  void SetFocusedOrder(const TBrokerOrder* order);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
  const TBrokerOrder* order_ = nullptr;
};

QVariant PositionColumnValue(const TBrokerPosition& position, int id);
QVariant BalanceColumnValue(const TBrokerBalanceLineItem& line, int id);
QVariant ActivityColumnValue(const TBrokerActivity& activity, int id);

// A grid source over one list of an account: one row per item.
template <class T> class TBrokerListDS : public QAbstractTableModel {
public:
  using TColumn = QVariant (*)(const T&, int);
  TBrokerListDS(const std::vector<std::unique_ptr<T>>* items, int columns, TColumn column, QObject* parent = nullptr)
      : QAbstractTableModel(parent), items_(items), columns_(columns), column_(column) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || !items_ ? 0 : static_cast<int>(items_->size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
    const T* item = ItemAt(index.row());
    return role == Qt::DisplayRole && item ? column_(*item, index.column()) : QVariant();
  }
  const T* ItemAt(int row) const {
    if (!items_ || row < 0 || row >= static_cast<int>(items_->size())) return nullptr;
    return (*items_)[static_cast<std::size_t>(row)].get();
  }
  // Tells the views that the list was replaced.
  void DataChanged() {
    beginResetModel();
    endResetModel();
  }
  void SetItems(const std::vector<std::unique_ptr<T>>* items) {
    beginResetModel();
    items_ = items;
    endResetModel();
  }

private:
  const std::vector<std::unique_ptr<T>>* items_;
  int columns_;
  TColumn column_;
};

class TBrokerPositionsDS : public TBrokerListDS<TBrokerPosition> {
public:
  static constexpr int kColumns = 9;
  explicit TBrokerPositionsDS(const std::vector<std::unique_ptr<TBrokerPosition>>* items, QObject* parent = nullptr)
      : TBrokerListDS(items, kColumns, &PositionColumnValue, parent) {}
};
class TBrokerActivityDS : public TBrokerListDS<TBrokerActivity> {
public:
  static constexpr int kColumns = 6;
  explicit TBrokerActivityDS(const std::vector<std::unique_ptr<TBrokerActivity>>* items, QObject* parent = nullptr)
      : TBrokerListDS(items, kColumns, &ActivityColumnValue, parent) {}
};
// The lines of a balance; no rows without one (an account without a balance).
class TBrokerBalanceDS : public TBrokerListDS<TBrokerBalanceLineItem> {
public:
  static constexpr int kColumns = 4;
  explicit TBrokerBalanceDS(const TBrokerBalance* balance, QObject* parent = nullptr)
      : TBrokerListDS(balance ? &balance->FLines : nullptr, kColumns, &BalanceColumnValue, parent) {}
};

}  // namespace mivo::broking
