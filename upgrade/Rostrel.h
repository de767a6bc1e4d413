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

namespace mivo::rostrel {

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
