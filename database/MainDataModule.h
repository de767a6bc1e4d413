#pragma once
// The main data module: the dBASE engine settings every table of the program
// uses, the engine database of the main database folder ("DB/" of the
// program folder) and one table component per main-database table, plus the
// record-level operations of its own: unique numbers, account names and
// price targets.
//
// Main thread only. Tables open on first use and mostly stay open; all of
// them open exclusively except ACCOUNTS and UNIQUENO. A table missing from
// the folder is created from its definition (database/MivoDatabaseTables.h) with
// its default rows when it is first opened.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/SymbolListUnit.h"
#include "platform/dbase/DbfTable.h"

namespace mivo {

// The folder the program's own files (DB/, chart pages, Crosstab.dat) are
// written to: the user's data folder unless set. Tests set their own
// temporary folder.
std::filesystem::path MainProgramFolder();
void SetMainProgramFolder(std::filesystem::path folder);

// Process-wide engine settings (one object each, held by the main data module
// and used by every table of the program).
struct TCBGlobals {
  std::string EngineVersion = "v64";
  bool DeletedRecordsHidden = true;  // deleted rows skipped unless a table asks for them
  platform::TDbfOpenMode DefaultOpenMode = platform::domExclusive;
  bool DefaultReadOnly = false;
  bool UniqueKeyViolationsContinue = true;
  std::string DateFormat = "MM/DD/CCYY";
  int EpochStart = 1915;  // two-digit years 15-99 are 1915-1999, 00-14 are 2000-2014
  bool OemConversion = false;
};

struct TCBEngine {
  bool LockEnforcement = true;
  int LockAttempts = 5;
  bool AutoUnlock = false;
  bool SingleOpen = true;  // a table file is opened once per process
};

class TCBTable;

// An engine database: the folder its tables are found in and the tables of
// it that are open, in opening order.
class TCBDatabase {
public:
  TCBDatabase(TCBGlobals& globals, TCBEngine& engine, int schemaKind);
  TCBDatabase(const TCBDatabase&) = delete;
  TCBDatabase& operator=(const TCBDatabase&) = delete;

  TCBGlobals& Globals() const { return globals_; }
  TCBEngine& Engine() const { return engine_; }
  // Which table definitions create missing tables (TMivoDatabaseKind).
  int SchemaKind() const { return schemaKind_; }

  bool Safety = true;
  std::string StructureFile = "Stru.txt";
  std::filesystem::path DataPath;
  std::filesystem::path DesignPath;
  std::filesystem::path IndexPath;

  // The open table of this database with the name (ignoring case), or nullptr.
  TCBTable* FindOpenTable(const std::string& tableName) const;
  // Every table still open, the most recently opened first.
  void CloseAll();

private:
  friend class TCBTable;
  void Opened(TCBTable* table);
  void Closed(TCBTable* table);

  TCBGlobals& globals_;
  TCBEngine& engine_;
  int schemaKind_;
  std::vector<TCBTable*> open_;
};

// A table component: one named table of an engine database, opened
// exclusively or shared. The engine's whole table interface is reached
// through it; Open and Close take the component's own settings.
class TCBTable : public platform::TDbfTable {
public:
  TCBTable(TCBDatabase& database, std::string componentName, std::string tableName, bool exclusive);
  ~TCBTable();

  const std::string& ComponentName() const { return componentName_; }
  const std::string& TableName() const { return tableName_; }
  bool Exclusive() const { return exclusive_; }
  TCBDatabase& Database() const { return database_; }

  // Nothing when open. Creates the table from its definition (with default
  // rows) when the folder lacks it; engine errors reach the caller.
  void Open();
  void Close();

