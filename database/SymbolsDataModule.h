#pragma once
// The symbols data module: the engine database of the symbols folder (the
// folder "Symbols" of the default price database's location) and one table
// component per symbols table, with the record-level lookups, searches and
// maintenance steps that the symbols database and the main database call.
//
// Every table opens exclusively and hides deleted rows. The everyday tables
// open on first use (EnsureOpen); a table missing from the folder is created
// from its definition with its default rows. Symbol keys are sought upper-cased
// on the tag SYMBOL_ID and the row found is always verified (symbol ignoring
// case, then exchange and occurrence) before it is used.
//
// Engine errors reach the caller except where an operation says otherwise.
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/SymbolListUnit.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"

namespace mivo {

// Today's date for the expiry tests; tests pin it. An empty function
// restores the computer's date. Returns the previous one.
using TTodayFunction = std::function<TDateTime()>;
TTodayFunction SetSymbolsToday(TTodayFunction today);
TDateTime SymbolsToday();

// The classification ids that stock searches leave out.
bool IsExcludedStockClass(std::int32_t classId);

class TdmSymbolsCB {
public:
  // The engine database uses dmMain's engine, so dmMain must exist.
  TdmSymbolsCB();
  TdmSymbolsCB(TCBGlobals& globals, TCBEngine& engine);
  // DataModuleDestroy.
  ~TdmSymbolsCB();
  TdmSymbolsCB(const TdmSymbolsCB&) = delete;
  TdmSymbolsCB& operator=(const TdmSymbolsCB&) = delete;

  // ---- Module and tables
  void DataModuleCreate();   // clears the data, design and index paths
  void DataModuleDestroy();  // closes the everyday tables
  // Opened becomes false and the three paths the folder. Errors propagate.
  bool SetDatabasePath(const std::filesystem::path& folder);
  // Opens SYMBOLS, SYMWARRANT, SYMMAP, SYMREMOT, SYMREMWARRANT, EXCHANGE,
  // HOLIDAYS, CURRENCY (tag SHORTSYM), FUTROOT and SPREADS, in this order,
  // once a default database exists and the path is set (or can be set to the
  // symbols folder). Returns Opened.
  bool EnsureOpen();
  void OpenCurrencies();
  void CloseCurrencies();
  // Opens it, deletes every row (deleted rows shown meanwhile), packs.
  void EmptyTable(TCBTable& table);
  // 1 CLASSIFY, 3 SYMBOLS, 4 FUTROOT, 6 SYMREMOT; other kinds nothing.
  void ReindexTable(int kind);
  // The tables EnsureOpen opens, in its order.
  std::vector<TCBTable*> EverydayTables();

  // ---- Record lookups. A false EnsureOpen gives the empty result.
  // Found rows leave the table positioned on them.
  bool FindSymbol(const TSymbolRec& rec);
  bool FindRemoteSymbol(const TSymbolRec& rec);
  bool FindSpread(const TSymbolRec& rec);
  bool FindRemoteWarrant(const TSymbolRec& rec);
  // Root key "symbol;exchange;occurrence".
  bool FindFuturesRoot(const std::string& rootKey);
  // Instrument and description from the local, else the remote row.
  bool FillSymbolInfo(TSymbolRec& rec);
  bool LookupSymbolRec(TSymbolRec& rec) { return FillSymbolInfo(rec); }
  std::string GetDescription(const TSymbolRec& rec);
  std::string GetInstrument(const TSymbolRec& rec);
  // By symbol code: the first local row with that code (exact upper-case match).
  std::string GetInstrumentByCode(const std::string& code);
  std::string GetInstrumentPluralByCode(const std::string& code);
  bool GetDescriptionAndExchange(const std::string& code, std::string& description, std::string& exchange);
  bool GetDescriptionAndExchangeName(const std::string& code, std::string& description, std::string& exchangeName);
  // Found = (SYMBOL_ID as stored, the record's exchange and occurrence) of
  // the record's local row whose SUBCLASS equals subClass; cleared when none.
  void FindSymbolWithSubclass(const TSymbolRec& rec, const std::string& subClass, TSymbolRec& found);
  bool GetTreeData(const TSymbolRec& rec, TTreeData& data);
  // The locate rule on the local, else the remote table: the table holding
  // the row, positioned on it, or nullptr.
  TCBTable* LocateSymbolRow(const TSymbolRec& rec);
  // The record match on one table (key cut to the width of SYMBOL_ID when
  // cutKey), and the lookup of a code (exact upper-case match of the row
  // found); both leave the table on the row.
  bool SeekSymbolRow(TCBTable& table, const TSymbolRec& rec, bool cutKey);
  bool SeekCode(TCBTable& table, const std::string& code);

