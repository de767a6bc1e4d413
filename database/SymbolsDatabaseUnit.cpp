#include "database/SymbolsDatabaseUnit.h"

#include "base/Formatting.h"
#include "core/BondRates.h"
#include "core/Dividends.h"
#include "database/MainDataModule.h"
#include "database/SymbolsClassificationTypes.h"
#include "platform/GpTimezone.h"

namespace mivo {

namespace {

[[noreturn]] void AbstractCall() { throw EAbstractError("Abstract Error"); }

struct TSingletons {
  std::unique_ptr<TMRUSymbolList> RecentSymbols;
  std::unique_ptr<TCountryList> Countries;
  std::unique_ptr<TBondRateListList> BondRates;
  std::unique_ptr<TClassificationList> Classifications;

  void Free() {
    RecentSymbols.reset();
    Countries.reset();
    BondRates.reset();
    Classifications.reset();
  }
};

TSingletons& Singletons() {
  static TSingletons s;
  return s;
}

TSymbolsDatabase gBaseClass;

}  // namespace

const std::array<const char*, kSymbolsFieldCount> SymbolsFields = {
    "SYMBOL_ID", "OCCURRENCE", "ROOT_SYM", "EXCH_CODE", "INSTRUMENT", "EXP_DATE", "DESC",
    "ABB_DESC",  "SHORT_DESC", "CLASS",    "SUBCLASS",  "MULTIPLIER", "STRIKE",   "SEC_TYPE",
    "FIRST_ACT", "LAST_ACT",   "DELETED",  "EXER_TYPE", "ROOT_CODE",  "ISIN",     "CLASS_ID"};

TSymbolsDatabase* SymbolsDatabase = &gBaseClass;

// ---------------------------------------------------------------------------
// Countries

TCountry* TCountryList::GetItem(int index) const {
  if (index < 0 || index >= Count())
    throw EListError(Format("TCountryList.GetItem: List index out of bounds (%d)", index));
  return items_[static_cast<std::size_t>(index)].get();
}

int TCountryList::Add(std::unique_ptr<TCountry> item) {
  items_.push_back(std::move(item));
  return Count() - 1;
}

int TCountryList::IndexOfCode(const std::string& code) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(items_[static_cast<std::size_t>(i)]->Code, code)) return i;
  return -1;
}

std::string TCountryList::GetDescription(const std::string& code) const {
  const int i = IndexOfCode(code);
  return i < 0 ? std::string() : items_[static_cast<std::size_t>(i)]->Description;
}

TCountryList* GetCountries() {
  TSingletons& s = Singletons();
  if (!s.Countries) {
    // Stored before it is filled, so a call made while filling sees the same list.
    s.Countries = std::make_unique<TCountryList>();
    SymbolsDatabase->LoadCountries(*s.Countries);
  }
  return s.Countries.get();
}

const platform::TGpRegistryTimeZones& RegistryTimeZones() {
  static const platform::TGpRegistryTimeZones zones;
  return zones;
}

void TSymbolsDatabase::FreeSingletons() {
  Singletons().Free();
  FreeClassificationLists();
}

// ---------------------------------------------------------------------------
// The operations the base class implements itself

TBondRateListList* TSymbolsDatabase::GetBondRates() {
  TSingletons& s = Singletons();
  if (!s.BondRates) {
    s.BondRates = std::make_unique<TBondRateListList>();
    SymbolsDatabase->LoadBondRates(*s.BondRates);
  }
  return s.BondRates.get();
}

TClassificationList* TSymbolsDatabase::GetClassifications() {
  TSingletons& s = Singletons();
  if (!s.Classifications) {
    // Stored before it is filled, so a call made while loading sees the same list.
    s.Classifications = std::make_unique<TClassificationList>();
    try {
      s.Classifications->Load();
    } catch (const Exception&) {
    }
  }
  return s.Classifications.get();
}

