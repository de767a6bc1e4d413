#include "core/DataProviderUnit.h"

#include "core/MivoUtils.h"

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
  Provider.CallVersion.FileVersion = FileVersion;
  Provider.CallVersion.ProductNumber = ProductNumberText;
  Provider.CallVersion.ProductVersion = ProductVersion;
  Provider.CallVersion.ProductNumberValue = ProductNumber;
}

TDataProvider::TDataProvider(std::string Name) : Name(std::move(Name)) {}
TDataProvider::~TDataProvider() = default;

void TDataProvider::CheckRequest(const std::string&, std::uint8_t, bool, std::uint16_t&, std::uint16_t&) {
  throw EAbstractCall();
}
void TDataProvider::RequestQuote(const TSymbolRec&, IObserver*, std::int32_t) { throw EAbstractCall(); }
bool TDataProvider::Connect(const std::string& Host) {
  Exchanges = OnGetExchanges ? OnGetExchanges(Host) : nullptr;
  return Exchanges != nullptr;
}
void TDataProvider::RequestPeriodHistory(const TSymbolRec&, std::uint8_t) { throw EAbstractCall(); }
bool TDataProvider::RequestOptionChain(const TSymbolRec&, std::int32_t) { throw EAbstractCall(); }
bool TDataProvider::RequestWarrants(const TSymbolRec&, std::int32_t) { throw EAbstractCall(); }
void TDataProvider::ForgetSymbol(const TSymbolRec&) { throw EAbstractCall(); }
void TDataProvider::Reserved17() { throw EAbstractCall(); }
bool TDataProvider::HasSymbol(const TSymbolRec&, bool) { throw EAbstractCall(); }
void TDataProvider::SymbolSelected(const TSymbolRec&) { throw EAbstractCall(); }
bool TDataProvider::RequestData(const TSymbolRec&, IObserver*, TDateTime, std::int32_t, std::uint8_t) {
  throw EAbstractCall();
}

void TDataProvider::NotifyRequestStarted(TRequest& Request) {
  Request.Image = Image;
  if (OnRequestStarted) OnRequestStarted(this, Request);
}

void TDataProvider::PostStatus(const std::string& Message, const std::string& Data) {
  if (OnStatusText) OnStatusText(this, Name + ": " + Message, Data);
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
