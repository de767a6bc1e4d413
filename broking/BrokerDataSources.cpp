#include "broking/BrokerDataSources.h"

namespace mivo::broking {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

QVariant OrderColumnValue(const TBrokerOrder& o, int id) {
  try {
    switch (id) {
      case 0: return Q(o.FBrokerId);
      case 1: return TBrokerBase::OrderStatusImageIndex(o.FStatus);
      case 2: return Q(TBrokerBase::CountryToCode(o.FCountry));
      case 3: return Q(o.FReference);
      case 4: return Q(o.FGroupId);
      case 5: return Q(o.SymbolsText());
      case 6: return Q(o.Description());
      case 7: return Q(o.ActionsText());
      case 8: return Q(o.QuantitiesText());
      case 9: return Q(TBrokerBase::PriceTypeText(o.FPriceType));
      case 10: return o.FDate;
      case 11: return Q(TBrokerBase::DurationCode(o.FDuration));
      case 12: return Q(TBrokerBase::OrderStatusText(o.FStatus));
      case 13: return Q(o.FNote);
      default: return {};
    }
  } catch (...) {
    return {};
  }
}

QVariant OrderEventColumnValue(const TBrokerOrderEvent& e, int id) {
  try {
    switch (id) {
      case 0: return Q(e.FBrokerId);
      case 1: return Q(e.FReference);
      case 2: return e.FDate;
      case 3: return Q(TBrokerBase::EventKindText(e.FKind));
      case 4: return Q(e.EventText());
      default: return {};
    }
  } catch (...) {
    return {};
  }
}

int TBrokerOrderDS::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !orders_) return 0;
  int n = 0;
  for (const auto& o : *orders_) n += o ? 1 : 0;  // packed: empty slots do not count
  return n;
}

const TBrokerOrder* TBrokerOrderDS::OrderAt(int row) const {
  if (!orders_ || row < 0) return nullptr;
  for (const auto& o : *orders_)
    if (o && row-- == 0) return o.get();
  return nullptr;
}

bool TBrokerOrderDS::HasDetails(int row) const {
  const TBrokerOrder* o = OrderAt(row);
  return o && !o->FEvents.empty();
}

QVariant TBrokerOrderDS::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole) return {};
  const TBrokerOrder* o = OrderAt(index.row());
  return o ? OrderColumnValue(*o, index.column()) : QVariant();
}

void TBrokerOrderDS::DataChanged() {
  beginResetModel();
  endResetModel();
}

void TBrokerOrderEventDS::SetFocusedOrder(const TBrokerOrder* order) {
  beginResetModel();
  order_ = order;
  endResetModel();
}

int TBrokerOrderEventDS::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !order_ ? 0 : static_cast<int>(order_->FEvents.size());
}

QVariant TBrokerOrderEventDS::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !order_ || index.row() < 0 || index.row() >= rowCount()) return {};
  return OrderEventColumnValue(*order_->FEvents[static_cast<std::size_t>(index.row())], index.column());
}

}  // namespace mivo::broking
