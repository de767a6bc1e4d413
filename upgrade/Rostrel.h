#pragma once
// The upgrade routines that bring an older installation's documents, folders
// and settings up to the current layout. Each stands alone, works on the
// folder it is given and answers whether it ended without an error; the
// library's exports (RostrelExports.cpp) wrap them as flat calls.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace mivo {
class TObjectFiler;
}

namespace mivo::rostrel {

// Loads a document; one that cannot be read raises, so the routine ends
// before a rewrite could replace it with an empty document.
void LoadDocument(TObjectFiler& Filer, const std::filesystem::path& File);

// The folder with a final separator ('\' turned into '/').
std::string NormalFolder(const std::string& Folder);

// Old fund-expert names and their new ones, in replacing order.
const std::vector<std::pair<std::string, std::string>>& FundExpertNames();
// Every occurrence of each old name, letter case as written.
std::string ReplaceFundExperts(std::string Text);
// A whole item name, compared ignoring case; unknown names stay.
std::string RenameFundExpertItem(const std::string& Name);

// Files of the folder matching "*<Extension>" ignoring case, in name order.
std::vector<std::filesystem::path> FlatSearch(const std::filesystem::path& Folder, const std::string& Extension);

// Files matching below the folder: the folder's own, then each sub-folder's
// (names beginning with "." skipped) depth first; with folders, a folder
// whose name matches is listed too.
std::vector<std::filesystem::path> DeepSearch(const std::filesystem::path& Folder, const std::string& Extension,
                                              bool WithFolders = false);
// The criteria and series names of older versions; "" for a removed one.
std::string RenameCriterion(const std::string& Name);
// The stored compression number as its name.
std::string CompressionName(std::int32_t Number);
// The futures exchange rule; the exchange unchanged for other securities.
std::string MovedExchange(const std::string& Symbol, const std::string& Exchange);
// A bare quote list or scan result name as the full path of the first file
// of that name below the kind's folder, or "" when there is none; values
// with a folder part stay.
std::string CompleteReference(const std::string& Folder, const std::string& Value, bool QuoteList);

bool UpgradeQuoteLists(const std::string& Folder);
bool UpgradeAlerts(const std::string& Folder);
bool UpgradeVolatilityPlots(const std::string& Folder);
bool UpgradeMarketScans(const std::string& Folder);
bool UpgradeMarketScanResults(const std::string& Folder);
bool UpgradeSystemTests(const std::string& Folder);
bool UpgradeTradeScans(const std::string& Folder);
bool UpgradeCompressions(const std::string& Folder);
bool UpdateChartsExchanges(const std::string& Folder);
bool UpdateQuotesExchanges(const std::string& Folder);
bool FixSymbolRecs(const std::string& Folder);

bool UpdateFilesLocations(const std::string& Folder);
bool RenameFundExperts(const std::string& Folder);
bool MoveChartFiles(const std::string& Folder, const std::string& ProductKey);
bool MoveChartFavourites(const std::string& Folder);
bool UpgradeFormSettings(const std::string& Folder, const std::string& FormName);
bool RenameRegistryKey(const std::string& OldKey, const std::string& NewKey);
bool UpdateNavTreeDisplaySetting();

// The old program's file version; Linux cannot read the Windows version
// resource, so by default there is none and "frmMain" holds the favourites.
struct TOldVersion {
  int Major = 0, Minor = 0, Release = 0, Build = 0;
};
using TVersionReader = std::function<bool(const std::filesystem::path& File, TOldVersion& Version)>;
void SetVersionReader(TVersionReader Reader);
// The form whose settings hold the older product's chart favourites.
std::string FavouritesForm(bool VersionRead, const TOldVersion& Version);

// Ends the current user's running processes whose executable name equals
// the name, or begins with the old product's short-name prefix, ignoring
// case; never the caller. Tries for up to `LimitMs`, pausing between rounds;
// false when such a process is still running then.
bool KillRunningProcess(const std::string& Name, int LimitMs = 30000);

}  // namespace mivo::rostrel