void TSymbolsDatabase::FreeClassifications() { Singletons().Classifications.reset(); }

TMRUSymbolList* TSymbolsDatabase::GetRecentSymbols() {
  TSingletons& s = Singletons();
  if (!s.RecentSymbols) {
    s.RecentSymbols = std::make_unique<TMRUSymbolList>(MainProgramFolder().string());
    s.RecentSymbols->Load();
  }
  return s.RecentSymbols.get();
}

// ---------------------------------------------------------------------------
// Storage operations: the dBASE implementation overrides every one.

void TSymbolsDatabase::AddFuturesRootSymbols() { AbstractCall(); }
void TSymbolsDatabase::OpenCurrencies() { AbstractCall(); }
void TSymbolsDatabase::CloseCurrencies() { AbstractCall(); }
bool TSymbolsDatabase::AddExchange(const std::string& /*code*/, const std::string& /*country*/,
                                   const std::string& /*name*/) {
  AbstractCall();
}
void TSymbolsDatabase::ClearTable(std::uint8_t /*kind*/) { AbstractCall(); }
void TSymbolsDatabase::GetSymbolsByPath(TSymbolList& /*result*/, const TSymbolList* /*existing*/,
                                        const std::vector<std::string>& /*includes*/,
                                        const std::vector<std::string>& /*excludes*/, TDateTime /*asOf*/) {
  AbstractCall();
}
void TSymbolsDatabase::GetSymbolsByPathEx(TSymbolList& /*result*/, const TSymbolList* /*existing*/,
                                          const std::vector<std::string>& /*includes*/, TDateTime /*asOf*/) {
  AbstractCall();
}
void TSymbolsDatabase::GetSymbolsForSearchGroupsEx(TSearchGroupList& /*groups*/, std::int32_t /*asOfDay*/,
                                                   TSymbolListEx& /*result*/) {
  AbstractCall();
}
void TSymbolsDatabase::GetSymbolsForSearchGroups(TSymbolList& /*result*/, TSearchGroupList& /*groups*/,
                                                 std::int32_t /*asOfDay*/) {
  AbstractCall();
}
double TSymbolsDatabase::GetMoveValueByCode(const std::string& /*code*/, const std::string& /*toCurrency*/,
                                            double /*move*/) {
  AbstractCall();
}
double TSymbolsDatabase::GetMoveValue(const TSymbolRec& /*rec*/, const std::string& /*toCurrency*/, double /*move*/) {
  AbstractCall();
}
double TSymbolsDatabase::ConvertMoveValue(const std::string& /*toCurrency*/, const std::string& /*fromCurrency*/,
                                          double /*move*/, double /*pointSize*/, double /*pointValue*/) {
  AbstractCall();
}
bool TSymbolsDatabase::CompleteSymbolRec(TSymbolRec& /*rec*/) { AbstractCall(); }
void TSymbolsDatabase::CompleteSymbolList(TSymbolList& /*list*/) { AbstractCall(); }
bool TSymbolsDatabase::AddClassificationRow(const std::vector<std::string>& /*items*/) { AbstractCall(); }
void TSymbolsDatabase::AddCountry(std::int32_t /*id*/, const std::string& /*code*/,
                                  const std::string& /*description*/) {
  AbstractCall();
}
void TSymbolsDatabase::MapSymbol(const std::string& /*provider*/, const TSymbolRec& /*rec*/, TSymbolRec& /*mapped*/) {
  AbstractCall();
}
bool TSymbolsDatabase::HasProviderMappings(const std::string& /*provider*/) { AbstractCall(); }
void TSymbolsDatabase::DeleteClassification(std::int32_t /*classId*/) { AbstractCall(); }
void TSymbolsDatabase::DeleteDividend(const TSymbolRec& /*rec*/, const TDividend& /*dividend*/) { AbstractCall(); }
void TSymbolsDatabase::PurgeSymbols(bool /*refreshAll*/, bool /*removeOptions*/, bool /*removeExpired*/) {
  AbstractCall();
}
void TSymbolsDatabase::ClearFuturesRoots() { AbstractCall(); }
bool TSymbolsDatabase::HasDividendOn(const TSymbolRec& /*rec*/, TDateTime /*exDate*/) { AbstractCall(); }
void TSymbolsDatabase::ReIndexTable(std::uint8_t /*kind*/) { AbstractCall(); }
void TSymbolsDatabase::GetExchangeCodeByName(const std::string& /*name*/, std::string& /*code*/) { AbstractCall(); }
void TSymbolsDatabase::GetExchangeName(const std::string& /*code*/, std::string& /*name*/) { AbstractCall(); }
void TSymbolsDatabase::AddFuturesRoot(const TFuturesInfo& /*info*/) { AbstractCall(); }
void TSymbolsDatabase::AddFuturesRootData(const TFutureDataEx& /*data*/) { AbstractCall(); }
std::int32_t TSymbolsDatabase::GetFuturesRootCount() { AbstractCall(); }
void TSymbolsDatabase::GetRootSymbolsOfGroup(const std::string& /*group*/, const std::string& /*className*/,
                                             std::string& /*text*/) {
  AbstractCall();
}
void TSymbolsDatabase::GetCurrency(const std::string& /*code*/, std::string& /*description*/,
                                   std::string& /*character*/) {
  AbstractCall();
}
void TSymbolsDatabase::GetCurrencyByDescription(const std::string& /*description*/, std::string& /*code*/,
                                                std::string& /*character*/) {
  AbstractCall();
}
void TSymbolsDatabase::GetForexSymbol(const std::string& /*code*/, std::string& /*forexSymbol*/) { AbstractCall(); }
void TSymbolsDatabase::GetFuturesInfo(const std::string& /*root*/, TFuturesInfo& /*info*/) { AbstractCall(); }
TOptionType TSymbolsDatabase::GetOptionType(const TSymbolRec& /*rec*/) { AbstractCall(); }
void TSymbolsDatabase::GetSecurityInfo(const TSymbolRec& /*rec*/, TSecurityInfo& /*info*/) { AbstractCall(); }
void TSymbolsDatabase::GetCurrencyOfForexSymbol(const std::string& /*forexSymbol*/, std::string& /*code*/) {
  AbstractCall();
}
bool TSymbolsDatabase::GetSpread(const TSymbolRec& /*rec*/, std::int32_t& /*qty1*/, std::int32_t& /*qty2*/,
                                 std::int32_t& /*qty3*/, std::string& /*symbol1*/, std::string& /*symbol2*/,
                                 std::string& /*symbol3*/, std::string& /*operator1*/, std::string& /*operator2*/) {
  AbstractCall();
}
void TSymbolsDatabase::GetSymbolDescription(const TSymbolRec& /*rec*/, std::string& /*description*/) { AbstractCall(); }
void TSymbolsDatabase::FindSymbolInSubClass(const std::string& /*subClass*/, const TSymbolRec& /*rec*/,
                                            TSymbolRec& /*found*/) {
  AbstractCall();
}
bool TSymbolsDatabase::GetSymbolTreeData(const TSymbolRec& /*rec*/, TTreeData& /*data*/) { AbstractCall(); }
TClientExchangeList* TSymbolsDatabase::GetExchanges() { AbstractCall(); }
std::int32_t TSymbolsDatabase::IndexOfSymbolInCountry(const TSymbolListEx& /*list*/, const std::string& /*country*/) {
  AbstractCall();
}
bool TSymbolsDatabase::IsOpen() { AbstractCall(); }
void TSymbolsDatabase::ResetCursors(std::int32_t /*flags*/, std::uint8_t /*mode*/) { AbstractCall(); }
void TSymbolsDatabase::ClearFuturesInfo(TFuturesInfo& /*info*/) { AbstractCall(); }
bool TSymbolsDatabase::LoadBondRates(TBondRateListList& /*list*/) { AbstractCall(); }
void TSymbolsDatabase::GetDerivatives(const TSymbolRec& /*underlying*/, TSymbolListEx& /*list*/) { AbstractCall(); }
bool TSymbolsDatabase::LoadClassifications(TClassificationList& /*list*/) { AbstractCall(); }
void TSymbolsDatabase::GetFuturesClassifications(TClassificationList& /*list*/, std::uint8_t /*kind*/,
                                                 const std::string& /*group*/, const std::string& /*className*/) {
  AbstractCall();
}
void TSymbolsDatabase::FillScannableStockMarkets(TItemList& /*combo*/) { AbstractCall(); }
void TSymbolsDatabase::LoadCountries(TCountryList& /*list*/) { AbstractCall(); }
bool TSymbolsDatabase::GetDividends(TDividendList& /*list*/, const TSymbolRec& /*rec*/, TDateTime /*fromDate*/,
                                    TDateTime /*toDate*/) {
  AbstractCall();
}
void TSymbolsDatabase::FillExchangeCombo(TItemList& /*combo*/, bool /*withAll*/) { AbstractCall(); }
void TSymbolsDatabase::FillExchangeComboEx(TItemList& /*combo*/, bool /*withAll*/) { AbstractCall(); }
void TSymbolsDatabase::LoadExchanges(TClientExchangeList& /*list*/, std::int32_t /*exchangeType*/) { AbstractCall(); }
void TSymbolsDatabase::FillFuturesRootCombo(TItemList& /*combo*/) { AbstractCall(); }
void TSymbolsDatabase::FillCurrencyDescriptions(TItemList& /*combo*/) { AbstractCall(); }
bool TSymbolsDatabase::LoadOptionDetails(TOptionBase& /*option*/) { AbstractCall(); }
bool TSymbolsDatabase::GetOptionChain(TOptionList& /*calls*/, TOptionList& /*puts*/, const TSymbolRec& /*underlying*/,
                                      TDateTime /*date*/) {
  AbstractCall();
}
bool TSymbolsDatabase::LoadWarrantDetails(TWarrantBase& /*warrant*/) { AbstractCall(); }
bool TSymbolsDatabase::GetWarrants(TWarrantList& /*endowment*/, TWarrantList& /*instalment*/,
                                   TWarrantList& /*structured*/, TWarrantList& /*trading*/, TWarrantList& /*barrier*/,
                                   const TSymbolRec& /*underlying*/, TDateTime /*afterDate*/) {
  AbstractCall();
}
void TSymbolsDatabase::FillCurrencyCombo(TItemList& /*combo*/) { AbstractCall(); }
void TSymbolsDatabase::FillCurrencyComboEx(TItemList& /*combo*/) { AbstractCall(); }
void TSymbolsDatabase::FillStockClasses(TItemList& /*combo*/) { AbstractCall(); }
void TSymbolsDatabase::FillSubClasses(TItemList& /*combo*/, const std::string& /*className*/) { AbstractCall(); }
void TSymbolsDatabase::GetTreeRows(std::vector<std::unique_ptr<TTreeData>>& /*list*/, bool /*rootMode*/,
                                   const TInstData& /*inst*/) {
  AbstractCall();
}
bool TSymbolsDatabase::SearchSymbols(TSymbolListEx& /*list*/, std::uint8_t /*mode*/, bool /*bySymbol*/,
                                     bool /*includeExpired*/, const std::string& /*searchText*/,
                                     const std::string& /*instrument*/, const std::string& /*country*/,
                                     const std::string& /*exchange*/, std::int32_t /*maxCount*/) {
  AbstractCall();
}
void TSymbolsDatabase::FindSymbolsByText(TSymbolList& /*list*/, const std::string& /*code*/,
                                         TInstrumentKinds /*kinds*/) {
  AbstractCall();
}
void TSymbolsDatabase::LoadSymbolExtras(const TSymbolRec& /*rec*/, TSymbolExtras& /*extras*/) { AbstractCall(); }
bool TSymbolsDatabase::GetStoredSymbol(const std::string& /*code*/, std::string& /*stored*/) { AbstractCall(); }
bool TSymbolsDatabase::FindSymbolInCountry(const std::string& /*code*/, const std::string& /*country*/,
                                           TSymbolRec& /*rec*/) {
  AbstractCall();
}
bool TSymbolsDatabase::SymbolExists(const TSymbolRec& /*rec*/) { AbstractCall(); }
std::int32_t TSymbolsDatabase::MergeRemoteSymbols() { AbstractCall(); }
std::vector<std::string> TSymbolsDatabase::GetFuturesGroups() { AbstractCall(); }
std::vector<std::string> TSymbolsDatabase::GetFuturesRootKeys(const std::string& /*group*/) { AbstractCall(); }
bool TSymbolsDatabase::IsSymbolOfRoot(const TSymbolRec& /*rec*/, const std::string& /*rootKey*/) { AbstractCall(); }
void TSymbolsDatabase::GetPointInfo(const TSymbolRec& /*rec*/, double& /*pointSize*/, double& /*pointValue*/,
                                    std::string& /*currency*/) {
  AbstractCall();
}
void TSymbolsDatabase::ReloadExchanges() { AbstractCall(); }
void TSymbolsDatabase::RebuildStockClasses() { AbstractCall(); }
bool TSymbolsDatabase::SaveRemoteSymbolTexts(const std::array<std::string, kSymbolsFieldCount>& /*texts*/,
                                             bool /*packAfter*/) {
  AbstractCall();
}
bool TSymbolsDatabase::SaveRemoteSymbolRow(const std::vector<std::string>& /*items*/, bool /*packAfter*/) {
  AbstractCall();
}
bool TSymbolsDatabase::SaveRemoteSymbolData(const TSymbolDataEx& /*data*/, bool /*packAfter*/) { AbstractCall(); }
bool TSymbolsDatabase::SaveRemoteWarrant(const TRemoteWarrantData& /*data*/, bool /*packAfter*/) { AbstractCall(); }
bool TSymbolsDatabase::GetNewSecurityData(const TSymbolRec& /*rec*/, TVKTNewSecurityData& /*data*/) { AbstractCall(); }
void TSymbolsDatabase::SaveBondRates(TBondRateListList& /*list*/) { AbstractCall(); }
void TSymbolsDatabase::SaveExchanges(TClientExchangeList& /*list*/) { AbstractCall(); }
std::uint8_t TSymbolsDatabase::GetIVGroupKind(const std::string& /*name*/) { AbstractCall(); }
void TSymbolsDatabase::GetIVGroupCode(const std::string& /*name*/, std::string& /*code*/) { AbstractCall(); }
bool TSymbolsDatabase::SetDataPath(const std::filesystem::path& /*folder*/) { AbstractCall(); }
bool TSymbolsDatabase::SaveSpread(const TSymbolRec& /*rec*/, std::int32_t /*qty1*/, std::int32_t /*qty2*/,
                                  std::int32_t /*qty3*/, const std::string& /*symbol1*/, const std::string& /*symbol2*/,
                                  const std::string& /*symbol3*/, const std::string& /*operator1*/,
                                  const std::string& /*operator2*/) {
  AbstractCall();
}
bool TSymbolsDatabase::GetSymbolDescriptionAndExchange(const std::string& /*code*/, std::string& /*description*/,
                                                       std::string& /*exchange*/) {
  AbstractCall();
}
bool TSymbolsDatabase::GetSymbolDescriptionAndExchangeName(const std::string& /*code*/, std::string& /*description*/,
                                                           std::string& /*exchangeName*/) {
  AbstractCall();
}
void TSymbolsDatabase::GetInstrumentOfCode(const std::string& /*code*/, std::string& /*instrument*/) { AbstractCall(); }
void TSymbolsDatabase::GetInstrument(const TSymbolRec& /*rec*/, std::string& /*instrument*/) { AbstractCall(); }
void TSymbolsDatabase::GetInstrumentPlural(const std::string& /*code*/, std::string& /*plural*/) { AbstractCall(); }
bool TSymbolsDatabase::ImportSymbolRow(const std::vector<std::string>& /*items*/, std::string& /*symbol*/,
                                       std::string& /*description*/) {
  AbstractCall();
}
bool TSymbolsDatabase::SaveSymbolData(const TSymbolDataEx& /*data*/) { AbstractCall(); }
bool TSymbolsDatabase::SaveSymbolMapping(const TSymbolDataEx& /*data*/, bool /*packAfter*/) { AbstractCall(); }
void TSymbolsDatabase::StoreSecurityPrices(const TVKTPriceDataRecord* /*records*/, std::int32_t /*highIndex*/,
                                           const TSymbolRec& /*rec*/, std::int32_t /*notifyCode*/,
                                           const std::string& /*notifyData*/, std::uint8_t /*kind*/, bool /*replace*/) {
  AbstractCall();
}
void TSymbolsDatabase::SaveDividend(const TSymbolRec& /*rec*/, TDateTime /*exDate*/, TDateTime /*previousExDate*/,
                                    double /*amount*/) {
  AbstractCall();
}
void TSymbolsDatabase::SaveDividendYield(const TSymbolRec& /*rec*/, double /*yield*/) { AbstractCall(); }
void TSymbolsDatabase::UpdateMetaStockDescriptions(const TProgressCallback& /*progress*/,
                                                   const TCancelCallback& /*callback*/, void* /*userData*/) {
  AbstractCall();
}
TSpreadsUpdate TSymbolsDatabase::UpdateSpreads() { AbstractCall(); }
void TSymbolsDatabase::CloseLookupTables(const std::string& /*names*/) { AbstractCall(); }
void TSymbolsDatabase::OpenLookupTables(const std::string& /*names*/) { AbstractCall(); }
void TSymbolsDatabase::SaveClassification(const TClassification& /*classification*/) { AbstractCall(); }
void TSymbolsDatabase::SaveUpdateStamp(const TSystemUpdatedTimestamp& /*stamp*/) { AbstractCall(); }
bool TSymbolsDatabase::LoadUpdateStamps(TSystemUpdatedTimestampList& /*list*/) { AbstractCall(); }
void TSymbolsDatabase::SaveClassCodes(TDownloadedClassificationList& /*list*/) { AbstractCall(); }
void TSymbolsDatabase::LoadClassCodes(TDownloadedClassificationList& /*list*/) { AbstractCall(); }
void TSymbolsDatabase::ClearSymbolClassifications() { AbstractCall(); }
void TSymbolsDatabase::BeginSymbolClassifications() { AbstractCall(); }
void TSymbolsDatabase::EndSymbolClassifications() { AbstractCall(); }
bool TSymbolsDatabase::SaveSymbolClassification(const TSymbolClassification& /*item*/) { AbstractCall(); }
TDateTime TSymbolsDatabase::GetUpdateStamp(const std::string& /*name*/) { AbstractCall(); }
void TSymbolsDatabase::SetUpdateStamp(const std::string& /*name*/, TDateTime /*date*/) { AbstractCall(); }
void TSymbolsDatabase::FillClassTypes(std::vector<std::string>& /*list*/) { AbstractCall(); }
bool TSymbolsDatabase::LoadSymbolClassification(TSymbolClassification& /*item*/) { AbstractCall(); }
void TSymbolsDatabase::LoadSymbolClassifications(TSymbolClassificationList& /*list*/) { AbstractCall(); }

}  // namespace mivo
