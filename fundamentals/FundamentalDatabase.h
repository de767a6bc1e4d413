#pragma once
// Where the fundamentals database lives, its one shared connection, and the
// update packs applied to it at start-up.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/SymbolListUnit.h"
#include "online/distribution/MetaFileProcessor.h"

struct sqlite3;

namespace mivo {

// The database numbers of a security; -1 and empty when unknown.
struct TSymbolInfo {
  std::int32_t SymbolId = -1;
  std::int32_t IssuerId = -1;
  std::int32_t ExchangeId = -1;
  std::int32_t AnalysisLastDate = -1;
  std::int32_t HistoryLastDate = -1;
  std::int32_t StreetEventsUpdatedTS = -1;
  std::int32_t AnnualType = -1;
  std::string CountryCode;
  std::string ClassificationCode;
};

class TFundamentalDataProvider {
public:
  // ---- where the database is (tests point it at their own file)
  static void SetDatabaseFileOverride(std::string File);
  // ---- hooks: the clock, the exchange numbers and the log of refused records
  static std::function<TDateTime()> NowHook;                               // base Now() when empty
  static std::function<std::int32_t(const std::string& Code)> ExchangeIdHook;  // symbols database when empty
  static std::function<void(const std::string& Line)> LogHook;              // standard error when empty
  // Lets the message queue run once per record written (the shell sets it).
  static std::function<void()> PumpHook;
  static TDateTime CurrentTime();
  static void Log(const std::string& Line);

  // ---- writers. A request is recorded only once its data was written.
  // Runs a provider's script (only writes to the fundamentals tables are
  // allowed); its error passes to the caller.
  static void ProcessScript(const TSymbolRec& Symbol, const std::string& Script, std::int32_t CallType,
                            std::int32_t DayDate);
  // One reply of table records; false when a record or table was refused
  // (each refusal is logged and the write goes on).
  static bool WriteRecords(const TFundamentalDataArray& Records);
  // The expert scores and report values of a downloaded file.
  static bool WriteFundamentalFile(const TFundamentalDataArray& Records);
  static void SetProgressHandler(std::function<void(int Percent)> Handler);

  // ---- bookkeeping
  static TSymbolInfo GetSymbolInfo(const std::string& Symbol, const std::string& Exchange);
  static void UpdateRequestHistory(std::int32_t SymbolId, std::int32_t ExchangeId, std::int32_t CallType);
  static void UpdateEventHistory(std::int32_t IssuerId, std::int32_t DayDate, std::int32_t CallType);
  static TDateTime LastRequestDate(std::int32_t SymbolId, std::int32_t ExchangeId, std::int32_t CallType);
  static bool IsOutOfDate(std::int32_t SymbolId, std::int32_t ExchangeId, std::int32_t CallType);
  static bool MarketEventsNeedRequest(std::int32_t DayDate);
  static bool SymbolEventsNeedRequest(std::int32_t IssuerId, std::int32_t DayDate);
  static void DeleteIssuerRows(const std::string& Table, std::int32_t IssuerId);
  static void DeleteIssuerEventsOfType2(const std::string& Table, std::int32_t IssuerId);

  // ---- record helpers
  // The first field of that name (ignoring case); nullptr when none.
  static const TFundamentalFieldDef* FindField(const TFundamentalRecordDef& Record, const std::string& Name);
  // False when a key is present with a null value; an absent key counts as present.
  static bool KeysPresent(const TFundamentalRecordDef& Record, const std::vector<std::string>& Keys);
  static std::string BuildInsert(const std::string& Table, const std::vector<std::string>& Columns,
                                 bool WithTimestamp);
  static std::string BuildDelete(const std::string& Table, const std::vector<std::string>& Keys);

  // The first configured database's folder + "/Fundamental/FundDB.db3"; empty without one.
  static std::string GetDatabaseFile();
  // The seed copy: "Settings/FundDB.db3" in the program folder.
  static std::string GetSeedFile();
  // True without a seed copy; else false without a configured database; else
  // whether the database file exists. Makes sure the data module exists.
  static bool CheckDatabase();
  // The shared connection: opened and closed in pairs, never twice at once.
  static void OpenDatabase();
  static void OpenDatabase(const std::string& File);
  static void CloseDatabase();
  static sqlite3* Connection();
};

class TFundamentalDataUpdater {
public:
  TFundamentalDataUpdater();
  // Shows "Applying update: <pack>" while a pack runs, "" after it.
  std::function<void(const std::string& Caption)> StatusControl;
  // Program folder holding "Updates/" (the program's own unless set) and the
  // database the packs go into (GetDatabaseFile unless set).
  std::string ProgramFolder;
  std::string DatabaseFile;

  void Execute();
  const std::vector<std::string>& Packs() const { return packs_; }

private:
  void FindPacks();
  void ApplyPacks();
  // The pack's version when it is higher than the database's, else 0.
  int NeedsUpdate(const std::string& Pack);
  void ApplyPack(const std::string& Pack, int Version);

  std::vector<std::string> packs_;
};

// The database maintenance: one VACUUM of the file on a connection of its
// own; false when another connection holds it (refused at once, no busy
// wait) or it cannot be opened.
bool CompactFundamentalDatabase(const std::string& File);
// The free space compacting a file of Size bytes needs, and the progress
// steps (one a second) it is expected to take.
std::int64_t CompactionSpaceNeeded(std::int64_t Size);
int CompactionSteps(std::int64_t Size);

}  // namespace mivo
