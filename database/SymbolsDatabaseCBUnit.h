#pragma once
// The symbols database on the dBASE tables of the symbols data module
// (dmSymbolsCB). InstallDatabases() (database/DatabaseInstallation.h) installs
// TSymbolsDatabaseCB as SymbolsDatabase; callers never name it.
//
// Texts from outside (symbols, exchange codes, search texts) reach filter
// expressions only as quoted constants (platform::QuoteExprText), so no
// character in them can change which rows a lookup sees.
//
// The lookups and searches never raise: an engine error gives the empty
// result. Operations that let errors through say so where they are declared
// in their units: AddCountry, AddFuturesRoot and AddFuturesRootData (a text a
// numeric column cannot take), DeleteClassification, SaveClassification,
// LoadClassifications, SaveClassCodes, LoadClassCodes, the symbol
// classification writers and LoadSymbolClassification ("Error loading Symbol
// Classification!" for a first row that does not match), SaveUpdateStamp.
//
// Every operation that uses the tables holds Lock() while it does, so the
// search-group selection may run on a worker thread while the main thread
// uses the symbols database.
//
// Futures: SymbolsFutures.cpp; options and warrants: SymbolsOptionsWarrants.cpp;
// maintenance and provider mapping: SymbolsMaintenance.cpp; classifications,
// stamps and housekeeping: SymbolsClassifications.cpp; tree data and group
// selection: SymbolsTree.cpp; spreads, dividends and bond rates:
// SymbolsSpreadsDividends.cpp.
#include <functional>
#include <mutex>

#include "database/SymbolsDatabaseUnit.h"

namespace mivo {

// One futures contract of GetFuturesContracts: its root key and the contract.
struct TFuturesContract {
  std::string Key;  // ROOT_SYM
  TSymbolRecEx Symbol;
};

class TSymbolsDatabaseCB : public TSymbolsDatabase {
public:
  // Called with the user value and a cancel flag after every 100 contracts.
  using TContractsProgress = std::function<void(void* userData, bool& cancel)>;
  // The local contracts of a root key (every row whose ROOT_SYM holds a key
  // when the key is empty), sorted by root key, duplicates kept.
  std::vector<TFuturesContract> GetFuturesContracts(const std::string& rootKey, const TContractsProgress& progress,
                                                    void* userData);

