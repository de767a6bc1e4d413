#pragma once
// File, folder and system helpers of the general utility functions. Paths
// are written with '/'; a '\' that old code writes is taken as a separator.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mivo::platform {

// Appends the full path of every file (not folder) in `folder` whose name
// matches `mask` ("*" and "?", letter case ignored), then, with
// `includeSubFolders`, repeats for each sub-folder, depth first. Names are
// taken in name order (ignoring case) so the result does not depend on the
// file system's listing order.
void FindFiles(const std::string& folder, const std::string& mask, bool includeSubFolders,
               std::vector<std::string>& list);

// True when the file is found in the program's folder, the current folder,
// the system folder or a folder of PATH.
bool FindFileOnSearchPath(const std::string& fileName);

// Deletes a file, or a folder with its whole tree, without asking. False when
// nothing was there to delete or something could not be deleted.
bool DeletePathSilently(const std::string& path);

// Size of the first file matching the path (its name part may hold "*" and
// "?"); 0 when nothing matches.
std::int64_t GetFileSizeByName(const std::string& pathOrPattern);

// The file-name part of the path cut before its first ".".
std::string ExtractFileNameWithoutExt(const std::string& path);

// "/" for a blank text; the path unchanged when it already ends with a
// separator; else the path followed by "/".
std::string AddTrailingBackslash(const std::string& path);

// The folder of the system's programs, ending in "/".
std::string GetSystemDirectoryPath();

// Bytes free to this user on the file system that holds the folder; -1 when
// the folder cannot be examined.
std::int64_t GetFreeDiskSpace(const std::string& folder);

// A stable identifier of this machine in the form of a volume serial number:
// eight upper-case hex digits derived from a hash of the system's machine id
// (the id itself never leaves the machine). Empty when there is no machine id.
std::string GetSystemDriveSerial();
// The same number as "XXXX-XXXX" for drive "C"; other letters name no volume
// on this system and give "".
std::string GetDriveSerialText(char driveLetter);

struct TDriveInfo {
  bool Present = false;
  std::uint8_t DriveType = 0;  // 0 unknown, 1 no root, 2 removable, 3 fixed, 4 remote, 5 CD-ROM, 6 RAM disk
};
using TDriveTable = std::array<TDriveInfo, 26>;
// The root file system stands for drive "C" (fixed); no other letters exist.
void GetDriveTable(TDriveTable& table);

// The Windows version code the program compares against; this system counts
// as a current NT version (11).
std::uint8_t GetWindowsVersion();

// Folder of the running executable, ending in "/".
std::string GetProgramFolder();

// "*" and "?" matching, letter case ignored.
bool WildcardMatch(const std::string& pattern, const std::string& text);

}  // namespace mivo::platform
