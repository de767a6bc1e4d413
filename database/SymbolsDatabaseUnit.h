#pragma once
// The storage-neutral entry point to the symbols database: securities,
// futures roots, options, warrants, spreads and indices with their exchanges,
// countries, currencies, classifications, dividends, bond-rate curves and
// data-provider symbol mappings.
//
// TSymbolsDatabase holds no state; the program calls its operations through
// the class reference SymbolsDatabase, which the dBASE implementation's unit
// sets (database/SymbolsDatabaseCBUnit.h). The operations are declared in
// their fixed order. On TSymbolsDatabase itself every storage operation
// raises EAbstractError; it implements GetBondRates, GetClassifications,
// FreeClassifications and GetRecentSymbols itself.
//
// Operations on the symbol, futures-root, exchange, currency and spread
// tables first make sure the symbols tables are open; when they cannot be
// opened (no default database yet) they give their empty result without an
// error. Main thread only.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/OptionModelSettings.h"
#include "core/SymbolListUnit.h"
#include "database/MainDatabaseUnit.h"

namespace mivo {

namespace platform {
class TGpRegistryTimeZones;
}

class TClientExchangeList;  // database/ClientExchangeUnit.h

// Types of the operations that the futures, options, warrants, dividends,
// classifications and symbol-tree units define.
class TBondRateListList;
class TClassification;
class TClassificationList;
class TDividend;
class TDividendList;
class TDownloadedClassificationList;
class TOptionBase;
class TOptionList;
class TRemoteWarrantData;
class TSearchGroupList;
class TSymbolClassification;
class TSymbolClassificationList;
class TWarrantBase;
class TWarrantList;
struct TVKTNewSecurityData;
struct TVKTPriceDataRecord;

// The 21 columns that the local and the remote symbol tables share, in the
// order of their column-text form.
inline constexpr int kSymbolsFieldCount = 21;
extern const std::array<const char*, kSymbolsFieldCount> SymbolsFields;

// What the spread command did: whether the tables and the default database
// were there, how many spreads are defined and how many got prices.
struct TSpreadsUpdate {
  bool Opened = false;
  std::int32_t Spreads = 0;
  std::int32_t Updated = 0;
};

class TCountry {
public:
  std::string Code;  // COUNTRY.CODE
  std::string Description;
  std::int32_t ID = 0;
};

class TCountryList {
public:
  TCountry* GetItem(int index) const;  // EListError out of range
  int Add(std::unique_ptr<TCountry> item);
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }
  // The first item whose Code equals the text, letter case ignored; -1 when none.
  int IndexOfCode(const std::string& code) const;
  // Its Description; empty when none.
  std::string GetDescription(const std::string& code) const;

private:
  std::vector<std::unique_ptr<TCountry>> items_;
};

// One node of the symbol tree.
class TTreeData {
public:
  std::int32_t ClassId = 0;
  std::string Description;
  TDateTime Expiry = 0;  // 0 when the symbol does not expire
  std::string Class;
  std::string SubClass;
  std::int32_t ImageIndex = -1;  // -1 when no instrument kind is at hand
  std::string Instrument;
  std::int32_t SecurityType = 0;  // options: 90 call, 91 put
  TSymbolRec Underlying;          // from ROOT_SYM
  double Strike = 0;
  TSymbolRec Symbol;
};

// The contract rules of one futures root, as texts.
struct TFuturesInfo {
  std::string BusinessDayOffset;
  std::string Exchange;
  std::string DayOffset;
  std::string DayOfMonth;
  std::string DayOfWeek;
  std::string Description;
  bool Found = false;
  std::string Class;
  std::string Group;
  std::string ExpiryCalculation;
  std::string MinimumFluctuation;
  std::string ValueOfMinimumFluctuation;
  std::string CurrencyOfMinimumFluctuation;
  std::string MonthOffset;
  std::array<bool, 12> Months{};  // January first
  std::string Occurence;
  std::string OptionExpiry;
  std::string RootSymbol;
  std::string Units;
};

// Listing details of one security; "N/A" where unknown.
struct TSecurityInfo {
  std::int32_t ClassId = 0;
  std::string Description;
  std::string Exchange;
  std::string ExpiryDate;  // display text
  std::string Instrument;
  std::string Class;
  bool Found = false;
  bool RootFound = false;
  std::string RootSymbol;
  std::string SubClass;
  std::string Symbol;
};

