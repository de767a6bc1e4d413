#include "database/SymbolsOptionTypes.h"

namespace mivo {

TOptionType WarrantOptionTypeFromCode(std::int32_t code) {
  if (code == 46 || code == 48) return otCall;
  if (code == 47 || code == 49) return otPut;
  return otNone;
}

TWarrantKind WarrantKindFromTypeCode(const std::string& code) {
  if (code.size() >= 3 && code[2] == '2') return wkBarrier;
  if (code.empty()) return wkNone;
  switch (code[0]) {
    case '0': return wkTrading;
    case '1': return wkInstalment;
    case '2': return wkEndowment;
    case '3':
    case '4': return wkStructured;
    default: return wkNone;
  }
}

std::unique_ptr<TWarrantBase> CreateWarrant(TWarrantKind kind, const TSymbolRec& underlying, const TSymbolRec& symbol) {
  switch (kind) {
    case wkTrading: return std::make_unique<TTradingWarrant>(underlying, symbol);
    case wkInstalment: return std::make_unique<TInstalmentWarrant>(underlying, symbol);
    case wkEndowment: return std::make_unique<TEndowmentWarrant>(underlying, symbol);
    case wkStructured: return std::make_unique<TStructuredInvestmentWarrant>(underlying, symbol);
    case wkBarrier: return std::make_unique<TBarrierWarrant>(underlying, symbol);
    default: return nullptr;
  }
}

int TWarrantList::AddWarrant(std::unique_ptr<TWarrantBase> warrant) {
  items_.push_back(std::move(warrant));
  return Count() - 1;
}

TWarrantBase* TWarrantList::GetItem(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

int TWarrantList::IndexOfSymbol(const TSymbolRec& rec) const {
  for (int i = 0; i < Count(); ++i)
    if (SameSymbol(items_[static_cast<std::size_t>(i)]->GetSymbolRec(), rec)) return i;
  return -1;
}

}  // namespace mivo
