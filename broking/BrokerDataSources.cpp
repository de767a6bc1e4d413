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

namespace mivo::broking {

QVariant PositionColumnValue(const TBrokerPosition& p, int id) {
  try {
    switch (id) {
      case 0: return QString::fromStdString(p.FBrokerId);
      case 1: return QString::fromStdString(TBrokerBase::CountryToCode(p.FCountry));
      case 2: return QString::fromStdString(p.FInstrument->FSymbol);
      case 3: return QString::fromStdString(p.FInstrument->FDescription);
      case 4: return p.FInstrument->FLast;
      case 5: return p.FHolding;
      case 6: return static_cast<double>(p.FValue) / 10000.0;
      case 7: return p.FPrice;
      case 8: return QString::fromStdString(p.FCurrency);
      default: return {};
    }
  } catch (...) {
    return {};
  }
}

QVariant BalanceColumnValue(const TBrokerBalanceLineItem& l, int id) {
  try {
    switch (id) {
      case 0: return QString::fromStdString(TBrokerBase::CountryToCode(l.FCountry));
      case 1: return QString::fromStdString(l.FLabel);
      case 2: return static_cast<double>(l.FAmount) / 10000.0;
      case 3: return QString::fromStdString(l.FCurrency);
      default: return {};
    }
  } catch (...) {
    return {};
  }
}

QVariant ActivityColumnValue(const TBrokerActivity& a, int id) {
  try {
    switch (id) {
      case 0: return QString::fromStdString(a.FBrokerId);
      case 1: return QString::fromStdString(TBrokerBase::CountryToCode(a.FCountry));
      case 2: return a.FKind;
      case 3: return a.FDate;
      case 4: return QString::fromStdString(a.FSymbol);
      case 5: return QString::fromStdString(a.FDescription);
      default: return {};
    }
  } catch (...) {
    return {};
  }
}

}  // namespace mivo::broking
