#include "settings/ColumnStyles.h"

namespace mivo {

void TColumnStylesItem::SetDecimalPlaces(std::int32_t n) {
  DecimalPlaces = n;
  DisplayFormat = n <= 0 ? "0" : "0." + std::string(static_cast<std::size_t>(n), '0');
}

TColumnStylesItem* TColumnStylesCollection::Add() {
  items_.push_back(std::make_unique<TColumnStylesItem>());
  return items_.back().get();
}

TColumnStylesItem* TColumnStylesCollection::GetItem(int index) const {
  CheckListIndex(index, Count());
  return items_[static_cast<std::size_t>(index)].get();
}

}  // namespace mivo
