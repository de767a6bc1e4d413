#include "core/DataProviderUnit.h"

namespace mivo {

namespace {
std::unique_ptr<TDataProviderList>& ProviderListCell() {
  static std::unique_ptr<TDataProviderList> list;
  return list;
}
}  // namespace

TDataProviderList* DataProviderList() {
  auto& cell = ProviderListCell();
  if (!cell) cell = std::make_unique<TDataProviderList>();
  return cell.get();
}

void FreeDataProviderList() { ProviderListCell().reset(); }

void ClearQuoteValues(TQuoteValues& Values) { Values.fill(0.0); }

void SetClientInfo(TDataProvider& Provider, const std::string& FileVersion, const std::string& ProductNumberText,
                   const std::string& ProductVersion, std::int32_t ProductNumber) {
  Provider.FileVersion = FileVersion;
  Provider.ProductNumberText = ProductNumberText;
  Provider.ProductVersion = ProductVersion;
  Provider.ProductNumber = ProductNumber;
}

int TDataProviderList::Add(std::unique_ptr<TDataProvider> Provider) {
  Items_.push_back(std::move(Provider));
  return Count() - 1;
}

TDataProvider* TDataProviderList::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Items_[static_cast<std::size_t>(Index)].get();
}

int TDataProviderList::IndexOfName(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (Items_[static_cast<std::size_t>(i)]->Name == Name) return i;
  return -1;
}

}  // namespace mivo