  void AddFuturesRootSymbols() override;
  void OpenCurrencies() override;
  void CloseCurrencies() override;
  bool AddExchange(const std::string& code, const std::string& country, const std::string& name) override;
  void ClearTable(std::uint8_t kind) override;
  void GetSymbolsByPath(TSymbolList& result, const TSymbolList* existing, const std::vector<std::string>& includes,
                        const std::vector<std::string>& excludes, TDateTime asOf) override;
  void GetSymbolsByPathEx(TSymbolList& result, const TSymbolList* existing, const std::vector<std::string>& includes,
                          TDateTime asOf) override;
  void GetSymbolsForSearchGroupsEx(TSearchGroupList& groups, std::int32_t asOfDay, TSymbolListEx& result) override;
  void GetSymbolsForSearchGroups(TSymbolList& result, TSearchGroupList& groups, std::int32_t asOfDay) override;
  double GetMoveValueByCode(const std::string& code, const std::string& toCurrency, double move) override;
  double GetMoveValue(const TSymbolRec& rec, const std::string& toCurrency, double move) override;
  double ConvertMoveValue(const std::string& toCurrency, const std::string& fromCurrency, double move, double pointSize,
                          double pointValue) override;
  bool CompleteSymbolRec(TSymbolRec& rec) override;
  void CompleteSymbolList(TSymbolList& list) override;
  bool AddClassificationRow(const std::vector<std::string>& items) override;
  void AddCountry(std::int32_t id, const std::string& code, const std::string& description) override;
  void MapSymbol(const std::string& provider, const TSymbolRec& rec, TSymbolRec& mapped) override;
  bool HasProviderMappings(const std::string& provider) override;
  void DeleteClassification(std::int32_t classId) override;
  void DeleteDividend(const TSymbolRec& rec, const TDividend& dividend) override;
  void PurgeSymbols(bool refreshAll, bool removeOptions, bool removeExpired) override;
  void BeginSymbolUpdate() override;
  void EndSymbolUpdate() override;
  void ClearFuturesRoots() override;
  bool HasDividendOn(const TSymbolRec& rec, TDateTime exDate) override;
  void ReIndexTable(std::uint8_t kind) override;
  void GetExchangeCodeByName(const std::string& name, std::string& code) override;
  void GetExchangeName(const std::string& code, std::string& name) override;
  void AddFuturesRoot(const TFuturesInfo& info) override;
  void AddFuturesRootData(const TFutureDataEx& data) override;
  std::int32_t GetFuturesRootCount() override;
  void GetRootSymbolsOfGroup(const std::string& group, const std::string& className, std::string& text) override;
  void GetCurrency(const std::string& code, std::string& description, std::string& character) override;
  void GetCurrencyByDescription(const std::string& description, std::string& code, std::string& character) override;
  void GetForexSymbol(const std::string& code, std::string& forexSymbol) override;
  void GetFuturesInfo(const std::string& root, TFuturesInfo& info) override;
  TOptionType GetOptionType(const TSymbolRec& rec) override;
  void GetSecurityInfo(const TSymbolRec& rec, TSecurityInfo& info) override;
  void GetCurrencyOfForexSymbol(const std::string& forexSymbol, std::string& code) override;
  bool GetSpread(const TSymbolRec& rec, std::int32_t& qty1, std::int32_t& qty2, std::int32_t& qty3,
                 std::string& symbol1, std::string& symbol2, std::string& symbol3, std::string& operator1,
                 std::string& operator2) override;
  void GetSymbolDescription(const TSymbolRec& rec, std::string& description) override;
  void FindSymbolInSubClass(const std::string& subClass, const TSymbolRec& rec, TSymbolRec& found) override;
  bool GetSymbolTreeData(const TSymbolRec& rec, TTreeData& data) override;
  TClientExchangeList* GetExchanges() override;
  std::int32_t IndexOfSymbolInCountry(const TSymbolListEx& list, const std::string& country) override;
  bool IsOpen() override;
  void ResetCursors(std::int32_t flags, std::uint8_t mode) override;
  void ClearFuturesInfo(TFuturesInfo& info) override;
  bool LoadBondRates(TBondRateListList& list) override;
  void GetDerivatives(const TSymbolRec& underlying, TSymbolListEx& list) override;
  bool LoadClassifications(TClassificationList& list) override;
  void GetFuturesClassifications(TClassificationList& list, std::uint8_t kind, const std::string& group,
                                 const std::string& className) override;
  void FillScannableStockMarkets(TItemList& combo) override;
  void LoadCountries(TCountryList& list) override;
  bool GetDividends(TDividendList& list, const TSymbolRec& rec, TDateTime fromDate, TDateTime toDate) override;
  void FillExchangeCombo(TItemList& combo, bool withAll) override;
  void FillExchangeComboEx(TItemList& combo, bool withAll) override;
  void LoadExchanges(TClientExchangeList& list, std::int32_t exchangeType) override;
  void FillFuturesRootCombo(TItemList& combo) override;
  void FillCurrencyDescriptions(TItemList& combo) override;
  bool LoadOptionDetails(TOptionBase& option) override;
  bool GetOptionChain(TOptionList& calls, TOptionList& puts, const TSymbolRec& underlying, TDateTime date) override;
  bool LoadWarrantDetails(TWarrantBase& warrant) override;
  bool GetWarrants(TWarrantList& endowment, TWarrantList& instalment, TWarrantList& structured, TWarrantList& trading,
                   TWarrantList& barrier, const TSymbolRec& underlying, TDateTime afterDate) override;
  void FillCurrencyCombo(TItemList& combo) override;
  void FillCurrencyComboEx(TItemList& combo) override;
  void FillStockClasses(TItemList& combo) override;
  void FillSubClasses(TItemList& combo, const std::string& className) override;
  void GetTreeRows(std::vector<std::unique_ptr<TTreeData>>& list, bool rootMode, const TInstData& inst) override;
  bool SearchSymbols(TSymbolListEx& list, std::uint8_t mode, bool bySymbol, bool includeExpired,
                     const std::string& searchText, const std::string& instrument, const std::string& country,
                     const std::string& exchange, std::int32_t maxCount) override;
  void FindSymbolsByText(TSymbolList& list, const std::string& code, TInstrumentKinds kinds) override;
  void LoadSymbolExtras(const TSymbolRec& rec, TSymbolExtras& extras) override;
  bool GetStoredSymbol(const std::string& code, std::string& stored) override;
  bool FindSymbolInCountry(const std::string& code, const std::string& country, TSymbolRec& rec) override;
  bool SymbolExists(const TSymbolRec& rec) override;
  std::int32_t MergeRemoteSymbols() override;
  std::vector<std::string> GetFuturesGroups() override;
  std::vector<std::string> GetFuturesRootKeys(const std::string& group) override;
  bool IsSymbolOfRoot(const TSymbolRec& rec, const std::string& rootKey) override;
  void GetPointInfo(const TSymbolRec& rec, double& pointSize, double& pointValue, std::string& currency) override;
  void ReloadExchanges() override;
  void RebuildStockClasses() override;
  bool SaveRemoteSymbolTexts(const std::array<std::string, kSymbolsFieldCount>& texts, bool packAfter) override;
  bool SaveRemoteSymbolRow(const std::vector<std::string>& items, bool packAfter) override;
  bool SaveRemoteSymbolData(const TSymbolDataEx& data, bool packAfter) override;
  bool SaveRemoteWarrant(const TRemoteWarrantData& data, bool packAfter) override;
  bool GetNewSecurityData(const TSymbolRec& rec, TVKTNewSecurityData& data) override;
  void SaveBondRates(TBondRateListList& list) override;
  void SaveExchanges(TClientExchangeList& list) override;
  std::uint8_t GetIVGroupKind(const std::string& name) override;
  void GetIVGroupCode(const std::string& name, std::string& code) override;
  bool SetDataPath(const std::filesystem::path& folder) override;
  bool SaveSpread(const TSymbolRec& rec, std::int32_t qty1, std::int32_t qty2, std::int32_t qty3,
                  const std::string& symbol1, const std::string& symbol2, const std::string& symbol3,
                  const std::string& operator1, const std::string& operator2) override;
  bool GetSymbolDescriptionAndExchange(const std::string& code, std::string& description,
                                       std::string& exchange) override;
  bool GetSymbolDescriptionAndExchangeName(const std::string& code, std::string& description,
                                           std::string& exchangeName) override;
  void GetInstrumentOfCode(const std::string& code, std::string& instrument) override;
  void GetInstrument(const TSymbolRec& rec, std::string& instrument) override;
  void GetInstrumentPlural(const std::string& code, std::string& plural) override;
  bool ImportSymbolRow(const std::vector<std::string>& items, std::string& symbol, std::string& description) override;
  bool SaveSymbolData(const TSymbolDataEx& data) override;
  bool SaveSymbolMapping(const TSymbolDataEx& data, bool packAfter) override;
  void StoreSecurityPrices(const TVKTPriceDataRecord* records, std::int32_t highIndex, const TSymbolRec& rec,
                           std::int32_t notifyCode, const std::string& notifyData, std::uint8_t kind,
                           bool replace) override;
  void SaveDividend(const TSymbolRec& rec, TDateTime exDate, TDateTime previousExDate, double amount) override;
  void SaveDividendYield(const TSymbolRec& rec, double yield) override;
  void UpdateMetaStockDescriptions(const TProgressCallback& progress, const TCancelCallback& callback,
                                   void* userData) override;
  TSpreadsUpdate UpdateSpreads() override;
  void CloseLookupTables(const std::string& names) override;
  void OpenLookupTables(const std::string& names) override;
  void SaveClassification(const TClassification& classification) override;
  void SaveUpdateStamp(const TSystemUpdatedTimestamp& stamp) override;
  bool LoadUpdateStamps(TSystemUpdatedTimestampList& list) override;
  void SaveClassCodes(TDownloadedClassificationList& list) override;
  void LoadClassCodes(TDownloadedClassificationList& list) override;
  void ClearSymbolClassifications() override;
  void BeginSymbolClassifications() override;
  void EndSymbolClassifications() override;
  bool SaveSymbolClassification(const TSymbolClassification& item) override;
  TDateTime GetUpdateStamp(const std::string& name) override;
  void SetUpdateStamp(const std::string& name, TDateTime date) override;
  void FillClassTypes(std::vector<std::string>& list) override;
  bool LoadSymbolClassification(TSymbolClassification& item) override;
  void LoadSymbolClassifications(TSymbolClassificationList& list) override;
  // Frees the exchange list (the unit's end; tests use it to start afresh).
  static void FreeExchanges();
  // The lock GetSymbolsByPathEx holds for its whole run.
  static std::recursive_mutex& Lock();
};

// The one instance SymbolsDatabase points at once installed.
TSymbolsDatabaseCB* SymbolsDatabaseCB();
// Points SymbolsDatabase at it and gives the main database its symbols side
// (InstallDatabases does).
void InstallSymbolsDatabase();

// The scannable combinations of the data service ("Stock,Australia", ...),
// one per line; installed by the online services, none until then.
using TScanableCombinationsSource = std::function<std::vector<std::string>()>;
TScanableCombinationsSource SetScanableCombinationsSource(TScanableCombinationsSource source);

// The option underlyings are told of every option contract a symbol write
// appends: code 202 with the root key + "|" + the option's short key. The
// options model installs the handler; none until then.
inline constexpr std::int32_t kNotifyNewOptionContract = 202;
using TOptionUnderlyingsHandler = std::function<void(std::int32_t code, const std::string& text)>;
TOptionUnderlyingsHandler SetOptionUnderlyingsHandler(TOptionUnderlyingsHandler handler);
void NotifyOptionUnderlyings(std::int32_t code, const std::string& text);

// The configured price databases other than the default one, opened (their
// directories scanned), for the MetaStock description update; the price
// database services install the source (none until then: only the default
// database is updated). The update frees their directory lists at its end.
class TMIVODatabase;
using TOtherDatabasesSource = std::function<std::vector<std::unique_ptr<TMIVODatabase>>()>;
TOtherDatabasesSource SetOtherDatabasesSource(TOtherDatabasesSource source);

}  // namespace mivo
