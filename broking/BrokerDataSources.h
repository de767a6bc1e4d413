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

}  // namespace mivo::broking