// The listing extras a watch-list quote row shows beside its prices.
struct TSymbolExtras {
  std::string RootSymbol;   // ROOT_SYM
  std::string AbbDesc;      // ABB_DESC
  std::string ShortDesc;    // SHORT_DESC
  std::int32_t Multiplier = 0;
  TDateTime ExpiryDate = 0;
  std::string ExerciseType;  // EXER_TYPE
  TDateTime FirstActive = 0;
  TDateTime LastActive = 0;
  double Strike = 0;
};

// A set of instrument codes (TInstrumentType): bit n stands for code n; bit 0
// admits every kind.
using TInstrumentKinds = std::uint32_t;
constexpr TInstrumentKinds InstrumentKind(int code) { return TInstrumentKinds(1) << code; }

class TSymbolsDatabase {
public:
  virtual ~TSymbolsDatabase() = default;

  virtual void AddFuturesRootSymbols();
  virtual void OpenCurrencies();
  virtual void CloseCurrencies();
  // Appends an EXCHANGE row unless the code exists; true only when appended.
  virtual bool AddExchange(const std::string& code, const std::string& country, const std::string& name);
  virtual void ClearTable(std::uint8_t kind);
  virtual TBondRateListList* GetBondRates();
  virtual void GetSymbolsByPath(TSymbolList& result, const TSymbolList* existing,
                                const std::vector<std::string>& includes, const std::vector<std::string>& excludes,
                                TDateTime asOf);
  virtual void GetSymbolsByPathEx(TSymbolList& result, const TSymbolList* existing,
                                  const std::vector<std::string>& includes, TDateTime asOf);
  virtual void GetSymbolsForSearchGroupsEx(TSearchGroupList& groups, std::int32_t asOfDay, TSymbolListEx& result);
  virtual void GetSymbolsForSearchGroups(TSymbolList& result, TSearchGroupList& groups, std::int32_t asOfDay);
  virtual double GetMoveValueByCode(const std::string& code, const std::string& toCurrency, double move);
  virtual double GetMoveValue(const TSymbolRec& rec, const std::string& toCurrency, double move);
  virtual double ConvertMoveValue(const std::string& toCurrency, const std::string& fromCurrency, double move,
                                  double pointSize, double pointValue);
  // Fills description and instrument; false for an invalid record or one
  // that neither table holds.
  virtual bool CompleteSymbolRec(TSymbolRec& rec);
  virtual void CompleteSymbolList(TSymbolList& list);
  virtual bool AddClassificationRow(const std::vector<std::string>& items);
  virtual TClassificationList* GetClassifications();
  virtual void FreeClassifications();
  // Adds a COUNTRY row unless the code is known (case ignored), then reloads
  // the country list. Engine errors reach the caller.
  virtual void AddCountry(std::int32_t id, const std::string& code, const std::string& description);
  virtual void MapSymbol(const std::string& provider, const TSymbolRec& rec, TSymbolRec& mapped);
  virtual bool HasProviderMappings(const std::string& provider);
  virtual void DeleteClassification(std::int32_t classId);
  virtual void DeleteDividend(const TSymbolRec& rec, const TDividend& dividend);
  virtual void PurgeSymbols(bool refreshAll, bool removeOptions, bool removeExpired);
  virtual void ClearFuturesRoots();
  virtual bool HasDividendOn(const TSymbolRec& rec, TDateTime exDate);
  // Kind 1 CLASSIFY, 3 SYMBOLS, 4 FUTROOT, 6 SYMREMOT.
  virtual void ReIndexTable(std::uint8_t kind);
  virtual void GetExchangeCodeByName(const std::string& name, std::string& code);
  // "Not Available" for a code without an EXCHANGE row.
  virtual void GetExchangeName(const std::string& code, std::string& name);
  virtual void AddFuturesRoot(const TFuturesInfo& info);
  virtual void AddFuturesRootData(const TFutureDataEx& data);
  virtual std::int32_t GetFuturesRootCount();
  virtual void GetRootSymbolsOfGroup(const std::string& group, const std::string& className, std::string& text);
  virtual void GetCurrency(const std::string& code, std::string& description, std::string& character);
  virtual void GetCurrencyByDescription(const std::string& description, std::string& code, std::string& character);
  virtual void GetForexSymbol(const std::string& code, std::string& forexSymbol);
  virtual void GetFuturesInfo(const std::string& root, TFuturesInfo& info);
  virtual TOptionType GetOptionType(const TSymbolRec& rec);
  virtual void GetSecurityInfo(const TSymbolRec& rec, TSecurityInfo& info);
  virtual void GetCurrencyOfForexSymbol(const std::string& forexSymbol, std::string& code);
  virtual bool GetSpread(const TSymbolRec& rec, std::int32_t& qty1, std::int32_t& qty2, std::int32_t& qty3,
                         std::string& symbol1, std::string& symbol2, std::string& symbol3, std::string& operator1,
                         std::string& operator2);
  // DESC of the local, else the remote row; the record's symbol when neither has it.
  virtual void GetSymbolDescription(const TSymbolRec& rec, std::string& description);
  virtual void FindSymbolInSubClass(const std::string& subClass, const TSymbolRec& rec, TSymbolRec& found);
  virtual bool GetSymbolTreeData(const TSymbolRec& rec, TTreeData& data);
  // The exchange list, made and loaded on first use.
  virtual TClientExchangeList* GetExchanges();
  virtual std::int32_t IndexOfSymbolInCountry(const TSymbolListEx& list, const std::string& country);
  // Opens the everyday tables when needed.
  virtual bool IsOpen();
  virtual void ResetCursors(std::int32_t flags, std::uint8_t mode);
  virtual void ClearFuturesInfo(TFuturesInfo& info);
  virtual bool LoadBondRates(TBondRateListList& list);
  virtual void GetDerivatives(const TSymbolRec& underlying, TSymbolListEx& list);
  virtual bool LoadClassifications(TClassificationList& list);
  virtual void GetFuturesClassifications(TClassificationList& list, std::uint8_t kind, const std::string& group,
                                         const std::string& className);
  virtual void FillScannableStockMarkets(TItemList& combo);
  virtual void LoadCountries(TCountryList& list);
  virtual bool GetDividends(TDividendList& list, const TSymbolRec& rec, TDateTime fromDate, TDateTime toDate);
  virtual void FillExchangeCombo(TItemList& combo, bool withAll);
  virtual void FillExchangeComboEx(TItemList& combo, bool withAll);
  virtual void LoadExchanges(TClientExchangeList& list, std::int32_t exchangeType);
  virtual void FillFuturesRootCombo(TItemList& combo);
  virtual void FillCurrencyDescriptions(TItemList& combo);
  virtual bool LoadOptionDetails(TOptionBase& option);
  virtual bool GetOptionChain(TOptionList& calls, TOptionList& puts, const TSymbolRec& underlying, TDateTime date);
  virtual bool LoadWarrantDetails(TWarrantBase& warrant);
  virtual bool GetWarrants(TWarrantList& endowment, TWarrantList& instalment, TWarrantList& structured,
                           TWarrantList& trading, TWarrantList& barrier, const TSymbolRec& underlying,
                           TDateTime afterDate);
  virtual void FillCurrencyCombo(TItemList& combo);
  virtual void FillCurrencyComboEx(TItemList& combo);
  virtual void FillStockClasses(TItemList& combo);
  virtual void FillSubClasses(TItemList& combo, const std::string& className);
  virtual void GetTreeRows(std::vector<std::unique_ptr<TTreeData>>& list, bool rootMode, const TInstData& inst);
  // Mode 1 exact, 2 begins with, 0 and above 2 contains. Instrument, Country
  // and Exchange take "All" for no restriction; maxCount 0 means no limit.
  // True when the list holds at least one symbol.
  virtual bool SearchSymbols(TSymbolListEx& list, std::uint8_t mode, bool bySymbol, bool includeExpired,
                             const std::string& searchText, const std::string& instrument, const std::string& country,
                             const std::string& exchange, std::int32_t maxCount);
  // Every local, then remote symbol with the code (case ignored) of the kinds.
  virtual void FindSymbolsByText(TSymbolList& list, const std::string& code, TInstrumentKinds kinds);
  virtual void LoadSymbolExtras(const TSymbolRec& rec, TSymbolExtras& extras);
  virtual bool GetStoredSymbol(const std::string& code, std::string& stored);
  virtual bool FindSymbolInCountry(const std::string& code, const std::string& country, TSymbolRec& rec);
  virtual bool SymbolExists(const TSymbolRec& rec);
  // 0 on success, 2 on an engine error.
  virtual std::int32_t MergeRemoteSymbols();
  virtual std::vector<std::string> GetFuturesGroups();
  virtual std::vector<std::string> GetFuturesRootKeys(const std::string& group);
  virtual TMRUSymbolList* GetRecentSymbols();
  virtual bool IsSymbolOfRoot(const TSymbolRec& rec, const std::string& rootKey);
  virtual void GetPointInfo(const TSymbolRec& rec, double& pointSize, double& pointValue, std::string& currency);
  virtual void ReloadExchanges();
  virtual void RebuildStockClasses();
  virtual bool SaveRemoteSymbolTexts(const std::array<std::string, kSymbolsFieldCount>& texts, bool packAfter);
  virtual bool SaveRemoteSymbolRow(const std::vector<std::string>& items, bool packAfter);
  virtual bool SaveRemoteSymbolData(const TSymbolDataEx& data, bool packAfter);
  virtual bool SaveRemoteWarrant(const TRemoteWarrantData& data, bool packAfter);
  virtual bool GetNewSecurityData(const TSymbolRec& rec, TVKTNewSecurityData& data);
  virtual void SaveBondRates(TBondRateListList& list);
  virtual void SaveExchanges(TClientExchangeList& list);
  virtual std::uint8_t GetIVGroupKind(const std::string& name);
  virtual void GetIVGroupCode(const std::string& name, std::string& code);
  virtual bool SetDataPath(const std::filesystem::path& folder);
  virtual bool SaveSpread(const TSymbolRec& rec, std::int32_t qty1, std::int32_t qty2, std::int32_t qty3,
                          const std::string& symbol1, const std::string& symbol2, const std::string& symbol3,
                          const std::string& operator1, const std::string& operator2);
  virtual bool GetSymbolDescriptionAndExchange(const std::string& code, std::string& description,
                                               std::string& exchange);
  virtual bool GetSymbolDescriptionAndExchangeName(const std::string& code, std::string& description,
                                                   std::string& exchangeName);
  virtual void GetInstrumentOfCode(const std::string& code, std::string& instrument);
  virtual void GetInstrument(const TSymbolRec& rec, std::string& instrument);
  virtual void GetInstrumentPlural(const std::string& code, std::string& plural);
  virtual bool ImportSymbolRow(const std::vector<std::string>& items, std::string& symbol, std::string& description);
  virtual bool SaveSymbolData(const TSymbolDataEx& data);
  virtual bool SaveSymbolMapping(const TSymbolDataEx& data, bool packAfter);
  virtual void StoreSecurityPrices(const TVKTPriceDataRecord* records, std::int32_t highIndex, const TSymbolRec& rec,
                                   std::int32_t notifyCode, const std::string& notifyData, std::uint8_t kind,
                                   bool replace);
  virtual void SaveDividend(const TSymbolRec& rec, TDateTime exDate, TDateTime previousExDate, double amount);
  virtual void SaveDividendYield(const TSymbolRec& rec, double yield);
  // The progress bar's part: (position, maximum), called at the start, every
  // 500 rows and with position -1 at the end (the bar hides).
  using TProgressCallback = std::function<void(std::int32_t position, std::int32_t count)>;
  // Called every 500 rows with the user value; a set flag ends the walk.
  using TCancelCallback = std::function<void(void* userData, bool& cancel)>;
  virtual void UpdateMetaStockDescriptions(const TProgressCallback& progress, const TCancelCallback& callback,
                                           void* userData);
  virtual TSpreadsUpdate UpdateSpreads();
  virtual void CloseLookupTables(const std::string& names);
  virtual void OpenLookupTables(const std::string& names);
  virtual void SaveClassification(const TClassification& classification);
  virtual void SaveUpdateStamp(const TSystemUpdatedTimestamp& stamp);
  virtual bool LoadUpdateStamps(TSystemUpdatedTimestampList& list);
  virtual void SaveClassCodes(TDownloadedClassificationList& list);
  virtual void LoadClassCodes(TDownloadedClassificationList& list);
  virtual void ClearSymbolClassifications();
  virtual void BeginSymbolClassifications();
  virtual void EndSymbolClassifications();
  virtual bool SaveSymbolClassification(const TSymbolClassification& item);
  virtual TDateTime GetUpdateStamp(const std::string& name);
  virtual void SetUpdateStamp(const std::string& name, TDateTime date);
  virtual void FillClassTypes(std::vector<std::string>& list);
  virtual bool LoadSymbolClassification(TSymbolClassification& item);
  virtual void LoadSymbolClassifications(TSymbolClassificationList& list);
  // Added after the operations above, whose order is fixed. Between these
  // (they pair), rows posted to the open symbol, mapping and
  // symbol-classification tables are written together at the end. Neutral here.
  virtual void BeginSymbolUpdate() {}
  virtual void EndSymbolUpdate() {}

  // Frees the singletons of this unit (the unit's end; tests use it to start
  // afresh): recent symbols, bond rates, classifications, countries.
  static void FreeSingletons();
};

// The class reference every caller uses.
extern TSymbolsDatabase* SymbolsDatabase;

// The country list, made and filled (LoadCountries) on first use.
TCountryList* GetCountries();

// The operating system's time-zone list, loaded once.
const platform::TGpRegistryTimeZones& RegistryTimeZones();

}  // namespace mivo