  // Kept across closing and opening.
  void SetAfterAppend(THook hook);
  void SetBeforePost(THook hook);

private:
  TCBDatabase& database_;
  std::string componentName_;
  std::string tableName_;
  bool exclusive_;
  THook afterAppend_;
  THook beforePost_;
};

// Opens the table when it is closed, and closes it on the way out when this
// scope opened it; a failing close is swallowed.
class TOpenedHere {
public:
  explicit TOpenedHere(TCBTable& table);
  ~TOpenedHere();
  TOpenedHere(const TOpenedHere&) = delete;
  TOpenedHere& operator=(const TOpenedHere&) = delete;

private:
  TCBTable& table_;
  bool opened_;
};

// The symbols-side services the main data module and the main database pass
// requests on to. The symbols database installs them; unset entries answer
// as a lookup that found nothing.
struct TSymbolsDataLink {
  // Point size, point value and point currency of a symbol code.
  std::function<void(const std::string& symbolCode, double& pointSize, double& pointValue, std::string& currency)>
      GetPointInfo;
  std::function<void()> OpenCurrencies;
  std::function<void(int kind)> ClearTable;
  std::function<void(int kind)> ReIndexTable;
  std::function<void(int flags, int mode)> ResetCursors;
  // Description and root symbol record of a security; false when not found.
  std::function<bool(const TSymbolRec& symbol, std::string& description, TSymbolRec& root)> GetSymbolTreeData;
};
const TSymbolsDataLink& SymbolsDataLink();
void SetSymbolsDataLink(TSymbolsDataLink link);

// Program-wide notifications (code, text) go out through this handler, which
// the shell binds to its broadcast; none is installed by default.
using TMainNotifyHandler = std::function<void(std::int32_t code, const std::string& text)>;
TMainNotifyHandler SetMainNotifyHandler(TMainNotifyHandler handler);

// A security's price target changed; the text is its short key.
inline constexpr std::int32_t kNotifyTargetChanged = 75;

class TdmMain {
public:
  // The database folder is program folder + "DB/".
  explicit TdmMain(const std::filesystem::path& programFolder = MainProgramFolder());
  // The database folder is `folder`.
  static std::unique_ptr<TdmMain> CreateAt(const std::filesystem::path& folder,
                                           const std::filesystem::path& programFolder = MainProgramFolder());
  // Closes INST and UNIQUENO, then every table still open, the most recently
  // opened first.
  ~TdmMain();
  TdmMain(const TdmMain&) = delete;
  TdmMain& operator=(const TdmMain&) = delete;

  const std::filesystem::path& ProgramFolder() const { return programFolder_; }

  // Clears the read-only flags of the program's own "DB/" folder, then points
  // the engine database at `folder`. Never raises.
  void SetDatabasePath(const std::filesystem::path& folder);
  // Every file in program folder + "DB/" (no sub-folders) becomes writable.
  void ClearReadOnlyFlags();

  // The next number of the counter `name` (case kept, exact match), starting
  // at 1; advances the counter. Engine errors reach the caller.
  std::int32_t NextUniqueNumber(const std::string& name);

  // NAME of the ACCOUNTS row with the id; empty when none or on any error.
  std::string GetAccountName(std::int32_t accountId);
  void GetPointInfo(const std::string& symbolCode, double& pointSize, double& pointValue, std::string& currency);

  // Price targets in TARGETS. Engine errors reach the caller.
  // True when the security has a target; TARGETS is then positioned on it.
  bool FindTarget(const TSymbolRec& symbol);
  bool GetTarget(const TSymbolRec& symbol, TDateTime& startDate, TDateTime& endDate, double& startValue,
                 double& endValue);
  // Today's date for both dates and zero for both values clears (deletes) an
  // existing target. Otherwise writes the target and broadcasts
  // kNotifyTargetChanged. Always true.
  bool SetTarget(const TSymbolRec& symbol, TDateTime startDate, TDateTime endDate, double startValue,
                 double endValue);
  bool DeleteTarget(const TSymbolRec& symbol);