  // ---- Exchanges and currencies
  std::string ExchangeName(const std::string& code);  // "Not Available" when none
  std::string ExchangeCodeByName(const std::string& name);
  bool ExchangeIdExists(std::int32_t id);
  // Appends (CODE, COUNTRY, NAME) unless the code is present; true only when
  // appended; engine errors give false.
  bool AddExchange(const std::string& code, const std::string& country, const std::string& name);
  void GetCurrencyInfo(const std::string& code, std::string& description, std::string& character);
  void GetCurrencyByDescription(const std::string& description, std::string& code, std::string& character);
  std::string GetForexSymbol(const std::string& code);
  std::string GetCurrencyOfForexSymbol(const std::string& forexSymbol);
  // Every SHORTSYM; on an engine error the base currency instead.
  void GetCurrencyCodes(std::vector<std::string>& list);
  void AddCurrencyDescriptions(TItemList& list);
  // Every SHORTSYM, the base currency selected, else the first; on an engine
  // error the base currency alone.
  void FillCurrencyComboBox(TItemList& combo);
  void FillCurrencyCombo(TItemList& combo);
  static std::string GetVolatilityColumns();

  // ---- Searches
  // Modes 1 symbol equals text, 2 begins with it, 3 every symbol of the
  // exchange, 4 every symbol; other modes false with nothing added. Local
  // rows first, then remote ones. maxCount 0 means no limit.
  bool SearchSymbols(TSymbolList& list, int mode, bool includeExpired, const std::string& text,
                     const std::string& instrument, const std::string& country, const std::string& exchange,
                     std::int32_t maxCount = 0);
  void FindSymbolsByCode(TSymbolList& list, const std::string& code, TInstrumentKinds kinds);
  // Point size, point value and currency; 1, 1 and the base currency unless
  // the instrument kind says otherwise.
  void GetPointInfo(const TSymbolRec& rec, double& pointSize, double& pointValue, std::string& currency);
  void GetPointInfoByCode(const std::string& code, double& pointSize, double& pointValue, std::string& currency);

  // ---- Maintenance
  // Appends every remote row to the local tables and empties the remote
  // ones; 0 on success, 2 on an engine error (remote rows then stay).
  std::int32_t MergeRemoteSymbols();
  void RebuildStockClasses();

  bool Opened = false;

  TCBDatabase cbdbSymbols;
  TCBTable cbtblSymbols{cbdbSymbols, "cbtblSymbols", "SYMBOLS", true};
  TCBTable cbtblRemoteSymbols{cbdbSymbols, "cbtblRemoteSymbols", "SYMREMOT", true};
  TCBTable cbtblSymbolWarrant{cbdbSymbols, "cbtblSymbolWarrant", "SYMWARRANT", true};
  TCBTable cbtblRemoteSymbolsWarrant{cbdbSymbols, "cbtblRemoteSymbolsWarrant", "SYMREMWARRANT", true};
  TCBTable cbtblSymbolMap{cbdbSymbols, "cbtblSymbolMap", "SYMMAP", true};
  TCBTable cbtblExchanges{cbdbSymbols, "cbtblExchanges", "EXCHANGE", true};
  TCBTable cbtblCurrencies{cbdbSymbols, "cbtblCurrencies", "CURRENCY", true};
  TCBTable cbtblHolidays{cbdbSymbols, "cbtblHolidays", "HOLIDAYS", true};
  TCBTable cbtblFuturesRoot{cbdbSymbols, "cbtblFuturesRoot", "FUTROOT", true};
  TCBTable cbtblSpreads{cbdbSymbols, "cbtblSpreads", "SPREADS", true};
  TCBTable cbtblClassify{cbdbSymbols, "cbtblClassify", "CLASSIFY", true};
  TCBTable cbtblClassCodes{cbdbSymbols, "cbtblClassCodes", "CLASSCODES", true};
  TCBTable cbtblSmbClass{cbdbSymbols, "cbtblSmbClass", "SMBCLASS", true};
  TCBTable cbtblCountry{cbdbSymbols, "cbtblCountry", "COUNTRY", true};
  TCBTable cbtblDividends{cbdbSymbols, "cbtblDividends", "DIVIDEND", true};
  TCBTable cbtblFuturesGroups{cbdbSymbols, "cbtblFuturesGroups", "FGROUPS", true};
  TCBTable cbtblStockClasses{cbdbSymbols, "cbtblStockClasses", "SCLASS", true};
  TCBTable cbtblStockSubClasses{cbdbSymbols, "cbtblStockSubClasses", "SSUBCLAS", true};
  TCBTable cbtblBondRates{cbdbSymbols, "cbtblBondRates", "BONDRATES", true};
  TCBTable cbtblSysUpdTime{cbdbSymbols, "cbtblSysUpdTime", "SYSUPDTIME", true};

private:
  void SearchTable(TCBTable& table, TSymbolList& list, int mode, bool includeExpired, const std::string& text,
                   const std::string& instrument, const std::string& country, const std::string& exchange,
                   bool testClass, std::int32_t maxCount);
  std::string ExchangeCurrency(const std::string& exchange);
  std::string BaseCurrency() const;
};

// The one symbols data module; set by the first TdmSymbolsCB made and
// cleared when it is destroyed.
extern TdmSymbolsCB* dmSymbolsCB;

}  // namespace mivo
