#pragma once
// The default price database and the other configured ones, the symbols
// tables of its "Symbols" folder, its data-directory layouts and the
// start-up's upgrade of its directories.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/SymbolListUnit.h"
#include "settings/MIVOKelvarnGlobal.h"

namespace mivo {

class TPriceDatabases {
public:
  // Made on first use from the first configured database, with the symbols
  // tables opened in its "Symbols" folder; nullptr when that fails (with
  // ShowMessage, after the information box).
  static TMIVODatabase* DefaultDatabase(bool ShowMessage);
  // Makes (format, location) the first configured database, dropping the
  // others of that format, and creates the default database anew.
  static void SetDefaultDatabase(const std::string& FormatName, const std::string& Location);
  // Opens every configured database after the first (the default): each is
  // scanned through its format; one that is missing or cannot be read is
  // reported (information box with ShowMessage, status message always) and
  // the others still open. Entries whose format is not loaded are skipped.
  static std::vector<std::unique_ptr<TMIVODatabase>> OpenOtherDatabases(bool ShowMessage);
  // Installs what the option, portfolio and symbol stores ask of the price
  // databases: the price link over the default database and the router's
  // quotes, and the other configured databases for the description update.
  // The start-up does it when it opens the default database.
  static void InstallPriceServices();
  using TStandardFieldIndexes = std::array<std::int32_t, 17>;
  // The field count of the directory holding the instrument's data for the
  // exchange; -1 when the instrument is unknown or no directory holds it, 0
  // without a default database.
  static std::int32_t GetDataDirectory(std::int32_t& FieldCount, const std::string& Instrument,
                                       const std::string& Exchange, std::uint8_t Flag,
                                       TStandardFieldIndexes& Indexes);
  static std::int32_t GetSymbolDataDirectory(TSymbolRec& Record, std::int32_t& FieldCount, std::uint8_t Flag,
                                             TStandardFieldIndexes& Indexes);
  static void GetSymbolFieldIndexes(TSymbolRec& Record, std::uint8_t Flag, TStandardFieldIndexes& Indexes);
  static bool IsSymbolsTableInUse();
  static bool AnyDirectoryNeedsUpgrade(TMIVODatabase& Database);
  static bool HasSpaceForUpgrade(TMIVODatabase& Database);
  static bool UpgradeDirectoriesWithProgress(TMIVODatabase& Database);
  static void ClearTickData();
  static void ClearSnapshotData();
  static bool CheckDatabaseFiles(const std::string& Folder);
};

}  // namespace mivo