  // Locates the row whose ID equals the key in a world-clock table; only the
  // key field "ID" is handled.
  void cbtblWorldClockCountryLocate(TCBTable& table, const std::string& keyFields, const std::string& keyValues,
                                    bool& found);
  // The looked-up COUNTRY of the current world-clock city: the NAME of the
  // WCCOUNTRY row whose ID is the city's IDCOUNTRY; empty when none.
  std::string WorldClockCityCountry();

  TCBGlobals CBGlobals1;
  TCBEngine CBEngine1;
  TCBDatabase cbdbMain{CBGlobals1, CBEngine1, 1};

  TCBTable cbtblAccounts{cbdbMain, "cbtblAccounts", "ACCOUNTS", false};
  TCBTable cbtblPortfolios{cbdbMain, "cbtblPortfolios", "PORTS", true};
  TCBTable cbtblPortfolioTypes{cbdbMain, "cbtblPortfolioTypes", "PORT_TYP", true};
  TCBTable cbtblTransactions{cbdbMain, "cbtblTransactions", "TRANS", true};
  TCBTable cbtblTransactionLots{cbdbMain, "cbtblTransactionLots", "TR_LOTS", true};
  TCBTable cbtblTrades{cbdbMain, "cbtblTrades", "TRADES", true};
  TCBTable cbtblBrokers{cbdbMain, "cbtblBrokers", "BROKERS", true};
  TCBTable cbtblCrossRates{cbdbMain, "cbtblCrossRates", "CROSRATE", true};
  TCBTable cbtblUniqueNumbers{cbdbMain, "cbtblUniqueNumbers", "UNIQUENO", false};
  TCBTable cbtblServers{cbdbMain, "cbtblServers", "SERVERS", true};
  TCBTable cbtblInstruments{cbdbMain, "cbtblInstruments", "INST", true};
  TCBTable cbtblInstrumentFields{cbdbMain, "cbtblInstrumentFields", "INSTFLD", true};
  TCBTable cbtblFundamentalDataTypes{cbdbMain, "cbtblFundamentalDataTypes", "FUND_TYP", true};
  TCBTable cbtblTradingDiary{cbdbMain, "cbtblTradingDiary", "TR_DIARY", true};
  TCBTable cbtblTradingPlans{cbdbMain, "cbtblTradingPlans", "TRADPLAN", true};
  TCBTable cbtblEntryPlans{cbdbMain, "cbtblEntryPlans", "ENTRPLAN", true};
  TCBTable cbtblLiquidationPlans{cbdbMain, "cbtblLiquidationPlans", "LIQUPLAN", true};
  TCBTable cbtblSPTrades{cbdbMain, "cbtblSPTrades", "SP_TRADE", true};
  TCBTable cbtblStops{cbdbMain, "cbtblStops", "STOPS", true};
  TCBTable cbtblStopTriggers{cbdbMain, "cbtblStopTriggers", "STOPTRIG", true};
  TCBTable cbtblTargets{cbdbMain, "cbtblTargets", "TARGETS", true};
  TCBTable cbtblGroups{cbdbMain, "cbtblGroups", "SELGROUPS", true};
  TCBTable cbtblWorldClockCity{cbdbMain, "cbtblWorldClockCity", "WCCITY", true};
  TCBTable cbtblWorldClockCountry{cbdbMain, "cbtblWorldClockCountry", "WCCOUNTRY", true};
  TCBTable cbtblWorldClockDaylightSaving{cbdbMain, "cbtblWorldClockDaylightSaving", "WCDS", true};

  // The table components above, in catalogue order.
  std::vector<TCBTable*> Tables();

private:
  struct TNumbering {
    TCBTable* Table;
    const char* Counter;
    const char* Field;
    bool AsInteger;
  };
  void InstallNumbering();

  std::filesystem::path programFolder_;
};

// The one data module of the program; set by the first TdmMain made and
// cleared when it is destroyed.
extern TdmMain* dmMain;

}  // namespace mivo
